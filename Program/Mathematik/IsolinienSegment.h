#pragma once

// The polylines of a contour level and the containment tree that turns rings with holes into
// fillable polygons. The contourer hands out loose two-point pieces; a polyline grows from them
// at either end. For a filled level, closed polylines (rings) that lie inside others are cut into
// their outer ring by a bridge (a keyhole), so that an even-odd polygon fill paints each outer
// ring with its holes correctly.
//
// Coordinates are net coordinates (unit circle, x east, y north). A polyline's data direction says
// on which side, looking from its first point to its last, the counts lie above the level.

#include "Exceptions.h"
#include "Koordinaten.h"
#include "MyTypes.h"
#include "Object.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class EIsoLinienException : public Exception
{
public:
    using Exception::Exception;
};

// One polyline of a contour level; closed (first point = last point) it is a ring.
class TIsolinenSegment : public TObject
{
public:
    // The two points of the piece, with its data direction.
    explicit TIsolinenSegment(const TKoordinatenSegment& ASegment);

    const char* ClassName() const override { return "TIsolinenSegment"; }

    std::int32_t Count() const { return static_cast<std::int32_t>(FPoints.size()); }
    TDataDirection DataDirection() const { return FDataDirection; }
    TKoordinate GetFirst() const { return FPoints.front(); }
    TKoordinate GetLast() const { return FPoints.back(); }
    bool GetIsClosed() const;
    TKoordinateArray GetKoordinates() const;
    // Open, with both ends within 0.105 of each other in x and in y.
    bool GetIsCloseable() const;
    // Of a ring, from twice its signed area (beyond +-5e-5); oCollinear for an open polyline.
    TOrientation GetOrientation() const;

    static bool KoordinatesMatch(const TKoordinate& AP1, const TKoordinate& AP2) { return AP1 == AP2; }
    void AddKoordinate(const TKoordinate& AKoordinate, bool AAtFront);

    // Whether the piece joins one end: head to tail with the same data direction, reversed with
    // the other one.
    bool Fits(const TKoordinatenSegment& ASegment) const;
    // Adds the one point of the piece that is not there yet; a piece that does not fit raises
    // EIsoLinienException.
    void Add(const TKoordinatenSegment& ASegment);
    // Joins another polyline that shares an end, without repeating the shared point; the other
    // polyline is left as it is. Itself, or one without a matching end, raises.
    void Merge(const TIsolinenSegment& AIsolinienSegment);
    // Cuts the ring ALine into this ring by a bridge from AP (a point of this ring) to AQ (a point
    // of ALine). ALine is reversed first when its data direction differs.
    void Insert(TIsolinenSegment& ALine, const TKoordinate& AP, const TKoordinate& AQ);
    // Reverses the points and swaps the data direction.
    void Reverse();

    // The smallest squared distance between a point of this ring and a point of ALine, and the
    // pair; the first pair with a strictly smaller value wins. Open polylines raise.
    double ClosestDistance(const TIsolinenSegment& ALine, TKoordinate& APointSelf, TKoordinate& APointLine) const;
    // Whether any edge meets the segment ABeginn-AEnde.
    bool Intersects(const TKoordinate& ABeginn, const TKoordinate& AEnde) const;
    // Whether a point lies inside the ring (its edge included); a horizontal and a vertical test
    // ray must agree. Never for an open polyline.
    bool PointInside(const TKoordinate& APoint) const;
    // Whether the ray APoint-AExtreme crosses the edges an odd number of times; a point on an
    // edge answers at once.
    bool NumberOfIntersectionsAreOdd(const TKoordinate& APoint, const TKoordinate& AExtreme) const;

private:
    template <class TFunction> void ForEachEdge(TFunction AFunction) const;

    std::list<TKoordinate> FPoints;
    TDataDirection FDataDirection;
};

// One end of an open polyline that lies on the primitive circle.
struct TIsolineSegmentEndInfo
{
    enum TKind : int
    {
        kStart, // the first point
        kEnd    // the last point
    };

    TKind Kind = kStart;
    TIsolinenSegment* Segment = nullptr; // not owned
    TPolarKoordinate Point;              // angle in [0, 2 pi)
};

// A ring with the rings that lie inside it.
class TIsolinienSegmentTree : public TObject
{
public:
    using TChildren = std::vector<std::unique_ptr<TIsolinienSegmentTree>>;

    explicit TIsolinienSegmentTree(std::unique_ptr<TIsolinenSegment> ASegment);

    const char* ClassName() const override { return "TIsolinienSegmentTree"; }

    TIsolinenSegment* Segment() const { return FSegment.get(); }
    const TChildren& Children() const { return FChildren; }

    // Whether the ring holds one of three sample points of ASegment: its points 0, k and 2k,
    // k = (number of points - 1) div 4.
    bool Contains(const TIsolinenSegment& ASegment) const;
    // Files a ring under the first child that contains it, else as a new child. An open polyline
    // or a ring outside this one raises EIsoLinienException.
    void Add(std::unique_ptr<TIsolinenSegment> ASegment);
    // Appends a tree whose ring this one contains; else raises.
    void AddTree(std::unique_ptr<TIsolinienSegmentTree> ATree);
    // Cuts every ring of the subtree into this ring; afterwards there are no children.
    void Merge();
    std::unique_ptr<TIsolinenSegment> ExtractSegment();

private:
    // Bridges sibling rings into each other, closest pairs first.
    void MergeChildren();
    // Bridges every child ring into this ring, from the last child to the first.
    void MergeWithChildren();

    std::unique_ptr<TIsolinenSegment> FSegment;
    TChildren FChildren;
};
