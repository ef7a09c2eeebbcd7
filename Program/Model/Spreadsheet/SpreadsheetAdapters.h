#pragma once

// One adapter per spreadsheet library, behind SpreadsheetFile.h. Each raises what its library
// reports as it comes (library exceptions, or ESpreadsheet with a reason); SpreadsheetFile turns
// every failure into the one message that names the file.

#include "SpreadsheetFile.h"
#include "SpreadsheetProgress.h"
#include "Workbook.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// The lines of a note that names sheets or cells: at most ten are named, a workbook may have
// thousands; the rest are counted ("und 5 weitere").
class TNamedLines
{
public:
    void Add(const std::string& ALine);
    // As Add, with the line made only when it is named: a file with a million such cells makes
    // ten lines, and counts the rest.
    template <class TMakeLine> void AddMade(const TMakeLine& AMakeLine)
    {
        if (++FCount <= CMaxNamed)
        {
            FLines += '\n';
            FLines += AMakeLine();
        }
    }
    std::size_t Count() const { return FCount; }
    // The lines, each after a line break.
    std::string Text() const;

private:
    // How many lines a note names before it counts the rest.
    static constexpr std::size_t CMaxNamed = 10;

    std::string FLines;
    std::size_t FCount = 0;
};

// How a reader came to put U+FFFD into a text: bytes that are no UTF-8 where the file declares
// UTF-8, a UTF-16 surrogate without its partner, bytes that the file's code page does not define,
// a character that XML cannot hold (raw or as a reference: control characters, U+FFFE, U+FFFF, a
// surrogate).
enum TTextRepair : int
{
    trNotUtf8,
    trLoneSurrogate,
    trCodePage,
    trNotXml,
    trRepairKinds
};

// What a reader mended, told to the user in the notes of the load: one note for the cells and
// one for the sheet names of each kind of repair.
class TTextRepairs
{
public:
    void Cells(TTextRepair AKind, std::size_t ACount = 1) { FCells[AKind] += ACount; }
    // A sheet name, as it reads mended.
    void SheetName(TTextRepair AKind, const std::string& AName);
    void AddNotes(TSpreadsheetNotes& ANotes) const;

    // The cells and names mended by MendXmlText, by the bits it gave.
    void MendedCells(unsigned AMended, std::size_t ACount = 1);
    void MendedSheetName(unsigned AMended, const std::string& AName);

private:
    std::size_t FCells[trRepairKinds] = {};
    TNamedLines FSheetNames[trRepairKinds];
    std::string FFirstSheetName[trRepairKinds];
};

// Why the note of a load names cells.
enum TNamedCellsKind : int
{
    // The file gives a number that is none ("1,5"); the cell keeps the text.
    nckNotNumbers,
    // The file gives a date or a time that is none ("2024-13-05"); the cell keeps the text.
    nckNotDatesOrTimes,
    // The file gives the cell once more; it keeps the value given last.
    nckGivenAgain,
    // The file stores no result of the cell's formula; the cell holds the formula's text.
    nckFormulasWithoutResult
};

// The cells that one note of the load names, each with what the file gives for it.
class TNamedCells
{
public:
    explicit TNamedCells(TNamedCellsKind AKind) : FKind(AKind) {}
    void Add(const std::string& ASheet, std::int64_t ARow, std::int64_t ACol, std::string_view AText);
    // A cell given again: the value it held, and the one it holds now.
    void Add(const std::string& ASheet, std::int64_t ARow, std::int64_t ACol, std::string_view AEarlier,
             std::string_view ALater);
    void AddNote(TSpreadsheetNotes& ANotes) const;

private:
    TNamedCellsKind FKind;
    TNamedLines FCells;
};

// The cells a file gives twice at one place, which damage makes of a cell's row or column: the
// later value stays, as in the office programs, and the note names each place with both values.
class TTwiceGivenCells
{
public:
    // Writes a cell of ASheet by AWrite, noting the cell it replaces.
    template <class TWrite> void Write(TWorksheet& ASheet, int ARow, int ACol, const TWrite& AWrite)
    {
        if (!ASheet.FindCell(ARow, ACol))
        {
            AWrite();
            return;
        }
        const std::string Earlier = Shown(ASheet, ARow, ACol);
        AWrite();
        FCells.Add(ASheet.Name(), ARow, ACol, Earlier, Shown(ASheet, ARow, ACol));
    }
    void AddNote(TSpreadsheetNotes& ANotes) const { FCells.AddNote(ANotes); }

private:
    static std::string Shown(const TWorksheet& ASheet, int ARow, int ACol);

    TNamedCells FCells{nckGivenAgain};
};

// Reads all sheets of an ".xlsx" file's bytes into the (empty) workbook, by our own reader; what it
// mended goes to ANotes.
void ReadXlsxWorkbook(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget,
                      TSpreadsheetNotes& ANotes);
// The format's escape "_xHHHH_" (a UTF-16 code unit in hexadecimal) starting at APos.
bool StartsXlsxEscape(std::string_view AText, std::size_t APos);
// A text of an ".xlsx" with its escapes replaced by the characters they stand for: "_x000D_" is a
// carriage return, "_x005F_" the "_" that keeps a literal "_x0041_" from being read as "A". An
// escaped surrogate without its partner becomes U+FFFD, and AMended, when given, true.
std::string DecodeXlsxEscapes(std::string AText, bool* AMended = nullptr);

// Reads all sheets of an ".ods" file's bytes into the (empty) workbook, by our own reader. What it
// mended or left out of the workbook goes to ANotes.
void ReadOdsWorkbook(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget, TSpreadsheetNotes& ANotes);
// Reads all sheets of the ".xls" file through the helper program (see SetXlsReaderProgram); the
// helper's notes go to ANotes.
void ReadXlsWorkbook(const QString& AFileName, TWorkbook& AWorkbook, std::size_t ACellBudget,
                     TSpreadsheetNotes& ANotes);

// The longest text of an ".xlsx" cell, in UTF-16 code units as the format counts them.
inline constexpr std::size_t CMaxXlsxTextLength = 32767;

// The bytes of the workbook as an ".xlsx" or ".ods" file, made in memory: a failure or the end of
// the program on the way leaves no file anywhere. AChanges, when given, receives what the file
// holds otherwise than the workbook: the names the sheets have in the file (XlsxSheetNames,
// OdsSheetNames) and the texts that the format cannot hold as they are: in ".ods", a character
// that XML cannot hold becomes U+FFFD (ReplaceNonXmlCharacters), where ".xlsx" keeps it as an
// escape; ".xlsx" cuts a text after CMaxXlsxTextLength code units, never within a character. A
// text that is no UTF-8 is refused, naming its cell (UnwritableCell).
QByteArray XlsxWorkbookBytes(const TWorkbook& AWorkbook, TSavedChanges* AChanges = nullptr);
QByteArray OdsWorkbookBytes(const TWorkbook& AWorkbook, TSavedChanges* AChanges = nullptr);
// The sheet names a file gets. Office programs rename, on opening either format, a name with
// []:*?/\, an apostrophe at either end, an empty one and names equal but for case; ".xlsx" refuses
// besides more than 31 UTF-16 code units and XML control characters. Such names are mended (and
// numbered where they would clash) for the file only.
std::vector<std::string> XlsxSheetNames(const TWorkbook& AWorkbook);
std::vector<std::string> OdsSheetNames(const TWorkbook& AWorkbook);

// White space as XML defines it.
inline bool IsXmlSpace(char AChar)
{
    return AChar == ' ' || AChar == '\t' || AChar == '\n' || AChar == '\r';
}

// A number written in a file: "." as decimal separator, nothing around it. The largest double
// written with 15 or 16 digits, which rounds it up beyond the range of double, reads as the
// largest double.
bool ParseFileNumber(std::string_view AText, double& AValue);
// The other way, as the writers put numbers into files: the shortest text that reads back to the
// same double, in ABuffer (32 bytes hold every double).
std::string_view FileNumberText(double AValue, char (&ABuffer)[32]);
// Dates and times as the spreadsheet readers give them, ISO text: "2024-03-05", with the time of
// day when it is not midnight ("2024-03-05T14:30:00", milliseconds when there are any); a time
// alone as "14:30:00".
std::string IsoDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, double ASecond);
std::string IsoTime(int AHour, int AMinute, double ASecond);
// A boolean as every spreadsheet reader gives it, whatever form its file stores it in.
inline std::string_view BooleanText(bool AValue)
{
    return AValue ? "TRUE" : "FALSE";
}

// Sheets nest a handful of elements; a part nested deeper than this is refused before its
// reading takes long or goes deep.
inline constexpr int CMaxXmlDepth = 256;
// Raises ESpreadsheet when ADepth exceeds CMaxXmlDepth.
void CheckXmlDepth(int ADepth);

// Raises ESpreadsheet, naming the part (APart, the archive member), the byte and what is wrong
// there, unless every piece of markup in the text is complete: tags closed by ">", names with at
// most one colon, between prefix and name, attribute values quoted and closed, references
// "&#digits;", "&#xhex;" and the five that XML defines ("&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;") whole, comments, CDATA sections and processing instructions ended, no document type
// declaration (neither format has one), no tag with an attribute twice, and the root element ended.
// Whether the elements nest is left to the parser, which checks it. liborcus's XML parser must see
// nothing else (XmlMarkup.h).
void CheckXmlMarkup(std::string_view AText, std::string_view APart);
// The message for markup that is refused at AOffset of the part, for AReason.
std::string DamagedXml(std::string_view APart, std::int64_t AOffset, const std::string& AReason);

// The bytes of a part as an XML processor reads them (XML 1.0, sections 2.11 and 3.3.3): a raw
// CR LF, and a CR alone, read as one LF, and a raw tab, LF or CR within an attribute value as a
// space; characters written as references ("&#13;", "&#10;", "&#9;") stay what they are, as the
// parser decodes them later. The markup is checked first (CheckXmlMarkup). A reference to a
// surrogate ("&#xD800;") becomes one to U+FFFF, of the same length: the parser would hand it on as
// three bytes that read as no UTF-8, while it is one character that XML cannot hold, which
// MendXmlText mends as such. A part without a CR, without such white space in values and without
// such references is taken as it is, without a copy.
class TXmlPartText
{
public:
    TXmlPartText(const QByteArray& APart, std::string_view APartName);

    std::string_view Text() const { return {FBytes.constData(), static_cast<std::size_t>(FBytes.size())}; }
    // The offset in the part as the file holds it of an offset in Text().
    std::int64_t FileOffset(std::int64_t AOffset) const;

private:
    QByteArray FBytes;
    // Where in Text() a CR of a CR LF was left out, in ascending order.
    std::vector<std::size_t> FDropped;
};

// Every byte of the text that begins no well-formed UTF-8 sequence (a stray byte, a surrogate, an
// overlong form) becomes U+FFFD; true when there was one. The readers pass every sheet name and
// cell text through it: files that declare UTF-8 do not always hold it, and what the workbook holds
// must be text that the writers, the grid and the clipboard can take.
bool MendUtf8(std::string& AText);
// When the UTF-8 text holds a character that XML cannot hold (IsXmlCharacter): true, and AReplaced
// the text with U+FFFD for each. ESpreadsheet for a text that is no UTF-8 (NextCodePoint).
bool ReplaceNonXmlCharacters(std::string_view AText, std::string& AReplaced);
// MendUtf8, then ReplaceNonXmlCharacters, for a text read from XML: the parser hands on what a
// file holds raw or as a reference ("&#1;", "&#xFFFE;"), where other programs refuse the file. The
// result has a bit (1 << TTextRepair) for each kind of repair: trNotUtf8, trNotXml; 0 when the
// text is unchanged.
unsigned MendXmlText(std::string& AText);

// The code point at APos of a UTF-8 text, APos moved behind it; ESpreadsheet when the bytes there
// are no well-formed UTF-8 (a surrogate is none either).
char32_t NextCodePoint(std::string_view AText, std::size_t& APos);
// Whether XML 1.0 can hold the code point at all (raw or as a reference): every one but the C0
// controls other than tab, LF and CR, and U+FFFE and U+FFFF.
bool IsXmlCharacter(char32_t ACodePoint);
// The writers' refusal of a cell they cannot keep in the file: ESpreadsheet naming sheet and cell.
[[noreturn]] void UnwritableCell(const TWorksheet& ASheet, TCellPosition APosition, const std::string& AReason);

// A cell address in A1 notation ("B3", "$B$3") as row and column from 0; false for anything else
// and for positions outside the sheet.
bool ParseCellAddress(std::string_view AAddress, int& ARow, int& ACol);

// The reason for a failure, as a message gives it after the file's name: our own exceptions with
// their (translated) messages, library errors (malformed XML, memory, values out of range) in
// the interface language, and never more than a short excerpt of what the file holds.
std::string FailureReason(std::exception_ptr AError);

// How many bytes of text a reader may hand over per cell of the budget: a few short texts per cell
// on average, while a file that repeats one long text into every cell is stopped long before its
// copies fill the memory.
inline constexpr std::size_t CTextBytesPerBudgetCell = 64;

// Counts the cells a reader hands over, and the bytes of their texts, and stops the reading once
// either budget is spent.
class TCellBudget
{
public:
    explicit TCellBudget(std::size_t ALimit) : FLeft(ALimit), FTextLeft(ALimit * CTextBytesPerBudgetCell) {}
    void Spend() { Spend(1); }
    // As many cells at once, or none when the budget cannot take them all.
    void Spend(std::size_t ACount);
    // ACount cells that each hold a text of ATextBytes bytes.
    void SpendText(std::size_t ATextBytes, std::size_t ACount = 1);
    // ACount cells whose texts come to ATextBytes bytes together: a sheet taken again costs what
    // reading it cost.
    void SpendCells(std::size_t ACount, std::size_t ATextBytes);

private:
    std::size_t FLeft;
    std::size_t FTextLeft;
};
