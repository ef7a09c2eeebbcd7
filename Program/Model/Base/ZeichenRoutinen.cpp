/*
 * Produces symbols, spots, arrows and circles on the sphere in two forms, as calls on a canvas and
 * as SVG text. Symbols, arrows and circles take their geometry from helpers that both forms share,
 * so a change there moves the drawing and the export alike. A circle comes from turning a start
 * vector about an axis, bringing it to positive Z, projecting it and passing the point to a
 * callback with a move or line mode. Great circles are collected as points first, which lets many
 * of them be computed in parallel and drawn afterwards.
 */
#include "Model/Base/ZeichenRoutinen.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/RotationsMatrix.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Vector.h"
#include "Model/Base/SVGWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr char CHexDigits[] = "0123456789ABCDEF";

// The shapes the eight symbols are drawn with.
enum TSymbolShape
{
    ssTriangle,
    ssDiamond,
    ssSquare,
    ssCircle
};

// Splits a symbol into its shape and its filling, so that one drawing path serves the open and the
// filled variant. For a value outside the eight it returns false and leaves AShape and AFilled
// unset, so a caller must not read them then.
bool SymbolShape(TSymbol ASymbol, TSymbolShape& AShape, bool& AFilled)
{
    switch (ASymbol)
    {
    case syTriangle:
    case syTriangleFilled:
        AShape = ssTriangle;
        break;
    case syDiamond:
    case syDiamondFilled:
        AShape = ssDiamond;
        break;
    case sySquare:
    case sySquareFilled:
        AShape = ssSquare;
        break;
    case syCircle:
    case syCircleFilled:
        AShape = ssCircle;
        break;
    default:
        return false;
    }
    AFilled = ASymbol == syTriangleFilled || ASymbol == syDiamondFilled || ASymbol == sySquareFilled ||
              ASymbol == syCircleFilled;
    return true;
}

// Puts the vertices of a polygon symbol into AVertices, in drawing order, without repeating the
// first; none for a circle.
void SymbolVertices(TSymbolShape AShape, TPoint C, int ASize, std::vector<TPoint>& AVertices)
{
    // Integer division: sizes 8 and 9 both give 4, so an odd size draws like the even one below
    // it.
    const int h = ASize / 2;
    switch (AShape)
    {
    case ssTriangle:
        // Y grows downward, so the apex is at C.Y - h: centre (10, 10) and size 8 give (10, 6),
        // (6, 14) and (14, 14).
        AVertices.assign({{C.X, C.Y - h}, {C.X - h, C.Y + h}, {C.X + h, C.Y + h}});
        return;
    case ssDiamond:
        AVertices.assign({{C.X, C.Y - h}, {C.X - h, C.Y}, {C.X, C.Y + h}, {C.X + h, C.Y}});
        return;
    case ssSquare:
        AVertices.assign({{C.X - h, C.Y - h}, {C.X + h, C.Y - h}, {C.X + h, C.Y + h}, {C.X - h, C.Y + h}});
        return;
    case ssCircle:
        break;
    }
    // Clears what an earlier call may have left in a vector that is used again.
    AVertices.clear();
}

// Pen colour and, for a filled symbol, the brush colour; an open symbol gets a clear brush so
// that only the outline is drawn.
void PrepareSymbol(TCanvas& ACanvas, TGraphicsColor AColor, bool AFilled)
{
    ACanvas.Pen.Color = AColor;
    if (AFilled)
        ACanvas.Brush.Color = AColor;
    else
    {
        ACanvas.Brush.Color = 0xFFFFFF;
        ACanvas.Brush.Style = bsClear;
    }
}

void DrawPolygonSymbol(TSymbolShape AShape, TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize,
                       bool AFilled)
{
    const TCanvasStateSaver saver(ACanvas);
    PrepareSymbol(ACanvas, AColor, AFilled);
    // The closed outline; kept per thread, so that a layer's hundred thousand symbols allocate
    // nothing for it.
    thread_local std::vector<TPoint> points;
    // The call replaces the points of the previous symbol, so nothing has to be cleared before it.
    SymbolVertices(AShape, ACenter, ASize, points);
    // There must be a first vertex, so AShape may not be ssCircle here; DrawSymbol sends circles
    // to DrawCircleSymbol.
    points.push_back(points.front());
    ACanvas.Polygon(points);
}

// The vertices are those of the canvas version, but the first is not repeated at the end, since an
// SVG polygon closes itself. An open symbol gets the fill "none", the counterpart of the clear
// brush.
std::string PolygonAsSVG(TSymbolShape AShape, TPoint ACenter, const std::string& AHTMLColor, int ASize, bool AFilled)
{
    std::string result = "<polygon";
    AppendAttribute(result, "fill", AFilled ? AHTMLColor : std::string("none"));
    AppendAttribute(result, "stroke", AHTMLColor);
    result += " points=\"";
    bool first = true;
    std::vector<TPoint> vertices;
    SymbolVertices(AShape, ACenter, ASize, vertices);
    for (const TPoint& p : vertices)
    {
        if (!first)
            result += ' ';
        first = false;
        AppendPoint(result, p);
    }
    result += "\" />";
    return result;
}

// Sums of arrow vectors, formed in double precision before anything becomes a pixel.
TVector2D Plus(TVector2D A, TVector2D B)
{
    return TVector2D::Create(A.X + B.X, A.Y + B.Y);
}

TVector2D Minus(TVector2D A, TVector2D B)
{
    return TVector2D::Create(A.X - B.X, A.Y - B.Y);
}

// A vector relative to the arrow's origin, turned into a pixel: each coordinate cut toward zero.
TPoint ArrowPixel(TPoint AOrigin, TVector2D AVector)
{
    // The offset is cut, not the sum, so opposite vectors land symmetrically about the origin: 2.7
    // and -2.7 move the pixel by 2 and -2.
    return TPoint{AOrigin.X + static_cast<int>(Trunc(AVector.X)), AOrigin.Y + static_cast<int>(Trunc(AVector.Y))};
}

// One stroke of an arrow in pixels. DrawArrow and SVGArrow both turn the same list into lines, so
// the two outputs agree.
struct TArrowSegment
{
    TPoint From;
    TPoint To;
};

// The segments of an arrow, in drawing order; false for a kind outside the four.
bool ArrowSegments(TPoint AOrigin, TVector2D ADirection, TArrowType AArrowType, std::vector<TArrowSegment>& ASegments)
{
    const double CHalberOeffnungswinkel = 0.5235987755982988; // 30 degrees
    const TVector2D top = ADirection;
    // Leads from the tip a third of the length back, so the barbs end beside the shaft at two
    // thirds of its length.
    const TVector2D neck = ADirection * (-1.0 / 3.0);
    // A quarter of the length across the shaft; the factor is 0.24999999999999997 in double
    // precision, and that is what decides where a barb lands.
    const TVector2D opening = TVector2D::Create(-ADirection.Y, ADirection.X) * (0.5 * std::sin(CHalberOeffnungswinkel));
    const TVector2D minusTop = top * -1.0;
    const TPoint t = ArrowPixel(AOrigin, top);
    const TPoint mt = ArrowPixel(AOrigin, minusTop);
    switch (AArrowType)
    {
    // Both kinds get the same three strokes, so ADirection alone decides which way the arrow
    // points.
    case atNormal:
    case atReverse:
        // Origin (100, 100) and direction (0, -30) give the tip (100, 70) and barbs ending at
        // (107, 80) and (93, 80): the opening is just under 7.5 and is cut to 7.
        ASegments = {{AOrigin, t},
                     {t, ArrowPixel(AOrigin, Plus(Plus(top, neck), opening))},
                     {t, ArrowPixel(AOrigin, Minus(Plus(top, neck), opening))}};
        return true;
    // A line through the origin to both sides, with one barb at each end on opposite sides.
    // Direction (0, -30) puts the barb ends at (-7, -20) and (7, 20) from the origin.
    case atDextral:
        ASegments = {{AOrigin, t},
                     {t, ArrowPixel(AOrigin, Minus(Plus(top, neck), opening))},
                     {AOrigin, mt},
                     {mt, ArrowPixel(AOrigin, Plus(Minus(minusTop, neck), opening))}};
        return true;
    // The mirror image of atDextral: the same direction puts the barb ends at (7, -20) and (-7,
    // 20) from the origin.
    case atSinistral:
        ASegments = {{AOrigin, t},
                     {t, ArrowPixel(AOrigin, Plus(Plus(top, neck), opening))},
                     {AOrigin, mt},
                     {mt, ArrowPixel(AOrigin, Minus(Minus(minusTop, neck), opening))}};
        return true;
    }
    return false;
}

// The blank at the end separates the command from the next one, so finished pieces of path data
// can simply be joined, as TeilKreisToSVGPath does.
void AppendPathCommand(std::string& APath, char ACommand, TPoint APoint)
{
    APath += ACommand;
    AppendPoint(APath, APoint);
    APath += ' ';
}

// Gives one line of the small circle: the centre's alpha is kept and the radius is added to its
// phi, so a centre at phi 30 degrees with a radius of 10 starts at phi 40. Turning this line about
// the centre traces the circle.
TLinear KleinKreisStart(TLinear ACenterOfKleinKreis, double ARadiusOfKleinKreisInRad)
{
    return TLinear::CreateRad(ACenterOfKleinKreis.GetAlphaRad(),
                              ACenterOfKleinKreis.GetPhiRad() + ARadiusOfKleinKreisInRad);
}

// A whole turn in radians. The small circles run up to it, which brings their last point back to
// the first and closes them.
constexpr double CFullCircle = 6.283185307179586;
} // namespace

std::string HTMLColor(TGraphicsColor AColor)
{
    const TGraphicsColor rgb = ColorToRGB(AColor);
    std::string result = "#";
    // Two digits for each component, the high half first and red before green and blue: 255, 128
    // and 0 give #FF8000.
    for (const std::uint8_t component : {Red(rgb), Green(rgb), Blue(rgb)})
    {
        result += CHexDigits[component >> 4];
        result += CHexDigits[component & 0xF];
    }
    return result;
}

void DrawSymbol(TSymbol ASymbol, TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize)
{
    TSymbolShape shape;
    bool filled;
    // The shape and the filling have a value only after SymbolShape has returned true, so the
    // throw must come before their first use.
    if (!SymbolShape(ASymbol, shape, filled))
        throw Exception(Format("Unerwartetes Symbol(%d) in DrawSymbol", {static_cast<std::int64_t>(ASymbol)}));
    if (shape == ssCircle)
        DrawCircleSymbol(ACanvas, ACenter, AColor, ASize, filled);
    else
        DrawPolygonSymbol(shape, ACanvas, ACenter, AColor, ASize, filled);
}

// For callers that know the shape: the filling comes as a flag of its own instead of being read
// from a TSymbol.
void DrawTriangleSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled)
{
    DrawPolygonSymbol(ssTriangle, ACanvas, ACenter, AColor, ASize, AFilled);
}

void DrawDiamondSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled)
{
    DrawPolygonSymbol(ssDiamond, ACanvas, ACenter, AColor, ASize, AFilled);
}

void DrawSquareSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled)
{
    DrawPolygonSymbol(ssSquare, ACanvas, ACenter, AColor, ASize, AFilled);
}

void DrawCircleSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled)
{
    const TCanvasStateSaver saver(ACanvas);
    PrepareSymbol(ACanvas, AColor, AFilled);
    // The same half size as in SymbolVertices, so a circle fills the same box as a square of equal
    // ASize.
    const int h = ASize / 2;
    ACanvas.Ellipse(ACenter.X - h, ACenter.Y - h, ACenter.X + h, ACenter.Y + h);
}

std::string SymbolAsSVG(TSymbol ASymbol, TPoint ACenter, const std::string& AHTMLColor, int ASize)
{
    TSymbolShape shape;
    bool filled;
    if (!SymbolShape(ASymbol, shape, filled))
        throw Exception(Format("Unerwartetes Symbol(%d) in SymbolAsSVG", {static_cast<std::int64_t>(ASymbol)}));
    // CircleAsSVG takes a radius where the polygon writer takes the full size. Halving here gives
    // the same whole number that DrawCircleSymbol works with.
    if (shape == ssCircle)
        return CircleAsSVG(ACenter, AHTMLColor, ASize / 2, filled);
    return PolygonAsSVG(shape, ACenter, AHTMLColor, ASize, filled);
}

std::string TriangleAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ASize, bool AFilled)
{
    return PolygonAsSVG(ssTriangle, ACenter, AHTMLColor, ASize, AFilled);
}

std::string DiamondAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ASize, bool AFilled)
{
    return PolygonAsSVG(ssDiamond, ACenter, AHTMLColor, ASize, AFilled);
}

std::string SquareAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ASize, bool AFilled)
{
    return PolygonAsSVG(ssSquare, ACenter, AHTMLColor, ASize, AFilled);
}

std::string CircleAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ARadius, bool AFilled)
{
    std::string result = "<circle";
    AppendAttribute(result, "fill", AFilled ? AHTMLColor : std::string("none"));
    AppendAttribute(result, "stroke", AHTMLColor);
    AppendAttribute(result, "cx", ACenter.X);
    AppendAttribute(result, "cy", ACenter.Y);
    AppendAttribute(result, "r", ARadius);
    result += " />";
    return result;
}

void DrawPoint(TCanvas& ACanvas, TPoint APos, TGraphicsColor AColor)
{
    ACanvas.SetPixel(APos.X, APos.Y, AColor);
}

// SVG has no single pixel to set, so a small filled circle of radius 1 stands for the point.
std::string PointAsSVG(TPoint APos, const std::string& AHTMLColor)
{
    std::string result = "<circle";
    AppendAttribute(result, "cx", APos.X);
    AppendAttribute(result, "cy", APos.Y);
    result += " r=\"1\"";
    AppendAttribute(result, "stroke", AHTMLColor);
    AppendAttribute(result, "fill", AHTMLColor);
    result += " />";
    return result;
}

void DrawSpot(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector, TLinear ASpot,
              TGraphicsColor AColor, const std::string& AText, TGraphicsColor ATextColor)
{
    // Measured with the font the canvas has now. Only the font's colour is changed below, so the
    // size still holds when the text is written.
    const TTextExtent extent = ACanvas.TextExtent(AText);
    const int width = extent.Width / 2;
    const int height = extent.Height / 2;
    // The disc takes the larger half extent and two pixels of margin: a text of 14 by 10 pixels
    // gives max(7, 5) + 2 = 9.
    const int radius = std::max(width, height) + 2;
    const TPoint p = AProjector.Project(ASpot, ACenter, ARadius);
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Brush.Color = AColor;
    ACanvas.Pen.Color = AColor;
    ACanvas.Font.Color = ATextColor;
    // The disc has to come before the text, which is written on top of it and would otherwise be
    // painted over.
    ACanvas.Ellipse(p.X - radius, p.Y - radius, p.X + radius, p.Y + radius);
    ACanvas.TextOut(p.X - width, p.Y - height, AText);
}

std::string SpotAsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TLinear ASpot,
                      const std::string& AColor, const std::string& AText, const std::string& ATextColor,
                      const std::string& ADescription)
{
    const TPoint centerCircle = AProjector.Project(ASpot, ACenter, ARadius);
    // SVG places a text by its baseline. Five pixels down put letters of size 12 roughly in the
    // middle of the disc; "middle" centres them across.
    const TPoint centerText{centerCircle.X, centerCircle.Y + 5};
    // Later elements are painted over earlier ones, so the text has to follow the circle. The
    // radius is fixed at 8, as no canvas is at hand to measure the text: unlike in DrawSpot, a
    // longer text does not widen the disc.
    return SVGGroup(ADescription, SVGCircle(centerCircle, 8, AColor, AColor) +
                                      SVGText(centerText, "Verdana", 12, AText, ATextColor, "middle", {}));
}

void DrawArrow(TCanvas& ACanvas, TGraphicsColor AColor, TPoint AOrigin, TVector2D ADirection, TArrowType AArrowType)
{
    std::vector<TArrowSegment> segments;
    // The kind is checked before the pen is touched, so an unexpected one throws with the canvas
    // unchanged.
    if (!ArrowSegments(AOrigin, ADirection, AArrowType, segments))
        throw Exception(Format("Unerwarteter ArrowType (%d) in DrawArrow", {static_cast<std::int64_t>(AArrowType)}));
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Pen.Color = AColor;
    // The same width that SVGArrow gives its lines; change both together.
    ACanvas.Pen.Width = 3;
    for (const TArrowSegment& segment : segments)
        ACanvas.Line(segment.From, segment.To);
}

std::string SVGArrow(TPoint /*ACenter*/, int /*ARadius*/, const std::string& AStrokeColor, TPoint AOrigin,
                     TVector2D ADirection, TArrowType AArrowType)
{
    std::vector<TArrowSegment> segments;
    if (!ArrowSegments(AOrigin, ADirection, AArrowType, segments))
        throw Exception(Format("Unerwarteter ArrowType (%d) in SVGArrow", {static_cast<std::int64_t>(AArrowType)}));
    std::string lines;
    for (const TArrowSegment& segment : segments)
        lines += SVGLine(segment.From, segment.To, 3, AStrokeColor);
    return SVGGroup("Versatz", lines);
}

std::string SVGLine(TPoint AFrom, TPoint ATo, int AWidth, const std::string& AColorString)
{
    std::string result = "<line";
    AppendAttribute(result, "x1", AFrom.X);
    AppendAttribute(result, "y1", AFrom.Y);
    AppendAttribute(result, "x2", ATo.X);
    AppendAttribute(result, "y2", ATo.Y);
    AppendAttribute(result, "stroke-width", AWidth);
    AppendAttribute(result, "stroke", AColorString);
    result += "/>";
    return result;
}

std::string SVGText(TPoint APoint, const std::string& ASchriftart, int ASize, const std::string& ATextToDisplay,
                    const std::string& ATextColor, const std::string& ATextAnchor, const std::string& AShift)
{
    std::string result = "<text";
    AppendAttribute(result, "x", APoint.X);
    AppendAttribute(result, "y", APoint.Y);
    AppendAttribute(result, "font-family", ASchriftart);
    AppendAttribute(result, "font-size", ASize);
    AppendAttribute(result, "fill", ATextColor);
    // An empty anchor or shift leaves its attribute out, so the element keeps what it inherits or
    // the SVG default.
    if (!ATextAnchor.empty())
        AppendAttribute(result, "text-anchor", ATextAnchor);
    if (!AShift.empty())
        AppendAttribute(result, "dy", AShift);
    result += '>';
    // The text is content, not an attribute: a "<" or "&" in it would be read as markup if it went
    // in unescaped.
    AppendXMLEscaped(result, ATextToDisplay);
    result += "</text>";
    return result;
}

// ASVGElements goes in as it stands, so it must be finished markup whose texts have been escaped
// by their own writers. An empty description gives a group without an id.
std::string SVGGroup(const std::string& ADescription, const std::string& ASVGElements)
{
    std::string result = "<g";
    if (!ADescription.empty())
        AppendAttribute(result, "id", ADescription);
    result += '>';
    result += ASVGElements;
    result += "</g>";
    return result;
}

std::string SVGCircle(TPoint ACenter, int ARadius, const std::string& AStrokeColor, const std::string& AFillColor)
{
    std::string result = "<circle";
    AppendAttribute(result, "cx", ACenter.X);
    AppendAttribute(result, "cy", ACenter.Y);
    AppendAttribute(result, "r", ARadius);
    AppendAttribute(result, "stroke", AStrokeColor);
    AppendAttribute(result, "fill", AFillColor);
    result += " />";
    return result;
}

std::string SVGArc(TPoint ALeftTop, TPoint ARightBottom, TPoint AStartPoint, TPoint AEndPoint,
                   const std::string& AColor)
{
    std::string result = "<path d=\"M ";
    AppendPoint(result, AStartPoint);
    result += " A ";
    // The radii are half the width and height of the box, cut to whole pixels: a box from (0, 0)
    // to (201, 100) gives 100 and 50.
    AppendInteger(result, (ARightBottom.X - ALeftTop.X) / 2);
    result += ' ';
    AppendInteger(result, (ARightBottom.Y - ALeftTop.Y) / 2);
    // No rotation of the ellipse, then the large-arc and sweep flags, both 0: of the possible arcs
    // this picks the short one that runs counterclockwise on the screen. Swapping start and end
    // therefore gives a different arc.
    result += " 0 0 0 ";
    AppendPoint(result, AEndPoint);
    result += "\" style=\"stroke:";
    AppendXMLEscaped(result, AColor);
    result += "; fill:none\"/>";
    return result;
}

namespace
{
// The cosines and sines of the angles Start, Start + Step, ... of one circle, accumulated as the
// generator accumulates them. Every great circle of a layer turns by the same 37 angles: the
// table is kept per thread and made anew only when another sequence is asked for.
class TAngleTable
{
public:
    // Longer sequences are not kept.
    static constexpr std::int64_t CMaxCount = 4096;

    void Prepare(double AStart, double AStep, std::int64_t ACount)
    {
        // Exact comparison is wanted here, as a start or step that differs ever so little makes
        // other angles. The NaN members equal nothing, so the first call fills the table.
        if (AStart == FStart && AStep == FStep && ACount == FCount)
            return;
        FCos.resize(static_cast<std::size_t>(ACount));
        FSin.resize(static_cast<std::size_t>(ACount));
        // The angle is summed up step by step instead of being computed as AStart + i * AStep.
        // CalculateCircleInSphere adds in the same way when it works without the table, so both
        // ways meet the same rounded angles.
        double winkel = AStart;
        for (std::size_t i = 0; i < FCos.size(); ++i)
        {
            FCos[i] = std::cos(winkel);
            FSin[i] = std::sin(winkel);
            winkel += AStep;
        }
        FStart = AStart;
        FStep = AStep;
        FCount = ACount;
    }
    // The index is not checked: it must lie below the ACount of the last Prepare, which may have
    // been made for another circle.
    double Cos(std::int64_t AIndex) const { return FCos[static_cast<std::size_t>(AIndex)]; }
    double Sin(std::int64_t AIndex) const { return FSin[static_cast<std::size_t>(AIndex)]; }

private:
    double FStart = std::numeric_limits<double>::quiet_NaN();
    double FStep = std::numeric_limits<double>::quiet_NaN();
    std::int64_t FCount = -1;
    std::vector<double> FCos;
    std::vector<double> FSin;
};
} // namespace

// Turns AStartLinear about ADrehachse through the given angles and reports the projected points in
// order. ALastPoint follows along and ends as the last point reported. When the end lies a whole
// step or more behind the start, seen in the direction of the step, no point is made and
// ALastPoint stays as it was.
void CalculateCircleInSphere(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                             TLinear ADrehachse, double AStartWinkelInRad, double AWinkelStepInRad,
                             double AEndWinkelInRad, const TPrPointCalculated& ACallback, TPoint& ALastPoint)
{
    // The number of points is found by dividing by the step, so 0 has to be turned away first.
    if (AWinkelStepInRad == 0)
        throw Exception("Unerwartete Schrittweite 0 in CalculateCircleInSphere");
    const TVector3 startVektor = TVector3::CreateLinear(AStartLinear).OrientToPositiveZ();
    // The axis is the same for every step: its orientation and its vector are worked out once,
    // and the turns by the same angles take their cosines and sines from a table.
    const TLinear drehachse = TVector3::CreateLinear(ADrehachse).OrientToPositiveZ().ToLinear();
    const TVector3 drehachsenVektor = TVector3::CreateLinear(drehachse);
    // One more than the steps, so that both ends are included: 180 degrees by 5 make 36 + 1 = 37
    // points. A range that is no multiple of the step is overrun: 12 degrees by 5 give Ceil(2.4) +
    // 1 = 4 points, at 0, 5, 10 and 15.
    const std::int64_t stepCount = Ceil((AEndWinkelInRad - AStartWinkelInRad) / AWinkelStepInRad) + 1;
    // One table for each thread, so the threads of GrosskreisOfPolesPoints can run through here at
    // once without a lock.
    thread_local TAngleTable angles;
    const bool tabled = stepCount <= TAngleTable::CMaxCount;
    // A count of zero or less must not reach Prepare, where the conversion to an unsigned size
    // would make a negative one huge.
    if (tabled && stepCount > 0)
        angles.Prepare(AStartWinkelInRad, AWinkelStepInRad, stepCount);
    // Formed in 64 bits, since the square of a radius above 46340 no longer fits a 32-bit int.
    const std::int64_t radiusSquared = static_cast<std::int64_t>(ARadius) * ARadius;
    double winkelRad = AStartWinkelInRad;
    bool first = true;
    for (std::int64_t i = 0; i < stepCount; ++i)
    {
        const TRotationsMatrix drehTensor =
            tabled ? TRotationsMatrix::Create(drehachsenVektor, angles.Cos(i), angles.Sin(i))
                   : TRotationsMatrix::Create(drehachsenVektor, std::cos(winkelRad), std::sin(winkelRad));
        TVector3 gedreht = drehTensor * startVektor;
        // A line has two ends and the one with positive Z is drawn. Where the circle passes
        // through the horizontal, the point therefore jumps to the opposite side of the net.
        if (gedreht.Z < 0)
            gedreht = gedreht * -1.0;
        const TPoint current = AProjector.Project(gedreht.ToLinear(), ACenter, ARadius);
        // A gap wider than ARadius is taken for that jump and opens a new piece, so no line
        // crosses the net. With radius 200, (10, 100) and (390, 110) give 144400 + 100 = 144500,
        // more than 40000; neighbours 17 pixels apart give 289 and are joined. The step must be
        // small enough to keep true neighbours within the radius.
        const std::int64_t dx = static_cast<std::int64_t>(ALastPoint.X) - current.X;
        const std::int64_t dy = static_cast<std::int64_t>(ALastPoint.Y) - current.Y;
        // The first point always opens a piece, wherever the caller's last point was.
        ACallback(current, first || dx * dx + dy * dy > radiusSquared ? pcMoveTo : pcLineTo);
        first = false;
        ALastPoint = current;
        // Carried along for sequences that are too long for the table, which take their angle from
        // here.
        winkelRad += AWinkelStepInRad;
    }
}

void DrawKreis(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
               TLinear ADrehachse, TGraphicsColor AColor, int AWidth, double AStartWinkelInRad, double AWinkelStepInRad,
               double AEndWinkelInRad)
{
    // For callers that do not need the last point. What it starts with has no effect on the
    // drawing, because the first point opens a piece in any case.
    TPoint lastPoint;
    DrawKreisWithLastPoint(ACanvas, AProjector, ACenter, ARadius, AStartLinear, ADrehachse, AColor, AWidth,
                           AStartWinkelInRad, AWinkelStepInRad, AEndWinkelInRad, lastPoint);
}

void DrawKreisWithLastPoint(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius,
                            TLinear AStartLinear, TLinear ADrehachse, TGraphicsColor AColor, int AWidth,
                            double AStartWinkelInRad, double AWinkelStepInRad, double AEndWinkelInRad,
                            TPoint& ALastPoint)
{
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Pen.Color = AColor;
    ACanvas.Pen.Width = AWidth;
    // Passes the points straight to the canvas. LineTo starts from the canvas's current position,
    // so nothing else may move that position while the circle is being calculated.
    const auto drawPoint = [&ACanvas](TPoint APoint, TPointConnectMode AConnectMode)
    {
        switch (AConnectMode)
        {
        case pcMoveTo:
            ACanvas.MoveTo(APoint);
            return;
        case pcLineTo:
            ACanvas.LineTo(APoint);
            return;
        }
        // Both modes return above, so only a value outside the two gets here.
        throw Exception(Format("Unerwarteter PointConnectMode (%d) in DrawKreis.DrawPoint.",
                               {static_cast<std::int64_t>(AConnectMode)}));
    };
    CalculateCircleInSphere(AProjector, ACenter, ARadius, AStartLinear, ADrehachse, AStartWinkelInRad, AWinkelStepInRad,
                            AEndWinkelInRad, drawPoint, ALastPoint);
}

std::string KreisToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                           TLinear ADrehachse, int AWidth, double AStartWinkelInRad, double AWinkelStepInRad,
                           double AEndWinkelInRad)
{
    TPoint lastPoint;
    return KreisToSVGPathWithLastPoint(AProjector, ACenter, ARadius, AStartLinear, ADrehachse, AWidth,
                                       AStartWinkelInRad, AWinkelStepInRad, AEndWinkelInRad, lastPoint);
}

std::string KreisToSVGPathWithLastPoint(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                                        TLinear ADrehachse, int /*AWidth*/, double AStartWinkelInRad,
                                        double AWinkelStepInRad, double AEndWinkelInRad, TPoint& ALastPoint)
{
    // Collects bare path data without an element around it; SVGPath makes the element. A circle of
    // which no point is made gives an empty string.
    std::string path;
    const auto drawPoint = [&path](TPoint APoint, TPointConnectMode AConnectMode)
    {
        switch (AConnectMode)
        {
        case pcMoveTo:
            AppendPathCommand(path, 'M', APoint);
            return;
        case pcLineTo:
            AppendPathCommand(path, 'L', APoint);
            return;
        }
        throw Exception(Format("Unerwarteter PointConnectMode (%d) in KreisToSVGPathWithLastPoint.DrawPoint.",
                               {static_cast<std::int64_t>(AConnectMode)}));
    };
    CalculateCircleInSphere(AProjector, ACenter, ARadius, AStartLinear, ADrehachse, AStartWinkelInRad, AWinkelStepInRad,
                            AEndWinkelInRad, drawPoint, ALastPoint);
    return path;
}

// The colour is escaped, the path data is not: it has to consist of commands and numbers, as the
// ...ToSVGPath functions write them. Without fill="none" SVG would fill the area that the path
// encloses with black.
std::string SVGPath(const std::string& AStrokeColor, const std::string& APathData)
{
    std::string result = "<path stroke=\"";
    AppendXMLEscaped(result, AStrokeColor);
    result += "\" fill=\"none\" d=\"";
    result += APathData;
    result += "\" />";
    return result;
}

namespace
{
// The step along a great circle: 5 degrees, 37 points over the half circle.
constexpr double CGrosskreisStep = 0.08726646259971647;

// The two ends of the strike line of a plane with pole APole: the arc of its great circle runs
// from the first to the second.
TLinear StrikeStart(TLinear APole)
{
    // A horizontal line a quarter turn from the pole's alpha is perpendicular to the pole whatever
    // its phi, so it lies in the plane. A pole at alpha 30 degrees gives 120 here and 300 in
    // StrikeEnd.
    return TLinear::CreateRad(APole.GetAlphaRad() + CPi / 2, 0);
}

TLinear StrikeEnd(TLinear APole)
{
    return TLinear::CreateRad(APole.GetAlphaRad() + 3 * CPi / 2, 0);
}

// The end of the strike line that the arc reaches. The last rotation, by 180 degrees, lands on
// the horizontal at one end of the strike line or, when rounding leaves it a hair above the
// horizontal, on its antipode at the other end: the arc is closed at the end its last point lies
// at, never by a line across the net to the opposite one.
TPoint GrosskreisClosingPoint(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear APole,
                              TPoint ALastPoint)
{
    const TPoint start = AProjector.Project(StrikeStart(APole), ACenter, ARadius);
    const TPoint end = AProjector.Project(StrikeEnd(APole), ACenter, ARadius);
    const auto squaredDistance = [ALastPoint](TPoint APoint)
    {
        const std::int64_t dx = static_cast<std::int64_t>(APoint.X) - ALastPoint.X;
        const std::int64_t dy = static_cast<std::int64_t>(APoint.Y) - ALastPoint.Y;
        return dx * dx + dy * dy;
    };
    // Squared distances are enough to tell which end is nearer. A tie goes to StrikeEnd, the
    // regular goal of a turn by 180 degrees.
    return squaredDistance(start) < squaredDistance(end) ? start : end;
}
} // namespace

// Turns one end of the strike line by 180 degrees about the pole. The lines of the plane are all
// perpendicular to the pole, so this half turn sweeps the whole plane, and the result can be drawn
// or written later without the projector.
TGrosskreisPoints GrosskreisOfPolePoints(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear APole)
{
    TGrosskreisPoints result;
    const auto keepPoint = [&result](TPoint APoint, TPointConnectMode AConnectMode)
    {
        // The arrays have a fixed size. A smaller CGrosskreisStep makes more points and needs a
        // larger CMaxCount, or this throws.
        if (result.Count == TGrosskreisPoints::CMaxCount)
            throw Exception("Zu viele Punkte in GrosskreisOfPolePoints");
        result.Points[result.Count] = APoint;
        result.Modes[result.Count] = AConnectMode;
        ++result.Count;
    };
    TPoint lastPoint;
    CalculateCircleInSphere(AProjector, ACenter, ARadius, StrikeStart(APole), APole, 0, CGrosskreisStep, CPi, keepPoint,
                            lastPoint);
    // Possible only after the run, because the choice of the end depends on where the last point
    // came to lie.
    result.Closing = GrosskreisClosingPoint(AProjector, ACenter, ARadius, APole, lastPoint);
    return result;
}

void DrawGrosskreisPoints(TCanvas& ACanvas, const TGrosskreisPoints& APoints, TGraphicsColor AColor, int AWidth)
{
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Pen.Color = AColor;
    ACanvas.Pen.Width = AWidth;
    // The points must be replayed in their stored order: a line starts at the point before it, and
    // a stored move marks where the arc changes to the other side of the net.
    for (int i = 0; i < APoints.Count; ++i)
        if (APoints.Modes[i] == pcMoveTo)
            ACanvas.MoveTo(APoints.Points[i]);
        else
            ACanvas.LineTo(APoints.Points[i]);
    // The closing line belongs to the circle: its colour and width.
    ACanvas.LineTo(APoints.Closing);
}

std::string GrosskreisPointsToSVGPath(const TGrosskreisPoints& APoints)
{
    std::string path;
    for (int i = 0; i < APoints.Count; ++i)
        AppendPathCommand(path, APoints.Modes[i] == pcMoveTo ? 'M' : 'L', APoints.Points[i]);
    // Put together by hand, as AppendPathCommand would leave a blank at the end of the path data.
    path += 'L';
    AppendPoint(path, APoints.Closing);
    return path;
}

namespace
{
// Below this many planes one thread is quicker than starting others.
constexpr std::size_t CGrosskreisParallelMin = 2048;
} // namespace

// Entry i of APoints belongs to pole i, whichever thread computes it. APoleOf and AProjector may
// be used by several threads at once and have to allow that. The vector gets its full size before
// the threads start, since growing it later would move entries that others are writing. Earlier
// contents are overwritten.
void GrosskreisOfPolesPoints(std::size_t ACount, const std::function<TLinear(std::size_t AIndex)>& APoleOf,
                             const TProjector& AProjector, TPoint ACenter, int ARadius,
                             std::vector<TGrosskreisPoints>& APoints)
{
    // Each thread fills its own part of the result.
    APoints.resize(ACount);
    ParallelFor(ACount, CGrosskreisParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                        APoints[i] = GrosskreisOfPolePoints(AProjector, ACenter, ARadius, APoleOf(i));
                });
}

void DrawGrosskreisOfPole(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear APole,
                          TGraphicsColor AColor, int AWidth)
{
    // The points are complete before the canvas is touched, so an error while computing them
    // leaves nothing half drawn.
    DrawGrosskreisPoints(ACanvas, GrosskreisOfPolePoints(AProjector, ACenter, ARadius, APole), AColor, AWidth);
}

std::string GrosskreisOfPoleToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear APole,
                                      int /*AWidth*/)
{
    return GrosskreisPointsToSVGPath(GrosskreisOfPolePoints(AProjector, ACenter, ARadius, APole));
}

void DrawKleinKreis(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius,
                    TLinear ACenterOfKleinKreis, double ARadiusOfKleinKreisInRad, TGraphicsColor AColor)
{
    // A full turn about the centre in steps of one degree, with a pen width of 2. Where the circle
    // reaches beyond the horizontal, that part appears on the opposite side of the net as a piece
    // of its own.
    DrawKreis(ACanvas, AProjector, ACenter, ARadius, KleinKreisStart(ACenterOfKleinKreis, ARadiusOfKleinKreisInRad),
              ACenterOfKleinKreis, AColor, 2, 0, CDegToRad, CFullCircle);
}

std::string KleinKreisToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear ACenterOfKleinKreis,
                                double ARadiusOfKleinKreisInRad)
{
    // Start line, axis, step and end angle match DrawKleinKreis, so the exported circle runs
    // through the same pixels as the drawn one.
    return KreisToSVGPath(AProjector, ACenter, ARadius, KleinKreisStart(ACenterOfKleinKreis, ARadiusOfKleinKreisInRad),
                          ACenterOfKleinKreis, 2, 0, CDegToRad, CFullCircle);
}

void DrawTeilKreis(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                   TLinear ADrehachse, double AStartWinkelInRad, double AWinkelStepInRad, double AEndWinkelInRad,
                   TGraphicsColor AColor)
{
    ACanvas.MoveTo(AProjector.Project(AStartLinear, ACenter, ARadius));
    // The arc extends to both sides of AStartLinear: this run turns one way, the next the other.
    // Start 0, step 1 and end 30 degrees cover -30 to 30 in all.
    DrawKreis(ACanvas, AProjector, ACenter, ARadius, AStartLinear, ADrehachse, AColor, 2, AStartWinkelInRad,
              AWinkelStepInRad, AEndWinkelInRad);
    // All three angles change sign together. Their quotient, and with it the number of points,
    // stays the same; negating only some of them would change the count or leave no points.
    DrawKreis(ACanvas, AProjector, ACenter, ARadius, AStartLinear, ADrehachse, AColor, 2, -AStartWinkelInRad,
              -AWinkelStepInRad, -AEndWinkelInRad);
}

std::string TeilKreisToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                               TLinear ADrehachse, double AStartWinkelInRad, double AWinkelStepInRad,
                               double AEndWinkelInRad)
{
    std::string path;
    AppendPathCommand(path, 'M', AProjector.Project(AStartLinear, ACenter, ARadius));
    path += KreisToSVGPath(AProjector, ACenter, ARadius, AStartLinear, ADrehachse, 2, AStartWinkelInRad,
                           AWinkelStepInRad, AEndWinkelInRad);
    // This half begins with an 'M' of its own, so both can stand in one path without a line from
    // the end of the first to the start of the second.
    path += KreisToSVGPath(AProjector, ACenter, ARadius, AStartLinear, ADrehachse, 2, -AStartWinkelInRad,
                           -AWinkelStepInRad, -AEndWinkelInRad);
    return path;
}
