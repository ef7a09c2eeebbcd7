#pragma once

// The editable table of the analysis windows: a QTableView over a virtual model of our own. The
// grid stores nothing per row: what a cell shows, whether the cursor may go somewhere and what
// happens on a key, a click or a drop is asked through the events below, which a grid manager
// binds (each event once). Row 0 is the title row (the table's header); cells are addressed in
// grid coordinates, so the first data row is row 1.
//
// The cursor is the grid's own: every move, by key, mouse or code, first asks OnSelectCell, which
// may refuse it, then runs OnBeforeSelection (cursor still on the old cell), moves, and runs
// OnSelection and OnAfterSelection. Keys reach OnKeyDown first, also while a cell is being edited;
// a handler that sets the key to 0 keeps the grid from acting on it; OnKeyUp follows when the key is
// let go. The cell editor reports every change of its text through OnSetEditText at once, so that
// handlers always see what is typed, and OnEditingDone when it closes. An edit begins when the
// editor opens, and again at F2 in an open editor; Escape gives the cell back the text it had when
// the edit began.
//
// In an editable grid Tab and Shift+Tab take the editor to the next or previous editable cell,
// on into the next or previous row. Past the last cell of the last row Tab goes on as Down does
// there: where Down adds a row (by the grid's option or the owner's key handler), Tab continues in
// it; only where no such cell is left do they leave the grid. Enter under goAutoAdvanceRightDown
// takes the same way, without the editor. What is typed on a check box goes into the next cell of
// its row that takes text. A pick list opens its entries when its cell is clicked or typed into;
// Tab and Enter in its open list keep the highlighted entry and go on as in the closed list.
//
// What the owner refuses, it says where the user is looking: ShowRefusal puts the reason in a
// note at the cursor cell.

#include "Model/Base/Canvas.h"
#include "Model/Base/TextAlignment.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TObject;
class TDrawGrid;
class TSymbolComboboxWrapper;
class QLabel;

// Key codes of OnKeyDown for the keys a grid manager looks at; other keys arrive as Qt::Key values.
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;
constexpr int VK_PRIOR = 33;
constexpr int VK_NEXT = 34;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_F2 = 113;

enum TCheckBoxState
{
    cbUnchecked,
    cbChecked,
    cbGrayed
};

enum TColumnButtonStyle
{
    cbsAuto,
    cbsButtonColumn,
    cbsCheckboxColumn
};

enum TGridOption
{
    goEditing = 1 << 0,
    goDrawFocusSelected = 1 << 1,
    goColSizing = 1 << 2,
    goRangeSelect = 1 << 3,
    // Enter moves the cursor to the next editable cell on the right, after the last one to the
    // first of the next row, added as Down adds one (typing whole rows cell by cell).
    goAutoAdvanceRightDown = 1 << 4,
    // Enter moves the cursor one row down (typing a column).
    goAutoAdvanceDown = 1 << 5,
    // Down in the last row appends a row, reports it through OnRowInserted and moves into it.
    goAutoAddRows = 1 << 6,
    // A click on a grey check box (a row not yet in the list) sets it checked instead of nothing.
    goGrayedCheckboxToggles = 1 << 7
};

// The in-place editor of a column's cells.
enum TCellEditorKind
{
    // A line of free text.
    ekText,
    // A drop-down list of the column's PickList; only its entries can be chosen.
    ekPickList,
    // The eight plot symbols drawn as TSymbolComboboxWrapper draws them; the texts are "0" to "7".
    ekSymbolList
};

struct TGridColumn
{
    std::string Title;
    TAlignment Alignment = taLeftJustify;
    TColumnButtonStyle ButtonStyle = cbsAuto;
    // The design width; the grid widens a column to show its title and its widest text whole.
    int Width = 64;
    // No editor opens and no check box toggles; the cursor may still go there.
    bool ReadOnly = false;
    TCellEditorKind Editor = ekText;
    // The entries of an ekPickList editor; the chosen entry is the cell's text.
    std::vector<std::string> PickList{};
};

// The rows and columns of a TDrawGrid as Qt sees them: one model row per grid row below the title
// row. Nothing is stored per row; texts come from the grid's events.
class TDrawGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TDrawGridModel(TDrawGrid* AGrid);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    // A column title, as SetColumnTitle sets it; so Qt's generic calls (TDlgBase::TranslateGridTitle) reach it.
    bool setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant& AValue,
                       int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
    friend class TDrawGrid;
    bool IsCell(const QModelIndex& AIndex) const;
    // Many rows added at once come as a reset where AMayReset (a reset closes an open editor): the
    // view's row header then makes their sections in one go, where inserting 10^6 rows held the
    // window 25 ms.
    void SetDataRowCount(int ACount, bool AMayReset);
    void ColumnsChanged();

    TDrawGrid* FGrid;
    int FDataRowCount = 1;
};

// Paints every cell through the grid and runs its in-place editor.
class TDrawGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TDrawGridDelegate(TDrawGrid* AGrid);

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
    // A pick list is never narrower than its longest entry, whatever the column's width.
    void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                              const QModelIndex& AIndex) const override;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    TDrawGrid* FGrid;
};

class TDrawGrid : public QTableView
{
    Q_OBJECT

public:
    using TOnDrawCell =
        std::function<void(TDrawGrid* ASender, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)>;
    using TOnButtonClick = std::function<void(TDrawGrid* ASender, int ACol, int ARow)>;
    using TOnGetCheckboxState = std::function<void(TDrawGrid* ASender, int ACol, int ARow, TCheckBoxState& AValue)>;
    using TOnSetCheckboxState = std::function<void(TDrawGrid* ASender, int ACol, int ARow, TCheckBoxState AValue)>;
    // Before: the target cell (the cursor is still on the old one). After and selection: the cell
    // the cursor came from.
    using TOnSelection = std::function<void(TDrawGrid* ASender, int ACol, int ARow)>;
    using TOnKeyDown = std::function<void(TDrawGrid* ASender, int& AKey, Qt::KeyboardModifiers AShift)>;
    using TOnGetEditText = std::function<void(TDrawGrid* ASender, int ACol, int ARow, std::string& AValue)>;
    using TOnSetEditText = std::function<void(TDrawGrid* ASender, int ACol, int ARow, const std::string& AValue)>;
    using TOnSelectCell = std::function<void(TDrawGrid* ASender, int ACol, int ARow, bool& ACanSelect)>;
    // ASource is the drag object of ours the drag carries (null for foreign drags); its Ctrl state
    // is already taken from the event.
    using TOnDragOver = std::function<void(TDrawGrid* ASender, TObject* ASource, int AX, int AY, bool& AAccept)>;
    using TOnDragDrop = std::function<void(TDrawGrid* ASender, TObject* ASource, int AX, int AY)>;
    // A cell of ours: the row that goAutoAddRows appended, the edited cell, or a pressed fixed cell.
    using TOnCell = std::function<void(TDrawGrid* ASender, int ACol, int ARow)>;

    explicit TDrawGrid(QWidget* AParent = nullptr);
    ~TDrawGrid() override;

    // Grid rows, the title row included; at least 2.
    int RowCount() const { return FixedRows() + FModel->FDataRowCount; }
    void SetRowCount(int AValue);
    int ColCount() const { return static_cast<int>(FColumns.size()); }
    // The title row.
    int FixedRows() const { return 1; }
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int AValue);

    void SetColumns(std::vector<TGridColumn> AColumns);
    const TGridColumn& Column(int ACol) const { return FColumns[static_cast<std::size_t>(ACol)]; }
    // A column that exists, else nullptr.
    const TGridColumn* ColumnOf(int ACol) const;
    // Both give the column the width its texts need now: wider where the title or widest text
    // needs more room than it has, and back when it no longer does, but never narrower than the
    // user dragged it.
    void SetColumnTitle(int ACol, const std::string& ATitle);
    void SetColumnWidestText(int ACol, const std::string& AText);
    // What column ACol needs to show its title (as the header draws it) and its WidestText (with a
    // cell's text margins) whole in the grid's fonts; never less than its design width.
    int NeededColumnWidth(int ACol) const;
    // The width that shows every column at its current width without a horizontal scroll bar,
    // room for a vertical one included.
    int NeededWidth() const;
    // The height that shows the title row and ADataRows rows whole, at a width without a
    // horizontal scroll bar.
    int NeededHeight(int ADataRows) const;
    // The left offset of a cell text by the column's alignment: 3 pixels in from the left, 3 from
    // the right, or centred 3 pixels left of the middle; 0 in a fixed column or outside the columns.
    // A text wider than the cell starts 3 pixels in, whatever the alignment: its start shows.
    int CellTextLeftOffset(int ACol, int ACellWidth, int ATextWidth) const;
    // Switches a column's editing off or on at run time (closing its open editor).
    void SetColumnReadOnly(int ACol, bool AReadOnly);
    // Gives a column its editor kind and pick list (pick-list texts follow the language).
    void SetColumnEditor(int ACol, TCellEditorKind AKind, std::vector<std::string> APickList = {});
    // Lines of text the title row has room for (1 by default), so that titles broken by "\r\n"
    // show whole; the row height follows the font.
    void SetTitleRowLines(int ALines);
    int TitleRowLines() const { return FTitleRowLines; }

    bool HasOption(TGridOption AOption) const { return (FOptions & AOption) != 0; }
    void SetOption(TGridOption AOption, bool AOn);

    // The cursor, in grid coordinates.
    int Row() const { return FRow; }
    int Col() const { return FCol; }
    // Moves the cursor through the events; false when OnSelectCell refused or the cell is outside
    // the grid or fixed. A move to the current cell does nothing and counts as done.
    bool MoveTo(int ACol, int ARow);
    void SetRow(int AValue) { MoveTo(FCol, AValue); }
    void SetCol(int AValue) { MoveTo(AValue, FRow); }

    // The cell rectangle in viewport coordinates (empty for the title row).
    QRect CellRect(int ACol, int ARow) const;
    // The grid cell at a viewport point; false when there is none.
    bool MouseToCell(const QPoint& APoint, int& ACol, int& ARow) const;

    // The in-place editor while a cell is edited, else nullptr.
    QWidget* Editor() const { return FEditor.data(); }
    // Opens the editor on the cursor cell when editing is allowed there.
    void ShowEditor();
    // Closes the editor; what was typed is already with OnSetEditText.
    void HideEditor();
    // Says why the owner refuses what was typed, where the user is looking: AReason shows in a note
    // at the cursor cell. With ASelectText the text of the open editor is selected, so that what
    // is typed next replaces it instead of being added to it. The note goes with the next key, the
    // next move of the cursor, the end of the edit, or when the focus leaves the grid.
    void ShowRefusal(const std::string& AReason, bool ASelectText);
    // The note of a refusal while it shows, else nullptr.
    QLabel* RefusalNote() const;
    // Hands what is being typed to the owner's data, before a command reads or writes that data:
    // the editor closes and OnTakeTypedInput runs. False when something typed could not be taken.
    bool TakeTypedInput();
    // Whether the owner holds typing that is not yet in its data (OnHoldsTypedInput).
    bool HoldsTypedInput() const;
    // Gives up what is typed and not yet in the owner's data (OnDiscardTypedInput): the user
    // agreed to discard the window's changes.
    void DiscardTypedInput();
    void Invalidate();
    // Invalidate for a change of row ARow alone: only that row is painted again.
    void InvalidateRow(int ARow);

    // Runs a key as if pressed (OnKeyDown first, then the grid's own handling); true when it was
    // used. The editor and the grid's key event both come here; VK_TAB with Shift goes backwards.
    bool ProcessKey(int AKey, Qt::KeyboardModifiers AShift);
    // Lets a key go: OnKeyUp, where the key's effect on the cursor can be seen and corrected.
    void ProcessKeyUp(int AKey, Qt::KeyboardModifiers AShift);

    TOnDrawCell OnDrawCell;
    TOnButtonClick OnButtonClick;
    TOnGetCheckboxState OnGetCheckboxState;
    TOnSetCheckboxState OnSetCheckboxState;
    TOnSelection OnAfterSelection;
    TOnSelection OnBeforeSelection;
    TOnKeyDown OnKeyDown;
    TOnGetEditText OnGetEditText;
    // The hint shown over a cell: why what it holds is refused, where it holds that (empty: none).
    TOnGetEditText OnGetCellHint;
    TOnSetEditText OnSetEditText;
    TOnSelection OnSelection;
    TOnSelectCell OnSelectCell;
    TOnDragOver OnDragOver;
    TOnDragDrop OnDragDrop;
    // After a key's own handling, when the key is let go; key codes as OnKeyDown's.
    TOnKeyDown OnKeyUp;
    // The cell editor of (ACol, ARow) closed, after its last OnSetEditText: the edit is complete.
    TOnCell OnEditingDone;
    // Escape gave the cell of (ACol, ARow) its text from before the edit, through OnSetEditText.
    TOnCell OnEditCancelled;
    // goAutoAddRows appended row ARow (ACol is the cursor's column), before the cursor goes there.
    TOnCell OnRowInserted;
    // A left press on a fixed cell of a data row, for starting row drags.
    TOnCell OnFixedCellPress;
    // TakeTypedInput after the editor closed, and the focus leaving the grid: the owner takes what
    // is typed but not yet in its data, and answers false when some of it could not be taken.
    std::function<bool(TDrawGrid* ASender)> OnTakeTypedInput;
    // Whether the owner holds typing not yet in its data; asked whenever the grid is drawn anew, and
    // told through TypedInputChanged when the answer changes.
    std::function<bool(const TDrawGrid* ASender)> OnHoldsTypedInput;
    std::function<void(TDrawGrid* ASender)> OnDiscardTypedInput;
    // Empties every event.
    void ClearEvents();

signals:
    // What HoldsTypedInput answers has changed: the windows around the grid show it as unsaved.
    void TypedInputChanged();
    // The count of rows changed (SetRowCount), however the view was told of it: rows inserted or
    // removed, or many at once by a reset of the model.
    void RowCountChanged();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void keyReleaseEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    // Qt hands Tab and Shift+Tab here before any key handler sees them.
    bool focusNextPrevChild(bool ANext) override;

private:
    friend class TDrawGridModel;
    friend class TDrawGridDelegate;

    // Tells the windows around the grid when what HoldsTypedInput answers has changed.
    void TypedInputMayHaveChanged();
    void PaintCell(QPainter& APainter, const QRect& ARect, int ACol, int ARow) const;
    void PaintCheckBox(QPainter& APainter, const QRect& ARect, int ACol, int ARow) const;
    void PaintButton(QPainter& APainter, const QRect& ARect) const;
    bool CellIsEditable(int ACol, int ARow) const;
    TCheckBoxState CheckboxState(int ACol, int ARow) const;
    void ToggleCheckbox(int ACol, int ARow);
    // The grid's own answer to a key nobody took.
    bool DefaultKey(int AKey, Qt::KeyboardModifiers AShift);
    // Tab, and Enter under goAutoAdvanceRightDown: the cursor goes to the next (or previous) cell
    // that can be edited, in this row or the next (previous) one, which Down adds after the last
    // where it adds rows; cells the owner refuses are passed over. With AEdit (Tab) the editor goes
    // along into a text cell. False when there is no such cell, so that Tab leaves the grid.
    bool GoToEditableCell(bool ABackwards, bool AEdit);
    // Opens the editor as a click or typing does: a pick list shows its entries at once.
    void ShowEditorWithList();
    void AppendRowAndMoveDown();
    // The editor of a column's kind, owned by AParent.
    QWidget* CreateCellEditor(QWidget* AParent, int ACol);
    // The width a pick-list editor needs to show the longest entry of the column whole; 0 for
    // other columns.
    int PickListEditorWidth(int ACol) const;
    // The width the column's texts need now, or the width the user dragged it to where wider.
    void FitColumnWidth(int ACol);
    // Points Qt's current index at the cursor cell without asking anybody.
    void SyncCurrentIndex();
    void EditorOpened(QWidget* AEditor);
    // What the edited cell holds now is what Escape gives it back.
    void BeginEdit();
    void HideRefusal();

    TDrawGridModel* FModel;
    std::vector<TGridColumn> FColumns;
    // Per column, a text as wide as the widest its cells show (none: the title decides).
    std::map<int, std::string> FWidestTexts;
    // Per column, the width the user dragged it to (none: the column's texts decide).
    std::map<int, int> FUserColumnWidths;
    bool FFittingColumns = false;
    int FFixedCols = 0;
    int FOptions = 0;
    int FRow = 1;
    int FCol = 0;
    bool FSyncing = false;
    QPointer<QWidget> FEditor;
    // Made at the first refusal, on the window, so that a long reason is not cut by a narrow grid.
    QPointer<QLabel> FRefusalNote;
    std::string FEditStartText;
    int FEditCol = -1;
    int FEditRow = -1;
    // The editor about to open was asked for by a click or by typing: a pick list drops down.
    bool FOpenPickList = false;
    // Paints the open ekSymbolList editor; goes before the editor does.
    std::unique_ptr<TSymbolComboboxWrapper> FSymbolEditorPainter;
    int FTitleRowLines = 1;
    // The button or check-box cell a left press went down on, for the click on release.
    int FPressedCol = -1;
    int FPressedRow = -1;
    QMetaObject::Connection FFocusChanged;
    // What HoldsTypedInput answered when last asked.
    bool FHeldTypedInput = false;
};

// For a grid with one title row whose rows are typed into the empty line below ADataCount rows:
// Down from that line, or from a last row that AIsComplete (data row index) refuses, would only
// leave blank rows behind the cursor, which a file then kept. Such a Down is refused with a beep
// (AKey becomes 0).
void RefuseDownPastUnfinishedRow(const TDrawGrid& AGrid, int& AKey, int ADataCount,
                                 const std::function<bool(int)>& AIsComplete);
