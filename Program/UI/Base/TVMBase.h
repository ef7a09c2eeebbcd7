#pragma once

// Base of the tree-view managers: binds one tree control to a tree of data nodes. It owns the
// tree's drop rules, re-broadcasts focus changes as the object behind the focused row and paints
// the focused row highlighted. The concrete managers add the rows, texts and drop rules of their
// tree.

#include "Mathematik/Broadcaster.h"
#include "Model/Base/DragDrop.h"
#include "UI/Base/VirtualStringTree.h"

#include <QPointer>

class TTVMBase
{
public:
    // Binds the tree's focus-changed and draw-text events. A tree whose events are already taken
    // (by another manager) raises Exception "Tree.OnFocusChanged bereits zugewiesen" or
    // "<tree name>: OnDrawText bereits zugewiesen.".
    explicit TTVMBase(TVirtualStringTree* ATreeView);
    // Unbinds the two events, so the tree never calls into a manager that is gone.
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
    // The tree's draw-text event: the focused row on the highlight colours, every other row on the
    // tree's own. Overrides call this first and then set their text style.
    virtual void ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                                 int AColumn);

private:
    void MyOnFocusChange(TVirtualNode* ANode);

    QPointer<TVirtualStringTree> FTree;
    TDragDropManager FDragDropManager;
    TBroadcaster FFocusedNodeHasChanged;
};
