/*
 * Draws two strain diagrams for a set of ellipsoids, on a canvas or as SVG: a square plot of the
 * axis ratios X/Y against Y/Z, and a fan whose angle follows the Lode value and whose radius
 * follows the strain from GetEpsilonS. CalculateDiagrammParameter loads the ellipsoids, then
 * derives the layout and scale from them, so it has to run before DrawDiagramm. The
 * SetupCanvasProcedures and SetupSVGProcedures methods bind the output functions that DrawDiagramm
 * calls, which lets one drawing routine serve both outputs. Ellipsoids whose position is not
 * finite are left out.
 */
#include "DiagrammFlinnNadai.h"

#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr TGraphicsColor CBlack = 0;

// A pixel offset cut towards zero; NaN and values beyond int come back clamped, never undefined.
int TruncToPixel(double AValue)
{
    // std::clamp passes NaN through, since each of its comparisons with NaN is false, so NaN has
    // to be caught before the cast.
    if (std::isnan(AValue))
        return 0;
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int>(std::clamp(std::trunc(AValue), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// Asked before a position is turned into pixels: TruncToPixel makes 0 of NaN, which would put a
// symbol on the axis as if it had been measured there.
bool IsFinite(double A, double B)
{
    return std::isfinite(A) && std::isfinite(B);
}

} // namespace

// --- TDiagrammFlinnNadaiBase -----------------------------------------------------------------

TDiagrammFlinnNadaiBase::TDiagrammFlinnNadaiBase(TPlotInfoFlinnHsue* APlotInfo)
    : TDiagrammBase(APlotInfo), FFlinnNadai(APlotInfo)
{
}

void TDiagrammFlinnNadaiBase::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    // The derived classes scan the ellipsoids for their maximum right after calling this method,
    // so they must be loaded by the time it returns.
    FFlinnNadai->LoadEllipsoids(FEllipsoids);
}

void TDiagrammFlinnNadaiBase::SetupCanvasProcedures()
{
    // The base class binds its own procedures first; the assignments below then take effect over
    // whatever it set. The lambdas capture this and are valid only as long as this object is.
    TDiagrammBase::SetupCanvasProcedures();
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
    FPlotSymbol = [this](TPoint APos, TSymbol ASymbol, TSymbolSize ASize, TGraphicsColor AColor)
    { CanvasPlotSymbol(APos, ASymbol, ASize, AColor); };
}

void TDiagrammFlinnNadaiBase::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
    FPlotSymbol = [this](TPoint APos, TSymbol ASymbol, TSymbolSize ASize, TGraphicsColor AColor)
    { SVGPlotSymbol(APos, ASymbol, ASize, AColor); };
}

// --- TDiagrammFlinn --------------------------------------------------------------------------

void TDiagrammFlinn::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    // The borders come before the side, whose lower bound reads them: 40 + 30 + 50 = 120 pixels,
    // which leaves a frame of 50 by 50.
    SetLeftBorder(40);
    SetTopBorder(30);
    SetRightBorder(30);
    SetBottomBorder(40);
    FSkalenAnzahl = 10;
    // A square: the frame's area of a Side x Side target is (40, 30) - (Side - 30, Side - 40).
    const int side = std::max(std::min(AWidth, AHeight), LeftBorder() + RightBorder() + 50);
    TDiagrammFlinnNadaiBase::CalculateDiagrammParameter(side, side);

    // Ratios of axes sorted by length are at least 1, so 1 is the start of the scale. A ratio with
    // a zero axis is infinite or NaN and is passed over, as it would spoil the scale for the
    // others.
    FMaximumAchsenverhaeltnis = 1;
    for (const TEllipsoid& ellipsoid : Ellipsoids())
        for (const double ratio :
             {ellipsoid.LangeAchse() / ellipsoid.MittlereAchse(), ellipsoid.MittlereAchse() / ellipsoid.KurzeAchse()})
            if (std::isfinite(ratio) && ratio > FMaximumAchsenverhaeltnis)
                FMaximumAchsenverhaeltnis = ratio;
    const bool logarithmic = FlinnNadai()->FlinnScaling() == fsLogarithmic;
    FLow = logarithmic ? 0 : 1;
    FHigh = logarithmic ? std::log(FMaximumAchsenverhaeltnis) : FMaximumAchsenverhaeltnis;
    FRange = FHigh - FLow;
    // With no ellipsoids, or only spheres, the range is 0 and the division below would fail. The
    // substitute is 1.5 on the linear scale and 0.5 on the logarithmic one.
    if (!(FRange > 0))
        FRange = FLow + 0.5;
    // Pixels per unit, shared by both axes because the frame is square. A largest ratio of 3 on
    // the linear scale gives a range of 2; in a frame of 400 pixels that is 200 pixels per unit,
    // so a ratio of 2 lies 200 pixels from the corner.
    FDelta = (Right() - Left()) / FRange;
}

void TDiagrammFlinn::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammFlinnNadaiBase::DrawDiagramm(ADisplayKind);
    const bool logarithmic = FlinnNadai()->FlinnScaling() == fsLogarithmic;
    FPrintText({0, 10}, logarithmic ? "ln(X/Y)" : "X/Y", CBlack, taLeftJustify, tvaMiddle);
    FPrintText({Right() + RightBorder(), Bottom() + BottomBorder()}, logarithmic ? "ln(Y/Z)" : "Y/Z", CBlack,
               taRightJustify, tvaBottom);
    FPrintText({0, Bottom() + 35}, "X >= Y >= Z", CBlack, taLeftJustify, tvaMiddle);

    FDrawLine({Left(), Top()}, {Right(), Top()}, CBlack);
    FDrawLine({Left(), Top()}, {Left(), Bottom()}, CBlack);
    FDrawLine({Left(), Bottom()}, {Right(), Bottom()}, CBlack);
    FDrawLine({Right(), Top()}, {Right(), Bottom()}, CBlack);

    const TFormatSettings settings = LocaleFormatSettings();
    const double step = FRange / FSkalenAnzahl;
    // The horizontal labels alternate between two rows, at least a line apart so that neighbours
    // of the two rows do not run together.
    const int rowStep = std::max(12, TextExtentInDrawing("0").Height);
    // Ten intervals need eleven ticks, hence the inclusive bound. A linear scale from 1 to 3 is
    // labelled 1.00, 1.20 and so on up to 3.00.
    for (int i = 0; i <= FSkalenAnzahl; ++i)
    {
        const int offset = TruncToPixel(i * step * FDelta);
        const std::string label = Format("%2.2f", {i * step + FLow}, settings);
        const int y = Bottom() - offset;
        FDrawLine({Left(), y}, {Left() - 5, y}, CBlack);
        PrintTextIfRoom(FPrintText, {Left() - 10, y}, label, CBlack, taRightJustify, tvaMiddle);
        const int x = Left() + offset;
        FDrawLine({x, Bottom()}, {x, Bottom() + 5}, CBlack);
        PrintTextIfRoom(FPrintText, {x, Bottom() + 10 + (i % 2) * rowStep}, label, CBlack, taCenter, tvaMiddle);
    }

    // Both axes share origin and scale, so this diagonal is where X/Y equals Y/Z. Elongated
    // ellipsoids lie above it, flattened ones below.
    FDrawLine({Left(), Bottom()}, {Right(), Top()}, CBlack);

    for (const TEllipsoid& ellipsoid : Ellipsoids())
    {
        double a = ellipsoid.LangeAchse() / ellipsoid.MittlereAchse();
        double b = ellipsoid.MittlereAchse() / ellipsoid.KurzeAchse();
        if (logarithmic)
        {
            a = std::log(a);
            b = std::log(b);
        }
        // Y/Z runs to the right and X/Y upwards, both measured from the lower left corner, where
        // the ratio is 1 on either scale.
        const double x = (b - FLow) * FDelta;
        const double y = (a - FLow) * FDelta;
        if (!IsFinite(x, y))
            continue;
        FPlotSymbol({Left() + TruncToPixel(x), Bottom() - TruncToPixel(y)}, FlinnNadai()->FlinnSymbol(),
                    FlinnNadai()->FlinnSymbolSize(), FlinnNadai()->FlinnColor());
    }
}

// --- TDiagrammNadai --------------------------------------------------------------------------

TDiagrammNadai::TDiagrammNadai(TPlotInfoFlinnHsue* APlotInfo) : TDiagrammFlinnNadaiBase(APlotInfo)
{
    SetLeftBorder(10);
    SetTopBorder(50);
    SetRightBorder(30);
    SetBottomBorder(20);
}

void TDiagrammNadai::SetupCanvasProcedures()
{
    TDiagrammFlinnNadaiBase::SetupCanvasProcedures();
    FDrawArc = [this](TPoint ATopLeft, TPoint ABottomRight, TPoint AStart, TPoint AEnd, TGraphicsColor AColor)
    { CanvasDrawArc(ATopLeft, ABottomRight, AStart, AEnd, AColor); };
}

void TDiagrammNadai::SetupSVGProcedures()
{
    TDiagrammFlinnNadaiBase::SetupSVGProcedures();
    FDrawArc = [this](TPoint ATopLeft, TPoint ABottomRight, TPoint AStart, TPoint AEnd, TGraphicsColor AColor)
    { SVGDrawArc(ATopLeft, ABottomRight, AStart, AEnd, AColor); };
}

void TDiagrammNadai::CanvasDrawArc(TPoint ATopLeft, TPoint ABottomRight, TPoint AStart, TPoint AEnd,
                                   TGraphicsColor AColor)
{
    TCanvas& canvas = CurrentCanvas();
    // The pen belongs to the shared canvas, so its colour is put back for whatever is drawn next.
    const TGraphicsColor oldColor = canvas.Pen.Color;
    canvas.Pen.Color = OutputColor(AColor);
    canvas.Arc(ATopLeft.X, ATopLeft.Y, ABottomRight.X, ABottomRight.Y, AStart, AEnd);
    canvas.Pen.Color = oldColor;
}

void TDiagrammNadai::SVGDrawArc(TPoint ATopLeft, TPoint ABottomRight, TPoint AStart, TPoint AEnd, TGraphicsColor AColor)
{
    AddSVGLine(SVGArc(ATopLeft, ABottomRight, AStart, AEnd, HTMLColor(OutputColor(AColor))));
}

void TDiagrammNadai::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    TDiagrammFlinnNadaiBase::CalculateDiagrammParameter(AWidth, AHeight);
    // The radius of the fan. A target of 600 x 500 gives min(560, 430) = 430; very small targets
    // still get 100 and are then overdrawn.
    FLaenge = std::max(std::min(AWidth - LeftBorder() - RightBorder(), AHeight - TopBorder() - BottomBorder()), 100);
    // The tip of the fan, at its bottom centre. The outermost rays lean 30 degrees and so reach
    // half the radius to each side, which makes the fan exactly as wide as its radius.
    FNullpunkt = TPoint{LeftBorder() + FLaenge / 2, TopBorder() + FLaenge};
    FMaximumEpsilonS = 0;
    for (const TEllipsoid& ellipsoid : Ellipsoids())
        if (std::isfinite(ellipsoid.GetEpsilonS()))
            FMaximumEpsilonS = std::max(FMaximumEpsilonS, ellipsoid.GetEpsilonS());
    // Without any positive strain the scale ends at 0.5, so that the arcs get distinct labels and
    // the division by the maximum stays defined.
    if (!(FMaximumEpsilonS > 0))
        FMaximumEpsilonS = 0.5;
}

void TDiagrammNadai::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammFlinnNadaiBase::DrawDiagramm(ADisplayKind);
    const TPoint o = FNullpunkt;
    const int l = FLaenge;
    const TFormatSettings settings = LocaleFormatSettings();

    FPrintText({o.X, 10}, "ν", CBlack, taCenter, tvaMiddle);
    FDrawLine(o, {o.X, o.Y - l}, CBlack);
    FPrintText({o.X, o.Y - l - 15}, "0", CBlack, taCenter, tvaMiddle);
    for (int i = 1; i <= 5; ++i)
    {
        // The angle is taken from the horizontal: each step of 0.2 in the label leans the ray 6
        // degrees further from the vertical. For i = 5 it is 60 degrees, and a radius of 400 gives
        // dx = 200 and dy = 346.
        const double a = (90 - 6 * i) * CDegToRad;
        const int dx = RoundToPixel(l * std::cos(a));
        const int dy = RoundToPixel(l * std::sin(a));
        FDrawLine(o, {o.X - dx, o.Y - dy}, CBlack);
        PrintTextIfRoom(FPrintText, {o.X - dx, o.Y - dy - 15}, Format("%3.1f", {-i / 5.0}, settings), CBlack, taCenter,
                        tvaMiddle);
        FDrawLine(o, {o.X + dx, o.Y - dy}, CBlack);
        PrintTextIfRoom(FPrintText, {o.X + dx, o.Y - dy - 15}, Format("%3.1f", {i / 5.0}, settings), CBlack, taCenter,
                        tvaMiddle);
    }
    // The caption first: the arc labels near it give way when the fan is small.
    const TPoint p{o.X + l / 3, o.Y - l / 3};
    FPrintText(p, "ε", CBlack, taLeftJustify, tvaBottom);
    // The lowered s and the short stroke above complete the epsilon into one symbol. Their offsets
    // are fixed pixels from p, so the three calls belong together.
    FPrintText({p.X + 7, p.Y + 5}, "s", CBlack, taLeftJustify, tvaBottom);
    FDrawLine({p.X - 1, p.Y - 11}, {p.X + 5, p.Y - 11}, CBlack);
    for (int i = 1; i <= 4; ++i)
    {
        const double r = l * i / 4.0;
        // The arc ends on the outermost rays: 30 degrees from the vertical, the sine is 1/2 and
        // the cosine 0.8660254. It starts on the right and ends on the left; swapping the two
        // would select the rest of the circle.
        const TPoint start{RoundToPixel(o.X + r / 2), RoundToPixel(o.Y - 0.8660254 * r)};
        const TPoint end{RoundToPixel(o.X - r / 2), start.Y};
        FDrawArc({RoundToPixel(o.X - r), RoundToPixel(o.Y - r)}, {RoundToPixel(o.X + r), RoundToPixel(o.Y + r)}, start,
                 end, CBlack);
        // The arcs divide the largest strain into quarters: a maximum of 2 gives 0.50, 1.00, 1.50
        // and 2.00.
        PrintTextIfRoom(FPrintText, {start.X + 20, start.Y}, Format("%4.2f", {i * FMaximumEpsilonS / 4}, settings),
                        CBlack, taCenter, tvaMiddle);
    }

    for (const TEllipsoid& ellipsoid : Ellipsoids())
    {
        const double t = 2.0 / 3.0 * std::atan(ellipsoid.GetLode());
        // The largest strain lands on the outermost arc, the others in proportion: half the
        // maximum lies at half the radius. A strain that is not finite carries over into x or y
        // and is skipped below.
        const double r = FMaximumEpsilonS > 0 ? l * ellipsoid.GetEpsilonS() / FMaximumEpsilonS : l;
        const double x = o.X + std::sin(t) * r;
        const double y = o.Y - std::cos(std::fabs(t)) * r;
        if (!IsFinite(x, y))
            continue;
        FPlotSymbol({RoundToPixel(x), RoundToPixel(y)}, FlinnNadai()->NadaiSymbol(), FlinnNadai()->NadaiSymbolSize(),
                    FlinnNadai()->NadaiColor());
    }
}
