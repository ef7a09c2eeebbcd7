/*
 * Turns orientations into the wire-frame elements of the 3-D view. Setters convert a changed
 * orientation into vectors around the origin and keep them. Draw then only projects those vectors
 * to pixels and hands them to the drawing routines, so a new projector needs no recalculation.
 * Elements tied to one half of the sphere read the half at draw time. Show() is not consulted by
 * any Draw here, so hiding an element is up to the caller.
 */
#include "Model/Calculator/SceneryElements.h"

#include "Mathematik/HomogeneKoordinaten.h"
#include "Mathematik/Projector3D.h"
#include "Mathematik/RunTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The tolerance below which a coordinate counts as zero on the horizon.
constexpr double CHorizonTolerance = 1e-12;

int TruncToPixel(double AValue)
{
    // NaN fails the comparisons inside clamp and would reach the cast unchanged.
    if (std::isnan(AValue))
        return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(Trunc(std::clamp(AValue, low, high)));
}

// Points meant to lie on the horizon can come out of a rotation with a z such as 6e-17; the
// tolerance keeps them on the shown half.
bool IsLessOrEqualZeroWithRounding(double AValue)
{
    return AValue < 0 || std::abs(AValue) <= CHorizonTolerance;
}

TVector3 UnitVectorOf(const TLinear& ALinear)
{
    return TVector3::CreateLinearGeological(ALinear);
}

// The axis passes through the origin and the angle is in radians.
TVector3 Rotated(const TVector3& APoint, const TVector3& AAxis, double AAngleRad)
{
    return THomogeneMatrix::CreateRotVektor(AAxis, AAngleRad) * APoint;
}
} // namespace

TPoint ProjectToPixel(const TProjector3D& AProjector, const TVector3& APoint)
{
    const TVector2D point = AProjector.Project(APoint);
    return {TruncToPixel(point.X), TruncToPixel(point.Y)};
}

// --- TSEBase ---------------------------------------------------------------------------------

TSEBase::TSEBase(std::string AName, TGraphicsColor AColor) : FColor(AColor), FName(std::move(AName)) {}

void TSEBase::Draw(const TDrawingRoutines& /*ARoutines*/, const TProjector3D& /*AProjector*/) {}

// --- TSELinear -------------------------------------------------------------------------------

void TSELinear::SetLinear(const TLinear& AValue)
{
    // An equal value returns before the ends are computed, so the ends set in the header must fit
    // the initial orientation. They are those of azimuth 0, dip 0, which points north: (0, 3, 0)
    // and (0, -3, 0).
    if (AValue == FLinear)
        return;
    FLinear = AValue;
    const TVector3 unit = UnitVectorOf(AValue);
    FA = 3.0 * unit;
    FB = -3.0 * unit;
}

void TSELinear::Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector)
{
    ARoutines.DrawLine(ProjectToPixel(AProjector, FB), ProjectToPixel(AProjector, FA), Color());
}

// --- TSEPlane --------------------------------------------------------------------------------

void TSEPlane::SetPolarPoint(const TLinear& AValue)
{
    if (AValue == FPolarPoint)
        return;
    FPolarPoint = AValue;
    const TVector3 normal = UnitVectorOf(AValue);
    const double alpha = AValue.GetAlphaRad();
    const double phi = AValue.GetPhiRad();
    // Up the dip of the plane, then along its strike.
    const TVector3 up =
        TVector3::Create(std::sin(phi) * std::sin(alpha), std::sin(phi) * std::cos(alpha), std::cos(phi)).UnitVector();
    // Both vectors are perpendicular to the pole and to each other, so their sums and differences
    // are the corners of a square centred on the origin. For a pole of 0/0, normal is (0, 1, 0),
    // up is (0, 0, 1) and strike is (-1, 0, 0), which gives FA = (1, 0, 1), the start value in the
    // header.
    const TVector3 strike = up.Cross(normal).UnitVector();
    FA = up - strike;
    FB = up + strike;
    FC = -1.0 * up + strike;
    FD = -1.0 * up - strike;
}

void TSEPlane::Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector)
{
    const TPoint a = ProjectToPixel(AProjector, FA);
    const TPoint b = ProjectToPixel(AProjector, FB);
    const TPoint c = ProjectToPixel(AProjector, FC);
    const TPoint d = ProjectToPixel(AProjector, FD);
    ARoutines.DrawLine(b, a, Color());
    ARoutines.DrawLine(c, b, Color());
    ARoutines.DrawLine(d, c, Color());
    ARoutines.DrawLine(a, d, Color());
}

// --- TSEAngle --------------------------------------------------------------------------------

TSEAngle::TSEAngle(std::string AName, TGraphicsColor AColor) : TSEBase(std::move(AName), AColor)
{
    // The setters return early for the initial orientations 0/0 and 90/0, so the vectors have to
    // be computed here once.
    CalculateInternals();
}

void TSEAngle::SetStart(const TLinear& AValue)
{
    if (AValue == FStartLinear)
        return;
    FStartLinear = AValue;
    CalculateInternals();
}

void TSEAngle::SetStop(const TLinear& AValue)
{
    if (AValue == FStopLinear)
        return;
    FStopLinear = AValue;
    CalculateInternals();
}

void TSEAngle::CalculateInternals()
{
    FStartVektor = UnitVectorOf(FStartLinear);
    FStopVektor = UnitVectorOf(FStopLinear);
    // Rounding can carry the product of two unit vectors past 1, where arccos has no value.
    const double cosine = std::clamp(FStartVektor * FStopVektor, -1.0, 1.0);
    FWinkelInRad = std::acos(cosine);
    // Taken before the stop vector may be reversed below: FDrehrichtung refers to this normal, -1
    // turning from start towards stop and 1 away from it. For parallel lines the product is zero,
    // but the angle is then 0 too and Draw makes no rotation.
    FNormal = FStopVektor.Cross(FStartVektor).UnitVector();
    FPoint = FRadius * FStartVektor;
    FDrehrichtung = -1;
    // The arc shows the acute angle: past a right angle it runs towards the reversed stop line.
    if (FWinkelInRad > CPi / 2)
    {
        FWinkelInRad = CPi - FWinkelInRad;
        FDrehrichtung = 1;
        FStopVektor = -1.0 * FStopVektor;
    }
}

void TSEAngle::Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector)
{
    // Whole degrees only; the end point added after the loop covers the remaining fraction. An arc
    // of 45.5 degrees has the start, 45 steps and the end, 47 points in all.
    const std::int64_t steps = Trunc(FWinkelInRad / CDegToRad);
    std::vector<TPoint> points;
    points.reserve(static_cast<std::size_t>(steps) + 2);
    points.push_back(ProjectToPixel(AProjector, FPoint));
    for (std::int64_t i = 1; i <= steps; ++i)
        points.push_back(ProjectToPixel(AProjector, Rotated(FPoint, FNormal, double(i * FDrehrichtung) * CDegToRad)));
    points.push_back(ProjectToPixel(AProjector, FRadius * FStopVektor));
    ARoutines.DrawPolyline(points, Color());
}

// --- TSEAxis ---------------------------------------------------------------------------------

TSEAxis::TSEAxis(std::string AName, TGraphicsColor AXPlusColor, TGraphicsColor AXMinusColor, TGraphicsColor AYPlusColor,
                 TGraphicsColor AYMinusColor, TGraphicsColor AZPlusColor, TGraphicsColor AZMinusColor)
    : TSEBase(std::move(AName), AXPlusColor), FXMinusColor(AXMinusColor), FYMinusColor(AYMinusColor),
      FYPlusColor(AYPlusColor), FZMinusColor(AZMinusColor), FZPlusColor(AZPlusColor)
{
}

void TSEAxis::Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector)
{
    const TPoint origin = ProjectToPixel(AProjector, {0, 0, 0});
    const auto axis = [&](TVector3 AEnd, TGraphicsColor AColor)
    { ARoutines.DrawLine(origin, ProjectToPixel(AProjector, AEnd), AColor); };
    axis({2, 0, 0}, Color());
    axis({-2, 0, 0}, FXMinusColor);
    axis({0, 2, 0}, FYPlusColor);
    axis({0, -2, 0}, FYMinusColor);
    axis({0, 0, 2}, FZPlusColor);
    axis({0, 0, -2}, FZMinusColor);
}

// --- TSEPoint --------------------------------------------------------------------------------

TSEPoint::TSEPoint(std::string AName, TGraphicsColor AColor, bool AFilled)
    : TSESphereAware(std::move(AName), AColor), FFilled(AFilled)
{
}

void TSEPoint::SetLinear(const TLinear& AValue)
{
    if (AValue == FLinear)
        return;
    FLinear = AValue;
    FPoint = UnitVectorOf(AValue);
}

void TSEPoint::Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector)
{
    // On the upper half the line meets the sphere at the antipode.
    const TVector3 point = ShowLowerSphere() ? FPoint : -1.0 * FPoint;
    // The radius is in pixels, so the mark keeps its size at any distance. A horizontal line to
    // the north is marked at (0, 1, 0) on the lower half and at (0, -1, 0) on the upper.
    ARoutines.DrawCircle(ProjectToPixel(AProjector, point), 3, FFilled, Color());
}

// --- TSEPlaneCut -----------------------------------------------------------------------------

void TSEPlaneCut::SetPolarPoint(const TLinear& AValue)
{
    if (AValue == FPolarPoint)
        return;
    FPolarPoint = AValue;
    FDrehachse = UnitVectorOf(AValue);
    // The start point must be perpendicular to the axis, otherwise the rotation in Draw would
    // trace a smaller circle.
    FPointOnCut = UnitVectorOf(AValue.ToNormal());
}

void TSEPlaneCut::Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector)
{
    const double side = ShowLowerSphere() ? 1.0 : -1.0;
    // Multiplying by side turns the test z <= 0 into z >= 0 for the upper half. A horizontal plane
    // has all its points on the horizon, so its full circle shows on either half.
    const auto shown = [side](const TVector3& APoint) { return IsLessOrEqualZeroWithRounding(side * APoint.Z); };
    // Ten degrees in radians; 36 steps close the circle.
    constexpr double step = 0.17453292519943295;
    TVector3 previous = FPointOnCut;
    double angle = 0.0;
    for (int k = 1; k <= 36; ++k)
    {
        angle += step;
        // Rotated from the fixed start point, not from the previous one, so errors of the points
        // do not build up. From (0, 0, -1) about (0, 1, 0), steps 9 and 27 land on the horizon.
        const TVector3 next = Rotated(FPointOnCut, FDrehachse, angle);
        // A chord crossing the horizon is left out rather than drawn through the hidden half.
        if (shown(previous) && shown(next))
            ARoutines.DrawLine(ProjectToPixel(AProjector, previous), ProjectToPixel(AProjector, next), Color());
        previous = next;
    }
}

// --- TSEHalfSphere ---------------------------------------------------------------------------

void TSEHalfSphere::Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector)
{
    const double s = ShowLowerSphere() ? 1.0 : -1.0;
    std::vector<TPoint> points;
    // Rotates AStart about the origin in one-degree steps, then shifts it to ACenter; AStart is
    // therefore relative to the centre. The sign s sends the meridians down or up, while for the
    // closed parallels it only changes the direction of travel.
    const auto drawArc = [&](const TVector3& ACenter, const TVector3& ANormal, const TVector3& AStart, int AStepCount)
    {
        points.clear();
        points.push_back(ProjectToPixel(AProjector, AStart + ACenter));
        const THomogeneMatrix shift = THomogeneMatrix::CreateTranslation(ACenter);
        for (int i = 1; i <= AStepCount; ++i)
            points.push_back(ProjectToPixel(
                AProjector, shift * THomogeneMatrix::CreateRotVektor(ANormal, s * i * CDegToRad) * AStart));
        ARoutines.DrawPolyline(points, Color());
    };
    // Meridians: half great circles from a horizon point through the nadir (or zenith).
    for (int i = 0; i <= 18; ++i)
    {
        const double a = 10.0 * i * CDegToRad;
        // For i = 0 the arc runs from (0, 1, 0) through (0, 0, -s) to (0, -1, 0). The last one, i
        // = 18, covers the same half circle from the other end.
        drawArc({0, 0, 0}, {-std::cos(a), std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, 180);
    }
    // Parallels every 10 degrees below (or above) the horizon; the last one is a single point.
    for (int i = 0; i <= 9; ++i)
    {
        const double a = s * 10.0 * i * CDegToRad;
        // On the lower half, i = 3 gives a centre at z = -0.5 and a radius of about 0.866. The
        // sign in a moves only the centre, as the cosine is the same for both halves.
        drawArc({0, 0, -std::sin(a)}, {0, 0, 1}, {std::cos(a), 0, 0}, 360);
    }
}
