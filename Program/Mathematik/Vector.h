#pragma once

#include "Linear.h"

#include <iosfwd>
#include <vector>

// Cartesian form of an orientation. Two fixed frames, never mixed in one computation:
// north-east-down (CreateLinear / ToLinear) and east-north-up (CreateLinearGeological /
// ToLinearGeologicalSystem).
struct TVector3
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    static constexpr TVector3 Create(double AX, double AY, double AZ) { return {AX, AY, AZ}; }
    // Unit vector, X north, Y east, Z down.
    static TVector3 CreateLinear(const TLinear& ALinear);
    // The same from the sine and cosine of azimuth and plunge, however they were found.
    static TVector3 CreateLinear(double ASinAlpha, double ACosAlpha, double ASinPhi, double ACosPhi)
    {
        return {ACosPhi * ACosAlpha, ACosPhi * ASinAlpha, ASinPhi};
    }
    // Unit vector, X east, Y north, Z up.
    static TVector3 CreateLinearGeological(const TLinear& ALinear);

    [[nodiscard]] TVector3 Cross(const TVector3& B) const;
    double Length() const;
    // The vector scaled to length 1; a vector of length <= 0 comes back unchanged.
    [[nodiscard]] TVector3 UnitVector() const;
    // The vector when Z >= 0, else its negation.
    [[nodiscard]] TVector3 OrientToPositiveZ() const;

    // Orientation of a north-east-down vector; keeps its hemisphere (upward gives a negative
    // plunge); not normalised. The zero vector gives (0, 0).
    TLinear ToLinear() const;
    // The azimuth of ToLinear in radians, [0, 2 pi), without working out the plunge.
    double AzimuthRad() const;
    // Lower-hemisphere orientation of an east-north-up vector, normalised. A vertical vector
    // gets the azimuth 90.
    TLinear ToLinearGeologicalSystem() const;

    friend constexpr TVector3 operator+(const TVector3& A, const TVector3& B)
    {
        return {A.X + B.X, A.Y + B.Y, A.Z + B.Z};
    }
    friend constexpr TVector3 operator-(const TVector3& A, const TVector3& B)
    {
        return {A.X - B.X, A.Y - B.Y, A.Z - B.Z};
    }
    friend constexpr TVector3 operator*(double S, const TVector3& A) { return {S * A.X, S * A.Y, S * A.Z}; }
    friend constexpr TVector3 operator*(const TVector3& A, double S) { return {A.X * S, A.Y * S, A.Z * S}; }
    // Dot product.
    friend constexpr double operator*(const TVector3& A, const TVector3& B)
    {
        return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
    }
};

std::ostream& operator<<(std::ostream& AStream, const TVector3& AVector);

// The sine and cosine of ADegrees * TLinear::CFactor bit for bit as the C library gives them;
// those of whole degrees and tenths from -360 to 720 are looked up.
void LibrarySinCosDegrees(double ADegrees, double& ASin, double& ACos);

using TVector3Array = std::vector<TVector3>;

// East-north-up vectors of an orientation list: first every item whose plunge is not exactly 0,
// then the horizontal ones, each group in list order. The running mean of the statistics must
// start from a vector that points into the lower hemisphere.
TVector3Array CreateArrayFromLinearListForRichtungsStatistik(const TLinearList& AList);
// The same vectors written into AResult, whose room is reused: a long list is converted on
// several threads, each writing its own stretch of the result, so the array is the same.
void FillArrayFromLinearListForRichtungsStatistik(const TLinearList& AList, TVector3Array& AResult);
