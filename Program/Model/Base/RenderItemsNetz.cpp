/*
 * Draws the frame of the plot: the net, the north arrow, the degree scale and the centre cross,
 * each on a canvas or as SVG elements. Each item has one routine that works out its geometry, and
 * both outputs go through it, so screen and export keep the same shape. The net leaves its lines
 * to a TNet it owns and hands it the current settings before each output. The scale runs through
 * its 36 positions twice, first to measure the labels and then to draw them, so that crowded
 * labels are thinned out while the ticks all stay.
 */
#include "Model/Base/RenderItemsNetz.h"

#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/TextPlacement.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <QRect>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Evaluated during static initialisation, for the sake of the calls and not the value. The &&
// chain stops at the first false, so a class is registered only if those before it were.
const bool CRegistered = RegisterRenderItemClass<TRINetz>() && RegisterRenderItemClass<TRINorth>() &&
                         RegisterRenderItemClass<TRIScale>() && RegisterRenderItemClass<TRICenter>();

// A point at ADistance from the centre in the direction w (radians, anticlockwise from east),
// each offset rounded before it is added.
TPoint PolarPoint(TPoint ACenter, double w, int ADistance)
{
    // Pixel rows grow downwards, so the sine is subtracted. With the centre (100, 100), w = 90
    // degrees and distance 50 the result is (100, 50), straight above the centre.
    return TPoint{ACenter.X + static_cast<int>(Round(std::cos(w) * ADistance)),
                  ACenter.Y - static_cast<int>(Round(std::sin(w) * ADistance))};
}

// The box a label of the scale fills, from its text position and its text.
using TLabelBox = std::function<QRect(TPoint ATextPosition, const std::string& AText)>;

// Every how many scale positions a label is written: each one where neighbouring labels stand
// apart, else every third (30, 60, ...), else every ninth (90, 180, 270). On a small net the
// labels of every 10 degrees would run together ("190180170").
int ScaleLabelStep(int ATextRadius, int ARadius, TPoint ACenter, const TLabelBox& ABox)
{
    // The index is the scale position: north adds a box too, for its empty text, so boxes[9]
    // belongs to "90".
    std::vector<QRect> boxes;
    TRIScale::CalculateScale(ATextRadius, ARadius, ACenter,
                             [&boxes, &ABox](TPoint, TPoint, TPoint ATextPosition, const std::string& AText)
                             { boxes.push_back(ABox(ATextPosition, AText)); });
    // A pixel of white between two labels at least.
    constexpr int CGap = 1;
    // The denser step is tried first and the first one without a collision wins.
    for (const std::size_t step : {1u, 3u})
    {
        bool apart = true;
        // Position 0 (north) has no label: the last labelled position meets the first.
        for (std::size_t i = step; i < boxes.size() && apart; i += step)
        {
            // The scale is a circle, so the last label is compared with the first. For step 1, i =
            // 35 gives 36, which is past the end, and "350" is tested against "10"; for step 3,
            // "330" is tested against "30".
            const std::size_t next = i + step < boxes.size() ? i + step : step;
            // Growing one of the two boxes is enough for the gap. A box over the columns 0 to 9
            // grows to -1 to 10: a neighbour starting at 10 collides, one starting at 11 passes.
            apart = !boxes[i].adjusted(-CGap, -CGap, CGap, CGap).intersects(boxes[next]);
        }
        if (apart)
            return static_cast<int>(step);
    }
    // Not tested: this is the coarsest step, used even if its three labels should touch.
    return 9;
}

// CalculateScale with the labels of a step of ScaleLabelStep only; the ticks all.
void CalculateScaleLabelled(int ATextRadius, int ARadius, TPoint ACenter, const TLabelBox& ABox,
                            const TRIScale::TDrawCallback& ACallback)
{
    // The step must be known before the first label is drawn, hence a measuring run ahead of the
    // drawing run.
    const int step = ScaleLabelStep(ATextRadius, ARadius, ACenter, ABox);
    // Counts the callbacks and so relies on CalculateScale calling once per position, in order
    // from north. It advances for positions without a label too; with step 3 the texts of
    // positions 3, 6, 9 pass and those between become empty.
    int position = 0;
    TRIScale::CalculateScale(
        ATextRadius, ARadius, ACenter,
        [&](TPoint ATickStart, TPoint ATickEnd, TPoint ATextPosition, const std::string& AText)
        { ACallback(ATickStart, ATickEnd, ATextPosition, position++ % step == 0 ? AText : std::string()); });
}
} // namespace

// --- TRINetz ---------------------------------------------------------------------------------

TRINetz::TRINetz() : FNetz(std::make_unique<TNet>()) {}

std::string TRINetz::GetName() const
{
    return Tr("RenderItems", "Netz");
}

void TRINetz::SetAngleDistance(int AValue)
{
    // A damaged document must not bring a spacing the net cannot be generated with.
    if (!IsValidKreisAbstand(AValue))
        throw Exception(
            Format("Unerwarteter Kreisabstand (%d) in TRINetz.SetAngleDistance", {static_cast<std::int64_t>(AValue)}));
    // Reached only with a valid spacing, so a rejected value leaves the old one in place.
    ChangeSetting(FAngleDistance, AValue);
}

void TRINetz::DoAssign(const TRIBase& ARI)
{
    TRIBase::DoAssign(ARI);
    // The cast is unchecked: the source has to be a TRINetz.
    const auto& source = static_cast<const TRINetz&>(ARI);
    SetAngleDistance(source.AngleDistance());
    FColorMark = source.ColorMark();
}

void TRINetz::DoReset()
{
    // The base goes first, so the net's own defaults below have the last word.
    TRIBase::DoReset();
    SetColor(0xC0C0C0);
    SetAngleDistance(2);
    FColorMark = 0x808080;
}

// Common to Draw and AsSVG. The display kind, projection and radius arrive with each call, so they
// are handed over each time, and before PlotIfDirty, which has to see the final settings. The
// centre is not among them: it is given to the plotter only at output.
void TRINetz::PrepareNet(int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind)
{
    FNetz->SetColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    FNetz->SetColorMark(ColorOrMonochrome(ADisplayKind, FColorMark));
    FNetz->SetKreisAbstand(FAngleDistance);
    FNetz->SetProjectionType(AProjector.ProjectionType());
    FNetz->SetRadius(ARadius);
    FNetz->PlotIfDirty();
}

void TRINetz::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                   TDisplayKind ADisplayKind)
{
    PrepareNet(ARadius, AProjector, ADisplayKind);
    // The net radius is the jump threshold; the net is not turned.
    FNetz->Plotter().Draw(ACanvas, ACenter, ARadius, 0);
}

std::string TRINetz::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind)
{
    PrepareNet(ARadius, AProjector, ADisplayKind);
    return FNetz->Plotter().AsSVG(ACenter, ARadius, 0);
}

// --- TRINorth --------------------------------------------------------------------------------

std::string TRINorth::GetName() const
{
    return Tr("RenderItems", "Norden");
}

// The arrow has a fixed size in pixels, whatever the radius. With the centre (200, 200) and radius
// 150 the net's north point is (200, 50); the shaft runs from (200, 30) to (200, 57), 7 pixels
// into the net, and the two barbs go from the tip to (195, 47) and (205, 47). The results are kept
// in fields, so Draw and AsSVG must call this before they read them.
void TRINorth::CalculatePoints(TPoint ACenter, int ARadius)
{
    FNorth = TPoint{ACenter.X, ACenter.Y - ARadius};
    FTop = TPoint{FNorth.X, FNorth.Y - 20};
    FBottom = TPoint{FNorth.X, FNorth.Y + 7};
    FLeftBottom = TPoint{FNorth.X - 5, FNorth.Y - 3};
    FRightBottom = TPoint{FNorth.X + 5, FNorth.Y - 3};
}

void TRINorth::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                    TDisplayKind ADisplayKind)
{
    CalculatePoints(ACenter, ARadius);
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Pen.Color = ColorOrMonochrome(ADisplayKind, GetColor());
    ACanvas.Line(FTop, FBottom);
    ACanvas.Line(FTop, FLeftBottom);
    ACanvas.Line(FTop, FRightBottom);
}

std::string TRINorth::AsSVG(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/, TDisplayKind ADisplayKind)
{
    CalculatePoints(ACenter, ARadius);
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    return SVGGroup("Norden", SVGLine(FTop, FBottom, 1, color) + SVGLine(FTop, FLeftBottom, 1, color) +
                                  SVGLine(FTop, FRightBottom, 1, color));
}

// --- TRIScale --------------------------------------------------------------------------------

std::string TRIScale::GetName() const
{
    return Tr("RenderItems", "Skalierung");
}

// Calls back once per 10 degrees, clockwise from north: i = 0 points up, i = 9 gives w = 0, which
// is east, with the text "90". The tick reaches 3 pixels to either side of the net's edge. North
// gets an empty text but still its tick. ATextPosition is just a point on the text circle; how the
// text sits on it is up to the callback.
void TRIScale::CalculateScale(int ATextRadius, int ARadius, TPoint ACenter, const TDrawCallback& ACallback)
{
    for (int i = 0; i < 36; ++i)
    {
        const double w = (90 - 10 * i) * CDegToRad;
        ACallback(PolarPoint(ACenter, w, ARadius - 3), PolarPoint(ACenter, w, ARadius + 3),
                  PolarPoint(ACenter, w, ATextRadius), i == 0 ? std::string() : std::to_string(10 * i));
    }
}

void TRIScale::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                    TDisplayKind ADisplayKind)
{
    const TCanvasStateSaver saver(ACanvas);
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    ACanvas.Pen.Color = color;
    ACanvas.Font.Color = color;
    const int h = ACanvas.TextHeight("0");
    // Centres the text on its position, halves cut off: a text 21 wide starts 10 to the left. The
    // measuring and the drawing callback share it, so the boxes tested match the corners passed on
    // for drawing.
    const auto topLeft = [&ACanvas, h](TPoint ATextPosition, const std::string& AText) {
        return TPoint{ATextPosition.X - ACanvas.TextWidth(AText) / 2, ATextPosition.Y - h / 2};
    };
    CalculateScaleLabelled(
        ARadius + h, ARadius, ACenter,
        [&ACanvas, &topLeft](TPoint ATextPosition, const std::string& AText)
        {
            const TTextExtent extent = ACanvas.TextExtent(AText);
            const TPoint corner = topLeft(ATextPosition, AText);
            return QRect(corner.X, corner.Y, extent.Width, extent.Height);
        },
        [&ACanvas, &topLeft](TPoint ATickStart, TPoint ATickEnd, TPoint ATextPosition, const std::string& AText)
        {
            // Empty for north and for labels left out by the step; the tick is drawn regardless.
            if (!AText.empty())
            {
                const TPoint corner = topLeft(ATextPosition, AText);
                TextOutInside(ACanvas, corner.X, corner.Y, AText);
            }
            ACanvas.Line(ATickStart, ATickEnd);
        });
}

std::string TRIScale::AsSVG(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/, TDisplayKind ADisplayKind)
{
    constexpr int textHeight = 12;
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    std::string elements;
    // Shared by the measured box and the written text, so both refer to one point. The shift is
    // half the number of characters, 1 pixel for "90" as for "350"; the centring by width comes
    // from "middle" below.
    const auto anchor = [](TPoint ATextPosition, const std::string& AText) {
        return TPoint{ATextPosition.X - static_cast<int>(AText.size()) / 2, ATextPosition.Y};
    };
    // There is no canvas to ask here, so the labels are measured by font name and height, the same
    // pair that SVGText is given.
    const TFontHeights heights = FontHeights("Verdana", textHeight);
    CalculateScaleLabelled(
        ARadius + 2 * textHeight, ARadius, ACenter,
        [&anchor, &heights](TPoint ATextPosition, const std::string& AText)
        {
            // Anchored in the middle of its baseline.
            const int width = TextAdvance("Verdana", textHeight, AText);
            const TPoint at = anchor(ATextPosition, AText);
            // The point lies on the baseline, so the box begins one ascent above it and reaches
            // one descent below.
            return QRect(at.X - width / 2, at.Y - heights.Ascent, width, heights.Ascent + heights.Descent);
        },
        [&elements, &color, &anchor](TPoint ATickStart, TPoint ATickEnd, TPoint ATextPosition, const std::string& AText)
        {
            if (!AText.empty())
                elements += SVGText(anchor(ATextPosition, AText), "Verdana", textHeight, AText, color, "middle", {});
            elements += SVGLine(ATickStart, ATickEnd, 1, color);
        });
    return SVGGroup("Skala", elements);
}

// --- TRICenter -------------------------------------------------------------------------------

std::string TRICenter::GetName() const
{
    return Tr("RenderItems", "Mittelpunkt");
}

void TRICenter::SetWidth(int AValue)
{
    ChangeSetting(FWidth, AValue);
}

void TRICenter::DoAssign(const TRIBase& ARI)
{
    // As with the net, the source has to be of this very kind, since the cast below is unchecked.
    TRIBase::DoAssign(ARI);
    SetWidth(static_cast<const TRICenter&>(ARI).Width());
}

void TRICenter::DoReset()
{
    TRIBase::DoReset();
    // Set after the base reset, so the cross is shown whatever state that leaves.
    SetActive(true);
    SetColor(0);
    SetWidth(10);
}

// FWidth is the length of one arm, not the thickness of the line: with 10 and the centre (100,
// 100) the cross spans 90 to 110 both ways. It does not depend on the net's radius. The points go
// to the caller's variables, so nothing is kept in the item between drawings.
void TRICenter::CalculatePoints(TPoint ACenter, TPoint& ATop, TPoint& ABottom, TPoint& ALeft, TPoint& ARight) const
{
    ALeft = TPoint{ACenter.X - FWidth, ACenter.Y};
    ARight = TPoint{ACenter.X + FWidth, ACenter.Y};
    ATop = TPoint{ACenter.X, ACenter.Y - FWidth};
    ABottom = TPoint{ACenter.X, ACenter.Y + FWidth};
}

void TRICenter::Draw(TCanvas& ACanvas, TPoint ACenter, int /*ARadius*/, const TProjector& /*AProjector*/,
                     TDisplayKind ADisplayKind)
{
    TPoint top, bottom, left, right;
    CalculatePoints(ACenter, top, bottom, left, right);
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Pen.Color = ColorOrMonochrome(ADisplayKind, GetColor());
    ACanvas.Line(left, right);
    ACanvas.Line(top, bottom);
}

std::string TRICenter::AsSVG(TPoint ACenter, int /*ARadius*/, const TProjector& /*AProjector*/,
                             TDisplayKind ADisplayKind)
{
    TPoint top, bottom, left, right;
    CalculatePoints(ACenter, top, bottom, left, right);
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    return SVGGroup("Mitte", SVGLine(left, right, 1, color) + SVGLine(top, bottom, 1, color));
}
