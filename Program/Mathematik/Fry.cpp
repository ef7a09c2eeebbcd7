#include "Fry.h"

#include "Linear.h"
#include "RunTime.h"

#include <cmath>

namespace
{

constexpr double CNoRadius = 2147483647.0;

// The nearest whole degree of an angle in [0, 2 pi), halves to even: 0..360.
int NearestDegree(double AAngleInRad)
{
    const double degree = std::nearbyint(AAngleInRad / CDegToRad);
    return std::isfinite(degree) ? static_cast<int>(degree) : 0;
}

} // namespace

TFryPoint TFryPoint::Create(double AX, double AY)
{
    TFryPoint point;
    point.Kart = TKoordinate::Create(AX, AY);
    point.Polar = TPolarKoordinate::Create(point.Kart);
    return point;
}

int FoldFryDegree(std::int64_t ADegree)
{
    // Adding 180 while below -90 and taking it off while at or above 90, in one step.
    std::int64_t folded = (ADegree + 90) % 180;
    if (folded < 0)
        folded += 180;
    return static_cast<int>(folded - 90);
}

void CalculateFryPoints(const std::vector<TFryMarkerUse>& AMarkers, TFryMode AMode, std::vector<TFryPoint>& APoints)
{
    APoints.clear();
    std::vector<TFryMarker> active;
    for (const auto& use : AMarkers)
        if (use.Active)
            active.push_back(use.Marker);
    if (active.size() < 2)
        return;
    APoints.reserve(active.size() * (active.size() - 1));
    for (std::size_t a = 0; a < active.size(); ++a)
        for (std::size_t b = 0; b < active.size(); ++b)
        {
            if (a == b)
                continue;
            // 64 bits: picture coordinates from a file may lie far apart.
            const double dx = static_cast<double>(std::int64_t{active[a].Center.X} - active[b].Center.X);
            const double dy = static_cast<double>(std::int64_t{active[a].Center.Y} - active[b].Center.Y);
            if (AMode == fmStandard)
            {
                APoints.push_back(TFryPoint::Create(dx, dy));
                continue;
            }
            const double radii = static_cast<double>(std::int64_t{active[a].Radius} + active[b].Radius);
            // Two markers without radius (a click on a centre) have no normalised distance.
            if (!(radii > 0))
                continue;
            const double alpha = std::atan2(dy, dx);
            const double d = std::sqrt(dx * dx + dy * dy) / radii;
            APoints.push_back(TFryPoint::Create(d * std::cos(alpha), d * std::sin(alpha)));
        }
}

void CalculateFryMeans(const std::vector<TFryPoint>& APoints, TFryMeans& AResult)
{
    TMeanArray sum;
    TMeanArray lowest;
    lowest.Fill(CNoRadius);
    std::array<std::int64_t, 180> count{};
    for (const TFryPoint& point : APoints)
    {
        const int g = NearestDegree(point.Polar.AngleInRad());
        const double radius = point.Polar.Radius();
        for (int offset = -2; offset <= 2; ++offset)
        {
            const int k = FoldFryDegree(g + offset);
            sum[k] += radius;
            ++count[static_cast<std::size_t>(k + 90)];
        }
        const int k = FoldFryDegree(g);
        if (radius < lowest[k])
            lowest[k] = radius;
    }
    for (int k = -90; k < 90; ++k)
        if (count[static_cast<std::size_t>(k + 90)] > 0)
            sum[k] = sum[k] / static_cast<double>(count[static_cast<std::size_t>(k + 90)]);

    double smallest = CNoRadius;
    double largest = -1;
    int direction = 0;
    TMeanArray mean;
    for (int k = -90; k < 90; ++k)
    {
        mean[k] = (sum[FoldFryDegree(k - 2)] + sum[FoldFryDegree(k - 1)] + sum[k] + sum[FoldFryDegree(k + 1)] +
                   sum[FoldFryDegree(k + 2)]) /
                  5;
        if (mean[k] > largest)
        {
            largest = mean[k];
            direction = k;
        }
        if (mean[k] < smallest)
            smallest = mean[k];
    }
    for (int k = -90; k < 90; ++k)
        AResult.Means[k] = mean[k] - smallest;

    AResult.CalcEllipseIsValid = smallest > 0;
    AResult.CalcEllipseR = AResult.CalcEllipseIsValid ? largest / smallest : CNoRadius;
    AResult.CalcEllipseAngleInDegree = direction;
    AResult.CalcEllipse.Theta = direction * CDegToRad;
    double lowestSum = 0;
    int lowestCount = 0;
    for (int offset = -2; offset <= 2; ++offset)
    {
        const double value = lowest[FoldFryDegree(direction + offset)];
        if (value > 0 && value < CNoRadius)
        {
            lowestSum += value;
            ++lowestCount;
        }
    }
    AResult.CalcEllipse.Haupt = lowestCount > 0 ? lowestSum / lowestCount : 10.0;
    AResult.CalcEllipse.Neben = AResult.CalcEllipse.Haupt / AResult.CalcEllipseR;
    AResult.CalcEllipse.Center = TPoint{};
}

void CalculateUserEllipseMeans(const TEllipseInfo& AEllipse, TMeanArray& AResult)
{
    AResult.Fill(0);
    const double a = AEllipse.Haupt;
    const double b = AEllipse.Neben;
    const double c = std::sqrt(a * b);
    if (c == 0 || !std::isfinite(c))
        return;
    double smallest = CNoRadius;
    for (int k = -90; k < 90; ++k)
    {
        const double phi = AEllipse.Theta - k * CDegToRad;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        AResult[k] = 1 / std::sqrt(cosPhi * cosPhi / ((a / c) * (a / c)) + sinPhi * sinPhi / ((b / c) * (b / c))) - 1;
        if (AResult[k] < smallest)
            smallest = AResult[k];
    }
    for (int k = -90; k < 90; ++k)
        AResult[k] = AResult[k] - smallest;
}
