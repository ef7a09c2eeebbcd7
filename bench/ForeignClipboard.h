#pragma once

// What the clipboard holds while a window works, as users meet it: the rows they just pasted,
// copied in another program. That program's text comes as UTF-8 bytes which every read of the
// clipboard's text converts anew (on a desktop an X round trip comes on top, which a benchmark
// without a display cannot show). The benchmarks of the windows otherwise run with an empty
// clipboard, which hides whatever reads it too often.

#include "Mathematik/Linear.h"
#include "OrientationFiles.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>

#include <cstdint>
#include <cstdio>

// Azimuth and dip of ACount lines with ADecimals decimals, cells separated by TAB, rows ended by
// CR LF.
inline QByteArray RowsText(std::int64_t ACount, int ADecimals)
{
    QByteArray text;
    char row[48];
    for (const TLinear& value : CompassLines(ACount))
    {
        const int length =
            std::snprintf(row, sizeof row, "%.*f\t%.*f\r\n", ADecimals, value.Alpha(), ADecimals, value.Phi());
        text.append(row, length);
    }
    return text;
}

// 10^6 rows as another program offers them: 16 MB.
inline const QByteArray& ForeignRows()
{
    static const QByteArray rows = RowsText(1000000, 3);
    return rows;
}

// With AForeign the clipboard holds another program's text AText, else nothing.
inline void FillClipboard(bool AForeign, const QByteArray& AText = ForeignRows())
{
    if (!AForeign)
    {
        QApplication::clipboard()->clear();
        return;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain;charset=utf-8"), AText);
    data->setData(QStringLiteral("text/plain"), AText);
    QApplication::clipboard()->setMimeData(data);
}
