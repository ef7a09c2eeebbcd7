/*
 * Checks the strain analysis of elliptical markers given by axial ratio Rf and angle.
 * CalculateRiCurve gives the curve of markers with one initial ratio under a strain Rs;
 * TChiSquaredWinkel::Create prepares a marker so that Calculate can remove a trial strain from it.
 * CalculateChiSquaredTest does this for a falling series of Rs, counts the angles in classes and
 * keeps the Rs with the smallest sum. The last test looks up critical values of the symmetry index
 * by marker count and harmonic mean.
 */
#include "Mathematik/RfPhi.h"

#include "Mathematik/Linear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

TEST(RiCurve, ACircleStrainedByRsTwoLiesOnRfTwoAlongTheExtension)
{
    TRfPhiArray line;
    ASSERT_TRUE(CalculateRiCurve(2, 1, 0, line));
    // A circle gives the same point for each starting direction; the curve keeps all 182 of them
    // and merges no duplicates.
    ASSERT_EQ(line.size(), 182u);
    for (const TRfPhi& point : line)
    {
        EXPECT_NEAR(point.Rf, 2, 1e-12);
        EXPECT_EQ(point.Phi, 0);
    }
}

TEST(RiCurve, RatiosBelowOneGiveNoCurve)
{
    // Filled beforehand to show that a refused call also empties the output. A ratio of exactly 1
    // is still accepted, as the circle above shows.
    TRfPhiArray line{TRfPhi::Create(1, 1)};
    EXPECT_FALSE(CalculateRiCurve(0.9, 2, 0, line));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(CalculateRiCurve(2, 0.99, 0, line));
    EXPECT_TRUE(line.empty());
}

TEST(RiCurve, TheRotationTurnsEveryPointAndFoldsIntoTheHalfTurn)
{
    TRfPhiArray plain;
    TRfPhiArray turned;
    ASSERT_TRUE(CalculateRiCurve(2, 1.5, 0, plain));
    ASSERT_TRUE(CalculateRiCurve(2, 1.5, 80 * CDegToRad, turned));
    ASSERT_EQ(plain.size(), turned.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        EXPECT_EQ(plain[i].Rf, turned[i].Rf);
        // Angles of an axis repeat after a half turn: 15 + 80 = 95 degrees becomes -85. The
        // rotation is positive here, so a fold at the lower end is not needed.
        double expected = plain[i].Phi + 80 * CDegToRad;
        if (expected > CPi / 2)
            expected -= CPi;
        EXPECT_NEAR(turned[i].Phi, expected, 1e-12) << i;
        EXPECT_LE(std::fabs(turned[i].Phi), CPi / 2);
    }
}

// Squares of a huge Rs overflow; the points that become NaN must not reach the curve.
TEST(RiCurve, HugeRatiosGiveOnlyFinitePoints)
{
    for (const double rs : {1e200, 1e160})
    {
        TRfPhiArray line;
        // The call still reports success. The number of points is left open, since dropped points
        // shorten the curve.
        ASSERT_TRUE(CalculateRiCurve(rs, 2, 0, line));
        for (const TRfPhi& point : line)
        {
            EXPECT_TRUE(std::isfinite(point.Rf)) << rs;
            EXPECT_TRUE(std::isfinite(point.Phi)) << rs;
        }
    }
    TRfPhiArray line;
    ASSERT_TRUE(CalculateRiCurve(2, 1e200, 0, line));
    for (const TRfPhi& point : line)
        EXPECT_TRUE(std::isfinite(point.Rf) && std::isfinite(point.Phi));
}

TEST(ChiSquaredWinkel, CreateFoldsAndPreparesTheShapeMatrix)
{
    struct TCase
    {
        const char* Name;
        double Winkel;
        double ExpectedWinkel;
        bool Negative;
    };
    // The angle is kept as an amount with its sign apart: 100 degrees is the axis at -80, so 80
    // and negative. -90 and 90 are the same axis, which counts as positive.
    const TCase cases[] = {
        {"positive", 30 * CDegToRad, 30 * CDegToRad, false},
        {"negative", -30 * CDegToRad, 30 * CDegToRad, true},
        {"right angle stays", CPi / 2, CPi / 2, false},
        {"minus right angle folds", -CPi / 2, CPi / 2, false},
        {"beyond right angle folds", 100 * CDegToRad, 80 * CDegToRad, true},
    };
    for (const TCase& c : cases)
    {
        const TChiSquaredWinkel m = TChiSquaredWinkel::Create(c.Winkel, 2);
        EXPECT_NEAR(m.Winkel, c.ExpectedWinkel, 1e-12) << c.Name;
        EXPECT_EQ(m.IsNegativ, c.Negative) << c.Name;
        EXPECT_EQ(m.ReqXi, 0.5);
        EXPECT_EQ(m.ReqYi, 2);
        const double co = std::cos(m.Winkel);
        const double si = std::sin(m.Winkel);
        // The matrix with 1/Rf and Rf on its diagonal, turned by the angle. For 30 degrees and Rf
        // 2: ReqA = 0.375 + 0.5 = 0.875, ReqB = 0.125 + 1.5 = 1.625, Gam = 0.6495. The determinant
        // 0.875 * 1.625 - 0.6495^2 stays 1. Winkel has no sign here, so Gam does not show the
        // marker's side; IsNegativ does.
        EXPECT_NEAR(m.ReqA, co * co * 0.5 + si * si * 2, 1e-12) << c.Name;
        EXPECT_NEAR(m.ReqB, si * si * 0.5 + co * co * 2, 1e-12) << c.Name;
        EXPECT_NEAR(m.Gam, si * 1.5 * co, 1e-12) << c.Name;
    }
}

TEST(ChiSquaredWinkel, CalculateRemovesTheStrain)
{
    struct TCase
    {
        const char* Name;
        double Winkel;
        double Rf;
        double Rs;
        double Expected;
    };
    // Results run up to pi, with a marker along the reference at pi/2: unstrained, 30 degrees
    // gives 90 + 30 = 120 and -30 gives 60.
    const TCase cases[] = {
        // Nothing removed: the marker's own angle about the reference direction.
        {"unstrained, positive", 30 * CDegToRad, 2, 1, 120 * CDegToRad},
        {"unstrained, negative", -30 * CDegToRad, 2, 1, 60 * CDegToRad},
        {"across the reference", CPi / 2, 2, 1, CPi},
        // A marker whose ratio is all strain becomes a circle: pi/2.
        {"along, all strain", 0, 2, 2, CPi / 2},
        {"circle", 40 * CDegToRad, 1, 1, CPi / 2},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(TChiSquaredWinkel::Create(c.Winkel, c.Rf).Calculate(c.Rs), c.Expected, 1e-7) << c.Name;
    const TChiSquaredWinkel m = TChiSquaredWinkel::Create(25 * CDegToRad, 3);
    // A strain ratio of 0 is treated like 1e-4, so both calls must agree to the last bit.
    EXPECT_EQ(m.Calculate(0), m.Calculate(1e-4));
}

std::vector<TChiSquaredWinkel> Markers(std::size_t ACount)
{
    std::vector<TChiSquaredWinkel> result;
    // Angles run from -80 to 80 degrees in steps of 10, ratios from 1.2 to 2.8, and a pair repeats
    // after 17 * 5 = 85 markers. The cast comes before the subtraction because an unsigned
    // remainder below 8 would wrap around.
    for (std::size_t i = 0; i < ACount; ++i)
        result.push_back(TChiSquaredWinkel::Create((static_cast<double>(i % 17) - 8) * 10 * CDegToRad,
                                                   1.2 + static_cast<double>(i % 5) * 0.4));
    return result;
}

TEST(ChiSquaredTest, TrialsRunFromTheMeanPlusOneDownInRepeatedSteps)
{
    struct TCase
    {
        double HarmonicMean;
        std::size_t Trials;
        double Lowest;
    };
    // The mean 1.5 runs from 2.5 down to 1, 30 steps of 0.05 and so 31 trials; the mean 5 runs
    // from 6 down to 3, 60 steps and 61 trials. The odd last digits are the rounding errors that
    // repeated subtraction piles up; computing each Rs afresh from its index would miss them by
    // more than the tolerance of 1e-15.
    for (const TCase c : {TCase{1.5, 31, 1.0000000000000009}, TCase{5, 61, 3.0000000000000107}})
    {
        TChiSquaredTest result;
        CalculateChiSquaredTest(Markers(10), c.HarmonicMean, result);
        ASSERT_EQ(result.Results.size(), c.Trials) << c.HarmonicMean;
        EXPECT_EQ(result.HighestRs, c.HarmonicMean + 1);
        EXPECT_EQ(result.Results.front().Rs, c.HarmonicMean + 1);
        EXPECT_NEAR(result.LowestRs, c.Lowest, 1e-15);
        EXPECT_EQ(result.Results.back().Rs, result.LowestRs);
        double minSum = 1e300;
        double maxSum = -1e300;
        for (const auto& trial : result.Results)
        {
            minSum = std::min(minSum, trial.Sum);
            maxSum = std::max(maxSum, trial.Sum);
        }
        EXPECT_EQ(result.MinSum, minSum);
        EXPECT_EQ(result.MaxSum, maxSum);
    }
}

TEST(ChiSquaredTest, ClassesSwitchAtFiftyMarkers)
{
    TChiSquaredTest result;
    CalculateChiSquaredTest(Markers(49), 2, result);
    EXPECT_EQ(result.Freiheitsgrade, 2);
    CalculateChiSquaredTest(Markers(50), 2, result);
    EXPECT_EQ(result.Freiheitsgrade, 8);
    EXPECT_EQ(ChiSquaredLimit90(8), 13.36);
    EXPECT_EQ(ChiSquaredLimit95(8), 15.51);
    EXPECT_EQ(ChiSquaredLimit90(2), 4.61);
    // 0 degrees of freedom, as a run without markers leaves them, reads the limit for 2.
    EXPECT_EQ(ChiSquaredLimit95(0), 5.99);
}

TEST(ChiSquaredTest, SumsCompareClassCountsWithAnEvenSpread)
{
    // Markers at -80, -40, 10 and 80 degrees from the reference lie, with nothing removed
    // (a harmonic mean of 0 gives the single trial Rs = 1), at 10, 50, 100 and 170 degrees: one in
    // each class of 45 degrees, sum 0.
    std::vector<TChiSquaredWinkel> markers;
    for (const double angle : {-80.0, -40.0, 10.0, 80.0})
        markers.push_back(TChiSquaredWinkel::Create(angle * CDegToRad, 1.5));
    TChiSquaredTest result;
    CalculateChiSquaredTest(markers, 0.0, result);
    ASSERT_EQ(result.Results.size(), 1u);
    EXPECT_EQ(result.Results[0].Rs, 1.0);
    EXPECT_EQ(result.Results[0].Sum, 0.0);
    EXPECT_EQ(result.RsChiSquared, 1.0);

    // All four in one class: sum = 3^2/1 + 3 * 1^2/1 = 12.
    markers.assign(4, TChiSquaredWinkel::Create(10 * CDegToRad, 1.5));
    // The result object is used again: the new run must replace the old trials, not append to
    // them.
    CalculateChiSquaredTest(markers, 0.0, result);
    EXPECT_EQ(result.Results[0].Sum, 12.0);
}

TEST(ChiSquaredTest, EqualSumsGoToTheSmallerRs)
{
    // Circles never move: every trial has the same sum, so the last (smallest) Rs wins.
    const std::vector<TChiSquaredWinkel> markers(8, TChiSquaredWinkel::Create(0.3, 1));
    TChiSquaredTest result;
    CalculateChiSquaredTest(markers, 2, result);
    // Without at least two trials there would be no tie to settle.
    ASSERT_GT(result.Results.size(), 1u);
    EXPECT_EQ(result.RsChiSquared, result.LowestRs);
    EXPECT_EQ(result.MinSum, result.MaxSum);
}

TEST(ChiSquaredTest, AMarkerAtExactlyHalfATurnCountsInTheLastClass)
{
    // Across the reference and unstrained: pi, which is 180 degrees.
    const std::vector<TChiSquaredWinkel> markers(4, TChiSquaredWinkel::Create(CPi / 2, 2));
    // 180 / 45 = 4, but the four classes have the indices 0 to 3, so this angle has to be drawn
    // back into class 3.
    TChiSquaredTest result;
    CalculateChiSquaredTest(markers, 0.0, result);
    ASSERT_EQ(result.Results.size(), 1u);
    EXPECT_EQ(result.Results[0].Sum, 12.0); // all four in one class, and no class past the last
}

TEST(ChiSquaredTest, NoMarkersGiveZeros)
{
    TChiSquaredTest result;
    // A leftover trial, to show that an empty run clears what the object held before.
    result.Results.push_back(TChiQuadratTestResult::Create(1, 1));
    CalculateChiSquaredTest({}, 3, result);
    EXPECT_TRUE(result.Results.empty());
    EXPECT_EQ(result.RsChiSquared, 0);
    EXPECT_EQ(result.Freiheitsgrade, 0);
    EXPECT_EQ(result.MinSum, 0);
    EXPECT_EQ(result.MaxSum, 0);
    EXPECT_EQ(result.HighestRs, 0);
    EXPECT_EQ(result.LowestRs, 0);
}

// From about 5.6e14 on, Rs - 0.05 rounds back to Rs: the loop must still end.
TEST(ChiSquaredTest, AHugeHarmonicMeanEndsAfterOneTrial)
{
    // Doubles near 1e15 are 0.125 apart, so 0.05 is less than half a step and the subtraction
    // changes nothing. The lower end would never be reached by counting down.
    for (const double mean : {1e15, 1e300})
    {
        TChiSquaredTest result;
        CalculateChiSquaredTest(Markers(3), mean, result);
        EXPECT_EQ(result.Results.size(), 1u) << mean;
    }
}

TEST(LisleCriticalValues, TablesByMeanAndSampleClass)
{
    const double table90[5][5] = {{0.40, 0.63, 0.67, 0.78, 0.85},
                                  {0.50, 0.63, 0.77, 0.82, 0.88},
                                  {0.60, 0.63, 0.77, 0.82, 0.88},
                                  {0.60, 0.63, 0.77, 0.82, 0.88},
                                  {0.60, 0.63, 0.77, 0.84, 0.89}};
    const double table95[5][5] = {{0.30, 0.51, 0.60, 0.74, 0.82},
                                  {0.50, 0.63, 0.73, 0.80, 0.86},
                                  {0.50, 0.63, 0.73, 0.80, 0.87},
                                  {0.50, 0.63, 0.73, 0.82, 0.87},
                                  {0.60, 0.63, 0.73, 0.82, 0.87}};
    // The first and last value of every class, so that each bound is checked on both sides.
    const std::pair<int, int> counts[] = {{0, 27}, {28, 46}, {47, 79}, {80, 149}, {150, 100000}};
    const std::pair<double, double> means[] = {{0, 1.999}, {2, 2.999}, {3, 3.999}, {4, 4.999}, {5, 1e9}};
    // Rows go by the mean, columns by the count, and a bound belongs to the upper class. For
    // example, n = 46 with mean 2.999 reads row 1, column 1, 0.63 in both tables; n = 47 with mean
    // 3 reads row 2, column 2, 0.77 and 0.73.
    for (int h = 0; h < 5; ++h)
        for (int c = 0; c < 5; ++c)
            for (const int n : {counts[c].first, counts[c].second})
                for (const double mean : {means[h].first, means[h].second})
                {
                    EXPECT_EQ(SymmetrieIndexLisle90(n, mean), table90[h][c]) << "n " << n << " HM " << mean;
                    EXPECT_EQ(SymmetrieIndexLisle95(n, mean), table95[h][c]) << "n " << n << " HM " << mean;
                }
}

} // namespace
