#pragma once

// What the process holds after each of several opens of the same file (or makings of the same
// window): a reopen should cost what the first open cost. "first_mb" is the resident memory after
// the first open beyond what the process held before it, "reopen_mb" what it holds after the last
// beyond after the first (goal: about 0), "heap_reopen_mb" the same for the heap in use. Where the
// heap stays and the resident memory grows, the program holds nothing more: the allocator keeps
// freed memory from the system.

#include "BenchTiming.h"
#include "Model/Base/FreeAway.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

class TReopenMemory
{
public:
    TReopenMemory() : FResidentBefore(StatusMegabytes("VmRSS")) {}

    // After each open, once what the windows handed to be freed away is gone and the free pages
    // are given back.
    void Note()
    {
        LastingFreeAway().GiveBackFreedMemory();
        WaitForFreeAway();
        FResident.push_back(StatusMegabytes("VmRSS"));
        FHeap.push_back(HeapInUse());
    }

    void Report(benchmark::State& AState) const
    {
        if (FResident.size() < 2)
        {
            AState.SkipWithError("fewer than two opens");
            return;
        }
        AState.counters["first_mb"] = FResident.front() - FResidentBefore;
        AState.counters["reopen_mb"] = FResident.back() - FResident.front();
        AState.counters["heap_reopen_mb"] = double(FHeap.back() - FHeap.front()) / (1 << 20);
        AState.counters["opens"] = double(FResident.size());
    }

private:
    // Tells when it is freed: the free-away thread frees in the order handed, so everything handed
    // before it is gone then.
    struct TFreedSignal
    {
        std::promise<void> Freed;
        ~TFreedSignal() { Freed.set_value(); }
    };

    static void WaitForFreeAway()
    {
        auto signal = std::make_unique<TFreedSignal>();
        std::future<void> freed = signal->Freed.get_future();
        LastingFreeAway()(std::move(signal));
        freed.wait();
    }

    double FResidentBefore;
    std::vector<double> FResident;
    std::vector<std::int64_t> FHeap;
};
