#pragma once

// What the Panozzo and Fry windows do alike: the picture filter of "New from image", the result
// table as a text file or on the clipboard, reading a photograph before the document is emptied,
// and importing an Rf/phi file only when it was digitised on a photograph.

#include "Mathematik/MyTypes.h"
#include "Mathematik/Types2D.h"
#include "Model/Strain/StrainConversions.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/WaitCursor.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TCanvas;
class TDataImportContainer;
class TPlotInfoBase;
class TPlotInfoRfPhi;

// "New from image": when the document may be discarded, asks for a picture file and reads it;
// nothing when the user declines, cancels, or the file is no picture (the user is told why). The
// document is emptied only once its new picture is there.
std::optional<QImage> AskForNewPicture(TDlgBase& AWindow, const TPlotInfoBase& ADocument);

// The number of an outline or marker, centred on its centre on a background of its colour.
void DrawItemNumber(TCanvas& ACanvas, TPoint ACenter, int ANumber, TGraphicsColor ABackground);

// A new window of the same kind filled with a copy of the document (hourglass meanwhile), with
// this window's close handler, shown, its picture fitted.
template <class TWindow> TWindow* CloneWindow(TWindow& ASource)
{
    auto* clone = TDlgBase::CreateForm<TWindow>(ASource.parentWidget());
    {
        const TWaitCursor wait;
        clone->PlotInfo()->LoadCopyOf(*ASource.PlotInfo());
    }
    clone->SetOnClose(ASource.OnClose());
    clone->show();
    clone->MyActFitExecute();
    return clone;
}

// A new digitising window beside AFrom (same owner and close handler) filled from ASource through
// the conversions, shown, its picture fitted.
template <class TWindow, class TSource> TWindow* OpenConverted(TDlgBase& AFrom, const TSource& ASource)
{
    auto* window = TDlgBase::CreateForm<TWindow>(AFrom.parentWidget());
    window->SetOnClose(AFrom.OnClose());
    ConvertData(ASource, *window->PlotInfo());
    window->show();
    window->MyActFitExecute();
    return window;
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

// Loads the ".rfphi" file into a temporary document and hands it to AConvert when it holds a
// picture; otherwise says "Keine Ellipsen vorhanden." (German in both languages).
void ImportRfPhiFile(QWidget* AParent, const QString& AFileName,
                     const std::function<void(const TPlotInfoRfPhi&)>& AConvert);

// The upper-case extension with its dot (".PAN"), as the open commands decide by it.
QString UpperExtension(const QString& AFileName);
