#pragma once

// The document of the Rf/phi method: measured rows (typed, pasted or digitised on a photograph),
// their groups with display settings, the Ri lines with the strain ratio Rs and rotation Theta
// they are drawn for, and the diagram's display settings. From the used rows (valid and active)
// it derives, lazily, the harmonic and vector means, the quadrant counts with Lisle's symmetry
// index, the Rs/Ri estimate from the extreme Rf values and the chi-squared estimate of Rs.
//
// Three dirty flags (statistics, Rf range, chi-squared) are set by every change of what they
// depend on and cleared only by their recomputation, so a burst of edits recomputes once, at the
// next query. Every broadcaster is signalled with the document as payload, except the single
// signal that ends an import (none). Saved as ".rfphi" files of version "1.0".

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Linear.h"
#include "Mathematik/MyMathRoutines.h"
#include "Mathematik/RfPhi.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Strain/RfPhiRecords.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Stand for the document's two lists on the reading stack and in the writer registry.
class TRiLineListTag : public TObject
{
public:
    const char* ClassName() const override { return "TRiLineList"; }
};

class TEllipseInputListTag : public TObject
{
public:
    const char* ClassName() const override { return "TEllipseInputList"; }
};

class TPlotInfoRfPhi : public TPlotInfoKind<TPlotInfoRfPhi>
{
public:
    TPlotInfoRfPhi();
    ~TPlotInfoRfPhi() override;

    const char* ClassName() const override { return "TPlotInfoRfPhi"; }

    TBroadcaster& EstimationHasChanged() { return FEstimationHasChanged; }
    TBroadcaster& GroupListHasChanged() { return FGroupListHasChanged; }
    TBroadcaster& RfPhiListHasChanged() { return FRfPhiListHasChanged; }
    TBroadcaster& RiLinesHaveChanged() { return FRiLinesHaveChanged; }
    TBroadcaster& RsThetaHaveChanged() { return FRsThetaHaveChanged; }
    TBroadcaster& ScaleHasChanged() { return FScaleHasChanged; }
    TBroadcaster& StatisticsHaveChanged() { return FStatisticsHaveChanged; }

    // --- rows (index from 0) ---
    std::int32_t GetCount() const { return static_cast<std::int32_t>(FInput.size()); }
    // Appends active rows with the empty group and the document's base angle up to AIndex.
    void AddMissingInputs(std::int32_t AIndex);
    // These three create the rows up to AIndex first.
    std::string GetSRf(std::int32_t AIndex);
    std::string GetSPhi(std::int32_t AIndex);
    bool GetShow(std::int32_t AIndex);
    // Empty past the end (no row is created).
    std::string GetGruppe(std::int32_t AIndex) const;
    // The row's active flag without creating rows: False past the end.
    bool GetShowOf(std::int32_t AIndex) const;
    // 0 unless the row exists and is valid; phi in radians.
    double GetRf(std::int32_t AIndex) const;
    double GetPhi(std::int32_t AIndex) const;
    bool GetValid(std::int32_t AIndex) const;
    // Why the row is not valid, in the interface language; empty for a valid row or past the end.
    std::string GetInvalidReason(std::int32_t AIndex) const;
    // The active rows that are not valid, which every statistic leaves out: how many, and the
    // first of them (-1 for none).
    struct TLeftOut
    {
        std::int32_t Count = 0;
        std::int32_t First = -1;
    };
    TLeftOut GetLeftOut() const;
    TEllipseInfo GetEllipse(std::int32_t AIndex) const;
    void SetSRf(std::int32_t AIndex, const std::string& AText);
    void SetSPhi(std::int32_t AIndex, const std::string& AText);
    void SetShow(std::int32_t AIndex, bool AValue);
    void SetGruppe(std::int32_t AIndex, const std::string& AName);
    void Remove(std::int32_t AIndex);
    void AddEllipse(const TEllipseInfo& AEllipse);
    // Within -pi/2..pi/2 whatever the file holds; what the file holds is written back unchanged until
    // the angle is set.
    double BaseAngleRad() const { return FoldAxisAngle(FBaseAngleRad, CPi); }
    void SetBaseAngleRad(double AValue);

    // --- groups (index from 0; a bad index raises the group list's EListError) ---
    std::int32_t GetCountGruppen() const { return FGruppenListe.Count(); }
    std::string GetGruppenName(std::int32_t AIndex) const { return FGruppenListe.GetItem(AIndex); }
    TGraphicsColor GetGruppenColor(std::int32_t AIndex) const { return FGruppenListe.GetColor(AIndex); }
    TSymbol GetGruppenSymbol(std::int32_t AIndex) const { return FGruppenListe.GetSymbol(AIndex); }
    TSymbolSize GetGruppenSymbolSize(std::int32_t AIndex) const { return FGruppenListe.GetSymbolSize(AIndex); }
    std::int32_t GruppenIndexOf(const std::string& AName) const { return FGruppenListe.IndexOf(AName); }
    // The number of rows naming the group, -1 for a bad index.
    std::int32_t GetGruppenRefCount(std::int32_t AIndex) const { return FGruppenListe.GetRefCount(AIndex); }
    void SetGruppenName(std::int32_t AIndex, const std::string& AName);
    void SetGruppenColor(std::int32_t AIndex, TGraphicsColor AValue);
    void SetGruppenSymbol(std::int32_t AIndex, TSymbol AValue);
    void SetGruppenSymbolSize(std::int32_t AIndex, TSymbolSize AValue);

    // --- Ri lines (index from 0; outside the list neutral values) ---
    std::int32_t GetCountRiLines() const { return static_cast<std::int32_t>(FRiLines.size()); }
    std::string GetRiLinesValue(std::int32_t AIndex) const;
    TGraphicsColor GetRiLinesColor(std::int32_t AIndex) const;
    bool GetRiLinesShow(std::int32_t AIndex) const;
    TRfPhiArray GetRiLineArray(std::int32_t AIndex);
    void SetRiLinesValue(std::int32_t AIndex, const std::string& AValue);
    void SetRiLinesColor(std::int32_t AIndex, TGraphicsColor AValue);
    void SetRiLinesShow(std::int32_t AIndex, bool AValue);
    // Black, for the document's Rs and Theta, Ri 1.3, 1.5, then the next whole number.
    void AddRiLine();
    void RemoveRiLine(std::int32_t AIndex);
    const std::string& Rs() const { return FRs; }
    void SetRs(const std::string& AText);
    // Within -90..90 whatever the file holds (the rotation the Ri lines are drawn at); what the
    // file holds is written back unchanged until Theta is set.
    std::int32_t Theta() const { return FoldDegreeMinus90To90(FTheta); }
    void SetTheta(std::int32_t AValue);

    // --- display settings ---
    TScaleMode Scale() const { return FScale; }
    void SetScale(TScaleMode AValue);
    bool ShowCounts() const { return FShowCounts; }
    void SetShowCounts(bool AValue);
    bool ShowHamonischesMittel() const { return FShowHamonischesMittel; }
    void SetShowHamonischesMittel(bool AValue);
    bool ShowVektorMittel() const { return FShowVektorMittel; }
    void SetShowVektorMittel(bool AValue);
    TGraphicsColor ColorHarmonischesMittel() const { return FColorHarmonischesMittel; }
    void SetColorHarmonischesMittel(TGraphicsColor AValue);
    TGraphicsColor ColorVektorMittel() const { return FColorVektorMittel; }
    void SetColorVektorMittel(TGraphicsColor AValue);
    bool ShowEstimationLine() const { return FShowEstimationLine; }
    void SetShowEstimationLine(bool AValue);
    TEstimationCase SelectedEstimation() const { return FSelectedEstimation; }
    void SetSelectedEstimation(TEstimationCase AValue);
    TGraphicsColor ColorEstimationLine() const { return FColorEstimationLine; }
    void SetColorEstimationLine(TGraphicsColor AValue);

    // --- picture: neither signals nor marks unsaved; the callers do what follows ---
    const TStoredPicture& Picture() const { return FPicture; }
    bool HasPicture() const { return !FPicture.IsNull(); }
    // Reads through TDigitizerBase::ReadPicture (PNG, JPEG, BMP; a clear error naming the file).
    void LoadPicture(const QString& AFileName);
    // Takes the picture (a stored one shares its bytes with APicture).
    void LoadPicture(const TStoredPicture& APicture);

    // --- statistics (recomputed on query when dirty) ---
    // Whether any ellipse is used (shown and valid): without one the means, the symmetry index with
    // its verdicts and the estimate keep their neutral values, which describe no data.
    bool GetStatisticsDefined();
    double GetHarmonischesMittel();
    double GetVektorMittelRad();
    std::int32_t GetCountInQuadrant(TQuadrantLocationHarmonic ARfPosition, TQuadrantLocationVector APhiPosition);
    double GetSymmetrieIndexCalc();
    double GetSymmetrieIndexLisle90();
    double GetSymmetrieIndexLisle95();
    TDistribution GetDistribution90();
    TDistribution GetDistribution95();

    // --- estimate ---
    double GetEstimatedRs(TEstimationCase ACase);
    double GetEstimatedRi(TEstimationCase ACase);
    // The estimate's Ri line for the selected case, its curve recomputed only when it changed.
    TRiLine& GetEstimationLine();

    // --- chi-squared test (recomputed on query when dirty) ---
    double GetChiSquaredRs();
    std::int32_t GetChiSquaredFreiheitsgrade();
    double GetChiSquaredMinSum();
    double GetChiSquaredMaxSum();
    double GetChiSquaredHighestRs();
    double GetChiSquaredLowestRs();
    std::int32_t GetChiSquaredResultCount();
    TChiQuadratTestResult GetChiSquaredResult(std::int32_t AIndex);
    double GetChiSquaredLimit90();
    double GetChiSquaredLimit95();

    // --- tables ---
    // Rf text, phi text and group of every row.
    std::unique_ptr<TDataImportContainer> CreateExportData() override;
    // The result table (6 rows by 2 columns) in the number notation given.
    std::unique_ptr<TDataImportContainer> CreateDataImportContainer(const TFormatSettings& ASettings);

    // The separator conversion of texts read from a file (see the readers).
    std::string ConvertSeparators(const std::string& AText) const;

protected:
    void DoReset() override;
    void DoAfterReset() override;
    void DoBeforeLoad() override;
    // After a failed read nothing is computed: the load target is thrown away.
    void DoLoadComplete() override;
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    // The same readers for every version string.
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;
    void DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode) override;

private:
    friend class TPlotInfoBase;

    // AVisit(mine, ALoaded's) for everything a load reads or resets, and what is derived from it;
    // the groups are taken over item by item (their list reports to this document).
    template <class TVisit> void VisitLoaded(TPlotInfoRfPhi& ALoaded, TVisit&& AVisit);
    // Every broadcaster of the document, unless in radio silence: all may have changed.
    void SignalEverything();
    TEllipseInput& NewInput();
    // A changed display setting is stored, marks the document unsaved and is then signalled on
    // AChanged; an unchanged one does nothing.
    template <typename T> void ChangeSetting(T& AField, T AValue, TBroadcaster& AChanged)
    {
        if (AField == AValue)
            return;
        AField = AValue;
        SetDataIsUnsavedAndSignal(true);
        SignalUnlessSilent(AChanged, this);
    }
    void SetAllDirty();
    void SignalRowChange(bool AGroupsChanged);
    void UpdateRs();
    void UpdateTheta(std::int32_t AValue);
    void CalculateStatistics();
    void CalculateMaxRfMinRf();
    void CalculateChiSquared();
    void EnsureStatistics();
    void EnsureChiSquared();
    void ImportRow(const TDataImportContainer& AContainer, std::int32_t ARow, std::int32_t& ATargetRow);
    void ReadGroups(TDataStreamer& ADataStreamer, TPIObjectStack& AStack);
    void RecountGroups();
    // The groups with their colour, symbol and size; given back to the groups of the same names.
    std::vector<TGruppenListe::TItem> GroupLooks();
    void ApplyGroupLooks(const std::vector<TGruppenListe::TItem>& ALooks);
    void RegisterDocumentReaders(TDataStreamer& ADataStreamer);
    void RegisterRowReaders(TDataStreamer& ADataStreamer);
    void WritePlotInfo(TDataStreamer& ADataStreamer) const;
    void WriteEllipseInput(TDataStreamer& ADataStreamer, const TEllipseInput& AInput) const;
    void WriteGruppenListe(TDataStreamer& ADataStreamer) const;

    bool FChiSquaredIsDirty = true;
    TGraphicsColor FColorEstimationLine = 0x8000;
    TGraphicsColor FColorHarmonischesMittel = 0;
    TGraphicsColor FColorVektorMittel = 0;
    std::int32_t FCountChangesGruppenListe = 0;
    TBroadcaster FEstimationHasChanged;
    double FMinRf = 0.0;
    double FMaxRf = 0.0;
    bool FMinRfMaxRfAreDirty = true;
    bool FOnDisplayParameterChangeCalled = false;
    double FBaseAngleRad = 0.0;
    TBroadcaster FGroupListHasChanged;
    TGruppenListe FGruppenListe;
    // The number of rows whose groups the file's "Groups" entry counted, while loading; a load
    // that ends with just these rows need not count them again.
    std::size_t FRowsCountedByGroups = 0;
    TStoredPicture FPicture;
    TBroadcaster FRfPhiListHasChanged;
    std::vector<std::unique_ptr<TEllipseInput>> FInput;
    std::vector<std::unique_ptr<TRiLine>> FRiLines;
    TBroadcaster FRiLinesHaveChanged;
    std::string FRs = "2";
    TBroadcaster FRsThetaHaveChanged;
    TScaleMode FScale = smLogarithmic;
    TBroadcaster FScaleHasChanged;
    TEstimationCase FSelectedEstimation = ecRsSmallerThanRiMax;
    bool FShowCounts = false;
    bool FShowEstimationLine = false;
    bool FShowHamonischesMittel = true;
    TBroadcaster FStatisticsHaveChanged;
    bool FShowVektorMittel = true;
    bool FStatisticsAreDirty = true;
    TQuadranten FQuadranten{};
    double FHarmonischesMittel = 0.0;
    std::int32_t FTheta = 0;
    double FVektorMittel = 0.0;
    double FSymmetrieIndexCalc = 1.0;
    double FSymmetrieIndexLisle90 = 0.0;
    double FSymmetrieIndexLisle95 = 0.0;
    TDistribution FDistribution90 = dSymmetric;
    TDistribution FDistribution95 = dSymmetric;
    TRiLine FEstimatedLine;
    TChiSquaredTest FChiSquared;
    std::vector<TChiSquaredWinkel> FChiSquaredMarkers; // kept for its capacity
    std::string FThousandSeparatorInStream;
    std::string FDecimalSeparatorInStream;
    TRiLineListTag FRiLinesTag;
    TEllipseInputListTag FInputTag;
};
