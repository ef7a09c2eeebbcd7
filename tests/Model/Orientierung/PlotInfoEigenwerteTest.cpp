/*
 * Tests the document class TPlotInfoEigenwerte by building trees of folders and data sets, saving
 * and reloading them as EWD bytes, listing what is drawn, fitting the axes and logging signals.
 * Many tests add nodes through AddNamed, change them through the returned pointers, and compare
 * state, saved bytes or the event names that TNodesLog gathers. A tree written by SaveEwd and read
 * by LoadEwd serves as the reference for one changed in place. Adding a node hands it to the tree,
 * so the raw pointers the tests keep are usable while that tree, or the unique_ptr an extraction
 * returned, still owns the node.
 */
#include "Model/Orientierung/PlotInfoEigenwerte.h"

#include "EigenwerteTestSupport.h"
#include "Mathematik/Exceptions.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// ADD_FAILURE records the failure but lets the function go on, since a fatal assertion cannot be
// used in a function returning a value. Reading the unopened file then yields an empty array,
// which the caller compares like any other content.
QByteArray ReadFixture(const char* AName)
{
    QFile file(QString(VLT_FIXTURES) + "/ewd/" + AName);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << AName;
    return file.readAll();
}

// The scale section for hand-written files, with the values a new document starts with. Cases that
// test CMax or NMax write the section out themselves.
const std::string CStandardScale = "{CMax;4.6;}{NMax;1000;}";

// Name and use flag are set while the node is still outside the document, so a log on the document
// does not see them as changes of their own. A null AParent stands for the root. The document owns
// the node afterwards; the returned pointer is for access alone.
template <class T> T* AddNamed(TPlotInfoEigenwerte& ADocument, TEVFolderNode* AParent, const std::string& AName)
{
    auto node = TBaseNode::Create<T>();
    node->SetName(AName);
    node->SetUseInCalculations(true);
    return static_cast<T*>(ADocument.AddNode(AParent, std::move(node)));
}

// The payload classes that reach NodesHaveChanged, with the name of the payload's node.
struct TNodesLog
{
    // Entries are in order of arrival, each the payload's class name, a space and the node's name,
    // so a test can check the sequence as well as the set of events.
    std::vector<std::string> Events;
    int DataSignals = 0;
    int ScaleSignals = 0;

    // The callbacks capture this and write into the object that registered them, so a copied or
    // moved log would receive nothing. Whatever happened to the document before the log was built
    // is not in it.
    explicit TNodesLog(TPlotInfoEigenwerte& ADocument)
    {
        ADocument.NodesHaveChanged().RegisterCallback(
            this,
            [this](int, TObject* APayload)
            {
                // The common base gives access to the node whichever event arrives. A change of
                // the whole tree comes through here too, with the root as its node.
                const auto* payload = dynamic_cast<TNodeHasChangedBase*>(APayload);
                Events.push_back(std::string(APayload->ClassName()) + " " + payload->Node()->Name());
            },
            0);
        ADocument.DataHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++DataSignals; }, 0);
        ADocument.ScaleHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++ScaleSignals; }, 0);
    }
};

} // namespace

TEST(PlotInfoEigenwerte, NewDocumentIsEmptyAtTheStandardScale)
{
    TPlotInfoEigenwerte document;
    EXPECT_EQ(document.CMax(), 4.6);
    EXPECT_EQ(document.NMax(), 1000);
    EXPECT_FALSE(document.AutomaticAutoFit());
    EXPECT_FALSE(document.ShowNumbers());
    EXPECT_TRUE(document.RenderConfigs().empty());
    EXPECT_EQ(document.RootNode()->Name(), "Daten");
    EXPECT_TRUE(document.RootNode()->UseInCalculations());
    // Validity depends on what lies below a folder: in the reload test further down, a group
    // holding a plane set is valid for planes and not for lines. The empty root is valid for
    // neither.
    EXPECT_FALSE(document.RootNode()->RenderLinearValid());
    EXPECT_FALSE(document.RootNode()->RenderPlaneValid());
    EXPECT_FALSE(document.DataIsUnsaved());
}

TEST(PlotInfoEigenwerte, WorkedExampleIsWrittenAndReadByteForByte)
{
    // The fixture is the reference in both directions: the tree built by hand must save to exactly
    // these bytes, and the tree read from them must save to them again.
    const QByteArray expected = ReadFixture("example.ewd");
    TPlotInfoEigenwerte document;
    auto* lines = AddNamed<TEVLinearNode>(document, nullptr, "Lineare");
    TRCEigenvalueLinear* config = lines->GetRenderLinear();
    config->SetShow(true);
    config->SetColor(255);
    config->SetSymbol(syTriangleFilled);
    config->SetSymbolSize(ssNormal);
    lines->AddValues({TLinear::Create(120, 30), TLinear::Create(200, 45)});
    EXPECT_TRUE(document.DataIsUnsaved());
    EXPECT_EQ(SaveEwd(document), expected);

    TPlotInfoEigenwerte loaded;
    LoadEwd(loaded, expected);
    // Reading fills the document with nodes and settings, yet it must not count as an unsaved
    // change, unlike the same tree built by hand above.
    EXPECT_FALSE(loaded.DataIsUnsaved());
    ASSERT_EQ(loaded.RootNode()->GetCount(), 1);
    auto* read = dynamic_cast<TEVLinearNode*>(loaded.RootNode()->GetNode(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name(), "Lineare");
    EXPECT_TRUE(read->UseInCalculations());
    EXPECT_EQ(read->Values(), lines->Values());
    EXPECT_EQ(read->GetRenderLinear()->Color(), 255u);
    EXPECT_EQ(read->GetRenderLinear()->Symbol(), syTriangleFilled);
    EXPECT_EQ(read->GetRenderLinear()->SymbolSize(), ssNormal);
    // The comparison is by pointer, so the list has to hold the configuration of the node just
    // read and not merely an equal one.
    EXPECT_EQ(loaded.RenderConfigs(), std::vector<TRCEigenValueBase*>{read->GetRenderLinear()});
    EXPECT_EQ(loaded.RootNode()->TensorLinear().Count(), 2);
    EXPECT_EQ(SaveEwd(loaded), expected);
}

TEST(PlotInfoEigenwerte, NestedTreesSettingsAndWholeDegreesSurviveAReload)
{
    TPlotInfoEigenwerte document;
    auto* group = AddNamed<TEVFolderNode>(document, nullptr, "Gruppe \"A\"");
    auto* planes = AddNamed<TEVPlaneNode>(document, group, "Flächen");
    auto* lines = AddNamed<TEVLinearNode>(document, nullptr, "Lineare");
    // The .5 angles sit on even and odd whole numbers to tell the rounding rules apart: 10.5
    // becomes 10 and 11.5 becomes 12, while rounding halves up would give 11 and 12. The pair 400
    // and 95 lies outside the range of a direction and a dip.
    planes->AddValues({TLinear::Create(10.5, 20.5), TLinear::Create(11.5, 21.5), TLinear::Create(400, 95)});
    lines->Add(TLinear::Create(5, 5));
    // The group has no lines below it, so this configuration is not valid for drawing. Its colour
    // must still come back from the file.
    group->GetRenderLinear()->SetColor(0x00FF00);
    group->GetRenderPlane()->SetShow(true);
    group->SetUseInCalculations(false);
    document.SetShowNumbers(true);
    document.SetAutomaticAutoFit(true);

    const QByteArray saved = SaveEwd(document);
    TPlotInfoEigenwerte loaded;
    LoadEwd(loaded, saved);
    EXPECT_TRUE(loaded.ShowNumbers());
    EXPECT_TRUE(loaded.AutomaticAutoFit());
    EXPECT_EQ(loaded.CMax(), document.CMax());
    EXPECT_EQ(loaded.NMax(), document.NMax());
    ASSERT_EQ(loaded.RootNode()->GetCount(), 2);
    auto* readGroup = dynamic_cast<TEVFolderNode*>(loaded.RootNode()->GetNode(0));
    ASSERT_NE(readGroup, nullptr);
    EXPECT_EQ(readGroup->Name(), "Gruppe \"A\"");
    EXPECT_FALSE(readGroup->UseInCalculations());
    EXPECT_TRUE(readGroup->RenderPlaneValid());
    EXPECT_FALSE(readGroup->RenderLinearValid());
    EXPECT_EQ(readGroup->GetRenderLinear()->Color(), 0x00FF00u);
    EXPECT_TRUE(readGroup->GetRenderPlane()->Show());
    auto* readPlanes = dynamic_cast<TEVPlaneNode*>(readGroup->GetNode(0));
    ASSERT_NE(readPlanes, nullptr);
    // Halves go to the even neighbour; invalid values are kept.
    EXPECT_EQ(readPlanes->Values(),
              (TLinearList{TLinear::Create(10, 20), TLinear::Create(12, 22), TLinear::Create(400, 95)}));
    // The one error is the pair 400 and 95, which is kept among the values and counted instead of
    // being dropped.
    EXPECT_EQ(readPlanes->ErrorCount(), 1);
    // The angles are whole after the first save and load, so a second save has nothing left to
    // round and gives the same bytes.
    EXPECT_EQ(SaveEwd(loaded), saved);
}

TEST(PlotInfoEigenwerte, LoadingKeepsTheSavedUseFlags)
{
    // The root and a folder out of use above sets in use: reading must not switch them on.
    const std::string config = "{Show;0;}{Color;0;}{Symbol;0;}{SymbolSize;0;}";
    // The flags differ by level: root 0, folder 0, set 1. A reader that switched ancestors on when
    // it met the set would turn both zeros into ones.
    const QByteArray file =
        EwdFile("1.0", EwdDocument(CStandardScale,
                                   "{Use;0;}<Folder;{Name;\"G\";}{Use;0;}<Linear;{Name;\"L\";}{Use;1;}<ConfigLin;" +
                                       config + "><Values;1;10;20;>>>"));
    TPlotInfoEigenwerte document;
    LoadEwd(document, file);
    EXPECT_FALSE(document.RootNode()->UseInCalculations());
    auto* folder = dynamic_cast<TEVFolderNode*>(document.RootNode()->GetNode(0));
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->UseInCalculations());
    EXPECT_TRUE(folder->GetNode(0)->UseInCalculations());
    // The set is in use and holds one value, but ancestors out of use keep that value out of the
    // root's sum.
    EXPECT_EQ(document.RootNode()->TensorLinear().Count(), 0);

    // After loading, switching a set into use switches its ancestors on again.
    folder->GetNode(0)->SetUseInCalculations(false);
    folder->GetNode(0)->SetUseInCalculations(true);
    EXPECT_TRUE(folder->UseInCalculations());
    EXPECT_TRUE(document.RootNode()->UseInCalculations());
    EXPECT_EQ(document.RootNode()->TensorLinear().Count(), 1);
}

TEST(PlotInfoEigenwerte, DamagedOrForeignFilesAreRefusedAndLeaveTheDocumentAsItWas)
{
    // Each case damages one thing. For the numbers: 0 and -1.5 are refused because CMax must be
    // positive, 1E999 exceeds a double, NMax must be above 1, and 4294967296 is 2^32, which cut to
    // 32 bits would read as 0. The short list announces a billion values but holds one pair, so
    // the reader meets the closing bracket where it wants a number. The angle 9223372036854775807
    // fits 64 bits but not 32.
    const struct
    {
        const char* Name;
        QByteArray File;
        // A part of the expected exception text, searched for within the whole message, so that a
        // case cannot pass by failing for some other reason.
        const char* Message;
    } cases[] = {
        {"unknown version", EwdFile("2.0", EwdDocument(CStandardScale, "{Use;1;}")), "Unbekannte Dateiversion"},
        {"CMax zero", EwdFile("1.0", EwdDocument("{CMax;0;}{NMax;1000;}", "")), "CMax"},
        {"CMax negative", EwdFile("1.0", EwdDocument("{CMax;-1.5;}{NMax;1000;}", "")), "CMax"},
        {"CMax overflowing", EwdFile("1.0", EwdDocument("{CMax;1E999;}{NMax;1000;}", "")), "1E999"},
        {"NMax one", EwdFile("1.0", EwdDocument("{CMax;4.6;}{NMax;1;}", "")), "NMax"},
        {"NMax beyond 32 bits", EwdFile("1.0", EwdDocument("{CMax;4.6;}{NMax;4294967296;}", "")), "NMax"},
        {"values cut short", EwdFile("1.0", EwdDocument(CStandardScale, "<Linear;<Values;1000000000;1;2;>>")),
         "steht „>“, wo eine ganze Zahl stehen sollte"},
        {"angle beyond 32 bits",
         EwdFile("1.0", EwdDocument(CStandardScale, "<Linear;<Values;1;1;9223372036854775807;>>")),
         "erlaubt sind -2147483648 bis 2147483647"},
        {"values on a folder", EwdFile("1.0", EwdDocument(CStandardScale, "<Folder;<Values;1;1;2;>>")),
         "„Values“, wo ein hierher gehörendes Objekt"},
        // Passed over, the set and its values would be gone, and with the next save from the file.
        {"set of an unknown kind", EwdFile("1.0", EwdDocument(CStandardScale, "<LinearX;<Values;1;1;2;>>")),
         "„LinearX“, wo ein hierher gehörendes Objekt"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("good.ewd");
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.Name);
        TPlotInfoEigenwerte document;
        AddNamed<TEVLinearNode>(document, nullptr, "L")->Add(TLinear::Create(1, 2));
        // Saving gives the document a file name of its own, which the check after the refused load
        // needs for comparison.
        document.SaveToFile(good);
        const QString bad = dir.filePath("bad.ewd");
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testCase.File);
        // Closing flushes the bytes to disk; without it the load could find a file that is still
        // empty or incomplete.
        file.close();
        try
        {
            document.LoadFromFile(bad);
            // Reached when the load did not throw. The failure is recorded and the checks below
            // still run, as do the remaining cases.
            ADD_FAILURE() << "loaded";
        }
        catch (const Exception& AError)
        {
            EXPECT_NE(std::string(AError.what()).find(testCase.Message), std::string::npos) << AError.what();
        }
        // The document stays under its own file's name, so no later save writes over the
        // refused file; nothing half read.
        EXPECT_EQ(document.FileName(), good);
        EXPECT_EQ(document.RootNode()->GetCount(), 1);
        EXPECT_EQ(document.CMax(), 4.6);
        EXPECT_EQ(document.NMax(), 1000);
    }
}

TEST(PlotInfoEigenwerte, RenderConfigsHoldShownConfigurationsWithDataInUse)
{
    TPlotInfoEigenwerte document;
    auto* group = AddNamed<TEVFolderNode>(document, nullptr, "G");
    auto* lines = AddNamed<TEVLinearNode>(document, group, "L");
    auto* planes = AddNamed<TEVPlaneNode>(document, nullptr, "P");
    // The four configurations are switched on before there is any value, so that the empty list
    // below is due to the missing data and not to the show flags.
    lines->GetRenderLinear()->SetShow(true);
    group->GetRenderLinear()->SetShow(true);
    planes->GetRenderPlane()->SetShow(true);
    document.RootNode()->GetRenderLinear()->SetShow(true);
    // Shown, but no values yet.
    EXPECT_TRUE(document.RenderConfigs().empty());

    lines->Add(TLinear::Create(10, 20));
    planes->Add(TLinear::Create(10, 20));
    // Pre-order, line before plane at each node.
    EXPECT_EQ(document.RenderConfigs(),
              (std::vector<TRCEigenValueBase*>{document.RootNode()->GetRenderLinear(), group->GetRenderLinear(),
                                               lines->GetRenderLinear(), planes->GetRenderPlane()}));

    group->SetUseInCalculations(false);
    // The root's line configuration drops out along with those of G and L, although the root is
    // still in use and shown: its lines came from the group alone. The plane set hangs directly
    // under the root and stays.
    EXPECT_EQ(document.RenderConfigs(), (std::vector<TRCEigenValueBase*>{planes->GetRenderPlane()}));

    // Unchecking a folder leaves its children's own flags; checking a nested set checks upwards.
    EXPECT_TRUE(lines->UseInCalculations());
    // The set's own flag is still on, so it has to go off and on again to bring about the change
    // that reaches upwards.
    lines->SetUseInCalculations(false);
    lines->SetUseInCalculations(true);
    EXPECT_TRUE(group->UseInCalculations());
    // All four are back without any show flag having been touched: leaving and re-entering use
    // does not alter what was chosen to be shown.
    EXPECT_EQ(document.RenderConfigs().size(), 4u);

    planes->GetRenderPlane()->SetShow(false);
    EXPECT_EQ(document.RenderConfigs().size(), 3u);
}

namespace
{

// The nodes below ANode, a node before its children.
void CollectBelow(TEVBaseNode& ANode, std::vector<TEVBaseNode*>& ANodes)
{
    // A data set fails the cast and ends the recursion. ANode itself is not added, so a caller
    // passing the root gets a list without it and can extract any entry.
    if (auto* folder = dynamic_cast<TEVFolderNode*>(&ANode))
        for (int i = 0; i < folder->GetCount(); ++i)
        {
            ANodes.push_back(folder->GetNode(i));
            CollectBelow(*folder->GetNode(i), ANodes);
        }
}

// Each configuration drawn with its values, to the last digit.
std::vector<std::string> Listed(const TPlotInfoEigenwerte& ADocument)
{
    std::vector<std::string> result;
    for (const TRCEigenValueBase* config : ADocument.RenderConfigs())
    {
        std::ostringstream line;
        // Seventeen significant digits are enough to tell any two different doubles apart, so sums
        // that drift in the last place show up as different text.
        line << std::setprecision(17) << config->GetName() << " " << config->ClassName() << " " << config->Count()
             << " " << config->GetSMax() << " " << config->GetSMiddle() << " " << config->GetSMin();
        result.push_back(line.str());
    }
    return result;
}

} // namespace

// The list of what is drawn, and the sums it shows, are kept up to date by each change alone: after
// every step of a long mix of changes they are those of the same tree read afresh from its file.
TEST(PlotInfoEigenwerte, RenderConfigsFollowEveryChangeAsATreeReadAfresh)
{
    TPlotInfoEigenwerte document;
    document.RootNode()->GetRenderLinear()->SetShow(true);
    document.RootNode()->GetRenderPlane()->SetShow(true);
    // The fixed seed repeats the same mix of changes on each run, so a failing step can be reached
    // again.
    std::mt19937 random(85);
    // Gives a number from 0 to ACount - 1. ACount must be above 0, since the remainder by zero is
    // undefined; callers with a possibly empty list check it first.
    const auto below = [&random](int ACount) { return static_cast<int>(random() % unsigned(ACount)); };
    int added = 0;
    std::size_t longest = 0;
    for (int step = 0; step < 400; ++step)
    {
        // The lists are gathered anew at each step because the step before may have destroyed,
        // moved or added nodes, which would leave old pointers dangling.
        std::vector<TEVBaseNode*> nodes;
        CollectBelow(*document.RootNode(), nodes);
        // Starting with the root keeps this list from being empty, so a target folder can be drawn
        // even when the tree has no nodes.
        std::vector<TEVFolderNode*> folders{document.RootNode()};
        std::vector<TEVDataNode*> sets;
        for (TEVBaseNode* node : nodes)
        {
            if (auto* folder = dynamic_cast<TEVFolderNode*>(node))
                folders.push_back(folder);
            else
                sets.push_back(dynamic_cast<TEVDataNode*>(node));
        }
        TEVFolderNode* folder = folders[std::size_t(below(int(folders.size())))];
        TEVBaseNode* node = nodes.empty() ? nullptr : nodes[std::size_t(below(int(nodes.size())))];
        TEVDataNode* set = sets.empty() ? nullptr : sets[std::size_t(below(int(sets.size())))];
        const int action = below(6);
        // Of the 400 steps, 149 and 299 empty the document and 99, 249 and 399 regroup it. These
        // take precedence over the action drawn, so that the rare large changes are sure to occur
        // on a grown tree.
        if (step % 150 == 149)
        {
            // Everything goes, and the root shows its configurations again.
            document.Reset();
            document.RootNode()->GetRenderLinear()->SetShow(true);
            document.RootNode()->GetRenderPlane()->SetShow(true);
        }
        else if (step % 150 == 99)
        {
            // The root's nodes all taken, in order, and put back into a folder of their own, as
            // cutting and pasting the root does.
            std::vector<std::unique_ptr<TEVBaseNode>> taken = document.ExtractAll();
            ASSERT_EQ(document.RootNode()->GetCount(), 0);
            // The sums must fall back to zero with the nodes gone, as nothing else would correct
            // them later.
            EXPECT_EQ(document.RootNode()->TensorLinear().Count(), 0);
            EXPECT_EQ(document.RootNode()->TensorPlane().Count(), 0);
            auto holderNode = TBaseNode::Create<TEVFolderNode>();
            holderNode->SetName("n" + std::to_string(++added));
            holderNode->SetUseInCalculations(true);
            for (const bool linear : {true, false})
                holderNode->GetRenderConfig(linear)->SetShow(true);
            auto* holder = static_cast<TEVFolderNode*>(document.AddNode(nullptr, std::move(holderNode)));
            // Ownership passes from the vector to the tree one node at a time. Adding at the end
            // in the order taken keeps the order the nodes had under the root.
            for (std::unique_ptr<TEVBaseNode>& each : taken)
                document.AddNode(holder, std::move(each));
        }
        else if (action <= 1 || node == nullptr)
        {
            // A folder or a set, shown or not, at the end or before a child.
            std::unique_ptr<TEVBaseNode> fresh;
            // One third are folders, and the remaining two thirds are split in half, so the three
            // kinds are equally likely.
            if (below(3) == 0)
                fresh = TBaseNode::Create<TEVFolderNode>();
            else if (below(2) == 0)
                fresh = TBaseNode::Create<TEVLinearNode>();
            else
                fresh = TBaseNode::Create<TEVPlaneNode>();
            fresh->SetName("n" + std::to_string(++added));
            fresh->SetUseInCalculations(below(5) != 0);
            for (const bool linear : {true, false})
                fresh->GetRenderConfig(linear)->SetShow(below(4) != 0);
            // The cast is null for a folder, which takes no values, and about a quarter of the
            // sets stay empty to cover shown sets without data. The angles are whole numbers
            // because the file keeps whole degrees; fractions would make the reread sums differ
            // from those in memory.
            if (auto* values = dynamic_cast<TEVDataNode*>(fresh.get()); values != nullptr && below(4) != 0)
                values->AddValues({TLinear::Create(below(360), below(90)), TLinear::Create(below(360), below(90))});
            // The count is tested first so that below is not asked for a number out of zero. A
            // null result means the node goes to the end.
            TEVBaseNode* before =
                folder->GetCount() > 0 && below(2) == 0 ? folder->GetNode(below(folder->GetCount())) : nullptr;
            document.AddNode(folder, std::move(fresh), before);
        }
        else if (action == 2)
            node->SetUseInCalculations(!node->UseInCalculations());
        else if (action == 3)
        {
            // The root is not among the nodes gathered, so it gets a chance of one in eight here
            // to have its own configurations switched.
            TEVBaseNode* owner = below(8) == 0 ? document.RootNode() : node;
            TRCEigenValueBase* config = owner->GetRenderConfig(below(2) == 0);
            config->SetShow(!config->Show());
        }
        else if (action == 4 && set != nullptr)
        {
            if (set->GetCount() > 0 && below(2) == 0)
                set->Delete(0);
            else
                set->Add(TLinear::Create(below(360), below(90)));
        }
        else
        {
            // Moved into a folder outside itself, or thrown away.
            std::vector<TEVFolderNode*> outside;
            // A target qualifies if the walk up its parents ends at null without meeting node.
            // With a folder H inside node, the walk from H stops at node and H is left out, as
            // moving a node into itself would cut the subtree off. The root always qualifies
            // because node is never the root, so the list is not empty.
            for (TEVFolderNode* target : folders)
            {
                const TBaseNode* up = target;
                while (up != nullptr && up != node)
                    up = up->Parent();
                if (up == nullptr)
                    outside.push_back(target);
            }
            std::unique_ptr<TEVBaseNode> taken = document.ExtractNode(node);
            ASSERT_NE(taken, nullptr);
            // In one case out of three the node is not put back, and the subtree is destroyed when
            // taken goes out of scope.
            if (below(3) != 0)
                document.AddNode(outside[std::size_t(below(int(outside.size())))], std::move(taken));
        }
        TPlotInfoEigenwerte afresh;
        // The reread tree computes its list and sums from nothing, which makes it the measure for
        // those the document carried along from change to change.
        LoadEwd(afresh, SaveEwd(document));
        ASSERT_EQ(Listed(document), Listed(afresh)) << "after step " << step << ", action " << action;
        longest = std::max(longest, document.RenderConfigs().size());
    }
    // The sequence reached lists of some length.
    EXPECT_GT(longest, 20u);
}

// A loaded tree comes with the list of what is drawn and reports its changes to the document
// that took it over, as a tree built there does; the root listed is the document's own.
TEST(PlotInfoEigenwerte, ALoadedTreeIsListedAndHeardAsOneBuiltInPlace)
{
    TPlotInfoEigenwerte source;
    auto* group = AddNamed<TEVFolderNode>(source, nullptr, "G");
    AddNamed<TEVLinearNode>(source, group, "L")->Add(TLinear::Create(10, 20));
    AddNamed<TEVPlaneNode>(source, nullptr, "P")->Add(TLinear::Create(30, 40));
    // This set has data and is about to be shown, but it is out of use, so it must be missing from
    // the list until its flag is switched on.
    auto* unused = AddNamed<TEVLinearNode>(source, nullptr, "U");
    unused->Add(TLinear::Create(50, 60));
    unused->SetUseInCalculations(false);
    for (TEVBaseNode* node : {static_cast<TEVBaseNode*>(source.RootNode()), static_cast<TEVBaseNode*>(group)})
        node->GetRenderLinear()->SetShow(true);
    group->GetNode(0)->GetRenderLinear()->SetShow(true);
    source.RootNode()->GetNode(1)->GetRenderPlane()->SetShow(true);
    unused->GetRenderLinear()->SetShow(true);

    TPlotInfoEigenwerte document;
    // The document starts with a node of its own to show that loading replaces the tree: the count
    // of 3 below covers G, P and U without this one.
    AddNamed<TEVLinearNode>(document, nullptr, "before")->Add(TLinear::Create(1, 2));
    LoadEwd(document, SaveEwd(source));
    TEVFolderNode* root = document.RootNode();
    ASSERT_EQ(root->GetCount(), 3);
    auto* loadedGroup = dynamic_cast<TEVFolderNode*>(root->GetNode(0));
    ASSERT_NE(loadedGroup, nullptr);
    EXPECT_EQ(document.RenderConfigs(),
              (std::vector<TRCEigenValueBase*>{root->GetRenderLinear(), loadedGroup->GetRenderLinear(),
                                               loadedGroup->GetNode(0)->GetRenderLinear(),
                                               root->GetNode(1)->GetRenderPlane()}));

    // Registered after the load, so the log holds nothing but the two changes that follow.
    TNodesLog log(document);
    loadedGroup->GetNode(0)->SetName("L2");
    root->GetNode(2)->SetUseInCalculations(true);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"TNodeHasChanged L2", "TNodeHasChanged U"}));
    EXPECT_TRUE(document.DataIsUnsaved());
    // The four configurations listed before, and now that of U as well, whose show flag was
    // already on in the file.
    EXPECT_EQ(document.RenderConfigs().size(), 5u);
}

// Enough folders on each side that they are told their new folder on several threads.
TEST(PlotInfoEigenwerte, EveryFolderLoadedOverManyKnowsItsNewParent)
{
    constexpr int CFolders = 40000;
    TPlotInfoEigenwerte source;
    for (int i = 0; i < CFolders; ++i)
        AddNamed<TEVFolderNode>(source, nullptr, "F" + std::to_string(i));
    const QByteArray saved = SaveEwd(source);

    TPlotInfoEigenwerte document;
    LoadEwd(document, saved);
    // The first load fills an empty document; the second replaces 40000 folders with as many new
    // ones, so both the outgoing and the incoming side are large.
    LoadEwd(document, saved);
    TEVFolderNode* root = document.RootNode();
    ASSERT_EQ(root->GetCount(), CFolders);
    int strays = 0;
    // The comparison yields 0 or 1 per folder and is summed up, so a fault in many folders gives
    // one message instead of thousands. The name check also catches folders that arrived in the
    // wrong order.
    for (int i = 0; i < CFolders; ++i)
        strays += root->GetNode(i)->Parent() != root || root->GetNode(i)->Name() != "F" + std::to_string(i);
    EXPECT_EQ(strays, 0);

    // Every folder the load brought reports here.
    TNodesLog log(document);
    for (int i = 0; i < CFolders; ++i)
        root->GetNode(i)->SetName("moved");
    // An exact count: a folder that stayed silent would lower it, and one reporting twice would
    // raise it.
    EXPECT_EQ(log.Events.size(), static_cast<std::size_t>(CFolders));
}

TEST(PlotInfoEigenwerte, AutoFitFollowsTheLargestRatioAndCount)
{
    TPlotInfoEigenwerte document;
    // Adds a set under the root that is both shown and filled, which it must be to influence the
    // fit. The node is returned so that a test can hide it again.
    auto addShown = [&document](const TLinearList& AValues)
    {
        auto* node = AddNamed<TEVLinearNode>(document, nullptr, "L");
        node->GetRenderLinear()->SetShow(true);
        node->AddValues(AValues);
        return node;
    };
    TNodesLog log(document);

    // With nothing drawn the fit falls back to the standard scale, and it signals even though both
    // values stay the same.
    document.AutoFit();
    EXPECT_EQ(document.CMax(), 4.6);
    EXPECT_EQ(document.NMax(), 1000);
    EXPECT_EQ(log.ScaleSignals, 1);

    // Eigenvalues 10/16, 5/16, 1/16: a ratio of 10, kept in single precision.
    auto* first = addShown(AxisLines(10, 5, 1));
    document.AutoFit();
    // CMax is the natural logarithm of the ratio: ln(10) is 2.302585..., and the digits written
    // here are those of the nearest float. NMax is the number of lines, 10 + 5 + 1 = 16.
    EXPECT_EQ(document.CMax(), 2.3025851249694824);
    EXPECT_EQ(document.NMax(), 16);

    // Below e^2 the ratio counts as e^2; the count stays at least 10.
    first->GetRenderLinear()->SetShow(false);
    addShown(AxisLines(3, 2, 2));
    addShown(AxisLines(4, 2, 2));
    document.AutoFit();
    EXPECT_EQ(document.CMax(), static_cast<double>(static_cast<float>(2.0)));
    EXPECT_EQ(document.NMax(), 10);

    // A smallest eigenvalue of 0 gives an infinite ratio: the set widens the count axis but not
    // the ratio axis (it once stretched that to ln(1e8), from the floor of 1e-8).
    addShown(AxisLines(25, 0, 0));
    document.AutoFit();
    EXPECT_EQ(document.CMax(), static_cast<double>(static_cast<float>(2.0)));
    EXPECT_EQ(document.NMax(), 25);

    document.StandardScale();
    EXPECT_EQ(document.CMax(), 4.6);
    EXPECT_EQ(document.NMax(), 1000);

    // Automatic fitting follows every change.
    document.SetAutomaticAutoFit(true);
    EXPECT_EQ(document.NMax(), 25);
    addShown(AxisLines(30, 0, 1));
    EXPECT_EQ(document.NMax(), 31);
}

TEST(PlotInfoEigenwerte, NodesAreAnnouncedAddedAndExtracted)
{
    TPlotInfoEigenwerte document;
    TNodesLog log(document);
    auto* group = AddNamed<TEVFolderNode>(document, nullptr, "G");
    auto* lines = AddNamed<TEVLinearNode>(document, group, "L");
    // An insertion names the folder it went into.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"TNodeHasBeenAdded Daten", "TRenderConfigHasBeenAdded Lineare",
                                                    "TRenderConfigHasBeenAdded G", "TNodeHasBeenAdded G"}));

    // Errors leave the tree as it was.
    TPlotInfoEigenwerte other;
    auto* foreign = AddNamed<TEVFolderNode>(other, nullptr, "F");
    EXPECT_THROW(document.AddNode(foreign, TBaseNode::Create<TEVFolderNode>()), Exception);
    // A node already in a tree stays there.
    EXPECT_THROW(document.AddNode(nullptr, std::unique_ptr<TEVBaseNode>(lines)), Exception);
    EXPECT_EQ(group->GetCount(), 1);
    // A node of another document gives null instead of an exception, and stays where it is. The
    // root is refused in the same way.
    EXPECT_EQ(document.ExtractNode(foreign), nullptr);
    EXPECT_EQ(other.RootNode()->GetCount(), 1);
    EXPECT_EQ(document.ExtractNode(document.RootNode()), nullptr);

    log.Events.clear();
    std::unique_ptr<TEVBaseNode> extracted = document.ExtractNode(group);
    ASSERT_EQ(extracted.get(), group);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"TRenderConfigWillBeRemoved G", "TNodeWillBeRemoved G",
                                                    "TRenderConfigWillBeRemoved Lineare"}));

    // The extracted subtree reports nowhere.
    log.Events.clear();
    const int dataSignals = log.DataSignals;
    // The set is still alive, owned by way of the extracted group, so these three changes run on
    // valid objects and can be tested for silence.
    lines->Add(TLinear::Create(1, 2));
    lines->GetRenderLinear()->SetShow(true);
    lines->SetUseInCalculations(false);
    EXPECT_TRUE(log.Events.empty());
    EXPECT_EQ(log.DataSignals, dataSignals);

    // It can go into another document.
    other.AddNode(nullptr, std::move(extracted));
    EXPECT_EQ(other.RootNode()->GetCount(), 2);
}

// Enough folders that their handlers are set and cleared on several threads: a folder of many
// added at once, and the root's many taken out together.
TEST(PlotInfoEigenwerte, ManyNodesAreHeardWhileInTheTreeAndNotOnceTakenOut)
{
    constexpr int CFolders = 1500;
    // The folder is filled through its own Add and not through a document, so no handler is set
    // until the whole subtree goes into one.
    const auto folderWithASet = []
    {
        std::unique_ptr<TEVFolderNode> folder = TBaseNode::Create<TEVFolderNode>();
        folder->Add(TBaseNode::Create<TEVLinearNode>());
        return folder;
    };
    // Changes each folder and its set's configuration; gives how many of these changes ALog did not
    // hear.
    const auto changeEach = [](const TEVFolderNode& AParent, const TNodesLog& ALog)
    {
        int unheard = 0;
        for (int i = 0; i < AParent.GetCount(); ++i)
        {
            auto* folder = static_cast<TEVFolderNode*>(AParent.GetNode(i));
            auto* lines = static_cast<TEVLinearNode*>(folder->GetNode(0));
            // One change is made on the folder and one on the configuration of the set inside it,
            // so that handlers missing at either level are noticed. Each folder passed over must
            // have a line set as its first child.
            const std::function<void()> changes[] = {
                [&] { folder->SetName(folder->Name() + "'"); },
                [&] { lines->GetRenderLinear()->SetShow(!lines->GetRenderLinear()->Show()); }};
            for (const std::function<void()>& change : changes)
            {
                const std::size_t before = ALog.Events.size();
                change();
                // Adds 1 when the log did not grow. A change that sends several events still
                // counts as heard.
                unheard += ALog.Events.size() == before;
            }
        }
        return unheard;
    };

    TPlotInfoEigenwerte document;
    // The two ways in are both covered: 1500 folders arriving within a single node, then 1500
    // added to the root one by one. Afterwards the root has 1501 children.
    std::unique_ptr<TEVFolderNode> pasted = TBaseNode::Create<TEVFolderNode>();
    for (int i = 0; i < CFolders; ++i)
        pasted->Add(folderWithASet());
    auto* added = static_cast<TEVFolderNode*>(document.AddNode(nullptr, std::move(pasted)));
    for (int i = 0; i < CFolders; ++i)
        document.AddNode(nullptr, folderWithASet());
    TNodesLog log(document);
    EXPECT_EQ(changeEach(*added, log), 0);

    std::vector<std::unique_ptr<TEVBaseNode>> taken = document.ExtractAll();
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(CFolders + 1));
    EXPECT_EQ(document.RootNode()->GetCount(), 0);
    // Cleared after the extraction, whose own events are not in question here; what remains to be
    // shown is that later changes add none.
    log.Events.clear();
    const int dataSignals = log.DataSignals;
    std::unique_ptr<TEVFolderNode> holder = TBaseNode::Create<TEVFolderNode>();
    for (std::unique_ptr<TEVBaseNode>& node : taken)
        holder->Add(std::move(node));
    // The nodes come out in the root's order, so the first is the folder that holds the 1500. Two
    // changes for each of them make 3000 unheard.
    EXPECT_EQ(changeEach(*static_cast<TEVFolderNode*>(holder->GetNode(0)), log), 2 * CFolders);
    // This child has folders inside it and no line set in first place, which changeEach requires,
    // so it is taken out before the other 1500 are passed over.
    holder->Extract(holder->GetNode(0));
    EXPECT_EQ(changeEach(*holder, log), 2 * CFolders);
    EXPECT_TRUE(log.Events.empty());
    EXPECT_EQ(log.DataSignals, dataSignals);
    // The document itself still hears its own nodes.
    document.AddNode(nullptr, folderWithASet());
    EXPECT_FALSE(log.Events.empty());
}

TEST(PlotInfoEigenwerte, LoadAndResetSignalOnceWhenComplete)
{
    TPlotInfoEigenwerte document;
    AddNamed<TEVLinearNode>(document, nullptr, "L")->Add(TLinear::Create(1, 2));
    const QByteArray saved = SaveEwd(document);

    TNodesLog log(document);
    int autoFitSignals = 0;
    int showNumberSignals = 0;
    document.AutomaticAutoFitHasChanged().RegisterCallback(
        nullptr, [&](int, TObject*) { ++autoFitSignals; }, 0);
    document.ShowNumbersHasChanged().RegisterCallback(
        nullptr, [&](int, TObject*) { ++showNumberSignals; }, 0);
    LoadEwd(document, saved);
    // One event for the whole tree stands in for those of the single nodes, so a listener has to
    // rebuild what it knows and does not see the tree half read.
    EXPECT_EQ(log.Events, std::vector<std::string>{"TTreeHasChanged Daten"});
    EXPECT_EQ(log.DataSignals, 1);
    EXPECT_EQ(log.ScaleSignals, 1);
    // The file was saved from this same document, so both settings keep their values; the load
    // signals them once all the same.
    EXPECT_EQ(autoFitSignals, 1);
    EXPECT_EQ(showNumberSignals, 1);

    log.Events.clear();
    document.Reset();
    EXPECT_EQ(log.Events, std::vector<std::string>{"TTreeHasChanged Daten"});
    // The counter was not cleared: one signal came from the load and one from the reset.
    EXPECT_EQ(log.ScaleSignals, 2);
    EXPECT_EQ(document.RootNode()->GetCount(), 0);
    EXPECT_EQ(document.RootNode()->TensorLinear().Count(), 0);
    EXPECT_TRUE(document.RenderConfigs().empty());
}

// Folders built by hand nest no deeper than a file may: every node's display settings (and a
// set's values) are written a level below it, so a folder or set that would put them beyond the
// limit is refused and nothing is added; up to the limit the tree saves and opens again.
TEST(PlotInfoEigenwerte, NestingBuiltByHandStopsAtTheLoadLimit)
{
    TPlotInfoEigenwerte document;
    // The null entry stands for the root, which puts each folder at the index equal to its level.
    // The last one made is at CMaxNodeLevel - 1.
    std::vector<TEVFolderNode*> folders{nullptr};
    for (int level = 1; level < TPlotInfoEigenwerte::CMaxNodeLevel; ++level)
        folders.push_back(
            static_cast<TEVFolderNode*>(document.AddNode(folders.back(), TBaseNode::Create<TEVFolderNode>())));
    const auto set = []
    {
        std::unique_ptr<TEVLinearNode> node = TBaseNode::Create<TEVLinearNode>();
        node->AddValues(AxisLines(1, 0, 0));
        return node;
    };
    TEVFolderNode* deepest = folders.back();
    // A child of this folder comes to lie at CMaxNodeLevel - 1, the lowest level allowed, whereas
    // a child of deepest would be at CMaxNodeLevel.
    TEVFolderNode* aboveDeepest = folders[folders.size() - 2];
    EXPECT_THROW(document.AddNode(deepest, TBaseNode::Create<TEVFolderNode>()), ENestingTooDeep);
    // NestingFits answers for a node without taking it, and has to agree with what AddNode does
    // with the same kind of node.
    EXPECT_FALSE(document.NestingFits(deepest, *set()));
    EXPECT_THROW(document.AddNode(deepest, set()), ENestingTooDeep);
    EXPECT_EQ(deepest->GetCount(), 0);
    EXPECT_TRUE(document.NestingFits(aboveDeepest, *set()));
    document.AddNode(aboveDeepest, set());

    const QByteArray saved = SaveEwd(document);
    TPlotInfoEigenwerte reopened;
    LoadEwd(reopened, saved);
    EXPECT_EQ(SaveEwd(reopened), saved);
    const TEVFolderNode* folder = reopened.RootNode();
    // Follows the first child down to the counterpart of aboveDeepest. With five entries in the
    // list, for example, it takes three steps and stops at the folder of level 3, whose children
    // are the deepest folder and then the set.
    for (std::size_t level = 1; level < folders.size() - 1; ++level)
        folder = dynamic_cast<const TEVFolderNode*>(folder->GetNode(0));
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->GetCount(), 2);
    const auto* reread = dynamic_cast<const TEVLinearNode*>(folder->GetNode(1));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetCount(), 1);
}

TEST(PlotInfoEigenwerte, NestingIsLimitedOnLoadAndWhatLoadsSavesAndLoads)
{
    // 100,000 nested folders overflowed the stack while loading.
    const auto nested = [](std::size_t ADepth)
    {
        std::string data = "{Use;1;}";
        for (std::size_t i = 0; i < ADepth; ++i)
            data += "<Folder;{Name;\"G\";}{Use;1;}";
        data += "<Linear;{Name;\"L\";}{Use;1;}<Values;1;10;20;>>" + std::string(ADepth, '>');
        return EwdFile("1.0", EwdDocument(CStandardScale, data));
    };
    TPlotInfoEigenwerte document;
    EXPECT_THROW(LoadEwd(document, nested(100000)), EFileTooDeep);
    // The refusal leaves no part of the folders already read in the document.
    EXPECT_EQ(document.RootNode()->GetCount(), 0);

    // The document, the data root, the set and its values take four levels of the limit; one
    // folder more is too deep.
    EXPECT_THROW(LoadEwd(document, nested(TPIObjectStack::CMaxDepth - 3)), EFileTooDeep);
    LoadEwd(document, nested(TPIObjectStack::CMaxDepth - 4));
    EXPECT_EQ(document.RootNode()->TensorLinear().Count(), 1);
    const QByteArray saved = SaveEwd(document);
    TPlotInfoEigenwerte reopened;
    LoadEwd(reopened, saved);
    // Saving adds no level of its own: a tree read at the very limit can be written and opened
    // again with its value intact.
    EXPECT_EQ(reopened.RootNode()->TensorLinear().Count(), 1);
}
