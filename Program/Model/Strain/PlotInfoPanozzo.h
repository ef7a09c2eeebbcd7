#pragma once

// The document of the Panozzo method: grain outlines traced on a photograph, and for every whole
// degree the summed length of the active outlines projected onto a line of that direction. The
// direction of the largest sum gives the long axis of the strain ellipse, the ratio of smallest
// to largest sum its ellipticity. Saved as ".pan" files of version "1.0".
//
// Every change of the outlines re-sums the projected lengths of the active ones; a change of the
// reference angle only shifts the index at which the sums are read.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/MyMathRoutines.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/PlotInfoBase.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One traced outline in picture pixels (y up); a traced outline repeats its first point at the end.
class TPolygonInput : public TObject
{
public:
    explicit TPolygonInput(TPointArray APolygon) : FPolygon(std::move(APolygon)) {}

    const char* ClassName() const override { return "TPolygonInput"; }

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    const TPointArray& Polygon() const { return FPolygon; }
    // The projected length for any whole degree (folded into 0..179).
    double ProjectedLength(std::int64_t AAngleInDeg) const;
    // Adds the projected length of every whole degree 0..179 to ASums[degree].
    void AddProjectedLengths(std::array<double, 180>& ASums) const;
    // Inside or on an edge; an outline of fewer than 3 points contains nothing.
    bool IsPointInside(TPoint APoint) const;

private:
    bool NumberOfIntersectionsAreOdd(TPoint APoint, TPoint AEnd) const;

    // The lengths are computed from the points whenever they are summed, not kept: 180 doubles
    // per outline are twenty times the points of a grain traced with a few clicks, and summing
    // them all costs little more than summing kept ones.
    bool FActive = true;
    TPointArray FPolygon;
};

class TPolygonInputListTag : public TObject
{
public:
    const char* ClassName() const override { return "TPolygonInputList"; }
};

// Whole degrees folded into 0..179 (by whole half-turns, as repeated steps of 180).
int FoldDegree0To179(std::int64_t AValue);

class TPlotInfoPanozzo : public TPlotInfoKind<TPlotInfoPanozzo>
{
public:
    TPlotInfoPanozzo();
    ~TPlotInfoPanozzo() override;

    const char* ClassName() const override { return "TPlotInfoPanozzo"; }

    TBroadcaster& PictureHasChanged() { return FPictureHasChanged; }
    TBroadcaster& ListOfPolygonsHasChanged() { return FListOfPolygonsHasChanged; }
    TBroadcaster& BaseAngleHasChanged() { return FBaseAngleHasChanged; }

    const TStoredPicture& Picture() const { return FPicture; }
    // Reads through TDigitizerBase::ReadPicture (a clear error naming the file); picture signal.
    void LoadPicture(const QString& AFileName);
    // Takes the picture (a stored one shares its bytes with APicture).
    void LoadPicture(const TStoredPicture& APicture);

    void AddPolygon(const TPointArray& APolygon);
    void Delete(std::int32_t AIndex);
    std::int32_t GetCount() const { return static_cast<std::int32_t>(FInput.size()); }
    std::int32_t GetCountActive() const;
    bool GetActive(std::int32_t AIndex) const;
    void SetActive(std::int32_t AIndex, bool AValue);
    TPointArray GetPolygon(std::int32_t AIndex) const;
    // The first outline (active or not) containing the point; -1 when none.
    std::int32_t IndexOf(TPoint APoint) const;

    // Within -90..90 whatever the file holds; what the file holds is written back unchanged until
    // the angle is set.
    std::int32_t BaseAngleInDeg() const { return FoldDegreeMinus90To90(FBaseAngleInDeg); }
    // Folded into -90..90; the sums are not recomputed.
    void SetBaseAngleInDeg(std::int64_t AValue);

    double MinLength() const { return FMinLength; }
    double MaxLength() const { return FMaxLength; }
    // The summed length for a direction measured from the reference line.
    double ProjectedLength(std::int64_t AAngleInDeg) const;
    double GetEllipticity() const;
    std::int32_t GetThetaInDeg() const;
    std::int32_t GetAngleInDegreeWithMaximumLength() const;
    // The result table, 5 rows by 2 columns, in the number notation given.
    std::unique_ptr<TDataImportContainer> CreateDataImportContainer(const TFormatSettings& ASettings) const;

    // Adds, deletions and switches inside re-sum once at the end, with one list signal; the
    // results equal those of the single steps.
    template <class TWork> void InBulkUpdate(TWork&& AWork)
    {
        ++FBulkDepth;
        RunAndClose(AWork, [this] { EndBulkUpdate(); });
    }

protected:
    void DoReset() override;
    void DoAfterReset() override;
    // After a failed read nothing is computed: the load target is thrown away.
    void DoLoadComplete() override;
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    // The same readers for every version string.
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;

private:
    friend class TPlotInfoBase;

    // AVisit(mine, ALoaded's) for everything a load reads or resets, and the sums of it.
    template <class TVisit> void VisitLoaded(TPlotInfoPanozzo& ALoaded, TVisit&& AVisit);
    // Every broadcaster of the document, unless in radio silence: all may have changed.
    void SignalEverything();
    void ListHasChanged();
    void EndBulkUpdate();
    void UpdateProjectedLengths();
    void ReadPolygon(TDataStreamer& ADataStreamer, TPIObjectStack& AStack);

    TBroadcaster FBaseAngleHasChanged;
    std::int32_t FBaseAngleInDeg = 0;
    std::vector<std::unique_ptr<TPolygonInput>> FInput;
    TBroadcaster FListOfPolygonsHasChanged;
    TStoredPicture FPicture;
    TBroadcaster FPictureHasChanged;
    std::int32_t FAngleWithMaxLength = 0;
    double FMinLength = 0.0;
    double FMaxLength = 0.0;
    std::array<double, 180> FProjectedLengths{};
    TPolygonInputListTag FInputTag;
    int FBulkDepth = 0;
    bool FBulkChanged = false;
    TPointArray FReadPoints; // the points of the outline being read
};
