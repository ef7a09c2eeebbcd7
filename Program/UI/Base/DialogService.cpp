#include "DialogService.h"

#include "Mathematik/Exceptions.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QRegularExpression>
#include <QWidget>

namespace
{
std::unique_ptr<TDialogService> GService;
TQtDialogService::TExportDialog GExportDialog;

QMessageBox::Icon IconOf(TMsgDlgType AType)
{
    switch (AType)
    {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QString QtFileFilter(const QString& AFilter)
{
    static const QRegularExpression TrailingMasks(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList Parts = AFilter.split(QLatin1Char('|'));
    QStringList Entries;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2)
    {
        QString Description = Parts[I];
        Description.remove(TrailingMasks);
        QStringList Masks = Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& Mask : Masks)
            Mask = Mask.trimmed();
        Entries << QStringLiteral("%1 (%2)").arg(Description, Masks.join(QLatin1Char(' ')));
    }
    return Entries.join(QStringLiteral(";;"));
}

void TDialogService::ShowMessage(QWidget* AParent, const QString& AText)
{
    MessageBox(AParent, mtInformation, QApplication::applicationName(), AText, QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogService::ShowError(QWidget* AParent, const QString& AText)
{
    MessageBox(AParent, mtError, QApplication::applicationName(), AText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton TQtDialogService::MessageBox(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                                         const QString& AText, QMessageBox::StandardButtons AButtons,
                                                         QMessageBox::StandardButton ADefault)
{
    QMessageBox Box(IconOf(AType), ACaption, AText, AButtons, AParent);
    if (ADefault != QMessageBox::NoButton)
        Box.setDefaultButton(ADefault);
    Box.exec();
    auto* Clicked = Box.clickedButton();
    return Clicked ? Box.standardButton(Clicked) : QMessageBox::NoButton;
}

bool TQtDialogService::FileName(QWidget* AParent, TFileDialogOptions& AOptions, bool ASave)
{
    QFileDialog Dialog(AParent, AOptions.Title);
    Dialog.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList Filters = QtFileFilter(AOptions.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!Filters.isEmpty())
    {
        Dialog.setNameFilters(Filters);
        Dialog.selectNameFilter(Filters.value(AOptions.FilterIndex - 1, Filters.first()));
    }
    if (!AOptions.DefaultExt.isEmpty())
        Dialog.setDefaultSuffix(AOptions.DefaultExt);
    if (!AOptions.InitialDir.isEmpty())
        Dialog.setDirectory(AOptions.InitialDir);
    if (!AOptions.FileName.isEmpty())
        Dialog.selectFile(AOptions.FileName);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    AOptions.FileName = Dialog.selectedFiles().first();
    AOptions.FilterIndex = static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    if (AOptions.FilterIndex < 1)
        AOptions.FilterIndex = 1;
    return true;
}

bool TQtDialogService::OpenFileName(QWidget* AParent, TFileDialogOptions& AOptions)
{
    return FileName(AParent, AOptions, false);
}

bool TQtDialogService::SaveFileName(QWidget* AParent, TFileDialogOptions& AOptions)
{
    return FileName(AParent, AOptions, true);
}

bool TQtDialogService::ChooseColor(QWidget* AParent, QColor& AColor)
{
    const QColor Chosen = QColorDialog::getColor(AColor, AParent);
    if (!Chosen.isValid())
        return false;
    AColor = Chosen;
    return true;
}

bool TQtDialogService::ExportParameters(QWidget* AParent, TExportParameters& AParameters)
{
    if (!GExportDialog)
        throw Exception("Kein Exportdialog registriert.");
    return GExportDialog(AParent, AParameters);
}

void TQtDialogService::OpenUrl(const QUrl& AUrl)
{
    QDesktopServices::openUrl(AUrl);
}

void TQtDialogService::SetExportDialog(TExportDialog ADialog)
{
    GExportDialog = std::move(ADialog);
}

void TPaintErrorReport::Failed(QWidget* AWidget, const QString& AMessage)
{
    if (AMessage == FLastError)
        return;
    FLastError = AMessage;
    // Dropped when the widget goes first.
    QMetaObject::invokeMethod(
        AWidget, [AWidget, AMessage] { DialogService().ShowError(AWidget->window(), AMessage); }, Qt::QueuedConnection);
}

TDialogService& DialogService()
{
    if (!GService)
        GService = std::make_unique<TQtDialogService>();
    return *GService;
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> AService)
{
    std::swap(GService, AService);
    return AService;
}

TScopedDialogService::TScopedDialogService(std::unique_ptr<TDialogService> AService)
    : FPrevious(SetDialogService(std::move(AService)))
{
}

TScopedDialogService::~TScopedDialogService()
{
    SetDialogService(std::move(FPrevious));
}
