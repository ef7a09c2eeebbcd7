#pragma once

// The Fry window: a photograph on which object centres are marked (bare centres, or centre and
// radius), the list of markers (switch on or off, delete), the standard or normalised Fry plot
// with the calculated ellipse and one the user draws on it with three clicks, the Fry curve, the
// reference line, and the result as labels, as a text file or on the clipboard. Opens ".fry"
// files and imports ".pan" and ".rfphi" files.
//
// A Fry plot of N markers has N (N - 1) points: the plot is drawn once into a picture that is
// kept for its size, zoom and data, and a mouse moving over it repaints only the rubber band of
// the ellipse being drawn.

#include "UI/Base/DlgDigitizingBase.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QSpinBox;
class QToolButton;
class QWheelEvent;
class TColorBox;
class TDiagrammFry;
class TDiagrammFryKurve;
class TDiagrammPaintBox;
class TDigitizerEllipse;
class TDigitizerFry;
class TDrawGrid;
class TGridManagerFry;
class TObject;
class TPlotInfoFry;

class TDlgFry : public TDlgDigitizingBase
{
    Q_OBJECT

public:
    explicit TDlgFry(QWidget* TheOwner = nullptr);
    ~TDlgFry() override;

    TPlotInfoFry* PlotInfo() const { return FPlotInfo.get(); }
    TDiagrammFry& FryPlot() const { return *FFryPlot; }
    TDigitizerEllipse& EllipseDigitizer() const { return *FEllipseDigitizer; }
    // Opens a file as the Open command does after its dialog: ".pan" and ".rfphi" are imported,
    // anything else read as a ".fry" file; the picture is fitted into the pane.
    void OpenFile(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    void UpdateActions();

protected:
    void AfterTranslation() override;
    // A click on a marker picks its row in the grid; only a click beside every marker places a
    // new one, so a press meant to pick a marker cannot double it.
    void LeftMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift) override;
    void RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildRightSide();
    QWidget* BuildBaseLineGroup();
    QLayout* BuildEllipseRow(const char* AShowName, const char* ARName, const char* AThetaName, const char* AColorName,
                             QCheckBox*& AShow, QLabel*& AR, QLabel*& ATheta, TColorBox*& AColor);
    void BuildActions();
    void BuildMenus();
    void ConnectControls();
    void RegisterDocumentCallbacks();
    TDigitizerFry& FryDigitizer() const;

    void pbImageBasePaint(TCanvas& ACanvas);
    // The first marker (list order) drawn under the screen point, -1 for none.
    std::int32_t MarkerAt(TPoint AScreenPoint) const;
    void pbPunkterlMouseDown(QMouseEvent* AEvent);
    void pbPunkterlMouseMove(QMouseEvent* AEvent);
    void pbPunkterlMouseWheel(QWheelEvent* AEvent);
    void pbPunkterlResize();
    void RepaintFryDiagrams();
    void EllipseHasBeenDigitized(TObject* APayload);

    void ListHasChanged();
    void ShowWhyTheCloudIsMissing();
    void PictureHasChanged();
    void BaseAngleHasChanged();
    void DataModeHasChanged();
    void ModeHasChanged();
    void UserEllipseHasChanged();
    void CalcEllipseHasChanged();
    void edModeChange(int AIndex);

    void NewFromImage(bool AWithRadius);
    void ActOpenExecute();
    void ActSaveExecute();
    void ActSaveAsExecute();
    void ActCloseExecute();
    void ActCloneExecute();
    void ActResultCopyExecute();
    void ActResultSaveAsExecute();
    void ActSaveFryKurveExecute();
    void ActSaveFryPlotExecute();
    void ActDeleteEllipseExecute();
    void ActFryInExecute();
    void ActFryOutExecute();
    void SetFryZoom(double AValue);
    QString DocumentFilter() const;

    QCheckBox* edShowNumbers = nullptr;
    TDrawGrid* edGrid = nullptr;
    QLabel* lblPointCount = nullptr;
    QCheckBox* edShowBaseline = nullptr;
    QSpinBox* edBaseAngle = nullptr;
    TColorBox* edBaseLineColor = nullptr;
    TDiagrammPaintBox* pbKurve = nullptr;
    QComboBox* edMode = nullptr;
    QCheckBox* edShowEllipseCalc = nullptr;
    QLabel* lblEllipticityCalc = nullptr;
    QLabel* lblThetaCalc = nullptr;
    TColorBox* edColorCalc = nullptr;
    QCheckBox* edShowEllipseUser = nullptr;
    QLabel* lblEllipticityUser = nullptr;
    QLabel* lblThetaUser = nullptr;
    TColorBox* edColorUser = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnInFry = nullptr;
    QToolButton* btnOutFry = nullptr;
    // Shown while more markers are active than a cloud is computed for.
    QLabel* lblFryCloudMissing = nullptr;
    TDiagrammPaintBox* pbPunkterl = nullptr;
    QMenu* pmFryPlot = nullptr;

    std::unique_ptr<TPlotInfoFry> FPlotInfo;
    std::unique_ptr<TDigitizerEllipse> FEllipseDigitizer;
    std::unique_ptr<TDiagrammFry> FFryPlot;
    std::unique_ptr<TDiagrammFryKurve> FFryKurve;
    std::unique_ptr<TGridManagerFry> FGridManager;
};
