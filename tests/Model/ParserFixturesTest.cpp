// Regression files for the text readers: each shows a fault that once ended a read too early or
// overflowed, and must now read as stated.

#include "Model/Base/TextFile.h"
#include "Model/CISK40Parser.h"
#include "Model/LinearParser.h"

#include "TestFixtures.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

std::string Fixture(const char* AName)
{
    return std::string(VLT_FIXTURES) + "/parsers/" + AName;
}

TEST(ParserFixturesTest, StrixelLinesThatDoNotConvertAreSkipped)
{
    // Lone CR line ends, a Windows-1252 title, ",35" and "1.2.3,4" in the middle of the file.
    TLinearParser parser;
    parser.ParseStrixelFile(Fixture("strixel_unconvertible_lines.lin"));
    ASSERT_EQ(parser.List().size(), 3u);
    EXPECT_EQ(parser.List()[0], TLinear::Create(120, 35));
    EXPECT_EQ(parser.List()[1], TLinear::Create(40.5, 12.25));
    EXPECT_EQ(parser.List()[2], TLinear::Create(7, 8));
}

TEST(ParserFixturesTest, TabTextWithLongDigitRunsKeepsItsValues)
{
    const std::vector<std::string> lines = LoadTextLines(Fixture("tabtext_long_digits.txt"));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    TLinearParser parser;
    parser.Parse(text, '.');
    ASSERT_EQ(parser.List().size(), 1u);
    EXPECT_NEAR(parser.List()[0].Alpha(), 2.0, 1e-12);
    EXPECT_NEAR(parser.List()[0].Phi() / 12345678901234567890.0, 1.0, 1e-12);
}

TEST(ParserFixturesTest, CISK40ExportWithMarkOldEncodingAndHugeNumber)
{
    QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English));
    TCISK40Parser parser;
    parser.Parse(Fixture("cisk40_bom_cp1252_overflow.dat"));
    QLocale::setDefault(saved);

    ASSERT_EQ(parser.List().size(), 2u);
    const TParseSet& first = *parser.List()[0];
    EXPECT_EQ(first.Name(), "Gef\xC3\xBCge Nord");
    EXPECT_TRUE(first.Checked());
    ASSERT_EQ(first.Data().size(), 2u);
    EXPECT_TRUE(first.Data()[0]->Valid());
    EXPECT_NEAR(first.Data()[0]->Bearing(), 123.4, 1e-9);
    // A bearing beyond the range of a double is no number.
    EXPECT_FALSE(first.Data()[1]->Valid());
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(parser.List()[1]->Name(), "Zweite");
    EXPECT_TRUE(parser.List()[1]->Valid());
}

} // namespace
