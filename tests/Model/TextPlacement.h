#pragma once

// Checks on where a drawing put its texts, from the calls of a recording canvas and its fixed
// text metrics (a width per character, one line height).

#include "Model/Base/RecordingCanvas.h"

#include <QRect>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

// The rectangles of the written texts, in the order written.
inline std::vector<QRect> TextRectangles(const TRecordingCanvas& ACanvas, int ACharWidth = 7, int ATextHeight = 12)
{
    std::vector<QRect> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coText))
    {
        const int characters = static_cast<int>(QString::fromStdString(call.Text).size());
        result.emplace_back(call.Points.front().X, call.Points.front().Y, characters * ACharWidth, ATextHeight);
    }
    return result;
}

// Every text lies inside a picture of that size and off its outermost pixels, where an exported
// raster has its frame.
inline ::testing::AssertionResult TextsLieInside(const TRecordingCanvas& ACanvas, int AWidth, int AHeight)
{
    const QRect inside(1, 1, AWidth - 2, AHeight - 2);
    const std::vector<TCanvasCall> calls = ACanvas.CallsOf(coText);
    const std::vector<QRect> rectangles = TextRectangles(ACanvas);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool cut = false;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (!inside.contains(rectangles[i]))
        {
            if (!cut)
                result = ::testing::AssertionFailure();
            cut = true;
            const QRect& r = rectangles[i];
            result << "\"" << calls[i].Text << "\" at " << r.left() << "," << r.top() << " - " << r.right() << ","
                   << r.bottom() << "; ";
        }
    return result;
}
