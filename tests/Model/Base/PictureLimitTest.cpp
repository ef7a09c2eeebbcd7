#include "Model/Base/PictureLimit.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Base/StoredPictureSupport.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace
{

QByteArray Png(int AWidth, int AHeight)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return PngOf(picture);
}

// The picture APng is refused as too large with AMessage, stored in a document and as a file.
void ExpectRefusedAsTooLarge(const QByteArray& APng, const std::string& AMessage)
{
    try
    {
        (void)ReadStoredPicture(APng);
        ADD_FAILURE() << "stored picture read";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.what(), AMessage);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("photograph.png"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(APng);
    file.close();
    try
    {
        (void)TDigitizerBase::ReadPicture(fileName);
        ADD_FAILURE() << "picture file read";
    }
    catch (const Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find(AMessage), std::string::npos) << e.what();
    }
}

// A valid picture that needs more memory than pictures may take (a photograph of 16 000 x 16 000
// pixels needs a gigabyte) is refused before it is decoded, as too large, with its size, the
// memory it needs and the limit. A document holding one reported it as no valid PNG.
TEST(PictureLimit, APictureBeyondTheLimitIsRefusedAsTooLargeBeforeItIsDecoded)
{
    const TAllocationLimitGuard limit(1);
    ExpectRefusedAsTooLarge(Png(600, 600), // 1.4 MB as read
                            "Das Bild von 600 × 600 Pixeln ist zu groß: es bräuchte 2 MB Arbeitsspeicher, "
                            "höchstens 1 MB sind möglich.");

    // One megabyte exactly still fits.
    EXPECT_EQ(ReadStoredPicture(Png(512, 512)).Size(), QSize(512, 512));
}

// Qt counts every pixel at 32 bits at least against its limit, whatever the picture's own depth.
// Counted at its own depth, an 8-bit grey picture of 16 400 x 16 400 pixels (257 MB) passed the
// check, and Qt then refused it, as it needs 1 GB by Qt's count, without saying why.
TEST(PictureLimit, PicturesOfFewerBitsAPixelAreCountedAsQtCountsThem)
{
    const TAllocationLimitGuard limit(1);
    for (const QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_Mono, QImage::Format_Indexed8})
    {
        SCOPED_TRACE(int(format));
        QImage picture(600, 600, format);
        if (format == QImage::Format_Indexed8)
            picture.setColorTable({qRgb(0, 0, 0), qRgb(0, 128, 0)});
        picture.fill(1);
        ExpectRefusedAsTooLarge(PngOf(picture), "Das Bild von 600 × 600 Pixeln ist zu groß: es bräuchte 2 MB "
                                                "Arbeitsspeicher, höchstens 1 MB sind möglich.");
    }
    // At 32 bits a pixel 512 x 512 grey pixels take one megabyte exactly, and still fit.
    QImage fits(512, 512, QImage::Format_Grayscale8);
    fits.fill(1);
    EXPECT_EQ(ReadStoredPicture(PngOf(fits)).Size(), QSize(512, 512));
}

} // namespace
