/*
 * Answers geometric questions about integer pixel points: turning sense, segment contact, polygon
 * centroid, distances and line intersections. Segment contact combines the orientation and
 * bounding box tests through SegmentsIntersect, and polygon distance is the minimum of
 * DistanceToSegment over the edges. IntersectLineWithRectangle builds on IntersectLines. The
 * functions share no state. Integer sums are exact or raise EIntOverflow, while distances and
 * intersections are computed in double.
 */
#include "MyMathRoutines.h"

#include "Exceptions.h"
#include "RunTime.h"
#include "SegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>

namespace
{
// The builtin reports whether the exact result fits T, so the wrapped value is never returned.
template <typename T> T CheckedSub(T A, T B)
{
    T result;
    if (__builtin_sub_overflow(A, B, &result))
        throw EIntOverflow("Arithmetic overflow");
    return result;
}

template <typename T> T CheckedAdd(T A, T B)
{
    T result;
    if (__builtin_add_overflow(A, B, &result))
        throw EIntOverflow("Arithmetic overflow");
    return result;
}

template <typename T> T CheckedMul(T A, T B)
{
    T result;
    if (__builtin_mul_overflow(A, B, &result))
        throw EIntOverflow("Arithmetic overflow");
    return result;
}

double Distance(const TPoint& A, const TPoint& B)
{
    // Converted before subtracting, because the difference of two int coordinates can overflow
    // int.
    const double dx = double(A.X) - double(B.X);
    const double dy = double(A.Y) - double(B.Y);
    return std::sqrt(dx * dx + dy * dy);
}

// Rounding can push the cosine of an angle of 0 or pi just past +-1 for collinear points, and
// arccos would then give NaN.
double ArcCosClamped(double AValue)
{
    return std::acos(std::clamp(AValue, -1.0, 1.0));
}

// Takes the triangle of the point and both segment ends and gets its angles from the law of
// cosines. A right or obtuse angle at one end puts the foot of the perpendicular at or beyond that
// end, so the distance to the end counts; otherwise it is the triangle's height.
double DistanceToSegment(const TPoint& APoint, const TPoint& AStart, const TPoint& AEnd)
{
    const double a = Distance(AEnd, APoint);
    const double b = Distance(AStart, APoint);
    const double c = Distance(AStart, AEnd);
    if (a * b == 0.0)
        return 0.0; // the point is an end point
    if (c == 0.0)
        return a;                                                                 // a degenerate segment
    // For the segment (0,0)-(10,0) and the point (3,4), b = 5 and a * a = 65, so the cosine is (65
    // - 25 - 100) / -100 = 0.6 and the height 5 * 0.8 = 4.
    const double alpha = ArcCosClamped((a * a - b * b - c * c) / (-2.0 * b * c)); // angle at the start
    if (std::fabs(alpha) >= std::numbers::pi / 2.0)
        return b;
    const double beta = ArcCosClamped((b * b - a * a - c * c) / (-2.0 * a * c)); // angle at the end
    if (std::fabs(beta) >= std::numbers::pi / 2.0)
        return a;
    return b * std::sin(alpha);
}

// Compared in single precision, as the digitising windows have always compared their angles.
bool SameAngle(double A, double B)
{
    // Written as a negation so that NaN is refused along with huge values.
    if (!(std::fabs(A) < 1e30))
        return false;
    return std::fabs(static_cast<float>(A) - static_cast<float>(B)) <= static_cast<float>(5e-5);
}
} // namespace

std::ostream& operator<<(std::ostream& AStream, const TLine& ALine)
{
    return AStream << ALine.Anfang << "-" << ALine.Ende;
}

TOrientation OrientationOfThreePoints(const TPoint& P1, const TPoint& P2, const TPoint& P3)
{
    // Exact for every pair of 32-bit points: differences need 33 bits, their products 66. A ray
    // end at 1000000 tested against a photograph's outline already overflows 32 bits.
    __extension__ using TWide = __int128;
    const TWide v = TWide(std::int64_t{P2.X} - P1.X) * (std::int64_t{P3.Y} - P2.Y) -
                    TWide(std::int64_t{P2.Y} - P1.Y) * (std::int64_t{P3.X} - P2.X);
    if (v > 0)
        return oCounterClockwise;
    if (v == 0)
        return oCollinear;
    return oClockwise;
}

// A box test alone: Q lies on the segment only if the three points are also collinear.
bool IsOnSegment(const TPoint& P, const TPoint& Q, const TPoint& R)
{
    return std::min(P.X, R.X) <= Q.X && Q.X <= std::max(P.X, R.X) && std::min(P.Y, R.Y) <= Q.Y &&
           Q.Y <= std::max(P.Y, R.Y);
}

bool DoesIntersect(const TPoint& ABeginn1, const TPoint& AEnde1, const TPoint& ABeginn2, const TPoint& AEnde2)
{
    return SegmentsIntersect(ABeginn1, AEnde1, ABeginn2, AEnde2, &OrientationOfThreePoints,
                             static_cast<bool (*)(const TPoint&, const TPoint&, const TPoint&)>(&IsOnSegment),
                             oCollinear);
}

TPoint CentroidOfPolygon(const TPointArray& APolygon)
{
    if (APolygon.empty())
        throw ERangeError("Range check error");
    TPointArray closed = APolygon;
    if (!(closed.back() == closed.front()))
        closed.push_back(closed.front());
    std::int64_t area = 0;
    std::int64_t cx = 0;
    std::int64_t cy = 0;
    for (std::size_t i = 0; i + 1 < closed.size(); ++i)
    {
        const std::int64_t x0 = closed[i].X, y0 = closed[i].Y;
        const std::int64_t x1 = closed[i + 1].X, y1 = closed[i + 1].Y;
        // Twice the signed area of the triangle formed by the origin and this edge. Its sign
        // follows the direction of the outline and cancels in the final division, so either
        // direction gives the same centroid.
        const std::int64_t f = CheckedSub(CheckedMul(x0, y1), CheckedMul(x1, y0));
        area = CheckedAdd(area, f);
        cx = CheckedAdd(cx, CheckedMul(CheckedAdd(x0, x1), f));
        cy = CheckedAdd(cy, CheckedMul(CheckedAdd(y0, y1), f));
    }
    const double halfArea = double(area) / 2.0;
    if (halfArea == 0.0)
        return APolygon.front();
    // The square (0,0), (2,0), (2,2), (0,2) gives area = 8 and cx = 24, hence 24 / (6 * 4) = 1.
    return {RoundToPixel(double(cx) / (6.0 * halfArea)), RoundToPixel(double(cy) / (6.0 * halfArea))};
}

double ShortestDistanceToPolygon(const TPoint& APoint, const TPointArray& APolygon)
{
    double result = 2147483647.0;
    for (std::size_t i = 0; i + 1 < APolygon.size(); ++i)
        result = std::min(result, DistanceToSegment(APoint, APolygon[i], APolygon[i + 1]));
    return result;
}

double ArcCot(double X)
{
    double result = std::numbers::pi / 2.0 - std::atan(X);
    // For negative X the difference exceeds pi/2: X = -1 gives 3pi/4, which becomes -pi/4.
    if (result > std::numbers::pi / 2.0)
        result -= std::numbers::pi;
    return result;
}

TPoint IntersectLines(const TPoint& AP, double AAlphaInRad, const TPoint& AQ, double ABetaInRad)
{
    if (AAlphaInRad == ABetaInRad)
        throw Exception("Die beiden Geraden sind parallel.");
    const double tanAlpha = std::tan(AAlphaInRad);
    // Distance from AQ along the second line, found by putting AQ + lambda * (cos, sin) into the
    // equation of the first. With AP (0,0) at 45 degrees and AQ (0,10) at angle 0, lambda is 10
    // and the cut (10,10).
    double lambda = ((double(AQ.Y) - AP.Y) - (double(AQ.X) - AP.X) * tanAlpha) /
                    (std::cos(ABetaInRad) * tanAlpha - std::sin(ABetaInRad));
    // 0/0: the angles differ by a half turn and AQ lies on the first line, so AQ itself is a
    // common point.
    if (std::isnan(lambda))
        lambda = 0.0;
    // Keeps an infinite lambda finite, since infinity times a zero sine would be NaN. The NaN test
    // has to come first because clamp lets NaN through.
    lambda = std::clamp(lambda, -2147483647.0, 2147483647.0);
    return {RoundToPixel(lambda * std::cos(ABetaInRad) + AQ.X), RoundToPixel(lambda * std::sin(ABetaInRad) + AQ.Y)};
}

TLine IntersectLineWithRectangle(const TPoint& APoint, double ARiseInRad, const TPoint& ATop, const TPoint& ABottom)
{
    // A horizontal line has no single cut with the horizontals, and IntersectLines raises for
    // equal angles, so the ends take their X from the corners.
    if (SameAngle(ARiseInRad, 0.0))
        return TLine::Create({ABottom.X, APoint.Y}, {ATop.X, APoint.Y});
    if (SameAngle(ARiseInRad, std::numbers::pi))
        return TLine::Create({ATop.X, APoint.Y}, {ABottom.X, APoint.Y});
    // Negated because pixel Y grows downward.
    return TLine::Create(IntersectLines(APoint, -ARiseInRad, ABottom, 0.0),
                         IntersectLines(APoint, -ARiseInRad, ATop, 0.0));
}
