#pragma once

// The two pictures of the Panozzo result: the strain ellipse in a unit circle with a direction
// scale, and the summed projected length of the active outlines over the direction (from -90 to
// +90 degrees about the reference line). Each draws only through its procedure fields, so the
// screen, PNG, BMP and SVG share one path.

#include "Model/Base/DiagrammBase.h"

class TPlotInfoPanozzo;

class TDiagrammPanozzoEllipse : public TDiagrammBase
{
public:
    // Borders: bottom 10, left 40, right 30, top 10.
    explicit TDiagrammPanozzoEllipse(TPlotInfoPanozzo* APlotInfo);

    const char* ClassName() const override { return "TDiagrammPanozzoEllipse"; }

    void CalculateDiagrammParameter(int AWidth, int AHeight) override;
    TPoint Center() const { return FCenter; }
    int Radius() const { return FRadius; }

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    TDrawCircleProc FDrawCircleProc;
    TPrintTextProc FPrintTextProc;
    TDrawEllipseProc FDrawEllipseProc;
    TDrawLineProc FDrawLineProc;
    TPlotInfoPanozzo* FMyPlotInfo;
    TPoint FCenter{};
    int FRadius = 0;
};

class TDiagrammPanozzoVerteilung : public TDiagrammBase
{
public:
    explicit TDiagrammPanozzoVerteilung(TPlotInfoPanozzo* APlotInfo);

    const char* ClassName() const override { return "TDiagrammPanozzoVerteilung"; }

    // Borders: left 25, right 10, top 10, bottom 25.
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;
    // The pixel row of a summed length.
    int Y(double ALength) const;
    // The pixel column of a direction in degrees (-90 at Left, +90 at Right).
    int X(int ADegree) const;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    void DrawScale(const TDrawLineProc& ADrawLine, const TPrintTextProc& APrintText);
    void DrawData(const TDrawLineProc& ADrawLine);

    double FDxAngleGrad = 0.0;
    TPrintTextProc FPrintTextRoutine;
    TDrawLineProc FDrawLineRoutine;
    TPlotInfoPanozzo* FMyPlotInfo;
    int FMinY = -1;
    int FMaxY = -1;
    double FDYScaled = -1.0;
};
