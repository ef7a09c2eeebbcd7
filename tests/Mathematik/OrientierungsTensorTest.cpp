/*
 * Checks a tensor that sums the outer products of direction vectors and yields three eigenvalues,
 * sorted ascending and divided by the count, with their axes. Lines given as azimuth and plunge
 * are turned into vectors, the tensor is built from them, and the results are compared with
 * figures known by hand or with Eigen's solver. Eigenvalue and axis indices run from 1 to 3, while
 * Matrix() and Eigen count from 0. Matrix() holds the plain sums, so it must be divided by the
 * count before it is compared with the eigenvalues. The random generators have fixed seeds.
 */
#include "Mathematik/OrientierungsTensor.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
TVector3Array VectorsOf(const std::vector<TLinear>& AList)
{
    TVector3Array Result;
    for (const TLinear& L : AList)
        Result.push_back(TVector3::CreateLinearGeological(L));
    return Result;
}

// Uses exact equality on doubles, so an angle such as 29.999999 fails: the axis has to come back
// in whole degrees.
void ExpectWholeDegrees(const TLinear& AActual, double AAlpha, double APhi)
{
    EXPECT_EQ(AActual.Alpha(), AAlpha) << AActual;
    EXPECT_EQ(AActual.Phi(), APhi) << AActual;
}
} // namespace

TEST(OrientierungsTensor, SingleVectorHasOneUnitEigenvalueAlongIt)
{
    const TOrientierungsTensor Tensor = TOrientierungsTensor::Create(VectorsOf({TLinear::Create(30, 40)}));
    ASSERT_TRUE(Tensor.GetEigenwerteValid());
    EXPECT_EQ(Tensor.Count(), 1);
    EXPECT_EQ(Tensor.GetEigenValue(1), 0.0);
    EXPECT_EQ(Tensor.GetEigenValue(2), 0.0);
    EXPECT_NEAR(Tensor.GetEigenValue(3), 1, 1e-12);
    ExpectWholeDegrees(Tensor.GetEigenLinear(3), 30, 40);
    // Values 1 and 2 are both 0, so any direction across the line would serve as their axis; only
    // the third is distinct.
    EXPECT_FALSE(Tensor.GetEigenLinearDefined(1));
    EXPECT_FALSE(Tensor.GetEigenLinearDefined(2));
    EXPECT_TRUE(Tensor.GetEigenLinearDefined(3));
}

// For azimuths 0 to 160 in steps of 20 the squared cosines add up to 4.5, and so do the squared
// sines; divided by the 9 lines both give 0.5, while the vertical part is 0.
TEST(OrientierungsTensor, NineHorizontalLinesKeepSolverOrderOfEqualPair)
{
    std::vector<TLinear> Lines;
    for (int A = 0; A <= 160; A += 20)
        Lines.push_back(TLinear::Create(A, 0));
    const TOrientierungsTensor Tensor = TOrientierungsTensor::Create(VectorsOf(Lines));

    // Already diagonal: the solver must not rotate, so the eigenvectors are the frame's axes.
    EXPECT_NEAR(Tensor.Matrix()[0][1], 0, 1e-12);
    EXPECT_NEAR(Tensor.Matrix()[0][2], 0, 1e-12);
    EXPECT_NEAR(Tensor.Matrix()[1][2], 0, 1e-12);
    ASSERT_TRUE(Tensor.GetEigenwerteValid());
    EXPECT_NEAR(Tensor.GetEigenValue(1), 0, 1e-12);
    EXPECT_NEAR(Tensor.GetEigenValue(2), 0.5, 1e-12);
    EXPECT_NEAR(Tensor.GetEigenValue(3), 0.5, 1e-12);
    ExpectWholeDegrees(Tensor.GetEigenLinear(1), 90, 90);
    // The two values are equal, so their size cannot decide which comes first; this pins the order
    // in which they leave the solver.
    ExpectWholeDegrees(Tensor.GetEigenLinear(2), 0, 0);
    ExpectWholeDegrees(Tensor.GetEigenLinear(3), 90, 0);
    // Any horizontal line is an eigenvector of the equal pair.
    EXPECT_TRUE(Tensor.GetEigenLinearDefined(1));
    EXPECT_FALSE(Tensor.GetEigenLinearDefined(2));
    EXPECT_FALSE(Tensor.GetEigenLinearDefined(3));
}

// Eigenvalues that are 0 are exactly 0, however the rounding of the sums and the solver's stopping
// rule (off-diagonal entries up to 1e-5) leave them; eigenvalues that are not, however small, stay
// as they are. Checked against Eigen's solver in long double. One line once gave 3.3e-17 and
// 4.1e-17, two lines up to 4e-10.
TEST(OrientierungsTensor, ZeroEigenvaluesAreExactlyZeroAndSmallOnesStay)
{
    std::mt19937 Random(3);
    std::uniform_real_distribution<double> Azimuth(0, 360);
    std::uniform_real_distribution<double> Plunge(0, 90);
    std::uniform_real_distribution<double> Tilt(0, 1);
    for (int Set = 0; Set < 200; ++Set)
    {
        const double A = Azimuth(Random);
        const double P = Plunge(Random);
        const TLinear Line = TLinear::Create(A, P);
        // Evaluated from left to right as (Set % 4) * 333, so the sets hold 3, 336, 669 or 1002
        // lines.
        const int Count = 3 + Set % 4 * 333;
        struct TKind
        {
            const char* Name;
            std::vector<TLinear> Lines;
            int Zeros;
        };
        // The number is how many eigenvalues must be 0: identical lines span one dimension, two
        // lines or a vertical plane span two, and nearly horizontal lines just reach into the
        // third.
        std::vector<TKind> Kinds = {
            {"identical", {}, 2}, {"two lines", {}, 1}, {"vertical plane", {}, 1}, {"nearly horizontal", {}, 0}};
        for (int I = 0; I < Count; ++I)
        {
            Kinds[0].Lines.push_back(Line);
            // Alternating between an azimuth and its opposite, such as 300 and 120, keeps every
            // line in one vertical plane whatever its plunge.
            Kinds[2].Lines.push_back(TLinear::Create(I % 2 == 0 ? A : std::fmod(A + 180, 360), Plunge(Random)));
            // Plunges up to 0.01 degrees: a smallest eigenvalue of about 1e-8.
            Kinds[3].Lines.push_back(TLinear::Create(Azimuth(Random), Tilt(Random) * std::pow(10.0, -1 - Set % 2)));
        }
        Kinds[1].Lines = {Line, TLinear::Create(Azimuth(Random), Plunge(Random))};
        for (const TKind& Kind : Kinds)
        {
            SCOPED_TRACE(::testing::Message() << Kind.Name << ", set " << Set);
            const TVector3Array Vectors = VectorsOf(Kind.Lines);
            const TOrientierungsTensor Tensor = TOrientierungsTensor::Create(Vectors);
            ASSERT_TRUE(Tensor.GetEigenwerteValid());
            Eigen::Matrix<long double, 3, 3> M = Eigen::Matrix<long double, 3, 3>::Zero();
            for (const TVector3& V : Vectors)
            {
                const Eigen::Matrix<long double, 3, 1> C(V.X, V.Y, V.Z);
                M += C * C.transpose() / static_cast<long double>(Vectors.size());
            }
            // The plain auto copies the vector; a reference would dangle, since the solver it
            // belongs to is gone after this statement.
            const auto Expected = Eigen::SelfAdjointEigenSolver<Eigen::Matrix<long double, 3, 3>>(M).eigenvalues();
            for (int I = 1; I <= 3; ++I)
                if (I <= Kind.Zeros)
                    EXPECT_EQ(Tensor.GetEigenValue(I), 0.0) << I;
                else
                {
                    // With 336 lines the tolerance below is about 9e-8, so a smallest eigenvalue
                    // of about 1e-8 that had been cut to 0 would still pass it; only this check
                    // notices.
                    EXPECT_NE(Tensor.GetEigenValue(I), 0.0) << I;
                    // The solver stops at off-diagonal entries of 1e-5 in the unnormalised matrix.
                    EXPECT_NEAR(Tensor.GetEigenValue(I), static_cast<double>(Expected(I - 1)), 3e-5 / Tensor.Count())
                        << I;
                }
            for (int I = 1; I <= 3; ++I)
                EXPECT_EQ(Tensor.GetEigenLinearDefined(I), Kind.Zeros < 2 || I == 3) << I;
        }
    }
}

TEST(OrientierungsTensor, EigenvaluesMatchAnIndependentSolverAndSortAscending)
{
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Azimuth(0, 360);
    std::uniform_real_distribution<double> Plunge(0, 90);
    for (int Set = 0; Set < 20; ++Set)
    {
        std::vector<TLinear> Lines;
        for (int I = 0; I < 5 + Set; ++I)
            Lines.push_back(TLinear::Create(Azimuth(Random), Plunge(Random)));
        const TOrientierungsTensor Tensor = TOrientierungsTensor::Create(VectorsOf(Lines));
        ASSERT_TRUE(Tensor.GetEigenwerteValid());

        Eigen::Matrix3d M;
        for (int I = 0; I < 3; ++I)
            for (int J = 0; J < 3; ++J)
                M(I, J) = Tensor.Matrix()[I][J] / Tensor.Count();
        const Eigen::Vector3d Expected = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(M).eigenvalues();
        double Sum = 0;
        for (int I = 1; I <= 3; ++I)
        {
            // The solver stops at off-diagonal entries of 1e-5 in the unnormalised matrix.
            EXPECT_NEAR(Tensor.GetEigenValue(I), Expected(I - 1), 3e-5 / Tensor.Count())
                << "set " << Set << ", value " << I;
            Sum += Tensor.GetEigenValue(I);
        }
        // The vectors have unit length, so the eigenvalues share out a total of 1. The sum is held
        // to 1e-12, although in the smallest set of 5 lines a single value may be off by 6e-6.
        EXPECT_NEAR(Sum, 1, 1e-12);

        // The largest eigenvector of a set is its principal axis: it lies within a degree of
        // the independent solver's, whichever end that one reports (when the axis is defined).
        if (Expected(2) - Expected(1) < 0.05)
            continue;
        const Eigen::Vector3d Axis = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(M).eigenvectors().col(2);
        const TVector3 Ours = TVector3::CreateLinearGeological(Tensor.GetEigenLinear(3));
        EXPECT_GT(std::abs(Ours.X * Axis(0) + Ours.Y * Axis(1) + Ours.Z * Axis(2)), std::cos(1.0 * M_PI / 180));
    }
}

TEST(OrientierungsTensor, SumAddsCountsAndSolvesAgain)
{
    const TOrientierungsTensor A = TOrientierungsTensor::Create(VectorsOf({TLinear::Create(0, 0)}));
    ASSERT_NEAR(A.GetEigenValue(3), 1, 1e-12); // solve A before summing
    const TOrientierungsTensor B =
        TOrientierungsTensor::Create(VectorsOf({TLinear::Create(90, 0), TLinear::Create(0, 90)}));
    // The three lines are at right angles to each other, so the summed matrix is the identity and
    // each eigenvalue is 1/3. Had the sum kept A's solved values 0, 0 and 1, the first would show
    // it.
    const TOrientierungsTensor Sum = A + B;
    EXPECT_EQ(Sum.Count(), 3);
    EXPECT_NEAR(Sum.GetEigenValue(1) + Sum.GetEigenValue(2) + Sum.GetEigenValue(3), 1, 1e-12);
    EXPECT_NEAR(Sum.GetEigenValue(1), 1.0 / 3, 1e-12);
    EXPECT_NEAR(A.GetEigenValue(3), 1, 1e-12) << "the summand is an independent value";
}

TEST(OrientierungsTensor, EmptyAndResetTensorsReportZerosAndIndicesAreChecked)
{
    TOrientierungsTensor Tensor = TOrientierungsTensor::Create(VectorsOf({TLinear::Create(10, 10)}));
    // An empty tensor has a count of 0, so its eigenvalues cannot come from dividing by it; they
    // are reported as valid zeros.
    Tensor.Reset();
    EXPECT_EQ(Tensor.Count(), 0);
    EXPECT_TRUE(Tensor.GetEigenwerteValid());
    for (int I = 1; I <= 3; ++I)
        EXPECT_EQ(Tensor.GetEigenValue(I), 0);
    EXPECT_THROW(Tensor.GetEigenValue(0), ERangeError);
    EXPECT_THROW(Tensor.GetEigenLinear(4), ERangeError);
}

TEST(OrientierungsTensor, EntriesAreTheSumsOfTheProductsInListOrderToTheLastBit)
{
    // Every entry, below the diagonal too, is its own products summed from the first vector on.
    std::mt19937 Random(107);
    std::uniform_real_distribution<double> Component(-1, 1);
    TVector3Array Vectors = {TVector3::Create(-0.0, 0, -0.0), TVector3::Create(0, -0.0, 1e-300)};
    for (int I = 0; I < 5000; ++I)
        Vectors.push_back(TVector3::Create(Component(Random), Component(Random), Component(Random)));
    const TOrientierungsTensor Tensor = TOrientierungsTensor::Create(Vectors);
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J)
        {
            // Floating-point addition depends on its order, so summing in blocks, or fusing the
            // multiplication with the addition, can change the last bit.
            double Sum = 0;
            for (const TVector3& V : Vectors)
            {
                const double C[3] = {V.X, V.Y, V.Z};
                Sum += C[I] * C[J];
            }
            // Comparing the bits also tells -0.0 from 0.0, which == treats as equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(Tensor.Matrix()[std::size_t(I)][std::size_t(J)]),
                      std::bit_cast<std::uint64_t>(Sum))
                << I << " " << J;
        }
}
