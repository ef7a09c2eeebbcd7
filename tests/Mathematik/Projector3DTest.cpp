/*
 * Checks the perspective view of TProjector3D against an independent formula, and checks when the
 * projector signals a change. ClosedForm works out in one step where a point must land, and the
 * mapping tests compare Project with it or with pixels worked out by hand. TSignalCounter stays
 * registered with a projector for its own lifetime, so the setter test can compare the running
 * count after each call. A new projector starts at angles 0 and 0, distance 5 and a frame of 100
 * by 50, and several tests build on these defaults.
 */
#include "Mathematik/Projector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// What the pipeline amounts to: the eye 53 units from the origin in direction D, R to the right
// and U up in the picture, the picture scale growing with the distance setting.
TVector2D ClosedForm(int AH, int AV, int ADistance, TSize AFrame, const TVector3& AP)
{
    const double h = AH * std::numbers::pi / 180.0;
    const double v = AV * std::numbers::pi / 180.0;
    // d points to the eye, r to the right and u up: three unit vectors square to one another. At h
    // = v = 0 they are (0, 0, 1), (1, 0, 0) and (0, 1, 0).
    const TVector3 d = TVector3::Create(std::cos(v) * std::sin(h), std::sin(v), std::cos(v) * std::cos(h));
    const TVector3 r = TVector3::Create(std::cos(h), 0, -std::sin(h));
    const TVector3 u = TVector3::Create(-std::sin(v) * std::sin(h), std::cos(v), -std::sin(v) * std::cos(h));
    // The frame's height sets the scale, its width does not. Height 50, distance 5 and a point
    // with d * AP = 0 give 50 * 16.667 / 53 = 15.72 pixels per unit; a point nearer the eye has a
    // smaller divisor and is drawn larger.
    const double k = AFrame.cy * (10.0 * ADistance / 3.0) / (53.0 - d * AP);
    return TVector2D::Create(AFrame.cx / 2.0 + k * (r * AP), AFrame.cy / 2.0 - k * (u * AP));
}

// Counts the signals of a projector and checks their payload.
struct TSignalCounter
{
    explicit TSignalCounter(TProjector3D& AProjector) : Projector(AProjector)
    {
        AProjector.ProjectorHasChanged().RegisterCallback(
            this,
            [this](int, TObject* APayload)
            {
                ++Count;
                EXPECT_EQ(APayload, &Projector);
            },
            1);
    }
    // The callback captures this, so it must be gone before the counter is; the projector has to
    // outlive the counter.
    ~TSignalCounter() { Projector.ProjectorHasChanged().UnregisterCallback(this, 1); }

    TProjector3D& Projector;
    int Count = 0;
};

} // namespace

TEST(Projector3DTest, DefaultMappingOfTheAxes)
{
    const TProjector3D p;
    EXPECT_EQ(p.HorizontalAngle(), 0);
    EXPECT_EQ(p.VerticalAngle(), 0);
    EXPECT_EQ(p.Distance(), 5);
    EXPECT_EQ(p.Frame(), (TSize{100, 50}));

    struct Case
    {
        const char* Name;
        TVector3 Point;
        double X, Y;
    };
    // Seen from the zenith: east to the right, north up, the vertical on the line of sight.
    const double k = 50.0 * (50.0 / 3.0) / 53.0;
    const Case cases[] = {
        {"origin", {0, 0, 0}, 50, 25},    {"east", {1, 0, 0}, 50 + k, 25}, {"north", {0, 1, 0}, 50, 25 - k},
        {"west", {-1, 0, 0}, 50 - k, 25}, {"zenith", {0, 0, 1}, 50, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const TVector2D q = p.Project(c.Point);
        EXPECT_NEAR(q.X, c.X, 1e-9);
        EXPECT_NEAR(q.Y, c.Y, 1e-9);
    }
    // Plain decimals beside the formula, so that a slip in k cannot hide: 50 + 15.723 and 25 -
    // 15.723.
    EXPECT_NEAR(p.Project(TVector3::Create(1, 0, 0)).X, 65.72, 0.005);
    EXPECT_NEAR(p.Project(TVector3::Create(0, 1, 0)).Y, 9.28, 0.005);
}

TEST(Projector3DTest, FollowsTheViewSettings)
{
    struct Case
    {
        int H, V, Distance;
        TSize Frame;
    };
    const Case cases[] = {
        {30, 0, 5, {100, 50}},     {0, 40, 5, {100, 50}}, {-75, 20, 12, {640, 480}},
        {200, -60, 1, {300, 900}}, {90, 90, 30, {17, 3}},
    };
    const std::vector<TVector3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0.3, -0.7, 0.64}, {5, 4, -3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "h " << c.H << " v " << c.V << " d " << c.Distance);
        TProjector3D p;
        p.SetHorizontalAngle(c.H);
        p.SetVerticalAngle(c.V);
        p.SetDistance(c.Distance);
        p.SetFrame(c.Frame);
        for (const TVector3& point : points)
        {
            const TVector2D expected = ClosedForm(c.H, c.V, c.Distance, c.Frame, point);
            const TVector2D q = p.Project(point);
            EXPECT_NEAR(q.X, expected.X, 1e-9 * (1 + std::abs(expected.X))) << point;
            EXPECT_NEAR(q.Y, expected.Y, 1e-9 * (1 + std::abs(expected.Y))) << point;
        }
    }
}

TEST(Projector3DTest, SettersSignalOnlyRealChangesOfView)
{
    TProjector3D p;
    TSignalCounter signals(p);

    p.SetHorizontalAngle(0);
    p.SetVerticalAngle(0);
    p.SetDistance(5);
    EXPECT_EQ(signals.Count, 0);

    p.SetHorizontalAngle(45);
    p.SetHorizontalAngle(45);
    EXPECT_EQ(signals.Count, 1);
    p.SetVerticalAngle(-10);
    EXPECT_EQ(signals.Count, 2);

    // The value is raised to 1 before it is compared with the current one: 5 to 1 signals, while
    // -3 after that does not.
    p.SetDistance(0);
    EXPECT_EQ(p.Distance(), 1);
    EXPECT_EQ(signals.Count, 3);
    p.SetDistance(-3); // also 1: unchanged
    EXPECT_EQ(p.Distance(), 1);
    EXPECT_EQ(signals.Count, 3);

    // A new frame is taken over without a signal, unlike the angles and the distance.
    p.SetFrame({400, 300});
    EXPECT_EQ(p.Frame(), (TSize{400, 300}));
    EXPECT_EQ(signals.Count, 3);

    p.SignalProjectorHasChanged();
    EXPECT_EQ(signals.Count, 4);
}

TEST(Projector3DTest, EmptyFrameIsIgnored)
{
    TProjector3D p;
    p.SetFrame({200, 100});
    const TVector2D before = p.Project(TVector3::Create(0.5, 0.5, 0.5));
    for (TSize empty : {TSize{0, 100}, TSize{200, 0}, TSize{0, 0}, TSize{-5, 100}})
    {
        p.SetFrame(empty);
        EXPECT_EQ(p.Frame(), (TSize{200, 100}));
        const TVector2D q = p.Project(TVector3::Create(0.5, 0.5, 0.5));
        EXPECT_EQ(q.X, before.X);
        EXPECT_EQ(q.Y, before.Y);
    }
}

TEST(Projector3DTest, PointInThePlaneOfTheEyeLandsFarOutside)
{
    // D . P = 53: the perspective divisor vanishes (up to rounding of the pipeline), so the
    // point must end up far outside the frame, never as NaN.
    const TProjector3D p;
    // X and Y are both nonzero so that both coordinates are thrown out of the frame. The rounded
    // divisor may have either sign, hence the absolute values; a NaN fails the comparison too.
    const TVector2D q = p.Project(TVector3::Create(2, -1, 53));
    EXPECT_GE(std::abs(q.X), 2147483647.0);
    EXPECT_GE(std::abs(q.Y), 2147483647.0);
}
