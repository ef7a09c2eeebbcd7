#pragma once

// The pieces an Rf/phi document is built from: one measured marker (a typed or digitised row),
// the named groups rows belong to, and one Ri line. None of them signals; the document does.
//
// Texts the user types (Rf, phi, Ri) are kept as typed and read as their quantities are read
// everywhere (qkRf, qkPhi, qkRatio, in the user's notation, LocaleFormatSettings): a row whose text
// is no number of its quantity stays in the table, shown and marked, but not used.

#include "Mathematik/Ellipse.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Object.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/RfPhi.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum TScaleMode : int
{
    smLogarithmic = 0,
    smLinear = 1
};

enum TEstimationCase : int
{
    ecRsSmallerThanRiMax = 0,
    ecRsGreaterThanRiMax = 1
};

enum TDistribution : int
{
    dSymmetric = 0,
    dAsymmetric = 1
};

enum TQuadrantLocationHarmonic : int
{
    qlhLessThanHarmonicAvg = 0,
    qlhGreaterOrEqualThanHarmonicAvg = 1
};

enum TQuadrantLocationVector : int
{
    qlvLessThanVectorAvg = 0,
    qlvGreaterOrEqualThanVectorAvg = 1
};

// First index a TQuadrantLocationHarmonic, second a TQuadrantLocationVector.
using TQuadranten = std::array<std::array<std::int32_t, 2>, 2>;

// The value of AText as the quantity AKind takes it in the user's notation; 0 for a text it does
// not take (no number, or outside the quantity's domain).
double TakenOrZero(TQuantityKind AKind, const std::string& AText);

// The translated verdict; any other value raises Exception.
std::string TextDistribution(TDistribution ADistribution);
// 0 and 1; any other value raises Exception.
TEstimationCase IntegerToEstimationCase(std::int32_t AValue);

// One measured marker. Phi and the base angle are radians; phi -500 marks "not set".
class TEllipseInput : public TObject
{
public:
    static constexpr double CUnsetPhi = -500;

    const char* ClassName() const override { return "TEllipseInput"; }

    bool Show() const { return FShow; }
    void SetShow(bool AValue) { FShow = AValue; }
    const std::string& SRf() const { return FSRf; }
    const std::string& SPhi() const { return FSPhi; }
    const std::string& Gruppe() const { return FGruppe; }
    void SetGruppe(const std::string& AValue) { FGruppe = AValue; }
    const TEllipseInfo& Ellipse() const { return FEllipse; }
    double BaseAngle() const { return FBaseAngle; }
    double Rf() const { return FRf; }
    double Phi() const { return FPhi; }
    bool FromEllipse() const { return FFromEllipse; }
    // Neither Rf, phi nor group given, nor an ellipse: a line opened for typing and left empty.
    // The file does not keep such rows.
    bool IsBlank() const { return !FFromEllipse && FSRf.empty() && FSPhi.empty() && FGruppe.empty(); }

    // Rf > 0 and phi set; an Rf between 0 and 1 counts as valid.
    bool GetValid() const { return FRf > 0 && FPhi > CUnsetPhi; }
    // Why the row is not valid, in the interface language: the rule of its Rf or phi; empty for a
    // valid row.
    std::string InvalidReason() const;
    // Typed texts, read as their quantities: an Rf the quantity does not take gives 0, a phi it
    // does not take (one beyond -90..90 as well) leaves it unset.
    void SetSRf(const std::string& AText);
    void SetSPhi(const std::string& AText);
    // Rf = Haupt / Neben (kept when Neben is 0), phi from the ellipse and the base angle, both
    // texts formatted with two decimals.
    void SetEllipse(const TEllipseInfo& AEllipse);
    // A row digitised on a picture follows a new base angle.
    void SetBaseAngle(double AValue);

private:
    void UpdatePhiBecauseOfBaseAngle();

    double FBaseAngle = 0.0;
    bool FFromEllipse = false;
    TEllipseInfo FEllipse{};
    std::string FGruppe;
    bool FShow = false;
    std::string FSPhi;
    std::string FSRf;
    double FRf = 0.0;
    double FPhi = CUnsetPhi;
};

// The named groups of a document, in insertion order, each with its display settings and the
// number of rows naming it. The empty name is an ordinary group. Names compare exactly, and a name
// is found without walking the list: every row of a document asks for its group when it is read
// or drawn.
class TGruppenListe : public TObject
{
public:
    struct TItem
    {
        // Changed only through SetItem, which keeps the list's lookup by name in step.
        std::string Name;
        TSymbol Symbol = syDiamondFilled;
        TSymbolSize SymbolSize = ssSmall;
        TGraphicsColor Color = 0;
        std::int32_t Count = 0;
    };

    using TNotifyNameChangeEvent = std::function<void(const std::string& AOldName, const std::string& ANewName)>;

    const char* ClassName() const override { return "TGruppenListe"; }

    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    void SetOnItemCountHasChanged(std::function<void()> AValue) { FOnItemCountHasChanged = std::move(AValue); }
    void SetOnNameChange(TNotifyNameChangeEvent AValue) { FOnNameChange = std::move(AValue); }
    void SetOnDisplayParameterChange(std::function<void()> AValue) { FOnDisplayParameterChange = std::move(AValue); }
    // Swaps the groups with AOther's; who is told of changes stays, and nobody is told.
    void SwapItems(TGruppenListe& AOther)
    {
        FItems.swap(AOther.FItems);
        FIndexByName.swap(AOther.FIndexByName);
    }

    // A known name counts one more row (no event); a new one is appended with the defaults.
    void Add(const std::string& AName);
    // One row less; the group goes when none is left. An unknown name is ignored.
    void Remove(const std::string& AName);
    void Clear();
    std::int32_t IndexOf(const std::string& AName) const;
    TItem* GetItemByIndex(std::int32_t AIndex);
    TItem* GetItemByName(const std::string& AName);
    void DeleteItem(TItem* AItem);

    // An index without item raises EListError "Index %d außerhalb des gültigen Bereichs".
    const std::string& GetItem(std::int32_t AIndex) const;
    TGraphicsColor GetColor(std::int32_t AIndex) const;
    TSymbol GetSymbol(std::int32_t AIndex) const;
    TSymbolSize GetSymbolSize(std::int32_t AIndex) const;
    // -1 for an index without item.
    std::int32_t GetRefCount(std::int32_t AIndex) const;

    // An index without item raises EListError "Index %d nicht im erlaubten Bereich (0..%d)".
    void SetColor(std::int32_t AIndex, TGraphicsColor AValue);
    void SetSymbol(std::int32_t AIndex, TSymbol AValue);
    void SetSymbolSize(std::int32_t AIndex, TSymbolSize AValue);
    // Rename; to the name of another group it merges into that one (which keeps its settings).
    // An index without item raises the first of the two errors.
    void SetItem(std::int32_t AIndex, const std::string& ANewName);

private:
    const TItem& CheckedItem(std::int32_t AIndex) const;
    TItem& SettableItem(std::int32_t AIndex);
    // Stores a changed setting and announces it.
    template <typename T> void SetDisplayParameter(std::int32_t AIndex, T TItem::*AField, T AValue);
    void ItemCountHasChanged();
    void DisplayParameterHasChanged();

    std::vector<std::unique_ptr<TItem>> FItems;
    // The position of each item in FItems, by its name.
    std::unordered_map<std::string, std::size_t> FIndexByName;
    std::function<void()> FOnItemCountHasChanged;
    TNotifyNameChangeEvent FOnNameChange;
    std::function<void()> FOnDisplayParameterChange;
};

// One curve of constant initial axial ratio, recomputed lazily when Ri, Rs or the rotation change.
class TRiLine : public TObject
{
public:
    const char* ClassName() const override { return "TRiLine"; }

    bool Show() const { return FShow; }
    void SetShow(bool AValue) { FShow = AValue; }
    TGraphicsColor Color() const { return FColor; }
    void SetColor(TGraphicsColor AValue) { FColor = AValue; }
    const std::string& Ri() const { return FRi; }
    void SetRi(const std::string& AValue);
    double Rs() const { return FRs; }
    void SetRs(double AValue);
    double ThetaOffsetRad() const { return FThetaOffsetRad; }
    void SetThetaOffsetRad(double AValue);
    bool Dirty() const { return FDirty; }

    // The curve, computed when dirty; empty while Rs < 1 or Ri < 1 (the line then stays dirty).
    const TRfPhiArray& GetLine();

private:
    TGraphicsColor FColor = 0;
    bool FDirty = true;
    double FThetaOffsetRad = 0.0;
    TRfPhiArray FLine;
    std::string FRi;
    double FRs = 0.0;
    bool FShow = true;
};
