#pragma once

// Which rows of a table an import takes, decided once for every paste, Insert, Append and import,
// before anything is replaced: a row the import cannot read is reported, never passed over
// without a word nor read as something else.

#include "DataImportContainer.h"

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
    // The first row of words only (a title, a note), from 0, or -1, and its cells joined by blanks:
    // what a table without any readable row shows instead.
    int FirstTitle = -1;
    std::string FirstTitleText;

    int RowsRead() const { return Readable.GetRowCount(); }
};

// A row is read when it holds at least ANumbers cells that are numbers in the table's notation and
// no cell that was meant as a number but is none (GetIsUnreadableNumber: the other notation, NaN,
// infinity, beyond the bound). Rows of blanks only and rows of words only (titles above the
// columns, notes between the rows: they hold no value that could be lost) are passed over; every
// other row is refused.
TImportRows SelectImportRows(const TDataImportContainer& ATable, int ANumbers);
