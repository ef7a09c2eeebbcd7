#pragma once

#include <iosfwd>

// Integer pixel points and rectangles of the drawing code. The mathematics stays free of Qt;
// QPoint/QRect take over only at the drawing boundary.

struct TPoint
{
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint& ALeft, const TPoint& ARight) = default;
    friend constexpr TPoint operator+(const TPoint& ALeft, const TPoint& ARight)
    {
        return {ALeft.X + ARight.X, ALeft.Y + ARight.Y};
    }
    friend constexpr TPoint operator-(const TPoint& ALeft, const TPoint& ARight)
    {
        return {ALeft.X - ARight.X, ALeft.Y - ARight.Y};
    }
};

// Bounds as the canvas sees them: Right and Bottom lie just outside the filled area.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }

    friend constexpr bool operator==(const TRect& ALeft, const TRect& ARight) = default;
};

std::ostream& operator<<(std::ostream& AStream, const TPoint& APoint);
std::ostream& operator<<(std::ostream& AStream, const TRect& ARect);
