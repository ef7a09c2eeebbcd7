// liborcus 0.17 reads a row that an ".ods" repeats once and leaves its copies empty, and drops
// boolean, time, percentage and currency cells. The rows of every sheet are read from content.xml
// here, before liborcus sees it, and what it missed is filled in after; the same pass refuses what
// liborcus would misread or end the program on.

#include "SpreadsheetAdapters.h"
#include "XmlMarkup.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace
{
constexpr std::string_view CTableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view COfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view CStyleNamespace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";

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

// How many columns a cell stands for. liborcus reads what is not plain digits as one; counts past
// the sheet's edge are kept just beyond it.
int ColumnRepeatCount(std::string_view AText)
{
    std::int64_t Count = 0;
    for (const char C : AText)
    {
        if (C < '0' || C > '9')
            return 1;
        Count = std::min<std::int64_t>(Count * 10 + (C - '0'), CSheetColCount + 1);
    }
    return Count < 1 ? 1 : static_cast<int>(Count);
}

// A time of the format (an ISO duration such as "PT14H30M00S", days and fractions of seconds
// allowed) as the readers give times: "14:30:00"; nothing for another text.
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
        if (AAttribute.ns == orcus::XMLNS_UNKNOWN_ID)
            return;
        if (AAttribute.name == "family" && AAttribute.ns == CStyleNamespace)
            FFamily = AAttribute.value;
        else if (FTableDepth >= 0 && FRowDepth < 0 && AAttribute.name == "number-rows-repeated" &&
                 AAttribute.ns == CTableNamespace)
            FCount = RowRepeatCount(AAttribute.value);
        else if (FSpreadsheetDepth >= 0 && FDepth == FSpreadsheetDepth + 1 && AAttribute.name == "name" &&
                 AAttribute.ns == CTableNamespace)
            FTableName = AAttribute.value;
        // The attributes of what may be a cell of the row.
        else if (FRowDepth >= 0 && FDepth == FRowDepth + 1)
        {
            if (AAttribute.name == "number-columns-repeated" && AAttribute.ns == CTableNamespace)
                FCount = ColumnRepeatCount(AAttribute.value);
            else if (AAttribute.name == "value-type" && AAttribute.ns == COfficeNamespace)
                FValueType = AAttribute.value;
            else if ((AAttribute.name == "boolean-value" || AAttribute.name == "time-value") &&
                     AAttribute.ns == COfficeNamespace)
                FValue = AAttribute.value;
            else if (AAttribute.name == "value" && AAttribute.ns == COfficeNamespace)
                FNumberValue = AAttribute.value;
        }
    }

    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        CheckStyle(AElement);
        // A table inside a cell has rows of its own.
        if (FRowDepth >= 0 && FDepth == FRowDepth + 1 &&
            (IsElement(AElement, CTableNamespace, "table-cell") ||
             IsElement(AElement, CTableNamespace, "covered-table-cell")))
            StartCell();
        else if (FRowDepth < 0)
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
                    Sheets.back().Repeats.push_back({static_cast<int>(FRow), FCount});
                FRowStart = FRow;
                FRow += FCount;
                FCol = 0;
                FRowDepth = FDepth;
            }
            else if (FSpreadsheetDepth < 0 && IsElement(AElement, COfficeNamespace, "spreadsheet"))
                FSpreadsheetDepth = FDepth;
            else if (FSpreadsheetDepth >= 0 && FDepth == FSpreadsheetDepth + 1 &&
                     IsElement(AElement, CTableNamespace, "table"))
            {
                Sheets.emplace_back();
                Sheets.back().Name = FTableName;
                FTableDepth = FDepth;
                FRow = 0;
            }
        }
        FCount = 1;
        FValueType.clear();
        FValue.clear();
        FNumberValue.clear();
        FTableName.clear();
        FFamily.clear();
        CheckXmlDepth(++FDepth);
    }

    void end_element(const orcus::sax_ns_parser_element&)
    {
        --FDepth;
        if (FDepth == FRowDepth)
            FRowDepth = -1;
        if (FDepth == FTableDepth)
            FTableDepth = -1;
        if (FDepth == FStyleDepth)
            FStyleDepth = -1;
    }

    TOdsRows Sheets;

private:
    // liborcus reads the properties of columns and rows in a style, which must be one for columns
    // or rows, and ends the program on them in a style of another family (or of none). It reads
    // them only straight inside a style, and refuses a style inside a style before it reads on.
    void CheckStyle(const orcus::sax_ns_parser_element& AElement)
    {
        if (IsElement(AElement, CStyleNamespace, "style"))
        {
            FStyleDepth = FDepth;
            FStyleFamily = FFamily;
        }
        else if (FStyleDepth >= 0 && FDepth == FStyleDepth + 1)
        {
            if (IsElement(AElement, CStyleNamespace, "table-column-properties") && FStyleFamily != "table-column")
                throw ESpreadsheet("Spalteneigenschaften in einer Formatvorlage, die keine Spalten formatiert");
            if (IsElement(AElement, CStyleNamespace, "table-row-properties") && FStyleFamily != "table-row")
                throw ESpreadsheet("Zeileneigenschaften in einer Formatvorlage, die keine Zeilen formatiert");
        }
    }

    // A cell of the row: liborcus reads most, but drops booleans, times, percentages and amounts
    // of money. The last two are numbers in office:value as a float cell's; a boolean or time
    // cell has its value in an attribute of its own.
    void StartCell()
    {
        const std::int64_t Col = FCol;
        FCol += FCount;
        const bool IsNumber = FValueType == "percentage" || FValueType == "currency";
        if (FValueType != "boolean" && FValueType != "time" && !IsNumber)
            return;
        const auto Fail = [&](const std::string& AReason)
        {
            throw ESpreadsheet(Format("Tabellenblatt \"%s\", Zelle %s%d: %s",
                                      {Sheets.back().Name,
                                       ColumnLetters(static_cast<int>(std::min<std::int64_t>(Col, CSheetColCount))),
                                       FRowStart + 1, AReason}));
        };
        if (FCol > CSheetColCount || FRowStart >= CSheetRowCount)
            Fail("Zelle außerhalb des Tabellenblatts");
        TSpreadsheetCell Cell;
        std::optional<std::string> Text;
        if (IsNumber && ParseFileNumber(FNumberValue, Cell.Number))
            Cell.Kind = ckNumber;
        else if (FValueType == "time")
            Text = OdsTimeText(FValue);
        else if (FValueType == "boolean" && (FValue == "true" || FValue == "1"))
            Text = "TRUE";
        else if (FValueType == "boolean" && (FValue == "false" || FValue == "0"))
            Text = "FALSE";
        if (Text)
        {
            Cell.Kind = ckText;
            Cell.Text = std::move(*Text);
        }
        if (Cell.Kind == ckEmpty)
            Fail(Format("ungültiger Wert \"%s\"", {IsNumber ? FNumberValue : FValue}));
        Sheets.back().Values.push_back({static_cast<int>(FRowStart), static_cast<int>(Col), FCount, std::move(Cell)});
    }

    int FDepth = 0;
    int FSpreadsheetDepth = -1;
    int FTableDepth = -1;
    int FRowDepth = -1;
    int FStyleDepth = -1;
    std::int64_t FRow = 0;
    // The first row of the row element being read, and the column of its next cell.
    std::int64_t FRowStart = 0;
    std::int64_t FCol = 0;
    int FCount = 1;
    std::string FValueType;
    std::string FValue;
    std::string FNumberValue;
    std::string FTableName;
    std::string FFamily;
    std::string FStyleFamily;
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
                ASheet.WriteCell(Row, Col, Cell);
    }
}
} // namespace

void CompleteOdsSheets(const TOdsRows& ARows, TWorkbook& AWorkbook, TCellBudget& ABudget)
{
    for (std::size_t I = 0; I < ARows.size() && static_cast<int>(I) < AWorkbook.SheetCount(); ++I)
    {
        TWorksheet& Sheet = AWorkbook.Sheet(static_cast<int>(I));
        for (const TOdsCellValue& Value : ARows[I].Values)
        {
            ABudget.Spend(static_cast<std::size_t>(Value.Count));
            for (int Col = Value.Col; Col < Value.Col + Value.Count; ++Col)
                Sheet.WriteCell(Value.Row, Col, Value.Value);
        }
        RepeatRows(Sheet, ARows[I].Repeats, ABudget);
    }
}

TOdsRows ReadOdsRows(const QByteArray& AContent)
{
    TRowRepeatCollector Collector;
    ParseXmlPart(AContent, Collector);
    return std::move(Collector.Sheets);
}
