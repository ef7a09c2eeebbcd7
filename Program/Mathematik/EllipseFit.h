#pragma once

// Ellipses and outlines of the 2-D strain methods: the least-squares ellipse through a traced
// grain outline (the direct, numerically stable method of Halir and Flusser on data centred at
// the outline's mean point), and the closed outline of about a dozen vertices on an ellipse.

#include "Ellipse.h"
#include "MyMathRoutines.h"

#include <array>

// The conic A x^2 + B x y + C y^2 + D x + E y + F = 0 in picture coordinates; after a fit the six
// coefficients form a unit vector, before it they are all 0. Their common sign is arbitrary.
struct TParameter
{
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    double D = 0.0;
    double E = 0.0;
    double F = 0.0;
};

// What the fit of a conic to an ellipse met.
enum TEllipseFitResult : int
{
    efrFailed = 0,
    efrOk = 1,
    // Both eigenvalues of the quadratic part lie nearer to A than to C: the ellipse was still
    // computed; the caller may want to tell the user (the window beeps).
    efrOkUnusualEigenvalues = 2
};

// The least-squares conic through the outline's points (the repeated closing point included).
// False for fewer than 5 points, a singular scatter matrix, a failed eigen decomposition or no
// eigenvector meeting the ellipse condition 4AC - B^2 > 0.
bool CalculateParameter(const TPointArray& APolygon, TParameter& AParameter);
// Half-axes, angle and centre of the conic. Fails for a conic that is no real ellipse
// (4AC - B^2 <= 0, negative or non-finite radicands) and for a centre beyond the integer range.
// Theta lies in (-pi/4, 3pi/4] and is the direction of the long half-axis; B exactly 0 gives
// Theta 0 for the half-axis along x.
TEllipseFitResult CalculateEllipse(const TParameter& AParameter, TEllipseInfo& AEllipse);
// Both steps; AEllipse is not to be used when the result is efrFailed.
TEllipseFitResult CalculateEllipseFit(const TPointArray& APolygon, TEllipseInfo& AEllipse);

// The nearest integer point, halves to even.
TPoint AsPoint(const TEllipseKoord& APoint);
// A closed outline on the ellipse: every (count div 12)-th outline point (at least every one),
// then the first again. An ellipse without outline points gives its centre twice, so that every
// ellipse has an outline.
TPointArray CalculatePolygon(const TEllipseInfo& AEllipse);
