#pragma once

// The arithmetic of the Rf/phi method, free of texts and locales: the curve of constant initial
// axial ratio (Ri curve), the marker of the chi-squared test with its unstraining, the trial loop
// of the test and Lisle's critical values of the symmetry index.
//
// The order of the floating-point steps is part of the results: the curve's initial angle grows
// by repeated addition of one degree and the trial Rs falls by repeated subtraction of 0.05, so
// the number of curve points and trials follows from the rounding of those sums.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

// One point of an Ri curve: axial ratio and orientation (radians).
struct TRfPhi
{
    double Rf = 0.0;
    double Phi = 0.0;

    static TRfPhi Create(double ARf, double APhi) { return TRfPhi{ARf, APhi}; }
};

using TRfPhiArray = std::vector<TRfPhi>;

// Fills AResult (cleared first) with the final (Rf, phi) of markers of initial ratio ARi at every
// initial orientation from -90 to +91 degrees after a strain of ratio ARs with its extension at
// phi = 0, each phi turned by AThetaOffsetRad and folded into [-pi/2, pi/2]. Returns false,
// with AResult empty, when ARs < 1 or ARi < 1 (the caller keeps its curve dirty then). Points whose
// Rf or phi is not finite (huge ratios) are left out, so a drawn curve never meets a NaN.
bool CalculateRiCurve(double ARs, double ARi, double AThetaOffsetRad, TRfPhiArray& AResult);

// The chi-squared sum of one trial Rs, and that Rs.
struct TChiQuadratTestResult
{
    double Sum = 0.0;
    double Rs = 0.0;

    static TChiQuadratTestResult Create(double ASum, double ARs) { return TChiQuadratTestResult{ASum, ARs}; }
};

// One measured marker prepared for the chi-squared test: the symmetric shape matrix
// [[ReqA, Gam], [Gam, ReqB]] with principal values 1/Rf along the long axis and Rf across it.
struct TChiSquaredWinkel
{
    double Rf = 0.0;
    double Winkel = 0.0; // |angle| after folding into (-pi/2, pi/2], radians
    bool IsNegativ = false;
    double ReqXi = 0.0;
    double ReqYi = 0.0;
    double ReqA = 0.0;
    double ReqB = 0.0;
    double Gam = 0.0;

    // AWinkel: the marker's orientation against the reference direction, radians.
    static TChiSquaredWinkel Create(double AWinkel, double ARf);
    // The orientation after removing a strain of ratio ARs (0 taken as 1e-4), in [0, pi] with
    // pi/2 along the reference direction.
    double Calculate(double ARs) const;
};

std::ostream& operator<<(std::ostream& AStream, const TChiSquaredWinkel& AMarker);

// Everything the trial loop of the chi-squared test finds.
struct TChiSquaredTest
{
    double RsChiSquared = 0.0;
    std::int32_t Freiheitsgrade = 0;
    double MinSum = 0.0;
    double MaxSum = 0.0;
    double LowestRs = 0.0;
    double HighestRs = 0.0;
    std::vector<TChiQuadratTestResult> Results; // in the order of the trials, falling Rs
};

// The trial loop over prepared markers: classes of 45 degrees (2 degrees of freedom) below 50
// markers, else of 18 degrees (8); trial Rs from AHarmonicMean + 1 downward in steps of 0.05
// while above 1 and above AHarmonicMean - 2; the smallest sum wins, ties going to the smaller Rs.
// No markers: all results 0, no trials. The loop also ends when a step no longer lowers Rs (a
// harmonic mean beyond about 5.6e14, where Rs - 0.05 rounds back to Rs). AResult.Results keeps
// its capacity between calls.
void CalculateChiSquaredTest(const std::vector<TChiSquaredWinkel>& AMarkers, double AHarmonicMean,
                             TChiSquaredTest& AResult);

// The published critical chi-squared values at 10 % and 5 % error: for 8 degrees of freedom
// 13.36 and 15.51, for anything else those of 2 degrees of freedom, 4.61 and 5.99.
double ChiSquaredLimit90(std::int32_t AFreiheitsgrade);
double ChiSquaredLimit95(std::int32_t AFreiheitsgrade);

// Lisle's critical values of the symmetry index at 90 % and 95 % confidence, by the number of
// used markers and their harmonic mean.
double SymmetrieIndexLisle90(std::int32_t ACount, double AHarmonicMean);
double SymmetrieIndexLisle95(std::int32_t ACount, double AHarmonicMean);
