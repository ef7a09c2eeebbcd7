#pragma once

// A set of threads started once and kept for the program's life, so that splitting work onto
// several cores costs microseconds instead of a thread start (a tenth of a millisecond or more)
// per part. A thread that runs out of work looks for more for a moment before it sleeps, so work
// that comes in quick succession does not wait for threads to wake; on a machine where other
// threads wait for a core it sleeps at once, so that it takes no time from them, and work too short
// to outweigh waiting for a core stays on the calling thread.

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

    // How many parts can run at once: the workers and the calling thread.
    std::size_t Concurrency() const { return FWorkers.size() + 1; }

    // Calls AWork(k) once for each k in [0, ACount) and returns when all calls have ended. The
    // calling thread takes parts itself until none is left and then only waits for parts that
    // are already running, never for one still queued, so work may call Run again (the parallel
    // sort recurses) without the pool running out of threads. The first exception of any part is
    // raised here after every part has ended. While the machine is seen busy, the calling thread
    // starts alone and hands the parts left to the workers only once they promise to take a few
    // milliseconds or more.
    void Run(std::size_t ACount, const std::function<void(std::size_t)>& AWork);

private:
    struct TBatch;

    // Takes the next part of the first batch in the queue; FMutex must be held.
    std::size_t ClaimLocked(TBatch& ABatch);
    static void Execute(TBatch& ABatch, std::size_t AIndex);
    void WorkerLoop();

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::shared_ptr<TBatch>> FQueue;
    bool FStopping = false;
    // Parts queued and not taken yet (while stopping never 0), written under FMutex; idle
    // workers watch it without the lock before they go to sleep.
    std::atomic<std::size_t> FQueued{0};
    std::vector<std::thread> FWorkers;
};
