#pragma once

// LocaleFormatSettings() pinned for the length of one load or import.

#include "Mathematik/RunTime.h"

// While one lives, LocaleFormatSettings() on this thread answers with the settings of the moment
// it began. A load or an import reads every number of its rows in the user's notation, and asking
// the system's locale for each one cost several times the reading itself; the locale does not
// change in the middle of one.
class TLocaleFormatScope
{
public:
    TLocaleFormatScope();
    ~TLocaleFormatScope();
    TLocaleFormatScope(const TLocaleFormatScope&) = delete;
    TLocaleFormatScope& operator=(const TLocaleFormatScope&) = delete;

private:
    TFormatSettings FSettings;
    const TFormatSettings* FOuter;
};
