#pragma once

// The linear calculator: the user picks one of eleven calculations on lines and planes, types
// one or two orientations (and a rotation angle), reads the result, and sees inputs and result in
// a net and in a perspective view of the sphere that the middle mouse button turns and the wheel
// scales. All state lives in the model; the window forwards edits to it and mirrors its signals.
// Nothing is saved but exported pictures.

#include "Mathematik/Linear.h"
#include "Mathematik/Types2D.h"
#include "UI/Base/DlgBase.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QWidget;
class TColorBox;
class TDiagrammPaintBox;
class TDiagrammRenderer;
class TDiagrammScenery;
class TCalculatorReadOut;
class TObject;
class TPlotInfoLinCalc;
class TProjector;
class TProjector3D;

class TDlgLinearCalculatorV2 : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgLinearCalculatorV2(QWidget* AOwner = nullptr);
    ~TDlgLinearCalculatorV2() override;

    TPlotInfoLinCalc& PlotInfo() const { return *FPlotInfo; }
    TProjector& Projector() const { return *FProjector; }
    TProjector3D& Projector3D() const { return *FProjector3D; }
    TDiagrammRenderer& Diagramm() const { return *FDiagramm; }
    TDiagrammScenery& Scenery() const { return *FScenery; }
    const TLinear& TrackingLinear() const;
    const TLinear& TrackingPlane() const;

    // The upper limit of the size edit: the picture has grown far past any window by then.
    static constexpr int CMaxDistance = 100;

protected:
    void BeforeTranslation() override;
    void AfterTranslation() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildForm();
    QWidget* BuildNetPanel();
    QWidget* BuildSceneryPanel();
    QWidget* BuildInputPanel();
    void BuildActions();

    void edModeChange();
    void edPlaneModeClick();
    void edTreatLinearAsPlaneChange();
    // Azimuths, rotation angle and horizontal view angle run round: the edit's maximum becomes
    // minimum + 1 and its minimum becomes maximum - 1.
    void edSpinEditWrapChange(QSpinBox* ASender);
    void edVerticalChange();
    void edDistanceChange();

    void pbSceneryMouseDown(Qt::MouseButton AButton, QPoint APos);
    void pbSceneryMouseMove(QPoint APos);
    void pbSceneryMouseUp();
    void pbSceneryMouseWheel(int AAngleDelta);

    void ActSetInput1Execute();
    void ActSetInput2Execute();
    void ActSavePlotExecute();
    void ActSaveSceneryExecute();
    void ActionListUpdate();

    void PlotHasChanged();
    void ModeHasChanged();
    void ProjectorHasChanged();
    void Projector3DHasChanged();
    // Sets a spin edit from a projector and lets its change handler hand a limited or wrapped
    // value back.
    void FeedBack(QSpinBox* AEdit, int AValue);

    std::unique_ptr<TPlotInfoLinCalc> FPlotInfo;
    std::unique_ptr<TProjector> FProjector;
    std::unique_ptr<TProjector3D> FProjector3D;
    std::unique_ptr<TDiagrammRenderer> FDiagramm;
    std::unique_ptr<TDiagrammScenery> FScenery;

    std::unique_ptr<TCalculatorReadOut> FTracker;

    int FModeIndex = -1;
    bool FMouseIsDragging = false;
    QPoint FMouseClick;
    // The travel of a drag not yet turned into whole degrees (half a pixel each), so that slow
    // drags of one pixel per event turn the view as fast as quick ones.
    int FDragRestX = 0;
    int FDragRestY = 0;
    // Wheel travel below one notch.
    int FWheelRest = 0;

    QComboBox* edProjection;
    QComboBox* edSphere;
    QCheckBox* edDrawNet;
    QLabel* lblTracker;
    TDiagrammPaintBox* pbPlot;
    QLabel* lblHorizontal;
    QLabel* lblVertical;
    QLabel* lblDistance;
    QSpinBox* edHorizontal;
    QSpinBox* edVertical;
    QSpinBox* edDistance;
    QCheckBox* edDrawAxis;
    QCheckBox* edDrawSphere;
    TDiagrammPaintBox* pbScenery;
    QComboBox* edMode;
    QLabel* lblInput1Alpha;
    QLabel* lblInput1Phi;
    QSpinBox* edAzimut1;
    QSpinBox* edFallwinkel1;
    TColorBox* edColorInput1;
    QLabel* lblInput2;
    QSpinBox* edAzimut2;
    QSpinBox* edFallwinkel2;
    TColorBox* edColorInput2;
    QLabel* lblAngle;
    QSpinBox* edAngle;
    QLabel* lblCaptionResult;
    QLabel* lblResult;
    TColorBox* edColorResult;
    QGroupBox* edPlaneMode;
    QButtonGroup* FPlaneModeButtons;
    QCheckBox* edTreatLinearAsPlane;
    QAction* ActSetInput1;
    QAction* ActSetInput2;
    QAction* ActSavePlot;
    QAction* ActSaveScenery;
};
