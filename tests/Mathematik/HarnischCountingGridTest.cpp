#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/Contourierer.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/Projector.h"
#include "Mathematik/RotationsMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

THarnisch H(const TLinear& APlane, const TLinear& ALinear, THarnischVersatz ADirection)
{
    return THarnisch::Create(APlane, ALinear, ADirection);
}

using TCounts = std::vector<std::int32_t>;

TCounts Counts(const TCountingGridBase& AGrid)
{
    TCounts result;
    for (int row = 0; row < AGrid.RowCount(); ++row)
        for (int col = 0; col < AGrid.ColCount(); ++col)
            result.push_back(AGrid.GetValue(row, col));
    return result;
}

// The counting rule written out step by step, cell by cell, as an independent opinion on what
// the grid must count.
struct TReference
{
    TCounts Counts;
    std::int32_t MaxValue = 0;
    TLinear MaxLinear;
};

TReference CountStepByStep(const TCountingGridBase& AGrid, const THarnischList& AList)
{
    TReference result;
    result.Counts.assign(std::size_t(AGrid.RowCount() * AGrid.ColCount()), 0);
    for (const THarnisch& h : AList)
    {
        const TLinear p = h.Plane.ToNormal();
        const TLinear a = L(h.Linear.Alpha() + 90, 0);
        const TRotationsMatrix r = TRotationsMatrix::Create(a, (h.Linear.Phi() - 90) * CDegToRad);
        const TLinear rp = r.Rotate(p);
        double vx = std::cos(rp.GetAlphaRad());
        double vy = std::sin(rp.GetAlphaRad());
        const double kx = std::cos(p.GetAlphaRad());
        const double ky = std::sin(p.GetAlphaRad());
        if ((kx + vx) * (kx + vx) + (ky + vy) * (ky + vy) <= 2)
        {
            vx = -vx;
            vy = -vy;
        }
        const THarnischVersatz s = h.ConvertDirection().Direction;
        for (int row = 0; row < AGrid.RowCount(); ++row)
            for (int col = 0; col < AGrid.ColCount(); ++col)
            {
                if (!AGrid.GetValid(row, col))
                    continue;
                const TLinear u = r.Rotate(AGrid.GetLinear(row, col));
                const double ux = std::cos(u.GetAlphaRad());
                const double uy = std::sin(u.GetAlphaRad());
                const double f = (vx + ux) * (vx + ux) + (vy + uy) * (vy + uy);
                std::int32_t& count = result.Counts[std::size_t(row * AGrid.ColCount() + col)];
                if ((s == hrNormal && f >= 2) || (s == hrReverse && f < 2))
                    ++count;
                if (result.MaxValue < count)
                {
                    result.MaxValue = count;
                    result.MaxLinear = AGrid.GetLinear(row, col);
                }
            }
    }
    return result;
}

// The direction of a raster point computed from the equal-area net.
TLinear NetPoint(int ARow, int ACol)
{
    const double x = (ACol - 10) / 10.0;
    const double y = (10 - ARow) / 10.0;
    double trend = std::atan2(x, y) / CDegToRad;
    if (trend < 0)
        trend += 360;
    const double r = std::sqrt(x * x + y * y);
    const double plunge = r >= 1 ? 0 : 90 - 2 * std::asin(r / std::sqrt(2.0)) / CDegToRad;
    return L(trend, plunge);
}

int SquaredDistance(int ARow, int ACol)
{
    return (ACol - 10) * (ACol - 10) + (10 - ARow) * (10 - ARow);
}

// Faults as they are measured: whole degrees, the striation in its plane at a random rake,
// every sense; and a share of arbitrary real-valued data.
THarnischList RandomFaults(std::size_t ACount, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::uniform_int_distribution<int> azimuth(0, 359);
    std::uniform_int_distribution<int> dip(0, 90);
    std::uniform_int_distribution<int> rake(0, 179);
    std::uniform_int_distribution<int> sense(hrNormal, hrUnknown);
    std::uniform_real_distribution<double> real(0, 360);
    THarnischList result;
    for (std::size_t i = 0; i < ACount; ++i)
    {
        const TLinear plane = L(azimuth(random), dip(random));
        TLinear linear = RotateLinear(CalculateStrikeFromPlane(plane), plane.ToNormal(), rake(random) * CDegToRad);
        if (i % 3 == 0)
            linear = linear.RoundGrad();
        if (i % 7 == 0)
            linear = L(real(random), real(random) / 4);
        result.push_back(H(plane, linear, THarnischVersatz(sense(random))));
    }
    return result;
}

// The grid testing its cells one at a time in doubles, as on processors without wide vectors.
class TNarrowGrid : public TCountingGridRightDihedral
{
public:
    TNarrowGrid() { SetWideVectors(false); }
};
} // namespace

TEST(HarnischCountingGrid, CellTable)
{
    const TCountingGridRightDihedral grid;
    int inside = 0, ring = 0, corner = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
        {
            const int d = SquaredDistance(row, col);
            const TLinear cell = grid.GetLinear(row, col);
            const TLinear point = NetPoint(row, col);
            if (d >= 121)
            {
                ++corner;
                EXPECT_FALSE(grid.GetValid(row, col)) << row << ", " << col;
                continue;
            }
            ASSERT_TRUE(grid.GetValid(row, col)) << row << ", " << col;
            EXPECT_EQ(cell.Alpha(), std::round(cell.Alpha()));
            EXPECT_EQ(cell.Phi(), std::round(cell.Phi()));
            if (d <= 100)
            {
                ++inside;
                if (d > 0)
                {
                    EXPECT_LE(cell.DeltaAlpha(point), 2.0) << row << ", " << col << ": " << cell;
                }
                EXPECT_LE(cell.DeltaPhi(point), 2.0) << row << ", " << col << ": " << cell;
            }
            else
            {
                ++ring;
                EXPECT_EQ(cell.Phi(), 0) << row << ", " << col;
                EXPECT_LE(cell.DeltaAlpha(point), 4.0) << row << ", " << col << ": " << cell;
            }
        }
    EXPECT_EQ(inside, 317);
    EXPECT_EQ(ring, 56);
    EXPECT_EQ(corner, 68);

    struct TTelling
    {
        int Row, Col;
        TLinear Direction;
    };
    const TTelling telling[] = {
        {10, 10, L(45, 90)}, {9, 10, L(1, 82)},    {10, 11, L(89, 82)}, {5, 10, L(0, 49)},
        {10, 15, L(90, 49)}, {15, 10, L(180, 49)}, {10, 5, L(270, 49)}, {0, 10, L(0, 0)},
        {10, 20, L(90, 0)},  {20, 10, L(180, 0)},  {10, 0, L(270, 0)},  {0, 6, L(336, 0)},
        {0, 14, L(24, 0)},   {1, 10, L(0, 11)},    {1, 4, L(323, 0)},   {19, 16, L(144, 0)},
    };
    for (const TTelling& t : telling)
    {
        EXPECT_EQ(grid.GetLinear(t.Row, t.Col).Alpha(), t.Direction.Alpha()) << t.Row << ", " << t.Col;
        EXPECT_EQ(grid.GetLinear(t.Row, t.Col).Phi(), t.Direction.Phi()) << t.Row << ", " << t.Col;
    }
}

TEST(HarnischCountingGrid, WorkedExampleCountsTheCompressionalDihedron)
{
    TCountingGridRightDihedral grid;
    grid.LoadHarnischList({H(L(90, 60), L(90, 60), hrNormal)});
    // Along the east-west row: the vertical, 270/74 and 270/49 lie between the fault plane
    // (dipping 60 to the east) and the auxiliary plane (30 to the west); 090/57, 090/11, 090/00
    // and 270/00 do not.
    EXPECT_EQ(grid.GetValue(10, 10), 1);
    EXPECT_EQ(grid.GetValue(10, 8), 1);
    EXPECT_EQ(grid.GetValue(10, 5), 1);
    EXPECT_EQ(grid.GetValue(10, 14), 0);
    EXPECT_EQ(grid.GetValue(10, 19), 0);
    EXPECT_EQ(grid.GetValue(10, 20), 0);
    EXPECT_EQ(grid.GetValue(10, 0), 0);
    EXPECT_EQ(grid.MaxValue(), 1);
    EXPECT_EQ(grid.GetCount(), 1);

    // The first counted cell in row order holds the maximum.
    TLinear first;
    bool found = false;
    for (int row = 0; row < grid.RowCount() && !found; ++row)
        for (int col = 0; col < grid.ColCount() && !found; ++col)
            if (grid.GetValue(row, col) == 1)
            {
                first = grid.GetLinear(row, col);
                found = true;
            }
    EXPECT_EQ(grid.MaxLinear(), first);

    // The reverse datum counts exactly the other valid cells.
    const TCounts normal = Counts(grid);
    grid.LoadHarnischList({H(L(90, 60), L(90, 60), hrReverse)});
    const TCounts reverse = Counts(grid);
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
        {
            const std::size_t i = std::size_t(row * grid.ColCount() + col);
            EXPECT_EQ(normal[i] + reverse[i], grid.GetValid(row, col) ? 1 : 0) << row << ", " << col;
        }
}

TEST(HarnischCountingGrid, SensesListsAndResets)
{
    TCountingGridRightDihedral grid;
    int signals = 0;
    grid.OnChangeBroadcast().RegisterCallback(
        &grid,
        [&](int, TObject* APayload)
        {
            EXPECT_EQ(APayload, &grid);
            ++signals;
        },
        1);

    grid.LoadHarnischList({});
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(grid.GetCount(), 0);
    EXPECT_EQ(grid.MaxValue(), 0);
    EXPECT_EQ(grid.GetMaxValueInPercent(), 0);
    EXPECT_EQ(Counts(grid), TCounts(441, 0));

    // A dextral datum counts as the sense it converts to.
    const THarnisch dextral = H(L(90, 60), L(0, 0), hrDextral);
    grid.LoadHarnischList({dextral.ConvertDirection()});
    const TCounts converted = Counts(grid);
    grid.LoadHarnischList({dextral});
    EXPECT_EQ(Counts(grid), converted);

    // Unknown sense counts nothing but is a datum.
    grid.LoadHarnischList({dextral, H(L(10, 20), L(10, 20), hrUnknown)});
    EXPECT_EQ(Counts(grid), converted);
    EXPECT_EQ(grid.GetCount(), 2);
    EXPECT_EQ(grid.GetMaxValueInPercent(), 50);

    // Loading again starts from zero.
    const THarnischList twice = {dextral, dextral};
    grid.LoadHarnischList(twice);
    const TCounts first = Counts(grid);
    grid.LoadHarnischList(twice);
    EXPECT_EQ(Counts(grid), first);
    EXPECT_EQ(grid.MaxValue(), 2);
    EXPECT_EQ(signals, 6);

    // The corner cells never count.
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (!grid.GetValid(row, col))
            {
                EXPECT_EQ(grid.GetValue(row, col), 0);
            }

    grid.Reset();
    EXPECT_EQ(signals, 7);
    EXPECT_TRUE(grid.List().empty());
    EXPECT_EQ(grid.GetCount(), 0);
    EXPECT_EQ(Counts(grid), TCounts(441, 0));
}

TEST(HarnischCountingGrid, CountsLikeTheStepByStepRuleOnRandomData)
{
    for (unsigned seed : {1u, 2u, 3u})
    {
        const THarnischList list = RandomFaults(400, seed);
        TCountingGridRightDihedral grid;
        grid.LoadHarnischList(list);
        const TReference expected = CountStepByStep(grid, list);
        EXPECT_EQ(Counts(grid), expected.Counts) << "seed " << seed;
        EXPECT_EQ(grid.MaxValue(), expected.MaxValue);
        EXPECT_EQ(grid.MaxLinear(), expected.MaxLinear);

        TNarrowGrid narrow;
        narrow.LoadHarnischList(list);
        EXPECT_EQ(Counts(narrow), expected.Counts) << "seed " << seed << ", narrow";
        EXPECT_EQ(narrow.MaxLinear(), expected.MaxLinear);

        TCountingGridRightDihedral direct;
        for (const THarnisch& h : list)
            direct.AddRotatingEveryCell(h);
        EXPECT_EQ(Counts(direct), expected.Counts) << "seed " << seed;
        EXPECT_EQ(direct.MaxLinear(), expected.MaxLinear);
    }
}

// Data whose sides the vectors of plane and striation cannot give (dips out of range, angles too
// large to reduce, a striation along the pole, not-a-number) are counted by the rule's own steps
// wherever they stand among the data worked out four at a time.
TEST(HarnischCountingGrid, DataOffTheVectorPathCountAsTheRuleStates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const THarnisch odd[] = {
        H(L(120, 95), L(30, 10), hrNormal),  H(L(120, -10), L(30, 10), hrReverse), H(L(2e6, 40), L(300, 20), hrNormal),
        H(L(30, 40), L(210, 50), hrReverse), H(L(30, 40), L(nan, 20), hrNormal),
    };
    const THarnischList ordinary = {H(L(90, 60), L(90, 60), hrNormal), H(L(200, 35), L(290, 0), hrDextral),
                                    H(L(10, 80), L(95, 30), hrReverse)};
    THarnischList list;
    for (std::size_t lane = 0; lane < 4; ++lane)
        for (const THarnisch& h : odd)
        {
            list.insert(list.end(), ordinary.begin(), ordinary.begin() + std::ptrdiff_t(lane));
            list.push_back(h);
            list.insert(list.end(), ordinary.begin() + std::ptrdiff_t(lane), ordinary.end());
        }
    TCountingGridRightDihedral grid;
    TNarrowGrid narrow;
    const TReference expected = CountStepByStep(grid, list);
    grid.LoadHarnischList(list);
    narrow.LoadHarnischList(list);
    EXPECT_EQ(Counts(grid), expected.Counts);
    EXPECT_EQ(Counts(narrow), expected.Counts);
    EXPECT_EQ(grid.MaxLinear(), expected.MaxLinear);
}

// Long lists are counted in parts side by side; counts and maximum must be those of counting one
// datum after the other. Where several cells end at the highest count, the maximum belongs to the
// cell that reached it first, which need not lie in the last part nor first in row order.
TEST(HarnischCountingGrid, LongListsCountLikeOneDatumAfterTheOther)
{
    const THarnisch normal = H(L(120, 50), L(120, 50), hrNormal);
    const THarnisch reverse = H(L(120, 50), L(120, 50), hrReverse);
    const THarnisch unknown = H(L(10, 20), L(10, 20), hrUnknown);
    const auto repeated = [](std::initializer_list<std::pair<THarnisch, std::size_t>> ARuns)
    {
        THarnischList result;
        for (const auto& [datum, count] : ARuns)
            result.insert(result.end(), count, datum);
        return result;
    };
    const struct
    {
        const char* Name;
        THarnischList List;
    } cases[] = {
        {"random", RandomFaults(2000, 4)},
        {"normal, then as many reverse", repeated({{normal, 300}, {reverse, 300}, {unknown, 40}})},
        {"reverse, then as many normal", repeated({{reverse, 300}, {normal, 300}, {unknown, 40}})},
        {"reverse, then one more normal", repeated({{reverse, 300}, {normal, 301}})},
        {"one datum throughout", repeated({{normal, 1000}})},
    };
    for (const auto& c : cases)
    {
        TCountingGridRightDihedral grid;
        grid.LoadHarnischList(c.List);
        const TReference expected = CountStepByStep(grid, c.List);
        EXPECT_EQ(Counts(grid), expected.Counts) << c.Name;
        EXPECT_EQ(grid.MaxValue(), expected.MaxValue) << c.Name;
        EXPECT_EQ(grid.MaxLinear(), expected.MaxLinear) << c.Name;

        TCountingGridRightDihedral oneByOne;
        for (const THarnisch& h : c.List)
            oneByOne.Add(h);
        EXPECT_EQ(Counts(oneByOne), expected.Counts) << c.Name;
        EXPECT_EQ(oneByOne.MaxLinear(), expected.MaxLinear) << c.Name;
    }
}

TEST(HarnischCountingGrid, FiveAutomaticLevelsFollowTheHighestCount)
{
    TCountingGridRightDihedral grid;
    EXPECT_DOUBLE_EQ(grid.AutomatischerGrenzwertFuerIsoline(0), 0.2);
    EXPECT_DOUBLE_EQ(grid.AutomatischerGrenzwertFuerIsoline(4), 0.95);
    EXPECT_DOUBLE_EQ(grid.AutomatischerGrenzwertFuerIsoline(5), 1.0);
    EXPECT_DOUBLE_EQ(grid.AutomatischerGrenzwertFuerIsoline(-1), 1.0);

    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinienManager manager(contourierer);
    for (int i = 0; i < 5; ++i)
        manager.AddIsoline();
    const double expected[] = {0.2, 0.4, 0.6, 0.8, 0.95};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(manager.GetLine(i)->GrenzwertInProzent(), expected[i]);

    grid.LoadHarnischList(RandomFaults(50, 7));
    ASSERT_GT(grid.MaxValue(), 0);
    EXPECT_DOUBLE_EQ(grid.AbsoluterGrenzwert(0.6), grid.MaxValue() * 0.6);
    // The contour levels retrace over the new counts: one fault, the edge of its P dihedron.
    grid.LoadHarnischList({THarnisch::Create(L(90, 60), L(90, 60), hrNormal)});
    EXPECT_GT(manager.GetLine(0)->GetLineCount(), 0);
}

// One datum replaced, taken out or put in counts as the changed list counted afresh, the cell
// that reached the highest count first included: a change that moves the maximum, one that ties
// two cells, one of unknown sense, the first and the last datum, the data of a normal and a
// reverse run swapped, a datum taken out or put in before a tie so that the data after it move and
// the other run reaches the maximum first, and a list down to no datum.
TEST(HarnischCountingGrid, EditingOneDatumCountsAsTheChangedList)
{
    const THarnisch normal = H(L(120, 50), L(120, 50), hrNormal);
    const THarnisch reverse = H(L(120, 50), L(120, 50), hrReverse);
    const THarnisch unknown = H(L(10, 20), L(10, 20), hrUnknown);
    THarnischList tied(3, normal);
    tied.insert(tied.end(), 3, reverse);
    const struct
    {
        const char* Name;
        THarnischList List;
        std::vector<std::tuple<TListEdit, std::size_t, THarnisch>> Steps;
    } cases[] = {
        {"random",
         RandomFaults(300, 5),
         {{leReplace, 0, normal},
          {leReplace, 299, reverse},
          {leReplace, 150, unknown},
          {leReplace, 150, normal},
          {leReplace, 7, RandomFaults(300, 6)[7]},
          {leErase, 0, {}},
          {leInsert, 0, RandomFaults(300, 6)[0]},
          {leErase, 299, {}},
          {leInsert, 299, unknown},
          {leInsert, 150, normal},
          {leErase, 150, {}}}},
        {"normal against reverse",
         tied,
         {{leReplace, 0, reverse},
          {leReplace, 5, normal},
          {leReplace, 2, unknown},
          {leReplace, 3, unknown},
          {leReplace, 2, reverse},
          {leReplace, 3, normal},
          {leReplace, 0, normal}}},
        {"a tie shifted",
         {normal, reverse, reverse, normal},
         {{leErase, 1, {}}, {leInsert, 0, reverse}, {leInsert, 4, reverse}, {leErase, 0, {}}, {leInsert, 2, unknown}}},
        {"one datum",
         {normal},
         {{leReplace, 0, unknown}, {leReplace, 0, reverse}, {leErase, 0, {}}, {leInsert, 0, normal}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TCountingGridRightDihedral grid;
        grid.LoadHarnischList(c.List);
        THarnischList list = c.List;
        for (const auto& [edit, index, datum] : c.Steps)
        {
            SCOPED_TRACE(testing::Message() << "edit " << int(edit) << " at " << index);
            EditList(list, edit, index, datum);
            grid.EditDatum(edit, index, datum);
            TCountingGridRightDihedral fresh;
            fresh.LoadHarnischList(list);
            EXPECT_EQ(Counts(grid), Counts(fresh));
            EXPECT_EQ(grid.MaxValue(), fresh.MaxValue());
            EXPECT_EQ(grid.MaxLinear(), fresh.MaxLinear());
            EXPECT_EQ(grid.GetCount(), fresh.GetCount());
        }
    }
    TCountingGridRightDihedral grid;
    grid.LoadHarnischList({normal});
    EXPECT_THROW(grid.EditDatum(leReplace, 1, normal), ERangeError);
    EXPECT_THROW(grid.EditDatum(leErase, 1), ERangeError);
    EXPECT_THROW(grid.EditDatum(leInsert, 2, normal), ERangeError);
}
