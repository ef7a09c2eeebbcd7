// ".ods" written by ourselves: a zip archive (libzip) with the stored "mimetype" first, the
// sheets in "content.xml" (QXmlStreamWriter) and the manifest. Numbers go into office:value in
// their shortest form that reads back to the same double; gaps become repeat counts. A character
// XML cannot hold (a control character but tab, line feed and carriage return, U+FFFE, U+FFFF)
// becomes U+FFFD, and the cell is told to the caller: the format has no way to keep it.

#include "SpreadsheetAdapters.h"
#include "ZipArchive.h"

#include "Mathematik/Translate.h"

#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
const QString COffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString CTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString CText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString CManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const char* const CMimeType = "application/vnd.oasis.opendocument.spreadsheet";

void WriteRepeated(QXmlStreamWriter& AXml, const QString& AElement, const QString& AAttribute, int ACount)
{
    AXml.writeStartElement(CTable, AElement);
    if (ACount > 1)
        AXml.writeAttribute(CTable, AAttribute, QString::number(ACount));
}

// The text as the cell's paragraph. A carriage return goes in as a character reference: as it
// is, XML reads it, and a line feed behind it, as one line feed.
void WriteParagraph(QXmlStreamWriter& AXml, std::string_view AText)
{
    AXml.writeStartElement(CText, QStringLiteral("p"));
    std::size_t Start = 0;
    for (std::size_t Return = AText.find('\r'); Return != std::string_view::npos;
         Start = Return + 1, Return = AText.find('\r', Start))
    {
        AXml.writeCharacters(SpreadsheetText(AText.substr(Start, Return - Start)));
        AXml.writeEntityReference(QStringLiteral("#13"));
    }
    AXml.writeCharacters(SpreadsheetText(AText.substr(Start)));
    AXml.writeEndElement();
}

// The texts that the file holds otherwise than the workbook go to AChangedTexts, with ASheetIndex.
void WriteCell(QXmlStreamWriter& AXml, const TWorksheet& ASheet, int ASheetIndex, const TPlacedCell& APlaced,
               std::vector<TSavedChanges::TText>& AChangedTexts)
{
    const TSpreadsheetCell& Cell = *APlaced.Cell;
    AXml.writeStartElement(CTable, QStringLiteral("table-cell"));
    const std::string NumberText = Cell.Kind == ckNumber ? FloatToStr(Cell.Number) : std::string();
    const std::string& CellText = Cell.Kind == ckNumber ? NumberText : Cell.Text;
    if (Cell.Kind == ckNumber && std::isfinite(Cell.Number))
    {
        AXml.writeAttribute(COffice, QStringLiteral("value-type"), QStringLiteral("float"));
        char Buffer[32];
        const std::string_view Number = FileNumberText(Cell.Number, Buffer);
        AXml.writeAttribute(COffice, QStringLiteral("value"),
                            QString::fromLatin1(Number.data(), static_cast<qsizetype>(Number.size())));
    }
    else
    {
        // Other programs reject NaN and infinities as values; they are kept as their text.
        AXml.writeAttribute(COffice, QStringLiteral("value-type"), QStringLiteral("string"));
    }
    std::string Replaced;
    try
    {
        if (ReplaceNonXmlCharacters(CellText, Replaced))
            AChangedTexts.push_back({ASheetIndex, APlaced.Position, Replaced, TSavedChanges::tcReplaced});
    }
    catch (const ESpreadsheet& E)
    {
        UnwritableCell(ASheet, APlaced.Position, E.what());
    }
    WriteParagraph(AXml, Replaced.empty() ? std::string_view(CellText) : std::string_view(Replaced));
    AXml.writeEndElement();
}

void WriteSheet(QXmlStreamWriter& AXml, const TWorksheet& ASheet, int ASheetIndex, const std::string& AFileName,
                std::vector<TSavedChanges::TText>& AChangedTexts, TCountedProgress& AProgress)
{
    AXml.writeStartElement(CTable, QStringLiteral("table"));
    // The name as the file holds it (OdsSheetNames): what XML cannot hold is mended there.
    AXml.writeAttribute(CTable, QStringLiteral("name"), SpreadsheetText(AFileName));
    // The used columns as the cells give them: the sheet's own count may be measured afresh, which
    // the grid beside the save may do at the same time.
    const std::vector<TPlacedCell> Cells = ASheet.SortedCells();
    int UsedCols = 0;
    for (const TPlacedCell& Placed : Cells)
        UsedCols = std::max(UsedCols, Placed.Position.Col + 1);
    WriteRepeated(AXml, QStringLiteral("table-column"), QStringLiteral("number-columns-repeated"),
                  std::max(1, UsedCols));
    AXml.writeEndElement();
    int NextRow = 0;
    std::size_t I = 0;
    while (I < Cells.size())
    {
        const int Row = Cells[I].Position.Row;
        if (Row > NextRow)
        {
            WriteRepeated(AXml, QStringLiteral("table-row"), QStringLiteral("number-rows-repeated"), Row - NextRow);
            AXml.writeEmptyElement(CTable, QStringLiteral("table-cell"));
            AXml.writeEndElement();
        }
        AXml.writeStartElement(CTable, QStringLiteral("table-row"));
        int NextCol = 0;
        for (; I < Cells.size() && Cells[I].Position.Row == Row; ++I)
        {
            const int Col = Cells[I].Position.Col;
            if (Col > NextCol)
            {
                WriteRepeated(AXml, QStringLiteral("table-cell"), QStringLiteral("number-columns-repeated"),
                              Col - NextCol);
                AXml.writeEndElement();
            }
            AProgress.Step();
            WriteCell(AXml, ASheet, ASheetIndex, Cells[I], AChangedTexts);
            NextCol = Col + 1;
        }
        AXml.writeEndElement();
        NextRow = Row + 1;
    }
    if (Cells.empty())
    {
        AXml.writeStartElement(CTable, QStringLiteral("table-row"));
        AXml.writeEmptyElement(CTable, QStringLiteral("table-cell"));
        AXml.writeEndElement();
    }
    AXml.writeEndElement();
}

// Hands what the XML writer writes on to an archive member, which deflates it as it comes.
class TPartDevice : public QIODevice
{
public:
    explicit TPartDevice(TZipPart& APart) : FPart(APart) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* AData, qint64 ASize) override
    {
        FPart.Write(AData, static_cast<std::size_t>(ASize));
        return ASize;
    }

private:
    TZipPart& FPart;
};

// The sheets' markup, deflated as it is made: held whole, the markup of 10^6 cells took some
// 110 MB beside the workbook.
std::unique_ptr<TZipPart> ContentPart(const TWorkbook& AWorkbook, const std::vector<std::string>& ANames,
                                      std::vector<TSavedChanges::TText>& AChangedTexts, TCountedProgress& AProgress)
{
    auto Result = std::make_unique<TZipPart>();
    TPartDevice Device(*Result);
    QXmlStreamWriter Xml(&Device);
    Xml.writeStartDocument();
    Xml.writeNamespace(COffice, QStringLiteral("office"));
    Xml.writeNamespace(CTable, QStringLiteral("table"));
    Xml.writeNamespace(CText, QStringLiteral("text"));
    Xml.writeStartElement(COffice, QStringLiteral("document-content"));
    Xml.writeAttribute(COffice, QStringLiteral("version"), QStringLiteral("1.2"));
    Xml.writeStartElement(COffice, QStringLiteral("body"));
    Xml.writeStartElement(COffice, QStringLiteral("spreadsheet"));
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
        WriteSheet(Xml, AWorkbook.Sheet(I), I, ANames[static_cast<std::size_t>(I)], AChangedTexts, AProgress);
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

} // namespace

QByteArray OdsWorkbookBytes(const TWorkbook& AWorkbook, TSavedChanges* AChanges)
{
    const QByteArray MimeType(CMimeType);
    std::vector<std::string> Names = OdsSheetNames(AWorkbook);
    std::vector<TSavedChanges::TText> ChangedTexts;
    std::unique_ptr<TZipPart> Content;
    {
        const TWorkProgressShare Markup(0, CWriteMarkupShare);
        TCountedProgress Progress(AWorkbook.CellCount());
        Content = ContentPart(AWorkbook, Names, ChangedTexts, Progress);
    }
    const QByteArray Manifest = ManifestXml();
    TZipWriter Archive;
    // Readers recognise the format by the uncompressed "mimetype" at the start of the archive.
    Archive.Add("mimetype", MimeType, true);
    Archive.Add("content.xml", std::move(Content));
    Archive.Add("META-INF/manifest.xml", Manifest);
    QByteArray Result;
    {
        const TWorkProgressShare Archiving(CWriteMarkupShare, 1);
        Result = Archive.Close();
    }
    if (AChanges)
        *AChanges = {std::move(Names), std::move(ChangedTexts)};
    return Result;
}
