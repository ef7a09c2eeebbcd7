/*
 * Keeps the markers of a Fry document and derives from the active ones a pair cloud, its sums, a
 * mean curve and a calculated ellipse, in that order. A marker edit first changes FInput and
 * FActiveCount and then calls MarkersHaveChanged, which patches the derived data for one marker,
 * recomputes it, or puts it off until the bulk ends. The setters skip equal values, then signal
 * and mark the document unsaved. Loading fills only the raw fields; DoLoadComplete derives the
 * rest, and TakeOverLoaded moves the finished result into the document on display.
 */
#include "PlotInfoFry.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Strain/PlotInfoPanozzo.h"

#include <algorithm>
#include <cmath>
#include <limits>

TPlotInfoFry::TPlotInfoFry() = default;

TPlotInfoFry::~TPlotInfoFry() = default;

// Keeps the order of FInput, so a marker's place in the result equals ActiveBefore of its index.
// The one-marker updates of the cloud rely on this match.
std::vector<TFryMarker> TPlotInfoFry::ActiveMarkers() const
{
    std::vector<TFryMarker> result;
    result.reserve(static_cast<std::size_t>(FActiveCount));
    for (const auto& input : FInput)
        if (input->Active())
            result.push_back(input->Marker());
    return result;
}

// Counts the active markers in front of AIndex, leaving out the marker at AIndex itself, so the
// result is the same before and after that marker is switched. AIndex must not exceed the size of
// FInput. With active, inactive, active in the list, index 2 gives 1.
std::size_t TPlotInfoFry::ActiveBefore(std::size_t AIndex) const
{
    return static_cast<std::size_t>(std::count_if(FInput.begin(), FInput.begin() + static_cast<std::ptrdiff_t>(AIndex),
                                                  [](const auto& AInput) { return AInput->Active(); }));
}

void TPlotInfoFry::UpdateFryPointsAndMeans()
{
    // Beyond the bound there is no cloud and so no means: a file of more markers still opens
    // whole, and the cloud comes back once enough of them are switched off.
    if (GetFryCloudIsComputed())
    {
        // The cloud has to be replaced before the sums are taken, because they are computed from
        // the cloud's own marker list and not from FInput.
        FFryPoints = TFryPairCloud(ActiveMarkers(), FMode);
        CalculateFrySums(FFryPoints.Markers(), FMode, FSums);
    }
    else
    {
        FFryPoints = TFryPairCloud();
        FSums = TFrySums();
    }
    // Runs for the empty sums as well, so that means and calculated ellipse from an earlier cloud
    // do not survive beside an empty one.
    CalculateFryMeans(FSums, FMeans);
}

// --- life cycle ------------------------------------------------------------------------------

void TPlotInfoFry::DoReset()
{
    // Markers, active count and mode must be back at their start values before
    // UpdateFryPointsAndMeans runs further down, since it reads all three. No signal is sent from
    // here; that is left to DoAfterReset, when the whole document is consistent again.
    TPlotInfoBase::DoReset();
    FInput.clear();
    FActiveCount = 0;
    FBaseAngleInDeg = 0;
    FPicture = TStoredPicture();
    FDataMode = fdmCenterOnly;
    FMode = fmStandard;
    // Haupt alone is cleared: the product tested by GetUserEllipseIsValid is then 0, which means
    // no ellipse. The colours and show flags are left as the user set them.
    FUserEllipse.Haupt = 0;
    // The results of the empty cloud, so that a new document shows no old ellipse or curve.
    UpdateFryPointsAndMeans();
    CalculateUserEllipseMeans(FUserEllipse, FUserEllipseD);
}

void TPlotInfoFry::SignalEverything()
{
    SignalUnlessSilent(FPictureHasChanged, this);
    SignalUnlessSilent(FListHasChanged, this);
    SignalUnlessSilent(FBaseAngleHasChanged, this);
    SignalUnlessSilent(FUserEllipseHasChanged, this);
    SignalUnlessSilent(FCalcEllipseHasChanged, this);
    SignalUnlessSilent(FModeHasChanged, this);
    SignalUnlessSilent(FDataModeHasChanged, this);
}

void TPlotInfoFry::DoAfterReset()
{
    TPlotInfoBase::DoAfterReset();
    SignalEverything();
}

void TPlotInfoFry::DoLoadComplete()
{
    // The readers only collect markers and settings, so the cloud, the means and the user
    // ellipse's curve are still out of date here. They are computed before the signals, as
    // listeners may read them at once, and the unsaved mark is cleared last because the document
    // now equals its file.
    TPlotInfoBase::DoLoadComplete();
    if (LoadFailed())
        return;
    UpdateFryPointsAndMeans();
    CalculateUserEllipseMeans(FUserEllipse, FUserEllipseD);
    SignalEverything();
    SetDataIsUnsavedAndSignal(false);
}

// Pairs each field with its counterpart in AOther and leaves to AVisit what happens to the two. A
// new display setting that DoReset does not touch belongs in this list.
template <class TVisit> void TPlotInfoFry::VisitKeptByReset(TPlotInfoFry& AOther, TVisit&& AVisit)
{
    AVisit(FBaseLineColor, AOther.FBaseLineColor);
    AVisit(FBaseLineShow, AOther.FBaseLineShow);
    AVisit(FCalcEllipseColor, AOther.FCalcEllipseColor);
    AVisit(FCalcEllipseShow, AOther.FCalcEllipseShow);
    AVisit(FUserEllipse, AOther.FUserEllipse);
    AVisit(FUserEllipseColor, AOther.FUserEllipseColor);
    AVisit(FUserEllipseShow, AOther.FUserEllipseShow);
}

// The fields listed here depend on each other and must be visited together. FInput without
// FActiveCount, for example, would make GetFryCloudIsComputed and the active indexes wrong, and
// FFryPoints without FSums would break the next one-marker update. A new field that is loaded or
// derived from the markers belongs here too.
template <class TVisit> void TPlotInfoFry::VisitLoaded(TPlotInfoFry& ALoaded, TVisit&& AVisit)
{
    AVisit(FMeans, ALoaded.FMeans);
    AVisit(FSums, ALoaded.FSums);
    AVisit(FBaseAngleInDeg, ALoaded.FBaseAngleInDeg);
    AVisit(FDataMode, ALoaded.FDataMode);
    AVisit(FFryPoints, ALoaded.FFryPoints);
    AVisit(FInput, ALoaded.FInput);
    AVisit(FMode, ALoaded.FMode);
    AVisit(FPicture, ALoaded.FPicture);
    AVisit(FUserEllipseD, ALoaded.FUserEllipseD);
    AVisit(FActiveCount, ALoaded.FActiveCount);
}

void TPlotInfoFry::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    // Cloud, sums and means come over with the markers they were computed from, so nothing is
    // recomputed and only the signals remain to be sent.
    SwapLoaded(*this, ALoaded);
    SignalEverything();
}

void TPlotInfoFry::LoadPicture(const QString& AFileName)
{
    // If ReadPicture throws, the assignment does not take place: the former picture stays and no
    // signal is sent.
    FPicture = TDigitizerBase::ReadPicture(AFileName);
    SignalUnlessSilent(FPictureHasChanged, this);
}

void TPlotInfoFry::LoadPicture(const TStoredPicture& APicture)
{
    FPicture = APicture;
    SignalUnlessSilent(FPictureHasChanged, this);
}

// --- markers ---------------------------------------------------------------------------------

void TPlotInfoFry::MarkersHaveChanged(const std::optional<TMarkerSwitch>& ASwitch)
{
    // Inside a bulk the change is only noted. Cloud, sums and means then lag behind FInput until
    // EndBulkUpdate, while FActiveCount is already up to date.
    if (FBulkDepth > 0)
    {
        FBulkChanged = true;
        return;
    }
    // The sums before the switch are those of the markers before it only while both have a cloud.
    const std::int64_t before = ASwitch ? FActiveCount + (ASwitch->Entering ? -1 : 1) : 0;
    // FActiveCount already includes the switch, so the count before it is worked back: 5 active
    // after an entry means 4 before, 4 after a departure means 5. Going from CMaxFryMarkers + 1
    // down to CMaxFryMarkers makes the cloud computable again, but there are no former sums to
    // patch, so the test on the earlier count sends this case to the full computation. The two
    // size checks make sure that sums and cloud really describe the earlier markers.
    if (ASwitch && GetFryCloudIsComputed() && before <= CMaxFryMarkers &&
        static_cast<std::int64_t>(FSums.RowLowest.size()) == before &&
        static_cast<std::int64_t>(FFryPoints.Markers().size()) == before)
    {
        // The sums functions find the marker in the cloud by its active index, so it must be there
        // during the call. That is why an entering marker is inserted before it is added to the
        // sums, and a leaving one is erased only after it has been taken out of them.
        if (ASwitch->Entering)
        {
            FFryPoints.Insert(ASwitch->ActiveIndex, ASwitch->Marker);
            AddFryMarkerToSums(FFryPoints.Markers(), ASwitch->ActiveIndex, FMode, FSums);
        }
        else
        {
            RemoveFryMarkerFromSums(FFryPoints.Markers(), ASwitch->ActiveIndex, FMode, FSums);
            FFryPoints.Erase(ASwitch->ActiveIndex);
        }
        CalculateFryMeans(FSums, FMeans);
    }
    else
        UpdateFryPointsAndMeans();
    SignalUnlessSilent(FListHasChanged, this);
    SignalUnlessSilent(FCalcEllipseHasChanged, this);
}

void TPlotInfoFry::EndBulkUpdate()
{
    // Bulks may be nested: the depth drops at each end, and only the outermost one goes on to
    // recompute. A bulk in which no active marker came or went leaves FBulkChanged false and costs
    // no computation.
    if (--FBulkDepth > 0 || !FBulkChanged)
        return;
    FBulkChanged = false;
    UpdateFryPointsAndMeans();
    SignalUnlessSilent(FListHasChanged, this);
    SignalUnlessSilent(FCalcEllipseHasChanged, this);
}

// A new input starts active and goes to the end of the list, so its place among the active markers
// is the last one. With 3 active before, FActiveCount becomes 4 and the active index is 3, even if
// inactive markers lie between.
void TPlotInfoFry::Add(const TFryMarker& AFryInfo)
{
    FInput.push_back(std::make_unique<TFryInput>(AFryInfo));
    ++FActiveCount;
    SetDataIsUnsavedAndSignal(true);
    MarkersHaveChanged(TMarkerSwitch{static_cast<std::size_t>(FActiveCount - 1), AFryInfo, true});
}

void TPlotInfoFry::Delete(std::int32_t AIndex)
{
    // An index out of range is ignored here and in SetActive, whereas GetMarker raises an error
    // for it.
    if (AIndex < 0 || AIndex >= GetCount())
        return;
    const auto index = static_cast<std::size_t>(AIndex);
    const bool wasActive = FInput[index]->Active();
    // The marker and its active index are copied before the erase, which destroys the input and
    // shifts those behind it. FActiveCount is then lowered before MarkersHaveChanged, which
    // expects the count after the switch.
    const TMarkerSwitch leaving{ActiveBefore(index), FInput[index]->Marker(), false};
    FInput.erase(FInput.begin() + AIndex);
    if (wasActive)
        --FActiveCount;
    if (wasActive)
        MarkersHaveChanged(leaving);
    else if (FBulkDepth == 0)
        SignalUnlessSilent(FListHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

TFryMarker TPlotInfoFry::GetMarker(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
    return FInput[static_cast<std::size_t>(AIndex)]->Marker();
}

bool TPlotInfoFry::GetActive(std::int32_t AIndex) const
{
    return AIndex >= 0 && AIndex < GetCount() && FInput[static_cast<std::size_t>(AIndex)]->Active();
}

void TPlotInfoFry::SetActive(std::int32_t AIndex, bool AValue)
{
    // A switch to the state the marker already has must stop here, or FActiveCount would be
    // changed twice for one marker and drift away from FInput.
    if (AIndex < 0 || AIndex >= GetCount() || FInput[static_cast<std::size_t>(AIndex)]->Active() == AValue)
        return;
    const auto index = static_cast<std::size_t>(AIndex);
    FInput[index]->SetActive(AValue);
    FActiveCount += AValue ? 1 : -1;
    // The index fits both directions: it is where the marker goes into the cloud when switched on
    // and where it still lies when switched off. Switching on the middle one of active, inactive,
    // active gives 1, between the two already there.
    MarkersHaveChanged(TMarkerSwitch{ActiveBefore(index), FInput[index]->Marker(), AValue});
    SetDataIsUnsavedAndSignal(true);
}

// Searches in list order, so where circles overlap the marker added first wins.
std::int32_t TPlotInfoFry::IndexOf(TPoint APoint) const
{
    for (std::size_t i = 0; i < FInput.size(); ++i)
    {
        const TFryMarker& marker = FInput[i]->Marker();
        // Wide enough for any two 32-bit points: picture coordinates from a file may lie far
        // apart, and the squares of their differences need 64 bits and more.
        __extension__ using TWide = __int128;
        const TWide dx = TWide(APoint.X) - marker.Center.X;
        const TWide dy = TWide(APoint.Y) - marker.Center.Y;
        const TWide radius = marker.Radius;
        // Compares squares and so needs no root. A marker at (0, 0) with radius 5 holds the point
        // (3, 4), as 9 + 16 = 25 is not above 25. With radius 0 only the exact centre is a hit.
        if (dx * dx + dy * dy <= radius * radius)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// --- cloud and curves ------------------------------------------------------------------------

TKoordinate TPlotInfoFry::GetFryPoint(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetFryPointCount())
        throw EListError(Format("Unerwarteter Index (%d) in GetFryPoint", {std::int64_t{AIndex}}));
    return FFryPoints.At(static_cast<std::size_t>(AIndex));
}

// The curve is stored by absolute direction and the reference angle only shifts the place read:
// with a reference of 30, direction 10 reads the entry for 40. FoldFryDegree brings sums beyond
// the array back into its range.
double TPlotInfoFry::GetFryPlotMeans(std::int64_t AAngleInDeg) const
{
    return FMeans.Means[FoldFryDegree(AAngleInDeg + BaseAngleInDeg())];
}

double TPlotInfoFry::GetUserEllipseMeans(std::int64_t AAngleInDeg) const
{
    return FUserEllipseD[FoldFryDegree(AAngleInDeg + BaseAngleInDeg())];
}

// With a direction of 80 and a reference angle of -60 the difference is 140, which folds to -40,
// the same axis. Without a valid ellipse the result is 0, so callers must ask
// GetCalcEllipseIsValid to tell that from a real angle of 0.
double TPlotInfoFry::GetCalcEllipseAngleInDegree() const
{
    // The direction and the reference angle lie within -90..90 each; their difference is folded
    // like every other axis angle, so that it names the direction the way the reference angle does.
    return FMeans.CalcEllipseIsValid ? FoldAxisAngle(FMeans.CalcEllipseAngleInDegree - BaseAngleInDeg(), 180.0) : 0.0;
}

double TPlotInfoFry::GetUserEllipseR() const
{
    // Validity means that the product of both axes is not 0, so the division never meets a Neben
    // of 0.
    return GetUserEllipseIsValid() ? FUserEllipse.Haupt / FUserEllipse.Neben : 0.0;
}

// Theta is kept in radians and as an absolute direction. It is turned into degrees first and then
// taken relative to the reference angle, so a quarter turn with a reference of 30 gives 60.
double TPlotInfoFry::GetUserEllipseThetaDegree() const
{
    // The ellipse's angle read from a file may be huge.
    return GetUserEllipseIsValid() ? FoldAxisAngle(FUserEllipse.Theta / CDegToRad - BaseAngleInDeg(), 180.0) : 0.0;
}

// --- settings --------------------------------------------------------------------------------

void TPlotInfoFry::SetCalcEllipseColor(TGraphicsColor AValue)
{
    if (AValue == FCalcEllipseColor)
        return;
    FCalcEllipseColor = AValue;
    SignalUnlessSilent(FCalcEllipseHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFry::SetCalcEllipseShow(bool AValue)
{
    if (AValue == FCalcEllipseShow)
        return;
    FCalcEllipseShow = AValue;
    // Kept in the file whether or not there is an ellipse to show.
    SetDataIsUnsavedAndSignal(true);
    if (GetCalcEllipseIsValid())
        SignalUnlessSilent(FCalcEllipseHasChanged, this);
}

// Replaces any earlier ellipse without comparing the two. The curve is computed before the signal,
// so that a listener reads values that fit the new ellipse.
void TPlotInfoFry::AddUserEllipse(const TEllipseInfo& AEllipse)
{
    FUserEllipse = AEllipse;
    CalculateUserEllipseMeans(FUserEllipse, FUserEllipseD);
    SignalUnlessSilent(FUserEllipseHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFry::ClearUserEllipse()
{
    if (FUserEllipse.Haupt == 0)
        return;
    FUserEllipse.Haupt = 0;
    SignalUnlessSilent(FUserEllipseHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFry::SetUserEllipseColor(TGraphicsColor AValue)
{
    if (AValue == FUserEllipseColor)
        return;
    FUserEllipseColor = AValue;
    SignalUnlessSilent(FUserEllipseHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFry::SetUserEllipseShow(bool AValue)
{
    if (AValue == FUserEllipseShow)
        return;
    FUserEllipseShow = AValue;
    // Kept in the file whether or not there is an ellipse to show.
    SetDataIsUnsavedAndSignal(true);
    if (GetUserEllipseIsValid())
        SignalUnlessSilent(FUserEllipseHasChanged, this);
}

void TPlotInfoFry::SetBaseAngleInDeg(std::int64_t AValue)
{
    // The folded values are compared, not the stored one. If a file holds 200, which folds to 20,
    // setting 20 changes nothing and 200 stays in the field to be written back.
    const std::int32_t folded = FoldDegreeMinus90To90(AValue);
    if (folded == BaseAngleInDeg())
        return;
    FBaseAngleInDeg = folded;
    SignalUnlessSilent(FBaseAngleHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

// The reference line has no signal for its colour or visibility alone; both setters use that of
// the angle.
void TPlotInfoFry::SetBaseLineColor(TGraphicsColor AValue)
{
    if (AValue == FBaseLineColor)
        return;
    FBaseLineColor = AValue;
    SignalUnlessSilent(FBaseAngleHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFry::SetBaseLineShow(bool AValue)
{
    if (AValue == FBaseLineShow)
        return;
    FBaseLineShow = AValue;
    SignalUnlessSilent(FBaseAngleHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFry::SetDataMode(TFryDataMode AValue)
{
    if (AValue == FDataMode)
        return;
    // Set before SetMode, whose signal goes out first, so that its listeners already see the new
    // data mode. Switching to fdmWithRadius leaves the mode as it is.
    FDataMode = AValue;
    if (AValue == fdmCenterOnly)
        SetMode(fmStandard);
    SignalUnlessSilent(FDataModeHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFry::SetMode(TFryMode AValue)
{
    if (AValue == FMode)
        return;
    FMode = AValue;
    // The mode goes into both the cloud and the sums, so no part of the old result can be patched
    // and everything is computed afresh, before the signal.
    UpdateFryPointsAndMeans();
    SignalUnlessSilent(FModeHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

std::unique_ptr<TDataImportContainer> TPlotInfoFry::CreateDataImportContainer(const TFormatSettings& ASettings) const
{
    // The rows are collected first because the container needs their number when it is created. An
    // ellipse takes three rows and a missing one a single row, and the reference angle adds one:
    // with just one of the two ellipses that makes 3 + 1 + 1 = 5.
    std::vector<std::pair<std::string, std::string>> rows;
    if (GetCalcEllipseIsValid())
    {
        rows.emplace_back(Tr("Fry", "Berechnete Ellipse"), "");
        rows.emplace_back(Tr("Fry", "R"), Format("%.1f", {CalcEllipseR()}, ASettings));
        rows.emplace_back(Tr("Fry", "Theta"), Format("%.0f°", {GetCalcEllipseAngleInDegree()}, ASettings));
    }
    else
        rows.emplace_back(Tr("Fry", "Keine berechnete Ellipse"), "");
    if (GetUserEllipseIsValid())
    {
        rows.emplace_back(Tr("Fry", "Gezeichnete Ellipse"), "");
        rows.emplace_back(Tr("Fry", "R"), Format("%.1f", {GetUserEllipseR()}, ASettings));
        rows.emplace_back(Tr("Fry", "Theta"), Format("%.0f°", {GetUserEllipseThetaDegree()}, ASettings));
    }
    else
        rows.emplace_back(Tr("Fry", "Keine gezeichnete Ellipse"), "");
    rows.emplace_back(Tr("Fry", "Referenzwinkel"), Format("%d°", {std::int64_t{BaseAngleInDeg()}}, ASettings));
    auto result = std::make_unique<TDataImportContainer>(static_cast<int>(rows.size()), 2);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        result->SetText(static_cast<int>(i), 0, rows[i].first);
        result->SetText(static_cast<int>(i), 1, rows[i].second);
    }
    return result;
}

// --- ".fry" file -----------------------------------------------------------------------------

void TPlotInfoFry::WritePlotInfo(TDataStreamer& ADataStreamer) const
{
    WriteProperty(ADataStreamer, "Image", FPicture);
    // Writes the field as stored, not the folded BaseAngleInDeg, so an angle outside -90..90 read
    // from a file is kept.
    WriteProperty(ADataStreamer, "BaseAngle", FBaseAngleInDeg);
    WriteProperty(ADataStreamer, "BaseAngleShow", FBaseLineShow);
    WriteProperty(ADataStreamer, "BaseAngleColor", static_cast<std::int32_t>(FBaseLineColor));
    WriteProperty(ADataStreamer, "CalcEllipseShow", FCalcEllipseShow);
    WriteProperty(ADataStreamer, "CalcEllipseColor", static_cast<std::int32_t>(FCalcEllipseColor));
    WriteProperty(ADataStreamer, "UserEllipseShow", FUserEllipseShow);
    WriteProperty(ADataStreamer, "UserEllipseColor", static_cast<std::int32_t>(FUserEllipseColor));
    WriteProperty(ADataStreamer, "UserEllipseMajor", FUserEllipse.Haupt);
    WriteProperty(ADataStreamer, "UserEllipseMinor", FUserEllipse.Neben);
    WriteProperty(ADataStreamer, "UserEllipseAngle", FUserEllipse.Theta);
    WriteProperty(ADataStreamer, "UserEllipseCenterX", static_cast<std::int32_t>(FUserEllipse.Center.X));
    WriteProperty(ADataStreamer, "UserEllipseCenterY", static_cast<std::int32_t>(FUserEllipse.Center.Y));
    // Both modes are saved as their enum numbers, so renumbering the enums would change the
    // meaning of existing files.
    WriteProperty(ADataStreamer, "Mode", static_cast<std::int32_t>(FMode));
    WriteProperty(ADataStreamer, "DataMode", static_cast<std::int32_t>(FDataMode));
    // The tag object holds no data. It stands for the marker list, which is a plain vector, so
    // that the writer registered for \"TFryInputList\" can be called and walk FInput.
    ADataStreamer.WriteObject(FInputTag, "Data");
}

void TPlotInfoFry::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoBase::RegisterObjectWriter(ADataStreamer);
    // This writer and the next capture the document by pointer, so it must outlive their use by
    // the streamer.
    ADataStreamer.RegisterObjectWriter("TPlotInfoFry",
                                       [this](TDataStreamer& AStreamer, const TObject&) { WritePlotInfo(AStreamer); });
    ADataStreamer.RegisterObjectWriter("TFryInputList",
                                       [this](TDataStreamer& AStreamer, const TObject&)
                                       {
                                           for (const auto& input : FInput)
                                               AStreamer.WriteObject(*input, "Marker");
                                       });
    ADataStreamer.RegisterObjectWriter("TFryInput",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           const auto& input = dynamic_cast<const TFryInput&>(AObject);
                                           // The order active, X, Y, radius is fixed by
                                           // ReadMarker, which reads the values back by position.
                                           // An active marker at (10, 20) with radius 5 gives 1,
                                           // 10, 20, 5.
                                           AStreamer.WriteInteger(input.Active() ? 1 : 0);
                                           AStreamer.WriteInteger(input.Marker().Center.X);
                                           AStreamer.WriteInteger(input.Marker().Center.Y);
                                           AStreamer.WriteInteger(input.Marker().Radius);
                                       });
}

void TPlotInfoFry::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    RequireFileVersion(AVersion, "1.0");
    TPlotInfoBase::RegisterReader(AVersion, ADataStreamer);
    ADataStreamer.RegisterReader("TPlotInfoFry", [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
    RegisterPropertyReaders(ADataStreamer);
    ADataStreamer.RegisterReader("Data",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     // Called for its check alone, that the enclosing object is
                                     // the document. The tag pushed next is what ReadMarker looks
                                     // for, which ties markers to the \"Data\" section.
                                     AStack.TOSAs<TPlotInfoFry>("Data", "TPlotInfoFry");
                                     AStack.Push(&FInputTag);
                                 });
    ADataStreamer.RegisterReader("Marker", [this](TDataStreamer& S, TPIObjectStack& AStack) { ReadMarker(S, AStack); });
}

void TPlotInfoFry::RegisterPropertyReaders(TDataStreamer& ADataStreamer)
{
    // Wraps each reader in the same check of the enclosing object, so that the entries below only
    // have to store their value. AName is captured as a pointer and read later, so it must be a
    // string literal or live as long.
    const auto property = [&ADataStreamer](const char* AName, auto ARead)
    {
        ADataStreamer.RegisterReader(AName,
                                     [AName, ARead](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                     {
                                         AStack.TOSAs<TPlotInfoFry>(AName, "TPlotInfoFry");
                                         ARead(AStreamer);
                                     });
    };
    property("Image", [this](TDataStreamer& S) { FPicture = ReadPicture(S); });
    property("BaseAngle", [this](TDataStreamer& S) { FBaseAngleInDeg = S.ReadInteger32(); });
    property("BaseAngleShow", [this](TDataStreamer& S) { FBaseLineShow = S.ReadBoolean(); });
    property("BaseAngleColor", [this](TDataStreamer& S) { FBaseLineColor = S.ReadColor(); });
    property("CalcEllipseShow", [this](TDataStreamer& S) { FCalcEllipseShow = S.ReadBoolean(); });
    property("CalcEllipseColor", [this](TDataStreamer& S) { FCalcEllipseColor = S.ReadColor(); });
    property("UserEllipseShow", [this](TDataStreamer& S) { FUserEllipseShow = S.ReadBoolean(); });
    property("UserEllipseColor", [this](TDataStreamer& S) { FUserEllipseColor = S.ReadColor(); });
    property("UserEllipseMajor", [this](TDataStreamer& S) { FUserEllipse.Haupt = S.ReadFloat(); });
    property("UserEllipseMinor", [this](TDataStreamer& S) { FUserEllipse.Neben = S.ReadFloat(); });
    property("UserEllipseAngle", [this](TDataStreamer& S) { FUserEllipse.Theta = S.ReadFloat(); });
    property("UserEllipseCenterX", [this](TDataStreamer& S) { FUserEllipse.Center.X = S.ReadInteger32(); });
    property("UserEllipseCenterY", [this](TDataStreamer& S) { FUserEllipse.Center.Y = S.ReadInteger32(); });
    property("Mode",
             [this](TDataStreamer& S) {
                 // The range check comes before the cast, so that a number outside the enum does
                 // not end up in FMode.
                 FMode = static_cast<TFryMode>(
                     S.ReadIntegerIn(fmStandard, fmNormalized, "Unerwarteter Wert für Mode (%d)"));
             });
    property("DataMode",
             [this](TDataStreamer& S)
             {
                 FDataMode = static_cast<TFryDataMode>(
                     S.ReadIntegerIn(fdmCenterOnly, fdmWithRadius, "Unerwarteter Wert für DataMode (%d)"));
             });
}

void TPlotInfoFry::ReadMarker(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    // Works on the raw list only: there is no MarkersHaveChanged per marker, as DoLoadComplete
    // computes the cloud once for all of them.
    AStack.TOSAs<TFryInputListTag>("Marker", "TFryInputList");
    const bool active = ADataStreamer.ReadBoolean();
    const std::int32_t x = ADataStreamer.ReadInteger32();
    const std::int32_t y = ADataStreamer.ReadInteger32();
    // A negative radius must be kept out because IndexOf squares it: -5 would catch points just as
    // 5 does.
    const auto radius = static_cast<std::int32_t>(
        ADataStreamer.ReadIntegerIn(0, std::numeric_limits<std::int32_t>::max(), "Ungültiger Radius (%d) in Marker"));
    // Counted by hand because this path bypasses Add. The input itself starts active, so its flag
    // has to be set from the file as well, or count and list would disagree.
    if (active)
        ++FActiveCount;
    FInput.push_back(std::make_unique<TFryInput>(TFryMarker::Create(x, y, radius)));
    FInput.back()->SetActive(active);
    // The stack gets a plain pointer while FInput keeps ownership. It stays valid when the vector
    // grows, since the vector moves its unique_ptr elements and not the inputs they point to.
    AStack.Push(FInput.back().get());
}
