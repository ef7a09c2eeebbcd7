/*
 * Checks polylines of contour lines that know on which side their data lie, and the tree that
 * nests closed rings. Pieces are joined end to end by Add and Merge, closed rings are queried for
 * orientation, containment and distance, and Insert cuts one ring into another. The tree files
 * rings by containment, and its Merge reduces them to a single polygon, which is checked with an
 * even-odd fill. K, S, Ring and Square build the input.
 */
#include "Mathematik/IsolinienSegment.h"

#include "EvenOddFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TKoordinate K(double AX, double AY)
{
    return TKoordinate::Create(AX, AY);
}

// The side is relative to the running direction, so a piece read backwards has the other side: a
// to z with ddRight is the same piece as z to a with ddLeft.
TKoordinatenSegment S(const TKoordinate& ABeginn, const TKoordinate& AEnde, TDataDirection ADirection)
{
    return TKoordinatenSegment::Create(ABeginn, AEnde, ADirection);
}

// A closed polyline through the points, the first repeated at the end.
std::unique_ptr<TIsolinenSegment> Ring(const std::vector<TKoordinate>& APoints, TDataDirection ADirection)
{
    auto result = std::make_unique<TIsolinenSegment>(S(APoints[0], APoints[1], ADirection));
    for (std::size_t i = 2; i < APoints.size(); ++i)
        result->AddKoordinate(APoints[i], false);
    // Repeating the first point is what closes the ring, so a square has 5 points.
    result->AddKoordinate(APoints[0], false);
    return result;
}

// An axis-parallel square ring, counter-clockwise.
std::unique_ptr<TIsolinenSegment> Square(double AX, double AY, double ASize, TDataDirection ADirection = ddLeft)
{
    return Ring({K(AX, AY), K(AX + ASize, AY), K(AX + ASize, AY + ASize), K(AX, AY + ASize)}, ADirection);
}

} // namespace

TEST(IsolinenSegment, JoiningCasesAddTheMissingPoint)
{
    const TKoordinate a = K(0, 0), b = K(1, 0), z = K(5, 5);
    struct TCase
    {
        const char* Name;
        TKoordinatenSegment Piece;
        std::vector<TKoordinate> Expected;
    };
    // In the two cases with ddRight the piece has to be turned round before it matches the ddLeft
    // line; the line keeps its own direction throughout.
    const std::vector<TCase> cases = {
        {"EndeAtFirstSameDirection", S(z, a, ddLeft), {z, a, b}},
        {"BeginnAtFirstOtherDirection", S(a, z, ddRight), {z, a, b}},
        {"BeginnAtLastSameDirection", S(b, z, ddLeft), {a, b, z}},
        {"EndeAtLastOtherDirection", S(z, b, ddRight), {a, b, z}},
    };
    for (const TCase& c : cases)
    {
        TIsolinenSegment line(S(a, b, ddLeft));
        ASSERT_TRUE(line.Fits(c.Piece)) << c.Name;
        line.Add(c.Piece);
        EXPECT_EQ(line.GetKoordinates(), c.Expected) << c.Name;
        EXPECT_EQ(line.DataDirection(), ddLeft) << c.Name;
    }

    TIsolinenSegment line(S(a, b, ddLeft));
    // Touching an end, but from the wrong side.
    for (const TKoordinatenSegment& piece : {S(a, z, ddLeft), S(z, b, ddLeft), S(z, K(7, 7), ddLeft)})
        EXPECT_FALSE(line.Fits(piece));
    try
    {
        line.Add(S(z, K(7, 7), ddRight));
        FAIL() << "no exception";
    }
    catch (const EIsoLinienException& e)
    {
        EXPECT_STREQ(e.what(), "TIsolinenSegment.Add: (5.00/5.00)-(7.00/7.00) Rechts kann zu (0.00/0.00)-(1.00/0.00) "
                               "Links nicht hinzugefügt werden.");
    }
}

TEST(IsolinenSegment, MergeJoinsWithoutRepeatingTheSharedPoint)
{
    const TKoordinate a = K(0, 0), b = K(1, 0), c = K(2, 0), d = K(3, 0);
    struct TCase
    {
        const char* Name;
        TKoordinatenSegment Other;
        std::vector<TKoordinate> Expected;
    };
    // Own polyline b -> c (ddLeft); the other one has two points.
    const std::vector<TCase> cases = {
        {"FirstAtFirstOtherDirection", S(b, a, ddRight), {a, b, c}},
        {"FirstAtLastSameDirection", S(c, d, ddLeft), {b, c, d}},
        {"LastAtFirstSameDirection", S(a, b, ddLeft), {a, b, c}},
        {"LastAtLastOtherDirection", S(d, c, ddRight), {b, c, d}},
    };
    for (const TCase& item : cases)
    {
        TIsolinenSegment own(S(b, c, ddLeft));
        TIsolinenSegment other(item.Other);
        own.Merge(other);
        EXPECT_EQ(own.GetKoordinates(), item.Expected) << item.Name;
        EXPECT_EQ(other.Count(), 2) << "the other polyline stays";
    }

    TIsolinenSegment own(S(b, c, ddLeft));
    // A polyline cannot be merged with itself, nor, below, with one that shares no end with it.
    EXPECT_THROW(own.Merge(own), EIsoLinienException);
    TIsolinenSegment apart(S(K(9, 9), K(8, 8), ddLeft));
    EXPECT_THROW(own.Merge(apart), EIsoLinienException);
}

TEST(IsolinenSegment, ShapeQueries)
{
    // Closeable: ends within 0.105 in x and in y.
    TIsolinenSegment nearly(S(K(0, 0), K(0.5, 0.5), ddLeft));
    nearly.AddKoordinate(K(0.1, 0.05), false);
    EXPECT_TRUE(nearly.GetIsCloseable());
    TIsolinenSegment far(S(K(0, 0), K(0.5, 0.5), ddLeft));
    far.AddKoordinate(K(0.11, 0.05), false);
    EXPECT_FALSE(far.GetIsCloseable());

    EXPECT_EQ(Square(0, 0, 1)->GetOrientation(), oCounterClockwise);
    auto clockwise = Square(0, 0, 1);
    clockwise->Reverse();
    EXPECT_EQ(clockwise->GetOrientation(), oClockwise);
    EXPECT_EQ(clockwise->DataDirection(), ddRight) << "reversing swaps the side";
    EXPECT_EQ(far.GetOrientation(), oCollinear) << "open";
    // The triangle is closed, but its area is only 0.001 * 0.001 / 2 = 5e-7.
    EXPECT_EQ(Ring({K(0, 0), K(1e-3, 0), K(1e-3, 1e-3)}, ddLeft)->GetOrientation(), oCollinear) << "area below 5e-5";

    const auto square = Square(0, 0, 1);
    EXPECT_TRUE(square->PointInside(K(0.5, 0.5)));
    EXPECT_TRUE(square->PointInside(K(1, 0.5))) << "on the edge";
    EXPECT_TRUE(square->PointInside(K(0, 0))) << "a corner";
    EXPECT_FALSE(square->PointInside(K(1.5, 0.5)));
    EXPECT_FALSE(square->PointInside(K(0.5, -0.1)));
    // The ends of this polyline are near enough to be closeable, but it has not been closed, so it
    // has no inside.
    EXPECT_FALSE(nearly.PointInside(K(0.2, 0.2))) << "open";

    // The first line leaves the square through its right edge; the second stays within and meets
    // no edge.
    EXPECT_TRUE(square->Intersects(K(0.5, 0.5), K(2, 0.5)));
    EXPECT_FALSE(square->Intersects(K(0.2, 0.2), K(0.8, 0.8)));

    TKoordinate p, q;
    const auto right = Square(1.3, 0, 0.5);
    // The result is the squared distance: the gap is 1.3 - 1 = 0.3, hence 0.09. p receives the
    // point on the ring called, q the one on the argument.
    EXPECT_NEAR(square->ClosestDistance(*right, p, q), 0.09, 1e-12);
    EXPECT_EQ(p, K(1, 0));
    EXPECT_EQ(q, K(1.3, 0));
    EXPECT_THROW(square->ClosestDistance(far, p, q), EIsoLinienException);
}

TEST(IsolinenSegment, InsertCutsAHoleInByAKeyhole)
{
    auto outer = Square(0, 0, 4);
    // A ring of 5 points (4 distinct), entered at its third point.
    auto hole = Ring({K(1, 1), K(1, 2), K(2, 2), K(2, 1)}, ddLeft);
    // The path leaves the outer ring at (4, 0), enters the hole at (2, 2), goes once round it and
    // returns the same way. That adds the 4 distinct points plus a second (2, 2) and a second (4,
    // 0), six in all.
    outer->Insert(*hole, K(4, 0), K(2, 2));
    EXPECT_EQ(outer->Count(), 5 + 6);
    const std::vector<TKoordinate> expected = {K(0, 0), K(4, 0), K(2, 2), K(2, 1), K(1, 1), K(1, 2),
                                               K(2, 2), K(4, 0), K(4, 4), K(0, 4), K(0, 0)};
    EXPECT_EQ(outer->GetKoordinates(), expected);
    EXPECT_EQ(hole->Count(), 5) << "the hole keeps its points";

    auto open = std::make_unique<TIsolinenSegment>(S(K(0, 0), K(1, 1), ddLeft));
    EXPECT_THROW(outer->Insert(*open, K(0, 0), K(0, 0)), EIsoLinienException);
    auto other = Square(1, 1, 1);
    try
    {
        // The entry has to be an existing point of the outer ring and the exit one of the inserted
        // ring; (3, 3) is neither, so it fails here in the first role and below in the second.
        outer->Insert(*other, K(3, 3), K(1, 1));
        FAIL() << "no exception";
    }
    catch (const EIsoLinienException& e)
    {
        EXPECT_STREQ(e.what(), "Eintrittspunkt (3.00000/3.00000) in Isoliniensegment nicht gefunden.");
    }
    EXPECT_THROW(outer->Insert(*other, K(0, 0), K(3, 3)), EIsoLinienException);
}

TEST(IsolinienSegmentTree, FilesRingsByContainmentAndRefusesOthers)
{
    // The tree takes over the ring it is given; here it becomes the root, and rings added later
    // must lie in it.
    TIsolinienSegmentTree tree(Square(0, 0, 10));
    tree.Add(Square(1, 1, 4));
    tree.Add(Square(6, 6, 3));
    tree.Add(Square(2, 2, 1)); // inside the first child
    ASSERT_EQ(tree.Children().size(), 2u);
    EXPECT_EQ(tree.Children()[0]->Children().size(), 1u);

    EXPECT_THROW(tree.Add(Square(20, 20, 1)), EIsoLinienException);
    EXPECT_THROW(tree.Add(std::make_unique<TIsolinenSegment>(S(K(1, 1), K(2, 2), ddLeft))), EIsoLinienException);
    EXPECT_THROW(tree.AddTree(std::make_unique<TIsolinienSegmentTree>(Square(20, 20, 1))), EIsoLinienException);
    // Of this square's corners only (2, 2) lies in the root, so a true result does not mean that
    // the whole ring is inside.
    EXPECT_TRUE(tree.Contains(*Square(-1, -1, 3))) << "one sample point inside suffices";
}

// An outer ring with two holes, one of which holds an island: after merging, one polygon whose
// even-odd fill paints the ring, leaves the holes empty and paints the island again.
TEST(IsolinienSegmentTree, MergeMakesOneEvenOddPolygon)
{
    TIsolinienSegmentTree tree(Square(0, 0, 10));
    tree.Add(Square(1, 1, 4, ddRight));
    tree.Add(Square(6, 6, 3, ddRight));
    tree.Add(Square(2, 2, 1));
    // Children are cut into their parents by keyholes, after which the root ring alone is left, to
    // be taken out by ExtractSegment.
    tree.Merge();
    EXPECT_TRUE(tree.Children().empty());
    std::unique_ptr<TIsolinenSegment> ring = tree.ExtractSegment();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->GetIsClosed());
    EXPECT_EQ(ring->DataDirection(), ddLeft);
    const TKoordinateArray polygon = ring->GetKoordinates();
    // The outer ring has 5 points, and each of the three inner squares adds 6, as in the keyhole
    // test above: 23 in all.
    EXPECT_EQ(polygon.size(), 5u + 3 * 6);

    struct TProbe
    {
        TKoordinate Point;
        bool Filled;
    };
    // The number of rings round a point decides: (2.5, 2.5) lies in the outer ring, a hole and the
    // island, 3 and so filled; (4.5, 1.5) lies in 2 and stays empty. (5.5, 5.5) is between the
    // holes, in the outer ring only. The keyhole bridges are run through twice and cancel out.
    const TProbe probes[] = {{K(0.5, 9.5), true}, {K(5.5, 5.5), true},  {K(1.5, 4.5), false}, {K(7.5, 7.5), false},
                             {K(2.5, 2.5), true}, {K(4.5, 1.5), false}, {K(11, 5), false},    {K(8.7, 6.3), false}};
    for (const TProbe& probe : probes)
        EXPECT_EQ(FilledEvenOdd(polygon, probe.Point), probe.Filled) << probe.Point;
}
