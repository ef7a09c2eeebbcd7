/*
 * Takes over the caller's points by move and computes closure afresh on each call.
 */
#include "PolyLine.h"

#include <utility>

TPolyLine::TPolyLine(TPointArray APoints, TDataDirection ADirection)
    : FPoints(std::move(APoints)), FDataDirection(ADirection)
{
}

bool TPolyLine::IsClosed() const
{
    return FPoints.size() >= 2 && FPoints.front() == FPoints.back();
}
