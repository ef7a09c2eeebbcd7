/*
 * Measures texts by their font and moves them to fit a given room. Font metrics need a
 * QGuiApplication; without one the sizes are estimated from the pixel size or the number of
 * characters.
 */
#include "Model/Base/TextPlacement.h"

#include "Model/Base/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

namespace
{
bool CanMeasureFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QFontMetrics Metrics(const std::string& AFamily, int APixelSize)
{
    QFont font(QString::fromStdString(AFamily));
    font.setPixelSize(APixelSize);
    return QFontMetrics(font);
}
} // namespace

int ShiftInto(int AStart, int ALength, int ALow, int AHigh)
{
    // The upper limit comes first and the lower one last, so the low end wins for a span that is
    // too long: start 5 and length 30 in [0, 20) give -10, then 0.
    if (AStart + ALength > AHigh)
        AStart = AHigh - ALength;
    return std::max(AStart, ALow);
}

TFontHeights FontHeights(const std::string& AFamily, int APixelSize)
{
    if (!CanMeasureFonts())
        return {APixelSize, (APixelSize + 3) / 4};
    const QFontMetrics metrics = Metrics(AFamily, APixelSize);
    return {metrics.ascent(), metrics.descent()};
}

int TextAdvance(const std::string& AFamily, int APixelSize, const std::string& AText)
{
    const QString text = QString::fromStdString(AText);
    return CanMeasureFonts() ? Metrics(AFamily, APixelSize).horizontalAdvance(text) : static_cast<int>(text.size()) * 8;
}

int ShiftToMiddle(const std::string& AFamily, int APixelSize)
{
    const TFontHeights heights = FontHeights(AFamily, APixelSize);
    // Ascent 11 and descent 3 give 11 - 7 = 4 pixels downward.
    return heights.Ascent - (heights.Ascent + heights.Descent) / 2;
}

void TextOutInside(TCanvas& ACanvas, int AX, int AY, const std::string& AText)
{
    const std::optional<QRect> area = ACanvas.VisibleArea();
    if (!area)
    {
        ACanvas.TextOut(AX, AY, AText);
        return;
    }
    const TTextExtent extent = ACanvas.TextExtent(AText);
    // QRect::right() is the last column itself, so as an exclusive limit it keeps that column
    // free.
    ACanvas.TextOut(ShiftInto(AX, extent.Width, area->left() + 1, area->right()),
                    ShiftInto(AY, extent.Height, area->top() + 1, area->bottom()), AText);
}
