/*
 * Sets a projector from box indexes and shows the net reading under the mouse. The tracker filters
 * the paint box's events: a resize refreshes the stored centre and radius, which both the moving
 * label and LinearAt then use. Mode and projector are read afresh at each move, so a change shows
 * in the next reading.
 */
#include "NetPlotControls.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DiagrammRenderer.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

void SetProjectionTypeFromIndex(TProjector& AProjector, int AIndex)
{
    // Checked before the cast, so that no index outside the enumeration reaches the projector.
    if (AIndex < ptLambert || AIndex > ptKavraiskii)
        throw Exception(Format("Unerwarteter ItemIndex (%d) für ProjectionType. Erlaubt %d..%d",
                               {std::int64_t{AIndex}, std::int64_t{ptLambert}, std::int64_t{ptKavraiskii}}));
    AProjector.SetProjectionType(static_cast<TProjectionType>(AIndex));
}

void SetSphereTypeFromIndex(TProjector& AProjector, int AIndex)
{
    if (AIndex < stUpper || AIndex > stLower)
        throw Exception(Format("Unerwarteter ItemIndex (%d) für TSphereType. Erlaubt %d..%d",
                               {std::int64_t{AIndex}, std::int64_t{stUpper}, std::int64_t{stLower}}));
    AProjector.SetSphereType(static_cast<TSphereType>(AIndex));
}

namespace
{
TLinear TrackerReading(const TProjector& AProjector, int AMode, TPoint APoint, TPoint ACenter, int ARadius)
{
    switch (AMode)
    {
    case 0:
        return TLinear::Create(0, 0);
    case 1:
        return AProjector.ReverseProject(APoint, ACenter, ARadius);
    case 2:
        return AProjector.ReverseProject(APoint, ACenter, ARadius).ToNormal();
    default:
        throw Exception(Format("Unerwartete Auswahl (%d)für das Tracking", {std::int64_t{AMode}}));
    }
}
} // namespace

TNetTracker::TNetTracker(QWidget& APaintBox, QLabel& ALabel, const QComboBox& AMode, const TProjector& AProjector)
    : QObject(&APaintBox), FPaintBox(APaintBox), FLabel(ALabel), FMode(AMode), FProjector(AProjector)
{
    // The box may already have its final size, and then no resize event would come to set centre
    // and radius.
    Resized();
    APaintBox.installEventFilter(this);
}

TLinear TNetTracker::LinearAt(TPoint APoint) const
{
    return FProjector.ReverseProject(APoint, FCenter, FRadius);
}

bool TNetTracker::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched != &FPaintBox)
        return false;
    switch (AEvent->type())
    {
    case QEvent::Resize:
        Resized();
        break;
    case QEvent::Enter:
        FLabel.setVisible(FMode.currentIndex() == 1 || FMode.currentIndex() == 2);
        break;
    case QEvent::Leave:
        FLabel.hide();
        break;
    // Qt sends moves without a pressed button only if the box has mouse tracking on, which is not
    // switched on here.
    case QEvent::MouseMove:
    {
        const QPoint pos = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
        MouseMoved(TPoint{pos.x(), pos.y()});
        break;
    }
    default:
        break;
    }
    // False passes the event on, so the paint box still handles it itself.
    return false;
}

void TNetTracker::Resized()
{
    // The read-out must sit on the net as drawn, so it asks the drawing's own geometry.
    const TNetGeometry net = NetGeometry(FPaintBox.width(), FPaintBox.height());
    FCenter = net.Center;
    FRadius = net.Radius;
}

void TNetTracker::MouseMoved(TPoint APoint)
{
    const TLinear reading = TrackerReading(FProjector, FMode.currentIndex(), APoint, FCenter, FRadius);
    FLabel.setText(QString::fromStdString(Format("%d/%d", {Round(reading.Alpha()), Round(reading.Phi())})));
    FLabel.adjustSize();
    // x() and y() count from the box's parent, so the label needs that same parent. With the box
    // at (100, 50), the mouse at (20, 30) and a label 16 high, it lands at (125, 64). The height
    // is right only after adjustSize.
    FLabel.move(FPaintBox.x() + APoint.X + 5, FPaintBox.y() + APoint.Y - FLabel.height());
    FLabel.raise();
}
