/*
 * Exercises a tree widget and the manager that attaches itself to the tree's events, from the bare
 * rows up to painting, mouse, keys and drags. The tests share a fixture with six named objects:
 * rows carry plain pointers to them, and the tree asks its event functions for text, check boxes
 * and permission to rename. Event functions are therefore set before rows are added, and a manager
 * needs a tree whose focus and text drawing events are still free. A Qt model tester watches the
 * shared tree throughout, so a change that is announced wrongly stops the run even where no test
 * checks it. The later tests compare positions on screen with positions worked out from the rows.
 */
#include "UI/Base/TVMBase.h"

#include "Mathematik/Exceptions.h"

#include "UI/Base/DragDropSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{

// The object behind a row. The tree stores it as a TObject pointer, and the tests cast it back
// with static_cast, so the rows of the shared tree must carry nothing but TItem objects.
class TItem : public TObject
{
public:
    explicit TItem(std::string AName) : Name(std::move(AName)) {}
    const char* ClassName() const override { return "TItem"; }
    std::string Name;
};

// As a user's double click comes: a click, then the double click (QTest's alone is only the latter).
void DoubleClick(TVirtualStringTree& ATree, QPoint APosition)
{
    // APosition is in viewport coordinates, the same ones in which RowRect gives its rectangles.
    QTest::mouseClick(ATree.viewport(), Qt::LeftButton, {}, APosition);
    QTest::mouseDClick(ATree.viewport(), Qt::LeftButton, {}, APosition);
}

// Walks the rows with GetFirst and GetNext, which visit a row before its children, so the result
// also shows the nesting order: a2 is followed by a21 before the next top-level row.
std::vector<std::string> NamesInDocumentOrder(const TVirtualStringTree& ATree)
{
    std::vector<std::string> names;
    for (TVirtualNode* node = ATree.GetFirst(); node != nullptr; node = ATree.GetNext(node))
        names.push_back(static_cast<TItem*>(node->Data())->Name);
    return names;
}

// Items is declared before Tree and Tree before Tester, and members are destroyed in reverse: the
// tester goes first, then the tree with its pointers, then the objects they point to.
class TVMBaseTest : public testing::Test
{
protected:
    TVMBaseTest()
    {
        // The position in this list is the number used with Item(): 0 is a, 1 is a1, 2 is a2, 3 is
        // a21, 4 is b and 5 is c.
        for (const char* name : {"a", "a1", "a2", "a21", "b", "c"})
            Items.push_back(std::make_unique<TItem>(name));
        Tree.setObjectName("tvDaten");
        // In Fatal mode the tester ends the program at the first broken rule of the model, such as
        // rows inserted without being announced.
        Tester = std::make_unique<QAbstractItemModelTester>(Tree.Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Set before any row exists, because the model tester may read a row's text as soon as the
        // row is announced.
        Tree.OnGetText = [](TVirtualStringTree*, TVirtualNode* ANode, int)
        { return static_cast<TItem*>(ANode->Data())->Name; };
    }

    TItem* Item(int AIndex) { return Items[static_cast<std::size_t>(AIndex)].get(); }

    // a (a1, a2 (a21)), b, with c inserted before b.
    void Fill()
    {
        TVirtualNode* a = Tree.AddChild(nullptr, Item(0));
        Tree.AddChild(a, Item(1));
        TVirtualNode* a2 = Tree.AddChild(a, Item(2));
        Tree.AddChild(a2, Item(3));
        TVirtualNode* b = Tree.AddChild(nullptr, Item(4));
        // Because c goes in before b, the top level reads a, c, b: in the model c is row 1 and b
        // is row 2, although b was added first.
        Tree.InsertBefore(b, Item(5));
        // Both parents are opened, so all six rows are shown after Fill.
        Tree.Expand(a);
        Tree.Expand(a2);
    }

    std::vector<std::unique_ptr<TItem>> Items;
    TVirtualStringTree Tree;
    std::unique_ptr<QAbstractItemModelTester> Tester;
};

TEST_F(TVMBaseTest, RowsKeepDocumentOrderThroughInsertAndRemove)
{
    Fill();
    TTVMBase manager(&Tree);
    EXPECT_EQ(NamesInDocumentOrder(Tree), (std::vector<std::string>{"a", "a1", "a2", "a21", "c", "b"}));
    // Without a parent index the model counts only the top level, which is a, c and b.
    EXPECT_EQ(Tree.Model()->rowCount(), 3);
    EXPECT_EQ(Tree.Model()->data(Tree.Model()->index(1, 0)).toString(), "c");

    TVirtualNode* a2 = manager.FindVirtualNode(Item(2));
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->Parent(), manager.FindVirtualNode(Item(0)));
    EXPECT_EQ(manager.FindVirtualNode(nullptr), nullptr);

    // Removing a takes a1, a2 and a21 with it. Only rows go; the objects stay alive in the
    // fixture, which is why Item(3) can still be looked up below.
    manager.RemoveNodeWithChildren(manager.FindVirtualNode(Item(0)));
    EXPECT_EQ(NamesInDocumentOrder(Tree), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(manager.FindVirtualNode(Item(3)), nullptr);

    // The manager is still attached, so clearing must work with its event functions in place.
    Tree.Clear();
    EXPECT_EQ(Tree.RowCount(), 0);
    EXPECT_EQ(Tree.GetFirst(), nullptr);
}

// A refill tells the views of its rows once, by a reset, yet leaves the tree as filling it row by
// row does: rows, check boxes and the rows it expanded; a fill that raises still ends the reset.
TEST_F(TVMBaseTest, ARefillShowsItsRowsAtOnceAsTheyWereFilled)
{
    // Runs for each new row. The check depends on the row's data, so the Checked state expected
    // below also shows that the data is set before this event is called.
    Tree.OnInitNode = [](TVirtualStringTree* ASender, TVirtualNode* ANode)
    {
        ASender->SetCheckBox(ANode, true);
        ASender->SetChecked(ANode, ANode->Data() != nullptr);
    };
    // A row from before the refill. It must be gone afterwards: b appears once in the expected
    // names and not twice.
    Tree.AddChild(nullptr, Item(4));
    int inserted = 0;
    int resets = 0;
    // Connected after the first row was added, so the counters start with the refill.
    QObject::connect(Tree.Model(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(Tree.Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    Tree.Refill([this] { Fill(); });
    // Rows added inside the refill are not announced one by one; the single reset stands for all
    // of them.
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(NamesInDocumentOrder(Tree), (std::vector<std::string>{"a", "a1", "a2", "a21", "c", "b"}));
    EXPECT_TRUE(Tree.IsExpanded(Tree.FindNode(Item(0))));
    EXPECT_TRUE(Tree.IsExpanded(Tree.FindNode(Item(2))));
    EXPECT_FALSE(Tree.IsExpanded(Tree.FindNode(Item(4))));
    // Row 2 is b, so the check state set by the event during the refill has reached the model.
    EXPECT_EQ(Tree.Model()->data(Tree.Model()->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Checked);

    // The exception must pass through to the caller, but only after the reset has been closed; a
    // model left in the middle of a reset would be unusable for its views.
    EXPECT_THROW(Tree.Refill(
                     [this]
                     {
                         Tree.AddChild(nullptr, Item(5));
                         throw Exception("Abbruch");
                     }),
                 Exception);
    EXPECT_EQ(resets, 2);
    // The row added before the exception stays, and the rows of the earlier fill are gone.
    EXPECT_EQ(NamesInDocumentOrder(Tree), std::vector<std::string>{"c"});
    // An ordinary insertion after the failed refill: it is announced by itself again, which shows
    // that the refill state was left properly.
    Tree.AddChild(nullptr, Item(4));
    EXPECT_EQ(inserted, 1) << "rows added after a refill are told one by one again";
    EXPECT_EQ(Tree.Model()->rowCount(), 2);
}

// A refill's reset would forget the focus without a word: the focus goes back to the object it was
// on, or the tree tells that no row is focused.
TEST_F(TVMBaseTest, ARefillKeepsTheFocusOnItsObjectOrSaysItIsGone)
{
    Fill();
    std::vector<TVirtualNode*> told;
    // The focus is set before the event function is, so this first change is not recorded.
    Tree.SetFocusedNode(Tree.FindNode(Item(3)));
    Tree.OnFocusChanged = [&](TVirtualStringTree*, TVirtualNode* ANode, int) { told.push_back(ANode); };

    Tree.Refill([this] { Fill(); });
    ASSERT_NE(Tree.FocusedNode(), nullptr);
    EXPECT_EQ(Tree.FocusedNode()->Data(), Item(3));
    // Told exactly once, and with the new row: the refill has made new rows, so the old row's
    // pointer means nothing any more and the focus is found again through the object.
    EXPECT_EQ(told, std::vector<TVirtualNode*>{Tree.FocusedNode()});

    told.clear();
    // This fill leaves out a21, the focused object, so there is no row to return to and the tree
    // reports null.
    Tree.Refill([this] { Tree.AddChild(nullptr, Item(4)); });
    EXPECT_EQ(Tree.FocusedNode(), nullptr);
    EXPECT_EQ(told, std::vector<TVirtualNode*>{nullptr});

    told.clear();
    // a21 is back in the tree, but the focus was already lost in the refill before, so it is not
    // restored and nothing is told.
    Tree.Refill([this] { Fill(); });
    EXPECT_TRUE(told.empty()) << "nothing was focused";
}

TEST_F(TVMBaseTest, FindsTheFirstRowOfAnObjectShownTwice)
{
    // a1 is shown below a and again on the top level. The row below a comes first in document
    // order, and it was also added first.
    TVirtualNode* first = Tree.AddChild(nullptr, Item(0));
    Tree.AddChild(first, Item(1));
    Tree.AddChild(nullptr, Item(1));
    TTVMBase manager(&Tree);
    EXPECT_EQ(manager.FindVirtualNode(Item(1)), first->Child(0));
}

// Rows know their place and the model knows the rows of each object, so that the view and the
// managers find them without searching; both follow inserts and removals anywhere.
TEST_F(TVMBaseTest, RowNumbersAndRowsOfObjectsFollowInsertsAndRemovals)
{
    Fill();
    TTVMBase manager(&Tree);
    // Returns a row's place among its siblings and checks on the way that the model index reports
    // the same number.
    const auto rowOf = [this](int AItem)
    {
        TVirtualNode* node = Tree.FindNode(Item(AItem));
        // Parent() is null for a top-level row, so its siblings are reached through the model's
        // invisible root.
        const TVirtualNode* container = node->Parent() != nullptr ? node->Parent() : Tree.Model()->Root();
        EXPECT_EQ(Tree.Model()->IndexOf(node).row(), container->IndexOf(node));
        return container->IndexOf(node);
    };
    EXPECT_EQ(rowOf(0), 0);
    EXPECT_EQ(rowOf(5), 1);
    EXPECT_EQ(rowOf(4), 2);
    // IndexOf looks only at direct children: a1 lies below a, so the root does not know it.
    EXPECT_EQ(Tree.Model()->Root()->IndexOf(Tree.FindNode(Item(1))), -1) << "not a top-level row";

    // With c gone, b moves from row 2 to row 1.
    manager.RemoveNodeWithChildren(manager.FindVirtualNode(Item(5)));
    EXPECT_EQ(rowOf(4), 1);
    // Inserting at the very front shifts the other rows: c is 0, a is 1 and b is 2.
    Tree.InsertBefore(Tree.FindNode(Item(0)), Item(5));
    EXPECT_EQ(rowOf(5), 0);
    EXPECT_EQ(rowOf(0), 1);
    EXPECT_EQ(rowOf(4), 2);

    // An object shown twice: once its first row goes, the other one is found.
    TVirtualNode* again = Tree.AddChild(nullptr, Item(3));
    EXPECT_EQ(manager.FindVirtualNode(Item(3)), Tree.FindNode(Item(2))->Child(0));
    // Removes a2 together with its child, the first row of a21. The lookup must then give the
    // remaining row and not a pointer to the removed one.
    manager.RemoveNodeWithChildren(Tree.FindNode(Item(2)));
    EXPECT_EQ(manager.FindVirtualNode(Item(3)), again);
    EXPECT_EQ(manager.FindVirtualNode(Item(2)), nullptr);
    EXPECT_EQ(NamesInDocumentOrder(Tree), (std::vector<std::string>{"c", "a", "a1", "b", "a21"}));
}

TEST_F(TVMBaseTest, FocusChangesAreBroadcastAsTheRowObject)
{
    Fill();
    TTVMBase manager(&Tree);
    std::vector<TObject*> received;
    // The callback receives the object behind the row, not the row, so receivers need to know
    // nothing about the tree.
    manager.FocusedNodeHasChanged().RegisterCallback(
        this, [&received](int, TObject* APayload) { received.push_back(APayload); }, 1);

    Tree.SetFocusedNode(manager.FindVirtualNode(Item(2)));
    Tree.SetFocusedNode(manager.FindVirtualNode(Item(4)));
    // Taking the focus away is broadcast as well, with null as the payload.
    Tree.SetFocusedNode(nullptr);
    EXPECT_EQ(received, (std::vector<TObject*>{Item(2), Item(4), nullptr}));
}

TEST_F(TVMBaseTest, RefusesATreeWhoseEventsAreTaken)
{
    // The first manager takes the tree's OnFocusChanged, so the second constructor finds it
    // occupied and throws instead of silently cutting the first one off.
    TTVMBase first(&Tree);
    try
    {
        TTVMBase second(&Tree);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Tree.OnFocusChanged bereits zugewiesen");
    }

    TVirtualStringTree other;
    other.setObjectName("tvEigenwerte");
    // Only OnDrawText is occupied here. The message then names that event and starts with the
    // tree's object name.
    other.OnDrawText = [](TVirtualStringTree*, QStyleOptionViewItem&, TVirtualNode*, int) {};
    try
    {
        TTVMBase refused(&other);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "tvEigenwerte: OnDrawText bereits zugewiesen.");
    }
    EXPECT_FALSE(other.OnFocusChanged); // a refused tree keeps nothing of the manager
}

TEST_F(TVMBaseTest, DestroyedManagerLeavesTheTreeFreeForAnother)
{
    Fill();
    auto manager = std::make_unique<TTVMBase>(&Tree);
    // The destructor has to empty the event functions it set; they would otherwise call into a
    // destroyed manager.
    manager.reset();
    EXPECT_FALSE(Tree.OnFocusChanged);
    EXPECT_FALSE(Tree.OnDrawText);
    // Focus changes and painting after the manager is gone must not reach it.
    Tree.SetFocusedNode(Tree.GetFirst());
    // grab() paints the widget at once without showing it, so painting is tried too while no
    // manager is attached.
    Tree.resize(200, 200);
    (void)Tree.grab();
    // The constructor accepts the tree only because the events are free again; otherwise it would
    // throw as in the test above.
    TTVMBase next(&Tree);
    int calls = 0;
    next.FocusedNodeHasChanged().RegisterCallback(
        this, [&calls](int, TObject*) { ++calls; }, 1);
    // The focus was put on the first row before this manager came, so clearing it is a real change
    // and gives exactly one call.
    Tree.SetFocusedNode(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(TVMBaseTest, ManagerThatOutlivesItsTreeDoesNotTouchIt)
{
    auto tree = std::make_unique<TVirtualStringTree>();
    TTVMBase manager(tree.get());
    // The reverse order of destruction: the tree goes first. The manager must notice it, answer
    // null for the tree and for lookups, and leave the dead tree alone in its own destructor at
    // the end of the test.
    tree.reset();
    EXPECT_EQ(manager.Tree(), nullptr);
    EXPECT_EQ(manager.FindVirtualNode(Item(0)), nullptr);
}

// A manager that paints its own text style after the base's colours.
class TBoldManager : public TTVMBase
{
public:
    using TTVMBase::TTVMBase;
    int Calls = 0;

protected:
    // The base is called first so that its colours are in place, and the bold font is added on
    // top. Calls counts how often the override is reached.
    void ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                         int AColumn) override
    {
        TTVMBase::ProcessDrawText(ASender, AOption, ANode, AColumn);
        ++Calls;
        AOption.font.setBold(true);
    }
};

TEST_F(TVMBaseTest, FocusedRowIsPaintedOnTheHighlightColour)
{
    Fill();
    // Fixed colours make the pixels comparable whatever the platform's palette is; red stands for
    // the focused row and white for the others.
    QPalette palette = Tree.palette();
    palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    Tree.setPalette(palette);
    Tree.resize(300, 300);
    TBoldManager manager(&Tree);

    TVirtualNode* focused = manager.FindVirtualNode(Item(2));
    TVirtualNode* other = manager.FindVirtualNode(Item(4));
    // Focused after the manager is attached, and before the picture is taken below.
    Tree.SetFocusedNode(focused);
    const QImage image = Tree.grab().toImage();
    const auto pixelRightOf = [&](TVirtualNode* ANode)
    {
        // RowRect counts from the viewport, while the picture covers the whole widget with its
        // frame, so the viewport's offset has to be added.
        const QRect rect = Tree.RowRect(ANode).translated(Tree.viewport()->pos());
        // Three pixels in from the right edge lies beyond the short text, so the background is
        // measured and not a letter.
        return image.pixelColor(rect.right() - 3, rect.center().y());
    };
    EXPECT_EQ(pixelRightOf(focused), QColor(200, 0, 0));
    EXPECT_EQ(pixelRightOf(other), QColor(255, 255, 255));
    EXPECT_GT(manager.Calls, 0); // the subclass's painting is the one bound
}

TEST_F(TVMBaseTest, CheckBoxesAndRenamingGoThroughTheEvents)
{
    // Gives each row a ticked check box, so that the first toggle below must report false.
    Tree.OnInitNode = [](TVirtualStringTree* ASender, TVirtualNode* ANode)
    {
        ASender->SetCheckBox(ANode, true);
        ASender->SetChecked(ANode, true);
    };
    std::vector<bool> toggled;
    Tree.OnChecked = [&toggled](TVirtualStringTree*, TVirtualNode* ANode) { toggled.push_back(ANode->Checked()); };
    // Only a may be renamed. The model asks this function when it is queried for a row's flags,
    // which is why a is editable and c is not.
    Tree.OnEditing = [this](TVirtualStringTree*, TVirtualNode* ANode, int) { return ANode->Data() == Item(0); };
    // The tree does not store the text itself: the new name goes to the object, and the next read
    // gets it back through OnGetText.
    Tree.OnNewText = [](TVirtualStringTree*, TVirtualNode* ANode, int, const std::string& AText)
    { static_cast<TItem*>(ANode->Data())->Name = AText; };
    Fill();
    QAbstractItemModel* model = Tree.Model();
    const QModelIndex a = model->index(0, 0);
    const QModelIndex c = model->index(1, 0);
    EXPECT_EQ(model->data(a, Qt::CheckStateRole).toInt(), Qt::Checked);
    // Changing the state through the model calls OnChecked after the row has its new state, so the
    // function already reads false.
    EXPECT_TRUE(model->setData(a, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(toggled, std::vector<bool>{false});

    EXPECT_TRUE(model->flags(a) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(c) & Qt::ItemIsEditable);
    model->setData(a, QString("Gruppe 1"), Qt::EditRole);
    EXPECT_EQ(Item(0)->Name, "Gruppe 1");
    EXPECT_EQ(model->data(a).toString(), "Gruppe 1");

    // The same by mouse and keys in the view: a click on the box toggles it, a double click on a
    // row that may be renamed opens the editor there, without closing the row.
    Tree.resize(300, 300);
    Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
    // Asks the style where the box is drawn instead of guessing: the option describes row c as
    // having a box and text, and the style returns the box's rectangle.
    QStyleOptionViewItem option;
    option.initFrom(&Tree);
    option.rect = Tree.RowRect(Tree.FindNode(Item(5)));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = Tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &Tree);
    QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, box.center());
    // The second false comes from c, whose box was ticked as well; a's earlier toggle is the first
    // entry.
    EXPECT_EQ(toggled, (std::vector<bool>{false, false}));
    EXPECT_FALSE(Tree.FindNode(Item(5))->Checked());

    DoubleClick(Tree, Tree.RowRect(Tree.FindNode(Item(0))).center());
    auto* editor = Tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // A double click on a row that may not be renamed closes it, as a later test shows; for a the
    // editor takes precedence and the row stays open.
    EXPECT_TRUE(Tree.IsExpanded(Tree.FindNode(Item(0))));
    editor->setText("Gruppe 2");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text once the key's event is done.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Item(0)->Name == "Gruppe 2"; }, 1000));
}

} // namespace

namespace
{

TEST_F(TVMBaseTest, DragsOverRowsReportTargetAndDropMode)
{
    Fill();
    Tree.resize(300, 300);
    Tree.show();
    struct TCall
    {
        // Object pointers and the mode are noted instead of the drag and the row, so the entries
        // can be compared after the events have ended.
        TObject* Dragged;
        TObject* Target;
        TDropMode Mode;
    };
    std::vector<TCall> overCalls;
    std::vector<TCall> dropCalls;
    // Switches the answer of OnDragOver, so that the same position can be tried as refused and as
    // accepted.
    bool accept = false;
    Tree.OnDragOver = [&](TVirtualStringTree*, TDDIBase& ASource, TVirtualNode* ATarget, TDropMode AMode)
    {
        overCalls.push_back({ASource.DraggedObject(), ATarget ? ATarget->Data() : nullptr, AMode});
        return accept;
    };
    // Must be called by the drop alone: the moves before it leave dropCalls empty, and exactly one
    // entry is expected afterwards.
    Tree.OnDragDrop = [&](TVirtualStringTree*, TDDIBase& ASource, TVirtualNode* ATarget, TDropMode AMode) {
        dropCalls.push_back({ASource.DraggedObject(), ATarget ? ATarget->Data() : nullptr, AMode});
    };

    // The drag carries the object c and has no source. The mime data owns the drag object and must
    // live until the last event using it has been sent.
    TDDIMimeData mime(std::make_unique<TDDIBase>(nullptr, Item(5)));
    // The manager accepts a tree whose drag events are already assigned; it only insists on the
    // events it needs for itself.
    TTVMBase manager(&Tree);
    const QRect rect = Tree.RowRect(manager.FindVirtualNode(Item(4)));
    // Qt delivers drag moves only to a widget that took the drag's enter event.
    QDragEnterEvent enter(rect.center(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &enter);
    // Sends one move to the viewport directly, without a running drag, and returns whether the
    // tree accepted it.
    const auto move = [&](QPoint APos)
    {
        QDragMoveEvent event(APos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree.viewport(), &event);
        return event.isAccepted();
    };

    // Refused, yet the function was asked, so this move is the first entry in overCalls.
    EXPECT_FALSE(move(rect.center()));
    accept = true;
    // The place within the row decides the mode: its top edge means above it, its bottom edge
    // below it and its middle on it.
    EXPECT_TRUE(move(QPoint(rect.center().x(), rect.top())));
    EXPECT_TRUE(move(QPoint(rect.center().x(), rect.bottom())));
    EXPECT_TRUE(move(rect.center()));
    move(QPoint(rect.center().x(), 290)); // below every row
    // The five moves so far: one refused, three accepted on b and one in the empty space, which
    // has no target and the mode dmNowhere.
    ASSERT_EQ(overCalls.size(), 5u);
    EXPECT_EQ(overCalls[0].Dragged, Item(5));
    EXPECT_EQ(overCalls[0].Target, Item(4));
    EXPECT_EQ(overCalls[0].Mode, dmOnNode);
    EXPECT_EQ(overCalls[1].Mode, dmAbove);
    EXPECT_EQ(overCalls[2].Mode, dmBelow);
    EXPECT_EQ(overCalls[4].Target, nullptr);
    EXPECT_EQ(overCalls[4].Mode, dmNowhere);

    // Takes the drag back onto b before the drop and is the sixth call of OnDragOver.
    move(rect.center());
    QDropEvent drop(QPointF(rect.center()), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &drop);
    ASSERT_EQ(dropCalls.size(), 1u);
    EXPECT_EQ(dropCalls[0].Target, Item(4));
    EXPECT_EQ(dropCalls[0].Mode, dmOnNode);

    // Drags that carry none of our drag objects are refused without asking.
    QMimeData foreign;
    foreign.setText("x");
    QDragMoveEvent other(rect.center(), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &other);
    EXPECT_FALSE(other.isAccepted());
    // Still six: the plain text drag was refused without OnDragOver being called, although it
    // would have returned true.
    EXPECT_EQ(overCalls.size(), 6u);
}

// The view shows, row under row from the top, the rows of expanded rows in document order, each
// indented by its level; opening and closing rows by mouse and keys and adding and removing rows
// move the rows below at once.
TEST_F(TVMBaseTest, TheViewShowsTheRowsOfExpandedRowsInDocumentOrder)
{
    Fill();
    Tree.resize(300, 400);
    Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
    TItem d("d");
    // Rows are taken to have one common height, which the checks below use to work out where each
    // row must be.
    const int height = Tree.RowRect(Tree.GetFirst()).height();
    ASSERT_GT(height, 0);
    // The step from a top-level row to a row one level down, measured here so that the test does
    // not depend on the style.
    const int indentation = Tree.RowRect(Tree.FindNode(Item(1))).left() - Tree.RowRect(Tree.GetFirst()).left();
    ASSERT_GT(indentation, 0);
    const auto row = [this](int AItem) { return Tree.FindNode(Item(AItem)); };
    // The mark that opens and closes a row lies to the left of the row's rectangle, in the middle
    // of one indentation.
    const auto arrowOf = [&](TVirtualNode* ANode)
    { return QPoint(Tree.RowRect(ANode).left() - indentation / 2, Tree.RowRect(ANode).center().y()); };
    // Keys act on the focused row, so the focus is set first. The rows used with it here are
    // visible at that moment.
    const auto key = [this](Qt::Key AKey, int AItem)
    {
        Tree.SetFocusedNode(Tree.FindNode(Item(AItem)));
        QTest::keyClick(&Tree, AKey);
    };
    // Reads the names off the screen by probing the middle of each row position from the top down;
    // below the last row no row is found and nothing is added.
    const auto shownNames = [&]
    {
        std::vector<std::string> names;
        for (int y = height / 2; y < Tree.viewport()->height(); y += height)
            if (TVirtualNode* node = Tree.Model()->NodeOf(Tree.indexAt(QPoint(150, y))))
            {
                names.push_back(static_cast<TItem*>(node->Data())->Name);
                const QRect rect = Tree.RowRect(node);
                int level = 0;
                // The level is the number of parents. For a21 that is 2, so it must be indented
                // twice from the first row.
                for (const TVirtualNode* parent = node->Parent(); parent != nullptr; parent = parent->Parent())
                    ++level;
                // The probe lies half a row below the row's top, so taking that half away must
                // give exactly the top of the row.
                EXPECT_EQ(rect.top(), y - height / 2) << names.back();
                EXPECT_EQ(rect.left(), Tree.RowRect(Tree.GetFirst()).left() + level * indentation) << names.back();
            }
        return names;
    };
    using TNames = std::vector<std::string>;
    // The steps build on one another and must keep their order. For example, a2 is opened again
    // with the plus key, and a is closed afterwards; when a's mark is clicked later, a21 appears
    // at once because a2 kept its open state.
    const struct
    {
        const char* Step;
        std::function<void()> Act;
        TNames Shown;
    } steps[] = {
        {"filled", [] {}, {"a", "a1", "a2", "a21", "c", "b"}},
        {"a2's mark clicked",
         [&] { QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, arrowOf(row(2))); },
         {"a", "a1", "a2", "c", "b"}},
        {"Left on a", [&] { key(Qt::Key_Left, 0); }, {"a", "c", "b"}},
        {"Right on a: a2 stays closed", [&] { key(Qt::Key_Right, 0); }, {"a", "a1", "a2", "c", "b"}},
        {"+ on a2", [&] { key(Qt::Key_Plus, 2); }, {"a", "a1", "a2", "a21", "c", "b"}},
        {"a double-clicked", [&] { DoubleClick(Tree, Tree.RowRect(row(0)).center()); }, {"a", "c", "b"}},
        {"a row added under closed b", [&] { Tree.AddChild(row(4), &d); }, {"a", "c", "b"}},
        {"b expanded", [&] { Tree.Expand(row(4)); }, {"a", "c", "b", "d"}},
        {"c removed", [&] { Tree.DeleteNode(row(5)); }, {"a", "b", "d"}},
        {"a's mark clicked",
         [&] { QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, arrowOf(row(0))); },
         {"a", "a1", "a2", "a21", "b", "d"}},
        {"- on a", [&] { key(Qt::Key_Minus, 0); }, {"a", "b", "d"}},
    };
    for (const auto& step : steps)
    {
        step.Act();
        EXPECT_EQ(shownNames(), step.Shown) << step.Step;
        // a21 is hidden as soon as a or a2 is closed, and a hidden row must have an empty
        // rectangle.
        EXPECT_EQ(Tree.RowRect(row(3)).isEmpty(), !Tree.IsExpanded(row(0)) || !Tree.IsExpanded(row(2))) << step.Step;
        // The few rows fit into the window at every step, so a scroll range above 0 would mean
        // that closed or removed rows are still counted.
        EXPECT_EQ(Tree.verticalScrollBar()->maximum(), 0) << step.Step;
    }
}

// Far down a long tree: focusing a row inside closed rows opens them and scrolls the row into
// view, where it is painted; the keys move by rows and pages from there.
TEST_F(TVMBaseTest, ARowFarDownIsOpenedScrolledToAndPaintedWhereItIs)
{
    std::vector<std::unique_ptr<TItem>> items;
    std::vector<TVirtualNode*> folders;
    // 200 folders with 5 rows each. The folders stay closed, so 200 of the 1200 rows are shown at
    // first.
    for (int i = 0; i < 200; ++i)
    {
        items.push_back(std::make_unique<TItem>("folder " + std::to_string(i)));
        folders.push_back(Tree.AddChild(nullptr, items.back().get()));
        for (int j = 0; j < 5; ++j)
        {
            items.push_back(std::make_unique<TItem>("set " + std::to_string(i) + "." + std::to_string(j)));
            Tree.AddChild(folders.back(), items.back().get());
        }
    }
    QPalette palette = Tree.palette();
    palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    Tree.setPalette(palette);
    TTVMBase manager(&Tree);
    Tree.resize(200, 150);
    Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
    const int height = Tree.RowRect(Tree.GetFirst()).height();
    // The scroll range is the height of the shown rows less the visible part, so rows in closed
    // folders must not add to it.
    EXPECT_EQ(Tree.verticalScrollBar()->maximum(), 200 * height - Tree.viewport()->height());

    TVirtualNode* target = folders[150]->Child(3);
    // The target lies in a closed folder; setting the focus has to open folder 150 and scroll,
    // with no further call.
    Tree.SetFocusedNode(target);
    EXPECT_TRUE(Tree.IsExpanded(folders[150]));
    // Opening one folder adds its 5 rows: 200 + 5 = 205.
    EXPECT_EQ(Tree.verticalScrollBar()->maximum(), 205 * height - Tree.viewport()->height());
    const QRect rect = Tree.RowRect(target);
    EXPECT_TRUE(Tree.viewport()->rect().contains(rect)) << rect.y();
    // Goes the other way, from the point on screen back to the row, and must agree with RowRect.
    EXPECT_EQ(Tree.Model()->NodeOf(Tree.indexAt(rect.center())), target);
    const QImage image = Tree.grab().toImage();
    // Half the width to the right of the centre and 3 pixels back, so the point lies near the
    // right edge, past the text.
    const QPoint inside = rect.translated(Tree.viewport()->pos()).center() + QPoint(rect.width() / 2 - 3, 0);
    // The style may shade the focused window's highlight a little.
    const QColor focusedColour = image.pixelColor(inside);
    EXPECT_TRUE(focusedColour.red() > 190 && focusedColour.green() < 10 && focusedColour.blue() < 10)
        << focusedColour.name().toStdString();
    // One row higher is the child before the target, which is not focused and so has the plain
    // background.
    EXPECT_EQ(image.pixelColor(inside - QPoint(0, height)), QColor(255, 255, 255));

    // The number of whole rows that fit into the viewport, by which Page Down is expected to move
    // the focus.
    const int page = Tree.viewport()->height() / height;
    const struct
    {
        Qt::Key Key;
        TVirtualNode* Focused;
    } keys[] = {{Qt::Key_Down, folders[150]->Child(4)},
                {Qt::Key_Down, folders[151]},
                {Qt::Key_Up, folders[150]->Child(4)},
                {Qt::Key_End, folders[199]},
                {Qt::Key_Home, folders[0]},
                {Qt::Key_PageDown, folders[static_cast<std::size_t>(page)]},
                {Qt::Key_PageUp, folders[0]}};
    for (const auto& step : keys)
    {
        QTest::keyClick(&Tree, step.Key);
        EXPECT_EQ(Tree.FocusedNode(), step.Focused) << step.Key;
        // The view must follow the focus after each key, and the row has to be visible as a whole.
        EXPECT_TRUE(Tree.viewport()->rect().contains(Tree.RowRect(step.Focused))) << step.Key;
    }
}

// The view lays its rows out once after many are added, opened or removed, but before it scrolls
// or paints: a row added last is scrolled to at once, and rows removed from the bottom leave no
// empty space above those that stay.
TEST_F(TVMBaseTest, RowsChangedInOneGoAreLaidOutBeforeTheViewScrollsOrPaints)
{
    Tree.resize(200, 150);
    Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
    std::vector<std::unique_ptr<TItem>> items;
    std::vector<TVirtualNode*> rows;
    for (int i = 0; i < 300; ++i)
    {
        items.push_back(std::make_unique<TItem>("row " + std::to_string(i)));
        rows.push_back(Tree.AddChild(nullptr, items.back().get()));
    }
    const int height = Tree.RowRect(rows[0]).height();
    // No event loop runs between the last insertion and this call, so a layout that is merely
    // scheduled would come too late; the view must catch up before it scrolls.
    Tree.SetFocusedNode(rows.back());
    EXPECT_EQ(Tree.verticalScrollBar()->maximum(), 300 * height - Tree.viewport()->height());
    EXPECT_TRUE(Tree.viewport()->rect().contains(Tree.RowRect(rows.back())));

    // Moves the focus to a row that stays, so the deletions below do not hit the focused row.
    Tree.SetFocusedNode(rows[2]);
    while (rows.size() > 3)
    {
        // Deletes from the bottom while the view is scrolled down or has just returned, until rows
        // 0 to 2 are left.
        Tree.DeleteNode(rows.back());
        rows.pop_back();
    }
    // Painting forces the pending layout. The three rows then fit into the window, so the scroll
    // range must shrink to 0 and row 0 must be at the top.
    const QImage painted = Tree.grab().toImage();
    EXPECT_EQ(Tree.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Tree.RowRect(rows[0]).top(), 0);
    EXPECT_FALSE(painted.isNull());
}

// Rows prepared on another thread go into rows of their own, which the tree's rows and its view
// do not see (the preparing thread finds its own rows through the tree), until the tree adopts
// them whole; objects replaced in them are shown and found as their replacements.
TEST_F(TVMBaseTest, PreparedRowsStayApartUntilTheTreeAdoptsThem)
{
    Tree.OnInitNode = [](TVirtualStringTree* ASender, TVirtualNode* ANode)
    {
        ASender->SetCheckBox(ANode, true);
        ASender->SetChecked(ANode, true);
    };
    Fill();
    // One counter for three signals, connected after Fill: it must stay 0 while the rows are
    // prepared and reach 1 when they are adopted.
    int told = 0;
    QObject::connect(Tree.Model(), &QAbstractItemModel::rowsInserted, [&told] { ++told; });
    QObject::connect(Tree.Model(), &QAbstractItemModel::dataChanged, [&told] { ++told; });
    QObject::connect(Tree.Model(), &QAbstractItemModel::modelReset, [&told] { ++told; });
    TItem stand("stand-in");
    TItem loaded("loaded");
    TVirtualNode* foundWhilePreparing = nullptr;
    TVirtualRows rows;
    // The thread is joined at once, so the two threads do not run side by side here. What is
    // tested is that the preparing thread's calls on the tree go to rows of its own.
    std::thread(
        [&]
        {
            rows = Tree.Prepare(
                [&]
                {
                    // Inside Prepare a null parent means the top level of the prepared rows and
                    // not that of the tree.
                    TVirtualNode* top = Tree.AddChild(nullptr, &stand);
                    Tree.AddChild(top, Item(4));
                    // The inner call adds the row of loaded, and a1 is put before it, so the
                    // children are b, a1 and loaded.
                    Tree.InsertBefore(Tree.AddChild(top, &loaded), Item(1));
                    Tree.Expand(top);
                    // a1 is shown in the tree as well. The lookup on this thread must find the
                    // prepared row and not the tree's one.
                    foundWhilePreparing = Tree.FindNode(Item(1));
                });
        })
        .join();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(NamesInDocumentOrder(Tree), (std::vector<std::string>{"a", "a1", "a2", "a21", "c", "b"}));
    ASSERT_NE(foundWhilePreparing, nullptr);
    // Back on the test's own thread the same lookup gives the tree's row, so the two sets are kept
    // apart.
    EXPECT_NE(foundWhilePreparing, Tree.FindNode(Item(1)));
    EXPECT_EQ(foundWhilePreparing->Parent(), rows.First());

    // Exchanges the object behind a prepared row before adoption; afterwards the row is found
    // through c, and loaded is no longer known.
    rows.Replace(&loaded, Item(5));
    // Replaces the tree's former rows as a whole: a and its children do not appear in the names
    // below.
    Tree.Adopt(std::move(rows));
    EXPECT_EQ(told, 1) << "one reset";
    EXPECT_EQ(NamesInDocumentOrder(Tree), (std::vector<std::string>{"stand-in", "b", "a1", "c"}));
    // The same pointer as during the preparation: the rows are taken over as they are and not
    // copied, so pointers kept from Prepare remain valid.
    EXPECT_EQ(Tree.FindNode(Item(1)), foundWhilePreparing);
    EXPECT_EQ(Tree.FindNode(&loaded), nullptr);
    EXPECT_EQ(Tree.FindNode(Item(5))->Parent(), Tree.GetFirst());
    EXPECT_TRUE(Tree.IsExpanded(Tree.GetFirst()));
    EXPECT_EQ(Tree.Model()->data(Tree.Model()->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(Tree.Model()->rowCount(Tree.Model()->index(0, 0)), 3);
}

// The rows filled below a new row reach the view with it, as one row added: each row made through
// OnInitNode, the rows after it (and the focus on one of them) moved along, every row shown where
// it is. A fill that fails keeps what it added and still ends the insertion.
TEST_F(TVMBaseTest, RowsFilledBelowANewRowComeWithItAsOneRowAdded)
{
    Tree.OnInitNode = [](TVirtualStringTree* ASender, TVirtualNode* ANode)
    {
        ASender->SetCheckBox(ANode, true);
        // d1 alone is left without a tick, so the check states below show that the event saw each
        // row with its own object.
        ASender->SetChecked(ANode, static_cast<TItem*>(ANode->Data())->Name != "d1");
    };
    Fill();
    Tree.resize(200, 400);
    Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
    TVirtualNode* c = Tree.FindNode(Item(5));
    // c will move from row 1 to row 2; the focus is on it to show that the current index moves
    // along.
    Tree.SetFocusedNode(c);
    int inserted = 0;
    int changed = 0;
    QObject::connect(Tree.Model(), &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    QObject::connect(Tree.Model(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    TItem d("d");
    TItem d1("d1");
    TItem d11("d11");
    TItem d2("d2");
    Tree.InsertBefore(c, &d,
                      [&](TVirtualNode* ARow)
                      {
                          // Works as in an ordinary fill, but on a row the view has not been told
                          // about yet, so these calls must not announce anything themselves.
                          TVirtualNode* row = Tree.AddChild(ARow, &d1);
                          Tree.AddChild(row, &d11);
                          Tree.Expand(row);
                          Tree.AddChild(ARow, &d2);
                          Tree.Expand(ARow);
                      });
    EXPECT_EQ(inserted, 1);
    // Setting the boxes and their states during the fill does not count as a change of existing
    // rows either.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(NamesInDocumentOrder(Tree),
              (std::vector<std::string>{"a", "a1", "a2", "a21", "d", "d1", "d11", "d2", "c", "b"}));
    EXPECT_EQ(Tree.FocusedNode(), c);
    EXPECT_EQ(Tree.currentIndex().row(), 2);
    const QModelIndex dIndex = Tree.Model()->index(1, 0);
    EXPECT_EQ(Tree.Model()->rowCount(dIndex), 2);
    EXPECT_EQ(Tree.Model()->data(Tree.Model()->index(0, 0, dIndex), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(Tree.Model()->data(Tree.Model()->index(1, 0, dIndex), Qt::CheckStateRole).toInt(), Qt::Checked);
    const int height = Tree.RowRect(Tree.GetFirst()).height();
    // The rows on screen are a, a1, a2, a21, d, d1, d11, d2 and c, counted from 0. So d is at 4,
    // d11 at 6, d2 at 7 and c at 8.
    for (const auto& [item, row] : std::vector<std::pair<TItem*, int>>{{&d, 4}, {&d11, 6}, {&d2, 7}, {Item(5), 8}})
    {
        EXPECT_EQ(Tree.RowRect(Tree.FindNode(item)).top(), row * height) << item->Name;
        EXPECT_EQ(Tree.Model()->NodeOf(Tree.indexAt(QPoint(100, row * height + 1))), Tree.FindNode(item));
    }

    TItem e("e");
    // The fill throws after adding one child. The exception reaches the caller, but the row e and
    // its child stay, and the insertion is announced as finished, hence the second rowsInserted.
    EXPECT_THROW(Tree.AddChild(nullptr, &e,
                               [&](TVirtualNode* ARow)
                               {
                                   Tree.AddChild(ARow, &d1);
                                   throw Exception("broken");
                               }),
                 Exception);
    EXPECT_EQ(inserted, 2);
    // The top level is now a, d, c, b and e, so e has index 4 and holds the one child added before
    // the exception.
    EXPECT_EQ(Tree.Model()->rowCount(), 5);
    EXPECT_EQ(Tree.Model()->rowCount(Tree.Model()->index(4, 0)), 1);
}

// Prepared rows come with the rows a large folder shows before each child already counted; the
// counts follow the rows added, opened and closed afterwards.
TEST_F(TVMBaseTest, ALargePreparedFolderShowsItsRowsWhereTheyAre)
{
    std::vector<std::unique_ptr<TItem>> items;
    // One folder and its 100 children, enough for a folder that counts as large.
    for (int i = 0; i < 101; ++i)
        items.push_back(std::make_unique<TItem>("row " + std::to_string(i)));
    std::vector<TVirtualNode*> children;
    TVirtualRows rows = Tree.Prepare(
        [&]
        {
            TVirtualNode* folder = Tree.AddChild(nullptr, items[0].get());
            for (std::size_t i = 1; i < items.size(); ++i)
                children.push_back(Tree.AddChild(folder, items[i].get()));
            // Children[10] gets a child but stays closed, so that row exists without being shown
            // and must not be counted yet.
            Tree.AddChild(children[10], Item(0));
            Tree.Expand(folder);
        });
    Tree.Adopt(std::move(rows));
    // Tall, so that the rows probed below lie within the viewport without scrolling.
    Tree.resize(200, 3000);
    Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
    const int height = Tree.RowRect(Tree.GetFirst()).height();
    // The view is not scrolled, so the top divided by the row height is the number of shown rows
    // above.
    const auto rowOnScreen = [&](TVirtualNode* ANode) { return Tree.RowRect(ANode).top() / height; };
    // The folder takes position 0, so child i is at i + 1, and child 70 is at 71.
    EXPECT_EQ(rowOnScreen(children[70]), 71);
    EXPECT_EQ(Tree.Model()->NodeOf(Tree.indexAt(QPoint(100, 71 * height + 1))), children[70]);

    // Opening children[10] shows one more row above child 70: 71 becomes 72.
    Tree.Expand(children[10]);
    EXPECT_EQ(rowOnScreen(children[70]), 72);
    // A row inserted before children[20] also lies above child 70: 72 becomes 73.
    Tree.InsertBefore(children[20], Item(1));
    EXPECT_EQ(rowOnScreen(children[70]), 73);
    EXPECT_EQ(Tree.Model()->NodeOf(Tree.indexAt(QPoint(100, 73 * height + 1))), children[70]);
    // Takes away children[10] and the child shown below it, two rows in all: 73 becomes 71.
    Tree.DeleteNode(children[10]);
    EXPECT_EQ(rowOnScreen(children[70]), 71);
}

// The rows shown before each child are counted once and then kept through every row added,
// removed, opened and closed: at each step every row is where a walk of the shown rows puts it,
// and each place on screen shows that row.
TEST_F(TVMBaseTest, EveryRowStaysWhereTheShownRowsPutItThroughAnyChange)
{
    std::vector<std::unique_ptr<TItem>> items;
    // A fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 random(1217);
    // Gives a number from 0 to ACount - 1. ACount must not be 0, as 0 - 1 would wrap around to the
    // largest value.
    const auto below = [&random](std::size_t ACount)
    { return std::uniform_int_distribution<std::size_t>(0, ACount - 1)(random); };
    const auto rows = [this]
    {
        std::vector<TVirtualNode*> result;
        for (TVirtualNode* node = Tree.GetFirst(); node != nullptr; node = Tree.GetNext(node))
            result.push_back(node);
        return result;
    };
    // Works out the shown rows straight from the structure, going down only into expanded rows. It
    // uses none of the model's counts and so serves as the independent reference.
    const auto shownRows = [this]
    {
        std::vector<TVirtualNode*> result;
        const std::function<void(const TVirtualNode*)> walk = [&](const TVirtualNode* AContainer)
        {
            for (int i = 0; i < AContainer->ChildCount(); ++i)
            {
                result.push_back(AContainer->Child(i));
                if (AContainer->Child(i)->Expanded())
                    walk(AContainer->Child(i));
            }
        };
        walk(Tree.Model()->Root());
        return result;
    };
    Tree.resize(200, 300);
    Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tree));
    // One row is needed to measure the height; it also starts the tree off.
    const int height = Tree.RowRect(Tree.AddChild(nullptr, Item(0))).height();
    ASSERT_GT(height, 0);

    for (int step = 0; step < 400; ++step)
    {
        const std::vector<TVirtualNode*> all = rows();
        // Any row may be picked, including one hidden in a closed parent. Null is possible because
        // a removal can empty the tree.
        TVirtualNode* node = all.empty() ? nullptr : all[below(all.size())];
        // An object is made in each step, even if the step adds no row, and is kept to the end, so
        // no row ever points to a destroyed object.
        items.push_back(std::make_unique<TItem>(std::to_string(step)));
        // An empty tree leads to case 0, where both outcomes add to the top level. Otherwise three
        // of the five cases add a row, so the tree grows over the run.
        switch (node == nullptr ? 0 : below(5))
        {
        case 0: // added at the end of a row's children, or of the top level
        case 1:
            // One time in four the row goes to the top level, otherwise below the chosen row,
            // which may be closed.
            Tree.AddChild(below(4) == 0 ? nullptr : node, items.back().get());
            break;
        case 2: // put before a row
            Tree.InsertBefore(node, items.back().get());
            break;
        case 3: // opened or closed
            if (node->Expanded())
            {
                // Closing is done with the minus key, which needs the focus on the row. Focusing a
                // hidden row also opens its parents and scrolls, so this step changes more than
                // one count.
                Tree.SetFocusedNode(node);
                QTest::keyClick(&Tree, Qt::Key_Minus);
            }
            else
                Tree.Expand(node);
            break;
        case 4: // removed with its rows, now and then
            // Only one time in three, since a removal takes the whole branch and would otherwise
            // keep the tree small.
            if (below(3) == 0)
                Tree.DeleteNode(node);
            break;
        }
        // Adds the step's number to failures inside the loop, which with the fixed seed leads back
        // to the change that caused them.
        SCOPED_TRACE(step);
        const std::vector<TVirtualNode*> shown = shownRows();
        // The model's kept total is compared first; were it wrong, the positions below would be
        // wrong as well.
        ASSERT_EQ(Tree.Model()->ShownRowCount(), static_cast<int>(shown.size()));
        for (std::size_t row = 0; row < shown.size(); ++row)
        {
            // Rectangles count from the visible top, so the scrolled distance is taken off; y is
            // negative for rows scrolled out above.
            const int y = static_cast<int>(row) * height - Tree.verticalScrollBar()->value();
            ASSERT_EQ(Tree.RowRect(shown[row]).top(), y) << row;
            ASSERT_EQ(Tree.Model()->NodeOf(Tree.indexAt(QPoint(100, y + height / 2))), shown[row]) << row;
        }
    }
    // Makes sure the run has built a tree of some size, so that the checks above have not passed
    // on a handful of rows.
    EXPECT_GT(rows().size(), 100u);
}

} // namespace
