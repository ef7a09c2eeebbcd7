#pragma once

// Work on the indices [0, ACount) split into contiguous parts, a few per core, when there are at
// least AParallelMin of them; fewer are done on the calling thread, where starting threads would
// cost more than it saves.

#include "WorkerPool.h"

#include <algorithm>
#include <cstddef>

// How many parts work is split into per thread of the pool. The parts go to the threads as they
// become free: on a machine where other programs keep the cores busy, a thread may wait for its
// core for milliseconds, and then it holds back only its own part while the others take the rest,
// where with one part per thread the whole split would wait for it.
inline constexpr std::size_t CParallelPartsPerThread = 4;

// AWork(ABegin, AEnd) is called once per part and must only write what belongs to its own indices;
// the parts never overlap, so results stored by index are the same as from one thread. An
// exception from any part reaches the caller after every part has ended. APartsPerThread larger
// than the default suits work whose parts of equal size may take unequal times.
template <typename TWork>
void ParallelFor(std::size_t ACount, std::size_t AParallelMin, const TWork& AWork,
                 std::size_t APartsPerThread = CParallelPartsPerThread)
{
    TWorkerPool& pool = TWorkerPool::Instance();
    const std::size_t threads = ACount < AParallelMin ? 1 : pool.Concurrency();
    const std::size_t partSize =
        threads == 1 ? ACount : (ACount + threads * APartsPerThread - 1) / (threads * APartsPerThread);
    if (partSize == 0)
        return AWork(0, 0);
    const std::size_t parts = (ACount + partSize - 1) / partSize;
    pool.Run(parts, [&AWork, ACount, partSize](std::size_t APart)
             { AWork(APart * partSize, std::min(ACount, (APart + 1) * partSize)); });
}
