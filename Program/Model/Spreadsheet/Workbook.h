#pragma once

// The table editor's workbook: named sheets of sparse cells, each empty, a number or a text, with
// what the file showed the value as (a date, a boolean, a percentage, ...).
// A sheet has the size of the common spreadsheet formats (1,048,576 rows by 16,384 columns), but
// only cells that hold something take memory, and finding a cell never walks the sheet.

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Everything that goes wrong with a spreadsheet: files that cannot be read or written, unknown
// formats, cells outside the sheet.
class ESpreadsheet : public Exception
{
public:
    using Exception::Exception;
};

inline constexpr int CSheetRowCount = 1048576;
inline constexpr int CSheetColCount = 16384;
// How many cells a file may hand us before its reading stops: ten million cells are far beyond
// any field table, and a hostile repeat count in a file cannot make the window hang.
inline constexpr std::size_t CDefaultCellBudget = 10000000;

enum TCellKind : int
{
    ckEmpty,
    ckNumber,
    ckText
};

// What a value stands for beyond number or text, as the spreadsheet formats tell it, so that a
// save writes it back as the file gave it. Dates, times and durations are texts as the readers give
// them ("2024-02-29", "2024-02-29T14:30:00", "14:30:00", "36:15:00"; IsoDateTime), booleans
// "TRUE" or "FALSE" (BooleanText), errors their code ("#DIV/0!"; IsErrorText); a percentage is a
// number (0.25 for 25 %). Whatever the user types or pastes is plain.
enum TValueType : std::uint8_t
{
    vtPlain,
    vtDate,
    vtTime,
    vtDuration,
    vtBoolean,
    vtError,
    vtPercent
};

struct TSpreadsheetCell
{
    TCellKind Kind = ckEmpty;
    TValueType Type = vtPlain;
    double Number = 0;
    std::string Text;
};

// A cell position, row and column from 0.
struct TCellPosition
{
    int Row = 0;
    int Col = 0;
};

// A cell that holds something, and where it is.
struct TPlacedCell
{
    TCellPosition Position;
    const TSpreadsheetCell* Cell = nullptr;
};

// The column letters of a column from 0: "A" for 0, "Z" for 25, "AA" for 26.
std::string ColumnLetters(int ACol);

class TWorksheet
{
public:
    explicit TWorksheet(std::string AName);
    // Copies and moves take the cells, not the row looked up last.
    TWorksheet(const TWorksheet& AOther);
    TWorksheet(TWorksheet&& AOther) noexcept;
    TWorksheet& operator=(const TWorksheet& AOther);
    TWorksheet& operator=(TWorksheet&& AOther) noexcept;

    const std::string& Name() const { return FName; }
    void SetName(std::string AName) { FName = std::move(AName); }

    // The cell at the position, null when it is empty (or outside the sheet). The pointer is valid
    // until the sheet is next changed.
    const TSpreadsheetCell* FindCell(int ARow, int ACol) const;
    TCellKind GetKind(int ARow, int ACol) const;
    // Positions outside the sheet raise ESpreadsheet.
    void WriteNumber(int ARow, int ACol, double AValue, TValueType AType = vtPlain);
    // An empty text empties the cell.
    void WriteText(int ARow, int ACol, std::string AText, TValueType AType = vtPlain);
    void ClearCell(int ARow, int ACol);
    // A copy of the cell: its number, or its text (empty for an empty cell), and its value type.
    void WriteCell(int ARow, int ACol, const TSpreadsheetCell& ACell);
    // Empties the whole sheet; the name stays.
    void Clear();
    // Whether a cell of the block of ARows x ACols cells from ATop, ALeft holds something.
    bool HasCellsIn(int ATop, int ALeft, int ARows, int ACols) const;
    // Puts ABlock's cells, of which none lies outside the block, in place of this sheet's cells
    // in the block: a cell ABlock leaves empty is emptied. A row of ABlock's that this sheet has
    // no cell in is taken over as it is, its cells not copied: a block of 10^6 pasted cells is
    // made in a sheet of its own away from the window's thread, and taken in at a few steps a row.
    // Positions outside the sheet raise ESpreadsheet.
    void PutBlock(int ATop, int ALeft, int ARows, int ACols, TWorksheet ABlock);

    std::size_t CellCount() const { return FCellCount; }
    // One past the last row and column that hold a cell; 0 for an empty sheet.
    int UsedRowCount() const;
    int UsedColCount() const;

    // The cell as the user reads it: a number with FloatToStr in the given notation, a text as
    // it is, an empty cell as "".
    std::string CellAsText(int ARow, int ACol, const TFormatSettings& ASettings) const;

    // All cells that hold something, row after row, each row from left to right; the pointers
    // are valid until the sheet is next changed. Only the cells are read, not the row looked up
    // last: a save goes through the shown sheet on a thread of its own while the window's grid
    // keeps looking cells up as it scrolls.
    std::vector<TPlacedCell> SortedCells() const;
    // Their positions alone, in the same order.
    std::vector<TCellPosition> SortedPositions() const;

private:
    struct TRowEntry
    {
        int Col = 0;
        TSpreadsheetCell Cell;
    };
    // The cells of one row that hold something, ordered by column: files hand cells over row by
    // row from left to right, so a cell is mostly appended, without an allocation of its own.
    // Columns and cells share one array, so that a new row costs two allocations (its map entry
    // and the array) where separate arrays cost five: the program's own files make sheets of 10^5
    // short rows. A file may just as well give a row's cells from right to left: the array then
    // keeps room at its front, entries of column CUnusedCol, which sort before every cell, so
    // that such a cell costs no more than an appended one.
    struct TRowCells
    {
        std::vector<TRowEntry> Entries;
    };
    static constexpr int CUnusedCol = -1;
    // Makes room for a cell of column ACol before APosition, the first entry of a higher column,
    // and returns it, empty.
    static TRowEntry& InsertEntry(std::vector<TRowEntry>& AEntries, std::vector<TRowEntry>::iterator APosition,
                                  int ACol);

    void CheckPosition(int ARow, int ACol) const;
    // The rows from ATop on, ARows of them, that hold a cell: looked up one by one or found among
    // the sheet's rows, whichever are fewer.
    std::vector<int> RowsIn(int ATop, int ARows) const;
    // The entries of columns from ALeft on, ACols of them.
    static std::pair<std::vector<TRowEntry>::const_iterator, std::vector<TRowEntry>::const_iterator>
    EntriesIn(const std::vector<TRowEntry>& AEntries, int ALeft, int ACols);
    void Grow(int ARow, int ACol);
    void UpdateUsedRange() const;
    const TRowCells* FindRow(int ARow) const;
    // The cell at a position inside the sheet, made empty when there was none.
    TSpreadsheetCell& CellToWrite(int ARow, int ACol);

    std::string FName;
    // Only rows that hold a cell: a file's cell far down a sheet, in each of many sheets, costs no
    // more than any other cell.
    std::unordered_map<int, TRowCells> FRows;
    std::size_t FCellCount = 0;
    // The row last looked up: rows are written one after another. Map entries keep their place
    // when others are added; the cache is dropped when a row is removed.
    mutable int FLastRow = -1;
    mutable TRowCells* FLastRowCells = nullptr;
    mutable int FUsedRowCount = 0;
    mutable int FUsedColCount = 0;
    // Removing a cell on the border of the used range leaves the range to be measured again.
    mutable bool FUsedRangeStale = false;
};

class TWorkbook
{
public:
    // A new workbook: one empty sheet "Tabelle1" (English "Sheet1").
    TWorkbook();
    TWorkbook(TWorkbook&&) noexcept;
    TWorkbook& operator=(TWorkbook&&) noexcept;
    ~TWorkbook();

    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    // Indices outside the workbook raise ESpreadsheet.
    TWorksheet& Sheet(int AIndex);
    const TWorksheet& Sheet(int AIndex) const;
    TWorksheet& AddSheet(std::string AName);
    // Removes every sheet; a workbook without sheets is only a step while a file is read.
    void RemoveAllSheets();
    // Removes the sheet added last, when a reader finds that it cannot be read after all.
    void RemoveLastSheet();
    // Back to a new workbook: one empty sheet "Tabelle1" (English "Sheet1").
    void Reset();

    // All cells of all sheets.
    std::size_t CellCount() const;

private:
    // Sheets are kept by pointer so that references to one survive adding another.
    std::vector<std::unique_ptr<TWorksheet>> FSheets;
};
