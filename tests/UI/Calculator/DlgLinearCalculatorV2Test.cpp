/*
 * Drives the calculator window that has a plotted net and a 3-D view. Values, mouse moves and
 * wheel turns go in through named widgets, and the effect is read back from labels, from the plot
 * model and from the two projectors. This shows that controls, model and views stay in step in
 * both directions. The event helpers deliver their events at once, so a check may follow directly.
 * Tests that measure places or text widths have to show the window and process events first,
 * because layouts settle only then.
 */
#include "UI/Calculator/DlgLinearCalculatorV2.h"

#include "Mathematik/Projector.h"
#include "Mathematik/Projector3D.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Calculator/PlotInfoLinCalc.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/ScriptedDialogs.h"
#include "i18n/LanguageManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
class DlgLinearCalculatorV2 : public testing::Test
{
protected:
    DlgLinearCalculatorV2() : Window(TDlgBase::CreateForm<TDlgLinearCalculatorV2>()) {}

    // Looks the widget up by type and object name. A wrong name or type is reported with that name
    // before the caller gets to use the null pointer.
    template <class T> T* Control(const char* AName) const
    {
        auto* control = Window->findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    QSpinBox* Spin(const char* AName) const { return Control<QSpinBox>(AName); }
    QString Text(const char* AName) const { return Control<QLabel>(AName)->text(); }
    // Shown when the window is shown (the window itself stays hidden in most tests).
    bool Shown(const char* AName) const { return !Control<QWidget>(AName)->isHidden(); }
    TPlotInfoLinCalc& Model() const { return Window->PlotInfo(); }

    void Mouse(QWidget* AWidget, QEvent::Type AType, Qt::MouseButton AButton, QPoint APos)
    {
        // The last button argument is the state after the event: on release the button no longer
        // counts as held. With NoButton a move is plain hovering, which the tracker tests use.
        QMouseEvent event(AType, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), AButton,
                          AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(AButton),
                          Qt::NoModifier);
        QCoreApplication::sendEvent(AWidget, &event);
    }
    void Wheel(int ADelta)
    {
        QWidget* box = Control<QWidget>("pbScenery");
        // The turn goes into the vertical angle delta, where Qt counts 120 for one notch of a
        // common wheel. The pixel delta stays null.
        QWheelEvent event(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &event);
    }
    // A middle-button drag on the 3-D view through the given points.
    void Drag(std::initializer_list<QPoint> APoints)
    {
        QWidget* box = Control<QWidget>("pbScenery");
        Mouse(box, QEvent::MouseButtonPress, Qt::MiddleButton, *APoints.begin());
        // The first move goes to the point of the press and so adds no travel. The list must hold
        // at least one point.
        for (const QPoint& point : APoints)
            Mouse(box, QEvent::MouseMove, Qt::MiddleButton, point);
        Mouse(box, QEvent::MouseButtonRelease, Qt::MiddleButton, *(APoints.end() - 1));
    }

    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgLinearCalculatorV2> Window;
};

TEST_F(DlgLinearCalculatorV2, StartsInTheRotationWithTheModelsValues)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Linearrechner"));
    EXPECT_EQ(Control<QComboBox>("edMode")->count(), 11);
    EXPECT_EQ(Control<QComboBox>("edMode")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("edProjection")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("edSphere")->currentIndex(), 1);
    EXPECT_EQ(Spin("edAzimut2")->value(), 90);
    EXPECT_EQ(Spin("edDistance")->value(), 5);
    EXPECT_EQ(Text("lblResult"), QStringLiteral("( 0 / 0)"));
    EXPECT_EQ(Text("lblCaptionResult"), QStringLiteral("Gedrehtes Linear"));
    // The tracker stays empty until the mouse is over the net.
    EXPECT_EQ(Text("lblTracker"), QString());
    EXPECT_EQ(Control<TColorBox>("edColorInput1")->Selected(), 0x0000FFu);
    EXPECT_EQ(Window->Diagramm().RIList().size(), 14u);
    EXPECT_EQ(Window->minimumWidth(), 210);
    EXPECT_EQ(Window->minimumHeight(), 342);
}

TEST_F(DlgLinearCalculatorV2, ModeDecidesInputsResultAndActions)
{
    // One row says which input widgets a mode shows, in the order in which the loop below checks
    // them.
    struct TCase
    {
        int Mode;
        bool Input2, Fallwinkel2, Angle, PlaneMode, TreatAsPlane, Phi1, SetInput2;
        const char* SetInput1;
    };
    // Modes 9 and 10 need just a direction as second input, so the second azimuth is shown without
    // its dip. Modes 4 and 6 compare two full inputs, and there alone the second set action is
    // offered.
    const TCase cases[] = {
        {0, true, true, true, false, false, false, false, "Setze Linear"},
        {1, false, false, false, false, false, false, false, "Setze Falllinear"},
        {2, false, false, false, false, false, false, false, "Setze Falllinear"},
        {4, true, true, false, true, false, false, true, "Setze Linear A"},
        {6, true, true, false, true, false, false, true, "Setze Fläche A"},
        {9, true, false, false, false, true, false, false, "Setze Falllinear"},
        {10, true, false, false, false, true, true, false, "Setze scheinbares Falllinear"},
    };
    QAction* setInput1 = Window->findChild<QAction*>("ActSetInput1");
    QAction* setInput2 = Window->findChild<QAction*>("ActSetInput2");
    for (const TCase& c : cases)
    {
        Control<QComboBox>("edMode")->setCurrentIndex(c.Mode);
        EXPECT_EQ(Model().Mode(), c.Mode);
        for (const char* name : {"lblInput2", "edAzimut2", "edColorInput2"})
            EXPECT_EQ(Shown(name), c.Input2) << c.Mode << " " << name;
        EXPECT_EQ(Shown("edFallwinkel2"), c.Fallwinkel2) << c.Mode;
        EXPECT_EQ(Shown("edAngle") && Shown("lblAngle"), c.Angle) << c.Mode;
        EXPECT_EQ(Shown("edPlaneMode"), c.PlaneMode) << c.Mode;
        EXPECT_EQ(Shown("edTreatLinearAsPlane"), c.TreatAsPlane) << c.Mode;
        EXPECT_EQ(Shown("lblInput1Phi"), c.Phi1) << c.Mode;
        EXPECT_EQ(setInput1->text(), QString::fromUtf8(c.SetInput1)) << c.Mode;
        // An action has its own visibility, which can be read although the window is not shown.
        EXPECT_EQ(setInput2->isVisible(), c.SetInput2) << c.Mode;
        EXPECT_EQ(setInput2->isEnabled(), c.SetInput2) << c.Mode << ": hidden actions are disabled too";
    }

    // The angle modes show the angle with one decimal, the others the result's whole degrees.
    Control<QComboBox>("edMode")->setCurrentIndex(piAngleLinear);
    // Azimuth 1 is still 0, so two horizontal directions 45 degrees apart give 45.0.
    Spin("edAzimut2")->setValue(45);
    EXPECT_EQ(Text("lblResult"), QStringLiteral("45.0°"));
    Control<QComboBox>("edMode")->setCurrentIndex(piPolarPoint);
    // The pole of 0/30 lies opposite and at a right angle: 0 + 180 = 180 and 90 - 30 = 60.
    Spin("edFallwinkel1")->setValue(30);
    EXPECT_EQ(Text("lblResult"), QStringLiteral("( 180 / 60)"));
    EXPECT_EQ(Model().ListA()[0], TLinear::Create(0, 30));
}

// Switching the mode once moved the input rows by about 20 pixels, so a click aimed at one box hit
// another. Every row keeps its height and place in every mode, and the number boxes keep their
// place whole; a mode only hides what it needs not (labels may change their width with their text).
TEST_F(DlgLinearCalculatorV2, InputRowsKeepTheirPlaceInEveryMode)
{
    // Places mean something only after the layout has run, so this test needs the window on
    // screen.
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    const char* boxes[] = {"edAzimut1", "edFallwinkel1", "edAzimut2", "edFallwinkel2", "edAngle"};
    // The colour boxes stretch with the half's width; they keep their left edge.
    const char* colours[] = {"edColorInput1", "edColorInput2"};
    const char* rows[] = {"edMode",    "lblInput1Alpha", "lblInput2",           "lblAngle",
                          "lblResult", "edColorResult",  "edTreatLinearAsPlane"};
    // Holds for each widget the rectangle of the first mode, the one that all later modes are
    // compared with.
    std::map<std::string, QRect> places;
    // emplace stores the place when the name is new and otherwise returns the stored one. Mode 0
    // is thus compared with itself and every later mode with mode 0, so small shifts from mode to
    // mode cannot add up unnoticed.
    const auto keeps = [&](const char* AName, const QRect& APlace, int AMode)
    {
        // The plane-mode box, once first shown, measures up to two pixels other than before;
        // that leads no click astray.
        const auto [known, isNew] = places.emplace(AName, APlace);
        EXPECT_NEAR(known->second.top(), APlace.top(), 2) << AName << " in mode " << AMode;
        EXPECT_NEAR(known->second.bottom(), APlace.bottom(), 2) << AName << " in mode " << AMode;
        EXPECT_EQ(known->second.left(), APlace.left()) << AName << " in mode " << AMode;
        EXPECT_EQ(known->second.width(), APlace.width()) << AName << " in mode " << AMode;
    };
    for (int mode = 0; mode <= 10; ++mode)
    {
        Control<QComboBox>("edMode")->setCurrentIndex(mode);
        // Lets the pending layout run; without it the geometry could still be that of the mode
        // before.
        QCoreApplication::processEvents();
        for (const char* name : boxes)
            keeps(name, Control<QWidget>(name)->geometry(), mode);
        for (const char* name : colours)
        {
            const QRect place = Control<QWidget>(name)->geometry();
            // A width of 1 takes the real width out of the comparison; left edge, top and height
            // still count.
            keeps(name, QRect(place.left(), place.top(), 1, place.height()), mode);
        }
        for (const char* name : rows)
        {
            const QRect place = Control<QWidget>(name)->geometry();
            // With left edge and width fixed, top and height alone are compared, as the texts of
            // these rows change with the mode.
            keeps(name, QRect(0, place.top(), 1, place.height()), mode);
        }
    }
}

TEST_F(DlgLinearCalculatorV2, AzimuthsAnglesAndViewWrapAround)
{
    struct TCase
    {
        const char* Edit;
        int Typed, Shown;
    };
    // Azimuths run from 0 to 359, so 360 becomes 0 and -1 becomes 359. Angle and horizontal view
    // run from -360 to 359, so 360 becomes -360 and -361 becomes 359. QSpinBox cuts a set value to
    // its own range, so that range must reach one step past each end for the wrapping to take
    // place.
    const TCase cases[] = {{"edAzimut1", 360, 0},      {"edAzimut1", -1, 359}, {"edAzimut2", 360, 0},
                           {"edAngle", -361, 359},     {"edAngle", 360, -360}, {"edHorizontal", 360, -360},
                           {"edHorizontal", -361, 359}};
    for (const TCase& c : cases)
    {
        Spin(c.Edit)->setValue(c.Typed);
        EXPECT_EQ(Spin(c.Edit)->value(), c.Shown) << c.Edit << " " << c.Typed;
    }
    // The last case of each edit is what remains: -1 left azimuth 1 at 359, and -361 left the
    // horizontal angle at 359.
    EXPECT_EQ(Model().GetAzimut1(), 359);
    EXPECT_EQ(Model().GetAzimut2(), 0);
    EXPECT_EQ(Model().AngleInput(), -360);
    EXPECT_EQ(Window->Projector3D().HorizontalAngle(), 359);
}

TEST_F(DlgLinearCalculatorV2, DragTurnsByHalfTheTravelHoweverSlicedAndStopsAtTheVerticalLimits)
{
    Drag({{100, 100}, {90, 100}});
    EXPECT_EQ(Window->Projector3D().HorizontalAngle(), 5) << "10 pixels to the left";
    // Half of 3 is 1.5, and the fraction is cut, not rounded up: 5 + 1 = 6.
    Drag({{100, 100}, {97, 100}});
    EXPECT_EQ(Window->Projector3D().HorizontalAngle(), 6) << "3 pixels give 1 degree";
    // Ten moves of one pixel each turn as far as one move of ten.
    Drag({{100, 100},
          {99, 100},
          {98, 100},
          {97, 100},
          {96, 100},
          {95, 100},
          {94, 100},
          {93, 100},
          {92, 100},
          {91, 100},
          {90, 100}});
    // A single pixel is half a degree. If each move were cut to whole degrees by itself, ten of
    // them would give 0; counted as one travel they give 5, and 6 + 5 = 11.
    EXPECT_EQ(Window->Projector3D().HorizontalAngle(), 11);
    EXPECT_EQ(Spin("edHorizontal")->value(), 11);

    // Downward travel raises the vertical angle. 1000 pixels would be 500 degrees, but the edit
    // stops at 90.
    Drag({{100, 0}, {100, 1000}});
    EXPECT_EQ(Window->Projector3D().VerticalAngle(), 90) << "the edit bounds the view";
    // Upward travel lowers it, and the second stretch beyond the limit must not push it past -90.
    Drag({{100, 1000}, {100, 0}, {100, -1000}});
    EXPECT_EQ(Window->Projector3D().VerticalAngle(), -90);

    // Other buttons and moves without a pressed middle button do nothing.
    QWidget* box = Control<QWidget>("pbScenery");
    Mouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {100, 100});
    Mouse(box, QEvent::MouseMove, Qt::LeftButton, {0, 0});
    EXPECT_EQ(Window->Projector3D().HorizontalAngle(), 11);
    EXPECT_EQ(Window->Projector3D().VerticalAngle(), -90);
}

TEST_F(DlgLinearCalculatorV2, WheelStepsOnePerNotchWithinTheSizeLimits)
{
    // The distance starts at 5, so one notch forward gives 6.
    Wheel(120);
    EXPECT_EQ(Window->Projector3D().Distance(), 6);
    Wheel(0);
    EXPECT_EQ(Window->Projector3D().Distance(), 6) << "a zero delta does nothing";
    Wheel(-240);
    EXPECT_EQ(Window->Projector3D().Distance(), 4) << "two notches";
    // The first 60 is not yet a step and must be kept, not dropped; the second completes 120 and
    // moves the distance from 4 to 5.
    Wheel(60);
    Wheel(60);
    EXPECT_EQ(Window->Projector3D().Distance(), 5) << "half notches add up";
    // Ten notches back from 5 would end at -5; the distance stops at 1.
    for (int i = 0; i < 10; ++i)
        Wheel(-120);
    EXPECT_EQ(Window->Projector3D().Distance(), 1);
    EXPECT_EQ(Spin("edDistance")->value(), 1);
    // One single event with more notches than the range holds must also stop at the limit.
    Wheel(120 * (TDlgLinearCalculatorV2::CMaxDistance + 10));
    EXPECT_EQ(Window->Projector3D().Distance(), TDlgLinearCalculatorV2::CMaxDistance);
    EXPECT_EQ(Spin("edDistance")->value(), TDlgLinearCalculatorV2::CMaxDistance);
}

TEST_F(DlgLinearCalculatorV2, TrackerReadsTheNetAsDrawnAndSetsInputs)
{
    auto* box = Control<QWidget>("pbPlot");
    // The size is set first, because centre and radius of the net follow from it. NetGeometry gets
    // the same 400 by 300, so the test aims at the net as drawn.
    box->resize(400, 300);
    const TNetGeometry net = NetGeometry(400, 300);
    Mouse(box, QEvent::MouseMove, Qt::NoButton, {net.Center.X, net.Center.Y});
    EXPECT_EQ(Text("lblTracker"), QString::fromUtf8("Linear: 0/90   Fläche: 180/0"));
    // On the circle as drawn, east: the horizontal line towards east.
    Mouse(box, QEvent::MouseMove, Qt::NoButton, {net.Center.X + net.Radius, net.Center.Y});
    EXPECT_EQ(Text("lblTracker"), QString::fromUtf8("Linear: 90/0   Fläche: 270/90"));
    EXPECT_EQ(Window->TrackingLinear(), TLinear::Create(90, 0));
    // Takes over the line under the mouse as input 1. Model and edit must both show it, so the
    // action has to go through the same state as typing.
    Window->findChild<QAction*>("ActSetInput1")->trigger();
    EXPECT_EQ(Model().ListA()[0], TLinear::Create(90, 0));
    EXPECT_EQ(Spin("edAzimut1")->value(), 90);

    QEvent leave(QEvent::Leave);
    // Leaving the plot clears the read-out, so no old position stays on display.
    QCoreApplication::sendEvent(box, &leave);
    EXPECT_EQ(Text("lblTracker"), QString());
    // In a box this small there is no net, and even its middle gives no line.
    box->resize(40, 30);
    Mouse(box, QEvent::MouseMove, Qt::NoButton, {20, 15});
    EXPECT_EQ(Text("lblTracker"), QString()) << "no net, no read-out";
}

TEST_F(DlgLinearCalculatorV2, ControlsReachModelAndProjectors)
{
    Control<QComboBox>("edSphere")->setCurrentIndex(stUpper);
    EXPECT_EQ(Window->Projector().SphereType(), stUpper);
    EXPECT_EQ(Model().SphereType(), stUpper) << "the 3-D view follows the net's hemisphere";
    Control<QComboBox>("edProjection")->setCurrentIndex(ptStereographic);
    EXPECT_EQ(Window->Projector().ProjectionType(), ptStereographic);

    // The colour set in the control must arrive in the model unchanged.
    Control<TColorBox>("edColorInput2")->SetSelected(0x008080);
    EXPECT_EQ(Model().GetColor2(), 0x008080u);
    Control<QCheckBox>("edDrawNet")->setChecked(false);
    EXPECT_FALSE(Model().GetDrawNet());
    Control<QCheckBox>("edDrawAxis")->setChecked(false);
    EXPECT_FALSE(Model().GetDrawAxis());
    // The opposite way to the drag test: here the edit moves the view.
    Spin("edVertical")->setValue(30);
    EXPECT_EQ(Window->Projector3D().VerticalAngle(), 30);

    Control<QComboBox>("edMode")->setCurrentIndex(piAnglePlane);
    auto* group = Control<QGroupBox>("edPlaneMode");
    group->findChild<QAbstractButton*>("rbBoth")->click();
    EXPECT_EQ(Model().PlaneMode(), TPlotInfoLinCalc::pmBoth);
    // The check box of this mode stands for two plane modes, checked for the big circle and
    // unchecked for the polar point. The pmBoth left by the mode before therefore has to become
    // one of them, and it becomes the big circle.
    Control<QComboBox>("edMode")->setCurrentIndex(piApparentDipFromTrueDip);
    EXPECT_EQ(Model().PlaneMode(), TPlotInfoLinCalc::pmBigCircle);
    EXPECT_TRUE(Control<QCheckBox>("edTreatLinearAsPlane")->isChecked());
    Control<QCheckBox>("edTreatLinearAsPlane")->setChecked(false);
    EXPECT_EQ(Model().PlaneMode(), TPlotInfoLinCalc::pmPolarPoint);
    // The radio buttons share the plane mode with the check box, so they must follow even while
    // this mode hides them.
    EXPECT_TRUE(group->findChild<QAbstractButton*>("rbPolarPoint")->isChecked());
}

TEST_F(DlgLinearCalculatorV2, PicturesAreDrawnAndExportedAtAThousandPixels)
{
    auto* scenery = Control<TDiagrammPaintBox>("pbScenery");
    // A fixed size keeps the pixel counts below comparable; grab draws the widget although the
    // window is not shown.
    scenery->resize(300, 300);
    const QImage shown = scenery->grab().toImage();
    int silver = 0;
    int blue = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
        {
            // Only pixels of exactly these colours count. Blended pixels do not, which is why the
            // checks below ask for a minimum and not for an exact number.
            const QColor c = shown.pixelColor(x, y);
            silver += c == QColor(0xC0, 0xC0, 0xC0) ? 1 : 0;
            blue += c == QColor(0, 0, 0xFF) ? 1 : 0;
        }
    EXPECT_GT(silver, 500) << "the sphere's wire frame";
    EXPECT_GT(blue, 20) << "input 2 (input 1 lies under the result, which is drawn later)";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scenery.svg"));
    Dialogs->AnswerExport({file, 1000, 1000, dkColor, false});
    Window->findChild<QAction*>("ActSaveScenery")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Export.Width, 1000);
    EXPECT_EQ(Dialogs->Calls()[0].Export.Height, 1000);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Counting the polylines in the SVG text reveals a lost or doubled line without comparing
    // coordinates.
    EXPECT_EQ(written.readAll().count("<polyline"), 29);

    const QString plot = dir.filePath(QStringLiteral("plot.png"));
    Dialogs->AnswerExport({plot, 1000, 1000, dkColor, false});
    Window->findChild<QAction*>("ActSavePlot")->trigger();
    // The picture is read back from disk. Without a readable file QImage would be null and its
    // size 0 by 0.
    EXPECT_EQ(QImage(plot).size(), QSize(1000, 1000));
}

TEST_F(DlgLinearCalculatorV2, NoTextIsCutInEitherLanguage)
{
    for (const char* locale : {"de_DE", "en_US"})
    {
        // Lives for one pass of the loop, so each pass sets up its own language before the event
        // makes the window take up its texts.
        TLanguageManagerNeu language(QStringLiteral("Varvelith"), QString::fromLatin1(locale));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(Window.get(), &change);
        for (const int mode : {0, 9, 10})
        {
            Control<QComboBox>("edMode")->setCurrentIndex(mode);
            Window->show();
            QCoreApplication::processEvents();
            for (QWidget* widget : Window->findChildren<QWidget*>())
            {
                // Hidden widgets are skipped, as their geometry need not be current. Labels and
                // buttons are the ones measured, because their size hint follows from their text.
                if (!widget->isVisible() || !(qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)))
                    continue;
                // Its text comes from the mouse position and not from the translation.
                if (widget->objectName() == QStringLiteral("lblTracker"))
                    continue;
                EXPECT_GE(widget->width(), widget->sizeHint().width())
                    << locale << " mode " << mode << ": " << widget->objectName().toStdString();
            }
            const QByteArray folder = qgetenv("VLT_SCREENSHOTS");
            // Locale and mode are part of the file name, so the six pictures do not overwrite each
            // other.
            if (!folder.isEmpty())
                Window->grab().save(QStringLiteral("%1/LinearCalculatorV2-%2-%3.png")
                                        .arg(QString::fromLocal8Bit(folder), QString::fromLatin1(locale))
                                        .arg(mode));
        }
    }
}
} // namespace
