#pragma once

// Times what the window's commands run as long work (away from the window's thread in the program;
// here on this thread, between the window's own steps) apart from the commands as a whole, and the
// processor time the window's thread spends on the rest.

#include "BenchTiming.h"
#include "Model/Base/LongWork.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

class TLongWorkTimer
{
public:
    TLongWorkTimer()
        : FOuter(SetLongWorkRunner(
              [this](TLongWorkKind, const TLongWork& AWork)
              {
                  const double cpuStart = ThreadCpuMilliseconds();
                  FWorkMs += Milliseconds(AWork);
                  FWorkCpuMs += ThreadCpuMilliseconds() - cpuStart;
              }))
    {
    }
    ~TLongWorkTimer() { SetLongWorkRunner(FOuter); }
    TLongWorkTimer(const TLongWorkTimer&) = delete;
    TLongWorkTimer& operator=(const TLongWorkTimer&) = delete;

    // The command's time on the window's thread and the long work's, in milliseconds.
    template <class TCommand> void Time(TCommand&& ACommand)
    {
        FWorkMs = 0;
        FWorkCpuMs = 0;
        const double cpuStart = ThreadCpuMilliseconds();
        const double Whole = Milliseconds(ACommand);
        FWindowCpu.push_back(ThreadCpuMilliseconds() - cpuStart - FWorkCpuMs);
        FWindow.push_back(Whole - FWorkMs);
        FWork.push_back(FWorkMs);
    }
    void Report(benchmark::State& AState, const char* AWorkName, const char* AWindowName) const
    {
        const double Work = Median(FWork);
        const double Window = Median(FWindow);
        AState.counters[std::string(AWorkName) + "_ms"] = Work;
        AState.counters[std::string(AWorkName) + "_frames"] = Work / CFrameMilliseconds;
        AState.counters[std::string(AWindowName) + "_ms"] = Window;
        AState.counters[std::string(AWindowName) + "_frames"] = Window / CFrameMilliseconds;
        AState.counters[std::string(AWindowName) + "_cpu_ms"] = Median(FWindowCpu);
    }

private:
    TLongWorkRunner FOuter;
    double FWorkMs = 0;
    double FWorkCpuMs = 0;
    std::vector<double> FWork;
    std::vector<double> FWindow;
    std::vector<double> FWindowCpu;
};
