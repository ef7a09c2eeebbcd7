/*
 * Tests the window for digitising map lines on a real, shown window with a white 200 by 200
 * picture and a document in map line mode. Input arrives as mouse clicks, grid rows or control
 * values; picture points are first turned into pane points by the digitiser's own transformer, so
 * they fit the current zoom and shift. Results are read from the document and its angles, from
 * pixels of the painted pane, or from the calls a recording canvas has caught. The line grid has a
 * title row, so line i sits in row i + 1.
 */
#include "UI/Richtungsrose/DlgDigitizingMaplines.h"

#include "Model/Base/Canvas.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "StrokedLines.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
// Red sits in the lowest byte: this is the colour of the selected line, which the pixel test reads
// back as Qt::red.
constexpr TGraphicsColor CRed = 0x0000FF;

class DlgDigitizingMaplines : public testing::Test
{
protected:
    DlgDigitizingMaplines()
    {
        QImage map(200, 200, QImage::Format_RGB32);
        map.fill(Qt::white);
        Document.SetMap(map);
        Document.SetMode(rmMapLines);
        Window.reset(TDlgBase::CreateForm<TDlgDigitizingMaplines>());
        Window->resize(844, 587);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->SetPlotInfo(&Document);
    }
    ~DlgDigitizingMaplines() override { Window.reset(); }

    template <class T> T* Control(const char* AName) const
    {
        auto* control = Window->findChild<T*>(AName);
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    QWidget* Pane() const { return Control<QWidget>("pbImageBase"); }
    TDigitizerMapLines& Digitizer() const { return Window->MapDigitizer(); }
    // The pane point showing the picture point.
    QPoint Screen(TPoint APicture) const
    {
        const TPoint p = Digitizer().KoordinatenTransformer().ScreenFromMath(APicture);
        return {p.X, p.Y};
    }
    void Click(QPoint APoint, Qt::MouseButton AButton = Qt::LeftButton) const
    {
        QTest::mouseClick(Pane(), AButton, {}, APoint);
    }
    // The pane as painted: picture, lines, north indicator and band.
    QImage Painted() const
    {
        // The paint handler is called directly on an image of the pane's size, so the result does
        // not depend on when the system repaints, and pane points serve as pixel positions.
        QImage pane(Pane()->size(), QImage::Format_RGB32);
        pane.fill(Qt::white);
        QPainter painter(&pane);
        {
            TPainterCanvas canvas(painter);
            Window->pbImageBasePaint(canvas);
        }
        painter.end();
        return pane;
    }

    TScriptedDialogs Dialogs;
    TPlotInfoRichtungsRose2 Document;
    std::unique_ptr<TDlgDigitizingMaplines> Window;
};

// The lines a digitiser draws for one map line, recorded.
std::vector<TCanvasCall> DrawnLines(const TDigitizerMapLines& ADigitizer, const TMapLine& ALine)
{
    TRecordingCanvas canvas;
    ADigitizer.DrawMapLine(canvas, ALine, 0x123456);
    return canvas.CallsOf(coLine);
}

TEST_F(DlgDigitizingMaplines, TwoClicksGiveTheSameLineWhateverThePanAndZoom)
{
    struct TView
    {
        const char* Name;
        // Zoom 0 is a mark for keeping the view the window chose itself.
        double Zoom;
        int Dx;
        int Dy;
    };
    const TView views[] = {{"fitted", 0, 0, 0}, {"half size, shifted", 0.5, 40, 30}, {"full size", 1.0, 5, -20}};
    for (const TView& view : views)
    {
        if (view.Zoom > 0)
        {
            Digitizer().SetZoomFaktor(view.Zoom);
            Digitizer().SetDx(view.Dx);
            Digitizer().SetDy(view.Dy);
        }
        // Lines pile up over the views, so this is 0, 1 and 2 in turn; it is also the index of the
        // line about to be added.
        const int before = Document.MapLines().GetCount();
        // Bottom-left to top-right of the upright square picture.
        Click(Screen({20, 20}));
        EXPECT_TRUE(Digitizer().DigitizingInProgress()) << view.Name;
        Click(Screen({180, 180}));
        ASSERT_EQ(Document.MapLines().GetCount(), before + 1) << view.Name;
        const TWeightedAngle angle = Document.MapLines().GetItem(before).GetAngle();
        // Both differences are 160 picture units, hence 45 degrees and a length of about 226.3.
        // The tolerances absorb the rounding to pane pixels; at zoom 0.5 one pixel covers two
        // picture units.
        EXPECT_NEAR(angle.Angle, 45, 1) << view.Name;
        EXPECT_NEAR(double(angle.Weight), 160 * std::sqrt(2.0), 3) << view.Name;
        EXPECT_EQ(Document.Angles().GetCount(), before + 1) << "the rose counts it: " << view.Name;
        EXPECT_EQ(Control<TDrawGrid>("edLines")->Row(), before + 1) << "the new line is selected: " << view.Name;
    }
}

TEST_F(DlgDigitizingMaplines, RightClickDropsTheUnfinishedLineAndTwoClicksOnOnePixelGiveNoLine)
{
    Click(Screen({20, 20}));
    // Clicked away from the start: were it taken as a second point, a line from (20, 20) to (100,
    // 100) would be stored.
    Click(Screen({100, 100}), Qt::RightButton);
    EXPECT_FALSE(Digitizer().DigitizingInProgress());
    EXPECT_EQ(Document.MapLines().GetCount(), 0);
    // The next left click starts a new line.
    Click(Screen({50, 50}));
    EXPECT_TRUE(Digitizer().DigitizingInProgress());
    // A second click on the start's pixel has no direction: no line, the start still waits.
    Click(Screen({50, 50}));
    EXPECT_EQ(Document.MapLines().GetCount(), 0);
    EXPECT_TRUE(Digitizer().DigitizingInProgress());
    Click(Screen({50, 150}));
    // The line runs from the start at (50, 50) that outlived the rejected click. Both points share
    // one pane column, so the angle is exactly 0 and needs no tolerance.
    ASSERT_EQ(Document.MapLines().GetCount(), 1);
    EXPECT_EQ(Document.MapLines().GetItem(0).GetAngle().Angle, 0) << "straight up the picture";
}

TEST_F(DlgDigitizingMaplines, TheSelectedLineIsRedAndTheRubberBandFollowsTheMouse)
{
    // The two lines do not touch: the vertical one runs at x = 10, the horizontal one starts at x
    // = 20. Each probe point below thus shows the colour of one line, away from the arrowheads.
    Document.MapLines().Add(TMapLine::Create({10, 10}, {10, 190}));
    Document.MapLines().Add(TMapLine::Create({20, 20}, {190, 20}));
    auto* grid = Control<TDrawGrid>("edLines");
    // The stored lines are drawn into a cached picture: look at the pixels.
    grid->SetRow(2);
    QImage pane = Painted();
    const QPoint second = Screen({100, 20});
    const QPoint first = Screen({10, 100});
    EXPECT_EQ(pane.pixelColor(second), QColor(Qt::red));
    EXPECT_EQ(pane.pixelColor(first), QColor(Qt::black));
    // Selecting the other row must swap both colours, which happens only if the cached picture is
    // drawn anew.
    grid->SetRow(1);
    pane = Painted();
    EXPECT_EQ(pane.pixelColor(first), QColor(Qt::red));
    EXPECT_EQ(pane.pixelColor(second), QColor(Qt::black));

    // While the mouse rests on the first point the band is a point without strokes; then an arrow.
    Click(Screen({100, 100}));
    QTest::mouseMove(Pane(), Screen({100, 100}));
    TRecordingCanvas band;
    Digitizer().DrawDigitizingObject(band, CRed);
    for (const TCanvasCall& call : band.CallsOf(coLine))
        EXPECT_EQ(call.Points[0], call.Points[1]) << "no stroke of any length";
    QTest::mouseMove(Pane(), Screen({100, 150}));
    // The canvas keeps its calls until cleared, so calls of the resting band would be counted
    // along with the arrow's shaft and two head strokes.
    band.Clear();
    Digitizer().DrawDigitizingObject(band, CRed);
    EXPECT_EQ(band.CallsOf(coLine).size(), 3u);
}

TEST_F(DlgDigitizingMaplines, ManyLinesAreDrawnInTheirOrderWithinAPixelOfQtsStroke)
{
    // The stored lines are filled together, not stroked one by one: the pixels stay Qt's but for
    // a pixel at an edge, and the selected line lies where its place among the others puts it.
    Control<QCheckBox>("edDrawNorth")->setChecked(false);
    // Taken before any line exists and with the north indicator off: this is the bare background
    // on which the reference strokes are drawn later.
    QImage stroked = Painted();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coordinate(0, 199);
    for (int i = 0; i < 300; ++i)
        Document.MapLines().Add(
            TMapLine::Create({coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}));
    // With 150 lines below it and 149 above, the red line reveals a wrong order either way:
    // painted last it would cover later lines, painted first it would vanish under earlier ones.
    constexpr std::size_t CSelected = 150;
    Control<TDrawGrid>("edLines")->SetRow(static_cast<int>(CSelected) + 1);
    const QImage filled = Painted();

    TRecordingCanvas recording;
    const std::vector<TMapLine>& lines = Document.MapLines().Items();
    for (std::size_t i = 0; i < lines.size(); ++i)
        Digitizer().DrawMapLine(recording, lines[i],
                                i == CSelected ? CRed : Control<TColorBox>("edLineColor")->Selected());
    StrokeRecordedLines(stroked, recording.CallsOf(coLine));
    // Both directions are needed: the first finds pixels the window painted too much, the second
    // those it left out.
    EXPECT_EQ(PixelsWithoutPartner(filled, stroked), 0);
    EXPECT_EQ(PixelsWithoutPartner(stroked, filled), 0);
    EXPECT_FALSE(filled == stroked) << "the canvas filled the lines itself";
}

TEST_F(DlgDigitizingMaplines, AMapLineIsALineWithTwoArrowheadStrokesOfWidthTwo)
{
    // At zoom 1 without a shift one picture unit is one pixel, so the points can be compared
    // exactly.
    Digitizer().SetZoomFaktor(1.0);
    Digitizer().SetDx(0);
    Digitizer().SetDy(0);
    // Picture (0, 100) is screen (0, 100); (100, 100) is (100, 100): a line to the right.
    const std::vector<TCanvasCall> lines = DrawnLines(Digitizer(), TMapLine::Create({0, 100}, {100, 100}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{0, 100}, {100, 100}}));
    // Both head strokes start at the line's end and go ten pixels back, one two pixels down, the
    // other three up, as screen y grows downwards. The rounded pair is not an exact mirror image.
    EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{100, 100}, {90, 102}}));
    EXPECT_EQ(lines[2].Points, (std::vector<TPoint>{{100, 100}, {90, 97}}));
    for (const TCanvasCall& call : lines)
    {
        EXPECT_EQ(call.Pen.Width, 2);
        EXPECT_EQ(call.Pen.Color, 0x123456u);
    }
}

TEST_F(DlgDigitizingMaplines, NorthWrapsAroundAndTheArrowPointsThatWay)
{
    auto* north = Control<QSpinBox>("edNorth");
    north->setValue(360);
    EXPECT_EQ(north->value(), 0);
    EXPECT_EQ(Document.NorthBearing(), 0);
    north->setValue(-1);
    EXPECT_EQ(north->value(), 359);
    EXPECT_EQ(Document.NorthBearing(), 359);

    Control<QCheckBox>("edDrawNorth")->setChecked(true);
    const QPoint c(Pane()->width() / 2, Pane()->height() / 2);
    struct TCase
    {
        int North;
        QPoint Direction; // of the arrow's tip from the centre
    };
    // Bearings run clockwise from up while screen y grows downwards: 0 gives (0, -1) and 90 gives
    // (1, 0), so at 90 the tip lies 50 pixels right of the centre.
    for (const TCase& test : {TCase{0, {0, -1}}, TCase{90, {1, 0}}, TCase{270, {-1, 0}}})
    {
        north->setValue(test.North);
        TRecordingCanvas canvas;
        Window->DrawNorth(canvas);
        const std::vector<TCanvasCall> lines = canvas.CallsOf(coLine);
        ASSERT_EQ(lines.size(), 3u) << "the reference line and two strokes";
        // The two strokes of the arrowhead start at its tip, 50 pixels from the centre.
        const TPoint tip = lines[lines.size() - 1].Points[0];
        EXPECT_EQ(lines[lines.size() - 2].Points[0], tip);
        EXPECT_NEAR(tip.X - c.x(), 50 * test.Direction.x(), 1) << test.North;
        EXPECT_NEAR(tip.Y - c.y(), 50 * test.Direction.y(), 1) << test.North;
    }
}

// A file may hold a bearing beyond 0..359: the box shows its direction (the box stopped at its
// bound, 360 or -1, and the arrow pointed up), on attaching and after the lines change, and the
// document keeps the value it read.
TEST_F(DlgDigitizingMaplines, ABearingBeyondTheCircleShowsItsDirection)
{
    auto* north = Control<QSpinBox>("edNorth");
    for (const auto& [stored, shown] : {std::pair{400, 40}, std::pair{-10, 350}, std::pair{720, 0}})
    {
        // Detached while the bearing changes, so that attaching has to fill the box: 400 - 360 =
        // 40, -10 + 360 = 350, 720 - 2 * 360 = 0.
        Window->SetPlotInfo(nullptr);
        Document.SetNorthBearing(stored);
        Window->SetPlotInfo(&Document);
        EXPECT_EQ(north->value(), shown) << stored;
        // The window reacts to the changed lines; a box showing 40 must not write that back over
        // the stored 400.
        Document.MapLines().Add(TMapLine::Create({10, 10}, {10, 190}));
        EXPECT_EQ(north->value(), shown) << stored;
        EXPECT_EQ(Document.NorthBearing(), stored);
    }
}

TEST_F(DlgDigitizingMaplines, AMouseMoveRedrawsOnlyTheBandWhileLinesPanAndSelectionRenewTheLayer)
{
    const auto paint = [&] { Painted(); };
    // The first paint builds the layer, so the count starts from a settled state and later steps
    // are measured against it.
    paint();
    const std::int64_t start = Window->LayerRenewals();
    Click(Screen({20, 20}));
    for (int x = 30; x < 150; x += 10)
        QTest::mouseMove(Pane(), Screen({x, 100}));
    paint();
    EXPECT_EQ(Window->LayerRenewals(), start) << "mouse moves and the first click keep the layer";
    Click(Screen({150, 100}));
    paint();
    EXPECT_EQ(Window->LayerRenewals(), start + 1) << "a new line";
    // One change, one paint, one reading: two changes before a paint could share a renewal and
    // hide that one of them caused none.
    Digitizer().SetDx(Digitizer().Dx() + 5);
    paint();
    EXPECT_EQ(Window->LayerRenewals(), start + 2) << "a pan";
    Control<TColorBox>("edLineColor")->SetSelected(0x00FF00);
    paint();
    EXPECT_EQ(Window->LayerRenewals(), start + 3) << "the line colour";
    Control<QCheckBox>("edDrawNorth")->setChecked(true);
    paint();
    EXPECT_EQ(Window->LayerRenewals(), start + 4) << "the north indicator";
    Control<QSpinBox>("edNorth")->setValue(45);
    paint();
    // Only a lower bound, unlike the steps above: a new bearing may renew the layer more than
    // once.
    EXPECT_GE(Window->LayerRenewals(), start + 5) << "the north bearing";
}

TEST_F(DlgDigitizingMaplines, DeletingALineThroughTheGridRemovesItFromTheRose)
{
    Document.MapLines().Add(TMapLine::Create({10, 10}, {10, 190}));
    Document.MapLines().Add(TMapLine::Create({20, 20}, {190, 20}));
    auto* grid = Control<TDrawGrid>("edLines");
    EXPECT_EQ(grid->RowCount(), 3);
    // The 0 names the first line, counted without the title row: the vertical line goes and the
    // horizontal one, at 90 degrees, is left.
    Window->GridManager()->ButtonClick(2, 0);
    ASSERT_EQ(Document.MapLines().GetCount(), 1);
    EXPECT_EQ(Document.Angles().GetCount(), 1);
    EXPECT_EQ(Document.Angles().GetItem(0).Angle, 90);
    EXPECT_EQ(grid->RowCount(), 2);
}

TEST_F(DlgDigitizingMaplines, ClosingLetsGoOfTheDocument)
{
    Window->close();
    EXPECT_EQ(Window->PlotInfo(), nullptr);
    // Signals of the document no longer reach the window.
    Document.MapLines().Add(TMapLine::Create({10, 10}, {10, 190}));
    EXPECT_EQ(Control<TDrawGrid>("edLines")->RowCount(), 2);
}
} // namespace
