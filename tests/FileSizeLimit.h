#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>

// Lets files of this process grow to ABytes only while it lives, as a full disk would: a write
// beyond fails with the system's reason (EFBIG) instead of stopping the process.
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

// The message of the TError that ASave raises while files may grow to 1024 bytes only; empty
// when it raises none.
template <class TError> std::string FailureOnAFullDisk(const std::function<void()>& ASave)
{
    TFileSizeLimit limit(1024);
    EXPECT_TRUE(limit.Active);
    try
    {
        ASave();
    }
    catch (const TError& E)
    {
        return E.what();
    }
    return {};
}
