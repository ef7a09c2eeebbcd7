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

void TCellBudget::Spend(std::size_t ACount)
{
    if (ACount > FLeft)
        throw ESpreadsheet(Tr("Spreadsheet", "Die Datei enthält mehr Zellen, als gelesen werden können"));
    FLeft -= ACount;
}

void TCellBudget::SpendText(std::size_t ATextBytes, std::size_t ACount)
{
    if (ATextBytes != 0 && ACount > FTextLeft / ATextBytes)
        throw ESpreadsheet(Tr("Spreadsheet", "Die Datei enthält mehr Text, als gelesen werden kann"));
    Spend(ACount);
    FTextLeft -= ATextBytes * ACount;
}

std::string FailureReason(std::exception_ptr AError)
{
    // Our own messages quote files only in excerpts; this bounds those of code that forgot to.
    constexpr std::size_t CMaxMessageLength = 1000;
    try
    {
        std::rethrow_exception(AError);
    }
    catch (const ERangeError&)
    {
        return Tr("Spreadsheet", "ein Wert liegt außerhalb des erlaubten Bereichs");
    }
    catch (const Exception& E)
    {
        const std::string_view Reason = E.what();
        if (Reason.empty())
            return Tr("Spreadsheet", "ungültiger Inhalt");
        return Reason.size() > CMaxMessageLength ? TextExcerpt(Reason, CMaxMessageLength) : std::string(Reason);
    }
    catch (const std::bad_alloc&)
    {
        return Tr("Spreadsheet", "zu wenig Arbeitsspeicher");
    }
    catch (...)
    {
        // Other libraries' messages are English words or class names, and may quote the file.
        return Tr("Spreadsheet", "ungültiger Inhalt");
    }
}

namespace
{
[[noreturn]] void ReadFailed(const QString& AFileName, const std::string& AReason)
{
    throw ESpreadsheet(Format(Tr("Spreadsheet", "Die Tabelle \"%s\" kann nicht gelesen werden: %s"),
                              {AFileName.toStdString(), AReason}));
}

[[noreturn]] void UnknownFormat(const QString& AFileName)
{
    const QString Suffix = QFileInfo(AFileName).suffix();
    throw ESpreadsheet(Format(Tr("Spreadsheet", "Unbekanntes Dateiformat (%s)"),
                              {Suffix.isEmpty() ? std::string() : (u'.' + Suffix).toStdString()}));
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
        ReadFailed(AFileName, FailureReason(std::current_exception()));
    }
    if (Workbook.SheetCount() == 0)
        ReadFailed(AFileName, Tr("Spreadsheet", "die Datei enthält kein Tabellenblatt"));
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
                                    throw ESpreadsheet(Tr("Spreadsheet", "keine temporäre Datei"));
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
    // block the window, and says why the system could not open or read the file. The helper that
    // reads ".xls" opens the file itself, so the program only checks that it opens: read whole, a
    // file of gigabytes would take as much memory for nothing.
    QByteArray Bytes;
    try
    {
        if (FileFormat == sfXls)
            CheckDocumentFileReadable(AFileName);
        else
            Bytes = ReadDocumentFile(AFileName);
    }
    catch (const EPlotInfoFileError& E)
    {
        throw ESpreadsheet(E.what());
    }
    return ReadWorkbook(AFileName,
                        [&](TWorkbook& AWorkbook)
                        {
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
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Die Tabelle \"%s\" kann nicht gespeichert werden: %s"),
                                  {AFileName.toStdString(), FailureReason(std::current_exception())}));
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
