#pragma once

// The number notation of the user's locale, for text the user types or pastes. Data files never
// use it (they always take ".").

#include "Mathematik/RunTime.h"

// Decimal and thousand separator of the current default QLocale (the system locale unless the
// program set another). Separators that are no single ASCII character fall back to "." and ",".
TFormatSettings LocaleFormatSettings();
