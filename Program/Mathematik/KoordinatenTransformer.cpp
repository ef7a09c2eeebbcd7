/*
 * Maps points both ways between picture and screen through one shared zoom, offset and picture
 * height.
 */
#include "KoordinatenTransformer.h"

#include "RunTime.h"

#include <cmath>

namespace
{
// Screen and picture points are 32-bit; Trunc guards against NaN and values beyond 64 bits.
int TruncToInt(double AValue)
{
    return static_cast<int>(Trunc(AValue));
}
} // namespace

void TKoordinatenTransformer::SetZoomFaktor(double AValue)
{
    // NaN compares false with both limits, so without its own test it would become the zoom.
    if (std::isnan(AValue) || AValue >= FZoomHigh)
        AValue = FZoomHigh;
    if (AValue <= FZoomLow)
        AValue = FZoomLow;
    if (AValue != FZoomFaktor)
        FZoomFaktor = AValue;
}

TPoint TKoordinatenTransformer::ScreenFromMath(TPoint AMathP) const
{
    return {TruncToInt(AMathP.X * FZoomFaktor) + FOffset.X,
            TruncToInt((static_cast<double>(FZeroY) - AMathP.Y) * FZoomFaktor) + FOffset.Y};
}

TPoint TKoordinatenTransformer::ScreenFromMath(const TKoordinate& AMathP) const
{
    // With x 1, zoom 0.5 and Dx -1 this gives Trunc(-0.5) = 0, the integer overload 0 - 1 = -1.
    return {TruncToInt(FOffset.X + AMathP.X * FZoomFaktor), TruncToInt(FOffset.Y + (FZeroY - AMathP.Y) * FZoomFaktor)};
}

TPoint TKoordinatenTransformer::MathFromScreen(TPoint AScreenP) const
{
    // With ZeroY 100, Dy 10 and zoom 2, screen y 15 gives 100 - Trunc(2.5) = 98.
    return {TruncToInt((static_cast<double>(AScreenP.X) - FOffset.X) / FZoomFaktor),
            FZeroY - TruncToInt((static_cast<double>(AScreenP.Y) - FOffset.Y) / FZoomFaktor)};
}

TPoint TKoordinatenTransformer::Dezoom(TPoint APoint) const
{
    return {TruncToInt(APoint.X * FZoomFaktor), TruncToInt(APoint.Y * FZoomFaktor)};
}
