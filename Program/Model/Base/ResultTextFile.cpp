/*
 * Joins the first two columns of each row into a line ended by a line feed and hands the complete
 * text over in one write; without rows the text is empty.
 */
#include "ResultTextFile.h"

#include "DocumentFile.h"

#include "Mathematik/RunTime.h"

#include <QByteArray>

void SaveResultTable(const TDataImportContainer& ATable, const QString& AFileName)
{
    QByteArray text;
    for (int row = 0; row < ATable.GetRowCount(); ++row)
    {
        text += QByteArray::fromStdString(
            Format("%s: %s", {std::string(ATable.GetText(row, 0)), std::string(ATable.GetText(row, 1))}));
        text += '\n';
    }
    WriteDocumentBytes(AFileName, text);
}
