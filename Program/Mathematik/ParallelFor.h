#pragma once

// Work on the indices [0, ACount) split into contiguous parts, one per core, when there are at
// least AParallelMin of them; fewer are done on the calling thread, where starting threads would
// cost more than it saves.

#include <algorithm>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

// AWork(ABegin, AEnd) is called once per part and must only write what belongs to its own indices;
// the parts never overlap, so results stored by index are the same as from one thread. An
// exception from any part reaches the caller after every part has ended.
template <typename TWork> void ParallelFor(std::size_t ACount, std::size_t AParallelMin, const TWork& AWork)
{
    const std::size_t threads =
        ACount < AParallelMin ? 1 : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t partSize = threads == 1 ? ACount : (ACount + threads - 1) / threads;
    std::vector<std::future<void>> parts;
    for (std::size_t begin = partSize; begin < ACount; begin += partSize)
        parts.push_back(std::async(std::launch::async,
                                   [&AWork, begin, end = std::min(ACount, begin + partSize)] { AWork(begin, end); }));
    // The futures' destructors wait for their parts, also when this part throws.
    AWork(0, std::min(ACount, partSize));
    for (std::future<void>& part : parts)
        part.get();
}
