#include "UI/Harnisch/DlgHarnisch.h"

#include "HostileNumbers.h"
#include "LocaleGuard.h"
#include "Mathematik/Contourierer.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Harnisch/DDIHarnisch.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "Model/TestFiles.h"
#include "TestFixtures.h"
#include "UI/Base/BlockedWork.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Base/WindowTexts.h"
#include "UI/Harnisch/DlgHarnischIsolinien.h"
#include "UI/Harnisch/DlgHarnischPlugInBase.h"
#include "UI/Harnisch/DlgMatchingHarnischInputPlugIn.h"
#include "UI/Harnisch/LocationListBox.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QRegion>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{

const QString CTwoLocations = QStringLiteral(VLT_FIXTURES "/hd/two-locations.hd");

class DlgHarnisch : public testing::Test
{
protected:
    DlgHarnisch() : Window(NewWindow()) { QApplication::clipboard()->clear(); }
    ~DlgHarnisch() override { Dispose(Window); }

    static TDlgHarnisch* NewWindow() { return TDlgBase::CreateForm<TDlgHarnisch>(); }
    static void Dispose(TDlgHarnisch* AWindow)
    {
        AWindow->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        delete AWindow;
    }

    static QAction* Act(TDlgHarnisch* AWindow, const char* AName)
    {
        auto* action = AWindow->findChild<QAction*>(AName);
        EXPECT_NE(action, nullptr) << AName;
        return action;
    }
    QAction* Act(const char* AName) const { return Act(Window, AName); }
    template <class T> static T* Control(TDlgHarnisch* AWindow, const char* AName)
    {
        auto* control = AWindow->findChild<T*>(AName);
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    template <class T> T* Control(const char* AName) const { return Control<T>(Window, AName); }
    TPlotInfoHarnischDaten& Doc() const { return *Window->PlotInfo(); }
    TDrawGrid& Grid() const { return *Control<TDrawGrid>("edHarnischData"); }
    TLocationListBox& List() const { return *Control<TLocationListBox>("edLocations"); }

    // The names of the locations, in order.
    static std::vector<std::string> Names(const TPlotInfoHarnischDaten& ADocument)
    {
        std::vector<std::string> names;
        for (int i = 0; i < ADocument.Locations().Count(); ++i)
            names.push_back(ADocument.Locations()[i].Name());
        return names;
    }
    static int Rows(const TPlotInfoHarnischDaten& ADocument, int ALocation)
    {
        return int(ADocument.Locations()[ALocation].List().size());
    }
    // A complete row in the selected location: plane, striation, sense and certainty.
    static void AddRow(TPlotInfoHarnischDaten& ADocument, const char* APlaneAlpha, const char* APlanePhi,
                       const char* ALinearAlpha, const char* ALinearPhi, const char* ASense = "Normal",
                       const char* ACertainty = "4 Sehr sicher")
    {
        const int row = int(ADocument.GetUserInput()->size());
        ADocument.UpdateInput(row, pidPlaneAlpha, APlaneAlpha);
        ADocument.UpdateInput(row, pidPlanePhi, APlanePhi);
        ADocument.UpdateInput(row, pidLinearAlpha, ALinearAlpha);
        ADocument.UpdateInput(row, pidLinearPhi, ALinearPhi);
        ADocument.UpdateInput(row, pidVersatz, ASense);
        ADocument.UpdateInput(row, pidCertainty, ACertainty);
    }
    // The two-location file shown, with a reverse and a sinistral datum added to its first
    // location.
    void ShowTheFileWithTwoRowsMore() const
    {
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
        Window->OpenFile(CTwoLocations);
        AddRow(Doc(), "200", "30", "200", "30", "Reverse");
        AddRow(Doc(), "80", "70", "170", "0", "Sinistral");
    }
    // The window the clone command opens, cloned as the user clones the window.
    TDlgHarnisch* Clone() const
    {
        {
            const TDlgBase::TCommandScope command(Window);
            Act("ActClone")->trigger();
        }
        TDlgHarnisch* clone = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TDlgHarnisch*>(widget); window != nullptr && window != Window)
                clone = window;
        return clone;
    }
    // The plot as a new window shows it, opened on the same document with the same certainty
    // filter, at the size of this window's plot.
    void ExpectAFreshWindowShows(const QImage& APlot, const char* AAfter) const
    {
        TDlgHarnisch* fresh = NewWindow();
        fresh->PlotInfo()->LoadFromBytes(Doc().SaveToBytes());
        fresh->PlotInfo()->SetSelectionOfCertainty(Doc().SelectionOfCertainty());
        fresh->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh));
        auto* freshPlot = Control<TDiagrammPaintBox>(fresh, "pbPlot");
        freshPlot->resize(APlot.size());
        EXPECT_EQ(APlot, freshPlot->grab().toImage()) << AAfter;
        Dispose(fresh);
    }
    // Whether a pick list of the grid shows its entries.
    bool ListIsOpen() const
    {
        auto* box = qobject_cast<QComboBox*>(Grid().Editor());
        return box != nullptr && box->view()->isVisible();
    }
    // A key where it goes on a screen: into the open list while there is one.
    void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) const
    {
        if (ListIsOpen())
            QTest::keyClick(qobject_cast<QComboBox*>(Grid().Editor())->view(), AKey, AModifiers);
        else
            PressKey(Grid(), AKey, AModifiers);
    }
    // The centre of a list entry, in the list's viewport.
    QPoint EntryAt(int AIndex) const { return List().visualItemRect(List().item(AIndex)).center(); }
    QPoint BelowTheEntries() const
    {
        return QPoint(5, List().visualItemRect(List().item(List().count() - 1)).bottom() + 20);
    }

    TScriptedDialogs Dialogs;
    TDlgHarnisch* Window;
};

TEST_F(DlgHarnisch, ANewWindowHasOneLocationAnEmptyRowItsControlsAndMenus)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Harnischflächen und -lineare"));
    EXPECT_EQ(Names(Doc()), std::vector<std::string>{"Ort 1"});
    EXPECT_EQ(Doc().SelectedLocation(), 0);
    EXPECT_EQ(List().count(), 1);
    EXPECT_EQ(List().currentRow(), 0);
    EXPECT_EQ(List().item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Grid().RowCount(), 2) << "the title row and one empty data row";
    EXPECT_TRUE(Grid().HasOption(goEditing));
    EXPECT_FALSE(Doc().DataIsUnsaved()) << "an empty location is nothing to lose";
    EXPECT_FALSE(Control<QLabel>("lblTracker")->isVisible());
    EXPECT_EQ(Control<QComboBox>("edProjection")->currentIndex(), ptLambert);
    EXPECT_EQ(Control<QComboBox>("edSphere")->currentIndex(), stLower);
    EXPECT_EQ(Control<QComboBox>("edTracker")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("edDisplayKind")->currentIndex(), 0);
    EXPECT_EQ(Control<QTabBar>("edFormSelector")->currentIndex(), 0);
    EXPECT_EQ(Control<QTabBar>("edFormSelector")->tabText(4), QStringLiteral("Suche"));
    const QList<QCheckBox*> certainties = Control<QGroupBox>("edCertainty")->findChildren<QCheckBox*>();
    ASSERT_EQ(certainties.size(), 5);
    EXPECT_EQ(certainties[0]->text(), QStringLiteral("4 Sehr sicher"));
    EXPECT_EQ(certainties[4]->text(), QStringLiteral("0 Unsicher"));
    for (QCheckBox* box : certainties)
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    for (const char* button : {"btnLocationAdd", "btnLocationEdit", "btnLocationDelete", "btnLocationSplit"})
    {
        auto* picture = Control<QToolButton>(button);
        EXPECT_EQ(picture->toolButtonStyle(), Qt::ToolButtonIconOnly) << button << ": only the picture shows";
        EXPECT_FALSE(picture->icon().isNull()) << button;
    }
    // Every picture of the plot shows the layers of the document in their fixed order.
    const std::vector<TRIBase*>& drawn = Window->DiagrammPlot()->RIList();
    ASSERT_EQ(int(drawn.size()), Doc().RenderItems().Count());
    for (int i = 0; i < Doc().RenderItems().Count(); ++i)
        EXPECT_EQ(drawn[std::size_t(i)], Doc().RenderItems()[i]) << i;

    const std::vector<std::pair<const char*, std::vector<std::string>>> menus = {
        {"mnDatei", {"ActNew", "ActOpen", "ActImport", "ActAppend", "ActSaveAs", "", "ActClose"}},
        {"mnOrte", {"ActLocationAdd", "ActLocationEdit", "ActLocationDelete"}},
        {"mnDaten", {"ActAppend", "ActPasteFromClipboard"}},
        {"mnPlot", {"ActPlotSaveAs"}},
        {"mnFenster", {"ActClone"}},
        {"pmHarnischData", {"ActAppend", "ActPasteFromClipboard"}},
        {"pmPlot", {"ActPlotSaveAs", "", "ActSetSigma1", "ActSetSigma3"}},
    };
    for (const auto& [menuName, entries] : menus)
    {
        auto* menu = Control<QMenu>(menuName);
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> shown;
        for (QAction* entry : menu->actions())
            shown.push_back(entry->objectName().toStdString());
        EXPECT_EQ(shown, entries) << menuName;
    }
    // The file commands take the platform's keys (WindowShortcutsTest); no other action has one.
    const QStringList fileCommands{"ActNew", "ActOpen", "ActSaveAs", "ActClose"};
    for (QAction* action : Window->findChildren<QAction*>())
        EXPECT_EQ(action->shortcut().isEmpty(), !fileCommands.contains(action->objectName()))
            << action->objectName().toStdString();
    for (const char* control : {"pbPlot", "edHarnischData"})
        EXPECT_EQ(Control<QWidget>(control)->contextMenuPolicy(), Qt::CustomContextMenu) << control;
}

// The indicator column shows how far the typed striation lies off its plane; the cursor row is
// marked with a black triangle.
TEST_F(DlgHarnisch, IndicatorColumnShowsTheStatusAndTheCursorRow)
{
    struct TCase
    {
        const char* Name;
        const char* LinearAlpha;
        const char* LinearPhi;
        const char* Certainty;
        THarnischStatus Status;
        bool Filled;
        TGraphicsColor Color;
    };
    const TCase cases[] = {
        {"in its plane", "120", "45", "4 Sehr sicher", hsOK, false, 0},
        {"5 degrees off", "120", "40", "4 Sehr sicher", hsAdjustable, true, 0x00FFFF},
        {"35 degrees off", "120", "10", "4 Sehr sicher", hsNotAdjustable, true, 0x800080},
        {"a field missing", "120", "45", "", hsWrong, true, 0x0000FF},
    };
    for (const TCase& c : cases)
        AddRow(Doc(), "120", "45", c.LinearAlpha, c.LinearPhi, "Normal", c.Certainty);
    ASSERT_EQ(Grid().RowCount(), 5);
    for (int i = 0; i < 4; ++i)
    {
        const TCase& c = cases[i];
        ASSERT_EQ((*Doc().GetUserInput())[std::size_t(i)]->GetStatus(), c.Status) << c.Name;
        const std::vector<TCanvasCall> fills = DrawCell(Grid(), 0, i + 1, coFillRect);
        ASSERT_EQ(fills.size(), c.Filled ? 1u : 0u) << c.Name;
        if (c.Filled)
            EXPECT_EQ(fills[0].Brush.Color, c.Color) << c.Name;
    }
    Grid().SetRow(3);
    for (int row = 1; row <= 4; ++row)
    {
        const std::vector<TCanvasCall> marker = DrawCell(Grid(), 0, row, coPolygon);
        ASSERT_EQ(marker.size(), row == 3 ? 1u : 0u) << row;
        if (row == 3)
        {
            EXPECT_EQ(marker[0].Brush.Color, 0x000000u);
            EXPECT_EQ(marker[0].Points, (std::vector<TPoint>{{4, 4}, {4, 16}, {76, 10}})) << "in an 80 x 20 cell";
        }
    }
    // Texts right-aligned 3 pixels from the edge; the sense in the user's language.
    const std::vector<TCanvasCall> azimuth = DrawCell(Grid(), 2, 1, coText);
    ASSERT_EQ(azimuth.size(), 1u);
    EXPECT_EQ(azimuth[0].Text, "120");
    EXPECT_EQ(azimuth[0].Points[0].X, 80 - 3 * 7 - 3);
    EXPECT_EQ(CellText(Grid(), 6, 1), "Normal");
    EXPECT_EQ(CellText(Grid(), 7, 1), "4 Sehr sicher");
}

// Typing into the empty row creates the datum, selected; Enter goes right, then down; sense and
// certainty are chosen from lists. The indicator is red until all six fields are valid.
TEST_F(DlgHarnisch, TypingARowCreatesTheDatumAndEnterAdvancesRightThenDown)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    EXPECT_EQ(Grid().TitleRowLines(), 2) << "the titles show on two lines";
    ClickCell(Grid(), 2, 1);
    TypeText(Grid(), "120");
    ASSERT_EQ(Rows(Doc(), 0), 1);
    const THarnischUserInput& input = *(*Doc().GetUserInput())[0];
    EXPECT_TRUE(input.Selected);
    EXPECT_EQ(input.PlaneAlpha(), "120");
    EXPECT_EQ(DrawCell(Grid(), 0, 1, coFillRect).at(0).Brush.Color, 0x0000FFu) << "red while incomplete";
    PressKey(Grid(), Qt::Key_Return);
    EXPECT_EQ(Grid().Col(), 3);
    for (const char* value : {"45", "120", "45"})
    {
        TypeText(Grid(), value);
        PressKey(Grid(), Qt::Key_Return);
    }
    ASSERT_EQ(Grid().Col(), 6);
    // The pick lists offer the texts of the language in their order and store the codes.
    const auto choose = [&](int AEntry)
    {
        Grid().ShowEditor();
        auto* box = qobject_cast<QComboBox*>(Grid().Editor());
        EXPECT_NE(box, nullptr);
        if (box == nullptr)
            return QStringList();
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        box->setCurrentIndex(AEntry);
        emit box->activated(AEntry);
        PressKey(Grid(), Qt::Key_Return);
        return entries;
    };
    EXPECT_EQ(choose(2), (QStringList{"Normal", "Reverse", "Dextral", "Sinistral", "Unbekannt"}));
    EXPECT_EQ(input.Direction(), "Dextral");
    EXPECT_EQ(Grid().Col(), 7);
    EXPECT_EQ(choose(1), (QStringList{"4 Sehr sicher", "3 Eher sicher", "2 Wenig sicher", "1 Na ja", "0 Unsicher"}));
    EXPECT_EQ(input.Certainty(), "3 Eher sicher");
    EXPECT_EQ(input.GetStatus(), hsOK);
    EXPECT_TRUE(DrawCell(Grid(), 0, 1, coFillRect).empty()) << "a datum in its plane keeps the colour";
    EXPECT_EQ(Control<QLabel>("lblCountData")->text(), QStringLiteral("1"));
    // After the last cell Enter goes on to the plane azimuth of a new row, as Down adds it.
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(Grid().Col(), 2);
}

// Tab takes what is typed along the row, and a pick list drops down at the key typed into it, as
// wide as its longest entry. Tab once left the grid, and "61", "115" and "59" typed after it went
// nowhere; the German certainty list showed "4 Sehr siche".
TEST_F(DlgHarnisch, TabTakesTheTypingAlongTheRowAndPickListsOpenOnAKey)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    ClickCell(Grid(), 2, 1);
    for (const char* value : {"135", "61", "115", "59"})
    {
        TypeText(Grid(), value);
        PressKey(Grid(), Qt::Key_Tab);
    }
    ASSERT_EQ(Rows(Doc(), 0), 1);
    const THarnischUserInput& input = *(*Doc().GetUserInput())[0];
    EXPECT_EQ(input.PlaneAlpha(), "135");
    EXPECT_EQ(input.PlanePhi(), "61");
    EXPECT_EQ(input.LinearAlpha(), "115");
    EXPECT_EQ(input.LinearPhi(), "59");
    EXPECT_EQ(Grid().Col(), 6);
    EXPECT_TRUE(Grid().hasFocus() || Grid().isAncestorOf(QApplication::focusWidget()));

    TypeText(Grid(), "D");
    EXPECT_EQ(input.Direction(), "Dextral");
    auto* box = qobject_cast<QComboBox*>(Grid().Editor());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    box->hidePopup();
    PressKey(Grid(), Qt::Key_Tab);
    EXPECT_EQ(Grid().Col(), 7);
    TypeText(Grid(), "2");
    EXPECT_EQ(input.Certainty(), "2 Wenig sicher");
    box = qobject_cast<QComboBox*>(Grid().Editor());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    box->hidePopup();
    EXPECT_GE(box->width(), box->sizeHint().width()) << "no entry is cut";
    EXPECT_TRUE(NoTextIsCut(*Window));
    PressKey(Grid(), Qt::Key_Tab);
    EXPECT_EQ(Grid().Row(), 2) << "on into the next row";
    EXPECT_EQ(Grid().Col(), 2);
    PressKey(Grid(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Grid().Row(), 1) << "and back";
    EXPECT_EQ(Grid().Col(), 7);
}

// Rows typed with Tab alone, the sense and the certainty chosen in their open lists: Tab closes
// a list with its choice and goes on, past the last cell into a new row. That row, left empty, is
// not saved: the file holds the typed rows and opens again with them alone. The open list once
// kept the Tab and took the next digit as a search, and the empty row was saved and came back red.
TEST_F(DlgHarnisch, RowsTypedWithTabThroughTheOpenListsAreSavedWithoutTheEmptyRow)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    ClickCell(Grid(), 2, 1);
    for (const char* row : {"120 45 120 45 N 2", "200 30 200 30 S 4"})
    {
        for (const QString& cell : QString::fromLatin1(row).split(QLatin1Char(' ')))
        {
            TypeText(Grid(), cell.toLatin1().constData());
            if (cell.size() == 1)
                ASSERT_TRUE(QTest::qWaitFor([this] { return ListIsOpen(); })) << cell.toStdString();
            Key(Qt::Key_Tab);
        }
    }
    ASSERT_EQ(Rows(Doc(), 0), 3) << "two typed rows and the empty one Tab went on into";
    EXPECT_EQ(Grid().Row(), 3);
    EXPECT_EQ(Grid().Col(), 2);
    const std::vector<std::pair<std::string, std::string>> expected = {{"Normal", "2 Wenig sicher"},
                                                                       {"Sinistral", "4 Sehr sicher"}};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const THarnischUserInput& input = *(*Doc().GetUserInput())[i];
        EXPECT_EQ(std::make_pair(std::string(input.Direction()), std::string(input.Certainty())), expected[i]);
    }
    EXPECT_EQ((*Doc().GetUserInput())[0]->PlaneAlpha(), "120");
    EXPECT_EQ((*Doc().GetUserInput())[1]->LinearPhi(), "30");
    EXPECT_TRUE((*Doc().GetUserInput())[2]->IsEmpty());

    QTemporaryDir dir;
    const QString hd = dir.filePath("getippt.hd");
    Dialogs->AnswerFileName(hd);
    Act("ActSaveAs")->trigger();
    Window->OpenFile(hd);
    ASSERT_EQ(Rows(Doc(), 0), 2) << "the empty row was not saved";
    for (const auto& input : *Doc().GetUserInput())
        EXPECT_EQ(input->GetStatus(), hsOK);
}

// Return after the certainty, the last cell of a row, goes on to the plane azimuth of the next
// row, added as Down adds it, so that the next datum is typed where the keys go. Return once left
// the cursor in the certainty: "200" typed next chose "2 Wenig sicher" there and lost "00", and
// the "50" after Tab landed in the next row's dip direction.
TEST_F(DlgHarnisch, ReturnAfterTheCertaintyGoesOnToTheNextRow)
{
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    InBothLanguages(
        [&](const std::string&)
        {
            Act("ActLocationAdd")->trigger();
            const int location = Doc().SelectedLocation();
            for (const char* typed :
                 {"100 Tab", "40 Tab", "100 Tab", "40 Tab", "N Tab", "3 Return", "200 Tab", "50 Tab"})
            {
                const QStringList parts = QString::fromLatin1(typed).split(QLatin1Char(' '));
                TypeText(Grid(), parts[0].toLatin1().constData());
                if (parts[0].size() == 1)
                    ASSERT_TRUE(QTest::qWaitFor([this] { return ListIsOpen(); })) << typed;
                Key(parts[1] == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
            }
            ASSERT_EQ(Rows(Doc(), location), 2);
            const THarnischUserInput& first = *Doc().Locations()[location].List()[0];
            EXPECT_EQ(first.PlaneAlpha(), "100");
            EXPECT_EQ(first.PlanePhi(), "40");
            EXPECT_EQ(first.LinearAlpha(), "100");
            EXPECT_EQ(first.LinearPhi(), "40");
            EXPECT_EQ(first.Direction(), "Normal");
            EXPECT_EQ(first.Certainty(), "3 Eher sicher") << "the certainty chosen stays";
            const THarnischUserInput& second = *Doc().Locations()[location].List()[1];
            EXPECT_EQ(second.PlaneAlpha(), "200");
            EXPECT_EQ(second.PlanePhi(), "50");
            EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(4, 2));
        });
}

// Moving down from the last row appends a selected empty datum; moving up out of it again takes
// it away unless something was typed. Down from the empty row of a location without data once
// made two empty data, and moving up took only one of them away.
TEST_F(DlgHarnisch, DownFromTheLastRowAndBackUpLeavesNoEmptyDatum)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    ClickCell(Grid(), 2, 1);
    PressKey(Grid(), Qt::Key_Down);
    PressKey(Grid(), Qt::Key_Up);
    EXPECT_EQ(Rows(Doc(), 0), 0);
    EXPECT_EQ(Grid().RowCount(), 2);

    AddRow(Doc(), "120", "45", "120", "45");
    PressKey(Grid(), Qt::Key_Down);
    ASSERT_EQ(Rows(Doc(), 0), 2);
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_TRUE((*Doc().GetUserInput())[1]->Selected) << "a new row starts selected";
    PressKey(Grid(), Qt::Key_Up);
    EXPECT_EQ(Rows(Doc(), 0), 1);
    EXPECT_EQ(Grid().RowCount(), 2);

    PressKey(Grid(), Qt::Key_Down);
    TypeText(Grid(), "7");
    PressKey(Grid(), Qt::Key_Escape);
    TypeText(Grid(), "7");
    PressKey(Grid(), Qt::Key_Up);
    ASSERT_EQ(Rows(Doc(), 0), 2) << "a row with text stays";
    EXPECT_EQ((*Doc().GetUserInput())[1]->PlaneAlpha(), "7");
}

// A press on the indicator cell of a row starts its drag at once; offscreen the drag ends at once.
TEST_F(DlgHarnisch, APressOnTheIndicatorDragsTheRow)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    AddRow(Doc(), "120", "45", "120", "45");
    QTest::mousePress(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, Grid().CellRect(0, 1).center());
    QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, Grid().CellRect(0, 1).center());
    EXPECT_EQ(Window->edHarnischDataStartDrag(), nullptr) << "the drag took the row and forgot it";
    EXPECT_EQ(Rows(Doc(), 0), 1);
}

// Sense and certainty are stored as the document's codes whatever the language shows.
TEST_F(DlgHarnisch, SenseAndCertaintyShowInTheUsersLanguageAndAreStoredAsCodes)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    manager.ChangeLanguage("en");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    Grid().OnSetEditText(&Grid(), 6, 1, "Dextral");
    Grid().OnSetEditText(&Grid(), 7, 1, "2 Probable");
    Grid().OnSetEditText(&Grid(), 6, 1, "Unknown");
    const THarnischUserInput& input = *(*Doc().GetUserInput())[0];
    EXPECT_EQ(input.Direction(), "Unbekannt");
    EXPECT_EQ(input.Certainty(), "2 Wenig sicher");
    EXPECT_EQ(CellText(Grid(), 7, 1), "2 Probable");
    std::string edited;
    Grid().OnGetEditText(&Grid(), 6, 1, edited);
    EXPECT_EQ(edited, "Unknown");
    EXPECT_EQ(Control<QGroupBox>("edCertainty")->findChildren<QCheckBox*>()[1]->text(),
              QStringLiteral("3 Very probable"));
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(CellText(Grid(), 7, 1), "2 Wenig sicher");
}

TEST_F(DlgHarnisch, CheckBoxesAndTheDeleteButtonActOnTheirRow)
{
    AddRow(Doc(), "120", "45", "120", "45");
    AddRow(Doc(), "200", "30", "200", "30");
    EXPECT_EQ(Control<QLabel>("lblCountData")->text(), QStringLiteral("2"));
    TCheckBoxState state = cbGrayed;
    Grid().OnGetCheckboxState(&Grid(), 1, 1, state);
    EXPECT_EQ(state, cbChecked);
    Grid().OnSetCheckboxState(&Grid(), 1, 1, cbUnchecked);
    EXPECT_FALSE((*Doc().GetUserInput())[0]->Selected);
    EXPECT_EQ(Control<QLabel>("lblCountData")->text(), QStringLiteral("1"));
    Grid().OnGetCheckboxState(&Grid(), 1, 3, state);
    EXPECT_EQ(state, cbGrayed) << "beyond the data";

    Grid().OnButtonClick(&Grid(), 8, 1);
    ASSERT_EQ(Rows(Doc(), 0), 1);
    EXPECT_EQ((*Doc().GetUserInput())[0]->PlaneAlpha(), "200");
    Grid().OnButtonClick(&Grid(), 8, 1);
    EXPECT_EQ(Rows(Doc(), 0), 0);
    EXPECT_EQ(Grid().RowCount(), 2);
    // The empty row of a location without data has nothing to delete: it once raised the
    // document's index error.
    EXPECT_NO_THROW(Grid().OnButtonClick(&Grid(), 8, 1));
    EXPECT_EQ(Rows(Doc(), 0), 0);
}

TEST_F(DlgHarnisch, AValueTypedIntoARowPaintsThatRowAlone)
{
    for (int i = 0; i < 4; ++i)
        AddRow(Doc(), "120", "45", "120", "45");
    Window->show();
    QApplication::processEvents();
    // What the table's cells paint after each change.
    struct TPainted : QObject
    {
        QRegion Region;
        bool eventFilter(QObject* /*AWatched*/, QEvent* AEvent) override
        {
            if (AEvent->type() == QEvent::Paint)
                Region += static_cast<QPaintEvent*>(AEvent)->region();
            return false;
        }
    } painted;
    QWidget* const cells = Grid().viewport();
    cells->installEventFilter(&painted);
    const auto paintedAfter = [&](const std::function<void()>& AChange)
    {
        painted.Region = QRegion();
        AChange();
        QApplication::processEvents();
        return painted.Region.boundingRect();
    };
    const QRect row = Grid().CellRect(0, 3);
    const QRect typed = paintedAfter([&] { Doc().UpdateInput(2, pidVersatz, "Dextral"); });
    EXPECT_EQ(typed.top(), row.top());
    EXPECT_EQ(typed.height(), row.height());
    EXPECT_EQ(paintedAfter([&] { Doc().UpdateInput(4, pidPlaneAlpha, "10"); }), cells->rect()) << "a row appended";
    EXPECT_EQ(paintedAfter([&] { Doc().DeleteInput(0); }), cells->rect()) << "a row deleted";
    cells->removeEventFilter(&painted);
}

TEST_F(DlgHarnisch, CountsAndTheCertaintyFilterFollowTheDocument)
{
    // Without data every cell counts 0, and the fullest cell's share of no data is no number (it
    // once read "0.00 %").
    EXPECT_EQ(Control<QLabel>("lblCountData")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLabel>("lblMaximum")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLabel>("lblMinimum")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLabel>("lblBandMaximum")->text(), QStringLiteral("---"));

    Window->OpenFile(CTwoLocations);
    ASSERT_EQ(Doc().Locations().Count(), 2);
    EXPECT_EQ(Control<QLabel>("lblCountData")->text(), QString::number(Doc().SelectedHarnischData().size()));
    const TCountingGridRightDihedral& grid = Doc().CGDihedral();
    EXPECT_EQ(Control<QLabel>("lblMaximum")->text(), QString::number(grid.MaxValue()));
    EXPECT_EQ(Control<QLabel>("lblMinimum")->text(), QString::number(grid.GetMinValue()));
    EXPECT_EQ(Control<QLabel>("lblBandMaximum")->text().toStdString(),
              Format("%f %%", {grid.GetMaxValueInPercent()}, LocaleFormatSettings()));
    EXPECT_GT(grid.MaxValue(), 0);

    // Item k stands for certainty 4 - k: unchecking "4 Sehr sicher" takes the normal fault out.
    const QList<QCheckBox*> boxes = Control<QGroupBox>("edCertainty")->findChildren<QCheckBox*>();
    const std::size_t before = Doc().SelectedHarnischData().size();
    boxes[0]->click();
    EXPECT_EQ(Doc().SelectionOfCertainty(), CAllHarnischCertainties & ~HarnischCertaintyBit(hicFour));
    EXPECT_EQ(Doc().SelectedHarnischData().size(), before - 1);
    EXPECT_EQ(Control<QLabel>("lblCountData")->text(), QString::number(before - 1));
    EXPECT_FALSE(Doc().DataIsUnsaved()) << "the file keeps no filter: closing loses nothing";
    // The document's filter shows in the boxes.
    Doc().SetSelectionOfCertainty(HarnischCertaintyBit(hicTwo));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(boxes[k]->isChecked(), k == 2) << k;
}

// Adding names and selects a location; the name editor sits beside the check box and takes a
// name on Enter only when it is not blank; Escape and leaving it keep the old name.
TEST_F(DlgHarnisch, LocationsAreAddedRenamedDeletedSplitAndChecked)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Act("ActLocationAdd")->trigger();
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Ort 1", "Ort 2"}));
    EXPECT_EQ(Doc().SelectedLocation(), 1);
    EXPECT_EQ(List().currentRow(), 1);

    auto* editor = Control<QLineEdit>("edLocationName");
    const auto rename = [&](const QString& AText, Qt::Key AKey)
    {
        Act("ActLocationEdit")->trigger();
        EXPECT_TRUE(editor->isVisible());
        editor->setText(AText);
        QTest::keyClick(editor, AKey);
    };
    Act("ActLocationEdit")->trigger();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("Ort 2"));
    const QRect item = List().visualItemRect(List().item(1));
    const int indent = List().style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &List()) + 6;
    EXPECT_EQ(editor->geometry().topLeft(),
              List().viewport()->mapTo(editor->parentWidget(), item.topLeft()) + QPoint(indent, 0));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());

    rename(QStringLiteral("   "), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible()) << "a blank name is refused";
    EXPECT_EQ(Doc().Locations()[1].Name(), "Ort 2");
    rename(QStringLiteral(" Steinbruch "), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Doc().Locations()[1].Name(), " Steinbruch ") << "the name as typed";
    EXPECT_EQ(List().item(1)->text(), QStringLiteral(" Steinbruch "));
    rename(QStringLiteral("Verworfen"), Qt::Key_Escape);
    EXPECT_EQ(Doc().Locations()[1].Name(), " Steinbruch ");
    // Going on elsewhere takes the name, as leaving a grid takes its row; a blank one is dropped.
    Act("ActLocationEdit")->trigger();
    editor->setText(QStringLiteral("Verloren"));
    List().setFocus();
    EXPECT_FALSE(editor->isVisible()) << "leaving the editor hides it";
    EXPECT_EQ(Doc().Locations()[1].Name(), "Verloren");
    Act("ActLocationEdit")->trigger();
    editor->setText(QStringLiteral(" "));
    List().setFocus();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Doc().Locations()[1].Name(), "Verloren");
    rename(QStringLiteral(" Steinbruch "), Qt::Key_Return);
    // Enter in the list opens the editor on the selected entry.
    QTest::keyClick(&List(), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);

    // Splitting: the selected rows into a checked ".s", the others into an unchecked ".u".
    List().setCurrentRow(0);
    AddRow(Doc(), "120", "45", "120", "45");
    AddRow(Doc(), "200", "30", "200", "30");
    Doc().UpdateInput(1, pidSelected, "0");
    Act("ActLocationSplit")->trigger();
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Ort 1", "Ort 1.s", "Ort 1.u", " Steinbruch "}));
    EXPECT_EQ(List().item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Rows(Doc(), 1), 1);
    EXPECT_EQ(Rows(Doc(), 2), 1);

    // The check mark of the entry clicked, not of the selected one, switches its location.
    List().item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Doc().Locations()[1].Selected());
    EXPECT_TRUE(Doc().Locations()[0].Selected());
    EXPECT_EQ(Doc().SelectedLocation(), 0);

    Act("ActLocationDelete")->trigger();
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Ort 1.s", "Ort 1.u", " Steinbruch "}));
    EXPECT_EQ(Doc().SelectedLocation(), -1);
    EXPECT_EQ(List().currentRow(), -1);
    EXPECT_FALSE(Grid().HasOption(goEditing)) << "no location, no editing";
    EXPECT_EQ(Grid().RowCount(), 2);
    for (const char* action : {"ActLocationEdit", "ActLocationDelete", "ActLocationSplit", "ActAppend"})
        EXPECT_FALSE(Act(action)->isEnabled()) << action;
    List().setCurrentRow(2);
    EXPECT_EQ(Doc().SelectedLocation(), 2);
    for (const char* action : {"ActLocationEdit", "ActLocationDelete", "ActLocationSplit", "ActAppend"})
        EXPECT_TRUE(Act(action)->isEnabled()) << action;
}

TEST_F(DlgHarnisch, PasteNeedsTextOnTheClipboardAndASelectedLocation)
{
    EXPECT_FALSE(Act("ActPasteFromClipboard")->isEnabled());
    QApplication::clipboard()->setText("120\t45\t120\t-45\td\t2\r\n200\t30\t200\t30\r\n");
    EXPECT_TRUE(Act("ActPasteFromClipboard")->isEnabled());
    Act("ActPasteFromClipboard")->trigger();
    Act("ActPasteFromClipboard")->trigger();
    ASSERT_EQ(Rows(Doc(), 0), 4) << "pasting appends";
    const THarnischUserInput& first = *(*Doc().GetUserInput())[0];
    EXPECT_EQ(first.Direction(), "Dextral");
    EXPECT_EQ(first.Certainty(), "2 Wenig sicher");
    EXPECT_EQ(Grid().RowCount(), 5);
    List().setCurrentRow(-1);
    EXPECT_FALSE(Act("ActPasteFromClipboard")->isEnabled());
    Act("ActLocationAdd")->trigger();
    EXPECT_TRUE(Act("ActPasteFromClipboard")->isEnabled());
    QApplication::clipboard()->clear();
    EXPECT_FALSE(Act("ActPasteFromClipboard")->isEnabled());
}

// A pasted table is one change: the window hears of the rows and of the analysed data once, and
// each pasted row is what a fresh parse of its texts gives, also where a code overrides the sign
// of the plunge or a text does not parse.
// A row keeps whole degrees: a pasted decimal is refused with its reason beside the row without
// its plunge, where it once joined red, out of the analysis, without a word.
TEST_F(DlgHarnisch, APasteSignalsOnceAndKeepsEachRowAsItsTextsParse)
{
    const TLocaleGuard german(GermanLocale());
    int inputSignals = 0;
    int dataSignals = 0;
    Doc().HarnischInputHasChangedBroadcast().RegisterCallback(
        this, [&](int, TObject*) { ++inputSignals; }, 0);
    Doc().SelectionOfHarnischDataHasChangedBroadcast().RegisterCallback(
        this, [&](int, TObject*) { ++dataSignals; }, 0);
    QApplication::clipboard()->setText("90\t60\t90\t-60\r\n"
                                       "90\t60\t90\t60\ts\t1\tn\r\n"
                                       "90\t60,5\t90\t60\r\n"
                                       "Titel\t90\t60\t90\t60\tU\r\n"
                                       "90\t60\t90\r\n");
    // The decimal and the row without its plunge are told, and the user takes the others.
    Dialogs->AnswerButton(QMessageBox::Yes);
    Act("ActPasteFromClipboard")->trigger();
    ASSERT_FALSE(Dialogs->Calls().empty());
    const QString told = Dialogs->Calls().back().Text;
    EXPECT_TRUE(told.contains(QStringLiteral("2 von 5 Zeilen"))) << told.toStdString();
    EXPECT_TRUE(
        told.contains(QStringLiteral("Zeile 3 enthält „60,5“. ") + QString::fromStdString(Quantity(qkWholeDip).Rule())))
        << told.toStdString();
    Doc().HarnischInputHasChangedBroadcast().UnregisterCallback(this, 0);
    Doc().SelectionOfHarnischDataHasChangedBroadcast().UnregisterCallback(this, 0);
    EXPECT_EQ(inputSignals, 1);
    EXPECT_EQ(dataSignals, 1);
    ASSERT_EQ(Rows(Doc(), 0), 3) << "the decimal and the row without its plunge are left out";
    const std::vector<std::vector<std::string>> expected = {
        {"90", "60", "90", "60", "Normal", "4 Sehr sicher"},
        {"90", "60", "90", "60", "Normal", "1 Na ja"},
        {"90", "60", "90", "60", "Unbekannt", "4 Sehr sicher"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const THarnischUserInput& row = *(*Doc().GetUserInput())[i];
        const std::vector<std::string> texts = {std::string(row.PlaneAlpha()),  std::string(row.PlanePhi()),
                                                std::string(row.LinearAlpha()), std::string(row.LinearPhi()),
                                                std::string(row.Direction()),   std::string(row.Certainty())};
        EXPECT_EQ(texts, expected[i]) << "row " << i;
        const auto parsed = row.Clone();
        EXPECT_EQ(row.Valid(), parsed->Valid()) << "row " << i;
        EXPECT_EQ(row.GetStatus(), parsed->GetStatus()) << "row " << i;
        EXPECT_EQ(row.GetData().Plane, parsed->GetData().Plane) << "row " << i;
        EXPECT_EQ(row.GetData().Linear, parsed->GetData().Linear) << "row " << i;
        EXPECT_EQ(row.GetData().Direction, parsed->GetData().Direction) << "row " << i;
        EXPECT_EQ(row.GetData().Certainty, parsed->GetData().Certainty) << "row " << i;
        EXPECT_TRUE(row.Selected) << "row " << i;
    }
    EXPECT_EQ(Control<QLabel>("lblCountData")->text(), "3");
}

// A first row written with the typographic minus is data, not a title above the columns: it was
// dropped as one, without a word.
TEST_F(DlgHarnisch, AFirstRowWithATypographicMinusIsPasted)
{
    QApplication::clipboard()->setText(QString::fromUtf8("130\t60\t30\t\xE2\x88\x92"
                                                         "20\r\n"
                                                         "120\t45\t130\t40\r\n"));
    Act("ActPasteFromClipboard")->trigger();
    ASSERT_EQ(Rows(Doc(), 0), 2);
    const THarnischUserInput& first = *(*Doc().GetUserInput())[0];
    EXPECT_EQ(first.PlaneAlpha(), "130");
    EXPECT_EQ(first.LinearPhi(), "20");
    EXPECT_EQ(first.Direction(), "Normal");
}

// Senses and certainties written out as the grid shows them, in either language and whichever is
// the interface's, paste as what they say, beside the one-letter codes. Every such row once became
// "Reverse" (by the sign of the plunge) and "4 Sehr sicher" without a word; a text that is neither
// is refused with what it may be, and nothing is taken, where it once joined red without a word.
TEST_F(DlgHarnisch, SensesAndCertaintiesPastedAsWordsKeepTheirValues)
{
    QApplication::clipboard()->setText("DipDir\tDip\tTrend\tPlunge\tSense\tCertainty\r\n"
                                       "117\t30\t144\t27\tNormal\t2 Wenig sicher\r\n"
                                       "31\t47\t338\t33\tSinistral\t4 Sehr sicher\r\n"
                                       "298\t28\t250\t20\tDextral\t3 Eher sicher\r\n"
                                       "117\t30\t144\t27\tUnknown\t2 Probable\r\n"
                                       "31\t47\t338\t-33\treverse\t1 Supposed\r\n"
                                       "298\t28\t250\t20\t Unbekannt \t0 Unknown\r\n");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Normal", "2 Wenig sicher"},    {"Sinistral", "4 Sehr sicher"}, {"Dextral", "3 Eher sicher"},
        {"Unbekannt", "2 Wenig sicher"}, {"Reverse", "1 Na ja"},         {"Unbekannt", "0 Unsicher"}};
    InBothLanguages(
        [&](const std::string& language)
        {
            Act("ActLocationAdd")->trigger();
            Act("ActPasteFromClipboard")->trigger();
            const THarnischUserInputList& rows = *Doc().GetUserInput();
            ASSERT_EQ(rows.size(), expected.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
            {
                EXPECT_EQ(std::make_pair(std::string(rows[i]->Direction()), std::string(rows[i]->Certainty())),
                          expected[i])
                    << "row " << i;
                EXPECT_NE(rows[i]->GetStatus(), hsWrong) << "row " << i;
            }
            // The grid shows them in the interface's language.
            const bool english = language == "en";
            EXPECT_EQ(CellText(Grid(), 6, 4), english ? "Unknown" : "Unbekannt");
            EXPECT_EQ(CellText(Grid(), 7, 1), english ? "2 Probable" : "2 Wenig sicher");
        });
    const QString rows = QApplication::clipboard()->text();
    for (const char* row : {"117\t30\t144\t27\tNormale\t2", "117\t30\t144\t27\tN\tziemlich sicher\tBemerkung"})
    {
        QApplication::clipboard()->setText(rows + QString::fromUtf8(row));
        const QByteArray before = Doc().SaveToBytes();
        const std::size_t calls = Dialogs->Calls().size();
        Act("ActPasteFromClipboard")->trigger();
        EXPECT_EQ(Doc().SaveToBytes(), before) << row;
        ASSERT_EQ(Dialogs->Calls().size(), calls + 1) << row;
        EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QString::fromUtf8(row).replace('\t', ' '))) << row;
    }
}

// Every way a number comes into the window, typed, pasted, dropped from the table editor or added
// from a file, reads the hostile texts alike: the dip is taken exactly as its quantity reads it in
// the user's notation (whole degrees, a row holds no more), or it is refused and the user is told
// why. Pasted decimals once joined red, out of the analysis, without a word.
TEST_F(DlgHarnisch, EveryDoorReadsTheHostileNumbersAsTheDipReadsThem)
{
    const TLocaleGuard german(GermanLocale());
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    QTemporaryDir dir;
    const TQuantity& dip = Quantity(qkWholeDip);
    // The dip of the last row of a new location that ADoor filled, or none; whether the user was
    // told anything.
    struct TOutcome
    {
        const THarnischUserInput* Row = nullptr;
        bool Told = false;
    };
    const auto through = [&](const std::function<void()>& ADoor)
    {
        Act("ActLocationAdd")->trigger();
        const std::size_t calls = Dialogs->Calls().size();
        ADoor();
        TOutcome outcome;
        outcome.Told = Dialogs->Calls().size() > calls || Grid().RefusalNote() != nullptr;
        const THarnischUserInputList& rows = *Doc().GetUserInput();
        if (!rows.empty() && (rows.back()->Valid() & HarnischKindBit(hikPlanePhi)) != 0)
            outcome.Row = rows.back().get();
        return outcome;
    };
    for (const THostileNumber& h : CHostileNumbers)
    {
        SCOPED_TRACE(h.Name);
        const TQuantity::TReading reading = dip.Read(h.Text, CCommaNotation);
        const bool taken = reading.Verdict == TQuantity::vTaken;
        const std::string cells = std::string("120\t") + h.Text + "\t130\t40";
        int file = 0;
        const std::vector<std::pair<const char*, std::function<void()>>> doors = {
            {"typed",
             [&]
             {
                 AddRow(Doc(), "120", "10", "130", "40");
                 ClickCell(Grid(), 3, 1);
                 Grid().ShowEditor();
                 auto* edit = qobject_cast<QLineEdit*>(Grid().Editor());
                 ASSERT_NE(edit, nullptr);
                 // Typed in the cell as the user does it with every character: pasted there.
                 QApplication::clipboard()->setText(QString::fromUtf8(h.Text));
                 QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                 PressKey(Grid(), Qt::Key_Return);
                 // The note comes once the edit has ended.
                 QCoreApplication::processEvents();
                 const THarnischUserInput& row = *Doc().GetUserInput()->back();
                 const QString hint = Grid().model()->data(Grid().model()->index(0, 3), Qt::ToolTipRole).toString();
                 EXPECT_EQ(row.PlanePhi(), h.Text) << "kept as typed";
                 EXPECT_EQ(hint.toStdString(), (row.Valid() & HarnischKindBit(hikPlanePhi)) != 0 ? "" : dip.Rule());
             }},
            {"pasted",
             [&]
             {
                 QApplication::clipboard()->setText(QString::fromStdString(cells));
                 Act("ActPasteFromClipboard")->trigger();
             }},
            {"dropped",
             [&]
             {
                 auto table = std::make_unique<TDataImportContainer>(1, 4);
                 table->SetDecimalSeparator(',');
                 for (int col = 0; col < 4; ++col)
                     table->SetText(0, col, std::vector<std::string>{"120", h.Text, "130", "40"}[std::size_t(col)]);
                 TDDIMimeData drop(std::make_unique<TDDISpreadsheetSelection>(nullptr, std::move(table)));
                 DropAt(Grid().viewport(), drop, Grid().CellRect(2, 1).center(), Qt::ControlModifier);
             }},
            {"added from a file",
             [&]
             {
                 const QString name = WriteFile(dir, ("h" + std::to_string(++file) + ".sli").c_str(),
                                                QByteArray("Titel\r\n10,10,10,10\r\n120,") + h.Text + ",130,40\r\n");
                 Dialogs->AnswerFileName(name);
                 Dialogs->AnswerButton(QMessageBox::Yes);
                 Act("ActAppend")->trigger();
                 // The good line is taken whatever the other one holds.
                 ASSERT_FALSE(Doc().GetUserInput()->empty());
                 if (Doc().GetUserInput()->size() == 1)
                     Doc().DeleteInput(0);
             }},
        };
        for (const auto& [door, run] : doors)
        {
            SCOPED_TRACE(door);
            const TOutcome outcome = through(run);
            // The answer to a question that was not asked goes.
            while (Dialogs->PendingAnswers() > 0)
                Dialogs->MessageBox(nullptr, mtConfirmation, {}, {}, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No);
            if (outcome.Row == nullptr)
            {
                // Refused: never without a word (an empty cell typed is no value at all).
                EXPECT_TRUE(outcome.Told || (std::string(door) == "typed" && IsBlankLine(h.Text)));
                continue;
            }
            EXPECT_TRUE(taken) << "taken where the dip refuses it";
            EXPECT_EQ(outcome.Row->GetData().Plane.Phi(), reading.Value);
        }
    }
}

// Dragging locations within the list once extracted the location and inserted it at the index
// taken before: a drop on a later or the last entry raised and the location was lost with its data.
TEST_F(DlgHarnisch, LocationsMoveWithinTheListWithoutLoss)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    for (int i = 0; i < 3; ++i)
        Act("ActLocationAdd")->trigger();
    List().setCurrentRow(0);
    AddRow(Doc(), "120", "45", "120", "45");
    const auto dragFrom = [&](int AIndex)
    {
        QTest::mousePress(List().viewport(), Qt::LeftButton, Qt::NoModifier, EntryAt(AIndex));
        QTest::mouseRelease(List().viewport(), Qt::LeftButton, Qt::NoModifier, EntryAt(AIndex));
        std::unique_ptr<TDDIHarnischLocation> drag = Window->edLocationsStartDrag();
        EXPECT_NE(drag, nullptr);
        if (drag)
            EXPECT_EQ(drag->LocationIndex(), AIndex);
        return TDDIMimeData(std::move(drag));
    };
    using TNames = std::vector<std::string>;
    struct TCase
    {
        const char* Name;
        int From;
        int Onto; // -1: below the entries
        TNames Expected;
    };
    // A location goes before the entry it is dropped on.
    const TCase cases[] = {
        {"onto itself", 1, 1, {"Ort 1", "Ort 2", "Ort 3", "Ort 4"}},
        {"onto an earlier entry", 2, 0, {"Ort 3", "Ort 1", "Ort 2", "Ort 4"}},
        {"onto a later entry", 0, 2, {"Ort 1", "Ort 3", "Ort 2", "Ort 4"}},
        {"onto the last entry", 0, 3, {"Ort 3", "Ort 2", "Ort 1", "Ort 4"}},
        {"below the entries", 2, -1, {"Ort 3", "Ort 2", "Ort 4", "Ort 1"}},
    };
    for (const TCase& c : cases)
    {
        TDDIMimeData data = dragFrom(c.From);
        const QPoint at = c.Onto < 0 ? BelowTheEntries() : EntryAt(c.Onto);
        ASSERT_TRUE(DropAt(List().viewport(), data, at)) << c.Name;
        EXPECT_EQ(Names(Doc()), c.Expected) << c.Name;
    }
    EXPECT_EQ(Rows(Doc(), 3), 1) << "the moved location keeps its data";
    EXPECT_EQ(Doc().SelectedLocation(), 3);
    EXPECT_EQ(List().currentRow(), 3);

    // With Ctrl a copy goes to the end; the original stays.
    TDDIMimeData copy = dragFrom(3);
    const TDragAnswer answer = DragOver(List().viewport(), copy, EntryAt(0), Qt::ControlModifier);
    EXPECT_TRUE(answer.Accepted);
    EXPECT_EQ(answer.Action, Qt::CopyAction) << "the append cursor";
    ASSERT_TRUE(DropAt(List().viewport(), copy, EntryAt(0), Qt::ControlModifier));
    EXPECT_EQ(Names(Doc()), (TNames{"Ort 3", "Ort 2", "Ort 4", "Ort 1", "Ort 1"}));
    EXPECT_EQ(Rows(Doc(), 4), 1);
    EXPECT_NE(&Doc().Locations()[3], &Doc().Locations()[4]);
}

// A press on an entry becomes a drag only once the mouse has moved the usual distance.
TEST_F(DlgHarnisch, ALocationDragStartsAfterTheDragDistance)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Act("ActLocationAdd")->trigger();
    const QPoint from = EntryAt(1);
    const auto moveTo = [&](QPoint APoint)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(APoint), List().viewport()->mapToGlobal(QPointF(APoint)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &move);
    };
    QTest::mousePress(List().viewport(), Qt::LeftButton, Qt::NoModifier, from);
    moveTo(from + QPoint(QApplication::startDragDistance() - 1, 0));
    std::unique_ptr<TDDIHarnischLocation> drag = Window->edLocationsStartDrag();
    ASSERT_NE(drag, nullptr) << "not dragged yet";
    EXPECT_EQ(drag->LocationIndex(), 1);
    EXPECT_EQ(drag->PlotInfo(), &Doc());

    QTest::mousePress(List().viewport(), Qt::LeftButton, Qt::NoModifier, from);
    moveTo(from + QPoint(QApplication::startDragDistance(), 0));
    EXPECT_EQ(Window->edLocationsStartDrag(), nullptr) << "the drag ran and took the location";
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_EQ(Doc().Locations().Count(), 2);
}

TEST_F(DlgHarnisch, LocationsAndRowsMoveBetweenWindows)
{
    Window->show();
    TDlgHarnisch* other = NewWindow();
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
    TPlotInfoHarnischDaten& otherDoc = *other->PlotInfo();
    auto& otherList = *Control<TLocationListBox>(other, "edLocations");
    otherDoc.UpdateLocation(0, "Fremd");
    AddRow(otherDoc, "120", "45", "120", "45");
    AddRow(otherDoc, "200", "30", "200", "30");
    otherDoc.AddLocation("Zweiter");

    // A location from the other window moves before the entry under the mouse, or is copied to
    // the end with Ctrl.
    const QPoint firstEntry = EntryAt(0);
    TDDIMimeData copy(std::make_unique<TDDIHarnischLocation>(&otherList, 0, &otherDoc));
    ASSERT_TRUE(DropAt(List().viewport(), copy, firstEntry, Qt::ControlModifier));
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Ort 1", "Fremd"}));
    EXPECT_EQ(Names(otherDoc), (std::vector<std::string>{"Fremd", "Zweiter"}));
    TDDIMimeData move(std::make_unique<TDDIHarnischLocation>(&otherList, 1, &otherDoc));
    ASSERT_TRUE(DropAt(List().viewport(), move, firstEntry));
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Zweiter", "Ort 1", "Fremd"}));
    EXPECT_EQ(Names(otherDoc), std::vector<std::string>{"Fremd"});

    // A row from the other window onto an entry of the list: copied with Ctrl, else moved.
    THarnischUserInput* row = (*otherDoc.GetUserInput())[0].get();
    auto& otherGrid = *Control<TDrawGrid>(other, "edHarnischData");
    TDDIMimeData copyRow(std::make_unique<TDDIHarnischUserInput>(&otherGrid, row, &otherDoc));
    ASSERT_TRUE(DropAt(List().viewport(), copyRow, EntryAt(1), Qt::ControlModifier));
    EXPECT_EQ(Rows(Doc(), 1), 1);
    EXPECT_EQ(Rows(otherDoc, 0), 2);
    TDDIMimeData moveRow(std::make_unique<TDDIHarnischUserInput>(&otherGrid, row, &otherDoc));
    EXPECT_FALSE(DropAt(List().viewport(), moveRow, BelowTheEntries())) << "a row needs an entry";
    ASSERT_TRUE(DropAt(List().viewport(), moveRow, EntryAt(1)));
    EXPECT_EQ(Rows(Doc(), 1), 2);
    EXPECT_EQ(Rows(otherDoc, 0), 1);

    // Onto the grid: a row of the other window joins the selected location.
    List().setCurrentRow(0);
    THarnischUserInput* last = (*otherDoc.GetUserInput())[0].get();
    TDDIMimeData toGrid(std::make_unique<TDDIHarnischUserInput>(&otherGrid, last, &otherDoc));
    EXPECT_EQ(DragOver(Grid().viewport(), toGrid, Grid().CellRect(2, 1).center(), Qt::ControlModifier).Action,
              Qt::CopyAction)
        << "the append cursor over the grid as over the list";
    ASSERT_TRUE(DropAt(Grid().viewport(), toGrid, Grid().CellRect(2, 1).center()));
    EXPECT_EQ(Rows(Doc(), 0), 1);
    EXPECT_EQ(Rows(otherDoc, 0), 0);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(CellText(Grid(), 2, 1), "200");
    // With Ctrl a copy joins; the other window keeps its row.
    otherDoc.SetSelectedLocation(0);
    AddRow(otherDoc, "10", "80", "100", "0", "Dextral");
    TDDIMimeData copyToGrid(
        std::make_unique<TDDIHarnischUserInput>(&otherGrid, (*otherDoc.GetUserInput())[0].get(), &otherDoc));
    ASSERT_TRUE(DropAt(Grid().viewport(), copyToGrid, Grid().CellRect(2, 1).center(), Qt::ControlModifier));
    EXPECT_EQ(Rows(Doc(), 0), 2);
    EXPECT_EQ(Rows(otherDoc, 0), 1);
    EXPECT_EQ(CellText(Grid(), 6, 2), "Dextral");
    // Its own rows are no drop for its own grid.
    THarnischUserInput* own = (*Doc().GetUserInput())[0].get();
    TDDIMimeData ownRow(std::make_unique<TDDIHarnischUserInput>(&Grid(), own, &Doc()));
    EXPECT_FALSE(DropAt(Grid().viewport(), ownRow, Grid().CellRect(2, 1).center()));
    Dispose(other);
}

TEST_F(DlgHarnisch, RowsMoveBetweenLocationsOfTheWindow)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Act("ActLocationAdd")->trigger();
    List().setCurrentRow(0);
    AddRow(Doc(), "120", "45", "120", "45");
    AddRow(Doc(), "200", "30", "200", "30");
    THarnischUserInput* row = (*Doc().GetUserInput())[0].get();
    TDDIMimeData self(std::make_unique<TDDIHarnischUserInput>(&Grid(), row, &Doc()));
    EXPECT_FALSE(DragOver(List().viewport(), self, EntryAt(0)).Accepted) << "its own location";
    ASSERT_TRUE(DropAt(List().viewport(), self, EntryAt(1), Qt::ControlModifier));
    EXPECT_EQ(Rows(Doc(), 0), 2);
    EXPECT_EQ(Rows(Doc(), 1), 1);
    TDDIMimeData moved(std::make_unique<TDDIHarnischUserInput>(&Grid(), row, &Doc()));
    ASSERT_TRUE(DropAt(List().viewport(), moved, EntryAt(1)));
    EXPECT_EQ(Rows(Doc(), 0), 1);
    EXPECT_EQ(Rows(Doc(), 1), 2);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(CellText(Grid(), 2, 1), "200");
}

// A table-editor selection replaces the selected location's rows, or is appended with Ctrl;
// without a selected location the grid takes nothing.
TEST_F(DlgHarnisch, TableEditorSelectionsImportIntoTheSelectedLocation)
{
    Window->show();
    AddRow(Doc(), "10", "10", "10", "10");
    const auto selection = []
    {
        return TDDIMimeData(std::make_unique<TDDISpreadsheetSelection>(
            nullptr, std::make_unique<TDataImportContainer>("120\t45\t120\t-45\r\n200\t30\t200\t30\r\n")));
    };
    const QPoint cell = Grid().CellRect(2, 1).center();
    TDDIMimeData append = selection();
    ASSERT_TRUE(DropAt(Grid().viewport(), append, cell, Qt::ControlModifier));
    EXPECT_EQ(Rows(Doc(), 0), 3);
    TDDIMimeData replace = selection();
    // The rows are in no file: replacing them is asked first.
    Dialogs->AnswerButton(QMessageBox::Yes);
    ASSERT_TRUE(DropAt(Grid().viewport(), replace, cell));
    EXPECT_EQ(Rows(Doc(), 0), 2);
    EXPECT_EQ(CellText(Grid(), 6, 1), "Normal");
    List().setCurrentRow(-1);
    TDDIMimeData none = selection();
    EXPECT_FALSE(DropAt(Grid().viewport(), none, cell));
}

// A Strixel file opened, imported or appended is read away from the window's thread. Cancel
// leaves document and window as they were; uncancelled, each reads the file as before.
TEST_F(DlgHarnisch, ACancelledStrixelReadLeavesDocumentAndWindowAsTheyWere)
{
    QTemporaryDir dir;
    const QString sli = WriteFile(dir, "Bruch.sli", "Titel\r\n120,45,120,-45\r\n200,30,200,30\r\n");
    Window->OpenFile(CTwoLocations);
    const QByteArray shown = Doc().SaveToBytes();
    const QString title = Window->windowTitle();
    // The command as the user gives it, through the event loop.
    const auto run = [&](const char* AAction)
    {
        Dialogs->AnswerFileName(sli);
        QMetaObject::invokeMethod(Act(AAction), &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(Act(AAction), QEvent::MetaCall);
    };
    for (const char* action : {"ActOpen", "ActImport", "ActAppend"})
    {
        SCOPED_TRACE(action);
        TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
        run(action);
        EXPECT_EQ(blocked.Started(), 1);
        EXPECT_FALSE(Window->IsBusy());
        EXPECT_EQ(Doc().SaveToBytes(), shown);
        EXPECT_FALSE(Doc().DataIsUnsaved());
        EXPECT_EQ(Window->windowTitle(), title);
        EXPECT_EQ(List().count(), 2);
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    }
    for (const auto& call : Dialogs->Calls())
        EXPECT_NE(call.Kind, TScriptedDialogService::TCallKind::Message) << call.Text.toStdString();

    run("ActImport");
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Steinbruch Nord", "Location 1", "Bruch"}));
    EXPECT_EQ(Rows(Doc(), 2), 2);
    run("ActAppend");
    EXPECT_EQ(Rows(Doc(), 2), 4);
    EXPECT_EQ(List().count(), 3);
}

TEST_F(DlgHarnisch, FilesOpenImportAppendSaveAndClone)
{
    QTemporaryDir dir;
    const QString sli = WriteFile(dir, "Bruch.sli", "Titel\r\n120,45,120,-45\r\n200,30,200,30\r\n");
    const QString upper = WriteFile(dir, "Halde.SLI", "Titel\r\n10,80,100,0\r\n");

    // Open replaces everything: ".hd" as a document, ".sli" in any case as one location.
    Window->OpenFile(CTwoLocations);
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Steinbruch Nord", "Location 1"}));
    EXPECT_EQ(List().count(), 2);
    EXPECT_EQ(Doc().FileName(), CTwoLocations);
    EXPECT_EQ(Window->windowTitle(), CTwoLocations + " - Harnischflächen und -lineare");
    for (const QString& file : {sli, upper})
    {
        Dialogs->AnswerFileName(file);
        Act("ActOpen")->trigger();
        ASSERT_EQ(Doc().Locations().Count(), 1) << file.toStdString();
        EXPECT_EQ(Doc().Locations()[0].Name(), QFileInfo(file).completeBaseName().toStdString());
        EXPECT_EQ(Doc().SelectedLocation(), 0);
        Doc().SetDataIsUnsavedAndSignal(false);
    }
    EXPECT_EQ(Dialogs->Calls().back().File.DefaultExt, QStringLiteral("hd"));
    EXPECT_EQ(Dialogs->Calls().back().File.Filter, QStringLiteral("Harnischdaten (*.hd)|*.hd|Alle Dateien (*.*)|*.*"));

    // Import adds a location; Add appends to the selected one.
    Dialogs->AnswerFileName(sli);
    Act("ActImport")->trigger();
    EXPECT_EQ(Names(Doc()), (std::vector<std::string>{"Halde", "Bruch"}));
    EXPECT_EQ(Doc().SelectedLocation(), 1);
    EXPECT_EQ(Rows(Doc(), 1), 2);
    EXPECT_EQ(Dialogs->Calls().back().File.Filter,
              QStringLiteral("Strixel 8 Harnischdaten (*.sli;*.SLI)|*.sli;*.SLI|Alle Dateien (*.*)|*.*"));
    Dialogs->AnswerFileName(upper);
    Act("ActAppend")->trigger();
    EXPECT_EQ(Rows(Doc(), 1), 3);
    EXPECT_EQ(Grid().RowCount(), 4);

    // Save As, then the saved file opens again as it was.
    const QString hd = dir.filePath("neu.hd");
    Dialogs->AnswerFileName(hd);
    Act("ActSaveAs")->trigger();
    EXPECT_EQ(Doc().FileName(), hd);
    EXPECT_FALSE(Doc().DataIsUnsaved());
    const QByteArray saved = Doc().SaveToBytes();
    Window->OpenFile(hd);
    EXPECT_EQ(Doc().SaveToBytes(), saved);

    // A clone is a window of its own with the same data and selection.
    List().setCurrentRow(1);
    TDlgHarnisch* clone = Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isVisible());
    EXPECT_EQ(Names(*clone->PlotInfo()), Names(Doc()));
    EXPECT_EQ(clone->PlotInfo()->SelectedLocation(), 1);
    EXPECT_EQ(Control<TLocationListBox>(clone, "edLocations")->currentRow(), 1);
    EXPECT_TRUE(clone->PlotInfo()->FileName().isEmpty());
    clone->PlotInfo()->DeleteLocation(0);
    EXPECT_EQ(Doc().Locations().Count(), 2);
    Dispose(clone);
}

// A file that fails to load is reported; the window keeps the document it showed, here the new
// window's one empty location.
TEST_F(DlgHarnisch, AFailedOpenIsReportedAndKeepsTheDocument)
{
    QTemporaryDir dir;
    const QString broken =
        WriteFile(dir, "kaputt.hd", "\xEF\xBB\xBF\"1.0\";<TPlotInfoHarnischDaten;<Locations;<Location;{Name;\"A\";}");
    Window->OpenFile(broken);
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Type, mtError);
    EXPECT_EQ(Names(Doc()), std::vector<std::string>{"Ort 1"});
    EXPECT_EQ(Doc().SelectedLocation(), 0);
    EXPECT_TRUE(Doc().FileName().isEmpty());

    // A file that cannot be read leaves the document as it was.
    AddRow(Doc(), "120", "45", "120", "45");
    Window->OpenFile(dir.filePath("fehlt.hd"));
    EXPECT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_EQ(Rows(Doc(), 0), 1);
}

// A good file opened over data shown, then a damaged one: the window keeps showing the good
// file's locations, rows and analysis, drawn as a window that opened only the good file draws it.
TEST_F(DlgHarnisch, ADamagedFileOpenedOverAGoodOneKeepsItsDataAndAnalysisShown)
{
    AddRow(Doc(), "120", "45", "120", "45");
    Doc().SetSelectionOfCertainty(HarnischCertaintyBit(hicTwo));
    Window->OpenFile(CTwoLocations);
    QTemporaryDir dir;
    QFile good(CTwoLocations);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    const QString damaged = WriteFile(dir, "kaputt.hd", bytes.left(bytes.size() * 2 / 3));
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    TDlgHarnisch* fresh = NewWindow();
    fresh->OpenFile(CTwoLocations);
    fresh->resize(Window->size());
    const auto shows = [&](TDlgHarnisch* AWindow)
    {
        EXPECT_EQ(Names(*AWindow->PlotInfo()), Names(*fresh->PlotInfo()));
        EXPECT_EQ(Control<TLocationListBox>(AWindow, "edLocations")->count(), 2);
        EXPECT_EQ(Control<TDrawGrid>(AWindow, "edHarnischData")->RowCount(),
                  Control<TDrawGrid>(fresh, "edHarnischData")->RowCount());
        for (const char* label : {"lblCountData", "lblMaximum", "lblMinimum", "lblBandMaximum"})
            EXPECT_EQ(Control<QLabel>(AWindow, label)->text(), Control<QLabel>(fresh, label)->text()) << label;
        EXPECT_EQ(AWindow->PlotInfo()->SelectionOfCertainty(), CAllHarnischCertainties);
        EXPECT_EQ(AWindow->PlotInfo()->GetMeanPAxis(), fresh->PlotInfo()->GetMeanPAxis());
        EXPECT_EQ(AWindow->PlotInfo()->CGPAxis().MaxValue(), fresh->PlotInfo()->CGPAxis().MaxValue());
        EXPECT_EQ(plot->grab().toImage(), Control<TDiagrammPaintBox>(fresh, "pbPlot")->grab().toImage());
    };
    shows(Window);
    EXPECT_GT(Doc().CGDihedral().MaxValue(), 0);

    Window->OpenFile(damaged);

    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Type, mtError);
    EXPECT_EQ(Doc().FileName(), CTwoLocations);
    EXPECT_FALSE(Doc().DataIsUnsaved());
    shows(Window);
    Dispose(fresh);
}

// A file the user opens is drawn as the window's work once it is read, not by the window's thread at
// its first paint, and shows as it shows in a window that draws it at its paint; so is a clone.
TEST_F(DlgHarnisch, AnOpenedFileAndACloneAreDrawnAwayFromTheWindowsThread)
{
    TDlgHarnisch* fresh = NewWindow();
    for (TDlgHarnisch* window : {Window, fresh})
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    fresh->resize(Window->size());
    {
        const TDlgBase::TCommandScope command(Window);
        Window->OpenFile(CTwoLocations);
    }
    fresh->OpenFile(CTwoLocations);
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    auto* freshPlot = Control<TDiagrammPaintBox>(fresh, "pbPlot");
    EXPECT_FALSE(plot->DrawingIsDue());
    EXPECT_TRUE(freshPlot->DrawingIsDue());
    const QImage picture = freshPlot->grab().toImage();
    EXPECT_EQ(plot->grab().toImage(), picture);
    Dispose(fresh);

    TDlgHarnisch* clone = Clone();
    ASSERT_NE(clone, nullptr);
    auto* clonePlot = Control<TDiagrammPaintBox>(clone, "pbPlot");
    EXPECT_FALSE(clonePlot->DrawingIsDue());
    EXPECT_EQ(clonePlot->grab().toImage(), picture);
    Dispose(clone);
}

// A paste sorts out and reads its rows, then analyses them with the location's, each as the
// window's long work: a cancel of any of them leaves document, grid and plot as they were. The
// rows pasted show as a window that opened them shows them.
TEST_F(DlgHarnisch, APasteIsReadAndAnalysedAsLongWorkThatACancelLeavesUndone)
{
    ShowTheFileWithTwoRowsMore();
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    QApplication::clipboard()->setText("120\t45\t120\t-45\td\t2\r\n200\t30\t200\t30\r\n");
    const QByteArray shown = Doc().SaveToBytes();
    const int rows = Grid().RowCount();
    const QString count = Control<QLabel>("lblCountData")->text();
    const QImage picture = plot->grab().toImage();
    const auto paste = [&]
    {
        const TDlgBase::TCommandScope command(Window);
        Act("ActPasteFromClipboard")->trigger();
    };
    const std::vector<TLongWorkKind> works = {lwkRows, lwkRows, lwkCompute};
    for (std::size_t cancelled = 1; cancelled <= works.size(); ++cancelled)
    {
        SCOPED_TRACE(cancelled);
        std::vector<TLongWorkKind> started;
        int depth = 0;
        const TLongWorkRunner outer = SetLongWorkRunner(
            [&](TLongWorkKind AKind, const TLongWork& AWork)
            {
                if (depth == 0)
                {
                    started.push_back(AKind);
                    if (started.size() == cancelled)
                        throw ECancelled();
                }
                ++depth;
                RunAndClose(AWork, [&] { --depth; });
            });
        EXPECT_THROW(paste(), ECancelled);
        SetLongWorkRunner(outer);
        EXPECT_EQ(started, std::vector<TLongWorkKind>(works.begin(), works.begin() + std::ptrdiff_t(cancelled)));
        EXPECT_EQ(Doc().SaveToBytes(), shown);
        EXPECT_EQ(Grid().RowCount(), rows);
        EXPECT_EQ(Control<QLabel>("lblCountData")->text(), count);
        EXPECT_EQ(plot->grab().toImage(), picture);
    }
    paste();
    EXPECT_EQ(Grid().RowCount(), rows + 2);
    EXPECT_FALSE(plot->DrawingIsDue()) << "the paste left the drawing to the window's thread";
    ExpectAFreshWindowShows(plot->grab().toImage(), "the paste");
}

// A layer switched on for the first time after a paste draws every datum: as the window's work
// once the click has switched it, not by the window's thread at its next paint. The net shows then
// as a window shows it that draws it at its paint.
TEST_F(DlgHarnisch, ALayerSwitchedOnAfterAPasteIsDrawnAwayFromTheWindowsThread)
{
    ShowTheFileWithTwoRowsMore();
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    auto* layers = Control<QListWidget>("edRenderItems");
    for (const int layer : {TPlotInfoHarnischDaten::riVersatz, TPlotInfoHarnischDaten::riHoeppener})
    {
        SCOPED_TRACE(layer);
        QListWidgetItem* entry = layers->item(layer);
        entry->setCheckState(Qt::Unchecked);
        QApplication::clipboard()->setText("120\t45\t120\t-45\td\t2\r\n200\t30\t200\t30\r\n");
        {
            const TDlgBase::TCommandScope command(Window);
            Act("ActPasteFromClipboard")->trigger();
        }
        plot->grab();
        {
            const TDlgBase::TCommandScope command(Window);
            entry->setCheckState(Qt::Checked);
        }
        EXPECT_FALSE(plot->DrawingIsDue()) << "the layer was left to the window's thread";
        ExpectAFreshWindowShows(plot->grab().toImage(), "the layer switched on");
    }
}

// A Strixel file that cannot be read changes nothing, neither by Open nor by Import: Open once
// emptied the document first, Import left an empty location named after the file.
TEST_F(DlgHarnisch, AStrixelFileThatCannotBeReadChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Steinbruch.sli")));
    const QString folder = dir.filePath(QStringLiteral("Steinbruch.sli"));
    const QString missing = dir.filePath(QStringLiteral("Halde.sli"));
    Window->OpenFile(CTwoLocations);
    Doc().SetSelectedLocation(1);
    const QByteArray before = Doc().SaveToBytes();
    const std::vector<std::string> names = Names(Doc());
    for (const QString& file : {folder, missing})
    {
        SCOPED_TRACE(file.toStdString());
        Window->OpenFile(file);
        EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
        EXPECT_EQ(Names(Doc()), names);
        EXPECT_EQ(Doc().SaveToBytes(), before);
        EXPECT_EQ(Doc().FileName(), CTwoLocations);

        const std::size_t calls = Dialogs->Calls().size();
        Dialogs->AnswerFileName(file);
        Act("ActImport")->trigger();
        ASSERT_EQ(Dialogs->Calls().size(), calls + 2);
        EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
        EXPECT_EQ(Names(Doc()), names);
        EXPECT_EQ(Doc().SelectedLocation(), 1);
        EXPECT_EQ(Doc().SaveToBytes(), before);
    }
}

// A Strixel file without one datum (random bytes, or a title alone) is reported in the user's
// language and changes nothing, by Open, Import and Append alike: it was imported as an empty
// location named after the file, without a word.
TEST_F(DlgHarnisch, AStrixelFileWithoutOneDatumIsReportedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString titleOnly = WriteFile(dir, "Titel.sli", "120,45,130,-40\r\n");
    const QString random = QStringLiteral(VLT_FIXTURES "/hd/random-bytes.sli");
    Window->OpenFile(CTwoLocations);
    Doc().SetSelectedLocation(1);
    const QByteArray before = Doc().SaveToBytes();
    const std::vector<std::string> names = Names(Doc());
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const struct
    {
        const char* Language;
        const char* Message;
    } languages[] = {{"de", "Die Datei \"%1\" enthält keine Daten."}, {"en", "The file \"%1\" holds no data."}};
    for (const auto& language : languages)
    {
        manager.ChangeLanguage(language.Language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (const QString& file : {random, titleOnly})
        {
            for (const char* action : {"ActOpen", "ActImport", "ActAppend"})
            {
                SCOPED_TRACE(std::string(language.Language) + " " + action + " " + file.toStdString());
                const std::size_t calls = Dialogs->Calls().size();
                Dialogs->AnswerFileName(file);
                Act(action)->trigger();
                ASSERT_EQ(Dialogs->Calls().size(), calls + 2);
                EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
                EXPECT_EQ(Dialogs->Calls().back().Text, QString::fromUtf8(language.Message).arg(file));
                EXPECT_EQ(Names(Doc()), names);
                EXPECT_EQ(Doc().SelectedLocation(), 1);
                EXPECT_EQ(Doc().SaveToBytes(), before);
                EXPECT_FALSE(Doc().DataIsUnsaved());
            }
        }
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// A document of this program chosen for Import or Append (all files shown) holds no Strixel data;
// the message names what it holds, as Open does for another window's file.
TEST_F(DlgHarnisch, ImportAndAppendOfADocumentNameItsKind)
{
    struct TCase
    {
        QString File;
        const char* KindDe;
        const char* KindEn;
    };
    const TCase cases[] = {
        {QStringLiteral(VLT_FIXTURES "/strain/example.fnd"), "„Flinn-/Nadai-Diagramm“", "“Flinn / Nadai diagram”"},
        {CTwoLocations, "„Harnischdaten“", "“Slickenside data”"},
    };
    Window->OpenFile(CTwoLocations);
    const QByteArray before = Doc().SaveToBytes();
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            for (const TCase& row : cases)
            {
                for (const char* action : {"ActImport", "ActAppend"})
                {
                    SCOPED_TRACE(std::string(action) + " " + row.File.toStdString());
                    const std::size_t calls = Dialogs->Calls().size();
                    Dialogs->AnswerFileName(row.File);
                    Act(action)->trigger();
                    ASSERT_EQ(Dialogs->Calls().size(), calls + 2);
                    const QString message = Dialogs->Calls().back().Text;
                    EXPECT_EQ(message, ALanguage == "de"
                                           ? QStringLiteral("Die Datei \"%1\" enthält keine Daten, sondern ein "
                                                            "Dokument der Art %2.")
                                                 .arg(row.File, QString::fromUtf8(row.KindDe))
                                           : QStringLiteral("The file \"%1\" holds no data but a document of the "
                                                            "kind %2.")
                                                 .arg(row.File, QString::fromUtf8(row.KindEn)));
                    EXPECT_EQ(Doc().SaveToBytes(), before);
                }
            }
        });
}

// A location name typed without Return is taken by the window's commands, as a row typed into a
// grid is: Save as writes it, and the list shows it. A menu opening takes the focus from the name
// editor first, which closed the editor without the name; Save as by its key did not look into the
// editor. The file and the list kept "Ort 1".
TEST_F(DlgHarnisch, ALocationNameTypedWithoutReturnIsTakenBySaveAs)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    QTemporaryDir dir;
    const QString hd = dir.filePath("ort.hd");
    auto* editor = Control<QLineEdit>("edLocationName");
    struct TWay
    {
        const char* Name;
        bool ByMenu;
    };
    for (const TWay way : {TWay{"by its key", false}, TWay{"from the menu", true}})
    {
        SCOPED_TRACE(way.Name);
        const QString name = QStringLiteral("Steinbruch ") + QString::fromLatin1(way.Name);
        Act("ActLocationEdit")->trigger();
        editor->selectAll();
        QTest::keyClicks(editor, name);
        if (way.ByMenu)
        {
            QFocusEvent menuOpens(QEvent::FocusOut, Qt::PopupFocusReason);
            QApplication::sendEvent(editor, &menuOpens);
            EXPECT_TRUE(editor->isVisible()) << "the menu's command takes the name";
        }
        Dialogs->AnswerFileName(hd);
        Act("ActSaveAs")->trigger();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(Names(Doc()), std::vector<std::string>{name.toStdString()});
        EXPECT_EQ(List().item(0)->text(), name);
        EXPECT_FALSE(Doc().DataIsUnsaved());
        TPlotInfoHarnischDaten saved;
        saved.LoadFromFile(hd);
        EXPECT_EQ(Names(saved), std::vector<std::string>{name.toStdString()});
    }

    // An editor opened and left as it was changes nothing; a blank name cannot be taken, and the
    // document counts as not saved while it stays typed.
    Act("ActLocationEdit")->trigger();
    Dialogs->AnswerFileName(hd);
    Act("ActSaveAs")->trigger();
    EXPECT_FALSE(Doc().DataIsUnsaved());
    Act("ActLocationEdit")->trigger();
    editor->setText(QStringLiteral("  "));
    Dialogs->AnswerFileName(hd);
    Act("ActSaveAs")->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(Doc().DataIsUnsaved());
}

// New, Open and Close once dropped unsaved data without asking.
TEST_F(DlgHarnisch, UnsavedDataAreOnlyDiscardedWhenTheUserAgrees)
{
    Window->show();
    AddRow(Doc(), "120", "45", "120", "45");
    ASSERT_TRUE(Doc().DataIsUnsaved());
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActNew")->trigger();
    EXPECT_EQ(Rows(Doc(), 0), 1);
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActOpen")->trigger();
    EXPECT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::Message) << "no file dialog after No";
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActClose")->trigger();
    EXPECT_TRUE(Window->isVisible());
    Dialogs->AnswerButton(QMessageBox::No);
    Window->close();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Dialogs->Calls().size(), 4u);

    Dialogs->AnswerButton(QMessageBox::Yes);
    Act("ActNew")->trigger();
    EXPECT_EQ(Rows(Doc(), 0), 0);
    EXPECT_EQ(Names(Doc()), std::vector<std::string>{"Ort 1"});
    Act("ActClose")->trigger();
    EXPECT_FALSE(Window->isVisible()) << "nothing to ask for a new document";
    EXPECT_EQ(Dialogs->Calls().size(), 5u);
}

// Right-clicking the net keeps the point for the stress commands; a left click shows the search
// panel at that point.
TEST_F(DlgHarnisch, ClicksOnTheNetSetTheStressesAndShowTheSearch)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    const TNetGeometry net = NetGeometry(plot->width(), plot->height());
    EXPECT_EQ(Window->ProjectionCenter(), net.Center);
    EXPECT_EQ(Window->ProjectionRadius(), net.Radius);

    // Half way out due east: a line towards 90 whose plunge is not whole.
    const QPoint east(net.Center.X + net.Radius / 2, net.Center.Y);
    const TLinear expected = Doc().Projector().ReverseProject(TPoint{east.x(), east.y()}, net.Center, net.Radius);
    ASSERT_NE(expected.Phi(), std::round(expected.Phi()));
    QTest::mousePress(plot, Qt::RightButton, Qt::NoModifier, east);
    QTest::mouseRelease(plot, Qt::RightButton, Qt::NoModifier, east);
    EXPECT_EQ(Window->LastClickedLinear(), TLinear::Create(90, std::round(expected.Phi())));
    EXPECT_EQ(Control<QTabBar>("edFormSelector")->currentIndex(), 0) << "a right click only keeps the point";
    Act("ActSetSigma1")->trigger();
    EXPECT_EQ(Doc().NormalSpannungen().Sigma1(), Window->LastClickedLinear());

    const QPoint south(net.Center.X, net.Center.Y + net.Radius);
    QTest::mousePress(plot, Qt::RightButton, Qt::NoModifier, south);
    Act("ActSetSigma3")->trigger();
    EXPECT_EQ(Doc().NormalSpannungen().Sigma3(), TLinear::Create(180, 0));
    EXPECT_TRUE(Doc().DataIsUnsaved());

    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, QPoint(net.Center.X, net.Center.Y));
    EXPECT_EQ(Window->LastClickedLinear(), TLinear::Create(0, 90));
    EXPECT_EQ(Control<QTabBar>("edFormSelector")->currentIndex(), 4);
}

TEST_F(DlgHarnisch, TrackerReadsTheNetUnderThePointerInEachMode)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    auto* tracker = Control<QComboBox>("edTracker");
    auto* label = Control<QLabel>("lblTracker");
    struct TCase
    {
        int Mode;
        bool OnTheRim; // else in the centre
        QString Shown;
    };
    const TCase cases[] = {
        {0, false, "0/0"}, {1, false, "0/90"}, {2, false, "180/0"}, {1, true, "90/0"}, {2, true, "270/90"},
    };
    for (const TCase& c : cases)
    {
        tracker->setCurrentIndex(c.Mode);
        QApplication::processEvents();
        const TNetGeometry net = NetGeometry(plot->width(), plot->height());
        ASSERT_EQ(Window->ProjectionCenter(), net.Center);
        ASSERT_EQ(Window->ProjectionRadius(), net.Radius);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(plot, &enter);
        EXPECT_EQ(label->isVisible(), c.Mode != 0) << c.Mode;
        const QPoint at(net.Center.X + (c.OnTheRim ? net.Radius : 0), net.Center.Y);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        EXPECT_EQ(label->text(), c.Shown) << c.Mode;
        EXPECT_EQ(label->x(), plot->x() + at.x() + 5);
        EXPECT_EQ(label->y(), plot->y() + at.y() - label->height());
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot, &leave);
    EXPECT_FALSE(label->isVisible());
}

// The plot draws from a cached picture; every change of what it shows must reach it, the layer
// settings included, whose change event the document already uses to mark itself unsaved.
TEST_F(DlgHarnisch, PlotFollowsDataLayersAndProjection)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    const TNetGeometry net = NetGeometry(plot->width(), plot->height());
    // A normal fault dipping east; the slip-sense layer draws its striation point.
    AddRow(Doc(), "90", "45", "90", "45");
    const TPoint at = Doc().Projector().Project(TLinear::Create(90, 45), net.Center, net.Radius);
    auto* versatz = Doc().RenderItems()[TPlotInfoHarnischDaten::riVersatz];
    versatz->SetActive(true);
    const QImage shown = plot->grab().toImage();
    EXPECT_NE(shown.pixel(at.X, at.Y) & 0xFFFFFF, 0xFFFFFFu);
    Doc().SetDataIsUnsavedAndSignal(false);
    versatz->SetActive(false);
    EXPECT_TRUE(Doc().DataIsUnsaved()) << "the document still hears its layers";
    EXPECT_NE(plot->grab().toImage(), shown);
    versatz->SetActive(true);
    EXPECT_EQ(plot->grab().toImage(), shown);
    Doc().DeleteInput(0);
    EXPECT_NE(plot->grab().toImage(), shown);

    Control<QComboBox>("edProjection")->setCurrentIndex(ptStereographic);
    EXPECT_EQ(Doc().Projector().ProjectionType(), ptStereographic);
    Control<QComboBox>("edSphere")->setCurrentIndex(stUpper);
    EXPECT_EQ(Doc().Projector().SphereType(), stUpper);
    Doc().Projector().SetProjectionType(ptKavraiskii);
    EXPECT_EQ(Control<QComboBox>("edProjection")->currentIndex(), ptKavraiskii);
    Control<QComboBox>("edDisplayKind")->setCurrentIndex(1);
    EXPECT_EQ(plot->DisplayKind(), dkMonochrome);
}

// Counts how often the plot draws it.
class TDrawCounter : public TRIBase
{
public:
    const char* ClassName() const override { return "TDrawCounter"; }
    void Draw(TCanvas&, TPoint, int, const TProjector&, TDisplayKind) override { ++Draws; }
    int Draws = 0;
};

// The plot is drawn once and then shown from its picture: the tracker moves without drawing it
// again, and every change of what it shows draws it anew.
TEST_F(DlgHarnisch, ThePlotIsDrawnAgainOnlyWhenWhatItShowsChanges)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    std::unique_ptr<TDrawCounter> probe = TRIBase::Create<TDrawCounter>();
    probe->SetActive(true);
    Window->DiagrammPlot()->AddRenderItem(probe.get());
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    plot->Invalidate();
    const auto draws = [&]
    {
        plot->grab();
        return probe->Draws;
    };
    const int first = draws();
    EXPECT_GE(first, 1);
    Control<QComboBox>("edTracker")->setCurrentIndex(1);
    QApplication::processEvents();
    const int shown = draws();
    for (const QPoint at : {QPoint(50, 60), QPoint(70, 80)})
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
    }
    EXPECT_EQ(draws(), shown) << "the tracker moves over the picture";

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a datum", [&] { AddRow(Doc(), "120", "45", "120", "45"); }},
        {"sigma 1", [&] { Doc().SetSigma1(TLinear::Create(10, 80)); }},
        {"the shape factor", [&] { Doc().SliplinesManager().SetShapeFactor(0.3); }},
        {"a layer", [&] { Doc().RenderItems()[TPlotInfoHarnischDaten::riScale]->SetActive(true); }},
        {"the friction angle", [&] { Doc().SetReibung(10); }},
        {"the projection", [&] { Doc().Projector().SetProjectionType(ptStereographic); }},
        {"the certainty filter", [&] { Doc().SetSelectionOfCertainty(HarnischCertaintyBit(hicThree)); }},
    };
    for (const auto& [name, change] : changes)
    {
        const int before = draws();
        change();
        EXPECT_GT(draws(), before) << name;
    }
    Window->DiagrammPlot()->RemoveRenderItem(probe.get());
}

// A layer switched on or off in the list draws that layer and those above it again, from the
// picture kept below it: a layer below is not drawn again, and what is shown equals a drawing
// made afresh and a window that opened the file with those layers, switch after switch.
TEST_F(DlgHarnisch, ALayerSwitchRedrawsFromThatLayerAndShowsWhatAFreshDrawingShows)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Window->OpenFile(CTwoLocations);
    // A probe below every layer of the document.
    std::unique_ptr<TDrawCounter> probe = TRIBase::Create<TDrawCounter>();
    probe->SetActive(true);
    TDiagrammRenderer& renderer = *Window->DiagrammPlot();
    renderer.ClearRenderItems();
    renderer.AddRenderItem(probe.get());
    for (const auto& item : Doc().RenderItems())
        renderer.AddRenderItem(item.get());
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    auto* list = Control<QListWidget>("edRenderItems");
    using TDoc = TPlotInfoHarnischDaten;
    for (const int layer : {TDoc::riRightDihedral, TDoc::riVersatz, TDoc::riHoeppener, TDoc::riPandTAxis})
        list->item(layer)->setCheckState(Qt::Checked);
    const auto afresh = [&]
    {
        plot->Invalidate();
        return plot->grab().toImage();
    };
    afresh();
    // A switch counts nothing: the grids change with the data only.
    int recounts = 0;
    const TBroadcastHandle recounted = Doc().CGDihedral().OnChangeBroadcast().RegisterCallback(
        this, [&recounts](int, TObject*) { ++recounts; }, 0);
    for (const int layer : {TDoc::riPandTAxis, TDoc::riPandTAxis, TDoc::riRightDihedral, TDoc::riVersatz,
                            TDoc::riRightDihedral, TDoc::riHoeppener, TDoc::riVersatz, TDoc::riNorth})
    {
        const int drawn = probe->Draws;
        QListWidgetItem* entry = list->item(layer);
        entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        const QImage switched = plot->grab().toImage();
        EXPECT_EQ(probe->Draws, drawn) << "switching layer " << layer;
        EXPECT_EQ(switched, afresh()) << "switching layer " << layer;
    }
    // The same through the switches of the P and T panel, which end where they began.
    Control<QTabBar>("edFormSelector")->setCurrentIndex(2);
    for (const char* name : {"edShowAxis", "edDrawP", "edDrawT", "edShowAxis", "edDrawP", "edDrawT"})
    {
        const int drawn = probe->Draws;
        Control<QCheckBox>(name)->click();
        const QImage switched = plot->grab().toImage();
        EXPECT_EQ(probe->Draws, drawn) << name;
        EXPECT_EQ(switched, afresh()) << name;
    }
    Control<QTabBar>("edFormSelector")->setCurrentIndex(0);
    list = Control<QListWidget>("edRenderItems");
    Doc().CGDihedral().OnChangeBroadcast().UnregisterCallback(recounted);
    EXPECT_EQ(recounts, 0);
    renderer.RemoveRenderItem(probe.get());

    TDlgHarnisch* fresh = NewWindow();
    fresh->OpenFile(CTwoLocations);
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh));
    for (int layer = 0; layer < Doc().RenderItems().Count(); ++layer)
        fresh->PlotInfo()->RenderItems()[layer]->SetActive(Doc().RenderItems()[layer]->GetActive());
    list->item(TDoc::riPandTAxis)->setCheckState(Qt::Unchecked);
    list->item(TDoc::riPandTAxis)->setCheckState(Qt::Checked);
    auto* freshPlot = Control<TDiagrammPaintBox>(fresh, "pbPlot");
    freshPlot->resize(plot->size());
    EXPECT_EQ(plot->grab().toImage(), freshPlot->grab().toImage());
    Dispose(fresh);
}

// What the layers keep per datum (the P and T axes and where they fall in the net) follows every
// change of the data, of a layer's settings and of the net: after each, the plot shows what a
// window that opened the same document shows.
TEST_F(DlgHarnisch, ThePlotFollowsEveryChangeAsAFreshWindowShowsIt)
{
    ShowTheFileWithTwoRowsMore();
    using TDoc = TPlotInfoHarnischDaten;
    for (const int layer : {TDoc::riRightDihedral, TDoc::riIsolinesPAxis, TDoc::riVersatz, TDoc::riHoeppener,
                            TDoc::riSliplines, TDoc::riStressPlanes, TDoc::riPandTAxis})
        Doc().RenderItems()[layer]->SetActive(true);
    auto& axes = static_cast<TRIHarnischPandTAxis&>(*Doc().RenderItems()[TDoc::riPandTAxis]);
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a row's sense", [&] { Doc().UpdateInput(0, pidVersatz, "Reverse"); }},
        {"a row's plane", [&] { Doc().UpdateInput(1, pidPlanePhi, "40"); }},
        {"a row's striation", [&] { Doc().UpdateInput(1, pidLinearAlpha, "220"); }},
        {"a row left out", [&] { Doc().UpdateInput(2, pidSelected, "0"); }},
        {"a row removed", [&] { Doc().DeleteInput(0); }},
        {"the friction angle", [&] { Doc().SetReibung(10); }},
        {"sigma 1", [&] { Doc().SetSigma1(TLinear::Create(300, 70)); }},
        {"the shape factor", [&] { Doc().SliplinesManager().SetShapeFactor(0.7); }},
        {"the right dihedra off", [&] { Doc().RenderItems()[TDoc::riRightDihedral]->SetActive(false); }},
        {"the T contours on", [&] { Doc().RenderItems()[TDoc::riIsolinesTAxis]->SetActive(true); }},
        {"the P axes off", [&] { axes.SetDrawP(false); }},
        {"the T symbol", [&] { axes.SetSymbolT(syTriangle); }},
        {"the projection", [&] { Doc().Projector().SetProjectionType(ptStereographic); }},
        {"the hemisphere", [&] { Doc().Projector().SetSphereType(stUpper); }},
        {"the certainty filter", [&] { Doc().SetSelectionOfCertainty(HarnischCertaintyBit(hicThree)); }},
        {"a location left out", [&] { Doc().IncludeLocation(0, false); }},
        {"a new row", [&] { AddRow(Doc(), "10", "50", "10", "50", "Normal"); }},
    };
    for (const auto& [name, change] : changes)
    {
        plot->grab();
        change();
        ExpectAFreshWindowShows(plot->grab().toImage(), name);
    }
}

// Thousands of rows, as many as the layers of every datum draw in parts on several threads: after
// each change of the data, the certainty filter or the layers shown, the plot shows what a window
// that opened the same document shows.
TEST_F(DlgHarnisch, ThePlotOfThousandsOfRowsFollowsEveryChangeAsAFreshWindowShowsIt)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    // Field-like rows: the striation in its plane, every sense, one row in twenty of certainty 3.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> azimuth(0, 359);
    std::uniform_int_distribution<int> dip(1, 89);
    std::uniform_int_distribution<int> rake(0, 179);
    std::string table;
    for (int row = 0; row < 9000; ++row)
    {
        const TLinear plane = TLinear::Create(azimuth(random), dip(random));
        const TLinear linear =
            RotateLinear(CalculateStrikeFromPlane(plane), plane.ToNormal(), rake(random) * CDegToRad).RoundGrad();
        table += std::to_string(int(plane.Alpha())) + '\t' + std::to_string(int(plane.Phi())) + '\t' +
                 std::to_string(int(linear.Alpha()) % 360) + '\t' + std::to_string(int(linear.Phi())) + '\t' +
                 "NRDS"[row % 4] + '\t' + (row % 20 == 0 ? "3" : "4") + "\r\n";
    }
    Doc().ImportData(TDataImportContainer(table), imAppend);
    ASSERT_EQ(Doc().SelectedHarnischData().size(), 9000u);
    auto* list = Control<QListWidget>("edRenderItems");
    using TDoc = TPlotInfoHarnischDaten;
    for (const int layer : {TDoc::riVersatz, TDoc::riHoeppener, TDoc::riPandTAxis})
        list->item(layer)->setCheckState(Qt::Checked);
    const auto switchLayer = [&](int ALayer)
    {
        QListWidgetItem* entry = list->item(ALayer);
        entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    };
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"certainty 3 left out", [&] { Control<QCheckBox>("edCertainty1")->click(); }},
        {"a row's sense", [&] { Doc().UpdateInput(1, pidVersatz, "Reverse"); }},
        {"the slip senses off", [&] { switchLayer(TDoc::riVersatz); }},
        {"the P and T axes off", [&] { switchLayer(TDoc::riPandTAxis); }},
        {"the slip senses on", [&] { switchLayer(TDoc::riVersatz); }},
        {"certainty 3 taken in", [&] { Control<QCheckBox>("edCertainty1")->click(); }},
    };
    for (const auto& [name, change] : changes)
    {
        plot->grab();
        change();
        ExpectAFreshWindowShows(plot->grab().toImage(), name);
    }
}

// Every command that analyses the data again (a row left out or deleted, the certainty filter, a
// location left out, the auto correction) analyses them as the window's long work. Cancelled, it
// leaves document, controls and plot as they were; not cancelled, the plot shows what a fresh
// window shows. A value typed key by key (a dip, the friction angle) is analysed at once, so that
// no key typed meanwhile is refused.
TEST_F(DlgHarnisch, ACancelledAnalysisLeavesTheDocumentAndTheWindowAsTheyWere)
{
    ShowTheFileWithTwoRowsMore();
    // An adjustable row, for the auto correction.
    AddRow(Doc(), "200", "30", "200", "25");
    using TDoc = TPlotInfoHarnischDaten;
    for (const int layer : {TDoc::riRightDihedral, TDoc::riIsolinesPAxis, TDoc::riVersatz, TDoc::riPandTAxis})
        Doc().RenderItems()[layer]->SetActive(true);
    Control<QTabBar>("edFormSelector")->setCurrentIndex(2);
    QApplication::processEvents();
    auto* friction = Window->findChild<QSpinBox*>("edReibung");
    ASSERT_NE(friction, nullptr);
    const QList<QCheckBox*> certainties = Control<QGroupBox>("edCertainty")->findChildren<QCheckBox*>();
    ASSERT_EQ(certainties.size(), 5);
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    // A command of the control as the user gives it; a cancel ends it as the event loop does.
    const auto command = [](QObject* AControl, const std::function<void()>& AChange)
    {
        const TDlgBase::TCommandScope scope(AControl);
        try
        {
            AChange();
        }
        catch (const ECancelled&)
        {
        }
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a row left out", [&] { command(&Grid(), [&] { Grid().OnSetCheckboxState(&Grid(), 1, 2, cbUnchecked); }); }},
        {"a row deleted", [&] { command(&Grid(), [&] { Grid().OnButtonClick(&Grid(), 8, 1); }); }},
        {"the certainty filter", [&] { command(certainties[0], [&] { certainties[0]->click(); }); }},
        {"a location left out", [&] { command(&List(), [&] { List().item(1)->setCheckState(Qt::Unchecked); }); }},
        {"the auto correction",
         [&]
         {
             QMetaObject::invokeMethod(Act("ActAutoAdjust"), &QAction::trigger, Qt::QueuedConnection);
             QCoreApplication::sendPostedEvents(Act("ActAutoAdjust"), QEvent::MetaCall);
         }},
    };
    for (const bool cancel : {true, false})
        for (const auto& [name, change] : changes)
        {
            SCOPED_TRACE(std::string(name) + (cancel ? ", cancelled" : ""));
            const QByteArray shown = Doc().SaveToBytes();
            const bool unsaved = Doc().DataIsUnsaved();
            const THarnischInfoCertaintySet filter = Doc().SelectionOfCertainty();
            const QString count = Control<QLabel>("lblCountData")->text();
            const int rows = Grid().RowCount();
            const std::string dip = CellText(Grid(), 3, 1);
            const int angle = friction->value();
            const bool firstBox = certainties[0]->isChecked();
            const Qt::CheckState location = List().item(1)->checkState();
            const QImage picture = plot->grab().toImage();
            if (!cancel)
            {
                change();
                EXPECT_FALSE(Window->IsBusy());
                EXPECT_TRUE(Doc().SaveToBytes() != shown || Doc().SelectionOfCertainty() != filter);
                ExpectAFreshWindowShows(plot->grab().toImage(), name);
                continue;
            }
            TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
            change();
            EXPECT_EQ(blocked.Started(), 1);
            EXPECT_FALSE(Window->IsBusy());
            EXPECT_EQ(Doc().SaveToBytes(), shown);
            EXPECT_EQ(Doc().DataIsUnsaved(), unsaved);
            EXPECT_EQ(Doc().SelectionOfCertainty(), filter);
            EXPECT_EQ(Control<QLabel>("lblCountData")->text(), count);
            EXPECT_EQ(Grid().RowCount(), rows);
            EXPECT_EQ(CellText(Grid(), 3, 1), dip);
            EXPECT_EQ(friction->value(), angle);
            EXPECT_EQ(certainties[0]->isChecked(), firstBox);
            EXPECT_EQ(List().item(1)->checkState(), location);
            EXPECT_EQ(plot->grab().toImage(), picture);
        }
    const std::vector<std::pair<const char*, std::function<void()>>> typed = {
        {"a dip typed", [&] { command(&Grid(), [&] { Grid().OnSetEditText(&Grid(), 3, 1, "40"); }); }},
        {"the friction angle", [&] { command(friction, [&] { friction->setValue(20); }); }},
    };
    for (const auto& [name, change] : typed)
    {
        SCOPED_TRACE(name);
        const QByteArray shown = Doc().SaveToBytes();
        {
            TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
            change();
            EXPECT_EQ(blocked.Started(), 0);
        }
        EXPECT_NE(Doc().SaveToBytes(), shown);
        ExpectAFreshWindowShows(plot->grab().toImage(), name);
    }
}

// The layers that draw every analysed datum (slip senses, Hoeppener plot, P and T axes) are kept
// apart: a change of a layer below them, of the contours or of the stress state draws them no
// more, their kept pictures are put in again; nor does a certainty, which only filters, nor
// switching one of them off and on again in the layer list. Seen by lending them an empty list
// behind the window's back: what they draw afterwards would lack the data. Only the friction
// angle draws the P and T axes again, and a colour or the data changed while a layer was off draw
// it again when it is switched on.
TEST_F(DlgHarnisch, LayersOfEveryDatumAreNotDrawnAgainForAChangeThatLeavesThemAsTheyAre)
{
    ShowTheFileWithTwoRowsMore();
    using TDoc = TPlotInfoHarnischDaten;
    for (const int layer : {TDoc::riVersatz, TDoc::riHoeppener, TDoc::riPandTAxis, TDoc::riSliplines})
        Doc().RenderItems()[layer]->SetActive(true);
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    const auto layer = [&](int AIndex) -> TRIHarnischDatenBase&
    { return static_cast<TRIHarnischDatenBase&>(*Doc().RenderItems()[AIndex]); };
    const auto afresh = [&]
    {
        plot->Invalidate();
        return plot->grab().toImage();
    };
    const THarnischList empty;
    auto* list = Control<QListWidget>("edRenderItems");
    // Switched off (and the plot shown so), changed meanwhile, switched on again.
    const auto offAndOn = [&](int AIndex, const std::function<void()>& AWhileOff)
    {
        list->item(AIndex)->setCheckState(Qt::Unchecked);
        plot->grab();
        AWhileOff();
        list->item(AIndex)->setCheckState(Qt::Checked);
    };
    auto& hoeppener = static_cast<TRIHarnischHoeppener&>(layer(TDoc::riHoeppener));
    const std::vector<std::tuple<const char*, std::function<void()>, std::vector<int>>> changes = {
        {"the right dihedra on", [&] { Doc().RenderItems()[TDoc::riRightDihedral]->SetActive(true); }, {}},
        {"the percentages on", [&] { Doc().RenderItems()[TDoc::riPercentages]->SetActive(true); }, {}},
        {"the P contours on", [&] { Doc().RenderItems()[TDoc::riIsolinesPAxis]->SetActive(true); }, {}},
        {"a contour level", [&] { Doc().IMDihedral().GetLine(1)->SetColor(0x00FFFF); }, {}},
        {"sigma 1", [&] { Doc().SetSigma1(TLinear::Create(10, 80)); }, {}},
        {"sigma 3", [&] { Doc().SetSigma3(TLinear::Create(100, 5)); }, {}},
        {"the shape factor", [&] { Doc().SliplinesManager().SetShapeFactor(0.3); }, {}},
        {"the stress axes on", [&] { Doc().RenderItems()[TDoc::riStressAxis]->SetActive(true); }, {}},
        {"the right dihedra off", [&] { Doc().RenderItems()[TDoc::riRightDihedral]->SetActive(false); }, {}},
        {"a row's certainty", [&] { Doc().UpdateInput(0, pidCertainty, "3 Eher sicher"); }, {}},
        {"a grade of the filter that no row has",
         [&] { Doc().SetSelectionOfCertainty(CAllHarnischCertainties & ~HarnischCertaintyBit(hicOne)); },
         {}},
        {"the Hoeppener plot off and on", [&] { offAndOn(TDoc::riHoeppener, [] {}); }, {}},
        {"the P and T axes off and on", [&] { offAndOn(TDoc::riPandTAxis, [] {}); }, {}},
        {"the slip senses off and on", [&] { offAndOn(TDoc::riVersatz, [] {}); }, {}},
        {"a Hoeppener colour while off",
         [&] { offAndOn(TDoc::riHoeppener, [&] { hoeppener.SetColorReverse(0x00FFFF); }); },
         {TDoc::riHoeppener}},
        {"a row's sense while the Hoeppener plot is off",
         [&] { offAndOn(TDoc::riHoeppener, [&] { Doc().UpdateInput(0, pidVersatz, "Sinistral"); }); },
         {TDoc::riVersatz, TDoc::riHoeppener, TDoc::riPandTAxis}},
        {"the friction angle", [&] { Doc().SetReibung(10); }, {TDoc::riPandTAxis}},
    };
    afresh();
    for (const auto& [name, change, drawnAgain] : changes)
    {
        for (const int lent : {TDoc::riVersatz, TDoc::riHoeppener, TDoc::riPandTAxis})
            if (std::find(drawnAgain.begin(), drawnAgain.end(), lent) == drawnAgain.end())
                layer(lent).SetList(&empty);
        change();
        const QImage shown = plot->grab().toImage();
        for (const int lent : {TDoc::riVersatz, TDoc::riHoeppener, TDoc::riPandTAxis})
            layer(lent).SetList(&Doc().SelectedHarnischData());
        EXPECT_EQ(shown, afresh()) << name;
    }
}

// A contour level's drawing, filling and colour go into the file: after each, the caption shows
// the unsaved marker and closing the window asks before the change is lost.
TEST_F(DlgHarnisch, ContourLevelEditsAreAskedForBeforeTheWindowCloses)
{
    Window->show();
    AddRow(Doc(), "120", "45", "120", "45");
    Control<QTabBar>("edFormSelector")->setCurrentIndex(1);
    auto* panel = dynamic_cast<TDlgHarnischIsolinien*>(Window->CurrentlySelectedForm());
    ASSERT_NE(panel, nullptr);
    TDrawGrid& levels = *Control<TDrawGrid>("dgIsolinien");
    const struct
    {
        const char* Name;
        int Contours; // the selector's tab: right dihedra, P axes, T axes
        int Col;
    } cases[] = {{"Zeichnen", 0, 2}, {"Füllen", 1, 3}, {"Farbe", 2, 4}};
    for (const auto& edit : cases)
    {
        panel->IsolinienSelector()->setCurrentIndex(edit.Contours);
        Doc().SetDataIsUnsavedAndSignal(false);
        const QByteArray saved = Doc().SaveToBytes();
        if (edit.Col == 4)
            Dialogs->AnswerColor(QColor(0x12, 0x34, 0x56));
        ClickCell(levels, edit.Col, 2);
        ASSERT_NE(Doc().SaveToBytes(), saved) << edit.Name;
        EXPECT_TRUE(Doc().DataIsUnsaved()) << edit.Name;
        EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << edit.Name;
        const std::size_t asked = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        Window->close();
        EXPECT_TRUE(Window->isVisible()) << edit.Name;
        EXPECT_EQ(Dialogs->Calls().size(), asked + 1) << edit.Name;
    }
}

// One side panel at a time, on the window's document; the contour panel comes back with the set
// it showed.
TEST_F(DlgHarnisch, TheTabsEmbedTheirSidePanelOnTheDocument)
{
    auto* tabs = Control<QTabBar>("edFormSelector");
    const std::vector<std::string> classes = {"TDlgHarnischRenderItems", "TDlgHarnischIsolinien",
                                              "TDlgHarnischPAndTAxis", "TDlgSliplinesManager",
                                              "TDlgMatchingHarnischInputPlugIn"};
    for (int tab : {0, 1, 2, 3, 4, 0})
    {
        tabs->setCurrentIndex(tab);
        TDlgHarnischPlugInBase* panel = Window->CurrentlySelectedForm();
        ASSERT_NE(panel, nullptr) << tab;
        EXPECT_EQ(panel->ClassName(), classes[std::size_t(tab)]);
        EXPECT_EQ(panel->PlotInfo(), &Doc());
        EXPECT_EQ(panel->parentWidget(), Control<QWidget>("pnPlugIn"));
        EXPECT_EQ(Control<QWidget>("pnPlugIn")->findChildren<TDlgHarnischPlugInBase*>().size(), 1) << tab;
    }
    tabs->setCurrentIndex(1);
    auto* isolinien = dynamic_cast<TDlgHarnischIsolinien*>(Window->CurrentlySelectedForm());
    ASSERT_NE(isolinien, nullptr);
    EXPECT_EQ(isolinien->IsolinienSelector()->currentIndex(), 0);
    isolinien->IsolinienSelector()->setCurrentIndex(2);
    tabs->setCurrentIndex(3);
    tabs->setCurrentIndex(1);
    isolinien = dynamic_cast<TDlgHarnischIsolinien*>(Window->CurrentlySelectedForm());
    ASSERT_NE(isolinien, nullptr);
    EXPECT_EQ(isolinien->IsolinienSelector()->currentIndex(), 2);
}

// A left click on the net shows the search panel at that point, or hands the point to the one
// shown; a datum chosen there shows in the location list and the grid.
TEST_F(DlgHarnisch, TheSearchPanelFindsTheDataAtAClickAndShowsTheChosenOne)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Doc().UpdateLocation(0, "A");
    Act("ActLocationAdd")->trigger();
    AddRow(Doc(), "10", "80", "100", "0", "Dextral");
    AddRow(Doc(), "200", "30", "200", "30");
    AddRow(Doc(), "90", "45", "90", "45");
    Doc().RenderItems()[TPlotInfoHarnischDaten::riVersatz]->SetActive(true);
    List().setCurrentRow(0);

    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    const TPoint at =
        Doc().Projector().Project(TLinear::Create(90, 45), Window->ProjectionCenter(), Window->ProjectionRadius());
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, QPoint(at.X, at.Y));
    EXPECT_EQ(Control<QTabBar>("edFormSelector")->currentIndex(), 4);
    auto* search = dynamic_cast<TDlgMatchingHarnischInputPlugIn*>(Window->CurrentlySelectedForm());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->Linear(), Window->LastClickedLinear());
    EXPECT_EQ(Window->LastClickedLinear(), TLinear::Create(90, 45));
    ASSERT_EQ(search->FoundMatches().size(), 1u);

    const TPoint other =
        Doc().Projector().Project(TLinear::Create(200, 30), Window->ProjectionCenter(), Window->ProjectionRadius());
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, QPoint(other.X, other.Y));
    EXPECT_EQ(Window->CurrentlySelectedForm(), search) << "the panel shown takes the point";
    EXPECT_EQ(search->Linear(), TLinear::Create(200, 30));
    ASSERT_EQ(search->FoundMatches().size(), 1u);

    // Chosen there: its location is selected in the list and the document, its row in the grid.
    TMatchingInput& match = *search->FoundMatches()[0];
    EXPECT_EQ(match.LocationIndex(), 1);
    search->UserSelectedInput().Signal(&match);
    EXPECT_EQ(Doc().SelectedLocation(), 1);
    EXPECT_EQ(List().currentRow(), 1);
    EXPECT_EQ(Grid().Row(), 2);
}

// The picture export offers 1000 x 1000 pixels in the display kind shown.
TEST_F(DlgHarnisch, ThePlotIsExportedAsAPictureOf1000By1000Pixels)
{
    QTemporaryDir dir;
    Control<QComboBox>("edDisplayKind")->setCurrentIndex(1);
    TExportParameters answer;
    answer.FileName = dir.filePath("netz.png");
    answer.Width = 1000;
    answer.Height = 1000;
    answer.DisplayKind = dkMonochrome;
    Dialogs->AnswerExport(answer);
    Act("ActPlotSaveAs")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    const TExportParameters& offered = Dialogs->Calls()[0].Export;
    EXPECT_EQ(offered.Width, 1000);
    EXPECT_EQ(offered.Height, 1000);
    EXPECT_EQ(offered.DisplayKind, dkMonochrome);
    EXPECT_EQ(QImage(answer.FileName).size(), QSize(1000, 1000));
}

// A window made before a switch to English shows the texts of one made in English and keeps the
// chosen hemisphere, tracking mode and display kind.
TEST_F(DlgHarnisch, ALanguageSwitchTranslatesEveryTextAndKeepsTheChoices)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    manager.ChangeLanguage("de");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    TDlgHarnisch* switched = NewWindow();
    Control<QComboBox>(switched, "edSphere")->setCurrentIndex(stUpper);
    Control<QComboBox>(switched, "edTracker")->setCurrentIndex(2);
    Control<QComboBox>(switched, "edDisplayKind")->setCurrentIndex(1);
    manager.ChangeLanguage("en");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Control<QComboBox>(switched, "edSphere")->currentIndex(), stUpper);
    EXPECT_EQ(Control<QComboBox>(switched, "edTracker")->currentIndex(), 2);
    EXPECT_EQ(Control<QComboBox>(switched, "edDisplayKind")->currentIndex(), 1);
    EXPECT_TRUE(switched->windowTitle().endsWith(QStringLiteral("Slickenside planes and striations")));
    EXPECT_EQ(Act(switched, "ActLocationSplit")->text(), QStringLiteral("Split"));

    TDlgHarnisch* english = NewWindow();
    Control<QComboBox>(english, "edSphere")->setCurrentIndex(stUpper);
    Control<QComboBox>(english, "edTracker")->setCurrentIndex(2);
    Control<QComboBox>(english, "edDisplayKind")->setCurrentIndex(1);
    const std::map<QString, QString> expected = WindowTexts(*english);
    const std::map<QString, QString> shown = WindowTexts(*switched);
    for (const auto& [where, text] : expected)
    {
        const auto found = shown.find(where);
        ASSERT_NE(found, shown.end()) << where.toStdString();
        EXPECT_EQ(found->second, text) << where.toStdString();
    }
    Dispose(switched);
    Dispose(english);
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// A new window opens with its tallest side panel; the data grid below still shows eight rows
// whole, whichever panel is chosen then, in either language.
TEST_F(DlgHarnisch, TheDataGridShowsEightRowsAtTheDefaultSize)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        TDlgHarnisch* window = NewWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_GE(window->height(), 616);
        auto* grid = window->findChild<TDrawGrid*>("edHarnischData");
        auto* tabs = window->findChild<QTabBar*>("edFormSelector");
        for (int tab = 0; tab < tabs->count(); ++tab)
        {
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            EXPECT_GE(grid->viewport()->height(), 8 * grid->rowHeight(0)) << language << ", side panel " << tab;
            EXPECT_TRUE(NoTextIsCut(*window)) << language << ", side panel " << tab;
        }
        Dispose(window);
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// At the size a new window has, with data and every layer on, no text is cut in either language.
TEST_F(DlgHarnisch, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        TDlgHarnisch* window = NewWindow();
        window->OpenFile(CTwoLocations);
        TPlotInfoHarnischDaten& doc = *window->PlotInfo();
        doc.SetSelectedLocation(1);
        AddRow(doc, "100", "60", "172", "38", "Sinistral", "3 Eher sicher");
        AddRow(doc, "250", "35", "250", "35", "Reverse", "1 Na ja");
        for (const auto& item : doc.RenderItems())
            item->SetActive(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_GE(window->width(), 956);
        auto* tabs = window->findChild<QTabBar*>("edFormSelector");
        for (int tab = 0; tab < tabs->count(); ++tab)
        {
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            EXPECT_TRUE(NoTextIsCut(*window)) << language << ", side panel " << tab;
            if (!screenshots.isEmpty())
                window->grab().save(QStringLiteral("%1/harnisch-%2-%3.png").arg(screenshots, language).arg(tab));
        }
        Dispose(window);
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

} // namespace
