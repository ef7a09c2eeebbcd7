/*
 * Drives the two eigenvalue grid managers through simulated keys, clicks and drops on a TDrawGrid
 * and checks what reaches the model behind them. The fixture tests hand a TEVLinearNode to the
 * data manager with SetDataSource, act on the grid and read the set back through Values, so they
 * see what was stored and not just what was painted. The later tests fill a TPlotInfoEigenwerte
 * and compare the result grid with its RenderConfigs. Grid row 0 is the header: a click on grid
 * row 1 concerns value 0, while the manager's own methods count from 0.
 */
#include "UI/Eigenwerte/GridManagerEigenwerte.h"

#include "LocaleGuard.h"
#include "Mathematik/DataImportContainer.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

using TPairs = std::vector<std::pair<double, double>>;

// Flattens a set into azimuth and dip pairs so that one EXPECT_EQ covers count, order and values.
// The exact comparison of doubles works because the tests expect whole degrees.
TPairs Values(const TEVDataNode& ANode)
{
    TPairs result;
    for (const TLinear& value : ANode.Values())
        result.emplace_back(value.Alpha(), value.Phi());
    return result;
}

// Members are destroyed in reverse order of declaration, so the manager is gone before the grid it
// was built on. Keep Grid declared ahead of Manager.
class GridManagerEigenwerteData : public testing::Test
{
protected:
    // Leaves the manager without a data source. Each test calls SetDataSource itself and can fill
    // the set first or try the grid with nothing shown.
    GridManagerEigenwerteData()
    {
        Grid.setObjectName("edData");
        SetupRichtungsdatenGridColumns(Grid);
        Manager = std::make_unique<TGridManagerEigenwerteData>(&Grid);
        Grid.resize(320, 400);
        Set = TBaseNode::Create<TEVLinearNode>();
    }

    void SetUp() override
    {
        Grid.show();
        Grid.activateWindow();
        // Key events need the active window. The check sits in SetUp because a fatal assertion
        // returns from its function, which a constructor does not allow; when it fails, the test
        // body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
    }

    TBeepCounter Beeps;
    TDrawGrid Grid;
    std::unique_ptr<TGridManagerEigenwerteData> Manager;
    std::unique_ptr<TEVLinearNode> Set;
};

TEST_F(GridManagerEigenwerteData, TypedValuesAreAppendedAndEdited)
{
    Manager->SetDataSource(Set.get());
    EXPECT_TRUE(Grid.HasOption(goDrawFocusSelected));
    // The set is empty, so typing starts a new value. No click separates the two numbers: the
    // first Return has to carry the input on from the azimuth cell to the dip cell.
    TypeText(Grid, "120");
    PressKey(Grid, Qt::Key_Return);
    TypeText(Grid, "30");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*Set), (TPairs{{120, 30}}));

    // Typing into the dip cell keeps the azimuth; into the azimuth cell the dip. A set keeps whole
    // degrees: 30.4 is 30 from the start.
    Set->SetData(0, TLinear::Create(120, 30.4));
    EXPECT_EQ(Values(*Set), (TPairs{{120, 30}}));
    ClickCell(Grid, 1, 1);
    TypeText(Grid, "45");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*Set), (TPairs{{120, 45}}));
    // Puts the dip back from 45 to 30, so the azimuth edit below shows that it leaves the other
    // cell's value alone.
    Set->SetData(0, TLinear::Create(120, 30.4));
    ClickCell(Grid, 0, 1);
    TypeText(Grid, "200");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*Set), (TPairs{{200, 30}}));
    EXPECT_EQ(CellText(Grid, 1, 1), "30");
    EXPECT_EQ(Beeps.Count, 0);
}

// A decimal typed is taken as a pasted one is: rounded to the whole degree the set keeps, and the
// user told; a dip past 90 stays past 90, red. Typing "120,6" was refused where a paste kept it.
TEST_F(GridManagerEigenwerteData, TypedDecimalsAreRoundedAndToldAsPastedOnesAre)
{
    // Makes the comma the decimal separator for the typed numbers.
    const TLocaleGuard notation(GermanLocale());
    const TScriptedDialogs dialogs;
    Manager->SetDataSource(Set.get());
    TypeText(Grid, "120,6");
    PressKey(Grid, Qt::Key_Return);
    TypeText(Grid, "90,4");
    PressKey(Grid, Qt::Key_Return);
    // 120.6 goes to the nearest degree, 121. 90.4 must not become 90, which would turn an invalid
    // dip into a valid one, so it is expected as 91.
    EXPECT_EQ(Values(*Set), (TPairs{{121, 91}}));
    EXPECT_TRUE(Set->GetError());
    EXPECT_EQ(CellText(Grid, 1, 1), "91");
    EXPECT_TRUE(FilledRed(Grid, 1, 1));
    // Both numbers were rounded, yet a single message is expected for the one direction. This is
    // an ASSERT because back() on an empty list would be undefined.
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Calls().back().Text, QStringLiteral("Eine Richtung wurde auf ganze Grad gerundet."));

    // A whole value is taken without a word.
    ClickCell(Grid, 0, 1);
    TypeText(Grid, "200");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*Set), (TPairs{{200, 91}}));
    EXPECT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(Beeps.Count, 0);
}

TEST_F(GridManagerEigenwerteData, InvalidValuesShowRedAndTheDeleteButtonRemovesThem)
{
    // 360 lies outside the azimuth range while its dip of 10 is fine, so just one cell of the
    // first row may turn red.
    Set->AddValues({TLinear::Create(360, 10), TLinear::Create(20, 30)});
    Manager->SetDataSource(Set.get());
    // Returns the colour of the first fill drawn for a cell, or -1 if nothing was filled. An
    // unfilled cell therefore passes the "not red" checks and fails the "red" one.
    const auto brush = [&](int ACol, int ARow)
    {
        const auto rects = DrawCell(Grid, ACol, ARow, coFillRect);
        return rects.empty() ? TGraphicsColor(-1) : rects.front().Brush.Color;
    };
    EXPECT_EQ(brush(0, 1), TGraphicsColor(0x0000FF));
    EXPECT_NE(brush(1, 1), TGraphicsColor(0x0000FF));
    EXPECT_NE(brush(0, 2), TGraphicsColor(0x0000FF));

    // Taken while the invalid value is still in the set, so that removing it has to change the
    // largest eigenvalue.
    const double before = Set->GetRenderLinear()->GetSMax();
    ClickCell(Grid, 2, 1);
    EXPECT_EQ(Values(*Set), (TPairs{{20, 30}}));
    EXPECT_NE(Set->GetRenderLinear()->GetSMax(), before) << "the tensor is recomputed";
}

TEST_F(GridManagerEigenwerteData, RowsThatShowNoValueIgnoreEdits)
{
    Set->Add(TLinear::Create(10, 20));
    Manager->SetDataSource(Set.get());
    // The set holds one value, so index 5 lies past the end and -1 before the start. Both must
    // leave the set unchanged.
    EXPECT_NO_THROW(Manager->UpdateData(5, 0));
    EXPECT_NO_THROW(Manager->ButtonClick(2, 5));
    EXPECT_NO_THROW(Manager->UpdateData(-1, 1));
    EXPECT_EQ(Values(*Set), (TPairs{{10, 20}}));
    EXPECT_EQ(Manager->GetAsText(-1, 0), "");

    // Without a set nothing is editable and nothing is shown.
    std::unique_ptr<TEVFolderNode> folder = TBaseNode::Create<TEVFolderNode>();
    // A folder is accepted as a source but has no values of its own, so the manager reports no
    // data node and turns editing off.
    Manager->SetDataSource(folder.get());
    EXPECT_EQ(Manager->DataNode(), nullptr);
    EXPECT_EQ(Manager->GetDataCount(), 0);
    EXPECT_FALSE(Grid.HasOption(goEditing));
}

TEST_F(GridManagerEigenwerteData, DroppedTableIsImportedWhileASetIsShown)
{
    const auto drop = [&](bool ACtrl)
    {
        // Two tab-separated lines give two directions. The data is built anew for each drop, and
        // the result tells whether the grid took it.
        TDDIMimeData data(std::make_unique<TDDISpreadsheetSelection>(
            nullptr, std::make_unique<TDataImportContainer>("10\t20\r\n30\t40")));
        return DropAt(Grid.viewport(), data, Grid.CellRect(0, 1).center(),
                      ACtrl ? Qt::ControlModifier : Qt::NoModifier);
    };
    EXPECT_FALSE(drop(false)) << "no set shown";
    Set->Add(TLinear::Create(1, 2));
    Manager->SetDataSource(Set.get());
    EXPECT_TRUE(drop(false));
    // Without Ctrl the table replaces the content: the earlier value 1/2 is gone.
    EXPECT_EQ(Values(*Set), (TPairs{{10, 20}, {30, 40}}));
    EXPECT_TRUE(drop(true));
    // With Ctrl the table is appended, 2 + 2 = 4.
    EXPECT_EQ(Set->GetCount(), 4);
}

TEST(GridManagerEigenwerteWerte, ListsTheDrawnConfigurationsAndBroadcastsTheSelected)
{
    TPlotInfoEigenwerte doc;
    doc.Reset();
    TDrawGrid grid;
    grid.setObjectName("edEigenwerte");
    SetupEigenwertGridColumns(grid);
    TGridManagerEigenwerteWerte manager(&grid);
    grid.resize(400, 300);
    grid.show();

    std::unique_ptr<TEVLinearNode> node = TBaseNode::Create<TEVLinearNode>();
    node->SetName("L");
    node->SetUseInCalculations(true);
    node->AddValues({TLinear::Create(10, 80), TLinear::Create(12, 85), TLinear::Create(200, 88)});
    // Taken before the move below empties the unique_ptr; from then on the document owns the node.
    TEVLinearNode* set = node.get();
    doc.AddNode(nullptr, std::move(node));
    set->GetRenderLinear()->SetShow(true);
    manager.SetDataSource(&doc);
    ASSERT_EQ(manager.GetDataCount(), int(doc.RenderConfigs().size()));
    ASSERT_GE(manager.GetDataCount(), 1);
    // The row is looked up, so the test does not depend on the order of RenderConfigs. A missing
    // configuration would give row == size, and the GetElement check below would fail.
    const int row = int(std::find(doc.RenderConfigs().begin(), doc.RenderConfigs().end(), set->GetRenderLinear()) -
                        doc.RenderConfigs().begin());
    TRCEigenValueBase* config = set->GetRenderLinear();
    EXPECT_EQ(manager.GetAsText(row, 0), std::to_string(row + 1));
    EXPECT_EQ(manager.GetAsText(row, 1), "L");
    EXPECT_EQ(manager.GetAsText(row, 2), Format("%.2f", {config->GetSMin()}));
    EXPECT_EQ(manager.GetAsText(row, 4), Format("%.2f", {config->GetSMax()}));
    EXPECT_EQ(manager.GetAsText(-1, 1), "");
    EXPECT_EQ(manager.GetElement(row), config);
    EXPECT_EQ(grid.Column(0).Title, "Nr");
    EXPECT_EQ(grid.Column(4).Title, "E3");
    EXPECT_EQ(manager.GetElement(manager.GetDataCount()), nullptr);
    EXPECT_FALSE(grid.HasOption(goEditing));

    TObject* selected = nullptr;
    // Keeps the payload of the last selection event, which must be the configuration itself and
    // not its row number.
    manager.SelectionHasChanged().RegisterCallback(
        &selected, [&](int, TObject* APayload) { selected = APayload; }, 0);
    ClickCell(grid, 1, row + 1);
    EXPECT_EQ(selected, config);

    manager.SetDataSource(nullptr);
    EXPECT_EQ(manager.GetDataCount(), 0);
}

// The name column follows the widest drawn name through renames, though each name is measured once.
TEST(GridManagerEigenwerteWerte, TheNameColumnFollowsTheWidestNameThroughRenames)
{
    TPlotInfoEigenwerte doc;
    doc.Reset();
    TDrawGrid grid;
    SetupEigenwertGridColumns(grid);
    TGridManagerEigenwerteWerte manager(&grid);
    std::vector<TEVLinearNode*> sets;
    for (const char* name : {"A", "B"})
    {
        auto node = TBaseNode::Create<TEVLinearNode>();
        node->SetName(name);
        node->SetUseInCalculations(true);
        node->AddValues({TLinear::Create(10, 80), TLinear::Create(200, 88)});
        node->GetRenderLinear()->SetShow(true);
        sets.push_back(static_cast<TEVLinearNode*>(doc.AddNode(nullptr, std::move(node))));
    }
    // Measures with the grid's own font, so the check holds for whatever font the platform
    // supplies.
    const auto fits = [&grid](const char* AName)
    { return grid.columnWidth(1) >= grid.fontMetrics().horizontalAdvance(AName); };
    manager.SetDataSource(&doc);
    const int narrow = grid.columnWidth(1);

    const char* const longName = "Schieferung der nördlichen Scholle";
    sets[1]->SetName(longName);
    // Passing the same document again makes the grid take up the new name.
    manager.SetDataSource(&doc);
    EXPECT_TRUE(fits(longName));
    EXPECT_GT(grid.columnWidth(1), narrow);

    sets[1]->SetName("B");
    manager.SetDataSource(&doc);
    // Going back to exactly the old width shows that the long name's measurement no longer counts
    // after the rename.
    EXPECT_EQ(grid.columnWidth(1), narrow);
}

} // namespace
