/*
 * Connects the tree view with one document in both directions. Checking, renaming and dropping in
 * the view call the document or its nodes, and the document's notifications add, remove, update or
 * rebuild rows. Drops of groups and lists pass DropQuery first, then the handlers turn the drop
 * position into a parent and an index, and MoveDraggedNode turns these into an insertion point.
 * Rows hold node pointers, and texts and styles are read from the nodes when asked for, so they
 * need no copies here.
 */
#include "TVMRichtungsdaten.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LongWork.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <functional>
#include <vector>

namespace
{

constexpr int CNodesHaveChangedCookie = 1;
constexpr TGraphicsColor CErrorColor = 0x0000FF;

// The node and every node below it.
void AddSubtree(TRDBaseNode* ANode, std::vector<TObject*>& ANodes)
{
    // The node itself goes in before its children, and the recursion ends at nodes that are not
    // lists.
    ANodes.push_back(ANode);
    if (const auto* list = dynamic_cast<const TRDListNode*>(ANode))
        for (int i = 0; i < list->Count(); ++i)
            AddSubtree(list->Nodes(i), ANodes);
}

// A take-over gives the roots and the few layers and levels below the first three the loaded
// settings in place, and moves the data root's groups and lists over.
TPreparedTreeRows::TTakeOver TakeOverOf(const TPlotInfoRichtungsdatenv3* ADocument)
{
    TPreparedTreeRows::TTakeOver takeOver;
    if (ADocument == nullptr)
        return takeOver;
    // These three roots are kept with their whole subtrees, whereas for the data root further down
    // the root alone is kept and its direct children are listed as moved.
    TRDBaseNode* const inPlace[] = {ADocument->Diagramm(), ADocument->Statistik(), ADocument->Isolinien()};
    for (TRDBaseNode* root : inPlace)
        AddSubtree(root, takeOver.Kept);
    TRDDatenNode* daten = ADocument->Daten();
    takeOver.Kept.push_back(daten);
    // One entry describes the whole run of children by its length and its first and last node. An
    // empty root has neither, so it adds no entry.
    if (daten->Count() > 0)
        takeOver.Moved.push_back({daten->Count(), daten->Nodes(0), daten->Nodes(daten->Count() - 1)});
    return takeOver;
}

} // namespace

TTVMRichtungsdaten::TTVMRichtungsdaten(TVirtualStringTree* ATreeView, TPlotInfoRichtungsdatenv3* APlotInfo)
    : TTVMBase(ATreeView), FPlotInfo(APlotInfo),
      FPrepared(ATreeView, {.SourceOf = [](const TPlotInfoBase& ADocument) -> TObject* {
                                // The const_cast is needed because the callback has to return a
                                // plain TObject pointer. A document of another type gives nullptr,
                                // which both Fill and TakeOverOf accept.
                                return const_cast<TPlotInfoRichtungsdatenv3*>(
                                    dynamic_cast<const TPlotInfoRichtungsdatenv3*>(&ADocument));
                            },
                            .Fill =
                                [this](TObject* ASource)
                            {
                                if (const auto* document = dynamic_cast<const TPlotInfoRichtungsdatenv3*>(ASource))
                                    AddRows(*document);
                            },
                            .TakeOverOf = [](TObject* ASource)
                            { return TakeOverOf(dynamic_cast<const TPlotInfoRichtungsdatenv3*>(ASource)); }})
{
    // Claimed before anything is registered, so the document keeps no callback of a manager that
    // was never made.
    ClaimEvents(teRows | teEditing | teDragging);

    // A manager without a document is possible: it registers nothing and follows nothing, and the
    // destructor makes the same check.
    if (FPlotInfo != nullptr)
    {
        FNodesHaveChangedHandle = FPlotInfo->NodesHaveChanged().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { NodesHaveChanged(ACookie, APayload); },
            CNodesHaveChangedCookie);
        FPrepared.Follow(FPlotInfo);
    }

    ATreeView->setAutoScroll(true);
    // Renaming starts with a click on a row already selected or with the platform's edit key.
    // MyEditing then decides whether the row has a name that may be changed.
    ATreeView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    AddRules();
    BindEvents(ATreeView);
}

TTVMRichtungsdaten::~TTVMRichtungsdaten()
{
    // The callback captures this, so it has to go before the manager does. The document must
    // therefore still exist when the manager is destroyed.
    if (FPlotInfo != nullptr)
        FPlotInfo->NodesHaveChanged().UnregisterCallback(FNodesHaveChangedHandle);
}

void TTVMRichtungsdaten::AddRules()
{
    using namespace std::placeholders;
    const TDropQuery query = std::bind(&TTVMRichtungsdaten::DropQuery, this, _1, _2, _3);
    // Wraps a member function of this class as a drop action, so that each rule below names just
    // its handler.
    const auto action = [this](void (TTVMRichtungsdaten::*AAction)(const TDDIBase&, const TDragDropObject&))
    { return TDropAction(std::bind(AAction, this, _1, _2)); };
    const TClassRef dragged = TClassRef::Of<TRDListWithDataNode>();
    TDragDropManager& rules = DragDropManager();
    rules.AddRule(dragged, TClassRef::Of<TRDDatenNode>(), dmOnNode, action(&TTVMRichtungsdaten::DropOnDatenNode),
                  query);
    rules.AddRule(dragged, TClassRef::Of<TRDDatenNode>(), dmBelow, action(&TTVMRichtungsdaten::DropBelowDatenNode),
                  query);
    rules.AddRule(dragged, TClassRef::Of<TRDFolderNode>(), dmOnNode, action(&TTVMRichtungsdaten::DropOnFolder), query);
    rules.AddRule(dragged, TClassRef::Of<TRDListWithDataNode>(), dmAbove, action(&TTVMRichtungsdaten::DropAbove),
                  query);
    rules.AddRule(dragged, TClassRef::Of<TRDListWithDataNode>(), dmBelow, action(&TTVMRichtungsdaten::DropBelow),
                  query);
    // This rule has no query, unlike those above. DropDataOnNode does its own checks before it
    // imports.
    rules.AddRule(TClassRef::Of<TDataImportContainer>(), TClassRef::Of<TRDLinearListNode>(), dmOnNode,
                  action(&TTVMRichtungsdaten::DropDataOnNode));
}

void TTVMRichtungsdaten::BindEvents(TVirtualStringTree* ATreeView)
{
    using namespace std::placeholders;
    // The handlers bound here hold a plain this pointer, so they may not be called after the
    // manager is gone.
    BindDropEvents<TRDBaseNode>();
    ATreeView->OnStartDrag = std::bind(&TTVMRichtungsdaten::MyStartDrag, this, _1);
    ATreeView->OnGetText = [this](TVirtualStringTree*, TVirtualNode* ANode, int) { return MyGetText(ANode); };
    ATreeView->OnChecked = std::bind(&TTVMRichtungsdaten::MyChecked, this, _1, _2);
    ATreeView->OnInitNode = std::bind(&TTVMRichtungsdaten::MyInitNode, this, _1, _2);
    ATreeView->OnEditing = [this](TVirtualStringTree*, TVirtualNode* ANode, int) { return MyEditing(ANode); };
    ATreeView->OnNewText = [this](TVirtualStringTree*, TVirtualNode* ANode, int, const std::string& AText)
    { MyNewText(ANode, AText); };
}

TRDBaseNode* TTVMRichtungsdaten::GetNode(TVirtualNode* AVirtualTreeViewNode) const
{
    return RowObject<TRDBaseNode>(AVirtualTreeViewNode);
}

TRDBaseNode* TTVMRichtungsdaten::GetFocusedNode() const
{
    return GetNode(FocusedRow());
}

void TTVMRichtungsdaten::SetFocusedNode(TRDBaseNode* AValue)
{
    FocusObject(AValue);
}

// --- Rows, texts and check boxes -----------------------------------------------------------------

std::string TTVMRichtungsdaten::MyGetText(TVirtualNode* ANode) const
{
    const TRDBaseNode* node = GetNode(ANode);
    return node != nullptr ? node->GetName() : "Unerwartet das ist";
}

void TTVMRichtungsdaten::MyInitNode(TVirtualStringTree* ASender, TVirtualNode* ANode)
{
    const TRDBaseNode* node = GetNode(ANode);
    // Each row gets a check box. Its first state is read from the node, and a row without a node
    // starts unchecked.
    ASender->SetCheckBox(ANode, true);
    ASender->SetChecked(ANode, node != nullptr && node->GetChecked());
}

void TTVMRichtungsdaten::MyChecked(TVirtualStringTree* ASender, TVirtualNode* ANode)
{
    // The ancestors that checking checks too follow through their node-changed notifications.
    TRDBaseNode* node = GetNode(ANode);
    // The view has already changed the check mark when this runs, so the node is brought in line
    // with the row. Groups and lists go through the document, other nodes are set directly.
    if (auto* data = dynamic_cast<TRDListWithDataNode*>(node))
    {
        // Groups and lists change what is counted, which may take long.
        try
        {
            FPlotInfo->SetDataNodeChecked(*data, ANode->Checked());
        }
        catch (const ECancelled&)
        {
            // Cancelled while counting: the row shows the node as it stayed.
            ASender->SetChecked(ANode, data->GetChecked());
        }
    }
    else if (node != nullptr)
        node->SetChecked(ANode->Checked());
    // Repaints all visible rows, because checking one node can change the italic or struck-out
    // style of others.
    ASender->viewport()->update();
}

bool TTVMRichtungsdaten::MyEditing(TVirtualNode* ANode) const
{
    // Only groups and lists have names of the user's; roots and layers are named by the program.
    return dynamic_cast<TRDListWithDataNode*>(GetNode(ANode)) != nullptr;
}

void TTVMRichtungsdaten::MyNewText(TVirtualNode* ANode, const std::string& AText)
{
    if (auto* node = dynamic_cast<TRDListWithDataNode*>(GetNode(ANode)))
        node->SetName(AText);
}

void TTVMRichtungsdaten::ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption,
                                         TVirtualNode* ANode, int AColumn)
{
    // The base class sets up the option first. Bold, italic and strike-out are then set outright
    // for every row, while the text colour is touched just for a list with errors.
    TTVMBase::ProcessDrawText(ASender, AOption, ANode, AColumn);
    const TRDBaseNode* node = GetNode(ANode);
    bool hasError = false;
    bool hasData = false;
    if (const auto* list = dynamic_cast<const TRDLinearListNode*>(node))
    {
        hasError = list->GetError();
        hasData = list->GetDataCount() > 0;
    }
    if (hasError)
        AOption.palette.setColor(QPalette::Text, ToQColor(CErrorColor));
    AOption.font.setBold(hasData);
    AOption.font.setItalic(node != nullptr && !node->ShallBeDrawn());
    AOption.font.setStrikeOut(dynamic_cast<const TRDListWithDataNode*>(node) != nullptr &&
                              !node->IsInUseForCalculation());
}

// --- Dragging ------------------------------------------------------------------------------------

std::unique_ptr<TObject> TTVMRichtungsdaten::MyStartDrag(TVirtualStringTree* ASender)
{
    // Only groups and lists are dragged.
    auto* node = dynamic_cast<TRDListWithDataNode*>(GetFocusedNode());
    // The focused node is what gets dragged. For a root or a layer the cast gives nullptr, and
    // MayStartDrag decides with that value.
    if (!MayStartDrag(node))
        return nullptr;
    return std::make_unique<TDDIRichtungsdaten>(ASender, FPlotInfo, node);
}

bool TTVMRichtungsdaten::DropQuery(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget,
                                   TDropMode ADropMode)
{
    // Groups and lists land only at the data root or at groups and lists.
    const auto* target = ADropTarget.As<TRDBaseNode>();
    const bool targetIsDaten = dynamic_cast<const TRDDatenNode*>(target) != nullptr;
    // Also turns away a missing target, since both casts give nullptr for it. The target can be
    // dereferenced from here on.
    if (!targetIsDaten && dynamic_cast<const TRDListWithDataNode*>(target) == nullptr)
        return false;
    // A group or list is never dropped onto a line or plane list.
    if (ADropMode == dmOnNode && !targetIsDaten && dynamic_cast<const TRDFolderNode*>(target) == nullptr)
        return false;
    const auto* dragged = dynamic_cast<const TRDListWithDataNode*>(ADragDropMessage.DraggedObject());
    if (!NodeDropAllowed(dragged, target, ADropMode, ADragDropMessage.KeyControlPressed()))
        return false;
    // Refused here, before the node is taken out, where it would nest deeper than a file may.
    const auto* parent =
        ADropMode == dmOnNode || targetIsDaten ? target : dynamic_cast<const TRDBaseNode*>(target->Parent());
    // The parent tested is the one that would receive the node: the target itself for a drop on it
    // or anywhere at the data root, otherwise the target's own parent. Dropping above a list in
    // group G therefore tests G.
    return FPlotInfo->NestingFits(parent, *dragged);
}

std::unique_ptr<TRDBaseNode> TTVMRichtungsdaten::TakeNode(const TDDIBase& ADragDropMessage)
{
    return TakeDraggedNode<TRDBaseNode, TDDIRichtungsdaten>(ADragDropMessage, &TPlotInfoRichtungsdatenv3::Extract);
}

void TTVMRichtungsdaten::MoveDraggedNode(const TDDIBase& ADragDropMessage, TRDListNode& AParent, int AIndex)
{
    // AIndex counts the children while the dragged node is still in its place. With children A, B,
    // C, dragging A below B gives index 2, and the node found there is C, so A lands between B and
    // C. Holding on to a node instead of a number keeps the position right once A is taken out.
    auto* dragged = dynamic_cast<TRDBaseNode*>(ADragDropMessage.DraggedObject());
    if (dragged == nullptr)
        return;
    // The entry at AIndex once a moved node is out of its place; nullptr: at the end.
    const bool copy = ADragDropMessage.KeyControlPressed();
    TRDBaseNode* before = nullptr;
    // A moved node cannot serve as its own insertion point, so the search steps over it: dragging
    // B above itself finds C, and B stays where it was. A copy leaves B in place, so there B
    // itself is a valid mark.
    for (int i = AIndex; i < AParent.Count() && before == nullptr; ++i)
        if (copy || AParent.Nodes(i) != dragged)
            before = AParent.Nodes(i);
    if (copy)
    {
        // The copy of a list of 10^6 orientations held the window two frames: a copy of this
        // document's own node is made as long work, as a pasted node's, while the busy window
        // changes nothing (another window's node could change or go meanwhile). A cancel leaves
        // the tree as it was.
        std::unique_ptr<TRDBaseNode> node;
        const auto* drag = dynamic_cast<const TDDIRichtungsdaten*>(&ADragDropMessage);
        // A node from another window's document is taken directly in the other branch, without
        // long work.
        if (drag != nullptr && drag->PlotInfo() == FPlotInfo)
            RunLongWork(lwkRows,
                        [&]
                        {
                            node = TakeNode(ADragDropMessage);
                            CheckWorkCancelled();
                        });
        else
            node = TakeNode(ADragDropMessage);
        // TakeNode may return nullptr, and then nothing is added.
        if (node != nullptr)
            FPlotInfo->AddNode(&AParent, std::move(node), before);
        return;
    }
    // Out of its place and into the new one in one bulk update, counted once before either.
    FPlotInfo->MoveNode(*dragged, &AParent, before, [&] { return TakeNode(ADragDropMessage); });
}

void TTVMRichtungsdaten::DropOnDatenNode(const TDDIBase& ADragDropMessage, const TDragDropObject&)
{
    // Index 0 makes the present first child the insertion point, or the end if the root is empty.
    MoveDraggedNode(ADragDropMessage, *FPlotInfo->Daten(), 0);
}

void TTVMRichtungsdaten::DropBelowDatenNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    // Below the data root means inside it, as its first entry, not beside it: the four roots are
    // fixed.
    DropOnDatenNode(ADragDropMessage, ADropTarget);
}

void TTVMRichtungsdaten::DropOnFolder(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    // An index equal to the count leaves the search in MoveDraggedNode without a match, which
    // means the end of the group. If the dragged node is already in this group, it moves to the
    // last place.
    if (auto* folder = ADropTarget.As<TRDFolderNode>())
        MoveDraggedNode(ADragDropMessage, *folder, folder->Count());
}

void TTVMRichtungsdaten::DropAbove(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    DropBeside(ADragDropMessage, ADropTarget, false);
}

void TTVMRichtungsdaten::DropBelow(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    DropBeside(ADragDropMessage, ADropTarget, true);
}

void TTVMRichtungsdaten::DropBeside(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget, bool ABelow)
{
    auto* target = ADropTarget.As<TRDBaseNode>();
    // A target without a list as its parent offers no place beside it, so the drop does nothing.
    auto* parent = target != nullptr ? dynamic_cast<TRDListNode*>(target->Parent()) : nullptr;
    if (parent == nullptr)
        return;
    // Moving inside one list lands right above or below the target.
    MoveDraggedNode(ADragDropMessage, *parent, parent->IndexOf(target) + (ABelow ? 1 : 0));
}

void TTVMRichtungsdaten::DropDataOnNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&ADragDropMessage);
    auto* list = ADropTarget.As<TRDLinearListNode>();
    // Nothing is imported without a selection, its container or a list. MayDropInto is told
    // whether the list is still empty and can also refuse. Ctrl is passed on to ImportRows and
    // makes the import extend the list rather than replace its values.
    if (selection == nullptr || selection->Container() == nullptr || list == nullptr ||
        !DragDropManager().MayDropInto(ADragDropMessage, list->GetDataCount() == 0))
        return;
    FPlotInfo->ImportRows(*list, *selection->Container(), ADragDropMessage.KeyControlPressed());
}

// --- The document's notifications ----------------------------------------------------------------

void TTVMRichtungsdaten::NodesHaveChanged(int, TObject* APayload)
{
    // The type of the payload selects the action, and the cookie is not looked at. A payload of
    // another type is ignored. A change of the whole tree rebuilds the rows instead of handling
    // nodes one by one.
    if (const auto* added = dynamic_cast<const TNodeHasBeenAdded*>(APayload))
        ProcessAddNode(*added);
    else if (const auto* removed = dynamic_cast<const TNodeWillBeRemoved*>(APayload))
        ProcessRemoveNode(*removed);
    else if (const auto* changed = dynamic_cast<const TNodeHasChanged*>(APayload))
        ProcessNodeHasChanged(*changed);
    else if (const auto* whole = dynamic_cast<const TTreeHasChanged*>(APayload))
        FPrepared.Rebuild(FPlotInfo, whole->Node());
}

void TTVMRichtungsdaten::AddRows(const TPlotInfoRichtungsdatenv3& ADocument)
{
    TVirtualStringTree* tree = Tree();
    // This order is the order of the top-level rows.
    TRDListNode* const roots[] = {ADocument.Diagramm(), ADocument.Statistik(), ADocument.Isolinien(),
                                  ADocument.Daten()};
    for (TRDListNode* root : roots)
        AddChildren(tree->AddChild(nullptr, root), *root);
}

void TTVMRichtungsdaten::AddChildren(TVirtualNode* AVirtualNode, const TRDListNode& AFolder)
{
    TVirtualStringTree* tree = Tree();
    for (int i = 0; i < AFolder.Count(); ++i)
    {
        TRDBaseNode* child = AFolder.Nodes(i);
        TVirtualNode* row = tree->AddChild(AVirtualNode, child);
        if (const auto* list = dynamic_cast<const TRDListNode*>(child))
            AddChildren(row, *list);
    }
    // Expanded after the children are in, and for a nested list before its parent, since the
    // recursion finishes the inner rows first.
    tree->Expand(AVirtualNode);
}

void TTVMRichtungsdaten::ProcessAddNode(const TNodeHasBeenAdded& APayload)
{
    if (Tree() == nullptr)
        return;
    auto* child = dynamic_cast<TRDBaseNode*>(APayload.ChildNode());
    // The added node may bring its own children, for instance a group moved here. The single
    // notification then has to create rows for the whole subtree, which the callback does below
    // the new row.
    AddNodeRow(APayload, child,
               [this, child](TVirtualNode* ARow)
               {
                   if (const auto* list = dynamic_cast<const TRDListNode*>(child))
                       AddChildren(ARow, *list);
               });
}

void TTVMRichtungsdaten::ProcessRemoveNode(const TNodeWillBeRemoved& APayload)
{
    // A node taken out has no parent any more: then no row keeps the focus.
    RemoveNodeRow(APayload.Node(),
                  APayload.Node() != nullptr ? dynamic_cast<TRDBaseNode*>(APayload.Node()->Parent()) : nullptr);
}

void TTVMRichtungsdaten::ProcessNodeHasChanged(const TNodeHasChanged& APayload)
{
    const auto* node = dynamic_cast<const TRDBaseNode*>(APayload.Node());
    TVirtualNode* row = FindVirtualNode(node);
    // A node without a row has nothing to update here.
    if (node == nullptr || row == nullptr)
        return;
    Tree()->SetChecked(row, node->GetChecked());
    // Name and style are read from the nodes while painting, so a repaint is enough to show a new
    // name.
    Tree()->viewport()->update();
}
