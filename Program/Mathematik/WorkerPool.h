#pragma once

// A set of threads started once and kept for the program's life, so that splitting work onto
// several cores costs microseconds instead of a thread start (a tenth of a millisecond or more)
// per part. A thread that runs out of work looks for more for a moment before it sleeps, so work
// that comes in quick succession does not wait for threads to wake; on a machine where other
// threads wait for a core it sleeps at once, so that it takes no time from them.
//
// On a machine with more runnable threads than cores each thread gets its share of a core, so work
// spread over all threads still gets more of the machine than one thread alone. What it must not
// do is wait at the end of a batch for a part held by a thread that has lost its core: parts are
// therefore taken only by threads that are running, one after the other as each becomes free, and
// the parts near the end of a batch are small.
//
// Every part starts with the upper halves of the vector registers clear (VectorRegisters.h), on
// whichever thread it runs.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TWorkerPool
{
public:
    // The pool every caller shares; its threads start on the first call.
    static TWorkerPool& Instance();

    explicit TWorkerPool(std::size_t AWorkers);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // Whether work of ACount items, which on an idle machine is worth sharing from AMinimum on, is
    // worth sharing now. On a machine with at least twice as many threads running or waiting for a
    // core as it has cores it must be CBusyMachineWorkFactor times as large: a woken thread then
    // waits for a core for about a millisecond, and a thread that loses its core in the middle of a
    // part holds up the end of the batch for several.
    static bool WorthSharing(std::size_t ACount, std::size_t AMinimum);

    // How many parts can run at once: the workers and the calling thread.
    std::size_t Concurrency() const { return FWorkers.size() + 1; }

    // Calls AWork(k) once for each k in [0, ACount) and returns when all calls have ended. The
    // calling thread takes parts itself until none is left and then only waits for parts that
    // are already running, never for one still queued, so work may call Run again (the document
    // load runs the statistics and the grid side by side, each splitting its own work) without the
    // pool running out of threads. The first exception of any part is raised here after every
    // part has ended.
    void Run(std::size_t ACount, const std::function<void(std::size_t)>& AWork);
    // Calls AWork(ABegin, AEnd) on parts of [0, ACount) that together cover it once, the same way
    // as Run. Each thread that becomes free takes a share of what is left, at least AMinPart
    // indices: the first parts are large, those near the end small, so that a thread that loses
    // its core in the middle of a part holds back little of the batch.
    void RunRanges(std::size_t ACount, std::size_t AMinPart,
                   const std::function<void(std::size_t, std::size_t)>& AWork);

private:
    struct TBatch;

    static constexpr std::size_t CBusyMachineWorkFactor = 4;

    // Whether the machine has at least twice as many runnable threads as cores, counted within the
    // last moments.
    static bool MachineBusy();

    void RunBatch(const std::shared_ptr<TBatch>& ABatch);
    // Takes the next part of ABatch, if any is left; without a lock, so that a thread that loses
    // its core holds up no other thread's claim.
    static bool Claim(TBatch& ABatch, std::size_t& ABegin, std::size_t& AEnd);
    static void Execute(TBatch& ABatch, std::size_t ABegin, std::size_t AEnd);
    // Removes ABatch from the queue if it is still there; FMutex must be held.
    void RemoveLocked(const TBatch& ABatch);
    void WorkerLoop();

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::shared_ptr<TBatch>> FQueue;
    bool FStopping = false;
    // Batches in the queue (while stopping never 0), written under FMutex; idle workers watch it
    // without the lock before they go to sleep.
    std::atomic<std::size_t> FQueued{0};
    std::vector<std::thread> FWorkers;
};
