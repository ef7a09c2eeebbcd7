#pragma once

// The two pictures of the valid ellipsoids of a Flinn/Nadai document. The Flinn diagram plots the
// axial ratio X/Y against Y/Z on linear or natural-logarithmic axes of one scale, in a square, with
// the line X/Y = Y/Z. The Nadai diagram is a fan of rays of equal Lode parameter with arcs of equal
// natural octahedral shear strain; each ellipsoid lies at the polar angle (2/3) arctan(Lode) from
// the vertical and at a radius proportional to its shear strain. Both draw only through their
// procedure fields, so screen, PNG, BMP and SVG share one path.
//
// Valid rows may still hold absurd axes (1e308 against 1e-300): ratios, Lode parameters or shear
// strains that are not finite take no part in the scale, and their symbols are left out, so no
// input makes a paint fail.

#include "Model/Base/DiagrammBase.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"

#include "Mathematik/Ellipsoid.h"

#include <vector>

using TDrawArcProc =
    std::function<void(TPoint ATopLeft, TPoint ABottomRight, TPoint AStart, TPoint AEnd, TGraphicsColor AColor)>;

class TDiagrammFlinnNadaiBase : public TDiagrammBase
{
public:
    explicit TDiagrammFlinnNadaiBase(TPlotInfoFlinnHsue* APlotInfo);

    const char* ClassName() const override { return "TDiagrammFlinnNadaiBase"; }

    // The frame's drawing area, then the valid ellipsoids of the document.
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

    const std::vector<TEllipsoid>& Ellipsoids() const { return FEllipsoids; }

protected:
    // Both diagrams write texts, draw lines and plot symbols; the frame's canvas or SVG forms.
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

    TPlotInfoFlinnHsue* FlinnNadai() const { return FFlinnNadai; }

    TPrintTextProc FPrintText;
    TDrawLineProc FDrawLine;
    TPlotSymbol FPlotSymbol;

private:
    std::vector<TEllipsoid> FEllipsoids;
    TPlotInfoFlinnHsue* FFlinnNadai;
};

class TDiagrammFlinn : public TDiagrammFlinnNadaiBase
{
public:
    explicit TDiagrammFlinn(TPlotInfoFlinnHsue* APlotInfo) : TDiagrammFlinnNadaiBase(APlotInfo) {}

    const char* ClassName() const override { return "TDiagrammFlinn"; }

    // A square of at least 120 pixels inside borders of 40 (left, bottom) and 30 (top, right); one
    // scale on both axes from the origin value 1 (linear) or 0 (logarithmic).
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

    double MaximumAchsenverhaeltnis() const { return FMaximumAchsenverhaeltnis; }
    double Low() const { return FLow; }
    double High() const { return FHigh; }
    double Range() const { return FRange; }
    double Delta() const { return FDelta; }

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;

private:
    int FSkalenAnzahl = 10;
    double FMaximumAchsenverhaeltnis = 1.0;
    double FLow = 1.0;
    double FHigh = 1.0;
    double FRange = 1.5;
    double FDelta = 0.0;
};

class TDiagrammNadai : public TDiagrammFlinnNadaiBase
{
public:
    // Borders left 10, top 50, right 30, bottom 20.
    explicit TDiagrammNadai(TPlotInfoFlinnHsue* APlotInfo);

    const char* ClassName() const override { return "TDiagrammNadai"; }

    // Rays of at least 100 pixels from the origin at the lower tip of the fan.
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

    int Laenge() const { return FLaenge; }
    TPoint Nullpunkt() const { return FNullpunkt; }
    double MaximumEpsilonS() const { return FMaximumEpsilonS; }

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

    // The arc of the ellipse inscribed in the rectangle, anticlockwise from the ray through AStart
    // to the ray through AEnd.
    void CanvasDrawArc(TPoint ATopLeft, TPoint ABottomRight, TPoint AStart, TPoint AEnd, TGraphicsColor AColor);
    void SVGDrawArc(TPoint ATopLeft, TPoint ABottomRight, TPoint AStart, TPoint AEnd, TGraphicsColor AColor);

private:
    int FLaenge = 100;
    TPoint FNullpunkt{};
    double FMaximumEpsilonS = 0.5;
    TDrawArcProc FDrawArc;
};
