/*
 * Turns grid counts into contour polylines. Scan compares the corners of each grid square with a
 * level and hands every piece of contour to a callback; a level chains these pieces into
 * FSegments, and when filled also closes and nests them. Changes of grid, projection, level or
 * filling only set FDirty, and the next Get call runs Update, which clears, scans, chains and
 * post-processes in that order. Closing along the circle feeds its arcs through the same chaining
 * as the scan, so polylines may merge or vanish at any such step.
 */
#include "Contourierer.h"

#include "RunTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Contour points keep this share of an edge away from both grid nodes.
constexpr double cDeltaT = 0.01;
// Steps of the arcs that close polylines along the primitive circle, in degrees.
constexpr double cDeltaAngle = 3.0;

// Chain's answer when no polyline was removed; as the largest size_t it can't be an index.
constexpr std::size_t cNotFound = std::numeric_limits<std::size_t>::max();

// Compares the squared radius, so no root is needed: radius 0.98 gives 0.9604 and passes, radius
// 0.97 gives 0.9409 and does not.
bool IsPointOnCircle(const TKoordinate& APoint)
{
    return std::abs(APoint.X * APoint.X + APoint.Y * APoint.Y - 1.0) < 0.05;
}

TKoordinate CirclePoint(double AAngleGrad)
{
    return TPolarKoordinate::Create(1.0, AAngleGrad).AsKoordinate();
}

// The points of one square where the contour crosses its edges, in edge order.
struct TSquarePoints
{
    std::array<TKoordinate, 4> Points;
    // For each point the corner with the higher count on its edge; two of them select the data
    // direction in MapDataLocationToDataDirection.
    std::array<TDataLocation, 4> Locations{};
    int Count = 0;
};
} // namespace

// --- TContourierer -----------------------------------------------------------------------------

TContourierer::TContourierer(TCountingGridBase& AGrid, TProjector& AProjector) : FGrid(AGrid), FProjector(AProjector) {}

TKoordinate TContourierer::Interpolate(const TKoordinate& AK1, const TKoordinate& AK2, double ADelta, double ADifferenz)
{
    // Counts 2 and 6 with level 3 give ADelta 4, ADifferenz 1 and t = 0.25. A first count equal to
    // the level gives 0, raised to 0.01. ADelta must not be 0, which Scan ensures by calling only
    // for edges whose counts differ.
    const double t = std::clamp(ADifferenz / ADelta, cDeltaT, 1.0 - cDeltaT);
    return TKoordinate::Create(AK1.X + t * (AK2.X - AK1.X), AK1.Y + t * (AK2.Y - AK1.Y));
}

void TContourierer::Scan(double AGrenzwertAbsolut, const TNotifySegmentFound& ASegmentFound) const
{
    const double c = AGrenzwertAbsolut;
    // A square needs a next row and a next column, so a grid with fewer than two of either yields
    // nothing.
    for (std::int32_t r = 0; r < FGrid.RowCount() - 1; ++r)
        for (std::int32_t col = 0; col < FGrid.ColCount() - 1; ++col)
        {
            TSquarePoints found;
            const auto compare = [&](std::int32_t ARow1, std::int32_t ACol1, std::int32_t ARow2, std::int32_t ACol2,
                                     TDataLocation ALocation1, TDataLocation ALocation2)
            {
                const TCountingGridCell& cell1 = FGrid.GetCell(ARow1, ACol1);
                const TCountingGridCell& cell2 = FGrid.GetCell(ARow2, ACol2);
                // An edge with an invalid end gives no point, so contours stay open where the
                // valid cells end.
                if (!cell1.Valid() || !cell2.Valid())
                    return;
                const double anzahl1 = cell1.Value();
                const double anzahl2 = cell2.Value();
                // A count equal to the level belongs to the lower side, so each edge is either
                // crossed or not, without a third case. A NaN level crosses nothing, as both
                // comparisons are false.
                if ((anzahl1 <= c) == (anzahl2 <= c))
                    return;
                found.Points[found.Count] =
                    Interpolate(FProjector.Project(cell1.Linear()), FProjector.Project(cell2.Linear()),
                                std::abs(anzahl1 - anzahl2), std::abs(anzahl1 - c));
                found.Locations[found.Count] = anzahl1 >= anzahl2 ? ALocation1 : ALocation2;
                ++found.Count;
            };
            // The order top, bottom, left, right fixes the indexes used for the saddle below.
            // Neighbouring squares pass the two cells of a shared edge in the same order, so both
            // compute the same point and their pieces can be chained.
            compare(r, col, r, col + 1, dlLinksOben, dlRechtsOben);
            compare(r + 1, col, r + 1, col + 1, dlLinksUnten, dlRechtsUnten);
            compare(r, col, r + 1, col, dlLinksOben, dlLinksUnten);
            compare(r, col + 1, r + 1, col + 1, dlRechtsOben, dlRechtsUnten);

            const auto piece = [&](int AFrom, int ATo)
            {
                ASegmentFound(TKoordinatenSegment::Create(
                    found.Points[AFrom], found.Points[ATo],
                    MapDataLocationToDataDirection[found.Locations[AFrom]][found.Locations[ATo]]));
            };
            // With only the upper left corner above the level, the top and left edges are crossed,
            // both with location dlLinksOben, and the piece from top to left gets ddRight.
            switch (found.Count)
            {
            case 0:
            case 1:
            case 3:
                // One or three crossings occur only next to invalid cells.
                break;
            case 2:
                piece(0, 1);
                break;
            case 4:
                // A saddle: top joins left and bottom joins right, whatever the middle holds.
                piece(0, 2);
                piece(1, 3);
                break;
            default:
                throw Exception(Format("Falsche Anzahl an gefundenen Punkten: (%d)", {std::int64_t(found.Count)}));
            }
        }
}

// --- TIsolinie -----------------------------------------------------------------------------------

TIsolinie::TIsolinie(TContourierer& AContourierer) : FContourierer(AContourierer)
{
    // Changes of projection or counts only mark the level: a burst of them costs one rebuild at
    // the next read.
    FProjectorHandle = FContourierer.Projector().OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { FDirty = true; }, 1);
    FGridHandle = FContourierer.Grid().OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { FDirty = true; }, 1);
}

// The callbacks capture this level, so they must be gone before it is; grid and projector
// therefore have to be alive here.
TIsolinie::~TIsolinie()
{
    FContourierer.Projector().OnChangeBroadcast().UnregisterCallback(FProjectorHandle);
    FContourierer.Grid().OnChangeBroadcast().UnregisterCallback(FGridHandle);
}

void TIsolinie::SetColor(TGraphicsColor AValue)
{
    if (FColor == AValue)
        return;
    FColor = AValue;
    FOnChange.Signal(this);
}

void TIsolinie::SetShow(bool AValue)
{
    if (FShow == AValue)
        return;
    FShow = AValue;
    FOnChange.Signal(this);
}

void TIsolinie::SetFilled(bool AValue)
{
    if (FFilled == AValue)
        return;
    FFilled = AValue;
    // Set before the signal, so that an observer reading the lines in its callback already gets
    // them rebuilt.
    FDirty = true;
    FOnChange.Signal(this);
}

void TIsolinie::SetGrenzwertInProzent(double AValue)
{
    if (FGrenzwertInProzent == AValue)
        return;
    FGrenzwertInProzent = AValue;
    FDirty = true;
    FOnChange.Signal(this);
}

void TIsolinie::Rebuild()
{
    if (FDirty)
        Update();
}

std::int32_t TIsolinie::GetLineCount()
{
    Rebuild();
    return LineCount();
}

const TIsolinenSegment& TIsolinie::Segment(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= LineCount())
        throw ERangeError(Format("TIsolinie.Line: Index (%d) ausserhalb des Bereichs 0..%d",
                                 {std::int64_t(AIndex), std::int64_t(LineCount() - 1)}));
    return *FSegments[std::size_t(AIndex)];
}

TKoordinateArray TIsolinie::GetLine(std::int32_t AIndex)
{
    // The rebuild comes before the index check, since it can change the number of polylines.
    Rebuild();
    return Segment(AIndex).GetKoordinates();
}

TDataDirection TIsolinie::GetDataDirection(std::int32_t AIndex)
{
    Rebuild();
    return Segment(AIndex).DataDirection();
}

void TIsolinie::Clear()
{
    FSegments.clear();
}

void TIsolinie::AddSegment(std::unique_ptr<TIsolinenSegment> ASegment)
{
    FSegments.push_back(std::move(ASegment));
}

std::unique_ptr<TIsolinenSegment> TIsolinie::RemoveSegment(std::int32_t AIndex)
{
    // Called only for its range check, which must come before the slot is emptied.
    Segment(AIndex);
    std::unique_ptr<TIsolinenSegment> result = std::move(FSegments[std::size_t(AIndex)]);
    FSegments.erase(FSegments.begin() + AIndex);
    return result;
}

void TIsolinie::Add(const TKoordinatenSegment& ASegment)
{
    Chain(ASegment);
}

// Looks through the polylines in order. The first that fits takes the piece; if a later one then
// fits too, it is merged into the first and erased, and its index is returned so that a caller
// walking FSegments can correct its position. The search ends there, so one piece removes at most
// one polyline. Pointers to a merged polyline are invalid afterwards.
std::size_t TIsolinie::Chain(const TKoordinatenSegment& ASegment)
{
    TIsolinenSegment* first = nullptr;
    for (std::size_t i = 0; i < FSegments.size(); ++i)
    {
        if (!FSegments[i]->Fits(ASegment))
            continue;
        if (!first)
        {
            first = FSegments[i].get();
            first->Add(ASegment);
            continue;
        }
        // The piece joins two polylines into one.
        first->Merge(*FSegments[i]);
        FSegments.erase(FSegments.begin() + std::ptrdiff_t(i));
        return i;
    }
    if (!first)
        FSegments.push_back(std::make_unique<TIsolinenSegment>(ASegment));
    return cNotFound;
}

void TIsolinie::Update()
{
    // Update may also be called on a clean level; marking it first means that only a complete run
    // leaves it clean.
    FDirty = true;
    Clear();
    // The grid translates percent into its own unit: for a direction grid with 200 directions, 2
    // percent becomes a level of 4 counts.
    const double level = FContourierer.Grid().AbsoluterGrenzwert(FGrenzwertInProzent);
    FContourierer.Scan(level, [this](const TKoordinatenSegment& ASegment) { Add(ASegment); });
    PostProduction();
    FDirty = false;
}

void TIsolinie::PostProduction()
{
    if (!FFilled)
        return;
    // Closing has to come first, because the merging step takes only closed rings and leaves open
    // polylines as they are.
    AttemptToClose();
    MergeInnerSegments();
    // Nothing crossed the level, yet counts exceed it: the whole net lies above.
    if (FSegments.empty() && FContourierer.Grid().GetMaxValueInPercent() > FGrenzwertInProzent)
        AddSegment(CreateOuterCircle());
}

void TIsolinie::AttemptToClose()
{
    CloseSegmentsOnCircle();
    CloseEasylyCloseableSegments();
}

// A polyline can contribute both ends, one or none; ends inside the net are left out. The entries
// point to polylines owned by FSegments, so the list has to be built anew after every join.
std::vector<TIsolineSegmentEndInfo> TIsolinie::FillListWithOpenSegments() const
{
    std::vector<TIsolineSegmentEndInfo> result;
    for (const auto& segment : FSegments)
    {
        if (segment->GetIsClosed())
            continue;
        if (IsPointOnCircle(segment->GetFirst()))
            result.push_back(
                {TIsolineSegmentEndInfo::kStart, segment.get(), TPolarKoordinate::Create(segment->GetFirst())});
        if (IsPointOnCircle(segment->GetLast()))
            result.push_back(
                {TIsolineSegmentEndInfo::kEnd, segment.get(), TPolarKoordinate::Create(segment->GetLast())});
    }
    QuickSort(result,
              [](const TIsolineSegmentEndInfo& A, const TIsolineSegmentEndInfo& B)
              {
                  if (A.Point.AngleInRad() < B.Point.AngleInRad())
                      return -1;
                  return A.Point.AngleInRad() > B.Point.AngleInRad() ? 1 : 0;
              });
    return result;
}

// Each pass looks for one end whose neighbour by angle suits it, joins the two and collects the
// ends again. A polyline whose own two ends are neighbours is closed into a ring this way.
void TIsolinie::CloseSegmentsOnCircle()
{
    std::vector<TIsolineSegmentEndInfo> ends = FillListWithOpenSegments();
    // Every join takes two ends off the circle, so half as many passes as there are ends at the
    // start join them all. The bound only guards against a join that chaining could not carry out
    // as planned; it must not shrink with the ends still open, or the last pairs stay unjoined.
    const std::size_t maxPasses = ends.size() / 2;
    for (std::size_t pass = 0; pass < maxPasses && ends.size() >= 2; ++pass)
    {
        const std::size_t n = ends.size();
        bool joined = false;
        for (std::size_t i = 0; i < n && !joined; ++i)
        {
            const TIsolineSegmentEndInfo& end = ends[i];
            const TDataDirection direction = end.Segment->DataDirection();
            // The side of the counts decides which way round the circle the partner is sought;
            // CloseSegments derives its walk from the same condition, so the arc runs towards this
            // partner.
            const bool forward = (end.Kind == TIsolineSegmentEndInfo::kStart && direction == ddRight) ||
                                 (end.Kind == TIsolineSegmentEndInfo::kEnd && direction == ddLeft);
            // Neighbours wrap around: with four ends, the one after index 3 is 0 and the one
            // before 0 is 3.
            const TIsolineSegmentEndInfo& partner = ends[forward ? (i + 1) % n : (i == 0 ? n - 1 : i - 1)];
            // Two ends suit each other when a start meets an end with the counts on the same side,
            // or when two ends of the same kind have them on opposite sides.
            if ((direction == partner.Segment->DataDirection()) != (end.Kind == partner.Kind))
            {
                CloseSegments(end, partner);
                joined = true;
            }
        }
        if (!joined)
            return;
        ends = FillListWithOpenSegments();
    }
}

void TIsolinie::CloseSegments(const TIsolineSegmentEndInfo& AS1, const TIsolineSegmentEndInfo& AS2)
{
    const bool atStart = AS1.Kind == TIsolineSegmentEndInfo::kStart;
    const TDataDirection direction = AS1.Segment->DataDirection();
    const TKoordinate start = atStart ? AS1.Segment->GetFirst() : AS1.Segment->GetLast();
    // Walking along the circle away from the polyline's end, with the counts on the same side.
    const int walk = (atStart == (direction == ddRight)) ? 1 : -1;
    const TDataDirection arcDirection = walk == 1 ? ddLeft : ddRight;
    // Both points are copied before the first Add, because chaining can merge and delete the
    // polylines they come from.
    const TKoordinate target =
        AS2.Kind == TIsolineSegmentEndInfo::kStart ? AS2.Segment->GetFirst() : AS2.Segment->GetLast();

    double startAngle = TPolarKoordinate::Create(start).GetAngleGrad();
    double endAngle = TPolarKoordinate::Create(target).GetAngleGrad();
    // Keeps the walk from crossing the whole circle when it passes 0 degrees: from 350 to 10 with
    // rising angles, the start becomes -10 and the arc spans 20 degrees.
    if (walk == 1 && startAngle > endAngle)
        startAngle -= 360.0;
    if (walk == -1 && endAngle > startAngle)
        endAngle -= 360.0;
    // In that example 20 / 3 gives 6, so the loop makes 5 steps to 5 degrees and the last piece
    // covers the remaining 5. An arc shorter than 6 degrees becomes a single straight piece.
    const std::int64_t anzahlSegmente = Floor(std::abs(endAngle - startAngle) / cDeltaAngle);

    // The pieces chain onto AS1's polyline; the last one joins AS2's polyline or closes the ring.
    TKoordinate from = start;
    double angle = startAngle;
    for (std::int64_t i = 0; i < anzahlSegmente - 1; ++i)
    {
        angle += cDeltaAngle * walk;
        const TKoordinate to = CirclePoint(angle);
        Add(TKoordinatenSegment::Create(from, to, arcDirection));
        from = to;
    }
    // Ends on the target itself instead of a computed circle point, since a contour end may lie
    // slightly off the circle and the piece must meet it.
    Add(TKoordinatenSegment::Create(from, target, arcDirection));
}

void TIsolinie::CloseEasylyCloseableSegments()
{
    std::size_t i = 0;
    while (i < FSegments.size())
    {
        const TIsolinenSegment& segment = *FSegments[i];
        if (!segment.GetIsCloseable())
        {
            ++i;
            continue;
        }
        // The closing piece may fit an earlier polyline first, which then swallows this one; the
        // walk goes on with whatever now follows the polylines already walked.
        const std::size_t removed =
            Chain(TKoordinatenSegment::Create(segment.GetLast(), segment.GetFirst(), segment.DataDirection()));
        // With i = 4, removing polyline 4 or an earlier one moves the former number 5 to index 4,
        // so i stays. Removing a later one, or none, leaves the current polyline in place and i
        // advances.
        if (removed == cNotFound || removed > i)
            ++i;
    }
}

// Moves the closed rings out of FSegments into trees ordered by containment, then appends one
// merged outline per root. Open polylines keep their order and end up in front of the outlines.
void TIsolinie::MergeInnerSegments()
{
    TIsolinienSegmentTree::TChildren roots;
    for (std::size_t i = 0; i < FSegments.size();)
        if (FSegments[i]->GetIsClosed())
        {
            std::unique_ptr<TIsolinenSegment> ring = std::move(FSegments[i]);
            FSegments.erase(FSegments.begin() + std::ptrdiff_t(i));
            AddSegmentToRoots(roots, std::move(ring));
        }
        else
            ++i;
    FindAndRepairHoles(roots);
    for (const auto& root : roots)
    {
        root->Merge();
        AddSegment(root->ExtractSegment());
    }
}

// Works for rings in any order. A ring inside an existing root goes down into that tree; otherwise
// it becomes a root and first takes over the roots it contains, so an inner ring that came earlier
// ends up below its outer one.
void TIsolinie::AddSegmentToRoots(TIsolinienSegmentTree::TChildren& ARoots, std::unique_ptr<TIsolinenSegment> ARing)
{
    for (const auto& root : ARoots)
        if (root->Contains(*ARing))
        {
            root->Add(std::move(ARing));
            return;
        }
    auto tree = std::make_unique<TIsolinienSegmentTree>(std::move(ARing));
    // Runs backwards so that erasing a root doesn't shift the ones still to be checked.
    for (std::size_t i = ARoots.size(); i-- > 0;)
        if (tree->Contains(*ARoots[i]->Segment()))
        {
            tree->AddTree(std::move(ARoots[i]));
            ARoots.erase(ARoots.begin() + std::ptrdiff_t(i));
        }
    ARoots.push_back(std::move(tree));
}

void TIsolinie::FindAndRepairHoles(TIsolinienSegmentTree::TChildren& ARoots)
{
    // A ring with the counts outside it is a hole in a level that covers the rest of the net.
    std::unique_ptr<TIsolinienSegmentTree> outer;
    for (std::size_t i = ARoots.size(); i-- > 0;)
    {
        const TIsolinenSegment& ring = *ARoots[i]->Segment();
        const TOrientation orientation = ring.GetOrientation();
        if ((orientation == oCounterClockwise && ring.DataDirection() == ddRight) ||
            (orientation == oClockwise && ring.DataDirection() == ddLeft))
        {
            // Created at the first hole and shared by the others, so all such roots become
            // children of one circle. It joins the roots only after the loop, which therefore
            // never examines it.
            if (!outer)
                outer = std::make_unique<TIsolinienSegmentTree>(CreateOuterCircle());
            outer->AddTree(std::move(ARoots[i]));
            ARoots.erase(ARoots.begin() + std::ptrdiff_t(i));
        }
    }
    if (outer)
        ARoots.push_back(std::move(outer));
}

std::unique_ptr<TIsolinenSegment> TIsolinie::CreateOuterCircle()
{
    auto result =
        std::make_unique<TIsolinenSegment>(TKoordinatenSegment::Create(CirclePoint(0), CirclePoint(3), ddLeft));
    // The point at 360 degrees falls on the first one again, up to rounding, and so brings the
    // ring back to its start.
    for (int angle = 6; angle <= 360; ++angle)
        result->AddKoordinate(CirclePoint(angle), false);
    return result;
}
