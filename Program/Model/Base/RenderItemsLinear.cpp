#include "Model/Base/RenderItemsLinear.h"

#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/SVGWriter.h"
#include "Model/Base/ZeichenRoutinen.h"

#include "Mathematik/WorkerPool.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace
{
const bool CRegistered = RegisterRenderItemClass<TRILinearList>() && RegisterRenderItemClass<TRILineareBase>() &&
                         RegisterRenderItemClass<TRILinear>() && RegisterRenderItemClass<TRIPlane>() &&
                         RegisterRenderItemClass<TRIGrosskreis>();

// Values projected together on the worker pool when a layer has many.
constexpr std::size_t CProjectedTogether = 16384;

// The pixels that have a symbol: those on and around the net in a bitmap, any others in a set.
class TPlaces
{
public:
    TPlaces(TPoint ACenter, int ARadius)
        : FLeft(ACenter.X - ARadius - CMargin), FTop(ACenter.Y - ARadius - CMargin),
          FSide(std::max(0, 2 * (ARadius + CMargin) + 1)), FBits(std::size_t(FSide) * std::size_t(FSide), false)
    {
    }

    // False when the place has a symbol already.
    bool Insert(TPoint APoint)
    {
        const std::int64_t x = std::int64_t(APoint.X) - FLeft;
        const std::int64_t y = std::int64_t(APoint.Y) - FTop;
        if (x >= 0 && y >= 0 && x < FSide && y < FSide)
        {
            auto bit = FBits[std::size_t(y) * std::size_t(FSide) + std::size_t(x)];
            if (bit)
                return false;
            bit = true;
            return true;
        }
        return FOthers.insert((std::uint64_t(std::uint32_t(APoint.X)) << 32) | std::uint32_t(APoint.Y)).second;
    }

private:
    static constexpr int CMargin = 2;
    int FLeft;
    int FTop;
    int FSide;
    std::vector<bool> FBits;
    std::unordered_set<std::uint64_t> FOthers;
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
    const TLinearList& values = *List();
    const TDataType dataType = DataType();
    std::vector<TPoint> points(values.size());
    const auto project = [&](std::size_t ABegin, std::size_t AEnd)
    {
        for (std::size_t i = ABegin; i < AEnd; ++i)
            points[i] = AProjector.Project(values[i].ToDataType(dataType), ACenter, ARadius);
    };
    if (TWorkerPool::WorthSharing(values.size(), CProjectedTogether))
        TWorkerPool::Instance().RunRanges(values.size(), CProjectedTogether / 4, project);
    else
        project(0, values.size());
    // Every symbol of the layer is the same shape in the same colour, and every pixel it sets takes
    // that colour: a symbol at a place that has one already changes nothing, whatever was drawn
    // between. Each place is drawn once, and the canvas may copy the pixels of the first.
    TPlaces drawn(ACenter, ARadius);
    const TCanvasSymbolBatch batch(ACanvas);
    for (const TPoint& point : points)
        if (drawn.Insert(point))
            DrawSymbol(FSymbol, ACanvas, point, color, size);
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
