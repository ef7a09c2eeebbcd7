// Helpers that every spreadsheet reader shares: numbers and dates as the files write them, the
// depth of XML and cell addresses.

#include "SpreadsheetAdapters.h"

#include "Mathematik/Translate.h"

#include <charconv>
#include <cstdio>

bool ParseFileNumber(std::string_view AText, double& AValue)
{
    return !AText.empty() && AText.front() != ' ' && AText.back() != ' ' &&
           TryStrToFloat(AText, AValue, DefaultFormatSettings());
}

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
    if (AHour != 0 || AMinute != 0 || ASecond != 0)
    {
        Result += 'T';
        Result += IsoTime(AHour, AMinute, ASecond);
    }
    return Result;
}

void CheckXmlDepth(int ADepth)
{
    if (ADepth > CMaxXmlDepth)
        throw ESpreadsheet(
            Format(Tr("Spreadsheet", "XML zu tief verschachtelt (mehr als %d Ebenen)"), {std::int64_t(CMaxXmlDepth)}));
}

bool ParseCellAddress(std::string_view AAddress, int& ARow, int& ACol)
{
    std::size_t I = 0;
    if (I < AAddress.size() && AAddress[I] == '$')
        ++I;
    std::int64_t Col = 0;
    const std::size_t LettersStart = I;
    while (I < AAddress.size() && Col <= CSheetColCount &&
           ((AAddress[I] >= 'A' && AAddress[I] <= 'Z') || (AAddress[I] >= 'a' && AAddress[I] <= 'z')))
    {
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
    if (LettersEnd == LettersStart || I == DigitsStart || I != AAddress.size() || Col < 1 || Col > CSheetColCount ||
        Row < 1 || Row > CSheetRowCount)
        return false;
    ARow = static_cast<int>(Row - 1);
    ACol = static_cast<int>(Col - 1);
    return true;
}
