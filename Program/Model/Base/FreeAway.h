#pragma once

#include <malloc.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Frees what it is handed on a thread of its own, in the order handed: freeing 10^6 cells or
// orientations held the window some 10-30 ms, one or two frames, after the new ones had been taken
// over. A hand-over never waits for what was handed before: a load over 10^5 folders hands the rows
// of two trees over one after the other, and waiting for the first to be freed held the window
// 35 ms. What is handed must belong to nothing else (no signals, no owner), so that it may go out of
// memory on any thread; the holder's end waits until all of it is gone.
//
// Once it has nothing left to free, the thread gives the free pages of the C library's heap back to
// the system. The heap keeps what is freed for later allocations, in the arena of the thread that
// took it: a file read on a worker thread and freed at the next open left the window holding its
// pages, and reopening a fault-slip file of 10^5 rows grew the process by 20 MB each time, a table
// of 10^6 cells by 90 MB, with nothing of the old file held any more. Giving the pages back takes
// tens to hundreds of milliseconds for such files, so it is done here and nowhere else.
class TFreeAway
{
public:
    TFreeAway() = default;
    ~TFreeAway()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FEnding = true;
        }
        FChanged.notify_all();
        if (FThread.joinable())
            FThread.join();
    }
    TFreeAway(const TFreeAway&) = delete;
    TFreeAway& operator=(const TFreeAway&) = delete;

    template <class TWhat> void operator()(TWhat AWhat) { Hand(std::make_unique<THeldOf<TWhat>>(std::move(AWhat))); }

    // For what was freed elsewhere (a document replaced by a load, a window): the free pages go
    // back to the system once what was handed before is freed.
    void GiveBackFreedMemory() { Hand(nullptr); }

private:
    struct THeld
    {
        virtual ~THeld() = default;
    };
    template <class TWhat> struct THeldOf final : THeld
    {
        explicit THeldOf(TWhat AWhat) : What(std::move(AWhat)) {}
        TWhat What;
    };

    void Hand(std::unique_ptr<THeld> AHeld)
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FHanded.push_back(std::move(AHeld));
            if (!FThread.joinable())
                FThread = std::thread([this] { Run(); });
        }
        FChanged.notify_all();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        for (;;)
        {
            FChanged.wait(lock, [this] { return !FHanded.empty() || FEnding; });
            if (FHanded.empty())
                return;
            std::unique_ptr<THeld> next = std::move(FHanded.front());
            FHanded.pop_front();
            const bool giveBack = next == nullptr;
            lock.unlock();
            next.reset();
            if (giveBack || Idle())
                malloc_trim(0);
            lock.lock();
        }
    }

    bool Idle()
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FHanded.empty();
    }

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<std::unique_ptr<THeld>> FHanded;
    bool FEnding = false;
    std::thread FThread;
};

// The windows' own: what a window replaces, clears or leaves as it closes (a workbook of 10^6
// cells, a node pushed off the node clipboard) goes there, so that not even a window's end waits
// for it; the program's end does. Only the windows' thread hands things to it.
inline TFreeAway& LastingFreeAway()
{
    static TFreeAway Instance;
    return Instance;
}
