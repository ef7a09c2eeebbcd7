#pragma once

#include "Exceptions.h"
#include "MyTypes.h"
#include "RunTime.h"

#include <iosfwd>
#include <numbers>
#include <vector>

// Whether the values of a list of TLinear are lines (trend/plunge) or planes (dip direction/dip).
// Kept beside the list, never inside the record.
inline constexpr double CPi = std::numbers::pi;
// One degree in radians.
inline constexpr double CDegToRad = CPi / 180;

enum TDataType : int
{
    dtLinear = 0,
    dtPlane = 1
};

class ELinearException : public Exception
{
public:
    using Exception::Exception;
};

// One orientation in degrees: a line (trend, plunge) or a plane (dip direction, dip), plunge
// positive downward. The record stores exactly what it is given; only Normalized and the
// operations built on it bring values into range.
struct TLinear
{
    // Tolerance of operator==, in degrees.
    static constexpr double CEpsilon = 0.0005;
    // Degrees to radians.
    static constexpr double CFactor = CDegToRad;

    static constexpr TLinear Create(double AAzimut, double AFallwinkel) { return TLinear(AAzimut, AFallwinkel); }
    static constexpr TLinear CreateRad(double AAlphaRad, double APhiRad)
    {
        return TLinear(AAlphaRad / CFactor, APhiRad / CFactor);
    }

    constexpr TLinear() = default;

    constexpr double Alpha() const { return FAlpha; }
    constexpr double Phi() const { return FPhi; }
    constexpr double GetAlphaRad() const { return FAlpha * CFactor; }
    constexpr double GetPhiRad() const { return FPhi * CFactor; }

    // The same direction with azimuth in [0, 360) and plunge in [-90, 90]; an upward direction
    // stays upward. A non-finite angle gives (NaN, NaN), which IsValid refuses.
    [[nodiscard]] TLinear Normalized() const;
    // The same axis with plunge >= 0.
    [[nodiscard]] TLinear ToPositiveDip() const;
    // The pole of a plane, and equally the plane of a pole.
    [[nodiscard]] TLinear ToNormal() const;
    // dtLinear: the record itself; dtPlane: ToNormal; anything else raises ELinearException.
    [[nodiscard]] TLinear ToDataType(TDataType ADataType) const;
    // Both angles rounded to whole degrees, ties to even; an azimuth that rounding alone takes to
    // 360 (359.5 up to below 360) becomes 0. No other normalisation.
    [[nodiscard]] TLinear RoundGrad() const;

    bool IsValid() const;
    // Whether the program takes the record in from outside (typing, paste, import, files): both
    // angles finite and within CMaxInputAngle. Invalid but acceptable values (400, -10) stay
    // legal list contents; only these bounds keep every later step (sorting by rounded
    // differences, whole degrees in files) inside the integer range.
    bool IsAcceptableInput() const;
    // Degrees: the bound of every number taken in, far beyond any measured angle and within the
    // 64 bits in which a rounded difference of two angles is compared.
    static constexpr double CMaxInputAngle = CMaxInputValue;
    // Azimuth difference across north, for azimuths in [0, 360).
    double DeltaAlpha(const TLinear& ALinear) const;
    double DeltaPhi(const TLinear& ALinear) const;

    // Signed remainder: the sign of AValue, magnitude below AModulo. A zero modulus raises
    // EDivByZero, a negative or NaN one ERangeError; a non-finite AValue gives NaN.
    static double Modulo(double AValue, double AModulo);

    // Both angles within CEpsilon (strictly), with no wrap at 360.
    friend bool operator==(const TLinear& ALeft, const TLinear& ARight);

private:
    constexpr TLinear(double AAlpha, double APhi) : FAlpha(AAlpha), FPhi(APhi) {}

    double FAlpha = 0.0;
    double FPhi = 0.0;
};

std::ostream& operator<<(std::ostream& AStream, const TLinear& ALinear);

// The orientation list of the program (a value list) and the array of a polyline on the sphere.
using TLinearList = std::vector<TLinear>;
using TLinearArray = std::vector<TLinear>;

// A sequence of orientations with the side on which it is drawn.
struct TPolyLinear
{
    TLinearArray Lineare;
    TDataDirection DataDirection = ddRight;
};

// Compare result for sorting orientation lists: orders by DESCENDING azimuth, then descending
// plunge, each difference rounded to whole degrees (ties to even), so azimuths within half a
// degree count as equal. Not a strict weak order: sort only with SortLinearList.
int SortLinAsc(const TLinear& AItem1, const TLinear& AItem2);

// Sorts with SortLinAsc through the run-time library's quicksort, whose order of ties the
// statistics depend on.
void SortLinearList(TLinearList& AList);
