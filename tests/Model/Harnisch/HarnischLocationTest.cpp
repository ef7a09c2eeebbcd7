/*
 * Tests reading Harnisch rows from text, from the single line to the whole file, and copying a
 * location that owns such rows. The table of cases goes straight to THarnischParser::ParseLine;
 * the file tests write small files to a temporary directory, load them and compare the rows kept
 * with the lines noted as skipped. For the question before an import, a function registered with
 * TLinearParser passes what it was asked to the test through two globals, and the test unregisters
 * it at the end.
 */
#include "Model/Harnisch/HarnischLocation.h"

#include "Model/Base/ImportDeclined.h"
#include "Model/Base/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace
{
// The four texts stand in the order of the line. The last comes without its minus, since the
// parser turns that sign into the direction.
struct TParsed
{
    const char* Texts[4];
    const char* Direction;
};

struct TLineCase
{
    const char* Name;
    const char* Line;
    std::optional<TParsed> Result; // nullopt: rejected
};

QString WriteFile(const QTemporaryDir& ADir, const char* AName, const QByteArray& AContent)
{
    const QString path = ADir.filePath(AName);
    QFile file(path);
    // No text mode: the CR and LF of the content must reach the disk unchanged, since the line
    // ends are part of what is tested.
    if (file.open(QIODevice::WriteOnly))
        file.write(AContent);
    return path;
}
} // namespace

class HarnischParserLine : public testing::TestWithParam<TLineCase>
{
};

TEST_P(HarnischParserLine, AcceptsOnlyTheFourNumberForm)
{
    const TLineCase& c = GetParam();
    THarnischUserInput input;
    // Texts of an earlier line must not survive into this one.
    ASSERT_TRUE(THarnischParser::ParseLine("1,2,3,-4", input));
    const bool accepted = THarnischParser::ParseLine(c.Line, input);
    // An assertion, not an expectation: Result may be dereferenced below only if both sides agree
    // that the line was accepted.
    ASSERT_EQ(accepted, c.Result.has_value());
    if (!accepted)
        return;
    // Compared as text, so 045 keeps its zero and 99999999999 passes although it fits no 32-bit
    // number; ParseLine judges the form, not the range.
    EXPECT_EQ(input.PlaneAlpha(), c.Result->Texts[0]);
    EXPECT_EQ(input.PlanePhi(), c.Result->Texts[1]);
    EXPECT_EQ(input.LinearAlpha(), c.Result->Texts[2]);
    EXPECT_EQ(input.LinearPhi(), c.Result->Texts[3]);
    EXPECT_EQ(input.Direction(), c.Result->Direction);
}

// The sign alone decides the direction: -40 gives Normal, 40 gives Reverse, and -0 is still
// Normal, which the number's value could not tell. Parsing stops at the first CR or LF, so a comma
// behind the line end is ignored while one before it rejects the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarnischParserLine,
    testing::Values(
        TLineCase{"Normal", "120,45,130,-40", TParsed{{"120", "45", "130", "40"}, "Normal"}},
        TLineCase{"Reverse", "120,45,130,40", TParsed{{"120", "45", "130", "40"}, "Reverse"}},
        TLineCase{"MinusZero", "120,45,130,-0", TParsed{{"120", "45", "130", "0"}, "Normal"}},
        TLineCase{"LeadingZeros", "045,05,000,7", TParsed{{"045", "05", "000", "7"}, "Reverse"}},
        TLineCase{"EndsAtLineFeed", "1,2,3,4\nx", TParsed{{"1", "2", "3", "4"}, "Reverse"}},
        TLineCase{"EndsAtCarriageReturn", "1,2,3,-4\r,", TParsed{{"1", "2", "3", "4"}, "Normal"}},
        TLineCase{"TooLargeForANumber", "99999999999,2,3,4", TParsed{{"99999999999", "2", "3", "4"}, "Reverse"}},
        TLineCase{"BlankAfterComma", "120, 45,130,40", std::nullopt},
        TLineCase{"MinusAfterDigit", "120,45,130,4-0", std::nullopt},
        TLineCase{"TwoMinus", "120,45,130,--40", std::nullopt}, TLineCase{"MinusOnly", "120,45,130,-", std::nullopt},
        TLineCase{"MinusElsewhere", "120,-45,130,40", std::nullopt},
        TLineCase{"EmptyField", "120,,130,40", std::nullopt},
        TLineCase{"NothingAfterThirdComma", "120,45,130,", std::nullopt},
        TLineCase{"CommaAfterPlunge", "120,45,130,40,", std::nullopt},
        TLineCase{"Decimal", "120,45,130,40.5", std::nullopt}, TLineCase{"ThreeNumbers", "120,45,130", std::nullopt},
        TLineCase{"LeadingComma", ",120,45,130,40", std::nullopt}, TLineCase{"Empty", "", std::nullopt},
        TLineCase{"LineFeedBeforePlunge", "1,2,3,\n", std::nullopt}),
    [](const testing::TestParamInfo<TLineCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(HarnischParser, ReadsEveryLineAfterTheTitle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    THarnischParser parser;
    // The title is never parsed, even when it looks like data; CR-only line ends split lines.
    parser.LoadFromFile(
        WriteFile(dir, "a.sli", "120,45,130,-40\r90,60,90,60\rbad line\r10,20,30,-40\r99999999999,1,2,3\r  ")
            .toStdString());
    // Of six lines the first is the title and the last is blank; 2 and 4 become rows, 3 and 5 are
    // noted.
    ASSERT_EQ(parser.List().size(), 2u);
    const THarnischUserInput& first = *parser.List()[0];
    EXPECT_EQ(first.GetData().Direction, hrReverse);
    // The line form has no field for the certainty; a row read from it gets the highest one.
    EXPECT_EQ(first.Certainty(), "4 Sehr sicher");
    EXPECT_TRUE(first.Selected);
    EXPECT_EQ(first.GetStatus(), hsOK);
    EXPECT_EQ(parser.List()[1]->GetData().Direction, hrNormal);
    EXPECT_EQ(parser.List()[1]->GetData().Linear, TLinear::Create(30, 40));
    // A line that is no datum, and one whose number no row holds, are noted, never read short;
    // blank lines are nothing.
    EXPECT_EQ(parser.Skipped().Kind, TSkippedLines::skFaultSlip);
    EXPECT_EQ(parser.Skipped().Lines, (std::vector<std::int64_t>{3, 5}));
    EXPECT_EQ(parser.Skipped().FirstText, "bad line");
    EXPECT_EQ(parser.Skipped().Read, 2);

    // Reading again replaces the list; a file of one line has no data.
    parser.LoadFromFile(WriteFile(dir, "b.sli", "120,45,130,-40\r\n").toStdString());
    EXPECT_TRUE(parser.List().empty());
    EXPECT_TRUE(parser.Skipped().Lines.empty());
    parser.LoadFromFile(WriteFile(dir, "c.sli", "").toStdString());
    EXPECT_TRUE(parser.List().empty());
    EXPECT_THROW(parser.LoadFromFile(dir.filePath("missing.sli").toStdString()), EFOpenError);
}

namespace
{
std::optional<TSkippedLines> GAskedAbout;
bool GTakeTheRest = true;
// The answer decides the load: true keeps the good lines, false makes LoadDataFromFile throw
// EImportDeclined.
bool RecordQuestion(const TSkippedLines& ALines)
{
    GAskedAbout = ALines;
    return GTakeTheRest;
}
} // namespace

// A row keeps whole degrees: a file's decimal, a blank, an angle beyond its range each leave
// their line out, and the user is asked before the others are taken, with the reason where a
// value breaks its rule; declined, nothing is read.
TEST(HarnischParser, AsksBeforeLinesThatHoldNoDatumAreLeftOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLinearParser::SetSkippedLinesQuestion(&RecordQuestion);
    const QString withDecimals =
        WriteFile(dir, "d.sli", "Titel\n120,60,30,20\n120.5,60,30,20\n130, 60, 30, 20\n130,60,30,-20\n");
    const QString outOfRange = WriteFile(dir, "r.sli", "Titel\n120,60,30,20\n360,60,30,20\n");
    for (const bool take : {true, false})
    {
        GTakeTheRest = take;
        GAskedAbout.reset();
        THarnischParser parser;
        if (!take)
        {
            EXPECT_THROW(parser.LoadDataFromFile(withDecimals.toStdString()), EImportDeclined);
            continue;
        }
        parser.LoadDataFromFile(withDecimals.toStdString());
        ASSERT_EQ(parser.List().size(), 2u);
        ASSERT_TRUE(GAskedAbout);
        EXPECT_EQ(GAskedAbout->FileName, withDecimals.toStdString());
        EXPECT_EQ(GAskedAbout->Lines, (std::vector<std::int64_t>{3, 4}));
        EXPECT_EQ(GAskedAbout->FirstText, "120.5,60,30,20");
        EXPECT_EQ(GAskedAbout->Read, 2);

        GAskedAbout.reset();
        parser.LoadDataFromFile(outOfRange.toStdString());
        ASSERT_TRUE(GAskedAbout);
        EXPECT_EQ(GAskedAbout->Lines, (std::vector<std::int64_t>{3}));
        EXPECT_EQ(GAskedAbout->FirstRule, Quantity(qkWholeAzimuth).Rule());
    }
    // The registration is static and would otherwise reach loads of later tests in this process.
    TLinearParser::SetSkippedLinesQuestion(nullptr);
}

TEST(HarnischLocation, CloneIsIndependent)
{
    THarnischLocation location("Steinbruch");
    EXPECT_TRUE(location.Selected());
    // Away from the default true, so that the clone's false can only come from copying.
    location.SetSelected(false);
    for (const char* line : {"120,45,130,-40", "90,60,90,60"})
    {
        auto input = std::make_unique<THarnischUserInput>();
        ASSERT_TRUE(THarnischParser::ParseLine(line, *input));
        input->SetCertainty("3 Eher sicher");
        location.List().push_back(std::move(input));
    }
    location.List()[1]->Selected = false;

    const auto clone = location.Clone();
    EXPECT_EQ(clone->Name(), "Steinbruch");
    EXPECT_FALSE(clone->Selected());
    ASSERT_EQ(clone->List().size(), 2u);
    EXPECT_EQ(clone->List()[0]->PlaneAlpha(), "120");
    EXPECT_EQ(clone->List()[0]->GetData().Certainty, hicThree);
    EXPECT_FALSE(clone->List()[1]->Selected);
    EXPECT_EQ(clone->List()[1]->GetStatus(), hsOK);

    // Changing a row and the name of the clone shows that it owns both: shared rows would turn the
    // original's 120 into 7.
    clone->List()[0]->SetPlaneAlpha("7");
    clone->SetName("Anders");
    EXPECT_EQ(location.List()[0]->PlaneAlpha(), "120");
    EXPECT_EQ(location.Name(), "Steinbruch");
}
