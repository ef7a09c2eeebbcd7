#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

#if defined(__linux__)
#include <sched.h>
#include <time.h>
#endif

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
// On a busy machine a thread that is woken, or that loses its core in the middle of a part, may
// wait for a core for milliseconds, and the whole batch waits with it. Work that the calling
// thread finishes within this time on its own is therefore not handed to other threads then.
constexpr std::chrono::milliseconds CWorthSharingOnBusyMachine{5};

// Until when the machine is taken for busy, in ticks of the steady clock; whichever thread sees it
// busy says so for all.
std::atomic<std::chrono::steady_clock::rep> busyUntil{0};

// The processor time this thread has had. On a busy machine a thread waits for its core often and
// for milliseconds; by the wall clock, work that was merely interrupted once looks long enough to
// share, and sharing it then waits for a woken thread as long again.
std::chrono::nanoseconds ThreadTime()
{
#if defined(__linux__)
    timespec time{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time) == 0)
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
#endif
    return std::chrono::steady_clock::now().time_since_epoch();
}

bool MachineBusy(std::chrono::steady_clock::time_point ANow)
{
    return ANow.time_since_epoch().count() < busyUntil.load(std::memory_order_relaxed);
}

// Yields until AReady() holds or CSpinTime has passed; true if it holds. Looks only once while the
// machine was last seen busy.
template <typename TReady> bool SpinUntil(const TReady& AReady)
{
    auto now = std::chrono::steady_clock::now();
    if (MachineBusy(now))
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

std::size_t TWorkerPool::ClaimLocked(TBatch& ABatch)
{
    const std::size_t index = ABatch.Next++;
    FQueued.fetch_sub(1, std::memory_order_relaxed);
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
    // On a busy machine this thread starts alone and shares the parts left only once they
    // promise to take long enough.
    if (MachineBusy(std::chrono::steady_clock::now()))
        for (const auto start = ThreadTime(); batch->Next < ACount;)
        {
            Execute(*batch, batch->Next++);
            const auto spent = ThreadTime() - start;
            if (batch->Next < ACount && spent * ACount >= CWorthSharingOnBusyMachine * batch->Next)
                break;
        }
    if (batch->Next == ACount)
    {
        if (batch->Error)
            std::rethrow_exception(batch->Error);
        return;
    }
    const std::size_t left = ACount - batch->Next;
    {
        std::unique_lock lock(FMutex, std::defer_lock);
        LockSpinning(lock);
        FQueue.push_back(batch);
        FQueued.fetch_add(left, std::memory_order_relaxed);
    }
    if (left - 1 >= FWorkers.size())
        FWake.notify_all();
    else
        for (std::size_t k = 1; k < left; ++k)
            FWake.notify_one();
    for (;;)
    {
        std::size_t index = 0;
        {
            std::unique_lock lock(FMutex, std::defer_lock);
            LockSpinning(lock);
            if (batch->Next == ACount)
                break;
            index = ClaimLocked(*batch);
        }
        Execute(*batch, index);
    }
    SpinUntil([&batch, ACount] { return batch->Done.load(std::memory_order_acquire) == ACount; });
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
        SpinUntil([this] { return FQueued.load(std::memory_order_relaxed) != 0; });
        std::shared_ptr<TBatch> batch;
        std::size_t index = 0;
        {
            std::unique_lock lock(FMutex, std::defer_lock);
            LockSpinning(lock);
            FWake.wait(lock, [this] { return FStopping || !FQueue.empty(); });
            if (FQueue.empty())
                return;
            batch = FQueue.front();
            index = ClaimLocked(*batch);
        }
        Execute(*batch, index);
    }
}
