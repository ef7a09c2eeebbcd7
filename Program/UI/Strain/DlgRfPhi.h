#pragma once

// The Rf/phi window: measurements typed, pasted, dropped or digitised on a photograph, their
// groups with their own symbols, the Ri lines for the strain ratio Rs and rotation Theta, the
// Rf/phi diagram, the mean values, the symmetry test, the Rs/Ri estimate and the chi-squared
// summary in one place. Opens ".rfphi" files and converts ".pan" files; hands a traced photograph
// to new Panozzo and Fry windows; opens the chi-squared window on its document.
//
// The four grids hold no data: each cell is drawn from the document and every edit goes straight
// to a document setter, whose signals then update the row counts and repaint.

#include "UI/Base/DlgBase.h"
#include "UI/Strain/DlgChiSquared.h"
#include "UI/Strain/DlgEllipseInput.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabBar;
class TActionButton;
class TCanvas;
class TColorBox;
class TDataImportContainer;
class TDiagrammPaintBox;
class TDiagrammRfPhi;
class TDrawGrid;
class TNumberCellGuard;
class TObject;
class TPlotInfoRfPhi;

class TDlgRfPhi : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgRfPhi(QWidget* TheOwner = nullptr);
    ~TDlgRfPhi() override;

    TPlotInfoRfPhi* PlotInfo() const { return FPlotInfo.get(); }
    TDiagrammRfPhi* RfPhiDiagramm() const { return FRfPhiDiagramm.get(); }
    TDlgChiSquared* ChiSquaredWindow() const { return FChiSquared.data(); }
    TDlgEllipseInput* EllipseInputWindow() const { return FEllipseInput.data(); }
    // Opens a file as the Open command does after its dialog: ".pan" is converted, anything else
    // read as an ".rfphi" file.
    void OpenFile(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    void UpdateActions();

protected:
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;
    // A window another one has filled (the Panozzo window's hand-over) shows its input mode: a
    // photograph without any outline brings no row signal that would set it.
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildForm();
    QWidget* BuildLeft();
    QWidget* BuildPlot();
    QWidget* BuildSidePanel();
    void BuildActions();
    void BuildMenus();
    void ConnectControls();
    void RegisterDocumentCallbacks();
    void CloseCompanions();
    // The capture window goes before New, New from image and Open replace the document's content.
    void FreeEllipseInput();
    template <class TWindow> void ShowCompanion(QPointer<TWindow>& AWindow);
    template <class TWindow> void FreeCompanion(QPointer<TWindow>& AWindow);

    // Document callbacks.
    void RfPhiListHasChanged();
    void GroupListHasChanged();
    void RiLinesHaveChanged();
    void RsThetaHaveChanged();
    void ScaleHasChanged();
    void StatisticsHaveChanged();
    void EstimationHasChanged();
    void UpdateStatisticValues();
    void UpdateEstimationRsAndRi();
    // How many active rows the statistics leave out, and why the first is left out.
    void UpdateLeftOut();
    void UpdateGridInputMode();
    // Ends every cell edit, so that a group typed but not yet applied goes to the row it was typed
    // for before the rows are replaced (New, Open, paste, drop), never to a row of the new content.
    void ForceGridEditsToEnd();
    void ApplyPendingGroupEdit(TDrawGrid* AGrid);
    // A group name typed into AGrid and not yet taken differs from the one stored.
    bool HoldsTypedGroupName(const TDrawGrid* AGrid) const;
    void SetPendingGroupEdit(TDrawGrid* AGrid, int ACol, int ARow, const std::string& AText);
    static void SetRowCount(TDrawGrid& AGrid, int AItems);

    // The grids (DlgRfPhiGrids.cpp).
    void SetupGrids();
    void BindDataGrid();
    void BindGroupGrid();
    void BindRiGrid();
    void BindChiSquaredGrid();

    // Commands.
    void ActNewExecute();
    void ActNewFromPictureExecute();
    void ActFileOpenExecute();
    void ActSaveExecute();
    void ActSaveAsExecute();
    void ActCloseExecute();
    void ActCopyExecute();
    // The rows of ADropped, or of the clipboard without it, that hold Rf and phi and maybe a group,
    // after the user was told of the others (RowsToImport); then replaced or appended.
    void ImportRows(const TDataImportContainer* ADropped, bool AAppend);
    void ActChiSquaredExecute();
    void ActEllipseInputExecute();
    void ActAssignVektorMittelExecute();
    void ActCloneExecute();
    void ActUseChiSquaredRsExecute();
    void ActUseEstimatedRsExecute();
    void ActPanozzoExecute();
    void ActFryExecute();
    void ActResultSaveAsExecute();
    void ActResultCopyExecute();
    void ActSavePlotAsExecute();
    QString DocumentFilter() const;

    TDrawGrid* edRfPhi = nullptr;
    TDrawGrid* edGruppen = nullptr;
    QLabel* lblLeftOut = nullptr;
    TActionButton* btnEllipse = nullptr;
    TDiagrammPaintBox* pbGraph = nullptr;
    QTabBar* edScale = nullptr;
    QSpinBox* edTheta = nullptr;
    QCheckBox* edShowVektorMittel = nullptr;
    QLabel* lblVektormittel = nullptr;
    TColorBox* edColorVektormittel = nullptr;
    QCheckBox* edShowHarmonischesMittel = nullptr;
    QLabel* lblHarmonischesMittel = nullptr;
    TColorBox* edColorHarmonisch = nullptr;
    QComboBox* edCaseSelection = nullptr;
    QLabel* lblEstimationResult = nullptr;
    QCheckBox* edDrawEstimatedRsRi = nullptr;
    TColorBox* edColorEstimated = nullptr;
    QLineEdit* edRs = nullptr;
    TDrawGrid* edRi = nullptr;
    QLabel* lblISymCalc = nullptr;
    QLabel* lblSymLisle90 = nullptr;
    QLabel* lblSymmetric90 = nullptr;
    QLabel* lblSymLisle95 = nullptr;
    QLabel* lblSymmetric95 = nullptr;
    QCheckBox* edShowCounts = nullptr;
    TDrawGrid* edChiSquared = nullptr;

    QPointer<TDlgEllipseInput> FEllipseInput;
    QPointer<TDlgChiSquared> FChiSquared;
    std::unique_ptr<TPlotInfoRfPhi> FPlotInfo;
    // A group name being typed (group grid column 0 or data grid column 3), applied when the
    // edit ends.
    struct TPendingGroupEdit
    {
        TDrawGrid* Grid = nullptr;
        int Col = 0;
        int Row = 0;
        std::string Text;
    };
    std::optional<TPendingGroupEdit> FPendingGroupEdit;
    std::unique_ptr<TDiagrammRfPhi> FRfPhiDiagramm;
    // Rf and phi, and Ri, are numbers in the user's notation.
    std::unique_ptr<TNumberCellGuard> FRfPhiNumbers;
    std::unique_ptr<TNumberCellGuard> FRiNumbers;
};
