/*
 * Implements the dialogs of the program on top of Qt, together with the helpers that translate
 * filters, extensions and button texts. Callers reach the service through DialogService(), which
 * builds the Qt one when none is installed; SetDialogService and the scoped class exchange it.
 * Message, error and base Choose calls all end in the virtual MessageBox, so a replacement service
 * sees them too. The export dialog is a registered function kept apart from the service, and paint
 * errors are queued so that they appear after the paint event.
 */
#include "DialogService.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/Canvas.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{
// Owns the installed service; empty means that the next DialogService() call creates the Qt one.
std::unique_ptr<TDialogService> GService;
// Kept outside the service object, so the registration outlasts an exchange of services.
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

// The colours a colour dialog offers as custom colours from the start, $00BBGGRR.
constexpr TGraphicsColor CPresetCustomColors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                                  0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                                  0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
} // namespace

// Call it once the box has its buttons: button() gives null for those not in the box, and they are
// skipped. Context and source text, ampersands included, are the lookup key in Qt's catalogue;
// without a match translate returns the source text.
void TranslateStandardButtons(QMessageBox& ABox)
{
    // Qt's own texts of its standard buttons, translated by its catalogue (qtbase).
    const std::pair<QMessageBox::StandardButton, QString> Texts[] = {
        {QMessageBox::Ok, QCoreApplication::translate("QPlatformTheme", "OK")},
        {QMessageBox::Cancel, QCoreApplication::translate("QPlatformTheme", "Cancel")},
        {QMessageBox::Yes, QCoreApplication::translate("QPlatformTheme", "&Yes")},
        {QMessageBox::No, QCoreApplication::translate("QPlatformTheme", "&No")},
        {QMessageBox::YesToAll, QCoreApplication::translate("QPlatformTheme", "Yes to &All")},
        {QMessageBox::NoToAll, QCoreApplication::translate("QPlatformTheme", "N&o to All")},
        {QMessageBox::Save, QCoreApplication::translate("QPlatformTheme", "Save")},
        {QMessageBox::Discard, QCoreApplication::translate("QPlatformTheme", "Discard")},
        {QMessageBox::Close, QCoreApplication::translate("QPlatformTheme", "Close")},
        {QMessageBox::Abort, QCoreApplication::translate("QPlatformTheme", "Abort")},
        {QMessageBox::Retry, QCoreApplication::translate("QPlatformTheme", "Retry")},
        {QMessageBox::Ignore, QCoreApplication::translate("QPlatformTheme", "Ignore")}};
    for (const auto& [Button, Text] : Texts)
        if (QAbstractButton* Shown = ABox.button(Button))
            Shown->setText(Text);
}

// Takes the parts in pairs: "Tables|*.ods;*.csv|All (*.*)|*.*" becomes "Tables (*.ods *.csv);;All
// (*.*)". A last description without a mask is dropped, and an empty filter gives an empty string.
QString QtFileFilter(const QString& AFilter)
{
    // Anchored at the end, so just the last parenthesis goes: "Text (old) (*.txt)" keeps "Text
    // (old)".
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
        // Both values go into one arg call, so a "%2" inside a description is not taken for a
        // placeholder.
        Entries << QStringLiteral("%1 (%2)").arg(Description, Masks.join(QLatin1Char(' ')));
    }
    return Entries.join(QStringLiteral(";;"));
}

QString SaveSuffix(const QString& AFilter, int AFilterIndex, const QString& ADefaultExt)
{
    const QStringList Parts = AFilter.split(QLatin1Char('|'));
    // Descriptions and masks alternate, so index 1 has its masks at part 1 and index 2 at part 3.
    // With "Tables|*.ods;*.csv|Text|*.txt" and the default "ods", index 2 gives "txt"; with the
    // default "csv", index 1 keeps "csv" although "ods" comes first.
    const qsizetype MaskAt = qsizetype(AFilterIndex) * 2 - 1;
    // A caller that wants no extension appended gets none.
    if (ADefaultExt.isEmpty() || AFilterIndex < 1 || MaskAt >= Parts.size())
        return ADefaultExt;
    QStringList Suffixes;
    // Masks that do not begin with "*." add nothing, so a filter of "*" alone leaves the list
    // empty and falls back to the default.
    for (const QString& Mask : Parts[MaskAt].split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const QString Trimmed = Mask.trimmed(); Trimmed.startsWith(QStringLiteral("*.")))
            Suffixes << Trimmed.mid(2);
    // A filter of any file ("*.*", "*") names no type; one that holds the default keeps it.
    if (Suffixes.isEmpty() || Suffixes.first().contains(QLatin1Char('*')) || Suffixes.first().contains(u'?') ||
        Suffixes.contains(ADefaultExt, Qt::CaseInsensitive))
        return ADefaultExt;
    return Suffixes.first();
}

void TDialogService::ShowMessage(QWidget* AParent, const QString& AText)
{
    MessageBox(AParent, mtInformation, QApplication::applicationName(), AText, QMessageBox::Ok, QMessageBox::Ok);
}

// With "ods" as the suffix, "plot" and "plot." both become "plot.ods", while "plot.v2" stays as it
// is because "v2" already counts as an extension. Without a default extension the name is left
// unchanged.
void AddExtensionOfChosenType(TFileDialogOptions& AOptions)
{
    // Also where a dialog hands the name back as typed, and for one that ends in the point before
    // an extension.
    if (QFileInfo(AOptions.FileName).suffix().isEmpty())
        if (const QString Suffix = SaveSuffix(AOptions.Filter, AOptions.FilterIndex, AOptions.DefaultExt);
            !Suffix.isEmpty())
            AOptions.FileName += (AOptions.FileName.endsWith(u'.') ? QString() : QStringLiteral(".")) + Suffix;
}

void TDialogService::ShowError(QWidget* AParent, const QString& AText)
{
    MessageBox(AParent, mtError, QApplication::applicationName(), AText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton TDialogService::Choose(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                                   const QString& AText, const std::vector<TChoiceButton>& AButtons,
                                                   QMessageBox::StandardButton ADefault)
{
    // The flags carry neither the captions nor the order of AButtons; a service that wants to show
    // them overrides Choose.
    QMessageBox::StandardButtons Buttons;
    for (const TChoiceButton& Button : AButtons)
        Buttons |= Button.Button;
    return MessageBox(AParent, AType, ACaption, AText, Buttons, ADefault);
}

QMessageBox::StandardButton TQtDialogService::MessageBox(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                                         const QString& AText, QMessageBox::StandardButtons AButtons,
                                                         QMessageBox::StandardButton ADefault)
{
    QMessageBox Box(IconOf(AType), ACaption, AText, AButtons, AParent);
    TranslateStandardButtons(Box);
    if (ADefault != QMessageBox::NoButton)
        Box.setDefaultButton(ADefault);
    Box.exec();
    auto* Clicked = Box.clickedButton();
    // Callers must be ready for NoButton, the answer when the box ended without a clicked button.
    return Clicked ? Box.standardButton(Clicked) : QMessageBox::NoButton;
}

QMessageBox::StandardButton TQtDialogService::Choose(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                                     const QString& AText, const std::vector<TChoiceButton>& AButtons,
                                                     QMessageBox::StandardButton ADefault)
{
    QMessageBox Box(IconOf(AType), ACaption, AText, QMessageBox::NoButton, AParent);
    // The buttons go in before the default is set, because setDefaultButton finds only a button
    // the box already has. The captions are the caller's, so TranslateStandardButtons is not
    // applied here.
    for (const TChoiceButton& Button : AButtons)
        Box.addButton(Button.Button)->setText(Button.Caption);
    if (ADefault != QMessageBox::NoButton)
        Box.setDefaultButton(ADefault);
    Box.exec();
    auto* Clicked = Box.clickedButton();
    return Clicked ? Box.standardButton(Clicked) : QMessageBox::NoButton;
}

// Shared by opening and saving. AOptions is written only after the user accepted, so a cancelled
// dialog leaves the caller's settings untouched.
bool TQtDialogService::FileName(QWidget* AParent, TFileDialogOptions& AOptions, bool ASave)
{
    QFileDialog Dialog(AParent, AOptions.Title);
    // Qt's own dialog speaks the interface language, which the user switches while the program
    // runs; a desktop's dialog speaks the desktop's.
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The settings follow the choice of Qt's own dialog above, since that option has to be set
    // before other properties.
    Dialog.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The same list fills the dialog and later turns the chosen filter back into its index, so its
    // order must stay that of AOptions.Filter.
    const QStringList Filters = QtFileFilter(AOptions.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!Filters.isEmpty())
    {
        Dialog.setNameFilters(Filters);
        // FilterIndex counts from 1 and the list from 0; an index outside the list selects the
        // first filter.
        Dialog.selectNameFilter(Filters.value(AOptions.FilterIndex - 1, Filters.first()));
    }
    // The type the user chooses decides the extension of a name typed without one.
    const auto ChooseSuffix = [&](int AFilterIndex)
    {
        Dialog.setDefaultSuffix(ASave ? SaveSuffix(AOptions.Filter, AFilterIndex, AOptions.DefaultExt)
                                      : AOptions.DefaultExt);
    };
    // filterSelected reports the user's choices, not the initial filter, so the suffix for that
    // one is set here.
    ChooseSuffix(AOptions.FilterIndex);
    // A filter text not found in the list gives -1 + 1 = 0, for which SaveSuffix returns the
    // default extension. When opening, the suffix does not depend on the filter.
    if (ASave)
        QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog,
                         [&](const QString& AFilter) { ChooseSuffix(static_cast<int>(Filters.indexOf(AFilter)) + 1); });
    // The directory comes before the file name, so that a name with a path of its own has the last
    // word.
    if (!AOptions.InitialDir.isEmpty())
        Dialog.setDirectory(AOptions.InitialDir);
    if (!AOptions.FileName.isEmpty())
        Dialog.selectFile(AOptions.FileName);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    AOptions.FileName = Dialog.selectedFiles().first();
    AOptions.FilterIndex = static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    // Without any filters, indexOf yields -1 and the index 0; it is raised to 1 to keep the count
    // from 1.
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

void TQtDialogService::PresetCustomColors()
{
    // Qt has fewer custom places than there are preset colours, so those its basic colours
    // already show are left out.
    // Qt names no count of its basic colours; its dialog shows 6 x 8 of them.
    constexpr int basicCount = 48;
    std::vector<QRgb> basic;
    for (int i = 0; i < basicCount; ++i)
        basic.push_back(QColorDialog::standardColor(i).rgb());
    // Advances only when a colour is stored, so colours left out make no gaps. Once customCount()
    // places are filled, the remaining presets are dropped.
    int place = 0;
    for (const TGraphicsColor color : CPresetCustomColors)
    {
        // The presets hold blue in the high byte and QRgb holds red there, so they are converted
        // before the comparison: 0x000080 is red 128, not blue 128.
        const QColor preset = ToQColor(color);
        if (place >= QColorDialog::customCount())
            break;
        if (std::find(basic.begin(), basic.end(), preset.rgb()) == basic.end())
            QColorDialog::setCustomColor(place++, preset);
    }
}

bool TQtDialogService::ChooseColor(QWidget* AParent, QColor& AColor)
{
    // Once per run, so that the user's own custom colours stay for the next dialog.
    static const bool preset = (PresetCustomColors(), true);
    (void)preset;
    const QColor Chosen = QColorDialog::getColor(AColor, AParent);
    // getColor returns an invalid colour when the user cancels; AColor then keeps its value.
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
    // An empty function takes the registration back, and ExportParameters raises again.
    GExportDialog = std::move(ADialog);
}

// Compares by text, so a different message is reported even if no paint succeeded in between.
// FLastError is set before the box is shown, which keeps repaints with the same failure from
// queueing it again.
void TPaintErrorReport::Failed(QWidget* AWidget, const QString& AMessage)
{
    if (AMessage == FLastError)
        return;
    FLastError = AMessage;
    // Dropped when the widget goes first.
    QMetaObject::invokeMethod(
        AWidget, [AWidget, AMessage] { DialogService().ShowError(AWidget->window(), AMessage); }, Qt::QueuedConnection);
}

// The reference is good as long as that service lives; do not keep it across an exchange, as the
// one who receives the old service may free it.
TDialogService& DialogService()
{
    if (!GService)
        GService = std::make_unique<TQtDialogService>();
    return *GService;
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> AService)
{
    // After the swap AService holds the previous service, whose ownership passes to the caller.
    // Installing an empty pointer brings the built-in default back at the next DialogService()
    // call.
    std::swap(GService, AService);
    return AService;
}

TScopedDialogService::TScopedDialogService(std::unique_ptr<TDialogService> AService)
    : FPrevious(SetDialogService(std::move(AService)))
{
}

// The service of the scope comes back from SetDialogService and is freed here, as nobody takes it.
// Nested scopes must end in reverse order, or an outer one would restore its predecessor too
// early.
TScopedDialogService::~TScopedDialogService()
{
    SetDialogService(std::move(FPrevious));
}
