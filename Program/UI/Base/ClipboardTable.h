#pragma once

// Tables through the system clipboard, as text: cells separated by TAB, rows by CR LF.

#include "Mathematik/DataImportContainer.h"

#include <QApplication>
#include <QClipboard>

#include <string>

inline void CopyTableToClipboard(const TDataImportContainer& ATable)
{
    QApplication::clipboard()->setText(QString::fromStdString(ATable.GetAsString()));
}

inline TDataImportContainer TableFromClipboard()
{
    // The clipboard's UTF-16 copy, twice the size of the text, is gone before the table is built.
    const std::string text = QApplication::clipboard()->text().toStdString();
    return TDataImportContainer(text);
}

// The clipboard's text as rows of values to import: split as rows typed by hand are
// (TDataImportContainer::ParseRows), not only at TABs as a table's cells.
inline TDataImportContainer RowsFromClipboard()
{
    const std::string text = QApplication::clipboard()->text().toStdString();
    TDataImportContainer rows;
    rows.ParseRows(text);
    return rows;
}

// Whether a paste command has anything to read.
inline bool ClipboardHasText()
{
    return !QApplication::clipboard()->text().isEmpty();
}
