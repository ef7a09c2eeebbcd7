/*
 * Keeps for each thread the progress it reports to and the share of it that its reports fill. The
 * scopes set these and put the former values back, so they must end in reverse order on the thread
 * that made them.
 */
#include "WorkProgress.h"

#include <algorithm>

namespace
{
thread_local TWorkProgress* CurrentProgress = nullptr;
// The share of the thread's work that what it reports now takes.
thread_local double ShareFrom = 0.0;
thread_local double ShareTo = 1.0;
} // namespace

void TWorkProgress::SetFraction(double AValue)
{
    const double clamped = std::clamp(AValue, 0.0, 1.0);
    double seen = FFraction.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once the value is stored or another thread
    // has got as far.
    while (clamped > seen && !FFraction.compare_exchange_weak(seen, clamped, std::memory_order_relaxed))
    {
    }
}

TWorkProgressScope::TWorkProgressScope(TWorkProgress* AProgress) : FPrevious(CurrentProgress)
{
    CurrentProgress = AProgress;
}

TWorkProgressScope::~TWorkProgressScope()
{
    CurrentProgress = FPrevious;
}

TWorkProgressShare::TWorkProgressShare(double AFrom, double ATo) : FPreviousFrom(ShareFrom), FPreviousTo(ShareTo)
{
    // Both ends are taken from the saved outer share: 0.5 to 1 inside 0.2 to 0.6 gives 0.4 to 0.6.
    ShareFrom = FPreviousFrom + (FPreviousTo - FPreviousFrom) * std::clamp(AFrom, 0.0, 1.0);
    ShareTo = FPreviousFrom + (FPreviousTo - FPreviousFrom) * std::clamp(ATo, 0.0, 1.0);
}

TWorkProgressShare::~TWorkProgressShare()
{
    ShareFrom = FPreviousFrom;
    ShareTo = FPreviousTo;
}

void ReportWorkProgress(double AFraction)
{
    if (CurrentProgress == nullptr)
        return;
    CurrentProgress->SetFraction(ShareFrom + (ShareTo - ShareFrom) * std::clamp(AFraction, 0.0, 1.0));
    CheckWorkCancelled();
}

void CheckWorkCancelled()
{
    if (CurrentProgress != nullptr && CurrentProgress->CancelRequested())
        throw ECancelled();
}
