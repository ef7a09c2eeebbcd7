#include "HarnischCountingGrid.h"

#include "RunTime.h"
#include "WorkerPool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
// Cells whose stored direction differs from the rounded direction of their net point. The
// raster has always carried these values; counts and contours of old analyses depend on them.
struct TCellOverride
{
    int Row;
    int Col;
    double Alpha;
    double Phi;
};

constexpr TCellOverride COverrides[] = {
    {10, 10, 45, 90}, {9, 10, 1, 82}, {10, 11, 89, 82}, {0, 6, 336, 0},
    {0, 14, 24, 0},   {1, 4, 323, 0}, {19, 16, 144, 0},
};

// Squared distances from the centre in tenths of the net radius: inside or on the circle, and
// the ring up to (not including) 1.1 radii.
constexpr int cInsideLimit = 100;
constexpr int cRingLimit = 121;

// Below this the side of a cell is decided on the exact azimuth comparison: the fast sign of a
// dot product and the comparison of azimuths can disagree only within rounding of the boundary.
constexpr double cBoundary = 1e-9;

// Cells too close to call whose side value is at least this far from 0 lie near the auxiliary
// plane only: of the rule's steps, only which end of the rotated cell lies below is in doubt.
constexpr double cClearSide = 1e-6;

// The cells are tested in doubles in blocks of this many, and padded to whole blocks.
constexpr std::size_t cBlock = 16;

// Four cells to a register in doubles, or eight in floats, is twice the cells per instruction.
// The wide test weighs the products of a cell's coordinates (x², y², xy, xz, yz, each of
// magnitude at most 1) with six coefficients of a datum (at most 1 each, see CountBlocksWide):
// rounding them to float moves the sum by less than 5e-7, the five multiply-adds by less than
// 1.1e-6 more. A margin six times that is still so narrow that hardly a cell more has to go the
// exact way.
constexpr float cBoundaryFloat = 1e-5f;
constexpr std::size_t cCellProducts = 5;

// The data pass by the cells in stretches of this many, whose coefficients in floats stay in the
// fastest cache while every block of cells goes through them.
constexpr std::size_t cStretch = 1024;

// A list is split into parts of at least this many data, each counted on its own; a thread that
// the machine holds back holds back only such a part, while the others take the rest.
constexpr std::size_t cMinDataPerPart = 128;
constexpr std::size_t cPartsPerThread = 8;

// The Taylor series of sine (over r) and cosine on [-pi/4, pi/4] in powers of r², highest term
// first; the first term left out is below 3e-14.
constexpr double cSinTerms[] = {1 / 6227020800.0, -1.0 / 39916800, 1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6, 1};
constexpr double cCosTerms[] = {1 / 479001600.0, -1.0 / 3628800, 1.0 / 40320, -1.0 / 720, 1.0 / 24, -1.0 / 2, 1};

// Sine and cosine of an angle in degrees to within about 1e-14, without a call into the maths
// library: preparing a datum took longer than testing all its cells. Ample for sides that are
// decided only at least cBoundary away from the boundary. False for angles too large to reduce.
bool SinCosDegrees(double ADegrees, double& ASin, double& ACos)
{
    if (!(std::abs(ADegrees) <= 1e6))
        return false;
    const double quadrant = std::nearbyint(ADegrees / 90);
    const double r = (ADegrees - 90 * quadrant) * CDegToRad;
    const double r2 = r * r;
    double s = 0;
    double c = 0;
    for (std::size_t i = 0; i < std::size(cSinTerms); ++i)
    {
        s = s * r2 + cSinTerms[i];
        c = c * r2 + cCosTerms[i];
    }
    s *= r;
    // The quadrant picked by arithmetic rather than by a branch: data of every direction make the
    // branch miss on about every other datum.
    const long long q = static_cast<long long>(quadrant);
    const bool swap = (q & 1) != 0;
    ASin = (swap ? c : s) * (1.0 - double(q & 2));
    ACos = (swap ? s : c) * (1.0 - double((q + 1) & 2));
    return true;
}

// Whether the processor has the vector instructions of the wide paths.
bool HasWideVectors()
{
#if defined(__x86_64__)
    static const bool result = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return result;
#else
    return false;
#endif
}

#if defined(__x86_64__)
// SinCosDegrees of four angles at once (the caller checks that they are small enough).
__attribute__((target("avx2,fma"))) void SinCosDegreesWide(__m256d ADegrees, __m256d& ASin, __m256d& ACos)
{
    const __m256d quadrant =
        _mm256_round_pd(_mm256_div_pd(ADegrees, _mm256_set1_pd(90)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r =
        _mm256_mul_pd(_mm256_fnmadd_pd(_mm256_set1_pd(90), quadrant, ADegrees), _mm256_set1_pd(CDegToRad));
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d s = _mm256_setzero_pd();
    __m256d c = _mm256_setzero_pd();
    for (std::size_t i = 0; i < std::size(cSinTerms); ++i)
    {
        s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(cSinTerms[i]));
        c = _mm256_fmadd_pd(c, r2, _mm256_set1_pd(cCosTerms[i]));
    }
    s = _mm256_mul_pd(r, s);
    // The quadrant as in SinCosDegrees: odd ones swap sine and cosine, the bit of value 2 in q and
    // in q + 1 turns the sign of the sine and of the cosine.
    const __m256i q = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(quadrant));
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i two = _mm256_set1_epi64x(2);
    const __m256d swap = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(q, one), one));
    const __m256d sinSign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(q, two), 62));
    const __m256d cosSign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(q, one), two), 62));
    ASin = _mm256_xor_pd(_mm256_blendv_pd(s, c, swap), sinSign);
    ACos = _mm256_xor_pd(_mm256_blendv_pd(c, s, swap), cosSign);
}
#endif

// The azimuth of R.Rotate(ADirection) in radians, as that line carries it (in degrees), without
// working out its plunge.
double RotatedAzimuthRad(const TRotationsMatrix& AR, const TVector3& ADirection)
{
    TVector3 w = AR * ADirection;
    if (w.Z < 0.0)
        w = -1.0 * w;
    return TLinear::CreateRad(w.AzimuthRad(), 0).GetAlphaRad();
}

// The whole-degree direction of a raster point given in tenths of the net radius.
TLinear RasterDirection(int ADx, int ADy)
{
    const int squared = ADx * ADx + ADy * ADy;
    double trend = std::atan2(double(ADx), double(ADy)) / CDegToRad;
    if (trend < 0)
        trend += 360;
    double plunge = 0;
    if (squared <= cInsideLimit)
        plunge = 90 - 2 * std::asin(std::sqrt(double(squared)) / 10 / std::sqrt(2.0)) / CDegToRad;
    return TLinear::Create(double(Round(trend)), double(Round(plunge)));
}
} // namespace

TCountingGridRightDihedral::TCountingGridRightDihedral() : TCountingGridBase(cRowCount, cColCount)
{
    for (int row = 0; row < cRowCount; ++row)
        for (int col = 0; col < cColCount; ++col)
        {
            const int dx = col - 10;
            const int dy = 10 - row;
            if (dx * dx + dy * dy >= cRingLimit)
                continue;
            const TLinear direction = RasterDirection(dx, dy);
            GetCell(row, col).SetLinear(direction.Alpha(), direction.Phi());
        }
    for (const TCellOverride& cell : COverrides)
        GetCell(cell.Row, cell.Col).SetLinear(cell.Alpha, cell.Phi);
    for (int row = 0; row < cRowCount; ++row)
        for (int col = 0; col < cColCount; ++col)
            if (GetValid(row, col))
            {
                FValidIndex.push_back(IndexOf(row, col));
                FValidVector.push_back(TVector3::CreateLinear(GetLinear(row, col)));
            }
    // The padding repeats the last cell, whose counts are never read: zero vectors would be too
    // close to call for every datum.
    const std::size_t padded = (FValidVector.size() + cBlock - 1) / cBlock * cBlock;
    FCellX.assign(padded, FValidVector.back().X);
    FCellY.assign(padded, FValidVector.back().Y);
    FCellZ.assign(padded, FValidVector.back().Z);
    for (std::size_t i = 0; i < FValidVector.size(); ++i)
    {
        FCellX[i] = FValidVector[i].X;
        FCellY[i] = FValidVector[i].Y;
        FCellZ[i] = FValidVector[i].Z;
    }
    // The products of the coordinates that the wide test weighs, in floats: x², y², xy, xz, yz.
    FCellFloat.resize(cCellProducts * padded);
    for (std::size_t i = 0; i < padded; ++i)
    {
        const double products[cCellProducts] = {FCellX[i] * FCellX[i], FCellY[i] * FCellY[i], FCellX[i] * FCellY[i],
                                                FCellX[i] * FCellZ[i], FCellY[i] * FCellZ[i]};
        for (std::size_t j = 0; j < cCellProducts; ++j)
            FCellFloat[j * padded + i] = float(products[j]);
    }
}

struct TCountingGridRightDihedral::TSideArrays
{
    std::vector<double> SX, SY, SZ, DX, DY, DZ;
    // Where each datum stands in the stretch counted, and its sense: 1 normal, -1 reverse (the
    // sense is asked once; the four senses of the data make its branches miss).
    std::vector<std::size_t> Index;
    std::vector<double> Sign;

    THarnischVersatz Sense(std::size_t k) const { return Sign[k] < 0 ? hrReverse : hrNormal; }

    void Resize(std::size_t ACount)
    {
        for (std::vector<double>* coordinate : {&SX, &SY, &SZ, &DX, &DY, &DZ})
            coordinate->resize(ACount);
    }

    void Set(std::size_t k, const TSides& ASides)
    {
        SX[k] = ASides.Side[0];
        SY[k] = ASides.Side[1];
        SZ[k] = ASides.Side[2];
        DX[k] = ASides.Down[0];
        DY[k] = ASides.Down[1];
        DZ[k] = ASides.Down[2];
    }

    // (Side * c)(Down * c) of datum k, the double test's value for the cell c.
    double Product(std::size_t k, double x, double y, double z) const
    {
        const double side = SX[k] * x + SY[k] * y + SZ[k] * z;
        const double down = DX[k] * x + DY[k] * y + DZ[k] * z;
        return side * down;
    }
};

void TCountingGridRightDihedral::LoadHarnischList(const THarnischList& AList)
{
    FList = AList;
    CountDataFromList();
    SignalChange();
}

void TCountingGridRightDihedral::TakeOverCounts(TCountingGridRightDihedral& ACounted)
{
    if (&ACounted == this)
        return;
    TakeOverCellCounts(ACounted);
    FList = std::move(ACounted.FList);
    ACounted.FList.clear();
}

void TCountingGridRightDihedral::CountDataFromList()
{
    ResetCounter();
    const std::size_t count = FList.size();
    if (count == 0)
        return;
    TWorkerPool& pool = TWorkerPool::Instance();
    const std::size_t parts = std::clamp<std::size_t>(count / cMinDataPerPart, 1, pool.Concurrency() * cPartsPerThread);
    std::vector<TPartCounts> counts(parts);
    for (std::size_t part = 0; part < parts; ++part)
    {
        counts[part].Begin = count * part / parts;
        counts[part].End = count * (part + 1) / parts;
    }
    pool.Run(parts,
             [this, &counts](std::size_t APart)
             {
                 TPartCounts& part = counts[APart];
                 part.Counts.assign(FCellX.size(), 0);
                 CountData(FList.data() + part.Begin, part.End - part.Begin, part.Counts.data());
             });
    // Sums of integers: the same in any order, so the same as counting one datum after the other.
    std::vector<std::int64_t> totals(FValidVector.size(), 0);
    for (const TPartCounts& part : counts)
        for (std::size_t i = 0; i < totals.size(); ++i)
            totals[i] += part.Counts[i];
    for (std::size_t i = 0; i < totals.size(); ++i)
    {
        if (totals[i] > std::numeric_limits<std::int32_t>::max())
            TCountingGridCell::RaiseOverflow();
        CellAt(FValidIndex[i]).Increment(std::int32_t(totals[i]));
    }
    const std::int64_t max = *std::max_element(totals.begin(), totals.end());
    if (max == 0)
        return;
    SetMaxLinear(CellAt(FValidIndex[FirstToReachMaximum(counts, totals)]).Linear());
    SetMaxValue(std::int32_t(max));
}

void TCountingGridRightDihedral::EditDatum(TListEdit AEdit, std::size_t AIndex, const THarnisch& ADatum)
{
    const std::size_t end = FList.size() + (AEdit == leInsert ? 1 : 0);
    if (AIndex >= end)
        throw ERangeError(Format("TCountingGridRightDihedral.EditDatum: Index (%d) außerhalb von 0..%d",
                                 {std::int64_t(AIndex), std::int64_t(end) - 1}));
    std::vector<std::int64_t> removed(FCellX.size(), 0);
    std::vector<std::int64_t> added(FCellX.size(), 0);
    if (AEdit != leInsert)
        CountData(&FList[AIndex], 1, removed.data());
    EditList(FList, AEdit, AIndex, ADatum);
    if (AEdit != leErase)
        CountData(&FList[AIndex], 1, added.data());
    // The totals as the one part of the whole list, for FirstToReachMaximum.
    std::vector<TPartCounts> whole(1);
    whole[0].End = FList.size();
    whole[0].Counts.resize(FValidVector.size());
    for (std::size_t i = 0; i < FValidVector.size(); ++i)
    {
        TCountingGridCell& cell = CellAt(FValidIndex[i]);
        cell.Increment(std::int32_t(added[i] - removed[i]));
        whole[0].Counts[i] = cell.Value();
    }
    SetMaxLinear(TLinear());
    SetMaxValue(0);
    const std::int64_t max = *std::max_element(whole[0].Counts.begin(), whole[0].Counts.end());
    if (max == 0)
        return;
    SetMaxLinear(CellAt(FValidIndex[FirstToReachMaximum(whole, whole[0].Counts)]).Linear());
    SetMaxValue(std::int32_t(max));
}

// Counting one datum after the other, the maximum rises with every cell that gets above it, so
// in the end it is held by the cell that reached the highest count first: of the cells that end
// at it, the one whose last count came first (in list order, then in row order). A cell's last
// count lies in the last part that counted it; only the earliest of those parts is gone through
// again, from its end and only for these cells.
std::size_t TCountingGridRightDihedral::FirstToReachMaximum(const std::vector<TPartCounts>& AParts,
                                                            const std::vector<std::int64_t>& ATotals) const
{
    const std::int64_t max = *std::max_element(ATotals.begin(), ATotals.end());
    std::vector<std::size_t> lastPart;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < ATotals.size(); ++i)
    {
        if (ATotals[i] != max)
            continue;
        std::size_t last = AParts.size() - 1;
        while (AParts[last].Counts[i] == 0)
            --last;
        candidates.push_back(i);
        lastPart.push_back(last);
    }
    const std::size_t earliest = *std::min_element(lastPart.begin(), lastPart.end());
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (lastPart[k] == earliest)
            open.push_back(candidates[k]);
    // Going back from the part's end, the first datum that counts an open cell made that cell's
    // last count; the cells found last reached the maximum first, and of those found at the same
    // datum the first in row order.
    std::vector<std::int64_t> counts(FCellX.size());
    for (std::size_t i = AParts[earliest].End; i-- > AParts[earliest].Begin;)
    {
        CountData(&FList[i], 1, counts.data());
        const auto counted = [&counts](std::size_t ACell) { return counts[ACell] != 0; };
        if (std::all_of(open.begin(), open.end(), counted))
            return open.front();
        open.erase(std::remove_if(open.begin(), open.end(), counted), open.end());
    }
    // Not reached: every open cell was counted in that part.
    return open.front();
}

TRotationsMatrix TCountingGridRightDihedral::StriationToVertical(const THarnisch& AHarnisch)
{
    // Turning about the horizontal line across the striation brings the striation into the
    // vertical: the plane normal to it becomes horizontal and the fault plane vertical.
    const TLinear axis = TLinear::Create(AHarnisch.Linear.Alpha() + 90, 0);
    // TRotationsMatrix::Create(axis, (plunge - 90) * CDegToRad), its cosine and sine looked up.
    double sinAngle = 0;
    double cosAngle = 0;
    LibrarySinCosDegrees(AHarnisch.Linear.Phi() - 90, sinAngle, cosAngle);
    return TRotationsMatrix::Create(TVector3::CreateLinear(axis), cosAngle, sinAngle);
}

void TCountingGridRightDihedral::RotatedPSide(const THarnisch& AHarnisch, TRotatedDatum& ADatum)
{
    const TLinear pole = AHarnisch.Plane.ToNormal();
    const double rotatedPole = RotatedAzimuthRad(ADatum.R, TVector3::CreateLinear(pole));
    ADatum.VX = std::cos(rotatedPole);
    ADatum.VY = std::sin(rotatedPole);
    double ky = 0;
    double kx = 0;
    LibrarySinCosDegrees(pole.Alpha(), ky, kx);
    if ((kx + ADatum.VX) * (kx + ADatum.VX) + (ky + ADatum.VY) * (ky + ADatum.VY) <= 2)
    {
        ADatum.VX = -ADatum.VX;
        ADatum.VY = -ADatum.VY;
    }
}

TCountingGridRightDihedral::TRotatedDatum TCountingGridRightDihedral::Prepare(const THarnisch& AHarnisch)
{
    TRotatedDatum result;
    result.R = StriationToVertical(AHarnisch);
    RotatedPSide(AHarnisch, result);
    result.Sense = AHarnisch.ConvertDirection().Direction;
    return result;
}

TCountingGridRightDihedral::TSides TCountingGridRightDihedral::SidesOf(const TRotatedDatum& ADatum)
{
    TSides result;
    const double sign = ADatum.Sense == hrReverse ? -1.0 : 1.0;
    for (int j = 0; j < 3; ++j)
    {
        result.Side[j] = sign * (ADatum.VX * ADatum.R.GetEntry(1, j + 1) + ADatum.VY * ADatum.R.GetEntry(2, j + 1));
        result.Down[j] = ADatum.R.GetEntry(3, j + 1);
    }
    return result;
}

// Prepare's steps on vectors: the pole from the plane's angles, the rotation from the striation's,
// the rotated pole's azimuth as its horizontal part. Each differs from Prepare's value by rounding
// only, far below cBoundary, except where an azimuth is ill-defined or a comparison of
// azimuths is within rounding of its limit; there Prepare decides.
bool TCountingGridRightDihedral::SidesFromVectors(const THarnisch& AHarnisch, THarnischVersatz ASense, TSides& ASides)
{
    // Planes dipping 0 to 90 degrees: the pole is then (azimuth + 180, 90 - dip) as it stands.
    if (!(AHarnisch.Plane.Phi() >= 0 && AHarnisch.Plane.Phi() <= 90))
        return false;
    double sinA = 0, cosA = 0, sinP = 0, cosP = 0, sinLA = 0, cosLA = 0, sinLP = 0, cosLP = 0;
    if (!SinCosDegrees(AHarnisch.Plane.Alpha(), sinA, cosA) || !SinCosDegrees(AHarnisch.Plane.Phi(), sinP, cosP) ||
        !SinCosDegrees(AHarnisch.Linear.Alpha(), sinLA, cosLA) || !SinCosDegrees(AHarnisch.Linear.Phi(), sinLP, cosLP))
        return false;
    const TVector3 pole{-sinP * cosA, -sinP * sinA, cosP};
    // About the horizontal line at the striation's azimuth + 90 by its plunge - 90 degrees.
    const TRotationsMatrix r = TRotationsMatrix::Create(TVector3{-sinLA, cosLA, 0}, sinLP, -cosLP);
    const TVector3 w = r * pole;
    const double horizontal = std::sqrt(w.X * w.X + w.Y * w.Y);
    if (!(horizontal >= 1e-4))
        return false;
    double vx = w.X / horizontal;
    double vy = w.Y / horizontal;
    // The pole's own azimuth is the plane's turned round.
    const double towardsPole = -cosA * vx - sinA * vy;
    if (std::abs(towardsPole) < cBoundary)
        return false;
    if (towardsPole < 0)
    {
        vx = -vx;
        vy = -vy;
    }
    const double sign = ASense == hrReverse ? -1.0 : 1.0;
    for (int j = 0; j < 3; ++j)
    {
        ASides.Side[j] = sign * (vx * r.GetEntry(1, j + 1) + vy * r.GetEntry(2, j + 1));
        ASides.Down[j] = r.GetEntry(3, j + 1);
    }
    return true;
}

#if defined(__x86_64__)
// SidesFromVectors of the four data from k on, one to a lane; a bit of the result is set for each
// datum done, the others are left to Prepare.
__attribute__((target("avx2,fma"))) unsigned
TCountingGridRightDihedral::SidesFromVectorsWide(const THarnisch* AFirst, TSideArrays& AData, std::size_t k)
{
    const THarnisch* h[4];
    for (std::size_t lane = 0; lane < 4; ++lane)
        h[lane] = &AFirst[AData.Index[k + lane]];
    const __m256d planeAlpha =
        _mm256_set_pd(h[3]->Plane.Alpha(), h[2]->Plane.Alpha(), h[1]->Plane.Alpha(), h[0]->Plane.Alpha());
    const __m256d planePhi = _mm256_set_pd(h[3]->Plane.Phi(), h[2]->Plane.Phi(), h[1]->Plane.Phi(), h[0]->Plane.Phi());
    const __m256d linearAlpha =
        _mm256_set_pd(h[3]->Linear.Alpha(), h[2]->Linear.Alpha(), h[1]->Linear.Alpha(), h[0]->Linear.Alpha());
    const __m256d linearPhi =
        _mm256_set_pd(h[3]->Linear.Phi(), h[2]->Linear.Phi(), h[1]->Linear.Phi(), h[0]->Linear.Phi());
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    const __m256d reducible = _mm256_set1_pd(1e6);
    __m256d ok = _mm256_and_pd(_mm256_cmp_pd(planePhi, _mm256_setzero_pd(), _CMP_GE_OQ),
                               _mm256_cmp_pd(planePhi, _mm256_set1_pd(90), _CMP_LE_OQ));
    for (__m256d angle : {planeAlpha, linearAlpha, linearPhi})
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(angle, absMask), reducible, _CMP_LE_OQ));
    if (_mm256_movemask_pd(ok) == 0)
        return 0;
    // Angles that could not be reduced are replaced by 0 so that the lanes stay finite; their data
    // go to Prepare anyway.
    __m256d sinA, cosA, sinP, cosP, sinLA, cosLA, sinLP, cosLP;
    SinCosDegreesWide(_mm256_and_pd(planeAlpha, ok), sinA, cosA);
    SinCosDegreesWide(_mm256_and_pd(planePhi, ok), sinP, cosP);
    SinCosDegreesWide(_mm256_and_pd(linearAlpha, ok), sinLA, cosLA);
    SinCosDegreesWide(_mm256_and_pd(linearPhi, ok), sinLP, cosLP);
    // The pole (-sinP cosA, -sinP sinA, cosP); the rotation of TRotationsMatrix::Create about the
    // axis (x, y, 0) = (-sinLA, cosLA, 0) with cosine sinLP and sine -cosLP, its entries written out.
    const __m256d px = _mm256_mul_pd(_mm256_sub_pd(_mm256_setzero_pd(), sinP), cosA);
    const __m256d py = _mm256_mul_pd(_mm256_sub_pd(_mm256_setzero_pd(), sinP), sinA);
    const __m256d pz = cosP;
    const __m256d x = _mm256_sub_pd(_mm256_setzero_pd(), sinLA);
    const __m256d y = cosLA;
    const __m256d c = sinLP;
    const __m256d sn = _mm256_sub_pd(_mm256_setzero_pd(), cosLP);
    const __m256d t = _mm256_sub_pd(_mm256_set1_pd(1), c);
    const __m256d m00 = _mm256_fmadd_pd(_mm256_mul_pd(x, x), t, c);
    const __m256d m01 = _mm256_mul_pd(_mm256_mul_pd(x, y), t);
    const __m256d m02 = _mm256_mul_pd(sn, y);
    const __m256d m11 = _mm256_fmadd_pd(_mm256_mul_pd(y, y), t, c);
    const __m256d m12 = _mm256_sub_pd(_mm256_setzero_pd(), _mm256_mul_pd(sn, x));
    const __m256d wx = _mm256_fmadd_pd(m00, px, _mm256_fmadd_pd(m01, py, _mm256_mul_pd(m02, pz)));
    const __m256d wy = _mm256_fmadd_pd(m01, px, _mm256_fmadd_pd(m11, py, _mm256_mul_pd(m12, pz)));
    const __m256d horizontal = _mm256_sqrt_pd(_mm256_fmadd_pd(wx, wx, _mm256_mul_pd(wy, wy)));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(horizontal, _mm256_set1_pd(1e-4), _CMP_GE_OQ));
    __m256d vx = _mm256_div_pd(wx, horizontal);
    __m256d vy = _mm256_div_pd(wy, horizontal);
    const __m256d towardsPole = _mm256_fnmsub_pd(cosA, vx, _mm256_mul_pd(sinA, vy));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(towardsPole, absMask), _mm256_set1_pd(cBoundary), _CMP_GE_OQ));
    // Turned towards the pole, and round for reverse sense: the sign bits of both.
    const __m256d turn = _mm256_xor_pd(_mm256_andnot_pd(absMask, towardsPole),
                                       _mm256_andnot_pd(absMask, _mm256_loadu_pd(&AData.Sign[k])));
    vx = _mm256_xor_pd(vx, turn);
    vy = _mm256_xor_pd(vy, turn);
    // Side = v * (rows 1 and 2), Down = row 3; row 3 is (m02, -m12, c) turned: (-sn y, sn x, c).
    const __m256d m10 = m01;
    const __m256d m20 = _mm256_sub_pd(_mm256_setzero_pd(), m02);
    const __m256d m21 = _mm256_mul_pd(sn, x);
    _mm256_storeu_pd(&AData.SX[k], _mm256_fmadd_pd(vx, m00, _mm256_mul_pd(vy, m10)));
    _mm256_storeu_pd(&AData.SY[k], _mm256_fmadd_pd(vx, m01, _mm256_mul_pd(vy, m11)));
    _mm256_storeu_pd(&AData.SZ[k], _mm256_fmadd_pd(vx, m02, _mm256_mul_pd(vy, m12)));
    _mm256_storeu_pd(&AData.DX[k], m20);
    _mm256_storeu_pd(&AData.DY[k], m21);
    _mm256_storeu_pd(&AData.DZ[k], c);
    return unsigned(_mm256_movemask_pd(ok));
}
#endif

bool TCountingGridRightDihedral::OnPSideByAzimuth(const TRotatedDatum& ADatum, const TVector3& ACell)
{
    const double azimuth = RotatedAzimuthRad(ADatum.R, ACell);
    const double ux = std::cos(azimuth);
    const double uy = std::sin(azimuth);
    const double f = (ADatum.VX + ux) * (ADatum.VX + ux) + (ADatum.VY + uy) * (ADatum.VY + uy);
    return f >= 2;
}

void TCountingGridRightDihedral::CountCell(std::size_t AValidIndex)
{
    TCountingGridCell& cell = CellAt(FValidIndex[AValidIndex]);
    cell.Increment(1);
    if (MaxValue() < cell.Value())
    {
        SetMaxLinear(cell.Linear());
        SetMaxValue(cell.Value());
    }
}

void TCountingGridRightDihedral::CountData(const THarnisch* AFirst, std::size_t ACount, std::int64_t* ACounts) const
{
    TSideArrays data;
    data.Index.reserve(ACount);
    data.Sign.reserve(ACount);
    for (std::size_t i = 0; i < ACount; ++i)
    {
        const THarnischVersatz sense = AFirst[i].ConvertDirection().Direction;
        if (sense == hrNormal || sense == hrReverse)
        {
            data.Index.push_back(i);
            data.Sign.push_back(sense == hrReverse ? -1.0 : 1.0);
        }
    }
    data.Resize(data.Index.size());
    const bool wide = HasWideVectors() && FWideVectors;
    std::size_t k = 0;
#if defined(__x86_64__)
    if (wide)
        for (; k + 4 <= data.Index.size(); k += 4)
        {
            const unsigned done = SidesFromVectorsWide(AFirst, data, k);
            for (std::size_t lane = 0; lane < 4; ++lane)
                if ((done >> lane & 1) == 0)
                    data.Set(k + lane, SidesOf(Prepare(AFirst[data.Index[k + lane]])));
        }
#endif
    for (; k < data.Index.size(); ++k)
    {
        const THarnisch& harnisch = AFirst[data.Index[k]];
        TSides sides;
        if (!SidesFromVectors(harnisch, data.Sense(k), sides))
            sides = SidesOf(Prepare(harnisch));
        data.Set(k, sides);
    }
    std::vector<TUnsureCells> unsure;
#if defined(__x86_64__)
    if (wide)
        CountBlocksWide(data, ACounts, unsure);
    else
#endif
        CountBlocks(data, ACounts, unsure);
    CountUnsure(AFirst, data, unsure, ACounts);
}

// Of the cells too close to call in floats the double test decides most; only those within
// cBoundary of the boundary are decided as the rule states it, datum by datum.
void TCountingGridRightDihedral::CountUnsure(const THarnisch* AFirst, const TSideArrays& AData,
                                             const std::vector<TUnsureCells>& AUnsure, std::int64_t* ACounts) const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> exact;
    for (const TUnsureCells& cells : AUnsure)
        for (unsigned bits = cells.Cells; bits != 0; bits &= bits - 1)
        {
            const std::size_t cell = cells.First + std::size_t(std::countr_zero(bits));
            if (cell >= FValidVector.size())
                continue;
            const double product = AData.Product(cells.Datum, FCellX[cell], FCellY[cell], FCellZ[cell]);
            if (product > cBoundary || product < -cBoundary)
                ACounts[cell] += product > cBoundary ? 1 : 0;
            else
                exact.emplace_back(std::uint32_t(cells.Datum), std::uint32_t(cell));
        }
    // The cells of each datum together, in a counting sort: a comparison sort of these few
    // pairs took longer than deciding them.
    std::vector<std::uint32_t> start(AData.Index.size() + 1, 0);
    for (const auto& [k, cell] : exact)
        ++start[k + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::uint32_t> cellsOf(exact.size());
    {
        std::vector<std::uint32_t> place(start.begin(), start.end() - 1);
        for (const auto& [k, cell] : exact)
            cellsOf[place[k]++] = cell;
    }
    for (std::size_t k = 0; k < AData.Index.size(); ++k)
    {
        if (start[k] == start[k + 1])
            continue;
        const THarnisch& harnisch = AFirst[AData.Index[k]];
        // Prepared only as far as the datum's cells need: near the auxiliary plane only the
        // rule's rotation is asked, near the fault plane the rotated pole's side as well.
        TRotatedDatum datum;
        datum.R = StriationToVertical(harnisch);
        datum.Sense = AData.Sense(k);
        bool hasSide = false;
        for (std::uint32_t j = start[k]; j < start[k + 1]; ++j)
        {
            const TVector3& c = FValidVector[cellsOf[j]];
            const double side = AData.SX[k] * c.X + AData.SY[k] * c.Y + AData.SZ[k] * c.Z;
            // Clear of the fault plane the rule's azimuth comparison has a sure outcome once the
            // end of the rotated cell that lies below is known, and that is the rule's own
            // rotation's to say.
            bool counted = false;
            if (std::abs(side) >= cClearSide)
                counted = (side > 0) != ((datum.R * c).Z < 0.0);
            else
            {
                if (!hasSide)
                {
                    RotatedPSide(harnisch, datum);
                    hasSide = true;
                }
                counted = OnPSideByAzimuth(datum, c) == (datum.Sense == hrNormal);
            }
            if (counted)
                ++ACounts[cellsOf[j]];
        }
    }
}

// A cell is counted where the product of Side * c and Down * c exceeds cBoundary; where it lies
// within cBoundary of 0 either factor may be too small for its sign to be sure, and the cell
// goes to AUnsure.
void TCountingGridRightDihedral::CountBlocks(const TSideArrays& AData, std::int64_t* ACounts,
                                             std::vector<TUnsureCells>& AUnsure) const
{
    for (std::size_t block = 0; block < FCellX.size() / cBlock; ++block)
        for (std::size_t k = 0; k < AData.Index.size(); ++k)
        {
            unsigned unsure = 0;
            for (std::size_t bit = 0; bit < cBlock; ++bit)
            {
                const std::size_t i = block * cBlock + bit;
                const double product = AData.Product(k, FCellX[i], FCellY[i], FCellZ[i]);
                ACounts[i] += product > cBoundary ? 1 : 0;
                unsure |= product > cBoundary || product < -cBoundary ? 0u : 1u << bit;
            }
            if (unsure != 0)
                AUnsure.push_back({k, block * cBlock, unsure});
        }
}

#if defined(__x86_64__)
// CountBlocks eight cells to a register in floats: a block of eight cells, their products and
// counts stay in registers while the data of a stretch pass by. (Sixteen cells at a time left too
// few registers, and the counts went through memory on every datum.)
__attribute__((target("avx2,fma"))) void
TCountingGridRightDihedral::CountBlocksWide(const TSideArrays& AData, std::int64_t* ACounts,
                                            std::vector<TUnsureCells>& AUnsure) const
{
    const __m256 above = _mm256_set1_ps(cBoundaryFloat);
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const std::size_t cells = FCellX.size();
    const float* cellXX = FCellFloat.data();
    const float* cellYY = cellXX + cells;
    const float* cellXY = cellYY + cells;
    const float* cellXZ = cellXY + cells;
    const float* cellYZ = cellXZ + cells;
    const std::size_t stretch = std::min(cStretch, AData.Index.size());
    // Each datum's six coefficients side by side (and two unused), so that one pointer steps
    // through them: with one per array the loop spent as much on stepping pointers as on the test.
    constexpr std::size_t stride = 8;
    std::vector<float> coefficients(stride * stretch);
    // The unsure cells of a block, one entry per datum that has some (its place in the stretch
    // and the cells' bits). Every datum writes its entry and only those with bits keep it: a
    // branch on them missed on nearly every datum that had one. Written through a pointer,
    // because a call in the loop (a vector growing) would make the compiler keep cells and counts
    // in memory instead of registers throughout.
    std::vector<std::uint64_t> found(stretch + 1);
    for (std::size_t begin = 0; begin < AData.Index.size(); begin += cStretch)
    {
        const std::size_t count = std::min(cStretch, AData.Index.size() - begin);
        // (Side * c)(Down * c) as one quadratic form in the cell's coordinates, z² taken as
        // 1 - x² - y²: five multiply-adds per cell instead of two dot products and a product.
        // Side and Down are unit vectors, so by Cauchy-Schwarz no coefficient exceeds 1.
        for (std::size_t k = 0; k < count; ++k)
        {
            const std::size_t d = begin + k;
            const double zz = AData.SZ[d] * AData.DZ[d];
            float* datum = &coefficients[stride * k];
            datum[0] = float(zz);
            datum[1] = float(AData.SX[d] * AData.DX[d] - zz);
            datum[2] = float(AData.SY[d] * AData.DY[d] - zz);
            datum[3] = float(AData.SX[d] * AData.DY[d] + AData.SY[d] * AData.DX[d]);
            datum[4] = float(AData.SX[d] * AData.DZ[d] + AData.SZ[d] * AData.DX[d]);
            datum[5] = float(AData.SY[d] * AData.DZ[d] + AData.SZ[d] * AData.DY[d]);
        }
        for (std::size_t first = 0; first < cells; first += 8)
        {
            const __m256 xx = _mm256_loadu_ps(cellXX + first);
            const __m256 yy = _mm256_loadu_ps(cellYY + first);
            const __m256 xy = _mm256_loadu_ps(cellXY + first);
            const __m256 xz = _mm256_loadu_ps(cellXZ + first);
            const __m256 yz = _mm256_loadu_ps(cellYZ + first);
            __m256i counted = _mm256_setzero_si256();
            std::uint64_t* next = found.data();
            const float* datum = coefficients.data();
            for (std::size_t k = 0; k < count; ++k, datum += stride)
            {
                const __m256 p = _mm256_fmadd_ps(
                    _mm256_broadcast_ss(datum + 5), yz,
                    _mm256_fmadd_ps(_mm256_broadcast_ss(datum + 4), xz,
                                    _mm256_fmadd_ps(_mm256_broadcast_ss(datum + 3), xy,
                                                    _mm256_fmadd_ps(_mm256_broadcast_ss(datum + 2), yy,
                                                                    _mm256_fmadd_ps(_mm256_broadcast_ss(datum + 1), xx,
                                                                                    _mm256_broadcast_ss(datum))))));
                // A comparison mask is -1 in every lane that holds.
                counted = _mm256_sub_epi32(counted, _mm256_castps_si256(_mm256_cmp_ps(p, above, _CMP_GT_OQ)));
                // Too close to call: |p| not above the margin, which not-a-number is not either.
                const __m256 near = _mm256_cmp_ps(_mm256_andnot_ps(signBit, p), above, _CMP_NGT_UQ);
                const unsigned mask = unsigned(_mm256_movemask_ps(near));
                *next = std::uint64_t(k) << 32 | mask;
                next += mask != 0;
            }
            for (const std::uint64_t* entry = found.data(); entry != next; ++entry)
                AUnsure.push_back({begin + (*entry >> 32), first, unsigned(*entry & 0xff)});
            // The eight counts widened and added to the cells' totals.
            __m256i* totals = reinterpret_cast<__m256i*>(ACounts + first);
            _mm256_storeu_si256(totals, _mm256_add_epi64(_mm256_loadu_si256(totals),
                                                         _mm256_cvtepi32_epi64(_mm256_castsi256_si128(counted))));
            _mm256_storeu_si256(totals + 1,
                                _mm256_add_epi64(_mm256_loadu_si256(totals + 1),
                                                 _mm256_cvtepi32_epi64(_mm256_extracti128_si256(counted, 1))));
        }
    }
}
#endif

void TCountingGridRightDihedral::Add(const THarnisch& AHarnisch)
{
    std::vector<std::int64_t> counts(FCellX.size(), 0);
    CountData(&AHarnisch, 1, counts.data());
    for (std::size_t i = 0; i < FValidVector.size(); ++i)
        if (counts[i] != 0)
            CountCell(i);
}

void TCountingGridRightDihedral::AddRotatingEveryCell(const THarnisch& AHarnisch)
{
    const TRotatedDatum datum = Prepare(AHarnisch);
    if (datum.Sense != hrNormal && datum.Sense != hrReverse)
        return;
    for (std::size_t i = 0; i < FValidVector.size(); ++i)
        if (OnPSideByAzimuth(datum, FValidVector[i]) == (datum.Sense == hrNormal))
            CountCell(i);
}

std::int32_t TCountingGridRightDihedral::GetCount() const
{
    return std::int32_t(FList.size());
}

double TCountingGridRightDihedral::AutomatischerGrenzwertFuerIsoline(std::int32_t AIsoLineNumber) const
{
    switch (AIsoLineNumber)
    {
    case 0:
        return 0.2;
    case 1:
        return 0.4;
    case 2:
        return 0.6;
    case 3:
        return 0.8;
    case 4:
        return 0.95;
    default:
        return 1.0;
    }
}

double TCountingGridRightDihedral::AbsoluterGrenzwert(double ARelativerGrenzwertInProzent) const
{
    return MaxValue() * ARelativerGrenzwertInProzent;
}

void TCountingGridRightDihedral::DoClear()
{
    TCountingGridBase::DoClear();
    FList.clear();
}
