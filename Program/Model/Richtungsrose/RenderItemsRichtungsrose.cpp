/*
 * Draws three layers of the rose, the classes, the percent circles and the average circle, either
 * on a canvas or as SVG text. For the first two a shared DoDraw works out radii and points and
 * hands them to small functions supplied by Draw or AsSVG, so both outputs follow one geometry.
 * Radii come from normalized weights multiplied by the plot radius and rounded to pixels. Each
 * output method first asks HasWeight, because the code behind it uses the rose pointer unchecked.
 */
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"

#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/TextPlacement.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/Richtungsrose/Richtungsrose2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Red is the lowest byte and blue the highest: 0x0000FF is red and 0x800000 a dark blue. HTMLColor
// converts for SVG.
constexpr TGraphicsColor CNavy = 0x800000;
constexpr TGraphicsColor CSilver = 0xC0C0C0;
constexpr TGraphicsColor CGrey = 0x808080;
constexpr TGraphicsColor CRed = 0x0000FF;
// Text size of the percent labels in SVG.
constexpr int CSVGTextSize = 30;
// The percent labels stand inside their circle, at its top and its bottom, this far from it, and
// begin this far right of the vertical through the centre. So they keep clear of the north arrow
// and the degree labels outside the plot, of the arrow's foot and the centre cross's arm, and of
// the degree ticks reaching 3 pixels inside the plot's edge near north and south. All labels
// standing equally far inside, those of neighbouring circles never meet.
constexpr int CLabelInset = 10;
constexpr int CLabelBeside = 4;

// Adds the closing Z itself, so callers pass open path data. AFill may be "none" for an outline.
std::string PathElement(const std::string& APathData, const std::string& AFill, const std::string& AStroke)
{
    return Format("<path d=\"%s Z\" fill=\"%s\" stroke=\"%s\" stroke-width=\"1\" />", {APathData, AFill, AStroke});
}

void CanvasCircle(TCanvas& ACanvas, TPoint ACenter, int ARadius)
{
    // The canvas wants the bounding box: centre (100, 100) and radius 40 give 60, 60, 140, 140.
    ACanvas.Ellipse(ACenter.X - ARadius, ACenter.Y - ARadius, ACenter.X + ARadius, ACenter.Y + ARadius);
}
} // namespace

// --- TRIRichtungsRoseBase --------------------------------------------------------------------

void TRIRichtungsRoseBase::DoAssign(const TRIBase& ARI)
{
    TRIBase::DoAssign(ARI);
    // The cast is unchecked: the source has to be a layer derived from this base.
    const auto& source = static_cast<const TRIRichtungsRoseBase&>(ARI);
    // Only the pointer is copied, so both layers show the same rose afterwards.
    FRichtungsrose = source.FRichtungsrose;
    FFormatSettings = source.FFormatSettings;
}

// False without a rose and for a rose without weight. It has to be asked before DoDraw or
// AverageRadius, which use the pointer directly.
bool TRIRichtungsRoseBase::HasWeight() const
{
    return FRichtungsrose != nullptr && FRichtungsrose->TotalWeight() > 0;
}

// Angles start at north and run clockwise, hence sine for X and a subtracted cosine for Y, which
// grows downwards. With centre (100, 100) and radius 50, angle 0 gives (100, 50) and 90 degrees,
// in radians, gives (150, 100).
TPoint TRIRichtungsRoseBase::PlotPoint(TPoint ACenter, double AAngleRad, int ARadius)
{
    return TPoint{ACenter.X + RoundToPixel(ARadius * std::sin(AAngleRad)),
                  ACenter.Y - RoundToPixel(ARadius * std::cos(AAngleRad))};
}

int TRIRichtungsRoseBase::PlotRadius(int ARadius, double ANormalizedWeight)
{
    // A plot radius of 200 and a normalized weight of 0.25 give 50 pixels.
    return RoundToPixel(ARadius * ANormalizedWeight);
}

// --- TRIRichtungsRose ------------------------------------------------------------------------

std::string TRIRichtungsRose::GetName() const
{
    return Tr("RenderItems", "Richtungsrose");
}

void TRIRichtungsRose::SetFilled(bool AValue)
{
    ChangeSetting(FFilled, AValue);
}

void TRIRichtungsRose::DoAssign(const TRIBase& ARI)
{
    TRIRichtungsRoseBase::DoAssign(ARI);
    SetFilled(static_cast<const TRIRichtungsRose&>(ARI).Filled());
}

// Sets the look only; the rose shown and the number notation are not touched here.
void TRIRichtungsRose::DoReset()
{
    TRIBase::DoReset();
    SetActive(true);
    SetColor(CNavy);
    SetFilled(false);
}

// Decides the shape but draws nothing itself: it calls ADrawPie once per class or ADrawPolygon
// once for the whole rose.
void TRIRichtungsRose::DoDraw(TPoint ACenter, int ARadius, const TDrawPie& ADrawPie, const TDrawPolygon& ADrawPolygon)
{
    const TRichtungsrose2& rose = *Richtungsrose();
    switch (rose.RoseKind())
    {
    case rkBorders:
        for (int i = 0; i < rose.GetClassCount(); ++i)
        {
            const TAngleClassData data = rose.GetAngleClassData(i);
            const int r = PlotRadius(ARadius, data.NormalizedWeight);
            // The upper bound is passed as the start, since the canvas draws arcs
            // counter-clockwise while angles here run clockwise. A class of 360 degrees has both
            // points in one place, so the last argument tells it apart from a very narrow class.
            ADrawPie(ACenter, PlotPoint(ACenter, data.AngleHighRad, r), PlotPoint(ACenter, data.AngleLowRad, r), r,
                     data.AngleHighDegree - data.AngleLowDegree >= 360);
        }
        break;
    // Both kinds draw one closed polygon with a corner at the middle angle of each class. A class
    // with a normalized weight of 0 puts its corner on the centre.
    case rkCenter:
    case rkFloating:
    {
        std::vector<TPoint> points;
        points.reserve(static_cast<std::size_t>(rose.GetClassCount()));
        for (int i = 0; i < rose.GetClassCount(); ++i)
        {
            const TAngleClassData data = rose.GetAngleClassData(i);
            points.push_back(PlotPoint(ACenter, data.AngleMidRad, PlotRadius(ARadius, data.NormalizedWeight)));
        }
        ADrawPolygon(points);
        break;
    }
    }
}

void TRIRichtungsRose::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                            TDisplayKind ADisplayKind)
{
    if (!HasWeight())
        return;
    // Pen and brush are changed below; the saver puts the canvas back for whoever draws next.
    const TCanvasStateSaver saver(ACanvas);
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    ACanvas.Pen.Color = color;
    ACanvas.Pen.Width = 2;
    if (FFilled)
        ACanvas.Brush = TCanvasBrush{color, bsSolid};
    else
        ACanvas.Brush.Style = bsClear;
    const bool filled = FFilled;
    const auto pie = [&ACanvas, filled](TPoint ACenter, TPoint AStart, TPoint AEnd, int ARadius, bool AFullCircle)
    {
        // Rays through one pixel mean the whole ellipse to the canvas: a narrow class of small
        // radius would become a full disc, so it gets no arc.
        const bool arc = AFullCircle || AStart != AEnd;
        const int left = ACenter.X - ARadius, top = ACenter.Y - ARadius;
        const int right = ACenter.X + ARadius, bottom = ACenter.Y + ARadius;
        if (filled)
        {
            // The chord fills the piece between the arc and the straight line joining its ends;
            // the triangle after it fills the rest up to the centre. Without an arc the triangle
            // shrinks to a line, which still shows the class.
            if (arc)
                ACanvas.Chord(left, top, right, bottom, AStart, AEnd);
            ACanvas.Polygon({ACenter, AStart, AEnd});
            return;
        }
        // The outline goes from the centre to the start, along the arc and from its end back to
        // the centre.
        ACanvas.Line(ACenter, AStart);
        if (arc)
            ACanvas.Arc(left, top, right, bottom, AStart, AEnd);
        ACanvas.Line(AEnd, ACenter);
    };
    DoDraw(ACenter, ARadius, pie, [&ACanvas](const std::vector<TPoint>& APoints) { ACanvas.Polygon(APoints); });
}

std::string TRIRichtungsRose::AsSVG(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                    TDisplayKind ADisplayKind)
{
    if (!HasWeight())
        return {};
    const std::string stroke = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    // Filled shapes use one colour for area and edge, as on the canvas.
    const std::string fill = FFilled ? stroke : "none";
    const bool filled = FFilled;
    std::string svg;
    const auto pie = [&](TPoint AC, TPoint AStart, TPoint AEnd, int AR, bool AFullCircle)
    {
        // An arc whose ends coincide draws nothing in SVG: a class of 360 degrees is a circle.
        if (AFullCircle)
        {
            svg += CircleAsSVG(AC, stroke, AR, filled);
            return;
        }
        // Runs clockwise from the lower bound AEnd to the upper bound AStart, which the final 1 of
        // the arc flags asks for. A class from 0 to 90 degrees with radius 50 around (100, 100)
        // gives "M 100,100 L 100,50 A 50,50 0 0 1 150,100 L 100,100".
        const std::string path = Format(
            "M %d,%d L %d,%d A %d,%d 0 0 1 %d,%d L %d,%d ",
            {std::int64_t{AC.X}, std::int64_t{AC.Y}, std::int64_t{AEnd.X}, std::int64_t{AEnd.Y}, std::int64_t{AR},
             std::int64_t{AR}, std::int64_t{AStart.X}, std::int64_t{AStart.Y}, std::int64_t{AC.X}, std::int64_t{AC.Y}});
        svg += PathElement(path, fill, stroke);
    };
    const auto polygon = [&](const std::vector<TPoint>& APoints)
    {
        // Without points the path would consist of the closing Z alone, which is no valid path
        // data.
        if (APoints.empty())
            return;
        std::string path;
        // The first point moves the pen, the others draw lines; the Z added by PathElement leads
        // back to the first.
        for (std::size_t i = 0; i < APoints.size(); ++i)
            path += Format(i == 0 ? "M %d,%d " : "L %d,%d ", {std::int64_t{APoints[i].X}, std::int64_t{APoints[i].Y}});
        svg += PathElement(path, fill, stroke);
    };
    DoDraw(ACenter, ARadius, pie, polygon);
    return svg;
}

// --- TRIRichtungsroseSkalierung --------------------------------------------------------------

std::string TRIRichtungsroseSkalierung::GetName() const
{
    return Tr("RenderItems", "Prozentskala");
}

void TRIRichtungsroseSkalierung::DoAssign(const TRIBase& ARI)
{
    TRIRichtungsRoseBase::DoAssign(ARI);
    FTextColor = static_cast<const TRIRichtungsroseSkalierung&>(ARI).FTextColor;
}

void TRIRichtungsroseSkalierung::DoReset()
{
    TRIBase::DoReset();
    SetActive(true);
    SetColor(CSilver);
    FTextColor = CGrey;
}

// Picks which classes get a circle, so that labels of neighbouring circles have room. ATextSize
// must be in the same pixels as ARadius.
void TRIRichtungsroseSkalierung::DoDraw(TPoint ACenter, int ARadius, int ATextSize, const TDrawCircle& ADrawCircle,
                                        const TDrawText& ADrawText)
{
    const TRichtungsrose2& rose = *Richtungsrose();
    std::vector<TAngleClassData> entries;
    for (int i = 0; i < rose.GetClassCount(); ++i)
    {
        const TAngleClassData data = rose.GetAngleClassData(i);
        // A class without a share would put its circle at the centre with a label of zero.
        if (data.Percentage > 0)
            entries.push_back(data);
    }
    // Ascending shares let the loop below work from the inside outwards and bring equal shares
    // next to each other.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TAngleClassData& A, const TAngleClassData& B) { return A.Percentage < B.Percentage; });
    // The reference starts at the centre: a first circle closer to it than the label height has
    // no room for its labels.
    int referenceRadius = 0;
    double referencePercentage = 0;
    for (const TAngleClassData& entry : entries)
    {
        const int r = PlotRadius(ARadius, entry.NormalizedWeight);
        // With a text size of 30 the gap must exceed 45. Of the radii 40, 60, 100 and 150, the
        // first is too near the centre, 60 is drawn, 100 is only 40 away from it and is left out,
        // and 150 is drawn.
        if (entry.Percentage == referencePercentage || std::abs(referenceRadius - r) <= 1.5 * ATextSize)
            continue;
        ADrawCircle(ACenter, r);
        // A share of 0.1234 reads "12.34 %", with the decimal separator of the layer's format
        // settings.
        const std::string label = Format("%.2f %%", {entry.Percentage * 100}, FormatSettings());
        ADrawText(ACenter, r, label);
        // Moves on only when a circle was drawn. Measured from a circle left out, a row of close
        // radii would never gain enough distance.
        referenceRadius = r;
        referencePercentage = entry.Percentage;
    }
}

void TRIRichtungsroseSkalierung::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                      TDisplayKind ADisplayKind)
{
    if (!HasWeight())
        return;
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Pen.Color = ColorOrMonochrome(ADisplayKind, GetColor());
    // Keeps the circles from covering the rose and each other.
    ACanvas.Brush.Style = bsClear;
    ACanvas.Font.Color = ColorOrMonochrome(ADisplayKind, FTextColor);
    // The label height is measured on the canvas, so the gap between circles follows its current
    // font.
    DoDraw(
        ACenter, ARadius, ACanvas.TextHeight("100 %"), [&ACanvas](TPoint AC, int AR) { CanvasCircle(ACanvas, AC, AR); },
        [&ACanvas](TPoint AC, int AR, const std::string& AText)
        {
            // For a radius of 100 the edge is 90. With a text height of 12 the upper label takes
            // 90 to 78 pixels above the centre and the lower one 78 to 90 below; the height is
            // subtracted because text is placed by its top.
            const int edge = AR - CLabelInset;
            TextOutInside(ACanvas, AC.X + CLabelBeside, AC.Y - edge, AText);
            TextOutInside(ACanvas, AC.X + CLabelBeside, AC.Y + edge - ACanvas.TextHeight(AText), AText);
        });
}

std::string TRIRichtungsroseSkalierung::AsSVG(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                              TDisplayKind ADisplayKind)
{
    if (!HasWeight())
        return {};
    const std::string stroke = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    const std::string textColor = HTMLColor(ColorOrMonochrome(ADisplayKind, FTextColor));
    std::string elements;
    // The label's box, from its font's full ascent and descent, lies inside the circle.
    const TFontHeights heights = FontHeights("Verdana", CSVGTextSize);
    DoDraw(
        ACenter, ARadius, CSVGTextSize, [&](TPoint AC, int AR) { elements += CircleAsSVG(AC, stroke, AR, false); },
        [&](TPoint AC, int AR, const std::string& AText)
        {
            // Anchored at the start of the baseline.
            const int edge = AR - CLabelInset;
            // SVG text is placed by its baseline, so the ascent is added at the top and the
            // descent subtracted at the bottom. With centre Y 200, radius 100, ascent 30 and
            // descent 6 the baselines are 140 and 284, and the boxes begin at 110 and end at 290.
            for (const int baseline : {AC.Y - edge + heights.Ascent, AC.Y + edge - heights.Descent})
                elements +=
                    SVGText(TPoint{AC.X + CLabelBeside, baseline}, "Verdana", CSVGTextSize, AText, textColor, "start");
        });
    // The group is made even if no circle had enough room.
    return SVGGroup("Prozentskalierung", elements);
}

// --- TRIRichtungsroseAverage -----------------------------------------------------------------

std::string TRIRichtungsroseAverage::GetName() const
{
    return Tr("RenderItems", "Durchschnitt");
}

// Does not call SetActive as the other two layers do, so whether this layer shows after a reset is
// left to TRIBase.
void TRIRichtungsroseAverage::DoReset()
{
    TRIBase::DoReset();
    SetColor(CRed);
}

int TRIRichtungsroseAverage::AverageRadius(int ARadius) const
{
    return RoundToPixel(Richtungsrose()->GetAverageNormalizedWeight() * ARadius);
}

void TRIRichtungsroseAverage::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                   TDisplayKind ADisplayKind)
{
    if (!HasWeight())
        return;
    const int r = AverageRadius(ARadius);
    // A radius rounded down to 0 leaves no circle to draw.
    if (r < 1)
        return;
    const TCanvasStateSaver saver(ACanvas);
    ACanvas.Pen.Color = ColorOrMonochrome(ADisplayKind, GetColor());
    ACanvas.Brush.Style = bsClear;
    CanvasCircle(ACanvas, ACenter, r);
}

std::string TRIRichtungsroseAverage::AsSVG(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                           TDisplayKind ADisplayKind)
{
    if (!HasWeight())
        return {};
    const int r = AverageRadius(ARadius);
    std::string elements;
    // A circle too small to draw leaves the group empty, whereas a rose without weight gives no
    // group at all.
    if (r >= 1)
        elements = CircleAsSVG(ACenter, HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor())), r, false);
    return SVGGroup("AverageWeight", elements);
}
