#pragma once

#include <thread>
#include <utility>

// Frees what it is handed on a thread of its own, once what it was handed before is gone: freeing
// 10^6 cells or orientations held the window some 10-30 ms, one or two frames, after the new ones
// had been taken over. What is handed must belong to nothing else (no signals, no owner), so that
// it may go out of memory on any thread; the holder's end waits until it is gone.
class TFreeAway
{
public:
    TFreeAway() = default;
    ~TFreeAway() { Wait(); }
    TFreeAway(const TFreeAway&) = delete;
    TFreeAway& operator=(const TFreeAway&) = delete;

    template <class TWhat> void operator()(TWhat AWhat)
    {
        Wait();
        // It goes out of memory on that thread, as it leaves the thread's body.
        FThread = std::thread([Freed = std::move(AWhat)]() mutable { const TWhat Gone = std::move(Freed); });
    }
    // Returns once what was handed is gone.
    void Wait()
    {
        if (FThread.joinable())
            FThread.join();
    }

private:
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
