#include "WorkerPool.h"

#include "VectorRegisters.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>

#if defined(__linux__)
#include <sched.h>
#include <time.h>
#endif

struct TWorkerPool::TBatch
{
    const std::function<void(std::size_t, std::size_t)>* Work = nullptr;
    std::size_t Count = 0;
    // 0 for parts of one index each; otherwise the fewest indices a part takes.
    std::size_t MinPart = 0;
    // The threads that may share the batch: a part takes a share of what is left such that the
    // batch still has parts for all of them.
    std::size_t Threads = 1;
    std::atomic<std::size_t> Next{0};
    // Indices whose part has ended.
    std::atomic<std::size_t> Done{0};
    std::mutex ErrorMutex;
    std::exception_ptr Error;
};

namespace
{
// The cores this process may run on: a process kept to fewer cores than the machine has gains
// nothing from more threads, which would only take turns.
std::size_t UsableCores()
{
#if defined(__linux__)
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return std::size_t(std::max(1, CPU_COUNT(&cores)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// How many threads of the whole machine run or wait for a core at this moment, as Linux counts
// them; 0 where that is not known.
std::size_t RunnableThreads()
{
#if defined(__linux__)
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr)
        return 0;
    // The load averages before the count are skipped unread: their decimal point follows the
    // C locale, which the program may have set to another.
    unsigned long runnable = 0;
    const int read = std::fscanf(file, "%*s %*s %*s %lu", &runnable);
    std::fclose(file);
    return read == 1 ? std::size_t(runnable) : 0;
#else
    return 0;
#endif
}

// How long a thread that has run out of work keeps looking for more before it sleeps. Waking a
// sleeping thread took about a tenth of a millisecond on a virtual machine, longer than the parts
// of many splits; work that follows within this time is taken up at once.
constexpr std::chrono::microseconds CSpinTime{200};
// A yield that keeps a thread away longer than this gave its core to another thread that was
// waiting for one (a yield with no one waiting returns within a microsecond or two).
constexpr std::chrono::microseconds CYieldGaveCoreAway{20};
// After that, a thread goes to sleep at once whenever it waits, for this long: on a machine with
// more runnable threads than cores, looking for work takes time from threads that have work,
// among them this program's own.
constexpr std::chrono::milliseconds CBusyMachineFor{20};
// Until when the machine is taken for busy, in ticks of the steady clock; whichever thread sees it
// busy says so for all.
std::atomic<std::chrono::steady_clock::rep> busyUntil{0};

bool BusyAt(std::chrono::steady_clock::time_point ANow)
{
    return ANow.time_since_epoch().count() < busyUntil.load(std::memory_order_relaxed);
}

// Yields until AReady() holds or CSpinTime has passed; true if it holds. Looks only once while the
// machine was last seen busy.
template <typename TReady> bool SpinUntil(const TReady& AReady)
{
    auto now = std::chrono::steady_clock::now();
    if (BusyAt(now))
        return AReady();
    const auto end = now + CSpinTime;
    while (!AReady())
    {
        if (now >= end)
            return false;
        std::this_thread::yield();
        const auto back = std::chrono::steady_clock::now();
        if (back - now > CYieldGaveCoreAway)
        {
            busyUntil.store((back + CBusyMachineFor).time_since_epoch().count(), std::memory_order_relaxed);
            return AReady();
        }
        now = back;
    }
    return true;
}

// Takes ALock's mutex, trying without sleeping first: the pool's lock is held for moments only, but a
// thread that sleeps on it wakes as slowly as one waiting for work.
void LockSpinning(std::unique_lock<std::mutex>& ALock)
{
    if (!SpinUntil([&ALock] { return ALock.try_lock(); }))
        ALock.lock();
}
} // namespace

bool TWorkerPool::MachineBusy()
{
    // Counted anew at most every CBusyMachineFor: reading the count costs microseconds. With about
    // as many threads as cores, a woken thread still finds a core soon (and the workers' own
    // yields would call a machine with a few other programs busy); from twice as many on, each
    // waits for one.
    static std::atomic<std::chrono::steady_clock::rep> nextCount{0};
    static std::atomic<bool> busy{false};
    const auto now = std::chrono::steady_clock::now();
    if (now.time_since_epoch().count() >= nextCount.load(std::memory_order_relaxed))
    {
        nextCount.store((now + CBusyMachineFor).time_since_epoch().count(), std::memory_order_relaxed);
        busy.store(RunnableThreads() >= 2 * UsableCores(), std::memory_order_relaxed);
    }
    return busy.load(std::memory_order_relaxed);
}

bool TWorkerPool::WorthSharing(std::size_t ACount, std::size_t AMinimum)
{
    return ACount >= AMinimum && (ACount >= AMinimum * CBusyMachineWorkFactor || !MachineBusy());
}

TWorkerPool& TWorkerPool::Instance()
{
    static TWorkerPool pool(UsableCores() - 1);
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
        FQueued.store(1, std::memory_order_relaxed);
    }
    FWake.notify_all();
    for (std::thread& worker : FWorkers)
        worker.join();
}

bool TWorkerPool::Claim(TBatch& ABatch, std::size_t& ABegin, std::size_t& AEnd)
{
    if (ABatch.MinPart == 0)
    {
        ABegin = ABatch.Next.fetch_add(1, std::memory_order_relaxed);
        AEnd = ABegin + 1;
        return ABegin < ABatch.Count;
    }
    std::size_t next = ABatch.Next.load(std::memory_order_relaxed);
    do
    {
        if (next >= ABatch.Count)
            return false;
        const std::size_t left = ABatch.Count - next;
        AEnd = next + std::min(left, std::max(ABatch.MinPart, left / (2 * ABatch.Threads)));
    } while (!ABatch.Next.compare_exchange_weak(next, AEnd, std::memory_order_relaxed));
    ABegin = next;
    return true;
}

void TWorkerPool::Execute(TBatch& ABatch, std::size_t ABegin, std::size_t AEnd)
{
    // A part before it on this thread may have painted, and the calling thread may come from a
    // paint.
    ClearUpperVectorHalves();
    try
    {
        (*ABatch.Work)(ABegin, AEnd);
    }
    catch (...)
    {
        std::lock_guard lock(ABatch.ErrorMutex);
        if (!ABatch.Error)
            ABatch.Error = std::current_exception();
    }
    const std::size_t done = AEnd - ABegin;
    if (ABatch.Done.fetch_add(done, std::memory_order_acq_rel) + done == ABatch.Count)
        ABatch.Done.notify_all();
}

void TWorkerPool::RemoveLocked(const TBatch& ABatch)
{
    const auto queued =
        std::find_if(FQueue.begin(), FQueue.end(),
                     [&ABatch](const std::shared_ptr<TBatch>& AQueued) { return AQueued.get() == &ABatch; });
    if (queued != FQueue.end())
        FQueue.erase(queued);
    FQueued.store(FQueue.size(), std::memory_order_relaxed);
}

void TWorkerPool::Run(std::size_t ACount, const std::function<void(std::size_t)>& AWork)
{
    if (ACount == 0)
        return;
    if (ACount == 1 || FWorkers.empty())
    {
        ClearUpperVectorHalves();
        for (std::size_t k = 0; k < ACount; ++k)
            AWork(k);
        return;
    }
    const std::function<void(std::size_t, std::size_t)> part = [&AWork](std::size_t ABegin, std::size_t)
    { AWork(ABegin); };
    // Shared: a worker may still hold the batch for a moment after its last part has counted.
    const auto batch = std::make_shared<TBatch>();
    batch->Work = &part;
    batch->Count = ACount;
    RunBatch(batch);
}

void TWorkerPool::RunRanges(std::size_t ACount, std::size_t AMinPart,
                            const std::function<void(std::size_t, std::size_t)>& AWork)
{
    if (ACount == 0)
        return;
    if (ACount <= AMinPart || FWorkers.empty())
    {
        ClearUpperVectorHalves();
        return AWork(0, ACount);
    }
    const auto batch = std::make_shared<TBatch>();
    batch->Work = &AWork;
    batch->Count = ACount;
    batch->MinPart = std::max<std::size_t>(1, AMinPart);
    batch->Threads = Concurrency();
    RunBatch(batch);
}

void TWorkerPool::RunBatch(const std::shared_ptr<TBatch>& ABatch)
{
    TBatch& batch = *ABatch;
    {
        std::unique_lock lock(FMutex, std::defer_lock);
        LockSpinning(lock);
        FQueue.push_back(ABatch);
        FQueued.store(FQueue.size(), std::memory_order_relaxed);
    }
    // Every worker that may find a part is woken; one woken too many finds none and sleeps again.
    const std::size_t parts = batch.MinPart == 0 ? batch.Count : batch.Count / batch.MinPart;
    if (parts - 1 >= FWorkers.size())
        FWake.notify_all();
    else
        for (std::size_t k = 1; k < parts; ++k)
            FWake.notify_one();
    // This thread takes parts like any worker; once none is left it waits only for parts that are
    // running, never for one still queued.
    for (std::size_t begin = 0, end = 0; Claim(batch, begin, end);)
        Execute(batch, begin, end);
    {
        std::unique_lock lock(FMutex, std::defer_lock);
        LockSpinning(lock);
        RemoveLocked(batch);
    }
    const std::size_t count = batch.Count;
    SpinUntil([&batch, count] { return batch.Done.load(std::memory_order_acquire) == count; });
    for (std::size_t done = batch.Done.load(std::memory_order_acquire); done != count;
         done = batch.Done.load(std::memory_order_acquire))
        batch.Done.wait(done, std::memory_order_acquire);
    if (batch.Error)
        std::rethrow_exception(batch.Error);
}

void TWorkerPool::WorkerLoop()
{
    for (;;)
    {
        SpinUntil([this] { return FQueued.load(std::memory_order_relaxed) != 0; });
        std::shared_ptr<TBatch> batch;
        {
            std::unique_lock lock(FMutex, std::defer_lock);
            LockSpinning(lock);
            FWake.wait(lock, [this] { return FStopping || !FQueue.empty(); });
            if (FQueue.empty())
                return;
            batch = FQueue.front();
        }
        for (std::size_t begin = 0, end = 0; Claim(*batch, begin, end);)
            Execute(*batch, begin, end);
        std::unique_lock lock(FMutex, std::defer_lock);
        LockSpinning(lock);
        RemoveLocked(*batch);
    }
}
