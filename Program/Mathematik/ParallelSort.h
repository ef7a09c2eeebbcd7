#pragma once

// The list sort of RunTime.h on several threads, for lists large enough to be worth it.

#include "ParallelFor.h"
#include "RunTime.h"
#include "WorkerPool.h"

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <vector>

// The same sort with the same result, element for element: the ranges a split leaves are sorted
// on threads of their own. They never share an element, and each scan stays within the range it
// sorts, so the threads need no locking. ACompare must be safe to call from several threads at
// once and must answer the same for the same two values.
template <typename T, typename TCompare> void QuickSortParallel(std::vector<T>& AList, const TCompare& ACompare);

namespace RunTimeDetail
{
// Ranges of at least this many items are split before they are handed to threads; smaller ones
// are sorted whole on one thread.
inline constexpr std::ptrdiff_t CParallelSortMinPart = 1 << 13;
// Ranges of at least this many words of 64 items have their comparisons made on several threads.
inline constexpr std::size_t CParallelClassifyMinWords = 1024;
// Fewer pairs than this are swapped on one thread.
inline constexpr std::size_t CParallelSwapMinPairs = 8192;
// The swaps write all over the range, and parts of equal size took unequal times (the slowest
// twice the fastest); many smaller parts, taken as threads become free, even that out.
inline constexpr std::size_t CSwapPartsPerThread = 8;

// A comparison that can tell the stops of up to 64 items at once (bit k for item k): the left
// scan's where ACompare(APivot, item) <= 0, the right scan's where it is >= 0. It answers false
// where it cannot vouch for its bits; the items are then compared one by one.
template <typename TCompare, typename T>
concept CHasWordStops = requires(const TCompare& ACompare, const T& APivot, const T* AItems, int ACount,
                                 std::uint64_t& ALeft, std::uint64_t& ARight)
{
    {
        ACompare.WordStops(APivot, AItems, ACount, ALeft, ARight)
        } -> std::same_as<bool>;
};

// Where the two scans of a partition stop, one bit per item of the range: the left scan stops at
// an item that is not below the pivot, the right scan at one that is not above it.
struct TPartitionStops
{
    std::vector<std::uint64_t> Left;
    std::vector<std::uint64_t> Right;

    // The first left stop at AFrom or behind it, ALast at the latest.
    std::ptrdiff_t NextLeft(std::ptrdiff_t AFrom, std::ptrdiff_t ALast) const
    {
        std::size_t word = Word(AFrom);
        std::uint64_t bits = Left[word] >> Bit(AFrom);
        if (bits != 0)
            return std::min(ALast, AFrom + std::countr_zero(bits));
        for (++word; word < Left.size(); ++word)
            if (Left[word] != 0)
                return std::min(ALast, std::ptrdiff_t(word * 64) + std::countr_zero(Left[word]));
        return ALast;
    }
    // The last right stop at AFrom or before it, 0 at the earliest.
    std::ptrdiff_t PreviousRight(std::ptrdiff_t AFrom) const
    {
        std::size_t word = Word(AFrom);
        const std::uint64_t bits = Right[word] << (63 - Bit(AFrom));
        if (bits != 0)
            return AFrom - std::countl_zero(bits);
        while (word-- > 0)
            if (Right[word] != 0)
                return std::ptrdiff_t(word * 64) + 63 - std::countl_zero(Right[word]);
        return 0;
    }
    // Counts the stops per word for NthLeft and NthRightFromBack.
    void Count()
    {
        LeftBefore.resize(Left.size() + 1);
        RightBefore.resize(Right.size() + 1);
        LeftBefore[0] = 0;
        RightBefore[0] = 0;
        for (std::size_t word = 0; word < Left.size(); ++word)
        {
            LeftBefore[word + 1] = LeftBefore[word] + std::size_t(std::popcount(Left[word]));
            RightBefore[word + 1] = RightBefore[word] + std::size_t(std::popcount(Right[word]));
        }
    }
    std::size_t LeftCount() const { return LeftBefore.back(); }
    std::size_t RightCount() const { return RightBefore.back(); }
    // Where the AN-th left stop is, counted from 0 at the front; AN < LeftCount().
    std::ptrdiff_t NthLeft(std::size_t AN) const { return Select(Left, LeftBefore, AN); }
    // Where the AN-th right stop is, counted from 0 at the back; AN < RightCount().
    std::ptrdiff_t NthRightFromBack(std::size_t AN) const { return Select(Right, RightBefore, RightCount() - 1 - AN); }

private:
    // How many stops lie in the words before each word, valid after Count().
    std::vector<std::size_t> LeftBefore;
    std::vector<std::size_t> RightBefore;

    static std::ptrdiff_t Select(const std::vector<std::uint64_t>& ABits, const std::vector<std::size_t>& ABefore,
                                 std::size_t AN)
    {
        // The last word with at most AN stops before it holds the stop.
        const std::size_t word =
            std::size_t(std::upper_bound(ABefore.begin(), ABefore.end(), AN) - ABefore.begin()) - 1;
        std::uint64_t bits = ABits[word];
        for (std::size_t skip = AN - ABefore[word]; skip > 0; --skip)
            bits &= bits - 1;
        return std::ptrdiff_t(word * 64) + std::countr_zero(bits);
    }
    static std::size_t Word(std::ptrdiff_t AIndex) { return std::size_t(AIndex) / 64; }
    static unsigned Bit(std::ptrdiff_t AIndex) { return unsigned(AIndex % 64); }
};

// The first swaps of a partition, made on several threads. While the scans stay between the
// items already swapped, the k-th pair they swap is the k-th left stop from the front and the k-th
// right stop from the back of the bits as classified, as long as the former lies before the latter.
// Those pairs never share an item, so they are swapped concurrently, reading the bits only. Returns
// how many pairs were swapped.
template <typename T> std::size_t SwapLeadingPairsParallel(TPartitionStops& AStops, T* AItems)
{
    AStops.Count();
    std::size_t lo = 0;
    std::size_t hi = std::min(AStops.LeftCount(), AStops.RightCount());
    while (lo < hi)
    {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (AStops.NthLeft(mid) < AStops.NthRightFromBack(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    const std::size_t pairs = lo;
    ParallelFor(
        pairs, CParallelSwapMinPairs,
        [&AStops, AItems](std::size_t ABegin, std::size_t AEnd)
        {
            if (ABegin == AEnd)
                return;
            std::ptrdiff_t left = AStops.NthLeft(ABegin);
            std::ptrdiff_t right = AStops.NthRightFromBack(ABegin);
            for (std::size_t pair = ABegin;;
                 left = AStops.NextLeft(left + 1, right), right = AStops.PreviousRight(right - 1))
            {
                std::swap(AItems[left], AItems[right]);
                if (++pair == AEnd)
                    break;
            }
        },
        CSwapPartsPerThread);
    return pairs;
}

// The stops of AItems[0, ACount), ACount <= 64, against APivot: bit k of ALeft where the left scan
// stops at item k, of ARight where the right scan does.
template <typename T, typename TCompare>
void ClassifyWord(const TCompare& ACompare, const T& APivot, const T* AItems, int ACount, std::uint64_t& ALeft,
                  std::uint64_t& ARight)
{
    if constexpr (CHasWordStops<TCompare, T>)
        if (ACompare.WordStops(APivot, AItems, ACount, ALeft, ARight))
            return;
    ALeft = 0;
    ARight = 0;
    for (int bit = 0; bit < ACount; ++bit)
    {
        const int sign = ACompare(APivot, AItems[bit]);
        ALeft |= std::uint64_t(sign <= 0) << bit;
        ARight |= std::uint64_t(sign >= 0) << bit;
    }
}

// The stops of a range of at most 64 items, held in two registers.
struct TWordStops
{
    std::uint64_t Left = 0;
    std::uint64_t Right = 0;

    std::ptrdiff_t NextLeft(std::ptrdiff_t AFrom, std::ptrdiff_t ALast) const
    {
        const std::uint64_t bits = Left >> AFrom;
        return bits != 0 ? std::min(ALast, AFrom + std::countr_zero(bits)) : ALast;
    }
    std::ptrdiff_t PreviousRight(std::ptrdiff_t AFrom) const
    {
        const std::uint64_t bits = Right << (63 - AFrom);
        return bits != 0 ? AFrom - std::countl_zero(bits) : 0;
    }
};

// The scans of QuickSortPartition from AI and AJ on, through the stops in AStops, and their swaps.
// Every swap puts an item the left scan stops at where the right scan just stopped, and one the
// right scan stops at where the left scan did: neither scan gets past the last pair swapped
// (ALeftBound, ARightBound). Bounded by that pair, the scans read only bits of items not moved
// yet, so the bits never need to follow a swap.
template <typename T, typename TStops>
void ScanAndSwap(const TStops& AStops, T* AItems, std::ptrdiff_t& AI, std::ptrdiff_t& AJ, std::ptrdiff_t ALeftBound,
                 std::ptrdiff_t ARightBound)
{
    std::ptrdiff_t i = AI;
    std::ptrdiff_t j = AJ;
    while (i <= j)
    {
        i = AStops.NextLeft(i, ALeftBound);
        j = std::max(ARightBound, AStops.PreviousRight(j));
        if (i > j)
            break;
        std::swap(AItems[i], AItems[j]);
        ARightBound = i++;
        ALeftBound = j--;
    }
    AI = i;
    AJ = j;
}

// QuickSortPartition with the very same swaps, found faster. Its scans compare the items with a
// pivot whose value never changes (the original follows the pivot through the swaps only to read
// the same value again), so every comparison can be made beforehand, all in one run with no
// branch that depends on their outcome. The scans then jump from stop to stop through the bits.
// A sort spent much of its time on scans whose end the processor could not foresee. Every item of
// the range is compared by the original too, so a comparison that raises raises here as well
// (before any swap).
template <typename T, typename TCompare>
void QuickSortPartitionClassified(std::vector<T>& AList, const TCompare& ACompare, std::ptrdiff_t ALeft,
                                  std::ptrdiff_t ARight, std::ptrdiff_t& AI, std::ptrdiff_t& AJ)
{
    const std::ptrdiff_t last = ARight - ALeft;
    const T pivot = AList[std::size_t(ALeft + last / 2)];
    T* const items = AList.data() + ALeft;
    std::ptrdiff_t i = 0;
    std::ptrdiff_t j = last;
    if (last < 64)
    {
        // A word of stops: no memory of its own, no threads.
        TWordStops stops;
        ClassifyWord(ACompare, pivot, items, int(last + 1), stops.Left, stops.Right);
        ScanAndSwap(stops, items, i, j, last, 0);
        AI = ALeft + i;
        AJ = ALeft + j;
        return;
    }
    const std::size_t words = std::size_t(last) / 64 + 1;
    // One set of bits per thread: each thread partitions one range at a time.
    thread_local TPartitionStops stops;
    stops.Left.resize(words);
    stops.Right.resize(words);
    // Named here: inside the parts, stops would be the bits of the thread that runs the part.
    TPartitionStops& own = stops;
    // The comparisons of a large range are independent of each other and fill words of their own,
    // so they are split over the cores; the scans that follow stay on this thread.
    ParallelFor(words, CParallelClassifyMinWords,
                [&own, &ACompare, &pivot, items, last](std::size_t AFirstWord, std::size_t AEndWord)
                {
                    for (std::size_t word = AFirstWord; word < AEndWord; ++word)
                    {
                        const std::ptrdiff_t first = std::ptrdiff_t(word * 64);
                        ClassifyWord(ACompare, pivot, items + first,
                                     int(std::min<std::ptrdiff_t>(64, last + 1 - first)), own.Left[word],
                                     own.Right[word]);
                    }
                });

    std::ptrdiff_t leftBound = last;
    std::ptrdiff_t rightBound = 0;
    const std::size_t pairs = words >= CParallelClassifyMinWords ? SwapLeadingPairsParallel(own, items) : 0;
    if (pairs > 0)
    {
        // The scans go on from behind the last pair.
        rightBound = own.NthLeft(pairs - 1);
        leftBound = own.NthRightFromBack(pairs - 1);
        i = rightBound + 1;
        j = leftBound - 1;
    }
    ScanAndSwap(own, items, i, j, leftBound, rightBound);
    AI = ALeft + i;
    AJ = ALeft + j;
}

// QuickSortPartitionClassified as an object, for QuickSortRange.
struct TQuickSortPartitionFast
{
    template <typename T, typename TCompare>
    void operator()(std::vector<T>& AList, const TCompare& ACompare, std::ptrdiff_t ALeft, std::ptrdiff_t ARight,
                    std::ptrdiff_t& AI, std::ptrdiff_t& AJ) const
    {
        QuickSortPartitionClassified(AList, ACompare, ALeft, ARight, AI, AJ);
    }
};

} // namespace RunTimeDetail

template <typename T, typename TCompare> void QuickSortParallel(std::vector<T>& AList, const TCompare& ACompare)
{
    using namespace RunTimeDetail;
    struct TRange
    {
        std::ptrdiff_t Left;
        std::ptrdiff_t Right;
    };
    // The splits are only as even as the middle item happens to fall: on random data a chain of
    // splits that each keep three quarters runs a dozen levels deep. So the large ranges are
    // partitioned level by level, all ranges of a level at once and each large one on all cores,
    // and the small ranges they leave are sorted whole, one per thread, the largest first.
    std::vector<TRange> large;
    std::vector<TRange> small;
    const auto add = [&large, &small](const TRange& ARange)
    {
        if (ARange.Right - ARange.Left >= CParallelSortMinPart)
            large.push_back(ARange);
        else if (ARange.Left < ARange.Right)
            small.push_back(ARange);
    };
    add({0, static_cast<std::ptrdiff_t>(AList.size()) - 1});
    TWorkerPool& pool = TWorkerPool::Instance();
    while (!large.empty())
    {
        std::vector<TRange> parts(2 * large.size());
        pool.Run(large.size(),
                 [&AList, &ACompare, &large, &parts](std::size_t AIndex)
                 {
                     const TRange range = large[AIndex];
                     std::ptrdiff_t i = 0;
                     std::ptrdiff_t j = 0;
                     QuickSortPartitionClassified(AList, ACompare, range.Left, range.Right, i, j);
                     parts[2 * AIndex] = {range.Left, j};
                     parts[2 * AIndex + 1] = {i, range.Right};
                 });
        large.clear();
        for (const TRange& part : parts)
            add(part);
    }
    std::sort(small.begin(), small.end(),
              [](const TRange& A, const TRange& B) { return A.Right - A.Left > B.Right - B.Left; });
    pool.Run(small.size(), [&AList, &ACompare, &small](std::size_t AIndex)
             { QuickSortRange(AList, ACompare, small[AIndex].Left, small[AIndex].Right, TQuickSortPartitionFast{}); });
}
