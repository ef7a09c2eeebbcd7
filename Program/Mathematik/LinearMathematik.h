#pragma once

// Geometric constructions on orientations: rotation, intersection of planes, the plane through
// two lines, angles, the bisecting plane, apparent and true dip, strike and the mean axis of a
// set of lines. Stateless; degenerate input (parallel planes, equal lines, an empty list) gives
// the conversions of the zero vector rather than an error.

#include "Linear.h"
#include "Vector.h"

#include <span>
#include <vector>

// The line turned right-handed about the axis, lower hemisphere.
TLinear RotateLinear(const TLinear& ALinear, const TLinear& ADrehachse, double AWinkelInRad);
// The intersection line of two planes, lower hemisphere; parallel planes give (0, 0).
TLinear CrossSectionOfTwoPlanes(const TLinear& APlane1, const TLinear& APlane2);
// The line normal to two lines, lower hemisphere; parallel lines give (0, 0).
TLinear NormalFromTwoLinears(const TLinear& ALinear1, const TLinear& ALinear2);
// The plane containing both lines.
TLinear PlaneFromTwoLinears(const TLinear& ALinear1, const TLinear& ALinear2);
// The acute angle between two axes, whichever ends were given, in [0, pi/2].
double AngleBetweenLinearsInRad(const TLinear& ALinear1, const TLinear& ALinear2);
double AngleBetweenPlanesInRad(const TLinear& APlane1, const TLinear& APlane2);
// A bisecting plane of the two planes, in whole degrees.
TLinear SymmetryPlane(const TLinear& APlane1, const TLinear& APlane2);
// ATrueLinear: dip direction and true dip of a plane; of AProfile only the azimuth counts.
TLinear CalculateApparentDipFromTrueDip(const TLinear& ATrueLinear, const TLinear& AProfile);
// Of ADirectionOfRealDip only the azimuth counts.
TLinear CalculateTrueDipFromApparentDip(const TLinear& AApparentLinear, const TLinear& ADirectionOfRealDip);
// The strike line, 90 degrees anticlockwise of the dip direction.
TLinear CalculateStrikeFromPlane(const TLinear& APlane);
// Mean axis of the lines, lower hemisphere, whole degrees; an empty list gives (90, 0).
TLinear CalculateCenterOfGravity(const std::vector<TLinear>& AList);
// Hemisphere-consistent sum of unit vectors: a vector pointing more than 90 degrees away from
// the running mean is counted from its other end. The first vector fixes the ends, so the result
// depends on the order. Its length is the resultant length R of the direction statistics.
TVector3 CalculateCenterOfGravityVector(std::span<const TVector3> AArray);
