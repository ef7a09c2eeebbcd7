#pragma once

// What the two calculator windows with a net share: their number edits and colour boxes, the
// projection and hemisphere boxes of the net, the angle edits that run round, and the read-out
// of the line under the mouse on the net as it is drawn.

#include "Mathematik/Linear.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QSpinBox;
class QWidget;
class TColorBox;
class TProjector;

QSpinBox* NewSpinEdit(QWidget* AParent, const char* AName, int AMinimum, int AMaximum);
// Standard and extended colours with readable names, plus the given further styles.
TColorBox* NewColorBox(QWidget* AParent, const char* AName, int AExtraStyle = 0);
QStringList ToStringList(const std::vector<std::string>& ATexts);
// Raises Exception with the format filled with the index (a selection outside its enumeration).
[[noreturn]] void RaiseIndex(const char* AFormat, int AIndex);

// The group "edPlaneMode" of the three radio buttons "rbPolarPoint", "rbBigCircle" and "rbBoth"
// side by side, whose ids 0, 1, 2 are the plane modes; AButtons receives their button group.
QGroupBox* NewPlaneModeBox(QWidget* AParent, QButtonGroup*& AButtons);
void TranslatePlaneModeBox(QButtonGroup& AButtons, const QStringList& ATexts);

// The projector takes the projection type or the hemisphere of the box's entry; an entry outside
// the enumeration raises "Unerwarteter ProjectionType (%d)" or "Unerwarteter SphereType (%d)".
void ApplyProjectionBox(const QComboBox& ABox, TProjector& AProjector);
void ApplySphereBox(const QComboBox& ABox, TProjector& AProjector);
// Both boxes show the projector's state; no change signal reaches anybody.
void ShowProjector(const TProjector& AProjector, QComboBox& AProjectionBox, QComboBox& ASphereBox);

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
