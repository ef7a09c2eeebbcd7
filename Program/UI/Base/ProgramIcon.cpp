/*
 * Paints the program's picture in code at any requested size and collects four sizes of it into an
 * icon.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap ProgramPixmap(int ASize)
{
    QPixmap Picture(ASize, ASize);
    // A new pixmap's contents are undefined; without this the corners outside the disc could show
    // garbage.
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 48 x 48 grid and scaled.
    Painter.scale(ASize / 48.0, ASize / 48.0);

    Painter.setPen(QPen(QColor(0x20, 0x30, 0x60), 2.5));
    Painter.setBrush(QColor(0xF4, 0xF1, 0xE6));
    Painter.drawEllipse(QRectF(3, 3, 42, 42));

    Painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    Painter.drawLine(QPointF(24, 6), QPointF(24, 42));
    Painter.drawLine(QPointF(6, 24), QPointF(42, 24));

    QPainterPath GreatCircle;
    GreatCircle.moveTo(24, 3);
    // The control point pulls the curve left without lying on it: halfway, x is 24/4 + 2/2 + 24/4
    // = 13.
    GreatCircle.quadTo(2, 24, 24, 45);
    Painter.setPen(QPen(QColor(0xC0, 0x30, 0x20), 2));
    // Otherwise the disc's brush would fill the open arc.
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(GreatCircle);

    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0x20, 0x60, 0xB0));
    for (const QPointF& Pole : {QPointF(32, 15), QPointF(35, 19), QPointF(30, 20), QPointF(33, 31), QPointF(28, 34)})
        Painter.drawEllipse(Pole, 2.2, 2.2);
    return Picture;
}

QIcon ProgramIcon()
{
    QIcon Icon;
    for (int Size : {16, 32, 48, 64})
        Icon.addPixmap(ProgramPixmap(Size));
    return Icon;
}
