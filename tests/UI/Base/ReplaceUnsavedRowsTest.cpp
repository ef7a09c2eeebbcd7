// Every command that replaces a list's rows with others (a paste, a drop without Ctrl, the table
// editor's Clear) asks first while those rows are in no file, as Open and New ask: No keeps them,
// Yes replaces them. Rows that are all in their file go without a question, and so does a list
// that holds no row; appending (Ctrl+drop, the appending paste) never asks.

#include "Model/Base/DragDrop.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Eigenwerte/GridManagerEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"
#include "UI/Richtungsrose/DlgOrthodrome.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Richtungsrose/DlgRichtungsroseV1.h"
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

// Looks the action up by its object name among the window's children at any depth, so the names in
// the cases below must match the object names exactly. A wrong name is reported with that name.
QAction* Action(TDlgBase& AWindow, const char* AName)
{
    auto* action = AWindow.findChild<QAction*>(QString::fromLatin1(AName));
    EXPECT_NE(action, nullptr) << AName;
    return action;
}

// Runs a paste the way the menu does: trigger() calls the connected slots before it returns, so
// the list and the recorded dialog calls can be checked straight after this call.
void Paste(TDlgBase& AWindow, const char* AAction, const char* ATable)
{
    // The table has to be on the clipboard before the action is triggered, since the command reads
    // it from there.
    QApplication::clipboard()->setText(QString::fromLatin1(ATable));
    Action(AWindow, AAction)->trigger();
}

// A table from the table editor dropped with the mouse on a grid's first row.
void DropOnGrid(TDlgBase& AWindow, const char* AGrid, const char* ATable, bool ACtrl)
{
    // Goes through the widget itself, so the drop event, its position and its modifier key are
    // covered too, unlike DropOnNode, which calls the drop manager directly.
    auto* grid = AWindow.findChild<TDrawGrid*>(QString::fromLatin1(AGrid));
    ASSERT_NE(grid, nullptr) << AGrid;
    // The drag object travels inside Qt mime data, as in a real drag; the container holds the
    // table text as its payload, and both are owned by the mime data.
    const TDDIMimeData data(std::make_unique<TDDISpreadsheetSelection>(
        nullptr, std::make_unique<TDataImportContainer>(std::string(ATable))));
    // The position is in the viewport's coordinates because the viewport receives the drop. Ctrl
    // is passed as the event's keyboard modifier and decides between appending and replacing.
    EXPECT_TRUE(
        DropAt(grid->viewport(), data, grid->CellRect(0, 1).center(), ACtrl ? Qt::ControlModifier : Qt::NoModifier));
}

// The same table dropped on a list's row in a window's tree.
template <class TNode> void DropOnNode(TDragDropManager& AManager, TNode* AList, const char* ATable, bool ACtrl)
{
    // No mime data and no Qt event are involved here; the drag object is handed to the manager as
    // it is.
    TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>(std::string(ATable)));
    // There is no drop event that could carry the modifier, so the state of Ctrl is set on the
    // drag object, and before Accept, so that both calls see the same state.
    drag.SetKeyControlPressed(ACtrl);
    // Keeps the order of a real drag, in which a target is asked first and dropped on afterwards.
    // A refusal ends this helper with a failure before anything is executed.
    ASSERT_TRUE(AManager.Accept(drag, AList, dmOnNode));
    AManager.Execute(drag, AList, dmOnNode);
}

// Casting to a reference throws std::bad_cast for a window of another class, so a case wired to
// the wrong window fails at once.
TPlotInfoCalculations& Calculations(TDlgBase& AWindow)
{
    return dynamic_cast<TDlgCalculations&>(AWindow).PlotInfo();
}

TDlgPlotLinearev3& Orientation(TDlgBase& AWindow)
{
    return dynamic_cast<TDlgPlotLinearev3&>(AWindow);
}

// The list is whichever node has the focus, so the result follows the focus; it is null when the
// focused node is not a list.
TRDLinearListNode* OrientationList(TDlgBase& AWindow)
{
    return dynamic_cast<TRDLinearListNode*>(Orientation(AWindow).TreeViewManager()->GetFocusedNode());
}

TDlgEigenwerte& Eigenvalues(TDlgBase& AWindow)
{
    return dynamic_cast<TDlgEigenwerte&>(AWindow);
}

// Reads the focused node of the data tree, as OrientationList does for its window.
// AddEigenvalueSet puts the focus on the set that the cases then count.
TEVDataNode* EigenvalueSet(TDlgBase& AWindow)
{
    return dynamic_cast<TEVDataNode*>(Eigenvalues(AWindow).DataTreeManager()->GetFocusedNode());
}

// A new list in the orientation-data and in the eigenvalue window, focused.
void AddOrientationList(TDlgBase& AWindow)
{
    // Focusing the node that holds the data first makes each call start from the same place,
    // whichever list an earlier call left focused.
    Orientation(AWindow).TreeViewManager()->SetFocusedNode(Orientation(AWindow).PlotInfo()->Daten());
    // The focus is not set afterwards: the helpers rely on the command leaving it on the new list,
    // which OrientationList then reads.
    Action(AWindow, "ActLinearAdd")->trigger();
}

// Differs from AddOrientationList in that the focus is moved to the new set here rather than left
// to the command.
void AddEigenvalueSet(TDlgBase& AWindow)
{
    Eigenvalues(AWindow).DataTreeManager()->SetFocusedNode(Eigenvalues(AWindow).PlotInfo()->RootNode());
    Action(AWindow, "ActAddPlane")->trigger();
    TEVFolderNode* root = Eigenvalues(AWindow).PlotInfo()->RootNode();
    // The new set is taken to be the last child of the root: with one set added, GetCount() is 1
    // and the index is 0.
    Eigenvalues(AWindow).DataTreeManager()->SetFocusedNode(root->GetNode(root->GetCount() - 1));
}

// Two rows in the list and one row in the command's table keep the three outcomes apart: 2 rows
// when the old ones are kept, 1 when they are replaced and 3 when the row is appended.
constexpr const char* CTwoPairs = "10\t20\r\n30\t40\r\n";
constexpr const char* COnePair = "50\t60\r\n";

// A window and one of its commands that replace a list.
struct TReplaceCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters, digits and underscores, as googletest demands.
    const char* Name;
    // The pointer returned is owned by the caller; the fixture puts it into its unique_ptr.
    std::function<TDlgBase*()> Create;
    // Puts two rows into the list the command replaces; they are in no file then.
    std::function<void(TDlgBase&)> Fill;
    // Writes what the window holds to a file in ADir.
    std::function<void(TDlgBase&, TScriptedDialogs&, const QString& ADir)> Save;
    // Replaces the list with a table of one row, or appends that row.
    std::function<void(TDlgBase&, bool AAppend)> Run;
    // Read from the model and not from the view, so it tells what the command did to the data
    // itself.
    std::function<int(TDlgBase&)> Count;
    // The rows left after the replacing command; -1 for a command without an appending twin.
    int Replaced = 1;
    // False makes the appending test skip the case.
    bool Appends = true;
    // The window's document, which is told it is saved before the window goes.
    std::function<TPlotInfoBase*(TDlgBase&)> Document = [](TDlgBase&) { return nullptr; };
};

// A case of a document window whose Save writes the document.
template <class TWindow> std::function<TPlotInfoBase*(TDlgBase&)> DocumentOf()
{
    // The &* gives a plain pointer from whatever kind of pointer PlotInfo() returns. A window
    // whose PlotInfo() returns a reference, such as the old rose window, needs a function of its
    // own.
    return [](TDlgBase& AWindow) -> TPlotInfoBase* { return &*dynamic_cast<TWindow&>(AWindow).PlotInfo(); };
}

// Saves through the document and not through a menu command, so no file name is asked for and the
// scripted dialogs stay unused.
template <class TWindow> std::function<void(TDlgBase&, TScriptedDialogs&, const QString&)> SaveDocument()
{
    return [](TDlgBase& AWindow, TScriptedDialogs&, const QString& ADir)
    { (*dynamic_cast<TWindow&>(AWindow).PlotInfo()).SaveToFile(ADir + QStringLiteral("/rows")); };
}

// For windows whose lists are saved one by one through a command that asks for a file name. The
// two strings are captured as pointers and used long after this call, so they must be literals or
// live as long as the cases do.
std::function<void(TDlgBase&, TScriptedDialogs&, const QString&)> SaveWith(const char* AAction, const char* AName)
{
    return [AAction, AName](TDlgBase& AWindow, TScriptedDialogs& ADialogs, const QString& ADir)
    {
        // The answer has to be scripted before the trigger, because the file dialog is asked for
        // while the command runs.
        ADialogs->AnswerFileName(ADir + QLatin1Char('/') + QString::fromLatin1(AName));
        Action(AWindow, AAction)->trigger();
    };
}

// The calculations window's lists, each through its paste; list A through a drop as well.
// The calculation in use decides which lists take rows.
void SetCalculation(TDlgBase& AWindow, TCalcMode AMode)
{
    // The mode's numeric value is used as the index in the combo box, so the enumeration and the
    // box's entries must keep the same order.
    AWindow.findChild<QComboBox*>(QStringLiteral("edMode"))->setCurrentIndex(AMode);
}

// Builds a case around a pair of commands, the replacing and the appending paste of one list. The
// last three members keep their defaults: one row after replacing, an appending twin, and no
// document, so the fixture reads the unsaved state from the window title.
TReplaceCase CalculationsPaste(const char* AName, TCalcMode AMode, const char* APaste, const char* AAppend,
                               const char* ASaveAs, const char* AFile, const char* ATwoRows, const char* AOneRow,
                               std::function<int(TPlotInfoCalculations&)> ACount)
{
    return {AName,
            [] { return TDlgBase::CreateForm<TDlgCalculations>(); },
            [AMode, AAppend, ATwoRows](TDlgBase& AWindow)
            {
                SetCalculation(AWindow, AMode);
                // The rows go in through the appending command, which asks nothing; SetUp requires
                // that no dialog was called while filling.
                Paste(AWindow, AAppend, ATwoRows);
            },
            SaveWith(ASaveAs, AFile),
            [APaste, AAppend, AOneRow](TDlgBase& AWindow, bool AAppendIt)
            { Paste(AWindow, AAppendIt ? AAppend : APaste, AOneRow); },
            [ACount](TDlgBase& AWindow) { return ACount(Calculations(AWindow)); }};
}

// Each row has nine columns and counts as one entry of the list, so these tables give 2 entries
// and 1 entry just as the pair tables do.
constexpr const char* CTwoTriplets = "1\t0\t0\t0\t1\t0\t0\t0\t1\r\n0\t1\t0\t1\t0\t0\t0\t0\t1\r\n";
constexpr const char* COneTriplet = "0\t0\t1\t0\t1\t0\t1\t0\t0\r\n";

// The other document windows, each with one of its commands that replace a list; the list, its
// rows and the way the document is saved are the window's.
using TRun = std::function<void(TDlgBase&, bool AAppend)>;

// Only the replacing or appending command differs between the orientation cases; it is passed in
// as ARun and moved into the case.
TReplaceCase OrientationCase(const char* AName, TRun ARun)
{
    return {AName,
            [] { return TDlgBase::CreateForm<TDlgPlotLinearev3>(); },
            [](TDlgBase& AWindow)
            {
                // A list must exist and have the focus before the paste. The same focus later
                // tells Count, and the tree drop, which list is meant.
                AddOrientationList(AWindow);
                Paste(AWindow, "ActPasteLineareAppend", CTwoPairs);
            },
            SaveDocument<TDlgPlotLinearev3>(),
            std::move(ARun),
            [](TDlgBase& AWindow) { return OrientationList(AWindow)->GetDataCount(); },
            1,
            true,
            DocumentOf<TDlgPlotLinearev3>()};
}

// Built like the orientation case, with a data set in the place of the list; the set has to be
// added before rows can be appended to it.
TReplaceCase EigenvalueCase(const char* AName, TRun ARun)
{
    return {AName,
            [] { return TDlgBase::CreateForm<TDlgEigenwerte>(); },
            [](TDlgBase& AWindow)
            {
                AddEigenvalueSet(AWindow);
                Paste(AWindow, "ActAppend", CTwoPairs);
            },
            SaveDocument<TDlgEigenwerte>(),
            std::move(ARun),
            [](TDlgBase& AWindow) { return EigenvalueSet(AWindow)->GetCount(); },
            1,
            true,
            DocumentOf<TDlgEigenwerte>()};
}

// The angles belong to the document itself, so nothing has to be added or focused before the first
// paste, and Count needs no focused node.
TReplaceCase RoseCase(const char* AName, TRun ARun)
{
    return {AName,
            [] { return TDlgBase::CreateForm<TDlgRichtungsrose2>(); },
            [](TDlgBase& AWindow) { Paste(AWindow, "ActAppendAngles", "10\r\n20\r\n"); },
            SaveDocument<TDlgRichtungsrose2>(),
            std::move(ARun),
            [](TDlgBase& AWindow)
            { return dynamic_cast<TDlgRichtungsrose2&>(AWindow).PlotInfo()->Angles().GetCount(); },
            1,
            true,
            DocumentOf<TDlgRichtungsrose2>()};
}

// This window hands its document out as a reference, which is why its case writes its own save and
// document functions instead of using the templates.
TPlotInfoRichtungsrose& RoseV1(TDlgBase& AWindow)
{
    return dynamic_cast<TDlgRichtungsrose&>(AWindow).PlotInfo();
}

// The old rose window holds its angles or its lines in one list, filled by AFill with ATwoRows.
TReplaceCase RoseV1Case(const char* AName, const char* AFill, const char* ATwoRows, TRun ARun)
{
    // AFill and ATwoRows choose between angles and lines, while the count comes from the same
    // GetCount() for both.
    return {AName,
            [] { return TDlgBase::CreateForm<TDlgRichtungsrose>(); },
            [AFill, ATwoRows](TDlgBase& AWindow) { Paste(AWindow, AFill, ATwoRows); },
            [](TDlgBase& AWindow, TScriptedDialogs&, const QString& ADir)
            { RoseV1(AWindow).SaveToFile(ADir + QStringLiteral("/rows")); },
            std::move(ARun),
            [](TDlgBase& AWindow) { return RoseV1(AWindow).GetCount(); },
            1,
            true,
            [](TDlgBase& AWindow) -> TPlotInfoBase* { return &RoseV1(AWindow); }};
}

// The entries only hold functions; no window is created while the array is built, which happens
// before main() and so before there is a QApplication. The list A drop does not choose a
// calculation and runs in the one the window opens with.
const TReplaceCase CCases[] = {
    CalculationsPaste("CalculationsListAPaste", cmCuttingLines, "ActPasteListA", "ActAppendListA", "ActSaveAsListA",
                      "a.lin", CTwoPairs, COnePair,
                      [](TPlotInfoCalculations& AModel) { return AModel.LinearListA().Count(); }),
    CalculationsPaste("CalculationsListBPaste", cmCuttingLines, "ActPasteListB", "ActAppendListB", "ActSaveAsListB",
                      "b.lin", CTwoPairs, COnePair,
                      [](TPlotInfoCalculations& AModel) { return AModel.LinearListB().Count(); }),
    CalculationsPaste("CalculationsTripletsPaste", cmPlane, "ActPasteVectorList", "ActAppendVectorList",
                      "ActSaveAsVector", "v.txt", CTwoTriplets, COneTriplet,
                      [](TPlotInfoCalculations& AModel) { return AModel.VectorTripletList().Count(); }),
    {"CalculationsListADrop", [] { return TDlgBase::CreateForm<TDlgCalculations>(); },
     [](TDlgBase& AWindow) { Paste(AWindow, "ActAppendListA", CTwoPairs); }, SaveWith("ActSaveAsListA", "a.lin"),
     [](TDlgBase& AWindow, bool AAppend) { DropOnGrid(AWindow, "edListA", COnePair, AAppend); },
     [](TDlgBase& AWindow) { return Calculations(AWindow).LinearListA().Count(); }},
    OrientationCase("OrientationPaste", [](TDlgBase& AWindow, bool AAppend)
                    { Paste(AWindow, AAppend ? "ActPasteLineareAppend" : "ActPasteLinear", COnePair); }),
    OrientationCase("OrientationTreeDrop",
                    [](TDlgBase& AWindow, bool AAppend)
                    {
                        // The target is looked up when the command runs, since the list does not
                        // exist until Fill has added it.
                        DropOnNode(Orientation(AWindow).TreeViewManager()->DragDropManager(), OrientationList(AWindow),
                                   COnePair, AAppend);
                    }),
    OrientationCase("OrientationGridDrop",
                    [](TDlgBase& AWindow, bool AAppend) { DropOnGrid(AWindow, "edData", COnePair, AAppend); }),
    EigenvalueCase("EigenvaluePaste", [](TDlgBase& AWindow, bool AAppend)
                   { Paste(AWindow, AAppend ? "ActAppend" : "ActPaste", COnePair); }),
    EigenvalueCase("EigenvalueTreeDrop",
                   [](TDlgBase& AWindow, bool AAppend) {
                       DropOnNode(Eigenvalues(AWindow).DataTreeManager()->DragDropManager(), EigenvalueSet(AWindow),
                                  COnePair, AAppend);
                   }),
    EigenvalueCase("EigenvalueGridDrop",
                   [](TDlgBase& AWindow, bool AAppend) {
                       // This goes to the grid manager's own drop manager with the set as its
                       // target, and not through a mouse drop on the grid widget, so it covers
                       // different code from the tree drop above.
                       DropOnNode(Eigenvalues(AWindow).DataGridManager()->DragDropManager(), EigenvalueSet(AWindow),
                                  COnePair, AAppend);
                   }),
    RoseCase("RosePaste", [](TDlgBase& AWindow, bool AAppend)
             { Paste(AWindow, AAppend ? "ActAppendAngles" : "ActPasteAngles", "30\r\n"); }),
    RoseCase("RoseDrop", [](TDlgBase& AWindow, bool AAppend) { DropOnGrid(AWindow, "edAngles", "30\r\n", AAppend); }),
    RoseV1Case("RoseV1Paste", "ActAngleAppend", "10\r\n20\r\n",
               [](TDlgBase& AWindow, bool AAppend)
               { Paste(AWindow, AAppend ? "ActAngleAppend" : "ActAnglePaste", "30\r\n"); }),
    RoseV1Case("RoseV1LinearPaste", "ActLinearAppend", CTwoPairs,
               [](TDlgBase& AWindow, bool AAppend)
               { Paste(AWindow, AAppend ? "ActLinearAppend" : "ActLinearPaste", COnePair); }),
    RoseV1Case("RoseV1Drop", "ActAngleAppend", "10\r\n20\r\n",
               [](TDlgBase& AWindow, bool AAppend) { DropOnGrid(AWindow, "edAngles", "30\r\n", AAppend); }),
};

// Each test starts from a shown window with two unsaved rows and no dialog recorded. SetUp asserts
// that state, so a case whose filling fails does not reach the test body and pass by accident.
class ReplaceUnsavedRows : public testing::TestWithParam<TReplaceCase>
{
protected:
    void SetUp() override
    {
        // Create returns an owning pointer, taken over here. The scripted dialogs are already
        // installed at this point, as they are a member built before SetUp.
        Window.reset(GetParam().Create());
        Window->resize(1280, 800);
        Window->show();
        // The grid drops aim at a cell's rectangle, so the window must be laid out and on screen
        // before any command runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        GetParam().Fill(*Window);
        ASSERT_EQ(Count(), 2);
        // Cases with a document ask it directly; the others show the unsaved state as a leading "*
        // " in the window title.
        if (TPlotInfoBase* document = GetParam().Document(*Window))
            ASSERT_TRUE(document->DataIsUnsaved()) << "the rows are in no file";
        else
            ASSERT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << "the rows are in no file";
        ASSERT_TRUE(Dialogs->Calls().empty());
    }

    void TearDown() override
    {
        // Clears the unsaved mark first, so that closing the window has no reason to ask about the
        // rows.
        if (TPlotInfoBase* document = GetParam().Document(*Window))
            document->SetDataIsUnsavedAndSignal(false);
        // Destroyed while the scripted dialogs are still installed, so a question raised by
        // closing would reach them and not a real message box.
        Window.reset();
        // The clipboard is shared by the whole application; clearing it keeps one test's table out
        // of the next.
        QApplication::clipboard()->clear();
    }

    int Count() { return GetParam().Count(*Window); }
    // Runs the command; the questions it asked.
    std::size_t Run(bool AAppend)
    {
        // Counts only the calls made by this run. Calls() keeps growing over the test, and a save
        // before the run may have added a file dialog to it.
        const std::size_t calls = Dialogs->Calls().size();
        GetParam().Run(*Window, AAppend);
        return Dialogs->Calls().size() - calls;
    }

    // Declared before the window, so it is destroyed after it even when TearDown has not reset the
    // window.
    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    std::unique_ptr<TDlgBase> Window;
};

TEST_P(ReplaceUnsavedRows, RowsInNoFileAreAskedAboutNoKeepsThemYesReplacesThem)
{
    // The answer must be scripted before the command runs, as the question is asked and answered
    // inside Run.
    Dialogs->AnswerButton(QMessageBox::No);
    ASSERT_EQ(Run(false), 1u);
    EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Daten wurden verändert."));
    EXPECT_EQ(Count(), 2) << "No keeps the rows";

    // The same command is run again on the same rows: that it asks a second time shows that No
    // left the rows marked as unsaved as well as in place.
    Dialogs->AnswerButton(QMessageBox::Yes);
    ASSERT_EQ(Run(false), 1u);
    EXPECT_EQ(Count(), GetParam().Replaced) << "Yes replaces them";
}

TEST_P(ReplaceUnsavedRows, RowsAllInTheirFileAreReplacedWithoutAQuestion)
{
    // A case saved through a command records its file dialog here, which is why the number of
    // calls is taken after this line.
    GetParam().Save(*Window, Dialogs, Dir.path());
    const std::size_t calls = Dialogs->Calls().size();
    // Makes sure the save worked; otherwise a question below would be justified and the failure
    // would point at the wrong place.
    if (TPlotInfoBase* document = GetParam().Document(*Window))
        ASSERT_FALSE(document->DataIsUnsaved()) << "saved";
    else
        ASSERT_FALSE(Window->windowTitle().startsWith(QStringLiteral("* "))) << "saved";
    EXPECT_EQ(Run(false), 0u);
    EXPECT_EQ(Dialogs->Calls().size(), calls);
    EXPECT_EQ(Count(), GetParam().Replaced);
}

TEST_P(ReplaceUnsavedRows, AppendingNeverAsks)
{
    if (!GetParam().Appends)
        GTEST_SKIP() << "no appending twin";
    // No answer is scripted, and the two rows are still unsaved: 2 rows plus the appended one give
    // 3.
    EXPECT_EQ(Run(true), 0u);
    EXPECT_EQ(Count(), 3);
}

// The generator names each instance after its case, so a failure reads
// Windows/ReplaceUnsavedRows.AppendingNeverAsks/RosePaste instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(Windows, ReplaceUnsavedRows, testing::ValuesIn(CCases),
                         [](const testing::TestParamInfo<TReplaceCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

// A list that holds no row loses nothing when it is replaced, though other lists of the document
// are in no file.
TEST(ReplaceUnsavedRowsInto, AnEmptyListIsFilledWithoutAQuestion)
{
    TScriptedDialogs dialogs;
    std::unique_ptr<TDlgBase> window(TDlgBase::CreateForm<TDlgPlotLinearev3>());
    AddOrientationList(*window);
    Paste(*window, "ActPasteLineareAppend", CTwoPairs);
    // The second list is empty and has the focus, while the first still holds two unsaved rows.
    // The document as a whole is therefore unsaved, and only the target list's emptiness can spare
    // the question.
    AddOrientationList(*window);
    ASSERT_TRUE(Orientation(*window).PlotInfo()->DataIsUnsaved());
    Paste(*window, "ActPasteLinear", COnePair);
    EXPECT_EQ(OrientationList(*window)->GetDataCount(), 1);
    // The paste has put a row into the second list, so the drop needs a third, empty one.
    AddOrientationList(*window);
    DropOnNode(Orientation(*window).TreeViewManager()->DragDropManager(), OrientationList(*window), COnePair, false);
    EXPECT_EQ(OrientationList(*window)->GetDataCount(), 1);
    // Checked once at the end, which covers the paste and the drop together.
    EXPECT_TRUE(dialogs->Calls().empty());
    Orientation(*window).PlotInfo()->SetDataIsUnsavedAndSignal(false);
}

// The route window edits the routes of a rose window's document: its paste and its drop ask
// about that document as the rose window does.
TEST(ReplaceUnsavedRowsInto, TheRouteWindowAsksAboutItsRoseDocument)
{
    TScriptedDialogs dialogs;
    // The window keeps a pointer to this document, so it is declared before the window and
    // outlives it.
    TPlotInfoRichtungsRose2 document;
    std::unique_ptr<TDlgOrthodrome> window(TDlgBase::CreateForm<TDlgOrthodrome>());
    window->SetPlotInfo(&document);
    // Four columns make one route, so the table adds two.
    Paste(*window, "ActAppend", "1\t2\t3\t4\r\n5\t6\t7\t8\r\n");
    ASSERT_EQ(document.Orthodromes().GetCount(), 2);
    ASSERT_TRUE(document.DataIsUnsaved());

    dialogs->AnswerButton(QMessageBox::No);
    Paste(*window, "ActPaste", "9\t9\t9\t9\r\n");
    // The same drag object serves the three drops below; only its Ctrl state is changed between
    // them.
    TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>(std::string("9\t9\t9\t9\r\n")));
    TDragDropManager& drops = window->GridManager()->DragDropManager();
    ASSERT_TRUE(drops.Accept(drag, &document.Orthodromes(), dmOnNode));
    drops.Execute(drag, &document.Orthodromes(), dmOnNode);
    // One question from the paste and one from the drop.
    EXPECT_EQ(dialogs->Calls().size(), 2u);
    EXPECT_EQ(document.Orthodromes().GetCount(), 2) << "No keeps the routes";

    dialogs->AnswerButton(QMessageBox::Yes);
    // The third question, answered with Yes: the two routes give way to the single dropped one.
    drops.Execute(drag, &document.Orthodromes(), dmOnNode);
    EXPECT_EQ(document.Orthodromes().GetCount(), 1);
    // From here on the drop appends, so the count goes from 1 to 2 and the number of questions
    // stays at 3.
    drag.SetKeyControlPressed(true);
    drops.Execute(drag, &document.Orthodromes(), dmOnNode);
    EXPECT_EQ(document.Orthodromes().GetCount(), 2);
    EXPECT_EQ(dialogs->Calls().size(), 3u) << "appending asks nothing";
    document.SetDataIsUnsavedAndSignal(false);
}

} // namespace
