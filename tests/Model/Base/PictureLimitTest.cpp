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

// A valid picture that needs more memory than pictures may take (a photograph of 16 000 x 16 000
// pixels needs a gigabyte) is refused before it is decoded, as too large, with its size, the
// memory it needs and the limit. A document holding one reported it as no valid PNG.
TEST(PictureLimit, APictureBeyondTheLimitIsRefusedAsTooLargeBeforeItIsDecoded)
{
    const TAllocationLimitGuard limit(1);
    const QByteArray tooLarge = Png(600, 600); // 1.4 MB as read
    const std::string message = "Das Bild von 600 × 600 Pixeln ist zu groß: es bräuchte 2 MB Arbeitsspeicher, "
                                "höchstens 1 MB sind möglich.";
    try
    {
        (void)ReadStoredPicture(tooLarge);
        ADD_FAILURE() << "stored picture read";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.what(), message);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("photograph.png"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tooLarge);
    file.close();
    try
    {
        (void)TDigitizerBase::ReadPicture(fileName);
        ADD_FAILURE() << "picture file read";
    }
    catch (const Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }

    // One megabyte exactly still fits.
    EXPECT_EQ(ReadStoredPicture(Png(512, 512)).Size(), QSize(512, 512));
}

} // namespace
