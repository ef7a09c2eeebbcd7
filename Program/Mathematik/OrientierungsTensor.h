#pragma once

// The orientation tensor of a set of unit vectors (east-north-up frame): the sum of their outer
// products, with eigenvalues and eigenvectors from our own Jacobi solver. The solver's order and
// signs of eigenvectors are part of the results (equal eigenvalues keep the solver's order), so
// no library solver stands in for it.

#include "Linear.h"
#include "Vector.h"

#include <array>
#include <span>

struct TEigenValue
{
    double Wert = 0;  // eigenvalue divided by the count; exactly 0 where it is 0 within the solver's error
    TLinear Linear{}; // eigenvector, lower hemisphere, whole degrees
    // Whether the data fix Linear: an eigenvalue that equals another one within the solver's
    // error leaves any direction of their common plane (or space) an eigenvector.
    bool LinearDefined = false;
};

struct TOrientierungsTensor
{
    using TMatrix = std::array<std::array<double, 3>, 3>;

    static TOrientierungsTensor Create(std::span<const TVector3> AVectors);

    // Entry-wise sum and summed counts: the tensor of a folder from its children's.
    friend TOrientierungsTensor operator+(const TOrientierungsTensor& ALeft, const TOrientierungsTensor& ARight);

    void Reset();

    int Count() const { return FCount; }
    // Sum of v vT, not divided by the count; indices 0..2.
    const TMatrix& Matrix() const { return FMatrix; }

    // Index 1..3, ascending (1 the smallest); outside raises ERangeError. Each solves when due.
    double GetEigenValue(int AIndex) const;
    TLinear GetEigenLinear(int AIndex) const;
    // Whether eigenvector AIndex has a direction of its own (its eigenvalue differs from the
    // others): a single line leaves the two eigenvectors of its zero eigenvalues arbitrary.
    bool GetEigenLinearDefined(int AIndex) const;
    bool GetEigenwerteValid() const;

private:
    // Solving is lazy: summing tensors (the eigenvalue tree does it on every change) costs nothing
    // until a value is read. The cache is not part of the value, hence mutable.
    void SolveWhenDue() const;
    void CalculateAndSortEigenvaluesStrixel() const;

    int FCount = 0;
    TMatrix FMatrix{};
    mutable bool FEigenwerteAreDirty = true;
    mutable bool FEigenwerteValid = false;
    mutable std::array<TEigenValue, 3> FEigenwerte{};
};
