// Helpers that every spreadsheet reader shares: numbers and dates as the files write them, the
// depth of XML and cell addresses.

#include "SpreadsheetAdapters.h"

#include "Mathematik/Translate.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace
{
// The significant digits of a number in the files' notation, without the zeros at either end, and
// the power of ten of the first of them ("1.5e3": "15" and 3); nothing for another text.
std::optional<std::pair<std::string, int>> SignificantDigits(std::string_view AText)
{
    std::string Digits;
    // From -1, the first significant digit before the point brings this to 0, and each zero
    // between the point and the first significant digit lowers it: "0.05" gives "5" and -2, "120"
    // gives "12" and 2.
    int Exponent = -1;
    bool Fraction = false;
    std::size_t Pos = 0;
    for (; Pos < AText.size(); ++Pos)
    {
        const char C = AText[Pos];
        if (C == '.' && !Fraction)
            Fraction = true;
        else if (C < '0' || C > '9')
            break;
        else if (!Digits.empty() || C != '0')
        {
            Digits += C;
            if (!Fraction)
                ++Exponent;
        }
        else if (Fraction)
            --Exponent;
    }
    int Power = 0;
    if (Pos < AText.size() && (AText[Pos] == 'e' || AText[Pos] == 'E'))
    {
        std::string_view Rest = AText.substr(Pos + 1);
        // std::from_chars accepts a minus but no plus, as "e+308" has.
        if (Rest.starts_with('+'))
            Rest.remove_prefix(1);
        const auto [End, Error] = std::from_chars(Rest.data(), Rest.data() + Rest.size(), Power);
        if (Error != std::errc() || End != Rest.data() + Rest.size())
            return std::nullopt;
        Pos = AText.size();
    }
    // A zero has no significant digits and ends here too, which keeps back() below off an empty
    // string.
    if (Pos != AText.size() || Digits.empty())
        return std::nullopt;
    // The first digit is not a zero, so this stops before the string is empty.
    while (Digits.back() == '0')
        Digits.pop_back();
    return std::pair(Digits, Exponent + Power);
}

// Whether the text, without its sign, is the largest double rounded to 15 or 16 digits: then it
// lies beyond the range of double, though its writer meant the largest double (openpyxl writes
// 16 digits, "1.797693134862316e+308", spreadsheet programs 15).
bool IsRoundedLargestDouble(std::string_view AText)
{
    const auto Digits = SignificantDigits(AText);
    if (!Digits)
        return false;
    for (const int Precision : {15, 16})
    {
        char Buffer[32];
        std::snprintf(Buffer, sizeof Buffer, "%.*e", Precision - 1, std::numeric_limits<double>::max());
        // Comparing digits and power instead of the texts lets "1.797693134862316E308" match as
        // well as "e+308".
        if (SignificantDigits(Buffer) == Digits)
            return true;
    }
    return false;
}
} // namespace

bool ParseFileNumber(std::string_view AText, double& AValue)
{
    // A space at either end is refused before the conversion sees the text.
    if (AText.empty() || AText.front() == ' ' || AText.back() == ' ')
        return false;
    if (TryStrToFloat(AText, AValue, DefaultFormatSettings()))
        return true;
    const bool Negative = AText.front() == '-';
    // One sign is taken off first, since SignificantDigits stops at any sign in front of the
    // digits and would give nothing.
    if (!IsRoundedLargestDouble(AText.substr(Negative || AText.front() == '+' ? 1 : 0)))
        return false;
    AValue = Negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return true;
}

// std::to_chars writes the shortest text that reads back as the same double, at most 24
// characters. The result points into ABuffer, without a closing zero, and is valid only as long as
// the buffer is.
std::string_view FileNumberText(double AValue, char (&ABuffer)[32])
{
    const auto Result = std::to_chars(ABuffer, ABuffer + sizeof ABuffer, AValue);
    return {ABuffer, static_cast<std::size_t>(Result.ptr - ABuffer)};
}

std::string IsoTime(int AHour, int AMinute, double ASecond)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%02d:%02d:%02d", AHour, AMinute, static_cast<int>(ASecond));
    std::string Result = Buffer;
    const double Fraction = ASecond - static_cast<int>(ASecond);
    if (Fraction > 0 && Fraction < 1)
    {
        // The fraction is printed by itself and loses its leading zero: 5.25 seconds give "05",
        // then "0.250" adds ".250".
        std::snprintf(Buffer, sizeof Buffer, "%.3f", Fraction);
        Result += std::string_view(Buffer).substr(1);
    }
    return Result;
}

std::string IsoDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, double ASecond)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%04d-%02d-%02d", AYear, AMonth, ADay);
    std::string Result = Buffer;
    // Midnight is written as the date alone, "2024-03-05", any other time as
    // "2024-03-05T07:30:00".
    if (AHour != 0 || AMinute != 0 || ASecond != 0)
    {
        Result += 'T';
        Result += IsoTime(AHour, AMinute, ASecond);
    }
    return Result;
}

void CheckXmlDepth(int ADepth)
{
    // A depth of exactly CMaxXmlDepth still passes.
    if (ADepth > CMaxXmlDepth)
        throw ESpreadsheet(
            Format(Tr("Spreadsheet", "XML zu tief verschachtelt (mehr als %d Ebenen)"), {std::int64_t(CMaxXmlDepth)}));
}

// Reads an address such as "$AB$12" into indexes counted from 0, here row 11 and column 27. ARow
// and ACol are set only when the whole text is an address within the sheet.
bool ParseCellAddress(std::string_view AAddress, int& ARow, int& ACol)
{
    std::size_t I = 0;
    if (I < AAddress.size() && AAddress[I] == '$')
        ++I;
    std::int64_t Col = 0;
    const std::size_t LettersStart = I;
    // The bound on Col ends the loop soon after the value leaves the sheet, so a long run of
    // letters cannot overflow; the range check below then refuses it. The digits are read the same
    // way.
    while (I < AAddress.size() && Col <= CSheetColCount &&
           ((AAddress[I] >= 'A' && AAddress[I] <= 'Z') || (AAddress[I] >= 'a' && AAddress[I] <= 'z')))
    {
        // Letters count from 1 in base 26, and 0x20 makes them lower case: "AB" is 1 * 26 + 2 =
        // 28.
        Col = Col * 26 + ((AAddress[I] | 0x20) - 'a' + 1);
        ++I;
    }
    const std::size_t LettersEnd = I;
    if (I < AAddress.size() && AAddress[I] == '$')
        ++I;
    std::int64_t Row = 0;
    const std::size_t DigitsStart = I;
    while (I < AAddress.size() && Row <= CSheetRowCount && AAddress[I] >= '0' && AAddress[I] <= '9')
    {
        Row = Row * 10 + (AAddress[I] - '0');
        ++I;
    }
    // Anything behind the digits fails through I, so a range like "A1:B2" is refused, as are "A0",
    // "A" and "12".
    if (LettersEnd == LettersStart || I == DigitsStart || I != AAddress.size() || Col < 1 || Col > CSheetColCount ||
        Row < 1 || Row > CSheetRowCount)
        return false;
    ARow = static_cast<int>(Row - 1);
    ACol = static_cast<int>(Col - 1);
    return true;
}
