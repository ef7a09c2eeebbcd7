#pragma once

// Work on the indices [0, ACount) split into contiguous parts, a few per core, when there are at
// least AParallelMin of them (several times as many on a busy machine); fewer are done on the
// calling thread, where starting threads would cost more than it saves.

#include "WorkerPool.h"

#include <algorithm>
#include <cstddef>

// How many parts of the smallest size work is split into per thread of the pool: the smallest
// part a thread takes near the end of the work. Parts go to threads as they become free, the
// first ones large; on a machine where other programs keep the cores busy, a thread may wait for
// its core for milliseconds, and then it holds back only its own part while the others take the
// rest.
inline constexpr std::size_t CParallelPartsPerThread = 4;

// AWork(ABegin, AEnd) is called once per part and must only write what belongs to its own indices;
// the parts never overlap, so results stored by index are the same as from one thread. An
// exception from any part reaches the caller after every part has ended. APartsPerThread larger
// than the default suits work whose parts of equal size may take unequal times.
template <typename TWork>
void ParallelFor(std::size_t ACount, std::size_t AParallelMin, const TWork& AWork,
                 std::size_t APartsPerThread = CParallelPartsPerThread)
{
    if (ACount == 0 || !TWorkerPool::WorthSharing(ACount, AParallelMin))
        return AWork(std::size_t(0), ACount);
    TWorkerPool& pool = TWorkerPool::Instance();
    pool.RunRanges(ACount, ACount / (pool.Concurrency() * APartsPerThread),
                   [&AWork](std::size_t ABegin, std::size_t AEnd) { AWork(ABegin, AEnd); });
}
