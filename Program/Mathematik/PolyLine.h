#pragma once

#include "MyMathRoutines.h"
#include "MyTypes.h"

#include <memory>
#include <vector>

// A projected contour line in pixels with the side of its data.
class TPolyLine
{
public:
    TPolyLine(TPointArray APoints, TDataDirection ADirection);

    const TPointArray& Points() const { return FPoints; }
    TDataDirection DataDirection() const { return FDataDirection; }
    // At least two points and the first equal to the last.
    bool IsClosed() const;

private:
    TPointArray FPoints;
    TDataDirection FDataDirection;
};

// The projected pieces of one contour line.
using TPolyLineList = std::vector<std::unique_ptr<TPolyLine>>;
