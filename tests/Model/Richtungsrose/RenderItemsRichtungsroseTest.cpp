/*
 * Draws the layers of a rose, its sectors, percentage circles and average circle, and compares the
 * recorded canvas calls and the SVG text with values worked out by hand. The fixture's layers
 * share one rose by pointer, so a change to it shows at the next draw. Points are pixels with y
 * growing downwards: from the centre (200, 200) with radius 100, angle 0 is (200, 100) and 90 is
 * (300, 200).
 */
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"

#include "Mathematik/Projector.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/Richtungsrose/Richtungsrose2.h"
#include "Model/SVGTestSupport.h"

#include <QRect>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr TPoint CCenter{200, 200};
// The value is ordered blue, green, red, so the same colour reads #000080 in SVG.
constexpr TGraphicsColor CNavy = 0x800000;

struct TRoseFixture
{
    // Has to stand before the layers: they are created with its address, and members are built in
    // order and destroyed in reverse.
    TRichtungsrose2 Rose;
    std::unique_ptr<TRIRichtungsRose> Sectors = TRIBase::Create<TRIRichtungsRose>(&Rose);
    std::unique_ptr<TRIRichtungsroseSkalierung> Scale = TRIBase::Create<TRIRichtungsroseSkalierung>(&Rose);
    std::unique_ptr<TRIRichtungsroseAverage> Average = TRIBase::Create<TRIRichtungsroseAverage>(&Rose);
    TProjector Projector;
    TRecordingCanvas Canvas;

    // Settings precede the angles because no data callback is set that could add them again after
    // a change of classes. An empty list gives a rose without weight.
    TRoseFixture(int AClassSize, TAngleDataKind AKind, std::vector<TWeightedAngle> AAngles)
    {
        Rose.SetClassSize(AClassSize);
        Rose.SetDataKind(AKind);
        for (const TWeightedAngle& angle : AAngles)
            Rose.Add(angle);
    }
    std::vector<TCanvasCall> Draw(TRIBase& AItem, int ARadius, TDisplayKind AKind = dkColor)
    {
        // The canvas keeps recording until cleared, so each result holds the calls of one draw
        // only. It is returned as a copy and stays valid when the next draw clears the canvas.
        Canvas.Clear();
        AItem.Draw(Canvas, CCenter, ARadius, Projector, AKind);
        return Canvas.Calls();
    }
    std::string SVG(TRIBase& AItem, int ARadius, TDisplayKind AKind = dkColor)
    {
        return AItem.AsSVG(CCenter, ARadius, Projector, AKind);
    }
};
} // namespace

TEST(RIRichtungsrose, DefaultsAndNothingToDrawWithoutWeight)
{
    TRoseFixture f(20, adkBipolar, {});
    EXPECT_TRUE(f.Sectors->GetActive());
    EXPECT_EQ(f.Sectors->GetColor(), CNavy);
    EXPECT_FALSE(f.Sectors->Filled());
    EXPECT_TRUE(f.Scale->GetActive());
    EXPECT_EQ(f.Scale->GetColor(), 0xC0C0C0u);
    EXPECT_EQ(f.Scale->TextColor(), 0x808080u);
    EXPECT_FALSE(f.Average->GetActive());
    EXPECT_EQ(f.Average->GetColor(), 0x0000FFu);
    // Draw does not look at the active flag: the average circle, inactive by default, is drawn in
    // its own test below. The empty results here come from the missing weight.
    for (TRIBase* item : std::vector<TRIBase*>{f.Sectors.get(), f.Scale.get(), f.Average.get()})
    {
        EXPECT_TRUE(f.Draw(*item, 100).empty()) << item->ClassName();
        EXPECT_EQ(f.SVG(*item, 100), "") << item->ClassName();
    }
}

TEST(RIRichtungsrose, SectorsRunFromTheHighBorderAnticlockwiseToTheLowOne)
{
    // Four classes of 90 degrees. Only 0 to 90 holds weight, so it is the largest and reaches the
    // full radius of 100.
    TRoseFixture f(90, adkUnipolar, {{45, 1}});
    const TCanvasPen pen = f.Canvas.Pen;
    const TCanvasBrush brush = f.Canvas.Brush;
    const std::vector<TCanvasCall> calls = f.Draw(*f.Sectors, 100);
    // The three empty classes have radius 0: lines of length 0 and no arc.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Op, coLine);
    // From the centre to the high border at 90 degrees, which points right.
    EXPECT_EQ(calls[0].Points, (std::vector<TPoint>{CCenter, {300, 200}}));
    EXPECT_EQ(calls[1].Op, coArc);
    // The first two points are opposite corners of the circle's bounding box; the other two are
    // the rays where the arc starts and ends.
    EXPECT_EQ(calls[1].Points, (std::vector<TPoint>{{100, 100}, {300, 300}, {300, 200}, {200, 100}}));
    EXPECT_EQ(calls[2].Points, (std::vector<TPoint>{{200, 100}, CCenter}));
    EXPECT_EQ(calls[1].Pen.Color, CNavy);
    EXPECT_EQ(calls[1].Pen.Width, 2);
    EXPECT_EQ(calls[1].Brush.Style, bsClear);
    EXPECT_EQ(f.Canvas.Pen, pen) << "canvas state restored";
    EXPECT_EQ(f.Canvas.Brush, brush);

    f.Sectors->SetFilled(true);
    const std::vector<TCanvasCall> filled = f.Draw(*f.Sectors, 100);
    ASSERT_EQ(f.Canvas.CallsOf(coChord).size(), 1u);
    EXPECT_EQ(filled[0].Op, coChord);
    // A filled sector is made of two shapes: the chord covers the piece between arc and chord
    // line, the polygon the triangle down to the centre.
    EXPECT_EQ(filled[0].Points, calls[1].Points);
    EXPECT_EQ(filled[0].Brush, (TCanvasBrush{CNavy, bsSolid}));
    EXPECT_EQ(filled[1].Op, coPolygon);
    EXPECT_EQ(filled[1].Points, (std::vector<TPoint>{CCenter, {300, 200}, {200, 100}}));
    EXPECT_EQ(f.Canvas.Brush, brush);
}

TEST(RIRichtungsrose, CentresAndFloatingClassesDrawOnePolygon)
{
    TRoseFixture f(90, adkUnipolar, {{45, 1}});
    f.Rose.SetRoseKind(rkCenter);
    // The angle is added again after the change of kind. The drawing would be the same for weight
    // 1 or 2, as radii are relative to the largest class.
    f.Rose.Add({45, 1});
    const std::vector<TCanvasCall> calls = f.Draw(*f.Sectors, 100);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Op, coPolygon);
    // One corner per class, at the middle of the class. For 45 degrees that is 100 * 0.707, about
    // 71 right and 71 up, giving (271, 129). The three empty classes fall on the centre.
    EXPECT_EQ(calls[0].Points, (std::vector<TPoint>{{271, 129}, CCenter, CCenter, CCenter}));
    const std::string svg = f.SVG(*f.Sectors, 100);
    EXPECT_EQ(svg, "<path d=\"M 271,129 L 200,200 L 200,200 L 200,200  Z\" fill=\"none\" stroke=\"#000080\" "
                   "stroke-width=\"1\" />");
}

TEST(RIRichtungsrose, SVGSectorsFillAndMonochrome)
{
    TRoseFixture f(90, adkUnipolar, {{45, 1}});
    const std::string unfilled = f.SVG(*f.Sectors, 100);
    EXPECT_TRUE(IsWellFormedSVG(unfilled));
    // One path per class, the three empty ones included.
    EXPECT_EQ(CountOf(unfilled, "<path"), 4);
    // SVG runs the other way round from the canvas: from the low border (200, 100) clockwise, by
    // sweep flag 1, to the high border (300, 200).
    EXPECT_NE(unfilled.find("<path d=\"M 200,200 L 200,100 A 100,100 0 0 1 300,200 L 200,200  Z\" fill=\"none\" "
                            "stroke=\"#000080\" stroke-width=\"1\" />"),
              std::string::npos)
        << unfilled;
    f.Sectors->SetFilled(true);
    EXPECT_EQ(CountOf(f.SVG(*f.Sectors, 100), "fill=\"#000080\" stroke=\"#000080\""), 4);
    const std::string grey = HTMLColor(ColorOrMonochrome(dkMonochrome, CNavy));
    // If monochrome gave the same colour, the count below would hold without proving anything.
    ASSERT_NE(grey, "#000080");
    EXPECT_EQ(CountOf(f.SVG(*f.Sectors, 100, dkMonochrome), "stroke=\"" + grey + "\""), 4);
    EXPECT_EQ(f.Draw(*f.Sectors, 100, dkMonochrome)[0].Pen.Color, ColorOrMonochrome(dkMonochrome, CNavy));
}

TEST(RIRichtungsrose, AClassOfTheWholeCircleIsACircle)
{
    TRoseFixture f(360, adkUnipolar, {{45, 1}});
    const std::string svg = f.SVG(*f.Sectors, 100);
    EXPECT_EQ(svg, CircleAsSVG(CCenter, "#000080", 100, false)) << "an arc with equal ends would draw nothing";
    // The comma operator draws first and discards the result; the arcs are then read from what the
    // canvas has just recorded.
    const std::vector<TCanvasCall> arcs = (f.Draw(*f.Sectors, 100), f.Canvas.CallsOf(coArc));
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].Points[2], arcs[0].Points[3]) << "equal rays: the whole ellipse";
}

TEST(RIRichtungsrose, ANarrowClassOfSmallRadiusGetsNoArc)
{
    // Both borders of the class [10, 11) round to one pixel at radius 10; rays through one pixel
    // would make the canvas draw a whole circle.
    TRoseFixture f(1, adkUnipolar, {{10, 1}, {100, 10}});
    // The weight 1 against a maximum of 10 gives the first class radius 10. The class from 100 to
    // 101 has radius 100, where one degree is about 1.7 pixels, so its borders land on different
    // pixels.
    f.Draw(*f.Sectors, 100);
    for (const TCanvasCall& arc : f.Canvas.CallsOf(coArc))
        EXPECT_NE(arc.Points[2], arc.Points[3]) << arc;
    f.Sectors->SetFilled(true);
    f.Draw(*f.Sectors, 100);
    // Only the large class gets one; the narrow one would have equal rays here too.
    EXPECT_EQ(f.Canvas.CallsOf(coChord).size(), 1u);
}

// Each circle carries its percentage at its top and its bottom, inside it and just right of the
// vertical through the centre.
TEST(RIRichtungsroseSkalierung, CirclesAtClassRadiiWithLabelsInsideAtTopAndBottom)
{
    // The total is 4, so the shares are 75 % and 25 %. The largest weight, 3, takes the radius 300
    // and the weight 1 a third of it, 100. Bipolar counting fills two classes with each weight.
    TRoseFixture f(20, adkBipolar, {{10, 3}, {100, 1}});
    f.Scale->SetFormatSettings(TFormatSettings{',', '.'});
    const std::vector<TCanvasCall> calls = f.Draw(*f.Scale, 300);
    const int height = f.Canvas.TextHeight("25,00 %");
    // 10 pixels inside the circle of radius 100.
    const int edge = 100 - 10;
    // Each circle gives three calls, the ellipse, its top label and its bottom label, with the
    // smaller circle first.
    ASSERT_EQ(calls.size(), 6u) << "25 % twice gives one circle";
    EXPECT_EQ(calls[0].Op, coEllipse);
    EXPECT_EQ(calls[0].Points, (std::vector<TPoint>{{100, 100}, {300, 300}}));
    EXPECT_EQ(calls[0].Pen.Color, 0xC0C0C0u);
    EXPECT_EQ(calls[0].Brush.Style, bsClear);
    EXPECT_EQ(calls[1].Text, "25,00 %");
    EXPECT_EQ(calls[1].Points[0], (TPoint{204, 200 - edge}));
    // Text is placed by its upper left corner, so the height is subtracted to bring the lower edge
    // 10 pixels inside the circle.
    EXPECT_EQ(calls[2].Points[0], (TPoint{204, 200 + edge - height}));
    EXPECT_EQ(calls[2].Font.Color, 0x808080u);
    EXPECT_EQ(calls[3].Points, (std::vector<TPoint>{{-100, -100}, {500, 500}}));
    EXPECT_EQ(calls[4].Text, "75,00 %");
    EXPECT_EQ(f.Canvas.Font.Color, TCanvasFont{}.Color) << "font colour restored";

    const std::string svg = f.SVG(*f.Scale, 300);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(svg.rfind("<g id=\"Prozentskalierung\">", 0), 0u);
    EXPECT_EQ(CountOf(svg, "<circle"), 2);
    EXPECT_EQ(CountOf(svg, "text-anchor=\"start\""), 4);
    EXPECT_EQ(CountOf(svg, ">25,00 %<"), 2);
}

TEST(RIRichtungsroseSkalierung, LabelsTooCloseToThePreviousCircleAreLeftOut)
{
    struct Case
    {
        const char* Name;
        int Radius;
        std::size_t Circles;
    };
    // Classes of 5 and 4 parts of 9: radii R and 4/5 R; the text is 12 high, so 18 apart is too
    // close. The first circle is measured from the centre itself.
    const Case cases[] = {{"both fit", 100, 2}, {"the second is too close", 80, 1}, {"the first is too close", 20, 1}};
    // At radius 100 the circles are 80 and 100, 20 apart, and both fit. At 80 they are 64 and 80,
    // only 16 apart, so the outer one goes. At 20 the inner one, 16, is too near the centre and is
    // left out; the outer one is then measured from the centre as well and stays.
    for (const Case& c : cases)
    {
        TRoseFixture f(20, adkUnipolar, {{10, 5}, {50, 4}});
        f.Draw(*f.Scale, c.Radius);
        EXPECT_EQ(f.Canvas.CallsOf(coEllipse).size(), c.Circles) << c.Name;
    }
    // A circle whose radius lies near the centre's y pixel is drawn all the same.
    TRoseFixture f(20, adkUnipolar, {{10, 1}});
    f.Draw(*f.Scale, CCenter.Y);
    EXPECT_EQ(f.Canvas.CallsOf(coEllipse).size(), 1u);
}

// The labels of the outermost circle, which runs along the plot's edge, stand clear of the north
// arrow above it and of the degree labels around it (its top label ran into the arrow, its bottom
// one into "180"), and the labels of neighbouring circles clear of each other.
TEST(RIRichtungsroseSkalierung, LabelsStandClearOfTheNorthArrowAndTheDegreeScale)
{
    // The weights 2, 4, 6 and 8 of 20 give 10, 20, 30 and 40 %, with circles at equal distances:
    // 25 pixels apart at radius 100, enough for all four to keep their labels.
    TRoseFixture f(20, adkUnipolar, {{10, 2}, {30, 4}, {170, 6}, {350, 8}});
    auto north = TRIBase::Create<TRINorth>();
    auto degrees = TRIBase::Create<TRIScale>();
    for (const int radius : {100, 300})
    {
        SCOPED_TRACE(radius);
        f.Canvas.Clear();
        north->Draw(f.Canvas, CCenter, radius, f.Projector, dkColor);
        // The three layers share one recording, and the number of calls after each marks where the
        // next begins. The draws go to the layers directly because the fixture's Draw would clear
        // the canvas.
        const std::size_t arrowTo = f.Canvas.Calls().size();
        degrees->Draw(f.Canvas, CCenter, radius, f.Projector, dkColor);
        const std::size_t percentFrom = f.Canvas.Calls().size();
        f.Scale->Draw(f.Canvas, CCenter, radius, f.Projector, dkColor);
        // Collects what the percentages must not touch: the texts of the arrow and the degree
        // scale, and the arrow's lines as boxes. These are normalized because a line may run up or
        // to the left, which would give a negative size.
        std::vector<QRect> others;
        std::vector<std::pair<std::string, QRect>> percents;
        const std::vector<TCanvasCall>& calls = f.Canvas.Calls();
        for (std::size_t i = 0; i < calls.size(); ++i)
        {
            const TCanvasCall& call = calls[i];
            if (call.Op == coText)
            {
                const TTextExtent extent = f.Canvas.TextExtent(call.Text);
                const QRect box(call.Points[0].X, call.Points[0].Y, extent.Width, extent.Height);
                if (i >= percentFrom)
                    percents.emplace_back(call.Text, box);
                else
                    others.push_back(box);
            }
            else if (call.Op == coLine && i < arrowTo)
                others.push_back(
                    QRect(QPoint(call.Points[0].X, call.Points[0].Y), QPoint(call.Points[1].X, call.Points[1].Y))
                        .normalized());
        }
        ASSERT_EQ(percents.size(), 8u) << "four circles, two labels each";
        for (std::size_t i = 0; i < percents.size(); ++i)
        {
            const auto& [text, box] = percents[i];
            for (const QRect& other : others)
                EXPECT_FALSE(box.intersects(other)) << text << " at " << box.x() << "," << box.y();
            // Starting at i + 1 compares each pair once and no label with itself.
            for (std::size_t j = i + 1; j < percents.size(); ++j)
                EXPECT_FALSE(box.intersects(percents[j].second)) << text << " meets " << percents[j].first;
        }
    }
}

TEST(RIRichtungsroseAverage, CircleAtTheMeanClassWeight)
{
    // Class 0-20 gets weight 3 and the classes from 20-40 to 300-320 get 1 each, 18 in all. The
    // mean is taken over all 18 classes, the two empty ones included, so it is 1: a third of the
    // maximum, or radius 100 of 300.
    std::vector<TWeightedAngle> angles(3, {5, 1});
    for (int i = 0; i < 15; ++i)
        angles.push_back({25 + 20.0 * i, 1});
    TRoseFixture f(20, adkUnipolar, angles);
    const std::vector<TCanvasCall> calls = f.Draw(*f.Average, 300);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Points, (std::vector<TPoint>{{100, 100}, {300, 300}}));
    EXPECT_EQ(calls[0].Pen.Color, 0x0000FFu);
    EXPECT_EQ(calls[0].Brush.Style, bsClear);
    EXPECT_EQ(f.SVG(*f.Average, 300), SVGGroup("AverageWeight", CircleAsSVG(CCenter, "#FF0000", 100, false)));
    // A third of radius 1 lies below one pixel.
    EXPECT_TRUE(f.Draw(*f.Average, 1).empty()) << "a radius below 1 draws nothing";
}

TEST(RIRichtungsrose, AssignCopiesSettingsAndTheRose)
{
    TRoseFixture f(20, adkBipolar, {{10, 1}});
    // Declared before the layers that point at it, so it outlives them.
    TRichtungsrose2 other;
    auto copy = TRIBase::Create<TRIRichtungsRose>(&other);
    f.Sectors->SetFilled(true);
    f.Sectors->SetColor(0x123456);
    copy->Assign(*f.Sectors);
    EXPECT_TRUE(copy->Filled());
    EXPECT_EQ(copy->GetColor(), 0x123456u);
    // Assign redirects the pointer to the source's rose; the weights themselves are not copied
    // into the other one.
    EXPECT_EQ(copy->Richtungsrose(), &f.Rose);
    auto scale = TRIBase::Create<TRIRichtungsroseSkalierung>(&other);
    f.Scale->SetTextColor(0x010203);
    scale->Assign(*f.Scale);
    EXPECT_EQ(scale->TextColor(), 0x010203u);
    // Sectors and percentage circles are different layer types with different settings, so
    // assigning across them is refused.
    EXPECT_THROW(scale->Assign(*f.Sectors), EWrongRenderItem);
}
