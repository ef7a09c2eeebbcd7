#include "ResultTextFile.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"

#include <QByteArray>
#include <QSaveFile>

void SaveResultTable(const TDataImportContainer& ATable, const QString& AFileName)
{
    QByteArray text;
    for (int row = 0; row < ATable.GetRowCount(); ++row)
    {
        text += QByteArray::fromStdString(Format("%s: %s", {ATable.GetText(row, 0), ATable.GetText(row, 1)}));
        text += '\n';
    }
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text) != text.size() || !file.commit())
        throw Exception("Die Datei " + AFileName.toStdString() +
                        " kann nicht geschrieben werden: " + file.errorString().toStdString());
}
