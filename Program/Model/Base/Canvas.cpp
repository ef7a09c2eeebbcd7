#include "Model/Base/Canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

void TCanvas::LineTo(TPoint APoint)
{
    const TPoint from = FPenPos;
    FPenPos = APoint;
    if (from.X != APoint.X || from.Y != APoint.Y)
        DoLine(from, APoint);
}

void TCanvas::Line(TPoint AFrom, TPoint ATo)
{
    MoveTo(AFrom);
    LineTo(ATo);
}

TCanvasStateSaver::TCanvasStateSaver(TCanvas& ACanvas)
    : FCanvas(ACanvas), FPen(ACanvas.Pen), FBrush(ACanvas.Brush), FFont(ACanvas.Font)
{
}

TCanvasStateSaver::~TCanvasStateSaver()
{
    FCanvas.Pen = FPen;
    FCanvas.Brush = FBrush;
    FCanvas.Font = FFont;
}

namespace
{
// The angle of the ray from the box's centre through the point, in degrees anticlockwise from
// three o'clock as seen on screen, measured on the box scaled to a square: that is the angle Qt
// takes for the point where the ray meets the ellipse.
double RayAngleDegrees(double ACenterX, double ACenterY, double ARadiusX, double ARadiusY, TPoint APoint)
{
    const double dx = (APoint.X - ACenterX) / (ARadiusX > 0 ? ARadiusX : 1.0);
    const double dy = (ACenterY - APoint.Y) / (ARadiusY > 0 ? ARadiusY : 1.0);
    if (dx == 0 && dy == 0)
        return 0;
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

QRectF OutlineBox(int ALeft, int ATop, int ARight, int ABottom)
{
    // The canvas form's right and bottom edges are exclusive; Qt strokes a rectangle of width w
    // over w + 1 pixels.
    return QRectF(ALeft, ATop, std::max(0, ARight - ALeft - 1), std::max(0, ABottom - ATop - 1));
}

Qt::PenStyle ToQtPenStyle(TPenStyle AStyle)
{
    switch (AStyle)
    {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psClear:
        return Qt::NoPen;
    case psSolid:
        break;
    }
    return Qt::SolidLine;
}
} // namespace

TQtArcAngles ArcAnglesFromPoints(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    const double cx = (ALeft + ARight) / 2.0;
    const double cy = (ATop + ABottom) / 2.0;
    const double rx = (ARight - ALeft) / 2.0;
    const double ry = (ABottom - ATop) / 2.0;
    const double start = RayAngleDegrees(cx, cy, rx, ry, AStart);
    double span = RayAngleDegrees(cx, cy, rx, ry, AEnd) - start;
    while (span <= 0)
        span += 360;
    while (span > 360)
        span -= 360;
    return TQtArcAngles{static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16))};
}

QColor ToQColor(TGraphicsColor AColor)
{
    const TGraphicsColor rgb = ColorToRGB(AColor);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TGraphicsColor FromQColor(const QColor& AColor)
{
    return static_cast<TGraphicsColor>(AColor.red()) | (static_cast<TGraphicsColor>(AColor.green()) << 8) |
           (static_cast<TGraphicsColor>(AColor.blue()) << 16);
}

TPainterCanvas::TPainterCanvas(QPainter& APainter) : FPainter(APainter) {}

TPainterCanvas::~TPainterCanvas()
{
    FlushPending();
}

void TPainterCanvas::Flush()
{
    FlushPending();
}

void TPainterCanvas::FlushPending()
{
    if (FPending.size() < 2)
    {
        FPending.clear();
        return;
    }
    ApplyPen(FPendingPen);
    FPainter.drawPolyline(FPending);
    FPending.clear();
}

void TPainterCanvas::ApplyPen(const TCanvasPen& APen)
{
    if (FPenApplied && FAppliedPen == APen)
        return;
    QPen pen(ToQColor(APen.Color), std::max(0, APen.Width), ToQtPenStyle(APen.Style));
    FPainter.setPen(pen);
    if (!FPenApplied || FAppliedPen.Mode != APen.Mode)
        FPainter.setCompositionMode(APen.Mode == pmXor ? QPainter::RasterOp_SourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
    FAppliedPen = APen;
    FPenApplied = true;
}

void TPainterCanvas::ApplyBrush()
{
    if (Brush.Style == bsClear)
        FPainter.setBrush(Qt::NoBrush);
    else
        FPainter.setBrush(ToQColor(Brush.Color));
}

void TPainterCanvas::ApplyFont()
{
    if (FFontApplied && FAppliedFont == Font)
        return;
    QFont font = QGuiApplication::font();
    if (!Font.Name.empty())
        font.setFamily(QString::fromStdString(Font.Name));
    if (Font.Size > 0)
        font.setPointSize(Font.Size);
    font.setBold(Font.Bold);
    font.setItalic(Font.Italic);
    FPainter.setFont(font);
    FAppliedFont = Font;
    FFontApplied = true;
}

void TPainterCanvas::DoLine(TPoint AFrom, TPoint ATo)
{
    if (Pen.Style == psClear)
        return;
    const bool continues = !FPending.isEmpty() && FPendingPen == Pen && FPending.last() == QPoint(AFrom.X, AFrom.Y);
    if (!continues)
    {
        FlushPending();
        FPendingPen = Pen;
        FPending.append(QPoint(AFrom.X, AFrom.Y));
    }
    FPending.append(QPoint(ATo.X, ATo.Y));
}

void TPainterCanvas::Polyline(const std::vector<TPoint>& APoints)
{
    FlushPending();
    if (APoints.size() < 2 || Pen.Style == psClear)
        return;
    QPolygon polygon(static_cast<int>(APoints.size()));
    for (std::size_t i = 0; i < APoints.size(); ++i)
        polygon[static_cast<int>(i)] = QPoint(APoints[i].X, APoints[i].Y);
    ApplyPen(Pen);
    FPainter.drawPolyline(polygon);
}

void TPainterCanvas::Polygon(const std::vector<TPoint>& APoints)
{
    FlushPending();
    if (APoints.empty())
        return;
    QPolygon polygon(static_cast<int>(APoints.size()));
    for (std::size_t i = 0; i < APoints.size(); ++i)
        polygon[static_cast<int>(i)] = QPoint(APoints[i].X, APoints[i].Y);
    ApplyPen(Pen);
    ApplyBrush();
    FPainter.drawPolygon(polygon);
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Rectangle(int ALeft, int ATop, int ARight, int ABottom)
{
    FlushPending();
    ApplyPen(Pen);
    ApplyBrush();
    FPainter.drawRect(OutlineBox(ALeft, ATop, ARight, ABottom));
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::FillRect(int ALeft, int ATop, int ARight, int ABottom)
{
    FlushPending();
    FPainter.fillRect(QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop), ToQColor(Brush.Color));
}

void TPainterCanvas::Ellipse(int ALeft, int ATop, int ARight, int ABottom)
{
    FlushPending();
    ApplyPen(Pen);
    ApplyBrush();
    FPainter.drawEllipse(OutlineBox(ALeft, ATop, ARight, ABottom));
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Arc(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    FlushPending();
    const TQtArcAngles angles = ArcAnglesFromPoints(ALeft, ATop, ARight, ABottom, AStart, AEnd);
    ApplyPen(Pen);
    FPainter.drawArc(OutlineBox(ALeft, ATop, ARight, ABottom), angles.StartAngle16, angles.SpanAngle16);
}

void TPainterCanvas::Pie(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    FlushPending();
    const TQtArcAngles angles = ArcAnglesFromPoints(ALeft, ATop, ARight, ABottom, AStart, AEnd);
    ApplyPen(Pen);
    ApplyBrush();
    FPainter.drawPie(OutlineBox(ALeft, ATop, ARight, ABottom), angles.StartAngle16, angles.SpanAngle16);
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Chord(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    FlushPending();
    const TQtArcAngles angles = ArcAnglesFromPoints(ALeft, ATop, ARight, ABottom, AStart, AEnd);
    ApplyPen(Pen);
    ApplyBrush();
    FPainter.drawChord(OutlineBox(ALeft, ATop, ARight, ABottom), angles.StartAngle16, angles.SpanAngle16);
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::SetPixel(int AX, int AY, TGraphicsColor AColor)
{
    FlushPending();
    FPainter.fillRect(QRect(AX, AY, 1, 1), ToQColor(AColor));
}

void TPainterCanvas::TextOut(int AX, int AY, const std::string& AText)
{
    FlushPending();
    ApplyFont();
    const QString text = QString::fromStdString(AText);
    const QFontMetrics metrics(FPainter.font(), FPainter.device());
    if (Brush.Style == bsSolid)
        FPainter.fillRect(QRect(AX, AY, metrics.horizontalAdvance(text), metrics.height()), ToQColor(Brush.Color));
    FPainter.setPen(ToQColor(Font.Color));
    FPenApplied = false;
    FPainter.drawText(AX, AY + metrics.ascent(), text);
}

TTextExtent TPainterCanvas::TextExtent(const std::string& AText)
{
    ApplyFont();
    const QFontMetrics metrics(FPainter.font(), FPainter.device());
    return TTextExtent{metrics.horizontalAdvance(QString::fromStdString(AText)), metrics.height()};
}

void TPainterCanvas::StretchDraw(int ALeft, int ATop, int ARight, int ABottom, const QImage& APicture)
{
    FlushPending();
    FPainter.drawImage(QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop), APicture);
}

std::optional<QRect> TPainterCanvas::VisibleArea() const
{
    const QPaintDevice* device = FPainter.device();
    if (device == nullptr)
        return std::nullopt;
    return QRect(0, 0, device->width(), device->height());
}
