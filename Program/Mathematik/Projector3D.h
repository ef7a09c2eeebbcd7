#pragma once

// The perspective viewing pipeline of the three-dimensional view: a camera on a sphere around
// the origin, turned by a horizontal and a vertical angle, looking at the origin from an
// adjustable perspective distance, mapping scene points to pixels of a frame of given size.
// Every change of angle or distance is broadcast so that the view repaints.

#include "Broadcaster.h"
#include "HomogeneKoordinaten.h"
#include "Object.h"
#include "Types2D.h"
#include "Vector.h"
#include "Vector2D.h"

#include <cstdint>
#include <iosfwd>

// A frame size in pixels.
struct TSize
{
    int cx = 0;
    int cy = 0;

    friend constexpr bool operator==(const TSize& ALeft, const TSize& ARight) = default;
};

std::ostream& operator<<(std::ostream& AStream, const TSize& ASize);

class TProjector3D : public TObject
{
public:
    TProjector3D();
    TProjector3D(const TProjector3D&) = delete;
    TProjector3D& operator=(const TProjector3D&) = delete;

    const char* ClassName() const override { return "TProjector3D"; }

    std::int32_t Distance() const { return FDistance; }
    // Values <= 0 become 1.
    void SetDistance(std::int32_t AValue);
    TSize Frame() const { return FFrame; }
    // Recomputes without a signal: the owner repaints anyway because it was resized. A frame
    // without width or height has no picture and is ignored.
    void SetFrame(TSize AValue);
    // Degrees, no range limits.
    std::int32_t HorizontalAngle() const { return FHorizontalAngle; }
    void SetHorizontalAngle(std::int32_t AValue);
    std::int32_t VerticalAngle() const { return FVerticalAngle; }
    void SetVerticalAngle(std::int32_t AValue);

    TBroadcaster& ProjectorHasChanged() { return FProjectorHasChanged; }
    void SignalProjectorHasChanged();

    // The pixel position of a scene point in the frame.
    TVector2D Project(const TVector3& APoint) const;

    // The intermediate stages of the pipeline, for tracing.
    const TVector3& DbgVPN() const { return FVPN; }
    const TVector3& DbgVUP() const { return FVUP; }
    const TVector3& DbgVRP() const { return FVRP; }
    const TVector3& DbgPRP() const { return FPRP; }
    const TVector3& DbgVRPPrime() const { return FVRPPrime; }
    const THomogeneMatrix& DbgTransVRP() const { return FTransVRP; }
    const THomogeneMatrix& DbgRotVRC() const { return FRotVRC; }
    const THomogeneMatrix& DbgTransPRP() const { return FTransPRP; }
    const THomogeneMatrix& DbgShearXY() const { return FShearXY; }
    const THomogeneMatrix& DbgScale() const { return FScale; }
    const THomogeneMatrix& DbgMPer() const { return FMPer; }
    const THomogeneMatrix& DbgTransVP1() const { return FTransVP1; }
    const THomogeneMatrix& DbgScaleVP() const { return FScaleVP; }
    const THomogeneMatrix& DbgTransVP2() const { return FTransVP2; }
    const THomogeneMatrix& DbgFinalMatrix() const { return FFinalMatrix; }

private:
    // Either view angle: stores it in degrees and radians, recomputes and signals a real change.
    void SetAngle(std::int32_t& AAngle, double& AAngleRad, std::int32_t AValue);
    void UpdateViewPlaneInformation();
    void UpdateDistance();
    void UpdatePerspective();
    void CalculateFinalMatrix();

    std::int32_t FDistance = 5;
    double FFar = -2.0;
    TSize FFrame{100, 50};
    std::int32_t FHorizontalAngle = 0;
    double FHorizontalAngleRad = 0.0;
    THomogeneMatrix FMPer;
    TBroadcaster FProjectorHasChanged;
    TVector3 FPRP;
    std::int32_t FPRPDistance = 50;
    THomogeneMatrix FRotVRC;
    THomogeneMatrix FScale;
    THomogeneMatrix FScaleVP;
    THomogeneMatrix FShearXY;
    THomogeneMatrix FTransPRP;
    THomogeneMatrix FTransVP1;
    THomogeneMatrix FTransVP2;
    THomogeneMatrix FTransVRP;
    double FUMax = 0.0;
    double FUMin = 0.0;
    std::int32_t FVerticalAngle = 0;
    double FVerticalAngleRad = 0.0;
    double FVMax = 1.5;
    double FVMin = -1.5;
    std::int32_t FVRPDistance = 3;
    TVector3 FVPN;
    TVector3 FVRP;
    TVector3 FVRPPrime;
    TVector3 FVUP;
    THomogeneMatrix FFinalMatrix;
};
