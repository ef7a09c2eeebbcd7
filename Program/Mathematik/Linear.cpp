#include "Linear.h"

#include "ParallelSort.h"
#include "Quantity.h"
#include "RunTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Takes whole periods off a value before the stepwise reductions below run. Large values would
// otherwise need endless steps (and an infinite one never ends). fmod is exact, so values within
// a period or two come out as the single steps gave them; a zero keeps the positive sign those
// steps produce.
double ReduceByPeriods(double AValue, double APeriod)
{
    if (std::fabs(AValue) < APeriod)
        return AValue;
    const double reduced = std::fmod(AValue, APeriod);
    return reduced == 0.0 ? 0.0 : reduced;
}
} // namespace

TLinear TLinear::Normalized() const
{
    if (!std::isfinite(FAlpha) || !std::isfinite(FPhi))
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return Create(nan, nan);
    }
    double m = FAlpha;
    double p = ReduceByPeriods(FPhi, 360.0);
    while (p > 180.0)
        p -= 360.0;
    while (p < -180.0)
        p += 360.0;
    if (p > 90.0)
    {
        // The direction passed over the vertical.
        p = 180.0 - p;
        m += 180.0;
    }
    else if (p < -90.0)
    {
        p = -180.0 - p;
        m += 180.0;
    }
    m = ReduceByPeriods(m, 360.0);
    while (m >= 360.0)
        m -= 360.0;
    while (m < 0.0)
        m += 360.0;
    return Create(m, p);
}

TLinear TLinear::ToPositiveDip() const
{
    const TLinear n = Normalized();
    if (n.FPhi < 0.0)
        return Create(n.FAlpha + 180.0, -n.FPhi).Normalized();
    return n;
}

TLinear TLinear::ToNormal() const
{
    return Create(FAlpha + 180.0, 90.0 - FPhi).Normalized();
}

TLinear TLinear::ToDataType(TDataType ADataType) const
{
    switch (ADataType)
    {
    case dtLinear:
        return *this;
    case dtPlane:
        return ToNormal();
    }
    throw ELinearException("Unerwarteter Datentype (" + std::to_string(int(ADataType)) + ") in TLinear.ToDataType");
}

TLinear TLinear::RoundGrad() const
{
    // RoundToDecimals rounds ties to even like Round and passes NaN and huge values through
    // instead of failing. An azimuth below 360 that only rounding takes to 360 is north, 0: a
    // computed direction shown or stored as 360 would be one no list holds. Adding 0 turns a
    // rounded -0 into 0.
    double alpha = RoundToDecimals(FAlpha, 0) + 0.0;
    if (alpha == 360.0 && FAlpha < 360.0)
        alpha = 0;
    return Create(alpha, RoundToDecimals(FPhi, 0) + 0.0);
}

bool TLinear::IsValid() const
{
    return FAlpha >= 0.0 && FAlpha < 360.0 && FPhi >= 0.0 && FPhi <= 90.0;
}

bool TLinear::IsAcceptableInput() const
{
    // fabs(NaN) <= x is false, so NaN and infinities fail too.
    return std::fabs(FAlpha) <= CMaxInputAngle && std::fabs(FPhi) <= CMaxInputAngle;
}

double TLinear::DeltaAlpha(const TLinear& ALinear) const
{
    const double a = ALinear.FAlpha;
    return std::fmin(std::fabs(FAlpha - a), std::fmin(std::fabs(FAlpha + 360.0 - a), std::fabs(FAlpha - (a + 360.0))));
}

double TLinear::DeltaPhi(const TLinear& ALinear) const
{
    return std::fabs(FPhi - ALinear.FPhi);
}

double TLinear::Modulo(double AValue, double AModulo)
{
    if (AModulo == 0.0)
        throw EDivByZero(Format("TLinear.Modulo(%f,%f) nicht definiert", {AValue, AModulo}));
    if (!(AModulo > 0.0))
        throw ERangeError(Format("TLinear.Modulo(%f,%f) nicht definiert", {AValue, AModulo}));
    double r = ReduceByPeriods(std::fabs(AValue), AModulo);
    while (r >= AModulo)
        r -= AModulo;
    return AValue < 0.0 ? -r : r;
}

bool operator==(const TLinear& ALeft, const TLinear& ARight)
{
    return std::fabs(ALeft.FAlpha - ARight.FAlpha) < TLinear::CEpsilon &&
           std::fabs(ALeft.FPhi - ARight.FPhi) < TLinear::CEpsilon;
}

std::ostream& operator<<(std::ostream& AStream, const TLinear& ALinear)
{
    const auto precision = AStream.precision(15);
    AStream << "(" << ALinear.Alpha() << ", " << ALinear.Phi() << ")";
    AStream.precision(precision);
    return AStream;
}

int SortLinAsc(const TLinear& AItem1, const TLinear& AItem2)
{
    // Only the sign matters to the sort; clamping keeps huge differences from wrapping around.
    const auto clampToInt = [](std::int64_t AValue)
    { return int(std::clamp<std::int64_t>(AValue, -INT_MAX, INT_MAX)); };
    const std::int64_t d = Round(AItem2.Alpha() - AItem1.Alpha());
    if (d != 0)
        return clampToInt(d);
    return clampToInt(Round(AItem2.Phi() - AItem1.Phi()));
}

namespace
{
// Differences below this are well inside the 64-bit range that Round converts to.
constexpr double CSafeDelta = 1e18;

// The sign of Round(ADelta) without converting to an integer: half to even makes exactly
// [-0.5, 0.5] zero. Values Round cannot convert (NaN, beyond 64 bits) still go through it and
// raise as before.
int RoundedSign(double ADelta)
{
    // A NaN fails the test.
    if (std::fabs(ADelta) < CSafeDelta) [[likely]]
        return int(ADelta > 0.5) - int(ADelta < -0.5);
    const std::int64_t rounded = Round(ADelta);
    return rounded > 0 ? 1 : (rounded < 0 ? -1 : 0);
}

// SortLinAsc's sign, which is all the sort looks at, for a fraction of the cost; sorting a large
// list spent most of its time rounding differences to integers only to compare them with zero.
// Both signs are formed and one is picked without a branch: whether the azimuths tie is as hard
// to foresee as a coin toss among neighbours, and a mispredicted jump cost more than the second
// sign. Differences that RoundedSign hands to Round take the path of the rule, which looks at
// the plunges only when the azimuths tie.
int SortLinAscSign(const TLinear& AItem1, const TLinear& AItem2)
{
    const double alphaDelta = AItem2.Alpha() - AItem1.Alpha();
    const double phiDelta = AItem2.Phi() - AItem1.Phi();
    if (!(std::fabs(alphaDelta) < CSafeDelta && std::fabs(phiDelta) < CSafeDelta)) [[unlikely]]
    {
        const int alpha = RoundedSign(alphaDelta);
        return alpha != 0 ? alpha : RoundedSign(phiDelta);
    }
    const int alpha = int(alphaDelta > 0.5) - int(alphaDelta < -0.5);
    const int phi = int(phiDelta > 0.5) - int(phiDelta < -0.5);
    return alpha != 0 ? alpha : phi;
}
// SortLinAscSign for the sort, which can also take the stops of a partition word by word.
struct TSortLinAscSign
{
    int operator()(const TLinear& AItem1, const TLinear& AItem2) const { return SortLinAscSign(AItem1, AItem2); }

    // The signs of SortLinAscSign(APivot, item) reduced to the two bits the scans ask for, pairs
    // of items in vector registers with no branch at all. False when a difference there needs
    // Round (huge or NaN): SortLinAscSign then decides, and raises, as always.
    bool WordStops(const TLinear& APivot, const TLinear* AItems, int ACount, std::uint64_t& ALeft,
                   std::uint64_t& ARight) const
    {
        std::uint64_t left = 0;
        std::uint64_t right = 0;
        int k = 0;
#if defined(__SSE2__)
        // Two items at a time; the sort spends most of its time here.
        const __m128d pivotAlpha = _mm_set1_pd(APivot.Alpha());
        const __m128d pivotPhi = _mm_set1_pd(APivot.Phi());
        const __m128d half = _mm_set1_pd(0.5);
        const __m128d minusHalf = _mm_set1_pd(-0.5);
        const __m128d safeLimit = _mm_set1_pd(CSafeDelta);
        const __m128d signBit = _mm_set1_pd(-0.0);
        __m128d safePairs = _mm_cmpeq_pd(half, half);
        for (; k + 1 < ACount; k += 2)
        {
            const __m128d alphaDelta = _mm_sub_pd(_mm_set_pd(AItems[k + 1].Alpha(), AItems[k].Alpha()), pivotAlpha);
            const __m128d phiDelta = _mm_sub_pd(_mm_set_pd(AItems[k + 1].Phi(), AItems[k].Phi()), pivotPhi);
            const __m128d alphaAbove = _mm_cmpgt_pd(alphaDelta, half);
            const __m128d alphaBelow = _mm_cmplt_pd(alphaDelta, minusHalf);
            // Above the pivot: by azimuth, or by plunge where the azimuths tie; below likewise.
            const __m128d above = _mm_or_pd(alphaAbove, _mm_andnot_pd(alphaBelow, _mm_cmpgt_pd(phiDelta, half)));
            const __m128d below = _mm_or_pd(alphaBelow, _mm_andnot_pd(alphaAbove, _mm_cmplt_pd(phiDelta, minusHalf)));
            left |= std::uint64_t(~_mm_movemask_pd(above) & 3) << k;
            right |= std::uint64_t(~_mm_movemask_pd(below) & 3) << k;
            // Magnitudes below the limit; a NaN compares false.
            safePairs = _mm_and_pd(safePairs, _mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(signBit, alphaDelta), safeLimit),
                                                         _mm_cmplt_pd(_mm_andnot_pd(signBit, phiDelta), safeLimit)));
        }
        if (_mm_movemask_pd(safePairs) != 3)
            return false;
#endif
        // What is left over (an odd last item, or all without vector registers) takes the
        // comparison itself.
        for (; k < ACount; ++k)
        {
            const int sign = SortLinAscSign(APivot, AItems[k]);
            left |= std::uint64_t(sign <= 0) << k;
            right |= std::uint64_t(sign >= 0) << k;
        }
        ALeft = left;
        ARight = right;
        return true;
    }
};
} // namespace

void SortLinearList(TLinearList& AList)
{
    // Through an object of its own the sort is made for this comparison and can inline it.
    QuickSortParallel(AList, TSortLinAscSign{});
}
