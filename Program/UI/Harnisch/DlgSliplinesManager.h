/*
 * Declares a panel that keeps no copy of the stress state or the layer settings: its fields are
 * controls and two broadcast handles, and the values live in the document. The base class supplies
 * the document and calls for registration, display and translation through the protected
 * overrides. The private handlers carry input the other way, each serving a group of controls told
 * apart by the sender.
 */
#pragma once

// The "Sliplines" panel of the fault-slip window: the principal stress axes and the shape
// factor of the document's stress state, and the switches and colours of the three stress
// layers (axes, planes, slip lines).

#include "UI/Harnisch/DlgHarnischPlugInBase.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TColorButton;
class TRIHarnischSliplines;
class TRIHarnischStressAxis;
class TRIHarnischStressPlanes;

class TDlgSliplinesManager final : public TDlgHarnischPlugInBase
{
    Q_OBJECT

public:
    explicit TDlgSliplinesManager(QWidget* TheOwner = nullptr);
    ~TDlgSliplinesManager() override;

    const char* ClassName() const override { return "TDlgSliplinesManager"; }

    // Both callbacks take the broadcasting object as payload and ignore a payload of another type.
    // DoRegistration also calls them directly for the first display.
    void StressesHaveChanged(TObject* APayload);
    void ShapeFactorHasChanged(TObject* APayload);

protected:
    void DoRegistration() override;
    void DoUnRegistration() override;
    void DoUpdateDisplay() override;
    void AfterTranslation() override;

private:
    // These three return null while no document is set.
    TRIHarnischStressAxis* StressAxis() const;
    TRIHarnischStressPlanes* StressPlanes() const;
    TRIHarnischSliplines* Sliplines() const;
    void edSigmaAngleChange(QSpinBox* ASender);
    void edShapeFactorChange();
    void edLayerChange(QCheckBox* ASender);
    void edSigmaXChange(QCheckBox* ASender);
    void edDrawSigmaX_XChange(QObject* ASender);
    void btnColorXXXColorChanged(TColorButton* ASender);

    // Valid from DoRegistration to DoUnRegistration, which sets both back to 0.
    TBroadcastHandle FStressesHandle = 0;
    TBroadcastHandle FShapeFactorHandle = 0;

    // The controls are children of this widget, so Qt deletes them with it. The constructor
    // creates them all, and later code uses them without a check.
    QCheckBox* edStresspoints = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* edSigma1 = nullptr;
    QSpinBox* edSigma1Alpha = nullptr;
    QSpinBox* edSigma1Phi = nullptr;
    TColorButton* btnColorSigma1 = nullptr;
    QCheckBox* edSigma2 = nullptr;
    QLabel* lblSigma2Alpha = nullptr;
    QLabel* lblSigma2Phi = nullptr;
    TColorButton* btnColorSigma2 = nullptr;
    QCheckBox* edSigma3 = nullptr;
    QSpinBox* edSigma3Alpha = nullptr;
    QSpinBox* edSigma3Phi = nullptr;
    TColorButton* btnColorSigma3 = nullptr;
    QCheckBox* edShowStressPlanes = nullptr;
    QCheckBox* edDrawSigma2_3 = nullptr;
    TColorButton* btnColorSigma2_3 = nullptr;
    QCheckBox* edDrawSigma1_3 = nullptr;
    TColorButton* btnColorSigma1_3 = nullptr;
    QCheckBox* edDrawSigma1_2 = nullptr;
    TColorButton* btnColorSigma1_2 = nullptr;
    QCheckBox* edSliplines = nullptr;
    QLabel* Label3 = nullptr;
    QDoubleSpinBox* edShapeFactor = nullptr;
    TColorButton* btnColorSliplines = nullptr;
};
