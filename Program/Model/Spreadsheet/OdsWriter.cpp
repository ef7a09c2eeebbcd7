// ".ods" written by ourselves: a zip archive (libzip) with the stored "mimetype" first, the
// sheets in "content.xml" (QXmlStreamWriter) and the manifest. Numbers go into office:value in
// their shortest form that reads back to the same double; gaps become repeat counts.

#include "SpreadsheetAdapters.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamWriter>

#include <zip.h>

#include <charconv>
#include <cmath>

namespace
{
const QString COffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString CTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString CText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString CManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const char* const CMimeType = "application/vnd.oasis.opendocument.spreadsheet";

QString ShortestNumber(double AValue)
{
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, AValue);
    return QString::fromLatin1(Buffer, static_cast<qsizetype>(Result.ptr - Buffer));
}

void WriteRepeated(QXmlStreamWriter& AXml, const QString& AElement, const QString& AAttribute, int ACount)
{
    AXml.writeStartElement(CTable, AElement);
    if (ACount > 1)
        AXml.writeAttribute(CTable, AAttribute, QString::number(ACount));
}

void WriteCell(QXmlStreamWriter& AXml, const TSpreadsheetCell& ACell)
{
    AXml.writeStartElement(CTable, QStringLiteral("table-cell"));
    QString Text;
    if (ACell.Kind == ckNumber && std::isfinite(ACell.Number))
    {
        AXml.writeAttribute(COffice, QStringLiteral("value-type"), QStringLiteral("float"));
        AXml.writeAttribute(COffice, QStringLiteral("value"), ShortestNumber(ACell.Number));
        Text = QString::fromStdString(FloatToStr(ACell.Number));
    }
    else
    {
        // Other programs reject NaN and infinities as values; they are kept as their text.
        AXml.writeAttribute(COffice, QStringLiteral("value-type"), QStringLiteral("string"));
        Text = QString::fromStdString(ACell.Kind == ckNumber ? FloatToStr(ACell.Number) : ACell.Text);
    }
    AXml.writeTextElement(CText, QStringLiteral("p"), Text);
    AXml.writeEndElement();
}

void WriteSheet(QXmlStreamWriter& AXml, const TWorksheet& ASheet)
{
    AXml.writeStartElement(CTable, QStringLiteral("table"));
    AXml.writeAttribute(CTable, QStringLiteral("name"), QString::fromStdString(ASheet.Name()));
    WriteRepeated(AXml, QStringLiteral("table-column"), QStringLiteral("number-columns-repeated"),
                  std::max(1, ASheet.UsedColCount()));
    AXml.writeEndElement();
    const std::vector<TCellPosition> Positions = ASheet.SortedPositions();
    int NextRow = 0;
    std::size_t I = 0;
    while (I < Positions.size())
    {
        const int Row = Positions[I].Row;
        if (Row > NextRow)
        {
            WriteRepeated(AXml, QStringLiteral("table-row"), QStringLiteral("number-rows-repeated"), Row - NextRow);
            AXml.writeEmptyElement(CTable, QStringLiteral("table-cell"));
            AXml.writeEndElement();
        }
        AXml.writeStartElement(CTable, QStringLiteral("table-row"));
        int NextCol = 0;
        for (; I < Positions.size() && Positions[I].Row == Row; ++I)
        {
            const int Col = Positions[I].Col;
            if (Col > NextCol)
            {
                WriteRepeated(AXml, QStringLiteral("table-cell"), QStringLiteral("number-columns-repeated"),
                              Col - NextCol);
                AXml.writeEndElement();
            }
            WriteCell(AXml, *ASheet.FindCell(Row, Col));
            NextCol = Col + 1;
        }
        AXml.writeEndElement();
        NextRow = Row + 1;
    }
    if (Positions.empty())
    {
        AXml.writeStartElement(CTable, QStringLiteral("table-row"));
        AXml.writeEmptyElement(CTable, QStringLiteral("table-cell"));
        AXml.writeEndElement();
    }
    AXml.writeEndElement();
}

QByteArray ContentXml(const TWorkbook& AWorkbook)
{
    QByteArray Result;
    QXmlStreamWriter Xml(&Result);
    Xml.writeStartDocument();
    Xml.writeNamespace(COffice, QStringLiteral("office"));
    Xml.writeNamespace(CTable, QStringLiteral("table"));
    Xml.writeNamespace(CText, QStringLiteral("text"));
    Xml.writeStartElement(COffice, QStringLiteral("document-content"));
    Xml.writeAttribute(COffice, QStringLiteral("version"), QStringLiteral("1.2"));
    Xml.writeStartElement(COffice, QStringLiteral("body"));
    Xml.writeStartElement(COffice, QStringLiteral("spreadsheet"));
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
        WriteSheet(Xml, AWorkbook.Sheet(I));
    Xml.writeEndDocument();
    return Result;
}

QByteArray ManifestXml()
{
    QByteArray Result;
    QXmlStreamWriter Xml(&Result);
    Xml.writeStartDocument();
    Xml.writeNamespace(CManifest, QStringLiteral("manifest"));
    Xml.writeStartElement(CManifest, QStringLiteral("manifest"));
    Xml.writeAttribute(CManifest, QStringLiteral("version"), QStringLiteral("1.2"));
    const auto Entry = [&Xml](const QString& APath, const QString& AMediaType)
    {
        Xml.writeEmptyElement(CManifest, QStringLiteral("file-entry"));
        Xml.writeAttribute(CManifest, QStringLiteral("full-path"), APath);
        Xml.writeAttribute(CManifest, QStringLiteral("media-type"), AMediaType);
    };
    Entry(QStringLiteral("/"), QString::fromLatin1(CMimeType));
    Entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    Xml.writeEndDocument();
    return Result;
}

std::string ZipReason(zip_t* AArchive)
{
    return Format("Fehler beim Schreiben des Archivs: %s", {std::string(zip_strerror(AArchive))});
}

// Adds a member whose bytes live until zip_close (libzip reads them only then).
void AddMember(zip_t* AArchive, const char* AName, const QByteArray& ABytes, bool AStored)
{
    zip_source_t* Source = zip_source_buffer(AArchive, ABytes.constData(), static_cast<zip_uint64_t>(ABytes.size()), 0);
    if (!Source)
        throw ESpreadsheet(ZipReason(AArchive));
    const zip_int64_t Index = zip_file_add(AArchive, AName, Source, ZIP_FL_ENC_UTF_8);
    if (Index < 0)
    {
        zip_source_free(Source);
        throw ESpreadsheet(ZipReason(AArchive));
    }
    if (AStored && zip_set_file_compression(AArchive, static_cast<zip_uint64_t>(Index), ZIP_CM_STORE, 0) != 0)
        throw ESpreadsheet(ZipReason(AArchive));
}

// An archive written into memory: the caller puts the bytes where they belong.
class TZipHandle
{
public:
    TZipHandle()
    {
        zip_error_t Error;
        zip_error_init(&Error);
        FSource = zip_source_buffer_create(nullptr, 0, 0, &Error);
        if (FSource)
        {
            // The source outlives the archive: the written bytes are read from it afterwards.
            zip_source_keep(FSource);
            FArchive = zip_open_from_source(FSource, ZIP_TRUNCATE, &Error);
        }
        zip_error_fini(&Error);
        if (!FArchive)
            throw ESpreadsheet("Das Archiv kann nicht angelegt werden");
    }
    ~TZipHandle()
    {
        if (FArchive)
            zip_discard(FArchive);
        zip_source_free(FSource);
    }
    TZipHandle(const TZipHandle&) = delete;
    TZipHandle& operator=(const TZipHandle&) = delete;

    zip_t* Get() const { return FArchive; }
    QByteArray Close()
    {
        if (zip_close(FArchive) != 0)
            throw ESpreadsheet(ZipReason(FArchive));
        FArchive = nullptr;
        zip_stat_t Stat;
        if (zip_source_stat(FSource, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE) || zip_source_open(FSource) != 0)
            throw ESpreadsheet("Das Archiv kann nicht gelesen werden");
        QByteArray Result(static_cast<qsizetype>(Stat.size), Qt::Uninitialized);
        const zip_int64_t Read = zip_source_read(FSource, Result.data(), Stat.size);
        zip_source_close(FSource);
        if (Read < 0 || static_cast<zip_uint64_t>(Read) != Stat.size)
            throw ESpreadsheet("Das Archiv kann nicht gelesen werden");
        return Result;
    }

private:
    zip_source_t* FSource = nullptr;
    zip_t* FArchive = nullptr;
};
} // namespace

QByteArray OdsWorkbookBytes(const TWorkbook& AWorkbook)
{
    const QByteArray MimeType(CMimeType);
    const QByteArray Content = ContentXml(AWorkbook);
    const QByteArray Manifest = ManifestXml();
    TZipHandle Archive;
    // Readers recognise the format by the uncompressed "mimetype" at the start of the archive.
    AddMember(Archive.Get(), "mimetype", MimeType, true);
    AddMember(Archive.Get(), "content.xml", Content, false);
    AddMember(Archive.Get(), "META-INF/manifest.xml", Manifest, false);
    return Archive.Close();
}
