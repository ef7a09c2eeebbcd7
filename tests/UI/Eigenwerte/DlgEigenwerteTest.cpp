/*
 * Drives the eigenvalue window through its own actions, grids, trees and menus, and checks the
 * document behind it and what the user sees. Most tests use a fixture that creates one window with
 * scripted dialogs: a test focuses a node, queues the answers a command will ask for, triggers the
 * action and reads the nodes, rows, clipboard or saved file. The UI language, the system clipboard
 * and the node clipboard are shared beyond one window, so tests that switch the language put the
 * previous one back. Texts are expected in German unless a test switches the language itself.
 */
#include "UI/Eigenwerte/DlgEigenwerte.h"

#include "LocaleGuard.h"
#include "Model/Base/DragDrop.h"
#include "Model/Orientierung/ConvertRoutines.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "TestFixtures.h"
#include "UI/Base/BlockedWork.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/DrawnAhead.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Base/TreeRows.h"
#include "UI/Base/VirtualStringTree.h"
#include "UI/Eigenwerte/GridManagerEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Gives each TEST_F a window of its own with an empty document. The helpers work as the user does:
// they find an action by its object name and let it act on the node focused in the data tree.
class DlgEigenwerte : public testing::Test
{
protected:
    DlgEigenwerte() : Window(TDlgBase::CreateForm<TDlgEigenwerte>()) {}
    ~DlgEigenwerte() override
    {
        // Most tests leave the document changed, so the mark is taken away while the window and
        // its PlotInfo still exist.
        Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        delete Window;
    }

    QAction* Act(const char* AName) const
    {
        // EXPECT only records a missing action and goes on, so the name is streamed into the
        // message: callers use the pointer at once, and that message tells which name was wrong.
        auto* action = Window->findChild<QAction*>(AName);
        EXPECT_NE(action, nullptr) << AName;
        return action;
    }
    TEVFolderNode* Root() const { return Window->PlotInfo()->RootNode(); }
    void Focus(TEVBaseNode* ANode) { Window->DataTreeManager()->SetFocusedNode(ANode); }

    // Adds a set under the focused folder with the window's own command.
    TEVBaseNode* AddWith(const char* AAction, TEVBaseNode* AFolder)
    {
        // The add commands take their target from the focus, not from an argument, so the folder
        // must be focused before the trigger.
        Focus(AFolder);
        Act(AAction)->trigger();
        // The command returns nothing, so the new node is found as the folder's last child.
        // AFolder must really be a TEVFolderNode; a set passed here would make the cast null.
        auto* folder = dynamic_cast<TEVFolderNode*>(AFolder);
        return folder->GetNode(folder->GetCount() - 1);
    }

    // Declared before Window on purpose: members are built in this order, so the scripted dialogs
    // are in place when the window is created and outlive its deletion in the destructor body.
    TScriptedDialogs Dialogs;
    TDlgEigenwerte* Window;
};

// Builds root, folder and set one below the other and checks after each step which commands the
// focused node allows. A folder takes new children; a set does not, but its values can be copied.
TEST_F(DlgEigenwerte, SetsAreMadeInFoldersWhereTheFocusIs)
{
    auto* tree = Window->findChild<TVirtualStringTree*>("edDataTree");
    ASSERT_NE(tree, nullptr);
    // The root's row carries a translated caption, so this line also shows that the test starts in
    // German.
    EXPECT_EQ(tree->OnGetText(tree, tree->GetFirst(), 0), "Daten");
    Focus(Root());
    EXPECT_TRUE(Act("ActAddFolder")->isEnabled());
    TEVBaseNode* group = AddWith("ActAddFolder", Root());
    EXPECT_EQ(group->GetName(), "Gruppe");
    EXPECT_TRUE(group->UseInCalculations());
    TEVBaseNode* set = AddWith("ActAddLinear", group);
    EXPECT_EQ(set->GetName(), "Lineare");
    EXPECT_EQ(set->Parent(), group);
    EXPECT_FALSE(set->GetRenderLinear()->Show()) << "a new set starts hidden";
    Focus(set);
    EXPECT_FALSE(Act("ActAddFolder")->isEnabled());
    EXPECT_TRUE(Act("ActCopyLinear")->isEnabled());
    // Adding nodes alone counts as a change, and the title shows it with a leading star.
    EXPECT_TRUE(Window->PlotInfo()->DataIsUnsaved());
    EXPECT_TRUE(Window->windowTitle().startsWith("* "));
}

// Follows one set through typing, appending and pasting. The row counts tell the commands apart:
// typing makes 1 row, appending two more gives 3, and pasting the same two replaces everything and
// leaves 2.
TEST_F(DlgEigenwerte, ValuesAreTypedAndPastedIntoTheFocusedSet)
{
    Window->show();
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddPlane", Root()));
    Focus(set);
    auto* grid = Window->findChild<TDrawGrid*>("edData");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Window->DataGridManager()->DataNode(), set) << "the value grid follows the focus";
    // The value grid is on page 0; the page is chosen before the grid gets the keyboard focus.
    Window->findChild<QTabWidget*>("pcLists")->setCurrentIndex(0);
    grid->setFocus();
    // Return confirms a cell and moves on to the next, so 120 becomes the first column's value and
    // 30 completes the row. Only then is there one value in the set.
    TypeText(*grid, "120");
    PressKey(*grid, Qt::Key_Return);
    TypeText(*grid, "30");
    PressKey(*grid, Qt::Key_Return);
    ASSERT_EQ(set->GetCount(), 1);
    EXPECT_DOUBLE_EQ(set->GetData(0).Alpha(), 120);

    QApplication::clipboard()->clear();
    EXPECT_FALSE(Act("ActPaste")->isEnabled()) << "no text to paste";
    QApplication::clipboard()->setText("10\t20\r\n30\t40\r\n");
    EXPECT_TRUE(Act("ActPaste")->isEnabled()) << "the commands follow the clipboard";
    // The focus leaves the set and comes back, so the append command must be enabled by the
    // focused node as well as by the clipboard's text.
    Focus(Root());
    Focus(set);
    EXPECT_TRUE(Act("ActAppend")->isEnabled());
    Act("ActAppend")->trigger();
    EXPECT_EQ(set->GetCount(), 3);
    // Answers are queued before the trigger because the question is asked while the command runs.
    // Paste replaces the typed and appended rows, hence the question; append above needed none.
    Dialogs->AnswerButton(QMessageBox::Yes); // the rows are in no file
    Act("ActPaste")->trigger();
    EXPECT_EQ(set->GetCount(), 2);
    Act("ActCopyLinear")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "10\t20\r\n30\t40\r\n");
}

// Edit > Add data with fractions of degrees: the file keeps whole degrees, so the values are
// rounded on their way in (halves to the even neighbour) and the user is told how many. What the
// grid shows, the eigenvalues computed, a copy and the file then agree, and the reopened file
// computes the same. An azimuth that rounding alone takes to 360 becomes 0: the set once computed
// with the decimals, saved 360 and showed it red when reopened, and a copy said 117 for 116.7.
TEST_F(DlgEigenwerte, PastedFractionsAreRoundedOnTheWayInAndSaidSo)
{
    QTemporaryDir dir;
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const bool german = ALanguage == "de";
            // The decimal sign follows the locale, so the pasted text below has to be written in
            // the same notation: 140,5 in German and 140.5 in English.
            const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
            // Both languages run in the same window, so each run starts from an empty document.
            Act("ActNew")->trigger();
            auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
            ASSERT_NE(set, nullptr);
            Focus(set);
            // The record of dialogs goes on growing over both runs, so messages are counted from
            // here and not from zero.
            const std::size_t calls = Dialogs->Calls().size();
            // Row by row: 140.5 and 20.4 become 140 and 20, 141.5 and 89.5 become 142 and 90,
            // 359.6 and 87.1 become 360, stored as 0, and 87. The fourth row is whole already. Six
            // numbers change but the message says 3, because it counts rows.
            QApplication::clipboard()->setText(german ? "140,5\t20,4\r\n141,5\t89,5\r\n359,6\t87,1\r\n116\t30\r\n"
                                                      : "140.5\t20.4\r\n141.5\t89.5\r\n359.6\t87.1\r\n116\t30\r\n");
            Act("ActAppend")->trigger();
            ASSERT_EQ(set->GetCount(), 4);
            ASSERT_EQ(Dialogs->Calls().size(), calls + 1);
            EXPECT_EQ(Dialogs->Calls().back().Text,
                      german ? QStringLiteral("3 Richtungen wurden auf ganze Grad gerundet.")
                             : QStringLiteral("3 orientations were rounded to whole degrees."));
            EXPECT_FALSE(set->GetError()) << "359.6 stays a valid azimuth";

            auto* grid = Window->findChild<TDrawGrid*>("edData");
            const std::vector<std::string> shown = {"140", "20", "142", "90", "0", "87", "116", "30"};
            // Reads the two value columns of the first four data rows, row by row; row 0 is the
            // heading. It reads the grid anew at each call, so it serves the pasted set and later
            // the reopened one.
            const auto cells = [grid]
            {
                std::vector<std::string> texts;
                for (int row = 1; row <= 4; ++row)
                    for (int col = 0; col < 2; ++col)
                        texts.push_back(CellText(*grid, col, row));
                return texts;
            };
            EXPECT_EQ(cells(), shown);
            // One heading, four values and the empty line make 6 rows.
            EXPECT_EQ(grid->RowCount(), 6) << "the empty line to type into stays below the values";
            // Takes the three eigenvalues from the set's own configuration. They are compared
            // without a tolerance further down, which works because the same whole degrees are
            // added in the same order.
            const auto eigenvalues = [](const TEVDataNode& ASet)
            {
                const TRCEigenValueBase& config = *ASet.GetRenderLinear();
                return std::vector<double>{config.GetSMin(), config.GetSMiddle(), config.GetSMax()};
            };
            const std::vector<double> computed = eigenvalues(*set);
            // The values as shown, computed anew: the tensor holds no decimals.
            auto wholes = TBaseNode::Create<TEVLinearNode>();
            wholes->AddValues(
                {TLinear::Create(140, 20), TLinear::Create(142, 90), TLinear::Create(0, 87), TLinear::Create(116, 30)});
            EXPECT_EQ(computed, eigenvalues(*wholes));
            Act("ActCopyLinear")->trigger();
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "140\t20\r\n142\t90\r\n0\t87\r\n116\t30\r\n");

            // Whole degrees pasted again are taken without a word.
            Act("ActAppend")->trigger();
            // The four whole rows are appended to the four present ones, and the number of dialogs
            // has not moved since the first message.
            EXPECT_EQ(set->GetCount(), 8);
            EXPECT_EQ(Dialogs->Calls().size(), calls + 1);
            Dialogs->AnswerButton(QMessageBox::Yes); // the rows are in no file
            Act("ActPaste")->trigger();
            ASSERT_EQ(set->GetCount(), 4);

            // The language is part of the name, so the two runs do not write over each other's
            // file.
            const QString path = dir.filePath(QString::fromStdString(ALanguage + ".ewd"));
            Dialogs->AnswerFileName(path);
            Act("ActSaveAs")->trigger();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The 4 is the number of values, followed by azimuth and dip in turn. The third pair
            // must read 0;87, not 360;87.
            EXPECT_TRUE(file.readAll().contains("<Values;4;140;20;142;90;0;87;116;30;"));

            // The document has just been saved, so it is dropped without a question, and what is
            // shown afterwards can only come from the file.
            Act("ActNew")->trigger();
            Dialogs->AnswerFileName(path);
            Act("ActOpen")->trigger();
            ASSERT_EQ(Root()->GetCount(), 1);
            auto* reopened = dynamic_cast<TEVDataNode*>(Root()->GetNode(0));
            Focus(reopened);
            EXPECT_EQ(cells(), shown);
            EXPECT_FALSE(reopened->GetError());
            EXPECT_EQ(computed, eigenvalues(*reopened));
            EXPECT_EQ(grid->RowCount(), 6);
            // A click in the column to the right of the two value columns removes that row: 4
            // values become 3, and the grid shrinks from 6 rows to 5.
            ClickCell(*grid, 2, 2);
            EXPECT_EQ(reopened->GetCount(), 3);
            EXPECT_EQ(grid->RowCount(), 5);
            // The click changed the document again. The next language begins with ActNew and has
            // no answer queued for a discard question.
            Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        });
}

// Every other way in rounds the same and says so: a Strixel file with decimals, the data of an
// orientation-data window, a table dropped on the tree or on the value grid.
TEST_F(DlgEigenwerte, FilesConversionsAndDropsRoundAndSaySo)
{
    QTemporaryDir dir;
    const QString lin = dir.filePath(QStringLiteral("gefuege.lin"));
    {
        QFile file(lin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A title line, then azimuth and dip separated by a comma with a decimal point. 135.0,41.8
        // becomes 135 and 42, and 116.2,19.3 becomes 116 and 19; 120,30 stays, so two orientations
        // are reported.
        file.write("gefuege\r\n135.0,41.8\r\n116.2,19.3\r\n120,30\r\n");
    }
    // Returns the latest dialog's text if there have been more than ACalls dialogs, otherwise an
    // empty string. A message that never came therefore fails the comparison instead of matching
    // an older one.
    const auto told = [this](std::size_t ACalls) -> QString
    { return Dialogs->Calls().size() > ACalls ? Dialogs->Calls().back().Text : QString(); };

    std::size_t calls = Dialogs->Calls().size();
    Dialogs->AnswerFileName(lin);
    Act("ActOpen")->trigger();
    ASSERT_EQ(Root()->GetCount(), 1);
    auto* set = dynamic_cast<TEVDataNode*>(Root()->GetNode(0));
    EXPECT_EQ(set->Values(),
              (TLinearList{TLinear::Create(135, 42), TLinear::Create(116, 19), TLinear::Create(120, 30)}));
    // The file-name dialog is recorded as a call too, so the message has to be the second one
    // after the count was taken.
    EXPECT_EQ(told(calls + 1), QStringLiteral("2 Richtungen wurden auf ganze Grad gerundet."));

    // From the orientation-data window.
    auto* orientation = TDlgBase::CreateForm<TDlgPlotLinearev3>();
    // The import into the orientation window comes before the count is taken, so only a message
    // from the conversion itself can satisfy the check below.
    orientation->PlotInfo()->ImportStrixel(lin);
    calls = Dialogs->Calls().size();
    orientation->findChild<QAction*>("ActEigenwertDiagramme")->trigger();
    EXPECT_EQ(told(calls), QStringLiteral("2 Richtungen wurden auf ganze Grad gerundet."));
    // The action hands back no pointer, so the new window is looked for among the top-level
    // widgets, leaving out the fixture's own.
    TDlgEigenwerte* converted = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* eigen = qobject_cast<TDlgEigenwerte*>(widget); eigen != nullptr && eigen != Window)
            converted = eigen;
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->PlotInfo()->RootNode()->GetCount(), 1);
    // The fixture knows only its own window, so the two extra windows are deleted here, each with
    // its changed mark removed first.
    converted->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    delete converted;
    orientation->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    delete orientation;

    // A table dropped on the set's row in the tree, and one on the value grid (Ctrl: appended).
    Focus(set);
    calls = Dialogs->Calls().size();
    TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>("10.4\t20\r\n30\t40\r\n"));
    // Ctrl decides between replacing and appending. With it the 2 dropped rows join the 3 from the
    // file, which makes 5, and the first new one has index 3.
    drag.SetKeyControlPressed(true);
    // Asks first whether the drop is allowed and then carries it out with the same node and mode,
    // as a real drag would.
    ASSERT_TRUE(Window->DataTreeManager()->DragDropManager().Accept(drag, set, dmOnNode));
    Window->DataTreeManager()->DragDropManager().Execute(drag, set, dmOnNode);
    ASSERT_EQ(set->GetCount(), 5);
    EXPECT_EQ(set->GetData(3), TLinear::Create(10, 20));
    // Only 10.4 needed rounding, so the message takes its singular form.
    EXPECT_EQ(told(calls), QStringLiteral("Eine Richtung wurde auf ganze Grad gerundet."));

    // The next drop is aimed at a cell's position on the screen, so the window is shown and the
    // grid's page is in front before the cell's rectangle is asked for.
    Window->show();
    auto* grid = Window->findChild<TDrawGrid*>("edData");
    Window->findChild<QTabWidget*>("pcLists")->setCurrentIndex(0);
    calls = Dialogs->Calls().size();
    TDDIMimeData data(std::make_unique<TDDISpreadsheetSelection>(
        nullptr, std::make_unique<TDataImportContainer>("1.5\t2.5\r\n4\t5\r\n")));
    // The dropped rows follow the five present ones, at index 5 and 6. In the first, 1.5 and 2.5
    // both become 2, since halves go to the even neighbour; it counts as one orientation although
    // both numbers changed.
    ASSERT_TRUE(DropAt(grid->viewport(), data, grid->CellRect(0, 1).center(), Qt::ControlModifier));
    ASSERT_EQ(set->GetCount(), 7);
    EXPECT_EQ(set->GetData(5), TLinear::Create(2, 2));
    EXPECT_EQ(told(calls), QStringLiteral("Eine Richtung wurde auf ganze Grad gerundet."));
    Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
}

// The node shortcuts act in the data tree only: in the value grid Ctrl+C and Ctrl+V must not
// duplicate the focused set.
TEST_F(DlgEigenwerte, NodeShortcutsActInTheDataTreeOnly)
{
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
    Focus(set);
    Window->show();
    Window->activateWindow();
    // Shortcuts are handled only in an active window. Without waiting, the keys could go nowhere
    // and the first check would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    Window->findChild<QTabWidget*>("pcLists")->setCurrentIndex(0);
    auto* grid = Window->findChild<TDrawGrid*>("edData");
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    // With the grid focused the same keys belong to the values, so the root must still hold its
    // single set.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Root()->GetCount(), 1);

    auto* tree = Window->findChild<TVirtualStringTree*>("edDataTree");
    // The counterpart: only the keyboard focus differs from the try above, and now the set is
    // copied and pasted beside itself.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Root()->GetCount(), 2) << "in the tree they copy and paste the focused set";
}

// Checks the list's text form, its decimal notation and the link from a list row to both trees.
// The list has one row for each configuration that is shown, not one for each set in the document.
TEST_F(DlgEigenwerte, EigenvalueListGoesToTheClipboardAsTabText)
{
    for (const char* name : {"A", "B"})
    {
        auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
        set->SetName(name);
        set->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70)});
        set->GetRenderLinear()->SetShow(true);
    }
    const std::size_t drawn = Window->PlotInfo()->RenderConfigs().size();
    ASSERT_GE(drawn, 2u);
    EXPECT_EQ(Window->EigenvalueGridManager()->GetDataCount(), int(drawn));
    Act("ActCopyEigenvalueList")->trigger();
    // Every line ends with CR LF, so splitting leaves an empty piece at the end; it is skipped so
    // that the lines are the heading plus the rows.
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), qsizetype(drawn + 1));
    EXPECT_EQ(lines[0], "Nr\tName\tE1\tE2\tE3");
    EXPECT_TRUE(lines[1].startsWith("1\t"));
    EXPECT_EQ(lines[1].split('\t').size(), 5);
    {
        // The eigenvalues read in the user's notation, in the grid and on the clipboard.
        const TLocaleGuard german(GermanLocale());
        // The text is made when the command runs, so the list must be copied again for the new
        // locale to show.
        Act("ActCopyEigenvalueList")->trigger();
        const QString largest = QApplication::clipboard()->text().split("\r\n")[1].split('\t')[4];
        EXPECT_TRUE(largest.contains(',') && !largest.contains('.')) << largest.toStdString();
        const std::string shown = Window->EigenvalueGridManager()->GetAsText(0, 4);
        EXPECT_TRUE(shown.find(',') != std::string::npos) << shown;
    }

    // Selecting a row of the eigenvalue grid focuses its configuration and node.
    TRCEigenValueBase* config = Window->PlotInfo()->RenderConfigs()[0];
    // Raises the grid manager's own signal in place of a mouse click. Its receivers must move the
    // focus in the render tree and in the data tree and bring up the edit panel.
    Window->EigenvalueGridManager()->SelectionHasChanged().Signal(config);
    EXPECT_EQ(Window->RenderTreeManager()->GetFocusedNode(), config);
    EXPECT_EQ(Window->DataTreeManager()->GetFocusedNode(), config->OwnerNode());
    EXPECT_TRUE(Window->findChild<QWidget*>("pnEditInfo")->isVisibleTo(Window));
}

// Eigenvalues that are 0 read 0, in the grid and on the clipboard: one line once copied as
// 3.3358050354056E-17 and 4.10560619742228E-17. Two lines define a plane (smallest eigenvalue 0),
// three identical ones an axis (two zeros); the references are numpy's.
TEST_F(DlgEigenwerte, ZeroEigenvaluesAreListedAndCopiedAsZero)
{
    // Copied is the whole expected clipboard line, or null where the digits are compared with a
    // tolerance below. Middle is the second eigenvalue as the grid shows it, with two decimals.
    const struct
    {
        const char* Name;
        std::vector<TLinear> Values;
        const char* Copied;
        const char* Middle;
    } sets[] = {
        {"one", {TLinear::Create(22, 14)}, "1\tone\t0\t0\t1", "0.00"},
        {"identical", std::vector<TLinear>(3, TLinear::Create(120, 30)), "2\tidentical\t0\t0\t1", "0.00"},
        {"two", {TLinear::Create(120, 30), TLinear::Create(200, 45)}, nullptr, "0.27"},
    };
    for (const auto& data : sets)
    {
        auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
        set->SetName(data.Name);
        set->AddValues(data.Values);
        set->GetRenderLinear()->SetShow(true);
    }
    ASSERT_EQ(Window->PlotInfo()->RenderConfigs().size(), 3u);
    Act("ActCopyEigenvalueList")->trigger();
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(sets[row].Name);
        if (sets[row].Copied != nullptr)
            EXPECT_EQ(lines[row + 1].toStdString(), sets[row].Copied);
        // Columns 2 and 3 are the smallest and the middle eigenvalue. The smallest is 0 in all
        // three cases: one line, one line three times, and two lines in a common plane.
        EXPECT_EQ(Window->EigenvalueGridManager()->GetAsText(row, 2), "0.00");
        EXPECT_EQ(Window->EigenvalueGridManager()->GetAsText(row, 3), sets[row].Middle);
    }
    // The plane of the two lines: its smallest eigenvalue is 0 exactly, the others numpy's.
    const QStringList two = lines[3].split('\t');
    EXPECT_EQ(two[2], QStringLiteral("0"));
    EXPECT_NEAR(two[3].toDouble(), 0.270055, 1e-6);
    EXPECT_NEAR(two[4].toDouble(), 0.729945, 1e-6);
}

// The window has three diagrams, numbered like their tabs. Tab 1 offers no fitting, so the two fit
// actions and the check box have to go off there and come back on tab 2.
TEST_F(DlgEigenwerte, TabsSwitchTheDiagramAndTheFitCommands)
{
    auto* tabs = Window->findChild<QTabBar*>("edDiagramm");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    for (int tab : {0, 1, 2})
    {
        SCOPED_TRACE(tab);
        tabs->setCurrentIndex(tab);
        const bool fits = tab != 1;
        EXPECT_EQ(Act("ActAutoFit")->isEnabled(), fits);
        EXPECT_EQ(Act("ActStandard")->isEnabled(), fits);
        EXPECT_EQ(Window->findChild<QCheckBox*>("edAutofit")->isEnabled(), fits);
        EXPECT_NE(Window->Diagramm(tab), nullptr);
    }
    // An index past the last tab gives null instead of a diagram.
    EXPECT_EQ(Window->Diagramm(3), nullptr);

    // Drawn on screen: the panel paints something else than its background.
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
    set->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70), TLinear::Create(200, 85)});
    set->GetRenderLinear()->SetShow(true);
    Window->resize(1204, 482);
    auto* area = Window->findChild<QWidget*>("pnDisplayArea");
    tabs->setCurrentIndex(0);
    // grab renders the widget into a picture even though the window is not shown here. Both
    // pictures are of the same set at the same size, so a difference comes from the diagram
    // chosen.
    const QImage woodcock = area->grab().toImage();
    tabs->setCurrentIndex(1);
    const QImage vollmer = area->grab().toImage();
    EXPECT_NE(woodcock, vollmer);
}

// The diagram is drawn once per change into a picture that every repaint shows: each change the
// diagram shows draws it again, so that what is shown is what a drawing afresh shows.
TEST_F(DlgEigenwerte, EveryChangeTheDiagramShowsDrawsItAgain)
{
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
    set->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70), TLinear::Create(200, 85),
                    TLinear::Create(100, 10), TLinear::Create(300, 40)});
    set->GetRenderLinear()->SetShow(true);
    Window->resize(1204, 482);
    Window->show();
    auto* area = Window->findChild<TDiagrammPaintBox*>("pnDisplayArea");
    ASSERT_NE(area, nullptr);
    QImage shown = area->grab().toImage();
    // Two checks for one change. The picture taken right after it must equal the one taken after
    // Invalidate forces a new drawing, or an outdated picture was shown; and it must differ from
    // the last one, or the change had no visible effect. The order matters: grabbing after
    // Invalidate first would hide an outdated picture.
    const auto changed = [&](const char* AChange)
    {
        const QImage before = shown;
        shown = area->grab().toImage();
        area->Invalidate();
        EXPECT_EQ(shown, area->grab().toImage()) << AChange;
        EXPECT_NE(shown, before) << AChange;
    };
    set->GetRenderLinear()->SetColor(0x00FF00);
    changed("colour");
    set->Add(TLinear::Create(150, 20));
    changed("values");
    Window->findChild<QCheckBox*>("edShowNumbers")->click();
    changed("numbers");
    Act("ActAutoFit")->trigger();
    changed("scale");
    Window->findChild<QTabBar*>("edDiagramm")->setCurrentIndex(1);
    changed("diagram");
    // Going back to the first diagram is not checked itself. The reference picture is taken anew
    // below, so the language step compares two pictures of the same diagram.
    Window->findChild<QTabBar*>("edDiagramm")->setCurrentIndex(0);
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    shown = area->grab().toImage();
    manager.ChangeLanguage(previous == "en" ? "de" : "en");
    // The switch reaches the widgets as posted events, and no event loop is running here, so they
    // are delivered by hand before the picture is taken.
    QCoreApplication::sendPostedEvents();
    changed("language");
    // The language manager serves the whole program, so later tests would otherwise start in the
    // wrong language.
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

// Follows three kinds of file. A Strixel file becomes a set in the document, an orientation-data
// file replaces the tree but leaves no name to save to, and an .ewd file is the document itself
// and gives it its name.
TEST_F(DlgEigenwerte, FilesOpenAsDocumentsOrAsSets)
{
    QTemporaryDir dir;
    const QString lin = dir.filePath("Kluefte.lin");
    {
        QFile file(lin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Titel\r\n120,30\r\n130,40\r\n");
    }
    Dialogs->AnswerFileName(lin);
    Act("ActOpen")->trigger();
    ASSERT_EQ(Root()->GetCount(), 1);
    auto* set = dynamic_cast<TEVLinearNode*>(Root()->GetNode(0));
    ASSERT_NE(set, nullptr);
    // The set is named after the file without its ending, not after the title line inside it.
    EXPECT_EQ(set->GetName(), "Kluefte");
    EXPECT_TRUE(set->UseInCalculations());
    EXPECT_EQ(set->GetCount(), 2);
    EXPECT_FALSE(set->GetRenderLinear()->Show());
    EXPECT_TRUE(Window->PlotInfo()->FileName().isEmpty());

    // Save asks for a name without one, and writes without a dialog with one.
    const QString ewd = dir.filePath("a.ewd");
    // Only one name is queued for two saves. The first uses it up; the second has to write to the
    // known file without asking.
    Dialogs->AnswerFileName(ewd);
    Act("ActSave")->trigger();
    EXPECT_EQ(Window->PlotInfo()->FileName(), ewd);
    EXPECT_FALSE(Window->PlotInfo()->DataIsUnsaved());
    Act("ActSave")->trigger();
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);

    // An orientation-data file replaces the tree and leaves no file name.
    Dialogs->AnswerFileName(QString(VLT_FIXTURES) + "/od/worked-example.od");
    // The document was saved just before, so it is replaced without a question. Afterwards it
    // counts as changed, which is why the next open needs an answer.
    Act("ActOpen")->trigger();
    EXPECT_TRUE(Window->PlotInfo()->FileName().isEmpty());
    EXPECT_GT(Root()->GetCount(), 0);
    EXPECT_NE(Root()->GetNode(0)->GetName(), "Kluefte");

    // The saved document opens again, after the discard question.
    Dialogs->AnswerButton(QMessageBox::Yes);
    // Answers are used in the order the dialogs appear: first the discard question, then the file
    // name.
    Dialogs->AnswerFileName(ewd);
    Act("ActOpen")->trigger();
    ASSERT_EQ(Root()->GetCount(), 1);
    EXPECT_EQ(Root()->GetNode(0)->GetName(), "Kluefte");
    EXPECT_EQ(Window->PlotInfo()->FileName(), ewd);

    // Declining the question opens no dialog.
    Root()->GetNode(0)->SetName("X");
    // The single queued answer must be used up, which shows that the question was asked, and the
    // renamed set must still be there, which shows that nothing was opened.
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActOpen")->trigger();
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    EXPECT_EQ(Root()->GetNode(0)->GetName(), "X");

    // Opened as the menu opens it, into a window on the screen, the file's diagram is drawn as the
    // window's work.
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    for (const QString& file : {ewd, lin})
    {
        SCOPED_TRACE(file.toStdString());
        {
            // Marks the call as a command of this window. The inner block ends the scope before
            // the diagram is examined. OpenFile is called directly, so no discard question is
            // scripted although the set was renamed.
            const TDlgBase::TCommandScope command(Window);
            Window->OpenFile(file);
        }
        ExpectDrawnAhead(*Window->findChild<TDiagrammPaintBox*>("pnDisplayArea"));
    }
}

// Opening a file makes the trees' rows in the load's work, away from the window's thread, and they
// are what a rebuild from the document makes; a damaged file leaves the trees as they were.
TEST_F(DlgEigenwerte, AFilesTreeRowsAreMadeInItsLoadAsARebuildMakesThem)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("folders.ewd");
    {
        // The file is written from a document without a window, so the rows counted later come
        // from opening it and not from building it.
        TPlotInfoEigenwerte document;
        TEVBaseNode* root = document.RootNode();
        auto* inUse = static_cast<TEVFolderNode*>(
            document.AddNode(static_cast<TEVFolderNode*>(root), TBaseNode::Create<TEVFolderNode>()));
        inUse->SetName("in use");
        inUse->SetUseInCalculations(true);
        auto* lines = static_cast<TEVLinearNode*>(document.AddNode(inUse, TBaseNode::Create<TEVLinearNode>()));
        lines->SetUseInCalculations(true);
        lines->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70), TLinear::Create(200, 10)});
        lines->GetRenderLinear()->SetShow(true);
        auto* unused = static_cast<TEVFolderNode*>(
            document.AddNode(static_cast<TEVFolderNode*>(root), TBaseNode::Create<TEVFolderNode>()));
        unused->SetName("unused");
        document.AddNode(unused, TBaseNode::Create<TEVPlaneNode>());
        // Switched off after the plane was added; the expected rows below show the folder and its
        // plane both without a tick.
        unused->SetUseInCalculations(false);
        document.SaveToFile(fileName);
    }
    auto* dataTree = Window->findChild<TVirtualStringTree*>("edDataTree");
    auto* renderTree = Window->findChild<TVirtualStringTree*>("edRenderTree");
    // Counts the rows made in both trees, in all and separately on the window's thread. It is set
    // up before the first open and goes on counting to the end of the test.
    TRowsMade made{dataTree, renderTree};

    // As a user's command does, the load works away from the window's thread.
    const auto open = [this](const QString& AFileName)
    {
        const TDlgBase::TCommandScope command(Window);
        Window->OpenFile(AFileName);
    };
    open(fileName);
    ASSERT_EQ(Root()->GetCount(), 2);
    EXPECT_GT(made.All, 6);
    EXPECT_EQ(made.OnTheWindowsThread, 0);
    const std::vector<std::string> dataRows = TreeRows(*dataTree);
    const std::vector<std::string> renderRows = TreeRows(*renderTree);
    // Each row is given as text: two spaces for each level, the caption, a ticked or empty box,
    // and the word open for a row whose children are unfolded.
    EXPECT_EQ(dataRows, (std::vector<std::string>{"Daten [x] open", "  in use [x] open", "    Unbenannt [x]",
                                                  "  unused [ ] open", "    Unbenannt [ ]"}));

    // A damaged file is refused and the rows stay.
    const QString damaged = dir.filePath("damaged.ewd");
    {
        QFile whole(fileName);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Cuts the last 40 bytes off, so the file begins correctly and fails only while it is
        // being read. The error must reach the caller, with the file name and both trees as
        // before.
        file.write(whole.readAll().chopped(40));
    }
    EXPECT_ANY_THROW(open(damaged));
    EXPECT_EQ(Window->PlotInfo()->FileName(), fileName);
    EXPECT_EQ(TreeRows(*dataTree), dataRows);
    EXPECT_EQ(TreeRows(*renderTree), renderRows);

    // Rebuilt from the document on the window's thread: the same rows.
    TTreeHasChanged whole(Root());
    // Announces that the whole tree has changed, which makes the trees build their rows again at
    // once, here on the window's thread. The texts must match those made by the load.
    Window->PlotInfo()->NodesHaveChanged().Signal(&whole);
    EXPECT_GT(made.OnTheWindowsThread, 6);
    EXPECT_EQ(TreeRows(*dataTree), dataRows);
    EXPECT_EQ(TreeRows(*renderTree), renderRows);

    // Orientation data of the same tree is converted in the open's work as well, into the same
    // rows: adding its folders to the shown document one by one held the window for each.
    const QString od = dir.filePath("folders.od");
    {
        TPlotInfoEigenwerte document;
        document.LoadFromFile(fileName);
        TPlotInfoRichtungsdatenv3 orientation;
        // Turns the same tree into orientation data, so that opening the result can be held
        // against the very rows read from the .ewd file.
        ConvertData(document, orientation);
        orientation.SaveToFile(od);
    }
    // The rebuild above has already raised this count, so the open is measured against its present
    // value and not against 0.
    const int madeOnTheWindowsThread = made.OnTheWindowsThread;
    open(od);
    EXPECT_EQ(made.OnTheWindowsThread, madeOnTheWindowsThread);
    EXPECT_EQ(TreeRows(*dataTree), dataRows);
    EXPECT_EQ(TreeRows(*renderTree), renderRows);
    EXPECT_TRUE(Window->PlotInfo()->FileName().isEmpty()) << "the window never writes the file it converted";
    Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
}

// Covers one node clipboard used by several windows. Copying leaves the tree alone, cutting the
// root empties it but keeps the root itself, and a paste takes a copy, so the clipboard can be
// used again.
TEST_F(DlgEigenwerte, NodeClipboardCutsCopiesAndPastesAcrossWindows)
{
    for (int i = 0; i < 3; ++i)
        AddWith("ActAddLinear", Root())->SetName("S" + std::to_string(i));
    // Shown and listed, one of them chosen in the render tree.
    for (TEVBaseNode* node : {static_cast<TEVBaseNode*>(Root()), Root()->GetNode(1), Root()->GetNode(2)})
        node->GetRenderLinear()->SetShow(true);
    for (int i : {1, 2})
        dynamic_cast<TEVDataNode*>(Root()->GetNode(i))->Add(TLinear::Create(10 * i, 20));
    // A configuration is chosen before the cut so that the test can see the render tree let go of
    // it.
    Window->RenderTreeManager()->SetFocusedNode(Root()->GetNode(2)->GetRenderLinear());
    ASSERT_EQ(Window->PlotInfo()->RenderConfigs().size(), 3u);
    // The mark is removed here so that the star in the title further down can only come from the
    // node commands.
    Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    Focus(Root());
    Act("ActCopyNode")->trigger();
    ASSERT_NE(TDlgEigenwerte::NodeToBeCloned(), nullptr);
    EXPECT_EQ(TDlgEigenwerte::NodeToBeCloned()->GetName(), "Daten");
    EXPECT_FALSE(TDlgEigenwerte::NodeToBeCloned()->UseInCalculations()) << "the root's folder is not in use";
    EXPECT_EQ(Root()->GetCount(), 3);

    Focus(Root());
    Act("ActCutNode")->trigger();
    EXPECT_EQ(Root()->GetCount(), 0);
    auto* cut = dynamic_cast<TEVFolderNode*>(TDlgEigenwerte::NodeToBeCloned());
    ASSERT_NE(cut, nullptr);
    // A cut of the root hands over a folder that holds its children under another name, whereas
    // the copy above was called Daten.
    EXPECT_EQ(cut->GetName(), "RootNode");
    EXPECT_EQ(cut->GetCount(), 3);
    EXPECT_EQ(cut->GetNode(2)->GetName(), "S2");
    EXPECT_EQ(Root()->TensorLinear().Count(), 0);
    // The root's own configuration was shown too, so an empty list means that the cut also hid the
    // root's, not just those of the sets that went away.
    EXPECT_TRUE(Window->PlotInfo()->RenderConfigs().empty());
    // The window shows what a new one shows, marked changed.
    {
        // A newly made window serves as the reference, so the expected rows need not be written
        // out and stay right if the empty window's look changes.
        std::unique_ptr<TDlgEigenwerte> fresh(TDlgBase::CreateForm<TDlgEigenwerte>());
        for (const char* name : {"edDataTree", "edRenderTree"})
            EXPECT_EQ(TreeRows(*Window->findChild<TVirtualStringTree*>(name)),
                      TreeRows(*fresh->findChild<TVirtualStringTree*>(name)))
                << name;
        EXPECT_EQ(Window->findChild<TDrawGrid*>("edEigenwerte")->RowCount(),
                  fresh->findChild<TDrawGrid*>("edEigenwerte")->RowCount());
    }
    EXPECT_EQ(Window->DataTreeManager()->GetFocusedNode(), Root()) << "ready to paste back";
    EXPECT_TRUE(Act("ActPasteNode")->isEnabled());
    EXPECT_EQ(Window->RenderTreeManager()->GetFocusedNode(), nullptr);
    EXPECT_FALSE(Window->findChild<QWidget*>("pnEditInfo")->isVisibleTo(Window)) << "no configuration to edit";
    EXPECT_TRUE(Window->windowTitle().startsWith("* "));

    // Pasted into another window, as often as wanted.
    std::unique_ptr<TDlgEigenwerte> other(TDlgBase::CreateForm<TDlgEigenwerte>());
    other->DataTreeManager()->SetFocusedNode(other->PlotInfo()->RootNode());
    // Two pastes from one cut must give two folders, so the first may not use up the clipboard.
    other->findChild<QAction*>("ActPasteNode")->trigger();
    other->findChild<QAction*>("ActPasteNode")->trigger();
    EXPECT_EQ(other->PlotInfo()->RootNode()->GetCount(), 2);
    EXPECT_EQ(other->PlotInfo()->RootNode()->GetNode(0)->GetName(), "RootNode");
    // Their rows, every row with rows below open, are what a rebuild from the document makes.
    {
        auto* dataTree = other->findChild<TVirtualStringTree*>("edDataTree");
        auto* renderTree = other->findChild<TVirtualStringTree*>("edRenderTree");
        const std::vector<std::string> dataRows = TreeRows(*dataTree);
        const std::vector<std::string> renderRows = TreeRows(*renderTree);
        // Counted out: 1 for the root, and for each of the 2 copies 1 folder and 3 sets, so 1 + 2
        // * 4 = 9.
        EXPECT_EQ(renderRows.size(), 9u) << "the root's, and each copy's with its three sets";
        TTreeHasChanged whole(other->PlotInfo()->RootNode());
        other->PlotInfo()->NodesHaveChanged().Signal(&whole);
        EXPECT_EQ(TreeRows(*dataTree), dataRows);
        EXPECT_EQ(TreeRows(*renderTree), renderRows);
    }
    other->PlotInfo()->SetDataIsUnsavedAndSignal(false);

    // With a set focused the copy lands at the end of the set's folder.
    TEVBaseNode* set = AddWith("ActAddPlane", Root());
    Focus(set);
    Act("ActPasteNode")->trigger();
    EXPECT_EQ(Root()->GetCount(), 2);
    EXPECT_EQ(Root()->GetNode(1)->GetName(), "RootNode");

    Focus(nullptr);
    EXPECT_FALSE(Act("ActPasteNode")->isEnabled()) << "nothing to paste onto";
}

// A paste copies the clipboard's node as the window's long work: cancelled, it leaves the tree as
// it was; another window's copy replacing the clipboard meanwhile leaves what is pasted whole.
// The diagram is then drawn ahead, as after the orientation window's commands of many values.
TEST_F(DlgEigenwerte, APasteCopiesAsLongWorkThatACancelLeavesUndone)
{
    for (int i = 0; i < 3; ++i)
        AddWith("ActAddLinear", Root())->SetName("S" + std::to_string(i));
    Focus(Root());
    Act("ActCopyNode")->trigger();
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    std::unique_ptr<TDlgEigenwerte> other(TDlgBase::CreateForm<TDlgEigenwerte>());
    other->DataTreeManager()->SetFocusedNode(other->PlotInfo()->RootNode());
    // Through the event loop, as the user gives the command.
    const auto paste = [&]
    {
        // The trigger is queued and then delivered at once for this action alone, so the command
        // runs from an event and is finished, with its work, when paste returns.
        QMetaObject::invokeMethod(Act("ActPasteNode"), &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(Act("ActPasteNode"), QEvent::MetaCall);
    };
    Focus(Root());
    // The saved bytes cover the whole document, so a cancelled paste that left anything behind
    // would show even where the number of nodes is the same.
    const QByteArray before = Window->PlotInfo()->SaveToBytes();
    {
        // The function given here runs while the paste's work is under way and cancels it. Started
        // must be 1, or the paste did its copying without such work and nothing was cancelled.
        TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
        paste();
        EXPECT_EQ(blocked.Started(), 1);
    }
    EXPECT_EQ(Window->PlotInfo()->SaveToBytes(), before);
    EXPECT_EQ(Root()->GetCount(), 3);

    {
        // While the paste is at work, the other window copies its empty root and so replaces the
        // shared clipboard. The scope makes that a proper command of the other window.
        TBlockedWork blocked(
            [&]
            {
                const TDlgBase::TCommandScope command(other.get());
                other->findChild<QAction*>("ActCopyNode")->trigger();
            });
        paste();
        EXPECT_EQ(blocked.Started(), 1);
    }
    ASSERT_EQ(Root()->GetCount(), 4);
    auto* pasted = dynamic_cast<TEVFolderNode*>(Root()->GetNode(3));
    ASSERT_NE(pasted, nullptr);
    // The three sets come from the clipboard as it was when the paste began, although it already
    // holds the empty folder by the time the paste ends.
    ASSERT_EQ(pasted->GetCount(), 3);
    EXPECT_EQ(pasted->GetNode(2)->GetName(), "S2");
    auto* clipboard = dynamic_cast<TEVFolderNode*>(TDlgEigenwerte::NodeToBeCloned());
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->GetCount(), 0) << "the other window's empty root";
    ExpectDrawnAhead(*Window->findChild<TDiagrammPaintBox*>("pnDisplayArea"));
}

// A menu's entries by object name: "-" for a separator, a submenu by its own name.
QStringList Entries(const QWidget* AMenu)
{
    // Object names stay the same in every language, so menus can be compared without their texts.
    // The separator is asked for first because it has neither a submenu nor a name of use.
    QStringList result;
    for (QAction* action : AMenu->actions())
        result << (action->isSeparator()       ? QStringLiteral("-")
                   : action->menu() != nullptr ? action->menu()->objectName()
                                               : action->objectName());
    return result;
}

// Compares each menu's entries, order included, with a table. The same actions turn up in several
// menus, while save-as exists twice: mnSaveAs in the file menu and ActSaveAs as the command, each
// with its own text.
TEST_F(DlgEigenwerte, MenusHoldTheCommandsInOrder)
{
    auto* bar = Window->findChild<QMenuBar*>("MainMenu");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Entries(bar), (QStringList{"mnDatei", "mnStruktur", "mnBearbeiten", "mnDiagramm", "mnFenster"}));
    const std::pair<const char*, QStringList> menus[] = {
        {"mnDatei", {"ActNew", "ActOpen", "ActSave", "mnSaveAs", "ActClose"}},
        {"mnStruktur",
         {"ActAddFolder", "ActAddLinear", "ActAddPlane", "-", "ActCutNode", "ActCopyNode", "ActPasteNode"}},
        {"mnBearbeiten", {"ActCopyLinear", "ActPaste", "ActAppend", "-", "ActCopyEigenvalueList"}},
        {"mnDiagramm", {"ActSavePlot", "ActAutoFit"}},
        {"mnFenster", {"ActClone", "ActOrientationData"}},
        {"pmDataTree", {"mnNeu", "-", "mnKnoten", "ActPaste", "ActAppend"}},
        {"mnNeu", {"ActAddFolder", "ActAddLinear", "ActAddPlane"}},
        {"mnKnoten", {"ActCutNode", "ActCopyNode", "ActPasteNode"}},
        {"pmDaten", {"ActCopyLinear", "ActPaste", "ActAppend"}},
        {"pmEigenwerte", {"ActCopyEigenvalueList"}},
        {"pmDiagramm", {"ActSavePlot", "ActAutoFit"}},
    };
    for (const auto& [name, entries] : menus)
    {
        // findChild searches the whole window, so submenus and context menus are found by name
        // just like those of the menu bar.
        auto* menu = Window->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(Entries(menu), entries) << name;
    }

    // The menu's own save-as entry saves like the command.
    QTemporaryDir dir;
    const QString ewd = dir.filePath("b.ewd");
    Dialogs->AnswerFileName(ewd);
    Window->findChild<QAction*>("mnSaveAs")->trigger();
    EXPECT_EQ(Window->PlotInfo()->FileName(), ewd);
    EXPECT_EQ(Window->findChild<QAction*>("mnSaveAs")->text(), "Speichern als ...");
    EXPECT_EQ(Act("ActSaveAs")->text(), "Sichern &als ...");
    EXPECT_EQ(Act("ActOpen")->toolTip(), "Öffnen");
}

// Pairs each control with the menu it has to open. A control left with another context menu policy
// would not send the signal the window listens to, so the policy is checked as well.
TEST_F(DlgEigenwerte, ControlsPopUpTheirMenus)
{
    Window->show();
    const std::pair<const char*, const char*> popups[] = {
        {"edDataTree", "pmDataTree"},
        {"edData", "pmDaten"},
        {"edEigenwerte", "pmEigenwerte"},
        {"pnDisplayArea", "pmDiagramm"},
    };
    for (const auto& [control, name] : popups)
    {
        SCOPED_TRACE(control);
        auto* widget = Window->findChild<QWidget*>(control);
        auto* menu = Window->findChild<QMenu*>(name);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(widget->contextMenuPolicy(), Qt::CustomContextMenu);
        // Sends the request directly instead of a right click, and then waits, because the menu
        // may appear only once the event loop runs. It is closed again so that it does not stand
        // in the way of the next control.
        emit widget->customContextMenuRequested(QPoint(5, 5));
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        menu->close();
    }
}

// Switches to English and back to German in an open window and looks at one text of each kind:
// menu, submenu, action, label, list entry and the name given to a new node.
TEST_F(DlgEigenwerte, TextsFollowALanguageSwitch)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    auto* size = Window->findChild<QComboBox*>("edSymbolSize");
    ASSERT_NE(size, nullptr);
    // A choice is made before the switch: filling the list with translated entries must not lose
    // it, so the same entry reads Large and then Groß.
    size->setCurrentIndex(ssLarge);
    manager.ChangeLanguage("en");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Window->findChild<QMenu*>("mnDatei")->title(), "File");
    EXPECT_EQ(Window->findChild<QMenu*>("mnKnoten")->title(), "Node");
    EXPECT_EQ(Window->findChild<QAction*>("mnSaveAs")->text(), "Save as...");
    EXPECT_EQ(Window->findChild<QLabel*>("lbSymbolSize")->text(), "Size");
    EXPECT_EQ(size->currentText(), "Large");
    EXPECT_EQ(AddWith("ActAddFolder", Root())->GetName(), "Group");
    manager.ChangeLanguage("de");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Window->findChild<QMenu*>("mnDatei")->title(), "Datei");
    EXPECT_EQ(size->currentText(), "Groß");
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

// At the size a new window has, the eigenvalue columns, the names of the sets and the value
// grid's columns show whole, in German and in English.
TEST(DlgEigenwerteLayout, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    // Pictures are saved only if this variable names a folder; otherwise the test just measures.
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents();
        // A new window is made after the switch, so its columns get their widths in the language
        // being tested.
        std::unique_ptr<TDlgEigenwerte> window(TDlgBase::CreateForm<TDlgEigenwerte>());
        TEVFolderNode* root = window->PlotInfo()->RootNode();
        window->DataTreeManager()->SetFocusedNode(root);
        window->findChild<QAction*>("ActAddLinear")->trigger();
        auto* set = dynamic_cast<TEVDataNode*>(root->GetNode(root->GetCount() - 1));
        ASSERT_NE(set, nullptr);
        set->SetName("clustered-500");
        set->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70), TLinear::Create(200, 10)});
        set->GetRenderLinear()->SetShow(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* pages = window->findChild<QTabWidget*>("pcLists");
        for (int page : {1, 0})
        {
            pages->setCurrentIndex(page);
            // Lets the page just chosen be laid out and painted before its texts are measured.
            QApplication::processEvents();
            EXPECT_TRUE(NoTextIsCut(*window)) << language << ", page " << page;
            // For German and page 1 the name becomes eigenvalues-de-1.png in the chosen folder, so
            // the four pictures do not replace one another.
            if (!screenshots.isEmpty())
                window->grab().save(QStringLiteral("%1/eigenvalues-%2-%3.png").arg(screenshots, language).arg(page));
        }
        window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Count;
        // Returning false lets the event go on to the widget, so counting does not keep it from
        // being painted.
        return false;
    }
};

// Checks both directions between the panel and the render tree's focused configuration: focusing
// fills the controls, and a control's change is written to that configuration and to no other. The
// set's colour, symbol and size are chosen first so that a mix-up with the root's would show.
TEST_F(DlgEigenwerte, PropertyPanelEditsTheFocusedConfiguration)
{
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
    set->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70), TLinear::Create(200, 85)});
    TRCEigenValueBase* config = set->GetRenderLinear();
    config->SetShow(true);
    config->SetColor(0x00FF00);
    config->SetSymbol(syCircle);
    config->SetSymbolSize(ssLarge);
    Window->show();
    auto* panel = Window->findChild<QWidget*>("pnEditInfo");
    auto* color = Window->findChild<TColorBox*>("edColor");
    auto* symbol = Window->findChild<QComboBox*>("edSymbol");
    auto* size = Window->findChild<QComboBox*>("edSymbolSize");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(symbol->count(), 8);
    EXPECT_EQ(size->count(), 3);
    EXPECT_FALSE(panel->isVisible()) << "nothing focused in the render tree";

    Window->RenderTreeManager()->SetFocusedNode(config);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(color->Selected(), 0x00FF00u);
    EXPECT_EQ(symbol->currentIndex(), int(syCircle));
    EXPECT_EQ(size->currentIndex(), int(ssLarge));

    // Another configuration's values replace the shown ones and leave the first untouched.
    TRCEigenValueBase* rootConfig = Root()->GetRenderLinear();
    // Filling the controls changes them just as an edit does. If that were written back, the first
    // configuration would take on the root's values, which the three checks on config would catch.
    Window->RenderTreeManager()->SetFocusedNode(rootConfig);
    EXPECT_EQ(color->Selected(), rootConfig->Color());
    EXPECT_EQ(symbol->currentIndex(), int(rootConfig->Symbol()));
    EXPECT_EQ(config->Color(), 0x00FF00u);
    EXPECT_EQ(config->Symbol(), syCircle);
    EXPECT_EQ(config->SymbolSize(), ssLarge);

    // Edits go into the focused configuration and repaint the diagram.
    Window->RenderTreeManager()->SetFocusedNode(config);
    auto* area = Window->findChild<QWidget*>("pnDisplayArea");
    TPaintCounter paints;
    // Set up only now, so paints caused by showing the window and moving the focus are not
    // counted. The counter goes out of scope before the window does, and Qt drops the filter of an
    // object that is destroyed.
    area->installEventFilter(&paints);
    color->SetSelected(0x0000FF);
    EXPECT_EQ(config->Color(), 0x0000FFu);
    // Qt delivers repaints later through the event loop, so the count is waited for and not read
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints.Count > 0; }));
    symbol->setCurrentIndex(int(sySquare));
    EXPECT_EQ(config->Symbol(), sySquare);
    size->setCurrentIndex(int(ssSmall));
    EXPECT_EQ(config->SymbolSize(), ssSmall);
    EXPECT_EQ(rootConfig->Color(), TGraphicsColor(0));

    // Without a focused configuration the panel hides and edits change nothing.
    Window->RenderTreeManager()->SetFocusedNode(nullptr);
    EXPECT_FALSE(panel->isVisible());
    // The controls still exist while the panel is hidden and can be changed from code. With no
    // focused configuration, such changes must have nowhere to go.
    color->SetSelected(0xFF0000);
    symbol->setCurrentIndex(int(syCircle));
    EXPECT_EQ(config->Color(), 0x0000FFu);
    EXPECT_EQ(config->Symbol(), sySquare);
}

} // namespace

namespace
{

// Checks that the command opens a second window with the sets converted, and that this window
// takes over the close handler set on the first.
TEST_F(DlgEigenwerte, OrientationDataWindowGetsTheSetsAndTheCloseHandler)
{
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddPlane", Root()));
    set->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70)});
    int closes = 0;
    // The handler is set before the command, because the new window has to receive it when it is
    // opened.
    Window->SetOnClose([&](TDlgBase*, TCloseAction&) { ++closes; });
    Act("ActOrientationData")->trigger();
    TDlgPlotLinearev3* orientation = nullptr;
    // The new window is found among the top-level widgets by its class, since the action returns
    // nothing.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TDlgPlotLinearev3*>(widget))
            orientation = window;
    ASSERT_NE(orientation, nullptr);
    TRDDatenNode* daten = orientation->PlotInfo()->Daten();
    ASSERT_EQ(daten->Count(), 1);
    auto* planes = dynamic_cast<TRDPlaneNode*>(daten->Nodes(0));
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(planes->GetDataCount(), 2);
    // Closing a changed document would need an answer, and none is queued here, so the mark is
    // removed first.
    orientation->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    orientation->close();
    EXPECT_EQ(closes, 1) << "the new window reports to whoever opened this one";
    // Closing has only reported to the handler; the window object still exists and is deleted by
    // the test.
    delete orientation;
}

} // namespace
