#pragma once

// Nodes of the data trees (folders, data lists, render configurations) and the payloads with
// which documents tell their views how a tree changed.

#include "Mathematik/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class TBaseNode;

// The node's own data changed (Sender is the node).
using TNodeNotifyEvent = std::function<void(TBaseNode* ASender)>;
// A recomputation walk begins (AIsBegin) or ends.
using TNotifyUpdate = std::function<void(TBaseNode* ASender, bool AIsBegin)>;

class TBaseNode : public TObject
{
public:
    // Nodes are made in two phases, because a constructor cannot dispatch virtually: construct,
    // then run the virtual initialiser. Every node of the program is created through this.
    template <class T, class... TArgs> static std::unique_ptr<T> Create(TArgs&&... AArgs)
    {
        std::unique_ptr<T> node(new T(std::forward<TArgs>(AArgs)...));
        node->AfterConstruction();
        return node;
    }

    // Name "Unbenannt" (translated), no parent, no handlers, signals allowed. Node classes keep
    // their constructors protected and befriend TBaseNode, so Create<T>() is the only way in.
    TBaseNode();
    ~TBaseNode() override = default;
    TBaseNode(const TBaseNode&) = delete;
    TBaseNode& operator=(const TBaseNode&) = delete;

    const char* ClassName() const override { return "TBaseNode"; }

    // The second phase of creation; the base has nothing to do.
    virtual void AfterConstruction() {}

    std::string Name() const { return GetName(); }
    virtual std::string GetName() const;
    // A different name is stored and announced with one node-changed signal.
    void SetName(const std::string& AValue);

    TBaseNode* Parent() const { return FParent; }
    // No signal: the owning list links its children.
    void SetParent(TBaseNode* AValue) { FParent = AValue; }

    const TNodeNotifyEvent& OnNodeHasChanged() const { return FOnNodeHasChanged; }
    const TNotifyUpdate& OnUpdate() const { return FOnUpdate; }
    // Store the handler, no signal. List nodes pass it down to their children.
    virtual void SetOnUpdate(TNotifyUpdate AValue);
    virtual void SetOnNodeHasChanged(TNodeNotifyEvent AValue);

    // Recompute derived data; nothing in the base.
    virtual void UpdateNode() {}
    // UpdateNode here and on every ancestor, bracketed by an update begin and end signal.
    void UpdateDataAndWalkToRootUpdating();

    void SignalNodeHasChanged();
    void SignalUpdate(bool AIsBegin);

    std::int32_t SuppressSignalsCount() const { return FSuppressSignals; }
    virtual void SuppressSignals();
    // Raises Exception "AllowSignals zu oft aufgerufen." (counter back to 0) when called more
    // often than SuppressSignals. Sends no catch-up signal.
    virtual void AllowSignals();

    // Copies the data of a node of exactly this class (not its parent, not its handlers), with
    // one node-changed signal at the end. Another class raises Exception.
    void Assign(const TBaseNode& ANode);
    // A node of the same class with the same data, no parent and no handlers.
    std::unique_ptr<TBaseNode> Clone() const;

protected:
    // The class reference's parameterless construction (first phase only); Clone runs the second.
    virtual std::unique_ptr<TBaseNode> NewInstance() const;
    virtual void DoAssign(const TBaseNode& ANode);
    virtual void DoAfterAssign() {}

private:
    std::string FName;
    TNodeNotifyEvent FOnNodeHasChanged;
    TNotifyUpdate FOnUpdate;
    TBaseNode* FParent = nullptr;
    std::int32_t FSuppressSignals = 0;
};

// A class reference: creates a node of one class (both phases). File readers create nodes by
// class name through the registry below.
using TNodeClass = std::unique_ptr<TBaseNode> (*)();

// Registers a class under its name. The same creator again does nothing; another creator under a
// registered name raises Exception.
void RegisterNodeClass(const std::string& AClassName, TNodeClass AClass);

template <class T> bool RegisterNodeClass()
{
    const TNodeClass creator = []() -> std::unique_ptr<TBaseNode> { return TBaseNode::Create<T>(); };
    RegisterNodeClass(creator()->ClassName(), creator);
    return true;
}

// A new node of the registered class, or nullptr when the name is unknown.
std::unique_ptr<TBaseNode> CreateNode(std::string_view AClassName);

// Whether ANode is AAncestor or lies below it; false for a null ANode.
bool IsInSubtree(const TBaseNode* ANode, const TBaseNode* AAncestor);

// Payloads of a document's tree broadcaster. Each is made for one signal and freed right after
// it: receivers must not keep it. Receivers tell the kinds apart by the payload's class.
class TNodeHasChangedBase : public TObject
{
public:
    explicit TNodeHasChangedBase(TBaseNode* ANode) : FNode(ANode) {}
    const char* ClassName() const override { return "TNodeHasChangedBase"; }
    TBaseNode* Node() const { return FNode; }

private:
    TBaseNode* FNode;
};

// ChildNode was inserted under Node, before BeforeNode (none: at the end).
class TNodeHasBeenAdded : public TNodeHasChangedBase
{
public:
    TNodeHasBeenAdded(TBaseNode* ANode, TBaseNode* AChildNode, TBaseNode* ABeforeNode)
        : TNodeHasChangedBase(ANode), FChildNode(AChildNode), FBeforeNode(ABeforeNode)
    {
    }
    const char* ClassName() const override { return "TNodeHasBeenAdded"; }
    TBaseNode* ChildNode() const { return FChildNode; }
    TBaseNode* BeforeNode() const { return FBeforeNode; }

private:
    TBaseNode* FChildNode;
    TBaseNode* FBeforeNode;
};

// The node's own data changed.
class TNodeHasChanged : public TNodeHasChangedBase
{
public:
    using TNodeHasChangedBase::TNodeHasChangedBase;
    const char* ClassName() const override { return "TNodeHasChanged"; }
};

// Whether a subtree of ASubtreeLevels levels fits under AParent within AMaxLevel levels below the
// root, AParent's level being the number of its ancestors up to the root of class TRoot (the root
// itself or nullptr: level 0).
template <class TRoot> bool NestingFitsBelow(const TBaseNode* AParent, int ASubtreeLevels, int AMaxLevel)
{
    int parentLevel = 0;
    for (const TBaseNode* node = AParent; node != nullptr && dynamic_cast<const TRoot*>(node) == nullptr;
         node = node->Parent())
        ++parentLevel;
    return parentLevel + ASubtreeLevels <= AMaxLevel;
}

// The node is about to be removed.
class TNodeWillBeRemoved : public TNodeHasChangedBase
{
public:
    using TNodeHasChangedBase::TNodeHasChangedBase;
    const char* ClassName() const override { return "TNodeWillBeRemoved"; }
};

// The subtree below Node changed as a whole (none: the whole document); views rebuild it.
class TTreeHasChanged : public TNodeHasChangedBase
{
public:
    using TNodeHasChangedBase::TNodeHasChangedBase;
    const char* ClassName() const override { return "TTreeHasChanged"; }
};
