/*
 * Checks how TEllipseInfo is built from three clicks or from given half-axes, brought into normal
 * form, asked whether it contains a point, and turned into a list of outline points.
 * ExpectSoundOutline holds the rules for such a list and measures each point with
 * DistanceToOutline, which works from the parametric form and so does not depend on the rasteriser
 * it judges. The remaining tests cover half-axes that must give no outline and a very thin ellipse
 * whose outline must stay bounded.
 */
#include "Mathematik/Ellipse.h"
#include "Mathematik/Linear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr double CTol = 1e-12;

// Shortest distance of a point to the true outline, by dense sampling of the parametric form.
double DistanceToOutline(const TEllipseInfo& AEllipse, double AX, double AY)
{
    // Sampling can only overstate the distance, since the nearest sample is never closer than the
    // curve itself; a point off the outline cannot slip through. For the longest half-axis used
    // here, 80, neighbouring samples lie at most about 0.13 apart.
    const int steps = 4000;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < steps; ++i)
    {
        const double t = 2.0 * CPi * i / steps;
        // u runs along the Haupt axis and v along the Neben axis; the next two lines turn them by
        // Theta and move them to the centre.
        const double u = AEllipse.Haupt * std::cos(t);
        const double v = AEllipse.Neben * std::sin(t);
        const double x = AEllipse.Center.X + u * std::cos(AEllipse.Theta) - v * std::sin(AEllipse.Theta);
        const double y = AEllipse.Center.Y + u * std::sin(AEllipse.Theta) + v * std::cos(AEllipse.Theta);
        best = std::min(best, std::hypot(x - AX, y - AY));
    }
    return best;
}

// What every drawing relies on: a closed chain of 8-neighbours on the true outline, the second
// half the point mirror of the first.
void ExpectSoundOutline(const TEllipseInfo& AEllipse, const TEllipseKoordList& APoints)
{
    // An ASSERT here leaves only this helper, not the calling test. It guards the halving and the
    // indexing below.
    ASSERT_FALSE(APoints.empty());
    ASSERT_EQ(APoints.size() % 2, 0u);
    const std::size_t half = APoints.size() / 2;
    for (std::size_t i = 0; i < APoints.size(); ++i)
    {
        const TEllipseKoord& p = APoints[i];
        // The modulo pairs the last point with the first, so the closing step is held to the same
        // limit as every other.
        const TEllipseKoord& q = APoints[(i + 1) % APoints.size()];
        EXPECT_LE(std::abs(q.X - p.X), 1.0) << "gap after point " << i;
        EXPECT_LE(std::abs(q.Y - p.Y), 1.0) << "gap after point " << i;
        EXPECT_LE(DistanceToOutline(AEllipse, p.X, p.Y), 0.5 + 1e-6) << "point " << i << " off the outline";
        if (i < half)
        {
            // A point and its mirror image have the centre as their midpoint, so their coordinates
            // add up to twice the centre. Checking the first half covers every pair.
            EXPECT_EQ(p.X + APoints[i + half].X, 2.0 * AEllipse.Center.X);
            EXPECT_EQ(p.Y + APoints[i + half].Y, 2.0 * AEllipse.Center.Y);
        }
    }
}

} // namespace

TEST(EllipseTest, FromThreeClicksInBothOrders)
{
    struct Case
    {
        const char* Name;
        TPoint First, Second, Third;
        TPoint Center;
        double Haupt, Neben, Theta;
    };
    const double slope = std::atan2(80.0, 60.0);
    // The first two clicks are the ends of one axis: Haupt is half their distance and Neben the
    // distance of the third click from their line, not from the centre. In "rising on screen" the
    // third click is 50 from the centre (30, 40) but 48 from the line. The centre is rounded to
    // whole pixels, 2.5 to 2, while Haupt keeps its 2.5.
    const Case cases[] = {
        {"horizontal", {0, 0}, {100, 0}, {50, 30}, {50, 0}, 50.0, 30.0, 0.0},
        {"vertical", {0, 0}, {0, 100}, {30, 50}, {0, 50}, 50.0, 30.0, -CPi / 2.0},
        {"falling on screen", {0, 0}, {60, 80}, {0, 0}, {30, 40}, 50.0, 0.0, slope},
        {"rising on screen", {0, 80}, {60, 0}, {60, 80}, {30, 40}, 50.0, 48.0, -slope},
        {"centre rounded half to even", {0, 0}, {5, 0}, {2, 1}, {2, 0}, 2.5, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const TEllipseInfo forward = TEllipseInfo::Create(c.First, c.Second, c.Third);
        const TEllipseInfo backward = TEllipseInfo::Create(c.Second, c.First, c.Third);
        for (const TEllipseInfo& e : {forward, backward})
        {
            EXPECT_EQ(e.Center, c.Center);
            EXPECT_NEAR(e.Haupt, c.Haupt, CTol);
            EXPECT_NEAR(e.Neben, c.Neben, CTol);
            EXPECT_NEAR(e.Theta, c.Theta, CTol);
            EXPECT_GE(e.Theta, -CPi / 2.0);
            EXPECT_LE(e.Theta, CPi / 2.0);
        }
        // Whichever end was clicked first, the angle is the same number.
        EXPECT_EQ(forward.Theta, backward.Theta);
        // -0.0 equals 0.0, so the comparison above cannot tell them apart; the sign bit has to be
        // looked at. A horizontal axis clicked from right to left is where a negative zero could
        // arise.
        EXPECT_FALSE(std::signbit(forward.Theta) && forward.Theta == 0.0);
    }
}

TEST(EllipseTest, AllDirectionsFoldToTheSameAngleAsTheReversedClick)
{
    // Every axis direction on a ring of clicks, both orders: Theta agrees with the direction
    // modulo pi and is the same number for both orders.
    for (int deg = 0; deg < 360; deg += 15)
    {
        SCOPED_TRACE(deg);
        const double t = deg * CPi / 180.0;
        const TPoint a{0, 0};
        // Clicks are whole pixels, so the real direction differs a little from t: 15 degrees gives
        // (966, 259), about 15.01 degrees. The expected direction is therefore taken from b and
        // not from t.
        const TPoint b{static_cast<int>(std::lround(1000.0 * std::cos(t))),
                       static_cast<int>(std::lround(1000.0 * std::sin(t)))};
        // The third click only sets the width, so reusing the first one gives a flat ellipse and
        // leaves the angle alone.
        const TEllipseInfo e = TEllipseInfo::Create(a, b, a);
        const TEllipseInfo r = TEllipseInfo::Create(b, a, a);
        EXPECT_EQ(e.Theta, r.Theta);
        const double direction = std::atan2(static_cast<double>(b.Y), static_cast<double>(b.X));
        // The sine is zero at every multiple of pi, so this accepts a direction and its reverse
        // but nothing between them.
        EXPECT_NEAR(std::sin(e.Theta - direction), 0.0, 1e-12);
        EXPECT_GE(e.Theta, -CPi / 2.0);
        EXPECT_LE(e.Theta, CPi / 2.0);
    }
}

TEST(EllipseTest, NormalizePutsTheLongAxisFirst)
{
    struct Case
    {
        const char* Name;
        TEllipseInfo In, Out;
    };
    // When the half-axes are swapped, Theta moves by a quarter turn towards the other sign, which
    // keeps it between -pi/2 and pi/2: 0.3 becomes about -1.27 and -0.3 about 1.27. Zero goes to
    // +pi/2.
    const Case cases[] = {
        {"positive angle", TEllipseInfo::Create(10, 20, 0.3, {}), TEllipseInfo::Create(20, 10, 0.3 - CPi / 2, {})},
        {"negative angle", TEllipseInfo::Create(10, 20, -0.3, {}), TEllipseInfo::Create(20, 10, -0.3 + CPi / 2, {})},
        {"zero angle", TEllipseInfo::Create(10, 20, 0.0, {}), TEllipseInfo::Create(20, 10, CPi / 2, {})},
        {"already long first", TEllipseInfo::Create(20, 10, 0.7, {}), TEllipseInfo::Create(20, 10, 0.7, {})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TEllipseInfo e = c.In;
        e.Normalize();
        EXPECT_EQ(e.Haupt, c.Out.Haupt);
        EXPECT_EQ(e.Neben, c.Out.Neben);
        EXPECT_NEAR(e.Theta, c.Out.Theta, CTol);
    }

    // A third click farther out than half the axis: the width becomes the long axis.
    TEllipseInfo wide = TEllipseInfo::Create({0, 0}, {20, 0}, {10, 50});
    // Before this call Haupt is 10, half of the 20 between the clicks, and Neben is 50 at angle 0.
    wide.Normalize();
    EXPECT_EQ(wide.Haupt, 50.0);
    EXPECT_EQ(wide.Neben, 10.0);
    EXPECT_NEAR(wide.Theta, CPi / 2, CTol);
}

TEST(EllipseTest, Contains)
{
    const TEllipseInfo flat = TEllipseInfo::Create({0, 0}, {100, 0}, {50, 30});
    const TEllipseInfo tilted = TEllipseInfo::Create(50, 10, CPi / 4, {100, 100});
    struct Case
    {
        const char* Name;
        TEllipseInfo Ellipse;
        TPoint Point;
        bool Inside;
    };
    // The outline itself counts as inside. The corner (95, 25) lies in the bounding box, but
    // (45/50)^2 + (25/30)^2 is about 1.5 and so above 1. Both tilted points are about 42.4 from
    // the centre; only the one along the 50 axis is inside. With Neben above Haupt even the centre
    // is refused, so Normalize has to come first.
    const Case cases[] = {
        {"centre", flat, {50, 0}, true},
        {"end of the long axis (boundary)", flat, {100, 0}, true},
        {"one pixel beyond the long axis", flat, {101, 0}, false},
        {"end of the short axis", flat, {50, -30}, true},
        {"beyond the short axis", flat, {50, 31}, false},
        {"corner of the bounding box", flat, {95, 25}, false},
        {"along a tilted long axis", tilted, {130, 130}, true},
        {"across a tilted long axis", tilted, {130, 70}, false},
        {"short axis longer than the long one", TEllipseInfo::Create(10, 20, 0, {}), {0, 0}, false},
        {"both half-axes zero", TEllipseInfo::Create(0, 0, 0, {}), {500, 500}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Ellipse.Contains(c.Point), c.Inside);
    }
}

TEST(EllipseTest, RasterisedCircleOfRadiusTen)
{
    const TEllipseInfo circle = TEllipseInfo::Create(10, 10, 0, {100, 100});
    // Starts with a stray point to show that CalculatePoints replaces the list instead of adding
    // to it.
    TEllipseKoordList points{{1, 2}};
    circle.CalculatePoints(points);
    ASSERT_EQ(points.size(), 58u);
    EXPECT_EQ(points.front().X, 110.0);
    EXPECT_EQ(points.front().Y, 100.0);
    for (const TEllipseKoord& p : points)
        EXPECT_NEAR(std::hypot(p.X - 100.0, p.Y - 100.0), 10.0, 0.5);
    ExpectSoundOutline(circle, points);
}

TEST(EllipseTest, RasterisedEllipsesFollowTheOutline)
{
    const TEllipseInfo cases[] = {
        TEllipseInfo::Create(50, 30, 0.0, {0, 0}),
        TEllipseInfo::Create(50, 30, CPi / 4, {10, -5}),
        TEllipseInfo::Create(50, 30, -1.2, {300, 200}),
        TEllipseInfo::Create(40, 5, 0.3, {0, 0}),
        TEllipseInfo::Create(40, 5, -CPi / 2, {0, 0}),
        TEllipseInfo::Create(80, 3, 1.0, {0, 0}),
        TEllipseInfo::Create(3, 2, 0.5, {7, 7}),
        TEllipseInfo::Create(20, 35, 0.4, {0, 0}), // not normalised: drawn turned by a right angle
    };
    for (const TEllipseInfo& e : cases)
    {
        SCOPED_TRACE(testing::PrintToString(e));
        TEllipseKoordList points;
        e.CalculatePoints(points);
        // The outline is judged against the normalised ellipse. For the last case that is 35 by 20
        // at 0.4 - pi/2, which describes the same curve as 20 by 35 at 0.4.
        TEllipseInfo normal = e;
        normal.Normalize();
        ExpectSoundOutline(normal, points);
    }
}

TEST(EllipseTest, UnusableHalfAxesGiveNoOutline)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* Name;
        TEllipseInfo Ellipse;
    };
    // Two negative half-axes have a positive product, here 50, so a limit on the product alone
    // would let them through. NaN fails every ordered comparison and can pass a check written as
    // "too small, then refuse". 1e-3 times 4e-4 is 4e-7, just under the limit named in the case.
    const Case cases[] = {
        {"clicks on one line", TEllipseInfo::Create({0, 0}, {100, 0}, {30, 0})},
        {"product below 5e-7", TEllipseInfo::Create(1e-3, 4e-4, 0, {})},
        {"zero", TEllipseInfo::Create(0, 0, 0, {})},
        {"negative half-axes", TEllipseInfo::Create(-10, -5, 0, {})},
        {"NaN half-axis", TEllipseInfo::Create(nan, 5, 0, {})},
        {"infinite half-axis", TEllipseInfo::Create(inf, 5, 0, {})},
        {"NaN angle", TEllipseInfo::Create(10, 5, nan, {})},
        {"absurdly large", TEllipseInfo::Create(1e12, 1e11, 0.3, {})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The stray point must be gone afterwards: an early return has to empty the list too, or a
        // caller would draw an old outline.
        TEllipseKoordList points{{1, 2}};
        c.Ellipse.CalculatePoints(points);
        EXPECT_TRUE(points.empty());
    }
}

TEST(EllipseTest, NeedleEllipseStaysBounded)
{
    // Rounding makes the conic of a needle almost singular; the outline must stay a small,
    // finite list whatever the rasteriser makes of it.
    for (double theta : {0.0, 0.3, CPi / 4, 1.0})
    {
        SCOPED_TRACE(theta);
        TEllipseKoordList points;
        // The product of the half-axes is 90, far above the limit for unusable ones, so this
        // needle does reach the rasteriser.
        TEllipseInfo::Create(90000, 1e-3, theta, {}).CalculatePoints(points);
        // The bound comes to 720,032 points. No exact count is asked for, and an empty list would
        // pass as well.
        EXPECT_LE(points.size(), 2u * 4u * 90004u);
        for (const TEllipseKoord& p : points)
        {
            EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
            // The ellipse is centred on the origin, so a coordinate may exceed the half-axis of
            // 90000 by two pixels at most.
            EXPECT_LE(std::abs(p.X), 90002.0);
            EXPECT_LE(std::abs(p.Y), 90002.0);
        }
    }
}
