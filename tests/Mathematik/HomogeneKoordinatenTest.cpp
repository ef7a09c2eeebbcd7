/*
 * Checks 4x4 matrices in homogeneous coordinates by what they do to points. Matrices come from
 * explicit rows or from the factories for translation, scaling, shear, rotation and perspective,
 * are applied to a TVector3 with operator*, and the result is compared by component in ExpectNear.
 * Wrong row lengths, the order of factors and a projection with divisor zero are covered too.
 */
#include "Mathematik/HomogeneKoordinaten.h"
#include "Mathematik/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

constexpr double CTol = 1e-12;

void ExpectNear(const TVector3& AActual, const TVector3& AExpected)
{
    EXPECT_NEAR(AActual.X, AExpected.X, CTol) << AActual;
    EXPECT_NEAR(AActual.Y, AExpected.Y, CTol) << AActual;
    EXPECT_NEAR(AActual.Z, AExpected.Z, CTol) << AActual;
}

} // namespace

TEST(HomogeneKoordinatenTest, CreateNeedsFourNumbersPerRow)
{
    const THomogeneMatrix m = THomogeneMatrix::Create({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0, 0, 0, 1});
    EXPECT_EQ(m.FMatrix[0][3], 4.0);
    EXPECT_EQ(m.FMatrix[2][1], 10.0);
    // The last row 0, 0, 0, 1 keeps the divisor at 1, so the results are plain row sums: 1 + 2 + 3
    // + 4 = 10, then 26 and 42.
    ExpectNear(m * TVector3::Create(1, 1, 1), TVector3::Create(10, 26, 42));

    struct Case
    {
        std::vector<double> Rows[4];
        const char* Message;
    };
    const Case cases[] = {
        {{{1, 2, 3}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, "Falsche Anzahl in 1. Zeile"},
        {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0, 5}, {0, 0, 0, 1}}, "Falsche Anzahl in 3. Zeile"},
        {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {}}, "Falsche Anzahl in 4. Zeile"},
    };
    for (const Case& c : cases)
    {
        try
        {
            (void)THomogeneMatrix::Create(c.Rows[0], c.Rows[1], c.Rows[2], c.Rows[3]);
            ADD_FAILURE() << "no exception for " << c.Message;
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

TEST(HomogeneKoordinatenTest, ElementaryTransforms)
{
    const double pi = std::numbers::pi;
    struct Case
    {
        const char* Name;
        THomogeneMatrix Matrix;
        TVector3 Point, Expected;
    };
    // The shear adds multiples of z: 1 + 0.5 * 3 = 2.5 and 2 - 2 * 3 = -4. A third of a turn about
    // the diagonal carries the x axis onto the y axis. In the projection 8 / 2 = 4 divides (4, 6,
    // 8).
    const Case cases[] = {
        {"translation", THomogeneMatrix::CreateTranslation(TVector3::Create(1, -2, 3)), {1, 1, 1}, {2, -1, 4}},
        {"scaling", THomogeneMatrix::CreateScaling(2, 3, -1), {1, 1, 1}, {2, 3, -1}},
        {"shear", THomogeneMatrix::CreateShearXY(0.5, -2), {1, 2, 3}, {2.5, -4, 3}},
        {"rotation about z (right-handed)", THomogeneMatrix::CreateRotVektor({0, 0, 1}, pi / 2), {1, 0, 0}, {0, 1, 0}},
        {"rotation about x", THomogeneMatrix::CreateRotVektor({1, 0, 0}, pi / 2), {0, 1, 0}, {0, 0, 1}},
        {"rotation about a diagonal",
         THomogeneMatrix::CreateRotVektor(TVector3::Create(1, 1, 1).UnitVector(), 2 * pi / 3),
         {1, 0, 0},
         {0, 1, 0}},
        {"perspective divides by z / d", THomogeneMatrix::CreatePerspectiveProjection(2), {4, 6, 8}, {1, 1.5, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ExpectNear(c.Matrix * c.Point, c.Expected);
    }

    THomogeneMatrix unit;
    unit.LoadUnitMatrix();
    ExpectNear(unit * TVector3::Create(7, 8, 9), TVector3::Create(7, 8, 9));
}

TEST(HomogeneKoordinatenTest, ProductAppliesTheRightFactorFirst)
{
    const THomogeneMatrix t = THomogeneMatrix::CreateTranslation(TVector3::Create(1, 0, 0));
    const THomogeneMatrix s = THomogeneMatrix::CreateScaling(2, 2, 2);
    // Scaling first gives x = 2, then the shift makes it 3; the other way round x is shifted to 2
    // and doubled to 4.
    ExpectNear((t * s) * TVector3::Create(1, 1, 1), TVector3::Create(3, 2, 2));
    ExpectNear((s * t) * TVector3::Create(1, 1, 1), TVector3::Create(4, 2, 2));
}

TEST(HomogeneKoordinatenTest, PointInThePlaneOfTheEyeGoesFarAway)
{
    const THomogeneMatrix p = THomogeneMatrix::CreatePerspectiveProjection(5);
    // z = 0 makes the divisor zero: x and y go to the bound with their own sign, and z stays zero.
    const TVector3 r = p * TVector3::Create(3, -2, 0);
    EXPECT_EQ(r.X, 2147483647.0);
    EXPECT_EQ(r.Y, -2147483647.0);
    EXPECT_EQ(r.Z, 0.0);
}
