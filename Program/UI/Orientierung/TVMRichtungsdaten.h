#pragma once

// The data tree of the orientation-data window, bound to one document: the four roots with their
// subtrees, one row per node with a check box that mirrors the node's checked state. Groups and
// lists can be renamed in place and moved or copied (Ctrl) by dragging, inside the tree or between
// the trees of two windows; a table-editor selection dropped onto a line or plane list replaces
// (Ctrl: extends) its values. The rows follow the document's tree notifications.

#include "Mathematik/Broadcaster.h"
#include "UI/Base/PreparedTreeRows.h"
#include "UI/Base/TVMBase.h"

#include <memory>
#include <string>

class TPlotInfoRichtungsdatenv3;
class TRDBaseNode;
class TNodeHasBeenAdded;
class TNodeHasChanged;
class TNodeWillBeRemoved;
class TRDListNode;

class TTVMRichtungsdaten : public TTVMBase
{
public:
    // Claims the tree's events (a tree with one of them taken raises Exception "<tree name>:
    // <event> bereits zugewiesen.") and listens to the document's tree notifications. Create it
    // before anything else listens there, so that the rows are up to date when the others hear.
    TTVMRichtungsdaten(TVirtualStringTree* ATreeView, TPlotInfoRichtungsdatenv3* APlotInfo);
    ~TTVMRichtungsdaten() override;

    TPlotInfoRichtungsdatenv3* PlotInfo() const { return FPlotInfo; }

    // The node a row shows; nullptr for no row.
    TRDBaseNode* GetNode(TVirtualNode* AVirtualTreeViewNode) const;
    TRDBaseNode* GetFocusedNode() const;
    // Selects and focuses the node's row; nullptr or a node without a row leaves no row focused.
    void SetFocusedNode(TRDBaseNode* AValue);

    // The document's tree notifications.
    void NodesHaveChanged(int ACookie, TObject* APayload);

    // The drop rules: which drops of groups and lists are allowed, and what they do.
    bool DropQuery(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget, TDropMode ADropMode);
    // As the data root's first entry.
    void DropOnDatenNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);
    void DropBelowDatenNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);
    // As the group's last entry.
    void DropOnFolder(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);
    // Right above or below the target, in the target's list.
    void DropAbove(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);
    void DropBelow(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);
    // A table-editor selection into a line or plane list.
    void DropDataOnNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);

protected:
    // Red for a list with invalid values, bold with values, italic when not drawn, struck out for
    // a group or list whose data do not count.
    void ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                         int AColumn) override;

private:
    void BindEvents(TVirtualStringTree* ATreeView);
    void AddRules();

    std::string MyGetText(TVirtualNode* ANode) const;
    void MyInitNode(TVirtualStringTree* ASender, TVirtualNode* ANode);
    void MyChecked(TVirtualStringTree* ASender, TVirtualNode* ANode);
    bool MyEditing(TVirtualNode* ANode) const;
    void MyNewText(TVirtualNode* ANode, const std::string& AText);
    std::unique_ptr<TObject> MyStartDrag(TVirtualStringTree* ASender);

    // The rows of the four roots with their subtrees.
    void AddRows(const TPlotInfoRichtungsdatenv3& ADocument);
    void AddChildren(TVirtualNode* AVirtualNode, const TRDListNode& AFolder);
    void ProcessAddNode(const TNodeHasBeenAdded& APayload);
    void ProcessRemoveNode(const TNodeWillBeRemoved& APayload);
    void ProcessNodeHasChanged(const TNodeHasChanged& APayload);

    // The node to drop: a copy with Ctrl, else the dragged node taken out of its document;
    // nullptr when it cannot be taken.
    std::unique_ptr<TRDBaseNode> TakeNode(const TDDIBase& ADragDropMessage);
    // The dragged node (a copy with Ctrl) into AParent at AIndex, counted as the tree stands
    // after the node left its place (TPlotInfoRichtungsdatenv3::MoveNode).
    void MoveDraggedNode(const TDDIBase& ADragDropMessage, TRDListNode& AParent, int AIndex);
    void DropBeside(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget, bool ABelow);

    TPlotInfoRichtungsdatenv3* FPlotInfo;
    TBroadcastHandle FNodesHaveChangedHandle = 0;
    TPreparedTreeRows FPrepared;
};
