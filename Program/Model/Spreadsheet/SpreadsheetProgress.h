#pragma once

// How far the reading or writing of a spreadsheet is: readers and writers report it (and learn of
// a cancel) through the progress of the thread they run on, each step within the share of the
// whole that its caller gives it (TWorkProgressShare): the reading of one part of an archive, its
// inflating, its parse. A step too small to move the progress is given an empty share, and still
// learns of a cancel.

#include "Mathematik/WorkProgress.h"

#include <algorithm>
#include <cstddef>

// Of the reading of an archive's part: inflating it is faster than parsing it, by about this
// share. Of a save: making the markup of the cells and deflating it as it is made; the archive
// then only copies the deflated members into place.
inline constexpr double CInflateShare = 0.15;
inline constexpr double CWriteMarkupShare = 0.95;

// The progress of a step that goes over a known count of items (the cells of a workbook being
// written), reported every few thousand within the share the step runs in.
class TCountedProgress
{
public:
    explicit TCountedProgress(std::size_t ATotal) : FTotal(std::max<std::size_t>(ATotal, 1)) {}
    void Step()
    {
        if (++FDone % CReportEvery == 0)
            ReportWorkProgress(static_cast<double>(FDone) / static_cast<double>(FTotal));
    }

private:
    static constexpr std::size_t CReportEvery = 4096;

    std::size_t FTotal;
    std::size_t FDone = 0;
};
