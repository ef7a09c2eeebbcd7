#include "Koordinaten.h"

#include "Linear.h"
#include "RunTime.h"
#include "SegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

namespace
{
constexpr double CScaleFaktor = 100000.0;
constexpr double CKoordinateEpsilon = 5e-5;
} // namespace

bool operator==(const TKoordinate& ALeft, const TKoordinate& ARight)
{
    return std::fabs(ALeft.X - ARight.X) <= CKoordinateEpsilon && std::fabs(ALeft.Y - ARight.Y) <= CKoordinateEpsilon;
}

std::ostream& operator<<(std::ostream& AStream, const TKoordinate& AKoordinate)
{
    const auto precision = AStream.precision(15);
    AStream << "(" << AKoordinate.X << ", " << AKoordinate.Y << ")";
    AStream.precision(precision);
    return AStream;
}

TPolarKoordinate TPolarKoordinate::Create(const TKoordinate& AKoord)
{
    TPolarKoordinate result;
    result.FRadius = std::sqrt(AKoord.X * AKoord.X + AKoord.Y * AKoord.Y);
    result.FAngleInRad = std::atan2(AKoord.Y, AKoord.X);
    result.NormalizeAngle();
    return result;
}

TPolarKoordinate TPolarKoordinate::Create(double ARadius, double AAngle)
{
    TPolarKoordinate result;
    result.FRadius = ARadius;
    result.FAngleInRad = AAngle * TLinear::CFactor;
    result.NormalizeAngle();
    return result;
}

void TPolarKoordinate::NormalizeAngle()
{
    constexpr double fullTurn = 2.0 * std::numbers::pi;
    if (!std::isfinite(FAngleInRad))
    {
        FAngleInRad = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // fmod takes whole turns off exactly, as stepping turn by turn would, without its endless
    // loop on huge angles; a negative remainder still needs one turn added. An angle within a turn
    // is its own remainder, and an arc tangent always is: the call is spared there (the Fry means
    // normalise millions of them).
    if (std::fabs(FAngleInRad) >= fullTurn)
        FAngleInRad = std::fmod(FAngleInRad, fullTurn);
    if (FAngleInRad == 0.0)
        FAngleInRad = 0.0; // no negative zero
    else if (FAngleInRad < 0.0)
        FAngleInRad += fullTurn;
}

double TPolarKoordinate::GetAngleGrad() const
{
    return FAngleInRad / TLinear::CFactor;
}

TKoordinate TPolarKoordinate::AsKoordinate() const
{
    return {FRadius * std::cos(FAngleInRad), FRadius * std::sin(FAngleInRad)};
}

TOrientation OrientationOfThreeKoordinates(const TKoordinate& A, const TKoordinate& B, const TKoordinate& C)
{
    const double ax = A.X * CScaleFaktor, ay = A.Y * CScaleFaktor;
    const double bx = B.X * CScaleFaktor, by = B.Y * CScaleFaktor;
    const double cx = C.X * CScaleFaktor, cy = C.Y * CScaleFaktor;
    const double cross = (cx - bx) * (by - ay) - (cy - by) * (bx - ax);
    // Only the sign of the truncated value counts, and within the 64-bit range that needs no
    // conversion: the point-in-ring tests of filled contours run this for every edge they cross.
    // Trunc still decides, and raises, for NaN and values beyond that range.
    constexpr double KSafe = 1e18;
    const std::int64_t v =
        std::fabs(cross) < KSafe ? std::int64_t(cross >= 1.0) - std::int64_t(cross <= -1.0) : Trunc(cross);
    if (v < 0)
        return oCounterClockwise;
    if (v == 0)
        return oCollinear;
    return oClockwise;
}

bool IsOnSegment(const TKoordinate& ASegmentBeginn, const TKoordinate& APoint, const TKoordinate& ASegmentEnde)
{
    return std::min(ASegmentBeginn.X, ASegmentEnde.X) <= APoint.X &&
           APoint.X <= std::max(ASegmentBeginn.X, ASegmentEnde.X) &&
           std::min(ASegmentBeginn.Y, ASegmentEnde.Y) <= APoint.Y &&
           APoint.Y <= std::max(ASegmentBeginn.Y, ASegmentEnde.Y);
}

bool DoesIntersect(const TKoordinate& ABeginn1, const TKoordinate& AEnde1, const TKoordinate& ABeginn2,
                   const TKoordinate& AEnde2)
{
    return SegmentsIntersect(
        ABeginn1, AEnde1, ABeginn2, AEnde2, &OrientationOfThreeKoordinates,
        static_cast<bool (*)(const TKoordinate&, const TKoordinate&, const TKoordinate&)>(&IsOnSegment), oCollinear);
}
