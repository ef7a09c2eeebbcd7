#include "OrientierungsTensor.h"

#include "Exceptions.h"
#include "RunTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr double CEpsilon = 1e-5;
constexpr int CMaxIterations = 100;

struct TRotation
{
    int Row = 0;
    int Col = 0;
    double S = 0;
    double C = 0;
};

using TMatrix = TOrientierungsTensor::TMatrix;

// Turns rows ARow and ACol of AQ by the plane rotation (S, C).
void RotateRows(TMatrix& AQ, const TRotation& ARotation)
{
    for (int K = 0; K < 3; ++K)
    {
        const double RI = AQ[ARotation.Row][K];
        const double RJ = AQ[ARotation.Col][K];
        AQ[ARotation.Row][K] = ARotation.C * RI - RJ * ARotation.S;
        AQ[ARotation.Col][K] = ARotation.S * RI + ARotation.C * RJ;
    }
}

void RotateColumns(TMatrix& AQ, const TRotation& ARotation)
{
    for (int K = 0; K < 3; ++K)
    {
        const double CI = AQ[K][ARotation.Row];
        const double CJ = AQ[K][ARotation.Col];
        AQ[K][ARotation.Row] = ARotation.C * CI - CJ * ARotation.S;
        AQ[K][ARotation.Col] = ARotation.S * CI + ARotation.C * CJ;
    }
}

// The rotation that annuls AQ[ARow][ACol].
TRotation RotationFor(const TMatrix& AQ, int ARow, int ACol)
{
    const double AM = -AQ[ARow][ACol];
    const double U = (AQ[ARow][ARow] - AQ[ACol][ACol]) * 0.5;
    double OM = AM / std::sqrt(AM * AM + U * U);
    if (U < 0)
        OM = -OM;
    const double SN = OM / std::sqrt(2 * (1 + std::sqrt(1 - OM * OM)));
    return {ARow, ACol, SN, std::sqrt(1 - SN * SN)};
}

// How far each diagonal entry of the converged AQ (of ACount unit vectors) may lie from its
// eigenvalue. Two parts: rounding, of the sums of ACount products (each entry off by at most
// ACount ulps of the count, so the three eigenvalues by three times that) and of the rotations;
// and what the solver leaves off the diagonal. For the latter, entry i is the Rayleigh quotient of
// a vector with the residual r (the norm of row i off the diagonal): its eigenvalue lies within
// r^2 / (gap - r) of it while the other entries keep a gap to it (Kato-Temple), within r where
// they do not.
std::array<double, 3> DiagonalErrors(const TMatrix& AQ, int ACount)
{
    constexpr double CUnitRoundoff = std::numeric_limits<double>::epsilon() / 2;
    constexpr double CRotationUlps = 2.0 * CMaxIterations;
    const double count = std::max(ACount, 1);
    const double rounding = (3 * count + CRotationUlps) * CUnitRoundoff * count;
    std::array<double, 3> residuals{};
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J)
            if (J != I)
                residuals[I] = std::hypot(residuals[I], AQ[I][J]);
    const double largestResidual = std::max({residuals[0], residuals[1], residuals[2]});
    std::array<double, 3> result{};
    for (int I = 0; I < 3; ++I)
    {
        double gap = std::numeric_limits<double>::infinity();
        for (int J = 0; J < 3; ++J)
            if (J != I)
                gap = std::min(gap, std::abs(AQ[I][I] - AQ[J][J]));
        const double r = residuals[I];
        const double apart = gap - largestResidual - rounding;
        result[I] = rounding + (apart > r ? r * r / apart : r);
    }
    return result;
}

void CheckIndex(int AIndex)
{
    if (AIndex < 1 || AIndex > 3)
        throw ERangeError(Format("Index %d ungültig (1..3)", {std::int64_t{AIndex}}));
}
} // namespace

TOrientierungsTensor TOrientierungsTensor::Create(std::span<const TVector3> AVectors)
{
    // The matrix is symmetric: the entries below the diagonal are the sums of the same products
    // in the same order as those above it, and are copied from them.
    double XX = 0, XY = 0, XZ = 0, YY = 0, YZ = 0, ZZ = 0;
    for (const TVector3& V : AVectors)
    {
        XX += V.X * V.X;
        XY += V.X * V.Y;
        XZ += V.X * V.Z;
        YY += V.Y * V.Y;
        YZ += V.Y * V.Z;
        ZZ += V.Z * V.Z;
    }
    TOrientierungsTensor Result;
    Result.FMatrix = {{{XX, XY, XZ}, {XY, YY, YZ}, {XZ, YZ, ZZ}}};
    Result.FCount = static_cast<int>(AVectors.size());
    return Result;
}

TOrientierungsTensor operator+(const TOrientierungsTensor& ALeft, const TOrientierungsTensor& ARight)
{
    TOrientierungsTensor Result;
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J)
            Result.FMatrix[I][J] = ALeft.FMatrix[I][J] + ARight.FMatrix[I][J];
    Result.FCount = ALeft.FCount + ARight.FCount;
    return Result;
}

void TOrientierungsTensor::Reset()
{
    *this = TOrientierungsTensor();
}

double TOrientierungsTensor::GetEigenValue(int AIndex) const
{
    CheckIndex(AIndex);
    SolveWhenDue();
    return FEigenwerte[AIndex - 1].Wert;
}

TLinear TOrientierungsTensor::GetEigenLinear(int AIndex) const
{
    CheckIndex(AIndex);
    SolveWhenDue();
    return FEigenwerte[AIndex - 1].Linear;
}

bool TOrientierungsTensor::GetEigenLinearDefined(int AIndex) const
{
    CheckIndex(AIndex);
    SolveWhenDue();
    return FEigenwerte[AIndex - 1].LinearDefined;
}

bool TOrientierungsTensor::GetEigenwerteValid() const
{
    SolveWhenDue();
    return FEigenwerteValid;
}

void TOrientierungsTensor::SolveWhenDue() const
{
    if (FEigenwerteAreDirty)
        CalculateAndSortEigenvaluesStrixel();
}

void TOrientierungsTensor::CalculateAndSortEigenvaluesStrixel() const
{
    TMatrix Q = FMatrix;
    std::array<TRotation, CMaxIterations> Log{};
    int Iteration = 0;
    FEigenwerteValid = true;

    for (;;)
    {
        // Pivot: the largest off-diagonal entry of the upper triangle, the first found among
        // equals.
        double MaxValueFound = CEpsilon;
        int PivotRow = 0;
        int PivotCol = 0;
        for (int Row = 0; Row < 2; ++Row)
            for (int Col = Row + 1; Col < 3; ++Col)
                if (std::abs(Q[Row][Col]) > MaxValueFound)
                {
                    MaxValueFound = std::abs(Q[Row][Col]);
                    PivotRow = Row;
                    PivotCol = Col;
                }
        if (MaxValueFound == CEpsilon)
            break;

        if (++Iteration > CMaxIterations)
        {
            // Old results stay; the solution stays due, so the next reader tries again.
            FEigenwerteValid = false;
            return;
        }
        const TRotation Rotation = RotationFor(Q, PivotRow, PivotCol);
        Log[Iteration - 1] = Rotation;
        RotateRows(Q, Rotation);
        RotateColumns(Q, Rotation);
    }

    // A value within its error of 0 is 0: the tensor of one line has two zero eigenvalues, not
    // two numbers of 1e-17. Values within their errors of each other leave their eigenvectors
    // arbitrary.
    const std::array<double, 3> errors = DiagonalErrors(Q, FCount);
    TMatrix Vectors{};
    for (int I = 0; I < 3; ++I)
    {
        FEigenwerte[I].Wert = std::abs(Q[I][I]) <= errors[I] ? 0.0 : Q[I][I];
        FEigenwerte[I].LinearDefined = true;
        Vectors[I][I] = 1;
    }
    for (int I = 0; I < 3; ++I)
        for (int J = I + 1; J < 3; ++J)
            if (std::abs(FEigenwerte[I].Wert - FEigenwerte[J].Wert) <= errors[I] + errors[J])
                FEigenwerte[I].LinearDefined = FEigenwerte[J].LinearDefined = false;
    for (int I = 0; I < Iteration; ++I)
        RotateRows(Vectors, Log[I]);

    for (int I = 0; I < 3; ++I)
    {
        FEigenwerte[I].Linear =
            TVector3::Create(Vectors[I][0], Vectors[I][1], Vectors[I][2]).ToLinearGeologicalSystem().RoundGrad();
        // An empty tensor reports zero eigenvalues rather than 0/0.
        if (FCount != 0)
            FEigenwerte[I].Wert /= FCount;
    }

    for (int I = 0; I < 2; ++I)
        for (int J = I + 1; J < 3; ++J)
            if (FEigenwerte[I].Wert > FEigenwerte[J].Wert)
                std::swap(FEigenwerte[I], FEigenwerte[J]);

    FEigenwerteAreDirty = false;
}
