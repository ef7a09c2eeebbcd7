/*
 * Tests the records below the Rf/phi document on their own: the row with its texts and numbers,
 * the list of groups with their row counts, the Ri line with its cached curve, and the enumeration
 * helpers. The group list reports through three callbacks, which TEvents records once it is
 * attached. Rows read and write numbers in the default locale of the process, so tests of the
 * German notation switch it through a scoped guard.
 */
#include "Model/Strain/RfPhiRecords.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

// Switches the default locale to German for a scope. The destructor sets it back even when an
// ASSERT leaves the test early. It always goes back to the C locale, not to the one before, so an
// inner guard would end the effect of an outer one.
class GermanNumbers
{
public:
    GermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanNumbers() { QLocale::setDefault(QLocale::c()); }
};

TEST(EllipseInput, ValidityFollowsRfAndPhi)
{
    const TEllipseInput fresh;
    EXPECT_FALSE(fresh.GetValid());
    EXPECT_FALSE(fresh.Show());
    EXPECT_EQ(fresh.Rf(), 0);
    // Phi -500 stands for no angle; 0 could not, being an ordinary direction.
    EXPECT_EQ(fresh.Phi(), -500);

    struct TCase
    {
        const char* Rf;
        const char* Phi;
        bool Valid;
    };
    // Rf has to be above 0 but may be below 1, as 0.5 shows. Typing -500 as phi hits the value for
    // no angle and is invalid too, and 1,5 is no number while the point is the decimal sign.
    const TCase cases[] = {
        {"0.5", "10", true},  {"2", "-89.5", true}, {"0", "10", false}, {"-1", "10", false},
        {"2", "-500", false}, {"abc", "10", false}, {"2", "", false},   {"1,5", "10", false},
    };
    for (const TCase& c : cases)
    {
        TEllipseInput input;
        input.SetSRf(c.Rf);
        input.SetSPhi(c.Phi);
        EXPECT_EQ(input.GetValid(), c.Valid) << c.Rf << " / " << c.Phi;
        // The texts stay as typed even when they make the row invalid, so a wrong entry can still
        // be shown and corrected.
        EXPECT_EQ(input.SRf(), c.Rf);
        EXPECT_EQ(input.SPhi(), c.Phi);
    }
    TEllipseInput input;
    input.SetSPhi("45");
    // The text is in degrees, the value in radians: 45 becomes pi / 4.
    EXPECT_NEAR(input.Phi(), CPi / 4, 1e-15);
}

TEST(EllipseInput, TextsUseTheUsersNumberNotation)
{
    const GermanNumbers german;
    TEllipseInput input;
    input.SetSRf("1,5");
    input.SetSPhi("12,5");
    EXPECT_EQ(input.Rf(), 1.5);
    EXPECT_NEAR(input.Phi(), 12.5 * CDegToRad, 1e-15);
    // The point is no decimal sign in German. The text is refused and Rf drops to 0, rather than
    // keeping 1.5 or reading 15.
    input.SetSRf("1.5");
    EXPECT_EQ(input.Rf(), 0);
}

TEST(EllipseInput, AnEllipseGivesRfPhiAndTheirTextsThroughTheBaseAngle)
{
    TEllipseInput input;
    input.SetBaseAngle(80 * CDegToRad);
    input.SetEllipse(TEllipseInfo::Create(30, 10, -20 * CDegToRad, TPoint{5, 6}));
    // Rf is the ratio of the axes, 30 / 10 = 3, and its text is written with two decimals.
    EXPECT_EQ(input.Rf(), 3);
    EXPECT_EQ(input.SRf(), "3.00");
    // -20 - 80 = -100 folds to +80.
    EXPECT_NEAR(input.Phi(), 80 * CDegToRad, 1e-12);
    EXPECT_EQ(input.SPhi(), "80.00");
    EXPECT_TRUE(input.FromEllipse());

    // A new base angle turns an ellipse row, not a typed one.
    input.SetBaseAngle(0);
    // The angle is worked out again from the ellipse: -20 - 0 = -20, which needs no folding.
    EXPECT_EQ(input.SPhi(), "-20.00");
    TEllipseInput typed;
    typed.SetSPhi("10");
    typed.SetBaseAngle(1);
    EXPECT_EQ(typed.SPhi(), "10");
    EXPECT_FALSE(typed.FromEllipse());

    // Neben 0 keeps the old Rf but still formats it and sets phi.
    TEllipseInput flat;
    flat.SetSRf("2");
    flat.SetEllipse(TEllipseInfo::Create(30, 0, 0.5, TPoint{}));
    EXPECT_EQ(flat.Rf(), 2);
    EXPECT_EQ(flat.SRf(), "2.00");
    EXPECT_NEAR(flat.Phi(), 0.5, 1e-15);

    // The guard starts only here, because the checks above expect texts with a point.
    const GermanNumbers german;
    TEllipseInput comma;
    comma.SetBaseAngle(80 * CDegToRad);
    comma.SetEllipse(TEllipseInfo::Create(30, 10, -20 * CDegToRad, TPoint{5, 6}));
    EXPECT_EQ(comma.SPhi(), "80,00");
}

// Records what a group list reports. The callbacks hold this, so the object must not be copied or
// moved once attached, and changes made before Attach are not seen.
struct TEvents
{
    int CountChanges = 0;
    int DisplayChanges = 0;
    std::vector<std::pair<std::string, std::string>> Renames;

    void Attach(TGruppenListe& AList)
    {
        AList.SetOnItemCountHasChanged([this] { ++CountChanges; });
        AList.SetOnDisplayParameterChange([this] { ++DisplayChanges; });
        AList.SetOnNameChange([this](const std::string& AOld, const std::string& ANew)
                              { Renames.emplace_back(AOld, ANew); });
    }
};

TEST(GruppenListe, AddAndRemoveCountRowsAndReportNewAndLostGroups)
{
    TGruppenListe list;
    TEvents events;
    events.Attach(list);
    list.Add("A");
    list.Add("");
    list.Add("A");
    // Three rows are added but only two groups appear; the second A merely raises a row count and
    // is not reported.
    EXPECT_EQ(events.CountChanges, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(0), "A");
    EXPECT_EQ(list.GetRefCount(0), 2);
    EXPECT_EQ(list.GetRefCount(1), 1);
    EXPECT_EQ(list.GetSymbol(0), syDiamondFilled);
    EXPECT_EQ(list.GetSymbolSize(0), ssSmall);
    EXPECT_EQ(list.GetColor(0), 0u);
    // The empty name is a group like the others, and names are compared with regard to case.
    EXPECT_EQ(list.IndexOf(""), 1);
    EXPECT_EQ(list.IndexOf("a"), -1);

    // The first removal takes the count of A from 2 to 1 and the group stays; the second takes the
    // last row and the group with it.
    list.Remove("A");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(events.CountChanges, 2);
    list.Remove("A");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(events.CountChanges, 3);
    // Removing a name that is not in the list does nothing and reports nothing.
    list.Remove("unknown");
    EXPECT_EQ(events.CountChanges, 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(events.CountChanges, 4);
}

TEST(GruppenListe, DisplaySettingsReportOnlyChanges)
{
    TGruppenListe list;
    TEvents events;
    events.Attach(list);
    list.Add("A");
    list.SetColor(0, 255);
    list.SetColor(0, 255);
    list.SetSymbol(0, syCircle);
    list.SetSymbolSize(0, ssLarge);
    list.SetSymbolSize(0, ssLarge);
    // Five setter calls bring three reports, as the two repeated values change nothing.
    EXPECT_EQ(events.DisplayChanges, 3);
    EXPECT_EQ(list.GetColor(0), 255u);
    EXPECT_EQ(list.GetSymbol(0), syCircle);
    EXPECT_EQ(list.GetSymbolSize(0), ssLarge);
}

TEST(GruppenListe, RenameToAnotherGroupMergesIntoIt)
{
    TGruppenListe list;
    TEvents events;
    events.Attach(list);
    list.Add("A");
    list.Add("B");
    list.Add("B");
    list.SetColor(1, 0xFF);
    // Drops the reports of the Adds above, so that the counter shows the renames alone.
    events.CountChanges = 0;

    // C is a free name, so the item is renamed in place and the number of groups stays the same.
    list.SetItem(0, "C");
    EXPECT_EQ(list.GetItem(0), "C");
    EXPECT_EQ(events.CountChanges, 0);

    // B exists, so the item's single row goes over to it, 1 + 2 = 3. B moves up to index 0 and
    // keeps its own colour.
    list.SetItem(0, "B");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0), "B");
    EXPECT_EQ(list.GetRefCount(0), 3);
    EXPECT_EQ(list.GetColor(0), 0xFFu);
    EXPECT_EQ(events.CountChanges, 1);
    const std::vector<std::pair<std::string, std::string>> renames = {{"A", "C"}, {"C", "B"}};
    EXPECT_EQ(events.Renames, renames);

    // Renaming a group to the name it already has must not be reported.
    list.SetItem(0, "B");
    EXPECT_EQ(events.Renames.size(), 2u);
}

TEST(GruppenListe, EveryNameIsFoundAtItsPlaceAfterEachChange)
{
    // After each step the list holds exactly the groups given, in that order and with their row
    // counts, each found by its name at its place; names that went are not found.
    using TGroups = std::vector<std::pair<std::string, std::int32_t>>;
    struct TStep
    {
        const char* Name;
        std::function<void(TGruppenListe&)> Change;
        TGroups Groups;
    };
    // Each step starts from the list the one before has left, so steps cannot be reordered or
    // dropped without changing the groups expected after them.
    const std::vector<TStep> steps{
        {"four added",
         [](TGruppenListe& L)
         {
             for (const char* n : {"A", "B", "", "D"})
                 L.Add(n);
         },
         {{"A", 1}, {"B", 1}, {"", 1}, {"D", 1}}},
        {"a known one added", [](TGruppenListe& L) { L.Add("B"); }, {{"A", 1}, {"B", 2}, {"", 1}, {"D", 1}}},
        {"the first goes", [](TGruppenListe& L) { L.Remove("A"); }, {{"B", 2}, {"", 1}, {"D", 1}}},
        {"one of two rows goes", [](TGruppenListe& L) { L.Remove("B"); }, {{"B", 1}, {"", 1}, {"D", 1}}},
        {"the middle goes", [](TGruppenListe& L) { L.Remove(""); }, {{"B", 1}, {"D", 1}}},
        {"renamed", [](TGruppenListe& L) { L.SetItem(0, "C"); }, {{"C", 1}, {"D", 1}}},
        {"merged into a later one", [](TGruppenListe& L) { L.SetItem(0, "D"); }, {{"D", 2}}},
        {"added after the merge",
         [](TGruppenListe& L)
         {
             L.Add("C");
             L.Add("A");
         },
         {{"D", 2}, {"C", 1}, {"A", 1}}},
        {"merged into an earlier one", [](TGruppenListe& L) { L.SetItem(2, "D"); }, {{"D", 3}, {"C", 1}}},
        {"the last goes", [](TGruppenListe& L) { L.Remove("C"); }, {{"D", 3}}},
        {"emptied and refilled",
         [](TGruppenListe& L)
         {
             L.Clear();
             L.Add("B");
         },
         {{"B", 1}}},
    };
    TGruppenListe list;
    // Collects each name that was ever in the list, so that names gone since then can be looked up
    // as well.
    std::set<std::string> seen;
    for (const TStep& step : steps)
    {
        step.Change(list);
        // An ASSERT, because GetItem below raises for an index the list does not have.
        ASSERT_EQ(list.Count(), std::int32_t(step.Groups.size())) << step.Name;
        for (std::size_t i = 0; i < step.Groups.size(); ++i)
        {
            const auto& [name, rows] = step.Groups[i];
            seen.insert(name);
            EXPECT_EQ(list.GetItem(std::int32_t(i)), name) << step.Name;
            EXPECT_EQ(list.GetRefCount(std::int32_t(i)), rows) << step.Name << ": " << name;
            EXPECT_EQ(list.IndexOf(name), std::int32_t(i)) << step.Name << ": " << name;
            // Both ways must lead to the same item object, not merely to equal contents.
            EXPECT_EQ(list.GetItemByName(name), list.GetItemByIndex(std::int32_t(i))) << step.Name << ": " << name;
        }
        // Looks only at names from earlier steps that are absent now; an index left over from a
        // removed or renamed group would show up here.
        for (const std::string& name : seen)
            if (std::none_of(step.Groups.begin(), step.Groups.end(),
                             [&](const auto& AGroup) { return AGroup.first == name; }))
            {
                EXPECT_EQ(list.IndexOf(name), -1) << step.Name << ": " << name;
                EXPECT_EQ(list.GetItemByName(name), nullptr) << step.Name << ": " << name;
            }
    }
}

TEST(GruppenListe, BadIndicesRaiseTheirTwoMessages)
{
    TGruppenListe list;
    list.Add("A");
    // Returns the text of an EListError, or "no error" if the call went through, so a missing
    // exception shows up as a wrong text. An exception of another type is not caught and fails the
    // test.
    const auto message = [](const auto& ACall) -> std::string
    {
        try
        {
            ACall();
        }
        catch (const EListError& e)
        {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { list.GetItem(1); }), "Index 1 außerhalb des gültigen Bereichs");
    EXPECT_EQ(message([&] { list.GetColor(-1); }), "Index -1 außerhalb des gültigen Bereichs");
    EXPECT_EQ(message([&] { list.GetSymbol(3); }), "Index 3 außerhalb des gültigen Bereichs");
    EXPECT_EQ(message([&] { list.GetSymbolSize(3); }), "Index 3 außerhalb des gültigen Bereichs");
    // SetItem words its error like the getters. The setters for colour, symbol and size name the
    // allowed range instead, which is 0..0 for a single group.
    EXPECT_EQ(message([&] { list.SetItem(2, "x"); }), "Index 2 außerhalb des gültigen Bereichs");
    EXPECT_EQ(message([&] { list.SetColor(2, 1); }), "Index 2 nicht im erlaubten Bereich (0..0)");
    EXPECT_EQ(message([&] { list.SetSymbol(-1, syCircle); }), "Index -1 nicht im erlaubten Bereich (0..0)");
    EXPECT_EQ(message([&] { list.SetSymbolSize(5, ssLarge); }), "Index 5 nicht im erlaubten Bereich (0..0)");
    // These two do not raise for a bad index but answer with -1 and null, which a caller has to
    // check.
    EXPECT_EQ(list.GetRefCount(7), -1);
    EXPECT_EQ(list.GetItemByIndex(1), nullptr);
}

TEST(RiLine, CurveIsComputedLazilyAndStaysDirtyWhenRefused)
{
    TRiLine line;
    EXPECT_TRUE(line.Show());
    EXPECT_TRUE(line.Dirty());
    // With an Rs but no Ri text there is nothing to compute. The line stays dirty, so the next
    // query tries again.
    line.SetRs(2);
    EXPECT_TRUE(line.GetLine().empty()); // no Ri text
    EXPECT_TRUE(line.Dirty());
    line.SetRi("1");
    ASSERT_EQ(line.GetLine().size(), 182u);
    EXPECT_FALSE(line.Dirty());
    // Colour and visibility do not enter the points, so changing them must not discard the curve.
    line.SetColor(5);
    line.SetShow(false);
    EXPECT_FALSE(line.Dirty());
    line.SetThetaOffsetRad(0.1);
    EXPECT_TRUE(line.Dirty());
    // Asking for the line computes it anew. With Ri 1 the curve has no angle of its own, so the
    // first point shows just the offset 0.1.
    EXPECT_NEAR(line.GetLine().front().Phi, 0.1, 1e-15);
    // A ratio below 1 is refused: the line becomes empty instead of keeping the points for Rs 2,
    // and it remains dirty.
    line.SetRs(0.5);
    EXPECT_TRUE(line.GetLine().empty());
    EXPECT_TRUE(line.Dirty());
}

TEST(RfPhiRecords, EnumerationHelpers)
{
    EXPECT_EQ(TextDistribution(dSymmetric), "symmetrisch");
    EXPECT_EQ(TextDistribution(dAsymmetric), "asymmetrisch");
    // The cast gives a value behind the last enumerator, which has to raise rather than return
    // some text.
    EXPECT_THROW(TextDistribution(static_cast<TDistribution>(2)), Exception);
    EXPECT_EQ(IntegerToEstimationCase(1), ecRsGreaterThanRiMax);
    try
    {
        IntegerToEstimationCase(2);
        // Reached only if the conversion did not raise. FAIL returns from the test and throws
        // nothing by default, so the catch below does not swallow it.
        FAIL();
    }
    catch (const Exception& e)
    {
        // The message carries the refused number in brackets.
        EXPECT_STREQ(e.what(), "Kann (2) nicht in TEstimationCase umwandeln");
    }
}

} // namespace
