#pragma once

// Which rows of a table an import takes, decided once for every paste, Insert, Append and import,
// before anything is replaced: a row the import cannot read is reported, never passed over
// without a word nor read as something else.

#include "DataImportContainer.h"
#include "Quantity.h"

#include <string>
#include <vector>

struct TImportRows
{
    // The rows taken, in their order, in the table's notation: what the import reads.
    TDataImportContainer Readable;
    // Rows of the table (from 0) that hold something but cannot be read.
    std::vector<int> Refused;
    // What stands where the first refused row failed: the cell meant as a number that is none the
    // table reads, or else the row's cells joined by blanks.
    std::string FirstRefusedText;
    // Why it failed where a quantity refused the number there (TQuantity::Rule), else empty.
    std::string FirstRefusedRule;
    // The first row of the table that holds something, from 0, when it holds words only (a title
    // above the columns), or -1, and its cells joined by blanks: what a table without any readable
    // row shows instead.
    int FirstTitle = -1;
    std::string FirstTitleText;

    int RowsRead() const { return Readable.GetRowCount(); }
};

// What each row of an import holds, column by column: numbers of the quantities in Numbers, in
// that order, the first Required of them in every row and the others where the row has them; then,
// with Label, one more cell of any text (a name, a group). Nothing else may stand in a row: a word
// where a number stands, a blank cell amid the values (a value left out), a number more than the
// columns or a cell behind the label refuses the row, so no value moves into another column or is
// left behind. Blank cells behind the row's last value hold nothing. A number its quantity refuses
// (TQuantity::Read) refuses the row with the quantity's rule, unless KeepOutside: a document that
// keeps a typed value outside the domain marked invalid keeps a pasted one alike.
struct TImportRowLayout
{
    std::vector<TQuantity> Numbers;
    std::size_t Required = 0;
    bool Label = false;
    bool KeepOutside = false;

    // Whether every number is a whole one: a row then holds no decimal separator.
    bool WholeNumbersOnly() const;
};

// Where one row's values stand, as ReadImportRow finds them.
struct TImportRowCells
{
    enum TVerdict : int
    {
        rBlank,  // nothing but blanks
        rWords,  // words only, no number and none meant: a title above the columns, or a note
        rTaken,  // the row fits the layout
        rRefused // it does not
    };
    TVerdict Verdict = rBlank;
    // The columns of the numbers in their order (rTaken), and of the label or -1.
    std::vector<int> Numbers;
    int Label = -1;
    // Where a refused row failed: the cell meant as a number that is none the table reads, or that a
    // quantity refuses (its rule in Rule), or -1 when the row as a whole does not fit.
    int RefusedCol = -1;
    const TQuantity* Rule = nullptr;
};

// Reads row ARow of ATable by ALayout into ACells (reused from row to row: an import of a million rows
// allocates nothing per row). Every import of rows reads them with this one function, so the rows a
// question counts are the rows the import takes.
void ReadImportRow(const TDataImportContainer& ATable, int ARow, const TImportRowLayout& ALayout,
                   TImportRowCells& ACells);

// The rows of ATable that fit ALayout (ReadImportRow). Rows of blanks only are passed over, and so is
// the first row that holds something when it holds words only: the title above the columns. Every
// other row is refused: a row of words amid the values may be values written in a way the import
// does not read.
TImportRows SelectImportRows(const TDataImportContainer& ATable, const TImportRowLayout& ALayout);

// A row is read when it holds at least ANumbers cells that are numbers in the table's notation, no
// cell that was meant as a number but is none (GetIsUnreadableNumber: the other notation, NaN,
// infinity, beyond the bound), and its i-th number is one that ARules[i] takes, where there is
// such a rule. Words between the numbers and numbers behind them are passed over: the reading of
// the imports that take the first numbers of a row wherever they stand.
TImportRows SelectImportRows(const TDataImportContainer& ATable, int ANumbers,
                             const std::vector<TQuantity>& ARules = {});
