#include "Model/Base/RenderItemsLinear.h"

#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/SVGWriter.h"
#include "Model/Base/ZeichenRoutinen.h"

#include "Mathematik/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <type_traits>
#include <vector>

namespace
{
const bool CRegistered = RegisterRenderItemClass<TRILinearList>() && RegisterRenderItemClass<TRILineareBase>() &&
                         RegisterRenderItemClass<TRILinear>() && RegisterRenderItemClass<TRIPlane>() &&
                         RegisterRenderItemClass<TRIGrosskreis>();

// Values projected together on the worker pool when a layer has many.
constexpr std::size_t CProjectedTogether = 16384;

// The pixels that have a symbol: those on and around the net in a map of one byte a pixel, which
// the parts of a layer's values mark at the same time, any others in a list.
class TPlaces
{
public:
    TPlaces(TPoint ACenter, int ARadius)
        : FLeft(ACenter.X - ARadius - CMargin), FTop(ACenter.Y - ARadius - CMargin),
          FSide(std::max(0, 2 * (ARadius + CMargin) + 1)), FMarks(std::size_t(FSide) * std::size_t(FSide), 0)
    {
    }

    // May be called from several threads at once; a place off the map goes to AOthers.
    void Insert(TPoint APoint, std::vector<TPoint>& AOthers)
    {
        const std::int64_t x = std::int64_t(APoint.X) - FLeft;
        const std::int64_t y = std::int64_t(APoint.Y) - FTop;
        if (x < 0 || y < 0 || x >= FSide || y >= FSide)
            return AOthers.push_back(APoint);
        std::atomic_ref<std::uint8_t> mark(FMarks[std::size_t(y) * std::size_t(FSide) + std::size_t(x)]);
        // Read first: a place marked already stays in every thread's cache instead of being
        // written to and fro.
        if (mark.load(std::memory_order_relaxed) == 0)
            mark.store(1, std::memory_order_relaxed);
    }
    void AddOthers(const std::vector<TPoint>& AOthers)
    {
        const std::lock_guard lock(FOthersMutex);
        FOthers.insert(FOthers.end(), AOthers.begin(), AOthers.end());
    }

    // Every place marked, once: row by row, then the others.
    std::vector<TPoint> Points()
    {
        std::vector<TPoint> result;
        for (int y = 0; y < FSide; ++y)
        {
            const std::uint8_t* row = FMarks.data() + std::size_t(y) * std::size_t(FSide);
            for (int x = 0; x < FSide; ++x)
                if (row[x] != 0)
                    result.push_back({FLeft + x, FTop + y});
        }
        const auto before = [](TPoint A, TPoint B) { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; };
        std::sort(FOthers.begin(), FOthers.end(), before);
        std::unique_copy(FOthers.begin(), FOthers.end(), std::back_inserter(result));
        return result;
    }

private:
    static constexpr int CMargin = 2;
    int FLeft;
    int FTop;
    int FSide;
    std::vector<std::uint8_t> FMarks;
    std::mutex FOthersMutex;
    std::vector<TPoint> FOthers;
};

} // namespace

// --- TRILinearList ---------------------------------------------------------------------------

TRILinearList::TRILinearList(std::string AName, const TLinearList* AList, TDataType ADataType)
    : TRIWithName(std::move(AName)), FDataType(ADataType), FList(AList)
{
}

void TRILinearList::SetList(const TLinearList* AList)
{
    if (FList != nullptr)
        throw ERenderItem(Format("Liste bereits gesetzt in TRILinearList.SetList von %s", {std::string(ClassName())}));
    FList = AList;
}

void TRILinearList::Draw(TCanvas& /*ACanvas*/, TPoint /*ACenter*/, int /*ARadius*/, const TProjector& /*AProjector*/,
                         TDisplayKind /*ADisplayKind*/)
{
}

// --- TRILineareBase --------------------------------------------------------------------------

TRILineareBase::TRILineareBase(std::string AName, const TLinearList* AList, TDataType ADataType)
    : TRILinearList(std::move(AName), AList, ADataType)
{
}

void TRILineareBase::SetSymbol(TSymbol AValue)
{
    ChangeSetting(FSymbol, AValue);
}

void TRILineareBase::SetSymbolSize(TSymbolSize AValue)
{
    ChangeSetting(FSymbolSize, AValue);
}

void TRILineareBase::DoAssign(const TRIBase& ARI)
{
    TRILinearList::DoAssign(ARI);
    const auto& source = static_cast<const TRILineareBase&>(ARI);
    SetDataTypeSilently(source.DataType());
    SetSymbol(source.Symbol());
    SetSymbolSize(source.SymbolSize());
}

void TRILineareBase::DoReset()
{
    TRIBase::DoReset();
    SetSymbol(syTriangleFilled);
    SetSymbolSize(ssNormal);
}

void TRILineareBase::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                          TDisplayKind ADisplayKind)
{
    if (List() == nullptr)
        return;
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    const int size = SymbolSizeInPixel.at(static_cast<std::size_t>(FSymbolSize));
    // Every symbol of the layer is the same shape in the same colour, and every pixel it sets takes
    // that colour: a symbol at a place that has one already changes nothing, whatever was drawn
    // between. Each place is drawn once, the canvas may copy the pixels of the first, and it may
    // draw the places in parts on several threads.
    const std::lock_guard lock(FKeptMutex);
    const std::vector<TPoint>& places = Places(ACenter, ARadius, AProjector);
    ACanvas.DrawItems(places.size(),
                      [&](TCanvas& APart, std::size_t AFirst, std::size_t ALast)
                      {
                          const TCanvasSymbolBatch batch(APart);
                          for (std::size_t i = AFirst; i < ALast; ++i)
                              DrawSymbol(FSymbol, APart, places[i], color, size);
                      });
}

const std::vector<TPoint>& TRILineareBase::Places(TPoint ACenter, int ARadius, const TProjector& AProjector)
{
    static_assert(std::is_trivially_copyable_v<TLinear>);
    const TLinearList& values = *List();
    const TDataType dataType = DataType();
    TKeptPlaces& kept = FKept;
    if (kept.ProjectionType == AProjector.ProjectionType() && kept.SphereType == AProjector.SphereType() &&
        kept.Center == ACenter && kept.Radius == ARadius && kept.DataType == dataType &&
        kept.ValueCount == values.size() &&
        (values.empty() || std::memcmp(kept.Values.get(), values.data(), values.size() * sizeof(TLinear)) == 0))
        return kept.Places;
    // Kept only once whole: a value that cannot be projected leaves nothing to be taken for it.
    kept.ProjectionType = -1;
    if (kept.ValueCount != values.size())
    {
        kept.Values = std::make_unique_for_overwrite<std::byte[]>(values.size() * sizeof(TLinear));
        kept.ValueCount = values.size();
    }
    TPlaces places(ACenter, ARadius);
    ParallelFor(values.size(), CProjectedTogether,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    std::vector<TPoint> others;
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                        places.Insert(AProjector.Project(values[i].ToDataType(dataType), ACenter, ARadius), others);
                    places.AddOthers(others);
                    const auto* bytes = reinterpret_cast<const std::byte*>(values.data());
                    std::copy(bytes + ABegin * sizeof(TLinear), bytes + AEnd * sizeof(TLinear),
                              kept.Values.get() + ABegin * sizeof(TLinear));
                });
    kept.Places = places.Points();
    kept.ProjectionType = AProjector.ProjectionType();
    kept.SphereType = AProjector.SphereType();
    kept.Center = ACenter;
    kept.Radius = ARadius;
    kept.DataType = dataType;
    return kept.Places;
}

std::string TRILineareBase::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind)
{
    std::string result;
    if (List() == nullptr)
        return result;
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    const int size = SymbolSizeInPixel.at(static_cast<std::size_t>(FSymbolSize));
    for (const TLinear& value : *List())
        result += SymbolAsSVG(FSymbol, AProjector.Project(value.ToDataType(DataType()), ACenter, ARadius), color, size);
    return result;
}

// --- TRILinear, TRIPlane ---------------------------------------------------------------------

TRILinear::TRILinear(const TLinearList* AList) : TRILineareBase({}, AList, dtLinear) {}

std::string TRILinear::GetName() const
{
    return Tr("RenderItems", "Datenpunkte");
}

TRIPlane::TRIPlane(const TLinearList* AList) : TRILineareBase({}, AList, dtPlane) {}

std::string TRIPlane::GetName() const
{
    return Tr("RenderItems", "Polpunkte");
}

// --- TRIGrosskreis ---------------------------------------------------------------------------

TRIGrosskreis::TRIGrosskreis(const TLinearList* AList) : TRILinearList({}, AList, dtPlane) {}

std::string TRIGrosskreis::GetName() const
{
    return Tr("RenderItems", "Großkreise");
}

void TRIGrosskreis::SetWidth(int AValue)
{
    ChangeSetting(FWidth, AValue);
}

void TRIGrosskreis::DoAssign(const TRIBase& ARI)
{
    TRILinearList::DoAssign(ARI);
    SetWidth(static_cast<const TRIGrosskreis&>(ARI).Width());
}

void TRIGrosskreis::DoReset()
{
    TRIBase::DoReset();
    SetColor(0x0000FF);
    SetWidth(2);
}

namespace
{
// Planes worked out together before they are drawn: enough to share among the threads, few
// enough to keep the points small.
constexpr std::size_t CGrosskreisBlock = 8192;

// The points of the great circles of APlanes[AFirst, AFirst + ACount).
void GrosskreisPointsOf(const TLinearList& APlanes, std::size_t AFirst, std::size_t ACount,
                        const TProjector& AProjector, TPoint ACenter, int ARadius,
                        std::vector<TGrosskreisPoints>& APoints)
{
    GrosskreisOfPolesPoints(
        ACount, [&APlanes, AFirst](std::size_t AIndex) { return APlanes[AFirst + AIndex].ToNormal(); }, AProjector,
        ACenter, ARadius, APoints);
}
} // namespace

void TRIGrosskreis::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                         TDisplayKind ADisplayKind)
{
    if (List() == nullptr)
        return;
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    const TLinearList& planes = *List();
    const TCanvasLineBatch batch(ACanvas);
    std::vector<TGrosskreisPoints> points;
    for (std::size_t first = 0; first < planes.size(); first += CGrosskreisBlock)
    {
        const std::size_t count = std::min(CGrosskreisBlock, planes.size() - first);
        GrosskreisPointsOf(planes, first, count, AProjector, ACenter, ARadius, points);
        for (const TGrosskreisPoints& circle : points)
            DrawGrosskreisPoints(ACanvas, circle, color, FWidth);
    }
}

std::string TRIGrosskreis::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind)
{
    std::string result;
    if (List() == nullptr)
        return result;
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    const TLinearList& planes = *List();
    std::vector<TGrosskreisPoints> points;
    for (std::size_t first = 0; first < planes.size(); first += CGrosskreisBlock)
    {
        const std::size_t count = std::min(CGrosskreisBlock, planes.size() - first);
        GrosskreisPointsOf(planes, first, count, AProjector, ACenter, ARadius, points);
        for (const TGrosskreisPoints& circle : points)
            result += SVGPath(color, GrosskreisPointsToSVGPath(circle));
    }
    return result;
}
