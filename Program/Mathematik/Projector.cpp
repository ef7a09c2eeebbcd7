/*
 * Maps orientations to net points and back under four projections, each written as a radius
 * formula and its inverse. Both directions read the same projection type and hemisphere sign, so a
 * round trip holds only while neither setting changes. The pixel overloads shift and scale around
 * the unit-circle versions, and setting changes are announced through the broadcaster.
 */
#include "Projector.h"

#include "RunTime.h"

#include <cmath>
#include <numbers>

namespace
{
double SphereFactor(TSphereType ASphereType)
{
    // Being +1 or -1, the factor is its own inverse, so both directions multiply by it.
    return UmrechnungsfaktorSphere[ASphereType == stUpper ? 0 : 1];
}
} // namespace

TProjectionType ToProjectionType(std::int32_t AValue)
{
    // Checked here because SetProjectionType stores its argument unchecked, and a bad value would
    // raise only once something is projected.
    if (AValue < ptLambert || AValue > ptKavraiskii)
        throw EProjectorException(Format("Wert für ProjectionType (%d) nicht im gültigen Bereich 0..%d",
                                         {std::int64_t{AValue}, std::int64_t{ptKavraiskii}}));
    return static_cast<TProjectionType>(AValue);
}

TSphereType ToSphereType(std::int32_t AValue)
{
    if (AValue < stUpper || AValue > stLower)
        throw EProjectorException(Format("Wert für SphereType (%d) nicht im gültigen Bereich 0..%d",
                                         {std::int64_t{AValue}, std::int64_t{stLower}}));
    return static_cast<TSphereType>(AValue);
}

void TProjector::SetProjectionType(TProjectionType AValue)
{
    FProjectionType = AValue;
    SignalChange();
}

void TProjector::SetSphereType(TSphereType AValue)
{
    FSphereType = AValue;
    SignalChange();
}

void TProjector::SignalChange()
{
    FOnChangeBroadcast.Signal(this);
}

void TProjector::Reset()
{
    // The fields are written directly: the two setters would signal twice, the first time with
    // only one setting restored.
    FProjectionType = ptLambert;
    FSphereType = stLower;
    SignalChange();
}

void TProjector::Project(const TLinear& ALinear, double& AX, double& AY) const
{
    const TLinear L = ALinear.Normalized();
    const double Phi = L.GetPhiRad();
    const double Alpha = L.GetAlphaRad();
    double R = 0;
    // For Phi from 0 to 90 degrees each radius runs from 1 at the rim to 0 at the centre; 30
    // degrees gives 0.707 for Lambert, 0.577 stereographic, 0.866 orthographic and 0.667
    // Kavraiskii.
    switch (FProjectionType)
    {
    case ptLambert:
        R = std::sqrt(1 - std::cos(CPi / 2 - Phi));
        break;
    case ptStereographic:
        R = std::tan(CPi / 4 - Phi / 2);
        break;
    case ptOrthographic:
        R = std::cos(Phi);
        break;
    case ptKavraiskii:
        R = (CPi - 2 * Phi) / CPi;
        break;
    default:
        throw EProjectorException(
            Format("Unerwarteter ProjektionsTyp (%d) in Project", {std::int64_t{FProjectionType}}));
    }
    const double F = SphereFactor(FSphereType);
    AX = F * R * std::sin(Alpha);
    AY = F * R * std::cos(Alpha);
}

TKoordinate TProjector::Project(const TLinear& ALinear) const
{
    double X = 0;
    double Y = 0;
    Project(ALinear, X, Y);
    return TKoordinate::Create(X, Y);
}

TPoint TProjector::Project(const TLinear& ALinear, TPoint ACenter, int ARadius) const
{
    double X = 0;
    double Y = 0;
    Project(ALinear, X, Y);
    return {RoundToPixel(ACenter.X + ARadius * X), RoundToPixel(ACenter.Y - ARadius * Y)};
}

void TProjector::ReverseProject(double AX, double AY, TLinear& ALinear) const
{
    const double F = SphereFactor(FSphereType);
    const double X = F * AX;
    const double Y = F * AY;

    double A = 0;
    // atan covers only half the circle, so the signs choose the rest: X = -1, Y = 1 gives -45 +
    // 360 = 315 degrees, and X = -1, Y = -1 gives 45 + 180 = 225. The centre keeps azimuth 0.
    if (Y != 0)
        A = std::atan(X / Y);
    else if (X != 0)
        A = std::copysign(CPi / 2, X);
    if (Y < 0)
        A += CPi;
    else if (X < 0)
        A += 2 * CPi;

    double Rho = std::sqrt(X * X + Y * Y);
    // Beyond 1, acos could get an argument outside its domain and return NaN; at 1 each formula
    // below gives Phi = 0.
    if (Rho > 1)
        Rho = 1;

    double Phi = 0;
    switch (FProjectionType)
    {
    case ptLambert:
        Phi = CPi / 2 - std::acos(1 - Rho * Rho);
        break;
    case ptStereographic:
        Phi = CPi / 2 - 2 * std::atan(Rho);
        break;
    case ptOrthographic:
        Phi = std::acos(Rho);
        break;
    case ptKavraiskii:
        Phi = (CPi - CPi * Rho) / 2;
        break;
    default:
        throw EProjectorException(
            Format("Unerwarteter ProjektionsTyp (%d) in ReverseProject", {std::int64_t{FProjectionType}}));
    }
    ALinear = TLinear::CreateRad(A, Phi);
}

TLinear TProjector::ReverseProject(TPoint APoint, TPoint ACenter, int ARadius) const
{
    const double DX = static_cast<double>(APoint.X) - ACenter.X;
    const double DY = static_cast<double>(ACenter.Y) - APoint.Y;
    TLinear Result;
    // Unscaled whole-pixel offsets of a point net are 0 (its centre) or at least
    // 1 (outside).
    if (ARadius == 0)
        ReverseProject(DX, DY, Result);
    else
        ReverseProject(DX / ARadius, DY / ARadius, Result);
    return Result;
}
