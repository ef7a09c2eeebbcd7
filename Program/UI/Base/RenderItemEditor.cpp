/*
 * Builds and runs a property panel for one selected render item. CreateEditors makes a control and
 * a label for each registration matching the item's class, connects the control to the relay and
 * lets ReloadEditors copy the item's values in. A user change travels back from the control's
 * signal through the relay to MyEditorChange, which writes it into the item and then tells the
 * window. Both directions share FBreakReentrace, which keeps the filling of controls from being
 * taken for user input.
 */
#include "RenderItemEditor.h"

#include "UI/Base/ColorBox.h"
#include "UI/Base/NumberField.h"

#include <QCheckBox>
#include <QLabel>
#include <QMetaProperty>
#include <QSpinBox>

#include <algorithm>

namespace
{

constexpr int cOffset = 3;

// The panel's controls have Qt parents and may already be gone with them; the rest are freed here.
template <class T> void FreeWidgets(std::vector<QPointer<T>>& AWidgets)
{
    for (QPointer<T>& widget : AWidgets)
        delete widget.data();
    AWidgets.clear();
}

// Any control whose value is its user property reports changes through that property's signal.
void ConnectChange(QWidget* AControl, TEditorChangeRelay* ARelay)
{
    // For a spin box this is its value, for a check box its checked state. A control without such
    // a property, or without a signal for it, stays unconnected, so its changes do not reach the
    // manager this way.
    const QMetaProperty value = AControl->metaObject()->userProperty();
    if (!value.isValid() || !value.hasNotifySignal())
        return;
    const QMetaObject* relay = ARelay->metaObject();
    // The slot takes no arguments, so it fits a change signal of any signature. It is looked up by
    // its text at run time: after a renaming this would still compile but connect nothing.
    QObject::connect(AControl, value.notifySignal(), ARelay, relay->method(relay->indexOfSlot("EditorChanged()")));
}

} // namespace

// --- Edit infos ----------------------------------------------------------------------------------

TRIEditInfoBase::TRIEditInfoBase(TControlClass AControlClass, QString ACaption, TPrFromRIToEditor AFromRIToEditor,
                                 TPrFromEditorToRI AFromEditorToRI)
    : FCaption(std::move(ACaption)), FControlClass(AControlClass), FFromEditorToRI(std::move(AFromEditorToRI)),
      FFromRIToEditor(std::move(AFromRIToEditor))
{
}

QWidget* TRIEditInfoBase::CreateEmbeddedControl(QWidget*, QWidget* AParent)
{
    QWidget* control = FControlClass(AParent);
    Initialize(control);
    // A control that Initialize gave no size of its own gets the size it asks for.
    if (!control->testAttribute(Qt::WA_Resized))
        control->adjustSize();
    // Set only after Initialize, so Control() does not yet return the new control while Initialize
    // runs.
    FWinControl = control;
    return control;
}

void TRIEditInfoBase::Reset()
{
    // The pointer may be null here: CreateEditors resets every registration, including those that
    // never had a control and those whose control went with its parent. An override of
    // Deinitialize has to cope with that.
    Deinitialize(FWinControl.data());
    FWinControl.clear();
}

void TRIEditInfoBase::Initialize(QWidget*) {}

void TRIEditInfoBase::Deinitialize(QWidget*) {}

TRIEIColorEditor::TRIEIColorEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor,
                                   TPrFromEditorToRI AFromEditorToRI)
    : TRIEditInfoBase(&NewControl<TColorBox>, std::move(ACaption), std::move(AFromRIToEditor),
                      std::move(AFromEditorToRI))
{
}

TRIEIColorEditor::TRIEIColorEditor(QString ACaption)
    : TRIEIColorEditor(
          std::move(ACaption),
          [](TRIBase* ARI, QWidget* AControl) { qobject_cast<TColorBox*>(AControl)->SetSelected(ARI->GetColor()); },
          [](QWidget* AControl, TRIBase* ARI) { ARI->SetColor(qobject_cast<TColorBox*>(AControl)->Selected()); })
{
}

void TRIEIColorEditor::Initialize(QWidget* AControl)
{
    TRIEditInfoBase::Initialize(AControl);
    auto* box = qobject_cast<TColorBox*>(AControl);
    box->SetStyle(cbStandardColors | cbExtendedColors | cbCustomColor | cbPrettyNames);
    // 140 wide, or as wide as the longest colour name needs in the present language.
    box->resize(std::max(140, box->sizeHint().width()), box->sizeHint().height());
    // CreateEditors connects the change signal only after this, so the starting colour is not
    // written into the item.
    box->SetSelected(clNone);
}

TRIEICheckboxEditor::TRIEICheckboxEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor,
                                         TPrFromEditorToRI AFromEditorToRI)
    : TRIEditInfoBase(&NewControl<QCheckBox>, std::move(ACaption), std::move(AFromRIToEditor),
                      std::move(AFromEditorToRI))
{
}

TRIEIIntegerSpinEditor::TRIEIIntegerSpinEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor,
                                               TPrFromEditorToRI AFromEditorToRI, int AMinValue, int AStepValue,
                                               int AMaxValue, TQuantityKind AKind)
    : TRIEditInfoBase(&NewNumberSpinBox, std::move(ACaption), std::move(AFromRIToEditor), std::move(AFromEditorToRI)),
      FMaxValue(AMaxValue), FMinValue(AMinValue), FStep(AStepValue), FKind(AKind)
{
}

// A TControlClass is a plain function pointer and cannot carry FKind, so the box starts with a
// provisional quantity.
QWidget* TRIEIIntegerSpinEditor::NewNumberSpinBox(QWidget* AParent)
{
    // Its quantity comes with Initialize.
    return new TNumberSpinBox(qkMagnitude, AParent);
}

void TRIEIIntegerSpinEditor::Initialize(QWidget* AControl)
{
    TRIEditInfoBase::Initialize(AControl);
    // The cast relies on the constructor passing NewNumberSpinBox as the control class. Setting
    // the limits can move the value, for example from 0 to 5 with a minimum of 5, but nothing is
    // connected yet that would report it.
    auto* spin = static_cast<TNumberSpinBox*>(AControl);
    spin->SetQuantity(FKind);
    spin->setMinimum(FMinValue);
    spin->setSingleStep(FStep);
    spin->setMaximum(FMaxValue);
}

TEditorChangeRelay::TEditorChangeRelay(std::function<void(QWidget* ASender)> AOnChange)
    : FOnChange(std::move(AOnChange))
{
}

void TEditorChangeRelay::EditorChanged()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    if (auto* control = qobject_cast<QWidget*>(sender()))
        FOnChange(control);
}

// --- TRenderItemEditorManager --------------------------------------------------------------------

TRenderItemEditorManager::TInfo::TInfo(TRIClass ARIClass, std::unique_ptr<TRIEditInfoBase> ARIEI)
    : FRIClass(ARIClass), FRIEI(std::move(ARIEI))
{
}

TRenderItemEditorManager::TRenderItemEditorManager()
    : FRelay(std::make_unique<TEditorChangeRelay>([this](QWidget* ASender) { MyEditorChange(ASender); }))
{
}

TRenderItemEditorManager::~TRenderItemEditorManager()
{
    FList.clear();
    FreeWidgets(FCaptions);
    FreeWidgets(FEditors);
}

void TRenderItemEditorManager::Add(TRIClass ARIClass, std::unique_ptr<TRIEditInfoBase> ARIEditInfo)
{
    FList.push_back(std::make_unique<TInfo>(ARIClass, std::move(ARIEditInfo)));
}

bool TRenderItemEditorManager::Matches(const TInfo& AInfo, const TRIBase* ARI) const
{
    // Dereferencing makes typeid give the object's run-time class rather than TRIBase. A null item
    // matches no registration, so ReloadEditors then leaves everything alone.
    return ARI != nullptr && AInfo.RIClass() == TRIClass(typeid(*ARI));
}

void TRenderItemEditorManager::FreeControls()
{
    FreeWidgets(FEditors);
    FreeWidgets(FCaptions);
}

void TRenderItemEditorManager::CreateEditors(TRIBase* ARI, QWidget* AOwner, QWidget* AParent)
{
    // The item is not owned. It has to outlive the panel's use of it, or this method must be
    // called again with another item or null first.
    FRenderItem = ARI;
    // Wrappers let go of their combo boxes while those still exist.
    for (const std::unique_ptr<TInfo>& info : FList)
        info->Reset();
    FreeControls();
    if (ARI == nullptr)
        return;

    int currentTop = cOffset;
    int maxLabelWidth = 0;
    for (const std::unique_ptr<TInfo>& info : FList)
    {
        if (!Matches(*info, ARI))
            continue;
        QWidget* control = info->RIEI()->CreateEmbeddedControl(AOwner, AParent);
        FEditors.emplace_back(control);
        auto* label = new QLabel(info->RIEI()->Caption(), AParent);
        label->adjustSize();
        FCaptions.emplace_back(label);
        ConnectChange(control, FRelay.get());
        label->move(cOffset, currentTop);
        control->move(control->x(), currentTop);
        // The taller of the two sets the row height: with a label of 15 and a control of 22, the
        // first row is at 3 and the second at 3 + 3 + 22 = 28.
        currentTop += cOffset + std::max(control->height(), label->height());
        maxLabelWidth = std::max(maxLabelWidth, label->width());
        label->show();
        control->show();
    }
    // The common left edge is known only once all labels are measured, hence a second pass: a
    // widest label of 80 puts every control at 80 + 9 = 89.
    for (const QPointer<QWidget>& control : FEditors)
        control->move(maxLabelWidth + 3 * cOffset, control->y());
    ReloadEditors();
}

void TRenderItemEditorManager::ReloadEditors()
{
    if (FBreakReentrace)
        return;
    FBreakReentrace = true;
    try
    {
        for (const std::unique_ptr<TInfo>& info : FList)
            if (Matches(*info, FRenderItem) && info->RIEI()->FromRIToEditor())
                info->RIEI()->FromRIToEditor()(FRenderItem, info->RIEI()->Control());
    }
    catch (...)
    {
        // If the flag stayed set after a failing callback, later reloads and all user changes
        // would be ignored.
        FBreakReentrace = false;
        throw;
    }
    FBreakReentrace = false;
}

void TRenderItemEditorManager::Clear()
{
    // This must come before the list is emptied, since it goes through the registrations to
    // release their wrappers before it frees the controls.
    CreateEditors(nullptr, nullptr, nullptr);
    FList.clear();
}

std::vector<QWidget*> TRenderItemEditorManager::Editors() const
{
    std::vector<QWidget*> result;
    // Controls already deleted are left out, so an index here matches the same index in Captions()
    // only while none are gone.
    for (const QPointer<QWidget>& control : FEditors)
        if (control)
            result.push_back(control.data());
    return result;
}

std::vector<QLabel*> TRenderItemEditorManager::Captions() const
{
    std::vector<QLabel*> result;
    for (const QPointer<QLabel>& label : FCaptions)
        if (label)
            result.push_back(label.data());
    return result;
}

void TRenderItemEditorManager::MyEditorChange(QWidget* ASender)
{
    // Filling the controls from the item is no change of the user's.
    if (FBreakReentrace)
        return;
    for (const std::unique_ptr<TInfo>& info : FList)
    {
        if (info->RIEI()->Control() != ASender)
            continue;
        if (info->RIEI()->FromEditorToRI())
            info->RIEI()->FromEditorToRI()(ASender, FRenderItem);
        break;
    }
    // Called even when the registration has no callback for writing back, so the handler cannot
    // conclude that the item changed.
    if (FOnEditorHasChanged)
        FOnEditorHasChanged(ASender);
}
