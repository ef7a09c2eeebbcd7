#pragma once

#include "DlgBase.h"

#include "Mathematik/MyTypes.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TActionButton;

// Asked before a diagram is saved as a picture: the file (SVG, PNG or BMP), its width and height
// in pixels, colour or monochrome, and whether to open the file afterwards. The caller presets
// the values, shows the dialog modally and reads them back on Save.
//
// Shown with no file name, the dialog opens the file dialog at once; cancelling that cancels the
// export without the user ever seeing this dialog.
class TDlgExportParameter : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgExportParameter(QWidget* AOwner = nullptr);

    QString FileName() const;
    void SetFileName(const QString& AValue);
    // -1 when the edit holds no integer.
    int Width() const;
    void SetWidth(int AValue);
    int Height() const;
    void SetHeight(int AValue);
    // Raises Exception for a state or value that is neither colour nor monochrome.
    TDisplayKind DisplayKind() const;
    void SetDisplayKind(TDisplayKind AValue);
    bool AutoOpen() const;

    // Save is enabled only when the file's folder exists and width and height are integers above 0;
    // while it is not, lblSaveHint says which of them is wrong.
    void ActionListUpdate();

    // The largest raster a PNG or BMP export may ask for, in bytes.
    static constexpr qint64 CMaxRasterBytes = qint64(1) << 30;
    // Whether a 32-bit raster of that size can be had: within CMaxRasterBytes and allocatable.
    static bool RasterCanBeAllocated(int AWidth, int AHeight);

protected:
    void AfterTranslation() override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void ActFileSaveAsExecute();
    void ActFileSaveAsCancel();
    void ActExportExecute();
    void ActCancelExecute();
    void FirstFileChoice();
    void AutoQuit();
    // An absolute path typed or pasted behind the preset name replaces it.
    void edFilenameEdited(const QString& AText);
    // Why Save is disabled; empty when it is not.
    QString SaveHint() const;

    QLineEdit* edFilename;
    QLineEdit* edWidth;
    QLineEdit* edHeight;
    QRadioButton* edFarbig;
    QRadioButton* edMonochrom;
    QCheckBox* edAutoOpen;
    QAction* ActFileSaveAs;
    QAction* ActExport;
    QAction* ActCancel;
    TActionButton* btnBrowse;
    TActionButton* btnExport;
    TActionButton* btnCancel;
    QLabel* lblFilename;
    QLabel* lblWidth;
    QLabel* lblHeight;
    QLabel* lblSaveHint;

    QString FFilter;
    // The name set by the caller or the file dialog, as long as the user only added to it.
    QString FPreset;
    bool FRepeatedShow = false;
    bool FCancelMeansQuit = false;
};

// Makes the Qt dialog service show this dialog for the picture-export question.
void RegisterExportParameterDialog();
