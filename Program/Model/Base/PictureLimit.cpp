#include "PictureLimit.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::int64_t CMegabyte = std::int64_t{1} << 20;

// The bytes Qt counts against its limit for a picture of the size in the format, with lines padded
// to 32 bits as QImage keeps them. Qt counts every pixel at 32 bits at least, whatever the format
// it reads into: an 8-bit grey picture of 16 400 x 16 400 pixels is 257 MB as read but counts as
// 1 GB, and counted at its own depth it passed here and Qt refused it without a reason.
std::int64_t PictureBytes(QSize ASize, QImage::Format AFormat)
{
    const int formatDepth = AFormat == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(AFormat).bitsPerPixel();
    const int depth = std::max(formatDepth, 32);
    const std::int64_t bytesPerLine = (std::int64_t{ASize.width()} * depth + 31) / 32 * 4;
    return bytesPerLine * ASize.height();
}
} // namespace

QString PictureTooLargeMessage(QImageReader& AReader)
{
    const std::int64_t limitMB = QImageReader::allocationLimit();
    const QSize size = AReader.size();
    if (limitMB <= 0 || !size.isValid())
        return {};
    const std::int64_t bytes = PictureBytes(size, AReader.imageFormat());
    if (bytes <= limitMB * CMegabyte)
        return {};
    const std::int64_t neededMB = (bytes + CMegabyte - 1) / CMegabyte;
    return QCoreApplication::translate("PictureLimit", "Das Bild von %1 × %2 Pixeln ist zu groß: es bräuchte %3 MB "
                                                       "Arbeitsspeicher, höchstens %4 MB sind möglich.")
        .arg(size.width())
        .arg(size.height())
        .arg(neededMB)
        .arg(limitMB);
}
