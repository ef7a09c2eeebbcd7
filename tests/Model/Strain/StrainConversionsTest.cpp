/*
 * Checks ConvertData between three kinds of strain document: outlines (Panozzo), ellipses (RfPhi)
 * and markers (Fry). A test fills a source, converts it into a target, which may already hold
 * data, and reads the target back through its getters. The picture, the reference angle, the
 * geometry and the shown state have to arrive, even where an object without usable geometry drops
 * out and later ones move up.
 */
#include "Model/Strain/StrainConversions.h"

#include "Mathematik/EllipseFit.h"
#include "Mathematik/Linear.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include "Mathematik/SampledEllipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

namespace
{

// The unequal sides let a size comparison notice swapped width and height. The fill is needed
// because a new QImage starts with undefined pixels.
QImage Photo()
{
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    return picture;
}

TEST(StrainConversions, OutlinesBecomeFittedEllipsesWithTheirShownState)
{
    TPlotInfoPanozzo panozzo;
    panozzo.LoadPicture(Photo());
    panozzo.SetBaseAngleInDeg(30);
    panozzo.AddPolygon(SampledEllipse(120, 40, 20 * CDegToRad, {500, 400}));
    panozzo.AddPolygon({{0, 0}, {10, 0}, {0, 10}, {0, 0}}); // a triangle cannot be fitted
    panozzo.AddPolygon(SampledEllipse(60, 50, 110 * CDegToRad, {200, 100}));
    // Index 2 counts the triangle. The conversion drops that one, so this outline arrives as row 1
    // and its hidden state has to move with it.
    panozzo.SetActive(2, false);
    TPlotInfoRfPhi rfphi;
    // A leftover in the target: the count of 0 below shows that converting replaces the old lines.
    rfphi.AddRiLine();
    ConvertData(panozzo, rfphi);
    ASSERT_EQ(rfphi.GetCount(), 2);
    EXPECT_EQ(rfphi.GetCountRiLines(), 0);
    EXPECT_TRUE(rfphi.GetShowOf(0));
    EXPECT_FALSE(rfphi.GetShowOf(1));
    EXPECT_EQ(rfphi.Picture().Size(), Photo().size());
    EXPECT_NEAR(rfphi.BaseAngleRad(), 30 * CDegToRad, 1e-15);
    // The axes come from a fit to sampled points, hence the tolerances. Rf is the axial ratio, 120
    // / 40 = 3, and phi is the long axis measured from the reference angle, 20 - 30 = -10 degrees.
    const TEllipseInfo first = rfphi.GetEllipse(0);
    EXPECT_NEAR(first.Haupt, 120, 0.5);
    EXPECT_NEAR(first.Neben, 40, 0.5);
    EXPECT_NEAR(first.Theta, 20 * CDegToRad, 1 * CDegToRad);
    EXPECT_EQ(first.Center, (TPoint{500, 400}));
    EXPECT_NEAR(rfphi.GetRf(0), 3, 0.05);
    EXPECT_NEAR(rfphi.GetPhi(0), -10 * CDegToRad, 1 * CDegToRad);
    EXPECT_EQ(rfphi.GetCountGruppen(), 1);

    // And back: the reference angle returns as 30 degrees.
    TPlotInfoPanozzo back;
    ConvertData(rfphi, back);
    EXPECT_EQ(back.BaseAngleInDeg(), 30);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_FALSE(back.GetActive(1));
    const TPointArray outline = back.GetPolygon(0);
    EXPECT_EQ(outline.front(), outline.back());
    EXPECT_GE(outline.size(), 13u);
}

TEST(StrainConversions, EllipsesBecomeOutlinesAndMarkers)
{
    TPlotInfoRfPhi rfphi;
    rfphi.LoadPicture(Photo());
    // An axis has no direction, so 100 degrees and 100 - 180 = -80 degrees name the same reference
    // line; the targets below report the second.
    rfphi.SetBaseAngleRad(100 * CDegToRad);
    // The marker radius is the short half-axis rounded to a whole number, with halves going to the
    // even one: 4.5 gives 4 and 5.5 gives 6.
    rfphi.AddEllipse(TEllipseInfo::Create(10, 4.5, 0.2, TPoint{30, 40}));
    rfphi.AddEllipse(TEllipseInfo::Create(10, 5.5, 0.2, TPoint{60, 40}));
    rfphi.SetSRf(2, "2"); // a typed row: no ellipse
    rfphi.SetShow(1, false);

    TPlotInfoFry fry;
    ConvertData(rfphi, fry);
    EXPECT_EQ(fry.BaseAngleInDeg(), -80);
    EXPECT_EQ(fry.DataMode(), fdmWithRadius);
    ASSERT_EQ(fry.GetCount(), 3);
    EXPECT_EQ(fry.GetMarker(0).Radius, 4);
    EXPECT_EQ(fry.GetMarker(1).Radius, 6);
    EXPECT_EQ(fry.GetMarker(1).Center, (TPoint{60, 40}));
    EXPECT_FALSE(fry.GetActive(1));
    EXPECT_EQ(fry.GetMarker(2).Center, (TPoint{0, 0}));
    EXPECT_EQ(fry.GetMarker(2).Radius, 0);
    // The typed row counts as active and row 1 does not. That leaves two markers, and each seen
    // from the other gives 2 points.
    EXPECT_EQ(fry.GetFryPointCount(), 2);
    EXPECT_TRUE(fry.DataIsUnsaved());

    TPlotInfoPanozzo panozzo;
    ConvertData(rfphi, panozzo);
    EXPECT_EQ(panozzo.BaseAngleInDeg(), -80);
    ASSERT_EQ(panozzo.GetCount(), 3);
    EXPECT_FALSE(panozzo.GetActive(1));
    // Half-axes of a few pixels still give a finite closed outline; no ellipse gives the centre.
    EXPECT_EQ(panozzo.GetPolygon(0).front(), panozzo.GetPolygon(0).back());
    EXPECT_EQ(panozzo.GetPolygon(2), (TPointArray{{0, 0}, {0, 0}}));
}

TEST(StrainConversions, OutlinesBecomeMarkersAtTheirCentroids)
{
    TPlotInfoPanozzo panozzo;
    panozzo.SetBaseAngleInDeg(-12);
    panozzo.AddPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}});
    panozzo.AddPolygon({}); // only a file holds such an outline: it gives no marker
    panozzo.AddPolygon({{100, 100}, {110, 100}, {110, 110}, {100, 110}, {100, 100}});
    // The empty outline gives no marker, so this one becomes marker 1 and must still be switched
    // off there.
    panozzo.SetActive(2, false);
    TPlotInfoFry fry;
    ConvertData(panozzo, fry);
    EXPECT_EQ(fry.BaseAngleInDeg(), -12);
    ASSERT_EQ(fry.GetCount(), 2);
    EXPECT_EQ(fry.GetMarker(0).Center, (TPoint{10, 5}));
    // Half the shorter side of the 20 x 10 rectangle; a circle of equal area would have a radius
    // of about 8.
    EXPECT_EQ(fry.GetMarker(0).Radius, 5);
    EXPECT_EQ(fry.GetMarker(1).Center, (TPoint{105, 105}));
    EXPECT_FALSE(fry.GetActive(1));
}

TEST(StrainConversions, EmptySourcesGiveEmptyTargetsWithPictureAndAngle)
{
    TPlotInfoPanozzo panozzo;
    panozzo.LoadPicture(Photo());
    panozzo.SetBaseAngleInDeg(5);
    TPlotInfoRfPhi rfphi;
    ConvertData(panozzo, rfphi);
    EXPECT_EQ(rfphi.GetCount(), 0);
    EXPECT_TRUE(rfphi.HasPicture());
    TPlotInfoFry fry;
    fry.Add(TFryMarker::Create(1, 1, 1));
    ConvertData(panozzo, fry);
    EXPECT_EQ(fry.GetCount(), 0);
    EXPECT_EQ(fry.DataMode(), fdmWithRadius);
    EXPECT_EQ(fry.BaseAngleInDeg(), 5);
    EXPECT_FALSE(fry.Picture().IsNull());

    TPlotInfoRfPhi emptyRfPhi;
    TPlotInfoPanozzo target;
    ConvertData(emptyRfPhi, target);
    EXPECT_EQ(target.GetCount(), 0);
    // Converting an empty source leaves nothing to save, whereas the Fry document filled from
    // ellipses above reports unsaved data.
    EXPECT_FALSE(target.DataIsUnsaved());
}

// A source of more shown objects than a Fry cloud is made for converts whole: the Fry document
// keeps every marker, shown or not, and computes no cloud until enough are switched off. Such a
// source was refused, and the Fry window could not open it at all.
TEST(StrainConversions, FryKeepsMoreMarkersThanItsCloudIsMadeFor)
{
    const std::int32_t count = CMaxFryMarkers + 1;
    TPlotInfoRfPhi rfphi;
    // The objects lie on a grid with 20 pixels between them and 1000 to a row: i = 1001 lands at
    // (20, 20).
    for (std::int32_t i = 0; i < count; ++i)
        rfphi.AddEllipse(TEllipseInfo::Create(6, 3, 0.2, TPoint{i % 1000 * 20, i / 1000 * 20}));
    TPlotInfoPanozzo panozzo;
    panozzo.InBulkUpdate(
        [&]
        {
            for (std::int32_t i = 0; i < count; ++i)
            {
                const int x = i % 1000 * 20;
                const int y = i / 1000 * 20;
                panozzo.AddPolygon({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}});
            }
        });
    for (const auto& convert :
         std::initializer_list<std::function<void(TPlotInfoFry&)>>{
             [&rfphi](TPlotInfoFry& AFry) { ConvertData(rfphi, AFry); },
             [&panozzo](TPlotInfoFry& AFry) { ConvertData(panozzo, AFry); }})
    {
        TPlotInfoFry fry;
        fry.Add(TFryMarker::Create(1, 2, 3));
        convert(fry);
        EXPECT_EQ(fry.GetCount(), count);
        EXPECT_EQ(fry.GetActiveCount(), count);
        EXPECT_FALSE(fry.GetFryCloudIsComputed());
        EXPECT_EQ(fry.GetFryPointCount(), 0);
    }
}

} // namespace
