// liborcus 0.17 drops the inline strings of an .xlsx (cells of type "inlineStr", which writers in
// a streaming mode use instead of the shared strings) without telling. This pass reads them from
// the archive itself: the workbook's list of sheets, their parts, and in each part only the
// cells of that type. Before liborcus sees the archive, every member is read through libzip
// here once, checked, and looked through for that type. The rows an ".ods" repeats, which
// liborcus reads once, are read from the archive here as well.

#include "SpreadsheetAdapters.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <orcus/sax_ns_parser.hpp>
#include <orcus/xml_namespace.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
// The cell budget's sheets take well under this as XML; a larger claim is a damaged or hostile
// file, which liborcus would allocate for before reading a byte.
constexpr zip_uint64_t CMaxPartSize = zip_uint64_t(1) << 30;

class TArchive
{
public:
    explicit TArchive(std::string_view ABytes)
    {
        zip_error_t Error;
        zip_error_init(&Error);
        zip_source_t* Source = zip_source_buffer_create(ABytes.data(), ABytes.size(), 0, &Error);
        if (Source)
        {
            FArchive = zip_open_from_source(Source, ZIP_RDONLY | ZIP_CHECKCONS, &Error);
            if (!FArchive)
                zip_source_free(Source);
        }
        zip_error_fini(&Error);
        if (!FArchive)
            throw ESpreadsheet("kein gültiges Archiv");
    }
    ~TArchive() { zip_discard(FArchive); }
    TArchive(const TArchive&) = delete;
    TArchive& operator=(const TArchive&) = delete;

    // The member's bytes; an empty array when the archive has no such member.
    QByteArray Read(const QString& AName) const
    {
        const TMember Member(FArchive, AName);
        if (!Member.File)
            return {};
        QByteArray Result(static_cast<qsizetype>(Member.Size), Qt::Uninitialized);
        const zip_int64_t Read = zip_fread(Member.File, Result.data(), Member.Size);
        if (Read < 0 || static_cast<zip_uint64_t>(Read) != Member.Size)
            throw ESpreadsheet("Archivteil nicht lesbar");
        return Result;
    }

    // Reads every member to its end: libzip checks each against its checksum, and the bytes
    // must come to the size the headers claim, which liborcus trusts (a member that inflates to
    // less would leave it parsing memory it never filled). The names of the members that hold
    // AText come back: most worksheets hold no inline string, and this pass is all the time
    // they then cost beyond liborcus. The required member's bytes are kept.
    TVerifiedArchive VerifyMembers(std::string_view AText, std::string_view ARequired) const
    {
        TVerifiedArchive Result;
        bool RequiredSeen = false;
        const zip_int64_t Count = zip_get_num_entries(FArchive, 0);
        std::vector<char> Rest(1 << 16);
        for (zip_int64_t I = 0; I < Count; ++I)
        {
            zip_stat_t Stat;
            if (zip_stat_index(FArchive, zip_uint64_t(I), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE) ||
                !(Stat.valid & ZIP_STAT_NAME))
                throw ESpreadsheet("Archivteil nicht lesbar");
            if (Stat.size > CMaxPartSize)
                throw ESpreadsheet("Archivteil zu groß");
            const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> File(zip_fopen_index(FArchive, zip_uint64_t(I), 0),
                                                                         zip_fclose);
            if (!File)
                throw ESpreadsheet("Archivteil nicht lesbar");
            zip_uint64_t Total = 0;
            const auto ReadPiece = [&](char* ABuffer, std::size_t ASize)
            {
                const zip_int64_t Read = zip_fread(File.get(), ABuffer, ASize);
                if (Read < 0)
                    throw ESpreadsheet("Archivteil nicht lesbar");
                Total += zip_uint64_t(Read);
                return static_cast<std::size_t>(Read);
            };
            bool Holds = false;
            if (ARequired == Stat.name && !RequiredSeen)
            {
                RequiredSeen = true;
                // Kept whole for the pass that reads it after this one (its size is checked below).
                Result.Required.resize(static_cast<qsizetype>(Stat.size));
                std::size_t Got = 0;
                for (std::size_t Piece = 1; Got < Stat.size && Piece != 0; Got += Piece)
                    Piece = ReadPiece(Result.Required.data() + Got, Stat.size - Got);
                Result.Required.truncate(static_cast<qsizetype>(Got));
                Holds = std::string_view(Result.Required.constData(), Got).find(AText) != std::string_view::npos;
            }
            else
                Holds = PiecesContain(AText, Rest.size(), ReadPiece);
            if (Holds)
                Result.Holding.insert(Stat.name);
            while (ReadPiece(Rest.data(), Rest.size()) != 0)
            {
            }
            if (Total != Stat.size)
                throw ESpreadsheet("das Archiv ist beschädigt (ein Teil hat nicht die angegebene Größe)");
        }
        // liborcus finds the members its own way: where a damaged archive shows it others than
        // here (a second directory), they would go unchecked.
        if (!RequiredSeen)
            throw ESpreadsheet("das Archiv ist beschädigt (ein nötiger Teil fehlt)");
        return Result;
    }

private:
    // A member opened for reading, closed with the scope; no file when the archive has none.
    struct TMember
    {
        TMember(zip_t* AArchive, const QString& AName)
        {
            const QByteArray Name = AName.toUtf8();
            zip_stat_t Stat;
            if (zip_stat(AArchive, Name.constData(), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE))
                return;
            if (Stat.size > CMaxPartSize)
                throw ESpreadsheet("Archivteil zu groß");
            Size = Stat.size;
            File = zip_fopen(AArchive, Name.constData(), 0);
            if (!File)
                throw ESpreadsheet("Archivteil nicht lesbar");
        }
        ~TMember()
        {
            if (File)
                zip_fclose(File);
        }
        TMember(const TMember&) = delete;
        TMember& operator=(const TMember&) = delete;

        zip_file_t* File = nullptr;
        zip_uint64_t Size = 0;
    };

    zip_t* FArchive = nullptr;
};

// The parts of the worksheets in the workbook's order of sheets.
std::vector<QString> SheetParts(const TArchive& AArchive)
{
    std::map<QString, QString> Targets;
    QXmlStreamReader Rels(AArchive.Read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!Rels.atEnd())
        if (Rels.readNext() == QXmlStreamReader::StartElement && Rels.name() == u"Relationship")
            Targets[Rels.attributes().value(QStringLiteral("Id")).toString()] =
                Rels.attributes().value(QStringLiteral("Target")).toString();
    std::vector<QString> Result;
    QXmlStreamReader Workbook(AArchive.Read(QStringLiteral("xl/workbook.xml")));
    while (!Workbook.atEnd())
        if (Workbook.readNext() == QXmlStreamReader::StartElement && Workbook.name() == u"sheet")
        {
            QString Id;
            for (const QXmlStreamAttribute& Attribute : Workbook.attributes())
                if (Attribute.name() == u"id")
                    Id = Attribute.value().toString();
            const QString Target = Targets[Id];
            Result.push_back(Target.startsWith(u'/') ? Target.mid(1) : QStringLiteral("xl/") + Target);
        }
    return Result;
}

void ReadInlineStrings(const QByteArray& APart, TWorksheet& ASheet, TCellBudget& ABudget)
{
    QXmlStreamReader Xml(APart);
    int Row = -1;
    int Col = -1;
    while (!Xml.atEnd())
    {
        if (Xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (Xml.name() == u"row")
        {
            bool Ok = false;
            const int Number = Xml.attributes().value(QStringLiteral("r")).toInt(&Ok);
            Row = Ok ? Number - 1 : Row + 1;
            Col = -1;
        }
        else if (Xml.name() == u"c")
        {
            const QXmlStreamAttributes Attributes = Xml.attributes();
            if (!ParseCellAddress(Attributes.value(QStringLiteral("r")).toString().toStdString(), Row, Col))
                ++Col;
            if (Attributes.value(QStringLiteral("t")) != u"inlineStr")
                continue;
            // The text of every run of the inline string, joined.
            QString Text;
            int Depth = 1;
            while (Depth > 0 && !Xml.atEnd())
            {
                const QXmlStreamReader::TokenType Token = Xml.readNext();
                if (Token == QXmlStreamReader::StartElement)
                {
                    ++Depth;
                    if (Xml.name() == u"t")
                    {
                        Text += Xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        --Depth;
                    }
                }
                else if (Token == QXmlStreamReader::EndElement)
                    --Depth;
            }
            if (Row < 0 || Row >= CSheetRowCount || Col < 0 || Col >= CSheetColCount)
                throw ESpreadsheet("Zelle außerhalb des Tabellenblatts");
            ABudget.Spend();
            ASheet.WriteText(Row, Col, Text.toStdString());
        }
    }
    if (Xml.hasError())
        throw ESpreadsheet("ungültiges XML in einem Tabellenblatt");
}

constexpr std::string_view CTableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view COfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

// How many rows a row element stands for. liborcus reads the count right only when it is
// written as the format asks, in digits; anything else it takes for another number of rows
// (none for "", "x" or "0", fewer or a wrapped one for a sign or too many digits), so that the
// rows below land elsewhere than the file means: such a count is refused.
int RowRepeatCount(std::string_view AText)
{
    std::int64_t Count = 0;
    for (const char C : AText)
    {
        if (C < '0' || C > '9')
            throw ESpreadsheet("ungültige Zeilenwiederholung in einem Tabellenblatt");
        Count = Count * 10 + (C - '0');
        if (Count > std::numeric_limits<int>::max())
            throw ESpreadsheet("zu viele Zeilen in einem Tabellenblatt");
    }
    if (Count < 1)
        throw ESpreadsheet("ungültige Zeilenwiederholung in einem Tabellenblatt");
    return static_cast<int>(Count);
}

// Whether the element has the name in the namespace, whatever prefix the file gives it.
bool IsElement(const orcus::sax_ns_parser_element& AElement, std::string_view ANamespace, std::string_view AName)
{
    return AElement.name == AName && AElement.ns != orcus::XMLNS_UNKNOWN_ID && AElement.ns == ANamespace;
}

// Collects the row elements of more than one row in every sheet, the sheets in the file's
// order. Rows are counted as liborcus counts them: every row element of the sheet, also inside
// groups and header rows, each for as many rows as it repeats. liborcus's own parser reads the
// XML here too, as fast as it reads it for the cells and with the same view of it.
class TRowRepeatCollector : public orcus::sax_ns_handler
{
public:
    using orcus::sax_ns_handler::attribute;

    // The attributes of an element come before the element.
    void attribute(const orcus::sax_ns_parser_attribute& AAttribute)
    {
        if (FTableDepth >= 0 && FRowDepth < 0 && AAttribute.name == "number-rows-repeated" &&
            AAttribute.ns != orcus::XMLNS_UNKNOWN_ID && AAttribute.ns == CTableNamespace)
            FCount = RowRepeatCount(AAttribute.value);
    }

    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        // The cells are liborcus's; a table inside a cell has rows of its own.
        if (FRowDepth < 0)
        {
            if (IsElement(AElement, CTableNamespace, "table-row"))
            {
                // liborcus ends the program on a row of a row group or header rows outside every
                // sheet; no sheet holds such a row, whatever it is in.
                if (FTableDepth < 0)
                    throw ESpreadsheet("eine Tabellenzeile außerhalb der Tabellenblätter");
                // liborcus counts rows in 32 bits: beyond, it would wrap to rows at the top.
                if (FRow + FCount > std::numeric_limits<int>::max())
                    throw ESpreadsheet("zu viele Zeilen in einem Tabellenblatt");
                if (FCount > 1)
                    Repeats.back().push_back({static_cast<int>(FRow), FCount});
                FRow += FCount;
                FRowDepth = FDepth;
            }
            else if (FSpreadsheetDepth < 0 && IsElement(AElement, COfficeNamespace, "spreadsheet"))
                FSpreadsheetDepth = FDepth;
            else if (FSpreadsheetDepth >= 0 && FDepth == FSpreadsheetDepth + 1 &&
                     IsElement(AElement, CTableNamespace, "table"))
            {
                Repeats.emplace_back();
                FTableDepth = FDepth;
                FRow = 0;
            }
        }
        FCount = 1;
        ++FDepth;
    }

    void end_element(const orcus::sax_ns_parser_element&)
    {
        --FDepth;
        if (FDepth == FRowDepth)
            FRowDepth = -1;
        if (FDepth == FTableDepth)
            FTableDepth = -1;
    }

    TOdsRowRepeats Repeats;

private:
    int FDepth = 0;
    int FSpreadsheetDepth = -1;
    int FTableDepth = -1;
    int FRowDepth = -1;
    std::int64_t FRow = 0;
    int FCount = 1;
};

// Gives the copies of every repeated row the cells liborcus has read into its first row.
void RepeatRows(TWorksheet& ASheet, const std::vector<TOdsRowRepeat>& ARepeats, TCellBudget& ABudget)
{
    // Rows repeated behind the last cell are empty, such as the long run that closes most
    // sheets: they cost no look at the cells.
    std::vector<TOdsRowRepeat> Filled;
    const int UsedRows = ASheet.UsedRowCount();
    std::copy_if(ARepeats.begin(), ARepeats.end(), std::back_inserter(Filled),
                 [&](const TOdsRowRepeat& ARepeat) { return ARepeat.Row < UsedRows; });
    if (Filled.empty())
        return;
    const std::vector<TCellPosition> Positions = ASheet.SortedPositions();
    const auto ByRow = [](const TCellPosition& APosition, int ARow) { return APosition.Row < ARow; };
    for (const TOdsRowRepeat& Repeat : Filled)
    {
        const auto First = std::lower_bound(Positions.begin(), Positions.end(), Repeat.Row, ByRow);
        std::vector<std::pair<int, TSpreadsheetCell>> Cells;
        for (auto It = First; It != Positions.end() && It->Row == Repeat.Row; ++It)
            Cells.emplace_back(It->Col, *ASheet.FindCell(It->Row, It->Col));
        if (Cells.empty())
            continue;
        if (std::int64_t(Repeat.Row) + Repeat.Count > CSheetRowCount)
            throw ESpreadsheet(Format("Zelle (%d, %d) außerhalb des Tabellenblatts",
                                      {std::int64_t(CSheetRowCount) + 1, std::int64_t(Cells.front().first) + 1}));
        ABudget.Spend(Cells.size() * static_cast<std::size_t>(Repeat.Count - 1));
        for (int Row = Repeat.Row + 1; Row < Repeat.Row + Repeat.Count; ++Row)
            for (const auto& [Col, Cell] : Cells)
            {
                if (Cell.Kind == ckNumber)
                    ASheet.WriteNumber(Row, Col, Cell.Number);
                else
                    ASheet.WriteText(Row, Col, Cell.Text);
            }
    }
}
} // namespace

bool PiecesContain(std::string_view AText, std::size_t APieceSize,
                   const std::function<std::size_t(char*, std::size_t)>& ARead)
{
    if (AText.empty())
        return true;
    // The end of the previous piece stays before the next, for a text cut in two.
    std::string Window(AText.size() - 1 + APieceSize, '\0');
    std::size_t Kept = 0;
    for (;;)
    {
        const std::size_t Read = ARead(Window.data() + Kept, APieceSize);
        if (Read == 0)
            return false;
        const std::string_view Seen(Window.data(), Kept + Read);
        if (Seen.find(AText) != std::string_view::npos)
            return true;
        Kept = std::min(AText.size() - 1, Seen.size());
        std::memmove(Window.data(), Seen.data() + Seen.size() - Kept, Kept);
    }
}

TVerifiedArchive VerifyZipMembers(std::string_view ABytes, std::string_view AText, std::string_view ARequired)
{
    return TArchive(ABytes).VerifyMembers(AText, ARequired);
}

void ReadXlsxInlineStrings(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget,
                           const std::set<std::string>& APartsWithInlineStrings)
{
    const TArchive Archive(ABytes);
    const std::vector<QString> Parts = SheetParts(Archive);
    TCellBudget Budget(ACellBudget);
    for (std::size_t I = 0; I < Parts.size() && static_cast<int>(I) < AWorkbook.SheetCount(); ++I)
    {
        // Most files have no inline string at all: skip the second parse of their sheets.
        if (APartsWithInlineStrings.contains(Parts[I].toStdString()))
            ReadInlineStrings(Archive.Read(Parts[I]), AWorkbook.Sheet(static_cast<int>(I)), Budget);
    }
}

void RepeatOdsRows(const TOdsRowRepeats& ARepeats, TWorkbook& AWorkbook, TCellBudget& ABudget)
{
    for (std::size_t I = 0; I < ARepeats.size() && static_cast<int>(I) < AWorkbook.SheetCount(); ++I)
        RepeatRows(AWorkbook.Sheet(static_cast<int>(I)), ARepeats[I], ABudget);
}

TOdsRowRepeats ReadOdsRowRepeats(const QByteArray& AContent)
{
    orcus::xmlns_repository Namespaces;
    orcus::xmlns_context Context = Namespaces.create_context();
    TRowRepeatCollector Collector;
    orcus::sax_ns_parser<TRowRepeatCollector> Parser(AContent.constData(), static_cast<std::size_t>(AContent.size()),
                                                     Context, Collector);
    Parser.parse();
    return std::move(Collector.Repeats);
}
