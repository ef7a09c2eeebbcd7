/*
 * Keeps a rose diagram in step with the angles it counts. Angles are entered into FAngles
 * directly, or arrive there from map lines or routes, whose list handlers write the matching
 * angle; the handlers of FAngles then count it into FRichtungsrose. A line or route and its angle
 * share the same index, so updates and deletions find each other by position. ChangeStep wraps the
 * counting in radio silence and signals once afterwards. Switching the mode empties the three
 * lists, and a loaded document is taken over by swapping contents.
 */
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"

#include "Model/Base/DigitizerBase.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"

#include <vector>

TPlotInfoRichtungsRose2::TPlotInfoRichtungsRose2()
{
    // When the rose asks for its data it gets the whole of FAngles, where map lines already stand
    // corrected for north.
    FRichtungsrose.SetDataNeeded([this](TRichtungsrose2* ARose) { ARose->Add(FAngles.Items()); });
    FRichtungsrose.RoseHasChanged().RegisterCallback(
        this, [this](int, TObject*) { RichtungsroseRoseHasChanged(); }, 1);

    FAngles.SetOnInsert([this](TObject*, const TWeightedAngle& A) { AnglesInsert(A); });
    FAngles.SetOnUpdate([this](TObject*, int AIndex, const TWeightedAngle& AOld, const TWeightedAngle& ANew)
                        { AnglesUpdate(AIndex, AOld, ANew); });
    FAngles.SetOnDelete([this](TObject*, int AIndex, const TWeightedAngle& AOld) { AnglesDelete(AIndex, AOld); });

    FMapLines.SetOnInsert([this](TObject*, const TWeightedAngle& A) { MapLinesInsert(A); });
    // The map-line list replaces single lines never: its only update is the whole-list one.
    FMapLines.SetOnUpdate([this](TObject*, int, const TWeightedAngle&, const TWeightedAngle&) { MapLinesRebuild(); });
    FMapLines.SetOnDelete([this](TObject*, int AIndex, const TWeightedAngle&) { MapLinesDelete(AIndex); });

    FOrthodromes.SetOnInsert([this](TObject*, const TWeightedAngle& A) { OrthodromesInsert(A); });
    FOrthodromes.SetOnUpdate([this](TObject*, int AIndex, const TWeightedAngle&, const TWeightedAngle& ANew)
                             { OrthodromesUpdate(AIndex, ANew); });
    // Deleting a route deletes the angle at its place, as for map lines.
    FOrthodromes.SetOnDelete([this](TObject*, int AIndex, const TWeightedAngle&) { MapLinesDelete(AIndex); });

    FRIRichtungsRose = FRenderList.Add(TRIBase::Create<TRIRichtungsRose>(&FRichtungsrose));
    FRenderList.Add(TRIBase::Create<TRINorth>());
    FRenderList.Add(TRIBase::Create<TRIScale>());
    FRISkalierung = FRenderList.Add(TRIBase::Create<TRIRichtungsroseSkalierung>(&FRichtungsrose));
    FRIAverage = FRenderList.Add(TRIBase::Create<TRIRichtungsroseAverage>(&FRichtungsrose));
    FRenderList.ItemHasChanged().RegisterCallback(
        this, [this](int, TObject*) { RenderItemHasChanged(); }, 1);

    PrettyNames().Add("TPlotInfoRichtungsRose2", "PlotInfo");
    PrettyNames().Add("TRenderItemList", "RenderItems");
    PrettyNames().Add("TRIRichtungsRose", "RIRichtungsrose");
    PrettyNames().Add("TRINorth", "RINorth");
    PrettyNames().Add("TRIScale", "RIScale");
    PrettyNames().Add("TRIRichtungsroseSkalierung", "RIPercentScale");
    PrettyNames().Add("TRIRichtungsroseAverage", "RIAverage");
    PrettyNames().Add("TRichtungsrose2", "Richtungsrose");
    PrettyNames().Add("TWeightedAngleList", "Angles");
    PrettyNames().Add("TOrthodromeList", "Orthodromes");
    PrettyNames().Add("TMaplineList", "Lines");
    SetFileVersion("2.0");
}

TPlotInfoRichtungsRose2::~TPlotInfoRichtungsRose2()
{
    // The lists and the rose go before the broadcasters their handlers signal on.
    FAngles.SetOnInsert({});
    FAngles.SetOnUpdate({});
    FAngles.SetOnDelete({});
    FMapLines.SetOnInsert({});
    FMapLines.SetOnUpdate({});
    FMapLines.SetOnDelete({});
    FOrthodromes.SetOnInsert({});
    FOrthodromes.SetOnUpdate({});
    FOrthodromes.SetOnDelete({});
    FRichtungsrose.SetDataNeeded({});
    FRenderList.ItemHasChanged().UnregisterCallback(this, 1);
}

void TPlotInfoRichtungsRose2::LoadMap(const QString& AFileName)
{
    FMap = TDigitizerBase::ReadPicture(AFileName);
}

// The weight is passed on as it is. A line at 100 with north at 30 gives 70; a line at 10 gives
// -20, which is why the result is normalized.
TWeightedAngle TPlotInfoRichtungsRose2::AdjustAngle(const TWeightedAngle& AAngle, int ANorthBearing)
{
    return TWeightedAngle::Create(AAngle.Angle - ANorthBearing, AAngle.Weight).Normalized();
}

void TPlotInfoRichtungsRose2::SetFormatSettings(const TFormatSettings& AValue)
{
    // Items of other classes in the list, which take no format settings here, are passed over.
    for (const auto& item : FRenderList)
        if (auto* roseItem = dynamic_cast<TRIRichtungsRoseBase*>(item.get()))
            roseItem->SetFormatSettings(AValue);
}

// --- Keeping the rose in step ----------------------------------------------------------------

void TPlotInfoRichtungsRose2::ChangeStep(const std::function<void()>& AWork)
{
    // Read before the work runs, because the rose's change handler may set the unsaved flag during
    // it.
    const bool wasSaved = !DataIsUnsaved();
    EnterRadioSilence();
    try
    {
        AWork();
    }
    catch (...)
    {
        // The silence must end on failure too, or the document would stay mute. None of the
        // signals below is sent then; the error goes on to the caller.
        LeaveRadioSilence();
        throw;
    }
    LeaveRadioSilence();
    // Steps may nest: MapLinesRebuild opens one, and the angle update inside it opens another. The
    // inner step's signals fall into the outer silence, so listeners hear only the outer ones.
    SignalAnglesHaveChanged();
    SignalPlotHasChanged();
    if (wasSaved)
    {
        // The work may have set the flag while signals were held back, so only the announcement is
        // still due. Otherwise the flag is set and announced together.
        if (DataIsUnsaved())
            SignalFileStatusHasChanged();
        else
            SetDataIsUnsavedAndSignal(true);
    }
}

void TPlotInfoRichtungsRose2::AnglesInsert(const TWeightedAngle& AAngle)
{
    ChangeStep([&] { FRichtungsrose.Add(AAngle); });
}

void TPlotInfoRichtungsRose2::AnglesUpdate(int AIndex, const TWeightedAngle& AOldAngle, const TWeightedAngle& ANewAngle)
{
    ChangeStep(
        [&]
        {
            // Index -1 stands for an update of the whole list: the old counts are dropped and the
            // rose counts the list's new content. Any other index costs one removal and one
            // addition, so changing 40 to 75 leaves the other counted values alone.
            if (AIndex == -1)
            {
                FRichtungsrose.Clear();
                FRichtungsrose.Add(FAngles.Items());
                return;
            }
            FRichtungsrose.Remove(AOldAngle);
            FRichtungsrose.Add(ANewAngle);
        });
}

void TPlotInfoRichtungsRose2::AnglesDelete(int AIndex, const TWeightedAngle& AOldAngle)
{
    ChangeStep(
        [&]
        {
            // Here -1 means the list was emptied. For a single deletion the old angle is needed,
            // since the rose is told by value and not by index which one to take out.
            if (AIndex == -1)
                FRichtungsrose.Clear();
            else
                FRichtungsrose.Remove(AOldAngle);
        });
}

// Only the copy in FAngles is corrected; the line keeps its measured angle, from which
// MapLinesRebuild can start afresh when north changes.
void TPlotInfoRichtungsRose2::MapLinesInsert(const TWeightedAngle& AAngle)
{
    FAngles.Add(AdjustAngle(AAngle, FNorthBearing));
}

// Deleting entry 2 removes angle 2, so FAngles must not be reordered or shortened on its own while
// it mirrors lines or routes.
void TPlotInfoRichtungsRose2::MapLinesDelete(int AIndex)
{
    if (AIndex == -1)
        FAngles.Clear();
    else
        FAngles.Delete(AIndex);
}

void TPlotInfoRichtungsRose2::MapLinesRebuild()
{
    // One whole-list update of the angles: the rose counts them in one pass.
    std::vector<TWeightedAngle> angles;
    angles.reserve(FMapLines.Items().size());
    for (const TMapLine& line : FMapLines.Items())
        angles.push_back(AdjustAngle(line.GetAngle(), FNorthBearing));
    ChangeStep([&] { FAngles.SetValues(std::move(angles)); });
}

// Unlike map lines, routes are entered without the north correction.
void TPlotInfoRichtungsRose2::OrthodromesInsert(const TWeightedAngle& AAngle)
{
    FAngles.Add(AAngle);
}

void TPlotInfoRichtungsRose2::OrthodromesUpdate(int AIndex, const TWeightedAngle& ANewAngle)
{
    // A single route replaces the angle at its own index, and the update handler of FAngles does
    // the counting and signalling. For -1 the angles are rebuilt from the routes in list order,
    // which restores the pairing by index.
    if (AIndex != -1)
    {
        FAngles.SetItem(AIndex, ANewAngle);
        return;
    }
    std::vector<TWeightedAngle> angles;
    angles.reserve(FOrthodromes.Items().size());
    for (const TOrthodrome& route : FOrthodromes.Items())
        angles.push_back(route.GetAngle());
    ChangeStep([&] { FAngles.SetValues(std::move(angles)); });
}

void TPlotInfoRichtungsRose2::RichtungsroseRoseHasChanged()
{
    // During a ChangeStep this plot signal is held back and sent by ChangeStep itself; a change of
    // the rose outside one is announced from here.
    SignalPlotHasChanged();
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRichtungsRose2::RenderItemHasChanged()
{
    SetDataIsUnsavedAndSignal(true);
    SignalPlotHasChanged();
}

int TPlotInfoRichtungsRose2::FoldedBearing(int AValue)
{
    // The inner remainder keeps the sign of a negative value, so 360 is added before the second
    // one: -30 gives -30, 330, 330, and 725 gives 5, 365, 5. The result lies in 0 to 359.
    return ((AValue % 360) + 360) % 360;
}

void TPlotInfoRichtungsRose2::SetNorthBearing(int AValue)
{
    if (AValue == FNorthBearing)
        return;
    FNorthBearing = AValue;
    // Only map lines depend on north; in the other modes the value is merely stored.
    if (FMode == rmMapLines)
        MapLinesRebuild();
}

// Setting the mode already in force still empties the lists and puts the north bearing back to 0.
void TPlotInfoRichtungsRose2::SetMode(TMode AValue)
{
    FMode = AValue;
    FNorthBearing = 0;
    EnterRadioSilence();
    try
    {
        // Clearing routes or lines can clear the angles through their handlers; the last call is
        // needed for angles entered directly. The silence keeps these steps from signalling one by
        // one.
        FOrthodromes.Clear();
        FMapLines.Clear();
        FAngles.Clear();
    }
    catch (...)
    {
        LeaveRadioSilence();
        throw;
    }
    LeaveRadioSilence();
    // Still silent means that a caller opened a silence of its own: the file name is then kept and
    // the signals are left to that caller.
    if (KeepRadioSilence())
        return;
    ClearFileNameAndDataIsUnsavedAndSignal();
    SignalPlotHasChanged();
    SignalModeHasChanged();
    SignalAnglesHaveChanged();
}

// --- Signals and life cycle ------------------------------------------------------------------

void TPlotInfoRichtungsRose2::SignalPlotHasChanged()
{
    SignalUnlessSilent(FPlotHasChanged, this);
}

void TPlotInfoRichtungsRose2::SignalModeHasChanged()
{
    SignalUnlessSilent(FModeHasChanged, this);
}

void TPlotInfoRichtungsRose2::SignalAnglesHaveChanged()
{
    SignalUnlessSilent(FAnglesHaveChanged, this);
}

void TPlotInfoRichtungsRose2::SignalAll()
{
    SignalModeHasChanged();
    SignalPlotHasChanged();
    SignalAnglesHaveChanged();
}

void TPlotInfoRichtungsRose2::DoReset()
{
    TPlotInfoProjector::DoReset();
    SetMode(rmAngles);
    FMap = TStoredPicture();
    FSkippedValues = {};
    FOrthodromes.Clear();
    // By now the lists are empty, so a rose that asks for its data during the reset finds no old
    // angles.
    FRichtungsrose.Reset();
    for (const auto& item : FRenderList)
        item->ResetToDefaults();
}

void TPlotInfoRichtungsRose2::DoAfterReset()
{
    TPlotInfoProjector::DoAfterReset();
    // Signals held back by a silence during the reset are made up for here, with the mode
    // announced before plot and angles.
    SignalAll();
}

void TPlotInfoRichtungsRose2::DoLoadComplete()
{
    // A file may leave the increment out or set the class size after it: what it leaves must still
    // be a pair that the file saved from it can be read back as.
    FRichtungsrose.SetInkrement(FRichtungsrose.Inkrement());
    TPlotInfoProjector::DoLoadComplete();
}

void TPlotInfoRichtungsRose2::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    // A document of another class raises std::bad_cast here, before anything has been exchanged.
    auto& loaded = dynamic_cast<TPlotInfoRichtungsRose2&>(ALoaded);
    // Swapping hands this document's former contents to the loaded one instead of copying either.
    FAngles.SwapItems(loaded.FAngles);
    FMapLines.SwapItems(loaded.FMapLines);
    FOrthodromes.SwapItems(loaded.FOrthodromes);
    std::swap(FMap, loaded.FMap);
    std::swap(FMode, loaded.FMode);
    std::swap(FNorthBearing, loaded.FNorthBearing);
    FSkippedValues = loaded.FSkippedValues;
    // The render items themselves stay, so the pointers to them kept since the constructor remain
    // valid; only the loaded settings are written into them.
    CopyInPlace(loaded, [&loaded](TDataStreamer& AStreamer) { AStreamer.WriteObject(loaded.RenderList(), ""); });
    // The counts come over with the angles they belong to, after the settings are in place, so
    // that copying the settings cannot disturb them.
    FRichtungsrose.SwapCounts(loaded.FRichtungsrose);
    SignalAll();
}
