/*
 * Turns what the user does in the locations list and the data grid into calls on the document
 * FPlotInfo, and fills and paints the grid from the document's data. The grid's callbacks look a
 * datum up by its row on each call, and InputOfRow makes the step from row to datum with its range
 * check. Typed text goes through FieldOfColumn to UpdateInput and comes back through CellText. A
 * drag carries its source document besides the datum or location, so the drop code can tell a move
 * within one document from one between two. Ctrl turns a move into a copy, and for dropped cells a
 * replacement into an addition.
 */
#include "DlgHarnisch.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Harnisch/DDIHarnisch.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Harnisch/LocationListBox.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

// The locations list with its name editor and drops, and the data grid of the selected location.

namespace
{

// Status colours of the indicator column ($00BBGGRR).
TGraphicsColor StatusColor(THarnischStatus AStatus, TGraphicsColor AUnchanged)
{
    // hsOK hands back the caller's own colour, so the drawing code can tell by a plain comparison
    // that nothing has to be filled. With red in the lowest byte, 0x00FFFF is yellow, 0x0000FF
    // red, 0x000080 dark red and 0x800080 purple.
    switch (AStatus)
    {
    case hsOK:
        return AUnchanged;
    case hsAdjustable:
        return 0x00FFFF;
    case hsNotAdjustable:
        return 0x800080;
    case hsInvalidData:
        return 0x000080;
    case hsWrong:
        return 0x0000FF;
    }
    // Each case above returns, so only a value outside the five states gets here.
    throw Exception(Format("Unerwarteter Status (%d) in TDlgHarnisch.edHarnischDataDrawCell", {std::int64_t(AStatus)}));
}

// Gives the text of columns 2 to 7. The empty string for the other columns tells the drawing code
// to write nothing. Direction and certainty are kept in an internal form and converted for
// display; edHarnischDataSetEditText converts them back, so the two methods have to be changed
// together.
std::string CellText(const THarnischUserInput& AInput, int ACol)
{
    switch (ACol)
    {
    case 2:
        return std::string(AInput.PlaneAlpha());
    case 3:
        return std::string(AInput.PlanePhi());
    case 4:
        return std::string(AInput.LinearAlpha());
    case 5:
        return std::string(AInput.LinearPhi());
    case 6:
        return FromInternalVersatzToUIVersatz(std::string(AInput.Direction()));
    case 7:
        return FromInternalCertaintyToUICertainty(std::string(AInput.Certainty()));
    default:
        return {};
    }
}

// The field a grid column edits.
bool FieldOfColumn(int ACol, TPlotInfoHarnischData& AField)
{
    // The order has to follow the cases of CellText: entry 0 belongs to column 2, so column 6
    // reads CFields[4], which is pidVersatz.
    static constexpr TPlotInfoHarnischData CFields[] = {pidPlaneAlpha, pidPlanePhi, pidLinearAlpha,
                                                        pidLinearPhi,  pidVersatz,  pidCertainty};
    // For other columns AField keeps what the caller put in, and ACol - 2 would point outside the
    // array. Callers have to look at the result before they use the field.
    if (ACol < 2 || ACol > 7)
        return false;
    AField = CFields[ACol - 2];
    return true;
}

} // namespace

// --- Locations -----------------------------------------------------------------------------------

void TDlgHarnisch::ActLocationAddExecute()
{
    // The next line relies on the list already showing the new location when this call returns:
    // count() - 1 is then its row.
    FPlotInfo->AddLocation(std::string());
    edLocations->SetSelected(edLocations->count() - 1);
    // The list's selection was set without its signals; the document takes it explicitly.
    FPlotInfo->SetSelectedLocation(edLocations->currentRow());
}

void TDlgHarnisch::ActLocationEditExecute()
{
    // Qt reports -1 when no row is current, and then there is no name to edit.
    const int index = edLocations->currentRow();
    if (index < 0)
        return;
    // setGeometry counts from the parent widget, so the text's place in the list is first mapped
    // to pnLocations, which must be an ancestor of the list.
    const QRect rect = edLocations->TextRect(index);
    edLocationName->setGeometry(QRect(edLocations->mapTo(pnLocations, rect.topLeft()), rect.size()));
    edLocationName->setText(edLocations->item(index)->text());
    // The row is remembered because the current row can change while the editor is open.
    // TakeTypedLocationName writes to this row, not to the current one.
    FLocationIndexEdited = index;
    edLocationName->show();
    edLocationName->raise();
    edLocationName->setFocus();
}

void TDlgHarnisch::HideLocationEditor()
{
    edLocationName->hide();
}

// Returns false only if the open editor holds nothing but blanks; it then stays open with its
// text. A hidden editor has nothing to take and counts as success.
bool TDlgHarnisch::TakeTypedLocationName()
{
    // isHidden asks for the editor's own state. It stays false while merely a parent is invisible,
    // so a name typed before that is still taken.
    if (edLocationName->isHidden())
        return true;
    const QString name = edLocationName->text();
    // Trimming serves this test only: a name with blanks around it is stored with them.
    if (name.trimmed().isEmpty())
        return false;
    // Text and row are read first, then the editor is hidden, and only then does the document
    // change. A second call that comes in during UpdateLocation finds the editor hidden and
    // returns at once.
    const int index = FLocationIndexEdited;
    HideLocationEditor();
    // Only a name the user changed: an editor merely opened changes nothing in the document.
    if (index >= 0 && index < FPlotInfo->Locations().Count() &&
        FPlotInfo->Locations()[index].Name() != name.toStdString())
        FPlotInfo->UpdateLocation(index, name.toStdString());
    // An unchanged name, or a row that no longer exists, also counts as taken, so the caller can
    // go on.
    return true;
}

bool TDlgHarnisch::TakeTypedValues()
{
    return TakeTypedLocationName();
}

void TDlgHarnisch::ActLocationDeleteExecute()
{
    FPlotInfo->DeleteLocation(edLocations->currentRow());
}

void TDlgHarnisch::ActLocationSplitExecute()
{
    FPlotInfo->SplitLocation(edLocations->currentRow());
}

void TDlgHarnisch::edLocationsSelectionChange(int AIndex)
{
    FPlotInfo->SetSelectedLocation(AIndex);
    UpdateActions();
}

void TDlgHarnisch::edLocationsClickCheck(int AIndex, bool AChecked)
{
    try
    {
        FPlotInfo->IncludeLocation(AIndex, AChecked);
    }
    catch (const ECancelled&)
    {
        // Cancelled while the data were analysed: the box goes back to what is analysed.
        const QSignalBlocker blocker(edLocations);
        // The state is read from the document instead of being set to the opposite of AChecked, so
        // the box is right whatever was done before the cancellation. Without the blocker the list
        // would report this as another change.
        edLocations->item(AIndex)->setCheckState(FPlotInfo->Locations()[AIndex].Selected() ? Qt::Checked
                                                                                           : Qt::Unchecked);
    }
}

std::unique_ptr<TDDIHarnischLocation> TDlgHarnisch::edLocationsStartDrag()
{
    // Reading the index also resets it to -1, so one remembered row gives at most one drag.
    const int index = std::exchange(FLocationIndexToBeDragged, -1);
    if (index < 0)
        return nullptr;
    return std::make_unique<TDDIHarnischLocation>(edLocations, index, FPlotInfo.get());
}

void TDlgHarnisch::edLocationsDragOver(TObject* ASource, int AIndex, bool& AAccept)
{
    // A datum needs a row to land on. In its own document the current row is refused, since the
    // datum shown in the grid already belongs there: with row 2 current, a drop on row 2 is
    // refused but one on row 3 accepted. From another document row 2 is accepted too. A location
    // may be dropped anywhere, even outside the rows.
    if (const auto* input = dynamic_cast<TDDIHarnischUserInput*>(ASource))
        AAccept = AIndex >= 0 && (AIndex != edLocations->currentRow() || input->PlotInfo() != FPlotInfo.get());
    else
        AAccept = dynamic_cast<TDDIHarnischLocation*>(ASource) != nullptr;
}

void TDlgHarnisch::edLocationsDragDrop(TObject* ASource, int AIndex)
{
    if (const auto* location = dynamic_cast<TDDIHarnischLocation*>(ASource))
        DropLocation(*location, AIndex);
    else if (const auto* input = dynamic_cast<TDDIHarnischUserInput*>(ASource))
        DropInputOnLocation(*input, AIndex);
}

void TDlgHarnisch::DropLocation(const TDDIHarnischLocation& ADrag, int AIndex)
{
    TPlotInfoHarnischDaten& source = *ADrag.PlotInfo();
    const int from = ADrag.LocationIndex();
    if (ADrag.KeyControlPressed())
    {
        // A copy goes to position -1 whatever row it was dropped on, and the source stays as it
        // is. The same -1 is used below when the old place was the last in the list.
        FPlotInfo->AddLocation(source.Locations()[from].Clone(), -1);
        return;
    }
    // Equal row numbers mean the same location only within one document, so the documents are
    // compared by address first.
    const bool sameDocument = &source == FPlotInfo.get();
    // A location dropped onto itself stays where it is.
    if (sameDocument && AIndex == from)
        return;
    // From here until AddLocation takes it over, the location belongs to this method alone.
    std::unique_ptr<THarnischLocation> location = source.ExtractLocation(from);
    // The extraction moved every later location of this list one up.
    int target = AIndex;
    // Dragging row 1 onto row 4 of the same list: after the extraction the old row 4 is row 3, so
    // the target becomes 3. Dragging upwards, from 4 to 1, needs no correction, and a target of -1
    // is never greater than the source row and stays -1.
    if (sameDocument && target > from)
        --target;
    try
    {
        FPlotInfo->AddLocation(std::move(location), target);
    }
    catch (...)
    {
        // Never lose a location with its data: it goes back where it came from.
        if (location)
            source.AddLocation(std::move(location), from < source.Locations().Count() ? from : -1);
        throw;
    }
}

// Within one document the document does the work itself and is told by the Ctrl state whether to
// copy. Between two documents, Ctrl adds a clone and leaves the source alone; otherwise the datum
// is extracted from the source, and its ownership passes through this method to the target.
void TDlgHarnisch::DropInputOnLocation(const TDDIHarnischUserInput& ADrag, int AIndex)
{
    // edLocationsDragOver refuses a datum in the same case, as there is no location to take it.
    if (AIndex < 0)
        return;
    TPlotInfoHarnischDaten& source = *ADrag.PlotInfo();
    if (&source == FPlotInfo.get())
        FPlotInfo->MoveInputToLocation(AIndex, ADrag.Input(), ADrag.KeyControlPressed());
    else if (ADrag.KeyControlPressed())
        FPlotInfo->AddInput(AIndex, ADrag.Input()->Clone());
    else
    {
        std::unique_ptr<THarnischUserInput> input = source.ExtractInput(ADrag.Input());
        FPlotInfo->AddInput(AIndex, std::move(input));
    }
}

// --- Data grid -----------------------------------------------------------------------------------

int TDlgHarnisch::InputCount() const
{
    // The document may give no list at all, which counts as no data.
    const THarnischUserInputList* inputs = FPlotInfo->GetUserInput();
    return inputs != nullptr ? int(inputs->size()) : 0;
}

// Row 0 is the title row, so row 1 stands for element 0 and row 3 for element 2. The result is
// nullptr for the title row, for a row below the last datum and without a list, and the callbacks
// rely on that. The list keeps ownership, so the pointer must not be held across changes to the
// data.
THarnischUserInput* TDlgHarnisch::InputOfRow(int ARow) const
{
    const THarnischUserInputList* inputs = FPlotInfo->GetUserInput();
    if (inputs == nullptr || ARow < 1 || ARow > int(inputs->size()))
        return nullptr;
    return (*inputs)[std::size_t(ARow - 1)].get();
}

void TDlgHarnisch::SetupGrid()
{
    TDrawGrid& grid = *edHarnischData;
    // The positions here are the column numbers used throughout the callbacks: 0 the indicator, 1
    // the check box, 2 to 7 the texts, 8 the delete button. A column put in between shifts them in
    // CellText, FieldOfColumn and the handlers as well.
    grid.SetColumns({
        {"", taLeftJustify, cbsAuto, 25},
        {"", taLeftJustify, cbsCheckboxColumn, 85},
        {"", taRightJustify, cbsAuto, 80},
        {"", taRightJustify, cbsAuto, 80},
        {"", taRightJustify, cbsAuto, 80},
        {"", taRightJustify, cbsAuto, 80},
        {"", taCenter, cbsAuto, 80},
        {"", taCenter, cbsAuto, 100},
        {"", taLeftJustify, cbsButtonColumn, 85},
    });
    grid.SetFixedCols(1);
    grid.SetTitleRowLines(2);
    // With goAutoAddRows the grid grows by itself. OnRowInserted below then has to bring the
    // document into line with the new row.
    for (const TGridOption option : {goDrawFocusSelected, goColSizing, goAutoAdvanceRightDown, goAutoAddRows})
        grid.SetOption(option, true);
    grid.OnDrawCell = [this](TDrawGrid*, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    { edHarnischDataDrawCell(ACol, ARow, ARect, ACanvas); };
    grid.OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    { edHarnischDataGetEditText(ACol, ARow, AValue); };
    grid.OnGetCellHint = [this](TDrawGrid*, int ACol, int ARow, std::string& AHint)
    { edHarnischDataGetCellHint(ACol, ARow, AHint); };
    grid.OnSetEditText = [this](TDrawGrid*, int ACol, int ARow, const std::string& AValue)
    { edHarnischDataSetEditText(ACol, ARow, AValue); };
    grid.OnGetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState& AValue)
    {
        const THarnischUserInput* input = InputOfRow(ARow);
        // Grayed stands for no state: another column, or a line without a datum.
        AValue = ACol != 1 || input == nullptr ? cbGrayed : input->Selected ? cbChecked : cbUnchecked;
    };
    grid.OnSetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState AValue)
    {
        // Grid rows count from 1 and data from 0. The flag travels as text because UpdateInput
        // takes its values as strings.
        if (ACol == 1 && ARow >= 1)
            FPlotInfo->UpdateInput(ARow - 1, pidSelected, AValue == cbChecked ? "1" : "0");
    };
    // The cursor keeps off the title row, the indicator and the delete button. The button needs no
    // cursor, as its click brings its own row.
    grid.OnSelectCell = [](TDrawGrid*, int ACol, int ARow, bool& ACanSelect)
    { ACanSelect = ACol >= 1 && ACol <= 7 && ARow >= 1; };
    grid.OnSelection = [this](TDrawGrid* ASender, int, int) { edHarnischDataSelection(ASender->Row()); };
    // The marker triangle is drawn in the current row, so the row just left has to be repainted as
    // well as the new one.
    grid.OnAfterSelection = [](TDrawGrid* ASender, int, int) { ASender->Invalidate(); };
    grid.OnButtonClick = [this](TDrawGrid*, int ACol, int ARow) { edHarnischDataButtonClick(ACol, ARow); };
    grid.OnDragOver = [this](TDrawGrid*, TObject* ASource, int, int, bool& AAccept)
    { edHarnischDataDragOver(ASource, AAccept); };
    grid.OnDragDrop = [this](TDrawGrid*, TObject* ASource, int, int) { edHarnischDataDragDrop(ASource); };
    grid.OnRowInserted = [this](TDrawGrid*, int, int ARow) { edHarnischDataColRowInserted(ARow); };
    grid.OnFixedCellPress = [this](TDrawGrid*, int, int ARow)
    {
        // A row drag starts at once.
        FInputToBeDragged = InputOfRow(ARow);
        // On the title row or an empty line InputOfRow gave nullptr; then no drag object comes
        // back and the press has no effect.
        if (std::unique_ptr<TDDIHarnischUserInput> drag = edHarnischDataStartDrag())
            ExecuteDrag(edHarnischData, std::move(drag));
    };
}

// ARow is the new row. With three data it is row 4: row 3 has a datum, so UpdateInput is called
// with index 3, one past the last old datum. Without data it is row 2, row 1 has no datum, and
// nothing is written to the document.
void TDlgHarnisch::edHarnischDataColRowInserted(int ARow)
{
    // Down from the empty row of a location without data would make two empty data of which
    // moving up again takes only one away: that row stays the only one.
    if (InputOfRow(ARow - 1) == nullptr)
    {
        HarnischInputHasChanged();
        return;
    }
    // A new row starts selected.
    FPlotInfo->UpdateInput(ARow - 1, pidSelected, "1");
}

void TDlgHarnisch::edHarnischDataDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
{
    const THarnischUserInput* input = InputOfRow(ARow);
    // Brush and pen are changed below. The saver gives the canvas its state back, so the next cell
    // does not inherit the status colour or the black of the marker.
    TCanvasStateSaver saver(ACanvas);
    if (input != nullptr && ACol == 0)
    {
        const TGraphicsColor color = StatusColor(input->GetStatus(), ACanvas.Brush.Color);
        if (color != ACanvas.Brush.Color)
        {
            ACanvas.Brush.Color = color;
            ACanvas.Brush.Style = bsSolid;
            // QRect's right() and bottom() are the last pixels inside, while the fill needs the
            // edge beyond them: a cell from 0 with width 25 has right() 24 and is filled up to 25.
            ACanvas.FillRect(ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1);
        }
    }
    if (input != nullptr)
    {
        const std::string text = CellText(*input, ACol);
        if (!text.empty())
        {
            const TTextExtent extent = ACanvas.TextExtent(text);
            const int left = edHarnischData->CellTextLeftOffset(ACol, ARect.width(), extent.Width);
            // Centred vertically: a text 14 high in a cell 20 high starts 3 below the top. The
            // horizontal offset comes from the grid, which knows the column's alignment.
            ACanvas.TextOut(ARect.left() + left, ARect.top() + (ARect.height() - extent.Height) / 2, text);
        }
    }
    // Drawn last, so that the marker lies on top of the status colour. It does not ask for a
    // datum, so the empty line of a location shows it too.
    if (ACol == 0 && ARow >= 1 && ARow == edHarnischData->Row())
    {
        // The row marker: a black triangle pointing right.
        ACanvas.Pen.Color = 0x000000;
        ACanvas.Brush.Color = 0x000000;
        ACanvas.Brush.Style = bsSolid;
        // In a cell 25 wide and 20 high that starts at 0, the corners are (4, 4) and (4, 16) and
        // the tip is (21, 10).
        const int height = ARect.bottom() + 1 - ARect.top();
        ACanvas.Polygon({{ARect.left() + 4, ARect.top() + 4},
                         {ARect.left() + 4, ARect.bottom() + 1 - 4},
                         {ARect.right() + 1 - 4, ARect.top() + height / 2}});
    }
}

void TDlgHarnisch::edHarnischDataGetEditText(int ACol, int ARow, std::string& AValue)
{
    const THarnischUserInput* input = InputOfRow(ARow);
    if (input == nullptr)
        return;
    if (ACol == 1)
        AValue.clear();
    else if (ACol >= 2 && ACol <= 7)
        AValue = CellText(*input, ACol);
}

void TDlgHarnisch::edHarnischDataSetEditText(int ACol, int ARow, const std::string& AValue)
{
    TPlotInfoHarnischData field = pidSelected;
    // Columns 0, 1 and 8 end here, so this method never writes pidSelected; that is left to the
    // check box and to new rows.
    if (ARow < 1 || !FieldOfColumn(ACol, field))
        return;
    std::string value = AValue;
    if (field == pidVersatz)
        value = FromUIVersatzToInternalVersatz(AValue);
    else if (field == pidCertainty)
        value = FromUICertaintyToInternalCertainty(AValue);
    FPlotInfo->UpdateInput(ARow - 1, field, value);
    // One field can change the status of the whole row, so the indicator has to be repainted along
    // with the edited cell.
    edHarnischData->Invalidate();
    // The row keeps what was typed, as typed, out of the analysis until it is mended: the user is
    // told why where he goes on typing, once the edit has ended and the cursor moved on, and the
    // cell's hint keeps saying it.
    const THarnischUserInput* input = InputOfRow(ARow);
    // Relies on THarnischInfoKind listing the fields in the order of TPlotInfoHarnischData from
    // pidPlaneAlpha on, which gives kind 0. A missing bit in Valid() means the field is refused;
    // an emptied cell brings no message. The timer of 0 ms waits for the event loop, and with the
    // grid as its context it does not fire once the grid is gone.
    const auto kind = THarnischInfoKind(field - pidPlaneAlpha);
    if (field != pidSelected && input != nullptr && !value.empty() && (input->Valid() & HarnischKindBit(kind)) == 0)
        QTimer::singleShot(0, edHarnischData,
                           [grid = edHarnischData, reason = THarnischUserInput::FieldRule(kind)]
                           { grid->ShowRefusal(reason, false); });
}

void TDlgHarnisch::edHarnischDataGetCellHint(int ACol, int ARow, std::string& AHint)
{
    // The indicator of a red row names the first field that keeps it out of the analysis, a text
    // cell why its text is refused.
    const THarnischUserInput* input = InputOfRow(ARow);
    TPlotInfoHarnischData field = pidSelected;
    if (input == nullptr)
        return;
    if (ACol == 0)
        AHint = input->Refusal();
    else if (FieldOfColumn(ACol, field) && field != pidSelected &&
             (input->Valid() & HarnischKindBit(THarnischInfoKind(field - pidPlaneAlpha))) == 0)
        AHint = THarnischUserInput::FieldRule(THarnischInfoKind(field - pidPlaneAlpha));
}

void TDlgHarnisch::edHarnischDataSelection(int ARow)
{
    // Leaving an untouched last row upwards takes its empty datum away again.
    const int last = edHarnischData->RowCount() - 1;
    // Only arrival on the row just above the last one counts. With four data and five grid rows,
    // last is 4, so only row 3 goes on, and DeleteInput(3) removes the fourth datum if it is
    // empty.
    if (ARow != last - 1)
        return;
    const THarnischUserInput* input = InputOfRow(last);
    if (input != nullptr && input->IsEmpty())
        FPlotInfo->DeleteInput(last - 1);
}

void TDlgHarnisch::edHarnischDataButtonClick(int ACol, int ARow)
{
    // The empty line of a location without data has nothing to delete.
    if (ACol == 8 && InputOfRow(ARow) != nullptr)
        FPlotInfo->DeleteInput(ARow - 1);
}

std::unique_ptr<TDDIHarnischUserInput> TDlgHarnisch::edHarnischDataStartDrag()
{
    // Cleared while it is read, so that no pointer to a datum stays behind after the drag, when
    // the datum may have been moved or deleted.
    THarnischUserInput* input = std::exchange(FInputToBeDragged, nullptr);
    if (input == nullptr)
        return nullptr;
    return std::make_unique<TDDIHarnischUserInput>(edHarnischData, input, FPlotInfo.get());
}

void TDlgHarnisch::edHarnischDataDragOver(TObject* ASource, bool& AAccept)
{
    AAccept = false;
    // Dropped data go to the selected location; without one there is nowhere to put them.
    if (FPlotInfo->SelectedLocation() < 0)
        return;
    // A datum of this document is refused because it would land in the location it is shown in. To
    // move it elsewhere it is dropped on the locations list.
    if (dynamic_cast<TDDISpreadsheetSelection*>(ASource) != nullptr)
        AAccept = true;
    else if (const auto* input = dynamic_cast<TDDIHarnischUserInput*>(ASource))
        AAccept = input->PlotInfo() != FPlotInfo.get();
}

void TDlgHarnisch::edHarnischDataDragDrop(TObject* ASource)
{
    if (const auto* selection = dynamic_cast<TDDISpreadsheetSelection*>(ASource))
    {
        const TImportMode mode = selection->KeyControlPressed() ? imAppend : imReplace;
        // Asked before the cells are read, so a refusal ends the drop before RowsToImport starts.
        // If that returns no rows, nothing is imported either.
        if (!MayImport(*FPlotInfo, mode))
            return;
        if (const std::optional<TDataImportContainer> rows =
                RowsToImport(this, *selection->Container(), 4, ImportedRowText(), TImportSource::Cells,
                             TPlotInfoHarnischDaten::ImportQuantities()))
            ImportRows(*rows, mode);
    }
    else if (const auto* drag = dynamic_cast<TDDIHarnischUserInput*>(ASource);
             drag != nullptr && drag->PlotInfo() != FPlotInfo.get())
    {
        if (drag->KeyControlPressed())
            FPlotInfo->AddInput(FPlotInfo->SelectedLocation(), drag->Input()->Clone());
        else
        {
            // The source gives up ownership first and the target receives it, so the datum never
            // belongs to two documents.
            std::unique_ptr<THarnischUserInput> input = drag->PlotInfo()->ExtractInput(drag->Input());
            FPlotInfo->AddInput(FPlotInfo->SelectedLocation(), std::move(input));
        }
    }
}
