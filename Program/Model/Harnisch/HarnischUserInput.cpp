#include "HarnischUserInput.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"

#include <algorithm>
#include <limits>

bool TryHarnischNumber(std::string_view AText, std::int32_t& AValue)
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

// --- texts -------------------------------------------------------------------------------------

THarnischUserInput::TTexts::TTexts(const TTexts& AOther) : FEnds(AOther.FEnds)
{
    if (AOther.FChars != nullptr)
    {
        FChars = std::make_unique_for_overwrite<char[]>(FEnds.back());
        std::copy_n(AOther.FChars.get(), FEnds.back(), FChars.get());
    }
}

THarnischUserInput::TTexts& THarnischUserInput::TTexts::operator=(const TTexts& AOther)
{
    if (this != &AOther)
    {
        TTexts copy(AOther);
        FChars = std::move(copy.FChars);
        FEnds = copy.FEnds;
    }
    return *this;
}

std::string_view THarnischUserInput::TTexts::Get(THarnischInfoKind AKind) const
{
    const auto kind = std::size_t(AKind);
    const std::uint32_t start = kind == 0 ? 0 : FEnds[kind - 1];
    if (FEnds[kind] == start)
        return {};
    return {FChars.get() + start, FEnds[kind] - start};
}

void THarnischUserInput::TTexts::Set(THarnischInfoKind AKind, std::string_view AValue)
{
    const auto kind = std::size_t(AKind);
    const std::uint32_t start = kind == 0 ? 0 : FEnds[kind - 1];
    const std::uint32_t oldLength = FEnds[kind] - start;
    const std::uint32_t total = FEnds.back();
    if (AValue.size() > std::numeric_limits<std::uint32_t>::max() - (total - oldLength))
        throw ERangeError("Die Texte einer Harnisch-Zeile sind zu lang.");
    const auto newTotal = std::uint32_t(total - oldLength + AValue.size());
    // A new block of exactly the new size: the texts before, the new one, the texts behind.
    std::unique_ptr<char[]> chars;
    if (newTotal > 0)
    {
        chars = std::make_unique_for_overwrite<char[]>(newTotal);
        // std::copy_n, not memcpy: the old block is null while all texts are empty.
        std::copy_n(FChars.get(), start, chars.get());
        std::copy_n(AValue.data(), AValue.size(), chars.get() + start);
        std::copy_n(FChars.get() + FEnds[kind], total - FEnds[kind], chars.get() + start + AValue.size());
    }
    FChars = std::move(chars);
    const auto shift = std::int64_t(AValue.size()) - oldLength;
    for (std::size_t i = kind; i < FEnds.size(); ++i)
        FEnds[i] = std::uint32_t(FEnds[i] + shift);
}

// --- row ---------------------------------------------------------------------------------------

std::unique_ptr<THarnischUserInput> THarnischUserInput::Clone() const
{
    auto result = std::make_unique<THarnischUserInput>();
    result->Selected = Selected;
    result->SetPlaneAlpha(PlaneAlpha());
    result->SetPlanePhi(PlanePhi());
    result->SetLinearAlpha(LinearAlpha());
    result->SetLinearPhi(LinearPhi());
    result->SetDirection(Direction());
    result->SetCertainty(Certainty());
    return result;
}

template <typename TApply>
void THarnischUserInput::SetNumber(THarnischInfoKind AKind, std::string_view AValue, TApply AApply)
{
    if (FTexts.Get(AKind) == AValue)
        return;
    FTexts.Set(AKind, AValue);
    FValid &= THarnischInfoKinds(~HarnischKindBit(AKind));
    std::int32_t number = 0;
    if (TryHarnischNumber(AValue, number))
    {
        AApply(double(number));
        FValid |= HarnischKindBit(AKind);
    }
}

void THarnischUserInput::SetPlaneAlpha(std::string_view AValue)
{
    SetNumber(hikPlaneAlpha, AValue,
              [this](double AAngle) { FHarnisch.Plane = TLinear::Create(AAngle, FHarnisch.Plane.Phi()); });
}

void THarnischUserInput::SetPlanePhi(std::string_view AValue)
{
    SetNumber(hikPlanePhi, AValue,
              [this](double AAngle) { FHarnisch.Plane = TLinear::Create(FHarnisch.Plane.Alpha(), AAngle); });
}

void THarnischUserInput::SetLinearAlpha(std::string_view AValue)
{
    SetNumber(hikLinearAlpha, AValue,
              [this](double AAngle) { FHarnisch.Linear = TLinear::Create(AAngle, FHarnisch.Linear.Phi()); });
}

void THarnischUserInput::SetLinearPhi(std::string_view AValue)
{
    SetNumber(hikLinearPhi, AValue,
              [this](double AAngle) { FHarnisch.Linear = TLinear::Create(FHarnisch.Linear.Alpha(), AAngle); });
}

void THarnischUserInput::SetDirection(std::string_view AValue)
{
    if (Direction() == AValue)
        return;
    FTexts.Set(hikDirection, AValue);
    FValid &= THarnischInfoKinds(~HarnischKindBit(hikDirection));
    FHarnisch.Direction = hrUnknown;
    for (std::size_t i = 0; i < InternalHarnischVersatz.size(); ++i)
        if (AValue == InternalHarnischVersatz[i])
        {
            FHarnisch.Direction = THarnischVersatz(i);
            FValid |= HarnischKindBit(hikDirection);
        }
}

void THarnischUserInput::SetCertainty(std::string_view AValue)
{
    if (Certainty() == AValue)
        return;
    FTexts.Set(hikCertainty, AValue);
    FValid &= THarnischInfoKinds(~HarnischKindBit(hikCertainty));
    for (std::size_t i = 0; i < InternalHarnischInfoCertainty.size(); ++i)
        if (AValue == InternalHarnischInfoCertainty[i])
        {
            FHarnisch.Certainty = THarnischInfoCertainty(i);
            FValid |= HarnischKindBit(hikCertainty);
        }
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
