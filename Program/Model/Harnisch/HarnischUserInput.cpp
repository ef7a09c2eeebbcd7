#include "HarnischUserInput.h"

#include "Mathematik/RunTime.h"

#include <limits>

bool TryHarnischNumber(const std::string& AText, std::int32_t& AValue)
{
    // The typed texts were always read with -2147483647 standing for "no number".
    constexpr std::int64_t cNoNumber = -2147483647;
    std::int64_t value = 0;
    if (!TryStrToInt(AText, value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max() || value == cNoNumber)
        return false;
    AValue = std::int32_t(value);
    return true;
}

std::unique_ptr<THarnischUserInput> THarnischUserInput::Clone() const
{
    auto result = std::make_unique<THarnischUserInput>();
    result->Selected = Selected;
    result->SetPlaneAlpha(FPlaneAlpha);
    result->SetPlanePhi(FPlanePhi);
    result->SetLinearAlpha(FLinearAlpha);
    result->SetLinearPhi(FLinearPhi);
    result->SetDirection(FDirection);
    result->SetCertainty(FCertainty);
    return result;
}

template <typename TApply>
void THarnischUserInput::SetNumber(std::string& AField, THarnischInfoKind AKind, const std::string& AValue,
                                   TApply AApply)
{
    if (AField == AValue)
        return;
    AField = AValue;
    FValid &= THarnischInfoKinds(~HarnischKindBit(AKind));
    std::int32_t number = 0;
    if (TryHarnischNumber(AValue, number))
    {
        AApply(double(number));
        FValid |= HarnischKindBit(AKind);
    }
}

void THarnischUserInput::SetPlaneAlpha(const std::string& AValue)
{
    SetNumber(FPlaneAlpha, hikPlaneAlpha, AValue,
              [this](double AAngle) { FHarnisch.Plane = TLinear::Create(AAngle, FHarnisch.Plane.Phi()); });
}

void THarnischUserInput::SetPlanePhi(const std::string& AValue)
{
    SetNumber(FPlanePhi, hikPlanePhi, AValue,
              [this](double AAngle) { FHarnisch.Plane = TLinear::Create(FHarnisch.Plane.Alpha(), AAngle); });
}

void THarnischUserInput::SetLinearAlpha(const std::string& AValue)
{
    SetNumber(FLinearAlpha, hikLinearAlpha, AValue,
              [this](double AAngle) { FHarnisch.Linear = TLinear::Create(AAngle, FHarnisch.Linear.Phi()); });
}

void THarnischUserInput::SetLinearPhi(const std::string& AValue)
{
    SetNumber(FLinearPhi, hikLinearPhi, AValue,
              [this](double AAngle) { FHarnisch.Linear = TLinear::Create(FHarnisch.Linear.Alpha(), AAngle); });
}

void THarnischUserInput::SetDirection(const std::string& AValue)
{
    if (FDirection == AValue)
        return;
    FDirection = AValue;
    FValid &= THarnischInfoKinds(~HarnischKindBit(hikDirection));
    FHarnisch.Direction = hrUnknown;
    for (std::size_t i = 0; i < InternalHarnischVersatz.size(); ++i)
        if (AValue == InternalHarnischVersatz[i])
        {
            FHarnisch.Direction = THarnischVersatz(i);
            FValid |= HarnischKindBit(hikDirection);
        }
}

void THarnischUserInput::SetCertainty(const std::string& AValue)
{
    if (FCertainty == AValue)
        return;
    FCertainty = AValue;
    FValid &= THarnischInfoKinds(~HarnischKindBit(hikCertainty));
    for (std::size_t i = 0; i < InternalHarnischInfoCertainty.size(); ++i)
        if (AValue == InternalHarnischInfoCertainty[i])
        {
            FHarnisch.Certainty = THarnischInfoCertainty(i);
            FValid |= HarnischKindBit(hikCertainty);
        }
}

bool THarnischUserInput::IsEmpty() const
{
    return FPlaneAlpha.empty() && FPlanePhi.empty() && FLinearAlpha.empty() && FLinearPhi.empty() &&
           FDirection.empty() && FCertainty.empty();
}

THarnischStatus THarnischUserInput::GetStatus() const
{
    if (FValid != CAllHarnischInfoKinds)
        return hsWrong;
    return FHarnisch.Status();
}

void THarnischUserInput::Adjust()
{
    if (GetStatus() != hsAdjustable)
        return;
    // A projection that points upward names the other end of the axis by its trend; written as
    // it stands, the sense of slip and the P and T axes would be read from the wrong end.
    const TLinear adjusted = FHarnisch.AdjustLinearIntoPlane().Linear.ToPositiveDip();
    SetLinearAlpha(IntToStr(Round(adjusted.Alpha())));
    SetLinearPhi(IntToStr(Round(adjusted.Phi())));
}
