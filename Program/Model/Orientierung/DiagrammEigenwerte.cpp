/*
 * Draws three diagrams of eigenvalue sets, each on a canvas or as SVG. A setup method binds the
 * drawing function members to one of the two outputs, and the diagrams then draw their axes,
 * labels and curves through these members alone. CalculateDiagrammParameter sets the borders
 * first, lets the base derive the drawing area and then computes the scale, which the mapping
 * methods need before anything is drawn. Each DrawDiagramm finishes by giving DrawPoints a
 * function that turns a set's eigenvalues into a pixel. DrawPoints then draws set by set, or on a
 * canvas reuses the points kept from the last drawing.
 */
#include "DiagrammEigenwerte.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

const std::array<TConfidenceValue, 34> cConfidences = {{
    {5, 23.1, 37.4, 56.7, 91.0},        {6, 12.0, 18.5, 27.5, 45.0},       {7, 8.9, 12.5, 18.5, 27.5},
    {8, 7.1, 9.7, 13.5, 19.0},          {9, 6.1, 8.0, 10.4, 14.2},         {10, 5.3, 6.83, 8.8, 11.3},
    {12, 4.5, 5.55, 6.6, 8.2},          {14, 3.95, 4.71, 5.5, 6.5},        {16, 3.56, 4.17, 4.75, 5.55},
    {18, 3.27, 3.8, 4.25, 4.89},        {20, 3.037, 3.47, 3.89, 4.39},     {25, 2.66, 2.97, 3.26, 3.62},
    {30, 2.4, 2.65, 2.87, 3.15},        {40, 2.09, 2.28, 2.44, 2.61},      {50, 1.923, 2.073, 2.21, 2.35},
    {60, 1.82, 1.94, 2.04, 2.18},       {70, 1.73, 1.83, 1.93, 2.05},      {80, 1.67, 1.76, 1.85, 1.96},
    {90, 1.62, 1.7, 1.78, 1.88},        {100, 1.597, 1.667, 1.736, 1.82},  {120, 1.52, 1.58, 1.64, 1.73},
    {140, 1.47, 1.55, 1.59, 1.67},      {160, 1.43, 1.5, 1.55, 1.62},      {180, 1.4, 1.47, 1.52, 1.58},
    {200, 1.38, 1.433, 1.47, 1.536},    {250, 1.33, 1.38, 1.42, 1.48},     {300, 1.3, 1.34, 1.38, 1.44},
    {400, 1.25, 1.29, 1.33, 1.37},      {500, 1.228, 1.251, 1.278, 1.315}, {600, 1.2, 1.23, 1.26, 1.29},
    {700, 1.18, 1.21, 1.25, 1.27},      {800, 1.17, 1.19, 1.23, 1.25},     {900, 1.16, 1.18, 1.21, 1.23},
    {1000, 1.161, 1.177, 1.192, 1.207},
}};

namespace
{

// Red sits in the low byte, as CRed shows, the reverse of the order in HTML; the SVG methods
// therefore convert through HTMLColor.
constexpr TGraphicsColor CBlack = 0x000000;
constexpr TGraphicsColor CRed = 0x0000FF;
constexpr TGraphicsColor CGrey = 0x808080;
constexpr TGraphicsColor CSilver = 0xC0C0C0;

// The steps of the logarithmic labels within a decade.
constexpr std::array<std::int64_t, 3> Faktor = {1, 2, 5};
// Fewer points are placed on one thread.
constexpr std::size_t CPlacesParallelMin = 16384;

// Labels stop at 10^18 whatever the scale: the loops end even for a degenerate drawing area.
constexpr std::int64_t CLargestLabelDecade = 100'000'000'000'000'000;

// Pixel coordinates never fail to convert, also for values far outside the picture.
int Pixel(double AValue)
{
    // Well below the largest int of 2,147,483,647, so callers can still add or subtract a border
    // position without overflow.
    constexpr std::int64_t CLimit = 1'000'000'000;
    return static_cast<int>(RoundClamped(AValue, -CLimit, CLimit));
}

// Cuts towards zero, so 99.9 becomes 99. NaN is replaced before the clamp, which would pass it
// through to a cast with undefined result; infinities end at the limit.
int TruncPixel(double AValue)
{
    constexpr double CLimit = 1e9;
    return static_cast<int>(std::trunc(std::isnan(AValue) ? 0.0 : std::clamp(AValue, -CLimit, CLimit)));
}

// Uses the locale's number settings, so the decimal separator of a label follows the user's
// region.
std::string LocaleNumber(const char* AFormat, double AValue)
{
    return Format(AFormat, {AValue}, LocaleFormatSettings());
}

// The tip points out of the picture, 3 pixels beyond the border. As y grows downwards, the point
// (10, 20) gives (7, 20), (10, 17), (13, 20) for the top border and (10, 17), (13, 20), (10, 23)
// for the right one.
std::array<TPoint, 3> OverspillTriangle(TPoint APoint, bool AIsVertical)
{
    if (AIsVertical)
        return {TPoint{APoint.X - 3, APoint.Y}, TPoint{APoint.X, APoint.Y - 3}, TPoint{APoint.X + 3, APoint.Y}};
    return {TPoint{APoint.X, APoint.Y - 3}, TPoint{APoint.X + 3, APoint.Y}, TPoint{APoint.X, APoint.Y + 3}};
}

// Draws APoint's mark through AMark, or where it lies above ATop or right of ARight, overspill
// triangles at that border through AOverspill (point, whether vertical).
template <class TMark, class TOverspillMark>
void DrawPlaced(TPoint APoint, int ATop, int ARight, const TMark& AMark, const TOverspillMark& AOverspill)
{
    // Both tests are made before the point is moved, since afterwards neither would hold. With top
    // 30 and right 200 the point (250, 10) moves to the corner (200, 30) and gets both triangles;
    // (100, 10) moves to (100, 30) and gets only the upward one.
    const bool above = APoint.Y < ATop;
    const bool right = APoint.X > ARight;
    if (above)
        APoint.Y = ATop;
    if (right)
        APoint.X = ARight;
    if (!above && !right)
        AMark(APoint);
    if (above)
        AOverspill(TPoint{APoint.X, ATop}, true);
    if (right)
        AOverspill(TPoint{ARight, APoint.Y}, false);
}

} // namespace

// --- TDiagrammEigenwerteBase ---------------------------------------------------------------------

TDiagrammEigenwerteBase::TDiagrammEigenwerteBase(TPlotInfoEigenwerte* APlotInfo)
    : TDiagrammBase(APlotInfo), FDocument(APlotInfo)
{
}

const std::vector<TRCEigenValueBase*>& TDiagrammEigenwerteBase::RenderConfigs() const
{
    return FDocument->RenderConfigs();
}

bool TDiagrammEigenwerteBase::GetShowNumbers() const
{
    return FDocument->ShowNumbers();
}

// The lambdas capture this, so they are valid only as long as the diagram lives. The drawing
// methods call the members without knowing the output behind them.
void TDiagrammEigenwerteBase::SetupCanvasProcedures()
{
    TDiagrammBase::SetupCanvasProcedures();
    FPlotSymbol = [this](TPoint APos, TSymbol ASymbol, TSymbolSize ASize, TGraphicsColor AColor)
    { CanvasPlotSymbol(APos, ASymbol, ASize, AColor); };
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { CanvasPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { CanvasDrawLine(AFrom, ATo, AColor); };
    FDrawOverspill = [this](TPoint APoint, TGraphicsColor AColor, bool AIsVertical)
    { CanvasDrawOverspill(APoint, AColor, AIsVertical); };
    FDrawError = [this](TPoint APoint) { CanvasDrawError(APoint); };
}

// Has to bind the same members as SetupCanvasProcedures; one left out would keep its earlier
// target and draw past the SVG.
void TDiagrammEigenwerteBase::SetupSVGProcedures()
{
    TDiagrammBase::SetupSVGProcedures();
    FPlotSymbol = [this](TPoint APos, TSymbol ASymbol, TSymbolSize ASize, TGraphicsColor AColor)
    { SVGPlotSymbol(APos, ASymbol, ASize, AColor); };
    FPrintText = [this](TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontal,
                        TVerticalAlignment AVertical) { SVGPrintText(APos, AText, AColor, AHorizontal, AVertical); };
    FDrawLine = [this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) { SVGDrawLine(AFrom, ATo, AColor); };
    FDrawOverspill = [this](TPoint APoint, TGraphicsColor AColor, bool AIsVertical)
    { SVGDrawOverspill(APoint, AColor, AIsVertical); };
    FDrawError = [this](TPoint APoint) { SVGDrawError(APoint); };
}

void TDiagrammEigenwerteBase::CanvasDrawOverspill(TPoint APoint, TGraphicsColor AColor, bool AIsVertical)
{
    DrawOverspillOn(CurrentCanvas(), APoint, AColor, AIsVertical);
}

// Takes the canvas as a parameter because DrawPoints also calls it with the canvas that
// DrawKeptItems passes in, which need not be the current one. The saver restores the canvas state
// on return, so the colour set here does not leak into later drawing.
void TDiagrammEigenwerteBase::DrawOverspillOn(TCanvas& ACanvas, TPoint APoint, TGraphicsColor AColor,
                                              bool AIsVertical) const
{
    const TCanvasStateSaver saver(ACanvas);
    UseSolidColor(ACanvas, AColor);
    const std::array<TPoint, 3> triangle = OverspillTriangle(APoint, AIsVertical);
    ACanvas.Polygon(std::vector<TPoint>(triangle.begin(), triangle.end()));
}

// The colour goes through OutputColor before it becomes HTML, so an export in monochrome applies
// to the triangles too. Fill and outline share it.
void TDiagrammEigenwerteBase::SVGDrawOverspill(TPoint APoint, TGraphicsColor AColor, bool AIsVertical)
{
    const std::string color = HTMLColor(OutputColor(AColor));
    const std::array<TPoint, 3> t = OverspillTriangle(APoint, AIsVertical);
    AddSVGLine(Format("<polygon fill=\"%s\" stroke=\"%s\" points=\"%d,%d %d,%d %d,%d\" />",
                      {color, color, std::int64_t{t[0].X}, std::int64_t{t[0].Y}, std::int64_t{t[1].X},
                       std::int64_t{t[1].Y}, std::int64_t{t[2].X}, std::int64_t{t[2].Y}}));
}

void TDiagrammEigenwerteBase::CanvasDrawError(TPoint APoint)
{
    CanvasPrintText(APoint, "X", CRed, taCenter, tvaMiddle);
}

void TDiagrammEigenwerteBase::SVGDrawError(TPoint APoint)
{
    SVGPrintText(APoint, "X", CRed, taCenter, tvaMiddle);
}

// The text is centred 6 pixels to the right of the point, which keeps a short number clear of the
// symbol.
void TDiagrammEigenwerteBase::PrintNumber(TPoint APoint, int ANumber, TGraphicsColor AColor)
{
    FPrintText({APoint.X + 6, APoint.Y}, IntToStr(ANumber), AColor, taCenter, tvaMiddle);
}

// A set with invalid values shows the red cross in place of its symbol, though its number keeps
// the set's own colour. AIndex counts from 0 and the printed numbers from 1.
void TDiagrammEigenwerteBase::DrawMark(TPoint APoint, const TRCEigenValueBase& AConfig, int AIndex)
{
    // A configuration may have no owner node; it then counts as free of errors.
    if (const TEVBaseNode* owner = AConfig.OwnerNode(); owner != nullptr && owner->GetError())
        FDrawError(APoint);
    else
        FPlotSymbol(APoint, AConfig.Symbol(), AConfig.SymbolSize(), AConfig.Color());
    if (GetShowNumbers())
        PrintNumber(APoint, AIndex + 1, AConfig.Color());
}

// A point beyond a border gets only its triangles: DrawPlaced calls DrawMark, and with it the
// number and the error cross, just for points inside.
void TDiagrammEigenwerteBase::DrawWithOverspill(TPoint APoint, const TRCEigenValueBase& AConfig, int AIndex)
{
    DrawPlaced(
        APoint, Top(), Right(), [&](TPoint AMark) { DrawMark(AMark, AConfig, AIndex); },
        [this](TPoint AMark, bool AIsVertical) { FDrawOverspill(AMark, CRed, AIsVertical); });
}

// Computes all places first and then takes one of two ways: set by set through the bound function
// members, or as kept items straight on the canvas. A place without a value means that the set has
// no point.
void TDiagrammEigenwerteBase::DrawPoints(const TPlace& APlace, bool AOverspill)
{
    const std::vector<TRCEigenValueBase*>& configs = RenderConfigs();
    // Each place once, for the keys and for the points drawn afresh, and whether a set has invalid
    // values, whose points are drawn one by one. Asked one after another, the latter alone held
    // a window of 2 x 10^5 drawn sets some milliseconds at every change.
    std::vector<std::optional<TPoint>> places(configs.size());
    // Atomic because several threads may set it. Relaxed order is enough, as the flag carries no
    // other data and is read only after the parallel loop.
    std::atomic<bool> withError = false;
    // Each index is written by one thread, so places needs no lock. APlace runs on several threads
    // at once and therefore must only read shared state.
    ParallelFor(configs.size(), CPlacesParallelMin,
                [&](std::size_t AFirst, std::size_t ALast)
                {
                    for (std::size_t i = AFirst; i < ALast; ++i)
                    {
                        places[i] = APlace(*configs[i]);
                        const TEVBaseNode* owner = configs[i]->OwnerNode();
                        if (owner != nullptr && owner->GetError())
                            withError.store(true, std::memory_order_relaxed);
                    }
                });
    // The kept way draws symbols and triangles only, and its keys hold neither numbers nor error
    // states. Numbers, error crosses and output without a canvas thus have to go through the
    // function members.
    if (Canvas() == nullptr || GetShowNumbers() || withError)
    {
        for (std::size_t i = 0; i < configs.size(); ++i)
        {
            // Skipped sets still use up their index, so the numbers printed match the position in
            // the list of configurations.
            if (!places[i])
                continue;
            if (AOverspill)
                DrawWithOverspill(*places[i], *configs[i], static_cast<int>(i));
            else
                DrawMark(*places[i], *configs[i], static_cast<int>(i));
        }
        return;
    }
    // With these extremes neither comparison in DrawPlaced can hold, so every point is drawn as a
    // mark where it lies.
    const int top = AOverspill ? Top() : std::numeric_limits<int>::min();
    const int right = AOverspill ? Right() : std::numeric_limits<int>::max();
    // A point's pixels follow from its place, its symbol and the colours drawn (monochrome in an
    // export) alone: after a change the parts of the points that stayed alike are put in again as
    // drawn before, and the others drawn afresh.
    TItemKeys keys;
    // The context holds what all points share: a moved border or another output colour for the
    // triangles affects each of them.
    TItemKeys::Add(keys.Context, top, right, OutputColor(CRed));
    // Everything that changes a point's pixels has to be in its key, or a stale point would stay
    // on the picture. Whether there is a place is a part of its own, since a missing place is
    // stored as TPoint{} and would otherwise equal a real point with those coordinates.
    TItemKeys::AddEach(keys.Items, configs.size(),
                       [&](std::size_t AIndex)
                       {
                           const TRCEigenValueBase& config = *configs[AIndex];
                           return std::tuple(places[AIndex].has_value(), places[AIndex].value_or(TPoint{}),
                                             config.Symbol(), config.SymbolSize(), OutputColor(config.Color()));
                       });
    // The callback draws a range that includes AFirst and excludes ALast, and has to use the
    // canvas it is given. FKeptPoints carries the kept state from one drawing to the next.
    Canvas()->DrawKeptItems(
        configs.size(),
        [&](TCanvas& ACanvas, std::size_t AFirst, std::size_t ALast)
        {
            for (std::size_t i = AFirst; i < ALast; ++i)
            {
                if (!places[i])
                    continue;
                const TRCEigenValueBase& config = *configs[i];
                DrawPlaced(
                    *places[i], top, right,
                    [&](TPoint AMark)
                    { PlotSymbolOn(ACanvas, AMark, config.Symbol(), config.SymbolSize(), config.Color()); },
                    [&](TPoint AMark, bool AIsVertical) { DrawOverspillOn(ACanvas, AMark, CRed, AIsVertical); });
            }
        },
        FKeptPoints, std::move(keys));
}

// Shortens the longer side until the area inside the borders is square; the borders must be set
// before. With 500 x 400 and borders of 40 in width and 50 in height, 460 x 350 remain, dif is
// 110, and the base gets 390 x 400, which leaves 350 x 350.
void TDiagrammEigenwerteBase::CalculateSquareArea(int AWidth, int AHeight)
{
    const int width = AWidth - RightBorder() - LeftBorder();
    const int height = AHeight - BottomBorder() - TopBorder();
    const int dif = width - height;
    // The base derives Right and Bottom from the size, so the square is cut off there.
    TDiagrammBase::CalculateDiagrammParameter(AWidth - std::max(dif, 0), AHeight - std::max(-dif, 0));
}

// --- TDiagrammWoodcock ---------------------------------------------------------------------------

void TDiagrammWoodcock::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    // The borders come first because CalculateSquareArea subtracts them from the size.
    SetTopBorder(30);
    SetRightBorder(20);
    SetLeftBorder(40);
    SetBottomBorder(40);
    CalculateSquareArea(AWidth, AHeight);
    // std::ceil, not the integer rounding: a CMax of any finite size must not fail a paint.
    FMaxRange = std::ceil(Document().CMax() * 10) / 10;
    // One factor serves both axes because the area is square. A CMax of 3.42 is rounded up to a
    // range of 3.5, which on 350 pixels makes 100 pixels per unit.
    FScaleFactor = GetWidth() / FMaxRange;
}

// Pixel rows grow downwards, so y is subtracted from Bottom. At 100 pixels per unit (1.2, 0.5)
// lies 120 pixels right of the origin and 50 above it. An infinite logarithm is clamped by Pixel
// and ends far outside, where DrawPlaced turns it into a triangle.
TPoint TDiagrammWoodcock::Map(double AX, double AY) const
{
    return {Left() + Pixel(AX * FScaleFactor), Bottom() - Pixel(AY * FScaleFactor)};
}

// In these labels e3 is the largest eigenvalue and e1 the smallest, as the logarithms in
// DrawDiagramm show. TDiagrammVollmer::Map numbers them the other way round.
void TDiagrammWoodcock::DrawScale()
{
    const TPoint origin{Left(), Bottom()};
    FDrawLine(origin, {Left(), Top()}, CBlack);
    FDrawLine(origin, {Right(), Bottom()}, CBlack);
    FPrintText({Left(), Top()}, "ln(e3/e2)", CBlack, taLeftJustify, tvaBottom);
    FPrintText({Right(), Bottom() + 15}, "ln(e2/e1)", CBlack, taRightJustify, tvaTop);
}

// Lines from the origin at 15, 30, 45, 60 and 75 degrees, ending on a quarter circle with the
// area's width as radius. As both axes have the same scale, the tangent of the drawn angle is the
// slope: 15 degrees is labelled 0.3, 45 degrees 1.0 and 75 degrees 3.7, with the locale's
// separator.
void TDiagrammWoodcock::DrawSlopes()
{
    const TPoint origin{Left(), Bottom()};
    const int w = GetWidth();
    for (int k = 1; k <= 5; ++k)
    {
        const double a = 15.0 * k * std::numbers::pi / 180.0;
        const TPoint end{TruncPixel(Left() + w * std::cos(a)), TruncPixel(Bottom() - w * std::sin(a))};
        FDrawLine(origin, end, CGrey);
        FPrintText({end.X, end.Y - 3}, LocaleNumber("m=%2.1f", std::tan(a)), CGrey, taRightJustify, tvaMiddle);
    }
}

// Along each diagonal x + y is constant, and ln(e3/e2) + ln(e2/e1) = ln(e3/e1), so a diagonal
// joins sets with the same ratio of largest to smallest eigenvalue. The labels are sixths of the
// range: for 3.5 the first is 0.6 and the last 3.5.
void TDiagrammWoodcock::DrawSumsAndTicks()
{
    const int w = GetWidth();
    for (int k = 1; k <= 6; ++k)
    {
        // Multiplying before dividing keeps rounding from adding up: at a width of 350 the first
        // step is 58 pixels and the sixth exactly 350. Dividing by 6.0 avoids integer division.
        const int d = TruncPixel(k * w / 6.0);
        const TPoint start{Left() + d, Bottom()};
        const TPoint end{Left(), Bottom() - d};
        FDrawLine(start, end, CGrey);
        const std::string label = LocaleNumber("%.1f", k * FMaxRange / 6);
        FDrawLine(end, {end.X - 3, end.Y}, CGrey);
        FPrintText({end.X - 3, end.Y}, label, CBlack, taRightJustify, tvaMiddle);
        FDrawLine(start, {start.X, start.Y + 3}, CGrey);
        FPrintText({start.X, start.Y + 3}, label, CBlack, taCenter, tvaTop);
    }
}

// The points are drawn last so that they lie above axes, slopes and diagonals.
void TDiagrammWoodcock::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammEigenwerteBase::DrawDiagramm(ADisplayKind);
    DrawScale();
    DrawSlopes();
    DrawSumsAndTicks();
    FPrintText({Left() + GetWidth() / 2, Top()}, Tr("DiagrammEigenwerte", "Cluster"), CGrey, taCenter, tvaMiddle);
    FPrintText({Right(), Bottom() - GetHeight() / 3}, Tr("DiagrammEigenwerte", "Gürtel"), CGrey, taRightJustify,
               tvaMiddle);

    DrawPoints(
        [this](const TRCEigenValueBase& AConfig) -> std::optional<TPoint>
        {
            // A smallest eigenvalue of 0 (coplanar data) puts the set infinitely far right, an
            // overspill; a middle one of 0 as well (one line, or identical ones) leaves ln(e2/e1)
            // without a value and the set without a point.
            if (!(AConfig.GetSMiddle() > 0))
                return std::nullopt;
            // Eigenvalues of 0.6, 0.3 and 0.1 give x = ln 3 = 1.10 and y = ln 2 = 0.69. The
            // negated comparison above also drops a NaN, which a plain test for <= 0 would let
            // through.
            return Map(std::log(AConfig.GetSMiddle() / AConfig.GetSMin()),
                       std::log(AConfig.GetSMax() / AConfig.GetSMiddle()));
        },
        true);
}

// --- TDiagrammWoodcockNaylor ---------------------------------------------------------------------

void TDiagrammWoodcockNaylor::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    // Unlike in the other two diagrams the area need not be square, since each axis has its own
    // scale. The scales are computed after the base call because they depend on the resulting
    // width and height.
    SetTopBorder(30);
    SetRightBorder(40);
    SetLeftBorder(25);
    SetBottomBorder(20);
    TDiagrammEigenwerteBase::CalculateDiagrammParameter(AWidth, AHeight);
    // The document keeps NMax >= 2 and CMax > 0, so both divisors are positive.
    FXScale = GetWidth() / std::log(static_cast<double>(Document().NMax()));
    // CMax is a natural logarithm here: a ratio of exp(CMax) reaches the top border.
    FYScale = GetHeight() / Document().CMax();
}

// The axis is logarithmic in N - 3, so N = 4 lies on the left border, and smaller counts, whose
// logarithm would be negative or undefined, are put there too. With FXScale at 100, N = 13 gives
// ln 10 = 2.30 and lies 230 pixels to the right.
int TDiagrammWoodcockNaylor::CalcX(double AN) const
{
    if (AN < 4)
        return Left();
    return Left() + Pixel(std::log(AN - 3) * FXScale);
}

// A ratio of 1 lies on the bottom border. The negated test also sends NaN there, as from 0 / 0,
// while an infinite ratio is clamped far above the picture. With FYScale at 100 a ratio of 2 lies
// 69 pixels above Bottom.
int TDiagrammWoodcockNaylor::CalcY(double ARatio) const
{
    if (!(ARatio > 0))
        return Bottom();
    return Bottom() - Pixel(std::log(ARatio) * FYScale);
}

// Always black whatever the set's colour, and the text starts 5 pixels right of the point instead
// of being centred.
void TDiagrammWoodcockNaylor::PrintNumber(TPoint APoint, int ANumber, TGraphicsColor /*AColor*/)
{
    FPrintText({APoint.X + 5, APoint.Y}, IntToStr(ANumber), CBlack, taLeftJustify, tvaMiddle);
}

void TDiagrammWoodcockNaylor::PrintVerticalLabel(std::int64_t AValue, int AY)
{
    FDrawLine({Left(), AY}, {Right(), AY}, CSilver);
    FPrintText({Left(), AY}, IntToStr(AValue), CBlack, taRightJustify, tvaMiddle);
}

void TDiagrammWoodcockNaylor::PrintHorizontalLabel(std::int64_t AValue, int AX)
{
    FDrawLine({AX, Top()}, {AX, Bottom()}, CSilver);
    FPrintText({AX, Bottom()}, IntToStr(AValue), CBlack, taCenter, tvaTop);
}

void TDiagrammWoodcockNaylor::DrawVerticalScale()
{
    FDrawLine({Left(), Bottom()}, {Left(), Top()}, CBlack);
    // Above the label of a tick at the top end, which reaches half a line over Top and is pushed
    // right over the axis where the left border is narrower than its digits.
    const int lift = TextExtentInDrawing("e3/e1").Height / 2 + CTextGap;
    FPrintText({Left(), Top() - lift}, "e3/e1", CBlack, taLeftJustify, tvaBottom);
    // Runs through 1, 2, 5, 10, 20, 50 and so on, and leaves the method at the first value above
    // the top border, as all later ones lie higher still. The largest value, 5 * 10^17, and the
    // last m of 10^18 both fit into 64 bits.
    for (std::int64_t m = 1; m <= CLargestLabelDecade; m *= 10)
    {
        for (const std::int64_t faktor : Faktor)
        {
            const std::int64_t value = faktor * m;
            const int y = CalcY(static_cast<double>(value));
            if (y < Top())
                return;
            PrintVerticalLabel(value, y);
        }
    }
}

void TDiagrammWoodcockNaylor::DrawHorizontalLabels()
{
    // Printed on its own because the loop starts at 10. The values 1 and 2 would both fall on the
    // left border, where CalcX puts every N below 4.
    PrintHorizontalLabel(5, CalcX(5));
    for (std::int64_t m = 10; m <= CLargestLabelDecade; m *= 10)
    {
        for (const std::int64_t faktor : Faktor)
        {
            const std::int64_t value = faktor * m;
            // Room for the label's digits before the end of the axis.
            const std::int64_t digits = Ceil(std::log(static_cast<double>(value)) / std::log(10.0));
            // Five pixels are kept free per digit: 200 counts as 3 digits and has to lie more than
            // 15 pixels left of the border. The first value without room ends the labels, since x
            // grows with the value.
            const std::int64_t maxX = Right() - 5 * digits;
            const int x = CalcX(static_cast<double>(value));
            if (x >= maxX)
                return;
            PrintHorizontalLabel(value, x);
        }
    }
}

void TDiagrammWoodcockNaylor::DrawHorizontalScale()
{
    FDrawLine({Left(), Bottom()}, {Right(), Bottom()}, CBlack);
    FPrintText({Right(), Bottom()}, "N", CBlack, taLeftJustify, tvaBottom);
    DrawHorizontalLabels();
    // The end of the axis is NMax itself; recomputing it through exp(ln(NMax)) can land one above.
    FPrintText({Right(), Bottom()}, IntToStr(Document().NMax()), CBlack, taLeftJustify, tvaTop);
}

// ALevel selects the column of the table, so one method draws all the curves. It joins the points
// row by row, cuts the segment that enters through the top border, and prints the label once, at
// the first point that is not above that border.
void TDiagrammWoodcockNaylor::DrawCurve(double TConfidenceValue::*ALevel, const std::string& ALabel)
{
    bool printed = false;
    const auto printIfNotYetPrinted = [&](TPoint APoint)
    {
        if (printed || APoint.Y < Top())
            return;
        printed = true;
        // Inside the area the label stands to the left of the curve's start. If the curve starts
        // on the top border, the label is centred above it, and one of more than 3 characters,
        // such as 97.5%, is raised by 15 pixels to stay clear of its shorter neighbours.
        if (APoint.Y > Top())
            FPrintText(APoint, ALabel, CGrey, taRightJustify, tvaMiddle);
        else
        {
            const int lift = ALabel.size() > 3 ? 15 : 0;
            FPrintText({APoint.X, APoint.Y - lift}, ALabel, CGrey, taCenter, tvaBottom);
        }
    };
    const auto pointOf = [&](const TConfidenceValue& AValue) { return TPoint{CalcX(AValue.N), CalcY(AValue.*ALevel)}; };

    TPoint previous = pointOf(cConfidences[0]);
    for (std::size_t row = 1; row < cConfidences.size(); ++row)
    {
        const TPoint next = pointOf(cConfidences[row]);
        TPoint from = previous;
        if (from.Y < Top() && next.Y >= Top())
        {
            // Onto the top border along the segment; a segment within one pixel column goes
            // straight up.
            if (next.X == from.X)
                from.Y = Top();
            else
            {
                // Here next lies below from, so k is not 0 and can be divided by. With Top 30,
                // from (60, -10) and next (80, 70), k is 4 and d is -250, so the segment crosses
                // the border at x = 280 / 4 = 70.
                const double k = static_cast<double>(next.Y - from.Y) / (next.X - from.X);
                const double d = from.Y - from.X * k;
                from = {Pixel((Top() - d) / k), Top()};
            }
        }
        printIfNotYetPrinted(from);
        // If both ends lie above the top border, from was not moved and the segment is left out. A
        // segment that ends beyond the right border is dropped whole, so the curve stops at the
        // last row that fits.
        if (from.Y >= Top() && next.X <= Right())
            FDrawLine(from, next, CGrey);
        previous = next;
    }
}

void TDiagrammWoodcockNaylor::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammEigenwerteBase::DrawDiagramm(ADisplayKind);
    DrawVerticalScale();
    DrawHorizontalScale();
    // Fixed data points, chosen by value and not by pixel, so the words move with the scale. A
    // ratio of 2 at N = 15 lies below all four curves, whose lowest threshold at N = 16 is 3.56; a
    // ratio of 5 at N = 80 lies above them, the highest being 1.96.
    FPrintText({CalcX(15), CalcY(2)}, Tr("DiagrammEigenwerte", "zufällig"), CGrey, taCenter, tvaMiddle);
    FPrintText({CalcX(80), CalcY(5)}, Tr("DiagrammEigenwerte", "signifikant"), CGrey, taCenter, tvaMiddle);

    DrawCurve(&TConfidenceValue::V90, "90%");
    DrawCurve(&TConfidenceValue::V95, "95%");
    DrawCurve(&TConfidenceValue::V975, LocaleNumber("%.1f%%", 97.5));
    DrawCurve(&TConfidenceValue::V99, "99%");

    DrawPoints(
        [this](const TRCEigenValueBase& AConfig) -> std::optional<TPoint>
        {
            // A smallest eigenvalue of 0 (coplanar data, a perfect cluster) makes the ratio
            // infinite: an overspill above the set's count.
            return TPoint{CalcX(AConfig.Count()), CalcY(AConfig.GetSMax() / AConfig.GetSMin())};
        },
        true);
}

// --- TDiagrammVollmer ----------------------------------------------------------------------------

void TDiagrammVollmer::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    // The borders have to be set before the square area is computed, and the corners of the
    // triangle are then taken from that area.
    SetTopBorder(30);
    SetRightBorder(20);
    SetLeftBorder(20);
    SetBottomBorder(20);
    CalculateSquareArea(AWidth, AHeight);
    FPoints = {Left(), Top()};
    FGirdle = {Right(), Top()};
    // An equilateral triangle standing on its tip: its height is half the side times tan 60
    // degrees. A side of 350 gives 175 * 1.732 = 303 pixels, which fits into the square.
    const int half = (Right() - Left()) / 2;
    FRandom = {Left() + half, Top() + Pixel(half * std::tan(std::numbers::pi / 3))};
}

// Expects the values in falling order with a sum of 1; the point then lies inside the triangle or
// on its edge. (1, 0, 0) lands on FPoints, (0.5, 0.5, 0) on FGirdle and three equal thirds on
// FRandom, since y depends on the smallest value alone and reaches h at 1/3.
TPoint TDiagrammVollmer::Map(double AE1, double AE2, double AE3) const
{
    const int w = FGirdle.X - FPoints.X;
    const int h = FRandom.Y - FPoints.Y;
    return {Pixel((FPoints.X + 2 * w * (AE2 - AE3) + FGirdle.X - w * (AE1 - AE2)) * 0.5),
            Pixel(FPoints.Y + 3 * h * AE3)};
}

void TDiagrammVollmer::DrawDiagramm(TDisplayKind ADisplayKind)
{
    TDiagrammEigenwerteBase::DrawDiagramm(ADisplayKind);
    FPrintText(FPoints, Tr("DiagrammEigenwerte", "Punkt"), CBlack, taLeftJustify, tvaBottom);
    FPrintText(FGirdle, Tr("DiagrammEigenwerte", "Gürtel"), CBlack, taRightJustify, tvaBottom);
    FPrintText(FRandom, Tr("DiagrammEigenwerte", "Zufall"), CBlack, taCenter, tvaTop);
    FDrawLine(FPoints, FGirdle, CBlack);
    FDrawLine(FGirdle, FRandom, CBlack);
    FDrawLine(FRandom, FPoints, CBlack);

    // Overspill is off because the triangle, not the drawing area, bounds the points; each mark is
    // drawn where Map puts it.
    DrawPoints([this](const TRCEigenValueBase& AConfig) -> std::optional<TPoint>
               { return Map(AConfig.GetSMax(), AConfig.GetSMiddle(), AConfig.GetSMin()); },
               false);
}
