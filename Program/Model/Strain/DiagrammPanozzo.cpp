/*
 * Turns the results held by a TPlotInfoPanozzo into two pictures: an ellipse inside its reference
 * circle, and a curve of length over direction. A setup method binds the drawing procedures to the
 * canvas or the SVG variants, CalculateDiagrammParameter derives the pixel geometry, and
 * DrawDiagramm relies on both, so it must come last. Pixel rows grow downward, which is why
 * heights are subtracted from Bottom or from the centre. Computed positions pass through a clamped
 * rounding before they become integer coordinates.
 */
#include "DiagrammPanozzo.h"

#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Strain/PlotInfoPanozzo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr TGraphicsColor CBlack = 0;
constexpr TGraphicsColor CRed = 255;
constexpr TGraphicsColor CGreen = 32768;

// Far enough outside any plot for lengths of absurd size, far enough inside the integer range.
constexpr std::int64_t CFarOutside = std::int64_t{1} << 30;

// The clamp comes before the cast because converting a double outside the range of int is
// undefined behaviour; both bounds fit an int.
int Nint(double AValue)
{
    return static_cast<int>(RoundClamped(AValue, -CFarOutside, CFarOutside));
}
} // namespace

// --- TDiagrammPanozzoEllipse -----------------------------------------------------------------

TDiagrammPanozzoEllipse::TDiagrammPanozzoEllipse(TPlotInfoPanozzo* APlotInfo)
    : TDiagrammBase(APlotInfo), FMyPlotInfo(APlotInfo)
{
    SetBottomBorder(10);
    SetLeftBorder(40);
    SetRightBorder(30);
    SetTopBorder(10);
}

void TDiagrammPanozzoEllipse::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FDrawCircleProc = [this](TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor)
    { CanvasDrawCircle(ACenter, ARadius, AFilled, AColor); };
    FPrintTextProc = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                            TVerticalAlignment AVertical)
    { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawEllipseProc = [this](TPoint ACenter, int AHaupt, int ANeben, double AAngle, TGraphicsColor AColor)
    { CanvasDrawEllipse(ACenter, AHaupt, ANeben, AAngle, AColor); };
    FDrawLineProc = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammPanozzoEllipse::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FDrawCircleProc = [this](TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor)
    { SVGDrawCircle(ACenter, ARadius, AFilled, AColor); };
    FPrintTextProc = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                            TVerticalAlignment AVertical)
    { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawEllipseProc = [this](TPoint ACenter, int AHaupt, int ANeben, double AAngle, TGraphicsColor AColor)
    { SVGDrawEllipse(ACenter, AHaupt, ANeben, AAngle, AColor); };
    FDrawLineProc = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammPanozzoEllipse::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    // The centre's row is counted up from Bottom. The smaller half extent becomes the radius, so
    // the circle fits both ways: a plot of 300 by 200 pixels gives a radius of 100.
    FCenter = TPoint{Left() + GetWidth() / 2, Bottom() - GetHeight() / 2};
    FRadius = std::min(GetWidth() / 2, GetHeight() / 2);
}

void TDiagrammPanozzoEllipse::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    FDrawCircleProc(FCenter, FRadius, false, CBlack);
    const double ellipticity = FMyPlotInfo->GetEllipticity();
    // An ellipticity of zero, below zero or NaN leaves the circle alone. Otherwise the long
    // half-axis equals the circle's radius and the short one is scaled: radius 100 and ellipticity
    // 0.5 give 100 and 50. The angle is handed over in radians.
    if (ellipticity > 0)
        FDrawEllipseProc(FCenter, FRadius, Nint(FRadius * ellipticity), FMyPlotInfo->GetThetaInDeg() * CPi / 180,
                         CBlack);
    const double cx = FCenter.X;
    const double cy = FCenter.Y;
    const double r = FRadius;
    for (int i = 0; i < 12; ++i)
    {
        const int degree = 30 * i;
        const double a = degree * CPi / 180;
        // Directions past 180 are labelled as negative angles: 180 stays 180, 210 becomes -150 and
        // 330 becomes -30.
        const int label = degree >= 181 ? degree - 360 : degree;
        // The sine is subtracted so that angles run counter-clockwise on a screen whose rows grow
        // downward; 90 degrees lands straight above the centre. The text is centred 15 pixels
        // outside the circle, which leaves room for the 5 pixel tick below.
        FPrintTextProc({Nint(cx + (r + 15) * std::cos(a)), Nint(cy - (r + 15) * std::sin(a))},
                       Format("%d °", {std::int64_t{label}}), CBlack, taCenter, tvaMiddle);
        FDrawLineProc({Nint(cx + r * std::cos(a)), Nint(cy - r * std::sin(a))},
                      {Nint(cx + (r + 5) * std::cos(a)), Nint(cy - (r + 5) * std::sin(a))}, CBlack);
    }
}

// --- TDiagrammPanozzoVerteilung --------------------------------------------------------------

TDiagrammPanozzoVerteilung::TDiagrammPanozzoVerteilung(TPlotInfoPanozzo* APlotInfo)
    : TDiagrammBase(APlotInfo), FMyPlotInfo(APlotInfo)
{
}

void TDiagrammPanozzoVerteilung::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FPrintTextRoutine = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                               TVerticalAlignment AVertical)
    { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLineRoutine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammPanozzoVerteilung::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FPrintTextRoutine = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                               TVerticalAlignment AVertical)
    { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLineRoutine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammPanozzoVerteilung::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    // "Min" and "Max" stand right-aligned 2 pixels left of the y axis: the border holds them whole
    // in the font of the drawing, off the picture's edge.
    const int label = std::max(TextExtentInDrawing("Min").Width, TextExtentInDrawing("Max").Width);
    SetLeftBorder(std::max(25, label + 2 + CTextGap + 1));
    SetRightBorder(10);
    SetTopBorder(10);
    SetBottomBorder(25);
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    // Pixels per degree: a plot 360 pixels wide gives 2.
    FDxAngleGrad = GetWidth() / 180.0;
    // The 5 added to the longest length keeps the curve's peak below the top edge: a height of 210
    // and a maximum of 100 give 2 pixels per unit, so the peak lies 10 pixels under the top.
    // Without active outlines or with a maximum of zero the scale is -1, which still puts a length
    // of zero on the axis.
    FDYScaled = FMyPlotInfo->GetCountActive() > 0 && FMyPlotInfo->MaxLength() > 0
                    ? GetHeight() / (FMyPlotInfo->MaxLength() + 5)
                    : -1.0;
}

int TDiagrammPanozzoVerteilung::Y(double ALength) const
{
    // The subtraction runs in 64 bits and its result is clamped again, so the row stays within the
    // bounds even when the offset already sits at one of them. With Bottom at 300 and a scale of
    // 2, a length of 50 gives row 200.
    return static_cast<int>(
        std::clamp<std::int64_t>(Bottom() - std::int64_t{Nint(FDYScaled * ALength)}, -CFarOutside, CFarOutside));
}

int TDiagrammPanozzoVerteilung::X(int ADegree) const
{
    // Adding 90 degrees moves the range -90 to 90 onto 0 to 180 before rounding. At 2 pixels per
    // degree, -90 falls on Left, 0 on Left + 180 and 90 on Left + 360.
    return Left() + Nint(ADegree * FDxAngleGrad + 90 * FDxAngleGrad);
}

void TDiagrammPanozzoVerteilung::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    // The scale is drawn first, so the curve lies over the axis and the Min and Max lines where
    // they cross.
    DrawScale(FDrawLineRoutine, FPrintTextRoutine);
    DrawData(FDrawLineRoutine);
}

void TDiagrammPanozzoVerteilung::DrawScale(const TDrawLineProc& ADrawLine, const TPrintTextProc& APrintText)
{
    ADrawLine({Left(), Bottom()}, {Right(), Bottom()}, CBlack);
    for (int i = -9; i <= 9; ++i)
    {
        const int x = X(10 * i);
        ADrawLine({x, Bottom()}, {x, Bottom() + 5}, CBlack);
        APrintText({x, Bottom() + BottomBorder() - 1}, IntToStr(10 * i), CBlack, taCenter, tvaBottom);
    }
    ADrawLine({Left(), Bottom()}, {Left(), Top()}, CBlack);
    // Row -1 marks "no value": it fails the tests for 1 or more below, so neither line nor label
    // is drawn when no outline is active.
    if (FMyPlotInfo->GetCountActive() < 1)
    {
        FMinY = -1;
        FMaxY = -1;
    }
    else
    {
        FMinY = Y(FMyPlotInfo->MinLength());
        FMaxY = Y(FMyPlotInfo->MaxLength());
    }
    // The same test also leaves out a line whose row is at or above the upper edge of the picture.
    if (FMinY >= 1)
    {
        PrintTextIfRoom(APrintText, {Left() - 2, FMinY}, "Min", CBlack, taRightJustify, tvaMiddle);
        ADrawLine({Left(), FMinY}, {Right(), FMinY}, CRed);
    }
    if (FMaxY >= 1)
    {
        PrintTextIfRoom(APrintText, {Left() - 2, FMaxY}, "Max", CBlack, taRightJustify, tvaMiddle);
        ADrawLine({Left(), FMaxY}, {Right(), FMaxY}, CGreen);
    }
}

void TDiagrammPanozzoVerteilung::DrawData(const TDrawLineProc& ADrawLine)
{
    // The curve is sampled at each whole degree from -90 to 90, and its 181 points are joined by
    // 180 segments. The first point is taken before the loop so that each pass has a predecessor.
    TPoint previous{X(-90), Y(FMyPlotInfo->ProjectedLength(-90))};
    for (int d = -89; d <= 90; ++d)
    {
        const TPoint next{X(d), Y(FMyPlotInfo->ProjectedLength(d))};
        ADrawLine(previous, next, CBlack);
        previous = next;
    }
    // The angle must be brought into -90 to 90 because X covers just that range across the plot.
    // The vertical line ends on the curve, since its height comes from the same ProjectedLength
    // and Y as the curve's points.
    const int a = FoldDegreeMinus90To90(FMyPlotInfo->GetAngleInDegreeWithMaximumLength());
    ADrawLine({X(a), Bottom()}, {X(a), Y(FMyPlotInfo->ProjectedLength(a))}, CGreen);
}
