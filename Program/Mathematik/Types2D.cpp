/*
 * Writes integer points and rectangles as parenthesised text, a rectangle by its four edges, not
 * its size.
 */
#include "Types2D.h"

#include <ostream>

std::ostream& operator<<(std::ostream& AStream, const TPoint& APoint)
{
    return AStream << "(" << APoint.X << ", " << APoint.Y << ")";
}

std::ostream& operator<<(std::ostream& AStream, const TRect& ARect)
{
    return AStream << "(" << ARect.Left << ", " << ARect.Top << ", " << ARect.Right << ", " << ARect.Bottom << ")";
}
