#include "Mathematik/LinearMathematik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double CDeg = M_PI / 180;

struct TGeometryCase
{
    const char* Name;
    std::function<TLinear()> Compute;
    double Alpha;
    double Phi;
    double Tolerance;
};

class LinearGeometryTest : public testing::TestWithParam<TGeometryCase>
{
};

TEST_P(LinearGeometryTest, GivesExpectedOrientation)
{
    const TGeometryCase& Case = GetParam();
    const TLinear Result = Case.Compute();
    EXPECT_NEAR(Result.Alpha(), Case.Alpha, Case.Tolerance) << Result;
    EXPECT_NEAR(Result.Phi(), Case.Phi, Case.Tolerance) << Result;
}

TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

INSTANTIATE_TEST_SUITE_P(
    Constructions, LinearGeometryTest,
    testing::Values(
        TGeometryCase{"RotateAboutVertical", [] { return RotateLinear(L(0, 0), L(0, 90), M_PI / 2); }, 90, 0, 1e-9},
        TGeometryCase{"RotateReportsLowerEnd", [] { return RotateLinear(L(0, 30), L(90, 0), M_PI); }, 0, 30, 1e-9},
        TGeometryCase{"CrossSectionOfVerticalPlanes", [] { return CrossSectionOfTwoPlanes(L(90, 90), L(0, 90)); }, 0,
                      90, 1e-9},
        TGeometryCase{"CrossSectionHorizontal", [] { return CrossSectionOfTwoPlanes(L(90, 30), L(270, 30)); }, 0, 0,
                      1e-9},
        TGeometryCase{"CrossSectionOfParallelPlanes", [] { return CrossSectionOfTwoPlanes(L(40, 30), L(40, 30)); }, 0,
                      0, 1e-9},
        TGeometryCase{"NormalOfHorizontalLines", [] { return NormalFromTwoLinears(L(0, 0), L(90, 0)); }, 0, 90, 1e-9},
        TGeometryCase{"PlaneOfHorizontalLines", [] { return PlaneFromTwoLinears(L(0, 0), L(90, 0)); }, 180, 0, 1e-9},
        TGeometryCase{"PlaneOfEqualLines", [] { return PlaneFromTwoLinears(L(20, 20), L(20, 20)); }, 180, 90, 1e-9},
        TGeometryCase{"SymmetryPlane", [] { return SymmetryPlane(L(90, 40), L(90, 60)); }, 90, 50, 0},
        TGeometryCase{"SymmetryPlaneOfFarPoles", [] { return SymmetryPlane(L(0, 80), L(180, 80)); }, 0, 90, 0},
        TGeometryCase{"ApparentDipAlongDip", [] { return CalculateApparentDipFromTrueDip(L(90, 45), L(90, 0)); }, 90,
                      45, 1e-9},
        TGeometryCase{"ApparentDipOblique", [] { return CalculateApparentDipFromTrueDip(L(90, 45), L(150, 0)); }, 150,
                      26.56505117707799, 1e-9},
        TGeometryCase{"ApparentDipAlongStrike", [] { return CalculateApparentDipFromTrueDip(L(90, 45), L(0, 0)); }, 0,
                      0, 1e-9},
        TGeometryCase{"ApparentDipAgainstDip", [] { return CalculateApparentDipFromTrueDip(L(90, 45), L(270, 0)); }, 90,
                      45, 1e-9},
        TGeometryCase{"TrueDipFromApparent",
                      [] { return CalculateTrueDipFromApparentDip(L(150, 26.56505117707799), L(90, 0)); }, 90, 45,
                      1e-9},
        TGeometryCase{"TrueDipWithProfileAlongStrike",
                      [] { return CalculateTrueDipFromApparentDip(L(0, 10), L(90, 0)); }, 90, 90, 1e-9},
        TGeometryCase{"Strike", [] { return CalculateStrikeFromPlane(L(30, 50)); }, 300, 0, 1e-9},
        TGeometryCase{"MeanCountsFarAxisFromOtherEnd",
                      [] {
                          return CalculateCenterOfGravity({L(10, 5), L(190, 5)});
                      },
                      10, 0, 0},
        TGeometryCase{"MeanOfAxisGivenFromBothEnds",
                      [] {
                          return CalculateCenterOfGravity({L(10, 5), L(190, -5)});
                      },
                      10, 5, 0},
        TGeometryCase{"MeanOfEmptyList", [] { return CalculateCenterOfGravity({}); }, 90, 0, 0}),
    [](const testing::TestParamInfo<TGeometryCase>& AInfo) { return AInfo.param.Name; });

TEST(LinearMathematik, AnglesBetweenAxesAreAcute)
{
    EXPECT_NEAR(AngleBetweenLinearsInRad(L(0, 10), L(180, 10)), 20 * CDeg, 1e-12);
    EXPECT_NEAR(AngleBetweenLinearsInRad(L(0, 0), L(90, 0)), M_PI / 2, 1e-12);
    EXPECT_NEAR(AngleBetweenLinearsInRad(L(0, 0), L(180, 0)), 0, 1e-12);
    EXPECT_NEAR(AngleBetweenPlanesInRad(L(90, 40), L(90, 60)), 20 * CDeg, 1e-12);
    // Equal axes whose dot product rounds above 1 give 0 (arccos of a rounded 1 - ulp may give
    // a few 1e-8), never NaN.
    for (double A = 0; A < 360; A += 7.3)
        for (double P = 0; P <= 90; P += 3.7)
            ASSERT_NEAR(AngleBetweenLinearsInRad(L(A, P), L(A, P)), 0, 1e-7) << L(A, P);
}

TEST(LinearMathematik, ApparentAndTrueDipRoundTrip)
{
    // Vertical true dips and profiles along strike have no defined inverse: left out.
    for (double Dip = 5; Dip < 90; Dip += 10)
        for (double Offset : {0.0, 30.0, 75.0, 110.0, 200.0, 300.0})
        {
            const TLinear Plane = L(120, Dip);
            const TLinear Apparent = CalculateApparentDipFromTrueDip(Plane, L(120 + Offset, 0));
            const TLinear Back = CalculateTrueDipFromApparentDip(Apparent, Plane);
            EXPECT_NEAR(Back.Alpha(), 120, 1e-9) << Dip << " " << Offset;
            EXPECT_NEAR(Back.Phi(), Dip, 1e-9) << Dip << " " << Offset;
        }
}

TEST(LinearMathematik, CenterOfGravityVectorIsHemisphereConsistentSum)
{
    EXPECT_EQ(CalculateCenterOfGravityVector({}).Length(), 0);
    // Two horizontal lines 90 degrees apart: neither is flipped, R = sqrt 2, mean (45, 0).
    const TVector3Array Right = {TVector3::CreateLinearGeological(L(0, 0)), TVector3::CreateLinearGeological(L(90, 0))};
    const TVector3 Sum = CalculateCenterOfGravityVector(Right);
    EXPECT_NEAR(Sum.Length(), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(Sum.ToLinearGeologicalSystem().Alpha(), 45, 1e-9);
    // A vector opposite the running mean is counted from its other end.
    const TVector3Array Opposite = {TVector3::Create(0, 0, -1), TVector3::Create(0.1, 0, 0.995)};
    EXPECT_NEAR(CalculateCenterOfGravityVector(Opposite).Z, -1.995, 1e-12);
}
} // namespace
