// The four grids of the Rf/phi window: rows, groups, Ri lines and the chi-squared summary.

#include "DlgRfPhi.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Strain/StrainWindowSupport.h"

#include <QColor>
#include <QFontMetrics>

namespace
{
// The symbol cells of the group grid share this one colour, whatever colour the group has; the
// group's own colour is shown by the filled cell of the colour column beside it.
constexpr TGraphicsColor CSymbolColor = 0x0000FF;

// The values are the column positions in the data grid, so their order has to match the list
// handed to SetColumns in SetupGrids. A column inserted in one place but not in the other would
// send edits and clicks to the wrong field.
enum TDataColumn
{
    cdActive,
    cdRf,
    cdPhi,
    cdGroup,
    cdDelete
};

// Same rule as for the data grid: the positions follow the column list in SetupGrids. There is no
// delete column, and the handlers of this grid offer no way to add a group either.
enum TGroupColumn
{
    cgName,
    cgColor,
    cgSymbol,
    cgSize
};

enum TRiColumn
{
    crShow,
    crRi,
    crColor,
    crDelete
};

// The cell filled in the colour and outlined with the canvas's pen.
void DrawCellColored(TCanvas& ACanvas, TGraphicsColor AColor, const QRect& ARect)
{
    // The canvas is shared with whatever is drawn after this cell, so the brush colour is saved
    // here and put back at the end; otherwise later shapes would be filled with this cell's
    // colour.
    const TGraphicsColor previous = ACanvas.Brush.Color;
    ACanvas.Brush.Color = AColor;
    // QRect::right() and bottom() already name the last pixel inside the cell, left + width - 1. A
    // cell 48 wide that starts at 0 has right() = 47, so the box is drawn from 2 to 46 and stays
    // clear of the grid lines.
    ACanvas.Rectangle(ARect.left() + 2, ARect.top() + 2, ARect.right() - 1, ARect.bottom() - 1);
    ACanvas.Brush.Color = previous;
}

// The quantity of each number column of the data grid.
std::optional<TQuantityKind> DataColumnQuantity(int ACol)
{
    // Only the two measured columns have a quantity. The checkbox, group and button columns give
    // nullopt, so the number guard made in SetupGrids is told of no number there.
    if (ACol == cdRf)
        return qkRf;
    if (ACol == cdPhi)
        return qkPhi;
    return std::nullopt;
}

// Whether row AIndex exists and has its Rf and phi: a row Down may leave for the line below.
bool HasRfAndPhi(TPlotInfoRfPhi& APlotInfo, int AIndex)
{
    // The range is tested first, since the getters are reached only for an existing row. The line
    // below the rows therefore counts as unfinished. The test is for text that is present, not for
    // text that is a valid number.
    return AIndex >= 0 && AIndex < APlotInfo.GetCount() && !APlotInfo.GetSRf(AIndex).empty() &&
           !APlotInfo.GetSPhi(AIndex).empty();
}

// AColor is both the colour the dialog starts with and the result. On cancel it keeps its value
// and the answer is false, so callers write to the document only on true.
bool AskColor(QWidget* AParent, TGraphicsColor& AColor)
{
    QColor color = ToQColor(AColor);
    if (!DialogService().ChooseColor(AParent, color))
        return false;
    AColor = FromQColor(color);
    return true;
}
} // namespace

// Can be called repeatedly: the first call builds columns, options, handlers and guards, while
// each call sets the translated titles and measures the size column again for the current
// language. The four grid widgets must exist before the first call.
void TDlgRfPhi::SetupGrids()
{
    // An empty column list marks the first call. Without this test a second call would replace the
    // number guards and wrap OnHoldsTypedInput around its own earlier wrapper once more.
    if (edRfPhi->ColCount() == 0)
    {
        edRfPhi->SetColumns({TGridColumn{{}, taCenter, cbsCheckboxColumn, 40},
                             TGridColumn{{}, taRightJustify, cbsAuto, 56}, TGridColumn{{}, taRightJustify, cbsAuto, 56},
                             TGridColumn{{}, taLeftJustify, cbsAuto, 80},
                             TGridColumn{{}, taCenter, cbsButtonColumn, 64}});
        edGruppen->SetColumns({TGridColumn{{}, taLeftJustify, cbsAuto, 100},
                               TGridColumn{{}, taCenter, cbsButtonColumn, 48}, TGridColumn{{}, taCenter, cbsAuto, 56},
                               TGridColumn{{}, taLeftJustify, cbsAuto, 64}});
        edRi->SetColumns({TGridColumn{{}, taCenter, cbsCheckboxColumn, 56},
                          TGridColumn{{}, taRightJustify, cbsAuto, 48}, TGridColumn{{}, taCenter, cbsButtonColumn, 48},
                          TGridColumn{{}, taCenter, cbsButtonColumn, 64}});
        // These titles are set once and not translated. The drawing code addresses the columns by
        // the plain numbers 0 to 3, so a change of order here has to be repeated in
        // BindChiSquaredGrid.
        edChiSquared->SetColumns(
            {TGridColumn{"Rs", taCenter, cbsAuto, 56}, TGridColumn{"X²", taRightJustify, cbsAuto, 64},
             TGridColumn{"10%", taRightJustify, cbsAuto, 64}, TGridColumn{"5%", taRightJustify, cbsAuto, 64}});
        for (TDrawGrid* grid : {edRfPhi, edGruppen, edRi, edChiSquared})
        {
            grid->SetFixedCols(0);
            // The chi-squared grid only shows values held by the document, so it is the one grid
            // without editing.
            grid->SetOption(goEditing, grid != edChiSquared);
            grid->SetOption(goColSizing, true);
            grid->SetOption(goRangeSelect, true);
            // One title row and one line to start with. Since row 0 holds the titles, the handlers
            // turn a grid row into a document index by subtracting 1: grid row 3 is index 2.
            grid->SetRowCount(2);
        }
        // Typing Rf, Enter, phi, Enter, group, Enter goes along the row. The group and Ri-line grids
        // go along their rows too; so Enter ends an edit there, and with it a group's rename.
        for (TDrawGrid* grid : {edRfPhi, edGruppen, edRi})
            grid->SetOption(goAutoAdvanceRightDown, true);
        // The grey box of the empty line makes a row.
        edRfPhi->SetOption(goGrayedCheckboxToggles, true);
        edRfPhi->SetColumnWidestText(cdRf, "00.000");
        edGruppen->SetColumnEditor(cgSymbol, ekSymbolList);
        // The list offers the internal size names, because OnSetEditText compares the chosen text
        // with exactly these strings. The cell itself is drawn with the text of SymbolSizeAsText
        // instead.
        edGruppen->SetColumnEditor(cgSize, ekPickList,
                                   {InternalSymbolSizeAsText.begin(), InternalSymbolSizeAsText.end()});
        edRfPhi->SetColumnWidestText(cdPhi, "-90.00");
        edGruppen->SetColumnWidestText(cgSize, InternalSymbolSizeAsText[2]);
        BindDataGrid();
        BindGroupGrid();
        BindRiGrid();
        BindChiSquaredGrid();
        // The order from here on matters: the loop further down captures whatever
        // OnHoldsTypedInput contains at that moment and calls it after its own check. A handler
        // assigned to these grids later would replace the wrapper, and a half-typed group name
        // would no longer be reported.
        FRfPhiNumbers = std::make_unique<TNumberCellGuard>(*edRfPhi, &DataColumnQuantity);
        FRiNumbers = std::make_unique<TNumberCellGuard>(*edRi,
                                                        [](int ACol) -> std::optional<TQuantityKind>
                                                        {
                                                            if (ACol == crRi)
                                                                return qkRatio;
                                                            return std::nullopt;
                                                        });
        // A group name being typed is a change the title shows, as typing in the other grids is.
        for (TDrawGrid* grid : {edRfPhi, edGruppen})
            grid->OnHoldsTypedInput = [this, held = grid->OnHoldsTypedInput](const TDrawGrid* AGrid)
            { return HoldsTypedGroupName(AGrid) || (held && held(AGrid)); };
    }
    edRfPhi->SetColumnTitle(cdActive, Tr("TGridManagerStrain", "Aktiv"));
    edRfPhi->SetColumnTitle(cdRf, Tr("TDlgRfPhi", "Rf"));
    edRfPhi->SetColumnTitle(cdPhi, Tr("TDlgRfPhi", "Phi"));
    edRfPhi->SetColumnTitle(cdGroup, Tr("TDlgRfPhi", "Gruppe"));
    edRfPhi->SetColumnTitle(cdDelete, Tr("TGridManagerStrain", "Entfernen"));
    edGruppen->SetColumnTitle(cgName, Tr("TDlgRfPhi", "Name"));
    edGruppen->SetColumnTitle(cgColor, Tr("TDlgRfPhi", "Farbe"));
    edGruppen->SetColumnTitle(cgSymbol, Tr("TDlgRfPhi", "Symbol"));
    edGruppen->SetColumnTitle(cgSize, Tr("TDlgRfPhi", "Größe"));
    edRi->SetColumnTitle(crShow, Tr("TDlgRfPhi", "Anzeigen"));
    edRi->SetColumnTitle(crRi, Tr("TDlgRfPhi", "Ri"));
    edRi->SetColumnTitle(crColor, Tr("TDlgRfPhi", "Farbe"));
    edRi->SetColumnTitle(crDelete, Tr("TGridManagerStrain", "Entfernen"));
    // The size column is as wide as the widest size name of the language.
    std::string widestSize;
    // The names are compared by their width in pixels in the grid's own font, as the name with the
    // most letters need not be the widest in a proportional font.
    const QFontMetrics metrics = edGruppen->fontMetrics();
    for (int size = 0; size < 3; ++size)
    {
        const std::string text = SymbolSizeAsText(TSymbolSize(size));
        if (metrics.horizontalAdvance(QString::fromStdString(text)) >
            metrics.horizontalAdvance(QString::fromStdString(widestSize)))
            widestSize = text;
    }
    edGruppen->SetColumnWidestText(cgSize, widestSize);
}

// --- Data grid -------------------------------------------------------------------------------

void TDlgRfPhi::BindDataGrid()
{
    edRfPhi->OnDrawCell = [this](TDrawGrid* AGrid, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        const int index = ARow - 1;
        // The title row gives index -1 and the line below the rows gives index GetCount(); both
        // stay blank. With 5 rows, grid rows 1 to 5 draw the indices 0 to 4 and grid row 6 is the
        // empty entry line.
        if (index < 0 || index >= FPlotInfo->GetCount())
            return;
        // What the statistics leave out is marked, an Rf or phi missing as well.
        if (ACol == cdRf)
            DrawQuantityCellText(*AGrid, ACanvas, ARect, ACol, FPlotInfo->GetSRf(index), qkRf);
        else if (ACol == cdPhi)
            DrawQuantityCellText(*AGrid, ACanvas, ARect, ACol, FPlotInfo->GetSPhi(index), qkPhi);
        else if (ACol == cdGroup)
            DrawGridCellText(*AGrid, ACanvas, ARect, ACol, FPlotInfo->GetGruppe(index));
    };
    // A row of the document shows its own state, and the line below the rows is grey. That grey
    // box can still be clicked, because goGrayedCheckboxToggles is set for this grid.
    edRfPhi->OnGetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState& AValue)
    {
        const int index = ARow - 1;
        if (ACol == cdActive && index >= 0 && index < FPlotInfo->GetCount())
            AValue = FPlotInfo->GetShowOf(index) ? cbChecked : cbUnchecked;
        else
            AValue = cbGrayed;
    };
    edRfPhi->OnSetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState AValue)
    {
        // There is deliberately no upper limit as in OnGetCheckboxState: a click on the grey box
        // passes an index equal to GetCount(), and this is how the empty line becomes a row.
        // Limiting the index to existing rows would disable that.
        if (ACol == cdActive && ARow >= 1)
            FPlotInfo->SetShow(ARow - 1, AValue == cbChecked);
    };
    edRfPhi->OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    {
        const int index = ARow - 1;
        // Cleared before any test, so that the title row, the entry line and the columns without
        // text open with an empty editor and not with text left in the variable.
        AValue.clear();
        if (index < 0 || index >= FPlotInfo->GetCount())
            return;
        if (ACol == cdRf)
            AValue = FPlotInfo->GetSRf(index);
        else if (ACol == cdPhi)
            AValue = FPlotInfo->GetSPhi(index);
        else if (ACol == cdGroup)
            AValue = FPlotInfo->GetGruppe(index);
    };
    // The line below the rows becomes a row with the first text typed into it, not when an editor
    // merely opens there (Tab and Enter open one on their way): a row made by that stayed blank.
    edRfPhi->OnSetEditText = [this](TDrawGrid* AGrid, int ACol, int ARow, const std::string& AValue)
    {
        // With 4 rows, grid row 5 is the entry line, index 4. An empty Rf or phi is dropped there,
        // while typing "1" reaches SetSRf(4, "1"). An empty group text passes, as it is merely
        // remembered; ApplyPendingGroupEdit makes the same check for an empty entry line when the
        // edit ends.
        if (ARow < 1 || (ACol != cdGroup && AValue.empty() && ARow - 1 >= FPlotInfo->GetCount()))
            return;
        if (ACol == cdRf)
            FPlotInfo->SetSRf(ARow - 1, AValue);
        else if (ACol == cdPhi)
            FPlotInfo->SetSPhi(ARow - 1, AValue);
        else if (ACol == cdGroup)
            // Half a name typed would join the row to another group on the way: the group is
            // set when the edit ends.
            SetPendingGroupEdit(AGrid, ACol, ARow, AValue);
    };
    // This is where a typed group name reaches the document. Rf and phi need nothing here, as
    // OnSetEditText has already stored them.
    edRfPhi->OnEditingDone = [this](TDrawGrid* AGrid, int, int) { ApplyPendingGroupEdit(AGrid); };
    edRfPhi->OnButtonClick = [this](TDrawGrid*, int ACol, int ARow)
    {
        if (ACol == cdDelete && ARow >= 1)
            FPlotInfo->Remove(ARow - 1);
    };
    edRfPhi->OnKeyDown = [this](TDrawGrid* AGrid, int& AKey, Qt::KeyboardModifiers)
    {
        // The row is judged by Rf and phi alone, so one without a group counts as finished. The
        // key is passed by reference, which lets the helper change it.
        RefuseDownPastUnfinishedRow(*AGrid, AKey, FPlotInfo->GetCount(),
                                    [this](int AIndex) { return HasRfAndPhi(*FPlotInfo, AIndex); });
    };

    // Only spreadsheet cells are accepted, and none while the document has a photograph, because
    // Rf and phi then come from the digitised ellipses.
    edRfPhi->OnDragOver = [this](TDrawGrid* AGrid, TObject* ASource, int, int, bool& AAccept)
    { AAccept = AGrid == edRfPhi && !FPlotInfo->HasPicture() && dynamic_cast<TDDISpreadsheetSelection*>(ASource); };
    edRfPhi->OnDragDrop = [this](TDrawGrid*, TObject* ASource, int, int)
    {
        // The conditions are tested again on the drop itself, along with the container, which is
        // dereferenced by the import. The Ctrl key becomes AAppend: with it the dropped rows are
        // added, without it they replace the present ones.
        auto* selection = dynamic_cast<TDDISpreadsheetSelection*>(ASource);
        if (selection == nullptr || selection->Container() == nullptr || FPlotInfo->HasPicture())
            return;
        // Dropped cells are taken as pasted rows are.
        ImportRows(selection->Container(), selection->KeyControlPressed());
    };
}

// --- Group grid ------------------------------------------------------------------------------

void TDlgRfPhi::BindGroupGrid()
{
    edGruppen->OnDrawCell = [this](TDrawGrid* AGrid, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        const int index = ARow - 1;
        if (index < 0 || index >= FPlotInfo->GetCountGruppen())
            return;
        switch (ACol)
        {
        case cgName:
            DrawGridCellText(*AGrid, ACanvas, ARect, ACol, FPlotInfo->GetGruppenName(index));
            break;
        case cgColor:
            DrawCellColored(ACanvas, FPlotInfo->GetGruppenColor(index), ARect);
            break;
        case cgSymbol:
            // The symbol is drawn at normal size for every group, so a group's chosen size can be
            // read only from the text in the size column.
            DrawSymbol(FPlotInfo->GetGruppenSymbol(index), ACanvas, {ARect.center().x(), ARect.center().y()},
                       CSymbolColor, SymbolSizeInPixel[ssNormal]);
            break;
        case cgSize:
            DrawGridCellText(*AGrid, ACanvas, ARect, ACol, SymbolSizeAsText(FPlotInfo->GetGruppenSymbolSize(index)));
            break;
        default:
            break;
        }
    };
    edGruppen->OnGetCheckboxState = [](TDrawGrid*, int, int, TCheckBoxState& AValue) { AValue = cbGrayed; };
    edGruppen->OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    {
        const int index = ARow - 1;
        AValue.clear();
        if (index < 0 || index >= FPlotInfo->GetCountGruppen())
            return;
        // The editors work on internal values and not on what the cell displays: the symbol is
        // handed over as its number, for example "3", and the size as its internal name.
        // OnSetEditText expects the same forms back.
        if (ACol == cgName)
            AValue = FPlotInfo->GetGruppenName(index);
        else if (ACol == cgSymbol)
            AValue = IntToStr(FPlotInfo->GetGruppenSymbol(index));
        else if (ACol == cgSize)
            AValue = InternalSymbolSizeAsText[static_cast<std::size_t>(FPlotInfo->GetGruppenSymbolSize(index))];
    };
    edGruppen->OnSetEditText = [this](TDrawGrid*, int ACol, int ARow, const std::string& AValue)
    {
        // An index equal to the group count is refused, unlike in the data and Ri-line grids,
        // where typing on the line below the last one makes a new entry.
        const int index = ARow - 1;
        if (index < 0 || index >= FPlotInfo->GetCountGruppen())
            return;
        if (ACol == cgName)
            // A name erased to be typed anew would merge the group with the rows without one.
            SetPendingGroupEdit(edGruppen, ACol, ARow, AValue);
        else if (ACol == cgSymbol)
        {
            // The default lies outside the permitted 0 to 7, so text that is no number ends in the
            // same exception as a number out of range: "7" is taken, while "8" and "abc" both
            // throw before the document is touched.
            const std::int64_t symbol = StrToIntDef(AValue, 2147483647);
            if (symbol < 0 || symbol > 7)
                throw Exception(Format("Wert für Symbol (%d) außerhalb des gültigen Bereichs", {symbol}));
            FPlotInfo->SetGruppenSymbol(index, TSymbol(symbol));
        }
        else if (ACol == cgSize)
        {
            // The position of the matching name is the enum value, so InternalSymbolSizeAsText has
            // to keep the order of TSymbolSize. A match returns at once; the exception below is
            // reached only when no name fits.
            for (std::size_t size = 0; size < InternalSymbolSizeAsText.size(); ++size)
                if (AValue == InternalSymbolSizeAsText[size])
                {
                    FPlotInfo->SetGruppenSymbolSize(index, TSymbolSize(size));
                    return;
                }
            throw Exception(Format("Wert für SymbolSize (%s) außerhalb des gültigen Bereichs", {AValue}));
        }
    };
    edGruppen->OnEditingDone = [this](TDrawGrid* AGrid, int, int) { ApplyPendingGroupEdit(AGrid); };
    edGruppen->OnButtonClick = [this](TDrawGrid*, int ACol, int ARow)
    {
        const int index = ARow - 1;
        if (ACol != cgColor || index < 0 || index >= FPlotInfo->GetCountGruppen())
            return;
        // The dialog changes this local copy. The document setter runs only after the choice was
        // confirmed, so a cancelled dialog raises no change.
        TGraphicsColor color = FPlotInfo->GetGruppenColor(index);
        if (AskColor(this, color))
            FPlotInfo->SetGruppenColor(index, color);
    };
}

// --- Ri-line grid ----------------------------------------------------------------------------

void TDlgRfPhi::BindRiGrid()
{
    edRi->OnDrawCell = [this](TDrawGrid* AGrid, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        const int index = ARow - 1;
        if (index < 0 || index >= FPlotInfo->GetCountRiLines())
            return;
        if (ACol == crRi)
            // An Ri that is no axial ratio draws no line.
            DrawQuantityCellText(*AGrid, ACanvas, ARect, ACol, FPlotInfo->GetRiLinesValue(index), qkRatio);
        else if (ACol == crColor)
            DrawCellColored(ACanvas, FPlotInfo->GetRiLinesColor(index), ARect);
    };
    edRi->OnGetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState& AValue)
    {
        const int index = ARow - 1;
        if (ACol == crShow && index >= 0 && index < FPlotInfo->GetCountRiLines())
            AValue = FPlotInfo->GetRiLinesShow(index) ? cbChecked : cbUnchecked;
        else
            AValue = cbGrayed;
    };
    edRi->OnSetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState AValue)
    {
        const int index = ARow - 1;
        // Only existing lines can be switched. A click on the empty last line makes no Ri line, in
        // contrast to the data grid; here a value has to be typed first.
        if (ACol == crShow && index >= 0 && index < FPlotInfo->GetCountRiLines())
            FPlotInfo->SetRiLinesShow(index, AValue == cbChecked);
    };
    edRi->OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    {
        const int index = ARow - 1;
        AValue = ACol == crRi && index >= 0 && index < FPlotInfo->GetCountRiLines() ? FPlotInfo->GetRiLinesValue(index)
                                                                                    : std::string();
    };
    edRi->OnSetEditText = [this](TDrawGrid*, int ACol, int ARow, const std::string& AValue)
    {
        const int index = ARow - 1;
        // An index equal to the line count is let through, because it is the empty last line;
        // anything beyond that is ignored.
        if (ACol != crRi || index < 0 || index > FPlotInfo->GetCountRiLines())
            return;
        // What is typed on the empty last line is a new Ri line, as the add button makes one.
        if (index == FPlotInfo->GetCountRiLines())
        {
            // An editor that was opened on the last line and left without text must not create a
            // line.
            if (AValue.empty())
                return;
            // The line has to be added before its value is set. With 2 lines, typing in grid row 3
            // gives index 2, which exists only after AddRiLine has appended the third line. The
            // next call for the same cell finds the line present and just sets its value.
            FPlotInfo->AddRiLine();
        }
        FPlotInfo->SetRiLinesValue(index, AValue);
    };
    edRi->OnButtonClick = [this](TDrawGrid*, int ACol, int ARow)
    {
        const int index = ARow - 1;
        if (index < 0 || index >= FPlotInfo->GetCountRiLines())
            return;
        if (ACol == crColor)
        {
            // As in the group grid, the colour is changed in a copy and stored only when the
            // dialog was confirmed.
            TGraphicsColor color = FPlotInfo->GetRiLinesColor(index);
            if (AskColor(this, color))
                FPlotInfo->SetRiLinesColor(index, color);
        }
        else if (ACol == crDelete)
            FPlotInfo->RemoveRiLine(index);
    };
}

// --- Chi-squared grid ------------------------------------------------------------------------

void TDlgRfPhi::BindChiSquaredGrid()
{
    edChiSquared->OnDrawCell = [this](TDrawGrid* AGrid, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        // The summary is a single line. It stays blank while the document has no rows or the
        // stored Rs is below 1, which no axial ratio of long to short axis can be.
        if (ARow != 1 || FPlotInfo->GetCount() < 1 || FPlotInfo->GetChiSquaredRs() < 1)
            return;
        // The numbers are written in the user's notation, with the settings fetched at each
        // drawing.
        const TFormatSettings settings = LocaleFormatSettings();
        std::string text;
        switch (ACol)
        {
        case 0:
            text = Format("%.1f", {FPlotInfo->GetChiSquaredRs()}, settings);
            break;
        case 1:
            text = Format("%.3f", {FPlotInfo->GetChiSquaredMinSum()}, settings);
            break;
        // The titles name the probability of error and the getters the confidence level, so the
        // two add up to 100: the limit for 90 belongs under "10%", and the limit for 95 under
        // "5%".
        case 2:
            text = Format("%.2f", {FPlotInfo->GetChiSquaredLimit90()}, settings);
            break;
        case 3:
            text = Format("%.2f", {FPlotInfo->GetChiSquaredLimit95()}, settings);
            break;
        default:
            return;
        }
        DrawGridCellText(*AGrid, ACanvas, ARect, ACol, text);
    };
    edChiSquared->OnGetCheckboxState = [](TDrawGrid*, int, int, TCheckBoxState& AValue) { AValue = cbGrayed; };
}

void TDlgRfPhi::UpdateGridInputMode()
{
    // Rf and phi of rows digitised on a photograph come from their ellipses.
    const bool picture = FPlotInfo->HasPicture();
    // Both columns are set in either case, so the lock is also lifted when the document no longer
    // has a photograph. The other columns, such as the group, remain editable for digitised rows.
    edRfPhi->SetColumnReadOnly(cdRf, picture);
    edRfPhi->SetColumnReadOnly(cdPhi, picture);
}

void TDlgRfPhi::SetPendingGroupEdit(TDrawGrid* AGrid, int ACol, int ARow, const std::string& AText)
{
    // There is one slot for both grids, and each new text overwrites the one before. An edit in
    // one grid therefore has to be applied before typing starts in the other, or its name would be
    // lost.
    FPendingGroupEdit = {AGrid, ACol, ARow, AText};
    AGrid->Invalidate();
}

bool TDlgRfPhi::HoldsTypedGroupName(const TDrawGrid* AGrid) const
{
    // A pending name counts only for the grid it was typed in, and only while it differs from the
    // stored one: typing "A" over "A" is no change. On the entry line of the data grid there is
    // nothing stored, so any text that is not empty counts.
    if (!FPendingGroupEdit || FPendingGroupEdit->Grid != AGrid)
        return false;
    const int index = FPendingGroupEdit->Row - 1;
    if (AGrid == edRfPhi)
        return index < FPlotInfo->GetCount() ? FPlotInfo->GetGruppe(index) != FPendingGroupEdit->Text
                                             : !FPendingGroupEdit->Text.empty();
    return index < FPlotInfo->GetCountGruppen() && FPlotInfo->GetGruppenName(index) != FPendingGroupEdit->Text;
}

void TDlgRfPhi::ApplyPendingGroupEdit(TDrawGrid* AGrid)
{
    if (!FPendingGroupEdit || FPendingGroupEdit->Grid != AGrid)
        return;
    // The edit is copied and the slot emptied before a setter runs. The setter's signals update
    // the grids, and should that end the edit a second time, the nested call finds nothing pending
    // and the name is not applied twice.
    const TPendingGroupEdit edit = *FPendingGroupEdit;
    FPendingGroupEdit.reset();
    AGrid->Invalidate();
    const int index = edit.Row - 1;
    // The row is checked against the present count, as rows or groups may have gone since the text
    // was typed. In the data grid a name on the entry line is passed with an index equal to
    // GetCount() and makes the row; in the group grid such an index is ignored.
    if (edit.Grid == edRfPhi && edit.Col == cdGroup)
    {
        // An edit left empty on the line below the rows makes no row.
        if (index < FPlotInfo->GetCount() || !edit.Text.empty())
            FPlotInfo->SetGruppe(index, edit.Text);
    }
    else if (edit.Grid == edGruppen && edit.Col == cgName && index < FPlotInfo->GetCountGruppen())
        FPlotInfo->SetGruppenName(index, edit.Text);
}
