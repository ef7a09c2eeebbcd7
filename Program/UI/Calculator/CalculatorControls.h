#pragma once

// What the two calculator windows with a net share: their number edits and colour boxes, the
// projection and hemisphere boxes of the net, the angle edits that run round, and the read-out
// of the line under the mouse on the net as it is drawn.

#include "Mathematik/Linear.h"
#include "Mathematik/Quantity.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QWidget;
class TColorBox;
class TProjector;

// A whole-number box of the quantity AKind, from AMinimum to AMaximum.
QSpinBox* NewSpinEdit(QWidget* AParent, const char* AName, TQuantityKind AKind, int AMinimum, int AMaximum);
// Standard and extended colours with readable names, plus the given further styles.
TColorBox* NewColorBox(QWidget* AParent, const char* AName, int AExtraStyle = 0);
QStringList ToStringList(const std::vector<std::string>& ATexts);
// Raises Exception with the format filled with the index (a selection outside its enumeration).
[[noreturn]] void RaiseIndex(const char* AFormat, int AIndex);

// The group "edPlaneMode" of the three radio buttons "rbPolarPoint", "rbBigCircle" and "rbBoth"
// side by side, whose ids 0, 1, 2 are the plane modes; AButtons receives their button group.
QGroupBox* NewPlaneModeBox(QWidget* AParent, QButtonGroup*& AButtons);
void TranslatePlaneModeBox(QButtonGroup& AButtons, const QStringList& ATexts);

// The row over a net: the boxes "edProjection" and "edSphere", whose choice the projector takes
// (see ApplyProjectionBox and ApplySphereBox), and the check box "edDrawNet", all children of
// AParent; the variables receive the controls.
QHBoxLayout* NewProjectorRow(QWidget* AParent, TProjector& AProjector, QComboBox*& AProjectionBox,
                             QComboBox*& ASphereBox, QCheckBox*& ADrawNet);

// The projector takes the projection type or the hemisphere of the box's entry; an entry outside
// the enumeration raises "Unerwarteter ProjectionType (%d)" or "Unerwarteter SphereType (%d)".
void ApplyProjectionBox(const QComboBox& ABox, TProjector& AProjector);
void ApplySphereBox(const QComboBox& ABox, TProjector& AProjector);
// Both boxes show the projector's state; no change signal reaches anybody.
void ShowProjector(const TProjector& AProjector, QComboBox& AProjectionBox, QComboBox& ASphereBox);
// Refills both boxes with the texts of the current language; neither the entry shown nor any
// change signal changes.
void TranslateProjectorBoxes(QComboBox& AProjectionBox, QComboBox& ASphereBox, const QStringList& AProjections,
                             const QStringList& ASpheres);

// An angle edit runs round: a value at the maximum becomes minimum + 1, one at the minimum
// maximum - 1. True when the edit was set so (its change handler then runs again with the new
// value and should do nothing more this time).
bool WrapAround(QSpinBox& AEdit);

// The line under a point of a box showing a net (whole degrees), or nothing while the box has no
// room for a net. Centre and radius are those of the drawing.
std::optional<TLinear> TrackedLinear(const TProjector& AProjector, const QWidget& ABox, QPoint APos);
// "Linear: 90/0   Fläche: 270/90": the line and the plane whose pole it is, with the window's
// captions for both.
QString TrackerText(const QString& ALinearCaption, const QString& APlaneCaption, const TLinear& ALinear);

// The read-out under a net: a mouse move over the box shows the line under the mouse and the
// plane whose pole it is, and keeps both; leaving the box, or a box without room for a net,
// clears the label. The captions are asked for at each move, so that they follow the language.
class TCalculatorReadOut
{
public:
    using TCaptions = std::function<std::pair<QString, QString>()>;

    TCalculatorReadOut(const TProjector& AProjector, const QWidget& ABox, QLabel& ALabel, TCaptions ACaptions);

    // Hand every event of the box here (from the window's event filter).
    void BoxEvent(const QEvent& AEvent);
    const TLinear& Linear() const { return FLinear; }
    const TLinear& Plane() const { return FPlane; }

private:
    const TProjector& FProjector;
    const QWidget& FBox;
    QLabel& FLabel;
    TCaptions FCaptions;
    TLinear FLinear;
    TLinear FPlane;
};
