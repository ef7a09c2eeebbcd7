/*
 * Draws two views of a TPlotInfoRfPhi: the scatter of Rf against phi with its reference lines, and
 * the chi-squared sums against Rs. As with other diagrams built on TDiagrammBase, the procedure
 * fields must be bound and CalculateDiagrammParameter must have run before DrawDiagramm. The
 * scatter keeps its scale factors as fields and sends points, means and ticks through XOfPhi and
 * YOfValue, while the chi-squared plot works out its factors afresh at each drawing. Both end in
 * PixelAt, which bounds the coordinates.
 */
#include "DiagrammRfPhi.h"

#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr TGraphicsColor CBlack = 0;
constexpr TGraphicsColor CBlue = 0xFF0000;
// e^4 - 1 and e^4: the top of the linear and the last tick of the linear scale.
constexpr double CLinearTop = 53.598150033144236;
constexpr double CExp4 = 54.598150033144236;

// The step of ticks that starts at AStep and is widened to whole multiples of it when more than
// one tick per pixel of the axis would result (an absurd range would take forever to draw).
double TickStep(double ARange, double AStep, int APixels)
{
    const double count = ARange / AStep;
    // The negated comparison also returns AStep when the count is NaN. The lower limit of 1 keeps
    // an axis without pixels from causing a division by zero. Example: a range of 1000 with step
    // 0.1 on 400 pixels makes 10000 ticks, 25 times too many, so the step becomes 2.5.
    if (!(count > std::max(APixels, 1)))
        return AStep;
    return AStep * std::ceil(count / std::max(APixels, 1));
}

// Far enough outside any plot, and far enough inside the integer range that symbol sizes and
// tick lengths added to a position cannot overflow.
constexpr std::int64_t CFarOutside = std::int64_t{1} << 30;

// AOrigin plus the offset taken to the nearest whole pixel (halves to even), clamped far outside
// the plot; NaN lies at the lower bound.
int PixelAt(int AOrigin, double AOffset)
{
    // The offset is rounded before the origin is added, so a value keeps the same distance from
    // the axis whatever the border is: an offset of 2.5 gives 42 from origin 40 and 43 from 41.
    return static_cast<int>(RoundClamped(AOrigin + std::nearbyint(AOffset), -CFarOutside, CFarOutside));
}

} // namespace

// --- TDiagrammRfPhi --------------------------------------------------------------------------

TDiagrammRfPhi::TDiagrammRfPhi(TPlotInfoRfPhi* APlotInfo) : TDiagrammBase(APlotInfo), FMyPlotInfo(APlotInfo) {}

void TDiagrammRfPhi::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FPlotPointRoutine = [this](TPoint APos, TGraphicsColor AColor) { CanvasPlotPoint(APos, AColor); };
    FPlotSymbolRoutine = [this](TPoint APos, TSymbol ASymbol, TSymbolSize ASize, TGraphicsColor AColor)
    { CanvasPlotSymbol(APos, ASymbol, ASize, AColor); };
    FPrintTextRoutine = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                               TVerticalAlignment AVertical)
    { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLineRoutine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammRfPhi::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FPlotPointRoutine = [this](TPoint APos, TGraphicsColor AColor) { SVGPlotPoint(APos, AColor); };
    FPlotSymbolRoutine = [this](TPoint APos, TSymbol ASymbol, TSymbolSize ASize, TGraphicsColor AColor)
    { SVGPlotSymbol(APos, ASymbol, ASize, AColor); };
    FPrintTextRoutine = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                               TVerticalAlignment AVertical)
    { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLineRoutine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammRfPhi::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
    // Pixels per radian, as the width spans half a turn.
    FDeltaAngleInX = GetWidth() / CPi;
    // The logarithmic axis spans four units of ln Rf, hence a quarter of the height for each.
    // Position reads the scale anew, so after a change of scale this method must run again before
    // positions are asked for, or values of one scale would meet the factor of the other.
    FDeltaValueInY = FMyPlotInfo->Scale() == smLinear ? GetHeight() / CLinearTop : GetHeight() * 0.25;
}

int TDiagrammRfPhi::XOfPhi(double APhi) const
{
    // A phi of -pi/2 falls on Left and 0 on the middle. Angles are not folded here, so a phi
    // beyond a quarter turn lands outside the plot.
    return PixelAt(Left(), (APhi + CPi / 2) * FDeltaAngleInX);
}

int TDiagrammRfPhi::YOfValue(double AValue) const
{
    return PixelAt(Bottom(), -(AValue * FDeltaValueInY));
}

TPoint TDiagrammRfPhi::Position(double ARf, double APhi) const
{
    // On the logarithmic scale Rf = 1 lies on the bottom axis, and with a height of 400 an Rf of e
    // lies 100 pixels above it. An Rf between 0 and 1 falls below the axis. For Rf = 0 the
    // logarithm is minus infinity, which PixelAt clamps far below the plot.
    const double value = FMyPlotInfo->Scale() == smLinear ? ARf : std::log(ARf);
    return TPoint{XOfPhi(APhi), YOfValue(value)};
}

void TDiagrammRfPhi::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    // The order decides what covers what: the Ri lines go under the symbols, while the mean lines,
    // the counts and the estimated line are drawn over them.
    DrawScale();
    DrawRiLines();
    DrawRfPhi();
    DrawVectorMittel();
    DrawMittel();
    DrawCounts();
    DrawEstimatedRsRiLine();
}

void TDiagrammRfPhi::DrawScale()
{
    FDrawLineRoutine({Left(), Bottom()}, {Right(), Bottom()}, CBlack);
    // The steps are a quarter of pi, a power-of-two fraction of the start value, so the sums carry
    // no rounding error and the loop reaches pi/2. This gives five ticks: -90, -45, 0, 45 and 90
    // degrees.
    for (double phi = -CPi / 2; phi <= CPi / 2; phi = phi + CPi / 4)
    {
        const int x = XOfPhi(phi);
        FDrawLineRoutine({x, Bottom() + 4}, {x, Bottom()}, CBlack);
        FPrintTextRoutine({x, Bottom() + BottomBorder() / 2}, Format("%2.0f", {phi / CDegToRad}), CBlack, taCenter,
                          tvaMiddle);
    }
    FDrawLineRoutine({Left(), Top()}, {Left(), Bottom()}, CBlack);
    const bool linear = FMyPlotInfo->Scale() == smLinear;
    // Linear ticks run 0, 10 and so on to 50; logarithmic ones run 0 to 4, with 4 on the top edge.
    const double step = linear ? 10 : 1;
    const double top = linear ? CExp4 : 4;
    for (double v = 0; v <= top; v = v + step)
    {
        const int y = YOfValue(v);
        FDrawLineRoutine({Left() - 4, y}, {Left(), y}, CBlack);
        // The lowest label gives way to the phi axis's "-90" where the two meet at the corner.
        PrintTextIfRoom(FPrintTextRoutine, {Left() - 6, y}, Format("%2.0f", {v}), CBlack, taRightJustify, tvaMiddle);
    }
    // The logarithmic axis is labelled with ln Rf: without its title "1" reads as Rf = 1. The
    // title stands at the top of the axis, below the count in that corner.
    const int below = FMyPlotInfo->ShowCounts() ? TextExtentInDrawing("0").Height : 0;
    FPrintTextRoutine({Left() + 3, Top() + below}, linear ? "Rf" : "ln Rf", CBlack, taLeftJustify, tvaTop);
}

void TDiagrammRfPhi::DrawLine(const TRfPhiArray& ALine, TGraphicsColor AColor)
{
    // The longest gap, in pixels, that is still bridged: a quarter of the plot width. A curve that
    // leaves at +90 degrees and comes back at -90 would otherwise be joined by a stroke across the
    // whole plot. At a width of 400 the limit is 100, while a jump from 89 to -89 degrees spans
    // about 396.
    const std::int64_t d = GetWidth() / 4;
    bool hasPrevious = false;
    TPoint previous{};
    for (const TRfPhi& point : ALine)
    {
        // Unusable points are passed over without touching the previous one, so the line can
        // continue across them if the neighbours are close enough. The negated test also catches a
        // NaN Rf.
        if (!(point.Rf > 0) || !std::isfinite(point.Rf) || !std::isfinite(point.Phi))
            continue;
        const TPoint position = Position(point.Rf, point.Phi);
        FPlotPointRoutine(position, AColor);
        // 64 bits: positions far outside the plot must not overflow the distance.
        const std::int64_t dx = std::int64_t{position.X} - previous.X;
        const std::int64_t dy = std::int64_t{position.Y} - previous.Y;
        // The separate tests of dx and dy must come first: each may reach 2^31, and the sum of two
        // such squares would overflow 64 bits. The last test then limits the true distance.
        if (hasPrevious && std::llabs(dx) <= d && std::llabs(dy) <= d && dx * dx + dy * dy <= d * d)
            FDrawLineRoutine(previous, position, AColor);
        // This advances even when no segment was drawn, so the curve resumes from the point after
        // the gap.
        previous = position;
        hasPrevious = true;
    }
}

void TDiagrammRfPhi::DrawRiLines()
{
    for (std::int32_t i = 0; i < FMyPlotInfo->GetCountRiLines(); ++i)
        if (FMyPlotInfo->GetRiLinesShow(i))
            DrawLine(FMyPlotInfo->GetRiLineArray(i), FMyPlotInfo->GetRiLinesColor(i));
}

void TDiagrammRfPhi::DrawRfPhi()
{
    for (std::int32_t i = 0; i < FMyPlotInfo->GetCount(); ++i)
    {
        if (!FMyPlotInfo->GetValid(i) || !FMyPlotInfo->GetShowOf(i))
            continue;
        // A row carries its group's value, whereas symbol, size and colour are looked up by the
        // group's index, so the value has to be translated first.
        const std::int32_t group = FMyPlotInfo->GruppenIndexOf(FMyPlotInfo->GetGruppe(i));
        FPlotSymbolRoutine(Position(FMyPlotInfo->GetRf(i), FMyPlotInfo->GetPhi(i)),
                           FMyPlotInfo->GetGruppenSymbol(group), FMyPlotInfo->GetGruppenSymbolSize(group),
                           FMyPlotInfo->GetGruppenColor(group));
    }
}

void TDiagrammRfPhi::DrawVectorMittel()
{
    if (!FMyPlotInfo->ShowVektorMittel())
        return;
    const int x = XOfPhi(FMyPlotInfo->GetVektorMittelRad());
    FDrawLineRoutine({x, Bottom()}, {x, Top()}, FMyPlotInfo->ColorVektorMittel());
}

void TDiagrammRfPhi::DrawMittel()
{
    if (!FMyPlotInfo->ShowHamonischesMittel())
        return;
    double v = FMyPlotInfo->GetHarmonischesMittel();
    // YOfValue expects a value already on the axis's scale, so the logarithm is taken here as
    // Position does for points. A mean of zero is left as it is and gives a line on the bottom
    // axis instead of one at minus infinity. A mean of e^2 becomes 2, half way up.
    if (FMyPlotInfo->Scale() == smLogarithmic && v != 0)
        v = std::log(v);
    const int y = YOfValue(v);
    FDrawLineRoutine({Left(), y}, {Right(), y}, FMyPlotInfo->ColorHarmonischesMittel());
}

void TDiagrammRfPhi::DrawCounts()
{
    if (!FMyPlotInfo->ShowCounts())
        return;
    const auto count = [this](TQuadrantLocationHarmonic ARf, TQuadrantLocationVector APhi)
    { return IntToStr(FMyPlotInfo->GetCountInQuadrant(ARf, APhi)); };
    // Each count stands in the corner of its quadrant: Rf grows upward, so the counts at or above
    // the harmonic mean are at the top, and phi grows to the right, so those below the vector mean
    // are at the left. The left texts are inset by 3 pixels to clear the axis.
    FPrintTextRoutine({Left() + 3, Top()}, count(qlhGreaterOrEqualThanHarmonicAvg, qlvLessThanVectorAvg), CBlack,
                      taLeftJustify, tvaTop);
    FPrintTextRoutine({Right(), Top()}, count(qlhGreaterOrEqualThanHarmonicAvg, qlvGreaterOrEqualThanVectorAvg), CBlack,
                      taRightJustify, tvaTop);
    FPrintTextRoutine({Left() + 3, Bottom()}, count(qlhLessThanHarmonicAvg, qlvLessThanVectorAvg), CBlack,
                      taLeftJustify, tvaBottom);
    FPrintTextRoutine({Right(), Bottom()}, count(qlhLessThanHarmonicAvg, qlvGreaterOrEqualThanVectorAvg), CBlack,
                      taRightJustify, tvaBottom);
}

void TDiagrammRfPhi::DrawEstimatedRsRiLine()
{
    if (!FMyPlotInfo->ShowEstimationLine())
        return;
    TRiLine& line = FMyPlotInfo->GetEstimationLine();
    // Sharing DrawLine with the Ri lines gives the estimate the same treatment of gaps and
    // unusable points.
    DrawLine(line.GetLine(), line.Color());
}

// --- TDiagrammChiSquared ---------------------------------------------------------------------

TDiagrammChiSquared::TDiagrammChiSquared(TPlotInfoRfPhi* APlotInfo) : TDiagrammBase(APlotInfo), FRfPlotInfo(APlotInfo)
{
}

void TDiagrammChiSquared::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FPrintTextRoutine = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                               TVerticalAlignment AVertical)
    { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLineRoutine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammChiSquared::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FPrintTextRoutine = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                               TVerticalAlignment AVertical)
    { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLineRoutine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
}

void TDiagrammChiSquared::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    SetBottomBorder(40);
    SetLeftBorder(40);
    // "X²" stands above the y axis's labels, whose top one reaches half a line above the axis.
    const int line = TextExtentInDrawing("X²").Height;
    SetTopBorder(line + line / 2 + 2 * CTextGap + 1);
    TDiagrammBase::CalculateDiagrammParameter(AWidth, AHeight);
}

void TDiagrammChiSquared::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammBase::DrawDiagramm(ADisplayKind);
    // Starting at 0.9 puts Rs = 1 one tick to the right of the y axis.
    const double xMin = 0.9;
    const double xMax = FRfPlotInfo->GetChiSquaredHighestRs();
    // The largest sum is rounded up to a multiple of ten, plus 1 so that the tick there stays just
    // under the top edge: 37 and 40 both give 41. A largest sum of zero gives 1, which keeps the
    // division for dy valid.
    const double yMax = std::ceil(FRfPlotInfo->GetChiSquaredMaxSum() / 10) * 10 + 1;
    const double dx = (Right() - Left()) / (xMax - xMin);
    const double dy = (Bottom() - Top()) / yMax;
    const auto x = [&](double ARs) { return PixelAt(Left(), (ARs - xMin) * dx); };
    const auto y = [&](double ASum) { return PixelAt(Bottom(), -(ASum * dy)); };

    FDrawLineRoutine({Left(), Bottom()}, {Right(), Bottom()}, CBlack);
    const double rsStep = TickStep(xMax - xMin, 0.1, GetWidth());
    double v = xMin;
    // The body runs before the test, so the tick at 0.9 is drawn even if the highest Rs lies below
    // it.
    do
    {
        const int tickX = x(v);
        FDrawLineRoutine({tickX, Bottom()}, {tickX, Bottom() + 10}, CBlack);
        // Repeated addition of the step lets v drift slightly, so the test for a label works on
        // whole tenths. Ticks at multiples of 0.5 get a number: 1.5 gives 15, which 5 divides,
        // while 0.9 gives 9 and stays bare.
        const double tenths = std::nearbyint(v * 10);
        if (std::fmod(tenths, 5) == 0)
            FPrintTextRoutine({tickX, Bottom() + 5}, Format("%.1f", {tenths / 10}), CBlack, taCenter, tvaTop);
        v = v + rsStep;
    } while (v <= xMax);
    FPrintTextRoutine({Right(), Bottom() + BottomBorder()}, "Rs", CBlack, taRightJustify, tvaBottom);

    FDrawLineRoutine({Left(), Top()}, {Left(), Bottom()}, CBlack);
    FPrintTextRoutine({0, 0}, "X²", CBlack, taLeftJustify, tvaTop);
    // A tick every 5 until they would outnumber the pixels: with yMax = 10001 and 300 pixels there
    // would be about 2000, so the step grows sevenfold to 35.
    const double sumStep = TickStep(yMax, 5, GetHeight());
    for (double s = 0; s <= yMax; s = s + sumStep)
    {
        FDrawLineRoutine({Left() - 10, y(s)}, {Left(), y(s)}, CBlack);
        PrintTextIfRoom(FPrintTextRoutine, {Left() - 10, y(s)}, Format("%.0f", {s}), CBlack, taRightJustify, tvaMiddle);
    }

    // Starting at 1 gives each result a predecessor, so with fewer than two results no segment is
    // drawn. Results are joined in their stored order.
    for (std::int32_t i = 1; i < FRfPlotInfo->GetChiSquaredResultCount(); ++i)
    {
        const TChiQuadratTestResult previous = FRfPlotInfo->GetChiSquaredResult(i - 1);
        const TChiQuadratTestResult current = FRfPlotInfo->GetChiSquaredResult(i);
        FDrawLineRoutine({x(previous.Rs), y(previous.Sum)}, {x(current.Rs), y(current.Sum)}, CBlue);
    }
}
