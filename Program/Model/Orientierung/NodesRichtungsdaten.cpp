/*
 * Implements a tree of checkable nodes in which list nodes own their children and report changes
 * through handlers that are passed down the subtree. Creation runs in two phases: after the
 * constructor, AfterConstruction applies the class's defaults and lets some classes build their
 * layers. Edits to a node or its values end in signals, which a suppress count on the node holds
 * back during resets and assignments. A render-item node mirrors the Active flag of its item and
 * listens to the item for changes. Orientation lists lend their value vector to their layers, so
 * that vector has to stay at one address for the node's lifetime.
 */
#include "NodesRichtungsdaten.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/OrientationInput.h"
#include "Model/LinearParser.h"
#include "RichtungsdatenLayers.h"

#include <algorithm>

namespace
{

// Recounts from scratch after the whole list was replaced; single edits adjust FErrorCount by one
// instead.
std::int32_t CountInvalid(const TLinearList& AValues)
{
    return static_cast<std::int32_t>(
        std::count_if(AValues.begin(), AValues.end(), [](const TLinear& AValue) { return !AValue.IsValid(); }));
}

// The node constructors are protected, so std::make_unique could not call them; each NewInstance
// does the new itself and hands the pointer over here.
template <class T> std::unique_ptr<TBaseNode> NewNode(T* ANode)
{
    return std::unique_ptr<TBaseNode>(ANode);
}

} // namespace

// --- TRDBaseNode ---------------------------------------------------------------------------------

void TRDBaseNode::AfterConstruction()
{
    TBaseNode::AfterConstruction();
    // Reaches the derived class's DoResetToDefaults through virtual dispatch, which a call from
    // the constructor would not do.
    ResetToDefaults();
}

bool TRDBaseNode::GetChecked() const
{
    return FChecked;
}

void TRDBaseNode::SetChecked(bool AValue)
{
    // Compares the stored flag, not GetChecked. An unchanged state ends here, with no signal and
    // no step to the parent.
    if (AValue == FChecked)
        return;
    FChecked = AValue;
    // Brackets nest on the way up: checking a leaf below two unchecked groups opens three, and
    // they close from the topmost group back to the leaf.
    SignalUpdate(true);
    try
    {
        SignalNodeHasChanged();
        if (AValue)
        {
            if (auto* parent = dynamic_cast<TRDBaseNode*>(Parent()))
                parent->SetChecked(true);
        }
    }
    catch (...)
    {
        // The closing signal has to go out on failure too, or a listener that counts brackets
        // would wait for the end forever.
        SignalUpdate(false);
        throw;
    }
    SignalUpdate(false);
}

void TRDBaseNode::ResetToDefaults()
{
    // In a list this raises the count of the children as well. A child's own ResetToDefaults then
    // goes from 1 to 2 and back to 1, so its closing signal stays held back and the node that
    // began the reset reports once.
    SuppressSignals();
    try
    {
        DoResetToDefaults();
    }
    catch (...)
    {
        // Both paths run this hook while signals are still suppressed; after a failure the change
        // signal is left out.
        DoAfterResetToDefaults();
        AllowSignals();
        throw;
    }
    DoAfterResetToDefaults();
    AllowSignals();
    SignalNodeHasChanged();
}

bool TRDBaseNode::IsInUseForCalculation() const
{
    if (!GetChecked())
        return false;
    const auto* parent = dynamic_cast<const TRDBaseNode*>(Parent());
    // The walk stops below the data root, so its flag is not read: a checked list in a checked
    // group under an unchecked root counts in the statistics, though ShallBeDrawn gives false for
    // it.
    if (parent == nullptr || dynamic_cast<const TRDDatenNode*>(parent) != nullptr)
        return true;
    return parent->IsInUseForCalculation();
}

bool TRDBaseNode::ShallBeDrawn() const
{
    if (!GetChecked())
        return false;
    const auto* parent = dynamic_cast<const TRDBaseNode*>(Parent());
    // A layer put in by AppendUnlinked has no parent, so its own state alone decides here.
    return parent == nullptr || parent->ShallBeDrawn();
}

void TRDBaseNode::SetOnDataHasChanged(TNodeNotifyEvent /*AValue*/) {}

std::unique_ptr<TBaseNode> TRDBaseNode::NewInstance() const
{
    return NewNode(new TRDBaseNode());
}

void TRDBaseNode::DoAssign(const TBaseNode& ANode)
{
    TBaseNode::DoAssign(ANode);
    // Reads the source through the virtual GetChecked, so a render-item node passes on its item's
    // Active flag. The flag is written directly, without signals or effect on ancestors.
    FChecked = static_cast<const TRDBaseNode&>(ANode).GetChecked();
}

void TRDBaseNode::DoResetToDefaults()
{
    FChecked = true;
}

// --- TRDListNode ---------------------------------------------------------------------------------

TRDBaseNode* TRDListNode::Nodes(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
    return FNodes[static_cast<std::size_t>(AIndex)].get();
}

int TRDListNode::IndexOf(const TRDBaseNode* ANode) const
{
    if (ANode == nullptr)
        return -1;
    // From the end: a child is taken out or inserted before at a cost growing with the children
    // behind it, and the search then costs no more. Emptying a list from its end (a reset of the
    // contour levels) stays linear.
    const auto it = std::find_if(FNodes.rbegin(), FNodes.rend(),
                                 [ANode](const std::unique_ptr<TRDBaseNode>& AItem) { return AItem.get() == ANode; });
    // Turns the reverse position into a forward index: with three children, a hit on the last
    // gives 3 - 1 = 2 and a hit on the first gives 1 - 1 = 0.
    return it == FNodes.rend() ? -1 : static_cast<int>(FNodes.rend() - it) - 1;
}

void TRDListNode::Add(std::unique_ptr<TRDBaseNode> ANewNode, TRDBaseNode* ABeforeNode)
{
    if (ANewNode->Parent() != nullptr)
    {
        // The text is built before the release, because ANewNode is null afterwards.
        const std::string message =
            Format("Knoten %s [%s] hat bereits einen Parent", {ANewNode->GetName(), ANewNode->ClassName()});
        // A node with a parent belongs to that parent: this pointer must not free it.
        (void)ANewNode.release();
        throw Exception(message);
    }
    // Kept because ANewNode is empty once it has been moved into FNodes.
    TRDBaseNode* node = ANewNode.get();
    // Appending, as the file readers do for every node, asks for no search.
    const int position = ABeforeNode != nullptr ? IndexOf(ABeforeNode) : -1;
    if (position >= 0)
        FNodes.insert(FNodes.begin() + position, std::move(ANewNode));
    else
        FNodes.push_back(std::move(ANewNode));

    // Parent and handlers are set before the node is announced, so a listener meets it fully
    // linked. For a list node these setters carry on into its subtree.
    node->SetParent(this);
    node->SetOnNodeHasChanged(OnNodeHasChanged());
    node->SetOnUpdate(OnUpdate());
    node->SetOnDataHasChanged(FOnDataHasChanged);
    if (auto* list = dynamic_cast<TRDListNode*>(node))
    {
        list->SetOnAddNode(FOnAddNode);
        list->SetOnRemoveNode(FOnRemoveNode);
    }
    // When ABeforeNode is no child the node was appended, and listeners are told nullptr to match
    // the place it really took.
    SignalAddNode(this, node, position >= 0 ? ABeforeNode : nullptr);
    SignalNodeHasChanged();
}

std::unique_ptr<TRDBaseNode> TRDListNode::Extract(TRDBaseNode* ANode)
{
    const int position = IndexOf(ANode);
    if (ANode == nullptr || position < 0)
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the node.
    std::unique_ptr<TRDBaseNode> node = std::move(FNodes[static_cast<std::size_t>(position)]);
    FNodes.erase(FNodes.begin() + position);

    node->SetParent(nullptr);
    node->SetOnNodeHasChanged(nullptr);
    node->SetOnUpdate(nullptr);
    node->SetOnDataHasChanged(nullptr);
    if (auto* list = dynamic_cast<TRDListNode*>(node.get()))
    {
        list->SetOnAddNode(nullptr);
        list->SetOnRemoveNode(nullptr);
    }
    // Sent through this list's handler, since the node's own handlers are already gone. The local
    // pointer keeps the node alive while listeners run.
    SignalRemoveNode(node.get());
    SignalNodeHasChanged();
    return node;
}

void TRDListNode::ClearNodes()
{
    // The children are announced while they still exist, so a listener can read them. It must not
    // add or remove children of this list, as the loop walks FNodes itself.
    for (const auto& node : FNodes)
        SignalRemoveNode(node.get());
    FNodes.clear();
    SignalNodeHasChanged();
}

void TRDListNode::SwapNodes(TRDListNode& AOther)
{
    // Only the pointers change places; the nodes keep their addresses, so pointers to them held
    // elsewhere stay valid.
    FNodes.swap(AOther.FNodes);
    for (TRDListNode* list : {this, &AOther})
        for (const auto& node : list->FNodes)
            node->SetParent(list);
}

void TRDListNode::SetOnNodeHasChanged(TNodeNotifyEvent AValue)
{
    // Child lists override this too, so one call on a root reaches the whole subtree, unlinked
    // layers included. Nodes added later get the handler in Add.
    TRDBaseNode::SetOnNodeHasChanged(AValue);
    for (const auto& node : FNodes)
        node->SetOnNodeHasChanged(AValue);
}

void TRDListNode::SetOnUpdate(TNotifyUpdate AValue)
{
    TRDBaseNode::SetOnUpdate(AValue);
    for (const auto& node : FNodes)
        node->SetOnUpdate(AValue);
}

void TRDListNode::SetOnDataHasChanged(TNodeNotifyEvent AValue)
{
    FOnDataHasChanged = AValue;
    for (const auto& node : FNodes)
        node->SetOnDataHasChanged(AValue);
}

void TRDListNode::SetOnAddNode(TNotifyAddNode AValue)
{
    FOnAddNode = AValue;
    for (const auto& node : FNodes)
    {
        // Only list nodes can gain or lose children, so other nodes have no such handler to set.
        if (auto* list = dynamic_cast<TRDListNode*>(node.get()))
            list->SetOnAddNode(AValue);
    }
}

void TRDListNode::SetOnRemoveNode(TNotifyRemoveNode AValue)
{
    FOnRemoveNode = AValue;
    for (const auto& node : FNodes)
    {
        if (auto* list = dynamic_cast<TRDListNode*>(node.get()))
            list->SetOnRemoveNode(AValue);
    }
}

void TRDListNode::SignalAddNode(TRDBaseNode* AParent, TRDBaseNode* ANewNode, TRDBaseNode* ABeforeNode)
{
    if (FOnAddNode && SuppressSignalsCount() <= 0)
        FOnAddNode(AParent, ANewNode, ABeforeNode);
}

void TRDListNode::SignalRemoveNode(TRDBaseNode* ANode)
{
    if (FOnRemoveNode && SuppressSignalsCount() <= 0)
        FOnRemoveNode(ANode);
}

void TRDListNode::SuppressSignals()
{
    // Each node has its own count, so a suppress and its matching allow should meet the same
    // children. A child that joins in between needs an extra suppress, as DoAssign gives its
    // clones.
    TRDBaseNode::SuppressSignals();
    for (const auto& node : FNodes)
        node->SuppressSignals();
}

void TRDListNode::AllowSignals()
{
    TRDBaseNode::AllowSignals();
    for (const auto& node : FNodes)
        node->AllowSignals();
}

std::unique_ptr<TBaseNode> TRDListNode::NewInstance() const
{
    return NewNode(new TRDListNode());
}

void TRDListNode::DoAssign(const TBaseNode& ANode)
{
    TRDBaseNode::DoAssign(ANode);
    // Drops the children the target already has, such as layers built in its own
    // AfterConstruction, so that they do not stand beside the clones. No removal is announced.
    FNodes.clear();
    for (const auto& child : static_cast<const TRDListNode&>(ANode).FNodes)
    {
        std::unique_ptr<TBaseNode> clone = child->Clone();
        // A unique_ptr to the base cannot be moved into one to a derived class, hence the release
        // and cast. The cast relies on NewInstance of every child class returning a TRDBaseNode.
        std::unique_ptr<TRDBaseNode> node(static_cast<TRDBaseNode*>(clone.release()));
        // The closing AllowSignals of the surrounding Assign reaches the new children as well.
        node->SuppressSignals();
        // Fixed layers of the diagram root stay unlinked, as in the source.
        if (child->Parent() != nullptr)
            node->SetParent(this);
        FNodes.push_back(std::move(node));
    }
}

void TRDListNode::DoResetToDefaults()
{
    TRDBaseNode::DoResetToDefaults();
    for (const auto& node : FNodes)
        node->ResetToDefaults();
}

void TRDListNode::AppendUnlinked(std::unique_ptr<TRDBaseNode> ANode)
{
    // Hands down no handlers either; the SetOn methods walk FNodes and reach these nodes when they
    // are next called on the list.
    FNodes.push_back(std::move(ANode));
}

// --- TRDRenderItemNode ---------------------------------------------------------------------------

TRDRenderItemNode::TRDRenderItemNode(std::unique_ptr<TRIBase> ARI) : FRI(std::move(ARI)) {}

void TRDRenderItemNode::AfterConstruction()
{
    TRDBaseNode::AfterConstruction();
    if (FRI)
    {
        // The base class has just stored true as its default, so the flag is taken from the item
        // again. The qualified call changes the stored flag without writing back to the item,
        // which is hooked only afterwards.
        TRDBaseNode::SetChecked(FRI->GetActive());
        HookRenderItem();
    }
}

std::string TRDRenderItemNode::GetName() const
{
    return FRI ? FRI->GetName() : TRDBaseNode::GetName();
}

bool TRDRenderItemNode::GetChecked() const
{
    return FRI ? FRI->GetActive() : TRDBaseNode::GetChecked();
}

void TRDRenderItemNode::SetChecked(bool AValue)
{
    if (!FRI)
    {
        TRDBaseNode::SetChecked(AValue);
        return;
    }
    // Read before the item changes, since GetChecked looks at the item itself.
    const bool before = GetChecked();
    SuppressSignals();
    try
    {
        // The item's change comes back through MyRenderItemHasChanged and updates the stored flag.
        FRI->SetActive(AValue);
    }
    catch (...)
    {
        AllowSignals();
        throw;
    }
    AllowSignals();
    // Returns at once when the callback has already updated the stored flag, and otherwise brings
    // it into line.
    TRDBaseNode::SetChecked(AValue);
    // Makes up for the node's signal that was held back while the item changed.
    if (before != AValue)
        SignalNodeHasChanged();
}

std::unique_ptr<TBaseNode> TRDRenderItemNode::NewInstance() const
{
    return NewNode(new TRDRenderItemNode());
}

void TRDRenderItemNode::DoAssign(const TBaseNode& ANode)
{
    TRDBaseNode::DoAssign(ANode);
    const auto& source = static_cast<const TRDRenderItemNode&>(ANode);
    // An existing item is kept and takes over the source's settings, so its hook stays in place. A
    // source without an item leaves it as it is.
    if (FRI)
    {
        if (source.FRI)
            FRI->Assign(*source.FRI);
    }
    else if (source.FRI)
    {
        FRI = source.FRI->Clone();
        TRDBaseNode::SetChecked(FRI->GetActive());
        // The clone needs a callback that names this node, not the source.
        HookRenderItem();
    }
}

void TRDRenderItemNode::DoResetToDefaults()
{
    TRDBaseNode::DoResetToDefaults();
    // GetChecked reads the item, so the item's default decides the visible state, whatever flag
    // the base class stored.
    if (FRI)
        FRI->ResetToDefaults();
}

void TRDRenderItemNode::HookRenderItem()
{
    FRI->SetOnChange([this](TRIBase*) { MyRenderItemHasChanged(); });
}

void TRDRenderItemNode::MyRenderItemHasChanged()
{
    // Equal flags mean that something other than Active changed, so a plain change signal is
    // enough. If they differ, the item was switched directly, and the base SetChecked stores the
    // state and also checks the ancestors.
    if (StoredChecked() == FRI->GetActive())
        SignalNodeHasChanged();
    else
        TRDBaseNode::SetChecked(FRI->GetActive());
}

// --- Roots ---------------------------------------------------------------------------------------

std::string TRDDatenNode::GetName() const
{
    return Tr("NodesRichtungsdaten", "Daten");
}

std::unique_ptr<TBaseNode> TRDDatenNode::NewInstance() const
{
    return NewNode(new TRDDatenNode());
}

void TRDDatenNode::DoResetToDefaults()
{
    TRDListNode::DoResetToDefaults();
    // Runs inside ResetToDefaults with signals suppressed, so the single removals are not
    // announced; listeners get the one change signal at the end.
    ClearNodes();
}

void TRDDiagrammNode::AfterConstruction()
{
    // The layers go in before the inherited AfterConstruction, so that its reset reaches them too.
    for (auto& item : CreateDiagrammLayers())
        AppendUnlinked(TBaseNode::Create<TRDRenderItemNode>(std::move(item)));
    TRDListNode::AfterConstruction();
}

std::string TRDDiagrammNode::GetName() const
{
    return Tr("NodesRichtungsdaten", "Diagramm");
}

std::unique_ptr<TBaseNode> TRDDiagrammNode::NewInstance() const
{
    return NewNode(new TRDDiagrammNode());
}

void TRDDiagrammNode::DoResetToDefaults()
{
    TRDListNode::DoResetToDefaults();
}

TRDStatistikNode::TRDStatistikNode(TRichtungsStatistik* ARichtungsStatistik) : FRichtungsStatistik(ARichtungsStatistik)
{
}

void TRDStatistikNode::AfterConstruction()
{
    for (auto& item : CreateStatistikLayers(FRichtungsStatistik))
        AppendUnlinked(TBaseNode::Create<TRDRenderItemNode>(std::move(item)));
    TRDListNode::AfterConstruction();
}

std::string TRDStatistikNode::GetName() const
{
    return Tr("NodesRichtungsdaten", "Statistik");
}

std::unique_ptr<TBaseNode> TRDStatistikNode::NewInstance() const
{
    // The layers are built from a statistics object, and a parameterless creation has none to give
    // them.
    throw Exception("TRDStatistikNode.Create darf nicht aufgerufen werden.");
}

void TRDStatistikNode::DoResetToDefaults()
{
    TRDListNode::DoResetToDefaults();
    // Has to follow the inherited reset, which stores true. Unchecking does not spread, so the
    // layers keep their own states.
    TRDBaseNode::SetChecked(false);
}

void TRDIsolinienNode::AfterConstruction()
{
    TRDListNode::AfterConstruction();
    SetName(Tr("NodesRichtungsdaten", "Isolinien"));
}

std::string TRDIsolinienNode::GetName() const
{
    return Tr("NodesRichtungsdaten", "Isolinien");
}

std::unique_ptr<TBaseNode> TRDIsolinienNode::NewInstance() const
{
    return NewNode(new TRDIsolinienNode());
}

void TRDIsolinienNode::DoResetToDefaults()
{
    TRDListNode::DoResetToDefaults();
    TRDBaseNode::SetChecked(false);
}

// --- Groups and lists ----------------------------------------------------------------------------

std::unique_ptr<TBaseNode> TRDListWithDataNode::NewInstance() const
{
    return NewNode(new TRDListWithDataNode());
}

std::unique_ptr<TBaseNode> TRDFolderNode::NewInstance() const
{
    return NewNode(new TRDFolderNode());
}

void TRDFolderNode::DoResetToDefaults()
{
    TRDListWithDataNode::DoResetToDefaults();
    SetName(Tr("NodesRichtungsdaten", "Gruppe"));
}

TLinear TRDLinearListNode::GetData(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetDataCount())
        throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
    return FValues[static_cast<std::size_t>(AIndex)];
}

void TRDLinearListNode::SetData(int AIndex, const TLinear& AValue)
{
    // GetData also checks the index, so a bad one raises before anything is changed.
    const TLinear old = GetData(AIndex);
    if (old == AValue)
        return;
    // Checked before the count or the list is touched, so a refused value leaves both as they
    // were.
    RequireAcceptableInput(AValue);
    // The count follows the exchange: invalid to valid goes from 1 to 0, while invalid to invalid
    // takes one off and puts it back.
    if (!old.IsValid())
        --FErrorCount;
    FValues[static_cast<std::size_t>(AIndex)] = AValue;
    if (!AValue.IsValid())
        ++FErrorCount;
    SignalDataHasChanged();
    SignalNodeHasChanged();
}

void TRDLinearListNode::AddData(const TLinear& ALinear)
{
    RequireAcceptableInput(ALinear);
    FValues.push_back(ALinear);
    if (!ALinear.IsValid())
        ++FErrorCount;
    SignalDataHasChanged();
    SignalNodeHasChanged();
}

void TRDLinearListNode::DeleteData(int AIndex)
{
    if (AIndex < 0 || AIndex >= GetDataCount())
        return;
    // Looked at before the erase, while the value is still there.
    if (!FValues[static_cast<std::size_t>(AIndex)].IsValid())
        --FErrorCount;
    FValues.erase(FValues.begin() + AIndex);
    SignalDataHasChanged();
    SignalNodeHasChanged();
}

void TRDLinearListNode::ClearData()
{
    FValues.clear();
    FErrorCount = 0;
    SignalDataHasChanged();
    SignalNodeHasChanged();
}

void TRDLinearListNode::SetValues(TLinearList AValues)
{
    RequireAcceptableInput(AValues);
    // Moves into the member, whose address stays the same, so the layers go on drawing the right
    // list.
    FValues = std::move(AValues);
    FErrorCount = CountInvalid(FValues);
    SignalDataHasChanged();
    SignalNodeHasChanged();
}

void TRDLinearListNode::SignalDataHasChanged()
{
    if (OnDataHasChanged() && SuppressSignalsCount() <= 0)
        OnDataHasChanged()(this);
}

void TRDLinearListNode::Import(const TDataImportContainer& AContainer, bool AAppend)
{
    TakeImported(ImportedValues(AContainer, AAppend));
}

TLinearList TRDLinearListNode::ImportedValues(const TDataImportContainer& AContainer, bool AAppend) const
{
    // Parsed and checked first, so that a refused value leaves the list as it was.
    TLinearParser parser;
    parser.Parse(AContainer);
    RequireAcceptableInput(parser.List());
    // With three values in the list and two parsed, appending gives five and replacing gives two.
    TLinearList values = AAppend ? FValues : TLinearList();
    values.insert(values.end(), parser.List().begin(), parser.List().end());
    return values;
}

void TRDLinearListNode::TakeImported(TLinearList AValues)
{
    FValues = std::move(AValues);
    FErrorCount = CountInvalid(FValues);
    // Node-changed goes out before data-changed here, the reverse of the single edits.
    SignalNodeHasChanged();
    SignalDataHasChanged();
}

void TRDLinearListNode::Export(TDataImportContainer& AContainer) const
{
    const int rows = AContainer.GetRowCount();
    const int cols = AContainer.GetColCount();
    // Emptying the table first leaves no old text behind: three values in a table of five rows
    // leave the last two blank.
    for (int row = 0; row < rows; ++row)
    {
        for (int col = 0; col < cols; ++col)
            AContainer.SetText(row, col, "");
    }
    for (int row = 0; row < GetDataCount(); ++row)
    {
        const TLinear& value = FValues[static_cast<std::size_t>(row)];
        AContainer.SetText(row, 0, Quantity(qkAzimuth).Write(value.Alpha(), AContainer.FormatSettings()));
        AContainer.SetText(row, 1, Quantity(qkDip).Write(value.Phi(), AContainer.FormatSettings()));
    }
}

std::unique_ptr<TBaseNode> TRDLinearListNode::NewInstance() const
{
    return NewNode(new TRDLinearListNode());
}

void TRDLinearListNode::DoAssign(const TBaseNode& ANode)
{
    TRDListWithDataNode::DoAssign(ANode);
    FValues = static_cast<const TRDLinearListNode&>(ANode).FValues;
    // The inherited assignment has replaced the children by clones, so each layer is lent this
    // node's FValues; a layer left on the source's list would depend on that node's lifetime.
    for (int i = 0; i < Count(); ++i)
    {
        if (auto* layer = dynamic_cast<TRDRenderItemNode*>(Nodes(i)); layer != nullptr && layer->RI() != nullptr)
            LendListToLayer(*layer->RI(), &FValues);
    }
    FErrorCount = CountInvalid(FValues);
}

void TRDLinearNode::AfterConstruction()
{
    TRDLinearListNode::AfterConstruction();
    SetName(Tr("NodesRichtungsdaten", "Lineare"));
    SetDataType(dtLinear);
    // The layer receives a pointer to FValues, not a copy, so later edits need no new layer.
    auto layer = TBaseNode::Create<TRDRenderItemNode>(CreateLinearLayer(ValueList()));
    // Checked before Add, while the layer has neither parent nor handlers, so the tree's listeners
    // hear only of the finished layer.
    layer->SetChecked(true);
    Add(std::move(layer));
}

std::unique_ptr<TBaseNode> TRDLinearNode::NewInstance() const
{
    return NewNode(new TRDLinearNode());
}

void TRDPlaneNode::AfterConstruction()
{
    TRDLinearListNode::AfterConstruction();
    SetName(Tr("NodesRichtungsdaten", "Flächen"));
    SetDataType(dtPlane);
    auto poles = TBaseNode::Create<TRDRenderItemNode>(CreatePlaneLayer(ValueList()));
    poles->SetChecked(true);
    Add(std::move(poles));
    // No SetChecked here: this layer keeps the Active state its item has after creation.
    Add(TBaseNode::Create<TRDRenderItemNode>(CreateGrosskreisLayer(ValueList())));
}

std::unique_ptr<TBaseNode> TRDPlaneNode::NewInstance() const
{
    return NewNode(new TRDPlaneNode());
}
