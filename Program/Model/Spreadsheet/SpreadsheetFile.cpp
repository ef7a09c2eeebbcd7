#include "SpreadsheetFile.h"

#include "SpreadsheetAdapters.h"

#include "Model/Base/DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <exception>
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
        ReadOrcusWorkbook(ABytes, ofXlsx, AWorkbook, ACellBudget);
        break;
    case sfOds:
        ReadOrcusWorkbook(ABytes, ofOds, AWorkbook, ACellBudget);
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
    return ReadWorkbook(AFileName,
                        [&](TWorkbook& AWorkbook)
                        {
                            QFile File(AFileName);
                            if (!File.open(QIODevice::ReadOnly))
                                throw ESpreadsheet("die Datei kann nicht geöffnet werden");
                            if (FileFormat == sfXls)
                            {
                                ReadXlsWorkbook(AFileName, AWorkbook, ACellBudget);
                                return;
                            }
                            const QByteArray Bytes = File.readAll();
                            if (File.error() != QFileDevice::NoError)
                                throw ESpreadsheet("die Datei kann nicht gelesen werden");
                            ReadBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())),
                                      FileFormat, {}, AWorkbook, ACellBudget);
                        });
}

void SaveWorkbook(const TWorkbook& AWorkbook, const QString& AFileName)
{
    const TSpreadsheetFormat FileFormat = SpreadsheetFormatOf(AFileName);
    if (FileFormat != sfXlsx && FileFormat != sfOds)
        UnknownFormat(AFileName);
    try
    {
        // The libraries write to a path of their own; the user's file is replaced only by the
        // finished bytes, so a failure leaves it as it was.
        QTemporaryDir Folder;
        if (!Folder.isValid())
            throw ESpreadsheet("kein Ordner für eine temporäre Datei");
        const QString TempName =
            Folder.filePath(FileFormat == sfXlsx ? QStringLiteral("workbook.xlsx") : QStringLiteral("workbook.ods"));
        const std::string TempPath = QFile::encodeName(TempName).toStdString();
        if (FileFormat == sfXlsx)
            WriteXlsxWorkbook(AWorkbook, TempPath);
        else
            WriteOdsWorkbook(AWorkbook, TempPath);
        QFile Temp(TempName);
        if (!Temp.open(QIODevice::ReadOnly))
            throw ESpreadsheet("die temporäre Datei fehlt");
        const QByteArray Bytes = Temp.readAll();
        QSaveFile File(AFileName);
        if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !CommitSaveFile(File))
            throw ESpreadsheet("die Datei kann nicht geschrieben werden");
    }
    catch (...)
    {
        throw ESpreadsheet(Format("Die Tabelle \"%s\" kann nicht gespeichert werden: %s",
                                  {AFileName.toStdString(), ReasonOf(std::current_exception())}));
    }
}
