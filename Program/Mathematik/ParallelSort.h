#pragma once

// The list sort of RunTime.h on several threads, for lists large enough to be worth it.

#include "RunTime.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

// The same sort with the same result, element for element: below the top splits the two parts of
// a split are sorted on threads of their own. They never share an element, and each scan stays
// within the part it sorts, so the threads need no locking. ACompare must be safe to call from
// several threads at once.
template <typename T, typename TCompare> void QuickSortParallel(std::vector<T>& AList, const TCompare& ACompare);

namespace RunTimeDetail
{
// Parts smaller than this are not worth a thread of their own.
inline constexpr std::ptrdiff_t CParallelSortMinPart = 1 << 14;

// QuickSortRange with the parts of the top ASplitLevels splits sorted concurrently.
template <typename T, typename TCompare>
void QuickSortRangeParallel(std::vector<T>& AList, const TCompare& ACompare, std::ptrdiff_t ALeft,
                            std::ptrdiff_t ARight, int ASplitLevels)
{
    if (ASplitLevels <= 0 || ARight - ALeft < 2 * CParallelSortMinPart)
    {
        QuickSortRange(AList, ACompare, ALeft, ARight);
        return;
    }
    std::ptrdiff_t i = 0;
    std::ptrdiff_t j = 0;
    QuickSortPartition(AList, ACompare, ALeft, ARight, i, j);
    // The future's destructor waits for the other part, also when this one throws.
    std::future<void> leftPart;
    if (ALeft < j)
        leftPart = std::async(std::launch::async, [&AList, &ACompare, ALeft, j, ASplitLevels]
                              { QuickSortRangeParallel(AList, ACompare, ALeft, j, ASplitLevels - 1); });
    if (i < ARight)
        QuickSortRangeParallel(AList, ACompare, i, ARight, ASplitLevels - 1);
    if (leftPart.valid())
        leftPart.get();
}
} // namespace RunTimeDetail

template <typename T, typename TCompare> void QuickSortParallel(std::vector<T>& AList, const TCompare& ACompare)
{
    if (AList.size() <= 1)
        return;
    // Enough levels for about two parts per core, so that uneven splits still keep them busy.
    int levels = 1;
    for (unsigned parts = 2; parts < 2 * std::max(1u, std::thread::hardware_concurrency()); parts *= 2)
        ++levels;
    RunTimeDetail::QuickSortRangeParallel(AList, ACompare, 0, static_cast<std::ptrdiff_t>(AList.size()) - 1, levels);
}
