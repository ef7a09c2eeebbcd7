/*
 * Checks the 3-D scenery by catching what its elements draw. An element turns directions into
 * points in space, the projector turns those into pixels, and the drawing routines passed in
 * receive lines, circles and polylines, which a recorder stores here. Expected pixels come from
 * sending known points through the same projector, so the element tests check the geometry and not
 * the projection formulas. The last test runs the entire diagram, which takes its elements from
 * the model and writes to a canvas or an SVG document.
 */
#include "Model/Calculator/DiagrammScenery.h"
#include "Model/Calculator/PlotInfoLinCalc.h"
#include "Model/Calculator/SceneryElements.h"

#include "Mathematik/Projector3D.h"
#include "Model/Base/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// Records what an element hands to its drawing procedures.
struct TRecorder
{
    struct TLine
    {
        TPoint From, To;
        TGraphicsColor Color;
    };
    struct TCircle
    {
        TPoint Center;
        int Radius;
        bool Filled;
        TGraphicsColor Color;
    };
    std::vector<TLine> Lines;
    std::vector<TCircle> Circles;
    std::vector<std::vector<TPoint>> Polylines;

    // The routines hold the address of this recorder, so they may be used only while it stays
    // where it is. The polyline routine drops the colour.
    TDrawingRoutines Routines()
    {
        return {[this](TPoint AFrom, TPoint ATo, TGraphicsColor AColor) {
                    Lines.push_back({AFrom, ATo, AColor});
                },
                [this](TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor) {
                    Circles.push_back({ACenter, ARadius, AFilled, AColor});
                },
                [this](const std::vector<TPoint>& APoints, TGraphicsColor) { Polylines.push_back(APoints); }};
    }
};

TRecorder DrawElement(TSEBase& AElement, const TProjector3D& AProjector)
{
    TRecorder recorder;
    AElement.Draw(recorder.Routines(), AProjector);
    return recorder;
}

// Direction as a vector of length 1 with x east, y north and z up. A plunge counts downwards: 90/0
// is (1, 0, 0) and 0/90 is (0, 0, -1).
TVector3 Unit(double AAlpha, double APhi)
{
    return TVector3::CreateLinearGeological(TLinear::Create(AAlpha, APhi));
}

bool IsGrey(TGraphicsColor AColor)
{
    return Red(AColor) == Green(AColor) && Green(AColor) == Blue(AColor);
}

// A search from position 0 can match only at the beginning of a line, so an indented element or a
// second one on the same line is not counted.
std::size_t Count(const std::vector<std::string>& ALines, const std::string& APrefix)
{
    std::size_t result = 0;
    for (const std::string& line : ALines)
        result += line.rfind(APrefix, 0) == 0 ? 1 : 0;
    return result;
}
} // namespace

TEST(Scenery, HalfSphereIsNineteenMeridiansAndTenParallels)
{
    TProjector3D projector;
    projector.SetFrame({400, 300});
    // Tilts the view: seen straight from above, zenith and nadir would fall on the same pixel and
    // the checks below could not tell the halves apart.
    projector.SetVerticalAngle(30);
    TSEHalfSphere sphere("Sphere", 0xC0C0C0);
    for (const bool lower : {true, false})
    {
        sphere.SetShowLowerSphere(lower);
        const TRecorder drawn = DrawElement(sphere, projector);
        ASSERT_EQ(drawn.Polylines.size(), 29u);
        // A meridian is a half circle from horizon to horizon in steps of one degree, 180 + 1
        // points; a parallel is a full circle, 360 + 1 points.
        for (std::size_t i = 0; i < 19; ++i)
            EXPECT_EQ(drawn.Polylines[i].size(), 181u) << "meridian " << i;
        for (std::size_t i = 19; i < 29; ++i)
            EXPECT_EQ(drawn.Polylines[i].size(), 361u) << "parallel " << i;
        // The middle of a meridian is the nadir below and the zenith above.
        EXPECT_EQ(drawn.Polylines[0][90], ProjectToPixel(projector, {0, 0, lower ? -1.0 : 1.0})) << lower;
        // The first parallel is the horizon, the last one the pole as one point repeated.
        EXPECT_EQ(drawn.Polylines[19][0], ProjectToPixel(projector, {1, 0, 0}));
        EXPECT_EQ(drawn.Polylines[28].front(), drawn.Polylines[28].back());
        EXPECT_EQ(drawn.Polylines[28][100], ProjectToPixel(projector, {0, 0, lower ? -1.0 : 1.0}));
    }
}

TEST(Scenery, PointOnTheHorizonMovesToItsAntipodeOnTheUpperHalf)
{
    TProjector3D projector;
    projector.SetFrame({400, 300});
    TSEPoint point("PointA", 0x0000FF, true);
    point.SetLinear(TLinear::Create(90, 0));
    TRecorder drawn = DrawElement(point, projector);
    ASSERT_EQ(drawn.Circles.size(), 1u);
    EXPECT_EQ(drawn.Circles[0].Center, ProjectToPixel(projector, {1, 0, 0}));
    EXPECT_EQ(drawn.Circles[0].Radius, 3);
    EXPECT_TRUE(drawn.Circles[0].Filled);
    EXPECT_EQ(drawn.Circles[0].Color, 0x0000FFu);

    // A line meets the sphere at two ends. For the upper half the element takes the opposite end,
    // even on the horizon, where both have z = 0.
    point.SetShowLowerSphere(false);
    drawn = DrawElement(point, projector);
    EXPECT_EQ(drawn.Circles[0].Center, ProjectToPixel(projector, {-1, 0, 0}));
}

TEST(Scenery, GreatCircleIsDrawnOnTheShownHalfOnly)
{
    TProjector3D projector;
    projector.SetFrame({400, 300});
    projector.SetVerticalAngle(20);
    struct TCase
    {
        const char* Name;
        TLinear Pole;
        std::size_t LowerChords;
        std::size_t UpperChords;
    };
    // A whole circle has 36 chords, so a chord spans 10 degrees and a half circle has 18. The pole
    // 0/0 belongs to a vertical plane and 0/90 to a horizontal one, whose circle is the horizon
    // and so counts for both halves.
    const TCase cases[] = {
        {"vertical plane: horizon to horizon", TLinear::Create(0, 0), 18, 18},
        {"horizontal plane: on the horizon, whole", TLinear::Create(0, 90), 36, 36},
        {"plane dipping 45", TLinear::Create(0, 45), 18, 18},
    };
    for (const TCase& c : cases)
    {
        TSEPlaneCut cut("CutA", 0xFF0000);
        cut.SetPolarPoint(c.Pole);
        const TRecorder lower = DrawElement(cut, projector);
        EXPECT_EQ(lower.Lines.size(), c.LowerChords) << c.Name;
        cut.SetShowLowerSphere(false);
        const TRecorder upper = DrawElement(cut, projector);
        EXPECT_EQ(upper.Lines.size(), c.UpperChords) << c.Name;
    }
    // The vertical plane's lower half passes through the nadir.
    TSEPlaneCut cut("CutA", 0xFF0000);
    cut.SetPolarPoint(TLinear::Create(30, 0));
    const TRecorder lower = DrawElement(cut, projector);
    EXPECT_EQ(lower.Lines.front().From, ProjectToPixel(projector, {0, 0, -1}));
}

TEST(Scenery, AngleArcShowsTheAcuteAngleInOneDegreeSteps)
{
    TProjector3D projector;
    projector.SetFrame({400, 300});
    projector.SetDistance(40);
    struct TCase
    {
        const char* Name;
        TLinear Start, Stop;
        std::size_t Points;
        TVector3 LastPoint;
    };
    // The arc has one point for each degree from 0 to the angle and then the exact end point: 0
    // degrees give 1 + 1 = 2, 90 give 91 + 1 = 92. For 91 degrees the acute angle is 89, measured
    // to the reversed stop line, which gives 90 + 1 = 91. The arc lies at a quarter of the
    // sphere's radius.
    const TCase cases[] = {
        {"equal lines", TLinear::Create(10, 20), TLinear::Create(10, 20), 2, 0.25 * Unit(10, 20)},
        {"opposite lines", TLinear::Create(10, 20), TLinear::Create(190, -20), 2, 0.25 * Unit(10, 20)},
        {"right angle", TLinear::Create(0, 0), TLinear::Create(90, 0), 92, 0.25 * Unit(90, 0)},
        {"91 degrees: towards the reversed stop line", TLinear::Create(0, 0), TLinear::Create(91, 0), 91,
         -0.25 * Unit(91, 0)},
    };
    for (const TCase& c : cases)
    {
        TSEAngle angle("AngleL", 0x008000);
        angle.SetStart(c.Start);
        angle.SetStop(c.Stop);
        const TRecorder drawn = DrawElement(angle, projector);
        ASSERT_EQ(drawn.Polylines.size(), 1u) << c.Name;
        const std::vector<TPoint>& points = drawn.Polylines[0];
        EXPECT_EQ(points.size(), c.Points) << c.Name;
        EXPECT_EQ(points.front(), ProjectToPixel(projector, 0.25 * Unit(c.Start.Alpha(), c.Start.Phi()))) << c.Name;
        EXPECT_EQ(points.back(), ProjectToPixel(projector, c.LastPoint)) << c.Name;
    }
}

TEST(Scenery, LinesPlanesAndAxes)
{
    TProjector3D projector;
    projector.SetFrame({400, 300});
    projector.SetHorizontalAngle(25);
    projector.SetVerticalAngle(35);

    TSELinear line("LinearA", 0x0000FF);
    line.SetLinear(TLinear::Create(120, 30));
    TRecorder drawn = DrawElement(line, projector);
    ASSERT_EQ(drawn.Lines.size(), 1u);
    EXPECT_EQ(drawn.Lines[0].From, ProjectToPixel(projector, -3.0 * Unit(120, 30)));
    EXPECT_EQ(drawn.Lines[0].To, ProjectToPixel(projector, 3.0 * Unit(120, 30)));

    // A plane dipping 30 to the east: its square runs up-dip to the west and along the strike.
    TSEPlane plane("PlaneA", 0x0000FF);
    plane.SetPolarPoint(TLinear::Create(90, 30).ToNormal());
    drawn = DrawElement(plane, projector);
    ASSERT_EQ(drawn.Lines.size(), 4u);
    const TVector3 up = -1.0 * Unit(90, 30);
    const TVector3 strike = Unit(0, 0);
    // The square has sides of 2 around the centre. Its edges may come in any order, as long as
    // each corner starts one of them.
    for (const TVector3& corner : {up - strike, up + strike, -1.0 * up + strike, -1.0 * up - strike})
    {
        bool found = false;
        for (const TRecorder::TLine& l : drawn.Lines)
            found = found || l.From == ProjectToPixel(projector, corner);
        EXPECT_TRUE(found) << corner;
    }

    TSEAxis axis("Achsen", 1, 2, 3, 4, 5, 6);
    drawn = DrawElement(axis, projector);
    ASSERT_EQ(drawn.Lines.size(), 6u);
    // East, west, north, south, up and down, in the order of the six colours given to the
    // constructor.
    const TVector3 ends[] = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(drawn.Lines[i].From, ProjectToPixel(projector, {0, 0, 0}));
        EXPECT_EQ(drawn.Lines[i].To, ProjectToPixel(projector, ends[i]));
        EXPECT_EQ(drawn.Lines[i].Color, TGraphicsColor(i + 1));
    }
}

TEST(Scenery, HugeDistanceClampsPixelsInsteadOfOverflowing)
{
    TProjector3D projector;
    projector.SetFrame({400, 300});
    // The pixel offset grows with the distance, so these points land far outside the range of int.
    // Converting such a floating-point value to int is undefined in C++, hence the limits expected
    // below.
    projector.SetDistance(std::numeric_limits<std::int32_t>::max());
    const TPoint east = ProjectToPixel(projector, {3, 0, 0});
    const TPoint west = ProjectToPixel(projector, {-3, 0, 0});
    EXPECT_EQ(east.X, std::numeric_limits<int>::max());
    EXPECT_EQ(west.X, std::numeric_limits<int>::min());
}

TEST(Scenery, DiagramDrawsTheShownElementsOnCanvasAndAsSVG)
{
    TPlotInfoLinCalc model;
    TProjector3D projector;
    TDiagrammScenery diagramm(model, projector);

    // Mode 0 shows sphere, axes, and line and point of both inputs and the result.
    const std::vector<std::string> svg = diagramm.CreateSVGDocument(400, 300, dkColor);
    // Creating the document changes the projector, which the diagram shares with its caller; the
    // next Draw sets a new frame.
    EXPECT_EQ(projector.Frame(), (TSize{400, 300})) << "the frame is the whole picture";
    EXPECT_EQ(Count(svg, "<polyline"), 29u);
    EXPECT_EQ(Count(svg, "<line"), 6u + 3u);
    EXPECT_EQ(Count(svg, "<circle"), 3u);

    TRecordingCanvas canvas;
    diagramm.Draw(canvas, 500, 200, dkMonochrome);
    EXPECT_EQ(projector.Frame(), (TSize{500, 200}));
    EXPECT_EQ(canvas.CallsOf(coPolyline).size(), 29u);
    // Six half axes and three lines make 9, less the two vertical half axes 7. The canvas records
    // no line without length, while the SVG above still contains all nine.
    EXPECT_EQ(canvas.CallsOf(coLine).size(), 7u) << "seen from the zenith the vertical half axes are points";
    for (const TCanvasCall& call : canvas.Calls())
        EXPECT_TRUE(IsGrey(call.Pen.Color) && IsGrey(call.Brush.Color)) << call;

    model.SetDrawSphere(false);
    model.SetDrawAxis(false);
    canvas.Clear();
    diagramm.Draw(canvas, 500, 200, dkColor);
    EXPECT_EQ(canvas.CallsOf(coPolyline).size(), 0u);
    EXPECT_EQ(canvas.CallsOf(coLine).size(), 3u);
    EXPECT_EQ(canvas.CallsOf(coLine)[0].Pen.Color, 0x0000FFu) << "input 1 in red";
}
