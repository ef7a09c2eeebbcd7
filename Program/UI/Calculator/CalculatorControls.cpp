/*
 * Builds the controls around a projection net and carries values between them and a TProjector. A
 * choice in a combo box goes through ApplyProjectionBox or ApplySphereBox into the projector;
 * ShowProjector brings the projector's state back with signals blocked, so that the two directions
 * do not chase each other. The index of a combo entry is the enumeration value itself, so the
 * translated texts must come in the order of the enumerations. TCalculatorReadOut turns mouse
 * moves into a line and its plane; it keeps references to projector, box and label, which must
 * outlive it.
 */
#include "UI/Calculator/CalculatorControls.h"

#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DiagrammRenderer.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/Named.h"
#include "UI/Base/NumberField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

QSpinBox* NewSpinEdit(QWidget* AParent, const char* AName, TQuantityKind AKind, int AMinimum, int AMaximum)
{
    auto* edit = Named(new TNumberSpinBox(AKind, AParent), AName);
    edit->setRange(AMinimum, AMaximum);
    return edit;
}

TColorBox* NewColorBox(QWidget* AParent, const char* AName, int AExtraStyle)
{
    auto* box = Named(new TColorBox(AParent), AName);
    // The further styles are joined by OR: a caller can add to the four-part default but take
    // nothing away from it.
    box->SetStyle(cbStandardColors | cbExtendedColors | cbPrettyNames | AExtraStyle);
    return box;
}

QStringList ToStringList(const std::vector<std::string>& ATexts)
{
    QStringList result;
    for (const std::string& text : ATexts)
        result << QString::fromStdString(text);
    return result;
}

void RaiseIndex(const char* AFormat, int AIndex)
{
    throw Exception(Format(AFormat, {std::int64_t(AIndex)}));
}

QGroupBox* NewPlaneModeBox(QWidget* AParent, QButtonGroup*& AButtons)
{
    auto* box = Named(new QGroupBox(AParent), "edPlaneMode");
    // The box owns the button group, so the pointer handed out in AButtons is valid only as long
    // as the box lives.
    AButtons = new QButtonGroup(box);
    auto* layout = new QHBoxLayout(box);
    for (const char* name : {"rbPolarPoint", "rbBigCircle", "rbBoth"})
    {
        auto* button = Named(new QRadioButton(box), name);
        // The number of buttons is taken before this one joins the group, which gives the ids 0, 1
        // and 2 in the order of the names.
        AButtons->addButton(button, AButtons->buttons().size());
        layout->addWidget(button);
    }
    return box;
}

void TranslatePlaneModeBox(QButtonGroup& AButtons, const QStringList& ATexts)
{
    for (int i = 0; i < ATexts.size(); ++i)
        if (QAbstractButton* button = AButtons.button(i))
            button->setText(ATexts[i]);
}

QHBoxLayout* NewProjectorRow(QWidget* AParent, TProjector& AProjector, QComboBox*& AProjectionBox,
                             QComboBox*& ASphereBox, QCheckBox*& ADrawNet)
{
    AProjectionBox = Named(new QComboBox(AParent), "edProjection");
    ASphereBox = Named(new QComboBox(AParent), "edSphere");
    ADrawNet = Named(new QCheckBox(AParent), "edDrawNet");
    // The row has no parent yet; the layout the caller adds it to takes it over.
    auto* row = new QHBoxLayout;
    row->addWidget(AProjectionBox);
    row->addWidget(ASphereBox);
    row->addWidget(ADrawNet);
    row->addStretch(1);
    QComboBox* projection = AProjectionBox;
    QComboBox* sphere = ASphereBox;
    // The projector is held by reference and must live as long as the box can send signals. The
    // box is the context object too, so the connection ends with it.
    QObject::connect(projection, &QComboBox::currentIndexChanged, projection,
                     [projection, &AProjector] { ApplyProjectionBox(*projection, AProjector); });
    QObject::connect(sphere, &QComboBox::currentIndexChanged, sphere,
                     [sphere, &AProjector] { ApplySphereBox(*sphere, AProjector); });
    return row;
}

void ApplyProjectionBox(const QComboBox& ABox, TProjector& AProjector)
{
    const int index = ABox.currentIndex();
    // An empty box reports index -1, which raises here instead of being cast to an enumeration
    // value.
    if (index < ptLambert || index > ptKavraiskii)
        RaiseIndex("Unerwarteter ProjectionType (%d)", index);
    AProjector.SetProjectionType(static_cast<TProjectionType>(index));
}

void ApplySphereBox(const QComboBox& ABox, TProjector& AProjector)
{
    const int index = ABox.currentIndex();
    if (index < stUpper || index > stLower)
        RaiseIndex("Unerwarteter SphereType (%d)", index);
    AProjector.SetSphereType(static_cast<TSphereType>(index));
}

void ShowProjector(const TProjector& AProjector, QComboBox& AProjectionBox, QComboBox& ASphereBox)
{
    // Without the blockers, setting the index would send currentIndexChanged and write the value
    // back into the projector.
    const QSignalBlocker projection(AProjectionBox);
    const QSignalBlocker sphere(ASphereBox);
    AProjectionBox.setCurrentIndex(AProjector.ProjectionType());
    ASphereBox.setCurrentIndex(AProjector.SphereType());
}

void TranslateProjectorBoxes(QComboBox& AProjectionBox, QComboBox& ASphereBox, const QStringList& AProjections,
                             const QStringList& ASpheres)
{
    const QSignalBlocker projection(AProjectionBox);
    const QSignalBlocker sphere(ASphereBox);
    // Both indices are read before the refill, which replaces the entries they point to.
    const int projectionIndex = AProjectionBox.currentIndex();
    const int sphereIndex = ASphereBox.currentIndex();
    TDlgBase::TranslateStrings(&ASphereBox, ASpheres);
    TDlgBase::TranslateStrings(&AProjectionBox, AProjections);
    // A box that had no selection (-1) gets none restored; the caller then has to call
    // ShowProjector.
    if (sphereIndex >= 0)
        ASphereBox.setCurrentIndex(sphereIndex);
    if (projectionIndex >= 0)
        AProjectionBox.setCurrentIndex(projectionIndex);
}

// With the range -1 to 360, 360 becomes 0 and -1 becomes 359, so the two bounds are only passed
// through. setValue sends valueChanged at once: the caller's handler has already run for the new
// value when this returns true.
bool WrapAround(QSpinBox& AEdit)
{
    if (AEdit.value() == AEdit.maximum())
    {
        AEdit.setValue(AEdit.minimum() + 1);
        return true;
    }
    if (AEdit.value() == AEdit.minimum())
    {
        AEdit.setValue(AEdit.maximum() - 1);
        return true;
    }
    return false;
}

std::optional<TLinear> TrackedLinear(const TProjector& AProjector, const QWidget& ABox, QPoint APos)
{
    const TNetGeometry net = NetGeometry(ABox.width(), ABox.height());
    // Checked first, so that ReverseProject does not get a radius of zero or less.
    if (net.Radius <= 0)
        return std::nullopt;
    return AProjector.ReverseProject(TPoint{APos.x(), APos.y()}, net.Center, net.Radius).RoundGrad();
}

QString TrackerText(const QString& ALinearCaption, const QString& APlaneCaption, const TLinear& ALinear)
{
    // The plane is derived from the line passed in, and Round supplies the whole numbers that %d
    // needs.
    const TLinear plane = ALinear.ToNormal();
    return QString::fromStdString(
        Format("%s: %d/%d   %s: %d/%d", {ALinearCaption.toStdString(), Round(ALinear.Alpha()), Round(ALinear.Phi()),
                                         APlaneCaption.toStdString(), Round(plane.Alpha()), Round(plane.Phi())}));
}

TCalculatorReadOut::TCalculatorReadOut(const TProjector& AProjector, const QWidget& ABox, QLabel& ALabel,
                                       TCaptions ACaptions)
    : FProjector(AProjector), FBox(ABox), FLabel(ALabel), FCaptions(std::move(ACaptions))
{
}

void TCalculatorReadOut::BoxEvent(const QEvent& AEvent)
{
    if (AEvent.type() == QEvent::Leave)
    {
        // Only the text goes. FLinear and FPlane keep the last line, so a command chosen from a
        // menu, with the mouse off the net, can still use it.
        FLabel.clear();
        return;
    }
    if (AEvent.type() != QEvent::MouseMove)
        return;
    const QPoint pos = static_cast<const QMouseEvent&>(AEvent).position().toPoint();
    const std::optional<TLinear> tracked = TrackedLinear(FProjector, FBox, pos);
    if (!tracked)
    {
        FLabel.clear();
        return;
    }
    FLinear = *tracked;
    FPlane = FLinear.ToNormal();
    // The first caption belongs to the line, the second to the plane.
    const auto [linear, plane] = FCaptions();
    FLabel.setText(TrackerText(linear, plane, FLinear));
}
