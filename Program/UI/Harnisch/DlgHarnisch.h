#pragma once

// The fault-slip window: the net plot of the document's layers with its projection, tracking and
// certainty controls and the side panels on the right; below, the locations and the data grid of
// the selected location. Every change goes into the document; the window only shows what the
// document signals. It opens ".hd" documents and Strixel 8 ".sli" files, saves ".hd", takes
// tables from the clipboard and from the table editor, moves locations and rows by dragging
// within and between windows, exports the plot and clones itself.

#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Types2D.h"
#include "UI/Base/DlgBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabBar;
class QWidget;
class TCanvas;
class TDDIHarnischLocation;
class TDDIHarnischUserInput;
class TDiagrammPaintBox;
class TDiagrammRenderer;
class TDlgHarnischPlugInBase;
class TDrawGrid;
class TLocationListBox;
class TNetTracker;
class TObject;
class TPlotInfoHarnischDaten;
class THarnischUserInput;

class TDlgHarnisch : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgHarnisch(QWidget* AOwner = nullptr);
    ~TDlgHarnisch() override;

    TDiagrammRenderer* DiagrammPlot() const { return FDiagrammPlot.get(); }
    TPlotInfoHarnischDaten* PlotInfo() const { return FPlotInfo.get(); }
    // The side panel embedded now.
    TDlgHarnischPlugInBase* CurrentlySelectedForm() const { return FCurrentlySelectedForm; }
    // The net point of the last press on the plot, in whole degrees.
    TLinear LastClickedLinear() const { return FLastClickedLinear; }
    // Centre and radius of the net in the paint box, as drawn and as the mouse read-out uses them.
    TPoint ProjectionCenter() const;
    int ProjectionRadius() const;
    TDisplayKind SelectedDisplayKind() const;

    // Opens a file as the open command does after its dialog: ".sli" (any case) as a new document
    // of one location named after the file, anything else as an ".hd" document. A file that fails
    // is reported; a document reset by the failure gets one empty location, as a new one has.
    void OpenFile(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    // Appends the data of a ".sli" file as a new location named after the file and selects it.
    // The rows of a ".sli" file as a new location named after the file, selected; AReset empties
    // the document first, once the file has been read.
    void LoadStrixel8Sli(const QString& AFileName, bool AReset);
    // Asks for a ".sli" file in a dialog titled by the command ACommand and hands it to ARead;
    // what that raises is shown.
    void ReadChosenStrixelFile(const char* ACommand, const std::function<void(const QString&)>& ARead);
    void UpdateWindowContentAfterLoading();

    // The drag objects of a location (the entry last pressed in the list) and of a data row (the
    // row last pressed in the grid's indicator column); null when nothing is pressed.
    std::unique_ptr<TDDIHarnischLocation> edLocationsStartDrag();
    std::unique_ptr<TDDIHarnischUserInput> edHarnischDataStartDrag();

protected:
    void BeforeTranslation() override;
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;
    // The location name being typed.
    bool TakeTypedValues() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildForm();
    QWidget* BuildPlotPanel(QWidget* AParent);
    QWidget* BuildLocationPanel(QWidget* AParent);
    QWidget* BuildDataPanel(QWidget* AParent);
    // Makes the window tall enough that, below the plot and the side panel now shown at their
    // smallest, the data grid shows CDefaultDataRows rows.
    void FitDefaultHeight();
    static constexpr int CDefaultDataRows = 8;
    void BuildMenus();
    void RegisterDocumentCallbacks();
    void UnregisterDocumentCallbacks();
    void UpdateActions();
    QString DocumentFilter() const;
    QString StrixelFilter() const;

    // Actions.
    void ActNewExecute();
    void ActOpenExecute();
    void ActImportExecute();
    void ActAppendExecute();
    void ActSaveAsExecute();
    void ActCloseExecute();
    void ActCloneExecute();
    void ActAutoAdjustExecute();
    void ActLocationAddExecute();
    void ActLocationEditExecute();
    void ActLocationDeleteExecute();
    void ActLocationSplitExecute();
    void ActPasteFromClipboardExecute();
    void ActPlotSaveAsExecute();
    void ActSetSigma1Execute();
    void ActSetSigma3Execute();
    // A new document holding one empty location, with nothing to save.
    void StartWithOneEmptyLocation();

    // Document signals.
    void ProjectorHasChanged();
    void SelectionOfCertaintyHasChanged();
    void LocationsHaveChanged();
    void SelectedLocationHasChanged(TObject* APayload);
    void HarnischInputHasChanged();
    void SelectionOfHarnischDataHasChanged(TObject* APayload);
    void BaseDataHasChanged();
    void UserSelectedInput(TObject* APayload);

    // Plot.
    void RepaintPlot();
    // Draws the layer at that place of the document's list and those above it again; the layers
    // below and those kept apart come from their kept pictures.
    void RedrawFromLayer(int ALayer);
    void pbPlotMouseDown(Qt::MouseButton AButton, int AX, int AY);
    void edProjectionChange();
    void edSphereChange();
    void edFormSelectorChange();
    void edCertaintyItemClick(int AIndex);
    void UpdateEdCertainty();
    void LoadCertaintyTexts();
    void LoadVersatzTexts();

    // Locations.
    void edLocationsSelectionChange(int AIndex);
    void edLocationsClickCheck(int AIndex, bool AChecked);
    void edLocationsDragOver(TObject* ASource, int AIndex, bool& AAccept);
    void edLocationsDragDrop(TObject* ASource, int AIndex);
    void DropLocation(const TDDIHarnischLocation& ADrag, int AIndex);
    void DropInputOnLocation(const TDDIHarnischUserInput& ADrag, int AIndex);
    void HideLocationEditor();
    // The name typed into the open name editor goes to its location (a blank one cannot, and
    // keeps the editor open); the editor closes. False when a blank name stays typed.
    bool TakeTypedLocationName();

    // Data grid.
    void SetupGrid();
    void edHarnischDataDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas);
    void edHarnischDataGetEditText(int ACol, int ARow, std::string& AValue);
    void edHarnischDataGetCellHint(int ACol, int ARow, std::string& AHint);
    void edHarnischDataSetEditText(int ACol, int ARow, const std::string& AValue);
    void edHarnischDataSelection(int ARow);
    void edHarnischDataColRowInserted(int ARow);
    void edHarnischDataButtonClick(int ACol, int ARow);
    void edHarnischDataDragOver(TObject* ASource, bool& AAccept);
    void edHarnischDataDragDrop(TObject* ASource);
    // The input shown in a grid row, null for the title row and rows beyond the inputs.
    THarnischUserInput* InputOfRow(int ARow) const;
    // What a pasted or dropped row holds, as the import question names it.
    QString ImportedRowText() const;
    // Imports the rows the user chose; rows the document refuses are told, and nothing changes.
    void ImportRows(const TDataImportContainer& ARows, TImportMode AMode);
    int InputCount() const;

    // Controls.
    QComboBox* edProjection = nullptr;
    QComboBox* edSphere = nullptr;
    QLabel* lblTracking = nullptr;
    QComboBox* edTracker = nullptr;
    QComboBox* edDisplayKind = nullptr;
    QGroupBox* edCertainty = nullptr;
    QCheckBox* edCertaintyItems[5] = {};
    QLabel* lblCountDataCaption = nullptr;
    QLabel* lblCountData = nullptr;
    QLabel* lblMaximumCaption = nullptr;
    QLabel* lblMaximum = nullptr;
    QLabel* lblMinimumCaption = nullptr;
    QLabel* lblMinimum = nullptr;
    QLabel* lblBandMaximum = nullptr;
    TDiagrammPaintBox* pbPlot = nullptr;
    QLabel* lblTracker = nullptr;
    QWidget* pnRenderInformation = nullptr;
    QTabBar* edFormSelector = nullptr;
    QWidget* pnPlugIn = nullptr;
    QWidget* pnLocations = nullptr;
    TLocationListBox* edLocations = nullptr;
    QLineEdit* edLocationName = nullptr;
    TDrawGrid* edHarnischData = nullptr;
    QSplitter* FVerticalSplitter = nullptr;
    QSplitter* FLowerSplitter = nullptr;
    QWidget* pnData = nullptr;

    std::unique_ptr<TPlotInfoHarnischDaten> FPlotInfo;
    std::unique_ptr<TDiagrammRenderer> FDiagrammPlot;
    TDlgHarnischPlugInBase* FCurrentlySelectedForm = nullptr;
    TLinear FLastClickedLinear;
    TNetTracker* FNetTracker = nullptr;
    THarnischUserInput* FInputToBeDragged = nullptr;
    int FLocationIndexToBeDragged = -1;
    // The location whose name the name editor shows.
    int FLocationIndexEdited = -1;
    int FLastShownIsolinienPage = 0;
    int FSphereItemIndex = 1;
    int FTrackingItemIndex = 0;
    int FDisplayKindIndex = 0;
    bool FFormIsCompletelyConstructed = false;
    bool FDefaultHeightFitted = false;
};
