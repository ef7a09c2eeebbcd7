#include "DiagrammFry.h"

#include "Mathematik/Linear.h"
#include "Mathematik/MyMathRoutines.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/WorkerPool.h"
#include "Model/Base/Canvas.h"
#include "Model/Strain/PlotInfoFry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace
{
constexpr TGraphicsColor CBlack = 0;
constexpr int CPointRadius = 2;
constexpr int CCrossArm = 5;
// Curve values are distances in picture pixels (or sums of radii); below this a curve is flat.
constexpr double CFlatCurve = 1e-9;

// Far enough outside any plot, far enough inside the integer range.
constexpr std::int64_t CFarOutside = std::int64_t{1} << 30;

// The value without its fraction, within +-CFarOutside; 0 for NaN. The conversion drops the
// fraction as the library's trunc does, without a call for each of millions of points.
int TruncPixel(double AValue)
{
    constexpr auto CFar = static_cast<double>(CFarOutside);
    if (AValue > -CFar && AValue < CFar)
        return static_cast<int>(AValue);
    if (std::isnan(AValue))
        return 0;
    return static_cast<int>(AValue > 0 ? CFarOutside : -CFarOutside);
}

// The screen point of a plot point, as the transformer maps it, kept within reach of the integers.
TPoint ScreenOf(const TKoordinatenTransformer& ATransformer, const TKoordinate& APoint)
{
    const double z = ATransformer.ZoomFaktor();
    return TPoint{TruncPixel(ATransformer.Dx() + APoint.X * z),
                  TruncPixel(ATransformer.Dy() + (ATransformer.ZeroY() - APoint.Y) * z)};
}

// The same for a whole-pixel point: the offset is added after truncating.
TPoint ScreenOf(const TKoordinatenTransformer& ATransformer, const TPoint& APoint)
{
    const double z = ATransformer.ZoomFaktor();
    return TPoint{TruncPixel(APoint.X * z) + ATransformer.Dx(),
                  TruncPixel((double(ATransformer.ZeroY()) - APoint.Y) * z) + ATransformer.Dy()};
}

// The Fry origin in the middle of a picture of that size.
void CentreOrigin(TKoordinatenTransformer& ATransformer, int AWidth, int AHeight)
{
    ATransformer.SetDx(AWidth / 2);
    ATransformer.SetDy(AHeight / 2);
}

// The centres whose dots can colour a pixel of AArea: a dot reaches CPointRadius pixels beyond its
// centre, and one drawn on the same centre again changes no pixel.
QRect ReachOf(const QRect& AArea)
{
    return AArea.adjusted(-CPointRadius, -CPointRadius, CPointRadius, CPointRadius);
}
} // namespace

// --- TDiagrammFry ----------------------------------------------------------------------------

struct TDiagrammFry::TPointCounts
{
    QRect Reach;
    double Zoom = 0;
    int Dx = 0;
    int Dy = 0;
    int ZeroY = 0;
    TFryMode Mode = fmStandard;
    std::vector<TFryMarker> Markers;
    std::vector<std::uint32_t> Counts;
};

TDiagrammFry::TDiagrammFry(TPlotInfoFry* APlotInfo) : TDiagrammBase(APlotInfo), FPIFry(APlotInfo)
{
    FTransformer.SetZoomHigh(100.0);
    FTransformer.SetZoomLow(0.5);
    FPIFry->AddLoadFollower(*this);
}

TDiagrammFry::~TDiagrammFry()
{
    FPIFry->RemoveLoadFollower(*this);
}

TDiagrammFry::TLoadView TDiagrammFry::ViewOfSize(QSize ASize) const
{
    TLoadView view{ReachOf(QRect(QPoint(0, 0), ASize)), FTransformer};
    CentreOrigin(view.Transformer, ASize.width(), ASize.height());
    return view;
}

void TDiagrammFry::LoadStarts()
{
    FLoadedCounts.reset();
    FLoadView.reset();
    // The size shown comes first: the plot may not have been drawn yet, or last into a file.
    if (const QSize shown = FShownSize ? FShownSize() : QSize(); !shown.isEmpty())
        FLoadView = ViewOfSize(shown);
    else if (FCounts)
        FLoadView = TLoadView{FCounts->Reach, FTransformer};
}

void TDiagrammFry::PrepareLoaded(const TPlotInfoBase& ALoaded)
{
    if (const auto* loaded = dynamic_cast<const TPlotInfoFry*>(&ALoaded); loaded != nullptr && FLoadView)
        FLoadedCounts = CountCloud(FLoadView->Reach, FLoadView->Transformer, loaded->FryPoints());
}

void TDiagrammFry::LoadEnds(bool ATakenOver)
{
    if (ATakenOver && FLoadedCounts)
        FCounts = std::move(FLoadedCounts);
    FLoadedCounts.reset();
    FLoadView.reset();
}

void TDiagrammFry::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawPoint = [this](const TPixelSet& ACenters, int ARadius, TGraphicsColor AColor)
    { CanvasDrawDots(ACenters, ARadius, AColor); };
    FDrawEllipse = [this](TPoint ACenter, int AHaupt, int ANeben, double AAngle, TGraphicsColor AColor)
    { CanvasDrawEllipse(ACenter, AHaupt, ANeben, AAngle, AColor); };
}

void TDiagrammFry::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawPoint = [this](const TPixelSet& ACenters, int ARadius, TGraphicsColor AColor)
    { SVGDrawDots(ACenters, ARadius, AColor); };
    FDrawEllipse = [this](TPoint ACenter, int AHaupt, int ANeben, double AAngle, TGraphicsColor AColor)
    { SVGDrawEllipse(ACenter, AHaupt, ANeben, AAngle, AColor); };
}

void TDiagrammFry::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    CentreOrigin(FTransformer, AWidth, AHeight);
}

void TDiagrammFry::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    const TPoint c = ScreenOf(FTransformer, TKoordinate{0, 0});
    FDrawLine({c.X, c.Y + CCrossArm}, {c.X, c.Y - CCrossArm}, CBlack);
    FDrawLine({c.X + CCrossArm, c.Y}, {c.X - CCrossArm, c.Y}, CBlack);
    DrawPoints();

    const double zoom = FTransformer.ZoomFaktor();
    const TEllipseInfo& user = FPIFry->UserEllipse();
    if (FPIFry->GetUserEllipseIsValid() && FPIFry->UserEllipseShow())
        FDrawEllipse(ScreenOf(FTransformer, user.Center), TruncPixel(user.Haupt * zoom), TruncPixel(user.Neben * zoom),
                     user.Theta, FPIFry->UserEllipseColor());
    const TEllipseInfo& calc = FPIFry->CalcEllipse();
    if (FPIFry->GetCalcEllipseIsValid() && FPIFry->CalcEllipseShow())
        FDrawEllipse(c, TruncPixel(calc.Haupt * zoom), TruncPixel(calc.Neben * zoom), calc.Theta,
                     FPIFry->CalcEllipseColor());
    if (FPIFry->BaseLineShow())
    {
        const TLine line = IntersectLineWithRectangle(c, FPIFry->BaseAngleInDeg() * CPi / 180,
                                                      {Left() - LeftBorder(), Bottom() + BottomBorder()},
                                                      {Right() + RightBorder(), Top() - TopBorder()});
        FDrawLine(line.Anfang, line.Ende, FPIFry->BaseLineColor());
    }
}

namespace
{
// The points of a share of the cloud are sorted out on a thread of their own when the picture is
// at most this many pixels (a bit each per share) and the cloud has at least this many points
// (several times as many on a busy machine, as for all work the pool shares).
constexpr std::int64_t CShareAreaMax = std::int64_t{1} << 24;
constexpr std::size_t CShareMinPoints = std::size_t{1} << 16;

void InsertScreenPoints(TPixelSet& ACentres, const TKoordinatenTransformer& ATransformer, const TFryPairCloud& APoints,
                        std::size_t ABegin, std::size_t AEnd)
{
    APoints.Visit(ABegin, AEnd, [&](const TKoordinate& APoint) { ACentres.Insert(ScreenOf(ATransformer, APoint)); });
}

// Pictures up to this many pixels (a window's plot, not a large export) keep their points' counts.
constexpr std::int64_t CCountedAreaMax = std::int64_t{1} << 22;

// The place of a pixel among the counts of AReach; none outside it.
std::optional<std::size_t> CountIndex(const QRect& AReach, TPoint APoint)
{
    const std::int64_t x = std::int64_t{APoint.X} - AReach.left();
    const std::int64_t y = std::int64_t{APoint.Y} - AReach.top();
    if (x < 0 || y < 0 || x >= AReach.width() || y >= AReach.height())
        return std::nullopt;
    return static_cast<std::size_t>(y * AReach.width() + x);
}

bool SameMarker(const TFryMarker& A, const TFryMarker& B)
{
    return A.Center.X == B.Center.X && A.Center.Y == B.Center.Y && A.Radius == B.Radius;
}

// Where AShorter is ALonger without one marker: that marker's place.
std::optional<std::size_t> PlaceOfTheOneMore(const std::vector<TFryMarker>& ALonger,
                                             const std::vector<TFryMarker>& AShorter)
{
    if (ALonger.size() != AShorter.size() + 1)
        return std::nullopt;
    std::size_t place = 0;
    while (place < AShorter.size() && SameMarker(ALonger[place], AShorter[place]))
        ++place;
    for (std::size_t i = place; i < AShorter.size(); ++i)
        if (!SameMarker(ALonger[i + 1], AShorter[i]))
            return std::nullopt;
    return place;
}
} // namespace

std::unique_ptr<TDiagrammFry::TPointCounts>
TDiagrammFry::CountCloud(const QRect& AReach, const TKoordinatenTransformer& ATransformer, const TFryPairCloud& ACloud)
{
    auto counts = std::make_unique<TPointCounts>(TPointCounts{
        AReach, ATransformer.ZoomFaktor(), ATransformer.Dx(), ATransformer.Dy(), ATransformer.ZeroY(), ACloud.Mode(),
        ACloud.Markers(), std::vector<std::uint32_t>(static_cast<std::size_t>(AReach.width()) * AReach.height(), 0)});
    std::vector<std::uint32_t>& shared = counts->Counts;
    ParallelFor(ACloud.Size(), CShareMinPoints,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    ACloud.Visit(
                        ABegin, AEnd,
                        [&](const TKoordinate& APoint)
                        {
                            if (const std::optional<std::size_t> index =
                                    CountIndex(AReach, ScreenOf(ATransformer, APoint)))
                                std::atomic_ref<std::uint32_t>(shared[*index]).fetch_add(1, std::memory_order_relaxed);
                        });
                });
    return counts;
}

TPixelSet TDiagrammFry::CountedCentres(const QRect& AReach)
{
    const TFryPairCloud& cloud = FPIFry->FryPoints();
    const std::vector<TFryMarker>& markers = cloud.Markers();
    TPointCounts* const kept = FCounts.get();
    const bool sameView = kept != nullptr && kept->Reach == AReach && kept->Zoom == FTransformer.ZoomFaktor() &&
                          kept->Dx == FTransformer.Dx() && kept->Dy == FTransformer.Dy() &&
                          kept->ZeroY == FTransformer.ZeroY() && kept->Mode == cloud.Mode();
    const auto count = [&](const TKoordinate& APoint, std::uint32_t AStep)
    {
        if (const std::optional<std::size_t> index = CountIndex(AReach, ScreenOf(FTransformer, APoint)))
            kept->Counts[*index] += AStep;
    };
    const auto entering = sameView ? PlaceOfTheOneMore(markers, kept->Markers) : std::nullopt;
    const auto leaving = sameView && !entering ? PlaceOfTheOneMore(kept->Markers, markers) : std::nullopt;
    if (entering || leaving)
    {
        // The points of the one marker with every other one, both ways, counted in or out (the
        // step wraps round to take one away).
        const std::vector<TFryMarker>& all = entering ? markers : kept->Markers;
        const std::size_t one = entering ? *entering : *leaving;
        const std::uint32_t step = entering ? 1 : ~std::uint32_t{0};
        for (std::size_t other = 0; other < all.size(); ++other)
            if (other != one && FryPairHasPoint(all[one], all[other], cloud.Mode()))
            {
                count(FryPoint(all[one], all[other], cloud.Mode()), step);
                count(FryPoint(all[other], all[one], cloud.Mode()), step);
            }
        kept->Markers = markers;
    }
    else if (!sameView || kept->Markers.size() != markers.size() ||
             !std::equal(markers.begin(), markers.end(), kept->Markers.begin(), SameMarker))
    {
        FCounts.reset();
        FCounts = CountCloud(AReach, FTransformer, cloud);
        FPointsCountedWhileDrawing += cloud.Size();
    }
    TPixelSet result(AReach);
    const std::vector<std::uint32_t>& counts = FCounts->Counts;
    for (int y = 0; y < AReach.height(); ++y)
        for (int x = 0; x < AReach.width(); ++x)
            if (counts[static_cast<std::size_t>(y) * AReach.width() + x] != 0)
                result.Insert({AReach.left() + x, AReach.top() + y});
    return result;
}

void TDiagrammFry::DrawPoints()
{
    const TFryPairCloud& points = FPIFry->FryPoints();
    // Points that cannot show (outside the picture, or on a pixel already covered by an identical
    // dot) are left out, on the screen and in every picture file alike: the picture is the same,
    // and a cloud of millions of points draws in a fraction of the time. The area is the picture,
    // or the part of the canvas that can be seen where that is smaller.
    QRect area(QPoint(Left() - LeftBorder(), Top() - TopBorder()),
               QPoint(Right() + RightBorder() - 1, Bottom() + BottomBorder() - 1));
    if (Canvas() != nullptr)
        if (const std::optional<QRect> visible = Canvas()->VisibleArea())
            area = area.intersected(*visible);
    if (area.isEmpty())
        return;
    const QRect reach = ReachOf(area);
    if (std::int64_t{reach.width()} * reach.height() <= CCountedAreaMax)
    {
        FDrawPoint(CountedCentres(reach), CPointRadius, CBlack);
        return;
    }
    TPixelSet centres(reach);
    if (std::int64_t{reach.width()} * reach.height() <= CShareAreaMax &&
        TWorkerPool::WorthSharing(points.Size(), CShareMinPoints))
    {
        // Each share of the cloud marks its own pixels on a thread; together they are the pixels
        // of the whole cloud. One share per thread: each more is a set of the picture's size to
        // clear and unite.
        const std::size_t shareCount = TWorkerPool::Instance().Concurrency();
        std::vector<TPixelSet> shares(shareCount - 1, TPixelSet(reach));
        TWorkerPool::Instance().Run(shareCount,
                                    [&](std::size_t AShare)
                                    {
                                        InsertScreenPoints(AShare == 0 ? centres : shares[AShare - 1], FTransformer,
                                                           points, points.Size() * AShare / shareCount,
                                                           points.Size() * (AShare + 1) / shareCount);
                                    });
        for (const TPixelSet& share : shares)
            centres.Unite(share);
    }
    else
        InsertScreenPoints(centres, FTransformer, points, 0, points.Size());
    FDrawPoint(centres, CPointRadius, CBlack);
}

// --- TDiagrammFryKurve -----------------------------------------------------------------------

TDiagrammFryKurve::TDiagrammFryKurve(TPlotInfoFry* APlotInfo) : TDiagrammBase(APlotInfo), FPIFry(APlotInfo) {}

void TDiagrammFryKurve::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammFryKurve::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
}

namespace
{
std::string TickLabel(int ADegree)
{
    return Format("%d°", {std::int64_t{ADegree}});
}

constexpr const char* CAxisTitle = "Alpha'";
// Room between the axis and its labels, as the labels are written.
constexpr int CLabelOffset = 2;
} // namespace

void TDiagrammFryKurve::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    SetLeftBorder(30);
    SetRightBorder(15);
    SetTopBorder(5);
    // The row of tick labels, and below it the axis title in the corner, a pixel apart and off
    // the picture's frame: a font taller than 13 pixels needs more than 30, else the title takes
    // the place of the label "90°".
    SetBottomBorder(std::max(30, CLabelOffset + TextExtentInDrawing(TickLabel(90)).Height +
                                     TextExtentInDrawing(CAxisTitle).Height + 2));
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    FDx = GetWidth() / 181.0;
}

int TDiagrammFryKurve::X(int ADegree) const
{
    return Left() + TruncPixel((ADegree + 90) * FDx);
}

int TDiagrammFryKurve::TickLabelStep() const
{
    int widest = 0;
    for (int i = -9; i <= 9; ++i)
        widest = std::max(widest, TextExtentInDrawing(TickLabel(10 * i)).Width);
    const int needed = widest + TextExtentInDrawing(" ").Width;
    for (const int step : {1, 3})
        if (X(10 * step) - X(0) >= needed)
            return step;
    return 9;
}

template <class TGetter>
void TDiagrammFryKurve::DrawCurve(TGetter AGetter, std::optional<int> ALineAt, TGraphicsColor AColor)
{
    double m = 0;
    int dm = 0;
    for (int d = -90; d <= 90; ++d)
        if (AGetter(d) > m)
        {
            m = AGetter(d);
            dm = d;
        }
    // A circle's curve is 0 up to rounding noise; scaled to the full height the noise would show
    // as a zigzag.
    if (m <= CFlatCurve)
        return;
    const double dy = GetHeight() / m;
    const auto y = [&](double AValue) { return Bottom() - TruncPixel(AValue * dy); };
    TPoint previous{X(-90), y(AGetter(-90))};
    for (int d = -89; d <= 90; ++d)
    {
        const TPoint next{X(d), y(AGetter(d))};
        FDrawLine(previous, next, AColor);
        previous = next;
    }
    const int at = ALineAt.value_or(dm);
    FDrawLine({X(at), Bottom()}, {X(at), y(AGetter(at))}, AColor);
}

void TDiagrammFryKurve::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    FDrawLine({Left(), Bottom()}, {Left(), Top()}, CBlack);
    FDrawLine({Left(), Bottom()}, {Right(), Bottom()}, CBlack);
    FPrintText({0, 0}, "d'", CBlack, taLeftJustify, tvaTop);
    FPrintText({Right() + RightBorder(), Bottom() + BottomBorder()}, CAxisTitle, CBlack, taRightJustify, tvaBottom);
    const int labelStep = TickLabelStep();
    for (int i = -9; i <= 9; ++i)
    {
        const int x = X(10 * i);
        FDrawLine({x, Bottom()}, {x, Bottom() - 5}, CBlack);
        if (i % labelStep == 0)
            PrintTextIfRoom(FPrintText, {x, Bottom() + CLabelOffset}, TickLabel(10 * i), CBlack, taCenter, tvaTop);
    }
    DrawCurve([this](int ADegree) { return FPIFry->GetFryPlotMeans(ADegree); }, std::nullopt,
              FPIFry->CalcEllipseColor());
    if (FPIFry->UserEllipseShow() && FPIFry->GetUserEllipseIsValid())
        DrawCurve([this](int ADegree) { return FPIFry->GetUserEllipseMeans(ADegree); },
                  TruncPixel(FPIFry->GetUserEllipseThetaDegree()), FPIFry->UserEllipseColor());
}
