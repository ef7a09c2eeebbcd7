#include "NumberFormats.h"

#include "SpreadsheetAdapters.h"

#include <QDate>

#include <algorithm>
#include <cmath>

TDateKind DateKindOfFormat(std::string_view ACode)
{
    bool Date = false;
    bool Time = false;
    bool MonthOrMinute = false;
    for (std::size_t I = 0; I < ACode.size(); ++I)
    {
        const char C = static_cast<char>(ACode[I] | 0x20);
        if (ACode[I] == '"')
            I = std::min(ACode.find('"', I + 1), ACode.size());
        else if (ACode[I] == '\\' || ACode[I] == '_' || ACode[I] == '*')
            ++I;
        else if (ACode[I] == '[')
        {
            const std::size_t Close = std::min(ACode.find(']', I + 1), ACode.size());
            const std::string_view Inside = ACode.substr(I + 1, Close - I - 1);
            if (!Inside.empty() && Inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return dkElapsed;
            I = Close;
        }
        else if (ACode[I] == ';')
            break;
        else if (C == 'y' || C == 'd')
            Date = true;
        else if (C == 'h' || C == 's')
            Time = true;
        else if (C == 'm')
            MonthOrMinute = true;
    }
    if (Date || (MonthOrMinute && !Time))
        return dkDate;
    return Time ? dkTime : dkNone;
}

// 27 to 36 and 50 to 58 are dates in the East Asian forms of the formats; their codes depend on
// the locale.
std::string_view BuiltInFormat(std::int64_t AId)
{
    switch (AId)
    {
    case 14:
        return "mm-dd-yy";
    case 15:
        return "d-mmm-yy";
    case 16:
        return "d-mmm";
    case 17:
        return "mmm-yy";
    case 18:
        return "h:mm AM/PM";
    case 19:
        return "h:mm:ss AM/PM";
    case 20:
        return "h:mm";
    case 21:
        return "h:mm:ss";
    case 22:
        return "m/d/yy h:mm";
    case 45:
        return "mm:ss";
    case 46:
        return "[h]:mm:ss";
    case 47:
        return "mmss.0";
    default:
        return (AId >= 27 && AId <= 36) || (AId >= 50 && AId <= 58) ? "yyyy-mm-dd" : "General";
    }
}

namespace
{
// The largest day the formats know, 9999-12-31 in the 1900 date system.
constexpr double CMaxSerialDay = 2958466;
} // namespace

std::optional<std::string> DateText(double AValue, TDateKind AKind, bool AUses1904)
{
    // Days before the system's first are negative serials, as LibreOffice, openpyxl and pandas
    // write them; only a date format shows them, back to 0001-01-01 (the check of the year below).
    const double Lowest = AKind == dkDate ? -CMaxSerialDay : 0;
    if (!std::isfinite(AValue) || AValue < Lowest || AValue >= CMaxSerialDay)
        return std::nullopt;
    constexpr std::int64_t CDayMs = 86400000;
    const auto Total = static_cast<std::int64_t>(std::llround(AValue * double(CDayMs)));
    // The time of day counts forward from the day's start, before the first day too: -0.25 is
    // 18:00 of the day before.
    std::int64_t Days = Total / CDayMs;
    std::int64_t Ms = Total % CDayMs;
    if (Ms < 0)
    {
        Ms += CDayMs;
        --Days;
    }
    const auto Hour = static_cast<int>(Ms / 3600000);
    const auto Minute = static_cast<int>(Ms / 60000 % 60);
    const double Second = double(Ms % 60000) / 1000;
    if (AKind == dkTime)
        return IsoTime(Hour, Minute, Second);
    if (AKind == dkElapsed)
        return IsoTime(static_cast<int>(Days * 24 + Hour), Minute, Second);
    QDate Date;
    if (AUses1904)
        Date = QDate(1904, 1, 1).addDays(Days);
    // The 1900 system counts a 29 February 1900 that never was, as day 60: the days before it
    // are one later than a plain count from 1899-12-30 gives. Negative serials count plainly from
    // there, as the programs that write them read them.
    else if (Days == 60)
        return IsoDateTime(1900, 2, 29, Hour, Minute, Second);
    else
        Date = QDate(1899, 12, Days >= 0 && Days < 60 ? 31 : 30).addDays(Days);
    // QDate counts the years before the first as negative.
    if (Date.year() < 1)
        return std::nullopt;
    return IsoDateTime(Date.year(), Date.month(), Date.day(), Hour, Minute, Second);
}
