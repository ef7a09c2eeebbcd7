/*
 * Checks how pasted or loaded text becomes rows of numbers. Table turns tab-separated text into a
 * TDataImportContainer, whose cells are first tested one by one for being a number, a word or an
 * unreadable number. SelectImportRows then sorts whole rows into read, refused and passed over,
 * either by a count of numbers, by a count with rules, or by a layout. ReadImportRow gives the
 * verdict on a single row under a layout, and both have to agree.
 */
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
    // Cells are split at tabs alone, so a comma inside a cell such as 1,234.5 stays part of its
    // text.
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
        // Float and Unreadable are separate answers and can both be true: 2147483648 parses as a
        // number but lies beyond the bound of 2147483647, which itself is still accepted.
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
        {"group separators", "1,234.5", '.', false, true},
        {"group separators of the comma notation", "1.234,5", ',', false, true},
        {"group separators of the other notation", "-1.234.567,5", '.', false, true},
        {"groups without decimals", "12,345,678", '.', false, true},
        {"a group of two digits is no group", "1,23.5", '.', false, false},
    };
    for (const TCase& c : cases)
    {
        // The second cell keeps the row from being blank when the tested cell is empty.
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
        // The least count of numbers a row must bring; further cells do no harm, as with 45 and 2
        // where one is asked for.
        int Numbers;
        // Indices into the source table, counted from 0 with blank rows and titles included.
        std::vector<int> Refused;
        // The unreadable cell alone if there is one, as 2.25; otherwise the cells of the row
        // joined by spaces, as "1 mm".
        std::string FirstRefused;
        std::vector<std::string> ReadFirstCells;
    };
    // A title is the first row that is not blank, and only if it holds words alone. So "Notiz" in
    // row 2 is refused, while "Rf phi" still counts as a title below two blank rows. A row
    // starting with NaN is refused even though its 30 would satisfy the count of 1.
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
        // ASSERT leaves the test on a mismatch, so the loop below cannot ask for rows that were
        // not read.
        ASSERT_EQ(rows.RowsRead(), static_cast<int>(c.ReadFirstCells.size())) << c.Name;
        for (int row = 0; row < rows.RowsRead(); ++row)
            EXPECT_EQ(rows.Readable.GetText(row, 0), c.ReadFirstCells[static_cast<std::size_t>(row)]) << c.Name;
        EXPECT_EQ(rows.Readable.GetDecimalSeparator(), c.Separator) << c.Name << ": read in the table's notation";
    }
}

TEST(ImportRows, TheTitleIsKeptForATableWithoutValuesAndWordsBelowItAreRefused)
{
    // Row 0 is blank and does not use up the title, which is therefore row 1; the words in row 2
    // come too late to be one.
    const TImportRows rows = SelectImportRows(Table("\r\nKeine\tWerte\r\nNotiz\r\n", '.'), 1);
    EXPECT_EQ(rows.RowsRead(), 0);
    EXPECT_EQ(rows.Refused, std::vector<int>{2});
    EXPECT_EQ(rows.FirstRefusedText, "Notiz");
    EXPECT_EQ(rows.FirstTitle, 1);
    EXPECT_EQ(rows.FirstTitleText, "Keine Werte");
}

// The i-th number of a row is checked by the i-th quantity: a row whose value a quantity refuses
// is refused as a whole, with the cell and the rule named, never taken changed. A row holds what
// the layout names and nothing else: a value more than the columns, one too few or a word where a
// number stands refuses it, so no value moves into another column.
TEST(ImportRows, RowsHoldTheLayoutsValuesAndNothingElse)
{
    // The number behind the quantities is the least count of values: 1 makes the weight optional,
    // 3 demands all axes. The cases below show that named lets one more cell follow as a group and
    // that axes takes -1 as it stands.
    const TImportRowLayout angles{{Quantity(qkWholeAngle), Quantity(qkWeight)}, 1};
    const TImportRowLayout axes{
        {Quantity(qkAxisLength), Quantity(qkAxisLength), Quantity(qkAxisLength)}, 3, false, true};
    const TImportRowLayout named{{Quantity(qkRf), Quantity(qkPhi)}, 2, true, true};
    // Taken from the quantities themselves, so the expected text follows any change of the rule's
    // wording.
    const std::string angle = Quantity(qkWholeAngle).Rule();
    const std::string weight = Quantity(qkWeight).Rule();
    struct TCase
    {
        const char* Name;
        const TImportRowLayout& Layout;
        const char* Row;
        std::vector<int> Numbers; // the columns read, none when refused
        // Column of the group cell, -1 if the row has none.
        int Label;
        // The offending cell alone when a rule or the notation refuses it; the cells of the row,
        // blanks left out, when the row does not fit the layout.
        std::string Cell;
        // Stays empty when the row's shape or an unreadable number is the cause, since no
        // quantity's rule was broken.
        std::string Rule;
    };
    // The typographic minus and its 5 are separate literals because a hex escape would swallow the
    // 5 as a further digit. The cell is reported as typed, not with an ASCII minus. "30,0" is
    // refused although its value is whole: the notation counts, not just the value.
    const TCase cases[] = {
        {"whole angle and weight", angles, "30\t5", {0, 1}, -1, "", ""},
        {"angle alone", angles, "30", {0}, -1, "", ""},
        {"blank cells behind the values hold nothing", angles, "30\t5\t \t", {0, 1}, -1, "", ""},
        {"a value left out", angles, "\t30\t5", {}, -1, "30 5", ""},
        {"a value left out between two", axes, "4\t\t2\t1", {}, -1, "4 2 1", ""},
        {"a third number is no weight", angles, "100\t20\t30", {}, -1, "100 20 30", ""},
        {"a label between angle and weight", angles, "90\tmm\t20", {}, -1, "90 mm 20", ""},
        {"a label behind the angle", angles, "80\tmm 20", {}, -1, "80 mm 20", ""},
        {"a label before the angle", angles, "N20E\t5", {}, -1, "N20E 5", ""},
        {"negative weight", angles, "30\t-5", {}, -1, "-5", weight},
        {"typographic minus",
         angles,
         "60\t\xE2\x88\x92"
         "5",
         {},
         -1,
         "\xE2\x88\x92"
         "5",
         weight},
        {"no-break space behind the weight", angles, "70\t5\xC2\xA0", {0, 1}, -1, "", ""},
        {"decimal weight", angles, "40\t2,5", {}, -1, "2,5", weight},
        {"decimal angle", angles, "50,6\t1", {}, -1, "50,6", angle},
        {"angle beyond 359", angles, "400\t1", {}, -1, "400", angle},
        {"negative angle", angles, "-20\t1", {}, -1, "-20", angle},
        {"whole but written with a decimal part", angles, "30,0\t1", {}, -1, "30,0", angle},
        {"three axes", axes, "17\t4\t2", {0, 1, 2}, -1, "", ""},
        {"a sample number before the axes", axes, "17\t4\t2\t1", {}, -1, "17 4 2 1", ""},
        {"two axes", axes, "4\t2", {}, -1, "4 2", ""},
        {"an axis outside is kept as typed", axes, "4\t2\t-1", {0, 1, 2}, -1, "", ""},
        {"a number in the other notation", axes, "4\t2.5\t1", {}, -1, "2.5", ""},
        {"Rf and phi", named, "3\t15", {0, 1}, -1, "", ""},
        {"a group behind them", named, "3\t15\tGruppe A", {0, 1}, 2, "", ""},
        {"a number as group", named, "3\t15\t7", {0, 1}, 2, "", ""},
        {"a cell behind the group", named, "3\t15\t7\tB", {}, -1, "3 15 7 B", ""},
        {"a group before phi", named, "3\tA\t15", {}, -1, "3 A 15", ""},
    };
    for (const TCase& c : cases)
    {
        // The title takes row 0, which puts the row under test at index 1, the one passed to
        // ReadImportRow below.
        const TDataImportContainer table = Table(std::string("Titel\r\n") + c.Row, ',');
        const TImportRows rows = SelectImportRows(table, c.Layout);
        EXPECT_EQ(rows.RowsRead(), c.Numbers.empty() ? 0 : 1) << c.Name;
        EXPECT_EQ(rows.FirstRefusedText, c.Cell) << c.Name;
        EXPECT_EQ(rows.FirstRefusedRule, c.Rule) << c.Name;
        TImportRowCells cells;
        ReadImportRow(table, 1, c.Layout, cells);
        EXPECT_EQ(cells.Verdict, c.Numbers.empty() ? TImportRowCells::rRefused : TImportRowCells::rTaken) << c.Name;
        // Columns and label are compared for taken rows only; what cells holds after a refusal is
        // not pinned down here.
        if (!c.Numbers.empty())
        {
            EXPECT_EQ(cells.Numbers, c.Numbers) << c.Name;
            EXPECT_EQ(cells.Label, c.Label) << c.Name;
        }
    }
}

// The reading of the imports that take the first numbers wherever they stand keeps its rules.
TEST(ImportRows, TheFirstNumbersOfARowAreCheckedByTheirRules)
{
    const std::vector<TQuantity> rules = {Quantity(qkWholeAngle), Quantity(qkWeight)};
    // In row 1 the words are skipped: 30 meets the angle rule, 5 the weight rule, and -2,5 is a
    // third number with no rule to break. Row 2 fails at its first number, as 50,6 is not a whole
    // angle.
    const TImportRows rows = SelectImportRows(Table("Titel\r\nA\t30\tB\t5\t-2,5\r\n50,6\t1\r\n", ','), 1, rules);
    EXPECT_EQ(rows.RowsRead(), 1);
    EXPECT_EQ(rows.Refused, std::vector<int>{2});
    EXPECT_EQ(rows.FirstRefusedText, "50,6");
    EXPECT_EQ(rows.FirstRefusedRule, rules[0].Rule());
}

} // namespace
