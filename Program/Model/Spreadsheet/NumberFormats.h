#pragma once

// How the spreadsheet readers tell dates, times and durations from numbers: by the number format
// a cell shows its number in. ".xlsx" and ".xls" name the same codes and the same built-in formats.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a number format shows a number: as it is, as a date (with its time of day when it has
// one), as a time of day, or as hours elapsed.
enum TDateKind : int
{
    dkNone,
    dkDate,
    dkTime,
    dkElapsed
};

// The kind of a number format code by its date and time codes (y, m, d, h, s); quoted texts,
// escaped characters and bracketed colours, conditions and locales are no codes. Only the
// first section, for positive numbers, counts. "m" alone is a month, beside h or s a minute.
TDateKind DateKindOfFormat(std::string_view ACode);

// The codes of the built-in number formats that show dates or times, "General" for the others.
std::string_view BuiltInFormat(std::int64_t AId);

// A number shown by a date or time format as ISO text like the ".ods" reader's dates, or
// nothing when it lies outside the dates the format knows. Dates reach back to 0001-01-01 through
// negative numbers, the time of day counting forward from the day's start; times and durations
// are never negative. Durations ([h]:mm:ss) count hours past 24.
std::optional<std::string> DateText(double AValue, TDateKind AKind, bool AUses1904);
