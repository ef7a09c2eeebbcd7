/*
 * Links the scenery elements to the output through the callbacks for line, circle and polyline in
 * FRoutines. The canvas setup and the SVG setup fill the same three, so an element draws without
 * knowing its target, and whichever setup ran last decides where the strokes go. One of them has
 * to run before DrawDiagramm, and so does CalculateDiagrammParameter, which gives the projector
 * its frame.
 */
#include "Model/Calculator/DiagrammScenery.h"

#include "Mathematik/Projector3D.h"
#include "Model/Calculator/PlotInfoLinCalc.h"

TDiagrammScenery::TDiagrammScenery(TPlotInfoLinCalc& APlotInfo, TProjector3D& AProjector)
    : TDiagrammBase(&APlotInfo), FPlotInfoLinCalc(&APlotInfo), FProjector(&AProjector)
{
}

void TDiagrammScenery::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    FProjector->SetFrame({AWidth, AHeight});
}

void TDiagrammScenery::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FRoutines.DrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor)
    { CanvasDrawLine(AFrom, ATo, AColor); };
    FRoutines.DrawCircle = [this](TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor)
    { CanvasDrawCircle(ACenter, ARadius, AFilled, AColor); };
    FRoutines.DrawPolyline = [this](const std::vector<TPoint>& APoints, TGraphicsColor AColor)
    { CanvasDrawPolyline(APoints, AColor); };
}

void TDiagrammScenery::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FRoutines.DrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
    FRoutines.DrawCircle = [this](TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor)
    { SVGDrawCircle(ACenter, ARadius, AFilled, AColor); };
    FRoutines.DrawPolyline = [this](const std::vector<TPoint>& APoints, TGraphicsColor AColor)
    { SVGDrawPolyline(APoints, AColor); };
}

void TDiagrammScenery::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    // The base has drawn by now, so the elements lie over its part of the picture. The projector
    // is read at this moment, so a changed view shows at the next drawing.
    for (const auto& element : FPlotInfoLinCalc->SceneryElements())
        if (element->Show())
            element->Draw(FRoutines, *FProjector);
}
