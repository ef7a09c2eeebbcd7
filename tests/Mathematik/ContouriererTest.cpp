/*
 * Checks how contour lines are cut out of a grid of counts, chained into polylines and closed for
 * filling. Small helpers build grids with chosen counts, run a scan and work out the expected
 * points by hand in the projected plane. The first tests look at the pieces of single squares. The
 * later ones put a level on top of a grid, a projector and the object that joins them, where
 * asking for the lines traces them again once a setting, the grid or the projector has changed.
 * Some feed the level pieces or polylines directly, run one closing or merging step and read the
 * stored result.
 */
#include "Mathematik/Contourierer.h"

#include "EvenOddFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
TKoordinate K(double AX, double AY)
{
    return TKoordinate::Create(AX, AY);
}

// A small grid laid out like the direction grid (cell (r, c) at azimuth 3 (c0 + c), dip
// 3 (r0 + r)), with the counts given; -1 leaves a cell invalid. Levels are counts.
class TTestGrid : public TCountingGridBase
{
public:
    // The column count comes from the first row, so the outer vector must not be empty and the
    // other rows must be at least as long. A cell given as -1 is never touched and so keeps the
    // invalid state of a new cell, while a count of 0 still makes the cell valid.
    TTestGrid(const std::vector<std::vector<int>>& ACounts, int AFirstRow = 10, int AFirstCol = 0)
        : TCountingGridBase(std::int32_t(ACounts.size()), std::int32_t(ACounts[0].size()))
    {
        for (int r = 0; r < RowCount(); ++r)
            for (int c = 0; c < ColCount(); ++c)
                if (ACounts[r][c] >= 0)
                {
                    GetCell(r, c).SetLinear(3.0 * (AFirstCol + c), 3.0 * (AFirstRow + r));
                    GetCell(r, c).Increment(ACounts[r][c]);
                }
    }
    // With 100 data a percentage and a count are the same number: 5 % of 100 is 5.
    std::int32_t GetCount() const override { return 100; }
};

// Collects the pieces in the order the scan reports them, which the saddle tests rely on when they
// index the result. Without a projector a default one is used, the same kind that Between uses, so
// expected and actual points come from one projection.
std::vector<TKoordinatenSegment> Pieces(TCountingGridBase& AGrid, double ALevel, TProjector* AProjector = nullptr)
{
    TProjector lambert;
    TContourierer contourierer(AGrid, AProjector ? *AProjector : lambert);
    std::vector<TKoordinatenSegment> result;
    contourierer.Scan(ALevel, [&](const TKoordinatenSegment& ASegment) { result.push_back(ASegment); });
    return result;
}

// The point at t between the projected cells a and b.
TKoordinate Between(const TCountingGridBase& AGrid, int ARowA, int AColA, int ARowB, int AColB, double AT)
{
    TProjector lambert;
    const TKoordinate a = lambert.Project(AGrid.GetLinear(ARowA, AColA));
    const TKoordinate b = lambert.Project(AGrid.GetLinear(ARowB, AColB));
    // The interpolation runs along the straight line in the projected plane, not along the sphere:
    // 0 gives cell a, 1 gives cell b. Projecting an interpolated direction instead would give a
    // slightly different point and miss the tight tolerance of ExpectNear.
    return K(a.X + AT * (b.X - a.X), a.Y + AT * (b.Y - a.Y));
}

void ExpectNear(const TKoordinate& AActual, const TKoordinate& AExpected, const char* AWhat)
{
    EXPECT_NEAR(AActual.X, AExpected.X, 1e-12) << AWhat;
    EXPECT_NEAR(AActual.Y, AExpected.Y, 1e-12) << AWhat;
}

// Positive when the point lies to the left of the line from AFrom to ATo, negative on the right,
// zero on the line. From (0, 0) to (1, 0) the point (0, 1) gives 1 * 1 - 0 * 0 = 1, so it is on
// the left.
double Cross(const TKoordinate& AFrom, const TKoordinate& ATo, const TKoordinate& APoint)
{
    return (ATo.X - AFrom.X) * (APoint.Y - AFrom.Y) - (ATo.Y - AFrom.Y) * (APoint.X - AFrom.X);
}

// Azimuth and plunge scatter independently, in degrees, around the given direction. The fixed seed
// makes the list repeatable. Nothing limits the plunge, so a shallow cluster also holds directions
// that point upward.
TLinearList Cluster(double AAzimut, double APlunge, double AScatter, int ACount, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::normal_distribution<double> scatter(0, AScatter);
    TLinearList result;
    for (int i = 0; i < ACount; ++i)
        result.push_back(TLinear::Create(AAzimut + scatter(random), APlunge + scatter(random)));
    return result;
}
} // namespace

TEST(Contourierer, EdgesAreInterpolatedBetweenTheProjectedCells)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::vector<int>> Counts;
        double Level;
        double T; // along the top edge from (0, 0) to (0, 1)
    };
    // T is (level - first) / (second - first), held between 0.01 and 0.99 so that a crossing never
    // falls on a cell. Level 0.01 between 0 and 10 gives 0.001 and becomes 0.01; 9.99 gives 0.999
    // and becomes 0.99. A count equal to the level is on the low side, so 5 to 10 at level 5 is
    // crossed at T = 0, moved to 0.01. Downward, (2 - 10) / (0 - 10) = 0.8.
    const std::vector<TCase> cases = {
        {"Halfway", {{0, 10}, {0, 10}}, 5.0, 0.5},
        {"NearTheLowCellClamped", {{0, 10}, {0, 10}}, 0.01, 0.01},
        {"NearTheHighCellClamped", {{0, 10}, {0, 10}}, 9.99, 0.99},
        {"FromTheLevelUpward", {{5, 10}, {5, 10}}, 5.0, 0.01},
        {"Downward", {{10, 0}, {10, 0}}, 2.0, 0.8},
    };
    for (const TCase& c : cases)
    {
        TTestGrid grid(c.Counts);
        const auto pieces = Pieces(grid, c.Level);
        // Asserted rather than expected, because the next lines index the first piece and an empty
        // result has none.
        ASSERT_EQ(pieces.size(), 1u) << c.Name;
        ExpectNear(pieces[0].Beginn, Between(grid, 0, 0, 0, 1, c.T), c.Name);
        ExpectNear(pieces[0].Ende, Between(grid, 1, 0, 1, 1, c.T), c.Name);
    }
}

TEST(Contourierer, SquaresWithoutTwoCrossingsGiveNothing)
{
    const std::vector<std::vector<std::vector<int>>> grids = {
        {{5, 5}, {5, 5}},   // equal to the level: not crossed
        {{9, 10}, {7, 6}},  // all above
        {{1, 0}, {5, 2}},   // all at or below
        {{-1, 10}, {0, 10}} // one crossing beside an invalid cell
    };
    for (const auto& counts : grids)
    {
        TTestGrid grid(counts);
        EXPECT_TRUE(Pieces(grid, 5.0).empty()) << counts[0][0] << " " << counts[0][1];
    }
}

TEST(Contourierer, SaddleJoinsTopWithLeftAndBottomWithRight)
{
    // The high corners are (0, 0) and (1, 1), so all four edges are crossed and the crossings
    // could be paired in two ways. The test fixes the pairing, the order of the two pieces and
    // their direction.
    TTestGrid grid({{10, 0}, {0, 10}});
    const auto pieces = Pieces(grid, 5.0);
    ASSERT_EQ(pieces.size(), 2u);
    ExpectNear(pieces[0].Beginn, Between(grid, 0, 0, 0, 1, 0.5), "top");
    ExpectNear(pieces[0].Ende, Between(grid, 0, 0, 1, 0, 0.5), "left");
    EXPECT_EQ(pieces[0].Direction, ddRight);
    ExpectNear(pieces[1].Beginn, Between(grid, 1, 0, 1, 1, 0.5), "bottom");
    ExpectNear(pieces[1].Ende, Between(grid, 0, 1, 1, 1, 0.5), "right");
    EXPECT_EQ(pieces[1].Direction, ddRight);
}

// The direction table puts the counts above the level on the side it names, for every way a
// square can be cut, wherever the square lies in the net and in either hemisphere.
TEST(Contourierer, DataDirectionPointsToTheHigherCounts)
{
    // Squares at the rim of the net, inside it and near its ends: {0, 0} touches dip 0, {28, 119}
    // has azimuths 357 and 360 and dips 84 and 87. Dip 90 is left out, as there the azimuths fall
    // together in one point and the square loses an edge.
    const std::pair<int, int> places[] = {{0, 0}, {10, 30}, {20, 61}, {2, 95}, {28, 119}};
    for (TSphereType sphere : {stLower, stUpper})
        for (const auto& [row, col] : places)
            for (int mask = 1; mask < 15; ++mask)
            {
                // Bits 1, 2, 4 and 8 raise the corners (0, 0), (0, 1), (1, 0) and (1, 1) to 10.
                // Mask 3, for example, makes the top row high and the bottom row low. Masks 0 and
                // 15 are not run because a uniform square has no crossing.
                const std::vector<std::vector<int>> counts = {{mask & 1 ? 10 : 0, mask & 2 ? 10 : 0},
                                                              {mask & 4 ? 10 : 0, mask & 8 ? 10 : 0}};
                TTestGrid grid(counts, row, col);
                TProjector projector;
                projector.SetSphereType(sphere);
                for (const TKoordinatenSegment& piece : Pieces(grid, 5.0, &projector))
                {
                    // Every corner on the data side is high, every corner on the other side low.
                    for (int r = 0; r < 2; ++r)
                        for (int c = 0; c < 2; ++c)
                        {
                            const double side =
                                Cross(piece.Beginn, piece.Ende, projector.Project(grid.GetLinear(r, c)));
                            const bool dataSide = piece.Direction == ddLeft ? side > 0 : side < 0;
                            if (mask == 6 || mask == 9)
                                continue; // saddles: checked below
                            EXPECT_EQ(dataSide, counts[r][c] == 10)
                                << "square " << row << "/" << col << " mask " << mask << " corner " << r << c;
                        }
                }
            }
}

TEST(Contourierer, SaddlePiecesCutOffTheirCornerOnTheRightSide)
{
    TProjector projector;
    // Mask 6 raises (0, 1) and (1, 0), mask 9 the other diagonal. A saddle piece has corners of
    // both kinds on its far side, so only the single corner it cuts off can tell whether the
    // direction is right.
    for (int mask : {6, 9})
    {
        const std::vector<std::vector<int>> counts = {{mask & 1 ? 10 : 0, mask & 2 ? 10 : 0},
                                                      {mask & 4 ? 10 : 0, mask & 8 ? 10 : 0}};
        TTestGrid grid(counts);
        const auto pieces = Pieces(grid, 5.0);
        ASSERT_EQ(pieces.size(), 2u);
        // Top-left cuts off corner (0, 0), bottom-right corner (1, 1).
        const int corners[2][2] = {{0, 0}, {1, 1}};
        for (int i = 0; i < 2; ++i)
        {
            const int r = corners[i][0];
            const int c = corners[i][1];
            const double side = Cross(pieces[i].Beginn, pieces[i].Ende, projector.Project(grid.GetLinear(r, c)));
            const bool dataSide = pieces[i].Direction == ddLeft ? side > 0 : side < 0;
            EXPECT_EQ(dataSide, counts[r][c] == 10) << "mask " << mask << " piece " << i;
        }
    }
}

TEST(Isolinie, PropertiesSignalAndMarkForRebuild)
{
    TCountingGridRichtungsDaten grid;
    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinie level(contourierer);
    EXPECT_EQ(level.Color(), 0u);
    EXPECT_FALSE(level.Show());
    EXPECT_FALSE(level.Filled());
    EXPECT_EQ(level.GrenzwertInProzent(), 1.0);
    EXPECT_TRUE(level.Dirty());
    int signals = 0;
    level.OnChange().RegisterCallback(
        &level,
        [&](int, TObject* APayload)
        {
            EXPECT_EQ(APayload, &level);
            ++signals;
        },
        0);

    // Asking for the line count traces the level and clears the mark without a signal. The same
    // call further down clears it again, so that each later check of Dirty shows the effect of the
    // change just before it.
    EXPECT_EQ(level.GetLineCount(), 0);
    EXPECT_FALSE(level.Dirty());
    // The second call sets the colour already there and sends nothing, so colour and visibility
    // make two signals together.
    level.SetColor(0xFF);
    level.SetColor(0xFF);
    level.SetShow(true);
    EXPECT_EQ(signals, 2);
    EXPECT_FALSE(level.Dirty()) << "colour and visibility leave the polylines";
    level.SetFilled(true);
    EXPECT_TRUE(level.Dirty());
    level.GetLineCount();
    level.SetGrenzwertInProzent(1.0);
    EXPECT_FALSE(level.Dirty()) << "same value";
    // NaN is unequal even to itself, so both calls pass as changes. They are signals four and
    // five, after colour, visibility and filling.
    level.SetGrenzwertInProzent(std::nan(""));
    level.SetGrenzwertInProzent(std::nan(""));
    EXPECT_EQ(signals, 5) << "a NaN always differs";

    level.GetLineCount();
    projector.SetProjectionType(ptStereographic);
    EXPECT_TRUE(level.Dirty());
    level.GetLineCount();
    grid.SignalChange();
    EXPECT_TRUE(level.Dirty());
    EXPECT_EQ(signals, 5) << "grid and projector only mark the level";
}

TEST(Isolinie, TracesChainsAndRebuildsInTheNewProjection)
{
    TCountingGridRichtungsDaten grid;
    grid.LoadLinearList(Cluster(135, 50, 6, 200, 3));
    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinie level(contourierer);
    level.SetGrenzwertInProzent(grid.GetMaxValueInPercent() / 2);
    ASSERT_EQ(level.GetLineCount(), 1) << "one closed line around the cluster";
    // Kept as a copy of its own, since the change of projection below makes the level trace its
    // lines anew and the old points are still needed for comparison.
    const TKoordinateArray lambert = level.GetLine(0);
    EXPECT_TRUE(lambert.front() == lambert.back());
    // The counts lie inside: counter-clockwise with the data on the left, or clockwise on the right.
    const TIsolinenSegment& ring = level.Segment(0);
    EXPECT_EQ(ring.GetOrientation() == oCounterClockwise, level.GetDataDirection(0) == ddLeft);
    EXPECT_TRUE(FilledEvenOdd(lambert, projector.Project(TLinear::Create(135, 50))));

    projector.SetProjectionType(ptStereographic);
    const TKoordinateArray stereographic = level.GetLine(0);
    EXPECT_TRUE(FilledEvenOdd(stereographic, projector.Project(TLinear::Create(135, 50))));
    EXPECT_FALSE(stereographic[0] == lambert[0]);

    try
    {
        level.GetLine(1);
        FAIL() << "no exception";
    }
    catch (const ERangeError& e)
    {
        EXPECT_STREQ(e.what(), "TIsolinie.Line: Index (1) ausserhalb des Bereichs 0..0");
    }
}

TEST(Isolinie, WholeNetAboveTheLevelIsTheOuterCircleWhenFilled)
{
    TCountingGridRichtungsDaten grid;
    grid.LoadLinearList({TLinear::Create(10, 10)}); // automatic cap 100 %: every cell counts 1
    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinie level(contourierer);
    // 50 % of one direction is 0.5 and every cell holds 1, so no edge is crossed and there is no
    // piece to chain. Only filling needs a boundary here, and that is the circle itself.
    level.SetGrenzwertInProzent(50);
    EXPECT_EQ(level.GetLineCount(), 0) << "unfilled: nothing to draw";
    level.SetFilled(true);
    ASSERT_EQ(level.GetLineCount(), 1);
    const TKoordinateArray circle = level.GetLine(0);
    // The steps are 3 degrees up to 6 and then 1 degree: 0, 3 and 6 are three points, 7 to 360 are
    // 354, together 357, with the last equal to the first.
    ASSERT_EQ(circle.size(), 357u);
    EXPECT_EQ(circle[1], TPolarKoordinate::Create(1.0, 3).AsKoordinate());
    EXPECT_EQ(circle[2], TPolarKoordinate::Create(1.0, 6).AsKoordinate());
    EXPECT_EQ(circle[3], TPolarKoordinate::Create(1.0, 7).AsKoordinate());
    EXPECT_TRUE(circle.front() == circle.back());
    EXPECT_EQ(level.GetDataDirection(0), ddLeft);

    // 100 % of one direction is 1, and a count of 1 is not above 1, so the net is no longer
    // filled.
    level.SetGrenzwertInProzent(100);
    EXPECT_EQ(level.GetLineCount(), 0) << "the maximum does not exceed the level";
}

TEST(Isolinie, ClosingAlongThePrimitiveCircle)
{
    TCountingGridRichtungsDaten grid;
    TProjector projector;
    TContourierer contourierer(grid, projector);
    // This level is still marked for rebuild and its grid is empty. The test therefore reads
    // LineCount and Segment, which leave the polylines added by hand in place, and not
    // GetLineCount, which would trace the level from the grid.
    TIsolinie level(contourierer);

    // Two open polylines ending on the circle at 20 and 10 degrees, the counts between them.
    const TKoordinate at10 = TPolarKoordinate::Create(1.0, 10).AsKoordinate();
    const TKoordinate at20 = TPolarKoordinate::Create(1.0, 20).AsKoordinate();
    const TKoordinate q1 = K(0.5, 0.15), q2 = K(0.5, 0.1);
    level.AddSegment(std::make_unique<TIsolinenSegment>(TKoordinatenSegment::Create(at20, q1, ddLeft)));
    level.AddSegment(std::make_unique<TIsolinenSegment>(TKoordinatenSegment::Create(q2, at10, ddLeft)));
    level.AttemptToClose();
    // The arc gets circle points at 13 and 16 degrees and a last piece to 20 degrees; the nearly
    // closed result is closed.
    ASSERT_EQ(level.LineCount(), 1);
    const std::vector<TKoordinate> expected = {q1,
                                               q2,
                                               at10,
                                               TPolarKoordinate::Create(1.0, 13).AsKoordinate(),
                                               TPolarKoordinate::Create(1.0, 16).AsKoordinate(),
                                               at20,
                                               q1};
    // The arc from at10 to at20 links the two polylines into q2, at10, 13, 16, at20, q1. There is
    // no point at 19, just one degree before the end. The ends q1 and q2 are 0.05 apart, which
    // counts as nearly closed, so q1 is repeated in front.
    EXPECT_EQ(level.Segment(0).GetKoordinates(), expected);
    EXPECT_EQ(level.Segment(0).DataDirection(), ddLeft);
}

TEST(Isolinie, ClosingWalksAcrossNorthAndTakesEndsNearTheCircle)
{
    struct TCase
    {
        const char* Name;
        double Radius;
        bool Closed;
    };
    // The radii bracket the tolerance for an end on the circle: the inner limit lies between 0.97
    // and 0.975, the outer one between 1.02 and 1.03.
    const TCase cases[] = {
        {"Inside", 0.975, true}, {"Outside", 1.02, true}, {"TooFarIn", 0.97, false}, {"TooFarOut", 1.03, false}};
    for (const TCase& c : cases)
    {
        TCountingGridRichtungsDaten grid;
        TProjector projector;
        TContourierer contourierer(grid, projector);
        TIsolinie level(contourierer);
        // The counts lie in the wedge around east: from 10 down to 350 degrees the walk runs
        // through 0, 20 degrees in all: circle points at 7, 4, 1, 358 and 355.
        const TKoordinate at10 = TPolarKoordinate::Create(1.0, 10).AsKoordinate();
        const TKoordinate at350 = TPolarKoordinate::Create(c.Radius, 350).AsKoordinate();
        auto line = std::make_unique<TIsolinenSegment>(TKoordinatenSegment::Create(at10, K(0.3, 0), ddLeft));
        line->AddKoordinate(at350, false);
        level.AddSegment(std::move(line));
        level.AttemptToClose();
        ASSERT_EQ(level.LineCount(), 1) << c.Name;
        const TKoordinateArray points = level.Segment(0).GetKoordinates();
        EXPECT_EQ(points.front() == points.back(), c.Closed) << c.Name;
        if (c.Closed)
        {
            // Three given points, five on the circle and one that repeats the first. The order is
            // 350, 355, 358, 1, 4, 7, 10, the inner point and 350 again; 352 is left out, as it
            // lies only two degrees from the end.
            ASSERT_EQ(points.size(), 3u + 5 + 1) << c.Name;
            EXPECT_EQ(points[1], TPolarKoordinate::Create(1.0, 355).AsKoordinate()) << c.Name;
            EXPECT_EQ(points[3], TPolarKoordinate::Create(1.0, 1).AsKoordinate()) << c.Name;
            EXPECT_EQ(points[5], TPolarKoordinate::Create(1.0, 7).AsKoordinate()) << c.Name;
        }
        else
            EXPECT_EQ(points.size(), 3u) << c.Name;
    }
}

TEST(Isolinie, RingWithTheCountsOutsideBecomesAHoleInTheOuterCircle)
{
    TCountingGridRichtungsDaten grid;
    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinie level(contourierer);
    // Counter-clockwise with the counts on the right: above the level outside the ring.
    auto ring = std::make_unique<TIsolinenSegment>(TKoordinatenSegment::Create(K(-0.2, -0.2), K(0.2, -0.2), ddRight));
    ring->AddKoordinate(K(0.2, 0.2), false);
    ring->AddKoordinate(K(-0.2, 0.2), false);
    ring->AddKoordinate(K(-0.2, -0.2), false);
    level.AddSegment(std::move(ring));
    level.MergeInnerSegments();
    ASSERT_EQ(level.LineCount(), 1);
    const TKoordinateArray polygon = level.Segment(0).GetKoordinates();
    // The circle has 357 points and the ring five, its first corner repeated, so one further point
    // belongs to the join between them. The samples below take two points between ring and circle,
    // which must be filled, and two inside the ring, which must not.
    EXPECT_EQ(polygon.size(), 357u + 6);
    EXPECT_EQ(level.Segment(0).DataDirection(), ddLeft);
    EXPECT_TRUE(FilledEvenOdd(polygon, K(0.5, -0.5)));
    EXPECT_TRUE(FilledEvenOdd(polygon, K(0, 0.6)));
    EXPECT_FALSE(FilledEvenOdd(polygon, K(0, 0)));
    EXPECT_FALSE(FilledEvenOdd(polygon, K(0.1, -0.15)));
}

// Counts crowd at the primitive circle in the east and, counted axially, in the west: a filled
// level closes its lines along the circle and paints both crowds but not the centre.
TEST(Isolinie, FilledLevelOnRealDataIsClosedAndPaintsTheCrowds)
{
    TCountingGridRichtungsDaten grid;
    // A mean plunge of 4 degrees with a scatter of 7 sends part of the cluster above the
    // horizontal. Those directions count as their opposites, which plunge gently to the west, and
    // so the second crowd arises near azimuth 270.
    TLinearList data = Cluster(90, 4, 7, 300, 11);
    const TLinearList steep = Cluster(200, 60, 5, 150, 12);
    data.insert(data.end(), steep.begin(), steep.end());
    grid.LoadLinearList(data);
    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinie level(contourierer);
    level.SetGrenzwertInProzent(grid.GetMaxValueInPercent() / 4);
    level.SetFilled(true);
    ASSERT_GT(level.GetLineCount(), 0);
    for (int i = 0; i < level.GetLineCount(); ++i)
    {
        const TKoordinateArray line = level.GetLine(i);
        EXPECT_TRUE(line.front() == line.back()) << "line " << i;
    }
    EXPECT_TRUE(Painted(level, K(0.97, 0)));
    EXPECT_TRUE(Painted(level, K(-0.97, 0)));
    EXPECT_TRUE(Painted(level, projector.Project(TLinear::Create(200, 60))));
    EXPECT_FALSE(Painted(level, K(0, 0)));
    EXPECT_FALSE(Painted(level, K(0, 0.97)));

    level.SetFilled(false);
    int open = 0;
    for (int i = 0; i < level.GetLineCount(); ++i)
    {
        const TKoordinateArray line = level.GetLine(i);
        // A line is open when its first and last points differ. Each crowd is cut by the circle,
        // so at least one open line is expected in the east and one in the west.
        open += line.front() == line.back() ? 0 : 1;
    }
    EXPECT_GE(open, 2) << "unfilled, the lines end at the circle";
}

TEST(Isolinie, PiecesInAnyOrderChainIntoOneRing)
{
    // The boundary of a square with the counts inside, cut into four pieces; one of them arrives
    // reversed (other direction), and a piece may join two polylines into one.
    const TKoordinate a = K(0, 0), b = K(0.2, 0), c = K(0.2, 0.2), d = K(0, 0.2);
    const std::vector<TKoordinatenSegment> pieces = {
        TKoordinatenSegment::Create(a, b, ddLeft), TKoordinatenSegment::Create(c, b, ddRight),
        TKoordinatenSegment::Create(c, d, ddLeft), TKoordinatenSegment::Create(d, a, ddLeft)};
    // In the order 3, 1, 0, 2 the pieces d-a and c-b start two separate polylines, a-b joins them
    // into d, a, b, c, and c-d closes the ring. The order 1, 3, 2, 0 begins with the reversed
    // piece.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {0, 2, 1, 3}, {3, 1, 0, 2}, {2, 0, 3, 1}, {1, 3, 2, 0}};
    for (const auto& order : orders)
    {
        TCountingGridRichtungsDaten grid;
        TProjector projector;
        TContourierer contourierer(grid, projector);
        TIsolinie level(contourierer);
        for (int i : order)
            level.Add(pieces[std::size_t(i)]);
        ASSERT_EQ(level.LineCount(), 1) << order[0] << order[1] << order[2] << order[3];
        const TIsolinenSegment& ring = level.Segment(0);
        // Four corners and the first one again at the end; a join that kept the shared point twice
        // would give more.
        EXPECT_EQ(ring.Count(), 5) << "no repeated point";
        EXPECT_TRUE(ring.GetIsClosed());
        // Compared as a pair because the ring may run either way, depending on which piece came
        // first. Counter-clockwise with the counts on the left and clockwise with them on the
        // right both describe the same filled square.
        EXPECT_EQ(ring.GetOrientation() == oCounterClockwise, ring.DataDirection() == ddLeft) << "the counts inside";
    }
}
