#pragma once

// Where texts go in a picture: measured by the font's full ascent and descent, so that accents and
// descenders count, and kept inside the picture they are written on.

#include "Mathematik/MyTypes.h"

#include <string>

class TCanvas;

// The full ascent and descent of a font at a pixel size, from the highest accent to the lowest
// descender: the box a viewer may fill with a text of the font. Without a GUI application, which
// alone can measure fonts, a generous estimate.
struct TFontHeights
{
    int Ascent = 0;
    int Descent = 0;
};
TFontHeights FontHeights(const std::string& AFamily, int APixelSize);
// The advance of the text in that font (8 pixels a character where fonts cannot be measured).
int TextAdvance(const std::string& AFamily, int APixelSize, const std::string& AText);

// The vertical shift (SVG dy, in pixels) that puts the middle of a text's box in that font on the
// text's anchor instead of its baseline.
int ShiftToMiddle(const std::string& AFamily, int APixelSize);

// The start of a span of length ALength that begins at AStart, moved into [ALow, AHigh) as far as
// it fits; a span longer than the room starts at ALow.
int ShiftInto(int AStart, int ALength, int ALow, int AHigh);

// TextOut with the text's box moved just so far that it lies inside what the canvas shows and off
// its outermost pixel, where an exported raster has its frame. On a canvas that cannot tell what
// it shows the text stays where it is.
void TextOutInside(TCanvas& ACanvas, int AX, int AY, const std::string& AText);
