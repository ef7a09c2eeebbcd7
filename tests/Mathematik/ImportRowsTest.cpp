#include "Mathematik/ImportRows.h"
#include "Mathematik/DataImportContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TDataImportContainer Table(const std::string& AText, char ADecimalSeparator)
{
    TDataImportContainer table;
    table.SetDecimalSeparator(ADecimalSeparator);
    table.ParseString(AText, '\t');
    return table;
}

// A cell meant as a number that the table does not read makes its row unreadable; a word does not.
TEST(ImportRows, CellsMeantAsNumbersThatAreNoneAreTold)
{
    struct TCase
    {
        const char* Name;
        const char* Cell;
        char Separator;
        bool Float;
        bool Unreadable;
    };
    const TCase cases[] = {
        {"own notation", "2,25", ',', true, false},
        {"other notation", "2.25", ',', false, true},
        {"other notation, English", "2,25", '.', false, true},
        {"a word", "A", ',', false, false},
        {"empty", "", ',', false, false},
        {"NaN", "NaN", '.', false, true},
        {"infinity", "inf", '.', false, true},
        {"negative infinity", "-Infinity", '.', false, true},
        {"beyond the double range", "1e400", '.', false, true},
        {"just beyond the bound", "2147483648", '.', true, true},
        {"beyond the bound, negative", "-2147483648", ',', true, true},
        {"the bound", "2147483647", '.', true, false},
    };
    for (const TCase& c : cases)
    {
        const TDataImportContainer table = Table(std::string(c.Cell) + "\tx", c.Separator);
        EXPECT_EQ(table.GetIsFloat(0, 0), c.Float) << c.Name;
        EXPECT_EQ(table.GetIsUnreadableNumber(0, 0), c.Unreadable) << c.Name;
    }
}

TEST(ImportRows, RowsAreReadRefusedOrPassedOver)
{
    struct TCase
    {
        const char* Name;
        const char* Text;
        char Separator;
        int Numbers;
        std::vector<int> Refused;
        std::string FirstRefused;
        std::vector<std::string> ReadFirstCells;
    };
    const TCase cases[] = {
        {"all in the other notation", "2.25\t25.3\tA\r\n3.5\t30\tA\r\n", ',', 2, {0, 1}, "2.25", {}},
        {"some readable", "2,25\t25,3\tA\r\n3.5\t30\tA\r\n4\t40\r\n", ',', 2, {1}, "3.5", {"2,25", "4"}},
        {"NaN is no label", "NaN\t30\r\n45\t2\r\n", '.', 1, {0}, "NaN", {"45"}},
        {"a title is passed over", "Rf\tphi\r\n2\t30\r\n", '.', 2, {}, "", {"2"}},
        {"too few numbers", "2\t30\r\n1\tmm\r\n", '.', 2, {1}, "1 mm", {"2"}},
        {"blank rows are passed over", "\t\r\n2\t30\r\n  \r\n", '.', 2, {}, "", {"2"}},
        {"a huge value", "10\t2147483648\r\n", '.', 2, {0}, "2147483648", {}},
        {"only the first row is a title", "Rf\tphi\r\n2\t30\r\nNotiz\r\n3\t40\r\n", '.', 2, {2}, "Notiz", {"2", "3"}},
        {"a title below blank rows", "\r\n\t\r\nRf\tphi\r\n2\t30\r\n", '.', 2, {}, "", {"2"}},
    };
    for (const TCase& c : cases)
    {
        const TImportRows rows = SelectImportRows(Table(c.Text, c.Separator), c.Numbers);
        EXPECT_EQ(rows.Refused, c.Refused) << c.Name;
        EXPECT_EQ(rows.FirstRefusedText, c.FirstRefused) << c.Name;
        ASSERT_EQ(rows.RowsRead(), static_cast<int>(c.ReadFirstCells.size())) << c.Name;
        for (int row = 0; row < rows.RowsRead(); ++row)
            EXPECT_EQ(rows.Readable.GetText(row, 0), c.ReadFirstCells[static_cast<std::size_t>(row)]) << c.Name;
        EXPECT_EQ(rows.Readable.GetDecimalSeparator(), c.Separator) << c.Name << ": read in the table's notation";
    }
}

TEST(ImportRows, TheTitleIsKeptForATableWithoutValuesAndWordsBelowItAreRefused)
{
    const TImportRows rows = SelectImportRows(Table("\r\nKeine\tWerte\r\nNotiz\r\n", '.'), 1);
    EXPECT_EQ(rows.RowsRead(), 0);
    EXPECT_EQ(rows.Refused, std::vector<int>{2});
    EXPECT_EQ(rows.FirstRefusedText, "Notiz");
    EXPECT_EQ(rows.FirstTitle, 1);
    EXPECT_EQ(rows.FirstTitleText, "Keine Werte");
}

// The i-th number of a row is checked by the i-th rule: a row whose value a rule refuses is
// refused as a whole, with the cell and the rule named, never taken changed.
TEST(ImportRows, ValueRulesRefuseRowsAsTypingDoes)
{
    const std::vector<TQuantity> rules = {Quantity(qkWholeAngle), Quantity(qkWeight)};
    const std::string angle = rules[0].Rule();
    const std::string weight = rules[1].Rule();
    struct TCase
    {
        const char* Name;
        const char* Row;
        bool Read;
        std::string Cell;
        std::string Rule;
    };
    const TCase cases[] = {
        {"whole angle and weight", "30\t5", true, "", ""},
        {"angle alone", "30", true, "", ""},
        {"a third number is no weight", "30\t5\t-2,5", true, "", ""},
        {"negative weight", "30\t-5", false, "-5", weight},
        {"decimal weight", "40\t2,5", false, "2,5", weight},
        {"decimal angle", "50,6\t1", false, "50,6", angle},
        {"angle beyond 359", "400\t1", false, "400", angle},
        {"negative angle", "-20\t1", false, "-20", angle},
        {"whole but written with a decimal part", "30,0\t1", false, "30,0", angle},
    };
    for (const TCase& c : cases)
    {
        const TImportRows rows = SelectImportRows(Table(std::string("Titel\r\n") + c.Row, ','), 1, rules);
        EXPECT_EQ(rows.RowsRead(), c.Read ? 1 : 0) << c.Name;
        EXPECT_EQ(rows.FirstRefusedText, c.Cell) << c.Name;
        EXPECT_EQ(rows.FirstRefusedRule, c.Rule) << c.Name;
    }
}

} // namespace
