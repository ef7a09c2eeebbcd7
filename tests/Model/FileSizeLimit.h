#pragma once

// A full disk for the tests that save files.

#include <sys/resource.h>

#include <csignal>

// Lets files of this process grow to ABytes only while it lives, as a full disk would: a write
// beyond fails with the system's reason instead of stopping the process.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t ABytes)
    {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOldLimit);
        rlimit limit = FOldLimit;
        limit.rlim_cur = ABytes;
        Active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOldLimit);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool Active = false;

private:
    rlimit FOldLimit{};
    void (*FOldHandler)(int) = nullptr;
};
