#pragma once

// Closing an analysis window only hides it; the window is queued here and freed at the first
// timer tick more than DelayInSeconds after it was closed. Until then it stays alive, hidden and
// still translated on language switches.

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

class TDestroyWindowManager
{
public:
    using TTime = std::chrono::steady_clock::time_point;
    // Where "now" comes from; tests set their own clock.
    using TClock = std::function<TTime()>;

    struct TWindowEntry
    {
        TTime Time;
        QPointer<QWidget> Form; // not owned; null once its owner freed it
    };

    TDestroyWindowManager();
    explicit TDestroyWindowManager(TClock AClock);

    int DelayInSeconds() const { return FDelayInSeconds; }
    void SetClock(TClock AClock) { FClock = std::move(AClock); }

    // Queues the window, stamped with the current time.
    void Add(QWidget* AForm);
    // Frees the windows queued more than the delay ago (those still alive) and drops their
    // entries; younger entries stay, and so do windows whose command still runs
    // (TDlgBase::CommandRunning).
    void Prune();
    int GetCount() const { return static_cast<int>(FQueue.size()); }

private:
    int FDelayInSeconds = 30;
    std::vector<TWindowEntry> FQueue; // in the order of closing
    TClock FClock;
};

// The program's queue; it frees no window when it ends, the main window frees what it owns.
TDestroyWindowManager& DestroyWindowManagerSingleton();
