/*
 * Exercises a tree of eigenvalue nodes in which folders hold line sets, plane sets and further
 * folders, sum the orientation tensors of their children and carry a render configuration while
 * something below needs it. The tests build small trees with AddNamed, after which the parent owns
 * the node, and record configuration events and recomputations in a TConfigLog. Expected tensors
 * come from TensorOf or from adding up the children again and are compared for exact equality, so
 * the order of summation counts. A long random walk mixes adding, copying, moving and switching
 * and checks the whole tree after each step.
 */
#include "Model/Orientierung/NodesEigenwerte.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Vector.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

// The configuration events of every hooked node, in order of arrival, as "+Name" (added, with
// "<Parent" when it has one) and "-Name" (removed); the kind is "L" or "P".
struct TConfigLog
{
    std::vector<std::string> Events;
    // Counts only the opening half of an update bracket, so one recomputation adds one, however
    // many values it covers.
    int UpdateBegins = 0;

    // The three handlers keep a pointer to this log. Once a node is hooked, the log must stay at
    // its address and live for as long as the node can still send.
    void Hook(TEVBaseNode& ANode)
    {
        ANode.SetOnRenderConfigHasBeenAdded(
            [this](TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent, bool ALinear)
            {
                Events.push_back(std::string("+") + (ALinear ? "L " : "P ") + AConfig->Parent()->Name() +
                                 (AParent ? " <" + AParent->Parent()->Name() : ""));
            });
        ANode.SetOnRenderConfigWillBeRemoved(
            [this](TRenderConfigNodeBase* AConfig)
            {
                // The removal handler gets no flag for the kind, unlike the one for adding, so the
                // kind is read from the dynamic type of the configuration.
                const bool linear = dynamic_cast<TRCEigenvalueLinear*>(AConfig) != nullptr;
                Events.push_back(std::string("-") + (linear ? "L " : "P ") + AConfig->Parent()->Name());
            });
        ANode.SetOnUpdate(
            [this](TBaseNode*, bool AIsBegin)
            {
                if (AIsBegin)
                    ++UpdateBegins;
            });
    }
};

// Name, use flag and hooks are set before the node goes into the parent, so whatever Add triggers
// already meets the finished node and is logged. The returned pointer does not own: AParent does,
// and the pointer lasts only as long as the node.
template <class T> T* AddNamed(TEVFolderNode& AParent, const std::string& AName, TConfigLog* ALog = nullptr)
{
    auto node = TBaseNode::Create<T>();
    node->SetName(AName);
    node->SetUseInCalculations(true);
    if (ALog != nullptr)
        ALog->Hook(*node);
    // Taken before the move, because the unique_ptr is empty afterwards.
    T* result = node.get();
    AParent.Add(std::move(node));
    return result;
}

// Compares with EXPECT_EQ, not with a tolerance. Floating-point addition depends on the order of
// its terms, so two tensors agree here only if they were summed in an equivalent order.
void ExpectSameTensor(const TOrientierungsTensor& AActual, const TOrientierungsTensor& AExpected)
{
    EXPECT_EQ(AActual.Count(), AExpected.Count());
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(AActual.Matrix()[i][j], AExpected.Matrix()[i][j]) << i << "," << j;
}

// Builds the reference tensor from the values directly, without a node: each value is converted to
// the data type first, then the whole list is turned into vectors and summed in one go. A node's
// tensor can thus be checked against a result that did not pass through the node.
TOrientierungsTensor TensorOf(const TLinearList& AValues, TDataType ADataType)
{
    TLinearList converted;
    for (const TLinear& value : AValues)
        converted.push_back(value.ToDataType(ADataType));
    const TVector3Array vectors = CreateArrayFromLinearListForRichtungsStatistik(converted);
    return TOrientierungsTensor::Create(vectors);
}

// Counts the node itself and everything below it, so a data set or an empty folder gives 1 and a
// folder with two sets gives 3.
int CountNodes(const TEVBaseNode& ANode)
{
    int result = 1;
    if (const auto* folder = dynamic_cast<const TEVFolderNode*>(&ANode))
        for (int i = 0; i < folder->GetCount(); ++i)
            result += CountNodes(*folder->GetNode(i));
    return result;
}

// Holds two horizontal lines, 200/0 and 300/0, placed between inclined ones. They make the order
// of summation matter when single adds are compared with a bulk add.
const TLinearList CLines = {TLinear::Create(120, 30), TLinear::Create(200, 0), TLinear::Create(10, 80),
                            TLinear::Create(300, 0), TLinear::Create(45, 45)};

} // namespace

TEST(NodesEigenwerte, NewNodesHaveOnlyTheConfigurationOfTheirKind)
{
    auto linear = TBaseNode::Create<TEVLinearNode>();
    EXPECT_TRUE(linear->RenderLinearValid());
    EXPECT_FALSE(linear->RenderPlaneValid());
    // A data node has an empty tensor from the start and reports 0 values; the bare configuration
    // further down has no tensor at all and reports -1. The two cases must stay distinguishable.
    EXPECT_EQ(linear->GetRenderLinear()->Count(), 0);
    EXPECT_EQ(linear->TensorPlane().Count(), 0);
    EXPECT_EQ(linear->DataType(), dtLinear);
    EXPECT_FALSE(linear->UseInCalculations());
    EXPECT_EQ(linear->Name(), "Unbenannt");

    auto plane = TBaseNode::Create<TEVPlaneNode>();
    EXPECT_FALSE(plane->RenderLinearValid());
    EXPECT_TRUE(plane->RenderPlaneValid());
    EXPECT_EQ(plane->DataType(), dtPlane);

    auto folder = TBaseNode::Create<TEVFolderNode>();
    EXPECT_FALSE(folder->RenderLinearValid());
    EXPECT_FALSE(folder->RenderPlaneValid());

    // A configuration without a tensor to read.
    auto config = TBaseNode::Create<TRCEigenValueBase>();
    // Without a tensor the getters answer with -1 as a mark instead of failing. No real result can
    // be mistaken for it, since neither a count nor an eigenvalue of such a sum of squares is
    // negative.
    EXPECT_EQ(config->GetSMax(), -1.0);
    EXPECT_EQ(config->GetSMiddle(), -1.0);
    EXPECT_EQ(config->GetSMin(), -1.0);
    EXPECT_EQ(config->Count(), -1);
    EXPECT_FALSE(config->Show());
    EXPECT_EQ(config->Color(), 0u);
    EXPECT_EQ(config->Symbol(), syTriangle);
    EXPECT_EQ(config->SymbolSize(), ssSmall);
}

TEST(NodesEigenwerte, AddingAndExtractingPropagatesConfigurationsParentsFirst)
{
    auto root = TBaseNode::Create<TEVRootNode>();
    TConfigLog log;
    log.Hook(*root);
    auto* outer = AddNamed<TEVFolderNode>(*root, "Outer", &log);
    auto* inner = AddNamed<TEVFolderNode>(*outer, "Inner", &log);
    auto* sibling = AddNamed<TEVFolderNode>(*root, "Sibling", &log);
    // Empty folders need no configuration, so building the skeleton of the tree is silent.
    EXPECT_TRUE(log.Events.empty());

    auto* lines = AddNamed<TEVLinearNode>(*inner, "Lines", &log);
    // The need travels up from the new set to the first ancestor that has a configuration, but the
    // events come from the top down: a listener can rely on the parent's entry being there when
    // the child's arrives. Lines itself is missing from the list because a data node has its
    // configuration since creation.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"+L Daten", "+L Outer <Daten", "+L Inner <Outer"}));
    EXPECT_TRUE(lines->RenderLinearValid());
    EXPECT_FALSE(inner->RenderPlaneValid());

    // A second line set under a present configuration announces nothing.
    log.Events.clear();
    AddNamed<TEVLinearNode>(*sibling, "More", &log);
    // Sibling had no configuration yet and gets one; Daten already has its own from the first line
    // set and is not announced again.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"+L Sibling <Daten"}));

    // The last line set of a branch takes the configurations with it up to where another is needed.
    log.Events.clear();
    std::unique_ptr<TEVBaseNode> extracted = inner->Extract(lines);
    ASSERT_EQ(extracted.get(), lines);
    // Removal runs the other way, from the bottom up, so no entry loses its parent before it goes
    // itself. It stops below Daten, which still needs its configuration for the set in Sibling.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"-L Inner", "-L Outer"}));
    EXPECT_TRUE(root->RenderLinearValid());
    EXPECT_EQ(extracted->Parent(), nullptr);
    // An extracted data set keeps the configuration of its kind, since that belongs to the node
    // and not to its place in the tree.
    EXPECT_TRUE(extracted->RenderLinearValid());

    // Not a child: nothing.
    EXPECT_EQ(inner->Extract(extracted.get()), nullptr);

    // A node that sits in a tree already is refused and stays where it is.
    auto alien = TBaseNode::Create<TEVFolderNode>();
    // A second owner is made on purpose for a node that root still owns. The test only holds if
    // Add lets go of the pointer when it throws; deleting the node there would leave root with a
    // dangling child and free it twice.
    auto twice = std::unique_ptr<TEVBaseNode>(outer);
    EXPECT_THROW(alien->Add(std::move(twice)), Exception);
    EXPECT_EQ(root->IndexOf(outer), 0);
    EXPECT_EQ(alien->GetCount(), 0);
}

TEST(NodesEigenwerte, AddInsertsBeforeAChildAndAppendsOtherwise)
{
    auto root = TBaseNode::Create<TEVRootNode>();
    auto* a = AddNamed<TEVFolderNode>(*root, "A");
    auto* c = AddNamed<TEVFolderNode>(*root, "C");
    auto b = TBaseNode::Create<TEVFolderNode>();
    auto* bp = b.get();
    // With a child as second argument the new node takes that child's index and pushes it back: A,
    // C becomes A, b, C.
    root->Add(std::move(b), c);
    auto stranger = TBaseNode::Create<TEVFolderNode>();
    auto* d = AddNamed<TEVFolderNode>(*root, "D");
    auto e = TBaseNode::Create<TEVFolderNode>();
    auto* ep = e.get();
    // The node given as position is not a child of root. That is no error: the new node goes to
    // the end, behind D at index 4.
    root->Add(std::move(e), stranger.get());
    ASSERT_EQ(root->GetCount(), 5);
    EXPECT_EQ(root->GetNode(0), a);
    EXPECT_EQ(root->GetNode(1), bp);
    EXPECT_EQ(root->GetNode(2), c);
    EXPECT_EQ(root->GetNode(3), d);
    EXPECT_EQ(root->GetNode(4), ep);
    EXPECT_EQ(bp->Parent(), root.get());
    EXPECT_THROW(root->GetNode(5), EListError);
    EXPECT_EQ(root->IndexOf(stranger.get()), -1);
}

TEST(NodesEigenwerte, FolderTensorsSumTheChildrenInUse)
{
    auto root = TBaseNode::Create<TEVRootNode>();
    // AddNamed sets the use flag for the nodes it makes; root is created directly and needs it set
    // by hand.
    root->SetUseInCalculations(true);
    auto* group = AddNamed<TEVFolderNode>(*root, "Group");
    auto* lines = AddNamed<TEVLinearNode>(*group, "Lines");
    auto* planes = AddNamed<TEVPlaneNode>(*group, "Planes");
    auto* moreLines = AddNamed<TEVLinearNode>(*root, "More");
    lines->AddValues(CLines);
    const TLinearList planeValues = {TLinear::Create(90, 90), TLinear::Create(30, 20)};
    planes->AddValues(planeValues);
    moreLines->Add(TLinear::Create(0, 90));

    ExpectSameTensor(lines->TensorLinear(), TensorOf(CLines, dtLinear));
    EXPECT_EQ(lines->TensorPlane().Count(), 0);
    // Planes enter as their poles, into the plane tensor only.
    ExpectSameTensor(planes->TensorPlane(), TensorOf(planeValues, dtPlane));
    EXPECT_EQ(planes->TensorLinear().Count(), 0);

    ExpectSameTensor(group->TensorLinear(), TensorOf(CLines, dtLinear));
    ExpectSameTensor(group->TensorPlane(), TensorOf(planeValues, dtPlane));
    // The expected sum is formed in the order of the children, first the group and then the single
    // vertical line, because the comparison is exact.
    ExpectSameTensor(root->TensorLinear(), TensorOf(CLines, dtLinear) + moreLines->TensorLinear());
    EXPECT_EQ(root->TensorLinear().Count(), 6);

    // Out of use: left out of the sums above, at once.
    lines->SetUseInCalculations(false);
    // The group has no other line set, so its sum falls to 0, while root keeps the one value of
    // the set beside the group. Nothing has to be called between the switch and the reading.
    EXPECT_EQ(group->TensorLinear().Count(), 0);
    EXPECT_EQ(root->TensorLinear().Count(), 1);
    planes->SetUseInCalculations(false);
    EXPECT_EQ(group->TensorPlane().Count(), 0);
    EXPECT_EQ(root->TensorPlane().Count(), 0);
    // The children keep their values and their own flags.
    EXPECT_EQ(lines->GetCount(), 5);

    // Eigenvalues reach the configurations, largest first.
    lines->SetUseInCalculations(true);
    const TRCEigenvalueLinear* config = group->GetRenderLinear();
    EXPECT_EQ(config->Count(), 5);
    // The tensor numbers its eigenvalues upwards, from 1 for the smallest to 3 for the largest, so
    // index and meaning run against each other here.
    EXPECT_DOUBLE_EQ(config->GetSMax(), group->TensorLinear().GetEigenValue(3));
    EXPECT_DOUBLE_EQ(config->GetSMiddle(), group->TensorLinear().GetEigenValue(2));
    EXPECT_DOUBLE_EQ(config->GetSMin(), group->TensorLinear().GetEigenValue(1));
    // The three values add up to 1 whatever the number of lines, which shows that they are
    // normalised by the count. Rounding makes a small tolerance necessary.
    EXPECT_NEAR(config->GetSMax() + config->GetSMiddle() + config->GetSMin(), 1.0, 1e-12);
    EXPECT_GE(config->GetSMax(), config->GetSMiddle());
    EXPECT_GE(config->GetSMiddle(), config->GetSMin());
}

TEST(NodesEigenwerte, BulkAddingComputesOnceWithTheResultOfSingleAdds)
{
    auto one = TBaseNode::Create<TEVLinearNode>();
    auto bulk = TBaseNode::Create<TEVLinearNode>();
    TConfigLog oneLog;
    TConfigLog bulkLog;
    oneLog.Hook(*one);
    bulkLog.Hook(*bulk);
    for (const TLinear& value : CLines)
        one->Add(value);
    bulk->AddValues(CLines);
    // Five single adds open five update brackets, one for each value, while AddValues opens one
    // for the whole list.
    EXPECT_EQ(oneLog.UpdateBegins, 5);
    EXPECT_EQ(bulkLog.UpdateBegins, 1);
    // Horizontal lines are summed last in both, so the sums agree to the last bit.
    ExpectSameTensor(bulk->TensorLinear(), one->TensorLinear());

    // An import is one recomputation as well.
    TDataImportContainer table("10\t20\n30\t40\n50\t0\n");
    auto imported = TBaseNode::Create<TEVLinearNode>();
    TConfigLog importLog;
    importLog.Hook(*imported);
    imported->Import(table, false);
    // Without append the three rows replace the contents, and clearing them does not count as a
    // further recomputation.
    EXPECT_EQ(importLog.UpdateBegins, 1);
    EXPECT_EQ(imported->GetCount(), 3);
}

// A folder's sums and its children's places are kept child by child as nodes are added, copied,
// moved and switched; at every step the sums equal, to the last bit, those over its children taken
// afresh, and each child's place is where it is.
TEST(NodesEigenwerte, FolderSumsAndPlacesKeptChildByChildAreThoseTakenAfresh)
{
    auto root = TBaseNode::Create<TEVRootNode>();
    root->SetUseInCalculations(true);
    // The fixed seed repeats the same walk on each run with one toolchain, so a failing step can
    // be reached again. The distributions are left to the standard library's implementation, so
    // another library may take a different walk.
    std::mt19937 random(20261217);
    // Gives an index from 0 to ACount - 1. ACount must be at least 1: with 0 the unsigned
    // subtraction would wrap round to the largest value. The callers either test for an empty
    // folder or draw from a list that contains at least the root.
    const auto below = [&random](std::size_t ACount)
    { return std::uniform_int_distribution<std::size_t>(0, ACount - 1)(random); };

    // Lists the whole tree level by level, with the root first. The vector grows while it is being
    // walked, so the loop goes by index and reads the size anew each time; an iterator would be
    // invalidated by push_back.
    const auto nodes = [&root]
    {
        std::vector<TEVBaseNode*> result{root.get()};
        for (std::size_t i = 0; i < result.size(); ++i)
            if (auto* folder = dynamic_cast<TEVFolderNode*>(result[i]))
                for (int j = 0; j < folder->GetCount(); ++j)
                    result.push_back(folder->GetNode(j));
        return result;
    };
    // Collected afresh from the tree at each call, so a step never works with pointers to folders
    // that an earlier step has moved or changed.
    const auto folders = [&nodes]
    {
        std::vector<TEVFolderNode*> result;
        for (TEVBaseNode* node : nodes())
            if (auto* folder = dynamic_cast<TEVFolderNode*>(node))
                result.push_back(folder);
        return result;
    };
    // Makes a set of one to four values, a line or plane set with equal chance and in use in three
    // of four cases. The sets out of use matter: they must keep their values and still stay out of
    // the sums above them.
    const auto newData = [&random, &below]() -> std::unique_ptr<TEVBaseNode>
    {
        std::unique_ptr<TEVDataNode> node;
        if (below(2) == 0)
            node = TBaseNode::Create<TEVLinearNode>();
        else
            node = TBaseNode::Create<TEVPlaneNode>();
        node->SetUseInCalculations(below(4) != 0);
        TLinearList values;
        for (std::size_t i = 0, count = 1 + below(4); i < count; ++i)
            values.push_back(TLinear::Create(std::uniform_real_distribution<double>(0, 360)(random),
                                             std::uniform_real_distribution<double>(0, 90)(random)));
        node->AddValues(values);
        return node;
    };
    // Declared as a std::function because the lambda calls itself by name. It checks from the
    // leaves upwards and descends into a folder before looking at its use flag, so the sums inside
    // a folder that is out of use are checked as well.
    const std::function<void(const TEVFolderNode&)> expectSummedAfresh = [&](const TEVFolderNode& AFolder)
    {
        TOrientierungsTensor linear;
        TOrientierungsTensor plane;
        for (int i = 0; i < AFolder.GetCount(); ++i)
        {
            const TEVBaseNode* child = AFolder.GetNode(i);
            EXPECT_EQ(AFolder.IndexOf(child), i);
            if (const auto* folder = dynamic_cast<const TEVFolderNode*>(child))
                expectSummedAfresh(*folder);
            if (!child->UseInCalculations())
                continue;
            // Starts from empty tensors and adds in child order. The folder's kept sum has to
            // match this result exactly, so an update that only subtracted a child again could
            // fail through rounding alone.
            linear = linear + child->TensorLinear();
            plane = plane + child->TensorPlane();
        }
        ExpectSameTensor(AFolder.TensorLinear(), linear);
        ExpectSameTensor(AFolder.TensorPlane(), plane);
    };

    for (int step = 0; step < 300; ++step)
    {
        const std::vector<TEVFolderNode*> all = folders();
        TEVFolderNode* target = all[below(all.size())];
        // Returns nullptr for an empty folder, which Add takes as "append" and the moving step
        // takes as "nothing to do".
        const auto anyChild = [&]() -> TEVBaseNode*
        { return target->GetCount() == 0 ? nullptr : target->GetNode(static_cast<int>(below(target->GetCount()))); };
        switch (below(6))
        {
        case 0: // a set appended, or put in front of a child
            target->Add(newData(), below(2) == 0 ? anyChild() : nullptr);
            break;
        case 1: // an empty folder, sometimes out of use
        {
            auto folder = TBaseNode::Create<TEVFolderNode>();
            folder->SetUseInCalculations(below(4) != 0);
            target->Add(std::move(folder));
            break;
        }
        case 2: // a copy of a small folder pasted, as the clipboard does
        case 3: // a folder with sets of its own given a copy of another's children behind them
        {
            // The root itself is copied child by child, as its copy is made in the window.
            const TEVFolderNode* source = all[below(all.size())];
            // Limits what one step can add. Since copies are copied in turn, the tree could
            // otherwise multiply its size again and again; a skipped step changes nothing but is
            // still checked.
            if (CountNodes(*source) > 40)
                break;
            auto copy = TBaseNode::Create<TEVFolderNode>();
            // In half the cases the copy already has two sets, so that Assign has to add to
            // existing sums instead of starting from empty ones.
            if (below(2) == 0)
            {
                copy->Add(newData());
                copy->Add(newData());
            }
            if (source == root.get())
                for (int i = 0; i < source->GetCount(); ++i)
                    copy->Add(
                        std::unique_ptr<TEVBaseNode>(static_cast<TEVBaseNode*>(source->GetNode(i)->Clone().release())));
            else
                copy->Assign(*source);
            target->Add(std::move(copy));
            break;
        }
        case 4: // a node switched in or out of use
        {
            const std::vector<TEVBaseNode*> every = nodes();
            TEVBaseNode* node = every[below(every.size())];
            // The root can be drawn too. Its flag does not enter its own sums, only those a parent
            // would form, so the expected values for the root stay as they were.
            node->SetUseInCalculations(!node->UseInCalculations());
            break;
        }
        case 5: // a child moved to the end of the root
            // Children of the root are left where they are. A node taken from a deeper folder can
            // always go under the root without forming a cycle.
            if (TEVBaseNode* child = anyChild(); child != nullptr && target != root.get())
            {
                // Extract has to come first, as Add refuses a node that still has a parent. The
                // returned owner goes straight into Add, so the node is never left without one.
                root->Add(target->Extract(child));
                EXPECT_EQ(target->IndexOf(child), -1);
            }
            break;
        }
        SCOPED_TRACE(step);
        expectSummedAfresh(*root);
        // Stops at the first step that fails, since later steps would only repeat the same
        // mismatch. SCOPED_TRACE adds the number of the step to the message.
        if (HasFailure())
            return;
    }
    // The walk went deep and wide enough to mean something.
    EXPECT_GT(folders().size(), 20u);
    EXPECT_GT(nodes().size(), 100u);
}

TEST(NodesEigenwerte, InvalidValuesAreStoredCountedAndSummed)
{
    auto node = TBaseNode::Create<TEVLinearNode>();
    node->Add(TLinear::Create(10, 20));
    node->Add(TLinear::Create(360, 20));
    node->Add(TLinear::Create(10, 91));
    EXPECT_EQ(node->GetCount(), 3);
    // 360/20 fails because an azimuth must lie below 360, and 10/91 because the dip must not
    // exceed 90. Both are still stored and enter the tensor, which therefore counts 3.
    EXPECT_EQ(node->ErrorCount(), 2);
    EXPECT_TRUE(node->GetError());
    EXPECT_EQ(node->TensorLinear().Count(), 3);

    // The count follows each edit without a recount by the caller: 360 becomes 359 and leaves one
    // error, 10/95 at index 0 makes two, deleting 10/91 leaves one, and deleting 10/95 leaves
    // none.
    node->SetData(1, TLinear::Create(359, 20));
    EXPECT_EQ(node->ErrorCount(), 1);
    node->SetData(0, TLinear::Create(10, 95));
    EXPECT_EQ(node->ErrorCount(), 2);
    node->Delete(2);
    EXPECT_EQ(node->ErrorCount(), 1);
    node->Delete(0);
    EXPECT_FALSE(node->GetError());
    EXPECT_EQ(node->TensorLinear().Count(), 1);

    // Import without append starts from a clean count.
    node->Add(TLinear::Create(400, 10));
    TDataImportContainer table("10\t95\n20\t30\n370\t10\n");
    node->Import(table, false);
    EXPECT_EQ(node->GetCount(), 3);
    // Only 10/95 and 370/10 are counted; had the 400/10 replaced by the import stayed in the
    // count, it would be 3. Appending the same table then doubles both numbers to 6 values and 4
    // errors.
    EXPECT_EQ(node->ErrorCount(), 2);
    node->Import(table, true);
    EXPECT_EQ(node->GetCount(), 6);
    EXPECT_EQ(node->ErrorCount(), 4);
}

TEST(NodesEigenwerte, EditsThatChangeNothingAreIgnored)
{
    auto node = TBaseNode::Create<TEVLinearNode>();
    node->AddValues({TLinear::Create(10, 20), TLinear::Create(30, 40)});
    int changes = 0;
    node->SetOnNodeHasChanged([&changes](TBaseNode*) { ++changes; });
    // Both angles round to the 10 and 20 already held, so no change is signalled and the stored
    // value stays.
    node->SetData(0, TLinear::Create(10.0004, 19.9996));
    // Deleting outside the range is silently ignored, at -1 as well as one past the end, whereas
    // reading or setting there throws.
    node->Delete(-1);
    node->Delete(2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(node->GetData(0), TLinear::Create(10, 20));
    EXPECT_THROW(node->GetData(2), EListError);
    EXPECT_THROW(node->SetData(2, TLinear::Create(1, 1)), EListError);
    node->SetData(0, TLinear::Create(11, 20));
    EXPECT_EQ(changes, 1);
}

TEST(NodesEigenwerte, ExportWritesWholeDegreesAndEmptiesTheRest)
{
    auto node = TBaseNode::Create<TEVPlaneNode>();
    node->AddValues({TLinear::Create(10.4, 20.6), TLinear::Create(359.2, 89.4)});
    TDataImportContainer table(3, 3);
    // Each cell is filled beforehand to show that Export clears what it does not need: the third
    // column and the third row must come back empty, not with the old text.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            table.SetText(row, col, "x");
    node->Export(table);
    const std::vector<std::vector<std::string>> expected = {{"10", "21", ""}, {"359", "89", ""}, {"", "", ""}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(table.GetText(row, col), expected[row][col]) << row << "," << col;
}

// A set keeps what its file can hold: whole degrees, halves to the even neighbour, rounded on the
// way in and counted for the user. An azimuth that only rounding takes to 360 becomes 0 and stays
// valid; a value that was invalid stays invalid: -0.4 and 90.4 were once kept as a valid 0 and 90
// where every other window marks them.
TEST(NodesEigenwerte, ValuesAreKeptInWholeDegreesAndTheRoundedAreCounted)
{
    struct TCase
    {
        TLinear Given;
        TLinear Kept;
    };
    // Rounding must not turn an invalid value into a valid one. So 90.4 goes outwards to 91
    // instead of 90 and -0.4 to -1 instead of 0, while 95.4 can round normally to 95, which is
    // invalid anyway. In the other direction 359.5 rounds to 360 and wraps to 0, but a given 360
    // or 360.2 is kept as 360 and stays an error.
    const std::vector<TCase> cases = {
        {TLinear::Create(120, 30), TLinear::Create(120, 30)},   {TLinear::Create(10.5, 20.5), TLinear::Create(10, 20)},
        {TLinear::Create(11.5, 21.5), TLinear::Create(12, 22)}, {TLinear::Create(116.7, 0.3), TLinear::Create(117, 0)},
        {TLinear::Create(359.6, 87.1), TLinear::Create(0, 87)}, {TLinear::Create(359.5, 90), TLinear::Create(0, 90)},
        {TLinear::Create(360, 45), TLinear::Create(360, 45)},   {TLinear::Create(360.2, 45), TLinear::Create(360, 45)},
        {TLinear::Create(-0.4, 89.6), TLinear::Create(-1, 90)}, {TLinear::Create(45, 95.4), TLinear::Create(45, 95)},
        {TLinear::Create(45, 90.4), TLinear::Create(45, 91)},   {TLinear::Create(12, -0.5), TLinear::Create(12, -1)},
    };
    auto node = TBaseNode::Create<TEVLinearNode>();
    TLinearList given;
    int changed = 0;
    for (const TCase& c : cases)
    {
        given.push_back(c.Given);
        // A value counts once even if both angles change, which gives 10 for these twelve cases;
        // only 120/30 and 360/45 come through untouched. The angles are compared one by one, so
        // the result does not rest on how TLinear compares.
        changed += c.Given.Alpha() != c.Kept.Alpha() || c.Given.Phi() != c.Kept.Phi();
        const TLinear kept = TEVDataNode::AsKept(c.Given);
        EXPECT_TRUE(kept.Alpha() == c.Kept.Alpha() && kept.Phi() == c.Kept.Phi())
            << c.Given.Alpha() << "/" << c.Given.Phi() << " kept as " << kept.Alpha() << "/" << kept.Phi();
    }
    EXPECT_EQ(node->AddValues(given), changed);
    ASSERT_EQ(node->GetCount(), int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(node->Values()[i].Alpha() == cases[i].Kept.Alpha() &&
                    node->Values()[i].Phi() == cases[i].Kept.Phi())
            << i;
    EXPECT_EQ(node->ErrorCount(), 6) << "360/45, 360.2/45, -0.4/89.6, 45/95.4, 45/90.4 and 12/-0.5 were invalid and "
                                        "stay so";

    // The tensor is the one of the kept values.
    auto wholes = TBaseNode::Create<TEVLinearNode>();
    TLinearList kept;
    for (const TCase& c : cases)
        kept.push_back(c.Kept);
    // Values that are already whole degrees pass unchanged, so none is reported as rounded and
    // keeping a value a second time alters nothing.
    EXPECT_EQ(wholes->AddValues(kept), 0);
    EXPECT_EQ(node->GetRenderLinear()->GetSMax(), wholes->GetRenderLinear()->GetSMax());
    EXPECT_EQ(node->GetRenderLinear()->GetSMin(), wholes->GetRenderLinear()->GetSMin());

    // An edit is kept the same way.
    node->SetData(0, TLinear::Create(359.7, 12.4));
    EXPECT_TRUE(node->GetData(0).Alpha() == 0 && node->GetData(0).Phi() == 12);
    TDataImportContainer table(std::string("1.5\t2.5\r\n3\t4\r\n"));
    // In the first row 1.5 and 2.5 both go to the even 2, yet the row counts as one changed value.
    // The second row is whole already.
    EXPECT_EQ(node->Import(table, false), 1);
    EXPECT_EQ(node->Values(), (TLinearList{TLinear::Create(2, 2), TLinear::Create(3, 4)}));
}

TEST(NodesEigenwerte, ConfigurationNamesVisibilityAndSignals)
{
    auto root = TBaseNode::Create<TEVRootNode>();
    root->SetName("Anything");
    // The root takes no other name, and its two configurations have names of their own. Below the
    // root a configuration answers with the name of its node and follows a later change of it.
    EXPECT_EQ(root->Name(), "Daten");
    EXPECT_EQ(root->GetRenderLinear()->Name(), "Lineare");
    EXPECT_EQ(root->GetRenderPlane()->Name(), "Flächen");

    root->SetUseInCalculations(true);
    auto* group = AddNamed<TEVFolderNode>(*root, "Group");
    auto* lines = AddNamed<TEVLinearNode>(*group, "Lines");
    EXPECT_EQ(lines->GetRenderLinear()->Name(), "Lines");
    lines->SetName("Renamed");
    EXPECT_EQ(lines->GetRenderLinear()->Name(), "Renamed");
    // The configuration object can be reached although the group holds no planes. Whether it is in
    // use is told by RenderPlaneValid, not by the getter.
    EXPECT_EQ(group->GetRenderPlane()->Name(), "Group");

    TRCEigenvalueLinear* config = lines->GetRenderLinear();
    EXPECT_FALSE(config->GetVisible());
    config->SetShow(true);
    EXPECT_TRUE(config->GetVisible());
    // Visibility needs the configuration's own Show and the use flag of the nodes on the way up.
    // Switching off the group hides the set without touching the set's own flag, which is why
    // UseInCalculations and GetInUseForCalculations then differ.
    group->SetUseInCalculations(false);
    EXPECT_FALSE(config->GetVisible());
    EXPECT_TRUE(lines->UseInCalculations());
    EXPECT_FALSE(lines->GetInUseForCalculations());
    // Switched on again first, so that the next result can only come from the root.
    group->SetUseInCalculations(true);
    root->SetUseInCalculations(false);
    EXPECT_FALSE(config->GetVisible());

    // A change of a configuration reaches whoever hears the node's changes.
    std::vector<TBaseNode*> senders;
    lines->SetOnNodeHasChanged([&senders](TBaseNode* ASender) { senders.push_back(ASender); });
    config->SetColor(0x0000FF);
    // Setting the colour it already has sends nothing, hence five entries for six calls. The
    // sender is the configuration itself, not the node whose handler is called.
    config->SetColor(0x0000FF);
    config->SetSymbol(syCircleFilled);
    config->SetSymbolSize(ssLarge);
    config->SetShow(false);
    lines->GetRenderPlane()->SetShow(true);
    EXPECT_EQ(senders, (std::vector<TBaseNode*>{config, config, config, config, lines->GetRenderPlane()}));

    // Use changes are announced with the new value, after the recomputation.
    std::vector<bool> useEvents;
    lines->SetOnUseInCalculationHasChanged(
        [&useEvents, lines](TEVBaseNode* ASender, bool ANewValue)
        {
            EXPECT_EQ(ASender, lines);
            useEvents.push_back(ANewValue);
        });
    lines->SetUseInCalculations(false);
    lines->SetUseInCalculations(false);
    lines->SetUseInCalculations(true);
    // The second switch to false is no change and is not announced.
    EXPECT_EQ(useEvents, (std::vector<bool>{false, true}));
}

TEST(NodesEigenwerte, CloneCopiesDataAndPresentConfigurations)
{
    auto root = TBaseNode::Create<TEVRootNode>();
    auto* group = AddNamed<TEVFolderNode>(*root, "Group");
    auto* lines = AddNamed<TEVLinearNode>(*group, "Lines");
    lines->AddValues({TLinear::Create(10, 20), TLinear::Create(400, 20)});
    lines->GetRenderLinear()->SetColor(0x00FF00);
    lines->GetRenderLinear()->SetShow(true);

    auto clone = std::unique_ptr<TEVFolderNode>(static_cast<TEVFolderNode*>(group->Clone().release()));
    EXPECT_EQ(clone->Name(), "Group");
    EXPECT_TRUE(clone->UseInCalculations());
    EXPECT_TRUE(clone->RenderLinearValid());
    EXPECT_FALSE(clone->RenderPlaneValid());
    ASSERT_EQ(clone->GetCount(), 1);
    auto* copy = dynamic_cast<TEVLinearNode*>(clone->GetNode(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Values(), lines->Values());
    // 400/20 is invalid, so the copy must bring the error count along with the values; otherwise
    // repairing the value in the copy would start from a wrong number.
    EXPECT_EQ(copy->ErrorCount(), 1);
    EXPECT_NE(copy->GetRenderLinear(), lines->GetRenderLinear());
    // The copy has a configuration of its own that points back to the copy. Sharing the original's
    // would let a colour change in one tree show up in the other.
    EXPECT_EQ(copy->GetRenderLinear()->Parent(), copy);
    EXPECT_EQ(copy->GetRenderLinear()->Color(), 0x00FF00u);
    EXPECT_TRUE(copy->GetRenderLinear()->Show());
    ExpectSameTensor(clone->TensorLinear(), group->TensorLinear());

    // Assigning to a folder with children keeps them in front of the copies.
    auto target = TBaseNode::Create<TEVFolderNode>();
    auto* own = AddNamed<TEVPlaneNode>(*target, "Own");
    target->Assign(*group);
    ASSERT_EQ(target->GetCount(), 2);
    EXPECT_EQ(target->GetNode(0), own);
    EXPECT_EQ(target->GetNode(1)->Name(), "Lines");
    EXPECT_TRUE(target->RenderLinearValid());
    // The plane configuration comes from the set that was there before, the linear one from the
    // copied set: Assign adds to what the folder needs and takes nothing away.
    EXPECT_TRUE(target->RenderPlaneValid());
}

TEST(NodesEigenwerte, ClearAnnouncesOnlyItsOwnConfigurations)
{
    auto root = TBaseNode::Create<TEVRootNode>();
    TConfigLog log;
    log.Hook(*root);
    AddNamed<TEVLinearNode>(*AddNamed<TEVFolderNode>(*root, "Group", &log), "Lines", &log);
    int changes = 0;
    root->SetOnNodeHasChanged([&changes](TBaseNode*) { ++changes; });
    log.Events.clear();
    root->Clear();
    // Group and Lines are hooked as well, yet only the root reports. A listener must drop
    // everything below an entry when the entry goes. The plane configuration is announced too,
    // although the tree held only lines.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"-L Daten", "-P Daten"}));
    EXPECT_EQ(root->GetCount(), 0);
    EXPECT_FALSE(root->RenderLinearValid());
    EXPECT_EQ(changes, 1);
}
