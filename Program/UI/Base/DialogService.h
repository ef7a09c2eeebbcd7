#pragma once

#include "Mathematik/MyTypes.h"

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Every modal question of the program goes through one dialog service: message and question
// boxes, file names to open and save, colours, the picture-export dialog, and handing a file or
// link to the desktop. Windows never show QMessageBox, QFileDialog or QColorDialog themselves,
// so tests install a scripted service that answers and records (TScriptedDialogService).

enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation
};

// A file dialog's settings, in and out. The filter is in the program's own form,
// "description|mask|description|mask" (TDlgBase::BuildFilter); masks of one entry are separated
// by ";". FilterIndex counts from 1.
struct TFileDialogOptions
{
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString FileName;
    QString InitialDir;
    // Without the dot; appended when the user types a name without one. On saving, the extension
    // of the chosen filter takes its place when that filter names one type of file (SaveSuffix).
    QString DefaultExt;
};

// What the picture-export dialog asks for.
struct TExportParameters
{
    QString FileName;
    int Width = 0;
    int Height = 0;
    TDisplayKind DisplayKind = dkColor;
    bool AutoOpen = false;
};

// A button of a question that says what it does: shown with its caption, returned as its
// standard button.
struct TChoiceButton
{
    QMessageBox::StandardButton Button;
    QString Caption;
};

// A filter in the program's form turned into Qt's: "description (*.a *.b);;...". A description
// that already ends in a parenthesised mask list gets the entry's masks in its place.
QString QtFileFilter(const QString& AFilter);
// Gives every standard button of ABox its text in the interface language, from Qt's own catalogue.
// The desktop's platform theme may name them in the desktop's language instead ("Yes" and "No" in
// the German interface).
void TranslateStandardButtons(QMessageBox& ABox);

// The extension a save dialog appends to a name typed without one, when the filter of the index
// (from 1) is chosen: that filter's first mask's ("*.ods" gives "ods") unless the filter holds
// ADefaultExt or names no type ("*.*"); then ADefaultExt. Without ADefaultExt, none.
QString SaveSuffix(const QString& AFilter, int AFilterIndex, const QString& ADefaultExt);
// Where the extension decides the format that is written: a name chosen without one gets the
// extension of the chosen type (SaveSuffix), also where a desktop's save dialog hands the name
// back as typed. Qt's own dialog appends it already; not every desktop's does.
void AddExtensionOfChosenType(TFileDialogOptions& AOptions);

class TDialogService
{
public:
    virtual ~TDialogService() = default;

    // Shows a message box with the buttons and returns the button pressed (Escape gives the
    // escape button Qt chooses for the set).
    virtual QMessageBox::StandardButton MessageBox(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                                   const QString& AText, QMessageBox::StandardButtons AButtons,
                                                   QMessageBox::StandardButton ADefault = QMessageBox::NoButton) = 0;
    // A question whose buttons are captioned with what they do; returns the button pressed as
    // MessageBox does. The base asks MessageBox with the bare standard buttons.
    virtual QMessageBox::StandardButton Choose(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                               const QString& AText, const std::vector<TChoiceButton>& AButtons,
                                               QMessageBox::StandardButton ADefault);
    // True when the user chose a file; AOptions then holds the file name and the filter index.
    virtual bool OpenFileName(QWidget* AParent, TFileDialogOptions& AOptions) = 0;
    // Like OpenFileName; the dialog asks before an existing file is overwritten.
    virtual bool SaveFileName(QWidget* AParent, TFileDialogOptions& AOptions) = 0;
    virtual bool ChooseColor(QWidget* AParent, QColor& AColor) = 0;
    // The picture-export dialog, preset with AParameters; true and the chosen values on Save.
    virtual bool ExportParameters(QWidget* AParent, TExportParameters& AParameters) = 0;
    // Hands a file or a link (mailto:) to the desktop's default application.
    virtual void OpenUrl(const QUrl& AUrl) = 0;

    // An information box with an OK button.
    void ShowMessage(QWidget* AParent, const QString& AText);
    // An error box with an OK button, captioned with the program name.
    void ShowError(QWidget* AParent, const QString& AText);
};

// Shows Qt's dialogs.
class TQtDialogService : public TDialogService
{
public:
    using TExportDialog = std::function<bool(QWidget* AParent, TExportParameters& AParameters)>;

    QMessageBox::StandardButton MessageBox(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                           const QString& AText, QMessageBox::StandardButtons AButtons,
                                           QMessageBox::StandardButton ADefault) override;
    QMessageBox::StandardButton Choose(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                       const QString& AText, const std::vector<TChoiceButton>& AButtons,
                                       QMessageBox::StandardButton ADefault) override;
    bool OpenFileName(QWidget* AParent, TFileDialogOptions& AOptions) override;
    bool SaveFileName(QWidget* AParent, TFileDialogOptions& AOptions) override;
    bool ChooseColor(QWidget* AParent, QColor& AColor) override;
    bool ExportParameters(QWidget* AParent, TExportParameters& AParameters) override;
    void OpenUrl(const QUrl& AUrl) override;

    // Fills Qt's custom colours with the program's twenty standard and extended colours (black,
    // maroon, ..., white, money green, sky blue, cream, medium grey), leaving out those Qt's
    // basic colours already offer; the colour dialog starts with them.
    static void PresetCustomColors();

    // The picture-export dialog is a window of the frame built on the window base; it plugs
    // itself in here. Without one, ExportParameters raises.
    static void SetExportDialog(TExportDialog ADialog);

private:
    bool FileName(QWidget* AParent, TFileDialogOptions& AOptions, bool ASave);
};

// What a widget's paint event does when its drawing fails. A drawing that fails fails again on
// every repaint, so its message is shown once, until a paint succeeds; and it is shown after the
// paint, because a message box inside a paint event would paint again beneath it. Nothing escapes
// the paint event.
class TPaintErrorReport
{
public:
    // Runs APaint; what it throws ends the drawing and is reported for AWidget's window.
    template <class TPaint> void Run(QWidget* AWidget, TPaint&& APaint)
    {
        try
        {
            APaint();
        }
        catch (const std::exception& E)
        {
            Failed(AWidget, QString::fromUtf8(E.what()));
            return;
        }
        FLastError.clear();
    }

private:
    void Failed(QWidget* AWidget, const QString& AMessage);

    QString FLastError;
};

// The installed service; the Qt one until another is installed.
TDialogService& DialogService();
// Installs a service and returns the one installed before (empty for the built-in default).
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> AService);

// Installs a service for the lifetime of a scope (tests) and restores the previous one.
class TScopedDialogService
{
public:
    explicit TScopedDialogService(std::unique_ptr<TDialogService> AService);
    ~TScopedDialogService();
    TScopedDialogService(const TScopedDialogService&) = delete;
    TScopedDialogService& operator=(const TScopedDialogService&) = delete;

private:
    std::unique_ptr<TDialogService> FPrevious;
};
