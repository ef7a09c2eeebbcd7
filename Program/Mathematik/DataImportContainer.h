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
    // The clipboard form: TAB between cells, rows at CR, LF or CR LF.
    explicit TDataImportContainer(std::string_view ARawInput);

    const char* ClassName() const override { return "TDataImportContainer"; }

    // Reads from the stream's current position to its end and parses what it got; nothing left
    // to read gives an empty table.
    void LoadFromStream(std::istream& AStream, char AColumnSeparator);
    // Replaces the whole table by the parsed text.
    void ParseString(std::string_view ARawInput, char AColumnSeparator);
    // Cells inside the old and the new size keep their text unless ADoClear; new cells are empty.
    void Resize(int ANewRowCount, int ANewColCount, bool ADoClear);

    int GetRowCount() const { return FRowCount; }
    int GetColCount() const { return FColCount; }

    // Indices from 0; outside the table they raise ERangeError.
    const std::string& GetText(int ARow, int ACol) const;
    void SetText(int ARow, int ACol, std::string AValue);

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

    char GetDecimalSeparator() const { return FFormatSettings.DecimalSeparator; }
    // Taking the thousand separator as decimal separator swaps the two, so they never coincide.
    void SetDecimalSeparator(char AValue);
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }

    // TAB between the cells of a row, CR LF after every row, no quoting.
    std::string GetAsString() const;

private:
    // Raises ERangeError for a cell outside the table.
    void CheckCell(int ARow, int ACol) const;

    int FRowCount = 0;
    int FColCount = 0;
    // Row after row, each as long as its last written cell: the cells behind it up to the column
    // count are empty, so memory follows the text rather than rows times the longest row.
    std::vector<std::vector<std::string>> FRows;
    TFormatSettings FFormatSettings;
};
