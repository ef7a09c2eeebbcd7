/*
 * Checks plane geometry on integer points against small figures worked out by hand: the turn of
 * three points, crossings of segments and lines, centroids, distances to an outline and the
 * cutting of a line by a rectangle. The tests share no state. Where one walks a table, the case's
 * name goes into the failure trace, so a new case needs only a new row. The last test covers a
 * polyline and its rule for being closed.
 */
#include "Mathematik/MyMathRoutines.h"
#include "Mathematik/PolyLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(MyMathRoutinesTest, OrientationOfThreePoints)
{
    // The turn follows the sign of the cross product with y counted upwards: (10, 0) x (10, 10)
    // gives 10 * 10 - 0 * 10 = 100, and positive means counter-clockwise.
    EXPECT_EQ(OrientationOfThreePoints({0, 0}, {10, 0}, {10, 10}), oCounterClockwise);
    EXPECT_EQ(OrientationOfThreePoints({10, 10}, {10, 0}, {0, 0}), oClockwise);
    EXPECT_EQ(OrientationOfThreePoints({0, 0}, {5, 5}, {10, 10}), oCollinear);
    // Beyond 32 bits the sign is still exact (a ray end at 1000000 against far outline points).
    EXPECT_EQ(OrientationOfThreePoints({0, 0}, {INT_MAX, 0}, {INT_MAX, INT_MAX}), oCounterClockwise);
    // The coordinate differences reach 4294967295 here, and the cross product is that same number.
    // Wrapped to 32 bits it would read as -1 and flip the turn.
    EXPECT_EQ(OrientationOfThreePoints({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN + 1}),
              oCounterClockwise);
    EXPECT_EQ(OrientationOfThreePoints({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN + 1, INT_MIN}), oClockwise);
    EXPECT_EQ(OrientationOfThreePoints({10, 5000}, {1000000, 5000}, {20, 5000}), oCollinear);
}

TEST(MyMathRoutinesTest, DoesIntersectOnPixelSegments)
{
    struct Case
    {
        const char* Name;
        TPoint B1, E1, B2, E2;
        bool Expected;
    };
    const Case cases[] = {
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {20, 0}, true},
        {"collinear apart", {0, 0}, {10, 0}, {11, 0}, {20, 0}, false},
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"touching at an end", {0, 0}, {10, 0}, {10, 0}, {10, 5}, true},
        {"end on the other's middle", {0, 0}, {10, 0}, {5, 0}, {5, 5}, true},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {"would cross when extended", {0, 0}, {4, 4}, {0, 10}, {10, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DoesIntersect(c.B1, c.E1, c.B2, c.E2), c.Expected);
        EXPECT_EQ(DoesIntersect(c.B2, c.E2, c.B1, c.E1), c.Expected);
    }
}

// The L splits into two parts of area 200 with centres (10, 5) and (5, 20). Their mean is (7.5,
// 12.5), and the expected (8, 12) takes the even neighbour of each half.
TEST(MyMathRoutinesTest, CentroidOfPolygon)
{
    const TPointArray open = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    TPointArray closed = open;
    closed.push_back(open.front());
    EXPECT_EQ(CentroidOfPolygon(open), (TPoint{5, 5}));
    EXPECT_EQ(CentroidOfPolygon(closed), (TPoint{5, 5}));
    // An L shape: its centroid is not the centre of its box.
    EXPECT_EQ(CentroidOfPolygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}), (TPoint{8, 12}));
    EXPECT_EQ(CentroidOfPolygon({{3, 4}, {5, 6}, {7, 8}}), (TPoint{3, 4})) << "no area: the first point";
    EXPECT_EQ(CentroidOfPolygon({{3, 4}}), (TPoint{3, 4}));
    EXPECT_THROW((void)CentroidOfPolygon({}), ERangeError);
}

TEST(MyMathRoutinesTest, ShortestDistanceToPolygon)
{
    struct Case
    {
        const char* Name;
        TPoint Point;
        TPointArray Polygon;
        double Expected;
    };
    // The unclosed square is measured without its left edge: from (-1, 5) that edge would be 1
    // away, but the nearest corners give sqrt(1 + 25). A list with fewer than two points has no
    // segment, so even a lone point sqrt(2) away yields 2147483647.
    const Case cases[] = {
        {"centre of a closed square", {5, 5}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 5},
        {"beyond the end", {20, 0}, {{0, 0}, {10, 0}}, 10},
        {"on an end point", {0, 0}, {{0, 0}, {10, 0}}, 0},
        {"foot on the segment", {3, 4}, {{0, 0}, {10, 0}}, 4},
        {"no closing segment", {-1, 5}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, std::sqrt(26.0)},
        // Collinear behind the start: the cosine rounds to -1.0000000000000002, whose arccos was
        // NaN and made the segment drop out.
        {"collinear behind the start", {-1, -1}, {{0, 0}, {1, 1}}, std::sqrt(2.0)},
        {"collinear on the segment", {2, 1}, {{0, 0}, {6, 3}}, 0},
        {"single point", {1, 1}, {{0, 0}}, 2147483647},
        {"empty", {1, 1}, {}, 2147483647},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(ShortestDistanceToPolygon(c.Point, c.Polygon), c.Expected, 1e-6);
    }
}

TEST(MyMathRoutinesTest, ArcCot)
{
    EXPECT_DOUBLE_EQ(ArcCot(0), M_PI / 2);
    EXPECT_DOUBLE_EQ(ArcCot(-1), -M_PI / 4);
    EXPECT_DOUBLE_EQ(ArcCot(1), M_PI / 4);
    // The result jumps at 0: it is pi/2 there, but just below 0 it lies barely above -pi/2, since
    // negative arguments give negative angles.
    EXPECT_GT(ArcCot(-1e-12), -M_PI / 2);
}

TEST(MyMathRoutinesTest, IntersectLines)
{
    // A line through (0, 0) rising at 45 degrees and the horizontal through (0, 10).
    EXPECT_EQ(IntersectLines({0, 0}, M_PI / 4, {0, 10}, 0), (TPoint{10, 10}));
    // The vertical through (7, 3) seen as direction pi/2 against a horizontal first line.
    EXPECT_EQ(IntersectLines({0, 5}, 0, {7, 3}, M_PI / 2), (TPoint{7, 5}));
    // The same line given from both ends: 0/0, the given point is on both lines.
    EXPECT_EQ(IntersectLines({0, 0}, 0, {4, 0}, M_PI), (TPoint{4, 0}));
    try
    {
        (void)IntersectLines({0, 0}, 0.3, {5, 5}, 0.3);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Die beiden Geraden sind parallel.");
    }
}

// At 45 degrees y falls as x grows, the reverse of IntersectLines, where the same angle leads from
// (0, 0) to (10, 10).
TEST(MyMathRoutinesTest, IntersectLineWithRectangle)
{
    const TPoint top{0, 0};
    const TPoint bottom{100, 100};
    EXPECT_EQ(IntersectLineWithRectangle({50, 40}, 0, top, bottom), TLine::Create({100, 40}, {0, 40}));
    // Over the 50 units to either side this slope moves the cut by only 0.0015, which rounds back
    // to 40.
    EXPECT_EQ(IntersectLineWithRectangle({50, 40}, 3e-5, top, bottom), TLine::Create({100, 40}, {0, 40}));
    EXPECT_EQ(IntersectLineWithRectangle({50, 40}, M_PI, top, bottom), TLine::Create({0, 40}, {100, 40}));
    // Rising at 45 degrees on screen: up and to the right, so the bottom cut lies left.
    EXPECT_EQ(IntersectLineWithRectangle({50, 50}, M_PI / 4, top, bottom), TLine::Create({0, 100}, {100, 0}));
}

TEST(PolyLineTest, IsClosedNeedsTwoPointsAndEqualEnds)
{
    // A single point is equal to itself at both ends, so comparing the ends alone would call it
    // closed.
    EXPECT_FALSE(TPolyLine({{1, 1}}, ddRight).IsClosed());
    EXPECT_FALSE(TPolyLine({}, ddRight).IsClosed());
    EXPECT_TRUE(TPolyLine({{1, 1}, {5, 5}, {1, 1}}, ddLeft).IsClosed());
    EXPECT_FALSE(TPolyLine({{1, 1}, {5, 5}, {1, 2}}, ddLeft).IsClosed());
    const TPolyLine line({{1, 1}, {2, 2}}, ddLeft);
    EXPECT_EQ(line.DataDirection(), ddLeft);
    EXPECT_EQ(line.Points().size(), 2u);
}
