#include "Mathematik/WorkerPool.h"
#include "Mathematik/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// Of 16 parts, part AThrowing raises: the exception reaches the caller only after the other 15
// parts have ended.
void ExpectRaisedAfterTheOtherParts(TWorkerPool& APool, std::size_t AThrowing)
{
    std::atomic<int> ended{0};
    EXPECT_THROW(APool.Run(16,
                           [&ended, AThrowing](std::size_t AIndex)
                           {
                               if (AIndex == AThrowing)
                                   throw std::runtime_error("part");
                               ended.fetch_add(1);
                           }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 15);
}

// Every part runs exactly once, for counts below, at and above the number of threads, on a pool
// of its own and on the shared one.
TEST(WorkerPoolTest, RunsEveryPartOnce)
{
    TWorkerPool own(3);
    for (TWorkerPool* pool : {&own, &TWorkerPool::Instance()})
        for (const std::size_t count : {0u, 1u, 2u, 4u, 7u, 100u})
        {
            std::vector<std::atomic<int>> calls(count);
            pool->Run(count, [&calls](std::size_t AIndex) { calls[AIndex].fetch_add(1); });
            for (std::size_t k = 0; k < count; ++k)
                EXPECT_EQ(calls[k].load(), 1) << "count " << count << ", part " << k;
        }
}

// A pool without workers runs everything on the caller.
TEST(WorkerPoolTest, WithoutWorkersTheCallerRunsAll)
{
    TWorkerPool pool(0);
    EXPECT_EQ(pool.Concurrency(), 1u);
    std::vector<int> calls(5);
    pool.Run(calls.size(), [&calls](std::size_t AIndex) { ++calls[AIndex]; });
    EXPECT_EQ(calls, std::vector<int>(5, 1));
}

// The exception of a part reaches the caller, only after the other parts have ended, and the
// pool is usable afterwards.
TEST(WorkerPoolTest, ExceptionReachesCallerAfterAllParts)
{
    TWorkerPool pool(3);
    ExpectRaisedAfterTheOtherParts(pool, 5);
    std::atomic<int> again{0};
    pool.Run(8, [&again](std::size_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 8);
}

// Parts that split again, several levels deep and wider than the pool, finish: a caller waits
// only for parts that are running, never for queued ones.
TEST(WorkerPoolTest, NestedRunsDoNotDeadlock)
{
    for (const std::size_t workers : {1u, 2u, 7u})
    {
        TWorkerPool pool(workers);
        std::atomic<int> leaves{0};
        std::function<void(int)> split = [&](int ADepth)
        {
            if (ADepth == 0)
            {
                leaves.fetch_add(1);
                return;
            }
            pool.Run(3, [&split, ADepth](std::size_t) { split(ADepth - 1); });
        };
        split(5);
        EXPECT_EQ(leaves.load(), 243) << workers << " workers";
    }
}

// Beside busy loops, twice as many as the machine has cores, every part still runs once, an
// exception still reaches the caller after every other part has ended, and the workers still take
// part: parts that wait (as a thread waits for its core) do not all run on the calling thread, one
// after the other.
TEST(WorkerPoolTest, OnABusyMachineEveryPartRunsOnceAndWorkersTakePart)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (unsigned k = 0; k < 2 * std::max(1u, std::thread::hardware_concurrency()); ++k)
        busy.emplace_back(
            [&stop]
            {
                while (!stop.load(std::memory_order_relaxed))
                {
                }
            });
    TWorkerPool pool(3);
    struct TCase
    {
        const char* Name;
        std::size_t Count;
        std::chrono::microseconds PartTime;
    };
    for (const TCase& c : {TCase{"short", 100, std::chrono::microseconds(0)},
                           TCase{"waiting", 40, std::chrono::microseconds(2000)}})
        for (int round = 0; round < 3; ++round)
        {
            std::vector<std::atomic<int>> calls(c.Count);
            std::mutex mutex;
            std::set<std::thread::id> threads;
            pool.Run(c.Count,
                     [&](std::size_t AIndex)
                     {
                         std::this_thread::sleep_for(c.PartTime);
                         calls[AIndex].fetch_add(1);
                         std::lock_guard lock(mutex);
                         threads.insert(std::this_thread::get_id());
                     });
            for (std::size_t k = 0; k < c.Count; ++k)
                EXPECT_EQ(calls[k].load(), 1) << c.Name << ", part " << k;
            if (c.PartTime.count() > 0)
                EXPECT_GT(threads.size(), 1u) << c.Name << ", round " << round;
        }
    ExpectRaisedAfterTheOtherParts(pool, 0);
    stop = true;
    for (std::thread& thread : busy)
        thread.join();
}

// Ranges are covered once, in parts that shrink towards the end of the batch down to the smallest
// part asked for: a thread that loses its core near the end then holds back little.
TEST(WorkerPoolTest, RangesShrinkTowardsTheEnd)
{
    TWorkerPool pool(3);
    struct TCase
    {
        const char* Name;
        std::size_t Count;
        std::size_t MinPart;
    };
    for (const TCase& c : {TCase{"fine", 100000, 100}, TCase{"one index", 1000, 0}, TCase{"one part", 50, 50}})
    {
        std::mutex mutex;
        std::map<std::size_t, std::size_t> parts;
        pool.RunRanges(c.Count, c.MinPart,
                       [&](std::size_t ABegin, std::size_t AEnd)
                       {
                           std::lock_guard lock(mutex);
                           parts.emplace(ABegin, AEnd);
                       });
        std::size_t next = 0;
        std::size_t previousSize = c.Count;
        for (const auto& [begin, end] : parts)
        {
            ASSERT_EQ(begin, next) << c.Name;
            ASSERT_LT(begin, end) << c.Name;
            EXPECT_LE(end - begin, previousSize) << c.Name << ", part at " << begin;
            if (end < c.Count)
                EXPECT_GE(end - begin, std::max<std::size_t>(1, c.MinPart)) << c.Name << ", part at " << begin;
            previousSize = end - begin;
            next = end;
        }
        EXPECT_EQ(next, c.Count) << c.Name;
        // The first part is a share of the whole for each thread, the last ones the smallest.
        if (c.Count > 4 * c.MinPart)
        {
            EXPECT_EQ(parts.begin()->second, c.Count / (2 * pool.Concurrency())) << c.Name;
            EXPECT_LE(std::prev(parts.end())->second - std::prev(parts.end())->first, std::max<std::size_t>(1, c.MinPart))
                << c.Name;
        }
    }
}

// ParallelFor on the shared pool covers every index once, in parts that do not overlap, also
// when split finer than one part per thread, and passes an exception on.
TEST(WorkerPoolTest, ParallelForCoversEveryIndexOnce)
{
    for (const std::size_t partsPerThread : {1u, 8u})
        for (const std::size_t count : {0u, 1u, 9u, 1000u, 100003u})
        {
            std::vector<int> hits(count);
            ParallelFor(
                count, 8,
                [&hits](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t k = ABegin; k < AEnd; ++k)
                        ++hits[k];
                },
                partsPerThread);
            EXPECT_EQ(hits, std::vector<int>(count, 1)) << count << " items, " << partsPerThread << " parts per thread";
        }
    EXPECT_THROW(ParallelFor(1000, 8,
                             [](std::size_t ABegin, std::size_t)
                             {
                                 if (ABegin == 0)
                                     throw std::runtime_error("first part");
                             }),
                 std::runtime_error);
}
} // namespace
