#include "ImportRows.h"

#include "WorkProgress.h"

#include <string_view>

namespace
{
bool IsBlank(std::string_view AText)
{
    return AText.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The row's cells that hold something, joined by blanks.
std::string RowText(const TDataImportContainer& ATable, int ARow)
{
    std::string text;
    for (int col = 0; col < ATable.GetColCount(); ++col)
    {
        const std::string_view cell = ATable.GetText(ARow, col);
        if (IsBlank(cell))
            continue;
        if (!text.empty())
            text += ' ';
        text += cell;
    }
    return text;
}
} // namespace

TImportRows SelectImportRows(const TDataImportContainer& ATable, int ANumbers, const std::vector<TQuantity>& ARules)
{
    TImportRows result;
    result.Readable.SetDecimalSeparator(ATable.GetDecimalSeparator());
    std::vector<int> readable;
    bool first = true;
    for (int row = 0; row < ATable.GetRowCount(); ++row)
    {
        // A paste of a million rows runs as long work: it says how far it is and stops on a cancel.
        if ((row & 0xFFFF) == 0xFFFF)
            ReportWorkProgress(static_cast<double>(row) / ATable.GetRowCount());
        std::size_t numbers = 0;
        int unreadable = -1;
        const TQuantity* broken = nullptr;
        bool blank = true;
        for (int col = 0; col < ATable.GetColCount() && unreadable < 0; ++col)
        {
            const std::string_view text = ATable.GetText(row, col);
            blank = blank && IsBlank(text);
            double value = 0;
            if (ATable.GetIsUnreadableNumber(row, col))
                unreadable = col;
            else if (ATable.TryGetFloat(row, col, value) && numbers++ < ARules.size() &&
                     ARules[numbers - 1].Read(text, ATable.FormatSettings()).Verdict != TQuantity::vTaken)
            {
                unreadable = col;
                broken = &ARules[numbers - 1];
            }
        }
        if (blank)
            continue;
        const bool title = first && unreadable < 0 && numbers == 0;
        first = false;
        if (title)
        {
            result.FirstTitle = row;
            result.FirstTitleText = RowText(ATable, row);
            continue;
        }
        if (unreadable < 0 && numbers >= static_cast<std::size_t>(ANumbers))
        {
            readable.push_back(row);
            continue;
        }
        if (result.Refused.empty())
        {
            result.FirstRefusedText =
                unreadable >= 0 ? std::string(ATable.GetText(row, unreadable)) : RowText(ATable, row);
            if (broken != nullptr)
                result.FirstRefusedRule = broken->Rule();
        }
        result.Refused.push_back(row);
    }
    result.Readable.Resize(static_cast<int>(readable.size()), ATable.GetColCount(), true);
    for (int target = 0; target < static_cast<int>(readable.size()); ++target)
        for (int col = 0; col < ATable.GetColCount(); ++col)
            result.Readable.SetText(target, col, ATable.GetText(readable[static_cast<std::size_t>(target)], col));
    return result;
}
