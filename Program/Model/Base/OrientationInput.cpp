#include "OrientationInput.h"

#include "LocaleFormat.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

#include <algorithm>

void RequireAcceptableInput(const TLinear& ALinear)
{
    if (ALinear.IsAcceptableInput())
        return;
    const TFormatSettings settings = LocaleFormatSettings();
    throw EInvalidOrientation(
        Format(Tr("OrientationInput", "Ungültiger Wert (%s; %s): Winkel liegen zwischen %s und %s Grad."),
               {FloatToStr(ALinear.Alpha(), settings), FloatToStr(ALinear.Phi(), settings),
                FloatToStr(-TLinear::CMaxInputAngle, settings), FloatToStr(TLinear::CMaxInputAngle, settings)}));
}

void RequireAcceptableInput(const TLinearList& AList)
{
    const auto refused =
        std::find_if(AList.begin(), AList.end(), [](const TLinear& ALinear) { return !ALinear.IsAcceptableInput(); });
    if (refused != AList.end())
        RequireAcceptableInput(*refused);
}
