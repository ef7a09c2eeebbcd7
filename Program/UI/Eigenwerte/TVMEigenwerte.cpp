/*
 * Keeps two trees in step with the eigenvalue document: one shows its nodes, the other the render
 * configurations of these nodes, lines and planes apart. Ticking, renaming and dropping act on the
 * document or its objects, not on the structure of the rows; the document's messages then reach
 * NodesHaveChanged, which adds, removes or refreshes rows. A change of the whole tree goes through
 * FPrepared, which builds the rows with the fill function given in the constructor. Colours and
 * fonts are not stored but worked out at each painting, so a repaint is enough when only data
 * changed.
 */
#include "TVMEigenwerte.h"

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/Canvas.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "UI/Eigenwerte/GridManagerEigenwerte.h"

#include <functional>
#include <utility>

namespace
{

// Given with both registrations of the data tree; the handlers ignore the cookie they receive.
constexpr int CCookie = 1;
constexpr TGraphicsColor CErrorColor = 0x0000FF;

// Both trees are made from the document's root, whose children a take-over moves over and whose
// configurations it keeps in place.
TPreparedTreeRows::TMaker RowsOfRoot(std::function<void(TEVBaseNode* ARoot)> AFill)
{
    // A document of another type gives a null source, and Fill then passes nullptr on, so a fill
    // function has to accept a null root.
    return {.SourceOf = [](const TPlotInfoBase& ADocument) -> TObject*
            {
                const auto* document = dynamic_cast<const TPlotInfoEigenwerte*>(&ADocument);
                return document != nullptr ? document->RootNode() : nullptr;
            },
            .Fill = [AFill = std::move(AFill)](TObject* ASource) { AFill(dynamic_cast<TEVBaseNode*>(ASource)); },
            .TakeOverOf =
                [](TObject* ASource)
            {
                TPreparedTreeRows::TTakeOver takeOver;
                auto* root = dynamic_cast<TEVBaseNode*>(ASource);
                if (root == nullptr)
                    return takeOver;
                takeOver.Kept = {root, root->GetRenderConfig(true), root->GetRenderConfig(false)};
                // The children are described as one run by their number, the first and the last.
                // An empty folder adds no run, as it has no child 0 and its last index would be
                // -1.
                if (const TEVFolderNode* folder = root->AsFolder(); folder != nullptr && folder->GetCount() > 0)
                    takeOver.Moved.push_back(
                        {folder->GetCount(), folder->GetNode(0), folder->GetNode(folder->GetCount() - 1)});
                return takeOver;
            }};
}

} // namespace

// --- Data tree -----------------------------------------------------------------------------------

TTVMEigenwertData::TTVMEigenwertData(TVirtualStringTree* ATreeView, TPlotInfoEigenwerte* APlotInfo)
    : TTVMBase(ATreeView), FPlotInfo(APlotInfo),
      FPrepared(ATreeView, RowsOfRoot([this](TEVBaseNode* ARoot) { AddRows(ARoot); }))
{
    // Claimed before the document hears of this manager, so a refused tree leaves no callback there.
    ClaimEvents(teRows | teEditing | teDragging);
    // Without a document the tree is still set up, but no message reaches it, and the destructor
    // has nothing to unregister.
    if (FPlotInfo != nullptr)
    {
        FNodesHandle = FPlotInfo->NodesHaveChanged().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { NodesHaveChanged(ACookie, APayload); }, CCookie);
        FDataHandle = FPlotInfo->DataHasChanged().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { DataHasChanged(ACookie, APayload); }, CCookie);
        FPrepared.Follow(FPlotInfo);
    }
    ATreeView->setAutoScroll(true);
    // Renaming starts with a click on a row already selected or with the platform's edit key, not
    // with a double click.
    ATreeView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    AddRules();

    ATreeView->OnGetText = [this](TVirtualStringTree*, TVirtualNode* ANode, int)
    {
        const TEVBaseNode* node = GetNode(ANode);
        return node != nullptr ? node->GetName() : std::string("Unerwartet das ist");
    };
    // Gives a new row its check box with the state of its node; later changes of that state arrive
    // as TNodeHasChanged.
    ATreeView->OnInitNode = [this](TVirtualStringTree* ASender, TVirtualNode* ANode)
    {
        const TEVBaseNode* node = GetNode(ANode);
        ASender->SetCheckBox(ANode, true);
        ASender->SetChecked(ANode, node != nullptr && node->UseInCalculations());
    };
    ATreeView->OnChecked = [this](TVirtualStringTree* ASender, TVirtualNode* ANode)
    {
        // The ancestors the document switches into use follow by their node-changed signals.
        if (TEVBaseNode* node = GetNode(ANode))
            node->SetUseInCalculations(ANode->Checked());
        ASender->viewport()->update();
    };
    // The top node keeps its name: editing is refused here, and OnNewText tests the same condition
    // again before it sets a name.
    ATreeView->OnEditing = [this](TVirtualStringTree*, TVirtualNode* ANode, int)
    {
        const TEVBaseNode* node = GetNode(ANode);
        return node != nullptr && !IsTopOfTree(node);
    };
    ATreeView->OnNewText = [this](TVirtualStringTree*, TVirtualNode* ANode, int, const std::string& AText)
    {
        if (TEVBaseNode* node = GetNode(ANode); node != nullptr && !IsTopOfTree(node))
            node->SetName(AText);
    };
    // Returning nullptr starts no drag. Otherwise the message carries the document along with the
    // node, which TakeNode needs because nodes are taken out through ExtractNode of a document.
    ATreeView->OnStartDrag = [this](TVirtualStringTree* ASender) -> std::unique_ptr<TObject>
    {
        TEVBaseNode* node = GetFocusedNode();
        if (!MayStartDrag(node))
            return nullptr;
        return std::make_unique<TDDIEigenwerte>(ASender, FPlotInfo, node);
    };
    BindDropEvents<TEVBaseNode>();
}

TTVMEigenwertData::~TTVMEigenwertData()
{
    // The callbacks capture this, so they must be gone before the manager is. The document
    // therefore has to outlive it; in TDlgEigenwerte the order of the members ensures this, as
    // FPlotInfo is declared before the managers and destroyed after them.
    if (FPlotInfo != nullptr)
    {
        FPlotInfo->NodesHaveChanged().UnregisterCallback(FNodesHandle);
        FPlotInfo->DataHasChanged().UnregisterCallback(FDataHandle);
    }
}

void TTVMEigenwertData::AddRules()
{
    // The three rules for dragged nodes share this query, which decides before anything is moved.
    const TDropQuery query = [this](const TDDIBase& AMessage, const TDragDropObject& ATarget, TDropMode AMode)
    { return NodeDropQuery(AMessage, ATarget, AMode); };
    const TClassRef dragged = TClassRef::Of<TEVBaseNode>();
    TDragDropManager& rules = DragDropManager();
    // Only a folder takes a node dropped onto it; dropping above or below works beside a node of
    // either kind.
    rules.AddRule(
        dragged, TClassRef::Of<TEVFolderNode>(), dmOnNode,
        [this](const TDDIBase& AMessage, const TDragDropObject& ATarget) { DropOnFolder(AMessage, ATarget); }, query);
    rules.AddRule(
        dragged, TClassRef::Of<TEVBaseNode>(), dmAbove,
        [this](const TDDIBase& AMessage, const TDragDropObject& ATarget) { DropBeside(AMessage, ATarget, false); },
        query);
    rules.AddRule(
        dragged, TClassRef::Of<TEVBaseNode>(), dmBelow,
        [this](const TDDIBase& AMessage, const TDragDropObject& ATarget) { DropBeside(AMessage, ATarget, true); },
        query);
    // This rule for table data has no query, so DropDataOnNode makes the checks itself.
    rules.AddRule(TClassRef::Of<TDataImportContainer>(), TClassRef::Of<TEVDataNode>(), dmOnNode,
                  [this](const TDDIBase& AMessage, const TDragDropObject& ATarget)
                  { DropDataOnNode(AMessage, ATarget); });
}

TEVBaseNode* TTVMEigenwertData::GetNode(TVirtualNode* AVirtualNode) const
{
    return RowObject<TEVBaseNode>(AVirtualNode);
}

TEVBaseNode* TTVMEigenwertData::GetFocusedNode() const
{
    return GetNode(FocusedRow());
}

void TTVMEigenwertData::SetFocusedNode(TEVBaseNode* AValue)
{
    FocusObject(AValue);
}

void TTVMEigenwertData::ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                                        int AColumn)
{
    // The base class goes first, so the settings below are applied on top of its own.
    TTVMBase::ProcessDrawText(ASender, AOption, ANode, AColumn);
    const TEVBaseNode* node = GetNode(ANode);
    // A set shows its error by colour and is bold when it holds values. Other nodes are italic
    // while both their line tensor and their plane tensor are empty.
    if (const auto* data = dynamic_cast<const TEVDataNode*>(node))
    {
        if (data->GetError())
            AOption.palette.setColor(QPalette::Text, ToQColor(CErrorColor));
        AOption.font.setBold(data->GetCount() > 0);
    }
    else if (node != nullptr)
        AOption.font.setItalic(node->TensorLinear().Count() == 0 && node->TensorPlane().Count() == 0);
}

// --- Dragging ------------------------------------------------------------------------------------

bool TTVMEigenwertData::NodeDropQuery(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget,
                                      TDropMode ADropMode)
{
    // Dragged node and target are null when their types do not fit. The code after NodeDropAllowed
    // dereferences both, so it relies on that function to refuse such a drop.
    const auto* dragged = dynamic_cast<const TEVBaseNode*>(ADragDropMessage.DraggedObject());
    const auto* target = ADropTarget.As<TEVBaseNode>();
    if (!NodeDropAllowed(dragged, target, ADropMode, ADragDropMessage.KeyControlPressed()))
        return false;
    // Refused here, before the node is taken out, where it would nest deeper than a file may.
    const auto* parent = ADropMode == dmOnNode ? target : dynamic_cast<const TEVBaseNode*>(target->Parent());
    // The parent tested is the one the node would get: the target itself for a drop onto it, the
    // target's parent for a drop above or below.
    return FPlotInfo->NestingFits(parent, *dragged);
}

std::unique_ptr<TEVBaseNode> TTVMEigenwertData::TakeNode(const TDDIBase& ADragDropMessage)
{
    // The node returned belongs to the caller, who must pass it on to AddNode; if it is not passed
    // on, it is destroyed with the pointer. An empty pointer ends the drop without a change.
    return TakeDraggedNode<TEVBaseNode, TDDIEigenwerte>(ADragDropMessage, &TPlotInfoEigenwerte::ExtractNode);
}

void TTVMEigenwertData::DropOnFolder(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    auto* folder = ADropTarget.As<TEVFolderNode>();
    if (folder == nullptr)
        return;
    // With nullptr as the node to stand before, the dropped node becomes the last child of the
    // folder, as in DropBeside below the last child.
    if (std::unique_ptr<TEVBaseNode> node = TakeNode(ADragDropMessage))
        FPlotInfo->AddNode(folder, std::move(node), nullptr);
}

void TTVMEigenwertData::DropBeside(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget, bool ABelow)
{
    auto* target = ADropTarget.As<TEVBaseNode>();
    auto* parent = target != nullptr ? dynamic_cast<TEVFolderNode*>(target->Parent()) : nullptr;
    // Checked before the node is taken: a drop that cannot land must not lose it.
    if (parent == nullptr)
        return;
    std::unique_ptr<TEVBaseNode> node = TakeNode(ADragDropMessage);
    if (!node)
        return;
    // For a drop above, the target itself is the node to stand before.
    TEVBaseNode* before = target;
    if (ABelow)
    {
        // The position after the node went out: moving inside one folder lands right below.
        const int index = parent->IndexOf(target);
        // Dragging A below B in A, B, C: with A taken out B has index 0, so A goes before C and
        // the order is B, A, C. Below C, index + 1 is 2 with two children left, so nullptr puts A
        // at the end.
        before = index >= 0 && index + 1 < parent->GetCount() ? parent->GetNode(index + 1) : nullptr;
    }
    FPlotInfo->AddNode(parent, std::move(node), before);
}

void TTVMEigenwertData::DropDataOnNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&ADragDropMessage);
    auto* data = ADropTarget.As<TEVDataNode>();
    // A drop that fails one of these checks is ignored. MayDropInto is also told whether the set
    // is still empty.
    if (selection == nullptr || selection->Container() == nullptr || data == nullptr ||
        !DragDropManager().MayDropInto(ADragDropMessage, data->GetCount() == 0))
        return;
    // With Ctrl held the values are appended to those of the set. Import returns the number of
    // rounded values for the message.
    TellRoundedToWholeDegrees(Tree(), data->Import(*selection->Container(), ADragDropMessage.KeyControlPressed()));
}

// --- The document's notifications ----------------------------------------------------------------

void TTVMEigenwertData::NodesHaveChanged(int, TObject* APayload)
{
    TVirtualStringTree* tree = Tree();
    if (tree == nullptr)
        return;
    // The type of the payload tells what happened, and one that matches none is ignored. The
    // removal branch asks the node for its parent, so that message has to come while the node
    // still hangs in its folder.
    if (const auto* added = dynamic_cast<const TNodeHasBeenAdded*>(APayload))
        ProcessAddNode(*added);
    else if (const auto* removed = dynamic_cast<const TNodeWillBeRemoved*>(APayload))
        RemoveNodeRow(removed->Node(),
                      removed->Node() != nullptr ? dynamic_cast<TEVBaseNode*>(removed->Node()->Parent()) : nullptr);
    else if (const auto* changed = dynamic_cast<const TNodeHasChanged*>(APayload))
    {
        const auto* node = dynamic_cast<const TEVBaseNode*>(changed->Node());
        if (TVirtualNode* row = node != nullptr ? FindVirtualNode(node) : nullptr)
        {
            // Only the check mark is stored in the row and must be copied; the name is read again
            // by OnGetText at the repaint.
            tree->SetChecked(row, node->UseInCalculations());
            tree->viewport()->update();
        }
    }
    else if (const auto* whole = dynamic_cast<const TTreeHasChanged*>(APayload))
        ProcessTreeHasChanged(dynamic_cast<TEVBaseNode*>(whole->Node()));
}

void TTVMEigenwertData::DataHasChanged(int, TObject*)
{
    // No row comes or goes here: error colour, bold and italic follow from the data in
    // ProcessDrawText.
    if (Tree() != nullptr)
        Tree()->viewport()->update();
}

void TTVMEigenwertData::ProcessTreeHasChanged(TEVBaseNode* ARoot)
{
    // The rows are not built here: FPrepared has AddRows from the constructor for that.
    FPrepared.Rebuild(ARoot, ARoot);
}

void TTVMEigenwertData::AddRows(TEVBaseNode* ARoot)
{
    if (ARoot == nullptr)
        return;
    // The root gets the single row at the top level, and everything else hangs below it.
    TVirtualNode* row = Tree()->AddChild(nullptr, ARoot);
    if (const TEVFolderNode* folder = ARoot->AsFolder())
        AddChildren(row, *folder);
}

void TTVMEigenwertData::AddChildren(TVirtualNode* ARow, const TEVFolderNode& AFolder)
{
    TVirtualStringTree* tree = Tree();
    // Goes depth first: a child folder is filled and expanded before its next sibling gets a row,
    // so the rows keep the order of the folder. The recursion is as deep as the folders are
    // nested.
    for (int i = 0; i < AFolder.GetCount(); ++i)
    {
        TEVBaseNode* child = AFolder.GetNode(i);
        TVirtualNode* row = tree->AddChild(ARow, child);
        if (const TEVFolderNode* folder = child->AsFolder())
            AddChildren(row, *folder);
    }
    tree->Expand(ARow);
}

void TTVMEigenwertData::ProcessAddNode(const TNodeHasBeenAdded& APayload)
{
    auto* child = dynamic_cast<TEVBaseNode*>(APayload.ChildNode());
    if (child == nullptr)
        return;
    // One message can stand for a whole subtree, for example when a filled folder was moved, so
    // the rows below the new one are made here as well.
    AddNodeRow(APayload, child,
               [this, child](TVirtualNode* ARow)
               {
                   if (const TEVFolderNode* folder = child->AsFolder())
                       AddChildren(ARow, *folder);
               });
}

// --- Render tree ---------------------------------------------------------------------------------

TTVMEigenwertRenderer::TTVMEigenwertRenderer(TVirtualStringTree* ATreeView)
    : TTVMBase(ATreeView), FPrepared(ATreeView, RowsOfRoot([this](TEVBaseNode* ARoot) { AddChildren(ARoot, nullptr); }))
{
    // Only the rows are claimed: nothing in this tree is renamed or dragged.
    ClaimEvents(teRows);
    ATreeView->OnGetText = [this](TVirtualStringTree*, TVirtualNode* ANode, int)
    {
        const TRenderConfigNodeBase* config = GetNode(ANode);
        return config != nullptr ? config->GetName() : std::string("Unerwartet das ist");
    };
    ATreeView->OnInitNode = [this](TVirtualStringTree* ASender, TVirtualNode* ANode)
    {
        const TRenderConfigNodeBase* config = GetNode(ANode);
        ASender->SetCheckBox(ANode, true);
        ASender->SetChecked(ANode, config != nullptr && config->Show());
    };
    // Ticking here only shows or hides a configuration; whether the node counts in the
    // calculations is set in the data tree.
    ATreeView->OnChecked = [this](TVirtualStringTree*, TVirtualNode* ANode)
    {
        if (TRenderConfigNodeBase* config = GetNode(ANode))
            config->SetShow(ANode->Checked());
    };
}

TRenderConfigNodeBase* TTVMEigenwertRenderer::GetNode(TVirtualNode* AVirtualNode) const
{
    return RowObject<TRenderConfigNodeBase>(AVirtualNode);
}

TRenderConfigNodeBase* TTVMEigenwertRenderer::GetFocusedNode() const
{
    return GetNode(FocusedRow());
}

void TTVMEigenwertRenderer::SetFocusedNode(TRenderConfigNodeBase* AValue)
{
    FocusObject(AValue);
}

void TTVMEigenwertRenderer::ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption,
                                            TVirtualNode* ANode, int AColumn)
{
    TTVMBase::ProcessDrawText(ASender, AOption, ANode, AColumn);
    const auto* config = dynamic_cast<const TRCEigenValueBase*>(GetNode(ANode));
    if (config == nullptr)
        return;
    // Strike-out and error colour come from the data node behind the configuration, italic from
    // the configuration's own count. Without an owner node the row is neither struck out nor
    // coloured here.
    const TEVBaseNode* owner = config->OwnerNode();
    AOption.font.setStrikeOut(owner != nullptr && !owner->GetInUseForCalculations());
    if (owner != nullptr && owner->GetError())
        AOption.palette.setColor(QPalette::Text, ToQColor(CErrorColor));
    AOption.font.setItalic(config->Count() == 0);
}

void TTVMEigenwertRenderer::NodesHaveChanged(int, TObject* APayload)
{
    TVirtualStringTree* tree = Tree();
    if (tree == nullptr)
        return;
    // Node is the folder that received the child. AddChildren makes the rows of the added node
    // itself, and through EnsureRow those of the nodes below it.
    if (const auto* added = dynamic_cast<const TNodeHasBeenAdded*>(APayload))
        AddChildren(dynamic_cast<TEVBaseNode*>(added->ChildNode()), dynamic_cast<TEVBaseNode*>(added->Node()));
    else if (const auto* configAdded = dynamic_cast<const TRenderConfigHasBeenAdded*>(APayload))
        ProcessConfigAdded(*configAdded);
    else if (const auto* configRemoved = dynamic_cast<const TRenderConfigWillBeRemoved*>(APayload))
    {
        // The focus is cleared first, wherever it is, so that GetFocusedNode cannot return the
        // configuration that is about to go. Its row is then removed together with the rows below
        // it.
        tree->SetFocusedNode(nullptr);
        if (TVirtualNode* row = FindVirtualNode(configRemoved->Node()))
            RemoveNodeWithChildren(row);
    }
    else if (const auto* changed = dynamic_cast<const TNodeHasChanged*>(APayload))
    {
        const auto* config = dynamic_cast<const TRenderConfigNodeBase*>(changed->Node());
        if (TVirtualNode* row = config != nullptr ? FindVirtualNode(config) : nullptr)
            tree->SetChecked(row, config->Show());
    }
    else if (const auto* whole = dynamic_cast<const TTreeHasChanged*>(APayload))
        FPrepared.Rebuild(whole->Node(), whole->Node());
    // Done after each message, since the look of a row also depends on its data node, which
    // ProcessDrawText reads at painting.
    tree->viewport()->update();
}

void TTVMEigenwertRenderer::AddChildren(TEVBaseNode* ANode, TEVBaseNode* AParentFolder)
{
    if (ANode == nullptr)
        return;
    // A node can have two rows, one for its lines and one for its planes. Lines come first, so for
    // the root, which has no parent folder, their branch stands above that of the planes.
    for (const bool linear : {true, false})
        EnsureRow(ANode, AParentFolder, linear);
}

void TTVMEigenwertRenderer::EnsureRow(TEVBaseNode* ANode, TEVBaseNode* AParentFolder, bool ALinear)
{
    if (!ANode->RenderConfigValid(ALinear))
        return;
    TRCEigenValueBase* config = ANode->GetRenderConfig(ALinear);
    // A configuration may already have its row from ProcessConfigAdded. Both ways look for it
    // first, so it is listed once whichever message comes first.
    if (FindVirtualNode(config) != nullptr)
        return;
    // Where the folder has no row of this kind, the new row goes to the top level unless InsertRow
    // finds a later sibling's row to stand before.
    TVirtualNode* parentRow = AParentFolder != nullptr && AParentFolder->RenderConfigValid(ALinear)
                                  ? FindVirtualNode(AParentFolder->GetRenderConfig(ALinear))
                                  : nullptr;
    InsertRow(config, parentRow, ANode, AParentFolder, ALinear,
              [this, ANode, ALinear](TVirtualNode* ARow) { AddRowsBelow(ARow, *ANode, ALinear); });
}

void TTVMEigenwertRenderer::AddRowsBelow(TVirtualNode* ARow, const TEVBaseNode& ANode, bool ALinear)
{
    // Expects a row that has nothing below it yet: unlike EnsureRow, it does not look for existing
    // rows.
    const TEVFolderNode* folder = ANode.AsFolder();
    if (folder == nullptr)
        return;
    TVirtualStringTree* tree = Tree();
    for (int i = 0; i < folder->GetCount(); ++i)
    {
        // A folder has a configuration of a kind when one of its children has.
        const TEVBaseNode* child = folder->GetNode(i);
        // A folder with a line set and a plane set thus shows the first only below its line row
        // and the second only below its plane row.
        if (!child->RenderConfigValid(ALinear))
            continue;
        AddRowsBelow(tree->AddChild(ARow, child->GetRenderConfig(ALinear)), *child, ALinear);
    }
    tree->Expand(ARow);
}

TVirtualNode* TTVMEigenwertRenderer::InsertRow(TRCEigenValueBase* AConfig, TVirtualNode* AParentRow, TEVBaseNode* ANode,
                                               TEVBaseNode* AParentFolder, bool ALinear,
                                               const TVirtualStringTree::TFillBelow& AFillBelow)
{
    TVirtualStringTree* tree = Tree();
    // The first later sibling of the node that has a row of this kind keeps the data tree's order.
    TVirtualNode* siblingRow = nullptr;
    // With children L1, P, L2 and a new line row for L1, the search starts at P, passes it over as
    // it has no line configuration, and finds the row of L2 to insert before. If IndexOf gives -1,
    // i starts at 0 and the loop does not run.
    if (const TEVFolderNode* folder = AParentFolder != nullptr ? AParentFolder->AsFolder() : nullptr)
        for (int i = folder->IndexOf(ANode) + 1; i > 0 && i < folder->GetCount() && siblingRow == nullptr; ++i)
        {
            const TEVBaseNode* sibling = folder->GetNode(i);
            if (sibling->RenderConfigValid(ALinear))
                siblingRow = FindVirtualNode(sibling->GetRenderConfig(ALinear));
        }
    // With a sibling found, its place decides where the row goes and AParentRow is not used;
    // without one the row is added last below AParentRow, or at the top level when that is null.
    TVirtualNode* row = siblingRow != nullptr ? tree->InsertBefore(siblingRow, AConfig, AFillBelow)
                                              : tree->AddChild(AParentRow, AConfig, AFillBelow);
    if (AParentRow != nullptr)
        tree->Expand(AParentRow);
    return row;
}

void TTVMEigenwertRenderer::ProcessConfigAdded(const TRenderConfigHasBeenAdded& APayload)
{
    auto* config = dynamic_cast<TRCEigenValueBase*>(APayload.Node());
    if (config == nullptr || FindVirtualNode(config) != nullptr)
        return;
    TEVBaseNode* node = config->OwnerNode();
    // A configuration without an owner node has no folder to search for siblings, so InsertRow
    // adds its row last below the parent.
    TEVBaseNode* parentFolder = node != nullptr ? node->Folder() : nullptr;
    TVirtualNode* parentRow = APayload.Parent() != nullptr ? FindVirtualNode(APayload.Parent()) : nullptr;
    // The empty fill function makes this one row only, whereas EnsureRow also adds the rows below.
    // The parent row comes from the message, not from the folder.
    Tree()->Expand(InsertRow(config, parentRow, node, parentFolder, APayload.ConfigLinear(), {}));
}
