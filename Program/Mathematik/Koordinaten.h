#pragma once

#include "MyTypes.h"

#include <iosfwd>
#include <vector>

// Turn of three points. The real and the integer tests agree in sign convention.
enum TOrientation : int
{
    oCounterClockwise = 0,
    oCollinear = 1,
    oClockwise = 2
};

// A real plane point; net coordinates are unit-circle points of this type.
struct TKoordinate
{
    double X = 0.0;
    double Y = 0.0;

    static constexpr TKoordinate Create(double AX, double AY) { return {AX, AY}; }

    // Equal within 5e-5 in both coordinates, bounds included.
    friend bool operator==(const TKoordinate& ALeft, const TKoordinate& ARight);
};

std::ostream& operator<<(std::ostream& AStream, const TKoordinate& AKoordinate);

using TKoordinateArray = std::vector<TKoordinate>;

// A point given by angle (radians, kept in [0, 2 pi)) and radius.
struct TPolarKoordinate
{
    static TPolarKoordinate Create(const TKoordinate& AKoord);
    // AAngle in degrees.
    static TPolarKoordinate Create(double ARadius, double AAngle);

    double AngleInRad() const { return FAngleInRad; }
    double Radius() const { return FRadius; }
    double GetAngleGrad() const;
    TKoordinate AsKoordinate() const;

    // Brings the angle into [0, 2 pi); a non-finite angle becomes NaN.
    void NormalizeAngle();

private:
    double FAngleInRad = 0.0;
    double FRadius = 0.0;
};

// A directed segment with the side of its data.
struct TKoordinatenSegment
{
    TKoordinate Beginn;
    TKoordinate Ende;
    TDataDirection Direction = ddRight;

    static constexpr TKoordinatenSegment Create(const TKoordinate& ABeginn, const TKoordinate& AEnde,
                                                TDataDirection ADirection)
    {
        return {ABeginn, AEnde, ADirection};
    }
};

// Coordinates are scaled by 100000 and the cross product truncated to an integer, so every turn
// whose unscaled cross product is below 1e-10 counts as collinear. A NaN coordinate raises
// EInvalidOp.
TOrientation OrientationOfThreeKoordinates(const TKoordinate& A, const TKoordinate& B, const TKoordinate& C);
// Whether APoint lies in the closed bounding box of the segment.
bool IsOnSegment(const TKoordinate& ASegmentBeginn, const TKoordinate& APoint, const TKoordinate& ASegmentEnde);
// Whether the two closed segments meet; touching at an end point counts.
bool DoesIntersect(const TKoordinate& ABeginn1, const TKoordinate& AEnde1, const TKoordinate& ABeginn2,
                   const TKoordinate& AEnde2);
