/*
 * Shows one worksheet as an editable table and turns mouse and keyboard input into edits, moves
 * and drags. The model keeps no copy of the cells: it reads them from the TWorksheet it points to,
 * and an edit is converted, written there and then reported by dataChanged. Code that changes the
 * sheet directly has to tell the model afterwards, through CellsChanged or SheetReset. The table
 * shows somewhat more than the used range and grows as the current cell moves outward, up to the
 * sheet's limits. Deleting and dragging a selection are left to callbacks.
 */
#include "SpreadsheetGrid.h"

#include "Model/Base/LocaleFormat.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace
{
// One runner shared by all grids, created at first use. While it is empty, RunDrag performs the
// real drag.
TSpreadsheetGrid::TStartDrag& DragRunner()
{
    static TSpreadsheetGrid::TStartDrag Runner;
    return Runner;
}
} // namespace

TSpreadsheetTableModel::TSpreadsheetTableModel(QObject* AParent) : QAbstractTableModel(AParent) {}

void TSpreadsheetTableModel::SetSheet(TWorksheet* ASheet)
{
    // Pointer and counts change inside one reset, so that views drop their old indexes and never
    // see the new sheet with the old size.
    beginResetModel();
    FSheet = ASheet;
    FRowCount = 0;
    FColCount = 0;
    Fit();
    endResetModel();
}

void TSpreadsheetTableModel::Fit()
{
    if (!FSheet)
    {
        FRowCount = 0;
        FColCount = 0;
        return;
    }
    // A sheet using 10 rows shows 10 + CSpareRows, but at least CMinRows and at most
    // CSheetRowCount; columns work alike.
    FRowCount = std::clamp(FSheet->UsedRowCount() + CSpareRows, CMinRows, CSheetRowCount);
    FColCount = std::clamp(FSheet->UsedColCount() + CSpareCols, CMinCols, CSheetColCount);
}

void TSpreadsheetTableModel::SheetReset()
{
    // Setting the same pointer again recounts the used range. This can also shrink the table,
    // which EnsureShown never does.
    SetSheet(FSheet);
}

int TSpreadsheetTableModel::rowCount(const QModelIndex& AParent) const
{
    // In a flat table a valid parent is a cell, and cells have no children.
    return AParent.isValid() ? 0 : FRowCount;
}

int TSpreadsheetTableModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FColCount;
}

QVariant TSpreadsheetTableModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!FSheet || !AIndex.isValid())
        return {};
    if (ARole != Qt::DisplayRole && ARole != Qt::EditRole && ARole != Qt::TextAlignmentRole)
        return {};
    const TSpreadsheetCell* Cell = FSheet->FindCell(AIndex.row(), AIndex.column());
    if (!Cell)
        return {};
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (Cell->Kind == ckNumber ? Qt::AlignRight : Qt::AlignLeft));
    // Display and editor get the same text in the user's notation, the one setData reads back
    // through ConvertToFloatIfPossible.
    if (Cell->Kind == ckNumber)
        return QString::fromStdString(FloatToStr(Cell->Number, LocaleFormatSettings()));
    return SpreadsheetText(Cell->Text);
}

bool TSpreadsheetTableModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (!FSheet || !AIndex.isValid() || ARole != Qt::EditRole)
        return false;
    const std::variant<double, std::string> Value =
        TDlgSpreadSheet::ConvertToFloatIfPossible(AValue.toString().toStdString());
    // An editor closed on the text it opened with changes nothing, and must not say so: the
    // window counts every reported change as one to be saved.
    const TSpreadsheetCell* Old = FSheet->FindCell(AIndex.row(), AIndex.column());
    const double* NewNumber = std::get_if<double>(&Value);
    // The kind has to match as well as the value: typing 5 over the number 5 is no change, but
    // over the text "5" it is, since the cell becomes a number. An empty entry in a cell that does
    // not exist is no change either.
    const bool Same = NewNumber != nullptr
                          ? Old != nullptr && Old->Kind == ckNumber && Old->Number == *NewNumber
                          : (Old == nullptr ? std::get<std::string>(Value).empty()
                                            : Old->Kind == ckText && Old->Text == std::get<std::string>(Value));
    // True tells the view the entry was accepted; dataChanged is not emitted.
    if (Same)
        return true;
    if (NewNumber != nullptr)
        FSheet->WriteNumber(AIndex.row(), AIndex.column(), *NewNumber);
    else
        FSheet->WriteText(AIndex.row(), AIndex.column(), std::get<std::string>(Value));
    emit dataChanged(AIndex, AIndex);
    EnsureShown(AIndex.row(), AIndex.column());
    return true;
}

Qt::ItemFlags TSpreadsheetTableModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TSpreadsheetTableModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (ARole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    if (AOrientation == Qt::Horizontal)
        return QString::fromStdString(ColumnLetters(ASection));
    return QString::number(ASection + 1);
}

void TSpreadsheetTableModel::EnsureShown(int ARow, int ACol)
{
    const int Rows = std::min(ARow + 1 + CSpareRows, CSheetRowCount);
    // Only ever grows. The last row passed to beginInsertRows is inclusive: going from 100 to 120
    // rows announces 100 to 119. The count must change between begin and end, as Qt requires.
    if (Rows > FRowCount)
    {
        beginInsertRows(QModelIndex(), FRowCount, Rows - 1);
        FRowCount = Rows;
        endInsertRows();
    }
    const int Cols = std::min(ACol + 1 + CSpareCols, CSheetColCount);
    if (Cols > FColCount)
    {
        beginInsertColumns(QModelIndex(), FColCount, Cols - 1);
        FColCount = Cols;
        endInsertColumns();
    }
}

void TSpreadsheetTableModel::CellsChanged(int ATop, int ALeft, int ABottom, int ARight)
{
    // Has to come first: index() gives an invalid index for a cell beyond the present counts, and
    // the signal would then name no range.
    EnsureShown(ABottom, ARight);
    emit dataChanged(index(ATop, ALeft), index(ABottom, ARight));
}

// The model is a QObject child of the grid and is deleted with it.
TSpreadsheetGrid::TSpreadsheetGrid(QWidget* AParent) : QTableView(AParent), FModel(new TSpreadsheetTableModel(this))
{
    setModel(FModel);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumSectionSize(22);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
}

// Gives zero-based, inclusive bounds. Without a selection the current cell counts as one; without
// that too the result is false and the four values are left unset.
bool TSpreadsheetGrid::SelectionRect(int& ATop, int& ALeft, int& ABottom, int& ARight) const
{
    const QModelIndex Current = currentIndex();
    const QItemSelection Selection = selectionModel()->selection();
    if (Selection.isEmpty())
    {
        if (!Current.isValid())
            return false;
        ATop = ABottom = Current.row();
        ALeft = ARight = Current.column();
        return true;
    }
    // Reversed start values, so the first range sets all four bounds. Ranges over rows 2-3 in
    // column 1 and row 5 in column 4 give rows 2-5, columns 1-4, including cells between them that
    // are not selected.
    ATop = ALeft = std::numeric_limits<int>::max();
    ABottom = ARight = -1;
    for (const QItemSelectionRange& Range : Selection)
    {
        ATop = std::min(ATop, Range.top());
        ALeft = std::min(ALeft, Range.left());
        ABottom = std::max(ABottom, Range.bottom());
        ARight = std::max(ARight, Range.right());
    }
    return true;
}

void TSpreadsheetGrid::MoveTo(int ARow, int ACol)
{
    // The target may lie beyond the shown rows or columns, where index() would be invalid.
    FModel->EnsureShown(ARow, ACol);
    const QModelIndex Index = FModel->index(ARow, ACol);
    selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect);
    scrollTo(Index);
}

// Returns the runner replaced, so that a caller can put it back later.
TSpreadsheetGrid::TStartDrag TSpreadsheetGrid::SetDragRunner(TStartDrag ARunner)
{
    TStartDrag Previous = std::move(DragRunner());
    DragRunner() = std::move(ARunner);
    return Previous;
}

// Ownership of the drag object passes to whichever function runs the drag.
void TSpreadsheetGrid::RunDrag(QObject* ASource, std::unique_ptr<TObject> ADragObject)
{
    if (DragRunner())
        DragRunner()(ASource, std::move(ADragObject));
    else
        ExecuteDrag(ASource, std::move(ADragObject));
}

void TSpreadsheetGrid::mousePressEvent(QMouseEvent* AEvent)
{
    // The right button drags the selection; it must not select.
    if (AEvent->button() == Qt::RightButton)
    {
        FRightButtonDown = true;
        FDragStart = AEvent->position().toPoint();
        AEvent->accept();
        return;
    }
    QTableView::mousePressEvent(AEvent);
}

void TSpreadsheetGrid::mouseMoveEvent(QMouseEvent* AEvent)
{
    // The button state is checked besides the flag, so a flag left over from a release the grid
    // never received starts no drag.
    if (FRightButtonDown && AEvent->buttons().testFlag(Qt::RightButton))
    {
        // Horizontal and vertical distance are added: with a start distance of 10, moving 6 right
        // and 4 down is enough.
        if ((AEvent->position().toPoint() - FDragStart).manhattanLength() >= QApplication::startDragDistance())
        {
            // Cleared before the callback, so one press starts at most one drag, even if more
            // moves arrive meanwhile.
            FRightButtonDown = false;
            if (FOnStartDrag)
                FOnStartDrag();
        }
        AEvent->accept();
        return;
    }
    QTableView::mouseMoveEvent(AEvent);
}

void TSpreadsheetGrid::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::RightButton)
    {
        FRightButtonDown = false;
        AEvent->accept();
        return;
    }
    QTableView::mouseReleaseEvent(AEvent);
}

void TSpreadsheetGrid::MoveDown()
{
    const QModelIndex Current = currentIndex();
    // On the sheet's last row the current cell stays where it is.
    if (Current.isValid() && Current.row() + 1 < CSheetRowCount)
        MoveTo(Current.row() + 1, Current.column());
}

void TSpreadsheetGrid::keyPressEvent(QKeyEvent* AEvent)
{
    // During editing the key is not handled here, as it belongs to the entry being typed;
    // closeEditor does the moving then.
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && state() != EditingState)
    {
        MoveDown();
        AEvent->accept();
        return;
    }
    // With a modifier held, or with no callback set, Delete goes on to the base class.
    if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && state() != EditingState &&
        FOnDeleteSelection)
    {
        FOnDeleteSelection();
        AEvent->accept();
        return;
    }
    QTableView::keyPressEvent(AEvent);
}

void TSpreadsheetGrid::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    QTableView::currentChanged(ACurrent, APrevious);
    // Keeps spare rows and columns beyond the current cell, so the arrow keys can go on to the
    // sheet's limits.
    if (ACurrent.isValid())
        FModel->EnsureShown(ACurrent.row(), ACurrent.column());
}

void TSpreadsheetGrid::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint)
{
    // Enter ends the typing and moves on downward, as in every spreadsheet.
    if (AHint == QAbstractItemDelegate::SubmitModelCache)
    {
        QTableView::closeEditor(AEditor, QAbstractItemDelegate::NoHint);
        MoveDown();
        return;
    }
    QTableView::closeEditor(AEditor, AHint);
}
