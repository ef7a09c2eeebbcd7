#pragma once

// Saving and loading orientation-data documents through memory, for the fuzz targets.

#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <QBuffer>

inline QByteArray SaveRichtungsdaten(TPlotInfoRichtungsdatenv3& ADocument)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ADocument.SaveToStream(buffer);
    return bytes;
}

inline void LoadRichtungsdaten(TPlotInfoRichtungsdatenv3& ADocument, QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    ADocument.LoadFromStream(buffer);
}

// A loaded or read document must save to bytes that load and save to the same bytes.
inline bool SavesToAFixedPoint(TPlotInfoRichtungsdatenv3& ADocument, TPlotInfoRichtungsdatenv3& AScratch)
{
    const QByteArray first = SaveRichtungsdaten(ADocument);
    LoadRichtungsdaten(AScratch, first);
    return SaveRichtungsdaten(AScratch) == first;
}
