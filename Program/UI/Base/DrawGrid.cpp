#include "DrawGrid.h"

#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "UI/Base/ComboBoxWrapper.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/SystemBeep.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include <algorithm>

namespace
{

// A cell text keeps this distance from the cell's sides.
constexpr int CCellTextMargin = 3;

// The key code OnKeyDown sees for a Qt key; 0 for keys the grid passes on without a code of ours.
int VirtualKeyOf(int AQtKey)
{
    switch (AQtKey)
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_F2:
        return VK_F2;
    default:
        return 0;
    }
}

Qt::Alignment QtAlignmentOf(TAlignment AAlignment)
{
    switch (AAlignment)
    {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Down pressed in the last row of AGrid, as its owner and the grid answer it; true when that added
// a row and the cursor went down into it.
bool DownFromLastRow(TDrawGrid& AGrid)
{
    const int rows = AGrid.RowCount();
    const int row = AGrid.Row();
    AGrid.ProcessKey(VK_DOWN, Qt::NoModifier);
    return AGrid.RowCount() > rows && AGrid.Row() > row;
}

// A key pressed in the open list of a pick-list editor; true when the grid took it. Tab and Enter
// take the highlighted entry and go on, as in the closed list: the list would otherwise keep Tab,
// or end with Enter where it stands, and the next key typed went into the list instead of the
// next cell.
bool KeyInOpenList(TDrawGrid& AGrid, TDrawGridDelegate& ADelegate, QComboBox& AEditor, const QKeyEvent& AEvent)
{
    const int key = VirtualKeyOf(AEvent.key());
    if (key != VK_TAB && key != VK_RETURN)
        return false;
    const int row = AEditor.view()->currentIndex().row();
    AEditor.hidePopup();
    if (row >= 0 && row != AEditor.currentIndex())
    {
        AEditor.setCurrentIndex(row);
        emit ADelegate.commitData(&AEditor);
    }
    AGrid.ProcessKey(key, AEvent.modifiers());
    return true;
}

// Titles are written with "\r\n" where they break; the header breaks at "\n".
QString TitleForDisplay(const std::string& ATitle)
{
    return QString::fromStdString(ATitle).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// --- TDrawGridModel ------------------------------------------------------------------------------

TDrawGridModel::TDrawGridModel(TDrawGrid* AGrid) : QAbstractTableModel(AGrid), FGrid(AGrid) {}

bool TDrawGridModel::IsCell(const QModelIndex& AIndex) const
{
    return AIndex.isValid() && AIndex.model() == this && AIndex.row() < FDataRowCount &&
           AIndex.column() < FGrid->ColCount();
}

int TDrawGridModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FDataRowCount;
}

int TDrawGridModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FGrid->ColCount();
}

QVariant TDrawGridModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!IsCell(AIndex))
        return {};
    const int col = AIndex.column();
    const int row = AIndex.row() + FGrid->FixedRows();
    const TGridColumn& column = FGrid->Column(col);
    switch (ARole)
    {
    case Qt::EditRole:
    {
        // The cells are painted by the grid's owner; only the editor reads a text, every
        // character of it: the editor's text is what goes back into the cell.
        std::string text;
        if (FGrid->OnGetEditText)
            FGrid->OnGetEditText(FGrid, col, row, text);
        return SpreadsheetText(text);
    }
    case Qt::ToolTipRole:
    {
        std::string hint;
        if (FGrid->OnGetCellHint)
            FGrid->OnGetCellHint(FGrid, col, row, hint);
        return hint.empty() ? QVariant() : QVariant(QString::fromStdString(hint));
    }
    case Qt::CheckStateRole:
        if (column.ButtonStyle != cbsCheckboxColumn)
            return {};
        switch (FGrid->CheckboxState(col, row))
        {
        case cbChecked:
            return Qt::Checked;
        case cbUnchecked:
            return Qt::Unchecked;
        default:
            return Qt::PartiallyChecked;
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(QtAlignmentOf(column.Alignment));
    default:
        return {};
    }
}

bool TDrawGridModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (ARole != Qt::EditRole || !IsCell(AIndex))
        return false;
    // No dataChanged: the open editor must not be refilled while the user types in it.
    if (FGrid->OnSetEditText)
        FGrid->OnSetEditText(FGrid, AIndex.column(), AIndex.row() + FGrid->FixedRows(),
                             AValue.toString().toStdString());
    FGrid->Invalidate();
    return true;
}

QVariant TDrawGridModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= FGrid->ColCount())
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    if (ARole == Qt::DisplayRole)
        return TitleForDisplay(FGrid->Column(ASection).Title);
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

bool TDrawGridModel::setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant& AValue, int ARole)
{
    if (AOrientation != Qt::Horizontal || (ARole != Qt::EditRole && ARole != Qt::DisplayRole) ||
        FGrid->ColumnOf(ASection) == nullptr)
        return false;
    FGrid->SetColumnTitle(ASection, AValue.toString().toStdString());
    return true;
}

Qt::ItemFlags TDrawGridModel::flags(const QModelIndex& AIndex) const
{
    if (!IsCell(AIndex))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FGrid->CellIsEditable(AIndex.column(), AIndex.row() + FGrid->FixedRows()))
        result |= Qt::ItemIsEditable;
    return result;
}

void TDrawGridModel::SetDataRowCount(int ACount, bool AMayReset)
{
    // Rows are only counted, never stored: a list of any length costs nothing here.
    constexpr int CManyRows = 1024;
    if (AMayReset && ACount - FDataRowCount >= CManyRows)
    {
        beginResetModel();
        FDataRowCount = ACount;
        endResetModel();
    }
    else if (ACount > FDataRowCount)
    {
        beginInsertRows(QModelIndex(), FDataRowCount, ACount - 1);
        FDataRowCount = ACount;
        endInsertRows();
    }
    else if (ACount < FDataRowCount)
    {
        beginRemoveRows(QModelIndex(), ACount, FDataRowCount - 1);
        FDataRowCount = ACount;
        endRemoveRows();
    }
}

void TDrawGridModel::ColumnsChanged()
{
    beginResetModel();
    endResetModel();
}

// --- TDrawGridDelegate ---------------------------------------------------------------------------

TDrawGridDelegate::TDrawGridDelegate(TDrawGrid* AGrid) : QStyledItemDelegate(AGrid), FGrid(AGrid) {}

void TDrawGridDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    FGrid->PaintCell(*APainter, AOption.rect, AIndex.column(), AIndex.row() + FGrid->FixedRows());
}

QWidget* TDrawGridDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const
{
    QWidget* editor = FGrid->CreateCellEditor(AParent, AIndex.column());
    // Every keystroke and every choice reaches the grid's owner at once, as the grid's key
    // handlers expect.
    auto commit = [this, editor] { emit const_cast<TDrawGridDelegate*>(this)->commitData(editor); };
    if (auto* lineEdit = qobject_cast<QLineEdit*>(editor))
        connect(lineEdit, &QLineEdit::textEdited, this, commit);
    else if (auto* comboBox = qobject_cast<QComboBox*>(editor))
    {
        connect(comboBox, &QComboBox::activated, this, commit);
        // While the list is open its keys go to the list, not to the editor.
        comboBox->view()->installEventFilter(const_cast<TDrawGridDelegate*>(this));
    }
    FGrid->EditorOpened(editor);
    return editor;
}

void TDrawGridDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
    const QString text = AIndex.data(Qt::EditRole).toString();
    if (auto* editor = qobject_cast<QLineEdit*>(AEditor); editor != nullptr && editor->text() != text)
        editor->setText(text);
    if (auto* editor = qobject_cast<QComboBox*>(AEditor))
    {
        // Showing the cell's value is no choice of the user.
        const QSignalBlocker blocker(editor);
        editor->setCurrentIndex(editor->findText(text, Qt::MatchExactly));
    }
}

void TDrawGridDelegate::setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const
{
    if (auto* editor = qobject_cast<QLineEdit*>(AEditor))
        AModel->setData(AIndex, editor->text(), Qt::EditRole);
    // A value the list does not hold stays as it is until an entry is chosen.
    if (auto* editor = qobject_cast<QComboBox*>(AEditor); editor != nullptr && editor->currentIndex() >= 0)
        AModel->setData(AIndex, editor->currentText(), Qt::EditRole);
}

void TDrawGridDelegate::updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                                             const QModelIndex& AIndex) const
{
    QStyledItemDelegate::updateEditorGeometry(AEditor, AOption, AIndex);
    const int width = FGrid->PickListEditorWidth(AIndex.column());
    if (width > AEditor->width())
        AEditor->resize(width, AEditor->height());
}

bool TDrawGridDelegate::eventFilter(QObject* AObject, QEvent* AEvent)
{
    auto* widget = qobject_cast<QWidget*>(AObject);
    // The list of a pick list is no editor of the grid: only its key presses are looked at (and
    // the grid only then, as the list may outlive it by a moment).
    if (auto* list = qobject_cast<QAbstractItemView*>(AObject))
    {
        auto* comboBox = AEvent->type() == QEvent::KeyPress ? qobject_cast<QComboBox*>(FGrid->Editor()) : nullptr;
        return comboBox != nullptr && comboBox->view() == list &&
               KeyInOpenList(*FGrid, *this, *comboBox, *static_cast<QKeyEvent*>(AEvent));
    }
    if (AEvent->type() != QEvent::KeyPress && AEvent->type() != QEvent::KeyRelease)
        return QStyledItemDelegate::eventFilter(AObject, AEvent);
    if (widget != nullptr && AEvent->type() == QEvent::KeyRelease)
    {
        // Let go in the editor: the grid's key, once (not again through the editor's parents).
        auto* keyEvent = static_cast<QKeyEvent*>(AEvent);
        const int key = VirtualKeyOf(keyEvent->key());
        if (!keyEvent->isAutoRepeat())
            FGrid->ProcessKeyUp(key != 0 ? key : keyEvent->key(), keyEvent->modifiers());
        return true;
    }
    if (widget == nullptr || widget != FGrid->Editor())
        return QStyledItemDelegate::eventFilter(AObject, AEvent);

    // A refusal was read once the user types on.
    FGrid->HideRefusal();
    auto* keyEvent = static_cast<QKeyEvent*>(AEvent);
    const int key = VirtualKeyOf(keyEvent->key());
    auto* editor = qobject_cast<QLineEdit*>(widget);
    // A pick list opens with Alt+Down, as every drop-down list does; plain Up and Down move the
    // cursor, as in text cells.
    const bool listKey =
        editor == nullptr && (key == VK_UP || key == VK_DOWN) && keyEvent->modifiers().testFlag(Qt::AltModifier);
    const bool allSelected = editor != nullptr && editor->hasSelectedText() && editor->selectedText() == editor->text();
    if (listKey)
        return false;
    switch (key)
    {
    case VK_ESCAPE:
        // Back to the text the cell had when editing began.
        {
            const int col = FGrid->Col();
            const int row = FGrid->Row();
            if (FGrid->OnSetEditText)
                FGrid->OnSetEditText(FGrid, col, row, FGrid->FEditStartText);
            FGrid->Invalidate();
            FGrid->HideEditor();
            if (FGrid->OnEditCancelled)
                FGrid->OnEditCancelled(FGrid, col, row);
            return true;
        }
    case VK_LEFT:
        // Inside the text the arrows move the caret; at its edge they move the cursor.
        if (editor != nullptr && editor->cursorPosition() > 0 && !allSelected)
            return false;
        FGrid->ProcessKey(key, keyEvent->modifiers());
        return true;
    case VK_RIGHT:
        if (editor != nullptr && editor->cursorPosition() < editor->text().length() && !allSelected)
            return false;
        FGrid->ProcessKey(key, keyEvent->modifiers());
        return true;
    case VK_HOME:
    case VK_END:
        return false;
    case 0:
    {
        int otherKey = keyEvent->key();
        if (FGrid->OnKeyDown)
            FGrid->OnKeyDown(FGrid, otherKey, keyEvent->modifiers());
        return otherKey == 0;
    }
    default:
        FGrid->ProcessKey(key, keyEvent->modifiers());
        return true;
    }
}

// --- TDrawGrid -----------------------------------------------------------------------------------

TDrawGrid::TDrawGrid(QWidget* AParent) : QTableView(AParent), FModel(new TDrawGridModel(this))
{
    setModel(FModel);
    setItemDelegate(new TDrawGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    verticalHeader()->hide();
    // Fixed row heights keep a long list cheap: Qt never measures rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int ASection, int, int ANewSize)
            {
                if (!FFittingColumns)
                    FUserColumnWidths[ASection] = ANewSize;
            });
    // The user going on elsewhere (another list in a tree, another control or window) leaves no
    // typed row behind in a grid that may soon show other data. The focus in the cell editor is
    // the grid's own; a menu that opens takes no focus, and its command takes what is typed.
    FFocusChanged = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget* AOld, QWidget* ANow)
                            {
                                const auto inside = [this](QWidget* AWidget)
                                { return AWidget != nullptr && (AWidget == this || isAncestorOf(AWidget)); };
                                // An editor still open (its pick list dropped down) is an edit going on.
                                if (!inside(AOld) || inside(ANow) || FEditor || !OnTakeTypedInput)
                                    return;
                                OnTakeTypedInput(this);
                                // What could not be taken stays typed; its reason is for when the user is back.
                                HideRefusal();
                            });
}

TDrawGrid::~TDrawGrid()
{
    // Nobody is to be asked anything while the view takes itself apart (QWidget's destructor
    // moves the focus away, long after this grid is gone).
    disconnect(FFocusChanged);
    ClearEvents();
}

void TDrawGrid::ClearEvents()
{
    OnDrawCell = nullptr;
    OnButtonClick = nullptr;
    OnGetCheckboxState = nullptr;
    OnSetCheckboxState = nullptr;
    OnAfterSelection = nullptr;
    OnBeforeSelection = nullptr;
    OnKeyDown = nullptr;
    OnGetEditText = nullptr;
    OnSetEditText = nullptr;
    OnSelection = nullptr;
    OnSelectCell = nullptr;
    OnDragOver = nullptr;
    OnDragDrop = nullptr;
    OnKeyUp = nullptr;
    OnEditingDone = nullptr;
    OnEditCancelled = nullptr;
    OnRowInserted = nullptr;
    OnFixedCellPress = nullptr;
    OnTakeTypedInput = nullptr;
    OnHoldsTypedInput = nullptr;
    OnDiscardTypedInput = nullptr;
}

void TDrawGrid::SetRowCount(int AValue)
{
    const int rowCount = std::max(AValue, FixedRows() + 1);
    if (rowCount == RowCount())
        return;
    if (FRow >= rowCount)
    {
        HideEditor();
        FRow = rowCount - 1;
    }
    FModel->SetDataRowCount(rowCount - FixedRows(), !FEditor);
    // Also after a reset, which forgets the current cell.
    SyncCurrentIndex();
    Invalidate();
    emit RowCountChanged();
}

void TDrawGrid::SetFixedCols(int AValue)
{
    FFixedCols = std::max(AValue, 0);
    FCol = std::max(FCol, FFixedCols);
    SyncCurrentIndex();
    Invalidate();
}

void TDrawGrid::SetColumns(std::vector<TGridColumn> AColumns)
{
    HideEditor();
    FColumns = std::move(AColumns);
    FWidestTexts.clear();
    FModel->ColumnsChanged();
    FUserColumnWidths.clear();
    for (int col = 0; col < ColCount(); ++col)
        FitColumnWidth(col);
    FCol = std::clamp(FCol, FFixedCols, std::max(FFixedCols, ColCount() - 1));
    SyncCurrentIndex();
}

const TGridColumn* TDrawGrid::ColumnOf(int ACol) const
{
    return ACol >= 0 && ACol < ColCount() ? &FColumns[static_cast<std::size_t>(ACol)] : nullptr;
}

void TDrawGrid::SetColumnTitle(int ACol, const std::string& ATitle)
{
    if (ColumnOf(ACol) == nullptr)
        return;
    FColumns[static_cast<std::size_t>(ACol)].Title = ATitle;
    emit FModel->headerDataChanged(Qt::Horizontal, ACol, ACol);
    FitColumnWidth(ACol);
}

void TDrawGrid::SetColumnWidestText(int ACol, const std::string& AText)
{
    if (ColumnOf(ACol) == nullptr)
        return;
    FWidestTexts[ACol] = AText;
    FitColumnWidth(ACol);
}

int TDrawGrid::NeededColumnWidth(int ACol) const
{
    const TGridColumn* column = ColumnOf(ACol);
    if (column == nullptr)
        return 0;
    const int title = column->Title.empty() ? 0 : horizontalHeader()->sectionSizeHint(ACol);
    // The text margin on both sides and the grid line.
    const auto widest = FWidestTexts.find(ACol);
    const int text =
        widest == FWidestTexts.end() || widest->second.empty()
            ? 0
            : fontMetrics().horizontalAdvance(QString::fromStdString(widest->second)) + 2 * CCellTextMargin + 1;
    return std::max({column->Width, title, text, PickListEditorWidth(ACol)});
}

void TDrawGrid::FitColumnWidth(int ACol)
{
    const auto user = FUserColumnWidths.find(ACol);
    const QScopedValueRollback fitting(FFittingColumns, true);
    setColumnWidth(ACol, std::max(user == FUserColumnWidths.end() ? 0 : user->second, NeededColumnWidth(ACol)));
}

int TDrawGrid::NeededWidth() const
{
    int result = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (!verticalHeader()->isHidden())
        result += verticalHeader()->sizeHint().width();
    for (int col = 0; col < ColCount(); ++col)
        result += columnWidth(col);
    return result;
}

int TDrawGrid::NeededHeight(int ADataRows) const
{
    int result = 2 * frameWidth() + ADataRows * verticalHeader()->defaultSectionSize();
    if (!horizontalHeader()->isHidden())
        result += std::max(horizontalHeader()->sizeHint().height(), horizontalHeader()->minimumHeight());
    return result;
}

int TDrawGrid::CellTextLeftOffset(int ACol, int ACellWidth, int ATextWidth) const
{
    const TGridColumn* column = ColumnOf(ACol);
    if (column == nullptr || ACol < FFixedCols)
        return 0;
    // A text wider than its cell shows its start, where a number's leading digits and sign are:
    // aligned to the right it would show its end, a clipped value that reads as another one.
    if (ATextWidth + 2 * CCellTextMargin > ACellWidth)
        return CCellTextMargin;
    switch (column->Alignment)
    {
    case taLeftJustify:
        return CCellTextMargin;
    case taRightJustify:
        return ACellWidth - ATextWidth - CCellTextMargin;
    case taCenter:
        return (ACellWidth - ATextWidth) / 2 - CCellTextMargin;
    }
    return 0;
}

void TDrawGrid::SetColumnReadOnly(int ACol, bool AReadOnly)
{
    if (ColumnOf(ACol) == nullptr)
        return;
    if (AReadOnly && ACol == FCol)
        HideEditor();
    FColumns[static_cast<std::size_t>(ACol)].ReadOnly = AReadOnly;
    Invalidate();
}

void TDrawGrid::SetColumnEditor(int ACol, TCellEditorKind AKind, std::vector<std::string> APickList)
{
    if (ColumnOf(ACol) == nullptr)
        return;
    if (ACol == FCol)
        HideEditor();
    TGridColumn& column = FColumns[static_cast<std::size_t>(ACol)];
    column.Editor = AKind;
    column.PickList = std::move(APickList);
    FitColumnWidth(ACol);
}

void TDrawGrid::SetTitleRowLines(int ALines)
{
    FTitleRowLines = std::max(ALines, 1);
    // A header section as the style sizes one with that many lines of text in the header's font.
    QHeaderView* header = horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.fontMetrics = header->fontMetrics();
    QStringList lines;
    for (int line = 0; line < FTitleRowLines; ++line)
        lines << QStringLiteral("Xg");
    option.text = lines.join(QLatin1Char('\n'));
    const QSize needed = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    header->setMinimumHeight(FTitleRowLines > 1 ? needed.height() : 0);
    updateGeometries();
}

void TDrawGrid::SetOption(TGridOption AOption, bool AOn)
{
    FOptions = AOn ? (FOptions | AOption) : (FOptions & ~AOption);
    if (AOption == goColSizing)
        horizontalHeader()->setSectionResizeMode(AOn ? QHeaderView::Interactive : QHeaderView::Fixed);
    if (AOption == goEditing && !AOn)
        HideEditor();
    Invalidate();
}

bool TDrawGrid::MoveTo(int ACol, int ARow)
{
    if (ARow < FixedRows() || ARow >= RowCount() || ACol < FFixedCols || ACol >= ColCount())
        return false;
    if (ACol == FCol && ARow == FRow)
        return true;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    if (!canSelect)
        return false;
    // What was typed is already with the owner; the editor goes without writing it again, because
    // the owner may now hold the target row's values.
    HideEditor();
    if (OnBeforeSelection)
        OnBeforeSelection(this, ACol, ARow);
    const int oldCol = FCol;
    const int oldRow = FRow;
    FCol = std::min(ACol, ColCount() - 1);
    FRow = std::min(ARow, RowCount() - 1);
    HideRefusal();
    SyncCurrentIndex();
    if (OnSelection)
        OnSelection(this, FCol, FRow);
    if (OnAfterSelection)
        OnAfterSelection(this, oldCol, oldRow);
    Invalidate();
    return true;
}

QRect TDrawGrid::CellRect(int ACol, int ARow) const
{
    if (ARow < FixedRows())
        return {};
    return visualRect(FModel->index(ARow - FixedRows(), ACol));
}

bool TDrawGrid::MouseToCell(const QPoint& APoint, int& ACol, int& ARow) const
{
    const QModelIndex index = indexAt(APoint);
    if (!index.isValid())
        return false;
    ACol = index.column();
    ARow = index.row() + FixedRows();
    return true;
}

void TDrawGrid::ShowEditor()
{
    if (FEditor || !CellIsEditable(FCol, FRow))
        return;
    SyncCurrentIndex();
    edit(currentIndex());
}

void TDrawGrid::HideEditor()
{
    if (!FEditor)
        return;
    closeEditor(FEditor.data(), QAbstractItemDelegate::NoHint);
}

bool TDrawGrid::TakeTypedInput()
{
    HideEditor();
    return !OnTakeTypedInput || OnTakeTypedInput(this);
}

void TDrawGrid::ShowRefusal(const std::string& AReason, bool ASelectText)
{
    if (auto* editor = qobject_cast<QLineEdit*>(FEditor.data()); editor != nullptr && ASelectText)
        editor->selectAll();
    QWidget* host = window();
    if (!FRefusalNote)
    {
        FRefusalNote = new QLabel(host);
        FRefusalNote->setObjectName(QStringLiteral("lblRefusal"));
        FRefusalNote->setWordWrap(true);
        FRefusalNote->setFrameShape(QFrame::Box);
        FRefusalNote->setMargin(2);
        FRefusalNote->setAutoFillBackground(true);
        FRefusalNote->setBackgroundRole(QPalette::ToolTipBase);
        FRefusalNote->setForegroundRole(QPalette::ToolTipText);
    }
    // A panel's grid may have been put into another window since.
    if (FRefusalNote->parentWidget() != host)
        FRefusalNote->setParent(host);
    const QString text = QString::fromStdString(AReason);
    FRefusalNote->setText(text);
    // On one line where the window is wide enough, else broken into lines as wide as the window.
    const int frame = 2 * (FRefusalNote->frameWidth() + FRefusalNote->margin());
    const int width =
        std::min(FRefusalNote->fontMetrics().horizontalAdvance(text) + frame + 1, std::max(host->width(), frame + 1));
    const int height = FRefusalNote->heightForWidth(width);
    // Below the cell, or above it where the window ends below.
    const QRect cell = CellRect(FCol, FRow);
    const QPoint below = viewport()->mapTo(host, cell.bottomLeft() + QPoint(0, 1));
    int top = below.y();
    if (top + height > host->height())
        top = viewport()->mapTo(host, cell.topLeft()).y() - height;
    FRefusalNote->setGeometry(std::clamp(below.x(), 0, std::max(0, host->width() - width)), std::max(top, 0), width,
                              height);
    FRefusalNote->show();
    FRefusalNote->raise();
}

QLabel* TDrawGrid::RefusalNote() const
{
    return FRefusalNote && FRefusalNote->isVisible() ? FRefusalNote.data() : nullptr;
}

void TDrawGrid::HideRefusal()
{
    if (FRefusalNote)
        FRefusalNote->hide();
}

bool TDrawGrid::HoldsTypedInput() const
{
    return OnHoldsTypedInput && OnHoldsTypedInput(this);
}

void TDrawGrid::DiscardTypedInput()
{
    HideEditor();
    if (OnDiscardTypedInput)
        OnDiscardTypedInput(this);
    Invalidate();
}

void TDrawGrid::Invalidate()
{
    viewport()->update();
    TypedInputMayHaveChanged();
}

void TDrawGrid::InvalidateRow(int ARow)
{
    const QRect cell = CellRect(0, ARow);
    if (cell.isNull())
        return Invalidate();
    viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
    TypedInputMayHaveChanged();
}

void TDrawGrid::TypedInputMayHaveChanged()
{
    // Every change of what the grid shows comes here, what is typed included.
    const bool holds = HoldsTypedInput();
    if (holds == FHeldTypedInput)
        return;
    FHeldTypedInput = holds;
    emit TypedInputChanged();
}

bool TDrawGrid::ProcessKey(int AKey, Qt::KeyboardModifiers AShift)
{
    HideRefusal();
    int key = AKey;
    if (OnKeyDown)
        OnKeyDown(this, key, AShift);
    if (key == 0)
        return true;
    return DefaultKey(key, AShift);
}

void TDrawGrid::ProcessKeyUp(int AKey, Qt::KeyboardModifiers AShift)
{
    int key = AKey;
    if (OnKeyUp)
        OnKeyUp(this, key, AShift);
}

void TDrawGrid::keyReleaseEvent(QKeyEvent* AEvent)
{
    if (!AEvent->isAutoRepeat())
    {
        const int key = VirtualKeyOf(AEvent->key());
        ProcessKeyUp(key != 0 ? key : AEvent->key(), AEvent->modifiers());
    }
    QTableView::keyReleaseEvent(AEvent);
}

void TDrawGrid::keyPressEvent(QKeyEvent* AEvent)
{
    HideRefusal();
    const int key = VirtualKeyOf(AEvent->key());
    if (key != 0 && key != VK_ESCAPE)
    {
        ProcessKey(key, AEvent->modifiers());
        AEvent->accept();
        return;
    }
    int otherKey = key != 0 ? key : AEvent->key();
    if (OnKeyDown)
        OnKeyDown(this, otherKey, AEvent->modifiers());
    if (otherKey == 0)
    {
        AEvent->accept();
        return;
    }
    const TGridColumn* column = ColumnOf(FCol);
    if (AEvent->key() == Qt::Key_Space && column != nullptr && column->ButtonStyle == cbsCheckboxColumn)
    {
        ToggleCheckbox(FCol, FRow);
        AEvent->accept();
        return;
    }
    // Typing opens the editor on the cursor cell and goes into it; on a check box it goes into the
    // next cell of the row that takes text, where the row is typed on, instead of being lost.
    if (HasOption(goEditing) && column != nullptr && column->ButtonStyle == cbsCheckboxColumn &&
        !AEvent->text().isEmpty() && AEvent->text().front().isPrint())
        for (int col = FCol + 1; col < ColCount(); ++col)
            if (CellIsEditable(col, FRow))
            {
                MoveTo(col, FRow);
                break;
            }
    FOpenPickList = true;
    QTableView::keyPressEvent(AEvent);
    FOpenPickList = false;
}

bool TDrawGrid::focusNextPrevChild(bool ANext)
{
    if (!HasOption(goEditing))
        return QTableView::focusNextPrevChild(ANext);
    ProcessKey(VK_TAB, ANext ? Qt::NoModifier : Qt::ShiftModifier);
    return true;
}

bool TDrawGrid::DefaultKey(int AKey, Qt::KeyboardModifiers AShift)
{
    const int pageRows = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
    switch (AKey)
    {
    case VK_UP:
        MoveTo(FCol, FRow - 1);
        return true;
    case VK_DOWN:
        if (HasOption(goAutoAddRows) && FRow == RowCount() - 1)
            AppendRowAndMoveDown();
        else
            MoveTo(FCol, FRow + 1);
        return true;
    case VK_LEFT:
        MoveTo(FCol - 1, FRow);
        return true;
    case VK_RIGHT:
        MoveTo(FCol + 1, FRow);
        return true;
    case VK_HOME:
        MoveTo(FFixedCols, FRow);
        return true;
    case VK_END:
        MoveTo(ColCount() - 1, FRow);
        return true;
    case VK_PRIOR:
        MoveTo(FCol, std::max(FixedRows(), FRow - pageRows));
        return true;
    case VK_NEXT:
        MoveTo(FCol, std::min(RowCount() - 1, FRow + pageRows));
        return true;
    case VK_F2:
        // F2 begins an edit, also in an editor that typing opened: Escape then gives up what is
        // typed after F2 and keeps what stood in the cell when F2 was pressed. Escape took the
        // cell back to before the first typed key, so a value typed and looked at was gone.
        if (FEditor)
            BeginEdit();
        else
            ShowEditor();
        return true;
    case VK_TAB:
    {
        const bool backwards = AShift.testFlag(Qt::ShiftModifier);
        if (HasOption(goEditing) && GoToEditableCell(backwards, true))
            return true;
        HideEditor();
        QTableView::focusNextPrevChild(!backwards);
        return true;
    }
    case VK_RETURN:
        // Enter confirms the cell; with an advance option it goes on to the next one.
        if (HasOption(goAutoAdvanceRightDown) || HasOption(goAutoAdvanceDown))
            HideEditor();
        // Across the row and on into the next, as Tab goes: past the last cell the cursor waits
        // where the next keys are typed, in a cell that takes them, never in a check box or on a
        // button.
        if (HasOption(goAutoAdvanceRightDown))
            GoToEditableCell(false, false);
        else if (HasOption(goAutoAdvanceDown))
            MoveTo(FCol, FRow + 1);
        return true;
    default:
        return false;
    }
}

bool TDrawGrid::GoToEditableCell(bool ABackwards, bool AEdit)
{
    // This row and the next are searched, no further: a row the owner refuses to leave refuses
    // every cell beyond it, and a long list must not be walked cell by cell.
    const int step = ABackwards ? -1 : 1;
    int col = FCol;
    int row = FRow;
    bool found = false;
    bool added = false;
    for (int tries = 0; tries < 2 * ColCount(); ++tries)
    {
        col += step;
        if (col >= ColCount())
        {
            col = FFixedCols;
            ++row;
        }
        else if (col < FFixedCols)
        {
            col = ColCount() - 1;
            --row;
        }
        // Past the last row Tab and Enter go on as Down goes on from there, through the owner's key
        // handler first: where Down adds a row (by the grid's option or the owner's own), they
        // continue in it, so rows are typed one after the other. Leaving the grid here sent the
        // next value into whatever control came next; staying in the last cell sent it into that
        // cell again, where a pick list took its first digit for an entry.
        if (!ABackwards && row == RowCount())
        {
            if (FRow != row - 1 || !DownFromLastRow(*this))
                break;
            added = true;
        }
        if (row < FixedRows() || row >= RowCount())
            break;
        if (!CellIsEditable(col, row))
            continue;
        found = true;
        if (MoveTo(col, row))
        {
            // A pick list waits closed for a click or a key, which then drop it down. In a row just
            // added the cursor waits without an editor too, as after Enter: an editor would ask the
            // owner for the new row's text, and some owners make the row on that question, so an
            // empty one stayed behind. Typing opens the editor.
            if (AEdit && Column(col).Editor == ekText && !added)
                ShowEditor();
            // What is typed replaces the cell's text, as in a cell reached by typing.
            if (auto* editor = qobject_cast<QLineEdit*>(FEditor.data()))
                editor->selectAll();
            return true;
        }
    }
    return found;
}

void TDrawGrid::ShowEditorWithList()
{
    FOpenPickList = true;
    ShowEditor();
    FOpenPickList = false;
}

void TDrawGrid::AppendRowAndMoveDown()
{
    const int newRow = RowCount();
    SetRowCount(newRow + 1);
    if (OnRowInserted)
        OnRowInserted(this, FCol, newRow);
    MoveTo(FCol, newRow);
}

void TDrawGrid::mousePressEvent(QMouseEvent* AEvent)
{
    setFocus(Qt::MouseFocusReason);
    FPressedCol = FPressedRow = -1;
    int col = 0;
    int row = 0;
    if (AEvent->button() != Qt::LeftButton || !MouseToCell(AEvent->position().toPoint(), col, row))
        return;
    if (col < FFixedCols)
    {
        if (OnFixedCellPress)
            OnFixedCellPress(this, col, row);
        return;
    }
    const TColumnButtonStyle buttonStyle = Column(col).ButtonStyle;
    if (buttonStyle == cbsButtonColumn)
    {
        // A button is pushed where it is; the cursor stays, but editing ends.
        HideEditor();
        FPressedCol = col;
        FPressedRow = row;
        return;
    }
    const bool onCursor = col == FCol && row == FRow;
    if (!onCursor && !MoveTo(col, row))
        return;
    if (buttonStyle == cbsCheckboxColumn)
    {
        FPressedCol = col;
        FPressedRow = row;
    }
    else if (onCursor || Column(col).Editor != ekText)
        // A pick list offers its entries at the first click; a text cell is edited at the second.
        ShowEditorWithList();
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* AEvent)
{
    // No range selection: moving with the button down selects nothing.
    AEvent->accept();
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent* AEvent)
{
    const int pressedCol = std::exchange(FPressedCol, -1);
    const int pressedRow = std::exchange(FPressedRow, -1);
    int col = 0;
    int row = 0;
    if (AEvent->button() != Qt::LeftButton || pressedCol < 0 || !MouseToCell(AEvent->position().toPoint(), col, row) ||
        col != pressedCol || row != pressedRow)
        return;
    if (Column(col).ButtonStyle == cbsButtonColumn)
    {
        if (OnButtonClick)
            OnButtonClick(this, col, row);
    }
    else
        ToggleCheckbox(col, row);
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    int col = 0;
    int row = 0;
    if (AEvent->button() != Qt::LeftButton || !MouseToCell(AEvent->position().toPoint(), col, row) ||
        col < FFixedCols || Column(col).ButtonStyle != cbsAuto)
        return;
    // The press before a double click need not have reached the grid (it may have gone to a
    // window coming to the front, or to an editor closing): the double-clicked cell is the one
    // to edit, wherever the cursor stood.
    if ((col == FCol && row == FRow) || MoveTo(col, row))
        ShowEditor();
}

void TDrawGrid::dragEnterEvent(QDragEnterEvent* AEvent)
{
    dragMoveEvent(AEvent);
}

void TDrawGrid::dragMoveEvent(QDragMoveEvent* AEvent)
{
    TObject* source = DragItemOf(AEvent);
    bool accept = false;
    const QPoint pos = AEvent->position().toPoint();
    if (OnDragOver)
        OnDragOver(this, source, pos.x(), pos.y(), accept);
    // Every drag object of ours shows the same cursors, the rows of the fault-slip grid included.
    if (const auto* dragObject = dynamic_cast<TDragObject*>(source))
        AnswerDragMove(AEvent, *dragObject, accept, this);
    else
        AEvent->setAccepted(accept);
}

void TDrawGrid::dragLeaveEvent(QDragLeaveEvent* AEvent)
{
    HideDropTip();
    AEvent->accept();
}

void TDrawGrid::dropEvent(QDropEvent* AEvent)
{
    HideDropTip();
    TObject* source = DragItemOf(AEvent);
    const QPoint pos = AEvent->position().toPoint();
    if (OnDragDrop)
        OnDragDrop(this, source, pos.x(), pos.y());
    AEvent->acceptProposedAction();
}

void TDrawGrid::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    QTableView::currentChanged(ACurrent, APrevious);
    // Qt moves its current index by itself when rows go; the cursor of the grid stays the truth.
    if (!FSyncing && (ACurrent.row() != FRow - FixedRows() || ACurrent.column() != FCol))
        SyncCurrentIndex();
}

void TDrawGrid::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint)
{
    const bool wasOurs = AEditor == FEditor;
    if (wasOurs)
    {
        HideRefusal();
        FEditor.clear();
        FSymbolEditorPainter.reset();
    }
    // The cursor moves only through MoveTo, so hints to edit the next cell are not followed.
    QTableView::closeEditor(AEditor, QAbstractItemDelegate::NoHint);
    if (wasOurs && OnEditingDone)
        OnEditingDone(this, FEditCol, FEditRow);
}

void TDrawGrid::focusOutEvent(QFocusEvent* AEvent)
{
    QTableView::focusOutEvent(AEvent);
    // Into the cell editor the focus stays with the grid.
    if (!isAncestorOf(QApplication::focusWidget()))
        HideRefusal();
}

void TDrawGrid::SyncCurrentIndex()
{
    if (FSyncing)
        return;
    FSyncing = true;
    const QModelIndex index = FModel->index(FRow - FixedRows(), FCol);
    if (index.isValid())
    {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    FSyncing = false;
}

QWidget* TDrawGrid::CreateCellEditor(QWidget* AParent, int ACol)
{
    const TGridColumn& column = Column(ACol);
    if (column.Editor == ekText)
    {
        auto* editor = new QLineEdit(AParent);
        editor->setFrame(false);
        editor->setAlignment(QtAlignmentOf(column.Alignment));
        return editor;
    }
    auto* editor = new QComboBox(AParent);
    editor->setEditable(false);
    if (column.Editor == ekSymbolList)
    {
        // The wrapper paints by item index; the items carry the symbols' ordinals as the texts the
        // cell reads and writes.
        FSymbolEditorPainter = std::make_unique<TSymbolComboboxWrapper>(editor);
        editor->clear();
        for (int symbol = 0; symbol < 8; ++symbol)
            editor->addItem(QString::number(symbol));
        editor->setMaxVisibleItems(8);
    }
    else
        for (const std::string& item : column.PickList)
            editor->addItem(QString::fromStdString(item));
    return editor;
}

int TDrawGrid::PickListEditorWidth(int ACol) const
{
    const TGridColumn* column = ColumnOf(ACol);
    if (column == nullptr || column->Editor != ekPickList || column->PickList.empty())
        return 0;
    // Measured on a list box of the kind the editor is, so that frame, margins and arrow count
    // as the style draws them.
    QComboBox probe;
    probe.setFont(font());
    for (const std::string& item : column->PickList)
        probe.addItem(QString::fromStdString(item));
    return probe.sizeHint().width();
}

void TDrawGrid::EditorOpened(QWidget* AEditor)
{
    // The editor is placed after it is made: the list drops down once it stands in its cell.
    if (auto* comboBox = qobject_cast<QComboBox*>(AEditor); comboBox != nullptr && FOpenPickList)
        QMetaObject::invokeMethod(
            comboBox,
            [comboBox]
            {
                if (comboBox->isVisible())
                    comboBox->showPopup();
            },
            Qt::QueuedConnection);
    FEditor = AEditor;
    FEditCol = FCol;
    FEditRow = FRow;
    BeginEdit();
}

void TDrawGrid::BeginEdit()
{
    FEditStartText.clear();
    if (OnGetEditText)
        OnGetEditText(this, FEditCol, FEditRow, FEditStartText);
}

bool TDrawGrid::CellIsEditable(int ACol, int ARow) const
{
    const TGridColumn* column = ColumnOf(ACol);
    return HasOption(goEditing) && column != nullptr && !column->ReadOnly && column->ButtonStyle == cbsAuto &&
           ACol >= FFixedCols && ARow >= FixedRows() && ARow < RowCount();
}

TCheckBoxState TDrawGrid::CheckboxState(int ACol, int ARow) const
{
    TCheckBoxState state = cbUnchecked;
    if (OnGetCheckboxState)
        OnGetCheckboxState(const_cast<TDrawGrid*>(this), ACol, ARow, state);
    return state;
}

void TDrawGrid::ToggleCheckbox(int ACol, int ARow)
{
    // A grayed box shows that the row has no value to switch (unless the owner makes one on a click).
    const TCheckBoxState state = CheckboxState(ACol, ARow);
    const TGridColumn* column = ColumnOf(ACol);
    if (!HasOption(goEditing) || (state == cbGrayed && !HasOption(goGrayedCheckboxToggles)) || column == nullptr ||
        column->ReadOnly)
        return;
    const TCheckBoxState next = state == cbChecked ? cbUnchecked : cbChecked;
    if (OnSetCheckboxState)
        OnSetCheckboxState(this, ACol, ARow, next);
    Invalidate();
}

void TDrawGrid::PaintCell(QPainter& APainter, const QRect& ARect, int ACol, int ARow) const
{
    const QPalette& pal = palette();
    const bool isCursor = ACol == FCol && ARow == FRow;
    QColor background = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::Text);
    if (ACol < FFixedCols)
    {
        background = pal.color(QPalette::Button);
        text = pal.color(QPalette::ButtonText);
    }
    else if (isCursor && HasOption(goDrawFocusSelected))
    {
        background = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    }

    APainter.save();
    // A text wider than its cell ends at the cell's edge instead of running over the next ones.
    APainter.setClipRect(ARect, Qt::IntersectClip);
    APainter.fillRect(ARect, background);
    const TColumnButtonStyle buttonStyle = Column(ACol).ButtonStyle;
    if (buttonStyle == cbsCheckboxColumn)
        PaintCheckBox(APainter, ARect, ACol, ARow);
    else if (buttonStyle == cbsButtonColumn)
        PaintButton(APainter, ARect);
    if (OnDrawCell)
    {
        TPainterCanvas canvas(APainter);
        canvas.Brush.Color = FromQColor(background);
        canvas.Brush.Style = bsSolid;
        canvas.Pen.Color = FromQColor(text);
        canvas.Font.Color = FromQColor(text);
        canvas.Font.Name = font().family().toStdString();
        canvas.Font.Size = font().pointSize() > 0 ? font().pointSize() : 0;
        OnDrawCell(const_cast<TDrawGrid*>(this), ACol, ARow, ARect, canvas);
    }
    if (isCursor && hasFocus())
    {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = ARect.adjusted(1, 1, -1, -1);
        focus.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &APainter, this);
    }
    APainter.restore();
}

void TDrawGrid::PaintCheckBox(QPainter& APainter, const QRect& ARect, int ACol, int ARow) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    option.rect =
        QRect(ARect.left() + (ARect.width() - width) / 2, ARect.top() + (ARect.height() - height) / 2, width, height);
    option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
    switch (CheckboxState(ACol, ARow))
    {
    case cbChecked:
        option.state |= QStyle::State_On;
        break;
    case cbUnchecked:
        option.state |= QStyle::State_Off;
        break;
    default:
        option.state |= QStyle::State_NoChange;
        break;
    }
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &APainter, this);
}

void TDrawGrid::PaintButton(QPainter& APainter, const QRect& ARect) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.state &= ~QStyle::State_HasFocus;
    option.state |= QStyle::State_Raised;
    option.rect = ARect.adjusted(1, 1, -1, -1);
    style()->drawControl(QStyle::CE_PushButton, &option, &APainter, this);
}

void RefuseDownPastUnfinishedRow(const TDrawGrid& AGrid, int& AKey, int ADataCount,
                                 const std::function<bool(int)>& AIsComplete)
{
    const int dataRow = AGrid.Row() - 1;
    if (AKey == VK_DOWN && dataRow >= ADataCount - 1 && !AIsComplete(dataRow))
    {
        AKey = 0;
        SystemBeep();
    }
}
