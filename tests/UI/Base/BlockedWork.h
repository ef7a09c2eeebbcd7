#pragma once

#include "Model/Base/LongWork.h"
#include "UI/Base/DlgBase.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <future>

// Holds the long work that a window's command starts (RunLongWork) until Release, so that a test
// can act on the window while the work runs: AWhileRunning runs on the window's thread once the
// work has begun and before it gets past its start.
//
//     TBlockedWork Blocked([&] { ...; Blocked.Cancel(*Window); });
//     Run(*Window, "ActOpen");
class TBlockedWork
{
public:
    explicit TBlockedWork(std::function<void()> AWhileRunning) : FWhileRunning(std::move(AWhileRunning))
    {
        FOuter = SetLongWorkRunner(
            [this](TLongWorkKind AKind, const TLongWork& AWork)
            {
                ++FStarted;
                // Work outside a window's command runs at once: it would wait here for ever.
                if (TDlgBase::CommandWindow() == nullptr)
                {
                    ADD_FAILURE() << "long work outside a window's command";
                    return AWork();
                }
                // The first event the window's own loop takes while the work waits.
                QTimer::singleShot(0, QCoreApplication::instance(),
                                   [this]
                                   {
                                       FWhileRunning();
                                       Release();
                                   });
                FOuter(AKind,
                       [this, &AWork]
                       {
                           FGo.get_future().wait();
                           AWork();
                       });
            });
    }
    ~TBlockedWork() { SetLongWorkRunner(FOuter); }
    TBlockedWork(const TBlockedWork&) = delete;
    TBlockedWork& operator=(const TBlockedWork&) = delete;

    // How many works the commands started.
    int Started() const { return FStarted; }
    // Presses the Cancel of the window's work.
    static void Cancel(QWidget& AWindow)
    {
        if (auto* Button = AWindow.findChild<QPushButton*>(QStringLiteral("btnCancelBackgroundWork")))
            Button->click();
    }

private:
    void Release()
    {
        if (!FReleased)
            FGo.set_value();
        FReleased = true;
    }

    std::function<void()> FWhileRunning;
    TLongWorkRunner FOuter;
    std::promise<void> FGo;
    bool FReleased = false;
    int FStarted = 0;
};
