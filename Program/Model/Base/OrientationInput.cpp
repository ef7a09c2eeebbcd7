/*
 * Checks orientation values on their way in and raises EInvalidOrientation with a translated
 * message for a refused one. RequireAcceptableInput asks TLinear::IsAcceptableInput, while
 * RequireHeldOrientation tests azimuth and dip each against its own quantity. The overloads with a
 * file name set the same reason behind file and line. Numbers in the messages take
 * LocaleFormatSettings, so they follow a TLocaleFormatScope open on the thread.
 */
#include "OrientationInput.h"

#include "LocaleFormat.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

#include <algorithm>

namespace
{
// Names both angles, since IsAcceptableInput gives one answer for the pair.
std::string RefusalOf(const TLinear& ALinear)
{
    const TFormatSettings settings = LocaleFormatSettings();
    return Format(Tr("OrientationInput", "Ungültiger Wert (%s; %s): Winkel liegen zwischen %s und %s Grad."),
                  {FloatToStr(ALinear.Alpha(), settings), FloatToStr(ALinear.Phi(), settings),
                   FloatToStr(-TLinear::CMaxInputAngle, settings), FloatToStr(TLinear::CMaxInputAngle, settings)});
}

// The rule of the first angle of ALinear that its quantity does not hold, or empty.
std::string BrokenRule(const TLinear& ALinear)
{
    if (!Quantity(qkAzimuth).Holds(ALinear.Alpha()))
        return Quantity(qkAzimuth).Rule();
    if (!Quantity(qkDip).Holds(ALinear.Phi()))
        return Quantity(qkDip).Rule();
    // Callers take an empty text as held, so the Rule of a quantity must not be empty, or a value
    // breaking it would pass.
    return {};
}

// Each angle is written by its own quantity here, not as a plain number as in RefusalOf.
std::string NotHeld(const TLinear& ALinear, const std::string& ARule)
{
    const TFormatSettings settings = LocaleFormatSettings();
    return Format(
        Tr("OrientationInput", "Ungültiger Wert (%s; %s): %s"),
        {Quantity(qkAzimuth).Write(ALinear.Alpha(), settings), Quantity(qkDip).Write(ALinear.Phi(), settings), ARule});
}

std::string InFileLine(const std::string& AFileName, std::int64_t ALine, const std::string& AReason)
{
    return Format(Tr("OrientationInput", "Die Datei \"%s\", Zeile %d: %s"), {AFileName, ALine, AReason});
}
} // namespace

// Returns a phrase, not a sentence, for use inside a longer message.
std::string AcceptableOrientationExpected()
{
    const TFormatSettings settings = LocaleFormatSettings();
    return Format(Tr("OrientationInput", "eine Richtung mit Winkeln zwischen %s und %s Grad"),
                  {FloatToStr(-TLinear::CMaxInputAngle, settings), FloatToStr(TLinear::CMaxInputAngle, settings)});
}

void RequireAcceptableInput(const TLinear& ALinear)
{
    if (!ALinear.IsAcceptableInput())
        throw EInvalidOrientation(RefusalOf(ALinear));
}

void RequireAcceptableInput(const TLinear& ALinear, const std::string& AFileName, std::int64_t ALine)
{
    if (!ALinear.IsAcceptableInput())
        throw EInvalidOrientation(InFileLine(AFileName, ALine, RefusalOf(ALinear)));
}

void RequireAcceptableInput(const TLinearList& AList)
{
    const auto refused =
        std::find_if(AList.begin(), AList.end(), [](const TLinear& ALinear) { return !ALinear.IsAcceptableInput(); });
    // An empty list passes. The refused value fails the same test again in the single-value
    // overload, which words the message.
    if (refused != AList.end())
        RequireAcceptableInput(*refused);
}

void RequireHeldOrientation(const TLinear& ALinear)
{
    if (const std::string rule = BrokenRule(ALinear); !rule.empty())
        throw EInvalidOrientation(NotHeld(ALinear, rule));
}

void RequireHeldOrientation(const TLinear& ALinear, const std::string& AFileName, std::int64_t ALine)
{
    if (const std::string rule = BrokenRule(ALinear); !rule.empty())
        throw EInvalidOrientation(InFileLine(AFileName, ALine, NotHeld(ALinear, rule)));
}
