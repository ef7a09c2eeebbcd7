#pragma once

// How far the reading or writing of a spreadsheet is: readers and writers report it (and learn of
// a cancel) through the progress of the thread they run on, each step within its own share.

#include "Mathematik/WorkProgress.h"

#include <algorithm>
#include <cstddef>

// The share From .. To of a whole reading's or writing's progress (ReportWorkProgress) that one
// step of it takes: the reading of one part of an archive, its inflating, its parse. By default a
// step too small to move the progress, which still learns of a cancel.
struct TProgressSpan
{
    double From = 0;
    double To = 0;

    // AFraction (0 .. 1) of the step is done; ECancelled when the user cancelled the reading.
    void Report(double AFraction) const
    {
        ReportWorkProgress(From + (To - From) * std::clamp(AFraction, 0.0, 1.0));
    }
    // The share AFrom .. ATo (0 .. 1) of this step.
    TProgressSpan Part(double AFrom, double ATo) const
    {
        return {From + (To - From) * AFrom, From + (To - From) * ATo};
    }
};

// Of the reading of an archive's part: inflating it is faster than parsing it, by about this
// share. Of a save: making the markup of the cells and deflating it as it is made; the archive
// then only copies the deflated members into place.
inline constexpr double CInflateShare = 0.15;
inline constexpr double CWriteMarkupShare = 0.95;

// The progress of a step that goes over a known count of items (the cells of a workbook being
// written), reported every few thousand.
class TCountedProgress
{
public:
    TCountedProgress(const TProgressSpan& ASpan, std::size_t ATotal) : FSpan(ASpan), FTotal(std::max<std::size_t>(ATotal, 1))
    {
    }
    void Step()
    {
        if (++FDone % CReportEvery == 0)
            FSpan.Report(static_cast<double>(FDone) / static_cast<double>(FTotal));
    }

private:
    static constexpr std::size_t CReportEvery = 4096;

    TProgressSpan FSpan;
    std::size_t FTotal;
    std::size_t FDone = 0;
};
