#pragma once

// Where an orientation lands in the net and which orientation lies under a net
// point. Every net document owns one projector; its layers, its contour tracer
// and its mouse read-out all project through it, so a change of projection or
// hemisphere redraws every layer of that net.

#include "Broadcaster.h"
#include "Exceptions.h"
#include "Koordinaten.h"
#include "Linear.h"
#include "MyTypes.h"
#include "Object.h"
#include "Types2D.h"

#include <array>
#include <cstdint>

// Ordinals are stored in document files: never reorder. A fixed underlying type keeps a bad
// stored value representable until ToProjectionType rejects it.
enum TProjectionType : int
{
    ptLambert = 0,       // equal-area
    ptStereographic = 1, // equal-angle
    ptOrthographic = 2,
    ptKavraiskii = 3 // equidistant
};

// The sign applied to both net coordinates: the upper hemisphere is the point
// reflection of the lower one through the net centre.
inline constexpr std::array<int, 2> UmrechnungsfaktorSphere = {-1, +1};

class EProjectorException : public Exception
{
public:
    using Exception::Exception;
};

// Stored ordinals to enumerations; values outside raise EProjectorException.
TProjectionType ToProjectionType(std::int32_t AValue);
TSphereType ToSphereType(std::int32_t AValue);

class TProjector : public TObject
{
public:
    // Lambert, lower hemisphere; no signal.
    TProjector() = default;
    TProjector(const TProjector&) = delete;
    TProjector& operator=(const TProjector&) = delete;

    const char* ClassName() const override { return "TProjector"; }

    TBroadcaster& OnChangeBroadcast() { return FOnChangeBroadcast; }

    TProjectionType ProjectionType() const { return FProjectionType; }
    TSphereType SphereType() const { return FSphereType; }
    // Both signal on every call, also for the current value.
    void SetProjectionType(TProjectionType AValue);
    void SetSphereType(TSphereType AValue);

    void SignalChange();
    // Lambert, lower hemisphere, then one signal.
    void Reset();

    // Net coordinates: x east, y north, primitive circle of radius 1 around (0,
    // 0).
    void Project(const TLinear& ALinear, double& AX, double& AY) const;
    TKoordinate Project(const TLinear& ALinear) const;
    // Pixel in a net of that centre and radius (pixel y grows downward), rounded
    // half to even.
    TPoint Project(const TLinear& ALinear, TPoint ACenter, int ARadius) const;

    // The orientation under a net point; points outside the net read as
    // horizontal directions.
    void ReverseProject(double AX, double AY, TLinear& ALinear) const;
    // The mouse read-out. A net of radius 0 is a single point: its centre reads
    // as the vertical, every other pixel as the horizontal direction towards it.
    TLinear ReverseProject(TPoint APoint, TPoint ACenter, int ARadius) const;

private:
    TBroadcaster FOnChangeBroadcast;
    TProjectionType FProjectionType = ptLambert;
    TSphereType FSphereType = stLower;
};
