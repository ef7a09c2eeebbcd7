#pragma once

// The reference for wide lines the QPainter canvas fills itself: the recorded lines stroked by
// Qt, and a comparison that allows the one pixel by which a filled edge may differ from Qt's.

#include "Model/Base/Canvas.h"
#include "Model/Base/RecordingCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <vector>

// Strokes the recorded lines as the canvas passed them to Qt before it filled them: one
// polyline per run of lines that continue each other with the same pen.
inline void StrokeRecordedLines(QImage& AImage, const std::vector<TCanvasCall>& ALines)
{
    QPainter painter(&AImage);
    QPolygon run;
    const TCanvasCall* runCall = nullptr;
    const auto strokeRun = [&]
    {
        if (runCall != nullptr)
        {
            painter.setPen(QPen(ToQColor(runCall->Pen.Color), runCall->Pen.Width));
            painter.drawPolyline(run);
        }
        run.clear();
    };
    for (const TCanvasCall& line : ALines)
    {
        const QPoint from(line.Points[0].X, line.Points[0].Y);
        if (runCall == nullptr || !(runCall->Pen == line.Pen) || run.last() != from)
        {
            strokeRun();
            run.append(from);
        }
        runCall = &line;
        run.append(QPoint(line.Points[1].X, line.Points[1].Y));
    }
    strokeRun();
}

// Every pixel of the one image that is not white has a pixel of the same colour within one pixel
// in the other.
inline int PixelsWithoutPartner(const QImage& AImage, const QImage& AOther)
{
    int result = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
        {
            const QRgb pixel = AImage.pixel(x, y);
            if (pixel == qRgb(255, 255, 255))
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = AOther.rect().contains(x + dx, y + dy) && AOther.pixel(x + dx, y + dy) == pixel;
            result += found ? 0 : 1;
        }
    return result;
}
