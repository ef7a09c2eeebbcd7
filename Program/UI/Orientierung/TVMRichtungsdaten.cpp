#include "TVMRichtungsdaten.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Exceptions.h"
#include "Model/Base/Canvas.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Base/SystemBeep.h"

#include <functional>

namespace
{

constexpr int CNodesHaveChangedCookie = 1;
constexpr TGraphicsColor CErrorColor = 0x0000FF;

// A node at the top of its tree: one of the document's four roots (or a node taken out).
bool IsRoot(const TBaseNode* ANode)
{
    return ANode != nullptr && ANode->Parent() == nullptr;
}

} // namespace

TTVMRichtungsdaten::TTVMRichtungsdaten(TVirtualStringTree* ATreeView, TPlotInfoRichtungsdatenv3* APlotInfo)
    : TTVMBase(ATreeView), FPlotInfo(APlotInfo)
{
    // Every event is checked before anything is bound or registered, so a refused tree keeps its
    // handlers and the document keeps no callback of a manager that was never made.
    const std::pair<bool, const char*> taken[] = {
        {bool(ATreeView->OnDragDrop), "OnDragDrop"},   {bool(ATreeView->OnDragOver), "OnDragOver"},
        {bool(ATreeView->OnStartDrag), "OnStartDrag"}, {bool(ATreeView->OnGetText), "OnGetText"},
        {bool(ATreeView->OnChecked), "OnChecked"},     {bool(ATreeView->OnInitNode), "OnInitNode"},
        {bool(ATreeView->OnEditing), "OnEditing"},     {bool(ATreeView->OnNewText), "OnNewText"},
    };
    for (const auto& [isTaken, name] : taken)
        if (isTaken)
            throw Exception(ATreeView->objectName().toStdString() + ": " + name + " bereits zugewiesen.");

    if (FPlotInfo != nullptr)
        FNodesHaveChangedHandle = FPlotInfo->NodesHaveChanged().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { NodesHaveChanged(ACookie, APayload); },
            CNodesHaveChangedCookie);

    ATreeView->setAutoScroll(true);
    ATreeView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    AddRules();
    BindEvents(ATreeView);
}

TTVMRichtungsdaten::~TTVMRichtungsdaten()
{
    if (FPlotInfo != nullptr)
        FPlotInfo->NodesHaveChanged().UnregisterCallback(FNodesHaveChangedHandle);
    if (TVirtualStringTree* tree = Tree())
    {
        tree->OnDragDrop = nullptr;
        tree->OnDragOver = nullptr;
        tree->OnStartDrag = nullptr;
        tree->OnGetText = nullptr;
        tree->OnChecked = nullptr;
        tree->OnInitNode = nullptr;
        tree->OnEditing = nullptr;
        tree->OnNewText = nullptr;
    }
}

void TTVMRichtungsdaten::AddRules()
{
    using namespace std::placeholders;
    const TDropQuery query = std::bind(&TTVMRichtungsdaten::DropQuery, this, _1, _2, _3);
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
    rules.AddRule(TClassRef::Of<TDataImportContainer>(), TClassRef::Of<TRDLinearListNode>(), dmOnNode,
                  action(&TTVMRichtungsdaten::DropDataOnNode));
}

void TTVMRichtungsdaten::BindEvents(TVirtualStringTree* ATreeView)
{
    using namespace std::placeholders;
    ATreeView->OnDragDrop = std::bind(&TTVMRichtungsdaten::MyDragDrop, this, _1, _2, _3, _4);
    ATreeView->OnDragOver = std::bind(&TTVMRichtungsdaten::MyDragOver, this, _1, _2, _3, _4);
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
    return AVirtualTreeViewNode != nullptr ? dynamic_cast<TRDBaseNode*>(AVirtualTreeViewNode->Data()) : nullptr;
}

TRDBaseNode* TTVMRichtungsdaten::GetFocusedNode() const
{
    return Tree() != nullptr ? GetNode(Tree()->FocusedNode()) : nullptr;
}

void TTVMRichtungsdaten::SetFocusedNode(TRDBaseNode* AValue)
{
    TVirtualStringTree* tree = Tree();
    if (tree == nullptr)
        return;
    tree->clearSelection();
    TVirtualNode* row = FindVirtualNode(AValue);
    if (row != nullptr)
        tree->SetSelected(row, true);
    tree->SetFocusedNode(row);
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
    ASender->SetCheckBox(ANode, true);
    ASender->SetChecked(ANode, node != nullptr && node->GetChecked());
}

void TTVMRichtungsdaten::MyChecked(TVirtualStringTree* ASender, TVirtualNode* ANode)
{
    // The ancestors that checking checks too follow through their node-changed notifications.
    if (TRDBaseNode* node = GetNode(ANode))
        node->SetChecked(ANode->Checked());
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
    auto* node = dynamic_cast<TRDListWithDataNode*>(GetFocusedNode());
    // A root never leaves its place.
    if (node == nullptr || IsRoot(node))
    {
        SystemBeep();
        return nullptr;
    }
    return std::make_unique<TDDIRichtungsdaten>(ASender, FPlotInfo, node);
}

bool TTVMRichtungsdaten::MyDragOver(TVirtualStringTree* ASender, TDDIBase& ASource, TVirtualNode* ATarget,
                                    TDropMode ADropMode)
{
    if (ASender != Tree())
        return false;
    return DragDropManager().Accept(ASource, GetNode(ATarget), ADropMode);
}

void TTVMRichtungsdaten::MyDragDrop(TVirtualStringTree* ASender, TDDIBase& ASource, TVirtualNode* ATarget,
                                    TDropMode ADropMode)
{
    if (ASender != Tree())
        return;
    DragDropManager().Execute(ASource, GetNode(ATarget), ADropMode);
}

bool TTVMRichtungsdaten::DropQuery(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget,
                                   TDropMode ADropMode)
{
    const auto* dragged = dynamic_cast<const TRDListWithDataNode*>(ADragDropMessage.DraggedObject());
    if (dragged == nullptr || IsRoot(dragged))
        return false;
    const auto* target = ADropTarget.As<TRDBaseNode>();
    const bool targetIsDaten = dynamic_cast<const TRDDatenNode*>(target) != nullptr;
    if (!targetIsDaten && dynamic_cast<const TRDListWithDataNode*>(target) == nullptr)
        return false;
    // A group or list is never dropped onto a line or plane list.
    if (ADropMode == dmOnNode && !targetIsDaten && dynamic_cast<const TRDFolderNode*>(target) == nullptr)
        return false;
    // Above or below a root is outside the data tree.
    if ((ADropMode == dmAbove || ADropMode == dmBelow) && IsRoot(target))
        return false;
    // Into its own subtree a node can only be copied.
    for (const TBaseNode* node = target; node != nullptr; node = node->Parent())
        if (node == dragged)
            return ADragDropMessage.KeyControlPressed();
    return true;
}

std::unique_ptr<TRDBaseNode> TTVMRichtungsdaten::TakeNode(const TDDIBase& ADragDropMessage)
{
    auto* dragged = dynamic_cast<TRDBaseNode*>(ADragDropMessage.DraggedObject());
    if (dragged == nullptr)
        return nullptr;
    if (ADragDropMessage.KeyControlPressed())
    {
        std::unique_ptr<TBaseNode> copy = dragged->Clone();
        if (dynamic_cast<TRDBaseNode*>(copy.get()) == nullptr)
            return nullptr;
        return std::unique_ptr<TRDBaseNode>(static_cast<TRDBaseNode*>(copy.release()));
    }
    // The node may come from another window's document.
    const auto* drag = dynamic_cast<const TDDIRichtungsdaten*>(&ADragDropMessage);
    if (drag == nullptr || drag->PlotInfo() == nullptr)
        return nullptr;
    return drag->PlotInfo()->Extract(dragged);
}

void TTVMRichtungsdaten::DropOnDatenNode(const TDDIBase& ADragDropMessage, const TDragDropObject&)
{
    std::unique_ptr<TRDBaseNode> node = TakeNode(ADragDropMessage);
    if (!node)
        return;
    TRDDatenNode* daten = FPlotInfo->Daten();
    // Taken after the node went out, which may have been the first entry itself.
    TRDBaseNode* before = daten->Count() > 0 ? daten->Nodes(0) : nullptr;
    FPlotInfo->AddNode(daten, std::move(node), before);
}

void TTVMRichtungsdaten::DropBelowDatenNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    DropOnDatenNode(ADragDropMessage, ADropTarget);
}

void TTVMRichtungsdaten::DropOnFolder(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    auto* folder = ADropTarget.As<TRDFolderNode>();
    if (folder == nullptr)
        return;
    if (std::unique_ptr<TRDBaseNode> node = TakeNode(ADragDropMessage))
        FPlotInfo->AddNode(folder, std::move(node), nullptr);
}

void TTVMRichtungsdaten::DropAbove(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    auto* target = ADropTarget.As<TRDBaseNode>();
    auto* parent = target != nullptr ? dynamic_cast<TRDListNode*>(target->Parent()) : nullptr;
    // Checked before the node is taken: a drop that cannot land must not lose it.
    if (parent == nullptr)
        return;
    if (std::unique_ptr<TRDBaseNode> node = TakeNode(ADragDropMessage))
        FPlotInfo->AddNode(parent, std::move(node), target);
}

void TTVMRichtungsdaten::DropBelow(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    auto* target = ADropTarget.As<TRDBaseNode>();
    auto* parent = target != nullptr ? dynamic_cast<TRDListNode*>(target->Parent()) : nullptr;
    if (parent == nullptr)
        return;
    std::unique_ptr<TRDBaseNode> node = TakeNode(ADragDropMessage);
    if (!node)
        return;
    // The position after the node went out: moving inside one list lands right below the target.
    const int index = parent->IndexOf(target);
    TRDBaseNode* before = index >= 0 && index + 1 < parent->Count() ? parent->Nodes(index + 1) : nullptr;
    FPlotInfo->AddNode(parent, std::move(node), before);
}

void TTVMRichtungsdaten::DropDataOnNode(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget)
{
    const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&ADragDropMessage);
    auto* list = ADropTarget.As<TRDLinearListNode>();
    if (selection == nullptr || selection->Container() == nullptr || list == nullptr)
        return;
    list->Import(*selection->Container(), ADragDropMessage.KeyControlPressed());
}

// --- The document's notifications ----------------------------------------------------------------

void TTVMRichtungsdaten::NodesHaveChanged(int, TObject* APayload)
{
    if (const auto* added = dynamic_cast<const TNodeHasBeenAdded*>(APayload))
        ProcessAddNode(*added);
    else if (const auto* removed = dynamic_cast<const TNodeWillBeRemoved*>(APayload))
        ProcessRemoveNode(*removed);
    else if (const auto* changed = dynamic_cast<const TNodeHasChanged*>(APayload))
        ProcessNodeHasChanged(*changed);
    else if (dynamic_cast<const TTreeHasChanged*>(APayload) != nullptr)
        ProcessTreeHasChanged();
}

void TTVMRichtungsdaten::ProcessTreeHasChanged()
{
    TVirtualStringTree* tree = Tree();
    if (tree == nullptr || FPlotInfo == nullptr)
        return;
    tree->Clear();
    const TRDListNode* roots[] = {FPlotInfo->Diagramm(), FPlotInfo->Statistik(), FPlotInfo->Isolinien(),
                                  FPlotInfo->Daten()};
    for (const TRDListNode* root : roots)
        AddChildren(tree->AddChild(nullptr, const_cast<TRDListNode*>(root)), *root);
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
    tree->Expand(AVirtualNode);
    tree->viewport()->update();
}

void TTVMRichtungsdaten::ProcessAddNode(const TNodeHasBeenAdded& APayload)
{
    TVirtualStringTree* tree = Tree();
    if (tree == nullptr)
        return;
    TVirtualNode* parentRow = FindVirtualNode(APayload.Node());
    TVirtualNode* beforeRow = APayload.BeforeNode() != nullptr ? FindVirtualNode(APayload.BeforeNode()) : nullptr;
    auto* child = dynamic_cast<TRDBaseNode*>(APayload.ChildNode());
    TVirtualNode* row = beforeRow != nullptr && beforeRow->Parent() == parentRow ? tree->InsertBefore(beforeRow, child)
                                                                                 : tree->AddChild(parentRow, child);
    if (const auto* list = dynamic_cast<const TRDListNode*>(child))
        AddChildren(row, *list);
    if (parentRow != nullptr)
        tree->Expand(parentRow);
    tree->viewport()->update();
}

void TTVMRichtungsdaten::ProcessRemoveNode(const TNodeWillBeRemoved& APayload)
{
    TVirtualNode* row = FindVirtualNode(APayload.Node());
    // A node taken out has no parent any more: then no row keeps the focus.
    SetFocusedNode(APayload.Node() != nullptr ? dynamic_cast<TRDBaseNode*>(APayload.Node()->Parent()) : nullptr);
    RemoveNodeWithChildren(row);
}

void TTVMRichtungsdaten::ProcessNodeHasChanged(const TNodeHasChanged& APayload)
{
    const auto* node = dynamic_cast<const TRDBaseNode*>(APayload.Node());
    TVirtualNode* row = FindVirtualNode(node);
    if (node == nullptr || row == nullptr)
        return;
    Tree()->SetChecked(row, node->GetChecked());
    Tree()->viewport()->update();
}
