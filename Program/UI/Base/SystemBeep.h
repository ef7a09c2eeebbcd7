#pragma once

// The system beep for refused input. Tests install a hook to count beeps instead of sounding them.

#include <functional>

using TBeepHook = std::function<void()>;

// Sounds the beep, or calls the installed hook instead.
void SystemBeep();
// Installs a hook (empty: the real beep again) and returns the one installed before.
TBeepHook SetBeepHook(TBeepHook AHook);
