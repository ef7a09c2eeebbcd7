#pragma once

// Pictures as document files store them, for tests of reading them.

#include "Model/Base/DataStreamer.h"
#include "Model/Base/PlotInfoBase.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

// The memory pictures read may take, set for one test and put back after it.
class TAllocationLimitGuard
{
public:
    explicit TAllocationLimitGuard(int AMegabytes) : FBefore(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(AMegabytes);
    }
    TAllocationLimitGuard(const TAllocationLimitGuard&) = delete;
    TAllocationLimitGuard& operator=(const TAllocationLimitGuard&) = delete;
    ~TAllocationLimitGuard() { QImageReader::setAllocationLimit(FBefore); }

private:
    int FBefore;
};

inline QByteArray PngOf(const QImage& APicture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(APicture.save(&buffer, "PNG"));
    return bytes;
}

// The picture property of a document file, as the streamer reads it.
inline TStoredPicture ReadStoredPicture(const QByteArray& APng)
{
    QByteArray text = '"' + APng.toBase64() + "\";";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    TDataStreamer streamer(&buffer, nullptr);
    return TPlotInfoBase::ReadPicture(streamer);
}
