// ".xlsx" written by ourselves: a zip archive (libzip) with the package's relationships, the
// workbook, minimal styles, the shared strings and one part per sheet, as every office program
// reads them. Numbers go into the sheets in their shortest form that reads back to the same
// double (libraries for the format write 16 digits, which loses the last bit of many). Texts
// escape what XML 1.0 cannot hold as the format does, "_xHHHH_", and escape a literal "_xHHHH_"
// so that it reads as it is; a text that no escape can keep is refused, naming its cell. A text
// longer than the format holds is cut at its limit and told to the caller. Dates, times and
// durations go in as numbers with a format of their kind, percentages with a percent format,
// booleans and errors as values of their own type.

#include "NumberFormats.h"
#include "SpreadsheetAdapters.h"
#include "ZipArchive.h"

#include "Mathematik/Translate.h"

#include <QSet>
#include <QString>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace
{
// The longest sheet name, in UTF-16 code units as the format counts them.
constexpr int CMaxSheetNameLength = 31;

// The text cut to at most ACount UTF-16 code units, never inside a character beyond U+FFFF.
QString FirstUnits(const QString& AText, int ACount)
{
    if (AText.size() <= ACount)
        return AText;
    return AText.left(AText[ACount].isLowSurrogate() ? ACount - 1 : ACount);
}

// A name office programs take in both formats: no []:*?/\\, no apostrophe at either end, not empty,
// and no character XML cannot hold (a control character but tab, line feed and carriage return,
// U+FFFE, U+FFFF). For ".xlsx" (AMendLineEnds) also no tab, line feed or carriage return, and at
// most 31 code units (AMaxLength); ".ods" keeps those and has no limit.
QString ValidSheetName(const std::string& AName, int AMaxLength, bool AMendLineEnds)
{
    QString Name = SpreadsheetText(AName);
    for (QChar& C : Name)
    {
        const char16_t Unit = C.unicode();
        const bool LineEnd = Unit == u'\t' || Unit == u'\n' || Unit == u'\r';
        if (QStringView(u"[]:*?/\\").contains(C) || ((Unit < 0x20 || Unit >= 0xFFFE) && (AMendLineEnds || !LineEnd)))
            C = u'_';
    }
    if (Name.startsWith(u'\''))
        Name[0] = u'_';
    Name = FirstUnits(Name, AMaxLength);
    if (Name.endsWith(u'\''))
        Name[Name.size() - 1] = u'_';
    return Name.isEmpty() ? QStringLiteral("Sheet") : Name;
}

// The names the sheets get in the file: valid and, ignoring case, unique.
std::vector<std::string> FileSheetNames(const TWorkbook& AWorkbook, int AMaxLength, bool AMendLineEnds)
{
    std::vector<std::string> Result;
    QSet<QString> Used;
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
    {
        const QString Base = ValidSheetName(AWorkbook.Sheet(I).Name(), AMaxLength, AMendLineEnds);
        QString Name = Base;
        for (int Number = 2; Used.contains(Name.toCaseFolded()); ++Number)
        {
            const QString Suffix = QStringLiteral(" (%1)").arg(Number);
            Name = FirstUnits(Base, AMaxLength - static_cast<int>(Suffix.size())) + Suffix;
        }
        Used.insert(Name.toCaseFolded());
        Result.push_back(Name.toStdString());
    }
    return Result;
}
} // namespace

std::vector<std::string> XlsxSheetNames(const TWorkbook& AWorkbook)
{
    return FileSheetNames(AWorkbook, CMaxSheetNameLength, true);
}

std::vector<std::string> OdsSheetNames(const TWorkbook& AWorkbook)
{
    return FileSheetNames(AWorkbook, std::numeric_limits<int>::max() / 2, false);
}

namespace
{
constexpr char CMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char CRelationshipsOfParts[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char CXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The markup of a sheet goes to its archive member in pieces of about this size.
constexpr qsizetype CMarkupPiece = qsizetype(1) << 16;

void AppendEscape(QByteArray& AXml, char32_t ACodePoint)
{
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "_x%04X_", static_cast<unsigned>(ACodePoint));
    AXml.append(Buffer);
}

// The characters that XML text and attribute values must escape.
const char* XmlEntity(char32_t ACodePoint)
{
    switch (ACodePoint)
    {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// How many bytes of the text the format holds: all of it, or the characters within its first
// CMaxXlsxTextLength UTF-16 code units. ESpreadsheet for a text that is no UTF-8 before that.
std::size_t KeptLength(std::string_view AText)
{
    // A character takes at least as many bytes as code units.
    if (AText.size() <= CMaxXlsxTextLength)
        return AText.size();
    std::size_t Pos = 0;
    std::size_t Units = 0;
    while (Pos < AText.size())
    {
        const std::size_t Start = Pos;
        Units += NextCodePoint(AText, Pos) > 0xFFFF ? 2 : 1;
        if (Units > CMaxXlsxTextLength)
            return Start;
    }
    return AText.size();
}

// A cell text as the content of a <t> element. A carriage return goes in as a character
// reference, which every XML parser keeps (raw, it would read as a line feed).
void AppendCellText(QByteArray& AXml, std::string_view AText)
{
    std::size_t Pos = 0;
    while (Pos < AText.size())
    {
        const std::size_t Start = Pos;
        const char32_t CodePoint = NextCodePoint(AText, Pos);
        if (const char* Entity = XmlEntity(CodePoint))
            AXml.append(Entity);
        else if (CodePoint == '\r')
            AXml.append("&#13;");
        else if (CodePoint == '_' && StartsXlsxEscape(AText, Start))
            AppendEscape(AXml, '_');
        else if (!IsXmlCharacter(CodePoint))
            AppendEscape(AXml, CodePoint);
        else
            AXml.append(AText.data() + Start, static_cast<qsizetype>(Pos - Start));
    }
}

void AppendAttribute(QByteArray& AXml, std::string_view AText)
{
    for (const char C : AText)
        if (const char* Entity = XmlEntity(static_cast<unsigned char>(C)))
            AXml.append(Entity);
        else
            AXml.append(C);
}

// The texts of all sheets, each once, in the order of their first cell.
class TSharedStrings
{
public:
    // ESpreadsheet for a text that is no UTF-8.
    std::size_t IndexOf(const std::string& AText)
    {
        if (const auto It = FIndices.find(AText); It != FIndices.end())
        {
            ++FCount;
            return It->second;
        }
        QByteArray Item("<si><t");
        if (!AText.empty() && (IsXmlSpace(AText.front()) || IsXmlSpace(AText.back())))
            Item.append(" xml:space=\"preserve\"");
        Item.append('>');
        AppendCellText(Item, AText);
        FXml.append(Item).append("</t></si>");
        ++FCount;
        return FIndices.emplace(AText, FIndices.size()).first->second;
    }

    QByteArray Xml() const
    {
        return QByteArray(CXmlDeclaration) + "<sst xmlns=\"" + CMain + "\" count=\"" + QByteArray::number(FCount) +
               "\" uniqueCount=\"" + QByteArray::number(qsizetype(FIndices.size())) + "\">" + FXml + "</sst>";
    }

private:
    std::unordered_map<std::string, std::size_t> FIndices;
    QByteArray FXml;
    qsizetype FCount = 0;
};

// A cell's value as its own type: the attributes after the cell reference and the value; nothing
// for a plain one and for one that the format cannot hold as its type, which goes in as its text.
std::optional<std::pair<std::string, std::string>> TypedValue(const TSpreadsheetCell& ACell)
{
    // The cell formats of StylesXml are those of TValueStyle, in its order.
    const auto Styled = [&ACell](double ANumber)
    {
        char Buffer[32];
        return std::pair(" s=\"" + std::to_string(ValueStyleOf(ACell)) + "\"",
                         std::string(FileNumberText(ANumber, Buffer)));
    };
    switch (ACell.Type)
    {
    case vtDate:
    case vtTime:
    case vtDuration:
        if (const std::optional<double> Serial = DateSerial(ACell.Text, ACell.Type))
            return Styled(*Serial);
        break;
    case vtBoolean:
        if (ACell.Text == BooleanText(true) || ACell.Text == BooleanText(false))
            return std::pair(std::string(" t=\"b\""), std::string(ACell.Text == BooleanText(true) ? "1" : "0"));
        break;
    case vtError:
        if (IsErrorText(ACell.Text))
            return std::pair(std::string(" t=\"e\""), ACell.Text);
        break;
    case vtPercent:
        if (ACell.Kind == ckNumber && std::isfinite(ACell.Number))
            return Styled(ACell.Number);
        break;
    case vtPlain:
        break;
    }
    return std::nullopt;
}

// The sheet's markup, deflated piece by piece as it is made: held whole, the markup of 10^6 cells
// took some 40 MB beside the workbook. A text longer than the format holds is cut, and goes with
// ASheetIndex to the texts of AChanges; the cells of a value type that the format cannot hold as
// such go to its AsTexts.
std::unique_ptr<TZipPart> SheetPart(const TWorksheet& ASheet, int ASheetIndex, TSharedStrings& AStrings,
                                    TSavedChanges& AChanges, TCountedProgress& AProgress)
{
    auto Part = std::make_unique<TZipPart>();
    QByteArray Xml(CXmlDeclaration);
    Xml.reserve(CMarkupPiece + 1024);
    Xml.append("<worksheet xmlns=\"").append(CMain).append("\"><sheetData>");
    int Row = -1;
    for (const auto& [Position, CellPointer] : ASheet.SortedCells())
    {
        if (Position.Row != Row)
        {
            Xml.append(Row < 0 ? "<row r=\"" : "</row><row r=\"").append(QByteArray::number(Position.Row + 1));
            Xml.append("\">");
            Row = Position.Row;
        }
        AProgress.Step();
        const TSpreadsheetCell& Cell = *CellPointer;
        Xml.append("<c r=\"").append(ColumnLetters(Position.Col)).append(QByteArray::number(Position.Row + 1));
        const std::optional<std::pair<std::string, std::string>> Typed =
            Cell.Type == vtPlain ? std::nullopt : TypedValue(Cell);
        if (Cell.Type != vtPlain && !Typed)
            AChanges.AsTexts.push_back(
                {ASheetIndex, Position, Cell.Kind == ckNumber ? FloatToStr(Cell.Number) : Cell.Text});
        if (Typed)
            Xml.append('"').append(Typed->first).append("><v>").append(Typed->second);
        else if (Cell.Kind == ckNumber && std::isfinite(Cell.Number))
        {
            char Buffer[32];
            const std::string_view Number = FileNumberText(Cell.Number, Buffer);
            Xml.append("\"><v>").append(Number.data(), static_cast<qsizetype>(Number.size()));
        }
        else
        {
            // Other programs reject NaN and infinities as numbers; they are kept as their text.
            const std::string NumberText = Cell.Kind == ckNumber ? FloatToStr(Cell.Number) : std::string();
            const std::string& Text = Cell.Kind == ckNumber ? NumberText : Cell.Text;
            std::size_t Index = 0;
            try
            {
                if (const std::size_t Kept = KeptLength(Text); Kept < Text.size())
                {
                    AChanges.Texts.push_back({ASheetIndex, Position, Text.substr(0, Kept), TSavedChanges::tcCut});
                    Index = AStrings.IndexOf(AChanges.Texts.back().Text);
                }
                else
                    Index = AStrings.IndexOf(Text);
            }
            catch (const ESpreadsheet& E)
            {
                UnwritableCell(ASheet, Position, E.what());
            }
            Xml.append("\" t=\"s\"><v>").append(QByteArray::number(qsizetype(Index)));
        }
        Xml.append("</v></c>");
        if (Xml.size() >= CMarkupPiece)
        {
            Part->Write(Xml);
            // Qt keeps the capacity when the array is cut to nothing.
            Xml.resize(0);
        }
    }
    Xml.append(Row < 0 ? "" : "</row>").append("</sheetData></worksheet>");
    Part->Write(Xml);
    return Part;
}

QByteArray RelationshipsXml(const std::vector<std::pair<std::string, std::string>>& AKindsAndTargets)
{
    QByteArray Xml(CXmlDeclaration);
    Xml.append("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    int Id = 0;
    for (const auto& [Kind, Target] : AKindsAndTargets)
        Xml.append("<Relationship Id=\"rId")
            .append(QByteArray::number(++Id))
            .append("\" Type=\"")
            .append(Kind)
            .append("\" Target=\"")
            .append(Target)
            .append("\"/>");
    return Xml.append("</Relationships>");
}

QByteArray ContentTypesXml(int ASheetCount)
{
    const QByteArray Prefix = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    QByteArray Xml(CXmlDeclaration);
    Xml.append("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
    const auto Override = [&](const QByteArray& APart, const char* AType)
    { Xml.append("<Override PartName=\"" + APart + "\" ContentType=\"" + Prefix + AType + "\"/>"); };
    Override("/xl/workbook.xml", "sheet.main+xml");
    for (int I = 1; I <= ASheetCount; ++I)
        Override("/xl/worksheets/sheet" + QByteArray::number(I) + ".xml", "worksheet+xml");
    Override("/xl/styles.xml", "styles+xml");
    Override("/xl/sharedStrings.xml", "sharedStrings+xml");
    return Xml.append("</Types>");
}

QByteArray WorkbookXml(const std::vector<std::string>& ANames)
{
    QByteArray Xml(CXmlDeclaration);
    Xml.append("<workbook xmlns=\"").append(CMain).append("\" xmlns:r=\"").append(CRelationshipsOfParts);
    Xml.append("\"><sheets>");
    for (std::size_t I = 0; I < ANames.size(); ++I)
    {
        const QByteArray Number = QByteArray::number(qsizetype(I + 1));
        Xml.append("<sheet name=\"");
        AppendAttribute(Xml, ANames[I]);
        Xml.append("\" sheetId=\"" + Number + "\" r:id=\"rId" + Number + "\"/>");
    }
    return Xml.append("</sheets></workbook>");
}

// The cell formats of TValueStyle, in its order, with the parts that programs expect beside them. Dates show in
// the form the readers give them; times, durations and percentages take built-in formats.
QByteArray StylesXml()
{
    const auto CellFormat = [](int ANumberFormat)
    {
        return "<xf numFmtId=\"" + QByteArray::number(ANumberFormat) +
               "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    };
    return QByteArray(CXmlDeclaration) + "<styleSheet xmlns=\"" + CMain +
           "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/></numFmts>"
           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"6\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" +
           CellFormat(164) + CellFormat(165) + CellFormat(21) + CellFormat(46) + CellFormat(10) +
           "</cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}
} // namespace

QByteArray XlsxWorkbookBytes(const TWorkbook& AWorkbook, TSavedChanges* AChanges)
{
    std::vector<std::string> Names = XlsxSheetNames(AWorkbook);
    const TWorksheet Empty("Sheet1");
    if (Names.empty())
        Names.push_back(Empty.Name());
    const std::string Base = CRelationshipsOfParts;
    std::vector<std::pair<std::string, std::string>> Parts;
    // The sheets are made first: their cells give the shared strings.
    TSharedStrings Strings;
    std::vector<std::unique_ptr<TZipPart>> Sheets;
    TSavedChanges Changes;
    {
        const TWorkProgressShare Markup(0, CWriteMarkupShare);
        TCountedProgress Progress(AWorkbook.CellCount());
        for (std::size_t I = 0; I < Names.size(); ++I)
        {
            const int Index = static_cast<int>(I);
            Sheets.push_back(SheetPart(Index < AWorkbook.SheetCount() ? AWorkbook.Sheet(Index) : Empty, Index, Strings,
                                       Changes, Progress));
            Parts.emplace_back(Base + "/worksheet", "worksheets/sheet" + std::to_string(I + 1) + ".xml");
        }
    }
    Parts.emplace_back(Base + "/styles", "styles.xml");
    Parts.emplace_back(Base + "/sharedStrings", "sharedStrings.xml");

    const QByteArray ContentTypes = ContentTypesXml(static_cast<int>(Names.size()));
    const QByteArray PackageRelationships = RelationshipsXml({{Base + "/officeDocument", "xl/workbook.xml"}});
    const QByteArray Workbook = WorkbookXml(Names);
    const QByteArray WorkbookRelationships = RelationshipsXml(Parts);
    const QByteArray Styles = StylesXml();
    const QByteArray SharedStrings = Strings.Xml();
    std::vector<std::string> SheetPartNames;
    for (std::size_t I = 0; I < Sheets.size(); ++I)
        SheetPartNames.push_back("xl/worksheets/sheet" + std::to_string(I + 1) + ".xml");

    TZipWriter Archive;
    Archive.Add("[Content_Types].xml", ContentTypes);
    Archive.Add("_rels/.rels", PackageRelationships);
    Archive.Add("xl/workbook.xml", Workbook);
    Archive.Add("xl/_rels/workbook.xml.rels", WorkbookRelationships);
    Archive.Add("xl/styles.xml", Styles);
    Archive.Add("xl/sharedStrings.xml", SharedStrings);
    for (std::size_t I = 0; I < Sheets.size(); ++I)
        Archive.Add(SheetPartNames[I].c_str(), std::move(Sheets[I]));
    QByteArray Bytes;
    {
        const TWorkProgressShare Archiving(CWriteMarkupShare, 1);
        Bytes = Archive.Close();
    }
    if (AChanges)
    {
        Changes.SheetNames = std::move(Names);
        *AChanges = std::move(Changes);
    }
    return Bytes;
}
