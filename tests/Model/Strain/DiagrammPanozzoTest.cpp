/*
 * Checks the two diagrams drawn from a TPlotInfoPanozzo document: a circle with an angle scale and
 * the ellipse of the outlines, and the curve of projected lengths over the directions from -90 to
 * 90 degrees. Each drawing test builds a diagram on a document, draws it into a recording canvas
 * and looks up texts, lines and pixels through the small helpers at the top. Expected positions
 * come partly from fixed borders and partly from the diagram's own coordinate methods, which are
 * asked after Draw so that they refer to the size just drawn.
 */
#include "Model/Strain/DiagrammPanozzo.h"

#include "Model/Base/RecordingCanvas.h"
#include "Model/Strain/PlotInfoPanozzo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr TGraphicsColor CRed = 255;
// 32768 is 0x008000, so the same colour appears in the SVG lines as #008000.
constexpr TGraphicsColor CGreen = 32768;
// Outlines are closed: the first corner is repeated at the end, which gives five points for four
// corners.
const TPointArray CSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const TPointArray CRectangle = {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};

// Keeps the order of drawing, which the tests rely on when they compare whole lists or take the
// first and last text.
std::vector<std::string> Texts(const TRecordingCanvas& ACanvas)
{
    std::vector<std::string> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coText))
        result.push_back(call.Text);
    return result;
}

// The centre of a text drawn centred in both directions, from its recorded top-left corner and
// the recording canvas's fixed metrics (7 pixels a character, 12 high).
TPoint CentreOf(const TRecordingCanvas& ACanvas, const std::string& AText)
{
    for (const TCanvasCall& call : ACanvas.CallsOf(coText))
        if (call.Text == AText)
        {
            int characters = 0;
            // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and
            // are skipped. "150 °" has 6 bytes but 5 characters, so its centre lies 5 * 7 / 2 = 17
            // pixels right of the corner.
            for (const char c : AText)
                characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            return {call.Points.front().X + characters * 7 / 2, call.Points.front().Y + 6};
        }
    // ADD_FAILURE marks the test as failed but does not end it; the caller goes on with a default
    // point.
    ADD_FAILURE() << "no text " << AText;
    return {};
}

std::vector<TCanvasCall> LinesIn(const TRecordingCanvas& ACanvas, TGraphicsColor AColor)
{
    std::vector<TCanvasCall> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coLine))
        if (call.Pen.Color == AColor)
            result.push_back(call);
    return result;
}

// The SVG is plain text here, so the colour is searched for anywhere in the line and must be
// spelled as the export writes it, for example "#008000".
std::vector<std::string> SVGLinesIn(const std::vector<std::string>& ASVG, const std::string& AColor)
{
    std::vector<std::string> result;
    for (const std::string& line : ASVG)
        if (line.starts_with("<line") && line.find(AColor) != std::string::npos)
            result.push_back(line);
    return result;
}

TEST(DiagrammPanozzoEllipse, WithoutOutlinesOnlyTheCircleAndItsScale)
{
    TPlotInfoPanozzo document;
    TDiagrammPanozzoEllipse diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 250, 250, dkColor);
    // Borders left 40, right 30, top and bottom 10: a plot of 180 x 230.
    EXPECT_EQ(diagram.Center(), (TPoint{130, 125}));
    // Half the shorter side of the plot: 180 / 2 = 90. The centre is the middle of the plot, (40 +
    // 90, 10 + 115), not that of the picture.
    EXPECT_EQ(diagram.Radius(), 90);
    const auto circles = canvas.CallsOf(coEllipse);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].Points[0], (TPoint{40, 35}));
    EXPECT_EQ(circles[0].Points[1], (TPoint{220, 215}));
    EXPECT_TRUE(canvas.CallsOf(coPixel).empty()) << "no ellipse without outlines";
    EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"0 °", "30 °", "60 °", "90 °", "120 °", "150 °", "180 °",
                                                       "-150 °", "-120 °", "-90 °", "-60 °", "-30 °"}));
    EXPECT_EQ(canvas.CallsOf(coLine).size(), 12u) << "one tick per label";
}

TEST(DiagrammPanozzoEllipse, ScaleLabelsSitOutsideTheCircleAtTheirAngles)
{
    TPlotInfoPanozzo document;
    TDiagrammPanozzoEllipse diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 250, 250, dkColor);
    // The labels are centred on a circle 15 pixels outside the drawn one, here at 90 + 15 = 105.
    // "150 °" should therefore stand near (130 - 90.9, 125 - 52.5), about (39, 72).
    const double r = diagram.Radius() + 15;
    const TPoint c = diagram.Center();
    struct TCase
    {
        const char* Text;
        // The angle counted on from 0 without a change of sign, so the label "-150 °" goes with
        // 210.
        double Degree;
    };
    for (const TCase& item : {TCase{"150 °", 150}, TCase{"-150 °", 210}, TCase{"180 °", 180}, TCase{"90 °", 90}})
    {
        const double a = item.Degree * std::numbers::pi / 180;
        const TPoint at = CentreOf(canvas, item.Text);
        EXPECT_NEAR(at.X, c.X + r * std::cos(a), 4) << item.Text;
        // Minus, because angles run anticlockwise while screen y grows downwards.
        EXPECT_NEAR(at.Y, c.Y - r * std::sin(a), 4) << item.Text;
    }
}

// A regular polygon of 360 corners far out: its sums differ by less than a hundred-thousandth,
// so its ellipse is drawn as a circle.
TPointArray NearCircle()
{
    TPointArray result;
    // Runs to 360 inclusive, and the remainder turns the last step back into 0 degrees, so the
    // closing point equals the first exactly, without a rounding difference.
    for (int i = 0; i <= 360; ++i)
    {
        const double a = (i % 360) * std::numbers::pi / 180;
        result.push_back(
            {static_cast<int>(std::lround(100000 * std::cos(a))), static_cast<int>(std::lround(100000 * std::sin(a)))});
    }
    return result;
}

TEST(DiagrammPanozzoEllipse, TheEllipseHasTheRadiusAsLongAxisAndTheEllipticityAsRatio)
{
    struct TCase
    {
        const char* Name;
        TPointArray Outline;
    };
    for (const TCase& item : {TCase{"square", CSquare}, TCase{"rectangle", CRectangle}, TCase{"circle", NearCircle()}})
    {
        // A new document for each case, so that the outlines of earlier cases do not add to the
        // sums.
        TPlotInfoPanozzo document;
        document.AddPolygon(item.Outline);
        TDiagrammPanozzoEllipse diagram(&document);
        TRecordingCanvas canvas;
        diagram.Draw(canvas, 250, 250, dkColor);
        const auto pixels = canvas.CallsOf(coPixel);
        // Without pixels the loop below would leave the starting values 1e9 and 0 in place, so an
        // empty picture is reported by name first.
        ASSERT_FALSE(pixels.empty()) << item.Name;
        double nearest = 1e9;
        double farthest = 0;
        for (const TCanvasCall& pixel : pixels)
        {
            // Measured from the centre, the farthest pixel gives the long half-axis and the
            // nearest the short one. The tolerance of 1.5 allows for positions rounded to whole
            // pixels.
            const double d = std::hypot(pixel.Points[0].X - diagram.Center().X, pixel.Points[0].Y - diagram.Center().Y);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        EXPECT_NEAR(farthest, diagram.Radius(), 1.5) << item.Name;
        EXPECT_NEAR(nearest, std::nearbyint(diagram.Radius() * document.GetEllipticity()), 1.5) << item.Name;
    }
    // The near circle comes out as a second circle on the first.
    TPlotInfoPanozzo document;
    document.AddPolygon(NearCircle());
    // At a radius of 90 this leaves less than 90 * 0.0001 = 0.009 pixels between the two
    // half-axes, far below what a pixel can show.
    EXPECT_GT(document.GetEllipticity(), 0.9999);
}

TEST(DiagrammPanozzoVerteilung, WithoutOutlinesNoMinMaxAndAFlatLineToTheReferenceDirection)
{
    TPlotInfoPanozzo document;
    // An angle other than 0 is needed here: it separates the reference direction from the middle
    // of the axis, so the position checked below cannot be right by chance.
    document.SetBaseAngleInDeg(20);
    TDiagrammPanozzoVerteilung diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 500, 250, dkColor);
    const std::vector<std::string> texts = Texts(canvas);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Min"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Max"), 0);
    EXPECT_EQ(texts.front(), "-90");
    EXPECT_EQ(texts.back(), "90");
    EXPECT_TRUE(LinesIn(canvas, CRed).empty());
    // The data run along the x axis; the line of the maximum has no height, so only the picture
    // file shows it: at the reference direction, the stored angle of the maximum being 0.
    const std::vector<std::string> svg = diagram.CreateSVGDocument(500, 250, dkColor);
    const std::vector<std::string> green = SVGLinesIn(svg, "#008000");
    ASSERT_EQ(green.size(), 1u);
    // The export used the same 500 x 250 as the drawing, so the diagram's coordinates hold for its
    // lines too. Both ends have the same x and y because the line has no height.
    const int x = diagram.X(20);
    const std::string at = "x1=\"" + std::to_string(x) + "\" y1=\"" + std::to_string(diagram.Bottom()) + "\" x2=\"" +
                           std::to_string(x) + "\" y2=\"" + std::to_string(diagram.Bottom()) + "\"";
    EXPECT_NE(green[0].find(at), std::string::npos) << green[0];
}

TEST(DiagrammPanozzoVerteilung, MinAndMaxRowsOfASquare)
{
    TPlotInfoPanozzo document;
    document.AddPolygon(CSquare);
    TDiagrammPanozzoVerteilung diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 500, 250, dkColor);
    // Borders left 25, right 10, top 10, bottom 25: 215 pixels of height for the largest sum + 5.
    EXPECT_EQ(diagram.Y(document.MaxLength()),
              diagram.Bottom() -
                  static_cast<int>(std::nearbyint(215.0 / (document.MaxLength() + 5) * document.MaxLength())));
    const std::vector<std::string> texts = Texts(canvas);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Min"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Max"), 1);
    const auto red = LinesIn(canvas, CRed);
    ASSERT_EQ(red.size(), 1u);
    // A sum L stands 215 / (largest + 5) * L pixels above the bottom at 225. With a largest sum of
    // 20, for example, that is 172 pixels, or y = 53; the added 5 keeps the Max line below the top
    // border at 10.
    EXPECT_EQ(red[0].Points[0], (TPoint{diagram.Left(), diagram.Y(document.MinLength())}));
    EXPECT_EQ(red[0].Points[1], (TPoint{diagram.Right(), diagram.Y(document.MinLength())}));
    const auto green = LinesIn(canvas, CGreen);
    // The order matters for the indices below: the horizontal Max line is drawn first, the
    // vertical line second.
    ASSERT_EQ(green.size(), 2u) << "the Max line and the line of the maximum";
    EXPECT_EQ(green[0].Points[1], (TPoint{diagram.Right(), diagram.Y(document.MaxLength())}));
    // The vertical line stands at the direction of the largest sum, measured from the reference
    // line, and reaches the curve.
    const int peak = FoldDegreeMinus90To90(document.GetAngleInDegreeWithMaximumLength());
    EXPECT_EQ(green[1].Points[0], (TPoint{diagram.X(peak), diagram.Bottom()}));
    EXPECT_EQ(green[1].Points[1], (TPoint{diagram.X(peak), diagram.Y(document.ProjectedLength(peak))}));
}

} // namespace
