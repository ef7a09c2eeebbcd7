// A large photograph read from a document is decoded only as a reduced display copy; a digitiser
// shows that copy in picture coordinates of the whole photograph, and decodes the whole of it only
// when the zoom asks for more pixels than the copy has.

#include "Model/Base/StoredPicture.h"

#include "Model/Base/Canvas.h"
#include "Model/Base/StoredPictureSupport.h"
#include "Model/Base/TestDigitizer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

// 6000 x 1000 pixels, 6 megapixels: red, blue from x = 3000 on, and a patch of single black and
// white pixels, which every reduction turns grey, at (4000, 500) to (4063, 563).
constexpr int CWidth = 6000;
constexpr int CHeight = 1000;
constexpr QPoint CPatch(4000, 500);

const QByteArray& PhotographPng()
{
    static const QByteArray Result = []
    {
        QImage picture(CWidth, CHeight, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QPainter(&picture).fillRect(3000, 0, CWidth - 3000, CHeight, Qt::blue);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                picture.setPixel(CPatch.x() + x, CPatch.y() + y,
                                 (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        return PngOf(picture);
    }();
    return Result;
}

TEST(StoredPicture, ALargePictureIsReadAsAReducedDisplayCopyAndKeptAsStored)
{
    const TStoredPicture picture = ReadStoredPicture(PhotographPng());
    EXPECT_EQ(picture.Size(), QSize(CWidth, CHeight));
    EXPECT_TRUE(picture.DisplayIsReduced());
    const QImage& display = picture.Display();
    EXPECT_LE(qint64{display.width()} * display.height(), TStoredPicture::CDisplayPixels);
    EXPECT_GT(qint64{display.width()} * display.height(), TStoredPicture::CDisplayPixels * 99 / 100);
    EXPECT_NEAR(static_cast<double>(display.width()) / display.height(), 6.0, 0.01);
    EXPECT_EQ(picture.Png(), PhotographPng()) << "saved as it was read";

    const QImage full = picture.Full();
    ASSERT_EQ(full.size(), QSize(CWidth, CHeight));
    EXPECT_EQ(full.pixel(CPatch), qRgb(0, 0, 0));
    EXPECT_EQ(full.pixel(CPatch + QPoint(1, 0)), qRgb(255, 255, 255));

    // A small picture is its own display copy.
    QImage smallPicture(30, 20, QImage::Format_RGB32);
    smallPicture.fill(Qt::green);
    const TStoredPicture small = ReadStoredPicture(PngOf(smallPicture));
    EXPECT_FALSE(small.DisplayIsReduced());
    EXPECT_EQ(small.Full().size(), QSize(30, 20));
}

QRgb PaintedPixel(TDigitizerBase& ADigitizer, QPoint AScreenPoint)
{
    QImage box(576, 521, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter painter(&box);
    TPainterCanvas canvas(painter);
    ADigitizer.DrawImage(canvas);
    painter.end();
    return box.pixel(AScreenPoint);
}

TEST(StoredPicture, TheDigitizerShowsTheDisplayCopyInWholePictureCoordinatesAndDecodesTheWholeWhenZoomedIn)
{
    TTestDigitizer digitizer;
    digitizer.KoordinatenTransformer().SetZoomHigh(1.0);
    digitizer.LoadPicture(ReadStoredPicture(PhotographPng()));
    EXPECT_EQ(digitizer.KoordinatenTransformer().ZeroY(), CHeight);
    digitizer.Fit(576, 521);
    EXPECT_DOUBLE_EQ(digitizer.ZoomFaktor(), 576.0 / CWidth);
    EXPECT_FALSE(digitizer.NeedsFullPicture());

    // Picture points (y up) appear where the whole picture puts them.
    const TKoordinatenTransformer& mapping = digitizer.KoordinatenTransformer();
    const TPoint red = mapping.ScreenFromMath(TPoint{1000, 500});
    const TPoint blue = mapping.ScreenFromMath(TPoint{5000, 500});
    EXPECT_EQ(PaintedPixel(digitizer, {red.X, red.Y}), qRgb(255, 0, 0));
    EXPECT_EQ(PaintedPixel(digitizer, {blue.X, blue.Y}), qRgb(0, 0, 255));
    EXPECT_FALSE(digitizer.NeedsFullPicture()) << "fitted, the display copy is enough";

    // At full size the single pixels of the patch are shown as they are, not magnified grey.
    digitizer.SetZoomFaktor(1.0);
    digitizer.SetDx(-CPatch.x());
    digitizer.SetDy(-CPatch.y());
    EXPECT_TRUE(digitizer.NeedsFullPicture());
    EXPECT_EQ(PaintedPixel(digitizer, {0, 0}), qRgb(0, 0, 0));
    EXPECT_EQ(PaintedPixel(digitizer, {1, 0}), qRgb(255, 255, 255));
    EXPECT_FALSE(digitizer.NeedsFullPicture());
    EXPECT_EQ(mapping.MathFromScreen({0, 0}), (TPoint{CPatch.x(), CHeight - CPatch.y()}));

    // Fitted again, the picture is still right.
    digitizer.Fit(576, 521);
    EXPECT_EQ(PaintedPixel(digitizer, {blue.X, blue.Y}), qRgb(0, 0, 255));
}

// A whole picture that cannot be decoded (here: beyond the memory limit) leaves the display copy
// shown, magnified, and is tried once: every paint of a mouse move would otherwise decode it again.
TEST(StoredPicture, AWholePictureThatCannotBeDecodedIsTriedOnce)
{
    TTestDigitizer digitizer;
    digitizer.KoordinatenTransformer().SetZoomHigh(1.0);
    digitizer.LoadPicture(ReadStoredPicture(PhotographPng()));
    const TAllocationLimitGuard limit(CWidth * CHeight * 4 / (1024 * 1024) / 2);
    digitizer.SetZoomFaktor(1.0);
    digitizer.SetDx(-CPatch.x());
    digitizer.SetDy(-CPatch.y());
    EXPECT_TRUE(digitizer.NeedsFullPicture());
    const QRgb patch = PaintedPixel(digitizer, {0, 0});
    EXPECT_TRUE(qRed(patch) > 0 && qRed(patch) < 255) << "the display copy's grey, magnified";
    EXPECT_FALSE(digitizer.NeedsFullPicture());
}

} // namespace
