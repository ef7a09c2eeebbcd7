/*
 * Feeds text to a TLinearParser through its entry points (single Strixel lines, Strixel files,
 * tab-separated text and table containers) and compares the resulting azimuth and dip pairs,
 * mostly through ExpectLinears. Parsing a file or a text replaces the parser's list, while parsing
 * a container appends to it, so tests that reuse a parser depend on that difference. Lines and
 * cells that are no numbers are skipped without an error; only files raise exceptions. Without a
 * separator argument the text parser follows the default QLocale, which one test changes and puts
 * back.
 */
#include "Model/LinearParser.h"

#include "Model/Base/DocumentFile.h"
#include "Model/Base/TextFile.h"
#include "Model/TestFiles.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace
{

constexpr double CTolerance = 1e-9;

void ExpectLinears(const std::vector<TLinear>& AActual, const std::vector<std::pair<double, double>>& AExpected)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // still runs on to its remaining statements.
    ASSERT_EQ(AActual.size(), AExpected.size());
    for (std::size_t i = 0; i < AExpected.size(); ++i)
    {
        EXPECT_NEAR(AActual[i].Alpha(), AExpected[i].first, CTolerance) << "item " << i;
        EXPECT_NEAR(AActual[i].Phi(), AExpected[i].second, CTolerance) << "item " << i;
    }
}

// --- Strixel lines ---------------------------------------------------------------------------

struct TLineCase
{
    const char* Name;
    const char* Line;
    std::optional<std::pair<double, double>> Result; // nullopt: skipped
};

// Empty, but TEST_P needs a fixture class of its own to carry the parameter type.
class StrixelLineTest : public testing::TestWithParam<TLineCase>
{
};

TEST_P(StrixelLineTest, AcceptsOnlyTheOrientationForm)
{
    TLinearParser parser;
    TLinear linear;
    const bool accepted = parser.FromLineToLinear(GetParam().Line, linear);
    // Must be an ASSERT: going on after a mismatch could dereference an empty Result. What a
    // refused line leaves in linear is not checked.
    ASSERT_EQ(accepted, GetParam().Result.has_value());
    if (accepted)
    {
        EXPECT_NEAR(linear.Alpha(), GetParam().Result->first, CTolerance);
        EXPECT_NEAR(linear.Phi(), GetParam().Result->second, CTolerance);
    }
}

// The two numbers follow different rules: the azimuth may have blanks before it and may start with
// a point, but the comma must follow it directly; the dip may have blanks before it but must start
// with a digit, and only a blank may separate it from a remark. Ranges are not checked here, so
// 400,95 passes. Names become test name suffixes and must be unique, without blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, StrixelLineTest,
                         testing::Values(TLineCase{"Plain", "120,35", std::pair{120.0, 35.0}},
                                         TLineCase{"LeadingAndInnerBlanks", "  40.5,  12.25", std::pair{40.5, 12.25}},
                                         TLineCase{"RemarkAfterBlank", "210,35 Schieferung s1", std::pair{210.0, 35.0}},
                                         TLineCase{"AzimuthStartsWithPoint", ".5,10", std::pair{0.5, 10.0}},
                                         TLineCase{"DipWithPointInside", "120,0.5", std::pair{120.0, 0.5}},
                                         TLineCase{"OutOfRangeKept", "400,95", std::pair{400.0, 95.0}},
                                         TLineCase{"BlankBeforeComma", "120 ,35", std::nullopt},
                                         TLineCase{"DipStartsWithPoint", "120,.5", std::nullopt},
                                         TLineCase{"TextAfterDipWithoutBlank", "120,35x", std::nullopt},
                                         TLineCase{"Tab", "120,\t35", std::nullopt},
                                         TLineCase{"NoDip", "120,", std::nullopt},
                                         TLineCase{"Negative", "-120,35", std::nullopt},
                                         TLineCase{"Empty", "", std::nullopt},
                                         // Lines that pass the scan but are no numbers are skipped like any other.
                                         TLineCase{"EmptyAzimuth", ",35", std::nullopt},
                                         TLineCase{"BlanksAsAzimuth", "   ,35", std::nullopt},
                                         TLineCase{"TwoPointsInAzimuth", "1.2.3,4", std::nullopt},
                                         TLineCase{"TwoPointsInDip", "12,3.4.5", std::nullopt},
                                         TLineCase{"AzimuthOnlyPoint", ".,5", std::nullopt}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(StrixelFileTest, DropsTitleSkipsOtherLinesAndKeepsOrder)
{
    QTemporaryDir dir;
    TLinearParser parser;
    // The title looks like data and is dropped all the same; a line that does not convert
    // no longer ends the reading.
    parser.ParseStrixelFile(
        WriteFile(dir, "a.lin", "10,20\r\n120,35\r\nbad line\r\n,35\r\n  40.5, 12.25 rest\r\n").toStdString());
    // Of five lines two remain: 10,20 goes as the title, "bad line" and ",35" do not convert, and
    // "rest" is a remark after a blank.
    ExpectLinears(parser.List(), {{120, 35}, {40.5, 12.25}});

    // Another parse replaces the list; lone CRs end lines too.
    parser.ParseStrixelFile(WriteFile(dir, "b.pla", "Titel\r1,2\r3,4").toStdString());
    // If a lone CR did not end a line, the whole text would be the title and no value would be
    // left.
    ExpectLinears(parser.List(), {{1, 2}, {3, 4}});
}

// A file without one orientation is refused alike whatever it holds: opened, it would replace the
// user's values by an empty list without a word.
TEST(StrixelFileTest, FilesWithoutOrientationsAreRefusedAlikeAndMissingFileRaises)
{
    QTemporaryDir dir;
    TLinearParser parser;
    // Leaves 1,2 in the parser on purpose: a check for an empty list that ran without clearing it
    // first would find this old value and let the files below pass.
    parser.ParseStrixelFile(WriteFile(dir, "a.lin", "Titel\n1,2\n").toStdString());
    for (const auto& [name, text] : {std::pair{"empty.lin", ""},
                                     {"title.lin", "1,2"},
                                     {"title-crlf.pla", "Titel\r\n"},
                                     {"blank.pla", "Titel\r\n  \r\n\r\n"},
                                     {"no-data.lin", "Titel\r\nkeine Daten\r\n"}})
    {
        const QString file = WriteFile(dir, name, text);
        // Caught by hand because the message, with the full path in it, is compared too.
        // ADD_FAILURE does not throw, so the remaining files are still tried.
        try
        {
            parser.ParseStrixelFile(file.toStdString());
            ADD_FAILURE() << name << " was read";
        }
        catch (const EPlotInfoFileError& AError)
        {
            EXPECT_EQ(AError.what(), QStringLiteral("Die Datei \"%1\" enthält keine Daten.").arg(file).toStdString())
                << name;
        }
    }
    // A file that cannot be opened raises a different type than one without data, so callers can
    // tell them apart.
    EXPECT_THROW(parser.ParseStrixelFile(dir.filePath("missing.lin").toStdString()), EFOpenError);
}

// --- Tab text --------------------------------------------------------------------------------

struct TTabCase
{
    const char* Name;
    const char* Text;
    char DecimalSeparator;
    std::vector<std::pair<double, double>> Result;
};

class TabTextTest : public testing::TestWithParam<TTabCase>
{
};

TEST_P(TabTextTest, ReadsPairsOfUnsignedNumbers)
{
    TLinearParser parser;
    parser.Parse(GetParam().Text, GetParam().DecimalSeparator);
    ExpectLinears(parser.List(), GetParam().Result);
}

// Cells that are no numbers are passed over, and the next number takes the open place: in "5, x,
// 7" the 5 waits as azimuth and 7 becomes its dip. The end of a row discards a waiting azimuth, so
// "-10, 20" gives nothing: -10 is refused and 20 is left alone. The same happens to "12.5, 30"
// under a decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTextTest,
    testing::Values(TTabCase{"TextCellSkipped", "a\t10\t20\r\n30\t40", '.', {{10, 20}, {30, 40}}},
                    TTabCase{"EmptyCellBetween", "10\t\t20", '.', {{10, 20}}},
                    TTabCase{"SignNotRecognised", "-10\t20", '.', {}},
                    TTabCase{"DecimalComma", "12,5\t30", ',', {{12.5, 30}}},
                    TTabCase{"PointUnderDecimalComma", "12.5\t30", ',', {}},
                    TTabCase{"Fractions", "1.25\t2.5\n", '.', {{1.25, 2.5}}},
                    TTabCase{"FractionAtEndOfText", "1\t2.75", '.', {{1, 2.75}}},
                    TTabCase{"SeparatorAtEndOfText", "1\t2.", '.', {{1, 2}}},
                    TTabCase{"TwoPairsInOneRow", "1\t2\t3\t4", '.', {{1, 2}, {3, 4}}},
                    TTabCase{"LoneAzimuthDropped", "5\r\n6\t7", '.', {{6, 7}}},
                    TTabCase{"BadDipCellSkipped", "5\tx\t7", '.', {{5, 7}}},
                    TTabCase{"AzimuthWithUnitSkipped", "5a\t6\t7", '.', {{6, 7}}},
                    TTabCase{"LfCrAndBlankLines", "1\t2\n\r\n\r3\t4\r", '.', {{1, 2}, {3, 4}}},
                    // Digits are accumulated in doubles: values far beyond 32 bits keep their size.
                    TTabCase{"LongIntegerDigits", "12345678901234\t5", '.', {{12345678901234.0, 5}}},
                    TTabCase{"LongFraction", "1.0000000000000000000000000000000000001\t2.5", '.', {{1, 2.5}}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(TabTextTest, HugeDigitRunsStayFinite)
{
    // The azimuth is 1.999... with 5000 nines, which rounds to 2; the dip is about 1e200. Summing
    // all fraction digits as one integer would pass the largest double, near 1.8e308, and end in
    // infinity or NaN.
    std::string text = "1." + std::string(5000, '9') + "\t" + std::string(200, '9') + ".5";
    TLinearParser parser;
    parser.Parse(text, '.');
    ASSERT_EQ(parser.List().size(), 1u);
    EXPECT_NEAR(parser.List()[0].Alpha(), 2.0, CTolerance);
    // Compared as a ratio, since an absolute tolerance means nothing at this size.
    EXPECT_NEAR(parser.List()[0].Phi() / 1e200, 1.0, 1e-12);
}

TEST(TabTextTest, UsesTheLocaleDecimalSeparatorAndClearsTheList)
{
    // A default-constructed QLocale takes the current default, which is restored at the end
    // because it applies to the whole process and would change later tests.
    const QLocale saved;
    TLinearParser parser;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    parser.Parse("12,5\t30");
    ExpectLinears(parser.List(), {{12.5, 30}});
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // With a point as separator "12,5" is no number, and 30 stays a lone azimuth that the row end
    // drops.
    parser.Parse("12,5\t30\r\n1.5\t2");
    ExpectLinears(parser.List(), {{1.5, 2}});
    QLocale::setDefault(saved);
}

// --- Tables ----------------------------------------------------------------------------------

TEST(ContainerParseTest, TakesFirstTwoNumberCellsPerRowAndAppends)
{
    // The first row yields 15 and 25: x and the empty cell are passed over and 99 is ignored.
    // Unlike tab text, a table row gives at most one pair. The row with a lone 1 and the row of
    // words give none.
    TDataImportContainer first("x\t15\t\t25\t99\r\n1\r\nabc\tdef\r\n");
    TDataImportContainer second("7\t8\r\n");
    TLinearParser parser;
    parser.Parse(first);
    parser.Parse(second);
    ExpectLinears(parser.List(), {{15, 25}, {7, 8}});

    // The container's own decimal separator decides.
    TDataImportContainer comma("1,5\t2,25\r\n");
    // Set after the text was handed over, yet it still governs how the cells are read by the parse
    // below.
    comma.SetDecimalSeparator(',');
    TLinearParser commaParser;
    commaParser.Parse(comma);
    ExpectLinears(commaParser.List(), {{1.5, 2.25}});
}

} // namespace
