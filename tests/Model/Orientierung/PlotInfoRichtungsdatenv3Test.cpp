/*
 * Checks that the document keeps its statistics, counting grid and contour levels in step with the
 * data tree, and how often it tells its views. A log registers on the broadcasts of the document,
 * and tests change the tree through nodes or document methods and then compare results and signal
 * counts. For long lists, loads and imports the yardstick is a second calculation: statistics and
 * grid are fed the same values outside the document and every result has to be equal. Most checks
 * on signals clear the log right before the change, so that setup is not counted.
 */
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include "Mathematik/CountingGrid.h"
#include "Mathematik/DataImportContainer.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/OrientationInput.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/CISK40Parser.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "RichtungsdatenTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

// Everything a view of the document hears, in order of arrival.
struct TDocumentLog
{
    // The callbacks hold the address of this log, so a copy of it would hear nothing; create it
    // once, where it is used. It hears just what happens after its construction, which is why
    // tests build their tree first.
    explicit TDocumentLog(TPlotInfoRichtungsdatenv3& ADocument)
    {
        ADocument.NodesHaveChanged().RegisterCallback(
            this,
            [this](int, TObject* APayload)
            {
                const auto* change = dynamic_cast<TNodeHasChangedBase*>(APayload);
                // An announcement for the whole tree carries no node and is logged with "-".
                const std::string node = change->Node() != nullptr ? change->Node()->Name() : "-";
                // Stores text instead of the pointer, because the node may be gone when the test
                // looks. An addition is logged under the parent, as "TNodeHasBeenAdded G", a
                // removal under the node that leaves, as "TNodeWillBeRemoved L".
                Events.push_back(std::string(APayload->ClassName()) + " " + node);
            },
            0);
        ADocument.SelectedDataTypeHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++TypeSignals; }, 0);
        ADocument.RichtungsStatistik()->OnChangeBroadcast().RegisterCallback(
            this, [this](int, TObject*) { ++StatistikSignals; }, 0);
        ADocument.CountingGrid()->OnChangeBroadcast().RegisterCallback(
            this, [this](int, TObject*) { ++GridSignals; }, 0);
    }

    int Count(const std::string& AEvent) const
    {
        // Compares the full text, so nodes of the same name are counted together.
        return static_cast<int>(std::count(Events.begin(), Events.end(), AEvent));
    }

    // Empties the records but leaves the registrations in place, so one log serves a whole series
    // of steps.
    void Clear()
    {
        Events.clear();
        TypeSignals = StatistikSignals = GridSignals = 0;
    }

    std::vector<std::string> Events;
    // Plain counters: they tell how often each broadcast came, not in which order relative to the
    // others.
    int TypeSignals = 0;
    int StatistikSignals = 0;
    int GridSignals = 0;
};

// Statistics and grid of ADocument hold exactly what AStatistik and AGrid computed from AValues.
void ExpectResultsOf(const TPlotInfoRichtungsdatenv3& ADocument, const TLinearList& AValues,
                     const TRichtungsStatistik& AStatistik, const TCountingGridRichtungsDaten& AGrid)
{
    const TRichtungsStatistik& actual = *ADocument.RichtungsStatistik();
    // Has to come first: the loop below indexes both lists by the size of AValues. A failed ASSERT
    // leaves this helper but not the calling test.
    ASSERT_EQ(actual.GetCount(), AStatistik.GetCount());
    for (std::size_t i = 0; i < AValues.size(); ++i)
        ASSERT_EQ(actual.List()[i], AStatistik.List()[i]) << i;
    EXPECT_EQ(actual.DataType(), AStatistik.DataType());
    EXPECT_EQ(actual.Konfidenz(), AStatistik.Konfidenz());
    // Without data the results of before stay, as the statistics promise.
    ASSERT_EQ(actual.DataValid(), AStatistik.DataValid());
    // Compared for equality and not within a tolerance, because both sides run the same
    // calculation on the same values in the same order.
    if (AStatistik.DataValid())
    {
        EXPECT_EQ(actual.RegelungsgradProzent(), AStatistik.RegelungsgradProzent());
        EXPECT_EQ(actual.Konzentrationsparameter(), AStatistik.Konzentrationsparameter());
        EXPECT_EQ(actual.Vertrauenskegel(), AStatistik.Vertrauenskegel());
        EXPECT_EQ(actual.SphaerischerOeffnungsgrad(), AStatistik.SphaerischerOeffnungsgrad());
        EXPECT_EQ(actual.SchwerpunktLinear(), AStatistik.SchwerpunktLinear());
        EXPECT_EQ(actual.CenterOfGravityIsStable(), AStatistik.CenterOfGravityIsStable());
        EXPECT_EQ(actual.Zylindrizitaet(), AStatistik.Zylindrizitaet());
        EXPECT_EQ(actual.ZirkulaererOeffnungsgrad(), AStatistik.ZirkulaererOeffnungsgrad());
        EXPECT_EQ(actual.VerteilungsArt(), AStatistik.VerteilungsArt());
        ASSERT_EQ(actual.GetEigenwerteValid(), AStatistik.GetEigenwerteValid());
        // Eigenvalues are numbered from 1 to 3. The validity check in the loop condition skips the
        // loop altogether when there are none.
        for (int i = 1; i <= 3 && AStatistik.GetEigenwerteValid(); ++i)
        {
            EXPECT_EQ(actual.GetEigenwert(i), AStatistik.GetEigenwert(i)) << i;
            EXPECT_EQ(actual.GetEigenLinear(i), AStatistik.GetEigenLinear(i)) << i;
        }
    }

    const TCountingGridRichtungsDaten& counted = *ADocument.CountingGrid();
    // For planes these are the poles, not the planes as entered, so callers have to pass poles in
    // that case.
    EXPECT_EQ(counted.List(), AValues);
    EXPECT_EQ(counted.KalottenMode(), AGrid.KalottenMode());
    EXPECT_EQ(counted.KalottenGroesseInProzent(), AGrid.KalottenGroesseInProzent());
    EXPECT_EQ(counted.MaxValue(), AGrid.MaxValue());
    EXPECT_EQ(counted.MaxLinear(), AGrid.MaxLinear());
    // Goes through every cell of the grid. ASSERT stops at the first difference, so that one wrong
    // count does not print thousands of lines.
    for (int row = 0; row < AGrid.RowCount(); ++row)
        for (int col = 0; col < AGrid.ColCount(); ++col)
            ASSERT_EQ(counted.GetValue(row, col), AGrid.GetValue(row, col)) << row << "/" << col;
}

// What a document with ADocument's settings computes afresh from AValues.
void ExpectFreshResultsOf(const TPlotInfoRichtungsdatenv3& ADocument, const TLinearList& AValues)
{
    TRichtungsStatistik statistik;
    // The confidence is set before the values are loaded, so the results are computed with it from
    // the start.
    statistik.SetKonfidenz(ADocument.RichtungsStatistik()->Konfidenz());
    statistik.LoadLineare(AValues, ADocument.SelectedDataType());
    TCountingGridRichtungsDaten grid;
    // The mode comes before the size: in automatic mode the size follows from the data and must
    // not be set, in the other modes it is copied from the document.
    grid.SetKalottenMode(ADocument.CountingGrid()->KalottenMode());
    if (grid.KalottenMode() != kmAutomatic)
        grid.SetKalottenGroesseInProzent(ADocument.CountingGrid()->KalottenGroesseInProzent());
    grid.LoadLinearList(AValues);
    ExpectResultsOf(ADocument, AValues, statistik, grid);
}

class PlotInfoRichtungsdatenv3Test : public testing::Test
{
protected:
    // Each test gets a document of its own, newly constructed, with lines selected and no data.
    TPlotInfoRichtungsdatenv3 Doc;
};

// A plane counts as its pole: 90/40 becomes 270/50, with 90 + 180 for the azimuth and 90 - 40 for
// the plunge.
TEST_F(PlotInfoRichtungsdatenv3Test, SelectedDataTypeFeedsOnlyItsListsAndPlanesAsPoles)
{
    AddList<TRDLinearNode>(*Doc.Daten(), "L", {TLinear::Create(120, 30), TLinear::Create(45, 60)});
    auto* group = AddList<TRDFolderNode>(*Doc.Daten(), "G");
    AddList<TRDPlaneNode>(*group, "P", {TLinear::Create(90, 40)});
    // Building the tree has marked the document as changed. Clearing the mark lets the later check
    // show that switching the type sets it.
    Doc.SetDataIsUnsavedAndSignal(false);
    TDocumentLog log(Doc);

    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 2);
    EXPECT_EQ(Doc.CountingGrid()->GetCount(), 2);
    // The orientations of a type can be asked for while the other type is selected.
    ASSERT_EQ(Doc.GetSelectedLinears(dtPlane).size(), 1u);
    EXPECT_EQ(Doc.GetSelectedLinears(dtPlane)[0], TLinear::Create(270, 50));

    Doc.SetSelectedDataType(dtPlane);
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 1);
    EXPECT_EQ(Doc.RichtungsStatistik()->DataType(), dtPlane);
    EXPECT_EQ(Doc.CountingGrid()->List(), Doc.GetSelectedLinears(dtPlane));
    EXPECT_EQ(log.TypeSignals, 1);
    EXPECT_EQ(log.StatistikSignals, 1);
    EXPECT_TRUE(Doc.DataIsUnsaved());

    log.Clear();
    Doc.SetDataIsUnsavedAndSignal(false);
    // Selecting the type that is already selected is no change: no signal, no recomputation and no
    // unsaved mark.
    Doc.SetSelectedDataType(dtPlane);
    EXPECT_EQ(log.TypeSignals + log.StatistikSignals + log.GridSignals, 0);
    EXPECT_FALSE(Doc.DataIsUnsaved());
}

TEST_F(PlotInfoRichtungsdatenv3Test, SelectionGathersTheCheckedListsInTreeOrder)
{
    // Azimuths of the lines number them in tree order, so a wrong order or a list too many can be
    // read directly from a failure.
    const auto T = [](double AAlpha, double APhi) { return TLinear::Create(AAlpha, APhi); };
    AddList<TRDLinearNode>(*Doc.Daten(), "L1", {T(1, 10), T(2, 20)});
    auto* group = AddList<TRDFolderNode>(*Doc.Daten(), "G");
    AddList<TRDPlaneNode>(*group, "P1", {T(90, 40), T(0, 90)});
    AddList<TRDLinearNode>(*group, "Unchecked", {T(3, 30)})->SetChecked(false);
    auto* inner = AddList<TRDFolderNode>(*group, "Inner");
    AddList<TRDLinearNode>(*inner, "L2", {T(4, 40)});
    // The list in this group is not unchecked by itself; being inside an unchecked group has to be
    // enough to leave it out.
    auto* off = AddList<TRDFolderNode>(*group, "Off");
    AddList<TRDLinearNode>(*off, "Hidden", {T(5, 50)});
    off->SetChecked(false);
    // An empty checked list adds nothing and must not disturb the order around it.
    AddList<TRDLinearNode>(*group, "L3", {});
    AddList<TRDPlaneNode>(*Doc.Daten(), "P2", {T(180, 10)});
    AddList<TRDLinearNode>(*Doc.Daten(), "L4", {T(6, 60), T(7, 70)});

    // 3 is missing because its list is unchecked and 5 because its group is. L2 with 4 stands
    // before L4 with 6 and 7, as the group comes before L4 in the tree.
    EXPECT_EQ(Doc.GetSelectedLinears(dtLinear), (TLinearList{T(1, 10), T(2, 20), T(4, 40), T(6, 60), T(7, 70)}));
    // P1 lies inside the group and P2 behind it, so the poles of P1 come first.
    EXPECT_EQ(Doc.GetSelectedLinears(dtPlane),
              (TLinearList{T(90, 40).ToNormal(), T(0, 90).ToNormal(), T(180, 10).ToNormal()}));
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 5);
    EXPECT_EQ(Doc.CountingGrid()->List(), Doc.GetSelectedLinears(dtLinear));
}

TEST_F(PlotInfoRichtungsdatenv3Test, CheckingRecomputesOncePerCascade)
{
    auto* outer = AddList<TRDFolderNode>(*Doc.Daten(), "Outer");
    auto* inner = AddList<TRDFolderNode>(*outer, "Inner");
    AddList<TRDLinearNode>(*inner, "A", {TLinear::Create(10, 10), TLinear::Create(20, 20)});
    AddList<TRDLinearNode>(*outer, "B", {TLinear::Create(30, 30)});
    TDocumentLog log(Doc);

    // The data root counts whatever its own state.
    Doc.Daten()->SetChecked(false);
    EXPECT_EQ(Doc.GetSelectedLinears(dtLinear).size(), 3u);

    log.Clear();
    // One call switches off a group, a subgroup and two lists, and statistics and grid signal once
    // each for all of it.
    outer->SetChecked(false);
    EXPECT_TRUE(Doc.GetSelectedLinears(dtLinear).empty());
    EXPECT_EQ(log.StatistikSignals, 1);
    EXPECT_EQ(log.GridSignals, 1);

    // Checking the inner group checks the outer one on the way: still one recomputation.
    inner->SetChecked(false);
    log.Clear();
    inner->SetChecked(true);
    EXPECT_TRUE(outer->GetChecked());
    // All three values are back, including the one of B, which lies beside the inner group: it
    // counts again because its own group is checked.
    EXPECT_EQ(Doc.GetSelectedLinears(dtLinear).size(), 3u);
    EXPECT_EQ(log.StatistikSignals, 1);
}

TEST_F(PlotInfoRichtungsdatenv3Test, EditsRecomputeStatisticsGridAndAutomaticContours)
{
    auto* list = AddList<TRDLinearNode>(*Doc.Daten(), "L", {TLinear::Create(100, 45)});
    TIsolinie* level = Doc.IsolinienManager()->AddIsoline();
    Doc.IsolinienManager()->AddIsoline();
    TDocumentLog log(Doc);

    // The same orientation a second time: duplicates are kept and counted.
    list->AddData(TLinear::Create(100, 45));
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 2);
    EXPECT_EQ(Doc.CountingGrid()->GetCount(), 2);
    EXPECT_EQ(log.StatistikSignals, 1);
    EXPECT_EQ(log.GridSignals, 1);
    // The second level follows the grid's automatic scheme.
    EXPECT_DOUBLE_EQ(Doc.IsolinienManager()->GetLine(1)->GrenzwertInProzent(),
                     Doc.CountingGrid()->AutomatischerGrenzwertFuerIsoline(1));
    // The first level stays at 1 while the second one moves with the grid.
    EXPECT_DOUBLE_EQ(level->GrenzwertInProzent(), 1.0);

    // A list inside a group pasted as a whole reports its edits too.
    auto group = TBaseNode::Create<TRDFolderNode>();
    // The list is put into the group before the group belongs to the document, so the document has
    // to connect itself to the nodes below a pasted one as well.
    auto* pasted = AddList<TRDLinearNode>(*group, "Pasted");
    Doc.AddNode(nullptr, std::move(group));
    log.Clear();
    pasted->AddData(TLinear::Create(200, 10));
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 3);
    EXPECT_EQ(log.StatistikSignals, 1);

    // Importing a table is one change, however many rows it has.
    TDataImportContainer table(100000, 2);
    // Azimuths run from 0 to 359 and plunges from 0 to 89, so each row is a valid orientation and
    // none is refused.
    for (int row = 0; row < table.GetRowCount(); ++row)
    {
        table.SetText(row, 0, std::to_string(row % 360));
        table.SetText(row, 1, std::to_string(row % 90));
    }
    log.Clear();
    // With false the rows replace the two values of the list. The total is therefore 100000 plus
    // the one value of the pasted list.
    list->Import(table, false);
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 100001);
    EXPECT_EQ(log.StatistikSignals, 1);
    EXPECT_EQ(log.GridSignals, 1);
}

TEST_F(PlotInfoRichtungsdatenv3Test, BulkUpdateRecomputesOnceAtTheOutermostEnd)
{
    TDocumentLog log(Doc);
    Doc.BeginBulkUpdate();
    // Brackets nest: the first EndBulkUpdate() below closes the inner one and must not compute
    // yet.
    Doc.BeginBulkUpdate();
    for (int i = 0; i < 50; ++i)
        AddList<TRDLinearNode>(*Doc.Daten(), "L", {TLinear::Create(i, 10)});
    Doc.EndBulkUpdate();
    EXPECT_EQ(log.StatistikSignals, 0);
    // Views hear of every node while the recomputation waits.
    EXPECT_EQ(log.Count("TNodeHasBeenAdded Daten"), 50);
    Doc.EndBulkUpdate();
    EXPECT_EQ(log.StatistikSignals, 1);
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 50);

    log.Clear();
    // A bracket in which nothing changed ends without a recomputation.
    Doc.BeginBulkUpdate();
    Doc.EndBulkUpdate();
    EXPECT_EQ(log.StatistikSignals, 0);
    // All brackets are closed by now, so one more end is an error by the caller.
    EXPECT_THROW(Doc.EndBulkUpdate(), Exception);

    // Work that raises still closes its bracket, recomputes what it did and lets its error out.
    log.Clear();
    EXPECT_THROW(Doc.InBulkUpdate(
                     [&]
                     {
                         AddList<TRDLinearNode>(*Doc.Daten(), "L", {TLinear::Create(1, 1)});
                         // Thrown after the list has been added, so the bracket ends with work
                         // done that still has to be counted, which makes 51 values.
                         throw ERangeError("work failed");
                     }),
                 ERangeError);
    EXPECT_EQ(log.StatistikSignals, 1);
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 51);
    // Shows that the failed work left no bracket open: an open one would accept this call.
    EXPECT_THROW(Doc.EndBulkUpdate(), Exception);
}

TEST_F(PlotInfoRichtungsdatenv3Test, AddNodeAndExtractKeepToTheDataTree)
{
    auto* group = AddList<TRDFolderNode>(*Doc.Daten(), "G");
    auto* list = AddList<TRDLinearNode>(*group, "L", {TLinear::Create(1, 2)});
    // A folder that could hold lists but does not belong to this document.
    auto outside = TBaseNode::Create<TRDFolderNode>();

    const struct
    {
        const char* Name;
        TRDBaseNode* Parent;
        const char* Message;
    } refused[] = {
        {"under the diagram root", Doc.Diagramm(), "Ungültiger Parent"},
        {"under a render-item node", Doc.Diagramm()->Nodes(0), "Ungültiger Parent"},
        {"under a list outside the document", outside.get(), "Ungültiger Parent"},
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.Name);
        try
        {
            // The new node is handed over with the call, so a refusal must also dispose of it; the
            // test keeps no pointer to it.
            Doc.AddNode(row.Parent, TBaseNode::Create<TRDLinearNode>());
            FAIL() << "no exception";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.what(), row.Message);
        }
    }
    // The refused calls have left nothing behind in the diagram root.
    EXPECT_EQ(Doc.Diagramm()->Count(), 4);

    // A node that has a parent stays where it is.
    try
    {
        // This pointer claims a node that the group already owns. AddNode has to let go of it when
        // refusing, or the node would be deleted while still in its group; the checks further down
        // go on using it.
        Doc.AddNode(nullptr, std::unique_ptr<TRDBaseNode>(list));
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Parent schon gesetzt");
    }
    EXPECT_EQ(group->IndexOf(list), 0);

    TDocumentLog log(Doc);
    Doc.AddNode(group, TBaseNode::Create<TRDPlaneNode>(), list);
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(log.Count("TNodeHasBeenAdded G"), 1);

    // Nodes outside the data tree cannot be taken out. The answer is a null pointer and not an
    // exception, the same as for no node at all.
    EXPECT_EQ(Doc.Extract(Doc.Diagramm()->Nodes(0)), nullptr);
    EXPECT_EQ(Doc.Extract(nullptr), nullptr);
    log.Clear();
    // Ownership passes to the caller, and it is the same object: the raw pointer stays usable as
    // long as extracted lives.
    std::unique_ptr<TRDBaseNode> extracted = Doc.Extract(list);
    ASSERT_EQ(extracted.get(), list);
    EXPECT_EQ(list->Parent(), nullptr);
    EXPECT_TRUE(Doc.GetSelectedLinears(dtLinear).empty());
    EXPECT_EQ(log.Count("TNodeWillBeRemoved L"), 1);
    // A node out of the document no longer reports to it.
    log.Clear();
    list->AddData(TLinear::Create(3, 4));
    EXPECT_TRUE(log.Events.empty());
}

TEST_F(PlotInfoRichtungsdatenv3Test, ContourLevelsComeAndGoWithTheirNodes)
{
    TDocumentLog log(Doc);
    // The starting point matters: just an unchecked root can show that the first level checks it.
    ASSERT_FALSE(Doc.Isolinien()->GetChecked());

    Doc.IsolinienManager()->AddIsoline();
    EXPECT_TRUE(Doc.Isolinien()->GetChecked());
    ASSERT_EQ(Doc.Isolinien()->Count(), 1);
    auto* first = dynamic_cast<TRDRenderItemNode*>(Doc.Isolinien()->Nodes(0));
    ASSERT_NE(first, nullptr);
    // The node draws the manager's own level, compared by address, so edits of the level reach the
    // drawing without copying.
    EXPECT_EQ(dynamic_cast<TRIIsoLinie*>(first->RI())->Isolinie(), Doc.IsolinienManager()->GetLine(0));
    EXPECT_EQ(log.Count("TNodeHasBeenAdded Isolinien"), 1);
    // This change is the root becoming checked. With the second level the root is checked already,
    // hence none then.
    EXPECT_EQ(log.Count("TNodeHasChanged Isolinien"), 1);

    log.Clear();
    Doc.IsolinienManager()->AddIsoline();
    EXPECT_EQ(log.Count("TNodeHasBeenAdded Isolinien"), 1);
    EXPECT_EQ(log.Count("TNodeHasChanged Isolinien"), 0);

    log.Clear();
    // The name has to be taken now, since the node is gone after the removal and first no longer
    // points to anything.
    const std::string name = first->Name();
    // Removes the level through the manager; the document has to find the node that belongs to it
    // and take that out as well.
    Doc.IsolinienManager()->RemoveIsolinie(0);
    ASSERT_EQ(Doc.Isolinien()->Count(), 1);
    // The remaining node belongs to the former second level, which has moved up to index 0 in the
    // manager.
    EXPECT_EQ(dynamic_cast<TRIIsoLinie*>(dynamic_cast<TRDRenderItemNode*>(Doc.Isolinien()->Nodes(0))->RI())->Isolinie(),
              Doc.IsolinienManager()->GetLine(0));
    EXPECT_EQ(log.Count("TNodeWillBeRemoved " + name), 1);
}

TEST_F(PlotInfoRichtungsdatenv3Test, ResetEmptiesTheDocumentAndAnnouncesTheWholeTree)
{
    AddList<TRDLinearNode>(*Doc.Daten(), "L", {TLinear::Create(120, 30)});
    // Each setting is moved away from its starting value, as a reset that forgets one would
    // otherwise pass.
    Doc.Statistik()->SetChecked(true);
    Doc.Diagramm()->SetChecked(false);
    Doc.IsolinienManager()->AddIsoline();
    Doc.SetSelectedDataType(dtPlane);
    Doc.RichtungsStatistik()->SetKonfidenz(99);
    TDocumentLog log(Doc);

    Doc.Reset();
    EXPECT_EQ(Doc.Daten()->Count(), 0);
    EXPECT_EQ(Doc.Isolinien()->Count(), 0);
    EXPECT_EQ(Doc.IsolinienManager()->GetCount(), 0);
    EXPECT_FALSE(Doc.Statistik()->GetChecked());
    EXPECT_TRUE(Doc.Diagramm()->GetChecked());
    EXPECT_EQ(Doc.SelectedDataType(), dtLinear);
    EXPECT_EQ(Doc.RichtungsStatistik()->Konfidenz(), 95);
    EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 0);
    EXPECT_FALSE(Doc.DataIsUnsaved());
    // Compares the entire log: one announcement for the whole tree and none for the single nodes
    // removed on the way.
    EXPECT_EQ(log.Events, std::vector<std::string>{"TTreeHasChanged -"});
    // Planes were selected before, so going back to lines is a change the views have to hear of.
    EXPECT_EQ(log.TypeSignals, 1);
}

TEST_F(PlotInfoRichtungsdatenv3Test, ClosingMoreUpdateBracketsThanOpenedRaisesAndRecovers)
{
    auto* list = AddList<TRDLinearNode>(*Doc.Daten(), "L");
    try
    {
        // Closes an update that was never opened, which takes the document's counter from 0 to -1,
        // the value in the message.
        list->SignalUpdate(false);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "FInsideOnUpdate = -1 in NodeUpdateEvent");
    }
    // The counter is back at 0: the next cascade recomputes as ever.
    list->AddData(TLinear::Create(5, 5));
    list->SetChecked(false);
    EXPECT_TRUE(Doc.GetSelectedLinears(dtLinear).empty());
}

// The extension decides on the kind of list, whatever its case: lin gives lines, pla gives planes,
// and so does an extension such as txt that names neither.
TEST_F(PlotInfoRichtungsdatenv3Test, ImportStrixelMakesOneListNamedAfterTheFile)
{
    QTemporaryDir dir;
    const struct
    {
        const char* FileName;
        const char* NodeClass;
        TDataType Selected;
    } rows[] = {
        {"Steinbruch.pla", "TRDPlaneNode", dtPlane},
        {"Nord.Lin", "TRDLinearNode", dtLinear},
        {"Alt.LIN", "TRDLinearNode", dtLinear},
        {"Sonst.txt", "TRDPlaneNode", dtPlane},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.FileName);
        const QString path = dir.filePath(row.FileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A title line, a plain pair, and a pair with blanks around the numbers and a remark
        // behind them. The title must not become a value and the remark must not spoil its row.
        file.write("Titel\r\n120,35\r\n 40.5, 12.25 Bemerkung\r\n");
        file.close();
        // Has to disappear with the import, which replaces the data instead of adding to it.
        AddList<TRDLinearNode>(*Doc.Daten(), "old");

        Doc.ImportStrixel(path);
        ASSERT_EQ(Doc.Daten()->Count(), 1);
        auto* list = dynamic_cast<TRDLinearListNode*>(Doc.Daten()->Nodes(0));
        ASSERT_NE(list, nullptr);
        EXPECT_STREQ(list->ClassName(), row.NodeClass);
        // completeBaseName() cuts at the last dot and keeps the case, so "Nord.Lin" gives "Nord".
        EXPECT_EQ(list->Name(), QFileInfo(path).completeBaseName().toStdString());
        EXPECT_EQ(list->Values(), (TLinearList{TLinear::Create(120, 35), TLinear::Create(40.5, 12.25)}));
        EXPECT_EQ(Doc.SelectedDataType(), row.Selected);
        EXPECT_EQ(Doc.RichtungsStatistik()->GetCount(), 2);
        EXPECT_TRUE(Doc.FileName().isEmpty());
        EXPECT_TRUE(Doc.DataIsUnsaved());
    }

    // A file that cannot be read leaves the document as it was.
    const QByteArray before = Doc.SaveToBytes();
    EXPECT_ANY_THROW(Doc.ImportStrixel(dir.filePath("fehlt.lin")));
    EXPECT_EQ(Doc.SaveToBytes(), before);
    EXPECT_EQ(Doc.Daten()->Count(), 1);
}

// A long list is worked on by statistics and grid at once: every result must equal the one of
// feeding both the same list one after the other, and each signals once, statistics first.
TEST_F(PlotInfoRichtungsdatenv3Test, LongListGivesTheResultsOfTheSequentialPath)
{
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 random(24);
    // Tenths of a degree as whole numbers: 0 to 3599 stands for azimuths up to 359.9, and 0 to 900
    // below for plunges up to 90.
    std::uniform_int_distribution<int> tenths(0, 3599);
    std::uniform_int_distribution<int> plunge(0, 900);
    TLinearList values;
    for (int i = 0; i < 100000; ++i)
        // Whole degrees and tenths, a cluster near 120/30 and scatter, as measured in the field.
        values.push_back(i % 2 == 0 ? TLinear::Create(120 + (i % 41) / 2.0, 30 + (i % 23) / 10.0)
                                    : TLinear::Create(tenths(random) / 10.0, plunge(random) / 10.0));
    // Starts with a single value and fills the list later, so the long list arrives as one edit
    // after the callbacks below are registered.
    AddList<TRDLinearNode>(*Doc.Daten(), "L", {TLinear::Create(1, 1)});
    std::vector<std::string> order;
    Doc.RichtungsStatistik()->OnChangeBroadcast().RegisterCallback(
        this, [&order](int, TObject*) { order.push_back("statistik"); }, 0);
    Doc.CountingGrid()->OnChangeBroadcast().RegisterCallback(
        this, [&order](int, TObject*) { order.push_back("grid"); }, 0);
    auto* list = dynamic_cast<TRDLinearNode*>(Doc.Daten()->Nodes(0));
    ASSERT_NE(list, nullptr);
    // Passes a copy, since values is needed again for the calculation to compare with.
    list->SetValues(TLinearList(values));
    // The exact sequence: each signals once, and the grid never before the statistics, even if its
    // part of the work ends first.
    EXPECT_EQ(order, (std::vector<std::string>{"statistik", "grid"}));

    TRichtungsStatistik statistik;
    // The second calculation uses the default settings, which are also those of the untouched
    // document.
    statistik.LoadLineare(values, dtLinear);
    TCountingGridRichtungsDaten grid;
    grid.LoadLinearList(values);

    ExpectResultsOf(Doc, values, statistik, grid);
    // The grid keeps the document's list itself, not a copy of it.
    EXPECT_EQ(&Doc.CountingGrid()->List(), &Doc.GetSelectedLinears(dtLinear));
}

// A load counts while the file is read, into the document being loaded; the document that takes
// it over takes statistics and grid as they are. Each must hold what counting the taken-over
// lists afresh gives, with the file's settings, and go on following edits.
TEST_F(PlotInfoRichtungsdatenv3Test, LoadedDocumentsHoldTheResultsOfAFreshCount)
{
    std::mt19937 random(85);
    std::uniform_int_distribution<int> tenths(0, 3599);
    std::uniform_int_distribution<int> plunge(0, 900);
    // Long enough for statistics and grid to work side by side; a cluster and scatter.
    TLinearList lines;
    TLinearList planes;
    // Gives 24000 lines, a third of them scatter and the rest between 200 and 218 degrees, and
    // 6000 planes from every fourth step.
    for (int i = 0; i < 24000; ++i)
    {
        lines.push_back(i % 3 == 0 ? TLinear::Create(tenths(random) / 10.0, plunge(random) / 10.0)
                                   : TLinear::Create(200 + (i % 37) / 2.0, 40 + (i % 29) / 10.0));
        if (i % 4 == 0)
            planes.push_back(TLinear::Create(tenths(random) / 10.0, plunge(random) / 10.0));
    }
    // The document counts planes as poles, so the expected values have to be converted in the same
    // order.
    TLinearList poles;
    for (const TLinear& plane : planes)
        poles.push_back(plane.ToNormal());

    // The saved document: both kinds of list, other confidence and a fixed cap, contour levels.
    TPlotInfoRichtungsdatenv3 saved;
    AddList<TRDLinearNode>(*saved.Daten(), "Lineare", lines);
    AddList<TRDPlaneNode>(*saved.Daten(), "Flächen", planes);
    saved.RichtungsStatistik()->SetKonfidenz(90);
    // Manual mode first, as the size of 2.5 set next would be overruled in automatic mode.
    saved.CountingGrid()->SetKalottenMode(kmManual);
    saved.CountingGrid()->SetKalottenGroesseInProzent(2.5);
    saved.IsolinienManager()->AddIsoline();
    saved.IsolinienManager()->AddIsoline();
    const QByteArray withLines = SaveDocument(saved);
    // The same content is saved a second time with planes selected, so the two files differ in the
    // type that a load has to count.
    saved.SetSelectedDataType(dtPlane);
    const QByteArray withPlanes = SaveDocument(saved);

    QTemporaryDir dir;
    const auto strixel = [&](const char* AName, const TLinearList& AValues)
    {
        QFile file(dir.filePath(AName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Titel\r\n");
        // arg() writes up to six significant digits, which is enough for values such as 359.9.
        for (const TLinear& value : AValues)
            file.write(QStringLiteral("%1,%2\r\n").arg(value.Alpha()).arg(value.Phi()).toUtf8());
        // The file is closed when the lambda returns, so its content is complete before an import
        // opens it by this name.
        return file.fileName();
    };
    const QString linFile = strixel("Nord.lin", lines);
    const QString plaFile = strixel("Nord.pla", planes);

    const struct
    {
        const char* Name;
        // Runs when its step is reached, not when the table is built.
        std::function<void()> Load;
        TDataType Selected;
        // A reference to the lists above, which outlive the table; for planes it is the list of
        // poles.
        const TLinearList& Selection;
        // Each load starts with lines selected, so a document with planes brings one signal and
        // one with lines none.
        int TypeSignals;
    } loads[] = {
        {".od, lines", [&] { LoadDocument(Doc, withLines); }, dtLinear, lines, 0},
        {".od, planes", [&] { LoadDocument(Doc, withPlanes); }, dtPlane, poles, 1},
        {"Strixel lines", [&] { Doc.ImportStrixel(linFile); }, dtLinear, lines, 0},
        {"Strixel planes", [&] { Doc.ImportStrixel(plaFile); }, dtPlane, poles, 1},
    };
    TDocumentLog log(Doc);
    for (const auto& load : loads)
    {
        SCOPED_TRACE(load.Name);
        // Something else counted before, in the other data type.
        Doc.Reset();
        // Planes are selected and lines again, so results of another type exist that a load could
        // wrongly keep.
        AddList<TRDPlaneNode>(*Doc.Daten(), "alt", {TLinear::Create(10, 10), TLinear::Create(20, 80)});
        Doc.SetSelectedDataType(dtPlane);
        Doc.SetSelectedDataType(dtLinear);
        log.Clear();
        load.Load();
        EXPECT_EQ(Doc.SelectedDataType(), load.Selected);
        // The views learn of a data type the loaded document selects.
        EXPECT_EQ(log.TypeSignals, load.TypeSignals);
        // Comes before the full comparison: a wrong number of values ends the test with a short
        // message.
        ASSERT_EQ(Doc.GetSelectedLinears(load.Selected).size(), load.Selection.size());
        ExpectFreshResultsOf(Doc, load.Selection);

        // Statistics and grid follow the first edit after the load.
        auto* first = dynamic_cast<TRDLinearListNode*>(Doc.Daten()->Nodes(0));
        ASSERT_NE(first, nullptr);
        // The first list need not be of the selected type. For the saved document with planes it
        // is the list of lines, and unchecking it has to leave the poles as they are.
        first->SetChecked(false);
        ExpectFreshResultsOf(Doc, Doc.GetSelectedLinears(load.Selected));
        first->SetChecked(true);
        ExpectFreshResultsOf(Doc, load.Selection);
    }
}

// Rows imported into a list, a group or list checked, a data-type switch, a CIS K40 import, a list
// cut, pasted or moved are counted apart from the document before anything changes, and the
// counts taken over: statistics and grid hold what counting afresh gives with the document's
// settings, the selection is what a fresh document selects, each signals once, a change that
// leaves the counted orientations as they were not at all, and a refused value changes nothing.
TEST_F(PlotInfoRichtungsdatenv3Test, ImportedRowsChecksAndATypeSwitchHoldTheResultsOfAFreshCount)
{
    // Long enough for statistics and grid to work side by side; a cluster and scatter.
    TLinearList rows;
    TDataImportContainer table(24000, 2);
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        // Works in whole tenths, so text and number come from the same integer: i = 1 gives 2001,
        // written as "200.1" and computed as 2001 / 10.0. For i = 3 the scatter gives 3 * 7919 %
        // 3600 = 2157, that is 215.7.
        const int azimuth = i % 3 == 0 ? i * 7919 % 3600 : 2000 + i % 370;
        const int plunge = i % 3 == 0 ? i * 13 % 900 : 400 + i % 290;
        table.SetText(i, 0, std::to_string(azimuth / 10) + '.' + std::to_string(azimuth % 10));
        table.SetText(i, 1, std::to_string(plunge / 10) + '.' + std::to_string(plunge % 10));
        rows.push_back(TLinear::Create(azimuth / 10.0, plunge / 10.0));
    }
    // The first row is fine and the second is not, so an import that stores rows as it goes would
    // leave the first one behind.
    TDataImportContainer refused(2, 2);
    refused.SetText(0, 0, "10");
    refused.SetText(0, 1, "20");
    refused.SetText(1, 0, "10000000000000000000");
    refused.SetText(1, 1, "20");
    // Makes sure the azimuth passes as a number. The refusal below is then about the orientation
    // and not about unreadable text.
    ASSERT_TRUE(refused.GetIsFloat(1, 0));

    auto* lines = AddList<TRDLinearNode>(*Doc.Daten(), "Lineare", {TLinear::Create(10, 10)});
    auto* group = AddList<TRDFolderNode>(*Doc.Daten(), "Gruppe");
    auto* planes = AddList<TRDPlaneNode>(*group, "Flächen", {TLinear::Create(90, 40), TLinear::Create(300, 70)});
    auto* unchecked = AddList<TRDLinearNode>(*Doc.Daten(), "Aus", {TLinear::Create(5, 5)});
    unchecked->SetChecked(false);
    Doc.RichtungsStatistik()->SetKonfidenz(90);
    Doc.CountingGrid()->SetKalottenMode(kmManual);
    Doc.CountingGrid()->SetKalottenGroesseInProzent(2.5);
    // Taken now, while the list holds its single value: the first step has to give that value
    // followed by the rows of the table.
    TLinearList appended = lines->Values();
    appended.insert(appended.end(), rows.begin(), rows.end());
    TCISK40Parser k40;
    std::string k40Text = "[pointset]\r\nname=Achsen\r\nselected=TRUE\r\n";
    // 21000 rows in a set that is switched on; the set after it has one row and is switched off,
    // so its value must not be counted.
    for (int i = 0; i < 21000; ++i)
        k40Text += "1 2 " + std::to_string(i * 7 % 360) + ".5 " + std::to_string(i % 90) + " 0 1 1 1\r\n";
    k40Text += "\r\n[pointset]\r\nname=Aus\r\nselected=FALSE\r\n3 4 10.0 20.0 70.0 1 1 1\r\n";
    k40.ParseText(k40Text);
    ASSERT_EQ(k40.List().size(), 2u);
    // Holds a list between being cut and being pasted. It also keeps the cut list alive for the
    // refused import that follows each step.
    std::unique_ptr<TRDBaseNode> cut;

    const struct
    {
        const char* Name;
        // The steps build on each other: each starts from the document that the one before has
        // left, so their order cannot be changed freely.
        std::function<void()> Change;
        // The list whose values are checked after the step, or null where the values are not
        // looked at.
        TRDLinearListNode* List;
        // Values as the list holds them. For a list of planes these are the planes themselves, not
        // their poles.
        TLinearList Values;
        int TypeSignals;
        // Signals of statistics and grid: none where the counted orientations stay.
        int Counts = 1;
    } steps[] = {
        {"lines appended", [&] { Doc.ImportRows(*lines, table, true); }, lines, appended, 0},
        {"lines replaced", [&] { Doc.ImportRows(*lines, table, false); }, lines, rows, 0},
        {"planes selected", [&] { Doc.SetSelectedDataType(dtPlane); }, lines, rows, 1},
        {"planes replaced", [&] { Doc.ImportRows(*planes, table, false); }, planes, rows, 0},
        {"lines selected", [&] { Doc.SetSelectedDataType(dtLinear); }, planes, rows, 1},
        {"unchecked list", [&] { Doc.ImportRows(*unchecked, table, true); }, nullptr, {}, 0},
        {"planes selected again", [&] { Doc.SetSelectedDataType(dtPlane); }, nullptr, {}, 1},
        {"group unchecked", [&] { Doc.SetDataNodeChecked(*group, false); }, nullptr, {}, 0},
        // Inside an unchecked group nothing that counts changes.
        {"list in it unchecked", [&] { Doc.SetDataNodeChecked(*planes, false); }, nullptr, {}, 0, 0},
        // Checking a list checks its group.
        {"list in it checked", [&] { Doc.SetDataNodeChecked(*planes, true); }, nullptr, {}, 0},
        {"lines selected again", [&] { Doc.SetSelectedDataType(dtLinear); }, nullptr, {}, 1},
        {"list checked", [&] { Doc.SetDataNodeChecked(*unchecked, true); }, nullptr, {}, 0},
        {"CIS K40 imported", [&] { Doc.ImportCISK40(k40); }, nullptr, {}, 0},
        {"empty list added",
         [&] { Doc.AddNode(group, TBaseNode::Create<TRDLinearNode>(), planes); },
         nullptr,
         {},
         0,
         0},
        {"lines cut", [&] { cut = Doc.Extract(lines); }, nullptr, {}, 0},
        {"lines pasted into the group", [&] { Doc.AddNode(group, std::move(cut), planes); }, nullptr, {}, 0},
        // Out of the group to the same place in the tree's order: nothing that counts changes.
        {"planes moved out of the group",
         [&] { Doc.MoveNode(*planes, nullptr, unchecked, [&] { return Doc.Extract(planes); }); },
         nullptr,
         {},
         0,
         0},
        {"lines moved to the end",
         [&] { Doc.MoveNode(*lines, nullptr, nullptr, [&] { return Doc.Extract(lines); }); },
         nullptr,
         {},
         0},
        {"empty list cut", [&] { cut = Doc.Extract(group->Nodes(0)); }, nullptr, {}, 0, 0},
        {"planes unchecked", [&] { Doc.SetDataNodeChecked(*planes, false); }, nullptr, {}, 0},
        {"unchecked planes moved into the group",
         [&] { Doc.MoveNode(*planes, group, nullptr, [&] { return Doc.Extract(planes); }); },
         nullptr,
         {},
         0,
         0},
    };
    TDocumentLog log(Doc);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.Name);
        log.Clear();
        step.Change();
        if (step.List != nullptr)
            EXPECT_EQ(step.List->Values(), step.Values);
        EXPECT_EQ(log.TypeSignals, step.TypeSignals);
        EXPECT_EQ(log.StatistikSignals, step.Counts);
        EXPECT_EQ(log.GridSignals, step.Counts);
        // Recomputes from the document's own selection, so this tests the counts; whether the
        // selection itself is right is checked below against a reloaded document.
        ExpectFreshResultsOf(Doc, Doc.GetSelectedLinears(Doc.SelectedDataType()));
        // Depends on the names in the table: the group is unchecked in just these two steps, as
        // checking the list in it checks the group again. Renaming a step has to be followed here.
        EXPECT_EQ(group->GetChecked(),
                  std::string(step.Name) != "group unchecked" && std::string(step.Name) != "list in it unchecked");
        TPlotInfoRichtungsdatenv3 fresh;
        // The reloaded document gathers its selection anew from the tree. Both types are compared,
        // so a list kept out of date for the type not selected shows as well.
        LoadDocument(fresh, SaveDocument(Doc));
        for (const TDataType type : {dtLinear, dtPlane})
            EXPECT_EQ(Doc.GetSelectedLinears(type), fresh.GetSelectedLinears(type)) << type;

        // A refused value leaves the document as it was, without a word.
        const QByteArray before = SaveDocument(Doc);
        log.Clear();
        // Is tried after each step, also while the list is cut out of the document; it has to be
        // refused there in the same way.
        EXPECT_THROW(Doc.ImportRows(*lines, refused, true), EInvalidOrientation);
        EXPECT_EQ(SaveDocument(Doc), before);
        EXPECT_TRUE(log.Events.empty());
        // The refusal has to come before the first signal: views must not be told of a change that
        // is then taken back.
        EXPECT_EQ(log.StatistikSignals + log.GridSignals, 0);
        fresh.SetDataIsUnsavedAndSignal(false);
    }
    Doc.SetDataIsUnsavedAndSignal(false);
}

} // namespace
