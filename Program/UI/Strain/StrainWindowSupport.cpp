#include "StrainWindowSupport.h"

#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/ResultTextFile.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/Named.h"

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

void ImportRfPhiFile(QWidget* AParent, const QString& AFileName, TPlotInfoBase& ATarget,
                     const std::function<void(const TPlotInfoRfPhi&)>& AConvert)
{
    TPlotInfoRfPhi source;
    source.LoadFromFile(AFileName);
    ATarget.Reset();
    if (source.HasPicture())
        AConvert(source);
    else
        // Ellipses typed as numbers have no place on a photograph.
        DialogService().ShowMessage(AParent, QStringLiteral("Keine Ellipsen vorhanden."));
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
