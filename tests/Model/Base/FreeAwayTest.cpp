#include "Model/Base/FreeAway.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// Notes on which thread and in which order it went out of memory.
struct TGoneLog
{
    std::mutex Lock;
    std::vector<std::pair<int, std::thread::id>> Gone;
};

class TNoted
{
public:
    TNoted(TGoneLog& ALog, int AId) : FLog(&ALog), FId(AId) {}
    TNoted(TNoted&& AOther) noexcept : FLog(std::exchange(AOther.FLog, nullptr)), FId(AOther.FId) {}
    TNoted& operator=(TNoted&&) = delete;
    ~TNoted()
    {
        if (FLog == nullptr)
            return;
        const std::lock_guard<std::mutex> lock(FLog->Lock);
        FLog->Gone.emplace_back(FId, std::this_thread::get_id());
    }

private:
    TGoneLog* FLog;
    int FId;
};

} // namespace

// What is handed goes out of memory away from the caller's thread, each in turn, and all of it
// before the holder's end: a document and a window free replaced results so, and a second
// hand-over once ended the program while the first thread still ran.
TEST(FreeAway, FreesAwayFromTheCallerInTurnAndBeforeItsEnd)
{
    TGoneLog log;
    {
        TFreeAway freeAway;
        freeAway(TNoted(log, 1));
        freeAway(std::make_unique<TNoted>(log, 2));
        freeAway(std::vector<TNoted>{});
        std::vector<TNoted> many;
        many.emplace_back(log, 3);
        freeAway(std::move(many));
    }
    ASSERT_EQ(log.Gone.size(), 3U);
    for (std::size_t i = 0; i < log.Gone.size(); ++i)
    {
        EXPECT_EQ(log.Gone[i].first, static_cast<int>(i) + 1);
        EXPECT_NE(log.Gone[i].second, std::this_thread::get_id());
    }
}

// A hand-over returns while what was handed before is still being freed: a window hands the rows
// of two trees over one after the other, and waited for the first to be freed.
TEST(FreeAway, AHandOverNeverWaitsForTheOneBefore)
{
    TGoneLog log;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        TFreeAway freeAway;
        // Goes out of memory once released, which the test does after the second hand-over.
        freeAway(std::shared_ptr<TNoted>(new TNoted(log, 1),
                                         [released](TNoted* ANoted)
                                         {
                                             released.wait();
                                             delete ANoted;
                                         }));
        std::future<void> second = std::async(std::launch::async, [&] { freeAway(std::make_unique<TNoted>(log, 2)); });
        // Bounded only so that a hand-over that waits fails instead of hanging.
        EXPECT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        release.set_value();
        second.get();
    }
    ASSERT_EQ(log.Gone.size(), 2U);
    EXPECT_EQ(log.Gone[0].first, 1);
    EXPECT_EQ(log.Gone[1].first, 2);
}
