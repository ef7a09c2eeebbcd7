#include "GridManagerBase.h"

#include "Debug/DebugHelper.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"
#include "UI/Base/SystemBeep.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{

// Restores the edit-mode counter on every way out of a write.
class TEditModeScope
{
public:
    explicit TEditModeScope(TGridManagerBase& AManager) : FManager(AManager) { FManager.EnterEditMode(); }
    ~TEditModeScope() noexcept(false) { FManager.LeaveEditMode(); }
    TEditModeScope(const TEditModeScope&) = delete;
    TEditModeScope& operator=(const TEditModeScope&) = delete;

private:
    TGridManagerBase& FManager;
};

} // namespace

// --- Input buffers -------------------------------------------------------------------------------

void TGridInputBase::SetCurrentDataRow(int AValue)
{
    if (AValue == FCurrentDataRow)
        return;
    FCurrentDataRow = AValue;
    ForgetChanges();
    if (FOnLoadInput)
        FOnLoadInput(this, AValue);
}

void TGridInputBase::TypeData(int ACol, const std::string& AValue)
{
    FTextsBeforeTyping.try_emplace(ACol, GetData(ACol));
    SetData(ACol, AValue);
}

bool TGridInputBase::IsChanged(int ACol) const
{
    const auto before = FTextsBeforeTyping.find(ACol);
    return before != FTextsBeforeTyping.end() && GetData(ACol) != before->second;
}

std::vector<int> TGridInputBase::ChangedColumns() const
{
    std::vector<int> columns;
    for (const auto& [col, text] : FTextsBeforeTyping)
        if (GetData(col) != text)
            columns.push_back(col);
    return columns;
}

void TGridInputLinear::SetData(int ACol, const std::string& AValue)
{
    if (ACol == 0)
        FAzimut = AValue;
    else if (ACol == 1)
        FDip = AValue;
}

std::string TGridInputLinear::GetData(int ACol) const
{
    if (ACol == 0)
        return FAzimut;
    if (ACol == 1)
        return FDip;
    return {};
}

bool TGridInputLinear::IsCompleteEmpty() const
{
    return FAzimut.empty() && FDip.empty();
}

double TGridInputLinear::Value(int ACol) const
{
    return Quantity(LinearColumnQuantity(ACol)).Read(GetData(ACol), LocaleFormatSettings()).Value;
}

bool TGridInputLinear::IsInputValid(int ACol) const
{
    if (ACol != 0 && ACol != 1)
        return false;
    const TQuantity::TVerdict verdict =
        Quantity(LinearColumnQuantity(ACol)).Read(GetData(ACol), LocaleFormatSettings()).Verdict;
    return verdict == TQuantity::vTaken || (FKeepsOutside && verdict == TQuantity::vOutside);
}

bool TGridInputLinear::IsCompleteInputValid() const
{
    return IsInputValid(0) && IsInputValid(1);
}

void TGridInputLinear::SetToDefaults()
{
    Clear();
}

std::string TGridInputLinear::InputRule(int ACol) const
{
    return Quantity(LinearColumnQuantity(ACol)).Rule();
}

void TGridInputLinear::Clear()
{
    FAzimut.clear();
    FDip.clear();
}

// --- TGridManagerBase ----------------------------------------------------------------------------

TGridManagerBase::TGridManagerBase(TDrawGrid* AGrid) : FGrid(AGrid), FGridInput(std::make_unique<TGridInputNone>())
{
    // Every event is checked before any is bound, so a refused grid keeps its owner's handlers.
    const std::pair<bool, const char*> taken[] = {
        {bool(AGrid->OnDrawCell), "OnDrawCell"},
        {bool(AGrid->OnButtonClick), "OnButtonClick"},
        {bool(AGrid->OnGetCheckboxState), "OnGetCheckboxState"},
        {bool(AGrid->OnSetCheckboxState), "OnSetCheckboxState"},
        {bool(AGrid->OnAfterSelection), "OnAfterSelection"},
        {bool(AGrid->OnBeforeSelection), "OnBeforeSelection"},
        {bool(AGrid->OnKeyDown), "OnKeyDown"},
        {bool(AGrid->OnGetEditText), "OnGetEditText"},
        {bool(AGrid->OnSetEditText), "OnSetEditText"},
        {bool(AGrid->OnSelection), "OnSelection"},
        {bool(AGrid->OnSelectCell), "OnSelectCell"},
        {bool(AGrid->OnDragOver), "OnDragOver"},
        {bool(AGrid->OnDragDrop), "OnDragDrop"},
    };
    for (const auto& [isTaken, name] : taken)
        if (isTaken)
            throw Exception(std::string(name) + " bereits zugewiesen.");

    AGrid->SetOption(goColSizing, true);
    AGrid->SetOption(goRangeSelect, false);
    AGrid->SetRowCount(2);
    BindEvents();
}

TGridManagerBase::~TGridManagerBase()
{
    if (FGrid)
        FGrid->ClearEvents();
}

void TGridManagerBase::BindEvents()
{
    using namespace std::placeholders;
    TDrawGrid* grid = FGrid.data();
    grid->OnDrawCell = std::bind(&TGridManagerBase::MyDrawCell, this, _1, _2, _3, _4, _5);
    grid->OnButtonClick = std::bind(&TGridManagerBase::MyGridButtonClick, this, _1, _2, _3);
    grid->OnGetCheckboxState = std::bind(&TGridManagerBase::MyGetCheckboxState, this, _1, _2, _3, _4);
    grid->OnSetCheckboxState = std::bind(&TGridManagerBase::MySetCheckboxState, this, _1, _2, _3, _4);
    grid->OnAfterSelection = std::bind(&TGridManagerBase::MyAfterSelection, this, _1, _2, _3);
    grid->OnBeforeSelection = std::bind(&TGridManagerBase::MyBeforeSelection, this, _1, _2, _3);
    grid->OnKeyDown = std::bind(&TGridManagerBase::MyKeyDown, this, _1, _2, _3);
    grid->OnGetEditText = std::bind(&TGridManagerBase::MyGetEditText, this, _1, _2, _3, _4);
    grid->OnSetEditText = std::bind(&TGridManagerBase::MySetEditText, this, _1, _2, _3, _4);
    grid->OnSelection = std::bind(&TGridManagerBase::MySelection, this, _1, _2, _3);
    grid->OnSelectCell = std::bind(&TGridManagerBase::MySelectCell, this, _1, _2, _3, _4);
    grid->OnDragOver = std::bind(&TGridManagerBase::MyDragOver, this, _1, _2, _3, _4, _5);
    grid->OnDragDrop = std::bind(&TGridManagerBase::MyDragDrop, this, _1, _2, _3, _4);
    grid->OnTakeTypedInput = [this](TDrawGrid*) { return TakeTypedInput(); };
    grid->OnHoldsTypedInput = [this](const TDrawGrid*) { return HoldsTypedInput(); };
    grid->OnDiscardTypedInput = [this](TDrawGrid*) { DiscardTypedInput(); };
}

void TGridManagerBase::SetGridInput(std::unique_ptr<TGridInputBase> AGridInput)
{
    FGridInput = std::move(AGridInput);
    // The new-row line of a moment ago may be a data row after a change made elsewhere: the
    // buffer remembers which line it was loaded for.
    FGridInput->SetOnLoadInput(
        [this, load = FGridInput->OnLoadInput()](TGridInputBase* AGridInput, int ADataRow)
        {
            FInputOnNewRowLine = ADataRow >= 0 && !IsDataRow(ADataRow);
            if (load)
                load(AGridInput, ADataRow);
        });
}

void TGridManagerBase::SetEditable(bool AValue)
{
    FEditable = AValue;
}

void TGridManagerBase::SetDataSource(TObject* AValue)
{
    const bool changed = AValue != FDataSource;
    // What is typed into the new-row line stays typed below the rows shown next, as through a
    // command of the grid: the same source again means its data changed elsewhere, another one
    // was chosen by the user (another list, node or mode), whose rows the typing is finished in. A
    // write of the grid's own is taken from the buffer, which holds nothing more.
    TTypedNewRow typed = InsideEditMode() ? TTypedNewRow{} : TypedNewRowLine();
    if (typed.Texts.empty())
        typed = std::exchange(FTypedAside, TTypedNewRow{});
    if (changed)
        FGridInput->Clear();
    FDataSource = AValue;
    // A new source starts on its first row: a row number of the old source means nothing here.
    UpdateDataSourceAt(FDataSource, changed ? 0 : FGridInput->CurrentDataRow());
    UpdateRowCount();
    const bool editing = FEditable && DataSourceIsEditable(FDataSource);
    FGrid->SetOption(goEditing, editing);
    FGrid->SetOption(goDrawFocusSelected, editing);
    if (changed)
    {
        FSourceChanging = true;
        try
        {
            FGrid->MoveTo(FGrid->FixedCols(), FGrid->FixedRows());
        }
        catch (...)
        {
            FSourceChanging = false;
            throw;
        }
        FSourceChanging = false;
    }
    // A source that takes no rows keeps the typing aside for the next one that does.
    if (!RestoreTypedNewRowLine(typed))
        FTypedAside = typed;
    FGrid->Invalidate();
}

void TGridManagerBase::UpdateDataSource(TObject* ADataSource)
{
    UpdateDataSourceAt(ADataSource, FGridInput->CurrentDataRow());
}

void TGridManagerBase::UpdateDataSourceAt(TObject* ADataSource, int ADataRow)
{
    DoUpdateDataSource(ADataSource);
    FGridInput->SetCurrentDataRow(-1);
    FGridInput->SetCurrentDataRow(ADataRow);
}

void TGridManagerBase::ReloadInput()
{
    const int row = CursorDataRow();
    FGridInput->SetCurrentDataRow(-1);
    FGridInput->SetCurrentDataRow(row);
    FGrid->Invalidate();
}

void TGridManagerBase::ReloadDataSource()
{
    if (!InsideEditMode())
    {
        // A row being typed into the new-row line goes through both attaches and stays typed.
        TObject* source = FDataSource;
        try
        {
            SetDataSource(nullptr);
        }
        catch (...)
        {
            SetDataSource(source);
            throw;
        }
        SetDataSource(source);
    }
    FGrid->Invalidate();
}

std::vector<int> TGridManagerBase::EditableDataColumns() const
{
    std::vector<int> result;
    const int fixedCols = FGrid->FixedCols();
    const int last = std::min(FLastEditableColumn, FGrid->ColCount() - 1);
    for (int col = std::max(FFirstEditableColumn, fixedCols); col <= last; ++col)
        result.push_back(col - fixedCols);
    return result;
}

TGridManagerBase::TTypedNewRow TGridManagerBase::TypedNewRowLine() const
{
    TTypedNewRow result;
    if (!FGridInput->TakesInput() || !FInputOnNewRowLine || FGridInput->ChangedColumns().empty())
        return result;
    for (const int col : EditableDataColumns())
        result.Texts[col] = FGridInput->GetData(col);
    result.Col = FGrid->Col();
    result.Editing = FGrid->Editor() != nullptr;
    return result;
}

bool TGridManagerBase::RestoreTypedNewRowLine(const TTypedNewRow& ATyped)
{
    if (ATyped.Texts.empty())
        return true;
    const int newRowLine = GetDataCount() + FGrid->FixedRows();
    if (!TakesRows() || newRowLine >= FGrid->RowCount())
        return false;
    // Nothing of the row is written on the way: the move only takes the cursor back.
    FSourceChanging = true;
    try
    {
        FGrid->MoveTo(ATyped.Col, newRowLine);
    }
    catch (...)
    {
        FSourceChanging = false;
        throw;
    }
    FSourceChanging = false;
    if (CursorDataRow() + FGrid->FixedRows() != newRowLine)
        return false;
    for (const auto& [col, text] : ATyped.Texts)
        if (!text.empty())
            FGridInput->TypeData(col, text);
    if (ATyped.Editing)
        FGrid->ShowEditor();
    return true;
}

bool TGridManagerBase::TakesRows() const
{
    return FEditable && DataSourceIsEditable(FDataSource) && FGridInput->TakesInput();
}

int TGridManagerBase::RowCountForData() const
{
    // Where rows can be typed, the empty new-row line stays below the data after every Open,
    // paste and Delete as in a new window, so that the user need not look for the key that adds
    // one.
    return std::max(GetDataCount() + 1 + (TakesRows() ? 1 : 0), 2);
}

void TGridManagerBase::UpdateRowCount()
{
    if (!InsideEditMode())
    {
        FGrid->SetRowCount(RowCountForData());
        // When the rows shrank under the cursor, the buffer follows the cursor to its new row.
        if (FGridInput->CurrentDataRow() != CursorDataRow())
            FGridInput->SetCurrentDataRow(CursorDataRow());
    }
    FGrid->Invalidate();
}

void TGridManagerBase::AddNewRow()
{
    FRowHasBeenAdded = true;
    FGrid->SetRowCount(FGrid->RowCount() + 1);
}

void TGridManagerBase::EnterEditMode()
{
    ++FInsideEditMode;
}

void TGridManagerBase::LeaveEditMode()
{
    --FInsideEditMode;
    if (FInsideEditMode < 0)
        throw EGridException("Zu oft LeaveEditmode aufgerufen");
}

void TGridManagerBase::Save(int ADataRow, int ADataCol)
{
    const bool append = !IsDataRow(ADataRow);
    {
        TEditModeScope editMode(*this);
        if (append)
            AppendData();
        else
            UpdateData(ADataRow, ADataCol);
    }
    // The appended row took the place of the new-row line; a fresh one goes below it.
    if (append)
        UpdateRowCount();
}

void TGridManagerBase::SignalSelectionHasChanged(int ADataRow)
{
    // The new-row line has no object, whatever row number it is asked with.
    FSelectionHasChanged.Signal(IsDataRow(ADataRow) ? GetElement(ADataRow) : nullptr);
}

bool TGridManagerBase::InputAcceptable(int ADataRow) const
{
    if (!IsDataRow(ADataRow))
        return FGridInput->IsCompleteInputValid();
    const std::vector<int> changed = FGridInput->ChangedColumns();
    return std::all_of(changed.begin(), changed.end(), [this](int ACol) { return FGridInput->IsInputValid(ACol); });
}

bool TGridManagerBase::CellAcceptable(int ADataRow, int ADataCol) const
{
    return FGridInput->IsInputValid(ADataCol) || (IsDataRow(ADataRow) && !FGridInput->IsChanged(ADataCol));
}

void TGridManagerBase::SaveTyped(int ADataRow, int ADataCol)
{
    if (!IsDataRow(ADataRow))
    {
        Save(ADataRow, ADataCol);
        FGridInput->ForgetChanges();
        FGrid->Invalidate();
        return;
    }
    for (const int col : FGridInput->ChangedColumns())
        if (FGridInput->IsInputValid(col))
        {
            Save(ADataRow, col);
            FGridInput->ForgetChange(col);
        }
    // What was typed is in the data now.
    FGrid->Invalidate();
}

TGridManagerBase::TTypedInputState TGridManagerBase::TakeAcceptableInput()
{
    if (!FGrid || !FEditable || !DataSourceIsEditable(FDataSource) || !FGridInput->TakesInput())
        return tsTaken;
    FGrid->HideEditor();
    const int r = CursorDataRow();
    if (!IsDataRow(r) && FGridInput->IsCompleteEmpty())
        return tsTaken;
    // The buffer of a row that a change made elsewhere took away (the list emptied) holds that
    // row's values, nothing typed: taken as a new row, they would come back as one.
    if (r >= 0 && !IsDataRow(r) && !FInputOnNewRowLine && FGridInput->ChangedColumns().empty())
    {
        ReloadInput();
        return tsTaken;
    }
    if (!InputAcceptable(r))
        return IsDataRow(r) ? tsRefused : tsUnfinished;
    SaveTyped(r, CursorDataCol());
    // The appended row is where the cursor stands: the buffer holds it as loaded from the data.
    ReloadInput();
    return tsTaken;
}

bool TGridManagerBase::HoldsTypedInput() const
{
    // Asked at every repaint, also while the window replaces a freed source: the grid's editing
    // option says what DataSourceIsEditable said of the source when it was set.
    return !FTypedAside.Texts.empty() ||
           (FGrid && FGrid->HasOption(goEditing) && FGridInput->TakesInput() && !FGridInput->ChangedColumns().empty());
}

bool TGridManagerBase::TakeTypedInput()
{
    if (TakeAcceptableInput() != tsTaken)
    {
        ShowRefusal(RefusedColumn(CursorDataCol()));
        return false;
    }
    // A row typed while another source was shown is unfinished until that row is shown again.
    return FTypedAside.Texts.empty();
}

void TGridManagerBase::DiscardTypedInput()
{
    FTypedAside = TTypedNewRow{};
    if (FGrid && !FGridInput->ChangedColumns().empty())
        ReloadInput();
}

bool TGridManagerBase::RunGridCommand(const std::function<void()>& ACommand, const std::function<void()>& AReload)
{
    // The command may remove, move or replace rows, after which the buffer belonged to another row
    // or was emptied: what is typed is taken before.
    const bool editing = FGrid && FGrid->Editor() != nullptr;
    if (TakeAcceptableInput() == tsRefused)
    {
        SystemBeep();
        ShowRefusal(RefusedColumn(CursorDataCol()));
        return false;
    }
    TTypedNewRow typed = TypedNewRowLine();
    // A row still being typed is typed on where it was left.
    typed.Editing = editing;
    {
        TEditModeScope editMode(*this);
        ACommand();
    }
    AReload();
    RestoreTypedNewRowLine(typed);
    return true;
}

// --- What subclasses supply ----------------------------------------------------------------------

bool TGridManagerBase::DataSourceIsEditable(TObject* ADataSource) const
{
    return ADataSource != nullptr;
}

TObject* TGridManagerBase::GetElement(int) const
{
    return nullptr;
}

void TGridManagerBase::SetupCanvas(TCanvas&, int, int) {}

void TGridManagerBase::DrawOnCanvas(TCanvas&, int, int) {}

std::string TGridManagerBase::GetAsText(int ADataRow, int ADataCol) const
{
    // While the cursor is on a data row the buffer holds that row: the new-row line shows only
    // what is typed into it.
    if (ADataRow >= 0 && !IsDataRow(ADataRow) && ADataRow == FGridInput->CurrentDataRow())
        return FGridInput->GetData(ADataCol);
    return {};
}

TCheckBoxState TGridManagerBase::GetChecked(int, int) const
{
    return cbGrayed;
}

void TGridManagerBase::SetChecked(int, int, bool) {}

int TGridManagerBase::GetDataCount() const
{
    return 0;
}

void TGridManagerBase::ButtonClick(int, int) {}

void TGridManagerBase::UpdateData(int, int) {}

void TGridManagerBase::AppendData() {}

void TGridManagerBase::DoUpdateDataSource(TObject*) {}

// --- The grid's events ---------------------------------------------------------------------------

int TGridManagerBase::CursorDataRow() const
{
    return FGrid->Row() - FGrid->FixedRows();
}

int TGridManagerBase::CursorDataCol() const
{
    return FGrid->Col() - FGrid->FixedCols();
}

bool TGridManagerBase::CursorOnCheckboxColumn() const
{
    const TGridColumn* column = FGrid->ColumnOf(FGrid->Col());
    return column != nullptr && column->ButtonStyle == cbsCheckboxColumn;
}

void TGridManagerBase::MyDrawCell(TDrawGrid* ASender, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
{
    const std::string text = GetAsText(ARow - ASender->FixedRows(), ACol - ASender->FixedCols());
    const TTextExtent extent = ACanvas.TextExtent(text);
    const int leftOffset = ASender->CellTextLeftOffset(ACol, ARect.width(), extent.Width);
    const int topOffset = (ARect.height() - extent.Height) / 2;

    TCanvasStateSaver saver(ACanvas);
    const TGraphicsColor background = ACanvas.Brush.Color;
    SetupCanvas(ACanvas, ARow, ACol);
    // A text on the new-row line that would be refused is not in the data: it shows as wrong, as
    // wrong stored values do, and not as one more row.
    const int dataRow = ARow - ASender->FixedRows();
    const int dataCol = ACol - ASender->FixedCols();
    if (dataRow >= 0 && !IsDataRow(dataRow) && !text.empty() && !FGridInput->IsInputValid(dataCol))
    {
        ACanvas.Brush.Color = CInvalidCellColor;
        ACanvas.Brush.Style = bsSolid;
    }
    // A colour chosen for the cell fills the whole cell, not only the text's box.
    if (ACanvas.Brush.Style == bsSolid && ACanvas.Brush.Color != background)
        ACanvas.FillRect(ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1);
    ACanvas.TextOut(ARect.left() + leftOffset, ARect.top() + topOffset, text);
    DrawOnCanvas(ACanvas, ARow, ACol);
}

void TGridManagerBase::MyGetCheckboxState(TDrawGrid* ASender, int ACol, int ARow, TCheckBoxState& AValue)
{
    AValue = GetChecked(ARow - ASender->FixedRows(), ACol - ASender->FixedCols());
}

void TGridManagerBase::MySetCheckboxState(TDrawGrid* ASender, int ACol, int ARow, TCheckBoxState AValue)
{
    SetChecked(ARow - ASender->FixedRows(), ACol - ASender->FixedCols(), AValue == cbChecked);
}

void TGridManagerBase::MyGetEditText(TDrawGrid* ASender, int ACol, int, std::string& AValue)
{
    AValue = FGridInput->GetData(ACol - ASender->FixedCols());
}

void TGridManagerBase::MySetEditText(TDrawGrid* ASender, int ACol, int, const std::string& AValue)
{
    FGridInput->TypeData(ACol - ASender->FixedCols(), AValue);
    FRowHasBeenAdded = false;
}

void TGridManagerBase::MyGridButtonClick(TDrawGrid* ASender, int ACol, int ARow)
{
    RunGridCommand([&] { ButtonClick(ACol - ASender->FixedCols(), ARow - ASender->FixedRows()); },
                   [&]
                   {
                       UpdateRowCount();
                       // The click may have removed or moved rows: the buffer holds the cursor's
                       // row again.
                       ReloadInput();
                       ASender->SetCol(ASender->FixedCols());
                       if (GetDataCount() >= 1)
                           SignalSelectionHasChanged(CursorDataRow());
                   });
}

void TGridManagerBase::RefuseKey(int& AKey, int ADataCol)
{
    AKey = 0;
    SystemBeep();
    ShowRefusal(RefusedColumn(ADataCol));
}

int TGridManagerBase::RefusedColumn(int ADataCol) const
{
    const int row = CursorDataRow();
    if (!CellAcceptable(row, ADataCol))
        return ADataCol;
    for (const int col : EditableDataColumns())
        if (!CellAcceptable(row, col))
            return col;
    return ADataCol;
}

void TGridManagerBase::ShowRefusal(int ADataCol)
{
    FGrid->ShowRefusal(FGridInput->InputRule(ADataCol), ADataCol == CursorDataCol());
}

void TGridManagerBase::MyKeyDown(TDrawGrid* ASender, int& AKey, Qt::KeyboardModifiers AShift)
{
    DebugHelper::Report("KeyDown: Key=%d, Row=%d, Col=%d", AKey, ASender->Row(), ASender->Col());
    if (!FEditable)
        return;
    const int r = CursorDataRow();
    const int c = CursorDataCol();
    switch (AKey)
    {
    case VK_RETURN:
        KeyReturn(AKey, r, c);
        break;
    case VK_UP:
        KeyUp(AKey, r, c);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        KeyLeftRight(AKey, r, c);
        break;
    case VK_DOWN:
        KeyDown(AKey, r, c);
        break;
    case VK_TAB:
        // At the end of the row Tab goes on as Enter does: a complete row is written and the
        // editor starts on the next one. Elsewhere the grid takes the editor to the next cell.
        if (!AShift.testFlag(Qt::ShiftModifier) && !CursorOnCheckboxColumn() && FGrid->Col() >= FLastEditableColumn)
        {
            KeyReturn(AKey, r, c);
            FGrid->ShowEditor();
        }
        break;
    default:
        break;
    }
}

void TGridManagerBase::KeyReturn(int& AKey, int ADataRow, int ADataCol)
{
    if (!CellAcceptable(ADataRow, ADataCol))
    {
        DebugHelper::Report("KeyDown: Key=%d, Row=%d, Col=%d: InputInvalid", AKey, FGrid->Row(), FGrid->Col());
        DebugHelper::Report("Col1: %s, Col2: %s", FGridInput->GetData(0), FGridInput->GetData(1));
        RefuseKey(AKey, ADataCol);
        return;
    }
    const bool checkboxColumn = CursorOnCheckboxColumn();
    const bool lastColumn = !checkboxColumn && FGrid->Col() >= FLastEditableColumn;
    // Leaving an unfinished new-row line downwards would only stack a second empty line under it.
    if (lastColumn && !IsDataRow(ADataRow) && !FGridInput->IsCompleteInputValid())
    {
        RefuseKey(AKey, ADataCol);
        return;
    }
    if (InputAcceptable(ADataRow))
        SaveTyped(ADataRow, ADataCol);
    if (!lastColumn)
        FGrid->SetCol(FGrid->Col() + 1);
    else
    {
        if (FGrid->Row() == FGrid->RowCount() - 1)
            AddNewRow();
        FGrid->MoveTo(FFirstEditableColumn, FGrid->Row() + 1);
        if (FRowHasBeenAdded)
            FGridInput->SetToDefaults();
    }
    AKey = 0;
}

bool TGridManagerBase::SaveBeforeMove(int& AKey, int ADataRow, int ADataCol)
{
    if (IsDataRow(ADataRow))
    {
        if (CellAcceptable(ADataRow, ADataCol))
            SaveTyped(ADataRow, ADataCol);
        else
            RefuseKey(AKey, ADataCol);
        return true;
    }
    if (!FGridInput->IsCompleteInputValid())
        return false;
    SaveTyped(ADataRow, ADataCol);
    return true;
}

void TGridManagerBase::KeyUp(int& AKey, int ADataRow, int ADataCol)
{
    if (SaveBeforeMove(AKey, ADataRow, ADataCol))
        return;
    if (FGridInput->IsCompleteEmpty())
        FClearLastRow = true;
    else
        RefuseKey(AKey, ADataCol);
}

void TGridManagerBase::KeyLeftRight(int& AKey, int ADataRow, int ADataCol)
{
    // Moving inside an unfinished new row is allowed.
    SaveBeforeMove(AKey, ADataRow, ADataCol);
}

void TGridManagerBase::KeyDown(int& AKey, int ADataRow, int ADataCol)
{
    const bool valid = IsDataRow(ADataRow) ? CellAcceptable(ADataRow, ADataCol) : FGridInput->IsCompleteInputValid();
    if (!valid)
    {
        RefuseKey(AKey, ADataCol);
        return;
    }
    SaveTyped(ADataRow, ADataCol);
    if (FGrid->Row() == FGrid->RowCount() - 1)
    {
        AddNewRow();
        FGrid->SetRow(FGrid->Row() + 1);
        FGridInput->SetToDefaults();
        AKey = 0;
    }
}

void TGridManagerBase::MySelectCell(TDrawGrid* ASender, int ACol, int ARow, bool& ACanSelect)
{
    FClearLastRow = false;
    bool allowed = true;
    const int dataRow = CursorDataRow();
    const bool rowChanged = ARow != ASender->Row();
    const bool colChanged = ACol != ASender->Col();
    const bool onNewRow = !IsDataRow(dataRow);
    const bool empty = FGridInput->IsCompleteEmpty();
    const bool complete = InputAcceptable(dataRow);

    DebugHelper::Report("SelectCell: Grid.Row=%d, Grid.Col=%d, Row=%d, Col=%d", ASender->Row(), ASender->Col(), ARow,
                        ACol);
    // Refused for what the row holds, not for where the cursor was to go.
    bool refusedInput = false;
    if (FSourceChanging)
        allowed = true;
    else if (rowChanged)
    {
        allowed = complete || (onNewRow && empty && ARow < ASender->Row());
        refusedInput = !allowed;
        FClearLastRow = empty && onNewRow;
    }
    else if (colChanged)
    {
        if (ACol < FFirstEditableColumn || ACol > FLastEditableColumn)
            allowed = false;
        else
        {
            allowed = onNewRow || complete;
            refusedInput = !allowed;
        }
    }
    DebugHelper::Report("SelectCell: CanSelect: %s, RowChanged: %s, ColChanged: %s, NewRow: %s",
                        DebugHelper::BoolText(allowed), DebugHelper::BoolText(rowChanged),
                        DebugHelper::BoolText(colChanged), DebugHelper::BoolText(onNewRow));
    DebugHelper::Report("SelectCell: Empty: %s, InputValid: %s, Zelle Valid: %s", DebugHelper::BoolText(empty),
                        DebugHelper::BoolText(complete),
                        DebugHelper::BoolText(FGridInput->IsInputValid(CursorDataCol())));
    ACanSelect = allowed;
    // A click or Tab that cannot leave the row says why, as a refused key does.
    if (refusedInput)
        ShowRefusal(RefusedColumn(CursorDataCol()));
    // Only a move that happens changes the selection.
    if (allowed && (rowChanged || colChanged))
        SignalSelectionHasChanged(ARow - ASender->FixedRows());
}

void TGridManagerBase::MyBeforeSelection(TDrawGrid* ASender, int ACol, int ARow)
{
    DebugHelper::Report("BeforeSelection: Grid.Row=%d, Grid.Col=%d, Row=%d, Col=%d", ASender->Row(), ASender->Col(),
                        ARow, ACol);
    const int oldRow = CursorDataRow();
    const int oldCol = CursorDataCol();
    if (ARow != ASender->Row())
    {
        if (!FSourceChanging && InputAcceptable(oldRow))
            SaveTyped(oldRow, oldCol);
        FGridInput->SetCurrentDataRow(ARow - ASender->FixedRows());
    }
    else if (ACol != ASender->Col() && IsDataRow(oldRow) && CellAcceptable(oldRow, oldCol))
        SaveTyped(oldRow, oldCol);
}

void TGridManagerBase::MyAfterSelection(TDrawGrid* ASender, int ACol, int ARow)
{
    DebugHelper::Report("AfterSelection: Grid.Row=%d, Grid.Col=%d, Row=%d, Col=%d", ASender->Row(), ASender->Col(),
                        ARow, ACol);
    // Only a line beyond the new-row line that always stays below the data goes.
    if (FClearLastRow)
        ASender->SetRowCount(std::max(ASender->RowCount() - 1, RowCountForData()));
    FClearLastRow = false;
}

void TGridManagerBase::MySelection(TDrawGrid*, int, int) {}

void TGridManagerBase::MyDragOver(TDrawGrid* ASender, TObject* ASource, int, int, bool& AAccept)
{
    AAccept = false;
    const auto* dragObject = dynamic_cast<TDDIBase*>(ASource);
    if (ASender == FGrid && FEditable && DataSourceIsEditable(FDataSource) && dragObject != nullptr)
        AAccept = FDragDropManager.Accept(*dragObject, ASender, dmOnNode);
}

void TGridManagerBase::MyDragDrop(TDrawGrid* ASender, TObject* ASource, int, int)
{
    const auto* dragObject = dynamic_cast<TDDIBase*>(ASource);
    if (ASender != FGrid || dragObject == nullptr)
        return;
    RunGridCommand([&] { FDragDropManager.Execute(*dragObject, ASender, dmOnNode); }, [this] { ReloadDataSource(); });
}
