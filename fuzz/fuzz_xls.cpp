// The ".xls" path in one process: FreeXL (as the helper vlt-xlsread runs it) writes the stream and
// the program's side reads it back into a workbook. FreeXL's own faults on damaged files show up
// here; the program is shielded from them by running the helper in a process of its own.

#include "FreeXLReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    static QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("fuzz.xls"));
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) ||
        File.write(reinterpret_cast<const char*>(AData), static_cast<qint64>(ASize)) != static_cast<qint64>(ASize))
        std::abort();
    File.close();

    TWorkbook Workbook;
    Workbook.RemoveAllSheets();
    TXlsStreamReader Reader(Workbook, 1000000);
    TXlsStreamWriter Writer([&](std::string_view APiece) { Reader.Feed(APiece); });
    try
    {
        ReadXlsFile(QFile::encodeName(FileName).toStdString(), Writer);
        Reader.Finish();
    }
    catch (const ESpreadsheet&)
    {
    }
    return 0;
}
