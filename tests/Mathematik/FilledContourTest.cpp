#include "Mathematik/Contourierer.h"

#include "EvenOddFill.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int CRows = TCountingGridRichtungsDaten::cRowCount;
constexpr int CCols = TCountingGridRichtungsDaten::cColCount;

// Counts read from a fixture, laid out like the direction grid: row r at dip 3 r, column c at
// azimuth 3 c. Levels are percentages of the data count, as in the direction grid.
class TFixtureGrid : public TCountingGridBase
{
public:
    TFixtureGrid(const std::string& AFileName, std::int32_t ADataCount)
        : TCountingGridBase(CRows, CCols), FDataCount(ADataCount)
    {
        std::ifstream in(AFileName);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream values(line);
            for (int c = 0; c < CCols; ++c)
            {
                std::int32_t count = -1;
                values >> count;
                if (FRowsRead >= CRows || count < 0)
                    return;
                GetCell(FRowsRead, c).SetLinear(3.0 * c, 3.0 * FRowsRead);
                GetCell(FRowsRead, c).Increment(count);
                if (count > MaxValue())
                    SetMaxValue(count);
            }
            ++FRowsRead;
        }
    }
    int RowsRead() const { return FRowsRead; }
    std::int32_t GetCount() const override { return FDataCount; }
    double AbsoluterGrenzwert(double APercent) const override { return FDataCount * APercent / 100.0; }

private:
    std::int32_t FDataCount;
    int FRowsRead = 0;
};

using TNode = std::pair<int, int>;

// Every node off the primitive circle; the nodes of the steepest row all lie in the centre, so
// one of them stands for all.
std::vector<TNode> NodesOffTheCircle()
{
    std::vector<TNode> result;
    for (int r = 1; r < CRows - 1; ++r)
        for (int c = 0; c < CCols - 1; ++c)
            result.emplace_back(r, c);
    result.emplace_back(CRows - 1, 0);
    return result;
}

// What a filled level owes its grid: every polyline is a ring, and a node is painted exactly when
// its count lies above the level; counts within half a count of the level are left aside.
testing::AssertionResult IsFilledCorrectly(TIsolinie& ALevel, const TCountingGridBase& AGrid, TProjector& AProjector,
                                           double ALevelCount, const std::vector<TNode>& ANodes)
{
    std::vector<TKoordinateArray> polygons;
    for (int i = 0; i < ALevel.GetLineCount(); ++i)
    {
        polygons.push_back(ALevel.GetLine(i));
        const TKoordinateArray& line = polygons.back();
        if (!(line.front() == line.back()))
            return testing::AssertionFailure()
                   << "polyline " << i << " is open from " << line.front() << " to " << line.back();
    }
    for (const auto& [r, c] : ANodes)
    {
        const double count = AGrid.GetValue(r, c);
        if (std::abs(count - ALevelCount) < 0.5)
            continue;
        const TKoordinate node = AProjector.Project(AGrid.GetLinear(r, c));
        const bool painted =
            std::any_of(polygons.begin(), polygons.end(),
                        [&](const TKoordinateArray& APolygon) { return FilledEvenOdd(APolygon, node); });
        if (painted != (count > ALevelCount))
            return testing::AssertionFailure()
                   << "node at dip " << 3 * r << ", azimuth " << 3 * c << " with count " << count
                   << (painted ? " is painted" : " is not painted") << " at level " << ALevelCount;
    }
    return testing::AssertionSuccess();
}

// One to four clusters, most of them shallow so that they reach the primitive circle (and, counted
// axially, its opposite side), over a few scattered directions.
TLinearList RandomData(std::mt19937& ARandom)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double ALow, double AHigh) { return ALow + (AHigh - ALow) * unit(ARandom); };
    TLinearList result;
    const int clusters = 1 + int(between(0, 4));
    for (int k = 0; k < clusters; ++k)
    {
        const double azimut = between(0, 360);
        const double plunge = unit(ARandom) < 0.7 ? between(0, 25) : between(0, 90);
        std::normal_distribution<double> scatter(0.0, between(3, 15));
        const int count = 5 + int(between(0, 50));
        for (int i = 0; i < count; ++i)
            result.push_back(TLinear::Create(azimut + scatter(ARandom), plunge + scatter(ARandom)));
    }
    const int background = int(between(0, 25));
    for (int i = 0; i < background; ++i)
        result.push_back(TLinear::Create(between(0, 360), between(0, 90)));
    return result;
}
} // namespace

// 500 clustered lineations: with the automatic cap and the five automatic levels, every filled
// level is closed, also where the lowest one meets the primitive circle between azimuths 115 and
// 127 (once left open there: its ends were the last pair on the circle to be joined).
TEST(FilledContour, ClusteredLineationsAreClosedAndFilledAtEveryAutomaticLevel)
{
    TFixtureGrid grid(std::string(VLT_FIXTURES) + "/contours/clustered-500.grid", 500);
    ASSERT_EQ(grid.RowsRead(), CRows);
    TProjector projector;
    TContourierer contourierer(grid, projector);
    const std::vector<TNode> nodes = NodesOffTheCircle();
    for (int i = 0; i < 5; ++i)
    {
        TIsolinie level(contourierer);
        const double percent = std::pow(0.8 * grid.GetMaxValueInPercent(), i / 4.0);
        level.SetGrenzwertInProzent(percent);
        level.SetFilled(true);
        EXPECT_TRUE(IsFilledCorrectly(level, grid, projector, grid.AbsoluterGrenzwert(percent), nodes))
            << "level " << i;
        if (i == 0)
        {
            EXPECT_TRUE(Painted(level, projector.Project(TLinear::Create(121, 1)))) << "up to the primitive circle";
        }
    }
}

// For random data and a random level (between two whole counts), a filled level consists of
// rings only and paints exactly the nodes above it.
TEST(FilledContour, RandomDataPaintExactlyTheNodesAboveTheLevel)
{
    std::mt19937 random(20261214);
    TCountingGridRichtungsDaten grid;
    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinie level(contourierer);
    level.SetFilled(true);
    const std::vector<TNode> nodes = NodesOffTheCircle();
    for (int set = 0; set < 200; ++set)
    {
        grid.LoadLinearList(RandomData(random));
        const double count = std::uniform_int_distribution<int>(0, grid.MaxValue() - 1)(random) + 0.5;
        level.SetGrenzwertInProzent(count * 100.0 / grid.GetCount());
        // A sample of the nodes keeps the run short; over all data sets every region is met.
        std::vector<TNode> sample;
        for (int k = 0; k < 60; ++k)
            sample.push_back(nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)]);
        ASSERT_TRUE(IsFilledCorrectly(level, grid, projector, count, sample)) << "data set " << set;
    }
}
