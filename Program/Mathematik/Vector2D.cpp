/*
 * Writes a plane vector with 15 significant digits, then gives the stream its old precision back.
 */
#include "Vector2D.h"

#include <ostream>

std::ostream& operator<<(std::ostream& AStream, const TVector2D& AVector)
{
    const auto precision = AStream.precision(15);
    AStream << "(" << AVector.X << ", " << AVector.Y << ")";
    AStream.precision(precision);
    return AStream;
}
