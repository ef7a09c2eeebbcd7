#pragma once

// The document of the fault-slip window: locations with their typed rows, the certainty filter,
// the analysed data set derived from them with the right-dihedra grid and the P and T grids and
// their contour levels, the stress state with its slip lines, and the thirteen layers of the net.
//
// Every edit goes through the document, which rebuilds the analysed data once per operation,
// marks itself unsaved and signals. Changing only which location is shown is no edit.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Harnisch.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Base/RenderItemList.h"
#include "Model/Harnisch/HarnischLocation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TContourierer;
class TCountingGridRichtungsDaten;
class TCountingGridRightDihedral;
class TIsolinienManager;
class TNormalSpannungen;
class TSliplinesManager;
class TRIHarnischPandTAxis;

class EPlotInfoHarnischData : public Exception
{
public:
    using Exception::Exception;
};

// The owned list of locations, the payload of the locations-changed signal.
class THarnischLocationList : public TObject
{
public:
    const char* ClassName() const override { return "THarnischLocationList"; }

    std::vector<std::unique_ptr<THarnischLocation>> Items;

    int Count() const { return int(Items.size()); }
    THarnischLocation& operator[](int AIndex) const { return *Items.at(std::size_t(AIndex)); }
};

// The analysed data set, the payload of the selection-of-data signal.
class THarnischDataSet : public TObject
{
public:
    const char* ClassName() const override { return "THarnischDataSet"; }

    THarnischList Data;
    // Set where the set changed only in what no layer and no grid uses (certainties): what the
    // plot shows stays as it is.
    bool DrawnAsBefore = false;
};

// The payload of the selected-location signal.
class TChangedLocationIndex : public TObject
{
public:
    explicit TChangedLocationIndex(std::int32_t AIndex) : Index(AIndex) {}
    const char* ClassName() const override { return "TChangedLocationIndex"; }

    std::int32_t Index;
};

// One row near a point of the net, found by FindMatchingInputs.
class TMatchingInput : public TObject
{
public:
    TMatchingInput(std::int32_t ALocationIndex, std::string ALocationName, THarnischUserInput* AInput)
        : FInput(AInput), FLocationIndex(ALocationIndex), FLocationName(std::move(ALocationName))
    {
    }
    const char* ClassName() const override { return "TMatchingInput"; }

    THarnischUserInput* Input() const { return FInput; }
    std::int32_t LocationIndex() const { return FLocationIndex; }
    const std::string& LocationName() const { return FLocationName; }

private:
    THarnischUserInput* FInput;
    std::int32_t FLocationIndex;
    std::string FLocationName;
};

using TMatchingInputList = std::vector<std::unique_ptr<TMatchingInput>>;

// A row of a table that the document does not take: its cells joined by blanks, and why.
struct THarnischRefusal
{
    std::string Text;
    std::string Reason;
};

// The field of a row that UpdateInput changes.
enum TPlotInfoHarnischData : int
{
    pidSelected = 0,
    pidPlaneAlpha = 1,
    pidPlanePhi = 2,
    pidLinearAlpha = 3,
    pidLinearPhi = 4,
    pidVersatz = 5,
    pidCertainty = 6
};

class TPlotInfoHarnischDaten : public TPlotInfoKind<TPlotInfoHarnischDaten, TPlotInfoProjector>
{
public:
    // The fixed places of the layers in RenderItems.
    enum TRenderItemIndex : int
    {
        riNorth = 0,
        riScale = 1,
        riCenter = 2,
        riRightDihedral = 3,
        riIsolinesPAxis = 4,
        riIsolinesTAxis = 5,
        riPercentages = 6,
        riVersatz = 7,
        riHoeppener = 8,
        riSliplines = 9,
        riStressAxis = 10,
        riStressPlanes = 11,
        riPandTAxis = 12
    };

    TPlotInfoHarnischDaten();
    ~TPlotInfoHarnischDaten() override;

    const char* ClassName() const override { return "TPlotInfoHarnischDaten"; }

    TCountingGridRichtungsDaten& CGPAxis() const { return *FCGPAxis; }
    TCountingGridRichtungsDaten& CGTAxis() const { return *FCGTAxis; }
    TCountingGridRightDihedral& CGDihedral() const { return *FCGDihedral; }
    TContourierer& ContouriererDihedral() const { return *FContouriererDihedral; }
    TContourierer& ContouriererPAxis() const { return *FContouriererPAxis; }
    TContourierer& ContouriererTAxis() const { return *FContouriererTAxis; }
    TIsolinienManager& IMDihedral() const { return *FIMDihedral; }
    TIsolinienManager& IMPAxis() const { return *FIMPAxis; }
    TIsolinienManager& IMTAxis() const { return *FIMTAxis; }
    TNormalSpannungen& NormalSpannungen() const { return *FNormalSpannungen; }
    TSliplinesManager& SliplinesManager() const { return *FSliplinesManager; }
    TRenderItemList& RenderItems() { return FRenderItems; }
    const TRenderItemList& RenderItems() const { return FRenderItems; }
    const THarnischLocationList& Locations() const { return FLocations; }
    const THarnischList& SelectedHarnischData() const { return FSelectedHarnischData.Data; }
    std::int32_t SelectedLocation() const { return FSelectedLocation; }
    THarnischInfoCertaintySet SelectionOfCertainty() const { return FSelectionOfCertainty; }

    TBroadcaster& HarnischInputHasChangedBroadcast() { return FHarnischDataHaveChangedBroadcast; }
    // While HarnischInputHasChangedBroadcast signals the edit of one existing row of the selected
    // location (UpdateInput by index): that row's index, so that a table repaints that row alone;
    // -1 for every other change.
    std::int32_t ChangedRow() const { return FChangedRow; }
    TBroadcaster& LocationsHaveChangedBroadcast() { return FLocationsHaveChangedBroadcast; }
    TBroadcaster& SelectedLocationHasChangedBroadcast() { return FSelectedLocationHasChangedBroadcast; }
    TBroadcaster& SelectionOfCertaintyHasChangedBroadcast() { return FSelectionOfCertaintyHasChangedBroadcast; }
    TBroadcaster& SelectionOfHarnischDataHasChangedBroadcast() { return FSelectionOfHarnischDataHasChangedBroadcast; }

    // The rows of the selected location; nullptr when none is selected.
    THarnischUserInputList* GetUserInput() const;

    // --- Locations
    // An empty name becomes "Ort N" (English "Location N") with the next number. Not selected.
    void AddLocation(const std::string& AName);
    // Inserts before AInsertAtIndex (-1 appends) and selects the location. A refused index leaves
    // the location with the caller, so a location taken out of a list can be put back.
    void AddLocation(std::unique_ptr<THarnischLocation>&& ALocation, std::int32_t AInsertAtIndex);
    // Removes the location and hands it over; the selection follows as with DeleteLocation.
    std::unique_ptr<THarnischLocation> ExtractLocation(std::int32_t AIndex);
    void DeleteLocation(std::int32_t AIndex);
    void IncludeLocation(std::int32_t AIndex, bool AIsIncluded);
    void UpdateLocation(std::int32_t AIndex, const std::string& ANewName);
    void SetSelectedLocation(std::int32_t AValue);
    // Clones the selected rows into a new checked ".s" location and the others (selected) into
    // a new unchecked ".u" location behind it.
    void SplitLocation(std::int32_t ALocation);

    // --- Rows
    // Appends empty rows up to AIndex when it lies beyond the last row, then changes the field.
    void UpdateInput(std::int32_t AIndex, TPlotInfoHarnischData AWhatData, const std::string& AValue);
    void UpdateInput(const TMatchingInput& AMatchingInput, TPlotInfoHarnischData AWhatData, const std::string& AValue);
    void DeleteInput(std::int32_t AIndex);
    // A refused location index leaves the row with the caller.
    void AddInput(std::int32_t ALocationIndex, std::unique_ptr<THarnischUserInput>&& AInput);
    std::unique_ptr<THarnischUserInput> ExtractInput(THarnischUserInput* AInput);
    void MoveInputToLocation(std::int32_t ALocationIndex, THarnischUserInput* AInput, bool AMakeACopy);
    // Appends the rows of a ".sli" file to the selected location; the file is read whole first,
    // so one that cannot be read or holds no datum changes nothing.
    void AppendFromFile(const std::string& AFileName);
    // The one way rows of a table or a file join the document: moves them to the end of the
    // selected location, after its rows or (imReplace) in their stead, and analyses them with the
    // location's. A row whose fields do not all parse (THarnischUserInput::Refusal) is refused:
    // EPlotInfoHarnischData names it and its reason, and nothing changes; so does a cancel of the
    // analysis.
    void Accept(THarnischUserInputList&& AInputs, TImportMode AImportMode);
    // The quantities of the four numbers of a pasted, dropped or imported row, in their order (the
    // plunge's minus marks a normal fault): what a window asks of a table before it imports it.
    static const std::vector<TQuantity>& ImportQuantities();
    void AutoAdjust();

    // --- Analysis
    void SetSelectionOfCertainty(THarnischInfoCertaintySet AValue);
    std::int32_t GetReibung() const;
    // Recounts the P and T grids only.
    void SetReibung(std::int32_t AValue);
    void SetSigma1(const TLinear& AValue);
    void SetSigma3(const TLinear& AValue);
    TLinear GetMeanPAxis();
    TLinear GetMeanTAxis();
    // Rows of checked locations in the analysis near ALinear: by striation while the slip-sense
    // layer is on, by plane (ALinear as its pole) while the Hoeppener layer is on.
    void FindMatchingInputs(const TLinear& ALinear, TMatchingInputList& AList, double ADeltaAlpha, double ADeltaPhi);

protected:
    void DoReset() override;
    // DoReset runs in radio silence: the views hear of the empty document here.
    void DoAfterReset() override;
    // Runs on the load target, where the file is read: the highest location number, and the
    // analysis of the loaded rows, which the document that takes the target over takes as it is.
    void DoLoadComplete() override;
    // That analysis takes longer than the reading of the rows.
    double LoadReadingShare() const override;
    // DoReset leaves stress state and shape factor as they are, and so the load target has them.
    // The locations come over; projector, layers (with their contour levels), stress state and
    // shape factor stay the objects the window points at and take the loaded settings; the
    // analysis comes over from the target (made here where it has none), and everything is
    // signalled.
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    // Version "1.0" only; any other raises.
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;
    void DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode) override;

private:
    friend class TPlotInfoBase;

    // Stress state and shape factor, which DoReset leaves as they are.
    static void WriteKeptByReset(TDataStreamer& ADataStreamer, const TPlotInfoHarnischDaten& ADocument);
    void RegisterDocumentReaders(TDataStreamer& ADataStreamer);
    void RegisterRenderItemReaders(TDataStreamer& ADataStreamer);
    void RegisterLocationReaders(TDataStreamer& ADataStreamer);
    TRIHarnischPandTAxis& PandTAxis() const;
    THarnischLocation& SelectedLocationOrRaise(const char* AMessage) const;
    // Every row that may enter the analysis (MayEnterAnalysis), in location and row order.
    template <class TVisit> void VisitAllUserInputs(THarnischInfoCertaintySet AFilter, TVisit&& AVisit) const;
    // Status hsOK and certainty in AFilter; a row that may enter is analysed where it and its
    // location are ticked.
    static bool MayEnterAnalysis(THarnischInfoCertaintySet AFilter, const THarnischUserInput& AInput);
    void CollectAndSignalSelectionOfHarnischData();
    // What a rebuild derives from the rows: the analysed data, the P and T axes and the counts
    // of the three grids.
    struct TAnalysis;
    // The analysis of the rows with the filter AFilter and the friction angle AReibung; with
    // AWithData false only the P and T axes and grids, of the analysed data as they are. Reads
    // the rows and changes nothing, so it may run on another thread while nothing changes them.
    // With AKeepCounts true (for this document's own taking over) data whose planes, striations
    // and senses are those analysed now leave the axes and counts uncounted: they are kept.
    // With AReportsProgress true it is the whole of the calling thread's work, or of the share it
    // was given (TWorkProgressShare), and reports how far it is (ReportWorkProgress); otherwise it
    // runs within other work, which reports its own, and only learns of a cancel.
    std::unique_ptr<TAnalysis> Analyse(THarnischInfoCertaintySet AFilter, std::int32_t AReibung, bool AWithData,
                                       bool AKeepCounts = false, bool AReportsProgress = false) const;
    // Analyse as long work (RunLongWork): raises ECancelled after a cancel, having changed nothing.
    std::unique_ptr<TAnalysis> AnalyseAsLongWork(THarnischInfoCertaintySet AFilter, std::int32_t AReibung,
                                                 bool AWithData, bool AKeepCounts = false) const;
    // The analysis of the rows just changed (not yet signalled), as long work with the document's
    // filter and friction angle. When it is cancelled or fails, AUndo takes the change back and
    // the error is raised on: document and window stay as they were.
    std::unique_ptr<TAnalysis> AnalyseChangedRows(const std::function<void()>& AUndo);
    // The analysis after a value typed into AInput (ABefore as it was) that changes, takes out or
    // puts in the row's datum among the analysed data: that one datum with its P and T axes,
    // which the taking over puts in, or takes out, at its place and counts into, or out of, the
    // grids instead of all data. Null where the row is analysed neither before nor after, or
    // where the analysed data do not follow the rows; all are then analysed again.
    std::unique_ptr<TAnalysis> AnalyseEditedRow(const THarnischUserInput& ABefore,
                                                const THarnischUserInput& AInput) const;
    // After the rows changed: where AAnalysed, analyses them (unless AAnalysis is the analysis
    // made already), then marks the document edited, signals the rows and takes the new analysis
    // over. The analysis is long work (AnalyseChangedRows) with AUndo; without AUndo it runs at
    // once, for a value typed key by key, since a window at long work would refuse the keys typed
    // meanwhile and they would be lost.
    void RowsHaveChanged(bool AAnalysed, const std::function<void()>& AUndo,
                         std::unique_ptr<TAnalysis> AAnalysis = nullptr);
    // Takes the analysis over (the friction angle must be the one it was made for) and signals
    // as a rebuild does.
    void TakeOverAnalysis(TAnalysis& AAnalysis);
    void CalculateMeanPandMeanT();
    // AUndoAppended takes away the rows appended for the change, when a cancel takes it back.
    void DoUpdateInput(THarnischUserInput& AInput, const std::string& AValue, TPlotInfoHarnischData AWhatData,
                       const std::function<void()>& AUndoAppended);
    // Selection moved by a removal of AIndex: a later one moves one down, the removed one
    // becomes -1; signalled when it changed.
    void SelectionAfterRemoval(std::int32_t AIndex);
    // Selects AValue (-1 or a location) and signals, even where the number is the one before.
    void SelectLocationAndSignal(std::int32_t AValue);
    void SignalLocationsHaveChanged();
    void SignalInputHasChanged();
    // Marks the document unsaved (not while loading).
    void MarkEdited();
    // Runs a recount of the grids; what it changes marks nothing.
    template <class TWork> void Recount(TWork&& AWork);
    std::string UniqueLocationName(const std::string& ABase) const;

    std::unique_ptr<TCountingGridRichtungsDaten> FCGPAxis;
    std::unique_ptr<TCountingGridRichtungsDaten> FCGTAxis;
    std::unique_ptr<TCountingGridRightDihedral> FCGDihedral;
    std::unique_ptr<TContourierer> FContouriererDihedral;
    std::unique_ptr<TContourierer> FContouriererPAxis;
    std::unique_ptr<TContourierer> FContouriererTAxis;
    std::unique_ptr<TIsolinienManager> FIMDihedral;
    std::unique_ptr<TIsolinienManager> FIMPAxis;
    std::unique_ptr<TIsolinienManager> FIMTAxis;
    // 64 bits: a file may hold "Ort 2147483647", and the next name must not overflow.
    std::int64_t FMaxLocationNumber = 0;
    TBroadcaster FHarnischDataHaveChangedBroadcast;
    std::int32_t FChangedRow = -1;
    THarnischLocationList FLocations;
    TBroadcaster FLocationsHaveChangedBroadcast;
    std::unique_ptr<TNormalSpannungen> FNormalSpannungen;
    TRenderItemList FRenderItems;
    THarnischDataSet FSelectedHarnischData;
    std::int32_t FSelectedLocation = -1;
    TBroadcaster FSelectedLocationHasChangedBroadcast;
    THarnischInfoCertaintySet FSelectionOfCertainty = CAllHarnischCertainties;
    TBroadcaster FSelectionOfCertaintyHasChangedBroadcast;
    TBroadcaster FSelectionOfHarnischDataHasChangedBroadcast;
    std::unique_ptr<TSliplinesManager> FSliplinesManager;
    bool FPandTAreDirty = true;
    // A load target's analysis of what it read.
    std::unique_ptr<TAnalysis> FLoadedAnalysis;
    int FRecounting = 0;
    TLinear FMeanPAxis;
    TLinear FMeanTAxis;
    std::vector<TBroadcastHandle> FEditHandles;
};
