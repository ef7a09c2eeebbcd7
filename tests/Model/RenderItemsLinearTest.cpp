/*
 * Tests the layers that show orientations as line symbols, pole symbols and great circles. A test
 * fills a TLinearList, creates a layer that borrows it, and calls Draw or AsSVG with centre,
 * radius, projector and colour mode. Results are checked in three forms: calls kept by a
 * TRecordingCanvas, SVG strings, and pixels of a QImage painted through TPainterCanvas. The later
 * tests compare a whole layer with a plain reference built one plane, batch or symbol at a time,
 * so that threads, filled wide lines and kept projections may not change the picture.
 */
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "SVGTestSupport.h"
#include "StrokedLines.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
const TPoint CCenter{200, 200};
constexpr int CRadius = 100;
} // namespace

TEST(OrientationLayers, DefaultsAndNames)
{
    // The layers keep a pointer to this list. It is declared before them because locals are
    // destroyed in reverse order, so the list outlives its borrowers.
    TLinearList list;
    const auto lines = TRIBase::Create<TRILinear>(&list);
    const auto poles = TRIBase::Create<TRIPlane>(&list);
    const auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    EXPECT_EQ(lines->GetName(), "Datenpunkte");
    EXPECT_EQ(poles->GetName(), "Polpunkte");
    EXPECT_EQ(circles->GetName(), "Großkreise");
    EXPECT_EQ(lines->DataType(), dtLinear);
    EXPECT_EQ(poles->DataType(), dtPlane);
    EXPECT_EQ(lines->Symbol(), syTriangleFilled);
    EXPECT_EQ(lines->SymbolSize(), ssNormal);
    EXPECT_FALSE(lines->GetActive());
    EXPECT_EQ(lines->GetColor(), 0u);
    // Colours hold red in the lowest byte: 0x0000FF is red and appears as #FF0000 in the SVG tests
    // below, while 0xFF0000 is blue.
    EXPECT_EQ(circles->GetColor(), 0x0000FFu);
    EXPECT_EQ(circles->Width(), 2);
    EXPECT_EQ(lines->List(), &list);
}

TEST(OrientationLayers, EmptyListDrawsNothing)
{
    TProjector projector;
    TLinearList list;
    TRecordingCanvas canvas;
    // Elements of an initializer_list are const, so a unique_ptr could not be moved out of it. Raw
    // pointers are released here and owned again at the top of each pass.
    for (TRIBase* item : std::initializer_list<TRIBase*>{TRIBase::Create<TRILinear>(&list).release(),
                                                         TRIBase::Create<TRIGrosskreis>(&list).release()})
    {
        const std::unique_ptr<TRIBase> owner(item);
        item->Draw(canvas, CCenter, CRadius, projector, dkColor);
        EXPECT_EQ(item->AsSVG(CCenter, CRadius, projector, dkColor), "");
    }
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(OrientationLayers, SymbolsSitAtLinesAndAtPolesOfPlanes)
{
    TProjector projector;
    TLinearList list{TLinear::Create(90, 30)};
    auto lines = TRIBase::Create<TRILinear>(&list);
    auto poles = TRIBase::Create<TRIPlane>(&list);
    poles->SetColor(0x0000FF);
    poles->SetSymbol(syCircle);
    poles->SetSymbolSize(ssLarge);

    TRecordingCanvas canvas;
    lines->Draw(canvas, CCenter, CRadius, projector, dkColor);
    poles->Draw(canvas, CCenter, CRadius, projector, dkMonochrome);
    ASSERT_EQ(canvas.Calls().size(), 2u);
    const TPoint linePixel = projector.Project(TLinear::Create(90, 30), CCenter, CRadius);
    // Read as a plane, 90/30 has its pole opposite the dip direction: azimuth 90 + 180 = 270, dip
    // 90 - 30 = 60.
    const TPoint polePixel = projector.Project(TLinear::Create(270, 60), CCenter, CRadius);
    EXPECT_EQ(canvas.Calls()[0].Op, coPolygon);
    EXPECT_EQ(canvas.Calls()[0].Points.front(), (TPoint{linePixel.X, linePixel.Y - 4}));
    EXPECT_EQ(canvas.Calls()[1].Op, coEllipse);
    // An ellipse is recorded from the top left corner of its box, hence 6 less on both axes at
    // ssLarge. The SVG circle below is given the same 6.
    EXPECT_EQ(canvas.Calls()[1].Points.front(), (TPoint{polePixel.X - 6, polePixel.Y - 6}));
    EXPECT_EQ(canvas.Calls()[1].Pen.Color, 0x363636u) << "monochrome red";

    const std::string svg = poles->AsSVG(CCenter, CRadius, projector, dkColor);
    EXPECT_EQ(svg, CircleAsSVG(polePixel, "#FF0000", 6, false));
    // The layers read the borrowed list when they draw, so a value added after their creation
    // shows at once: lines now writes two polygons.
    list.push_back(TLinear::Create(10, 10));
    const std::string two = lines->AsSVG(CCenter, CRadius, projector, dkColor);
    EXPECT_EQ(CountOf(two, "<polygon"), 2);
    EXPECT_TRUE(IsWellFormedSVG(two + svg));
}

TEST(OrientationLayers, SettersSignalOnlyOnChange)
{
    TLinearList list;
    auto lines = TRIBase::Create<TRILinear>(&list);
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    int signalCount = 0;
    const auto count = [&signalCount](TRIBase*) { ++signalCount; };
    lines->SetOnChange(count);
    circles->SetOnChange(count);
    // These are the values the layers start with, so no signal may come. The three calls after the
    // check bring new values and give one signal each.
    lines->SetSymbol(syTriangleFilled);
    lines->SetSymbolSize(ssNormal);
    circles->SetWidth(2);
    EXPECT_EQ(signalCount, 0);
    lines->SetSymbol(syDiamond);
    lines->SetSymbolSize(ssSmall);
    circles->SetWidth(3);
    EXPECT_EQ(signalCount, 3);
}

TEST(OrientationLayers, CloneCopiesSettingsButNotTheBorrowedList)
{
    TLinearList list{TLinear::Create(10, 20)};
    auto poles = TRIBase::Create<TRIPlane>(&list);
    poles->SetSymbol(sySquare);
    poles->SetSymbolSize(ssLarge);
    poles->SetColor(0x00FF00);
    poles->SetActive(true);
    const std::unique_ptr<TRIBase> clone = poles->Clone();
    auto& copy = static_cast<TRIPlane&>(*clone);
    EXPECT_EQ(copy.Symbol(), sySquare);
    EXPECT_EQ(copy.SymbolSize(), ssLarge);
    EXPECT_EQ(copy.GetColor(), 0x00FF00u);
    EXPECT_TRUE(copy.GetActive());
    EXPECT_EQ(copy.DataType(), dtPlane);
    EXPECT_EQ(copy.GetName(), "Polpunkte");
    EXPECT_EQ(copy.List(), nullptr);

    // The clone's list is null, so the first SetList succeeds. A second call with another list
    // throws ERenderItem and leaves the first list in place.
    copy.SetList(&list);
    EXPECT_EQ(copy.List(), &list);
    TLinearList other;
    try
    {
        copy.SetList(&other);
        FAIL();
    }
    catch (const ERenderItem& e)
    {
        EXPECT_STREQ(e.what(), "Liste bereits gesetzt in TRILinearList.SetList von TRIPlane");
    }
    EXPECT_EQ(copy.List(), &list);

    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    circles->SetWidth(5);
    EXPECT_EQ(static_cast<TRIGrosskreis&>(*circles->Clone()).Width(), 5);
}

TEST(OrientationLayers, GreatCircleOfAVerticalPlaneIsADiameterAlongItsStrike)
{
    TProjector projector;
    TLinearList list{TLinear::Create(90, 90)}; // strikes north-south
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    TRecordingCanvas canvas;
    circles->Draw(canvas, CCenter, CRadius, projector, dkColor);
    ASSERT_FALSE(canvas.Calls().empty());
    // Dip direction 90 puts the strike at 0 and 180, and a vertical plane passes through the
    // centre of the net, so every recorded point has x 200.
    for (const TCanvasCall& call : canvas.Calls())
        for (const TPoint& p : call.Points)
            EXPECT_EQ(p.X, CCenter.X) << call;
    EXPECT_EQ(canvas.Calls().front().Pen, (TCanvasPen{0x0000FF, 2, psSolid}));
}

TEST(OrientationLayers, GreatCircleOfAHorizontalPlaneIsHalfThePrimitiveCircle)
{
    TProjector projector;
    TLinearList list{TLinear::Create(0, 0)};
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    TRecordingCanvas canvas;
    circles->Draw(canvas, CCenter, CRadius, projector, dkColor);
    const auto lines = canvas.CallsOf(coLine);
    ASSERT_EQ(lines.size(), 36u) << "37 points; the closing line has length 0";
    for (const TCanvasCall& line : lines)
    {
        const TPoint p = line.Points.back();
        const double r = std::hypot(p.X - CCenter.X, p.Y - CCenter.Y);
        EXPECT_NEAR(r, CRadius, 1.0) << line;
    }
}

TEST(OrientationLayers, GreatCirclesAsSVGPaths)
{
    TProjector projector;
    TLinearList list{TLinear::Create(120, 30), TLinear::Create(300, 70)};
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    const std::string svg = circles->AsSVG(CCenter, CRadius, projector, dkColor);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_EQ(CountOf(svg, "<path stroke=\"#FF0000\" fill=\"none\" d=\"M"), 2);
    EXPECT_EQ(CountOf(svg, "L"), 2 * 37) << "36 steps of each arc and the closing point";
    const TLinear pole = TLinear::Create(120, 30).ToNormal();
    const std::string firstPath =
        KreisToSVGPath(projector, CCenter, CRadius, TLinear::CreateRad(pole.GetAlphaRad() + 3.141592653589793 / 2, 0),
                       pole, 2, 0, 0.08726646259971647, 3.141592653589793);
    // The closing point is the other end of the strike line: 300 + 270 = 570, that is 210 degrees,
    // opposite the start at 30.
    const TPoint end =
        projector.Project(TLinear::CreateRad(pole.GetAlphaRad() + 3 * 3.141592653589793 / 2, 0), CCenter, CRadius);
    EXPECT_EQ(svg.substr(0, svg.find("/>") + 2), "<path stroke=\"#FF0000\" fill=\"none\" d=\"" + firstPath + "L" +
                                                     std::to_string(end.X) + "," + std::to_string(end.Y) + "\" />");
}

TEST(OrientationLayers, PaintedIntoAnImageThroughTheQPainterCanvas)
{
    TProjector projector;
    TLinearList planes{TLinear::Create(90, 90)}; // the north-south diameter
    TLinearList lines{TLinear::Create(90, 0)};   // a symbol on the east rim
    auto circles = TRIBase::Create<TRIGrosskreis>(&planes);
    auto symbols = TRIBase::Create<TRILinear>(&lines);
    symbols->SetColor(0xFF0000);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painting before the pixels are read. The canvas, declared last, is
        // destroyed first, while the painter it draws with still exists.
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        circles->Draw(canvas, CCenter, CRadius, projector, dkColor);
        symbols->Draw(canvas, CCenter, CRadius, projector, dkColor);
    }
    for (const int y : {110, 150, 200, 250, 290})
        EXPECT_EQ(image.pixel(200, y), qRgb(255, 0, 0)) << "diameter at y " << y;
    EXPECT_EQ(image.pixel(150, 200), qRgb(255, 255, 255));
    // 90/0 is horizontal and projects onto the rim at x 200 + 100 = 300, y 200; the pixel just
    // below lies inside the triangle.
    EXPECT_EQ(image.pixel(300, 201), qRgb(0, 0, 255)) << "filled triangle at the east rim";
}

TEST(OrientationLayers, GreatCirclesOfShallowPlanesCloseAtTheEndTheyReach)
{
    // For these shallow planes the last 5-degree step lands just above the horizontal and is
    // turned to the other end of the strike line. The closing line must go to that end in the
    // circle's own colour and width, not straight across the net with the pen the canvas had.
    const TPoint center{500, 500};
    constexpr int radius = 475;
    TProjector projector;
    TLinearList planes{TLinear::Create(14.399, 2.236), TLinear::Create(33.767, 2.232), TLinear::Create(321.828, 4.885)};
    const auto circles = TRIBase::Create<TRIGrosskreis>(&planes);
    // Checks the premise first: if these arcs no longer ended within 2 pixels of their start, the
    // checks further down could pass without meeting the case, so ASSERT stops the test.
    for (const TLinear& plane : planes)
    {
        // The case in point: the arc's last point lies at the start of the strike line.
        const TLinear pole = plane.ToNormal();
        TPoint last{};
        KreisToSVGPathWithLastPoint(projector, center, radius, TLinear::CreateRad(pole.GetAlphaRad() + CPi / 2, 0),
                                    pole, 2, 0, 0.08726646259971647, CPi, last);
        const TPoint start = projector.Project(TLinear::CreateRad(pole.GetAlphaRad() + CPi / 2, 0), center, radius);
        ASSERT_LE(std::abs(last.X - start.X) + std::abs(last.Y - start.Y), 2) << plane;
    }

    TRecordingCanvas recording;
    circles->Draw(recording, center, radius, projector, dkColor);
    for (const TCanvasCall& line : recording.CallsOf(coLine))
    {
        EXPECT_EQ(line.Pen.Color, 0x0000FFu);
        EXPECT_EQ(line.Pen.Width, 2);
        // Comparing squares needs no root. The limit is 475 * 475 = 225625; a line across the
        // whole net is about 950 long, 902500 when squared, while a 5-degree step stays far below
        // the radius.
        const int dx = line.Points[1].X - line.Points[0].X;
        const int dy = line.Points[1].Y - line.Points[0].Y;
        EXPECT_LE(dx * dx + dy * dy, radius * radius) << "a line across the net";
    }

    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter); // its pen is black until the layer sets its own
        circles->Draw(canvas, center, radius, projector, dkColor);
    }
    // Just pure white and pure red pass, so a black line or a blended edge pixel fails. ASSERT
    // ends the test at the first such pixel of the million.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(255, 255, 255) || pixel == qRgb(255, 0, 0))
                << "pixel " << x << "," << y << " has another colour";
        }

    // The SVG path ends where the arc ends, too: no command jumps farther than the radius.
    const std::string svg = circles->AsSVG(center, radius, projector, dkColor);
    // In this SVG the capitals M and L occur only as path commands, and sscanf reads the
    // coordinate pair right behind the letter.
    std::size_t pos = 0;
    TPoint last{};
    while ((pos = svg.find_first_of("ML", pos)) != std::string::npos)
    {
        // M begins the next great circle, so the jump from the end of the previous one is not
        // measured. Its point still becomes the start for the following L.
        const bool isLine = svg[pos] == 'L';
        TPoint point{};
        ASSERT_EQ(std::sscanf(svg.c_str() + pos + 1, "%d,%d", &point.X, &point.Y), 2) << svg;
        if (isLine)
        {
            const int dx = point.X - last.X;
            const int dy = point.Y - last.Y;
            EXPECT_LE(dx * dx + dy * dy, radius * radius) << "a line across the net in " << svg;
        }
        last = point;
        ++pos;
    }
}

namespace
{
// Starts with a horizontal, a vertical and a shallow plane, then adds random ones up to ACount; an
// ACount below 3 still gives these three. The seed makes runs of one build repeatable, but the
// compiler chooses which of the two random arguments is drawn first, so tests should compare two
// drawings, not fixed numbers.
TLinearList RandomPlanes(int ACount, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> dip(0, 90);
    TLinearList planes{TLinear::Create(0, 0), TLinear::Create(45, 90), TLinear::Create(14.399, 2.236)};
    while (static_cast<int>(planes.size()) < ACount)
        planes.push_back(TLinear::Create(azimuth(random), dip(random)));
    return planes;
}

// Compares operation, points and pen call by call, so the order counts too; the text of a call is
// left out. The size check must come first because the loop indexes B by A's length.
bool SameCalls(const std::vector<TCanvasCall>& A, const std::vector<TCanvasCall>& B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i].Op != B[i].Op || A[i].Points != B[i].Points || !(A[i].Pen == B[i].Pen))
            return false;
    return true;
}
} // namespace

TEST(OrientationLayers, ManyGreatCirclesWorkedOutOnThreadsGiveTheCallsAndPathsOfOneThread)
{
    // Enough planes for the layer to share them among threads, in more than one block.
    TProjector projector;
    TLinearList planes = RandomPlanes(20000, 99);
    const auto circles = TRIBase::Create<TRIGrosskreis>(&planes);
    TRecordingCanvas layer;
    circles->Draw(layer, CCenter, CRadius, projector, dkColor);
    TRecordingCanvas one;
    std::string expectedSVG;
    for (const TLinear& plane : planes)
    {
        // Colour and width repeat the defaults of a new TRIGrosskreis; if those change, this line
        // and the #FF0000 below must follow. The reference runs in list order, so blocks put out
        // in another order by the layer would fail both comparisons.
        DrawGrosskreisOfPole(one, projector, CCenter, CRadius, plane.ToNormal(), 0x0000FF, 2);
        expectedSVG += SVGPath("#FF0000", GrosskreisOfPoleToSVGPath(projector, CCenter, CRadius, plane.ToNormal(), 2));
    }
    EXPECT_TRUE(SameCalls(layer.Calls(), one.Calls()));
    EXPECT_EQ(circles->AsSVG(CCenter, CRadius, projector, dkColor), expectedSVG);
}

TEST(OrientationLayers, GreatCirclesFilledWithinOnePixelOfQtsStroke)
{
    // The layer fills its wide lines itself; Qt's stroke of the same polylines is the reference.
    const TPoint center{250, 250};
    constexpr int radius = 230;
    TProjector projector;
    for (const int width : {2, 3, 5})
    {
        TLinearList planes = RandomPlanes(60, 7 + width);
        const auto circles = TRIBase::Create<TRIGrosskreis>(&planes);
        circles->SetWidth(width);
        QImage filled(500, 500, QImage::Format_RGB32);
        filled.fill(Qt::white);
        {
            QPainter painter(&filled);
            TPainterCanvas canvas(painter);
            circles->Draw(canvas, center, radius, projector, dkColor);
        }
        TRecordingCanvas recording;
        circles->Draw(recording, center, radius, projector, dkColor);
        QImage stroked(500, 500, QImage::Format_RGB32);
        stroked.fill(Qt::white);
        StrokeRecordedLines(stroked, recording.CallsOf(coLine));
        // Both directions are needed: the first finds filled pixels with no stroked partner, the
        // second stroked pixels the fill has missed. The first alone would accept an image left
        // blank.
        EXPECT_EQ(PixelsWithoutPartner(filled, stroked), 0) << "width " << width;
        EXPECT_EQ(PixelsWithoutPartner(stroked, filled), 0) << "width " << width;
    }
}

TEST(OrientationLayers, WideLinesFilledOnSeveralThreadsMatchThoseFilledOnOne)
{
    // Enough circles in one batch for the canvas to fill them in bands on several threads; in
    // small batches it fills them on one. Two colours, so the order of overlapping lines shows.
    const TPoint center{250, 250};
    constexpr int radius = 230;
    TProjector projector;
    TLinearList red = RandomPlanes(400, 3);
    TLinearList blue = RandomPlanes(400, 4);
    const auto redCircles = TRIBase::Create<TRIGrosskreis>(&red);
    const auto blueCircles = TRIBase::Create<TRIGrosskreis>(&blue);
    blueCircles->SetColor(0xFF0000);
    const auto paint = [&](bool AInSmallBatches)
    {
        QImage image(500, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        if (!AInSmallBatches)
        {
            redCircles->Draw(canvas, center, radius, projector, dkColor);
            blueCircles->Draw(canvas, center, radius, projector, dkColor);
            // The return value is built before the local canvas and painter are destroyed, so
            // lines the canvas still holds must reach the image now.
            canvas.Flush();
            return image;
        }
        // All red batches go before the blue ones, as in the other branch; mixing them would
        // change which colour lies on top at crossings. The 400 planes of a list make 20 batches
        // of 20.
        for (const auto* layer : {&red, &blue})
            for (std::size_t first = 0; first < layer->size(); first += 20)
            {
                // The layer borrows this slice, so it must live until Draw returns. std::min keeps
                // its end inside the list when the size is no multiple of 20.
                TLinearList part(layer->begin() + static_cast<std::ptrdiff_t>(first),
                                 layer->begin() + static_cast<std::ptrdiff_t>(std::min(first + 20, layer->size())));
                const auto circles = TRIBase::Create<TRIGrosskreis>(&part);
                circles->SetColor(layer == &red ? 0x0000FF : 0xFF0000);
                circles->Draw(canvas, center, radius, projector, dkColor);
            }
        canvas.Flush();
        return image;
    };
    EXPECT_TRUE(paint(false) == paint(true));
}

namespace
{
// What a layer of symbols draws on a white image through the QPainter canvas.
QImage PaintedSymbols(const std::function<void(TCanvas&)>& ADraw)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TPainterCanvas canvas(painter);
    ADraw(canvas);
    canvas.Flush();
    return image;
}

// Draws the layer, and beside it every value's symbol one after another in the order of the list;
// true when their pixels agree.
bool DrawsEverySymbol(TRILineareBase& ALayer, const TProjector& AProjector, TPoint ACenter, int ARadius)
{
    const QImage layer =
        PaintedSymbols([&](TCanvas& ACanvas) { ALayer.Draw(ACanvas, ACenter, ARadius, AProjector, dkColor); });
    const QImage each = PaintedSymbols(
        [&](TCanvas& ACanvas)
        {
            // The reference goes the plain way: convert the value to the layer's data type, so
            // that TRIPlane is compared at poles, project it anew and draw its symbol. The layer
            // must have a list, as List() is dereferenced, and at() throws if the symbol size is
            // no index of the table.
            for (const TLinear& value : *ALayer.List())
                DrawSymbol(ALayer.Symbol(), ACanvas,
                           AProjector.Project(value.ToDataType(ALayer.DataType()), ACenter, ARadius), ALayer.GetColor(),
                           SymbolSizeInPixel.at(static_cast<std::size_t>(ALayer.SymbolSize())));
        });
    return layer == each;
}

// Random orientations, some of them pointing upwards: those project off the net.
TLinearList RandomLinesSomeUpwards(int ACount, unsigned ASeed)
{
    TLinearList values = RandomPlanes(ACount, ASeed);
    // Negates the dip of every 97th value, beginning with index 0. In a list of 16383 that touches
    // 169 entries, the last at index 168 * 97 = 16296.
    for (std::size_t i = 0; i < values.size(); i += 97)
        values[i] = TLinear::Create(values[i].Alpha(), -values[i].Phi());
    return values;
}
} // namespace

TEST(OrientationLayers, SymbolsOfManyValuesProjectedOnThreadsGiveThePixelsOfDrawingEachOne)
{
    // Around the count from which a layer shares its values among threads, and far beyond it
    // (where even a busy machine shares them).
    struct TCase
    {
        int Count;
        bool Poles;
        TSymbol Symbol;
        TProjectionType Projection;
        TSphereType Sphere;
    };
    // 16383 and 16384 lie one value apart at 2^14; 70001 is odd, so an even number of threads
    // cannot share it equally.
    for (const TCase& c : {TCase{16383, false, syTriangleFilled, ptLambert, stLower},
                           TCase{16384, true, syCircle, ptStereographic, stLower},
                           TCase{70001, false, syTriangle, ptKavraiskii, stUpper}})
    {
        SCOPED_TRACE(c.Count);
        TLinearList values = RandomLinesSomeUpwards(c.Count, 5);
        std::unique_ptr<TRILineareBase> layer;
        if (c.Poles)
            layer = TRIBase::Create<TRIPlane>(&values);
        else
            layer = TRIBase::Create<TRILinear>(&values);
        layer->SetColor(0xFF0000);
        layer->SetSymbol(c.Symbol);
        TProjector projector;
        projector.SetProjectionType(c.Projection);
        projector.SetSphereType(c.Sphere);
        EXPECT_TRUE(DrawsEverySymbol(*layer, projector, CCenter, CRadius));
    }
}

TEST(OrientationLayers, DrawnAgainAfterAChangeOfValuesProjectionOrNetShowsTheChange)
{
    // The layer keeps the places it projected for a drawing again; each change below must show.
    TLinearList values = RandomLinesSomeUpwards(50, 11);
    const auto layer = TRIBase::Create<TRILinear>(&values);
    TProjector projector;
    TPoint center = CCenter;
    int radius = CRadius;
    // The functions capture by reference and their changes add up: radius 150 is drawn with the
    // centre already at x 190, spanning 40 to 340 within the 400-pixel image. The change in place
    // keeps the list's address and length, so a layer comparing those alone would miss it.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"first drawing", [] {}},
        {"unchanged", [] {}},
        {"a value changed in place", [&] { values[3] = TLinear::Create(values[3].Alpha() + 90, 10); }},
        {"projection", [&] { projector.SetProjectionType(ptOrthographic); }},
        {"hemisphere", [&] { projector.SetSphereType(stUpper); }},
        {"centre", [&] { center.X -= 10; }},
        {"radius", [&] { radius = 150; }},
        {"a value added", [&] { values.push_back(TLinear::Create(200, 20)); }},
        {"the list emptied", [&] { values.clear(); }},
    };
    for (const auto& [name, change] : steps)
    {
        SCOPED_TRACE(name);
        change();
        // The same layer draws in each step while the reference projects afresh, so places kept
        // from an earlier step show as differing pixels. With the emptied list both images must
        // stay white.
        EXPECT_TRUE(DrawsEverySymbol(*layer, projector, center, radius));
    }
}
