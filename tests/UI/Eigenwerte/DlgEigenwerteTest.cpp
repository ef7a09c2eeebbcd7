#include "UI/Eigenwerte/DlgEigenwerte.h"

#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Base/VirtualStringTree.h"
#include "UI/Eigenwerte/GridManagerEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class DlgEigenwerte : public testing::Test
{
protected:
    DlgEigenwerte() : Window(TDlgBase::CreateForm<TDlgEigenwerte>()) {}
    ~DlgEigenwerte() override
    {
        Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        delete Window;
    }

    QAction* Act(const char* AName) const
    {
        auto* action = Window->findChild<QAction*>(AName);
        EXPECT_NE(action, nullptr) << AName;
        return action;
    }
    TEVFolderNode* Root() const { return Window->PlotInfo()->RootNode(); }
    void Focus(TEVBaseNode* ANode) { Window->DataTreeManager()->SetFocusedNode(ANode); }

    // Adds a set under the focused folder with the window's own command.
    TEVBaseNode* AddWith(const char* AAction, TEVBaseNode* AFolder)
    {
        Focus(AFolder);
        Act(AAction)->trigger();
        auto* folder = dynamic_cast<TEVFolderNode*>(AFolder);
        return folder->GetNode(folder->GetCount() - 1);
    }

    TScriptedDialogs Dialogs;
    TDlgEigenwerte* Window;
};

TEST_F(DlgEigenwerte, SetsAreMadeInFoldersWhereTheFocusIs)
{
    auto* tree = Window->findChild<TVirtualStringTree*>("edDataTree");
    ASSERT_NE(tree, nullptr);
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
    EXPECT_TRUE(Window->PlotInfo()->DataIsUnsaved());
    EXPECT_TRUE(Window->windowTitle().startsWith("* "));
}

TEST_F(DlgEigenwerte, ValuesAreTypedAndPastedIntoTheFocusedSet)
{
    Window->show();
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddPlane", Root()));
    Focus(set);
    auto* grid = Window->findChild<TDrawGrid*>("edData");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Window->DataGridManager()->DataNode(), set) << "the value grid follows the focus";
    Window->findChild<QTabWidget*>("pcLists")->setCurrentIndex(0);
    grid->setFocus();
    TypeText(*grid, "120");
    PressKey(*grid, Qt::Key_Return);
    TypeText(*grid, "30");
    PressKey(*grid, Qt::Key_Return);
    ASSERT_EQ(set->GetCount(), 1);
    EXPECT_DOUBLE_EQ(set->GetData(0).Alpha(), 120);

    QApplication::clipboard()->setText("10\t20\r\n30\t40\r\n");
    Focus(Root());
    Focus(set);
    EXPECT_TRUE(Act("ActAppend")->isEnabled());
    Act("ActAppend")->trigger();
    EXPECT_EQ(set->GetCount(), 3);
    Act("ActPaste")->trigger();
    EXPECT_EQ(set->GetCount(), 2);
    Act("ActCopyLinear")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "10\t20\r\n30\t40\r\n");
}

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
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), qsizetype(drawn + 1));
    EXPECT_EQ(lines[0], "Nr\tName\tE1\tE2\tE3");
    EXPECT_TRUE(lines[1].startsWith("1\t"));
    EXPECT_EQ(lines[1].split('\t').size(), 5);

    // Selecting a row of the eigenvalue grid focuses its configuration and node.
    TRCEigenValueBase* config = Window->PlotInfo()->RenderConfigs()[0];
    Window->EigenvalueGridManager()->SelectionHasChanged().Signal(config);
    EXPECT_EQ(Window->RenderTreeManager()->GetFocusedNode(), config);
    EXPECT_EQ(Window->DataTreeManager()->GetFocusedNode(), config->OwnerNode());
    EXPECT_TRUE(Window->findChild<QWidget*>("pnEditInfo")->isVisibleTo(Window));
}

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
    EXPECT_EQ(Window->Diagramm(3), nullptr);

    // Drawn on screen: the panel paints something else than its background.
    auto* set = dynamic_cast<TEVDataNode*>(AddWith("ActAddLinear", Root()));
    set->AddValues({TLinear::Create(10, 80), TLinear::Create(20, 70), TLinear::Create(200, 85)});
    set->GetRenderLinear()->SetShow(true);
    Window->resize(1204, 482);
    auto* area = Window->findChild<QWidget*>("pnDisplayArea");
    tabs->setCurrentIndex(0);
    const QImage woodcock = area->grab().toImage();
    tabs->setCurrentIndex(1);
    const QImage vollmer = area->grab().toImage();
    EXPECT_NE(woodcock, vollmer);
}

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
    EXPECT_EQ(set->GetName(), "Kluefte");
    EXPECT_TRUE(set->UseInCalculations());
    EXPECT_EQ(set->GetCount(), 2);
    EXPECT_FALSE(set->GetRenderLinear()->Show());
    EXPECT_TRUE(Window->PlotInfo()->FileName().isEmpty());

    // Save asks for a name without one, and writes without a dialog with one.
    const QString ewd = dir.filePath("a.ewd");
    Dialogs->AnswerFileName(ewd);
    Act("ActSave")->trigger();
    EXPECT_EQ(Window->PlotInfo()->FileName(), ewd);
    EXPECT_FALSE(Window->PlotInfo()->DataIsUnsaved());
    Act("ActSave")->trigger();
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);

    // An orientation-data file replaces the tree and leaves no file name.
    Dialogs->AnswerFileName(QString(VLT_FIXTURES) + "/od/worked-example.od");
    Act("ActOpen")->trigger();
    EXPECT_TRUE(Window->PlotInfo()->FileName().isEmpty());
    EXPECT_GT(Root()->GetCount(), 0);
    EXPECT_NE(Root()->GetNode(0)->GetName(), "Kluefte");

    // The saved document opens again, after the discard question.
    Dialogs->AnswerButton(QMessageBox::Yes);
    Dialogs->AnswerFileName(ewd);
    Act("ActOpen")->trigger();
    ASSERT_EQ(Root()->GetCount(), 1);
    EXPECT_EQ(Root()->GetNode(0)->GetName(), "Kluefte");
    EXPECT_EQ(Window->PlotInfo()->FileName(), ewd);

    // Declining the question opens no dialog.
    Root()->GetNode(0)->SetName("X");
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActOpen")->trigger();
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    EXPECT_EQ(Root()->GetNode(0)->GetName(), "X");
}

TEST_F(DlgEigenwerte, NodeClipboardCutsCopiesAndPastesAcrossWindows)
{
    for (int i = 0; i < 3; ++i)
        AddWith("ActAddLinear", Root())->SetName("S" + std::to_string(i));
    Focus(Root());
    Act("ActCopyNode")->trigger();
    ASSERT_NE(TDlgEigenwerte::NodeToBeCloned(), nullptr);
    EXPECT_EQ(TDlgEigenwerte::NodeToBeCloned()->GetName(), "Daten");
    EXPECT_EQ(Root()->GetCount(), 3);

    Focus(Root());
    Act("ActCutNode")->trigger();
    EXPECT_EQ(Root()->GetCount(), 0);
    auto* cut = dynamic_cast<TEVFolderNode*>(TDlgEigenwerte::NodeToBeCloned());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetName(), "RootNode");
    EXPECT_EQ(cut->GetCount(), 3);
    EXPECT_EQ(cut->GetNode(2)->GetName(), "S2");

    // Pasted into another window, as often as wanted.
    std::unique_ptr<TDlgEigenwerte> other(TDlgBase::CreateForm<TDlgEigenwerte>());
    other->DataTreeManager()->SetFocusedNode(other->PlotInfo()->RootNode());
    other->findChild<QAction*>("ActPasteNode")->trigger();
    other->findChild<QAction*>("ActPasteNode")->trigger();
    EXPECT_EQ(other->PlotInfo()->RootNode()->GetCount(), 2);
    EXPECT_EQ(other->PlotInfo()->RootNode()->GetNode(0)->GetName(), "RootNode");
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

} // namespace
