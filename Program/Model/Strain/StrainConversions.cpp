#include "StrainConversions.h"

#include "Mathematik/EllipseFit.h"
#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

// The reference angle of an Rf/phi document in whole degrees (nint); absurd angles are clamped
// on the way, the targets fold them anyway.
std::int64_t BaseAngleInDeg(const TPlotInfoRfPhi& AFrom)
{
    return RoundClamped(AFrom.BaseAngleRad() / CDegToRad, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
}

std::int32_t Radius(double AHalfAxis)
{
    return static_cast<std::int32_t>(RoundClamped(AHalfAxis, 0, std::numeric_limits<std::int32_t>::max()));
}

// Loads ATo with the picture, the markers (with their radii) and the reference angle, as a file is
// loaded: the cloud of the markers and what the windows draw of it are worked out as long work,
// and taken over only when whole. The work reads nothing but its own copies, so the source may
// change while it runs; a cancel leaves ATo as it was.
void LoadFryMarkers(TPlotInfoFry& ATo, const TStoredPicture APicture, const std::vector<TFryMarkerUse>& AMarkers,
                    std::int64_t ABaseAngleInDeg)
{
    ATo.LoadNew(
        [&](TPlotInfoBase& ANew)
        {
            auto& to = static_cast<TPlotInfoFry&>(ANew);
            to.Reset();
            to.LoadPicture(APicture);
            to.SetDataMode(fdmWithRadius);
            to.InBulkUpdate(
                [&]
                {
                    for (std::size_t i = 0; i < AMarkers.size(); ++i)
                    {
                        to.Add(AMarkers[i].Marker);
                        to.SetActive(static_cast<std::int32_t>(i), AMarkers[i].Active);
                    }
                });
            to.SetBaseAngleInDeg(ABaseAngleInDeg);
        });
}

} // namespace

bool ConvertData(const TPlotInfoPanozzo& AFrom, TPlotInfoRfPhi& ATo)
{
    ATo.Reset();
    ATo.LoadPicture(AFrom.Picture());
    ATo.SetBaseAngleRad(AFrom.BaseAngleInDeg() * CDegToRad);
    bool unusual = false;
    std::int32_t row = 0;
    for (std::int32_t i = 0; i < AFrom.GetCount(); ++i)
    {
        TEllipseInfo ellipse;
        const TEllipseFitResult fit = CalculateEllipseFit(AFrom.GetPolygon(i), ellipse);
        if (fit == efrFailed)
            continue;
        unusual = unusual || fit == efrOkUnusualEigenvalues;
        ellipse.Normalize();
        ATo.AddEllipse(ellipse);
        ATo.SetShow(row, AFrom.GetActive(i));
        ++row;
    }
    return unusual;
}

void ConvertData(const TPlotInfoRfPhi& AFrom, TPlotInfoPanozzo& ATo)
{
    ATo.Reset();
    ATo.LoadPicture(AFrom.Picture());
    ATo.SetBaseAngleInDeg(BaseAngleInDeg(AFrom));
    ATo.InBulkUpdate(
        [&]
        {
            for (std::int32_t i = 0; i < AFrom.GetCount(); ++i)
            {
                ATo.AddPolygon(CalculatePolygon(AFrom.GetEllipse(i)));
                ATo.SetActive(i, AFrom.GetShowOf(i));
            }
        });
}

void ConvertData(const TPlotInfoRfPhi& AFrom, TPlotInfoFry& ATo)
{
    std::vector<TFryMarkerUse> markers;
    markers.reserve(static_cast<std::size_t>(AFrom.GetCount()));
    for (std::int32_t i = 0; i < AFrom.GetCount(); ++i)
    {
        const TEllipseInfo ellipse = AFrom.GetEllipse(i);
        markers.push_back(
            {TFryMarker::Create(ellipse.Center.X, ellipse.Center.Y, Radius(ellipse.Neben)), AFrom.GetShowOf(i)});
    }
    LoadFryMarkers(ATo, AFrom.Picture(), markers, BaseAngleInDeg(AFrom));
}

void ConvertData(const TPlotInfoPanozzo& AFrom, TPlotInfoFry& ATo)
{
    std::vector<TFryMarkerUse> markers;
    for (std::int32_t i = 0; i < AFrom.GetCount(); ++i)
    {
        const TPointArray polygon = AFrom.GetPolygon(i);
        if (polygon.empty())
            continue;
        const TPoint center = CentroidOfPolygon(polygon);
        markers.push_back({TFryMarker::Create(center.X, center.Y, Radius(ShortestDistanceToPolygon(center, polygon))),
                           AFrom.GetActive(i)});
    }
    LoadFryMarkers(ATo, AFrom.Picture(), markers, AFrom.BaseAngleInDeg());
}
