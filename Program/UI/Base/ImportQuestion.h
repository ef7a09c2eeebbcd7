#pragma once

// The one place where every paste, Insert, Append and import tells the user which rows of a table
// it cannot read, before anything is replaced.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/ImportRows.h"
#include "Mathematik/Quantity.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;
struct TSkippedLines;

// Where the table came from, as the messages name it.
enum class TImportSource
{
    Clipboard,
    File,
    // Cells of the table editor dragged onto a window.
    Cells
};

// The rows of ATable that an import of ANumbers numbers per row takes (SelectImportRows, with the
// rules of the row's first numbers), in the table's notation. AExpected names what a row holds
// ("Azimut und Fallwinkel"). When no row can be read the user is told why (what a row should hold,
// the decimal separator, the first row refused, what stands there and the rule it breaks) and
// nothing is returned, so nothing changes. When some rows cannot be read the user is told how many
// and which, and chooses between the rest and nothing.
std::optional<TDataImportContainer> RowsToImport(QWidget* AParent, const TDataImportContainer& ATable, int ANumbers,
                                                 const QString& AExpected,
                                                 TImportSource ASource = TImportSource::Clipboard,
                                                 const std::vector<TQuantity>& ARules = {});
// RowsToImport of the rows that fit ALayout (SelectImportRows): a row with a value more or less
// than its columns, or a word where a number stands, is refused with the others. A layout of whole
// numbers only names no decimal separator in what it tells.
std::optional<TDataImportContainer> RowsToImport(QWidget* AParent, const TDataImportContainer& ATable,
                                                 const TImportRowLayout& ALayout, const QString& AExpected,
                                                 TImportSource ASource);
// RowsToImport of the clipboard's text, split into rows and cells as rows typed by hand are
// (TDataImportContainer::ParseRows): at TABs, semicolons, blanks or commas.
std::optional<TDataImportContainer> ClipboardRowsToImport(QWidget* AParent, int ANumbers, const QString& AExpected,
                                                          const std::vector<TQuantity>& ARules = {});
std::optional<TDataImportContainer> ClipboardRowsToImport(QWidget* AParent, const TImportRowLayout& ALayout,
                                                          const QString& AExpected);

// Tells the user which lines of a Strixel file hold no orientation and asks whether the others are
// taken (Yes) or nothing (No); the program's TLinearParser::SetSkippedLinesQuestion.
bool AskToSkipLines(const TSkippedLines& ALines);
