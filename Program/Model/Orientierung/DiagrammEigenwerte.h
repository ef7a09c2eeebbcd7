#pragma once

// The three eigenvalue diagrams of the eigenvalue window: the Woodcock diagram (logarithmic
// ratios of the eigenvalues), the Woodcock-Naylor significance diagram (ratio of the largest to
// the smallest eigenvalue against the number of data, with the critical curves) and the Vollmer
// point-girdle-random triangle. Each draws one point per render configuration of its document,
// in the list's order, on a canvas or into SVG through the procedures the frame binds.

#include "Model/Base/DiagrammBase.h"
#include "Model/Base/KeptItemParts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TPlotInfoEigenwerte;
class TRCEigenValueBase;

// Critical values of the ratio of the largest to the smallest eigenvalue for N data, at 90, 95,
// 97.5 and 99 %.
struct TConfidenceValue
{
    std::int32_t N;
    double V90;
    double V95;
    double V975;
    double V99;
};

extern const std::array<TConfidenceValue, 34> cConfidences;

using TDrawOverspillProc = std::function<void(TPoint APoint, TGraphicsColor AColor, bool AIsVertical)>;
using TDrawErrorProc = std::function<void(TPoint APoint)>;

class TDiagrammEigenwerteBase : public TDiagrammBase
{
public:
    // The document is borrowed and must outlive the diagram.
    explicit TDiagrammEigenwerteBase(TPlotInfoEigenwerte* APlotInfo);

    const char* ClassName() const override { return "TDiagrammEigenwerteBase"; }

    // The document's list of drawn configurations.
    const std::vector<TRCEigenValueBase*>& RenderConfigs() const;
    bool GetShowNumbers() const;

protected:
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

    const TPlotInfoEigenwerte& Document() const { return *FDocument; }

    // A filled red-ish triangle at APoint pointing up (vertical) or right.
    void CanvasDrawOverspill(TPoint APoint, TGraphicsColor AColor, bool AIsVertical);
    // CanvasDrawOverspill on ACanvas, which may be a canvas of TCanvas::DrawItems.
    void DrawOverspillOn(TCanvas& ACanvas, TPoint APoint, TGraphicsColor AColor, bool AIsVertical) const;
    void SVGDrawOverspill(TPoint APoint, TGraphicsColor AColor, bool AIsVertical);
    // A red "X" centred at the point: the data set holds invalid values.
    void CanvasDrawError(TPoint APoint);
    void SVGDrawError(TPoint APoint);

    // Draws the symbol (or the error mark) of configuration AIndex at APoint and, when numbers
    // are shown, its number.
    void DrawMark(TPoint APoint, const TRCEigenValueBase& AConfig, int AIndex);
    // Points above Top or right of Right are drawn as overspill marks at the border instead;
    // anything else gets its mark.
    void DrawWithOverspill(TPoint APoint, const TRCEigenValueBase& AConfig, int AIndex);
    // The point of every drawn configuration, placed by APlace, through DrawWithOverspill (with
    // AOverspill) or DrawMark. On a canvas, points drawn as symbols alone (no numbers, no error
    // marks) are drawn as the items of one layer: a diagram of 10^5 sets draws in parts at once,
    // and after a change only the parts whose points changed (10^5 drawn again took 30 ms). A set
    // that APlace gives no point (its eigenvalues define none) gets no mark and no number.
    using TPlace = std::function<std::optional<TPoint>(const TRCEigenValueBase& AConfig)>;
    void DrawPoints(const TPlace& APlace, bool AOverspill);
    // The number beside a point: centred 6 pixels to the right in the configuration's colour.
    virtual void PrintNumber(TPoint APoint, int ANumber, TGraphicsColor AColor);
    // Square drawing area in the top-left corner of the bordered area.
    void CalculateSquareArea(int AWidth, int AHeight);

    TPrintTextProc FPrintText;
    TPlotSymbol FPlotSymbol;
    TDrawLineProc FDrawLine;
    TDrawOverspillProc FDrawOverspill;
    TDrawErrorProc FDrawError;

private:
    TPlotInfoEigenwerte* FDocument;
    // The pictures of the parts of the points drawn last on a canvas (DrawPoints).
    TKeptItemParts FKeptPoints;
};

// ln(e2/e1) to the right, ln(e3/e2) upwards, both up to CMax rounded up to a tenth.
class TDiagrammWoodcock : public TDiagrammEigenwerteBase
{
public:
    using TDiagrammEigenwerteBase::TDiagrammEigenwerteBase;
    const char* ClassName() const override { return "TDiagrammWoodcock"; }

    void CalculateDiagrammParameter(int AWidth, int AHeight) override;
    // The pixel of a point in diagram units.
    TPoint Map(double AX, double AY) const;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;

private:
    void DrawScale();
    void DrawSlopes();
    void DrawSumsAndTicks();

    double FMaxRange = 0;
    double FScaleFactor = 0;
};

// ln(N - 3) to the right up to NMax, ln(e3/e1) upwards up to CMax, with the critical curves.
class TDiagrammWoodcockNaylor : public TDiagrammEigenwerteBase
{
public:
    using TDiagrammEigenwerteBase::TDiagrammEigenwerteBase;
    const char* ClassName() const override { return "TDiagrammWoodcockNaylor"; }

    void CalculateDiagrammParameter(int AWidth, int AHeight) override;
    int CalcX(double AN) const;
    int CalcY(double ARatio) const;
    double XScale() const { return FXScale; }
    double YScale() const { return FYScale; }

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    // Black, 5 pixels to the right, left-justified.
    void PrintNumber(TPoint APoint, int ANumber, TGraphicsColor AColor) override;

private:
    void DrawVerticalScale();
    void DrawHorizontalScale();
    void DrawHorizontalLabels();
    void PrintVerticalLabel(std::int64_t AValue, int AY);
    void PrintHorizontalLabel(std::int64_t AValue, int AX);
    void DrawCurve(double TConfidenceValue::*ALevel, const std::string& ALabel);

    double FXScale = 0;
    double FYScale = 0;
};

// The triangle with the point corner top left, the girdle corner top right and the random corner
// at the bottom.
class TDiagrammVollmer : public TDiagrammEigenwerteBase
{
public:
    using TDiagrammEigenwerteBase::TDiagrammEigenwerteBase;
    const char* ClassName() const override { return "TDiagrammVollmer"; }

    void CalculateDiagrammParameter(int AWidth, int AHeight) override;
    TPoint Points() const { return FPoints; }
    TPoint Girdle() const { return FGirdle; }
    TPoint Random() const { return FRandom; }
    // The pixel of the eigenvalues e1 >= e2 >= e3 (summing to 1).
    TPoint Map(double AE1, double AE2, double AE3) const;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;

private:
    TPoint FPoints;
    TPoint FGirdle;
    TPoint FRandom;
};
