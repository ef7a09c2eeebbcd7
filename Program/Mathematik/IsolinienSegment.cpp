/*
 * Joins short contour pieces into polylines and cuts nested rings into a single ring. Pieces are
 * attached where end points are equal, and the data direction decides which ends may meet. Closed
 * rings go into a tree by containment; Merge then works from the leaves up, bridging siblings and
 * then children into their parent, after which ExtractSegment hands over the result. Reversing a
 * polyline also flips its direction, so the data stay on the same side of the line.
 */
#include "IsolinienSegment.h"

#include "RunTime.h"

#include <iterator>

namespace
{
// Where a piece joins a polyline (0: it does not).
enum TJoin
{
    jNone,
    jEndeAtFirst,
    jBeginnAtFirst,
    jBeginnAtLast,
    jEndeAtLast
};

std::string Caption(TDataDirection ADirection)
{
    return DirectionString[ADirection];
}

// Start value of the searches for a minimum. It is compared with squared distances, and a result
// still equal to it means that no pair was found.
constexpr double cFarAway = 2147483647.0;
} // namespace

// --- TIsolinenSegment ----------------------------------------------------------------------------

TIsolinenSegment::TIsolinenSegment(const TKoordinatenSegment& ASegment)
    : FPoints{ASegment.Beginn, ASegment.Ende}, FDataDirection(ASegment.Direction)
{
}

bool TIsolinenSegment::GetIsClosed() const
{
    return KoordinatesMatch(GetFirst(), GetLast());
}

TKoordinateArray TIsolinenSegment::GetKoordinates() const
{
    return {FPoints.begin(), FPoints.end()};
}

bool TIsolinenSegment::GetIsCloseable() const
{
    const TKoordinate first = GetFirst();
    const TKoordinate last = GetLast();
    // Neither coordinate may differ by more than 0.105: ends at (0.5, 0.2) and (0.6, 0.1) can be
    // closed, ends 0.2 apart in X cannot.
    return !GetIsClosed() && std::max(std::abs(first.X - last.X), std::abs(first.Y - last.Y)) <= 0.105;
}

// Calls AFunction with neighbouring points until it returns false. The list must not be empty,
// since the second iterator starts one behind the first; a single point gives no edge.
template <class TFunction> void TIsolinenSegment::ForEachEdge(TFunction AFunction) const
{
    for (auto p = FPoints.begin(), q = std::next(p); q != FPoints.end(); ++p, ++q)
        if (!AFunction(*p, *q))
            return;
}

TOrientation TIsolinenSegment::GetOrientation() const
{
    if (Count() <= 1 || !GetIsClosed())
        return oCollinear;
    // Twice the signed area by the shoelace formula. The ring (0,0), (1,0), (1,1), (0,1), (0,0)
    // adds up 0 + 1 + 1 + 0 = 2 and is counter-clockwise; a sum within 5e-5 of zero counts as no
    // area.
    double s = 0.0;
    ForEachEdge(
        [&](const TKoordinate& p, const TKoordinate& q)
        {
            s += p.X * q.Y - q.X * p.Y;
            return true;
        });
    if (s > 5e-5)
        return oCounterClockwise;
    if (s < -5e-5)
        return oClockwise;
    return oCollinear;
}

void TIsolinenSegment::AddKoordinate(const TKoordinate& AKoordinate, bool AAtFront)
{
    if (AAtFront)
        FPoints.push_front(AKoordinate);
    else
        FPoints.push_back(AKoordinate);
}

namespace
{
// A piece of the same direction continues the polyline head to tail; one of the other direction is
// walked backwards, so begin meets first and end meets last. The front is tried first: a piece
// that fits both ends adds its far point there, which equals the last point and so closes the
// ring.
TJoin JoinOf(const TKoordinatenSegment& ASegment, const TKoordinate& AFirst, const TKoordinate& ALast,
             TDataDirection ADirection)
{
    const bool same = ASegment.Direction == ADirection;
    if (same && ASegment.Ende == AFirst)
        return jEndeAtFirst;
    if (!same && ASegment.Beginn == AFirst)
        return jBeginnAtFirst;
    if (same && ASegment.Beginn == ALast)
        return jBeginnAtLast;
    if (!same && ASegment.Ende == ALast)
        return jEndeAtLast;
    return jNone;
}
} // namespace

// Uses the same JoinOf as Add, so Add takes any piece for which this is true.
bool TIsolinenSegment::Fits(const TKoordinatenSegment& ASegment) const
{
    return JoinOf(ASegment, GetFirst(), GetLast(), FDataDirection) != jNone;
}

void TIsolinenSegment::Add(const TKoordinatenSegment& ASegment)
{
    switch (JoinOf(ASegment, GetFirst(), GetLast(), FDataDirection))
    {
    case jEndeAtFirst:
        AddKoordinate(ASegment.Beginn, true);
        return;
    case jBeginnAtFirst:
        AddKoordinate(ASegment.Ende, true);
        return;
    case jBeginnAtLast:
        AddKoordinate(ASegment.Ende, false);
        return;
    case jEndeAtLast:
        AddKoordinate(ASegment.Beginn, false);
        return;
    case jNone:
        break;
    }
    throw EIsoLinienException(Format("%s: (%f/%f)-(%f/%f) %s kann zu (%f/%f)-(%f/%f) %s nicht hinzugefügt werden.",
                                     {std::string("TIsolinenSegment.Add"), ASegment.Beginn.X, ASegment.Beginn.Y,
                                      ASegment.Ende.X, ASegment.Ende.Y, Caption(ASegment.Direction), GetFirst().X,
                                      GetFirst().Y, GetLast().X, GetLast().Y, Caption(FDataDirection)}));
}

void TIsolinenSegment::Merge(const TIsolinenSegment& AIsolinienSegment)
{
    // A closed ring would match its own ends, and the loop below would append to the very list it
    // walks and never reach the end.
    if (&AIsolinienSegment == this)
        throw EIsoLinienException("Eine Isolinie kann nicht mit sich selbst verschmolzen werden.");
    const auto& other = AIsolinienSegment.FPoints;
    // The same four joins as in JoinOf, with a whole polyline as the piece. Each loop skips the
    // shared point, which is already here, and walks away from the joint.
    const bool same = AIsolinienSegment.FDataDirection == FDataDirection;
    if (!same && other.front() == GetFirst())
        for (auto it = std::next(other.begin()); it != other.end(); ++it)
            FPoints.push_front(*it);
    else if (same && other.front() == GetLast())
        for (auto it = std::next(other.begin()); it != other.end(); ++it)
            FPoints.push_back(*it);
    else if (same && other.back() == GetFirst())
        for (auto it = std::next(other.rbegin()); it != other.rend(); ++it)
            FPoints.push_front(*it);
    else if (!same && other.back() == GetLast())
        for (auto it = std::next(other.rbegin()); it != other.rend(); ++it)
            FPoints.push_back(*it);
    else
        throw EIsoLinienException(Format(
            "(%.5f/%.5f) - (%.5f/%.5f) (%s) und (%.5f/%.5f) - (%.5f/%.5f) (%s) können nicht miteinander verschmolzen "
            "werden",
            {GetFirst().X, GetFirst().Y, GetLast().X, GetLast().Y, Caption(FDataDirection), other.front().X,
             other.front().Y, other.back().X, other.back().Y, Caption(AIsolinienSegment.FDataDirection)}));
}

// Cuts ALine into this ring along a bridge from AP, a point of this ring, to AQ, a point of ALine.
// With this ring A B C A, ALine P Q R P and the bridge from B to Q the result is A B Q R P Q B C
// A: the bridge is walked there and back, so the outline stays one closed line. ALine is reversed
// if its direction differs, and stays so.
void TIsolinenSegment::Insert(TIsolinenSegment& ALine, const TKoordinate& AP, const TKoordinate& AQ)
{
    if (!GetIsClosed() || !ALine.GetIsClosed())
        throw EIsoLinienException("Nur geschlossene Segmente können miteinander verbunden werden.");
    if (ALine.FDataDirection != FDataDirection)
        ALine.Reverse();

    auto entry = FPoints.begin();
    while (entry != FPoints.end() && !(*entry == AP))
        ++entry;
    if (entry == FPoints.end())
        throw EIsoLinienException(
            Format("Eintrittspunkt (%.5f/%.5f) in Isoliniensegment nicht gefunden.", {AP.X, AP.Y}));
    // The distinct points of the ring: its closing point repeats the first one.
    const auto& ring = ALine.FPoints;
    const auto ringEnd = std::prev(ring.end());
    auto hole = ring.begin();
    while (hole != ringEnd && !(*hole == AQ))
        ++hole;
    if (hole == ringEnd)
        throw EIsoLinienException(
            Format("Eintrittspunkt (%.5f/%.5f) in fremden Isoliniensegment nicht gefunden.", {AQ.X, AQ.Y}));

    // ..., AP, AQ, the rest of the ring around to AQ, AP, ...
    const auto exit = FPoints.insert(std::next(entry), *entry);
    // Inserting into a list leaves other iterators valid, so exit keeps marking the second AP and
    // each insert before it lands in walking order.
    FPoints.insert(exit, *hole);
    for (auto it = std::next(hole);; ++it)
    {
        // The closing point at ringEnd repeats the first one; skipping it keeps that point from
        // being entered twice.
        if (it == ringEnd)
            it = ring.begin();
        if (it == hole)
            break;
        FPoints.insert(exit, *it);
    }
    FPoints.insert(exit, *hole);
}

void TIsolinenSegment::Reverse()
{
    FPoints.reverse();
    FDataDirection = FDataDirection == ddRight ? ddLeft : ddRight;
}

// Returns the squared distance, so (0, 0) and (3, 4) give 25, which is enough for comparisons. It
// compares points, not places along edges, so both points handed back are ones that Insert can
// find. Of equal distances the first found wins.
double TIsolinenSegment::ClosestDistance(const TIsolinenSegment& ALine, TKoordinate& APointSelf,
                                         TKoordinate& APointLine) const
{
    if (!GetIsClosed() || !ALine.GetIsClosed())
        throw EIsoLinienException("ClosestDistance kann nur für geschlossene Isoliniensegmente aufgerufen werden.");
    double result = cFarAway;
    // The inner loop runs over every point of ALine for every point of this ring: over an array
    // instead of the list it does not chase a pointer per pair.
    const TKoordinateArray others = ALine.GetKoordinates();
    for (const TKoordinate& a : FPoints)
        for (const TKoordinate& b : others)
        {
            const double d = (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y);
            if (d < result)
            {
                result = d;
                APointSelf = a;
                APointLine = b;
            }
        }
    return result;
}

bool TIsolinenSegment::Intersects(const TKoordinate& ABeginn, const TKoordinate& AEnde) const
{
    bool result = false;
    ForEachEdge(
        [&](const TKoordinate& p, const TKoordinate& q)
        {
            result = DoesIntersect(p, q, ABeginn, AEnde);
            return !result;
        });
    return result;
}

bool TIsolinenSegment::PointInside(const TKoordinate& APoint) const
{
    if (Count() <= 1 || !GetIsClosed())
        return false;
    // One test line runs towards X = 100 and one towards Y = 100, and both must give an odd count.
    // Their far ends have to lie outside the ring for the counts to mean anything.
    return NumberOfIntersectionsAreOdd(APoint, TKoordinate::Create(100, APoint.Y)) &&
           NumberOfIntersectionsAreOdd(APoint, TKoordinate::Create(APoint.X, 100));
}

bool TIsolinenSegment::NumberOfIntersectionsAreOdd(const TKoordinate& APoint, const TKoordinate& AExtreme) const
{
    int count = 0;
    bool onEdge = false;
    // Kept apart from onEdge, because false is also an answer when an edge ends the walk early.
    bool answered = false;
    ForEachEdge(
        [&](const TKoordinate& p, const TKoordinate& q)
        {
            if (!DoesIntersect(p, q, APoint, AExtreme))
                return true;
            if (OrientationOfThreeKoordinates(p, APoint, q) == oCollinear)
            {
                onEdge = IsOnSegment(p, APoint, q);
                answered = true;
                return false;
            }
            ++count;
            return true;
        });
    return answered ? onEdge : count % 2 == 1;
}

// --- TIsolinienSegmentTree -----------------------------------------------------------------------

TIsolinienSegmentTree::TIsolinienSegmentTree(std::unique_ptr<TIsolinenSegment> ASegment) : FSegment(std::move(ASegment))
{
}

bool TIsolinienSegmentTree::Contains(const TIsolinenSegment& ASegment) const
{
    const TKoordinateArray points = ASegment.GetKoordinates();
    // A quarter of the ring without its closing point: 9 stored points give k = 2 and tests of
    // points 0, 2 and 4; with fewer than 5 points k is 0 and just the first is tested. One hit is
    // enough, which presumes rings that do not cross.
    const std::size_t k = (points.size() - 1) / 4;
    return FSegment->PointInside(points[0]) || FSegment->PointInside(points[k]) || FSegment->PointInside(points[2 * k]);
}

// Takes ownership and passes the ring down to the first child that contains it, or else keeps it
// as a new child. Existing children are not moved below a new ring, so an outer ring must be added
// before the rings inside it.
void TIsolinienSegmentTree::Add(std::unique_ptr<TIsolinenSegment> ASegment)
{
    const bool open = !ASegment->GetIsClosed();
    if (open || !Contains(*ASegment))
    {
        const TKoordinate first = ASegment->GetFirst();
        const TKoordinate last = ASegment->GetLast();
        throw EIsoLinienException(Format(open ? "Übergebenes offenes Segment (%.5f %.5f)  (%.5f %.5f) %s kann nicht "
                                                "aufgenommen werden"
                                              : "Übergebenes Segment (%.5f %.5f)  (%.5f %.5f) %s kann nicht "
                                                "aufgenommen werden",
                                         {first.X, first.Y, last.X, last.Y, Caption(ASegment->DataDirection())}));
    }
    for (const auto& child : FChildren)
        if (child->Contains(*ASegment))
        {
            child->Add(std::move(ASegment));
            return;
        }
    FChildren.push_back(std::make_unique<TIsolinienSegmentTree>(std::move(ASegment)));
}

// Hangs the whole tree directly below this ring, without trying the existing children first.
void TIsolinienSegmentTree::AddTree(std::unique_ptr<TIsolinienSegmentTree> ATree)
{
    if (!Contains(*ATree->Segment()))
        throw EIsoLinienException("Segmentbaum kann nicht hinzugefügt werden.");
    FChildren.push_back(std::move(ATree));
}

void TIsolinienSegmentTree::Merge()
{
    // Children go first: afterwards each is a single ring with no children of its own, which the
    // two steps below rely on.
    for (const auto& child : FChildren)
        child->Merge();
    MergeChildren();
    MergeWithChildren();
}

// Leaves the tree without its ring. Contains and the merging steps use FSegment unchecked, so this
// has to come last.
std::unique_ptr<TIsolinenSegment> TIsolinienSegmentTree::ExtractSegment()
{
    return std::move(FSegment);
}

namespace
{
// The closest point pair of two sibling rings, and whether the bridge between them stays inside
// the parent ring (worked out only when the pair could be chosen: the test walks the whole
// parent ring).
struct TPairInfo
{
    double Distance = cFarAway;
    TKoordinate PointP;
    TKoordinate PointQ;
    enum
    {
        bUnknown,
        bInside,
        bCrossing
    } Bridge = bUnknown;
};
} // namespace

void TIsolinienSegmentTree::MergeChildren()
{
    // Repeatedly the closest pair of siblings (i < j, in list order, the first strictly smaller
    // distance winning) whose bridge does not cross this ring is joined: ring j is cut into ring
    // i. Only ring i changes, so the distances of all other pairs are kept from one round to the
    // next.
    std::vector<std::vector<TPairInfo>> pairs(FChildren.size(), std::vector<TPairInfo>(FChildren.size()));
    const auto measure = [&](std::size_t i, std::size_t j)
    {
        TPairInfo& pair = pairs[i][j];
        // Also resets the bridge verdict, which belonged to the old pair of points.
        pair = TPairInfo();
        pair.Distance = FChildren[i]->Segment()->ClosestDistance(*FChildren[j]->Segment(), pair.PointP, pair.PointQ);
    };
    for (std::size_t i = 0; i < FChildren.size(); ++i)
        for (std::size_t j = i + 1; j < FChildren.size(); ++j)
            measure(i, j);

    for (;;)
    {
        double best = cFarAway;
        std::size_t bestI = 0;
        std::size_t bestJ = 0;
        for (std::size_t i = 0; i < FChildren.size(); ++i)
            for (std::size_t j = i + 1; j < FChildren.size(); ++j)
            {
                TPairInfo& pair = pairs[i][j];
                if (!(pair.Distance < best))
                    continue;
                // The parent ring does not change in this method, so a verdict holds until the
                // pair is measured again.
                if (pair.Bridge == TPairInfo::bUnknown)
                    pair.Bridge =
                        FSegment->Intersects(pair.PointP, pair.PointQ) ? TPairInfo::bCrossing : TPairInfo::bInside;
                if (pair.Bridge == TPairInfo::bCrossing)
                    continue;
                best = pair.Distance;
                bestI = i;
                bestJ = j;
            }
        // No pair is left that can be bridged; siblings still apart are joined through the parent
        // in MergeWithChildren.
        if (!(best < cFarAway))
            return;

        TIsolinenSegment& p = *FChildren[bestI]->Segment();
        TIsolinenSegment& q = *FChildren[bestJ]->Segment();
        if (q.DataDirection() != p.DataDirection())
            q.Reverse();
        p.Insert(q, pairs[bestI][bestJ].PointP, pairs[bestI][bestJ].PointQ);
        // Ring j has been copied into ring i and is freed here, so q must not be used after this.
        // Since bestI is less than bestJ, bestI still names the same ring.
        FChildren.erase(FChildren.begin() + std::ptrdiff_t(bestJ));
        pairs.erase(pairs.begin() + std::ptrdiff_t(bestJ));
        for (auto& row : pairs)
            row.erase(row.begin() + std::ptrdiff_t(bestJ));
        // With squared distances 9 for rings 0 and 1, 4 for 0 and 2 and 1 for 1 and 2, ring 2 goes
        // into ring 1, and the pair 0 and 1 is measured anew as 4. min and max keep the smaller
        // index first, as the pairs are stored.
        for (std::size_t k = 0; k < FChildren.size(); ++k)
            if (k != bestI)
                measure(std::min(k, bestI), std::max(k, bestI));
    }
}

void TIsolinienSegmentTree::MergeWithChildren()
{
    while (!FChildren.empty())
    {
        TIsolinenSegment& child = *FChildren.back()->Segment();
        if (child.DataDirection() != FSegment->DataDirection())
            child.Reverse();
        TKoordinate p;
        TKoordinate q;
        // Measured afresh for each child, because this ring has gained the points of the children
        // joined before and may now be closest there.
        FSegment->ClosestDistance(child, p, q);
        FSegment->Insert(child, p, q);
        FChildren.pop_back();
    }
}
