#pragma once

// Base of the tree-view managers: binds one tree control to a tree of data nodes. It owns the
// tree's drop rules, re-broadcasts focus changes as the object behind the focused row and paints
// the focused row highlighted. The concrete managers add the rows, texts and drop rules of their
// tree; what the data trees do alike with dragged nodes is here.

#include "Mathematik/Broadcaster.h"
#include "Model/Base/BaseNode.h"
#include "Model/Base/DragDrop.h"
#include "UI/Base/VirtualStringTree.h"

#include <QPointer>

#include <functional>
#include <memory>

class TTVMBase
{
public:
    // The tree events a manager binds besides the base's own, in groups.
    enum TTreeEvents : unsigned
    {
        teRows = 1,     // OnGetText, OnInitNode, OnChecked
        teEditing = 2,  // OnEditing, OnNewText
        teDragging = 4, // OnStartDrag, OnDragOver, OnDragDrop
    };

    // Binds the tree's focus-changed and draw-text events. A tree whose events are already taken
    // (by another manager) raises Exception "Tree.OnFocusChanged bereits zugewiesen" or
    // "<tree name>: OnDrawText bereits zugewiesen.".
    explicit TTVMBase(TVirtualStringTree* ATreeView);
    // Unbinds the two events and those a manager claimed, so the tree never calls into a manager
    // that is gone.
    virtual ~TTVMBase();
    TTVMBase(const TTVMBase&) = delete;
    TTVMBase& operator=(const TTVMBase&) = delete;

    TVirtualStringTree* Tree() const { return FTree.data(); }
    TDragDropManager& DragDropManager() { return FDragDropManager; }
    // Signalled with the object of the newly focused row, nullptr when no row is focused.
    TBroadcaster& FocusedNodeHasChanged() { return FFocusedNodeHasChanged; }

    // The first row in document order whose object is AUserData; nullptr when none.
    TVirtualNode* FindVirtualNode(const TObject* AUserData) const;
    // Removes the row's children depth first, then the row itself.
    void RemoveNodeWithChildren(TVirtualNode* AVirtualNode);

protected:
    // Every claimed event is checked before the manager binds any, so a refused tree keeps its
    // handlers: a taken one raises Exception "<tree name>: <event> bereits zugewiesen.". The
    // claimed events are unbound when the manager goes.
    void ClaimEvents(unsigned AEvents);

    // The row's object as a T; nullptr for no row or another class.
    template <class T> static T* RowObject(TVirtualNode* ARow)
    {
        return ARow != nullptr ? dynamic_cast<T*>(ARow->Data()) : nullptr;
    }
    TVirtualNode* FocusedRow() const { return FTree ? FTree->FocusedNode() : nullptr; }
    // Selects and focuses the row of an object; nullptr or an object without a row leaves no row
    // focused.
    void FocusObject(const TObject* AValue);

    // Adds the row of the payload's child under the row of its parent, before the row of its
    // before-node when that is a sibling row, else last; AAddChildren fills the rows below it.
    void AddNodeRow(const TNodeHasBeenAdded& APayload, TObject* AChild,
                    const TVirtualStringTree::TFillBelow& AAddChildren);
    // Moves the focus to ANewFocus's row, then removes the row of ANode with its children.
    void RemoveNodeRow(const TObject* ANode, const TObject* ANewFocus);

    // Drag-over asks the drop rules and drop runs them, with the target row's object as a TNode;
    // drags over another tree are refused.
    template <class TNode> void BindDropEvents()
    {
        Tree()->OnDragOver =
            [this](TVirtualStringTree* ASender, TDDIBase& ASource, TVirtualNode* ATarget, TDropMode AMode)
        { return ASender == Tree() && FDragDropManager.Accept(ASource, RowObject<TNode>(ATarget), AMode); };
        Tree()->OnDragDrop =
            [this](TVirtualStringTree* ASender, TDDIBase& ASource, TVirtualNode* ATarget, TDropMode AMode)
        {
            if (ASender == Tree())
                FDragDropManager.Execute(ASource, RowObject<TNode>(ATarget), AMode);
        };
    }

    // A node at the top of its tree: a root, or a node taken out.
    static bool IsTopOfTree(const TBaseNode* ANode) { return ANode != nullptr && ANode->Parent() == nullptr; }
    // Whether a drag of the focused node may start; a root never leaves its place (a beep).
    static bool MayStartDrag(const TBaseNode* ANode);
    // The drop rules the data trees share: a root is never dropped, nothing lands above or below
    // a root, and into its own subtree a node is only copied (ACopy). Null nodes are refused.
    static bool NodeDropAllowed(const TBaseNode* ADragged, const TBaseNode* ATarget, TDropMode ADropMode, bool ACopy);

    // A copy of the node as its own base class; nullptr when the copy is not one.
    template <class TNode> static std::unique_ptr<TNode> CloneAs(const TNode& ANode)
    {
        std::unique_ptr<TBaseNode> copy = ANode.Clone();
        if (dynamic_cast<TNode*>(copy.get()) == nullptr)
            return nullptr;
        return std::unique_ptr<TNode>(static_cast<TNode*>(copy.release()));
    }
    // The node to drop: a copy with Ctrl, else the dragged node taken out (AExtract, a member of
    // the document) of the document the drag object of class TDrag names, which may be another
    // window's. A node the drag's document does not own is not taken, so no node ever sits in
    // two documents. nullptr when nothing can be taken.
    template <class TNode, class TDrag, class TExtract>
    static std::unique_ptr<TNode> TakeDraggedNode(const TDDIBase& ADragDropMessage, TExtract AExtract)
    {
        auto* dragged = dynamic_cast<TNode*>(ADragDropMessage.DraggedObject());
        if (dragged == nullptr)
            return nullptr;
        if (ADragDropMessage.KeyControlPressed())
            return CloneAs(*dragged);
        const auto* drag = dynamic_cast<const TDrag*>(&ADragDropMessage);
        if (drag == nullptr || drag->PlotInfo() == nullptr)
            return nullptr;
        return std::invoke(AExtract, drag->PlotInfo(), dragged);
    }

    // The tree's draw-text event: the focused row on the highlight colours, every other row on the
    // tree's own. Overrides call this first and then set their text style.
    virtual void ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                                 int AColumn);

private:
    void MyOnFocusChange(TVirtualNode* ANode);

    QPointer<TVirtualStringTree> FTree;
    TDragDropManager FDragDropManager;
    TBroadcaster FFocusedNodeHasChanged;
    unsigned FClaimedEvents = 0;
};
