#include "ImportRows.h"

#include "WorkProgress.h"

#include <algorithm>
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

// ACells as for a row not read yet; its list keeps its memory for the next row.
void Clear(TImportRowCells& ACells)
{
    ACells.Verdict = TImportRowCells::rBlank;
    ACells.Numbers.clear();
    ACells.Label = -1;
    ACells.RefusedCol = -1;
    ACells.Rule = nullptr;
}

void Refuse(TImportRowCells& ACells, int ACol, const TQuantity* ARule)
{
    ACells.Verdict = TImportRowCells::rRefused;
    ACells.RefusedCol = ACol;
    ACells.Rule = ARule;
}

// Whether the layout's AIndex-th quantity takes the number AText, or keeps it outside its domain.
bool Holds(const TImportRowLayout& ALayout, std::size_t AIndex, std::string_view AText,
           const TDataImportContainer& ATable)
{
    const TQuantity::TVerdict verdict = ALayout.Numbers[AIndex].Read(AText, ATable.FormatSettings()).Verdict;
    return verdict == TQuantity::vTaken || (verdict == TQuantity::vOutside && ALayout.KeepOutside);
}

// The reading of the imports that take the first numbers of a row wherever they stand: blank cells
// and words are passed over, numbers beyond the layout's too.
void ReadLenient(const TDataImportContainer& ATable, int ARow, const TImportRowLayout& ALayout, TImportRowCells& ACells)
{
    Clear(ACells);
    bool words = false;
    for (int col = 0; col < ATable.GetColCount(); ++col)
    {
        const std::string_view text = ATable.GetText(ARow, col);
        if (IsBlank(text))
            continue;
        if (ATable.GetIsUnreadableNumber(ARow, col))
            return Refuse(ACells, col, nullptr);
        double value = 0;
        if (!ATable.TryGetFloat(ARow, col, value))
        {
            words = true;
            continue;
        }
        if (const std::size_t index = ACells.Numbers.size(); index < ALayout.Numbers.size())
            if (!Holds(ALayout, index, text, ATable))
                return Refuse(ACells, col, &ALayout.Numbers[index]);
        ACells.Numbers.push_back(col);
    }
    if (ACells.Numbers.empty())
        ACells.Verdict = words ? TImportRowCells::rWords : TImportRowCells::rBlank;
    else if (ACells.Numbers.size() < ALayout.Required)
        Refuse(ACells, -1, nullptr);
    else
        ACells.Verdict = TImportRowCells::rTaken;
}

} // namespace

void ReadImportRow(const TDataImportContainer& ATable, int ARow, const TImportRowLayout& ALayout,
                   TImportRowCells& ACells)
{
    Clear(ACells);
    int last = ATable.GetColCount() - 1;
    while (last >= 0 && IsBlank(ATable.GetText(ARow, last)))
        --last;
    if (last < 0)
        return;
    // Cells stand in their columns: a blank cell amid the row is a value left out, not a gap the
    // next value moves into.
    bool numbers = false;
    bool words = false;
    for (int col = 0; col <= last; ++col)
    {
        const std::string_view text = ATable.GetText(ARow, col);
        if (ATable.GetIsUnreadableNumber(ARow, col))
            return Refuse(ACells, col, nullptr);
        const auto index = static_cast<std::size_t>(col);
        double value = 0;
        const bool number = ATable.TryGetFloat(ARow, col, value);
        numbers = numbers || number;
        words = words || (!number && !IsBlank(text));
        if (index < ALayout.Numbers.size() && number)
        {
            if (!Holds(ALayout, index, text, ATable))
                return Refuse(ACells, col, &ALayout.Numbers[index]);
            ACells.Numbers.push_back(col);
        }
        else if (index == ALayout.Numbers.size() && ALayout.Label && index >= ALayout.Required)
            ACells.Label = col;
        else
            // A value left out, a word where a number stands, or a cell more than the columns.
            ACells.Verdict = TImportRowCells::rRefused;
    }
    if (ACells.Verdict == TImportRowCells::rRefused || ACells.Numbers.size() < ALayout.Required)
    {
        // Words only, no number and none meant: a title or a note, which the caller decides on.
        if (!numbers && words)
        {
            ACells.Verdict = TImportRowCells::rWords;
            ACells.Numbers.clear();
            ACells.Label = -1;
            return;
        }
        return Refuse(ACells, -1, nullptr);
    }
    ACells.Verdict = TImportRowCells::rTaken;
}

namespace
{
TImportRows SelectRows(const TDataImportContainer& ATable, const TImportRowLayout& ALayout, bool ALenient)
{
    TImportRows result;
    result.Readable.SetDecimalSeparator(ATable.GetDecimalSeparator());
    std::vector<int> readable;
    TImportRowCells cells;
    bool first = true;
    for (int row = 0; row < ATable.GetRowCount(); ++row)
    {
        // A paste of a million rows runs as long work: it says how far it is and stops on a cancel.
        if ((row & 0xFFFF) == 0xFFFF)
            ReportWorkProgress(static_cast<double>(row) / ATable.GetRowCount());
        if (ALenient)
            ReadLenient(ATable, row, ALayout, cells);
        else
            ReadImportRow(ATable, row, ALayout, cells);
        if (cells.Verdict == TImportRowCells::rBlank)
            continue;
        const bool title = first && cells.Verdict == TImportRowCells::rWords;
        first = false;
        if (title)
        {
            result.FirstTitle = row;
            result.FirstTitleText = RowText(ATable, row);
            continue;
        }
        if (cells.Verdict == TImportRowCells::rTaken)
        {
            readable.push_back(row);
            continue;
        }
        if (result.Refused.empty())
        {
            result.FirstRefusedText =
                cells.RefusedCol >= 0 ? std::string(ATable.GetText(row, cells.RefusedCol)) : RowText(ATable, row);
            if (cells.Rule != nullptr)
                result.FirstRefusedRule = cells.Rule->Rule();
        }
        result.Refused.push_back(row);
    }
    result.Readable.Resize(static_cast<int>(readable.size()), ATable.GetColCount(), true);
    for (int target = 0; target < static_cast<int>(readable.size()); ++target)
        for (int col = 0; col < ATable.GetColCount(); ++col)
            result.Readable.SetText(target, col, ATable.GetText(readable[static_cast<std::size_t>(target)], col));
    return result;
}
} // namespace

bool TImportRowLayout::WholeNumbersOnly() const
{
    return std::all_of(Numbers.begin(), Numbers.end(), [](const TQuantity& AQuantity) { return AQuantity.Whole; });
}

TImportRows SelectImportRows(const TDataImportContainer& ATable, const TImportRowLayout& ALayout)
{
    return SelectRows(ATable, ALayout, false);
}

TImportRows SelectImportRows(const TDataImportContainer& ATable, int ANumbers, const std::vector<TQuantity>& ARules)
{
    return SelectRows(ATable, TImportRowLayout{ARules, static_cast<std::size_t>(ANumbers)}, true);
}
