#include "TVMBase.h"

#include "Mathematik/Exceptions.h"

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
    }
}

TVirtualNode* TTVMBase::FindVirtualNode(const TObject* AUserData) const
{
    if (!FTree)
        return nullptr;
    for (TVirtualNode* node = FTree->GetFirst(); node != nullptr; node = FTree->GetNext(node))
    {
        if (node->Data() == AUserData)
            return node;
    }
    return nullptr;
}

void TTVMBase::RemoveNodeWithChildren(TVirtualNode* AVirtualNode)
{
    if (AVirtualNode == nullptr || !FTree)
        return;
    // Each removed child's next sibling moves into its place.
    while (AVirtualNode->ChildCount() > 0)
        RemoveNodeWithChildren(AVirtualNode->Child(0));
    FTree->DeleteNode(AVirtualNode);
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
