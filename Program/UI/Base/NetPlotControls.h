#pragma once

// What the net windows do alike with the controls beside their plot: the projection and
// hemisphere boxes set the document's projector, and the tracker label reads the net under the
// mouse.

#include "Mathematik/Linear.h"
#include "Mathematik/Types2D.h"

#include <QObject>

class QComboBox;
class QLabel;
class QWidget;
class TProjector;

// The box items stand in the order of the enumerations; another index raises Exception.
void SetProjectionTypeFromIndex(TProjector& AProjector, int AIndex);
void SetSphereTypeFromIndex(TProjector& AProjector, int AIndex);

// The read-out of a net's paint box. The box's size gives the centre and radius of the net as it
// is drawn; entering the box shows the label in the tracking modes 1 and 2 of the mode box,
// leaving hides it, and a move shows the reading (mode 0 none, 0/0; 1 the line under the mouse;
// 2 the plane whose pole it is; another mode raises Exception) as "azimuth/plunge" in whole degrees, 5 pixels
// right of the mouse and just above it. Box, label, mode box and projector stay the caller's; the
// caller deletes the tracker before any of them goes.
class TNetTracker : public QObject
{
public:
    TNetTracker(QWidget& APaintBox, QLabel& ALabel, const QComboBox& AMode, const TProjector& AProjector);

    TPoint Center() const { return FCenter; }
    int Radius() const { return FRadius; }
    // The line under a point of the box, on the net as drawn.
    TLinear LinearAt(TPoint APoint) const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void Resized();
    void MouseMoved(TPoint APoint);

    QWidget& FPaintBox;
    QLabel& FLabel;
    const QComboBox& FMode;
    const TProjector& FProjector;
    TPoint FCenter;
    int FRadius = 0;
};
