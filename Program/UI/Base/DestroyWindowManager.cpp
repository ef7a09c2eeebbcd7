#include "DestroyWindowManager.h"

#include "UI/Base/DlgBase.h"

TDestroyWindowManager::TDestroyWindowManager() : TDestroyWindowManager(&std::chrono::steady_clock::now) {}

TDestroyWindowManager::TDestroyWindowManager(TClock AClock) : FClock(std::move(AClock)) {}

void TDestroyWindowManager::Add(QWidget* AForm)
{
    FQueue.push_back({FClock(), AForm});
}

void TDestroyWindowManager::Prune()
{
    const TTime Now = FClock();
    const auto Delay = std::chrono::seconds(FDelayInSeconds);
    for (auto It = FQueue.end(); It != FQueue.begin();)
    {
        --It;
        // A window whose command still runs (waiting for the long work of a window it opened)
        // is freed at a later tick, once the command has ended.
        const auto* window = qobject_cast<const TDlgBase*>(It->Form.data());
        if (Now - It->Time <= Delay || (window != nullptr && window->CommandRunning()))
            continue;
        // Freed after the current event, so a window is never freed inside its own handling.
        if (It->Form)
            It->Form->deleteLater();
        It = FQueue.erase(It);
    }
}

TDestroyWindowManager& DestroyWindowManagerSingleton()
{
    static TDestroyWindowManager Manager;
    return Manager;
}
