#pragma once

#include "Object.h"

#include <cstdint>
#include <functional>
#include <list>

// Callback of an observer: the cookie given at registration and the signal's payload (may be
// null). Payloads live for one signal only; receivers never keep them.
using TPrBroadcastCallback = std::function<void(int ACookie, TObject* APayload)>;

// Identifies one registration; 0 is never handed out.
using TBroadcastHandle = std::uint64_t;

// The observer list through which model objects tell their views that something changed. A signal
// calls every registered callback synchronously, in registration order. A collecting mode folds a
// burst of signals into one.
//
// Callbacks cannot be compared, so a registration is removed by the handle RegisterCallback
// returned, or by the observer object and cookie it was registered with. Removing any
// registration, the running one included, is safe while a signal walks the list: it is marked and
// skipped, and purged once the outermost walk has ended.
class TBroadcaster
{
public:
    TBroadcaster() = default;
    TBroadcaster(const TBroadcaster&) = delete;
    TBroadcaster& operator=(const TBroadcaster&) = delete;

    // Appends at the tail. No duplicate check: a second registration is called a second time.
    // AObject is only a key for UnregisterCallback and is never dereferenced.
    TBroadcastHandle RegisterCallback(const void* AObject, TPrBroadcastCallback ACallback, int ACookie);
    // Removes that registration; an unknown or already removed handle changes nothing.
    void UnregisterCallback(TBroadcastHandle AHandle);
    // Removes the first registration, from the head, of this object with this cookie; without one
    // nothing happens. An object that registers several callbacks under one cookie should remove
    // them by handle.
    void UnregisterCallback(const void* AObject, int ACookie);

    // While collecting only notes that a signal came; otherwise clears that note and calls every
    // callback with its cookie and the payload.
    void Signal(TObject* APayload);
    // A flag, not a counter: nested starts are one start.
    void StartCollectingSignals();
    // Ends collecting and, when a signal came meanwhile, signals once with a null payload.
    void StopCollectingSignals();

    bool CollectingSignals() const { return FCollectingSignals; }
    int Count() const { return FCount; }

private:
    struct TMethodItem
    {
        TBroadcastHandle Handle;
        const void* Object;
        TPrBroadcastCallback Callback;
        int Cookie;
        bool Removed;
    };

    void Remove(std::list<TMethodItem>::iterator AItem);
    void PurgeRemoved();
    std::list<TMethodItem>::iterator NextLive(std::list<TMethodItem>::iterator AItem);

    // A list, so that items appended by a callback never move the one being called.
    std::list<TMethodItem> FItems;
    TBroadcastHandle FLastHandle = 0;
    int FCount = 0;
    int FWalkDepth = 0;
    bool FCollectingSignals = false;
    bool FPendingSignals = false;
};
