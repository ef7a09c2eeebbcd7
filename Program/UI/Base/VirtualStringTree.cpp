#include "VirtualStringTree.h"

#include "Mathematik/ScopedValue.h"
#include "Model/Base/FreeAway.h"
#include "UI/Base/DragDropSupport.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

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

const std::vector<int>& TVirtualNode::ShownBefore() const
{
    if (FShownBefore.empty())
    {
        FShownBefore.reserve(FChildren.size() + 1);
        int rows = 0;
        FShownBefore.push_back(0);
        for (const auto& child : FChildren)
            FShownBefore.push_back(rows += child->ShownRows());
    }
    return FShownBefore;
}

void TVirtualNode::ShiftShownBehind(std::size_t AChild, int ADelta)
{
    for (std::size_t i = AChild + 1; i < FShownBefore.size(); ++i)
        FShownBefore[i] += ADelta;
}

int TVirtualNode::ChildAtShownRow(int ARow) const
{
    const std::vector<int>& before = ShownBefore();
    return static_cast<int>(std::upper_bound(before.begin(), before.end(), ARow) - before.begin()) - 1;
}

namespace
{

TVirtualNode* ContainerOf(const TVirtualNode* ANode, TVirtualNode* ARoot)
{
    return ANode->Parent() != nullptr ? ANode->Parent() : ARoot;
}

} // namespace

// --- TVirtualRows --------------------------------------------------------------------------------

TVirtualRows::TVirtualRows() : FRoot(std::make_unique<TVirtualNode>(nullptr, nullptr)) {}

TVirtualNode* TVirtualRows::First() const
{
    return FRoot->ChildCount() > 0 ? FRoot->Child(0) : nullptr;
}

TVirtualNode* TVirtualRows::Next(const TVirtualNode* ANode) const
{
    if (ANode->ChildCount() > 0)
        return ANode->Child(0);
    for (const TVirtualNode* node = ANode; node != nullptr; node = node->Parent())
    {
        const TVirtualNode* container = ContainerOf(node, FRoot.get());
        const int next = container->IndexOf(node) + 1;
        if (next < container->ChildCount())
            return container->Child(next);
    }
    return nullptr;
}

TVirtualNode* TVirtualRows::FindRow(const TObject* AData) const
{
    const auto [first, last] = FRowsOfData.equal_range(AData);
    if (first == last)
        return nullptr;
    if (std::next(first) == last)
        return first->second;
    // An object shown in several rows: the first of them in document order.
    for (TVirtualNode* node = First(); node != nullptr; node = Next(node))
        if (node->Data() == AData)
            return node;
    return nullptr;
}

TVirtualNode* TVirtualRows::Insert(TVirtualNode* AParent, int APosition, TObject* AData)
{
    TVirtualNode* container = AParent != nullptr ? AParent : FRoot.get();
    const int position = std::clamp(APosition, 0, container->ChildCount());
    auto node = std::make_unique<TVirtualNode>(AParent, AData);
    TVirtualNode* result = node.get();
    container->FChildren.insert(container->FChildren.begin() + position, std::move(node));
    container->RenumberChildren(static_cast<std::size_t>(position));
    FRowsOfData.emplace(AData, result);
    // The new child starts where the one it moved along started, and shows one row.
    if (auto& before = container->FShownBefore; !before.empty())
    {
        before.insert(before.begin() + position + 1, before[static_cast<std::size_t>(position)]);
        container->ShiftShownBehind(static_cast<std::size_t>(position), 1);
    }
    AddShown(container, 1);
    return result;
}

void TVirtualRows::RemoveLeaf(TVirtualNode* ANode)
{
    TVirtualNode* container = ContainerOf(ANode, FRoot.get());
    const int row = container->IndexOf(ANode);
    if (row < 0)
        return;
    const auto [first, last] = FRowsOfData.equal_range(ANode->Data());
    const auto entry = std::find_if(first, last, [ANode](const auto& AEntry) { return AEntry.second == ANode; });
    if (entry != last)
        FRowsOfData.erase(entry);
    const int rows = ANode->ShownRows();
    if (auto& before = container->FShownBefore; !before.empty())
    {
        before.erase(before.begin() + row + 1);
        container->ShiftShownBehind(static_cast<std::size_t>(row), -rows);
    }
    AddShown(container, -rows);
    container->FChildren.erase(container->FChildren.begin() + row);
    container->RenumberChildren(static_cast<std::size_t>(row));
}

void TVirtualRows::SetExpanded(TVirtualNode* ANode, bool AExpanded)
{
    if (ANode->FExpanded == AExpanded)
        return;
    ANode->FExpanded = AExpanded;
    if (ANode->FShownBelow == 0)
        return;
    const int delta = AExpanded ? ANode->FShownBelow : -ANode->FShownBelow;
    TVirtualNode* container = ContainerOf(ANode, FRoot.get());
    container->ShiftShownBehind(static_cast<std::size_t>(ANode->FIndex), delta);
    AddShown(container, delta);
}

void TVirtualRows::Replace(const TObject* AOld, TObject* ANew)
{
    const auto [first, last] = FRowsOfData.equal_range(AOld);
    std::vector<TVirtualNode*> rows;
    for (auto entry = first; entry != last; ++entry)
        rows.push_back(entry->second);
    FRowsOfData.erase(first, last);
    for (TVirtualNode* row : rows)
    {
        row->FData = ANew;
        FRowsOfData.emplace(ANew, row);
    }
}

void TVirtualRows::CountShownRows() const
{
    // A few children are counted quickly enough when the view asks.
    constexpr int CManyChildren = 64;
    if (FRoot->ChildCount() >= CManyChildren)
        FRoot->ShownBefore();
    for (const TVirtualNode* node = First(); node != nullptr; node = Next(node))
        if (node->ChildCount() >= CManyChildren)
            node->ShownBefore();
}

void TVirtualRows::AddShown(TVirtualNode* AContainer, int ADelta)
{
    for (TVirtualNode* node = AContainer;;)
    {
        node->FShownBelow += ADelta;
        if (node == FRoot.get() || !node->FExpanded)
            return;
        TVirtualNode* container = ContainerOf(node, FRoot.get());
        container->ShiftShownBehind(static_cast<std::size_t>(node->FIndex), ADelta);
        node = container;
    }
}

// --- TVirtualTreeModel ---------------------------------------------------------------------------

TVirtualTreeModel::TVirtualTreeModel(TVirtualStringTree* ATree) : QAbstractItemModel(ATree), FTree(ATree) {}

QModelIndex TVirtualTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    const TVirtualNode* parent = AParent.isValid() ? NodeOf(AParent) : Root();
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
    const TVirtualNode* node = AParent.isValid() ? NodeOf(AParent) : Root();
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
    if (ANode == nullptr || ANode == Root())
        return {};
    const int row = ContainerOf(ANode, Root())->IndexOf(ANode);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TVirtualNode*>(ANode));
}

TVirtualNode* TVirtualTreeModel::Insert(TVirtualNode* AParent, int APosition, TObject* AData,
                                        const std::function<void(TVirtualNode* ARow)>& AMake)
{
    const int position = std::clamp(APosition, 0, (AParent != nullptr ? AParent : Root())->ChildCount());
    beginInsertRows(IndexOf(AParent), position, position);
    TVirtualNode* result = FRows.Insert(AParent, position, AData);
    // Also when AMake fails: the row is in.
    const auto end = qScopeGuard([this] { endInsertRows(); });
    AMake(result);
    return result;
}

void TVirtualTreeModel::RemoveLeaf(TVirtualNode* ANode)
{
    const int row = ContainerOf(ANode, Root())->IndexOf(ANode);
    if (row < 0)
        return;
    beginRemoveRows(IndexOf(ANode->Parent()), row, row);
    FRows.RemoveLeaf(ANode);
    endRemoveRows();
}

void TVirtualTreeModel::Adopt(TVirtualRows& ARows)
{
    beginResetModel();
    std::swap(FRows, ARows);
    endResetModel();
}

void TVirtualTreeModel::RowChanged(TVirtualNode* ANode)
{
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

TVirtualStringTree::TVirtualStringTree(QWidget* AParent)
    : QAbstractItemView(AParent), FModel(new TVirtualTreeModel(this))
{
    setModel(FModel);
    setItemDelegate(new TVirtualTreeDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    // One column as wide as the view: a text too long for it is elided, as in a tree's only column.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& ACurrent, const QModelIndex&) { CurrentChanged(ACurrent); });
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleDelayedItemsLayout(); });
}

TVirtualStringTree::~TVirtualStringTree()
{
    // The rows go with the model; nobody is to be told about the focus while they do.
    OnFocusChanged = nullptr;
    OnDrawText = nullptr;
}

TVirtualNode* TVirtualStringTree::AddChild(TVirtualNode* AParent, TObject* AData, const TFillBelow& AFillBelow)
{
    return InsertRow(AParent, (AParent != nullptr ? AParent : Rows().Root())->ChildCount(), AData, AFillBelow);
}

TVirtualNode* TVirtualStringTree::InsertBefore(TVirtualNode* ABefore, TObject* AData, const TFillBelow& AFillBelow)
{
    TVirtualNode* parent = ABefore->Parent();
    return InsertRow(parent, (parent != nullptr ? parent : Rows().Root())->IndexOf(ABefore), AData, AFillBelow);
}

void TVirtualStringTree::DeleteNode(TVirtualNode* ANode)
{
    while (ANode->ChildCount() > 0)
        DeleteNode(ANode->Child(ANode->ChildCount() - 1));
    FModel->RemoveLeaf(ANode);
}

void TVirtualStringTree::Clear()
{
    Refill([] {});
}

void TVirtualStringTree::Refill(const std::function<void()>& AFill)
{
    TVirtualRows rows;
    try
    {
        FillApart(rows, AFill);
    }
    catch (...)
    {
        // What was added until then is shown: the rows before may show objects that are gone.
        Adopt(std::move(rows));
        throw;
    }
    Adopt(std::move(rows));
}

namespace
{

// The rows a thread prepares for a tree (TVirtualStringTree::Prepare).
struct TPreparing
{
    const TVirtualStringTree* Tree = nullptr;
    TVirtualRows* Rows = nullptr;
};
thread_local TPreparing tPreparing;

} // namespace

TVirtualNode* TVirtualStringTree::InsertRow(TVirtualNode* AParent, int APosition, TObject* AData,
                                            const TFillBelow& AFillBelow)
{
    const auto make = [&](TVirtualNode* ARow)
    {
        // The view knows nothing of ARow yet: its handler sets it up, and the rows below it go in,
        // as rows made apart do.
        const TScopedValue preparing(tPreparing, TPreparing{this, &Rows()});
        if (OnInitNode)
            OnInitNode(this, ARow);
        if (AFillBelow)
            AFillBelow(ARow);
    };
    if (!Preparing())
        return FModel->Insert(AParent, APosition, AData, make);
    TVirtualNode* row = Rows().Insert(AParent, APosition, AData);
    make(row);
    return row;
}

bool TVirtualStringTree::Preparing() const
{
    return tPreparing.Tree == this;
}

TVirtualRows& TVirtualStringTree::Rows() const
{
    return Preparing() ? *tPreparing.Rows : FModel->Rows();
}

void TVirtualStringTree::FillApart(TVirtualRows& ARows, const std::function<void()>& AFill)
{
    const TScopedValue preparing(tPreparing, TPreparing{this, &ARows});
    AFill();
}

TVirtualRows TVirtualStringTree::Prepare(const std::function<void()>& AFill)
{
    TVirtualRows rows;
    FillApart(rows, AFill);
    rows.CountShownRows();
    return rows;
}

void TVirtualStringTree::Adopt(TVirtualRows&& ARows)
{
    // The model's reset forgets the focus without a word: the focus goes back to the object it
    // was on where the new rows show it, else the tree tells that no row is focused.
    const TVirtualNode* focused = FocusedNode();
    const TObject* focusedData = focused != nullptr ? focused->Data() : nullptr;
    TVirtualRows rows = std::move(ARows);
    FModel->Adopt(rows);
    if (focused != nullptr)
    {
        if (TVirtualNode* again = FindNode(focusedData))
            SetFocusedNode(again);
        else
            CurrentChanged({});
    }
    // The rows replaced show nothing any more: freeing 2 x 10^5 of them held the window 15 ms.
    LastingFreeAway()(std::move(rows));
}

TVirtualNode* TVirtualStringTree::GetFirst() const
{
    return Rows().First();
}

TVirtualNode* TVirtualStringTree::GetNext(const TVirtualNode* ANode) const
{
    return Rows().Next(ANode);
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
    SetExpanded(ANode, true);
}

void TVirtualStringTree::SetExpanded(TVirtualNode* ANode, bool AExpanded)
{
    if (ANode->Expanded() == AExpanded)
        return;
    Rows().SetExpanded(ANode, AExpanded);
    // Rows made apart are not shown yet.
    if (!Preparing())
        scheduleDelayedItemsLayout();
}

QRect TVirtualStringTree::RowRect(TVirtualNode* ANode) const
{
    return visualRect(FModel->IndexOf(ANode));
}

// --- Layout: every row as high as the others, a row's place counted from the shown rows ---

int TVirtualStringTree::RowHeight() const
{
    if (FRowHeight == 0)
    {
        // What the delegate asks of the style for a row with text and check box.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
        option.text = QStringLiteral("Ag");
        FRowHeight = std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
    }
    return FRowHeight;
}

int TVirtualStringTree::Indentation() const
{
    if (FIndentation == 0)
        FIndentation = std::max(1, style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this));
    return FIndentation;
}

int TVirtualStringTree::RowAtY(int AY) const
{
    const int y = AY + verticalOffset();
    return y < 0 ? -1 : std::min(y / RowHeight(), FModel->ShownRowCount());
}

TVirtualNode* TVirtualStringTree::ShownRow(int ARow) const
{
    if (ARow < 0 || ARow >= FModel->ShownRowCount())
        return nullptr;
    const TVirtualNode* container = FModel->Root();
    int row = ARow;
    for (;;)
    {
        const int child = container->ChildAtShownRow(row);
        row -= container->ShownBefore()[static_cast<std::size_t>(child)];
        if (row == 0)
            return container->Child(child);
        // Below the child's own row: among the rows its children show.
        container = container->Child(child);
        row -= 1;
    }
}

int TVirtualStringTree::ShownRowOf(const TVirtualNode* ANode) const
{
    int row = 0;
    for (const TVirtualNode* node = ANode; node != nullptr; node = node->Parent())
    {
        const TVirtualNode* container = ContainerOf(node, FModel->Root());
        const int index = container->IndexOf(node);
        if (index < 0 || (container != FModel->Root() && !container->Expanded()))
            return -1;
        row += container->ShownBefore()[static_cast<std::size_t>(index)] + (container != FModel->Root() ? 1 : 0);
    }
    return row;
}

namespace
{

int DepthOf(const TVirtualNode* ANode)
{
    int depth = 0;
    for (const TVirtualNode* node = ANode->Parent(); node != nullptr; node = node->Parent())
        ++depth;
    return depth;
}

} // namespace

QRect TVirtualStringTree::visualRect(const QModelIndex& AIndex) const
{
    const TVirtualNode* node = FModel->NodeOf(AIndex);
    const int row = node != nullptr ? ShownRowOf(node) : -1;
    if (row < 0)
        return {};
    // Left of the text one column of indentation per level, the top level's expand marks included.
    const int left = (DepthOf(node) + 1) * Indentation();
    return {left, row * RowHeight() - verticalOffset(), viewport()->width() - left, RowHeight()};
}

QModelIndex TVirtualStringTree::indexAt(const QPoint& APoint) const
{
    return FModel->IndexOf(ShownRow(RowAtY(APoint.y())));
}

TVirtualNode* TVirtualStringTree::ArrowAt(const QPoint& APoint) const
{
    TVirtualNode* node = FModel->NodeOf(indexAt(APoint));
    if (node == nullptr || node->ChildCount() == 0)
        return nullptr;
    const int left = DepthOf(node) * Indentation();
    return APoint.x() >= left && APoint.x() < left + Indentation() ? node : nullptr;
}

void TVirtualStringTree::scrollTo(const QModelIndex& AIndex, ScrollHint AHint)
{
    TVirtualNode* node = FModel->NodeOf(AIndex);
    if (node == nullptr)
        return;
    // A row inside collapsed rows is brought into view by expanding them.
    if (state() == NoState)
        for (TVirtualNode* parent = node->Parent(); parent != nullptr; parent = parent->Parent())
            SetExpanded(parent, true);
    const int row = ShownRowOf(node);
    if (row < 0)
        return;
    // The scroll range follows the rows added, removed, opened and closed so far.
    executeDelayedItemsLayout();
    const int height = RowHeight();
    const int top = row * height;
    const int shown = viewport()->height();
    int value = verticalScrollBar()->value();
    switch (AHint)
    {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + height - shown;
        break;
    case PositionAtCenter:
        value = top - (shown - height) / 2;
        break;
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + height > value + shown)
            value = top + height - shown;
        break;
    }
    verticalScrollBar()->setValue(value);
}

int TVirtualStringTree::sizeHintForColumn(int AColumn) const
{
    if (AColumn != 0)
        return -1;
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Enough rows for what a window shows at first; a tree of thousands is not measured whole.
    constexpr int CRowsMeasured = 1000;
    int result = 0;
    for (int row = 0, count = std::min(FModel->ShownRowCount(), CRowsMeasured); row < count; ++row)
    {
        const TVirtualNode* node = ShownRow(row);
        result = std::max(result, (DepthOf(node) + 1) * Indentation() +
                                      itemDelegate()->sizeHint(option, FModel->IndexOf(node)).width());
    }
    return result;
}

void TVirtualStringTree::reset()
{
    QAbstractItemView::reset();
    updateGeometries();
}

QModelIndex TVirtualStringTree::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers)
{
    const int count = FModel->ShownRowCount();
    TVirtualNode* node = FModel->NodeOf(currentIndex());
    const int row = node != nullptr ? ShownRowOf(node) : -1;
    if (count == 0)
        return {};
    if (row < 0)
        return FModel->IndexOf(ShownRow(0));
    const int page = std::max(1, viewport()->height() / RowHeight());
    int target = row;
    switch (ACursorAction)
    {
    case MoveUp:
    case MovePrevious:
        target = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        target = row + 1;
        break;
    case MovePageUp:
        target = row - page;
        break;
    case MovePageDown:
        target = row + page;
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = count - 1;
        break;
    case MoveLeft:
        // Left closes an open row, and from a closed one goes to its parent.
        if (node->Expanded() && node->ChildCount() > 0)
            SetExpanded(node, false);
        else if (node->Parent() != nullptr)
            return FModel->IndexOf(node->Parent());
        return currentIndex();
    case MoveRight:
        // Right opens a closed row, and from an open one goes to its first child.
        if (node->ChildCount() == 0)
            return currentIndex();
        if (!node->Expanded())
        {
            SetExpanded(node, true);
            return currentIndex();
        }
        return FModel->IndexOf(node->Child(0));
    }
    return FModel->IndexOf(ShownRow(std::clamp(target, 0, count - 1)));
}

int TVirtualStringTree::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void TVirtualStringTree::setSelection(const QRect& ARect, QItemSelectionModel::SelectionFlags ACommand)
{
    const QRect rect = ARect.normalized();
    QItemSelection selection;
    for (int row = std::max(0, RowAtY(rect.top())), last = RowAtY(rect.bottom()); row <= last; ++row)
        if (TVirtualNode* node = ShownRow(row))
        {
            const QModelIndex index = FModel->IndexOf(node);
            selection.select(index, index);
        }
    selectionModel()->select(selection, ACommand);
}

QRegion TVirtualStringTree::visualRegionForSelection(const QItemSelection& ASelection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : ASelection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            region += visualRect(FModel->index(row, 0, range.parent()));
    return region;
}

void TVirtualStringTree::updateGeometries()
{
    const int height = RowHeight();
    const int shown = viewport()->height();
    verticalScrollBar()->setSingleStep(height);
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setRange(0, std::max(0, FModel->ShownRowCount() * height - shown));
    QAbstractItemView::updateGeometries();
}

void TVirtualStringTree::rowsInserted(const QModelIndex& AParent, int AStart, int AEnd)
{
    QAbstractItemView::rowsInserted(AParent, AStart, AEnd);
    scheduleDelayedItemsLayout();
}

void TVirtualStringTree::scrollContentsBy(int ADx, int ADy)
{
    updateEditorGeometries();
    viewport()->scroll(ADx, ADy);
}

void TVirtualStringTree::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange)
    {
        FRowHeight = 0;
        FIndentation = 0;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(AEvent);
}

// --- Painting: the rows on screen alone ---

void TVirtualStringTree::paintEvent(QPaintEvent* AEvent)
{
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    const QRect area = AEvent->rect();
    for (int row = std::max(0, RowAtY(area.top())), last = RowAtY(area.bottom()); row <= last; ++row)
        if (TVirtualNode* node = ShownRow(row))
            DrawRow(painter, node, row);
    if (state() == DraggingState && showDropIndicator() && !FDropIndicator.isNull())
    {
        QStyleOption option;
        option.initFrom(this);
        option.rect = FDropIndicator;
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
    }
}

void TVirtualStringTree::DrawRow(QPainter& APainter, TVirtualNode* ANode, int ARow) const
{
    const QModelIndex index = FModel->IndexOf(ANode);
    const int height = RowHeight();
    const int indentation = Indentation();
    const int depth = DepthOf(ANode);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, ARow * height - verticalOffset(), viewport()->width(), height);
    option.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
    option.state.setFlag(QStyle::State_HasFocus, hasFocus() && index == currentIndex());
    // The row's panel (a selection shown under the expand marks too, where the style says so).
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &APainter, this);

    // The expand mark of the row, then the lines of the levels above where the style draws them.
    QStyleOptionViewItem branch = option;
    const QStyle::State states =
        option.state & (QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Active | QStyle::State_Selected);
    branch.rect = QRect(depth * indentation, option.rect.top(), indentation, height);
    const auto hasNextSibling = [this](const TVirtualNode* ANode)
    { return ANode->FIndex + 1 < ContainerOf(ANode, FModel->Root())->ChildCount(); };
    branch.state = states | QStyle::State_Item;
    branch.state.setFlag(QStyle::State_Sibling, hasNextSibling(ANode));
    branch.state.setFlag(QStyle::State_Children, ANode->ChildCount() > 0);
    branch.state.setFlag(QStyle::State_Open, ANode->Expanded());
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &APainter, this);
    for (const TVirtualNode* above = ANode->Parent(); above != nullptr; above = above->Parent())
    {
        branch.rect.translate(-indentation, 0);
        branch.state = states;
        branch.state.setFlag(QStyle::State_Sibling, hasNextSibling(above));
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &APainter, this);
    }

    option.rect.setLeft((depth + 1) * indentation);
    itemDelegate()->paint(&APainter, option, index);
}

// --- Mouse and keys: expand marks, double clicks and + / - open and close rows ---

void TVirtualStringTree::mousePressEvent(QMouseEvent* AEvent)
{
    if (TVirtualNode* node = ArrowAt(AEvent->position().toPoint()))
    {
        SetExpanded(node, !node->Expanded());
        AEvent->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(AEvent);
}

void TVirtualStringTree::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    const QPoint position = AEvent->position().toPoint();
    // The press of the double click has opened or closed the row already.
    if (ArrowAt(position) != nullptr)
        return;
    QAbstractItemView::mouseDoubleClickEvent(AEvent);
    if (state() == EditingState)
        return;
    TVirtualNode* node = FModel->NodeOf(indexAt(position));
    if (node != nullptr && node->ChildCount() > 0)
        SetExpanded(node, !node->Expanded());
}

void TVirtualStringTree::keyPressEvent(QKeyEvent* AEvent)
{
    TVirtualNode* node = FModel->NodeOf(currentIndex());
    if (node != nullptr && (AEvent->key() == Qt::Key_Plus || AEvent->key() == Qt::Key_Minus))
    {
        SetExpanded(node, AEvent->key() == Qt::Key_Plus);
        AEvent->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(AEvent);
}

void TVirtualStringTree::SetCheckBox(TVirtualNode* ANode, bool AHasCheckBox)
{
    ANode->FCheckBox = AHasCheckBox;
    RowChanged(ANode);
}

void TVirtualStringTree::SetChecked(TVirtualNode* ANode, bool AChecked)
{
    ANode->FChecked = AChecked;
    RowChanged(ANode);
}

void TVirtualStringTree::RowChanged(TVirtualNode* ANode)
{
    // Rows made apart or not yet told are not shown yet.
    if (!Preparing())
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
    // The view works out the drop position; the answer and the indicator are ours.
    QAbstractItemView::dragMoveEvent(AEvent);
    const QPoint position = AEvent->position().toPoint();
    const QRect row = visualRect(indexAt(position));
    const QRect previous = std::exchange(
        FDropIndicator, dropIndicatorPosition() == AboveItem   ? QRect(row.left(), row.top(), row.width(), 0)
                        : dropIndicatorPosition() == BelowItem ? QRect(row.left(), row.bottom() + 1, row.width(), 0)
                        : dropIndicatorPosition() == OnItem    ? row
                                                               : QRect());
    if (previous != FDropIndicator)
        viewport()->update();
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
    FDropIndicator = QRect();
    QAbstractItemView::dragLeaveEvent(AEvent);
}

void TVirtualStringTree::dropEvent(QDropEvent* AEvent)
{
    HideDropTip();
    TDDIBase* source = DragObjectOf(AEvent);
    TVirtualNode* target = nullptr;
    const TDropMode mode = DropModeAt(AEvent->position().toPoint(), target);
    setState(NoState);
    FDropIndicator = QRect();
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
