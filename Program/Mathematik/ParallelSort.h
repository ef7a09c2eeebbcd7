#pragma once

// The list sort of RunTime.h on several threads, for lists large enough to be worth it.

#include "RunTime.h"
#include "WorkerPool.h"

#include <algorithm>
#include <bit>
#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The same sort with the same result, element for element: the ranges a split leaves are sorted
// on threads of their own. They never share an element, and each scan stays within the range it
// sorts, so the threads need no locking beyond handing the ranges on. ACompare must be safe to call from several threads at
// once and must answer the same for the same two values.
template <typename T, typename TCompare> void QuickSortParallel(std::vector<T>& AList, const TCompare& ACompare);

namespace RunTimeDetail
{
// Ranges of at least this many items are split before they are handed to threads; smaller ones
// are sorted whole on one thread.
inline constexpr std::ptrdiff_t CParallelSortMinPart = 1 << 13;
// Shorter lists are sorted on the calling thread alone: waking threads costs more than they save.
inline constexpr std::size_t CParallelSortMinList = 1 << 16;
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

private:
    static std::size_t Word(std::ptrdiff_t AIndex) { return std::size_t(AIndex) / 64; }
    static unsigned Bit(std::ptrdiff_t AIndex) { return unsigned(AIndex % 64); }
};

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
    for (std::size_t word = 0; word < words; ++word)
    {
        const std::ptrdiff_t first = std::ptrdiff_t(word * 64);
        ClassifyWord(ACompare, pivot, items + first, int(std::min<std::ptrdiff_t>(64, last + 1 - first)),
                     stops.Left[word], stops.Right[word]);
    }
    ScanAndSwap(stops, items, i, j, last, 0);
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
    // The ranges left to sort, shared by all threads. A thread takes one, partitions it, leaves one
    // half here for any thread that is free and goes on with the other, until its range is small
    // enough to be sorted whole. There is no step at which all threads wait for each other: on a
    // machine where threads wait for cores, each such step waited for the thread that had lost its
    // core. Only the end of the sort waits, for the ranges still being sorted.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TRange> ranges;
    // Ranges left here or being sorted; guarded by mutex.
    std::size_t unsorted = 1;
    bool failed = false;
    ranges.push_back({0, static_cast<std::ptrdiff_t>(AList.size()) - 1});

    const auto sortRanges = [&]
    {
        for (;;)
        {
            TRange range{};
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return failed || unsorted == 0 || !ranges.empty(); });
                if (failed || ranges.empty())
                    return;
                range = ranges.back();
                ranges.pop_back();
            }
            try
            {
                while (range.Right - range.Left >= CParallelSortMinPart)
                {
                    std::ptrdiff_t i = 0;
                    std::ptrdiff_t j = 0;
                    QuickSortPartitionClassified(AList, ACompare, range.Left, range.Right, i, j);
                    // The larger half goes to the others: more for a free thread to take.
                    TRange kept{range.Left, j};
                    TRange handedOn{i, range.Right};
                    if (kept.Right - kept.Left > handedOn.Right - handedOn.Left)
                        std::swap(kept, handedOn);
                    range = kept;
                    if (handedOn.Left < handedOn.Right)
                    {
                        {
                            std::lock_guard lock(mutex);
                            ranges.push_back(handedOn);
                            ++unsorted;
                        }
                        changed.notify_one();
                    }
                }
                if (range.Left < range.Right)
                    QuickSortRange(AList, ACompare, range.Left, range.Right, TQuickSortPartitionFast{});
            }
            catch (...)
            {
                {
                    std::lock_guard lock(mutex);
                    failed = true;
                }
                changed.notify_all();
                throw;
            }
            bool last = false;
            {
                std::lock_guard lock(mutex);
                last = --unsorted == 0;
            }
            if (last)
                changed.notify_all();
        }
    };
    TWorkerPool& pool = TWorkerPool::Instance();
    if (!TWorkerPool::WorthSharing(AList.size(), CParallelSortMinList))
        sortRanges();
    else
        pool.Run(pool.Concurrency(), [&sortRanges](std::size_t) { sortRanges(); });
}
