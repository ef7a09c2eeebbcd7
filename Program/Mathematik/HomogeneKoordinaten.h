#pragma once

// 4 x 4 homogeneous transforms for the perspective pipeline of the three-dimensional view.
// Points are column vectors (x, y, z, 1); a product A * B applies B first.

#include "Vector.h"

#include <array>
#include <vector>

// Row first; FMatrix[r][c] is the entry of row r + 1 and column c + 1.
using TMatrix = std::array<std::array<double, 4>, 4>;

struct THomogeneMatrix
{
    TMatrix FMatrix{};

    void LoadUnitMatrix();

    // Each row must hold exactly four numbers ("Falsche Anzahl in N. Zeile" otherwise).
    static THomogeneMatrix Create(const std::vector<double>& AFirstRow, const std::vector<double>& ASecondRow,
                                  const std::vector<double>& AThirdRow, const std::vector<double>& AFourthRow);
    // Right-handed rotation about the axis (a, b, c) through the origin; the axis is taken as
    // given, so only a unit axis gives a pure rotation.
    static THomogeneMatrix CreateRotVektor(const TVector3& ADrehachse, double AAngleRad);
    static THomogeneMatrix CreateTranslation(const TVector3& AVektor);
    static THomogeneMatrix CreateScaling(double ASX, double ASY, double ASZ);
    // x' = x + ASX z, y' = y + ASY z.
    static THomogeneMatrix CreateShearXY(double ASX, double ASY);
    // w' = z / ADistance.
    static THomogeneMatrix CreatePerspectiveProjection(double ADistance);
};

THomogeneMatrix operator*(const THomogeneMatrix& ALeft, const THomogeneMatrix& ARight);
// The point (x, y, z, 1) transformed and divided by w'. For w' = 0 (a point in the plane of the
// eye) every component becomes its sign times 2147483647.
TVector3 operator*(const THomogeneMatrix& AMatrix, const TVector3& APoint);
