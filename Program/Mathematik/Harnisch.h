#pragma once

// One fault-slip datum: a fault plane with a striation on it, the sense of slip of the hanging
// wall and a certainty grade. The record is what every computation of the fault-slip analysis
// works on: the misfit check, the correction of the striation into its plane, the conversion of
// strike-slip senses and the P and T axes.
//
// Slip sense and certainty are kept in documents and files as fixed internal codes, whatever the
// language of the user interface; they are translated only for display.

#include "Linear.h"
#include "Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The ordinals are written nowhere, but the code tables are indexed by them: never reorder.
enum THarnischVersatz : int
{
    hrNormal = 0,
    hrReverse = 1,
    hrDextral = 2,
    hrSinistral = 3,
    hrUnknown = 4
};

enum THarnischInfoCertainty : int
{
    hicNone = 0,
    hicOne = 1,
    hicTwo = 2,
    hicThree = 3,
    hicFour = 4
};

// A set of certainty grades, one bit per ordinal.
using THarnischInfoCertaintySet = std::uint8_t;
constexpr THarnischInfoCertaintySet HarnischCertaintyBit(THarnischInfoCertainty ACertainty)
{
    return THarnischInfoCertaintySet(1u << unsigned(ACertainty));
}
inline constexpr THarnischInfoCertaintySet CAllHarnischCertainties = 0x1F;

// hsInvalidData is part of the enumeration but never produced.
enum THarnischStatus : int
{
    hsOK = 0,
    hsAdjustable = 1,
    hsNotAdjustable = 2,
    hsInvalidData = 3,
    hsWrong = 4
};

// The six texts of a typed datum.
enum THarnischInfoKind : int
{
    hikPlaneAlpha = 0,
    hikPlanePhi = 1,
    hikLinearAlpha = 2,
    hikLinearPhi = 3,
    hikDirection = 4,
    hikCertainty = 5
};

// A set of input kinds, one bit per ordinal.
using THarnischInfoKinds = std::uint8_t;
constexpr THarnischInfoKinds HarnischKindBit(THarnischInfoKind AKind)
{
    return THarnischInfoKinds(1u << unsigned(AKind));
}
inline constexpr THarnischInfoKinds CAllHarnischInfoKinds = 0x3F;

// The internal codes, index = ordinal. Never translated: documents and files keep these.
inline constexpr std::array<const char*, 5> InternalHarnischVersatz = {"Normal", "Reverse", "Dextral", "Sinistral",
                                                                       "Unbekannt"};
inline constexpr std::array<const char*, 5> InternalHarnischInfoCertainty = {"0 Unsicher", "1 Na ja", "2 Wenig sicher",
                                                                             "3 Eher sicher", "4 Sehr sicher"};

// The translated user texts of one ordinal; an ordinal outside 0..4 raises Exception naming the
// conversion that asked.
std::string HarnischVersatzAsText(THarnischVersatz AValue);
std::string HarnischCertaintyAsText(THarnischInfoCertainty AValue);

// Conversions between internal codes and the user texts of the current language. A text that is
// not one of the five is returned unchanged.
std::string FromInternalCertaintyToUICertainty(const std::string& AValue);
std::string FromUICertaintyToInternalCertainty(const std::string& AValue);
std::string FromInternalVersatzToUIVersatz(const std::string& AValue);
std::string FromUIVersatzToInternalVersatz(const std::string& AValue);

// Misfit limits of the striation against its plane, in radians (2 and 15 degrees).
inline constexpr double CHarnischOKLimit = 0.03490658503988659;
inline constexpr double CHarnischAdjustableLimit = 0.2617993877991494;

// What the P and T axes of a datum are turned from and about, whatever the friction angle: the
// striation and the axis normal to it in the movement plane, as vectors, and the sense of the turn
// (+1 or -1).
struct THarnischPandTFrame
{
    TVector3 Striation;
    TVector3 Axis;
    double Sign = 1;
};

// The cosines and sines of the turns of P and T for one friction angle, for either sense of turn
// ([0] for +1, [1] for -1): worked out once for all data.
struct THarnischPandTTurns
{
    explicit THarnischPandTTurns(std::int32_t AReibung);

    std::array<double, 2> CosP{};
    std::array<double, 2> SinP{};
    std::array<double, 2> CosT{};
    std::array<double, 2> SinT{};
};

struct THarnisch
{
    // The two small fields share the last eight bytes: documents keep the record several times
    // per row (the row, the analysed set, the right-dihedra grid), for hundreds of thousands of rows.
    TLinear Plane;
    TLinear Linear;
    THarnischInfoCertainty Certainty = hicNone;
    THarnischVersatz Direction = hrUnknown;

    // Certainty stays hicNone.
    static THarnisch Create(const TLinear& APlane, const TLinear& ALinear, THarnischVersatz ADirection);

    void SetPlane(const TLinear& AValue) { Plane = AValue; }
    void SetLinear(const TLinear& AValue) { Linear = AValue; }
    void SetDirection(THarnischVersatz AValue) { Direction = AValue; }

    // The angle between the striation and the plane, in radians (0 to pi/2).
    double Misfit() const;
    // hsOK up to 2 degrees of misfit, hsAdjustable up to 15, else hsNotAdjustable.
    THarnischStatus Status() const;
    // A copy whose striation is projected into the plane. An upward projection keeps its negative
    // plunge here; the typed datum turns it into its lower end (THarnischUserInput::Adjust).
    [[nodiscard]] THarnisch AdjustLinearIntoPlane() const;
    // Whether the striation trend lies in the half turn clockwise after the dip direction (the
    // end included, the start excluded).
    bool IsLinearAzimutLargerThanPlaneAzimut() const;
    // A copy whose dextral or sinistral sense is turned into normal or reverse; a sense outside
    // 0..4 raises Exception.
    [[nodiscard]] THarnisch ConvertDirection() const;
    // The P and T axes in the movement plane, P at AReibung degrees from the striation, T at 90
    // degrees from P. Not meant for data of unknown sense.
    void CalculatePandT(std::int32_t AReibung, TLinear& AP, TLinear& AT) const
    {
        PandTOfFrame(PandTFrame(), THarnischPandTTurns(AReibung), AP, AT);
    }
    // The part of CalculatePandT that the friction angle leaves as it is; also not meant for data
    // of unknown sense.
    THarnischPandTFrame PandTFrame() const;
    // The axes of CalculatePandT from the datum's frame and the friction angle's turns.
    static void PandTOfFrame(const THarnischPandTFrame& AFrame, const THarnischPandTTurns& ATurns, TLinear& AP,
                             TLinear& AT);
};

using THarnischList = std::vector<THarnisch>;
