/*
 * Checks how a drag and drop manager picks a rule from the classes of the dragged object and the
 * target and from the drop mode, and what a drag object owns and shows. The tests add rules, wrap
 * an object in a drag and pass it with a target to Accept, which answers, or to Execute, which
 * acts. Small node classes supply the inheritance that the rules match on. Actions and queries
 * write into locals of the test through captured pointers or references, so those locals must
 * outlive the calls.
 */
#include "Model/Base/DragDrop.h"

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/BaseNode.h"

#include <gtest/gtest.h>

#include <QObject>

#include <string>
#include <vector>

namespace
{

// Shares only TBaseNode with the list classes, so a rule for lists does not match a folder, nor
// the other way round.
class TFolderNode : public TBaseNode
{
public:
    const char* ClassName() const override { return "TFolderNode"; }

protected:
    std::unique_ptr<TBaseNode> NewInstance() const override { return std::make_unique<TFolderNode>(); }
};

class TListNode : public TBaseNode
{
public:
    const char* ClassName() const override { return "TListNode"; }

protected:
    std::unique_ptr<TBaseNode> NewInstance() const override { return std::make_unique<TListNode>(); }
};

// The derived class of the matching tests. It overrides both methods again, since the inherited
// ones would name and create a TListNode.
class TLineListNode : public TListNode
{
public:
    const char* ClassName() const override { return "TLineListNode"; }

protected:
    std::unique_ptr<TBaseNode> NewInstance() const override { return std::make_unique<TLineListNode>(); }
};

// Records which rule acted and what it saw.
struct TLog
{
    std::vector<std::string> Calls;
    // The action keeps a pointer to this log but its own copy of the name. Ctrl is read when the
    // action runs, so one drag can log "first+replace" and later "above+append".
    TDropAction Action(const std::string& AName)
    {
        return [this, AName](const TDDIBase& ADrag, const TDragDropObject&)
        { Calls.push_back(AName + (ADrag.KeyControlPressed() ? "+append" : "+replace")); };
    }
};

// A query with a fixed answer, whatever it is asked. ACount, if given, counts the calls, which
// shows whether the manager asked at all.
TDropQuery Answer(bool AValue, int* ACount = nullptr)
{
    return [AValue, ACount](const TDDIBase&, const TDragDropObject&, TDropMode)
    {
        if (ACount)
            ++*ACount;
        return AValue;
    };
}

TEST(DragDropManager, FirstMatchingRuleDecidesInAcceptAndExecute)
{
    TLog Log;
    TDragDropManager Manager;
    // The first rule refuses; an identical later rule that would accept must never be looked at.
    Manager.AddRule(TClassRef::Of<TListNode>(), TClassRef::Of<TFolderNode>(), dmOnNode, Log.Action("first"),
                    Answer(false));
    Manager.AddRule(TClassRef::Of<TListNode>(), TClassRef::Of<TFolderNode>(), dmOnNode, Log.Action("second"),
                    Answer(true));
    Manager.AddRule(TClassRef::Of<TListNode>(), TClassRef::Of<TFolderNode>(), dmAbove, Log.Action("above"));

    // A derived node, while the rules name TListNode: they match through inheritance.
    auto Dragged = TBaseNode::Create<TLineListNode>();
    auto Folder = TBaseNode::Create<TFolderNode>();
    TDDIBase Drag(nullptr, Dragged.get());

    EXPECT_FALSE(Manager.Accept(Drag, Folder.get(), dmOnNode));
    // The rule for dmAbove has no query, so matching classes and mode are enough. For dmBelow
    // there is no rule, which counts as a refusal.
    EXPECT_TRUE(Manager.Accept(Drag, Folder.get(), dmAbove));
    EXPECT_FALSE(Manager.Accept(Drag, Folder.get(), dmBelow));

    // Execute runs the first match's action without asking its query again.
    Manager.Execute(Drag, Folder.get(), dmOnNode);
    Drag.SetKeyControlPressed(true);
    Manager.Execute(Drag, Folder.get(), dmAbove);
    Manager.Execute(Drag, Folder.get(), dmBelow);
    // "first" is logged although its query refuses, so a caller of Execute has to ask Accept
    // beforehand. The dmBelow call left no entry.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"first+replace", "above+append"}));
}

TEST(DragDropManager, ClassesMatchByInheritance)
{
    // A plain QObject is no TObject, yet it can be a target: TDragDropObject takes either.
    QObject Grid;
    auto Line = TBaseNode::Create<TLineListNode>();
    auto List = TBaseNode::Create<TListNode>();
    auto Folder = TBaseNode::Create<TFolderNode>();
    auto Table = std::make_unique<TDataImportContainer>(2, 2);
    TDDIBase TableDrag(nullptr, Table.get());

    // Dragged and Target make up the rule, the two objects the drop. The pointers are borrowed
    // from the locals above, which outlive the cases.
    struct TCase
    {
        const char* Name;
        TClassRef Dragged;
        TClassRef Target;
        TObject* DraggedObject;
        TDragDropObject TargetObject;
        bool Expected;
    };
    const std::vector<TCase> Cases = {
        {"derived dragged class", TClassRef::Of<TListNode>(), TClassRef::Of<TFolderNode>(), Line.get(), Folder.get(),
         true},
        {"base dragged class", TClassRef::Of<TBaseNode>(), TClassRef::Of<TFolderNode>(), List.get(), Folder.get(),
         true},
        {"derived rule, base object", TClassRef::Of<TLineListNode>(), TClassRef::Of<TFolderNode>(), List.get(),
         Folder.get(), false},
        {"unrelated target", TClassRef::Of<TListNode>(), TClassRef::Of<TFolderNode>(), List.get(), Line.get(), false},
        {"root target class, node", TClassRef::Of<TListNode>(), TClassRef::AnyObject(), List.get(), Folder.get(), true},
        {"root target class, Qt object", TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), Table.get(),
         &Grid, true},
        {"Qt target class", TClassRef::Of<TDataImportContainer>(), TClassRef::Of<QObject>(), Table.get(), &Grid, true},
        {"Qt target class, node target", TClassRef::Of<TDataImportContainer>(), TClassRef::Of<QObject>(), Table.get(),
         Folder.get(), false},
        {"no target", TClassRef::Of<TListNode>(), TClassRef::AnyObject(), List.get(), nullptr, false},
        {"no dragged object", TClassRef::AnyObject(), TClassRef::AnyObject(), nullptr, Folder.get(), false},
    };
    // A new manager for each case, so that its single rule alone decides. With an empty action and
    // no query, the answer rests on the classes and on the objects being there: even AnyObject
    // does not match a null on either side.
    for (const auto& Case : Cases)
    {
        TDragDropManager Manager;
        Manager.AddRule(Case.Dragged, Case.Target, dmOnNode, {});
        TDDIBase Drag(nullptr, Case.DraggedObject);
        EXPECT_EQ(Manager.Accept(Drag, Case.TargetObject, dmOnNode), Case.Expected) << Case.Name;
    }
}

TEST(DragDropManager, NodeDroppedOntoItselfIsRefusedEvenThroughAnotherBase)
{
    int Queries = 0;
    bool Executed = false;
    TDragDropManager Manager;
    // Matches everything and would accept, so only the check for a drop onto itself can refuse
    // here.
    Manager.AddRule(
        TClassRef::AnyObject(), TClassRef::AnyObject(), dmOnNode,
        [&](const TDDIBase&, const TDragDropObject&) { Executed = true; }, Answer(true, &Queries));
    auto Node = TBaseNode::Create<TLineListNode>();
    TDDIBase Drag(nullptr, Node.get());
    // The same node under another static type: the check has to recognise the object whichever
    // base its pointer names.
    TListNode* AsList = Node.get();

    EXPECT_FALSE(Manager.Accept(Drag, AsList, dmOnNode));
    Manager.Execute(Drag, AsList, dmOnNode);
    EXPECT_FALSE(Executed);
    // The refusal comes before the query, so a query need not handle a node dropped onto itself.
    EXPECT_EQ(Queries, 0);
}

TEST(DragDropManager, WithoutRulesNothingIsAcceptedOrDone)
{
    TDragDropManager Manager;
    auto Node = TBaseNode::Create<TListNode>();
    auto Folder = TBaseNode::Create<TFolderNode>();
    TDDIBase Drag(nullptr, Node.get());
    EXPECT_FALSE(Manager.Accept(Drag, Folder.get(), dmOnNode));
    EXPECT_NO_THROW(Manager.Execute(Drag, Folder.get(), dmOnNode));
}

TEST(DragDropManager, ExecuteHandsTheDragObjectAndTargetToTheAction)
{
    QObject Grid;
    TDragDropManager Manager;
    const TDDIBase* SeenDrag = nullptr;
    QObject* SeenTarget = nullptr;
    Manager.AddRule(TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
                    [&](const TDDIBase& ADrag, const TDragDropObject& ATarget)
                    {
                        SeenDrag = &ADrag;
                        SeenTarget = ATarget.As<QObject>();
                    });
    // The tab separates cells, so the text gives one row with "1" in column 0 and "2" in column 1.
    TDDISpreadsheetSelection Drag(nullptr, std::make_unique<TDataImportContainer>("1\t2"));
    Manager.Execute(Drag, &Grid, dmOnNode);
    // The addresses are compared: the action gets the caller's own drag object and not a copy.
    EXPECT_EQ(SeenDrag, &Drag);
    EXPECT_EQ(SeenTarget, &Grid);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(Drag.Container(), nullptr);
    EXPECT_EQ(Drag.Container()->GetText(0, 1), "2");
}

// A table that reports its end.
class TWatchedContainer : public TDataImportContainer
{
public:
    // Keeps a reference, so the flag must be declared before the container and outlive it.
    explicit TWatchedContainer(bool& AFreed) : FFreed(AFreed) {}
    ~TWatchedContainer() override { FFreed = true; }

private:
    bool& FFreed;
};

TEST(DDIBase, FreesOnlyWhatItOwns)
{
    bool TableFreed = false;
    {
        TDDISpreadsheetSelection Drag(nullptr, std::make_unique<TWatchedContainer>(TableFreed));
        EXPECT_TRUE(Drag.OwnsDraggedObject());
    }
    EXPECT_TRUE(TableFreed);

    bool NodeFreed = false;
    // Lives on the stack, so a drag that deleted it would be an error in itself. The flag is
    // checked while Lent still exists, so only the drag could have set it by then.
    TWatchedContainer Lent(NodeFreed);
    {
        TDDIBase Drag(nullptr, &Lent);
        EXPECT_FALSE(Drag.OwnsDraggedObject());
        EXPECT_EQ(Drag.DraggedObject(), &Lent);
    }
    EXPECT_FALSE(NodeFreed);
}

// Acceptance comes first: Ctrl changes the cursor of an accepted drop, while a refused one shows
// crNoDrop with or without it.
TEST(DDIBase, DragCursorFollowsAcceptanceAndCtrl)
{
    TDDIBase Drag(nullptr, static_cast<TObject*>(nullptr));
    EXPECT_EQ(Drag.GetDragCursor(false), crNoDrop);
    EXPECT_EQ(Drag.GetDragCursor(true), crDrag);
    Drag.SetKeyControlPressed(true);
    EXPECT_EQ(Drag.GetDragCursor(true), crMyDragAppendCursor);
    EXPECT_EQ(Drag.GetDragCursor(false), crNoDrop);
}

} // namespace
