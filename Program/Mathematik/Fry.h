#pragma once

// The arithmetic of the Fry method: the cloud of centre-to-centre vectors of all marker pairs,
// its smoothed mean distance per whole degree with the ellipse read from it, and the comparable
// curve of an ellipse the user draws.

#include "Ellipse.h"
#include "Exceptions.h"
#include "Koordinaten.h"
#include "Types2D.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

enum TFryDataMode : int
{
    fdmCenterOnly = 0,
    fdmWithRadius = 1
};

enum TFryMode : int
{
    fmStandard = 0,
    fmNormalized = 1
};

// One marker: an object centre in picture pixels (y up) and its radius in pixels.
struct TFryMarker
{
    TPoint Center{};
    std::int32_t Radius = 0;

    static TFryMarker Create(int AX, int AY, std::int32_t ARadius) { return TFryMarker{TPoint{AX, AY}, ARadius}; }
};

// Blocks for THugePageAllocator; the allocation raises std::bad_alloc when the memory cannot be had.
void* AllocateHugePageBlock(std::size_t ABytes);
void FreeHugePageBlock(void* APointer, std::size_t ABytes);

// Memory for a cloud of millions of points: in huge pages where the system gives them, so that a
// new cloud (4,096 markers: 256 MB) is not faulted in 4 KB at a time, which took seconds where
// memory is slow to come by. Smaller blocks come from the ordinary heap.
template <class T> struct THugePageAllocator
{
    using value_type = T;

    THugePageAllocator() = default;
    template <class U> THugePageAllocator(const THugePageAllocator<U>&) {}

    T* allocate(std::size_t ACount) { return static_cast<T*>(AllocateHugePageBlock(ACount * sizeof(T))); }
    void deallocate(T* APointer, std::size_t ACount) { FreeHugePageBlock(APointer, ACount * sizeof(T)); }
    // A resize leaves the new points unwritten: every point of a cloud is written right after it,
    // on several threads, and zeroing 256 MB first on one thread took most of a first cloud's time
    // (every page faulted in there). Other constructions are the ordinary ones.
    template <class U> void construct(U*) noexcept
    {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <class U, class... TArgs> void construct(U* APointer, TArgs&&... AArgs)
    {
        std::construct_at(APointer, std::forward<TArgs>(AArgs)...);
    }
    template <class U> bool operator==(const THugePageAllocator<U>&) const { return true; }
};

// The Fry point cloud as it is kept: the Cartesian coordinates of each point and nothing more. A
// cloud of n markers has n (n - 1) points; their polar form (angle in [0, 2 pi) and radius) is
// derived where the means need it.
using TFryCloud = std::vector<TKoordinate, THugePageAllocator<TKoordinate>>;

// The most active markers a cloud is built for (17 million points, 256 MB), and the memory a cloud
// takes. The memory grows with the square of the markers (8000 markers: 1 GB, 30 000: 14 GB), and
// filling a gigabyte takes tens of seconds where memory is slow to come by, so a document refuses
// more markers before it allocates anything; a Fry analysis rarely uses more than a thousand.
constexpr std::int64_t CMaxFryMarkers = 4096;
std::int64_t FryCloudBytes(std::int64_t AActiveMarkers);

// Raises EFryCloudTooLarge, naming the markers, the memory they would need and the bound, when
// AActiveMarkers exceed CMaxFryMarkers.
void RequireFryCloudFits(std::int64_t AActiveMarkers);

// 180 values, one per whole degree from -90 to 89.
class TMeanArray
{
public:
    double& operator[](int ADegree) { return FValues[Index(ADegree)]; }
    double operator[](int ADegree) const { return FValues[Index(ADegree)]; }
    void Fill(double AValue) { FValues.fill(AValue); }

private:
    static std::size_t Index(int ADegree) { return static_cast<std::size_t>(ADegree + 90); }
    std::array<double, 180> FValues{};
};

// A cloud that would take more memory than a document may hold, or than the system can give.
class EFryCloudTooLarge : public EVLTException
{
public:
    using EVLTException::EVLTException;
};

// -90..89 for any whole degree (by whole half-turns).
int FoldFryDegree(std::int64_t ADegree);

// A marker of the cloud's computation: active ones only are used.
struct TFryMarkerUse
{
    TFryMarker Marker;
    bool Active = true;
};

// The cloud of all ordered pairs (A, B) of distinct active markers, A outer: the vector A - B, or
// in fmNormalized its direction with the centre distance in units of the two radii summed. Two
// markers without radius (0 or less) have no normalised distance: their pairs are left out.
//
// The old cloud is freed before the new one is allocated, so at most one is held. More active
// markers than CMaxFryMarkers raise EFryCloudTooLarge, and memory the system cannot give raises
// EFryCloudTooLarge too; APoints is then empty.
void CalculateFryPoints(const std::vector<TFryMarkerUse>& AMarkers, TFryMode AMode, TFryCloud& APoints);

inline bool FryPairHasPoint(const TFryMarker& A, const TFryMarker& B, TFryMode AMode)
{
    return AMode == fmStandard || A.Radius > 0 || B.Radius > 0;
}

// The point of the ordered pair (A, B), where the pair has one.
inline TKoordinate FryPoint(const TFryMarker& A, const TFryMarker& B, TFryMode AMode)
{
    // 64 bits: picture coordinates from a file may lie far apart.
    const double dx = static_cast<double>(std::int64_t{A.Center.X} - B.Center.X);
    const double dy = static_cast<double>(std::int64_t{A.Center.Y} - B.Center.Y);
    if (AMode == fmStandard)
        return TKoordinate::Create(dx, dy);
    // The centre distance in units of the radii summed, in the direction from B to A: the
    // difference scaled, without an arc tangent, a sine and a cosine for each of millions of points.
    const double radii = static_cast<double>(std::int64_t{A.Radius} + B.Radius);
    return TKoordinate::Create(dx / radii, dy / radii);
}

// The Fry cloud as a document keeps it: the active markers in order and the mode, the points
// worked out where they are read, each the same to the last bit and in the same order as
// CalculateFryPoints writes them. A point is two differences (and in fmNormalized a division),
// less than reading it back from memory, so the cloud of 4,096 markers takes a few kilobytes
// instead of 256 MB, and one marker switched on or off changes it by that marker alone.
class TFryPairCloud
{
public:
    TFryPairCloud() = default;
    TFryPairCloud(std::vector<TFryMarker> AActive, TFryMode AMode);

    std::size_t Size() const { return FRowStart.back(); }
    // AIndex below Size().
    TKoordinate At(std::size_t AIndex) const;
    // AVisit(point) for the points ABegin .. AEnd - 1 in order.
    template <class TVisit> void Visit(std::size_t ABegin, std::size_t AEnd, TVisit&& AVisit) const;

    const std::vector<TFryMarker>& Markers() const { return FActive; }
    TFryMode Mode() const { return FMode; }
    // AMarker becomes the active one at AIndex, respectively the one at AIndex leaves them.
    void Insert(std::size_t AIndex, const TFryMarker& AMarker);
    void Erase(std::size_t AIndex);

private:
    bool FullRow(std::size_t ARow) const { return FMode == fmStandard || FActive[ARow].Radius > 0; }
    // The marker at place AColumn of row ARow.
    std::size_t Partner(std::size_t ARow, std::size_t AColumn) const;
    void IndexRows();

    std::vector<TFryMarker> FActive;
    TFryMode FMode = fmStandard;
    // Where each marker's row of points starts, and the end of the last.
    std::vector<std::size_t> FRowStart{0};
    // In fmNormalized the markers with a radius, in order: the partners of one without.
    std::vector<std::size_t> FWithRadius;
};

template <class TVisit> void TFryPairCloud::Visit(std::size_t ABegin, std::size_t AEnd, TVisit&& AVisit) const
{
    if (ABegin >= AEnd)
        return;
    auto row = static_cast<std::size_t>(std::upper_bound(FRowStart.begin(), FRowStart.end(), ABegin) -
                                        FRowStart.begin() - 1);
    std::size_t index = ABegin;
    while (index < AEnd)
    {
        const TFryMarker& marker = FActive[row];
        const std::size_t rowEnd = std::min(AEnd, FRowStart[row + 1]);
        std::size_t column = index - FRowStart[row];
        if (FullRow(row))
            for (; index < rowEnd; ++index, ++column)
                AVisit(FryPoint(marker, FActive[column < row ? column : column + 1], FMode));
        else
            for (; index < rowEnd; ++index, ++column)
                AVisit(FryPoint(marker, FActive[FWithRadius[column]], FMode));
        ++row;
    }
}

// The radii of a cloud's points summed per direction, each point at the nearest whole degree of
// its angle folded to -90..89. The sums are exact, so they do not depend on the order the points
// come in: the points of one marker taken out or put in give, to the last bit, what the cloud
// summed afresh gives, and threads may sum parts of a cloud each. A radius of a cloud of markers
// (at most 2^36, the cloud at most 2^27 points) is held to 2^-64 in 128 bits, which is every bit
// of a radius of 2^-11 or more; others (far or not finite) are kept aside and summed exactly when
// the sum is read.
class TFryDegreeSums
{
public:
    void Add(int ADegree, double ARadius);
    // Takes out a radius added before at ADegree.
    void Remove(int ADegree, double ARadius);
    void Merge(const TFryDegreeSums& AOther);
    // The radii counted at ADegree - 2 .. ADegree + 2 (folded): their sum, rounded once, and
    // their number.
    double SumAround(int ADegree) const;
    std::int64_t CountAround(int ADegree) const;

private:
    __extension__ using TFixed = __int128;
    static std::size_t Index(int ADegree) { return static_cast<std::size_t>(ADegree + 90); }
    std::array<TFixed, 180> FFixed{};
    std::array<std::int64_t, 180> FCount{};
    std::array<std::vector<double>, 180> FOther;
};

// What the means of a cloud of markers are read from, kept so that one marker switched on or off
// updates it from that marker's own 2 (n - 1) points: the sums per degree, and per active marker
// (in order) the lowest radius of its row of points (the marker minus each other one) at each
// degree, 2147483647 where it has none, so that the cloud's lowest per degree is found again
// without the whole cloud when the points of a marker leave it.
struct TFrySums
{
    TFryDegreeSums Sums;
    std::vector<TMeanArray> RowLowest;
};

// The sums of the cloud of the markers AActive (the active ones, in order) in AMode, as
// CalculateFryPoints makes it, without making the cloud: row by row on several threads, with
// progress reported (ECancelled leaves AResult as it was).
void CalculateFrySums(const std::vector<TFryMarker>& AActive, TFryMode AMode, TFrySums& AResult);
// AActive holds the active markers with the one at AIndex that just became active.
void AddFryMarkerToSums(const std::vector<TFryMarker>& AActive, std::size_t AIndex, TFryMode AMode,
                        TFrySums& ASums);
// AActive holds the active markers with the one at AIndex that is about to leave them.
void RemoveFryMarkerFromSums(const std::vector<TFryMarker>& AActive, std::size_t AIndex, TFryMode AMode,
                             TFrySums& ASums);

struct TFryMeans
{
    TMeanArray Means; // smoothed mean distance minus its minimum
    bool CalcEllipseIsValid = false;
    double CalcEllipseR = 2147483647.0;
    double CalcEllipseAngleInDegree = 0.0;
    TEllipseInfo CalcEllipse{}; // centre (0, 0)
};

// Mean distance per direction (each point counted at its nearest whole degree and the two on
// either side), smoothed over five degrees; the ellipse along the largest mean with the ratio of
// largest to smallest mean, its long half-axis the mean of the lowest radii about that direction.
void CalculateFryMeans(const TFryCloud& APoints, TFryMeans& AResult);
// The same of a cloud's sums.
void CalculateFryMeans(const TFrySums& ASums, TFryMeans& AResult);

// The polar radius per direction of the ellipse scaled to unit area, minus 1, less its minimum;
// all 0 for an ellipse without area.
void CalculateUserEllipseMeans(const TEllipseInfo& AEllipse, TMeanArray& AResult);
