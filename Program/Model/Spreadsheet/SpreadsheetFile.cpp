#include "SpreadsheetFile.h"

#include "SpreadsheetAdapters.h"

#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentFile.h"

#include "Mathematik/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <exception>
#include <new>
#include <optional>

namespace
{
// Libraries throw all kinds of exceptions, some with an empty message (liborcus on junk).
std::string ReasonOf(std::exception_ptr AError)
{
    try
    {
        std::rethrow_exception(AError);
    }
    // The library's own word for it ("std::bad_alloc") tells the user nothing.
    catch (const std::bad_alloc&)
    {
        return Tr("SpreadsheetFile", "nicht genug Arbeitsspeicher");
    }
    catch (const std::exception& E)
    {
        const std::string Reason = E.what();
        return Reason.empty() ? std::string("ungültiger Inhalt") : Reason;
    }
    catch (...)
    {
        return "ungültiger Inhalt";
    }
}

[[noreturn]] void ReadFailed(const QString& AFileName, const std::string& AReason)
{
    throw ESpreadsheet(Format("Die Tabelle \"%s\" kann nicht gelesen werden: %s", {AFileName.toStdString(), AReason}));
}

[[noreturn]] void UnknownFormat(const QString& AFileName)
{
    const QString Suffix = QFileInfo(AFileName).suffix();
    throw ESpreadsheet(
        Format("Unbekanntes Dateiformat (%s)", {Suffix.isEmpty() ? std::string() : (u'.' + Suffix).toStdString()}));
}

void ReadBytes(std::string_view ABytes, TSpreadsheetFormat AFormat, const QString& AXlsPath, TWorkbook& AWorkbook,
               std::size_t ACellBudget)
{
    switch (AFormat)
    {
    case sfXlsx:
        ReadXlsxWorkbook(ABytes, AWorkbook, ACellBudget);
        break;
    case sfOds:
        ReadOdsWorkbook(ABytes, AWorkbook, ACellBudget);
        break;
    case sfXls:
        ReadXlsWorkbook(AXlsPath, AWorkbook, ACellBudget);
        break;
    case sfUnknown:
        break;
    }
}

// Runs the reader; whatever it raises becomes the one message that names the file.
template <class TRead> TWorkbook ReadWorkbook(const QString& AFileName, TRead&& ARead)
{
    TWorkbook Workbook;
    Workbook.RemoveAllSheets();
    try
    {
        ARead(Workbook);
    }
    catch (...)
    {
        ReadFailed(AFileName, ReasonOf(std::current_exception()));
    }
    if (Workbook.SheetCount() == 0)
        ReadFailed(AFileName, "die Datei enthält kein Tabellenblatt");
    return Workbook;
}
} // namespace

TSpreadsheetFormat SpreadsheetFormatOf(const QString& AFileName)
{
    const QString Suffix = QFileInfo(AFileName).suffix().toLower();
    if (Suffix == u"xls")
        return sfXls;
    if (Suffix == u"xlsx")
        return sfXlsx;
    if (Suffix == u"ods")
        return sfOds;
    return sfUnknown;
}

TWorkbook WorkbookFromBytes(std::string_view ABytes, TSpreadsheetFormat AFormat, const QString& AFileName,
                            std::size_t ACellBudget)
{
    if (AFormat == sfUnknown)
        UnknownFormat(AFileName);
    return ReadWorkbook(AFileName,
                        [&](TWorkbook& AWorkbook)
                        {
                            QString XlsPath;
                            // The .xls reader reads only from a path; the folder costs more than
                            // reading a small .xlsx, so the other formats go without.
                            std::optional<QTemporaryDir> Folder;
                            if (AFormat == sfXls)
                            {
                                Folder.emplace();
                                QFile File(Folder->filePath(QStringLiteral("workbook.xls")));
                                if (!Folder->isValid() || !File.open(QIODevice::WriteOnly) ||
                                    File.write(ABytes.data(), static_cast<qint64>(ABytes.size())) !=
                                        static_cast<qint64>(ABytes.size()))
                                    throw ESpreadsheet("keine temporäre Datei");
                                File.close();
                                XlsPath = File.fileName();
                            }
                            ReadBytes(ABytes, AFormat, XlsPath, AWorkbook, ACellBudget);
                        });
}

TWorkbook LoadWorkbook(const QString& AFileName, std::size_t ACellBudget)
{
    const TSpreadsheetFormat FileFormat = SpreadsheetFormatOf(AFileName);
    if (FileFormat == sfUnknown)
        UnknownFormat(AFileName);
    // Through the documents' way of reading a file: it refuses a FIFO or a device, which would
    // block the window, and says why the system could not open or read the file.
    QByteArray Bytes;
    try
    {
        Bytes = ReadDocumentFile(AFileName);
    }
    catch (const EPlotInfoFileError& E)
    {
        throw ESpreadsheet(E.what());
    }
    return ReadWorkbook(AFileName,
                        [&](TWorkbook& AWorkbook)
                        {
                            // The helper that reads ".xls" opens the file itself.
                            ReadBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())),
                                      FileFormat, AFileName, AWorkbook, ACellBudget);
                        });
}

void SaveWorkbook(const TWorkbook& AWorkbook, const QString& AFileName)
{
    const TSpreadsheetFormat FileFormat = SpreadsheetFormatOf(AFileName);
    if (FileFormat != sfXlsx && FileFormat != sfOds)
        UnknownFormat(AFileName);
    QByteArray Bytes;
    try
    {
        Bytes = FileFormat == sfXlsx ? XlsxWorkbookBytes(AWorkbook) : OdsWorkbookBytes(AWorkbook);
    }
    catch (...)
    {
        throw ESpreadsheet(Format("Die Tabelle \"%s\" kann nicht gespeichert werden: %s",
                                  {AFileName.toStdString(), ReasonOf(std::current_exception())}));
    }
    // As the documents are saved: into a temporary file beside the target that replaces it only
    // when all was written; a FIFO or a device in its place is refused, and failures name the
    // system's reason.
    try
    {
        WriteDocumentBytes(AFileName, Bytes);
    }
    catch (const EPlotInfoFileError& E)
    {
        throw ESpreadsheet(E.what());
    }
}
