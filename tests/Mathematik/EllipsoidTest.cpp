/*
 * Checks that an ellipsoid can be described either by its three axes or by its three elongations,
 * and that each description yields the other. The helpers fill a default ellipsoid through one
 * family of setters, and the tests then read the opposite family plus the two strain measures.
 * Several tests switch setters or change values midway, so a result kept from an earlier state
 * would show up as a failure.
 */
#include "Mathematik/Ellipsoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{

// For values that pass through roots or logarithms; values expected to come out unrounded are
// compared with EXPECT_EQ instead.
constexpr double CTol = 1e-12;

TEllipsoid FromAxes(double ALang, double AMittel, double AKurz)
{
    TEllipsoid e;
    e.SetLangeAchse(ALang);
    e.SetMittlereAchse(AMittel);
    e.SetKurzeAchse(AKurz);
    return e;
}

// The expected axes follow 100 * (1 + elongation), so 1.0 gives 200 and -0.5 gives 50.
TEllipsoid FromElongations(double AE1, double AE2, double AE3)
{
    TEllipsoid e;
    e.SetElongation1(AE1);
    e.SetElongation2(AE2);
    e.SetElongation3(AE3);
    return e;
}

} // namespace

TEST(EllipsoidTest, FreshEllipsoidIsTheReferenceSphere)
{
    const TEllipsoid e;
    EXPECT_EQ(e.LangeAchse(), 100.0);
    EXPECT_EQ(e.MittlereAchse(), 100.0);
    EXPECT_EQ(e.KurzeAchse(), 100.0);
    EXPECT_EQ(e.GetElongation1(), 0.0);
    EXPECT_EQ(e.GetElongation2(), 0.0);
    EXPECT_EQ(e.GetElongation3(), 0.0);
    EXPECT_EQ(e.GetLode(), 0.0);
    EXPECT_EQ(e.GetEpsilonS(), 0.0);
}

TEST(EllipsoidTest, ElongationsFromAxesUseTheSphereOfEqualVolume)
{
    // The product of the axes is 1,000,000 = 100 cubed, so the sphere of equal volume measures 100
    // and the first elongation is 150 / 100 - 1 = 0.5.
    const TEllipsoid e = FromAxes(150.0, 100.0, 200.0 / 3.0);
    EXPECT_NEAR(e.GetElongation1(), 0.5, CTol);
    EXPECT_NEAR(e.GetElongation2(), 0.0, CTol);
    EXPECT_NEAR(e.GetElongation3(), -1.0 / 3.0, CTol);
    // Natural strains (ln 1.5, 0, -ln 1.5): plane strain.
    EXPECT_NEAR(e.GetLode(), 0.0, CTol);
    EXPECT_NEAR(e.GetEpsilonS(), std::log(1.5) * std::sqrt(2.0), CTol);

    // A changed axis makes the elongations due again.
    TEllipsoid f = e;
    f.SetLangeAchse(100.0);
    f.SetKurzeAchse(100.0);
    EXPECT_NEAR(f.GetElongation1(), 0.0, CTol);
    EXPECT_NEAR(f.GetElongation3(), 0.0, CTol);
    EXPECT_NEAR(f.GetEpsilonS(), 0.0, CTol);
}

TEST(EllipsoidTest, ElongationsAreKeptAsGivenAndSetTheAxes)
{
    const TEllipsoid e = FromElongations(1.0, 0.0, 0.0);
    EXPECT_EQ(e.LangeAchse(), 200.0);
    EXPECT_EQ(e.MittlereAchse(), 100.0);
    EXPECT_EQ(e.KurzeAchse(), 100.0);
    // Not re-derived from the axes (that would give about 0.587 for the first).
    EXPECT_EQ(e.GetElongation1(), 1.0);
    EXPECT_EQ(e.GetElongation2(), 0.0);
    EXPECT_EQ(e.GetElongation3(), 0.0);
}

TEST(EllipsoidTest, EqualElongationStillYieldsTheMatchingAxis)
{
    // The axis was set in the other mode before; re-entering the stored elongation 0 must still
    // bring the axis to 100.
    TEllipsoid e;
    e.SetMittlereAchse(80.0);
    e.SetElongation1(1.0);
    e.SetElongation2(0.0);
    e.SetElongation3(0.0);
    EXPECT_EQ(e.LangeAchse(), 200.0);
    EXPECT_EQ(e.MittlereAchse(), 100.0);
    EXPECT_EQ(e.KurzeAchse(), 100.0);
    EXPECT_EQ(e.GetElongation2(), 0.0);
}

TEST(EllipsoidTest, LodeAndNaturalOctahedralStrain)
{
    struct Case
    {
        const char* Name;
        double E1, E2, E3;
        double Lode, EpsilonS;
    };
    const double ln2 = std::log(2.0);
    // Strains are ln(1 + E). The last row gives (ln 2, -ln 2, -ln 2), whose differences are twice
    // those of the one long axis, hence the doubled EpsilonS at the same Lode of -1.
    const Case cases[] = {
        {"sphere", 0.0, 0.0, 0.0, 0.0, 0.0},
        {"one long axis", 1.0, 0.0, 0.0, -1.0, ln2 * std::sqrt(2.0 / 3.0)},
        {"one short axis", 0.0, 0.0, -0.5, 1.0, ln2 * std::sqrt(2.0 / 3.0)},
        {"uniaxial extension", 1.0, -0.5, -0.5, -1.0, 2.0 * ln2 * std::sqrt(2.0 / 3.0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const TEllipsoid e = FromElongations(c.E1, c.E2, c.E3);
        EXPECT_NEAR(e.GetLode(), c.Lode, CTol);
        EXPECT_NEAR(e.GetEpsilonS(), c.EpsilonS, CTol);
    }
}

TEST(EllipsoidTest, LodeFollowsALaterChange)
{
    TEllipsoid e = FromElongations(1.0, 0.0, 0.0);
    EXPECT_NEAR(e.GetLode(), -1.0, CTol);
    // Passes through the sphere, where all strains are equal, before the third axis is shortened
    // to 50.
    e.SetElongation1(0.0);
    e.SetElongation3(-0.5);
    EXPECT_NEAR(e.GetLode(), 1.0, CTol);
}
