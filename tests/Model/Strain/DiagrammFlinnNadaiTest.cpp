#include "Model/Strain/DiagrammFlinnNadai.h"

#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/TextPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void AddRow(TPlotInfoFlinnHsue& ADocument, const std::string& A1, const std::string& A2, const std::string& A3)
{
    const std::int32_t row = ADocument.GetInputCount();
    ADocument.SetAchse(row, 1, A1);
    ADocument.SetAchse(row, 2, A2);
    ADocument.SetAchse(row, 3, A3);
}

std::vector<std::string> Texts(const TRecordingCanvas& ACanvas)
{
    std::vector<std::string> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coText))
        result.push_back(call.Text);
    return result;
}

bool Contains(const std::vector<std::string>& ATexts, const std::string& AText)
{
    return std::find(ATexts.begin(), ATexts.end(), AText) != ATexts.end();
}

// The symbols drawn: every call that is no line, text or arc, as the centre of its points' box.
struct TSymbolCall
{
    TPoint Center;
    TGraphicsColor Color;
};

std::vector<TSymbolCall> Symbols(const TRecordingCanvas& ACanvas)
{
    std::vector<TSymbolCall> result;
    for (const TCanvasCall& call : ACanvas.Calls())
    {
        if (call.Op == coLine || call.Op == coText || call.Op == coArc || call.Points.empty())
            continue;
        int left = call.Points[0].X, right = left, top = call.Points[0].Y, bottom = top;
        for (const TPoint& p : call.Points)
        {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        result.push_back({{(left + right) / 2, (top + bottom) / 2}, call.Brush.Color});
    }
    return result;
}

void ExpectNear(TPoint AActual, TPoint AExpected, int ATolerance, const char* AWhat)
{
    EXPECT_LE(std::abs(AActual.X - AExpected.X), ATolerance) << AWhat << ": x " << AActual.X << " vs " << AExpected.X;
    EXPECT_LE(std::abs(AActual.Y - AExpected.Y), ATolerance) << AWhat << ": y " << AActual.Y << " vs " << AExpected.Y;
}

TEST(DiagrammFlinn, EmptyDocumentLabelsOnBothScalings)
{
    TPlotInfoFlinnHsue document;
    TDiagrammFlinn diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 400, 300, dkColor);
    // A square of the smaller side.
    EXPECT_EQ(diagram.Left(), 40);
    EXPECT_EQ(diagram.Top(), 30);
    EXPECT_EQ(diagram.Right(), 270);
    EXPECT_EQ(diagram.Bottom(), 260);
    EXPECT_EQ(diagram.Range(), 1.5);
    std::vector<std::string> texts = Texts(canvas);
    EXPECT_EQ(texts[0], "X/Y");
    EXPECT_EQ(texts[1], "Y/Z");
    EXPECT_EQ(texts[2], "X >= Y >= Z");
    // Each label twice, on the vertical and the horizontal axis, except where two would run
    // together: the horizontal axis's first label gives way to the vertical axis's at the corner,
    // its second to the caption "X >= Y >= Z" below it.
    const std::vector<std::string> labels(texts.begin() + 3, texts.end());
    ASSERT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels.front(), "1.00");
    EXPECT_EQ(labels[1], "1.15");
    EXPECT_EQ(labels.back(), "2.50");
    // The horizontal labels alternate between two heights; the last tick lies at the right edge.
    std::vector<TCanvasCall> calls;
    for (const TCanvasCall& call : canvas.CallsOf(coText))
        if (call.Points[0].Y > diagram.Bottom() && call.Text != "X >= Y >= Z" && call.Text != "Y/Z")
            calls.push_back(call);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].Points[0].Y + 12, calls[1].Points[0].Y);
    bool rightTick = false;
    for (const TCanvasCall& call : canvas.CallsOf(coLine))
        rightTick = rightTick || (call.Points[0] == TPoint{270, 260} && call.Points[1] == TPoint{270, 265});
    EXPECT_TRUE(rightTick);

    document.SetFlinnScaling(fsLogarithmic);
    canvas.Clear();
    diagram.Draw(canvas, 400, 300, dkColor);
    texts = Texts(canvas);
    EXPECT_EQ(texts[0], "ln(X/Y)");
    EXPECT_EQ(texts[1], "ln(Y/Z)");
    EXPECT_EQ(texts[3], "0.00");
    EXPECT_EQ(texts.back(), "0.50");
}

TEST(DiagrammFlinn, PointsScaleAndMinimumSize)
{
    TPlotInfoFlinnHsue document;
    AddRow(document, "5", "5", "5"); // a sphere
    AddRow(document, "8", "4", "2"); // ratios 2 and 2
    AddRow(document, "3", "1", "1"); // X/Y 3, Y/Z 1
    document.SetFlinnColor(0x0000FF);
    TDiagrammFlinn diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 240, 400, dkColor);
    EXPECT_EQ(diagram.MaximumAchsenverhaeltnis(), 3);
    EXPECT_EQ(diagram.Delta(), 170 / 2.0);
    const std::vector<TSymbolCall> symbols = Symbols(canvas);
    ASSERT_EQ(symbols.size(), 3u);
    ExpectNear(symbols[0].Center, {40, 200}, 1, "sphere in the lower-left corner");
    ExpectNear(symbols[1].Center, {40 + 85, 200 - 85}, 1, "on the line k = 1");
    ExpectNear(symbols[2].Center, {40, 30}, 1, "largest ratio at the top");
    EXPECT_EQ(symbols[0].Color, 0x0000FFu);

    document.SetFlinnScaling(fsLogarithmic);
    canvas.Clear();
    diagram.Draw(canvas, 240, 400, dkColor);
    ExpectNear(Symbols(canvas)[0].Center, {40, 200}, 1, "sphere at the logarithmic origin");

    // Smaller than 120 pixels: the square keeps 120 and is cut off.
    diagram.Draw(canvas, 60, 50, dkColor);
    EXPECT_EQ(diagram.Right(), 90);
    EXPECT_EQ(diagram.Bottom(), 80);
}

TEST(DiagrammNadai, EmptyDocumentFanAndArcs)
{
    TPlotInfoFlinnHsue document;
    TDiagrammNadai diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 340, 470, dkColor);
    EXPECT_EQ(diagram.Laenge(), 300);
    EXPECT_EQ(diagram.Nullpunkt(), (TPoint{160, 350}));
    EXPECT_EQ(diagram.MaximumEpsilonS(), 0.5);
    const std::vector<std::string> texts = Texts(canvas);
    EXPECT_EQ(texts[0], "ν");
    EXPECT_EQ(texts[1], "0");
    EXPECT_EQ(texts[2], "-0.2");
    EXPECT_EQ(texts[3], "0.2");
    EXPECT_EQ(texts[10], "-1.0");
    EXPECT_EQ(texts[11], "1.0");
    // The caption before the arc labels, which give way to it in a small fan.
    EXPECT_EQ(texts[12], "ε");
    EXPECT_EQ(texts[13], "s");
    const std::vector<std::string> arcLabels(texts.begin() + 14, texts.begin() + 18);
    EXPECT_EQ(arcLabels,
              (std::vector<std::string>{Format("%4.2f", {0.125}), "0.25", Format("%4.2f", {0.375}), "0.50"}));
    EXPECT_TRUE(Contains(texts, "ε"));
    EXPECT_TRUE(Contains(texts, "s"));

    // Four arcs of 60 degrees between the outermost rays, on circles about the origin.
    const std::vector<TCanvasCall> arcs = canvas.CallsOf(coArc);
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_EQ(arcs[3].Points[0], (TPoint{-140, 50}));
    EXPECT_EQ(arcs[3].Points[1], (TPoint{460, 650}));
    EXPECT_EQ(arcs[3].Points[2], (TPoint{310, 90}));
    EXPECT_EQ(arcs[3].Points[3], (TPoint{10, 90}));
    EXPECT_EQ(arcs[0].Points[2], (TPoint{198, 285})); // 37.5 rounds to even, 64.95 to 65
    // The outermost right ray ends on the outermost arc.
    bool ray = false;
    for (const TCanvasCall& call : canvas.CallsOf(coLine))
        ray = ray || (call.Points[0] == TPoint{160, 350} && call.Points[1] == TPoint{310, 90});
    EXPECT_TRUE(ray);

    // The minimum ray length of 100 pixels.
    diagram.Draw(canvas, 80, 80, dkColor);
    EXPECT_EQ(diagram.Laenge(), 100);
    EXPECT_EQ(diagram.Nullpunkt(), (TPoint{60, 150}));
}

// The fan fills the width or the height; the labels at the ends of the outermost rays and arc
// reach past the borders and are moved inside.
TEST(DiagrammNadai, LabelsLieInsideThePicture)
{
    TPlotInfoFlinnHsue document;
    AddRow(document, "10", "5", "2");
    const struct
    {
        int Width;
        int Height;
    } sizes[] = {{340, 470}, {600, 300}, {290, 260}};
    for (const auto& size : sizes)
    {
        TDiagrammNadai diagram(&document);
        TRecordingCanvas canvas;
        diagram.Draw(canvas, size.Width, size.Height, dkColor);
        EXPECT_TRUE(TextsLieInside(canvas, size.Width, size.Height)) << size.Width << " x " << size.Height;
    }
    // A label that fits stays where it belongs: "0" 15 pixels above the vertical ray.
    TDiagrammNadai diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 340, 470, dkColor);
    EXPECT_EQ(canvas.CallsOf(coText)[1].Points[0], (TPoint{160 - 3, 50 - 15 - 6}));
}

TEST(DiagrammNadai, PointsByLodeAndShearStrain)
{
    TPlotInfoFlinnHsue document;
    AddRow(document, "5", "5", "5");   // sphere: the origin
    AddRow(document, "10", "10", "5"); // Lode 1 at the largest shear strain: end of the right ray
    AddRow(document, "10", "5", "5");  // Lode -1, the same shear strain: end of the left ray
    AddRow(document, "10", "7", "5");  // between, nearer the middle
    TDiagrammNadai diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 340, 470, dkColor);
    const std::vector<TSymbolCall> symbols = Symbols(canvas);
    ASSERT_EQ(symbols.size(), 4u);
    ExpectNear(symbols[0].Center, {160, 350}, 1, "sphere");
    ExpectNear(symbols[1].Center, {310, 90}, 1, "Lode 1");
    ExpectNear(symbols[2].Center, {10, 90}, 1, "Lode -1");
    // At the angle (2/3) arctan(Lode) from the vertical, at the radius of its shear strain.
    TEllipsoid middle;
    middle.SetLangeAchse(10);
    middle.SetMittlereAchse(7);
    middle.SetKurzeAchse(5);
    const double t = 2.0 / 3.0 * std::atan(middle.GetLode());
    const double r = 300 * middle.GetEpsilonS() / diagram.MaximumEpsilonS();
    ExpectNear(symbols[3].Center, {RoundToPixel(160 + std::sin(t) * r), RoundToPixel(350 - std::cos(t) * r)}, 1,
               "between");
}

// Valid rows may hold axes whose ratios, Lode parameter and shear strain are not finite; such a
// point is left out, the others are drawn, and no paint fails.
TEST(DiagrammFlinnNadai, AbsurdAxesDoNotBreakThePaint)
{
    TPlotInfoFlinnHsue document;
    AddRow(document, "1e308", "1e308", "1e-300");
    AddRow(document, "4", "2", "1");
    for (const TFlinnScaling scaling : {fsLinear, fsLogarithmic})
    {
        document.SetFlinnScaling(scaling);
        TDiagrammFlinn flinn(&document);
        TDiagrammNadai nadai(&document);
        TRecordingCanvas canvas;
        flinn.Draw(canvas, 300, 300, dkColor);
        EXPECT_EQ(flinn.MaximumAchsenverhaeltnis(), 2);
        EXPECT_EQ(Symbols(canvas).size(), 1u);
        canvas.Clear();
        nadai.Draw(canvas, 300, 300, dkColor);
        EXPECT_EQ(Symbols(canvas).size(), 1u);
        EXPECT_TRUE(std::isfinite(nadai.MaximumEpsilonS()));
        EXPECT_NO_THROW((void)flinn.CreateSVGDocument(300, 300, dkColor));
        EXPECT_NO_THROW((void)nadai.CreateSVGDocument(300, 300, dkColor));
    }
}

TEST(DiagrammFlinnNadai, MonochromeAndSVG)
{
    TPlotInfoFlinnHsue document;
    AddRow(document, "8", "4", "2");
    document.SetFlinnColor(0x0000FF);
    document.SetNadaiColor(0x00FF00);
    TDiagrammFlinn flinn(&document);
    TDiagrammNadai nadai(&document);
    TRecordingCanvas canvas;
    flinn.Draw(canvas, 300, 300, dkMonochrome);
    nadai.Draw(canvas, 300, 300, dkMonochrome);
    const std::vector<TSymbolCall> symbols = Symbols(canvas);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].Color, ColorOrMonochrome(dkMonochrome, 0x0000FF));
    EXPECT_EQ(symbols[1].Color, ColorOrMonochrome(dkMonochrome, 0x00FF00));
    EXPECT_NE(symbols[0].Color, 0x0000FFu);
    for (const TCanvasCall& call : canvas.CallsOf(coLine))
        EXPECT_EQ(call.Pen.Color, 0u);
    for (const TCanvasCall& call : canvas.CallsOf(coArc))
        EXPECT_EQ(call.Pen.Color, 0u);

    // The SVG twin: one arc path per arc, with the rectangle's half sizes as radii.
    int paths = 0;
    bool outermost = false;
    for (const std::string& line : nadai.CreateSVGDocument(340, 470, dkColor))
        if (line.rfind("<path d=\"M ", 0) == 0)
        {
            ++paths;
            outermost = outermost || line.find("M 310,90 A 300 300 0 0 0 10,90") != std::string::npos;
        }
    EXPECT_EQ(paths, 4);
    EXPECT_TRUE(outermost);
}

} // namespace
