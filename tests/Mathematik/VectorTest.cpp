/*
 * Checks the conversions between orientations in degrees and vectors in two frames,
 * north-east-down (CreateLinear, ToLinear) and east-north-up (CreateLinearGeological,
 * ToLinearGeologicalSystem), together with vector arithmetic and rotation about an axis.
 * Hand-worked cases and round trips are compared within a tolerance through two shared helpers.
 * The conversions to vectors and the statistics arrays built from them are also compared exactly
 * with the plain sine and cosine formula, so a faster path there must not change even the last
 * rounding. Random input comes from generators with fixed seeds, which keeps a failure repeatable.
 */
#include "Mathematik/Vector.h"
#include "Mathematik/RotationsMatrix.h"
#include "Mathematik/Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
constexpr double CTolerance = 1e-9;

// Each component has its own check, so a failure names the axis that is off, while the streamed
// vector shows the other two as well. The tolerance is absolute and suits components of about unit
// size.
void ExpectVectorNear(const TVector3& AActual, const TVector3& AExpected)
{
    EXPECT_NEAR(AActual.X, AExpected.X, CTolerance) << AActual;
    EXPECT_NEAR(AActual.Y, AExpected.Y, CTolerance) << AActual;
    EXPECT_NEAR(AActual.Z, AExpected.Z, CTolerance) << AActual;
}

// Angles are in degrees and are compared as plain numbers, without wrapping: an azimuth of 360
// where 0 is expected fails, although the direction is the same.
void ExpectLinearNear(const TLinear& AActual, double AAlpha, double APhi, double ATolerance = CTolerance)
{
    EXPECT_NEAR(AActual.Alpha(), AAlpha, ATolerance) << AActual;
    EXPECT_NEAR(AActual.Phi(), APhi, ATolerance) << AActual;
}

struct VectorToLinearCase
{
    const char* Name;
    TVector3 Vector;
    double Alpha;
    double Phi;
};
} // namespace

TEST(VectorTest, BothFramesFromOrientations)
{
    struct Case
    {
        const char* Name;
        TLinear Linear;
        // X is north, Y is east and Z points down, so a downward plunge gives a positive Z.
        TVector3 NorthEastDown;
        // The same direction with X east, Y north and Z up: the first two components change places
        // and the third changes sign.
        TVector3 EastNorthUp;
    };
    // For 225/30 the horizontal share is cos 30 = 0.866; times sin 225 = cos 225 = -0.707 this
    // gives -0.612 for north and east alike. That row therefore cannot reveal swapped axes; the
    // two horizontal rows do.
    const Case cases[] = {
        {"north horizontal", TLinear::Create(0, 0), {1, 0, 0}, {0, 1, 0}},
        {"east horizontal", TLinear::Create(90, 0), {0, 1, 0}, {1, 0, 0}},
        {"vertical down", TLinear::Create(0, 90), {0, 0, 1}, {0, 0, -1}},
        {"south-west, 30 down",
         TLinear::Create(225, 30),
         {-std::sqrt(3.0) / 2 * std::sqrt(0.5), -std::sqrt(3.0) / 2 * std::sqrt(0.5), 0.5},
         {-std::sqrt(3.0) / 2 * std::sqrt(0.5), -std::sqrt(3.0) / 2 * std::sqrt(0.5), -0.5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ExpectVectorNear(TVector3::CreateLinear(c.Linear), c.NorthEastDown);
        ExpectVectorNear(TVector3::CreateLinearGeological(c.Linear), c.EastNorthUp);
    }
}

TEST(VectorTest, ArithmeticAndUnitVector)
{
    const TVector3 a = TVector3::Create(1, 2, 3);
    const TVector3 b = TVector3::Create(4, 5, 6);
    ExpectVectorNear(a + b, {5, 7, 9});
    ExpectVectorNear(b - a, {3, 3, 3});
    ExpectVectorNear(2.0 * a, {2, 4, 6});
    ExpectVectorNear(a * 2.0, {2, 4, 6});
    // Between two vectors the operator is the dot product: 4 + 10 + 18 = 32.
    EXPECT_DOUBLE_EQ(a * b, 32);
    // Worked by hand: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Swapping the operands would
    // flip all three signs.
    ExpectVectorNear(a.Cross(b), {-3, 6, -3});
    ExpectVectorNear(TVector3::Create(1, 0, 0).Cross(TVector3::Create(0, 1, 0)), {0, 0, 1});
    EXPECT_DOUBLE_EQ(TVector3::Create(2, 3, 6).Length(), 7);
    ExpectVectorNear(TVector3::Create(2, 3, 6).UnitVector(), {2.0 / 7, 3.0 / 7, 6.0 / 7});
    // A zero vector has no direction; it must come back as zero and not as the NaN that dividing
    // by its length would give.
    ExpectVectorNear(TVector3::Create(0, 0, 0).UnitVector(), {0, 0, 0});
    // A negative Z reverses the whole vector, which keeps the axis and changes only the end it
    // points to. With Z = 0 neither end is higher, and the vector stays as it is.
    ExpectVectorNear(TVector3::Create(1, 2, -3).OrientToPositiveZ(), {-1, -2, 3});
    ExpectVectorNear(TVector3::Create(1, 2, 0).OrientToPositiveZ(), {1, 2, 0});
}

TEST(VectorTest, ToLinearKeepsTheHemisphere)
{
    // The azimuth is expected in 0 to 360, so west is 270 and not -90. Upward vectors keep a
    // negative plunge, the length does not matter, and the zero vector answers 0/0.
    const VectorToLinearCase cases[] = {
        {"west", {0, -1, 0}, 270, 0},
        {"south", {-1, 0, 0}, 180, 0},
        {"upward vertical kept", {0, 0, -1}, 0, -90},
        {"zero vector", {0, 0, 0}, 0, 0},
        {"north-west, not unit", {2, -2, 0}, 315, 0},
        {"east, upward", {0, 1, -1}, 90, -45},
    };
    for (const VectorToLinearCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ExpectLinearNear(c.Vector.ToLinear(), c.Alpha, c.Phi);
    }
}

TEST(VectorTest, ToLinearGeologicalSystemAnswersWithTheLowerEnd)
{
    // Here Z points up, so a vector with positive Z is reversed first: {0, 1, 0.5} becomes {0, -1,
    // -0.5}, which is azimuth 180 and plunge atan 0.5, about 26.57. Verticals and the zero vector
    // answer azimuth 90, unlike ToLinear, which gives 0.
    const VectorToLinearCase cases[] = {
        {"vertical up", {0, 0, 1}, 90, 90},
        {"vertical down", {0, 0, -1}, 90, 90},
        {"east", {1, 0, 0}, 90, 0},
        {"south", {0, -1, 0}, 180, 0},
        {"south-west", {-1, -1, 0}, 225, 0},
        {"west", {-1, 0, 0}, 270, 0},
        {"north, upward flipped", {0, 1, 0.5}, 180, std::atan(0.5) * 180 / M_PI},
        {"zero vector", {0, 0, 0}, 90, 0},
        {"tiny north component counts as zero", {1, 1e-16, -1}, 90, 45},
    };
    for (const VectorToLinearCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ExpectLinearNear(c.Vector.ToLinearGeologicalSystem(), c.Alpha, c.Phi);
    }
}

TEST(VectorTest, BothFramesConvertBackForEveryDownwardOrientation)
{
    // The plunges run 2.5, 10, ... 85, as the next step would be 92.5. This leaves out the
    // horizontal, where both ends are equally low, and the vertical, where the azimuth is lost.
    // All steps are multiples of 2.5 and exact in binary, so the loops gather no rounding error.
    for (double alpha = 0; alpha < 360; alpha += 7.5)
        for (double phi = 2.5; phi <= 90; phi += 7.5)
        {
            const TLinear l = TLinear::Create(alpha, phi);
            SCOPED_TRACE(::testing::Message() << l);
            // The wider tolerance leaves room for two conversions in a row. Rounding weighs more
            // on the azimuth of steep directions, whose horizontal components are small: cos 85 is
            // about 0.087.
            ExpectLinearNear(TVector3::CreateLinear(l).ToLinear(), alpha, phi, 1e-7);
            ExpectLinearNear(TVector3::CreateLinearGeological(l).ToLinearGeologicalSystem(), alpha, phi, 1e-7);
        }
}

TEST(VectorTest, StatisticsArrayPutsHorizontalDirectionsLast)
{
    const TLinearList list = {TLinear::Create(10, 0), TLinear::Create(20, 30), TLinear::Create(30, 0),
                              TLinear::Create(40, 50)};
    const TVector3Array vectors = CreateArrayFromLinearListForRichtungsStatistik(list);
    // Inclined directions come first and horizontal ones last, each group in the order of the
    // list.
    const TLinear expected[] = {TLinear::Create(20, 30), TLinear::Create(40, 50), TLinear::Create(10, 0),
                                TLinear::Create(30, 0)};
    // This has to stop the test, because the loop below indexes the four expected entries by the
    // size of the result.
    ASSERT_EQ(vectors.size(), 4u);
    for (std::size_t i = 0; i < vectors.size(); ++i)
        ExpectVectorNear(vectors[i], TVector3::CreateLinearGeological(expected[i]));
    EXPECT_TRUE(CreateArrayFromLinearListForRichtungsStatistik({}).empty());
}

TEST(VectorTest, GeologicalVectorsOfTenthsAreThoseOfTheSineAndCosine)
{
    // Whole degrees and tenths are looked up; each must be the very vector that the sine and
    // cosine of the angle give, as for every other angle.
    const auto bySine = [](const TLinear& ALinear)
    {
        double sinA = 0, cosA = 0, sinP = 0, cosP = 0;
        ::sincos(ALinear.GetAlphaRad(), &sinA, &cosA);
        ::sincos(ALinear.GetPhiRad(), &sinP, &cosP);
        // Negating the sine turns +0 into -0 for a horizontal direction; the comparison of bits
        // below depends on that sign.
        return TVector3::Create(cosP * sinA, cosP * cosA, -sinP);
    };
    int checked = 0;
    // Counting whole tenths and dividing gives the double nearest to each decimal value. Adding
    // 0.1 repeatedly would drift away from it.
    for (int tenths = -3600; tenths <= 7200; ++tenths)
        for (const double phi : {tenths / 10.0, 0.0, 30.0, 45.3, -12.7, 89.9, 90.0})
        {
            const TLinear linear = TLinear::Create(tenths / 10.0, phi);
            const TVector3 expected = bySine(linear);
            const TVector3 actual = TVector3::CreateLinearGeological(linear);
            // Comparing bytes also tells -0 from +0, which == treats as equal. ASSERT ends the
            // test at the first mismatch instead of reporting up to 75607 of them.
            ASSERT_EQ(std::memcmp(&actual, &expected, sizeof(TVector3)), 0) << linear;
            ++checked;
        }
    EXPECT_EQ(checked, 10801 * 7);
    // Near misses and -0 are computed, not looked up.
    for (const double alpha : {12.30000000001, -0.0, 720.05, 1e300})
    {
        const TLinear linear = TLinear::Create(alpha, 33.3);
        const TVector3 expected = bySine(linear);
        const TVector3 actual = TVector3::CreateLinearGeological(linear);
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(TVector3)), 0) << linear;
    }
}

TEST(VectorTest, LongStatisticsArraysAreTheSameFromSeveralThreads)
{
    // The order in which the two arguments below draw from the generator is unspecified, which
    // does no harm: the expected vectors are computed from the finished list.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> plunge(0, 90);
    // Long enough for several threads, the horizontal items unevenly spread (none in the first
    // stretch, many later), with -0 and NaN plunges among them.
    TLinearList list;
    for (int i = 0; i < 100003; ++i)
    {
        // Past index 40000 every third item is horizontal, and from 70001 to 71999 all of them
        // are.
        const bool horizontal = i > 40000 && (i % 3 == 0 || (i > 70000 && i < 72000));
        list.push_back(TLinear::Create(azimuth(random), horizontal ? (i % 2 ? 0.0 : -0.0) : plunge(random)));
    }
    // NaN != 0.0 is true, so this item belongs to the inclined group and keeps its place there.
    list[12] = TLinear::Create(list[12].Alpha(), std::numeric_limits<double>::quiet_NaN());
    // The rule on one thread: inclined items first, then horizontal ones, each in list order.
    TVector3Array expected;
    for (const bool inclined : {true, false})
        for (const TLinear& linear : list)
            if ((linear.Phi() != 0.0) == inclined)
                expected.push_back(TVector3::CreateLinearGeological(linear));
    // Comparing bits is needed because a NaN is not equal to itself. The sizes are compared first,
    // so memcmp does not read past the shorter array.
    const auto sameBits = [](const TVector3Array& A, const TVector3Array& B)
    { return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(TVector3)) == 0; };

    EXPECT_TRUE(sameBits(CreateArrayFromLinearListForRichtungsStatistik(list), expected));
    // Written over longer and shorter arrays of other vectors.
    for (const std::size_t before : {std::size_t{150000}, std::size_t{10}})
    {
        // The filler vector makes an entry that was not overwritten, or a tail that was not cut
        // off, show up as a difference.
        TVector3Array reused(before, TVector3::Create(1, 2, 3));
        FillArrayFromLinearListForRichtungsStatistik(list, reused);
        EXPECT_TRUE(sameBits(reused, expected)) << before;
    }
    TVector3Array emptied(5, TVector3::Create(1, 2, 3));
    FillArrayFromLinearListForRichtungsStatistik({}, emptied);
    EXPECT_TRUE(emptied.empty());
}

TEST(VectorTest, Vector2D)
{
    const TVector2D v = TVector2D::Create(TPoint{3, -4});
    EXPECT_EQ(v.X, 3);
    EXPECT_EQ(v.Y, -4);
    // 0.5 * v is (1.5, -2); adding the point gives (11.5, 18).
    const TVector2D w = 0.5 * v + TPoint{10, 20};
    EXPECT_DOUBLE_EQ(w.X, 11.5);
    EXPECT_DOUBLE_EQ(w.Y, 18);
    EXPECT_DOUBLE_EQ((TVector2D::Create(1, 2) * 3).Y, 6);
}

TEST(RotationsMatrixTest, RotateAnswersWithTheLowerHemisphere)
{
    struct Case
    {
        const char* Name;
        TLinear Linear;
        TLinear Axis;
        // In radians, unlike the orientations, which are in degrees.
        double Angle;
        double Alpha;
        double Phi;
    };
    // The result is always given by its lower end. Half a turn about east takes 0/30 to a vector
    // pointing south and 30 upwards, whose lower end is 0/30 again. Likewise 40/-20 turned by zero
    // answers 220/20.
    const Case cases[] = {
        {"by zero", TLinear::Create(40, 20), TLinear::Create(123, 45), 0, 40, 20},
        {"by zero, upward input", TLinear::Create(40, -20), TLinear::Create(123, 45), 0, 220, 20},
        {"about the vertical", TLinear::Create(0, 0), TLinear::Create(0, 90), M_PI / 2, 90, 0},
        {"half turn about east", TLinear::Create(0, 30), TLinear::Create(90, 0), M_PI, 0, 30},
        {"quarter turn about north lifts east down", TLinear::Create(90, 0), TLinear::Create(0, 0), M_PI / 2, 0, 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const TLinear r = TRotationsMatrix::Create(c.Axis, c.Angle).Rotate(c.Linear);
        EXPECT_NEAR(r.Phi(), c.Phi, 1e-7) << r;
        if (std::fabs(c.Phi - 90) > 1e-9) // the azimuth of the vertical is arbitrary
        {
            EXPECT_NEAR(r.Alpha(), c.Alpha, 1e-7) << r;
        }
    }
}

TEST(RotationsMatrixTest, EntriesAreAProperRotationAndIndexedFromOne)
{
    const TRotationsMatrix m = TRotationsMatrix::Create(TLinear::Create(0, 90), M_PI / 2);
    // About the downward axis by +90: north goes east.
    EXPECT_NEAR(m.GetEntry(2, 1), 1, CTolerance);
    // The first index is the row and the second the column. Column 2 is the image of east, which
    // this turn takes to south, hence -1 in the north row.
    EXPECT_NEAR(m.GetEntry(1, 2), -1, CTolerance);
    EXPECT_NEAR(m.GetEntry(3, 3), 1, CTolerance);
    ExpectVectorNear(m * TVector3::Create(1, 0, 0), {0, 1, 0});
    // Valid indices are 1 to 3, so 0 and 4 lie just outside at either end.
    EXPECT_THROW((void)m.GetEntry(0, 1), ERangeError);
    EXPECT_THROW((void)m.GetEntry(1, 4), ERangeError);
}

// Whole degrees are converted from a table; the vectors must be exactly those of the formula,
// signed zeros included (an atan2 of -0 and +0 differs by half a turn).
TEST(Vector, WholeDegreesGiveExactlyTheVectorsOfTheFormula)
{
    const auto formula = [](double AAlpha, double APhi)
    {
        const double a = AAlpha * TLinear::CFactor;
        const double p = APhi * TLinear::CFactor;
        return TVector3{std::cos(p) * std::sin(a), std::cos(p) * std::cos(a), -std::sin(p)};
    };
    // Whole degrees within and beyond one turn, both zeros, a fraction and a huge value, paired
    // with each other as azimuth and plunge: 17 * 17 = 289 combinations.
    const double angles[] = {-360, -90, -1, -0.0, 0, 1, 45, 89, 90, 180, 359, 360, 720, 721, -361, 12.5, 1e300};
    for (const double alpha : angles)
        for (const double phi : angles)
        {
            const TVector3 actual = TVector3::CreateLinearGeological(TLinear::Create(alpha, phi));
            const TVector3 expected = formula(alpha, phi);
            for (const auto& [got, want] :
                 {std::pair{actual.X, expected.X}, {actual.Y, expected.Y}, {actual.Z, expected.Z}})
            {
                EXPECT_EQ(got, want) << alpha << " " << phi;
                // EXPECT_EQ accepts -0 for +0, so the sign needs a check of its own.
                EXPECT_EQ(std::signbit(got), std::signbit(want)) << alpha << " " << phi;
            }
        }
}

// Any other angle goes through one sine-and-cosine call per angle; both frames must still give
// bit for bit the vectors of separate sine and cosine calls, which counts and statistics rely on.
TEST(Vector, AnyAngleGivesExactlyTheVectorsOfSeparateSineAndCosine)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> any(-1000, 1000);
    std::uniform_int_distribution<int> tenths(-3600, 7200);
    for (int i = 0; i < 200000; ++i)
    {
        // The periods 2 and 3 mix free angles and round ones in all four combinations. Dividing by
        // 40 gives plunges from -90 to 180 in steps of 0.025, so both tenths and values between
        // them occur.
        const double alpha = i % 2 == 0 ? any(random) : tenths(random) / 10.0;
        const double phi = i % 3 == 0 ? any(random) : tenths(random) / 40.0;
        const double a = alpha * TLinear::CFactor;
        const double p = phi * TLinear::CFactor;
        const TVector3 down = TVector3::CreateLinear(TLinear::Create(alpha, phi));
        const TVector3 geological = TVector3::CreateLinearGeological(TLinear::Create(alpha, phi));
        // Compared for equality without a tolerance. The geological vector below uses the same
        // products with X and Y exchanged and Z negated.
        ASSERT_EQ(down.X, std::cos(p) * std::cos(a)) << alpha << " " << phi;
        ASSERT_EQ(down.Y, std::cos(p) * std::sin(a)) << alpha << " " << phi;
        ASSERT_EQ(down.Z, std::sin(p)) << alpha << " " << phi;
        ASSERT_EQ(geological.X, std::cos(p) * std::sin(a)) << alpha << " " << phi;
        ASSERT_EQ(geological.Y, std::cos(p) * std::cos(a)) << alpha << " " << phi;
        ASSERT_EQ(geological.Z, -std::sin(p)) << alpha << " " << phi;
    }
}
