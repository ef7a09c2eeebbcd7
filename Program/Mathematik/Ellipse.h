#pragma once

// A strain ellipse in picture coordinates: built from three clicks, normalised so that the long
// half-axis comes first, tested for containment, and rasterised into the pixel outline that
// every ellipse drawing is made of.

#include "Types2D.h"

#include <iosfwd>
#include <vector>

// One outline point.
struct TEllipseKoord
{
    double X = 0.0;
    double Y = 0.0;

    static TEllipseKoord Create(double AX, double AY) { return TEllipseKoord{AX, AY}; }
};

using TEllipseKoordList = std::vector<TEllipseKoord>;

struct TEllipseInfo
{
    double Haupt = 0.0; // long half-axis, pixels
    double Neben = 0.0; // short half-axis, pixels
    double Theta = 0.0; // angle of the long axis against the picture's X axis, radians
    TPoint Center{};    // centre pixel

    static TEllipseInfo Create(double AHaupt, double ANeben, double ATheta, TPoint ACenter);
    // The long axis runs from the first to the second point, the third point's distance from
    // that axis is the short half-axis. Theta lies in [-pi/2, pi/2] and does not depend on which
    // end of the axis was clicked first; a vertical axis gives -pi/2.
    static TEllipseInfo Create(TPoint AFirstPoint, TPoint ASecondPoint, TPoint AThirdPoint);

    // Exchanges the half-axes when Neben is the larger and turns Theta by a right angle back
    // into range.
    void Normalize();
    // Inside or on the outline; expects Haupt >= Neben (otherwise no point is inside).
    bool Contains(TPoint APoint) const;
    // Clears the list and fills it with the pixel outline in absolute picture coordinates: one
    // half as centre + offset, then the same offsets as centre - offset. Half-axes that are not
    // finite, not positive, degenerate (product below 5e-7) or absurdly large give no points.
    void CalculatePoints(TEllipseKoordList& AKoordList) const;
};

std::ostream& operator<<(std::ostream& AStream, const TEllipseKoord& AKoord);
std::ostream& operator<<(std::ostream& AStream, const TEllipseInfo& AEllipse);
