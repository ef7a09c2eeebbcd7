#pragma once

// The markers of the Fry benchmarks: as a user digitises them on a photograph, at random places
// over a 5000 x 5000 picture with radii of 3 to 12 pixels, all active; the same markers for the
// same count on every machine. Markers on a lattice would be the easy case: their millions of
// differences fall on a few thousand places, and a plot of them draws almost nothing.

#include "Mathematik/Fry.h"

#include <cstdint>
#include <random>
#include <vector>

// Another ASeed gives other markers of the same kind.
inline std::vector<TFryMarkerUse> FryMarkers(std::int64_t ACount, std::uint64_t ASeed = 20261216)
{
    // The engine's numbers are fixed by the standard; its distributions are not, so the numbers
    // are mapped here.
    std::mt19937_64 random(ASeed);
    std::vector<TFryMarkerUse> result;
    for (std::int64_t i = 0; i < ACount; ++i)
    {
        const auto x = static_cast<int>(random() % 5000);
        const auto y = static_cast<int>(random() % 5000);
        const auto radius = static_cast<std::int32_t>(3 + random() % 10);
        result.push_back({TFryMarker::Create(x, y, radius), true});
    }
    return result;
}
