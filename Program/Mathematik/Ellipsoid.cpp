#include "Ellipsoid.h"

#include <cmath>
#include <limits>

namespace
{

// 1 / sqrt(3): the natural octahedral shear strain is the root of the summed squared differences
// of the natural strains over sqrt(3).
constexpr double COneOverSqrt3 = 0.5773502691896257;

double AxisFromElongation(double AElongation)
{
    return (AElongation * 50.0 + 50.0) * 2.0;
}

} // namespace

void TEllipsoid::SetAxis(double& AAxis, double AValue)
{
    if (AAxis == AValue)
        return;
    AAxis = AValue;
    FElongationDirty = true;
    FLodeEpsilonSDirty = true;
}

void TEllipsoid::SetLangeAchse(double AValue)
{
    SetAxis(FLangeAchse, AValue);
}

void TEllipsoid::SetMittlereAchse(double AValue)
{
    SetAxis(FMittlereAchse, AValue);
}

void TEllipsoid::SetKurzeAchse(double AValue)
{
    SetAxis(FKurzeAchse, AValue);
}

void TEllipsoid::SetElongation(double& AElongation, double& AAxis, double AValue)
{
    const double axis = AxisFromElongation(AValue);
    // An equal elongation is only "nothing to do" while the stored elongations are current and
    // the axis already belongs to it; otherwise the axis would keep a value of the other mode.
    if (!FElongationDirty && AElongation == AValue && AAxis == axis)
        return;
    AElongation = AValue;
    AAxis = axis;
    FElongationDirty = false;
    FLodeEpsilonSDirty = true;
}

void TEllipsoid::SetElongation1(double AValue)
{
    SetElongation(FElongation1, FLangeAchse, AValue);
}

void TEllipsoid::SetElongation2(double AValue)
{
    SetElongation(FElongation2, FMittlereAchse, AValue);
}

void TEllipsoid::SetElongation3(double AValue)
{
    SetElongation(FElongation3, FKurzeAchse, AValue);
}

double TEllipsoid::GetElongation1() const
{
    if (FElongationDirty)
        CalculateElongationen();
    return FElongation1;
}

double TEllipsoid::GetElongation2() const
{
    if (FElongationDirty)
        CalculateElongationen();
    return FElongation2;
}

double TEllipsoid::GetElongation3() const
{
    if (FElongationDirty)
        CalculateElongationen();
    return FElongation3;
}

double TEllipsoid::GetLode() const
{
    if (FLodeEpsilonSDirty)
        CalculateLodeAndEpsilonS();
    return FLode;
}

double TEllipsoid::GetEpsilonS() const
{
    if (FLodeEpsilonSDirty)
        CalculateLodeAndEpsilonS();
    return FEpsilonS;
}

void TEllipsoid::CalculateElongationen() const
{
    // Radius of the sphere of equal volume. A negative volume has no such sphere; NaN says so
    // instead of inventing a negative radius.
    const double volume = FLangeAchse * FMittlereAchse * FKurzeAchse / 8.0;
    const double r = volume >= 0.0 ? std::cbrt(volume) : std::numeric_limits<double>::quiet_NaN();
    FElongation1 = (FLangeAchse / 2.0 - r) / r;
    FElongation2 = (FMittlereAchse / 2.0 - r) / r;
    FElongation3 = (FKurzeAchse / 2.0 - r) / r;
    FElongationDirty = false;
    FLodeEpsilonSDirty = true;
}

void TEllipsoid::CalculateLodeAndEpsilonS() const
{
    const double e1 = std::log(1.0 + GetElongation1());
    const double e2 = std::log(1.0 + GetElongation2());
    const double e3 = std::log(1.0 + GetElongation3());
    FEpsilonS = std::sqrt((e1 - e2) * (e1 - e2) + (e2 - e3) * (e2 - e3) + (e3 - e1) * (e3 - e1)) * COneOverSqrt3;
    FLode = e1 == e3 ? 0.0 : (2.0 * e2 - e1 - e3) / (e1 - e3);
    FLodeEpsilonSDirty = false;
}
