#pragma once

// Watches the progress a window shows of its long work, as the user sees it: the bar of the strip
// along the bottom of the window (TBackgroundWorkPanel). "Stalled" is the longest stretch, from the
// watch's start to its end, in which the bar shown did not move on: the window's thread doing
// something else (its bar cannot move then either), work that reports no progress, or a bar that
// only says that something runs. The strip shows only after a moment, so short work stalls for as
// long as it takes.

#include "BenchTiming.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <chrono>

class TProgressWatch
{
public:
    TProgressWatch()
    {
        FSampler.setInterval(5);
        QObject::connect(&FSampler, &QTimer::timeout, [this] { Sample(); });
    }

    // Watches what ACommand shows until it returns; the longest stall, in milliseconds.
    template <class TCommand> double Stalled(TCommand&& ACommand)
    {
        FLongest = 0;
        FShown = -1;
        FLastMove = std::chrono::steady_clock::now();
        FSampler.start();
        ACommand();
        FSampler.stop();
        Sample();
        return std::max(FLongest, MillisecondsSince(FLastMove));
    }

private:
    void Sample()
    {
        // Each strip has a bar of its own; a new strip starts its bar again, which moves nothing on.
        int shown = -1;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* bar = qobject_cast<QProgressBar*>(widget);
                bar != nullptr && bar->objectName() == QLatin1String("pbBackgroundWork") && bar->isVisible() &&
                bar->maximum() > 0)
                shown = std::max(shown, bar->value());
        if (shown > FShown)
        {
            FLongest = std::max(FLongest, MillisecondsSince(FLastMove));
            FLastMove = std::chrono::steady_clock::now();
        }
        FShown = shown;
    }

    QTimer FSampler;
    double FLongest = 0;
    int FShown = -1;
    std::chrono::steady_clock::time_point FLastMove;
};
