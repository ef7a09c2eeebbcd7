#include "Model/Harnisch/HarnischUserInput.h"

#include "i18n/LanguageManager.h"

#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace
{
// A row typed in full: four numbers, a sense and a certainty, as internal codes.
void Fill(THarnischUserInput& AInput, const char* APlaneAlpha, const char* APlanePhi, const char* ALinearAlpha,
          const char* ALinearPhi, const char* ADirection = "Normal", const char* ACertainty = "4 Sehr sicher")
{
    AInput.SetPlaneAlpha(APlaneAlpha);
    AInput.SetPlanePhi(APlanePhi);
    AInput.SetLinearAlpha(ALinearAlpha);
    AInput.SetLinearPhi(ALinearPhi);
    AInput.SetDirection(ADirection);
    AInput.SetCertainty(ACertainty);
}
} // namespace

TEST(HarnischUserInput, ANewRowIsWrongUntilEveryTextParsed)
{
    THarnischUserInput input;
    EXPECT_TRUE(input.IsEmpty());
    EXPECT_TRUE(input.Selected);
    EXPECT_EQ(input.Valid(), 0);
    EXPECT_EQ(input.GetStatus(), hsWrong);
    EXPECT_EQ(input.GetData().Direction, hrUnknown);
    EXPECT_EQ(input.GetData().Certainty, hicNone);

    Fill(input, "90", "60", "90", "60", "Normal", "4 Sehr sicher");
    EXPECT_FALSE(input.IsEmpty());
    EXPECT_EQ(input.Valid(), CAllHarnischInfoKinds);
    EXPECT_EQ(input.GetStatus(), hsOK);
    EXPECT_EQ(input.GetData().Plane, TLinear::Create(90, 60));
    EXPECT_EQ(input.GetData().Linear, TLinear::Create(90, 60));
    EXPECT_EQ(input.GetData().Direction, hrNormal);
    EXPECT_EQ(input.GetData().Certainty, hicFour);

    // Codes are compared exactly: a user text or another case is no code.
    input.SetDirection("normal");
    EXPECT_EQ(input.GetData().Direction, hrUnknown);
    EXPECT_EQ(input.GetStatus(), hsWrong);
    input.SetDirection("Sinistral");
    input.SetCertainty("4 Certain");
    EXPECT_EQ(input.GetData().Certainty, hicFour);
    EXPECT_EQ(input.GetStatus(), hsWrong);
    input.SetCertainty("1 Na ja");
    EXPECT_EQ(input.GetData().Certainty, hicOne);
    EXPECT_EQ(input.GetData().Direction, hrSinistral);
    EXPECT_EQ(input.GetStatus(), hsOK);
}

struct TNumberCase
{
    const char* Text;
    bool Valid;
    double Value; // the angle afterwards; an invalid text keeps the last valid one (17)
};

class HarnischNumberText : public testing::TestWithParam<TNumberCase>
{
};

// A row keeps whole degrees: a dip is a whole number from 0 to 90. Any other text stays as typed,
// out of the analysis, and the row says why.
TEST_P(HarnischNumberText, AcceptsWholeDegreesOfTheirRangeOnly)
{
    const TNumberCase& c = GetParam();
    THarnischUserInput input;
    Fill(input, "120", "17", "130", "40", "Reverse", "3 Eher sicher");
    input.SetPlanePhi(c.Text);
    EXPECT_EQ(input.PlanePhi(), c.Text);
    EXPECT_EQ((input.Valid() & HarnischKindBit(hikPlanePhi)) != 0, c.Valid) << '"' << c.Text << '"';
    EXPECT_EQ(input.GetData().Plane.Phi(), c.Value) << '"' << c.Text << '"';
    EXPECT_EQ(input.Refusal(), c.Valid ? "" : Quantity(qkWholeDip).Rule()) << '"' << c.Text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HarnischNumberText,
    testing::Values(TNumberCase{"45", true, 45}, TNumberCase{"045", true, 45}, TNumberCase{"+12", true, 12},
                    TNumberCase{" 90 ", true, 90}, TNumberCase{"0", true, 0}, TNumberCase{"5\xC2\xA0", true, 5},
                    TNumberCase{"-10", false, 17},
                    TNumberCase{"\xE2\x88\x92"
                                "5",
                                false, 17},
                    TNumberCase{"91", false, 17}, TNumberCase{" 400 ", false, 17}, TNumberCase{"2147483647", false, 17},
                    TNumberCase{"-2147483647", false, 17}, TNumberCase{"2147483648", false, 17},
                    TNumberCase{"12.0", false, 17}, TNumberCase{"12,0", false, 17}, TNumberCase{"44.5", false, 17},
                    TNumberCase{"1e1", false, 17}, TNumberCase{"", false, 17}, TNumberCase{"0x1F", false, 17},
                    TNumberCase{"$1F", false, 17}, TNumberCase{"abc", false, 17}, TNumberCase{"1 2", false, 17}));

// Trend and dip direction are whole degrees below 360; a sense or certainty that is no code is
// refused with what it may be.
TEST(HarnischUserInput, RefusalNamesTheFirstFieldThatDidNotParse)
{
    THarnischUserInput input;
    Fill(input, "360", "45", "130,8", "40", "Reverse", "3 Eher sicher");
    EXPECT_EQ(input.Valid() & HarnischKindBit(hikPlaneAlpha), 0);
    EXPECT_EQ(input.Refusal(), Quantity(qkWholeAzimuth).Rule());
    input.SetPlaneAlpha("359");
    EXPECT_EQ(input.Refusal(), Quantity(qkWholeAzimuth).Rule());
    input.SetLinearAlpha("130");
    EXPECT_EQ(input.Refusal(), "");
    input.SetDirection("Links");
    EXPECT_EQ(input.Refusal(), THarnischUserInput::FieldRule(hikDirection));
    input.SetDirection("Normal");
    input.SetCertainty("5");
    EXPECT_EQ(input.Refusal(), THarnischUserInput::FieldRule(hikCertainty));
    EXPECT_NE(THarnischUserInput::FieldRule(hikDirection), THarnischUserInput::FieldRule(hikCertainty));
}

TEST(HarnischUserInput, SettingTheSameTextAgainChangesNothing)
{
    THarnischUserInput input;
    Fill(input, "90", "60", "90", "60");
    input.SetLinearPhi("12.0");
    EXPECT_EQ(input.GetStatus(), hsWrong);
    EXPECT_EQ(input.GetData().Linear.Phi(), 60);
    input.SetLinearPhi("12.0");
    EXPECT_EQ(input.GetStatus(), hsWrong);
    input.SetLinearPhi("60");
    EXPECT_EQ(input.GetStatus(), hsOK);
    input.SetLinearPhi("60");
    EXPECT_EQ(input.GetStatus(), hsOK);
}

struct TAdjustCase
{
    const char* Name;
    const char* Plane[2];
    const char* Linear[2];
    THarnischStatus Before;
    const char* Adjusted[2];
};

class HarnischAdjust : public testing::TestWithParam<TAdjustCase>
{
};

TEST_P(HarnischAdjust, ProjectsAdjustableStriationsIntoTheirPlane)
{
    const TAdjustCase& c = GetParam();
    THarnischUserInput input;
    Fill(input, c.Plane[0], c.Plane[1], c.Linear[0], c.Linear[1]);
    ASSERT_EQ(input.GetStatus(), c.Before);
    input.Adjust();
    EXPECT_EQ(input.LinearAlpha(), c.Adjusted[0]);
    EXPECT_EQ(input.LinearPhi(), c.Adjusted[1]);
    if (c.Before == hsAdjustable)
        EXPECT_EQ(input.GetStatus(), hsOK);
    else
        EXPECT_EQ(input.GetStatus(), c.Before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HarnischAdjust,
    testing::Values(TAdjustCase{"Oblique", {"90", "60"}, {"80", "50"}, hsAdjustable, {"77", "59"}},
                    // The projection points upward: written as its lower end, the same axis.
                    TAdjustCase{"BelowAGentlePlane", {"90", "10"}, {"270", "0"}, hsAdjustable, {"90", "10"}},
                    TAdjustCase{"AlreadyInThePlane", {"90", "60"}, {"91", "60"}, hsOK, {"91", "60"}},
                    TAdjustCase{"TooFarOff", {"90", "60"}, {"270", "30"}, hsNotAdjustable, {"270", "30"}},
                    TAdjustCase{"UnparsedText", {"90", "60"}, {"80", "5x"}, hsWrong, {"80", "5x"}},
                    // A plunge typed upward stays as typed, out of the analysis: a row holds
                    // plunges from 0 to 90.
                    TAdjustCase{"TypedUpward", {"90", "0"}, {"0", "-1"}, hsWrong, {"0", "-1"}}),
    [](const testing::TestParamInfo<TAdjustCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(HarnischUserInput, AnAdjustedUpwardStriationKeepsItsSense)
{
    // Written with its negative plunge, the striation's trend would name the other end of the
    // axis, and the normal datum would give the P and T axes of a reverse one.
    THarnischUserInput input;
    Fill(input, "90", "10", "270", "0", "Normal");
    input.Adjust();
    TLinear p, t;
    input.GetData().CalculatePandT(30, p, t);
    // Normal slip down a plane dipping 10 degrees east: P 30 degrees steeper than the striation.
    EXPECT_EQ(p, TLinear::Create(90, 40));
    EXPECT_EQ(t, TLinear::Create(270, 50));
}

// The six texts share one block: changing one to a longer, a shorter or the empty text, or to a
// piece of itself, leaves the others as they were, and a copy owns texts of its own.
TEST(HarnischUserInput, EachTextKeepsItsOwnValueWhateverTheOthersBecome)
{
    THarnischUserInput input;
    Fill(input, "120", "45", "130", "40", "Reverse", "3 Eher sicher");
    input.SetLinearAlpha("a text much longer than the others, typed by mistake");
    input.SetPlanePhi("");
    input.SetDirection(input.Direction().substr(0, 3));
    THarnischUserInput copy = input;
    input.SetPlaneAlpha("7");
    EXPECT_EQ(input.PlaneAlpha(), "7");
    EXPECT_EQ(copy.PlaneAlpha(), "120");
    for (const THarnischUserInput* row : {&input, &copy})
    {
        EXPECT_EQ(row->PlanePhi(), "");
        EXPECT_EQ(row->LinearAlpha(), "a text much longer than the others, typed by mistake");
        EXPECT_EQ(row->LinearPhi(), "40");
        EXPECT_EQ(row->Direction(), "Rev");
        EXPECT_EQ(row->Certainty(), "3 Eher sicher");
        EXPECT_EQ(row->Valid(),
                  HarnischKindBit(hikPlaneAlpha) | HarnischKindBit(hikLinearPhi) | HarnischKindBit(hikCertainty));
    }
    Fill(input, "", "", "", "", "", "");
    EXPECT_TRUE(input.IsEmpty());
}

// Short texts live in the row itself and longer ones on the heap: rows whose texts grow across
// that line and shrink back, copied and assigned onto rows of the other kind, keep every text.
// Sense and certainty codes are kept by their ordinal, other texts there as typed.
TEST(HarnischUserInput, TextsOfEveryLengthSurviveGrowingShrinkingAndCopies)
{
    struct TCase
    {
        const char* Name;
        std::array<const char*, 6> Texts;
    };
    const std::string longText(70000, '7');
    const TCase cases[] = {
        {"all empty", {"", "", "", "", "", ""}},
        {"whole degrees and codes", {"359", "89", "359", "89", "Sinistral", "0 Unsicher"}},
        {"fourteen characters", {"-3590", "890", "3590", "89", "Normal", "4 Sehr sicher"}},
        {"fifteen characters", {"-3590", "890", "35900", "89", "Normal", "4 Sehr sicher"}},
        {"texts that are no codes", {"1", "2", "3", "4", "normal", "4 sehr sicher"}},
        {"one long text", {"1", longText.c_str(), "3", "4", "", ""}},
    };
    const auto expectTexts = [](const THarnischUserInput& ARow, const TCase& ACase, const char* AWhat)
    {
        const std::array<std::string_view, 6> texts = {ARow.PlaneAlpha(), ARow.PlanePhi(),  ARow.LinearAlpha(),
                                                       ARow.LinearPhi(),  ARow.Direction(), ARow.Certainty()};
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], ACase.Texts[i]) << ACase.Name << ", " << AWhat << ", text " << i;
        EXPECT_EQ(ARow.IsEmpty(), std::string(ACase.Name) == "all empty") << ACase.Name << ", " << AWhat;
    };
    for (const TCase& grown : cases)
        for (const TCase& other : cases)
        {
            THarnischUserInput row;
            Fill(row, grown.Texts[0], grown.Texts[1], grown.Texts[2], grown.Texts[3], grown.Texts[4], grown.Texts[5]);
            expectTexts(row, grown, "typed");
            THarnischUserInput assigned;
            Fill(assigned, other.Texts[0], other.Texts[1], other.Texts[2], other.Texts[3], other.Texts[4],
                 other.Texts[5]);
            assigned = row;
            const THarnischUserInput copy = row;
            // The row turns into the other case, text by text from the last; the copies stay.
            row.SetCertainty(other.Texts[5]);
            row.SetDirection(other.Texts[4]);
            row.SetLinearPhi(other.Texts[3]);
            row.SetLinearAlpha(other.Texts[2]);
            row.SetPlanePhi(other.Texts[1]);
            row.SetPlaneAlpha(other.Texts[0]);
            expectTexts(row, other, "retyped");
            expectTexts(assigned, grown, "assigned");
            expectTexts(copy, grown, "copied");
            EXPECT_EQ(copy.Valid(), assigned.Valid()) << grown.Name;
            EXPECT_EQ(copy.GetStatus(), assigned.GetStatus()) << grown.Name;
        }
}

TEST(HarnischUserInput, CloneParsesAfresh)
{
    THarnischUserInput input;
    Fill(input, "120", "45", "130", "4.5", "Reverse", "2 Wenig sicher");
    input.Selected = false;
    const auto clone = input.Clone();
    EXPECT_FALSE(clone->Selected);
    EXPECT_EQ(clone->LinearPhi(), "4.5");
    EXPECT_EQ(clone->Valid(), input.Valid());
    EXPECT_EQ(clone->GetData().Certainty, hicTwo);
    EXPECT_EQ(clone->GetData().Direction, hrReverse);
    EXPECT_EQ(clone->GetData().Plane, TLinear::Create(120, 45));
    // The unparsed plunge: the clone's record knows no earlier number.
    EXPECT_EQ(clone->GetData().Linear, TLinear::Create(130, 0));
    clone->SetPlaneAlpha("1");
    EXPECT_EQ(input.PlaneAlpha(), "120");
}

struct TLanguageCase
{
    const char* Language;
    const char* Versatz[5];
    const char* Certainty[5];
};

class HarnischTexts : public testing::TestWithParam<TLanguageCase>
{
};

TEST_P(HarnischTexts, UserTextsFollowTheLanguageAndCodesStay)
{
    const TLanguageCase& c = GetParam();
    TLanguageManagerNeu manager(QStringLiteral("Varvelith"), QString::fromUtf8(c.Language));
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(FromInternalVersatzToUIVersatz(InternalHarnischVersatz[i]), c.Versatz[i]);
        EXPECT_EQ(FromUIVersatzToInternalVersatz(c.Versatz[i]), InternalHarnischVersatz[i]);
        EXPECT_EQ(FromInternalCertaintyToUICertainty(InternalHarnischInfoCertainty[i]), c.Certainty[i]);
        EXPECT_EQ(FromUICertaintyToInternalCertainty(c.Certainty[i]), InternalHarnischInfoCertainty[i]);
    }
    // Anything else passes unchanged, in both directions.
    for (const char* other : {"", "D", "normal", "5 Sehr sicher"})
    {
        EXPECT_EQ(FromInternalVersatzToUIVersatz(other), other);
        EXPECT_EQ(FromUIVersatzToInternalVersatz(other), other);
        EXPECT_EQ(FromInternalCertaintyToUICertainty(other), other);
        EXPECT_EQ(FromUICertaintyToInternalCertainty(other), other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, HarnischTexts,
    testing::Values(TLanguageCase{"de_DE",
                                  {"Normal", "Reverse", "Dextral", "Sinistral", "Unbekannt"},
                                  {"0 Unsicher", "1 Na ja", "2 Wenig sicher", "3 Eher sicher", "4 Sehr sicher"}},
                    TLanguageCase{"en_US",
                                  {"Normal", "Reverse", "Dextral", "Sinistral", "Unknown"},
                                  {"0 Unknown", "1 Supposed", "2 Probable", "3 Very probable", "4 Certain"}}),
    [](const testing::TestParamInfo<TLanguageCase>& AInfo) { return std::string(AInfo.param.Language); });

TEST(HarnischTexts, AnOrdinalOutsideTheTablesIsRefused)
{
    try
    {
        (void)HarnischCertaintyAsText(THarnischInfoCertainty(5));
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unerwarteter Wert (5) für Sicherheit in FromInternalCertaintyToUICertainty");
    }
    try
    {
        (void)HarnischVersatzAsText(THarnischVersatz(-1));
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unerwarteter Wert (-1) für Versatz in FromInternalVersatzToUIVersatz");
    }
}
