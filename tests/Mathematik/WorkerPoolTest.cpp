#include "Mathematik/WorkerPool.h"
#include "Mathematik/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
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
    std::atomic<int> ended{0};
    EXPECT_THROW(pool.Run(16,
                          [&ended](std::size_t AIndex)
                          {
                              if (AIndex == 5)
                                  throw std::runtime_error("part 5");
                              ended.fetch_add(1);
                          }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 15);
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

// Beside busy loops, twice as many as the machine has cores, the pool keeps short work on the
// calling thread and shares longer work only after starting it alone: every part still runs once,
// and an exception still reaches the caller after every other part has ended.
TEST(WorkerPoolTest, OnABusyMachineEveryPartRunsOnce)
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
                           TCase{"long enough to share", 40, std::chrono::microseconds(500)}})
        for (int round = 0; round < 3; ++round)
        {
            std::vector<std::atomic<int>> calls(c.Count);
            pool.Run(c.Count,
                     [&calls, &c](std::size_t AIndex)
                     {
                         std::this_thread::sleep_for(c.PartTime);
                         calls[AIndex].fetch_add(1);
                     });
            for (std::size_t k = 0; k < c.Count; ++k)
                EXPECT_EQ(calls[k].load(), 1) << c.Name << ", part " << k;
        }
    std::atomic<int> ended{0};
    EXPECT_THROW(pool.Run(16,
                          [&ended](std::size_t AIndex)
                          {
                              if (AIndex == 0)
                                  throw std::runtime_error("part 0");
                              ended.fetch_add(1);
                          }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 15);
    stop = true;
    for (std::thread& thread : busy)
        thread.join();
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
