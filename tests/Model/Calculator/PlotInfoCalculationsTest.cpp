/*
 * Drives the list calculator model through its setters and checks what it computes, signals and
 * shows. A test picks a mode, fills the input lists or triplets and reads the result list, the
 * mean plane or the mean angle straight away, since an edit recomputes at once without a separate
 * call. The mode also decides which elements are in use and which render items are active. Because
 * a change of mode can change the plane mode, tests that need both set the mode first.
 */
#include "Model/Calculator/PlotInfoCalculations.h"

#include "Mathematik/LinearMathematik.h"
#include "Model/Base/RenderItemBase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using T = TPlotInfoCalculations;

TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

// Replaces the whole list in one call, so values from an earlier step are gone and an empty vector
// empties the list.
void Fill(TLinearListWithNotifications& AList, const std::vector<TLinear>& AValues)
{
    AList.SetValues(AValues);
}

// Collects the indexes of the active items from idxProfile to idxRotAxis. The net lies outside
// this range, so its state does not appear in the expected sets.
std::set<int> ActiveItems(const TPlotInfoCalculations& AModel)
{
    std::set<int> result;
    for (int i = T::idxProfile; i <= T::idxRotAxis; ++i)
        if (AModel.RenderItems()[static_cast<std::size_t>(i)]->GetActive())
            result.insert(i);
    return result;
}

// Unpacks a set into plain numbers by asking Has for all 32 positions, so a surplus element fails
// a comparison just as a missing one does.
std::set<int> Members(std::uint32_t ASet)
{
    std::set<int> result;
    for (int i = 0; i < 32; ++i)
        if (T::Has(ASet, i))
            result.insert(i);
    return result;
}
} // namespace

TEST(PlotInfoCalculations, StartsRotatingWithTheProfileAt135)
{
    T model;
    EXPECT_EQ(model.Mode(), cmRotation);
    EXPECT_EQ(model.PlaneMode(), T::pmCircle);
    EXPECT_EQ(model.Angle(), 45);
    // The profile is a vertical plane written by its dip direction, a right angle beyond the
    // angle: 45 + 90 = 135.
    EXPECT_EQ(model.LinearListProfile()[0], L(135, 90));
    ASSERT_EQ(model.RenderItems().size(), 16u);
    EXPECT_TRUE(model.DrawNet() && model.RenderItems()[T::idxNet]->GetActive());
    EXPECT_EQ(model.RenderItems()[T::idxLinearA]->GetColor(), 0x0000FFu);
    EXPECT_EQ(model.RenderItems()[T::idxProfile]->GetColor(), 0x000080u);
    EXPECT_EQ(model.RenderItems()[T::idxRotAxis]->GetColor(), 0x800080u);
    EXPECT_EQ(model.RenderItems()[T::idxSymGross]->GetColor(), 0x800000u);
    EXPECT_EQ(Members(model.UsedElements()),
              (std::set<int>{T::ueListA, T::ueRotationLinear, T::ueAngleInput, T::ueListResult}));
    // The result item is active while the result list is still empty: activity follows the mode
    // and the flags, not the contents.
    EXPECT_EQ(ActiveItems(model), (std::set<int>{T::idxLinearA, T::idxResultL, T::idxRotAxis}));
    EXPECT_TRUE(model.LinearListResult().List().empty());
}

TEST(PlotInfoCalculations, EveryListEditRecomputesOnceAndResultEditsDoNot)
{
    T model;
    int plots = 0;
    model.PlotHasChanged().RegisterCallback(
        &plots, [&](int, TObject*) { ++plots; }, 1);
    model.SetDrehachse(L(0, 90));
    model.SetAngle(90);
    // The setters above may signal as well; the count restarts so that it covers the list edits
    // only.
    plots = 0;
    model.LinearListA().Add(L(0, 0));
    EXPECT_EQ(plots, 1);
    ASSERT_EQ(model.LinearListResult().Count(), 1);
    // A positive angle turns clockwise as seen from above: north, 0/0, turned by 90 about the
    // vertical axis 0/90 points east.
    EXPECT_EQ(model.LinearListResult().Items(0), L(90, 0));

    TDataImportContainer table(std::string_view("10\t0\r\n20\t0\r\n30\t0\r\n"));
    model.LinearListA().Import(table, true);
    EXPECT_EQ(plots, 2) << "a bulk edit recomputes and signals once";
    // One value from Add and three imported rows: this import keeps what the list already holds.
    EXPECT_EQ(model.LinearListResult().Count(), 4);

    model.LinearListResult().Clear();
    EXPECT_EQ(plots, 2) << "editing the result list does not recompute";
    model.SetAngle(90);
    EXPECT_EQ(plots, 2) << "an equal value does nothing";
}

TEST(PlotInfoCalculations, SixCalculationsAndTheirDegenerateCases)
{
    T model;
    // Rotation and apparent dip of an empty list: empty results.
    model.SetMode(cmApparentDip);
    EXPECT_TRUE(model.LinearListResult().List().empty());
    model.SetAngle(90);
    Fill(model.LinearListA(), {L(90, 30), L(0, 30)});
    // The angle 90 puts the profile east-west. The plane dipping east shows its full 30 there,
    // while the one dipping north is cut along its strike and shows 0.
    EXPECT_EQ(model.LinearListResult().List(), (TLinearList{L(90, 30), L(90, 0)}));

    // Planes from triplets: collinear points give nothing.
    model.SetMode(cmPlane);
    model.VectorTripletList().Add(TVectorTriplet::Create({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    model.VectorTripletList().Add(TVectorTriplet::Create({1, 1, 1}, {1, 1, 1}, {1, 1, 1}));
    model.VectorTripletList().Add(TVectorTriplet::Create({0, 0, 0}, {1, 0, 0}, {0, 1, -1}));
    // Three triplets give two results because the second has three equal points. A skipped triplet
    // leaves no gap, so Items(1) belongs to the third triplet.
    ASSERT_EQ(model.LinearListResult().Count(), 2);
    EXPECT_EQ(model.LinearListResult().Items(0).Phi(), 0) << "a horizontal plane";
    // x runs east, y north and z up: the plane drops 1 over a distance of 1 to the north, which is
    // a dip of 45.
    EXPECT_EQ(model.LinearListResult().Items(1), L(0, 45)) << "falling towards north";

    // Cutting lines: |A| x |B| in order a1b1, a1b2, ...; parallel planes give (0, 0).
    model.SetMode(cmCuttingLines);
    Fill(model.LinearListA(), {L(90, 30), L(0, 90)});
    Fill(model.LinearListB(), {L(90, 30), L(0, 45), L(180, 60)});
    // With three planes in B, the pair of A index i and B index j lands at 3 * i + j: Items(1) is
    // a1b2 and Items(3) is a2b1.
    ASSERT_EQ(model.LinearListResult().Count(), 6);
    EXPECT_EQ(model.LinearListResult().Items(0), L(0, 0)) << "the same plane";
    EXPECT_EQ(model.LinearListResult().Items(1), CrossSectionOfTwoPlanes(L(90, 30), L(0, 45)).RoundGrad());
    EXPECT_EQ(model.LinearListResult().Items(3), CrossSectionOfTwoPlanes(L(0, 90), L(90, 30)).RoundGrad());
    Fill(model.LinearListB(), {});
    EXPECT_TRUE(model.LinearListResult().List().empty());

    // Symmetry planes and their mean.
    model.SetMode(cmSymmetryplane);
    Fill(model.LinearListA(), {L(90, 20)});
    Fill(model.LinearListB(), {L(90, 60), L(90, 40)});
    // Both inputs dip towards 90, so the symmetry planes lie halfway: (20 + 60) / 2 = 40 and (20 +
    // 40) / 2 = 30.
    EXPECT_EQ(model.LinearListResult().List(), (TLinearList{L(90, 40), L(90, 30)}));
    EXPECT_EQ(model.LinearResult(), CalculateCenterOfGravity({L(90, 40), L(90, 30)}).RoundGrad());
}

// Computed directions just west of north are north, 0: a rotation of 89.5/45 about 0/0 by 45
// degrees once gave 360/90, shown red, copied and saved as a value no list takes; the mean
// symmetry plane was 360 the same way.
TEST(PlotInfoCalculations, ResultsJustWestOfNorthAreNorth)
{
    T model;
    model.SetDrehachse(L(0, 0));
    model.SetAngle(45);
    // The turned line comes out near 359.8/89.6. Rounded to whole degrees that is 360/90, and the
    // azimuth has to be folded to 0.
    Fill(model.LinearListA(), {L(89.5, 45)});
    ASSERT_EQ(model.LinearListResult().Count(), 1);
    EXPECT_EQ(model.LinearListResult().Items(0).Alpha(), 0);
    EXPECT_EQ(model.LinearListResult().Items(0).Phi(), 90);

    model.SetMode(cmSymmetryplane);
    Fill(model.LinearListA(), {L(359.6, 30)});
    Fill(model.LinearListB(), {L(359.6, 30)});
    for (const TLinear& result : model.LinearListResult().List())
        EXPECT_TRUE(result.IsValid()) << result.Alpha() << "/" << result.Phi();
    EXPECT_TRUE(model.LinearResult().IsValid()) << model.LinearResult().Alpha() << "/" << model.LinearResult().Phi();
}

TEST(PlotInfoCalculations, LargeListsGiveThePairsInOrderAsOneThreadWould)
{
    // Enough rows of A to be shared among threads, and a row count that splits unevenly.
    TLinearList a;
    TLinearList b;
    // 37 and 360 have no common factor, so the 203 azimuths all differ and a row in the wrong
    // place can be noticed. The remainders keep the dips within 0 to 90.
    for (int i = 0; i < 203; ++i)
        a.push_back(L((i * 37) % 360, (i * 11) % 91));
    for (int j = 0; j < 13; ++j)
        b.push_back(L((j * 53) % 360, (j * 7) % 91));
    for (const auto& [mode, routine] :
         {std::pair{cmCuttingLines, &CrossSectionOfTwoPlanes}, std::pair{cmSymmetryplane, &SymmetryPlane}})
    {
        T model;
        model.SetMode(mode);
        Fill(model.LinearListA(), a);
        Fill(model.LinearListB(), b);
        TLinearList expected;
        for (const TLinear& planeA : a)
            for (const TLinear& planeB : b)
                expected.push_back(routine(planeA, planeB).RoundGrad());
        EXPECT_EQ(model.LinearListResult().List(), expected) << "mode " << mode;
    }
}

TEST(PlotInfoCalculations, MeanAngleIsTheAxialMeanOfTheAcuteAngles)
{
    struct TCase
    {
        const char* Name;
        std::vector<TLinear> B; // against the horizontal plane of A
        double Mean;
    };
    // Plane A is horizontal, so a plane of B makes an angle equal to its dip. For 10 and 80 the
    // axial mean doubles the angles to 20 and 160, averages these to 90 and halves that to 45.
    const TCase cases[] = {
        {"10 and 20", {L(0, 10), L(0, 20)}, 15},
        {"80 and 100, folded to 80 and 80", {L(0, 80), L(180, 80)}, 80},
        {"10 and 80", {L(0, 10), L(0, 80)}, 45},
        {"no pair", {}, 0},
    };
    for (const TCase& c : cases)
    {
        T model;
        model.SetMode(cmAngleBetweenPlanes);
        Fill(model.LinearListA(), {L(0, 0)});
        Fill(model.LinearListB(), c.B);
        EXPECT_NEAR(model.AngleResult(), c.Mean, 1e-9) << c.Name;
        EXPECT_TRUE(model.LinearListResult().List().empty()) << c.Name;
    }
}

TEST(PlotInfoCalculations, UsedAndDrawnElementsFollowModeShowFlagsAndPlaneMode)
{
    struct TCase
    {
        TCalcMode Mode;
        T::TPlaneMode PlaneMode;
        bool ShowA, ShowResultLinear;
        std::set<int> Used;
        std::set<int> Active;
    };
    // The used elements depend on the mode alone: with ShowA false, list A stays in use and only
    // its drawing disappears. A plane as result follows the plane mode, a line as result keeps
    // idxResultL, and idxSymGross also needs ShowResultLinear.
    const TCase cases[] = {
        {cmPlane, T::pmCircle, true, true, {T::ueVectorTriplet, T::ueListResult}, {T::idxResultG}},
        {cmPlane, T::pmBoth, true, true, {T::ueVectorTriplet, T::ueListResult}, {T::idxResultG, T::idxResultP}},
        {cmCuttingLines,
         T::pmPolar,
         true,
         true,
         {T::ueListA, T::ueListB, T::ueListResult},
         {T::idxPolarA, T::idxPolarB, T::idxResultL}},
        {cmAngleBetweenPlanes, T::pmCircle, false, true, {T::ueListA, T::ueListB, T::ueAngleResult}, {T::idxGrossB}},
        {cmSymmetryplane,
         T::pmBoth,
         true,
         false,
         {T::ueListA, T::ueListB, T::ueListResult, T::ueLinearResult},
         {T::idxGrossA, T::idxPolarA, T::idxGrossB, T::idxPolarB, T::idxResultG, T::idxResultP}},
        {cmSymmetryplane,
         T::pmCircle,
         true,
         true,
         {T::ueListA, T::ueListB, T::ueListResult, T::ueLinearResult},
         {T::idxGrossA, T::idxGrossB, T::idxResultG, T::idxSymGross}},
        {cmApparentDip,
         T::pmCircle,
         false,
         true,
         {T::ueListA, T::ueAngleInput, T::ueProfile, T::ueListResult},
         {T::idxProfile, T::idxResultL}},
        {cmRotation,
         T::pmCircle,
         false,
         true,
         {T::ueListA, T::ueRotationLinear, T::ueAngleInput, T::ueListResult},
         {T::idxResultL, T::idxRotAxis}},
    };
    for (const TCase& c : cases)
    {
        T model;
        model.SetMode(c.Mode);
        // Set after the mode, since a switch to cmApparentDip replaces pmBoth by pmCircle and
        // would undo an earlier choice.
        model.SetPlaneMode(c.PlaneMode);
        model.SetShowA(c.ShowA);
        model.SetShowResultLinear(c.ShowResultLinear);
        EXPECT_EQ(Members(model.UsedElements()), c.Used) << c.Mode;
        EXPECT_EQ(ActiveItems(model), c.Active) << c.Mode << "/" << c.PlaneMode;
    }

    T model;
    model.SetPlaneMode(T::pmBoth);
    int modes = 0;
    model.ModeHasChanged().RegisterCallback(
        &modes, [&](int, TObject*) { ++modes; }, 1);
    model.SetMode(cmApparentDip);
    EXPECT_EQ(model.PlaneMode(), T::pmCircle);
    EXPECT_EQ(modes, 1);
    EXPECT_EQ(T::CaptionOfModesAsArray().size(), 6u);
    EXPECT_EQ(T::CaptionOfMode(TCalcMode(7)), "Unbekannter Mode 7");
}
