/*
 * Translates offset and certainty values between internal keys, enum values and translated UI
 * texts, and computes the geometry of a plane with its linear. The text lookups use an enum value
 * as the position in the internal key table. For the P and T axes the work is split in two:
 * PandTFrame derives what depends on the datum alone, THarnischPandTTurns what depends on AReibung
 * alone. PandTOfFrame then joins them with two rotations, so either part can be reused while the
 * other varies.
 */
#include "Harnisch.h"

#include "Koordinaten.h"
#include "LinearMathematik.h"
#include "RotationsMatrix.h"
#include "RunTime.h"
#include "Translate.h"
#include "Vector.h"

#include <algorithm>
#include <cmath>

namespace
{
// Exact, case-sensitive match; the position found is cast to an enum by the callers, so the table
// order must follow the enum order. -1 means not in the table.
template <std::size_t N> int IndexOf(const std::array<const char*, N>& ATable, const std::string& AValue)
{
    for (std::size_t i = 0; i < N; ++i)
        if (AValue == ATable[i])
            return int(i);
    return -1;
}

// Takes a plain int so that a value outside the enum still reaches the throw, where ARoutine tells
// which conversion met it.
std::string VersatzText(int AOrdinal, const char* ARoutine)
{
    switch (AOrdinal)
    {
    case hrNormal:
        return Tr("Harnisch", "Normal");
    case hrReverse:
        return Tr("Harnisch", "Reverse");
    case hrDextral:
        return Tr("Harnisch", "Dextral");
    case hrSinistral:
        return Tr("Harnisch", "Sinistral");
    case hrUnknown:
        return Tr("Harnisch", "Unbekannt");
    }
    throw Exception(Format("Unerwarteter Wert (%d) für Versatz in %s", {std::int64_t(AOrdinal), ARoutine}));
}

std::string CertaintyText(int AOrdinal, const char* ARoutine)
{
    switch (AOrdinal)
    {
    case hicNone:
        return Tr("Harnisch", "0 Unsicher");
    case hicOne:
        return Tr("Harnisch", "1 Na ja");
    case hicTwo:
        return Tr("Harnisch", "2 Wenig sicher");
    case hicThree:
        return Tr("Harnisch", "3 Eher sicher");
    case hicFour:
        return Tr("Harnisch", "4 Sehr sicher");
    }
    throw Exception(Format("Unerwarteter Wert (%d) für Sicherheit in %s", {std::int64_t(AOrdinal), ARoutine}));
}
} // namespace

std::string HarnischVersatzAsText(THarnischVersatz AValue)
{
    return VersatzText(AValue, "FromInternalVersatzToUIVersatz");
}

std::string HarnischCertaintyAsText(THarnischInfoCertainty AValue)
{
    return CertaintyText(AValue, "FromInternalCertaintyToUICertainty");
}

// A text that is no internal key comes back unchanged instead of raising.
std::string FromInternalCertaintyToUICertainty(const std::string& AValue)
{
    const int index = IndexOf(InternalHarnischInfoCertainty, AValue);
    return index < 0 ? AValue : HarnischCertaintyAsText(THarnischInfoCertainty(index));
}

std::string FromUICertaintyToInternalCertainty(const std::string& AValue)
{
    // Compares with the texts Tr gives at the time of the call, so a text made under another
    // language may not match and is then returned as it came.
    for (int i = hicNone; i <= hicFour; ++i)
        if (AValue == HarnischCertaintyAsText(THarnischInfoCertainty(i)))
            return InternalHarnischInfoCertainty[std::size_t(i)];
    return AValue;
}

std::string FromInternalVersatzToUIVersatz(const std::string& AValue)
{
    const int index = IndexOf(InternalHarnischVersatz, AValue);
    return index < 0 ? AValue : HarnischVersatzAsText(THarnischVersatz(index));
}

std::string FromUIVersatzToInternalVersatz(const std::string& AValue)
{
    for (int i = hrNormal; i <= hrUnknown; ++i)
        if (AValue == HarnischVersatzAsText(THarnischVersatz(i)))
            return InternalHarnischVersatz[std::size_t(i)];
    return AValue;
}

// --- THarnisch ---------------------------------------------------------------------------------

THarnisch THarnisch::Create(const TLinear& APlane, const TLinear& ALinear, THarnischVersatz ADirection)
{
    THarnisch result;
    result.Plane = APlane;
    result.Linear = ALinear;
    result.Direction = ADirection;
    return result;
}

// Angle in radians between the linear and the plane, 0 when the linear lies in it. A dot product
// of 0.5 means 60 degrees to the normal, hence a misfit of 30 degrees; abs makes the side of the
// plane irrelevant.
double THarnisch::Misfit() const
{
    const TVector3 v = TVector3::CreateLinear(Linear);
    const TVector3 n = TVector3::CreateLinear(Plane.ToNormal());
    // Rounding can carry the dot product of two parallel unit vectors past 1; arccos would give
    // a NaN and the datum would be classed by accident instead of by its misfit.
    const double dot = std::clamp(v * n, -1.0, 1.0);
    return std::abs(CPi / 2 - std::acos(dot));
}

THarnischStatus THarnisch::Status() const
{
    // Both limits are inclusive and compared in radians, the smaller one first.
    const double d = Misfit();
    if (d <= CHarnischOKLimit)
        return hsOK;
    if (d <= CHarnischAdjustableLimit)
        return hsAdjustable;
    return hsNotAdjustable;
}

THarnisch THarnisch::AdjustLinearIntoPlane() const
{
    const TVector3 n = TVector3::CreateLinear(Plane.ToNormal());
    const TVector3 l = TVector3::CreateLinear(Linear);
    // Subtracting the part of l along the unit normal leaves its projection onto the plane. The
    // nearer the linear is to the normal, the shorter p gets, and a parallel one leaves no
    // direction.
    const TVector3 p = l - (l * n) * n;
    THarnisch result = *this;
    result.Linear = p.ToLinear();
    return result;
}

bool THarnisch::IsLinearAzimutLargerThanPlaneAzimut() const
{
    const double a = Plane.Alpha();
    const double b = Linear.Alpha();
    // True when b lies up to a half-turn clockwise of a, in degrees. The second test handles the
    // wrap past north: a = 300, b = 20 passes because 20 <= 120. Equal azimuths give false.
    return (a < b && b <= a + 180) || (0 <= b && b <= a - 180);
}

// Restates a strike-slip sense as normal or reverse, depending on the side of the plane's azimuth
// the linear lies on; hrUnknown passes through unchanged.
THarnisch THarnisch::ConvertDirection() const
{
    THarnisch result = *this;
    switch (Direction)
    {
    case hrNormal:
    case hrReverse:
    case hrUnknown:
        break;
    case hrDextral:
        result.Direction = IsLinearAzimutLargerThanPlaneAzimut() ? hrNormal : hrReverse;
        break;
    case hrSinistral:
        result.Direction = IsLinearAzimutLargerThanPlaneAzimut() ? hrReverse : hrNormal;
        break;
    default:
        throw Exception(
            Format("Unerwartete Versatzrichtung (%d) in THarnisch.ConvertDirection", {std::int64_t(Direction)}));
    }
    return result;
}

THarnischPandTTurns::THarnischPandTTurns(std::int32_t AReibung)
{
    for (std::size_t k = 0; k < 2; ++k)
    {
        // Index 0 holds the positive turns, index 1 the negative ones; PandTOfFrame picks by the
        // same convention. With AReibung 30 they are 30 and 120 degrees, or -30 and -120.
        const double s = k == 0 ? 1.0 : -1.0;
        const double p = s * AReibung * CDegToRad;
        const double t = s * (double(AReibung) + 90) * CDegToRad;
        CosP[k] = std::cos(p);
        SinP[k] = std::sin(p);
        CosT[k] = std::cos(t);
        SinT[k] = std::sin(t);
    }
}

THarnischPandTFrame THarnisch::PandTFrame() const
{
    const THarnisch h = ConvertDirection();
    const TLinear n = h.Linear.ToNormal();
    // The line shared by the plane and the plane perpendicular to the linear: it is at right
    // angles to the linear and serves as the rotation axis.
    const TLinear b = CrossSectionOfTwoPlanes(h.Plane, n);
    const TOrientation o = OrientationOfThreeKoordinates(
        TKoordinate::Create(std::cos(b.GetAlphaRad()), std::sin(b.GetAlphaRad())), TKoordinate::Create(0, 0),
        TKoordinate::Create(std::cos(h.Linear.GetAlphaRad()), std::sin(h.Linear.GetAlphaRad())));
    // The axis may come out pointing to either side of the linear, so the turning sense of their
    // azimuths decides the sign. Anything but hrNormal, hrUnknown included, is handled as reverse.
    const bool positive = h.Direction == hrNormal ? o == oClockwise : o == oCounterClockwise;
    return {TVector3::CreateLinear(h.Linear), TVector3::CreateLinear(b), positive ? 1.0 : -1.0};
}

void THarnisch::PandTOfFrame(const THarnischPandTFrame& AFrame, const THarnischPandTTurns& ATurns, TLinear& AP,
                             TLinear& AT)
{
    // The turns of RotateLinear about the axis, their cosines and sines looked up.
    const std::size_t k = AFrame.Sign > 0 ? 0 : 1;
    // Both axes start from the striation and turn the same way about one axis, T by 90 degrees
    // more, which keeps P and T perpendicular.
    AP = TRotationsMatrix::Create(AFrame.Axis, ATurns.CosP[k], ATurns.SinP[k]).Rotate(AFrame.Striation);
    AT = TRotationsMatrix::Create(AFrame.Axis, ATurns.CosT[k], ATurns.SinT[k]).Rotate(AFrame.Striation);
}
