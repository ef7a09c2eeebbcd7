/*
 * Checks a digitizer base through a small test descendant: loading and unloading pictures, zoom,
 * offset and fitting, the point protocol, drawing the picture scaled, and reading picture files.
 * Most tests watch two things together, the mapping between screen and picture points and the
 * number of change signals. Signal counters are set up after the preparations, so only the step
 * under test is counted. Drawing is checked either with a canvas that keeps the pictures it is
 * given or by looking at pixels of a real one. The file tests write their own input into temporary
 * folders, whole or cut short.
 */
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/TestDigitizer.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/Canvas.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A plain grey picture for tests in which only the size matters.
QImage Picture(int AWidth, int AHeight)
{
    QImage Result(AWidth, AHeight, QImage::Format_RGB32);
    Result.fill(Qt::gray);
    return Result;
}

// Keeps what DrawImage hands to the canvas.
class TStretchCanvas final : public TCanvas
{
public:
    struct TDraw
    {
        TRect Box;
        QImage Picture;
    };
    // Grows with each StretchDraw and is not emptied in between, so a test can compare an earlier
    // drawing with a later one by index.
    std::vector<TDraw> Draws;

    void StretchDraw(int ALeft, int ATop, int ARight, int ABottom, const QImage& APicture) override
    {
        // Copying a QImage shares its data and keeps its cacheKey, so the stored picture can still
        // be recognised as the same one or as a newly scaled one.
        Draws.push_back({{ALeft, ATop, ARight, ABottom}, APicture});
    }
    // The other drawing calls leave no trace; this canvas records pictures only.
    void Polyline(const std::vector<TPoint>&) override {}
    void Polygon(const std::vector<TPoint>&) override {}
    void Rectangle(int, int, int, int) override {}
    void FillRect(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void Arc(int, int, int, int, TPoint, TPoint) override {}
    void Pie(int, int, int, int, TPoint, TPoint) override {}
    void Chord(int, int, int, int, TPoint, TPoint) override {}
    void SetPixel(int, int, TGraphicsColor) override {}
    void TextOut(int, int, const std::string&) override {}
    TTextExtent TextExtent(const std::string&) override { return {}; }

protected:
    void DoLine(TPoint, TPoint) override {}
};
} // namespace

TEST(DigitizerBase, StartsEmptyAndTakesAPicture)
{
    TTestDigitizer D;
    TChangeCounter Changes(D);
    EXPECT_FALSE(D.PictureAvailable());
    EXPECT_TRUE(D.AdjustOffsetWhenZooming());
    EXPECT_DOUBLE_EQ(D.ZoomFaktor(), 1.0);
    EXPECT_EQ(D.Dx(), 0);
    EXPECT_EQ(D.Dy(), 0);

    D.LoadPicture(Picture(300, 200));
    EXPECT_TRUE(D.PictureAvailable());
    // Picture coordinates run upwards from the lower edge, so the zero line lies at the picture's
    // height.
    EXPECT_EQ(D.KoordinatenTransformer().ZeroY(), 200);
    EXPECT_EQ(Changes.Count, 1);

    // A null image takes the picture away again.
    D.LoadPicture(QImage());
    EXPECT_FALSE(D.PictureAvailable());
}

TEST(DigitizerBase, ZoomKeepsThePicturePointUnderTheMouse)
{
    for (const double Zoom : {0.05, 0.3, 0.55, 1.0, 1.7, 2.14})
    {
        TTestDigitizer D;
        D.LoadPicture(Picture(1000, 800));
        // Zoom and offset come before the mouse position, so that position is converted with the
        // mapping from which the tested zoom starts.
        D.SetZoomFaktor(0.8);
        D.SetDx(-37);
        D.SetDy(12);
        const TPoint Mouse{251, 133};
        D.SetCurrentMousePos(Mouse);
        const TPoint PicturePoint = D.CurrentMousePos();
        // Computed back from the picture point instead of using Mouse: both conversions end in
        // whole numbers, so the way there and back may miss the original pixel slightly.
        const TPoint ScreenBefore = D.KoordinatenTransformer().ScreenFromMath(PicturePoint);

        D.SetZoomFaktor(Zoom);

        SCOPED_TRACE(testing::Message() << "zoom " << Zoom);
        EXPECT_DOUBLE_EQ(D.ZoomFaktor(), Zoom);
        EXPECT_EQ(D.CurrentMousePos(), PicturePoint);
        EXPECT_EQ(D.KoordinatenTransformer().ScreenFromMath(PicturePoint), ScreenBefore);
        // The point now under the mouse differs from the old one by the truncations only.
        const TPoint UnderMouse = D.KoordinatenTransformer().MathFromScreen(Mouse);
        // One screen pixel spans 1 / zoom picture points, so the truncations before and after the
        // change weigh differently. At zoom 0.05 this allows 20 + 1.25 + 1 = 22.25 points, at zoom
        // 1.0 only 3.25.
        const double Tolerance = 1.0 / Zoom + 1.0 / 0.8 + 1.0;
        EXPECT_LE(std::abs(UnderMouse.X - PicturePoint.X), Tolerance);
        EXPECT_LE(std::abs(UnderMouse.Y - PicturePoint.Y), Tolerance);
    }
}

TEST(DigitizerBase, ZoomWithoutAdjustingKeepsTheOffsetAndMovesTheMousePoint)
{
    TTestDigitizer D;
    D.LoadPicture(Picture(1000, 800));
    D.SetDx(20);
    D.SetDy(30);
    D.SetCurrentMousePos({220, 130});
    const TPoint ScreenBefore = D.KoordinatenTransformer().ScreenFromMath(D.CurrentMousePos());
    // From here on a zoom leaves the offset alone, so the picture point under the resting mouse
    // has to change instead.
    D.SetAdjustOffsetWhenZooming(false);

    D.SetZoomFaktor(0.5);

    EXPECT_EQ(D.Dx(), 20);
    EXPECT_EQ(D.Dy(), 30);
    EXPECT_EQ(D.CurrentMousePos(), D.KoordinatenTransformer().MathFromScreen(ScreenBefore));
    // With height 800, offset (20, 30) and the mouse at (220, 130): x = (220 - 20) / 0.5 = 400 and
    // y = 800 - (130 - 30) / 0.5 = 600. Before the zoom the point was (200, 700).
    EXPECT_EQ(D.CurrentMousePos(), (TPoint{400, 600}));
}

TEST(DigitizerBase, ZoomIsLimitedAndSignalsUnlessUnchanged)
{
    struct TCase
    {
        const char* Name;
        // Upper bound set on the transformer, which applies in addition to the digitiser's own
        // range of 0.01 to 2.14.
        double TransformerHigh;
        double Value;
        double Expected;
        int Signals;
    };
    // NaN is not equal to anything, itself included, so it cannot pass for an unchanged value; the
    // expected result is the upper bound.
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const TCase& C : {
             TCase{"inside", 2.14, 0.5, 0.5, 1},
             TCase{"same value", 2.14, 1.0, 1.0, 0},
             TCase{"above the digitiser's bound", 2.14, 5.0, 2.14, 1},
             TCase{"not a number", 2.14, NaN, 2.14, 1},
             TCase{"below the digitiser's bound", 2.14, 0.001, 0.01, 1},
             // The digitiser's bound lets 1.1 through; the transformer keeps 1.0 but the
             // change is still signalled.
             TCase{"above the transformer's bound", 1.0, 1.1, 1.0, 1},
         })
    {
        TTestDigitizer D;
        D.KoordinatenTransformer().SetZoomHigh(C.TransformerHigh);
        D.LoadPicture(Picture(100, 100));
        // Away from the origin, so that adjusting the offset has an effect that can be seen.
        D.SetCurrentMousePos({40, 40});
        TChangeCounter Changes(D);
        D.SetZoomFaktor(C.Value);
        EXPECT_DOUBLE_EQ(D.ZoomFaktor(), C.Expected) << C.Name;
        EXPECT_EQ(Changes.Count, C.Signals) << C.Name;
        // When the zoom ends where it began, the offset must not move. This matters for the
        // request of 1.1 that stays at 1.0: an offset worked out from 1.1 would carry x = 40 to 44
        // and leave Dx at -4.
        if (C.Expected == 1.0)
        {
            EXPECT_EQ(D.Dx(), 0) << C.Name;
            EXPECT_EQ(D.Dy(), 0) << C.Name;
        }
    }
}

TEST(DigitizerBase, FitZoomsTheWholePictureIntoTheBox)
{
    struct TCase
    {
        const char* Name;
        int Width, Height;
        double TransformerHigh;
        double Expected;
    };
    // The box is 576 x 521 and the smaller ratio decides. The wide picture gives 0.576 across and
    // 1.042 down, so 0.576; the tall one 1.152 and 0.5, so 0.5. The small one would allow 5.76 and
    // is held at the upper bound, and the huge one would need 0.00576 and is raised to 0.01.
    for (const TCase& C :
         {TCase{"wide picture", 1000, 500, 2.14, 0.576}, TCase{"tall picture", 500, 1042, 2.14, 0.5},
          TCase{"small picture, digitising window", 100, 50, 1.0, 1.0},
          TCase{"small picture, free zoom", 100, 50, 2.14, 2.14}, TCase{"huge picture", 100000, 100, 2.14, 0.01}})
    {
        TTestDigitizer D;
        D.KoordinatenTransformer().SetZoomHigh(C.TransformerHigh);
        D.LoadPicture(Picture(C.Width, C.Height));
        // Offsets other than 0, so the checks below show that Fit resets them.
        D.SetDx(-70);
        D.SetDy(15);
        D.SetCurrentMousePos({100, 100});
        TChangeCounter Changes(D);
        // Must be taken before Fit, while the old mapping still holds: the mouse stays where it is
        // on the screen and its picture point is worked out anew.
        const TPoint MouseScreen = D.KoordinatenTransformer().ScreenFromMath(D.CurrentMousePos());

        D.Fit(576, 521);

        EXPECT_NEAR(D.ZoomFaktor(), C.Expected, 1e-12) << C.Name;
        EXPECT_EQ(D.Dx(), 0) << C.Name;
        EXPECT_EQ(D.Dy(), 0) << C.Name;
        EXPECT_EQ(D.CurrentMousePos(), D.KoordinatenTransformer().MathFromScreen(MouseScreen)) << C.Name;
        // Zoom and both offsets change, yet listeners hear of it once.
        EXPECT_EQ(Changes.Count, 1) << C.Name;
    }
}

TEST(DigitizerBase, FitWithoutPictureDoesNothing)
{
    TTestDigitizer D;
    // Shows that Fit returns before it touches anything: even the offset, which it would otherwise
    // set to 0, stays at 9.
    D.SetDx(9);
    TChangeCounter Changes(D);
    D.Fit(576, 521);
    EXPECT_DOUBLE_EQ(D.ZoomFaktor(), 1.0);
    EXPECT_EQ(D.Dx(), 9);
    EXPECT_EQ(Changes.Count, 0);
}

TEST(DigitizerBase, PointProtocolReachesTheDescendantThenSignals)
{
    TTestDigitizer D;
    // Both callbacks write into one list, so the order between the two kinds of signal can be
    // checked too.
    std::vector<std::string> Events;
    // The number of points is read at the moment of the signal; that proves the descendant had
    // already taken the point when the listeners were told.
    D.DigitizerHasChanged().RegisterCallback(
        &Events, [&](int, TObject*) { Events.push_back("change after " + std::to_string(D.Added.size())); }, 0);
    D.ObjectHasBeenDigitized().RegisterCallback(
        &Events,
        [&](int, TObject* APayload)
        {
            auto* Object = dynamic_cast<TTestDigitizedObject*>(APayload);
            ASSERT_NE(Object, nullptr);
            // The object still exists while listeners look at it and is freed only after they have
            // returned.
            EXPECT_FALSE(D.ObjectFreed);
            Events.push_back("object " + std::to_string(Object->Point.X) + "," + std::to_string(Object->Point.Y));
        },
        1);

    D.AddPoint({12, 34});
    D.UndoLastPoint();
    D.Cancel();
    D.AddPoint({56, 78});
    D.DigitalisationComplete();

    EXPECT_EQ(D.Added, (std::vector<TPoint>{{12, 34}, {56, 78}}));
    // The test descendant merely counts undo and cancel and keeps its list of points; that is why
    // the first three change events below all say 1.
    EXPECT_EQ(D.Undone, 1);
    EXPECT_EQ(D.Cancelled, 1);
    EXPECT_TRUE(D.ObjectFreed);
    // Completing signals the object first and the change after it.
    EXPECT_EQ(Events, (std::vector<std::string>{"change after 1", "change after 1", "change after 1", "change after 2",
                                                "object 56,78", "change after 2"}));
}

TEST(DigitizerBase, DigitisedObjectIsFreedWhenAListenerFails)
{
    TTestDigitizer D;
    D.ObjectHasBeenDigitized().RegisterCallback(
        &D, [](int, TObject*) { throw std::runtime_error("listener failed"); }, 0);
    // The exception has to reach the caller, and the object must be freed on that way out as well.
    EXPECT_THROW(D.DigitalisationComplete(), std::runtime_error);
    EXPECT_TRUE(D.ObjectFreed);
}

TEST(DigitizerBase, ResetRestoresTheMappingAndKeepsThePicture)
{
    TTestDigitizer D;
    D.LoadPicture(Picture(300, 200));
    D.SetZoomFaktor(0.25);
    D.SetDx(5);
    D.SetDy(6);
    // Created after the setters above, whose own signals would otherwise be counted.
    TChangeCounter Changes(D);
    D.Reset();
    EXPECT_DOUBLE_EQ(D.ZoomFaktor(), 1.0);
    EXPECT_EQ(D.Dx(), 0);
    EXPECT_EQ(D.Dy(), 0);
    // The zero line goes back to 0, not to the height of 200 of the picture that is kept.
    EXPECT_EQ(D.KoordinatenTransformer().ZeroY(), 0);
    EXPECT_TRUE(D.PictureAvailable());
    // One signal for the whole reset, although zoom and both offsets change.
    EXPECT_EQ(Changes.Count, 1);
}

TEST(DigitizerBase, OffsetSignalsOnlyWhenItChanges)
{
    TTestDigitizer D;
    TChangeCounter Changes(D);
    // Both offsets start at 0, so these calls change nothing and must stay silent.
    D.SetDx(0);
    D.SetDy(0);
    EXPECT_EQ(Changes.Count, 0);
    D.SetDx(3);
    D.SetDy(-4);
    EXPECT_EQ(Changes.Count, 2);
    // The offset has to arrive in the transformer, since that is where points are converted.
    EXPECT_EQ(D.KoordinatenTransformer().Dx(), 3);
    EXPECT_EQ(D.KoordinatenTransformer().Dy(), -4);
}

TEST(DigitizerBase, DrawImageScalesOncePerZoom)
{
    TTestDigitizer D;
    const QImage Source = Picture(1000, 600);
    D.LoadPicture(Source);
    D.SetDx(7);
    D.SetDy(-9);
    TStretchCanvas Canvas;

    D.DrawImage(Canvas);
    ASSERT_EQ(Canvas.Draws.size(), 1u);
    // At zoom 1 the box is the offset plus the size: 7 + 1000 = 1007 and -9 + 600 = 591.
    EXPECT_EQ(Canvas.Draws[0].Box, (TRect{7, -9, 1007, 591}));
    // An equal cacheKey means the very same image data, so no copy was made for drawing.
    EXPECT_EQ(Canvas.Draws[0].Picture.cacheKey(), Source.cacheKey()) << "drawn as it is at zoom 1";

    // This zoom may shift the offset as well, so the checks below compare the size of the box and
    // the distance between two boxes rather than fixed corners.
    D.SetZoomFaktor(0.3);
    D.DrawImage(Canvas);
    // Mouse moves and panning reuse the scaled picture.
    D.SetCurrentMousePos({10, 10});
    D.SetDx(D.Dx() + 5);
    D.DrawImage(Canvas);
    ASSERT_EQ(Canvas.Draws.size(), 3u);
    // Starts at 1 because the first drawing was made at zoom 1. At 0.3 the picture of 1000 x 600
    // becomes 300 x 180.
    for (std::size_t I = 1; I < 3; ++I)
    {
        const TRect& Box = Canvas.Draws[I].Box;
        EXPECT_EQ(Box.Width(), 300);
        EXPECT_EQ(Box.Height(), 180);
        EXPECT_EQ(Canvas.Draws[I].Picture.size(), QSize(300, 180)) << "the painter need not scale";
    }
    EXPECT_EQ(Canvas.Draws[2].Box.Left, Canvas.Draws[1].Box.Left + 5);
    // The same key in both drawings shows that the picture was scaled once and then reused.
    EXPECT_EQ(Canvas.Draws[1].Picture.cacheKey(), Canvas.Draws[2].Picture.cacheKey());

    D.SetZoomFaktor(0.1);
    D.DrawImage(Canvas);
    EXPECT_EQ(Canvas.Draws.back().Picture.size(), QSize(100, 60));

    // A new picture replaces the scaled one.
    D.LoadPicture(Picture(500, 300));
    D.DrawImage(Canvas);
    EXPECT_EQ(Canvas.Draws.back().Picture.size(), QSize(50, 30));
}

TEST(DigitizerBase, DrawImagePutsThePicturesPixelsInPlace)
{
    // Left half red, right half blue, drawn at half size with its corner at (3, 4).
    QImage Source(40, 20, QImage::Format_RGB32);
    Source.fill(Qt::blue);
    {
        QPainter P(&Source);
        P.fillRect(0, 0, 20, 20, Qt::red);
    }
    TTestDigitizer D;
    D.LoadPicture(Source);
    D.SetZoomFaktor(0.5);
    // Set after the zoom, which may move the offset. The picture then covers x from 3 to 22 and y
    // from 4 to 13, with red up to x = 12 and blue from 13.
    D.SetDx(3);
    D.SetDy(4);

    QImage Target(40, 30, QImage::Format_RGB32);
    Target.fill(Qt::white);
    {
        QPainter P(&Target);
        TPainterCanvas Canvas(P);
        D.DrawImage(Canvas);
    }
    EXPECT_EQ(Target.pixelColor(5, 6), QColor(Qt::red));
    EXPECT_EQ(Target.pixelColor(20, 12), QColor(Qt::blue));
    EXPECT_EQ(Target.pixelColor(2, 4), QColor(Qt::white)) << "left of the picture";
    // The first column and, in the next check, the first row outside the picture, so a box one
    // pixel too large would be noticed.
    EXPECT_EQ(Target.pixelColor(23, 4), QColor(Qt::white)) << "right of the picture (3 + 20)";
    EXPECT_EQ(Target.pixelColor(10, 14), QColor(Qt::white)) << "below the picture (4 + 10)";
}

TEST(DigitizerBase, LargeReductionShowsTheRightPartWhilePanning)
{
    // 3000 x 2000 at 0.9 is beyond what is kept whole: only the part seen is reduced. Four
    // quadrants of colour; their corner lies at (1350, 900) of the reduced picture.
    QImage Source(3000, 2000, QImage::Format_RGB32);
    {
        QPainter P(&Source);
        P.fillRect(0, 0, 1500, 1000, Qt::red);
        P.fillRect(1500, 0, 1500, 1000, Qt::green);
        P.fillRect(0, 1000, 1500, 1000, Qt::blue);
        P.fillRect(1500, 1000, 1500, 1000, Qt::yellow);
    }
    TTestDigitizer D;
    D.LoadPicture(Source);
    D.SetZoomFaktor(0.9);
    // Brings the border between the upper and lower quadrants to 900 - 800 = 100, the middle of
    // the 200 rows shown.
    D.SetDy(-800);
    // Each call paints a fresh white target but uses the same digitizer, so whatever it keeps from
    // one position is put to the test at the next.
    auto Shown = [&D](int ADx)
    {
        D.SetDx(ADx);
        QImage Target(300, 200, QImage::Format_RGB32);
        Target.fill(Qt::white);
        QPainter P(&Target);
        TPainterCanvas Canvas(P);
        D.DrawImage(Canvas);
        return Target;
    };
    struct TCase
    {
        int Dx;
        QPoint Red, Green, Blue, Yellow; // a pixel of each quadrant that is seen, else (-1, -1)
    };
    const QPoint None(-1, -1);
    // The vertical border appears at 1350 + Dx: at 150 for -1200 and at 100 for -1250. For -100 it
    // lies at 1250, beyond the 300 columns shown, so only the left quadrants are seen. For -2500
    // it lies far to the left, and the picture ends at 2700 - 2500 = 200.
    for (const TCase& C : {TCase{-1200, {100, 50}, {200, 50}, {100, 150}, {200, 150}},
                           TCase{-1250, {50, 50}, {150, 50}, {50, 150}, {150, 150}}, // a short pan
                           TCase{-100, {250, 50}, None, {250, 150}, None},           // far to the left
                           TCase{-2500, None, {10, 50}, None, {10, 150}}})
    {
        const QImage Target = Shown(C.Dx);
        for (const auto& [Pixel, Colour] :
             {std::pair{C.Red, QColor(Qt::red)}, std::pair{C.Green, QColor(Qt::green)},
              std::pair{C.Blue, QColor(Qt::blue)}, std::pair{C.Yellow, QColor(Qt::yellow)}})
        {
            if (Pixel == None)
                continue;
            EXPECT_EQ(Target.pixelColor(Pixel), Colour) << "Dx " << C.Dx << " at " << Pixel.x() << "," << Pixel.y();
        }
    }
}

TEST(DigitizerBase, DrawImageWithoutPictureDrawsNothing)
{
    TTestDigitizer D;
    TStretchCanvas Canvas;
    // First without any picture, then below with one that is reduced to no size; neither may reach
    // the canvas.
    D.DrawImage(Canvas);
    D.LoadPicture(Picture(10, 10));
    D.SetZoomFaktor(0.05); // 10 x 0.05 truncates to nothing
    D.DrawImage(Canvas);
    EXPECT_TRUE(Canvas.Draws.empty());
}

TEST(DigitizerBase, ReadsPngJpegAndBmp)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    struct TCase
    {
        const char* FileName;
        const char* Format;
    };
    // The last case holds BMP data under a PNG name: the content has to decide, not the suffix.
    for (const TCase& C : {TCase{"photo.png", "PNG"}, TCase{"photo.jpg", "JPEG"}, TCase{"photo.jpeg", "JPEG"},
                           TCase{"photo.bmp", "BMP"}, TCase{"bmp-named.png", "BMP"}})
    {
        const QString FileName = Dir.filePath(QString::fromLatin1(C.FileName));
        // The explicit format overrides the suffix. Unequal sides would reveal a swapped width and
        // height, and only the size is compared because JPEG does not keep pixels exactly.
        ASSERT_TRUE(Picture(33, 21).save(FileName, C.Format)) << C.FileName;
        const QImage Read = TDigitizerBase::ReadPicture(FileName);
        EXPECT_EQ(Read.size(), QSize(33, 21)) << C.FileName;
    }
}

TEST(DigitizerBase, RefusesWhatIsNoPicture)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Xpm = Dir.filePath(QStringLiteral("picture.xpm"));
    // A genuine picture that Qt itself can write, but in none of the accepted formats.
    ASSERT_TRUE(Picture(4, 4).save(Xpm, "XPM"));
    // Three different reasons for refusal: content that is no picture, a file that does not exist,
    // and a format that is not accepted.
    for (const QString& FileName :
         {QStringLiteral(VLT_FIXTURES "/pictures/not-a-picture.png"), Dir.filePath(QStringLiteral("missing.png")), Xpm})
    {
        try
        {
            (void)TDigitizerBase::ReadPicture(FileName);
            ADD_FAILURE() << "no error for " << FileName.toStdString();
        }
        catch (const EVLTException& E)
        {
            const std::string Message = E.what();
            // The message must name the file concerned and the formats that would be accepted.
            EXPECT_NE(Message.find(FileName.toStdString()), std::string::npos) << Message;
            EXPECT_NE(Message.find("PNG, JPEG"), std::string::npos) << Message;
        }
    }
}

// libjpeg decodes JPEG data that are cut short without an error and fills the missing part with
// grey: a file of no more than its header (the first 600 bytes of a photograph) read as a grey
// picture of the full size. Qt reads a BMP cut short without an error as well. Such files are
// refused as incomplete, a JPEG also when an embedded picture before the cut has an end marker of
// its own; whole ones are read.
TEST(DigitizerBase, APictureCutShortIsRefusedAsIncomplete)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // Encodes in memory, so the bytes can be cut at a chosen place before they reach a file.
    const auto Encoded = [](const QImage& APicture, const char* AFormat)
    {
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a lambda that returns one.
        EXPECT_TRUE(APicture.save(&Buffer, AFormat));
        return Bytes;
    };
    const auto JpegOf = [&Encoded](const QImage& APicture) { return Encoded(APicture, "JPEG"); };
    const QByteArray Bmp = Encoded(Picture(300, 200), "BMP");
    const QByteArray Whole = JpegOf(Picture(300, 200));
    // A comment segment right behind the start marker holding a whole small JPEG.
    const QByteArray Preview = JpegOf(Picture(8, 8));
    // The first two bytes of a JPEG are its start marker; FF FE opens a comment segment.
    QByteArray Commented = Whole.left(2) + "\xFF\xFE";
    // The segment's length is stored in two bytes, the high one first, and counts these two bytes
    // as well, hence the + 2.
    Commented += char((Preview.size() + 2) >> 8);
    Commented += char((Preview.size() + 2) & 0xFF);
    // The rest of the picture follows from its third byte, since the start marker has already been
    // written.
    Commented += Preview + Whole.mid(2);
    const auto Write = [&Dir](const char* AName, const QByteArray& ABytes)
    {
        const QString FileName = Dir.filePath(QString::fromLatin1(AName));
        QFile File(FileName);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(ABytes);
        // The file is closed when File goes out of scope here, so its bytes are on disk before the
        // caller reads it.
        return FileName;
    };
    // The whole files come first: they show that the refusals below are due to the cut and not to
    // the way the files were made.
    EXPECT_EQ(TDigitizerBase::ReadPicture(Write("whole.jpg", Whole)).size(), QSize(300, 200));
    EXPECT_EQ(TDigitizerBase::ReadPicture(Write("commented.jpg", Commented)).size(), QSize(300, 200));
    EXPECT_EQ(TDigitizerBase::ReadPicture(Write("whole.bmp", Bmp)).size(), QSize(300, 200));
    // The cuts range from little more than a header to the smallest loss: a JPEG without its end
    // marker of two bytes and a BMP lacking a single byte.
    const std::pair<const char*, QByteArray> Cut[] = {{"header.jpg", Whole.left(600)},
                                                      {"half.jpg", Whole.left(Whole.size() / 2)},
                                                      {"no-end.jpg", Whole.left(Whole.size() - 2)},
                                                      {"commented-half.jpg", Commented.left(Commented.size() / 2)},
                                                      {"half.bmp", Bmp.left(Bmp.size() / 2)},
                                                      {"no-last-byte.bmp", Bmp.left(Bmp.size() - 1)}};
    for (const auto& [Name, Bytes] : Cut)
    {
        const QString FileName = Write(Name, Bytes);
        try
        {
            (void)TDigitizerBase::ReadPicture(FileName);
            ADD_FAILURE() << Name << " was read";
        }
        catch (const EVLTException& E)
        {
            // Compared in full, so a general refusal that lacks the reason at the end would not
            // pass.
            EXPECT_EQ(std::string(E.what()), "Die Datei \"" + FileName.toStdString() +
                                                 "\" ist kein lesbares Bild (PNG, JPEG oder BMP): Die Datei ist "
                                                 "unvollständig: die Bilddaten brechen vor ihrem Ende ab.");
        }
    }
}

TEST(DigitizerBase, DistanceHoldsOverTheWholeIntRange)
{
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    const struct
    {
        TPoint A;
        TPoint B;
        double Expected;
    } cases[] = {
        {{0, 0}, {0, 0}, 0.0},
        {{0, 0}, {3, 4}, 5.0},
        {{-3, 10}, {0, 6}, 5.0},
        // The differences overflow an int here.
        {{Min, 0}, {Max, 0}, 4294967295.0},
        {{0, Max}, {0, Min}, 4294967295.0},
        {{Min, Min}, {Max, Max}, 4294967295.0 * std::sqrt(2.0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.A.X << "," << c.A.Y << " to " << c.B.X << "," << c.B.Y);
        EXPECT_DOUBLE_EQ(TDigitizerBase::Distance(c.A, c.B), c.Expected);
        // Swapping the points turns the sign of both differences, and the distance must not depend
        // on it.
        EXPECT_DOUBLE_EQ(TDigitizerBase::Distance(c.B, c.A), c.Expected);
    }
}

TEST(DigitizerBase, CancelInProgressCancelsOnlyAnObjectUnderConstruction)
{
    TTestDigitizer D;
    TChangeCounter Changes(D);
    // With nothing under construction the call reports false, and neither the descendant nor the
    // listeners hear of it.
    EXPECT_FALSE(D.CancelInProgress());
    EXPECT_EQ(D.Cancelled, 0);
    EXPECT_EQ(Changes.Count, 0);

    // The test descendant lets the state be set by hand, so no points are needed to start an
    // object.
    D.InProgress = true;
    EXPECT_TRUE(D.CancelInProgress());
    EXPECT_EQ(D.Cancelled, 1);
    // The cancelling is signalled once, as with a direct call of Cancel.
    EXPECT_EQ(Changes.Count, 1);
}
