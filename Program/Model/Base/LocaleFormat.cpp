#include "LocaleFormat.h"

#include <QLocale>

namespace
{

char AsciiOr(const QString& AText, char AFallback)
{
    if (AText.size() == 1 && AText.at(0).unicode() > 32 && AText.at(0).unicode() < 127)
        return static_cast<char>(AText.at(0).unicode());
    return AFallback;
}

} // namespace

TFormatSettings LocaleFormatSettings()
{
    const QLocale locale;
    TFormatSettings result;
    result.DecimalSeparator = AsciiOr(locale.decimalPoint(), '.');
    result.ThousandSeparator = AsciiOr(locale.groupSeparator(), ',');
    if (result.ThousandSeparator == result.DecimalSeparator)
        result.ThousandSeparator = result.DecimalSeparator == '.' ? ',' : '.';
    return result;
}
