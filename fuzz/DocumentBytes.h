#pragma once

// A document saved to and loaded from bytes in memory, for the fuzz targets of the document
// readers and the tests that check their round trips.

#include "Model/Base/PlotInfoBase.h"

#include <QBuffer>
#include <QByteArray>

template <class TDocument> QByteArray SaveToBytes(TDocument& ADocument)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ADocument.SaveToStream(buffer);
    return bytes;
}

template <class TDocument> void LoadFromBytes(TDocument& ADocument, QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    ADocument.LoadFromStream(buffer);
}
