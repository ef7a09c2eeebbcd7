/*
 * Checks the older rose from typed text to drawing. The document turns input lines into angles,
 * the rose counts them into classes, and the sector and scale items draw those counts relative to
 * the fullest class. Drawing goes to a canvas that records its calls, so shapes are compared as
 * points and texts, and SVG output as strings. Saved bytes are read back by this document and by
 * the newer one, while the reverse direction must be refused.
 */
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"
#include "Model/Richtungsrose/RenderItemsRichtungsroseV1.h"

#include "Mathematik/Projector.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/SVGTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fixes point and comma, so that input such as "12.5" and output such as "50.00 %" do not depend
// on the system's settings.
constexpr TFormatSettings CPoint{'.', ','};
constexpr TPoint CCenter{200, 200};

// Includes empty classes, so comparing two results also compares the number of classes.
std::vector<int> Counts(const TRichtungsrose& ARose)
{
    std::vector<int> result;
    for (int i = 0; i < ARose.ClassCount(); ++i)
        result.push_back(ARose.Bucket(i).Count());
    return result;
}

// The classes holding angles, as "low-high:count".
std::vector<std::string> Filled(const TRichtungsrose& ARose)
{
    std::vector<std::string> result;
    // Bounds are not folded: a class crossing north reads "350-370", not "350-10".
    for (int i = 0; i < ARose.ClassCount(); ++i)
        if (ARose.Bucket(i).Count() != 0)
            result.push_back(std::to_string(int(ARose.Bucket(i).AlphaLow())) + "-" +
                             std::to_string(int(ARose.Bucket(i).AlphaHigh())) + ":" +
                             std::to_string(ARose.Bucket(i).Count()));
    return result;
}

// Sets the number format in the constructor, before a test can enter its first line.
struct TDocument
{
    TPlotInfoRichtungsrose Document;
    TDocument() { Document.SetFormatSettings(CPoint); }
};
} // namespace

TEST(RichtungsroseV1, ClassesOffsetsAndFloatingGaps)
{
    struct Case
    {
        const char* Name;
        TRichtungsroseDataKind Data;
        TRichtungsroseKind Kind;
        int ClassSize, Inkrement;
        double Offset;
        std::vector<double> Angles;
        std::vector<std::string> Expected;
        // A share between 0 and 1: the count of the fullest class divided by the number of angles
        // entered.
        double Maximum;
    };
    // Bipolar data counts each angle at its opposite too: 10 also at 190, and 200 also at 20,
    // which lies on a border and falls into the upper class. With offset 10, angle 5 is seen as
    // 365 in 350-370. Floating classes start every 5 degrees, so 12 lies in four of them; with
    // size 10 and step 20 they leave gaps, and 15 falls into none. A single class of 360 must not
    // count an angle twice.
    const Case cases[] = {
        {"bipolar", rrdBipolar, rrkBorders, 20, 5, 0, {10, 200}, {"0-20:1", "20-40:1", "180-200:1", "200-220:1"}, 0.5},
        {"unipolar", rrdUnipolar, rrkBorders, 20, 5, 0, {10, 200}, {"0-20:1", "200-220:1"}, 0.5},
        {"offset wraps", rrdUnipolar, rrkBorders, 20, 5, 10, {5}, {"350-370:1"}, 1},
        {"floating", rrdUnipolar, rrkFloating, 20, 5, 0, {12}, {"0-20:1", "5-25:1", "10-30:1", "355-375:1"}, 1},
        {"floating with gaps", rrdUnipolar, rrkFloating, 10, 20, 0, {15}, {}, 0},
        {"one class of 360", rrdBipolar, rrkBorders, 360, 5, 0, {15, 100}, {"0-360:2"}, 1},
        {"huge angles fold", rrdUnipolar, rrkBorders, 20, 5, 0, {1e300}, {}, 1},
    };
    for (const Case& c : cases)
    {
        TRichtungsrose rose;
        rose.SetClassSize(c.ClassSize);
        rose.SetInkrement(c.Inkrement);
        rose.SetKind(c.Kind);
        rose.SetDataKind(c.Data);
        rose.SetOffset(c.Offset);
        for (double angle : c.Angles)
            rose.Add(angle);
        // An empty expectation with maximum 1 means that exactly one class must be filled,
        // whichever it is. The case with gaps has maximum 0 and is really compared with an empty
        // list.
        if (c.Expected.empty() && c.Maximum == 1)
            EXPECT_EQ(Filled(rose).size(), 1u) << c.Name;
        else
            EXPECT_EQ(Filled(rose), c.Expected) << c.Name;
        EXPECT_DOUBLE_EQ(rose.GetMaximumPercentage(), c.Maximum) << c.Name;
    }
    TRichtungsrose floating;
    floating.SetKind(rrkFloating);
    // Floating classes are counted by step, 360 / 5 = 72, not by class size.
    EXPECT_EQ(floating.ClassCount(), 72);
    TRichtungsrose rose;
    try
    {
        rose.SetClassSize(7);
        FAIL();
    }
    catch (const EInvalidSize& e)
    {
        EXPECT_STREQ(e.what(), "7 ist kein ganzzahliger Teiler von 360");
    }
    // The refused size leaves the old one in force: 360 / 20 = 18 classes.
    EXPECT_EQ(rose.ClassCount(), 18);
    EXPECT_THROW(rose.SetOffset(-1), ERangeError);
    EXPECT_THROW(rose.SetInkrement(0), ERangeError);
    // Valid classes run from 0 to 17, so the class count itself is already out of range.
    EXPECT_THROW(rose.GetPercentage(18), ERangeError);
    rose.SetOffset(1e300); // folded, never a loop of 360s
    EXPECT_EQ(rose.ClassCount(), 18);
}

TEST(PlotInfoRichtungsroseV1, InputLinesBecomeAnglesAndValidity)
{
    TDocument d;
    TPlotInfoRichtungsrose& document = d.Document;
    int inputSignals = 0;
    document.InputHasChanged().RegisterCallback(
        &d, [&inputSignals](int, TObject*) { ++inputSignals; }, 0);
    // Setting the line at index GetCount appends it.
    document.SetInput(document.GetCount(), "10");
    document.SetInput(document.GetCount(), "abc");
    document.SetInput(document.GetCount(), "");
    EXPECT_FALSE(document.DataIsValid());
    document.SetInput(1, "20");
    EXPECT_TRUE(document.DataIsValid()) << "a blank last line is allowed";
    EXPECT_EQ(document.Richtungsrose().AngleCount(), 2);
    EXPECT_EQ(document.GetResultPercentage(0), "50.00 %");
    EXPECT_EQ(document.GetResultRange(1), "20 ° ...  40 °");
    // Past the last class the result text is empty, while the rose's own GetPercentage throws
    // there.
    EXPECT_EQ(document.GetResultRange(18), "");
    // Each of the four SetInput calls signals once, including those with unreadable or blank text.
    EXPECT_EQ(inputSignals, 4);
    EXPECT_TRUE(document.DataIsUnsaved());

    document.Delete(document.GetCount()); // changes no line
    EXPECT_EQ(document.GetCount(), 3);
    document.Delete(0);
    EXPECT_EQ(document.Input(), (std::vector<std::string>{"20", ""}));
    // Only the index equal to the count is tolerated above; anything further out throws.
    EXPECT_THROW(document.Delete(5), EListError);

    document.AddInput({"30", "40"});
    EXPECT_FALSE(document.DataIsValid()) << "the blank line is no longer the last";
    const auto result = document.CreateExportResult();
    // One heading row and 18 classes. The export works although the input is currently invalid.
    EXPECT_EQ(result->GetRowCount(), 19);
    EXPECT_EQ(result->GetText(0, 0), "Klasse");
}

TEST(PlotInfoRichtungsroseV1, ImportTakesTheFirstNumberOfEachRow)
{
    TDocument d;
    TDataImportContainer table("x\t12\r\nnothing\r\n30.5\t1\r\n");
    table.SetDecimalSeparator('.');
    d.Document.ImportData(table, imReplace);
    // The number may stand in any column: 12 is taken from the second, and the 1 after 30.5 is
    // ignored. A row without a number adds no line.
    EXPECT_EQ(d.Document.Input(), (std::vector<std::string>{"12", "30.5"}));
    EXPECT_EQ(d.Document.Richtungsrose().AngleCount(), 2);
    d.Document.ImportData(table, imAppend);
    EXPECT_EQ(d.Document.GetCount(), 4);
}

TEST(PlotInfoRichtungsroseV1, FileOpensInTheCurrentRoseAndRefusesOtherVersions)
{
    TDocument d;
    d.Document.Richtungsrose().SetDataKind(rrdUnipolar);
    d.Document.Richtungsrose().SetKind(rrkCenter);
    d.Document.Richtungsrose().SetOffset(10);
    d.Document.RIRichtungsRose().SetFilled(true);
    // Mixes whole, fractional and unreadable lines, because the two document types treat them
    // differently below.
    d.Document.AddInput({"12", "12.5", "Wort", "350"});
    const QByteArray bytes = d.Document.SaveToBytes();
    // The file starts with the UTF-8 byte order mark, followed by the version in quotes.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"1.0\";<TPlotInfoRichtungsrose;<RenderItems;<TRIRichtungsRose;"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<TRichtungsrose;{DataKind;1;}{PlotKind;1;}{Size;20;}{Offset;10;}{Inkrement;5;}>"))
        << bytes.toStdString();

    TDocument reloaded;
    reloaded.Document.LoadFromBytes(bytes);
    EXPECT_EQ(reloaded.Document.Input(), d.Document.Input());
    // Saving again must give identical bytes, so nothing is lost or reordered, not even the line
    // "Wort".
    EXPECT_EQ(reloaded.Document.SaveToBytes(), bytes);
    EXPECT_EQ(Counts(reloaded.Document.Richtungsrose()), Counts(d.Document.Richtungsrose()));

    TPlotInfoRichtungsRose2 current;
    current.LoadFromBytes(bytes);
    // The newer document holds whole angles with a weight, so 12 and 350 arrive with weight 1,
    // while 12.5 and "Wort" are left out.
    EXPECT_EQ(current.Angles().Items(), (std::vector<TWeightedAngle>{{12, 1}, {350, 1}}));
    EXPECT_EQ(current.Richtungsrose().RoseKind(), rkCenter);
    EXPECT_EQ(current.Richtungsrose().Offset(), 10);
    EXPECT_TRUE(current.RIRichtungsRose().Filled());

    current.Angles().Add({5, 1});
    TDocument refused;
    try
    {
        refused.Document.LoadFromBytes(current.SaveToBytes());
        FAIL() << "a 2.0 file opened";
    }
    catch (const EPIRichtungsrose& e)
    {
        EXPECT_STREQ(e.what(), "Unbekannte Dateiversion 2.0");
    }
    // The version is checked before any content is taken over, so the document stays empty.
    EXPECT_EQ(refused.Document.GetCount(), 0);
}

TEST(RIRichtungsroseV1, SectorsPolygonAndPercentageCircles)
{
    TRichtungsrose rose;
    rose.SetDataKind(rrdUnipolar);
    // Both items keep a pointer to the rose, so later changes to it show in the next drawing
    // without rebuilding them. The rose has to outlive them.
    auto sectors = TRIBase::Create<TRIRichtungsRoseV1>(&rose);
    auto scale = TRIBase::Create<TRIRichtungsroseSkalierungV1>(&rose);
    scale->SetFormatSettings(CPoint);
    TProjector projector;
    TRecordingCanvas canvas;
    sectors->Draw(canvas, CCenter, 100, projector, dkColor);
    scale->Draw(canvas, CCenter, 100, projector, dkColor);
    EXPECT_TRUE(canvas.Calls().empty()) << "no angle: nothing";
    EXPECT_EQ(sectors->AsSVG(CCenter, 100, projector, dkColor), "");
    // Without angles the scale still writes its empty group, whereas the sectors write nothing at
    // all.
    EXPECT_EQ(scale->AsSVG(CCenter, 100, projector, dkColor), SVGGroup("Prozentskalierung", ""));

    rose.Add(10);
    sectors->Draw(canvas, CCenter, 100, projector, dkColor);
    ASSERT_EQ(canvas.CallsOf(coArc).size(), 1u);
    // The single angle fills class 0-20 to 100 percent, so the arc has the full radius 100. The
    // points are the bounding box, then the end at 20 degrees, with 34.2 and 93.97 cut to 34 and
    // 93, then the start at north.
    EXPECT_EQ(canvas.CallsOf(coArc)[0].Points,
              (std::vector<TPoint>{{100, 100}, {300, 300}, {200 + 34, 200 - 93}, {200, 100}}));
    EXPECT_EQ(canvas.Calls()[0].Pen.Color, 0x800000u);
    EXPECT_EQ(canvas.Pen.Width, 1) << "pen restored";
    canvas.Clear();
    scale->Draw(canvas, CCenter, 100, projector, dkColor);
    // Values are hundredths of a percent, so 10000 is the "100.00 %" written beside the circle.
    EXPECT_EQ(scale->FillPercentageList(), (std::vector<int>{10000}));
    ASSERT_EQ(canvas.CallsOf(coText).size(), 2u);
    EXPECT_EQ(canvas.CallsOf(coText)[0].Text, "100.00 %");
    EXPECT_EQ(canvas.CallsOf(coEllipse)[0].Points, (std::vector<TPoint>{{100, 100}, {300, 300}}));

    sectors->SetFilled(true);
    const std::string svg = sectors->AsSVG(CCenter, 100, projector, dkMonochrome);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    // Colours hold blue in the high byte, so 0x800000 is "#000080" in SVG; here it is first turned
    // into its grey.
    const std::string grey = HTMLColor(ColorOrMonochrome(dkMonochrome, 0x800000));
    EXPECT_NE(svg.find("fill=\"" + grey + "\" stroke=\"" + grey + "\""), std::string::npos) << svg;

    rose.SetKind(rrkCenter);
    canvas.Clear();
    sectors->Draw(canvas, CCenter, 100, projector, dkColor);
    ASSERT_EQ(canvas.CallsOf(coPolygon).size(), 1u);
    EXPECT_EQ(canvas.CallsOf(coPolygon)[0].Points.size(), 18u);
    // The polygon has one point for each of the 18 classes. Class 1 is empty, so its radius is 0
    // and its point falls on the centre.
    EXPECT_EQ(canvas.CallsOf(coPolygon)[0].Points[1], CCenter);

    // Floating classes with gaps: angles, but none counted; nothing is scaled by a zero maximum.
    rose.SetKind(rrkFloating);
    rose.SetClassSize(10);
    rose.SetInkrement(20);
    rose.Clear();
    rose.Add(15);
    canvas.Clear();
    sectors->Draw(canvas, CCenter, 100, projector, dkColor);
    scale->Draw(canvas, CCenter, 100, projector, dkColor);
    EXPECT_TRUE(canvas.Calls().empty());

    // One class of 360 degrees is a circle in SVG.
    rose.SetKind(rrkBorders);
    // The angle 15 stays in the rose and is counted anew for the new class. An SVG arc whose start
    // and end coincide is not drawn, hence the circle element.
    rose.SetClassSize(360);
    EXPECT_EQ(sectors->AsSVG(CCenter, 100, projector, dkColor), CircleAsSVG(CCenter, "#000080", 100, true));
}
