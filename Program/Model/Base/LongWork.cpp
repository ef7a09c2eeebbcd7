#include "LongWork.h"

#include <utility>

namespace
{
TLongWorkRunner& InstalledRunner()
{
    static TLongWorkRunner runner;
    return runner;
}
} // namespace

void RunLongWork(TLongWorkKind AKind, const TLongWork& AWork)
{
    const TLongWorkRunner& runner = InstalledRunner();
    if (runner)
        runner(AKind, AWork);
    else
        AWork();
}

TLongWorkRunner SetLongWorkRunner(TLongWorkRunner ARunner)
{
    return std::exchange(InstalledRunner(), std::move(ARunner));
}
