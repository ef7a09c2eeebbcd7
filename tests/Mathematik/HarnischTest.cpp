/*
 * Checks a fault record made of a plane, a striation and a sense of slip: how far the striation
 * misses the plane, how it is moved into the plane, how strike-slip senses become normal or
 * reverse, and where the P and T axes fall. Status and sense conversion run as tables, with one
 * struct per case and an empty fixture that ties the table to its test body. The axis tests build
 * on the conversion, since a dextral record must give the axes of the sense it converts to.
 * Directions are pairs of azimuth and plunge in degrees, while misfits and angles between lines
 * come back in radians.
 */
#include "Mathematik/Harnisch.h"
#include "Mathematik/LinearMathematik.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

THarnisch H(const TLinear& APlane, const TLinear& ALinear, THarnischVersatz ADirection)
{
    return THarnisch::Create(APlane, ALinear, ADirection);
}

// Both orientations as lower-hemisphere axes, compared within a tolerance in degrees.
void ExpectAxis(const TLinear& AActual, const TLinear& AExpected, double ATolerance = 0.01)
{
    EXPECT_LE(AngleBetweenLinearsInRad(AActual, AExpected) / CDegToRad, ATolerance)
        << "actual " << AActual << ", expected " << AExpected;
}
} // namespace

// Name becomes the suffix of the generated test name, so it must be unique in the table and hold
// just letters, digits or underscores.
struct TStatusCase
{
    const char* Name;
    TLinear Plane;
    TLinear Linear;
    THarnischStatus Status;
};

class HarnischStatus : public testing::TestWithParam<TStatusCase>
{
};

TEST_P(HarnischStatus, ClassesTheMisfitOfTheStriation)
{
    const TStatusCase& c = GetParam();
    EXPECT_EQ(H(c.Plane, c.Linear, hrNormal).Status(), c.Status);
}

// The cases pin the class limits from both sides: 1 degree is still OK and 3 is not, 14 is still
// adjustable and 16 is not. The misfit is the angle out of the plane, not a difference of
// azimuths: for plane 90/60 the pole is 270/30, its dot product with 80/50 is about -0.165, and
// the arc sine of that gives 9.5 degrees.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarnischStatus,
    testing::Values(TStatusCase{"DipLine", L(90, 60), L(90, 60), hsOK},
                    TStatusCase{"StrikeLine", L(90, 60), L(0, 0), hsOK},
                    TStatusCase{"OneDegreeOff", L(90, 60), L(90, 59), hsOK},
                    TStatusCase{"NineAndAHalfDegrees", L(90, 60), L(80, 50), hsAdjustable},
                    TStatusCase{"TenDegreesBelowAGentlePlane", L(90, 10), L(270, 0), hsAdjustable},
                    TStatusCase{"ThreeDegreesOff", L(90, 60), L(90, 57), hsAdjustable},
                    TStatusCase{"FourteenDegrees", L(90, 60), L(90, 46), hsAdjustable},
                    TStatusCase{"SixteenDegrees", L(90, 60), L(90, 44), hsNotAdjustable},
                    // Parallel unit vectors can give a dot product just past 1.
                    TStatusCase{"AlongThePole", L(90, 60), L(270, 30), hsNotAdjustable},
                    TStatusCase{"AlongThePoleOfAnOddPlane", L(123, 37), L(303, 53), hsNotAdjustable},
                    TStatusCase{"AlongThePoleOfAVerticalPlane", L(17, 90), L(197, 0), hsNotAdjustable}),
    [](const testing::TestParamInfo<TStatusCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(Harnisch, MisfitOfAStriationAlongThePoleIsARightAngleNotANaN)
{
    // Sweeps 91 dips by 52 azimuths, because whether rounding pushes a dot product past 1 depends
    // on the particular plane. An arc cosine of such a value would be NaN.
    for (int dip = 0; dip <= 90; ++dip)
        for (int azimuth = 0; azimuth < 360; azimuth += 7)
        {
            const TLinear plane = L(azimuth, dip);
            const double misfit = H(plane, plane.ToNormal(), hrNormal).Misfit();
            ASSERT_FALSE(std::isnan(misfit)) << plane;
            EXPECT_NEAR(misfit, CPi / 2, 1e-6) << plane;
        }
}

TEST(Harnisch, AdjustLinearIntoPlaneProjectsTheStriation)
{
    // The pole part is taken out of the striation: 80/50 less its share along 270/30 points to
    // about 77.2/59.4, hence the tolerance of half a degree around 77/59.
    const THarnisch adjusted = H(L(90, 60), L(80, 50), hrNormal).AdjustLinearIntoPlane();
    EXPECT_NEAR(adjusted.Linear.Alpha(), 77, 0.5);
    EXPECT_NEAR(adjusted.Linear.Phi(), 59, 0.5);
    EXPECT_EQ(adjusted.Status(), hsOK);
    EXPECT_EQ(adjusted.Plane, L(90, 60));
    EXPECT_EQ(adjusted.Direction, hrNormal);
    // Projected below a gentle plane, the striation points upward: the record keeps that end.
    const THarnisch upward = H(L(90, 10), L(270, 0), hrNormal).AdjustLinearIntoPlane();
    // The plunge stays negative instead of being turned over to the equivalent axis 90/10, so code
    // that reads an adjusted striation must cope with plunges below zero.
    EXPECT_NEAR(upward.Linear.Alpha(), 270, 1e-9);
    EXPECT_NEAR(upward.Linear.Phi(), -10, 1e-9);
}

// Just the two azimuths and the sense vary; the test body fixes the dip at 60 and the plunge at
// 20, so the striation need not lie in the plane.
struct TConvertCase
{
    double PlaneAlpha;
    double LinearAlpha;
    THarnischVersatz Direction;
    THarnischVersatz Converted;
};

class HarnischConvertDirection : public testing::TestWithParam<TConvertCase>
{
};

TEST_P(HarnischConvertDirection, TurnsStrikeSlipIntoNormalOrReverse)
{
    const TConvertCase& c = GetParam();
    const THarnisch h = H(L(c.PlaneAlpha, 60), L(c.LinearAlpha, 20), c.Direction);
    EXPECT_EQ(h.ConvertDirection().Direction, c.Converted)
        << "plane " << c.PlaneAlpha << ", striation " << c.LinearAlpha << ", sense " << c.Direction;
    EXPECT_EQ(h.ConvertDirection().Linear, h.Linear);
}

// A worked case: from dip direction 300, azimuth 0 lies 60 degrees clockwise, inside the half
// turn, so dextral gives normal and sinistral the opposite.
INSTANTIATE_TEST_SUITE_P(Cases, HarnischConvertDirection,
                         testing::Values(
                             // The half turn clockwise after the dip direction, its end included and its start not.
                             TConvertCase{90, 90, hrDextral, hrReverse}, TConvertCase{90, 91, hrDextral, hrNormal},
                             TConvertCase{90, 270, hrDextral, hrNormal}, TConvertCase{90, 271, hrDextral, hrReverse},
                             TConvertCase{90, 0, hrDextral, hrReverse}, TConvertCase{90, 90, hrSinistral, hrNormal},
                             TConvertCase{90, 270, hrSinistral, hrReverse},
                             // A dip direction past 180: the half turn wraps through north.
                             TConvertCase{300, 120, hrDextral, hrNormal}, TConvertCase{300, 121, hrDextral, hrReverse},
                             TConvertCase{300, 0, hrDextral, hrNormal}, TConvertCase{300, 359, hrDextral, hrNormal},
                             TConvertCase{300, 300, hrDextral, hrReverse}, TConvertCase{300, 0, hrSinistral, hrReverse},
                             TConvertCase{90, 180, hrNormal, hrNormal}, TConvertCase{90, 180, hrReverse, hrReverse},
                             TConvertCase{90, 180, hrUnknown, hrUnknown}));

TEST(Harnisch, ConvertDirectionRefusesAnUnknownSense)
{
    const THarnisch h = H(L(90, 60), L(90, 60), THarnischVersatz(7));
    try
    {
        (void)h.ConvertDirection();
        // Without this line a call that returns normally would let the test pass unnoticed.
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        // The whole text is compared, including the number of the rejected sense, so rewording the
        // message breaks this test.
        EXPECT_STREQ(e.what(), "Unerwartete Versatzrichtung (7) in THarnisch.ConvertDirection");
    }
}

TEST(Harnisch, PAndTAxesOfTheWorkedExample)
{
    TLinear p, t;
    // Within the vertical plane through striation and pole, P lies 45 degrees steeper than the
    // striation: 60 + 45 = 105, past the vertical, which reads as 270/75. T lies 90 degrees from
    // P, at 60 - 45 = 15.
    H(L(90, 60), L(90, 60), hrNormal).CalculatePandT(45, p, t);
    ExpectAxis(p, L(270, 75));
    ExpectAxis(t, L(90, 15));
    H(L(90, 60), L(90, 60), hrNormal).CalculatePandT(30, p, t);
    // At 30 degrees P reaches 60 + 30 = 90. A vertical line has no meaningful azimuth, so the
    // plunge alone is compared.
    EXPECT_NEAR(p.Phi(), 90, 1e-6);
    ExpectAxis(t, L(270, 0));
    // The reverse sense swaps the two directions of turning, so at 45 degrees P and T trade
    // places.
    H(L(90, 60), L(90, 60), hrReverse).CalculatePandT(45, p, t);
    ExpectAxis(p, L(90, 15));
    ExpectAxis(t, L(270, 75));
    // A dextral datum gives the axes of the sense it converts to.
    TLinear pDextral, tDextral, pConverted, tConverted;
    // Striation azimuth 180 lies 90 degrees clockwise of dip direction 90, so this record converts
    // to normal.
    const THarnisch dextral = H(L(90, 60), L(180, 0), hrDextral);
    dextral.CalculatePandT(30, pDextral, tDextral);
    dextral.ConvertDirection().CalculatePandT(30, pConverted, tConverted);
    EXPECT_EQ(pDextral, pConverted);
    EXPECT_EQ(tDextral, tConverted);
    // P and T are perpendicular and lie in the plane of striation and pole.
    const TLinear movementPlane = PlaneFromTwoLinears(dextral.Linear, dextral.Plane.ToNormal());
    EXPECT_NEAR(AngleBetweenLinearsInRad(pDextral, tDextral), CPi / 2, 1e-9);
    // A line lies in a plane when it is at a right angle to the plane's pole, which is what this
    // measures for P.
    EXPECT_NEAR(AngleBetweenLinearsInRad(pDextral, movementPlane.ToNormal()), CPi / 2, 1e-6);
}

TEST(Harnisch, PAndTOfACollinearStriationTurnTheSameWayForBothSenses)
{
    // On a vertical plane the line across the striation has the opposite azimuth of an oblique
    // striation: the orientation test is collinear and both senses turn by the negative angle.
    const TLinear plane = L(90, 90);
    const TLinear striation = L(0, 30);
    // The line in the fault plane at a right angle to the striation, here 180/60. Turning about it
    // keeps the striation in the plane it shares with the pole.
    const TLinear across = CrossSectionOfTwoPlanes(plane, striation.ToNormal());
    ASSERT_NEAR(std::abs(across.Alpha() - striation.Alpha()), 180, 1e-6);
    TLinear pNormal, tNormal, pReverse, tReverse;
    H(plane, striation, hrNormal).CalculatePandT(30, pNormal, tNormal);
    H(plane, striation, hrReverse).CalculatePandT(30, pReverse, tReverse);
    EXPECT_EQ(pNormal, pReverse);
    EXPECT_EQ(tNormal, tReverse);
    EXPECT_EQ(pNormal, RotateLinear(striation, across, -30 * CDegToRad));
    // T is turned 90 degrees further than P in the same direction: -30 - 90 = -120.
    EXPECT_EQ(tNormal, RotateLinear(striation, across, -120 * CDegToRad));
}

TEST(Harnisch, ANewRecordHasNoCertaintyAndAnUnknownSense)
{
    const THarnisch h;
    EXPECT_EQ(h.Certainty, hicNone);
    EXPECT_EQ(h.Direction, hrUnknown);
    EXPECT_EQ(h.Plane, L(0, 0));
    EXPECT_EQ(h.Linear, L(0, 0));
}
