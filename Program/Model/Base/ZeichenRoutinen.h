#pragma once

// The drawing primitives every plot shares: plot symbols, labelled spots, slip-sense arrows,
// circles on the sphere and small SVG element builders. Every primitive exists twice: the canvas
// form draws at once and gives the canvas back with the pen, brush and font it had; the SVG form
// draws nothing and returns the text of one SVG element (or a group of them), with colours given
// as colour strings made by HTMLColor. Text and attribute values are XML-escaped; element
// strings contain no line breaks and no separators between elements.

#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Projector.h"
#include "Mathematik/Vector2D.h"
#include "Model/Base/Canvas.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The kinds of slip-sense arrows.
enum TArrowType : int
{
    atNormal = 0,
    atReverse = 1,
    atDextral = 2,
    atSinistral = 3
};

// How a point of a circle on the sphere joins the curve.
enum TPointConnectMode : int
{
    pcMoveTo = 0, // starts a new piece of the curve
    pcLineTo = 1  // continues the curve to the point
};

using TPrPointCalculated = std::function<void(TPoint APoint, TPointConnectMode AConnectMode)>;

// "#" and red, green and blue as two upper-case hexadecimal digits each, system colours resolved.
std::string HTMLColor(TGraphicsColor AColor);

// --- Symbols ---------------------------------------------------------------------------------

void DrawSymbol(TSymbol ASymbol, TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize);
void DrawTriangleSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled);
void DrawDiamondSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled);
void DrawSquareSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled);
void DrawCircleSymbol(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, int ASize, bool AFilled);

std::string SymbolAsSVG(TSymbol ASymbol, TPoint ACenter, const std::string& AHTMLColor, int ASize);
std::string TriangleAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ASize, bool AFilled);
std::string DiamondAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ASize, bool AFilled);
std::string SquareAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ASize, bool AFilled);
std::string CircleAsSVG(TPoint ACenter, const std::string& AHTMLColor, int ARadius, bool AFilled);

// One plotted point: a pixel on the canvas; in SVG a dot of radius 1 whose stroke and fill both
// have the point's colour.
void DrawPoint(TCanvas& ACanvas, TPoint APos, TGraphicsColor AColor);
std::string PointAsSVG(TPoint APos, const std::string& AHTMLColor);

// --- Spots and arrows ------------------------------------------------------------------------

// A labelled disc at the projected orientation ASpot of the net (ACenter, ARadius). The canvas
// form sizes the disc to the text in the canvas's font; the SVG form uses radius 8 and font
// size 12 and groups disc and label under ADescription.
void DrawSpot(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector, TLinear ASpot,
              TGraphicsColor AColor, const std::string& AText, TGraphicsColor ATextColor);
std::string SpotAsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TLinear ASpot,
                      const std::string& AColor, const std::string& AText, const std::string& ATextColor,
                      const std::string& ADescription);

// A slip-sense arrow from AOrigin along ADirection (pixels, y downward), pen width 3. In SVGArrow
// ACenter and ARadius are accepted and not used.
void DrawArrow(TCanvas& ACanvas, TGraphicsColor AColor, TPoint AOrigin, TVector2D ADirection, TArrowType AArrowType);
std::string SVGArrow(TPoint ACenter, int ARadius, const std::string& AStrokeColor, TPoint AOrigin, TVector2D ADirection,
                     TArrowType AArrowType);

// --- SVG element builders --------------------------------------------------------------------

std::string SVGLine(TPoint AFrom, TPoint ATo, int AWidth, const std::string& AColorString);
// An empty anchor or shift leaves the attribute out.
std::string SVGText(TPoint APoint, const std::string& ASchriftart, int ASize, const std::string& ATextToDisplay,
                    const std::string& ATextColor, const std::string& ATextAnchor = {}, const std::string& AShift = {});
// ASVGElements is SVG already and is inserted as given; an empty description gives a group
// without an id.
std::string SVGGroup(const std::string& ADescription, const std::string& ASVGElements);
// "<path stroke=\"%s\" fill=\"none\" d=\"%s\" />": an open outline of the given path data.
std::string SVGPath(const std::string& AStrokeColor, const std::string& APathData);
std::string SVGCircle(TPoint ACenter, int ARadius, const std::string& AStrokeColor, const std::string& AFillColor);
std::string SVGArc(TPoint ALeftTop, TPoint ARightBottom, TPoint AStartPoint, TPoint AEndPoint,
                   const std::string& AColor);

// --- Circles on the sphere -------------------------------------------------------------------

// Rotates AStartLinear about ADrehachse by Start, Start + Step, ... up to the first angle at or
// beyond End, brings each rotated direction into the lower hemisphere, projects it into the net
// (ACenter, ARadius) and hands the pixel to ACallback. The first point, and every point farther
// than the net radius from the one before, starts a new piece. ALastPoint receives the last
// pixel generated (unchanged when there was none). A step of 0 raises Exception.
void CalculateCircleInSphere(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                             TLinear ADrehachse, double AStartWinkelInRad, double AWinkelStepInRad,
                             double AEndWinkelInRad, const TPrPointCalculated& ACallback, TPoint& ALastPoint);

void DrawKreis(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
               TLinear ADrehachse, TGraphicsColor AColor, int AWidth, double AStartWinkelInRad, double AWinkelStepInRad,
               double AEndWinkelInRad);
void DrawKreisWithLastPoint(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius,
                            TLinear AStartLinear, TLinear ADrehachse, TGraphicsColor AColor, int AWidth,
                            double AStartWinkelInRad, double AWinkelStepInRad, double AEndWinkelInRad,
                            TPoint& ALastPoint);
// Path data: "M%d,%d " starts a piece, "L%d,%d " continues it. AWidth does not enter the data.
std::string KreisToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                           TLinear ADrehachse, int AWidth, double AStartWinkelInRad, double AWinkelStepInRad,
                           double AEndWinkelInRad);
std::string KreisToSVGPathWithLastPoint(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                                        TLinear ADrehachse, int AWidth, double AStartWinkelInRad,
                                        double AWinkelStepInRad, double AEndWinkelInRad, TPoint& ALastPoint);

// The half great circle of the plane whose pole is APole: from the strike line at the pole's
// azimuth + 90 degrees in steps of 5 degrees (37 points) in AColor and AWidth, then a line, in the
// same colour and width, to the end of the strike line that the arc reaches (the end nearer to its
// last point), so that the arc ends exactly on the primitive circle. The SVG form gives the path
// data, the closing point as "L%d,%d".
void DrawGrosskreisOfPole(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear APole,
                          TGraphicsColor AColor, int AWidth);
std::string GrosskreisOfPoleToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear APole,
                                      int AWidth);

// The points of that half great circle, worked out apart from drawing them: the same points and
// connect modes the generator gives, and the closing point. Pure computation, so layers with many
// planes can compute them on several threads and draw them in list order afterwards.
struct TGrosskreisPoints
{
    static constexpr int CMaxCount = 37;
    std::array<TPoint, CMaxCount> Points{};
    std::array<TPointConnectMode, CMaxCount> Modes{};
    int Count = 0;
    TPoint Closing{};
};
TGrosskreisPoints GrosskreisOfPolePoints(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear APole);
// The canvas calls and the path data of DrawGrosskreisOfPole and GrosskreisOfPoleToSVGPath.
void DrawGrosskreisPoints(TCanvas& ACanvas, const TGrosskreisPoints& APoints, TGraphicsColor AColor, int AWidth);
std::string GrosskreisPointsToSVGPath(const TGrosskreisPoints& APoints);
// The points of the half great circles of the poles APoleOf(0) .. APoleOf(ACount - 1) into
// APoints (resized to ACount), on several threads when there are many. APoints[i] belongs to pole
// i, so whatever is drawn or written from them keeps the list order. APoleOf is called from
// several threads at once.
void GrosskreisOfPolesPoints(std::size_t ACount, const std::function<TLinear(std::size_t AIndex)>& APoleOf,
                             const TProjector& AProjector, TPoint ACenter, int ARadius,
                             std::vector<TGrosskreisPoints>& APoints);

// The whole small circle of angular radius ARadiusOfKleinKreisInRad about ACenterOfKleinKreis,
// 361 points, pen width 2.
void DrawKleinKreis(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius,
                    TLinear ACenterOfKleinKreis, double ARadiusOfKleinKreisInRad, TGraphicsColor AColor);
std::string KleinKreisToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear ACenterOfKleinKreis,
                                double ARadiusOfKleinKreisInRad);

// An arc symmetric about AStartLinear: the circle from Start to End and its mirror from -Start to
// -End, pen width 2.
void DrawTeilKreis(TCanvas& ACanvas, const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                   TLinear ADrehachse, double AStartWinkelInRad, double AWinkelStepInRad, double AEndWinkelInRad,
                   TGraphicsColor AColor);
std::string TeilKreisToSVGPath(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStartLinear,
                               TLinear ADrehachse, double AStartWinkelInRad, double AWinkelStepInRad,
                               double AEndWinkelInRad);
