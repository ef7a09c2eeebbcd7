/*
 * Checks the calculator that works on one pair of inputs: two directions and an angle go in
 * through setters, the mode picks the calculation, and the result is a direction or an angle. A
 * setter that changes an input recalculates, updates the net's render items and the 3-D scenery
 * elements, and signals, so the tests read all of these directly afterwards. The mode goes first,
 * because the dip modes also overwrite the plunge of input 2 and can replace the plane mode.
 */
#include "Model/Calculator/PlotInfoLinCalc.h"

#include "Mathematik/LinearMathematik.h"
#include "Model/Base/RenderItemBase.h"
#include "Model/Calculator/SceneryElements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using T = TPlotInfoLinCalc;

// Counts the model's two signals.
struct TSignals
{
    // Registers two listeners for the plot signal, one that counts and one that notes the order.
    // The callbacks hold the address of this object, so it must not be copied or moved and has to
    // exist for as long as the model signals.
    explicit TSignals(TPlotInfoLinCalc& AModel)
    {
        AModel.PlotHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Plot; }, 1);
        AModel.ModeHasChanged().RegisterCallback(
            this,
            [this](int, TObject*)
            {
                Order.push_back('M');
                ++Mode;
            },
            1);
        AModel.PlotHasChanged().RegisterCallback(
            this, [this](int, TObject*) { Order.push_back('P'); }, 1);
    }
    int Plot = 0;
    int Mode = 0;
    std::string Order;
};

// Looks at the items from idxProfileB to idxResultP. Those from idxNorth to idxNet are left out;
// they are active from the start.
std::set<int> ActiveItems(const TPlotInfoLinCalc& AModel)
{
    std::set<int> result;
    for (int i = T::idxProfileB; i <= T::idxResultP; ++i)
        if (AModel.RenderItems()[static_cast<std::size_t>(i)]->GetActive())
            result.insert(i);
    return result;
}

// Leaves out the sphere and the axes, which are switched by SetDrawSphere and SetDrawAxis.
std::set<int> ShownElements(const TPlotInfoLinCalc& AModel)
{
    std::set<int> result;
    for (int i = T::idxScLinearA; i <= T::idxScCutProfileB; ++i)
        if (AModel.SceneryElements()[static_cast<std::size_t>(i)]->Show())
            result.insert(i);
    return result;
}

// Gives the element in its real type. The cast to a reference throws std::bad_cast if the index
// holds another type, so such a mix-up fails the test instead of being misread.
template <class E> const E& Element(const TPlotInfoLinCalc& AModel, int AIndex)
{
    return dynamic_cast<const E&>(*AModel.SceneryElements()[static_cast<std::size_t>(AIndex)]);
}
} // namespace

TEST(PlotInfoLinCalc, StartsRotatingInput1AboutInput2)
{
    TPlotInfoLinCalc model;
    EXPECT_EQ(model.Mode(), piRotate);
    EXPECT_EQ(model.PlaneMode(), T::pmPolarPoint);
    EXPECT_EQ(model.ListA()[0], TLinear::Create(0, 0));
    EXPECT_EQ(model.ListB()[0], TLinear::Create(90, 0));
    // The profile planes are vertical and lie a right angle beyond their azimuths: 90 + 90 = 180
    // for input 2 and 0 + 90 = 90 for input 1.
    EXPECT_EQ(model.ListProfilSAusW()[0], TLinear::Create(180, 90));
    EXPECT_EQ(model.ListProfilWAusS()[0], TLinear::Create(90, 90));
    ASSERT_EQ(model.RenderItems().size(), 14u);
    ASSERT_EQ(model.SceneryElements().size(), 25u);
    for (int i = T::idxNorth; i <= T::idxNet; ++i)
        EXPECT_TRUE(model.RenderItems()[static_cast<std::size_t>(i)]->GetActive()) << i;
    EXPECT_EQ(ActiveItems(model), (std::set<int>{T::idxLinearA, T::idxLinearB, T::idxResultL}));
    EXPECT_EQ(model.GetColor1(), 0x0000FFu);
    EXPECT_EQ(model.GetColor2(), 0xFF0000u);
    EXPECT_EQ(model.GetColorResult(), 0x008000u);
    EXPECT_EQ(model.RenderItems()[T::idxProfileA]->GetColor(), 0x0000FFu) << "the great circles' default red";
    EXPECT_TRUE(model.GetDrawNet() && model.GetDrawSphere() && model.GetDrawAxis());
    // The position in this list is the index of the element, so the idxSc constants and the order
    // of the model's elements have to change together.
    const std::vector<std::string> names = {
        "Sphere", "Achsen", "LinearA",     "PointA", "PolarA", "PolarPointA",  "PlaneA",   "CutA",   "LinearB",
        "PointB", "PolarB", "PolarPointB", "PlaneB", "CutB",   "LinearR",      "PointR",   "PolarR", "PolarPointR",
        "PlaneR", "CutR",   "AngleL",      "AngleP", "Profil", "AngleProfile", "ProfilCut"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(model.SceneryElements()[i]->Name(), names[i]);
    // The scenery shows the initial inputs from the start.
    EXPECT_EQ(Element<TSELinear>(model, T::idxScLinearB).Linear(), TLinear::Create(90, 0));
    // The scenery takes a plane by its pole: the profile through azimuth 90 is vertical, so its
    // pole is horizontal, here at 180.
    EXPECT_EQ(Element<TSEPlane>(model, T::idxScProfileB).PolarPoint(), TLinear::Create(180, 0));
}

TEST(PlotInfoLinCalc, EveryModeComputesItsResult)
{
    struct TCase
    {
        TPIMode Mode;
        TLinear A, B;
        std::int32_t Angle;
        TLinear Result; // (0, 0) in the angle modes
        double AngleResult;
    };
    // A pole lies opposite and at the complement, 30 + 180 = 210 and 90 - 40 = 50; the strike lies
    // a right angle back, 30 - 90 = -60, which is 300. Equal inputs have no unique normal or
    // cutting line and give 0/0. The plane through two lines is the one normal to their common
    // normal: 0/90 leads to 180/0, and the 0/0 of two equal lines to 180/90.
    const TCase cases[] = {
        {piRotate, TLinear::Create(0, 0), TLinear::Create(0, 90), 90, TLinear::Create(90, 0), 0},
        {piPolarPoint, TLinear::Create(30, 40), {}, 0, TLinear::Create(210, 50), 0},
        {piStrike, TLinear::Create(30, 40), {}, 0, TLinear::Create(300, 0), 0},
        {piNormalLinear, TLinear::Create(0, 0), TLinear::Create(90, 0), 0, TLinear::Create(0, 90), 0},
        {piNormalLinear, TLinear::Create(40, 20), TLinear::Create(40, 20), 0, TLinear::Create(0, 0), 0},
        {piPlaneLinear, TLinear::Create(40, 20), TLinear::Create(40, 20), 0, TLinear::Create(180, 90), 0},
        {piPlaneLinear, TLinear::Create(0, 0), TLinear::Create(90, 0), 0, TLinear::Create(180, 0), 0},
        {piAngleLinear, TLinear::Create(0, 0), TLinear::Create(60, 0), 0, TLinear::Create(0, 0), 60},
        {piAnglePlane, TLinear::Create(90, 30), TLinear::Create(90, 70), 0, TLinear::Create(0, 0), 40},
        {piCuttingLinePlanes, TLinear::Create(90, 30), TLinear::Create(90, 30), 0, TLinear::Create(0, 0), 0},
        {piCuttingLinePlanes, TLinear::Create(90, 90), TLinear::Create(0, 90), 0, TLinear::Create(0, 90), 0},
        {piApparentDipFromTrueDip, TLinear::Create(90, 30), TLinear::Create(90, 0), 0, TLinear::Create(90, 30), 0},
        {piTrueDipFromApparentDip, TLinear::Create(90, 0), TLinear::Create(45, 0), 0, TLinear::Create(45, 0), 0},
    };
    for (const TCase& c : cases)
    {
        TPlotInfoLinCalc model;
        model.SetMode(c.Mode);
        model.SetAzimut1(std::int32_t(c.A.Alpha()));
        model.SetPhi1(std::int32_t(c.A.Phi()));
        model.SetAzimut2(std::int32_t(c.B.Alpha()));
        model.SetPhi2(std::int32_t(c.B.Phi()));
        model.SetAngleInput(c.Angle);
        const TLinear result = model.ListResult()[0];
        // Folds the azimuth so that 360 counts as 0 and a negative azimuth as its positive equal,
        // -60 as 300.
        EXPECT_NEAR(std::fmod(result.Alpha() + 360, 360), c.Result.Alpha(), 1e-6) << c.Mode << " " << result;
        EXPECT_NEAR(result.Phi(), c.Result.Phi(), 1e-6) << c.Mode << " " << result;
        EXPECT_NEAR(model.AngleResult(), c.AngleResult, 1e-9) << c.Mode;
        // The result groups of the scenery show the result.
        EXPECT_EQ(Element<TSELinear>(model, T::idxScLinearR).Linear(), result) << c.Mode;
        EXPECT_EQ(Element<TSEPlaneCut>(model, T::idxScCutR).PolarPoint(), result.ToNormal()) << c.Mode;
        EXPECT_EQ(Element<TSEAngle>(model, T::idxScAngleProfileB).Stop(), result) << c.Mode;
    }
    // The symmetry plane of two planes is the one the mathematics gives, in whole degrees.
    TPlotInfoLinCalc model;
    model.SetMode(piSymmetryPlane);
    model.SetAzimut1(90);
    model.SetPhi1(20);
    model.SetAzimut2(90);
    model.SetPhi2(60);
    // Both planes dip towards 90, so the result lies halfway: (20 + 60) / 2 = 40.
    EXPECT_EQ(model.ListResult()[0], SymmetryPlane(TLinear::Create(90, 20), TLinear::Create(90, 60)));
    EXPECT_EQ(model.GetAzimutResult(), 90.0);
    EXPECT_EQ(model.GetPhiResult(), 40.0);
}

TEST(PlotInfoLinCalc, VisibilityFollowsModeAndPlaneMode)
{
    struct TCase
    {
        TPIMode Mode;
        T::TPlaneMode PlaneMode;
        std::set<int> Net;
        std::set<int> Scenery;
    };
    // For planes as inputs, pmPolarPoint draws the pole, idxPlaneA in the net and the polar pair
    // in the scenery, pmBigCircle the great circle, idxGrossA and idxScCutA, and pmBoth draws
    // both. The plane itself, idxScPlaneA, stands in the scenery in either case. The angle between
    // planes also changes its arc: idxScAngleP goes with the poles, idxScAngleL with the circles.
    const TCase cases[] = {
        {piPolarPoint,
         T::pmPolarPoint,
         {T::idxLinearA, T::idxResultL},
         {T::idxScLinearA, T::idxScPointA, T::idxScLinearR, T::idxScPointR}},
        {piPlaneLinear,
         T::pmBoth,
         {T::idxLinearA, T::idxLinearB, T::idxResultP, T::idxResultG},
         {T::idxScLinearA, T::idxScPointA, T::idxScLinearB, T::idxScPointB, T::idxScPlaneR, T::idxScPolarR,
          T::idxScPolPntR, T::idxScCutR}},
        {piAngleLinear,
         T::pmPolarPoint,
         {T::idxLinearA, T::idxLinearB},
         {T::idxScLinearA, T::idxScPointA, T::idxScLinearB, T::idxScPointB, T::idxScAngleL}},
        {piAnglePlane,
         T::pmPolarPoint,
         {T::idxPlaneA, T::idxPlaneB},
         {T::idxScPlaneA, T::idxScPolarA, T::idxScPolPntA, T::idxScPlaneB, T::idxScPolarB, T::idxScPolPntB,
          T::idxScAngleP}},
        {piAnglePlane,
         T::pmBigCircle,
         {T::idxGrossA, T::idxGrossB},
         {T::idxScPlaneA, T::idxScCutA, T::idxScPlaneB, T::idxScCutB, T::idxScAngleL}},
        {piCuttingLinePlanes,
         T::pmBoth,
         {T::idxPlaneA, T::idxGrossA, T::idxPlaneB, T::idxGrossB, T::idxResultL},
         {T::idxScPlaneA, T::idxScPolarA, T::idxScPolPntA, T::idxScCutA, T::idxScPlaneB, T::idxScPolarB,
          T::idxScPolPntB, T::idxScCutB, T::idxScLinearR, T::idxScPointR}},
        {piApparentDipFromTrueDip,
         T::pmBigCircle,
         {T::idxLinearA, T::idxGrossA, T::idxResultL, T::idxProfileB},
         {T::idxScLinearA, T::idxScPointA, T::idxScLinearB, T::idxScPointB, T::idxScLinearR, T::idxScPointR,
          T::idxScAngleProfileB, T::idxScProfileB, T::idxScCutProfileB}},
        {piApparentDipFromTrueDip,
         T::pmPolarPoint,
         {T::idxLinearA, T::idxResultL, T::idxProfileB},
         {T::idxScLinearA, T::idxScPointA, T::idxScLinearB, T::idxScPointB, T::idxScLinearR, T::idxScPointR,
          T::idxScAngleProfileB}},
        // The result's pole stays hidden in the 3-D view whatever the plane mode.
        {piTrueDipFromApparentDip,
         T::pmPolarPoint,
         {T::idxLinearA, T::idxResultL, T::idxProfileB, T::idxProfileA},
         {T::idxScLinearA, T::idxScPointA, T::idxScLinearB, T::idxScPointB, T::idxScLinearR, T::idxScPointR,
          T::idxScPlaneR, T::idxScAngleProfileB}},
        {piTrueDipFromApparentDip,
         T::pmBigCircle,
         {T::idxLinearA, T::idxResultL, T::idxResultG, T::idxProfileB, T::idxProfileA},
         {T::idxScLinearA, T::idxScPointA, T::idxScLinearB, T::idxScPointB, T::idxScLinearR, T::idxScPointR,
          T::idxScPlaneR, T::idxScCutR, T::idxScAngleProfileB}},
    };
    for (const TCase& c : cases)
    {
        TPlotInfoLinCalc model;
        model.SetMode(c.Mode);
        // Set after the mode. The dip modes accept the pole or the circle chosen here, but they
        // would turn an earlier pmBoth into pmBigCircle.
        model.SetPlaneMode(c.PlaneMode);
        EXPECT_EQ(ActiveItems(model), c.Net) << c.Mode << "/" << c.PlaneMode;
        EXPECT_EQ(ShownElements(model), c.Scenery) << c.Mode << "/" << c.PlaneMode;
    }
    // Valid modes run from 0 to 10. Both sets throw for a mode outside that range, whereas the
    // caption reports the number in its text.
    EXPECT_THROW(T::NetSet(TPIMode(11)), Exception);
    EXPECT_THROW(T::ScenerySet(TPIMode(-1)), Exception);
    EXPECT_EQ(T::CaptionOfMode(TPIMode(12)), "Unerwarteter Modus (12)");
}

TEST(PlotInfoLinCalc, DipModesMakeInput2HorizontalAndTakeCirclesForBoth)
{
    TPlotInfoLinCalc model;
    model.SetPhi2(40);
    model.SetPlaneMode(T::pmBoth);
    // Listens only now, so the setup above leaves no letters in Order.
    TSignals heard(model);
    model.SetMode(piApparentDipFromTrueDip);
    EXPECT_EQ(model.ListB()[0], TLinear::Create(90, 0));
    EXPECT_EQ(model.PlaneMode(), T::pmBigCircle);
    // One letter for each signal, although the mode, the plunge of input 2 and the plane mode
    // change together: the side changes send no signals of their own.
    EXPECT_EQ(heard.Order, "MP") << "the mode signal comes first";

    model.SetMode(piRotate);
    EXPECT_EQ(model.GetPhi2(), 0) << "switching back leaves input 2 horizontal";
    EXPECT_EQ(model.PlaneMode(), T::pmBigCircle);
}

TEST(PlotInfoLinCalc, EqualValuesNeitherRecalculateNorSignal)
{
    TPlotInfoLinCalc model;
    // Moves azimuth 1 off its starting value before listening, so the repeated 30 meets a value
    // that was set. The values further down are the starting ones.
    model.SetAzimut1(30);
    TSignals heard(model);
    model.SetAzimut1(30);
    model.SetPhi1(0);
    model.SetAzimut2(90);
    model.SetPhi2(0);
    model.SetAngleInput(0);
    model.SetMode(piRotate);
    model.SetPlaneMode(T::pmPolarPoint);
    model.SetSphereType(stLower);
    model.SetColor1(model.GetColor1());
    model.SetDrawNet(true);
    model.SetDrawSphere(true);
    model.SetDrawAxis(true);
    EXPECT_EQ(heard.Plot, 0);
    EXPECT_EQ(heard.Mode, 0);

    // Azimuth 1 turns the profile plane of input 1; its plunge does not.
    model.SetAzimut1(50);
    EXPECT_EQ(model.ListProfilWAusS()[0], TLinear::Create(140, 90));
    model.SetPhi1(20);
    EXPECT_EQ(model.ListProfilWAusS()[0], TLinear::Create(140, 90));
    model.SetAzimut2(10);
    EXPECT_EQ(model.ListProfilSAusW()[0], TLinear::Create(100, 90));
    // Three changed inputs, three signals: the plunge signals too, although it leaves the profile
    // plane alone.
    EXPECT_EQ(heard.Plot, 3);
    EXPECT_EQ(heard.Mode, 0);
}

TEST(PlotInfoLinCalc, ColoursGoToTheirGroupsAndHemisphereToSphereAwareElements)
{
    TPlotInfoLinCalc model;
    model.SetColor1(0x111111);
    model.SetColor2(0x222222);
    model.SetColorResult(0x333333);
    const std::set<int> itemsA = {T::idxLinearA, T::idxPlaneA, T::idxGrossA, T::idxProfileA};
    const std::set<int> itemsB = {T::idxLinearB, T::idxPlaneB, T::idxGrossB, T::idxProfileB};
    for (int i = T::idxProfileB; i <= T::idxResultP; ++i)
    {
        const TGraphicsColor expected = itemsA.count(i) ? 0x111111 : itemsB.count(i) ? 0x222222 : 0x333333;
        EXPECT_EQ(model.RenderItems()[static_cast<std::size_t>(i)]->GetColor(), expected) << i;
    }
    for (int i = T::idxScLinearA; i <= T::idxScCutProfileB; ++i)
    {
        TGraphicsColor expected = 0x333333;
        // The index order matters here: up to idxScCutA the elements belong to input 1, from there
        // to idxScCutB to input 2. After that only the two profile elements return to input 2,
        // while the profile angle keeps the result colour.
        if (i <= T::idxScCutA)
            expected = 0x111111;
        else if (i <= T::idxScCutB || i == T::idxScProfileB || i == T::idxScCutProfileB)
            expected = 0x222222;
        EXPECT_EQ(model.SceneryElements()[static_cast<std::size_t>(i)]->Color(), expected) << i;
    }
    EXPECT_EQ(model.SceneryElements()[T::idxScSphere]->Color(), 0xC0C0C0u);

    model.SetSphereType(stUpper);
    for (const auto& element : model.SceneryElements())
    {
        // The pointer cast gives null for an element that has no hemisphere to choose, which skips
        // it.
        if (const auto* aware = dynamic_cast<const TSESphereAware*>(element.get()))
        {
            EXPECT_FALSE(aware->ShowLowerSphere()) << element->Name();
        }
    }
    EXPECT_FALSE(Element<TSEPoint>(model, T::idxScPointA).ShowLowerSphere());
    EXPECT_FALSE(Element<TSEHalfSphere>(model, T::idxScSphere).ShowLowerSphere());
}

TEST(PlotInfoLinCalc, CaptionsFollowTheMode)
{
    TPlotInfoLinCalc model;
    EXPECT_EQ(model.GetCaptionInput1Alpha(), "Linear");
    EXPECT_EQ(model.GetCaptionInput2(), "Drehachse");
    EXPECT_EQ(model.GetCaptionAngle(), "Drehwinkel");
    EXPECT_EQ(model.GetCaptionResult(), "Gedrehtes Linear");
    model.SetMode(piTrueDipFromApparentDip);
    EXPECT_EQ(model.GetCaptionInput1Alpha(), "Profilrichtung");
    EXPECT_EQ(model.GetCaptionInput1Phi(), "Scheinbares Einfallen");
    EXPECT_EQ(model.GetCaptionInput2(), "Wahre Fallrichtung");
    EXPECT_EQ(model.GetCaptionAngle(), "");
    EXPECT_EQ(model.GetCaptionResult(), "Wahres  Falllinear");
    model.SetMode(piStrike);
    EXPECT_EQ(model.GetCaptionInput2(), "");
    EXPECT_EQ(model.GetCaptionInput1Phi(), "");
    const std::vector<std::string> captions = T::CaptionOfModesAsArray();
    ASSERT_EQ(captions.size(), 11u);
    EXPECT_EQ(captions[0], "Rotation eines Linears");
    // The umlaut compares equal only if this source and the model's are compiled with the same
    // character encoding.
    EXPECT_EQ(captions[8], "Symmetrieebene zweier Flächen");
}
