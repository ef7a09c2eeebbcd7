#pragma once

// Spreadsheet files in and out of a workbook: ".xls", ".xlsx" and ".ods" are read, ".xlsx" and
// ".ods" written. Whatever a library reports becomes one ESpreadsheet whose German message names
// the file; a failed save leaves an existing file as it was.

#include "Workbook.h"

#include "Model/Base/DocumentFile.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TSpreadsheetFormat : int
{
    sfUnknown,
    sfXls,
    sfXlsx,
    sfOds
};

// A text of the workbook (UTF-8) as Qt holds it, every character kept: QString::fromUtf8 drops a
// U+FEFF at the start as a byte-order mark, while in a cell or a sheet name it is a character.
// Every cell text on its way to Qt goes through here: the grids' editors, the clipboard, questions
// that name a sheet.
QString SpreadsheetText(std::string_view AText);

// The format of a file name by its extension, in any letter case.
TSpreadsheetFormat SpreadsheetFormatOf(const QString& AFileName);

// What a load or a save had to change for the workbook or the file to hold what the other holds,
// each note a message for the user in the interface language: texts of a file that were no UTF-8,
// rows of an ".ods" within other rows, whose cells are left out, sheet names that a format does
// not allow.
using TSpreadsheetNotes = std::vector<std::string>;

// Reads every sheet of the file. An unknown extension, a file that cannot be read (with the
// system's reason, as documents give it), one that is no regular file (a folder, a FIFO, a
// device), a file that is no spreadsheet of its format, an encrypted one or one that hands over
// more than ACellBudget cells raises ESpreadsheet. What the reading changed goes to ANotes; the
// state the file was read in to AState (also of an ".xls", which the helper reads; none for a
// file that changed while it was read). The reading reports its progress (ReportWorkProgress), up to 1
// once the workbook is whole; a cancel by the user raises ECancelled as it is. A load that fails
// or is cancelled leaves ANotes and AState as they were.
TWorkbook LoadWorkbook(const QString& AFileName, std::size_t ACellBudget = CDefaultCellBudget,
                       TSpreadsheetNotes* ANotes = nullptr, std::optional<TDocumentFileState>* AState = nullptr);
// The same for the bytes of a file of the given format; AFileName only names it in messages.
TWorkbook WorkbookFromBytes(std::string_view ABytes, TSpreadsheetFormat AFormat, const QString& AFileName,
                            std::size_t ACellBudget = CDefaultCellBudget, TSpreadsheetNotes* ANotes = nullptr);

// ".xls" is read by a helper program, in a short-lived process of its own, so that a damaged
// file can never take the program down; it hands the workbook over. By default that is "vlt-xlsread"
// beside the running program; the tests, which run from folders of their own, name it here. The
// helper is taken for hung, stopped and the file for damaged when it sends nothing for ASilenceMs.
// An empty name goes back to the default.
inline constexpr int CXlsReaderSilenceMs = 30000;
void SetXlsReaderProgram(const QString& AProgram, int ASilenceMs = CXlsReaderSilenceMs);
QString XlsReaderProgram();

// What a saved file holds otherwise than the workbook it was saved from: sheet names that the
// format does not allow, texts with characters that it cannot hold and texts longer than it holds,
// as the file holds them, and values that it cannot hold as their type (TValueType), which it holds
// as their text.
struct TSavedChanges
{
    enum TTextChange : int
    {
        // Characters the format cannot hold are U+FFFD.
        tcReplaced,
        // The text is cut at the longest the format holds.
        tcCut
    };
    struct TText
    {
        int Sheet = 0;
        TCellPosition Position;
        std::string Text;
        TTextChange Change = tcReplaced;
    };
    // The name of every sheet in the file, in the workbook's order.
    std::vector<std::string> SheetNames;
    // Only the cells whose text the file holds otherwise.
    std::vector<TText> Texts;
    // Only the cells that the file holds as a text where the workbook has a date, a boolean, ...
    std::vector<TText> AsTexts;

    // Makes the workbook (the one saved) what the file holds.
    void ApplyTo(TWorkbook& AWorkbook) const;
};

// The format a workbook is written in under AFileName, by the extension: ".xlsx" or ".ods"; any
// other extension, or none, raises ESpreadsheet saying which formats are written.
TSpreadsheetFormat WorkbookSaveFormat(const QString& AFileName);
// Writes the whole workbook as ".xlsx" or ".ods", by the extension; any other extension raises
// ESpreadsheet (WorkbookSaveFormat) and writes nothing. As documents are saved, the file is replaced only when the
// whole workbook was written, through a temporary file beside it; a target that is no regular
// file is refused, and failures name the system's reason. What the file holds otherwise than the
// workbook goes to ANotes, and to AChanges, once the file is written.
void SaveWorkbook(const TWorkbook& AWorkbook, const QString& AFileName, TSpreadsheetNotes* ANotes = nullptr,
                  TSavedChanges* AChanges = nullptr);
