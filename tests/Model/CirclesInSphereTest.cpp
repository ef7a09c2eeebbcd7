/*
 * Checks the circle routines that turn a start orientation, an axis and an angle range into points
 * on a spherical net, either as SVG path text or as lines on a canvas. The path text is parsed
 * back into move and line commands, and the tests compare their number, kinds and pixels with what
 * the angles and the projector give. The canvas forms run against a recording canvas, whose
 * recorded calls show the lines, their pen and the final pen position. Both forms are held to the
 * same rules: a circle opens with a move, and a jump across the net opens a new piece.
 */
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "SVGTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Five degrees in radians. A half circle of 180 degrees then has 36 steps and 37 points, the
// numbers the tests below expect.
constexpr double CFiveDegrees = 0.08726646259971647;
constexpr TGraphicsColor CRed = 0x0000FF;

// One step of a path: the letter, 'M' for a move or 'L' for a line, and the pixel it leads to.
struct TPathCommand
{
    char Command;
    TPoint Point;
};

// Splits "M%d,%d L%d,%d ..." into its commands.
std::vector<TPathCommand> ParsePath(const std::string& APath)
{
    std::vector<TPathCommand> result;
    std::istringstream stream(APath);
    std::string token;
    while (stream >> token)
    {
        // For "M12,34" the letter is 'M' and the rest "12,34" is read as number, separator,
        // number. The stream splits at blanks, so the blank that ends the path adds no empty
        // command.
        TPathCommand command{token[0], {}};
        char comma = 0;
        std::istringstream(token.substr(1)) >> command.Point.X >> comma >> command.Point.Y;
        result.push_back(command);
    }
    return result;
}

// Counting 'M' gives the number of separate pieces, since each move starts one.
int CountCommands(const std::vector<TPathCommand>& ACommands, char ACommand)
{
    int count = 0;
    for (const TPathCommand& c : ACommands)
        count += c.Command == ACommand;
    return count;
}

class CirclesInSphere : public ::testing::Test
{
protected:
    TProjector Projector;
    const TPoint Center{200, 200};
    const int Radius = 100;
};
} // namespace

// The start is horizontal and a quarter turn in azimuth from the pole, so it lies in the plane.
// Turning it about the pole from 0 to 180 degrees in steps of five gives 180 / 5 + 1 = 37 points.
TEST_F(CirclesInSphere, GreatCircleOfAPlaneHas37Points)
{
    const TLinear pole = TLinear::Create(120, 30).ToNormal();
    const TLinear start = TLinear::CreateRad(pole.GetAlphaRad() + CPi / 2, 0);
    const std::string path = KreisToSVGPath(Projector, Center, Radius, start, pole, 2, 0, CFiveDegrees, CPi);
    const auto commands = ParsePath(path);
    ASSERT_EQ(commands.size(), 37u);
    EXPECT_EQ(CountCommands(commands, 'M'), 1);
    EXPECT_EQ(commands.front().Point, Projector.Project(start, Center, Radius));
    EXPECT_EQ(path.substr(0, 1), "M");
    EXPECT_EQ(path.back(), ' ') << "every command is followed by one blank";
}

TEST_F(CirclesInSphere, SmallCircleAboutTheVerticalIsOneClosedPieceOf361Points)
{
    const auto commands =
        ParsePath(KleinKreisToSVGPath(Projector, Center, Radius, TLinear::Create(0, 90), 30 * CDegToRad));
    // One point for each of 360 steps plus the closing one, which must fall on the first pixel
    // again.
    ASSERT_EQ(commands.size(), 361u);
    EXPECT_EQ(CountCommands(commands, 'M'), 1);
    EXPECT_EQ(commands.front().Point, commands.back().Point);
}

TEST_F(CirclesInSphere, SmallCircleLeavingTheLowerHemisphereJumpsAcrossTheNet)
{
    const auto commands =
        ParsePath(KleinKreisToSVGPath(Projector, Center, Radius, TLinear::Create(0, 0), 30 * CDegToRad));
    // A horizontal centre puts half of the circle above the net's hemisphere. A jump turns a line
    // into a move without adding a point, so the count stays 361.
    ASSERT_EQ(commands.size(), 361u);
    // The first point and one at each of the two jumps to the point-reflected part.
    EXPECT_EQ(CountCommands(commands, 'M'), 3);
}

TEST_F(CirclesInSphere, SmallCircleOfRadiusZeroStaysOnOnePixel)
{
    const TLinear center = TLinear::Create(40, 50);
    const auto commands = ParsePath(KleinKreisToSVGPath(Projector, Center, Radius, center, 0));
    ASSERT_EQ(commands.size(), 361u);
    EXPECT_EQ(CountCommands(commands, 'M'), 1);
    for (const TPathCommand& c : commands)
        EXPECT_EQ(c.Point, commands.front().Point);

    TRecordingCanvas canvas;
    DrawKleinKreis(canvas, Projector, Center, Radius, center, 0, CRed);
    EXPECT_TRUE(canvas.Calls().empty()) << "lines of length 0 draw nothing";
}

// Start and end angle both count: a range from 0.5 to 0.5 gives one point, which is a move and
// draws no line. An end one step before the start gives an empty path, and a step of 0 raises
// instead of looping.
TEST_F(CirclesInSphere, AngleRangeDecidesTheNumberOfPoints)
{
    const TLinear start = TLinear::Create(0, 0);
    const TLinear axis = TLinear::Create(0, 90);
    const std::string single = KreisToSVGPath(Projector, Center, Radius, start, axis, 1, 0.5, CDegToRad, 0.5);
    const auto commands = ParsePath(single);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].Command, 'M');
    EXPECT_EQ(single, "M" + std::to_string(commands[0].Point.X) + "," + std::to_string(commands[0].Point.Y) + " ");

    TRecordingCanvas canvas;
    DrawKreis(canvas, Projector, Center, Radius, start, axis, CRed, 1, 0.5, CDegToRad, 0.5);
    EXPECT_TRUE(canvas.Calls().empty());

    EXPECT_EQ(KreisToSVGPath(Projector, Center, Radius, start, axis, 1, 0.5, CDegToRad, 0.5 - CDegToRad), "");
    EXPECT_THROW((void)KreisToSVGPath(Projector, Center, Radius, start, axis, 1, 0, 0, 1), Exception);
}

TEST_F(CirclesInSphere, PartCircleIsTwoArcsSymmetricAboutTheStart)
{
    const TLinear start = TLinear::Create(30, 40);
    const TLinear axis = TLinear::Create(120, 0);
    const auto commands =
        ParsePath(TeilKreisToSVGPath(Projector, Center, Radius, start, axis, 0, CDegToRad, 10 * CDegToRad));
    // One opening move to the start, then two arcs of 11 points each, for 0 to 10 degrees in steps
    // of one: 1 + 2 * 11 = 23. The arcs begin at index 1 and index 12.
    ASSERT_EQ(commands.size(), 23u);
    EXPECT_EQ(commands[0].Command, 'M');
    EXPECT_EQ(commands[0].Point, Projector.Project(start, Center, Radius));
    EXPECT_EQ(commands[1].Command, 'M') << "each arc opens with a move";
    EXPECT_EQ(commands[12].Command, 'M');
    EXPECT_EQ(CountCommands(commands, 'M'), 3);
    EXPECT_EQ(commands[1].Point, commands[12].Point) << "both arcs start at the start orientation";

    TRecordingCanvas canvas;
    DrawTeilKreis(canvas, Projector, Center, Radius, start, axis, 0, CDegToRad, 10 * CDegToRad, CRed);
    ASSERT_FALSE(canvas.Calls().empty());
    for (const TCanvasCall& call : canvas.Calls())
        EXPECT_EQ(call.Pen.Width, 2);
}

// Regression: the first point of a circle used to start a piece only when it lay farther than the
// net radius from a fixed position (5R, 5R); in a net centred there the circle was joined to
// wherever the pen had been.
TEST_F(CirclesInSphere, FirstPointAlwaysStartsAPiece)
{
    const TPoint center{500, 500};
    const TLinear start = TLinear::Create(0, 60);
    const TLinear axis = TLinear::Create(0, 90);

    TRecordingCanvas canvas;
    // Parks the pen at the net's centre, so a circle without its opening move would show as a line
    // starting there.
    canvas.MoveTo(center);
    DrawKreis(canvas, Projector, center, 100, start, axis, CRed, 2, 0, CFiveDegrees, CPi);
    ASSERT_FALSE(canvas.Calls().empty());
    for (const TCanvasCall& call : canvas.Calls())
        EXPECT_NE(call.Points.front(), center) << call;

    // Whatever last point the caller hands in, the path starts with a move.
    TPoint lastPoint = Projector.Project(start, center, 100);
    // The last point passed in equals the first point of the circle. Their distance is 0, so a
    // test for distance alone would continue with a line here.
    const std::string path =
        KreisToSVGPathWithLastPoint(Projector, center, 100, start, axis, 2, 0, CFiveDegrees, CPi, lastPoint);
    EXPECT_EQ(path[0], 'M');
}

TEST_F(CirclesInSphere, LastPointIsTheLastGeneratedPixelEvenWhenItOpenedAPiece)
{
    // Steps of 100 degrees along the primitive circle: every point lies farther than the radius
    // from the one before and opens a piece.
    const TLinear start = TLinear::Create(0, 0);
    const TLinear axis = TLinear::Create(0, 90);
    // The points lie at 0, 100 and 200 degrees. On a net of radius 100 neighbours are 2 * 100 *
    // sin(50°), about 153 pixels, apart, which is more than the radius.
    const double step = 100 * CDegToRad;
    TPoint lastPoint;
    const auto commands =
        ParsePath(KreisToSVGPathWithLastPoint(Projector, Center, Radius, start, axis, 1, 0, step, 2 * step, lastPoint));
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(CountCommands(commands, 'M'), 3);
    EXPECT_EQ(lastPoint, commands.back().Point);

    TRecordingCanvas canvas;
    TPoint canvasLastPoint;
    DrawKreisWithLastPoint(canvas, Projector, Center, Radius, start, axis, CRed, 1, 0, step, 2 * step, canvasLastPoint);
    EXPECT_EQ(canvasLastPoint, lastPoint);
    EXPECT_EQ(canvas.PenPos(), lastPoint);
}

TEST_F(CirclesInSphere, CanvasFormDrawsWithColourAndWidthAndRestoresThePen)
{
    TRecordingCanvas canvas;
    canvas.Pen = TCanvasPen{0x00FF00, 1, psSolid};
    const TLinear pole = TLinear::Create(200, 40);
    DrawKreis(canvas, Projector, Center, Radius, TLinear::CreateRad(pole.GetAlphaRad() + CPi / 2, 0), pole, CRed, 3, 0,
              CFiveDegrees, CPi);
    const auto lines = canvas.CallsOf(coLine);
    // The 37 points of the half circle are joined by 36 lines.
    ASSERT_EQ(lines.size(), 36u);
    for (const TCanvasCall& line : lines)
        EXPECT_EQ(line.Pen, (TCanvasPen{CRed, 3, psSolid}));
    EXPECT_EQ(canvas.Pen, (TCanvasPen{0x00FF00, 1, psSolid}));

    const std::string path = KreisToSVGPath(
        Projector, Center, Radius, TLinear::CreateRad(pole.GetAlphaRad() + CPi / 2, 0), pole, 3, 0, CFiveDegrees, CPi);
    EXPECT_TRUE(IsWellFormedSVG("<path stroke=\"#FF0000\" fill=\"none\" d=\"" + path + "\" />"));
}
