/*
 * Holds the records behind an Rf/phi plot: measured rows, the groups they belong to and the Ri
 * reference curves. A row takes its values either from typed text or from an ellipse, and
 * remembers which, because only values from an ellipse follow a change of the base angle. The
 * group list counts the rows that name each group, keeps a name index in step with the item order
 * and reports changes through optional handlers. A curve is calculated only when it is asked for
 * after one of its inputs has changed.
 */
#include "RfPhiRecords.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/MyMathRoutines.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/LocaleFormat.h"

#include <algorithm>

std::string TextDistribution(TDistribution ADistribution)
{
    switch (ADistribution)
    {
    case dSymmetric:
        return Tr("RfPhi", "symmetrisch");
    case dAsymmetric:
        return Tr("RfPhi", "asymmetrisch");
    }
    // Reached only if a value outside the enumeration was cast to TDistribution.
    throw Exception(Format("Unerwarteter Wert (%d) für Distributon in TextDistribution",
                           {static_cast<std::int64_t>(ADistribution)}));
}

TEstimationCase IntegerToEstimationCase(std::int32_t AValue)
{
    if (AValue == 0)
        return ecRsSmallerThanRiMax;
    if (AValue == 1)
        return ecRsGreaterThanRiMax;
    throw Exception(Format("Kann (%d) nicht in TEstimationCase umwandeln", {std::int64_t{AValue}}));
}

// Folds refusal into the value 0, so callers can test a single number: InvalidReason requires FRf
// to be above 0, and the document's "Rs" reader rejects 0.
double TakenOrZero(TQuantityKind AKind, const std::string& AText)
{
    double value = 0;
    return Quantity(AKind).Takes(AText, LocaleFormatSettings(), value) ? value : 0;
}

// --- TEllipseInput ---------------------------------------------------------------------------

std::string TEllipseInput::InvalidReason() const
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // counts as invalid. Rf is tested first, so a row with both values wrong reports the rule for
    // Rf; an empty result means the row is valid.
    if (!(FRf > 0))
        return Quantity(qkRf).Rule();
    if (!(FPhi > CUnsetPhi))
        return Quantity(qkPhi).Rule();
    return {};
}

// Setting the same text again changes nothing, which preserves precision: an ellipse of 100 by 30
// has Rf 3.333... and the text "3.33", and parsing that text would lose the rest. A different text
// cuts the row's tie to its ellipse.
void TEllipseInput::SetSRf(const std::string& AText)
{
    if (AText == FSRf)
        return;
    FSRf = AText;
    FRf = TakenOrZero(qkRf, AText);
    FFromEllipse = false;
}

void TEllipseInput::SetSPhi(const std::string& AText)
{
    if (AText == FSPhi)
        return;
    FSPhi = AText;
    double phi = 0;
    // The text is in degrees and the field in radians, so "45" is held as about 0.785. CUnsetPhi
    // marks a text that was refused.
    FPhi = Quantity(qkPhi).Takes(AText, LocaleFormatSettings(), phi) ? phi * CDegToRad : CUnsetPhi;
    FFromEllipse = false;
}

void TEllipseInput::SetEllipse(const TEllipseInfo& AEllipse)
{
    FEllipse = AEllipse;
    // With a Neben of 0 the division is skipped and FRf keeps its earlier value, from which the
    // text below is then formed.
    if (FEllipse.Neben != 0)
        FRf = FEllipse.Haupt / FEllipse.Neben;
    FSRf = Format("%.2f", {FRf}, LocaleFormatSettings());
    UpdatePhiBecauseOfBaseAngle();
    FFromEllipse = true;
}

void TEllipseInput::SetBaseAngle(double AValue)
{
    if (AValue == FBaseAngle)
        return;
    FBaseAngle = AValue;
    // Typed angles stay as entered; the new base angle is still stored and applies if an ellipse
    // is set later.
    if (FFromEllipse)
        UpdatePhiBecauseOfBaseAngle();
}

void TEllipseInput::UpdatePhiBecauseOfBaseAngle()
{
    // An ellipse's angle read from a file may lie beyond a half-turn.
    FPhi = FoldAxisAngle(FEllipse.Theta - FBaseAngle, CPi);
    FSPhi = Format("%.2f", {FPhi / CDegToRad}, LocaleFormatSettings());
}

// --- TGruppenListe ---------------------------------------------------------------------------

void TGruppenListe::ItemCountHasChanged()
{
    if (FOnItemCountHasChanged)
        FOnItemCountHasChanged();
}

void TGruppenListe::DisplayParameterHasChanged()
{
    if (FOnDisplayParameterChange)
        FOnDisplayParameterChange();
}

// To be called once for each row that names the group. Only a new name changes the number of
// groups and calls the handler; a known one just gains a reference.
void TGruppenListe::Add(const std::string& AName)
{
    if (TItem* item = GetItemByName(AName))
    {
        ++item->Count;
        return;
    }
    auto item = std::make_unique<TItem>();
    item->Name = AName;
    item->Count = 1;
    // The index entry must be made before the push_back, while the size of FItems is still the
    // position the new item will get.
    FIndexByName.emplace(AName, FItems.size());
    FItems.push_back(std::move(item));
    ItemCountHasChanged();
}

// Counterpart of Add. An unknown name is ignored, and when the last reference goes the group
// disappears together with its colour, symbol and size.
void TGruppenListe::Remove(const std::string& AName)
{
    TItem* item = GetItemByName(AName);
    if (item == nullptr)
        return;
    --item->Count;
    if (item->Count < 1)
    {
        DeleteItem(item);
        ItemCountHasChanged();
    }
}

void TGruppenListe::Clear()
{
    FItems.clear();
    FIndexByName.clear();
    ItemCountHasChanged();
}

std::int32_t TGruppenListe::IndexOf(const std::string& AName) const
{
    const auto found = FIndexByName.find(AName);
    return found == FIndexByName.end() ? -1 : static_cast<std::int32_t>(found->second);
}

TGruppenListe::TItem* TGruppenListe::GetItemByIndex(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(AIndex)].get();
}

TGruppenListe::TItem* TGruppenListe::GetItemByName(const std::string& AName)
{
    // An unknown name yields index -1, which GetItemByIndex turns into a null pointer.
    return GetItemByIndex(IndexOf(AName));
}

// Deletes the item only if the index leads to this very object. AItem is destroyed here, so
// callers must not use it afterwards. Removing B from A, B, C changes the index of C from 2 to 1.
void TGruppenListe::DeleteItem(TItem* AItem)
{
    if (AItem == nullptr)
        return;
    const auto found = FIndexByName.find(AItem->Name);
    if (found == FIndexByName.end() || FItems[found->second].get() != AItem)
        return;
    const std::size_t position = found->second;
    FIndexByName.erase(found);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(position));
    // The items behind move up by one, as the list's erase moved them.
    for (std::size_t i = position; i < FItems.size(); ++i)
        FIndexByName[FItems[i]->Name] = i;
}

const TGruppenListe::TItem& TGruppenListe::CheckedItem(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format("Index %d außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
    return *FItems[static_cast<std::size_t>(AIndex)];
}

TGruppenListe::TItem& TGruppenListe::SettableItem(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(
            Format("Index %d nicht im erlaubten Bereich (0..%d)", {std::int64_t{AIndex}, std::int64_t{Count() - 1}}));
    return *FItems[static_cast<std::size_t>(AIndex)];
}

const std::string& TGruppenListe::GetItem(std::int32_t AIndex) const
{
    return CheckedItem(AIndex).Name;
}

TGraphicsColor TGruppenListe::GetColor(std::int32_t AIndex) const
{
    return CheckedItem(AIndex).Color;
}

TSymbol TGruppenListe::GetSymbol(std::int32_t AIndex) const
{
    return CheckedItem(AIndex).Symbol;
}

TSymbolSize TGruppenListe::GetSymbolSize(std::int32_t AIndex) const
{
    return CheckedItem(AIndex).SymbolSize;
}

// Answers -1 for a bad index instead of throwing like the other getters; WriteGruppenListe relies
// on this when there is no unnamed group.
std::int32_t TGruppenListe::GetRefCount(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return -1;
    return FItems[static_cast<std::size_t>(AIndex)]->Count;
}

// Shared by the three setters below. The index is checked first, and an unchanged value does not
// call the handler.
template <typename T> void TGruppenListe::SetDisplayParameter(std::int32_t AIndex, T TItem::*AField, T AValue)
{
    TItem& item = SettableItem(AIndex);
    if (item.*AField == AValue)
        return;
    item.*AField = AValue;
    DisplayParameterHasChanged();
}

void TGruppenListe::SetColor(std::int32_t AIndex, TGraphicsColor AValue)
{
    SetDisplayParameter(AIndex, &TItem::Color, AValue);
}

void TGruppenListe::SetSymbol(std::int32_t AIndex, TSymbol AValue)
{
    SetDisplayParameter(AIndex, &TItem::Symbol, AValue);
}

void TGruppenListe::SetSymbolSize(std::int32_t AIndex, TSymbolSize AValue)
{
    SetDisplayParameter(AIndex, &TItem::SymbolSize, AValue);
}

// Renames a group, or merges it if the new name already exists. Renaming A with 3 rows to an
// existing B with 2 leaves B with 5 rows and B's own display settings. The handler runs while the
// list still has the old name.
void TGruppenListe::SetItem(std::int32_t AIndex, const std::string& ANewName)
{
    CheckedItem(AIndex);
    TItem& item = *FItems[static_cast<std::size_t>(AIndex)];
    if (item.Name == ANewName)
        return;
    // Copied: the handler may rename rows whose texts are the source of ANewName.
    const std::string oldName = item.Name;
    const std::string newName = ANewName;
    if (FOnNameChange)
        FOnNameChange(oldName, newName);
    if (TItem* other = GetItemByName(newName))
    {
        // The count must be carried over before DeleteItem destroys the item.
        other->Count += item.Count;
        DeleteItem(&item);
        ItemCountHasChanged();
    }
    else
    {
        // Taking the node out removes the old name and yields its position, so the group keeps its
        // place in the list. This has to happen before item.Name is overwritten, as the old name
        // is the key.
        const auto node = FIndexByName.extract(item.Name);
        FIndexByName.emplace(newName, node.mapped());
        item.Name = newName;
    }
}

// --- TRiLine ---------------------------------------------------------------------------------

void TRiLine::SetRi(const std::string& AValue)
{
    if (AValue == FRi)
        return;
    FRi = AValue;
    FDirty = true;
}

void TRiLine::SetRs(double AValue)
{
    if (AValue == FRs)
        return;
    FRs = AValue;
    FDirty = true;
}

void TRiLine::SetThetaOffsetRad(double AValue)
{
    if (AValue == FThetaOffsetRad)
        return;
    FThetaOffsetRad = AValue;
    FDirty = true;
}

// The setters only mark the curve as outdated, so several changes cost one calculation. If
// CalculateRiCurve reports failure the mark stays and the next call tries again. The reference is
// to the member, whose content changes with the next calculation.
const TRfPhiArray& TRiLine::GetLine()
{
    if (FDirty)
    {
        const double ri = TakenOrZero(qkRatio, FRi);
        FDirty = !CalculateRiCurve(FRs, ri, FThetaOffsetRad, FLine);
    }
    return FLine;
}
