#pragma once

// LeakSanitizer checks for leaks at exit by stopping every thread of the process with ptrace and
// scanning their stacks and thread-local storage. Threads whose join has returned can still be
// leaving the kernel at that moment (a loaded machine lets them linger), and stopping the world
// while a thread is half gone made the checker itself crash now and then, failing a test run
// whose tests had all passed. So each test program ends quietly: once main has returned and the
// statics made since it started (the worker pool among them) are destroyed, it waits until it is
// the only thread left, and only then checks for leaks, at this one known point. The sanitizer's
// own check at exit then finds the work done.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VLT_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace
{
// The threads of this process other than the caller, as "id (name)"; empty when it is alone.
std::string OtherThreads()
{
    const std::string self = std::to_string(gettid());
    std::string others;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        const std::string id = task.path().filename().string();
        if (id == self)
            continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        others += (others.empty() ? "" : ", ") + id + " (" + name + ")";
    }
    return others;
}

void QuietLeakCheck()
{
    // Threads that were told to end are gone within milliseconds; the bound only keeps a thread
    // that never ends from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string others = OtherThreads();
    while (!others.empty() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        others = OtherThreads();
    }
    if (!others.empty())
        std::fprintf(stderr, "Threads still running at the leak check: %s\n", others.c_str());
#ifdef VLT_LEAK_CHECK
    __lsan_do_leak_check();
#endif
}

// Called first in main, so that the check runs after everything made later has been destroyed.
void CheckLeaksWhenAlone()
{
    std::atexit(QuietLeakCheck);
}
} // namespace
