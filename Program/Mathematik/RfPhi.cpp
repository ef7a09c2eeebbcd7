/*
 * Computes Ri curves, runs the chi-squared test over trial strains and looks up critical values.
 * For the test, each marker is first prepared by TChiSquaredWinkel::Create;
 * CalculateChiSquaredTest then calls Calculate on all of them for every trial Rs, counts the
 * angles in classes and keeps the Rs with the smallest sum. The Freiheitsgrade it stores selects
 * the limit in ChiSquaredLimit90 and ChiSquaredLimit95. The functions share no mutable state and
 * hand results back through their return value or AResult.
 */
#include "RfPhi.h"

#include "Linear.h"
#include "MyMathRoutines.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace
{

// Size of the counter array in the trial loop; it must not be smaller than the largest class count
// chosen there.
constexpr std::int32_t CMaxClasses = 10;

using TLisleTable = std::array<std::array<double, 5>, 5>;

// Rows: harmonic mean < 2, < 3, < 4, < 5, >= 5; columns: n < 28, < 47, < 80, < 150, >= 150.
constexpr TLisleTable CLisle90 = {{{0.40, 0.63, 0.67, 0.78, 0.85},
                                   {0.50, 0.63, 0.77, 0.82, 0.88},
                                   {0.60, 0.63, 0.77, 0.82, 0.88},
                                   {0.60, 0.63, 0.77, 0.82, 0.88},
                                   {0.60, 0.63, 0.77, 0.84, 0.89}}};
// Same rows and columns as CLisle90; no entry is above its counterpart there.
constexpr TLisleTable CLisle95 = {{{0.30, 0.51, 0.60, 0.74, 0.82},
                                   {0.50, 0.63, 0.73, 0.80, 0.86},
                                   {0.50, 0.63, 0.73, 0.80, 0.87},
                                   {0.50, 0.63, 0.73, 0.82, 0.87},
                                   {0.60, 0.63, 0.73, 0.82, 0.87}}};

// Lower bounds belong to the class: 27 markers give column 0, 28 give column 1.
std::size_t SampleClass(std::int32_t ACount)
{
    if (ACount < 28)
        return 0;
    if (ACount < 47)
        return 1;
    if (ACount < 80)
        return 2;
    if (ACount < 150)
        return 3;
    return 4;
}

// A NaN fails every comparison and ends in the last row, so the index stays within the table.
std::size_t MeanClass(double AHarmonicMean)
{
    if (AHarmonicMean < 2)
        return 0;
    if (AHarmonicMean < 3)
        return 1;
    if (AHarmonicMean < 4)
        return 2;
    if (AHarmonicMean < 5)
        return 3;
    return 4;
}

} // namespace

bool CalculateRiCurve(double ARs, double ARi, double AThetaOffsetRad, TRfPhiArray& AResult)
{
    AResult.clear();
    if (ARs < 1 || ARi < 1)
        return false;
    const double Rs2 = ARs * ARs;
    const double Ri2 = ARi * ARi;
    // One point per degree from -90 to +91. Skipped points make it fewer, and one more through
    // rounding would merely reallocate.
    AResult.reserve(182);
    double t = -CPi / 2;
    do
    {
        // a / b is the tangent of twice the final angle. atan2 keeps the quadrant, and halving
        // gives an axis between -90 and 90 degrees.
        const double a = std::sin(2 * t) * ((Ri2 - 1) * 2 * ARs);
        const double b = std::cos(2 * t) * ((Rs2 + 1) * (Ri2 - 1)) + (Rs2 - 1) * (Ri2 + 1);
        // With Rs = Ri = 1 both a and b are 0, a circle without orientation: all points are
        // skipped and the result is true with an empty curve.
        if (b != 0)
        {
            double phi = std::atan2(a, b) / 2;
            const double tanPhi = std::tan(phi);
            const double tanT = std::tan(t);
            const double T = tanPhi * tanPhi;
            const double U = tanT * tanT;
            // n / d is the square of the final ratio. At t near 0 with Rs 2 and Ri 3, T and U are
            // about 0, n is -36 and d is -1, so rf is 6.
            const double n = (Ri2 * U + 1) * T - (U + Ri2) * Rs2;
            const double d = (U + Ri2) * (Rs2 * T) - (Ri2 * U + 1);
            // A negative quotient has no root. A NaN passes this test and is dropped by isfinite
            // below.
            if (d != 0 && !(n / d < 0))
            {
                const double rf = std::sqrt(n / d);
                // Folded after the offset is added, since the sum can leave the range: 80 + 20
                // degrees becomes -80.
                phi = FoldAxisAngle(phi + AThetaOffsetRad, CPi);
                if (std::isfinite(rf) && std::isfinite(phi))
                    AResult.push_back(TRfPhi::Create(rf, phi));
            }
        }
        t = t + CPi / 180;
    } while (t <= CPi / 2 + 2 * CPi / 180);
    return true;
}

TChiSquaredWinkel TChiSquaredWinkel::Create(double AWinkel, double ARf)
{
    TChiSquaredWinkel m;
    double winkel = AWinkel;
    // An axis repeats after 180 degrees, so 170 degrees becomes -10, stored as 10 with IsNegativ
    // set. One turn is applied at most, so the input must lie above -270 and not above 270
    // degrees.
    if (winkel > CPi / 2)
        winkel = winkel - CPi;
    else if (winkel <= -CPi / 2)
        winkel = winkel + CPi;
    m.IsNegativ = winkel < 0;
    m.Winkel = std::fabs(winkel);
    m.Rf = ARf;
    // ARf is a divisor here and must not be 0.
    m.ReqXi = 1 / ARf;
    m.ReqYi = ARf;
    const double c = std::cos(m.Winkel);
    const double s = std::sin(m.Winkel);
    m.ReqA = c * c * m.ReqXi + s * s * m.ReqYi;
    m.ReqB = s * s * m.ReqXi + c * c * m.ReqYi;
    m.Gam = s * (m.ReqYi - m.ReqXi) * c;
    return m;
}

double TChiSquaredWinkel::Calculate(double ARs) const
{
    // Rs is a divisor below, so 0 is replaced by a small ratio.
    const double rs = ARs == 0 ? 1e-4 : ARs;
    const double a = ReqA / rs;
    const double s = ReqB * rs + a;
    const double p = a * ReqB * rs - Gam * Gam * (1 / rs) * rs;
    // The discriminant of a symmetric matrix cannot be negative; rounding can still push it
    // slightly below 0, and the root would be NaN.
    double d = s * s - 4 * p;
    if (d < 0)
        d = 0;
    const double sqrtD = std::sqrt(d);
    double l2 = (s - sqrtD) / 2;
    const double l1 = (sqrtD + s) / 2;
    if (l2 == 0)
        l2 = 1e-4;
    double x = a - l2;
    if (x < 0)
        x = 0;
    // Nearly equal principal values mean a circle without a long axis; f then stays 0 and the
    // result is pi/2. Otherwise min() keeps rounding from handing asin an argument above 1.
    const double w = l1 - l2;
    double f = 0;
    if (w >= 1e-5)
        f = std::asin(std::min(std::sqrt(x / w), 1.0));
    // Create stored the magnitude of the angle, so the sign comes back here by mirroring f, which
    // lies in [0, pi/2], about pi/2.
    return IsNegativ ? CPi / 2 - f : CPi / 2 + f;
}

std::ostream& operator<<(std::ostream& AStream, const TChiSquaredWinkel& AMarker)
{
    return AStream << "(Rf " << AMarker.Rf << ", Winkel " << AMarker.Winkel << (AMarker.IsNegativ ? " negativ" : "")
                   << ")";
}

void CalculateChiSquaredTest(const std::vector<TChiSquaredWinkel>& AMarkers, double AHarmonicMean,
                             TChiSquaredTest& AResult)
{
    AResult.Results.clear();
    if (AMarkers.empty())
    {
        // AResult may still hold the values of an earlier call, so each one is reset.
        AResult.RsChiSquared = 0;
        AResult.Freiheitsgrade = 0;
        AResult.MinSum = 0;
        AResult.MaxSum = 0;
        AResult.LowestRs = 0;
        AResult.HighestRs = 0;
        return;
    }
    // Start values beyond ordinary sums, so that the first trial replaces them.
    AResult.MinSum = 2147483647.0;
    AResult.MaxSum = -2147483647.0;
    AResult.RsChiSquared = 2147483647.0;

    const double n = static_cast<double>(AMarkers.size());
    const std::int32_t classes = AMarkers.size() >= 50 ? 10 : 4;
    // In both cases two less than the number of classes.
    AResult.Freiheitsgrade = classes == 10 ? 8 : 2;
    const double classWidth = 180.0 / classes;
    const double expected = n / classes;

    double rs = AHarmonicMean + 1.0;
    AResult.HighestRs = rs;
    std::array<std::int32_t, CMaxClasses> counts{};
    while (true)
    {
        // Overwritten in every pass, so the last Rs tried remains.
        AResult.LowestRs = rs;
        counts.fill(0);
        for (const auto& marker : AMarkers)
        {
            // Radians to degrees to class number: 100 degrees is 2.2 with a width of 45, hence
            // class 2.
            const double k = marker.Calculate(rs) / CDegToRad / classWidth;
            // Trunc, limited to the last class: 180 degrees belongs there. A NaN from absurd
            // ratios counts in the first class instead of reaching an integer conversion.
            const std::int32_t index = k >= classes - 1 ? classes - 1 : (k > 0 ? static_cast<std::int32_t>(k) : 0);
            ++counts[static_cast<std::size_t>(index)];
        }
        double sum = 0;
        for (std::int32_t i = 0; i < classes; ++i)
        {
            // Eight markers in four classes give expected 2; counts of 4, 2, 2, 0 add 2 + 0 + 0 +
            // 2, a sum of 4.
            const double diff = counts[static_cast<std::size_t>(i)] - expected;
            sum = sum + diff * diff / expected;
        }
        if (sum <= AResult.MinSum)
        {
            AResult.RsChiSquared = rs;
            AResult.MinSum = sum;
        }
        if (sum > AResult.MaxSum)
            AResult.MaxSum = sum;
        AResult.Results.push_back(TChiQuadratTestResult::Create(sum, rs));
        // The end is tested after a trial, so even a harmonic mean below 1 yields one result. From
        // a mean of 5 the trials run from 6 down to just above 3.
        const double next = rs - 0.05;
        // Beyond about 5.6e14 the step rounds away and Rs would never fall.
        if (!(next < rs))
            break;
        rs = next;
        if (rs <= 1 || !(AHarmonicMean - rs < 2))
            break;
    }
}

double ChiSquaredLimit90(std::int32_t AFreiheitsgrade)
{
    // Anything but 8 gets the lower limit, including the 0 that a test without markers stores.
    return AFreiheitsgrade == 8 ? 13.36 : 4.61;
}

double ChiSquaredLimit95(std::int32_t AFreiheitsgrade)
{
    return AFreiheitsgrade == 8 ? 15.51 : 5.99;
}

double SymmetrieIndexLisle90(std::int32_t ACount, double AHarmonicMean)
{
    // Both class functions return 0 to 4, so the lookup stays inside the table: 60 markers with
    // mean 2.5 use row 1, column 2, which is 0.77 here and 0.73 in CLisle95.
    return CLisle90[MeanClass(AHarmonicMean)][SampleClass(ACount)];
}

double SymmetrieIndexLisle95(std::int32_t ACount, double AHarmonicMean)
{
    return CLisle95[MeanClass(AHarmonicMean)][SampleClass(ACount)];
}
