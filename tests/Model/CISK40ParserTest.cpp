#include "Model/CISK40Parser.h"

#include "Model/Base/TextFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

constexpr double CTolerance = 1e-9;

// Switches the default locale for one test and restores it.
class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
    ~TLocaleGuard() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

TEST(CISK40ParserTest, ReadsSetsWithNameSelectionAndPoints)
{
    TCISK40Parser parser;
    parser.ParseLines(SplitLines("Kopf\r\n"
                                 "[pointset]\r\n"
                                 "name=Probe 12\r\n"
                                 "selected=TRUE\r\n"
                                 "101 57 123.4 35.6 54.4 210 3 2\r\n"
                                 "130 60 98.0 12.5 77.5 180 2 2 Rest\r\n"
                                 "\r\n"
                                 "zwischen den Sets\r\n"
                                 "[areaset]\r\n"
                                 "selected=wahr\r\n"
                                 "1 2 3 4 5 6 7\r\n"
                                 "\r\n"
                                 "[pointpairset]\r\n"
                                 "name=Leer\r\n"
                                 "selected=yes\r\n"));
    const auto& sets = parser.List();
    ASSERT_EQ(sets.size(), 3u);

    EXPECT_EQ(sets[0]->Name(), "Probe 12");
    EXPECT_TRUE(sets[0]->Checked());
    EXPECT_TRUE(sets[0]->Valid());
    ASSERT_EQ(sets[0]->Data().size(), 2u);
    const TParseData& first = *sets[0]->Data()[0];
    EXPECT_EQ(first.X(), 101);
    EXPECT_EQ(first.Y(), 57);
    EXPECT_NEAR(first.Bearing(), 123.4, CTolerance);
    EXPECT_NEAR(first.Latitude(), 35.6, CTolerance);
    EXPECT_NEAR(first.Colatitude(), 54.4, CTolerance);
    EXPECT_EQ(first.Retardation(), 210);
    EXPECT_EQ(first.RetardationQuality(), 3);
    EXPECT_EQ(first.GeometricQuality(), 2);
    EXPECT_NEAR(first.Linear().Alpha(), 123.4, CTolerance);
    EXPECT_NEAR(first.Linear().Phi(), 35.6, CTolerance);
    EXPECT_TRUE(sets[0]->Data()[1]->Valid()); // the ninth value is ignored

    // The case of "wahr" does not matter; a line of seven values is kept but invalid.
    EXPECT_EQ(sets[1]->Name(), "");
    EXPECT_TRUE(sets[1]->Checked());
    ASSERT_EQ(sets[1]->Data().size(), 1u);
    EXPECT_FALSE(sets[1]->Data()[0]->Valid());
    EXPECT_FALSE(sets[1]->Valid());

    // A set may end at the end of the text; "yes" is no selection.
    EXPECT_EQ(sets[2]->Name(), "Leer");
    EXPECT_FALSE(sets[2]->Checked());
    EXPECT_TRUE(sets[2]->Data().empty());
    EXPECT_TRUE(sets[2]->Valid());
}

TEST(CISK40ParserTest, HeadersMustMatchExactlyAndSetsNeedAnEmptyLineBetween)
{
    TCISK40Parser parser;
    parser.ParseLines(SplitLines("[PointSet]\n1 2 3 4 5 6 7 8\n\n"
                                 "[pointset] \n1 2 3 4 5 6 7 8\n\n"
                                 "[pointset]\nname=A\n1 2 3 4 5 6 7 8\n[pointset]\nname=B\n9 9 9 9 9 9 9 9\n"));
    ASSERT_EQ(parser.List().size(), 1u);
    EXPECT_EQ(parser.List()[0]->Name(), "B");
    EXPECT_EQ(parser.List()[0]->Data().size(), 2u);
}

struct TDataCase
{
    const char* Name;
    const char* Line;
    bool Valid;
};

class CISK40DataLineTest : public testing::TestWithParam<TDataCase>
{
};

TEST_P(CISK40DataLineTest, ValidatesEveryValue)
{
    TParseData data;
    data.Parse(GetParam().Line);
    EXPECT_EQ(data.Valid(), GetParam().Valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, CISK40DataLineTest,
                         testing::Values(TDataCase{"Eight", "1 2 3.5 4 5 6 7 8", true},
                                         TDataCase{"Nine", "1 2 3 4 5 6 7 8 9", true},
                                         TDataCase{"TrailingBlank", "1 2 3 4 5 6 7 8 ", true},
                                         TDataCase{"Seven", "1 2 3 4 5 6 7", false},
                                         TDataCase{"DoubleBlank", "1 2  3 4 5 6 7 8", false},
                                         TDataCase{"DecimalInIntegerField", "1.5 2 3 4 5 6 7 8", false},
                                         TDataCase{"NoValueMarker", "1 -2147483647 3 4 5 6 7 8", false},
                                         TDataCase{"NoValueMarkerAsFloat", "1 2 -2147483647 4 5 6 7 8", false},
                                         TDataCase{"IntegerBeyond32Bits", "4294967296 2 3 4 5 6 7 8", false},
                                         TDataCase{"SmallestInteger", "-2147483648 2 3 4 5 6 7 8", true},
                                         TDataCase{"NotANumber", "1 2 nan 4 5 6 7 8", false},
                                         TDataCase{"TabInsteadOfBlank", "1\t2 3 4 5 6 7 8 9", false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(CISK40DataLineTest, FailedValuesAreZero)
{
    TParseData data;
    data.Parse("x 2 y 4 5 6 7 8");
    EXPECT_FALSE(data.Valid());
    EXPECT_EQ(data.X(), 0);
    EXPECT_EQ(data.Y(), 2);
    EXPECT_EQ(data.Bearing(), 0.0);
}

TEST(CISK40DataLineTest, EitherDecimalMarkUnderEitherLocale)
{
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English)})
    {
        TLocaleGuard guard(locale);
        for (const char* line : {"1 2 123,4 5 6 7 8 9", "1 2 123.4 5 6 7 8 9"})
        {
            TParseData data;
            data.Parse(line);
            EXPECT_TRUE(data.Valid()) << line;
            EXPECT_NEAR(data.Bearing(), 123.4, CTolerance) << line;
        }
    }
}

TEST(CISK40ParserTest, ReadsFilesAndRaisesWhenMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("probe.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Windows-1252 name and lone CR line ends, as older exports have them.
    file.write("[pointset]\rname=Gef\xFCge\r1 2 3 4 5 6 7 8\r");
    file.close();

    TCISK40Parser parser;
    parser.Parse(path.toStdString());
    ASSERT_EQ(parser.List().size(), 1u);
    EXPECT_EQ(parser.List()[0]->Name(), "Gef\xC3\xBCge");
    EXPECT_EQ(parser.List()[0]->Data().size(), 1u);
    EXPECT_THROW(parser.Parse(dir.filePath("fehlt.dat").toStdString()), EFOpenError);
}

} // namespace
