#pragma once

#include "Koordinaten.h" // TOrientation
#include "Types2D.h"

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <type_traits>
#include <vector>

// Plane geometry on integer pixel points.

using TPointArray = std::vector<TPoint>;

struct TLine
{
    TPoint Anfang;
    TPoint Ende;

    static constexpr TLine Create(const TPoint& AAnfang, const TPoint& AEnde) { return {AAnfang, AEnde}; }

    friend constexpr bool operator==(const TLine& ALeft, const TLine& ARight) = default;
};

std::ostream& operator<<(std::ostream& AStream, const TLine& ALine);

// Sign of the cross product (P2 - P1) x (P3 - P2), exact for all 32-bit points.
TOrientation OrientationOfThreePoints(const TPoint& P1, const TPoint& P2, const TPoint& P3);
// Whether Q lies in the closed bounding box of the segment P-R.
bool IsOnSegment(const TPoint& P, const TPoint& Q, const TPoint& R);
// Whether the two closed segments meet; touching at an end point counts.
bool DoesIntersect(const TPoint& ABeginn1, const TPoint& AEnde1, const TPoint& ABeginn2, const TPoint& AEnde2);

// Area centroid of the polygon taken as closed, rounded to a pixel; an outline of zero area gives
// its first point, an empty one raises ERangeError.
TPoint CentroidOfPolygon(const TPointArray& APolygon);
// Smallest distance from the point to the segments between consecutive points (none from the last
// back to the first); 2147483647 for fewer than two points.
double ShortestDistanceToPolygon(const TPoint& APoint, const TPointArray& APolygon);

// pi/2 - arctan X, in (-pi/2, pi/2].
double ArcCot(double X);
// Intersection of the line through AP with slope tan(AAlphaInRad) and the line through AQ with
// direction (cos ABetaInRad, sin ABetaInRad). Equal angles raise Exception.
TPoint IntersectLines(const TPoint& AP, double AAlphaInRad, const TPoint& AQ, double ABetaInRad);
// The piece of the line through APoint rising at ARiseInRad (anticlockwise on screen) from its cut
// with the horizontal through ABottom to its cut with the horizontal through ATop.
TLine IntersectLineWithRectangle(const TPoint& APoint, double ARiseInRad, const TPoint& ATop, const TPoint& ABottom);

// The direction of an axis (a line, which a half-turn leaves the same) folded by whole half-turns
// into -AHalfTurn/2..AHalfTurn/2: a value inside is returned as it is, one above the range stops at
// the upper bound, one below at the lower bound. AHalfTurn is 180 for degrees, pi for radians. Every
// angle of an axis that a file may hold beyond that range (a reference angle, a rotation, an
// ellipse's axis) is read through this one folding, so that what is shown, computed and drawn
// points the same way.
template <class T> T FoldAxisAngle(T AValue, T AHalfTurn)
{
    T folded;
    if constexpr (std::is_integral_v<T>)
        folded = AValue % AHalfTurn;
    else
        folded = std::fmod(AValue, AHalfTurn);
    if (folded > AHalfTurn / 2)
        folded -= AHalfTurn;
    else if (folded < -(AHalfTurn / 2))
        folded += AHalfTurn;
    return folded;
}

// Whole degrees folded into -90..90.
inline int FoldDegreeMinus90To90(std::int64_t AValue)
{
    return static_cast<int>(FoldAxisAngle<std::int64_t>(AValue, 180));
}
