// ".ods" read by ourselves, as ".xlsx" is: content.xml out of the archive and through liborcus's
// XML parser in one pass, each cell written into the workbook as it ends. The cells take the
// values the office suites show: the stored result of a formula (never evaluated), a text with
// its paragraphs, spaces, tabs and line breaks, dates and times as ISO text, booleans as "TRUE"
// and "FALSE", each with its value type. A cell whose value attribute cannot be read keeps the text
// the file shows for it.
// Repeated rows and cells cost only what they hold: an empty one repeated across the sheet is a
// count, while the copies of one with content spend the cell budget each.

#include "NumberFormats.h"
#include "SpreadsheetAdapters.h"
#include "XmlMarkup.h"
#include "ZipArchive.h"

#include "Mathematik/Translate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{
namespace ns
{
constexpr std::string_view COffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view CTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view CText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view CStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view CNumber = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
// LibreOffice marks the cached result of a formula that failed ("#DIV/0!") in its own namespace.
constexpr std::string_view CCalcExt = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
} // namespace ns

// A count the format writes in digits (number-columns-repeated, number-rows-repeated, text:c).
// Office suites read anything else as one; counts are held below 2^31, more than any sheet needs.
std::int64_t RepeatCount(std::string_view AText)
{
    std::int64_t Count = 0;
    for (const char C : AText)
    {
        if (C < '0' || C > '9')
            return 1;
        Count = std::min<std::int64_t>(Count * 10 + (C - '0'), std::numeric_limits<int>::max());
    }
    return Count < 1 ? 1 : Count;
}

// Three fields of digits parted by ASeparator ("2024-03-05", "14:30:00"), the first AFirstWidth
// digits long and the others two, taken off AText.
std::optional<std::array<int, 3>> TakeFields(std::string_view& AText, std::size_t AFirstWidth, char ASeparator)
{
    std::array<int, 3> Fields{};
    for (std::size_t I = 0; I < Fields.size(); ++I)
    {
        if (I > 0 && !TakeChar(AText, ASeparator))
            return std::nullopt;
        const std::optional<int> Field = TakeDigits(AText, I == 0 ? AFirstWidth : 2);
        if (!Field)
            return std::nullopt;
        Fields[I] = *Field;
    }
    return Fields;
}

// A date of the format ("2024-03-05", with a time of day "2024-03-05T14:30:00.5") as the readers
// give dates; nothing for another text.
std::optional<std::string> OdsDateText(std::string_view AValue)
{
    const std::optional<std::array<int, 3>> Date = TakeFields(AValue, 4, '-');
    if (!Date)
        return std::nullopt;
    const auto [Year, Month, Day] = *Date;
    if (Month < 1 || Month > 12 || Day < 1 || Day > 31)
        return std::nullopt;
    int Hour = 0;
    int Minute = 0;
    double Second = 0;
    if (TakeChar(AValue, 'T'))
    {
        const std::optional<std::array<int, 3>> Time = TakeFields(AValue, 2, ':');
        if (!Time || (*Time)[0] > 23 || (*Time)[1] > 59 || (*Time)[2] > 59)
            return std::nullopt;
        Hour = (*Time)[0];
        Minute = (*Time)[1];
        Second = (*Time)[2];
        if (AValue.starts_with('.') && AValue.size() > 1)
        {
            std::string Fraction = "0";
            Fraction += AValue.substr(0, std::min<std::size_t>(AValue.size(), 10));
            double Value = 0;
            const auto [End, Error] =
                std::from_chars(Fraction.data(), Fraction.data() + Fraction.size(), Value, std::chars_format::fixed);
            if (Error != std::errc() || End == Fraction.data() + 2)
                return std::nullopt;
            Second += std::min(Value, 0.999);
            AValue.remove_prefix(static_cast<std::size_t>(End - Fraction.data()) - 1);
        }
    }
    if (!AValue.empty())
        return std::nullopt;
    return IsoDateTime(Year, Month, Day, Hour, Minute, Second);
}

// A time of the format (an ISO duration such as "PT14H30M00S", days and fractions of seconds
// allowed) as the readers give times and durations: "14:30:00", "36:15:00" with the hours
// elapsed; nothing for another text.
std::optional<std::string> OdsTimeText(std::string_view AValue)
{
    if (!AValue.starts_with('P'))
        return std::nullopt;
    double Seconds = 0;
    bool InTime = false;
    for (std::size_t I = 1; I < AValue.size();)
    {
        if (AValue[I] == 'T' && !InTime)
        {
            InTime = true;
            ++I;
            continue;
        }
        double Number = 0;
        const auto [End, Error] =
            std::from_chars(AValue.data() + I, AValue.data() + AValue.size(), Number, std::chars_format::fixed);
        if (Error != std::errc() || End == AValue.data() + AValue.size() || !(Number >= 0 && Number < 1e9))
            return std::nullopt;
        const char Unit = *End;
        if (Unit == 'D' && !InTime)
            Seconds += Number * 86400;
        else if (Unit == 'H' && InTime)
            Seconds += Number * 3600;
        else if (Unit == 'M' && InTime)
            Seconds += Number * 60;
        else if (Unit == 'S' && InTime)
            Seconds += Number;
        else
            return std::nullopt;
        I = static_cast<std::size_t>(End - AValue.data()) + 1;
    }
    const auto Ms = static_cast<std::int64_t>(std::llround(Seconds * 1000));
    return IsoTime(static_cast<int>(Ms / 3600000), static_cast<int>(Ms / 60000 % 60), double(Ms % 60000) / 1000);
}

// A formula as the cell shows it: without the namespace of its syntax ("of:=[.B2]*2" is
// "=[.B2]*2").
std::string FormulaText(std::string_view AFormula)
{
    const std::size_t Colon = AFormula.find(':');
    if (Colon != std::string_view::npos && Colon < AFormula.find('='))
        AFormula.remove_prefix(Colon + 1);
    return std::string(AFormula);
}

// A boolean as the format writes it in office:boolean-value, or as pandas writes it in
// office:value; nothing for another text.
std::optional<std::string> OdsBooleanText(std::string_view AValue)
{
    std::string Lower(AValue);
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](char C) { return C >= 'A' && C <= 'Z' ? C | 0x20 : C; });
    if (Lower == "true" || Lower == "1")
        return std::string(BooleanText(true));
    if (Lower == "false" || Lower == "0")
        return std::string(BooleanText(false));
    return std::nullopt;
}

// The attributes the reader needs of an element; the parser hands them over before it.
enum TOdsAttribute : int
{
    oaName,
    oaRowsRepeated,
    oaColumnsRepeated,
    oaValueType,
    oaValue,
    oaDateValue,
    oaTimeValue,
    oaBooleanValue,
    oaStringValue,
    oaCalcValueType,
    oaFormula,
    oaCellStyle,
    oaSpaceCount,
    oaStyleName,
    oaDataStyleName,
    oaTruncateOnOverflow,
    oaCount
};

struct TOdsAttributeName
{
    std::string_view Namespace;
    std::string_view Name;
};

constexpr TOdsAttributeName COdsAttributes[oaCount] = {
    {ns::CTable, "name"},
    {ns::CTable, "number-rows-repeated"},
    {ns::CTable, "number-columns-repeated"},
    {ns::COffice, "value-type"},
    {ns::COffice, "value"},
    {ns::COffice, "date-value"},
    {ns::COffice, "time-value"},
    {ns::COffice, "boolean-value"},
    {ns::COffice, "string-value"},
    {ns::CCalcExt, "value-type"},
    {ns::CTable, "formula"},
    {ns::CTable, "style-name"},
    {ns::CText, "c"},
    {ns::CStyle, "name"},
    {ns::CStyle, "data-style-name"},
    {ns::CNumber, "truncate-on-overflow"},
};

// One cell of the row being read, for Count columns from Col.
struct TRowCell
{
    int Col = 0;
    int Count = 1;
    TSpreadsheetCell Cell;
    // The repairs of MendXmlText on its text.
    unsigned Mended = 0;
};

// Reads content.xml: the sheets of office:spreadsheet, their rows (also inside row groups and
// header rows) and the cells of each row. Errors name the sheet and the cell.
class TContentHandler : public orcus::sax_ns_handler
{
public:
    TContentHandler(TWorkbook& AWorkbook, TCellBudget& ABudget, std::size_t AContentSize)
        : FWorkbook(AWorkbook), FBudget(ABudget), FGeneratedLeft(AContentSize + (std::size_t(1) << 20))
    {
    }

    using orcus::sax_ns_handler::attribute;

    void attribute(const orcus::sax_ns_parser_attribute& AAttribute)
    {
        if (AAttribute.ns == orcus::XMLNS_UNKNOWN_ID)
            return;
        const std::string_view Namespace(AAttribute.ns);
        for (int I = 0; I < oaCount; ++I)
            if (AAttribute.name == COdsAttributes[I].Name && Namespace == COdsAttributes[I].Namespace)
            {
                FAttributes[I].assign(AAttribute.value);
                FHas[I] = true;
                return;
            }
    }

    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        CheckXmlDepth(++FDepth);
        // A paragraph of a cell in another namespace than the format's would leave every text of
        // the file out: such a file is refused.
        if (FCellDepth >= 0 && FDepth == FCellDepth + 1 && AElement.name == "p" &&
            (AElement.ns == orcus::XMLNS_UNKNOWN_ID || std::string_view(AElement.ns) != ns::CText))
            FailInCell(Format(Tr("OdsReader", "Absatz im unbekannten XML-Namensraum \"%s\""),
                              {TextExcerpt(AElement.ns == orcus::XMLNS_UNKNOWN_ID ? std::string_view()
                                                                                  : std::string_view(AElement.ns))}));
        if (AElement.ns != orcus::XMLNS_UNKNOWN_ID)
            Start(std::string_view(AElement.ns), AElement.name);
        std::fill(std::begin(FHas), std::end(FHas), false);
    }

    void end_element(const orcus::sax_ns_parser_element&)
    {
        if (FDepth == FSkipDepth)
            FSkipDepth = -1;
        else if (FDepth == FParagraphDepth)
            FParagraphDepth = -1;
        else if (FDepth == FCellDepth)
            EndCell();
        else if (FDepth == FRowDepth)
            EndRow();
        else if (FDepth == FTableDepth)
            FTableDepth = -1;
        --FDepth;
    }

    void characters(std::string_view AText, bool)
    {
        if (FParagraphDepth >= 0 && FSkipDepth < 0)
            FText.append(AText);
    }

    // The sheet names and cells (every copy of a repeated one) whose text MendXmlText mended.
    const TTextRepairs& Repairs() const { return FRepairs; }
    // The cells whose number, date or time value was none, and the formulas without a result.
    void AddUnreadValuesNotes(TSpreadsheetNotes& ANotes) const
    {
        for (const TNamedCells* Cells : {&FNotNumbers, &FNotDatesOrTimes, &FFormulasWithoutResult})
            Cells->AddNote(ANotes);
    }

    // The note that rows held rows whose cells were left out, naming the first such row; empty
    // when there were none.
    std::string RowsWithinRowsNote() const
    {
        if (FRowsHoldingRows == 1)
            return Format(Tr("OdsReader", "Die Zeile %d des Tabellenblatts \"%s\" enthält eine weitere Zeile; deren "
                                          "Zellen wurden ausgelassen."),
                          {FFirstRowHoldingRow, FFirstSheetHoldingRow});
        if (FRowsHoldingRows > 1)
            return Format(Tr("OdsReader", "%d Zeilen enthalten eine weitere Zeile, die erste ist Zeile %d des "
                                          "Tabellenblatts \"%s\"; die Zellen der inneren Zeilen wurden ausgelassen."),
                          {std::int64_t(FRowsHoldingRows), FFirstRowHoldingRow, FFirstSheetHoldingRow});
        return {};
    }

private:
    bool Has(TOdsAttribute AAttribute) const { return FHas[AAttribute]; }
    const std::string& Value(TOdsAttribute AAttribute) const { return FAttributes[AAttribute]; }

    void Start(std::string_view ANamespace, std::string_view AName)
    {
        if (FSkipDepth >= 0)
            return;
        if (FParagraphDepth >= 0)
            StartInParagraph(ANamespace, AName);
        else if (FCellDepth >= 0)
        {
            // The paragraphs of the cell; a comment (office:annotation) has paragraphs of its own.
            if (FDepth == FCellDepth + 1 && ANamespace == ns::CText && AName == "p")
            {
                if (FParagraphCount++ > 0)
                    FText += '\n';
                FParagraphDepth = FDepth;
            }
        }
        else if (ANamespace == ns::CStyle || ANamespace == ns::CNumber)
            StartStyle(ANamespace, AName);
        else if (ANamespace != ns::CTable && ANamespace != ns::COffice)
            return;
        else if (FRowDepth >= 0)
        {
            if (FDepth == FRowDepth + 1 && (AName == "table-cell" || AName == "covered-table-cell"))
                StartCell();
            // A row holds cells, never rows. The office suites show the outer row's cells and drop
            // the inner row's without a word; they are dropped here too, but the user hears of it.
            else if (AName == "table-row" && ANamespace == ns::CTable)
                FRowHoldsRow = true;
        }
        else if (FTableDepth >= 0)
        {
            if (AName == "table-row" && ANamespace == ns::CTable)
                StartRow();
        }
        else if (FSpreadsheetDepth < 0)
        {
            if (AName == "spreadsheet" && ANamespace == ns::COffice)
                FSpreadsheetDepth = FDepth;
        }
        else if (FDepth == FSpreadsheetDepth + 1 && AName == "table" && ANamespace == ns::CTable)
            StartTable();
    }

    // The time formats that count hours past a day, and the cell styles that show them: the format
    // stores a time of day and a duration alike, as a time.
    void StartStyle(std::string_view ANamespace, std::string_view AName)
    {
        if (!Has(oaStyleName))
            return;
        if (ANamespace == ns::CNumber && AName == "time-style" && Has(oaTruncateOnOverflow) &&
            Value(oaTruncateOnOverflow) == "false")
            FDurationFormats.insert(Value(oaStyleName));
        else if (ANamespace == ns::CStyle && AName == "style" && Has(oaDataStyleName) &&
                 FDurationFormats.contains(Value(oaDataStyleName)))
            FDurationStyles.insert(Value(oaStyleName));
    }

    void StartTable()
    {
        FBudget.Spend();
        std::string Name = Has(oaName) ? Value(oaName) : std::string();
        FRepairs.MendedSheetName(MendXmlText(Name), Name);
        FSheet = &FWorkbook.AddSheet(std::move(Name));
        FTableDepth = FDepth;
        FRow = 0;
    }

    void StartRow()
    {
        FRowDepth = FDepth;
        FRowCount = Has(oaRowsRepeated) ? RepeatCount(Value(oaRowsRepeated)) : 1;
        FCol = 0;
        FRowCells.clear();
        FRowHoldsRow = false;
    }

    void StartCell()
    {
        FCellDepth = FDepth;
        FColCount = Has(oaColumnsRepeated) ? RepeatCount(Value(oaColumnsRepeated)) : 1;
        FText.clear();
        FParagraphCount = 0;
        // The value attributes are needed when the cell ends, after its paragraphs.
        for (int I = oaValueType; I <= oaCellStyle; ++I)
        {
            FCellHas[I] = FHas[I];
            if (FHas[I])
                FCellAttributes[I].swap(FAttributes[I]);
        }
    }

    // Spaces, tabs and line breaks are elements of their own: what the file holds as characters
    // is taken as it is, as the office suites read it.
    void StartInParagraph(std::string_view ANamespace, std::string_view AName)
    {
        if (ANamespace == ns::COffice && AName == "annotation")
            FSkipDepth = FDepth;
        else if (ANamespace != ns::CText)
            return;
        else if (AName == "s")
            Generate(' ', Has(oaSpaceCount) ? RepeatCount(Value(oaSpaceCount)) : 1);
        else if (AName == "tab")
            Generate('\t', 1);
        else if (AName == "line-break")
            Generate('\n', 1);
        else if (AName == "note")
            FSkipDepth = FDepth;
    }

    // Characters that elements stand for are bounded by the size of the file: a short element
    // can stand for two thousand million spaces.
    void Generate(char AChar, std::int64_t ACount)
    {
        const auto Count = static_cast<std::size_t>(ACount);
        if (Count > FGeneratedLeft)
            FailInCell(Tr("OdsReader", "zu viele Leerzeichen in einer Zelle"));
        FGeneratedLeft -= Count;
        FText.append(Count, AChar);
    }

    bool CellHas(TOdsAttribute AAttribute) const { return FCellHas[AAttribute]; }
    const std::string& CellValue(TOdsAttribute AAttribute) const { return FCellAttributes[AAttribute]; }

    // The cell's value as the office suites show it, or its text where the value attribute the
    // type asks for cannot be read; without a text, the value as the file writes it. A formula
    // whose result the file does not store is kept as its text: the program computes none. Such
    // cells are named in the notes (FUnread).
    TSpreadsheetCell CellOfValue()
    {
        FUnread = nullptr;
        TSpreadsheetCell Cell;
        const std::string_view Type = CellHas(oaValueType) ? CellValue(oaValueType) : std::string_view();
        const auto Unread = [this](TNamedCells& ACells, TOdsAttribute AAttribute)
        {
            FUnread = &ACells;
            FUnreadText = CellHas(AAttribute) ? CellValue(AAttribute) : std::string();
        };
        std::optional<std::string> Text;
        if (Type == "float" || Type == "percentage" || Type == "currency")
        {
            if (CellHas(oaValue) && ParseFileNumber(CellValue(oaValue), Cell.Number) && std::isfinite(Cell.Number))
            {
                Cell.Kind = ckNumber;
                Cell.Type = Type == "percentage" ? vtPercent : vtPlain;
                return Cell;
            }
            Unread(FNotNumbers, oaValue);
        }
        else if (Type == "date" && CellHas(oaDateValue))
        {
            if (!Typed(Text, Cell, OdsDateText(CellValue(oaDateValue)), vtDate))
                Unread(FNotDatesOrTimes, oaDateValue);
        }
        // A time within a day is a time of day, unless its format counts hours past a day.
        else if (Type == "time" && CellHas(oaTimeValue))
        {
            std::optional<std::string> Time = OdsTimeText(CellValue(oaTimeValue));
            const std::optional<TIsoValue> Value = Time ? ParseIsoValue(*Time, vtDuration) : std::nullopt;
            const bool Duration = (Value && Value->Ms >= 86400000) ||
                                  (CellHas(oaCellStyle) && FDurationStyles.contains(CellValue(oaCellStyle)));
            if (!Typed(Text, Cell, std::move(Time), Duration ? vtDuration : vtTime))
                Unread(FNotDatesOrTimes, oaTimeValue);
        }
        else if (Type == "boolean" && (CellHas(oaBooleanValue) || CellHas(oaValue)))
            Typed(Text, Cell, OdsBooleanText(CellValue(CellHas(oaBooleanValue) ? oaBooleanValue : oaValue)), vtBoolean);
        // A failed formula keeps its error ("#DIV/0!") only in its text; LibreOffice writes an
        // empty string value beside it.
        else if (CellHas(oaCalcValueType) && CellValue(oaCalcValueType) == "error")
            Cell.Type = IsErrorText(FText) ? vtError : vtPlain;
        else if (Type == "string" && CellHas(oaStringValue))
            Text = CellValue(oaStringValue);
        else if (Type.empty() && CellHas(oaFormula) && FText.empty())
        {
            Text = FormulaText(CellValue(oaFormula));
            FUnread = &FFormulasWithoutResult;
            FUnreadText = *Text;
        }
        Cell.Kind = ckText;
        Cell.Text = Text ? std::move(*Text) : std::move(FText);
        if (Cell.Text.empty() && FUnread)
            Cell.Text = FUnreadText;
        if (Cell.Text.empty())
            Cell.Kind = ckEmpty;
        return Cell;
    }

    // The value's text, when it could be read, and its type; whether it could.
    static bool Typed(std::optional<std::string>& AText, TSpreadsheetCell& ACell, std::optional<std::string> AValue,
                      TValueType AType)
    {
        if (!AValue)
            return false;
        AText = std::move(AValue);
        ACell.Type = AType;
        return true;
    }

    void EndCell()
    {
        FCellDepth = -1;
        const std::int64_t Col = FCol;
        FCol += FColCount;
        TSpreadsheetCell Cell = CellOfValue();
        if (Cell.Kind == ckEmpty)
            return;
        if (FCol > CSheetColCount)
            FailAt(Col, Tr("OdsReader", "Zelle außerhalb des Tabellenblatts"));
        if (FUnread)
            FUnread->Add(FSheet->Name(), FRow, Col, FUnreadText);
        const unsigned Mended = Cell.Kind == ckText ? MendXmlText(Cell.Text) : 0u;
        FRowCells.push_back({static_cast<int>(Col), static_cast<int>(FColCount), std::move(Cell), Mended});
    }

    // The cells of the row go into every row it stands for: only then is its count of copies
    // known to be right for the cells it holds.
    void EndRow()
    {
        FRowDepth = -1;
        const std::int64_t Row = FRow;
        FRow = std::min<std::int64_t>(FRow + FRowCount, std::numeric_limits<int>::max());
        if (FRowHoldsRow && FRowsHoldingRows++ == 0)
        {
            FFirstRowHoldingRow = std::min<std::int64_t>(Row, CSheetRowCount) + 1;
            FFirstSheetHoldingRow = TextExcerpt(FSheet->Name());
        }
        if (FRowCells.empty())
            return;
        if (FRow > CSheetRowCount)
            FailAtCell(std::max<std::int64_t>(Row, CSheetRowCount), FRowCells.front().Col,
                       Tr("OdsReader", "Zelle außerhalb des Tabellenblatts"));
        // Every copy of a text holds its bytes: a long text repeated over a wide row, or over many
        // rows, takes memory by its size, not by the count of cells alone.
        for (const TRowCell& Entry : FRowCells)
        {
            const std::size_t Copies = static_cast<std::size_t>(Entry.Count) * static_cast<std::size_t>(FRowCount);
            if (Entry.Cell.Kind == ckText)
                FBudget.SpendText(Entry.Cell.Text.size(), Copies);
            else
                FBudget.Spend(Copies);
            FRepairs.MendedCells(Entry.Mended, Copies);
        }
        // A row repeated many times stands for more cells than elements: the parser's progress
        // says nothing of them, a cancel must still come through.
        std::size_t Written = 0;
        for (std::int64_t R = Row; R < FRow; ++R)
            for (TRowCell& Entry : FRowCells)
            {
                Written += static_cast<std::size_t>(Entry.Count);
                if (Written >= CCancelCheckCells)
                {
                    Written = 0;
                    CheckWorkCancelled();
                }
                if (FRowCount == 1 && Entry.Count == 1)
                {
                    if (Entry.Cell.Kind == ckNumber)
                        FSheet->WriteNumber(static_cast<int>(R), Entry.Col, Entry.Cell.Number, Entry.Cell.Type);
                    else
                        FSheet->WriteText(static_cast<int>(R), Entry.Col, std::move(Entry.Cell.Text), Entry.Cell.Type);
                    continue;
                }
                for (int C = Entry.Col; C < Entry.Col + Entry.Count; ++C)
                    FSheet->WriteCell(static_cast<int>(R), C, Entry.Cell);
            }
    }

    // How many copies of cells are written between two looks at a cancel.
    static constexpr std::size_t CCancelCheckCells = 1 << 16;

    [[noreturn]] void FailAtCell(std::int64_t ARow, std::int64_t ACol, const std::string& AReason) const
    {
        throw ESpreadsheet(Format(Tr("OdsReader", "Tabellenblatt \"%s\", Zelle %s%d: %s"),
                                  {TextExcerpt(FSheet->Name()),
                                   ColumnLetters(static_cast<int>(std::min<std::int64_t>(ACol, CSheetColCount))),
                                   std::min<std::int64_t>(ARow, CSheetRowCount) + 1, AReason}));
    }
    [[noreturn]] void FailAt(std::int64_t ACol, const std::string& AReason) const { FailAtCell(FRow, ACol, AReason); }
    [[noreturn]] void FailInCell(const std::string& AReason) const { FailAt(FCol, AReason); }

    TWorkbook& FWorkbook;
    TCellBudget& FBudget;
    TWorksheet* FSheet = nullptr;
    // The attributes of the element being started, and the value attributes of the cell being read.
    std::string FAttributes[oaCount];
    bool FHas[oaCount] = {};
    std::string FCellAttributes[oaCount];
    bool FCellHas[oaCount] = {};
    // The depths of the elements being read, -1 outside them.
    int FDepth = 0;
    int FSpreadsheetDepth = -1;
    int FTableDepth = -1;
    int FRowDepth = -1;
    int FCellDepth = -1;
    int FParagraphDepth = -1;
    int FSkipDepth = -1;
    // The first row of the row being read, and how many it stands for; past the sheet's last row
    // the counts go on up to 2^31 - 1, where only empty rows may lie.
    std::int64_t FRow = 0;
    std::int64_t FRowCount = 1;
    std::int64_t FCol = 0;
    std::int64_t FColCount = 1;
    std::vector<TRowCell> FRowCells;
    // The names of the time formats, and of the cell styles, that show durations.
    std::unordered_set<std::string> FDurationFormats;
    std::unordered_set<std::string> FDurationStyles;
    std::string FText;
    int FParagraphCount = 0;
    std::size_t FGeneratedLeft;
    TTextRepairs FRepairs;
    TNamedCells FNotNumbers{nckNotNumbers};
    TNamedCells FNotDatesOrTimes{nckNotDatesOrTimes};
    TNamedCells FFormulasWithoutResult{nckFormulasWithoutResult};
    // Where the cell being ended is named, and with what text, when its value cannot be read.
    TNamedCells* FUnread = nullptr;
    std::string FUnreadText;
    // Whether the row being read holds a row; how many rows did, and where the first of them stood.
    bool FRowHoldsRow = false;
    std::size_t FRowsHoldingRows = 0;
    std::int64_t FFirstRowHoldingRow = 0;
    std::string FFirstSheetHoldingRow;
};
} // namespace

void ReadOdsWorkbook(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget, TSpreadsheetNotes& ANotes)
{
    QByteArray Content;
    {
        const TWorkProgressShare Inflating(0, CInflateShare);
        Content = TZipArchive(ABytes).Read("content.xml");
    }
    TCellBudget Budget(ACellBudget);
    TContentHandler Handler(AWorkbook, Budget, static_cast<std::size_t>(Content.size()));
    {
        const TWorkProgressShare Parsing(CInflateShare, 1);
        ParseXmlPart("content.xml", Content, Handler);
    }
    Handler.Repairs().AddNotes(ANotes);
    Handler.AddUnreadValuesNotes(ANotes);
    if (std::string Note = Handler.RowsWithinRowsNote(); !Note.empty())
        ANotes.push_back(std::move(Note));
}
