/*
 * Drives a real outline-digitizing window with simulated mouse presses, key strokes and triggered
 * actions, then checks the document, menus, labels, grid and painted pixels behind it. The fixture
 * builds a fresh window for each test, and most tests first load a plain picture so that screen
 * positions convert to picture coordinates by simple arithmetic. Input goes to the picture pane or
 * to an action found by object name, and results are read back through the window's document and
 * digitizer. Questions and messages are answered by scripted dialogs, so an answer has to be
 * queued before the step that asks for it.
 */
#include "UI/Strain/DlgPanozzo.h"

#include "Model/Base/DigitizerBase.h"
#include "Model/Strain/DigitizerPolygon.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Strain/DlgFry.h"

#include "../Base/GridTestSupport.h"
#include "../Base/InBothLanguages.h"
#include "../Base/ScriptedDialogs.h"
#include "StrainWindowTestSupport.h"
#include "TestFixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// A square outline of the picture (y up), and a screen point inside it at zoom 1.
const TPointArray CSquare = {{20, 100}, {60, 100}, {60, 140}, {20, 140}, {20, 100}};
// With the 150 pixel high test picture, screen (40, 30) is picture (40, 120), the centre of the
// square. On screen the square covers x 20 to 60 and y 10 to 50.
constexpr QPoint CInsideSquare(40, 30);
// Picture (150, 30), well to the right of and below the square.
constexpr QPoint COutside(150, 120);

class DlgPanozzo : public testing::Test
{
protected:
    void SetUp() override
    {
        // Dialogs is declared before Window, so it exists before the form is created and is
        // destroyed after it.
        Window.reset(TDlgBase::CreateForm<TDlgPanozzo>());
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Pane = Window->findChild<QWidget*>(QStringLiteral("pbImageBase"));
        ASSERT_NE(Pane, nullptr);
    }

    void TearDown() override
    {
        // Window can be null here: a test may have released it itself, and TearDown also runs
        // after a failed SetUp.
        if (Window)
            for (QMenu* menu : Window->findChildren<QMenu*>())
                menu->hide();
    }

    // A picture at zoom 1 and offset 0: screen (x, y) is picture (x, 150 - y).
    void WithPicture()
    {
        Document().LoadPicture(PlainPicture());
        ASSERT_TRUE(Window->Digitizer().PictureAvailable());
        // The fixed screen points used by the tests only hit their targets at this zoom, so a
        // different fit is reported here rather than as puzzling coordinates later.
        ASSERT_DOUBLE_EQ(Window->Digitizer().ZoomFaktor(), 1.0);
    }

    TPlotInfoPanozzo& Document() const { return *Window->PlotInfo(); }
    // The lookup goes by object name at run time: a renamed action still compiles, but yields null
    // here. The same holds for menus and labels.
    QAction* Action(const char* AName) const { return Window->findChild<QAction*>(QString::fromLatin1(AName)); }
    QMenu* Menu(const char* AName) const { return Window->findChild<QMenu*>(QString::fromLatin1(AName)); }
    QString Label(const char* AName) const { return Window->findChild<QLabel*>(QString::fromLatin1(AName))->text(); }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    std::unique_ptr<TDlgPanozzo> Window;
    // Owned by the window that SetUp creates. A test that replaces Window must look the pane up
    // again before using it.
    QWidget* Pane = nullptr;
};

TEST_F(DlgPanozzo, ClicksTraceAnOutlineThatDoneAdds)
{
    WithPicture();
    for (const QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(50, 50)})
        Press(Pane, p);
    // Traced points stay in the digitizer until ActDone, so the document is still empty. Flipping
    // y gives the expected list: screen (50, 50) becomes (50, 150 - 50) = (50, 100).
    EXPECT_EQ(Document().GetCount(), 0);
    auto& digitizer = static_cast<TDigitizerPolygon&>(Window->Digitizer());
    EXPECT_EQ(digitizer.List(), (std::vector<TPoint>{{10, 140}, {50, 140}, {50, 100}}));

    Press(Pane, QPoint(30, 30), Qt::RightButton);
    EXPECT_TRUE(Menu("pmDigitizePolygon")->isVisible());
    EXPECT_FALSE(Menu("pmPolygonManagement")->isVisible());
    Menu("pmDigitizePolygon")->hide();
    Action("ActDone")->trigger();
    ASSERT_EQ(Document().GetCount(), 1);
    // Three points were pressed but four are stored, because finishing closes the outline by
    // repeating its first point.
    EXPECT_EQ(Document().GetPolygon(0), (TPointArray{{10, 140}, {50, 140}, {50, 100}, {10, 140}}));
    EXPECT_EQ(Label("lblCountPolygon"), QStringLiteral("1"));
    // One header row plus one row per outline.
    EXPECT_EQ(Window->findChild<TDrawGrid*>(QStringLiteral("edPolygons"))->RowCount(), 2);
    EXPECT_TRUE(Document().DataIsUnsaved());
}

TEST_F(DlgPanozzo, UndoAndDiscardWhileTracing)
{
    WithPicture();
    auto& digitizer = static_cast<TDigitizerPolygon&>(Window->Digitizer());
    Action("ActUndo")->trigger();
    EXPECT_TRUE(digitizer.List().empty()) << "undo without points changes nothing";
    Press(Pane, QPoint(10, 10));
    Press(Pane, QPoint(20, 10));
    // Undo takes back only the last point, leaving one of two; the cancel below drops the whole
    // trace without adding an outline.
    Action("ActUndo")->trigger();
    EXPECT_EQ(digitizer.List().size(), 1u);
    Press(Pane, QPoint(30, 10));
    Action("ActCancel")->trigger();
    EXPECT_TRUE(digitizer.List().empty());
    EXPECT_EQ(Document().GetCount(), 0);
}

TEST_F(DlgPanozzo, RightClickOnAnOutlineOffersToggleAndDelete)
{
    WithPicture();
    Document().AddPolygon(CSquare);

    // With no trace in progress, a right press selects the outline under the pointer. The actions
    // triggered later work on that selection, even after the menu is hidden.
    Press(Pane, CInsideSquare, Qt::RightButton);
    EXPECT_EQ(Window->IndexOfSelectedPolygon(), 0);
    EXPECT_TRUE(Menu("pmPolygonManagement")->isVisible());
    EXPECT_EQ(Action("ActToggle")->text(), QStringLiteral("Abwählen"));
    EXPECT_TRUE(Action("ActToggle")->isEnabled());
    Menu("pmPolygonManagement")->hide();
    const QString decimal = QLocale().decimalPoint();
    // The label follows the locale's decimal separator, so the expected text is adapted to match
    // on a machine using either a point or a comma.
    EXPECT_EQ(Label("lblEllipticity"), QStringLiteral("0.71").replace('.', decimal));
    Action("ActToggle")->trigger();
    EXPECT_FALSE(Document().GetActive(0));
    // The label counts active outlines only; the switched-off one is still in the document.
    EXPECT_EQ(Label("lblCountPolygon"), QStringLiteral("0"));
    // No active outline measures nothing.
    for (const char* label : {"lblEllipticity", "lblR", "lblTheta"})
        EXPECT_EQ(Label(label), QStringLiteral("---")) << label;

    Press(Pane, CInsideSquare, Qt::RightButton);
    EXPECT_EQ(Action("ActToggle")->text(), QStringLiteral("Auswählen")) << "a switched-off outline still answers";
    Menu("pmPolygonManagement")->hide();
    // The menu speaks the interface's language.
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const bool german = ALanguage == "de";
            for (const bool active : {true, false})
            {
                Document().SetActive(0, active);
                // The right press is what brings the action's text up to date, so it has to follow
                // SetActive in each round.
                Press(Pane, CInsideSquare, Qt::RightButton);
                Menu("pmPolygonManagement")->hide();
                EXPECT_EQ(Action("ActToggle")->text(),
                          active ? (german ? QStringLiteral("Abwählen") : QStringLiteral("Deselect"))
                                 : (german ? QStringLiteral("Auswählen") : QStringLiteral("Select")));
            }
        });
    // Relies on the last right press in the loop having left outline 0 selected.
    Action("ActDeletePolygon")->trigger();
    EXPECT_EQ(Document().GetCount(), 0);

    Document().AddPolygon(CSquare);
    Press(Pane, COutside, Qt::RightButton);
    // A press that hits no outline clears the selection to -1, which also disables the actions
    // that need one.
    EXPECT_EQ(Window->IndexOfSelectedPolygon(), -1);
    EXPECT_FALSE(Menu("pmPolygonManagement")->isVisible());
    EXPECT_FALSE(Action("ActToggle")->isEnabled());
    EXPECT_FALSE(Action("ActDeletePolygon")->isEnabled());

    // While tracing, a right click over an outline is about the outline being traced.
    Press(Pane, COutside);
    Press(Pane, CInsideSquare, Qt::RightButton);
    EXPECT_TRUE(Menu("pmDigitizePolygon")->isVisible());
    EXPECT_FALSE(Menu("pmPolygonManagement")->isVisible());
}

TEST_F(DlgPanozzo, GridSwitchesAndDeletesOutlines)
{
    WithPicture();
    Document().AddPolygon(CSquare);
    Document().AddPolygon({{100, 10}, {150, 10}, {150, 60}, {100, 10}});
    auto* grid = Window->findChild<TDrawGrid*>(QStringLiteral("edPolygons"));
    ASSERT_EQ(grid->RowCount(), 3);
    // Row 0 is the header, so row 2 shows outline index 1, numbered from one as "2".
    EXPECT_EQ(CellText(*grid, 0, 2), "2");
    EXPECT_TRUE(grid->Column(0).ReadOnly);
    // Arguments are column, then row: a click in column 1 switches the outline of that row, here
    // index 1.
    ClickCell(*grid, 1, 2);
    EXPECT_FALSE(Document().GetActive(1));
    EXPECT_TRUE(Document().GetActive(0));
    // Column 2 deletes. Removing outline 0 moves the switched-off one down to index 0, which the
    // checks below recognise by its inactive state.
    ClickCell(*grid, 2, 1);
    ASSERT_EQ(Document().GetCount(), 1);
    EXPECT_FALSE(Document().GetActive(0)) << "the second outline is left";
    EXPECT_EQ(grid->RowCount(), 2);
}

TEST_F(DlgPanozzo, AnOutlineWithoutPointsIsSkippedWhenPainting)
{
    // A ".pan" file may hold an outline without points; it used to make every paint fail.
    QFile file(Dir.filePath(QStringLiteral("empty.pan")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes start with a UTF-8 byte order mark. The second number of each polygon is its point
    // count: 0 is followed by no coordinates, 5 by five x;y pairs that repeat the square.
    file.write("\xEF\xBB\xBF\"1.0\";<TPlotInfoPanozzo;{BaseAngle;0;}{Image;\"\";}<Data;<Polygon;1;0;>"
               "<Polygon;1;5;20;100;60;100;60;140;20;140;20;100;>>>");
    file.close();
    Window->OpenFile(file.fileName());
    ASSERT_EQ(Document().GetCount(), 2);
    Document().LoadPicture(PlainPicture());
    Window->findChild<QCheckBox*>(QStringLiteral("edShowNumbers"))->setChecked(true);
    const QImage shown = Pane->grab().toImage();
    // The streamed text is evaluated only when the check fails, that is when there is at least one
    // call, so front() is never reached on an empty list.
    EXPECT_TRUE(Dialogs->Calls().empty()) << Dialogs->Calls().front().Text.toStdString();
    // Gives screen (28, 40), still inside the square but away from its centre.
    const QPoint inside = CInsideSquare + QPoint(-12, 10);
    EXPECT_EQ(shown.pixelColor(inside), QColor(0, 128, 0)) << "the other outline is filled green";
}

TEST_F(DlgPanozzo, CtrlOOpensPanAndImportsRfPhiOnlyWithAPicture)
{
    const QString example = QStringLiteral(VLT_FIXTURES "/strain/example.pan");
    Dialogs->AnswerFileName(example);
    QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Kind, TScriptedDialogService::TCallKind::OpenFile);
    EXPECT_EQ(Document().GetCount(), 2);
    EXPECT_EQ(Document().BaseAngleInDeg(), 15);
    EXPECT_FALSE(Document().DataIsUnsaved());
    EXPECT_TRUE(Window->windowTitle().contains(QStringLiteral("example.pan")));

    // Ellipses typed as numbers: nothing to import, and the document stays.
    Window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"));
    EXPECT_EQ(Document().GetCount(), 2);
    // The file dialog was the first call and this message is the second. The count must still be 2
    // after the successful import below.
    ASSERT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_EQ(Dialogs->Calls()[1].Text, QStringLiteral("Keine Ellipsen vorhanden."));

    TPlotInfoRfPhi rfphi;
    rfphi.LoadPicture(PlainPicture());
    rfphi.AddEllipse(TEllipseInfo::Create(20, 10, 0.3, TPoint{60, 70}));
    rfphi.AddEllipse(TEllipseInfo::Create(15, 12, 1.0, TPoint{140, 50}));
    Window->OpenFile(SaveDocument(rfphi, Dir, "digitised.rfphi"));
    // The two ellipses become two outlines. The count equals that of the earlier document, so the
    // picture checks below are needed as well.
    EXPECT_EQ(Document().GetCount(), 2);
    EXPECT_EQ(Document().Picture().Size(), QSize(200, 150));
    EXPECT_TRUE(Window->Digitizer().PictureAvailable());
    EXPECT_EQ(Dialogs->Calls().size(), 2u) << "no message with ellipses";
}

// A photograph larger than the display copy opens shown reduced, but traced points are pixels of
// the whole photograph, as for any other picture.
TEST_F(DlgPanozzo, ALargePhotographIsTracedInItsOwnPixels)
{
    QImage photograph(6000, 1000, QImage::Format_RGB32);
    photograph.fill(Qt::red);
    // The temporary painter ends with this statement, so painting is finished before the image is
    // used.
    QPainter(&photograph).fillRect(3000, 0, 3000, 1000, Qt::blue);
    TPlotInfoPanozzo source;
    source.LoadPicture(photograph);
    Window->OpenFile(SaveDocument(source, Dir, "large.pan"));
    // Without a reduced display copy the rest would not exercise the conversion this test is
    // about.
    ASSERT_TRUE(Window->Digitizer().Picture().DisplayIsReduced());
    const double zoom = Window->Digitizer().ZoomFaktor();
    // Zoom relates the pane to the full 6000 by 1000 pixels, not to the reduced copy. A pane of
    // 600 by 400 would give min(0.1, 0.4) = 0.1.
    EXPECT_DOUBLE_EQ(zoom, std::min(Pane->width() / 6000.0, Pane->height() / 1000.0)) << "fitted";

    const QImage shown = Pane->grab().toImage();
    EXPECT_EQ(shown.pixelColor(static_cast<int>(1000 * zoom), 10), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(static_cast<int>(5900 * zoom), 10), QColor(Qt::blue));

    for (const QPoint p : {QPoint(0, 0), QPoint(static_cast<int>(5990 * zoom), static_cast<int>(990 * zoom))})
        Press(Pane, p);
    Action("ActDone")->trigger();
    ASSERT_EQ(Document().GetCount(), 1);
    const TPointArray outline = Document().GetPolygon(0);
    EXPECT_EQ(outline[0], (TPoint{0, 1000}));
    // Truncating to whole screen pixels loses less than 1/zoom picture pixels. At zoom 0.1 that is
    // under 10, so x stays above 5980 and y, aimed at 1000 - 990 = 10, stays below 20.
    EXPECT_GE(outline[1].X, 5980);
    EXPECT_LE(outline[1].Y, 20);
}

// Save is there whenever there is something to save: without a name it asks for one.
TEST_F(DlgPanozzo, SaveCloneAndRfPhiNeedAPicture)
{
    EXPECT_FALSE(Action("ActSave")->isEnabled());
    EXPECT_FALSE(Action("ActSaveAs")->isEnabled());
    EXPECT_FALSE(Action("ActClone")->isEnabled());
    EXPECT_FALSE(Action("ActRfPhi")->isEnabled());
    EXPECT_TRUE(Action("ActFry")->isEnabled());
    WithPicture();
    Document().AddPolygon(CSquare);
    EXPECT_TRUE(Action("ActSave")->isEnabled()) << "never saved to a file";
    EXPECT_TRUE(Action("ActSaveAs")->isEnabled());
    EXPECT_TRUE(Action("ActClone")->isEnabled());

    const QString fileName = Dir.filePath(QStringLiteral("traced.pan"));
    Dialogs->AnswerFileName(fileName);
    Action("ActSave")->trigger();
    EXPECT_TRUE(QFile::exists(fileName)) << "Save without a name asks for one";
    EXPECT_EQ(Document().FileName(), fileName);
    EXPECT_TRUE(Action("ActSave")->isEnabled()) << "nothing unsaved";
    Document().SetBaseAngleInDeg(30);
    EXPECT_TRUE(Action("ActSave")->isEnabled());
    // The document has a name by now, so no file name is queued; rereading the file below shows
    // that the new angle reached the same path.
    Action("ActSave")->trigger();
    EXPECT_FALSE(Document().DataIsUnsaved());
    TPlotInfoPanozzo reread;
    reread.LoadFromFile(fileName);
    EXPECT_EQ(reread.BaseAngleInDeg(), 30);
    EXPECT_EQ(reread.GetCount(), 1);
}

TEST_F(DlgPanozzo, CloneAndFryOpenFilledWindows)
{
    // Being local, the owner is destroyed before the fixture's members and deletes its remaining
    // children. Window must therefore be released before the test body ends, or it would be
    // deleted twice.
    QWidget owner;
    Window.reset(TDlgBase::CreateForm<TDlgPanozzo>(&owner));
    Window->show();
    WithPicture();
    Document().AddPolygon(CSquare);
    Document().SetActive(0, true);
    Document().SetBaseAngleInDeg(12);

    Action("ActClone")->trigger();
    auto clones = owner.findChildren<TDlgPanozzo*>();
    // The original window is a child of the owner too, so one clone makes two. The next line picks
    // the other one without relying on their order.
    ASSERT_EQ(clones.size(), 2);
    TDlgPanozzo* clone = clones[0] == Window.get() ? clones[1] : clones[0];
    EXPECT_TRUE(clone->isVisible());
    EXPECT_EQ(clone->PlotInfo()->GetCount(), 1);
    EXPECT_EQ(clone->PlotInfo()->BaseAngleInDeg(), 12);
    // The clone carries the content but not the file name, so it is not tied to the original's
    // file.
    EXPECT_TRUE(clone->PlotInfo()->FileName().isEmpty());
    EXPECT_TRUE(clone->Digitizer().PictureAvailable());

    Action("ActFry")->trigger();
    const auto fries = owner.findChildren<TDlgFry*>();
    ASSERT_EQ(fries.size(), 1);
    EXPECT_TRUE(fries[0]->isVisible());
    EXPECT_EQ(fries[0]->PlotInfo()->GetCount(), 1);
    EXPECT_EQ(fries[0]->PlotInfo()->BaseAngleInDeg(), 12);
    // The owner frees the new windows; this one goes first.
    Window.reset();
}

TEST_F(DlgPanozzo, ClosingWithUnsavedOutlinesAsks)
{
    WithPicture();
    Document().AddPolygon(CSquare);
    // Answering No keeps the window open with its outlines; Yes, queued for the second attempt,
    // lets it close.
    Dialogs->AnswerButton(QMessageBox::No);
    Window->close();
    EXPECT_TRUE(Window->isVisible());
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    Dialogs->AnswerButton(QMessageBox::Yes);
    Window->close();
    EXPECT_FALSE(Window->isVisible());
}

} // namespace
