#include "LongWork.h"

#include <utility>
#include <vector>

namespace
{
TLongWorkRunner& InstalledRunner()
{
    static TLongWorkRunner runner;
    return runner;
}

using TWhenEnds = std::vector<std::function<void()>>;

// On the thread that runs long work: what waits for the outermost work's end.
thread_local TWhenEnds* GWhenWorkEnds = nullptr;

// Work run within this scope, on whichever thread runs it, hands what waits for its end to AList.
class TWhenEndsScope
{
public:
    explicit TWhenEndsScope(TWhenEnds& AList) { GWhenWorkEnds = &AList; }
    ~TWhenEndsScope() { GWhenWorkEnds = nullptr; }
    TWhenEndsScope(const TWhenEndsScope&) = delete;
    TWhenEndsScope& operator=(const TWhenEndsScope&) = delete;
};
} // namespace

void RunLongWork(TLongWorkKind AKind, const TLongWork& AWork)
{
    const TLongWorkRunner& runner = InstalledRunner();
    const auto run = [&](const TLongWork& AThisWork)
    {
        if (runner)
            runner(AKind, AThisWork);
        else
            AThisWork();
    };
    // Work within long work (runners run it here and now) ends with the outer work.
    if (GWhenWorkEnds != nullptr)
        return run(AWork);
    TWhenEnds whenEnds;
    const auto ended = [&]
    {
        for (const std::function<void()>& then : whenEnds)
            then();
    };
    try
    {
        run(
            [&]
            {
                const TWhenEndsScope scope(whenEnds);
                AWork();
            });
    }
    catch (...)
    {
        ended();
        throw;
    }
    ended();
}

void WhenLongWorkEnds(std::function<void()> AThen)
{
    if (GWhenWorkEnds != nullptr)
        GWhenWorkEnds->push_back(std::move(AThen));
    else
        AThen();
}

TLongWorkRunner SetLongWorkRunner(TLongWorkRunner ARunner)
{
    return std::exchange(InstalledRunner(), std::move(ARunner));
}
