#pragma once

// The markers of the Fry benchmarks: spread over a 3000 x 2000 picture, all active; the same
// markers for the same count.

#include "Mathematik/Fry.h"

#include <cstdint>
#include <vector>

inline std::vector<TFryMarkerUse> FryMarkers(std::int64_t ACount)
{
    std::vector<TFryMarkerUse> result;
    for (std::int64_t i = 0; i < ACount; ++i)
        result.push_back(
            {TFryMarker::Create(static_cast<int>(i * 7919 % 3000), static_cast<int>(i * 104729 % 2000), 4), true});
    return result;
}
