#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

struct TWorkerPool::TBatch
{
    const std::function<void(std::size_t)>* Work = nullptr;
    std::size_t Count = 0;
    // Guarded by the pool's mutex.
    std::size_t Next = 0;
    std::atomic<std::size_t> Done{0};
    std::mutex ErrorMutex;
    std::exception_ptr Error;
};

TWorkerPool& TWorkerPool::Instance()
{
    static TWorkerPool pool(std::max(1u, std::thread::hardware_concurrency()) - 1);
    return pool;
}

TWorkerPool::TWorkerPool(std::size_t AWorkers)
{
    FWorkers.reserve(AWorkers);
    for (std::size_t k = 0; k < AWorkers; ++k)
        FWorkers.emplace_back([this] { WorkerLoop(); });
}

TWorkerPool::~TWorkerPool()
{
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    for (std::thread& worker : FWorkers)
        worker.join();
}

std::size_t TWorkerPool::ClaimLocked(TBatch& ABatch)
{
    const std::size_t index = ABatch.Next++;
    // A batch leaves the queue with its last part, so the queue holds only batches with work left.
    if (ABatch.Next == ABatch.Count)
        FQueue.erase(std::find_if(FQueue.begin(), FQueue.end(),
                                  [&ABatch](const std::shared_ptr<TBatch>& AQueued)
                                  { return AQueued.get() == &ABatch; }));
    return index;
}

void TWorkerPool::Execute(TBatch& ABatch, std::size_t AIndex)
{
    try
    {
        (*ABatch.Work)(AIndex);
    }
    catch (...)
    {
        std::lock_guard lock(ABatch.ErrorMutex);
        if (!ABatch.Error)
            ABatch.Error = std::current_exception();
    }
    if (ABatch.Done.fetch_add(1, std::memory_order_acq_rel) + 1 == ABatch.Count)
        ABatch.Done.notify_all();
}

void TWorkerPool::Run(std::size_t ACount, const std::function<void(std::size_t)>& AWork)
{
    if (ACount == 0)
        return;
    if (ACount == 1 || FWorkers.empty())
    {
        for (std::size_t k = 0; k < ACount; ++k)
            AWork(k);
        return;
    }
    // Shared: a worker may still hold the batch for a moment after its last part has counted.
    const auto batch = std::make_shared<TBatch>();
    batch->Work = &AWork;
    batch->Count = ACount;
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back(batch);
    }
    if (ACount - 1 >= FWorkers.size())
        FWake.notify_all();
    else
        for (std::size_t k = 1; k < ACount; ++k)
            FWake.notify_one();
    for (;;)
    {
        std::size_t index = 0;
        {
            std::lock_guard lock(FMutex);
            if (batch->Next == ACount)
                break;
            index = ClaimLocked(*batch);
        }
        Execute(*batch, index);
    }
    for (std::size_t done = batch->Done.load(std::memory_order_acquire); done != ACount;
         done = batch->Done.load(std::memory_order_acquire))
        batch->Done.wait(done, std::memory_order_acquire);
    if (batch->Error)
        std::rethrow_exception(batch->Error);
}

void TWorkerPool::WorkerLoop()
{
    for (;;)
    {
        std::shared_ptr<TBatch> batch;
        std::size_t index = 0;
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [this] { return FStopping || !FQueue.empty(); });
            if (FQueue.empty())
                return;
            batch = FQueue.front();
            index = ClaimLocked(*batch);
        }
        Execute(*batch, index);
    }
}
