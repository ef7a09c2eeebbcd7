#pragma once

// Timing and heap helpers of the benchmarks that compare two pieces of work within one run: on a shared
// machine a single pair may see two speeds, so each side is timed many times, alternating, and the
// medians are compared.

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

inline double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const std::size_t middle = AValues.size() / 2;
    return AValues.size() % 2 == 1 ? AValues[middle] : (AValues[middle - 1] + AValues[middle]) / 2;
}

// The wall time of AWork, in milliseconds.
template <class TWork> double Milliseconds(TWork&& AWork)
{
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One frame of the screen at 60 Hz: the time a user's action should take at most. Benchmarks of
// such actions report their time in frames beside it.
constexpr double CFrameMilliseconds = 16.0;

// The wall time since AStart, in milliseconds.
inline double MillisecondsSince(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - AStart).count();
}

// The processor time the calling thread has used, in milliseconds: what a window's thread spends
// on an action, whatever other threads do for it meanwhile.
inline double ThreadCpuMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) * 1e-6;
}

// The processor time all threads of this process have used, in milliseconds: the work an action
// costs in all, beside how long it takes while the machine is busy with other work.
inline double ProcessCpuMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) * 1e-6;
}

// The bytes the heap has handed out and not taken back: the blocks of the arenas and those mapped
// on their own (large blocks, which the arenas' count leaves out).
inline std::int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

// A figure of this process's /proc/self/status ("VmRSS", "VmHWM"), in MB; 0 where there is none.
inline double StatusMegabytes(std::string_view AName)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word.size() == AName.size() + 1 && word.starts_with(AName) && word.back() == ':')
        {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
    return 0;
}

// Sets the kernel's high-water mark of resident memory (Linux) back to what the process holds now,
// so that the peak read later belongs to the work between.
inline void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The most memory this process held resident since the last reset, in MB.
inline double PeakResidentMegabytes()
{
    return StatusMegabytes("VmHWM");
}
