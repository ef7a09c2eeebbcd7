/*
 * Ties a column of check boxes, angle boxes and colour buttons to the document behind PlotInfo().
 * Values come in by two routes: the broadcasts taken up in DoRegistration fill the angles and the
 * shape factor, while DoUpdateDisplay fills the switches and colours from the three render items.
 * Input goes out through the ed... and btn... handlers, which write to the stress state, the slip
 * line manager or a render item. Showing a value in a check box or number box blocks its signals,
 * so a displayed value is not taken for input. Without a document the handlers do nothing.
 */
#include "DlgSliplinesManager.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "UI/Base/ColorButton.h"
#include "UI/Base/NumberField.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace
{
// Names the control and hands it back with its own type, so that creating, naming and assigning it
// fit into one expression.
template <class T> T* Named(T* AControl, const char* AName)
{
    AControl->setObjectName(QString::fromLatin1(AName));
    return AControl;
}

// The range is left to the caller because the two kinds of angle differ: azimuths get one spare
// step at either end for WrapAround, dips stop at 0 and 90.
QSpinBox* NewAngleBox(QWidget* AParent, const char* AName, TQuantityKind AKind, int AMinimum, int AMaximum)
{
    auto* box = Named(new TNumberSpinBox(AKind, AParent), AName);
    box->setRange(AMinimum, AMaximum);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// A value at the box's minimum or maximum stands for one step over the other end: the azimuth
// boxes run from -1 to 360, so stepping below 0 gives 359 and above 359 gives 0.
void WrapAround(QSpinBox* ABox)
{
    // The handler that calls this is itself run by valueChanged; without the blocker the corrected
    // value would enter it a second time.
    const QSignalBlocker blocker(ABox);
    if (ABox->value() == ABox->minimum())
        ABox->setValue(ABox->maximum() - 1);
    else if (ABox->value() == ABox->maximum())
        ABox->setValue(ABox->minimum() + 1);
}

// Shows a value without reporting it as input. An angle of 44.6 appears as 45; were the signal let
// through, edSigmaAngleChange would write the 45 back and the fraction would be lost.
void SetValue(QSpinBox* ABox, double AValue)
{
    const QSignalBlocker blocker(ABox);
    ABox->setValue(int(Round(AValue)));
}

// Sets a mark without the toggled signal, which would otherwise run the layer, axis or plane
// handler and signal a change that nobody made.
void SetChecked(QCheckBox* ABox, bool AValue)
{
    const QSignalBlocker blocker(ABox);
    ABox->setChecked(AValue);
}
} // namespace

// Builds the controls in a grid of four columns: switch, azimuth, plunge, colour button. The texts
// are left empty here and filled by AfterTranslation.
TDlgSliplinesManager::TDlgSliplinesManager(QWidget* TheOwner) : TDlgHarnischPlugInBase(TheOwner)
{
    auto* layout = new QGridLayout(this);
    const auto colorButton = [this](const char* AName) { return Named(new TColorButton(this), AName); };
    int row = 0;
    edStresspoints = Named(new QCheckBox(this), "edStresspoints");
    layout->addWidget(edStresspoints, row++, 0, 1, 4);
    Label5 = Named(new QLabel(this), "Label5");
    Label6 = Named(new QLabel(this), "Label6");
    layout->addWidget(Label5, row, 1, Qt::AlignRight);
    layout->addWidget(Label6, row++, 2, Qt::AlignRight);

    edSigma1 = Named(new QCheckBox(this), "edSigma1");
    // The ends -1 and 360 are passing values that WrapAround turns into 359 and 0 before the
    // handler reads the box.
    edSigma1Alpha = NewAngleBox(this, "edSigma1Alpha", qkAzimuth, -1, 360);
    edSigma1Phi = NewAngleBox(this, "edSigma1Phi", qkDip, 0, 90);
    btnColorSigma1 = colorButton("btnColorSigma1");
    edSigma2 = Named(new QCheckBox(this), "edSigma2");
    // Sigma 2 has labels in place of boxes: it is read from the stress state and cannot be typed
    // in this panel.
    lblSigma2Alpha = Named(new QLabel(this), "lblSigma2Alpha");
    lblSigma2Phi = Named(new QLabel(this), "lblSigma2Phi");
    btnColorSigma2 = colorButton("btnColorSigma2");
    edSigma3 = Named(new QCheckBox(this), "edSigma3");
    edSigma3Alpha = NewAngleBox(this, "edSigma3Alpha", qkAzimuth, -1, 360);
    edSigma3Phi = NewAngleBox(this, "edSigma3Phi", qkDip, 0, 90);
    btnColorSigma3 = colorButton("btnColorSigma3");
    for (QLabel* label : {lblSigma2Alpha, lblSigma2Phi})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each inner list is one grid row, its position in the list being the column, so a control
    // must keep its place for the columns to line up.
    const std::initializer_list<std::initializer_list<QWidget*>> sigmaRows = {
        {edSigma1, edSigma1Alpha, edSigma1Phi, btnColorSigma1},
        {edSigma2, lblSigma2Alpha, lblSigma2Phi, btnColorSigma2},
        {edSigma3, edSigma3Alpha, edSigma3Phi, btnColorSigma3}};
    for (const auto& controls : sigmaRows)
    {
        int col = 0;
        for (QWidget* control : controls)
            layout->addWidget(control, row, col++);
        ++row;
    }

    edShowStressPlanes = Named(new QCheckBox(this), "edShowStressPlanes");
    layout->addWidget(edShowStressPlanes, row++, 0, 1, 4);
    edDrawSigma2_3 = Named(new QCheckBox(this), "edDrawSigma2_3");
    btnColorSigma2_3 = colorButton("btnColorSigma2_3");
    edDrawSigma1_3 = Named(new QCheckBox(this), "edDrawSigma1_3");
    btnColorSigma1_3 = colorButton("btnColorSigma1_3");
    edDrawSigma1_2 = Named(new QCheckBox(this), "edDrawSigma1_2");
    btnColorSigma1_2 = colorButton("btnColorSigma1_2");
    for (const auto& [box, button] :
         {std::pair{edDrawSigma2_3, btnColorSigma2_3}, std::pair{edDrawSigma1_3, btnColorSigma1_3},
          std::pair{edDrawSigma1_2, btnColorSigma1_2}})
    {
        // The switch spans the three columns that the axis rows use for switch and angles, which
        // leaves the button in the same colour column as theirs.
        layout->addWidget(box, row, 0, 1, 3);
        layout->addWidget(button, row++, 3);
    }

    edSliplines = Named(new QCheckBox(this), "edSliplines");
    layout->addWidget(edSliplines, row++, 0, 1, 4);
    Label3 = Named(new QLabel(this), "Label3");
    edShapeFactor = Named(new TNumberDoubleSpinBox(qkMagnitude, this), "edShapeFactor");
    // The box admits 0 to 1 in steps of 0.1 and shows one decimal, so it can show less than the
    // slip line manager holds.
    edShapeFactor->setRange(0, 1);
    edShapeFactor->setSingleStep(0.1);
    edShapeFactor->setDecimals(1);
    edShapeFactor->setValue(0);
    edShapeFactor->setAlignment(Qt::AlignRight);
    btnColorSliplines = colorButton("btnColorSliplines");
    layout->addWidget(Label3, row, 0);
    layout->addWidget(edShapeFactor, row, 1);
    layout->addWidget(btnColorSliplines, row++, 3);
    // The row counter now stands one past the last used row; giving that empty row the stretch
    // pushes the controls to the top.
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(0, 1);

    // The connections come last, so the ranges and start values set above run no handler. The four
    // angle boxes share one handler and are told apart by the captured pointer.
    for (QSpinBox* box : {edSigma1Alpha, edSigma1Phi, edSigma3Alpha, edSigma3Phi})
        connect(box, &QSpinBox::valueChanged, this, [this, box] { edSigmaAngleChange(box); });
    connect(edShapeFactor, &QDoubleSpinBox::valueChanged, this, [this] { edShapeFactorChange(); });
    for (QCheckBox* box : {edStresspoints, edSliplines, edShowStressPlanes})
        connect(box, &QCheckBox::toggled, this, [this, box] { edLayerChange(box); });
    for (QCheckBox* box : {edSigma1, edSigma2, edSigma3})
        connect(box, &QCheckBox::toggled, this, [this, box] { edSigmaXChange(box); });
    for (QCheckBox* box : {edDrawSigma2_3, edDrawSigma1_3, edDrawSigma1_2})
        connect(box, &QCheckBox::toggled, this, [this, box] { edDrawSigmaX_XChange(box); });
    for (TColorButton* button : {btnColorSigma1, btnColorSigma2, btnColorSigma3, btnColorSigma2_3, btnColorSigma1_3,
                                 btnColorSigma1_2, btnColorSliplines})
        connect(button, &TColorButton::ColorChanged, this, [this, button] { btnColorXXXColorChanged(button); });
}

// The document is released here and not left to the base class: once this destructor has ended, a
// virtual call no longer reaches this class's DoUnRegistration.
TDlgSliplinesManager::~TDlgSliplinesManager()
{
    ReleasePlotInfo();
}

// Null without a document. The cast is unchecked and relies on the slot riStressAxis holding this
// type; StressPlanes and Sliplines rely on their slots in the same way.
TRIHarnischStressAxis* TDlgSliplinesManager::StressAxis() const
{
    if (PlotInfo() == nullptr)
        return nullptr;
    return static_cast<TRIHarnischStressAxis*>(PlotInfo()->RenderItems()[TPlotInfoHarnischDaten::riStressAxis]);
}

TRIHarnischStressPlanes* TDlgSliplinesManager::StressPlanes() const
{
    if (PlotInfo() == nullptr)
        return nullptr;
    return static_cast<TRIHarnischStressPlanes*>(PlotInfo()->RenderItems()[TPlotInfoHarnischDaten::riStressPlanes]);
}

TRIHarnischSliplines* TDlgSliplinesManager::Sliplines() const
{
    if (PlotInfo() == nullptr)
        return nullptr;
    return static_cast<TRIHarnischSliplines*>(PlotInfo()->RenderItems()[TPlotInfoHarnischDaten::riSliplines]);
}

// Needs a document, which is used without a check. Each registration is followed by a direct call
// of its handler, because the broadcast reports later changes only and the controls must show the
// present values at once.
void TDlgSliplinesManager::DoRegistration()
{
    TNormalSpannungen& stresses = PlotInfo()->NormalSpannungen();
    FStressesHandle = stresses.StressesHaveChanged().RegisterCallback(
        this, [this](int, TObject* APayload) { StressesHaveChanged(APayload); }, 0);
    StressesHaveChanged(&stresses);
    TSliplinesManager& sliplines = PlotInfo()->SliplinesManager();
    FShapeFactorHandle = sliplines.ShapeFactorHasChanged().RegisterCallback(
        this, [this](int, TObject* APayload) { ShapeFactorHasChanged(APayload); }, 0);
    ShapeFactorHasChanged(&sliplines);
}

// Must run while PlotInfo() still gives the document that DoRegistration used, since the handles
// belong to that document's broadcasters.
void TDlgSliplinesManager::DoUnRegistration()
{
    PlotInfo()->NormalSpannungen().StressesHaveChanged().UnregisterCallback(FStressesHandle);
    PlotInfo()->SliplinesManager().ShapeFactorHasChanged().UnregisterCallback(FShapeFactorHandle);
    FStressesHandle = FShapeFactorHandle = 0;
}

void TDlgSliplinesManager::StressesHaveChanged(TObject* APayload)
{
    // A payload of another type, or null, leaves the display as it is.
    const auto* stresses = dynamic_cast<const TNormalSpannungen*>(APayload);
    if (stresses == nullptr)
        return;
    // Shown in whole degrees; the stress state keeps what it holds.
    SetValue(edSigma1Alpha, stresses->Sigma1().Alpha());
    SetValue(edSigma1Phi, stresses->Sigma1().Phi());
    const TLinear sigma2 = stresses->GetSigma2();
    // The fraction is cut off and not rounded for the labels: an azimuth of 44.6 reads 44.
    lblSigma2Alpha->setText(QString::fromStdString(IntToStr(Trunc(sigma2.Alpha()))));
    lblSigma2Phi->setText(QString::fromStdString(IntToStr(Trunc(sigma2.Phi()))));
    SetValue(edSigma3Alpha, stresses->Sigma3().Alpha());
    SetValue(edSigma3Phi, stresses->Sigma3().Phi());
}

void TDlgSliplinesManager::ShapeFactorHasChanged(TObject* APayload)
{
    if (const auto* manager = dynamic_cast<const TSliplinesManager*>(APayload))
    {
        // A held factor of 0.72 is shown as 0.7. Without the blocker edShapeFactorChange would
        // write that 0.7 into the manager it came from.
        const QSignalBlocker blocker(edShapeFactor);
        edShapeFactor->setValue(manager->ShapeFactor());
    }
}

// Reads the switches and colours back from the render items. Angles and shape factor are not
// touched, as they follow their own broadcasts. A missing document shows as cleared layer and axis
// switches and colour 0.
void TDlgSliplinesManager::DoUpdateDisplay()
{
    const TRIHarnischStressAxis* axis = StressAxis();
    const TRIHarnischStressPlanes* planes = StressPlanes();
    const TRIHarnischSliplines* sliplines = Sliplines();
    SetChecked(edStresspoints, axis != nullptr && axis->GetActive());
    SetChecked(edSigma1, axis != nullptr && axis->DrawSigma1());
    SetChecked(edSigma2, axis != nullptr && axis->DrawSigma2());
    SetChecked(edSigma3, axis != nullptr && axis->DrawSigma3());
    // The general colour of the axis layer serves as the colour of sigma 1; only sigma 2 and 3
    // have colours of their own. btnColorXXXColorChanged writes by the same assignment.
    btnColorSigma1->SetColor(axis != nullptr ? axis->GetColor() : 0);
    btnColorSigma2->SetColor(axis != nullptr ? axis->ColorSigma2() : 0);
    btnColorSigma3->SetColor(axis != nullptr ? axis->ColorSigma3() : 0);
    SetChecked(edShowStressPlanes, planes != nullptr && planes->GetActive());
    // Without document the plane switches keep what they show; nothing reads them then.
    if (planes != nullptr)
    {
        SetChecked(edDrawSigma1_2, planes->DrawSigma1_2());
        SetChecked(edDrawSigma1_3, planes->DrawSigma1_3());
        SetChecked(edDrawSigma2_3, planes->DrawSigma2_3());
    }
    // Here the layer's general colour belongs to the 2-3 plane, and the other two planes have
    // their own.
    btnColorSigma2_3->SetColor(planes != nullptr ? planes->GetColor() : 0);
    btnColorSigma1_3->SetColor(planes != nullptr ? planes->ColorSigma13() : 0);
    btnColorSigma1_2->SetColor(planes != nullptr ? planes->ColorSigma12() : 0);
    SetChecked(edSliplines, sliplines != nullptr && sliplines->GetActive());
    btnColorSliplines->SetColor(sliplines != nullptr ? sliplines->GetColor() : 0);
}

// Replaces one angle of an axis and takes the other from the stress state, not from its box, which
// shows it rounded. With sigma 1 at 120.4 / 35.6, stepping the azimuth to 121 sets 121 / 35.6 and
// not 121 / 36.
void TDlgSliplinesManager::edSigmaAngleChange(QSpinBox* ASender)
{
    if (PlotInfo() == nullptr)
        return;
    if (ASender == edSigma1Alpha || ASender == edSigma3Alpha)
        WrapAround(ASender);
    // No check here that sigma 1 and sigma 3 stay perpendicular: the user sets one after the other.
    const TNormalSpannungen& stresses = PlotInfo()->NormalSpannungen();
    // Read after WrapAround, so a box stepped up to 360 gives 0 here.
    const double value = ASender->value();
    if (ASender == edSigma1Alpha)
        PlotInfo()->SetSigma1(TLinear::Create(value, stresses.Sigma1().Phi()));
    else if (ASender == edSigma1Phi)
        PlotInfo()->SetSigma1(TLinear::Create(stresses.Sigma1().Alpha(), value));
    else if (ASender == edSigma3Alpha)
        PlotInfo()->SetSigma3(TLinear::Create(value, stresses.Sigma3().Phi()));
    else if (ASender == edSigma3Phi)
        PlotInfo()->SetSigma3(TLinear::Create(stresses.Sigma3().Alpha(), value));
}

void TDlgSliplinesManager::edShapeFactorChange()
{
    if (PlotInfo() != nullptr)
        PlotInfo()->SliplinesManager().SetShapeFactor(edShapeFactor->value());
}

void TDlgSliplinesManager::edLayerChange(QCheckBox* ASender)
{
    if (PlotInfo() == nullptr)
        return;
    // The casts to the common base give the three branches one type. The document was checked
    // above, and that is the one condition on which the accessors return null.
    TRIBase* layer = ASender == edStresspoints       ? static_cast<TRIBase*>(StressAxis())
                     : ASender == edShowStressPlanes ? static_cast<TRIBase*>(StressPlanes())
                                                     : static_cast<TRIBase*>(Sliplines());
    layer->SetActive(ASender->isChecked());
    SignalChange();
}

// Passes the switch of one axis to the axis layer. Clearing a switch leaves the layer itself on,
// even when no axis is left to draw.
void TDlgSliplinesManager::edSigmaXChange(QCheckBox* ASender)
{
    TRIHarnischStressAxis* axis = StressAxis();
    if (axis == nullptr)
        return;
    if (ASender == edSigma1)
        axis->SetDrawSigma1(ASender->isChecked());
    else if (ASender == edSigma2)
        axis->SetDrawSigma2(ASender->isChecked());
    else
        axis->SetDrawSigma3(ASender->isChecked());
    // Asking for an axis shows the layer.
    if (ASender->isChecked() && !DisplayIsUpdating())
        edStresspoints->setChecked(true);
    // If the layer was off, setting its box has already run edLayerChange, which signals too. This
    // signal covers the other cases: the layer was on, or the axis was switched off.
    SignalChange();
}

void TDlgSliplinesManager::edDrawSigmaX_XChange(QObject* ASender)
{
    TRIHarnischStressPlanes* planes = StressPlanes();
    if (planes == nullptr)
        return;
    // The cast gives null for a null sender or one that is no check box. Null equals none of the
    // three boxes, so such a sender ends in the exception and the box is valid after the chain.
    auto* box = qobject_cast<QCheckBox*>(ASender);
    if (box == edDrawSigma2_3)
        planes->SetDrawSigma2_3(box->isChecked());
    else if (box == edDrawSigma1_3)
        planes->SetDrawSigma1_3(box->isChecked());
    else if (box == edDrawSigma1_2)
        planes->SetDrawSigma1_2(box->isChecked());
    else
        throw Exception(Format("Unerwarteter Sender (%s) in edDrawSigmaX_XChange",
                               {std::string(ASender != nullptr ? ASender->metaObject()->className() : "nil")}));
    // Asking for a plane shows the plane layer, as with the axes. While the display is being
    // filled this is left out, so that showing a state does not switch a layer on.
    if (box->isChecked() && !DisplayIsUpdating())
        edShowStressPlanes->setChecked(true);
    SignalChange();
}

// The check of the axis layer covers planes and slip lines as well, because all three come from
// the same document and are missing together.
void TDlgSliplinesManager::btnColorXXXColorChanged(TColorButton* ASender)
{
    TRIHarnischStressAxis* axis = StressAxis();
    TRIHarnischStressPlanes* planes = StressPlanes();
    if (axis == nullptr)
        return;
    const TGraphicsColor color = ASender->Color();
    if (ASender == btnColorSigma1)
        axis->SetColor(color);
    else if (ASender == btnColorSigma2)
        axis->SetColorSigma2(color);
    else if (ASender == btnColorSigma3)
        axis->SetColorSigma3(color);
    else if (ASender == btnColorSliplines)
        Sliplines()->SetColor(color);
    else if (ASender == btnColorSigma2_3)
        planes->SetColor(color);
    else if (ASender == btnColorSigma1_3)
        planes->SetColorSigma13(color);
    else if (ASender == btnColorSigma1_2)
        planes->SetColorSigma12(color);
    SignalChange();
}

// Every text is set here and none in the constructor, so a change of language needs no rebuilding
// of the panel.
void TDlgSliplinesManager::AfterTranslation()
{
    TDlgHarnischPlugInBase::AfterTranslation();
    SetBaseCaption(tr("Gleitlinien"));
    edStresspoints->setText(tr("Hauptnormalspannungen anzeigen"));
    Label5->setText(tr("Azimut"));
    // The box below holds the plunge of the axis.
    Label6->setText(tr("Fallwinkel"));
    edSigma1->setText(tr("Sigma 1"));
    edSigma2->setText(tr("Sigma 2"));
    edSigma3->setText(tr("Sigma 3"));
    edShowStressPlanes->setText(tr("Hauptspannungsebenen anzeigen"));
    edDrawSigma2_3->setText(tr("Sigma 2-3 Ebene anzeigen"));
    edDrawSigma1_3->setText(tr("Sigma 1-3 Ebene anzeigen"));
    edDrawSigma1_2->setText(tr("Sigma 1-2-Ebene anzeigen"));
    edSliplines->setText(tr("Gleitlinien zeichnen"));
    Label3->setText(tr("R-Wert"));
}
