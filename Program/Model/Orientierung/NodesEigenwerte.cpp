/*
 * Keeps orientation tensors summed from the data sets up to the root and keeps the presence of the
 * drawing configurations in step with the sets. An edit in a set or folder stores the change first
 * and then calls UpdateUnlessDeferred, which recomputes that node and its ancestors unless the
 * root defers updates; after a deferral, UpdateSubtree has to run once to bring the sums up to
 * date. Presence also moves upwards: AddRenderConfig announces ancestors before the node itself,
 * while CheckIfRenderConfigHasToBeRemoved starts at a folder and climbs as long as nothing needs
 * the kind. A configuration reads tensor, name and use flag through its parent link, so that link
 * has to point at the node that owns it.
 */
#include "NodesEigenwerte.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/ScopedValue.h"
#include "Mathematik/Translate.h"
#include "Mathematik/Vector.h"
#include "Model/Base/OrientationInput.h"
#include "Model/LinearParser.h"

#include <algorithm>
#include <utility>

namespace
{

// The node constructors are protected, so std::make_unique could not call them. Each NewInstance
// runs new inside its own class and hands the pointer here, where ownership begins.
template <class T> std::unique_ptr<TBaseNode> NewNode(T* ANode)
{
    return std::unique_ptr<TBaseNode>(ANode);
}

// Counts from scratch. The edits adjust FErrorCount by differences instead, so both ways must use
// the same test, HasLinearError.
std::int32_t CountErrors(const TLinearList& AValues)
{
    return static_cast<std::int32_t>(std::count_if(AValues.begin(), AValues.end(), TEVDataNode::HasLinearError));
}

// Below this many children one thread tells them their new folder faster than several.
constexpr std::size_t CSetParentsParallelMin = 1 << 14;

[[noreturn]] void RaiseIndex(int AIndex)
{
    throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
}

} // namespace

// --- Render configurations -----------------------------------------------------------------------

void TRenderConfigNodeBase::SetShow(bool AValue)
{
    if (AValue == FShow)
        return;
    FShow = AValue;
    SignalNodeHasChanged();
}

std::unique_ptr<TBaseNode> TRenderConfigNodeBase::NewInstance() const
{
    return NewNode(new TRenderConfigNodeBase());
}

void TRenderConfigNodeBase::DoAssign(const TBaseNode& ANode)
{
    TBaseNode::DoAssign(ANode);
    // The cast is unchecked: ANode must be a render configuration. FShow is written directly, so
    // SetShow's signal is not sent from here.
    FShow = static_cast<const TRenderConfigNodeBase&>(ANode).Show();
}

void TRCEigenValueBase::SetColor(TGraphicsColor AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    SignalNodeHasChanged();
}

void TRCEigenValueBase::SetSymbol(TSymbol AValue)
{
    if (AValue == FSymbol)
        return;
    FSymbol = AValue;
    SignalNodeHasChanged();
}

void TRCEigenValueBase::SetSymbolSize(TSymbolSize AValue)
{
    if (AValue == FSymbolSize)
        return;
    FSymbolSize = AValue;
    SignalNodeHasChanged();
}

TEVBaseNode* TRCEigenValueBase::OwnerNode() const
{
    // Only the node that owns a configuration is its parent, so the cast needs no check. Drawing
    // asks for it once per value: checked, it was a sixth of adding a folder beside 10^5 drawn.
    return static_cast<TEVBaseNode*>(Parent());
}

bool TRCEigenValueBase::GetVisible() const
{
    if (!Show())
        return false;
    // A set whose own flag is on still disappears from the diagrams when a folder above it is out
    // of use, because the whole chain of ancestors is asked.
    const TEVBaseNode* owner = OwnerNode();
    return owner == nullptr || owner->GetInUseForCalculations();
}

std::string TRCEigenValueBase::GetName() const
{
    return Parent() == nullptr ? TRenderConfigNodeBase::GetName() : Parent()->GetName();
}

int TRCEigenValueBase::Count() const
{
    const TOrientierungsTensor* tensor = Tensor();
    return tensor == nullptr ? -1 : tensor->Count();
}

double TRCEigenValueBase::EigenValue(int AIndex) const
{
    const TOrientierungsTensor* tensor = Tensor();
    return tensor == nullptr ? -1.0 : tensor->GetEigenValue(AIndex);
}

std::unique_ptr<TBaseNode> TRCEigenValueBase::NewInstance() const
{
    return NewNode(new TRCEigenValueBase());
}

void TRCEigenValueBase::DoAssign(const TBaseNode& ANode)
{
    TRenderConfigNodeBase::DoAssign(ANode);
    const auto& source = static_cast<const TRCEigenValueBase&>(ANode);
    FColor = source.FColor;
    FSymbol = source.FSymbol;
    FSymbolSize = source.FSymbolSize;
}

std::string TRCEigenvalueLinear::GetName() const
{
    // Both configurations of the root would otherwise carry the root's single name, so at the root
    // each is named after its kind.
    if (dynamic_cast<const TEVRootNode*>(Parent()) != nullptr)
        return Tr("NodesEigenwerte", "Lineare");
    return TRCEigenValueBase::GetName();
}

std::unique_ptr<TBaseNode> TRCEigenvalueLinear::NewInstance() const
{
    return NewNode(new TRCEigenvalueLinear());
}

const TOrientierungsTensor* TRCEigenvalueLinear::Tensor() const
{
    const TEVBaseNode* owner = OwnerNode();
    return owner == nullptr ? nullptr : &owner->TensorLinear();
}

std::string TRCEigenvaluePlane::GetName() const
{
    if (dynamic_cast<const TEVRootNode*>(Parent()) != nullptr)
        return Tr("NodesEigenwerte", "Flächen");
    return TRCEigenValueBase::GetName();
}

std::unique_ptr<TBaseNode> TRCEigenvaluePlane::NewInstance() const
{
    return NewNode(new TRCEigenvaluePlane());
}

const TOrientierungsTensor* TRCEigenvaluePlane::Tensor() const
{
    const TEVBaseNode* owner = OwnerNode();
    return owner == nullptr ? nullptr : &owner->TensorPlane();
}

// --- TEVBaseNode ---------------------------------------------------------------------------------

TEVBaseNode::TEVBaseNode()
    : FRenderLinear(TBaseNode::Create<TRCEigenvalueLinear>()), FRenderPlane(TBaseNode::Create<TRCEigenvaluePlane>())
{
    // The parent link is what OwnerNode, and through it Tensor and GetVisible, rely on. Ownership
    // lies with the unique_ptr members, not with this link.
    FRenderLinear->SetParent(this);
    FRenderPlane->SetParent(this);
}

void TEVBaseNode::SetOnRenderConfigHasBeenAdded(TNotifyRenderConfigHasBeenAdded AValue)
{
    FOnRenderConfigHasBeenAdded = std::move(AValue);
}

void TEVBaseNode::SetOnRenderConfigWillBeRemoved(TNotifyRenderConfigWillBeRemoved AValue)
{
    FOnRenderConfigWillBeRemoved = std::move(AValue);
}

void TEVBaseNode::SetOnUseInCalculationHasChanged(TNotifyUseInCalculationHasChanged AValue)
{
    FOnUseInCalculationHasChanged = std::move(AValue);
}

void TEVBaseNode::SetOnNodeHasChanged(TNodeNotifyEvent AValue)
{
    TBaseNode::SetOnNodeHasChanged(AValue);
    FRenderLinear->SetOnNodeHasChanged(AValue);
    FRenderPlane->SetOnNodeHasChanged(AValue);
}

void TEVBaseNode::SetUseInCalculations(bool AValue)
{
    if (AValue == FUseInCalculations)
        return;
    // The flag is stored before the recomputation because the parent folder reads it while
    // summing. The signals come last, so that without a deferral a receiver already finds the new
    // sums.
    FUseInCalculations = AValue;
    UpdateUnlessDeferred();
    SignalNodeHasChanged();
    SignalUseInCalculationHasChanged();
}

bool TEVBaseNode::GetInUseForCalculations() const
{
    // One flag that is off at any level decides the result. The walk ends at the node without a
    // folder, which is the root or the top of a detached tree.
    for (const TEVBaseNode* node = this; node != nullptr; node = node->Folder())
    {
        if (!node->UseInCalculations())
            return false;
    }
    return true;
}

TEVFolderNode* TEVBaseNode::Folder() const
{
    // Only folders hold eigenvalue nodes, so the cast needs no check. Listing the drawn sets walks
    // every node's ancestors, a checked cast at each step made that listing half as slow again.
    return static_cast<TEVFolderNode*>(Parent());
}

TRCEigenValueBase* TEVBaseNode::GetRenderConfig(bool ALinear) const
{
    if (ALinear)
        return FRenderLinear.get();
    return FRenderPlane.get();
}

void TEVBaseNode::SetRenderConfigValid(bool ALinear, bool AValue)
{
    if (ALinear)
        FRenderLinearValid = AValue;
    else
        FRenderPlaneValid = AValue;
}

void TEVBaseNode::AddRenderConfig(bool AForALinear)
{
    // Returning early relies on the rule that a present configuration has present ancestors. Code
    // that sets the flags directly has to keep that rule, or the ancestors are never announced.
    if (RenderConfigValid(AForALinear))
        return;
    TRenderConfigNodeBase* parentConfig = nullptr;
    if (TEVFolderNode* parent = Folder())
    {
        // The recursion climbs before anything is announced here. When a folder below an empty
        // root receives its first line set, the root's configuration is announced first, then the
        // folder's with the root's as its parent.
        parent->AddRenderConfig(AForALinear);
        parentConfig = parent->GetRenderConfig(AForALinear);
    }
    SetRenderConfigValid(AForALinear, true);
    SignalRenderConfigHasBeenAdded(GetRenderConfig(AForALinear), parentConfig, AForALinear);
}

void TEVBaseNode::SignalRenderConfigHasBeenAdded(TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent,
                                                 bool ALinear)
{
    // Calling an empty std::function throws std::bad_function_call, so a node without a handler,
    // such as one not yet hooked to a document, has to be tested for.
    if (FOnRenderConfigHasBeenAdded)
        FOnRenderConfigHasBeenAdded(AConfig, AParent, ALinear);
}

void TEVBaseNode::SignalRenderConfigWillBeRemoved(TRenderConfigNodeBase* AConfig)
{
    if (FOnRenderConfigWillBeRemoved)
        FOnRenderConfigWillBeRemoved(AConfig);
}

void TEVBaseNode::SignalUseInCalculationHasChanged()
{
    if (FOnUseInCalculationHasChanged)
        FOnUseInCalculationHasChanged(this, FUseInCalculations);
}

std::unique_ptr<TBaseNode> TEVBaseNode::NewInstance() const
{
    return NewNode(new TEVBaseNode());
}

void TEVBaseNode::UpdateUnlessDeferred()
{
    // Only the top of the tree can defer. A detached tree has no TEVRootNode at its top, so its
    // nodes recompute at once.
    const TBaseNode* top = this;
    while (top->Parent() != nullptr)
        top = top->Parent();
    if (const auto* root = dynamic_cast<const TEVRootNode*>(top); root != nullptr && root->UpdatesDeferred())
        return;
    UpdateDataAndWalkToRootUpdating();
}

void TEVBaseNode::TakeOverConfig(const TEVBaseNode& ANode, bool ALinear)
{
    if (!ANode.RenderConfigValid(ALinear))
    {
        // Without a configuration in the source only the flag is cleared; the object stays, so
        // GetRenderConfig keeps returning a usable pointer.
        SetRenderConfigValid(ALinear, false);
        return;
    }
    // The clone is complete before the old object is freed, so a node can be assigned to itself.
    // The reset below frees the former configuration, and pointers taken from GetRenderLinear or
    // GetRenderPlane earlier end with it; TakeOverOwnData is the way that keeps the objects.
    std::unique_ptr<TBaseNode> clone = ANode.GetRenderConfig(ALinear)->Clone();
    clone->SetParent(this);
    // The copy reports to whoever hears this node's changes, like the configuration it replaces.
    clone->SetOnNodeHasChanged(OnNodeHasChanged());
    if (ALinear)
        FRenderLinear.reset(static_cast<TRCEigenvalueLinear*>(clone.release()));
    else
        FRenderPlane.reset(static_cast<TRCEigenvaluePlane*>(clone.release()));
    SetRenderConfigValid(ALinear, true);
}

void TEVBaseNode::DoAssign(const TBaseNode& ANode)
{
    TBaseNode::DoAssign(ANode);
    const auto& source = static_cast<const TEVBaseNode&>(ANode);
    FUseInCalculations = source.FUseInCalculations;
    FTensorLinear = source.FTensorLinear;
    FTensorPlane = source.FTensorPlane;
    TakeOverConfig(source, true);
    TakeOverConfig(source, false);
}

void TEVBaseNode::TakeOverOwnData(const TEVBaseNode& AOther)
{
    // The presence flags are copied without the added and removed events, so a caller that mirrors
    // the configurations has to bring its own list into line.
    FUseInCalculations = AOther.FUseInCalculations;
    FTensorLinear = AOther.FTensorLinear;
    FTensorPlane = AOther.FTensorPlane;
    FRenderLinearValid = AOther.FRenderLinearValid;
    FRenderPlaneValid = AOther.FRenderPlaneValid;
    // The configurations stay the objects they are: windows may show them.
    FRenderLinear->Assign(*AOther.FRenderLinear);
    FRenderPlane->Assign(*AOther.FRenderPlane);
}

// --- TEVFolderNode -------------------------------------------------------------------------------

TEVBaseNode* TEVFolderNode::GetNode(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        RaiseIndex(AIndex);
    return FList[static_cast<std::size_t>(AIndex)].get();
}

int TEVFolderNode::IndexOf(const TEVBaseNode* ANode) const
{
    // FIndex is only a hint and is checked against the list. An extracted node keeps its old
    // number, and a child of another folder carries its place there: number 2 from that folder
    // finds a different node in slot 2 here, which gives -1.
    if (ANode == nullptr || ANode->FIndex < 0 || ANode->FIndex >= GetCount() ||
        FList[static_cast<std::size_t>(ANode->FIndex)].get() != ANode)
        return -1;
    return ANode->FIndex;
}

void TEVFolderNode::RenumberChildren(std::size_t AFirst)
{
    for (std::size_t i = AFirst; i < FList.size(); ++i)
        FList[i]->FIndex = static_cast<int>(i);
}

void TEVFolderNode::Add(std::unique_ptr<TEVBaseNode> ANode, TEVBaseNode* ABeforeNode)
{
    if (ANode->Parent() != nullptr)
    {
        // A node with a parent belongs to that parent: this pointer must not free it.
        (void)ANode.release();
        throw Exception("Knoten bereits eingetragen.");
    }
    // ANode is empty after the move into the list, so the raw pointer is kept for the steps that
    // follow.
    TEVBaseNode* node = ANode.get();
    const int position = ABeforeNode == nullptr ? -1 : IndexOf(ABeforeNode);
    if (position >= 0)
        FList.insert(FList.begin() + position, std::move(ANode));
    else
        FList.push_back(std::move(ANode));
    // Only the shifted places are numbered again. Inserting at 1 in a list of three renumbers 1 to
    // 3, appending only the last one. This must precede anything that calls IndexOf for these
    // children.
    RenumberChildren(position >= 0 ? static_cast<std::size_t>(position) : FList.size() - 1);
    node->SetParent(this);
    // Only this folder and its ancestors are announced here. The node's own configurations are
    // already present and are not announced again.
    if (node->RenderLinearValid())
        AddRenderConfig(true);
    if (node->RenderPlaneValid())
        AddRenderConfig(false);
    // The mark is set only for an append, since a node inserted earlier changes the order of the
    // summation. Limiting it to this scope also covers a deferred update, where UpdateNode does
    // not run to take it.
    const TScopedValue<const TEVBaseNode*> appended(FAppended, position >= 0 ? nullptr : node);
    UpdateUnlessDeferred();
}

std::unique_ptr<TEVBaseNode> TEVFolderNode::Extract(TEVBaseNode* ANode)
{
    const int position = ANode == nullptr ? -1 : IndexOf(ANode);
    if (position < 0)
        return nullptr;
    // The node leaves the list before the checks below, which look at the remaining children to
    // decide whether a kind is still needed.
    std::unique_ptr<TEVBaseNode> node = std::move(FList[static_cast<std::size_t>(position)]);
    FList.erase(FList.begin() + position);
    RenumberChildren(static_cast<std::size_t>(position));
    if (node->RenderLinearValid())
        CheckIfRenderConfigHasToBeRemoved(true);
    if (node->RenderPlaneValid())
        CheckIfRenderConfigHasToBeRemoved(false);
    // The link is cut only after the ancestors have been told. The recomputation starts at this
    // folder, so the detached node is no longer part of it.
    node->SetParent(nullptr);
    UpdateUnlessDeferred();
    return node;
}

void TEVFolderNode::Clear()
{
    // Both removals are signalled while the children still exist, and whether or not the
    // configuration was present, so a receiver has to cope with one it does not list.
    SignalRenderConfigWillBeRemoved(GetRenderLinear());
    SetRenderLinearValid(false);
    SignalRenderConfigWillBeRemoved(GetRenderPlane());
    SetRenderPlaneValid(false);
    // Taken out of the member first: a child's destructor must never see a half-cleared list.
    std::vector<std::unique_ptr<TEVBaseNode>> children = std::move(FList);
    FList.clear();
    children.clear();
    SignalNodeHasChanged();
}

void TEVFolderNode::TakeOverContent(TEVFolderNode& AOther, TEVFolderNode& AFormer)
{
    // Each child moves once, in a list that keeps its order: 10^5 children taken over held the
    // window 15 ms when they were moved twice and numbered again. Telling each child its folder
    // is a cache miss per child (13 ms of the window for 10^6 children on one thread), so many
    // are told on several threads, each its own children.
    FList.swap(AFormer.FList);
    // With own children A, AOther's B and an empty AFormer, the first swap leaves A in AFormer and
    // nothing here, and this one brings B here and leaves AOther empty. If AFormer held children,
    // they would end up in AOther while their parent link still named AFormer.
    FList.swap(AOther.FList);
    for (TEVFolderNode* folder : {this, &AFormer})
        ParallelFor(folder->FList.size(), CSetParentsParallelMin,
                    [folder](std::size_t ABegin, std::size_t AEnd)
                    {
                        for (std::size_t i = ABegin; i < AEnd; ++i)
                            folder->FList[i]->SetParent(folder);
                    });
    // AOther's tensors are the sums over the children just taken, so nothing is recomputed here.
    TakeOverOwnData(AOther);
}

void TEVFolderNode::CheckIfRenderConfigHasToBeRemoved(bool AForALinear)
{
    // The climb stops at the first folder that still has a child with this kind. If the last line
    // set leaves a subfolder whose parent holds another line set, only the subfolder loses its
    // line configuration.
    const bool needed = std::any_of(FList.begin(), FList.end(),
                                    [AForALinear](const std::unique_ptr<TEVBaseNode>& AChild)
                                    { return AChild->RenderConfigValid(AForALinear); });
    if (needed)
        return;
    SignalRenderConfigWillBeRemoved(GetRenderConfig(AForALinear));
    SetRenderConfigValid(AForALinear, false);
    if (TEVFolderNode* parent = Folder())
        parent->CheckIfRenderConfigHasToBeRemoved(AForALinear);
}

void TEVFolderNode::UpdateNode()
{
    // The sums are a left fold in child order, so adding the child just appended to the sums over
    // the others gives exactly what summing afresh gives. The mark is taken once: a second
    // recomputation in the same Add sums afresh.
    const TEVBaseNode* appendedChild = std::exchange(FAppended, nullptr);
    // The shortcut holds only if the stored sums are current for the earlier children. Sums left
    // stale by a deferral would be carried on, so UpdateSubtree has to run before the next append.
    const bool appended = appendedChild != nullptr && !FList.empty() && FList.back().get() == appendedChild;
    TOrientierungsTensor linear = appended ? TensorLinear() : TOrientierungsTensor();
    TOrientierungsTensor plane = appended ? TensorPlane() : TOrientierungsTensor();
    // For an append to a folder with 1000 children this makes one step instead of 1000; otherwise
    // it runs over the whole list from empty tensors.
    for (auto it = appended ? FList.end() - 1 : FList.begin(); it != FList.end(); ++it)
    {
        const auto& child = *it;
        // Only the child's own flag counts. A subfolder that is out of use still keeps its own
        // sums up to date, so switching it on again needs no recomputation below it.
        if (!child->UseInCalculations())
            continue;
        linear = linear + child->TensorLinear();
        plane = plane + child->TensorPlane();
    }
    SetTensorLinear(linear);
    SetTensorPlane(plane);
    TEVBaseNode::UpdateNode();
}

void TEVFolderNode::UpdateSubtree()
{
    // Children are finished before their folder sums them. UpdateNode is called directly rather
    // than the walk to the root, so each node is computed once.
    for (const auto& child : FList)
    {
        if (auto* folder = dynamic_cast<TEVFolderNode*>(child.get()))
            folder->UpdateSubtree();
        else
            child->UpdateNode();
    }
    UpdateNode();
}

std::unique_ptr<TBaseNode> TEVFolderNode::NewInstance() const
{
    return NewNode(new TEVFolderNode());
}

void TEVFolderNode::DoAssign(const TBaseNode& ANode)
{
    TEVBaseNode::DoAssign(ANode);
    const auto& source = static_cast<const TEVFolderNode&>(ANode);
    // Cloned first, so that assigning a folder to itself copies each child once.
    std::vector<std::unique_ptr<TEVBaseNode>> clones;
    clones.reserve(source.FList.size());
    for (const auto& child : source.FList)
        clones.emplace_back(static_cast<TEVBaseNode*>(child->Clone().release()));
    // The base copy took over ANode's sums; the clones are added to the sums over the children
    // kept from before.
    UpdateNode();
    // Each Add appends and so adds only its own clone to the current sums. Without the
    // recomputation above, a new folder copying two sets would start from the source's sums and
    // count both sets twice.
    for (auto& clone : clones)
        Add(std::move(clone));
    // The base copy took over ANode's flags; children kept from before may need more.
    for (const bool linear : {true, false})
    {
        // For a kind whose flag the base copy has already set, AddRenderConfig returns at once and
        // sends no event; it acts only for kinds that the children kept from before bring in.
        if (std::any_of(FList.begin(), FList.end(),
                        [linear](const std::unique_ptr<TEVBaseNode>& AChild)
                        { return AChild->RenderConfigValid(linear); }))
            AddRenderConfig(linear);
    }
}

std::string TEVRootNode::GetName() const
{
    return Tr("NodesEigenwerte", "Daten");
}

std::unique_ptr<TBaseNode> TEVRootNode::NewInstance() const
{
    return NewNode(new TEVRootNode());
}

// --- TEVDataNode ---------------------------------------------------------------------------------

TLinear TEVDataNode::GetData(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        RaiseIndex(AIndex);
    return FData[static_cast<std::size_t>(AIndex)];
}

void TEVDataNode::AppendAll(const TLinearList& AValues)
{
    // Expects values that have already passed AsKept. Only the new ones are counted, which keeps
    // the cost of an append independent of the values already stored.
    FData.insert(FData.end(), AValues.begin(), AValues.end());
    FErrorCount += CountErrors(AValues);
}

void TEVDataNode::Add(const TLinear& ALinear)
{
    AddValues(TLinearList{ALinear});
}

int TEVDataNode::AddValues(const TLinearList& AValues)
{
    // The check comes before anything is stored, so a refused list changes neither the values nor
    // the error count.
    RequireAcceptableInput(AValues);
    TLinearList kept;
    kept.reserve(AValues.size());
    int rounded = 0;
    for (const TLinear& value : AValues)
    {
        kept.push_back(AsKept(value));
        // Counts values, not angles: 120.4 / 30.6 has both angles rounded and still counts once.
        if (kept.back().Alpha() != value.Alpha() || kept.back().Phi() != value.Phi())
            ++rounded;
    }
    AppendAll(kept);
    // An empty list gets here too. Import without append depends on that: when the table yields no
    // values, this is what recomputes and announces the emptied set.
    UpdateUnlessDeferred();
    SignalNodeHasChanged();
    return rounded;
}

void TEVDataNode::SetData(int AIndex, const TLinear& AValue)
{
    // GetData raises for an index outside the list, before anything has changed.
    const TLinear old = GetData(AIndex);
    RequireAcceptableInput(AValue);
    const TLinear kept = AsKept(AValue);
    // The comparison uses the rounded value, so typing 45.3 over a stored 45 neither recomputes
    // nor signals.
    if (old == kept)
        return;
    // The old value leaves the count before it is overwritten and the new one enters afterwards,
    // so replacing one invalid value with another leaves the count unchanged.
    if (HasLinearError(old))
        --FErrorCount;
    FData[static_cast<std::size_t>(AIndex)] = kept;
    if (HasLinearError(kept))
        ++FErrorCount;
    UpdateUnlessDeferred();
    SignalNodeHasChanged();
}

void TEVDataNode::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= GetCount())
        return;
    // The value has to be tested before the erase; afterwards this index belongs to the next
    // value.
    if (HasLinearError(FData[static_cast<std::size_t>(AIndex)]))
        --FErrorCount;
    FData.erase(FData.begin() + AIndex);
    UpdateUnlessDeferred();
    SignalNodeHasChanged();
}

int TEVDataNode::Import(const TDataImportContainer& AContainer, bool AAppend)
{
    TLinearParser parser;
    parser.Parse(AContainer);
    // Checked before the old values go, so that a refused value leaves the node as it was.
    RequireAcceptableInput(parser.List());
    if (!AAppend)
    {
        // Emptying sends no signal of its own. AddValues below recomputes and signals once for the
        // removal and the new values together.
        FData.clear();
        FErrorCount = 0;
    }
    return AddValues(parser.List());
}

std::int64_t TEVDataNode::WholeDegrees(double AAngle)
{
    // Halves go to the even neighbour: 44.5 gives 44 and 45.5 gives 46.
    return Round(AAngle);
}

namespace
{
// AWhole, the whole degree AAngle rounds to; but when AAngle lies outside AQuantity and AWhole
// inside, the whole degree next to AWhole on AAngle's side: rounding must not make a value the
// user sees red (-0.4, 90.4) one that counts.
double KeptOutside(double AAngle, double AWhole, const TQuantity& AQuantity)
{
    // A dip of 44.6 lies inside and stays 45, and 95.2 rounds to 95, which is outside already.
    // Only a value that rounding would carry over the border goes on to the next line.
    if (AQuantity.Holds(AAngle) || !AQuantity.Holds(AWhole))
        return AWhole;
    // For -0.4 the whole degree is 0 and the angle lies below it, so the result is -1; for a dip
    // of 90.4 the whole degree is 90 and the result is 91.
    return AAngle < AWhole ? AWhole - 1 : AWhole + 1;
}
} // namespace

TLinear TEVDataNode::AsKept(const TLinear& AValue)
{
    const TLinear whole = AValue.RoundGrad();
    // Azimuth and dip are corrected separately, each against its own range, so an invalid dip does
    // not alter a valid azimuth.
    return TLinear::Create(KeptOutside(AValue.Alpha(), whole.Alpha(), Quantity(qkAzimuth)),
                           KeptOutside(AValue.Phi(), whole.Phi(), Quantity(qkDip)));
}

std::string TEVDataNode::WholeDegreesText(double AAngle)
{
    return IntToStr(WholeDegrees(AAngle));
}

void TEVDataNode::Export(TDataImportContainer& AContainer) const
{
    const int rows = AContainer.GetRowCount();
    const int cols = AContainer.GetColCount();
    for (int row = 0; row < rows; ++row)
    {
        // The table's size decides what is written. With 3 values and 5 rows the last two rows are
        // emptied, which removes text left from before; values beyond the last row are not
        // written.
        const bool hasValue = row < GetCount();
        for (int col = 0; col < cols; ++col)
        {
            if (hasValue && col == 0)
                AContainer.SetText(row, col, WholeDegreesText(FData[static_cast<std::size_t>(row)].Alpha()));
            else if (hasValue && col == 1)
                AContainer.SetText(row, col, WholeDegreesText(FData[static_cast<std::size_t>(row)].Phi()));
            else
                AContainer.SetText(row, col, "");
        }
    }
}

void TEVDataNode::UpdateNode()
{
    // The type selects which tensor is written below, so any other type is refused before a tensor
    // is touched.
    if (FDataType != dtLinear && FDataType != dtPlane)
        throw Exception(
            Format("Unerwarteter Datentyp (%d) in TDataNode.UpdateData", {static_cast<std::int64_t>(FDataType)}));
    // The conversion works on a separate list, so the stored values stay as they were entered.
    TLinearList converted;
    converted.reserve(FData.size());
    for (const TLinear& value : FData)
        converted.push_back(value.ToDataType(FDataType));
    const TVector3Array vectors = CreateArrayFromLinearListForRichtungsStatistik(converted);
    const TOrientierungsTensor tensor = TOrientierungsTensor::Create(vectors);
    // The tensor of the other kind is left alone. A folder adds both tensors of every child in
    // use, and one that stays empty contributes nothing.
    if (FDataType == dtLinear)
        SetTensorLinear(tensor);
    else
        SetTensorPlane(tensor);
    TEVBaseNode::UpdateNode();
}

std::unique_ptr<TBaseNode> TEVDataNode::NewInstance() const
{
    return NewNode(new TEVDataNode(FDataType));
}

void TEVDataNode::DoAssign(const TBaseNode& ANode)
{
    TEVBaseNode::DoAssign(ANode);
    const auto& source = static_cast<const TEVDataNode&>(ANode);
    FDataType = source.FDataType;
    FData = source.FData;
    // The count is taken again from the copied list. The tensors need no recomputation, because
    // the base copy has brought those that belong to these values.
    FErrorCount = CountErrors(FData);
}

void TEVLinearNode::AfterConstruction()
{
    TEVDataNode::AfterConstruction();
    // The flag set here is what Add later reads to give the holding folder, and its ancestors, a
    // line configuration.
    AddRenderConfig(true);
}

std::unique_ptr<TBaseNode> TEVLinearNode::NewInstance() const
{
    return NewNode(new TEVLinearNode());
}

void TEVPlaneNode::AfterConstruction()
{
    TEVDataNode::AfterConstruction();
    // The same step for the plane kind; Add finds this flag through RenderPlaneValid.
    AddRenderConfig(false);
}

std::unique_ptr<TBaseNode> TEVPlaneNode::NewInstance() const
{
    return NewNode(new TEVPlaneNode());
}
