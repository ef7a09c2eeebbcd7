#include "Model/Base/Canvas.h"

#include "Mathematik/ParallelFor.h"
#include "Model/Base/KeptItemParts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

void TCanvas::Dots(const TPixelSet& ACentres, int ARadius)
{
    ACentres.ForEach([&](TPoint ACentre)
                     { Ellipse(ACentre.X - ARadius, ACentre.Y - ARadius, ACentre.X + ARadius, ACentre.Y + ARadius); });
}

void TCanvas::DrawItems(std::size_t ACount, const TDrawItems& ADraw)
{
    const TCanvasStateSaver saver(*this);
    const TPoint penPos = FPenPos;
    if (ACount > 0)
        ADraw(*this, 0, ACount);
    FPenPos = penPos;
}

void TCanvas::DrawKeptItems(std::size_t ACount, const TDrawItems& ADraw, TKeptItemParts&, TItemKeys)
{
    DrawItems(ACount, ADraw);
}

// --- TPixelSet -------------------------------------------------------------------------------

TPixelSet::TPixelSet(const QRect& AArea)
    : FArea(AArea.isEmpty() ? QRect() : AArea),
      FWords(FArea.isEmpty() ? 0 : (static_cast<std::size_t>(FArea.width()) + 63) / 64),
      FBits(FWords * static_cast<std::size_t>(FArea.isEmpty() ? 0 : FArea.height()), 0)
{
}

bool TPixelSet::Contains(TPoint APoint) const
{
    if (!FArea.contains(APoint.X, APoint.Y))
        return false;
    const auto x = static_cast<std::size_t>(APoint.X - FArea.left());
    return (Row(APoint.Y - FArea.top())[x / 64] >> (x % 64) & 1) != 0;
}

void TPixelSet::Unite(const TPixelSet& AOther)
{
    // A picture-sized set is a few megabytes: its words are ORed on several threads.
    ParallelFor(FBits.size(), std::size_t{1} << 16,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                        FBits[i] |= AOther.FBits[i];
                });
}

TPixelSet TPixelSet::SplitOff(const QRect& ARect)
{
    TPixelSet outside = *this;
    const QRect kept = ARect & FArea;
    if (kept.isEmpty())
    {
        std::fill(FBits.begin(), FBits.end(), std::uint64_t{0});
        return outside;
    }
    // Column masks of the kept part; rows within it keep those bits here and give them up there.
    std::vector<std::uint64_t> mask(FWords, 0);
    for (int x = kept.left() - FArea.left(); x <= kept.right() - FArea.left(); ++x)
        mask[static_cast<std::size_t>(x) / 64] |= std::uint64_t{1} << (x % 64);
    for (int y = 0; y < FArea.height(); ++y)
    {
        const bool rowKept = y >= kept.top() - FArea.top() && y <= kept.bottom() - FArea.top();
        std::uint64_t* const here = Row(y);
        std::uint64_t* const there = outside.Row(y);
        for (std::size_t w = 0; w < FWords; ++w)
        {
            const std::uint64_t inside = rowKept ? mask[w] : 0;
            here[w] &= inside;
            there[w] &= ~inside;
        }
    }
    return outside;
}

std::size_t TPixelSet::Count() const
{
    std::size_t result = 0;
    for (const std::uint64_t word : FBits)
        result += static_cast<std::size_t>(std::popcount(word));
    return result;
}

bool TPixelSet::IsEmpty() const
{
    return std::all_of(FBits.begin(), FBits.end(), [](std::uint64_t AWord) { return AWord == 0; });
}

QRect TPixelSet::Bounds() const
{
    int left = std::numeric_limits<int>::max();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < FArea.height(); ++y)
    {
        const std::uint64_t* const row = Row(y);
        for (std::size_t w = 0; w < FWords; ++w)
            if (row[w] != 0)
            {
                const int base = static_cast<int>(w * 64);
                left = std::min(left, base + std::countr_zero(row[w]));
                right = std::max(right, base + 63 - std::countl_zero(row[w]));
                if (top < 0)
                    top = y;
                bottom = y;
            }
    }
    if (top < 0)
        return {};
    return QRect(QPoint(FArea.left() + left, FArea.top() + top), QPoint(FArea.left() + right, FArea.top() + bottom));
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

// A smoothing painter centres a line of whole coordinates on the border between two rows of
// pixels, at half strength in each. While it smooths, shapes are drawn half a pixel on, where their
// lines cover the pixels an unsmoothed painter sets, with soft edges only where they run askew.
// Texts and pictures stay on whole pixels.
class TOnPixelCentres
{
public:
    explicit TOnPixelCentres(QPainter& APainter)
        : FPainter(APainter), FShifted(APainter.testRenderHint(QPainter::Antialiasing))
    {
        if (FShifted)
            FPainter.translate(0.5, 0.5);
    }
    ~TOnPixelCentres()
    {
        if (FShifted)
            FPainter.translate(-0.5, -0.5);
    }
    TOnPixelCentres(const TOnPixelCentres&) = delete;
    TOnPixelCentres& operator=(const TOnPixelCentres&) = delete;

private:
    QPainter& FPainter;
    bool FShifted;
};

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
    FlushAll();
}

void TPainterCanvas::Flush()
{
    FlushAll();
}

QImage TPainterCanvas::DrawnPicture()
{
    FlushAll();
    const auto* image = dynamic_cast<const QImage*>(FPainter.device());
    return image != nullptr ? image->copy() : QImage();
}

bool TPainterCanvas::PutDrawnPicture(const QImage& APicture)
{
    FlushAll();
    auto* image = dynamic_cast<QImage*>(FPainter.device());
    if (image == nullptr || APicture.isNull() || image->size() != APicture.size() ||
        image->format() != APicture.format() || image->bytesPerLine() != APicture.bytesPerLine())
        return false;
    // The painter draws straight into the image's pixels, so they are replaced under it.
    std::memcpy(image->bits(), APicture.constBits(), static_cast<std::size_t>(APicture.sizeInBytes()));
    return true;
}

QImage TPainterCanvas::NewLayerPicture()
{
    const auto* image = dynamic_cast<const QImage*>(FPainter.device());
    if (image == nullptr || image->format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    QImage result(image->size(), image->format());
    result.setDevicePixelRatio(image->devicePixelRatio());
    result.fill(Qt::transparent);
    return result;
}

bool TPainterCanvas::PutLayerPicture(const QImage& APicture)
{
    FlushAll();
    const auto* image = dynamic_cast<const QImage*>(FPainter.device());
    if (image == nullptr || APicture.isNull() || image->size() != APicture.size() ||
        image->format() != APicture.format() || image->devicePixelRatio() != APicture.devicePixelRatio())
        return false;
    // Pixel for pixel over the device, whatever the painter's transform, clip and mode.
    FPainter.save();
    FPainter.resetTransform();
    FPainter.setClipping(false);
    FPainter.setOpacity(1.0);
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter.drawImage(QPointF(0, 0), APicture);
    FPainter.restore();
    return true;
}

void TLayerPictures::Clear()
{
    Base = QImage();
    Entries.clear();
    Apart.clear();
    Forgotten.clear();
}

void TLayerPictures::ForgetFrom(const void* ALayer, bool AKeepItsApart)
{
    auto found =
        std::find_if(Entries.begin(), Entries.end(), [ALayer](const TEntry& AEntry) { return AEntry.Layer == ALayer; });
    if (found == Entries.end() && std::find(Forgotten.begin(), Forgotten.end(), ALayer) == Forgotten.end())
    {
        if (!AKeepItsApart)
        {
            Clear();
            return;
        }
        // Where it lies is not known (a layer switched on that the last drawing left out).
        Forgotten.push_back(ALayer);
        found = Entries.begin();
    }
    for (auto entry = found; entry != Entries.end(); ++entry)
        Forgotten.push_back(entry->Layer);
    Entries.erase(found, Entries.end());
    if (!AKeepItsApart)
        std::erase_if(Apart, [ALayer](const TApart& AApart) { return AApart.Layer == ALayer; });
}

void TPainterCanvas::FlushAll()
{
    FlushPending();
    PutWideLines();
}

void TPainterCanvas::FlushPending()
{
    if (FPending.size() < 2)
    {
        FPending.clear();
        return;
    }
    if (FillsWideLines(FPendingPen))
        CollectWidePolyline();
    else
    {
        // Lines filled before this one lie below it.
        PutWideLines();
        ApplyPen(FPendingPen);
        const TOnPixelCentres centred(FPainter);
        FPainter.drawPolyline(FPending);
    }
    FPending.clear();
}

bool TPainterCanvas::PrepareOverlay()
{
    const QTransform transform = FPainter.deviceTransform();
    const QPaintDevice* device = FPainter.device();
    const bool usable = device != nullptr && device->width() > 0 && device->height() > 0 &&
                        !FPainter.testRenderHint(QPainter::Antialiasing) &&
                        FPainter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                        FPainter.opacity() == 1.0 && transform.type() <= QTransform::TxTranslate &&
                        transform.dx() == std::round(transform.dx()) && transform.dy() == std::round(transform.dy());
    if (!usable)
        return false;
    FWideArea =
        QRect(static_cast<int>(-transform.dx()), static_cast<int>(-transform.dy()), device->width(), device->height());
    return true;
}

QImage& TPainterCanvas::Overlay()
{
    // Made when first written to: a batch whose shapes all go straight onto the device needs none,
    // and a large picture's overlay costs as much as its background.
    if (FWideLines.size() != FWideArea.size())
    {
        FWideLines = QImage(FWideArea.size(), QImage::Format_ARGB32_Premultiplied);
        FWideLines.fill(Qt::transparent);
    }
    return FWideLines;
}

void TPainterCanvas::BeginLineBatch()
{
    if (FBatchDepth++ > 0)
        return;
    FlushAll();
    FWideUsable = PrepareOverlay();
}

void TPainterCanvas::EndLineBatch()
{
    if (FBatchDepth == 0 || FBatchDepth-- > 1)
        return;
    // The last polyline is still the batch's: filled like the others, before the batch ends.
    ++FBatchDepth;
    FlushAll();
    --FBatchDepth;
    FWideUsable = false;
}

bool TPainterCanvas::FillsWideLines(const TCanvasPen& APen) const
{
    constexpr int CMaxFilledWidth = 64;
    return FBatchDepth > 0 && FWideUsable && APen.Style == psSolid && APen.Mode == pmCopy && APen.Width >= 2 &&
           APen.Width <= CMaxFilledWidth;
}

namespace
{
// Ceil of a pixel coordinate well inside the int range, without a library call.
inline int CeilToInt(double AValue)
{
    const int truncated = static_cast<int>(AValue);
    return truncated + (truncated < AValue ? 1 : 0);
}

// The x of a bound of a segment's rectangle along a row: AOffset + ASlope * y.
struct TRowBound
{
    double Offset = 0;
    double Slope = 0;
};
} // namespace

namespace
{
// The part of the image a filling thread has set.
struct TDirtyRect
{
    int Left = 0;
    int Top = 0;
    int Right = -1;
    int Bottom = -1;

    void Add(int ALeft, int ATop, int ARight, int ABottom)
    {
        if (Right < Left)
        {
            *this = {ALeft, ATop, ARight, ABottom};
            return;
        }
        Left = std::min(Left, ALeft);
        Top = std::min(Top, ATop);
        Right = std::max(Right, ARight);
        Bottom = std::max(Bottom, ABottom);
    }
};

// The image a thread fills: its pixels and the rows [FirstRow, LastRow] that are its own.
struct TFillTarget
{
    QRgb* Bits = nullptr;
    qsizetype Stride = 0;
    int Width = 0;
    int FirstRow = 0;
    int LastRow = -1;
};

// Fills the rectangle of one segment (x0, y0)-(x1, y1) of pen width 2 AHalf within the target's
// rows. The rectangle is the strip within half the width of the line, cut by the square caps half
// the width beyond each end; a pixel is set when its centre lies inside.
void FillSegment(const TFillTarget& ATarget, double x0, double y0, double x1, double y1, double AHalf, QRgb AColor,
                 TDirtyRect& ADirty)
{
    constexpr double CUnbounded = 1e9;
    // Segments outside the target's rows are skipped before anything is worked out.
    // The corners reach up to half the width times sqrt(2) beyond the ends.
    const double reach = 1.5 * AHalf;
    if (std::max(y0, y1) + reach < ATarget.FirstRow || std::min(y0, y1) - reach > ATarget.LastRow + 1)
        return;
    const double length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    if (length == 0)
        return;
    const double ux = (x1 - x0) / length;
    const double uy = (y1 - y0) / length;
    // The strip: |uy (x - x0) - ux (y - y0)| <= half; the caps: -half <= ux (x - x0) + uy (y - y0)
    // <= length + half. Along a row each gives an interval of x whose ends move linearly with y;
    // a strip parallel to the rows (or caps parallel to the columns) bounds only the rows.
    TRowBound stripLeft{-CUnbounded, 0};
    TRowBound stripRight{CUnbounded, 0};
    if (uy != 0)
    {
        const double slope = ux / uy;
        const double a = x0 + (-AHalf - ux * y0) / uy;
        const double b = x0 + (AHalf - ux * y0) / uy;
        stripLeft = {std::min(a, b), slope};
        stripRight = {std::max(a, b), slope};
    }
    TRowBound capLeft{-CUnbounded, 0};
    TRowBound capRight{CUnbounded, 0};
    if (ux != 0)
    {
        const double slope = -uy / ux;
        const double a = x0 + (-AHalf + uy * y0) / ux;
        const double b = x0 + (length + AHalf + uy * y0) / ux;
        capLeft = {std::min(a, b), slope};
        capRight = {std::max(a, b), slope};
    }
    const double cornersY[4] = {y0 - uy * AHalf + ux * AHalf, y1 + uy * AHalf + ux * AHalf,
                                y1 + uy * AHalf - ux * AHalf, y0 - uy * AHalf - ux * AHalf};
    const double top = std::min({cornersY[0], cornersY[1], cornersY[2], cornersY[3]});
    const double bottom = std::max({cornersY[0], cornersY[1], cornersY[2], cornersY[3]});
    const int firstRow = std::max(ATarget.FirstRow, CeilToInt(top - 0.5));
    const int lastRow = std::min(ATarget.LastRow, CeilToInt(bottom - 0.5) - 1);
    int segmentLeft = ATarget.Width;
    int segmentRight = -1;
    for (int row = firstRow; row <= lastRow; ++row)
    {
        const double yc = row + 0.5;
        const double left = std::max(stripLeft.Offset + stripLeft.Slope * yc, capLeft.Offset + capLeft.Slope * yc);
        const double right = std::min(stripRight.Offset + stripRight.Slope * yc, capRight.Offset + capRight.Slope * yc);
        const int firstColumn = std::max(0, CeilToInt(left - 0.5));
        const int lastColumn = std::min(ATarget.Width - 1, CeilToInt(right - 0.5) - 1);
        if (firstColumn > lastColumn)
            continue;
        QRgb* const line = ATarget.Bits + row * ATarget.Stride;
        std::fill(line + firstColumn, line + lastColumn + 1, AColor);
        segmentLeft = std::min(segmentLeft, firstColumn);
        segmentRight = std::max(segmentRight, lastColumn);
    }
    if (segmentLeft <= segmentRight)
        ADirty.Add(segmentLeft, firstRow, segmentRight, lastRow);
}

// Collected points are filled once there are this many, to keep the memory they take small.
constexpr std::size_t CMaxCollectedPoints = std::size_t(1) << 20;
// Below this many points one thread fills them quicker than several.
constexpr std::size_t CParallelFillMin = 4096;
} // namespace

void TPainterCanvas::CollectWidePolyline()
{
    const QRgb color = 0xFF000000u | ToQColor(FPendingPen.Color).rgb();
    const std::size_t begin = FWidePoints.size();
    for (const QPoint& point : FPending)
        FWidePoints.push_back(point - FWideArea.topLeft());
    FWidePolylines.push_back(TWidePolyline{begin, FWidePoints.size(), color, FPendingPen.Width / 2.0});
    if (FWidePoints.size() >= CMaxCollectedPoints)
        FillWidePolylines();
}

void TPainterCanvas::FillWidePolylines()
{
    if (FWidePolylines.empty())
        return;
    // Each thread fills every polyline in the order drawn, but only within its own band of rows:
    // no pixel is written by two threads, and each pixel gets what the last line over it sets.
    const int height = Overlay().height();
    const int bands =
        FWidePoints.size() < CParallelFillMin
            ? 1
            : std::clamp(static_cast<int>(TWorkerPool::Instance().Concurrency()), 1, std::max(1, height / 16));
    const int bandHeight = (height + bands - 1) / bands;
    std::vector<TDirtyRect> dirty(static_cast<std::size_t>(bands));
    const auto fillBand = [this, bandHeight, height, &dirty](int ABand)
    {
        TFillTarget target{reinterpret_cast<QRgb*>(FWideLines.bits()),
                           FWideLines.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)), FWideLines.width(),
                           ABand * bandHeight, std::min(height, (ABand + 1) * bandHeight) - 1};
        TDirtyRect& bandDirty = dirty[static_cast<std::size_t>(ABand)];
        for (const TWidePolyline& polyline : FWidePolylines)
            for (std::size_t k = polyline.Begin; k + 1 < polyline.End; ++k)
                FillSegment(target, FWidePoints[k].x(), FWidePoints[k].y(), FWidePoints[k + 1].x(),
                            FWidePoints[k + 1].y(), polyline.Half, polyline.Color, bandDirty);
    };
    // The image is detached, if at all, before the threads write into it.
    (void)FWideLines.bits();
    ParallelFor(static_cast<std::size_t>(bands), 2,
                [&fillBand](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t band = ABegin; band < AEnd; ++band)
                        fillBand(static_cast<int>(band));
                });
    TDirtyRect total{FDirtyLeft, FDirtyTop, FDirtyRight, FDirtyBottom};
    for (const TDirtyRect& part : dirty)
        if (part.Left <= part.Right)
            total.Add(part.Left, part.Top, part.Right, part.Bottom);
    FDirtyLeft = total.Left;
    FDirtyTop = total.Top;
    FDirtyRight = total.Right;
    FDirtyBottom = total.Bottom;
    FWidePoints.clear();
    FWidePolylines.clear();
}

void TPainterCanvas::PutWideLines()
{
    FillWidePolylines();
    if (FDirtyRight < FDirtyLeft)
        return;
    const QRect dirty(QPoint(FDirtyLeft, FDirtyTop), QPoint(FDirtyRight, FDirtyBottom));
    // The image holds copied pixels: it is put over the device as it is, also after an exclusive-or pen.
    ApplyPenMode(pmCopy);
    FPainter.drawImage(dirty.topLeft() + FWideArea.topLeft(), FWideLines, dirty);
    // Cleared for the next lines of the batch.
    for (int row = dirty.top(); row <= dirty.bottom(); ++row)
    {
        auto* const line = reinterpret_cast<QRgb*>(FWideLines.scanLine(row));
        std::fill(line + dirty.left(), line + dirty.right() + 1, QRgb{0});
    }
    FDirtyLeft = 0;
    FDirtyTop = 0;
    FDirtyRight = -1;
    FDirtyBottom = -1;
}

void TPainterCanvas::BeginSymbolBatch()
{
    if (FSymbolDepth++ > 0)
        return;
    FlushAll();
    // Stamps stand for Qt's rasterizer only: other engines (printers, vector output) keep shapes.
    FStampUsable =
        FPainter.paintEngine() != nullptr && FPainter.paintEngine()->type() == QPaintEngine::Raster && PrepareOverlay();
    if (!FStampUsable)
        return;
    FStampArea = FWideArea;
    QPaintDevice* const device = FPainter.device();
    FStampImage = nullptr;
    if (device->devType() == QInternal::Image && (!FPainter.hasClipping() || FPainter.clipRegion().rectCount() <= 1))
    {
        auto* const image = static_cast<QImage*>(device);
        const QImage::Format format = image->format();
        if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
            format == QImage::Format_ARGB32)
            FStampImage = image;
    }
    if (FPainter.hasClipping())
    {
        const QRectF clip = FPainter.clipBoundingRect();
        const int left = static_cast<int>(std::ceil(clip.left()));
        const int top = static_cast<int>(std::ceil(clip.top()));
        FStampArea &= QRect(left, top, static_cast<int>(std::floor(clip.right())) - left,
                            static_cast<int>(std::floor(clip.bottom())) - top);
    }
}

void TPainterCanvas::EndSymbolBatch()
{
    if (FSymbolDepth == 0 || FSymbolDepth-- > 1)
        return;
    FlushAll();
    FStampUsable = false;
    FStampImage = nullptr;
    FStamps.clear();
    FLastStamp = 0;
}

namespace
{
// Shapes larger than this are drawn by Qt: a stamp would save little and keep much.
constexpr int CMaxStampExtent = 64;
// Stamps kept at once; a batch of one layer needs one.
constexpr std::size_t CMaxStamps = 32;
} // namespace

const TPainterCanvas::TStamp* TPainterCanvas::StampOf(bool AEllipse, const TPoint* APoints, std::size_t ACount)
{
    // Outlines of wider pens go through Qt's stroker in floating point, whose rounding depends on
    // where the shape lies: only shapes with one-pixel outlines (or none) look the same everywhere.
    if (FSymbolDepth == 0 || !FStampUsable || Pen.Mode != pmCopy || (Pen.Width > 1 && Pen.Style != psClear) ||
        ACount == 0)
        return nullptr;
    const QPoint origin(APoints[0].X, APoints[0].Y);
    const auto matches = [&](const TStamp& AStamp)
    {
        if (AStamp.Ellipse != AEllipse || AStamp.Shape.size() != ACount || !(AStamp.Pen == Pen) ||
            !(AStamp.Brush == Brush))
            return false;
        for (std::size_t i = 0; i < ACount; ++i)
            if (AStamp.Shape[i] != QPoint(APoints[i].X, APoints[i].Y) - origin)
                return false;
        return true;
    };
    if (FLastStamp >= FStamps.size() || !matches(FStamps[FLastStamp]))
    {
        const auto found = std::find_if(FStamps.begin(), FStamps.end(), matches);
        if (found != FStamps.end())
            FLastStamp = static_cast<std::size_t>(found - FStamps.begin());
        else
        {
            TStamp stamp;
            stamp.Ellipse = AEllipse;
            stamp.Pen = Pen;
            stamp.Brush = Brush;
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            for (std::size_t i = 0; i < ACount; ++i)
            {
                const QPoint point = QPoint(APoints[i].X, APoints[i].Y) - origin;
                stamp.Shape.push_back(point);
                left = std::min(left, point.x());
                top = std::min(top, point.y());
                right = std::max(right, point.x());
                bottom = std::max(bottom, point.y());
            }
            if (right - left > CMaxStampExtent || bottom - top > CMaxStampExtent)
                return nullptr;
            // Room for the pen around the shape: square caps and bevel joins reach less than a
            // pen width beyond the points.
            const int margin = std::max(1, Pen.Width) + 2;
            const QPoint offset(margin - left, margin - top);
            QImage image(right - left + 1 + 2 * margin, bottom - top + 1 + 2 * margin,
                         QImage::Format_ARGB32_Premultiplied);
            stamp.Extent = QRect(-offset, image.size());
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setPen(QPen(ToQColor(Pen.Color), std::max(0, Pen.Width), ToQtPenStyle(Pen.Style)));
                if (Brush.Style == bsClear)
                    painter.setBrush(Qt::NoBrush);
                else
                    painter.setBrush(ToQColor(Brush.Color));
                if (AEllipse)
                {
                    const QPoint corner = stamp.Shape[1] + offset;
                    painter.drawEllipse(OutlineBox(offset.x(), offset.y(), corner.x(), corner.y()));
                }
                else
                {
                    QPolygon polygon(static_cast<int>(ACount));
                    for (std::size_t i = 0; i < ACount; ++i)
                        polygon[static_cast<int>(i)] = stamp.Shape[i] + offset;
                    painter.drawPolygon(polygon);
                }
            }
            stamp.Bounds = QRect();
            for (int y = 0; y < image.height(); ++y)
            {
                const auto* const line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width();)
                {
                    if (qAlpha(line[x]) == 0)
                    {
                        ++x;
                        continue;
                    }
                    const int start = x;
                    while (x < image.width() && qAlpha(line[x]) != 0)
                    {
                        // A pixel Qt blended is not a copy of the colour: such a shape is not stamped.
                        if (qAlpha(line[x]) != 255)
                            return nullptr;
                        ++x;
                    }
                    stamp.Runs.push_back(TStampRun{y - offset.y(), start - offset.x(), x - start, stamp.Colors.size()});
                    stamp.Colors.insert(stamp.Colors.end(), line + start, line + x);
                    stamp.Bounds |= QRect(start - offset.x(), y - offset.y(), x - start, 1);
                }
            }
            stamp.OneColor = std::all_of(stamp.Colors.begin(), stamp.Colors.end(),
                                         [&](QRgb AColor) { return AColor == stamp.Colors.front(); });
            if (FStamps.size() >= CMaxStamps)
                FStamps.clear();
            FStamps.push_back(std::move(stamp));
            FLastStamp = FStamps.size() - 1;
        }
    }
    return &FStamps[FLastStamp];
}

bool TPainterCanvas::Stamped(bool AEllipse, const TPoint* APoints, std::size_t ACount)
{
    const TStamp* const found = StampOf(AEllipse, APoints, ACount);
    if (found == nullptr)
        return false;
    const TStamp& stamp = *found;
    const QPoint origin(APoints[0].X, APoints[0].Y);
    if (!FStampArea.contains(stamp.Extent.translated(origin)))
        return false;
    // What was drawn before lies below: lines waiting to be drawn go first, wide ones into the
    // image the stamp is copied into. The painter is left in the composition a shape of the pen
    // leaves; the pen itself is applied by the next shape Qt draws, as each does (symbols of two
    // colours in turn would set it twice a datum).
    FlushPending();
    FillWidePolylines();
    ApplyPenMode(Pen.Mode);
    if (stamp.Runs.empty())
        return true;
    // The stamp's extent lies inside the stamp area, which lies inside the image: no run is clipped.
    const QPoint place = origin - FWideArea.topLeft();
    // A stamp's pixels are opaque: with nothing waiting in the overlay they go straight into the
    // picture, as dots do, and the overlay is neither made, put nor cleared.
    const QRgb color = stamp.Colors.front();
    QImage* const direct = DirectTarget(color);
    QImage& target = direct != nullptr ? *direct : Overlay();
    const qsizetype stride = target.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* const at = reinterpret_cast<QRgb*>(target.bits()) + place.y() * stride + place.x();
    if (stamp.OneColor)
        for (const TStampRun& run : stamp.Runs)
            std::fill_n(at + run.Y * stride + run.X, run.Length, color);
    else
        for (const TStampRun& run : stamp.Runs)
            std::copy_n(stamp.Colors.data() + run.Colors, run.Length, at + run.Y * stride + run.X);
    if (direct == nullptr)
        AddDirty(stamp.Bounds.translated(place));
    return true;
}

namespace
{
// ADest |= ASource moved AShift pixels to the right (to the left where negative); what moves
// beyond ADest's words falls away.
void OrShifted(std::uint64_t* ADest, std::size_t ADestWords, const std::uint64_t* ASource, std::size_t ASourceWords,
               std::int64_t AShift)
{
    const std::int64_t wordShift = AShift >= 0 ? AShift / 64 : -((-AShift + 63) / 64);
    const auto bitShift = static_cast<int>(AShift - wordShift * 64);
    const auto destWords = static_cast<std::int64_t>(ADestWords);
    for (std::size_t i = 0; i < ASourceWords; ++i)
    {
        const std::uint64_t word = ASource[i];
        if (word == 0)
            continue;
        const std::int64_t at = static_cast<std::int64_t>(i) + wordShift;
        if (at >= 0 && at < destWords)
            ADest[at] |= word << bitShift;
        if (bitShift != 0 && at + 1 >= 0 && at + 1 < destWords)
            ADest[at + 1] |= word >> (64 - bitShift);
    }
}
} // namespace

void TPainterCanvas::Dots(const TPixelSet& ACentres, int ARadius)
{
    const TCanvasSymbolBatch batch(*this);
    const QRect bounds = ACentres.Bounds();
    if (bounds.isEmpty())
        return;
    const TPoint corners[2] = {{bounds.left() - ARadius, bounds.top() - ARadius},
                               {bounds.left() + ARadius, bounds.top() + ARadius}};
    const TStamp* const stamp = StampOf(true, corners, 2);
    // A stamp of more than one colour (an outline of another colour than the fill) must be
    // copied dot after dot: where dots overlap, the last one's pixels show.
    if (stamp == nullptr || stamp->Colors.empty() || !stamp->OneColor)
        return TCanvas::Dots(ACentres, ARadius);
    const QRgb color = stamp->Colors.front();
    // The stamp's runs and extent about a dot's centre.
    std::vector<TStampRun> runs = stamp->Runs;
    for (TStampRun& run : runs)
    {
        run.X -= ARadius;
        run.Y -= ARadius;
    }
    const QRect runBounds = stamp->Bounds.translated(-ARadius, -ARadius);
    const QRect extent = stamp->Extent.translated(-ARadius, -ARadius);
    // Dots whose stamp would not lie wholly inside the device and the clip are drawn one by one, as
    // Stamped leaves them to Qt; the others are copied all at once.
    const QRect stampable(QPoint(FStampArea.left() - extent.left(), FStampArea.top() - extent.top()),
                          QPoint(FStampArea.right() - extent.right(), FStampArea.bottom() - extent.bottom()));
    TPixelSet inside = ACentres;
    inside.SplitOff(stampable).ForEach(
        [&](TPoint ACentre)
        { Ellipse(ACentre.X - ARadius, ACentre.Y - ARadius, ACentre.X + ARadius, ACentre.Y + ARadius); });
    const QRect insideBounds = inside.Bounds();
    if (insideBounds.isEmpty())
        return;
    // What was drawn before lies below, as in Stamped.
    FlushPending();
    FillWidePolylines();
    ApplyPenMode(Pen.Mode);
    const QRect covered =
        QRect(insideBounds.topLeft() + runBounds.topLeft(), insideBounds.bottomRight() + runBounds.bottomRight()) &
        FWideArea;
    if (covered.isEmpty())
        return;
    // An opaque colour over an opaque picture gives the colour itself: with nothing waiting in the
    // overlay, the dots go straight into the picture, and the overlay is neither made, put nor cleared.
    QImage* const direct = DirectTarget(color);
    QImage& target = direct != nullptr ? *direct : Overlay();
    auto* const bits = reinterpret_cast<QRgb*>(target.bits());
    const qsizetype stride = target.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const QRect& from = inside.Area();
    const std::size_t coveredWords = (static_cast<std::size_t>(covered.width()) + 63) / 64;
    // Each row of covered pixels is the union of the rows of centres the runs reach it from, moved
    // along by the runs' pixels; rows are independent, so bands of them go to several threads.
    ParallelFor(static_cast<std::size_t>(covered.height()), 256,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    std::vector<std::uint64_t> row(coveredWords);
                    for (std::size_t r = ABegin; r < AEnd; ++r)
                    {
                        const int y = covered.top() + static_cast<int>(r);
                        std::fill(row.begin(), row.end(), std::uint64_t{0});
                        for (const TStampRun& run : runs)
                        {
                            const int source = y - run.Y - from.top();
                            if (source < 0 || source >= from.height())
                                continue;
                            for (int k = 0; k < run.Length; ++k)
                                OrShifted(row.data(), coveredWords, inside.Row(source), inside.WordsPerRow(),
                                          std::int64_t{from.left()} + run.X + k - covered.left());
                        }
                        QRgb* const line = bits + (y - FWideArea.top()) * stride + (covered.left() - FWideArea.left());
                        for (std::size_t w = 0; w < coveredWords; ++w)
                        {
                            const std::uint64_t word = row[w];
                            if (word == ~std::uint64_t{0} && (w + 1) * 64 <= static_cast<std::size_t>(covered.width()))
                                std::fill(line + w * 64, line + w * 64 + 64, color);
                            else
                                for (std::uint64_t rest = word; rest != 0; rest &= rest - 1)
                                {
                                    const std::size_t x = w * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                                    if (x < static_cast<std::size_t>(covered.width()))
                                        line[x] = color;
                                }
                        }
                    }
                });
    if (direct == nullptr)
        AddDirty(covered.translated(-FWideArea.topLeft()));
}

namespace
{
// Fewer items are drawn quicker on one thread than pictures of the device's size are made and put
// onto it.
constexpr std::size_t CItemsInPartsMin = 2048;
// The pixels of all part pictures together (256 MB).
constexpr qint64 CPartPixelsMax = qint64{64} << 20;
// The part pictures a layer keeps between drawings, and their bytes together (64 MB): an edit of
// one item draws a 32nd of the items again, a further edit of it that item alone. The two ranges a
// change splits off come on top until the next change elsewhere. The layers draw in a few colours,
// and their pictures are kept in a byte a pixel: as many as fit so. A part holds this many items at
// least: a picture of the device's size costs as much to make, keep compact and put as drawing a
// thousand symbols.
constexpr std::size_t CKeptPartsMax = 32;
constexpr qint64 CKeptPartBytesMax = qint64{64} << 20;
constexpr std::size_t CKeptPartItemsMin = 1024;
// A kept part drawn again is itself drawn in parts from this many items: the layers that keep
// their parts draw a great circle or a pair of symbols per item, and a typed edit of one row
// draws the part holding it again at once.
constexpr std::size_t CKeptPartItemsInPartsMin = 256;
} // namespace

QImage* TPainterCanvas::PartsTarget() const
{
    QPaintDevice* const device = FPainter.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    auto* const image = static_cast<QImage*>(device);
    // Only there does a transparent picture put over the device give the pixels of drawing on it:
    // an opaque pixel replaces what lies below, a transparent one leaves it.
    const bool same =
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied) &&
        !image->isNull() && FPainter.deviceTransform().isIdentity() && !FPainter.hasClipping() &&
        FPainter.opacity() == 1.0 && !FPainter.testRenderHint(QPainter::Antialiasing) &&
        FPainter.compositionMode() == QPainter::CompositionMode_SourceOver && Pen.Mode == pmCopy;
    return same ? image : nullptr;
}

void TPainterCanvas::DrawItems(std::size_t ACount, const TDrawItems& ADraw)
{
    DrawItemsInParts(ACount, ADraw, CItemsInPartsMin);
}

void TPainterCanvas::DrawItemsInParts(std::size_t ACount, const TDrawItems& ADraw, std::size_t AItemsMin)
{
    QImage* const target = PartsTarget();
    if (target == nullptr || !TWorkerPool::WorthSharing(ACount, AItemsMin))
        return TCanvas::DrawItems(ACount, ADraw);
    TWorkerPool& pool = TWorkerPool::Instance();
    const qint64 pixels = qint64{target->width()} * target->height();
    const std::size_t parts = std::min(pool.Concurrency(), static_cast<std::size_t>(CPartPixelsMax / pixels));
    if (parts < 2)
        return TCanvas::DrawItems(ACount, ADraw);
    std::vector<QImage> pictures(parts);
    pool.Run(parts,
             [&](std::size_t APart) {
                 pictures[APart] =
                     ItemsPicture(*target, ACount * APart / parts, ACount * (APart + 1) / parts, ADraw, false);
             });
    std::vector<const QImage*> order;
    for (const QImage& picture : pictures)
        order.push_back(&picture);
    PutPictures(*target, order);
}

void TPainterCanvas::DrawKeptItems(std::size_t ACount, const TDrawItems& ADraw, TKeptItemParts& AKept, TItemKeys AKeys)
{
    QImage* const target = PartsTarget();
    if (target == nullptr)
        return DrawItems(ACount, ADraw);
    std::unique_lock lock(AKept.FMutex, std::try_to_lock);
    // Another thread draws the layer with its parts (an export): this drawing keeps nothing.
    if (!lock.owns_lock())
        return DrawItems(ACount, ADraw);
    const qint64 pixels = qint64{target->width()} * target->height();
    const std::size_t parts =
        std::min({CKeptPartsMax, static_cast<std::size_t>(CKeptPartBytesMax / pixels), ACount / CKeptPartItemsMin});
    // Few items, a device too large for the parts, or items without keys of one size each (nothing
    // would tell a kept part from a changed one): drawn as always, and the pictures let go.
    if (parts < 2 || ACount < CItemsInPartsMin || AKeys.Items.empty() || AKeys.Items.size() % ACount != 0)
    {
        AKept.ClearLocked();
        return DrawItems(ACount, ADraw);
    }
    const TKeptItemParts::TStart start{target->size(), target->format(), Pen, Brush, Font, PenPos()};
    std::vector<TKeptItemParts::TPart> next = AKept.TakeParts(start, AKeys, ACount, parts);
    std::vector<TKeptItemParts::TPart*> changed;
    for (TKeptItemParts::TPart& part : next)
        if (part.Picture.isNull())
            changed.push_back(&part);
    // The parts are drawn side by side, one per thread; a few (those a typed edit splits off around
    // its row) are each drawn in parts of their own as well, so that no thread waits for one part
    // to be drawn, put together and made compact before the next is begun.
    TWorkerPool& pool = TWorkerPool::Instance();
    const bool shared = changed.size() * 2 <= pool.Concurrency();
    pool.Run(changed.size(),
             [&](std::size_t AIndex)
             {
                 TKeptItemParts::TPart& part = *changed[AIndex];
                 part.Picture = CompactPicture(ItemsPicture(*target, part.First, part.Last, ADraw, shared));
             });
    std::vector<const QImage*> order;
    for (const TKeptItemParts::TPart& part : next)
        order.push_back(&part.Picture);
    PutPictures(*target, order);
    AKept.Keep(start, std::move(next), std::move(AKeys), parts, CKeptPartBytesMax);
}

QImage TPainterCanvas::ItemsPicture(const QImage& ATarget, std::size_t AFirst, std::size_t ALast,
                                    const TDrawItems& ADraw, bool AShared)
{
    QImage picture(ATarget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    TPainterCanvas canvas(painter);
    canvas.Pen = Pen;
    canvas.Brush = Brush;
    canvas.Font = Font;
    canvas.MoveTo(PenPos());
    if (AShared)
        canvas.DrawItemsInParts(
            ALast - AFirst,
            [&](TCanvas& APart, std::size_t AFrom, std::size_t ATo) { ADraw(APart, AFirst + AFrom, AFirst + ATo); },
            CKeptPartItemsInPartsMin);
    else
        ADraw(canvas, AFirst, ALast);
    canvas.Flush();
    painter.end();
    return picture;
}

void TPainterCanvas::PutPictures(QImage& ATarget, const std::vector<const QImage*>& APictures)
{
    // What was drawn before lies below.
    FlushAll();
    PutPicturesOver(ATarget, APictures);
}

QImage* TPainterCanvas::DirectTarget(QRgb AColor) const
{
    return qAlpha(AColor) == 255 && FDirtyRight < FDirtyLeft ? FStampImage : nullptr;
}

void TPainterCanvas::AddDirty(const QRect& ARect)
{
    TDirtyRect dirty{FDirtyLeft, FDirtyTop, FDirtyRight, FDirtyBottom};
    dirty.Add(ARect.left(), ARect.top(), ARect.right(), ARect.bottom());
    FDirtyLeft = dirty.Left;
    FDirtyTop = dirty.Top;
    FDirtyRight = dirty.Right;
    FDirtyBottom = dirty.Bottom;
}

void TPainterCanvas::ApplyPen(const TCanvasPen& APen)
{
    ApplyPenMode(APen.Mode);
    if (FPenApplied && FAppliedPen == APen)
        return;
    QPen pen(ToQColor(APen.Color), std::max(0, APen.Width), ToQtPenStyle(APen.Style));
    FPainter.setPen(pen);
    FAppliedPen = APen;
    FPenApplied = true;
}

void TPainterCanvas::ApplyPenMode(TPenMode AMode)
{
    if (FModeApplied && FAppliedMode == AMode)
        return;
    FPainter.setCompositionMode(AMode == pmXor ? QPainter::RasterOp_SourceXorDestination
                                               : QPainter::CompositionMode_SourceOver);
    FAppliedMode = AMode;
    FModeApplied = true;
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
    FlushAll();
    if (APoints.size() < 2 || Pen.Style == psClear)
        return;
    QPolygon polygon(static_cast<int>(APoints.size()));
    for (std::size_t i = 0; i < APoints.size(); ++i)
        polygon[static_cast<int>(i)] = QPoint(APoints[i].X, APoints[i].Y);
    ApplyPen(Pen);
    const TOnPixelCentres centred(FPainter);
    FPainter.drawPolyline(polygon);
}

void TPainterCanvas::Polygon(const std::vector<TPoint>& APoints)
{
    if (!APoints.empty() && Stamped(false, APoints.data(), APoints.size()))
        return;
    FlushAll();
    if (APoints.empty())
        return;
    QPolygon polygon(static_cast<int>(APoints.size()));
    for (std::size_t i = 0; i < APoints.size(); ++i)
        polygon[static_cast<int>(i)] = QPoint(APoints[i].X, APoints[i].Y);
    ApplyPen(Pen);
    ApplyBrush();
    const TOnPixelCentres centred(FPainter);
    FPainter.drawPolygon(polygon);
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Rectangle(int ALeft, int ATop, int ARight, int ABottom)
{
    FlushAll();
    ApplyPen(Pen);
    ApplyBrush();
    const TOnPixelCentres centred(FPainter);
    FPainter.drawRect(OutlineBox(ALeft, ATop, ARight, ABottom));
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::FillRect(int ALeft, int ATop, int ARight, int ABottom)
{
    FlushAll();
    FPainter.fillRect(QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop), ToQColor(Brush.Color));
}

void TPainterCanvas::Ellipse(int ALeft, int ATop, int ARight, int ABottom)
{
    const TPoint corners[2] = {{ALeft, ATop}, {ARight, ABottom}};
    if (Stamped(true, corners, 2))
        return;
    FlushAll();
    ApplyPen(Pen);
    ApplyBrush();
    const TOnPixelCentres centred(FPainter);
    FPainter.drawEllipse(OutlineBox(ALeft, ATop, ARight, ABottom));
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Arc(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    FlushAll();
    const TQtArcAngles angles = ArcAnglesFromPoints(ALeft, ATop, ARight, ABottom, AStart, AEnd);
    ApplyPen(Pen);
    const TOnPixelCentres centred(FPainter);
    FPainter.drawArc(OutlineBox(ALeft, ATop, ARight, ABottom), angles.StartAngle16, angles.SpanAngle16);
}

void TPainterCanvas::Pie(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    FlushAll();
    const TQtArcAngles angles = ArcAnglesFromPoints(ALeft, ATop, ARight, ABottom, AStart, AEnd);
    ApplyPen(Pen);
    ApplyBrush();
    const TOnPixelCentres centred(FPainter);
    FPainter.drawPie(OutlineBox(ALeft, ATop, ARight, ABottom), angles.StartAngle16, angles.SpanAngle16);
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::Chord(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    FlushAll();
    const TQtArcAngles angles = ArcAnglesFromPoints(ALeft, ATop, ARight, ABottom, AStart, AEnd);
    ApplyPen(Pen);
    ApplyBrush();
    const TOnPixelCentres centred(FPainter);
    FPainter.drawChord(OutlineBox(ALeft, ATop, ARight, ABottom), angles.StartAngle16, angles.SpanAngle16);
    FPainter.setBrush(Qt::NoBrush);
}

void TPainterCanvas::SetPixel(int AX, int AY, TGraphicsColor AColor)
{
    FlushAll();
    FPainter.fillRect(QRect(AX, AY, 1, 1), ToQColor(AColor));
}

void TPainterCanvas::TextOut(int AX, int AY, const std::string& AText)
{
    FlushAll();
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
    FlushAll();
    FPainter.drawImage(QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop), APicture);
}

std::optional<QRect> TPainterCanvas::VisibleArea() const
{
    const QPaintDevice* device = FPainter.device();
    if (device == nullptr)
        return std::nullopt;
    return QRect(0, 0, device->width(), device->height());
}
