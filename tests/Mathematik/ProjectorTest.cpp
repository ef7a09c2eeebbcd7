/*
 * Checks TProjector, which maps a direction given by azimuth and plunge to a net of radius 1 and
 * back, for four projections and both hemispheres. The forward tests compare with known radii and
 * rim points, the reverse tests feed Project's results to ReverseProject, and the pixel overloads
 * add a centre and a radius. Projection and sphere type are state of the projector and stay set
 * between calls, so each loop sets what it relies on. The last tests cover signals, Reset and the
 * range check of ordinals.
 */
#include "Mathematik/Projector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double CTolerance = 1e-12;

TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

// The radii test uses these values as indices into its table, so the ordinals must run from 0 for
// ptLambert to 3 for ptKavraiskii.
const TProjectionType AllProjections[] = {ptLambert, ptStereographic, ptOrthographic, ptKavraiskii};

void ExpectNetPoint(const TProjector& AProjector, const TLinear& ALinear, double AX, double AY)
{
    double X = 0;
    double Y = 0;
    AProjector.Project(ALinear, X, Y);
    EXPECT_NEAR(X, AX, CTolerance) << ALinear << " projection " << AProjector.ProjectionType();
    EXPECT_NEAR(Y, AY, CTolerance) << ALinear << " projection " << AProjector.ProjectionType();
}

struct TRadiusCase
{
    TProjectionType Projection;
    double Radius; // of the plunge 45
};

class ProjectionRadiusTest : public testing::TestWithParam<TRadiusCase>
{
};

TEST_P(ProjectionRadiusTest, PlungeFortyFiveInBothHemispheres)
{
    TProjector Projector;
    Projector.SetProjectionType(GetParam().Projection);
    const double R = GetParam().Radius;
    ExpectNetPoint(Projector, L(0, 45), 0, R);
    ExpectNetPoint(Projector, L(90, 45), R, 0);
    ExpectNetPoint(Projector, L(225, 45), -R * std::sqrt(0.5), -R * std::sqrt(0.5));
    // Values out of range are normalised first: (405, 45) is (45, 45), (30, 135) is (210, 45).
    ExpectNetPoint(Projector, L(405, 45), R * std::sqrt(0.5), R * std::sqrt(0.5));
    // Azimuth 210 has the sine -0.5 and the cosine -0.866, the root of 0.75.
    ExpectNetPoint(Projector, L(30, 135), -R * 0.5, -R * std::sqrt(0.75));
    // The upper hemisphere keeps the radius and mirrors the point through the centre, so both
    // signs turn.
    Projector.SetSphereType(stUpper);
    ExpectNetPoint(Projector, L(0, 45), 0, -R);
    ExpectNetPoint(Projector, L(90, 45), -R, 0);
}

// The radii come from the projection formulas: sqrt(1 - sin 45) = 0.5412 for Lambert, tan(45 / 2)
// = 0.4142 for stereographic, cos 45 = 0.7071 for orthographic.
INSTANTIATE_TEST_SUITE_P(AllFour, ProjectionRadiusTest,
                         testing::Values(TRadiusCase{ptLambert, std::sqrt(1 - std::sin(M_PI / 4))},
                                         TRadiusCase{ptStereographic, std::tan(M_PI / 8)},
                                         TRadiusCase{ptOrthographic, std::sqrt(0.5)}, TRadiusCase{ptKavraiskii, 0.5}));

TEST(Projector, RadiiAtPlungeFortyFiveMatchTheNetTables)
{
    // Lambert 0.5412, stereographic 0.4142, orthographic 0.7071, Kavraiskii 0.5.
    const double Expected[] = {0.5412, 0.4142, 0.7071, 0.5};
    TProjector Projector;
    for (TProjectionType Projection : AllProjections)
    {
        Projector.SetProjectionType(Projection);
        // At azimuth 0 the whole radius lies in Y. The tolerance is half a unit of the table's
        // fourth decimal.
        EXPECT_NEAR(Projector.Project(L(0, 45)).Y, Expected[Projection], 5e-5) << Projection;
    }
}

TEST(Projector, CardinalDirectionsOfEveryProjection)
{
    TProjector Projector;
    for (TProjectionType Projection : AllProjections)
    {
        Projector.SetProjectionType(Projection);
        // Needed on each pass, since the pass before ends with stUpper. The four projections agree
        // at the centre and on the rim and differ in between.
        Projector.SetSphereType(stLower);
        ExpectNetPoint(Projector, L(0, 90), 0, 0);
        ExpectNetPoint(Projector, L(0, 0), 0, 1);
        ExpectNetPoint(Projector, L(90, 0), 1, 0);
        ExpectNetPoint(Projector, L(180, 0), 0, -1);
        Projector.SetSphereType(stUpper);
        ExpectNetPoint(Projector, L(0, 0), 0, -1);
        ExpectNetPoint(Projector, L(90, 0), -1, 0);
    }
}

TEST(Projector, PixelMappingRoundsHalfToEven)
{
    TProjector Projector;
    // Pixel rows count downwards, so north at net y = 1 lands at 100 - 50 = 50.
    EXPECT_EQ(Projector.Project(L(0, 0), TPoint{100, 100}, 50), (TPoint{100, 50}));
    EXPECT_EQ(Projector.Project(L(90, 0), TPoint{100, 100}, 50), (TPoint{150, 100}));
    EXPECT_EQ(Projector.Project(L(0, 90), TPoint{100, 100}, 50), (TPoint{100, 100}));
    Projector.SetSphereType(stUpper);
    EXPECT_EQ(Projector.Project(L(0, 0), TPoint{100, 100}, 50), (TPoint{100, 150}));

    // Kavraiskii puts plunge 45 at exactly half the radius: x = 0.5 and 1.5 pixels.
    Projector.SetSphereType(stLower);
    Projector.SetProjectionType(ptKavraiskii);
    // The two cases belong together: 0.5 must go down to 0 and 1.5 up to 2. Rounding half up would
    // give 1 for the first, cutting off would give 1 for the second.
    EXPECT_EQ(Projector.Project(L(90, 45), TPoint{0, 0}, 1), (TPoint{0, 0}));
    EXPECT_EQ(Projector.Project(L(90, 45), TPoint{0, 0}, 3), (TPoint{2, 0}));
}

TEST(Projector, ReverseProjectReadsCentreAndClampsOutside)
{
    TProjector Projector;
    for (TProjectionType Projection : AllProjections)
    {
        Projector.SetProjectionType(Projection);
        TLinear Result;
        Projector.ReverseProject(0, 0, Result);
        EXPECT_NEAR(Result.Alpha(), 0, CTolerance) << Projection;
        EXPECT_NEAR(Result.Phi(), 90, CTolerance) << Projection;
        // The point lies 2.02 from the centre, outside the net: the plunge is held at 0 while the
        // azimuth is still read from the direction, 180 - 8.53 = 171.47 degrees.
        Projector.ReverseProject(0.3, -2, Result);
        EXPECT_NEAR(Result.Alpha(), 180 - std::atan(0.15) * 180 / M_PI, 1e-9) << Projection;
        EXPECT_NEAR(Result.Phi(), 0, CTolerance) << Projection;
    }
}

TEST(Projector, ReverseProjectInvertsProjectInBothHemispheres)
{
    TProjector Projector;
    for (TProjectionType Projection : AllProjections)
        for (TSphereType Sphere : {stLower, stUpper})
        {
            Projector.SetProjectionType(Projection);
            Projector.SetSphereType(Sphere);
            for (double Alpha = 0; Alpha < 360; Alpha += 15)
                for (double Phi = 0; Phi <= 90; Phi += 7.5)
                {
                    TLinear Back;
                    double X = 0;
                    double Y = 0;
                    Projector.Project(L(Alpha, Phi), X, Y);
                    Projector.ReverseProject(X, Y, Back);
                    // Looser than CTolerance because the orthographic radius is the cosine of the
                    // plunge and flat at the rim: a rounding error of 1.1e-16 in a radius of 1
                    // already moves the plunge by about 8.5e-7 degrees.
                    EXPECT_NEAR(Back.Phi(), Phi, 1e-6) << L(Alpha, Phi) << " " << Projection << " " << Sphere;
                    // At plunge 90 the azimuth is undefined.
                    if (Phi < 90)
                    {
                        EXPECT_NEAR(Back.Alpha(), Alpha, 1e-6) << L(Alpha, Phi) << " " << Projection << " " << Sphere;
                    }
                }
        }
}

TEST(Projector, PixelReadOutOfPointNetDoesNotDivideByZero)
{
    TProjector Projector;
    for (TProjectionType Projection : AllProjections)
    {
        Projector.SetProjectionType(Projection);
        // With radius 0 the centre pixel still reads as the vertical, and any offset counts as
        // outside the net: 5 pixels right gives azimuth 90, 7 pixels down gives 180, both with
        // plunge 0.
        EXPECT_EQ(Projector.ReverseProject(TPoint{40, 40}, TPoint{40, 40}, 0), L(0, 90)) << Projection;
        EXPECT_EQ(Projector.ReverseProject(TPoint{45, 40}, TPoint{40, 40}, 0), L(90, 0)) << Projection;
        EXPECT_EQ(Projector.ReverseProject(TPoint{40, 47}, TPoint{40, 40}, 0), L(180, 0)) << Projection;
    }
    // A regular net: the pixel read-out uses the same centre and radius as the drawing.
    Projector.SetProjectionType(ptLambert);
    // Rounding to pixels shifts the point by at most 0.71 pixels. At 811 pixels from the centre,
    // where plunge 20 lies, that is about 0.05 degrees of azimuth and 0.07 of plunge, within the
    // 0.1 allowed.
    const TLinear Read =
        Projector.ReverseProject(Projector.Project(L(300, 20), TPoint{200, 150}, 1000), TPoint{200, 150}, 1000);
    EXPECT_NEAR(Read.Alpha(), 300, 0.1);
    EXPECT_NEAR(Read.Phi(), 20, 0.1);
}

TEST(Projector, SettersSignalOnEveryCallAndResetRestoresDefaults)
{
    TProjector Projector;
    int Signals = 0;
    TObject* Payload = nullptr;
    Projector.OnChangeBroadcast().RegisterCallback(
        &Signals,
        [&](int, TObject* APayload)
        {
            ++Signals;
            Payload = APayload;
        },
        1);
    Projector.SetProjectionType(ptStereographic);
    // The same value again still signals; TProjector does not compare with the current setting.
    // Reset below restores two settings but signals once.
    Projector.SetProjectionType(ptStereographic);
    EXPECT_EQ(Signals, 2);
    EXPECT_EQ(Payload, &Projector);
    Projector.SetSphereType(stUpper);
    EXPECT_EQ(Signals, 3);
    Projector.Reset();
    EXPECT_EQ(Signals, 4);
    EXPECT_EQ(Projector.ProjectionType(), ptLambert);
    EXPECT_EQ(Projector.SphereType(), stLower);
}

TEST(Projector, StoredOrdinalsAreChecked)
{
    EXPECT_EQ(ToProjectionType(3), ptKavraiskii);
    EXPECT_EQ(ToSphereType(0), stUpper);
    try
    {
        ToSphereType(2);
        FAIL() << "no exception";
    }
    catch (const EProjectorException& E)
    {
        EXPECT_STREQ(E.what(), "Wert für SphereType (2) nicht im gültigen Bereich 0..1");
    }
    try
    {
        ToProjectionType(-1);
        FAIL() << "no exception";
    }
    catch (const EProjectorException& E)
    {
        EXPECT_STREQ(E.what(), "Wert für ProjectionType (-1) nicht im gültigen Bereich 0..3");
    }

    TProjector Projector;
    // The setter stores an ordinal out of range without complaint; the exception comes when a
    // projection is calculated, in either direction.
    Projector.SetProjectionType(static_cast<TProjectionType>(7));
    double X = 0;
    double Y = 0;
    EXPECT_THROW(Projector.Project(L(0, 0), X, Y), EProjectorException);
    TLinear Result;
    EXPECT_THROW(Projector.ReverseProject(0.1, 0.1, Result), EProjectorException);
}
} // namespace
