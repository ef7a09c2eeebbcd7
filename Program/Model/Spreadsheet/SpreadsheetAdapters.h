#pragma once

// One adapter per spreadsheet library, behind SpreadsheetFile.h. Each raises what its library
// reports as it comes (library exceptions, or ESpreadsheet with a reason); SpreadsheetFile turns
// every failure into the one message that names the file.

#include "Workbook.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

enum TOrcusFormat : int
{
    ofXlsx,
    ofOds
};

// Reads all sheets of an ".xlsx" or ".ods" file's bytes into the (empty) workbook.
void ReadOrcusWorkbook(std::string_view ABytes, TOrcusFormat AFormat, TWorkbook& AWorkbook, std::size_t ACellBudget);
// Reads every member of an ".xlsx" or ".ods" archive to its end and refuses the archive when one
// fails its checksum, does not come to the size its headers claim or claims more than a
// worksheet of the cell budget can take: liborcus allocates each member by the claim before it
// inflates anything, and parses memory it never filled where the claim is too large. An archive
// without the member ARequired is refused too.
struct TVerifiedArchive
{
    // The names of the members that hold the text looked for.
    std::set<std::string> Holding;
    // The bytes of the required member.
    QByteArray Required;
};
TVerifiedArchive VerifyZipMembers(std::string_view ABytes, std::string_view AText, std::string_view ARequired);
// The inline strings of an ".xlsx" that liborcus has read into the workbook (liborcus drops them),
// from the worksheets among APartsWithInlineStrings (as VerifyZipMembers names them).
void ReadXlsxInlineStrings(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget,
                           const std::set<std::string>& APartsWithInlineStrings);
// Whether the text occurs in the bytes that ARead(buffer, size) hands over, up to APieceSize at a
// time (0 at the end), without holding them all: how that pass looks for inline strings at all.
bool PiecesContain(std::string_view AText, std::size_t APieceSize,
                   const std::function<std::size_t(char*, std::size_t)>& ARead);
// Reads all sheets of the ".xls" file through the helper program (see SetXlsReaderProgram).
void ReadXlsWorkbook(const QString& AFileName, TWorkbook& AWorkbook, std::size_t ACellBudget);

// Write the workbook to a new file at the path (in the file system's encoding).
void WriteXlsxWorkbook(const TWorkbook& AWorkbook, const std::string& APath);
void WriteOdsWorkbook(const TWorkbook& AWorkbook, const std::string& APath);
// The sheet names an ".xlsx" file gets: the library refuses []:*?/\, an apostrophe at either end,
// more than 31 characters and names equal but for case, so such names are mended (and numbered
// where they would clash) for the file only.
std::vector<std::string> XlsxSheetNames(const TWorkbook& AWorkbook);

// A cell address in A1 notation ("B3", "$B$3") as row and column from 0; false for anything else
// and for positions outside the sheet.
bool ParseCellAddress(std::string_view AAddress, int& ARow, int& ACol);

// Counts the cells a reader hands over and stops the reading once the budget is spent.
class TCellBudget
{
public:
    explicit TCellBudget(std::size_t ALimit) : FLeft(ALimit) {}
    void Spend() { Spend(1); }
    // As many cells at once, or none when the budget cannot take them all.
    void Spend(std::size_t ACount)
    {
        if (ACount > FLeft)
            throw ESpreadsheet("Die Datei enthält mehr Zellen, als gelesen werden können");
        FLeft -= ACount;
    }

private:
    std::size_t FLeft;
};

// A row element of an ".ods" that stands for several rows: the first of them and how many there are.
struct TOdsRowRepeat
{
    int Row = 0;
    int Count = 0;
};
// The repeated rows of every sheet, the sheets in the file's order.
using TOdsRowRepeats = std::vector<std::vector<TOdsRowRepeat>>;

// Reads the rows of the sheets in an ".ods" archive's content.xml, to be done before liborcus
// reads it: raises ESpreadsheet for what liborcus would misread or end the program on (a row
// outside every sheet, a repeat count that is not plain digits or runs the rows past 2^31).
TOdsRowRepeats ReadOdsRowRepeats(const QByteArray& AContent);
// liborcus reads a ".ods" row that the file repeats (table:number-rows-repeated) once and leaves
// its copies empty, though it counts them for the rows below. This pass gives every copy of a
// row that liborcus has read with content the cells of that row, spending the budget liborcus
// has left; copies past the sheet's last row raise ESpreadsheet, as cells there do.
void RepeatOdsRows(const TOdsRowRepeats& ARepeats, TWorkbook& AWorkbook, TCellBudget& ABudget);
