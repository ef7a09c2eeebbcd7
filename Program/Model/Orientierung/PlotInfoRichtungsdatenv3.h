#pragma once

// The document behind the orientation-data window. It owns the data tree (data lists in groups,
// the net's frame layers, the statistics layers, one node per contour level), the direction
// statistics, the counting grid with its contour tracer and the contour levels. Statistics and
// grid always see the orientations of the checked lists of the selected data type (plane lists as
// their poles); every edit of the tree recomputes them, marks the document unsaved and tells the
// views what changed on NodesHaveChanged.
//
// Recomputation is never incremental, so bulk work must not recompute per value: loading a file
// recomputes once when it is complete, check cascades once when the outermost update bracket
// closes, and BeginBulkUpdate/EndBulkUpdate let other bulk work (imports, the version-1 reader)
// defer it to their end.
//
// Files: ".od" in the data-file syntax, written as "3.0" and read as "2.0" and "3.0"
// (PlotInfoRichtungsdatenStreaming.cpp).

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Linear.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/FreeAway.h"
#include "Model/Base/PlotInfoBase.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TContourierer;
class TCountingGridRichtungsDaten;
class TIsolinienManager;
class TRDBaseNode;
class TRDDatenNode;
class TRDDiagrammNode;
class TRDIsolinienNode;
class TRDListNode;
class TRDRenderItemNode;
class TRDStatistikNode;
class TRichtungsStatistik;
class TBaseNode;
class TCISK40Parser;
class TDataImportContainer;
class TRDLinearListNode;
class TRDLinearNode;
class TRDListWithDataNode;

class TPlotInfoRichtungsdatenv3 : public TPlotInfoProjector
{
public:
    TPlotInfoRichtungsdatenv3();
    ~TPlotInfoRichtungsdatenv3() override;

    const char* ClassName() const override { return "TPlotInfoRichtungsdatenv3"; }

    TRDDatenNode* Daten() const { return FDaten.get(); }
    TRDDiagrammNode* Diagramm() const { return FDiagramm.get(); }
    TRDStatistikNode* Statistik() const { return FStatistik.get(); }
    TRDIsolinienNode* Isolinien() const { return FIsolinien.get(); }
    TRichtungsStatistik* RichtungsStatistik() const { return FRichtungsStatistik.get(); }
    TCountingGridRichtungsDaten* CountingGrid() const { return FCountingGrid.get(); }
    TIsolinienManager* IsolinienManager() const { return FIsolinienManager.get(); }
    TContourierer* Contourierer() const { return FContourierer.get(); }

    // Tree notifications: TNodeHasBeenAdded, TNodeWillBeRemoved, TNodeHasChanged, TTreeHasChanged,
    // each made for one signal. Nothing is sent while the document keeps radio silence.
    TBroadcaster& NodesHaveChanged() { return FNodesHaveChanged; }
    // Payload: the document.
    TBroadcaster& SelectedDataTypeHasChanged() { return FSelectedDataTypeHasChanged; }

    TDataType SelectedDataType() const { return FSelectedDataType; }
    // A different type is stored, fed to statistics and grid (no tree walk), announced and marks
    // the document unsaved.
    void SetSelectedDataType(TDataType AValue);
    // The orientations of all checked lists of that type: lines as stored, planes as their poles.
    const TLinearList& GetSelectedLinears(TDataType ADataType) const;

    // Adds a data node from outside (drops, CIS K40 import) under AParent (nullptr: the data
    // root), before ABeforeNode (nullptr or no child: at the end). A node that has a parent raises
    // Exception "Parent schon gesetzt" (the node stays its parent's); a parent that is no list
    // node under the data root raises Exception "Ungültiger Parent" (the node is freed). Either
    // way the tree is unchanged. A node whose subtree would nest deeper than CMaxNodeLevel raises
    // ENestingTooDeep (the node is freed).
    void AddNode(TRDBaseNode* AParent, std::unique_ptr<TRDBaseNode> ANewNode, TRDBaseNode* ABeforeNode = nullptr);
    // The deepest level below the data root a node may take: an ".od" holds the document object
    // and the data root above it, within the nesting a file may have.
    static constexpr int CMaxNodeLevel = static_cast<int>(TPIObjectStack::CMaxDepth) - 2;
    // Whether ANode with its subtree fits under AParent (nullptr: the data root) within
    // CMaxNodeLevel; asked before a node is taken out for a move, so a refused drop loses nothing.
    // The file readers ask it too, so that what loads saves to a file that loads.
    static bool NestingFits(const TRDBaseNode* AParent, const TRDBaseNode& ANode);
    // Takes ANode out of the list under the data root that holds it; nullptr when ANode is not
    // below the data root.
    std::unique_ptr<TRDBaseNode> Extract(TRDBaseNode* ANode);
    // AddNode and Extract of a group or list, and every other change of the tree through this
    // document, count the selection the tree will have as long work (RunLongWork) before the
    // tree changes: a cancel (ECancelled) leaves document and tree as they were. A change that
    // leaves the counted orientations as they were (an unchecked or empty list) recounts nothing
    // and statistics and grid do not signal.

    // Takes every group and list out of the data root, in their order.
    std::vector<std::unique_ptr<TRDBaseNode>> ExtractAll();
    // A dragged group or list put under AParent (nullptr: the data root) before ABeforeNode (no
    // child: at the end) in one bulk update: ATake gives ANode taken out of its document, this or
    // another one (nullptr: nothing is put). Counted ahead as above, with ANode in its new place.
    void MoveNode(TRDBaseNode& ANode, TRDListNode* AParent, TRDBaseNode* ABeforeNode,
                  const std::function<std::unique_ptr<TRDBaseNode>()>& ATake);

    // Empties the document and reads a Strixel 8 file into one list named after the file: a line
    // list for the extension ".LIN" in any case, else a plane list (and planes selected).
    void ImportStrixel(const QString& AFileName);
    // One line list per set that the parser read from a CIS K40 export, appended to the data root
    // with one recomputation. Every list is built (and its values checked) before the first joins
    // the document, so a refused value leaves the document as it was.
    // Reading, building and counting run as long work (RunLongWork); a cancel leaves the document
    // as it was.
    void ImportCISK40(const TCISK40Parser& AParser);
    // The same for the export in AFileName, read by TCISK40Parser::Parse as part of the long work.
    void ImportCISK40File(const std::string& AFileName);

    // Checks or unchecks ANode, a group or list of this document, as TRDBaseNode::SetChecked does
    // (checking checks the ancestors too). The selection this gives is counted as long work
    // (RunLongWork) before anything changes: a cancel leaves everything as it was.
    void SetDataNodeChecked(TRDListWithDataNode& ANode, bool AValue);
    // Replaces (AAppend: extends) the values of AList, a list of this document, by the rows of
    // AContainer, as TRDLinearListNode::Import does. Reading the rows and counting the selection
    // they give run as long work (RunLongWork) before the list changes: a refused value or a
    // cancel leaves everything as it was.
    void ImportRows(TRDLinearListNode& AList, const TDataImportContainer& AContainer, bool AAppend);

    // Bulk work: while at least one bracket is open, recomputing the selected orientations is
    // only noted; the outermost EndBulkUpdate recomputes once when anything asked for it. Signals
    // are not held back. EndBulkUpdate without BeginBulkUpdate raises Exception.
    void BeginBulkUpdate();
    void EndBulkUpdate();
    // Recomputes the selected orientations, statistics and grid (in a bracket: at its end) even
    // when no list changed, as every ".od" load ends: it applies the automatic counting-cap size.
    void RecomputeSelectedLinears() { SelectedLinearsHaveChanged(); }
    // Runs AWork inside one bracket. When AWork raises, the bracket still closes and AWork's error
    // is the one that leaves.
    template <class TWork> void InBulkUpdate(TWork&& AWork)
    {
        BeginBulkUpdate();
        RunAndClose(AWork, [this] { EndBulkUpdate(); });
    }

    void SignalNodeHasBeenAdded(TBaseNode* ANode, TBaseNode* AChildNode, TBaseNode* ABeforeNode);
    void SignalNodeWillBeRemoved(TBaseNode* ANode);
    void SignalNodeHasChanged(TBaseNode* ANode);
    // ARoot nullptr: the whole document.
    void SignalTreeHasChanged(TBaseNode* ARoot);
    void SignalSelectedDataTypeHasChanged();

    // The first render-item node among ANode's children whose item has exactly the class AName
    // ("TRIVertauenskegel", a misspelling of old files, is read as "TRIVertrauenskegel"); nullptr
    // when there is none.
    static TRDRenderItemNode* FindRenderItemByName(const TRDListNode* ANode, std::string_view AName);

    // For the file readers, which rebuild the tree from the stack of objects being read:
    // Sets a node's checked state as a file gives it: checking does not check the ancestors, so a
    // checked list in an unchecked group stays that way.
    static void SetCheckedAsRead(TRDBaseNode& ANode, bool AValue);
    // The same for a render-item node's Active flag.
    static void SetActiveAsRead(TRDRenderItemNode& ANode, bool AValue);
    // Where a group or list read from a file goes: the data root or a group on top of the stack;
    // anything else is a load error naming AContext.
    static TRDListNode* DataParentOnTop(const TPIObjectStack& AStack, std::string_view AContext);
    // The node of a render item read by class name: on the contour root a new contour level's
    // node, else the list's own node of that item. A list without such an item raises
    // EValueRefused, for the reader to place at the name in the file.
    TRDRenderItemNode* RenderItemNodeAsRead(const TPIObjectStack& AStack, const std::string& AName);

protected:
    void DoReset() override;
    void DoAfterReset() override;
    // On a load target only the loading state ends: the document that takes it over computes.
    void DoLoadComplete() override;
    std::unique_ptr<TPlotInfoBase> CreateLoadTarget() override;
    // As a load onto this document: the data nodes come over whole, statistics, grid, contour
    // manager, projector and layers stay the objects the windows point at and take the loaded
    // settings, and the orientations are counted here once.
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;

private:
    // Everything of the file but the data nodes: what a load fills in place.
    static void WriteObjectsInPlace(TDataStreamer& ADataStreamer, const TPlotInfoRichtungsdatenv3& ADocument);
    void SetupEventHandlers(TRDBaseNode* ANode);
    void RemoveEventHandlers(TRDBaseNode* ANode);
    void NodeHasChangedEvent(TBaseNode* ASender);
    void AddNodeEvent(TRDBaseNode* AParent, TRDBaseNode* ANewNode, TRDBaseNode* ABeforeNode);
    void RemoveNodeEvent(TRDBaseNode* ANode);
    void DataHasChanged(TBaseNode* ASender);
    void NodeUpdateEvent(TBaseNode* ASender, bool AIsBegin);

    void OnAddIsolinie(TObject* APayload);
    void OnRemoveIsolinie(TObject* APayload);

    void SelectedLinearsHaveChanged();
    // Runs AChange, after which AListsAfter are the checked lists of the tree (see MoveNode).
    void ChangeSelection(std::vector<const TRDLinearListNode*> AListsAfter, const std::function<void()>& AChange);
    // Appends the lists ARead builds in the long work.
    void ImportCISK40(const std::function<std::vector<std::unique_ptr<TRDLinearNode>>()>& ARead);
    void UpdateSelectedLinears();
    void LoadSelectedLinearsIntoComponents();
    struct TComponents;
    // Statistics and grid with this document's settings, nothing counted yet.
    std::unique_ptr<TComponents> NewComponents() const;
    // Counts the selected orientations of ADataType into AComponents' statistics and grid;
    // touches nothing else, so it runs away from the window's thread.
    static void CountComponents(TComponents& AComponents, TDataType ADataType);
    // Takes the selection, statistics and grid counted ahead, and signals as a recount does; the
    // ones replaced are freed away from this thread.
    void TakeOverComponents(std::unique_ptr<TComponents> AComponents);

    // The file format (PlotInfoRichtungsdatenStreaming.cpp).
    void RegisterReaderVersion2(TDataStreamer& ADataStreamer);
    void RegisterReaderVersion3(TDataStreamer& ADataStreamer);
    void RegisterCommonReaders(TDataStreamer& ADataStreamer);

    TBroadcaster FSelectedDataTypeHasChanged;
    TBroadcaster FNodesHaveChanged;
    std::unique_ptr<TRichtungsStatistik> FRichtungsStatistik;
    std::unique_ptr<TCountingGridRichtungsDaten> FCountingGrid;
    std::unique_ptr<TContourierer> FContourierer;
    std::unique_ptr<TIsolinienManager> FIsolinienManager;
    std::unique_ptr<TRDDatenNode> FDaten;
    std::unique_ptr<TRDStatistikNode> FStatistik;
    std::unique_ptr<TRDDiagrammNode> FDiagramm;
    std::unique_ptr<TRDIsolinienNode> FIsolinien;
    // Each selected list is handed to the counting grid as it is, shared, not copied: a new
    // selection is a new list, so the grid's one never changes under it.
    std::array<std::shared_ptr<TLinearList>, 2> FSelectedLinears{std::make_shared<TLinearList>(),
                                                                 std::make_shared<TLinearList>()};
    TDataType FSelectedDataType = dtLinear;
    std::int32_t FInsideOnUpdate = 0;
    std::int32_t FBulkUpdateCount = 0;
    bool FSelectedLinearsPending = false;
    // Made by CreateLoadTarget: its load counts once, at its end, and the document taking it
    // over takes statistics and grid as they are.
    bool FIsLoadTarget = false;
    // Whether statistics and grid hold what the tree's checked lists give now.
    bool FComponentsCurrent = false;
    // Set by a take-over that took them: the completion of the load signals instead of counting.
    bool FComponentsTakenOver = false;
    bool FTypeChangedByTakeOver = false;
    // Set while a change runs that leaves the counted orientations as they were.
    bool FSelectionKept = false;
    // What the next recount takes instead of counting: counted for the change under way.
    std::unique_ptr<TComponents> FCountedAhead;
    TBroadcastHandle FStatistikHandle = 0;
    TBroadcastHandle FCountingGridHandle = 0;
    TBroadcastHandle FAddIsolinieHandle = 0;
    TBroadcastHandle FRemoveIsolinieHandle = 0;
    TBroadcastHandle FIsolinienManagerHandle = 0;
    TFreeAway FFreeAway;
};
