#pragma once

// What the strain windows do alike: wiring a document's broadcasters to the window, the picture
// filter of "New from image", the result table as a text file or on the clipboard, reading a
// photograph before the document is emptied, and importing an Rf/phi file only when it was
// digitised on a photograph.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/Types2D.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Strain/StrainConversions.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/NumberField.h"

#include <QImage>
#include <QLabel>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QRect;
class QWidget;
class TCanvas;
class TDrawGrid;
class TDataImportContainer;
class TPlotInfoRfPhi;

// Items on the photograph: active ones in green, switched-off ones in grey.
constexpr TGraphicsColor CActiveColor = 0x008000;
constexpr TGraphicsColor CInactiveColor = 0x808080;

// A label named AName (tests find it by the name), its text set later by the translation.
QLabel* NewLabel(QWidget* AParent, const char* AName, Qt::Alignment AAlignment = Qt::AlignLeft | Qt::AlignVCenter);

// "New from image": when the document may be discarded, asks for a picture file and reads it;
// nothing when the user declines, cancels, or the file is no picture (the user is told why). The
// document is emptied only once its new picture is there.
std::optional<QImage> AskForNewPicture(TDlgBase& AWindow, const TPlotInfoBase& ADocument);

// The number of an outline or marker, centred on its centre on a background of its colour.
void DrawItemNumber(TCanvas& ACanvas, TPoint ACenter, int ANumber, TGraphicsColor ABackground);

// A new window beside AFrom (same owner and close handler), shown and then filled by AFill as its
// own long work: the progress and Cancel show in it, and the other windows answer meanwhile, AFrom
// too; so AFill reads nothing of AFrom's document once its long work runs. Shown first, the window
// is laid out, and what a load works out for its panes fits them. Filled, its picture is fitted. A
// fill that fails or is cancelled leaves no window (the empty one goes again) and raises on.
template <class TWindow> TWindow* OpenFilledWindow(TDlgBase& AFrom, const std::function<void(TWindow&)>& AFill)
{
    std::unique_ptr<TWindow> window(TDlgBase::CreateForm<TWindow>(AFrom.parentWidget()));
    window->SetOnClose(AFrom.OnClose());
    window->show();
    {
        const TDlgBase::TCommandScope command(window.get());
        AFill(*window);
    }
    window->MyActFitExecute();
    return window.release();
}

// A new window of the same kind filled with a copy of the document (OpenFilledWindow).
template <class TWindow> TWindow* CloneWindow(TWindow& ASource)
{
    return OpenFilledWindow<TWindow>(ASource, [&ASource](TWindow& AClone)
                                     { AClone.PlotInfo()->LoadCopyOf(*ASource.PlotInfo()); });
}

// A new digitising window filled from ASource through the conversions (OpenFilledWindow). A
// conversion that takes long reads ASource before its long work starts.
template <class TWindow, class TSource> TWindow* OpenConverted(TDlgBase& AFrom, const TSource& ASource)
{
    return OpenFilledWindow<TWindow>(AFrom,
                                     [&ASource](TWindow& AWindow) { ConvertData(ASource, *AWindow.PlotInfo()); });
}

// Each broadcaster calls its handler of AWindow (no arguments), registered under AWindow and
// ACookie, so one UnregisterCallback(&AWindow, ACookie) per broadcaster removes it again.
template <class TWindow>
void RegisterHandlers(TWindow& AWindow, int ACookie,
                      std::initializer_list<std::pair<TBroadcaster*, void (TWindow::*)()>> AHandlers)
{
    for (const auto& [broadcaster, handler] : AHandlers)
        broadcaster->RegisterCallback(
            &AWindow, [&AWindow, handler = handler](int, TObject*) { (AWindow.*handler)(); }, ACookie);
}

// The document's file state in AWindow's caption, after which the window updates its commands
// (AUpdateActions), as saving enables or disables some of them.
template <class TWindow>
void ShowFileStatusOf(TWindow& AWindow, TPlotInfoBase& ADocument, int ACookie, void (TWindow::*AUpdateActions)())
{
    ADocument.FileStatusHasChanged().RegisterCallback(
        &AWindow,
        [&AWindow, AUpdateActions](int ACallbackCookie, TObject* APayload)
        {
            AWindow.FileStatusHasChanged(ACallbackCookie, APayload);
            (AWindow.*AUpdateActions)();
        },
        ACookie);
}

// Pictures "*.png;*.jpg;*.bmp", PNG, JPEG, Windows bitmap, all files.
QString ImageFileFilter();
// Asks for a picture file; nothing when cancelled.
std::optional<QString> AskForImageFile(QWidget* AParent);
// The picture of the file, or nothing after telling the user why it cannot be read; so a
// document is emptied only once its new picture is there.
std::optional<QImage> ReadPictureOrTell(QWidget* AParent, const QString& AFileName);

// One "%s: %s" line per row, in a text file the user names.
void SaveResultTableAs(QWidget* AParent, const TDataImportContainer& ATable);

// Loads the ".rfphi" file into a temporary document and hands it to AConvert (a conversion, which
// empties the window's document and fills it) when it holds a picture. Otherwise says "Keine
// Ellipsen vorhanden." in the user's language and answers false: a file that fails to load or holds
// no picture leaves the window's document as it was.
bool ImportRfPhiFile(QWidget* AParent, const QString& AFileName,
                     const std::function<void(const TPlotInfoRfPhi&)>& AConvert);

// Rs := ARs with ADecimals decimals, as the estimate or the chi-squared test gives it. Without a
// used ellipse there is none (their neutral values describe no data), nor when the value written
// is no axial ratio: Rs stays as it is, and the user is told so.
void TakeComputedRs(QWidget* AParent, TPlotInfoRfPhi& ADocument, double ARs, int ADecimals);

// The upper-case extension with its dot (".PAN"), as the open commands decide by it.
QString UpperExtension(const QString& AFileName);

// A cell text placed by the column's alignment, vertically centred. With AIsNumber a text that is
// not read as a number fills the cell red, as wrong values do in every grid: its row is left out.
void DrawGridCellText(const TDrawGrid& AGrid, TCanvas& ACanvas, const QRect& ARect, int ACol, const std::string& AText,
                      bool AIsNumber = false);
// The same with the quantity of the column: a text the quantity does not take (no number, or one
// outside its domain) fills the cell red. An empty cell is no wrong value; the window says what
// its row lacks.
void DrawQuantityCellText(const TDrawGrid& AGrid, TCanvas& ACanvas, const QRect& ARect, int ACol,
                          const std::string& AText, TQuantityKind AKind);

// The cells of a grid in which numbers are typed into the document (the strain windows). What is
// typed into a number cell stays in that cell until the edit is confirmed: by Enter, Tab, an arrow
// or a click that leaves the cell, by the editor closing, or by a command of the window, which
// takes what is typed first (TDrawGrid::TakeTypedInput). Only a text that is a number in the
// user's notation (of the column's quantity, where the columns name theirs) then goes to the
// document, through the grid's OnSetEditText; so a value is never stored half typed, nor in a
// notation the file does not declare, nor outside the quantity. A text that is none is refused
// where it was typed, as the other grids refuse what they cannot take: the keys and clicks that
// would leave the cell beep and say why in a note at the cell, with the text selected to be typed
// over, and a command says so there and finds the text not taken (Save leaves the document
// unsaved, Close and Quit ask). Meanwhile the window counts the text as unsaved. Escape gives the
// cell its stored text back. A text that came as it is (from a file or a table) is no edit and is
// never refused. Goes before the grid's OnDrawCell, OnGetEditText, OnSetEditText, OnKeyDown,
// OnSelectCell, OnEditingDone, OnEditCancelled, OnTakeTypedInput, OnHoldsTypedInput and
// OnDiscardTypedInput; bind the grid's own handlers first.
class TNumberCellGuard
{
public:
    TNumberCellGuard(TDrawGrid& AGrid, std::function<bool(int ACol)> AIsNumberColumn);
    // Columns of a quantity (AQuantityOf answers nothing for the others): a text is refused unless
    // the quantity takes it, with the quantity's rule as the reason; an emptied cell is taken.
    TNumberCellGuard(TDrawGrid& AGrid, const std::function<std::optional<TQuantityKind>(int ACol)>& AQuantityOf);
    // What is typed and not yet taken is given up: for code that replaces the rows (New, Open,
    // paste).
    void Forget();

private:
    struct TState;
    // What a number column refuses (a text, typed to replace another) and the reason said for it.
    using TRefuses = std::function<bool(int ACol, const std::string& AText)>;
    using TReason = std::function<std::string(int ACol)>;
    TNumberCellGuard(TDrawGrid& AGrid, std::function<bool(int ACol)> AIsNumberColumn, TRefuses ARefuses,
                     TReason AReason);

    std::shared_ptr<TState> FState;
};
