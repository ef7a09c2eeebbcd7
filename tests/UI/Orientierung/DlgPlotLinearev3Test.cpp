#include "UI/Orientierung/DlgPlotLinearev3.h"

#include "LocaleGuard.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/DataImportContainer.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "TestFixtures.h"
#include "UI/Base/BlockedWork.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/DrawnAhead.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/RenderItemEditor.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Base/TreeRows.h"
#include "UI/Base/VirtualStringTree.h"
#include "UI/Base/WindowTexts.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Orientierung/DlgIsolinienManager.h"
#include "UI/Orientierung/DlgRichtungsStatistik.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

class DlgPlotLinearev3 : public testing::Test
{
protected:
    DlgPlotLinearev3() : Window(NewWindow()) { QApplication::clipboard()->clear(); }
    ~DlgPlotLinearev3() override { Dispose(Window); }

    static TDlgPlotLinearev3* NewWindow() { return TDlgBase::CreateForm<TDlgPlotLinearev3>(); }
    static void Dispose(TDlgPlotLinearev3* AWindow)
    {
        AWindow->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        delete AWindow;
    }

    QAction* Act(const char* AName) const { return Act(Window, AName); }
    static QAction* Act(TDlgPlotLinearev3* AWindow, const char* AName)
    {
        auto* action = AWindow->findChild<QAction*>(AName);
        EXPECT_NE(action, nullptr) << AName;
        return action;
    }
    template <class T> T* Control(const char* AName) const
    {
        auto* control = Window->findChild<T*>(AName);
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    TPlotInfoRichtungsdatenv3& Doc() const { return *Window->PlotInfo(); }
    TRDDatenNode* Daten() const { return Doc().Daten(); }
    void Focus(TRDBaseNode* ANode) const { Window->TreeViewManager()->SetFocusedNode(ANode); }

    // A list made with the window's own command where the focus is, filled with values.
    TRDLinearListNode* AddList(const char* AAction, TRDBaseNode* AFocus, std::vector<TLinear> AValues = {})
    {
        Focus(AFocus);
        Act(AAction)->trigger();
        TRDListNode* parent = Window->IdentifyParentForNodeOperation();
        auto* list = dynamic_cast<TRDLinearListNode*>(parent->Nodes(parent->Count() - 1));
        EXPECT_NE(list, nullptr);
        if (list != nullptr)
            list->SetValues(std::move(AValues));
        return list;
    }
    bool Drawn(const TRIBase* AItem) const
    {
        const std::vector<TRIBase*>& items = Window->DiagrammPlot()->RIList();
        return std::find(items.begin(), items.end(), AItem) != items.end();
    }
    static TRIBase* Layer(const TRDListNode& AList, int AIndex)
    {
        return dynamic_cast<TRDRenderItemNode*>(AList.Nodes(AIndex))->RI();
    }

    TScriptedDialogs Dialogs;
    TDlgPlotLinearev3* Window;
};

TEST_F(DlgPlotLinearev3, StartsWithAnEmptyDocumentTheStatisticsPanelAndItsMenus)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Plot von Orientierungsdaten"));
    EXPECT_EQ(Daten()->Count(), 0);
    EXPECT_NE(dynamic_cast<TDlgRichtungsStatistik*>(Window->DlgDetail()), nullptr);
    EXPECT_FALSE(Control<QLabel>("lblTracker")->isVisible());
    EXPECT_EQ(Control<QComboBox>("edProjection")->currentIndex(), ptLambert);
    EXPECT_EQ(Control<QComboBox>("edSphere")->currentIndex(), stLower);
    EXPECT_EQ(Control<QComboBox>("edTracker")->currentIndex(), 0);
    EXPECT_EQ(Act("ActRichtungsRose2")->isEnabled(), Act("ActCopyNode")->isEnabled())
        << "the rose takes what the node commands take";

    // The node clipboard is empty in a fresh program: nothing to paste, so pasting is disabled.
    Focus(Daten());
    if (TDlgPlotLinearev3::NodeToBeCloned() == nullptr)
    {
        EXPECT_FALSE(Act("ActPasteNode")->isEnabled());
    }

    const std::vector<std::pair<const char*, std::vector<std::string>>> menus = {
        {"mnDatei", {"ActNew", "ActFileOpen", "ActSaveNodes", "ActSaveNodesAs", "", "ActClose"}},
        {"mnStruktur",
         {"ActFolderAdd", "ActLinearAdd", "ActPlaneAdd", "", "ActCutNode", "ActCopyNode", "ActPasteNode"}},
        {"mnDaten", {"ActCopyLinear", "ActPasteLinear", "ActPasteLineareAppend", "ActImportCISK40"}},
        {"mnStatistik", {"ActStatisticsSaveAs", "ActStatisticsCopy"}},
        {"mnPlot", {"ActSavePlotAs"}},
        {"mnFenster", {"ActClone", "ActEigenwertDiagramme"}},
        {"pmLineare", {"pmLineareNeu", "pmLineareKnoten", "pmLineareDaten", "ActRichtungsRose2", "ActAddIsolinie"}},
        {"pmPaintbox", {"ActSavePlotAs"}},
        {"pmDaten", {"ActCopyLinear", "ActPasteLinear", "ActPasteLineareAppend"}},
    };
    for (const auto& [menuName, entries] : menus)
    {
        auto* menu = Control<QMenu>(menuName);
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> shown;
        for (QAction* entry : menu->actions())
            shown.push_back(entry->menu() != nullptr ? entry->menu()->objectName().toStdString()
                                                     : entry->objectName().toStdString());
        EXPECT_EQ(shown, entries) << menuName;
    }
    EXPECT_EQ(Control<QMenu>("mnDatei")->title(), QStringLiteral("Datei"));
    for (const char* control : {"edLineare", "pbPlot", "edData"})
        EXPECT_EQ(Control<QWidget>(control)->contextMenuPolicy(), Qt::CustomContextMenu) << control;
}

TEST_F(DlgPlotLinearev3, NewGroupsAndListsGoWhereTheFocusSays)
{
    Focus(Daten());
    Act("ActFolderAdd")->trigger();
    auto* group = dynamic_cast<TRDFolderNode*>(Daten()->Nodes(0));
    ASSERT_NE(group, nullptr);

    TRDLinearListNode* first = AddList("ActLinearAdd", group);
    ASSERT_EQ(group->Count(), 1);
    EXPECT_EQ(first->GetName(), "Lineare");
    EXPECT_EQ(first->Parent(), group);

    // With a list focused the new one is appended to the list's parent.
    TRDLinearListNode* second = AddList("ActPlaneAdd", first);
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(group->Nodes(1), second);
    EXPECT_EQ(second->DataType(), dtPlane);

    // A render-item row or another root sends it to the data root.
    TRDBaseNode* statistik = Doc().Statistik();
    TRDBaseNode* none = nullptr;
    for (TRDBaseNode* focus : {statistik, first->Nodes(0), none})
    {
        Focus(focus);
        EXPECT_EQ(Window->IdentifyParentForNodeOperation(), Daten());
    }
}

TEST_F(DlgPlotLinearev3, PlotDrawsTheCheckedLayersInTreeOrder)
{
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), {TLinear::Create(120, 30), TLinear::Create(45, 60)});
    TRDLinearListNode* planes = AddList("ActPlaneAdd", Daten(), {TLinear::Create(10, 20)});
    TRIBase* points = Layer(*lines, 0);
    TRIBase* poles = Layer(*planes, 0);
    TRIBase* circles = Layer(*planes, 1);
    const std::vector<TRIBase*>& items = Window->DiagrammPlot()->RIList();
    const auto at = [&](const TRIBase* AItem) { return std::find(items.begin(), items.end(), AItem) - items.begin(); };
    ASSERT_TRUE(Drawn(points) && Drawn(poles));
    EXPECT_FALSE(Drawn(circles)) << "great circles start unchecked";
    planes->Nodes(1)->SetChecked(true);
    ASSERT_TRUE(Drawn(circles));
    EXPECT_LT(at(points), at(poles));
    EXPECT_LT(at(poles), at(circles));
    // Of the frame a new document draws only the centre cross, and draws it first.
    TRIBase* centre = Layer(*Doc().Diagramm(), 3);
    EXPECT_FALSE(Drawn(Layer(*Doc().Diagramm(), 0)));
    EXPECT_TRUE(Drawn(centre));
    EXPECT_LT(at(centre), at(points));

    // The statistics layers only once their root is checked.
    EXPECT_FALSE(Drawn(Layer(*Doc().Statistik(), 0)));
    Doc().Statistik()->SetChecked(true);
    Layer(*Doc().Statistik(), 0)->SetActive(true);
    Doc().Statistik()->Nodes(0)->SetChecked(true);
    EXPECT_TRUE(Drawn(Layer(*Doc().Statistik(), 0)));

    // Unchecking one list takes exactly its layers; the data root takes all data, not the net.
    planes->SetChecked(false);
    EXPECT_TRUE(Drawn(points));
    EXPECT_FALSE(Drawn(poles) || Drawn(circles));
    Daten()->SetChecked(false);
    EXPECT_FALSE(Drawn(points));
    EXPECT_TRUE(Drawn(centre));

    // A removed list leaves nothing behind that the next paint would draw.
    Daten()->SetChecked(true);
    planes->SetChecked(true);
    std::unique_ptr<TRDBaseNode> taken = Doc().Extract(planes);
    EXPECT_FALSE(Drawn(poles) || Drawn(circles));
    taken.reset();
    Window->resize(900, 500);
    Window->findChild<QWidget*>("pbPlot")->grab();
}

// The plot keeps the pictures of its layers and puts the data lists in again without drawing them
// when only other layers are switched. After every switch it must show exactly what a new window
// draws of the same document, and what the diagram draws with nothing kept.
TEST_F(DlgPlotLinearev3, EverySwitchDrawsWhatAFreshWindowDraws)
{
    TLinearList values;
    for (int i = 0; i < 3000; ++i)
        values.push_back(i % 3 == 0 ? TLinear::Create((i * 7919 % 3600) / 10.0, (i * 13 % 900) / 10.0)
                                    : TLinear::Create(120 + (i * 31 % 400) / 10.0, 30 + (i * 17 % 300) / 10.0));
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), values);
    TRDLinearListNode* planes = AddList("ActPlaneAdd", Daten(), {TLinear::Create(10, 20), TLinear::Create(200, 70)});
    for (int i = 0; i < 3; ++i)
        Act("ActAddIsolinie")->trigger();
    Doc().Statistik()->SetChecked(true);
    Window->resize(1000, 640);
    Window->show();
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    auto* displayKind = Control<QTabBar>("edDisplayKind");
    plot->grab();

    const auto freshDrawing = [&]
    {
        TDlgPlotLinearev3* fresh = NewWindow();
        fresh->resize(Window->size());
        fresh->show();
        fresh->PlotInfo()->LoadCopyOf(Doc());
        fresh->findChild<QTabBar*>("edDisplayKind")->setCurrentIndex(displayKind->currentIndex());
        QApplication::processEvents();
        auto* freshPlot = fresh->findChild<TDiagrammPaintBox*>("pbPlot");
        EXPECT_EQ(freshPlot->size(), plot->size());
        const QImage result = freshPlot->grab().toImage();
        Dispose(fresh);
        return result;
    };
    const auto directDrawing = [&]
    {
        QImage result(plot->size(), QImage::Format_ARGB32_Premultiplied);
        result.fill(plot->palette().color(plot->backgroundRole()));
        QPainter painter(&result);
        TPainterCanvas canvas(painter);
        Window->DiagrammPlot()->Draw(canvas, plot->width(), plot->height(), Window->SelectedDisplayKind());
        canvas.Flush();
        return result;
    };

    const struct
    {
        const char* Name;
        std::function<void()> Switch;
    } switches[] = {
        {"contours off", [&] { Doc().Isolinien()->SetChecked(false); }},
        {"contours on", [&] { Doc().Isolinien()->SetChecked(true); }},
        {"one contour level off", [&] { Doc().Isolinien()->Nodes(1)->SetChecked(false); }},
        {"statistics off", [&] { Doc().Statistik()->SetChecked(false); }},
        {"great circles on", [&] { planes->Nodes(1)->SetChecked(true); }},
        {"points off", [&] { lines->Nodes(0)->SetChecked(false); }},
        {"points on", [&] { lines->Nodes(0)->SetChecked(true); }},
        {"points off again", [&] { lines->Nodes(0)->SetChecked(false); }},
        {"colour of the points while off", [&] { Layer(*lines, 0)->SetColor(0xFF00FF); }},
        {"points on again", [&] { lines->Nodes(0)->SetChecked(true); }},
        {"line list off", [&] { lines->SetChecked(false); }},
        {"line list on", [&] { lines->SetChecked(true); }},
        {"projection", [&] { Control<QComboBox>("edProjection")->setCurrentIndex(ptStereographic); }},
        {"hemisphere", [&] { Control<QComboBox>("edSphere")->setCurrentIndex(stUpper); }},
        {"monochrome", [&] { displayKind->setCurrentIndex(1); }},
        {"statistics on", [&] { Doc().Statistik()->SetChecked(true); }},
        {"values edited", [&] { lines->SetValues(TLinearList(values.begin(), values.begin() + 1000)); }},
        {"colour of the points", [&] { Layer(*lines, 0)->SetColor(0x00FF00); }},
        {"contours off again", [&] { Doc().Isolinien()->SetChecked(false); }},
        {"list removed", [&] { Doc().Extract(planes).reset(); }},
    };
    for (const auto& change : switches)
    {
        SCOPED_TRACE(change.Name);
        change.Switch();
        QApplication::processEvents();
        const QImage shown = plot->grab().toImage();
        EXPECT_TRUE(shown == freshDrawing());
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) ==
                    directDrawing().convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(DlgPlotLinearev3, TypedValuesReachTheListAndThePlot)
{
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten());
    Focus(lines);
    Window->show();
    auto* grid = Control<TDrawGrid>("edData");
    ClickCell(*grid, 0, 1);
    TypeText(*grid, "120");
    PressKey(*grid, Qt::Key_Return);
    TypeText(*grid, "30");
    PressKey(*grid, Qt::Key_Return);
    ASSERT_EQ(lines->GetDataCount(), 1);
    EXPECT_EQ(lines->GetData(0), TLinear::Create(120, 30));

    // The point is drawn where the projector puts it.
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    Layer(*lines, 0)->SetColor(0x0000FF);
    const QImage picture = plot->grab().toImage();
    const TNetGeometry net = NetGeometry(plot->width(), plot->height());
    const TPoint at = Doc().Projector().Project(TLinear::Create(120, 30), net.Center, net.Radius);
    EXPECT_EQ(picture.pixel(at.X, at.Y) & 0xFFFFFF, 0xFF0000u);
}

// A row typed into one list stays with that list when the user clicks another list in the tree,
// Return or not; the grid then shows the other list with an empty line to type into.
TEST_F(DlgPlotLinearev3, ARowTypedWithoutReturnStaysWithItsListWhenAnotherIsClicked)
{
    TRDLinearListNode* first = AddList("ActLinearAdd", Daten(), {TLinear::Create(1, 2)});
    TRDLinearListNode* second = AddList("ActPlaneAdd", Daten());
    Focus(first);
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    auto* grid = Control<TDrawGrid>("edData");
    ClickCell(*grid, 0, 2);
    TypeCellsWithTab(*grid, {"10"});
    TypeText(*grid, "20");
    auto* tree = Control<TVirtualStringTree>("edLineare");
    const QRect row = tree->RowRect(Window->TreeViewManager()->FindVirtualNode(second));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(Window->TreeViewManager()->GetFocusedNode(), second);
    ASSERT_EQ(first->GetDataCount(), 2);
    EXPECT_EQ(first->GetData(1), TLinear::Create(10, 20));
    EXPECT_EQ(second->GetDataCount(), 0);
    EXPECT_EQ(CellText(*grid, 0, 1), "");
    EXPECT_EQ(CellText(*grid, 1, 1), "");
}

TEST_F(DlgPlotLinearev3, NodeClipboardCopiesCutsAndPastesAcrossWindows)
{
    TRDLinearListNode* a = AddList("ActLinearAdd", Daten(), {TLinear::Create(1, 2)});
    AddList("ActPlaneAdd", Daten());
    AddList("ActLinearAdd", Daten());
    a->SetName("A");

    // Copying the data root and pasting onto it adds one group holding copies of everything.
    Focus(Daten());
    Act("ActCopyNode")->trigger();
    EXPECT_TRUE(Act("ActPasteNode")->isEnabled());
    Act("ActPasteNode")->trigger();
    ASSERT_EQ(Daten()->Count(), 4);
    auto* copy = dynamic_cast<TRDFolderNode*>(Daten()->Nodes(3));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), Daten()->GetName());
    ASSERT_EQ(copy->Count(), 3);
    EXPECT_EQ(copy->Nodes(0)->GetName(), "A");
    EXPECT_NE(copy->Nodes(0), a);

    // Cutting the root empties it into a group "Daten", in order.
    Act("ActCutNode")->trigger();
    EXPECT_EQ(Daten()->Count(), 0);
    TRDListWithDataNode* clip = TDlgPlotLinearev3::NodeToBeCloned();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), "Daten");
    ASSERT_EQ(clip->Count(), 4);
    EXPECT_EQ(clip->Nodes(0), a) << "cut moves the node itself";

    // Pasted into another window, twice: the clipboard keeps its node. Each copy is made as long
    // work, before the selection it gives is counted: made on the window's thread, a copy of 10^6
    // orientations held the window ten frames.
    TDlgPlotLinearev3* other = NewWindow();
    other->TreeViewManager()->SetFocusedNode(other->PlotInfo()->Daten());
    std::vector<TLongWorkKind> kinds;
    TLongWorkRunner outer;
    outer = SetLongWorkRunner(
        [&](TLongWorkKind AKind, const TLongWork& AWork)
        {
            kinds.push_back(AKind);
            outer ? outer(AKind, AWork) : AWork();
        });
    Act(other, "ActPasteNode")->trigger();
    Act(other, "ActPasteNode")->trigger();
    SetLongWorkRunner(outer);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), lwkRows);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), lwkRows), 2);
    EXPECT_EQ(other->PlotInfo()->Daten()->Count(), 2);
    EXPECT_EQ(static_cast<TRDListNode*>(other->PlotInfo()->Daten()->Nodes(0))->Count(), 4);
    Dispose(other);

    // A list focused: the copy goes to the list's parent. It is made as long work too, and a
    // cancelled copy leaves the clipboard as it was.
    TRDLinearListNode* b = AddList("ActLinearAdd", Daten());
    {
        // Through the event loop, as the user gives a command.
        TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
        QMetaObject::invokeMethod(Act("ActCopyNode"), &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(Act("ActCopyNode"), QEvent::MetaCall);
        EXPECT_EQ(blocked.Started(), 1);
    }
    EXPECT_EQ(TDlgPlotLinearev3::NodeToBeCloned(), clip);
    Act("ActCopyNode")->trigger();
    EXPECT_NE(TDlgPlotLinearev3::NodeToBeCloned(), clip);
    Focus(b);
    Act("ActPasteNode")->trigger();
    EXPECT_EQ(Daten()->Count(), 2);

    Focus(Doc().Statistik());
    EXPECT_FALSE(Act("ActPasteNode")->isEnabled());
}

// Ctrl+C and Ctrl+V in the value grid once copied the focused list node and pasted it as a second
// checked list, so every value counted twice. The node shortcuts act in the tree only.
TEST_F(DlgPlotLinearev3, NodeShortcutsActInTheTreeOnly)
{
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), {TLinear::Create(120, 30), TLinear::Create(10, 5)});
    Focus(lines);
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    auto* grid = Control<TDrawGrid>("edData");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Daten()->Count(), 1);
    EXPECT_EQ(Doc().RichtungsStatistik()->GetCount(), 2);

    auto* tree = Control<TVirtualStringTree>("edLineare");
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Daten()->Count(), 2) << "in the tree they copy and paste the focused list";
    EXPECT_EQ(Act("ActCopyNode")->shortcut(), QKeySequence("Ctrl+C")) << "the menus still show the keys";
}

// After "Add plane" or "Add line" the new list is focused, so that the grid shows it and pasting
// goes into it at once; the focus once stayed where it was and Paste stayed disabled.
TEST_F(DlgPlotLinearev3, AnAddedListIsFocusedAndTakesAPasteAtOnce)
{
    for (const char* action : {"ActPlaneAdd", "ActLinearAdd"})
    {
        SCOPED_TRACE(action);
        Focus(Daten());
        Act(action)->trigger();
        auto* list = dynamic_cast<TRDLinearListNode*>(Daten()->Nodes(Daten()->Count() - 1));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Window->TreeViewManager()->GetFocusedNode(), list);
        QApplication::clipboard()->setText("10\t20\r\n30\t40\r\n");
        ASSERT_TRUE(Act("ActPasteLinear")->isEnabled());
        Act("ActPasteLinear")->trigger();
        EXPECT_EQ(list->GetDataCount(), 2);
        EXPECT_EQ(Control<TDrawGrid>("edData")->RowCount(), 4) << "the grid shows the new list and a line to type into";
    }
}

// A copy holds the values as the list holds them, so that a paste gives the very same data and
// results: 45.5 was once copied as 46.
TEST_F(DlgPlotLinearev3, ValuesTravelThroughTheClipboardAsText)
{
    const TLocaleGuard notation(GermanLocale());
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), {TLinear::Create(120, 30), TLinear::Create(45.5, 60)});
    Focus(lines);
    EXPECT_FALSE(Act("ActPasteLinear")->isEnabled()) << "no text on the clipboard";
    Act("ActCopyLinear")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("120\t30\r\n45,5\t60\r\n"));
    EXPECT_TRUE(Act("ActPasteLinear")->isEnabled());

    Act("ActPasteLineareAppend")->trigger();
    EXPECT_EQ(lines->GetDataCount(), 4);
    EXPECT_TRUE(lines->GetData(3).Alpha() == 45.5 && lines->GetData(3).Phi() == 60);
    QApplication::clipboard()->setText("10\t20\r\n");
    Dialogs->AnswerButton(QMessageBox::Yes); // the values are in no file
    Act("ActPasteLinear")->trigger();
    ASSERT_EQ(lines->GetDataCount(), 1);
    EXPECT_EQ(lines->GetData(0), TLinear::Create(10, 20));
    EXPECT_EQ(Control<TDrawGrid>("edData")->RowCount(), 3) << "title, the one value and the empty line";

    Focus(Daten());
    EXPECT_FALSE(Act("ActPasteLinear")->isEnabled());
    EXPECT_FALSE(Act("ActCopyLinear")->isEnabled());
}

// What the user pastes follows the user's number notation: under a German locale "12,5" is a
// number and "12.5" is none. Text without a pair of values says so and leaves the list alone.
TEST_F(DlgPlotLinearev3, PastedTablesFollowTheUsersNotationAndTextWithoutValuesIsReported)
{
    const TLocaleGuard german(GermanLocale());
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), {TLinear::Create(1, 2)});
    Focus(lines);
    QApplication::clipboard()->setText("12,5\t30,25\r\n");
    Act("ActPasteLineareAppend")->trigger();
    ASSERT_EQ(lines->GetDataCount(), 2);
    EXPECT_DOUBLE_EQ(lines->GetData(1).Alpha(), 12.5);
    EXPECT_DOUBLE_EQ(lines->GetData(1).Phi(), 30.25);
    EXPECT_TRUE(Dialogs->Calls().empty());

    for (const char* text : {"120,30\r\n140,35\r\n", "12.5\t30\r\n"})
    {
        QApplication::clipboard()->setText(text);
        const std::size_t before = Dialogs->Calls().size();
        Act("ActPasteLinear")->trigger();
        EXPECT_EQ(lines->GetDataCount(), 2) << text << ": the list keeps its values";
        ASSERT_EQ(Dialogs->Calls().size(), before + 1) << text;
        EXPECT_TRUE(Dialogs->Calls().back().Text.startsWith("In der Zwischenablage wurden keine Werte gefunden."))
            << Dialogs->Calls().back().Text.toStdString();
    }
    // Values separated by a semicolon or blanks are values.
    QApplication::clipboard()->setText("120;30\r\n130 35\r\n");
    Act("ActPasteLineareAppend")->trigger();
    EXPECT_EQ(lines->GetDataCount(), 4);
}

// "140.5 Tab 30" on a German system holds no pair of values in the system's notation, whichever
// the interface language; the message says which decimal separator is expected.
TEST_F(DlgPlotLinearev3, TextWithoutValuesNamesTheExpectedDecimalSeparator)
{
    const TLocaleGuard german(GermanLocale());
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), {TLinear::Create(1, 2)});
    Focus(lines);
    QApplication::clipboard()->setText("140.5\t30\r\n");
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const std::size_t before = Dialogs->Calls().size();
            Act("ActPasteLinear")->trigger();
            ASSERT_EQ(Dialogs->Calls().size(), before + 1);
            EXPECT_TRUE(Dialogs->Calls().back().Text.endsWith(
                ALanguage == "de" ? QStringLiteral("mit „,“ als Dezimaltrennzeichen.")
                                  : QStringLiteral("with “,” as the decimal separator.")))
                << Dialogs->Calls().back().Text.toStdString();
            EXPECT_EQ(lines->GetDataCount(), 1);
        });
}

// A paste, an appended paste, a Strixel line or plane file opened and a CIS K40 export imported
// are read away from the window's thread. Cancel leaves document and window as they were;
// uncancelled, each gives what the document gives when it reads the same rows or file itself.
TEST_F(DlgPlotLinearev3, ACancelledPasteOrImportLeavesDocumentAndWindowAsTheyWere)
{
    QTemporaryDir dir;
    std::string rows;
    std::string strixel = "Titel\r\n";
    std::string k40 = "[pointset]\r\nname=Achsen\r\nselected=TRUE\r\n";
    std::vector<TLinear> pasted;
    for (int i = 0; i < 3000; ++i)
    {
        const int azimuth = i * 7 % 360;
        const int dip = i % 91;
        rows += std::to_string(azimuth) + '\t' + std::to_string(dip) + "\r\n";
        strixel += std::to_string(azimuth) + ',' + std::to_string(dip) + "\r\n";
        k40 += "1 2 " + std::to_string(azimuth) + ' ' + std::to_string(dip) + " 0 1 1 1\r\n";
        pasted.push_back(TLinear::Create(azimuth, dip));
    }
    const auto writeFile = [&](const char* AName, const std::string& AText)
    {
        const QString name = dir.filePath(QString::fromLatin1(AName));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText.data(), qint64(AText.size()));
        return name;
    };
    const QString lin = writeFile("Lineation.lin", strixel);
    const QString pla = writeFile("Schichtung.pla", strixel);
    const QString dat = writeFile("Achsen.dat", k40);
    const std::vector<TLinear> before = {TLinear::Create(120, 30), TLinear::Create(45, 60)};
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), before);
    Focus(lines);
    QApplication::clipboard()->setText(QString::fromStdString(rows));
    Window->resize(900, 600);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    QApplication::processEvents();
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    auto* grid = Control<TDrawGrid>("edData");
    // The command as the user gives it: through the event loop, so that its long work runs in the
    // window's background.
    const auto run = [&](const char* AAction)
    {
        QMetaObject::invokeMethod(Act(AAction), &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(Act(AAction), QEvent::MetaCall);
    };
    struct TCommand
    {
        const char* Action;
        QString File;
    };
    const std::vector<TCommand> commands = {{"ActPasteLinear", {}},
                                            {"ActPasteLineareAppend", {}},
                                            {"ActFileOpen", lin},
                                            {"ActFileOpen", pla},
                                            {"ActImportCISK40", dat}};
    for (const TCommand& command : commands)
    {
        SCOPED_TRACE(command.Action + command.File.toStdString());
        const QByteArray shown = Doc().SaveToBytes();
        const bool unsaved = Doc().DataIsUnsaved();
        const QString title = Window->windowTitle();
        const int gridRows = grid->RowCount();
        const QImage picture = plot->grab().toImage();
        {
            TBlockedWork blocked(
                [&]
                {
                    EXPECT_TRUE(Window->IsBusy());
                    TBlockedWork::Cancel(*Window);
                });
            // Opening over unsaved values asks first; a paste asks only after reading its rows.
            if (!command.File.isEmpty())
            {
                if (command.File != dat)
                    Dialogs->AnswerButton(QMessageBox::Yes);
                Dialogs->AnswerFileName(command.File);
            }
            run(command.Action);
            EXPECT_EQ(blocked.Started(), 1);
        }
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        EXPECT_FALSE(Window->IsBusy());
        EXPECT_EQ(Doc().SaveToBytes(), shown);
        EXPECT_EQ(Doc().DataIsUnsaved(), unsaved);
        EXPECT_EQ(Window->windowTitle(), title);
        EXPECT_EQ(grid->RowCount(), gridRows);
        EXPECT_EQ(Window->TreeViewManager()->GetFocusedNode(), lines);
        EXPECT_EQ(plot->grab().toImage(), picture);
    }
    // No message but the discard question of Open: a cancel is no error.
    for (const auto& call : Dialogs->Calls())
        if (call.Kind == TScriptedDialogService::TCallKind::Message)
            EXPECT_EQ(call.Caption, QStringLiteral("Daten wurden verändert.")) << call.Text.toStdString();

    // Uncancelled; replacing values in no file asks first.
    ASSERT_TRUE(Doc().DataIsUnsaved());
    Dialogs->AnswerButton(QMessageBox::Yes);
    run("ActPasteLinear");
    EXPECT_EQ(lines->Values(), pasted);
    run("ActPasteLineareAppend");
    std::vector<TLinear> twice = pasted;
    twice.insert(twice.end(), pasted.begin(), pasted.end());
    EXPECT_EQ(lines->Values(), twice);
    EXPECT_EQ(grid->RowCount(), int(twice.size()) + 2);
    for (const QString& file : {lin, pla})
    {
        TPlotInfoRichtungsdatenv3 direct;
        direct.ImportStrixel(file);
        if (Doc().DataIsUnsaved())
            Dialogs->AnswerButton(QMessageBox::Yes);
        Dialogs->AnswerFileName(file);
        run("ActFileOpen");
        EXPECT_EQ(Doc().SaveToBytes(), direct.SaveToBytes()) << file.toStdString();
        EXPECT_EQ(dynamic_cast<TRDLinearListNode*>(Daten()->Nodes(0))->Values(), pasted);
        direct.SetDataIsUnsavedAndSignal(false);
    }
    // The export's set joins the data root as a line list of its own.
    const int listsBefore = Daten()->Count();
    Dialogs->AnswerFileName(dat);
    run("ActImportCISK40");
    ASSERT_EQ(Daten()->Count(), listsBefore + 1);
    const auto* axes = dynamic_cast<TRDLinearNode*>(Daten()->Nodes(listsBefore));
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->GetName(), "Achsen");
    EXPECT_EQ(axes->Values(), pasted);
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    EXPECT_EQ(Dialogs->UnansweredCount(), 0);
}

TEST_F(DlgPlotLinearev3, FilesOpenByTheirExtensionAndSaveWithoutLoss)
{
    QTemporaryDir dir;
    // Save without a name asks for one; the caption then shows it without the unsaved marker.
    AddList("ActLinearAdd", Daten(), {TLinear::Create(120, 30)});
    const QString od = dir.filePath("a.od");
    Dialogs->AnswerFileName(od);
    Act("ActSaveNodes")->trigger();
    EXPECT_EQ(Doc().FileName(), od);
    EXPECT_FALSE(Doc().DataIsUnsaved());
    EXPECT_EQ(Window->windowTitle(), od + " - Plot von Orientierungsdaten");

    // Strixel by extension in any case; unknown extensions say so and change nothing.
    const QString lin = dir.filePath("Kluefte.Lin");
    {
        QFile file(lin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Titel\r\n120,30\r\n130,40\r\n");
    }
    Dialogs->AnswerFileName(lin);
    Act("ActFileOpen")->trigger();
    ASSERT_EQ(Daten()->Count(), 1);
    EXPECT_EQ(Daten()->Nodes(0)->GetName(), "Kluefte");
    EXPECT_NE(dynamic_cast<TRDLinearNode*>(Daten()->Nodes(0)), nullptr);

    Doc().SetDataIsUnsavedAndSignal(false);
    Window->OpenFile(dir.filePath("x.txt"));
    ASSERT_FALSE(Dialogs->Calls().empty());
    EXPECT_EQ(Dialogs->Calls().back().Text, "Unbekannte Erweiterung für Datei \"" + dir.filePath("x.txt") + "\"");
    EXPECT_EQ(Daten()->Count(), 1);

    // The saved document opens again with its name.
    Window->OpenFile(od);
    EXPECT_EQ(Doc().FileName(), od);
    ASSERT_EQ(Daten()->Count(), 1);
    EXPECT_EQ(Daten()->Nodes(0)->GetName(), "Lineare");

    // A file that fails to load leaves the document as it was, under its own name: nothing half
    // read.
    EXPECT_ANY_THROW(Window->OpenFile(QString(VLT_FIXTURES) + "/od/fuzz-01-error.od"));
    EXPECT_EQ(Doc().FileName(), od);
    ASSERT_EQ(Daten()->Count(), 1);
    EXPECT_EQ(Daten()->Nodes(0)->GetName(), "Lineare");

    // Declining the discard question opens no dialog.
    AddList("ActLinearAdd", Daten());
    const std::size_t calls = Dialogs->Calls().size();
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActFileOpen")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), calls + 1);
    EXPECT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::Message);
}

// Every command that brings many values at once (an open, a paste of rows or of a node, a CIS
// K40 import, a clone) ends by drawing the plot as the window's work, not by the window's thread at
// its next paint, and the picture is the one the paint draws.
TEST_F(DlgPlotLinearev3, CommandsThatBringManyValuesDrawThemAwayFromTheWindowsThread)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    const auto inCommand = [](TDlgPlotLinearev3* AWindow, const std::function<void()>& ACommand)
    {
        const TDlgBase::TCommandScope command(AWindow);
        ACommand();
    };
    const auto drawnAhead = [](TDlgPlotLinearev3* AWindow, const char* AStep)
    {
        SCOPED_TRACE(AStep);
        ExpectDrawnAhead(*AWindow->findChild<TDiagrammPaintBox*>("pbPlot"));
    };

    inCommand(Window, [&] { Window->OpenFile(QString(VLT_FIXTURES) + "/od/clustered-500.lin"); });
    drawnAhead(Window, "open");

    TRDLinearListNode* list = AddList("ActLinearAdd", Daten());
    QApplication::clipboard()->setText("10\t20\r\n30\t40\r\n");
    inCommand(Window, [&] { Act("ActPasteLinear")->trigger(); });
    ASSERT_EQ(list->GetDataCount(), 2);
    drawnAhead(Window, "rows pasted");

    Focus(list);
    inCommand(Window, [&] { Act("ActCopyNode")->trigger(); });
    Focus(Daten());
    inCommand(Window, [&] { Act("ActPasteNode")->trigger(); });
    ASSERT_EQ(Daten()->Count(), 3);
    drawnAhead(Window, "node pasted");

    // Drops, through the rules of the tree and of the grid as their drop events run them. A copy
    // of the window's own node is made as long work, as a pasted node's: cancelled, it leaves the
    // tree as it was.
    {
        TDDIRichtungsdaten drag(Control<TVirtualStringTree>("edLineare"), &Doc(), list);
        drag.SetKeyControlPressed(true);
        const auto dropCopy = [&]
        { inCommand(Window, [&] { Window->TreeViewManager()->DragDropManager().Execute(drag, Daten(), dmOnNode); }); };
        {
            TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
            EXPECT_THROW(dropCopy(), ECancelled);
            EXPECT_EQ(blocked.Started(), 1);
        }
        ASSERT_EQ(Daten()->Count(), 3);
        dropCopy();
    }
    ASSERT_EQ(Daten()->Count(), 4);
    EXPECT_EQ(static_cast<TRDLinearListNode*>(Daten()->Nodes(3))->Values(), list->Values());
    drawnAhead(Window, "node dragged with Ctrl");
    Focus(list);
    {
        TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>("50\t60\r\n"));
        drag.SetKeyControlPressed(true);
        inCommand(Window, [&] { Window->GridManager()->DragDropManager().Execute(drag, list, dmOnNode); });
    }
    ASSERT_EQ(list->GetDataCount(), 3);
    drawnAhead(Window, "rows dropped");

    inCommand(Window, [&] { Window->ImportCISK40(QString(VLT_FIXTURES) + "/parsers/cisk40_bom_cp1252_overflow.dat"); });
    ASSERT_EQ(Daten()->Count(), 6);
    drawnAhead(Window, "CIS K40 imported");

    inCommand(Window, [&] { Act("ActClone")->trigger(); });
    TDlgPlotLinearev3* clone = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TDlgPlotLinearev3*>(widget); window != nullptr && window != Window)
            clone = window;
    ASSERT_NE(clone, nullptr);
    drawnAhead(clone, "clone");
    Dispose(clone);
}

// A switch that moves every value of the plot (the projection, the hemisphere) or the contours
// (the counting cap's mode and size) draws the plot as the window's work as well.
TEST_F(DlgPlotLinearev3, SwitchesThatMoveEveryValueDrawThePlotAwayFromTheWindowsThread)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    {
        const TDlgBase::TCommandScope command(Window);
        Window->OpenFile(QString(VLT_FIXTURES) + "/od/clustered-500.lin");
    }
    Doc().Isolinien()->SetChecked(true);
    Act("ActAddIsolinie")->trigger();
    Control<QTabBar>("edDetailSwitcher")->setCurrentIndex(1);
    auto* mode = Window->DlgDetail()->findChild<QCheckBox*>("edKalottenMode");
    auto* cap = Window->DlgDetail()->findChild<QLineEdit*>("edKalotte");
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(cap, nullptr);
    ASSERT_TRUE(mode->isChecked());
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    plot->grab();
    const auto inCommand = [this](QComboBox* ABox)
    {
        const TDlgBase::TCommandScope command(Window);
        ABox->setCurrentIndex(ABox->currentIndex() == 0 ? 1 : 0);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> switches = {
        {"projection", [&] { inCommand(Control<QComboBox>("edProjection")); }},
        {"hemisphere", [&] { inCommand(Control<QComboBox>("edSphere")); }},
        {"cap mode",
         [&]
         {
             const TDlgBase::TCommandScope command(mode);
             mode->click();
         }},
        // Taken from a timer half a second after the last key.
        {"cap size",
         [&]
         {
             cap->selectAll();
             QTest::keyClicks(cap, QStringLiteral("7"));
             ASSERT_TRUE(
                 QTest::qWaitFor([this] { return Doc().CountingGrid()->KalottenGroesseInProzent() == 7; }, 5000));
         }},
    };
    for (const auto& [name, change] : switches)
    {
        SCOPED_TRACE(name);
        change();
        ExpectDrawnAhead(*plot);
    }
}

// Opening a file makes the tree's rows in the load's work, away from the window's thread: the
// take-over, which announces each of the four roots, shows them at once, and they are what a
// rebuild from the document makes. A damaged file leaves the rows as they were.
TEST_F(DlgPlotLinearev3, AFilesTreeRowsAreMadeInItsLoadAsARebuildMakesThem)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("groups.od");
    QByteArray bytes;
    {
        TPlotInfoRichtungsdatenv3 document;
        // Added to the document, which owns it from then on.
        const auto add = [&document]<class TNode>(TRDBaseNode* AParent, std::unique_ptr<TNode> ANode)
        {
            TNode* node = ANode.get();
            document.AddNode(AParent, std::move(ANode));
            return node;
        };
        TRDFolderNode* inUse = add(nullptr, TBaseNode::Create<TRDFolderNode>());
        add(inUse, TBaseNode::Create<TRDLinearNode>())->SetValues({TLinear::Create(10, 80), TLinear::Create(20, 70)});
        TRDFolderNode* unused = add(nullptr, TBaseNode::Create<TRDFolderNode>());
        unused->SetName("unused");
        add(unused, TBaseNode::Create<TRDPlaneNode>());
        unused->SetChecked(false);
        for (int i = 0; i < 2; ++i)
            document.IsolinienManager()->AddIsoline();
        document.Isolinien()->SetChecked(false);
        document.SaveToFile(fileName);
        bytes = document.SaveToBytes();
    }
    auto* tree = Control<TVirtualStringTree>("edLineare");
    TRowsMade made{tree};
    const auto open = [this](const QString& AFileName)
    {
        // As a user's command does, the load works away from the window's thread.
        const TDlgBase::TCommandScope command(Window);
        Window->OpenFile(AFileName);
    };
    open(fileName);
    ASSERT_EQ(Daten()->Count(), 2);
    EXPECT_EQ(Doc().SaveToBytes(), bytes);
    EXPECT_GT(made.All, 10);
    EXPECT_EQ(made.OnTheWindowsThread, 0);
    const std::vector<std::string> rows = TreeRows(*tree);
    ASSERT_EQ(rows.size(), std::size_t(made.All));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "  unused [ ] open"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Isolinien [ ] open"), 1);
    // Every row shows a node of the window's document, in the document's order.
    std::vector<const TObject*> nodes;
    const std::function<void(const TRDBaseNode*)> addNodes = [&](const TRDBaseNode* ANode)
    {
        nodes.push_back(ANode);
        if (const auto* list = dynamic_cast<const TRDListNode*>(ANode))
            for (int i = 0; i < list->Count(); ++i)
                addNodes(list->Nodes(i));
    };
    for (const TRDBaseNode* root :
         {static_cast<const TRDBaseNode*>(Doc().Diagramm()), static_cast<const TRDBaseNode*>(Doc().Statistik()),
          static_cast<const TRDBaseNode*>(Doc().Isolinien()), static_cast<const TRDBaseNode*>(Daten())})
        addNodes(root);
    std::vector<const TObject*> shown;
    for (TVirtualNode* row = tree->GetFirst(); row != nullptr; row = tree->GetNext(row))
        shown.push_back(row->Data());
    EXPECT_EQ(shown, nodes);

    // A damaged file is refused and the rows stay.
    const QString damaged = dir.filePath("damaged.od");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.chopped(40));
    }
    EXPECT_ANY_THROW(open(damaged));
    EXPECT_EQ(Doc().FileName(), fileName);
    EXPECT_EQ(TreeRows(*tree), rows);

    // Rebuilt from the document on the window's thread: the same rows.
    TTreeHasChanged whole(nullptr);
    Doc().NodesHaveChanged().Signal(&whole);
    EXPECT_EQ(made.OnTheWindowsThread, made.All / 2);
    EXPECT_EQ(TreeRows(*tree), rows);
}

TEST_F(DlgPlotLinearev3, CISK40SetsBecomeLineListsAndVersionOneFilesOpen)
{
    Window->ImportCISK40(QString(VLT_FIXTURES) + "/parsers/cisk40_bom_cp1252_overflow.dat");
    ASSERT_EQ(Daten()->Count(), 2);
    auto* first = dynamic_cast<TRDLinearNode*>(Daten()->Nodes(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Gef\xC3\xBCge Nord");
    EXPECT_TRUE(first->GetChecked());
    EXPECT_EQ(first->GetDataCount(), 2);
    EXPECT_EQ(Daten()->Nodes(1)->GetName(), "Zweite");

    Doc().SetDataIsUnsavedAndSignal(false);
    EXPECT_NO_THROW(Window->OpenFile(QString(VLT_FIXTURES) + "/od/fuzz-01-loads.tre"));

    // A Strixel plane file becomes one plane list, and the window shows planes.
    QTemporaryDir dir;
    const QString pla = dir.filePath("Schichtung.pla");
    {
        QFile file(pla);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Titel\r\n120,30\r\n");
    }
    Window->OpenFile(pla);
    ASSERT_EQ(Daten()->Count(), 1);
    EXPECT_NE(dynamic_cast<TRDPlaneNode*>(Daten()->Nodes(0)), nullptr);
    EXPECT_EQ(Control<QTabBar>("edDatatype")->currentIndex(), 1);
}

TEST_F(DlgPlotLinearev3, CloneIsIndependentAndEigenvalueWindowGetsTheData)
{
    AddList("ActLinearAdd", Daten(), {TLinear::Create(120, 30), TLinear::Create(130, 40)});
    Doc().Projector().SetProjectionType(ptKavraiskii);
    Act("ActClone")->trigger();
    std::vector<TDlgPlotLinearev3*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TDlgPlotLinearev3*>(widget); window != nullptr && window != Window)
            windows.push_back(window);
    ASSERT_EQ(windows.size(), 1u);
    TDlgPlotLinearev3* clone = windows[0];
    EXPECT_TRUE(clone->PlotInfo()->FileName().isEmpty());
    EXPECT_EQ(clone->PlotInfo()->Projector().ProjectionType(), ptKavraiskii);
    EXPECT_EQ(clone->findChild<QComboBox*>("edProjection")->currentIndex(), ptKavraiskii);
    auto* copied = dynamic_cast<TRDLinearListNode*>(clone->PlotInfo()->Daten()->Nodes(0));
    ASSERT_NE(copied, nullptr);
    copied->AddData(TLinear::Create(1, 1));
    EXPECT_EQ(static_cast<TRDLinearListNode*>(Daten()->Nodes(0))->GetDataCount(), 2);
    Dispose(clone);

    Act("ActEigenwertDiagramme")->trigger();
    TDlgEigenwerte* eigen = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TDlgEigenwerte*>(widget))
            eigen = window;
    ASSERT_NE(eigen, nullptr);
    ASSERT_EQ(eigen->PlotInfo()->RootNode()->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<TEVDataNode*>(eigen->PlotInfo()->RootNode()->GetNode(0))->GetCount(), 2);
    eigen->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    delete eigen;
}

// Groups nested too deep for eigenvalue data open no eigenvalue window, not even a hidden one.
TEST_F(DlgPlotLinearev3, DataTooDeepForEigenvalueDataOpenNoEigenvalueWindow)
{
    TRDBaseNode* parent = nullptr;
    for (int level = 1; level <= TPlotInfoRichtungsdatenv3::CMaxNodeLevel; ++level)
    {
        std::unique_ptr<TRDFolderNode> folder = TBaseNode::Create<TRDFolderNode>();
        TRDFolderNode* added = folder.get();
        Doc().AddNode(parent, std::move(folder));
        parent = added;
    }
    EXPECT_THROW(Act("ActEigenwertDiagramme")->trigger(), ENestingTooDeep);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TDlgEigenwerte*>(widget), nullptr);
    Doc().SetDataIsUnsavedAndSignal(false);
}

TEST_F(DlgPlotLinearev3, StatisticsGoToTheClipboardAndToATextFile)
{
    AddList("ActLinearAdd", Daten(), {TLinear::Create(120, 30), TLinear::Create(130, 40), TLinear::Create(125, 35)});
    QTemporaryDir dir;
    const QString path = dir.filePath("statistik.txt");
    Dialogs->AnswerFileName(path);
    Act("ActStatisticsSaveAs")->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    const std::unique_ptr<TDataImportContainer> table =
        Doc().RichtungsStatistik()->CreateDataImportContainer(LocaleFormatSettings());
    ASSERT_EQ(lines.size(), 13);
    for (int row = 0; row < 13; ++row)
        EXPECT_EQ(lines[row].toStdString(),
                  std::string(table->GetText(row, 0)) + ": " + std::string(table->GetText(row, 1)));
    EXPECT_EQ(Dialogs->Calls().back().File.Title, QStringLiteral("Statisik speichern als"));

    Act("ActStatisticsCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), table->GetAsString());
}

// 500 scattered lines (k 3.5): the cone of confidence is Fisher's, about 4 degrees; the spherical
// aperture, an approximation for k from 4 on, is shown as not defined. Both once showed "0.0 °".
// Calculations of their own give 4.06 degrees (the lower-hemisphere vectors summed as they are)
// and 3.89 (each line turned towards the mean axis); the hemisphere-consistent sum lies between.
TEST_F(DlgPlotLinearev3, ScatteredDataShowTheirConeAndNoAperture)
{
    Window->OpenFile(QString(VLT_FIXTURES) + "/od/clustered-500.lin");
    const TRichtungsStatistik& statistik = *Doc().RichtungsStatistik();
    ASSERT_EQ(statistik.GetCount(), 500);
    ASSERT_TRUE(statistik.Konzentrationsparameter());
    const double k = *statistik.Konzentrationsparameter();
    EXPECT_NEAR(k, 3.5, 0.15);
    ASSERT_TRUE(statistik.Vertrauenskegel());
    EXPECT_NEAR(*statistik.Vertrauenskegel(), 4.0, 0.12);
    // Fisher's formula with the resultant behind k.
    const double n = 500;
    const double r = n - (n - 1) / k;
    EXPECT_NEAR(*statistik.Vertrauenskegel(),
                std::acos(1 - (n - r) / r * (std::pow(20.0, 1 / (n - 1)) - 1)) * 180 / 3.14159265358979323846, 1e-9);
    EXPECT_FALSE(statistik.SphaerischerOeffnungsgrad());
    const std::unique_ptr<TDataImportContainer> table = statistik.CreateDataImportContainer(LocaleFormatSettings());
    EXPECT_EQ(table->GetText(3, 1), Format("%5.1f °", {*statistik.Vertrauenskegel()}, LocaleFormatSettings()));
    EXPECT_NE(table->GetText(3, 1), Format("%5.1f °", {0.0}, LocaleFormatSettings()));
    EXPECT_EQ(table->GetText(5, 1), "---");
    Doc().SetDataIsUnsavedAndSignal(false);
}

TEST_F(DlgPlotLinearev3, TrackerReadsTheNetUnderThePointer)
{
    Window->show();
    QApplication::processEvents();
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    plot->resize(500, 400);
    const TNetGeometry net = NetGeometry(500, 400);
    EXPECT_EQ(Window->ProjectionCenter(), net.Center);
    EXPECT_EQ(Window->ProjectionCenter(), (TPoint{250, 200}));
    EXPECT_EQ(Window->ProjectionRadius(), net.Radius);

    auto* tracker = Control<QComboBox>("edTracker");
    auto* label = Control<QLabel>("lblTracker");
    const std::vector<std::pair<int, QString>> cases = {{0, "0/0"}, {1, "0/90"}, {2, "180/0"}};
    for (const auto& [index, text] : cases)
    {
        tracker->setCurrentIndex(index);
        QMouseEvent move(QEvent::MouseMove, QPointF(250, 200), plot->mapToGlobal(QPointF(250, 200)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        EXPECT_EQ(label->text(), text) << index;
        EXPECT_EQ(label->x(), plot->x() + 255);
        EXPECT_EQ(label->y(), plot->y() + 200 - label->height());
    }
    // On the rim due east with "Linear": a horizontal line towards 90.
    QMouseEvent east(QEvent::MouseMove, QPointF(250 + net.Radius, 200), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    tracker->setCurrentIndex(1);
    QApplication::sendEvent(plot, &east);
    EXPECT_EQ(label->text(), QStringLiteral("90/0"));
}

// A window made before a switch to English shows the same texts as one made in English: the
// contour root once stayed "Isolinien".
TEST_F(DlgPlotLinearev3, EveryTextFollowsALanguageSwitch)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const auto fill = [](TDlgPlotLinearev3* AWindow)
    {
        AWindow->PlotInfo()->IsolinienManager()->AddIsoline();
        AWindow->findChild<QTabBar*>("edDetailSwitcher")->setCurrentIndex(1);
        AWindow->TreeViewManager()->SetFocusedNode(AWindow->PlotInfo()->Isolinien()->Nodes(0));
    };
    manager.ChangeLanguage("de");
    QCoreApplication::sendPostedEvents();
    TDlgPlotLinearev3* switched = NewWindow();
    fill(switched);
    manager.ChangeLanguage("en");
    QCoreApplication::sendPostedEvents();
    TDlgPlotLinearev3* english = NewWindow();
    fill(english);

    const std::map<QString, QString> expected = WindowTexts(*english);
    const std::map<QString, QString> shown = WindowTexts(*switched);
    for (const auto& [where, text] : expected)
    {
        const auto found = shown.find(where);
        ASSERT_NE(found, shown.end()) << where.toStdString();
        EXPECT_EQ(found->second, text) << where.toStdString();
    }
    EXPECT_EQ(switched->PlotInfo()->Isolinien()->GetName(), "Contour lines");
    Dispose(switched);
    Dispose(english);
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

// At the size a new window has, no caption, box text, column title or value is cut, in German or
// in English, with either side panel: the hemisphere box, the value grid's delete column and the
// cap edit with its 15 digits once were.
TEST_F(DlgPlotLinearev3, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents();
        TDlgPlotLinearev3* window = NewWindow();
        std::unique_ptr<TRDLinearNode> lines = TBaseNode::Create<TRDLinearNode>();
        lines->SetValues({TLinear::Create(120, 30), TLinear::Create(125, 35), TLinear::Create(118, 28),
                          TLinear::Create(300, 10), TLinear::Create(122, 31), TLinear::Create(20, 80)});
        window->PlotInfo()->AddNode(nullptr, std::move(lines));
        window->PlotInfo()->IsolinienManager()->AddIsoline();
        window->TreeViewManager()->SetFocusedNode(window->PlotInfo()->Daten()->Nodes(0));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_GE(window->width(), 1172);
        EXPECT_TRUE(NoTextIsCut(*window)) << language << ", statistics";
        if (!screenshots.isEmpty())
            window->grab().save(QStringLiteral("%1/orientation-%2-statistics.png").arg(screenshots, language));

        window->findChild<QTabBar*>("edDetailSwitcher")->setCurrentIndex(1);
        QApplication::processEvents();
        auto* cap = window->findChild<QLineEdit*>("edKalotte");
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->text().toStdString(), FloatToStr(100.0 / 6, LocaleFormatSettings()));
        EXPECT_TRUE(NoTextIsCut(*window)) << language << ", contours";
        if (!screenshots.isEmpty())
            window->grab().save(QStringLiteral("%1/orientation-%2-contours.png").arg(screenshots, language));
        Dispose(window);
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

TEST_F(DlgPlotLinearev3, ProjectionControlsFollowTheProjectorAndSurviveALanguageSwitch)
{
    auto* projection = Control<QComboBox>("edProjection");
    auto* sphere = Control<QComboBox>("edSphere");
    projection->setCurrentIndex(ptStereographic);
    EXPECT_EQ(Doc().Projector().ProjectionType(), ptStereographic);
    sphere->setCurrentIndex(stUpper);
    EXPECT_EQ(Doc().Projector().SphereType(), stUpper);

    // A file's projector shows in the controls.
    QTemporaryDir dir;
    Doc().Projector().SetProjectionType(ptKavraiskii);
    Doc().SaveToFile(dir.filePath("k.od"));
    Doc().Projector().SetProjectionType(ptLambert);
    Doc().Projector().SetSphereType(stLower);
    EXPECT_EQ(projection->currentIndex(), ptLambert);
    Window->OpenFile(dir.filePath("k.od"));
    EXPECT_EQ(projection->currentIndex(), ptKavraiskii);
    EXPECT_EQ(sphere->currentIndex(), stUpper);

    // A language switch re-labels the boxes without resetting the projection or the tracker.
    Control<QComboBox>("edTracker")->setCurrentIndex(2);
    LanguageManager().ChangeLanguage("en");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(projection->itemText(1), QStringLiteral("Stereographic"));
    EXPECT_EQ(sphere->itemText(0), QStringLiteral("Upper hemisphere"));
    EXPECT_EQ(Control<QMenu>("mnDatei")->title(), QStringLiteral("File"));
    EXPECT_EQ(Doc().Projector().ProjectionType(), ptKavraiskii);
    EXPECT_EQ(Doc().Projector().SphereType(), stUpper);
    EXPECT_EQ(Control<QComboBox>("edTracker")->currentIndex(), 2);
    LanguageManager().ChangeLanguage("de");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(projection->itemText(1), QStringLiteral("Stereographisch"));
}

TEST_F(DlgPlotLinearev3, PropertyPanelEditsTheFocusedLayer)
{
    TRDLinearListNode* lines = AddList("ActLinearAdd", Daten(), {TLinear::Create(120, 30)});
    TRenderItemEditorManager& editors = *Window->RenderItemEditorManager();
    Focus(lines);
    EXPECT_TRUE(editors.Editors().empty());

    Focus(lines->Nodes(0));
    ASSERT_EQ(editors.Editors().size(), 3u);
    std::vector<QString> captions;
    for (QLabel* caption : editors.Captions())
        captions.push_back(caption->text());
    EXPECT_EQ(captions, (std::vector<QString>{"Farbe", "Symbol", "Symbolgröße"}));
    auto* symbol = qobject_cast<QComboBox*>(editors.Editors()[1]);
    ASSERT_NE(symbol, nullptr);
    auto* layer = static_cast<TRILineareBase*>(Layer(*lines, 0));
    EXPECT_EQ(symbol->currentIndex(), layer->Symbol());
    symbol->setCurrentIndex(syDiamond);
    EXPECT_EQ(layer->Symbol(), syDiamond);

    // The net's spacing, and monochrome drawing changes no colour.
    Focus(Doc().Diagramm()->Nodes(2));
    ASSERT_EQ(editors.Captions().size(), 1u);
    EXPECT_EQ(editors.Captions()[0]->text(), QStringLiteral("Winkelabstand"));
    const TGraphicsColor color = layer->GetColor();
    Control<QTabBar>("edDisplayKind")->setCurrentIndex(1);
    EXPECT_EQ(Window->SelectedDisplayKind(), dkMonochrome);
    EXPECT_EQ(Control<TDiagrammPaintBox>("pbPlot")->DisplayKind(), dkMonochrome);
    EXPECT_EQ(layer->GetColor(), color);
}

TEST_F(DlgPlotLinearev3, SidePanelsFollowTheTabsAndTheDataType)
{
    AddList("ActPlaneAdd", Daten(), {TLinear::Create(120, 30), TLinear::Create(130, 40)});
    Control<QTabBar>("edDatatype")->setCurrentIndex(1);
    EXPECT_EQ(Doc().SelectedDataType(), dtPlane);
    EXPECT_EQ(Doc().RichtungsStatistik()->GetCount(), 2);
    Doc().SetSelectedDataType(dtLinear);
    EXPECT_EQ(Control<QTabBar>("edDatatype")->currentIndex(), 0);

    // The contour editor asks the window for its data type and edits the document's levels.
    Control<QTabBar>("edDetailSwitcher")->setCurrentIndex(1);
    auto* levels = dynamic_cast<TDlgIsolinienManager*>(Window->DlgDetail());
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->IsolinienManager(), Doc().IsolinienManager());
    Act("ActAddIsolinie")->trigger();
    EXPECT_EQ(Doc().Isolinien()->Count(), 1);

    // The cap size typed into the panel is taken half a second after the last key.
    auto* kalotte = levels->findChild<QLineEdit*>("edKalotte");
    ASSERT_NE(kalotte, nullptr);
    levels->findChild<QCheckBox*>("edKalottenMode")->click();
    kalotte->selectAll();
    QTest::keyClicks(kalotte, QStringLiteral("3"));
    EXPECT_NE(Doc().CountingGrid()->KalottenGroesseInProzent(), 3);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Doc().CountingGrid()->KalottenGroesseInProzent() == 3; }, 5000));

    Control<QTabBar>("edDetailSwitcher")->setCurrentIndex(0);
    EXPECT_NE(dynamic_cast<TDlgRichtungsStatistik*>(Window->DlgDetail()), nullptr);
}

// A data-type switch, a typed cap size, the cap mode, a list checked, cut or pasted count again
// away from the window's thread, before anything changes. Cancel leaves setting, tree, node
// clipboard, counts and window as they were; uncancelled, the grid holds what counting the
// selection afresh with the new setting gives.
TEST_F(DlgPlotLinearev3, ACancelledRecountLeavesTheSettingAndTheWindowAsTheyWere)
{
    std::vector<TLinear> lines;
    std::vector<TLinear> planes;
    for (int i = 0; i < 3000; ++i)
    {
        lines.push_back(TLinear::Create(i * 7 % 360, i % 91));
        planes.push_back(TLinear::Create(i * 11 % 360, 30 + i % 40));
    }
    TRDLinearListNode* lineList = AddList("ActLinearAdd", Daten(), lines);
    TRDLinearListNode* planeList = AddList("ActPlaneAdd", Daten(), planes);
    // The node clipboard holds a copy of the planes, to be pasted.
    Focus(planeList);
    Act("ActCopyNode")->trigger();
    Act("ActAddIsolinie")->trigger();
    // A cap set by hand, so that its size can be typed.
    Doc().CountingGrid()->SetKalottenMode(kmManual);
    Window->resize(1172, 607);
    Window->show();
    Control<QTabBar>("edDetailSwitcher")->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    QApplication::processEvents();
    auto* tabs = Control<QTabBar>("edDatatype");
    auto* mode = Window->DlgDetail()->findChild<QCheckBox*>("edKalottenMode");
    auto* cap = Window->DlgDetail()->findChild<QLineEdit*>("edKalotte");
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(cap, nullptr);
    ASSERT_FALSE(mode->isChecked());
    auto* plot = Control<TDiagrammPaintBox>("pbPlot");
    const QString typed = QStringLiteral("4");
    const struct
    {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"data type",
         [&]
         {
             const TDlgBase::TCommandScope command(tabs);
             tabs->setCurrentIndex(1 - tabs->currentIndex());
         }},
        // Taken from a timer half a second after the last key.
        {"cap size",
         [&]
         {
             cap->selectAll();
             QTest::keyClicks(cap, typed);
         }},
        {"cap mode",
         [&]
         {
             const TDlgBase::TCommandScope command(mode);
             mode->click();
         }},
        // The user's click on the list's box in the tree.
        {"list checked",
         [&]
         {
             auto* tree = Control<TVirtualStringTree>("edLineare");
             const TDlgBase::TCommandScope command(tree);
             const QModelIndex row = tree->Model()->IndexOf(Window->TreeViewManager()->FindVirtualNode(lineList));
             tree->Model()->setData(row, lineList->GetChecked() ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
         }},
        // Through the event loop, as the user gives a command.
        {"list cut",
         [&]
         {
             Focus(planeList);
             QMetaObject::invokeMethod(Act("ActCutNode"), &QAction::trigger, Qt::QueuedConnection);
             QCoreApplication::sendPostedEvents(Act("ActCutNode"), QEvent::MetaCall);
         }},
        {"node pasted",
         [&]
         {
             Focus(Daten());
             QMetaObject::invokeMethod(Act("ActPasteNode"), &QAction::trigger, Qt::QueuedConnection);
             QCoreApplication::sendPostedEvents(Act("ActPasteNode"), QEvent::MetaCall);
         }},
    };
    const auto boxChecked = [&] { return Window->TreeViewManager()->FindVirtualNode(lineList)->Checked(); };
    for (const bool cancel : {true, false})
        for (const auto& change : changes)
        {
            SCOPED_TRACE(std::string(change.Name) + (cancel ? ", cancelled" : ""));
            const bool typing = std::string(change.Name) == "cap size";
            const QByteArray shown = Doc().SaveToBytes();
            const bool unsaved = Doc().DataIsUnsaved();
            const int tab = tabs->currentIndex();
            const bool automatic = mode->isChecked();
            const QString capText = cap->text();
            const bool listChecked = lineList->GetChecked();
            const int nodes = Daten()->Count();
            const TRDListWithDataNode* clipboard = TDlgPlotLinearev3::NodeToBeCloned();
            const QImage picture = plot->grab().toImage();
            if (cancel)
            {
                TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
                change.Change();
                if (typing)
                    EXPECT_TRUE(QTest::qWaitFor([&] { return blocked.Started() == 1 && !Window->IsBusy(); }, 5000));
                EXPECT_EQ(blocked.Started(), 1);
                EXPECT_FALSE(Window->IsBusy());
                EXPECT_EQ(Doc().SaveToBytes(), shown);
                EXPECT_EQ(Doc().DataIsUnsaved(), unsaved);
                EXPECT_EQ(tabs->currentIndex(), tab);
                EXPECT_EQ(mode->isChecked(), automatic);
                EXPECT_EQ(cap->text(), capText);
                EXPECT_EQ(lineList->GetChecked(), listChecked);
                EXPECT_EQ(boxChecked(), listChecked);
                EXPECT_EQ(Daten()->Count(), nodes);
                EXPECT_NE(Window->TreeViewManager()->FindVirtualNode(planeList), nullptr);
                EXPECT_EQ(TDlgPlotLinearev3::NodeToBeCloned(), clipboard);
                EXPECT_EQ(plot->grab().toImage(), picture);
                continue;
            }
            change.Change();
            if (typing)
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return Doc().CountingGrid()->KalottenGroesseInProzent() == 4; }, 5000));
            EXPECT_FALSE(Window->IsBusy());
            EXPECT_NE(Doc().SaveToBytes(), shown);
            // The clipboard holds the node cut, which left the tree.
            if (std::string(change.Name) == "list cut")
            {
                EXPECT_EQ(TDlgPlotLinearev3::NodeToBeCloned(), planeList);
                EXPECT_EQ(Daten()->IndexOf(planeList), -1);
            }
            const TCountingGridRichtungsDaten& counted = *Doc().CountingGrid();
            EXPECT_EQ(tabs->currentIndex(), Doc().SelectedDataType() == dtLinear ? 0 : 1);
            EXPECT_EQ(mode->isChecked(), counted.KalottenMode() == kmAutomatic);
            EXPECT_EQ(boxChecked(), lineList->GetChecked());
            TCountingGridRichtungsDaten fresh;
            fresh.SetKalottenMode(counted.KalottenMode());
            if (counted.KalottenMode() == kmManual)
                fresh.SetKalottenGroesseInProzent(counted.KalottenGroesseInProzent());
            fresh.LoadLinearList(Doc().GetSelectedLinears(Doc().SelectedDataType()));
            EXPECT_EQ(counted.List(), fresh.List());
            EXPECT_EQ(counted.KalottenGroesseInProzent(), fresh.KalottenGroesseInProzent());
            EXPECT_EQ(counted.MaxValue(), fresh.MaxValue());
            EXPECT_EQ(counted.MaxLinear(), fresh.MaxLinear());
            for (int row = 0; row < fresh.RowCount(); ++row)
                for (int col = 0; col < fresh.ColCount(); ++col)
                    ASSERT_EQ(counted.GetValue(row, col), fresh.GetValue(row, col)) << row << "/" << col;
        }
    EXPECT_EQ(Doc().SelectedDataType(), dtPlane);
    EXPECT_TRUE(mode->isChecked());
    EXPECT_FALSE(lineList->GetChecked());
}

TEST_F(DlgPlotLinearev3, ClosingAnUnsavedWindowAsksFirst)
{
    AddList("ActLinearAdd", Daten());
    Window->show();
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActClose")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Window->isVisible());
    Dialogs->AnswerButton(QMessageBox::No);
    Window->close();
    EXPECT_TRUE(Window->isVisible());
    Dialogs->AnswerButton(QMessageBox::Yes);
    Act("ActNew")->trigger();
    EXPECT_EQ(Daten()->Count(), 0);
}

} // namespace
