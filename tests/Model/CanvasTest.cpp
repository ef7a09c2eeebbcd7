#include "Model/Base/Canvas.h"
#include "Model/Base/KeptItemParts.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/SVGWriter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace
{
constexpr TGraphicsColor CRed = 0x0000FF;

QImage WhiteImage(int AWidth = 40, int AHeight = 40)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsWhite(const QImage& AImage, int AX, int AY)
{
    return AImage.pixel(AX, AY) == qRgb(255, 255, 255);
}

// Rows that hold at least one non-white pixel.
std::pair<int, int> InkedRows(const QImage& AImage)
{
    int first = -1, last = -1;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (!IsWhite(AImage, x, y))
            {
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}
} // namespace

TEST(PainterCanvas, BoxesExcludeRightAndBottomEdge)
{
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        canvas.Brush.Style = bsClear;
        canvas.Rectangle(5, 5, 15, 15);
        canvas.Brush.Color = CRed;
        canvas.FillRect(20, 20, 25, 25);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(14, 14), qRgb(0, 0, 0));
    EXPECT_TRUE(IsWhite(image, 15, 15));
    EXPECT_TRUE(IsWhite(image, 10, 10)) << "clear brush leaves the inside alone";
    EXPECT_EQ(image.pixel(24, 24), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image, 25, 24));
}

TEST(PainterCanvas, ChordFillsTheArcUpToTheLineBetweenItsEnds)
{
    // The quarter from east to north of a circle about (20, 20): the chord cuts off the segment
    // beyond the line from (39, 20) to (20, 1); the rest of the circle stays empty.
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        canvas.Pen.Color = CRed;
        canvas.Brush.Color = CRed;
        canvas.Chord(0, 0, 41, 41, {40, 20}, {20, 0});
    }
    EXPECT_EQ(image.pixel(33, 7), qRgb(255, 0, 0)) << "inside the segment";
    EXPECT_TRUE(IsWhite(image, 26, 14)) << "between the chord and the centre";
    EXPECT_TRUE(IsWhite(image, 7, 33)) << "opposite quarter";
    TRecordingCanvas recording;
    recording.Brush.Style = bsClear;
    recording.Chord(0, 0, 41, 41, {40, 20}, {20, 0});
    ASSERT_EQ(recording.CallsOf(coChord).size(), 1u);
    EXPECT_EQ(recording.Calls()[0].Points, (std::vector<TPoint>{{0, 0}, {41, 41}, {40, 20}, {20, 0}}));
    EXPECT_EQ(recording.Calls()[0].Brush.Style, bsClear);
}

TEST(PainterCanvas, LinesJoinIntoOnePathAndRespectPenChanges)
{
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        canvas.MoveTo(2, 2);
        canvas.LineTo(30, 2);
        canvas.LineTo(30, 30);
        canvas.Pen.Color = CRed;
        canvas.LineTo(2, 30);
        EXPECT_EQ(canvas.PenPos(), (TPoint{2, 30}));
    } // the canvas draws what it collected when it goes away
    EXPECT_EQ(image.pixel(15, 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(30, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 30), qRgb(255, 0, 0));
}

TEST(PainterCanvas, TextOutAnchorsTheTopLeftCorner)
{
    QImage image = WhiteImage(120, 60);
    int height = 0;
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        canvas.Brush.Style = bsClear;
        height = canvas.TextHeight("Xg");
        ASSERT_GT(canvas.TextWidth("Xg"), 0);
        canvas.TextOut(10, 20, "Xg");
    }
    const auto [first, last] = InkedRows(image);
    ASSERT_GE(first, 0) << "the text left ink";
    EXPECT_GE(first, 20);
    EXPECT_LT(last, 20 + height);
}

TEST(PainterCanvas, XorPenInvertsWhereItDrawsAndTwiceRestores)
{
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, 20, 40, QColor(0x20, 0x80, 0x40));
    }
    const QImage before = image;
    const auto drawBand = [&]
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        canvas.Pen.Mode = pmXor;
        canvas.Pen.Color = 0xFFFFFF;
        canvas.Line({2, 10}, {37, 10});
        // What follows in copy mode is drawn normally again.
        canvas.Pen.Mode = pmCopy;
        canvas.Pen.Color = CRed;
        canvas.Line({2, 30}, {37, 30});
    };
    drawBand();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0xDF, 0x7F, 0xBF)) << "the inverse of the green";
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::black)) << "the inverse of white";
    EXPECT_EQ(image.pixelColor(10, 30), QColor(Qt::red));
    drawBand();
    EXPECT_EQ(image.pixelColor(10, 10), before.pixelColor(10, 10)) << "a band drawn twice is gone";
    EXPECT_EQ(image.pixelColor(30, 10), before.pixelColor(30, 10));
}

TEST(CanvasState, SaverRestoresPenBrushAndFontOnEveryWayOut)
{
    TRecordingCanvas canvas;
    canvas.Pen.Color = CRed;
    canvas.Brush.Style = bsClear;
    try
    {
        const TCanvasStateSaver saver(canvas);
        canvas.Pen = TCanvasPen{0x00FF00, 3, psDash};
        canvas.Brush = TCanvasBrush{0x123456, bsSolid};
        canvas.Font.Color = 0xFF0000;
        throw std::runtime_error("drawing failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(canvas.Pen, (TCanvasPen{CRed, 1, psSolid}));
    EXPECT_EQ(canvas.Brush, (TCanvasBrush{0xFFFFFF, bsClear}));
    EXPECT_EQ(canvas.Font.Color, 0u);
}

TEST(RecordingCanvas, RecordsCallsWithTheStateOfTheirTime)
{
    TRecordingCanvas canvas(5, 10);
    canvas.MoveTo(1, 1);
    canvas.LineTo(1, 1); // zero length: nothing
    canvas.Pen.Width = 2;
    canvas.LineTo(4, 5);
    canvas.TextOut(3, 3, "Groß");
    ASSERT_EQ(canvas.Calls().size(), 2u);
    EXPECT_EQ(canvas.Calls()[0].Op, coLine);
    EXPECT_EQ(canvas.Calls()[0].Points, (std::vector<TPoint>{{1, 1}, {4, 5}}));
    EXPECT_EQ(canvas.Calls()[0].Pen.Width, 2);
    EXPECT_EQ(canvas.Calls()[1].Text, "Groß");
    EXPECT_EQ(canvas.TextWidth("Groß"), 20) << "measured in characters, not bytes";
    EXPECT_EQ(canvas.TextHeight("Groß"), 10);
}

TEST(ArcAngles, StartAndEndRaysBecomeQtAngles)
{
    struct Case
    {
        const char* Name;
        TPoint Start, End;
        int Start16, Span16;
    };
    const Case cases[] = {
        {"quarter from east to north", {100, 50}, {50, 0}, 0, 90 * 16},
        {"three quarters from north to east", {50, 0}, {100, 50}, 90 * 16, 270 * 16},
        {"equal rays give the whole ellipse", {100, 50}, {100, 50}, 0, 360 * 16},
        {"points off the ellipse count by their ray", {75, 75}, {0, 50}, -45 * 16, 225 * 16},
    };
    for (const Case& c : cases)
    {
        const TQtArcAngles angles = ArcAnglesFromPoints(0, 0, 100, 100, c.Start, c.End);
        EXPECT_EQ(angles.StartAngle16, c.Start16) << c.Name;
        EXPECT_EQ(angles.SpanAngle16, c.Span16) << c.Name;
    }
    // On a flat box the ray through a corner meets the ellipse where Qt's angle of 45 degrees does.
    EXPECT_EQ(ArcAnglesFromPoints(0, 0, 200, 100, {200, 0}, {0, 50}).StartAngle16, 45 * 16);
}

TEST(ColorConversion, GraphicsColorIsBlueGreenRed)
{
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0x05AB12), QColor(0x12, 0xAB, 0x05));
    EXPECT_EQ(FromQColor(QColor(0x12, 0xAB, 0x05)), 0x05AB12u);
}

TEST(SVGWriter, EscapesMarkupAndDropsForbiddenControls)
{
    struct Case
    {
        const char* Input;
        const char* Expected;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a<b & c>d", "a&lt;b &amp; c&gt;d"},
        {"\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
        {"tab\tbell\x07", "tab\tbell"},
        {"Großkreise", "Großkreise"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLEscaped(c.Input), c.Expected) << c.Input;
    std::string out = "n=";
    AppendInteger(out, -2147483648LL);
    EXPECT_EQ(out, "n=-2147483648");
    std::string element = "<text";
    AppendAttribute(element, "x", -7);
    AppendAttribute(element, "id", "a\"b<c");
    EXPECT_EQ(element, "<text x=\"-7\" id=\"a&quot;b&lt;c\"");
}

TEST(PainterCanvas, WideLinesOfABatchKeepTheirPlaceAmongOtherDrawing)
{
    // Wide lines of a batch are filled into an image of their own; whatever is drawn after them
    // lies on top, whatever before lies below, also under a translated painter and after a batch
    // that could not fill (antialiasing).
    for (const bool translated : {false, true})
    {
        QImage image = WhiteImage();
        {
            QPainter painter(&image);
            if (translated)
                painter.translate(5, 3);
            TPainterCanvas canvas(painter);
            canvas.Brush.Color = 0x00FF00;
            canvas.FillRect(0, 10, 10, 20); // below the first line
            const TCanvasLineBatch batch(canvas);
            canvas.Pen.Color = CRed;
            canvas.Pen.Width = 4;
            canvas.Line({0, 15}, {30, 15});
            canvas.Brush.Color = 0xFF0000;
            canvas.FillRect(20, 10, 30, 20); // on top of it
            canvas.Pen.Color = 0x000000;
            canvas.Line({25, 0}, {25, 30}); // on top of both
        }
        const int dx = translated ? 5 : 0;
        const int dy = translated ? 3 : 0;
        EXPECT_EQ(image.pixel(5 + dx, 15 + dy), qRgb(255, 0, 0)) << translated;
        EXPECT_EQ(image.pixel(5 + dx, 11 + dy), qRgb(0, 255, 0)) << translated;
        EXPECT_EQ(image.pixel(21 + dx, 15 + dy), qRgb(0, 0, 255)) << translated;
        EXPECT_EQ(image.pixel(25 + dx, 15 + dy), qRgb(0, 0, 0)) << translated;
        EXPECT_EQ(image.pixel(25 + dx, 5 + dy), qRgb(0, 0, 0)) << translated;
        // Width 4 across y = 15: rows 13 to 16.
        EXPECT_EQ(InkedRows(image.copy(10 + dx, 0, 1, 40)), std::make_pair(13 + dy, 16 + dy)) << translated;
    }
}

// Dots drawn all at once cover exactly the pixels of the same ellipses drawn one by one by Qt:
// sparse and dense, beyond the device's edges, cut by a clip, under a translated painter, among
// lines drawn before and after, and with an outline of another colour, where the last dot's
// outline shows over its neighbours' fill.
TEST(PainterCanvas, DotsHaveThePixelsOfEllipsesDrawnOneByOne)
{
    struct TCase
    {
        const char* Name;
        int Radius;
        int Count;
        TGraphicsColor Pen;
        bool Clipped;
        QPoint Shift;
    };
    constexpr TGraphicsColor CBlack = 0x000000;
    for (const TCase& c :
         {TCase{"few", 2, 40, CBlack, false, {}}, TCase{"dense", 2, 3000, CBlack, false, {}},
          TCase{"dense, clipped", 2, 3000, CBlack, true, {}}, TCase{"translated", 2, 600, CBlack, false, {7, -5}},
          TCase{"large", 9, 300, CBlack, true, {3, 4}}, TCase{"single pixel", 0, 600, CBlack, false, {}},
          TCase{"outline of another colour", 3, 600, CRed, false, {}}})
    {
        SCOPED_TRACE(c.Name);
        TPixelSet centres(QRect(-15, -15, 130, 110));
        std::uint32_t seed = 1;
        for (int i = 0; i < c.Count; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            centres.Insert({static_cast<int>(seed >> 8) % 130 - 15, static_cast<int>(seed >> 20) % 110 - 15});
        }
        const auto draw = [&](bool ATogether)
        {
            QImage image = WhiteImage(100, 80);
            QPainter painter(&image);
            if (c.Clipped)
                painter.setClipRect(10, 20, 60, 45);
            painter.translate(c.Shift);
            TPainterCanvas canvas(painter);
            canvas.Pen.Color = 0x00FF00;
            canvas.Pen.Width = 3;
            canvas.Line({0, 40}, {100, 45});
            canvas.Pen.Width = 1;
            canvas.Pen.Color = c.Pen;
            canvas.Brush.Color = CBlack;
            if (ATogether)
                canvas.Dots(centres, c.Radius);
            else
                centres.ForEach(
                    [&](TPoint AAt)
                    { canvas.Ellipse(AAt.X - c.Radius, AAt.Y - c.Radius, AAt.X + c.Radius, AAt.Y + c.Radius); });
            canvas.Pen.Color = 0xFF0000;
            canvas.Line({50, 0}, {55, 80});
            canvas.Flush();
            painter.end();
            return image;
        };
        EXPECT_EQ(draw(true), draw(false));
    }
}

// A layer of thousands of items keeps the pictures of its parts: drawn again after an item changed,
// came or went, only the part holding it is drawn, also where the items after it moved, and the
// pixels are those of drawing every item. Parts of a few colours are kept in a byte a pixel, parts
// of many as they were drawn; a layer may have both.
class KeptItemParts : public testing::TestWithParam<int>
{
};

TEST_P(KeptItemParts, DrawOnlyThePartsWhoseItemsChanged)
{
    constexpr std::size_t CCount = 16384;
    // Item i: a short line whose place is its value, few covering each other, so that every change
    // shows; later items cover earlier ones. Its colour is its value, or one of a few greys picked
    // by it. The lines reach the last column of a picture whose width ends within a word of eight
    // pixels.
    const int greys = GetParam();
    std::vector<TGraphicsColor> values(CCount);
    for (std::size_t i = 0; i < CCount; ++i)
        values[i] = static_cast<TGraphicsColor>(i * 2654435761u) & 0xFFFFFF;
    std::atomic<std::size_t> drawn{0};
    const TCanvas::TDrawItems draw = [&](TCanvas& APart, std::size_t AFirst, std::size_t ALast)
    {
        drawn += ALast - AFirst;
        for (std::size_t i = AFirst; i < ALast; ++i)
        {
            APart.Pen.Color = greys == 0 ? values[i] : (values[i] % static_cast<TGraphicsColor>(greys) + 1) * 0x2A2A2A;
            const auto at = static_cast<int>(values[i] % 499979);
            APart.Line({at % 999, at / 999}, {at % 999 + 3, at / 999 + 1});
        }
    };
    const auto keys = [&]
    {
        TItemKeys result;
        TItemKeys::Add(result.Context, 1);
        for (const TGraphicsColor value : values)
            TItemKeys::Add(result.Items, value);
        return result;
    };
    const auto picture = [&](TKeptItemParts* AKept)
    {
        QImage image = WhiteImage(1002, 503);
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        if (AKept != nullptr)
            canvas.DrawKeptItems(values.size(), draw, *AKept, keys());
        else
            canvas.DrawItems(values.size(), draw);
        canvas.Flush();
        painter.end();
        return image;
    };
    TKeptItemParts kept;
    EXPECT_EQ(picture(&kept), picture(nullptr));
    const std::size_t parts = kept.KeptParts();
    EXPECT_GT(parts, 1u);
    struct TCase
    {
        const char* Name;
        std::function<void()> Change;
        // Items drawn again at most: the part holding the change, or the changed items alone where
        // they were changed last time too.
        std::size_t Drawn = CCount / 4;
    };
    const auto at = [&](std::size_t AIndex) { return values.begin() + static_cast<std::ptrdiff_t>(AIndex); };
    const TCase cases[] = {
        {"nothing changed", [] {}},
        {"an item in the middle edited", [&] { values[CCount / 2] = 0x123456; }},
        {"the same item edited again", [&] { values[CCount / 2] = 0x345678; }, 1},
        {"and again", [&] { values[CCount / 2] = 0x456789; }, 1},
        {"an item near the start removed", [&] { values.erase(at(5)); }},
        {"an item near the start inserted", [&] { values.insert(at(7), 0x00F00F); }},
        {"an item in the middle removed and another inserted after it",
         [&]
         {
             values.erase(at(CCount / 2));
             values.insert(at(CCount / 2 + 3), 0x00AA00);
         }},
        {"an item appended", [&] { values.push_back(0x0000AA); }},
        {"another appended", [&] { values.push_back(0x00AAAA); }},
        {"the last item removed", [&] { values.pop_back(); }},
    };
    QImage before = picture(nullptr);
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        test.Change();
        drawn = 0;
        const QImage afterChange = picture(&kept);
        EXPECT_EQ(afterChange == before, std::string(test.Name) == "nothing changed");
        EXPECT_LE(drawn, test.Drawn) << "only the part of the changed items is drawn again";
        EXPECT_LE(kept.KeptParts(), parts + 2) << "an even share each, and the ranges a change split off";
        drawn = 0;
        EXPECT_EQ(picture(&kept), afterChange);
        EXPECT_EQ(drawn, 0u) << "drawn again unchanged, every part is put in as kept";
        EXPECT_EQ(afterChange, picture(nullptr));
        before = afterChange;
    }
}

INSTANTIATE_TEST_SUITE_P(PainterCanvas, KeptItemParts, testing::Values(0, 5),
                         [](const testing::TestParamInfo<int>& AInfo)
                         { return AInfo.param == 0 ? "ManyColours" : "FewColours"; });

// A picture of opaque and transparent pixels in at most 255 colours is kept in a byte a pixel and
// puts the same pixels; any other is kept as it is.
TEST(PainterCanvas, CompactPicturesPutThePixelsTheyWereMadeOf)
{
    // A width that ends within a word of eight pixels.
    constexpr int CWidth = 61;
    const auto picture = [](int AColors, QRgb APixel, int AShift = 0)
    {
        QImage result(CWidth, 8, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        for (int k = 0; k < AColors; ++k)
            result.setPixel((k + AShift) % CWidth, (k + AShift) / CWidth + 2,
                            0xFF000000u | static_cast<QRgb>(k * 0x010203));
        result.setPixel(CWidth - 1, 0, APixel);
        return result;
    };
    const auto put = [](const std::vector<const QImage*>& APictures)
    {
        QImage target(CWidth, 8, QImage::Format_RGB32);
        target.fill(0xFF336699);
        PutPicturesOver(target, APictures);
        return target;
    };
    struct TCase
    {
        const char* Name;
        QImage Picture;
        bool Compact;
    };
    const TCase cases[] = {
        {"transparent", picture(0, 0), true},
        {"a few colours", picture(5, 0xFF00FF00), true},
        {"255 colours", picture(254, 0xFFFFFFFF), true},
        {"256 colours", picture(255, 0xFFFFFFFF), false},
        {"a pixel half covered", picture(5, 0x80800000), false},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        const QImage compact = CompactPicture(test.Picture);
        EXPECT_EQ(compact.format() == QImage::Format_Indexed8, test.Compact);
        // Put over a background, alone and over the picture itself.
        EXPECT_EQ(put({&compact}), put({&test.Picture}));
        EXPECT_EQ(put({&test.Picture, &compact}), put({&test.Picture, &test.Picture}));
    }
    // Compact pictures over each other, covering some of each other's pixels and leaving others.
    const QImage pictures[] = {picture(150, 0xFF00FF00), picture(40, 0xFF0000FF, 100), picture(3, 0, 57)};
    std::vector<const QImage*> drawn;
    std::vector<QImage> compact;
    for (const QImage& each : pictures)
    {
        drawn.push_back(&each);
        compact.push_back(CompactPicture(each));
        ASSERT_EQ(compact.back().format(), QImage::Format_Indexed8);
    }
    EXPECT_EQ(put({&compact[0], &compact[1], &compact[2]}), put(drawn));
}
