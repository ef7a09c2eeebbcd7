#include "Mathematik/EllipseFit.h"

#include "Mathematik/Linear.h"

#include "Mathematik/SampledEllipse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(EllipseFit, DenselySampledRotatedEllipsesComeBack)
{
    struct TCase
    {
        double Haupt;
        double Neben;
        double ThetaDeg;
        TPoint Center;
    };
    const TCase cases[] = {
        {120, 40, 30, {500, 300}}, {80, 60, 100, {-200, 1000}}, {200, 50, -20, {0, 0}},    {90, 30, 135, {1234, 567}},
        {150, 149, 60, {10, 10}},  {100, 40, 0, {300, 300}},    {100, 40, 90, {300, 300}},
    };
    for (const TCase& c : cases)
    {
        TEllipseInfo ellipse;
        ASSERT_NE(CalculateEllipseFit(SampledEllipse(c.Haupt, c.Neben, c.ThetaDeg * CDegToRad, c.Center), ellipse),
                  efrFailed)
            << c.ThetaDeg;
        EXPECT_NEAR(ellipse.Haupt, c.Haupt, 0.5) << c.ThetaDeg;
        EXPECT_NEAR(ellipse.Neben, c.Neben, 0.5) << c.ThetaDeg;
        EXPECT_GE(ellipse.Haupt, ellipse.Neben);
        EXPECT_EQ(ellipse.Center, c.Center) << c.ThetaDeg;
        EXPECT_GT(ellipse.Theta, -CPi / 4);
        EXPECT_LE(ellipse.Theta, 3 * CPi / 4);
        if (c.Haupt - c.Neben > 5)
        {
            // The axis direction, up to a half-turn.
            double difference = std::fmod(ellipse.Theta / CDegToRad - c.ThetaDeg, 180.0);
            if (difference > 90)
                difference -= 180;
            if (difference < -90)
                difference += 180;
            EXPECT_NEAR(difference, 0, 1) << c.ThetaDeg;
        }
    }
}

TEST(EllipseFit, AxesAlongThePictureGiveThetaAlongTheLongAxis)
{
    // B exactly 0: x^2/100^2 + y^2/40^2 = 1 and the same turned by a right angle.
    TParameter along{1 / 10000.0, 0, 1 / 1600.0, 0, 0, -1};
    TEllipseInfo ellipse;
    ASSERT_EQ(CalculateEllipse(along, ellipse), efrOk);
    EXPECT_NEAR(ellipse.Haupt, 100, 1e-9);
    EXPECT_NEAR(ellipse.Neben, 40, 1e-9);
    EXPECT_EQ(ellipse.Theta, 0);
    const TParameter across{1 / 1600.0, 0, 1 / 10000.0, 0, 0, -1};
    ASSERT_NE(CalculateEllipse(across, ellipse), efrFailed);
    EXPECT_NEAR(ellipse.Haupt, 100, 1e-9);
    EXPECT_NEAR(ellipse.Theta, CPi / 2, 1e-12);
    // The common sign of the six coefficients changes nothing.
    const TParameter negated{-along.A, -along.B, -along.C, -along.D, -along.E, -along.F};
    TEllipseInfo again;
    ASSERT_NE(CalculateEllipse(negated, again), efrFailed);
    EXPECT_NEAR(again.Haupt, 100, 1e-9);
    EXPECT_NEAR(again.Neben, 40, 1e-9);
}

TEST(EllipseFit, WhatIsNoEllipseIsRefused)
{
    TParameter parameter;
    // A traced triangle: three corners and the closing point.
    EXPECT_FALSE(CalculateParameter({{0, 0}, {10, 0}, {0, 10}, {0, 0}}, parameter));
    EXPECT_EQ(parameter.A, 0);
    // Collinear points make the scatter matrix singular.
    EXPECT_FALSE(CalculateParameter({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, parameter));
    TEllipseInfo ellipse;
    // A hyperbola (4AC - B^2 < 0), a parabola (= 0) and an imaginary ellipse.
    EXPECT_EQ(CalculateEllipse(TParameter{1, 0, -1, 0, 0, -1}, ellipse), efrFailed);
    EXPECT_EQ(CalculateEllipse(TParameter{1, 2, 1, 0, 0, -1}, ellipse), efrFailed);
    EXPECT_EQ(CalculateEllipse(TParameter{1, 0, 1, 0, 0, 1}, ellipse), efrFailed);
    // A quadrilateral (5 points with the closing one) is fitted.
    EXPECT_NE(CalculateEllipseFit({{0, 0}, {20, 2}, {22, 12}, {1, 10}, {0, 0}}, ellipse), efrFailed);
}

TEST(EllipsePolygon, ClosedOutlinesOfAboutADozenVertices)
{
    const TEllipseInfo ellipse = TEllipseInfo::Create(100, 40, 0.3, TPoint{50, 60});
    const TPointArray outline = CalculatePolygon(ellipse);
    ASSERT_GE(outline.size(), 13u);
    ASSERT_LE(outline.size(), 14u);
    EXPECT_EQ(outline.front(), outline.back());
    TEllipseKoordList points;
    ellipse.CalculatePoints(points);
    EXPECT_EQ(outline.front(), AsPoint(points.front()));

    // Half-axes of a pixel or two: fewer than 12 outline points, still a finite closed outline.
    const TPointArray tiny = CalculatePolygon(TEllipseInfo::Create(1.5, 1, 0, TPoint{7, 8}));
    ASSERT_GE(tiny.size(), 2u);
    EXPECT_EQ(tiny.front(), tiny.back());
    // No outline at all (a typed row): the centre, closed.
    const TPointArray none = CalculatePolygon(TEllipseInfo::Create(0, 0, 0, TPoint{3, 4}));
    EXPECT_EQ(none, (TPointArray{{3, 4}, {3, 4}}));
    EXPECT_EQ(AsPoint(TEllipseKoord::Create(4.5, -5.5)), (TPoint{4, -6}));
}

} // namespace
