#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

// Long work (reading a large file, writing a picture) runs away from the window's thread. It says
// how far it is and learns whether the user cancelled through the progress of the thread it runs
// on, so readers deep inside need no parameter for it: without a progress (work on the window's
// thread, tests, benchmarks) both calls cost a thread-local read and do nothing.

// The work was cancelled by the user; whatever it made is thrown away and nothing was taken over.
// A cancel is no error: it stands outside the exception hierarchy, so that the handlers that report
// errors let it pass up to the event loop, which ends it without a word.
class ECancelled
{
};

class TWorkProgress
{
public:
    // 0 .. 1; never goes back.
    double Fraction() const { return FFraction.load(std::memory_order_relaxed); }
    void SetFraction(double AValue);
    void RequestCancel() { FCancel.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const { return FCancel.load(std::memory_order_relaxed); }

private:
    std::atomic<double> FFraction{0.0};
    std::atomic<bool> FCancel{false};
};

// Makes AProgress the progress of the calling thread while the scope lasts.
class TWorkProgressScope
{
public:
    explicit TWorkProgressScope(TWorkProgress* AProgress);
    ~TWorkProgressScope();
    TWorkProgressScope(const TWorkProgressScope&) = delete;
    TWorkProgressScope& operator=(const TWorkProgressScope&) = delete;

private:
    TWorkProgress* FPrevious;
};

// Makes the work reported inside the scope (0 .. 1) the share AFrom .. ATo of the calling thread's
// work, within the share the scope around it gives: a load whose reading is followed by an analysis
// of what it read lets each move its own part of the progress, and a reading of several parts
// gives each part its share, and within it its inflating and its parse theirs. An empty share
// (AFrom = ATo) is for a step too small to move the progress: it still learns of a cancel.
class TWorkProgressShare
{
public:
    TWorkProgressShare(double AFrom, double ATo);
    ~TWorkProgressShare();
    TWorkProgressShare(const TWorkProgressShare&) = delete;
    TWorkProgressShare& operator=(const TWorkProgressShare&) = delete;

private:
    double FPreviousFrom;
    double FPreviousTo;
};

// The calling thread's work is AFraction (0 .. 1) done; raises ECancelled when the user cancelled
// it. Call it every few thousand items, never per item in a hot loop.
void ReportWorkProgress(double AFraction);
// Raises ECancelled when the user cancelled the calling thread's work.
void CheckWorkCancelled();

// The items of one piece of work that several threads share out (the parts of a layer of a million
// data drawn side by side): each item done is counted, on whichever thread, and every few thousand
// the count of all goes to the progress, within the share of the thread whose work it is; the
// other threads have none to report to.
class TItemsProgress
{
public:
    explicit TItemsProgress(std::size_t ATotal) : FTotal(std::max<std::size_t>(ATotal, 1)) {}
    TItemsProgress(const TItemsProgress&) = delete;
    TItemsProgress& operator=(const TItemsProgress&) = delete;

    // One item more is done; ECancelled when the user cancelled the work.
    void Done()
    {
        const std::size_t done = FDone.fetch_add(1, std::memory_order_relaxed) + 1;
        if (done % CReportEvery == 0)
            ReportWorkProgress(static_cast<double>(done) / static_cast<double>(FTotal));
    }

private:
    static constexpr std::size_t CReportEvery = 1024;

    std::size_t FTotal;
    std::atomic<std::size_t> FDone{0};
};
