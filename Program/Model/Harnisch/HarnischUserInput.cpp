/*
 * Keeps one fault-slip row consistent in three parts: the texts as typed, the record parsed from
 * them and a bit per field that parsed. A setter stores its text, clears the field's bit, sets the
 * bit again only if the text is accepted, and then recomputes the cached status. The texts share
 * one small buffer inside the row and move together to a heap block when they outgrow it. A sense
 * or certainty that matches an internal code leaves its text empty and lives in the record as an
 * ordinal.
 */
#include "HarnischUserInput.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Every kind other than the two azimuths gets the dip quantity, sense and certainty included, so
// FieldRule answers for those two before it asks here.
const TQuantity& HarnischQuantity(THarnischInfoKind AKind)
{
    return Quantity(AKind == hikPlaneAlpha || AKind == hikLinearAlpha ? qkWholeAzimuth : qkWholeDip);
}

// A row is the one thing a document holds hundreds of thousands of: see TTexts.
static_assert(sizeof(void*) != 8 || sizeof(THarnischUserInput) == 72);

// --- texts -------------------------------------------------------------------------------------

THarnischUserInput::TTexts::TTexts(const TTexts& AOther)
{
    // The member initialisers have already set FOnHeap to false, so CopyFrom finds no old block to
    // free.
    CopyFrom(AOther);
}

THarnischUserInput::TTexts& THarnischUserInput::TTexts::operator=(const TTexts& AOther)
{
    if (this != &AOther)
        CopyFrom(AOther);
    return *this;
}

// The declared copy operations and destructor suppress implicit moves, so moving the texts copies
// them and two objects never share a block.
THarnischUserInput::TTexts::~TTexts()
{
    if (FOnHeap)
        delete[] Block();
}

// Meaningful only while FOnHeap is set. The pointer is copied out bytewise because FStorage is a
// char array with no alignment guarantee for a pointer.
char* THarnischUserInput::TTexts::Block() const
{
    char* block = nullptr;
    std::memcpy(&block, FStorage, sizeof block);
    return block;
}

void THarnischUserInput::TTexts::SetBlock(char* ABlock)
{
    std::memcpy(FStorage, &ABlock, sizeof ABlock);
}

void THarnischUserInput::TTexts::CopyFrom(const TTexts& AOther)
{
    // The new block is allocated before the old one is freed, so a failed allocation leaves the
    // target as it was.
    char* block = nullptr;
    if (AOther.FOnHeap)
    {
        // The last end is also the total number of characters, which gives the block's size.
        std::uint32_t ends[6];
        std::memcpy(ends, AOther.Block(), cHeader);
        block = new char[cHeader + ends[5]];
        std::copy_n(AOther.Block(), cHeader + ends[5], block);
    }
    if (FOnHeap)
        delete[] Block();
    FOnHeap = AOther.FOnHeap;
    FInlineEnds = AOther.FInlineEnds;
    if (FOnHeap)
        SetBlock(block);
    else
        std::copy_n(AOther.FStorage, cInline, FStorage);
}

// Text i runs from the end of text i-1 to its own end. With 120, 45, 130, 40 and both codes stored
// as ordinals the ends are 3, 5, 8, 10, 10, 10, so hikLinearAlpha starts at 5 and is 3 long. The
// view points into the row's storage and does not outlive the next Set.
std::string_view THarnischUserInput::TTexts::Get(THarnischInfoKind AKind) const
{
    const auto kind = std::size_t(AKind);
    if (!FOnHeap)
    {
        const std::size_t start = kind == 0 ? 0 : FInlineEnds[kind - 1];
        return {FStorage + start, FInlineEnds[kind] - start};
    }
    const char* block = Block();
    std::uint32_t ends[6];
    std::memcpy(ends, block, cHeader);
    const std::uint32_t start = kind == 0 ? 0 : ends[kind - 1];
    return {block + cHeader + start, ends[kind] - start};
}

// Changing one text shifts those behind it, so all six are laid out anew.
void THarnischUserInput::TTexts::Set(THarnischInfoKind AKind, std::string_view AValue)
{
    std::array<std::string_view, 6> texts;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        texts[i] = i == std::size_t(AKind) ? AValue : Get(THarnischInfoKind(i));
        total += texts[i].size();
    }
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw ERangeError("Die Texte einer Harnisch-Zeile sind zu lang.");
    // The new texts are put together before the old storage goes: AValue may lie in it.
    std::array<std::uint32_t, 6> ends{};
    char shortTexts[cInline] = {};
    // Up to 14 characters stay in the row. Ten characters of angles plus a sense text of 7 that is
    // no code make 17, which takes a block of 24 + 17 bytes.
    char* block = total > cInline ? new char[cHeader + total] : nullptr;
    char* chars = block != nullptr ? block + cHeader : shortTexts;
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        std::copy_n(texts[i].data(), texts[i].size(), chars + end);
        end += std::uint32_t(texts[i].size());
        ends[i] = end;
    }
    // Nothing from here on can throw, so the old texts survive every failure above.
    if (FOnHeap)
        delete[] Block();
    FOnHeap = block != nullptr;
    if (FOnHeap)
    {
        std::memcpy(block, ends.data(), cHeader);
        SetBlock(block);
        return;
    }
    std::copy_n(shortTexts, cInline, FStorage);
    // The total is at most cInline here, so each end fits in a byte.
    for (std::size_t i = 0; i < ends.size(); ++i)
        FInlineEnds[i] = std::uint8_t(ends[i]);
}

// --- row ---------------------------------------------------------------------------------------

std::unique_ptr<THarnischUserInput> THarnischUserInput::Clone() const
{
    // Where a text does not parse, the clone's record keeps the default angle, although the
    // source's record may still hold an earlier one.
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
    // Cleared before parsing, so a refused text leaves the field invalid while the record keeps
    // its last angle.
    FValid &= THarnischInfoKinds(~HarnischKindBit(AKind));
    // Whole numbers read alike in both notations: the text is the same whichever the user has.
    double number = 0;
    if (HarnischQuantity(AKind).Takes(AValue, DefaultFormatSettings(), number))
    {
        AApply(number);
        FValid |= HarnischKindBit(AKind);
    }
    UpdateStatus();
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

// AOrdinal is written only on a match; otherwise the caller's preset stands, which is how the
// sense and the certainty differ on a bad text.
void THarnischUserInput::SetCode(THarnischInfoKind AKind, std::string_view AValue,
                                 const std::array<const char*, 5>& ACodes, std::size_t& AOrdinal)
{
    const THarnischInfoKinds bit = HarnischKindBit(AKind);
    FValid &= THarnischInfoKinds(~bit);
    for (std::size_t i = 0; i < ACodes.size(); ++i)
        if (AValue == ACodes[i])
        {
            // A code is kept as its ordinal in the record, its text is the constant.
            FTexts.Set(AKind, {});
            FValid |= bit;
            AOrdinal = i;
            return;
        }
    FTexts.Set(AKind, AValue);
}

std::string_view THarnischUserInput::Code(THarnischInfoKind AKind, const std::array<const char*, 5>& ACodes,
                                          std::size_t AOrdinal) const
{
    // The valid bit decides where the text lives: set, it is the constant for the ordinal; clear,
    // it is whatever was typed.
    if ((FValid & HarnischKindBit(AKind)) != 0)
        return ACodes.at(AOrdinal);
    return FTexts.Get(AKind);
}

std::string_view THarnischUserInput::Direction() const
{
    return Code(hikDirection, InternalHarnischVersatz, std::size_t(FHarnisch.Direction));
}

std::string_view THarnischUserInput::Certainty() const
{
    return Code(hikCertainty, InternalHarnischInfoCertainty, std::size_t(FHarnisch.Certainty));
}

void THarnischUserInput::SetDirection(std::string_view AValue)
{
    // A fresh row reads as an empty text here although its record says hrUnknown, so setting the
    // code for hrUnknown still gets through and makes the field valid.
    if (Direction() == AValue)
        return;
    std::size_t ordinal = hrUnknown;
    SetCode(hikDirection, AValue, InternalHarnischVersatz, ordinal);
    FHarnisch.Direction = THarnischVersatz(ordinal);
    UpdateStatus();
}

void THarnischUserInput::SetCertainty(std::string_view AValue)
{
    if (Certainty() == AValue)
        return;
    // Preset with the present value, so a text that is no code leaves the record's certainty
    // alone.
    std::size_t ordinal = FHarnisch.Certainty;
    SetCode(hikCertainty, AValue, InternalHarnischInfoCertainty, ordinal);
    FHarnisch.Certainty = THarnischInfoCertainty(ordinal);
    UpdateStatus();
}

std::string THarnischUserInput::FieldRule(THarnischInfoKind AKind)
{
    if (AKind == hikDirection)
        return Tr("THarnischUserInput", "Der Versatz ist Normal, Reverse, Dextral, Sinistral oder Unbekannt.");
    if (AKind == hikCertainty)
        return Tr("THarnischUserInput", "Die Sicherheit ist eine der Stufen 0 bis 4.");
    return HarnischQuantity(AKind).Rule();
}

std::string THarnischUserInput::Refusal() const
{
    for (const THarnischInfoKind kind :
         {hikPlaneAlpha, hikPlanePhi, hikLinearAlpha, hikLinearPhi, hikDirection, hikCertainty})
        if ((FValid & HarnischKindBit(kind)) == 0)
            return FieldRule(kind);
    return {};
}

void THarnischUserInput::UpdateStatus()
{
    // The record is asked for its misfit only when all six fields are valid, since an invalid one
    // may leave an outdated angle in it.
    FStatus = std::uint8_t(FValid != CAllHarnischInfoKinds ? hsWrong : FHarnisch.Status());
}

void THarnischUserInput::Adjust()
{
    if (GetStatus() != hsAdjustable)
        return;
    // A projection that points upward names the other end of the axis by its trend; written as
    // it stands, the sense of slip and the P and T axes would be read from the wrong end.
    const TLinear adjusted = FHarnisch.AdjustLinearIntoPlane().Linear.ToPositiveDip();
    // A trend just below 360 rounds to 360, which the row holds as 0.
    SetLinearAlpha(IntToStr(Round(adjusted.Alpha()) % 360));
    // Between the two setters the row pairs the new trend with the old plunge; the status
    // describes the adjusted line only after this call.
    SetLinearPhi(IntToStr(Round(adjusted.Phi())));
}
