#include "Fry.h"

#include "Linear.h"
#include "ParallelFor.h"
#include "RunTime.h"
#include "Translate.h"
#include "WorkProgress.h"
#include "WorkerPool.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{

constexpr double CNoRadius = 2147483647.0;

// The nearest whole degree of an angle in [0, 2 pi), halves to even: 0..360.
int NearestDegree(double AAngleInRad)
{
    const double degree = std::nearbyint(AAngleInRad / CDegToRad);
    return std::isfinite(degree) ? static_cast<int>(degree) : 0;
}

// Whole megabytes (2^20 bytes), rounded up.
std::int64_t Megabytes(std::int64_t ABytes)
{
    constexpr std::int64_t CMegabyte = std::int64_t{1} << 20;
    return ABytes / CMegabyte + (ABytes % CMegabyte != 0 ? 1 : 0);
}

// The points of the cloud whose polar form is worked out at a time, while the sums take the block
// before: small enough to stay in the cache between the two.
constexpr std::size_t CPolarBlock = std::size_t{1} << 15;
// Fewer points than this are not worth sharing among threads.
constexpr std::size_t CPolarParallelMin = std::size_t{1} << 12;

// A point of the cloud as the means take it: its nearest whole degree (0..360, where a degree and
// the one half a turn on count alike) and its radius.
struct TPolarPoint
{
    double Radius = 0;
    int Degree = 0;
};

// The angle of (AX, AY) in (-pi, pi] for a finite point other than the origin, within 1e-9 of
// what atan2 gives, in a fraction of its time: the arc tangent of the smaller over the larger
// coordinate, taken to within tan 15 degrees of 0 about 30 degrees, is its series to the 13th
// power (the rest is below 2e-10).
double CloseAngle(double AX, double AY)
{
    constexpr double CTan15 = 0.26794919243112270;
    constexpr double CTan30 = 0.57735026918962576;
    const double ax = std::fabs(AX);
    const double ay = std::fabs(AY);
    const bool steep = ay > ax;
    double t = steep ? ax / ay : ay / ax;
    double base = 0;
    if (t > CTan15)
    {
        t = (t - CTan30) / (1 + t * CTan30);
        base = CPi / 6;
    }
    const double t2 = t * t;
    double angle =
        base +
        t * (1 + t2 * (-1.0 / 3 + t2 * (1.0 / 5 + t2 * (-1.0 / 7 + t2 * (1.0 / 9 + t2 * (-1.0 / 11 + t2 / 13))))));
    if (steep)
        angle = CPi / 2 - angle;
    if (std::signbit(AX))
        angle = CPi - angle;
    return std::signbit(AY) ? -angle : angle;
}

// The polar form of a point as the means take it: TPolarKoordinate's radius, and the nearest
// whole degree of its angle in [0, 2 pi) up to whole half-turns, which is all the sums tell apart.
// The arc tangent is the close one wherever it lies clearly off a half degree, the exact one
// otherwise (and at the origin and for points that are not finite), so the degree is always the
// exact one's.
TPolarPoint PolarPointOf(const TKoordinate& APoint)
{
    // Far more than the close angle's error, and the exact one's, in degrees.
    constexpr double CMargin = 1e-6;
    const double radius = std::sqrt(APoint.X * APoint.X + APoint.Y * APoint.Y);
    if (std::isfinite(APoint.X) && std::isfinite(APoint.Y) && (APoint.X != 0 || APoint.Y != 0))
    {
        const double degrees = CloseAngle(APoint.X, APoint.Y) / CDegToRad;
        const double nearest = std::nearbyint(degrees);
        if (std::fabs(degrees - nearest) < 0.5 - CMargin)
            return {radius, (static_cast<int>(nearest) + 360) % 180};
    }
    return {radius, NearestDegree(TPolarKoordinate::Create(APoint).AngleInRad())};
}

// The polar form of block ABlock of APoints into AResult.
void FillPolarPoints(const TFryCloud& APoints, std::size_t ABlock, std::vector<TPolarPoint>& AResult)
{
    const std::size_t first = ABlock * CPolarBlock;
    AResult.resize(std::min(CPolarBlock, APoints.size() - first));
    ParallelFor(AResult.size(), CPolarParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                        AResult[i] = PolarPointOf(APoints[first + i]);
                });
}

// A radius at most this is summed in 128-bit fixed point to 2^-64: the cloud of at most
// CMaxFryMarkers markers (2^24 points) of 32-bit coordinates has radii up to 2^33, so the sum of
// all stays below 2^121.
constexpr double CFixedLimit = 0x1p36;

// The sum of AValues, rounded once: the exact sum of the finite ones (partial sums that hold
// every bit, their total rounded to the nearest, a half to even), or what the ones that are not
// finite add up to.
double ExactSum(const std::vector<double>& AValues)
{
    std::vector<double> partials;
    double special = 0;
    bool hasSpecial = false;
    for (double x : AValues)
    {
        if (!std::isfinite(x))
        {
            special += x;
            hasSpecial = true;
            continue;
        }
        std::size_t used = 0;
        for (std::size_t i = 0; i < partials.size(); ++i)
        {
            double y = partials[i];
            if (std::fabs(x) < std::fabs(y))
                std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0)
                partials[used++] = lo;
            x = hi;
        }
        partials.resize(used);
        if (!std::isfinite(x))
        {
            // Beyond the largest double: the sum is infinite.
            special += x;
            hasSpecial = true;
            continue;
        }
        partials.push_back(x);
    }
    if (hasSpecial)
        return special;
    std::size_t n = partials.size();
    if (n == 0)
        return 0;
    double hi = partials[--n];
    double lo = 0;
    while (n > 0)
    {
        const double x = hi;
        const double y = partials[--n];
        hi = x + y;
        lo = y - (hi - x);
        if (lo != 0)
            break;
    }
    // The rest below lo decides a tie of hi and hi + 2 lo.
    if (n > 0 && ((lo < 0 && partials[n - 1] < 0) || (lo > 0 && partials[n - 1] > 0)))
    {
        const double y = lo * 2;
        const double x = hi + y;
        if (y == x - hi)
            hi = x;
    }
    return hi;
}

// The nearest whole degree of a point's angle folded to -90..89 and its radius: where the point of
// the pair counts in the sums.
struct TDegreeRadius
{
    int Degree = 0;
    double Radius = 0;
};

TDegreeRadius DegreeRadiusOf(const TPolarPoint& APoint)
{
    return {FoldFryDegree(APoint.Degree), APoint.Radius};
}

// The sums of points added in any order, and the lowest radius per degree.
struct TCloudSums
{
    TCloudSums() { Lowest.Fill(CNoRadius); }

    void Add(std::span<const TPolarPoint> APoints)
    {
        for (const TPolarPoint& point : APoints)
        {
            const TDegreeRadius at = DegreeRadiusOf(point);
            Sums.Add(at.Degree, at.Radius);
            if (at.Radius < Lowest[at.Degree])
                Lowest[at.Degree] = at.Radius;
        }
    }

    TFryDegreeSums Sums;
    TMeanArray Lowest;
};

} // namespace

namespace
{
constexpr std::size_t CHugePage = std::size_t{2} << 20;
} // namespace

void* AllocateHugePageBlock(std::size_t ABytes)
{
    if (ABytes < CHugePage)
        return ::operator new(ABytes);
    const std::size_t rounded = (ABytes + CHugePage - 1) / CHugePage * CHugePage;
    if (rounded < ABytes)
        throw std::bad_alloc();
    void* block = std::aligned_alloc(CHugePage, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
#if defined(__linux__)
    // Only advice: without huge pages the block is as good, only slower to fault in.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeHugePageBlock(void* APointer, std::size_t ABytes)
{
    if (ABytes < CHugePage)
        ::operator delete(APointer);
    else
        std::free(APointer);
}

std::int64_t FryCloudBytes(std::int64_t AActiveMarkers)
{
    // In 128 bits: a count read from a file may be anything.
    __extension__ using TWide = __int128;
    const TWide markers = AActiveMarkers < 2 ? 0 : AActiveMarkers;
    const TWide bytes = markers * (markers - 1) * TWide{sizeof(TKoordinate)};
    return bytes > TWide{INT64_MAX} ? INT64_MAX : static_cast<std::int64_t>(bytes);
}

void RequireFryCloudFits(std::int64_t AActiveMarkers)
{
    if (AActiveMarkers <= CMaxFryMarkers)
        return;
    throw EFryCloudTooLarge(
        Format(Tr("Fry", "Die Fry-Punktwolke von %d aktiven Markierungen bräuchte %d MB Arbeitsspeicher. "
                         "Höchstens %d aktive Markierungen (%d MB) sind möglich."),
               {AActiveMarkers, Megabytes(FryCloudBytes(AActiveMarkers)), CMaxFryMarkers,
                Megabytes(FryCloudBytes(CMaxFryMarkers))}));
}

int FoldFryDegree(std::int64_t ADegree)
{
    // Adding 180 while below -90 and taking it off while at or above 90, in one step.
    std::int64_t folded = (ADegree + 90) % 180;
    if (folded < 0)
        folded += 180;
    return static_cast<int>(folded - 90);
}

namespace
{
// Fewer points than this are not worth sharing among threads.
constexpr std::size_t CPointsParallelMin = 4096;
} // namespace

// --- the cloud kept as its markers ------------------------------------------------------------

TFryPairCloud::TFryPairCloud(std::vector<TFryMarker> AActive, TFryMode AMode)
    : FActive(std::move(AActive)), FMode(AMode)
{
    IndexRows();
}

void TFryPairCloud::IndexRows()
{
    FWithRadius.clear();
    if (FMode == fmNormalized)
        for (std::size_t i = 0; i < FActive.size(); ++i)
            if (FActive[i].Radius > 0)
                FWithRadius.push_back(i);
    // One marker alone has no pair.
    FRowStart.assign(FActive.size() < 2 ? 1 : FActive.size() + 1, 0);
    if (FActive.size() < 2)
        return;
    for (std::size_t a = 0; a < FActive.size(); ++a)
        FRowStart[a + 1] = FRowStart[a] + (FullRow(a) ? FActive.size() - 1 : FWithRadius.size());
}

std::size_t TFryPairCloud::Partner(std::size_t ARow, std::size_t AColumn) const
{
    if (FullRow(ARow))
        return AColumn < ARow ? AColumn : AColumn + 1;
    return FWithRadius[AColumn];
}

TKoordinate TFryPairCloud::At(std::size_t AIndex) const
{
    const auto row =
        static_cast<std::size_t>(std::upper_bound(FRowStart.begin(), FRowStart.end(), AIndex) - FRowStart.begin() - 1);
    return FryPoint(FActive[row], FActive[Partner(row, AIndex - FRowStart[row])], FMode);
}

void TFryPairCloud::Insert(std::size_t AIndex, const TFryMarker& AMarker)
{
    FActive.insert(FActive.begin() + static_cast<std::ptrdiff_t>(AIndex), AMarker);
    IndexRows();
}

void TFryPairCloud::Erase(std::size_t AIndex)
{
    FActive.erase(FActive.begin() + static_cast<std::ptrdiff_t>(AIndex));
    IndexRows();
}

void CalculateFryPoints(const std::vector<TFryMarkerUse>& AMarkers, TFryMode AMode, TFryCloud& APoints)
{
    std::vector<TFryMarker> active;
    for (const auto& use : AMarkers)
        if (use.Active)
            active.push_back(use.Marker);
    if (static_cast<std::int64_t>(active.size()) > CMaxFryMarkers)
        TFryCloud().swap(APoints);
    RequireFryCloudFits(static_cast<std::int64_t>(active.size()));
    const TFryPairCloud cloud(std::move(active), AMode);
    const std::size_t pairs = cloud.Size();
    // A cloud of about the old one's size is written into the old one's memory: a rebuild after a
    // marker is switched on or off (2000 markers: 64 MB) would otherwise fault in fresh memory
    // page by page, which took as long as the rebuild itself. Otherwise the old cloud is freed,
    // not only emptied: a much smaller cloud must not keep the memory of a larger one, and a
    // larger one is allocated only after the old one is gone.
    // Every point is written below, so the old ones stay where they are until then.
    if (APoints.capacity() < pairs || APoints.capacity() - pairs > pairs / 4)
        TFryCloud().swap(APoints);
    if (pairs == 0)
        return;
    try
    {
        APoints.resize(pairs);
    }
    catch (const std::bad_alloc&)
    {
        const auto markers = static_cast<std::int64_t>(cloud.Markers().size());
        throw EFryCloudTooLarge(Format(
            Tr("Fry", "Für die Fry-Punktwolke von %d aktiven Markierungen (%d MB) reicht der Arbeitsspeicher nicht."),
            {markers, Megabytes(FryCloudBytes(markers))}));
    }
    // In parts on several threads; each point has its place in the cloud.
    ParallelFor(pairs, CPointsParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    TKoordinate* next = APoints.data() + ABegin;
                    cloud.Visit(ABegin, AEnd, [&next](const TKoordinate& APoint) { *next++ = APoint; });
                });
}

// --- exact sums per degree -------------------------------------------------------------------

void TFryDegreeSums::Add(int ADegree, double ARadius)
{
    const std::size_t index = Index(ADegree);
    ++FCount[index];
    if (!(ARadius >= 0 && ARadius < CFixedLimit))
    {
        FOther[index].push_back(ARadius);
        return;
    }
    // Both parts exact: the whole part below 2^36, the fraction's 64 bits below the point.
    const double whole = std::floor(ARadius);
    const auto fraction = static_cast<std::uint64_t>((ARadius - whole) * 0x1p64);
    FFixed[index] += (TFixed{static_cast<std::int64_t>(whole)} << 64) + TFixed{fraction};
}

void TFryDegreeSums::Remove(int ADegree, double ARadius)
{
    const std::size_t index = Index(ADegree);
    --FCount[index];
    if (!(ARadius >= 0 && ARadius < CFixedLimit))
    {
        std::vector<double>& others = FOther[index];
        const auto found =
            std::find_if(others.begin(), others.end(),
                         [ARadius](double AValue)
                         { return std::bit_cast<std::uint64_t>(AValue) == std::bit_cast<std::uint64_t>(ARadius); });
        if (found != others.end())
            others.erase(found);
        return;
    }
    const double whole = std::floor(ARadius);
    const auto fraction = static_cast<std::uint64_t>((ARadius - whole) * 0x1p64);
    FFixed[index] -= (TFixed{static_cast<std::int64_t>(whole)} << 64) + TFixed{fraction};
}

void TFryDegreeSums::Merge(const TFryDegreeSums& AOther)
{
    for (std::size_t i = 0; i < FFixed.size(); ++i)
    {
        FFixed[i] += AOther.FFixed[i];
        FCount[i] += AOther.FCount[i];
        FOther[i].insert(FOther[i].end(), AOther.FOther[i].begin(), AOther.FOther[i].end());
    }
}

double TFryDegreeSums::SumAround(int ADegree) const
{
    TFixed fixed = 0;
    std::vector<double> values;
    for (int offset = -2; offset <= 2; ++offset)
    {
        const std::size_t index = Index(FoldFryDegree(ADegree + offset));
        fixed += FFixed[index];
        values.insert(values.end(), FOther[index].begin(), FOther[index].end());
    }
    if (values.empty())
        return static_cast<double>(fixed) * 0x1p-64;
    // The fixed sum (never negative) in three parts of 53 bits, each exact as a double.
    constexpr TFixed CMask = (TFixed{1} << 53) - 1;
    values.push_back(std::ldexp(static_cast<double>(fixed >> 106), 42));
    values.push_back(std::ldexp(static_cast<double>((fixed >> 53) & CMask), -11));
    values.push_back(std::ldexp(static_cast<double>(fixed & CMask), -64));
    return ExactSum(values);
}

std::int64_t TFryDegreeSums::CountAround(int ADegree) const
{
    std::int64_t result = 0;
    for (int offset = -2; offset <= 2; ++offset)
        result += FCount[Index(FoldFryDegree(ADegree + offset))];
    return result;
}

// --- sums of a cloud of markers --------------------------------------------------------------

namespace
{

// Where the point of the pair (A, B) counts; none where the pair has no point.
std::optional<TDegreeRadius> FryDegreeRadius(const TFryMarker& A, const TFryMarker& B, TFryMode AMode)
{
    if (FryPairHasPoint(A, B, AMode))
        return DegreeRadiusOf(PolarPointOf(FryPoint(A, B, AMode)));
    return std::nullopt;
}

// The row of marker AIndex (its points with every other one) into ASums and ALowest.
void AddFryRow(const std::vector<TFryMarker>& AActive, std::size_t AIndex, TFryMode AMode, TFryDegreeSums& ASums,
               TMeanArray& ALowest)
{
    ALowest.Fill(CNoRadius);
    for (std::size_t b = 0; b < AActive.size(); ++b)
        if (b != AIndex)
            if (const std::optional<TDegreeRadius> at = FryDegreeRadius(AActive[AIndex], AActive[b], AMode))
            {
                ASums.Add(at->Degree, at->Radius);
                if (at->Radius < ALowest[at->Degree])
                    ALowest[at->Degree] = at->Radius;
            }
}

// The rows of markers summed by one thread at a time, each into sums of their own.
constexpr std::size_t CRowsPerPart = 16;
// How often the sums of a whole cloud report their progress.
constexpr std::size_t CProgressSteps = 8;

// The lowest radius per degree of the whole cloud.
TMeanArray CloudLowest(const TFrySums& ASums)
{
    TMeanArray result;
    result.Fill(CNoRadius);
    for (const TMeanArray& row : ASums.RowLowest)
        for (int k = -90; k < 90; ++k)
            if (row[k] < result[k])
                result[k] = row[k];
    return result;
}

void MeansOf(const TFryDegreeSums& ASums, const TMeanArray& ALowest, TFryMeans& AResult);

} // namespace

void CalculateFrySums(const std::vector<TFryMarker>& AActive, TFryMode AMode, TFrySums& AResult)
{
    TFrySums result;
    result.RowLowest.resize(AActive.size());
    const std::size_t parts = (AActive.size() + CRowsPerPart - 1) / CRowsPerPart;
    std::vector<TFryDegreeSums> partSums(parts);
    for (std::size_t step = 0; step < CProgressSteps; ++step)
    {
        const std::size_t first = parts * step / CProgressSteps;
        const std::size_t last = parts * (step + 1) / CProgressSteps;
        ParallelFor(last - first, 2,
                    [&](std::size_t ABegin, std::size_t AEnd)
                    {
                        for (std::size_t part = first + ABegin; part < first + AEnd; ++part)
                            for (std::size_t row = part * CRowsPerPart;
                                 row < std::min(AActive.size(), (part + 1) * CRowsPerPart); ++row)
                                AddFryRow(AActive, row, AMode, partSums[part], result.RowLowest[row]);
                    });
        ReportWorkProgress(static_cast<double>(step + 1) / CProgressSteps);
    }
    for (const TFryDegreeSums& part : partSums)
        result.Sums.Merge(part);
    AResult = std::move(result);
}

void AddFryMarkerToSums(const std::vector<TFryMarker>& AActive, std::size_t AIndex, TFryMode AMode, TFrySums& ASums)
{
    ASums.RowLowest.insert(ASums.RowLowest.begin() + static_cast<std::ptrdiff_t>(AIndex), TMeanArray());
    AddFryRow(AActive, AIndex, AMode, ASums.Sums, ASums.RowLowest[AIndex]);
    for (std::size_t b = 0; b < AActive.size(); ++b)
        if (b != AIndex)
            if (const std::optional<TDegreeRadius> at = FryDegreeRadius(AActive[b], AActive[AIndex], AMode))
            {
                ASums.Sums.Add(at->Degree, at->Radius);
                TMeanArray& lowest = ASums.RowLowest[b];
                if (at->Radius < lowest[at->Degree])
                    lowest[at->Degree] = at->Radius;
            }
}

void RemoveFryMarkerFromSums(const std::vector<TFryMarker>& AActive, std::size_t AIndex, TFryMode AMode,
                             TFrySums& ASums)
{
    // The rows whose lowest radius at a degree was their point with the marker: that lowest is
    // looked for again among the rest of the row.
    struct TRescan
    {
        std::size_t Row = 0;
        int Degree = 0;
    };
    std::vector<TRescan> rescans;
    for (std::size_t b = 0; b < AActive.size(); ++b)
    {
        if (b == AIndex)
            continue;
        if (const std::optional<TDegreeRadius> at = FryDegreeRadius(AActive[AIndex], AActive[b], AMode))
            ASums.Sums.Remove(at->Degree, at->Radius);
        if (const std::optional<TDegreeRadius> at = FryDegreeRadius(AActive[b], AActive[AIndex], AMode))
        {
            ASums.Sums.Remove(at->Degree, at->Radius);
            if (at->Radius == ASums.RowLowest[b][at->Degree])
                rescans.push_back({b, at->Degree});
        }
    }
    ParallelFor(rescans.size(), 8,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                    {
                        const TRescan& rescan = rescans[i];
                        double lowest = CNoRadius;
                        for (std::size_t c = 0; c < AActive.size(); ++c)
                            if (c != rescan.Row && c != AIndex)
                                if (const std::optional<TDegreeRadius> at =
                                        FryDegreeRadius(AActive[rescan.Row], AActive[c], AMode);
                                    at && at->Degree == rescan.Degree && at->Radius < lowest)
                                    lowest = at->Radius;
                        ASums.RowLowest[rescan.Row][rescan.Degree] = lowest;
                    }
                });
    ASums.RowLowest.erase(ASums.RowLowest.begin() + static_cast<std::ptrdiff_t>(AIndex));
}

// --- means -----------------------------------------------------------------------------------

void CalculateFryMeans(const TFrySums& ASums, TFryMeans& AResult)
{
    MeansOf(ASums.Sums, CloudLowest(ASums), AResult);
}

void CalculateFryMeans(const TFryCloud& APoints, TFryMeans& AResult)
{
    // The polar form of the points, which costs nearly all the time (an arc tangent each), is
    // worked out block by block on several threads; the sums take the blocks in order on one
    // thread, beside the next block's polar form.
    TCloudSums sums;
    const std::size_t blocks = (APoints.size() + CPolarBlock - 1) / CPolarBlock;
    std::array<std::vector<TPolarPoint>, 2> polar;
    if (blocks > 0)
        FillPolarPoints(APoints, 0, polar[0]);
    for (std::size_t block = 0; block < blocks; ++block)
    {
        const std::vector<TPolarPoint>& ready = polar[block % 2];
        if (block + 1 == blocks)
            sums.Add(ready);
        else
            TWorkerPool::Instance().Run(2,
                                        [&](std::size_t APart)
                                        {
                                            if (APart == 0)
                                                sums.Add(ready);
                                            else
                                                FillPolarPoints(APoints, block + 1, polar[(block + 1) % 2]);
                                        });
    }
    MeansOf(sums.Sums, sums.Lowest, AResult);
}

namespace
{

void MeansOf(const TFryDegreeSums& ASums, const TMeanArray& ALowest, TFryMeans& AResult)
{
    TMeanArray sum;
    for (int k = -90; k < 90; ++k)
        if (const std::int64_t count = ASums.CountAround(k); count > 0)
            sum[k] = ASums.SumAround(k) / static_cast<double>(count);

    double smallest = CNoRadius;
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
        if (mean[k] < smallest)
            smallest = mean[k];
    }
    for (int k = -90; k < 90; ++k)
        AResult.Means[k] = mean[k] - smallest;

    AResult.CalcEllipseIsValid = smallest > 0;
    AResult.CalcEllipseR = AResult.CalcEllipseIsValid ? largest / smallest : CNoRadius;
    AResult.CalcEllipseAngleInDegree = direction;
    AResult.CalcEllipse.Theta = direction * CDegToRad;
    double lowestSum = 0;
    int lowestCount = 0;
    for (int offset = -2; offset <= 2; ++offset)
    {
        const double value = ALowest[FoldFryDegree(direction + offset)];
        if (value > 0 && value < CNoRadius)
        {
            lowestSum += value;
            ++lowestCount;
        }
    }
    AResult.CalcEllipse.Haupt = lowestCount > 0 ? lowestSum / lowestCount : 10.0;
    AResult.CalcEllipse.Neben = AResult.CalcEllipse.Haupt / AResult.CalcEllipseR;
    AResult.CalcEllipse.Center = TPoint{};
}

} // namespace

void CalculateUserEllipseMeans(const TEllipseInfo& AEllipse, TMeanArray& AResult)
{
    AResult.Fill(0);
    const double a = AEllipse.Haupt;
    const double b = AEllipse.Neben;
    const double c = std::sqrt(a * b);
    if (c == 0 || !std::isfinite(c))
        return;
    double smallest = CNoRadius;
    for (int k = -90; k < 90; ++k)
    {
        const double phi = AEllipse.Theta - k * CDegToRad;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        AResult[k] = 1 / std::sqrt(cosPhi * cosPhi / ((a / c) * (a / c)) + sinPhi * sinPhi / ((b / c) * (b / c))) - 1;
        if (AResult[k] < smallest)
            smallest = AResult[k];
    }
    for (int k = -90; k < 90; ++k)
        AResult[k] = AResult[k] - smallest;
}
