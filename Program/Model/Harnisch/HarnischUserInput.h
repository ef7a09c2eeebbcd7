#pragma once

// One row of the fault-slip data grid as the user typed it: six texts, the record parsed from
// them and the set of texts that parsed. Bad text never raises; it leaves its field out of the
// parsed set and the row reports hsWrong.

#include "Mathematik/Harnisch.h"
#include "Mathematik/Object.h"

#include <memory>
#include <string>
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

    const std::string& PlaneAlpha() const { return FPlaneAlpha; }
    const std::string& PlanePhi() const { return FPlanePhi; }
    const std::string& LinearAlpha() const { return FLinearAlpha; }
    const std::string& LinearPhi() const { return FLinearPhi; }
    // Internal codes (InternalHarnischVersatz, InternalHarnischInfoCertainty), never user texts.
    const std::string& Direction() const { return FDirection; }
    const std::string& Certainty() const { return FCertainty; }

    // A whole number in the 32-bit range (optional sign, surrounding blanks) replaces its angle
    // in the record; any other text leaves the field invalid and the record's angle as it was.
    void SetPlaneAlpha(const std::string& AValue);
    void SetPlanePhi(const std::string& AValue);
    void SetLinearAlpha(const std::string& AValue);
    void SetLinearPhi(const std::string& AValue);
    // An internal code sets the sense; any other text gives hrUnknown and an invalid field.
    void SetDirection(const std::string& AValue);
    // An internal code sets the certainty; any other text keeps it and leaves the field invalid.
    void SetCertainty(const std::string& AValue);

    bool IsEmpty() const;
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
    // Stores the text; when it is a whole number, hands it to AApply and marks the kind valid.
    template <typename TApply>
    void SetNumber(std::string& AField, THarnischInfoKind AKind, const std::string& AValue, TApply AApply);

    std::string FDirection;
    THarnisch FHarnisch;
    std::string FLinearAlpha;
    std::string FLinearPhi;
    std::string FPlaneAlpha;
    std::string FPlanePhi;
    std::string FCertainty;
    THarnischInfoKinds FValid = 0;
};

using THarnischUserInputList = std::vector<std::unique_ptr<THarnischUserInput>>;

// The number that a typed angle text stands for: a whole number in the 32-bit range, with
// optional sign and surrounding blanks. Decimals, hex, the empty text and -2147483647 (the marker
// of "no number") are refused.
bool TryHarnischNumber(const std::string& AText, std::int32_t& AValue);
