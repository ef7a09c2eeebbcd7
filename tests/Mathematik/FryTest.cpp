#include "Mathematik/Fry.h"

#include "Mathematik/Linear.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{

TEST(FryPoints, EveryOrderedPairOfActiveMarkers)
{
    const std::vector<TFryMarkerUse> markers = {{TFryMarker::Create(10, 20, 2), true},
                                                {TFryMarker::Create(13, 24, 3), true},
                                                {TFryMarker::Create(100, 100, 1), false}};
    TFryCloud points;
    CalculateFryPoints(markers, fmStandard, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], TKoordinate::Create(-3, -4));
    EXPECT_EQ(points[1], TKoordinate::Create(3, 4));

    // Normalised: the centre distance 5 in units of the radii summed (5) gives unit length.
    CalculateFryPoints(markers, fmNormalized, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].X, 0.6, 1e-12);
    EXPECT_NEAR(points[1].Y, 0.8, 1e-12);
}

// Two markers without radius (a second click on a centre) have no normalised distance.
TEST(FryPoints, NormalisedPairsWithoutRadiiAreSkipped)
{
    const std::vector<TFryMarkerUse> markers = {
        {TFryMarker::Create(0, 0, 0), true}, {TFryMarker::Create(5, 0, 0), true}, {TFryMarker::Create(0, 5, 1), true}};
    TFryCloud points;
    CalculateFryPoints(markers, fmNormalized, points);
    EXPECT_EQ(points.size(), 4u);
    for (const TKoordinate& point : points)
        EXPECT_TRUE(std::isfinite(point.X) && std::isfinite(point.Y));
}

TEST(FryPoints, FarApartFileCoordinatesDoNotOverflow)
{
    const std::vector<TFryMarkerUse> markers = {{TFryMarker::Create(-2000000000, 0, 1), true},
                                                {TFryMarker::Create(2000000000, 0, 1), true}};
    TFryCloud points;
    CalculateFryPoints(markers, fmStandard, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].X, -4000000000.0);
}

// A rebuild after one marker of many is switched off writes into the cloud's memory instead of
// faulting in a fresh one; a much smaller cloud gives the memory back. The points are those of the
// active markers either way.
TEST(FryPoints, ACloudOfAboutTheSameSizeKeepsItsMemoryAMuchSmallerOneGivesItBack)
{
    std::vector<TFryMarkerUse> markers;
    for (int i = 0; i < 40; ++i)
        markers.push_back({TFryMarker::Create(i * 7, i * i, 1), true});
    TFryCloud points;
    CalculateFryPoints(markers, fmStandard, points);
    const TKoordinate* memory = points.data();

    markers[0].Active = false;
    CalculateFryPoints(markers, fmStandard, points);
    EXPECT_EQ(points.data(), memory);
    EXPECT_EQ(points.capacity(), 40u * 39u);
    ASSERT_EQ(points.size(), 39u * 38u);
    EXPECT_EQ(points[0], TKoordinate::Create(7 - 14, 1 - 4));

    for (int i = 3; i < 40; ++i)
        markers[static_cast<std::size_t>(i)].Active = false;
    CalculateFryPoints(markers, fmStandard, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.capacity(), 2u);
    EXPECT_EQ(points[1], TKoordinate::Create(14 - 7, 4 - 1));
}

TEST(FryMeans, TwoMarkersGiveTwoOppositeDirections)
{
    // Points at 0 and 180 degrees, radius 10: both count at -90..89 index 0 (0 and 180 fold
    // together), smoothed over the neighbours.
    const TFryCloud points = {TKoordinate::Create(10, 0), TKoordinate::Create(-10, 0)};
    TFryMeans means;
    CalculateFryMeans(points, means);
    // Directions -2..2 hold the mean 10; smoothing over five: 10 at 0, 8 at +-1, 6, 4, 2 beyond.
    EXPECT_EQ(means.Means[0], 10);
    EXPECT_EQ(means.Means[1], 8);
    EXPECT_EQ(means.Means[-4], 2);
    EXPECT_EQ(means.Means[5], 0);
    EXPECT_FALSE(means.CalcEllipseIsValid);
    EXPECT_EQ(means.CalcEllipseR, 2147483647.0);
    EXPECT_EQ(means.CalcEllipseAngleInDegree, 0);
    EXPECT_EQ(means.CalcEllipse.Haupt, 10);
}

TEST(FryMeans, AngleRoundingAndFolding)
{
    EXPECT_EQ(FoldFryDegree(360), 0);
    EXPECT_EQ(FoldFryDegree(90), -90);
    EXPECT_EQ(FoldFryDegree(-91), 89);
    EXPECT_EQ(FoldFryDegree(-2147483648LL), FoldFryDegree(-2147483648LL + 180LL * 1000000));
    // A point at 359.6 degrees counts at 360, folded to 0; one at 90 degrees at -90.
    TFryMeans means;
    CalculateFryMeans({TKoordinate::Create(std::cos(359.6 * CDegToRad), std::sin(359.6 * CDegToRad))}, means);
    EXPECT_NEAR(means.Means[0], 1, 1e-12);
    CalculateFryMeans({TKoordinate::Create(0, 3)}, means);
    EXPECT_NEAR(means.Means[-90], 3, 1e-12);
    EXPECT_NEAR(means.Means[89], 12.0 / 5, 1e-12);
}

TEST(FryMeans, AnEvenCloudGivesAValidEllipseAlongTheLargestMean)
{
    // Points all round, twice as far along 30 degrees as across.
    TFryCloud points;
    for (int degree = 0; degree < 360; ++degree)
    {
        const double t = degree * CDegToRad;
        const double r =
            10 / std::sqrt(std::pow(std::cos(t - 30 * CDegToRad) / 2, 2) + std::pow(std::sin(t - 30 * CDegToRad), 2));
        points.push_back(TKoordinate::Create(r * std::cos(t), r * std::sin(t)));
    }
    TFryMeans means;
    CalculateFryMeans(points, means);
    EXPECT_TRUE(means.CalcEllipseIsValid);
    EXPECT_EQ(means.CalcEllipseAngleInDegree, 30);
    EXPECT_NEAR(means.CalcEllipseR, 2, 0.05);
    EXPECT_NEAR(means.CalcEllipse.Theta, 30 * CDegToRad, 1e-12);
    EXPECT_NEAR(means.CalcEllipse.Haupt, 20, 0.1);
    EXPECT_NEAR(means.CalcEllipse.Neben, means.CalcEllipse.Haupt / means.CalcEllipseR, 1e-12);
}

// The means taken point by point in the cloud's order, as the rule states them, each sum rounded
// once at its end: 113 bits hold every bit of the sums of the clouds below, so that the sums of a
// cloud worked out in parts on several threads, in any order, must be these to the last bit.
TFryMeans MeansPointByPoint(const TFryCloud& APoints)
{
    __extension__ using TWide = __float128;
    std::array<TWide, 180> wideSum{};
    TMeanArray sum;
    TMeanArray lowest;
    lowest.Fill(2147483647.0);
    std::array<int, 180> count{};
    for (const TKoordinate& kart : APoints)
    {
        const TPolarKoordinate point = TPolarKoordinate::Create(kart);
        const double degree = std::nearbyint(point.AngleInRad() / CDegToRad);
        const int g = std::isfinite(degree) ? static_cast<int>(degree) : 0;
        for (int offset = -2; offset <= 2; ++offset)
        {
            wideSum[static_cast<std::size_t>(FoldFryDegree(g + offset) + 90)] += point.Radius();
            ++count[static_cast<std::size_t>(FoldFryDegree(g + offset) + 90)];
        }
        if (point.Radius() < lowest[FoldFryDegree(g)])
            lowest[FoldFryDegree(g)] = point.Radius();
    }
    for (int k = -90; k < 90; ++k)
        if (count[static_cast<std::size_t>(k + 90)] > 0)
            sum[k] = static_cast<double>(wideSum[static_cast<std::size_t>(k + 90)]) / count[static_cast<std::size_t>(k + 90)];
    TFryMeans result;
    double smallest = 2147483647.0;
    double largest = -1;
    int direction = 0;
    TMeanArray mean;
    for (int k = -90; k < 90; ++k)
    {
        mean[k] = (sum[FoldFryDegree(k - 2)] + sum[FoldFryDegree(k - 1)] + sum[k] + sum[FoldFryDegree(k + 1)] +
                   sum[FoldFryDegree(k + 2)]) /
                  5;
        if (mean[k] > largest)
        {
            largest = mean[k];
            direction = k;
        }
        smallest = std::min(smallest, mean[k]);
    }
    for (int k = -90; k < 90; ++k)
        result.Means[k] = mean[k] - smallest;
    result.CalcEllipseR = smallest > 0 ? largest / smallest : 2147483647.0;
    result.CalcEllipseAngleInDegree = direction;
    double lowestSum = 0;
    int lowestCount = 0;
    for (int offset = -2; offset <= 2; ++offset)
        if (const double value = lowest[FoldFryDegree(direction + offset)]; value > 0 && value < 2147483647.0)
        {
            lowestSum += value;
            ++lowestCount;
        }
    result.CalcEllipse.Haupt = lowestCount > 0 ? lowestSum / lowestCount : 10.0;
    return result;
}

std::string Bits(const TFryMeans& AMeans)
{
    std::string result;
    for (int k = -90; k < 90; ++k)
        result += std::to_string(std::bit_cast<std::uint64_t>(AMeans.Means[k])) + " ";
    return result + std::to_string(std::bit_cast<std::uint64_t>(AMeans.CalcEllipseR)) + " " +
           std::to_string(AMeans.CalcEllipseAngleInDegree) + " " +
           std::to_string(std::bit_cast<std::uint64_t>(AMeans.CalcEllipse.Haupt));
}

TEST(FryMeans, ABigCloudSumsToTheLastBitAsPointByPoint)
{
    // Clouds of several blocks (their polar forms are worked out on several threads) in both
    // modes, and the odd points that a cloud may hold: the origin, negative zeros, points on the
    // axes, far away and not finite.
    std::mt19937 random(7113);
    std::uniform_int_distribution<int> coordinate(0, 3000);
    std::uniform_int_distribution<int> radius(0, 9);
    std::vector<TFryMarkerUse> markers;
    for (int i = 0; i < 330; ++i)
        markers.push_back({TFryMarker::Create(coordinate(random), coordinate(random) / 2, radius(random)), true});
    std::vector<std::pair<std::string, TFryCloud>> clouds(4);
    clouds[0].first = "standard";
    CalculateFryPoints(markers, fmStandard, clouds[0].second);
    clouds[1].first = "normalised";
    CalculateFryPoints(markers, fmNormalized, clouds[1].second);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    clouds[2] = {"odd points",
                 {TKoordinate::Create(3, 4), TKoordinate::Create(0, 0), TKoordinate::Create(-0.0, -1),
                  TKoordinate::Create(-1, -0.0), TKoordinate::Create(0, -7), TKoordinate::Create(1e300, -1e300),
                  TKoordinate::Create(nan, 1), TKoordinate::Create(infinity, 2), TKoordinate::Create(-2, 5)}};
    // Points as near to a half degree as their coordinates allow, and a little off on either side:
    // where the nearest whole degree is the close call.
    clouds[3].first = "near half degrees";
    for (int tenth = -3600; tenth < 3600; tenth += 5)
        for (const double off : {-1e-9, -1e-13, 0.0, 1e-13, 1e-9})
        {
            const double angle = (tenth / 10.0 + off) * CDegToRad;
            for (const double radius : {1.0, 977.0})
                clouds[3].second.push_back(TKoordinate::Create(radius * std::cos(angle), radius * std::sin(angle)));
        }
    ASSERT_GT(clouds[0].second.size(), 100000u);
    for (const auto& [name, points] : clouds)
    {
        TFryMeans means;
        CalculateFryMeans(points, means);
        EXPECT_EQ(Bits(means), Bits(MeansPointByPoint(points))) << name;
    }
}

TEST(FryMeans, UserEllipseCurve)
{
    TMeanArray curve;
    CalculateUserEllipseMeans(TEllipseInfo::Create(20, 10, 0, TPoint{}), curve);
    // Unit area: long half-axis sqrt 2, short 1/sqrt 2; minus 1 and less the minimum.
    EXPECT_NEAR(curve[0], std::sqrt(2.0) - std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(curve[-90], 0, 1e-12);
    CalculateUserEllipseMeans(TEllipseInfo::Create(0, 10, 0, TPoint{}), curve);
    EXPECT_EQ(curve[0], 0);
}

} // namespace
