#include "NetPlotControls.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"

#include <QLabel>

void SetProjectionTypeFromIndex(TProjector& AProjector, int AIndex)
{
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

void ShowTrackerLabel(QLabel& ALabel, const QWidget& APaintBox, TPoint APoint, const TLinear& AValue)
{
    ALabel.setText(QString::fromStdString(Format("%d/%d", {Round(AValue.Alpha()), Round(AValue.Phi())})));
    ALabel.adjustSize();
    ALabel.move(APaintBox.x() + APoint.X + 5, APaintBox.y() + APoint.Y - ALabel.height());
    ALabel.raise();
}
