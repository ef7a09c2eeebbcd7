#include "Workbook.h"

#include <algorithm>

std::string ColumnLetters(int ACol)
{
    std::string Result;
    int Rest = ACol + 1;
    while (Rest > 0)
    {
        const int Digit = (Rest - 1) % 26;
        Result.insert(Result.begin(), static_cast<char>('A' + Digit));
        Rest = (Rest - 1) / 26;
    }
    return Result;
}

TWorksheet::TWorksheet(std::string AName) : FName(std::move(AName)) {}

std::uint64_t TWorksheet::Key(int ARow, int ACol)
{
    return static_cast<std::uint64_t>(ARow) * CSheetColCount + static_cast<std::uint64_t>(ACol);
}

void TWorksheet::CheckPosition(int ARow, int ACol) const
{
    if (ARow < 0 || ARow >= CSheetRowCount || ACol < 0 || ACol >= CSheetColCount)
        throw ESpreadsheet(Format("Zelle (%d, %d) liegt außerhalb des Tabellenblatts \"%s\"",
                                  {std::int64_t(ARow), std::int64_t(ACol), FName}));
}

const TSpreadsheetCell* TWorksheet::FindCell(int ARow, int ACol) const
{
    if (ARow < 0 || ARow >= CSheetRowCount || ACol < 0 || ACol >= CSheetColCount)
        return nullptr;
    const auto It = FCells.find(Key(ARow, ACol));
    return It == FCells.end() ? nullptr : &It->second;
}

TCellKind TWorksheet::GetKind(int ARow, int ACol) const
{
    const TSpreadsheetCell* Cell = FindCell(ARow, ACol);
    return Cell ? Cell->Kind : ckEmpty;
}

void TWorksheet::Grow(int ARow, int ACol)
{
    if (!FUsedRangeStale)
    {
        FUsedRowCount = std::max(FUsedRowCount, ARow + 1);
        FUsedColCount = std::max(FUsedColCount, ACol + 1);
    }
}

void TWorksheet::WriteNumber(int ARow, int ACol, double AValue)
{
    CheckPosition(ARow, ACol);
    TSpreadsheetCell& Cell = FCells[Key(ARow, ACol)];
    Cell.Kind = ckNumber;
    Cell.Number = AValue;
    Cell.Text.clear();
    Grow(ARow, ACol);
}

void TWorksheet::WriteText(int ARow, int ACol, std::string AText)
{
    CheckPosition(ARow, ACol);
    if (AText.empty())
    {
        ClearCell(ARow, ACol);
        return;
    }
    TSpreadsheetCell& Cell = FCells[Key(ARow, ACol)];
    Cell.Kind = ckText;
    Cell.Number = 0;
    Cell.Text = std::move(AText);
    Grow(ARow, ACol);
}

void TWorksheet::ClearCell(int ARow, int ACol)
{
    if (ARow < 0 || ARow >= CSheetRowCount || ACol < 0 || ACol >= CSheetColCount)
        return;
    if (FCells.erase(Key(ARow, ACol)) > 0 && (ARow + 1 == FUsedRowCount || ACol + 1 == FUsedColCount))
        FUsedRangeStale = true;
}

void TWorksheet::Clear()
{
    FCells.clear();
    FUsedRowCount = 0;
    FUsedColCount = 0;
    FUsedRangeStale = false;
}

void TWorksheet::UpdateUsedRange() const
{
    if (!FUsedRangeStale)
        return;
    FUsedRowCount = 0;
    FUsedColCount = 0;
    for (const auto& [Position, Cell] : FCells)
    {
        FUsedRowCount = std::max(FUsedRowCount, static_cast<int>(Position / CSheetColCount) + 1);
        FUsedColCount = std::max(FUsedColCount, static_cast<int>(Position % CSheetColCount) + 1);
    }
    FUsedRangeStale = false;
}

int TWorksheet::UsedRowCount() const
{
    UpdateUsedRange();
    return FUsedRowCount;
}

int TWorksheet::UsedColCount() const
{
    UpdateUsedRange();
    return FUsedColCount;
}

std::string TWorksheet::CellAsText(int ARow, int ACol, const TFormatSettings& ASettings) const
{
    const TSpreadsheetCell* Cell = FindCell(ARow, ACol);
    if (!Cell)
        return {};
    return Cell->Kind == ckNumber ? FloatToStr(Cell->Number, ASettings) : Cell->Text;
}

std::vector<TCellPosition> TWorksheet::SortedPositions() const
{
    std::vector<std::uint64_t> Keys;
    Keys.reserve(FCells.size());
    for (const auto& Entry : FCells)
        Keys.push_back(Entry.first);
    std::sort(Keys.begin(), Keys.end());
    std::vector<TCellPosition> Result;
    Result.reserve(Keys.size());
    for (const std::uint64_t Position : Keys)
        Result.push_back({static_cast<int>(Position / CSheetColCount), static_cast<int>(Position % CSheetColCount)});
    return Result;
}

TWorkbook::TWorkbook()
{
    Reset();
}

TWorkbook::TWorkbook(TWorkbook&&) noexcept = default;
TWorkbook& TWorkbook::operator=(TWorkbook&&) noexcept = default;
TWorkbook::~TWorkbook() = default;

TWorksheet& TWorkbook::Sheet(int AIndex)
{
    return const_cast<TWorksheet&>(static_cast<const TWorkbook&>(*this).Sheet(AIndex));
}

const TWorksheet& TWorkbook::Sheet(int AIndex) const
{
    if (AIndex < 0 || AIndex >= SheetCount())
        throw ESpreadsheet(Format("Tabellenblatt %d gibt es nicht", {std::int64_t(AIndex)}));
    return *FSheets[static_cast<std::size_t>(AIndex)];
}

TWorksheet& TWorkbook::AddSheet(std::string AName)
{
    FSheets.push_back(std::make_unique<TWorksheet>(std::move(AName)));
    return *FSheets.back();
}

void TWorkbook::RemoveAllSheets()
{
    FSheets.clear();
}

void TWorkbook::Reset()
{
    FSheets.clear();
    AddSheet("Sheet1");
}

std::size_t TWorkbook::CellCount() const
{
    std::size_t Result = 0;
    for (const auto& Sheet : FSheets)
        Result += Sheet->CellCount();
    return Result;
}
