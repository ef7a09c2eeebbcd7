#include "WorkProgress.h"

#include <algorithm>

namespace
{
thread_local TWorkProgress* CurrentProgress = nullptr;
}

void TWorkProgress::SetFraction(double AValue)
{
    const double clamped = std::clamp(AValue, 0.0, 1.0);
    double seen = FFraction.load(std::memory_order_relaxed);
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

void ReportWorkProgress(double AFraction)
{
    if (CurrentProgress == nullptr)
        return;
    CurrentProgress->SetFraction(AFraction);
    CheckWorkCancelled();
}

void CheckWorkCancelled()
{
    if (CurrentProgress != nullptr && CurrentProgress->CancelRequested())
        throw ECancelled();
}
