#pragma once

// One row of the fault-slip data grid as the user typed it: six texts, the record parsed from
// them and the set of texts that parsed. The row keeps its angles in whole degrees, as a text of
// a few digits each: a decimal, like any other text its quantity refuses, never raises; it leaves
// its field out of the parsed set, the row reports hsWrong and Refusal says why.

#include "Mathematik/Harnisch.h"
#include "Mathematik/Object.h"
#include "Mathematik/Quantity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class THarnischUserInput : public TObject
{
public:
    // Six empty texts, nothing parsed, selected; the record has certainty hicNone, both
    // orientations (0, 0) and sense hrUnknown.
    THarnischUserInput() = default;

    const char* ClassName() const override { return "THarnischUserInput"; }

    // A new input with the same Selected whose texts are set (and so parsed) afresh.
    [[nodiscard]] std::unique_ptr<THarnischUserInput> Clone() const;

    std::string_view PlaneAlpha() const { return FTexts.Get(hikPlaneAlpha); }
    std::string_view PlanePhi() const { return FTexts.Get(hikPlanePhi); }
    std::string_view LinearAlpha() const { return FTexts.Get(hikLinearAlpha); }
    std::string_view LinearPhi() const { return FTexts.Get(hikLinearPhi); }
    // Internal codes (InternalHarnischVersatz, InternalHarnischInfoCertainty), never user texts.
    std::string_view Direction() const;
    std::string_view Certainty() const;

    // A text the field's quantity takes (HarnischQuantity) replaces its angle in the record; any
    // other text leaves the field invalid and the record's angle as it was.
    void SetPlaneAlpha(std::string_view AValue);
    void SetPlanePhi(std::string_view AValue);
    void SetLinearAlpha(std::string_view AValue);
    void SetLinearPhi(std::string_view AValue);
    // An internal code sets the sense; any other text gives hrUnknown and an invalid field.
    void SetDirection(std::string_view AValue);
    // An internal code sets the certainty; any other text keeps it and leaves the field invalid.
    void SetCertainty(std::string_view AValue);

    bool IsEmpty() const { return FTexts.IsEmpty(); }
    // Why the first field that did not parse is refused, in the interface language: the rule of
    // its quantity, or what a sense or certainty may be; empty when all six parsed.
    std::string Refusal() const;
    // What field AKind takes, in the interface language.
    static std::string FieldRule(THarnischInfoKind AKind);
    const THarnisch& GetData() const { return FHarnisch; }
    THarnischInfoKinds Valid() const { return FValid; }
    // hsWrong unless all six texts parsed; else the record's misfit class.
    THarnischStatus GetStatus() const { return THarnischStatus(FStatus); }
    // Projects the striation of an hsAdjustable row into its plane and writes it back as whole
    // degrees, at its lower end; rows of any other status stay as they are.
    void Adjust();

private:
    // The six texts one after the other, in the order of THarnischInfoKind. Documents hold
    // hundreds of thousands of rows of a few characters each: short texts, the usual case, sit in
    // the row itself; longer ones go to one block on the heap that starts with their ends.
    class TTexts
    {
    public:
        TTexts() = default;
        TTexts(const TTexts& AOther);
        TTexts& operator=(const TTexts& AOther);
        ~TTexts();

        std::string_view Get(THarnischInfoKind AKind) const;
        void Set(THarnischInfoKind AKind, std::string_view AValue);
        bool IsEmpty() const { return !FOnHeap && FInlineEnds.back() == 0; }

    private:
        // Replaces the texts by a copy of AOther's.
        void CopyFrom(const TTexts& AOther);

        // Sized so that a row takes 72 bytes: whole-degree angles fit in the row.
        static constexpr std::size_t cInline = 14;
        static constexpr std::size_t cHeader = 6 * sizeof(std::uint32_t);
        static_assert(cInline >= sizeof(char*));
        char* Block() const;
        void SetBlock(char* ABlock);

        // The characters themselves, or the address of the block on the heap (the ends of the six
        // texts, then the characters); bytes either way, so that the row needs no padding.
        char FStorage[cInline] = {};
        std::array<std::uint8_t, 6> FInlineEnds{};
        bool FOnHeap = false;
    };

    // Stores the text; when it is a whole number, hands it to AApply and marks the kind valid.
    template <typename TApply> void SetNumber(THarnischInfoKind AKind, std::string_view AValue, TApply AApply);
    // Stores an internal code by its ordinal and any other text as it stands.
    void SetCode(THarnischInfoKind AKind, std::string_view AValue, const std::array<const char*, 5>& ACodes,
                 std::size_t& AOrdinal);
    std::string_view Code(THarnischInfoKind AKind, const std::array<const char*, 5>& ACodes,
                          std::size_t AOrdinal) const;
    // The status follows every change, so that the many readers of it (rebuilds of the analysed
    // set, the grid's indicator column) need not work out the misfit again.
    void UpdateStatus();

    THarnisch FHarnisch;
    TTexts FTexts;
    THarnischInfoKinds FValid = 0;
    std::uint8_t FStatus = hsWrong;

public:
    // Whether the datum takes part in the analysis.
    bool Selected = true;
};

using THarnischUserInputList = std::vector<std::unique_ptr<THarnischUserInput>>;

// The quantity of one of the four angle texts (hikPlaneAlpha .. hikLinearPhi): dip direction and
// striation trend qkWholeAzimuth, dip and plunge qkWholeDip.
const TQuantity& HarnischQuantity(THarnischInfoKind AKind);
