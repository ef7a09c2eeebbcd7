#pragma once

// Density contours of a counting grid. TContourierer scans the grid square by square (marching
// squares) and hands out short straight pieces in net coordinates, each with the side on which
// the counts are higher. TIsolinie is one contour level: it chains those pieces into polylines,
// rebuilds them lazily after any change, and for a filled level closes them along the primitive
// circle and cuts holes into their outer rings.

#include "Broadcaster.h"
#include "CountingGrid.h"
#include "IsolinienSegment.h"
#include "Koordinaten.h"
#include "MyTypes.h"
#include "Object.h"
#include "Projector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The corner of a grid square: (row r, column c), (r, c+1), (r+1, c), (r+1, c+1). In the
// direction grid a larger row is a steeper dip and a larger column a larger azimuth.
enum TDataLocation : int
{
    dlLinksOben = 0,
    dlRechtsOben = 1,
    dlLinksUnten = 2,
    dlRechtsUnten = 3
};

// The data direction of a piece, by the corners (the higher count of each crossed edge) at its
// first and its second point.
inline constexpr std::array<std::array<TDataDirection, 4>, 4> MapDataLocationToDataDirection = {{
    {ddRight, ddLeft, ddRight, ddRight},
    {ddRight, ddLeft, ddLeft, ddLeft},
    {ddLeft, ddLeft, ddLeft, ddRight},
    {ddRight, ddRight, ddLeft, ddRight},
}};

using TNotifySegmentFound = std::function<void(const TKoordinatenSegment& ASegment)>;

class TContourierer : public TObject
{
public:
    // Neither is owned; both must outlive the contourer and its levels.
    TContourierer(TCountingGridBase& AGrid, TProjector& AProjector);

    const char* ClassName() const override { return "TContourierer"; }

    TCountingGridBase& Grid() const { return FGrid; }
    TProjector& Projector() const { return FProjector; }

    // Calls ASegmentFound for every piece of the contour at a level given in counts, square by
    // square, row by row.
    void Scan(double AGrenzwertAbsolut, const TNotifySegmentFound& ASegmentFound) const;

    // The point of an edge where the counts reach the level: linear between the projected cells,
    // at t = ADifferenz / ADelta kept within [0.01, 0.99], off the grid nodes.
    static TKoordinate Interpolate(const TKoordinate& AK1, const TKoordinate& AK2, double ADelta, double ADifferenz);

private:
    TCountingGridBase& FGrid;
    TProjector& FProjector;
};

// One contour level with its polylines.
class TIsolinie : public TObject
{
public:
    explicit TIsolinie(TContourierer& AContourierer);
    ~TIsolinie() override;
    TIsolinie(const TIsolinie&) = delete;
    TIsolinie& operator=(const TIsolinie&) = delete;

    const char* ClassName() const override { return "TIsolinie"; }

    TContourierer& Contourierer() const { return FContourierer; }
    // Signalled with the level as payload when a property changes.
    TBroadcaster& OnChange() { return FOnChange; }

    TGraphicsColor Color() const { return FColor; }
    bool Show() const { return FShow; }
    bool Filled() const { return FFilled; }
    double GrenzwertInProzent() const { return FGrenzwertInProzent; }
    bool Dirty() const { return FDirty; }

    // A differing value is stored and signalled; the polylines stay.
    void SetColor(TGraphicsColor AValue);
    void SetShow(bool AValue);
    // A differing value (a NaN always differs) is stored, marks the level dirty and is signalled.
    void SetFilled(bool AValue);
    void SetGrenzwertInProzent(double AValue);
    // No signal.
    void SetDirty(bool AValue) { FDirty = AValue; }

    // These three rebuild a dirty level first.
    std::int32_t GetLineCount();
    // The points of polyline AIndex, first to last; an index outside raises ERangeError.
    TKoordinateArray GetLine(std::int32_t AIndex);
    TDataDirection GetDataDirection(std::int32_t AIndex);

    // The polylines as they are, without a rebuild.
    std::int32_t LineCount() const { return static_cast<std::int32_t>(FSegments.size()); }
    const TIsolinenSegment& Segment(std::int32_t AIndex) const;

    void Clear();
    void AddSegment(std::unique_ptr<TIsolinenSegment> ASegment);
    // Unlinks a polyline and hands it over.
    std::unique_ptr<TIsolinenSegment> RemoveSegment(std::int32_t AIndex);

    // Chains one piece into the polylines: onto the first one it fits, merging a later one it
    // also fits; otherwise it starts a polyline of its own.
    void Add(const TKoordinatenSegment& ASegment);
    // Traces the level anew. An error while chaining, closing or merging leaves what was built
    // and the level dirty.
    void Update();
    // For a filled level: closing, then hole merging; the outer circle when nothing was traced
    // but the net lies above the level.
    void PostProduction();
    // Joins open polylines that end on the primitive circle along it, then closes the nearly
    // closed ones.
    void AttemptToClose();
    // Cuts every ring into the ring around it, so that each outer ring with its holes is one
    // polygon.
    void MergeInnerSegments();
    // The primitive circle as a counter-clockwise ring with the counts inside (ddLeft): points at
    // 0 and 3 degrees, then every whole degree from 6 to 360.
    static std::unique_ptr<TIsolinenSegment> CreateOuterCircle();

private:
    void Rebuild();
    // Add, answering the index of the polyline that a merge removed (or npos).
    std::size_t Chain(const TKoordinatenSegment& ASegment);
    // The ends of open polylines that lie on the circle, by polar angle.
    std::vector<TIsolineSegmentEndInfo> FillListWithOpenSegments() const;
    void CloseSegmentsOnCircle();
    // Walks along the circle from AS1's point to AS2's in steps of 3 degrees.
    void CloseSegments(const TIsolineSegmentEndInfo& AS1, const TIsolineSegmentEndInfo& AS2);
    void CloseEasylyCloseableSegments();
    static void AddSegmentToRoots(TIsolinienSegmentTree::TChildren& ARoots, std::unique_ptr<TIsolinenSegment> ARing);
    static void FindAndRepairHoles(TIsolinienSegmentTree::TChildren& ARoots);

    TContourierer& FContourierer;
    std::vector<std::unique_ptr<TIsolinenSegment>> FSegments;
    TBroadcaster FOnChange;
    TBroadcastHandle FProjectorHandle = 0;
    TBroadcastHandle FGridHandle = 0;
    TGraphicsColor FColor = 0;
    bool FDirty = true;
    bool FFilled = false;
    bool FShow = false;
    double FGrenzwertInProzent = 1.0;
};
