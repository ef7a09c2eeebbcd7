/*
 * Turns mouse clicks into circular markers in picture coordinates, then draws and hit-tests them
 * in screen coordinates. FState decides whether DoAddPoint takes a click as the centre or as the
 * radius point, and CreateDigitizedObject builds the marker from the two stored points. Both
 * drawing and hit-testing go through ScreenCircle, so they agree on position and size.
 */
#include "DigitizerFry.h"

#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The radius a centre-only marker gets, and the smallest screen radius a marker is drawn with.
constexpr int CCenterOnlyRadius = 2;
constexpr int CSmallestScreenRadius = 2;

std::int32_t TruncatedDistance(TPoint A, TPoint B)
{
    // The fraction is cut off, not rounded: points (0,0) and (3,5) are about 5.83 apart and give
    // 5.
    return static_cast<std::int32_t>(RoundClamped(std::trunc(TDigitizerBase::Distance(A, B)), 0, 2147483647));
}
} // namespace

void TDigitizerFry::SetMode(TFryDataMode AValue)
{
    if (AValue == FMode)
        return;
    FMode = AValue;
    // A centre clicked under the old mode must not take its radius under the new one.
    FState = fsWaitingForCenter;
    SignalChange();
}

void TDigitizerFry::DoAddPoint(TPoint AP)
{
    const TPoint p = KoordinatenTransformer().MathFromScreen(AP);
    if (FState == fsWaitingForCenter)
    {
        FFirstPoint = p;
        if (FMode == fdmCenterOnly)
        {
            // A point 2 to the right makes CreateDigitizedObject arrive at radius 2 by the same
            // distance calculation as for a clicked radius.
            FSecondPoint = TPoint{p.X + CCenterOnlyRadius, p.Y};
            DigitalisationComplete();
        }
        else
            FState = fsWaitingForRadius;
        return;
    }
    FSecondPoint = p;
    // The state goes back first: a listener that fails must not leave a half marker behind.
    FState = fsWaitingForCenter;
    DigitalisationComplete();
}

void TDigitizerFry::DoUndoLastPoint()
{
    // A marker has at most its centre: undoing it starts over. UndoLastPoint signals the change.
    DoCancel();
}

void TDigitizerFry::DoCancel()
{
    FState = fsWaitingForCenter;
}

std::unique_ptr<TDigitizedObjectBase> TDigitizerFry::CreateDigitizedObject()
{
    return std::make_unique<TDigitizedFryInfo>(TFryMarker{FFirstPoint, TruncatedDistance(FFirstPoint, FSecondPoint)});
}

std::pair<TPoint, int> TDigitizerFry::ScreenCircle(const TFryMarker& AFryInfo) const
{
    const TKoordinatenTransformer& transformer = KoordinatenTransformer();
    const TPoint c = transformer.ScreenFromMath(AFryInfo.Center);
    // Summed in 64 bits, because centre plus radius can exceed the int range; the result is capped
    // before the cast.
    const std::int64_t rim = std::int64_t{AFryInfo.Center.X} + AFryInfo.Radius;
    const TPoint edge = transformer.ScreenFromMath(
        TPoint{static_cast<int>(std::min<std::int64_t>(rim, 2147483647)), AFryInfo.Center.Y});
    return {c, std::max(edge.X - c.X, CSmallestScreenRadius)};
}

void TDigitizerFry::DrawFryInfo(TCanvas& ACanvas, const TFryMarker& AFryInfo, bool AFilled, TGraphicsColor AColor)
{
    TCanvasStateSaver saved(ACanvas);
    ACanvas.Brush.Color = AColor;
    ACanvas.Brush.Style = AFilled ? bsSolid : bsClear;
    ACanvas.Pen.Color = AColor;
    const auto [c, r] = ScreenCircle(AFryInfo);
    SetLastCenter(c);
    ACanvas.Ellipse(c.X - r, c.Y - r, c.X + r, c.Y + r);
}

bool TDigitizerFry::MarkerHolds(const TFryMarker& AFryInfo, TPoint AScreenPoint) const
{
    const auto [c, r] = ScreenCircle(AFryInfo);
    const std::int64_t dx = std::int64_t{AScreenPoint.X} - c.X;
    const std::int64_t dy = std::int64_t{AScreenPoint.Y} - c.Y;
    // Squared lengths avoid a root. With r = 2, an offset of (2,0) hits (4 <= 4) and (1,2) misses
    // (5 > 4).
    return dx * dx + dy * dy <= std::int64_t{r} * r;
}

void TDigitizerFry::DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor)
{
    if (FState != fsWaitingForRadius)
        return;
    TDigitizerBase::DrawDigitizingObject(ACanvas, AColor);
    DrawFryInfo(ACanvas, TFryMarker{FFirstPoint, TruncatedDistance(FFirstPoint, CurrentMousePos())}, false, AColor);
}
