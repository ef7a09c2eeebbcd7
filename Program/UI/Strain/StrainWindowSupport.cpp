#include "StrainWindowSupport.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/ResultTextFile.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridManagerBase.h"
#include "UI/Base/Named.h"
#include "UI/Base/SystemBeep.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

QString ImageFileFilter()
{
    return TDlgBase::BuildFilter(
        {QCoreApplication::translate("StrainWindows", "Bilddateien"), QStringLiteral("*.png;*.jpg;*.bmp"),
         QCoreApplication::translate("StrainWindows", "Portable Network Graphic"), QStringLiteral("*.png"),
         QCoreApplication::translate("StrainWindows", "JPEG"), QStringLiteral("*.jpg"),
         QCoreApplication::translate("StrainWindows", "Windows Bitmap"), QStringLiteral("*.bmp"),
         QCoreApplication::translate("StrainWindows", "Alle Dateien"), QStringLiteral("*.*")});
}

std::optional<QString> AskForImageFile(QWidget* AParent)
{
    TFileDialogOptions options;
    options.Title = QCoreApplication::translate("StrainWindows", "Bild laden");
    options.Filter = ImageFileFilter();
    if (!DialogService().OpenFileName(AParent, options))
        return std::nullopt;
    return options.FileName;
}

std::optional<QImage> ReadPictureOrTell(QWidget* AParent, const QString& AFileName)
{
    try
    {
        return TDigitizerBase::ReadPicture(AFileName);
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(AParent, QString::fromUtf8(E.what()));
        return std::nullopt;
    }
}

void SaveResultTableAs(QWidget* AParent, const TDataImportContainer& ATable)
{
    TFileDialogOptions options;
    options.Title = QCoreApplication::translate("StrainWindows", "Ergebnis speichern als");
    options.Filter =
        TDlgBase::BuildFilter({QCoreApplication::translate("StrainWindows", "Text"), QStringLiteral("*.txt"),
                               QCoreApplication::translate("StrainWindows", "Alle Dateien"), QStringLiteral("*.*")});
    options.DefaultExt = QStringLiteral("txt");
    if (DialogService().SaveFileName(AParent, options))
        SaveResultTable(ATable, options.FileName);
}

bool ImportRfPhiFile(QWidget* AParent, const QString& AFileName, TPlotInfoBase& ATarget,
                     const std::function<void(const TPlotInfoRfPhi&)>& AConvert)
{
    TPlotInfoRfPhi source;
    source.LoadFromFile(AFileName);
    if (!source.HasPicture())
    {
        // Ellipses typed as numbers have no place on a photograph; what the window shows stays.
        DialogService().ShowMessage(AParent, QCoreApplication::translate("StrainWindows", "Keine Ellipsen vorhanden."));
        return false;
    }
    ATarget.Reset();
    AConvert(source);
    return true;
}

QString UpperExtension(const QString& AFileName)
{
    const QString suffix = QFileInfo(AFileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper();
}

std::optional<QImage> AskForNewPicture(TDlgBase& AWindow, const TPlotInfoBase& ADocument)
{
    if (!AWindow.MayDiscardChanges(ADocument))
        return std::nullopt;
    const std::optional<QString> fileName = AskForImageFile(&AWindow);
    if (!fileName)
        return std::nullopt;
    return ReadPictureOrTell(&AWindow, *fileName);
}

void DrawItemNumber(TCanvas& ACanvas, TPoint ACenter, int ANumber, TGraphicsColor ABackground)
{
    TCanvasStateSaver saved(ACanvas);
    ACanvas.Brush.Color = ABackground;
    ACanvas.Brush.Style = bsSolid;
    const std::string text = IntToStr(ANumber);
    const TTextExtent extent = ACanvas.TextExtent(text);
    ACanvas.TextOut(ACenter.X - extent.Width / 2, ACenter.Y - extent.Height / 2, text);
}

QLabel* NewLabel(QWidget* AParent, const char* AName, Qt::Alignment AAlignment)
{
    auto* label = Named(new QLabel(AParent), AName);
    label->setAlignment(AAlignment);
    return label;
}

void DrawGridCellText(const TDrawGrid& AGrid, TCanvas& ACanvas, const QRect& ARect, int ACol, const std::string& AText,
                      bool AIsNumber)
{
    if (AText.empty())
        return;
    if (AIsNumber && IsUnreadableNumber(AText))
    {
        TCanvasStateSaver saved(ACanvas);
        ACanvas.Brush.Color = CInvalidCellColor;
        ACanvas.Brush.Style = bsSolid;
        ACanvas.FillRect(ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1);
    }
    const TTextExtent extent = ACanvas.TextExtent(AText);
    ACanvas.TextOut(ARect.left() + AGrid.CellTextLeftOffset(ACol, ARect.width(), extent.Width),
                    ARect.top() + (ARect.height() - extent.Height) / 2, AText);
}

struct TNumberCellGuard::TState
{
    TState(TDrawGrid& AGrid, std::function<bool(int)> AIsNumberColumn, TTypedRows ARows)
        : Grid(AGrid), IsNumberColumn(std::move(AIsNumberColumn)), Rows(std::move(ARows))
    {
    }

    TDrawGrid& Grid;
    std::function<bool(int)> IsNumberColumn;
    TTypedRows Rows;
    // The grid row of the empty line the current edit began on, else -1.
    int EditOnEmptyLine = -1;
    // The cell edited since the cursor came to it, and its text from before the edit.
    bool Edited = false;
    int Col = -1;
    int Row = -1;
    std::string StartText;

    std::string CellText(int ACol, int ARow) const
    {
        std::string text;
        if (Grid.OnGetEditText)
            Grid.OnGetEditText(&Grid, ACol, ARow, text);
        return text;
    }
    bool EditedCursorCell() const { return Edited && Col == Grid.Col() && Row == Grid.Row(); }
    // The edited cell holds a new text that is no number where one belongs.
    bool Unaccepted() const
    {
        if (!Edited || !IsNumberColumn(Col))
            return false;
        const std::string text = CellText(Col, Row);
        return text != StartText && IsUnreadableNumber(text);
    }
    // Escape gave the cell of grid row ARow its text from before the edit: a row the edit made
    // and nothing else filled goes again.
    void Cancelled(int ARow)
    {
        const int index = ARow - Grid.FixedRows();
        if (ARow == EditOnEmptyLine && Rows.Count && index >= 0 && index < Rows.Count() && Rows.IsBlank(index))
        {
            Rows.Remove(index);
            Grid.Invalidate();
        }
        EditOnEmptyLine = -1;
    }
    // Refuses to leave the cursor cell while its edit cannot be read as a number.
    bool Refuses() const
    {
        if (!EditedCursorCell() || !Unaccepted())
            return false;
        SystemBeep();
        Grid.ShowRefusal(NumberExpectedNote(), true);
        return true;
    }
};

TNumberCellGuard::TNumberCellGuard(TDrawGrid& AGrid, std::function<bool(int ACol)> AIsNumberColumn, TTypedRows ARows)
    : FState(std::make_shared<TState>(AGrid, std::move(AIsNumberColumn), std::move(ARows)))
{
    // The grid's handlers share the state: the grid may outlive the guard by a moment.
    const std::shared_ptr<TState>& state = FState;
    AGrid.OnSetEditText = [state, previous = std::move(AGrid.OnSetEditText)](TDrawGrid* ASender, int ACol, int ARow,
                                                                             const std::string& AValue)
    {
        if (!state->Edited || state->Col != ACol || state->Row != ARow)
        {
            state->StartText = state->CellText(ACol, ARow);
            state->EditOnEmptyLine =
                state->Rows.Count && ARow - ASender->FixedRows() >= state->Rows.Count() ? ARow : -1;
            state->Edited = true;
            state->Col = ACol;
            state->Row = ARow;
        }
        if (previous)
            previous(ASender, ACol, ARow, AValue);
    };
    AGrid.OnKeyDown =
        [state, previous = std::move(AGrid.OnKeyDown)](TDrawGrid* ASender, int& AKey, Qt::KeyboardModifiers AShift)
    {
        switch (AKey)
        {
        case VK_RETURN:
        case VK_TAB:
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            if (state->Refuses())
            {
                AKey = 0;
                return;
            }
            break;
        case VK_ESCAPE:
            // Without an editor (a click was refused) Escape still gives the cell its old text.
            if (ASender->Editor() == nullptr && state->EditedCursorCell() && ASender->OnSetEditText)
            {
                ASender->OnSetEditText(ASender, state->Col, state->Row, state->StartText);
                ASender->Invalidate();
                state->Cancelled(state->Row);
            }
            break;
        default:
            break;
        }
        if (previous)
            previous(ASender, AKey, AShift);
    };
    AGrid.OnSelectCell =
        [state, previous = std::move(AGrid.OnSelectCell)](TDrawGrid* ASender, int ACol, int ARow, bool& ACanSelect)
    {
        if (state->Refuses())
        {
            ACanSelect = false;
            return;
        }
        if (previous)
            previous(ASender, ACol, ARow, ACanSelect);
    };
    // An edit that ends with a number (or its old text) is done: a later one starts anew.
    AGrid.OnEditingDone = [state, previous = std::move(AGrid.OnEditingDone)](TDrawGrid* ASender, int ACol, int ARow)
    {
        if (!state->Unaccepted())
            state->Edited = false;
        if (previous)
            previous(ASender, ACol, ARow);
    };
    AGrid.OnEditCancelled = [state, previous = std::move(AGrid.OnEditCancelled)](TDrawGrid* ASender, int ACol, int ARow)
    {
        state->Cancelled(ARow);
        if (previous)
            previous(ASender, ACol, ARow);
    };
    AGrid.OnAfterSelection =
        [state, previous = std::move(AGrid.OnAfterSelection)](TDrawGrid* ASender, int ACol, int ARow)
    {
        state->Edited = false;
        if (previous)
            previous(ASender, ACol, ARow);
    };
}

void TNumberCellGuard::Forget()
{
    FState->Edited = false;
    FState->EditOnEmptyLine = -1;
}
