/*
 * Checks how a text becomes a table of cells and back: line ends, separators, quotes, padding of
 * short rows, number conversion and the memory all this takes. A container is filled through a
 * constructor, ParseString, ParseRows, LoadFromStream or SetText, and its cells are then read
 * back, often through CellsOf, which copies the table into nested vectors for one comparison. Two
 * case tables drive parameterised tests, one for the constructor's own separator and one for a
 * separator named by the case. Containers are local to their tests, but the default number
 * notation is shared by the whole program, so the test that installs one must remove it again.
 */
#include "Mathematik/DataImportContainer.h"

#include "HeapPeak.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using TCells = std::vector<std::vector<std::string>>;

// Reads through GetText up to GetColCount in every row, so the result is rectangular: the padding
// of a short row shows up as "" and has to be listed in the expected cells.
TCells CellsOf(const TDataImportContainer& AContainer)
{
    // Sized by rows first, so a table with rows but no columns gives one empty vector per row, not
    // an empty list.
    TCells Result(AContainer.GetRowCount());
    for (int R = 0; R < AContainer.GetRowCount(); ++R)
        for (int C = 0; C < AContainer.GetColCount(); ++C)
            Result[R].emplace_back(AContainer.GetText(R, C));
    return Result;
}

// Carries no separator because the test uses the one-argument constructor, which splits at tabs.
// Rows and Cols stand apart from Cells because a table may have a row and still no column, as the
// lone CR LF shows.
struct TParseCase
{
    const char* Name;
    std::string Input;
    int Rows;
    int Cols;
    TCells Cells; // one entry per row, Cols cells each
};

class ParseStringTest : public testing::TestWithParam<TParseCase>
{
};

TEST_P(ParseStringTest, ScansRowsAndCells)
{
    const TParseCase& Case = GetParam();
    TDataImportContainer Container(Case.Input);
    EXPECT_EQ(Container.GetRowCount(), Case.Rows);
    EXPECT_EQ(Container.GetColCount(), Case.Cols);
    // Without columns the comparison would fail for the wrong reason: a lone CR LF gives one row,
    // so CellsOf returns {{}} while the case lists {}. The two counts above already cover such
    // tables.
    if (Case.Cols > 0)
    {
        EXPECT_EQ(CellsOf(Container), Case.Cells);
    }
}

// CR LF counts as one break, any other pair as two: "a\r\n\r\nb" and "a\n\rb" both have two breaks
// and so three rows. A break at the very end opens no row, which is why "a\tb\r\n\r\n" has two
// rows, not three. The lambda turns Name into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scanner, ParseStringTest,
    testing::Values(TParseCase{"TwoByTwo", "a\tb\r\nc\td\r\n", 2, 2, {{"a", "b"}, {"c", "d"}}},
                    // An empty line is an empty row whatever ends the lines.
                    TParseCase{"EmptyLineBetweenCrLfIsARow", "a\r\n\r\nb", 3, 1, {{"a"}, {""}, {"b"}}},
                    TParseCase{"DoubleLfMakesEmptyRow", "a\n\nb", 3, 1, {{"a"}, {""}, {"b"}}},
                    TParseCase{"DoubleCrMakesEmptyRow", "a\r\rb", 3, 1, {{"a"}, {""}, {"b"}}},
                    TParseCase{"LfCrIsTwoBreaks", "a\n\rb", 3, 1, {{"a"}, {""}, {"b"}}},
                    TParseCase{"LeadingLfMakesEmptyRow", "\nabc", 2, 1, {{""}, {"abc"}}},
                    TParseCase{"LeadingCrLfMakesEmptyRow", "\r\nabc", 2, 1, {{""}, {"abc"}}},
                    TParseCase{"TrailingEmptyLines", "a\tb\r\n\r\n", 2, 2, {{"a", "b"}, {"", ""}}},
                    TParseCase{"LeadingSeparatorGivesEmptyCell", "\tx", 1, 2, {{"", "x"}}},
                    TParseCase{"TrailingSeparatorGivesEmptyCell", "a\t", 1, 2, {{"a", ""}}},
                    TParseCase{"ShortRowsPadded", "a\tb\tc\r\nd", 2, 3, {{"a", "b", "c"}, {"d", "", ""}}},
                    TParseCase{"CellsNotTrimmed", " a \t b ", 1, 2, {{" a ", " b "}}},
                    TParseCase{"QuotedCellsOfTheClipboard", "\"x\ty\"\t\"1\r\n2\"\r\n", 1, 2, {{"x\ty", "1\n2"}}},
                    TParseCase{"EmptyText", "", 0, 0, {}}, TParseCase{"LoneCrLf", "\r\n", 1, 0, {}}),
    [](const testing::TestParamInfo<TParseCase>& AInfo) { return AInfo.param.Name; });

// The same table in the three line-end conventions, with blank lines between rows and at the end;
// the line end of the last line starts no further row.
TEST(DataImportContainer, BlankLinesAreRowsInEveryLineEndConvention)
{
    // Seven rows for seven lines, including the blank one at the end. Blank rows hold two empty
    // cells because the widest row sets the width for all.
    const TCells Expected{{"a", "1"}, {"", ""}, {"b", "2"}, {"", ""}, {"", ""}, {"c", "3"}, {"", ""}};
    for (const char* LineEnd : {"\n", "\r\n", "\r"})
    {
        std::string Text;
        for (const char* Line : {"a;1", "", "b;2", "", "", "c;3", ""})
            Text += std::string(Line) + LineEnd;
        TDataImportContainer Container;
        Container.ParseString(Text, ';');
        // PrintToString writes the line end as an escape sequence; streamed as it is, a CR or LF
        // would garble the failure message.
        EXPECT_EQ(CellsOf(Container), Expected) << "line end " << testing::PrintToString(std::string(LineEnd));
    }
}

// Unlike TParseCase this names the separator and leaves out the counts, since every case here has
// at least one column and CellsOf shows the size by itself.
struct TCsvCase
{
    const char* Name;
    std::string Input;
    // '\0' stands for no separator at all: a line is then one cell, so "c;d" stays whole, while
    // quotes still keep a line break inside a cell.
    char Separator;
    TCells Cells;
};

class ParseQuotedTest : public testing::TestWithParam<TCsvCase>
{
};

// Quotes count only when they open a cell and are properly closed. In "\"ab\"cd,1" text follows
// the closing quote, so the quotes stay as characters; in "\"w\"  ,9" only blanks follow, and the
// cell becomes "w" with its two blanks. An unclosed quote must not swallow the following lines, so
// "\"un,10\n11,12" still gives two rows.
TEST_P(ParseQuotedTest, ReadsCellsAsOfficeProgramsWriteThem)
{
    TDataImportContainer Container;
    Container.ParseString(GetParam().Input, GetParam().Separator);
    EXPECT_EQ(CellsOf(Container), GetParam().Cells);
}

// How LibreOffice reads them, except that a blank before the opening quote leaves a cell unquoted.
INSTANTIATE_TEST_SUITE_P(
    Quotes, ParseQuotedTest,
    testing::Values(
        TCsvCase{"SeparatorInQuotes", "\"Profil A, Nord\",47.5,11.25", ',', {{"Profil A, Nord", "47.5", "11.25"}}},
        TCsvCase{"LineBreaksInQuotesAreLf",
                 "\"a\nb\",1\r\n\"c\r\nd\",2\r\n\"e\rf\",3",
                 ',',
                 {{"a\nb", "1"}, {"c\nd", "2"}, {"e\nf", "3"}}},
        TCsvCase{"DoubledQuotes", "\"sagt \"\"hallo\"\"\";\"\"\"\";\"\"", ';', {{"sagt \"hallo\"", "\"", ""}}},
        TCsvCase{"QuoteInsideUnquotedCellIsLiteral", "ab\"cd,2\"", ',', {{"ab\"cd", "2\""}}},
        TCsvCase{"TextBehindClosingQuoteMakesCellLiteral", "\"ab\"cd,1", ',', {{"\"ab\"cd", "1"}}},
        TCsvCase{"BlanksBehindClosingQuoteStay", "\"w\"  ,9", ',', {{"w  ", "9"}}},
        TCsvCase{"BlankSeparatorEndsQuotedCell", "\"a b\" c", ' ', {{"a b", "c"}}},
        TCsvCase{"UnclosedQuoteIsLiteral", "\"un,10\n11,12", ',', {{"\"un", "10"}, {"11", "12"}}},
        TCsvCase{"BlankBeforeQuoteLeavesCellUnquoted", " \"a,b\",4", ',', {{" \"a", "b\"", "4"}}},
        TCsvCase{"QuoteAsSeparatorQuotesNothing", "a\"\"b", '"', {{"a", "", "b"}}},
        TCsvCase{"NoSeparatorStillQuotesLineBreaks", "\"a;\nb\"\nc;d", '\0', {{"a;\nb"}, {"c;d"}}}),
    [](const testing::TestParamInfo<TCsvCase>& AInfo) { return AInfo.param.Name; });

TEST(DataImportContainer, GetAsStringQuotesWhatWouldNotReadBack)
{
    TDataImportContainer Container(1, 5);
    // One cell for each reason to quote (separator, line break, leading quote) and two that need
    // none. A quote in the middle of a cell reads back as a plain character, so mid"dle is written
    // as it is.
    const std::vector<std::string> Cells = {"a\tb", "x\r\ny", "\"q\" r", "mid\"dle", ""};
    for (int C = 0; C < 5; ++C)
        Container.SetText(0, C, Cells[static_cast<std::size_t>(C)]);
    // Inner quotes are doubled and the cell is then enclosed, so "q" r becomes """q"" r". The
    // empty last cell leaves just its tab before the closing CR LF, and that tab keeps the fifth
    // column alive when the text is parsed again.
    const std::string Text = Container.GetAsString();
    EXPECT_EQ(Text, "\"a\tb\"\t\"x\r\ny\"\t\"\"\"q\"\" r\"\tmid\"dle\t\r\n");
    // The quoted CR LF comes back as LF, as every quoted line break does.
    EXPECT_EQ(CellsOf(TDataImportContainer(Text)), (TCells{{"a\tb", "x\ny", "\"q\" r", "mid\"dle", ""}}));
}

TEST(DataImportContainer, GetAsStringRoundTripsClipboardText)
{
    const std::string Text = "a\tb\r\nc\td\r\n";
    // Text comes back byte for byte only if it already has the form GetAsString writes: rows of
    // equal length, each ending in CR LF, and no needless quotes.
    EXPECT_EQ(TDataImportContainer(Text).GetAsString(), Text);
    EXPECT_EQ(TDataImportContainer().GetAsString(), "");
    // Padded cells come back as empty cells; every row ends in CR LF.
    EXPECT_EQ(TDataImportContainer("x\ty\nz").GetAsString(), "x\ty\r\nz\t\r\n");
}

TEST(DataImportContainer, ParseReplacesLargerTableCompletely)
{
    TDataImportContainer Container(5, 5);
    for (int R = 0; R < 5; ++R)
        for (int C = 0; C < 5; ++C)
            Container.SetText(R, C, "old");
    // The new text is smaller in both directions and its second row is short. An "old" left in the
    // padded cell (1, 1), or a size still at 5 by 5, would show in the comparison.
    Container.ParseString("a;b\nc", ';');
    EXPECT_EQ(CellsOf(Container), (TCells{{"a", "b"}, {"c", ""}}));
}

TEST(DataImportContainer, ResizeKeepsOverlapUnlessCleared)
{
    TDataImportContainer Container("a\tb\r\nc\td");
    // Grows the rows and shrinks the columns in one call: "b" and "d" fall away, "a" and "c" keep
    // their places, and the added third row is empty.
    Container.Resize(3, 1, false);
    EXPECT_EQ(CellsOf(Container), (TCells{{"a"}, {"c"}, {""}}));
    Container.Resize(2, 2, true);
    EXPECT_EQ(CellsOf(Container), (TCells{{"", ""}, {"", ""}}));
    EXPECT_THROW(Container.Resize(-1, 2, false), ERangeError);
}

TEST(DataImportContainer, CellIndicesOutsideTableAreRangeErrors)
{
    TDataImportContainer Container(2, 3);
    // The last valid cell of a 2 by 3 table. The next two lines go one past it in each direction,
    // so an index check that is off by one fails here or there.
    EXPECT_NO_THROW(Container.GetText(1, 2));
    EXPECT_THROW(Container.GetText(2, 0), ERangeError);
    EXPECT_THROW(Container.GetText(0, 3), ERangeError);
    EXPECT_THROW(Container.SetText(-1, 0, "x"), ERangeError);
}

TEST(DataImportContainer, LoadFromStreamReadsFromCurrentPositionToEnd)
{
    std::istringstream Stream("skip|a;b\nc;d");
    // Skips the five characters of "skip|"; loading must not rewind, or they would turn up in the
    // first cell.
    Stream.seekg(5);
    TDataImportContainer Container;
    Container.LoadFromStream(Stream, ';');
    EXPECT_EQ(CellsOf(Container), (TCells{{"a", "b"}, {"c", "d"}}));

    // Nothing left: an empty table, even over an earlier one.
    Container.LoadFromStream(Stream, ';');
    EXPECT_EQ(Container.GetRowCount(), 0);
    EXPECT_EQ(Container.GetColCount(), 0);
}

TEST(DataImportContainer, NumberCellsUseTheContainersOwnSeparators)
{
    // Each column of the two rows is a different kind of number or near-number. The tab at the end
    // of the second row makes the empty cell (1, 4) that is tested below.
    TDataImportContainer Container("1,5\t1.5\t 12 \t-2147483647\t1e3\r\nabc\t7\t3000000000\t-7\t");
    Container.SetDecimalSeparator(',');
    EXPECT_EQ(Container.GetDecimalSeparator(), ',');
    EXPECT_DOUBLE_EQ(Container.GetFloat(0, 0), 1.5);
    EXPECT_FALSE(Container.GetIsFloat(0, 1)) << "a '.' under ',' is no number";
    EXPECT_DOUBLE_EQ(Container.GetFloat(0, 2), 12.0) << "blanks are trimmed";
    EXPECT_FALSE(Container.GetIsFloat(0, 3)) << "the sentinel value counts as no number";
    EXPECT_FALSE(Container.GetIsInteger(0, 3));
    EXPECT_DOUBLE_EQ(Container.GetFloat(0, 4), 1000.0);
    EXPECT_FALSE(Container.GetIsFloat(1, 0));
    EXPECT_FALSE(Container.GetIsFloat(1, 4)) << "an empty cell is no number";

    EXPECT_EQ(Container.GetInteger(1, 1), 7);
    EXPECT_EQ(Container.GetInteger(1, 3), -7);
    EXPECT_FALSE(Container.GetIsInteger(0, 0));
    // 3000000000 lies above 2147483647, the largest signed 32-bit value, so it must be refused
    // rather than wrapped round to a negative number.
    EXPECT_FALSE(Container.GetIsInteger(1, 2)) << "beyond 32 bits";

    // Nothing is parsed again here. The cells stay text and are converted when read, so the same
    // table gives other numbers: "1.5" now counts and "1,5" no longer does.
    Container.SetDecimalSeparator('.');
    EXPECT_DOUBLE_EQ(Container.GetFloat(0, 1), 1.5);
    EXPECT_FALSE(Container.GetIsFloat(0, 0)) << "the thousand separator disqualifies a cell";
}

// The two separators must stay different, or a number such as 1,5 could not be read one way.
// Choosing the current thousand separator as decimal point therefore hands the old decimal point
// to the thousands.
TEST(DataImportContainer, DecimalSeparatorSwapsWithThousandSeparator)
{
    TDataImportContainer Container;
    Container.SetDecimalSeparator(',');
    Container.SetDecimalSeparator('.'); // '.' had become the thousand separator
    EXPECT_EQ(Container.FormatSettings().DecimalSeparator, '.');
    EXPECT_EQ(Container.FormatSettings().ThousandSeparator, ',');
    Container.SetDecimalSeparator(',');
    EXPECT_EQ(Container.FormatSettings().ThousandSeparator, '.');
    // Must not count as another swap: handing the old decimal point on here would make both
    // separators ','.
    Container.SetDecimalSeparator(','); // same value: nothing changes
    EXPECT_EQ(Container.FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(Container.FormatSettings().ThousandSeparator, '.');
}

TEST(DataImportContainer, ConversionErrorsNameClassAndCell)
{
    TDataImportContainer Container("x1\t2.5");
    // Caught by hand instead of with EXPECT_THROW because the message itself is compared: it must
    // hold the class name and the text of the cell. FAIL ends the test if nothing is thrown.
    try
    {
        Container.GetFloat(0, 0);
        FAIL() << "no exception";
    }
    catch (const EDataImportContainer& E)
    {
        EXPECT_STREQ(E.what(), "TDataImportContainer: x1 ist keine Fließkommazahl");
    }
    try
    {
        Container.GetInteger(0, 1);
        FAIL() << "no exception";
    }
    catch (const EDataImportContainer& E)
    {
        EXPECT_STREQ(E.what(), "TDataImportContainer: 2.5 ist keine ganze Zahl");
    }
}
} // namespace

// New containers start in the notation the program installs (the user's); without a provider in
// the form of data files.
TEST(DataImportContainer, NewContainersStartInTheInstalledNotation)
{
    EXPECT_EQ(TDataImportContainer().GetDecimalSeparator(), '.');
    // The provider belongs to the class, not to one container, so it acts on every container built
    // from here on in this process.
    TDataImportContainer::SetDefaultFormatSettingsProvider(
        []
        {
            TFormatSettings German;
            German.DecimalSeparator = ',';
            German.ThousandSeparator = '.';
            return German;
        });
    const TDataImportContainer Pasted("12,5\t1.5\r\n");
    EXPECT_DOUBLE_EQ(Pasted.GetFloat(0, 0), 12.5);
    EXPECT_FALSE(Pasted.GetIsFloat(0, 1));
    EXPECT_EQ(TDataImportContainer(2, 2).GetDecimalSeparator(), ',');
    // Takes the provider out again; left installed, later tests in the same process would start
    // with ',' as decimal point. Only EXPECT checks stand before it, so a failed one does not skip
    // this line.
    TDataImportContainer::SetDefaultFormatSettingsProvider(nullptr);
    EXPECT_EQ(TDataImportContainer().GetDecimalSeparator(), '.');
}

TEST(DataImportContainer, MemoryFollowsTheTextNotRowsTimesTheLongestRow)
{
    // One row of 200,000 cells above 200,000 short rows: 600 KB of text that took rows times the
    // longest row (4 * 10^10 cells) and aborted.
    std::string text(200000, '\t');
    text += "x\r\n";
    for (int row = 0; row < 200000; ++row)
        text += "1\n";
    TDataImportContainer table(text);
    // 200,000 tabs separate 200,001 cells, and the first row plus 200,000 short ones make 200,001
    // rows. These are ASSERTs because the cell reads below rely on both sizes.
    ASSERT_EQ(table.GetRowCount(), 200001);
    ASSERT_EQ(table.GetColCount(), 200001);
    EXPECT_EQ(table.GetText(0, 200000), "x");
    EXPECT_EQ(table.GetText(200000, 0), "1");
    // The last row holds one cell of text, so this far corner is padding and must read as empty
    // although the row has nothing there.
    EXPECT_EQ(table.GetText(200000, 200000), "");
    EXPECT_FALSE(table.GetIsFloat(5, 7));

    // A cell written behind a row's end reads back; shrinking drops it, growing gives it empty.
    table.SetText(7, 9, "y");
    EXPECT_EQ(table.GetText(7, 9), "y");
    EXPECT_EQ(table.GetText(7, 8), "");
    // Row 7 becomes the last row and column 9 is cut off. Widening again must not bring "y" back,
    // while "1" in column 0 survives both steps.
    table.Resize(8, 5, false);
    table.Resize(8, 10, false);
    EXPECT_EQ(table.GetText(7, 9), "");
    EXPECT_EQ(table.GetText(7, 0), "1");
}

// A table took 24 to 96 bytes for every row or cell (a string object per cell, a vector per row,
// doubled while growing): 200 MB of line feeds needed more than 6 GB.
TEST(DataImportContainer, HoldsAtMostTenTimesTheTextAtOnce)
{
    if (!HeapPeakCounts())
        GTEST_SKIP() << "the heap is counted through the address sanitizer";
    std::string Numbers;
    // 2^19 times the four characters of "1.5;" gives 2^21 bytes, the same size as the other three
    // texts.
    for (int I = 0; I < (1 << 19); ++I)
        Numbers += "1.5;";
    const struct
    {
        const char* Name;
        std::string Text;
    } Cases[] = {{"line feeds", std::string(1 << 21, '\n')},
                 {"one line of numbers", Numbers},
                 {"empty cells", std::string(1 << 21, ';')},
                 {"quoted cells", std::string(1 << 21, '"')}};
    for (const auto& Case : Cases)
    {
        // The text exists before the measured call, while the table is built inside it, so the
        // peak covers the parsing and the finished table.
        const std::ptrdiff_t Peak = HeapPeakOf(
            [&]
            {
                TDataImportContainer Table;
                Table.ParseString(Case.Text, ';');
            });
        // For 2^21 bytes of text the limit is 20,971,520 bytes. It holds for the peak, so buffers
        // that exist side by side while the table grows count too.
        EXPECT_LE(Peak, static_cast<std::ptrdiff_t>(10 * Case.Text.size())) << Case.Name;
    }
}

// A table filled column by column, as exports do, moves each row a few times only, and what the
// moves leave behind is given back.
TEST(DataImportContainer, FillingColumnByColumnKeepsEveryCell)
{
    constexpr int Rows = 3000;
    constexpr int Cols = 40;
    TDataImportContainer Table(Rows, Cols);
    for (int C = 0; C < Cols; ++C)
        for (int R = 0; R < Rows; ++R)
            Table.SetText(R, C, std::to_string(R * Cols + C));
    // Each cell holds its own number, row times 40 plus column, so text taken from a neighbouring
    // cell cannot pass unnoticed. Every seventh row is enough of a sample.
    for (int R = 0; R < Rows; R += 7)
        for (int C = 0; C < Cols; ++C)
            ASSERT_EQ(Table.GetText(R, C), std::to_string(R * Cols + C)) << R << ", " << C;
    // Written over with longer and shorter texts, cells keep their own.
    for (int R = 0; R < Rows; ++R)
        Table.SetText(R, 3, R % 2 == 0 ? std::string(30, 'x') : std::string());
    EXPECT_EQ(Table.GetText(10, 3), std::string(30, 'x'));
    EXPECT_EQ(Table.GetText(11, 3), "");
    // The neighbour of a cell just emptied must still hold 11 * 40 + 4 = 444.
    EXPECT_EQ(Table.GetText(11, 4), std::to_string(11 * Cols + 4));
}

namespace
{
// Rows typed or copied by hand: each row split as a line of a text file of values, whatever its
// separator, so that no row of values becomes one cell nobody reads.
TEST(DataImportContainer, ParseRowsSplitsEveryRowAtItsOwnSeparator)
{
    struct TCase
    {
        const char* Name;
        const char* Text;
        char Decimal;
        std::vector<std::vector<std::string>> Cells;
    };
    // With '.' as decimal point a comma splits only where it cannot belong to a number: "1,234.5"
    // and "2,5" stay whole, while "1,2,3" and "1.5,2" are split. Blanks split a row only up to its
    // first word, so "2,5 30 Gruppe A" ends in one text cell; "NaN" counts as a value, not as a
    // word.
    const TCase cases[] = {
        {"tab, semicolon, blanks, mixed",
         "10\t5\r\n20;6\r\n30 7\r\n40\t8\r\n50 ; 9\r\n  60   10  \r\n",
         ',',
         {{"10", "5"}, {"20", "6"}, {"30", "7"}, {"40", "8"}, {"50", "9"}, {"60", "10"}}},
        {"a TAB row keeps blanks inside its cells", "2,5\t30\tGruppe A\r\n", ',', {{"2,5", "30", "Gruppe A"}}},
        {"a semicolon row keeps blanks inside its cells", "2,5;30;Gruppe A;\r\n", ',', {{"2,5", "30", "Gruppe A", ""}}},
        {"empty cells between semicolons stay", "1;;3\r\n", '.', {{"1", "", "3"}}},
        {"from the first word on blanks stay in one cell",
         "2,5 30 Gruppe A\r\nTitel  und Achsen \r\nNaN 2 1\r\n",
         ',',
         {{"2,5", "30", "Gruppe A"}, {"Titel  und Achsen"}, {"NaN", "2", "1"}}},
        {"under \",\" a comma is the decimal point", "2,5 30\r\n1,2,3\r\n", ',', {{"2,5", "30"}, {"1,2,3"}}},
        {"under \".\" a comma that may be one stays", "2,5\r\n", '.', {{"2,5"}}},
        {"group separators are no cell separators",
         "1,234.5 2 1\r\n-1.234,5 2\r\n",
         '.',
         {{"1,234.5", "2", "1"}, {"-1.234,5", "2"}}},
        {"under \".\" commas that cannot be one separate",
         "10, 5\r\n10 ,5\r\n1,2,3\r\n1.5,2\r\n",
         '.',
         {{"10", "5"}, {"10", "5"}, {"1", "2", "3"}, {"1.5", "2"}}},
        {"a quoted cell with a line break stays whole", "\"a b\nc\"\r\n", '.', {{"a b\nc"}}},
    };
    for (const TCase& c : cases)
    {
        TDataImportContainer table;
        // Has to come before ParseRows, because the decimal point decides whether a comma may
        // split a row.
        table.SetDecimalSeparator(c.Decimal);
        table.ParseRows(c.Text);
        ASSERT_EQ(table.GetRowCount(), static_cast<int>(c.Cells.size())) << c.Name;
        EXPECT_EQ(table.GetDecimalSeparator(), c.Decimal) << c.Name;
        for (int row = 0; row < table.GetRowCount(); ++row)
        {
            const std::vector<std::string>& cells = c.Cells[static_cast<std::size_t>(row)];
            // Runs over the width of the whole table, so a row with fewer expected cells must be
            // padded with empty ones.
            for (int col = 0; col < table.GetColCount(); ++col)
                EXPECT_EQ(table.GetText(row, col),
                          col < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(col)] : "")
                    << c.Name << " row " << row << " col " << col;
        }
    }
}
} // namespace
