#pragma once

// Integer points sampled densely along an ellipse (ACount steps, the first point repeated at the
// end like a traced outline), for the tests of the ellipse fit and of the conversions that use it.

#include "Mathematik/Linear.h"
#include "Mathematik/MyMathRoutines.h"

#include <cmath>

inline TPointArray SampledEllipse(double AHaupt, double ANeben, double AThetaRad, TPoint ACenter, int ACount = 360)
{
    TPointArray result;
    for (int i = 0; i <= ACount; ++i)
    {
        const double t = 2 * CPi * i / ACount;
        const double x = AHaupt * std::cos(t);
        const double y = ANeben * std::sin(t);
        result.push_back(
            TPoint{static_cast<int>(std::lround(ACenter.X + x * std::cos(AThetaRad) - y * std::sin(AThetaRad))),
                   static_cast<int>(std::lround(ACenter.Y + x * std::sin(AThetaRad) + y * std::cos(AThetaRad)))});
    }
    return result;
}
