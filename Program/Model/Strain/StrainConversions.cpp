#include "StrainConversions.h"

#include "Mathematik/EllipseFit.h"
#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include <limits>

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
    ATo.Reset();
    ATo.LoadPicture(AFrom.Picture());
    ATo.SetDataMode(fdmWithRadius);
    ATo.InBulkUpdate(
        [&]
        {
            for (std::int32_t i = 0; i < AFrom.GetCount(); ++i)
            {
                const TEllipseInfo ellipse = AFrom.GetEllipse(i);
                ATo.Add(TFryMarker::Create(ellipse.Center.X, ellipse.Center.Y, Radius(ellipse.Neben)));
                ATo.SetActive(i, AFrom.GetShowOf(i));
            }
        });
    ATo.SetBaseAngleInDeg(BaseAngleInDeg(AFrom));
}

void ConvertData(const TPlotInfoPanozzo& AFrom, TPlotInfoFry& ATo)
{
    ATo.Reset();
    ATo.LoadPicture(AFrom.Picture());
    ATo.SetDataMode(fdmWithRadius);
    ATo.InBulkUpdate(
        [&]
        {
            std::int32_t marker = 0;
            for (std::int32_t i = 0; i < AFrom.GetCount(); ++i)
            {
                const TPointArray polygon = AFrom.GetPolygon(i);
                if (polygon.empty())
                    continue;
                const TPoint center = CentroidOfPolygon(polygon);
                ATo.Add(TFryMarker::Create(center.X, center.Y, Radius(ShortestDistanceToPolygon(center, polygon))));
                ATo.SetActive(marker, AFrom.GetActive(i));
                ++marker;
            }
        });
    ATo.SetBaseAngleInDeg(AFrom.BaseAngleInDeg());
}
