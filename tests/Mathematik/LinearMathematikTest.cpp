/*
 * Tests the geometry of lines and planes given as azimuth and plunge. A table runs single
 * constructions against known angles, further tests check acute angles and the round trip between
 * apparent and true dip, and the last part compares CalculateCenterOfGravityVector with a plain
 * reference sum, CenterOfGravityByTheRule. The reference also hands its running means to
 * NearlySquareToTheMean, which builds inputs whose turning decision is as close as possible. The
 * sum depends on the order of the vectors.
 */
#include "Mathematik/LinearMathematik.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double CDeg = M_PI / 180;

struct TGeometryCase
{
    const char* Name;
    // Runs inside the test body, so an exception from a construction fails its own case instead of
    // stopping the registration of the table.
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

// The oblique apparent dip follows tan(apparent) = tan(dip) x cos(angle to the dip direction): tan
// 45 x cos 60 = 0.5, whose arctangent is 26.565 degrees. Along strike the cosine is 0 and the
// inverse has no finite tangent, so a vertical plane is expected. The line (0, 30) turned by 180
// degrees about the east axis points up to the south, and its lower end is again (0, 30).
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
                          // As directions the two lie 170 degrees apart, so the second counts as
                          // (10, -5), and the plunges 5 and -5 cancel to 0.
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
    // As directions these lie 160 degrees apart; as axes the smaller angle, 180 - 160 = 20,
    // counts.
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
            // Offsets of 110 and 200 look against the dip, where the cosine is negative; the
            // apparent dip is then given for the opposite azimuth, and the way back must still end
            // at 120.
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
    // The second vector plus the mean (0, 0, -1) is about 0.1 long, below sqrt 2, so it counts as
    // (-0.1, 0, -0.995) and Z becomes -1 - 0.995.
    EXPECT_NEAR(CalculateCenterOfGravityVector(Opposite).Z, -1.995, 1e-12);
}

// The hemisphere-consistent sum as the rule states it: after every vector the mean is formed
// anew, and a vector whose sum with the mean is shorter than sqrt 2 counts from its other end.
TVector3 CenterOfGravityByTheRule(const TVector3Array& AVectors, std::vector<TVector3>* AMeans = nullptr)
{
    TVector3 Sum = TVector3::Create(0, 0, 0);
    TVector3 Mean = Sum;
    for (std::size_t I = 0; I < AVectors.size(); ++I)
    {
        TVector3 V = AVectors[I];
        if (I == 0)
        {
            // The first vector is never turned; it sets the end from which later ones are judged.
            Sum = V;
            Mean = V.UnitVector();
        }
        else
        {
            // For unit vectors the squared length of the sum is 2 + 2 cos(angle), so a length
            // below sqrt 2 means an angle above 90 degrees. A length equal to the constant, or
            // NaN, leaves the vector as it is.
            if ((Mean + V).Length() < 1.4142135623730951)
                V = V * -1.0;
            Sum = Sum + V;
            const double Length = Sum.Length();
            // Multiplying by 1 / Length instead could change last bits that the test compares. A
            // sum that cancels to zero becomes the mean itself, and a following unit vector, 1
            // long against it, gets turned.
            Mean = Length > 0 ? TVector3::Create(Sum.X / Length, Sum.Y / Length, Sum.Z / Length) : Sum;
        }
        // One mean per input vector is appended, so the last entry is the mean the next vector
        // will meet.
        if (AMeans != nullptr)
            AMeans->push_back(Mean);
    }
    return Sum;
}

// Comparing bit patterns tells -0.0 from 0.0 and lets a NaN equal an identical NaN, which == on
// doubles does not.
std::string Bits(const TVector3& AVector)
{
    return std::to_string(std::bit_cast<std::uint64_t>(AVector.X)) + " " +
           std::to_string(std::bit_cast<std::uint64_t>(AVector.Y)) + " " +
           std::to_string(std::bit_cast<std::uint64_t>(AVector.Z));
}

// Vectors square to the running mean of the rule, give or take AOffset along it: the decisions
// that hang on the last bits.
TVector3Array NearlySquareToTheMean(std::mt19937& ARandom, int ACount, double AOffset)
{
    std::uniform_real_distribution<double> Angle(0, 2 * M_PI);
    TVector3Array Result = {TVector3::CreateLinearGeological(L(40, 30))};
    std::vector<TVector3> Means;
    // The list starts with one vector, so Means.back() has an entry. Each new vector is aimed at
    // the mean of all before it, so the means are worked out again every round.
    while (static_cast<int>(Result.size()) < ACount)
    {
        Means.clear();
        CenterOfGravityByTheRule(Result, &Means);
        const TVector3 M = Means.back();
        // Two directions square to the mean, and one of them turned by a random angle.
        const TVector3 Helper = std::fabs(M.Z) < 0.9 ? TVector3::Create(0, 0, 1) : TVector3::Create(1, 0, 0);
        // Helper is kept away from the direction of M, since the cross product of parallel vectors
        // is zero and has no direction: for M.Z = 0.95 the x axis is used.
        const TVector3 U = M.Cross(Helper).UnitVector();
        const TVector3 W = M.Cross(U).UnitVector();
        const double A = Angle(ARandom);
        const double Sign = ARandom() % 2 ? 1 : -1;
        // The random sign puts vectors on both sides of the right angle. UnitVector brings the
        // length back to 1, without which the sqrt 2 limit would not stand for 90 degrees.
        Result.push_back((std::cos(A) * U + std::sin(A) * W + Sign * AOffset * M).UnitVector());
    }
    return Result;
}

TEST(LinearMathematik, CenterOfGravityVectorFollowsTheRuleBitForBit)
{
    std::mt19937 Random(2026);
    std::uniform_real_distribution<double> Azimuth(0, 360);
    std::uniform_real_distribution<double> Plunge(-90, 90);
    std::normal_distribution<double> Scatter(0, 8);
    const auto Lines = [](const std::vector<TLinear>& ALines)
    {
        TVector3Array Result;
        for (const TLinear& Line : ALines)
            Result.push_back(TVector3::CreateLinearGeological(Line));
        return Result;
    };
    std::vector<std::pair<std::string, TVector3Array>> Cases;
    {
        std::vector<TLinear> Everywhere, Cluster, Girdle, WholeDegreesHorizontal;
        for (int I = 0; I < 20000; ++I)
        {
            Everywhere.push_back(L(Azimuth(Random), Plunge(Random)));
            Cluster.push_back(L(120 + Scatter(Random), 40 + Scatter(Random)));
            Girdle.push_back(L((I % 2 ? 30 : 210) + Scatter(Random) / 4, Azimuth(Random) / 4));
            // Horizontal lines in whole degrees: many exactly square to each other and to the mean.
            WholeDegreesHorizontal.push_back(L(std::round(Azimuth(Random)), 0));
        }
        Cases.emplace_back("Everywhere", Lines(Everywhere));
        Cases.emplace_back("Cluster", Lines(Cluster));
        Cases.emplace_back("Girdle", Lines(Girdle));
        Cases.emplace_back("WholeDegreesHorizontal", Lines(WholeDegreesHorizontal));
        Cases.emplace_back("RightAngles", Lines({L(0, 0), L(90, 0), L(180, 0), L(270, 0), L(0, 90), L(45, 0)}));
    }
    for (const double Offset : {0.0, 1e-17, 1e-14, 1e-9, 9e-7, 1e-6, 1.1e-6, 1e-5})
    {
        std::ostringstream Name;
        Name << "NearlySquare" << Offset;
        Cases.emplace_back(Name.str(), NearlySquareToTheMean(Random, 300, Offset));
    }
    {
        // Vectors of other lengths, zero, tiny and not finite ones: the rule itself decides.
        TVector3Array Lengths, Tiny, NotFinite;
        for (int I = 0; I < 2000; ++I)
        {
            const TVector3 V = TVector3::CreateLinearGeological(L(Azimuth(Random), Plunge(Random)));
            // Lengths run from 0.2 to 2.0. Against a unit mean a vector of length 0.2 reaches at
            // most 1.2, below sqrt 2, so it is turned even when it points along the mean.
            Lengths.push_back(V * (0.2 + (I % 7) * 0.3));
            Tiny.push_back(V * 1e-160);
        }
        Lengths.insert(Lengths.begin() + 5, TVector3::Create(0, 0, 0));
        // The NaN enters at the third place and stays in the sum's X; the reference then keeps the
        // last vector unturned, as its comparison with NaN is false.
        NotFinite = {TVector3::Create(0, 0, -1), TVector3::Create(1, 0, 0),
                     TVector3::Create(std::numeric_limits<double>::quiet_NaN(), 0, 0), TVector3::Create(0, 1, 0)};
        Cases.emplace_back("OtherLengths", Lengths);
        Cases.emplace_back("Tiny", Tiny);
        Cases.emplace_back("NotFinite", NotFinite);
        Cases.emplace_back("ZeroFirst", TVector3Array{TVector3::Create(0, 0, 0), TVector3::Create(0, 1, 0),
                                                      TVector3::Create(0, -1, 0), TVector3::Create(1, 0, 0)});
        // Traced by the rule: the second vector is turned, giving (0, 0, -2); the third is square
        // to the mean and stays, giving (1, 0, -2); the fourth is turned, giving (2, 0, -2).
        Cases.emplace_back("Opposite", TVector3Array{TVector3::Create(0, 0, -1), TVector3::Create(0, 0, 1),
                                                     TVector3::Create(1, 0, 0), TVector3::Create(-1, 0, 0)});
    }
    for (const auto& [Name, Vectors] : Cases)
        EXPECT_EQ(Bits(CalculateCenterOfGravityVector(Vectors)), Bits(CenterOfGravityByTheRule(Vectors))) << Name;
}
} // namespace
