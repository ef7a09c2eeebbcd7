#include "UI/Base/VltApplication.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/DigitizerBase.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

std::uint32_t Crc32(const QByteArray& AData)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : AData)
    {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendBigEndian(QByteArray& AData, std::uint32_t AValue)
{
    char bytes[4];
    qToBigEndian(AValue, bytes);
    AData.append(bytes, 4);
}

void AppendChunk(QByteArray& AData, const char* AType, const QByteArray& AContent)
{
    AppendBigEndian(AData, static_cast<std::uint32_t>(AContent.size()));
    const QByteArray typed = QByteArray(AType) + AContent;
    AData.append(typed);
    AppendBigEndian(AData, Crc32(typed));
}

// A small PNG file whose header announces an RGB picture of that size; its data is one empty
// compressed block, so a reader refuses it at the latest when it reads the rows.
QByteArray PngHeaderOnly(std::uint32_t AWidth, std::uint32_t AHeight)
{
    QByteArray header;
    AppendBigEndian(header, AWidth);
    AppendBigEndian(header, AHeight);
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter variant, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    AppendChunk(png, "IEND", {});
    return png;
}

// Photographs of 40 to 50 megapixels are loaded as maps and thin sections; Qt's default limit of
// 128 MB would refuse anything above about 33 megapixels.
TEST(VltApplication, PicturesOfFiftyMegapixelsCanBeRead)
{
    EXPECT_EQ(QImageReader::allocationLimit(), TVltApplication::CPictureMemoryLimitMB);
    EXPECT_GE(QImageReader::allocationLimit(), 50 * 4);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("field photograph.png"));
    {
        // 36 megapixels: 144 MB as read.
        QImage photograph(6000, 6000, QImage::Format_RGB32);
        photograph.fill(Qt::darkGreen);
        ASSERT_TRUE(photograph.save(fileName, "PNG"));
    }
    const QImage read = TDigitizerBase::ReadPicture(fileName);
    EXPECT_EQ(read.size(), QSize(6000, 6000));
}

TEST(VltApplication, APictureBeyondTheLimitIsRefusedNamingTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("huge.png"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 20000 x 20000 pixels take 1600 MB.
        file.write(PngHeaderOnly(20000, 20000));
    }
    try
    {
        (void)TDigitizerBase::ReadPicture(fileName);
        ADD_FAILURE() << "a picture of 1600 MB was read";
    }
    catch (const EVLTException& E)
    {
        const std::string message = E.what();
        EXPECT_NE(message.find(fileName.toStdString()), std::string::npos) << message;
    }
}

} // namespace
