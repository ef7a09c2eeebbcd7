/*
 * Collects file name, pixel size, colour mode and the wish to open the file afterwards for saving
 * a picture as SVG, PNG or BMP; writing the picture is left to the caller. Each change of a text
 * field runs SaveHint, whose first unmet condition is shown and switches the export action off.
 * RegisterExportParameterDialog hands the dialog service a function that fills the fields, runs
 * the dialog and copies the entries back only when it was accepted. If the name is blank at the
 * first show, the file dialog opens by itself, and cancelling it closes this dialog too.
 */
#include "DlgExportParameter.h"

#include "ActionButton.h"
#include "DialogService.h"
#include "Named.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Gives -1 for text that is no whole number or does not fit an int, so the tests for <= 0 in
// SaveHint catch every bad entry. Reading into 64 bits first lets 3000000000 be recognised as
// above INT32_MAX instead of wrapping round.
int EditAsInteger(const QLineEdit* AEdit)
{
    std::int64_t Value = 0;
    if (!TryStrToInt(AEdit->text().toStdString(), Value) || Value < INT32_MIN || Value > INT32_MAX)
        return -1;
    return static_cast<int>(Value);
}

// The folder part of a file name exists; a name without a folder part has none.
bool FolderOfFileExists(const QString& AFileName)
{
    const QString Name = QDir::fromNativeSeparators(AFileName);
    const qsizetype Separator = Name.lastIndexOf(QLatin1Char('/'));
    if (Separator < 0)
        return false;
    // For a file in the root, such as /a.svg, the separator is at 0 and left(0) would be empty, so
    // the root is named outright.
    const QString Folder = Separator == 0 ? QStringLiteral("/") : Name.left(Separator);
    return QFileInfo(Folder).isDir();
}

// Compares the part after the last dot without regard to case, so plan.v2.Png counts.
// ActExportExecute uses it to spare SVG the memory check, which concerns pixel pictures only.
bool IsRasterFile(const QString& AFileName)
{
    const QString Suffix = QFileInfo(AFileName).suffix().toUpper();
    return Suffix == QLatin1String("PNG") || Suffix == QLatin1String("BMP");
}

// The extension names the picture's format; a diagram writes these three only.
bool IsPictureFile(const QString& AFileName)
{
    return IsRasterFile(AFileName) || QFileInfo(AFileName).suffix().toUpper() == QLatin1String("SVG");
}
} // namespace

TDlgExportParameter::TDlgExportParameter(QWidget* AOwner) : TDlgBase(AOwner, Qt::Dialog)
{
    setObjectName(QStringLiteral("DlgExportParameter"));
    setModal(true);
    resize(540, 178);

    ActFileSaveAs = Named(new QAction(this), "ActFileSaveAs");
    ActExport = Named(new QAction(this), "ActExport");
    ActCancel = Named(new QAction(this), "ActCancel");
    addActions({ActFileSaveAs, ActExport, ActCancel});
    connect(ActFileSaveAs, &QAction::triggered, this, &TDlgExportParameter::ActFileSaveAsExecute);
    connect(ActExport, &QAction::triggered, this, &TDlgExportParameter::ActExportExecute);
    connect(ActCancel, &QAction::triggered, this, &TDlgExportParameter::ActCancelExecute);

    lblFilename = new QLabel(this);
    edFilename = Named(new QLineEdit(this), "edFilename");
    lblFilename->setBuddy(edFilename);
    btnBrowse = Named(new TActionButton(ActFileSaveAs, this), "btnBrowse");
    btnBrowse->setFixedWidth(28);
    auto* FileRow = new QHBoxLayout;
    FileRow->addWidget(edFilename, 1);
    FileRow->addWidget(btnBrowse);

    lblWidth = new QLabel(this);
    lblHeight = new QLabel(this);
    edWidth = Named(new QLineEdit(this), "edWidth");
    edHeight = Named(new QLineEdit(this), "edHeight");
    lblWidth->setBuddy(edWidth);
    lblHeight->setBuddy(edHeight);
    auto* SizeGrid = new QGridLayout;
    SizeGrid->addWidget(lblWidth, 0, 0);
    SizeGrid->addWidget(lblHeight, 0, 2);
    int Column = 0;
    for (QLineEdit* Edit : {edWidth, edHeight})
    {
        Edit->setAlignment(Qt::AlignRight);
        Edit->setFixedWidth(80);
        SizeGrid->addWidget(Edit, 1, Column);
        SizeGrid->addWidget(new QLabel(QStringLiteral("Pixel"), this), 1, Column + 1);
        Column += 2;
    }
    SizeGrid->setColumnMinimumWidth(1, 60);

    edFarbig = Named(new QRadioButton(this), "edFarbig");
    edMonochrom = Named(new QRadioButton(this), "edMonochrom");
    // One of the two exclusive buttons is on from the start, so DisplayKind has an answer even if
    // SetDisplayKind is never called.
    edFarbig->setChecked(true);
    auto* Colours = new QVBoxLayout;
    Colours->addWidget(edFarbig);
    Colours->addWidget(edMonochrom);
    auto* SizeRow = new QHBoxLayout;
    SizeRow->addLayout(SizeGrid);
    SizeRow->addStretch();
    SizeRow->addLayout(Colours);
    SizeRow->addStretch();

    edAutoOpen = Named(new QCheckBox(this), "edAutoOpen");
    btnExport = Named(new TActionButton(ActExport, this), "btnExport");
    btnCancel = Named(new TActionButton(ActCancel, this), "btnCancel");
    btnExport->setDefault(true);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnExport);
    Buttons->addWidget(btnCancel);
    Buttons->addStretch();

    lblSaveHint = Named(new QLabel(this), "lblSaveHint");
    lblSaveHint->setWordWrap(true);
    lblSaveHint->setAlignment(Qt::AlignHCenter);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(lblFilename);
    Layout->addLayout(FileRow);
    Layout->addLayout(SizeRow);
    Layout->addWidget(edAutoOpen, 0, Qt::AlignHCenter);
    Layout->addLayout(Buttons);
    Layout->addWidget(lblSaveHint);

    for (QLineEdit* Edit : {edFilename, edWidth, edHeight})
        connect(Edit, &QLineEdit::textChanged, this, &TDlgExportParameter::ActionListUpdate);
    // textEdited comes only from the user's editing, while textChanged also follows setText. So
    // edFilenameEdited can replace the text without being called again, and ActionListUpdate still
    // sees the new name.
    connect(edFilename, &QLineEdit::textEdited, this, &TDlgExportParameter::edFilenameEdited);
    ActionListUpdate();
}

void TDlgExportParameter::AfterTranslation()
{
    lblFilename->setText(tr("Dateiname"));
    lblWidth->setText(tr("Breite"));
    lblHeight->setText(tr("Höhe"));
    edFarbig->setText(tr("Farbe"));
    edMonochrom->setText(tr("Monochrom"));
    edAutoOpen->setText(tr("Nach dem Speichern Datei öffnen"));
    ActFileSaveAs->setText(QStringLiteral("..."));
    ActFileSaveAs->setToolTip(tr("Sichern als"));
    ActExport->setText(tr("Speichern"));
    ActCancel->setText(tr("Abbrechen"));
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Exportparameter"));
    FFilter = BuildFilter({tr("Scalable Vector Graphic"), QStringLiteral("*.svg"), tr("Portable Network Graphic"),
                           QStringLiteral("*.png"), tr("Windows Bitmap"), QStringLiteral("*.bmp")});
    // The hint is built with tr(), so it has to be made afresh or it would stay in the language
    // from before.
    ActionListUpdate();
}

QString TDlgExportParameter::FileName() const
{
    return edFilename->text();
}

void TDlgExportParameter::SetFileName(const QString& AValue)
{
    edFilename->setText(AValue);
    FPreset = AValue;
}

void TDlgExportParameter::edFilenameEdited(const QString& AText)
{
    // A second export presets the name of the first; a path typed after it, without selecting
    // the old name first, is meant as the new name, not as an addition to the old one.
    if (FPreset.isEmpty() || !AText.startsWith(FPreset))
    {
        // Once the text no longer begins with the preset, the check stays off until SetFileName
        // sets a new one.
        FPreset.clear();
        return;
    }
    // With /a/x.svg preset, a / typed behind it leaves / as the rest, which is absolute on Unix,
    // and the field then shows just / for typing to go on. A rest that is not absolute, such as 2,
    // keeps the preset for the next keystroke.
    const QString Typed = AText.mid(FPreset.size());
    if (Typed.isEmpty() || !QDir::isAbsolutePath(Typed))
        return;
    FPreset.clear();
    edFilename->setText(Typed);
}

int TDlgExportParameter::Width() const
{
    return EditAsInteger(edWidth);
}

void TDlgExportParameter::SetWidth(int AValue)
{
    edWidth->setText(QString::number(AValue));
}

int TDlgExportParameter::Height() const
{
    return EditAsInteger(edHeight);
}

void TDlgExportParameter::SetHeight(int AValue)
{
    edHeight->setText(QString::number(AValue));
}

TDisplayKind TDlgExportParameter::DisplayKind() const
{
    if (edFarbig->isChecked())
        return dkColor;
    if (edMonochrom->isChecked())
        return dkMonochrome;
    throw Exception("Unerwarteter Zustand in GetDisplayKind");
}

void TDlgExportParameter::SetDisplayKind(TDisplayKind AValue)
{
    switch (AValue)
    {
    case dkColor:
        edFarbig->setChecked(true);
        return;
    case dkMonochrome:
        edMonochrom->setChecked(true);
        return;
    }
    throw Exception(Format("Unerwarteter Wert (%d) in SetDisplayKind", {static_cast<int>(AValue)}));
}

bool TDlgExportParameter::AutoOpen() const
{
    return edAutoOpen->isChecked();
}

void TDlgExportParameter::ActionListUpdate()
{
    const QString Hint = SaveHint();
    ActExport->setEnabled(Hint.isEmpty());
    lblSaveHint->setText(Hint);
    lblSaveHint->setVisible(!Hint.isEmpty());
}

// The first failing condition wins: x.svg without a folder gets the folder hint although its
// extension fits. The memory a raster needs is not tested here but in ActExportExecute.
QString TDlgExportParameter::SaveHint() const
{
    if (!FolderOfFileExists(FileName()))
        return tr("Speichern geht erst, wenn der Ordner des Dateinamens existiert.");
    if (!IsPictureFile(FileName()))
        return tr("Speichern geht erst, wenn der Dateiname auf .svg, .png oder .bmp endet: "
                  "Bilder werden als SVG, PNG oder BMP gespeichert.");
    if (Width() <= 0)
        return tr("Speichern geht erst, wenn die Breite eine ganze Zahl über 0 ist.");
    if (Height() <= 0)
        return tr("Speichern geht erst, wenn die Höhe eine ganze Zahl über 0 ist.");
    return {};
}

bool TDlgExportParameter::RasterCanBeAllocated(int AWidth, int AHeight)
{
    // The cast makes the product 64 bits wide: 50000 x 50000 pixels at 4 bytes each are
    // 10,000,000,000 bytes, more than an int can hold.
    if (AWidth <= 0 || AHeight <= 0 || qint64(AWidth) * AHeight * 4 > CMaxRasterBytes)
        return false;
    // The picture is only reserved, not touched, so asking costs nothing but the address space.
    return !QImage(AWidth, AHeight, QImage::Format_RGB32).isNull();
}

void TDlgExportParameter::showEvent(QShowEvent* AEvent)
{
    TDlgBase::showEvent(AEvent);
    // Only the first show may open the file dialog by itself; hiding and showing the dialog again
    // does not bring it up.
    if (FRepeatedShow)
        return;
    FRepeatedShow = true;
    // The file dialog comes up once this dialog runs, so that cancelling it can end this one.
    if (FileName().trimmed().isEmpty())
        QTimer::singleShot(0, this, &TDlgExportParameter::FirstFileChoice);
}

void TDlgExportParameter::FirstFileChoice()
{
    // trigger() returns only after the file dialog has closed, so the flag covers this one choice.
    // Cancelling after a click on btnBrowse finds it false and leaves this dialog open.
    FCancelMeansQuit = true;
    ActFileSaveAs->trigger();
    FCancelMeansQuit = false;
}

void TDlgExportParameter::ActFileSaveAsExecute()
{
    TFileDialogOptions Options;
    Options.Title = tr("Sichern als");
    Options.Filter = FFilter;
    Options.DefaultExt = QStringLiteral("svg");
    Options.FileName = FileName();
    if (DialogService().SaveFileName(this, Options))
    {
        // The extension names the picture's format.
        AddExtensionOfChosenType(Options);
        // Goes through SetFileName so that the chosen name also becomes the preset; the text
        // change then updates hint and export action.
        SetFileName(Options.FileName);
    }
    else
        ActFileSaveAsCancel();
}

void TDlgExportParameter::ActFileSaveAsCancel()
{
    // The flag is read now, since FirstFileChoice clears it before the queued call runs. Queueing
    // lets the file dialog's handler return before AutoQuit rejects this dialog.
    if (FCancelMeansQuit)
        QMetaObject::invokeMethod(this, &TDlgExportParameter::AutoQuit, Qt::QueuedConnection);
}

void TDlgExportParameter::AutoQuit()
{
    ActCancel->trigger();
}

void TDlgExportParameter::ActExportExecute()
{
    // Checked here rather than when the picture is drawn: a raster too large to allocate must
    // not bring the program down after the user has chosen everything.
    if (IsRasterFile(FileName()) && !RasterCanBeAllocated(Width(), Height()))
    {
        DialogService().ShowError(this,
                                  tr("Ein Bild von %1 × %2 Pixeln ist zu groß, dafür reicht der Arbeitsspeicher nicht. "
                                     "Bitte eine kleinere Breite oder Höhe wählen.")
                                      .arg(Width())
                                      .arg(Height()));
        return;
    }
    accept();
}

void TDlgExportParameter::ActCancelExecute()
{
    reject();
}

void RegisterExportParameterDialog()
{
    TQtDialogService::SetExportDialog(
        [](QWidget* AParent, TExportParameters& AParameters)
        {
            std::unique_ptr<TDlgExportParameter> Dialog(TDlgBase::CreateForm<TDlgExportParameter>(AParent));
            // The fields are filled before exec(), because the first show looks at the file name
            // to decide whether to open the file dialog.
            Dialog->SetWidth(AParameters.Width);
            Dialog->SetHeight(AParameters.Height);
            Dialog->SetFileName(AParameters.FileName);
            Dialog->SetDisplayKind(AParameters.DisplayKind);
            // On cancel AParameters is left as it came; the unique_ptr deletes the dialog on both
            // ways out, without waiting for the parent.
            if (Dialog->exec() != QDialog::Accepted)
                return false;
            AParameters.FileName = Dialog->FileName();
            AParameters.Width = Dialog->Width();
            AParameters.Height = Dialog->Height();
            AParameters.DisplayKind = Dialog->DisplayKind();
            AParameters.AutoOpen = Dialog->AutoOpen();
            return true;
        });
}
