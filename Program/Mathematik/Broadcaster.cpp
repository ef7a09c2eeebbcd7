#include "Broadcaster.h"

#include <algorithm>
#include <utility>

TBroadcastHandle TBroadcaster::RegisterCallback(const void* AObject, TPrBroadcastCallback ACallback, int ACookie)
{
    FItems.push_back({++FLastHandle, AObject, std::move(ACallback), ACookie, false});
    ++FCount;
    return FLastHandle;
}

void TBroadcaster::UnregisterCallback(TBroadcastHandle AHandle)
{
    if (FItems.empty())
        return;
    const auto matches = [AHandle](const TMethodItem& AItem) { return !AItem.Removed && AItem.Handle == AHandle; };
    // Handles grow from the head to the tail, so the search starts at the nearer end: observers
    // that go in the order they came, or in the reverse order (the levels of a contour manager,
    // each registered here), leave at a constant cost instead of one growing with their number.
    if (AHandle - FItems.front().Handle <= FItems.back().Handle - AHandle)
    {
        const auto item = std::find_if(FItems.begin(), FItems.end(), matches);
        if (item != FItems.end())
            Remove(item);
        return;
    }
    const auto item = std::find_if(FItems.rbegin(), FItems.rend(), matches);
    if (item != FItems.rend())
        Remove(std::prev(item.base()));
}

void TBroadcaster::UnregisterCallback(const void* AObject, int ACookie)
{
    const auto item = std::find_if(FItems.begin(), FItems.end(),
                                   [AObject, ACookie](const TMethodItem& AItem)
                                   { return !AItem.Removed && AItem.Object == AObject && AItem.Cookie == ACookie; });
    if (item != FItems.end())
        Remove(item);
}

void TBroadcaster::Remove(std::list<TMethodItem>::iterator AItem)
{
    --FCount;
    if (FWalkDepth > 0)
        AItem->Removed = true; // a walk may stand on it or next to it
    else
        FItems.erase(AItem);
}

void TBroadcaster::PurgeRemoved()
{
    FItems.remove_if([](const TMethodItem& AItem) { return AItem.Removed; });
}

std::list<TBroadcaster::TMethodItem>::iterator TBroadcaster::NextLive(std::list<TMethodItem>::iterator AItem)
{
    while (AItem != FItems.end() && AItem->Removed)
        ++AItem;
    return AItem;
}

void TBroadcaster::Signal(TObject* APayload)
{
    if (FCollectingSignals)
    {
        FPendingSignals = true;
        return;
    }
    FPendingSignals = false;

    struct TWalkGuard
    {
        TBroadcaster& Owner;
        explicit TWalkGuard(TBroadcaster& AOwner) : Owner(AOwner) { ++Owner.FWalkDepth; }
        ~TWalkGuard()
        {
            if (--Owner.FWalkDepth == 0)
                Owner.PurgeRemoved();
        }
    } guard(*this);

    auto item = NextLive(FItems.begin());
    while (item != FItems.end())
    {
        // Whether a successor exists is decided before the call: an item appended by the callback
        // of the tail is first called by the next signal.
        const bool hasSuccessor = NextLive(std::next(item)) != FItems.end();
        item->Callback(item->Cookie, APayload);
        if (!hasSuccessor)
            break;
        item = NextLive(std::next(item));
    }
}

void TBroadcaster::StartCollectingSignals()
{
    FCollectingSignals = true;
}

void TBroadcaster::StopCollectingSignals()
{
    FCollectingSignals = false;
    if (FPendingSignals)
        Signal(nullptr);
}
