/*
 * Builds 4 x 4 matrices and applies them to points in space. The functions that create one kind of
 * transform start from the unit matrix and overwrite just the entries that transform needs, so
 * everything else passes a point through unchanged. Matrices are chained with the matrix product;
 * the point product then adds w = 1, transforms and divides by w' in one step. No state is kept
 * between calls.
 */
#include "HomogeneKoordinaten.h"

#include "Exceptions.h"
#include "RotationsMatrix.h"

#include <string>

namespace
{

THomogeneMatrix UnitMatrix()
{
    THomogeneMatrix m;
    m.LoadUnitMatrix();
    return m;
}

// Replaces the quotient when w' = 0: the sign of the numerator decides, so -3 becomes -2147483647.
// Zero stays 0, and so does NaN, for which both comparisons are false.
double FarAway(double AValue)
{
    constexpr double CMaxLongInt = 2147483647.0;
    if (AValue > 0.0)
        return CMaxLongInt;
    if (AValue < 0.0)
        return -CMaxLongInt;
    return 0.0;
}

} // namespace

void THomogeneMatrix::LoadUnitMatrix()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            FMatrix[r][c] = r == c ? 1.0 : 0.0;
}

THomogeneMatrix THomogeneMatrix::Create(const std::vector<double>& AFirstRow, const std::vector<double>& ASecondRow,
                                        const std::vector<double>& AThirdRow, const std::vector<double>& AFourthRow)
{
    const std::vector<double>* rows[4] = {&AFirstRow, &ASecondRow, &AThirdRow, &AFourthRow};
    THomogeneMatrix m;
    for (int r = 0; r < 4; ++r)
    {
        // Checked before the row is copied, since the loop below takes four entries without a
        // bounds check. The message counts rows from 1.
        if (rows[r]->size() != 4)
            throw Exception("Falsche Anzahl in " + std::to_string(r + 1) + ". Zeile");
        for (int c = 0; c < 4; ++c)
            m.FMatrix[r][c] = (*rows[r])[c];
    }
    return m;
}

THomogeneMatrix THomogeneMatrix::CreateRotVektor(const TVector3& ADrehachse, double AAngleRad)
{
    const TMatrixValues rotation = RodriguesMatrix(ADrehachse, AAngleRad);
    THomogeneMatrix m = UnitMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.FMatrix[r][c] = rotation[r][c];
    return m;
}

THomogeneMatrix THomogeneMatrix::CreateTranslation(const TVector3& AVektor)
{
    THomogeneMatrix m = UnitMatrix();
    m.FMatrix[0][3] = AVektor.X;
    m.FMatrix[1][3] = AVektor.Y;
    m.FMatrix[2][3] = AVektor.Z;
    return m;
}

THomogeneMatrix THomogeneMatrix::CreateScaling(double ASX, double ASY, double ASZ)
{
    THomogeneMatrix m = UnitMatrix();
    m.FMatrix[0][0] = ASX;
    m.FMatrix[1][1] = ASY;
    m.FMatrix[2][2] = ASZ;
    return m;
}

THomogeneMatrix THomogeneMatrix::CreateShearXY(double ASX, double ASY)
{
    THomogeneMatrix m = UnitMatrix();
    m.FMatrix[0][2] = ASX;
    m.FMatrix[1][2] = ASY;
    return m;
}

THomogeneMatrix THomogeneMatrix::CreatePerspectiveProjection(double ADistance)
{
    THomogeneMatrix m = UnitMatrix();
    // With ADistance = 2 the point (4, 6, 8) gets w' = 8 / 2 = 4 and lands at (1, 1.5, 2), so z
    // ends at ADistance. ADistance must not be 0.
    m.FMatrix[3][2] = 1.0 / ADistance;
    // If the 1 of the unit matrix stayed here, w' would be z / ADistance + 1.
    m.FMatrix[3][3] = 0.0;
    return m;
}

THomogeneMatrix operator*(const THomogeneMatrix& ALeft, const THomogeneMatrix& ARight)
{
    THomogeneMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += ALeft.FMatrix[r][k] * ARight.FMatrix[k][c];
            m.FMatrix[r][c] = sum;
        }
    return m;
}

TVector3 operator*(const THomogeneMatrix& AMatrix, const TVector3& APoint)
{
    const double p[4] = {APoint.X, APoint.Y, APoint.Z, 1.0};
    double q[4];
    for (int r = 0; r < 4; ++r)
    {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
            sum += AMatrix.FMatrix[r][k] * p[k];
        q[r] = sum;
    }
    if (q[3] != 0.0)
        return TVector3::Create(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
    return TVector3::Create(FarAway(q[0]), FarAway(q[1]), FarAway(q[2]));
}
