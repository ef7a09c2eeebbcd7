// ".ods" written by ourselves: a zip archive (libzip) with the stored "mimetype" first, the
// sheets in "content.xml" (QXmlStreamWriter) and the manifest. Numbers go into office:value in
// their shortest form that reads back to the same double; gaps become repeat counts. A character
// XML cannot hold (a control character but tab, line feed and carriage return, U+FFFE, U+FFFF)
// becomes U+FFFD, and the cell is told to the caller: the format has no way to keep it. Dates,
// times, durations, percentages and booleans go in as values of their type; an error, which the
// format knows only as the result of a formula, as the formula of that error alone, as LibreOffice
// writes a failed formula.

#include "NumberFormats.h"
#include "SpreadsheetAdapters.h"
#include "ZipArchive.h"

#include "Mathematik/Translate.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
const QString COffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString CTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString CText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString CStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString CNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString CCalcExt = QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");
// The namespace of the formulas' syntax, which their prefix "of:" names.
const QString COpenFormula = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:of:1.2");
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

// A number in its shortest form that reads back to the same double.
QString NumberValue(double AValue)
{
    char Buffer[32];
    const std::string_view Number = FileNumberText(AValue, Buffer);
    return QString::fromLatin1(Number.data(), static_cast<qsizetype>(Number.size()));
}

// A time or duration as the format's time value: "PT36H15M00.5S".
QString TimeValue(std::int64_t AMs)
{
    QString Seconds = QString::number(AMs / 1000 % 60).rightJustified(2, u'0');
    if (AMs % 1000 != 0)
        Seconds += u'.' + QString::number(AMs % 1000).rightJustified(3, u'0');
    return QStringLiteral("PT%1H%2M%3S")
        .arg(AMs / 3600000)
        .arg(QString::number(AMs / 60000 % 60).rightJustified(2, u'0'), Seconds);
}

// The name of the cell style of a TValueStyle (AutomaticStyles).
QString CellStyleName(TValueStyle AStyle)
{
    return QStringLiteral("ce%1").arg(int(AStyle));
}

// The cell styles of the typed values, each showing them in the form the readers give them, with
// a style of its own for each TValueStyle but the general one; the data style of each is named
// after it as well.
void WriteAutomaticStyles(QXmlStreamWriter& AXml)
{
    AXml.writeStartElement(COffice, QStringLiteral("automatic-styles"));
    const auto Begin = [&AXml](const QString& AElement, TValueStyle AStyle)
    {
        AXml.writeStartElement(CNumber, AElement);
        AXml.writeAttribute(CStyle, QStringLiteral("name"), QStringLiteral("N%1").arg(int(AStyle)));
    };
    const auto Text = [&AXml](const QString& AText) { AXml.writeTextElement(CNumber, QStringLiteral("text"), AText); };
    // Fields of two digits, the year of four, parted by ASeparator.
    const auto Fields = [&](std::initializer_list<QString> ANames, const QString& ASeparator)
    {
        for (const QString& Name : ANames)
        {
            if (&Name != ANames.begin())
                Text(ASeparator);
            AXml.writeEmptyElement(CNumber, Name);
            AXml.writeAttribute(CNumber, QStringLiteral("style"), QStringLiteral("long"));
        }
    };
    const auto Clock = [&] {
        Fields({QStringLiteral("hours"), QStringLiteral("minutes"), QStringLiteral("seconds")}, QStringLiteral(":"));
    };
    for (const TValueStyle Style : {vsDate, vsDateTime})
    {
        Begin(QStringLiteral("date-style"), Style);
        Fields({QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("day")}, QStringLiteral("-"));
        if (Style == vsDateTime)
        {
            Text(QStringLiteral(" "));
            Clock();
        }
        AXml.writeEndElement();
    }
    for (const TValueStyle Style : {vsTime, vsDuration})
    {
        Begin(QStringLiteral("time-style"), Style);
        // A duration counts its hours on past a day.
        if (Style == vsDuration)
            AXml.writeAttribute(CNumber, QStringLiteral("truncate-on-overflow"), QStringLiteral("false"));
        Clock();
        AXml.writeEndElement();
    }
    Begin(QStringLiteral("percentage-style"), vsPercent);
    AXml.writeEmptyElement(CNumber, QStringLiteral("number"));
    AXml.writeAttribute(CNumber, QStringLiteral("decimal-places"), QStringLiteral("2"));
    AXml.writeAttribute(CNumber, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
    Text(QStringLiteral("%"));
    AXml.writeEndElement();
    for (int Style = vsGeneral + 1; Style < vsCount; ++Style)
    {
        AXml.writeEmptyElement(CStyle, QStringLiteral("style"));
        AXml.writeAttribute(CStyle, QStringLiteral("name"), CellStyleName(TValueStyle(Style)));
        AXml.writeAttribute(CStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        AXml.writeAttribute(CStyle, QStringLiteral("data-style-name"), QStringLiteral("N%1").arg(Style));
    }
    AXml.writeEndElement();
}

// The cell's value as its own type; false for a plain one and for one that the format cannot hold
// as its type, which goes in as its text.
bool WriteTypedValue(QXmlStreamWriter& AXml, const TSpreadsheetCell& ACell)
{
    const auto ValueType = [&AXml, &ACell](const QString& AType)
    {
        if (const TValueStyle Style = ValueStyleOf(ACell); Style != vsGeneral)
            AXml.writeAttribute(CTable, QStringLiteral("style-name"), CellStyleName(Style));
        AXml.writeAttribute(COffice, QStringLiteral("value-type"), AType);
    };
    const std::optional<TIsoValue> Iso = ParseIsoValue(ACell.Text, ACell.Type);
    switch (ACell.Type)
    {
    case vtDate:
        if (!Iso || !QDate(Iso->Year, Iso->Month, Iso->Day).isValid() || Iso->Year < 1)
            return false;
        ValueType(QStringLiteral("date"));
        AXml.writeAttribute(COffice, QStringLiteral("date-value"), QString::fromStdString(ACell.Text));
        return true;
    case vtTime:
    case vtDuration:
        if (!Iso)
            return false;
        ValueType(QStringLiteral("time"));
        AXml.writeAttribute(COffice, QStringLiteral("time-value"), TimeValue(Iso->Ms));
        return true;
    case vtBoolean:
        if (ACell.Text != BooleanText(true) && ACell.Text != BooleanText(false))
            return false;
        ValueType(QStringLiteral("boolean"));
        AXml.writeAttribute(COffice, QStringLiteral("boolean-value"),
                            ACell.Text == BooleanText(true) ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case vtError:
        if (!IsErrorText(ACell.Text))
            return false;
        AXml.writeAttribute(CTable, QStringLiteral("formula"), QString::fromStdString("of:=" + ACell.Text));
        ValueType(QStringLiteral("string"));
        AXml.writeAttribute(COffice, QStringLiteral("string-value"), QString());
        AXml.writeAttribute(CCalcExt, QStringLiteral("value-type"), QStringLiteral("error"));
        return true;
    case vtPercent:
        if (ACell.Kind != ckNumber || !std::isfinite(ACell.Number))
            return false;
        ValueType(QStringLiteral("percentage"));
        AXml.writeAttribute(COffice, QStringLiteral("value"), NumberValue(ACell.Number));
        return true;
    case vtPlain:
        break;
    }
    return false;
}

// The texts that the file holds otherwise than the workbook, and the cells of a value type that the
// format cannot hold as such, go to AChanges, with ASheetIndex.
void WriteCell(QXmlStreamWriter& AXml, const TWorksheet& ASheet, int ASheetIndex, const TPlacedCell& APlaced,
               TSavedChanges& AChanges)
{
    const TSpreadsheetCell& Cell = *APlaced.Cell;
    AXml.writeStartElement(CTable, QStringLiteral("table-cell"));
    const std::string NumberText = Cell.Kind == ckNumber ? FloatToStr(Cell.Number) : std::string();
    const std::string& CellText = Cell.Kind == ckNumber ? NumberText : Cell.Text;
    const bool Typed = Cell.Type != vtPlain && WriteTypedValue(AXml, Cell);
    if (Cell.Type != vtPlain && !Typed)
        AChanges.AsTexts.push_back({ASheetIndex, APlaced.Position, CellText});
    if (Typed)
    {
    }
    else if (Cell.Kind == ckNumber && std::isfinite(Cell.Number))
    {
        AXml.writeAttribute(COffice, QStringLiteral("value-type"), QStringLiteral("float"));
        AXml.writeAttribute(COffice, QStringLiteral("value"), NumberValue(Cell.Number));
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
            AChanges.Texts.push_back({ASheetIndex, APlaced.Position, Replaced, TSavedChanges::tcReplaced});
    }
    catch (const ESpreadsheet& E)
    {
        UnwritableCell(ASheet, APlaced.Position, E.what());
    }
    WriteParagraph(AXml, Replaced.empty() ? std::string_view(CellText) : std::string_view(Replaced));
    AXml.writeEndElement();
}

void WriteSheet(QXmlStreamWriter& AXml, const TWorksheet& ASheet, int ASheetIndex, const std::string& AFileName,
                TSavedChanges& AChanges, TCountedProgress& AProgress)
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
            WriteCell(AXml, ASheet, ASheetIndex, Cells[I], AChanges);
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
                                      TSavedChanges& AChanges, TCountedProgress& AProgress)
{
    auto Result = std::make_unique<TZipPart>();
    TPartDevice Device(*Result);
    QXmlStreamWriter Xml(&Device);
    Xml.writeStartDocument();
    Xml.writeNamespace(COffice, QStringLiteral("office"));
    Xml.writeNamespace(CTable, QStringLiteral("table"));
    Xml.writeNamespace(CText, QStringLiteral("text"));
    Xml.writeNamespace(CStyle, QStringLiteral("style"));
    Xml.writeNamespace(CNumber, QStringLiteral("number"));
    Xml.writeNamespace(CCalcExt, QStringLiteral("calcext"));
    Xml.writeNamespace(COpenFormula, QStringLiteral("of"));
    Xml.writeStartElement(COffice, QStringLiteral("document-content"));
    Xml.writeAttribute(COffice, QStringLiteral("version"), QStringLiteral("1.2"));
    WriteAutomaticStyles(Xml);
    Xml.writeStartElement(COffice, QStringLiteral("body"));
    Xml.writeStartElement(COffice, QStringLiteral("spreadsheet"));
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
        WriteSheet(Xml, AWorkbook.Sheet(I), I, ANames[static_cast<std::size_t>(I)], AChanges, AProgress);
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
    TSavedChanges Changes;
    Changes.SheetNames = OdsSheetNames(AWorkbook);
    std::unique_ptr<TZipPart> Content;
    {
        const TWorkProgressShare Markup(0, CWriteMarkupShare);
        TCountedProgress Progress(AWorkbook.CellCount());
        Content = ContentPart(AWorkbook, Changes.SheetNames, Changes, Progress);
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
        *AChanges = std::move(Changes);
    return Result;
}
