#pragma once

// Where the texts of a picture lie, measured the way a reader of the picture meets them: in an
// SVG document by the font and size each text element names (its full ascent, descent and
// advance, placed by its anchor and vertical shift), on a painted raster by the canvas's own
// measure of each text written.

#include "Model/Base/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

struct TTextBox
{
    std::string Text;
    QRectF Box;
};

inline std::ostream& operator<<(std::ostream& AStream, const TTextBox& ABox)
{
    return AStream << "\"" << ABox.Text << "\" at " << ABox.Box.left() << "," << ABox.Box.top() << " - "
                   << ABox.Box.right() << "," << ABox.Box.bottom();
}

// A painter canvas that forwards every call and keeps the box of each text it writes. A blind
// one cannot tell what is visible, so drawing code that leaves out what is hidden draws
// everything on it.
class TTextRecordingPainterCanvas final : public TCanvas
{
public:
    explicit TTextRecordingPainterCanvas(QPainter& APainter, bool ABlind = false) : FCanvas(APainter), FBlind(ABlind) {}

    const std::vector<TTextBox>& Texts() const { return FTexts; }

    void Polyline(const std::vector<TPoint>& APoints) override { Sync().Polyline(APoints); }
    void Polygon(const std::vector<TPoint>& APoints) override { Sync().Polygon(APoints); }
    void Rectangle(int L, int T, int R, int B) override { Sync().Rectangle(L, T, R, B); }
    void FillRect(int L, int T, int R, int B) override { Sync().FillRect(L, T, R, B); }
    void Ellipse(int L, int T, int R, int B) override { Sync().Ellipse(L, T, R, B); }
    void Arc(int L, int T, int R, int B, TPoint S, TPoint E) override { Sync().Arc(L, T, R, B, S, E); }
    void Pie(int L, int T, int R, int B, TPoint S, TPoint E) override { Sync().Pie(L, T, R, B, S, E); }
    void Chord(int L, int T, int R, int B, TPoint S, TPoint E) override { Sync().Chord(L, T, R, B, S, E); }
    void SetPixel(int AX, int AY, TGraphicsColor AColor) override { Sync().SetPixel(AX, AY, AColor); }
    void TextOut(int AX, int AY, const std::string& AText) override
    {
        const TTextExtent extent = Sync().TextExtent(AText);
        FTexts.push_back({AText, QRectF(AX, AY, extent.Width, extent.Height)});
        FCanvas.TextOut(AX, AY, AText);
    }
    TTextExtent TextExtent(const std::string& AText) override { return Sync().TextExtent(AText); }
    void StretchDraw(int L, int T, int R, int B, const QImage& APicture) override
    {
        Sync().StretchDraw(L, T, R, B, APicture);
    }
    std::optional<QRect> VisibleArea() const override { return FBlind ? std::nullopt : FCanvas.VisibleArea(); }

protected:
    void DoLine(TPoint AFrom, TPoint ATo) override { Sync().Line(AFrom, ATo); }

private:
    TPainterCanvas& Sync()
    {
        FCanvas.Pen = Pen;
        FCanvas.Brush = Brush;
        FCanvas.Font = Font;
        return FCanvas;
    }
    TPainterCanvas FCanvas;
    bool FBlind;
    std::vector<TTextBox> FTexts;
};

// A length attribute of a text element in pixels: a plain number, "px" or "em" of the font size.
inline double SVGLength(const QString& AValue, double AFontSize)
{
    if (AValue.endsWith(QStringLiteral("em")))
        return AValue.chopped(2).toDouble() * AFontSize;
    if (AValue.endsWith(QStringLiteral("px")))
        return AValue.chopped(2).toDouble();
    return AValue.toDouble();
}

// The box of every text element of an SVG document (lines as the export writes them), from the
// full ascent and descent and the advance of the font the element names at its size.
inline std::vector<TTextBox> SVGTextBoxes(const std::vector<std::string>& ALines)
{
    std::string document;
    for (const std::string& line : ALines)
        document += line + "\n";
    std::vector<TTextBox> result;
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    while (!reader.atEnd())
    {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QStringLiteral("text"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const double size = attributes.value(QStringLiteral("font-size")).toDouble();
        QFont font(attributes.value(QStringLiteral("font-family")).toString());
        font.setPixelSize(static_cast<int>(size));
        const QFontMetricsF metrics(font);
        const QString anchor = attributes.value(QStringLiteral("text-anchor")).toString();
        const double x = attributes.value(QStringLiteral("x")).toDouble();
        const double baseline = attributes.value(QStringLiteral("y")).toDouble() +
                                SVGLength(attributes.value(QStringLiteral("dy")).toString(), size);
        const QString text = reader.readElementText();
        const double advance = metrics.horizontalAdvance(text);
        const double left = anchor == QStringLiteral("end")      ? x - advance
                            : anchor == QStringLiteral("middle") ? x - advance / 2
                                                                 : x;
        result.push_back({text.toStdString(),
                          QRectF(left, baseline - metrics.ascent(), advance, metrics.ascent() + metrics.descent())});
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return result;
}

// Every box lies inside the area.
inline ::testing::AssertionResult TextBoxesLieInside(const std::vector<TTextBox>& ABoxes, const QRectF& AArea)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool outside = false;
    for (const TTextBox& box : ABoxes)
        if (!AArea.contains(box.Box))
        {
            if (!outside)
                result = ::testing::AssertionFailure();
            outside = true;
            result << box << "; ";
        }
    return result << ABoxes.size() << " texts";
}
