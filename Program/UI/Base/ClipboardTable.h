#pragma once

// Tables through the system clipboard, as text: cells separated by TAB, rows by CR LF.

#include "Mathematik/DataImportContainer.h"

#include <QApplication>
#include <QClipboard>

#include <string>

// The clipboard's text, in UTF-8.
inline std::string ClipboardText()
{
    return QApplication::clipboard()->text().toStdString();
}

inline void CopyTableToClipboard(const TDataImportContainer& ATable)
{
    QApplication::clipboard()->setText(QString::fromStdString(ATable.GetAsString()));
}

inline TDataImportContainer TableFromClipboard()
{
    // The clipboard's UTF-16 copy, twice the size of the text, is gone before the table is built.
    return TDataImportContainer(ClipboardText());
}

// Whether a paste command has anything to read.
inline bool ClipboardHasText()
{
    return !QApplication::clipboard()->text().isEmpty();
}
