/*
 * Checks the two diagrams drawn from a TPlotInfoFry document: the cloud of difference vectors
 * between markers, and the curve over the directions from -90 to 90 degrees. A test fills a
 * document, builds a diagram on its address and calls Draw with a canvas and a picture size, then
 * compares the recorded calls with pixel positions worked out by hand. Two tests go other ways:
 * one paints the same diagram into two images and compares them, the other reads the circles back
 * from the SVG lines. The diagram keeps to the document it was built on, so the document is
 * declared first and outlives it.
 */
#include "Model/Strain/DiagrammFry.h"

#include "Model/Base/Canvas.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/TextBoxes.h"
#include "Model/TextPlacement.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int CWidth = 400;
constexpr int CHeight = 300;
// The test that expects this colour never sets it, so it is the one a user ellipse has from the
// start.
constexpr TGraphicsColor CUserColor = 255;

// Markers on a small grid: many pairs give the same vector, and far ones fall outside.
void AddMarkersOnASmallGrid(TPlotInfoFry& ADocument)
{
    ADocument.Reset();
    ADocument.InBulkUpdate(
        [&]
        {
            // Ten columns 30 apart and six rows 40 apart, with x shifted by 0 to 2: i = 13 lands
            // at (91, 40). The largest differences are 272 across and 200 down, more than the 200
            // and 150 pixels from the middle to the border, so some dots must fall outside.
            for (int i = 0; i < 60; ++i)
                ADocument.Add(TFryMarker::Create((i % 10) * 30 + (i % 3), (i / 10) * 40, 3));
        });
}

TEST(DiagrammFry, AnEmptyDocumentShowsOnlyTheCrossAtTheMiddle)
{
    TPlotInfoFry document;
    document.Reset();
    TDiagrammFry diagram(&document);
    EXPECT_DOUBLE_EQ(diagram.Transformer().ZoomLow(), 0.5);
    EXPECT_DOUBLE_EQ(diagram.Transformer().ZoomHigh(), 100.0);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    ASSERT_EQ(canvas.Calls().size(), 2u);
    // The middle is (400 / 2, 300 / 2) = (200, 150) and each arm of the cross reaches 5 pixels
    // from it. The order of the strokes and of their ends is part of the expectation.
    EXPECT_EQ(canvas.Calls()[0].Points, (std::vector<TPoint>{{200, 155}, {200, 145}}));
    EXPECT_EQ(canvas.Calls()[1].Points, (std::vector<TPoint>{{205, 150}, {195, 150}}));
}

TEST(DiagrammFry, EveryPointIsADotOfRadiusTwoAboutTheOrigin)
{
    TPlotInfoFry document;
    document.Reset();
    document.Add(TFryMarker::Create(10, 10, 2));
    document.Add(TFryMarker::Create(40, 30, 2));
    TDiagrammFry diagram(&document);
    diagram.Transformer().SetZoomFaktor(2);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    const auto dots = canvas.CallsOf(coEllipse);
    ASSERT_EQ(dots.size(), 2u);
    // (10, 10) - (40, 30) = (-30, -20) and back; plot y points up. Dots go row by row.
    EXPECT_EQ(dots[0].Points, (std::vector<TPoint>{{258, 108}, {262, 112}}));
    // At zoom 2 the vector (-30, -20) lies 60 pixels left of and 40 below the middle, at (140,
    // 190), and the dot's box reaches 2 pixels to each side. Its opposite lands at (260, 110), in
    // a higher row, and therefore comes first.
    EXPECT_EQ(dots[1].Points, (std::vector<TPoint>{{138, 188}, {142, 192}}));
    EXPECT_EQ(dots[0].Brush.Style, bsSolid);
}

TEST(DiagrammFry, UserEllipseScalesWithTheZoom)
{
    TPlotInfoFry document;
    document.Reset();
    document.AddUserEllipse(TEllipseInfo::Create(10.7, 5.2, 0.0, {0, 0}));
    document.SetUserEllipseShow(true);
    TDiagrammFry diagram(&document);
    diagram.Transformer().SetZoomFaktor(2);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    // Both maxima start at 0, so a picture without any ellipse pixel fails the comparisons below
    // instead of passing unnoticed.
    int farthest = 0;
    int highest = 0;
    for (const TCanvasCall& pixel : canvas.CallsOf(coPixel))
    {
        EXPECT_EQ(pixel.Color, CUserColor);
        farthest = std::max(farthest, std::abs(pixel.Points[0].X - 200));
        highest = std::max(highest, std::abs(pixel.Points[0].Y - 150));
    }
    // The half-axis is scaled before it is cut to whole pixels: 10.7 x 2 = 21.4 gives 21, while
    // cutting first would give 20.
    EXPECT_EQ(farthest, 21) << "trunc(10.7 x 2)";
    EXPECT_EQ(highest, 10) << "trunc(5.2 x 2)";
}

TEST(DiagrammFry, TheReferenceLineRunsThroughTheFryOriginAcrossThePicture)
{
    TPlotInfoFry document;
    document.Reset();
    document.SetBaseLineShow(true);
    // A colour of its own tells the reference line from the two strokes of the cross, which are
    // recorded as lines too.
    document.SetBaseLineColor(0xFF0000);
    document.SetBaseAngleInDeg(90);
    TDiagrammFry diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    std::vector<TCanvasCall> lines;
    for (const TCanvasCall& call : canvas.CallsOf(coLine))
        if (call.Pen.Color == 0xFF0000)
            lines.push_back(call);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Points[0].X, 200);
    EXPECT_EQ(lines[0].Points[1].X, 200);
    // Minimum and maximum leave open which end is drawn first. The lower end is the picture height
    // itself, one past the last pixel row, so the line has no gap at the border.
    EXPECT_EQ(std::min(lines[0].Points[0].Y, lines[0].Points[1].Y), 0);
    EXPECT_EQ(std::max(lines[0].Points[0].Y, lines[0].Points[1].Y), CHeight);
}

TEST(DiagrammFry, LeavingOutHiddenAndRepeatedDotsChangesNoPixel)
{
    TPlotInfoFry document;
    AddMarkersOnASmallGrid(document);
    TDiagrammFry diagram(&document);
    QImage skipping(CWidth, CHeight, QImage::Format_RGB32);
    QImage everything(CWidth, CHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Without the same fill in both, the comparison could
    // fail on places that no drawing touched.
    skipping.fill(Qt::white);
    everything.fill(Qt::white);
    {
        // The inner block ends the painter before the image is compared; a QPainter finishes its
        // work on the device in its destructor.
        QPainter painter(&skipping);
        TPainterCanvas canvas(painter);
        diagram.Draw(canvas, CWidth, CHeight, dkColor);
    }
    {
        QPainter painter(&everything);
        TTextRecordingPainterCanvas canvas(painter, true);
        diagram.Draw(canvas, CWidth, CHeight, dkColor);
    }
    EXPECT_EQ(skipping, everything);
}

// The SVG export gets the points the screen shows: one dot per pixel, none outside the picture
// (a cloud of 4,096 markers wrote 16.8 million circles, most of them far outside).
TEST(DiagrammFry, TheSvgExportHasOneDotPerVisiblePixelAsTheScreen)
{
    TPlotInfoFry document;
    AddMarkersOnASmallGrid(document);
    TDiagrammFry diagram(&document);
    // Half the size of the screen test: more of the cloud lies outside.
    constexpr int CSvgWidth = CWidth / 2;
    constexpr int CSvgHeight = CHeight / 2;
    // A set, because many vectors share a pixel and the export is expected to write that pixel
    // once.
    std::set<std::pair<int, int>> expected;
    for (std::int32_t i = 0; i < document.GetFryPointCount(); ++i)
    {
        const TKoordinate point = document.GetFryPoint(i);
        // The same mapping as on the screen at zoom 1, with y turned over: in the picture of 200 x
        // 150 the vector (30, 40) belongs at (130, 35).
        const int x = static_cast<int>(std::trunc(CSvgWidth / 2 + point.X));
        const int y = static_cast<int>(std::trunc(CSvgHeight / 2 - point.Y));
        // A dot of radius 2 shows while its centre lies at most 2 pixels outside.
        if (x >= -2 && x < CSvgWidth + 2 && y >= -2 && y < CSvgHeight + 2)
            expected.emplace(x, y);
    }
    // Guards the test data: unless repeated and outside dots make up more than three quarters of
    // the cloud, the comparison below would say little about leaving them out.
    ASSERT_LT(expected.size(), document.FryPoints().Size() / 4);
    std::set<std::pair<int, int>> written;
    std::size_t circles = 0;
    for (const std::string& line : diagram.CreateSVGDocument(CSvgWidth, CSvgHeight, dkColor))
    {
        int x = 0;
        int y = 0;
        // Lines of other SVG elements do not yield both numbers and are passed over.
        if (std::sscanf(line.c_str(), "<circle cx=\"%d\" cy=\"%d\" r=\"2\"", &x, &y) != 2)
            continue;
        ++circles;
        written.emplace(x, y);
    }
    // The set swallows repeats and the counter does not, so equal numbers mean that no pixel was
    // written twice. The next comparison then checks the positions.
    EXPECT_EQ(circles, written.size());
    EXPECT_EQ(written, expected);
}

TEST(DiagrammFryKurve, AxesAndScaleAlwaysTheCurvesOnlyWithValues)
{
    TPlotInfoFry document;
    document.Reset();
    TDiagrammFryKurve diagram(&document);
    // Wide enough for a label at every tick.
    TRecordingCanvas empty;
    diagram.Draw(empty, 2 * CWidth, CHeight, dkColor);
    std::vector<std::string> texts;
    for (const TCanvasCall& call : empty.CallsOf(coText))
        texts.push_back(call.Text);
    // Two axis names come first, then a label every 10 degrees from -90 to 90, which makes 180 /
    // 10 + 1 = 19.
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ(texts[0], "d'");
    EXPECT_EQ(texts[1], "Alpha'");
    EXPECT_EQ(texts[2], "-90°");
    EXPECT_EQ(texts[20], "90°");
    EXPECT_EQ(empty.CallsOf(coLine).size(), 2u + 19u) << "axes and ticks, no curve";

    // Scattered markers give points in every direction.
    document.InBulkUpdate(
        [&]
        {
            // The products are taken before the remainders, which keeps x in 0 to 299 and y in 0
            // to 119: i = 1 gives (119, 89), i = 2 gives (238, 58). The x values do not repeat
            // within the 80 markers, so no two markers coincide.
            for (int i = 0; i < 80; ++i)
                document.Add(TFryMarker::Create(i * 7919 % 300, i * 104729 % 120, 2));
        });
    // Without a valid calculated ellipse there is no curve to count, so the test stops here rather
    // than fail later for a less obvious reason.
    ASSERT_TRUE(document.GetCalcEllipseIsValid());
    // A circle drawn by the user has a flat curve: nothing is drawn for it.
    document.AddUserEllipse(TEllipseInfo::Create(10, 10, 0, {0, 0}));
    document.SetUserEllipseShow(true);
    TRecordingCanvas filled;
    diagram.Draw(filled, CWidth, CHeight, dkColor);
    int calculated = 0;
    int user = 0;
    for (const TCanvasCall& call : filled.CallsOf(coLine))
    {
        // Each comparison adds 0 or 1; axes and ticks count for neither ellipse as long as their
        // colours differ.
        calculated += call.Pen.Color == document.CalcEllipseColor();
        user += call.Pen.Color == document.UserEllipseColor();
    }
    EXPECT_GT(calculated, 100) << "the curve over 181 directions and its maximum";
    EXPECT_EQ(user, 0);
}

// In a narrow pane every third tick is labelled, in a very narrow one only -90, 0 and 90; the
// ticks stay, and no two labels overlap or leave the picture.
TEST(DiagrammFryKurve, TickLabelsAreThinnedOutWhereTheyWouldOverlap)
{
    TPlotInfoFry document;
    document.Reset();
    TDiagrammFryKurve diagram(&document);
    // A label such as "-90°" takes 28 pixels at 7 a character. Eighteen steps in 290 pixels leave
    // at most 16 each, too few for every tick but enough for every third (48). In 150 pixels even
    // three steps give only 25, so just every ninth tick keeps its label.
    const struct
    {
        int Width;
        std::vector<std::string> Labels;
    } cases[] = {
        {800,
         {"-90°", "-80°", "-70°", "-60°", "-50°", "-40°", "-30°", "-20°", "-10°", "0°", "10°", "20°", "30°", "40°",
          "50°", "60°", "70°", "80°", "90°"}},
        {290, {"-90°", "-60°", "-30°", "0°", "30°", "60°", "90°"}},
        {150, {"-90°", "0°", "90°"}},
    };
    for (const auto& c : cases)
    {
        TRecordingCanvas canvas;
        diagram.Draw(canvas, c.Width, CHeight, dkColor);
        std::vector<std::string> labels;
        for (const TCanvasCall& call : canvas.CallsOf(coText))
            if (call.Text != "d'" && call.Text != "Alpha'")
                labels.push_back(call.Text);
        EXPECT_EQ(labels, c.Labels) << c.Width;
        EXPECT_EQ(canvas.CallsOf(coLine).size(), 2u + 19u) << c.Width;
        EXPECT_TRUE(TextsLieInside(canvas, c.Width, CHeight)) << c.Width;
        const std::vector<QRect> rectangles = TextRectangles(canvas);
        // Rectangles 0 and 1 belong to the axis names and 2 to the first tick label, so the first
        // pair compared is 2 and 3. The shift by two makes the message name the right-hand label
        // of the pair.
        for (std::size_t i = 3; i < rectangles.size(); ++i)
            EXPECT_LT(rectangles[i - 1].right(), rectangles[i].left()) << c.Width << ": " << labels[i - 2];
    }
}

} // namespace
