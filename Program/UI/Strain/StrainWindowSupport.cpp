/*
 * Gives the strain windows their shared file dialogs, picture loading, result saving, cell drawing
 * and the guard over number cells. The functions that ask for a file or picture return an empty
 * optional when the user cancels or reading fails, so the caller can keep what it shows.
 * TNumberCellGuard puts itself between a grid and its owner: a typed text waits in a shared
 * TState, is drawn from there, and reaches the owner's OnSetEditText only once it is accepted. The
 * owner must set its handlers before building the guard, which moves them out and calls them
 * itself.
 */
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
#include <optional>

QString ImageFileFilter()
{
    // The list alternates between a description and its pattern, so entries must be added or
    // removed in pairs.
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

// Turns a std::exception from the reader into a message and an empty result, so callers need no
// try block for it.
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

// Loads into a local document, so a file that is turned down leaves the window's own document
// untouched. True means that AConvert was called, not that it changed something: a cancelled
// conversion reports nothing back.
bool ImportRfPhiFile(QWidget* AParent, const QString& AFileName,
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
    // The conversion empties the document itself, once it has what it fills in: a cancelled one
    // leaves it as it was.
    AConvert(source);
    return true;
}

void TakeComputedRs(QWidget* AParent, TPlotInfoRfPhi& ADocument, double ARs, int ADecimals)
{
    // Rounded to text before the test, so what is judged is exactly what SetRs would get. With
    // ADecimals 2, an ARs of 0.004 becomes zero and is turned down, though the number itself is
    // not 0.
    const std::string rs = FloatToStrF(ARs, ffFixed, 15, ADecimals, LocaleFormatSettings());
    if (!ADocument.GetStatisticsDefined() || TakenOrZero(qkRatio, rs) == 0)
    {
        DialogService().ShowMessage(
            AParent, QCoreApplication::translate(
                         "StrainWindows", "Ohne gültige aktive Ellipse gibt es kein Rs zu übernehmen; Rs bleibt %1.")
                         .arg(QString::fromStdString(ADocument.Rs())));
        return;
    }
    ADocument.SetRs(rs);
}

// Gives the last extension with its dot in capitals: "photo.v2.jpg" gives ".JPG", a name without
// an extension an empty string.
QString UpperExtension(const QString& AFileName)
{
    const QString suffix = QFileInfo(AFileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper();
}

// Asks about unsaved changes before the file dialog opens. The result is empty when the user keeps
// the changes, cancels the dialog or picks an unreadable file; ADocument is only read, so putting
// the picture in is left to the caller.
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
    // TextOut takes the top left corner, so half the extent is subtracted: a text 20 wide centred
    // on X 100 starts at 90.
    ACanvas.TextOut(ACenter.X - extent.Width / 2, ACenter.Y - extent.Height / 2, text);
}

QLabel* NewLabel(QWidget* AParent, const char* AName, Qt::Alignment AAlignment)
{
    auto* label = Named(new QLabel(AParent), AName);
    label->setAlignment(AAlignment);
    return label;
}

namespace
{
// The cell text; with AMarked on red, as wrong values are in every grid.
void DrawCellText(const TDrawGrid& AGrid, TCanvas& ACanvas, const QRect& ARect, int ACol, const std::string& AText,
                  bool AMarked)
{
    if (AMarked)
    {
        // The saver lives only in this block, which keeps the red brush to the fill and away from
        // the text below.
        TCanvasStateSaver saved(ACanvas);
        ACanvas.Brush.Color = CInvalidCellColor;
        ACanvas.Brush.Style = bsSolid;
        // QRect::right() and bottom() name the last pixel inside: left 10 and width 50 give right
        // 59, and + 1 makes it the outer edge 60.
        ACanvas.FillRect(ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1);
    }
    // Tested after the fill, so a marked cell turns red even without a text.
    if (AText.empty())
        return;
    const TTextExtent extent = ACanvas.TextExtent(AText);
    ACanvas.TextOut(ARect.left() + AGrid.CellTextLeftOffset(ACol, ARect.width(), extent.Width),
                    ARect.top() + (ARect.height() - extent.Height) / 2, AText);
}

// Only the verdict counts here; the parsed value is dropped.
bool TakenBy(TQuantityKind AKind, const std::string& AText)
{
    double value = 0;
    return Quantity(AKind).Takes(AText, LocaleFormatSettings(), value);
}
} // namespace

void DrawGridCellText(const TDrawGrid& AGrid, TCanvas& ACanvas, const QRect& ARect, int ACol, const std::string& AText,
                      bool AIsNumber)
{
    DrawCellText(AGrid, ACanvas, ARect, ACol, AText, AIsNumber && IsUnreadableNumber(AText));
}

void DrawQuantityCellText(const TDrawGrid& AGrid, TCanvas& ACanvas, const QRect& ARect, int ACol,
                          const std::string& AText, TQuantityKind AKind)
{
    // An empty cell is not marked. The quantity constructor of TNumberCellGuard refuses by the
    // same rule, so stored and typed texts are judged alike.
    DrawCellText(AGrid, ACanvas, ARect, ACol, AText, !AText.empty() && !TakenBy(AKind, AText));
}

// The state behind the guard, shared by the handlers it installs on the grid. At most one typed
// text waits at a time, tied to its column and row and not to the item shown there.
struct TNumberCellGuard::TState
{
    // A text typed into a number cell and not yet in the document, with the cell's stored text.
    struct TTyped
    {
        int Col = -1;
        int Row = -1;
        std::string Text;
        // Read when typing starts. A text equal to it is neither refused nor written back, so a
        // cell that already held a bad value can be left unchanged.
        std::string StoredText;
    };

    TState(TDrawGrid& AGrid, std::function<bool(int)> AIsNumberColumn, TRefuses ARefuses, TReason AReason)
        : Grid(AGrid), IsNumberColumn(std::move(AIsNumberColumn)), Refuses(std::move(ARefuses)),
          Reason(std::move(AReason))
    {
    }

    TDrawGrid& Grid;
    std::function<bool(int)> IsNumberColumn;
    TRefuses Refuses;
    TReason Reason;
    // The owner's handlers, which see only what is taken.
    TDrawGrid::TOnDrawCell DrawCell;
    TDrawGrid::TOnGetEditText GetEditText;
    TDrawGrid::TOnSetEditText SetEditText;
    std::optional<TTyped> Typed;

    bool TypedAt(int ACol, int ARow) const { return Typed && Typed->Col == ACol && Typed->Row == ARow; }
    // Asks the owner's handler directly; going through the grid's OnGetEditText would return the
    // waiting text instead. Without a handler the stored text counts as empty.
    std::string StoredText(int ACol, int ARow) const
    {
        std::string text;
        if (GetEditText)
            GetEditText(&Grid, ACol, ARow, text);
        return text;
    }
    // What is typed is an edit that is no number where one belongs.
    bool Refused() const { return Typed && Typed->Text != Typed->StoredText && Refuses(Typed->Col, Typed->Text); }
    void Drop()
    {
        Typed.reset();
        Grid.Invalidate();
    }
    // Hands what is typed to the document when it is a number (or the stored text again); false
    // while it is refused, which ATell then says at the cell.
    bool Take(bool ATell)
    {
        if (!Typed)
            return true;
        if (Refused())
        {
            if (ATell)
                Grid.ShowRefusal(Reason(Typed->Col), true);
            // The refused text stays in Typed, so it is still shown and can be corrected.
            return false;
        }
        // Copied and dropped before the owner is called: its handler then finds nothing waiting,
        // sees the stored texts if it reads the grid, and a nested Take returns at once.
        const TTyped typed = *Typed;
        Drop();
        if (typed.Text != typed.StoredText && SetEditText)
            SetEditText(&Grid, typed.Col, typed.Row, typed.Text);
        return true;
    }
    // Leaving the cell: what is typed is taken, or the cursor stays with a beep and the reason.
    bool Leave()
    {
        if (Take(true))
            return true;
        SystemBeep();
        return false;
    }
};

// For columns that accept any readable number; the reason shown is the same for each column.
TNumberCellGuard::TNumberCellGuard(TDrawGrid& AGrid, std::function<bool(int ACol)> AIsNumberColumn)
    : TNumberCellGuard(
          AGrid, std::move(AIsNumberColumn), [](int, const std::string& AText) { return IsUnreadableNumber(AText); },
          [](int) { return NumberExpectedNote(); })
{
}

// For columns with their own quantity, whose rule is also the reason shown. A column without one
// is free text. The dereferences rely on Refuses and Reason being called only for a column that
// had a quantity when typing began, so AQuantityOf must keep its answer while a text waits.
TNumberCellGuard::TNumberCellGuard(TDrawGrid& AGrid,
                                   const std::function<std::optional<TQuantityKind>(int ACol)>& AQuantityOf)
    : TNumberCellGuard(
          AGrid, [AQuantityOf](int ACol) { return AQuantityOf(ACol).has_value(); },
          [AQuantityOf](int ACol, const std::string& AText)
          { return !AText.empty() && !TakenBy(*AQuantityOf(ACol), AText); },
          [AQuantityOf](int ACol) { return Quantity(*AQuantityOf(ACol)).Rule(); })
{
}

TNumberCellGuard::TNumberCellGuard(TDrawGrid& AGrid, std::function<bool(int ACol)> AIsNumberColumn, TRefuses ARefuses,
                                   TReason AReason)
    : FState(std::make_shared<TState>(AGrid, std::move(AIsNumberColumn), std::move(ARefuses), std::move(AReason)))
{
    // The grid's handlers share the state: the grid may outlive the guard by a moment.
    const std::shared_ptr<TState>& state = FState;
    // Moved out before the new handlers are assigned, or the state would end up calling itself.
    // These three live in the state because StoredText and Take need them too; the others are
    // captured as previous by their replacements.
    state->DrawCell = std::move(AGrid.OnDrawCell);
    state->GetEditText = std::move(AGrid.OnGetEditText);
    state->SetEditText = std::move(AGrid.OnSetEditText);
    AGrid.OnDrawCell =
        [state](TDrawGrid* ASender, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        // A waiting text is drawn here and not by the owner, who knows only the stored one. The
        // red mark depends on Refuses alone, so a bad text shows red even when it equals the
        // stored one and may be left.
        if (state->TypedAt(ACol, ARow))
            DrawCellText(*ASender, ACanvas, ARect, ACol, state->Typed->Text, state->Refuses(ACol, state->Typed->Text));
        else if (state->DrawCell)
            state->DrawCell(ASender, ACol, ARow, ARect, ACanvas);
    };
    AGrid.OnGetEditText = [state](TDrawGrid* ASender, int ACol, int ARow, std::string& AValue)
    {
        // An editor opened again on the cell continues with the waiting text.
        if (state->TypedAt(ACol, ARow))
            AValue = state->Typed->Text;
        else if (state->GetEditText)
            state->GetEditText(ASender, ACol, ARow, AValue);
    };
    AGrid.OnSetEditText = [state](TDrawGrid* ASender, int ACol, int ARow, const std::string& AValue)
    {
        // Free text needs no check and goes straight to the owner.
        if (!state->IsNumberColumn(ACol))
        {
            if (state->SetEditText)
                state->SetEditText(ASender, ACol, ARow, AValue);
            return;
        }
        if (!state->TypedAt(ACol, ARow))
        {
            // Only one text can wait, so one from another cell is handed over first if it is
            // acceptable; otherwise the new entry replaces it. Doing this before StoredText lets
            // that read the document after the change.
            state->Take(false);
            state->Typed = TState::TTyped{ACol, ARow, {}, state->StoredText(ACol, ARow)};
        }
        // Each call replaces the whole text without telling the owner: after "1" and then "12",
        // the document gets just "12" when Take runs.
        state->Typed->Text = AValue;
        ASender->Invalidate();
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
            // Taken before the owner looks at its rows (whether Down may add one).
            if (state->TypedAt(ASender->Col(), ASender->Row()) && !state->Leave())
            {
                // Clearing the key and returning keeps both the grid and the owner's handler from
                // moving on while the text is refused.
                AKey = 0;
                return;
            }
            break;
        case VK_ESCAPE:
            // Without an editor (a click was refused) Escape still gives the cell its stored text.
            if (ASender->Editor() == nullptr && state->TypedAt(ASender->Col(), ASender->Row()))
                state->Drop();
            break;
        default:
            break;
        }
        // Reached by the handled keys as well, unless Leave kept the cursor; the owner then
        // already finds the new value in its document.
        if (previous)
            previous(ASender, AKey, AShift);
    };
    AGrid.OnSelectCell =
        [state, previous = std::move(AGrid.OnSelectCell)](TDrawGrid* ASender, int ACol, int ARow, bool& ACanSelect)
    {
        // A refused text keeps the cursor; a number is taken when the edit ends.
        if (state->Refused() && !state->Leave())
        {
            // The owner's handler is not asked, so it cannot allow the move after all.
            ACanSelect = false;
            return;
        }
        if (previous)
            previous(ASender, ACol, ARow, ACanSelect);
    };
    // The editor closing confirms the edit; a refused text stays typed in its cell.
    AGrid.OnEditingDone = [state, previous = std::move(AGrid.OnEditingDone)](TDrawGrid* ASender, int ACol, int ARow)
    {
        // Before the owner's handler, so that it sees the document with the new value. No reason
        // is shown here; that is left to the attempts to leave the cell.
        state->Take(false);
        if (previous)
            previous(ASender, ACol, ARow);
    };
    AGrid.OnEditCancelled = [state, previous = std::move(AGrid.OnEditCancelled)](TDrawGrid* ASender, int ACol, int ARow)
    {
        // Cancelling one cell leaves a text waiting in another alone.
        if (state->TypedAt(ACol, ARow))
            state->Drop();
        if (previous)
            previous(ASender, ACol, ARow);
    };
    AGrid.OnTakeTypedInput = [state, previous = std::move(AGrid.OnTakeTypedInput)](TDrawGrid* ASender)
    {
        // Taken first and kept in a variable, so the owner's handler is asked even when the text
        // is refused; the result is true only if both agree.
        const bool taken = state->Take(true);
        return (!previous || previous(ASender)) && taken;
    };
    AGrid.OnHoldsTypedInput = [state, previous = std::move(AGrid.OnHoldsTypedInput)](const TDrawGrid* ASender)
    { return state->Typed.has_value() || (previous && previous(ASender)); };
    AGrid.OnDiscardTypedInput = [state, previous = std::move(AGrid.OnDiscardTypedInput)](TDrawGrid* ASender)
    {
        state->Drop();
        if (previous)
            previous(ASender);
    };
}

// Throws the waiting text away without handing it to the document. Needed when the rows come to
// stand for other items: a text waiting for row 3 would otherwise show up in, and be written to,
// whatever is in row 3 then. The grid must still exist, as it is redrawn.
void TNumberCellGuard::Forget()
{
    FState->Drop();
}
