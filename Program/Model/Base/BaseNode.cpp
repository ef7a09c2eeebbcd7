/*
 * Implements the base tree node: its name, parent walk, change signals and copying, plus a
 * registry that creates nodes by class name. Signals go straight to the node's handler and are
 * dropped, not queued, while the suppression counter is above 0. Assign uses that counter to turn
 * a whole copy into one signal, and Clone builds on Assign. Classes must be registered before
 * CreateNode can find them.
 */
#include "BaseNode.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

#include <map>
#include <typeinfo>

namespace
{

std::map<std::string, TNodeClass, std::less<>>& NodeClasses()
{
    // Built on the first call, so registrations made during static initialisation find a ready map
    // whatever their order.
    static std::map<std::string, TNodeClass, std::less<>> classes;
    return classes;
}

} // namespace

namespace
{
// The name of a node made without one, translated once per language rather than for each node: a
// paste of 10^4 folders made 4 x 10^4 nodes, and translating their names was 15 % of it.
const std::string& DefaultName()
{
    // Version 0 is none: the count starts at 1.
    thread_local unsigned version = 0;
    thread_local std::string name;
    // The version is read before translating: if the language changes in between, the older number
    // is stored and the next call translates again.
    if (const unsigned now = TranslationsVersion(); version != now)
    {
        name = Tr("BaseNode", "Unbenannt");
        version = now;
    }
    return name;
}
} // namespace

TBaseNode::TBaseNode() : FName(DefaultName()) {}

std::string TBaseNode::GetName() const
{
    return FName;
}

void TBaseNode::SetName(const std::string& AValue)
{
    if (AValue == FName)
        return;
    FName = AValue;
    SignalNodeHasChanged();
}

void TBaseNode::SetOnUpdate(TNotifyUpdate AValue)
{
    FOnUpdate = std::move(AValue);
}

void TBaseNode::SetOnNodeHasChanged(TNodeNotifyEvent AValue)
{
    FOnNodeHasChanged = std::move(AValue);
}

void TBaseNode::UpdateDataAndWalkToRootUpdating()
{
    // Runs before the begin signal, so an exception here leaves no bracket open.
    UpdateNode();
    SignalUpdate(true);
    try
    {
        for (TBaseNode* node = FParent; node != nullptr; node = node->Parent())
            node->UpdateNode();
    }
    catch (...)
    {
        // Listeners that saw the begin also get the end when an ancestor's update throws.
        SignalUpdate(false);
        throw;
    }
    SignalUpdate(false);
}

void TBaseNode::SignalNodeHasChanged()
{
    if (FOnNodeHasChanged && FSuppressSignals < 1)
        FOnNodeHasChanged(this);
}

void TBaseNode::SignalUpdate(bool AIsBegin)
{
    if (FOnUpdate && FSuppressSignals < 1)
        FOnUpdate(this, AIsBegin);
}

void TBaseNode::SuppressSignals()
{
    // Checked before counting up, because signed overflow is undefined.
    if (FSuppressSignals == INT32_MAX)
        throw EIntOverflow("TBaseNode.SuppressSignals: Überlauf");
    ++FSuppressSignals;
}

void TBaseNode::AllowSignals()
{
    --FSuppressSignals;
    if (FSuppressSignals < 0)
    {
        FSuppressSignals = 0;
        throw Exception("AllowSignals zu oft aufgerufen.");
    }
}

void TBaseNode::Assign(const TBaseNode& ANode)
{
    if (typeid(ANode) != typeid(*this))
        throw Exception(Format("%s kann nicht %s zugewiesen werden", {ANode.ClassName(), ClassName()}));
    // Brackets nest: with the counter at 1 on entry it is 2 during the copy and 1 afterwards, so
    // the final signal is dropped too.
    SuppressSignals();
    try
    {
        DoAssign(ANode);
    }
    catch (...)
    {
        // A failed copy closes the bracket but announces nothing.
        DoAfterAssign();
        AllowSignals();
        throw;
    }
    DoAfterAssign();
    AllowSignals();
    SignalNodeHasChanged();
}

std::unique_ptr<TBaseNode> TBaseNode::Clone() const
{
    // A derived class that does not override NewInstance gets a plain TBaseNode here, and Assign
    // then raises because the types differ.
    std::unique_ptr<TBaseNode> clone = NewInstance();
    clone->AfterConstruction();
    clone->Assign(*this);
    return clone;
}

std::unique_ptr<TBaseNode> TBaseNode::NewInstance() const
{
    return std::make_unique<TBaseNode>();
}

void TBaseNode::DoAssign(const TBaseNode& ANode)
{
    FName = ANode.GetName();
}

void RegisterNodeClass(const std::string& AClassName, TNodeClass AClass)
{
    // An existing entry stays untouched by emplace; only the creator's address decides whether it
    // is the same class.
    const auto [it, inserted] = NodeClasses().emplace(AClassName, AClass);
    if (!inserted && it->second != AClass)
        throw Exception(Format("Knotenklasse %s bereits registriert.", {AClassName}));
}

std::unique_ptr<TBaseNode> CreateNode(std::string_view AClassName)
{
    const auto it = NodeClasses().find(AClassName);
    return it == NodeClasses().end() ? nullptr : it->second();
}

bool IsInSubtree(const TBaseNode* ANode, const TBaseNode* AAncestor)
{
    // Starts at ANode itself, so a node counts as part of its own subtree.
    for (const TBaseNode* node = ANode; node != nullptr; node = node->Parent())
        if (node == AAncestor)
            return true;
    return false;
}
