/*
 * Tests the layers that frame a plot: the net, the scale with its ticks and labels, the north
 * arrow and the centre cross. Items are created by class name or by type, given a centre, radius
 * and projector, and drawn on a TRecordingCanvas or written as SVG. The expected coordinates
 * follow from the centre 200/200 and the radius passed in. Text boxes depend on the character size
 * given to the recording canvas, so label checks hold for that size.
 */
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "SVGTestSupport.h"

#include <QRect>
#include <gtest/gtest.h>

namespace
{
const TPoint CCenter{200, 200};
} // namespace

TEST(NetFrameLayers, DefaultsOfNewItems)
{
    struct Case
    {
        const char* ClassName;
        const char* Name;
        bool Active;
        TGraphicsColor Color;
    };
    const Case cases[] = {
        {"TRINetz", "Netz", false, 0xC0C0C0},
        {"TRINorth", "Norden", false, 0},
        {"TRIScale", "Skalierung", false, 0},
        {"TRICenter", "Mittelpunkt", true, 0},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<TRIBase> item = CreateRenderItem(c.ClassName);
        EXPECT_STREQ(item->ClassName(), c.ClassName);
        EXPECT_EQ(item->GetName(), c.Name);
        EXPECT_EQ(item->GetActive(), c.Active) << c.ClassName;
        EXPECT_EQ(item->GetColor(), c.Color) << c.ClassName;
    }
    EXPECT_EQ(TRIBase::Create<TRICenter>()->Width(), 10);
    const auto net = TRIBase::Create<TRINetz>();
    EXPECT_EQ(net->AngleDistance(), 2);
    EXPECT_EQ(net->ColorMark(), 0x808080u);
}

TEST(NetFrameLayers, CloneKeepsSpacingAndArmLength)
{
    // The spacing 10 and the arm length 4 below differ from the defaults 2 and 10, so a clone that
    // fell back to defaults would be noticed.
    auto net = TRIBase::Create<TRINetz>();
    net->SetAngleDistance(10);
    net->SetActive(true);
    const auto netClone = net->Clone();
    EXPECT_EQ(static_cast<TRINetz&>(*netClone).AngleDistance(), 10);
    EXPECT_TRUE(netClone->GetActive());

    auto cross = TRIBase::Create<TRICenter>();
    cross->SetWidth(4);
    EXPECT_EQ(static_cast<TRICenter&>(*cross->Clone()).Width(), 4);
}

TEST(NetFrameLayers, NetRefusesSpacingsItCannotGenerate)
{
    auto net = TRIBase::Create<TRINetz>();
    int signalCount = 0;
    net->SetOnChange([&signalCount](TRIBase*) { ++signalCount; });
    EXPECT_THROW(net->SetAngleDistance(0), Exception);
    // 4 is refused although 180 / 4 = 45 is whole, so dividing 180 is not enough. A refused value
    // changes nothing and gives no signal.
    EXPECT_THROW(net->SetAngleDistance(4), Exception);
    EXPECT_EQ(net->AngleDistance(), 2);
    EXPECT_EQ(signalCount, 0);
    net->SetAngleDistance(45);
    EXPECT_EQ(signalCount, 1);
}

TEST(NetFrameLayers, NetFollowsTheProjectorWithoutASignal)
{
    TProjector projector;
    auto net = TRIBase::Create<TRINetz>();
    net->SetAngleDistance(30);
    TRecordingCanvas lambert;
    net->Draw(lambert, CCenter, 100, projector, dkColor);
    projector.SetProjectionType(ptStereographic);
    TRecordingCanvas stereographic;
    net->Draw(stereographic, CCenter, 100, projector, dkColor);
    ASSERT_FALSE(lambert.Calls().empty());
    ASSERT_FALSE(stereographic.Calls().empty());
    // The first circle of the net runs elsewhere in the equal-angle net.
    const auto firstLineTo = [](const TRecordingCanvas& ACanvas) { return ACanvas.Calls().front().Points; };
    // The spacing stays at 30 between the drawings, so differing points come from the projection
    // alone. The ASSERTs above guard front(), which is undefined on an empty vector.
    EXPECT_NE(firstLineTo(lambert), firstLineTo(stereographic));
    EXPECT_EQ(net->Netz().ProjectionType(), ptStereographic);
}

TEST(NetFrameLayers, NetDrawsInGreyWhenMonochromeAndLeavesThePenSet)
{
    TProjector projector;
    auto net = TRIBase::Create<TRINetz>();
    net->SetAngleDistance(10);
    net->SetColor(0x0000FF);
    TRecordingCanvas canvas;
    net->Draw(canvas, CCenter, 100, projector, dkMonochrome);
    ASSERT_FALSE(canvas.Calls().empty());
    for (const TCanvasCall& call : canvas.Calls())
        EXPECT_EQ(call.Pen.Color, 0x808080u) << "every circle is marked at a spacing of 10";
    EXPECT_EQ(canvas.Pen.Color, 0x808080u) << "the net leaves the pen as its last line set it";

    // At a spacing of 5 some circles are unmarked and take the net's own colour, red, which turns
    // into grey 0x36 = 54. At 10 above, the mark colour alone was seen.
    net->SetAngleDistance(5);
    const std::string svg = net->AsSVG(CCenter, 100, projector, dkMonochrome);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_NE(svg.find("stroke=\"#363636\""), std::string::npos) << "red as grey 54";
    EXPECT_EQ(svg.find("#FF0000"), std::string::npos);
}

TEST(NetFrameLayers, ScaleHas36TicksAnd35Labels)
{
    std::vector<std::string> texts;
    int ticks = 0;
    TRIScale::CalculateScale(112, 100, CCenter,
                             [&](TPoint ATickStart, TPoint ATickEnd, TPoint ATextPosition, const std::string& AText)
                             {
                                 // The count is still that of the earlier calls, so 9 means the
                                 // tick at 9 * 10 = 90 degrees. It runs from 200 + 100 - 3 to 200
                                 // + 100 + 3, with the text at 200 + 112.
                                 if (ticks == 9)
                                 {
                                     EXPECT_EQ(ATickStart, (TPoint{297, 200}));
                                     EXPECT_EQ(ATickEnd, (TPoint{303, 200}));
                                     EXPECT_EQ(ATextPosition, (TPoint{312, 200}));
                                 }
                                 ++ticks;
                                 // One of the 36 ticks has an empty text: north, since the labels
                                 // run from 10 to 350.
                                 if (!AText.empty())
                                     texts.push_back(AText);
                             });
    EXPECT_EQ(ticks, 36);
    ASSERT_EQ(texts.size(), 35u);
    EXPECT_EQ(texts.front(), "10");
    EXPECT_EQ(texts.back(), "350");
}

TEST(NetFrameLayers, ScaleLabelsSitOneTextHeightOutsideOnCanvasAndTwoInSVG)
{
    TProjector projector;
    auto scale = TRIBase::Create<TRIScale>();
    TRecordingCanvas canvas(7, 12);
    scale->Draw(canvas, CCenter, 100, projector, dkColor);
    const auto texts = canvas.CallsOf(coText);
    // At this radius the labels of every 10 degrees would meet; those of every 30 are written.
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(canvas.CallsOf(coLine).size(), 36u);
    // "90" is 14 wide and 12 high, centred on (cx + 112, cy).
    EXPECT_EQ(texts[2].Text, "90");
    // The recorded point is the top left corner of the text: 312 - 14 / 2 = 305 and 200 - 12 / 2 =
    // 194.
    EXPECT_EQ(texts[2].Points.front(), (TPoint{305, 194}));

    const std::string svg = scale->AsSVG(CCenter, 100, projector, dkColor);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(svg.rfind("<g id=\"Skala\">", 0), 0u);
    EXPECT_EQ(CountOf(svg, "<text"), 11);
    EXPECT_EQ(CountOf(svg, "<line"), 36);
    // 24 outside the radius, moved left by half the number of characters.
    EXPECT_NE(svg.find(SVGText(TPoint{323, 200}, "Verdana", 12, "90", "#000000", "middle")), std::string::npos);
    // Half of three characters is 1 in whole numbers, so x is 200 - 1 = 199; y is 200 + 100 + 24 =
    // 324.
    EXPECT_NE(svg.find(SVGText(TPoint{199, 324}, "Verdana", 12, "180", "#000000", "middle")), std::string::npos);
}

// The scale labels every 10 degrees where the labels stand apart, else every 30, else the four
// quarters; no two labels written meet. A small net labelled all 35 ran "190180170" together.
TEST(NetFrameLayers, ScaleLabelsStandApartOnNetsOfEverySize)
{
    struct TCase
    {
        int Radius;
        std::size_t Labels;
        const char* First;
    };
    TProjector projector;
    auto scale = TRIBase::Create<TRIScale>();
    // Labels sit 12 pixels outside the radius and "180" is 3 * 7 = 21 wide. Near the bottom,
    // labels 10 degrees apart lie about 37 pixels from each other at radius 200 but 19 at radius
    // 100. At radius 20 even 30 degrees give just 16, which leaves 90, 180 and 270.
    for (const TCase& c : {TCase{200, 35, "10"}, TCase{100, 11, "30"}, TCase{20, 3, "90"}})
    {
        SCOPED_TRACE(c.Radius);
        TRecordingCanvas canvas(7, 12);
        scale->Draw(canvas, CCenter, c.Radius, projector, dkColor);
        const auto texts = canvas.CallsOf(coText);
        ASSERT_EQ(texts.size(), c.Labels);
        EXPECT_EQ(texts.front().Text, c.First);
        EXPECT_EQ(canvas.CallsOf(coLine).size(), 36u) << "every tick is drawn";
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            const auto box = [&texts](std::size_t AIndex)
            {
                const TPoint corner = texts[AIndex].Points.front();
                return QRect(corner.X, corner.Y, 7 * static_cast<int>(texts[AIndex].Text.size()), 12);
            };
            // The modulo pairs the last label with the first, so the gap across north is checked
            // too. A single label would be its own neighbour and meet itself, hence the test
            // below.
            const std::size_t next = (i + 1) % texts.size();
            if (next != i)
                EXPECT_FALSE(box(i).intersects(box(next))) << texts[i].Text << " meets " << texts[next].Text;
        }
    }
}

TEST(NetFrameLayers, NorthArrowAndCentreCross)
{
    TProjector projector;
    auto north = TRIBase::Create<TRINorth>();
    north->SetColor(0x0000FF);
    TRecordingCanvas canvas;
    north->Draw(canvas, CCenter, 100, projector, dkColor);
    EXPECT_EQ(north->North(), (TPoint{200, 100}));
    const auto lines = canvas.CallsOf(coLine);
    ASSERT_EQ(lines.size(), 3u);
    // The shaft runs from 20 pixels above the rim at y 100 to 7 below it. Both strokes of the head
    // start at the tip and end 5 to the side and 17 down.
    EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{200, 80}, {200, 107}}));
    EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{200, 80}, {195, 97}}));
    EXPECT_EQ(lines[2].Points, (std::vector<TPoint>{{200, 80}, {205, 97}}));
    EXPECT_EQ(lines[0].Pen.Color, 0x0000FFu);
    // Unlike the net, the arrow does not leave its own colour in the pen: red was set, black
    // remains.
    EXPECT_EQ(canvas.Pen.Color, 0u);
    const std::string northSVG = north->AsSVG(CCenter, 100, projector, dkColor);
    EXPECT_EQ(northSVG, "<g id=\"Norden\">" + SVGLine({200, 80}, {200, 107}, 1, "#FF0000") +
                            SVGLine({200, 80}, {195, 97}, 1, "#FF0000") + SVGLine({200, 80}, {205, 97}, 1, "#FF0000") +
                            "</g>");

    auto cross = TRIBase::Create<TRICenter>();
    const std::string crossSVG = cross->AsSVG(CCenter, 100, projector, dkColor);
    // The default width 10 is the length of one arm, so each line runs from 200 - 10 to 200 + 10.
    EXPECT_EQ(crossSVG, R"(<g id="Mitte"><line x1="190" y1="200" x2="210" y2="200" stroke-width="1" stroke="#000000"/>)"
                        R"(<line x1="200" y1="190" x2="200" y2="210" stroke-width="1" stroke="#000000"/></g>)");
    EXPECT_TRUE(IsWellFormedSVG(northSVG + crossSVG));
}
