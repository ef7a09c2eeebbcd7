#include "VirtualStringTree.h"

#include "Mathematik/ScopedValue.h"
#include "UI/Base/DragDropSupport.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>

#include <algorithm>
#include <iterator>
#include <utility>

int TVirtualNode::IndexOf(const TVirtualNode* AChild) const
{
    if (AChild == nullptr || AChild->FIndex < 0 || AChild->FIndex >= ChildCount() || Child(AChild->FIndex) != AChild)
        return -1;
    return AChild->FIndex;
}

void TVirtualNode::RenumberChildren(std::size_t AFirst)
{
    for (std::size_t i = AFirst; i < FChildren.size(); ++i)
        FChildren[i]->FIndex = static_cast<int>(i);
}

// --- TVirtualTreeModel ---------------------------------------------------------------------------

namespace
{

TVirtualNode* ContainerOf(const TVirtualNode* ANode, TVirtualNode* ARoot)
{
    return ANode->Parent() != nullptr ? ANode->Parent() : ARoot;
}

} // namespace

TVirtualTreeModel::TVirtualTreeModel(TVirtualStringTree* ATree)
    : QAbstractItemModel(ATree), FTree(ATree), FRoot(std::make_unique<TVirtualNode>(nullptr, nullptr))
{
}

QModelIndex TVirtualTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    const TVirtualNode* parent = AParent.isValid() ? NodeOf(AParent) : FRoot.get();
    if (parent == nullptr || AColumn != 0 || ARow < 0 || ARow >= parent->ChildCount())
        return {};
    return createIndex(ARow, AColumn, parent->Child(ARow));
}

QModelIndex TVirtualTreeModel::parent(const QModelIndex& AChild) const
{
    const TVirtualNode* node = NodeOf(AChild);
    return node == nullptr ? QModelIndex() : IndexOf(node->Parent());
}

int TVirtualTreeModel::rowCount(const QModelIndex& AParent) const
{
    if (AParent.isValid() && AParent.column() != 0)
        return 0;
    const TVirtualNode* node = AParent.isValid() ? NodeOf(AParent) : FRoot.get();
    return node == nullptr ? 0 : node->ChildCount();
}

int TVirtualTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TVirtualTreeModel::data(const QModelIndex& AIndex, int ARole) const
{
    TVirtualNode* node = NodeOf(AIndex);
    if (node == nullptr)
        return {};
    switch (ARole)
    {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FTree->OnGetText ? QString::fromStdString(FTree->OnGetText(FTree, node, AIndex.column())) : QString();
    case Qt::CheckStateRole:
        if (!node->CheckBox())
            return {};
        return node->Checked() ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool TVirtualTreeModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    TVirtualNode* node = NodeOf(AIndex);
    if (node == nullptr)
        return false;
    if (ARole == Qt::CheckStateRole && node->CheckBox())
    {
        node->FChecked = AValue.toInt() == Qt::Checked;
        RowChanged(node);
        if (FTree->OnChecked)
            FTree->OnChecked(FTree, node);
        return true;
    }
    if (ARole == Qt::EditRole)
    {
        if (FTree->OnNewText)
            FTree->OnNewText(FTree, node, AIndex.column(), AValue.toString().toStdString());
        RowChanged(node);
        return true;
    }
    return false;
}

Qt::ItemFlags TVirtualTreeModel::flags(const QModelIndex& AIndex) const
{
    TVirtualNode* node = NodeOf(AIndex);
    if (node == nullptr)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (node->CheckBox())
        result |= Qt::ItemIsUserCheckable;
    if (FTree->OnEditing && FTree->OnEditing(FTree, node, AIndex.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

QStringList TVirtualTreeModel::mimeTypes() const
{
    return {TDDIMimeData::MimeType()};
}

Qt::DropActions TVirtualTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

TVirtualNode* TVirtualTreeModel::NodeOf(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || AIndex.model() != this)
        return nullptr;
    return static_cast<TVirtualNode*>(AIndex.internalPointer());
}

QModelIndex TVirtualTreeModel::IndexOf(const TVirtualNode* ANode) const
{
    if (ANode == nullptr || ANode == FRoot.get())
        return {};
    const int row = ContainerOf(ANode, FRoot.get())->IndexOf(ANode);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TVirtualNode*>(ANode));
}

TVirtualNode* TVirtualTreeModel::Insert(TVirtualNode* AParent, int APosition, TObject* AData)
{
    TVirtualNode* container = AParent != nullptr ? AParent : FRoot.get();
    const int position = std::clamp(APosition, 0, container->ChildCount());
    if (!FRefilling)
        beginInsertRows(IndexOf(AParent), position, position);
    auto node = std::make_unique<TVirtualNode>(AParent, AData);
    TVirtualNode* result = node.get();
    container->FChildren.insert(container->FChildren.begin() + position, std::move(node));
    container->RenumberChildren(static_cast<std::size_t>(position));
    FRowsOfData.emplace(AData, result);
    if (!FRefilling)
        endInsertRows();
    return result;
}

void TVirtualTreeModel::RemoveLeaf(TVirtualNode* ANode)
{
    TVirtualNode* container = ContainerOf(ANode, FRoot.get());
    const int row = container->IndexOf(ANode);
    if (row < 0)
        return;
    beginRemoveRows(IndexOf(ANode->Parent()), row, row);
    const auto [first, last] = FRowsOfData.equal_range(ANode->Data());
    const auto entry = std::find_if(first, last, [ANode](const auto& AEntry) { return AEntry.second == ANode; });
    if (entry != last)
        FRowsOfData.erase(entry);
    container->FChildren.erase(container->FChildren.begin() + row);
    container->RenumberChildren(static_cast<std::size_t>(row));
    endRemoveRows();
}

void TVirtualTreeModel::Clear()
{
    Refill([] {});
}

void TVirtualTreeModel::Refill(const std::function<void()>& AFill)
{
    beginResetModel();
    FRoot->FChildren.clear();
    FRowsOfData.clear();
    // The reset ends also when the fill raises: the views must not be left inside it.
    try
    {
        const TScopedValue refilling(FRefilling, true);
        AFill();
    }
    catch (...)
    {
        endResetModel();
        throw;
    }
    endResetModel();
}

TVirtualNode* TVirtualTreeModel::FindRow(const TObject* AData) const
{
    const auto [first, last] = FRowsOfData.equal_range(AData);
    if (first == last)
        return nullptr;
    if (std::next(first) == last)
        return first->second;
    // An object shown in several rows: the first of them in document order.
    for (TVirtualNode* node = FTree->GetFirst(); node != nullptr; node = FTree->GetNext(node))
        if (node->Data() == AData)
            return node;
    return nullptr;
}

void TVirtualTreeModel::RowChanged(TVirtualNode* ANode)
{
    // The reset that ends a refill tells the views of every row.
    if (FRefilling)
        return;
    const QModelIndex index = IndexOf(ANode);
    if (index.isValid())
        emit dataChanged(index, index);
}

// --- TVirtualTreeDelegate ------------------------------------------------------------------------

TVirtualTreeDelegate::TVirtualTreeDelegate(TVirtualStringTree* ATree) : QStyledItemDelegate(ATree), FTree(ATree) {}

void TVirtualTreeDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const
{
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    if (FTree->OnDrawText)
        FTree->OnDrawText(FTree, *AOption, FTree->Model()->NodeOf(AIndex), AIndex.column());
}

// --- TVirtualStringTree --------------------------------------------------------------------------

TVirtualStringTree::TVirtualStringTree(QWidget* AParent) : QTreeView(AParent), FModel(new TVirtualTreeModel(this))
{
    setModel(FModel);
    setItemDelegate(new TVirtualTreeDelegate(this));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& ACurrent, const QModelIndex&) { CurrentChanged(ACurrent); });
}

TVirtualStringTree::~TVirtualStringTree()
{
    // The rows go with the model; nobody is to be told about the focus while they do.
    OnFocusChanged = nullptr;
    OnDrawText = nullptr;
}

TVirtualNode* TVirtualStringTree::AddChild(TVirtualNode* AParent, TObject* AData)
{
    TVirtualNode* container = AParent != nullptr ? AParent : FModel->Root();
    TVirtualNode* node = FModel->Insert(AParent, container->ChildCount(), AData);
    if (OnInitNode)
        OnInitNode(this, node);
    return node;
}

TVirtualNode* TVirtualStringTree::InsertBefore(TVirtualNode* ABefore, TObject* AData)
{
    TVirtualNode* parent = ABefore->Parent();
    const int position = (parent != nullptr ? parent : FModel->Root())->IndexOf(ABefore);
    TVirtualNode* node = FModel->Insert(parent, position, AData);
    if (OnInitNode)
        OnInitNode(this, node);
    return node;
}

void TVirtualStringTree::DeleteNode(TVirtualNode* ANode)
{
    while (ANode->ChildCount() > 0)
        DeleteNode(ANode->Child(ANode->ChildCount() - 1));
    FModel->RemoveLeaf(ANode);
}

void TVirtualStringTree::Clear()
{
    FModel->Clear();
}

void TVirtualStringTree::Refill(const std::function<void()>& AFill)
{
    FExpandAfterRefill.clear();
    FModel->Refill(AFill);
    // Right after the reset the view only notes each row to expand, for its next layout.
    for (TVirtualNode* node : std::exchange(FExpandAfterRefill, {}))
        expand(FModel->IndexOf(node));
}

TVirtualNode* TVirtualStringTree::GetFirst() const
{
    return FModel->Root()->ChildCount() > 0 ? FModel->Root()->Child(0) : nullptr;
}

TVirtualNode* TVirtualStringTree::GetNext(const TVirtualNode* ANode) const
{
    if (ANode->ChildCount() > 0)
        return ANode->Child(0);
    for (const TVirtualNode* node = ANode; node != nullptr; node = node->Parent())
    {
        const TVirtualNode* container = node->Parent() != nullptr ? node->Parent() : FModel->Root();
        const int next = container->IndexOf(node) + 1;
        if (next < container->ChildCount())
            return container->Child(next);
    }
    return nullptr;
}

int TVirtualStringTree::RowCount() const
{
    int count = 0;
    for (const TVirtualNode* node = GetFirst(); node != nullptr; node = GetNext(node))
        ++count;
    return count;
}

TVirtualNode* TVirtualStringTree::FocusedNode() const
{
    return FModel->NodeOf(currentIndex());
}

void TVirtualStringTree::SetFocusedNode(TVirtualNode* ANode)
{
    selectionModel()->setCurrentIndex(FModel->IndexOf(ANode), QItemSelectionModel::NoUpdate);
}

void TVirtualStringTree::SetSelected(TVirtualNode* ANode, bool ASelected)
{
    selectionModel()->select(FModel->IndexOf(ANode),
                             ASelected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TVirtualStringTree::Expand(TVirtualNode* ANode)
{
    if (FModel->Refilling())
        FExpandAfterRefill.push_back(ANode);
    else
        expand(FModel->IndexOf(ANode));
}

bool TVirtualStringTree::IsExpanded(TVirtualNode* ANode) const
{
    return isExpanded(FModel->IndexOf(ANode));
}

QRect TVirtualStringTree::RowRect(TVirtualNode* ANode) const
{
    return visualRect(FModel->IndexOf(ANode));
}

void TVirtualStringTree::SetCheckBox(TVirtualNode* ANode, bool AHasCheckBox)
{
    ANode->FCheckBox = AHasCheckBox;
    FModel->RowChanged(ANode);
}

void TVirtualStringTree::SetChecked(TVirtualNode* ANode, bool AChecked)
{
    ANode->FChecked = AChecked;
    FModel->RowChanged(ANode);
}

void TVirtualStringTree::CurrentChanged(const QModelIndex& ACurrent)
{
    if (OnFocusChanged)
        OnFocusChanged(this, FModel->NodeOf(ACurrent), ACurrent.isValid() ? ACurrent.column() : 0);
}

void TVirtualStringTree::startDrag(Qt::DropActions /*ASupportedActions*/)
{
    if (!OnStartDrag)
        return;
    std::unique_ptr<TObject> dragObject = OnStartDrag(this);
    if (dragObject)
        ExecuteDrag(this, std::move(dragObject));
}

void TVirtualStringTree::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Our drags enter whatever action they propose; the moves decide.
    if (DragItemOf(AEvent) == nullptr)
    {
        AEvent->ignore();
        return;
    }
    setState(DraggingState);
    AEvent->accept();
}

void TVirtualStringTree::dragMoveEvent(QDragMoveEvent* AEvent)
{
    // The view works out the drop position and shows it; the answer is ours.
    QTreeView::dragMoveEvent(AEvent);
    TDDIBase* source = DragObjectOf(AEvent);
    if (source == nullptr)
    {
        AEvent->ignore();
        return;
    }
    TVirtualNode* target = nullptr;
    const TDropMode mode = DropModeAt(AEvent->position().toPoint(), target);
    AnswerDragMove(AEvent, *source, OnDragOver && OnDragOver(this, *source, target, mode), this);
}

void TVirtualStringTree::dragLeaveEvent(QDragLeaveEvent* AEvent)
{
    HideDropTip();
    QTreeView::dragLeaveEvent(AEvent);
}

void TVirtualStringTree::dropEvent(QDropEvent* AEvent)
{
    HideDropTip();
    TDDIBase* source = DragObjectOf(AEvent);
    TVirtualNode* target = nullptr;
    const TDropMode mode = DropModeAt(AEvent->position().toPoint(), target);
    setState(NoState);
    viewport()->update();
    if (source == nullptr || !OnDragDrop)
    {
        AEvent->ignore();
        return;
    }
    AEvent->acceptProposedAction();
    OnDragDrop(this, *source, target, mode);
}

TDropMode TVirtualStringTree::DropModeAt(const QPoint& APosition, TVirtualNode*& ATarget) const
{
    ATarget = FModel->NodeOf(indexAt(APosition));
    if (ATarget == nullptr)
        return dmNowhere;
    switch (dropIndicatorPosition())
    {
    case QAbstractItemView::AboveItem:
        return dmAbove;
    case QAbstractItemView::BelowItem:
        return dmBelow;
    case QAbstractItemView::OnItem:
        return dmOnNode;
    default:
        return dmNowhere;
    }
}
