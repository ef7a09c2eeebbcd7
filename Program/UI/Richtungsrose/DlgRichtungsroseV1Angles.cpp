// The angle input of the earlier rose window: the grid of typed lines, and angles taken from
// lines, planes, tables and files.

#include "UI/Richtungsrose/DlgRichtungsroseV1.h"

#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/LinearParser.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>

#include <algorithm>

namespace
{
// Lines holding nothing but white space count as blank in the checks below, so a typed space does
// not keep a line alive.
std::string Trimmed(const std::string& AText)
{
    return QString::fromStdString(AText).trimmed().toStdString();
}
} // namespace

void TDlgRichtungsrose::BindAngleGrid()
{
    edAngles->OnDrawCell = [this](TDrawGrid* AGrid, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        if (ACol != 0 || ARow < 1 || ARow > FPlotInfo->GetCount())
            return;
        const std::string text = FPlotInfo->GetInput(ARow - 1);
        const TTextExtent extent = ACanvas.TextExtent(text);
        ACanvas.TextOut(ARect.left() + AGrid->CellTextLeftOffset(ACol, ARect.width(), extent.Width),
                        ARect.top() + (ARect.height() - extent.Height) / 2, text);
    };
    edAngles->OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    { AValue = ACol == 0 && ARow >= 1 && ARow <= FPlotInfo->GetCount() ? FPlotInfo->GetInput(ARow - 1) : ""; };
    // Typing in the row after the last line appends a line.
    edAngles->OnSetEditText = [this](TDrawGrid*, int ACol, int ARow, const std::string& AValue)
    {
        // Row GetCount() + 1 passes index GetCount(), one past the last line: with 3 lines, row 4
        // writes index 3. Rows further down are ignored, so no gap can arise.
        if (ACol == 0 && ARow >= 1 && ARow <= FPlotInfo->GetCount() + 1)
            FPlotInfo->SetInput(ARow - 1, AValue);
    };
    edAngles->OnKeyDown = [this](TDrawGrid*, int& AKey, Qt::KeyboardModifiers) { edAnglesKeyDown(AKey); };
    edAngles->OnEditingDone = [this](TDrawGrid*, int, int) { UpdateKlassenDisplay(); };
    edAngles->OnAfterSelection = [this](TDrawGrid*, int, int) { ActionListUpdate(); };
    edAngles->OnDragOver = [](TDrawGrid*, TObject* ASource, int, int, bool& AAccept)
    {
        // The hover test looks at the kind of source alone. OnDragDrop can still leave the
        // document as it is, for instance when a selection has no container or the user declines.
        AAccept = dynamic_cast<TDDIRichtungsdaten*>(ASource) != nullptr ||
                  dynamic_cast<TDDISpreadsheetSelection*>(ASource) != nullptr;
    };
    edAngles->OnDragDrop = [this](TDrawGrid*, TObject* ASource, int, int)
    {
        auto* message = dynamic_cast<TDDIBase*>(ASource);
        if (message == nullptr)
            return;
        // With the control key held the drop appends, otherwise it replaces. MayImportInto is told
        // whether the document has no lines yet and can stop the import before anything changes.
        const TImportMode mode = message->KeyControlPressed() ? imAppend : imReplace;
        if (!MayImportInto(*FPlotInfo, mode, FPlotInfo->GetCount() == 0))
            return;
        if (auto* selection = dynamic_cast<TDDISpreadsheetSelection*>(message))
        {
            if (selection->Container() != nullptr)
                FPlotInfo->ImportData(*selection->Container(), mode);
        }
        else if (auto* node = dynamic_cast<TRDLinearListNode*>(message->DraggedObject()))
        {
            // The list travels as a table of one column holding each entry's Alpha, so both kinds
            // of drop reach the model through ImportData. The numbers are written in the table's
            // own format settings, not in the locale's.
            TDataImportContainer table(node->GetDataCount(), 1);
            for (int i = 0; i < node->GetDataCount(); ++i)
                table.SetText(i, 0, FloatToStr(node->GetData(i).Alpha(), table.FormatSettings()));
            FPlotInfo->ImportData(table, mode);
        }
    };
}

// --- Angle grid ------------------------------------------------------------------------------

void TDlgRichtungsrose::edAnglesKeyDown(int& AKey)
{
    const int count = FPlotInfo->GetCount();
    const bool lastBlank = count == 0 || Trimmed(FPlotInfo->GetInput(edAngles->RowCount() - 2)).empty();
    if (edAngles->Row() == edAngles->RowCount() - 1)
    {
        // Return or Down in the last row adds a blank line, unless the last one is still blank, so
        // blank lines do not pile up. AKey stays set, so Return goes on to the second check, which
        // moves the cursor down if the grid has gained a row by then.
        if ((AKey == VK_RETURN || AKey == VK_DOWN) && edAngles->RowCount() == count + 1 && !lastBlank)
            FPlotInfo->SetInput(count, "");
        else if (AKey == VK_UP && edAngles->Row() >= count && lastBlank && count > 0)
        {
            edAngles->HideEditor();
            FPlotInfo->Delete(edAngles->Row() - 1);
            AKey = 0;
        }
    }
    if (AKey == VK_RETURN && edAngles->Row() < edAngles->RowCount() - 1)
    {
        edAngles->HideEditor();
        edAngles->SetRow(edAngles->Row() + 1);
        AKey = 0;
    }
}

// Child widgets of the grid, such as an open cell editor, count as the grid itself, so moving
// between the two is not leaving it. A null widget, meaning that nothing has the focus, gives
// false.
bool TDlgRichtungsrose::GridHasFocus(QWidget* AWidget) const
{
    return AWidget != nullptr && (AWidget == edAngles || edAngles->isAncestorOf(AWidget));
}

// Removes the blank line that Return or Down may have left at the end. One line at most goes, and
// blank lines further up stay.
void TDlgRichtungsrose::edAnglesExit()
{
    const int count = FPlotInfo->GetCount();
    if (count > 0 && Trimmed(FPlotInfo->GetInput(count - 1)).empty())
        FPlotInfo->Delete(count - 1);
}

void TDlgRichtungsrose::ActRemoveAngleExecute()
{
    // After the delete the same row stands for the next line, so the editor is closed first and
    // does not stay open over another line's text.
    edAngles->HideEditor();
    FPlotInfo->Delete(edAngles->Row() - 1);
    SetAngleRowCount();
    edAngles->Invalidate();
    UpdateKlassenDisplay();
}

void TDlgRichtungsrose::SetAngleRowCount()
{
    // One heading row plus one row per line, but at least 2, so an empty document still has a row
    // to type in: 0 and 1 lines give 2 rows, 3 lines give 4.
    edAngles->SetRowCount(std::max(FPlotInfo->GetCount() + 1, 2));
}

// --- Angles from lines, planes and files ------------------------------------------------------

void TDlgRichtungsrose::LoadLineare(bool AAppendData, const std::vector<TLinear>& AList, bool AArePlanes)
{
    // Clearing comes before the list is looked at, so replacing with an empty list leaves an empty
    // document.
    if (!AAppendData)
        ClearAngles();
    if (AArePlanes && !AList.empty())
        edDataKind->setCurrentIndex(0);
    std::vector<std::string> lines;
    lines.reserve(AList.size());
    for (const TLinear& linear : AList)
    {
        // A plane counts with its strike.
        const double alpha = linear.Alpha();
        // The strike lies 90° from Alpha, and the side is chosen so that an Alpha from 0 to 360
        // stays within 0 to 270: 40 becomes 130, 200 becomes 110. Fractions are cut off, not
        // rounded, so a line at 123.7 is entered as 123.
        const double value = AArePlanes ? (alpha <= 90 ? Trunc(alpha + 90) : Trunc(alpha - 90)) : Trunc(alpha);
        lines.push_back(FloatToStr(value, LocaleFormatSettings()));
    }
    if (lines.empty())
        return;
    // The first angle of a document without angles takes the first line's place.
    if (FPlotInfo->Richtungsrose().AngleCount() == 0 && FPlotInfo->GetCount() > 0)
    {
        FPlotInfo->SetInput(0, lines.front());
        lines.erase(lines.begin());
    }
    FPlotInfo->AddInput(lines);
}

void TDlgRichtungsrose::LoadLineareFromFile(bool AAppendData, const QString& AFileName)
{
    TLinearParser parser;
    // The file is parsed to its end before LoadLineare clears anything, so an exception from the
    // parser leaves the present angles in place.
    parser.ParseStrixelFileChecked(AFileName.toStdString());
    LoadLineare(AAppendData, parser.List(), QFileInfo(AFileName).suffix().toUpper() == QStringLiteral("PLA"));
}

void TDlgRichtungsrose::PasteLineareFromClipboard(bool AArePlanes, bool AAppend)
{
    // Read as every paste reads a table, so a row in the other notation or with a sign is told
    // rather than passed over.
    const std::optional<TDataImportContainer> rows = OrientationTableFromClipboard();
    // The question about replacing comes after the clipboard has been read, so the user is not
    // asked when there is nothing to paste.
    if (!rows || !MayImportInto(*FPlotInfo, AAppend ? imAppend : imReplace, FPlotInfo->GetCount() == 0))
        return;
    TLinearParser parser;
    parser.Parse(*rows);
    LoadLineare(AAppend, parser.List(), AArePlanes);
}

void TDlgRichtungsrose::ClearAngles()
{
    FPlotInfo->Clear();
    // Heading and one row for typing, the same minimum that SetAngleRowCount keeps.
    edAngles->SetRowCount(2);
}

bool TDlgRichtungsrose::OpenKeepsFile(const QString& AFileName) const
{
    // ActFileOpenAccept uses this same test to pick the document reader, so what is loaded as a
    // document and what may be written back cannot drift apart.
    return QFileInfo(AFileName).suffix().toLower() == QStringLiteral("rr");
}

void TDlgRichtungsrose::ActFileOpenAccept(const QString& AFileName)
{
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    if (OpenKeepsFile(AFileName))
    {
        FPlotInfo->LoadFromFile(AFileName);
        UpdateDisplay();
        pbPlot->update();
    }
    else if (suffix == QStringLiteral("lin") || suffix == QStringLiteral("pla"))
        LoadLineareFromFile(false, AFileName);
    else
        // The file dialog offers "all files": the message names what opens, in the user's words.
        throw Exception(tr("Unbekanntes Dateiformat (%1); dieses Fenster öffnet .rr, .lin und .pla")
                            .arg(suffix.isEmpty() ? QString() : "." + suffix)
                            .toStdString());
}

void TDlgRichtungsrose::ActFileOpenExecute()
{
    // Asked before the file dialog, since opening replaces the present lines; declining ends the
    // command without choosing a file.
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Filter = FOpenFilter;
    if (ChooseFileToOpen(options))
        ActFileOpenAccept(options.FileName);
}

void TDlgRichtungsrose::ActFileAppendExecute()
{
    TFileDialogOptions options;
    options.Title = CommandTitle("ActFileAppend");
    options.Filter = FAppendFilter;
    // There is no question about unsaved changes here, because appending keeps the present lines.
    if (DialogService().OpenFileName(this, options))
        LoadLineareFromFile(true, options.FileName);
}

void TDlgRichtungsrose::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, BuildFilter({tr("Richtungsrose"), "*.rr", tr("Alle Dateien"), "*.*"}),
                   QStringLiteral("rr"));
}
