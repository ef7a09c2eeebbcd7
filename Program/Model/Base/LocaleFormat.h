#pragma once

// The number notation of the user's locale, for text the user types or pastes. Data files never
// use it (they always take ".").

#include "Mathematik/RunTime.h"

// Decimal and thousand separator of the current default QLocale (the system locale unless the
// program set another). Separators that are no single ASCII character fall back to "." and ",".
TFormatSettings LocaleFormatSettings();

// A number text typed where a file was written, in the user's notation: each character equal to
// the file's decimal separator becomes the user's decimal separator, else each equal to the file's
// thousand separator the user's thousand separator. The file's separators are one character each;
// one that the file did not name (any other length) converts nothing. When both equal the user's,
// the text stays as it is.
std::string ConvertSeparators(const std::string& AText, const std::string& ADecimalSeparatorInStream,
                              const std::string& AThousandSeparatorInStream);
