/*
 * Checks the drawing helpers for symbols, points, arrows, spots and great circles in their two
 * forms: calls on a canvas and SVG text. Most canvas checks use a recording canvas, which keeps
 * the operation, points, pen, brush and font of each call, so exact pixels and the restored
 * drawing state can be compared. Symbol batches are checked on real images instead, because there
 * the resulting pixels matter and not the calls. The SVG checks compare whole strings, so a change
 * of spacing or attribute order fails them too.
 */
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/Base/RecordingCanvas.h"
#include "SVGTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace
{
// A TGraphicsColor holds red in its lowest byte and blue in its highest, the reverse of the order
// in an HTML colour.
constexpr TGraphicsColor CRed = 0x0000FF;
constexpr TGraphicsColor CBlue = 0xFF0000;

// Stands in for the system colour lookup and gives one colour for any input: red FF, green 80,
// blue 00, which HTMLColor writes as #FF8000.
TGraphicsColor ResolveAsOrange(TGraphicsColor /*ASystemColor*/)
{
    return 0x0080FF;
}
} // namespace

TEST(HTMLColor, WritesRedGreenBlueInUpperCaseHex)
{
    EXPECT_EQ(HTMLColor(0x0000FF), "#FF0000");
    EXPECT_EQ(HTMLColor(0x00FF00), "#00FF00");
    EXPECT_EQ(HTMLColor(0xFFFFFF), "#FFFFFF");
    // Three different bytes show the reversal: blue 05, green AB and red 12 come out as 12, AB,
    // 05.
    EXPECT_EQ(HTMLColor(0x05AB12), "#12AB05");
    SetSystemColorHook(ResolveAsOrange);
    EXPECT_EQ(HTMLColor(CSystemColorFlag | 5), "#FF8000") << "system colours are resolved first";
    // The hook outlives this test, so it has to be taken out again or later tests would resolve
    // system colours to orange.
    SetSystemColorHook(nullptr);
}

TEST(SymbolAsSVG, EveryShapeOpenAndFilled)
{
    struct Case
    {
        TSymbol Symbol;
        int Size;
        const char* Expected;
    };
    // A shape reaches half its size from the centre, in whole pixels: size 8 puts the triangle
    // between y = 46 and y = 54. An odd size loses its remainder, 5 / 2 = 2, so the squares of
    // size 4 and 5 are equal.
    const Case cases[] = {
        {syTriangle, 8, R"(<polygon fill="none" stroke="#0000FF" points="100,46 96,54 104,54" />)"},
        {syTriangleFilled, 8, R"(<polygon fill="#0000FF" stroke="#0000FF" points="100,46 96,54 104,54" />)"},
        {syDiamond, 8, R"(<polygon fill="none" stroke="#0000FF" points="100,46 96,50 100,54 104,50" />)"},
        {sySquareFilled, 4, R"(<polygon fill="#0000FF" stroke="#0000FF" points="98,48 102,48 102,52 98,52" />)"},
        {sySquareFilled, 5, R"(<polygon fill="#0000FF" stroke="#0000FF" points="98,48 102,48 102,52 98,52" />)"},
        {syCircle, 8, R"(<circle fill="none" stroke="#0000FF" cx="100" cy="50" r="4" />)"},
        {syCircleFilled, 12, R"(<circle fill="#0000FF" stroke="#0000FF" cx="100" cy="50" r="6" />)"},
    };
    std::string all;
    for (const Case& c : cases)
    {
        const std::string svg = SymbolAsSVG(c.Symbol, TPoint{100, 50}, "#0000FF", c.Size);
        EXPECT_EQ(svg, c.Expected) << "symbol " << c.Symbol << " size " << c.Size;
        all += svg;
    }
    EXPECT_TRUE(IsWellFormedSVG(all));
    EXPECT_EQ(TriangleAsSVG(TPoint{100, 50}, "#0000FF", 8, false), cases[0].Expected);
    // Here the number is the radius itself, not a size to be halved: 3 gives r="3", while the 8
    // passed for the triangle reaches 4 to each side.
    EXPECT_EQ(CircleAsSVG(TPoint{1, 2}, "#0000FF", 3, true),
              R"(<circle fill="#0000FF" stroke="#0000FF" cx="1" cy="2" r="3" />)");
}

TEST(DrawSymbol, PolygonsRepeatTheirFirstVertexAndRestoreTheBrush)
{
    TRecordingCanvas canvas;
    // A green that none of the symbols uses, so a brush left behind by DrawSymbol shows up at the
    // end.
    canvas.Brush = TCanvasBrush{0x00FF00, bsSolid};
    DrawSymbol(syTriangle, canvas, TPoint{100, 50}, CRed, 8);
    DrawSymbol(sySquareFilled, canvas, TPoint{10, 10}, CBlue, 4);
    DrawSymbol(syCircleFilled, canvas, TPoint{20, 20}, CRed, 12);
    ASSERT_EQ(canvas.Calls().size(), 3u);

    const TCanvasCall& triangle = canvas.Calls()[0];
    EXPECT_EQ(triangle.Op, coPolygon);
    EXPECT_EQ(triangle.Points, (std::vector<TPoint>{{100, 46}, {96, 54}, {104, 54}, {100, 46}}));
    EXPECT_EQ(triangle.Pen.Color, CRed);
    EXPECT_EQ(triangle.Brush.Style, bsClear) << "open symbols draw the outline only";

    const TCanvasCall& square = canvas.Calls()[1];
    EXPECT_EQ(square.Points.size(), 5u);
    // The solid style also shows that the brush came back after the open triangle, which was drawn
    // with bsClear.
    EXPECT_EQ(square.Brush, (TCanvasBrush{CBlue, bsSolid})) << "filled: brush colour set, style kept";

    const TCanvasCall& circle = canvas.Calls()[2];
    EXPECT_EQ(circle.Op, coEllipse);
    // The ellipse is given by its bounding box: size 12 around (20, 20) reaches 6 to each side.
    EXPECT_EQ(circle.Points, (std::vector<TPoint>{{14, 14}, {26, 26}}));

    EXPECT_EQ(canvas.Brush, (TCanvasBrush{0x00FF00, bsSolid}));
    EXPECT_EQ(canvas.Pen.Color, 0u);
}

TEST(DrawSymbol, SymbolsOfABatchHaveThePixelsOfSymbolsDrawnOneByOne)
{
    // Every kind, size and pen width (stamped or not), at random places over and beyond the edges, with lines,
    // fills and shapes of two colours drawn between them; under a plain, a translated and a clipped painter and inside
    // a line batch. Drawn one by one and inside a symbol batch, the images agree pixel for pixel.
    const int sizes[] = {0, 1, 2, 3, 4, 7, 8, 12, 13, 40, 70};
    const TGraphicsColor colors[] = {CRed, CBlue, 0x123456};
    int configuration = 0;
    for (int symbol = syTriangle; symbol <= syCircleFilled; ++symbol)
        for (const int size : sizes)
            for (const int penWidth : {0, 1, 2, 3})
            {
                const int variant = configuration++ % 4;
                const auto draw = [&](bool ABatched)
                {
                    // The random places below run from -20 to 110 and from -20 to 90, so they go
                    // 20 pixels beyond each edge of this 90 x 70 image.
                    QImage image(90, 70, QImage::Format_RGB32);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    {
                        if (variant == 1)
                            painter.translate(7, -3);
                        if (variant == 2)
                            painter.setClipRect(10, 5, 50, 40);
                        TPainterCanvas canvas(painter);
                        // The order of these declarations matters. Objects are destroyed in
                        // reverse, so the symbol batch ends first, then the line batch that
                        // encloses it, then the canvas they both refer to.
                        std::optional<TCanvasLineBatch> lines;
                        if (variant == 3)
                            lines.emplace(canvas);
                        std::optional<TCanvasSymbolBatch> batch;
                        // The one difference between the two images: without this batch the same
                        // calls draw each symbol directly.
                        if (ABatched)
                            batch.emplace(canvas);
                        // The seed depends on the configuration only, which was counted up before
                        // either call of draw. Both images therefore get the same sequence of
                        // places; a generator shared by the two calls would give them different
                        // drawings.
                        std::mt19937 generator(static_cast<unsigned>(configuration));
                        std::uniform_int_distribution<int> x(-20, 110);
                        std::uniform_int_distribution<int> y(-20, 90);
                        canvas.Pen.Width = penWidth;
                        for (int i = 0; i < 40; ++i)
                        {
                            DrawSymbol(static_cast<TSymbol>(symbol), canvas, {x(generator), y(generator)},
                                       colors[static_cast<std::size_t>(i) % 3], size);
                            if (i % 10 == 7)
                            {
                                // An outline of another colour than the fill: a stamp of two colours.
                                const TCanvasStateSaver saver(canvas);
                                // The outline is one colour ahead of the fill: at i = 7 the fill
                                // is colors[1] and the outline colors[2].
                                canvas.Pen.Color = colors[static_cast<std::size_t>(i + 1) % 3];
                                canvas.Brush = TCanvasBrush{colors[static_cast<std::size_t>(i) % 3], bsSolid};
                                const TPoint at{x(generator), y(generator)};
                                canvas.Ellipse(at.X, at.Y, at.X + size, at.Y + size);
                            }
                            if (i % 10 == 4)
                            {
                                // Restores the pen and brush at the end of the block, so the
                                // following symbols keep penWidth and the usual pen mode.
                                const TCanvasStateSaver saver(canvas);
                                // The four turns cover each pairing of width and mode: i = 4 is
                                // thin and xor, 14 wide and copy, 24 thin and copy, 34 wide and
                                // xor.
                                canvas.Pen.Width = i % 20 == 4 ? 1 : 3;
                                canvas.Pen.Mode = i % 30 == 4 ? pmXor : pmCopy;
                                canvas.Line({x(generator), y(generator)}, {x(generator), y(generator)});
                                canvas.Brush.Color = 0x00FF00;
                                canvas.FillRect(x(generator), y(generator), x(generator), y(generator));
                            }
                        }
                    } // the batches end and the canvas puts what it holds
                    // The painter may finish only now, after the canvas above is gone, because the
                    // canvas still draws through it when it ends. The image is returned with no
                    // painter active on it.
                    painter.end();
                    return image;
                };
                const QImage single = draw(false);
                const QImage batched = draw(true);
                // Counts all differing pixels but remembers just the first, row by row, so a
                // failure names one place to look at.
                int differing = 0;
                QPoint first;
                for (int y = 0; y < single.height(); ++y)
                    for (int x = 0; x < single.width(); ++x)
                        if (single.pixel(x, y) != batched.pixel(x, y) && differing++ == 0)
                            first = QPoint(x, y);
                EXPECT_EQ(differing, 0) << "symbol " << symbol << ", size " << size << ", pen " << penWidth
                                        << ", painter " << variant << ", first at " << first.x() << "," << first.y();
            }
}

TEST(DrawSymbol, ABatchCopiesEqualSymbolsOntoThePainter)
{
    // The comparison above holds only if the batch copies at all. Equal symbols go straight into
    // the painter's image; where the painter clips to more than a rectangle they wait in the
    // canvas's own image, which the painter puts through its clip when the batch ends.
    for (const bool clipped : {false, true})
    {
        SCOPED_TRACE(clipped ? "clipped" : "straight");
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (clipped)
            painter.setClipRegion(QRegion(0, 0, 40, 30) + QRegion(0, 32, 20, 8));
        TPainterCanvas canvas(painter);
        {
            const TCanvasSymbolBatch batch(canvas);
            // Both centres lie inside the larger clip rectangle, so the clip delays these
            // triangles but hides neither centre.
            for (const TPoint center : {TPoint{10, 10}, TPoint{25, 20}})
                DrawSymbol(syTriangleFilled, canvas, center, CRed, 8);
            // Read while the batch is still open. Without the region clip the triangles are
            // already red in the image; with it the image stays white until the batch ends.
            const QRgb shown = clipped ? qRgb(255, 255, 255) : qRgb(255, 0, 0);
            EXPECT_EQ(image.pixel(10, 10), shown);
            EXPECT_EQ(image.pixel(25, 20), shown);
        }
        EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(25, 20), qRgb(255, 0, 0));
    }
}

TEST(DrawSymbol, UnknownSymbolRaisesWithItsOrdinal)
{
    TRecordingCanvas canvas;
    // An ordinal outside the known symbols, which the messages below have to repeat.
    const auto bad = static_cast<TSymbol>(8);
    try
    {
        DrawSymbol(bad, canvas, TPoint{}, CRed, 8);
        FAIL();
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unerwartetes Symbol(8) in DrawSymbol");
    }
    try
    {
        (void)SymbolAsSVG(bad, TPoint{}, "#000000", 8);
        FAIL();
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unerwartetes Symbol(8) in SymbolAsSVG");
    }
    // The symbol is rejected before anything reaches the canvas, so a bad value leaves no partial
    // drawing.
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(PointAsSVG, DotIsFilledWithItsOwnColour)
{
    // In SVG a point is a circle of radius 1, stroked and filled alike; on the canvas it is a
    // single pixel.
    EXPECT_EQ(PointAsSVG(TPoint{3, 4}, "#FF0000"), R"(<circle cx="3" cy="4" r="1" stroke="#FF0000" fill="#FF0000" />)");
    TRecordingCanvas canvas;
    DrawPoint(canvas, TPoint{3, 4}, CRed);
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].Op, coPixel);
    EXPECT_EQ(canvas.Calls()[0].Color, CRed);
}

TEST(SVGBuilders, ExactElementsAndEscapedTexts)
{
    EXPECT_EQ(SVGLine(TPoint{1, 2}, TPoint{-3, 4}, 3, "#000000"),
              R"(<line x1="1" y1="2" x2="-3" y2="4" stroke-width="3" stroke="#000000"/>)");
    EXPECT_EQ(SVGText(TPoint{5, 6}, "Verdana", 12, "90", "#000000"),
              R"(<text x="5" y="6" font-family="Verdana" font-size="12" fill="#000000">90</text>)");
    EXPECT_EQ(
        SVGText(TPoint{5, 6}, "Verdana", 12, "S", "#000000", "middle", "0.3em"),
        R"(<text x="5" y="6" font-family="Verdana" font-size="12" fill="#000000" text-anchor="middle" dy="0.3em">S</text>)");
    EXPECT_EQ(SVGGroup("", "<x/>"), "<g><x/></g>");
    EXPECT_EQ(SVGGroup("Mitte", "<x/>"), R"(<g id="Mitte"><x/></g>)");
    EXPECT_EQ(SVGCircle(TPoint{7, 8}, 9, "#111111", "#222222"),
              R"(<circle cx="7" cy="8" r="9" stroke="#111111" fill="#222222" />)");
    // The radii are half the width and height of the box in whole numbers: 101 / 2 = 50 and 50 / 2
    // = 25.
    EXPECT_EQ(SVGArc(TPoint{0, 0}, TPoint{101, 50}, TPoint{1, 2}, TPoint{3, 4}, "#FF0000"),
              R"(<path d="M 1,2 A 50 25 0 0 0 3,4" style="stroke:#FF0000; fill:none"/>)");

    // Quotes, an apostrophe, a less-than sign and an ampersand appear in attributes and in text.
    // The group escapes its id but takes its content as finished markup; escaping that again would
    // turn &lt; into &amp;lt;.
    const std::string hostile =
        SVGGroup("a\"b<c", SVGText(TPoint{0, 0}, "Sans\"Serif", 10, "x < y & \"z\"", "#000000", "mid'dle", {}));
    EXPECT_EQ(hostile, "<g id=\"a&quot;b&lt;c\"><text x=\"0\" y=\"0\" font-family=\"Sans&quot;Serif\" "
                       "font-size=\"10\" fill=\"#000000\" text-anchor=\"mid&apos;dle\">x &lt; y &amp; "
                       "&quot;z&quot;</text></g>");
    EXPECT_TRUE(IsWellFormedSVG(hostile));
}

TEST(Arrows, SegmentsOfEveryKind)
{
    struct Case
    {
        const char* Name;
        TVector2D Direction;
        TArrowType Type;
        std::vector<TPoint> Expected; // pairs of from and to
    };
    // A full arrow is a shaft and two barbs. The shear kinds draw two half arrows from the centre,
    // one along the direction and one against it, each with a single barb on opposite sides;
    // dextral and sinistral mirror each other. For length 25 a barb sits 25 x 0.25 = 6.25, cut to
    // 6, pixels across, hence x = 94 and 106.
    const Case cases[] = {
        {"normal", {0, -25}, atNormal, {{100, 100}, {100, 75}, {100, 75}, {106, 84}, {100, 75}, {94, 84}}},
        {"reverse draws the same figure",
         {0, -25},
         atReverse,
         {{100, 100}, {100, 75}, {100, 75}, {106, 84}, {100, 75}, {94, 84}}},
        {"dextral",
         {0, -25},
         atDextral,
         {{100, 100}, {100, 75}, {100, 75}, {94, 84}, {100, 100}, {100, 125}, {100, 125}, {106, 116}}},
        {"sinistral",
         {0, -25},
         atSinistral,
         {{100, 100}, {100, 75}, {100, 75}, {106, 84}, {100, 100}, {100, 125}, {100, 125}, {94, 116}}},
        // 24 x 0.24999999999999997 is just below 6: the barbs sit 5 pixels across, not 6.
        {"quarter factor below 0.25",
         {0, 24},
         atNormal,
         {{100, 100}, {100, 124}, {100, 124}, {95, 116}, {100, 124}, {105, 116}}},
    };
    for (const Case& c : cases)
    {
        TRecordingCanvas canvas;
        canvas.Pen.Width = 1;
        DrawArrow(canvas, CRed, TPoint{100, 100}, c.Direction, c.Type);
        std::vector<TPoint> drawn;
        for (const TCanvasCall& call : canvas.Calls())
        {
            EXPECT_EQ(call.Op, coLine) << c.Name;
            EXPECT_EQ(call.Pen.Width, 3) << c.Name;
            EXPECT_EQ(call.Pen.Color, CRed) << c.Name;
            drawn.insert(drawn.end(), call.Points.begin(), call.Points.end());
        }
        EXPECT_EQ(drawn, c.Expected) << c.Name;
        EXPECT_EQ(canvas.Pen, TCanvasPen{}) << c.Name << ": pen restored";

        // The SVG form has to consist of the same segments in the same order, so its text is built
        // from the pairs expected on the canvas.
        std::string lines;
        for (std::size_t i = 0; i + 1 < c.Expected.size(); i += 2)
            lines += SVGLine(c.Expected[i], c.Expected[i + 1], 3, "#FF0000");
        const std::string svg = SVGArrow(TPoint{0, 0}, 50, "#FF0000", TPoint{100, 100}, c.Direction, c.Type);
        EXPECT_EQ(svg, "<g id=\"Versatz\">" + lines + "</g>") << c.Name;
        EXPECT_TRUE(IsWellFormedSVG(svg));
    }
}

TEST(Arrows, UnknownKindRaisesWithThePenRestored)
{
    TRecordingCanvas canvas;
    const auto bad = static_cast<TArrowType>(4);
    try
    {
        DrawArrow(canvas, CRed, TPoint{}, TVector2D{1, 1}, bad);
        FAIL();
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unerwarteter ArrowType (4) in DrawArrow");
    }
    // The exception must not leave the arrow's colour or width on the canvas.
    EXPECT_EQ(canvas.Pen, TCanvasPen{});
    EXPECT_THROW((void)SVGArrow(TPoint{}, 1, "#000000", TPoint{}, TVector2D{1, 1}, bad), Exception);
}

TEST(Spots, DiscFitsTheLabelOnCanvasAndIsFixedInSVG)
{
    TProjector projector;
    const TPoint center{200, 200};
    const TLinear spot = TLinear::Create(90, 0); // the east end of the net
    const TPoint p = projector.Project(spot, center, 100);
    // The numbers below rest on this point, so the test stops here if the projection differs.
    ASSERT_EQ(p, (TPoint{300, 200}));

    TRecordingCanvas canvas(7, 12);
    DrawSpot(canvas, center, 100, projector, spot, CRed, "Label", CBlue);
    ASSERT_EQ(canvas.Calls().size(), 2u);
    // Half the text is 17 wide and 6 high: the wider side plus 2 gives the disc radius.
    EXPECT_EQ(canvas.Calls()[0].Op, coEllipse);
    // The label is 5 x 7 = 35 wide, half of it 17, so the radius is 17 + 2 = 19 around (300, 200).
    EXPECT_EQ(canvas.Calls()[0].Points, (std::vector<TPoint>{{281, 181}, {319, 219}}));
    EXPECT_EQ(canvas.Calls()[0].Brush.Color, CRed);
    EXPECT_EQ(canvas.Calls()[1].Op, coText);
    // Canvas text is placed by its top left corner: 300 - 17 = 283 and 200 - 6 = 194.
    EXPECT_EQ(canvas.Calls()[1].Points, (std::vector<TPoint>{{283, 194}}));
    EXPECT_EQ(canvas.Calls()[1].Font.Color, CBlue);
    EXPECT_EQ(canvas.Brush, TCanvasBrush{});
    EXPECT_EQ(canvas.Font.Color, 0u);

    // No text metrics enter here: the radius is 8 whatever the label, the anchor centres the text,
    // and its baseline lies 5 below the centre.
    const std::string svg = SpotAsSVG(center, 100, projector, spot, "#FF0000", "Label", "#0000FF", "Schwerpunkt");
    EXPECT_EQ(
        svg,
        R"(<g id="Schwerpunkt"><circle cx="300" cy="200" r="8" stroke="#FF0000" fill="#FF0000" />)"
        R"(<text x="300" y="205" font-family="Verdana" font-size="12" fill="#0000FF" text-anchor="middle">Label</text></g>)");
    EXPECT_TRUE(IsWellFormedSVG(svg));
}

TEST(GrosskreisOfPole, HalfCircleFromStrikeToStrikeClosedOnThePrimitiveCircle)
{
    // The vertical north-south plane (pole 090/00) is the north-south diameter: 37 points from
    // south to north, then the closing line to the north end in the circle's colour and width.
    TProjector projector;
    TRecordingCanvas canvas;
    canvas.Pen.Color = CBlue;
    DrawGrosskreisOfPole(canvas, projector, TPoint{100, 100}, 50, TLinear::Create(90, 0), CRed, 3);
    const std::vector<TCanvasCall> lines = canvas.CallsOf(coLine);
    // The closing line has length 0 here and draws nothing.
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines.front().Points[0], (TPoint{100, 150}));
    EXPECT_EQ(lines.back().Points[1], (TPoint{100, 50}));
    for (const TCanvasCall& line : lines)
    {
        EXPECT_EQ(line.Pen.Color, CRed);
        EXPECT_EQ(line.Pen.Width, 3);
        EXPECT_EQ(line.Points[0].X, 100);
    }
    // The colour is restored, but the pen position is not: it stays at the north end, where the
    // drawing stopped.
    EXPECT_EQ(canvas.Pen.Color, CBlue);
    EXPECT_EQ(canvas.PenPos(), (TPoint{100, 50}));

    const std::string path = GrosskreisOfPoleToSVGPath(projector, TPoint{100, 100}, 50, TLinear::Create(90, 0), 3);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the path.
    EXPECT_EQ(path.rfind("M100,150 L", 0), 0u) << path;
    // The 37 points give one M and 36 L. The closing line adds another L even at length 0, whereas
    // the canvas above recorded only 36 lines.
    EXPECT_EQ(CountOf(path, "L"), 37) << path;
    EXPECT_EQ(path.substr(path.size() - 7), "L100,50") << path;
    EXPECT_EQ(SVGPath("#FF0000", "M1,2 L3,4"), "<path stroke=\"#FF0000\" fill=\"none\" d=\"M1,2 L3,4\" />");
    EXPECT_TRUE(IsWellFormedSVG(SVGPath("#FF0000", path)));
}
