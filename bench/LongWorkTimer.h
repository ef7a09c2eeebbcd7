#pragma once

// Times what the window's commands run as long work apart from the commands as a whole, and the
// processor time the window's thread spends on the rest. The work goes to the runner the windows
// installed: inside a command scope (TDlgBase::TCommandScope, as for a user's click) it runs away
// from the window's thread, as in the program; without one it runs on this thread, between the
// window's own steps, and its time there is not counted as the window's.
//
// "window" is the command's time less its long work, so it counts what the window's thread does
// while the work runs (repainting, answering) as well. How long the window stops answering is
// "unanswered": the longest stretch in which the thread's event loop does not come back to wait
// for the next event, from the command's start to its end.

#include "BenchTiming.h"
#include "Model/Base/LongWork.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class TLongWorkTimer
{
public:
    TLongWorkTimer()
        : FOuter(SetLongWorkRunner(
              [this](TLongWorkKind AKind, const TLongWork& AWork)
              {
                  // Timed where it runs; the command reads the sums only after the work has ended.
                  const TLongWork Timed = [this, &AWork]
                  {
                      const double CpuStart = ThreadCpuMilliseconds();
                      FWorkMs += Milliseconds(AWork);
                      if (std::this_thread::get_id() == FWindowThread)
                          FWorkCpuMs += ThreadCpuMilliseconds() - CpuStart;
                  };
                  if (FOuter)
                      FOuter(AKind, Timed);
                  else
                      Timed();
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
        double Longest = 0;
        auto StretchStart = std::chrono::steady_clock::now();
        // A stretch ends where the loop comes back to wait and starts where it wakes from that
        // wait; the dispatcher also says it is awake when a loop merely starts (a nested one, or
        // processEvents), which ends no stretch.
        bool Waiting = false;
        QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance();
        const QMetaObject::Connection Waits =
            QObject::connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                             [&]
                             {
                                 if (!Waiting)
                                     Longest = std::max(Longest, MillisecondsSince(StretchStart));
                                 Waiting = true;
                             });
        const QMetaObject::Connection Wakes = QObject::connect(Dispatcher, &QAbstractEventDispatcher::awake,
                                                               [&]
                                                               {
                                                                   if (Waiting)
                                                                       StretchStart = std::chrono::steady_clock::now();
                                                                   Waiting = false;
                                                               });
        const double CpuStart = ThreadCpuMilliseconds();
        const double Whole = Milliseconds(ACommand);
        QObject::disconnect(Waits);
        QObject::disconnect(Wakes);
        FUnanswered.push_back(Waiting ? Longest : std::max(Longest, MillisecondsSince(StretchStart)));
        FWindowCpu.push_back(ThreadCpuMilliseconds() - CpuStart - FWorkCpuMs);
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
        AState.counters["window_cpu_ms"] = Median(FWindowCpu);
        AState.counters["window_cpu_frames"] = Median(FWindowCpu) / CFrameMilliseconds;
        AState.counters["unanswered_ms"] = Median(FUnanswered);
        AState.counters["unanswered_frames"] = Median(FUnanswered) / CFrameMilliseconds;
    }

private:
    TLongWorkRunner FOuter;
    const std::thread::id FWindowThread = std::this_thread::get_id();
    double FWorkMs = 0;
    double FWorkCpuMs = 0;
    std::vector<double> FWork;
    std::vector<double> FWindow;
    std::vector<double> FWindowCpu;
    std::vector<double> FUnanswered;
};
