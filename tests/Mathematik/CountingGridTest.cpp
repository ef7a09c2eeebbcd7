#include "Mathematik/CountingGrid.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using TCells = std::set<std::pair<int, int>>;

TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

std::vector<std::int32_t> Counts(const TCountingGridBase& AGrid)
{
    std::vector<std::int32_t> result;
    for (int row = 0; row < AGrid.RowCount(); ++row)
        for (int col = 0; col < AGrid.ColCount(); ++col)
            result.push_back(AGrid.GetValue(row, col));
    return result;
}

TCells CountedCells(const TCountingGridBase& AGrid)
{
    TCells result;
    for (int row = 0; row < AGrid.RowCount(); ++row)
        for (int col = 0; col < AGrid.ColCount(); ++col)
            if (AGrid.GetValue(row, col) != 0)
                result.insert({row, col});
    return result;
}

// A grid in manual mode at the given cap size with one direction counted.
struct TOneDirection
{
    TCountingGridRichtungsDaten Grid;

    TOneDirection(const TLinear& ALinear, double ACap)
    {
        Grid.SetKalottenMode(kmManual);
        Grid.SetKalottenGroesseInProzent(ACap);
        Grid.LoadLinearList({ALinear});
    }
};

// The counting rule as first written: for each direction the start row Trunc(plunge) div 3, then
// row by row away from it while the previous row counted something. An independent opinion on
// what Add must produce.
void CountByRowScan(TCountingGridRichtungsDaten& AGrid, const TLinearList& AList, double ACap,
                    std::vector<std::int32_t>& ACounts, std::int32_t& AMax, TLinear& AMaxLinear)
{
    ACounts.assign(std::size_t(AGrid.RowCount()) * AGrid.ColCount(), 0);
    AMax = 0;
    AMaxLinear = TLinear();
    for (const TLinear& given : AList)
    {
        const TLinear linear = given.ToPositiveDip();
        const TVector3 v = TVector3::CreateLinear(linear);
        const auto scanRow = [&](int ARow)
        {
            if (ARow < 0 || ARow >= AGrid.RowCount())
                return false;
            bool counted = false;
            for (int col = 0; col < AGrid.ColCount(); ++col)
            {
                const TVector3 w = TVector3::CreateLinear(AGrid.GetLinear(ARow, col));
                const double dot = w.X * v.X + w.Y * v.Y + w.Z * v.Z;
                if (std::abs(dot) + ACap / 100.0 >= 1.0)
                {
                    std::int32_t& count = ACounts[std::size_t(ARow) * AGrid.ColCount() + col];
                    ++count;
                    counted = true;
                    if (AMax < count)
                    {
                        AMax = count;
                        AMaxLinear = AGrid.GetLinear(ARow, col);
                    }
                }
            }
            return counted;
        };
        const int start = static_cast<int>(std::trunc(linear.Phi())) / 3;
        scanRow(start);
        for (int row = start - 1; row >= 0 && scanRow(row); --row)
        {
        }
        for (int row = start + 1; row < AGrid.RowCount() && scanRow(row); ++row)
        {
        }
    }
}

TLinearList RandomDirections(std::size_t ACount, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> zUp(-1, 1);
    TLinearList result;
    for (std::size_t i = 0; i < ACount; ++i)
    {
        // Uniform on the sphere, both hemispheres: upward ones must count as their opposites.
        const double phi = std::asin(zUp(random)) / TLinear::CFactor;
        result.push_back(L(azimuth(random), phi));
    }
    // Directions that sit exactly on cells, rows and the vertical, where rounding decides.
    for (int i = 0; i < 40; ++i)
        result.push_back(L(3.0 * (i * 7 % 121), 3.0 * (i % 31)));
    result.push_back(L(0, 90));
    result.push_back(L(0, 0));
    result.push_back(L(359.999999, 0));
    return result;
}
} // namespace

TEST(CountingGridBase, NewGridHasInvalidZeroCellsAndRefusesCellsOutside)
{
    TCountingGridBase grid(2, 3);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.GetCount(), -1);
    EXPECT_EQ(grid.GetMinValue(), INT_MAX) << "no valid cell";
    EXPECT_FALSE(grid.GetValid(1, 2));
    EXPECT_EQ(grid.GetLinear(1, 2), L(0, 0));
    EXPECT_EQ(grid.AutomatischerGrenzwertFuerIsoline(3), 3.0);
    EXPECT_EQ(grid.AbsoluterGrenzwert(2.5), 2.5);

    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, -1}, {0, 3}})
        EXPECT_THROW(grid.GetCell(row, col), ERangeError) << row << ", " << col;

    // Only valid cells enter the minimum; a replaced cell is the one the grid keeps.
    grid.GetCell(0, 1).SetLinear(400, -5);
    grid.GetCell(0, 1).Increment(7);
    auto replacement = std::make_unique<TCountingGridCell>();
    replacement->SetLinear(10, 20);
    replacement->Increment(3);
    grid.SetCell(1, 1, std::move(replacement));
    EXPECT_EQ(grid.GetLinear(0, 1), L(400, -5)) << "stored as given";
    EXPECT_EQ(grid.GetMinValue(), 3);
    grid.ResetCounter();
    EXPECT_EQ(grid.GetMinValue(), 0);
    EXPECT_TRUE(grid.GetValid(1, 1)) << "reset keeps validity";
}

TEST(CountingGridBase, CellCountOverflowIsAnError)
{
    TCountingGridCell cell;
    cell.Increment(INT_MAX);
    EXPECT_THROW(cell.Increment(1), EIntOverflow);
    EXPECT_EQ(cell.Value(), INT_MAX);
}

TEST(CountingGridRichtungsDaten, EmptyGrid)
{
    TCountingGridRichtungsDaten grid;
    EXPECT_EQ(grid.RowCount(), 31);
    EXPECT_EQ(grid.ColCount(), 121);
    EXPECT_EQ(grid.GetLinear(0, 0), L(0, 0));
    EXPECT_EQ(grid.GetLinear(0, 120), L(360, 0));
    EXPECT_EQ(grid.GetLinear(30, 17), L(51, 90));
    EXPECT_EQ(grid.GetLinear(11, 40), L(120, 33));
    EXPECT_TRUE(grid.GetValid(30, 120));
    EXPECT_EQ(grid.GetCount(), 0);
    EXPECT_EQ(grid.MaxValue(), 0);
    EXPECT_EQ(grid.MaxLinear(), L(0, 0));
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 1.0);
    EXPECT_EQ(grid.KalottenMode(), kmAutomatic);
    EXPECT_EQ(grid.GetMaxValueInPercent(), 0.0);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(grid.AutomatischerGrenzwertFuerIsoline(n), 1.0);
    EXPECT_EQ(grid.AbsoluterGrenzwert(50), 0.0);
    EXPECT_EQ(grid.GetMinValue(), 0);
}

struct TSingleCase
{
    const char* Name;
    TLinear Linear;
    double Cap;
    int CellsCounted;
    TLinear MaxLinear;
    TCells SomeCounted;
    TCells SomeNotCounted;
};

class SingleDirectionTest : public testing::TestWithParam<TSingleCase>
{
};

TEST_P(SingleDirectionTest, CountsTheCellsOfItsCap)
{
    const TSingleCase& c = GetParam();
    TOneDirection one(c.Linear, c.Cap);
    const TCells counted = CountedCells(one.Grid);
    EXPECT_EQ(int(counted.size()), c.CellsCounted);
    EXPECT_EQ(one.Grid.MaxValue(), 1);
    EXPECT_EQ(one.Grid.MaxLinear(), c.MaxLinear);
    for (const auto& cell : c.SomeCounted)
        EXPECT_TRUE(counted.count(cell)) << cell.first << ", " << cell.second;
    for (const auto& cell : c.SomeNotCounted)
        EXPECT_FALSE(counted.count(cell)) << cell.first << ", " << cell.second;
}

// Worked by hand: a 1 % cap has height 0.01, an angular radius of 8.11 degrees.
INSTANTIATE_TEST_SUITE_P(
    CountingGridRichtungsDaten, SingleDirectionTest,
    testing::Values(
        // Rows 28 to 30 (dip 84 and steeper) lie within 8.11 degrees; row 27 (9 degrees) does not.
        TSingleCase{"Pole", L(0, 90), 1.0, 3 * 121, L(0, 90), {{28, 0}, {28, 60}, {29, 119}, {30, 120}}, {{27, 0}}},
        // Row 0: azimuths 354..6 (columns 118, 119, 120, 0, 1, 2) and, axially, 174..186; row 1
        // the same; row 2 (dip 6): 357..3 and 177..183; row 3 (dip 9) is out of reach.
        TSingleCase{"PrimitiveCircle",
                    L(0, 0),
                    1.0,
                    6 + 5 + 6 + 5 + 4 + 3,
                    L(0, 0),
                    {{0, 0}, {0, 2}, {0, 118}, {0, 120}, {0, 58}, {0, 62}, {1, 2}, {2, 1}, {2, 61}},
                    {{0, 3}, {0, 117}, {0, 57}, {0, 63}, {2, 2}, {2, 58}, {3, 0}}},
        // An upward direction counts as its lower-hemisphere form.
        TSingleCase{"UpwardCountsAsItsOpposite", L(180, -90), 1.0, 3 * 121, L(0, 90), {{30, 5}}, {}},
        // Cap 0: only a cell whose vector is the direction's or its opposite, exactly.
        TSingleCase{"CapBoundaryIsCounted", L(0, 0), 0.0, 3, L(0, 0), {{0, 0}, {0, 60}, {0, 120}}, {}},
        // Rows 11 to 16 (dip 33 to 48) with 4, 6, 7, 7, 6 and 1 cells around azimuth 100; the first
        // counted cell of the start row (Trunc(40) div 3 = 13) becomes the maximum.
        TSingleCase{"Oblique",
                    L(100, 40),
                    1.0,
                    4 + 6 + 7 + 7 + 6 + 1,
                    L(90, 39),
                    {{11, 32}, {11, 35}, {13, 30}, {13, 36}, {16, 33}},
                    {{10, 33}, {11, 31}, {13, 29}, {13, 37}, {16, 32}, {16, 34}, {17, 33}}}),
    [](const testing::TestParamInfo<TSingleCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(CountingGridRichtungsDaten, OneDirectionInAutomaticModeCountsEverywhere)
{
    TCountingGridRichtungsDaten grid;
    grid.LoadLinearList({L(200, 47)});
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 100.0);
    for (std::int32_t value : Counts(grid))
        ASSERT_EQ(value, 1);
    EXPECT_EQ(grid.MaxLinear(), L(0, 45)) << "cell (Trunc(47) div 3, 0), the first one counted";
    EXPECT_EQ(grid.GetMaxValueInPercent(), 100.0);
}

TEST(CountingGridRichtungsDaten, AutomaticCapFollowsTheNumberOfDirections)
{
    const std::vector<std::pair<std::size_t, double>> cases = {{0, 1.0},         {1, 100.0}, {2, 50.0}, {3, 100.0 / 3},
                                                               {99, 100.0 / 99}, {100, 1.0}, {150, 1.0}};
    for (const auto& [count, cap] : cases)
    {
        TCountingGridRichtungsDaten grid;
        grid.LoadLinearList(TLinearList(count, L(10, 20)));
        EXPECT_EQ(grid.KalottenGroesseInProzent(), cap) << count << " directions";
        EXPECT_EQ(grid.DefaultKalottenGroesse(), cap) << count << " directions";
    }
}

TEST(CountingGridRichtungsDaten, AutomaticLevelsAndAbsoluteLevel)
{
    // Five clusters of ten equal directions, far enough apart that no cell sees two of them.
    TLinearList list;
    for (const TLinear& l : {L(0, 90), L(0, 0), L(90, 0), L(45, 45), L(225, 45)})
        list.insert(list.end(), 10, l);
    TCountingGridRichtungsDaten grid;
    grid.LoadLinearList(list);
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 2.0);
    ASSERT_EQ(grid.MaxValue(), 10);
    EXPECT_EQ(grid.GetMaxValueInPercent(), 20.0);
    const double expected[] = {1, 2, 4, 8, 16};
    for (int n = 0; n < 5; ++n)
        EXPECT_NEAR(grid.AutomatischerGrenzwertFuerIsoline(n), expected[n], 1e-12) << "line " << n;
    EXPECT_EQ(grid.AbsoluterGrenzwert(4.0), 2.0);
}

TEST(CountingGridRichtungsDaten, OppositeDirectionsAndRepeatedCellsCountAlike)
{
    const TLinearList list = RandomDirections(300, 7);
    TCountingGridRichtungsDaten grid;
    grid.LoadLinearList(list);
    for (int row = 0; row < 31; ++row)
        EXPECT_EQ(grid.GetValue(row, 0), grid.GetValue(row, 120)) << "row " << row;
    for (int col = 1; col < 121; ++col)
        EXPECT_EQ(grid.GetValue(30, col), grid.GetValue(30, 0)) << "column " << col;

    TOneDirection north(L(0, 0), 3.0);
    TOneDirection south(L(180, 0), 3.0);
    EXPECT_EQ(Counts(north.Grid), Counts(south.Grid));
}

TEST(CountingGridRichtungsDaten, UpwardAndOverturnedDirectionsCountAsTheirLowerHemisphereForm)
{
    // Used to count nowhere while raising the number of data.
    const std::vector<std::pair<TLinear, TLinear>> cases = {
        {L(180, -30), L(0, 30)}, {L(0, 120), L(180, 60)}, {L(10, -1.5), L(190, 1.5)}, {L(-90, -89), L(90, 89)}};
    for (const auto& [given, lower] : cases)
    {
        TOneDirection a(given, 1.0);
        TOneDirection b(lower, 1.0);
        EXPECT_EQ(Counts(a.Grid), Counts(b.Grid)) << given;
        EXPECT_EQ(a.Grid.MaxLinear(), b.Grid.MaxLinear()) << given;
        EXPECT_GT(a.Grid.MaxValue(), 0) << given;
    }
}

TEST(CountingGridRichtungsDaten, NonFiniteDirectionCountsNowhereButIsInTheList)
{
    TOneDirection one(L(std::nan(""), 10), 1.0);
    EXPECT_EQ(one.Grid.GetCount(), 1);
    EXPECT_EQ(one.Grid.MaxValue(), 0);
}

// Directions where rounding decides: on columns, between them and one step of a double beside
// them, on the primitive circle (where the opposite direction counts too) and just above and
// below it, at and near the vertical, at azimuth 360 and below 0.
TLinearList EdgeDirections()
{
    TLinearList result;
    for (double azimuth : {0.0, -0.0, 1.5, 3.0, std::nextafter(3.0, 0.0), std::nextafter(3.0, 4.0), 4.5, 178.5, 180.0,
                           181.5, 357.0, 358.5, 359.9999999999, 360.0, -1.5, 721.0})
        for (double plunge : {0.0, -0.0, 1e-12, -1e-12, 1.5, 3.0, std::nextafter(3.0, 0.0), 4.5, 8.11, 45.0, 81.0, 84.0,
                              88.5, 89.999999, 90.0, -90.0, -45.0, 91.0})
            result.push_back(L(azimuth, plunge));
    return result;
}

// Clusters of the same shape one after the other, so that several cells end at the same highest
// count and the one reached first must win, also when the clusters fall into different parts of
// a recount on several threads.
TLinearList Clusters()
{
    TLinearList result;
    for (const TLinear& center : {L(100, 40), L(280, 10), L(10, 88), L(45, 0), L(200, 60)})
        for (int i = 0; i < 25; ++i)
            result.push_back(L(center.Alpha() + (i % 5) * 0.3, center.Phi() + (i / 5) * 0.2));
    return result;
}

TCountingGridRichtungsDaten& Manual(TCountingGridRichtungsDaten& AGrid, double ACap)
{
    AGrid.SetKalottenMode(kmManual);
    AGrid.SetKalottenGroesseInProzent(ACap);
    return AGrid;
}

// The index must find exactly the cells that testing every cell finds, and the rows must be
// visited in the same order, since that decides which cell holds the maximum. A recount, on one
// thread or split into parts on several, must give the same as adding the directions one by one.
class IndexAgreesTest : public testing::TestWithParam<double>
{
};

TEST_P(IndexAgreesTest, WithTestingEveryCellAndWithTheRowScan)
{
    const double cap = GetParam();
    const std::vector<std::pair<const char*, TLinearList>> lists = {
        {"random", RandomDirections(cap < 5 ? 3000 : 400, 1234u + unsigned(cap * 100))},
        {"edges", EdgeDirections()},
        {"clusters", Clusters()}};
    for (const auto& [name, list] : lists)
    {
        SCOPED_TRACE(name);
        TCountingGridRichtungsDaten direct;
        Manual(direct, cap);
        for (const TLinear& l : list)
            direct.AddTestingEveryCell(l);

        TCountingGridRichtungsDaten oneByOne;
        Manual(oneByOne, cap);
        for (const TLinear& l : list)
            oneByOne.Add(l);
        EXPECT_EQ(Counts(oneByOne), Counts(direct));
        EXPECT_EQ(oneByOne.MaxValue(), direct.MaxValue());
        EXPECT_EQ(oneByOne.MaxLinear(), direct.MaxLinear());

        for (bool wide : {true, false})
            for (unsigned threads : {0u, 1u, 3u, 8u})
            {
                SCOPED_TRACE(testing::Message() << threads << " threads, wide vectors " << wide);
                TCountingGridRichtungsDaten indexed;
                indexed.SetCountingThreads(threads);
                indexed.SetWideVectors(wide);
                Manual(indexed, cap).LoadLinearList(list);
                EXPECT_EQ(Counts(indexed), Counts(direct));
                EXPECT_EQ(indexed.MaxValue(), direct.MaxValue());
                EXPECT_EQ(indexed.MaxLinear(), direct.MaxLinear());
            }

        std::vector<std::int32_t> counts;
        std::int32_t max = 0;
        TLinear maxLinear;
        CountByRowScan(direct, list, cap, counts, max, maxLinear);
        EXPECT_EQ(Counts(direct), counts);
        EXPECT_EQ(direct.MaxValue(), max);
        EXPECT_EQ(direct.MaxLinear(), maxLinear);
    }
}

INSTANTIATE_TEST_SUITE_P(CountingGridRichtungsDaten, IndexAgreesTest,
                         testing::Values(0.0, 0.01, 0.1, 0.3, 1.0, 2.5, 7.0, 30.0, 89.0, 90.0, 95.0, 150.0));

TEST(CountingGridRichtungsDaten, ChangesRecountAndSignalOnce)
{
    TCountingGridRichtungsDaten grid;
    int signals = 0;
    grid.OnChangeBroadcast().RegisterCallback(
        &grid,
        [&](int, TObject* APayload)
        {
            EXPECT_EQ(APayload, &grid);
            ++signals;
        },
        0);
    const TLinearList list = {L(10, 10), L(20, 20), L(30, 30), L(40, 40)};
    grid.LoadLinearList(list);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 25.0);

    // A cap set in automatic mode counts at once, but the next load takes the automatic size.
    grid.SetKalottenGroesseInProzent(1.0);
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(grid.KalottenMode(), kmAutomatic);
    TOneDirection reference(L(10, 10), 1.0);
    EXPECT_EQ(grid.GetValue(3, 3), 1) << "recounted with 1 %";
    grid.SetKalottenGroesseInProzent(1.0);
    EXPECT_EQ(signals, 2) << "same value";
    grid.SetKalottenGroesseInProzent(std::nan(""));
    grid.SetKalottenGroesseInProzent(std::nan(""));
    EXPECT_EQ(signals, 4) << "a NaN always differs";
    grid.LoadLinearList(list);
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 25.0);

    grid.SetKalottenMode(kmManual);
    grid.SetKalottenGroesseInProzent(5.0);
    grid.LoadLinearList(list);
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 5.0) << "manual size kept";
    const int before = signals;
    grid.SetKalottenMode(kmAutomatic);
    EXPECT_EQ(signals, before + 1);
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 25.0);

    grid.SetKalottenMode(kmManual);
    grid.SetKalottenGroesseInProzent(5.0);
    const int beforeReset = signals;
    grid.Reset();
    EXPECT_EQ(signals, beforeReset + 1);
    EXPECT_EQ(grid.GetCount(), 0);
    EXPECT_EQ(grid.MaxValue(), 0);
    EXPECT_EQ(grid.KalottenMode(), kmAutomatic);
    EXPECT_EQ(grid.KalottenGroesseInProzent(), 1.0);
    for (std::int32_t value : Counts(grid))
        ASSERT_EQ(value, 0);
}

// One direction replaced, taken out or put in counts as the changed list counted afresh, the cell
// that reached the highest count first included: in clusters that tie, a direction moved out of
// its cluster and into another, one taken out of the first cluster and put back in front or
// behind, so that the tie goes to another cluster and back, the first and the last direction, one
// that counts nowhere and back; at a small, the automatic and a wide cap; a list whose number
// crosses 100 under the automatic cap, whose size then changes; down to no direction; and on a
// list long enough to be counted in parts.
TEST(CountingGridRichtungsDaten, EditingOneDirectionCountsAsTheChangedList)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TLinearList clusters = Clusters();
    const TLinearList hundred(clusters.begin(), clusters.begin() + 100);
    const struct
    {
        const char* Name;
        TLinearList List;
        double Cap;
        std::vector<std::tuple<TListEdit, std::size_t, TLinear>> Steps;
    } cases[] = {
        {"clusters, small cap",
         Clusters(),
         0.3,
         {{leReplace, 0, L(5, 5)},
          {leReplace, 124, L(100, 40)},
          {leReplace, 60, L(280.3, 10.2)},
          {leReplace, 0, L(100, 40)},
          {leErase, 3, {}},
          {leErase, 0, {}},
          {leInsert, 0, L(100.3, 40.2)},
          {leInsert, 123, L(100, 40)},
          {leInsert, 125, L(200.3, 60.2)},
          {leErase, 125, {}}}},
        {"clusters, automatic cap",
         Clusters(),
         -1,
         {{leReplace, 24, L(280, 10)},
          {leReplace, 25, L(100.3, 40.2)},
          {leReplace, 124, L(nan, 3)},
          {leReplace, 124, L(200, -60)},
          {leErase, 124, {}},
          {leInsert, 50, L(nan, 3)},
          {leInsert, 0, L(280, 10)}}},
        {"a hundred, automatic cap",
         hundred,
         -1,
         {{leErase, 10, {}}, {leInsert, 99, L(10, 88)}, {leInsert, 0, L(45, 0)}, {leErase, 100, {}}}},
        {"edges, wide cap",
         EdgeDirections(),
         30,
         {{leReplace, 3, L(0, 90)}, {leReplace, 100, L(181.5, 45)}, {leErase, 0, {}}, {leInsert, 287, L(0, 0)}}},
        {"down to none", {L(10, 10), L(20, 20)}, 5, {{leErase, 1, {}}, {leErase, 0, {}}, {leInsert, 0, L(20, 20)}}},
        {"random, in parts",
         RandomDirections(20000, 99),
         1,
         {{leReplace, 0, L(45, 0)},
          {leReplace, 10000, L(10, 88)},
          {leErase, 20042, {}},
          {leInsert, 10000, L(100, 40)},
          {leErase, 0, {}},
          {leInsert, 20042, L(280, 10)}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const auto load = [&c](TCountingGridRichtungsDaten& AGrid, const TLinearList& AList)
        {
            if (c.Cap >= 0)
                Manual(AGrid, c.Cap);
            AGrid.LoadLinearList(AList);
        };
        // One grid edits its list, the other takes over the list edited by the caller.
        TCountingGridRichtungsDaten grid;
        TCountingGridRichtungsDaten taking;
        load(grid, c.List);
        load(taking, c.List);
        TLinearList list = c.List;
        for (const auto& [edit, index, linear] : c.Steps)
        {
            SCOPED_TRACE(testing::Message() << "edit " << int(edit) << " at " << index);
            EditList(list, edit, index, linear);
            grid.EditLinear(edit, index, linear);
            taking.EditLinear(edit, index, std::make_shared<const TLinearList>(list));
            TCountingGridRichtungsDaten fresh;
            load(fresh, list);
            for (const TCountingGridRichtungsDaten* edited : {&grid, &taking})
            {
                EXPECT_EQ(Counts(*edited), Counts(fresh));
                EXPECT_EQ(edited->MaxValue(), fresh.MaxValue());
                EXPECT_EQ(edited->MaxLinear(), fresh.MaxLinear());
                EXPECT_EQ(edited->KalottenGroesseInProzent(), fresh.KalottenGroesseInProzent());
                ASSERT_EQ(edited->List().size(), list.size());
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (std::isfinite(list[i].Alpha()))
                        ASSERT_EQ(edited->List()[i], list[i]) << i;
            }
        }
    }
    // A list given to the grid is not changed by it.
    const auto given = std::make_shared<const TLinearList>(TLinearList{L(10, 10), L(20, 20)});
    TCountingGridRichtungsDaten grid;
    grid.LoadLinearList(given);
    grid.EditLinear(leReplace, 1, L(30, 30));
    grid.EditLinear(leErase, 0);
    grid.EditLinear(leInsert, 1, L(40, 40));
    EXPECT_EQ(*given, (TLinearList{L(10, 10), L(20, 20)}));
    EXPECT_THROW(grid.EditLinear(leReplace, 2, L(30, 30)), ERangeError);
    EXPECT_THROW(grid.EditLinear(leErase, 2), ERangeError);
    EXPECT_THROW(grid.EditLinear(leInsert, 3, L(30, 30)), ERangeError);
    // An edited list of another length than the edit makes.
    EXPECT_THROW(grid.EditLinear(leErase, 0, std::make_shared<const TLinearList>(TLinearList{L(10, 10), L(20, 20)})),
                 ERangeError);
    EXPECT_EQ(grid.List().size(), 2u);
}
