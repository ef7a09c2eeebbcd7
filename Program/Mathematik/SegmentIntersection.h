#pragma once

// The segment intersection test shared by the real and the integer plane geometry: both use the
// same case analysis over their own orientation and bounding-box tests.
template <typename TPointType, typename TOrientationFn, typename TOnSegmentFn>
bool SegmentsIntersect(const TPointType& ABeginn1, const TPointType& AEnde1, const TPointType& ABeginn2,
                       const TPointType& AEnde2, TOrientationFn AOrientation, TOnSegmentFn AIsOnSegment,
                       decltype(AOrientation(ABeginn1, ABeginn1, ABeginn1)) ACollinear)
{
    const auto o1 = AOrientation(ABeginn1, AEnde1, ABeginn2);
    const auto o2 = AOrientation(ABeginn1, AEnde1, AEnde2);
    const auto o3 = AOrientation(ABeginn2, AEnde2, ABeginn1);
    const auto o4 = AOrientation(ABeginn2, AEnde2, AEnde1);
    if (o1 != o2 && o3 != o4)
        return true;
    // Collinear cases: an end point on the other segment, touching included.
    return (o1 == ACollinear && AIsOnSegment(ABeginn1, ABeginn2, AEnde1)) ||
           (o2 == ACollinear && AIsOnSegment(ABeginn1, AEnde2, AEnde1)) ||
           (o3 == ACollinear && AIsOnSegment(ABeginn2, ABeginn1, AEnde2)) ||
           (o4 == ACollinear && AIsOnSegment(ABeginn2, AEnde1, AEnde2));
}
