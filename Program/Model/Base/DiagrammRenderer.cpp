#include "Model/Base/DiagrammRenderer.h"

#include "Model/Base/Canvas.h"
#include "Model/Base/RenderItemBase.h"
#include "Model/Base/SVGWriter.h"

#include "Mathematik/WorkProgress.h"

#include <QPainter>

#include <algorithm>
#include <ostream>

namespace
{
constexpr int CNetLeftBorder = 25;
constexpr int CNetRightBorder = 25;
constexpr int CNetTopBorder = 20;
constexpr int CNetBottomBorder = 20;
// The SVG net is drawn this much smaller in radius than the canvas net.
constexpr int CSVGRadiusReduction = 15;

// The net inside a drawing area. An area smaller than the borders would give a negative radius;
// the net then shrinks to its centre.
TNetGeometry NetGeometryInArea(int ALeft, int ATop, int ARight, int ABottom)
{
    const int width = ARight - ALeft;
    const int height = ABottom - ATop;
    return TNetGeometry{TPoint{ALeft + width / 2, ATop + height / 2}, std::max(0, std::min(width / 2, height / 2))};
}
} // namespace

std::ostream& operator<<(std::ostream& AStream, const TNetGeometry& AGeometry)
{
    return AStream << "centre (" << AGeometry.Center.X << ", " << AGeometry.Center.Y << "), radius "
                   << AGeometry.Radius;
}

TNetGeometry NetGeometry(int AWidth, int AHeight)
{
    return NetGeometryInArea(CNetLeftBorder, CNetTopBorder, AWidth - CNetRightBorder, AHeight - CNetBottomBorder);
}

TDiagrammRenderer::TDiagrammRenderer(const TProjector& AProjector) : TDiagrammBase(nullptr), FProjector(&AProjector) {}

void TDiagrammRenderer::AddRenderItem(TRIBase* ARI)
{
    if (std::find(FRIList.begin(), FRIList.end(), ARI) == FRIList.end())
        FRIList.push_back(ARI);
}

void TDiagrammRenderer::RemoveRenderItem(TRIBase* ARI)
{
    const auto found = std::find(FRIList.begin(), FRIList.end(), ARI);
    if (found != FRIList.end())
        FRIList.erase(found);
}

void TDiagrammRenderer::ClearRenderItems()
{
    FRIList.clear();
}

void TDiagrammRenderer::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    SetLeftBorder(CNetLeftBorder);
    SetRightBorder(CNetRightBorder);
    SetTopBorder(CNetTopBorder);
    SetBottomBorder(CNetBottomBorder);
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    const TNetGeometry geometry = NetGeometryInArea(Left(), Top(), Right(), Bottom());
    FCenter = geometry.Center;
    FRadius = geometry.Radius;
}

void TDiagrammRenderer::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    FDrawProjectionCircle();
    FDoRendering();
}

void TDiagrammRenderer::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FDrawProjectionCircle = [this] { CanvasDrawProjectionCircle(); };
    FDoRendering = [this] { CanvasDoRendering(); };
}

void TDiagrammRenderer::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FDrawProjectionCircle = [this] { SVGDrawProjectionCircle(); };
    FDoRendering = [this] { SVGDoRendering(); };
}

void TDiagrammRenderer::CanvasDrawProjectionCircle()
{
    // A white disc with a black outline; the frame of the net is never turned grey.
    TCanvas& canvas = CurrentCanvas();
    const TCanvasStateSaver saver(canvas);
    canvas.Brush.Color = 0xFFFFFF;
    canvas.Pen.Color = 0x000000;
    canvas.Ellipse(FCenter.X - FRadius, FCenter.Y - FRadius, FCenter.X + FRadius, FCenter.Y + FRadius);
}

void TDiagrammRenderer::CanvasDoRendering()
{
    TCanvas& canvas = CurrentCanvas();
    TLayerPictures* kept = canvas.LayerPictures();
    std::size_t first = 0;
    if (kept != nullptr)
        first = ResumeFromKeptLayers(canvas, *kept);
    for (std::size_t i = first; i < FRIList.size(); ++i)
    {
        // Each layer moves its share of the drawing's progress, whatever it draws: one of a million
        // data draws for seconds, away from the window's thread.
        const TWorkProgressShare share(double(i) / double(FRIList.size()), double(i + 1) / double(FRIList.size()));
        TRIBase* item = FRIList[i];
        TLayerPictures::TEntry entry;
        entry.Layer = item;
        entry.Active = item->GetActive();
        // Every layer starts at the pen place the first one started at: where one leaves the pen
        // must not depend on what it shows, or a layer kept apart above it would be drawn again
        // whenever that changes.
        const TPoint penPos = canvas.PenPos();
        if (entry.Active && (kept == nullptr || !item->KeptApart() || !DrawApart(canvas, *kept, *item)))
            item->Draw(canvas, FCenter, FRadius, *FProjector, DisplayKind());
        canvas.MoveTo(penPos);
        ReportWorkProgress(1);
        if (kept == nullptr)
            continue;
        if (entry.Active)
            entry.Picture = canvas.DrawnPicture();
        entry.Pen = canvas.Pen;
        entry.Brush = canvas.Brush;
        entry.Font = canvas.Font;
        entry.PenPos = canvas.PenPos();
        kept->Entries.push_back(std::move(entry));
    }
}

std::size_t TDiagrammRenderer::ResumeFromKeptLayers(TCanvas& ACanvas, TLayerPictures& AKept) const
{
    // This drawing draws every layer forgotten so far.
    AKept.Forgotten.clear();
    // What lies below the layers (size, background, the net's circle) must be what they were
    // drawn on.
    QImage base = ACanvas.DrawnPicture();
    if (base.isNull() || base != AKept.Base)
    {
        AKept.Clear();
        AKept.Base = std::move(base);
        return 0;
    }
    // The layers kept in this drawing's order, each as active as now.
    std::size_t same = 0;
    while (same < AKept.Entries.size() && same < FRIList.size() && AKept.Entries[same].Layer == FRIList[same] &&
           AKept.Entries[same].Active == FRIList[same]->GetActive())
        ++same;
    AKept.Entries.resize(same);
    // Back to the last kept picture; the inactive layers after it draw nothing.
    std::size_t last = same;
    while (last > 0 && AKept.Entries[last - 1].Picture.isNull())
        --last;
    if (last == 0 || !ACanvas.PutDrawnPicture(AKept.Entries[last - 1].Picture))
    {
        AKept.Entries.clear();
        return 0;
    }
    const TLayerPictures::TEntry& entry = AKept.Entries[same - 1];
    ACanvas.Pen = entry.Pen;
    ACanvas.Brush = entry.Brush;
    ACanvas.Font = entry.Font;
    ACanvas.MoveTo(entry.PenPos);
    return same;
}

bool TDiagrammRenderer::DrawApart(TCanvas& ACanvas, TLayerPictures& AKept, TRIBase& AItem) const
{
    auto found = std::find_if(AKept.Apart.begin(), AKept.Apart.end(),
                              [&](const TLayerPictures::TApart& AApart) { return AApart.Layer == &AItem; });
    // Drawn from another state, or changed since, it might look otherwise.
    if (found != AKept.Apart.end() && !(found->Version == AItem.DrawingVersion() && found->PenBefore == ACanvas.Pen &&
                                        found->BrushBefore == ACanvas.Brush && found->FontBefore == ACanvas.Font &&
                                        found->PenPosBefore == ACanvas.PenPos()))
    {
        AKept.Apart.erase(found);
        found = AKept.Apart.end();
    }
    if (found == AKept.Apart.end())
    {
        TLayerPictures::TApart apart;
        apart.Layer = &AItem;
        apart.Version = AItem.DrawingVersion();
        apart.Picture = ACanvas.NewLayerPicture();
        if (apart.Picture.isNull())
            return false;
        apart.PenBefore = ACanvas.Pen;
        apart.BrushBefore = ACanvas.Brush;
        apart.FontBefore = ACanvas.Font;
        apart.PenPosBefore = ACanvas.PenPos();
        {
            QPainter painter(&apart.Picture);
            TPainterCanvas alone(painter);
            alone.Pen = ACanvas.Pen;
            alone.Brush = ACanvas.Brush;
            alone.Font = ACanvas.Font;
            alone.MoveTo(ACanvas.PenPos());
            AItem.Draw(alone, FCenter, FRadius, *FProjector, DisplayKind());
            alone.Flush();
            apart.Pen = alone.Pen;
            apart.Brush = alone.Brush;
            apart.Font = alone.Font;
            apart.PenPos = alone.PenPos();
        }
        AKept.Apart.push_back(std::move(apart));
        found = AKept.Apart.end() - 1;
    }
    if (!ACanvas.PutLayerPicture(found->Picture))
        return false;
    ACanvas.Pen = found->Pen;
    ACanvas.Brush = found->Brush;
    ACanvas.Font = found->Font;
    ACanvas.MoveTo(found->PenPos);
    return true;
}

int TDiagrammRenderer::SVGRadius() const
{
    return std::max(0, FRadius - CSVGRadiusReduction);
}

void TDiagrammRenderer::SVGDrawProjectionCircle()
{
    std::string line = "<circle cx=\"";
    AppendInteger(line, FCenter.X);
    line += "px\" cy=\"";
    AppendInteger(line, FCenter.Y);
    line += "px\" r=\"";
    AppendInteger(line, SVGRadius());
    line += "px\" fill=\"none\" stroke=\"black\" />";
    AddSVGLine(std::move(line));
}

void TDiagrammRenderer::SVGDoRendering()
{
    for (TRIBase* item : FRIList)
        if (item->GetActive())
            AddSVGLine(item->AsSVG(FCenter, SVGRadius(), *FProjector, DisplayKind()));
}
