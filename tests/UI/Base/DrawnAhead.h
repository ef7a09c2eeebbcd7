#pragma once

// What a command that draws its window's diagrams ahead leaves: nothing due at the next paint,
// and the picture that paint shows is the one a drawing afresh gives.

#include "UI/Base/DiagrammPaintBox.h"

#include <QImage>
#include <gtest/gtest.h>

inline void ExpectDrawnAhead(TDiagrammPaintBox& ABox)
{
    EXPECT_FALSE(ABox.DrawingIsDue());
    const QImage ahead = ABox.grab().toImage();
    ABox.Invalidate();
    EXPECT_TRUE(ABox.DrawingIsDue());
    EXPECT_EQ(ahead, ABox.grab().toImage());
}
