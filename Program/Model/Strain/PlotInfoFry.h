#pragma once

// The document of the Fry method: markers (object centres, optionally with a radius) placed on a
// photograph, the cloud of centre-to-centre vectors derived from them, its smoothed mean distance
// per direction with the ellipse read from it, an ellipse the user draws on the cloud, and the
// display settings of both ellipses and of the reference line. Saved as ".fry" files of version
// "1.0".
//
// A mode change and a bulk of marker changes compute the means of the whole cloud afresh
// (quadratic in the active markers); one marker added, deleted or switched updates the sums the
// means are read from by its own points alone. The cloud is kept as its active markers, each
// point worked out where it is read, so it changes with one marker by that marker alone. A change
// of the reference angle recomputes nothing (the curves are read at a shifted index).

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Fry.h"
#include "Mathematik/MyMathRoutines.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/PlotInfoBase.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TFryInput : public TObject
{
public:
    explicit TFryInput(const TFryMarker& AMarker) : FMarker(AMarker) {}

    const char* ClassName() const override { return "TFryInput"; }

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    const TFryMarker& Marker() const { return FMarker; }

private:
    bool FActive = true;
    TFryMarker FMarker;
};

class TFryInputListTag : public TObject
{
public:
    const char* ClassName() const override { return "TFryInputList"; }
};

class TPlotInfoFry : public TPlotInfoKind<TPlotInfoFry>
{
public:
    TPlotInfoFry();
    ~TPlotInfoFry() override;

    const char* ClassName() const override { return "TPlotInfoFry"; }

    TBroadcaster& BaseAngleHasChanged() { return FBaseAngleHasChanged; }
    TBroadcaster& CalcEllipseHasChanged() { return FCalcEllipseHasChanged; }
    TBroadcaster& DataModeHasChanged() { return FDataModeHasChanged; }
    TBroadcaster& ListHasChanged() { return FListHasChanged; }
    TBroadcaster& ModeHasChanged() { return FModeHasChanged; }
    TBroadcaster& PictureHasChanged() { return FPictureHasChanged; }
    TBroadcaster& UserEllipseHasChanged() { return FUserEllipseHasChanged; }

    const TStoredPicture& Picture() const { return FPicture; }
    // Reads through TDigitizerBase::ReadPicture (a clear error naming the file); picture signal.
    void LoadPicture(const QString& AFileName);
    // Takes the picture (a stored one shares its bytes with APicture).
    void LoadPicture(const TStoredPicture& APicture);

    // --- markers ---
    void Add(const TFryMarker& AFryInfo);
    void Delete(std::int32_t AIndex);
    std::int32_t GetCount() const { return static_cast<std::int32_t>(FInput.size()); }
    // A bad index raises EListError.
    TFryMarker GetMarker(std::int32_t AIndex) const;
    bool GetActive(std::int32_t AIndex) const;
    void SetActive(std::int32_t AIndex, bool AValue);
    // The first marker (active or not) whose circle holds the point, border included; -1 if none.
    std::int32_t IndexOf(TPoint APoint) const;

    std::int64_t GetActiveCount() const { return FActiveCount; }

    // --- cloud and curves ---
    // The cloud and its means are computed while at most CMaxFryMarkers markers are active; with
    // more, the document keeps every marker but has no cloud (no points, all means 0, no
    // calculated ellipse) until enough of them are switched off or deleted.
    bool GetFryCloudIsComputed() const { return FActiveCount <= CMaxFryMarkers; }
    std::int32_t GetFryPointCount() const { return static_cast<std::int32_t>(FFryPoints.Size()); }
    // A bad index raises EListError "Unerwarteter Index (%d) in GetFryPoint".
    TKoordinate GetFryPoint(std::int32_t AIndex) const;
    const TFryPairCloud& FryPoints() const { return FFryPoints; }
    // Directions measured from the reference line.
    double GetFryPlotMeans(std::int64_t AAngleInDeg) const;
    double GetUserEllipseMeans(std::int64_t AAngleInDeg) const;

    // --- calculated ellipse ---
    bool GetCalcEllipseIsValid() const { return FMeans.CalcEllipseIsValid; }
    // The direction of the calculated ellipse's long axis from the reference line, -90..90.
    double GetCalcEllipseAngleInDegree() const;
    double CalcEllipseR() const { return FMeans.CalcEllipseR; }
    const TEllipseInfo& CalcEllipse() const { return FMeans.CalcEllipse; }
    TGraphicsColor CalcEllipseColor() const { return FCalcEllipseColor; }
    void SetCalcEllipseColor(TGraphicsColor AValue);
    bool CalcEllipseShow() const { return FCalcEllipseShow; }
    void SetCalcEllipseShow(bool AValue);

    // --- user ellipse ---
    const TEllipseInfo& UserEllipse() const { return FUserEllipse; }
    bool GetUserEllipseIsValid() const { return FUserEllipse.Haupt * FUserEllipse.Neben != 0; }
    double GetUserEllipseR() const;
    double GetUserEllipseThetaDegree() const;
    void AddUserEllipse(const TEllipseInfo& AEllipse);
    void ClearUserEllipse();
    TGraphicsColor UserEllipseColor() const { return FUserEllipseColor; }
    void SetUserEllipseColor(TGraphicsColor AValue);
    bool UserEllipseShow() const { return FUserEllipseShow; }
    void SetUserEllipseShow(bool AValue);

    // --- reference line and modes ---
    // Within -90..90 whatever the file holds; what the file holds is written back unchanged until
    // the angle is set.
    std::int32_t BaseAngleInDeg() const { return FoldDegreeMinus90To90(FBaseAngleInDeg); }
    // Folded into -90..90; nothing is recomputed.
    void SetBaseAngleInDeg(std::int64_t AValue);
    TGraphicsColor BaseLineColor() const { return FBaseLineColor; }
    void SetBaseLineColor(TGraphicsColor AValue);
    bool BaseLineShow() const { return FBaseLineShow; }
    void SetBaseLineShow(bool AValue);
    TFryDataMode DataMode() const { return FDataMode; }
    // Back to centre-only also switches the mode to standard.
    void SetDataMode(TFryDataMode AValue);
    TFryMode Mode() const { return FMode; }
    void SetMode(TFryMode AValue);

    // The result table (3 to 7 rows by 2 columns) in the number notation given.
    std::unique_ptr<TDataImportContainer> CreateDataImportContainer(const TFormatSettings& ASettings) const;

    // Marker additions, deletions and switches inside rebuild the cloud once at the end, with one
    // list and one calculated-ellipse signal; the results equal those of the single steps.
    template <class TWork> void InBulkUpdate(TWork&& AWork)
    {
        ++FBulkDepth;
        RunAndClose(AWork, [this] { EndBulkUpdate(); });
    }

protected:
    void DoReset() override;
    void DoAfterReset() override;
    // A load's target computes what derives from what it read (the means are the long part, done
    // where the load reads); a failed read is thrown away.
    void DoLoadComplete() override;
    // A load reads into a new document that has this one's display settings (DoReset keeps
    // them); markers, cloud and means come over whole.
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    // The same readers for every version string.
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;

private:
    friend class TPlotInfoBase;

    // Every broadcaster of the document, unless in radio silence: all may have changed.
    void SignalEverything();
    // AVisit(mine, AOther's) for each display setting that DoReset leaves as it is.
    template <class TVisit> void VisitKeptByReset(TPlotInfoFry& AOther, TVisit&& AVisit);
    // AVisit(mine, ALoaded's) for the markers, the settings a load reads, the cloud and its means.
    template <class TVisit> void VisitLoaded(TPlotInfoFry& ALoaded, TVisit&& AVisit);
    // One marker that became active (AEntering) or is no longer; AActiveIndex is its place among
    // the active ones.
    struct TMarkerSwitch
    {
        std::size_t ActiveIndex = 0;
        TFryMarker Marker;
        bool Entering = true;
    };
    // The active markers before AIndex in FInput.
    std::size_t ActiveBefore(std::size_t AIndex) const;
    std::vector<TFryMarker> ActiveMarkers() const;
    // Updates what derives from the markers, from ASwitch's points alone where it is given and
    // the sums are those of the markers before it, and signals.
    void MarkersHaveChanged(const std::optional<TMarkerSwitch>& ASwitch = std::nullopt);
    void EndBulkUpdate();
    // The cloud of the markers, and its sums and means (the long part).
    void UpdateFryPointsAndMeans();
    void RegisterPropertyReaders(TDataStreamer& ADataStreamer);
    void ReadMarker(TDataStreamer& ADataStreamer, TPIObjectStack& AStack);
    void WritePlotInfo(TDataStreamer& ADataStreamer) const;

    TFryMeans FMeans;
    // What the means are read from; empty beside a cloud that could not be had.
    TFrySums FSums;
    TBroadcaster FBaseAngleHasChanged;
    std::int32_t FBaseAngleInDeg = 0;
    TGraphicsColor FBaseLineColor = 0;
    bool FBaseLineShow = false;
    TGraphicsColor FCalcEllipseColor = 32768;
    TBroadcaster FCalcEllipseHasChanged;
    bool FCalcEllipseShow = false;
    TFryDataMode FDataMode = fdmCenterOnly;
    TBroadcaster FDataModeHasChanged;
    TFryPairCloud FFryPoints;
    TBroadcaster FListHasChanged;
    std::vector<std::unique_ptr<TFryInput>> FInput;
    TFryMode FMode = fmStandard;
    TBroadcaster FModeHasChanged;
    TStoredPicture FPicture;
    TBroadcaster FPictureHasChanged;
    TEllipseInfo FUserEllipse{};
    TGraphicsColor FUserEllipseColor = 255;
    TBroadcaster FUserEllipseHasChanged;
    bool FUserEllipseShow = false;
    TMeanArray FUserEllipseD;
    TFryInputListTag FInputTag;
    // The active markers in FInput, so that the bound is known without counting.
    std::int64_t FActiveCount = 0;
    int FBulkDepth = 0;
    bool FBulkChanged = false;
};
