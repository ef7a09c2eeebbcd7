#pragma once

// Even-odd containment by a horizontal ray, written independently of the contour code: how a
// polygon filler decides which points a filled contour paints.

#include "Mathematik/Contourierer.h"
#include "Mathematik/Koordinaten.h"

inline bool FilledEvenOdd(const TKoordinateArray& APolygon, const TKoordinate& APoint)
{
    bool inside = false;
    for (std::size_t i = 0, j = APolygon.size() - 1; i < APolygon.size(); j = i++)
    {
        const TKoordinate& a = APolygon[i];
        const TKoordinate& b = APolygon[j];
        if ((a.Y > APoint.Y) != (b.Y > APoint.Y) && APoint.X < (b.X - a.X) * (APoint.Y - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

// Whether the filled level paints the point: the polygons of a filled level are painted with the
// even-odd rule, one after the other.
inline bool Painted(TIsolinie& ALevel, const TKoordinate& APoint)
{
    for (int i = 0; i < ALevel.GetLineCount(); ++i)
        if (FilledEvenOdd(ALevel.GetLine(i), APoint))
            return true;
    return false;
}
