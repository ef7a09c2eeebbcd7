#pragma once

// The one form in which tables travel through the program: clipboard text, cells dragged out of
// the table editor, imported CSV files, result tables. A rectangle of cell texts with its own
// number format, so a table can be read in whatever notation it came in.

#include "Exceptions.h"
#include "Object.h"
#include "RunTime.h"

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

class EDataImportContainer : public Exception
{
public:
    using Exception::Exception;
};

class TDataImportContainer : public TObject
{
public:
    // The number format every new container starts with: the user's notation, since tables come
    // from what the user pasted or sees. This layer knows no locale, so the program installs the
    // provider (LocaleFormatSettings) at start; without one, containers start with "." as decimal
    // separator. nullptr removes the provider.
    using TFormatSettingsProvider = TFormatSettings (*)();
    static void SetDefaultFormatSettingsProvider(TFormatSettingsProvider AProvider);
    static TFormatSettings DefaultSettings();

    // Empty table (0 x 0) with the user's number format (DefaultSettings).
    TDataImportContainer();
    // A table of that size, every cell empty.
    TDataImportContainer(int ARowCount, int AColCount);
    // The clipboard form: TAB between cells, rows at CR, LF or CR LF (ParseString).
    explicit TDataImportContainer(std::string_view ARawInput);

    const char* ClassName() const override { return "TDataImportContainer"; }

    // Reads from the stream's current position to its end and parses what it got; nothing left
    // to read gives an empty table.
    void LoadFromStream(std::istream& AStream, char AColumnSeparator);
    // Replaces the whole table by the parsed text: a row ends at CR LF, LF or a lone CR, so an
    // empty line is an empty row whatever the line ends; a final line end starts no row. Cells
    // end at the separator ('\0' for none). A cell that begins with '"' is quoted the way office
    // programs write it: it may hold separators and line breaks (read as LF), "" stands for one
    // '"', and blanks behind the closing quote stay part of it. A cell whose closing quote is
    // missing or followed by anything else is taken literally up to the separator, like any cell
    // that does not begin with a quote. A text too large for one table raises
    // EDataImportContainer before the table takes any memory.
    void ParseString(std::string_view ARawInput, char AColumnSeparator);
    // Replaces the whole table by rows typed or copied by hand, in the container's notation: the
    // text is parsed at TAB (ParseString); a row that holds no TAB is split as a line of a text
    // file of values: at semicolons, blanks around them trimmed; without a semicolon at runs of
    // blanks, and at commas that cannot be the decimal separator (under "." a comma with a blank
    // or another comma beside it, at a cell's start or end, or in a cell holding a "."; under ","
    // none); from the first word on (no number, none meant) the rest of the row is one cell, so a
    // name behind the values keeps its blanks. So "20;6", "30 7", "50 ; 9" and "40<TAB>8" are rows
    // of two cells each, "2,5 30 Gruppe A" one of three, while "2,5" under "." stays one cell, a
    // number in the other notation that no row reads as two.
    void ParseRows(std::string_view ARawInput);
    // Cells inside the old and the new size keep their text unless ADoClear; new cells are empty.
    void Resize(int ANewRowCount, int ANewColCount, bool ADoClear);

    int GetRowCount() const { return FRowCount; }
    int GetColCount() const { return FColCount; }

    // Indices from 0; outside the table they raise ERangeError.
    // The view lives until the container changes.
    std::string_view GetText(int ARow, int ACol) const;
    void SetText(int ARow, int ACol, std::string_view AValue);

    // The cell as a number in the container's own format; not a number raises
    // EDataImportContainer. A cell holding exactly -2147483647 counts as no number.
    double GetFloat(int ARow, int ACol) const;
    std::int32_t GetInteger(int ARow, int ACol) const;
    bool GetIsFloat(int ARow, int ACol) const;
    bool GetIsInteger(int ARow, int ACol) const;
    // GetIsFloat and GetFloat at once: an import asks both of every cell, and reading the text
    // twice doubled its cost. AValue is left alone when false.
    bool TryGetFloat(int ARow, int ACol, double& AValue) const;
    // Whether the cell is a float (GetIsFloat) and, if so, also an integer (GetIsInteger), from one
    // reading of the text: cnInteger sets AInteger only, cnFloat sets AFloat only.
    enum TCellNumber
    {
        cnNone,
        cnFloat,
        cnInteger
    };
    TCellNumber TryGetNumber(int ARow, int ACol, double& AFloat, std::int32_t& AInteger) const;

    // Whether the cell was meant as a number but is none the program takes in: a number in the other
    // notation ("2.25" where "," is the decimal separator, "2,25" where it is "."), NaN, an
    // infinity, or a value beyond +-CMaxInputValue ("1e400", "2147483648", which GetIsFloat still
    // reads). Reading such a cell as text (a label, a group), or passing over it to the next
    // number, would take the row as something else.
    bool GetIsUnreadableNumber(int ARow, int ACol) const;

    char GetDecimalSeparator() const { return FFormatSettings.DecimalSeparator; }
    // Taking the thousand separator as decimal separator swaps the two, so they never coincide.
    void SetDecimalSeparator(char AValue);
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }

    // TAB between the cells of a row, CR LF after every row. A cell that holds a TAB or a line
    // break, or begins with '"', is quoted as ParseString reads it, so the text reads back to the
    // same cells.
    std::string GetAsString() const;

private:
    // Where a cell's text lies in FText, and where a row's cells lie in FCells. 32-bit offsets
    // keep a table of short cells at a small multiple of its text; ParseString and SetText refuse
    // a table beyond them.
    struct TSpan
    {
        std::uint32_t Start = 0;
        std::uint32_t Count = 0;
    };

    // Raises ERangeError for a cell outside the table.
    void CheckCell(int ARow, int ACol) const;
    // Makes row ARow hold at least ACount cells, the new ones empty.
    void WidenRow(std::size_t ARow, std::size_t ACount);
    // Packs the texts and cells of the rows anew, without the ones no longer used.
    void Compact();
    // Compact when the unused texts or cells outweigh the used ones.
    void CompactIfWasteful();
    // Raises EDataImportContainer when ASize texts bytes or cells would not fit a TSpan.
    void RefuseBeyondOffsets(std::size_t ASize);

    int FRowCount = 0;
    int FColCount = 0;
    // Every cell text back to back; cells only point into it, so a table of many short cells
    // costs its text and eight bytes per cell, not a string object each.
    std::string FText;
    // The stored cells of every row: rows as long as their last written cell, the cells behind
    // it up to the column count are empty, so memory follows the text rather than rows times the
    // longest row. FRows may be shorter than the row count: the rows behind it are empty.
    std::vector<TSpan> FCells;
    std::vector<TSpan> FRows;
    // Bytes of FText and entries of FCells that no cell uses any more.
    std::size_t FUnusedText = 0;
    std::size_t FUnusedCells = 0;
    TFormatSettings FFormatSettings;
};
