/*
 * Drives a digitising window with simulated clicks, wheel turns, drags and pane grabs, then reads
 * zoom, offset, mouse position and added points from the digitiser behind it. The fixture shows a
 * fresh window for each test and sends mouse events to its picture pane. Zoom and offset live in
 * the digitiser, so a test can set them directly, act on the window and compare. Tests of panning
 * and zooming load a solid-coloured picture first, because without one the actions are disabled
 * and clicks have no effect. Where a message is expected, a scripted dialog object records it for
 * the checks.
 */
#include "UI/Base/DlgDigitizingBase.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/TestDigitizer.h"
#include "TestFixtures.h"

#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
// A digitising window as a descendant makes one: its own digitiser and a paint handler that draws
// the picture.
class TTestDigitizingWindow : public TDlgDigitizingBase
{
public:
    TTestDigitizingWindow() : TDlgDigitizingBase(nullptr, std::make_unique<TTestDigitizer>())
    {
        pbImageBase->SetOnPaint(
            [this](TCanvas& ACanvas)
            {
                // Counted before the drawing, so a paint is recorded even if DrawImage throws.
                ++Paints;
                Digitizer().DrawImage(ACanvas);
            });
    }

    // The static cast holds only because the constructor hands a TTestDigitizer to the base; keep
    // the two in step.
    TTestDigitizer& Test() const { return static_cast<TTestDigitizer&>(Digitizer()); }
    // Maps the stored picture position back to pane pixels. Equal results before and after a zoom
    // mean the picture point under the mouse stayed where it was.
    TPoint ScreenOfMouse() const
    {
        return Digitizer().KoordinatenTransformer().ScreenFromMath(Digitizer().CurrentMousePos());
    }
    // Lets a test draw the line on a canvas of its own, without a paint of the window.
    void BaseLine(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, double AAngle)
    {
        DrawBaseLine(ACanvas, ACenter, AColor, AAngle);
    }

    int Paints = 0;
    int RightClicks = 0;

protected:
    // The base handling runs first, so the count rises only once it has returned. It stays 0 when
    // a click is dropped earlier, as without a picture.
    void RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift) override
    {
        TDlgDigitizingBase::RightMouseButtonClicked(AX, AY, AShift);
        ++RightClicks;
    }
};

class DlgDigitizingBase : public testing::Test
{
protected:
    void SetUp() override
    {
        Window.reset(TDlgBase::CreateForm<TTestDigitizingWindow>());
        Window->show();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may use Window
        // and Box without checking them again.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Box = Window->findChild<QWidget*>(QStringLiteral("pbImageBase"));
        ASSERT_NE(Box, nullptr);
    }

    // Writes a picture of the size and loads it through the window, which fits it into the pane.
    void LoadPicture(int AWidth, int AHeight)
    {
        QImage Picture(AWidth, AHeight, QImage::Format_RGB32);
        // PaneShowsThePictureAtOffsetAndZoom looks for exactly this colour in the grabbed pane;
        // change both together.
        Picture.fill(QColor(0x20, 0xA0, 0x40));
        const QString FileName = Dir.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(Picture.save(FileName));
        ASSERT_TRUE(Window->LoadPictureFromFile(FileName));
    }

    // Null when the window has no action of that name, so a renamed action shows up as a null
    // pointer in the tests.
    QAction* Action(const char* AName) const { return Window->findChild<QAction*>(QString::fromLatin1(AName)); }
    QToolButton* Button(const char* AName) const { return Window->findChild<QToolButton*>(QString::fromLatin1(AName)); }
    TDigitizerBase& Digitizer() const { return Window->Digitizer(); }

    // Angle deltas count eighths of a degree, so 120 is the usual single notch of 15 degrees.
    // sendEvent delivers at once, which lets the event live on the stack and the caller check the
    // result on the next line.
    void Wheel(QPoint APos, QPoint AAngleDelta)
    {
        QWheelEvent Event(QPointF(APos), QPointF(Box->mapToGlobal(APos)), QPoint(), AAngleDelta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Box, &Event);
    }

    QTemporaryDir Dir;
    // Declared after Dir, so the window is destroyed before the folder its picture came from is
    // removed.
    std::unique_ptr<TTestDigitizingWindow> Window;
    // Found among the window's children and owned there; valid only as long as Window is.
    QWidget* Box = nullptr;
};
} // namespace

TEST_F(DlgDigitizingBase, HasThePaneButtonsAndRightPanel)
{
    for (const char* Name : {"pnImageBase", "pnRightSide"})
        EXPECT_NE(Window->findChild<QWidget*>(QString::fromLatin1(Name)), nullptr) << Name;
    EXPECT_NE(Window->findChild<QSplitter*>(QStringLiteral("Splitter1")), nullptr);
    struct TCase
    {
        const char* Button;
        const char* Action;
        bool Repeats;
    };
    // Panning and zooming repeat while the button is held; fitting does not, since a second fit
    // would give the same result.
    for (const TCase& C :
         {TCase{"MybtnLeft", "MyActLeft", true}, TCase{"MybtnRight", "MyActRight", true},
          TCase{"MybtnUp", "MyActUp", true}, TCase{"MybtnDown", "MyActDown", true}, TCase{"MybtnIn", "MyActIn", true},
          TCase{"MybtnOut", "MyActOut", true}, TCase{"MybtnFit", "MyActFit", false}})
    {
        QToolButton* B = Button(C.Button);
        ASSERT_NE(B, nullptr) << C.Button;
        EXPECT_EQ(B->defaultAction(), Action(C.Action)) << C.Button;
        EXPECT_FALSE(B->icon().isNull()) << C.Button;
        EXPECT_EQ(B->autoRepeat(), C.Repeats) << C.Button;
        if (C.Repeats)
        {
            EXPECT_EQ(B->autoRepeatDelay(), 250) << C.Button;
            EXPECT_EQ(B->autoRepeatInterval(), 250) << C.Button;
        }
        // Nothing to pan or zoom without a picture.
        EXPECT_FALSE(Action(C.Action)->isEnabled()) << C.Action;
    }
    EXPECT_DOUBLE_EQ(Digitizer().KoordinatenTransformer().ZoomHigh(), 1.0);
}

TEST_F(DlgDigitizingBase, ZoomButtonsStopAtTheLimitsAndKeepTheTopLeftCorner)
{
    LoadPicture(1200, 900);
    // Offsets other than 0 show whether the corner is really kept: a reset to 0 or a shift with
    // the zoom would change 17 and 23.
    Digitizer().SetDx(17);
    Digitizer().SetDy(23);
    // Away from the corner, so that zooming about the mouse, as the wheel does, would move the
    // offsets and fail the checks.
    Digitizer().SetCurrentMousePos({300, 200});

    int Steps = 0;
    // Clicks until the action disables itself at the limit. The bound of 200 ends the loop if that
    // never happens, and the zoom check below then fails instead of the test hanging.
    while (Action("MyActOut")->isEnabled() && Steps++ < 200)
        QTest::mouseClick(Button("MybtnOut"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Digitizer().ZoomFaktor(), 0.01);
    EXPECT_TRUE(Action("MyActIn")->isEnabled());

    Steps = 0;
    while (Action("MyActIn")->isEnabled() && Steps++ < 200)
        QTest::mouseClick(Button("MybtnIn"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Digitizer().ZoomFaktor(), 1.0) << "never magnified";
    EXPECT_TRUE(Action("MyActOut")->isEnabled());
    EXPECT_EQ(Digitizer().Dx(), 17);
    EXPECT_EQ(Digitizer().Dy(), 23);
    EXPECT_TRUE(Digitizer().AdjustOffsetWhenZooming()) << "restored after the buttons";
}

TEST_F(DlgDigitizingBase, WheelZoomsAboutTheMouse)
{
    LoadPicture(2000, 1500);
    const double Fitted = Digitizer().ZoomFaktor();
    // Leaves room below the upper limit of 1.0: a fit of 0.95 would be cut off at 1.0 instead of
    // reaching 1.045, and the factor check would fail.
    ASSERT_LT(Fitted, 0.5);
    const QPoint Mouse(200, 150);
    QTest::mouseMove(Box, Mouse);
    // Read after the move, which sets the position; the wheel turns below must leave this picture
    // point alone.
    const TPoint PicturePoint = Digitizer().CurrentMousePos();
    const TPoint Screen = Window->ScreenOfMouse();

    Wheel(Mouse, {0, 120});
    EXPECT_NEAR(Digitizer().ZoomFaktor(), Fitted * 1.1, 1e-12);
    EXPECT_EQ(Digitizer().CurrentMousePos(), PicturePoint);
    EXPECT_EQ(Window->ScreenOfMouse(), Screen);

    // One notch up and two down end one step below the start: 1.1 / 1.1 / 1.1 = 1 / 1.1 of the
    // fitted zoom.
    Wheel(Mouse, {0, -120});
    Wheel(Mouse, {0, -120});
    EXPECT_NEAR(Digitizer().ZoomFaktor(), Fitted / 1.1, 1e-12);
    EXPECT_EQ(Window->ScreenOfMouse(), Screen);
    // Offsets are whole pixels, so the point under the mouse may drift a little. A screen pixel
    // covers 1 / zoom picture pixels; with a fitted zoom of 0.4 the tolerance is 2 / 0.4 + 1 = 6
    // picture pixels.
    const TPoint UnderMouse = Digitizer().KoordinatenTransformer().MathFromScreen({Mouse.x(), Mouse.y()});
    EXPECT_LE(std::abs(UnderMouse.X - PicturePoint.X), 2.0 / Fitted + 1);
    EXPECT_LE(std::abs(UnderMouse.Y - PicturePoint.Y), 2.0 / Fitted + 1);
}

TEST_F(DlgDigitizingBase, WheelWithoutVerticalDeltaIsIgnored)
{
    LoadPicture(800, 600);
    QTest::mouseMove(Box, {100, 100});
    const double Zoom = Digitizer().ZoomFaktor();
    // Created after the mouse move, so only signals from the wheel turn are counted.
    TChangeCounter Changes(Digitizer());
    Wheel({100, 100}, {120, 0});
    EXPECT_DOUBLE_EQ(Digitizer().ZoomFaktor(), Zoom);
    EXPECT_EQ(Changes.Count, 0);
}

TEST_F(DlgDigitizingBase, WheelAtFullSizeSignalsButChangesNothing)
{
    LoadPicture(100, 80); // fits at 1.0: never magnified
    ASSERT_DOUBLE_EQ(Digitizer().ZoomFaktor(), 1.0);
    EXPECT_FALSE(Action("MyActIn")->isEnabled());
    EXPECT_TRUE(Action("MyActOut")->isEnabled());
    QTest::mouseMove(Box, {40, 30});
    TChangeCounter Changes(Digitizer());
    // The step to 1.1 is cut back to 1.0. The offset must not move as if the zoom had grown,
    // though at least one change is still signalled.
    Wheel({40, 30}, {0, 120});
    EXPECT_DOUBLE_EQ(Digitizer().ZoomFaktor(), 1.0);
    EXPECT_EQ(Digitizer().Dx(), 0);
    EXPECT_EQ(Digitizer().Dy(), 0);
    EXPECT_GE(Changes.Count, 1);
}

TEST_F(DlgDigitizingBase, HeldPanButtonRepeatsUntilReleased)
{
    LoadPicture(800, 600);
    const int Start = Digitizer().Dx();
    QToolButton* Left = Button("MybtnLeft");
    QSignalSpy Triggered(Action("MyActLeft"), &QAction::triggered);

    QTest::mousePress(Left, Qt::LeftButton);
    // Waiting runs the event loop, without which the repeat timer could not fire. With 250 ms for
    // the delay and for each interval, three steps take about 750 ms, well within the 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Triggered.count() >= 3; }, 5000));
    QTest::mouseRelease(Left, Qt::LeftButton);
    const int Released = Digitizer().Dx();
    EXPECT_LE(Released, Start - 15);
    EXPECT_EQ((Start - Released) % 5, 0) << "5 pixels a step";
    // The count is read after the release, so a step made by the release itself is included on
    // both sides.
    EXPECT_EQ(Start - Released, 5 * static_cast<int>(Triggered.count()));

    Triggered.clear();
    // 700 ms spans more than two repeat intervals, enough for a repetition still running to show
    // itself.
    EXPECT_FALSE(Triggered.wait(700)) << "the repetition ends with the release";
    EXPECT_EQ(Digitizer().Dx(), Released);
}

TEST_F(DlgDigitizingBase, PanButtonsMoveByFivePixels)
{
    LoadPicture(800, 600);
    struct TCase
    {
        const char* Button;
        int Dx, Dy;
    };
    // The buttons shift the picture, not the view: left lowers Dx and down raises Dy. Each case
    // compares with the offset just before its click, because the moves add up.
    for (const TCase& C :
         {TCase{"MybtnLeft", -5, 0}, TCase{"MybtnRight", 5, 0}, TCase{"MybtnUp", 0, -5}, TCase{"MybtnDown", 0, 5}})
    {
        const int X = Digitizer().Dx();
        const int Y = Digitizer().Dy();
        QTest::mouseClick(Button(C.Button), Qt::LeftButton);
        EXPECT_EQ(Digitizer().Dx() - X, C.Dx) << C.Button;
        EXPECT_EQ(Digitizer().Dy() - Y, C.Dy) << C.Button;
    }
}

TEST_F(DlgDigitizingBase, FitButtonFitsThePictureIntoThePane)
{
    LoadPicture(1000, 500);
    // Moves zoom and offset away from the fit that loading made; otherwise the checks would pass
    // without the button doing anything.
    Digitizer().SetZoomFaktor(0.05);
    Digitizer().SetDx(40);
    QTest::mouseClick(Button("MybtnFit"), Qt::LeftButton);
    // The tighter side decides: a pane of 700 by 400 gives min(0.7, 0.8) = 0.7. A pane larger than
    // the picture gives more than 1, which is capped at 1.0 below.
    const double Expected = std::min(Box->width() / 1000.0, Box->height() / 500.0);
    EXPECT_NEAR(Digitizer().ZoomFaktor(), std::min(Expected, 1.0), 1e-12);
    EXPECT_EQ(Digitizer().Dx(), 0);
    EXPECT_EQ(Digitizer().Dy(), 0);
}

TEST_F(DlgDigitizingBase, LeftClickAddsTheScreenPointRightClickOnlyMovesTheMouse)
{
    LoadPicture(800, 600);
    QTest::mouseClick(Box, Qt::LeftButton, Qt::NoModifier, {120, 90});
    // The added point is in pane pixels, while the mouse position checked next is in picture
    // coordinates.
    EXPECT_EQ(Window->Test().Added, (std::vector<TPoint>{{120, 90}}));
    EXPECT_EQ(Digitizer().CurrentMousePos(), Digitizer().KoordinatenTransformer().MathFromScreen({120, 90}));

    // Taken before the right click, so the wait at the end proves a repaint that came after it.
    const int Paints = Window->Paints;
    QTest::mouseClick(Box, Qt::RightButton, Qt::NoModifier, {60, 70});
    EXPECT_EQ(Window->Test().Added.size(), 1u);
    EXPECT_EQ(Window->RightClicks, 1);
    EXPECT_EQ(Digitizer().CurrentMousePos(), Digitizer().KoordinatenTransformer().MathFromScreen({60, 70}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Paints > Paints; }));
}

TEST_F(DlgDigitizingBase, ClicksWithoutPictureAreIgnored)
{
    for (const Qt::MouseButton Button : {Qt::LeftButton, Qt::RightButton})
        QTest::mouseClick(Box, Button, Qt::NoModifier, {50, 50});
    // With a picture this drag would move the offset by 30 and 40; here both must stay 0.
    QTest::mousePress(Box, Qt::MiddleButton, Qt::NoModifier, {50, 50});
    QTest::mouseMove(Box, {80, 90});
    QTest::mouseRelease(Box, Qt::MiddleButton, Qt::NoModifier, {80, 90});
    EXPECT_TRUE(Window->Test().Added.empty());
    EXPECT_EQ(Window->RightClicks, 0);
    EXPECT_EQ(Digitizer().Dx(), 0) << "no panning";
    EXPECT_EQ(Digitizer().Dy(), 0);
    // Moves are followed with or without a picture.
    EXPECT_EQ(Digitizer().CurrentMousePos(), Digitizer().KoordinatenTransformer().MathFromScreen({80, 90}));
}

TEST_F(DlgDigitizingBase, MiddleButtonDragsThePicture)
{
    LoadPicture(800, 600);
    Digitizer().SetDx(10);
    Digitizer().SetDy(20);
    QTest::mousePress(Box, Qt::MiddleButton, Qt::NoModifier, {100, 100});
    // The offset follows the mouse from the press at (100, 100): 10 + 30 = 40 and 20 - 10 = 10. At
    // (95, 120) it is 10 - 5 = 5 and 20 + 20 = 40.
    QTest::mouseMove(Box, {130, 90});
    EXPECT_EQ(Digitizer().Dx(), 40);
    EXPECT_EQ(Digitizer().Dy(), 10);
    QTest::mouseMove(Box, {95, 120});
    EXPECT_EQ(Digitizer().Dx(), 5);
    EXPECT_EQ(Digitizer().Dy(), 40);
    QTest::mouseRelease(Box, Qt::MiddleButton, Qt::NoModifier, {95, 120});
    // No button is held any more, so this move must leave the offset alone.
    QTest::mouseMove(Box, {150, 150});
    EXPECT_EQ(Digitizer().Dx(), 5) << "panning ends with the release";
    EXPECT_EQ(Digitizer().Dy(), 40);
    EXPECT_TRUE(Window->Test().Added.empty());
}

TEST_F(DlgDigitizingBase, PaneShowsThePictureAtOffsetAndZoom)
{
    LoadPicture(400, 300);
    Digitizer().SetZoomFaktor(0.25);
    Digitizer().SetDx(30);
    Digitizer().SetDy(40);
    // At zoom 0.25 the picture is 100 by 75 pixels and starts at (30, 40), so it covers x from 30
    // to 129 and y from 40 to 114. The probes lie at x = 80 inside, 140 to the right and 25 to the
    // left.
    const QImage Shown = Box->grab().toImage();
    EXPECT_EQ(Shown.pixelColor(30 + 50, 40 + 37), QColor(0x20, 0xA0, 0x40));
    EXPECT_NE(Shown.pixelColor(30 + 110, 40 + 37), QColor(0x20, 0xA0, 0x40)) << "right of the picture (100 wide)";
    EXPECT_NE(Shown.pixelColor(25, 50), QColor(0x20, 0xA0, 0x40)) << "left of the picture";
}

TEST_F(DlgDigitizingBase, FileThatIsNoPictureIsRefusedWithAMessage)
{
    TScriptedDialogs Script;
    const QString FileName = QStringLiteral(VLT_FIXTURES "/pictures/not-a-picture.png");

    EXPECT_FALSE(Window->LoadPictureFromFile(FileName));

    ASSERT_EQ(Script->Calls().size(), 1u);
    EXPECT_EQ(Script->Calls()[0].Type, mtError);
    EXPECT_TRUE(Script->Calls()[0].Text.contains(FileName)) << Script->Calls()[0].Text.toStdString();
    EXPECT_FALSE(Digitizer().PictureAvailable());
    EXPECT_FALSE(Action("MyActFit")->isEnabled());
}

TEST_F(DlgDigitizingBase, FailingPaintIsReportedOnceAfterThePaint)
{
    TScriptedDialogs Script;
    bool Fail = true;
    auto* Pane = Window->findChild<TDigitizingPaintBox*>(QStringLiteral("pbImageBase"));
    ASSERT_NE(Pane, nullptr);
    // Replaces the drawing handler set in the window's constructor. Fail is captured by reference,
    // so the test switches the failure on and off between paints.
    Pane->SetOnPaint(
        [&Fail](TCanvas&)
        {
            if (Fail)
                throw Exception("Bild fehlt");
        });

    // grab paints before it returns, but the message may come only once the event loop runs: a
    // dialog opened inside a paint could trigger further paints.
    Box->grab();
    EXPECT_TRUE(Script->Calls().empty()) << "never from inside the paint";
    QApplication::processEvents();
    Box->grab();
    QApplication::processEvents();
    ASSERT_EQ(Script->Calls().size(), 1u) << "the same failure again is no news";
    EXPECT_EQ(Script->Calls()[0].Type, mtError);
    EXPECT_EQ(Script->Calls()[0].Text, QStringLiteral("Bild fehlt"));

    // One good paint makes the pane forget the reported failure, so the same text counts as new
    // when it fails again.
    Fail = false;
    Box->grab();
    Fail = true;
    Box->grab();
    QApplication::processEvents();
    EXPECT_EQ(Script->Calls().size(), 2u) << "after a good paint a failure is reported again";
}

TEST_F(DlgDigitizingBase, BaseLineRunsThroughTheCentreAndRestoresThePen)
{
    struct TCase
    {
        const char* Name;
        double Angle;
        QPoint On1, On2, Off;
    };
    // Angles are in radians. Screen y grows downwards, so a line at pi / 4 that rises to the right
    // passes through (30, 10) and (10, 30). The points lie on both sides of the centre (20, 20),
    // so half a line would fail.
    for (const TCase& C : {TCase{"horizontal", 0.0, {3, 20}, {36, 20}, {20, 10}},
                           TCase{"reversed", std::numbers::pi, {3, 20}, {36, 20}, {20, 10}},
                           TCase{"vertical", std::numbers::pi / 2, {20, 3}, {20, 36}, {10, 20}},
                           // Rising to the right on the screen.
                           TCase{"diagonal", std::numbers::pi / 4, {30, 10}, {10, 30}, {10, 10}}})
    {
        QImage Target(40, 40, QImage::Format_RGB32);
        Target.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels of Target are read.
            QPainter P(&Target);
            TPainterCanvas Canvas(P);
            Canvas.Pen.Color = 0x00FF00;
            // Red sits in the low byte, so 0x0000FF draws red. The pen is green beforehand and
            // must be green again afterwards.
            Window->BaseLine(Canvas, {20, 20}, 0x0000FF, C.Angle);
            EXPECT_EQ(Canvas.Pen.Color, 0x00FF00u) << C.Name;
        }
        EXPECT_EQ(Target.pixelColor(C.On1), QColor(Qt::red)) << C.Name;
        EXPECT_EQ(Target.pixelColor(C.On2), QColor(Qt::red)) << C.Name;
        EXPECT_EQ(Target.pixelColor(C.Off), QColor(Qt::white)) << C.Name;
    }
}
