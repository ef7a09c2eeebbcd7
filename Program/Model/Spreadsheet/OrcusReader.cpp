// ".ods" through liborcus's import filter, fed by our own import factory: the filter hands over
// sheets, cells, shared strings and the cached results of formulas, and the factory writes them
// into the workbook. Formulas are never evaluated; styles are taken and dropped.

#include "SpreadsheetAdapters.h"

#include <orcus/exception.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include "ZipArchive.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
namespace ss = orcus::spreadsheet;

// The file refers to cells in A1 notation behind the sheet's name and a dot ("$Gelände.$B$3",
// "'a.b'.B3", ".B3", ranges "$T.$B$3:.$C$4"), as named ranges do, which liborcus resolves though
// the workbook keeps none: the sheet is dropped, and an address it cannot take ends the reading.
class TReferenceResolver : public ss::iface::import_reference_resolver
{
public:
    // The text behind the last dot goes to ParseCellAddress, which takes its "$" signs and gives
    // zero-based numbers: "$Gelände.$B$3" becomes "$B$3", so row 2 and column 1. An address
    // without a dot is parsed whole.
    ss::src_address_t resolve_address(std::string_view AAddress) override
    {
        // The cell's part holds no dot, a sheet's name may.
        if (const std::size_t Dot = AAddress.rfind('.'); Dot != std::string_view::npos)
            AAddress.remove_prefix(Dot + 1);
        int Row = 0;
        int Col = 0;
        if (!ParseCellAddress(AAddress, Row, Col))
            throw orcus::invalid_arg_error("invalid cell address");
        ss::src_address_t Result{};
        // The sheet's name was cut off above, so the result carries sheet 0 whatever sheet the
        // file named; only row and column mean anything.
        Result.sheet = 0;
        Result.row = Row;
        Result.column = Col;
        return Result;
    }

    // Each end is resolved on its own, so each may carry its own sheet prefix: "$T.$B$3:.$C$4"
    // gives rows 2 to 3 and columns 1 to 2. Without a colon, the one address becomes both ends, a
    // range of a single cell.
    ss::src_range_t resolve_range(std::string_view ARange) override
    {
        const std::size_t Colon = ARange.find(':');
        ss::src_range_t Result{};
        Result.first = resolve_address(ARange.substr(0, Colon));
        Result.last = Colon == std::string_view::npos ? Result.first : resolve_address(ARange.substr(Colon + 1));
        return Result;
    }
};

// Shared strings, rich ones given as segments that are joined into one text.
class TSharedStrings : public ss::iface::import_shared_strings
{
public:
    // The returned index is the text's place in FStrings, and set_string of a sheet later looks
    // the text up by it. Texts must therefore stay in the order they came, and none may be removed
    // or merged.
    std::size_t append(std::string_view AText) override
    {
        FStrings.emplace_back(AText);
        return FStrings.size() - 1;
    }
    // A text that is already there gets a second entry: duplicates cost memory, but every index
    // handed out stays right.
    std::size_t add(std::string_view AText) override { return append(AText); }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view AText) override { FSegments.append(AText); }
    // Ends a rich text: the segments gathered since the last commit become one string. FSegments
    // must be emptied here, or the next rich text would begin with this one.
    std::size_t commit_segments() override
    {
        const std::size_t Index = append(FSegments);
        FSegments.clear();
        return Index;
    }

    // An unknown index gives null, which the caller has to test. The pointer leads into the
    // vector, so it holds only until the next append.
    const std::string* Get(std::size_t AIndex) const { return AIndex < FStrings.size() ? &FStrings[AIndex] : nullptr; }

private:
    std::vector<std::string> FStrings;
    std::string FSegments;
};

// The styles of the file, which the workbook does not keep: dates and times come to the sheets as
// such, whatever their number format. liborcus 0.17 needs somewhere to put them all the same: it
// dereferences the factory's styles on every number style (a date, time, number or percentage
// format of a cell, which office suites write for every formatted cell), though the factory may
// give none.
class TDroppedStyles : public ss::iface::import_styles
{
public:
    // The setters ignore what they get and every commit returns index 0. That index is harmless,
    // since TImportSheet::set_format ignores the formats it is given.
    void set_font_count(std::size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    std::size_t commit_font() override { return 0; }

    void set_fill_count(std::size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    std::size_t commit_fill() override { return 0; }

    void set_border_count(std::size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override
    {
    }
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    std::size_t commit_border() override { return 0; }

    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    std::size_t commit_cell_protection() override { return 0; }

    void set_number_format_count(std::size_t) override {}
    void set_number_format_identifier(std::size_t) override {}
    void set_number_format_code(std::string_view) override {}
    std::size_t commit_number_format() override { return 0; }

    void set_cell_xf_count(std::size_t) override {}
    void set_cell_style_xf_count(std::size_t) override {}
    void set_dxf_count(std::size_t) override {}
    void set_xf_font(std::size_t) override {}
    void set_xf_fill(std::size_t) override {}
    void set_xf_border(std::size_t) override {}
    void set_xf_protection(std::size_t) override {}
    void set_xf_number_format(std::size_t) override {}
    void set_xf_style_xf(std::size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    std::size_t commit_cell_xf() override { return 0; }
    std::size_t commit_cell_style_xf() override { return 0; }
    std::size_t commit_dxf() override { return 0; }

    void set_cell_style_count(std::size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(std::size_t) override {}
    void set_cell_style_builtin(std::size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    std::size_t commit_cell_style() override { return 0; }
};

// One sheet of the workbook as the filters see it. Every position is checked: the filters do
// not keep cells inside get_sheet_size.
class TImportSheet : public ss::iface::import_sheet, ss::iface::import_formula, ss::iface::import_array_formula
{
public:
    // The sheet keeps references only: strings and budget belong to the factory and are shared by
    // its sheets, so they must outlive this object.
    TImportSheet(TWorksheet& ASheet, const TSharedStrings& AStrings, TCellBudget& ABudget)
        : FSheet(ASheet), FStrings(AStrings), FBudget(ABudget)
    {
    }

    // The sheet itself plays the formula's part, so one formula is pending at a time: position and
    // result are gathered in the FFormula and FResult fields until commit writes them. The reset
    // drops what a formula without a commit may have left.
    ss::iface::import_formula* get_formula() override
    {
        ResetFormula();
        return this;
    }
    ss::iface::import_array_formula* get_array_formula() override { return this; }

    // Content without a stated type: what ParseFileNumber takes whole becomes a number, anything
    // else stays text. "12.5" is stored as 12.5, "12 m" as it stands.
    void set_auto(ss::row_t ARow, ss::col_t ACol, std::string_view AText) override
    {
        double Value = 0;
        if (ParseFileNumber(AText, Value))
            set_value(ARow, ACol, Value);
        else
            SetText(ARow, ACol, AText);
    }
    // An index without a string ends the reading with an exception instead of leaving the cell
    // silently empty.
    void set_string(ss::row_t ARow, ss::col_t ACol, ss::string_id_t AIndex) override
    {
        const std::string* Text = FStrings.Get(AIndex);
        if (!Text)
            throw ESpreadsheet("Verweis auf einen Text, den es nicht gibt");
        SetText(ARow, ACol, *Text);
    }
    void set_value(ss::row_t ARow, ss::col_t ACol, double AValue) override
    {
        Check(ARow, ACol);
        FSheet.WriteNumber(ARow, ACol, AValue);
    }
    // Truth values are stored as the words TRUE and FALSE, the same ones that set_result_bool uses
    // for formulas.
    void set_bool(ss::row_t ARow, ss::col_t ACol, bool AValue) override
    {
        SetText(ARow, ACol, AValue ? "TRUE" : "FALSE");
    }
    // The date goes in as ISO text; at midnight exactly, IsoDateTime leaves the time out.
    void set_date_time(ss::row_t ARow, ss::col_t ACol, int AYear, int AMonth, int ADay, int AHour, int AMinute,
                       double ASecond) override
    {
        SetText(ARow, ACol, IsoDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond));
    }
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    // ARangeSize counts the rows below the source, which is not among them: row 4 with a size of 3
    // fills rows 5 to 7. An empty source or a negative size writes nothing.
    void fill_down_cells(ss::row_t ARow, ss::col_t ACol, ss::row_t ARangeSize) override
    {
        Check(ARow, ACol);
        const TSpreadsheetCell* Source = FSheet.FindCell(ARow, ACol);
        if (!Source || ARangeSize < 0)
            return;
        // Copied first, since the writes below change the sheet that Source points into.
        const TSpreadsheetCell Copy = *Source;
        for (ss::row_t I = 1; I <= ARangeSize; ++I)
        {
            // Checked row by row, so each copy counts against the budget and a range running past
            // the sheet's end stops at the first row outside.
            Check(ARow + I, ACol);
            FSheet.WriteCell(ARow + I, ACol, Copy);
        }
    }
    ss::range_size_t get_sheet_size() const override { return {CSheetRowCount, CSheetColCount}; }

    // A formula cell: only its cached result is kept.
    void set_position(ss::row_t ARow, ss::col_t ACol) override
    {
        FFormulaRow = ARow;
        FFormulaCol = ACol;
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view AValue) override
    {
        FResultKind = ckText;
        FResultText = AValue;
    }
    void set_result_value(double AValue) override
    {
        FResultKind = ckNumber;
        FResultValue = AValue;
    }
    void set_result_bool(bool AValue) override { set_result_string(AValue ? "TRUE" : "FALSE"); }
    void set_result_empty() override { FResultKind = ckEmpty; }
    // Writes the pending result through the same checked paths as plain cells. A result that is
    // empty or was never set writes nothing. The reset then keeps this result from reaching the
    // next formula.
    void commit() override
    {
        if (FResultKind == ckNumber)
            set_value(FFormulaRow, FFormulaCol, FResultValue);
        else if (FResultKind == ckText)
            SetText(FFormulaRow, FFormulaCol, FResultText);
        ResetFormula();
    }

    // An array formula: its cached results come cell by cell.
    void set_range(const ss::range_t&) override {}
    // These overloads are given the cell with each call and write at once. They need neither
    // set_position nor commit, and leave the pending single formula alone.
    void set_result_string(ss::row_t ARow, ss::col_t ACol, std::string_view AValue) override
    {
        SetText(ARow, ACol, AValue);
    }
    void set_result_value(ss::row_t ARow, ss::col_t ACol, double AValue) override { set_value(ARow, ACol, AValue); }
    void set_result_bool(ss::row_t ARow, ss::col_t ACol, bool AValue) override { set_bool(ARow, ACol, AValue); }
    void set_result_empty(ss::row_t, ss::col_t) override {}

private:
    // Has to come before every write. Limits are zero-based and exclusive, while the message
    // counts from 1; the widening to 64 bits keeps that addition from overflowing. The budget is
    // charged only for a position inside the sheet.
    void Check(ss::row_t ARow, ss::col_t ACol)
    {
        if (ARow < 0 || ARow >= CSheetRowCount || ACol < 0 || ACol >= CSheetColCount)
            throw ESpreadsheet(Format("Zelle (%d, %d) außerhalb des Tabellenblatts",
                                      {std::int64_t(ARow) + 1, std::int64_t(ACol) + 1}));
        FBudget.Spend();
    }
    void SetText(ss::row_t ARow, ss::col_t ACol, std::string_view AText)
    {
        Check(ARow, ACol);
        FSheet.WriteText(ARow, ACol, std::string(AText));
    }
    // Position -1 is one that Check refuses, so a result committed without set_position throws
    // instead of landing in a wrong cell. FResultValue may keep its old number: it is read only
    // when the kind is ckNumber, which is set together with it.
    void ResetFormula()
    {
        FFormulaRow = -1;
        FFormulaCol = -1;
        FResultKind = ckEmpty;
        FResultText.clear();
    }
    TWorksheet& FSheet;
    const TSharedStrings& FStrings;
    TCellBudget& FBudget;
    ss::row_t FFormulaRow = -1;
    ss::col_t FFormulaCol = -1;
    TCellKind FResultKind = ckEmpty;
    std::string FResultText;
    double FResultValue = 0;
};

// The root that the filter asks for everything else. It hands out plain pointers to its own
// members and sheets, so it must live until the filter has finished reading.
class TImportFactory : public ss::iface::import_factory
{
public:
    TImportFactory(TWorkbook& AWorkbook, std::size_t ACellBudget) : FWorkbook(AWorkbook), FBudget(ACellBudget) {}

    ss::iface::import_shared_strings* get_shared_strings() override { return &FStrings; }
    ss::iface::import_styles* get_styles() override { return &FStyles; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &FResolver;
    }
    // Sheets are numbered in the order of these calls; the index passed in is not used. Each sheet
    // is charged to the budget like a cell, so that empty sheets count too.
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view AName) override
    {
        FBudget.Spend();
        TWorksheet& Sheet = FWorkbook.AddSheet(std::string(AName));
        // The adapter is held by pointer, so the address given to the filter stays good when the
        // vector grows. It refers to Sheet, which must stay in place while further sheets are
        // added.
        FSheets.push_back(std::make_unique<TImportSheet>(Sheet, FStrings, FBudget));
        FNames.emplace_back(AName);
        return FSheets.back().get();
    }
    // FNames runs parallel to FSheets, so both must grow together. The name is compared as the
    // file gave it; of equal names the first wins, and an unknown one gives null.
    ss::iface::import_sheet* get_sheet(std::string_view AName) override
    {
        for (std::size_t I = 0; I < FNames.size(); ++I)
            if (FNames[I] == AName)
                return FSheets[I].get();
        return nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t AIndex) override
    {
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        return AIndex >= 0 && static_cast<std::size_t>(AIndex) < FSheets.size()
                   ? FSheets[static_cast<std::size_t>(AIndex)].get()
                   : nullptr;
    }
    void finalize() override {}

    // Lets the step after the filter draw on the same budget, so that both together stay within
    // one limit.
    TCellBudget& Budget() { return FBudget; }

private:
    TWorkbook& FWorkbook;
    // Budget and strings are declared before FSheets, whose entries refer to them: members are
    // destroyed in reverse order, so the sheets go first.
    TCellBudget FBudget;
    TSharedStrings FStrings;
    TDroppedStyles FStyles;
    TReferenceResolver FResolver;
    std::vector<std::unique_ptr<TImportSheet>> FSheets;
    std::vector<std::string> FNames;
};
} // namespace

// A space at either end refuses the text, so " 12" remains text with its space. The test for empty
// must come first, as front and back are undefined on an empty view.
bool ParseFileNumber(std::string_view AText, double& AValue)
{
    return !AText.empty() && AText.front() != ' ' && AText.back() != ' ' &&
           TryStrToFloat(AText, AValue, DefaultFormatSettings());
}

std::string IsoTime(int AHour, int AMinute, double ASecond)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%02d:%02d:%02d", AHour, AMinute, static_cast<int>(ASecond));
    std::string Result = Buffer;
    // The cast cuts the seconds to whole ones, and the rest follows as three decimals: 5.25 gives
    // "05", then "0.250" without its leading zero, so "05.250". Whole seconds get no decimals.
    const double Fraction = ASecond - static_cast<int>(ASecond);
    if (Fraction > 0 && Fraction < 1)
    {
        std::snprintf(Buffer, sizeof Buffer, "%.3f", Fraction);
        Result += std::string_view(Buffer).substr(1);
    }
    return Result;
}

std::string IsoDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, double ASecond)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%04d-%02d-%02d", AYear, AMonth, ADay);
    std::string Result = Buffer;
    // A time of exactly zero leaves the bare date, "2024-03-05"; half past six gives
    // "2024-03-05T06:30:00".
    if (AHour != 0 || AMinute != 0 || ASecond != 0)
    {
        Result += 'T';
        Result += IsoTime(AHour, AMinute, ASecond);
    }
    return Result;
}

// A depth equal to CMaxXmlDepth still passes; the first level beyond it throws.
void CheckXmlDepth(int ADepth)
{
    if (ADepth > CMaxXmlDepth)
        throw ESpreadsheet(Format("XML zu tief verschachtelt (mehr als %d Ebenen)", {std::int64_t(CMaxXmlDepth)}));
}

// Takes letters, then digits, each with an optional "$" before them, and nothing behind. ARow and
// ACol are zero-based and are written only on success.
bool ParseCellAddress(std::string_view AAddress, int& ARow, int& ACol)
{
    std::size_t I = 0;
    if (I < AAddress.size() && AAddress[I] == '$')
        ++I;
    std::int64_t Col = 0;
    const std::size_t LettersStart = I;
    // The test of Col ends the loop as soon as the limit is passed, so a long run of letters
    // cannot overflow; the letters left over then fail the final check. The loop over the digits
    // works alike.
    while (I < AAddress.size() && Col <= CSheetColCount &&
           ((AAddress[I] >= 'A' && AAddress[I] <= 'Z') || (AAddress[I] >= 'a' && AAddress[I] <= 'z')))
    {
        // Base 26 without a zero, in either case, as 0x20 makes a letter small: in "AB12", A gives
        // 1 and B gives 1 * 26 + 2 = 28, so ACol is 27 and ARow 11.
        Col = Col * 26 + ((AAddress[I] | 0x20) - 'a' + 1);
        ++I;
    }
    const std::size_t LettersEnd = I;
    if (I < AAddress.size() && AAddress[I] == '$')
        ++I;
    std::int64_t Row = 0;
    const std::size_t DigitsStart = I;
    while (I < AAddress.size() && Row <= CSheetRowCount && AAddress[I] >= '0' && AAddress[I] <= '9')
    {
        Row = Row * 10 + (AAddress[I] - '0');
        ++I;
    }
    if (LettersEnd == LettersStart || I == DigitsStart || I != AAddress.size() || Col < 1 || Col > CSheetColCount ||
        Row < 1 || Row > CSheetRowCount)
        return false;
    ARow = static_cast<int>(Row - 1);
    ACol = static_cast<int>(Col - 1);
    return true;
}

// The bytes are read twice: ReadOdsRows takes the rows from "content.xml", then the filter reads
// the whole archive and creates the sheets, which CompleteOdsSheets needs in place to work on with
// those rows. Cells go straight into AWorkbook and nothing is caught here, so after an exception
// it may hold part of the file.
void ReadOdsWorkbook(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget)
{
    TImportFactory Factory(AWorkbook, ACellBudget);
    const TOdsRows Rows = ReadOdsRows(TZipArchive(ABytes).VerifyMembers("content.xml"));
    orcus::orcus_ods Filter(&Factory);
    Filter.read_stream(ABytes);
    CompleteOdsSheets(Rows, AWorkbook, Factory.Budget());
}
