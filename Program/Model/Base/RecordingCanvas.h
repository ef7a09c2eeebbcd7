#pragma once

// A canvas that draws nothing and keeps a list of what it was asked to draw, with the pen, brush
// and font of each call: drawing code is tested through it without looking at pixels. Text is
// measured with fixed metrics (a width per character and one height), so that layouts that
// depend on text size are predictable.

#include "Model/Base/Canvas.h"

#include <iosfwd>
#include <string>
#include <vector>

enum TCanvasOp : int
{
    coLine,
    coPolyline,
    coPolygon,
    coRectangle,
    coFillRect,
    coEllipse,
    coArc,
    coPie,
    coChord,
    coPixel,
    coText,
    coStretchDraw
};

struct TCanvasCall
{
    TCanvasOp Op = coLine;
    // Lines: from and to; polylines and polygons: their points; boxes: left-top and right-bottom;
    // arcs, pies and chords: left-top, right-bottom, start and end; pixels and text: the position.
    std::vector<TPoint> Points;
    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;
    std::string Text;
    TGraphicsColor Color = 0; // of a pixel
};

std::ostream& operator<<(std::ostream& AStream, const TCanvasCall& ACall);

class TRecordingCanvas final : public TCanvas
{
public:
    TRecordingCanvas(int ACharWidth = 7, int ATextHeight = 12);

    const std::vector<TCanvasCall>& Calls() const { return FCalls; }
    void Clear() { FCalls.clear(); }
    // The calls of one kind, in order.
    std::vector<TCanvasCall> CallsOf(TCanvasOp AOp) const;

    void Polyline(const std::vector<TPoint>& APoints) override;
    void Polygon(const std::vector<TPoint>& APoints) override;
    void Rectangle(int ALeft, int ATop, int ARight, int ABottom) override;
    void FillRect(int ALeft, int ATop, int ARight, int ABottom) override;
    void Ellipse(int ALeft, int ATop, int ARight, int ABottom) override;
    void Arc(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) override;
    void Pie(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) override;
    void Chord(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) override;
    void SetPixel(int AX, int AY, TGraphicsColor AColor) override;
    void TextOut(int AX, int AY, const std::string& AText) override;
    TTextExtent TextExtent(const std::string& AText) override;
    void StretchDraw(int ALeft, int ATop, int ARight, int ABottom, const QImage& APicture) override;

protected:
    void DoLine(TPoint AFrom, TPoint ATo) override;

private:
    void Record(TCanvasOp AOp, std::vector<TPoint> APoints, std::string AText = {}, TGraphicsColor AColor = 0);

    int FCharWidth;
    int FTextHeight;
    std::vector<TCanvasCall> FCalls;
};
