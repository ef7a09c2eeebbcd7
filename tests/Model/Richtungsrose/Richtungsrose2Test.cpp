/*
 * Checks how a rose sorts weighted angles into classes, how it derives shares and radii from the
 * weights, and which settings and sums it refuses. The rose stores only counts; after a change of
 * classes it asks for the angles through the data callback, which TRoseWithData supplies, while
 * tests using a plain rose make their settings before they add. Weights and Filled turn the
 * classes into vectors, so a failed comparison prints the whole distribution.
 */
#include "Model/Richtungsrose/Richtungsrose2.h"

#include "Mathematik/Linear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// The rose keeps its angles here and re-adds them whenever a setting asks for them, as its
// document does; RoseHasChanged signals are counted.
struct TRoseWithData
{
    TRichtungsrose2 Rose;
    std::vector<TWeightedAngle> Angles;
    int Signals = 0;

    TRoseWithData()
    {
        // The callback hands over the whole list, so Angles must hold everything added so far. It
        // captures this, so the object must not be copied or moved.
        Rose.SetDataNeeded([this](TRichtungsrose2* ARose) { ARose->Add(Angles); });
        Rose.RoseHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Signals; }, 1);
    }
    void Add(double AAngle, std::int64_t AWeight = 1)
    {
        // Stored as well as counted: an angle given to the rose alone would be lost at the next
        // change of a setting.
        Angles.push_back({AAngle, AWeight});
        Rose.Add(Angles.back());
    }
};

std::vector<std::int64_t> Weights(const TRichtungsrose2& ARose)
{
    std::vector<std::int64_t> result;
    for (int i = 0; i < ARose.GetClassCount(); ++i)
        result.push_back(ARose.GetBucket(i).Weight());
    return result;
}

// The classes holding weight, as "low-high:weight".
std::vector<std::string> Filled(const TRichtungsrose2& ARose)
{
    // The class that wraps past 0 keeps a high border above 360, as in "350-370:1". The casts drop
    // fractions, which the borders used here do not have.
    std::vector<std::string> result;
    for (int i = 0; i < ARose.GetClassCount(); ++i)
        if (ARose.GetBucket(i).Weight() != 0)
            result.push_back(std::to_string(static_cast<int>(ARose.GetBucket(i).AlphaLow())) + "-" +
                             std::to_string(static_cast<int>(ARose.GetBucket(i).AlphaHigh())) + ":" +
                             std::to_string(ARose.GetBucket(i).Weight()));
    return result;
}
} // namespace

TEST(Richtungsrose2, DefaultsGiveEighteenAdjoiningClasses)
{
    TRichtungsrose2 rose;
    ASSERT_EQ(rose.GetClassCount(), 18);
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ(rose.GetBucket(i).AlphaLow(), 20 * i);
        EXPECT_EQ(rose.GetBucket(i).AlphaHigh(), 20 * i + 20);
        const TAngleClassData data = rose.GetAngleClassData(i);
        EXPECT_EQ(data.Percentage, 0);
        EXPECT_EQ(data.NormalizedWeight, 0);
    }
    EXPECT_EQ(rose.DataKind(), adkBipolar);
    EXPECT_EQ(rose.RoseKind(), rkBorders);
    EXPECT_EQ(rose.Inkrement(), 5);
    // Without weight there is no percentage, and -1 says so.
    EXPECT_EQ(rose.PercentageFromNormalizedWeight(0.5), -1);
}

TEST(Richtungsrose2, AnglesCountInTheirClasses)
{
    struct Case
    {
        const char* Name;
        TAngleDataKind Kind;
        TRoseKind RoseKind;
        int Offset;
        TWeightedAngle Angle;
        std::vector<std::string> Expected;
    };
    // An offset of 730 folds to 10, so classes start at 10, 30 and so on up to 350, and the angle
    // 5 falls into the last one as 365. Floating classes of 20 degrees start every 5, so 10 lies
    // in the four starting at 355, 0, 5 and 10.
    const Case cases[] = {
        {"bipolar counts both ends", adkBipolar, rkBorders, 0, {10, 1}, {"0-20:1", "180-200:1"}},
        {"360 counts as 0", adkUnipolar, rkBorders, 0, {360, 3}, {"0-20:3"}},
        {"a border belongs to the class it starts", adkUnipolar, rkBorders, 0, {20, 1}, {"20-40:1"}},
        {"the last class wraps", adkUnipolar, rkBorders, 10, {5, 1}, {"350-370:1"}},
        {"floating classes overlap", adkUnipolar, rkFloating, 0, {10, 1}, {"0-20:1", "5-25:1", "10-30:1", "355-375:1"}},
        {"an offset beyond the circle is folded", adkUnipolar, rkBorders, 730, {5, 1}, {"350-370:1"}},
        {"a negative offset is folded", adkUnipolar, rkBorders, -350, {15, 2}, {"10-30:2"}},
        {"angles beyond the circle are folded", adkUnipolar, rkBorders, 0, {-7200 + 45, 1}, {"40-60:1"}},
    };
    for (const Case& c : cases)
    {
        TRichtungsrose2 rose;
        rose.SetDataKind(c.Kind);
        rose.SetRoseKind(c.RoseKind);
        rose.SetOffset(c.Offset);
        rose.Add(c.Angle);
        EXPECT_EQ(Filled(rose), c.Expected) << c.Name;
        // The total takes each angle once, even where it counts in two or four classes.
        EXPECT_EQ(rose.TotalWeight(), c.Angle.Weight) << c.Name;
        EXPECT_EQ(rose.MaxWeight(), c.Angle.Weight) << c.Name;
    }
    TRichtungsrose2 floating;
    floating.SetRoseKind(rkFloating);
    // 360 / 5 = 72, one class for each step of the default increment.
    EXPECT_EQ(floating.GetClassCount(), 72);
}

TEST(Richtungsrose2, ClassDataGiveShareAndRadius)
{
    TRichtungsrose2 rose;
    rose.Add({10, 1});
    // Bipolar counting puts 10 into class 0 and its opposite, class 9. Each has a share of 1, so
    // the shares of a bipolar rose can add up to more than 1.
    for (int i : {0, 9})
    {
        EXPECT_DOUBLE_EQ(rose.GetAngleClassData(i).Percentage, 1.0);
        EXPECT_DOUBLE_EQ(rose.GetAngleClassData(i).NormalizedWeight, 1.0);
    }
    const TAngleClassData data = rose.GetAngleClassData(1);
    EXPECT_EQ(data.AngleLowDegree, 20);
    EXPECT_EQ(data.AngleHighDegree, 40);
    EXPECT_DOUBLE_EQ(data.AngleMidRad, 30 * CDegToRad);

    TRichtungsrose2 area;
    area.SetDataKind(adkUnipolar);
    area.Add({10, 8}); // MaxWeight 8
    area.Add({30, 2}); // a quarter of it
    area.Add({50, 6}); // TotalWeight 16
    area.SetProportionality(pArea);
    // By area the radius is the square root of the relative weight: sqrt(2 / 8) = 0.5.
    EXPECT_DOUBLE_EQ(area.GetAngleClassData(1).NormalizedWeight, 0.5);
    // The way back squares the radius: 0.25 * 8 / 16 = 0.125.
    EXPECT_DOUBLE_EQ(area.PercentageFromNormalizedWeight(0.5), 0.125);
    // Radii are limited to the range 0 to 1, so 2 gives the share of the largest class, 8 / 16,
    // and -1 gives 0.
    EXPECT_DOUBLE_EQ(area.PercentageFromNormalizedWeight(2), 0.5);
    EXPECT_DOUBLE_EQ(area.PercentageFromNormalizedWeight(-1), 0);
    area.SetProportionality(pRadius);
    // By radius the relation is linear: 0.5 * 8 / 16 = 0.25.
    EXPECT_DOUBLE_EQ(area.PercentageFromNormalizedWeight(0.5), 0.25);
}

TEST(Richtungsrose2, AverageCircleIsTheMeanClassRelativeToTheLargest)
{
    TRichtungsrose2 rose;
    rose.SetDataKind(adkUnipolar);
    for (int i = 0; i < 3; ++i)
        rose.Add({5, 1}); // maximum 3
    for (int i = 0; i < 15; ++i)
        rose.Add({25 + 20.0 * i, 1}); // total 18
    // 18 over 18 classes is a mean of 1, against a maximum of 3. By area the square root of that
    // third is taken.
    EXPECT_DOUBLE_EQ(rose.GetAverageNormalizedWeight(), 1.0 / 3);
    rose.SetProportionality(pArea);
    EXPECT_DOUBLE_EQ(rose.GetAverageNormalizedWeight(), std::sqrt(1.0 / 3));
}

TEST(Richtungsrose2, RemovingCountsDownAndRefusesAnAngleNeverAdded)
{
    TRichtungsrose2 rose;
    rose.Add({10, 2});
    rose.Add({30, 1});
    // Takes away the largest class, so the maximum has to fall to the 1 that is left at 30.
    rose.Remove({10, 2});
    EXPECT_EQ(rose.TotalWeight(), 1);
    EXPECT_EQ(rose.MaxWeight(), 1);
    try
    {
        // The class of 100 was never filled, so counting it down would go below zero. The message
        // gives the angle with two decimals.
        rose.Remove({100, 4});
        FAIL() << "no exception";
    }
    catch (const ERichtungsRose& e)
    {
        EXPECT_STREQ(e.what(), "Winkel 100.00, 4 zu oft entfernt");
    }
}

TEST(Richtungsrose2, SettersCheckTheirValues)
{
    TRoseWithData r;
    struct Case
    {
        int Value;
        const char* Message;
    };
    for (const Case& c :
         {Case{7, "7 ist kein ganzzahliger Teiler von 360"}, Case{0, "0 ist kein ganzzahliger Teiler von 360"},
          Case{-20, "-20 ist kein ganzzahliger Teiler von 360"}})
    {
        try
        {
            r.Rose.SetClassSize(c.Value);
            // Records the failure and goes on, so the remaining values are still tried.
            ADD_FAILURE() << c.Value;
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
    try
    {
        r.Rose.SetInkrement(3);
        ADD_FAILURE() << "increment 3";
    }
    catch (const ERangeError& e)
    {
        EXPECT_STREQ(e.what(), "Ungültiges Inkrement 3 für Klassengröße 20");
    }
    EXPECT_THROW(r.Rose.SetInkrement(0), ERangeError);
    // The refused values have left the class size as it was.
    EXPECT_EQ(r.Rose.ClassSize(), 20);
    // 9 divides 360 into 40 classes, but 5 does not divide 9: the increment is checked against the
    // class size in SetInkrement, not when the size changes.
    r.Rose.SetClassSize(9);
    EXPECT_EQ(r.Rose.Inkrement(), 5) << "the class size leaves the increment alone";
    EXPECT_EQ(r.Rose.GetClassCount(), 40);
}

TEST(Richtungsrose2, SettingsReAddTheDataAndSignalOnce)
{
    TRoseWithData r;
    r.Add(10, 2);
    r.Add(200, 1);
    // Adding raises signals too, so the count starts again before the settings.
    r.Signals = 0;
    r.Rose.SetClassSize(30);
    EXPECT_EQ(r.Signals, 1);
    // Bipolar counting folds 200 onto 20 as well, so both classes hold 2 + 1 = 3.
    EXPECT_EQ(Filled(r.Rose), (std::vector<std::string>{"0-30:3", "180-210:3"}));
    r.Rose.SetDataKind(adkUnipolar);
    EXPECT_EQ(Filled(r.Rose), (std::vector<std::string>{"0-30:2", "180-210:1"}));
    r.Rose.SetClassSize(30); // unchanged: nothing
    r.Rose.SetProportionality(pArea);
    r.Rose.SetInkrement(10); // not floating: classes stay
    // Class size, data kind, proportionality and increment raise one each; the unchanged class
    // size raises none.
    EXPECT_EQ(r.Signals, 4);
    r.Rose.SetRoseKind(rkFloating);
    EXPECT_EQ(r.Rose.GetClassCount(), 36);
    EXPECT_EQ(r.Rose.TotalWeight(), 3);
    // Adding the angles again inside the change raises no signals of its own.
    EXPECT_EQ(r.Signals, 5);
    r.Rose.Reset();
    EXPECT_EQ(r.Rose.GetClassCount(), 18);
    // Angles still holds both entries, but a reset does not ask for them.
    EXPECT_EQ(r.Rose.TotalWeight(), 0);
}

TEST(Richtungsrose2, BulkAddEqualsAddingOneByOne)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> degree(-400, 800);
    std::uniform_real_distribution<double> fraction(0, 1);
    std::uniform_int_distribution<int> weight(0, 50);
    std::vector<TWeightedAngle> angles;
    // Every third angle gets a fraction and the others are whole degrees, many of them outside the
    // circle, so both kinds have to be sorted alike by the two ways of adding.
    for (int i = 0; i < 3000; ++i)
        angles.push_back({degree(random) + (i % 3 == 0 ? fraction(random) : 0.0), weight(random)});
    struct Setting
    {
        int ClassSize, Inkrement, Offset;
        TRoseKind Kind;
        TAngleDataKind Data;
    };
    for (const Setting& s : {Setting{20, 1, 0, rkFloating, adkBipolar}, Setting{10, 5, 7, rkBorders, adkUnipolar},
                             Setting{45, 15, 3, rkFloating, adkUnipolar}, Setting{1, 1, 0, rkCenter, adkBipolar}})
    {
        TRichtungsrose2 single, bulk;
        for (TRichtungsrose2* rose : {&single, &bulk})
        {
            // The class size goes before the increment: 15 divides 45 but not the default 20.
            rose->SetClassSize(s.ClassSize);
            rose->SetInkrement(s.Inkrement);
            rose->SetOffset(s.Offset);
            rose->SetRoseKind(s.Kind);
            rose->SetDataKind(s.Data);
        }
        for (const TWeightedAngle& angle : angles)
            single.Add(angle);
        // Two calls of unequal size, so the second one has to add to a rose that already holds
        // counts.
        bulk.Add(std::span<const TWeightedAngle>(angles.data(), 1000));
        bulk.Add(std::span<const TWeightedAngle>(angles.data() + 1000, 2000));
        EXPECT_EQ(Weights(bulk), Weights(single)) << s.ClassSize << "/" << s.Inkrement;
        EXPECT_EQ(bulk.TotalWeight(), single.TotalWeight());
        EXPECT_EQ(bulk.MaxWeight(), single.MaxWeight());
    }
}

TEST(Richtungsrose2, WeightOverflowRaisesInsteadOfWrapping)
{
    TRichtungsrose2 rose;
    const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 1;
    rose.Add({10, big});
    // The total is one below the largest 64-bit value, so 5 more cannot be represented, although
    // the class of 100 is still empty.
    EXPECT_THROW(rose.Add({100, 5}), EIntOverflow);
    const std::vector<TWeightedAngle> more = {{100, 5}};
    EXPECT_THROW(rose.Add(more), EIntOverflow);
    EXPECT_EQ(rose.TotalWeight(), big) << "the bulk add checks before it counts";
    // NaN lies in no class and cannot be folded, so it is refused.
    EXPECT_THROW(rose.Add({NAN, 1}), ERangeError);
    TRichtungsrose2 huge;
    // At this size a double does not change when 360 is subtracted, so repeated subtraction would
    // never end.
    huge.Add({1e300, 1}); // folded in one step, never a loop of 360s
    EXPECT_EQ(huge.TotalWeight(), 1);
}

TEST(Richtungsrose2, ExportWritesTheClassTableInTheGivenNotation)
{
    TRichtungsrose2 rose;
    rose.SetDataKind(adkUnipolar);
    rose.Add({25, 1});
    rose.Add({100, 4});
    TDataImportContainer table;
    rose.Export(table, TFormatSettings{',', '.'});
    // One row per class and no heading row; the first column holds the borders, the second the
    // share.
    ASSERT_EQ(table.GetRowCount(), 18);
    ASSERT_EQ(table.GetColCount(), 2);
    EXPECT_EQ(table.GetText(1, 0), "20 °... 40 °");
    // 25 lies in 20-40 with weight 1 of 5, hence 20 %, written with the decimal comma of the
    // settings passed in.
    EXPECT_EQ(table.GetText(1, 1), "20,00%");
    EXPECT_EQ(table.GetText(0, 1), "0,00%");
}
