/*
 * Turns drawing calls into entries of one list, kept in call order. Each drawing method packs its
 * coordinates into points and hands them to Record, which adds the pen, brush and font as they
 * stand at that moment. Measuring text leaves no entry and depends only on the text and the two
 * numbers given to the constructor. CallsOf filters the list by kind, and the stream operator
 * prints a single entry as short text.
 */
#include "Model/Base/RecordingCanvas.h"

#include <ostream>

namespace
{
const char* OpName(TCanvasOp AOp)
{
    switch (AOp)
    {
    case coLine:
        return "Line";
    case coPolyline:
        return "Polyline";
    case coPolygon:
        return "Polygon";
    case coRectangle:
        return "Rectangle";
    case coFillRect:
        return "FillRect";
    case coEllipse:
        return "Ellipse";
    case coArc:
        return "Arc";
    case coPie:
        return "Pie";
    case coChord:
        return "Chord";
    case coPixel:
        return "Pixel";
    case coText:
        return "Text";
    case coStretchDraw:
        return "StretchDraw";
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new operation has no case here.
    return "?";
}

// Characters, not bytes, of a UTF-8 text.
int CharacterCount(const std::string& AText)
{
    int count = 0;
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx, which the mask
    // reduces to 0x80. Only first bytes are counted: "ä" is C3 A4 and counts once.
    for (const char c : AText)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}
} // namespace

std::ostream& operator<<(std::ostream& AStream, const TCanvasCall& ACall)
{
    AStream << OpName(ACall.Op);
    for (const TPoint& p : ACall.Points)
        AStream << " (" << p.X << "," << p.Y << ")";
    // std::hex stays set on the stream, so std::dec must follow the colour or the width and later
    // numbers would come out in hexadecimal too.
    AStream << " pen " << std::hex << ACall.Pen.Color << std::dec << "/" << ACall.Pen.Width;
    if (ACall.Pen.Mode == pmXor)
        AStream << " xor";
    if (!ACall.Text.empty())
        AStream << " \"" << ACall.Text << "\"";
    return AStream;
}

TRecordingCanvas::TRecordingCanvas(int ACharWidth, int ATextHeight) : FCharWidth(ACharWidth), FTextHeight(ATextHeight)
{
}

std::vector<TCanvasCall> TRecordingCanvas::CallsOf(TCanvasOp AOp) const
{
    // The result holds copies, so it stays valid after Clear or further drawing.
    std::vector<TCanvasCall> result;
    for (const TCanvasCall& call : FCalls)
        if (call.Op == AOp)
            result.push_back(call);
    return result;
}

void TRecordingCanvas::Record(TCanvasOp AOp, std::vector<TPoint> APoints, std::string AText, TGraphicsColor AColor)
{
    // The current pen, brush and font are copied into the entry, so changing them later leaves
    // earlier entries as they were.
    FCalls.push_back(TCanvasCall{AOp, std::move(APoints), Pen, Brush, Font, std::move(AText), AColor});
}

void TRecordingCanvas::DoLine(TPoint AFrom, TPoint ATo)
{
    Record(coLine, {AFrom, ATo});
}

void TRecordingCanvas::Polyline(const std::vector<TPoint>& APoints)
{
    Record(coPolyline, APoints);
}

void TRecordingCanvas::Polygon(const std::vector<TPoint>& APoints)
{
    Record(coPolygon, APoints);
}

void TRecordingCanvas::Rectangle(int ALeft, int ATop, int ARight, int ABottom)
{
    // The corners are kept as given, neither ordered nor clipped.
    Record(coRectangle, {TPoint{ALeft, ATop}, TPoint{ARight, ABottom}});
}

void TRecordingCanvas::FillRect(int ALeft, int ATop, int ARight, int ABottom)
{
    Record(coFillRect, {TPoint{ALeft, ATop}, TPoint{ARight, ABottom}});
}

void TRecordingCanvas::Ellipse(int ALeft, int ATop, int ARight, int ABottom)
{
    Record(coEllipse, {TPoint{ALeft, ATop}, TPoint{ARight, ABottom}});
}

void TRecordingCanvas::Arc(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    Record(coArc, {TPoint{ALeft, ATop}, TPoint{ARight, ABottom}, AStart, AEnd});
}

void TRecordingCanvas::Pie(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    Record(coPie, {TPoint{ALeft, ATop}, TPoint{ARight, ABottom}, AStart, AEnd});
}

void TRecordingCanvas::Chord(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd)
{
    Record(coChord, {TPoint{ALeft, ATop}, TPoint{ARight, ABottom}, AStart, AEnd});
}

void TRecordingCanvas::SetPixel(int AX, int AY, TGraphicsColor AColor)
{
    // The empty braces fill the text parameter so that the colour reaches its own. The pen
    // recorded with the pixel is simply the current one.
    Record(coPixel, {TPoint{AX, AY}}, {}, AColor);
}

void TRecordingCanvas::TextOut(int AX, int AY, const std::string& AText)
{
    Record(coText, {TPoint{AX, AY}}, AText);
}

TTextExtent TRecordingCanvas::TextExtent(const std::string& AText)
{
    // With a width of 7 and a height of 12, "Süd" has three characters and measures 21 by 12,
    // whatever font is set.
    return TTextExtent{CharacterCount(AText) * FCharWidth, FTextHeight};
}

void TRecordingCanvas::StretchDraw(int ALeft, int ATop, int ARight, int ABottom, const QImage& /*APicture*/)
{
    // Only the target box is kept; the entry does not show which picture was drawn.
    Record(coStretchDraw, {TPoint{ALeft, ATop}, TPoint{ARight, ABottom}});
}
