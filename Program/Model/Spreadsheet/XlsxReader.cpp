// ".xlsx" read by ourselves, part by part as the package names them: the package's relationships
// lead to the workbook, the workbook's to its sheets, shared strings and styles, each target
// resolved as the format defines it (from the package root when it starts with "/", else beside
// the part that names it, with "." and ".." segments). No part is read by a guessed name. The
// styles tell dates and times from numbers by the cells' number formats; formulas are never
// evaluated, only their stored results kept. Dates, times, booleans, errors and percentages keep
// their value type in the workbook.

#include "NumberFormats.h"
#include "SpreadsheetAdapters.h"
#include "XmlMarkup.h"
#include "ZipArchive.h"

#include "Model/Base/TextFile.h"

#include "Mathematik/Translate.h"

#include <orcus/sax_ns_parser.hpp>
#include <orcus/xml_namespace.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
namespace ns
{
// Each namespace comes in the transitional and in the strict form of the format.
constexpr std::string_view CMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view CMainStrict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr std::string_view CRelationshipId = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view CRelationshipIdStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr std::string_view CPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
} // namespace ns

std::string_view NamespaceOf(orcus::xmlns_id_t AId)
{
    return AId == orcus::XMLNS_UNKNOWN_ID ? std::string_view() : std::string_view(AId);
}

bool IsMain(const orcus::sax_ns_parser_element& AElement, std::string_view AName)
{
    const std::string_view Namespace = NamespaceOf(AElement.ns);
    return AElement.name == AName && (Namespace == ns::CMain || Namespace == ns::CMainStrict);
}

// Whole non-negative numbers as the format writes them: digits only.
std::optional<std::int64_t> ParseIndex(std::string_view AText)
{
    if (AText.empty() || AText.size() > 12)
        return std::nullopt;
    std::int64_t Value = 0;
    for (const char C : AText)
    {
        if (C < '0' || C > '9')
            return std::nullopt;
        Value = Value * 10 + (C - '0');
    }
    return Value;
}

// A number as the cell holds it; one beyond the range of double reads as the infinity of its
// sign, as office programs read it, but for the largest double rounded up by its writer, which
// ParseFileNumber reads as the largest double.
bool ParseCellNumber(std::string_view AText, double& AValue)
{
    if (ParseFileNumber(AText, AValue))
        return true;
    // Too small to hold reads as zero above, so a number out of range here is too large.
    std::string_view Digits = AText;
    const bool Negative = Digits.starts_with('-');
    if (Negative || Digits.starts_with('+'))
        Digits.remove_prefix(1);
    double Ignored = 0;
    const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Ignored);
    if (Digits.empty() || !(std::isdigit(static_cast<unsigned char>(Digits.front())) || Digits.front() == '.') ||
        End != Digits.data() + Digits.size() || Error != std::errc::result_out_of_range)
        return false;
    AValue = Negative ? -HUGE_VAL : HUGE_VAL;
    return true;
}

std::string_view TrimXmlSpace(std::string_view AText)
{
    while (!AText.empty() && IsXmlSpace(AText.front()))
        AText.remove_prefix(1);
    while (!AText.empty() && IsXmlSpace(AText.back()))
        AText.remove_suffix(1);
    return AText;
}

char32_t EscapedUnit(std::string_view AText, std::size_t APos)
{
    unsigned Unit = 0;
    std::from_chars(AText.data() + APos + 2, AText.data() + APos + 6, Unit, 16);
    return char32_t(Unit);
}

// A text of the format, with its escapes ("_x000B_"), as the workbook holds it: what XML cannot
// hold is mended (MendXmlText) before the escapes give the characters that stand for themselves.
// The bits of the repairs, as MendXmlText gives them, with trLoneSurrogate for an escaped one.
unsigned MendEscapedText(std::string& AText)
{
    unsigned Mended = MendXmlText(AText);
    bool LoneSurrogate = false;
    AText = DecodeXlsxEscapes(std::move(AText), &LoneSurrogate);
    return Mended | (LoneSurrogate ? 1u << trLoneSurrogate : 0u);
}

// The frame of every part's reader: the attributes of the element being started (the parser
// hands them over before the element) and the depth of elements, refused beyond CMaxXmlDepth.
class TPartHandler : public orcus::sax_ns_handler
{
public:
    using orcus::sax_ns_handler::attribute;

    void attribute(const orcus::sax_ns_parser_attribute& AAttribute)
    {
        FAttributes.push_back({NamespaceOf(AAttribute.ns), AAttribute.name, std::string(AAttribute.value)});
    }

protected:
    // Called first by every start_element.
    void Enter() { CheckXmlDepth(++FDepth); }
    void Leave() { --FDepth; }

    // The value of the element's attribute of that name without a namespace, or in one of the two.
    const std::string* Attribute(std::string_view AName, std::string_view ANamespace = {},
                                 std::string_view AOtherNamespace = {}) const
    {
        for (const TAttribute& A : FAttributes)
            if (A.Name == AName &&
                (A.Namespace == ANamespace || (!AOtherNamespace.empty() && A.Namespace == AOtherNamespace)))
                return &A.Value;
        return nullptr;
    }
    void ClearAttributes() { FAttributes.clear(); }

    int FDepth = 0;

private:
    struct TAttribute
    {
        std::string_view Namespace;
        std::string_view Name;
        std::string Value;
    };
    // Namespace and name point into the parser's namespace repository and the part's bytes.
    std::vector<TAttribute> FAttributes;
};

struct TRelationship
{
    std::string Id;
    // The last segment of the relationship's type: "officeDocument", "worksheet", "styles", ...
    std::string Kind;
    // The part it leads to, resolved; empty for a target outside the package.
    std::string Part;
};

// The part name of a relationship's target, as the package names its members (without the
// leading "/"). ASource is the part that holds the relationship, empty for the package itself.
std::string ResolveTarget(std::string_view ASource, std::string_view ATarget)
{
    std::vector<std::string_view> Segments;
    const auto Append = [&Segments, ATarget](std::string_view APath)
    {
        while (!APath.empty())
        {
            const std::size_t Slash = APath.find('/');
            const std::string_view Segment = APath.substr(0, Slash);
            APath = Slash == std::string_view::npos ? std::string_view() : APath.substr(Slash + 1);
            if (Segment.empty() || Segment == ".")
                continue;
            if (Segment == "..")
            {
                if (Segments.empty())
                    throw ESpreadsheet(Format(Tr("Spreadsheet", "ungültiges Ziel \"%s\""), {TextExcerpt(ATarget)}));
                Segments.pop_back();
            }
            else
                Segments.push_back(Segment);
        }
    };
    if (!ATarget.starts_with('/'))
    {
        const std::size_t Slash = ASource.rfind('/');
        Append(Slash == std::string_view::npos ? std::string_view() : ASource.substr(0, Slash));
    }
    Append(ATarget);
    std::string Result;
    for (const std::string_view Segment : Segments)
        Result.append(Result.empty() ? "" : "/").append(Segment);
    if (Result.empty())
        throw ESpreadsheet(Format(Tr("Spreadsheet", "ungültiges Ziel \"%s\""), {TextExcerpt(ATarget)}));
    return Result;
}

class TRelationshipsHandler : public TPartHandler
{
public:
    explicit TRelationshipsHandler(std::string_view ASource) : FSource(ASource) {}

    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        Enter();
        if (AElement.name == "Relationship" && NamespaceOf(AElement.ns) == ns::CPackageRelationships)
        {
            const std::string* Id = Attribute("Id");
            const std::string* Type = Attribute("Type");
            const std::string* Target = Attribute("Target");
            const std::string* Mode = Attribute("TargetMode");
            if (Id && Type && Target)
            {
                const bool External = Mode && *Mode == "External";
                Relationships.push_back({*Id, Type->substr(Type->rfind('/') + 1),
                                         External ? std::string() : ResolveTarget(FSource, *Target)});
            }
        }
        ClearAttributes();
    }
    void end_element(const orcus::sax_ns_parser_element&) { Leave(); }

    std::vector<TRelationship> Relationships;

private:
    std::string_view FSource;
};

// The relationships of a part (empty ASource: of the package), from the part the format names
// for them; a part without relationships has none.
std::vector<TRelationship> ReadRelationships(const TZipArchive& AArchive, const std::string& ASource)
{
    const std::size_t Slash = ASource.rfind('/');
    const std::string Folder = Slash == std::string::npos ? std::string() : ASource.substr(0, Slash + 1);
    const std::string Name = Slash == std::string::npos ? ASource : ASource.substr(Slash + 1);
    const std::string RelationshipsPart = Folder + "_rels/" + Name + ".rels";
    if (!AArchive.Contains(RelationshipsPart))
        return {};
    TRelationshipsHandler Handler(ASource);
    // A few lines, weighed as nothing.
    const TWorkProgressShare Unweighed(0, 0);
    ParseXmlPart(RelationshipsPart, AArchive.Read(RelationshipsPart), Handler);
    return std::move(Handler.Relationships);
}

const TRelationship* FindRelationship(const std::vector<TRelationship>& ARelationships, std::string_view AKind)
{
    for (const TRelationship& R : ARelationships)
        if (R.Kind == AKind && !R.Part.empty())
            return &R;
    return nullptr;
}

struct TSheetEntry
{
    std::string Name;
    std::string RelationshipId;
};

class TWorkbookHandler : public TPartHandler
{
public:
    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        Enter();
        if (IsMain(AElement, "sheet"))
        {
            const std::string* Name = Attribute("name");
            const std::string* Id = Attribute("id", ns::CRelationshipId, ns::CRelationshipIdStrict);
            Sheets.push_back({Name ? *Name : std::string(), Id ? *Id : std::string()});
        }
        else if (IsMain(AElement, "workbookPr"))
        {
            const std::string* Date1904 = Attribute("date1904");
            Uses1904 = Date1904 && (*Date1904 == "1" || *Date1904 == "true");
        }
        ClearAttributes();
    }
    void end_element(const orcus::sax_ns_parser_element&) { Leave(); }

    std::vector<TSheetEntry> Sheets;
    bool Uses1904 = false;
};

// The texts of a shared-string part: each item the joined text of its runs, without the
// phonetic readings that some files add.
class TSharedStringsHandler : public TPartHandler
{
public:
    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        Enter();
        if (IsMain(AElement, "si") && FItemDepth < 0)
        {
            FItemDepth = FDepth;
            Strings.emplace_back();
        }
        else if (FItemDepth >= 0 && FPhoneticDepth < 0 && IsMain(AElement, "rPh"))
            FPhoneticDepth = FDepth;
        else if (FItemDepth >= 0 && FPhoneticDepth < 0 && IsMain(AElement, "t"))
            FTextDepth = FDepth;
        ClearAttributes();
    }
    void end_element(const orcus::sax_ns_parser_element&)
    {
        if (FDepth == FTextDepth)
            FTextDepth = -1;
        if (FDepth == FPhoneticDepth)
            FPhoneticDepth = -1;
        if (FDepth == FItemDepth)
        {
            FItemDepth = -1;
            Repairs.push_back(static_cast<std::uint8_t>(MendEscapedText(Strings.back())));
        }
        Leave();
    }
    void characters(std::string_view AText, bool)
    {
        if (FTextDepth >= 0)
            Strings.back().append(AText);
    }

    std::vector<std::string> Strings;
    // What was mended in the string of the same index: a bit for each kind of repair.
    std::vector<std::uint8_t> Repairs;

private:
    int FItemDepth = -1;
    int FPhoneticDepth = -1;
    int FTextDepth = -1;
};

// The value type of every cell format (the styles' list of cell formats, by index).
class TStylesHandler : public TPartHandler
{
public:
    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        Enter();
        if (IsMain(AElement, "numFmt"))
        {
            const std::string* Id = Attribute("numFmtId");
            const std::string* Code = Attribute("formatCode");
            if (const auto Index = Id ? ParseIndex(*Id) : std::nullopt; Index && Code)
                FFormats[*Index] = ValueTypeOfFormat(*Code);
        }
        else if (IsMain(AElement, "cellXfs"))
            FCellFormatsDepth = FDepth;
        else if (FCellFormatsDepth >= 0 && FDepth == FCellFormatsDepth + 1 && IsMain(AElement, "xf"))
        {
            const std::string* Id = Attribute("numFmtId");
            FCellFormats.push_back(Id ? ParseIndex(*Id).value_or(0) : 0);
        }
        ClearAttributes();
    }
    void end_element(const orcus::sax_ns_parser_element&)
    {
        if (FDepth == FCellFormatsDepth)
            FCellFormatsDepth = -1;
        Leave();
    }

    // The formats of the cell formats are known once the whole part is read: files may list
    // them after the cell formats.
    std::vector<TValueType> ValueTypes() const
    {
        std::vector<TValueType> Result;
        Result.reserve(FCellFormats.size());
        for (const std::int64_t Id : FCellFormats)
        {
            const auto Custom = FFormats.find(Id);
            Result.push_back(Custom != FFormats.end() ? Custom->second : ValueTypeOfFormat(BuiltInFormat(Id)));
        }
        return Result;
    }

private:
    std::map<std::int64_t, TValueType> FFormats;
    std::vector<std::int64_t> FCellFormats;
    int FCellFormatsDepth = -1;
};

// What reading a worksheet part spent of the cell budget, and how many of its cells' texts were
// mended, by the kind of repair.
struct TPartCost
{
    std::size_t Cells = 0;
    std::size_t TextBytes = 0;
    std::array<std::size_t, trRepairKinds> MendedCells{};
};

// The cells that the notes of the load name, from all sheets.
struct TCellNotes
{
    TNamedCells NotNumbers{nckNotNumbers};
    TTwiceGivenCells GivenAgain;
    TNamedCells FormulasWithoutResult{nckFormulasWithoutResult};

    void AddNotes(TSpreadsheetNotes& ANotes) const
    {
        NotNumbers.AddNote(ANotes);
        GivenAgain.AddNote(ANotes);
        FormulasWithoutResult.AddNote(ANotes);
    }
};

// How much of an unknown root element a note quotes: a namespace is a long URI, and it tells the
// user what the part is only whole.
constexpr std::size_t CMaxRootLength = 200;

// What the cells of a sheet refer to.
struct TWorkbookContext
{
    std::vector<std::string> Strings;
    std::vector<std::uint8_t> StringRepairs;
    // The shared-string part the workbook names but the archive lacks.
    std::string MissingStrings;
    std::vector<TValueType> ValueTypes;
    bool Uses1904 = false;
};

// The cells of one worksheet part. Errors name the cell where there is one; the caller adds
// the sheet.
class TSheetHandler : public TPartHandler
{
public:
    TSheetHandler(TWorksheet& ASheet, const TWorkbookContext& AContext, TCellBudget& ABudget, TCellNotes& ANotes)
        : FSheet(ASheet), FContext(AContext), FBudget(ABudget), FNotes(ANotes)
    {
    }

    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        Enter();
        // A part whose root is no worksheet of the format (another namespace) holds nothing this
        // reader knows, not even elements of the format's namespace within it.
        if (FDepth == 1 && !IsMain(AElement, "worksheet"))
            FForeignRoot = "{" + std::string(NamespaceOf(AElement.ns)) + "}" + std::string(AElement.name);
        if (FForeignRoot.empty())
        {
            if (FCellDepth >= 0)
                StartInCell(AElement);
            else if (IsMain(AElement, "row"))
                StartRow();
            else if (IsMain(AElement, "c"))
                StartCell();
        }
        ClearAttributes();
    }
    void end_element(const orcus::sax_ns_parser_element&)
    {
        if (FDepth == FCollectDepth)
            FCollect = nullptr;
        if (FDepth == FPhoneticDepth)
            FPhoneticDepth = -1;
        if (FDepth == FCellDepth)
        {
            FCellDepth = -1;
            EndCell();
        }
        Leave();
    }
    void characters(std::string_view AText, bool)
    {
        if (FCollect)
            FCollect->append(AText);
    }

    const TPartCost& Cost() const { return FCost; }
    // The root element of a part that is no worksheet of the format, "{namespace}name"; empty for
    // a worksheet.
    const std::string& ForeignRoot() const { return FForeignRoot; }

private:
    [[noreturn]] static void Fail(const std::string& AReason) { throw ESpreadsheet(AReason); }
    [[noreturn]] void FailInCell(const std::string& AReason) const
    {
        Fail(Format(Tr("Spreadsheet", "Zelle %s%d: %s"), {ColumnLetters(FCol), std::int64_t(FRow) + 1, AReason}));
    }

    void StartRow()
    {
        const std::string* Number = Attribute("r");
        if (!Number)
            ++FRow;
        else if (const auto Row = ParseIndex(*Number); Row && *Row >= 1 && *Row <= CSheetRowCount)
            FRow = static_cast<int>(*Row - 1);
        else
            Fail(Format(Tr("Spreadsheet", "ungültige Zeilennummer \"%s\""), {TextExcerpt(*Number)}));
        FCol = -1;
    }

    void StartCell()
    {
        FCellDepth = FDepth;
        if (const std::string* Reference = Attribute("r"))
        {
            if (!ParseCellAddress(*Reference, FRow, FCol))
                Fail(Format(Tr("Spreadsheet", "ungültige Zellbezeichnung \"%s\""), {TextExcerpt(*Reference)}));
        }
        else
            ++FCol;
        if (FRow < 0 || FCol >= CSheetColCount)
            Fail(Tr("Spreadsheet", "Zelle außerhalb des Tabellenblatts"));
        const std::string* Type = Attribute("t");
        FType = Type ? *Type : std::string("n");
        const std::string* Style = Attribute("s");
        const auto StyleIndex = Style ? ParseIndex(*Style) : std::optional<std::int64_t>(0);
        if (!StyleIndex)
            FailInCell(Format(Tr("Spreadsheet", "ungültiges Zellformat \"%s\""), {TextExcerpt(*Style)}));
        FValueType = *StyleIndex < std::int64_t(FContext.ValueTypes.size())
                         ? FContext.ValueTypes[static_cast<std::size_t>(*StyleIndex)]
                         : vtPlain;
        FValue.reset();
        FInline.reset();
        FFormula.reset();
    }

    void StartInCell(const orcus::sax_ns_parser_element& AElement)
    {
        if (FCollect || FPhoneticDepth >= 0)
            return;
        if (FDepth == FCellDepth + 1 && IsMain(AElement, "v"))
            Collect(FValue);
        else if (FDepth == FCellDepth + 1 && IsMain(AElement, "f"))
            Collect(FFormula);
        else if (FDepth == FCellDepth + 1 && IsMain(AElement, "is"))
            FInline.emplace();
        else if (FInline && IsMain(AElement, "rPh"))
            FPhoneticDepth = FDepth;
        else if (FInline && IsMain(AElement, "t"))
        {
            FCollect = &*FInline;
            FCollectDepth = FDepth;
        }
    }
    void Collect(std::optional<std::string>& ATarget)
    {
        ATarget.emplace();
        FCollect = &*ATarget;
        FCollectDepth = FDepth;
    }

    void EndCell()
    {
        if (FType == "inlineStr")
            WriteEscapedText(FInline.value_or(std::string()));
        else if (!FValue || FValue->empty())
            EndCellWithoutValue();
        else if (FType == "n")
            WriteNumber();
        else if (FType == "s")
            WriteSharedString();
        else if (FType == "str")
            WriteEscapedText(std::move(*FValue));
        else if (FType == "e")
            WriteFileText(std::move(*FValue), vtError);
        else if (FType == "d")
            WriteFileText(std::move(*FValue));
        else if (FType == "b" && (*FValue == "0" || *FValue == "1"))
            WriteText(std::string(BooleanText(*FValue == "1")), vtBoolean);
        else if (FType == "b")
            FailInCell(Format(Tr("Spreadsheet", "ungültiger Wahrheitswert \"%s\""), {TextExcerpt(*FValue)}));
        else
            FailInCell(Format(Tr("Spreadsheet", "unbekannter Zelltyp \"%s\""), {TextExcerpt(FType)}));
    }

    // A cell without a value holds nothing, a formatted empty cell, unless it has a formula: the
    // program computes none, so a formula whose result the file does not store (openpyxl writes
    // an empty value) is kept as its text, as a formula whose result is a text. An empty value of
    // a text formula is its result, the empty text. A cell that shares the formula of another
    // gives no text of its own.
    void EndCellWithoutValue()
    {
        if (!FFormula || FFormula->empty() || (FValue && FType == "str"))
            return;
        FNotes.FormulasWithoutResult.Add(FSheet.Name(), FRow, FCol, "=" + *FFormula);
        WriteFileText("=" + *FFormula);
    }

    // A value that is no number ("1,5") keeps the text the file shows, as the .ods reader keeps it,
    // and the user hears of it; white space around a number is no reason to lose it.
    void WriteNumber()
    {
        double Value = 0;
        if (!ParseCellNumber(TrimXmlSpace(*FValue), Value))
        {
            FNotes.NotNumbers.Add(FSheet.Name(), FRow, FCol, *FValue);
            WriteFileText(std::move(*FValue));
            return;
        }
        if (FValueType == vtDate || FValueType == vtTime || FValueType == vtDuration)
            if (const std::optional<std::string> Text = DateText(Value, FValueType, FContext.Uses1904))
            {
                WriteText(*Text, FValueType);
                return;
            }
        FBudget.Spend();
        ++FCost.Cells;
        Put([&] { FSheet.WriteNumber(FRow, FCol, Value, FValueType == vtPercent ? vtPercent : vtPlain); });
    }
    // An error keeps its type only when it is one of the codes the formats know.
    void WriteText(const std::string& AText, TValueType AType = vtPlain)
    {
        FBudget.SpendText(AText.size());
        ++FCost.Cells;
        FCost.TextBytes += AText.size();
        Put([&] { FSheet.WriteText(FRow, FCol, AText, AType != vtError || IsErrorText(AText) ? AType : vtPlain); });
    }
    template <class TWrite> void Put(const TWrite& AWrite) { FNotes.GivenAgain.Write(FSheet, FRow, FCol, AWrite); }
    void CountRepairs(unsigned AMended)
    {
        for (int Kind = 0; Kind < trRepairKinds; ++Kind)
            if (AMended & (1u << Kind))
                ++FCost.MendedCells[static_cast<std::size_t>(Kind)];
    }
    // A text as the file holds it, mended where it is no UTF-8 or holds what XML cannot.
    void WriteFileText(std::string AText, TValueType AType = vtPlain)
    {
        CountRepairs(MendXmlText(AText));
        WriteText(AText, AType);
    }
    // A text with the format's escapes.
    void WriteEscapedText(std::string AText)
    {
        CountRepairs(MendEscapedText(AText));
        WriteText(AText);
    }
    void WriteSharedString()
    {
        const std::optional<std::int64_t> Index = ParseIndex(*FValue);
        if (Index && *Index < std::int64_t(FContext.Strings.size()))
        {
            const auto At = static_cast<std::size_t>(*Index);
            CountRepairs(FContext.StringRepairs[At]);
            WriteText(FContext.Strings[At]);
            return;
        }
        if (!FContext.MissingStrings.empty())
            FailInCell(Format(Tr("Spreadsheet", "der Teil \"%s\" fehlt"), {TextExcerpt(FContext.MissingStrings)}));
        FailInCell(Format(Tr("Spreadsheet", "Verweis auf einen Text, den es nicht gibt (%s)"), {TextExcerpt(*FValue)}));
    }

    TWorksheet& FSheet;
    const TWorkbookContext& FContext;
    TCellBudget& FBudget;
    TCellNotes& FNotes;
    int FRow = -1;
    int FCol = -1;
    // The cell being read: its depth, type, the value type of its format, value and inline text.
    int FCellDepth = -1;
    std::string FType;
    TValueType FValueType = vtPlain;
    std::optional<std::string> FValue;
    std::optional<std::string> FInline;
    std::optional<std::string> FFormula;
    // Where the characters of the element being read go, and the depth that ends it.
    std::string* FCollect = nullptr;
    int FCollectDepth = -1;
    int FPhoneticDepth = -1;
    TPartCost FCost;
    std::string FForeignRoot;
};

// The progress of reading the large parts (shared strings, styles, worksheets), each by the bytes it
// takes in the archive: a part's share of the whole, and within it the inflating and the parse.
class TPartsProgress
{
public:
    explicit TPartsProgress(const TZipArchive& AArchive) : FArchive(AArchive) {}

    // A part that will be read, weighed by its bytes in the archive, and one more so that every
    // part counts.
    void Add(const std::string& APart)
    {
        if (FWeights.contains(APart))
            return;
        const double Weight = double(FArchive.CompressedSize(APart)) + 1;
        FWeights.emplace(APart, Weight);
        FTotal += Weight;
    }
    // The part's share of the reading (from, to), after those of the parts read before it; a
    // part not added, or read before, moves nothing.
    std::pair<double, double> Take(const std::string& APart)
    {
        const auto Found = FWeights.find(APart);
        if (Found == FWeights.end() || FTotal == 0)
            return {FDone, FDone};
        const double From = FDone;
        FDone += Found->second / FTotal;
        FWeights.erase(Found);
        return {From, FDone};
    }

private:
    const TZipArchive& FArchive;
    std::unordered_map<std::string, double> FWeights;
    double FTotal = 0;
    double FDone = 0;
};

// Reads the part, inflating and parsing it within its share of the progress.
template <class THandler>
void ReadPart(const TZipArchive& AArchive, const std::string& APart, THandler& AHandler, TPartsProgress& AProgress)
{
    const auto [From, To] = AProgress.Take(APart);
    const TWorkProgressShare Part(From, To);
    QByteArray Bytes;
    {
        const TWorkProgressShare Inflating(0, CInflateShare);
        Bytes = AArchive.Read(APart);
    }
    const TWorkProgressShare Parsing(CInflateShare, 1);
    ParseXmlPart(APart, Bytes, AHandler);
}

TWorkbookContext ReadContext(const TZipArchive& AArchive, const std::vector<TRelationship>& ARelationships,
                             TPartsProgress& AProgress)
{
    TWorkbookContext Context;
    if (const TRelationship* Strings = FindRelationship(ARelationships, "sharedStrings"))
    {
        if (AArchive.Contains(Strings->Part))
        {
            TSharedStringsHandler Handler;
            ReadPart(AArchive, Strings->Part, Handler, AProgress);
            Context.Strings = std::move(Handler.Strings);
            Context.StringRepairs = std::move(Handler.Repairs);
        }
        else
            Context.MissingStrings = Strings->Part;
    }
    if (const TRelationship* Styles = FindRelationship(ARelationships, "styles"))
    {
        TStylesHandler Handler;
        ReadPart(AArchive, Styles->Part, Handler, AProgress);
        Context.ValueTypes = Handler.ValueTypes();
    }
    return Context;
}
} // namespace

bool StartsXlsxEscape(std::string_view AText, std::size_t APos)
{
    const auto IsHex = [](char AChar)
    { return (AChar >= '0' && AChar <= '9') || ((AChar | 0x20) >= 'a' && (AChar | 0x20) <= 'f'); };
    return AText.size() - APos >= 7 && AText[APos] == '_' && AText[APos + 1] == 'x' && AText[APos + 6] == '_' &&
           IsHex(AText[APos + 2]) && IsHex(AText[APos + 3]) && IsHex(AText[APos + 4]) && IsHex(AText[APos + 5]);
}

std::string DecodeXlsxEscapes(std::string AText, bool* AMended)
{
    if (AText.find("_x") == std::string::npos)
        return AText;
    std::string Result;
    Result.reserve(AText.size());
    std::size_t Pos = 0;
    while (Pos < AText.size())
    {
        if (!StartsXlsxEscape(AText, Pos))
        {
            Result += AText[Pos++];
            continue;
        }
        char32_t CodePoint = EscapedUnit(AText, Pos);
        Pos += 7;
        // Characters beyond U+FFFF come as two escapes, the UTF-16 surrogates.
        if (CodePoint >= 0xD800 && CodePoint < 0xDC00 && StartsXlsxEscape(AText, Pos))
            if (const char32_t Low = EscapedUnit(AText, Pos); Low >= 0xDC00 && Low < 0xE000)
            {
                CodePoint = 0x10000 + ((CodePoint - 0xD800) << 10) + (Low - 0xDC00);
                Pos += 7;
            }
        // A surrogate alone stands for no character.
        if (CodePoint >= 0xD800 && CodePoint < 0xE000)
        {
            CodePoint = 0xFFFD;
            if (AMended)
                *AMended = true;
        }
        AppendUtf8(Result, CodePoint);
    }
    return Result;
}

void ReadXlsxWorkbook(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget, TSpreadsheetNotes& ANotes)
{
    // Only the parts that the relationships lead to are inflated: an archive may hold members
    // of any size that no reader needs.
    const TZipArchive Archive(ABytes);
    if (!Archive.Contains("[Content_Types].xml"))
        throw ESpreadsheet(Tr("Spreadsheet", "das Archiv ist beschädigt (ein nötiger Teil fehlt)"));
    const std::vector<TRelationship> PackageRelationships = ReadRelationships(Archive, {});
    const TRelationship* Main = FindRelationship(PackageRelationships, "officeDocument");
    if (!Main)
        throw ESpreadsheet(Tr("Spreadsheet", "das Archiv nennt keine Arbeitsmappe"));
    TWorkbookHandler Workbook;
    {
        // The list of the sheets, weighed as nothing.
        const TWorkProgressShare Unweighed(0, 0);
        ParseXmlPart(Main->Part, Archive.Read(Main->Part), Workbook);
    }
    const std::vector<TRelationship> Relationships = ReadRelationships(Archive, Main->Part);

    // A workbook may have as many sheets as relationships: each sheet finds its own by a lookup,
    // not by a walk over all of them. The first of equal ids counts.
    std::unordered_map<std::string_view, const TRelationship*> RelationshipsById;
    for (const TRelationship& R : Relationships)
        RelationshipsById.emplace(R.Id, &R);

    TPartsProgress Progress(Archive);
    for (const char* Kind : {"sharedStrings", "styles"})
        if (const TRelationship* Part = FindRelationship(Relationships, Kind); Part && Archive.Contains(Part->Part))
            Progress.Add(Part->Part);
    for (const TSheetEntry& Entry : Workbook.Sheets)
        if (const auto Found = RelationshipsById.find(Entry.RelationshipId);
            Found != RelationshipsById.end() && Found->second->Kind == "worksheet" && !Found->second->Part.empty() &&
            Archive.Contains(Found->second->Part))
            Progress.Add(Found->second->Part);
    TWorkbookContext Context = ReadContext(Archive, Relationships, Progress);
    Context.Uses1904 = Workbook.Uses1904;

    // Each worksheet part is inflated and parsed once, however many sheets name it: a crafted
    // file of 2·10^5 sheets on one small part spent most of its time in inflating it again.
    // Every further sheet takes a copy of the cells, and spends the cell budget as reading did.
    struct TReadPart
    {
        const TWorksheet* Sheet = nullptr;
        TPartCost Cost;
    };
    std::unordered_map<std::string_view, TReadPart> ReadParts;

    TCellBudget Budget(ACellBudget);
    TTextRepairs Repairs;
    TCellNotes CellNotes;
    // The notes on sheets that hold nothing readable come first, each of its own.
    TSpreadsheetNotes ForeignSheets;
    for (TSheetEntry& Entry : Workbook.Sheets)
    {
        Budget.Spend();
        Repairs.MendedSheetName(MendXmlText(Entry.Name), Entry.Name);
        TWorksheet& Sheet = AWorkbook.AddSheet(Entry.Name);
        const auto Found = RelationshipsById.find(Entry.RelationshipId);
        try
        {
            if (Found == RelationshipsById.end() || Found->second->Part.empty())
                throw ESpreadsheet(
                    Format(Tr("Spreadsheet", "kein Verweis \"%s\""), {TextExcerpt(Entry.RelationshipId)}));
            const TRelationship& Relationship = *Found->second;
            // Chart and dialog sheets hold no cells.
            if (Relationship.Kind == "chartsheet" || Relationship.Kind == "dialogsheet")
                continue;
            if (Relationship.Kind != "worksheet")
                throw ESpreadsheet(Format(Tr("Spreadsheet", "der Verweis \"%s\" führt zu keinem Tabellenblatt"),
                                          {TextExcerpt(Entry.RelationshipId)}));
            TReadPart& Part = ReadParts[Relationship.Part];
            if (Part.Sheet)
            {
                Budget.SpendCells(Part.Cost.Cells, Part.Cost.TextBytes);
                Sheet = *Part.Sheet;
                Sheet.SetName(Entry.Name);
                CheckWorkCancelled();
            }
            else
            {
                TSheetHandler Handler(Sheet, Context, Budget, CellNotes);
                ReadPart(Archive, Relationship.Part, Handler, Progress);
                Part = {&Sheet, Handler.Cost()};
                if (!Handler.ForeignRoot().empty())
                    ForeignSheets.push_back(
                        Format(Tr("Spreadsheet", "Das Tabellenblatt \"%s\" enthält nichts, was sich lesen lässt: "
                                                 "sein Teil \"%s\" beginnt mit dem unbekannten Element \"%s\"."),
                               {TextExcerpt(Entry.Name), TextExcerpt(Relationship.Part),
                                TextExcerpt(Handler.ForeignRoot(), CMaxRootLength)}));
            }
            for (int Kind = 0; Kind < trRepairKinds; ++Kind)
                Repairs.Cells(static_cast<TTextRepair>(Kind), Part.Cost.MendedCells[static_cast<std::size_t>(Kind)]);
        }
        catch (const ECancelled&)
        {
            throw;
        }
        catch (...)
        {
            throw ESpreadsheet(Format(Tr("Spreadsheet", "Tabellenblatt \"%s\": %s"),
                                      {TextExcerpt(Entry.Name), FailureReason(std::current_exception())}));
        }
    }
    ANotes.insert(ANotes.end(), ForeignSheets.begin(), ForeignSheets.end());
    Repairs.AddNotes(ANotes);
    CellNotes.AddNotes(ANotes);
}
