/*
 * Feeds screen clicks to the polygon and the Fry digitiser and checks the finished objects they
 * signal and the shapes they draw while working. A test first loads a picture, because its height
 * decides how clicks become picture points, and then registers a receiver that copies each result
 * out during the signal. Drawing tests pass a recording canvas instead and compare the recorded
 * calls, pens and brushes. Finished outlines and markers are in picture coordinates, clicks and
 * drawn shapes in screen coordinates.
 */
#include "Model/Strain/DigitizerFry.h"
#include "Model/Strain/DigitizerPolygon.h"

#include "Model/Base/RecordingCanvas.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// Collects what a digitiser hands over (the handed object lives for one signal only).
template <class TValue> class TReceiver
{
public:
    // The extractor runs inside the callback and its result is stored by value, so the checks can
    // read it after the payload is gone. The receiver's own address is the key of the
    // registration.
    TReceiver(TDigitizerBase& ADigitizer, std::function<TValue(TObject*)> AExtract) : FDigitizer(ADigitizer)
    {
        ADigitizer.ObjectHasBeenDigitized().RegisterCallback(
            this, [this, AExtract](int, TObject* APayload) { Objects.push_back(AExtract(APayload)); }, 0);
    }
    // Needs the key and number used at registration. The digitiser must still exist here, so a
    // test declares it before its receiver.
    ~TReceiver() { FDigitizer.ObjectHasBeenDigitized().UnregisterCallback(this, 0); }

    std::vector<TValue> Objects;

private:
    TDigitizerBase& FDigitizer;
};

TPointArray PolygonOf(TObject* APayload)
{
    // The cast to a reference throws std::bad_cast for a payload of another type, so a wrong
    // object cannot pass unnoticed.
    return dynamic_cast<TDigitizedPolygon&>(*APayload).Points();
}

TFryMarker MarkerOf(TObject* APayload)
{
    return dynamic_cast<TDigitizedFryInfo&>(*APayload).Fry();
}

// A picture of 100 x 80 at zoom 1 and offset 0: the screen point (x, y) is the picture point
// (x, 80 - y).
template <class TDigitizer> void Prepare(TDigitizer& ADigitizer)
{
    // The height is what the expected values rest on: a click at y = 70 becomes 80 - 70 = 10.
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ADigitizer.LoadPicture(picture);
}

TEST(DigitizerPolygon, ClicksTraceAClosedOutline)
{
    TDigitizerPolygon digitizer;
    Prepare(digitizer);
    TReceiver<TPointArray> receiver(digitizer, PolygonOf);
    EXPECT_FALSE(digitizer.DigitizingInProgress());
    for (const TPoint p : {TPoint{10, 70}, TPoint{50, 70}, TPoint{50, 30}})
        digitizer.AddPoint(p);
    EXPECT_TRUE(digitizer.DigitizingInProgress());
    // The list already holds picture points: the click (50, 30) is stored as (50, 50).
    EXPECT_EQ(digitizer.List(), (std::vector<TPoint>{{10, 10}, {50, 10}, {50, 50}}));
    digitizer.DigitalisationComplete();
    ASSERT_EQ(receiver.Objects.size(), 1u);
    // Completing repeats the first point at the end, so three clicks give four points.
    EXPECT_EQ(receiver.Objects[0], (TPointArray{{10, 10}, {50, 10}, {50, 50}, {10, 10}}));
    EXPECT_FALSE(digitizer.DigitizingInProgress());

    // One point gives an outline of two equal points.
    digitizer.AddPoint({5, 75});
    digitizer.DigitalisationComplete();
    EXPECT_EQ(receiver.Objects[1], (TPointArray{{5, 5}, {5, 5}}));
}

TEST(DigitizerPolygon, UndoDropsTheLastPointAndCancelAllOfThem)
{
    TDigitizerPolygon digitizer;
    Prepare(digitizer);
    digitizer.UndoLastPoint();
    EXPECT_TRUE(digitizer.List().empty()) << "undo without points changes nothing";
    digitizer.AddPoint({1, 1});
    digitizer.AddPoint({2, 2});
    digitizer.UndoLastPoint();
    // The click (1, 1) remains, stored as (1, 80 - 1).
    EXPECT_EQ(digitizer.List(), (std::vector<TPoint>{{1, 79}}));
    // A second point again, so that Cancel has more to drop than one undo would.
    digitizer.AddPoint({3, 3});
    digitizer.Cancel();
    EXPECT_TRUE(digitizer.List().empty());
    EXPECT_FALSE(digitizer.DigitizingInProgress());
}

TEST(DigitizerPolygon, RubberBandIsWhiteInXorModeAndEndsAtTheMouse)
{
    TDigitizerPolygon digitizer;
    Prepare(digitizer);
    TRecordingCanvas idle;
    digitizer.DrawDigitizingObject(idle, 0);
    EXPECT_TRUE(idle.Calls().empty());

    digitizer.AddPoint({10, 10});
    digitizer.AddPoint({40, 10});
    // The mouse position is a screen point like the clicks. Two points give one fixed segment, and
    // the mouse adds a second one from the last point.
    digitizer.SetCurrentMousePos({40, 60});
    TRecordingCanvas canvas;
    digitizer.DrawDigitizingObject(canvas, 0x123456);
    const auto lines = canvas.CallsOf(coLine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{10, 10}, {40, 10}}));
    EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{40, 10}, {40, 60}}));
    // The colour handed in, 0x123456, does not reach the pen. White in xor mode inverts what lies
    // below, so drawing the same line again removes it.
    for (const TCanvasCall& line : lines)
    {
        EXPECT_EQ(line.Pen.Mode, pmXor);
        EXPECT_EQ(line.Pen.Color, 0xFFFFFFu);
    }
    EXPECT_EQ(canvas.Pen.Mode, pmCopy) << "the pen is restored";
}

TEST(DigitizerPolygon, AFinishedOutlineIsFilledAndItsCentroidKept)
{
    TDigitizerPolygon digitizer;
    Prepare(digitizer);
    TRecordingCanvas canvas;
    // The outline is given in picture points and closed, its first point repeated.
    digitizer.DrawPolygon(canvas, {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}, 32768);
    const auto polygons = canvas.CallsOf(coPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Brush.Color, 32768u);
    EXPECT_EQ(polygons[0].Pen.Color, 32768u);
    // The centroid (20, 20) is kept as the screen point (20, 80 - 20). The repeated corner does
    // not count twice: the plain mean of the five x values would be 18.
    EXPECT_EQ(digitizer.LastCenter(), (TPoint{20, 60}));

    // An outline without points, as a file may hold one, draws nothing and does not fail.
    TRecordingCanvas empty;
    EXPECT_NO_THROW(digitizer.DrawPolygon(empty, {}, 32768));
    EXPECT_TRUE(empty.Calls().empty());
}

TEST(DigitizerFry, CentreOnlyMarkersHaveRadiusTwoAtOnce)
{
    TDigitizerFry digitizer;
    Prepare(digitizer);
    TReceiver<TFryMarker> receiver(digitizer, MarkerOf);
    EXPECT_EQ(digitizer.Mode(), fdmCenterOnly);
    // In this mode one click is a whole marker, so each click signals at once and nothing is left
    // in progress.
    digitizer.AddPoint({20, 30});
    digitizer.AddPoint({25, 35});
    ASSERT_EQ(receiver.Objects.size(), 2u);
    EXPECT_EQ(receiver.Objects[0].Center, (TPoint{20, 50}));
    EXPECT_EQ(receiver.Objects[0].Radius, 2);
    EXPECT_EQ(receiver.Objects[1].Radius, 2);
    EXPECT_FALSE(digitizer.DigitizingInProgress());
}

TEST(DigitizerFry, WithRadiusTheSecondClickSetsTheTruncatedDistance)
{
    struct TCase
    {
        const char* Name;
        TPoint Second;
        int Radius;
    };
    // Distances from the centre (20, 30): (3, -4) gives 5, (7, -4) gives the root of 65, about
    // 8.06, kept as 8, and the centre itself gives 0, which is still handed over as a marker.
    for (const TCase& item :
         {TCase{"3-4-5", {23, 26}, 5}, TCase{"fraction dropped", {27, 26}, 8}, TCase{"on the centre", {20, 30}, 0}})
    {
        TDigitizerFry digitizer;
        Prepare(digitizer);
        digitizer.SetMode(fdmWithRadius);
        TReceiver<TFryMarker> receiver(digitizer, MarkerOf);
        digitizer.AddPoint({20, 30});
        // The first click only stores the centre; nothing is signalled until the second one.
        EXPECT_TRUE(digitizer.DigitizingInProgress()) << item.Name;
        EXPECT_TRUE(receiver.Objects.empty()) << item.Name;
        digitizer.AddPoint(item.Second);
        ASSERT_EQ(receiver.Objects.size(), 1u) << item.Name;
        EXPECT_EQ(receiver.Objects[0].Center, (TPoint{20, 50})) << item.Name;
        EXPECT_EQ(receiver.Objects[0].Radius, item.Radius) << item.Name;
        EXPECT_FALSE(digitizer.DigitizingInProgress()) << item.Name;
    }
}

// Each drops the centre with one change signal: the view repaints once.
TEST(DigitizerFry, UndoCancelAndAModeChangeDropAWaitingCentre)
{
    const struct
    {
        const char* Name;
        std::function<void(TDigitizerFry&)> Drop;
    } cases[] = {
        {"undo", [](TDigitizerFry& D) { D.UndoLastPoint(); }},
        {"cancel", [](TDigitizerFry& D) { D.Cancel(); }},
        {"mode change", [](TDigitizerFry& D) { D.SetMode(fdmCenterOnly); }},
    };
    for (const auto& c : cases)
    {
        TDigitizerFry digitizer;
        Prepare(digitizer);
        digitizer.SetMode(fdmWithRadius);
        digitizer.AddPoint({20, 30});
        int changes = 0;
        // Registered after the mode change and the first click, so that only the signals of the
        // drop are counted.
        digitizer.DigitizerHasChanged().RegisterCallback(
            &changes, [&changes](int, TObject*) { ++changes; }, 0);
        c.Drop(digitizer);
        digitizer.DigitizerHasChanged().UnregisterCallback(&changes, 0);
        EXPECT_FALSE(digitizer.DigitizingInProgress()) << c.Name;
        EXPECT_EQ(changes, 1) << c.Name;
    }
}

TEST(DigitizerFry, MarkersAreDrawnWithAtLeastTwoPixels)
{
    TDigitizerFry digitizer;
    Prepare(digitizer);
    struct TCase
    {
        int Radius;
        double Zoom;
        int ScreenRadius;
    };
    // The screen radius is radius times zoom, but no less than 2: 6 at zoom 0.5 gives 3, while 0
    // and 1 at zoom 1 are both raised to 2.
    for (const TCase& item : {TCase{0, 1.0, 2}, TCase{1, 1.0, 2}, TCase{6, 1.0, 6}, TCase{6, 0.5, 3}})
    {
        digitizer.SetZoomFaktor(item.Zoom);
        TRecordingCanvas canvas;
        digitizer.DrawFryInfo(canvas, TFryMarker::Create(40, 40, item.Radius), true, 32768);
        const auto circles = canvas.CallsOf(coEllipse);
        ASSERT_EQ(circles.size(), 1u);
        // Read after drawing, as the centre's screen position depends on the zoom. The expected
        // box is built around it, so only the radius is tested here.
        const TPoint c = digitizer.LastCenter();
        EXPECT_EQ(circles[0].Points[0], (TPoint{c.X - item.ScreenRadius, c.Y - item.ScreenRadius}))
            << item.Radius << " at " << item.Zoom;
        EXPECT_EQ(circles[0].Points[1], (TPoint{c.X + item.ScreenRadius, c.Y + item.ScreenRadius}));
        EXPECT_EQ(circles[0].Brush.Style, bsSolid);
        EXPECT_EQ(canvas.Brush, TCanvasBrush{}) << "the brush is restored";
    }
}

TEST(DigitizerFry, TheWaitingCentreShowsACircleThroughTheMouse)
{
    TDigitizerFry digitizer;
    Prepare(digitizer);
    digitizer.SetMode(fdmWithRadius);
    TRecordingCanvas idle;
    digitizer.DrawDigitizingObject(idle, 0);
    EXPECT_TRUE(idle.Calls().empty());
    digitizer.AddPoint({20, 30});
    digitizer.SetCurrentMousePos({30, 30});
    TRecordingCanvas canvas;
    digitizer.DrawDigitizingObject(canvas, 0);
    const auto circles = canvas.CallsOf(coEllipse);
    ASSERT_EQ(circles.size(), 1u);
    // The mouse is 10 pixels right of the centre (20, 30), so the box reaches 10 to each side of
    // it. The clear brush keeps the picture visible inside the circle.
    EXPECT_EQ(circles[0].Points, (std::vector<TPoint>{{10, 20}, {30, 40}}));
    EXPECT_EQ(circles[0].Brush.Style, bsClear);
}

} // namespace
