#include "ResultTextFile.h"

#include "DataStreamer.h"
#include "DocumentFile.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"

#include <QByteArray>
#include <QIODevice>

void SaveResultTable(const TDataImportContainer& ATable, const QString& AFileName)
{
    QByteArray text;
    for (int row = 0; row < ATable.GetRowCount(); ++row)
    {
        text += QByteArray::fromStdString(Format("%s: %s", {ATable.GetText(row, 0), ATable.GetText(row, 1)}));
        text += '\n';
    }
    WriteDocumentFile(AFileName,
                      [&text](QIODevice& AFile)
                      {
                          if (AFile.write(text) != text.size())
                              throw EWriteError("Stream write error");
                      });
}
