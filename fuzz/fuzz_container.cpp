// Feeds arbitrary text to the table-exchange container with each column separator. Memory must
// follow the text (libFuzzer's memory limit catches a table sized rows times the longest row),
// typed access must agree with its test, and a table must read back from its own clipboard text;
// the same text split as rows typed by hand keeps its rows.

#include "Mathematik/DataImportContainer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

bool SameTable(const TDataImportContainer& ALeft, const TDataImportContainer& ARight)
{
    if (ALeft.GetRowCount() != ARight.GetRowCount() || ALeft.GetColCount() != ARight.GetColCount())
        return false;
    for (int row = 0; row < ALeft.GetRowCount(); ++row)
        for (int col = 0; col < ALeft.GetColCount(); ++col)
            if (ALeft.GetText(row, col) != ARight.GetText(row, col))
                return false;
    return true;
}

void CheckTypedAccess(const TDataImportContainer& ATable)
{
    for (int row = 0; row < ATable.GetRowCount(); ++row)
        for (int col = 0; col < ATable.GetColCount(); ++col)
        {
            bool isFloat = true;
            try
            {
                (void)ATable.GetFloat(row, col);
            }
            catch (const EDataImportContainer&)
            {
                isFloat = false;
            }
            if (isFloat != ATable.GetIsFloat(row, col))
                std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    const char separators[] = {'\t', ';', ',', ' '};
    const char separator = separators[AData[0] % 4];
    TDataImportContainer table;
    if ((AData[0] & 0x10) != 0)
        table.SetDecimalSeparator(',');
    table.ParseString(text, separator);
    CheckTypedAccess(table);

    // The clipboard text quotes every cell that would not read back, so any table reads back from
    // it, whatever separator it was parsed with. With one column an empty row of no cells and a
    // row of one empty cell write the same empty line; from two columns on every row has a TAB.
    if (table.GetColCount() > 1 && !SameTable(TDataImportContainer(table.GetAsString()), table))
        std::abort();

    // Rows typed by hand split without fault in either notation, and never into fewer rows.
    TDataImportContainer handwritten;
    if ((AData[0] & 0x10) != 0)
        handwritten.SetDecimalSeparator(',');
    handwritten.ParseRows(text);
    CheckTypedAccess(handwritten);
    TDataImportContainer atTabs;
    atTabs.ParseString(text, '\t');
    if (handwritten.GetRowCount() != atTabs.GetRowCount())
        std::abort();

    // Growing and shrinking keeps the cells inside both sizes.
    const int rows = table.GetRowCount();
    const int cols = table.GetColCount();
    table.Resize(rows + 1, cols + 2, false);
    table.SetText(rows, cols + 1, "x");
    table.Resize(rows, cols, false);
    if (table.GetRowCount() != rows || table.GetColCount() != cols)
        std::abort();
    return 0;
}
