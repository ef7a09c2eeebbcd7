#pragma once

// Pictures as document files store them, for tests of reading them.

#include "Model/Base/DataStreamer.h"
#include "Model/Base/PlotInfoBase.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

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
