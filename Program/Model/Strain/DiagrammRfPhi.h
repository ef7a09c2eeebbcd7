#pragma once

// The Rf/phi plot of an Rf/phi document: phi from -90 to +90 degrees across, Rf up on a
// logarithmic (1 to e^4) or linear (0 to e^4 - 1) scale; one symbol per used row in its group's
// style, the Ri lines, the estimate's Ri line, the two mean lines and the quadrant counts. Drawn
// only through its four procedure fields, so the screen, PNG, BMP and SVG share one path.
//
// Positions are taken to the nearest pixel and clamped to +-2^30, so a typed phi of 1e300 or an Rf
// of 1e300 on the linear scale lies far outside the plot instead of failing every paint.

#include "Model/Base/DiagrammBase.h"
#include "Model/Strain/PlotInfoRfPhi.h"

class TDiagrammRfPhi : public TDiagrammBase
{
public:
    explicit TDiagrammRfPhi(TPlotInfoRfPhi* APlotInfo);

    const char* ClassName() const override { return "TDiagrammRfPhi"; }

    void CalculateDiagrammParameter(int AWidth, int AHeight) override;
    // The pixel of a point (Rf, phi in radians) of the last computed geometry.
    TPoint Position(double ARf, double APhi) const;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    int XOfPhi(double APhi) const;
    int YOfValue(double AValue) const;
    void DrawScale();
    void DrawLine(const TRfPhiArray& ALine, TGraphicsColor AColor);
    void DrawRiLines();
    void DrawRfPhi();
    void DrawVectorMittel();
    void DrawMittel();
    void DrawCounts();
    void DrawEstimatedRsRiLine();

    double FDeltaAngleInX = 0.0;
    double FDeltaValueInY = 0.0;
    TPlotPoint FPlotPointRoutine;
    TPrintTextProc FPrintTextRoutine;
    TDrawLineProc FDrawLineRoutine;
    TPlotSymbol FPlotSymbolRoutine;
    TPlotInfoRfPhi* FMyPlotInfo;
};

// The chi-squared sum of every trial Rs of the document's test, against Rs.
class TDiagrammChiSquared : public TDiagrammBase
{
public:
    explicit TDiagrammChiSquared(TPlotInfoRfPhi* APlotInfo);

    const char* ClassName() const override { return "TDiagrammChiSquared"; }

    // Borders of 40 pixels left and below for the labels.
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    TPrintTextProc FPrintTextRoutine;
    TDrawLineProc FDrawLineRoutine;
    TPlotInfoRfPhi* FRfPlotInfo;
};
