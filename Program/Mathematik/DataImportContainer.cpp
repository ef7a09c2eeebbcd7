#include "DataImportContainer.h"

#include "Quantity.h"

#include "Translate.h"
#include "WorkProgress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// The value the conversions fall back to; a cell that reads as this value counts as no number.
constexpr double CNoFloat = -2147483647.0;
constexpr std::int64_t CNoInteger = -2147483647;

constexpr char CTab = '\t';
constexpr char CCR = '\r';
constexpr char CLF = '\n';
constexpr char CQuote = '"';

// The largest offset a TSpan holds: the bound of the text and of the cells of one table.
constexpr std::size_t CMaxOffset = std::numeric_limits<std::uint32_t>::max();

bool IsLineEnd(char AChar)
{
    return AChar == CCR || AChar == CLF;
}

// Reads delimited text cell by cell and hands it to ASink: Text(piece) for the pieces of a cell's
// text, EndCell() after every cell, EndRow() after every row. The text is read in one pass and
// nothing is copied, so the same scan first counts what a table needs and then fills it.
template <class TSink> class TTableScanner
{
public:
    TTableScanner(std::string_view AText, char ASeparator, TSink& ASink)
        : FText(AText), FSeparator(ASeparator), FHasSeparator(ASeparator != '\0' && !IsLineEnd(ASeparator)),
          FQuoting(ASeparator != CQuote), FSink(ASink)
    {
    }

    void Run()
    {
        std::size_t Pos = 0;
        while (Pos < FText.size())
        {
            // An empty line is a row without cells.
            if (!IsLineEnd(FText[Pos]))
            {
                Pos = ScanCell(Pos);
                while (Pos < FText.size() && IsSeparator(FText[Pos]))
                    Pos = ScanCell(Pos + 1);
            }
            FSink.EndRow();
            if (Pos < FText.size())
                Pos += FText[Pos] == CCR && Pos + 1 < FText.size() && FText[Pos + 1] == CLF ? 2 : 1;
        }
    }

private:
    bool IsSeparator(char AChar) const { return FHasSeparator && AChar == FSeparator; }
    bool EndsCell(char AChar) const { return IsLineEnd(AChar) || IsSeparator(AChar); }

    // Reads the cell at APos; returns where it ends (at a separator, a line end or the end).
    std::size_t ScanCell(std::size_t APos)
    {
        if (FQuoting && APos < FText.size() && FText[APos] == CQuote)
        {
            std::size_t Close = 0;
            const std::size_t End = QuotedCellEnd(APos, Close);
            if (End != std::string_view::npos)
            {
                EmitQuoted(APos + 1, Close, End);
                return End;
            }
        }
        std::size_t End = APos;
        while (End < FText.size() && !EndsCell(FText[End]))
            ++End;
        FSink.Text(FText.substr(APos, End - APos));
        FSink.EndCell();
        return End;
    }

    // For a cell beginning with a quote at AStart: the end of the cell and, in AClose, its closing
    // quote, or npos when the quote is never closed or closed before anything but blanks, a
    // separator or a line end: such a cell is read literally.
    std::size_t QuotedCellEnd(std::size_t AStart, std::size_t& AClose) const
    {
        std::size_t Pos = AStart + 1;
        for (;;)
        {
            const std::size_t Quote = FText.find(CQuote, Pos);
            if (Quote == std::string_view::npos)
                return Quote;
            if (Quote + 1 < FText.size() && FText[Quote + 1] == CQuote)
            {
                Pos = Quote + 2;
                continue;
            }
            std::size_t End = Quote + 1;
            while (End < FText.size() && FText[End] == ' ' && !IsSeparator(' '))
                ++End;
            if (End < FText.size() && !EndsCell(FText[End]))
                return std::string_view::npos;
            AClose = Quote;
            return End;
        }
    }

    // The quoted text between AFrom and AClose with "" as one quote and CR LF or a lone CR as LF,
    // then the blanks behind the closing quote up to AEnd.
    void EmitQuoted(std::size_t AFrom, std::size_t AClose, std::size_t AEnd)
    {
        std::size_t Piece = AFrom;
        for (std::size_t Pos = AFrom; Pos < AClose; ++Pos)
        {
            const char C = FText[Pos];
            if (C == CQuote)
            {
                // The first of the two quotes stays, the second is skipped.
                FSink.Text(FText.substr(Piece, Pos + 1 - Piece));
                Piece = ++Pos + 1;
            }
            else if (C == CCR)
            {
                FSink.Text(FText.substr(Piece, Pos - Piece));
                FSink.Text(std::string_view(&CLF, 1));
                if (Pos + 1 < AClose && FText[Pos + 1] == CLF)
                    ++Pos;
                Piece = Pos + 1;
            }
        }
        FSink.Text(FText.substr(Piece, AClose - Piece));
        FSink.Text(FText.substr(AClose + 1, AEnd - AClose - 1));
        FSink.EndCell();
    }

    std::string_view FText;
    char FSeparator;
    bool FHasSeparator;
    bool FQuoting;
    TSink& FSink;
};

// What a text needs as a table, counted before any memory is taken.
struct TCountSink
{
    std::size_t Rows = 0;
    std::size_t Cells = 0;
    std::size_t TextBytes = 0;
    std::size_t ColCount = 0;
    std::size_t CellsInRow = 0;

    void Text(std::string_view APiece) { TextBytes += APiece.size(); }
    void EndCell()
    {
        ++Cells;
        ++CellsInRow;
    }
    void EndRow()
    {
        ++Rows;
        ColCount = std::max(ColCount, CellsInRow);
        CellsInRow = 0;
    }
};

// Writes the scanned cells into a table's storage, reserved beforehand from TCountSink.
template <class TSpan> struct TFillSink
{
    std::string& Texts;
    std::vector<TSpan>& Cells;
    std::vector<TSpan>& Rows;
    std::size_t CellStart = 0;
    std::size_t RowStart = 0;

    void Text(std::string_view APiece) { Texts.append(APiece); }
    void EndCell()
    {
        Cells.push_back(
            TSpan{static_cast<std::uint32_t>(CellStart), static_cast<std::uint32_t>(Texts.size() - CellStart)});
        CellStart = Texts.size();
    }
    void EndRow()
    {
        Rows.push_back(
            TSpan{static_cast<std::uint32_t>(RowStart), static_cast<std::uint32_t>(Cells.size() - RowStart)});
        RowStart = Cells.size();
    }
};

// Whether a cell must be quoted to read back as itself.
bool NeedsQuotes(std::string_view AText)
{
    return (!AText.empty() && AText.front() == CQuote) ||
           AText.find_first_of(std::string_view("\t\r\n", 3)) != std::string_view::npos;
}

// Besides the parser's own strictness, a thousand separator (when it differs from the decimal one)
// or a "." under another decimal separator disqualifies the cell, so "1.5" never silently reads as
// 15 or 1.5 under ",".
bool HasForeignSeparator(std::string_view AText, const TFormatSettings& ASettings)
{
    return (ASettings.ThousandSeparator != ASettings.DecimalSeparator &&
            AText.find(ASettings.ThousandSeparator) != std::string::npos) ||
           (ASettings.DecimalSeparator != '.' && AText.find('.') != std::string::npos);
}

// The cell as a number in the given format, or false; the separators already checked.
bool TryCheckedCellToFloat(std::string_view AText, const TFormatSettings& ASettings, double& AValue)
{
    double Value = 0;
    std::string Storage;
    if (!TryStrToFloat(NumberCore(AText, Storage), Value, ASettings) || !std::isfinite(Value) || Value == CNoFloat)
        return false;
    AValue = Value;
    return true;
}

bool TryCellToFloat(std::string_view AText, const TFormatSettings& ASettings, double& AValue)
{
    return !HasForeignSeparator(AText, ASettings) && TryCheckedCellToFloat(AText, ASettings, AValue);
}

// Whether AText (a sign already taken off) is a number written with group separators, as
// spreadsheets and reports print them: one to three digits, groups of three behind "," or ".", and
// a decimal part behind the other of the two ("1,234.5", "1.234.567,25", "12,345").
bool IsGroupedNumber(std::string_view AText)
{
    const auto digits = [&AText]()
    {
        std::size_t count = 0;
        while (count < AText.size() && AText[count] >= '0' && AText[count] <= '9')
            ++count;
        AText.remove_prefix(count);
        return count;
    };
    const std::size_t lead = digits();
    if (lead == 0 || lead > 3 || AText.empty() || (AText.front() != ',' && AText.front() != '.'))
        return false;
    const char group = AText.front();
    while (!AText.empty() && AText.front() == group)
    {
        AText.remove_prefix(1);
        if (digits() != 3)
            return false;
    }
    if (AText.empty())
        return true;
    if (AText.front() != (group == ',' ? '.' : ','))
        return false;
    AText.remove_prefix(1);
    return digits() > 0 && AText.empty();
}

// Whether a text that is no number in ASettings is one in the other notation, one with group
// separators, or one the bound refuses: a sign, digits with "." or "," as the decimal point, an
// exponent, or NaN and infinity as programs write them. Such a cell was meant as a number, so a
// row holding it is not read.
bool MeansANumber(std::string_view AText)
{
    std::string Storage;
    std::string text(NumberCore(AText, Storage));
    if (text.empty())
        return false;
    if (text.front() == '+')
        text.erase(0, 1);
    if (text.empty() || text.front() == '+')
        return false;
    if (IsGroupedNumber(text.front() == '-' ? std::string_view(text).substr(1) : std::string_view(text)))
        return true;
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return ptr == end && (error == std::errc() || error == std::errc::result_out_of_range);
}

// Whether the commas of AToken, a run of characters without blanks in a row typed by hand under
// "." as decimal separator, separate values: a comma that cannot be a decimal point does. One
// comma between two digits may be one ("2,5" in the other notation), and commas that group the
// digits of one number ("1,234.5", "1.234,5") are none: such a token is left in its cell, which the
// rows then refuse as such instead of reading 1 and 234.5.
bool CommasSeparate(std::string_view AToken)
{
    if (IsGroupedNumber(AToken.starts_with('-') || AToken.starts_with('+') ? AToken.substr(1) : AToken))
        return false;
    const auto commas = std::count(AToken.begin(), AToken.end(), ',');
    return commas > 1 || (commas == 1 && (AToken.front() == ',' || AToken.back() == ',' ||
                                          AToken.find('.') != std::string_view::npos));
}

std::string_view TrimmedBlanks(std::string_view AText)
{
    const auto first = AText.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return AText.substr(first, AText.find_last_not_of(' ') - first + 1);
}

// The cells of one row typed by hand that holds no TAB (TDataImportContainer::ParseRows), handed
// to AOnCell in their order. Between blanks, the first word (a text that is no number and none
// meant) begins a cell that runs to the end of the row: a name behind the values ("Gruppe A") may
// hold blanks, and so may a title.
template <class TOnCell>
void SplitHandwrittenRow(std::string_view ARow, const TFormatSettings& ASettings, TOnCell&& AOnCell)
{
    if (ARow.find(';') != std::string_view::npos)
    {
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t end = ARow.find(';', start);
            AOnCell(TrimmedBlanks(ARow.substr(start, end == std::string_view::npos ? end : end - start)));
            if (end == std::string_view::npos)
                return;
            start = end + 1;
        }
    }
    std::size_t pos = 0;
    while ((pos = ARow.find_first_not_of(' ', pos)) != std::string_view::npos)
    {
        const std::size_t end = std::min(ARow.find(' ', pos), ARow.size());
        const std::string_view token = ARow.substr(pos, end - pos);
        // Under "," no comma separates.
        const bool oneCell = ASettings.DecimalSeparator == ',' || !CommasSeparate(token);
        double value = 0;
        if (oneCell && !TryCellToFloat(token, ASettings, value) && !MeansANumber(token))
        {
            AOnCell(TrimmedBlanks(ARow.substr(pos)));
            return;
        }
        pos = end;
        if (oneCell)
        {
            AOnCell(token);
            continue;
        }
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t comma = token.find(',', start);
            const std::string_view piece = token.substr(start, comma == std::string_view::npos ? comma : comma - start);
            if (!piece.empty())
                AOnCell(piece);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    }
}

// Whether a cell that stands alone in its row, as ParseRows has it after the TAB, holds more than
// one cell of a row typed by hand. A cell with a line break came quoted and stays whole.
bool SplitsFurther(std::string_view ACell, char ADecimalSeparator)
{
    return ACell.find('\n') == std::string_view::npos &&
           ACell.find_first_of(ADecimalSeparator == ',' ? std::string_view("; ") : std::string_view("; ,")) !=
               std::string_view::npos;
}

bool TryCellToInteger(std::string_view AText, std::int32_t& AValue)
{
    std::int64_t Value = 0;
    std::string Storage;
    if (!TryStrToInt(NumberCore(AText, Storage), Value) || Value == CNoInteger ||
        Value < std::numeric_limits<std::int32_t>::min() || Value > std::numeric_limits<std::int32_t>::max())
        return false;
    AValue = static_cast<std::int32_t>(Value);
    return true;
}
} // namespace

namespace
{
TDataImportContainer::TFormatSettingsProvider GFormatSettingsProvider = nullptr;
} // namespace

void TDataImportContainer::SetDefaultFormatSettingsProvider(TFormatSettingsProvider AProvider)
{
    GFormatSettingsProvider = AProvider;
}

TFormatSettings TDataImportContainer::DefaultSettings()
{
    return GFormatSettingsProvider != nullptr ? GFormatSettingsProvider() : DefaultFormatSettings();
}

TDataImportContainer::TDataImportContainer() : FFormatSettings(DefaultSettings()) {}

TDataImportContainer::TDataImportContainer(int ARowCount, int AColCount) : TDataImportContainer()
{
    Resize(ARowCount, AColCount, true);
}

TDataImportContainer::TDataImportContainer(std::string_view ARawInput) : TDataImportContainer()
{
    ParseString(ARawInput, CTab);
}

void TDataImportContainer::LoadFromStream(std::istream& AStream, char AColumnSeparator)
{
    const std::string Rest{std::istreambuf_iterator<char>(AStream), std::istreambuf_iterator<char>()};
    ParseString(Rest, AColumnSeparator);
}

void TDataImportContainer::ParseString(std::string_view ARawInput, char AColumnSeparator)
{
    TCountSink Count;
    TTableScanner(ARawInput, AColumnSeparator, Count).Run();
    if (Count.Rows > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        Count.ColCount > static_cast<std::size_t>(std::numeric_limits<int>::max()) || Count.Cells > CMaxOffset ||
        Count.TextBytes > CMaxOffset)
        throw EDataImportContainer(
            Format(Tr("DataImportContainer", "Der Text ist zu groß für eine Tabelle: %d Zeilen, %d Zellen."),
                   {static_cast<std::int64_t>(Count.Rows), static_cast<std::int64_t>(Count.Cells)}));

    // The old table goes before the new one is built, and the new one is reserved at its exact
    // size: growing by doubling would hold up to three times the cells at once.
    Resize(0, 0, true);
    FText.shrink_to_fit();
    FCells.shrink_to_fit();
    FRows.shrink_to_fit();
    FText.reserve(Count.TextBytes);
    FCells.reserve(Count.Cells);
    FRows.reserve(Count.Rows);
    TFillSink<TSpan> Fill{FText, FCells, FRows};
    TTableScanner(ARawInput, AColumnSeparator, Fill).Run();
    FRowCount = static_cast<int>(Count.Rows);
    FColCount = static_cast<int>(Count.ColCount);
}

void TDataImportContainer::ParseRows(std::string_view ARawInput)
{
    ParseString(ARawInput, CTab);
    const char decimal = GetDecimalSeparator();
    const auto splits = [&](int ARow)
    {
        const std::size_t row = static_cast<std::size_t>(ARow);
        return row < FRows.size() && FRows[row].Count == 1 && SplitsFurther(GetText(ARow, 0), decimal);
    };
    int colCount = FColCount;
    bool any = false;
    for (int row = 0; row < FRowCount; ++row)
    {
        if (!splits(row))
            continue;
        any = true;
        int cells = 0;
        SplitHandwrittenRow(GetText(row, 0), FFormatSettings, [&cells](std::string_view) { ++cells; });
        colCount = std::max(colCount, cells);
    }
    if (!any)
        return;
    TDataImportContainer rows(FRowCount, colCount);
    rows.FFormatSettings = FFormatSettings;
    for (int row = 0; row < FRowCount; ++row)
    {
        // Splitting a paste of a million rows is long work, which stops on a cancel.
        if ((row & 0xFFFF) == 0xFFFF)
            CheckWorkCancelled();
        if (splits(row))
        {
            int col = 0;
            SplitHandwrittenRow(GetText(row, 0), FFormatSettings,
                                [&](std::string_view ACell) { rows.SetText(row, col++, ACell); });
            continue;
        }
        for (int col = 0; col < FColCount; ++col)
            if (const std::string_view text = GetText(row, col); !text.empty())
                rows.SetText(row, col, text);
    }
    *this = std::move(rows);
}

void TDataImportContainer::Resize(int ANewRowCount, int ANewColCount, bool ADoClear)
{
    if (ANewRowCount < 0 || ANewColCount < 0)
        throw ERangeError(Format("%s.Resize(%d, %d): ungültige Größe",
                                 {std::string(ClassName()), std::int64_t{ANewRowCount}, std::int64_t{ANewColCount}}));
    FRowCount = ANewRowCount;
    FColCount = ANewColCount;
    // New cells are empty without being stored; a row holds only the cells written into it.
    if (ADoClear)
    {
        FText.clear();
        FCells.clear();
        FRows.clear();
        FUnusedText = 0;
        FUnusedCells = 0;
        return;
    }
    bool Dropped = FRows.size() > static_cast<std::size_t>(ANewRowCount);
    if (Dropped)
        FRows.resize(static_cast<std::size_t>(ANewRowCount));
    for (TSpan& Row : FRows)
    {
        if (Row.Count > static_cast<std::uint32_t>(ANewColCount))
        {
            Row.Count = static_cast<std::uint32_t>(ANewColCount);
            Dropped = true;
        }
    }
    if (Dropped)
        Compact();
}

void TDataImportContainer::Compact()
{
    std::string Text;
    std::vector<TSpan> Cells;
    for (TSpan& Row : FRows)
    {
        const auto First = static_cast<std::uint32_t>(Cells.size());
        for (std::uint32_t I = 0; I < Row.Count; ++I)
        {
            const TSpan Cell = FCells[Row.Start + I];
            Cells.push_back(TSpan{static_cast<std::uint32_t>(Text.size()), Cell.Count});
            Text.append(FText, Cell.Start, Cell.Count);
        }
        Row.Start = First;
    }
    FText = std::move(Text);
    FCells = std::move(Cells);
    FUnusedText = 0;
    FUnusedCells = 0;
}

void TDataImportContainer::CompactIfWasteful()
{
    // A cell written over and over, or rows moved to the end to grow, leave their old places
    // behind; once those outweigh what is used, the table is packed anew.
    constexpr std::size_t CSlack = 1 << 16;
    if ((FUnusedText > CSlack && FUnusedText > FText.size() / 2) ||
        (FUnusedCells > CSlack && FUnusedCells > FCells.size() / 2))
        Compact();
}

void TDataImportContainer::RefuseBeyondOffsets(std::size_t ASize)
{
    if (ASize > CMaxOffset)
        throw EDataImportContainer(Format(Tr("DataImportContainer", "Die Tabelle ist zu groß: %d Zeilen, %d Spalten."),
                                          {std::int64_t{FRowCount}, std::int64_t{FColCount}}));
}

void TDataImportContainer::WidenRow(std::size_t ARow, std::size_t ACount)
{
    if (FRows.size() <= ARow)
        FRows.resize(ARow + 1, TSpan{static_cast<std::uint32_t>(FCells.size()), 0});
    TSpan& Row = FRows[ARow];
    if (Row.Count >= ACount)
        return;
    if (Row.Count > 0 && Row.Start + Row.Count != FCells.size())
    {
        // A row amid others moves to the end, with room for as many cells again, so a table
        // filled column by column moves each row a few times only.
        const std::size_t Width =
            std::max(ACount, std::min(static_cast<std::size_t>(FColCount), 2 * std::size_t{Row.Count}));
        RefuseBeyondOffsets(FCells.size() + Width);
        const auto Start = static_cast<std::uint32_t>(FCells.size());
        FCells.resize(Start + Width, TSpan{});
        std::copy_n(FCells.begin() + Row.Start, Row.Count, FCells.begin() + Start);
        FUnusedCells += Row.Count;
        Row = TSpan{Start, static_cast<std::uint32_t>(Width)};
        return;
    }
    if (Row.Count == 0)
        Row.Start = static_cast<std::uint32_t>(FCells.size());
    RefuseBeyondOffsets(Row.Start + ACount);
    FCells.resize(Row.Start + ACount, TSpan{});
    Row.Count = static_cast<std::uint32_t>(ACount);
}

void TDataImportContainer::CheckCell(int ARow, int ACol) const
{
    if (ARow < 0 || ARow >= FRowCount || ACol < 0 || ACol >= FColCount)
        throw ERangeError(Format("%s: Zelle (%d, %d) außerhalb der Tabelle (%d x %d)",
                                 {std::string(ClassName()), std::int64_t{ARow}, std::int64_t{ACol},
                                  std::int64_t{FRowCount}, std::int64_t{FColCount}}));
}

std::string_view TDataImportContainer::GetText(int ARow, int ACol) const
{
    CheckCell(ARow, ACol);
    if (static_cast<std::size_t>(ARow) >= FRows.size())
        return {};
    const TSpan Row = FRows[static_cast<std::size_t>(ARow)];
    if (static_cast<std::uint32_t>(ACol) >= Row.Count)
        return {};
    const TSpan Cell = FCells[Row.Start + static_cast<std::size_t>(ACol)];
    return std::string_view(FText).substr(Cell.Start, Cell.Count);
}

void TDataImportContainer::SetText(int ARow, int ACol, std::string_view AValue)
{
    CheckCell(ARow, ACol);
    // A text of this table would move with FText when it grows.
    const std::string Value(AValue);
    WidenRow(static_cast<std::size_t>(ARow), static_cast<std::size_t>(ACol) + 1);
    TSpan& Cell = FCells[FRows[static_cast<std::size_t>(ARow)].Start + static_cast<std::size_t>(ACol)];
    if (Value.size() <= Cell.Count)
    {
        // Written in place; the rest of the old text is unused.
        Value.copy(FText.data() + Cell.Start, Value.size());
        FUnusedText += Cell.Count - Value.size();
        Cell.Count = static_cast<std::uint32_t>(Value.size());
    }
    else
    {
        RefuseBeyondOffsets(FText.size() + Value.size());
        FUnusedText += Cell.Count;
        Cell = TSpan{static_cast<std::uint32_t>(FText.size()), static_cast<std::uint32_t>(Value.size())};
        FText += Value;
    }
    CompactIfWasteful();
}

double TDataImportContainer::GetFloat(int ARow, int ACol) const
{
    const std::string_view Text = GetText(ARow, ACol);
    double Value = 0;
    if (!TryCellToFloat(Text, FFormatSettings, Value))
        throw EDataImportContainer(
            Format("%s: %s ist keine Fließkommazahl", {std::string(ClassName()), TextExcerpt(Text)}));
    return Value;
}

std::int32_t TDataImportContainer::GetInteger(int ARow, int ACol) const
{
    const std::string_view Text = GetText(ARow, ACol);
    std::int32_t Value = 0;
    if (!TryCellToInteger(Text, Value))
        throw EDataImportContainer(
            Format("%s: %s ist keine ganze Zahl", {std::string(ClassName()), TextExcerpt(Text)}));
    return Value;
}

bool TDataImportContainer::GetIsFloat(int ARow, int ACol) const
{
    double Value = 0;
    return TryGetFloat(ARow, ACol, Value);
}

bool TDataImportContainer::GetIsInteger(int ARow, int ACol) const
{
    std::int32_t Value = 0;
    return TryCellToInteger(GetText(ARow, ACol), Value);
}

bool TDataImportContainer::TryGetFloat(int ARow, int ACol, double& AValue) const
{
    return TryCellToFloat(GetText(ARow, ACol), FFormatSettings, AValue);
}

TDataImportContainer::TCellNumber TDataImportContainer::TryGetNumber(int ARow, int ACol, double& AFloat,
                                                                     std::int32_t& AInteger) const
{
    const std::string_view Text = GetText(ARow, ACol);
    if (HasForeignSeparator(Text, FFormatSettings))
        return cnNone;
    // Every text the integer reading takes (blanks, a sign, digits) the float parser takes too,
    // with the same value, so a whole number needs no second reading.
    if (TryCellToInteger(Text, AInteger))
        return cnInteger;
    return TryCheckedCellToFloat(Text, FFormatSettings, AFloat) ? cnFloat : cnNone;
}

bool TDataImportContainer::GetIsUnreadableNumber(int ARow, int ACol) const
{
    const std::string_view Text = GetText(ARow, ACol);
    double Value = 0;
    // fabs(NaN) <= x is false.
    if (TryCellToFloat(Text, FFormatSettings, Value))
        return !(std::fabs(Value) <= CMaxInputValue);
    return MeansANumber(Text);
}

void TDataImportContainer::SetDecimalSeparator(char AValue)
{
    if (AValue == FFormatSettings.DecimalSeparator)
        return;
    if (AValue == FFormatSettings.ThousandSeparator)
        FFormatSettings.ThousandSeparator = FFormatSettings.DecimalSeparator;
    FFormatSettings.DecimalSeparator = AValue;
}

std::string TDataImportContainer::GetAsString() const
{
    std::string Result;
    for (int R = 0; R < FRowCount; ++R)
    {
        for (int C = 0; C < FColCount; ++C)
        {
            if (C > 0)
                Result += CTab;
            const std::string_view Text = GetText(R, C);
            if (!NeedsQuotes(Text))
            {
                Result += Text;
                continue;
            }
            Result += CQuote;
            for (const char Ch : Text)
            {
                Result += Ch;
                if (Ch == CQuote)
                    Result += CQuote;
            }
            Result += CQuote;
        }
        Result += "\r\n";
    }
    return Result;
}
