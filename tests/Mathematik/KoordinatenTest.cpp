/*
 * Pins down how plane points compare, how they convert to polar form and back, and how the
 * predicates for turning direction and segments answer at their limits. Equality has a tolerance,
 * and the polar test leans on it when it compares a converted point with the expected one. The
 * orientation test works on scaled, truncated cross products, so it probes values just around the
 * cut and one too large to fit.
 */
#include "Mathematik/Koordinaten.h"

#include "Mathematik/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(KoordinatenTest, EqualityIsInclusiveWithinFiveHundredThousandths)
{
    // The tolerance applies to each coordinate, not to the distance: this pair lies about 0.00007
    // apart and is equal, while 0.00006 along a single axis is too much.
    EXPECT_TRUE(TKoordinate::Create(0, 0) == TKoordinate::Create(0.00005, -0.00005));
    EXPECT_FALSE(TKoordinate::Create(0, 0) == TKoordinate::Create(0.00006, 0));
    EXPECT_FALSE(TKoordinate::Create(0, 0) == TKoordinate::Create(0, 0.00006));
}

TEST(KoordinatenTest, PolarFormKeepsTheAngleInOneTurn)
{
    struct Case
    {
        const char* Name;
        TPolarKoordinate Polar;
        double Radius;
        double AngleInRad;
        TKoordinate Cartesian;
    };
    // Create takes degrees and AngleInRad gives radians: -90 becomes 270, or 3 pi / 2.
    const Case cases[] = {
        {"negative degrees", TPolarKoordinate::Create(1, -90), 1, 3 * M_PI / 2, {0, -1}},
        {"origin", TPolarKoordinate::Create(TKoordinate::Create(0, 0)), 0, 0, {0, 0}},
        {"from a point in the third quadrant",
         TPolarKoordinate::Create(TKoordinate::Create(-1, -1)),
         std::sqrt(2.0),
         5 * M_PI / 4,
         {-1, -1}},
        {"more than a turn", TPolarKoordinate::Create(2, 720 + 90), 2, M_PI / 2, {0, 2}},
        {"a full negative turn", TPolarKoordinate::Create(1, -360), 1, 0, {1, 0}},
        // Stepping turn by turn never finished for this one.
        {"a billion turns", TPolarKoordinate::Create(1, 360e9 + 180), 1, M_PI, {-1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(c.Polar.Radius(), c.Radius, 1e-12);
        EXPECT_NEAR(c.Polar.AngleInRad(), c.AngleInRad, 1e-6);
        // A radian error grows about 57 times in degrees, so 1e-6 above becomes about 6e-5 here
        // and still fits the margin.
        EXPECT_NEAR(c.Polar.GetAngleGrad(), c.AngleInRad * 180 / M_PI, 1e-4);
        EXPECT_TRUE(c.Polar.AsKoordinate() == c.Cartesian) << c.Polar.AsKoordinate();
    }
    // The remainder of -360 by 360 is -0.0, which the comparisons above accept as 0, so the sign
    // needs its own check.
    EXPECT_FALSE(std::signbit(TPolarKoordinate::Create(1, -360).AngleInRad()));
    EXPECT_TRUE(std::isnan(TPolarKoordinate::Create(1, std::numeric_limits<double>::infinity()).AngleInRad()));
}

TEST(KoordinatenTest, OrientationOfThreeKoordinates)
{
    const TKoordinate o = TKoordinate::Create(0, 0);
    const TKoordinate e = TKoordinate::Create(1, 0);
    const TKoordinate ne = TKoordinate::Create(1, 1);
    EXPECT_EQ(OrientationOfThreeKoordinates(o, e, ne), oCounterClockwise);
    EXPECT_EQ(OrientationOfThreeKoordinates(ne, e, o), oClockwise);
    EXPECT_EQ(OrientationOfThreeKoordinates(o, e, TKoordinate::Create(2, 0)), oCollinear);
    // Cross products below 1e-10 are truncated away.
    EXPECT_EQ(OrientationOfThreeKoordinates(o, e, TKoordinate::Create(2, 1e-11)), oCollinear);
    // With o and e one unit apart on the x axis, the cross product equals the third point's y,
    // here ten times the cut.
    EXPECT_EQ(OrientationOfThreeKoordinates(o, e, TKoordinate::Create(2, 1e-9)), oCounterClockwise);
    EXPECT_EQ(OrientationOfThreeKoordinates(o, e, TKoordinate::Create(2, -1e-9)), oClockwise);
    EXPECT_THROW(OrientationOfThreeKoordinates(o, e, TKoordinate::Create(2, std::nan(""))), EInvalidOp);
    EXPECT_THROW(OrientationOfThreeKoordinates(o, e, TKoordinate::Create(2, 1e10)), EInvalidOp)
        << "beyond the 64-bit range after scaling";
}

TEST(KoordinatenTest, DoesIntersectOnRealSegments)
{
    const auto k = [](double AX, double AY) { return TKoordinate::Create(AX, AY); };
    EXPECT_TRUE(DoesIntersect(k(0, 0), k(1, 1), k(0, 1), k(1, 0)));
    EXPECT_TRUE(DoesIntersect(k(0, 0), k(1, 0), k(0.5, 0), k(2, 0))) << "collinear overlap";
    // Lying on one line is not enough: the gap from 1 to 1.1 keeps these apart.
    EXPECT_FALSE(DoesIntersect(k(0, 0), k(1, 0), k(1.1, 0), k(2, 0)));
    EXPECT_TRUE(DoesIntersect(k(0, 0), k(1, 0), k(1, 0), k(1, 1))) << "touching at an end";
    EXPECT_FALSE(DoesIntersect(k(0, 0), k(1, 0), k(0, 0.5), k(1, 0.5)));
    EXPECT_TRUE(IsOnSegment(k(0, 0), k(0.5, 0.5), k(1, 1)));
    EXPECT_FALSE(IsOnSegment(k(0, 0), k(1.5, 0.5), k(1, 1)));
}
