#pragma once

// The picture of the linear calculator's three-dimensional view: the shown scenery elements of
// the model, in list order, projected through the window's 3-D projector, on a canvas or as SVG.
// Nothing is sorted by depth; later elements are drawn over earlier ones.

#include "Model/Base/DiagrammBase.h"
#include "Model/Calculator/SceneryElements.h"

class TPlotInfoLinCalc;
class TProjector3D;

class TDiagrammScenery : public TDiagrammBase
{
public:
    // Both stay the caller's and must outlive the diagram.
    TDiagrammScenery(TPlotInfoLinCalc& APlotInfo, TProjector3D& AProjector);

    const char* ClassName() const override { return "TDiagrammScenery"; }

    TPlotInfoLinCalc& PlotInfoLinCalc() const { return *FPlotInfoLinCalc; }
    TProjector3D& Projector() const { return *FProjector; }

    // The projector's frame is the whole picture, not the area inside the borders.
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    TPlotInfoLinCalc* FPlotInfoLinCalc;
    TProjector3D* FProjector;
    TDrawingRoutines FRoutines;
};
