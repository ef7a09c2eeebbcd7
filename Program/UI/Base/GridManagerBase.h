#pragma once

// Binds a TDrawGrid to a data object. The manager takes over the grid's events: it paints cells
// from the data, keeps the row under the cursor in an input buffer (TGridInputBase), writes a row
// back only when its input is valid, appends rows when the user types past the end, answers
// check-box and button cells, accepts drops through its own rules, and broadcasts the data object
// of the selected row. Subclasses supply the data: the row count, a cell's text, check state and
// colours, and how a row is written, appended or a button handled.
//
// Grid row 0 is the title row; data row = grid row - 1, data column = grid column - fixed columns.
// Data rows 0 .. count - 1 are the data object's rows; every other data row below the title is
// the new-row line, whose cells show the buffer. The grid has count + 1 rows, plus the new-row line
// wherever rows can be typed (an editable manager and source, a buffer that takes input); at
// least 2.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/Object.h"
#include "Mathematik/Quantity.h"
#include "Model/Base/DragDrop.h"
#include "UI/Base/DrawGrid.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Misuse of a grid (edit mode left more often than entered).
class EGridException : public Exception
{
public:
    using Exception::Exception;
};

// One row of typed input, in data columns.
class TGridInputBase : public TObject
{
public:
    // Loads a data row into the buffer, or empties it for the new-row line.
    using TPRLoadInput = std::function<void(TGridInputBase* AGridInput, int ADataRow)>;

    const char* ClassName() const override { return "TGridInputBase"; }

    int CurrentDataRow() const { return FCurrentDataRow; }
    // A different row is stored, then loaded through OnLoadInput.
    void SetCurrentDataRow(int AValue);
    const TPRLoadInput& OnLoadInput() const { return FOnLoadInput; }
    void SetOnLoadInput(TPRLoadInput AValue) { FOnLoadInput = std::move(AValue); }

    virtual void SetData(int ACol, const std::string& AValue) = 0;
    virtual std::string GetData(int ACol) const = 0;
    virtual void SetCheck(int ACol, bool AValue) = 0;
    virtual bool GetCheck(int ACol) const = 0;
    virtual bool IsCompleteEmpty() const = 0;
    virtual bool IsInputValid(int ACol) const = 0;
    virtual bool IsCompleteInputValid() const = 0;
    virtual void SetToDefaults() = 0;
    virtual void Clear() = 0;
    // Whether rows are typed into this buffer at all.
    virtual bool TakesInput() const { return true; }
    // What a column takes, in the interface language: the reason shown when its text is refused.
    virtual std::string InputRule(int ACol) const = 0;

    // What the user types: SetData, remembering the text the column held before, so that a row is
    // written back only where the user changed it. A row shows its stored values rounded or
    // reformatted, and writing such a text back unasked would change the stored value.
    void TypeData(int ACol, const std::string& AValue);
    // The column's text differs from the one it had before the user typed into it.
    bool IsChanged(int ACol) const;
    // The changed columns, in ascending order.
    std::vector<int> ChangedColumns() const;
    // The buffer holds what the data holds (after a load or a write): nothing counts as changed.
    void ForgetChanges() { FTextsBeforeTyping.clear(); }
    void ForgetChange(int ACol) { FTextsBeforeTyping.erase(ACol); }

private:
    int FCurrentDataRow = 0;
    TPRLoadInput FOnLoadInput;
    std::map<int, std::string> FTextsBeforeTyping;
};

// For grids whose rows are never typed in: stores nothing and is always valid.
class TGridInputNone : public TGridInputBase
{
public:
    const char* ClassName() const override { return "TGridInputNone"; }

    void SetData(int, const std::string&) override {}
    std::string GetData(int) const override { return {}; }
    void SetCheck(int, bool) override {}
    bool GetCheck(int) const override { return false; }
    bool IsCompleteEmpty() const override { return false; }
    bool IsInputValid(int) const override { return true; }
    bool IsCompleteInputValid() const override { return true; }
    void SetToDefaults() override {}
    void Clear() override {}
    bool TakesInput() const override { return false; }
    // Nothing is ever refused.
    std::string InputRule(int) const override { return {}; }
};

// The quantity of column 0 (azimuth) and column 1 (dip) of every grid of orientations.
inline TQuantityKind LinearColumnQuantity(int ACol)
{
    return ACol == 0 ? qkAzimuth : qkDip;
}

// One orientation as typed: azimuth (column 0, qkAzimuth) and dip (column 1, qkDip), read as
// their quantities read what a user types, in the user's notation. A list that keeps values
// outside their quantity marked (AKeepsOutside) takes any number here, as its paste does; one
// whose file cannot hold them refuses them with the quantity's rule.
class TGridInputLinear : public TGridInputBase
{
public:
    explicit TGridInputLinear(bool AKeepsOutside) : FKeepsOutside(AKeepsOutside) {}

    const char* ClassName() const override { return "TGridInputLinear"; }

    const std::string& Azimut() const { return FAzimut; }
    const std::string& Dip() const { return FDip; }
    // The typed text of column 0 or 1 as its quantity reads it; only for valid input.
    double Value(int ACol) const;

    // Columns other than 0 and 1 are ignored, and read as empty.
    void SetData(int ACol, const std::string& AValue) override;
    std::string GetData(int ACol) const override;
    void SetCheck(int, bool) override {}
    bool GetCheck(int) const override { return false; }
    bool IsCompleteEmpty() const override;
    // A number its quantity takes (or any number, where the list keeps the others marked); other
    // columns: never.
    bool IsInputValid(int ACol) const override;
    bool IsCompleteInputValid() const override;
    void SetToDefaults() override;
    void Clear() override;
    std::string InputRule(int ACol) const override;

private:
    bool FKeepsOutside;
    std::string FAzimut;
    std::string FDip;
};

// The background of a cell whose value is out of range or refused ($00BBGGRR: red).
constexpr TGraphicsColor CInvalidCellColor = 0x0000FF;

class TGridManagerBase : public TObject
{
public:
    // Takes over the grid's thirteen events. A grid with any of them already taken raises
    // Exception "<event> bereits zugewiesen." and keeps its handlers. Column sizing on, range
    // selection off, two rows.
    explicit TGridManagerBase(TDrawGrid* AGrid);
    // Gives the grid its events back empty.
    ~TGridManagerBase() override;
    TGridManagerBase(const TGridManagerBase&) = delete;
    TGridManagerBase& operator=(const TGridManagerBase&) = delete;

    const char* ClassName() const override { return "TGridManagerBase"; }

    TObject* DataSource() const { return FDataSource; }
    // A different source empties the buffer, loads the first data row into it and puts the cursor
    // on the first cell; any source reloads the row count, the editing options and the picture.
    // A row being typed into the new-row line stays typed there, below the rows of the source now
    // shown; where that source takes no rows, until one is shown that does.
    void SetDataSource(TObject* AValue);

    TDragDropManager& DragDropManager() { return FDragDropManager; }
    int FirstEditableColumn() const { return FFirstEditableColumn; }
    void SetFirstEditableColumn(int AValue) { FFirstEditableColumn = AValue; }
    int LastEditableColumn() const { return FLastEditableColumn; }
    void SetLastEditableColumn(int AValue) { FLastEditableColumn = AValue; }
    TDrawGrid* Grid() const { return FGrid.data(); }
    // Signalled with the data object of the selected row; null for the new-row line.
    TBroadcaster& SelectionHasChanged() { return FSelectionHasChanged; }
    TGridInputBase* GridInput() const { return FGridInput.get(); }
    bool Editable() const { return FEditable; }
    virtual void SetEditable(bool AValue);

    // The data source's change signals come here: outside edit mode the source is attached anew
    // (buffer emptied, cursor on the first cell), except that a row being typed into the new-row
    // line stays typed there; inside it only the picture is renewed.
    void ReloadDataSource();
    void UpdateDataSource(TObject* ADataSource);
    // Outside edit mode the grid gets RowCountForData rows.
    void UpdateRowCount();
    // The title row, the data rows and, wherever rows can be typed, the new-row line; at least 2.
    int RowCountForData() const;
    // Adds the new-row line below the last row.
    void AddNewRow();

    void EnterEditMode();
    // Raises EGridException "Zu oft LeaveEditmode aufgerufen" when left more often than entered.
    void LeaveEditMode();
    bool InsideEditMode() const { return FInsideEditMode > 0; }

    // Writes the buffer: appended on the new-row line, else into the row.
    void Save(int ADataRow, int ADataCol);
    void SignalSelectionHasChanged(int ADataRow);

    // Takes what is being typed into the data, before a command reads or writes it: the editor
    // closes, a complete and valid new-row line is appended, and the cells of a row the user
    // changed are written. False when something typed stays behind: an unfinished or refused
    // new-row line or a refused cell, which is then shown with its reason.
    bool TakeTypedInput();
    // Whether the buffer holds what the user typed and the data does not hold yet, or a row typed
    // while another source was shown waits for that row to be shown again.
    bool HoldsTypedInput() const;
    // Gives up what is typed and not yet in the data: the user agreed to discard it.
    void DiscardTypedInput();

    // Whether a data row is one of the data object's rows (else it is the new-row line).
    bool IsDataRow(int ADataRow) const { return ADataRow >= 0 && ADataRow < GetDataCount(); }

    // What a subclass supplies (base behaviour in the comments).
    // True for any source.
    virtual bool DataSourceIsEditable(TObject* ADataSource) const;
    // The object of a data row; nullptr.
    virtual TObject* GetElement(int ADataIndex) const;
    // Colours and font of a cell before its text is drawn (grid coordinates); nothing.
    virtual void SetupCanvas(TCanvas& ACanvas, int ARow, int ACol);
    // Extra drawing after the text (grid coordinates); nothing.
    virtual void DrawOnCanvas(TCanvas& ACanvas, int ARow, int ACol);
    // The buffer's text on the new-row line, empty elsewhere; subclasses answer the data rows.
    virtual std::string GetAsText(int ADataRow, int ADataCol) const;
    // Grayed.
    virtual TCheckBoxState GetChecked(int ADataRow, int ADataCol) const;
    virtual void SetChecked(int ADataRow, int ADataCol, bool ANewValue);
    // 0.
    virtual int GetDataCount() const;
    virtual void ButtonClick(int ADataCol, int ADataRow);
    // Writes the buffer into an existing row; nothing.
    virtual void UpdateData(int ADataRow, int ADataCol);
    // Appends the buffer as a new row; nothing.
    virtual void AppendData();
    // The data source was set or reloaded; nothing.
    virtual void DoUpdateDataSource(TObject* ADataSource);

protected:
    // The subclass creates its buffer; the manager owns it.
    void SetGridInput(std::unique_ptr<TGridInputBase> AGridInput);

    // The grid's events.
    void MyDrawCell(TDrawGrid* ASender, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas);
    void MyGetCheckboxState(TDrawGrid* ASender, int ACol, int ARow, TCheckBoxState& AValue);
    void MySetCheckboxState(TDrawGrid* ASender, int ACol, int ARow, TCheckBoxState AValue);
    void MyGetEditText(TDrawGrid* ASender, int ACol, int ARow, std::string& AValue);
    void MySetEditText(TDrawGrid* ASender, int ACol, int ARow, const std::string& AValue);
    void MyGridButtonClick(TDrawGrid* ASender, int ACol, int ARow);
    void MyKeyDown(TDrawGrid* ASender, int& AKey, Qt::KeyboardModifiers AShift);
    void MySelectCell(TDrawGrid* ASender, int ACol, int ARow, bool& ACanSelect);
    void MyBeforeSelection(TDrawGrid* ASender, int ACol, int ARow);
    void MyAfterSelection(TDrawGrid* ASender, int ACol, int ARow);
    void MySelection(TDrawGrid* ASender, int ACol, int ARow);
    void MyDragOver(TDrawGrid* ASender, TObject* ASource, int AX, int AY, bool& AAccept);
    void MyDragDrop(TDrawGrid* ASender, TObject* ASource, int AX, int AY);

private:
    // What became of the typing when a command wanted it taken.
    enum TTypedInputState
    {
        // Taken into the data, or nothing was typed.
        tsTaken,
        // The new-row line is typed into but not complete: it stays typed.
        tsUnfinished,
        // A cell the user changed in a stored row is refused.
        tsRefused
    };
    // Takes what is typed where it is complete and valid (the editor closes); says what stays.
    TTypedInputState TakeAcceptableInput();
    // A command of the grid itself (a button, a drop) runs as a command of the window does: on what
    // is typed, taken first. An unfinished new-row line stays typed, below the rows the command
    // leaves; a refused change of a stored row keeps the command from running, with a beep and the
    // reason. ACommand runs in edit mode, AReload after it. False when the command did not run.
    bool RunGridCommand(const std::function<void()>& ACommand, const std::function<void()>& AReload);
    void BindEvents();
    // DoUpdateDataSource, then the buffer reloaded as data row ADataRow.
    void UpdateDataSourceAt(TObject* ADataSource, int ADataRow);
    // Loads the cursor's row into the buffer again.
    void ReloadInput();
    // Refuses a key: a beep, and why the text of data column ADataCol is refused.
    void RefuseKey(int& AKey, int ADataCol);
    // Shows why the buffer's data column ADataCol is refused; its text is selected for typing
    // over when the editor is in that column.
    void ShowRefusal(int ADataCol);
    // The cursor's column when its text is refused, else the first refused column of the row.
    int RefusedColumn(int ADataCol) const;
    // The data columns from the first to the last editable one.
    std::vector<int> EditableDataColumns() const;
    // What is typed into the new-row line: its texts by data column, the cursor's grid column and
    // whether the editor is open.
    struct TTypedNewRow
    {
        std::map<int, std::string> Texts;
        int Col = 0;
        bool Editing = false;
    };
    // What the user typed into the new-row line (nothing when the buffer holds no typing of it).
    // A change of the data made elsewhere reloads the buffer: the typing is no part of the data.
    TTypedNewRow TypedNewRowLine() const;
    // After a reload: the cursor back on the new-row line below the rows, with what was typed, and
    // the editor open again when it was. False when the grid shows no such line to type into.
    bool RestoreTypedNewRowLine(const TTypedNewRow& ATyped);
    // Whether rows are typed into the grid now: an editable manager and source, a buffer that takes
    // input.
    bool TakesRows() const;
    // The cursor's data row and data column.
    int CursorDataRow() const;
    int CursorDataCol() const;
    bool CursorOnCheckboxColumn() const;
    // Before a move by Left, Right or Up: an existing row saves the cursor's cell when it is
    // valid and refuses the key otherwise; the new-row line is saved once it is complete. False
    // for an unfinished new-row line, which is left as it is.
    bool SaveBeforeMove(int& AKey, int ADataRow, int ADataCol);
    // Whether the buffer may be written to data row r: the new-row line once it is complete and
    // valid; an existing row when every cell the user changed is valid, since what was only loaded
    // is not written (a stored value the input would refuse does not hold the cursor).
    bool InputAcceptable(int ADataRow) const;
    // The same for one cell.
    bool CellAcceptable(int ADataRow, int ADataCol) const;
    // Writes what was typed: the new-row line is appended; of an existing row only the cells the
    // user changed, each into its own column.
    void SaveTyped(int ADataRow, int ADataCol);
    // Key handlers of MyKeyDown, each for the cursor's data row r and data column c.
    void KeyReturn(int& AKey, int ADataRow, int ADataCol);
    void KeyUp(int& AKey, int ADataRow, int ADataCol);
    void KeyLeftRight(int& AKey, int ADataRow, int ADataCol);
    void KeyDown(int& AKey, int ADataRow, int ADataCol);

    TObject* FDataSource = nullptr;
    TDragDropManager FDragDropManager;
    int FFirstEditableColumn = 0;
    int FLastEditableColumn = 2147483647;
    QPointer<TDrawGrid> FGrid;
    bool FRowHasBeenAdded = false;
    bool FClearLastRow = false;
    TBroadcaster FSelectionHasChanged;
    int FInsideEditMode = 0;
    std::unique_ptr<TGridInputBase> FGridInput;
    bool FEditable = true;
    // Set while the cursor is put on the first cell of a new data source: that move is always
    // allowed and writes nothing, because the buffer then belongs to the new source.
    bool FSourceChanging = false;
    // The buffer was loaded for the new-row line (and holds what is typed there).
    bool FInputOnNewRowLine = false;
    // A row typed into the new-row line while the grid now shows a source that takes no rows.
    TTypedNewRow FTypedAside;
};
