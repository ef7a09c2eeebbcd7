/*
 * Checks how a grid manager ties a TDrawGrid to a list of items, and how the grid inputs judge
 * typed text. Tests on the fixture first attach Source with SetDataSource; clicks and keys on Grid
 * then reach the overrides of TItemGridManager, and selection changes come back through a callback
 * into Selected. Grid rows start at 1 below the header while data rows start at 0, so grid row 3
 * is Items[2]. The other tests build their own grid or input, for the ownership of the grid's
 * events, for validation and for loading.
 */
#include "UI/Base/GridManagerBase.h"

#include "LocaleGuard.h"
#include "UI/Base/GridTestSupport.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Derives from TObject so that GetElement can hand it out and the selection callback can deliver
// it as payload.
class TItem : public TObject
{
public:
    TItem(std::string AName, bool AChecked) : Name(std::move(AName)), Checked(AChecked) {}
    const char* ClassName() const override { return "TItem"; }
    std::string Name;
    bool Checked;
};

using TItems = std::vector<std::unique_ptr<TItem>>;

// A list of items with a check-box column and a delete button column; its element lookup is
// strict, as the grids of the program's lists are.
class TItemGridManager : public TGridManagerBase
{
public:
    explicit TItemGridManager(TDrawGrid* AGrid) : TGridManagerBase(AGrid) {}

    // Null while no source, or one of another type, is attached. The checked cast comes first, so
    // Source() may then cast statically; GetDataCount turns the null into 0 rows.
    TItems* Items() const { return dynamic_cast<TItemsSource*>(DataSource()) ? &Source()->Items : nullptr; }

    struct TItemsSource : public TObject
    {
        const char* ClassName() const override { return "TItemsSource"; }
        TItems Items;
    };

    int GetDataCount() const override { return Items() != nullptr ? int(Items()->size()) : 0; }
    // at() throws for a row outside the list, so a manager that looks up an element for the
    // new-row line fails the test instead of passing unnoticed.
    TObject* GetElement(int ADataIndex) const override { return Items()->at(std::size_t(ADataIndex)).get(); }
    std::string GetAsText(int ADataRow, int ADataCol) const override
    {
        // The column is ignored: the name is the text of both columns. Rows without data go to the
        // base class, which keeps at() from throwing.
        return IsDataRow(ADataRow) ? Items()->at(std::size_t(ADataRow))->Name
                                   : TGridManagerBase::GetAsText(ADataRow, ADataCol);
    }
    TCheckBoxState GetChecked(int ADataRow, int ADataCol) const override
    {
        if (!IsDataRow(ADataRow))
            return TGridManagerBase::GetChecked(ADataRow, ADataCol);
        return Items()->at(std::size_t(ADataRow))->Checked ? cbChecked : cbUnchecked;
    }
    void SetChecked(int ADataRow, int, bool ANewValue) override
    {
        if (IsDataRow(ADataRow))
            Items()->at(std::size_t(ADataRow))->Checked = ANewValue;
    }
    // The column comes first here, unlike in the other overrides. Column 1 is the delete button;
    // erasing destroys the item, so pointers to it held elsewhere dangle afterwards.
    void ButtonClick(int ADataCol, int ADataRow) override
    {
        if (ADataCol == 1 && IsDataRow(ADataRow))
            Items()->erase(Items()->begin() + ADataRow);
    }

private:
    TItemsSource* Source() const { return static_cast<TItemsSource*>(DataSource()); }
};

class GridManagerBase : public testing::Test
{
protected:
    GridManagerBase()
    {
        Grid.setObjectName("edData");
        Grid.SetColumns({TGridColumn{"Aktiv", taCenter, cbsCheckboxColumn, 60},
                         TGridColumn{"Entfernen", taLeftJustify, cbsButtonColumn, 80}});
        // Attached before the manager exists, so the model changes the manager makes are checked
        // too. In Fatal mode a breach of the model's rules aborts the run.
        Tester = std::make_unique<QAbstractItemModelTester>(Grid.model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        Manager = std::make_unique<TItemGridManager>(&Grid);
        for (const char* name : {"a", "b", "c"})
            Source.Items.push_back(std::make_unique<TItem>(name, true));
        // Records the payload of each signal; a null entry means that the selected row has no
        // element.
        Manager->SelectionHasChanged().RegisterCallback(
            this, [this](int, TObject* APayload) { Selected.push_back(APayload); }, 0);
        Grid.resize(300, 300);
        Grid.show();
    }

    TBeepCounter Beeps;
    TItemGridManager::TItemsSource Source;
    // Borrowed pointers, in the order of the signals. Compare them, but don't dereference one
    // whose item may have been deleted.
    std::vector<TObject*> Selected;
    TDrawGrid Grid;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    // Declared after Grid and therefore destroyed before it: the manager gives the grid's events
    // back when it goes.
    std::unique_ptr<TItemGridManager> Manager;
};

// The name doubles as the start of the expected exception text, so it must match the event's
// spelling exactly.
struct TEventCase
{
    const char* Name;
    std::function<void(TDrawGrid&)> Take;
    // Sees only that a handler is set, not whose it is.
    std::function<bool(const TDrawGrid&)> IsTaken;
};

// Each event, taken by somebody else, and how to see that it is taken.
std::vector<TEventCase> EventCases()
{
// One argument yields the name, the member that is set and the member that is read, so the three
// cannot drift apart. The variadic part carries the handler's parameter list with its commas.
#define VLT_EVENT_CASE(EVENT, ...)                                                                                     \
    TEventCase                                                                                                         \
    {                                                                                                                  \
#EVENT, [](TDrawGrid & AGrid) { AGrid.EVENT = [](__VA_ARGS__) {}; }, [](const TDrawGrid& AGrid)                \
        { return bool(AGrid.EVENT); }                                                                                  \
    }
    // The last entry has a special part: the refusal test takes it in addition to each earlier
    // one, so it has to be an event the manager checks after all the others.
    return {
        VLT_EVENT_CASE(OnDrawCell, TDrawGrid*, int, int, const QRect&, TCanvas&),
        VLT_EVENT_CASE(OnButtonClick, TDrawGrid*, int, int),
        VLT_EVENT_CASE(OnGetCheckboxState, TDrawGrid*, int, int, TCheckBoxState&),
        VLT_EVENT_CASE(OnSetCheckboxState, TDrawGrid*, int, int, TCheckBoxState),
        VLT_EVENT_CASE(OnAfterSelection, TDrawGrid*, int, int),
        VLT_EVENT_CASE(OnBeforeSelection, TDrawGrid*, int, int),
        VLT_EVENT_CASE(OnKeyDown, TDrawGrid*, int&, Qt::KeyboardModifiers),
        VLT_EVENT_CASE(OnGetEditText, TDrawGrid*, int, int, std::string&),
        VLT_EVENT_CASE(OnSetEditText, TDrawGrid*, int, int, const std::string&),
        VLT_EVENT_CASE(OnSelection, TDrawGrid*, int, int),
        VLT_EVENT_CASE(OnSelectCell, TDrawGrid*, int, int, bool&),
        VLT_EVENT_CASE(OnDragOver, TDrawGrid*, TObject*, int, int, bool&),
        VLT_EVENT_CASE(OnDragDrop, TDrawGrid*, TObject*, int, int),
    };
#undef VLT_EVENT_CASE
}

TEST(GridManagerBaseEvents, ATakenEventRefusesTheGridAndKeepsItsOwner)
{
    const std::vector<TEventCase> cases = EventCases();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].Name);
        TDrawGrid grid;
        cases[i].Take(grid);
        // A later event taken too does not change which one is reported.
        if (i + 1 < cases.size())
            cases.back().Take(grid);
        try
        {
            TGridManagerBase manager(&grid);
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& E)
        {
            EXPECT_EQ(std::string(E.what()), std::string(cases[i].Name) + " bereits zugewiesen.");
        }
        // A refused manager must leave no handler of its own behind. For i = 0 just the first and
        // the last event are taken; for the last i, that one alone.
        for (std::size_t j = 0; j < cases.size(); ++j)
            EXPECT_EQ(cases[j].IsTaken(grid), j == i || (j + 1 == cases.size() && i + 1 < cases.size()))
                << cases[j].Name;
    }
}

TEST(GridManagerBaseEvents, EventsAreFreeAgainAfterTheManager)
{
    TDrawGrid grid;
    {
        TGridManagerBase manager(&grid);
        for (const TEventCase& event : EventCases())
            EXPECT_TRUE(event.IsTaken(grid)) << event.Name;
        // Even without a data source one row remains below the header.
        EXPECT_EQ(grid.RowCount(), 2);
        EXPECT_TRUE(grid.HasOption(goColSizing));
    }
    for (const TEventCase& event : EventCases())
        EXPECT_FALSE(event.IsTaken(grid)) << event.Name;
    // Construction throws if an event is still taken, so getting past this line proves that the
    // grid can be managed again.
    TGridManagerBase second(&grid);
}

TEST_F(GridManagerBase, EditModeCountsAndRefusesLeavingTooOften)
{
    Manager->SetDataSource(&Source);
    // Starts away from row 1, so that a mere repaint (row stays 3) can be told from attaching anew
    // (row goes back to 1).
    Grid.MoveTo(0, 3);
    Manager->EnterEditMode();
    EXPECT_TRUE(Manager->InsideEditMode());
    // Inside edit mode the data's change signals only repaint.
    Manager->ReloadDataSource();
    EXPECT_EQ(Grid.Row(), 3);
    Manager->LeaveEditMode();
    Manager->ReloadDataSource();
    EXPECT_EQ(Grid.Row(), 1) << "outside edit mode the source is attached anew";

    try
    {
        Manager->LeaveEditMode();
        ADD_FAILURE() << "no exception";
    }
    catch (const EGridException& E)
    {
        EXPECT_STREQ(E.what(), "Zu oft LeaveEditmode aufgerufen");
    }
    // The refused call was counted all the same: it took the counter from 0 to -1, and this call
    // brings it to 0, which is not yet inside edit mode.
    Manager->EnterEditMode();
    EXPECT_FALSE(Manager->InsideEditMode()) << "the counter stayed below zero";
}

TEST_F(GridManagerBase, CheckBoxesFollowTheDataAndToggle)
{
    Manager->SetDataSource(&Source);
    // Changed behind the manager's back, without a signal: the state read below must come from the
    // item itself, not from a copy made on attaching.
    Source.Items[1]->Checked = false;
    // The model has no header row, so grid row 2 is model row 1.
    const auto state = [this](int ARow) { return Grid.model()->index(ARow - 1, 0).data(Qt::CheckStateRole); };
    EXPECT_EQ(state(1), Qt::Checked);
    EXPECT_EQ(state(2), Qt::Unchecked);

    ClickCell(Grid, 0, 2);
    EXPECT_TRUE(Source.Items[1]->Checked);
    EXPECT_EQ(Grid.Row(), 2) << "a check box is clicked where the cursor goes";
    QTest::keyClick(&Grid, Qt::Key_Space);
    EXPECT_FALSE(Source.Items[1]->Checked);

    // The new-row line has no data: its box is greyed.
    PressKey(Grid, Qt::Key_Down);
    PressKey(Grid, Qt::Key_Down);
    ASSERT_EQ(Grid.Row(), 4);
    EXPECT_EQ(state(4), Qt::PartiallyChecked);
    EXPECT_EQ(Beeps.Count, 0);
}

TEST_F(GridManagerBase, NewRowLineHasNoElement)
{
    Manager->SetDataSource(&Source);
    Grid.MoveTo(0, 3);
    ASSERT_EQ(Selected.back(), Source.Items[2].get());
    // Down on the last row adds the new-row line and selects it: there is nothing to look up.
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.Row(), 4);
    EXPECT_EQ(Selected.back(), nullptr);
    // Row 17 is far beyond the three items; the signal must deliver null without calling the
    // strict lookup.
    Manager->SignalSelectionHasChanged(17);
    EXPECT_EQ(Selected.back(), nullptr);

    // Deleting under the cursor leaves it on a row that still exists.
    Grid.MoveTo(0, 3);
    // Grid row 3 is data row 2, so item "c" goes. Two items and the header leave 3 rows, and the
    // cursor moves up to row 2, item "b".
    ClickCell(Grid, 1, 3);
    EXPECT_EQ(Source.Items.size(), 2u);
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Grid.Row(), 2);
    EXPECT_EQ(Selected.back(), Source.Items[1].get());
}

TEST_F(GridManagerBase, ANewSourceStartsOnItsFirstRow)
{
    Manager->SetDataSource(&Source);
    Grid.MoveTo(0, 3);
    TItemGridManager::TItemsSource other;
    other.Items.push_back(std::make_unique<TItem>("x", false));
    Manager->SetDataSource(&other);
    EXPECT_EQ(Grid.Row(), 1);
    EXPECT_EQ(Manager->GridInput()->CurrentDataRow(), 0);
    EXPECT_EQ(Grid.RowCount(), 2);
    // Column 1 is the button column; it shows "x" because the items' text is the same in each
    // column.
    EXPECT_EQ(CellText(Grid, 1, 1), "x");
}

struct TInputCase
{
    const char* Text;
    bool AzimutTaken; // qkAzimuth takes it
    bool DipTaken;    // qkDip takes it
    bool Number;      // a number at all: what a list that keeps values outside marked takes
};

// Azimuth and dip are read as their quantities read them, in the user's notation; a list that
// keeps values outside marked takes any number, as its paste does. Typing "12.5" was refused where
// a paste kept it.
TEST(GridInputLinear, ReadsAzimuthAndDipAsTheirQuantities)
{
    // Fixes the point as decimal separator, so that "1.5" is a number and "1,5" is not, whatever
    // the machine's settings.
    const TLocaleGuard notation(QLocale::c());
    // The rows mark the borders: azimuth takes 359.6 but not 360, dip takes 90 but not 91. The
    // literal with hex escapes is split because the digit 5 would otherwise be read as part of the
    // last escape.
    const TInputCase cases[] = {
        {"", false, false, false},
        {"0", true, true, true},
        {"90", true, true, true},
        {"91", true, false, true},
        {"-1", false, false, true},
        {"400", false, false, true},
        {" 12", true, true, true},
        {"1.5", true, true, true},
        {"359.6", true, false, true},
        {"360", false, false, true},
        {"1e2", true, false, true},
        {"\xE2\x88\x92"
         "5",
         false, false, true},
        {"abc", false, false, false},
        {"1,5", false, false, false},
        {"-2147483647", false, false, true},
        {"2147483648", false, false, false},
    };
    for (const bool keepsOutside : {false, true})
    {
        TGridInputLinear input(keepsOutside);
        for (const TInputCase& row : cases)
        {
            SCOPED_TRACE(std::string(row.Text) + (keepsOutside ? ", kept outside" : ", refused outside"));
            input.SetData(0, row.Text);
            input.SetData(1, row.Text);
            // For "91" a list that refuses values outside takes the azimuth but not the dip, so
            // the complete input is invalid; a list that keeps them takes both.
            const bool azimuth = keepsOutside ? row.Number : row.AzimutTaken;
            const bool dip = keepsOutside ? row.Number : row.DipTaken;
            EXPECT_EQ(input.IsInputValid(0), azimuth);
            EXPECT_EQ(input.IsInputValid(1), dip);
            EXPECT_EQ(input.IsCompleteInputValid(), azimuth && dip);
            EXPECT_FALSE(input.IsInputValid(2));
        }
        EXPECT_EQ(input.InputRule(0), Quantity(qkAzimuth).Rule());
        EXPECT_EQ(input.InputRule(1), Quantity(qkDip).Rule());
        input.SetData(0, "12.5");
        EXPECT_EQ(input.Value(0), 12.5);
        // There is no column 2: the text is dropped and reads back empty, while the 12.5 in column
        // 0 keeps the input from being empty.
        input.SetData(2, "5");
        EXPECT_EQ(input.GetData(2), "");
        EXPECT_FALSE(input.IsCompleteEmpty());
        input.SetToDefaults();
        EXPECT_TRUE(input.IsCompleteEmpty());
    }
}

TEST(GridInputBase, LoadsOnlyAChangedRow)
{
    TGridInputNone input;
    std::vector<int> loaded;
    input.SetOnLoadInput([&loaded](TGridInputBase*, int ADataRow) { loaded.push_back(ADataRow); });
    // A fresh input already stands on row 0, so this is no change and loads nothing; of the two
    // calls with 3, the first alone loads.
    input.SetCurrentDataRow(0);
    input.SetCurrentDataRow(3);
    input.SetCurrentDataRow(3);
    EXPECT_EQ(loaded, (std::vector<int>{3}));
}

} // namespace
