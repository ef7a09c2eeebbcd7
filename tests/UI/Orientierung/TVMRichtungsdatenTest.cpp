/*
 * Checks that the tree manager keeps a tree view and an orientation document in step in both
 * directions. A window binds a document, a tree and a manager; the tests change the document
 * directly, or act on the tree through its model, its event handlers or a drag object, and then
 * compare node names in the document with row texts in the tree. Drops go through the manager's
 * drag-and-drop rules in two steps, acceptance first and execution only after it. The tests hold
 * raw node pointers, which stay usable only while a document or the test itself owns the node.
 */
#include "UI/Orientierung/TVMRichtungsdaten.h"

#include "Mathematik/DataImportContainer.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/GridTestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The name is set before the node enters a document, so its row is made with the final name. The
// caller owns the node until it moves it on.
template <class T> std::unique_ptr<T> MakeNode(const std::string& AName)
{
    std::unique_ptr<T> node = TBaseNode::Create<T>();
    node->SetName(AName);
    return node;
}

// Direct children only, in list order: a folder counts as one name, whatever it holds.
std::vector<std::string> ChildNames(const TRDListNode& AList)
{
    std::vector<std::string> names;
    for (int i = 0; i < AList.Count(); ++i)
        names.push_back(AList.Nodes(i)->GetName());
    return names;
}

// One orientation-data window's tree: a document and its tree view.
struct TWindow
{
    explicit TWindow(const char* AName)
    {
        Tree.setObjectName(AName);
        // The tester is attached before the manager fills the tree, so the row changes made by the
        // manager and by the reset below are checked too. In Fatal mode a broken model rule aborts
        // the test program instead of failing a single test.
        Tester = std::make_unique<QAbstractItemModelTester>(Tree.Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        Manager = std::make_unique<TTVMRichtungsdaten>(&Tree, &Doc);
        Doc.Reset();
        Tree.resize(300, 500);
    }

    // Adds a node under a parent (nullptr: the data root) and returns it.
    template <class T> T* Add(const std::string& AName, TRDBaseNode* AParent = nullptr)
    {
        std::unique_ptr<T> node = MakeNode<T>(AName);
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
        // document then owns the node.
        T* result = node.get();
        Doc.AddNode(AParent, std::move(node));
        return result;
    }

    // The rows in document order, indented by depth.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (TVirtualNode* row = Tree.GetFirst(); row != nullptr; row = Tree.GetNext(row))
        {
            // Two spaces for each ancestor row, and a root has none. The layer of a list in a
            // group has list, group and data root above it, so "Datenpunkte" comes out with six
            // spaces.
            int depth = 0;
            for (TVirtualNode* parent = row->Parent(); parent != nullptr; parent = parent->Parent())
                ++depth;
            rows.push_back(std::string(2 * std::size_t(depth), ' ') + Tree.OnGetText(nullptr, row, 0));
        }
        return rows;
    }

    // The rows of the data root and below.
    std::vector<std::string> DataRows() const
    {
        std::vector<std::string> rows = Rows();
        // Cuts off everything before the first text that is exactly "Daten". Deeper rows are
        // indented and so can't match, and since the data root is the last root, only its own
        // subtree follows. Without such a row the result is empty.
        rows.erase(rows.begin(), std::find(rows.begin(), rows.end(), "Daten"));
        return rows;
    }

    // Gives nullptr for a node without a row; the tests use this to see that a node has left the
    // tree.
    TVirtualNode* Row(const TObject* ANode) const { return Manager->FindVirtualNode(ANode); }

    // The order of these members matters: they are destroyed in reverse, so the manager and the
    // tester go while the tree and the document they point to still exist.
    TPlotInfoRichtungsdatenv3 Doc;
    TVirtualStringTree Tree;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    std::unique_ptr<TTVMRichtungsdaten> Manager;
};

class TVMRichtungsdaten : public testing::Test
{
protected:
    TVMRichtungsdaten() : Window("edLineare") {}

    // AFrom names the document that holds the dragged node when it comes from another window; left
    // out, it is this window's own. Asking moves nothing.
    bool Accept(TRDBaseNode* ADragged, TRDBaseNode* ATarget, TDropMode AMode, bool ACtrl = false,
                TPlotInfoRichtungsdatenv3* AFrom = nullptr)
    {
        TDDIRichtungsdaten drag(&Window.Tree, AFrom != nullptr ? AFrom : &Window.Doc, ADragged);
        drag.SetKeyControlPressed(ACtrl);
        return Window.Manager->DragDropManager().Accept(drag, ATarget, AMode);
    }

    // Drops as the tree does after an accepted drag move.
    bool Drop(TRDBaseNode* ADragged, TRDBaseNode* ATarget, TDropMode AMode, bool ACtrl = false,
              TPlotInfoRichtungsdatenv3* AFrom = nullptr)
    {
        if (!Accept(ADragged, ATarget, AMode, ACtrl, AFrom))
            return false;
        // Execution gets a drag object of its own, so it can't depend on anything the acceptance
        // left in the first one.
        TDDIRichtungsdaten drag(&Window.Tree, AFrom != nullptr ? AFrom : &Window.Doc, ADragged);
        drag.SetKeyControlPressed(ACtrl);
        Window.Manager->DragDropManager().Execute(drag, ATarget, AMode);
        return true;
    }

    // Declared before the window, so it already counts while the window is built and still does
    // while it is destroyed.
    TBeepCounter Beeps;
    TWindow Window;
};

TEST_F(TVMRichtungsdaten, NewWindowShowsTheFourRootsExpanded)
{
    const TVirtualStringTree& tree = Window.Tree;
    ASSERT_EQ(tree.Model()->rowCount(), 4);
    const std::vector<std::string> roots = {"Diagramm", "Statistik", "Isolinien", "Daten"};
    for (int i = 0; i < 4; ++i)
    {
        TVirtualNode* row = tree.Model()->Root()->Child(i);
        EXPECT_EQ(tree.OnGetText(nullptr, row, 0), roots[std::size_t(i)]);
        EXPECT_TRUE(row->CheckBox());
        EXPECT_EQ(row->Checked(), Window.Manager->GetNode(row)->GetChecked());
        // A root without children has nothing to expand, so only the others are checked.
        if (row->ChildCount() > 0)
        {
            EXPECT_TRUE(Window.Tree.IsExpanded(row)) << roots[std::size_t(i)];
        }
    }
    EXPECT_TRUE(tree.Model()->Root()->Child(0)->Checked());
    EXPECT_FALSE(tree.Model()->Root()->Child(1)->Checked());
    EXPECT_EQ(tree.Model()->Root()->Child(0)->ChildCount(), 4) << "the net's frame layers";
}

// Each case occupies one event of a new tree before the manager is made. The constructor must then
// throw, naming the tree and the event, and must undo whatever it had bound by then.
TEST(TVMRichtungsdatenEvents, ATakenEventRefusesTheTree)
{
    using TTake = void (*)(TVirtualStringTree&);
    // The lambdas capture nothing, so they convert to the plain function pointer, and their open
    // parameter list fits each event's signature.
    const std::pair<const char*, TTake> cases[] = {
        {"OnDragDrop", [](TVirtualStringTree& T) { T.OnDragDrop = [](auto&&...) {}; }},
        {"OnDragOver", [](TVirtualStringTree& T) { T.OnDragOver = [](auto&&...) { return false; }; }},
        {"OnStartDrag",
         [](TVirtualStringTree& T) { T.OnStartDrag = [](auto&&...) { return std::unique_ptr<TObject>(); }; }},
        {"OnGetText", [](TVirtualStringTree& T) { T.OnGetText = [](auto&&...) { return std::string(); }; }},
        {"OnChecked", [](TVirtualStringTree& T) { T.OnChecked = [](auto&&...) {}; }},
        {"OnInitNode", [](TVirtualStringTree& T) { T.OnInitNode = [](auto&&...) {}; }},
        {"OnEditing", [](TVirtualStringTree& T) { T.OnEditing = [](auto&&...) { return false; }; }},
        {"OnNewText", [](TVirtualStringTree& T) { T.OnNewText = [](auto&&...) {}; }},
    };
    // One document serves all the cases, so a registration left behind by one refused manager
    // would also show up in the cases after it.
    TPlotInfoRichtungsdatenv3 doc;
    for (const auto& [name, take] : cases)
    {
        SCOPED_TRACE(name);
        TVirtualStringTree tree;
        tree.setObjectName("edLineare");
        take(tree);
        try
        {
            TTVMRichtungsdaten manager(&tree, &doc);
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& E)
        {
            EXPECT_EQ(std::string(E.what()), std::string("edLineare: ") + name + " bereits zugewiesen.");
        }
        // No case occupies this event, so a handler found here could only come from the manager.
        EXPECT_FALSE(tree.OnFocusChanged) << "nothing of the refused manager stays bound";
        EXPECT_EQ(doc.NodesHaveChanged().Count(), 0) << "nor registered";
    }
}

TEST_F(TVMRichtungsdaten, CheckBoxesFollowTheNodesBothWays)
{
    TRDFolderNode* group = Window.Add<TRDFolderNode>("Gruppe");
    TRDLinearNode* list = Window.Add<TRDLinearNode>("Lineare", group);
    group->SetChecked(false);
    EXPECT_FALSE(Window.Row(group)->Checked()) << "a node's change reaches its row";
    // Unchecking a group leaves the state of its children alone.
    EXPECT_TRUE(Window.Row(list)->Checked());

    // The user unchecks and checks the list's box.
    TVirtualTreeModel* model = Window.Tree.Model();
    const QModelIndex listIndex = model->IndexOf(Window.Row(list));
    // Goes through the model's check-state role, the way a click on the box does, so the change
    // runs from the row to the node.
    model->setData(listIndex, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(list->GetChecked());
    model->setData(listIndex, Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(list->GetChecked());
    // The group was unchecked above, so only the checking of its list can have set it again.
    EXPECT_TRUE(group->GetChecked()) << "checking checks the ancestors";
    EXPECT_TRUE(Window.Row(group)->Checked()) << "and their boxes follow";
}

TEST_F(TVMRichtungsdaten, TextStyleShowsStateOfTheLists)
{
    TRDLinearNode* invalid = Window.Add<TRDLinearNode>("Fehler");
    // The dip of 95 makes this list invalid; the filled list below has the same azimuth and a dip
    // of 20, so the dip alone makes the difference.
    invalid->AddData(TLinear::Create(10, 95));
    TRDLinearNode* filled = Window.Add<TRDLinearNode>("Voll");
    filled->AddData(TLinear::Create(10, 20));
    TRDPlaneNode* empty = Window.Add<TRDPlaneNode>("Leer");
    TRDFolderNode* group = Window.Add<TRDFolderNode>("Gruppe");
    TRDLinearNode* inGroup = Window.Add<TRDLinearNode>("In Gruppe", group);
    group->SetChecked(false);

    // Calls the tree's draw handler directly on a new option, so no colour or font carries over
    // from one node to the next.
    const auto style = [this](TRDBaseNode* ANode)
    {
        QStyleOptionViewItem option;
        option.palette = Window.Tree.palette();
        Window.Tree.OnDrawText(&Window.Tree, option, Window.Row(ANode), 0);
        return option;
    };
    EXPECT_EQ(style(invalid).palette.color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(style(invalid).font.bold());
    EXPECT_NE(style(filled).palette.color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(style(filled).font.bold());
    EXPECT_FALSE(style(empty).font.bold());
    EXPECT_FALSE(style(empty).font.italic());
    // Italic marks a list that isn't drawn, struck out one that doesn't count. An unchecked group
    // causes both.
    EXPECT_TRUE(style(inGroup).font.italic());
    EXPECT_TRUE(style(inGroup).font.strikeOut());

    // Under an unchecked data root a list is not drawn but still counts.
    group->SetChecked(true);
    // The group was checked again just before, so the data root is the only unchecked ancestor
    // left.
    Window.Doc.Daten()->SetChecked(false);
    EXPECT_TRUE(style(inGroup).font.italic());
    EXPECT_FALSE(style(inGroup).font.strikeOut());
    EXPECT_FALSE(style(Window.Doc.Daten()).font.strikeOut());
}

TEST_F(TVMRichtungsdaten, OnlyGroupsAndListsCanBeRenamed)
{
    TRDFolderNode* group = Window.Add<TRDFolderNode>("Gruppe");
    TRDLinearNode* list = Window.Add<TRDLinearNode>("Lineare", group);
    TVirtualTreeModel* model = Window.Tree.Model();
    const auto editable = [&](const TObject* ANode)
    { return model->flags(model->IndexOf(Window.Row(ANode))).testFlag(Qt::ItemIsEditable); };
    EXPECT_TRUE(editable(group));
    EXPECT_TRUE(editable(list));
    EXPECT_FALSE(editable(Window.Doc.Daten()));
    EXPECT_FALSE(editable(Window.Doc.Diagramm()));
    EXPECT_FALSE(editable(Window.Doc.Diagramm()->Nodes(0))) << "a render-item row";

    // The new name takes the path of the in-place editor, and the umlaut shows that it survives
    // the way from Qt's string to the node's UTF-8 and back.
    model->setData(model->IndexOf(Window.Row(group)), QString::fromUtf8("Störzone"), Qt::EditRole);
    EXPECT_EQ(group->GetName(), "Störzone");
    EXPECT_EQ(model->data(model->IndexOf(Window.Row(group))).toString(), QString::fromUtf8("Störzone"));
}

TEST_F(TVMRichtungsdaten, GroupsAndListsMoveWhereTheyAreDropped)
{
    TRDLinearNode* a = Window.Add<TRDLinearNode>("A");
    TRDLinearNode* b = Window.Add<TRDLinearNode>("B");
    TRDFolderNode* group = Window.Add<TRDFolderNode>("G");
    TRDPlaneNode* c = Window.Add<TRDPlaneNode>("C", group);

    EXPECT_FALSE(Drop(a, b, dmOnNode)) << "never onto a list";
    // A drop onto a group appends: A lands behind C.
    EXPECT_TRUE(Drop(a, group, dmOnNode));
    EXPECT_EQ(ChildNames(*group), (std::vector<std::string>{"C", "A"}));
    // A drop onto the data root puts the node first, unlike one onto a group: C lands before B and
    // G.
    EXPECT_TRUE(Drop(c, Window.Doc.Daten(), dmOnNode));
    EXPECT_EQ(ChildNames(*Window.Doc.Daten()), (std::vector<std::string>{"C", "B", "G"}));

    // Above and below a list, also inside the list the node comes from.
    EXPECT_TRUE(Drop(c, group, dmBelow));
    // C leaves index 0 of C, B, G, which shifts B and G up by one. It must still land directly
    // behind G, so its place can't be an index counted before the removal.
    EXPECT_EQ(ChildNames(*Window.Doc.Daten()), (std::vector<std::string>{"B", "G", "C"}));
    EXPECT_TRUE(Drop(c, b, dmAbove));
    EXPECT_EQ(ChildNames(*Window.Doc.Daten()), (std::vector<std::string>{"C", "B", "G"}));
    EXPECT_TRUE(Drop(b, a, dmAbove));
    EXPECT_EQ(ChildNames(*group), (std::vector<std::string>{"B", "A"}));

    // The rows follow, in order.
    EXPECT_EQ(Window.DataRows(),
              (std::vector<std::string>{"Daten", "  C", "    Polpunkte", "    Großkreise", "  G", "    B",
                                        "      Datenpunkte", "    A", "      Datenpunkte"}));
    // Neither the accepted drops nor the refused one onto a list beeps.
    EXPECT_EQ(Beeps.Count, 0);
}

// A drop that would nest a list (its layers a level below it) deeper than a file may is refused
// before anything moves; one level higher it lands.
TEST_F(TVMRichtungsdaten, DropsNestNoDeeperThanAFileMay)
{
    TRDLinearNode* list = Window.Add<TRDLinearNode>("L");
    // The nullptr stands for the data root. With its children as level 1, the loop builds folders
    // down to level CMaxNodeLevel - 1. A list in the deepest one would sit at CMaxNodeLevel and
    // its layers one below that, which is too deep.
    std::vector<TRDFolderNode*> folders{nullptr};
    for (int level = 1; level < TPlotInfoRichtungsdatenv3::CMaxNodeLevel; ++level)
        folders.push_back(Window.Add<TRDFolderNode>("G", folders.back()));
    EXPECT_FALSE(Drop(list, folders.back(), dmOnNode));
    EXPECT_FALSE(Drop(list, folders.back(), dmOnNode, true)) << "nor a copy";
    EXPECT_EQ(ChildNames(*Window.Doc.Daten()), (std::vector<std::string>{"L", "G"})) << "the list stays";
    // One folder higher, the layers land exactly on CMaxNodeLevel. This needs at least two folders
    // in the chain, otherwise the entry is the nullptr of the data root.
    EXPECT_TRUE(Drop(list, folders[folders.size() - 2], dmOnNode));
    EXPECT_EQ(ChildNames(*folders[folders.size() - 2]), (std::vector<std::string>{"G", "L"}));
}

TEST_F(TVMRichtungsdaten, IntoItsOwnSubtreeOnlyAsACopy)
{
    TRDFolderNode* outer = Window.Add<TRDFolderNode>("Aussen");
    TRDFolderNode* inner = Window.Add<TRDFolderNode>("Innen", outer);
    Window.Add<TRDLinearNode>("L", inner);

    // A move would hang the group below itself and cut both off from the root; a copy leaves the
    // original in place.
    EXPECT_FALSE(Accept(outer, inner, dmOnNode));
    EXPECT_TRUE(Drop(outer, inner, dmOnNode, true));
    EXPECT_EQ(ChildNames(*Window.Doc.Daten()), (std::vector<std::string>{"Aussen"})) << "the original stays";
    ASSERT_EQ(inner->Count(), 2);
    const auto* copy = dynamic_cast<TRDFolderNode*>(inner->Nodes(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, outer);
    // The copy sits inside "Innen" and holds an "Innen" of its own, so the subtree was copied as
    // it stood before the drop, without endless nesting.
    EXPECT_EQ(ChildNames(*copy), (std::vector<std::string>{"Innen"}));
    EXPECT_NE(Window.Row(copy), nullptr);
}

TEST_F(TVMRichtungsdaten, RootsNeverMoveAndNothingLandsBesideThem)
{
    TRDLinearNode* list = Window.Add<TRDLinearNode>("L");
    TRDDatenNode* daten = Window.Doc.Daten();
    for (TRDBaseNode* root :
         std::vector<TRDBaseNode*>{daten, Window.Doc.Diagramm(), Window.Doc.Statistik(), Window.Doc.Isolinien()})
    {
        SCOPED_TRACE(root->GetName());
        EXPECT_FALSE(Accept(list, root, dmAbove));
        EXPECT_FALSE(Accept(list, root, dmBelow));
        EXPECT_FALSE(Accept(list, root, dmBelow, true));
    }
    EXPECT_TRUE(Accept(list, daten, dmOnNode));
    // Acceptance alone has left the list where it was.
    EXPECT_EQ(ChildNames(*daten), (std::vector<std::string>{"L"}));

    // A drag never carries a root, and one that does is refused everywhere.
    Window.Manager->SetFocusedNode(daten);
    EXPECT_EQ(Window.Tree.OnStartDrag(&Window.Tree), nullptr);
    // Exactly one beep, from the refused start of the drag; the refused targets above made none.
    EXPECT_EQ(Beeps.Count, 1);
    EXPECT_FALSE(Accept(daten, list, dmAbove));
    TRDFolderNode* group = Window.Add<TRDFolderNode>("G");
    EXPECT_FALSE(Accept(daten, group, dmOnNode));

    Window.Manager->SetFocusedNode(list);
    std::unique_ptr<TObject> drag = Window.Tree.OnStartDrag(&Window.Tree);
    auto* dragObject = dynamic_cast<TDDIRichtungsdaten*>(drag.get());
    ASSERT_NE(dragObject, nullptr);
    EXPECT_EQ(dragObject->DraggedObject(), list);
    EXPECT_EQ(dragObject->PlotInfo(), &Window.Doc);
    // The document still owns the list, so destroying the drag object must not delete it.
    EXPECT_FALSE(dragObject->OwnsDraggedObject());
}

TEST_F(TVMRichtungsdaten, ListsMoveOrCopyBetweenWindows)
{
    TWindow other("edLineare2");
    TRDLinearNode* foreign = other.Add<TRDLinearNode>("Fremd");
    foreign->AddData(TLinear::Create(1, 2));
    TRDFolderNode* group = Window.Add<TRDFolderNode>("G");

    // The copy comes first, because the move below takes the node out of the other window.
    EXPECT_TRUE(Drop(foreign, group, dmOnNode, true, &other.Doc));
    EXPECT_EQ(ChildNames(*group), (std::vector<std::string>{"Fremd"}));
    EXPECT_EQ(ChildNames(*other.Doc.Daten()), (std::vector<std::string>{"Fremd"})) << "a copy leaves the original";

    EXPECT_TRUE(Drop(foreign, Window.Doc.Daten(), dmOnNode, false, &other.Doc));
    EXPECT_TRUE(ChildNames(*other.Doc.Daten()).empty()) << "a move takes it out there";
    EXPECT_EQ(other.Row(foreign), nullptr);
    EXPECT_EQ(ChildNames(*Window.Doc.Daten()), (std::vector<std::string>{"Fremd", "G"}));
    // A move hands over the node object itself, so the same pointer is now found in this window,
    // with its one value.
    EXPECT_NE(Window.Row(foreign), nullptr);
    EXPECT_EQ(foreign->GetDataCount(), 1);
}

TEST_F(TVMRichtungsdaten, DroppedTableFillsAPlaneList)
{
    TRDPlaneNode* planes = Window.Add<TRDPlaneNode>("Flächen");
    planes->AddData(TLinear::Create(5, 5));
    TRDFolderNode* group = Window.Add<TRDFolderNode>("G");
    const auto drop = [&](TRDBaseNode* ATarget, bool ACtrl)
    {
        // Two lines with a tab between azimuth and dip give two orientations.
        TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>("10\t20\r\n30\t40"));
        drag.SetKeyControlPressed(ACtrl);
        if (!Window.Manager->DragDropManager().Accept(drag, ATarget, dmOnNode))
            return false;
        Window.Manager->DragDropManager().Execute(drag, ATarget, dmOnNode);
        return true;
    };
    EXPECT_TRUE(drop(planes, false));
    // A plain drop replaces the value 5/5, leaving 2 values and not 3; with Ctrl the table is
    // appended, 2 + 2 = 4.
    EXPECT_EQ(planes->GetDataCount(), 2);
    EXPECT_DOUBLE_EQ(planes->GetData(0).Alpha(), 10);
    EXPECT_TRUE(drop(planes, true));
    EXPECT_EQ(planes->GetDataCount(), 4);
    EXPECT_FALSE(drop(group, false)) << "a table goes into lists only";
}

TEST_F(TVMRichtungsdaten, DragEventsOfTheTreeReachTheRules)
{
    TRDLinearNode* list = Window.Add<TRDLinearNode>("L");
    TRDFolderNode* group = Window.Add<TRDFolderNode>("G");
    Window.Tree.show();
    TDDIMimeData data(std::make_unique<TDDIRichtungsdaten>(&Window.Tree, &Window.Doc, list));
    // Both points are taken before the drop, which moves the rows. The middle of a group's row
    // counts as onto the group, not above or below it.
    const QPoint onGroup = Window.Tree.RowRect(Window.Row(group)).center();
    const QPoint onList = Window.Tree.RowRect(Window.Row(list)).center();
    EXPECT_FALSE(DragOver(Window.Tree.viewport(), data, onList).Accepted);
    EXPECT_TRUE(DropAt(Window.Tree.viewport(), data, onGroup));
    EXPECT_EQ(ChildNames(*group), (std::vector<std::string>{"L"}));
}

TEST_F(TVMRichtungsdaten, RowsFollowTheDocument)
{
    TRDLinearNode* b = Window.Add<TRDLinearNode>("B");
    std::unique_ptr<TRDFolderNode> group = MakeNode<TRDFolderNode>("G");
    group->Add(MakeNode<TRDPlaneNode>("P"));
    // The subtree enters as a whole, and the last argument puts it before B.
    Window.Doc.AddNode(nullptr, std::move(group), b);
    EXPECT_EQ(Window.DataRows(), (std::vector<std::string>{"Daten", "  G", "    P", "      Polpunkte",
                                                           "      Großkreise", "  B", "    Datenpunkte"}));
    TVirtualNode* groupRow = Window.Tree.Model()->Root()->Child(3)->Child(0);
    EXPECT_TRUE(Window.Tree.IsExpanded(groupRow)) << "an added subtree shows expanded";

    // Taking out the focused list leaves no row focused.
    Window.Manager->SetFocusedNode(b);
    ASSERT_EQ(Window.Manager->GetFocusedNode(), b);
    // The test now owns the list, which keeps the pointer valid for the row lookup below.
    std::unique_ptr<TRDBaseNode> taken = Window.Doc.Extract(b);
    EXPECT_EQ(Window.Manager->GetFocusedNode(), nullptr);
    EXPECT_EQ(Window.Row(b), nullptr);

    // A reset leaves the roots.
    Window.Doc.Reset();
    EXPECT_EQ(Window.DataRows(), (std::vector<std::string>{"Daten"}));
    EXPECT_EQ(Window.Tree.Model()->rowCount(), 4);
}

} // namespace
