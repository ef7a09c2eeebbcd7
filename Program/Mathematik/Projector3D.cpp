/*
 * Turns 3D points into frame coordinates through one matrix composed from a chain of viewing
 * steps. The angles feed the view-plane rotation, the distance the perspective, and the frame the
 * window and viewport. Each setter rebuilds its own steps and then the product that Project reads,
 * so an update must be followed by CalculateFinalMatrix. Angle and distance changes also signal
 * listeners; a frame change does not.
 */
#include "Projector3D.h"

#include <cmath>
#include <numbers>
#include <ostream>

std::ostream& operator<<(std::ostream& AStream, const TSize& ASize)
{
    return AStream << ASize.cx << " x " << ASize.cy;
}

TProjector3D::TProjector3D()
{
    // This shift depends on no setting, so it is built once; the product comes last because it
    // reads the other matrices.
    FTransVP1 = THomogeneMatrix::CreateTranslation(TVector3::Create(-1, -1, -1));
    UpdateViewPlaneInformation();
    UpdateDistance();
    UpdatePerspective();
    CalculateFinalMatrix();
}

void TProjector3D::SetAngle(std::int32_t& AAngle, double& AAngleRad, std::int32_t AValue)
{
    // The degree field and its radian copy arrive as a pair and must change together.
    if (AValue == AAngle)
        return;
    AAngle = AValue;
    AAngleRad = AValue * std::numbers::pi / 180.0;
    UpdateViewPlaneInformation();
    CalculateFinalMatrix();
    SignalProjectorHasChanged();
}

void TProjector3D::SetHorizontalAngle(std::int32_t AValue)
{
    SetAngle(FHorizontalAngle, FHorizontalAngleRad, AValue);
}

void TProjector3D::SetVerticalAngle(std::int32_t AValue)
{
    SetAngle(FVerticalAngle, FVerticalAngleRad, AValue);
}

void TProjector3D::SetDistance(std::int32_t AValue)
{
    if (AValue <= 0)
        AValue = 1;
    // Compared after the clamp, so setting 0 when the distance is already 1 sends no signal.
    if (AValue == FDistance)
        return;
    FDistance = AValue;
    UpdateDistance();
    CalculateFinalMatrix();
    SignalProjectorHasChanged();
}

void TProjector3D::SetFrame(TSize AValue)
{
    // A paint box collapsed to nothing would give an aspect of 0 or infinity and NaN matrices;
    // keep projecting into the last real frame instead.
    if (AValue.cx <= 0 || AValue.cy <= 0)
        return;
    if (AValue == FFrame)
        return;
    FFrame = AValue;
    UpdatePerspective();
    CalculateFinalMatrix();
}

void TProjector3D::SignalProjectorHasChanged()
{
    FProjectorHasChanged.Signal(this);
}

TVector2D TProjector3D::Project(const TVector3& APoint) const
{
    const TVector3 p = FFinalMatrix * APoint;
    return TVector2D::Create(p.X, p.Y);
}

void TProjector3D::UpdateViewPlaneInformation()
{
    const double h = FHorizontalAngleRad;
    const double v = FVerticalAngleRad;
    // Normal and up vector are perpendicular unit vectors at every angle, so the cross products
    // below never vanish, even along the vertical: v = 90 degrees, h = 0 gives normal (0, 1, 0)
    // and up (0, 0, -1).
    FVPN = TVector3::Create(std::cos(v) * std::sin(h), std::sin(v), std::cos(v) * std::cos(h));
    FVUP = TVector3::Create(-std::sin(v) * std::sin(h), std::cos(v), -std::sin(v) * std::cos(h));
    FVRP = static_cast<double>(FVRPDistance) * FVPN;
    FTransVRP = THomogeneMatrix::CreateTranslation(-1.0 * FVRP);

    const TVector3 u = FVUP.Cross(FVPN).UnitVector();
    const TVector3 w = FVPN.Cross(u).UnitVector();
    FRotVRC =
        THomogeneMatrix::Create({u.X, u.Y, u.Z, 0}, {w.X, w.Y, w.Z, 0}, {FVPN.X, FVPN.Y, FVPN.Z, 0}, {0, 0, 0, 1});
}

void TProjector3D::UpdateDistance()
{
    FMPer = THomogeneMatrix::CreatePerspectiveProjection(FDistance / 10.0);
}

void TProjector3D::UpdatePerspective()
{
    const double aspect = static_cast<double>(FFrame.cx) / FFrame.cy;
    FUMin = -aspect * (FVMax - FVMin) / 2.0;
    FUMax = aspect * (FVMax - FVMin) / 2.0;

    FPRP = TVector3::Create(0, 0, FPRPDistance);
    FTransPRP = THomogeneMatrix::CreateTranslation(-1.0 * FPRP);

    // Shear the direction from the projection reference point to the window centre onto the
    // projection axis.
    const TVector3 cw = TVector3::Create((FUMax + FUMin) / 2.0, (FVMax + FVMin) / 2.0, 0.0);
    const TVector3 dop = cw - FPRP;
    // dop.Z equals -FPRPDistance, so that distance must not be 0.
    FShearXY = THomogeneMatrix::CreateShearXY(-dop.X / dop.Z, -dop.Y / dop.Z);

    FVRPPrime = (FShearXY * FTransPRP) * TVector3::Create(0, 0, 0);
    const double c = 2.0 * FVRPPrime.Z;
    const double d = FVRPPrime.Z + FFar;
    FScale = THomogeneMatrix::CreateScaling(c / (d * (FUMax - FUMin)), c / (d * (FVMax - FVMin)), -1.0 / d);

    // With an 800 by 600 frame, x = y = 0 is first shifted to -1, -1, scaled here to 800, -600,
    // then offset by -400, 900 to the frame centre 400, 300.
    FScaleVP = THomogeneMatrix::CreateScaling(-FFrame.cx, FFrame.cy, 2.0);
    // The viewport offsets are computed in single precision.
    const float offsetX = static_cast<float>(FFrame.cx) * -0.5f;
    const float offsetY = static_cast<float>(FFrame.cy) * 1.5f;
    FTransVP2 = THomogeneMatrix::CreateTranslation(TVector3::Create(offsetX, offsetY, 0.0));
}

void TProjector3D::CalculateFinalMatrix()
{
    // The rightmost matrix acts on the point first, so the factors cannot be reordered.
    FFinalMatrix = FTransVP2 * FScaleVP * FTransVP1 * FMPer * FScale * FShearXY * FTransPRP * FRotVRC * FTransVRP;
}
