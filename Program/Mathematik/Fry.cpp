#include "Fry.h"

#include "Linear.h"
#include "ParallelFor.h"
#include "RunTime.h"
#include "Translate.h"
#include "WorkerPool.h"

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

// The sums per direction over the points in the order they are added: each point's radius goes
// to its nearest whole degree and the two on either side, and counts as the lowest radius of its
// nearest degree when it is below those before.
class TDegreeSums
{
public:
    TDegreeSums()
    {
        Lowest.Fill(CNoRadius);
        for (int degree = 0; degree <= 360; ++degree)
            for (int offset = -2; offset <= 2; ++offset)
                FTargets[std::size_t(degree)][std::size_t(offset + 2)] =
                    static_cast<std::uint8_t>(FoldFryDegree(degree + offset) + 90);
    }

    void Add(std::span<const TPolarPoint> APoints)
    {
        for (const TPolarPoint& point : APoints)
        {
            const auto degree = static_cast<std::size_t>(point.Degree);
            const std::array<std::uint8_t, 5>& targets = FTargets[degree];
            for (const std::uint8_t target : targets)
                Sum[int{target} - 90] += point.Radius;
            ++FPerDegree[degree];
            const int k = int{targets[2]} - 90;
            if (point.Radius < Lowest[k])
                Lowest[k] = point.Radius;
        }
    }

    // How many points were added to each direction's sum, indexed k + 90 for k in -90..89.
    std::array<std::int64_t, 180> Counts() const
    {
        std::array<std::int64_t, 180> result{};
        for (std::size_t degree = 0; degree <= 360; ++degree)
            for (const std::uint8_t target : FTargets[degree])
                result[target] += FPerDegree[degree];
        return result;
    }

    TMeanArray Sum;
    TMeanArray Lowest;

private:
    // The five directions, k + 90, that a point of each whole degree 0..360 counts in.
    std::array<std::array<std::uint8_t, 5>, 361> FTargets{};
    std::array<std::int64_t, 361> FPerDegree{};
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
        Format(Tr("Fry", "Die Fry-Punktwolke von %d aktiven Markern bräuchte %d MB Arbeitsspeicher. "
                         "Höchstens %d aktive Marker (%d MB) sind möglich."),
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
// The point of the ordered pair (A, B); in fmNormalized none when their radii sum to 0 or less.
std::optional<TKoordinate> FryPoint(const TFryMarker& A, const TFryMarker& B, TFryMode AMode)
{
    // 64 bits: picture coordinates from a file may lie far apart.
    const double dx = static_cast<double>(std::int64_t{A.Center.X} - B.Center.X);
    const double dy = static_cast<double>(std::int64_t{A.Center.Y} - B.Center.Y);
    if (AMode == fmStandard)
        return TKoordinate::Create(dx, dy);
    const double radii = static_cast<double>(std::int64_t{A.Radius} + B.Radius);
    // Two markers without radius (a click on a centre) have no normalised distance.
    if (!(radii > 0))
        return std::nullopt;
    // The centre distance in units of the radii summed, in the direction from B to A: the
    // difference scaled, without an arc tangent, a sine and a cosine for each of millions of points.
    return TKoordinate::Create(dx / radii, dy / radii);
}

// Fewer markers than this are not worth sharing their rows among threads.
constexpr std::size_t CPointsParallelMin = 64;
} // namespace

void CalculateFryPoints(const std::vector<TFryMarkerUse>& AMarkers, TFryMode AMode, TFryCloud& APoints)
{
    std::vector<TFryMarker> active;
    for (const auto& use : AMarkers)
        if (use.Active)
            active.push_back(use.Marker);
    // Where each marker's row of points starts: in fmNormalized a marker without radius has no
    // point with another one without radius.
    std::vector<std::size_t> rowStart(active.size() + 1, 0);
    std::size_t withoutRadius = 0;
    for (const TFryMarker& marker : active)
        if (marker.Radius <= 0)
            ++withoutRadius;
    for (std::size_t a = 0; a < active.size(); ++a)
    {
        std::size_t row = active.size() - 1;
        if (AMode == fmNormalized && active[a].Radius <= 0)
            row -= withoutRadius - 1;
        rowStart[a + 1] = rowStart[a] + row;
    }
    const std::size_t pairs = active.size() < 2 ? 0 : rowStart.back();
    if (static_cast<std::int64_t>(active.size()) > CMaxFryMarkers)
        TFryCloud().swap(APoints);
    RequireFryCloudFits(static_cast<std::int64_t>(active.size()));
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
        const auto markers = static_cast<std::int64_t>(active.size());
        throw EFryCloudTooLarge(
            Format(Tr("Fry", "Für die Fry-Punktwolke von %d aktiven Markern (%d MB) reicht der Arbeitsspeicher nicht."),
                   {markers, Megabytes(FryCloudBytes(markers))}));
    }
    // Row by row (A outer) on several threads; each row has its place in the cloud.
    ParallelFor(active.size(), CPointsParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t a = ABegin; a < AEnd; ++a)
                    {
                        std::size_t next = rowStart[a];
                        for (std::size_t b = 0; b < active.size(); ++b)
                            if (a != b)
                                if (const std::optional<TKoordinate> point = FryPoint(active[a], active[b], AMode))
                                    APoints[next++] = *point;
                    }
                });
}

void CalculateFryMeans(const TFryCloud& APoints, TFryMeans& AResult)
{
    // The polar form of the points, which costs nearly all the time (an arc tangent each), is
    // worked out block by block on several threads; the sums take the blocks in order on one
    // thread, beside the next block's polar form, so every sum adds its radii in the order of the
    // points, as one thread would.
    TDegreeSums sums;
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
    TMeanArray& sum = sums.Sum;
    const TMeanArray& lowest = sums.Lowest;
    const std::array<std::int64_t, 180> count = sums.Counts();
    for (int k = -90; k < 90; ++k)
        if (count[static_cast<std::size_t>(k + 90)] > 0)
            sum[k] = sum[k] / static_cast<double>(count[static_cast<std::size_t>(k + 90)]);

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
        const double value = lowest[FoldFryDegree(direction + offset)];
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
