#include "Model/Strain/DiagrammRfPhi.h"

#include "Mathematik/Linear.h"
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

// A plot of 400 x 300 pixels: the plot rectangle is (20, 5) - (395, 280).
constexpr int CWidth = 400;
constexpr int CHeight = 300;

std::vector<std::string> Texts(const TRecordingCanvas& ACanvas)
{
    std::vector<std::string> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coText))
        result.push_back(call.Text);
    return result;
}

// The anchor of a text drawn centred (x) or right-aligned, from its recorded top-left corner.
TPoint TopLeftOf(const TRecordingCanvas& ACanvas, const std::string& AText)
{
    for (const TCanvasCall& call : ACanvas.CallsOf(coText))
        if (call.Text == AText)
            return call.Points.front();
    ADD_FAILURE() << "no text " << AText;
    return {};
}

bool HasLine(const TRecordingCanvas& ACanvas, TPoint AFrom, TPoint ATo, TGraphicsColor AColor)
{
    for (const TCanvasCall& call : ACanvas.CallsOf(coLine))
        if (call.Points.size() == 2 && call.Points[0] == AFrom && call.Points[1] == ATo && call.Pen.Color == AColor)
            return true;
    return false;
}

void AddRow(TPlotInfoRfPhi& ADocument, const std::string& ARf, const std::string& APhi)
{
    const std::int32_t row = ADocument.GetCount();
    ADocument.SetSRf(row, ARf);
    ADocument.SetSPhi(row, APhi);
}

TEST(DiagrammRfPhi, PositionsOnBothScales)
{
    TPlotInfoRfPhi document;
    document.Reset();
    TDiagrammRfPhi diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    EXPECT_EQ(diagram.Position(1, -CPi / 2), (TPoint{20, 280}));
    EXPECT_EQ(diagram.Position(1, CPi / 2), (TPoint{395, 280}));
    EXPECT_EQ(diagram.Position(std::exp(4.0), 0).Y, 5);
    EXPECT_GT(diagram.Position(0.5, 0).Y, 280);
    // Round half to even: 187.5 pixels from the left edge.
    EXPECT_EQ(diagram.Position(1, 0).X, 208);

    document.SetScale(smLinear);
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    EXPECT_EQ(diagram.Position(0, CPi / 2), (TPoint{395, 280}));
    EXPECT_EQ(diagram.Position(53.598150033144236, 0).Y, 5);
    // Absurd values lie far outside, without failing the paint.
    EXPECT_EQ(diagram.Position(1e300, 1e300), (TPoint{1 << 30, -(1 << 30)}));
}

TEST(DiagrammRfPhi, AnEmptyDocumentShowsScalesAndBothMeanLines)
{
    TPlotInfoRfPhi document;
    document.Reset();
    TDiagrammRfPhi diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    // The vertical scale's " 0" would run into "-90" at the corner and gives way to it.
    // The axis says what its labels measure: ln Rf, not Rf.
    const std::vector<std::string> logarithmic = {"-90", "-45", " 0", "45", "90", " 1", " 2", " 3", " 4", "ln Rf"};
    EXPECT_EQ(Texts(canvas), logarithmic);
    EXPECT_EQ(TopLeftOf(canvas, "ln Rf"), (TPoint{23, 5})) << "at the top of the axis, beside it";
    // The phi labels centred under their ticks, half the bottom border below the axis.
    EXPECT_EQ(TopLeftOf(canvas, "-90"), (TPoint{20 - 21 / 2, 290 - 6}));
    EXPECT_TRUE(HasLine(canvas, {20, 284}, {20, 280}, 0));
    EXPECT_TRUE(HasLine(canvas, {208, 280}, {208, 5}, 0));  // vector mean 0
    EXPECT_TRUE(HasLine(canvas, {20, 280}, {395, 280}, 0)); // harmonic mean 0, on the axis

    document.SetScale(smLinear);
    canvas.Clear();
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    const std::vector<std::string> linear = {"-90", "-45", " 0", "45", "90", "10", "20", "30", "40", "50", "Rf"};
    EXPECT_EQ(Texts(canvas), linear);
}

// The labels at the right end of the phi axis and at the top of the logarithmic scale reach past
// the borders; they are moved inside, the others stay under and beside their ticks.
TEST(DiagrammRfPhi, AxisLabelsLieInsideThePicture)
{
    TPlotInfoRfPhi document;
    document.Reset();
    document.SetShowCounts(true);
    TDiagrammRfPhi diagram(&document);
    for (const TScaleMode scale : {smLogarithmic, smLinear})
    {
        document.SetScale(scale);
        TRecordingCanvas canvas;
        diagram.Draw(canvas, CWidth, CHeight, dkColor);
        EXPECT_TRUE(TextsLieInside(canvas, CWidth, CHeight)) << "scale " << scale;
        EXPECT_EQ(TopLeftOf(canvas, "-45").X, 114 - 10);
    }
    TRecordingCanvas canvas;
    document.SetScale(smLogarithmic);
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    EXPECT_EQ(TopLeftOf(canvas, "90"), (TPoint{CWidth - 1 - 14, 290 - 6}));
    EXPECT_EQ(TopLeftOf(canvas, " 4"), (TPoint{1, 1})) << "right-aligned at 14, off the frame, below the top";
}

TEST(DiagrammRfPhi, OnlyUsedRowsAreDrawnInTheirGroupsStyle)
{
    TPlotInfoRfPhi document;
    document.Reset();
    document.SetShowVektorMittel(false);
    document.SetShowHamonischesMittel(false);
    AddRow(document, "2", "10");
    AddRow(document, "3", "-10");
    AddRow(document, "0", "10");          // Rf 0
    AddRow(document, "2", "abc");         // phi not set
    AddRow(document, "2147483647", "90"); // at the bounds of Rf and phi
    document.SetShow(1, false);
    document.SetGruppenColor(0, 0xFF);
    document.SetGruppenSymbol(0, sySquareFilled);
    TDiagrammRfPhi diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    // Two symbols: the first row and the absurd one (far outside).
    std::vector<TCanvasCall> symbols;
    for (const TCanvasCall& call : canvas.Calls())
        if (call.Op != coLine && call.Op != coText)
            symbols.push_back(call);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].Brush.Color, 0xFFu);
    const TPoint position = diagram.Position(2, 10 * CDegToRad);
    int low = symbols[0].Points[0].X;
    int high = low;
    for (const TPoint& point : symbols[0].Points)
    {
        low = std::min(low, point.X);
        high = std::max(high, point.X);
    }
    EXPECT_LE(low, position.X);
    EXPECT_GE(high, position.X);
}

TEST(DiagrammRfPhi, CurvesAreNotJoinedAcrossThePlot)
{
    TPlotInfoRfPhi document;
    document.Reset();
    document.AddRiLine();
    document.SetRiLinesValue(0, "3");
    document.SetRiLinesColor(0, 0x0000FF);
    document.SetTheta(80);
    TDiagrammRfPhi diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    int joins = 0;
    for (const TCanvasCall& call : canvas.CallsOf(coLine))
        if (call.Pen.Color == 0x0000FFu)
        {
            ++joins;
            EXPECT_LE(std::abs(call.Points[1].X - call.Points[0].X), 375 / 4);
        }
    EXPECT_GT(joins, 100);
    // Every curve point is plotted, joined or not.
    int points = 0;
    for (const TCanvasCall& call : canvas.CallsOf(coPixel))
        points += call.Color == 0x0000FFu ? 1 : 0;
    EXPECT_EQ(points, static_cast<int>(document.GetRiLineArray(0).size()));
    EXPECT_GT(static_cast<int>(document.GetRiLineArray(0).size()), joins);
}

TEST(DiagrammRfPhi, QuadrantCountsInTheCorners)
{
    TPlotInfoRfPhi document;
    document.Reset();
    document.SetShowCounts(true);
    AddRow(document, "2", "10");
    AddRow(document, "8", "-10");
    AddRow(document, "9", "-12");
    TDiagrammRfPhi diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, CWidth, CHeight, dkColor);
    const std::vector<std::string> texts = Texts(canvas);
    ASSERT_GE(texts.size(), 4u);
    const std::vector<std::string> counts(texts.end() - 4, texts.end());
    // Upper left (Rf >= mean, phi < mean), upper right, lower left, lower right.
    EXPECT_EQ(counts, (std::vector<std::string>{"2", "0", "0", "1"}));
    const auto calls = canvas.CallsOf(coText);
    EXPECT_EQ(calls[calls.size() - 4].Points[0], (TPoint{23, 5}));
    EXPECT_EQ(calls[calls.size() - 3].Points[0], (TPoint{395 - 7, 5}));
    EXPECT_EQ(calls[calls.size() - 2].Points[0], (TPoint{23, 280 - 12}));
    EXPECT_EQ(calls[calls.size() - 1].Points[0], (TPoint{395 - 7, 280 - 12}));
    EXPECT_EQ(TopLeftOf(canvas, "ln Rf"), (TPoint{23, 5 + 12})) << "the axis title below the corner's count";
}

// The labels of the Rs axis in order, and how many ticks it has.
std::vector<std::string> RsLabels(TPlotInfoRfPhi& ADocument, int* ATicks = nullptr)
{
    TDiagrammChiSquared diagram(&ADocument);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 464, 416, dkColor);
    std::vector<std::string> result;
    for (const TCanvasCall& call : canvas.CallsOf(coText))
        if (call.Text.find('.') != std::string::npos)
            result.push_back(call.Text);
    if (ATicks)
    {
        *ATicks = 0;
        for (const TCanvasCall& call : canvas.CallsOf(coLine))
            if (call.Points[0].Y == diagram.Bottom() && call.Points[1].Y == diagram.Bottom() + 10)
                ++*ATicks;
    }
    return result;
}

TEST(DiagrammChiSquared, RsAxisLabels)
{
    TPlotInfoRfPhi two;
    AddRow(two, "2", "10");
    EXPECT_EQ(RsLabels(two), (std::vector<std::string>{"1.0", "1.5", "2.0", "2.5"}));
    TPlotInfoRfPhi five;
    AddRow(five, "5", "10");
    EXPECT_EQ(RsLabels(five),
              (std::vector<std::string>{"1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0", "5.5", "6.0"}));
    // No used rows: one tick at 0.9 without label, one sum label.
    TPlotInfoRfPhi empty;
    int ticks = 0;
    EXPECT_TRUE(RsLabels(empty, &ticks).empty());
    EXPECT_EQ(ticks, 1);
}

TEST(DiagrammChiSquared, CurveAxesAndLabels)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10");
    AddRow(document, "3", "-40");
    TDiagrammChiSquared diagram(&document);
    TRecordingCanvas canvas;
    diagram.Draw(canvas, 464, 416, dkColor);
    EXPECT_EQ(diagram.Left(), 40);
    EXPECT_EQ(diagram.Bottom(), 376);
    int curve = 0;
    for (const TCanvasCall& call : canvas.CallsOf(coLine))
        curve += call.Pen.Color == 0xFF0000u ? 1 : 0;
    EXPECT_EQ(curve, document.GetChiSquaredResultCount() - 1);
    const std::vector<std::string> texts = Texts(canvas);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Rs"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "X²"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0"), texts.end());
}

// A harmonic mean of 1e9 made 10^10 Rs ticks and every paint hung.
TEST(DiagrammChiSquared, AHugeRangeDrawsAtMostOneTickPerPixel)
{
    TPlotInfoRfPhi document;
    AddRow(document, "1e9", "10");
    int ticks = 0;
    RsLabels(document, &ticks);
    EXPECT_GT(ticks, 1);
    EXPECT_LE(ticks, 464 - 45 + 1);
}

} // namespace
