#pragma once

// Directions spread evenly over the sphere for the benchmarks: every part of the net and of the
// sort occurs; the same directions for the same count.

#include "Mathematik/Linear.h"

#include <cmath>
#include <cstddef>
#include <random>

inline TLinearList EvenDirections(std::size_t ACount)
{
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> z(0, 1);
    TLinearList result;
    result.reserve(ACount);
    for (std::size_t i = 0; i < ACount; ++i)
        result.push_back(TLinear::Create(azimuth(random), std::asin(z(random)) / TLinear::CFactor));
    return result;
}
