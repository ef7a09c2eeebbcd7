#pragma once

// The two trees of the eigenvalue window. The data tree shows the document's folders and line and
// plane sets under the root "Daten", one check box per row for the use in calculations; sets and
// folders can be renamed in place and moved or copied (Ctrl) by dragging, also between the trees
// of two windows, and a table-editor selection dropped on a set replaces (Ctrl: extends) its
// values. The render tree shows the present render configurations in the nesting of their nodes,
// each kind in its own branch, one check box per row for whether it is drawn.

#include "Mathematik/Broadcaster.h"
#include "UI/Base/PreparedTreeRows.h"
#include "UI/Base/TVMBase.h"

#include <memory>
#include <string>

class TPlotInfoEigenwerte;
class TEVBaseNode;
class TEVFolderNode;
class TNodeHasBeenAdded;
class TRenderConfigHasBeenAdded;
class TRenderConfigNodeBase;
class TRCEigenValueBase;

class TTVMEigenwertData : public TTVMBase
{
public:
    // Claims the tree's events (a tree with one of them taken raises Exception "<tree name>:
    // <event> bereits zugewiesen.") and listens to the document's node and data broadcasts.
    TTVMEigenwertData(TVirtualStringTree* ATreeView, TPlotInfoEigenwerte* APlotInfo);
    ~TTVMEigenwertData() override;

    TPlotInfoEigenwerte* PlotInfo() const { return FPlotInfo; }

    // The node a row shows; nullptr for no row.
    TEVBaseNode* GetNode(TVirtualNode* AVirtualNode) const;
    TEVBaseNode* GetFocusedNode() const;
    // Selects and focuses the node's row; nullptr or a node without a row leaves no row focused.
    void SetFocusedNode(TEVBaseNode* AValue);

    void NodesHaveChanged(int ACookie, TObject* APayload);
    void DataHasChanged(int ACookie, TObject* APayload);

    // Whether a dragged node may land at the target: never a root, never beside the root, and
    // into its own subtree only as a copy.
    bool NodeDropQuery(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget, TDropMode ADropMode);

protected:
    // Red for a set with invalid values, bold with values; a folder in italics when nothing
    // below it counts.
    void ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                         int AColumn) override;

private:
    void AddRules();
    void AddChildren(TVirtualNode* ARow, const TEVFolderNode& AFolder);
    void ProcessTreeHasChanged(TEVBaseNode* ARoot);
    // The rows of the whole tree.
    void AddRows(TEVBaseNode* ARoot);
    void ProcessAddNode(const TNodeHasBeenAdded& APayload);
    // The node to drop: a copy with Ctrl, else the dragged node taken out of the document it
    // belongs to; nullptr when it cannot be taken.
    std::unique_ptr<TEVBaseNode> TakeNode(const TDDIBase& ADragDropMessage);
    void DropOnFolder(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);
    void DropBeside(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget, bool ABelow);
    void DropDataOnNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);

    TPlotInfoEigenwerte* FPlotInfo;
    TBroadcastHandle FNodesHandle = 0;
    TBroadcastHandle FDataHandle = 0;
    TPreparedTreeRows FPrepared;
};

class TTVMEigenwertRenderer : public TTVMBase
{
public:
    explicit TTVMEigenwertRenderer(TVirtualStringTree* ATreeView);

    TRenderConfigNodeBase* GetNode(TVirtualNode* AVirtualNode) const;
    TRenderConfigNodeBase* GetFocusedNode() const;
    void SetFocusedNode(TRenderConfigNodeBase* AValue);

    // Registered by the window on the document's NodesHaveChanged.
    void NodesHaveChanged(int ACookie, TObject* APayload);
    // Makes the rows for every load of the document ahead, in the load's work.
    void FollowLoadsOf(TPlotInfoBase* APlotInfo) { FPrepared.Follow(APlotInfo); }

protected:
    // Struck out when the node does not count, red for a set with invalid values, italic
    // without values.
    void ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                         int AColumn) override;

private:
    // The rows of ANode and everything below it, each under its parent's row, which opens.
    void AddChildren(TEVBaseNode* ANode, TEVBaseNode* AParentFolder);
    // Makes sure the row of ANode's configuration of one kind exists, in the data tree's order,
    // with the rows of that kind below it.
    void EnsureRow(TEVBaseNode* ANode, TEVBaseNode* AParentFolder, bool ALinear);
    // Under ARow, the new row of ANode's configuration of one kind: the rows of that kind of
    // everything below ANode, in the data tree's order.
    void AddRowsBelow(TVirtualNode* ARow, const TEVBaseNode& ANode, bool ALinear);
    // The row goes before the first later sibling of ANode that has a row of this kind, which is
    // looked for. The parent row opens.
    TVirtualNode* InsertRow(TRCEigenValueBase* AConfig, TVirtualNode* AParentRow, TEVBaseNode* ANode,
                            TEVBaseNode* AParentFolder, bool ALinear, const TVirtualStringTree::TFillBelow& AFillBelow);
    void ProcessConfigAdded(const TRenderConfigHasBeenAdded& APayload);

    TPreparedTreeRows FPrepared;
};
