/*
 * Supplies the decimal and thousand separators for number text, taken from Qt's default locale or
 * from a snapshot held per thread. A TLocaleFormatScope copies the settings in force and points
 * the thread's GScopedSettings at its copy, so LocaleFormatSettings answers from there until the
 * scope ends. ConvertSeparators asks the same function and so follows an open scope too.
 */
#include "LocaleFormat.h"
#include "LocaleFormatScope.h"

#include "CommandStack.h"

#include <QLocale>

namespace
{

// Only codes 33 to 126 pass; a no-break space (160) as group separator gives the fallback.
char AsciiOr(const QString& AText, char AFallback)
{
    if (AText.size() == 1 && AText.at(0).unicode() > 32 && AText.at(0).unicode() < 127)
        return static_cast<char>(AText.at(0).unicode());
    return AFallback;
}

} // namespace

namespace
{
thread_local const TFormatSettings* GScopedSettings = nullptr;
// A command paused with a notation in use keeps it to itself (Base/CommandStack.h).
const bool GScopedSettingsKept =
    (KeepPerCommandStack([] { return [Settings = GScopedSettings] { GScopedSettings = Settings; }; }), true);

TFormatSettings QueryLocaleFormatSettings()
{
    const QLocale locale;
    TFormatSettings result;
    result.DecimalSeparator = AsciiOr(locale.decimalPoint(), '.');
    result.ThousandSeparator = AsciiOr(locale.groupSeparator(), ',');
    // The fallback can collide: a decimal comma with a no-break space for groups gives "," twice,
    // so the thousand separator becomes ".".
    if (result.ThousandSeparator == result.DecimalSeparator)
        result.ThousandSeparator = result.DecimalSeparator == '.' ? ',' : '.';
    return result;
}
} // namespace

TFormatSettings LocaleFormatSettings()
{
    return GScopedSettings != nullptr ? *GScopedSettings : QueryLocaleFormatSettings();
}

// A nested scope copies the outer one's settings. Scopes must end in reverse order, because each
// puts back the pointer it found.
TLocaleFormatScope::TLocaleFormatScope() : FSettings(LocaleFormatSettings()), FOuter(GScopedSettings)
{
    GScopedSettings = &FSettings;
}

TLocaleFormatScope::~TLocaleFormatScope()
{
    GScopedSettings = FOuter;
}

std::string ConvertSeparators(const std::string& AText, const std::string& ADecimalSeparatorInStream,
                              const std::string& AThousandSeparatorInStream)
{
    const TFormatSettings settings = LocaleFormatSettings();
    const bool hasDecimal = ADecimalSeparatorInStream.size() == 1;
    const bool hasThousand = AThousandSeparatorInStream.size() == 1;
    if (hasDecimal && hasThousand && ADecimalSeparatorInStream[0] == settings.DecimalSeparator &&
        AThousandSeparatorInStream[0] == settings.ThousandSeparator)
        return AText;
    std::string result = AText;
    for (char& c : result)
    {
        // One pass with else-if keeps swapped separators apart: "1.234,5" becomes "1,234.5", where
        // two replacements in turn would merge them.
        if (hasDecimal && c == ADecimalSeparatorInStream[0])
            c = settings.DecimalSeparator;
        else if (hasThousand && c == AThousandSeparatorInStream[0])
            c = settings.ThousandSeparator;
    }
    return result;
}
