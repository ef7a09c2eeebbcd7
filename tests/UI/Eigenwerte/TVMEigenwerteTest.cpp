/*
 * Tests the data tree and the render tree of an eigenvalue window against a real document, without
 * a visible window. TWindow wires one document to both trees; the tests change nodes through the
 * document, through the tree models or through simulated drops, and then compare the rows of both
 * trees with the document's content. Drops go through the data manager's DragDropManager, first
 * Accept and then Execute, as a real drag would. Control flows both ways: an edit in a tree must
 * reach the node, and a change of the node must show in the trees.
 */
#include "UI/Eigenwerte/TVMEigenwerte.h"

#include "Mathematik/DataImportContainer.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "UI/Base/GridTestSupport.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Lists the direct children in document order, without descending, so a test can check the model
// apart from what the tree displays.
std::vector<std::string> ChildNames(const TEVFolderNode& AFolder)
{
    std::vector<std::string> names;
    for (int i = 0; i < AFolder.GetCount(); ++i)
        names.push_back(AFolder.GetNode(i)->GetName());
    return names;
}

// The rows of a tree in order, indented by depth.
std::vector<std::string> Rows(const TVirtualStringTree& ATree)
{
    std::vector<std::string> rows;
    for (TVirtualNode* row = ATree.GetFirst(); row != nullptr; row = ATree.GetNext(row))
    {
        int depth = 0;
        // Counts the ancestors, so a top-level row such as "Daten" has depth 0 and gets no indent,
        // and a child of its child gets four spaces.
        for (TVirtualNode* parent = row->Parent(); parent != nullptr; parent = parent->Parent())
            ++depth;
        // Asks the handler that a manager has put on the tree, so a tree with rows can be read
        // only once its manager exists.
        rows.push_back(std::string(2 * std::size_t(depth), ' ') + ATree.OnGetText(nullptr, row, 0));
    }
    return rows;
}

// One eigenvalue window's two trees over a document.
struct TWindow
{
    // The order matters. The model testers are attached before the managers, so they also watch
    // the first filling of the trees; in Fatal mode a broken model rule aborts the run. Doc.Reset
    // comes last, when both managers can hear it.
    explicit TWindow(const char* AName)
    {
        DataTree.setObjectName(AName);
        RenderTree.setObjectName("edRenderTree");
        DataTester = std::make_unique<QAbstractItemModelTester>(DataTree.Model(),
                                                                QAbstractItemModelTester::FailureReportingMode::Fatal);
        RenderTester = std::make_unique<QAbstractItemModelTester>(
            RenderTree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        Data = std::make_unique<TTVMEigenwertData>(&DataTree, &Doc);
        Render = std::make_unique<TTVMEigenwertRenderer>(&RenderTree);
        // The render manager is not given the document, so this callback is its link to node
        // changes. The data manager gets the document in its constructor.
        Doc.NodesHaveChanged().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { Render->NodesHaveChanged(ACookie, APayload); }, 1);
        Doc.Reset();
    }

    // Creates a named node that takes part in calculations and hands it to the document. A null
    // parent puts it below the root. The returned pointer does not own the node and stays usable
    // for as long as the node lives.
    template <class T> T* Add(const std::string& AName, TEVFolderNode* AParent = nullptr)
    {
        std::unique_ptr<T> node = TBaseNode::Create<T>();
        node->SetName(AName);
        node->SetUseInCalculations(true);
        T* result = node.get();
        Doc.AddNode(AParent, std::move(node));
        return result;
    }

    // Gives nullptr for a node that has no row in the data tree, which tests use to check that a
    // node has left it.
    TVirtualNode* Row(const TObject* ANode) const { return Data->FindVirtualNode(ANode); }

    // Calls the draw handler directly on an option that starts with the tree's palette and a
    // default font, so a bold, italic, struck out or red result comes from the handler.
    QStyleOptionViewItem Style(TVirtualStringTree& ATree, TVirtualNode* ARow)
    {
        QStyleOptionViewItem option;
        option.palette = ATree.palette();
        ATree.OnDrawText(&ATree, option, ARow, 0);
        return option;
    }

    // Declared first and so destroyed last: managers, testers and trees all go before the document
    // they display.
    TPlotInfoEigenwerte Doc;
    TVirtualStringTree DataTree;
    TVirtualStringTree RenderTree;
    std::unique_ptr<QAbstractItemModelTester> DataTester;
    std::unique_ptr<QAbstractItemModelTester> RenderTester;
    std::unique_ptr<TTVMEigenwertData> Data;
    std::unique_ptr<TTVMEigenwertRenderer> Render;
};

class TVMEigenwerte : public testing::Test
{
protected:
    TVMEigenwerte() : Window("edDataTree") {}

    // Asks whether a drop would be taken, without carrying it out. Without AFrom the drag names
    // the window's own document as its source.
    bool Accept(TEVBaseNode* ADragged, TEVBaseNode* ATarget, TDropMode AMode, bool ACtrl = false,
                TPlotInfoEigenwerte* AFrom = nullptr)
    {
        TDDIEigenwerte drag(&Window.DataTree, AFrom != nullptr ? AFrom : &Window.Doc, ADragged);
        drag.SetKeyControlPressed(ACtrl);
        return Window.Data->DragDropManager().Accept(drag, ATarget, AMode);
    }

    // Carries out a drop only if Accept agrees, with a fresh drag object for the second step. The
    // result is Accept's answer and does not prove that anything moved; a drag naming the wrong
    // document returns true and leaves the node where it is.
    bool Drop(TEVBaseNode* ADragged, TEVBaseNode* ATarget, TDropMode AMode, bool ACtrl = false,
              TPlotInfoEigenwerte* AFrom = nullptr)
    {
        if (!Accept(ADragged, ATarget, AMode, ACtrl, AFrom))
            return false;
        TDDIEigenwerte drag(&Window.DataTree, AFrom != nullptr ? AFrom : &Window.Doc, ADragged);
        drag.SetKeyControlPressed(ACtrl);
        Window.Data->DragDropManager().Execute(drag, ATarget, AMode);
        return true;
    }

    TBeepCounter Beeps;
    TWindow Window;
};

TEST_F(TVMEigenwerte, FreshDocumentShowsTheRootOnlyAndRenderRowsFollowTheSets)
{
    EXPECT_EQ(Rows(Window.DataTree), (std::vector<std::string>{"Daten"}));
    TVirtualNode* rootRow = Window.DataTree.GetFirst();
    EXPECT_TRUE(rootRow->CheckBox());
    EXPECT_EQ(rootRow->Checked(), Window.Doc.RootNode()->UseInCalculations());
    TVirtualTreeModel* model = Window.DataTree.Model();
    EXPECT_FALSE(model->flags(model->IndexOf(rootRow)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(Rows(Window.RenderTree).empty());

    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    Window.Add<TEVLinearNode>("L1", group);
    // The render tree groups by kind first and repeats the folders below each kind. There is no
    // "Flächen" branch yet because no plane set exists.
    EXPECT_EQ(Rows(Window.RenderTree), (std::vector<std::string>{"Lineare", "  G", "    L1"}));
    Window.Add<TEVPlaneNode>("P");
    Window.Add<TEVLinearNode>("L0", group);
    // A set added in front of another keeps the data tree's order in the render tree.
    std::unique_ptr<TEVLinearNode> first = TBaseNode::Create<TEVLinearNode>();
    first->SetName("Vorn");
    // The third argument is the sibling in front of which the new node goes.
    Window.Doc.AddNode(group, std::move(first), group->GetNode(0));
    EXPECT_EQ(Rows(Window.RenderTree),
              (std::vector<std::string>{"Lineare", "  G", "    Vorn", "    L1", "    L0", "Flächen", "  P"}));
    EXPECT_EQ(Rows(Window.DataTree), (std::vector<std::string>{"Daten", "  G", "    Vorn", "    L1", "    L0", "  P"}));

    // Removing the only plane set takes its branch away; a reset rebuilds both trees.
    std::unique_ptr<TEVBaseNode> taken = Window.Doc.ExtractNode(Window.Doc.RootNode()->GetNode(1));
    EXPECT_EQ(Rows(Window.RenderTree), (std::vector<std::string>{"Lineare", "  G", "    Vorn", "    L1", "    L0"}));
    Window.Doc.Reset();
    EXPECT_EQ(Rows(Window.DataTree), (std::vector<std::string>{"Daten"}));
    EXPECT_TRUE(Rows(Window.RenderTree).empty());
}

TEST(TVMEigenwerteEvents, ATakenEventRefusesTheTree)
{
    using TTake = void (*)(TVirtualStringTree&);
    // Each entry occupies one event with a dummy handler. Generic lambdas fit whatever signature
    // the event has, and without captures the outer lambdas convert to plain function pointers.
    const std::pair<const char*, TTake> cases[] = {
        {"OnDragDrop", [](TVirtualStringTree& T) { T.OnDragDrop = [](auto&&...) {}; }},
        {"OnStartDrag",
         [](TVirtualStringTree& T) { T.OnStartDrag = [](auto&&...) { return std::unique_ptr<TObject>(); }; }},
        {"OnGetText", [](TVirtualStringTree& T) { T.OnGetText = [](auto&&...) { return std::string(); }; }},
        {"OnChecked", [](TVirtualStringTree& T) { T.OnChecked = [](auto&&...) {}; }},
        {"OnNewText", [](TVirtualStringTree& T) { T.OnNewText = [](auto&&...) {}; }},
    };
    // Shared by all cases, so a registration left over from one refused manager would show up in
    // the count.
    TPlotInfoEigenwerte doc;
    for (const auto& [name, take] : cases)
    {
        SCOPED_TRACE(name);
        TVirtualStringTree tree;
        tree.setObjectName("edDataTree");
        take(tree);
        try
        {
            TTVMEigenwertData manager(&tree, &doc);
            // Reached when the constructor did not throw. It records the failure without leaving
            // the loop, so the remaining events are still tried.
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& E)
        {
            EXPECT_EQ(std::string(E.what()), std::string("edDataTree: ") + name + " bereits zugewiesen.");
        }
        // C++ runs no destructor for an object whose constructor throws, so the constructor has to
        // leave no registration behind by itself.
        EXPECT_EQ(doc.NodesHaveChanged().Count(), 0) << "nothing of the refused manager stays registered";
        // The render manager is expected to object to OnGetText and OnChecked alone. It is tried
        // on the same tree, hence the "edDataTree" in its message too.
        if (std::string(name) != "OnDragDrop" && std::string(name) != "OnStartDrag" && std::string(name) != "OnNewText")
        {
            try
            {
                TTVMEigenwertRenderer renderer(&tree);
                ADD_FAILURE() << "no exception from the render tree";
            }
            catch (const Exception& E)
            {
                EXPECT_EQ(std::string(E.what()), std::string("edDataTree: ") + name + " bereits zugewiesen.");
            }
        }
    }
}

TEST_F(TVMEigenwerte, CheckBoxesFollowTheNodesBothWays)
{
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    TEVLinearNode* set = Window.Add<TEVLinearNode>("L", group);
    group->SetUseInCalculations(false);
    EXPECT_FALSE(Window.Row(group)->Checked());

    TVirtualTreeModel* model = Window.DataTree.Model();
    // Setting the check state role on the model takes the path of a click on the box in a view.
    model->setData(model->IndexOf(Window.Row(set)), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(set->UseInCalculations());
    model->setData(model->IndexOf(Window.Row(set)), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(set->UseInCalculations());
    // Compared with the document instead of a fixed value: the group was switched off above and
    // its set switched on again since, and the box has to match whatever the document makes of
    // that.
    EXPECT_EQ(Window.Row(group)->Checked(), group->UseInCalculations()) << "the group's box follows the document";

    // The render tree's boxes are the configurations' Show.
    TRCEigenvalueLinear* config = set->GetRenderLinear();
    EXPECT_FALSE(Window.Render->FindVirtualNode(config)->Checked()) << "a new set starts hidden";
    TVirtualTreeModel* renderModel = Window.RenderTree.Model();
    renderModel->setData(renderModel->IndexOf(Window.Render->FindVirtualNode(config)), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(config->Show());
    // The opposite direction: a change made on the configuration must reach the box.
    config->SetShow(false);
    EXPECT_FALSE(Window.Render->FindVirtualNode(config)->Checked());
}

TEST_F(TVMEigenwerte, TextStyleShowsTheStateOfNodesAndConfigurations)
{
    TEVLinearNode* empty = Window.Add<TEVLinearNode>("Leer");
    TEVLinearNode* filled = Window.Add<TEVLinearNode>("Voll");
    filled->Add(TLinear::Create(10, 20));
    TEVLinearNode* invalid = Window.Add<TEVLinearNode>("Fehler");
    // A dip of 95 exceeds 90, which makes the set invalid although it does hold a value.
    invalid->Add(TLinear::Create(10, 95));
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    TEVLinearNode* inGroup = Window.Add<TEVLinearNode>("In G", group);
    inGroup->Add(TLinear::Create(30, 40));

    TWindow& w = Window;
    EXPECT_FALSE(w.Style(w.DataTree, w.Row(empty)).font.bold());
    EXPECT_TRUE(w.Style(w.DataTree, w.Row(filled)).font.bold());
    EXPECT_EQ(w.Style(w.DataTree, w.Row(invalid)).palette.color(QPalette::Text), QColor(Qt::red));
    EXPECT_NE(w.Style(w.DataTree, w.Row(filled)).palette.color(QPalette::Text), QColor(Qt::red));
    EXPECT_FALSE(w.Style(w.DataTree, w.Row(group)).font.italic());
    // The group's only set is switched off here, which must change the style of the group's row as
    // well as that of the set's own configuration.
    inGroup->SetUseInCalculations(false);
    EXPECT_TRUE(w.Style(w.DataTree, w.Row(group)).font.italic()) << "nothing below the group counts";

    // Finds the render tree's row for a data set through its configuration, since that tree is
    // keyed by configurations and not by nodes.
    const auto config = [&](TEVDataNode* ANode) { return w.Render->FindVirtualNode(ANode->GetRenderLinear()); };
    // In the render tree struck out stands for a set left out of the calculations, and italic for
    // an empty one.
    EXPECT_TRUE(w.Style(w.RenderTree, config(inGroup)).font.strikeOut());
    EXPECT_FALSE(w.Style(w.RenderTree, config(filled)).font.strikeOut());
    EXPECT_TRUE(w.Style(w.RenderTree, config(empty)).font.italic());
    EXPECT_FALSE(w.Style(w.RenderTree, config(filled)).font.italic());
    EXPECT_EQ(w.Style(w.RenderTree, config(invalid)).palette.color(QPalette::Text), QColor(Qt::red));
}

TEST_F(TVMEigenwerte, RenamingInPlaceExceptTheRoot)
{
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    TVirtualTreeModel* model = Window.DataTree.Model();
    model->setData(model->IndexOf(Window.Row(group)), QString::fromUtf8("Störzone"), Qt::EditRole);
    EXPECT_EQ(group->GetName(), "Störzone");
    // The model is asked directly, past the missing editable flag, so the rename itself must also
    // be refused for the root.
    model->setData(model->IndexOf(Window.Row(Window.Doc.RootNode())), "X", Qt::EditRole);
    EXPECT_EQ(Window.Doc.RootNode()->GetName(), "Daten");
}

TEST_F(TVMEigenwerte, NodesMoveWhereTheyAreDropped)
{
    TEVLinearNode* a = Window.Add<TEVLinearNode>("A");
    TEVLinearNode* b = Window.Add<TEVLinearNode>("B");
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    TEVPlaneNode* c = Window.Add<TEVPlaneNode>("C", group);
    TEVFolderNode* root = Window.Doc.RootNode();

    EXPECT_FALSE(Drop(a, b, dmOnNode)) << "never onto a data set";
    EXPECT_FALSE(Drop(a, a, dmOnNode));
    EXPECT_TRUE(Drop(a, group, dmOnNode));
    // Dropping onto a folder appends: G held C, and A comes after it.
    EXPECT_EQ(ChildNames(*group), (std::vector<std::string>{"C", "A"}));
    EXPECT_TRUE(Drop(c, root, dmOnNode));
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"B", "G", "C"}));
    EXPECT_TRUE(Drop(c, b, dmAbove));
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"C", "B", "G"}));
    // Taking C out of {C, B, G} moves B from index 1 to 0. The target position has to allow for
    // that shift, or C would land behind G instead of between B and G.
    EXPECT_TRUE(Drop(c, b, dmBelow)) << "below, inside the list it comes from";
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"B", "C", "G"}));
    // G is the last child, so there is no following sibling to insert in front of, and B has to go
    // to the end.
    EXPECT_TRUE(Drop(b, group, dmBelow));
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"C", "G", "B"}));
    EXPECT_EQ(Rows(Window.DataTree), (std::vector<std::string>{"Daten", "  C", "  G", "    A", "  B"}));
    EXPECT_EQ(Rows(Window.RenderTree), (std::vector<std::string>{"Lineare", "  G", "    A", "  B", "Flächen", "  C"}));
}

// A drop that would nest a set (its values and settings a level below it) deeper than a file may
// is refused before anything moves, onto a folder and beside a node alike.
TEST_F(TVMEigenwerte, DropsNestNoDeeperThanAFileMay)
{
    TEVLinearNode* set = Window.Add<TEVLinearNode>("S");
    // The index equals the nesting level; the null at level 0 makes the first folder a child of
    // the root.
    std::vector<TEVFolderNode*> folders{nullptr};
    for (int level = 1; level < TPlotInfoEigenwerte::CMaxNodeLevel; ++level)
        folders.push_back(Window.Add<TEVFolderNode>("G", folders.back()));
    // The list has CMaxNodeLevel entries, so the last folder sits at CMaxNodeLevel - 1 and this
    // set beside it at the same level.
    TEVLinearNode* deep = Window.Add<TEVLinearNode>("T", folders[folders.size() - 2]);
    // With a limit of 4, the deepest folder is at level 3; the set would land at 4 and its values
    // at 5, one too deep. Beside "T" the set is at 3 and its values at 4, which is still allowed.
    EXPECT_FALSE(Drop(set, folders.back(), dmOnNode));
    EXPECT_FALSE(Drop(set, folders.back(), dmOnNode, true)) << "nor a copy";
    EXPECT_EQ(ChildNames(*Window.Doc.RootNode()), (std::vector<std::string>{"S", "G"})) << "the set stays";
    EXPECT_TRUE(Drop(set, deep, dmBelow));
    EXPECT_EQ(ChildNames(*folders[folders.size() - 2]), (std::vector<std::string>{"G", "T", "S"}));
}

TEST_F(TVMEigenwerte, RootNeverMovesAndNothingLandsBesideIt)
{
    TEVLinearNode* set = Window.Add<TEVLinearNode>("L");
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    TEVFolderNode* root = Window.Doc.RootNode();
    // Ctrl turns a move into a copy; the root may be neither moved nor copied.
    for (bool ctrl : {false, true})
    {
        EXPECT_FALSE(Accept(set, root, dmAbove, ctrl));
        EXPECT_FALSE(Accept(set, root, dmBelow, ctrl));
        EXPECT_FALSE(Accept(root, group, dmOnNode, ctrl)) << "a drag carrying the root is refused everywhere";
        EXPECT_FALSE(Accept(root, set, dmAbove, ctrl));
    }
    // Executed without asking, a drop beside the root takes nothing out.
    TDDIEigenwerte drag(&Window.DataTree, &Window.Doc, set);
    // Execute has to check the target before it extracts the node. Otherwise the set would be out
    // of the document with no place to go.
    Window.Data->DragDropManager().Execute(drag, root, dmBelow);
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"L", "G"}));

    Window.Data->SetFocusedNode(root);
    // The handler starts from the focused node. For the root it returns no drag object and beeps
    // once.
    EXPECT_EQ(Window.DataTree.OnStartDrag(&Window.DataTree), nullptr);
    EXPECT_EQ(Beeps.Count, 1);
    Window.Data->SetFocusedNode(set);
    std::unique_ptr<TObject> started = Window.DataTree.OnStartDrag(&Window.DataTree);
    auto* dragObject = dynamic_cast<TDDIEigenwerte*>(started.get());
    ASSERT_NE(dragObject, nullptr);
    EXPECT_EQ(dragObject->DraggedObject(), set);
    EXPECT_EQ(dragObject->PlotInfo(), &Window.Doc);
}

TEST_F(TVMEigenwerte, IntoItsOwnSubtreeOnlyAsACopy)
{
    TEVFolderNode* outer = Window.Add<TEVFolderNode>("Aussen");
    TEVFolderNode* inner = Window.Add<TEVFolderNode>("Innen", outer);
    Window.Add<TEVLinearNode>("L", inner);
    // A move would make the folder its own descendant and cut it off from the root. A copy has no
    // such cycle.
    EXPECT_FALSE(Accept(outer, inner, dmOnNode));
    EXPECT_TRUE(Drop(outer, inner, dmOnNode, true));
    ASSERT_EQ(inner->GetCount(), 2);
    const auto* copy = dynamic_cast<TEVFolderNode*>(inner->GetNode(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, outer);
    // The copy reflects the tree as it was before the drop. It is added to "Innen", but the
    // "Innen" inside it must not contain the copy in turn.
    EXPECT_EQ(ChildNames(*copy), (std::vector<std::string>{"Innen"}));
    EXPECT_EQ(ChildNames(*Window.Doc.RootNode()), (std::vector<std::string>{"Aussen"}));
}

TEST_F(TVMEigenwerte, NodesMoveOrCopyBetweenWindowsButNeverBelongToTwo)
{
    TWindow other("edDataTree2");
    TEVLinearNode* foreign = other.Add<TEVLinearNode>("Fremd");
    foreign->Add(TLinear::Create(1, 2));
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");

    EXPECT_TRUE(Drop(foreign, group, dmOnNode, true, &other.Doc));
    EXPECT_EQ(ChildNames(*group), (std::vector<std::string>{"Fremd"}));
    // Ctrl makes a new node, so the original stays with the other document.
    EXPECT_NE(group->GetNode(0), foreign);
    EXPECT_EQ(ChildNames(*other.Doc.RootNode()), (std::vector<std::string>{"Fremd"}));

    // A drag that names the wrong document takes nothing: the node stays where it is.
    EXPECT_TRUE(Drop(foreign, Window.Doc.RootNode(), dmOnNode, false, &Window.Doc));
    EXPECT_EQ(foreign->Parent(), other.Doc.RootNode());
    EXPECT_EQ(ChildNames(*Window.Doc.RootNode()), (std::vector<std::string>{"G"}));

    // With the right source named, the same node object changes owner: its row disappears over
    // there and appears here, and its one value comes along.
    EXPECT_TRUE(Drop(foreign, Window.Doc.RootNode(), dmOnNode, false, &other.Doc));
    EXPECT_TRUE(ChildNames(*other.Doc.RootNode()).empty());
    EXPECT_EQ(other.Row(foreign), nullptr);
    EXPECT_EQ(ChildNames(*Window.Doc.RootNode()), (std::vector<std::string>{"G", "Fremd"}));
    EXPECT_NE(Window.Row(foreign), nullptr);
    EXPECT_EQ(foreign->GetCount(), 1);
    EXPECT_EQ(foreign->Parent(), Window.Doc.RootNode());
}

TEST_F(TVMEigenwerte, DroppedTableFillsASet)
{
    TEVPlaneNode* planes = Window.Add<TEVPlaneNode>("P");
    // One value is already there, so replacing and appending give different counts: 2 after the
    // plain drop, then 2 + 2 = 4 with Ctrl.
    planes->Add(TLinear::Create(5, 5));
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    const auto drop = [&](TEVBaseNode* ATarget, bool ACtrl)
    {
        TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>("10\t20\r\n30\t40"));
        drag.SetKeyControlPressed(ACtrl);
        if (!Window.Data->DragDropManager().Accept(drag, ATarget, dmOnNode))
            return false;
        Window.Data->DragDropManager().Execute(drag, ATarget, dmOnNode);
        return true;
    };
    EXPECT_TRUE(drop(planes, false));
    EXPECT_EQ(planes->GetCount(), 2);
    EXPECT_TRUE(drop(planes, true));
    EXPECT_EQ(planes->GetCount(), 4);
    // A folder holds no values of its own, so it refuses the table.
    EXPECT_FALSE(drop(group, false));
}

TEST_F(TVMEigenwerte, RemovedFocusedNodeHandsTheFocusToItsParent)
{
    TEVFolderNode* group = Window.Add<TEVFolderNode>("G");
    TEVLinearNode* set = Window.Add<TEVLinearNode>("L", group);
    Window.Data->SetFocusedNode(set);
    Window.Render->SetFocusedNode(set->GetRenderLinear());
    ASSERT_EQ(Window.Data->GetFocusedNode(), set);
    // Holding the extracted node keeps it alive, so the set pointer can still be used for the row
    // lookup below.
    std::unique_ptr<TEVBaseNode> taken = Window.Doc.ExtractNode(set);
    EXPECT_EQ(Window.Data->GetFocusedNode(), group);
    // The data tree can fall back to the group, but the render tree lost its only set and with it
    // the whole branch, so no row is left to take the focus.
    EXPECT_EQ(Window.Render->GetFocusedNode(), nullptr);
    EXPECT_EQ(Window.Row(set), nullptr);
}

} // namespace
