#include "TVMBase.h"

#include "Mathematik/Exceptions.h"
#include "UI/Base/SystemBeep.h"

#include <array>

namespace
{

// One event a manager may claim: its group, its name for the refusal and how to test and clear it.
struct TEventSlot
{
    unsigned Group;
    const char* Name;
    bool (*IsTaken)(const TVirtualStringTree& ATree);
    void (*Unbind)(TVirtualStringTree& ATree);
};

template <auto AEvent> constexpr TEventSlot Slot(unsigned AGroup, const char* AName)
{
    return {AGroup, AName, [](const TVirtualStringTree& ATree) { return bool(ATree.*AEvent); },
            [](TVirtualStringTree& ATree) { ATree.*AEvent = nullptr; }};
}

// In the order they are checked.
constexpr std::array CEventSlots = {
    Slot<&TVirtualStringTree::OnDragDrop>(TTVMBase::teDragging, "OnDragDrop"),
    Slot<&TVirtualStringTree::OnDragOver>(TTVMBase::teDragging, "OnDragOver"),
    Slot<&TVirtualStringTree::OnStartDrag>(TTVMBase::teDragging, "OnStartDrag"),
    Slot<&TVirtualStringTree::OnGetText>(TTVMBase::teRows, "OnGetText"),
    Slot<&TVirtualStringTree::OnInitNode>(TTVMBase::teRows, "OnInitNode"),
    Slot<&TVirtualStringTree::OnChecked>(TTVMBase::teRows, "OnChecked"),
    Slot<&TVirtualStringTree::OnEditing>(TTVMBase::teEditing, "OnEditing"),
    Slot<&TVirtualStringTree::OnNewText>(TTVMBase::teEditing, "OnNewText"),
};

} // namespace

TTVMBase::TTVMBase(TVirtualStringTree* ATreeView) : FTree(ATreeView)
{
    // Both are checked before either is bound: a refused tree keeps no handler of this manager.
    if (ATreeView->OnFocusChanged)
        throw Exception("Tree.OnFocusChanged bereits zugewiesen");
    if (ATreeView->OnDrawText)
        throw Exception(ATreeView->objectName().toStdString() + ": OnDrawText bereits zugewiesen.");
    ATreeView->OnFocusChanged = [this](TVirtualStringTree*, TVirtualNode* ANode, int) { MyOnFocusChange(ANode); };
    // Bound through the virtual call, so a subclass's override is the one that paints.
    ATreeView->OnDrawText = [this](TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                                   int AColumn) { ProcessDrawText(ASender, AOption, ANode, AColumn); };
}

TTVMBase::~TTVMBase()
{
    if (FTree)
    {
        FTree->OnFocusChanged = nullptr;
        FTree->OnDrawText = nullptr;
        for (const TEventSlot& slot : CEventSlots)
            if ((slot.Group & FClaimedEvents) != 0)
                slot.Unbind(*FTree);
    }
}

void TTVMBase::ClaimEvents(unsigned AEvents)
{
    for (const TEventSlot& slot : CEventSlots)
        if ((slot.Group & AEvents) != 0 && slot.IsTaken(*FTree))
            throw Exception(FTree->objectName().toStdString() + ": " + slot.Name + " bereits zugewiesen.");
    FClaimedEvents |= AEvents;
}

TVirtualNode* TTVMBase::FindVirtualNode(const TObject* AUserData) const
{
    return FTree ? FTree->FindNode(AUserData) : nullptr;
}

void TTVMBase::RemoveNodeWithChildren(TVirtualNode* AVirtualNode)
{
    // The tree removes a row's children depth first itself.
    if (AVirtualNode != nullptr && FTree)
        FTree->DeleteNode(AVirtualNode);
}

void TTVMBase::FocusObject(const TObject* AValue)
{
    if (!FTree)
        return;
    FTree->clearSelection();
    TVirtualNode* row = AValue != nullptr ? FindVirtualNode(AValue) : nullptr;
    if (row != nullptr)
        FTree->SetSelected(row, true);
    FTree->SetFocusedNode(row);
}

void TTVMBase::AddNodeRow(const TNodeHasBeenAdded& APayload, TObject* AChild,
                          const TVirtualStringTree::TFillBelow& AAddChildren)
{
    TVirtualNode* parentRow = FindVirtualNode(APayload.Node());
    TVirtualNode* beforeRow = APayload.BeforeNode() != nullptr ? FindVirtualNode(APayload.BeforeNode()) : nullptr;
    if (beforeRow != nullptr && beforeRow->Parent() == parentRow)
        FTree->InsertBefore(beforeRow, AChild, AAddChildren);
    else
        FTree->AddChild(parentRow, AChild, AAddChildren);
    if (parentRow != nullptr)
        FTree->Expand(parentRow);
    FTree->viewport()->update();
}

void TTVMBase::RemoveNodeRow(const TObject* ANode, const TObject* ANewFocus)
{
    TVirtualNode* row = FindVirtualNode(ANode);
    FocusObject(ANewFocus);
    RemoveNodeWithChildren(row);
}

bool TTVMBase::MayStartDrag(const TBaseNode* ANode)
{
    if (ANode != nullptr && !IsTopOfTree(ANode))
        return true;
    SystemBeep();
    return false;
}

bool TTVMBase::NodeDropAllowed(const TBaseNode* ADragged, const TBaseNode* ATarget, TDropMode ADropMode, bool ACopy)
{
    if (ADragged == nullptr || IsTopOfTree(ADragged) || ATarget == nullptr)
        return false;
    // Above or below a root is outside the tree: refused here, before anything is taken out.
    if ((ADropMode == dmAbove || ADropMode == dmBelow) && IsTopOfTree(ATarget))
        return false;
    return !IsInSubtree(ATarget, ADragged) || ACopy;
}

void TTVMBase::ProcessDrawText(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption, TVirtualNode* ANode,
                               int /*AColumn*/)
{
    const QPalette& palette = ASender->palette();
    if (ANode != nullptr && ANode == ASender->FocusedNode())
    {
        AOption.backgroundBrush = palette.brush(QPalette::Highlight);
        AOption.palette.setColor(QPalette::Text, palette.color(QPalette::HighlightedText));
    }
    else
    {
        AOption.backgroundBrush = palette.brush(QPalette::Base);
        AOption.palette.setColor(QPalette::Text, palette.color(QPalette::Text));
    }
}

void TTVMBase::MyOnFocusChange(TVirtualNode* ANode)
{
    FFocusedNodeHasChanged.Signal(ANode != nullptr ? ANode->Data() : nullptr);
}
