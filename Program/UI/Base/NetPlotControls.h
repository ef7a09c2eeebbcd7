#pragma once

// What the net windows do alike with the controls beside their plot: the projection and
// hemisphere boxes set the document's projector, and the tracker label reads the net under the
// mouse.

#include "Mathematik/Linear.h"
#include "Mathematik/Types2D.h"

class QLabel;
class QWidget;
class TProjector;

// The box items stand in the order of the enumerations; another index raises Exception.
void SetProjectionTypeFromIndex(TProjector& AProjector, int AIndex);
void SetSphereTypeFromIndex(TProjector& AProjector, int AIndex);

// The tracker's reading at a point of the net: mode 0 none (0/0), 1 the line under the point,
// 2 the plane whose pole it is; another mode raises Exception.
TLinear TrackerReading(const TProjector& AProjector, int AMode, TPoint APoint, TPoint ACenter, int ARadius);
// Shows the reading as "azimuth/plunge" in whole degrees, 5 pixels right of the point of the paint
// box and just above it.
void ShowTrackerLabel(QLabel& ALabel, const QWidget& APaintBox, TPoint APoint, const TLinear& AValue);
