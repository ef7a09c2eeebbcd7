/*
 * Turns the class shares of a TRichtungsrose into pixels, either as canvas calls or as an SVG
 * string. Draw and AsSVG ask HasCountedAngles first, because the model pointer may be null and
 * Scale divides by the largest share. Scale maps the fullest class to the plot radius;
 * CalculatePlotData then prepares one record per class for the rose, while FillPercentageList
 * supplies the distinct shares for the circles. No result is cached in the items, so each drawing
 * reads the counts the model holds at that moment.
 */
#include "Model/Richtungsrose/RenderItemsRichtungsroseV1.h"

#include "Mathematik/Linear.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/Richtungsrose/Richtungsrose.h"

#include <algorithm>
#include <cmath>

namespace
{
// Blue sits in the high byte, as in a Windows COLORREF, so 0x800000 is navy. SVG wants the
// opposite order, which is why colours go through HTMLColor there.
constexpr TGraphicsColor CNavy = 0x800000;
constexpr TGraphicsColor CSilver = 0xC0C0C0;
constexpr TGraphicsColor CGrey = 0x808080;

int TruncToPixel(double AValue)
{
    // Converting a double outside the range of int is undefined, so the value is clamped first.
    // Truncation goes towards zero: 12.9 becomes 12 and -12.9 becomes -12, which keeps offsets on
    // both sides of the centre symmetrical.
    return static_cast<int>(std::clamp<double>(std::trunc(AValue), -1e9, 1e9));
}

std::string Point(TPoint APoint)
{
    return Format("%d,%d", {std::int64_t{APoint.X}, std::int64_t{APoint.Y}});
}
} // namespace

// --- TRIRichtungsRoseBaseV1 ------------------------------------------------------------------

void TRIRichtungsRoseBaseV1::DoAssign(const TRIBase& ARI)
{
    TRIBase::DoAssign(ARI);
    // The cast is unchecked, so ARI must be an item of this class family. The pointer is shared,
    // not the model copied: both items then draw the same rose.
    FRichtungsrose = static_cast<const TRIRichtungsRoseBaseV1&>(ARI).FRichtungsrose;
}

bool TRIRichtungsRoseBaseV1::HasCountedAngles() const
{
    // The null test has to come first, as the other two dereference the pointer. Angles can exist
    // without a count: floating classes of 5 degrees every 90 degrees hold 0 to 5, 90 to 95 and so
    // on, so an angle of 50 falls in none and the maximum stays 0.
    return FRichtungsrose != nullptr && FRichtungsrose->AngleCount() > 0 && FRichtungsrose->GetMaximumPercentage() > 0;
}

double TRIRichtungsRoseBaseV1::Scale(int ARadius) const
{
    // The fullest class reaches exactly ARadius. With a radius of 200 and a largest share of 0.25
    // the scale is 800, so a share of 0.125 gets 100 pixels. Call it after HasCountedAngles has
    // returned true.
    return ARadius / FRichtungsrose->GetMaximumPercentage();
}

// --- TRIRichtungsRoseV1 ----------------------------------------------------------------------

std::string TRIRichtungsRoseV1::GetName() const
{
    return Tr("RenderItems", "Richtungsrose");
}

void TRIRichtungsRoseV1::SetFilled(bool AValue)
{
    ChangeSetting(FFilled, AValue);
}

void TRIRichtungsRoseV1::DoAssign(const TRIBase& ARI)
{
    TRIRichtungsRoseBaseV1::DoAssign(ARI);
    SetFilled(static_cast<const TRIRichtungsRoseV1&>(ARI).Filled());
}

void TRIRichtungsRoseV1::DoReset()
{
    TRIBase::DoReset();
    SetActive(true);
    SetColor(CNavy);
}

std::vector<TRichtungsrosePlotData> TRIRichtungsRoseV1::CalculatePlotData(TPoint ACenter, int ARadius) const
{
    std::vector<TRichtungsrosePlotData> result;
    const TRichtungsrose& rose = *Richtungsrose();
    const double scale = Scale(ARadius);
    for (int i = 0; i < rose.ClassCount(); ++i)
    {
        const TAngleRange range = rose.GetRange(i);
        const int r = TruncToPixel(rose.GetPercentage(i) * scale);
        const auto point = [&](double AAngle)
        {
            // Angles run clockwise from north and screen y grows downwards, hence sine for x and a
            // subtracted cosine for y: 0 degrees lies above the centre, 90 degrees to its right.
            return TPoint{ACenter.X + TruncToPixel(r * std::sin(AAngle * CDegToRad)),
                          ACenter.Y - TruncToPixel(r * std::cos(AAngle * CDegToRad))};
        };
        // The plain mean is the middle of the class because AngleHigh is not folded back below
        // 360: a class from 350 to 370 has its middle at 360, north. With 10 in place of 370 the
        // mean would be 180, pointing south.
        result.push_back(
            {point(range.AngleLow), point((range.AngleLow + range.AngleHigh) / 2), point(range.AngleHigh), r});
    }
    return result;
}

void TRIRichtungsRoseV1::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                              TDisplayKind ADisplayKind)
{
    if (!HasCountedAngles())
        return;
    const TCanvasStateSaver saver(ACanvas);
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    ACanvas.Pen.Color = color;
    ACanvas.Pen.Width = 2;
    const std::vector<TRichtungsrosePlotData> data = CalculatePlotData(ACenter, ARadius);
    if (Richtungsrose()->Kind() != rrkBorders)
    {
        // The other two kinds are drawn as one closed polygon through the middle points of the
        // classes, in class order; a class without angles pulls its corner into the centre.
        ACanvas.Brush = FFilled ? TCanvasBrush{color, bsSolid} : TCanvasBrush{ACanvas.Brush.Color, bsClear};
        std::vector<TPoint> points;
        for (const TRichtungsrosePlotData& item : data)
            points.push_back(item.CenterPoint);
        ACanvas.Polygon(points);
        return;
    }
    const bool wholeCircle = Richtungsrose()->ClassSize() >= 360;
    for (const TRichtungsrosePlotData& item : data)
    {
        const int r = item.DataRadius;
        // Rays through one pixel mean the whole ellipse to the canvas: no arc for them.
        const bool arc = wholeCircle || item.EndPointHigh != item.EndPointLow;
        // A filled sector is made of two pieces: the chord fills the area between the arc and the
        // straight line joining its ends, the triangle fills the rest down to the centre. The high
        // end is passed first because the class grows clockwise, so the arc back to the low end
        // runs anticlockwise on screen.
        if (FFilled)
        {
            ACanvas.Brush = TCanvasBrush{color, bsSolid};
            if (arc)
                ACanvas.Chord(ACenter.X - r, ACenter.Y - r, ACenter.X + r, ACenter.Y + r, item.EndPointHigh,
                              item.EndPointLow);
            ACanvas.Polygon({ACenter, item.EndPointLow, item.EndPointHigh});
            continue;
        }
        ACanvas.Line(ACenter, item.EndPointLow);
        if (arc)
            ACanvas.Arc(ACenter.X - r, ACenter.Y - r, ACenter.X + r, ACenter.Y + r, item.EndPointHigh,
                        item.EndPointLow);
        ACanvas.Line(ACenter, item.EndPointHigh);
    }
}

std::string TRIRichtungsRoseV1::AsSVG(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                      TDisplayKind ADisplayKind)
{
    if (!HasCountedAngles())
        return {};
    const std::string stroke = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    const std::string fill = FFilled ? stroke : "none";
    const std::vector<TRichtungsrosePlotData> data = CalculatePlotData(ACenter, ARadius);
    // An arc whose ends coincide draws nothing in SVG: the one class of 360 degrees is a circle.
    if (Richtungsrose()->Kind() == rrkBorders && Richtungsrose()->ClassSize() >= 360 && data.size() == 1)
        return CircleAsSVG(ACenter, stroke, data.front().DataRadius, FFilled);
    std::string path;
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        // For centre 100,100, radius 50 and a class from 0 to 90 this gives "M 100,100 L 100,50 A
        // 50,50 0 0 1 150,100 L 100,100". The last flag, 1, sweeps clockwise on screen from low to
        // high. The large-arc flag can stay 0, since the largest class size below 360 is 180.
        const TRichtungsrosePlotData& item = data[i];
        if (Richtungsrose()->Kind() == rrkBorders)
            path += "M " + Point(ACenter) + " L " + Point(item.EndPointLow) + " A " +
                    Format("%d,%d", {std::int64_t{item.DataRadius}, std::int64_t{item.DataRadius}}) + " 0 0 1 " +
                    Point(item.EndPointHigh) + " L " + Point(ACenter) + " ";
        else
            path += (i == 0 ? "M " : "L ") + Point(item.CenterPoint) + " ";
    }
    // The Z matters for the polygon, where it joins the last class to the first; a sector has
    // already returned to the centre.
    return Format("<path d=\"%s Z\" fill=\"%s\" stroke=\"%s\" stroke-width=\"1\" />", {path, fill, stroke});
}

// --- TRIRichtungsroseSkalierungV1 ------------------------------------------------------------

std::string TRIRichtungsroseSkalierungV1::GetName() const
{
    return Tr("RenderItems", "Prozentskala");
}

void TRIRichtungsroseSkalierungV1::DoAssign(const TRIBase& ARI)
{
    TRIRichtungsRoseBaseV1::DoAssign(ARI);
    const auto& source = static_cast<const TRIRichtungsroseSkalierungV1&>(ARI);
    SetTextColor(source.FTextColor);
    FFormatSettings = source.FFormatSettings;
}

void TRIRichtungsroseSkalierungV1::DoReset()
{
    TRIBase::DoReset();
    SetActive(true);
    SetColor(CSilver);
    SetTextColor(CGrey);
}

std::vector<int> TRIRichtungsroseSkalierungV1::FillPercentageList() const
{
    std::vector<int> result;
    const TRichtungsrose& rose = *Richtungsrose();
    for (int i = 0; i < rose.ClassCount(); ++i)
    {
        // Whole numbers make shares comparable without rounding noise: 1/3 becomes 3333 and is
        // labelled from 33.33. Shares that agree to four decimals yield one circle, and those
        // below 0.0001 become 0 and get none.
        const int p = static_cast<int>(std::trunc(rose.GetPercentage(i) * 10000));
        if (p != 0 && std::find(result.begin(), result.end(), p) == result.end())
            result.push_back(p);
    }
    return result;
}

std::string TRIRichtungsroseSkalierungV1::Label(int APercentage) const
{
    return Format("%f %%", {APercentage / 100.0}, FFormatSettings);
}

void TRIRichtungsroseSkalierungV1::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                        TDisplayKind ADisplayKind)
{
    if (!HasCountedAngles())
        return;
    // One measured sample serves all labels, so each is shifted by the same half width and half
    // height around the top and bottom points of its circle.
    const TTextExtent extent = ACanvas.TextExtent("100 %");
    const double scale = Scale(ARadius);
    const TCanvasStateSaver saver(ACanvas);
    for (const int p : FillPercentageList())
    {
        ACanvas.Pen.Color = ColorOrMonochrome(ADisplayKind, GetColor());
        ACanvas.Brush.Style = bsClear;
        const int r = TruncToPixel(p / 10000.0 * scale);
        ACanvas.Ellipse(ACenter.X - r, ACenter.Y - r, ACenter.X + r, ACenter.Y + r);
        ACanvas.Font.Color = ColorOrMonochrome(ADisplayKind, FTextColor);
        const std::string label = Label(p);
        ACanvas.TextOut(ACenter.X - extent.Width / 2, ACenter.Y - r - extent.Height / 2, label);
        ACanvas.TextOut(ACenter.X - extent.Width / 2, ACenter.Y + r - extent.Height / 2, label);
    }
}

std::string TRIRichtungsroseSkalierungV1::AsSVG(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/,
                                                TDisplayKind ADisplayKind)
{
    std::string elements;
    if (HasCountedAngles())
    {
        const double scale = Scale(ARadius);
        const std::string stroke = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
        const std::string textColor = HTMLColor(ColorOrMonochrome(ADisplayKind, FTextColor));
        for (const int p : FillPercentageList())
        {
            const int r = TruncToPixel(p / 10000.0 * scale);
            elements += CircleAsSVG(ACenter, stroke, r, false);
            elements += SVGText({ACenter.X - 5, ACenter.Y - r}, "Verdana", 30, Label(p), textColor, "middle");
            elements += SVGText({ACenter.X - 5, ACenter.Y + r}, "Verdana", 30, Label(p), textColor, "middle");
        }
    }
    // The group is written even when there is nothing to scale, then with no elements in it,
    // whereas the rose itself returns an empty string.
    return SVGGroup("Prozentskalierung", elements);
}
