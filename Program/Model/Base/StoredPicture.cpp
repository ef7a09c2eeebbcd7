#include "StoredPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace
{
// The size of the display copy: the picture's own, or reduced in proportion to at most
// CDisplayPixels pixels.
QSize DisplaySize(QSize ASize)
{
    const double pixels = static_cast<double>(ASize.width()) * ASize.height();
    if (pixels <= static_cast<double>(TStoredPicture::CDisplayPixels))
        return ASize;
    const double factor = std::sqrt(static_cast<double>(TStoredPicture::CDisplayPixels) / pixels);
    return {std::max(1, static_cast<int>(ASize.width() * factor)),
            std::max(1, static_cast<int>(ASize.height() * factor))};
}
} // namespace

TStoredPicture::TStoredPicture(const QImage& APicture) : FDisplay(APicture), FSize(APicture.size()) {}

TStoredPicture TStoredPicture::ReadPng(QImageReader& AReader, const QByteArray& APng)
{
    const QSize size = AReader.size();
    if (size.isEmpty())
        return {};
    // The reader reduces row by row as it decodes, so the whole picture is never in memory.
    const QSize displaySize = DisplaySize(size);
    if (displaySize != size)
        AReader.setScaledSize(displaySize);
    TStoredPicture result;
    result.FDisplay = AReader.read();
    if (result.FDisplay.size() != displaySize)
        return {};
    result.FPng = APng;
    result.FSize = size;
    return result;
}

QByteArray TStoredPicture::Png() const
{
    if (IsNull() || !FPng.isEmpty())
        return FPng;
    QByteArray result;
    QBuffer buffer(&result);
    buffer.open(QIODevice::WriteOnly);
    if (!FDisplay.save(&buffer, "PNG"))
        return {};
    return result;
}

QImage TStoredPicture::Full() const
{
    if (!DisplayIsReduced())
        return FDisplay;
    QBuffer buffer;
    buffer.setData(FPng);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    QImage result = reader.read();
    if (result.size() != FSize)
        return {};
    return result;
}
