/*
 * Drives TDigitizerEllipse through its clicks and checks its state, the ellipses it delivers and
 * what it draws meanwhile. Two points fix one axis and a third the half width across it; with the
 * third accepted point the finished ellipse goes to the registered callback and the state returns
 * to esNone. Points too close to the one before are refused without a change of state. Clicks and
 * drawing use screen coordinates, with y down, while delivered ellipses use picture coordinates,
 * with y up.
 */
#include "Model/Strain/DigitizerEllipse.h"

#include "Mathematik/Linear.h"
#include "Model/Base/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Collects the ellipses the digitiser delivers. With zoom 1 and no picture a screen point (x, y)
// is the picture point (x, -y).
struct TDelivered
{
    // The callback keeps the address of this object, so a TDelivered must stay where it was built
    // while the digitiser can still deliver; a copy would not receive anything.
    explicit TDelivered(TDigitizerEllipse& ADigitizer)
    {
        ADigitizer.ObjectHasBeenDigitized().RegisterCallback(
            this,
            [this](int, TObject* APayload)
            { Ellipses.push_back(dynamic_cast<TDigitizedEllipse&>(*APayload).Ellipse()); },
            1);
    }
    // In order of delivery. The reference cast in the callback throws on any other payload type,
    // so a wrong object cannot end up here unnoticed.
    std::vector<TEllipseInfo> Ellipses;
};

TEST(DigitizerEllipse, ThreeClicksWithMinimumDistances)
{
    TDigitizerEllipse digitizer;
    TDelivered delivered(digitizer);
    EXPECT_FALSE(digitizer.DigitizingInProgress());
    digitizer.AddPoint({100, 100});
    // The state names the axis still to be set: after the first click the digitiser waits for the
    // end of the main axis.
    EXPECT_EQ(digitizer.State(), TDigitizerEllipse::esHauptachse);
    digitizer.AddPoint({103, 100}); // 3 units: the second point waits
    EXPECT_EQ(digitizer.State(), TDigitizerEllipse::esHauptachse);
    digitizer.AddPoint({104, 100}); // 4 units: accepted
    EXPECT_EQ(digitizer.State(), TDigitizerEllipse::esNebenachse);
    digitizer.AddPoint({104, 104}); // 4 units from the second: not yet
    EXPECT_EQ(digitizer.State(), TDigitizerEllipse::esNebenachse);
    EXPECT_TRUE(delivered.Ellipses.empty());
    // The two limits differ: the second point needs more than 3 units, the third more than 4. A
    // refused point is dropped, and the next click is again measured from the last accepted one.
    digitizer.AddPoint({104, 105}); // 5 units
    EXPECT_EQ(digitizer.State(), TDigitizerEllipse::esNone);
    ASSERT_EQ(delivered.Ellipses.size(), 1u);
}

TEST(DigitizerEllipse, UndoAndCancel)
{
    TDigitizerEllipse digitizer;
    digitizer.AddPoint({0, 0});
    digitizer.AddPoint({50, 0});
    // Each undo takes back one accepted point and one state; undoing the only point ends the
    // digitising, just as Cancel does from any number of points.
    digitizer.UndoLastPoint();
    EXPECT_EQ(digitizer.State(), TDigitizerEllipse::esHauptachse);
    digitizer.UndoLastPoint();
    EXPECT_EQ(digitizer.State(), TDigitizerEllipse::esNone);
    digitizer.AddPoint({0, 0});
    digitizer.Cancel();
    EXPECT_FALSE(digitizer.DigitizingInProgress());
}

TEST(DigitizerEllipse, EitherClickOrderGivesTheSameEllipse)
{
    struct TCase
    {
        const char* Name;
        TPoint First;
        TPoint Second;
        TPoint Third;
        // Half the distance between the first two clicks is one half-axis, the distance of the
        // third click from their middle the other. For "left to right" that is 60 / 2 = 30 and 20.
        // The larger one is always expected in Haupt: "wide" has 10 and 40 and is delivered as 40
        // and 10.
        double Haupt;
        double Neben;
        double Theta;
    };
    const TCase cases[] = {
        {"left to right", {100, 100}, {160, 100}, {130, 120}, 30, 20, 0},
        {"right to left", {160, 100}, {100, 100}, {130, 80}, 30, 20, 0},
        {"vertical down", {100, 100}, {100, 160}, {90, 130}, 30, 10, -CPi / 2},
        {"vertical up", {100, 160}, {100, 100}, {110, 130}, 30, 10, -CPi / 2},
        // The width exceeds the half length: the axes are exchanged and Theta turned.
        {"wide", {100, 100}, {120, 100}, {110, 140}, 40, 10, CPi / 2},
    };
    for (const TCase& c : cases)
    {
        TDigitizerEllipse digitizer;
        TDelivered delivered(digitizer);
        digitizer.AddPoint(c.First);
        digitizer.AddPoint(c.Second);
        digitizer.AddPoint(c.Third);
        ASSERT_EQ(delivered.Ellipses.size(), 1u) << c.Name;
        const TEllipseInfo& e = delivered.Ellipses[0];
        EXPECT_NEAR(e.Haupt, c.Haupt, 1e-9) << c.Name;
        EXPECT_NEAR(e.Neben, c.Neben, 1e-9) << c.Name;
        EXPECT_NEAR(e.Theta, c.Theta, 1e-12) << c.Name;
        // Compared exactly, because the coordinates of the first two clicks add up to even numbers
        // in every case and halving them loses nothing.
        EXPECT_EQ(e.Center.X, (c.First.X + c.Second.X) / 2) << c.Name;
        EXPECT_EQ(e.Center.Y, -(c.First.Y + c.Second.Y) / 2) << c.Name;
    }
}

TEST(DigitizerEllipse, RubberBand)
{
    TDigitizerEllipse digitizer;
    TRecordingCanvas canvas;
    digitizer.DrawDigitizingObject(canvas, 0xFF);
    EXPECT_TRUE(canvas.Calls().empty());

    digitizer.AddPoint({10, 10});
    digitizer.SetCurrentMousePos({40, 10});
    digitizer.DrawDigitizingObject(canvas, 0xFF);
    ASSERT_EQ(canvas.CallsOf(coEllipse).size(), 1u);
    // The first point is marked by a dot of radius 2, hence the box from 8 to 12 about 10.
    EXPECT_EQ(canvas.CallsOf(coEllipse)[0].Points, (std::vector<TPoint>{{8, 8}, {12, 12}}));
    ASSERT_EQ(canvas.CallsOf(coLine).size(), 1u);
    EXPECT_EQ(canvas.CallsOf(coLine)[0].Points, (std::vector<TPoint>{{10, 10}, {40, 10}}));
    EXPECT_EQ(canvas.CallsOf(coLine)[0].Pen.Color, 0xFFu);
    EXPECT_EQ(canvas.Pen.Color, 0u); // restored

    // Empties the record so that index 0 below is the first line of the new drawing and not the
    // rubber line of the previous one.
    canvas.Clear();
    digitizer.AddPoint({70, 10});
    // The mouse stands in for the third click: 20 pixels from the middle (40, 10) of an axis that
    // is 60 long, so the preview has half-axes of 30 and 20.
    digitizer.SetCurrentMousePos({40, 30});
    digitizer.DrawDigitizingObject(canvas, 0xFF);
    EXPECT_EQ(canvas.CallsOf(coLine)[0].Points, (std::vector<TPoint>{{10, 10}, {70, 10}}));
    const auto pixels = canvas.CallsOf(coPixel);
    ASSERT_GT(pixels.size(), 100u);
    for (const TCanvasCall& pixel : pixels)
    {
        // On the ellipse of half-axes 30 and 20 about (40, 10).
        const double u = (pixel.Points[0].X - 40) / 30.0;
        const double v = (pixel.Points[0].Y - 10) / 20.0;
        // One pixel too far out on the short axis gives (21 / 20)² = 1.10, so 0.15 allows for
        // whole-pixel positions but not for a wrong half-axis.
        EXPECT_NEAR(u * u + v * v, 1, 0.15);
    }
    EXPECT_EQ(digitizer.LastCenter(), (TPoint{40, 10}));
}

TEST(DigitizerEllipse, FilledEllipseIsOnePolygon)
{
    TDigitizerEllipse digitizer;
    TRecordingCanvas canvas;
    digitizer.DrawEllipse(canvas, TEllipseInfo::Create(20, 10, 0, TPoint{50, -50}), true, 0x8000);
    ASSERT_EQ(canvas.CallsOf(coPolygon).size(), 1u);
    EXPECT_EQ(canvas.CallsOf(coPolygon)[0].Brush.Color, 0x8000u);
    // The picture centre (50, -50) is the screen point (50, 50), as y changes its sign.
    EXPECT_EQ(digitizer.LastCenter(), (TPoint{50, 50}));
    canvas.Clear();
    // An ellipse without extent must not leave a polygon behind, not even one shrunk to a point.
    digitizer.DrawEllipse(canvas, TEllipseInfo::Create(0, 0, 0, TPoint{1, 1}), true, 0x8000);
    EXPECT_TRUE(canvas.CallsOf(coPolygon).empty());
}

} // namespace
