// Regression files for the text readers: each shows a fault that once ended a read too early or
// overflowed, and must now read as stated.

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/TextFile.h"
#include "Model/CISK40Parser.h"
#include "Model/LinearParser.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"

#include "TestFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>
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

// Every cell of a CSV file as LibreOffice's own reader gives it: make-office-csv.sh wrote the
// expected cells beside each file. office-routes.csv is LibreOffice's export of a table with a
// quoted separator, a cell of two lines and doubled quotes; the edge cases are quotes that office
// programs do not write.
TEST(ParserFixturesTest, OfficeCsvReadsCellForCellAsLibreOfficeReadsIt)
{
    for (const char* name : {"office-routes", "office-quote-edge-cases"})
    {
        const std::string base = Fixture("office-csv/") + name;
        TDataImportContainer table;
        table.ParseString(LoadText(base + ".csv"), ',');
        QFile file(QString::fromStdString(base + ".expected.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << base;
        const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
        ASSERT_EQ(table.GetRowCount(), rows.size()) << name;
        for (int row = 0; row < table.GetRowCount(); ++row)
        {
            const QJsonArray cells = rows[row].toArray();
            ASSERT_LE(cells.size(), table.GetColCount()) << name << " row " << row;
            for (int col = 0; col < table.GetColCount(); ++col)
                EXPECT_EQ(table.GetText(row, col), col < cells.size() ? cells[col].toString().toStdString() : "")
                    << name << " row " << row << " column " << col;
        }
    }
}

// The quoted name held the separator: it was split in two and every number of its row moved one
// column to the right, so the route was read from the wrong columns.
TEST(ParserFixturesTest, QuotedNameWithSeparatorKeepsTheRouteInItsColumns)
{
    TDataImportContainer table;
    table.SetDecimalSeparator('.');
    table.ParseString(LoadText(Fixture("libreoffice-routes-quoted-comma.csv")), ',');
    ASSERT_EQ(table.GetColCount(), 5);
    EXPECT_EQ(table.GetText(1, 0), "Profil A, Nord");
    TOrthodromeList routes;
    routes.Import(table, false, {ciIgnore, ciStartLatitide, ciStartLongitude, ciEndLatitude, ciEndLongitude});
    ASSERT_EQ(routes.GetCount(), 2);
    EXPECT_EQ(routes.GetItem(0), TOrthodrome::Create(47.5, 11.25, 47.6, 11.4));
    EXPECT_EQ(routes.GetItem(1), TOrthodrome::Create(46.1, 10.5, 46.3, 10.75));
}

// A UTF-16 file with a byte-order mark read as nothing, without a word: every other byte is 0.
TEST(ParserFixturesTest, Utf16FilesReadAsTheirText)
{
    TLinearParser parser;
    parser.ParseStrixelFile(Fixture("text-utf16-with-bom.txt"));
    EXPECT_EQ(parser.List(), (std::vector<TLinear>{TLinear::Create(123.5, 45), TLinear::Create(200, 10)}));

    QTemporaryDir dir;
    const QString path = dir.filePath("k40.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral("[pointset]\r\nname=Gef\u00fcge\r\n101 57 123 35 54 210 3 2\r\n");
    file.write("\xFE\xFF");
    for (const QChar c : text)
    {
        file.putChar(static_cast<char>(c.unicode() >> 8));
        file.putChar(static_cast<char>(c.unicode() & 0xFF));
    }
    file.close();
    TCISK40Parser cis;
    cis.Parse(path.toStdString());
    ASSERT_EQ(cis.List().size(), 1u);
    EXPECT_EQ(cis.List()[0]->Name(), "Gef\xC3\xBCge");
    ASSERT_EQ(cis.List()[0]->Data().size(), 1u);
    EXPECT_TRUE(cis.List()[0]->Data()[0]->Valid());

    // Broken UTF-16 is refused with the file's name, not read as something else.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.putChar('x');
    file.close();
    try
    {
        cis.Parse(path.toStdString());
        FAIL() << "no exception";
    }
    catch (const ETextDecodeError& E)
    {
        EXPECT_NE(std::string(E.what()).find("k40.dat"), std::string::npos) << E.what();
        EXPECT_NE(std::string(E.what()).find("UTF-16"), std::string::npos) << E.what();
    }
}

} // namespace
