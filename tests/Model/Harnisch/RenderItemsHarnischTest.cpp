/*
 * Checks the drawing layers for fault-slip data and for the stresses, slip lines and counts that
 * go with them. A test builds a layer over data it owns, draws it into a recording canvas and
 * picks the recorded calls by shape and size; the same layer also writes SVG text, whose elements
 * are counted. A layer reads its data through a pointer, so the data must outlive it, and a list
 * changed in place is announced to the layer before the next drawing. The last two tests paint
 * thousands of data into real images and compare drawing in parts, or with kept parts, with
 * drawing on one thread, pixel for pixel.
 */
#include "Model/Harnisch/RenderItemsHarnisch.h"

#include "../SVGTestSupport.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/Projector.h"
#include "Mathematik/WorkerPool.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/RecordingCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr TPoint CCenter{200, 200};
constexpr int CRadius = 100;

// The direction comes first, the inclination second, both in degrees. For a plane these are dip
// direction and dip, so L(90, 60) dips 60 degrees to the east; for a striation they are trend and
// plunge.
TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

THarnisch H(const TLinear& APlane, const TLinear& ALinear, THarnischVersatz ADirection)
{
    return THarnisch::Create(APlane, ALinear, ADirection);
}

// An ellipse is recorded by two opposite corners of its box, so their mean is the point the dot
// was centred on. The division is in integers: it gives back the exact pixel only for boxes of
// even width and height, such as the dots 4, 8 and 12 pixels wide looked up below.
TPoint MidPoint(const TCanvasCall& ACall)
{
    return {(ACall.Points[0].X + ACall.Points[1].X) / 2, (ACall.Points[0].Y + ACall.Points[1].Y) / 2};
}

// The width of the box, thus the diameter and not the radius: a circle written as r="10" in SVG
// has width 20 here.
int Width(const TCanvasCall& ACall)
{
    return ACall.Points[1].X - ACall.Points[0].X;
}

double Distance(TPoint A, TPoint B)
{
    return std::hypot(double(A.X - B.X), double(A.Y - B.Y));
}

// Compares the three low bytes with each other, so the order of the colour channels does not
// matter: 0x808080 is grey, 0x0000FF is not. Bits above the third byte are ignored.
bool IsGrey(TGraphicsColor AColor)
{
    return (AColor & 0xFF) == ((AColor >> 8) & 0xFF) && (AColor & 0xFF) == ((AColor >> 16) & 0xFF);
}

// The ellipses (dots) of one width.
std::vector<TCanvasCall> Dots(const TRecordingCanvas& ACanvas, int AWidth)
{
    // The width must match exactly, which is what tells the kinds of dot apart: 8 for striations
    // and poles, 4 for the end of a slip arc, 12 for stress axes. The calls stay in drawing order,
    // so tests may index them.
    std::vector<TCanvasCall> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coEllipse))
        if (Width(call) == AWidth)
            result.push_back(call);
    return result;
}

// The lines of one pen width.
std::vector<TCanvasCall> Lines(const TRecordingCanvas& ACanvas, int APenWidth)
{
    // Pen width separates the strokes: 3 for slip arrows and stress planes, 1 for the slip arcs
    // and the slip line ticks. Drawing order is kept here too, and several tests rely on it to
    // find the start or end of a stroke.
    std::vector<TCanvasCall> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coLine))
        if (call.Pen.Width == APenWidth)
            result.push_back(call);
    return result;
}

// One net with the canvas that records it. The canvas goes on collecting over several drawings, so
// a test that wants the calls of one drawing alone takes a new TLayers; the SVG text is returned
// and leaves the recorded calls as they are.
struct TLayers
{
    TProjector Projector;
    TRecordingCanvas Canvas;

    void Draw(TRIBase& AItem, TDisplayKind AKind = dkColor) { AItem.Draw(Canvas, CCenter, CRadius, Projector, AKind); }
    std::string SVG(TRIBase& AItem, TDisplayKind AKind = dkColor)
    {
        return AItem.AsSVG(CCenter, CRadius, Projector, AKind);
    }
};
} // namespace

TEST(RenderItemsHarnisch, NamesDefaultsAndItemsWithoutTheirData)
{
    struct TCase
    {
        const char* ClassName;
        const char* Name;
        TGraphicsColor Color;
    };
    const TCase cases[] = {{"TRIHarnischVersatz", "Versatzdaten", 0x000000},
                           {"TRIHarnischHoeppener", "Hoeppener", 0xFF0000},
                           {"TRIHarnischPandTAxis", "P und T Achsen", 0x0000FF},
                           {"TRIHarnischStressAxis", "Hauptnormalspannungen", 0x0000FF},
                           {"TRIHarnischStressPlanes", "Hauptspannungsebenen", 0x0000FF},
                           {"TRIHarnischSliplines", "Gleitlinien", 0x0000FF},
                           {"TRIHDPercentages", "Prozente Dieder-Methode", 0x000000}};
    for (const TCase& c : cases)
    {
        const std::unique_ptr<TRIBase> item = CreateRenderItem(c.ClassName);
        EXPECT_EQ(item->GetName(), c.Name);
        EXPECT_FALSE(item->GetActive()) << c.ClassName;
        EXPECT_EQ(item->GetColor(), c.Color) << c.ClassName;
        // These items were created by class name alone and have no list, stresses, manager or
        // grid. Drawing them must be harmless: no canvas call and no SVG text, not even an empty
        // group.
        TLayers layers;
        layers.Draw(*item);
        EXPECT_TRUE(layers.Canvas.Calls().empty()) << c.ClassName;
        EXPECT_EQ(layers.SVG(*item), "") << c.ClassName;
    }
    // The further colours and switches belong to the single classes and cannot be reached through
    // TRIBase, so these items are created by type instead of by name.
    const auto versatz = TRIBase::Create<TRIHarnischVersatz>();
    EXPECT_EQ(versatz->ColorDextral(), 0x0000FFu);
    EXPECT_EQ(versatz->ColorSinistral(), 0x0000FFu);
    const auto hoeppener = TRIBase::Create<TRIHarnischHoeppener>();
    EXPECT_EQ(hoeppener->ColorReverse(), 0x0000FFu);
    EXPECT_EQ(hoeppener->ColorUnbekannt(), 0x808080u);
    const auto pt = TRIBase::Create<TRIHarnischPandTAxis>();
    EXPECT_EQ(pt->ColorT(), 0x008000u);
    EXPECT_EQ(pt->SymbolP(), syTriangle);
    EXPECT_EQ(pt->SymbolT(), syCircle);
    EXPECT_EQ(pt->Reibung(), 30);
    EXPECT_TRUE(pt->DrawP() && pt->DrawT());
    const auto axes = TRIBase::Create<TRIHarnischStressAxis>();
    EXPECT_EQ(axes->ColorSigma2(), 0xFF0000u);
    EXPECT_EQ(axes->ColorSigma3(), 0x008000u);
    const auto planes = TRIBase::Create<TRIHarnischStressPlanes>();
    EXPECT_EQ(planes->ColorSigma13(), 0xFF0000u);
    EXPECT_EQ(planes->ColorSigma12(), 0x008000u);
    EXPECT_EQ(TRIBase::Create<TRIHDPercentages>()->ScaleFactor(), 5);
}

TEST(RenderItemsHarnisch, DataLayersRefuseToBeCopiedStressLayersCopyColourAndActive)
{
    const THarnischList list;
    const auto versatz = TRIBase::Create<TRIHarnischVersatz>(&list);
    const auto other = TRIBase::Create<TRIHarnischVersatz>(&list);
    // Caught by hand because the wording of the message is checked as well, which EXPECT_THROW
    // alone would not do. FAIL leaves the test at once if Assign returns normally.
    try
    {
        other->Assign(*versatz);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "TRIHarnischDaten.Assign nicht implementiert.");
    }
    EXPECT_THROW((void)TRIBase::Create<TRIHDPercentages>()->Clone(), Exception);
    EXPECT_THROW((void)TRIBase::Create<TRIHarnischPandTAxis>()->Clone(), Exception);

    TNormalSpannungen stresses;
    const auto axes = TRIBase::Create<TRIHarnischStressAxis>(&stresses);
    axes->SetColor(0x123456);
    axes->SetActive(true);
    // Set to something other than the default so that the last check can tell: the clone shows
    // 0xFF0000 again, so the colour of sigma 2 is not taken along, while the base colour and the
    // active flag are.
    axes->SetColorSigma2(0x111111);
    const std::unique_ptr<TRIBase> clone = axes->Clone();
    EXPECT_EQ(clone->GetColor(), 0x123456u);
    EXPECT_TRUE(clone->GetActive());
    EXPECT_EQ(static_cast<TRIHarnischStressAxis&>(*clone).ColorSigma2(), 0xFF0000u);
}

// One sense of slip and the arrow shaft it must give. Shaft is an offset in pixels added to the
// projected striation, so a negative Y points up, to the north.
struct TArrowCase
{
    // Becomes the last part of the test's name, so it must differ within the suite and hold no
    // blanks or punctuation.
    const char* Name;
    THarnischVersatz Sense;
    TPoint Shaft; // from the striation dot, pixels
};

class RenderItemsHarnischArrow : public testing::TestWithParam<TArrowCase>
{
};

// With the centre at (200, 200) and radius 100 the striation 0/0 falls on the northern rim at
// (200, 100). The shaft then ends at (200, 75) for a normal fault and at (200, 125) for a reverse
// one.
TEST_P(RenderItemsHarnischArrow, PointsAlongOrAgainstTheTrendOnScreenAndInSVG)
{
    const TArrowCase& c = GetParam();
    // The striation runs north along the strike of a plane dipping east; the arrow of a reverse
    // fault points south, the others north (screen y grows downward).
    const THarnischList list = {H(L(90, 60), L(0, 0), c.Sense)};
    const auto item = TRIBase::Create<TRIHarnischVersatz>(&list);
    // The four colours are numbered 1 to 4 in the order of the senses, so the colour of the arrow
    // tells which setter was used. The check against Sense + 1 needs the enumerators from hrNormal
    // to hrSinistral to run from 0 to 3 in this order.
    item->SetColorNormal(0x000001);
    item->SetColorReverse(0x000002);
    item->SetColorDextral(0x000003);
    item->SetColorSinistral(0x000004);
    TLayers layers;
    layers.Draw(*item);
    const TPoint striation = layers.Projector.Project(L(0, 0), CCenter, CRadius);
    // Pen width 3 picks the strokes of the arrow. The shaft has to be the first of them, starting
    // at the striation, as the checks look at index 0 only.
    const std::vector<TCanvasCall> arrow = Lines(layers.Canvas, 3);
    ASSERT_FALSE(arrow.empty());
    EXPECT_EQ(arrow[0].Points[0], striation);
    EXPECT_EQ(arrow[0].Points[1], (TPoint{striation.X + c.Shaft.X, striation.Y + c.Shaft.Y}));
    EXPECT_EQ(arrow[0].Pen.Color, TGraphicsColor(c.Sense + 1));

    const std::string svg = layers.SVG(*item);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_EQ(CountOf(svg, "<g id=\"HD1\">"), 1);
    EXPECT_EQ(CountOf(svg, "<g id=\"Versatz\">"), 1);
    // The SVG shaft must have the very pixel coordinates of the drawn one. The text is cut off
    // after y2, so the attributes that follow are free to change.
    const std::string shaft = "<line x1=\"" + std::to_string(striation.X) + "\" y1=\"" + std::to_string(striation.Y) +
                              "\" x2=\"" + std::to_string(striation.X + c.Shaft.X) + "\" y2=\"" +
                              std::to_string(striation.Y + c.Shaft.Y) + "\"";
    EXPECT_NE(svg.find(shaft), std::string::npos) << svg;
}

INSTANTIATE_TEST_SUITE_P(Senses, RenderItemsHarnischArrow,
                         testing::Values(TArrowCase{"Normal", hrNormal, {0, -25}},
                                         TArrowCase{"Reverse", hrReverse, {0, 25}},
                                         TArrowCase{"Dextral", hrDextral, {0, -25}},
                                         TArrowCase{"Sinistral", hrSinistral, {0, -25}}),
                         [](const testing::TestParamInfo<TArrowCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(RenderItemsHarnisch, SlipSenseDrawsOnlyDataInTheirPlane)
{
    // In a plane dipping 60 degrees towards 90 a line trending 80 plunges atan(tan 60 * cos 10),
    // about 59.6 degrees. The second datum, with 80/50, is therefore almost 10 degrees off its
    // plane and must be left out; the third lies in its plane but has no known sense.
    const THarnischList list = {H(L(90, 60), L(90, 60), hrNormal), H(L(90, 60), L(80, 50), hrNormal),
                                H(L(120, 30), L(120, 30), hrUnknown)};
    const auto item = TRIBase::Create<TRIHarnischVersatz>(&list);
    TLayers layers;
    layers.Draw(*item);
    // Two striation dots, one arrow (the unknown sense has none).
    EXPECT_EQ(Dots(layers.Canvas, 8).size(), 2u);
    // One arrow makes three lines: the shaft and two more strokes.
    EXPECT_EQ(Lines(layers.Canvas, 3).size(), 3u);
    const std::string svg = layers.SVG(*item);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    // The search text has no closing quote, so it finds HD1 and HD2 alike. The number counts the
    // data drawn and not the places in the list: the third datum becomes HD2, because the second
    // is skipped.
    EXPECT_EQ(CountOf(svg, "<g id=\"HD"), 2);
    EXPECT_EQ(CountOf(svg, "<g id=\"HD2\">"), 1);
    EXPECT_EQ(CountOf(svg, "<path "), 2);

    const auto hoeppener = TRIBase::Create<TRIHarnischHoeppener>(&list);
    TLayers hoeppenerLayers;
    hoeppenerLayers.Draw(*hoeppener);
    EXPECT_EQ(Dots(hoeppenerLayers.Canvas, 8).size(), 2u);
    EXPECT_EQ(CountOf(hoeppenerLayers.SVG(*hoeppener), "<g id=\"HD\">"), 2);

    // Whoever vouches for a list that all its data lie in their plane is taken at the word; the
    // promise goes with that list alone.
    const THarnischList inTheirPlane = {list[0], list[2]};
    // The element type is written out because the two pointers have different classes and a plain
    // braced list could not deduce a common one.
    for (TRIHarnischDatenBase* layer : std::initializer_list<TRIHarnischDatenBase*>{item.get(), hoeppener.get()})
    {
        SCOPED_TRACE(layer->ClassName());
        layer->SetList(&inTheirPlane, true);
        EXPECT_EQ(CountOf(layers.SVG(*layer), "<g id=\"HD"), 2);
        // The same list without the flag must be checked datum by datum again. Had the promise
        // been carried over from the list before, three groups would appear, as they do after the
        // next call.
        layer->SetList(&list);
        EXPECT_EQ(CountOf(layers.SVG(*layer), "<g id=\"HD"), 2);
        layer->SetList(&list, true);
        EXPECT_EQ(CountOf(layers.SVG(*layer), "<g id=\"HD"), 3);
    }
}

// One sense and the marks it must give on the pole: the colour of dot and arcs, and the dot at one
// arc end that shows the direction of slip.
struct THoeppenerCase
{
    const char* Name;
    THarnischVersatz Sense;
    TGraphicsColor Color;
    // Either 1 or 0; without a known sense there is no direction to mark.
    int EndDots;
    // Looked at only when EndDots is 1, so its value in the row for the unknown sense has no
    // effect.
    bool Nearer; // the end dot nearer the centre than the pole
};

class RenderItemsHarnischHoeppener : public testing::TestWithParam<THoeppenerCase>
{
};

TEST_P(RenderItemsHarnischHoeppener, MarksTheEndInTheDirectionOfSlip)
{
    const THoeppenerCase& c = GetParam();
    const THarnischList list = {H(L(90, 60), L(90, 60), c.Sense)};
    const auto item = TRIBase::Create<TRIHarnischHoeppener>(&list);
    TLayers layers;
    layers.Draw(*item);
    const std::vector<TCanvasCall> poles = Dots(layers.Canvas, 8);
    ASSERT_EQ(poles.size(), 1u);
    // The pole of a plane lies opposite its dip direction and is inclined by 90 minus the dip:
    // 90/60 gives 270/30.
    const TPoint pole = layers.Projector.Project(L(270, 30), CCenter, CRadius);
    EXPECT_EQ(MidPoint(poles[0]), pole);
    EXPECT_EQ(poles[0].Brush.Color, c.Color);
    // Two arcs of three points each, in the same colour.
    const std::vector<TCanvasCall> arcs = Lines(layers.Canvas, 1);
    ASSERT_EQ(arcs.size(), 4u);
    for (const TCanvasCall& arc : arcs)
        EXPECT_EQ(arc.Pen.Color, c.Color);
    const std::vector<TCanvasCall> ends = Dots(layers.Canvas, 4);
    ASSERT_EQ(int(ends.size()), c.EndDots);
    if (c.EndDots == 1)
    {
        // The sense is read off the side of the pole on which the dot lies. The pole is in the
        // west and the slip runs east to west here, so the distances to the centre tell the two
        // arc ends apart.
        EXPECT_EQ(Distance(MidPoint(ends[0]), CCenter) < Distance(pole, CCenter), c.Nearer);
        EXPECT_TRUE(MidPoint(ends[0]) == arcs[1].Points[1] || MidPoint(ends[0]) == arcs[3].Points[1]);
    }
    const std::string svg = layers.SVG(*item);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_EQ(CountOf(svg, "<g id=\"HD\">"), 1);
    // The pole is a circle too, hence the 1 before the end dots.
    EXPECT_EQ(CountOf(svg, "<circle"), 1 + c.EndDots);
    EXPECT_EQ(CountOf(svg, "<path"), 2);
}

INSTANTIATE_TEST_SUITE_P(Senses, RenderItemsHarnischHoeppener,
                         testing::Values(THoeppenerCase{"Normal", hrNormal, 0xFF0000, 1, true},
                                         THoeppenerCase{"Reverse", hrReverse, 0x0000FF, 1, false},
                                         // A dip-slip striation trending with the dip direction converts to reverse.
                                         THoeppenerCase{"Dextral", hrDextral, 0x0000FF, 1, false},
                                         THoeppenerCase{"Unknown", hrUnknown, 0x808080, 0, false}),
                         [](const testing::TestParamInfo<THoeppenerCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

TEST(RenderItemsHarnisch, PAndTSymbols)
{
    const THarnischList list = {H(L(90, 60), L(90, 60), hrNormal), H(L(10, 60), L(10, 60), hrUnknown)};
    const auto item = TRIBase::Create<TRIHarnischPandTAxis>(&list);
    // At 45 the axes lie 45 degrees to either side of the striation 90/60, in the vertical plane
    // through it and the pole. 60 - 45 gives 90/15; 60 + 45 = 105 passes the vertical and comes
    // out on the other side as 270/75.
    item->SetReibung(45);
    TLayers layers;
    layers.Draw(*item);
    // T as a circle at 090/15, P as a triangle around 270/75.
    const std::vector<TCanvasCall> circles = Dots(layers.Canvas, 8);
    // One circle and one triangle for two data: the datum of unknown sense has neither axis.
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(MidPoint(circles[0]), layers.Projector.Project(L(90, 15), CCenter, CRadius));
    EXPECT_EQ(circles[0].Pen.Color, 0x008000u);
    const std::vector<TCanvasCall> triangles = layers.Canvas.CallsOf(coPolygon);
    ASSERT_EQ(triangles.size(), 1u);
    const TPoint p = layers.Projector.Project(L(270, 75), CCenter, CRadius);
    // The corners lie around the axis and none of them on it, so only their distance is limited.
    for (const TPoint& corner : triangles[0].Points)
        EXPECT_LE(Distance(corner, p), 8.0);
    EXPECT_EQ(triangles[0].Pen.Color, 0x0000FFu);

    item->SetDrawP(false);
    // A second recorder, because the first still holds the triangle drawn before P was switched
    // off.
    TLayers onlyT;
    onlyT.Draw(*item);
    EXPECT_TRUE(onlyT.Canvas.CallsOf(coPolygon).empty());
    EXPECT_EQ(onlyT.Canvas.CallsOf(coEllipse).size(), 1u);
    const std::string svg = onlyT.SVG(*item);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_EQ(CountOf(svg, "<circle"), 1);
    EXPECT_EQ(CountOf(svg, "<g"), 0);
}

// The P and T layer keeps its axes and where they fall between drawings; after a change of the
// data (announced through DataHaveChanged, another list or axes taken over with or without the
// edit they came by), of the friction angle or of the net, it draws what a layer made afresh over
// the same data draws. The third datum has no axes: data and axes differ in their places.
TEST(RenderItemsHarnisch, PAndTAxesKeptFollowDataFrictionAndNet)
{
    THarnischList list = {H(L(90, 60), L(90, 60), hrNormal), H(L(200, 30), L(200, 30), hrReverse),
                          H(L(10, 60), L(10, 60), hrUnknown)};
    const THarnischList other = {H(L(300, 70), L(30, 0), hrDextral)};
    const auto kept = TRIBase::Create<TRIHarnischPandTAxis>(&list);
    TProjector projector;
    TPoint center = CCenter;
    int radius = CRadius;
    // Captures by reference: centre, radius and projector are changed by some of the steps below,
    // and the next drawing must see the new values.
    const auto svg = [&](TRIHarnischPandTAxis& AItem) { return AItem.AsSVG(center, radius, projector, dkColor); };
    const auto afresh = [&]
    {
        // Takes list and friction angle from the kept layer at the time of the call, so the
        // comparison also holds after SetReibung and after the change to another list.
        const auto item = TRIBase::Create<TRIHarnischPandTAxis>(kept->List());
        item->SetReibung(kept->Reibung());
        return svg(*item);
    };
    // The datum changed in the list by AEdit at AAt, and the layer's axes alike at AAxesAt, as a
    // typed value changes them.
    const auto typed = [&](TListEdit AEdit, std::size_t AAt, std::size_t AAxesAt, const THarnisch& ADatum)
    {
        EditList(list, AEdit, AAt, ADatum);
        // The edit names the axes it starts from, so it is built before TakeOverAxes replaces
        // them. List and axes need a position each, since a datum without axes takes a place in
        // the list but none among the axes.
        const TRIHarnischPandTAxis::TAxesEdit edit{kept->Axes(), AEdit, AAxesAt};
        kept->TakeOverAxes(TRIHarnischPandTAxis::EditedAxes(edit, ADatum, kept->Reibung()), edit);
    };
    // The steps build on each other: each edits what the ones before it left, and the positions
    // are right only in this order. Moving, adding or removing a step means counting the positions
    // behind it again.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a datum's sense",
         [&]
         {
             list[0] = H(L(90, 60), L(90, 60), hrReverse);
             kept->DataHaveChanged();
         }},
        {"one datum's axes taken over, as a typed value does",
         [&]
         {
             // DataHaveChanged is left out on purpose here; the axes handed over are the only news
             // the layer gets. TakeOverAxes is also called without the edit, the case in which the
             // layer is not told which place changed.
             list[1] = H(L(200, 30), L(200, 30), hrNormal);
             kept->TakeOverAxes(
                 TRIHarnischPandTAxis::EditedAxes({kept->Axes(), leReplace, 1}, list[1], kept->Reibung()));
         }},
        {"a datum more",
         [&]
         {
             // Now the list has four data and three pairs of axes, with the datum without axes at
             // index 2. The last datum is therefore 3 in the list and 2 among the axes, which is
             // why the positions in the typed edits differ by one from there on.
             list.push_back(H(L(150, 50), L(150, 50), hrNormal));
             kept->DataHaveChanged();
         }},
        {"the first datum replaced with its edit", [&] { typed(leReplace, 0, 0, H(L(40, 20), L(40, 20), hrNormal)); }},
        {"the last datum replaced with its edit",
         [&] { typed(leReplace, 3, 2, H(L(160, 40), L(160, 40), hrReverse)); }},
        {"a datum put in first with its edit", [&] { typed(leInsert, 0, 0, H(L(330, 80), L(330, 80), hrNormal)); }},
        {"a datum put in after the one without axes",
         [&] { typed(leInsert, 4, 3, H(L(250, 10), L(250, 10), hrReverse)); }},
        {"a datum put in last with its edit", [&] { typed(leInsert, 6, 5, H(L(20, 45), L(20, 45), hrNormal)); }},
        {"a middle datum taken out with its edit", [&] { typed(leErase, 1, 1, THarnisch()); }},
        {"the last datum taken out with its edit", [&] { typed(leErase, 5, 4, THarnisch()); }},
        {"two edits between drawings",
         [&]
         {
             // No drawing lies between the two edits. What the layer kept from its last drawing is
             // older than both, so carrying over the second edit alone would lose the first.
             typed(leReplace, 0, 0, H(L(70, 35), L(70, 35), hrReverse));
             typed(leErase, 1, 1, THarnisch());
         }},
        {"an edit while the net changes",
         [&]
         {
             typed(leInsert, 1, 1, H(L(300, 25), L(300, 25), hrNormal));
             // The new radius moves the data that were not edited as well, so adding the one new
             // datum to the kept places is not enough.
             radius = 90;
         }},
        {"the friction angle", [&] { kept->SetReibung(10); }},
        {"the projection", [&] { projector.SetProjectionType(ptStereographic); }},
        {"the hemisphere", [&] { projector.SetSphereType(stUpper); }},
        {"the centre",
         [&] {
             center = {150, 250};
         }},
        {"the radius", [&] { radius = 80; }},
        {"another list", [&] { kept->SetList(&other); }},
    };
    for (const auto& [name, change] : changes)
    {
        // The drawing before the change fills whatever the layer keeps; without it the layer would
        // have nothing outdated to fall back on.
        const std::string before = svg(*kept);
        change();
        const std::string after = svg(*kept);
        // Guards the comparison: a change that does not show would let a layer pass that simply
        // repeats its old drawing.
        EXPECT_NE(after, before) << name;
        EXPECT_EQ(after, afresh()) << name;
    }
}

TEST(RenderItemsHarnisch, StressAxesAndPlanes)
{
    TNormalSpannungen stresses;
    const auto axes = TRIBase::Create<TRIHarnischStressAxis>(&stresses);
    TLayers layers;
    layers.Draw(*axes);
    const std::vector<TCanvasCall> dots = Dots(layers.Canvas, 12);
    ASSERT_EQ(dots.size(), 3u);
    // The untouched stresses have sigma 1 at 0/0, sigma 2 vertical and sigma 3 at 90/0. The dots
    // come in the order sigma 1, 2, 3, and a vertical axis falls on the centre of the net.
    EXPECT_EQ(MidPoint(dots[0]), layers.Projector.Project(L(0, 0), CCenter, CRadius));
    EXPECT_EQ(dots[1].Brush.Color, 0xFF0000u);
    EXPECT_EQ(MidPoint(dots[1]), CCenter); // sigma 2 vertical
    EXPECT_EQ(dots[2].Brush.Color, 0x008000u);
    axes->SetDrawSigma2(false);
    EXPECT_EQ(CountOf(layers.SVG(*axes), "<circle"), 2);

    // Sigma 3 at 090/00: the sigma 1-2 plane is the north-south diameter, 3 pixels wide.
    const auto planes = TRIBase::Create<TRIHarnischStressPlanes>(&stresses);
    // Two of the three planes are switched off, so every line of width 3 belongs to the remaining
    // one and the count of 36 is that of a single great circle.
    planes->SetDrawSigma2_3(false);
    planes->SetDrawSigma1_3(false);
    TLayers planeLayers;
    planeLayers.Draw(*planes);
    const std::vector<TCanvasCall> lines = Lines(planeLayers.Canvas, 3);
    ASSERT_EQ(lines.size(), 36u);
    for (const TCanvasCall& line : lines)
    {
        EXPECT_EQ(line.Pen.Color, 0x008000u);
        // One pixel is allowed for rounding, as the points are projected and then set to whole
        // pixels.
        for (const TPoint& point : line.Points)
            EXPECT_NEAR(point.X, CCenter.X, 1);
    }
    EXPECT_EQ(CountOf(planeLayers.SVG(*planes), "<path stroke=\"#008000\""), 1);

    // A horizontal plane runs along the primitive circle.
    stresses.SetSigma1(L(0, 90));
    // The plane of sigma 2 and 3 is perpendicular to sigma 1, so a vertical sigma 1 makes it
    // horizontal. The layer was created before this change and reads the stresses anew when it
    // draws.
    stresses.SetSigma3(L(90, 0));
    planes->SetDrawSigma1_2(false);
    planes->SetDrawSigma2_3(true);
    TLayers horizontal;
    horizontal.Draw(*planes);
    const std::vector<TCanvasCall> arc = Lines(horizontal.Canvas, 3);
    ASSERT_EQ(arc.size(), 36u);
    for (const TCanvasCall& line : arc)
        for (const TPoint& point : line.Points)
            EXPECT_NEAR(Distance(point, CCenter), CRadius, 1.0);
    // With all three planes on, the SVG must hold one path for each, and no group around them.
    planes->SetDrawSigma1_3(true);
    planes->SetDrawSigma1_2(true);
    const std::string svg = horizontal.SVG(*planes);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_EQ(CountOf(svg, "<path"), 3);
    EXPECT_EQ(CountOf(svg, "<g"), 0);
}

TEST(RenderItemsHarnisch, SlipLineTicksThroughEachPole)
{
    TNormalSpannungen stresses;
    TSliplinesManager manager(stresses);
    manager.SetShapeFactor(0.5);
    const auto item = TRIBase::Create<TRIHarnischSliplines>(&manager);
    // A large net, so that no step of 2 degrees falls on one pixel.
    constexpr TPoint center{1100, 1100};
    constexpr int radius = 1000;
    TProjector projector;
    TRecordingCanvas canvas;
    item->Draw(canvas, center, radius, projector, dkColor);
    // Per slip line two strokes of three points from the pole: four lines.
    const std::vector<TCanvasCall> lines = Lines(canvas, 1);
    ASSERT_EQ(lines.size(), std::size_t(4 * CSliplineCount));
    // Slip line i owns the calls 4i to 4i + 3, two lines for each stroke. For i = 2 the strokes
    // start at calls 8 and 10, and both must begin at the pole.
    for (int i = 0; i < CSliplineCount; ++i)
    {
        const TPoint pole = projector.Project(manager.GetSlipLine()[std::size_t(i)].Plane, center, radius);
        EXPECT_EQ(lines[std::size_t(4 * i)].Points[0], pole) << i;
        EXPECT_EQ(lines[std::size_t(4 * i + 2)].Points[0], pole) << i;
        EXPECT_EQ(lines[std::size_t(4 * i)].Pen.Color, 0x0000FFu);
    }
    // The capital letter L is counted in this text further down to find the line commands. That
    // works because the two group names, Slipline and HD, contain none.
    const std::string svg = item->AsSVG(center, radius, projector, dkColor);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the outer group opens the text.
    EXPECT_EQ(svg.rfind("<g id=\"Slipline\">", 0), 0u);
    EXPECT_EQ(CountOf(svg, "<g id=\"HD\">"), CSliplineCount);
    EXPECT_EQ(CountOf(svg, "<path"), 2 * CSliplineCount);
    // Three points each: one move and two line commands.
    EXPECT_EQ(CountOf(svg, "L"), 4 * CSliplineCount);

    // The setter accepts the value; the exception has to come from the drawing, which asks the
    // manager for its slip lines again.
    manager.SetShapeFactor(1.5);
    EXPECT_THROW(item->Draw(canvas, center, radius, projector, dkColor), Exception);
}

TEST(RenderItemsHarnisch, PercentageCirclesGrowWithTheCount)
{
    TCountingGridRightDihedral grid;
    // Stays empty throughout the test. The circles drawn later show that the counts are taken from
    // the grid.
    const THarnischList list;
    const auto item = TRIBase::Create<TRIHDPercentages>(&list, &grid);
    // Neither data nor counts have been loaded into the grid yet, so nothing may be drawn.
    TLayers empty;
    empty.Draw(*item);
    EXPECT_TRUE(empty.Canvas.Calls().empty());

    // Each valid cell is counted by one of the two data.
    grid.LoadHarnischList({H(L(90, 60), L(90, 60), hrNormal), H(L(90, 60), L(90, 60), hrReverse)});
    TProjector projector;
    TRecordingCanvas canvas;
    item->Draw(canvas, CCenter, 200, projector, dkColor);
    // One circle for each valid cell, 373 in all. The two data differ only in opposite senses, so
    // each cell has one of two counts, half of the full size.
    const std::vector<TCanvasCall> half = canvas.CallsOf(coEllipse);
    ASSERT_EQ(half.size(), 373u);
    // At net radius 200 and scale factor 5 a full count gives radius 10, which is 5 percent of the
    // net, and half a count gives radius 5. The width is twice that.
    for (const TCanvasCall& circle : half)
        EXPECT_EQ(Width(circle), 2 * 5);

    // Two equal data agree in every cell: it is counted by both or by neither, so the width is 20
    // or 0 and nothing between.
    grid.LoadHarnischList({H(L(90, 60), L(90, 60), hrNormal), H(L(90, 60), L(90, 60), hrNormal)});
    // The recorder would otherwise still hold the 373 circles of the first drawing.
    canvas.Clear();
    item->Draw(canvas, CCenter, 200, projector, dkColor);
    int full = 0, none = 0;
    for (const TCanvasCall& circle : canvas.CallsOf(coEllipse))
    {
        EXPECT_TRUE(Width(circle) == 20 || Width(circle) == 0) << circle;
        (Width(circle) == 20 ? full : none) += 1;
    }
    // Cells without a count are still drawn, as circles of width 0, so the total stays the same.
    EXPECT_EQ(full + none, 373);
    EXPECT_GT(full, 0);
    EXPECT_GT(none, 0);
    const std::string svg = item->AsSVG(CCenter, 200, projector, dkColor);
    EXPECT_EQ(CountOf(svg, "r=\"10\""), full);
    EXPECT_EQ(CountOf(svg, "<g"), 0);

    // The value is limited to 1 to 10 before it is compared with the old one. 0 becomes 1 and 11
    // becomes 10, two changes; 10 and 12 both end at the 10 already set and must not notify.
    int changes = 0;
    item->SetOnChange([&](TRIBase*) { ++changes; });
    item->SetScaleFactor(0);
    EXPECT_EQ(item->ScaleFactor(), 1);
    item->SetScaleFactor(11);
    EXPECT_EQ(item->ScaleFactor(), 10);
    item->SetScaleFactor(10);
    item->SetScaleFactor(12);
    EXPECT_EQ(changes, 2);
}

TEST(RenderItemsHarnisch, MonochromeTurnsEveryColourGrey)
{
    const THarnischList list = {H(L(90, 60), L(90, 60), hrNormal), H(L(90, 60), L(0, 0), hrSinistral),
                                H(L(90, 60), L(90, 60), hrReverse)};
    TNormalSpannungen stresses;
    TSliplinesManager manager(stresses);
    TCountingGridRightDihedral grid;
    grid.LoadHarnischList(list);
    // Declared after the data, so the layers are destroyed before the list, stresses, manager and
    // grid they point to.
    std::vector<std::unique_ptr<TRIBase>> items;
    items.push_back(TRIBase::Create<TRIHarnischVersatz>(&list));
    items.push_back(TRIBase::Create<TRIHarnischHoeppener>(&list));
    items.push_back(TRIBase::Create<TRIHarnischPandTAxis>(&list));
    items.push_back(TRIBase::Create<TRIHarnischStressAxis>(&stresses));
    items.push_back(TRIBase::Create<TRIHarnischStressPlanes>(&stresses));
    items.push_back(TRIBase::Create<TRIHarnischSliplines>(&manager));
    items.push_back(TRIBase::Create<TRIHDPercentages>(&list, &grid));
    for (const auto& item : items)
    {
        TLayers layers;
        layers.Draw(*item, dkMonochrome);
        // Without this check a layer that draws nothing would pass, since the loop over its calls
        // would not run.
        ASSERT_FALSE(layers.Canvas.Calls().empty()) << item->ClassName();
        for (const TCanvasCall& call : layers.Canvas.Calls())
        {
            EXPECT_TRUE(IsGrey(call.Pen.Color)) << item->ClassName() << ": " << call;
            // The brush matters only for shapes that are filled; for a line it has no effect on
            // the picture and may hold a colour.
            if (call.Op == coEllipse || call.Op == coPolygon)
            {
                EXPECT_TRUE(IsGrey(call.Brush.Color)) << item->ClassName() << ": " << call;
            }
        }
        const std::string svg = layers.SVG(*item, dkMonochrome);
        EXPECT_TRUE(IsWellFormedSVG(svg)) << item->ClassName();
        // Takes the six characters after each # as a colour and compares its pairs of digits:
        // 808080 passes, FF0000 does not. This relies on # appearing in the SVG only before
        // six-digit colours.
        for (std::size_t at = svg.find('#'); at != std::string::npos; at = svg.find('#', at + 1))
        {
            const std::string colour = svg.substr(at + 1, 6);
            EXPECT_TRUE(colour.substr(0, 2) == colour.substr(2, 2) && colour.substr(2, 2) == colour.substr(4, 2))
                << item->ClassName() << ": " << colour;
        }
    }
}

// Thousands of analysed data on whole-degree planes spread over the net, the striation in the
// plane at rakes spread over the half circle, the four known senses in turn (each has P and T axes).
THarnischList ManyAnalysedData(std::size_t ACount)
{
    THarnischList result;
    // The steps 7, 13 and 29 share no factor with 360, 89 and 180, so direction, dip and rake each
    // run through all their values before repeating; direction and dip together repeat only after
    // 360 * 89 data. The dip stays within 1 to 89. For i = 1 this gives the plane 7/14 with rake
    // 29.
    for (std::size_t i = 0; result.size() < ACount; ++i)
    {
        const TLinear plane = L(double(i * 7 % 360), double(1 + i * 13 % 89));
        const double rake = double(i * 29 % 180) * CDegToRad;
        // Turning the strike line about the normal of the plane keeps it in the plane. Rounding
        // can move it off slightly, so the status is asked before the datum is used.
        const THarnisch datum =
            H(plane, RotateLinear(CalculateStrikeFromPlane(plane), plane.ToNormal(), rake).RoundGrad(),
              THarnischVersatz(hrNormal + int(i % 4)));
        // Data that fail are skipped and i runs on, so the result has exactly ACount entries, but
        // the senses need not alternate strictly.
        if (datum.Status() == hsOK)
            result.push_back(datum);
    }
    return result;
}

// The layer on a white picture of ASize pixels square with the net in its middle; through a clip
// as large as the picture when AOneThread, which the canvas draws on one thread, item after item.
// What the canvas holds before the layer (as the net's circle leaves it) it holds after.
QImage NetPicture(TRIBase& AItem, int ASize, bool AOneThread)
{
    // The radius used below leaves a margin of 10 pixels around the net: 420 gives 200, 300 gives
    // 140.
    const TPoint center{ASize / 2, ASize / 2};
    QImage image(ASize, ASize, QImage::Format_RGB32);
    // A new QImage has undefined contents, so two pictures could differ where nothing was drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    if (AOneThread)
        painter.setClipRect(image.rect());
    TPainterCanvas canvas(painter);
    // Values no layer sets by itself, so that a pen, brush or position left changed by the drawing
    // shows up in the checks after it.
    canvas.Pen.Color = 0x102030;
    canvas.Brush.Color = 0x405060;
    canvas.MoveTo(center);
    AItem.Draw(canvas, center, ASize / 2 - 10, TProjector(), dkColor);
    // Expectations that go on after a failure are needed here: the ASSERT forms return without a
    // value and cannot be used in a function that returns an image.
    EXPECT_EQ(canvas.Pen, (TCanvasPen{0x102030}));
    EXPECT_EQ(canvas.Brush, (TCanvasBrush{0x405060}));
    EXPECT_EQ(canvas.PenPos(), center);
    // Must come before the painter is ended, as the canvas can only write what it still holds
    // through an active painter.
    canvas.Flush();
    painter.end();
    return image;
}

// The layers that draw every datum draw thousands of them in parts on several threads, each part
// into a picture of its own, put onto the net in the order of the data. The net must look as drawn
// by one thread datum after datum, where later data cover earlier ones: compared with a drawing
// through a clip as large as the picture, which the canvas draws on one thread.
TEST(RenderItemsHarnisch, DataLayersDrawnInPartsSetThePixelsOfOneThread)
{
    // Enough data to be drawn in parts even on a busy machine.
    const THarnischList list = ManyAnalysedData(8192);
    if (TWorkerPool::Instance().Concurrency() < 2)
        GTEST_SKIP() << "one core draws every part itself";
    {
        QImage image(8, 8, QImage::Format_RGB32);
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        // Atomic because the parts are counted from several threads at once.
        std::atomic<int> parts{0};
        // Asks the canvas itself whether it splits this number of items. A part that gets a canvas
        // other than the main one is counted; if the canvas drew all on its own, both pictures
        // below would come from one thread and their equality would prove nothing.
        canvas.DrawItems(list.size(),
                         [&](TCanvas& APart, std::size_t, std::size_t) { parts += &APart != &canvas ? 1 : 0; });
        ASSERT_GT(parts, 1) << "the canvas does not draw these data in parts: nothing to compare";
    }
    constexpr int CSize = 420;
    const auto picture = [&](TRIBase& AItem, bool AOneThread) { return NetPicture(AItem, CSize, AOneThread); };
    auto versatz = TRIBase::Create<TRIHarnischVersatz>(&list);
    // A colour per sense: where arrows cross, the later one shows.
    versatz->SetColorNormal(0x0000FF);
    versatz->SetColorReverse(0x00FF00);
    versatz->SetColorDextral(0xFF0000);
    versatz->SetColorSinistral(0xFF00FF);
    std::vector<std::unique_ptr<TRIBase>> items;
    // Only now handed over as TRIBase, as the colours of the senses can be set only on the class
    // itself.
    items.push_back(std::move(versatz));
    items.push_back(TRIBase::Create<TRIHarnischHoeppener>(&list));
    items.push_back(TRIBase::Create<TRIHarnischPandTAxis>(&list));
    QImage blank(CSize, CSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    for (const auto& item : items)
    {
        const QImage inParts = picture(*item, false);
        EXPECT_EQ(inParts, picture(*item, true)) << item->ClassName();
        // Two empty pictures would be equal too, so the layer must have left something on the
        // white ground.
        EXPECT_NE(inParts, blank) << item->ClassName();
    }
}

// The data layers keep the pictures of their parts between drawings and draw again only the parts
// whose data changed. Whatever changed in between, the next drawing must have the pixels of a new
// layer drawing every datum one after another (through a clip, on one thread).
TEST(RenderItemsHarnisch, DataLayersKeepingTheirPartsDrawAsAFreshLayer)
{
    // Just enough data for parts.
    constexpr std::size_t CCount = 2400;
    constexpr int CSize = 300;
    const THarnischList many = ManyAnalysedData(CCount + 200);
    // Most rows repeat a few data, which cover the same pixels, so that the rows of their own that
    // are edited show wherever they lie.
    constexpr std::size_t CRepeated = 16;
    THarnischList base;
    for (std::size_t i = 0; i < CCount; ++i)
        base.push_back(many[i % CRepeated]);
    for (const std::size_t row : {std::size_t{3}, CCount / 3, CCount / 2})
        base[row] = many[CRepeated + row % 100];
    // Steps through the four known senses in a circle, sinistral going back to normal. The datum
    // must have one of these to begin with, which ManyAnalysedData ensures; the result is then
    // never hrUnknown.
    const auto nextSense = [](THarnisch& ADatum)
    { ADatum.Direction = THarnischVersatz(hrNormal + (ADatum.Direction - hrNormal + 1) % 4); };
    // One change between two drawings. Color 0 means that the colour is left alone, Size is that
    // of the second drawing, and ExportBetween adds other drawings by the same layer in between.
    struct TCase
    {
        const char* Name;
        std::function<void(THarnischList&)> Edit;
        TGraphicsColor Color = 0;
        int Size = CSize;
        bool ExportBetween = false;
    };
    const std::vector<TCase> cases{
        {"a row of the first part", [&](THarnischList& AList) { nextSense(AList[3]); }},
        {"a row of a middle part", [&](THarnischList& AList) { nextSense(AList[CCount / 2]); }},
        {"the last row", [&](THarnischList& AList) { nextSense(AList.back()); }},
        {"a row that leaves the analysis",
         [&](THarnischList& AList) { AList[CCount / 3].Linear = AList[CCount / 3].Plane.ToNormal(); }},
        {"rows appended", [&](THarnischList& AList) { AList.insert(AList.end(), many.begin() + CCount, many.end()); }},
        {"rows removed",
         [&](THarnischList& AList)
         {
             // Removing row 600 moves every later datum up by one, so the parts behind it no
             // longer start at the same data. Cutting off 150 more then leaves 2400 - 1 - 150 =
             // 2249 rows.
             AList.erase(AList.begin() + CCount / 4);
             AList.resize(AList.size() - 150);
         }},
        {"a colour", [](THarnischList&) {}, 0x00AA00},
        {"another size", [](THarnischList&) {}, 0, CSize + 40},
        {"a row after an export", [&](THarnischList& AList) { nextSense(AList[CCount / 2]); }, 0, CSize, true},
    };
    const auto picture = NetPicture;
    using TMake = std::function<std::unique_ptr<TRIBase>(const THarnischList*)>;
    // Each entry makes a layer with fixed settings, so that the kept and the fresh layer of a case
    // differ only in their past.
    const std::vector<std::pair<const char*, TMake>> layers{
        {"slip senses",
         [](const THarnischList* AList)
         {
             // A colour per sense, so that a sense edited shows.
             auto result = TRIBase::Create<TRIHarnischVersatz>(AList);
             result->SetColorNormal(0x0000FF);
             result->SetColorReverse(0x00FF00);
             result->SetColorDextral(0xFF0000);
             result->SetColorSinistral(0xFF00FF);
             return std::unique_ptr<TRIBase>(std::move(result));
         }},
        {"Hoeppener", [](const THarnischList* AList) { return TRIBase::Create<TRIHarnischHoeppener>(AList); }},
        {"P and T axes", [](const THarnischList* AList) { return TRIBase::Create<TRIHarnischPandTAxis>(AList); }},
    };
    // Later data cover earlier ones: a change need not show in every layer, but in one at least.
    std::vector<bool> shown(cases.size(), false);
    for (const auto& [layerName, make] : layers)
        for (std::size_t k = 0; k < cases.size(); ++k)
        {
            const TCase& c = cases[k];
            SCOPED_TRACE(std::string(layerName) + ", " + c.Name);
            // Each case starts from its own copy, so the edits do not add up and the order of the
            // cases does not matter. The list is declared before both layers and outlives them.
            THarnischList list = base;
            const std::unique_ptr<TRIBase> kept = make(&list);
            // This drawing makes the layer keep its parts; without it the second drawing would
            // start from nothing, like the fresh layer.
            const QImage before = picture(*kept, CSize, false);
            if (c.ExportBetween)
            {
                // A smaller picture and one drawn through the clip, both thrown away. Parts kept
                // from either must not turn up in the next drawing at the usual size.
                picture(*kept, CSize - 50, false);
                picture(*kept, CSize, true);
            }
            c.Edit(list);
            // The list was edited behind the layer's pointer, so the layer has to be told. The
            // call is also made when the edit did nothing, as with a new colour or size. The cast
            // holds because the three factories above make data layers only.
            static_cast<TRIHarnischDatenBase&>(*kept).DataHaveChanged();
            const std::unique_ptr<TRIBase> fresh = make(&list);
            // The colour is set on both layers, and on the kept one only after its first drawing,
            // so that its parts were made in the old colour.
            if (c.Color != 0)
            {
                kept->SetColor(c.Color);
                fresh->SetColor(c.Color);
            }
            const QImage after = picture(*kept, c.Size, false);
            EXPECT_EQ(after, picture(*fresh, c.Size, true));
            // For the case with another size this is true at once, since images of different size
            // are never equal.
            shown[k] = shown[k] || after != before;
        }
    for (std::size_t k = 0; k < cases.size(); ++k)
        EXPECT_TRUE(shown[k]) << cases[k].Name << ": the change shows in no layer";
}
