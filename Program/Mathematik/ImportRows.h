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

// A row is read when it holds at least ANumbers cells that are numbers in the table's notation, no
// cell that was meant as a number but is none (GetIsUnreadableNumber: the other notation, NaN,
// infinity, beyond the bound), and its i-th number is one that ARules[i] takes, where there is
// such a rule (the angle and weight of a rose row as typing takes them). Rows of blanks only are
// passed over, and so is the first row that holds something when it holds words only: the title
// above the columns. Every other row is refused: a row of words amid the values may be values
// written in a way the import does not read.
TImportRows SelectImportRows(const TDataImportContainer& ATable, int ANumbers,
                             const std::vector<TQuantity>& ARules = {});
