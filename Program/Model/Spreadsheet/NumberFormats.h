#pragma once

// How the spreadsheet readers tell dates, times, durations and percentages from numbers: by the
// number format a cell shows its number in. ".xlsx" and ".xls" name the same codes and the same
// built-in formats. The writers go the other way.

#include "Workbook.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a number format code shows a number: as it is (vtPlain), as a date (with its time of day
// when it has one), as a time of day, as hours elapsed (vtDuration) or as a percentage. Dates and
// times go by their codes (y, m, d, h, s), a percentage by its "%"; quoted texts, escaped
// characters and bracketed colours, conditions and locales are no codes. Only the first section,
// for positive numbers, counts. "m" alone is a month, beside h or s a minute.
TValueType ValueTypeOfFormat(std::string_view ACode);

// The codes of the built-in number formats that show dates, times or percentages, "General" for
// the others.
std::string_view BuiltInFormat(std::int64_t AId);

// A number shown by a date or time format (vtDate, vtTime, vtDuration) as ISO text like the
// ".ods" reader's dates, or nothing when it lies outside the dates the format knows. Dates reach
// back to 0001-01-01 through negative numbers, the time of day counting forward from the day's
// start; times and durations are never negative. Durations ([h]:mm:ss) count hours past 24.
std::optional<std::string> DateText(double AValue, TValueType AType, bool AUses1904);

// Digits of a fixed count (at most 9) at the front of AText, taken off it; nothing where they are
// not all digits.
std::optional<int> TakeDigits(std::string_view& AText, std::size_t ACount);
// Whether AText starts with AChar, which is then taken off it.
bool TakeChar(std::string_view& AText, char AChar);

// A date, time or duration text as DateText and the ".ods" reader give it: the day (of a date),
// and the milliseconds of its time of day or of the duration.
struct TIsoValue
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    std::int64_t Ms = 0;
};
// Nothing for a text of another form than the one they give; a date's fields are not checked
// against the calendar.
std::optional<TIsoValue> ParseIsoValue(std::string_view AText, TValueType AType);
// The other way from DateText, in the 1900 date system: the number that shows as AText, or nothing
// where there is none.
std::optional<double> DateSerial(std::string_view AText, TValueType AType);

// The forms the writers show typed values in, each a cell format of its own in the file: a date
// with a time of day shows it, the others only the day.
enum TValueStyle : int
{
    vsGeneral,
    vsDate,
    vsDateTime,
    vsTime,
    vsDuration,
    vsPercent,
    vsCount
};
TValueStyle ValueStyleOf(const TSpreadsheetCell& ACell);

// Whether the text is the code of an error value that the formats store as such ("#DIV/0!").
bool IsErrorText(std::string_view AText);
