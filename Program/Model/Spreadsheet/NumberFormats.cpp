#include "NumberFormats.h"

#include "SpreadsheetAdapters.h"

#include <QDate>

#include <algorithm>
#include <cmath>

TValueType ValueTypeOfFormat(std::string_view ACode)
{
    bool Date = false;
    bool Time = false;
    bool MonthOrMinute = false;
    bool Percent = false;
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
                return vtDuration;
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
        else if (C == '%')
            Percent = true;
    }
    if (Date || (MonthOrMinute && !Time))
        return vtDate;
    if (Time)
        return vtTime;
    return Percent ? vtPercent : vtPlain;
}

// 27 to 36 and 50 to 58 are dates in the East Asian forms of the formats; their codes depend on
// the locale.
std::string_view BuiltInFormat(std::int64_t AId)
{
    switch (AId)
    {
    case 9:
        return "0%";
    case 10:
        return "0.00%";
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

std::optional<std::string> DateText(double AValue, TValueType AType, bool AUses1904)
{
    // Days before the system's first are negative serials, as LibreOffice, openpyxl and pandas
    // write them; only a date format shows them, back to 0001-01-01 (the check of the year below).
    const double Lowest = AType == vtDate ? -CMaxSerialDay : 0;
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
    if (AType == vtTime)
        return IsoTime(Hour, Minute, Second);
    if (AType == vtDuration)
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

std::optional<int> TakeDigits(std::string_view& AText, std::size_t ACount)
{
    if (AText.size() < ACount)
        return std::nullopt;
    int Value = 0;
    for (std::size_t I = 0; I < ACount; ++I)
    {
        if (AText[I] < '0' || AText[I] > '9')
            return std::nullopt;
        Value = Value * 10 + (AText[I] - '0');
    }
    AText.remove_prefix(ACount);
    return Value;
}

bool TakeChar(std::string_view& AText, char AChar)
{
    if (AText.empty() || AText.front() != AChar)
        return false;
    AText.remove_prefix(1);
    return true;
}

namespace
{
// "H:MM:SS" with milliseconds after a point when there are any, as IsoTime writes it; the hours
// two digits, or as many as a duration needs and an int holds.
std::optional<std::int64_t> TakeTimeMs(std::string_view& AText, bool ADuration)
{
    const std::size_t HourDigits = ADuration ? std::min(AText.find_first_not_of("0123456789"), AText.size()) : 2;
    if (HourDigits < 2 || HourDigits > 9)
        return std::nullopt;
    const std::optional<int> Hours = TakeDigits(AText, HourDigits);
    std::optional<int> Minutes;
    std::optional<int> Seconds;
    if (!Hours || !TakeChar(AText, ':') || !(Minutes = TakeDigits(AText, 2)) || *Minutes > 59 ||
        !TakeChar(AText, ':') || !(Seconds = TakeDigits(AText, 2)) || *Seconds > 59)
        return std::nullopt;
    std::int64_t Ms = ((std::int64_t(*Hours) * 60 + *Minutes) * 60 + *Seconds) * 1000;
    if (TakeChar(AText, '.'))
    {
        const std::optional<int> Fraction = TakeDigits(AText, 3);
        if (!Fraction)
            return std::nullopt;
        Ms += *Fraction;
    }
    return Ms;
}
} // namespace

std::optional<TIsoValue> ParseIsoValue(std::string_view AText, TValueType AType)
{
    TIsoValue Result;
    const std::string_view Whole = AText;
    std::optional<std::int64_t> Ms = 0;
    if (AType == vtDate)
    {
        const std::optional<int> Year = TakeDigits(AText, 4);
        std::optional<int> Month;
        std::optional<int> Day;
        if (!Year || !TakeChar(AText, '-') || !(Month = TakeDigits(AText, 2)) || !TakeChar(AText, '-') ||
            !(Day = TakeDigits(AText, 2)))
            return std::nullopt;
        Result.Year = *Year;
        Result.Month = *Month;
        Result.Day = *Day;
        if (TakeChar(AText, 'T'))
            Ms = TakeTimeMs(AText, false);
    }
    else if (AType == vtTime || AType == vtDuration)
        Ms = TakeTimeMs(AText, AType == vtDuration);
    else
        return std::nullopt;
    if (!Ms || !AText.empty() || (AType == vtTime && *Ms >= 86400000))
        return std::nullopt;
    Result.Ms = *Ms;
    // Only the form the readers give: midnight is no time of day of a date, milliseconds have
    // three digits.
    const auto Hour = static_cast<int>(Result.Ms / 3600000);
    const auto Minute = static_cast<int>(Result.Ms / 60000 % 60);
    const double Second = double(Result.Ms % 60000) / 1000;
    const std::string Canonical = AType == vtDate
                                      ? IsoDateTime(Result.Year, Result.Month, Result.Day, Hour, Minute, Second)
                                      : IsoTime(Hour, Minute, Second);
    if (Canonical != Whole)
        return std::nullopt;
    return Result;
}

std::optional<double> DateSerial(std::string_view AText, TValueType AType)
{
    const std::optional<TIsoValue> Value = ParseIsoValue(AText, AType);
    if (!Value)
        return std::nullopt;
    std::int64_t Days = 0;
    if (AType == vtDate)
    {
        // DateText's count of days, backwards: day 60 is the 29 February 1900 that never was.
        const QDate Date(Value->Year, Value->Month, Value->Day);
        if (Value->Year == 1900 && Value->Month == 2 && Value->Day == 29)
            Days = 60;
        else if (!Date.isValid())
            return std::nullopt;
        else
            Days = QDate(1899, 12, Date < QDate(1900, 3, 1) && Date >= QDate(1899, 12, 31) ? 31 : 30).daysTo(Date);
    }
    const double Serial = double(Days) + double(Value->Ms) / 86400000.0;
    // What DateText does not show as the same text has no number: the day between the two counts
    // of the 1900 system, and times beyond the last day.
    if (DateText(Serial, AType, false) != AText)
        return std::nullopt;
    return Serial;
}

TValueStyle ValueStyleOf(const TSpreadsheetCell& ACell)
{
    switch (ACell.Type)
    {
    case vtDate:
        return ACell.Text.find('T') != std::string::npos ? vsDateTime : vsDate;
    case vtTime:
        return vsTime;
    case vtDuration:
        return vsDuration;
    case vtPercent:
        return vsPercent;
    default:
        return vsGeneral;
    }
}

bool IsErrorText(std::string_view AText)
{
    for (const std::string_view Code : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"})
        if (AText == Code)
            return true;
    return false;
}
