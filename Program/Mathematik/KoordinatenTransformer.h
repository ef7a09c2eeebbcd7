#pragma once

#include "Koordinaten.h"
#include "Types2D.h"

// The mapping between a picture being digitised and the paint box that shows it.
//
// Screen points are pixels of the paint box with y pointing down. Picture ("math") points are
// pixels of the picture with y pointing up: y = 0 is the bottom row and ZeroY (the picture's
// height) the top edge. The picture's top-left corner lies at (Dx, Dy) on the screen, and one
// picture pixel covers ZoomFaktor screen pixels. Every conversion truncates toward zero, so a
// round trip through the screen need not return the same picture point at zooms below 1.
class TKoordinatenTransformer
{
public:
    TKoordinatenTransformer() = default;

    double ZoomFaktor() const { return FZoomFaktor; }
    // Limits the value to ZoomHigh (a value at or above it, or not a number, becomes ZoomHigh),
    // then to ZoomLow (at or below it becomes ZoomLow).
    void SetZoomFaktor(double AValue);
    int ZeroY() const { return FZeroY; }
    void SetZeroY(int AValue) { FZeroY = AValue; }
    double ZoomLow() const { return FZoomLow; }
    void SetZoomLow(double AValue) { FZoomLow = AValue; }
    double ZoomHigh() const { return FZoomHigh; }
    void SetZoomHigh(double AValue) { FZoomHigh = AValue; }
    int Dx() const { return FOffset.X; }
    void SetDx(int AValue) { FOffset.X = AValue; }
    int Dy() const { return FOffset.Y; }
    void SetDy(int AValue) { FOffset.Y = AValue; }

    // (Trunc(x Z) + Dx, Trunc((ZeroY - y) Z) + Dy).
    [[nodiscard]] TPoint ScreenFromMath(TPoint AMathP) const;
    // (Trunc(Dx + x Z), Trunc(Dy + (ZeroY - y) Z)): the offset is added before truncating.
    [[nodiscard]] TPoint ScreenFromMath(const TKoordinate& AMathP) const;
    // (Trunc((sx - Dx) / Z), ZeroY - Trunc((sy - Dy) / Z)).
    [[nodiscard]] TPoint MathFromScreen(TPoint AScreenP) const;
    // A size in picture pixels turned into screen pixels: (Trunc(x Z), Trunc(y Z)).
    [[nodiscard]] TPoint Dezoom(TPoint APoint) const;

private:
    int FZeroY = 0;
    double FZoomFaktor = 1.0;
    TPoint FOffset{0, 0};
    double FZoomHigh = 2.14;
    double FZoomLow = 0.01;
};
