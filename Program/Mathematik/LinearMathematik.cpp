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

namespace
{
// The running sum of unit vectors, each turned round where it points away from the mean so far:
// axes of either sense add up. The rule proper compares |mean + v| with sqrt 2, the mean being
// the sum divided by its length, which puts two square roots and a division between one vector
// and the next. For a unit vector that rule only asks for the sign of sum . v, and wherever that
// sign is beyond doubt (|sum . v| above a millionth of |sum|, a thousand million times any
// rounding of either side) it is taken from the dot product alone; the mean is computed, just as
// before, only for the rare vector nearly square to it, for vectors that are not of unit length
// and for sums that are tiny or not finite. The sums are formed as before, so the result is the
// same to the last bit.
class TCenterOfGravitySum
{
public:
    void Add(const TVector3& AVector)
    {
        if (FCount++ == 0)
            FSum = AVector;
        else
            FSum = Added(FSum, AVector, FCount == 2);
    }
    const TVector3& Sum() const { return FSum; }

    // The sum of the vectors of AArray: the running sum is kept in registers from one vector to
    // the next (held in the object, it went through memory on every step, which cost three times
    // the arithmetic).
    static TVector3 Of(std::span<const TVector3> AArray)
    {
        if (AArray.empty())
            return TVector3::Create(0, 0, 0);
        TVector3 sum = AArray[0];
        for (std::size_t i = 1; i < AArray.size(); ++i)
            sum = Added(sum, AArray[i], i == 1);
        return sum;
    }

private:
    // ASum with AVector added, or taken off where the rule turns it; ASecond: ASum is the first
    // vector alone.
    static TVector3 Added(const TVector3& ASum, const TVector3& AVector, bool ASecond)
    {
        const double dot = ASum * AVector;
        const double sumSquare = ASum * ASum;
        const double vSquare = AVector * AVector;
        bool turn = dot < 0;
        if (!(dot * dot > CSureShare * sumSquare && sumSquare > CSmallestSumSquare &&
              std::fabs(vSquare - 1) < CUnitTolerance)) [[unlikely]]
            turn = TurnByRule(ASum, AVector, ASecond);
        return ASum + (turn ? AVector * -1.0 : AVector);
    }

    // (sum . v)^2 against this share of |sum|^2: the dot product at least 1e-6 |sum|.
    static constexpr double CSureShare = 1e-12;
    // Below this |sum|^2 rounding is no longer relative.
    static constexpr double CSmallestSumSquare = 1e-200;
    // How far |v|^2 may be from 1 for the dot product to decide.
    static constexpr double CUnitTolerance = 1e-9;

    // The rule itself, with the mean: the first vector made unit length, later the sum over its
    // length. Out of line, so that the loop around it keeps the sum in registers.
    [[gnu::noinline]] static bool TurnByRule(const TVector3& ASum, const TVector3& AVector, bool ASecond)
    {
        TVector3 mean = ASum;
        if (ASecond)
            mean = ASum.UnitVector();
        else if (const double length = ASum.Length(); length > 0)
            mean = TVector3::Create(ASum.X / length, ASum.Y / length, ASum.Z / length);
        return (mean + AVector).Length() < CSqrt2;
    }

    std::size_t FCount = 0;
    TVector3 FSum = TVector3::Create(0, 0, 0);
};
} // namespace

TLinear CalculateCenterOfGravity(const std::vector<TLinear>& AList)
{
    // In the order of the statistics' vector array (inclined lines first, then horizontal ones),
    // converted one by one: a list of a million results needs no second array.
    TCenterOfGravitySum sum;
    for (const TLinear& linear : AList)
        if (linear.Phi() != 0.0)
            sum.Add(TVector3::CreateLinearGeological(linear));
    for (const TLinear& linear : AList)
        if (linear.Phi() == 0.0)
            sum.Add(TVector3::CreateLinearGeological(linear));
    return sum.Sum().UnitVector().OrientToPositiveZ().ToLinearGeologicalSystem().RoundGrad();
}

TVector3 CalculateCenterOfGravityVector(std::span<const TVector3> AArray)
{
    return TCenterOfGravitySum::Of(AArray);
}
