#include "SystemBeep.h"

#include <QApplication>

#include <utility>

namespace
{
TBeepHook& BeepHook()
{
    static TBeepHook Hook;
    return Hook;
}
} // namespace

void SystemBeep()
{
    if (BeepHook())
        BeepHook()();
    else
        QApplication::beep();
}

TBeepHook SetBeepHook(TBeepHook AHook)
{
    return std::exchange(BeepHook(), std::move(AHook));
}
