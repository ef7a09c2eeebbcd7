/*
 * Pins down the behaviour of tree nodes: default names and renaming, change signals and their
 * suppression, copying, the update walk from a node to its root, and creation by class name. Small
 * node classes add a value to copy and a count of updates, and a log records the callbacks in
 * order, so tests compare whole event sequences. Parents are linked by address, so a parent must
 * outlive its use by the child. The test of the default name swaps the translation hook, which
 * other threads see too, and has to set it back.
 */
#include "Model/Base/BaseNode.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Translate.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// A node with data of its own, to see that Assign goes through the derived copy.
class TTestNode : public TBaseNode
{
public:
    const char* ClassName() const override { return "TTestNode"; }
    int Value = 0;
    int Updates = 0;
    // Counting instead of working lets the walk tests see which nodes were visited and how often.
    void UpdateNode() override { ++Updates; }

protected:
    // Supplies the empty object that a clone is copied into. Each concrete class needs its own
    // override, or its clones would be of the base class.
    std::unique_ptr<TBaseNode> NewInstance() const override { return std::make_unique<TTestNode>(); }
    void DoAssign(const TBaseNode& ANode) override
    {
        TBaseNode::DoAssign(ANode);
        // Signals while copying must not go out.
        SignalNodeHasChanged();
        // The cast is unchecked and needs a source that really is a TTestNode; Assign raises when
        // the two classes differ.
        Value = static_cast<const TTestNode&>(ANode).Value;
    }
};

// Adds no data and inherits the copying. Being derived from TTestNode, it shows that Assign wants
// the very same class and that Clone keeps the derived one.
class TOtherNode : public TTestNode
{
public:
    const char* ClassName() const override { return "TOtherNode"; }

protected:
    std::unique_ptr<TBaseNode> NewInstance() const override { return std::make_unique<TOtherNode>(); }
};

// Records the node events in order.
struct TEventLog
{
    std::vector<std::string> Events;

    // The callbacks hold the address of this log, so it must stay in place while the node can
    // still signal. Begin and end are stored without a sender: with two hooked nodes, a second
    // bracket shows only as extra entries.
    void Hook(TBaseNode& ANode)
    {
        ANode.SetOnNodeHasChanged([this](TBaseNode* ASender) { Events.push_back("changed " + ASender->Name()); });
        ANode.SetOnUpdate([this](TBaseNode*, bool AIsBegin) { Events.push_back(AIsBegin ? "begin" : "end"); });
    }
};

TEST(BaseNodeTest, NewNodeIsUnnamedAndUnlinked)
{
    auto node = TBaseNode::Create<TTestNode>();
    EXPECT_EQ(node->Name(), "Unbenannt");
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_EQ(node->SuppressSignalsCount(), 0);
    EXPECT_FALSE(node->OnNodeHasChanged());
}

TEST(BaseNodeTest, ANewNodesNameFollowsTheLanguageOfItsMaking)
{
    // The default name is translated once per language and kept: nodes made after a change of
    // language, on this thread or another, are named in the new one; nodes made before keep
    // their names.
    const auto nameMadeElsewhere = []
    {
        // The thread is joined before the name is read, so there is no race on the string. Each
        // call uses a fresh thread, which has made no node before.
        std::string name;
        std::thread([&] { name = TBaseNode::Create<TTestNode>()->Name(); }).join();
        return name;
    };
    const auto before = TBaseNode::Create<TTestNode>();
    EXPECT_EQ(nameMadeElsewhere(), "Unbenannt");
    SetTranslateHook([](const char*, const char* ASource) { return "EN:" + std::string(ASource); });
    EXPECT_EQ(TBaseNode::Create<TTestNode>()->Name(), "EN:Unbenannt");
    EXPECT_EQ(nameMadeElsewhere(), "EN:Unbenannt");
    // The hook stays in place, so the name must be translated afresh from the source text, with
    // one prefix and not two.
    TranslationsChanged();
    EXPECT_EQ(TBaseNode::Create<TTestNode>()->Name(), "EN:Unbenannt");
    SetTranslateHook(nullptr);
    EXPECT_EQ(TBaseNode::Create<TTestNode>()->Name(), "Unbenannt");
    EXPECT_EQ(nameMadeElsewhere(), "Unbenannt");
    EXPECT_EQ(before->Name(), "Unbenannt");
}

TEST(BaseNodeTest, SetNameSignalsOnlyChangesAndOnlyWhenAllowed)
{
    TTestNode node;
    TEventLog log;
    log.Hook(node);
    // The node already has this name, so no signal is due; the same holds for the second "A"
    // below.
    node.SetName("Unbenannt");
    node.SetName("A");
    node.SetName("A");
    EXPECT_EQ(log.Events, std::vector<std::string>{"changed A"});

    node.SuppressSignals();
    node.SetName("B");
    node.AllowSignals(); // no catch-up signal
    EXPECT_EQ(node.Name(), "B");
    EXPECT_EQ(log.Events.size(), 1u);
}

TEST(BaseNodeTest, AllowSignalsTooOftenRaisesAndResetsTheCounter)
{
    TTestNode node;
    TEventLog log;
    log.Hook(node);
    try
    {
        node.AllowSignals();
        // FAIL records the failure and returns from the test, so the handler below does not take
        // it for the expected exception.
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "AllowSignals zu oft aufgerufen.");
    }
    // The surplus call must not leave the counter at -1; back at 0, the renaming below signals
    // normally.
    EXPECT_EQ(node.SuppressSignalsCount(), 0);
    node.SetName("A");
    EXPECT_EQ(log.Events.size(), 1u);
}

TEST(BaseNodeTest, AssignCopiesOnceAndSignalsAfterwards)
{
    TTestNode source;
    source.SetName("Quelle");
    source.Value = 7;
    TTestNode parent;
    TTestNode target;
    target.SetParent(&parent);
    TEventLog log;
    log.Hook(target);

    // DoAssign signals on its own and the name changes as well, yet only one event may arrive. It
    // comes after the copy, as the new name in it shows.
    target.Assign(source);
    EXPECT_EQ(target.Name(), "Quelle");
    EXPECT_EQ(target.Value, 7);
    EXPECT_EQ(target.Parent(), &parent); // not copied
    EXPECT_EQ(target.SuppressSignalsCount(), 0);
    EXPECT_EQ(log.Events, std::vector<std::string>{"changed Quelle"});
}

TEST(BaseNodeTest, AssignAcrossClassesRaisesWithBothNames)
{
    TTestNode target;
    TOtherNode other;
    try
    {
        target.Assign(other);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        // The source is named first, then the target.
        EXPECT_STREQ(e.what(), "TOtherNode kann nicht TTestNode zugewiesen werden");
    }
    // The other direction is refused too, although TOtherNode derives from TTestNode.
    EXPECT_THROW(other.Assign(target), Exception);
    // A refused assignment must not leave the target with its signals suppressed.
    EXPECT_EQ(target.SuppressSignalsCount(), 0);
}

TEST(BaseNodeTest, CloneHasSameClassAndDataButNoLinks)
{
    TTestNode parent;
    TOtherNode node;
    node.SetParent(&parent);
    node.SetName("Gruppe");
    node.Value = 3;
    TEventLog log;
    log.Hook(node);

    std::unique_ptr<TBaseNode> clone = node.Clone();
    auto* typed = dynamic_cast<TOtherNode*>(clone.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_STREQ(clone->ClassName(), "TOtherNode");
    EXPECT_EQ(clone->Name(), "Gruppe");
    EXPECT_EQ(typed->Value, 3);
    EXPECT_EQ(clone->Parent(), nullptr);
    EXPECT_FALSE(clone->OnNodeHasChanged());
    EXPECT_FALSE(clone->OnUpdate());
    // Cloning only reads the node, so its own listeners hear nothing.
    EXPECT_TRUE(log.Events.empty());
}

TEST(BaseNodeTest, UpdateWalkRunsUpToTheRootInsideOneBracket)
{
    TTestNode root;
    TTestNode middle;
    TTestNode leaf;
    middle.SetParent(&root);
    leaf.SetParent(&middle);
    TEventLog log;
    log.Hook(leaf);
    // Leaf and root are both hooked, so a bracket opened by each node on the way would appear as a
    // second begin and end.
    log.Hook(root);

    root.UpdateDataAndWalkToRootUpdating();
    EXPECT_EQ(root.Updates, 1);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"begin", "end"}));

    log.Events.clear();
    leaf.UpdateDataAndWalkToRootUpdating();
    EXPECT_EQ(leaf.Updates, 1);
    EXPECT_EQ(middle.Updates, 1);
    // One update from the walk that began at the root, and one from the leaf's.
    EXPECT_EQ(root.Updates, 2);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"begin", "end"}));
}

TEST(BaseNodeTest, UpdateWalkClosesTheBracketWhenAnAncestorFails)
{
    class TFailingNode : public TTestNode
    {
    public:
        void UpdateNode() override { throw Exception("kaputt"); }
    };
    TFailingNode root;
    TTestNode leaf;
    leaf.SetParent(&root);
    TEventLog log;
    log.Hook(leaf);
    EXPECT_THROW(leaf.UpdateDataAndWalkToRootUpdating(), Exception);
    // The end must be sent although the exception passes through to the caller; otherwise a
    // listener would stay in its updating state.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"begin", "end"}));
}

} // namespace

namespace
{

TEST(NodeClassRegistryTest, CreatesRegisteredClassesByName)
{
    EXPECT_TRUE(RegisterNodeClass<TTestNode>());
    EXPECT_TRUE(RegisterNodeClass<TTestNode>()); // the same creator again is harmless
    std::unique_ptr<TBaseNode> node = CreateNode("TTestNode");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<TTestNode*>(node.get()), nullptr);
    // An unknown name yields null instead of an exception, so callers have to check.
    EXPECT_EQ(CreateNode("TGibtEsNicht"), nullptr);
    // A different creator under a name already taken is refused, so a class name cannot silently
    // change its meaning.
    EXPECT_THROW(RegisterNodeClass("TTestNode", []() -> std::unique_ptr<TBaseNode> { return nullptr; }), Exception);
}

} // namespace
