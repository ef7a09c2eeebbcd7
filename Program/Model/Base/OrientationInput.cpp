#include "OrientationInput.h"

#include "LocaleFormat.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

#include <algorithm>

namespace
{
std::string RefusalOf(const TLinear& ALinear)
{
    const TFormatSettings settings = LocaleFormatSettings();
    return Format(Tr("OrientationInput", "Ungültiger Wert (%s; %s): Winkel liegen zwischen %s und %s Grad."),
                  {FloatToStr(ALinear.Alpha(), settings), FloatToStr(ALinear.Phi(), settings),
                   FloatToStr(-TLinear::CMaxInputAngle, settings), FloatToStr(TLinear::CMaxInputAngle, settings)});
}
} // namespace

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
        throw EInvalidOrientation(
            Format(Tr("OrientationInput", "Die Datei \"%s\", Zeile %d: %s"), {AFileName, ALine, RefusalOf(ALinear)}));
}

void RequireAcceptableInput(const TLinearList& AList)
{
    const auto refused =
        std::find_if(AList.begin(), AList.end(), [](const TLinear& ALinear) { return !ALinear.IsAcceptableInput(); });
    if (refused != AList.end())
        RequireAcceptableInput(*refused);
}
