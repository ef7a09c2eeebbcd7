/*
 * Keeps the cells of a workbook in memory: sheets own rows stored by number, and a row is an array
 * of entries sorted by column, which may begin with unused entries (CUnusedCol) as room for cells
 * added on the left. Writes check the position, get their cell from CellToWrite and then widen the
 * used range; lookups search the row by column. The last row found is remembered, so code that
 * erases rows or replaces them has to reset that pointer. Removing cells may only mark the used
 * range stale, and it is counted again when next asked for. A row without a real cell is not kept,
 * which several methods rely on.
 */
#include "Workbook.h"

#include "Mathematik/Translate.h"

#include <algorithm>
#include <utility>

// The letters for a column counted from 0: 0 is "A", 25 "Z", 26 "AA". A negative column gives an
// empty text.
std::string ColumnLetters(int ACol)
{
    std::string Result;
    int Rest = ACol + 1;
    while (Rest > 0)
    {
        // There is no letter for zero, hence the - 1 at each step: column 27 has Rest 28, giving
        // 'B' and Rest 1, then 'A', so "AB".
        const int Digit = (Rest - 1) % 26;
        Result.insert(Result.begin(), static_cast<char>('A' + Digit));
        Rest = (Rest - 1) / 26;
    }
    return Result;
}

TWorksheet::TWorksheet(std::string AName) : FName(std::move(AName)) {}

// The remembered row is not copied, because its pointer leads into the rows of AOther.
TWorksheet::TWorksheet(const TWorksheet& AOther)
    : FName(AOther.FName), FRows(AOther.FRows), FCellCount(AOther.FCellCount), FUsedRowCount(AOther.FUsedRowCount),
      FUsedColCount(AOther.FUsedColCount), FUsedRangeStale(AOther.FUsedRangeStale)
{
}

TWorksheet::TWorksheet(TWorksheet&& AOther) noexcept
    : FName(std::move(AOther.FName)), FRows(std::move(AOther.FRows)), FCellCount(AOther.FCellCount),
      FUsedRowCount(AOther.FUsedRowCount), FUsedColCount(AOther.FUsedColCount), FUsedRangeStale(AOther.FUsedRangeStale)
{
    // The counters were only copied, so without this the emptied sheet would still report cells
    // and a used range.
    AOther.Clear();
}

TWorksheet& TWorksheet::operator=(const TWorksheet& AOther)
{
    if (this != &AOther)
        *this = TWorksheet(AOther);
    return *this;
}

TWorksheet& TWorksheet::operator=(TWorksheet&& AOther) noexcept
{
    // Without this check, the Clear at the end would empty the sheet when it is assigned to
    // itself.
    if (this == &AOther)
        return *this;
    FName = std::move(AOther.FName);
    FRows = std::move(AOther.FRows);
    FCellCount = AOther.FCellCount;
    FUsedRowCount = AOther.FUsedRowCount;
    FUsedColCount = AOther.FUsedColCount;
    FUsedRangeStale = AOther.FUsedRangeStale;
    FLastRow = -1;
    FLastRowCells = nullptr;
    AOther.Clear();
    return *this;
}

void TWorksheet::CheckPosition(int ARow, int ACol) const
{
    if (ARow < 0 || ARow >= CSheetRowCount || ACol < 0 || ACol >= CSheetColCount)
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Zelle (%d, %d) liegt außerhalb des Tabellenblatts \"%s\""),
                                  {std::int64_t(ARow), std::int64_t(ACol), TextExcerpt(FName)}));
}

// Remembers the last row found, so that going through a row cell by cell looks it up once. Even
// this const method therefore changes the sheet's state. A row that is missing is not remembered,
// so rows may be added to FRows directly, as PutBlock does, without resetting anything.
const TWorksheet::TRowCells* TWorksheet::FindRow(int ARow) const
{
    if (ARow == FLastRow)
        return FLastRowCells;
    const auto It = FRows.find(ARow);
    if (It == FRows.end())
        return nullptr;
    FLastRow = ARow;
    // CellToWrite writes through this pointer, hence not const. Adding other rows leaves it valid;
    // erasing this row does not.
    FLastRowCells = const_cast<TRowCells*>(&It->second);
    return FLastRowCells;
}

const TSpreadsheetCell* TWorksheet::FindCell(int ARow, int ACol) const
{
    // Besides sparing the lookup, this keeps a negative column from matching an unused entry at
    // the front of a row.
    if (ARow < 0 || ARow >= CSheetRowCount || ACol < 0 || ACol >= CSheetColCount)
        return nullptr;
    const TRowCells* Row = FindRow(ARow);
    if (!Row)
        return nullptr;
    const auto It = std::ranges::lower_bound(Row->Entries, ACol, {}, &TRowEntry::Col);
    if (It == Row->Entries.end() || It->Col != ACol)
        return nullptr;
    return &It->Cell;
}

TCellKind TWorksheet::GetKind(int ARow, int ACol) const
{
    const TSpreadsheetCell* Cell = FindCell(ARow, ACol);
    return Cell ? Cell->Kind : ckEmpty;
}

void TWorksheet::Grow(int ARow, int ACol)
{
    // While the range is stale there is nothing to widen: the next count goes over every row and
    // finds this cell too.
    if (!FUsedRangeStale)
    {
        FUsedRowCount = std::max(FUsedRowCount, ARow + 1);
        FUsedColCount = std::max(FUsedColCount, ACol + 1);
    }
}

// Finds the cell or adds an empty one and counts it, so the caller must fill it. The position has
// to be checked before. The reference holds until the row's entries are next added to or erased.
TSpreadsheetCell& TWorksheet::CellToWrite(int ARow, int ACol)
{
    TRowCells* Row = const_cast<TRowCells*>(FindRow(ARow));
    if (!Row)
    {
        Row = &FRows[ARow];
        FLastRow = ARow;
        FLastRowCells = Row;
    }
    std::vector<TRowEntry>& Entries = Row->Entries;
    // Rows of a number pair (an orientation, a coordinate) are the most common ones: room for two
    // saves growing the array on the second cell.
    if (Entries.capacity() == 0)
        Entries.reserve(2);
    if (Entries.empty() || Entries.back().Col < ACol)
    {
        ++FCellCount;
        return Entries.emplace_back(TRowEntry{ACol, {}}).Cell;
    }
    // The last entry is at ACol or right of it here, so the search always finds an entry and It
    // can be read.
    const auto It = std::ranges::lower_bound(Entries, ACol, {}, &TRowEntry::Col);
    if (It->Col == ACol)
        return It->Cell;
    ++FCellCount;
    return InsertEntry(Entries, It, ACol).Cell;
}

// Adds an entry before APosition, keeping the order by column. With free entries at the front, [-,
// -, 3, 5] and a new column 4, the 3 moves one to the left and the result is [-, 3, 4, 5].
TWorksheet::TRowEntry& TWorksheet::InsertEntry(std::vector<TRowEntry>& AEntries,
                                               std::vector<TRowEntry>::iterator APosition, int ACol)
{
    const auto First = std::ranges::lower_bound(AEntries, 0, {}, &TRowEntry::Col);
    if (First != AEntries.begin())
    {
        // The cells left of the new one move into the room at the front: none when it comes
        // first, as in a row given from right to left.
        TRowEntry& Entry = *std::move(First, APosition, std::prev(First));
        // std::move returned the end of what it wrote, which is the slot that became free, or the
        // last unused entry if nothing moved. It may hold leftovers of a moved cell, so it is
        // replaced as a whole.
        Entry = TRowEntry{ACol, {}};
        return Entry;
    }
    if (APosition != AEntries.begin())
        return *AEntries.insert(APosition, TRowEntry{ACol, {}});
    // A new first cell and no room: as much room as the row has cells, so that a row given from
    // right to left moves each of its cells a constant number of times in all.
    const std::size_t Room = std::max<std::size_t>(AEntries.size(), 2);
    std::vector<TRowEntry> Grown;
    Grown.reserve(Room + AEntries.size());
    Grown.resize(Room, TRowEntry{CUnusedCol, {}});
    Grown.insert(Grown.end(), std::make_move_iterator(AEntries.begin()), std::make_move_iterator(AEntries.end()));
    AEntries = std::move(Grown);
    TRowEntry& Entry = AEntries[Room - 1];
    Entry.Col = ACol;
    return Entry;
}

void TWorksheet::WriteNumber(int ARow, int ACol, double AValue, TValueType AType)
{
    CheckPosition(ARow, ACol);
    TSpreadsheetCell& Cell = CellToWrite(ARow, ACol);
    Cell.Kind = ckNumber;
    Cell.Type = AType;
    Cell.Number = AValue;
    // The cell may have held a text before.
    Cell.Text.clear();
    Grow(ARow, ACol);
}

void TWorksheet::WriteText(int ARow, int ACol, std::string AText, TValueType AType)
{
    CheckPosition(ARow, ACol);
    // An empty text is never stored: writing one removes the cell, and with it the row if that was
    // its last cell.
    if (AText.empty())
    {
        ClearCell(ARow, ACol);
        return;
    }
    TSpreadsheetCell& Cell = CellToWrite(ARow, ACol);
    Cell.Kind = ckText;
    Cell.Type = AType;
    Cell.Number = 0;
    Cell.Text = std::move(AText);
    Grow(ARow, ACol);
}

// Everything but a number goes the way of a text, so an empty cell clears its target. The values
// are passed on as copies, so ACell may lie in this same sheet.
void TWorksheet::WriteCell(int ARow, int ACol, const TSpreadsheetCell& ACell)
{
    if (ACell.Kind == ckNumber)
        WriteNumber(ARow, ACol, ACell.Number, ACell.Type);
    else
        WriteText(ARow, ACol, ACell.Text, ACell.Type);
}

void TWorksheet::ClearCell(int ARow, int ACol)
{
    if (ARow < 0 || ARow >= CSheetRowCount || ACol < 0 || ACol >= CSheetColCount)
        return;
    auto Row = FRows.find(ARow);
    if (Row == FRows.end())
        return;
    std::vector<TRowEntry>& Entries = Row->second.Entries;
    const auto It = std::ranges::lower_bound(Entries, ACol, {}, &TRowEntry::Col);
    if (It == Entries.end() || It->Col != ACol)
        return;
    Entries.erase(It);
    --FCellCount;
    // Room at the front alone is no row.
    if (Entries.empty() || Entries.back().Col == CUnusedCol)
    {
        FRows.erase(Row);
        // The remembered pointer may lead to the row just erased.
        FLastRow = -1;
        FLastRowCells = nullptr;
    }
    // Only a cell in the last used row or column can shrink the range; clearing any other leaves
    // it as it is.
    if (ARow + 1 == FUsedRowCount || ACol + 1 == FUsedColCount)
        FUsedRangeStale = true;
}

void TWorksheet::Clear()
{
    FRows.clear();
    FCellCount = 0;
    FLastRow = -1;
    FLastRowCells = nullptr;
    FUsedRowCount = 0;
    FUsedColCount = 0;
    FUsedRangeStale = false;
}

// Takes the shorter way: for 3 rows of a sheet with 100000 it makes 3 lookups, for a block of full
// height over 5 stored rows it looks at those 5. Only the first way promises ascending numbers.
// Returning numbers instead of iterators lets PutBlock erase rows as it goes through them.
std::vector<int> TWorksheet::RowsIn(int ATop, int ARows) const
{
    std::vector<int> Result;
    if (static_cast<std::size_t>(ARows) <= FRows.size())
    {
        for (int Row = ATop; Row < ATop + ARows; ++Row)
            if (FRows.contains(Row))
                Result.push_back(Row);
    }
    else
        for (const auto& [Row, Cells] : FRows)
            if (Row >= ATop && Row < ATop + ARows)
                Result.push_back(Row);
    return Result;
}

std::pair<std::vector<TWorksheet::TRowEntry>::const_iterator, std::vector<TWorksheet::TRowEntry>::const_iterator>
TWorksheet::EntriesIn(const std::vector<TRowEntry>& AEntries, int ALeft, int ACols)
{
    // The range is half open, from ALeft up to but not including ALeft + ACols. With ALeft at 0 or
    // more, unused entries lie before it.
    const auto First = std::ranges::lower_bound(AEntries, ALeft, {}, &TRowEntry::Col);
    return {First, std::ranges::lower_bound(First, AEntries.end(), ALeft + ACols, {}, &TRowEntry::Col)};
}

bool TWorksheet::HasCellsIn(int ATop, int ALeft, int ARows, int ACols) const
{
    return std::ranges::any_of(RowsIn(ATop, ARows),
                               [&](int ARow)
                               {
                                   const auto [First, Last] = EntriesIn(FRows.at(ARow).Entries, ALeft, ACols);
                                   return First != Last;
                               });
}

// Replaces what the sheet has in the block by the cells of ABlock. These already stand at their
// places in this sheet: ATop and ALeft are not added to them, they only say what is removed first.
// ABlock is taken by value so that its rows can be moved over.
void TWorksheet::PutBlock(int ATop, int ALeft, int ARows, int ACols, TWorksheet ABlock)
{
    if (ARows <= 0 || ACols <= 0)
        return;
    // With both sizes positive, checking two opposite corners covers the whole block, and it
    // happens before any cell is removed.
    CheckPosition(ATop, ALeft);
    CheckPosition(ATop + ARows - 1, ALeft + ACols - 1);
    FLastRow = -1;
    FLastRowCells = nullptr;
    // This sheet's cells in the block go first.
    for (const int Row : RowsIn(ATop, ARows))
    {
        const auto Found = FRows.find(Row);
        std::vector<TRowEntry>& Entries = Found->second.Entries;
        const auto [First, Last] = EntriesIn(Entries, ALeft, ACols);
        if (First == Last)
            continue;
        // Counted before the erase, which makes First and Last invalid.
        FCellCount -= static_cast<std::size_t>(Last - First);
        FUsedRangeStale = true;
        Entries.erase(First, Last);
        if (Entries.empty() || Entries.back().Col == CUnusedCol)
            FRows.erase(Found);
    }
    // Asked for now, because the rows leave ABlock below.
    const int BlockRows = ABlock.UsedRowCount();
    const int BlockCols = ABlock.UsedColCount();
    // With no cells left there are no rows either, so the block's rows can be taken over in one
    // move.
    if (FCellCount == 0)
    {
        FRows = std::move(ABlock.FRows);
        FCellCount = ABlock.FCellCount;
        FUsedRowCount = BlockRows;
        FUsedColCount = BlockCols;
        FUsedRangeStale = false;
        return;
    }
    while (!ABlock.FRows.empty())
    {
        auto Node = ABlock.FRows.extract(ABlock.FRows.begin());
        const auto Found = FRows.find(Node.key());
        if (Found == FRows.end())
        {
            // The node brings its row along as it is, including unused entries at the front; only
            // those from column 0 on count as cells: [-, -, 3, 5] adds 2.
            const std::vector<TRowEntry>& Entries = Node.mapped().Entries;
            FCellCount +=
                static_cast<std::size_t>(Entries.end() - std::ranges::lower_bound(Entries, 0, {}, &TRowEntry::Col));
            FRows.insert(std::move(Node));
            continue;
        }
        // The row exists here with cells beside the block, so the cells are merged one by one, and
        // CellToWrite counts the new ones.
        for (TRowEntry& Entry : Node.mapped().Entries)
            if (Entry.Col != CUnusedCol)
                CellToWrite(Node.key(), Entry.Col) = std::move(Entry.Cell);
    }
    // Has no effect if cells were removed above, since the range is stale then and will be counted
    // anew.
    if (BlockRows > 0)
        Grow(BlockRows - 1, BlockCols - 1);
}

void TWorksheet::UpdateUsedRange() const
{
    if (!FUsedRangeStale)
        return;
    FUsedRowCount = 0;
    FUsedColCount = 0;
    for (const auto& [Row, Cells] : FRows)
    {
        FUsedRowCount = std::max(FUsedRowCount, Row + 1);
        // The last entry is the rightmost cell, and a real one, since rows with nothing but room
        // are erased.
        FUsedColCount = std::max(FUsedColCount, Cells.Entries.back().Col + 1);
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

// Gives the cells row by row, from left to right. The pointers lead into the sheet and hold only
// until it is changed.
std::vector<TPlacedCell> TWorksheet::SortedCells() const
{
    std::vector<std::pair<int, const TRowCells*>> Rows;
    Rows.reserve(FRows.size());
    for (const auto& [Row, Cells] : FRows)
        Rows.emplace_back(Row, &Cells);
    // Only the rows need sorting; the entries within each are kept in order by column.
    std::ranges::sort(Rows, {}, &std::pair<int, const TRowCells*>::first);
    std::vector<TPlacedCell> Result;
    Result.reserve(FCellCount);
    for (const auto& [Row, Cells] : Rows)
        for (const TRowEntry& Entry : Cells->Entries)
            if (Entry.Col != CUnusedCol)
                Result.push_back({{Row, Entry.Col}, &Entry.Cell});
    return Result;
}

std::vector<TCellPosition> TWorksheet::SortedPositions() const
{
    std::vector<TCellPosition> Result;
    Result.reserve(FCellCount);
    for (const TPlacedCell& Placed : SortedCells())
        Result.push_back(Placed.Position);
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
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Tabellenblatt %d gibt es nicht"), {std::int64_t(AIndex)}));
    // The index is counted from 0 and was checked above; the other overload of Sheet comes through
    // here too.
    return *FSheets[static_cast<std::size_t>(AIndex)];
}

TWorksheet& TWorkbook::AddSheet(std::string AName)
{
    // Each sheet is allocated on its own, so references to sheets stay valid when more are added.
    FSheets.push_back(std::make_unique<TWorksheet>(std::move(AName)));
    return *FSheets.back();
}

void TWorkbook::RemoveLastSheet()
{
    if (!FSheets.empty())
        FSheets.pop_back();
}

// Leaves no sheet at all, unlike Reset, which puts one empty sheet back.
void TWorkbook::RemoveAllSheets()
{
    FSheets.clear();
}

void TWorkbook::Reset()
{
    FSheets.clear();
    AddSheet(Tr("Workbook", "Tabelle1"));
}

std::size_t TWorkbook::CellCount() const
{
    std::size_t Result = 0;
    for (const auto& Sheet : FSheets)
        Result += Sheet->CellCount();
    return Result;
}
