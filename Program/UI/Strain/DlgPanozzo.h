#pragma once

// The Panozzo window: a photograph on which grain outlines are traced click by click, the list of
// outlines (switch on or off, delete), the reference angle, and the result as labels, as the
// strain ellipse and the distribution of projected lengths, as a text file or on the clipboard.
// Opens ".pan" files, imports ".rfphi" files digitised on a photograph, and hands its outlines to
// a new Fry window.

#include "UI/Base/DlgDigitizingBase.h"

#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QSpinBox;
class TColorBox;
class TDiagrammPaintBox;
class TDiagrammPanozzoEllipse;
class TDiagrammPanozzoVerteilung;
class TDigitizerPolygon;
class TDrawGrid;
class TGridManagerPanozzo;
class TObject;
class TPlotInfoPanozzo;

class TDlgPanozzo : public TDlgDigitizingBase
{
    Q_OBJECT

public:
    explicit TDlgPanozzo(QWidget* TheOwner = nullptr);
    ~TDlgPanozzo() override;

    TPlotInfoPanozzo* PlotInfo() const { return FPlotInfo.get(); }
    // Opens a file as the Open command does after its dialog: ".rfphi" is imported, anything else
    // read as a ".pan" file; the picture is fitted into the pane.
    void OpenFile(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    // The outline chosen by the last right click on the picture, -1 for none.
    int IndexOfSelectedPolygon() const { return FIndexOfSelectedPolygon; }
    void UpdateActions();

protected:
    void AfterTranslation() override;
    void RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildRightSide();
    void BuildActions();
    void BuildMenus();
    TDigitizerPolygon& PolygonDigitizer() const;

    void pbImagePaint(TCanvas& ACanvas);
    void PictureHasChanged();
    void ListOfPolygonsHasChanged();
    void BaseAngleHasChanged();
    void UpdatePlotInfoDisplay();
    void ObjectHasBeenDigitized(TObject* APayload);

    void ActNewExecute();
    void ActOpenExecute();
    void ActSaveExecute();
    void ActSaveAsExecute();
    void ActCloseExecute();
    void ActResultSaveAsExecute();
    void ActResultCopyExecute();
    void ActSaveEllipseAsExecute();
    void ActSaveVerteilungAsExecute();
    void ActCloneExecute();
    void ActRfPhiExecute();
    void ActFryExecute();
    void ActDoneExecute();
    void ActUndoExecute();
    void ActCancelExecute();
    void ActToggleExecute();
    void ActDeletePolygonExecute();
    QString DocumentFilter() const;

    QSpinBox* edBaseAngle = nullptr;
    TColorBox* edColorBaseline = nullptr;
    QCheckBox* edShowBaseLine = nullptr;
    QCheckBox* edShowNumbers = nullptr;
    TDiagrammPaintBox* pbEllipse = nullptr;
    TDrawGrid* edPolygons = nullptr;
    QLabel* lblCountPolygon = nullptr;
    QLabel* lblEllipticity = nullptr;
    QLabel* lblR = nullptr;
    QLabel* lblTheta = nullptr;
    TDiagrammPaintBox* pbDistribution = nullptr;
    QMenu* pmDigitizePolygon = nullptr;
    QMenu* pmPolygonManagement = nullptr;

    std::unique_ptr<TPlotInfoPanozzo> FPlotInfo;
    std::unique_ptr<TDiagrammPanozzoEllipse> FStrainEllipse;
    std::unique_ptr<TDiagrammPanozzoVerteilung> FVerteilung;
    std::unique_ptr<TGridManagerPanozzo> FGridManager;
    int FIndexOfSelectedPolygon = -1;
};
