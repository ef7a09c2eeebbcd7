#include "PlotInfoEigenwerte.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/StreamerReaders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr const char* CFileVersion = "1.0";
// The largest ratio of AutoFit starts at e^2, so that CMax is at least 2.
constexpr double CAutoFitStartRatio = 7.38905609893065;
constexpr double CAutoFitMinEigenValue = 1e-8;
constexpr double CAutoFitMinCMax = 2.0;
constexpr std::int32_t CAutoFitMinNMax = 10;
// Below this many subtrees one thread sets or clears their handlers faster than several.
constexpr std::size_t CHandlersParallelMin = 512;

// Clears a flag when the scope is left, however it is left.
class TGuard
{
public:
    explicit TGuard(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
    TGuard(const TGuard&) = delete;
    TGuard& operator=(const TGuard&) = delete;
    ~TGuard() { FFlag = false; }

private:
    bool& FFlag;
};

// Visits ANode and every node below it, a node before its children.
template <class F> void ForEachInPreOrder(TEVBaseNode& ANode, const F& AVisit)
{
    AVisit(ANode);
    if (const TEVFolderNode* folder = ANode.AsFolder())
    {
        for (int i = 0; i < folder->GetCount(); ++i)
            ForEachInPreOrder(*folder->GetNode(i), AVisit);
    }
}

// Visits every node below AFolder in no particular order, the subtrees of many children on several
// threads: for visits that write into the node visited alone (its handlers). Writing into every
// node and its configurations one after another was a third of cutting 10^4 folders and a tenth
// of pasting them.
template <class F> void ForEachBelowShared(const TEVFolderNode& AFolder, const F& AVisit)
{
    ParallelFor(static_cast<std::size_t>(AFolder.GetCount()), CHandlersParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                        ForEachInPreOrder(*AFolder.GetNode(static_cast<int>(i)), AVisit);
                });
}

// Appends ANode's own configurations that are drawn to AList, the line's before the plane's.
void AppendDrawnOf(TEVBaseNode& ANode, std::vector<TRCEigenValueBase*>& AList)
{
    for (const bool linear : {true, false})
    {
        TRCEigenValueBase* config = ANode.GetRenderConfig(linear);
        if (ANode.RenderConfigValid(linear) && config->Count() > 0 && config->GetVisible())
            AList.push_back(config);
    }
}

// The configurations of ANode's subtree that are drawn, in the tree's order.
std::vector<TRCEigenValueBase*> RenderConfigsOf(TEVBaseNode& ANode)
{
    std::vector<TRCEigenValueBase*> result;
    ForEachInPreOrder(ANode, [&result](TEVBaseNode& ANode) { AppendDrawnOf(ANode, result); });
    return result;
}

// The node that owns AConfig.
const TBaseNode* OwnerOf(const TRCEigenValueBase* AConfig)
{
    return AConfig->Parent();
}

// A node's place in the pre-order of its tree (a node before its children, siblings in their
// folder's order), against which the other nodes of the tree are placed. The list of drawn
// configurations is in that order, so a node's configurations are found by bisection.
class TPreOrderPlace
{
public:
    explicit TPreOrderPlace(const TBaseNode& ANode)
    {
        for (const TBaseNode* node = &ANode; node != nullptr; node = node->Parent())
            FPath.push_back(node);
        std::reverse(FPath.begin(), FPath.end());
        FIndex.assign(FPath.size(), -1);
    }

    // Whether ANode comes before this place: it is an ancestor, or it or an ancestor of it is an
    // earlier sibling of the place or of one of the place's ancestors.
    bool Precedes(const TBaseNode* ANode) const
    {
        int level = 0;
        for (const TBaseNode* node = ANode->Parent(); node != nullptr; node = node->Parent())
            ++level;
        const int placeLevel = static_cast<int>(FPath.size()) - 1;
        const TBaseNode* node = ANode;
        for (; level > placeLevel; --level)
            node = node->Parent();
        // ANode is the place, an ancestor or below it.
        if (node == FPath[std::size_t(level)])
            return level < placeLevel;
        // Up to the siblings below the nearest common ancestor.
        while (node->Parent() != FPath[std::size_t(level - 1)])
        {
            node = node->Parent();
            --level;
        }
        const auto* folder = static_cast<const TEVFolderNode*>(node->Parent());
        return folder->IndexOf(static_cast<const TEVBaseNode*>(node)) < IndexAt(level);
    }

    // Whether ANode is the node of this place or below it.
    bool Holds(const TBaseNode* ANode) const { return IsInSubtree(ANode, FPath.back()); }

private:
    // The index of the place's ancestor at ALevel (the place itself at the last) in its folder.
    int IndexAt(int ALevel) const
    {
        int& index = FIndex[std::size_t(ALevel)];
        if (index < 0)
            index = static_cast<const TEVFolderNode*>(FPath[std::size_t(ALevel - 1)])
                        ->IndexOf(static_cast<const TEVBaseNode*>(FPath[std::size_t(ALevel)]));
        return index;
    }

    // The root first, the node of this place last.
    std::vector<const TBaseNode*> FPath;
    mutable std::vector<int> FIndex;
};

// --- Writing -------------------------------------------------------------------------------------

void WriteUse(TDataStreamer& ADataStreamer, const TEVBaseNode& ANode)
{
    TPlotInfoBase::WriteProperty(ADataStreamer, "Use", ANode.UseInCalculations());
}

void WriteConfigLin(TDataStreamer& ADataStreamer, const TEVBaseNode& ANode)
{
    ADataStreamer.WriteObject(*ANode.GetRenderLinear(), "ConfigLin");
}

void WriteConfigPlane(TDataStreamer& ADataStreamer, const TEVBaseNode& ANode)
{
    ADataStreamer.WriteObject(*ANode.GetRenderPlane(), "ConfigPlane");
}

void WriteConfig(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& config = dynamic_cast<const TRCEigenValueBase&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Show", config.Show());
    // Colours are signed 32-bit values in the files: system colours (top bit set) are negative.
    TPlotInfoBase::WriteProperty(ADataStreamer, "Color", static_cast<std::int32_t>(config.Color()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Symbol", static_cast<std::int32_t>(config.Symbol()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "SymbolSize", static_cast<std::int32_t>(config.SymbolSize()));
}

// The values as whole degrees (ties to even): fractions of degrees are not stored.
void WriteValues(TDataStreamer& ADataStreamer, const TEVDataNode& ANode)
{
    ADataStreamer.WriteToken(dstObjectStart);
    ADataStreamer.WriteName("Values");
    ADataStreamer.WriteInteger(ANode.GetCount());
    for (const TLinear& value : ANode.Values())
    {
        ADataStreamer.WriteInteger(TEVDataNode::WholeDegrees(value.Alpha()));
        ADataStreamer.WriteInteger(TEVDataNode::WholeDegrees(value.Phi()));
    }
    ADataStreamer.WriteToken(dstObjectEnd);
}

void WriteNodesFromFolder(TDataStreamer& ADataStreamer, const TEVFolderNode& AFolder)
{
    for (int i = 0; i < AFolder.GetCount(); ++i)
    {
        const TEVBaseNode& child = *AFolder.GetNode(i);
        const std::string_view className = child.ClassName();
        if (className == "TEVFolderNode")
            ADataStreamer.WriteObject(child, "Folder");
        else if (className == "TEVLinearNode")
            ADataStreamer.WriteObject(child, "Linear");
        else if (className == "TEVPlaneNode")
            ADataStreamer.WriteObject(child, "Plane");
        else
            throw Exception(Format("Unerwarteter Knoten %s von %s in WriteNodesFromFolder: ",
                                   {std::string(className), std::string(AFolder.ClassName())}));
    }
}

void WriteRoot(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& root = dynamic_cast<const TEVRootNode&>(AObject);
    WriteUse(ADataStreamer, root);
    WriteConfigLin(ADataStreamer, root);
    WriteConfigPlane(ADataStreamer, root);
    WriteNodesFromFolder(ADataStreamer, root);
}

void WriteFolder(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& folder = dynamic_cast<const TEVFolderNode&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Name", folder.GetName());
    WriteUse(ADataStreamer, folder);
    WriteConfigLin(ADataStreamer, folder);
    WriteConfigPlane(ADataStreamer, folder);
    WriteNodesFromFolder(ADataStreamer, folder);
}

void WriteDataNode(TDataStreamer& ADataStreamer, const TEVDataNode& ANode, bool ALinear)
{
    TPlotInfoBase::WriteProperty(ADataStreamer, "Name", ANode.GetName());
    WriteUse(ADataStreamer, ANode);
    if (ALinear)
        WriteConfigLin(ADataStreamer, ANode);
    else
        WriteConfigPlane(ADataStreamer, ANode);
    WriteValues(ADataStreamer, ANode);
}

// --- Reading -------------------------------------------------------------------------------------

template <class T> T* TOSAs(TPIObjectStack& AStack, std::string_view AReader, std::string_view AExpected)
{
    return AStack.TOSAs<T>(AReader, AExpected);
}

double ReadCMax(TDataStreamer& ADataStreamer)
{
    const std::int64_t start = ADataStreamer.ValuePosition();
    const double value = ADataStreamer.ReadFloat();
    // The diagrams divide by it and take its logarithm.
    if (!std::isfinite(value) || value <= 0)
        RaiseInvalidValue(ADataStreamer, start, "CMax");
    return value;
}

std::int32_t ReadNMax(TDataStreamer& ADataStreamer)
{
    // The Woodcock-Naylor diagram divides by ln(NMax).
    return static_cast<std::int32_t>(ADataStreamer.ReadIntegerIn(2, std::numeric_limits<std::int32_t>::max()));
}

// One angle of a "Values" object. Invalid angles are data, but one beyond 32 bits could not even
// be written back.
double ReadAngle(TDataStreamer& ADataStreamer)
{
    return static_cast<double>(ADataStreamer.ReadInteger32());
}

// The values behind the name of a "Values" object. The count only bounds the loop: a damaged
// count ends in a read error when the bytes run out, never in a huge allocation.
TLinearList ReadValues(TDataStreamer& ADataStreamer)
{
    const std::int64_t count = ADataStreamer.ReadInteger();
    TLinearList values;
    for (std::int64_t i = 0; i < count; ++i)
    {
        const std::int64_t start = ADataStreamer.ValuePosition();
        const double alpha = ReadAngle(ADataStreamer);
        const double phi = ReadAngle(ADataStreamer);
        values.push_back(TLinear::Create(alpha, phi));
        RequireAcceptableAsRead(ADataStreamer, start, values.back());
    }
    return values;
}

// The levels of ANode's subtree as a file holds it, ANode's own included: every node writes its
// display settings, and a set its values, as objects of their own below it.
int SubtreeLevels(const TEVBaseNode& ANode)
{
    int below = 1;
    if (const TEVFolderNode* folder = ANode.AsFolder())
    {
        for (int i = 0; i < folder->GetCount(); ++i)
            below = std::max(below, SubtreeLevels(*folder->GetNode(i)));
    }
    return 1 + below;
}

} // namespace

// --- Life cycle ----------------------------------------------------------------------------------

TPlotInfoEigenwerte::TPlotInfoEigenwerte() : FRootNode(TBaseNode::Create<TEVRootNode>())
{
    FRootNode->SetName(Tr("NodesEigenwerte", "Daten"));
    Hook(*FRootNode);
    Reset();
}

TPlotInfoEigenwerte::~TPlotInfoEigenwerte()
{
    // Nothing is signalled while the tree goes.
    ForEachInPreOrder(*FRootNode, Unhook);
}

void TPlotInfoEigenwerte::DoReset()
{
    TPlotInfoBase::DoReset();
    // Emptied first: the list must never hold the configurations of nodes the clearing frees.
    FRenderConfigs.clear();
    FRootNode->Clear();
    FRootNode->SetUseInCalculations(true);
    FRootNode->SetTensorLinear({});
    FRootNode->SetTensorPlane({});
    FNMax = CStandardNMax;
    FCMax = CStandardCMax;
    FAutomaticAutoFit = false;
}

void TPlotInfoEigenwerte::DoAfterReset()
{
    TPlotInfoBase::DoAfterReset();
    TTreeHasChanged payload(FRootNode.get());
    SignalNodes(payload);
    SignalUnlessSilent(FScaleHasChanged, this);
    // The flag went back to off: a window's check box must follow it.
    FAutomaticAutoFitHasChanged.Signal(this);
}

void TPlotInfoEigenwerte::DoBeforeLoad()
{
    TPlotInfoBase::DoBeforeLoad();
    FRootNode->SetUpdatesDeferred(true);
}

void TPlotInfoEigenwerte::DoLoadComplete()
{
    // The tensors of the whole tree once, instead of once per node read.
    FRootNode->SetUpdatesDeferred(false);
    FRootNode->UpdateSubtree();
    TPlotInfoBase::DoLoadComplete();
    if (LoadFailed())
        return;
    // What loading held back: one fit for the whole file.
    if (FAutomaticAutoFit)
        CalculateAutoFit();
}

template <class TVisit> void TPlotInfoEigenwerte::VisitKeptByReset(TPlotInfoEigenwerte& AOther, TVisit&& AVisit)
{
    AVisit(FShowNumbers, AOther.FShowNumbers);
}

template <class TVisit> void TPlotInfoEigenwerte::VisitLoaded(TPlotInfoEigenwerte& ALoaded, TVisit&& AVisit)
{
    AVisit(FNMax, ALoaded.FNMax);
    AVisit(FCMax, ALoaded.FCMax);
    AVisit(FAutomaticAutoFit, ALoaded.FAutomaticAutoFit);
}

void TPlotInfoEigenwerte::PrepareTakeOver(TPlotInfoBase& ALoaded)
{
    auto& loaded = dynamic_cast<TPlotInfoEigenwerte&>(ALoaded);
    // Nothing changes the loaded nodes before the take-over moves them here, and should the load
    // target go instead, its end unhooks them.
    ForEachBelowShared(*loaded.FRootNode, [this](TEVBaseNode& ANode) { Hook(ANode); });
    loaded.FRenderConfigs = RenderConfigsOf(*loaded.FRootNode);
}

void TPlotInfoEigenwerte::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    TPlotInfoEigenwerte& loaded = SwapLoaded(*this, ALoaded);
    // Unheard while the tree is taken over, as while it is read; the nodes read report here
    // already (PrepareTakeOver).
    Unhook(*FRootNode);
    Unhook(*loaded.FRootNode);
    // The nodes of before belong to nothing now: they are unhooked and freed on a thread of their
    // own.
    struct TReplaced
    {
        explicit TReplaced(std::unique_ptr<TEVRootNode> ARoot) : Root(std::move(ARoot)) {}
        TReplaced(TReplaced&&) = default;
        ~TReplaced()
        {
            if (Root)
                ForEachInPreOrder(*Root, Unhook);
        }
        std::unique_ptr<TEVRootNode> Root;
    };
    TReplaced replaced(TBaseNode::Create<TEVRootNode>());
    FRootNode->TakeOverContent(*loaded.FRootNode, *replaced.Root);
    Hook(*FRootNode);
    FFreeAway(std::move(replaced));
    // The list the load made, with this root's configurations for the loaded root's, whose state
    // this root took over.
    FRenderConfigs = std::move(loaded.FRenderConfigs);
    for (TRCEigenValueBase*& config : FRenderConfigs)
        for (const bool linear : {true, false})
            if (config == loaded.FRootNode->GetRenderConfig(linear))
                config = FRootNode->GetRenderConfig(linear);
    TTreeHasChanged payload(FRootNode.get());
    SignalNodes(payload);
    SignalUnlessSilent(FDataHasChanged, this);
    SignalUnlessSilent(FScaleHasChanged, this);
    FAutomaticAutoFitHasChanged.Signal(this);
    FShowNumbersHasChanged.Signal(this);
}

// --- Settings ------------------------------------------------------------------------------------

void TPlotInfoEigenwerte::SetAutomaticAutoFit(bool AValue)
{
    if (AValue == FAutomaticAutoFit)
        return;
    FAutomaticAutoFit = AValue;
    if (AValue)
        AutoFit();
    else
        SetDataIsUnsavedAndSignal(true);
    FAutomaticAutoFitHasChanged.Signal(this);
}

void TPlotInfoEigenwerte::SetShowNumbers(bool AValue)
{
    if (AValue == FShowNumbers)
        return;
    FShowNumbers = AValue;
    FShowNumbersHasChanged.Signal(this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoEigenwerte::StandardScale()
{
    FNMax = CStandardNMax;
    FCMax = CStandardCMax;
    SignalUnlessSilent(FScaleHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoEigenwerte::CalculateAutoFit()
{
    FNMax = CStandardNMax;
    FCMax = CStandardCMax;
    if (FRenderConfigs.empty())
        return;
    FNMax = CAutoFitMinNMax;
    double largestRatio = CAutoFitStartRatio;
    for (const TRCEigenValueBase* config : FRenderConfigs)
    {
        // A smallest eigenvalue of 0 (coplanar data, a perfect cluster) gives an infinite ratio,
        // which no scale takes: such a set is drawn as an overspill whatever the scale.
        if (config->GetSMin() > 0)
        {
            const double smallest = std::max(config->GetSMin(), CAutoFitMinEigenValue);
            largestRatio = std::max(largestRatio, config->GetSMax() / smallest);
        }
        FNMax = std::max(FNMax, static_cast<std::int32_t>(config->Count()));
    }
    // Kept at single precision, as the scale always was.
    FCMax = static_cast<double>(static_cast<float>(std::log(largestRatio)));
    FCMax = std::max(FCMax, CAutoFitMinCMax);
}

void TPlotInfoEigenwerte::AutoFit()
{
    CalculateAutoFit();
    SignalUnlessSilent(FScaleHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

// --- The tree ------------------------------------------------------------------------------------

void TPlotInfoEigenwerte::Hook(TEVBaseNode& ANode)
{
    ANode.SetOnNodeHasChanged([this](TBaseNode* ASender) { NodeHasChanged(ASender); });
    ANode.SetOnUpdate([this](TBaseNode*, bool AIsBegin) { NodeUpdate(AIsBegin); });
    ANode.SetOnUseInCalculationHasChanged([this](TEVBaseNode* ASender, bool ANewValue)
                                          { UseInCalculationHasChanged(ASender, ANewValue); });
    ANode.SetOnRenderConfigWillBeRemoved([this](TRenderConfigNodeBase* AConfig)
                                         { RenderConfigWillBeRemoved(AConfig); });
    ANode.SetOnRenderConfigHasBeenAdded([this](TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent,
                                               bool ALinear) { RenderConfigHasBeenAdded(AConfig, AParent, ALinear); });
}

void TPlotInfoEigenwerte::Unhook(TEVBaseNode& ANode)
{
    ANode.SetOnNodeHasChanged(nullptr);
    ANode.SetOnUpdate(nullptr);
    ANode.SetOnUseInCalculationHasChanged(nullptr);
    ANode.SetOnRenderConfigWillBeRemoved(nullptr);
    ANode.SetOnRenderConfigHasBeenAdded(nullptr);
}

void TPlotInfoEigenwerte::NodeHasChanged(TBaseNode* ASender)
{
    // A configuration's settings concern it alone; a node's data and use flag concern what it and
    // its subtree draw and its ancestors' sums. Nodes that went elsewhere were never listed here.
    if (IsInSubtree(ASender, FRootNode.get()))
    {
        if (auto* config = dynamic_cast<TRCEigenValueBase*>(ASender))
            Relist(*config->OwnerNode(), false);
        else if (auto* node = dynamic_cast<TEVBaseNode*>(ASender))
            RelistAround(*node);
    }
    TNodeHasChanged payload(ASender);
    SignalNodes(payload);
    // While a file is read, the load decides the unsaved state and fits once at its end.
    if (Loading())
        return;
    SetDataIsUnsavedAndSignal(true);
    if (FAutomaticAutoFit)
        AutoFit();
}

void TPlotInfoEigenwerte::NodeUpdate(bool AIsBegin)
{
    FOnUpdateNestLevel += AIsBegin ? 1 : -1;
    if (FOnUpdateNestLevel == 0)
        SignalUnlessSilent(FDataHasChanged, this);
}

void TPlotInfoEigenwerte::UseInCalculationHasChanged(TEVBaseNode* ASender, bool ANewValue)
{
    // A file holds every node's own flag as it was saved: reading one must not switch others.
    if (!ANewValue || FAlreadyInOnUseInCalcHasChanged || Loading())
        return;
    const TGuard guard(FAlreadyInOnUseInCalcHasChanged);
    for (TBaseNode* node = ASender->Parent(); node != nullptr; node = node->Parent())
    {
        if (auto* evNode = dynamic_cast<TEVBaseNode*>(node))
            evNode->SetUseInCalculations(true);
    }
}

void TPlotInfoEigenwerte::RenderConfigHasBeenAdded(TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent,
                                                   bool ALinear)
{
    if (auto* config = dynamic_cast<TRCEigenValueBase*>(AConfig))
        Relist(*config->OwnerNode(), false);
    TRenderConfigHasBeenAdded payload(AConfig, AParent, ALinear);
    SignalNodes(payload);
}

void TPlotInfoEigenwerte::RenderConfigWillBeRemoved(TRenderConfigNodeBase* AConfig)
{
    std::erase(FRenderConfigs, AConfig);
    TRenderConfigWillBeRemoved payload(AConfig);
    SignalNodes(payload);
}

TPlotInfoEigenwerte::TListed TPlotInfoEigenwerte::ListedOf(const TEVBaseNode& ANode, bool AWithSubtree)
{
    const TPreOrderPlace place(ANode);
    const auto first =
        std::partition_point(FRenderConfigs.begin(), FRenderConfigs.end(),
                             [&place](const TRCEigenValueBase* AConfig) { return place.Precedes(OwnerOf(AConfig)); });
    const auto last =
        std::partition_point(first, FRenderConfigs.end(),
                             [&](const TRCEigenValueBase* AConfig)
                             { return AWithSubtree ? place.Holds(OwnerOf(AConfig)) : OwnerOf(AConfig) == &ANode; });
    return {first, last};
}

void TPlotInfoEigenwerte::Relist(TEVBaseNode& ANode, bool AWithSubtree)
{
    // Loading lists once when the file is complete.
    if (Loading())
        return;
    const auto [first, last] = ListedOf(ANode, AWithSubtree);
    std::vector<TRCEigenValueBase*> drawn;
    if (AWithSubtree)
        drawn = RenderConfigsOf(ANode);
    else
        AppendDrawnOf(ANode, drawn);
    // Mostly what is listed stays: then nothing moves, where erasing and inserting moved every
    // entry behind it.
    if (std::equal(first, last, drawn.begin(), drawn.end()))
        return;
    FRenderConfigs.insert(FRenderConfigs.erase(first, last), drawn.begin(), drawn.end());
}

void TPlotInfoEigenwerte::RelistAround(TEVBaseNode& ANode)
{
    Relist(ANode, true);
    RelistUpFrom(ANode.Parent());
}

void TPlotInfoEigenwerte::RelistUpFrom(TBaseNode* AFolder)
{
    for (TBaseNode* node = AFolder; node != nullptr; node = node->Parent())
        Relist(static_cast<TEVBaseNode&>(*node), false);
}

bool TPlotInfoEigenwerte::IsParentValid(const TBaseNode* AParent) const
{
    if (AParent == nullptr)
        return true;
    return dynamic_cast<const TEVFolderNode*>(AParent) != nullptr && IsInSubtree(AParent, FRootNode.get());
}

TEVBaseNode* TPlotInfoEigenwerte::AddNode(TEVFolderNode* AParent, std::unique_ptr<TEVBaseNode> ANewNode,
                                          TEVBaseNode* AInsertBeforeNode)
{
    if (ANewNode->Parent() != nullptr)
    {
        // A node with a parent belongs to that parent: this pointer must not free it.
        (void)ANewNode.release();
        throw Exception("Parent schon gesetzt");
    }
    if (!IsParentValid(AParent))
        throw Exception("Ungültiger Parent");
    if (!NestingFits(AParent, *ANewNode))
        RaiseNestingTooDeep(CMaxNodeLevel);
    TEVFolderNode* target = AParent != nullptr ? AParent : FRootNode.get();
    TEVBaseNode* node = ANewNode.get();
    target->Add(std::move(ANewNode), AInsertBeforeNode);
    Hook(*node);
    if (const TEVFolderNode* folder = node->AsFolder())
        ForEachBelowShared(*folder, [this](TEVBaseNode& ANode) { Hook(ANode); });
    RelistAround(*node);
    SetDataIsUnsavedAndSignal(true);
    TNodeHasBeenAdded payload(target, node, AInsertBeforeNode);
    SignalNodes(payload);
    return node;
}

bool TPlotInfoEigenwerte::NestingFits(const TEVBaseNode* AParent, const TEVBaseNode& ANode)
{
    return NestingFitsBelow<TEVRootNode>(AParent, SubtreeLevels(ANode), CMaxNodeLevel);
}

std::unique_ptr<TEVBaseNode> TPlotInfoEigenwerte::ExtractNode(TEVBaseNode* ANode)
{
    return TakeOutNode(ANode, true);
}

std::unique_ptr<TEVBaseNode> TPlotInfoEigenwerte::TakeOutNode(TEVBaseNode* ANode, bool AUnhook)
{
    TEVFolderNode* folder = ANode == nullptr ? nullptr : ANode->Folder();
    // A node of another document keeps its hooks there.
    if (folder == nullptr || !IsParentValid(folder))
        return nullptr;
    for (const bool linear : {true, false})
    {
        if (ANode->RenderConfigValid(linear))
        {
            TRenderConfigWillBeRemoved payload(ANode->GetRenderConfig(linear));
            SignalNodes(payload);
        }
    }
    TNodeWillBeRemoved payload(ANode);
    SignalNodes(payload);
    // Unlisted while the node still has its place in the tree.
    const auto [first, last] = ListedOf(*ANode, true);
    FRenderConfigs.erase(first, last);
    std::unique_ptr<TEVBaseNode> result = folder->Extract(ANode);
    if (result)
        SetDataIsUnsavedAndSignal(true);
    if (AUnhook)
        ForEachInPreOrder(*ANode, Unhook);
    RelistUpFrom(folder);
    return result;
}

std::vector<std::unique_ptr<TEVBaseNode>> TPlotInfoEigenwerte::ExtractAll()
{
    // The root summed once and one whole-tree change, upon which a window makes its trees' few
    // rows afresh instead of taking out each node's rows one by one; also after a failure.
    const bool wasUnsaved = DataIsUnsaved();
    const auto tell = [&]
    {
        FRootNode->SetUpdatesDeferred(false);
        FRootNode->UpdateDataAndWalkToRootUpdating();
        TTreeHasChanged payload(FRootNode.get());
        SignalNodes(payload);
        if (DataIsUnsaved() != wasUnsaved)
            SignalFileStatusHasChanged();
    };
    std::vector<std::unique_ptr<TEVBaseNode>> nodes;
    try
    {
        // Quietly and from the back, so that the root's children do not move along. Everything
        // below the root leaves the drawn list at once: finding each node's entries among the
        // others' took a third of cutting 10^4 drawn folders.
        const TRadioSilence silence(*this);
        FRootNode->SetUpdatesDeferred(true);
        FRenderConfigs.erase(ListedOf(*FRootNode, false).second, FRenderConfigs.end());
        // Every node lets go of its handlers first, all together.
        ForEachBelowShared(*FRootNode, Unhook);
        while (FRootNode->GetCount() > 0)
            nodes.push_back(TakeOutNode(FRootNode->GetNode(FRootNode->GetCount() - 1), false));
    }
    catch (...)
    {
        // The nodes still in the tree report here again and are listed again.
        ForEachBelowShared(*FRootNode, [this](TEVBaseNode& ANode) { Hook(ANode); });
        Relist(*FRootNode, true);
        tell();
        throw;
    }
    tell();
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

void TPlotInfoEigenwerte::SignalNodes(TNodeHasChangedBase& APayload)
{
    SignalUnlessSilent(FNodesHaveChanged, &APayload);
}

// --- File ----------------------------------------------------------------------------------------

void TPlotInfoEigenwerte::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoBase::RegisterObjectWriter(ADataStreamer);
    ADataStreamer.RegisterObjectWriter("TPlotInfoEigenwerte",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           const auto& document = dynamic_cast<const TPlotInfoEigenwerte&>(AObject);
                                           WriteProperty(AStreamer, "CMax", document.CMax());
                                           WriteProperty(AStreamer, "NMax", document.NMax());
                                           WriteProperty(AStreamer, "AutoFit", document.AutomaticAutoFit());
                                           WriteProperty(AStreamer, "ShowNumbers", document.ShowNumbers());
                                           AStreamer.WriteObject(*document.RootNode(), "Data");
                                       });
    ADataStreamer.RegisterObjectWriter("TEVRootNode", WriteRoot);
    ADataStreamer.RegisterObjectWriter("TRCEigenvalueLinear", WriteConfig);
    ADataStreamer.RegisterObjectWriter("TRCEigenvaluePlane", WriteConfig);
    ADataStreamer.RegisterObjectWriter("TEVLinearNode", [](TDataStreamer& AStreamer, const TObject& AObject)
                                       { WriteDataNode(AStreamer, dynamic_cast<const TEVDataNode&>(AObject), true); });
    ADataStreamer.RegisterObjectWriter("TEVPlaneNode", [](TDataStreamer& AStreamer, const TObject& AObject)
                                       { WriteDataNode(AStreamer, dynamic_cast<const TEVDataNode&>(AObject), false); });
    ADataStreamer.RegisterObjectWriter("TEVFolderNode", WriteFolder);
}

void TPlotInfoEigenwerte::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    TPlotInfoBase::RegisterReader(AVersion, ADataStreamer);
    if (AVersion != CFileVersion)
        throw Exception(UnknownFileVersionMessage(AVersion));
    // This program writes every object of the file and reads each back.
    ADataStreamer.SetRefusesUnknownObjects(true);
    RegisterVersion1Reader(ADataStreamer);
}

void TPlotInfoEigenwerte::RegisterVersion1Reader(TDataStreamer& ADataStreamer)
{
    ADataStreamer.RegisterReader("TPlotInfoEigenwerte",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
    ADataStreamer.RegisterReader(
        "CMax", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOSAs<TPlotInfoEigenwerte>(AStack, "CMax", "TPlotInfoEigenwerte")->FCMax = ReadCMax(AStreamer); });
    ADataStreamer.RegisterReader(
        "NMax", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOSAs<TPlotInfoEigenwerte>(AStack, "NMax", "TPlotInfoEigenwerte")->FNMax = ReadNMax(AStreamer); });
    ADataStreamer.RegisterReader(
        "AutoFit",
        [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
            TOSAs<TPlotInfoEigenwerte>(AStack, "AutoFit", "TPlotInfoEigenwerte")->FAutomaticAutoFit =
                AStreamer.ReadBoolean();
        });
    ADataStreamer.RegisterReader(
        "ShowNumbers",
        [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
            TOSAs<TPlotInfoEigenwerte>(AStack, "ShowNumbers", "TPlotInfoEigenwerte")->FShowNumbers =
                AStreamer.ReadBoolean();
        });
    ADataStreamer.RegisterReader("Data",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(FRootNode.get()); });
    ADataStreamer.RegisterReader("Name",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
                                     TOSAs<TEVBaseNode>(AStack, "Name", "TEVBaseNode")->SetName(AStreamer.ReadString());
                                 });
    ADataStreamer.RegisterReader(
        "Use", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOSAs<TEVBaseNode>(AStack, "Use", "TEVBaseNode")->SetUseInCalculations(AStreamer.ReadBoolean()); });

    const auto nodeReader = [this](const char* AName, auto ACreate)
    {
        return [this, AName, ACreate](TDataStreamer&, TPIObjectStack& AStack)
        {
            auto* folder = TOSAs<TEVFolderNode>(AStack, AName, "TEVFolderNode");
            auto node = ACreate();
            // A load error like any too deep file; adding would refuse it as nesting by hand.
            if (!NestingFits(folder, *node))
                AStack.RaiseTooDeep();
            AStack.Push(AddNode(folder, std::move(node)));
        };
    };
    ADataStreamer.RegisterReader("Folder", nodeReader("Folder", [] { return TBaseNode::Create<TEVFolderNode>(); }));
    ADataStreamer.RegisterReader("Linear", nodeReader("Linear", [] { return TBaseNode::Create<TEVLinearNode>(); }));
    ADataStreamer.RegisterReader("Plane", nodeReader("Plane", [] { return TBaseNode::Create<TEVPlaneNode>(); }));

    ADataStreamer.RegisterReader(
        "ConfigLin", [](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(TOSAs<TEVBaseNode>(AStack, "ConfigLin", "TEVBaseNode")->GetRenderLinear()); });
    ADataStreamer.RegisterReader(
        "ConfigPlane", [](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(TOSAs<TEVBaseNode>(AStack, "ConfigPlane", "TEVBaseNode")->GetRenderPlane()); });
    ADataStreamer.RegisterReader(
        "Show", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOSAs<TRCEigenValueBase>(AStack, "Show", "TRCEigenValueBase")->SetShow(AStreamer.ReadBoolean()); });
    ADataStreamer.RegisterReader(
        "Color", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOSAs<TRCEigenValueBase>(AStack, "Color", "TRCEigenValueBase")->SetColor(AStreamer.ReadColor()); });
    ADataStreamer.RegisterReader(
        "Symbol", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOSAs<TRCEigenValueBase>(AStack, "Symbol", "TRCEigenValueBase")->SetSymbol(AStreamer.ReadSymbol()); });
    ADataStreamer.RegisterReader("SymbolSize",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
                                     TOSAs<TRCEigenValueBase>(AStack, "SymbolSize", "TRCEigenValueBase")
                                         ->SetSymbolSize(AStreamer.ReadSymbolSize());
                                 });
    ADataStreamer.RegisterReader("Values",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     auto* node = TOSAs<TEVDataNode>(AStack, "Values", "TEVDataNode");
                                     // Pushed again: the ">" of "Values" pops it.
                                     AStack.Push(node);
                                     node->AddValues(ReadValues(AStreamer));
                                 });
}
