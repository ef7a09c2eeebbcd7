#include "Model/Base/Netz.h"
#include "Model/Base/RecordingCanvas.h"
#include "SVGTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
constexpr TGraphicsColor CColor = 0xC0C0C0;
constexpr TGraphicsColor CMark = 0x808080;

struct TCommandCounts
{
    int Moves = 0;
    int Draws = 0;
    int MarkDraws = 0;
    int OrdinaryDraws = 0;
};

TCommandCounts Count(const TPlotter& APlotter)
{
    TCommandCounts counts;
    for (const auto& command : APlotter.Commands())
        if (const auto* draw = dynamic_cast<const TPCDraw*>(command.get()))
        {
            ++counts.Draws;
            counts.MarkDraws += draw->Color() == CMark;
            counts.OrdinaryDraws += draw->Color() == CColor;
        }
        else
            ++counts.Moves;
    return counts;
}

TNet& Generated(TNet& ANet, int AKreisAbstand, TProjectionType AProjection = ptLambert, int ARadius = 100)
{
    ANet.SetKreisAbstand(AKreisAbstand);
    ANet.SetProjectionType(AProjection);
    ANet.SetRadius(ARadius);
    ANet.PlotIfDirty();
    return ANet;
}
} // namespace

TEST(Netz, CommandCountsForTheOfferedSpacings)
{
    struct Case
    {
        int Spacing;
        int Moves;         // one per circle
        int Draws;         // points after the first of each circle
        int OrdinaryDraws; // draws in the ordinary colour
    };
    // Spacing 2: 89 great circles (72 ordinary and 16 marked of 161 points, the diameter of 181)
    // and 89 small circles of 181 points, every fifth marked.
    // Spacing 10: 17 great circles, all marked (16 of 161 points, the diameter of 181), 17 small.
    // Spacing 90: one great and one small circle, both diameters in the mark colour.
    const Case cases[] = {
        {2, 178, 30458 - 178, (72 * 160) + (72 * 180)},
        {10, 34, 5834 - 34, 0},
        {90, 2, 362 - 2, 0},
    };
    for (const Case& c : cases)
    {
        TNet net;
        const TCommandCounts counts = Count(Generated(net, c.Spacing).Plotter());
        EXPECT_EQ(counts.Moves, c.Moves) << "spacing " << c.Spacing;
        EXPECT_EQ(counts.Draws, c.Draws) << "spacing " << c.Spacing;
        EXPECT_EQ(counts.OrdinaryDraws, c.OrdinaryDraws) << "spacing " << c.Spacing;
        EXPECT_EQ(counts.MarkDraws, c.Draws - c.OrdinaryDraws) << "spacing " << c.Spacing;
        EXPECT_EQ(net.Plotter().Color(), 0u) << "the plotter ends with colour 0";
        EXPECT_EQ(net.Plotter().PenPos(), ppUp);
        EXPECT_FALSE(net.PlotIsDirty());
    }
}

TEST(Netz, OrdinaryGreatCirclesStopTenDegreesShortOfThePoles)
{
    // Orthographic net: coordinates are the unit vectors scaled, so the pitch is readable.
    TNet net;
    const auto& commands = Generated(net, 30, ptOrthographic).Plotter().Commands();
    // The first great circle (30 degrees) starts at pitch -10; the one at 90 degrees reaches the pole.
    EXPECT_NEAR(commands.front()->Koordinate().X, 100 * std::cos(10 * 0.017453292519943295), 1e-9);
    bool sawFullDiameter = false;
    for (const auto& command : commands)
        if (dynamic_cast<const TPCMove*>(command.get()) && std::fabs(command->Koordinate().X - 100) < 1e-9)
            sawFullDiameter = true;
    EXPECT_TRUE(sawFullDiameter);
}

TEST(Netz, OrthographicNetIsScaledOnly)
{
    TNet net;
    const auto& commands = Generated(net, 90, ptOrthographic, 50).Plotter().Commands();
    // The small circle at 90 degrees: pitch -90, dip from 0 to -180; at dip -45 the point has
    // X = 0, Y = cos 45, Z = -sin 45 and lands unfolded at Y = 50 cos 45.
    const TKoordinate k = commands[181 + 45]->Koordinate();
    EXPECT_NEAR(k.X, 0, 1e-9);
    EXPECT_NEAR(k.Y, 50 * std::cos(0.7853981633974483), 1e-9);
}

TEST(Netz, RegeneratesOnlyAfterAChange)
{
    TNet net;
    Generated(net, 10);
    const TPCBase* first = net.Plotter().Commands().front().get();
    const TKoordinate firstPoint = first->Koordinate();
    net.SetColor(CColor);
    net.SetColorMark(CMark);
    net.SetKreisAbstand(10);
    net.SetProjectionType(ptLambert);
    net.SetRadius(100);
    EXPECT_FALSE(net.PlotIsDirty());
    net.PlotIfDirty();
    EXPECT_EQ(net.Plotter().Commands().front().get(), first) << "same settings: the commands stay";

    net.SetRadius(120);
    EXPECT_TRUE(net.PlotIsDirty());
    net.PlotIfDirty();
    EXPECT_FALSE(net.PlotIsDirty());
    EXPECT_NEAR(net.Plotter().Commands().front()->Koordinate().X, 120.0 / 100.0 * firstPoint.X, 1e-9);
}

TEST(Netz, SpacingsOutsideTheOfferedValuesAreRefused)
{
    TNet net;
    EXPECT_THROW(net.Plot(), Exception) << "a new net has no spacing yet";
    for (const int bad : {0, -2, 1, 7, 91, 180})
        EXPECT_THROW(net.SetKreisAbstand(bad), Exception) << bad;
    EXPECT_EQ(net.KreisAbstand(), 0);
    for (const int good : CNetzKreisAbstaende)
        EXPECT_NO_THROW(Generated(net, good)) << good;
}

TEST(Netz, UnknownProjectionRaisesAndLeavesTheNetDirty)
{
    TNet net;
    net.SetKreisAbstand(10);
    net.SetProjectionType(static_cast<TProjectionType>(7));
    try
    {
        net.PlotIfDirty();
        FAIL();
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unerwarteter ProjektionsTyp: 7");
    }
    EXPECT_TRUE(net.PlotIsDirty());
}

TEST(Plotter, ReplayPutsTheXAxisDownAndTurnsByTheRotation)
{
    TPlotter plotter;
    plotter.Move(100, 0);
    TRecordingCanvas canvas;
    plotter.Draw(canvas, TPoint{200, 200}, 100, 0);
    EXPECT_EQ(canvas.PenPos(), (TPoint{200, 300}));
    plotter.Draw(canvas, TPoint{200, 200}, 100, 90);
    EXPECT_EQ(canvas.PenPos(), (TPoint{300, 200}));
}

// Regression: a draw step longer than the threshold was skipped but the pen stayed behind, so the
// next line was drawn from the point before the jump, right across the net.
TEST(Plotter, SkippedJumpMovesThePenToItsEnd)
{
    TPlotter plotter;
    plotter.SetColor(0x0000FF);
    plotter.Move(0, 0);
    plotter.Down();
    plotter.Move(0, 10);  // drawn
    plotter.Move(0, 200); // 190 pixels: too far, not drawn
    plotter.Move(0, 210); // drawn from the end of the jump
    TRecordingCanvas canvas;
    plotter.Draw(canvas, TPoint{300, 300}, 100, 0);
    const auto lines = canvas.CallsOf(coLine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{300, 300}, {310, 300}}));
    EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{500, 300}, {510, 300}}));
    EXPECT_EQ(lines[1].Pen.Color, 0x0000FFu);
    EXPECT_EQ(plotter.Commands().size(), 4u) << "the command list itself is unchanged";

    EXPECT_EQ(plotter.AsSVG(TPoint{300, 300}, 100, 0),
              "<path d=\"M 300 300 L 310 300\" stroke=\"#FF0000\" stroke-width=\"1\" fill=\"none\" />\r\n"
              "<path d=\"M 500 300 L 510 300\" stroke=\"#FF0000\" stroke-width=\"1\" fill=\"none\" />");
}

TEST(Plotter, SVGMergesRunsOfOneColourAndDropsZeroSteps)
{
    TPlotter plotter;
    EXPECT_EQ(plotter.AsSVG(TPoint{0, 0}, 100, 0), "") << "no commands, no text";

    plotter.Move(0, 0);
    plotter.Down();
    plotter.Move(-1, 3);
    plotter.Move(-1, 3); // no step: nothing added
    plotter.Move(-2, 6);
    plotter.SetColor(0x808080);
    plotter.SetPenWidth(2);
    plotter.Move(-3, 9);
    const std::string svg = plotter.AsSVG(TPoint{200, 400}, 100, 0);
    EXPECT_EQ(svg,
              "<path d=\"M 200 400 L 203 399 L 206 398\" stroke=\"#000000\" stroke-width=\"1\" fill=\"none\" />\r\n"
              "<path d=\"M 206 398 L 209 397\" stroke=\"#808080\" stroke-width=\"2\" fill=\"none\" />");
    EXPECT_TRUE(IsWellFormedSVG(svg));
}

TEST(Plotter, WholeNetAsSVGIsWellFormedWithOnePathPerCircleRun)
{
    TNet net;
    net.SetColor(CColor);
    const std::string svg = Generated(net, 10).Plotter().AsSVG(TPoint{150, 150}, 100, 0);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_EQ(CountOf(svg, "<path"), 34);
    EXPECT_EQ(svg.find("\r\n"), svg.find("/>") + 2);
    EXPECT_NE(svg.substr(svg.size() - 2), "\r\n");
}
