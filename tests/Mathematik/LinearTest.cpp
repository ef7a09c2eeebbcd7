/*
 * Tests TLinear, a pair of azimuth and plunge in degrees, and the order used to sort lists of it.
 * Create stores angles unchecked, so values out of range are the input from which many tests
 * start: Normalized folds them into range, ToPositiveDip and ToNormal go on to the lower end or
 * the pole, and IsValid judges a result. The later tests cover rounding, differences, Modulo and
 * sorting, with an eye to ties, north and values that are huge or not finite.
 */
#include "Mathematik/Linear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double CTolerance = 1e-9;

void ExpectLinearNear(const TLinear& AActual, double AAlpha, double APhi)
{
    EXPECT_NEAR(AActual.Alpha(), AAlpha, CTolerance) << AActual;
    EXPECT_NEAR(AActual.Phi(), APhi, CTolerance) << AActual;
}

// Plunges down to -90 are in range here, although IsValid takes only 0 to 90.
void ExpectNormalizedRange(const TLinear& ALinear)
{
    EXPECT_GE(ALinear.Alpha(), 0) << ALinear;
    EXPECT_LT(ALinear.Alpha(), 360) << ALinear;
    EXPECT_GE(ALinear.Phi(), -90) << ALinear;
    EXPECT_LE(ALinear.Phi(), 90) << ALinear;
}

struct TransformCase
{
    const char* Name;
    TLinear Input;
    double Alpha;
    double Phi;
};
} // namespace

TEST(LinearTest, CreateStoresValuesAsGiven)
{
    const TLinear l = TLinear::Create(400, -30);
    EXPECT_EQ(l.Alpha(), 400);
    EXPECT_EQ(l.Phi(), -30);
    ExpectLinearNear(TLinear::CreateRad(M_PI, M_PI / 4), 180, 45);
    EXPECT_NEAR(TLinear::Create(90, 45).GetAlphaRad(), M_PI / 2, CTolerance);
    EXPECT_NEAR(TLinear::Create(90, 45).GetPhiRad(), M_PI / 4, CTolerance);
}

TEST(LinearTest, NormalizedBringsDirectionsIntoRangeWithoutLeavingTheirHemisphere)
{
    // A plunge beyond 90 degrees passes over the vertical, which also turns the azimuth by 180:
    // (10, 100) becomes 180 - 100 = 80 at 10 + 180 = 190. A plunge of 270 is -90 after a whole
    // turn comes off, so its azimuth stays.
    const TransformCase cases[] = {
        {"over the vertical", TLinear::Create(10, 100), 190, 80},
        {"under the upward vertical", TLinear::Create(10, -100), 190, -80},
        {"azimuth past 360", TLinear::Create(370, 45), 10, 45},
        {"negative azimuth", TLinear::Create(-10, 45), 350, 45},
        {"three quarter turn of plunge", TLinear::Create(0, 270), 0, -90},
        {"plunge of 180 flips the azimuth", TLinear::Create(0, 180), 180, 0},
        {"many turns of both", TLinear::Create(3 * 360 + 20, -5 * 360 + 30), 20, 30},
        {"valid value unchanged", TLinear::Create(359.5, 90), 359.5, 90},
    };
    for (const TransformCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ExpectLinearNear(c.Input.Normalized(), c.Alpha, c.Phi);
    }
}

TEST(LinearTest, NormalizedEndsForHugeAndNonFiniteAngles)
{
    // Stepping by 360 from 1e20 never got anywhere: 1e20 - 360 == 1e20.
    const TLinear huge = TLinear::Create(1e20, 1e20).Normalized();
    // Neighbouring doubles near 1e20 lie 16384 apart, so the exact direction carries no meaning
    // and only the range is checked.
    ExpectNormalizedRange(huge);
    // A billion turns, exactly representable: the whole turns come off exactly.
    const TLinear turns = TLinear::Create(360e9 + 10, -360e9 + 45).Normalized();
    EXPECT_EQ(turns.Alpha(), 10);
    EXPECT_EQ(turns.Phi(), 45);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const TLinear& l : {TLinear::Create(inf, 10), TLinear::Create(10, -inf), TLinear::Create(nan, 10)})
    {
        const TLinear n = l.Normalized();
        // One angle that is not finite makes both NaN, so the result cannot pass for a half usable
        // direction.
        EXPECT_TRUE(std::isnan(n.Alpha()) && std::isnan(n.Phi())) << n;
        EXPECT_FALSE(n.IsValid());
        EXPECT_FALSE(l.ToNormal().IsValid());
        EXPECT_FALSE(l.ToPositiveDip().IsValid());
    }
}

TEST(LinearTest, ToPositiveDipAndToNormal)
{
    const TransformCase positiveDip[] = {
        {"upward turns to the other end", TLinear::Create(10, -30), 190, 30},
        {"downward stays", TLinear::Create(370, 30), 10, 30},
        {"upward vertical", TLinear::Create(0, -90), 180, 90},
    };
    for (const TransformCase& c : positiveDip)
    {
        SCOPED_TRACE(c.Name);
        ExpectLinearNear(c.Input.ToPositiveDip(), c.Alpha, c.Phi);
    }
    // A pole stands opposite the dip direction at 90 minus the dip: (120, 30) gives 120 + 180 =
    // 300 and 90 - 30 = 60. The same step leads back, as the second row shows.
    const TransformCase normals[] = {
        {"pole of a plane", TLinear::Create(120, 30), 300, 60},
        {"plane of a pole", TLinear::Create(300, 60), 120, 30},
        {"horizontal plane", TLinear::Create(0, 0), 180, 90},
        {"vertical pole", TLinear::Create(0, 90), 180, 0},
    };
    for (const TransformCase& c : normals)
    {
        SCOPED_TRACE(c.Name);
        ExpectLinearNear(c.Input.ToNormal(), c.Alpha, c.Phi);
    }
}

TEST(LinearTest, ToDataType)
{
    const TLinear invalid = TLinear::Create(400, 100);
    EXPECT_EQ(invalid.ToDataType(dtLinear).Alpha(), 400);
    EXPECT_EQ(invalid.ToDataType(dtLinear).Phi(), 100);
    ExpectNormalizedRange(invalid.ToDataType(dtPlane));
    ExpectLinearNear(TLinear::Create(120, 30).ToDataType(dtPlane), 300, 60);
    try
    {
        (void)invalid.ToDataType(TDataType(2));
        // FAIL returns from the test, so this line is reached only if the cast value 2 was
        // accepted. The message below is compared character by character, number included.
        FAIL() << "no exception";
    }
    catch (const ELinearException& e)
    {
        EXPECT_STREQ(e.what(), "Unerwarteter Datentype (2) in TLinear.ToDataType");
    }
}

TEST(LinearTest, IsValidAndEquality)
{
    EXPECT_FALSE(TLinear::Create(400, 30).IsValid());
    // The azimuth range is half open, so 360 is refused while 0 is taken; the plunge range
    // includes 90.
    EXPECT_FALSE(TLinear::Create(360, 30).IsValid());
    EXPECT_TRUE(TLinear::Create(0, 90).IsValid());
    EXPECT_FALSE(TLinear::Create(0, 90.0001).IsValid());
    EXPECT_FALSE(TLinear::Create(0, -0.0001).IsValid());

    EXPECT_TRUE(TLinear::Create(10, 20) == TLinear::Create(10.0004, 20.0004));
    // The tolerance ends between 0.0004 and 0.0005 degrees, and azimuths are not compared across
    // north: 0 and 360 differ.
    EXPECT_FALSE(TLinear::Create(10, 20) == TLinear::Create(10.0005, 20));
    EXPECT_FALSE(TLinear::Create(10, 20) == TLinear::Create(10, 20.001));
    EXPECT_FALSE(TLinear::Create(0, 20) == TLinear::Create(360, 20));
    EXPECT_TRUE(TLinear::Create(0, 20) != TLinear::Create(359.9999, 20));
}

TEST(LinearTest, RoundGradRoundsHalvesToEven)
{
    ExpectLinearNear(TLinear::Create(10.5, 11.5).RoundGrad(), 10, 12);
    ExpectLinearNear(TLinear::Create(0.5, 1.5).RoundGrad(), 0, 2);
    ExpectLinearNear(TLinear::Create(370.4, -2.6).RoundGrad(), 370, -3);
}

// A computed direction just west of north is shown and stored as 0, never as 360, which no list
// takes; an azimuth that was 360 or more before rounding stays as it was (no normalisation), and
// a plunge that rounds to zero from below is 0, not -0.
TEST(LinearTest, RoundGradTakesNorthTo0)
{
    struct TCase
    {
        const char* Name;
        TLinear Given;
        double Alpha;
        double Phi;
    };
    // 359.5 rounds half to even to 360 and so becomes 0, whereas 360.2 also rounds to 360 but
    // stays, because it was past 360 before rounding.
    for (const TCase& c :
         {TCase{"just west of north", TLinear::Create(359.6, 30.4), 0, 30},
          TCase{"half a degree west of north", TLinear::Create(359.5, 29.5), 0, 30},
          TCase{"north itself", TLinear::Create(0.4, 90), 0, 90}, TCase{"360 given", TLinear::Create(360, 45), 360, 45},
          TCase{"past 360", TLinear::Create(360.2, 45), 360, 45},
          TCase{"plunge just above the horizon", TLinear::Create(10, -0.3), 10, 0}})
    {
        const TLinear rounded = c.Given.RoundGrad();
        EXPECT_EQ(rounded.Alpha(), c.Alpha) << c.Name;
        EXPECT_EQ(rounded.Phi(), c.Phi) << c.Name;
        // EXPECT_EQ takes -0.0 for 0, so the sign is checked apart.
        EXPECT_FALSE(std::signbit(rounded.Alpha()) || std::signbit(rounded.Phi())) << c.Name;
    }
}

TEST(LinearTest, DeltaAlphaMeasuresAcrossNorth)
{
    // The plain difference is 340; the shorter way across north is 360 - 340 = 20, whichever
    // azimuth comes first.
    EXPECT_DOUBLE_EQ(TLinear::Create(350, 0).DeltaAlpha(TLinear::Create(10, 0)), 20);
    EXPECT_DOUBLE_EQ(TLinear::Create(10, 0).DeltaAlpha(TLinear::Create(350, 0)), 20);
    EXPECT_DOUBLE_EQ(TLinear::Create(100, 0).DeltaAlpha(TLinear::Create(40, 0)), 60);
    EXPECT_DOUBLE_EQ(TLinear::Create(0, 10).DeltaPhi(TLinear::Create(0, 70)), 60);
}

TEST(LinearTest, ModuloKeepsTheSignOfTheValue)
{
    EXPECT_DOUBLE_EQ(TLinear::Modulo(7, 3), 1);
    EXPECT_DOUBLE_EQ(TLinear::Modulo(-7, 3), -1);
    EXPECT_DOUBLE_EQ(TLinear::Modulo(2, 3), 2);
    EXPECT_DOUBLE_EQ(TLinear::Modulo(6, 3), 0);
    // Repeated subtraction never finished for these.
    EXPECT_DOUBLE_EQ(TLinear::Modulo(1e300, 7), std::fmod(1e300, 7));
    // No exception here: a value that is not finite yields NaN, while a bad modulus raises.
    EXPECT_TRUE(std::isnan(TLinear::Modulo(std::numeric_limits<double>::infinity(), 3)));
    EXPECT_TRUE(std::isnan(TLinear::Modulo(std::numeric_limits<double>::quiet_NaN(), 3)));
}

TEST(LinearTest, ModuloRefusesAModulusThatIsNotPositive)
{
    try
    {
        (void)TLinear::Modulo(1, 0);
        FAIL() << "no exception";
    }
    catch (const EDivByZero& e)
    {
        EXPECT_STREQ(e.what(), "TLinear.Modulo(1.00,0.00) nicht definiert");
    }
    EXPECT_THROW((void)TLinear::Modulo(1, -2), ERangeError);
    EXPECT_THROW((void)TLinear::Modulo(1, std::numeric_limits<double>::quiet_NaN()), ERangeError);
}

TEST(LinearTest, SortLinAscOrdersByDescendingRoundedAzimuthThenPlunge)
{
    // A positive result puts the second argument first, so 200 goes before 10.
    EXPECT_GT(SortLinAsc(TLinear::Create(10, 0), TLinear::Create(200, 0)), 0);
    // Azimuths 0.2 apart tie, and the result is the second plunge minus the first, 80 - 10 = 70,
    // so the steeper line comes first.
    EXPECT_EQ(SortLinAsc(TLinear::Create(50.2, 10), TLinear::Create(50.4, 80)), 70);
    // A half-degree tie rounds to even, so the plunge decides.
    EXPECT_EQ(SortLinAsc(TLinear::Create(10, 5), TLinear::Create(10.5, 5)), 0);

    TLinearList list = {TLinear::Create(10, 0), TLinear::Create(200, 0), TLinear::Create(90, 0),
                        TLinear::Create(50.2, 10), TLinear::Create(50.4, 80)};
    SortLinearList(list);
    const TLinearList expected = {TLinear::Create(200, 0), TLinear::Create(90, 0), TLinear::Create(50.4, 80),
                                  TLinear::Create(50.2, 10), TLinear::Create(10, 0)};
    // Stops the test on a wrong size, since with a longer list the loop would read past the end of
    // expected.
    ASSERT_EQ(list.size(), expected.size());
    // The tolerance of == is far below the 0.2 degrees between 50.2 and 50.4, so a swap of the two
    // would show.
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], expected[i]) << "at " << i;
}
