/*
 * Builds a 3 x 3 turn matrix from an axis and an angle and applies it to directions. Both ways of
 * creating one end in the same cosine-and-sine formula, so they differ only in what the caller has
 * at hand. Rotating a line converts it to a vector, multiplies, and converts back.
 */
#include "RotationsMatrix.h"

#include <cmath>

TMatrixValues RodriguesMatrix(const TVector3& AAxis, double AAngleRad)
{
    return RodriguesMatrix(AAxis, std::cos(AAngleRad), std::sin(AAngleRad));
}

TMatrixValues RodriguesMatrix(const TVector3& AAxis, double ACos, double ASin)
{
    const double x = AAxis.X;
    const double y = AAxis.Y;
    const double z = AAxis.Z;
    const double c = ACos;
    const double s = ASin;
    const double t = 1.0 - c;
    // Axis (0, 0, 1) with cosine 0 and sine 1 takes (1, 0, 0) to (0, 1, 0).
    return {{{x * x * t + c, x * y * t - s * z, x * z * t + s * y},
             {x * y * t + s * z, y * y * t + c, y * z * t - s * x},
             {x * z * t - s * y, y * z * t + s * x, z * z * t + c}}};
}

TRotationsMatrix TRotationsMatrix::Create(const TLinear& ADrehachse, double ADrehwinkelInRad)
{
    // Starts as all zeros, not as the identity, until the matrix is assigned.
    TRotationsMatrix result;
    result.FMatrix = RodriguesMatrix(TVector3::CreateLinear(ADrehachse), ADrehwinkelInRad);
    return result;
}

TRotationsMatrix TRotationsMatrix::Create(const TVector3& AAxisVector, double ACos, double ASin)
{
    TRotationsMatrix result;
    result.FMatrix = RodriguesMatrix(AAxisVector, ACos, ASin);
    return result;
}

double TRotationsMatrix::GetEntry(int ARow, int ACol) const
{
    // Tested before the shift to zero-based indices, because std::array's operator[] promises no
    // range check.
    if (ARow < 1 || ARow > 3 || ACol < 1 || ACol > 3)
        throw ERangeError("Range check error");
    return FMatrix[ARow - 1][ACol - 1];
}

TVector3 operator*(const TRotationsMatrix& AMatrix, const TVector3& AVector)
{
    const TMatrixValues& m = AMatrix.FMatrix;
    return {m[0][0] * AVector.X + m[0][1] * AVector.Y + m[0][2] * AVector.Z,
            m[1][0] * AVector.X + m[1][1] * AVector.Y + m[1][2] * AVector.Z,
            m[2][0] * AVector.X + m[2][1] * AVector.Y + m[2][2] * AVector.Z};
}

TLinear TRotationsMatrix::Rotate(const TLinear& ALinear) const
{
    return Rotate(TVector3::CreateLinear(ALinear));
}

TLinear TRotationsMatrix::Rotate(const TVector3& AVector) const
{
    TVector3 w = *this * AVector;
    // Z points down, so a negative Z is the upper end; negating all three components keeps the
    // same line.
    if (w.Z < 0.0)
        w = -1.0 * w;
    return w.ToLinear();
}
