/*
 * Checks how contour levels are drawn, singly by TRIIsoLinie and together by the layers created
 * from a contour manager. An item shows a level it shares with its creator: colour and visibility
 * set on either side are seen on the other, and changes reach the item's change handler. The
 * drawing tests compare the calls kept by a recording canvas, the pixels of an image and the SVG
 * text. Layers follow their manager, gaining and losing items as levels are added and removed.
 */
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/SVGTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace
{
const TPoint CCenter{200, 200};
constexpr int CRadius = 180;
// Colours keep red in the lowest byte, so 0x0000FF is red here and is written as #FF0000 in SVG.
constexpr TGraphicsColor CRed = 0x0000FF;

// A grid, its contour manager and the net's projector.
struct TContours
{
    // The order of these members matters: they are initialised from top to bottom, and the
    // contourer is built from the grid and projector, the manager from the contourer.
    TCountingGridRichtungsDaten Grid;
    TProjector Projector;
    TContourierer Contourierer{Grid, Projector};
    TIsolinienManager Manager{Contourierer};
};

// Directions crowding towards the primitive circle all round and none near the vertical: the
// area above a middle level is the net with a hole in its centre.
void LoadGirdle(TCountingGridRichtungsDaten& AGrid)
{
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> plunge(0, 25);
    TLinearList list;
    for (int i = 0; i < 3000; ++i)
        list.push_back(TLinear::Create(azimuth(random), plunge(random)));
    AGrid.SetKalottenMode(kmManual);
    AGrid.SetKalottenGroesseInProzent(3);
    AGrid.LoadLinearList(list);
}

// The points "x,y" of SVG path data.
std::vector<std::pair<double, double>> PathPoints(const std::string& APath)
{
    std::vector<std::pair<double, double>> result;
    std::istringstream stream(APath);
    std::string word;
    while (stream >> word)
    {
        // Command letters such as M, L and Z stand as words of their own and are skipped for want
        // of a comma. A letter written directly against its number, as in "M1,2", would make
        // std::stod throw.
        const std::size_t comma = word.find(',');
        if (comma != std::string::npos)
            result.emplace_back(std::stod(word.substr(0, comma)), std::stod(word.substr(comma + 1)));
    }
    return result;
}

// The winding number of a closed SVG path around a point: what the SVG default fill rule
// (nonzero) paints.
int Winding(const std::string& APath, double AX, double AY)
{
    // Only edges between neighbouring points in the list are counted. The path therefore has to
    // repeat its first point at the end, since the edge implied by Z is not added.
    const auto points = PathPoints(APath);
    int winding = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto [x1, y1] = points[i];
        const auto [x2, y2] = points[i + 1];
        // The sign tells on which side of the edge the point lies. For the edge (2,0) to (2,2) and
        // the point (1,1) it is 0 * 1 - (-1) * 2 = 2, so the edge lies to the right and counts +1;
        // the edge (0,0) to (0,2) gives -2 and is passed over.
        const double cross = (x2 - x1) * (AY - y1) - (AX - x1) * (y2 - y1);
        // One end of the height range is included and the other is not, so a corner exactly level
        // with the point is not counted for both edges that meet there.
        if (y1 <= AY && y2 > AY && cross > 0)
            ++winding;
        else if (y1 > AY && y2 <= AY && cross < 0)
            --winding;
    }
    return winding;
}

// The d attributes of the paths of an SVG text.
std::vector<std::string> PathData(const std::string& ASVG)
{
    std::vector<std::string> result;
    const std::string start = "<path d=\"";
    // Finds only paths that have d as their first attribute, spelled exactly like this.
    for (std::size_t at = ASVG.find(start); at != std::string::npos; at = ASVG.find(start, at + 1))
    {
        const std::size_t from = at + start.size();
        result.push_back(ASVG.substr(from, ASVG.find('"', from) - from));
    }
    return result;
}

// A grid of two cells far apart in dip beside two invalid ones: its contour is one open piece
// that nothing can close.
class TOpenPieceGrid : public TCountingGridBase
{
public:
    // Only the first two of the three columns get a direction and a count; the cells of the last
    // column stay as the base class made them.
    TOpenPieceGrid() : TCountingGridBase(2, 3)
    {
        // With the 100 lines reported by GetCount, the columns stand at 0 and 10 percent, so a
        // level of 5 percent passes between them.
        const int counts[2][2] = {{0, 10}, {0, 10}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
            {
                GetCell(r, c).SetLinear(40.0 * c, 10 + 60.0 * r);
                GetCell(r, c).Increment(counts[r][c]);
            }
    }
    std::int32_t GetCount() const override { return 100; }
};
} // namespace

TEST(RIIsoLinie, ShowsItsLevelInTheLevelsColourAndFollowsIt)
{
    TContours contours;
    contours.Manager.SetMode(imManual);
    TIsolinie* level = contours.Manager.AddIsoline();
    level->SetGrenzwertInProzent(2.5);
    auto item = TRIBase::Create<TRIIsoLinie>(level);
    EXPECT_EQ(item->Isolinie(), level);
    EXPECT_TRUE(item->GetActive());
    EXPECT_TRUE(level->Show());
    EXPECT_EQ(item->GetColor(), CRed);
    EXPECT_EQ(level->Color(), CRed) << "creating the item leaves the level's colour";
    EXPECT_EQ(item->GetName(), "Isolinie 2.5");

    // Each of the following changes must raise the counter by exactly one, whether it is made on
    // the item or on the level. An item that reported its own change and then again the level's
    // answer to it would be caught here.
    int changes = 0;
    item->SetOnChange([&](TRIBase*) { ++changes; });
    item->SetColor(0x00FF00);
    EXPECT_EQ(level->Color(), 0x00FF00u);
    EXPECT_EQ(changes, 1);
    level->SetColor(0xFF0000);
    EXPECT_EQ(item->GetColor(), 0xFF0000u);
    EXPECT_EQ(changes, 2);
    level->SetShow(false);
    EXPECT_FALSE(item->GetActive());
    EXPECT_EQ(changes, 3);
    item->SetFilled(true);
    EXPECT_TRUE(level->Filled());
    EXPECT_TRUE(item->GetFilled());
    EXPECT_EQ(changes, 4);
    item->SetActive(true);
    EXPECT_TRUE(level->Show());
}

TEST(RIIsoLinie, PixelsRoundHalvesToEven)
{
    // With a radius of 200, 0.0025 is half a pixel and rounds to 0, while 0.0075 is one and a half
    // and rounds to 2. The second point is thus 10 + 2 = 12 and 20 + 2 = 22, as Y on the screen
    // grows downwards and the sign is turned. Rounding halves away from zero would already move
    // the first point.
    const auto line = TRIIsoLinie::ScaleKoordinates(
        {TKoordinate::Create(0.0025, 0.0025), TKoordinate::Create(0.0075, -0.0075), TKoordinate::Create(-1, 1)}, ddLeft,
        TPoint{10, 20}, 200);
    const TPointArray expected = {{10, 20}, {12, 22}, {-190, -180}};
    EXPECT_EQ(line->Points(), expected);
    EXPECT_EQ(line->DataDirection(), ddLeft);
}

TEST(RIIsoLinie, LevelWithoutLinesDrawsNothing)
{
    // No lines are loaded into the grid, so there is nothing to contour. Even a filled level then
    // makes no canvas call, though the SVG keeps its empty group.
    TContours contours;
    TIsolinie* level = contours.Manager.AddIsoline();
    level->SetFilled(true);
    auto item = TRIBase::Create<TRIIsoLinie>(level);
    TRecordingCanvas canvas;
    item->Draw(canvas, CCenter, CRadius, contours.Projector, dkColor);
    EXPECT_TRUE(canvas.Calls().empty());
    EXPECT_EQ(item->AsSVG(CCenter, CRadius, contours.Projector, dkColor), "<g></g>");
}

TEST(RIIsoLinie, OpenLinesOfAFilledLevelAreDrawnAsPolylines)
{
    TOpenPieceGrid grid;
    TProjector projector;
    TContourierer contourierer(grid, projector);
    // This level is built directly on the contourer without a manager, so the test owns it and
    // must keep it alive as long as the item.
    TIsolinie level(contourierer);
    level.SetGrenzwertInProzent(5);
    level.SetFilled(true);
    level.SetColor(CRed);
    auto item = TRIBase::Create<TRIIsoLinie>(&level);

    TRecordingCanvas canvas;
    item->Draw(canvas, CCenter, CRadius, projector, dkMonochrome);
    // Stops the test here if the count is wrong, as the lines below index the first call.
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].Op, coPolyline);
    EXPECT_EQ(canvas.Calls()[0].Pen.Color, ColorToMonochrome(CRed)) << "red in its grey";
    EXPECT_EQ(canvas.Calls()[0].Points, item->SegmentsToDraw()[0]->Points());

    const std::string svg = item->AsSVG(CCenter, CRadius, projector, dkColor);
    const TPointArray& p = item->SegmentsToDraw()[0]->Points();
    ASSERT_EQ(p.size(), 2u);
    // The blank before the closing quote of the path data is part of the expected text. Although
    // the level is filled, an open line gets fill="none", because there is no closed area to
    // paint.
    std::ostringstream expected;
    expected << "<g><path d=\"M " << p[0].X << "," << p[0].Y << " L " << p[1].X << "," << p[1].Y
             << " \" fill=\"none\" stroke=\"#FF0000\" stroke-width=\"1\" /></g>";
    EXPECT_EQ(svg, expected.str());
    EXPECT_TRUE(IsWellFormedSVG(svg));
}

// A filled level with a hole: one polygon (outer circle and hole joined by a keyhole) on the
// canvas, painted even-odd so that the hole stays white; the same polygon as one closed SVG path
// whose nonzero fill leaves the hole empty as well.
TEST(RIIsoLinie, FilledLevelWithAHoleOnScreenAndInSVG)
{
    TContours contours;
    LoadGirdle(contours.Grid);
    contours.Manager.SetMode(imManual);
    TIsolinie* level = contours.Manager.AddIsoline();
    // Taking a third of the highest density keeps the level within the range of the grid, whatever
    // maximum the random lines give.
    level->SetGrenzwertInProzent(contours.Grid.GetMaxValueInPercent() / 3);
    auto item = TRIBase::Create<TRIIsoLinie>(level);
    item->SetFilled(true);

    TRecordingCanvas recording;
    // Copies taken before drawing, to show afterwards that the item left the canvas tools as it
    // found them.
    const TCanvasPen pen = recording.Pen;
    const TCanvasBrush brush = recording.Brush;
    item->Draw(recording, CCenter, CRadius, contours.Projector, dkColor);
    const auto polygons = recording.CallsOf(coPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(recording.Calls().size(), 1u);
    EXPECT_EQ(polygons[0].Pen.Color, CRed);
    EXPECT_EQ(polygons[0].Brush.Color, CRed);
    EXPECT_EQ(recording.Pen, pen) << "pen restored";
    EXPECT_EQ(recording.Brush, brush) << "brush restored";

    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels of the image are read.
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        item->Draw(canvas, CCenter, CRadius, contours.Projector, dkColor);
    }
    EXPECT_EQ(image.pixel(200, 200), qRgb(255, 255, 255)) << "the hole";
    // 170 pixels from the centre is just inside the radius of 180, where the girdle is dense.
    EXPECT_EQ(image.pixel(200, 200 - 170), qRgb(255, 0, 0)) << "near the circle";
    EXPECT_EQ(image.pixel(200 + 170, 200), qRgb(255, 0, 0)) << "near the circle";

    const std::string svg = item->AsSVG(CCenter, CRadius, contours.Projector, dkColor);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    const auto paths = PathData(svg);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].back(), 'Z');
    EXPECT_EQ(CountOf(svg, "fill=\"#FF0000\" stroke=\"#FF0000\""), 1);
    // Under the nonzero rule the hole stays empty only if the outer ring and the hole run in
    // opposite directions, so that +1 and -1 add up to 0. The half pixel keeps the test point off
    // whole pixel coordinates.
    EXPECT_EQ(Winding(paths[0], 200.5, 200.5), 0) << "the hole";
    EXPECT_NE(Winding(paths[0], 200.5, 30.5), 0) << "near the circle";
}

TEST(RIIsolinienBase, OneItemPerLevelAddedAfterTheLayer)
{
    TContours contours;
    LoadGirdle(contours.Grid);
    TIsolinie* before = contours.Manager.AddIsoline();
    auto layer = TRIBase::Create<TRIHarnischRightDihedral>(&contours.Manager);
    EXPECT_EQ(layer->Manager(), &contours.Manager);
    EXPECT_TRUE(layer->RIIsolines().empty()) << "levels held before get no item";

    TIsolinie* a = contours.Manager.AddIsoline();
    TIsolinie* b = contours.Manager.AddIsoline();
    TIsolinie* c = contours.Manager.AddIsoline();
    ASSERT_EQ(layer->RIIsolines().size(), 3u);
    EXPECT_EQ(layer->RIIsolines()[2]->Isolinie(), c);
    // The manager counts the level made before the layer as well: before is 0, a is 1, b is 2 and
    // c is 3. Positions in the layer's own list are therefore one lower.
    contours.Manager.RemoveIsolinie(2); // b
    ASSERT_EQ(layer->RIIsolines().size(), 2u);
    EXPECT_EQ(layer->RIIsolines()[0]->Isolinie(), a);
    EXPECT_EQ(layer->RIIsolines()[1]->Isolinie(), c);
    contours.Manager.RemoveIsolinie(0); // before: no item, nothing happens
    EXPECT_EQ(layer->RIIsolines().size(), 2u);
    (void)before;
    (void)b;

    // Only active items draw, in order.
    a->SetShow(false);
    TRecordingCanvas canvas;
    layer->Draw(canvas, CCenter, CRadius, contours.Projector, dkColor);
    for (const TCanvasCall& call : canvas.Calls())
        EXPECT_EQ(call.Pen.Color, c->Color());
    // The loop above would also pass if nothing had been drawn, so this check is needed to give it
    // meaning.
    EXPECT_FALSE(canvas.Calls().empty());
    EXPECT_EQ(layer->AsSVG(CCenter, CRadius, contours.Projector, dkColor),
              layer->RIIsolines()[1]->AsSVG(CCenter, CRadius, contours.Projector, dkColor));
    // With both levels shown, the layer's SVG is the plain concatenation of its items in list
    // order, with no group around them.
    a->SetShow(true);
    EXPECT_EQ(layer->AsSVG(CCenter, CRadius, contours.Projector, dkColor),
              layer->RIIsolines()[0]->AsSVG(CCenter, CRadius, contours.Projector, dkColor) +
                  layer->RIIsolines()[1]->AsSVG(CCenter, CRadius, contours.Projector, dkColor));

    // Clearing the manager must also clear the items, which would otherwise point to levels that
    // are gone.
    contours.Manager.Reset();
    EXPECT_TRUE(layer->RIIsolines().empty());
}

TEST(RIIsolinienBase, FaultSlipLayersAreNamed)
{
    TContours contours;
    EXPECT_EQ(TRIBase::Create<TRIHarnischRightDihedral>(&contours.Manager)->GetName(), "Isolinien Dieder-Methode");
    EXPECT_EQ(TRIBase::Create<TRIIsolinesPAxis>(&contours.Manager)->GetName(), "Isolinien P Achsen");
    EXPECT_EQ(TRIBase::Create<TRIIsolinesTAxis>(&contours.Manager)->GetName(), "Isolinien T Achsen");
    EXPECT_STREQ(TRIBase::Create<TRIIsolinesTAxis>(&contours.Manager)->ClassName(), "TRIIsolinesTAxis");
}
