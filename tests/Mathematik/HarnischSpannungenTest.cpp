#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/LinearMathematik.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

double AxisAngleInDegrees(const TLinear& A, const TLinear& B)
{
    return AngleBetweenLinearsInRad(A, B) / CDegToRad;
}

// Where the rotations of the last computation put an axis of the model frame.
TLinear FrameAxis(const TSliplinesManager& AManager, const TLinear& AModelAxis)
{
    return AManager.CalculateSlipLineHarnisch(AModelAxis, 0.5).Plane;
}
} // namespace

TEST(HarnischSpannungen, TableOfPlanes)
{
    const int rowCounts[] = {6, 10, 14, 16, 16, 18, 18, 20, 20, 20, 20, 20, 20, 18, 18, 16, 16, 14, 10, 6};
    int index = 0;
    for (int row = 0; row < 20; ++row)
    {
        const double y = 0.95 - 0.1 * row;
        int count = 0;
        for (int col = 0; col < 20; ++col)
        {
            const double x = -0.95 + 0.1 * col;
            if (x * x + y * y > 1)
                continue;
            ++count;
            // The pole of the plane lies at the raster point of the equal-area net.
            const double r = std::sqrt(x * x + y * y);
            const TLinear pole = L(std::fmod(std::atan2(x, y) / CDegToRad + 360, 360),
                                   90 - 2 * std::asin(r / std::sqrt(2.0)) / CDegToRad);
            const TLinear plane = SliplinePlane(index);
            EXPECT_LE(plane.DeltaAlpha(pole.ToNormal()), 1.0) << index << ": " << plane;
            EXPECT_LE(plane.DeltaPhi(pole.ToNormal()), 1.0) << index << ": " << plane;
            ++index;
        }
        EXPECT_EQ(count, rowCounts[row]) << "row " << row;
    }
    EXPECT_EQ(index, CSliplineCount);
    EXPECT_EQ(SliplinePlane(0), L(166, 87));
    EXPECT_EQ(SliplinePlane(157), L(267, 84));
    EXPECT_EQ(SliplinePlane(158), L(87, 84));
    EXPECT_EQ(SliplinePlane(315), L(346, 87));
    EXPECT_THROW((void)SliplinePlane(316), ERangeError);
    EXPECT_THROW((void)SliplinePlane(-1), ERangeError);
}

TEST(HarnischSpannungen, Sigma2AndTheChangeSignal)
{
    TNormalSpannungen stresses;
    EXPECT_EQ(stresses.Sigma1(), L(0, 0));
    EXPECT_EQ(stresses.Sigma3(), L(90, 0));
    EXPECT_EQ(stresses.GetSigma2(), L(0, 90));
    TSliplinesManager manager(stresses);
    int signals = 0;
    stresses.StressesHaveChanged().RegisterCallback(
        &signals,
        [&](int, TObject* APayload)
        {
            EXPECT_EQ(APayload, &stresses);
            ++signals;
        },
        1);

    (void)manager.GetSlipLine();
    ASSERT_FALSE(manager.Dirty());
    stresses.SetSigma1(L(0.0004, 0.0004));
    EXPECT_EQ(signals, 0);
    EXPECT_FALSE(manager.Dirty());
    stresses.SetSigma1(L(0, 90));
    EXPECT_EQ(signals, 1);
    EXPECT_TRUE(manager.Dirty());
    EXPECT_EQ(stresses.GetSigma2(), L(180, 0)); // sigma 3 090/00: sigma 2 along north-south
    stresses.SetSigma3(L(30, 20));
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(stresses.GetSigma2(), L(120, 0));
    // Parallel axes have no normal.
    stresses.SetSigma1(L(30, 0));
    stresses.SetSigma3(L(30, 0));
    EXPECT_EQ(stresses.GetSigma2(), L(0, 0));
}

TEST(HarnischSpannungen, DefaultFrameCarriesTheModelAxesOntoTheStresses)
{
    TNormalSpannungen stresses;
    TSliplinesManager manager(stresses);
    manager.SetShapeFactor(0.5);
    manager.CalculateSliplines();
    EXPECT_LE(AxisAngleInDegrees(FrameAxis(manager, L(0, 90)), L(0, 0)), 1.0);   // z onto sigma 1
    EXPECT_LE(AxisAngleInDegrees(FrameAxis(manager, L(180, 0)), L(90, 0)), 1.0); // x onto sigma 3
    EXPECT_LE(AxisAngleInDegrees(FrameAxis(manager, L(90, 0)), L(0, 90)), 1.0);  // y onto sigma 2
}

TEST(HarnischSpannungen, VerticalSigma1TurnsTheFrameByAnEvenAngle)
{
    TNormalSpannungen first;
    first.SetSigma1(L(0, 90));
    first.SetSigma3(L(45, 0));
    TSliplinesManager firstManager(first);
    firstManager.CalculateSliplines();
    EXPECT_LE(AxisAngleInDegrees(FrameAxis(firstManager, L(180, 0)), L(46, 0)), 0.01);

    TNormalSpannungen second;
    second.SetSigma1(L(0, 90));
    second.SetSigma3(L(225, 0));
    TSliplinesManager secondManager(second);
    secondManager.CalculateSliplines();
    EXPECT_LE(AxisAngleInDegrees(FrameAxis(secondManager, L(180, 0)), L(224, 0)), 0.01);

    // The same field, turned half round the vertical.
    double worst = 0;
    for (int i = 0; i < CSliplineCount; ++i)
    {
        const THarnisch a = firstManager.GetSlipLine()[std::size_t(i)];
        const THarnisch b = secondManager.GetSlipLine()[std::size_t(i)];
        const TLinear turned = L(b.Linear.Alpha() + 180, b.Linear.Phi()).Normalized();
        worst = std::max(worst, AxisAngleInDegrees(a.Linear, turned));
    }
    EXPECT_LE(worst, 2.0);
}

TEST(HarnischSpannungen, ShapeFactorIsCheckedWhenTheSlipLinesAreAsked)
{
    TNormalSpannungen stresses;
    TSliplinesManager manager(stresses);
    int signals = 0;
    manager.ShapeFactorHasChanged().RegisterCallback(
        &signals,
        [&](int, TObject* APayload)
        {
            EXPECT_EQ(APayload, &manager);
            ++signals;
        },
        1);
    manager.SetShapeFactor(0.5);
    (void)manager.GetSlipLine();
    const THarnisch kept = manager.GetSlipLine()[10];

    manager.SetShapeFactor(1.5);
    EXPECT_EQ(signals, 2);
    EXPECT_TRUE(manager.Dirty());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            (void)manager.GetSlipLine();
            FAIL() << "no exception";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.what(), "Formfaktor 1.50 außerhalb 0..1");
        }
        EXPECT_TRUE(manager.Dirty());
    }
    manager.SetShapeFactor(1.5);
    EXPECT_EQ(signals, 2);
    manager.SetShapeFactor(std::nan(""));
    EXPECT_THROW(manager.CalculateSliplines(), Exception);
    manager.SetShapeFactor(0.5);
    EXPECT_EQ(manager.GetSlipLine()[10].Linear, kept.Linear);

    // R = 0 is computed as 0.01.
    for (int i = 0; i < CSliplineCount; i += 5)
    {
        const TLinear pole = SliplinePlane(i).ToNormal();
        EXPECT_EQ(manager.CalculateSlipLineHarnisch(pole, 0).Linear,
                  manager.CalculateSlipLineHarnisch(pole, 0.01).Linear);
    }
}

TEST(HarnischSpannungen, BottsAngleGivesTheGreatestShearStressInTheModelFrame)
{
    // Principal stresses along the model axes: sigma 1 down (z), sigma 2 east (y), sigma 3 north
    // (x); sigma 1 = 1, sigma 3 = 0 and sigma 2 = R.
    for (const double r : {0.1, 0.5, 0.9})
    {
        double worst = 0;
        for (int i = 0; i < CSliplineCount; ++i)
        {
            const TLinear pole = SliplinePlane(i).ToNormal();
            const TLinear strike = TLinear::Create(pole.ToNormal().Alpha() - 90, 0).Normalized();
            const TLinear slip = RotateLinear(strike, pole, TSliplinesManager::ThetaNachBottscherFormelInRad(pole, r));
            const TVector3 n = TVector3::CreateLinear(pole);
            const TVector3 traction = TVector3::Create(0, r * n.Y, n.Z);
            const TVector3 shear = (traction - (traction * n) * n).UnitVector();
            const double angle = std::acos(std::min(1.0, std::abs(TVector3::CreateLinear(slip) * shear))) / CDegToRad;
            worst = std::max(worst, angle);
        }
        // Bott's angle is kept in whole degrees.
        EXPECT_LE(worst, 0.5 + 1e-6) << "R " << r;
    }
}

// The slip lines against the direction of greatest resolved shear stress, computed from the
// stress tensor of the three principal axes.
//
// The direction is taken on the exact plane of each result, not on the result's pole: that pole is
// rounded to whole degrees, and on a plane tilted by up to 0.7 degrees the direction of greatest
// shear turns by up to 1.3 degrees more, which no slip line computed for the exact plane can
// follow. The exact plane of result i is table plane i carried into the principal-axes frame (model
// x onto sigma 3, y onto sigma 2, z onto sigma 1, each axis either way round: the signs are those
// that put the table poles onto the results' poles).
//
// What is left are the computation's own roundings: Bott's angle in whole degrees (half a degree)
// and the slip line in whole degrees of trend and plunge (half a degree in plunge, half a degree
// of trend across, shrinking with the plunge), and, where half the angle between the frame's x axis
// and sigma 3 is no whole degree, the frame turned to an even angle (up to one degree).
struct TFrameCase
{
    TLinear Sigma1;
    TLinear Sigma3;
    double R;
    double FrameTilt;
};

void PrintTo(const TFrameCase& ACase, std::ostream* AOut)
{
    *AOut << "sigma 1 " << ACase.Sigma1 << ", sigma 3 " << ACase.Sigma3 << ", R " << ACase.R;
}

class HarnischSlipLines : public testing::TestWithParam<TFrameCase>
{
};

// The largest angle between a line and its whole-degree rounding, at plunge APhi.
double WholeDegreeRounding(double APhi)
{
    return std::hypot(0.5, 0.5 * std::cos(APhi * CDegToRad));
}

TEST_P(HarnischSlipLines, FollowTheGreatestShearStress)
{
    const TFrameCase& c = GetParam();
    TNormalSpannungen stresses;
    stresses.SetSigma1(c.Sigma1);
    stresses.SetSigma3(c.Sigma3);
    TSliplinesManager manager(stresses);
    manager.SetShapeFactor(c.R);
    const THarnischArray& results = manager.GetSlipLine();
    const TVector3 s1 = TVector3::CreateLinear(c.Sigma1);
    const TVector3 s3 = TVector3::CreateLinear(c.Sigma3);
    const TVector3 s2 = s1.Cross(s3).UnitVector();
    const auto axisAngle = [](const TVector3& A, const TVector3& B)
    { return std::acos(std::min(1.0, std::abs(A * B))) / CDegToRad; };

    // The frame's axis signs, fitted to the results' poles.
    const auto exactPole = [&](int AIndex, const std::array<double, 3>& ASigns)
    {
        const TVector3 p = TVector3::CreateLinear(SliplinePlane(AIndex).ToNormal());
        return ASigns[0] * p.X * s3 + ASigns[1] * p.Y * s2 + ASigns[2] * p.Z * s1;
    };
    std::array<double, 3> signs{};
    double bestFit = 180;
    for (const double x : {1.0, -1.0})
        for (const double y : {1.0, -1.0})
            for (const double z : {1.0, -1.0})
            {
                double fit = 0;
                for (int i = 0; i < CSliplineCount; ++i)
                    fit = std::max(
                        fit, axisAngle(exactPole(i, {x, y, z}), TVector3::CreateLinear(results[std::size_t(i)].Plane)));
                if (fit < bestFit)
                {
                    bestFit = fit;
                    signs = {x, y, z};
                }
            }
    ASSERT_LE(bestFit, 0.71 + c.FrameTilt) << "the results' poles are the table's, turned into the frame";

    double worstPlane = 0, worstExcess = -90;
    for (int i = 0; i < CSliplineCount; ++i)
    {
        const THarnisch& t = results[std::size_t(i)];
        EXPECT_EQ(t.Direction, hrUnknown);
        const TVector3 slip = TVector3::CreateLinear(t.Linear);
        // In its rounded plane.
        const TVector3 roundedPole = TVector3::CreateLinear(t.Plane);
        worstPlane = std::max(worstPlane, std::abs(90 - axisAngle(slip, roundedPole)));
        // sigma = 1 s1 s1' + R s2 s2' + 0 s3 s3'
        const TVector3 n = exactPole(i, signs).UnitVector();
        const TVector3 traction = (s1 * n) * s1 + (c.R * (s2 * n)) * s2;
        const TVector3 shear = traction - (traction * n) * n;
        const double tolerance = 0.5 + WholeDegreeRounding(t.Linear.Phi()) + c.FrameTilt;
        worstExcess = std::max(worstExcess, axisAngle(slip, shear.UnitVector()) - tolerance);
    }
    EXPECT_LE(worstPlane, 1.0);
    EXPECT_LE(worstExcess, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Frames, HarnischSlipLines,
                         testing::Values(TFrameCase{L(0, 0), L(90, 0), 0.5, 0}, TFrameCase{L(0, 90), L(45, 0), 0.2, 1},
                                         TFrameCase{L(120, 30), L(210, 0), 0.8, 0},
                                         TFrameCase{L(300, 60), L(120, 30), 0.5, 0}));
