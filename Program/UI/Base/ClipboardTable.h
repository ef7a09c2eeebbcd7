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

// Whether a paste command has anything to read.
inline bool ClipboardHasText()
{
    return !QApplication::clipboard()->text().isEmpty();
}
