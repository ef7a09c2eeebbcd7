#include "PlotInfoRichtungsdatenv3.h"

#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"
#include "Mathematik/WorkerPool.h"
#include "Model/Base/BaseNode.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/LongWork.h"
#include "Model/Base/OrientationInput.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/CISK40Parser.h"
#include "Model/LinearParser.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <vector>

namespace
{

// The list node under ARoot (depth-first, in child order) that holds ANode as a direct child.
TRDListNode* FindHolder(TRDListNode& ARoot, const TRDBaseNode* ANode)
{
    if (ARoot.IndexOf(ANode) >= 0)
        return &ARoot;
    for (int i = 0; i < ARoot.Count(); ++i)
    {
        if (auto* list = dynamic_cast<TRDListNode*>(ARoot.Nodes(i)))
        {
            if (TRDListNode* holder = FindHolder(*list, ANode))
                return holder;
        }
    }
    return nullptr;
}

// The levels of ANode's subtree, ANode's own included (a list's render-item nodes are a level).
int SubtreeLevels(const TRDBaseNode& ANode)
{
    int below = 0;
    if (const auto* list = dynamic_cast<const TRDListNode*>(&ANode))
    {
        for (int i = 0; i < list->Count(); ++i)
            below = std::max(below, SubtreeLevels(*list->Nodes(i)));
    }
    return 1 + below;
}

// A change of the tree in view: ARemoved taken out, AAdded put under AParent before ABefore (at
// the end when ABefore is no child of AParent). Either may be nullptr; both the same node is a move.
struct TTreeChange
{
    const TRDBaseNode* Removed = nullptr;
    const TRDListNode* Parent = nullptr;
    const TRDBaseNode* Added = nullptr;
    const TRDBaseNode* Before = nullptr;
};

// Calls AVisit for every orientation list under ANode that AChecked says is checked, in tree
// order, as the tree would be after AChange. ANode itself is walked whether it is checked or not;
// an unchecked node is skipped with its subtree.
template <class TChecked, class TVisit>
void ForEachCheckedList(const TRDListNode& ANode, const TChecked& AChecked, const TVisit& AVisit,
                        const TTreeChange& AChange = {})
{
    const auto visit = [&](const TRDBaseNode& AChild)
    {
        if (!AChecked(AChild))
            return;
        if (const auto* list = dynamic_cast<const TRDLinearListNode*>(&AChild))
            AVisit(*list);
        else if (const auto* folder = dynamic_cast<const TRDFolderNode*>(&AChild))
            ForEachCheckedList(*folder, AChecked, AVisit, AChange);
    };
    const bool addedHere = AChange.Added != nullptr && &ANode == AChange.Parent;
    bool added = false;
    for (int i = 0; i < ANode.Count(); ++i)
    {
        const TRDBaseNode* child = ANode.Nodes(i);
        if (addedHere && child == AChange.Before)
        {
            visit(*AChange.Added);
            added = true;
        }
        if (child != AChange.Removed)
            visit(*child);
    }
    if (addedHere && !added)
        visit(*AChange.Added);
}

// The orientation lists under ARoot that AChecked says are checked, in tree order, after AChange.
template <class TChecked>
std::vector<const TRDLinearListNode*> CheckedLists(const TRDListNode& ARoot, const TChecked& AChecked,
                                                   const TTreeChange& AChange = {})
{
    std::vector<const TRDLinearListNode*> lists;
    ForEachCheckedList(
        ARoot, AChecked, [&lists](const TRDLinearListNode& AList) { lists.push_back(&AList); }, AChange);
    return lists;
}

bool OwnChecked(const TRDBaseNode& ANode)
{
    return ANode.GetChecked();
}

// The checked orientation lists under ARoot, in tree order, after AChange.
std::vector<const TRDLinearListNode*> SelectedLists(const TRDListNode& ARoot, const TTreeChange& AChange = {})
{
    return CheckedLists(ARoot, OwnChecked, AChange);
}

// Whether two selections of lists give the same orientations: lists without values add nothing.
bool SameOrientations(const std::vector<const TRDLinearListNode*>& ALists,
                      const std::vector<const TRDLinearListNode*>& AOthers)
{
    const auto withValues = [](const std::vector<const TRDLinearListNode*>& AAll)
    {
        std::vector<const TRDLinearListNode*> lists;
        for (const TRDLinearListNode* list : AAll)
            if (!list->Values().empty())
                lists.push_back(list);
        return lists;
    };
    return withValues(ALists) == withValues(AOthers);
}

// The orientations of ALists per data type (planes as their poles), AValues standing in for the
// values of AReplaced.
std::array<std::shared_ptr<TLinearList>, 2> GatherSelected(const std::vector<const TRDLinearListNode*>& ALists,
                                                           const TRDLinearListNode* AReplaced = nullptr,
                                                           const TLinearList* AValues = nullptr)
{
    const auto values = [&](const TRDLinearListNode& AList) -> const TLinearList&
    { return &AList == AReplaced ? *AValues : AList.Values(); };
    // Sized first, so that many lists do not grow the selection again and again.
    std::array<std::shared_ptr<TLinearList>, 2> selected;
    std::array<std::size_t, 2> sizes{};
    for (const TRDLinearListNode* list : ALists)
        sizes.at(std::size_t(list->DataType())) += values(*list).size();
    for (std::size_t dataType = 0; dataType < selected.size(); ++dataType)
    {
        selected[dataType] = std::make_shared<TLinearList>();
        selected[dataType]->reserve(sizes[dataType]);
    }
    for (const TRDLinearListNode* list : ALists)
    {
        const TDataType dataType = list->DataType();
        TLinearList& target = *selected.at(static_cast<std::size_t>(dataType));
        if (dataType == dtLinear)
            target.insert(target.end(), values(*list).begin(), values(*list).end());
        else
            for (const TLinear& value : values(*list))
                target.push_back(value.ToDataType(dataType));
    }
    return selected;
}

// Loads AList into both, without their signals: a long list is worked on by both at once, a short
// one is not worth a thread. Each keeps its own error, the statistics' first.
std::array<std::exception_ptr, 2> CountWithoutSignals(TRichtungsStatistik& AStatistik,
                                                      TCountingGridRichtungsDaten& AGrid,
                                                      const std::shared_ptr<const TLinearList>& AList,
                                                      TDataType ADataType)
{
    std::array<std::exception_ptr, 2> errors;
    const auto count = [&](std::size_t APart)
    {
        try
        {
            if (APart == 0)
                AStatistik.LoadLineareWithoutSignal(*AList, ADataType);
            else
                AGrid.LoadLinearListWithoutSignal(AList);
        }
        catch (...)
        {
            errors[APart] = std::current_exception();
        }
    };
    constexpr std::size_t concurrentFrom = 20000;
    if (AList->size() < concurrentFrom)
    {
        count(0);
        count(1);
    }
    else
        TWorkerPool::Instance().Run(2, count);
    return errors;
}

} // namespace

// Statistics and grid of a selection, computed apart from the document's own (away from the
// window's thread) and taken over whole.
struct TPlotInfoRichtungsdatenv3::TComponents
{
    // The checked lists they were counted from.
    std::vector<const TRDLinearListNode*> Lists;
    std::array<std::shared_ptr<TLinearList>, 2> Selected;
    TRichtungsStatistik Statistik;
    TCountingGridRichtungsDaten Grid;
};

TPlotInfoRichtungsdatenv3::TPlotInfoRichtungsdatenv3()
{
    SetFileVersion("3.0");
    FRichtungsStatistik = std::make_unique<TRichtungsStatistik>();
    FStatistikHandle = FRichtungsStatistik->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { SetDataIsUnsavedAndSignal(true); }, 1);
    FCountingGrid = std::make_unique<TCountingGridRichtungsDaten>();
    // The counting cap is kept in the file; the grid also recounts for every change of the
    // counted data, each of which is an edit already.
    FCountingGridHandle = FCountingGrid->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { SetDataIsUnsavedAndSignal(true); }, 1);
    FContourierer = std::make_unique<TContourierer>(*FCountingGrid, Projector());
    FIsolinienManager = std::make_unique<TIsolinienManager>(*FContourierer);
    FAddIsolinieHandle = FIsolinienManager->OnAddIsolinieBroadcast().RegisterCallback(
        this, [this](int, TObject* APayload) { OnAddIsolinie(APayload); }, 1);
    FRemoveIsolinieHandle = FIsolinienManager->OnRemoveIsolinieBroadcast().RegisterCallback(
        this, [this](int, TObject* APayload) { OnRemoveIsolinie(APayload); }, 1);
    FIsolinienManagerHandle = FIsolinienManager->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { SetDataIsUnsavedAndSignal(true); }, 1);

    FDaten = TBaseNode::Create<TRDDatenNode>();
    FStatistik = TBaseNode::Create<TRDStatistikNode>(FRichtungsStatistik.get());
    FDiagramm = TBaseNode::Create<TRDDiagrammNode>();
    FIsolinien = TBaseNode::Create<TRDIsolinienNode>();
    SetupEventHandlers(FDiagramm.get());
    SetupEventHandlers(FStatistik.get());
    SetupEventHandlers(FIsolinien.get());
    SetupEventHandlers(FDaten.get());
    // Dispatches to this class's DoReset: the object is complete as far as it is concerned.
    Reset();
}

TPlotInfoRichtungsdatenv3::~TPlotInfoRichtungsdatenv3()
{
    FIsolinienManager->OnAddIsolinieBroadcast().UnregisterCallback(FAddIsolinieHandle);
    FIsolinienManager->OnRemoveIsolinieBroadcast().UnregisterCallback(FRemoveIsolinieHandle);
    FIsolinienManager->OnChangeBroadcast().UnregisterCallback(FIsolinienManagerHandle);
    FRichtungsStatistik->OnChangeBroadcast().UnregisterCallback(FStatistikHandle);
    FCountingGrid->OnChangeBroadcast().UnregisterCallback(FCountingGridHandle);
    // The contour nodes draw the manager's levels, the statistics layers the statistics, and the
    // manager's levels count on the grid: free the users before what they use.
    FDaten.reset();
    FStatistik.reset();
    FDiagramm.reset();
    FIsolinien.reset();
    FIsolinienManager.reset();
    FContourierer.reset();
    FCountingGrid.reset();
    FRichtungsStatistik.reset();
}

// --- Selected data type and orientations ---------------------------------------------------------

void TPlotInfoRichtungsdatenv3::SetSelectedDataType(TDataType AValue)
{
    if (AValue == FSelectedDataType)
        return;
    // Counting the other type's orientations is long work, done before anything changes: a cancel
    // leaves the type as it was.
    std::unique_ptr<TComponents> ahead = NewComponents();
    ahead->Selected = FSelectedLinears;
    RunLongWork(lwkCompute,
                [&]
                {
                    CountComponents(*ahead, AValue);
                    CheckWorkCancelled();
                });
    FSelectedDataType = AValue;
    // Statistics and grid follow the selected lists only as far as those are up to date.
    const bool current = FComponentsCurrent;
    FComponentsCurrent = false;
    TakeOverComponents(std::move(ahead));
    FComponentsCurrent = current;
    SignalSelectedDataTypeHasChanged();
    SetDataIsUnsavedAndSignal(true);
}

const TLinearList& TPlotInfoRichtungsdatenv3::GetSelectedLinears(TDataType ADataType) const
{
    return *FSelectedLinears.at(static_cast<std::size_t>(ADataType));
}

void TPlotInfoRichtungsdatenv3::SelectedLinearsHaveChanged()
{
    // A change that leaves the counted orientations as they were recounts nothing.
    if (FSelectionKept)
        return;
    FComponentsCurrent = false;
    if (Loading())
        return;
    if (FBulkUpdateCount > 0)
    {
        FSelectedLinearsPending = true;
        return;
    }
    // What was counted ahead holds for the lists it was counted for.
    if (std::unique_ptr<TComponents> ahead = std::move(FCountedAhead); ahead && ahead->Lists == SelectedLists(*FDaten))
        TakeOverComponents(std::move(ahead));
    else
    {
        UpdateSelectedLinears();
        LoadSelectedLinearsIntoComponents();
    }
    FComponentsCurrent = true;
}

void TPlotInfoRichtungsdatenv3::UpdateSelectedLinears()
{
    FSelectedLinears = GatherSelected(SelectedLists(*FDaten));
}

void TPlotInfoRichtungsdatenv3::LoadSelectedLinearsIntoComponents()
{
    const std::shared_ptr<const TLinearList> shared = FSelectedLinears.at(static_cast<std::size_t>(FSelectedDataType));
    const std::array<std::exception_ptr, 2> errors =
        CountWithoutSignals(*FRichtungsStatistik, *FCountingGrid, shared, FSelectedDataType);
    // The signals go out here, on this thread, afterwards and in the same order as one after the
    // other; the grid's makes the contour manager follow in automatic mode.
    if (errors[0])
        std::rethrow_exception(errors[0]);
    FRichtungsStatistik->SignalChange();
    if (errors[1])
        std::rethrow_exception(errors[1]);
    FCountingGrid->SignalChange();
}

std::unique_ptr<TPlotInfoRichtungsdatenv3::TComponents> TPlotInfoRichtungsdatenv3::NewComponents() const
{
    // This document's settings, which the take-over keeps.
    auto components = std::make_unique<TComponents>();
    components->Statistik.SetKonfidenz(FRichtungsStatistik->Konfidenz());
    components->Grid.SetKalottenMode(FCountingGrid->KalottenMode());
    components->Grid.SetKalottenGroesseInProzent(FCountingGrid->KalottenGroesseInProzent());
    return components;
}

void TPlotInfoRichtungsdatenv3::CountComponents(TComponents& AComponents, TDataType ADataType)
{
    const std::array<std::exception_ptr, 2> errors =
        CountWithoutSignals(AComponents.Statistik, AComponents.Grid,
                            AComponents.Selected.at(static_cast<std::size_t>(ADataType)), ADataType);
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

void TPlotInfoRichtungsdatenv3::TakeOverComponents(std::unique_ptr<TComponents> AComponents)
{
    FSelectedLinears.swap(AComponents->Selected);
    FRichtungsStatistik->SwapResults(AComponents->Statistik);
    FCountingGrid->TakeOverCounts(AComponents->Grid);
    // They now hold the results replaced, which at 10^6 orientations took the window most of
    // a cut's time to free.
    FFreeAway(std::move(AComponents));
    FRichtungsStatistik->SignalChange();
    FCountingGrid->SignalChange();
}

void TPlotInfoRichtungsdatenv3::SetDataNodeChecked(TRDListWithDataNode& ANode, bool AValue)
{
    if (ANode.GetChecked() == AValue)
        return;
    // The nodes the check turns: the node, and when it is checked its ancestors, which checking
    // checks too. The selection they give is counted as long work before any of them turns: a
    // cancel leaves everything as it was, and the recount at the end of the check takes it.
    // Checking stops at the first ancestor that is checked already.
    std::vector<const TRDBaseNode*> turned{&ANode};
    for (auto* parent = dynamic_cast<const TRDBaseNode*>(ANode.Parent());
         AValue && parent != nullptr && !parent->GetChecked();
         parent = dynamic_cast<const TRDBaseNode*>(parent->Parent()))
        turned.push_back(parent);
    const auto checked = [&](const TRDBaseNode& AOther)
    { return std::find(turned.begin(), turned.end(), &AOther) != turned.end() ? AValue : AOther.GetChecked(); };
    ChangeSelection(CheckedLists(*FDaten, checked), [&] { ANode.SetChecked(AValue); });
}

void TPlotInfoRichtungsdatenv3::ChangeSelection(std::vector<const TRDLinearListNode*> AListsAfter,
                                                const std::function<void()>& AChange)
{
    // Inside a load or a bracket the recount waits for its end, which the outer change counted.
    if (Loading() || FBulkUpdateCount > 0 || FInsideOnUpdate > 0)
    {
        AChange();
        return;
    }
    if (FComponentsCurrent && SameOrientations(AListsAfter, SelectedLists(*FDaten)))
    {
        FSelectionKept = true;
        RunAndClose(AChange, [this] { FSelectionKept = false; });
        return;
    }
    std::unique_ptr<TComponents> ahead = NewComponents();
    ahead->Lists = std::move(AListsAfter);
    RunLongWork(lwkCompute,
                [&]
                {
                    ahead->Selected = GatherSelected(ahead->Lists);
                    CountComponents(*ahead, FSelectedDataType);
                    CheckWorkCancelled();
                });
    FCountedAhead = std::move(ahead);
    RunAndClose(AChange, [this] { FCountedAhead.reset(); });
}

void TPlotInfoRichtungsdatenv3::ImportRows(TRDLinearListNode& AList, const TDataImportContainer& AContainer,
                                           bool AAppend)
{
    // Reading a million rows and counting the selection they give is long work, done before the
    // list changes: a refused value or a cancel leaves everything as it was. Outside a bracket
    // and a load the list's change signal then takes what was counted instead of counting.
    std::unique_ptr<TComponents> ahead;
    if (!Loading() && FBulkUpdateCount == 0)
    {
        ahead = NewComponents();
        ahead->Lists = SelectedLists(*FDaten);
    }
    TLinearList values;
    RunLongWork(lwkRows,
                [&]
                {
                    values = AList.ImportedValues(AContainer, AAppend);
                    CheckWorkCancelled();
                    if (ahead)
                    {
                        ahead->Selected = GatherSelected(ahead->Lists, &AList, &values);
                        CountComponents(*ahead, FSelectedDataType);
                    }
                    CheckWorkCancelled();
                });
    FCountedAhead = std::move(ahead);
    RunAndClose([&] { AList.TakeImported(std::move(values)); }, [this] { FCountedAhead.reset(); });
}

void TPlotInfoRichtungsdatenv3::BeginBulkUpdate()
{
    if (FBulkUpdateCount == INT32_MAX)
        throw EIntOverflow("TPlotInfoRichtungsdatenv3.BeginBulkUpdate: Überlauf.");
    ++FBulkUpdateCount;
}

void TPlotInfoRichtungsdatenv3::EndBulkUpdate()
{
    if (FBulkUpdateCount <= 0)
        throw Exception("TPlotInfoRichtungsdatenv3.EndBulkUpdate zu oft aufgerufen.");
    if (--FBulkUpdateCount > 0 || !FSelectedLinearsPending)
        return;
    FSelectedLinearsPending = false;
    SelectedLinearsHaveChanged();
}

// --- Adding and taking out nodes ----------------------------------------------------------------

void TPlotInfoRichtungsdatenv3::AddNode(TRDBaseNode* AParent, std::unique_ptr<TRDBaseNode> ANewNode,
                                        TRDBaseNode* ABeforeNode)
{
    if (ANewNode->Parent() != nullptr)
    {
        // The node belongs to its parent: this pointer must not free it.
        (void)ANewNode.release();
        throw Exception("Parent schon gesetzt");
    }
    TRDListNode* parent = FDaten.get();
    if (AParent != nullptr)
    {
        parent = dynamic_cast<TRDListNode*>(AParent);
        if (parent == nullptr || !IsInSubtree(parent, FDaten.get()))
            throw Exception("Ungültiger Parent");
    }
    if (!NestingFits(parent, *ANewNode))
        RaiseNestingTooDeep(CMaxNodeLevel);
    // Render-item nodes carry no orientations.
    if (dynamic_cast<const TRDListWithDataNode*>(ANewNode.get()) == nullptr)
    {
        parent->Add(std::move(ANewNode), ABeforeNode);
        return;
    }
    const TTreeChange change{nullptr, parent, ANewNode.get(), ABeforeNode};
    ChangeSelection(SelectedLists(*FDaten, change), [&] { parent->Add(std::move(ANewNode), ABeforeNode); });
}

std::vector<std::unique_ptr<TRDBaseNode>> TPlotInfoRichtungsdatenv3::ExtractAll()
{
    std::vector<std::unique_ptr<TRDBaseNode>> nodes;
    ChangeSelection({},
                    [&]
                    {
                        InBulkUpdate(
                            [&]
                            {
                                while (FDaten->Count() > 0)
                                    nodes.push_back(FDaten->Extract(FDaten->Nodes(0)));
                            });
                    });
    return nodes;
}

void TPlotInfoRichtungsdatenv3::MoveNode(TRDBaseNode& ANode, TRDListNode* AParent, TRDBaseNode* ABeforeNode,
                                         const std::function<std::unique_ptr<TRDBaseNode>()>& ATake)
{
    TRDListNode* parent = AParent != nullptr ? AParent : FDaten.get();
    if (!IsInSubtree(parent, FDaten.get()))
        throw Exception("Ungültiger Parent");
    // Refused before the node is taken, so that a refused move loses nothing.
    if (!NestingFits(parent, ANode))
        RaiseNestingTooDeep(CMaxNodeLevel);
    const bool ours = IsInSubtree(dynamic_cast<const TRDBaseNode*>(ANode.Parent()), FDaten.get());
    const TTreeChange change{ours ? &ANode : nullptr, parent, &ANode, ABeforeNode};
    ChangeSelection(SelectedLists(*FDaten, change),
                    [&]
                    {
                        InBulkUpdate(
                            [&]
                            {
                                if (std::unique_ptr<TRDBaseNode> node = ATake())
                                    AddNode(parent, std::move(node), ABeforeNode);
                            });
                    });
}

bool TPlotInfoRichtungsdatenv3::NestingFits(const TRDBaseNode* AParent, const TRDBaseNode& ANode)
{
    return NestingFitsBelow<TRDDatenNode>(AParent, SubtreeLevels(ANode), CMaxNodeLevel);
}

std::unique_ptr<TRDBaseNode> TPlotInfoRichtungsdatenv3::Extract(TRDBaseNode* ANode)
{
    if (ANode == nullptr)
        return nullptr;
    TRDListNode* holder = FindHolder(*FDaten, ANode);
    if (holder == nullptr)
        return nullptr;
    std::unique_ptr<TRDBaseNode> extracted;
    const TTreeChange change{ANode, nullptr, nullptr, nullptr};
    ChangeSelection(SelectedLists(*FDaten, change), [&] { extracted = holder->Extract(ANode); });
    return extracted;
}

namespace
{
// The lists of a parsed CIS K40 file, as nodes of no document yet; long work.
std::vector<std::unique_ptr<TRDLinearNode>> CISK40Lists(const TCISK40Parser& AParser)
{
    std::vector<std::unique_ptr<TRDLinearNode>> lists;
    for (const std::unique_ptr<TParseSet>& set : AParser.List())
    {
        CheckWorkCancelled();
        std::unique_ptr<TRDLinearNode> node = TBaseNode::Create<TRDLinearNode>();
        node->SetName(set->Name());
        node->SetChecked(set->Checked());
        TLinearList values;
        values.reserve(set->Data().size());
        for (const std::unique_ptr<TParseData>& datum : set->Data())
        {
            RequireAcceptableInput(datum->Linear(), AParser.FileName(), datum->Line());
            values.push_back(datum->Linear());
        }
        node->SetValues(std::move(values));
        lists.push_back(std::move(node));
    }
    return lists;
}
} // namespace

void TPlotInfoRichtungsdatenv3::ImportCISK40(const TCISK40Parser& AParser)
{
    ImportCISK40([&AParser] { return CISK40Lists(AParser); });
}

void TPlotInfoRichtungsdatenv3::ImportCISK40File(const std::string& AFileName)
{
    // The user's notation is taken here, on the caller's thread, before the work starts.
    const TFormatSettings settings = LocaleFormatSettings();
    ImportCISK40(
        [&]
        {
            // Also freed in the work: the window took more than a frame to free a million parsed
            // lines.
            TCISK40Parser parser;
            parser.Parse(AFileName, settings);
            // A file without a single set is no K40 export (a spreadsheet, another window's file,
            // an empty file): importing nothing would leave the user guessing.
            if (parser.List().empty())
                RaiseNoData(QString::fromStdString(AFileName));
            return CISK40Lists(parser);
        });
}

void TPlotInfoRichtungsdatenv3::ImportCISK40(const std::function<std::vector<std::unique_ptr<TRDLinearNode>>()>& ARead)
{
    // Reading and building a million lines is long work, and so is counting what they add: both
    // run before the first list joins the document.
    std::vector<std::unique_ptr<TRDLinearNode>> nodes;
    RunLongWork(lwkRead,
                [&]
                {
                    nodes = ARead();
                    CheckWorkCancelled();
                });
    // Appended to the data root, which is always walked: the checked ones join the selection.
    std::vector<const TRDLinearListNode*> after = SelectedLists(*FDaten);
    for (const std::unique_ptr<TRDLinearNode>& node : nodes)
        if (node->GetChecked())
            after.push_back(node.get());
    ChangeSelection(std::move(after),
                    [&]
                    {
                        InBulkUpdate(
                            [&]
                            {
                                for (std::unique_ptr<TRDLinearNode>& node : nodes)
                                    AddNode(nullptr, std::move(node));
                            });
                    });
}

void TPlotInfoRichtungsdatenv3::ImportStrixel(const QString& AFileName)
{
    // Read before the document is reset: a file that cannot be read changes nothing.
    TLinearParser parser;
    parser.ParseStrixelFileChecked(AFileName.toStdString());
    // Filled and counted as a new document, which this one takes over whole.
    LoadNew(
        [&](TPlotInfoBase& ANew)
        {
            auto& document = dynamic_cast<TPlotInfoRichtungsdatenv3&>(ANew);
            const QFileInfo info(AFileName);
            std::unique_ptr<TRDLinearListNode> node;
            if (info.suffix().toUpper() == QStringLiteral("LIN"))
                node = TBaseNode::Create<TRDLinearNode>();
            else
            {
                node = TBaseNode::Create<TRDPlaneNode>();
                document.SetSelectedDataType(dtPlane);
            }
            node->SetName(info.completeBaseName().toStdString());
            node->SetValues(parser.List());
            document.FDaten->Add(std::move(node));
        });
}

// --- Signals -------------------------------------------------------------------------------------

void TPlotInfoRichtungsdatenv3::SignalNodeHasBeenAdded(TBaseNode* ANode, TBaseNode* AChildNode, TBaseNode* ABeforeNode)
{
    if (KeepRadioSilence())
        return;
    TNodeHasBeenAdded payload(ANode, AChildNode, ABeforeNode);
    FNodesHaveChanged.Signal(&payload);
}

void TPlotInfoRichtungsdatenv3::SignalNodeWillBeRemoved(TBaseNode* ANode)
{
    if (KeepRadioSilence())
        return;
    TNodeWillBeRemoved payload(ANode);
    FNodesHaveChanged.Signal(&payload);
}

void TPlotInfoRichtungsdatenv3::SignalNodeHasChanged(TBaseNode* ANode)
{
    if (KeepRadioSilence())
        return;
    TNodeHasChanged payload(ANode);
    FNodesHaveChanged.Signal(&payload);
}

void TPlotInfoRichtungsdatenv3::SignalTreeHasChanged(TBaseNode* ARoot)
{
    if (KeepRadioSilence())
        return;
    TTreeHasChanged payload(ARoot);
    FNodesHaveChanged.Signal(&payload);
}

void TPlotInfoRichtungsdatenv3::SignalSelectedDataTypeHasChanged()
{
    if (KeepRadioSilence())
        return;
    FSelectedDataTypeHasChanged.Signal(this);
}

// --- Tree handlers -------------------------------------------------------------------------------

void TPlotInfoRichtungsdatenv3::SetupEventHandlers(TRDBaseNode* ANode)
{
    ANode->SetOnNodeHasChanged([this](TBaseNode* ASender) { NodeHasChangedEvent(ASender); });
    ANode->SetOnUpdate([this](TBaseNode* ASender, bool AIsBegin) { NodeUpdateEvent(ASender, AIsBegin); });
    if (auto* list = dynamic_cast<TRDListNode*>(ANode))
    {
        list->SetOnAddNode([this](TRDBaseNode* AParent, TRDBaseNode* ANewNode, TRDBaseNode* ABeforeNode)
                           { AddNodeEvent(AParent, ANewNode, ABeforeNode); });
        list->SetOnRemoveNode([this](TRDBaseNode* ARemoved) { RemoveNodeEvent(ARemoved); });
    }
    // Passed down the whole subtree, so lists inside a group added as a whole report their edits
    // too.
    ANode->SetOnDataHasChanged([this](TBaseNode* ASender) { DataHasChanged(ASender); });
}

void TPlotInfoRichtungsdatenv3::RemoveEventHandlers(TRDBaseNode* ANode)
{
    ANode->SetOnNodeHasChanged(nullptr);
    ANode->SetOnUpdate(nullptr);
    if (auto* list = dynamic_cast<TRDListNode*>(ANode))
    {
        list->SetOnAddNode(nullptr);
        list->SetOnRemoveNode(nullptr);
    }
    ANode->SetOnDataHasChanged(nullptr);
}

void TPlotInfoRichtungsdatenv3::NodeHasChangedEvent(TBaseNode* ASender)
{
    SignalNodeHasChanged(ASender);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRichtungsdatenv3::AddNodeEvent(TRDBaseNode* AParent, TRDBaseNode* ANewNode, TRDBaseNode* ABeforeNode)
{
    SetupEventHandlers(ANewNode);
    // Render-item nodes (contour levels among them) carry no orientations: walking the tree for
    // them would give the same result, at the price of a recount per contour level.
    if (dynamic_cast<TRDListWithDataNode*>(ANewNode) != nullptr)
        SelectedLinearsHaveChanged();
    SignalNodeHasBeenAdded(AParent, ANewNode, ABeforeNode);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRichtungsdatenv3::RemoveNodeEvent(TRDBaseNode* ANode)
{
    RemoveEventHandlers(ANode);
    if (dynamic_cast<TRDListWithDataNode*>(ANode) != nullptr)
        SelectedLinearsHaveChanged();
    SignalNodeWillBeRemoved(ANode);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoRichtungsdatenv3::DataHasChanged(TBaseNode* /*ASender*/)
{
    SelectedLinearsHaveChanged();
}

void TPlotInfoRichtungsdatenv3::NodeUpdateEvent(TBaseNode* ASender, bool AIsBegin)
{
    FInsideOnUpdate += AIsBegin ? 1 : -1;
    if (FInsideOnUpdate < 0)
    {
        const std::int64_t value = FInsideOnUpdate;
        FInsideOnUpdate = 0;
        throw Exception(Format("FInsideOnUpdate = %d in NodeUpdateEvent", {value}));
    }
    // A cascade of checks recomputes once, when its outermost bracket closes.
    if (FInsideOnUpdate == 0 && dynamic_cast<TRDListWithDataNode*>(ASender) != nullptr)
        SelectedLinearsHaveChanged();
}

// --- Contour levels ------------------------------------------------------------------------------

void TPlotInfoRichtungsdatenv3::OnAddIsolinie(TObject* APayload)
{
    auto* level = dynamic_cast<TIsolinie*>(APayload);
    if (level == nullptr)
        return;
    auto owned = TBaseNode::Create<TRDRenderItemNode>(TRIBase::Create<TRIIsoLinie>(level));
    TRDRenderItemNode* node = owned.get();
    bool rootChecked = false;
    {
        TRadioSilence silence(*this);
        FIsolinien->Add(std::move(owned));
        if (!Loading() && !FIsolinien->GetChecked())
        {
            FIsolinien->SetChecked(true);
            rootChecked = true;
        }
    }
    SignalNodeHasBeenAdded(FIsolinien.get(), node, nullptr);
    if (rootChecked)
        SignalNodeHasChanged(FIsolinien.get());
    SignalFileStatusHasChanged();
}

void TPlotInfoRichtungsdatenv3::OnRemoveIsolinie(TObject* APayload)
{
    TRDRenderItemNode* found = nullptr;
    for (int i = FIsolinien->Count() - 1; i >= 0 && found == nullptr; --i)
    {
        auto* node = dynamic_cast<TRDRenderItemNode*>(FIsolinien->Nodes(i));
        auto* item = node != nullptr ? dynamic_cast<TRIIsoLinie*>(node->RI()) : nullptr;
        if (item != nullptr && item->Isolinie() == APayload)
            found = node;
    }
    if (found == nullptr)
        return;
    SignalNodeWillBeRemoved(found);
    SetDataIsUnsavedAndSignal(true);
    std::unique_ptr<TRDBaseNode> extracted;
    {
        TRadioSilence silence(*this);
        extracted = FIsolinien->Extract(found);
    }
}

// --- Life cycle ----------------------------------------------------------------------------------

void TPlotInfoRichtungsdatenv3::DoReset()
{
    TPlotInfoProjector::DoReset();
    FIsolinienManager->Reset();
    FCountingGrid->Reset();
    FRichtungsStatistik->Reset();
    FDiagramm->ResetToDefaults();
    FStatistik->ResetToDefaults();
    FIsolinien->ResetToDefaults();
    FDaten->ResetToDefaults();
    FSelectedDataType = dtLinear;
    // The statistics forget the data of before as well, so that they and a saved file agree with
    // the empty tree.
    for (auto& list : FSelectedLinears)
        list = std::make_shared<TLinearList>();
    FSelectedLinearsPending = false;
    FInsideOnUpdate = 0;
    FComponentsCurrent = false;
    LoadSelectedLinearsIntoComponents();
    FComponentsCurrent = true;
}

void TPlotInfoRichtungsdatenv3::DoAfterReset()
{
    TPlotInfoProjector::DoAfterReset();
    SignalTreeHasChanged(nullptr);
    SignalSelectedDataTypeHasChanged();
}

void TPlotInfoRichtungsdatenv3::DoLoadComplete()
{
    TPlotInfoProjector::DoLoadComplete();
    if (FIsLoadTarget)
    {
        // Counted here, while the file is read away from the window: the document taking this
        // one over only takes the results.
        if (!LoadFailed())
        {
            CheckWorkCancelled();
            SelectedLinearsHaveChanged();
        }
        return;
    }
    if (FComponentsTakenOver)
    {
        FComponentsTakenOver = false;
        FComponentsCurrent = true;
        // Told in the order a recomputation tells it.
        FRichtungsStatistik->SignalChange();
        FCountingGrid->SignalChange();
    }
    else
        SelectedLinearsHaveChanged();
    SignalTreeHasChanged(FDiagramm.get());
    SignalTreeHasChanged(FStatistik.get());
    SignalTreeHasChanged(FIsolinien.get());
    SignalTreeHasChanged(FDaten.get());
    // The data-type tabs follow a document that selects the other type.
    if (std::exchange(FTypeChangedByTakeOver, false))
        SignalSelectedDataTypeHasChanged();
}

std::unique_ptr<TPlotInfoBase> TPlotInfoRichtungsdatenv3::CreateLoadTarget()
{
    auto target = std::make_unique<TPlotInfoRichtungsdatenv3>();
    target->FIsLoadTarget = true;
    return target;
}

void TPlotInfoRichtungsdatenv3::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    auto& loaded = dynamic_cast<TPlotInfoRichtungsdatenv3&>(ALoaded);
    FTypeChangedByTakeOver = loaded.FSelectedDataType != FSelectedDataType;
    DoBeforeLoad();
    RunAndClose(
        [&]
        {
            DoReset();
            CopyInPlace(loaded, [&loaded](TDataStreamer& AStreamer) { WriteObjectsInPlace(AStreamer, loaded); });
            RemoveEventHandlers(loaded.FDaten.get());
            FDaten->SwapNodes(*loaded.FDaten);
            SetupEventHandlers(FDaten.get());
            SetCheckedAsRead(*FDaten, loaded.FDaten->GetChecked());
            FSelectedDataType = loaded.FSelectedDataType;
            // What the loaded document computed from these very lists with these very settings
            // is taken, not computed again on the window's thread.
            if (loaded.FComponentsCurrent)
            {
                FSelectedLinears.swap(loaded.FSelectedLinears);
                FRichtungsStatistik->SwapResults(*loaded.FRichtungsStatistik);
                FCountingGrid->TakeOverCounts(*loaded.FCountingGrid);
                FComponentsTakenOver = true;
            }
        },
        [this] { DoLoadComplete(); });
}

// --- For the file readers ------------------------------------------------------------------------

TRDRenderItemNode* TPlotInfoRichtungsdatenv3::FindRenderItemByName(const TRDListNode* ANode, std::string_view AName)
{
    if (ANode == nullptr)
        return nullptr;
    if (AName == "TRIVertauenskegel")
        AName = "TRIVertrauenskegel";
    for (int i = 0; i < ANode->Count(); ++i)
    {
        auto* node = dynamic_cast<TRDRenderItemNode*>(ANode->Nodes(i));
        if (node != nullptr && node->RI() != nullptr && AName == node->RI()->ClassName())
            return node;
    }
    return nullptr;
}

namespace
{
// Runs AChange on ANode as if it had no parent, so that checking it does not check the ancestors.
template <class TChange> void WithoutParent(TRDBaseNode& ANode, TChange AChange)
{
    TBaseNode* parent = ANode.Parent();
    ANode.SetParent(nullptr);
    try
    {
        AChange();
    }
    catch (...)
    {
        ANode.SetParent(parent);
        throw;
    }
    ANode.SetParent(parent);
}
} // namespace

void TPlotInfoRichtungsdatenv3::SetCheckedAsRead(TRDBaseNode& ANode, bool AValue)
{
    WithoutParent(ANode, [&] { ANode.SetChecked(AValue); });
}

void TPlotInfoRichtungsdatenv3::SetActiveAsRead(TRDRenderItemNode& ANode, bool AValue)
{
    WithoutParent(ANode, [&] { ANode.RI()->SetActive(AValue); });
}

TRDListNode* TPlotInfoRichtungsdatenv3::DataParentOnTop(const TPIObjectStack& AStack, std::string_view AContext)
{
    if (auto* daten = dynamic_cast<TRDDatenNode*>(AStack.GetTOS()))
        return daten;
    return AStack.TOSAs<TRDFolderNode>(AContext, "TRDFolderNode");
}

TRDRenderItemNode* TPlotInfoRichtungsdatenv3::RenderItemNodeAsRead(const TPIObjectStack& AStack,
                                                                   const std::string& AName)
{
    if (AStack.GetTOS() == FIsolinien.get())
    {
        // The manager refuses a level beyond the most it holds; the file is told where.
        if (FIsolinienManager->GetCount() >= TIsolinienManager::CMaxCount)
            throw EValueRefused(Format(Tr("PlotInfoRichtungsdaten", "das Ende der Isolinien (höchstens %d)"),
                                       {std::int64_t{TIsolinienManager::CMaxCount}}));
        // The manager's add signal appends the level's node to the contour root.
        const int before = FIsolinien->Count();
        FIsolinienManager->AddIsoline();
        auto* node = FIsolinien->Count() == before + 1
                         ? dynamic_cast<TRDRenderItemNode*>(FIsolinien->Nodes(FIsolinien->Count() - 1))
                         : nullptr;
        if (node == nullptr)
            throw EDataStreamer("TRDRenderItemNode: Für die Isolinie wurde kein Knoten angelegt.");
        return node;
    }
    auto* list = AStack.TOSAs<TRDListNode>("TRDRenderItemNode", "TRDListNode");
    TRDRenderItemNode* node = FindRenderItemByName(list, AName);
    // The readers put it at the name's place in the file.
    if (node == nullptr)
        throw EValueRefused(Format(Tr("PlotInfoRichtungsdaten", "eine Ebene von „%s“"), {TextExcerpt(list->Name())}));
    return node;
}
