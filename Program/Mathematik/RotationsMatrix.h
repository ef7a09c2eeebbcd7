#pragma once

#include "Linear.h"
#include "Vector.h"

#include <array>

// Row first; indexed 1..3 through GetEntry.
using TMatrixValues = std::array<std::array<double, 3>, 3>;

// The matrix of a right-handed turn about AAxis (Rodrigues form). The axis is taken as given, so
// only a unit axis gives a pure rotation.
TMatrixValues RodriguesMatrix(const TVector3& AAxis, double AAngleRad);
// The same matrix from the cosine and sine of the angle, for callers that turn by the same angles
// again and again.
TMatrixValues RodriguesMatrix(const TVector3& AAxis, double ACos, double ASin);

// Rotation of orientations about an arbitrary axis, right-handed about the axis vector in the
// north-east-down frame.
struct TRotationsMatrix
{
    static TRotationsMatrix Create(const TLinear& ADrehachse, double ADrehwinkelInRad);
    // The matrix of Create from the axis's vector (TVector3::CreateLinear of the axis) and the
    // cosine and sine of the angle: the same values without working them out again.
    static TRotationsMatrix Create(const TVector3& AAxisVector, double ACos, double ASin);

    // Indices 1..3; anything else raises ERangeError.
    double GetEntry(int ARow, int ACol) const;

    // The rotated orientation as the lower-hemisphere end of its axis (plunge >= 0).
    TLinear Rotate(const TLinear& ALinear) const;
    // The same from the orientation's vector (TVector3::CreateLinear).
    TLinear Rotate(const TVector3& AVector) const;

    friend TVector3 operator*(const TRotationsMatrix& AMatrix, const TVector3& AVector);

private:
    TMatrixValues FMatrix{};
};
