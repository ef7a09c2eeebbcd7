/*
 * Checks a document that holds polygon outlines, projects their segments onto a direction and adds
 * up the lengths. The tests start with a single outline (projected length, point in outline) and
 * go on to the document, which sums its active outlines per whole degree and derives the largest
 * and smallest sum, their ratio and an angle Theta. Edits signal the list, a base angle turns the
 * directions, and a saved document must load back to the same bytes.
 */
#include "Model/Strain/PlotInfoPanozzo.h"

#include "Mathematik/Linear.h"

#include "TestFixtures.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Both outlines repeat their first point at the end. The closing side counts only through that
// repetition; without it the sums below would be too small.
const TPointArray CSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const TPointArray CRectangle = {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};

TEST(PolygonInput, ProjectedLengthsOfASquareAndARectangle)
{
    // A segment adds the absolute value of its projection. At 0 degrees the two horizontal sides
    // give 10 + 10 and the vertical ones nothing; at 45 degrees all four give 10 * cos 45°, 28.28
    // together.
    const TPolygonInput square(CSquare);
    EXPECT_NEAR(square.ProjectedLength(0), 20, 1e-12);
    EXPECT_NEAR(square.ProjectedLength(90), 20, 1e-12);
    EXPECT_NEAR(square.ProjectedLength(45), 40 * std::cos(CPi / 4), 1e-12);
    EXPECT_EQ(square.ProjectedLength(-135), square.ProjectedLength(45));
    EXPECT_EQ(square.ProjectedLength(225), square.ProjectedLength(45));
    const TPolygonInput rectangle(CRectangle);
    EXPECT_NEAR(rectangle.ProjectedLength(0), 40, 1e-12);
    EXPECT_NEAR(rectangle.ProjectedLength(90), 20, 1e-12);
    EXPECT_EQ(TPolygonInput({{3, 4}}).ProjectedLength(10), 0);
}

TEST(PolygonInput, PointInOutline)
{
    const TPolygonInput square(CSquare);
    struct TCase
    {
        TPoint Point;
        bool Inside;
    };
    // The border counts as inside: (10, 5) lies on the side x = 10, (5, 0) on the side y = 0.
    for (const TCase c : {TCase{{5, 5}, true}, TCase{{10, 5}, true}, TCase{{5, 0}, true}, TCase{{15, 5}, false},
                          TCase{{-1, 5}, false}, TCase{{5, 11}, false}})
        EXPECT_EQ(square.IsPointInside(c.Point), c.Inside) << c.Point.X << "," << c.Point.Y;
    EXPECT_FALSE(TPolygonInput({{0, 0}, {10, 10}}).IsPointInside({5, 5}));
}

// The ray ends at 1000000: with points a few thousand pixels from the outline the cross products
// left 32 bits and every right click on a usual photograph raised "Arithmetic overflow".
TEST(PolygonInput, PointsFarFromTheOutlineOnAPhotograph)
{
    // A side of 4000 times a ray of about 1000000 gives 4e9, above the 2147483647 of a signed
    // 32-bit number.
    const TPolygonInput large({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}, {0, 0}});
    EXPECT_TRUE(large.IsPointInside({2000, 3000}));
    EXPECT_FALSE(large.IsPointInside({2000, 9000}));
    EXPECT_FALSE(TPolygonInput(CSquare).IsPointInside({5, 5000}));
}

TEST(PlotInfoPanozzo, SumsExtremesAndResults)
{
    TPlotInfoPanozzo document;
    EXPECT_EQ(document.MaxLength(), 0);
    EXPECT_EQ(document.MinLength(), 0);
    EXPECT_EQ(document.GetEllipticity(), 0);
    EXPECT_EQ(document.GetThetaInDeg(), 0);
    auto table = document.CreateDataImportContainer(TFormatSettings{});
    // Without an outline nothing is measured: the table says so instead of an ellipticity 0.00
    // and a Theta 0° beside an undefined R.
    EXPECT_EQ(table->GetText(0, 1), "0");
    EXPECT_EQ(table->GetText(1, 1), "---");
    EXPECT_EQ(table->GetText(2, 1), "---");
    EXPECT_EQ(table->GetText(3, 1), "---");
    EXPECT_EQ(table->GetText(4, 1), "0°") << "the reference angle is the user's";

    // A square: equal largest sums at 45 and 135 degrees; the smaller wins.
    document.AddPolygon(CSquare);
    EXPECT_EQ(document.GetAngleInDegreeWithMaximumLength(), 45);
    // Smallest sum 20 over largest 28.28 gives 0.707, which is cos 45°. Theta is 180 less the
    // angle of the largest sum.
    EXPECT_NEAR(document.GetEllipticity(), std::cos(CPi / 4), 1e-12);
    EXPECT_EQ(document.GetThetaInDeg(), 135);
    EXPECT_TRUE(document.DataIsUnsaved());

    TPlotInfoPanozzo rectangle;
    rectangle.AddPolygon(CRectangle);
    // 20 |cos a| + 10 |sin a| is largest at atan(0.5) = 26.6 degrees: the whole degree 27.
    EXPECT_EQ(rectangle.GetAngleInDegreeWithMaximumLength(), 27);
    EXPECT_NEAR(rectangle.MinLength(), 20, 1e-9);
    EXPECT_EQ(rectangle.GetThetaInDeg(), 153);
    // The ratio 20 / 44.72 = 0.447 and its reciprocal 2.236 appear with the decimal comma passed
    // in. The table folds Theta by a half turn, 153 - 180 = -27, while GetThetaInDeg() stays at
    // 153.
    table = rectangle.CreateDataImportContainer(TFormatSettings{',', '.'});
    EXPECT_EQ(table->GetText(0, 0), "Anzahl Polygone");
    EXPECT_EQ(table->GetText(0, 1), "1");
    EXPECT_EQ(table->GetText(1, 1), "0,45");
    EXPECT_EQ(table->GetText(2, 1), "2,24");
    EXPECT_EQ(table->GetText(3, 1), "-27°");
    EXPECT_EQ(table->GetText(4, 1), "0°");

    // The base angle shifts the reported angle, 27 + 20 = 47, and so Theta, 180 - 47 = 133.
    // ProjectedLength() takes its argument in the same shifted frame: 47 finds the sum of the
    // outline's own degree 27.
    rectangle.SetBaseAngleInDeg(20);
    EXPECT_EQ(rectangle.GetThetaInDeg(), 133);
    EXPECT_EQ(rectangle.GetAngleInDegreeWithMaximumLength(), 47);
    EXPECT_EQ(rectangle.ProjectedLength(47 - 20 + 20), rectangle.MaxLength());
}

TEST(PlotInfoPanozzo, BaseAngleFolds)
{
    struct TCase
    {
        std::int64_t Value;
        std::int32_t Stored;
    };
    // Multiples of 180 are taken off until the value lies in -90 to 90, and both ends stay as they
    // are. For 2147483647 the remainder by 180 is 127, and 127 - 180 = -53; for -2147483648 it is
    // -128, and -128 + 180 = 52.
    for (const TCase c : {TCase{91, -89}, TCase{-91, 89}, TCase{90, 90}, TCase{-90, -90}, TCase{270, 90},
                          TCase{-270, -90}, TCase{-2147483648LL, 52}, TCase{2147483647LL, -53}})
    {
        TPlotInfoPanozzo document;
        document.SetBaseAngleInDeg(c.Value);
        EXPECT_EQ(document.BaseAngleInDeg(), c.Stored) << c.Value;
    }
}

TEST(PlotInfoPanozzo, EditsSwitchesAndLookups)
{
    TPlotInfoPanozzo document;
    int listSignals = 0;
    document.ListOfPolygonsHasChanged().RegisterCallback(
        this, [&](int, TObject*) { ++listSignals; }, 1);
    document.AddPolygon(CSquare);
    document.AddPolygon(TPointArray{{100, 100}, {120, 100}, {120, 110}, {100, 110}, {100, 100}});
    // Only real changes signal: two additions and the first switch-off make 3. Repeating a state
    // or naming an index past the end does nothing.
    document.SetActive(0, false);
    document.SetActive(0, false);
    document.SetActive(5, true);
    EXPECT_EQ(listSignals, 3);
    EXPECT_EQ(document.GetCountActive(), 1);
    // Only the rectangle is summed now. Its true maximum, 44.72, lies at 26.57 degrees, but sums
    // are taken at whole degrees, so the value is the one at 27.
    EXPECT_NEAR(document.MaxLength(), 2 * std::hypot(20.0, 10.0) * std::cos(std::atan(0.5) - 27 * CDegToRad), 1e-9);
    // A switched-off outline still answers.
    EXPECT_EQ(document.IndexOf({5, 5}), 0);
    EXPECT_EQ(document.IndexOf({110, 105}), 1);
    EXPECT_EQ(document.IndexOf({50, 50}), -1);
    EXPECT_FALSE(document.GetActive(7));
    EXPECT_TRUE(document.GetPolygon(7).empty());
    document.Delete(0);
    // Index 4 is past the end: nothing is removed and no signal follows, so the two calls raise
    // the count by one.
    document.Delete(4);
    EXPECT_EQ(document.GetCount(), 1);
    EXPECT_EQ(listSignals, 4);

    // The bulk bracket re-sums once and gives the same result.
    TPlotInfoPanozzo bulk;
    int bulkListSignals = 0;
    bulk.ListOfPolygonsHasChanged().RegisterCallback(
        this, [&](int, TObject*) { ++bulkListSignals; }, 1);
    bulk.InBulkUpdate(
        [&]
        {
            // Leaves the same single rectangle as the edits above, so the sums can be compared
            // exactly.
            bulk.AddPolygon(CSquare);
            bulk.AddPolygon(TPointArray{{100, 100}, {120, 100}, {120, 110}, {100, 110}, {100, 100}});
            bulk.Delete(0);
        });
    EXPECT_EQ(bulkListSignals, 1);
    EXPECT_EQ(bulk.MaxLength(), document.MaxLength());
    EXPECT_EQ(bulk.MinLength(), document.MinLength());
}

TEST(PanozzoFile, RoundTripAndGoldenFile)
{
    TPlotInfoPanozzo document;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    document.LoadPicture(picture);
    document.AddPolygon(CSquare);
    document.AddPolygon(CRectangle);
    document.SetActive(1, false);
    document.SetBaseAngleInDeg(-30);
    const QByteArray first = document.SaveToBytes();
    TPlotInfoPanozzo loaded;
    loaded.LoadFromBytes(first);
    EXPECT_EQ(loaded.SaveToBytes(), first);
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_FALSE(loaded.GetActive(1));
    EXPECT_EQ(loaded.GetPolygon(1), CRectangle);
    EXPECT_EQ(loaded.BaseAngleInDeg(), -30);
    EXPECT_EQ(loaded.Picture().Size(), picture.size());
    EXPECT_EQ(loaded.MaxLength(), document.MaxLength());
    EXPECT_FALSE(loaded.DataIsUnsaved());

    QFile file(VLT_FIXTURES "/strain/example.pan");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray golden = file.readAll();
    TPlotInfoPanozzo fromFile;
    fromFile.LoadFromBytes(golden);
    EXPECT_EQ(fromFile.SaveToBytes(), golden);
    ASSERT_EQ(fromFile.GetCount(), 2);
    EXPECT_EQ(fromFile.BaseAngleInDeg(), 15);
    EXPECT_TRUE(fromFile.Picture().IsNull());
    EXPECT_FALSE(fromFile.GetActive(0));
    // The second outline is not closed: its last-to-first segment is missing from its lengths.
    EXPECT_EQ(fromFile.GetPolygon(1), (TPointArray{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_NEAR(fromFile.ProjectedLength(15), 20, 1e-12); // degree 0: 10 + 0 + 10
    // At degree 90 only the side from (10, 0) to (10, 10) counts; a closing side would add another
    // 10. The first outline is switched off and adds nothing.
    EXPECT_NEAR(fromFile.ProjectedLength(15 + 90), 10, 1e-12);
}

TEST(PanozzoFile, DamagedFilesFail)
{
    QFile file(VLT_FIXTURES "/strain/example.pan");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray golden = file.readAll();
    // The point count turns negative or far exceeds the points that follow; the base angle becomes
    // one more than a signed 32-bit number holds.
    for (const auto& [from, to] :
         std::initializer_list<std::pair<const char*, const char*>>{{"<Polygon;1;4;", "<Polygon;1;-1;"},
                                                                    {"<Polygon;1;4;", "<Polygon;1;1000000000;"},
                                                                    {"{BaseAngle;15;}", "{BaseAngle;2147483648;}"}})
    {
        QByteArray bytes = golden;
        // replace() does nothing when the text is missing; the bytes would stay undamaged and the
        // load would not throw.
        ASSERT_TRUE(bytes.contains(from));
        bytes.replace(from, to);
        TPlotInfoPanozzo document;
        EXPECT_THROW(document.LoadFromBytes(bytes), Exception) << to;
        EXPECT_EQ(document.GetCount(), 0);
    }
}

} // namespace
