/*
 * Exercises the tree of direction data: a data root with folders and lists, the roots for diagram,
 * statistics and isolines, and the drawing layers they hold. A TTreeLog hooked to a root turns its
 * notifications into strings, so a test can compare what was sent and in which order. The usual
 * course is to build a tree, hook or clear the log, make one change and read the events together
 * with the state. Checked states, parent links, error marks, copying, moving, import and export
 * are covered this way.
 */
#include "Model/Orientierung/NodesRichtungsdaten.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsStatistik.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

namespace
{

// Every notification a document hooks, in order of arrival.
struct TTreeLog
{
    std::vector<std::string> Events;

    // Hooking the root is enough: its handlers also reach nodes below it, including those added
    // later. They keep a pointer to this log, which therefore must not move while the tree can
    // send.
    void Hook(TRDListNode& ARoot)
    {
        ARoot.SetOnNodeHasChanged([this](TBaseNode* ANode) { Events.push_back("changed " + ANode->Name()); });
        ARoot.SetOnUpdate([this](TBaseNode*, bool AIsBegin) { Events.push_back(AIsBegin ? "begin" : "end"); });
        ARoot.SetOnAddNode(
            [this](TRDBaseNode* AParent, TRDBaseNode* ANewNode, TRDBaseNode* ABefore)
            {
                // The position is named only if the new node really went in front of a child; for
                // an appended node ABefore is null.
                Events.push_back("add " + ANewNode->Name() + " to " + AParent->Name() +
                                 (ABefore ? " before " + ABefore->Name() : ""));
            });
        ARoot.SetOnRemoveNode([this](TRDBaseNode* ANode) { Events.push_back("remove " + ANode->Name()); });
        ARoot.SetOnDataHasChanged([this](TBaseNode* ANode) { Events.push_back("data " + ANode->Name()); });
    }

    // Counts entries equal to the whole string, so "changed L" does not include "changed Lineare".
    int Count(const std::string& AEvent) const
    {
        return static_cast<int>(std::count(Events.begin(), Events.end(), AEvent));
    }
};

// The name is set before Add, so the event sent by Add already shows it. The parent owns the node
// afterwards and the returned pointer only observes it.
template <class T> T* AddNamed(TRDListNode& AParent, const std::string& AName)
{
    auto node = TBaseNode::Create<T>();
    node->SetName(AName);
    T* result = node.get();
    AParent.Add(std::move(node));
    return result;
}

// GoogleTest creates the fixture anew for each test, so every test starts with an empty data root
// and an empty log that is not hooked yet.
class NodesRichtungsdatenTest : public testing::Test
{
protected:
    std::unique_ptr<TRDDatenNode> Daten = TBaseNode::Create<TRDDatenNode>();
    TTreeLog Log;
};

TEST_F(NodesRichtungsdatenTest, RootsAndListsStartWithTheirNamesStatesAndLayers)
{
    TRichtungsStatistik statistik;
    auto diagramm = TBaseNode::Create<TRDDiagrammNode>();
    // The node keeps the address of the statistics object and does not own it, so the object is
    // declared first and outlives the node.
    auto statistikNode = TBaseNode::Create<TRDStatistikNode>(&statistik);
    auto isolinien = TBaseNode::Create<TRDIsolinienNode>();
    auto folder = TBaseNode::Create<TRDFolderNode>();
    auto linear = TBaseNode::Create<TRDLinearNode>();
    auto plane = TBaseNode::Create<TRDPlaneNode>();

    struct TExpected
    {
        TRDListNode* Node;
        const char* Name;
        bool Checked;
        std::vector<std::string> Children;
    };
    const std::vector<TExpected> expected = {
        {Daten.get(), "Daten", true, {}},
        {diagramm.get(), "Diagramm", true, {"Norden", "Skalierung", "Netz", "Mittelpunkt"}},
        {statistikNode.get(),
         "Statistik",
         false,
         {"Eigenvektoren", "Schwerpunkt", "Vertrauenskegel", "Sphär. Öffnungsgrad"}},
        {isolinien.get(), "Isolinien", false, {}},
        {folder.get(), "Gruppe", true, {}},
        {linear.get(), "Lineare", true, {"Datenpunkte"}},
        {plane.get(), "Flächen", true, {"Polpunkte", "Großkreise"}},
    };
    for (const TExpected& item : expected)
    {
        SCOPED_TRACE(item.Name);
        EXPECT_EQ(item.Node->Name(), item.Name);
        EXPECT_EQ(item.Node->GetChecked(), item.Checked);
        // Must be an ASSERT: the loop below takes the expected name by index and would read past
        // the vector if the node had more children.
        ASSERT_EQ(item.Node->Count(), static_cast<int>(item.Children.size()));
        for (int i = 0; i < item.Node->Count(); ++i)
            EXPECT_EQ(item.Node->Nodes(i)->Name(), item.Children[static_cast<std::size_t>(i)]);
    }
    // The fixed layers are owned but unlinked; the layers of a list are linked to it.
    EXPECT_EQ(diagramm->Nodes(0)->Parent(), nullptr);
    EXPECT_EQ(statistikNode->Nodes(0)->Parent(), nullptr);
    EXPECT_EQ(statistikNode->RichtungsStatistik(), &statistik);
    for (int i = 0; i < statistikNode->Count(); ++i)
    {
        // Each statistics layer must point to the very object handed to the node, or it would draw
        // results other than those computed there.
        auto* layer =
            dynamic_cast<TRIRichtungsStatistikBase*>(static_cast<TRDRenderItemNode*>(statistikNode->Nodes(i))->RI());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->RichtungsStatistik(), &statistik);
    }
    EXPECT_EQ(linear->Nodes(0)->Parent(), linear.get());
    EXPECT_EQ(linear->DataType(), dtLinear);
    EXPECT_EQ(plane->DataType(), dtPlane);
    // List layers: symbols checked; great circles keep their own default; frame layers theirs.
    EXPECT_TRUE(linear->Nodes(0)->GetChecked());
    EXPECT_TRUE(plane->Nodes(0)->GetChecked());
    EXPECT_FALSE(plane->Nodes(1)->GetChecked());
    EXPECT_FALSE(diagramm->Nodes(0)->GetChecked());
    EXPECT_TRUE(diagramm->Nodes(3)->GetChecked());
}

TEST_F(NodesRichtungsdatenTest, CheckingCascadesUpInOneBracketAndUncheckingStays)
{
    auto* outer = AddNamed<TRDFolderNode>(*Daten, "aussen");
    auto* inner = AddNamed<TRDFolderNode>(*outer, "innen");
    auto* list = AddNamed<TRDLinearNode>(*inner, "liste");
    // The nodes have different types, so the list names the base type. All are unchecked before
    // the log is hooked, which keeps this preparation out of the events.
    for (TRDBaseNode* node : std::vector<TRDBaseNode*>{Daten.get(), outer, inner, list})
        node->SetChecked(false);
    Log.Hook(*Daten);

    list->SetChecked(true);
    for (TRDBaseNode* node : std::vector<TRDBaseNode*>{Daten.get(), outer, inner, list})
        EXPECT_TRUE(node->GetChecked()) << node->Name();
    // One bracket for each of the four nodes that change, nested in one another: the list opens
    // first and closes last. A listener that counts begins and ends can thus wait for the
    // outermost end and redraw once.
    EXPECT_EQ(Log.Count("begin"), 4);
    EXPECT_EQ(Log.Count("end"), 4);
    EXPECT_EQ(Log.Events.front(), "begin");
    EXPECT_EQ(Log.Events.back(), "end"); // the list's bracket is the outermost

    list->SetChecked(false);
    // Unchecking does not travel upwards, as a folder may hold other lists that are still wanted.
    EXPECT_TRUE(inner->GetChecked());
    EXPECT_TRUE(outer->GetChecked());
}

TEST_F(NodesRichtungsdatenTest, DataRootStateCountsForDrawingButNotForCalculation)
{
    auto* folder = AddNamed<TRDFolderNode>(*Daten, "gruppe");
    auto* list = AddNamed<TRDPlaneNode>(*folder, "liste");
    Daten->SetChecked(false);
    // The two questions differ only at the data root: unchecked, it hides everything below but
    // leaves the lists in the calculation. An unchecked folder takes its lists out of both.
    EXPECT_TRUE(list->IsInUseForCalculation());
    EXPECT_FALSE(list->ShallBeDrawn());

    Daten->SetChecked(true);
    folder->SetChecked(false);
    EXPECT_FALSE(list->IsInUseForCalculation());
    EXPECT_FALSE(list->ShallBeDrawn());
    // The layer is checked itself; it is the folder two levels up that keeps it from being drawn.
    EXPECT_FALSE(list->Nodes(0)->ShallBeDrawn());
}

TEST_F(NodesRichtungsdatenTest, FixedLayersAreIndependentOfTheirRoot)
{
    auto diagramm = TBaseNode::Create<TRDDiagrammNode>();
    TTreeLog log;
    log.Hook(*diagramm);
    diagramm->SetChecked(false);
    // Drops the events from unchecking the root, so only those of the layer are counted below.
    log.Events.clear();
    TRDBaseNode* north = diagramm->Nodes(0);

    north->SetChecked(true);
    EXPECT_TRUE(north->GetChecked());
    EXPECT_FALSE(diagramm->GetChecked());
    EXPECT_TRUE(north->ShallBeDrawn());
    // The layer has no parent link, yet its change arrives in the log: the handlers are passed on
    // by ownership, not by way of the parent.
    EXPECT_EQ(log.Count("changed Norden"), 1);
    EXPECT_TRUE(static_cast<TRDRenderItemNode*>(north)->RI()->GetActive());

    // A change of the item itself reaches the node's handler.
    log.Events.clear();
    static_cast<TRDRenderItemNode*>(north)->RI()->SetColor(0x0000FF);
    EXPECT_EQ(log.Events, std::vector<std::string>{"changed Norden"});
    // Checked state and active flag are one state seen from two sides. The test goes from the node
    // to the item first and here from the item back to the node.
    static_cast<TRDRenderItemNode*>(north)->RI()->SetActive(false);
    EXPECT_FALSE(north->GetChecked());
}

TEST_F(NodesRichtungsdatenTest, ValueEditsSignalDataThenNodeAndKeepTheErrorCount)
{
    auto* list = AddNamed<TRDLinearNode>(*Daten, "L");
    Log.Hook(*Daten);
    list->AddData(TLinear::Create(10, 20));
    list->AddData(TLinear::Create(400, 20));
    EXPECT_TRUE(list->GetError());
    // Each single edit sends two events, the data before the node, so whoever hears the node's
    // change finds the data consumers already informed. The invalid 400/20 is stored and announced
    // like the other value.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"data L", "changed L", "data L", "changed L"}));

    Log.Events.clear();
    list->SetData(0, TLinear::Create(10.0004, 20.0004)); // equal within 0.0005
    list->DeleteData(-1);
    // The count is one past the last index. Deleting there or at -1 does nothing and sends
    // nothing, while reading at that index throws.
    list->DeleteData(list->GetDataCount());
    EXPECT_TRUE(Log.Events.empty());
    EXPECT_EQ(list->GetDataCount(), 2);
    EXPECT_THROW(list->GetData(2), EListError);

    // Follows the error mark through each kind of edit: replacing 400 by 40 clears it, 91 as dip
    // sets it again, deleting that value clears it, and ClearData clears the mark set by -1.
    list->SetData(1, TLinear::Create(40, 20));
    EXPECT_FALSE(list->GetError());
    list->SetData(1, TLinear::Create(40, 91));
    list->DeleteData(1);
    EXPECT_FALSE(list->GetError());
    list->AddData(TLinear::Create(-1, 0));
    list->ClearData();
    EXPECT_FALSE(list->GetError());
    EXPECT_EQ(list->GetDataCount(), 0);
}

TEST_F(NodesRichtungsdatenTest, CloneCopiesValuesErrorsAndCheckedChildren)
{
    auto* folder = AddNamed<TRDFolderNode>(*Daten, "G");
    auto* list = AddNamed<TRDLinearNode>(*folder, "L");
    list->AddData(TLinear::Create(361, 10));
    list->AddData(TLinear::Create(10, 95));
    list->Nodes(0)->SetChecked(false);
    Log.Hook(*Daten);

    std::unique_ptr<TBaseNode> clone = folder->Clone();
    auto* folderClone = dynamic_cast<TRDFolderNode*>(clone.get());
    ASSERT_NE(folderClone, nullptr);
    EXPECT_EQ(folderClone->Name(), "G");
    EXPECT_EQ(folderClone->Parent(), nullptr);
    // A copy starts without a parent and without handlers. With the handlers copied, work on the
    // loose clone would be reported to the document it was taken from.
    EXPECT_FALSE(folderClone->OnNodeHasChanged());
    ASSERT_EQ(folderClone->Count(), 1);
    auto* listClone = dynamic_cast<TRDLinearNode*>(folderClone->Nodes(0));
    ASSERT_NE(listClone, nullptr);
    EXPECT_EQ(listClone->Parent(), folderClone);
    EXPECT_EQ(listClone->Name(), "L");
    EXPECT_EQ(listClone->Values(), list->Values());
    ASSERT_EQ(listClone->Count(), 1);
    EXPECT_FALSE(listClone->Nodes(0)->GetChecked());
    EXPECT_NE(listClone->Nodes(0), list->Nodes(0));
    // Signals may be held back while copying, but the count must be back at 0 for the folder, the
    // list and the layer, or the copy would stay mute for good.
    for (const TRDBaseNode* node : std::vector<const TRDBaseNode*>{folderClone, listClone, listClone->Nodes(0)})
        EXPECT_EQ(node->SuppressSignalsCount(), 0);
    EXPECT_TRUE(Log.Events.empty()); // the source is not touched

    EXPECT_TRUE(listClone->GetError());
    // Both copied values are invalid, 361/10 and 10/95. The mark goes only after the second repair
    // if the clone took over the full number of errors, and the original keeps its own.
    listClone->SetData(0, TLinear::Create(1, 10));
    listClone->SetData(1, TLinear::Create(10, 5));
    EXPECT_FALSE(listClone->GetError());
    EXPECT_TRUE(list->GetError());
}

TEST_F(NodesRichtungsdatenTest, AssignSendsOneSignalAndReplacesTheChildren)
{
    auto* target = AddNamed<TRDFolderNode>(*Daten, "Ziel");
    AddNamed<TRDPlaneNode>(*target, "alt");
    auto source = TBaseNode::Create<TRDFolderNode>();
    AddNamed<TRDLinearNode>(*source, "neu1");
    AddNamed<TRDLinearNode>(*source, "neu2");
    source->SetName("Quelle");
    Log.Hook(*Daten);

    target->Assign(*source);
    // Names, states and children are taken over quietly and followed by one event. It already
    // carries the new name, so the signal comes after the copying.
    EXPECT_EQ(Log.Events, std::vector<std::string>{"changed Quelle"});
    ASSERT_EQ(target->Count(), 2);
    EXPECT_EQ(target->Nodes(1)->Name(), "neu2");
    EXPECT_EQ(target->Nodes(1)->Parent(), target);
    // A folder does not accept the data root as its source, although both are list nodes.
    EXPECT_THROW(target->Assign(*Daten), Exception);
}

TEST_F(NodesRichtungsdatenTest, ImportSignalsOnceAndAppendsOrReplaces)
{
    auto* list = AddNamed<TRDPlaneNode>(*Daten, "P");
    list->AddData(TLinear::Create(1, 2));
    Log.Hook(*Daten);
    // The heading row has no numbers and gives no value. In the last row the leading text cell is
    // passed over and the two numbers behind it are taken, giving 200/80.
    const TDataImportContainer table("Azimut\tFallen\r\n120\t30\r\nx\t200\t80\r\n");

    list->Import(table, true);
    EXPECT_EQ(list->Values(), (TLinearList{TLinear::Create(1, 2), TLinear::Create(120, 30), TLinear::Create(200, 80)}));
    // One pair of events for the whole table, with the node before the data, the reverse of the
    // order for single edits. Code that hears both must not depend on one order.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"changed P", "data P"}));
    EXPECT_EQ(list->SuppressSignalsCount(), 0);
    EXPECT_EQ(list->Nodes(0)->SuppressSignalsCount(), 0);

    Log.Events.clear();
    list->Import(table, false);
    EXPECT_EQ(list->Values(), (TLinearList{TLinear::Create(120, 30), TLinear::Create(200, 80)}));
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"changed P", "data P"}));
}

// A copy holds the very values the list holds, in the table's notation, so that it pastes back
// to the same values and results: "%.0f" once gave 121/30 for 120.6/30.4 and 360 for 359.6, and
// 45/90.4 and -0.4/30 came back valid.
TEST_F(NodesRichtungsdatenTest, ExportWritesTheValuesExactlyAndEmptiesTheRest)
{
    auto* list = AddNamed<TRDLinearNode>(*Daten, "L");
    // Chosen for what rounding would spoil: fractions, an azimuth just under 360, two values that
    // are only just invalid, and 0.1 + 0.2, which is not the same double as 0.3 and needs all its
    // digits to be read back exactly.
    const TLinearList values = {TLinear::Create(120.6, 30.4), TLinear::Create(359.6, 0), TLinear::Create(45, 90.4),
                                TLinear::Create(-0.4, 30), TLinear::Create(0.1 + 0.2, 12.5)};
    for (const TLinear& value : values)
        list->AddData(value);
    for (const char separator : {'.', ','})
    {
        // Two rows and one column larger than the five values need, and filled with old text, to
        // show that the surplus cells are emptied while the size of the table stays.
        TDataImportContainer table(7, 3);
        table.SetDecimalSeparator(separator);
        for (int row = 0; row < 7; ++row)
        {
            for (int col = 0; col < 3; ++col)
                table.SetText(row, col, "alt");
        }
        list->Export(table);
        EXPECT_EQ(table.GetRowCount(), 7);
        const std::string expected = "120.6\t30.4\t\r\n359.6\t0\t\r\n45\t90.4\t\r\n-0.4\t30\t\r\n"
                                     "0.30000000000000004\t12.5\t\r\n\t\t\r\n\t\t\r\n";
        std::string inNotation = expected;
        // Changes nothing in the round with the point; in the round with the comma it gives the
        // same text with commas.
        std::replace(inNotation.begin(), inNotation.end(), '.', separator);
        EXPECT_EQ(table.GetAsString(), inNotation);

        // Pasted back into another list, the copy gives the same values and the same errors.
        auto* back = AddNamed<TRDLinearNode>(*Daten, "B");
        back->Import(table, false);
        // The angles are compared with ==, without tolerance. Both ranges are given with their
        // ends, so the two emptied rows must not have produced values either.
        EXPECT_TRUE(std::equal(values.begin(), values.end(), back->Values().begin(), back->Values().end(),
                               [](const TLinear& A, const TLinear& B)
                               { return A.Alpha() == B.Alpha() && A.Phi() == B.Phi(); }));
        EXPECT_TRUE(back->GetError());
    }
}

TEST_F(NodesRichtungsdatenTest, AddInsertsLinksAndAnnouncesAndRefusesLinkedNodes)
{
    Log.Hook(*Daten);
    auto* first = AddNamed<TRDFolderNode>(*Daten, "A");
    auto before = TBaseNode::Create<TRDLinearNode>();
    before->SetName("B");
    Daten->Add(std::move(before), first);
    EXPECT_EQ(Daten->Nodes(0)->Name(), "B");
    EXPECT_EQ(Daten->IndexOf(first), 1);
    // The insertion is announced first and the change of the list second, so a listener has
    // entered the new node before it is told to refresh its parent.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"add A to Daten", "changed Daten", "add B to Daten before A",
                                                    "changed Daten"}));

    // A node of another list: refused, nothing changes, nobody frees it twice.
    auto* inner = AddNamed<TRDLinearNode>(*first, "C");
    Log.Events.clear();
    try
    {
        // Makes a second owner for a node that belongs to the folder. Add has to release the
        // pointer before the exception leaves it; the checks that follow still use the node in its
        // old place.
        Daten->Add(std::unique_ptr<TRDBaseNode>(inner));
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Knoten C [TRDLinearNode] hat bereits einen Parent");
    }
    EXPECT_EQ(Daten->Count(), 2);
    EXPECT_EQ(first->IndexOf(inner), 0);
    EXPECT_TRUE(Log.Events.empty());

    EXPECT_EQ(Daten->Extract(inner), nullptr); // not a direct child
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(NodesRichtungsdatenTest, InsertingAndTakingOutAtEveryPlaceKeepsTheOrderAndThePositions)
{
    // Each case starts from the children A B C D and inserts X before the child named (none, or
    // one of another list: appended), then takes out the child named.
    struct TCase
    {
        const char* Name;
        const char* Before; // nullptr: none; "other": a node of another list
        const char* Extracted;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> cases{
        {"before the first, out the last", "A", "D", {"X", "A", "B", "C"}},
        {"before the middle, out the first", "C", "A", {"B", "X", "C", "D"}},
        {"before the last, out the new one", "D", "X", {"A", "B", "C", "D"}},
        {"appended, out the middle", nullptr, "B", {"A", "C", "D", "X"}},
        {"before a stranger: appended, out the last", "other", "X", {"A", "B", "C", "D"}},
    };
    for (const TCase& c : cases)
    {
        auto daten = TBaseNode::Create<TRDDatenNode>();
        TTreeLog log;
        log.Hook(*daten);
        std::map<std::string, TRDBaseNode*> nodes;
        for (const char* name : {"A", "B", "C", "D"})
            nodes[name] = AddNamed<TRDFolderNode>(*daten, name);
        auto stranger = TBaseNode::Create<TRDFolderNode>();
        // Turns the text of the case into a pointer: no position, a node that is not in this list,
        // or one of the four children.
        TRDBaseNode* before = c.Before == nullptr                ? nullptr
                              : std::string(c.Before) == "other" ? stranger.get()
                                                                 : nodes.at(c.Before);
        auto x = TBaseNode::Create<TRDLinearNode>();
        x->SetName("X");
        // Noted before the move, so that a case can also take out the node just inserted.
        nodes["X"] = x.get();
        log.Events.clear();
        daten->Add(std::move(x), before);
        const bool insertedBefore = c.Before != nullptr && std::string(c.Before) != "other";
        EXPECT_EQ(log.Events.front(), "add X to Daten" + (insertedBefore ? " before " + std::string(c.Before) : ""))
            << c.Name;

        // The owner lives to the end of the round. The checks below still ask for the node by its
        // address, which must not be freed by then.
        const std::unique_ptr<TRDBaseNode> out = daten->Extract(nodes.at(c.Extracted));
        ASSERT_NE(out, nullptr) << c.Name;
        EXPECT_EQ(out->Parent(), nullptr) << c.Name;
        EXPECT_EQ(daten->IndexOf(out.get()), -1) << c.Name;
        EXPECT_EQ(daten->Extract(out.get()), nullptr) << c.Name;
        ASSERT_EQ(daten->Count(), int(c.Expected.size())) << c.Name;
        for (int i = 0; i < daten->Count(); ++i)
        {
            EXPECT_EQ(daten->Nodes(i)->Name(), c.Expected[std::size_t(i)]) << c.Name;
            // The position is checked as well as the order, since inserting or taking out a child
            // shifts those behind it. In the second case A B X C D without A leaves B at 0 and X
            // at 1.
            EXPECT_EQ(daten->IndexOf(nodes.at(c.Expected[std::size_t(i)])), i) << c.Name;
        }
        EXPECT_EQ(daten->IndexOf(nullptr), -1) << c.Name;
        EXPECT_EQ(daten->IndexOf(stranger.get()), -1) << c.Name;
    }
}

TEST_F(NodesRichtungsdatenTest, ResetIsQuietButClearNodesAnnouncesEveryChild)
{
    auto* folder = AddNamed<TRDFolderNode>(*Daten, "A");
    AddNamed<TRDLinearNode>(*folder, "A1");
    AddNamed<TRDPlaneNode>(*Daten, "B");
    Daten->SetChecked(false);
    Log.Hook(*Daten);

    Daten->ResetToDefaults();
    EXPECT_EQ(Daten->Count(), 0);
    EXPECT_TRUE(Daten->GetChecked());
    // The whole contents go with a single event, and no removal is reported for A, A1 or B. The
    // checked state returns to the default of the data root, which is on.
    EXPECT_EQ(Log.Events, std::vector<std::string>{"changed Daten"});

    AddNamed<TRDFolderNode>(*Daten, "X");
    AddNamed<TRDFolderNode>(*Daten, "Y");
    Log.Events.clear();
    Daten->ClearNodes();
    // Here each direct child is announced from first to last, followed by one change of the list,
    // so a listener can drop its entries one at a time.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"remove X", "remove Y", "changed Daten"}));
}

TEST_F(NodesRichtungsdatenTest, MovedSubtreeReportsOnlyToItsNewTree)
{
    auto other = TBaseNode::Create<TRDDatenNode>();
    TTreeLog otherLog;
    otherLog.Hook(*other);
    auto* folder = AddNamed<TRDFolderNode>(*Daten, "G");
    auto* list = AddNamed<TRDLinearNode>(*folder, "L");
    Log.Hook(*Daten); // hooked after the subtree was built: it reaches the whole subtree
    list->AddData(TLinear::Create(1, 1));
    EXPECT_EQ(Log.Count("data L"), 1);

    std::unique_ptr<TRDBaseNode> moved = Daten->Extract(folder);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Parent(), nullptr);
    EXPECT_EQ(Log.Events.back(), "changed Daten");
    // Extracting reports to the old tree for the last time. From here on its log must stay empty.
    Log.Events.clear();
    list->AddData(TLinear::Create(2, 2)); // out of every tree: nobody hears it
    list->SetChecked(false);
    EXPECT_TRUE(Log.Events.empty());

    other->Add(std::move(moved));
    otherLog.Events.clear();
    // Adding the folder has handed the new root's handlers to the whole subtree, so the list one
    // level further down reports there too, as does a node put into the folder afterwards.
    list->AddData(TLinear::Create(3, 3));
    AddNamed<TRDPlaneNode>(*folder, "P");
    EXPECT_EQ(otherLog.Events, (std::vector<std::string>{"data L", "changed L", "add P to G", "changed G"}));
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(NodesRichtungsdatenTest, StatisticsRootCannotBeCloned)
{
    TRichtungsStatistik statistik;
    auto node = TBaseNode::Create<TRDStatistikNode>(&statistik);
    try
    {
        (void)node->Clone();
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        // Cloning would need a statistics object that a newly made node does not have, so it ends
        // in an exception instead of a node without statistics.
        EXPECT_STREQ(e.what(), "TRDStatistikNode.Create darf nicht aufgerufen werden.");
    }
    auto diagramm = TBaseNode::Create<TRDDiagrammNode>();
    diagramm->Nodes(1)->SetChecked(true);
    auto copy = diagramm->Clone();
    auto* typed = static_cast<TRDDiagrammNode*>(copy.get());
    // Still four layers: the copy takes over the states of the fixed layers without adding a
    // second set, and they stay without a parent in the copy as well.
    ASSERT_EQ(typed->Count(), 4);
    EXPECT_TRUE(typed->Nodes(1)->GetChecked());
    EXPECT_EQ(typed->Nodes(1)->Parent(), nullptr);
}

} // namespace

namespace
{

TEST_F(NodesRichtungsdatenTest, LayersDrawTheirOwnListAlsoInAClone)
{
    auto* plane = AddNamed<TRDPlaneNode>(*Daten, "P");
    plane->AddData(TLinear::Create(90, 30));
    // Gives the address of the list a layer draws from. The cast to a reference throws if the item
    // is not a list layer, so a wrong type cannot pass as a null pointer.
    const auto listOf = [](TRDLinearListNode& ANode, int AIndex)
    { return dynamic_cast<TRILinearList&>(*static_cast<TRDRenderItemNode*>(ANode.Nodes(AIndex))->RI()).List(); };
    EXPECT_EQ(listOf(*plane, 0), &plane->Values());
    EXPECT_EQ(listOf(*plane, 1), &plane->Values());

    std::unique_ptr<TBaseNode> clone = plane->Clone();
    auto& planeClone = dynamic_cast<TRDPlaneNode&>(*clone);
    ASSERT_EQ(planeClone.Count(), 2);
    // The layers of the clone must point to the clone's own values. Pointing to the original's,
    // they would draw the wrong list and dangle once the original is gone.
    EXPECT_EQ(listOf(planeClone, 0), &planeClone.Values());
    EXPECT_EQ(listOf(planeClone, 1), &planeClone.Values());
    EXPECT_EQ(planeClone.Values(), plane->Values());
    EXPECT_EQ(dynamic_cast<TRILinearList&>(*static_cast<TRDRenderItemNode*>(planeClone.Nodes(0))->RI()).DataType(),
              dtPlane);
}

} // namespace
