#pragma once

// The document behind an eigenvalue window: the data tree of line and plane sets, the list of
// render configurations the diagrams draw, the diagrams' scale (CMax, NMax) with its automatic
// fit, and whether the diagrams number their points. It hooks itself onto every node of its tree
// and turns the nodes' events into broadcasts for the window, its tree views and grids. Saved as
// ".ewd" files of version "1.0".

#include "Mathematik/Broadcaster.h"
#include "Model/Base/BaseNode.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/FreeAway.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Orientierung/NodesEigenwerte.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Payload of NodesHaveChanged: Node (a configuration) became present; Parent is the configuration
// of the same kind of the owning node's parent, nullptr at the root.
class TRenderConfigHasBeenAdded : public TNodeHasChangedBase
{
public:
    TRenderConfigHasBeenAdded(TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent, bool AConfigLinear)
        : TNodeHasChangedBase(AConfig), FConfigLinear(AConfigLinear), FParent(AParent)
    {
    }
    const char* ClassName() const override { return "TRenderConfigHasBeenAdded"; }
    bool ConfigLinear() const { return FConfigLinear; }
    TRenderConfigNodeBase* Parent() const { return FParent; }

private:
    bool FConfigLinear;
    TRenderConfigNodeBase* FParent;
};

// Payload of NodesHaveChanged: Node (a configuration) is about to become absent.
class TRenderConfigWillBeRemoved : public TNodeHasChangedBase
{
public:
    using TNodeHasChangedBase::TNodeHasChangedBase;
    const char* ClassName() const override { return "TRenderConfigWillBeRemoved"; }
};

class TPlotInfoEigenwerte : public TPlotInfoKind<TPlotInfoEigenwerte>
{
public:
    static constexpr double CStandardCMax = 4.6;
    static constexpr std::int32_t CStandardNMax = 1000;

    TPlotInfoEigenwerte();
    ~TPlotInfoEigenwerte() override;

    const char* ClassName() const override { return "TPlotInfoEigenwerte"; }

    TEVRootNode* RootNode() const { return FRootNode.get(); }
    // The configurations the diagrams draw, in drawing order; never owned.
    const std::vector<TRCEigenValueBase*>& RenderConfigs() const { return FRenderConfigs; }

    double CMax() const { return FCMax; }
    std::int32_t NMax() const { return FNMax; }
    bool AutomaticAutoFit() const { return FAutomaticAutoFit; }
    // A change is stored; switched on it fits at once, switched off it marks the document
    // unsaved; then AutomaticAutoFitHasChanged.
    void SetAutomaticAutoFit(bool AValue);
    bool ShowNumbers() const { return FShowNumbers; }
    void SetShowNumbers(bool AValue);

    // NMax 1000, CMax 4.6, ScaleHasChanged, unsaved.
    void StandardScale();
    // Fits the scale to the drawn configurations (the standard scale when none is drawn), then
    // ScaleHasChanged, unsaved.
    void AutoFit();

    // Inserts a node without parent (and its subtree) under AParent, a folder of this document
    // (nullptr: the root), before AInsertBeforeNode when that is a child of it. A node that already
    // has a parent raises Exception "Parent schon gesetzt", a parent outside this document
    // "Ungültiger Parent"; the tree is unchanged then. A node whose subtree would nest deeper than
    // CMaxNodeLevel raises ENestingTooDeep (the node is freed).
    TEVBaseNode* AddNode(TEVFolderNode* AParent, std::unique_ptr<TEVBaseNode> ANewNode,
                         TEVBaseNode* AInsertBeforeNode = nullptr);
    // The deepest level below the root a node may take: an ".ewd" holds the document object and
    // the root above it, within the nesting a file may have (a set's values are a level of their own).
    static constexpr int CMaxNodeLevel = static_cast<int>(TPIObjectStack::CMaxDepth) - 2;
    // Whether ANode with its subtree fits under AParent (nullptr: the root) within CMaxNodeLevel;
    // asked before a node is taken out for a move, so a refused drop loses nothing.
    // The file reader asks it too, so that what loads saves to a file that loads.
    static bool NestingFits(const TEVBaseNode* AParent, const TEVBaseNode& ANode);
    // Takes a node (and its subtree) out of this document unfreed and unhooked; nullptr when it
    // has no folder parent or does not belong to this document.
    std::unique_ptr<TEVBaseNode> ExtractNode(TEVBaseNode* ANode);
    // Takes every node out of the root, in their order, as ExtractNode on each would, with the
    // root's sums computed once and one whole-tree change signalled: taking 10^4 folders out one
    // by one held a window 0.4 s with the signals alone, and summing the rest after each grew
    // with the square of the folders.
    std::vector<std::unique_ptr<TEVBaseNode>> ExtractAll();

    TBroadcaster& NodesHaveChanged() { return FNodesHaveChanged; }
    TBroadcaster& DataHasChanged() { return FDataHasChanged; }
    TBroadcaster& ScaleHasChanged() { return FScaleHasChanged; }
    // Never held back by radio silence.
    TBroadcaster& AutomaticAutoFitHasChanged() { return FAutomaticAutoFitHasChanged; }
    TBroadcaster& ShowNumbersHasChanged() { return FShowNumbersHasChanged; }

protected:
    void DoReset() override;
    void DoAfterReset() override;
    void DoBeforeLoad() override;
    // After a failed read nothing is computed: the load target is thrown away.
    void DoLoadComplete() override;
    // The tree below the root, computed, and the root's own data come over; the root stays the
    // node the windows point at.
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    // The loaded root's content reports here from then on, and the configurations drawn are
    // listed: both touch every node, 10^5 folders and more.
    void PrepareTakeOver(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    // Only version "1.0"; any other raises Exception "Unbekannte Dateiversion", so that a file of
    // another version never opens as an empty document a later save would write over.
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;

private:
    friend class TPlotInfoBase;

    // AVisit(mine, AOther's) for the setting that DoReset leaves as it is.
    template <class TVisit> void VisitKeptByReset(TPlotInfoEigenwerte& AOther, TVisit&& AVisit);
    // AVisit(mine, ALoaded's) for the scale a load reads or resets.
    template <class TVisit> void VisitLoaded(TPlotInfoEigenwerte& ALoaded, TVisit&& AVisit);
    void Hook(TEVBaseNode& ANode);
    static void Unhook(TEVBaseNode& ANode);
    // ExtractNode, unhooking the subtree only with AUnhook.
    std::unique_ptr<TEVBaseNode> TakeOutNode(TEVBaseNode* ANode, bool AUnhook);
    void NodeHasChanged(TBaseNode* ASender);
    void NodeUpdate(bool AIsBegin);
    void UseInCalculationHasChanged(TEVBaseNode* ASender, bool ANewValue);
    void RenderConfigHasBeenAdded(TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent, bool ALinear);
    void RenderConfigWillBeRemoved(TRenderConfigNodeBase* AConfig);
    using TListed = std::pair<std::vector<TRCEigenValueBase*>::iterator, std::vector<TRCEigenValueBase*>::iterator>;
    // The part of FRenderConfigs that holds ANode's configurations, with its subtree's when
    // AWithSubtree; ANode is in this document's tree, and the list in the tree's order.
    TListed ListedOf(const TEVBaseNode& ANode, bool AWithSubtree);
    // Lists again what ANode (with its subtree) draws, in its place: a change is listed by what it
    // touches, not by a walk over a tree of 10^5 nodes and more. Not while loading.
    void Relist(TEVBaseNode& ANode, bool AWithSubtree);
    // ANode with its subtree, and its ancestors.
    void RelistAround(TEVBaseNode& ANode);
    // AFolder and its ancestors, their own configurations.
    void RelistUpFrom(TBaseNode* AFolder);
    bool IsParentValid(const TBaseNode* AParent) const;
    // The fitted scale, stored without signal.
    void CalculateAutoFit();
    // Unless in radio silence.
    void SignalNodes(TNodeHasChangedBase& APayload);
    void RegisterVersion1Reader(TDataStreamer& ADataStreamer);

    bool FAutomaticAutoFit = false;
    TBroadcaster FAutomaticAutoFitHasChanged;
    double FCMax = CStandardCMax;
    TBroadcaster FDataHasChanged;
    std::int32_t FNMax = CStandardNMax;
    TBroadcaster FNodesHaveChanged;
    std::vector<TRCEigenValueBase*> FRenderConfigs;
    std::unique_ptr<TEVRootNode> FRootNode;
    // Frees the nodes a load replaced away from the window's thread: 10^5 folders held it 0.1 s.
    TFreeAway FFreeAway;
    bool FAlreadyInOnUseInCalcHasChanged = false;
    std::int32_t FOnUpdateNestLevel = 0;
    TBroadcaster FScaleHasChanged;
    bool FShowNumbers = false;
    TBroadcaster FShowNumbersHasChanged;
};
