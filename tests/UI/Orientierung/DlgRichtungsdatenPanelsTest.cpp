// The two side panels of the orientation-data window: direction statistics and contour levels.

#include "UI/Orientierung/DlgIsolinienManager.h"
#include "UI/Orientierung/DlgRichtungsStatistik.h"

#include "../Base/GridTestSupport.h"
#include "../Base/ScriptedDialogs.h"
#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Projector.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"
#include "UI/Base/DrawGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// A cluster of 20 lines around (120, 40): every vector within 90 degrees of every other.
std::vector<TLinear> Cluster()
{
    std::vector<TLinear> result;
    // The azimuth climbs by one per line while the dip cycles through 35, 37, 39, 41 and 43, so i
    // = 7 gives 117 / 39 and no two lines are equal.
    for (int i = 0; i < 20; ++i)
        result.push_back(TLinear::Create(110 + i, 35 + (i % 5) * 2));
    return result;
}

// Each test starts with a fresh, unbound panel and an empty statistics object, and decides itself
// when to load and when to bind.
class TStatistikPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Panel.reset(TDlgBase::CreateForm<TDlgRichtungsStatistik>(nullptr));
        // The child widgets are looked up by object name and belong to the panel. A renamed widget
        // gives null here, and the failed ASSERT keeps the test body from running on a null
        // pointer.
        Grid = Panel->findChild<QTableWidget*>(QStringLiteral("sgStatistik"));
        Konfidenz = Panel->findChild<QComboBox*>(QStringLiteral("edKonfidenz"));
        ASSERT_NE(Grid, nullptr);
        ASSERT_NE(Konfidenz, nullptr);
    }
    // Needs a cell that already has an item, since the item pointer is used unchecked.
    QString Cell(int ARow, int ACol) const { return Grid->item(ARow, ACol)->text(); }

    // Declared above Panel on purpose: members die in reverse order, so the statistics outlive the
    // panel bound to them.
    TRichtungsStatistik Statistik;
    std::unique_ptr<TDlgRichtungsStatistik> Panel;
    QTableWidget* Grid = nullptr;
    QComboBox* Konfidenz = nullptr;
};

TEST_F(TStatistikPanelTest, ShowsTheTableOfTheStatisticsAndEmptiesTheValuesWhenTheDataGo)
{
    EXPECT_EQ(Grid->rowCount(), 13);
    EXPECT_FALSE(Cell(0, 0).isEmpty()) << "captions show without statistics";
    EXPECT_TRUE(Cell(0, 1).isEmpty());

    // The data are loaded before the panel is bound, so binding itself has to fill the table; no
    // later change signal helps it.
    Statistik.LoadLineare(Cluster(), dtLinear);
    Panel->SetRichtungsStatistik(&Statistik);
    // The expected texts come from the statistics' own table instead of literals, so panel and
    // table must agree in all 13 rows.
    const auto table = Statistik.CreateDataImportContainer(LocaleFormatSettings());
    for (int row = 0; row < 13; ++row)
    {
        EXPECT_EQ(Cell(row, 0).toStdString(), table->GetText(row, 0)) << "row " << row;
        EXPECT_EQ(Cell(row, 1).toStdString(), table->GetText(row, 1)) << "row " << row;
    }
    // Values in the user's number format.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Switching the default locale sends the panel no change of data, so the notification is
    // called by hand to have the cells rewritten while German is in force.
    Panel->NotifyStatisticsHaveChanged(0, nullptr);
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(Cell(1, 1).contains(',')) << Cell(1, 1).toStdString();
    // Rewrites the cells once more, now that the default locale is back to C.
    Panel->NotifyStatisticsHaveChanged(0, nullptr);
    EXPECT_TRUE(Grid->item(6, 1)->font().bold()) << "a stable centroid is bold";

    // One line opposite the cluster makes the centroid unstable.
    auto data = Cluster();
    // The opposite of 120 / 40 is the azimuth turned by 180 degrees with the sign of the dip
    // reversed, hence 300 / -40.
    data.push_back(TLinear::Create(300, -40));
    Statistik.LoadLineare(data, dtLinear);
    // No notification is called by hand this time: loading alone must reach the bound panel.
    EXPECT_FALSE(Grid->item(6, 1)->font().bold());

    Statistik.LoadLineare({}, dtLinear);
    EXPECT_FALSE(Cell(0, 0).isEmpty());
    EXPECT_TRUE(Cell(6, 1).isEmpty());
}

TEST_F(TStatistikPanelTest, ConfidenceComboFollowsTheStatisticsAndSetsIt)
{
    Statistik.LoadLineare(Cluster(), dtLinear);
    // Set before binding, so the box must pick up the level when it is bound. Index 2 stands for
    // 99 and index 0 for 90.
    Statistik.SetKonfidenz(99);
    Panel->SetRichtungsStatistik(&Statistik);
    EXPECT_EQ(Konfidenz->currentIndex(), 2);
    Statistik.SetKonfidenz(97);
    EXPECT_EQ(Konfidenz->currentIndex(), -1) << "a level the box does not offer leaves no selection";

    // The box stands at -1, so this is a real change and Qt emits currentIndexChanged; setting the
    // index it already has would emit nothing.
    Konfidenz->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(Statistik.Konfidenz(), 90);

    // A re-translation redisplays without touching the confidence or raising on the index.
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers synchronously, so the checks can follow without running the event loop.
    QCoreApplication::sendEvent(Panel.get(), &change);
    EXPECT_DOUBLE_EQ(Statistik.Konfidenz(), 90);
    EXPECT_EQ(Konfidenz->currentIndex(), 0);

    Panel->SetRichtungsStatistik(nullptr);
    EXPECT_EQ(Statistik.OnChangeBroadcast().Count(), 0) << "the panel unbinds";
}

// Builds the whole chain from the data to the window: the counting grid feeds the contourer, the
// contourer the manager, and the manager is shown by the panel. The tests change one end and check
// the other, mostly without any refresh call in between.
class TIsolinienPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the panel exists, so that its first texts already use the decimal comma the
        // tests type and expect.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CountingGrid.LoadLinearList(Cluster());
        Panel.reset(TDlgBase::CreateForm<TDlgIsolinienManager>(nullptr));
        // The callback reads the member each time it is asked, so a test can change SelectedType
        // later without registering again.
        Panel->SetOnGetSelectedDataType([this](TDataType& AType) { AType = SelectedType; });
        Panel->SetIsolinienManager(&Manager);
        Grid = Panel->findChild<TDrawGrid*>(QStringLiteral("dgIsolinien"));
        Kalotte = Panel->findChild<QLineEdit*>(QStringLiteral("edKalotte"));
        Timer = Panel->findChild<QTimer*>(QStringLiteral("edKalotteTimer"));
        ASSERT_NE(Grid, nullptr);
        ASSERT_NE(Kalotte, nullptr);
        ASSERT_NE(Timer, nullptr);
        Panel->resize(400, 400);
        // The window must really be shown: isVisible is false for a child of a hidden window, and
        // focus needs an active one.
        Panel->show();
    }
    void TearDown() override
    {
        // The panel goes first, while the manager it is bound to and the German locale are still
        // there.
        Panel.reset();
        QLocale::setDefault(QLocale::c());
    }
    TCheckBoxState CheckState(int ACol, int ARow)
    {
        TCheckBoxState state = cbUnchecked;
        // Asks the grid's own handler, column before row. The state stays cbUnchecked if the
        // handler sets nothing.
        Grid->OnGetCheckboxState(Grid, ACol, ARow, state);
        return state;
    }
    void TypeThreshold(int ARow, const char* AText)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then fails at its
        // own checks.
        ASSERT_TRUE(Grid->MoveTo(2, ARow));
        Grid->ShowEditor();
        ASSERT_NE(Grid->Editor(), nullptr) << "threshold cell not editable";
        // Emptied first, so that the typed text is the whole text and is not added to the old
        // threshold.
        static_cast<QLineEdit*>(Grid->Editor())->clear();
        TypeText(*Grid, AText);
        PressKey(*Grid, Qt::Key_Return);
    }

    TDataType SelectedType = dtLinear;
    TProjector Projector;
    TCountingGridRichtungsDaten CountingGrid;
    // Members are initialised in the order of their declaration, so the grid and the projector
    // must stay above the contourer, and the contourer above the manager.
    TContourierer Contourierer{CountingGrid, Projector};
    TIsolinienManager Manager{Contourierer};
    std::unique_ptr<TDlgIsolinienManager> Panel;
    TDrawGrid* Grid = nullptr;
    QLineEdit* Kalotte = nullptr;
    QTimer* Timer = nullptr;
};

TEST_F(TIsolinienPanelTest, LevelRowsFollowTheManager)
{
    // The grid has a title row and at least one row below it: no level gives 2 rows, three levels
    // give 4, two give 3.
    EXPECT_EQ(Grid->RowCount(), 2) << "title row and one empty row";
    EXPECT_EQ(CheckState(1, 1), cbGrayed);
    EXPECT_EQ(CellText(*Grid, 0, 1), "");
    // The empty row's boxes and buttons do nothing.
    for (int col : {1, 3, 4, 5})
        EXPECT_NO_THROW(ClickCell(*Grid, col, 1)) << col;
    EXPECT_EQ(Manager.GetCount(), 0);

    for (int i = 0; i < 3; ++i)
        Manager.AddIsoline();
    EXPECT_EQ(Grid->RowCount(), 4);
    // Levels count from 0 and the grid's row 0 is the title, so GetLine(1) is shown in row 2.
    // Column 3 holds the fill box.
    Manager.GetLine(1)->SetFilled(true);
    EXPECT_EQ(CheckState(3, 2), cbChecked);
    EXPECT_EQ(CheckState(3, 1), cbUnchecked);
    EXPECT_EQ(CellText(*Grid, 2, 1),
              Format("%.1f %%", {Manager.GetLine(0)->GrenzwertInProzent()}, LocaleFormatSettings()));

    // Toggling the draw box and clicking the delete button of row 2.
    const bool shown = Manager.GetLine(2)->Show();
    // Row 3 is the level with index 2. The check compares with the state remembered before, so it
    // does not depend on the default.
    ClickCell(*Grid, 1, 3);
    EXPECT_EQ(Manager.GetLine(2)->Show(), !shown);
    // Kept only for comparing: after the level at index 1 is deleted, this same object must have
    // moved up from index 2 to 1.
    const TIsolinie* third = Manager.GetLine(2);
    ClickCell(*Grid, 5, 2);
    ASSERT_EQ(Manager.GetCount(), 2);
    EXPECT_EQ(Manager.GetLine(1), third);
    EXPECT_EQ(Grid->RowCount(), 3);
    // Column 0 is numbered afresh, so the former third level now reads 2.
    EXPECT_EQ(CellText(*Grid, 0, 2), "2");

    // The colour button asks for a colour, starting at the level's.
    TScriptedDialogs dialogs;
    // The answer has to be laid down before the click, because the dialog opens and closes within
    // it.
    dialogs->AnswerColor(QColor(0, 128, 0));
    ClickCell(*Grid, 4, 1);
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(FromQColor(dialogs->Calls()[0].Color), TIsolinienManager::DefaultColors[0]);
    EXPECT_EQ(Manager.GetLine(0)->Color(), RGBToColor(0, 128, 0));
    EXPECT_EQ(DrawCell(*Grid, 4, 1, coFillRect).size(), 1u);
}

TEST_F(TIsolinienPanelTest, ThresholdsAreTypedOnlyInManualModeAndMustBePositive)
{
    Manager.AddIsoline();
    ASSERT_TRUE(Grid->MoveTo(2, 1));
    Grid->ShowEditor();
    EXPECT_EQ(Grid->Editor(), nullptr) << "automatic levels cannot be typed";

    auto* mode = Panel->findChild<QCheckBox*>(QStringLiteral("edIsolinienMode"));
    // Makes sure that the click below switches to manual mode and not away from it.
    ASSERT_TRUE(mode->isChecked());
    mode->click();
    EXPECT_EQ(Manager.Mode(), imManual);

    const double before = Manager.GetLine(0)->GrenzwertInProzent();
    // "0" is a number but not positive, "abc" is no number at all; both get the same message and
    // leave the threshold alone.
    for (const char* bad : {"0", "abc"})
    {
        // A new script for each text, so that the count of calls starts at zero again.
        TScriptedDialogs dialogs;
        TypeThreshold(1, bad);
        ASSERT_EQ(dialogs->Calls().size(), 1u) << bad;
        EXPECT_EQ(dialogs->Calls()[0].Text, QStringLiteral("%1 ist kein gültiger Prozentwert").arg(bad));
        EXPECT_DOUBLE_EQ(Manager.GetLine(0)->GrenzwertInProzent(), before);
    }
    TypeThreshold(1, "7,5");
    EXPECT_DOUBLE_EQ(Manager.GetLine(0)->GrenzwertInProzent(), 7.5);
}

// A double click on a threshold opens it for typing in manual mode, as F2 does, also where the
// press before it did not reach the grid; in automatic mode it stays shut.
TEST_F(TIsolinienPanelTest, ADoubleClickOpensAThresholdForTyping)
{
    // Two levels are needed: the cursor is parked in row 1 and the double click goes to row 2.
    Manager.AddIsoline();
    Manager.AddIsoline();
    Panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Panel.get()));
    const auto doubleClick = [this](int ACol, int ARow)
    {
        // With the editor shut and the cursor away from the target, the double click has to move
        // the cursor and open the editor by itself.
        Grid->HideEditor();
        ASSERT_TRUE(Grid->MoveTo(0, 1));
        QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(ACol, ARow).center());
    };
    doubleClick(2, 2);
    EXPECT_EQ(Grid->Editor(), nullptr) << "automatic levels cannot be typed";

    Panel->findChild<QCheckBox*>(QStringLiteral("edIsolinienMode"))->click();
    ASSERT_EQ(Manager.Mode(), imManual);
    doubleClick(2, 2);
    ASSERT_NE(Grid->Editor(), nullptr);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 2);
    static_cast<QLineEdit*>(Grid->Editor())->selectAll();
    TypeText(*Grid, "6,5");
    PressKey(*Grid, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Manager.GetLine(1)->GrenzwertInProzent(), 6.5);
}

// A typed threshold counts however its editor closes: by Enter, by Tab out of the last level's
// row (which leaves the grid), or by the focus going elsewhere. Only Enter and a move within the
// grid once took it; the other ways dropped what was typed.
TEST_F(TIsolinienPanelTest, ATypedThresholdCountsHoweverItsEditEnds)
{
    // With a single level, row 1 is also the last row, so Tab from its threshold leaves the grid.
    Manager.AddIsoline();
    Panel->findChild<QCheckBox*>(QStringLiteral("edIsolinienMode"))->click();
    ASSERT_EQ(Manager.Mode(), imManual);
    Panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Panel.get()));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Enter", [this] { PressKey(*Grid, Qt::Key_Return); }},
        {"Tab", [this] { PressKey(*Grid, Qt::Key_Tab); }},
        {"focus elsewhere", [this] { Kalotte->setFocus(); }}};
    // Raised before each pass, giving 3.5, 4.5 and 5.5. As the value differs every time, a dropped
    // entry cannot pass on the value left by the pass before.
    double typed = 2.5;
    for (const auto& [way, end] : ways)
    {
        SCOPED_TRACE(way);
        ASSERT_TRUE(Grid->MoveTo(2, 1));
        Grid->setFocus();
        Grid->ShowEditor();
        ASSERT_NE(Grid->Editor(), nullptr);
        // The editor must hold the focus, or the third way would have nothing to take from it.
        Grid->Editor()->setFocus();
        static_cast<QLineEdit*>(Grid->Editor())->clear();
        typed += 1;
        TypeText(*Grid, Format("%.1f", {typed}, LocaleFormatSettings()).c_str());
        end();
        EXPECT_EQ(Grid->Editor(), nullptr);
        EXPECT_DOUBLE_EQ(Manager.GetLine(0)->GrenzwertInProzent(), typed);
    }
}

TEST_F(TIsolinienPanelTest, CapTextIsTakenHalfASecondAfterTheLastChange)
{
    auto* kalottenMode = Panel->findChild<QCheckBox*>(QStringLiteral("edKalottenMode"));
    EXPECT_TRUE(kalottenMode->isChecked());
    EXPECT_TRUE(Kalotte->isReadOnly());
    kalottenMode->click();
    EXPECT_EQ(CountingGrid.KalottenMode(), kmManual);
    EXPECT_FALSE(Kalotte->isReadOnly());
    EXPECT_EQ(Timer->interval(), 500);
    EXPECT_FALSE(Timer->isActive()) << "showing the grid's cap is no typing";

    // The spy counts over the whole test, so each wait below names the running total and not a
    // count since the last typing.
    QSignalSpy fired(Timer, &QTimer::timeout);
    Kalotte->selectAll();
    QTest::keyClicks(Kalotte, QStringLiteral("2,5"));
    EXPECT_TRUE(Timer->isActive());
    // Holds because the timer's 500 ms have not passed yet.
    EXPECT_NE(CountingGrid.KalottenGroesseInProzent(), 2.5) << "nothing before the timer";
    // qWaitFor runs the event loop, without which the timer could not fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == 1; })) << fired.count();
    EXPECT_DOUBLE_EQ(CountingGrid.KalottenGroesseInProzent(), 2.5);
    EXPECT_EQ(Kalotte->text(), QStringLiteral("2,5"));

    // Unreadable text starts the timer too; when it fires, the cap keeps its 2.5 and only the
    // field's look changes.
    Kalotte->selectAll();
    QTest::keyClicks(Kalotte, QStringLiteral("x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == 2; })) << fired.count();
    EXPECT_DOUBLE_EQ(CountingGrid.KalottenGroesseInProzent(), 2.5);
    EXPECT_TRUE(Kalotte->styleSheet().contains(QStringLiteral("#FF0000"))) << "unreadable text turns red";

    Kalotte->selectAll();
    QTest::keyClicks(Kalotte, QStringLiteral("3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == 3; })) << fired.count();
    EXPECT_DOUBLE_EQ(CountingGrid.KalottenGroesseInProzent(), 3);
    EXPECT_TRUE(Kalotte->styleSheet().isEmpty()) << "a readable text clears the red";

    // A cap is a part of the sphere: more than nothing, at most all of it. The maximum once
    // showed "0,00 % bei 0,00 / 0,00" after -5 or 0, and 100 % after 1000.
    int fires = 3;
    // The range is open at 0 and closed at 100. "1000" passes through 1, 10 and 100, which are
    // valid, but the timer has no time to run out between the keys, so none of them is taken.
    for (const char* beyond : {"-5", "0", "1000", "100,5"})
    {
        Kalotte->selectAll();
        QTest::keyClicks(Kalotte, QString::fromLatin1(beyond));
        // Checked before the wait: the note has to appear while typing, not when the timer fires.
        QLabel* note = Panel->findChild<QLabel*>(QStringLiteral("lblRefusal"));
        ASSERT_NE(note, nullptr) << beyond;
        EXPECT_TRUE(note->isVisible()) << beyond;
        EXPECT_TRUE(note->text().contains(QStringLiteral("100"))) << note->text().toStdString();
        ++fires;
        ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == fires; })) << beyond;
        EXPECT_DOUBLE_EQ(CountingGrid.KalottenGroesseInProzent(), 3) << beyond;
        EXPECT_TRUE(Kalotte->styleSheet().contains(QStringLiteral("#FF0000"))) << beyond;
    }
    // Leaving the field with a refused text gives it the cap in force, never "100" typed on the way
    // to "1000", which leaving once put in force.
    Kalotte->selectAll();
    QTest::keyClicks(Kalotte, QStringLiteral("1000"));
    // Return restores the text at once, ahead of the timer.
    QTest::keyClick(Kalotte, Qt::Key_Return);
    EXPECT_EQ(Kalotte->text(), QStringLiteral("3"));
    ++fires;
    // The timeout still due from the typing is waited out, bringing the total to 8, so the cap is
    // checked after the last moment at which it could have changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == fires; }));
    EXPECT_DOUBLE_EQ(CountingGrid.KalottenGroesseInProzent(), 3);
    Kalotte->selectAll();
    QTest::keyClicks(Kalotte, QStringLiteral("100"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == fires + 1; }));
    EXPECT_DOUBLE_EQ(CountingGrid.KalottenGroesseInProzent(), 100) << "all of the sphere is a cap";
}

TEST_F(TIsolinienPanelTest, SummaryShowsTheDensestDirectionInTheSelectedDataType)
{
    auto* count = Panel->findChild<QLabel*>(QStringLiteral("lblAnzahlLineare"));
    auto* maximum = Panel->findChild<QLabel*>(QStringLiteral("lblMaximumLinear"));
    EXPECT_EQ(count->text(), QStringLiteral("20"));
    // The expected direction is taken from the counting grid itself, so the test checks what is
    // displayed and not how the maximum is found.
    const TLinear densest = CountingGrid.MaxLinear();
    EXPECT_EQ(maximum->text().toStdString(),
              Format("%f / %f", {densest.Alpha(), densest.Phi()}, LocaleFormatSettings()));
    EXPECT_TRUE(Panel->findChild<QLabel*>(QStringLiteral("lblMaximum"))->text().contains(','))
        << "in the user's notation";

    SelectedType = dtPlane;
    // Changing SelectedType tells the panel nothing; the signal makes it ask the callback again
    // and show the same direction as a plane.
    CountingGrid.SignalChange();
    const TLinear plane = densest.ToNormal();
    EXPECT_EQ(maximum->text().toStdString(), Format("%f / %f", {plane.Alpha(), plane.Phi()}, LocaleFormatSettings()));

    // Without data no cell is densest and a share of nothing is no number (they once read
    // "0,00 %" and "0,00 / 0,00").
    CountingGrid.LoadLinearList(TLinearList{});
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_EQ(Panel->findChild<QLabel*>(QStringLiteral("lblMaximum"))->text(), QStringLiteral("---"));
    EXPECT_EQ(maximum->text(), QStringLiteral("---"));

    // No manager is told apart from no data: empty data read "0" and "---", while an unbound panel
    // leaves the count blank and locks the cap field.
    Panel->SetIsolinienManager(nullptr);
    EXPECT_TRUE(count->text().isEmpty());
    EXPECT_TRUE(Kalotte->isReadOnly());
    EXPECT_EQ(CountingGrid.OnChangeBroadcast().Count(), 1) << "only the manager's own registration stays";
}
} // namespace
