#pragma once

// One row of the fault-slip data grid as the user typed it: six texts, the record parsed from
// them and the set of texts that parsed. Bad text never raises; it leaves its field out of the
// parsed set and the row reports hsWrong.

#include "Mathematik/Harnisch.h"
#include "Mathematik/Object.h"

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
    std::string_view Direction() const { return FTexts.Get(hikDirection); }
    std::string_view Certainty() const { return FTexts.Get(hikCertainty); }

    // A whole number in the 32-bit range (optional sign, surrounding blanks) replaces its angle
    // in the record; any other text leaves the field invalid and the record's angle as it was.
    void SetPlaneAlpha(std::string_view AValue);
    void SetPlanePhi(std::string_view AValue);
    void SetLinearAlpha(std::string_view AValue);
    void SetLinearPhi(std::string_view AValue);
    // An internal code sets the sense; any other text gives hrUnknown and an invalid field.
    void SetDirection(std::string_view AValue);
    // An internal code sets the certainty; any other text keeps it and leaves the field invalid.
    void SetCertainty(std::string_view AValue);

    bool IsEmpty() const { return FTexts.IsEmpty(); }
    const THarnisch& GetData() const { return FHarnisch; }
    THarnischInfoKinds Valid() const { return FValid; }
    // hsWrong unless all six texts parsed; else the record's misfit class.
    THarnischStatus GetStatus() const;
    // Projects the striation of an hsAdjustable row into its plane and writes it back as whole
    // degrees, at its lower end; rows of any other status stay as they are.
    void Adjust();

    // Whether the datum takes part in the analysis.
    bool Selected = true;

private:
    // The six texts one after the other in a single block, in the order of THarnischInfoKind:
    // documents hold hundreds of thousands of rows of a few characters each, and six strings of
    // their own would cost six times the characters in bookkeeping alone.
    class TTexts
    {
    public:
        TTexts() = default;
        TTexts(const TTexts& AOther);
        TTexts& operator=(const TTexts& AOther);

        std::string_view Get(THarnischInfoKind AKind) const;
        void Set(THarnischInfoKind AKind, std::string_view AValue);
        bool IsEmpty() const { return FEnds.back() == 0; }

    private:
        std::unique_ptr<char[]> FChars;
        std::array<std::uint32_t, 6> FEnds{}; // end of each text in FChars
    };

    // Stores the text; when it is a whole number, hands it to AApply and marks the kind valid.
    template <typename TApply> void SetNumber(THarnischInfoKind AKind, std::string_view AValue, TApply AApply);

    THarnisch FHarnisch;
    TTexts FTexts;
    THarnischInfoKinds FValid = 0;
};

using THarnischUserInputList = std::vector<std::unique_ptr<THarnischUserInput>>;

// The number that a typed angle text stands for: a whole number in the 32-bit range, with
// optional sign and surrounding blanks. Decimals, hex, the empty text and -2147483647 (the marker
// of "no number") are refused.
bool TryHarnischNumber(std::string_view AText, std::int32_t& AValue);
