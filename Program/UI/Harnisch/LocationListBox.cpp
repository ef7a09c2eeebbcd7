/*
 * Turns the mouse, key and drag events of a Qt list into calls of the owner's callbacks, passing
 * row numbers and never list items. An empty callback is skipped. A press stores its row and
 * position, a later move compares against them to start a drag, and the start or a release clears
 * the row. Filling and selecting by code run with the list's signals blocked, so those changes are
 * not reported as the user's.
 */
#include "LocationListBox.h"

#include "UI/Base/DragDropSupport.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

TLocationListBox::TLocationListBox(QWidget* AParent) : QListWidget(AParent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The drags are ours: Qt's own item drags would move the entries without the document.
    setDragEnabled(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // The callbacks are looked up when the signal arrives, so the owner may set or replace them
    // after construction.
    connect(this, &QListWidget::currentRowChanged, this,
            [this](int ARow)
            {
                if (OnSelectionChange)
                    OnSelectionChange(ARow);
            });
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* AItem)
            {
                if (OnClickCheck)
                    OnClickCheck(row(AItem), AItem->checkState() == Qt::Checked);
            });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* AItem)
            {
                if (OnEdit)
                    OnEdit(row(AItem));
            });
}

void TLocationListBox::Fill(const std::vector<std::pair<QString, bool>>& AItems, int ASelected)
{
    // Without the blocker, clearing, adding and marking entries would reach OnSelectionChange and
    // OnClickCheck. The blocker inside SetSelected restores the blocked state it found, so the
    // list stays silent to the end.
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& [name, checked] : AItems)
    {
        auto* item = new QListWidgetItem(name, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    SetSelected(ASelected);
}

void TLocationListBox::SetSelected(int AIndex)
{
    const QSignalBlocker blocker(this);
    // An index past the end counts as none, just like -1.
    if (AIndex < 0 || AIndex >= count())
    {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(AIndex);
}

QRect TLocationListBox::TextRect(int AIndex) const
{
    // This rectangle is relative to the viewport, hence the shift at the end. With an entry at
    // left 0, an indicator 13 wide and the viewport at x 1, the text starts at 0 + 13 + 6 + 1 =
    // 20.
    QRect rect = visualItemRect(item(AIndex));
    rect.setLeft(rect.left() + style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 6);
    return rect.translated(viewport()->pos());
}

int TLocationListBox::IndexAt(const QPoint& APoint) const
{
    const QModelIndex index = indexAt(APoint);
    return index.isValid() ? index.row() : -1;
}

void TLocationListBox::keyPressEvent(QKeyEvent* AEvent)
{
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && currentRow() >= 0)
    {
        if (OnEdit)
            OnEdit(currentRow());
        AEvent->accept();
        return;
    }
    QListWidget::keyPressEvent(AEvent);
}

void TLocationListBox::mousePressEvent(QMouseEvent* AEvent)
{
    // The base class goes first, so the selection has already moved when OnMouseDown is called.
    QListWidget::mousePressEvent(AEvent);
    FPressedIndex = AEvent->button() == Qt::LeftButton ? IndexAt(AEvent->position().toPoint()) : -1;
    FPressPosition = AEvent->position().toPoint();
    if (AEvent->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown(FPressedIndex);
}

void TLocationListBox::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (FPressedIndex >= 0 && (AEvent->buttons() & Qt::LeftButton) &&
        (AEvent->position().toPoint() - FPressPosition).manhattanLength() >= QApplication::startDragDistance())
    {
        // Cleared before the callback, so one press starts at most one drag.
        FPressedIndex = -1;
        if (OnStartDrag)
            OnStartDrag();
        return;
    }
    QListWidget::mouseMoveEvent(AEvent);
}

void TLocationListBox::mouseReleaseEvent(QMouseEvent* AEvent)
{
    FPressedIndex = -1;
    QListWidget::mouseReleaseEvent(AEvent);
}

void TLocationListBox::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Entering is answered like a move, so the owner decides from the first position on.
    dragMoveEvent(AEvent);
}

void TLocationListBox::dragMoveEvent(QDragMoveEvent* AEvent)
{
    TObject* source = DragItemOf(AEvent);
    bool accept = false;
    if (OnDragOver)
        OnDragOver(source, IndexAt(AEvent->position().toPoint()), accept);
    // Drags of our own objects are answered with the drag object at hand; others just get the
    // owner's verdict, which stays false without a callback.
    if (auto* dragObject = dynamic_cast<TDragObject*>(source))
        AnswerDragMove(AEvent, *dragObject, accept);
    else
        AEvent->setAccepted(accept);
}

void TLocationListBox::dragLeaveEvent(QDragLeaveEvent* AEvent)
{
    AEvent->accept();
}

void TLocationListBox::dropEvent(QDropEvent* AEvent)
{
    TObject* source = DragItemOf(AEvent);
    if (OnDragDrop)
        OnDragDrop(source, IndexAt(AEvent->position().toPoint()));
    AEvent->acceptProposedAction();
}
