/*
 * Plane vectors in double, made from numbers or integer pixel points, so that scaling and shifting
 * keep fractions of a pixel.
 */
#pragma once

#include "Types2D.h"

#include <iosfwd>

// A plane vector: pixel directions of arrows and map lines, ellipse construction.
struct TVector2D
{
    double X = 0.0;
    double Y = 0.0;

    static constexpr TVector2D Create(double AX, double AY) { return {AX, AY}; }
    static constexpr TVector2D Create(const TPoint& APoint) { return {double(APoint.X), double(APoint.Y)}; }

    friend constexpr TVector2D operator*(const TVector2D& A, double S) { return {A.X * S, A.Y * S}; }
    friend constexpr TVector2D operator*(double S, const TVector2D& A) { return {S * A.X, S * A.Y}; }
    // Defined only with the vector on the left; the int coordinates widen to double: (0.5, 1) +
    // (2, 3) gives (2.5, 4).
    friend constexpr TVector2D operator+(const TVector2D& A, const TPoint& APoint)
    {
        return {A.X + APoint.X, A.Y + APoint.Y};
    }
};

std::ostream& operator<<(std::ostream& AStream, const TVector2D& AVector);
