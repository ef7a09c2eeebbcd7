/*
 * Holds rows of measured ellipses with their groups, Ri lines and display settings, and derives
 * means, a symmetry test, an Rs and Ri estimate and a chi-squared test from the rows that are
 * shown and valid. Results are computed on demand: a change marks caches as stale and the next
 * getter refills them, so reading a result can itself send a signal. The chi-squared test builds
 * on the means, which are brought up to date first. Rows and the counts in FGruppenListe must
 * change together, and DoLoadComplete restores that agreement after a file is read.
 */
#include "PlotInfoRfPhi.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/LocaleFormat.h"

#include <cmath>

// The group list reports back through three callbacks. A rename is carried into every row of that
// group. The other two only leave a note, in a counter and a flag, which the setters clear before
// they call the list and read afterwards to decide whether to signal.
TPlotInfoRfPhi::TPlotInfoRfPhi()
{
    FGruppenListe.SetOnNameChange(
        [this](const std::string& AOldName, const std::string& ANewName)
        {
            for (auto& input : FInput)
                if (input->Gruppe() == AOldName)
                    input->SetGruppe(ANewName);
        });
    FGruppenListe.SetOnItemCountHasChanged([this] { ++FCountChangesGruppenListe; });
    FGruppenListe.SetOnDisplayParameterChange([this] { FOnDisplayParameterChangeCalled = true; });
    FEstimatedLine.SetColor(FColorEstimationLine);
}

TPlotInfoRfPhi::~TPlotInfoRfPhi() = default;

// Must follow every change of a row's values or of its being used. If it is left out, the getters
// go on answering from the earlier rows.
void TPlotInfoRfPhi::SetAllDirty()
{
    FStatisticsAreDirty = true;
    FMinRfMaxRfAreDirty = true;
    FChiSquaredIsDirty = true;
}

// --- life cycle ------------------------------------------------------------------------------

void TPlotInfoRfPhi::DoReset()
{
    TPlotInfoBase::DoReset();
    FInput.clear();
    FGruppenListe.Clear();
    // Goes with the emptied list: DoLoadComplete compares this number with the rows read, so a
    // leftover could pass for a count of the new file.
    FRowsCountedByGroups = 0;
    FRiLines.clear();
    FBaseAngleRad = 0;
    FScale = smLogarithmic;
    FShowVektorMittel = true;
    FShowHamonischesMittel = true;
    FColorHarmonischesMittel = 0;
    FColorVektorMittel = 0;
    FPicture = TStoredPicture();
    FShowCounts = false;
    FTheta = 0;
    // The estimation line keeps its own theta offset and colour, so both are set again together
    // with the fields of the document.
    FEstimatedLine.SetThetaOffsetRad(0);
    FRs = std::string("2"); // not = "2": GCC 12 warns falsely of an overflow there
    FShowEstimationLine = false;
    FColorEstimationLine = 0x8000;
    FEstimatedLine.SetColor(FColorEstimationLine);
    SetAllDirty();
}

void TPlotInfoRfPhi::SignalEverything()
{
    SignalUnlessSilent(FGroupListHasChanged, this);
    SignalUnlessSilent(FRfPhiListHasChanged, this);
    SignalUnlessSilent(FRiLinesHaveChanged, this);
    SignalUnlessSilent(FRsThetaHaveChanged, this);
    SignalUnlessSilent(FScaleHasChanged, this);
    SignalUnlessSilent(FStatisticsHaveChanged, this);
    SignalUnlessSilent(FEstimationHasChanged, this);
}

void TPlotInfoRfPhi::DoAfterReset()
{
    TPlotInfoBase::DoAfterReset();
    SignalEverything();
}

void TPlotInfoRfPhi::DoBeforeLoad()
{
    TPlotInfoBase::DoBeforeLoad();
    // Separators of an earlier file must not convert the texts of a file that names none.
    FDecimalSeparatorInStream.clear();
    FThousandSeparatorInStream.clear();
}

void TPlotInfoRfPhi::DoLoadComplete()
{
    TPlotInfoBase::DoLoadComplete();
    if (LoadFailed())
        return;
    // Files written before blank rows were left out may hold some; they only stood between the
    // rows. The groups are counted without them.
    const std::size_t rowsRead = FInput.size();
    std::erase_if(FInput, [](const auto& AInput) { return AInput->IsBlank(); });
    // Rows are only ever appended while a file is read, so the groups "Groups" counted are those
    // of every row when no row came after it and none went.
    if (FInput.size() != rowsRead || FRowsCountedByGroups != rowsRead)
        RecountGroups();
    // Every Ri line holds its own copy of Rs and of the theta offset. They are handed out when
    // everything has been read, so the order of the entries in the file does not matter.
    UpdateRs();
    UpdateTheta(Theta());
}

// The cached results are visited together with their dirty flags; one without the other would make
// old results look current or lose good ones. The group list is not visited here, because
// TakeOverLoaded exchanges its items separately.
template <class TVisit> void TPlotInfoRfPhi::VisitLoaded(TPlotInfoRfPhi& ALoaded, TVisit&& AVisit)
{
    AVisit(FChiSquaredIsDirty, ALoaded.FChiSquaredIsDirty);
    AVisit(FColorEstimationLine, ALoaded.FColorEstimationLine);
    AVisit(FColorHarmonischesMittel, ALoaded.FColorHarmonischesMittel);
    AVisit(FColorVektorMittel, ALoaded.FColorVektorMittel);
    AVisit(FMinRf, ALoaded.FMinRf);
    AVisit(FMaxRf, ALoaded.FMaxRf);
    AVisit(FMinRfMaxRfAreDirty, ALoaded.FMinRfMaxRfAreDirty);
    AVisit(FBaseAngleRad, ALoaded.FBaseAngleRad);
    AVisit(FRowsCountedByGroups, ALoaded.FRowsCountedByGroups);
    AVisit(FPicture, ALoaded.FPicture);
    AVisit(FInput, ALoaded.FInput);
    AVisit(FRiLines, ALoaded.FRiLines);
    AVisit(FRs, ALoaded.FRs);
    AVisit(FScale, ALoaded.FScale);
    AVisit(FSelectedEstimation, ALoaded.FSelectedEstimation);
    AVisit(FShowCounts, ALoaded.FShowCounts);
    AVisit(FShowEstimationLine, ALoaded.FShowEstimationLine);
    AVisit(FShowHamonischesMittel, ALoaded.FShowHamonischesMittel);
    AVisit(FShowVektorMittel, ALoaded.FShowVektorMittel);
    AVisit(FStatisticsAreDirty, ALoaded.FStatisticsAreDirty);
    AVisit(FQuadranten, ALoaded.FQuadranten);
    AVisit(FHarmonischesMittel, ALoaded.FHarmonischesMittel);
    AVisit(FTheta, ALoaded.FTheta);
    AVisit(FVektorMittel, ALoaded.FVektorMittel);
    AVisit(FSymmetrieIndexCalc, ALoaded.FSymmetrieIndexCalc);
    AVisit(FSymmetrieIndexLisle90, ALoaded.FSymmetrieIndexLisle90);
    AVisit(FSymmetrieIndexLisle95, ALoaded.FSymmetrieIndexLisle95);
    AVisit(FDistribution90, ALoaded.FDistribution90);
    AVisit(FDistribution95, ALoaded.FDistribution95);
    AVisit(FEstimatedLine, ALoaded.FEstimatedLine);
    AVisit(FChiSquared, ALoaded.FChiSquared);
    AVisit(FThousandSeparatorInStream, ALoaded.FThousandSeparatorInStream);
    AVisit(FDecimalSeparatorInStream, ALoaded.FDecimalSeparatorInStream);
}

void TPlotInfoRfPhi::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    // The callbacks of a group list hold the document that set them. Only the items are exchanged,
    // so that renames and counts in this list still reach this document. The signals follow when
    // rows and groups match again.
    FGruppenListe.SwapItems(SwapLoaded(*this, ALoaded).FGruppenListe);
    SignalEverything();
}

// Returns copies, not pointers, so the looks outlive a Clear of the group list.
std::vector<TGruppenListe::TItem> TPlotInfoRfPhi::GroupLooks()
{
    std::vector<TGruppenListe::TItem> result;
    for (std::int32_t i = 0; i < FGruppenListe.Count(); ++i)
        result.push_back(*FGruppenListe.GetItemByIndex(i));
    return result;
}

// Matches by name and skips groups that no longer exist. Only symbol, size and colour are taken
// over; the count stays the one of the present rows.
void TPlotInfoRfPhi::ApplyGroupLooks(const std::vector<TGruppenListe::TItem>& ALooks)
{
    for (const auto& item : ALooks)
        if (TGruppenListe::TItem* group = FGruppenListe.GetItemByName(item.Name))
        {
            group->Symbol = item.Symbol;
            group->SymbolSize = item.SymbolSize;
            group->Color = item.Color;
        }
}

void TPlotInfoRfPhi::RecountGroups()
{
    // A file that lacks its "Groups" entry, or has rows behind it, must still leave the list
    // counting exactly the rows. For a well-formed file this gives what "Groups" read: the groups
    // in the order of their first use, with the settings the file stored for them.
    const std::vector<TGruppenListe::TItem> looks = GroupLooks();
    FGruppenListe.Clear();
    for (const auto& input : FInput)
        FGruppenListe.Add(input->Gruppe());
    ApplyGroupLooks(looks);
}

// --- rows ------------------------------------------------------------------------------------

TEllipseInput& TPlotInfoRfPhi::NewInput()
{
    auto input = std::make_unique<TEllipseInput>();
    input->SetShow(true);
    input->SetBaseAngle(BaseAngleRad());
    // A new row belongs to the group with the empty name and is counted there at once, so that a
    // later SetGruppe or Remove takes away a count that was really added.
    FGruppenListe.Add("");
    FInput.push_back(std::move(input));
    // The row lives on the heap, so this reference stays valid when FInput grows, until the row
    // itself is erased.
    return *FInput.back();
}

// Appends rows until AIndex exists: with 2 rows, index 5 adds four. AIndex must be 0 or more,
// because the callers use it as a position in FInput straight afterwards.
void TPlotInfoRfPhi::AddMissingInputs(std::int32_t AIndex)
{
    while (AIndex >= GetCount())
        NewInput();
}

// Not const, because asking for a row beyond the end creates it, as in GetSPhi and GetShow. Rows
// that come into being this way send no signal and do not mark the document as unsaved.
std::string TPlotInfoRfPhi::GetSRf(std::int32_t AIndex)
{
    AddMissingInputs(AIndex);
    return FInput[static_cast<std::size_t>(AIndex)]->SRf();
}

std::string TPlotInfoRfPhi::GetSPhi(std::int32_t AIndex)
{
    AddMissingInputs(AIndex);
    return FInput[static_cast<std::size_t>(AIndex)]->SPhi();
}

bool TPlotInfoRfPhi::GetShow(std::int32_t AIndex)
{
    AddMissingInputs(AIndex);
    return FInput[static_cast<std::size_t>(AIndex)]->Show();
}

std::string TPlotInfoRfPhi::GetGruppe(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        return {};
    return FInput[static_cast<std::size_t>(AIndex)]->Gruppe();
}

// Unlike GetShow this adds no rows: an index outside the list counts as not shown.
bool TPlotInfoRfPhi::GetShowOf(std::int32_t AIndex) const
{
    return AIndex >= 0 && AIndex < GetCount() && FInput[static_cast<std::size_t>(AIndex)]->Show();
}

bool TPlotInfoRfPhi::GetValid(std::int32_t AIndex) const
{
    return AIndex >= 0 && AIndex < GetCount() && FInput[static_cast<std::size_t>(AIndex)]->GetValid();
}

// An unusable row and an index outside the list both give 0, so a caller that computes with the
// value has to ask GetValid first.
double TPlotInfoRfPhi::GetRf(std::int32_t AIndex) const
{
    return GetValid(AIndex) ? FInput[static_cast<std::size_t>(AIndex)]->Rf() : 0.0;
}

double TPlotInfoRfPhi::GetPhi(std::int32_t AIndex) const
{
    return GetValid(AIndex) ? FInput[static_cast<std::size_t>(AIndex)]->Phi() : 0.0;
}

std::string TPlotInfoRfPhi::GetInvalidReason(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        return {};
    return FInput[static_cast<std::size_t>(AIndex)]->InvalidReason();
}

// Finds the rows the user wants shown but which cannot be used. With row 0 valid, row 1 hidden and
// rows 2 and 3 shown but invalid, Count is 2 and First is 2.
TPlotInfoRfPhi::TLeftOut TPlotInfoRfPhi::GetLeftOut() const
{
    TLeftOut result;
    for (std::int32_t i = 0; i < GetCount(); ++i)
    {
        const TEllipseInput& input = *FInput[static_cast<std::size_t>(i)];
        if (!input.Show() || input.GetValid())
            continue;
        if (result.Count++ == 0)
            result.First = i;
    }
    return result;
}

TEllipseInfo TPlotInfoRfPhi::GetEllipse(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        return {};
    return FInput[static_cast<std::size_t>(AIndex)]->Ellipse();
}

void TPlotInfoRfPhi::SignalRowChange(bool AGroupsChanged)
{
    SetDataIsUnsavedAndSignal(true);
    SignalUnlessSilent(FRfPhiListHasChanged, this);
    if (AGroupsChanged)
        SignalUnlessSilent(FGroupListHasChanged, this);
}

void TPlotInfoRfPhi::SetSRf(std::int32_t AIndex, const std::string& AText)
{
    // Cleared before AddMissingInputs, since each row added there already changes the group counts
    // and must lead to a group signal.
    FCountChangesGruppenListe = 0;
    const bool existed = AIndex < GetCount();
    AddMissingInputs(AIndex);
    TEllipseInput& input = *FInput[static_cast<std::size_t>(AIndex)];
    // A row just created has an empty text. Without the test of existed, setting an empty text
    // would return here and the new rows would go unannounced.
    if (existed && input.SRf() == AText)
        return;
    input.SetSRf(AText);
    SetAllDirty();
    SignalRowChange(FCountChangesGruppenListe > 0);
}

void TPlotInfoRfPhi::SetSPhi(std::int32_t AIndex, const std::string& AText)
{
    FCountChangesGruppenListe = 0;
    const bool existed = AIndex < GetCount();
    AddMissingInputs(AIndex);
    TEllipseInput& input = *FInput[static_cast<std::size_t>(AIndex)];
    if (existed && input.SPhi() == AText)
        return;
    input.SetSPhi(AText);
    // Whether a row counts depends on its phi as well: the estimate's Rf range changes with it.
    SetAllDirty();
    SignalRowChange(FCountChangesGruppenListe > 0);
}

void TPlotInfoRfPhi::SetShow(std::int32_t AIndex, bool AValue)
{
    FCountChangesGruppenListe = 0;
    const bool existed = AIndex < GetCount();
    AddMissingInputs(AIndex);
    TEllipseInput& input = *FInput[static_cast<std::size_t>(AIndex)];
    if (existed && input.Show() == AValue)
        return;
    input.SetShow(AValue);
    SetAllDirty();
    SignalRowChange(FCountChangesGruppenListe > 0);
}

void TPlotInfoRfPhi::SetGruppe(std::int32_t AIndex, const std::string& AName)
{
    FCountChangesGruppenListe = 0;
    AddMissingInputs(AIndex);
    TEllipseInput& input = *FInput[static_cast<std::size_t>(AIndex)];
    // A copy is needed: renaming the group below changes the name inside this row through the
    // callback set in the constructor.
    const std::string oldName = input.Gruppe();
    const TGruppenListe::TItem* oldGroup = FGruppenListe.GetItemByName(oldName);
    // A row alone in group A that gets the unused name B renames the group. If A has two rows, or
    // B exists already, the row moves from one count to the other and takes on the looks of the
    // group it joins.
    if (oldName != AName && oldGroup != nullptr && oldGroup->Count == 1 && FGruppenListe.IndexOf(AName) < 0)
    {
        // The row's own group follows it with its colour, symbol and size.
        FGruppenListe.SetItem(FGruppenListe.IndexOf(oldName), AName);
        // Raised by hand, so that the group signal below goes out even if the rename reports no
        // change of a count.
        ++FCountChangesGruppenListe;
    }
    else
    {
        FGruppenListe.Remove(oldName);
        FGruppenListe.Add(AName);
    }
    input.SetGruppe(AName);
    // No cache is marked as stale here, because the calculations never look at the group of a row.
    if (oldName != AName)
    {
        SetDataIsUnsavedAndSignal(true);
        SignalUnlessSilent(FRfPhiListHasChanged, this);
    }
    if (FCountChangesGruppenListe > 0)
        SignalUnlessSilent(FGroupListHasChanged, this);
}

void TPlotInfoRfPhi::Remove(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= GetCount())
        return;
    FCountChangesGruppenListe = 0;
    // The group name comes from the row, so the count is lowered while the row still exists.
    FGruppenListe.Remove(FInput[static_cast<std::size_t>(AIndex)]->Gruppe());
    if (FCountChangesGruppenListe > 0)
        SignalUnlessSilent(FGroupListHasChanged, this);
    FInput.erase(FInput.begin() + AIndex);
    SetAllDirty();
    SignalUnlessSilent(FRfPhiListHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRfPhi::AddEllipse(const TEllipseInfo& AEllipse)
{
    FCountChangesGruppenListe = 0;
    // NewInput gives the row its reference angle and its place in the group list before the
    // ellipse is filled in.
    NewInput().SetEllipse(AEllipse);
    SetAllDirty();
    SignalRowChange(FCountChangesGruppenListe > 0);
}

// Compares folded angles, so a value that folds to the present one leaves everything alone. The
// value is stored as given, and the rows get the folded one from BaseAngleRad().
void TPlotInfoRfPhi::SetBaseAngleRad(double AValue)
{
    if (std::fabs(BaseAngleRad() - FoldAxisAngle(AValue, CPi)) < 1e-9)
        return;
    FBaseAngleRad = AValue;
    for (auto& input : FInput)
        input->SetBaseAngle(BaseAngleRad());
    // Means and chi-squared test depend on phi and must be redone. The range of Rf is not marked,
    // since the reference angle does not enter it.
    FStatisticsAreDirty = true;
    FChiSquaredIsDirty = true;
    SignalUnlessSilent(FRfPhiListHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

// --- groups ----------------------------------------------------------------------------------

void TPlotInfoRfPhi::SetGruppenName(std::int32_t AIndex, const std::string& AName)
{
    if (FGruppenListe.GetItem(AIndex) == AName)
        return;
    // The name callback carries the new name into the rows, which is why the row list is signalled
    // as well as the group list.
    FGruppenListe.SetItem(AIndex, AName);
    SetDataIsUnsavedAndSignal(true);
    SignalUnlessSilent(FGroupListHasChanged, this);
    SignalUnlessSilent(FRfPhiListHasChanged, this);
}

void TPlotInfoRfPhi::SetGruppenColor(std::int32_t AIndex, TGraphicsColor AValue)
{
    // Cleared first, as it may still be set from an earlier call. The list sets it through its
    // callback when the colour really changes; otherwise the method ends without a signal. Symbol
    // and size work the same way.
    FOnDisplayParameterChangeCalled = false;
    FGruppenListe.SetColor(AIndex, AValue);
    if (!FOnDisplayParameterChangeCalled)
        return;
    SetDataIsUnsavedAndSignal(true);
    SignalUnlessSilent(FGroupListHasChanged, this);
}

void TPlotInfoRfPhi::SetGruppenSymbol(std::int32_t AIndex, TSymbol AValue)
{
    FOnDisplayParameterChangeCalled = false;
    FGruppenListe.SetSymbol(AIndex, AValue);
    if (!FOnDisplayParameterChangeCalled)
        return;
    SetDataIsUnsavedAndSignal(true);
    SignalUnlessSilent(FGroupListHasChanged, this);
}

void TPlotInfoRfPhi::SetGruppenSymbolSize(std::int32_t AIndex, TSymbolSize AValue)
{
    FOnDisplayParameterChangeCalled = false;
    FGruppenListe.SetSymbolSize(AIndex, AValue);
    if (!FOnDisplayParameterChangeCalled)
        return;
    SetDataIsUnsavedAndSignal(true);
    SignalUnlessSilent(FGroupListHasChanged, this);
}

// --- Ri lines --------------------------------------------------------------------------------

std::string TPlotInfoRfPhi::GetRiLinesValue(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCountRiLines())
        return {};
    return FRiLines[static_cast<std::size_t>(AIndex)]->Ri();
}

TGraphicsColor TPlotInfoRfPhi::GetRiLinesColor(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCountRiLines())
        return 0xFFFFFF;
    return FRiLines[static_cast<std::size_t>(AIndex)]->Color();
}

bool TPlotInfoRfPhi::GetRiLinesShow(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCountRiLines())
        return false;
    return FRiLines[static_cast<std::size_t>(AIndex)]->Show();
}

TRfPhiArray TPlotInfoRfPhi::GetRiLineArray(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= GetCountRiLines())
        return {};
    return FRiLines[static_cast<std::size_t>(AIndex)]->GetLine();
}

void TPlotInfoRfPhi::SetRiLinesValue(std::int32_t AIndex, const std::string& AValue)
{
    // The index is tested first, so the comparison with the present text never reaches outside the
    // list. The same holds for colour and visibility below.
    if (AIndex < 0 || AIndex >= GetCountRiLines() || FRiLines[static_cast<std::size_t>(AIndex)]->Ri() == AValue)
        return;
    FRiLines[static_cast<std::size_t>(AIndex)]->SetRi(AValue);
    SignalUnlessSilent(FRiLinesHaveChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRfPhi::SetRiLinesColor(std::int32_t AIndex, TGraphicsColor AValue)
{
    if (AIndex < 0 || AIndex >= GetCountRiLines() || FRiLines[static_cast<std::size_t>(AIndex)]->Color() == AValue)
        return;
    FRiLines[static_cast<std::size_t>(AIndex)]->SetColor(AValue);
    SignalUnlessSilent(FRiLinesHaveChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRfPhi::SetRiLinesShow(std::int32_t AIndex, bool AValue)
{
    if (AIndex < 0 || AIndex >= GetCountRiLines() || FRiLines[static_cast<std::size_t>(AIndex)]->Show() == AValue)
        return;
    FRiLines[static_cast<std::size_t>(AIndex)]->SetShow(AValue);
    SignalUnlessSilent(FRiLinesHaveChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRfPhi::AddRiLine()
{
    auto line = std::make_unique<TRiLine>();
    line->SetColor(0);
    // The new line gets the present Rs and theta here, because UpdateRs and UpdateTheta reach only
    // lines already in the list.
    line->SetRs(TakenOrZero(qkRatio, FRs));
    line->SetThetaOffsetRad(Theta() * CDegToRad);
    double m = 0;
    // Finds the highest Ri in use, from which the next step follows. Without lines it stays 0 and
    // the first line gets 1.3.
    for (const auto& other : FRiLines)
        m = std::max(m, TakenOrZero(qkRatio, other->Ri()));
    const TFormatSettings settings = LocaleFormatSettings();
    if (m < 1.3)
        line->SetRi(FloatToStr(1.3, settings));
    else if (m < 1.5)
        line->SetRi(FloatToStr(1.5, settings));
    else
        line->SetRi(Format("%.1f", {std::trunc(m) + 1}, settings));
    FRiLines.push_back(std::move(line));
    SetDataIsUnsavedAndSignal(true);
    SignalUnlessSilent(FRiLinesHaveChanged, this);
}

void TPlotInfoRfPhi::RemoveRiLine(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= GetCountRiLines())
        return;
    FRiLines.erase(FRiLines.begin() + AIndex);
    SignalUnlessSilent(FRiLinesHaveChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRfPhi::UpdateRs()
{
    const double rs = TakenOrZero(qkRatio, FRs);
    for (auto& line : FRiLines)
        line->SetRs(rs);
}

// Takes whole degrees and hands out radians. The estimation line gets the offset here too, whereas
// its Rs is set only when GetEstimationLine is called.
void TPlotInfoRfPhi::UpdateTheta(std::int32_t AValue)
{
    const double offset = AValue * CDegToRad;
    for (auto& line : FRiLines)
        line->SetThetaOffsetRad(offset);
    FEstimatedLine.SetThetaOffsetRad(offset);
}

// Compares the texts and not the numbers, so 2 and 2.0 count as different. The lines get the new
// ratio before the signals, so a listener that draws them at once sees it.
void TPlotInfoRfPhi::SetRs(const std::string& AText)
{
    if (AText == FRs)
        return;
    FRs = AText;
    UpdateRs();
    SignalUnlessSilent(FRiLinesHaveChanged, this);
    SignalUnlessSilent(FRsThetaHaveChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

// A value that folds to the present theta is ignored, for instance 100 when theta is -80.
// Otherwise the value is stored as given, while the lines get the folded one.
void TPlotInfoRfPhi::SetTheta(std::int32_t AValue)
{
    if (FoldDegreeMinus90To90(AValue) == Theta())
        return;
    FTheta = AValue;
    UpdateTheta(Theta());
    SignalUnlessSilent(FEstimationHasChanged, this);
    SignalUnlessSilent(FRiLinesHaveChanged, this);
    SetDataIsUnsavedAndSignal(true);
    SignalUnlessSilent(FRsThetaHaveChanged, this);
}

// --- display settings ------------------------------------------------------------------------

void TPlotInfoRfPhi::SetScale(TScaleMode AValue)
{
    // The display setters hand their field, the new value and the broadcaster concerned to
    // ChangeSetting. None of them marks a result as stale, because the calculations do not use
    // these settings.
    ChangeSetting(FScale, AValue, FScaleHasChanged);
}

void TPlotInfoRfPhi::SetShowCounts(bool AValue)
{
    ChangeSetting(FShowCounts, AValue, FStatisticsHaveChanged);
}

void TPlotInfoRfPhi::SetShowHamonischesMittel(bool AValue)
{
    ChangeSetting(FShowHamonischesMittel, AValue, FStatisticsHaveChanged);
}

void TPlotInfoRfPhi::SetShowVektorMittel(bool AValue)
{
    ChangeSetting(FShowVektorMittel, AValue, FStatisticsHaveChanged);
}

void TPlotInfoRfPhi::SetColorHarmonischesMittel(TGraphicsColor AValue)
{
    ChangeSetting(FColorHarmonischesMittel, AValue, FStatisticsHaveChanged);
}

void TPlotInfoRfPhi::SetColorVektorMittel(TGraphicsColor AValue)
{
    ChangeSetting(FColorVektorMittel, AValue, FStatisticsHaveChanged);
}

void TPlotInfoRfPhi::SetShowEstimationLine(bool AValue)
{
    ChangeSetting(FShowEstimationLine, AValue, FEstimationHasChanged);
}

void TPlotInfoRfPhi::SetSelectedEstimation(TEstimationCase AValue)
{
    // Needs no new calculation: both cases are worked out from the same smallest and largest Rf
    // whenever an estimate is asked for.
    ChangeSetting(FSelectedEstimation, AValue, FEstimationHasChanged);
}

void TPlotInfoRfPhi::SetColorEstimationLine(TGraphicsColor AValue)
{
    ChangeSetting(FColorEstimationLine, AValue, FEstimationHasChanged);
}

// --- picture ---------------------------------------------------------------------------------

void TPlotInfoRfPhi::LoadPicture(const QString& AFileName)
{
    // The file is read before anything is assigned, so an exception leaves the old picture in
    // place.
    FPicture = TDigitizerBase::ReadPicture(AFileName);
}

void TPlotInfoRfPhi::LoadPicture(const TStoredPicture& APicture)
{
    FPicture = APicture;
}

// --- statistics ------------------------------------------------------------------------------

void TPlotInfoRfPhi::CalculateStatistics()
{
    double sumInverse = 0;
    double sumSin = 0;
    double sumCos = 0;
    std::int32_t used = 0;
    for (const auto& input : FInput)
    {
        if (!input->Show() || !input->GetValid())
            continue;
        // Collects the reciprocals for the harmonic mean: Rf values of 2 and 4 give 0.5 + 0.25,
        // and 2 / 0.75 is about 2.67.
        sumInverse = sumInverse + 1 / input->Rf();
        // Angles are doubled because an axis repeats after 180 degrees. Axes at 80 and -80 degrees
        // become 160 and -160, which average to 180 and, halved, to 90; a plain mean would give 0,
        // at right angles to that.
        sumSin = sumSin + std::sin(2 * input->Phi());
        sumCos = sumCos + std::cos(2 * input->Phi());
        ++used;
    }
    FHarmonischesMittel = sumInverse == 0 ? 0 : used / sumInverse;
    FVektorMittel = used == 0 ? 0 : std::atan2(sumSin, sumCos) / 2;

    // A second pass is needed because the rows are sorted by the means that the first one has just
    // produced.
    FQuadranten = {};
    std::int32_t n = 0;
    for (const auto& input : FInput)
    {
        if (!input->Show() || !input->GetValid())
            continue;
        // Index 1 stands for a value at or above the mean and 0 for one below it, for Rf in the
        // first index and phi in the second.
        const std::size_t r = input->Rf() >= FHarmonischesMittel ? 1 : 0;
        const std::size_t p = input->Phi() >= FVektorMittel ? 1 : 0;
        ++FQuadranten[r][p];
        ++n;
    }
    // Compares the two phi sides separately above and below the harmonic mean. Counts of 3 and 1
    // above and 2 and 2 below give 1 - (2 + 0) / 8 = 0.75; equal halves give 1, as does a table
    // without used rows.
    FSymmetrieIndexCalc =
        n == 0
            ? 1.0
            : 1 - (std::abs(FQuadranten[1][0] - FQuadranten[1][1]) + std::abs(FQuadranten[0][0] - FQuadranten[0][1])) /
                      static_cast<double>(n);
    FSymmetrieIndexLisle90 = SymmetrieIndexLisle90(n, FHarmonischesMittel);
    FSymmetrieIndexLisle95 = SymmetrieIndexLisle95(n, FHarmonischesMittel);
    // An index equal to the limit already counts as asymmetric, here and in the next line.
    FDistribution90 = FSymmetrieIndexCalc <= FSymmetrieIndexLisle90 ? dAsymmetric : dSymmetric;
    FDistribution95 = FSymmetrieIndexCalc <= FSymmetrieIndexLisle95 ? dAsymmetric : dSymmetric;
    // Has to come before the signal: a listener may ask for a mean at once, and with the flag
    // still set that would start the calculation again from inside the signal.
    FStatisticsAreDirty = false;
    SignalUnlessSilent(FStatisticsHaveChanged, this);
}

// Every getter of a statistic passes through here. The first call after a change computes and
// sends the statistics signal; later ones return the stored values.
void TPlotInfoRfPhi::EnsureStatistics()
{
    if (FStatisticsAreDirty)
        CalculateStatistics();
}

// Each used row adds one to a quadrant, so a positive count means that at least one row was used.
// It separates a mean that happens to be 0 from one that does not exist.
bool TPlotInfoRfPhi::GetStatisticsDefined()
{
    EnsureStatistics();
    for (const auto& row : FQuadranten)
        for (const std::int32_t count : row)
            if (count > 0)
                return true;
    return false;
}

double TPlotInfoRfPhi::GetHarmonischesMittel()
{
    EnsureStatistics();
    return FHarmonischesMittel;
}

double TPlotInfoRfPhi::GetVektorMittelRad()
{
    EnsureStatistics();
    return FVektorMittel;
}

std::int32_t TPlotInfoRfPhi::GetCountInQuadrant(TQuadrantLocationHarmonic ARfPosition,
                                                TQuadrantLocationVector APhiPosition)
{
    EnsureStatistics();
    // The enum values serve directly as indexes, so they must number the side below the mean as 0
    // and the side at or above it as 1, as CalculateStatistics fills them.
    return FQuadranten[static_cast<std::size_t>(ARfPosition)][static_cast<std::size_t>(APhiPosition)];
}

double TPlotInfoRfPhi::GetSymmetrieIndexCalc()
{
    EnsureStatistics();
    return FSymmetrieIndexCalc;
}

double TPlotInfoRfPhi::GetSymmetrieIndexLisle90()
{
    EnsureStatistics();
    return FSymmetrieIndexLisle90;
}

double TPlotInfoRfPhi::GetSymmetrieIndexLisle95()
{
    EnsureStatistics();
    return FSymmetrieIndexLisle95;
}

TDistribution TPlotInfoRfPhi::GetDistribution90()
{
    EnsureStatistics();
    return FDistribution90;
}

TDistribution TPlotInfoRfPhi::GetDistribution95()
{
    EnsureStatistics();
    return FDistribution95;
}

// --- estimate --------------------------------------------------------------------------------

void TPlotInfoRfPhi::CalculateMaxRfMinRf()
{
    // If no row is used the maximum stays 0, which the estimates take as the sign that there is
    // nothing to estimate from.
    FMaxRf = 0;
    FMinRf = 2147483647.0;
    for (const auto& input : FInput)
    {
        if (!input->Show() || !input->GetValid())
            continue;
        FMaxRf = std::max(FMaxRf, input->Rf());
        FMinRf = std::min(FMinRf, input->Rf());
    }
    FMinRfMaxRfAreDirty = false;
}

// The largest Rf is taken as Rs * Ri and the smallest as the greater of the two divided by the
// lesser. With 6 and 1.5 and Rs below Ri, Rs is the root of 6 / 1.5 = 4, which is 2; in the other
// case it is the root of 6 * 1.5 = 9, which is 3.
double TPlotInfoRfPhi::GetEstimatedRs(TEstimationCase ACase)
{
    if (FMinRfMaxRfAreDirty)
        CalculateMaxRfMinRf();
    // Tested before the empty case, so an unexpected value throws even when there are no rows.
    if (ACase != ecRsSmallerThanRiMax && ACase != ecRsGreaterThanRiMax)
        throw Exception(Format("Unerwarteter EstimationCase (%d) in GetEstimatedRs", {std::int64_t{ACase}}));
    if (FMaxRf == 0)
        return 1.0;
    return ACase == ecRsSmallerThanRiMax ? std::sqrt(FMaxRf / FMinRf) : std::sqrt(FMaxRf * FMinRf);
}

// The counterpart of GetEstimatedRs with the two roots exchanged: for 6 and 1.5 it gives 3 where
// Rs is 2, and 2 where Rs is 3.
double TPlotInfoRfPhi::GetEstimatedRi(TEstimationCase ACase)
{
    if (FMinRfMaxRfAreDirty)
        CalculateMaxRfMinRf();
    if (ACase != ecRsSmallerThanRiMax && ACase != ecRsGreaterThanRiMax)
        throw Exception(Format("Unerwarteter EstimationCase (%d) in GetEstimatedRi", {std::int64_t{ACase}}));
    if (FMaxRf == 0)
        return 1.0;
    return ACase == ecRsSmallerThanRiMax ? std::sqrt(FMaxRf * FMinRf) : std::sqrt(FMaxRf / FMinRf);
}

// Refills one shared line at each call, so a reference kept by the caller shows the values of the
// latest call. Its theta offset is not set here, as UpdateTheta keeps it current.
TRiLine& TPlotInfoRfPhi::GetEstimationLine()
{
    FEstimatedLine.SetRs(GetEstimatedRs(FSelectedEstimation));
    FEstimatedLine.SetRi(Format("%.2f", {GetEstimatedRi(FSelectedEstimation)}, LocaleFormatSettings()));
    FEstimatedLine.SetColor(FColorEstimationLine);
    return FEstimatedLine;
}

// --- chi-squared test ------------------------------------------------------------------------

void TPlotInfoRfPhi::CalculateChiSquared()
{
    // The rows enter the test as angles from the direction at right angles to the vector mean:
    // with a mean of 20 degrees the reference is 110, and a row at 30 enters as -80. Asking for
    // the mean also refreshes stale statistics.
    const double reference = GetVektorMittelRad() + CPi / 2;
    FChiSquaredMarkers.clear();
    for (const auto& input : FInput)
        if (input->Show() && input->GetValid())
            FChiSquaredMarkers.push_back(TChiSquaredWinkel::Create(input->Phi() - reference, input->Rf()));
    CalculateChiSquaredTest(FChiSquaredMarkers, GetHarmonischesMittel(), FChiSquared);
    // Without used rows the flag stays set, so the next query computes again.
    if (!FChiSquaredMarkers.empty())
        FChiSquaredIsDirty = false;
}

// The test rests on both means as well as on the rows, so whatever marks the statistics as stale
// must mark this flag too, as SetAllDirty and SetBaseAngleRad do.
void TPlotInfoRfPhi::EnsureChiSquared()
{
    if (FChiSquaredIsDirty)
        CalculateChiSquared();
}

double TPlotInfoRfPhi::GetChiSquaredRs()
{
    EnsureChiSquared();
    return FChiSquared.RsChiSquared;
}

std::int32_t TPlotInfoRfPhi::GetChiSquaredFreiheitsgrade()
{
    EnsureChiSquared();
    return FChiSquared.Freiheitsgrade;
}

double TPlotInfoRfPhi::GetChiSquaredMinSum()
{
    EnsureChiSquared();
    return FChiSquared.MinSum;
}

double TPlotInfoRfPhi::GetChiSquaredMaxSum()
{
    EnsureChiSquared();
    return FChiSquared.MaxSum;
}

double TPlotInfoRfPhi::GetChiSquaredHighestRs()
{
    EnsureChiSquared();
    return FChiSquared.HighestRs;
}

double TPlotInfoRfPhi::GetChiSquaredLowestRs()
{
    EnsureChiSquared();
    return FChiSquared.LowestRs;
}

std::int32_t TPlotInfoRfPhi::GetChiSquaredResultCount()
{
    EnsureChiSquared();
    return static_cast<std::int32_t>(FChiSquared.Results.size());
}

// The list is brought up to date before the index is tested, so an index taken from an earlier
// count may throw after the rows have changed.
TChiQuadratTestResult TPlotInfoRfPhi::GetChiSquaredResult(std::int32_t AIndex)
{
    EnsureChiSquared();
    if (AIndex < 0 || AIndex >= static_cast<std::int32_t>(FChiSquared.Results.size()))
        throw EListError(Format("Index %d außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
    return FChiSquared.Results[static_cast<std::size_t>(AIndex)];
}

double TPlotInfoRfPhi::GetChiSquaredLimit90()
{
    // The limit depends on the degrees of freedom, so asking for it can run the whole test first.
    return ChiSquaredLimit90(GetChiSquaredFreiheitsgrade());
}

double TPlotInfoRfPhi::GetChiSquaredLimit95()
{
    return ChiSquaredLimit95(GetChiSquaredFreiheitsgrade());
}

// --- tables ----------------------------------------------------------------------------------

void TPlotInfoRfPhi::ImportRow(const TDataImportContainer& AContainer, std::int32_t ARow, std::int32_t& ATargetRow)
{
    const int cols = AContainer.GetColCount();
    const auto trimmed = [&AContainer, ARow](int ACol)
    {
        const std::string_view text = AContainer.GetText(ARow, ACol);
        const auto first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos)
            return std::string();
        const auto last = text.find_last_not_of(" \t\r\n");
        return std::string(text.substr(first, last - first + 1));
    };
    int col = 0;
    // Moves the shared col past each number it finds, so the second call goes on behind the first
    // number and the search for the group goes on behind the second. The cells Korn, 2, 35, an
    // empty one and A give Rf 2, phi 35 and group A.
    const auto nextNumber = [&]() -> int
    {
        for (; col < cols; ++col)
            if (AContainer.GetIsFloat(ARow, col))
                return col++;
        return -1;
    };
    const int rfCol = nextNumber();
    if (rfCol < 0)
        // Titles and notes between the rows hold no number.
        return;
    const int phiCol = nextNumber();
    std::string rf;
    std::string phi;
    std::string group;
    if (phiCol >= 0)
    {
        rf = AContainer.GetText(ARow, rfCol);
        phi = AContainer.GetText(ARow, phiCol);
        for (; col < cols && group.empty(); ++col)
            group = trimmed(col);
    }
    else
    {
        // A row with one number beside other texts, such as one whose Rf is not a number, is read
        // as the window copies its rows: Rf, phi and group. Skipped, it was lost by Copy and
        // Insert. A lone number is no row.
        int filled = 0;
        for (int cell = 0; cell < cols; ++cell)
            filled += trimmed(cell).empty() ? 0 : 1;
        // Two filled cells also prove that column 1 exists, which the fixed columns below rely on.
        if (filled < 2)
            return;
        rf = AContainer.GetText(ARow, 0);
        phi = AContainer.GetText(ARow, 1);
        group = cols > 2 ? trimmed(2) : std::string();
    }
    // The first setter creates the row when ATargetRow is the current count, and the next two fill
    // the same row. The target moves on only for rows taken, so skipped ones leave no gaps.
    SetSRf(ATargetRow, rf);
    SetSPhi(ATargetRow, phi);
    SetGruppe(ATargetRow, group);
    ++ATargetRow;
}

void TPlotInfoRfPhi::DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode)
{
    TPlotInfoBase::DoImportData(AContainer, AImportMode);
    // Each imported row passes through three setters that signal on their own, so both lists
    // collect their signals until the import is finished.
    FRfPhiListHasChanged.StartCollectingSignals();
    FGroupListHasChanged.StartCollectingSignals();
    try
    {
        bool emptied = false;
        // Groups that come back with the new rows keep their colour, symbol and size.
        std::vector<TGruppenListe::TItem> looks;
        if (AImportMode == imReplace && !FInput.empty())
        {
            emptied = true;
            // Must come before the group list is emptied; when rows are only appended, looks stays
            // empty and ApplyGroupLooks does nothing.
            looks = GroupLooks();
            FInput.clear();
            FGruppenListe.Clear();
            SetAllDirty();
            SignalUnlessSilent(FRfPhiListHasChanged, this);
            SignalUnlessSilent(FGroupListHasChanged, this);
        }
        // Taken after the emptying: it is 0 when rows are replaced and otherwise the first place
        // behind the existing rows.
        std::int32_t target = GetCount();
        const std::int32_t first = target;
        FInput.reserve(FInput.size() + static_cast<std::size_t>(AContainer.GetRowCount()));
        for (int row = 0; row < AContainer.GetRowCount(); ++row)
            ImportRow(AContainer, row, target);
        // Done before the collecting ends, so listeners called then find the groups with their old
        // looks.
        ApplyGroupLooks(looks);
        FRfPhiListHasChanged.StopCollectingSignals();
        FGroupListHasChanged.StopCollectingSignals();
        // Replacing rows by a table without any usable row is a change as well, which the target
        // alone would not show.
        if (target > first || emptied)
            SetDataIsUnsavedAndSignal(true);
    }
    catch (...)
    {
        // Both lists must leave the collecting state on this path too, or their later signals
        // would go on being held back. The exception is then passed on to the caller.
        FRfPhiListHasChanged.StopCollectingSignals();
        FGroupListHasChanged.StopCollectingSignals();
        throw;
    }
}

// Exports every row, hidden and invalid ones included, with its texts as entered. The column order
// Rf, phi, group is the one ImportRow falls back on for rows with a single number.
std::unique_ptr<TDataImportContainer> TPlotInfoRfPhi::CreateExportData()
{
    auto result = std::make_unique<TDataImportContainer>(GetCount(), 3);
    for (std::int32_t i = 0; i < GetCount(); ++i)
    {
        const TEllipseInput& input = *FInput[static_cast<std::size_t>(i)];
        result->SetText(i, 0, input.SRf());
        result->SetText(i, 1, input.SPhi());
        result->SetText(i, 2, input.Gruppe());
    }
    return result;
}

std::unique_ptr<TDataImportContainer> TPlotInfoRfPhi::CreateDataImportContainer(const TFormatSettings& ASettings)
{
    auto result = std::make_unique<TDataImportContainer>(6, 2);
    // One flag serves all the derived values, because means, estimates and chi-squared test use
    // the same rows. Without it, the estimates of an empty table would appear as 1.0.
    const bool defined = GetStatisticsDefined();
    const auto value = [&](const char* AFormat, double AValue)
    { return FormatDefined(AFormat, defined ? std::optional<double>(AValue) : std::nullopt, ASettings); };
    result->SetText(0, 0, Tr("RfPhi", "Vektormittel"));
    result->SetText(0, 1, value("%.1f°", GetVektorMittelRad() / CDegToRad));
    result->SetText(1, 0, Tr("RfPhi", "Harmonisches Mittel"));
    result->SetText(1, 1, value("%.1f", GetHarmonischesMittel()));
    result->SetText(2, 0, Tr("RfPhi", "geschätztes Rs"));
    result->SetText(2, 1, value("%.1f", GetEstimatedRs(FSelectedEstimation)));
    result->SetText(3, 0, Tr("RfPhi", "geschätztes Ri"));
    result->SetText(3, 1, value("%.1f", GetEstimatedRi(FSelectedEstimation)));
    result->SetText(4, 0, Tr("RfPhi", "Rs aus Chi²"));
    result->SetText(4, 1, value("%.1f", GetChiSquaredRs()));
    result->SetText(5, 0, Tr("RfPhi", "Referenzwinkel"));
    // Printed without the defined test, since the reference angle is a setting and exists without
    // any rows.
    result->SetText(5, 1, Format("%.0f°", {BaseAngleRad() / CDegToRad}, ASettings));
    return result;
}
