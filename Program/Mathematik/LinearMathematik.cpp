#include "LinearMathematik.h"

#include "RotationsMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double CSqrt2 = 1.4142135623730951;

TVector3 LowerVector(const TLinear& ALinear)
{
    return TVector3::CreateLinear(ALinear).OrientToPositiveZ();
}

TLinear LowerNormalOf(const TVector3& A, const TVector3& B)
{
    return A.Cross(B).OrientToPositiveZ().ToLinear();
}
} // namespace

TLinear RotateLinear(const TLinear& ALinear, const TLinear& ADrehachse, double AWinkelInRad)
{
    return TRotationsMatrix::Create(ADrehachse, AWinkelInRad).Rotate(ALinear);
}

TLinear CrossSectionOfTwoPlanes(const TLinear& APlane1, const TLinear& APlane2)
{
    return LowerNormalOf(LowerVector(APlane1.ToNormal()), LowerVector(APlane2.ToNormal()));
}

TLinear NormalFromTwoLinears(const TLinear& ALinear1, const TLinear& ALinear2)
{
    return LowerNormalOf(LowerVector(ALinear1), LowerVector(ALinear2));
}

TLinear PlaneFromTwoLinears(const TLinear& ALinear1, const TLinear& ALinear2)
{
    return NormalFromTwoLinears(ALinear1, ALinear2).ToNormal();
}

double AngleBetweenLinearsInRad(const TLinear& ALinear1, const TLinear& ALinear2)
{
    // Equal axes may give a dot product just above 1; keep arccos defined.
    const double D = std::clamp(LowerVector(ALinear1) * LowerVector(ALinear2), -1.0, 1.0);
    const double A = std::acos(D);
    return A > std::numbers::pi / 2 ? std::numbers::pi - A : A;
}

double AngleBetweenPlanesInRad(const TLinear& APlane1, const TLinear& APlane2)
{
    return AngleBetweenLinearsInRad(APlane1.ToNormal(), APlane2.ToNormal());
}

TLinear SymmetryPlane(const TLinear& APlane1, const TLinear& APlane2)
{
    const TVector3 V1 = TVector3::CreateLinearGeological(APlane1.ToNormal());
    const TVector3 V2 = TVector3::CreateLinearGeological(APlane2.ToNormal());
    const TVector3 S = (V1.UnitVector() + V2.UnitVector()).Length() >= CSqrt2 ? V1 + V2 : V1 - V2;
    return S.ToLinearGeologicalSystem().RoundGrad().ToNormal();
}

TLinear CalculateApparentDipFromTrueDip(const TLinear& ATrueLinear, const TLinear& AProfile)
{
    const double Delta = std::abs(ATrueLinear.GetAlphaRad() - AProfile.GetAlphaRad());
    const double Phi = std::atan(std::tan(ATrueLinear.GetPhiRad()) * std::cos(Delta));
    return TLinear::CreateRad(AProfile.GetAlphaRad(), Phi).ToPositiveDip();
}

TLinear CalculateTrueDipFromApparentDip(const TLinear& AApparentLinear, const TLinear& ADirectionOfRealDip)
{
    const double T = std::tan(AApparentLinear.GetPhiRad());
    const double C = std::cos(std::abs(AApparentLinear.GetAlphaRad() - ADirectionOfRealDip.GetAlphaRad()));
    double Phi = 0;
    if (C != 0)
        Phi = std::atan(T / C);
    else if (T != 0)
        Phi = std::copysign(std::numbers::pi / 2, T);
    return TLinear::CreateRad(ADirectionOfRealDip.GetAlphaRad(), Phi).ToPositiveDip();
}

TLinear CalculateStrikeFromPlane(const TLinear& APlane)
{
    return TLinear::Create(APlane.Alpha() - 90, 0).Normalized();
}

TLinear CalculateCenterOfGravity(const std::vector<TLinear>& AList)
{
    const TVector3Array Vectors = CreateArrayFromLinearListForRichtungsStatistik(AList);
    const TVector3 Sum = CalculateCenterOfGravityVector(Vectors);
    return Sum.UnitVector().OrientToPositiveZ().ToLinearGeologicalSystem().RoundGrad();
}

TVector3 CalculateCenterOfGravityVector(std::span<const TVector3> AArray)
{
    if (AArray.empty())
        return TVector3::Create(0, 0, 0);
    TVector3 Sum = AArray[0];
    TVector3 Mean = AArray[0].UnitVector();
    for (std::size_t I = 1; I < AArray.size(); ++I)
    {
        TVector3 V = AArray[I];
        if ((Mean + V).Length() < CSqrt2)
            V = V * -1.0;
        Sum = Sum + V;
        const double Length = Sum.Length();
        Mean = Length > 0 ? TVector3::Create(Sum.X / Length, Sum.Y / Length, Sum.Z / Length) : Sum;
    }
    return Sum;
}
