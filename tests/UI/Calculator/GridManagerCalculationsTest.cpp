/*
 * Tests two managers that tie a drawing grid to a list, one for lines and one for triplets of
 * vectors. Typed cells and dropped tables travel through the grid into the list, and the list's
 * content comes back as cell text. A manager takes part once it has its data source. Each test
 * declares the list before the manager, so the manager is destroyed first.
 */
#include "UI/Calculator/GridManagerCalculations.h"

#include "UI/Base/GridTestSupport.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds drag data from text with tabs between columns and CR LF between rows:
// "100\t10\r\n200\t20" makes two lines. A caller may dereference the result in the call itself, as
// the temporary lives until that statement ends.
std::unique_ptr<TDDIMimeData> TableDrag(const char* AText)
{
    return std::make_unique<TDDIMimeData>(
        std::make_unique<TDDISpreadsheetSelection>(nullptr, std::make_unique<TDataImportContainer>(AText)));
}

class GridManagerCalculations : public testing::Test
{
protected:
    void SetUp() override
    {
        for (TDrawGrid* grid : {&ListGrid, &TripletGrid})
        {
            grid->SetFixedCols(0);
            grid->resize(500, 300);
            grid->show();
        }
        ListGrid.SetColumns({TGridColumn{{}, taRightJustify, cbsAuto, 60}, TGridColumn{{}, taRightJustify, cbsAuto, 60},
                             TGridColumn{{}, taLeftJustify, cbsButtonColumn, 60}});
        // Three vectors of three coordinates make nine value columns; the button column for
        // deleting comes behind them.
        std::vector<TGridColumn> columns(9, TGridColumn{{}, taRightJustify, cbsAuto, 45});
        columns.push_back(TGridColumn{{}, taLeftJustify, cbsButtonColumn, 45});
        TripletGrid.SetColumns(columns);
        // Watches the triplet grid's model during each test and aborts at the first inconsistent
        // signal or index.
        Tester = std::make_unique<QAbstractItemModelTester>(TripletGrid.model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        TripletGrid.activateWindow();
        // Typed keys need an active window. A failed wait ends SetUp with a fatal failure, and
        // GoogleTest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&TripletGrid));
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    TBeepCounter Beeps;
    TDrawGrid ListGrid;
    TDrawGrid TripletGrid;
    // Declared after the grids and so destroyed before them, while the model it watches still
    // exists.
    std::unique_ptr<QAbstractItemModelTester> Tester;
};

TEST_F(GridManagerCalculations, ListGridEditsDeletesAndTakesDrops)
{
    TLinearListWithNotifications list;
    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    TGridManagerLinearList manager(&ListGrid, true);
    manager.SetDataSource(&list);
    // Return after the first value moves on; after the second the row is complete and enters the
    // list as 120/35.
    TypeText(ListGrid, "120");
    PressKey(ListGrid, Qt::Key_Return);
    TypeText(ListGrid, "35");
    PressKey(ListGrid, Qt::Key_Return);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), TLinear::Create(120, 35));

    const QPoint target = ListGrid.CellRect(0, 1).center();
    // Typing has already reported changes, so the count starts anew for the drops.
    changes = 0;
    ASSERT_TRUE(DropAt(ListGrid.viewport(), *TableDrag("100\t10\r\n200\t20"), target));
    // A plain drop replaces the content: 120/35 is gone and the two dropped lines remain.
    EXPECT_EQ(list.List(), (TLinearList{TLinear::Create(100, 10), TLinear::Create(200, 20)}));
    ASSERT_TRUE(DropAt(ListGrid.viewport(), *TableDrag("300\t30"), target, Qt::ControlModifier));
    EXPECT_EQ(list.Count(), 3) << "Ctrl appends";
    EXPECT_EQ(changes, 2) << "one change a drop";

    // Presses the delete button of the third line, the one that was appended with Ctrl.
    manager.ButtonClick(2, 2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(manager.GridInput()->IsCompleteEmpty());
}

TEST_F(GridManagerCalculations, ResultGridIsReadOnlyAndRefusesDrops)
{
    TLinearListWithNotifications result;
    result.Add(TLinear::Create(10, 20));
    TGridManagerLinearList manager(&ListGrid, false);
    manager.SetDataSource(&result);
    // The false given to the manager takes editing away from the grid: typing opens no editor and
    // a drop is refused, while the values are still shown.
    EXPECT_FALSE(ListGrid.HasOption(goEditing));
    EXPECT_EQ(CellText(ListGrid, 1, 1), "20");
    TypeText(ListGrid, "5");
    EXPECT_EQ(ListGrid.Editor(), nullptr);
    EXPECT_FALSE(DropAt(ListGrid.viewport(), *TableDrag("100\t10"), ListGrid.CellRect(0, 1).center()));
    EXPECT_EQ(result.List(), (TLinearList{TLinear::Create(10, 20)}));
}

TEST_F(GridManagerCalculations, TripletsAreTypedAndShownInTheUsersNotation)
{
    struct TCase
    {
        QLocale Locale;
        const char* Typed;
        bool Accepted;
        const char* Shown;
    };
    // Each language accepts its own decimal sign and refuses the other one; neither is quietly
    // read as a different number.
    const TCase cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "1,5", true, "1,5"},
        {QLocale(QLocale::German, QLocale::Germany), "1.5", false, ""},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.5", true, "1.5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,5", false, ""},
    };
    for (const TCase& c : cases)
    {
        QLocale::setDefault(c.Locale);
        TVectorTripletList list;
        TGridManagerVectorTriplet manager(&TripletGrid);
        manager.SetDataSource(&list);
        TypeText(TripletGrid, c.Typed);
        PressKey(TripletGrid, Qt::Key_Return);
        // These eight values complete a row of nine. If the first one was refused, the row lacks a
        // coordinate and no triplet is made.
        for (const char* value : {"2", "3", "4", "5", "6", "7", "8", "-9"})
        {
            TypeText(TripletGrid, value);
            PressKey(TripletGrid, Qt::Key_Return);
        }
        ASSERT_EQ(list.Count(), c.Accepted ? 1 : 0) << c.Typed;
        if (c.Accepted)
        {
            EXPECT_EQ(list.Items(0), TVectorTriplet::Create({1.5, 2, 3}, {4, 5, 6}, {7, 8, -9})) << c.Typed;
            EXPECT_EQ(CellText(TripletGrid, 0, 1), c.Shown);
            EXPECT_EQ(CellText(TripletGrid, 8, 1), "-9");
        }
        // Goes back and discards what is left in the input row, so a refused case does not leak
        // into the next one on the same grid.
        TripletGrid.MoveTo(0, 1);
        PressKey(TripletGrid, Qt::Key_Escape);
    }
}

TEST_F(GridManagerCalculations, TripletRowsAreEditedDeletedAndDropped)
{
    TVectorTripletList list;
    list.Add(TVectorTriplet::Create({1, 2, 3}, {4, 5, 6}, {7, 8, 9}));
    list.Add(TVectorTriplet::Create({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    TGridManagerVectorTriplet manager(&TripletGrid);
    manager.SetDataSource(&list);
    EXPECT_TRUE(TripletGrid.HasOption(goEditing));
    EXPECT_EQ(CellText(TripletGrid, 4, 1), "5");

    TripletGrid.MoveTo(4, 1);
    TypeText(TripletGrid, "50");
    PressKey(TripletGrid, Qt::Key_Return);
    EXPECT_EQ(list.Items(0), TVectorTriplet::Create({1, 2, 3}, {4, 50, 6}, {7, 8, 9}))
        << "only the typed coordinate changes";

    // Rows count from 0 here, whereas cell positions in the grid have the first triplet in row 1.
    manager.ButtonClick(TGridManagerVectorTriplet::CColDelete, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), TVectorTriplet::Create({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));

    const QPoint target = TripletGrid.CellRect(0, 1).center();
    ASSERT_TRUE(
        DropAt(TripletGrid.viewport(), *TableDrag("1\t2\t3\t4\t5\t6\t7\t8\t9\r\nx"), target, Qt::ControlModifier));
    // The row with "x" is no triplet and is left out, so the list grows from 1 to 2 and not to 3.
    EXPECT_EQ(list.Count(), 2);
    // Without Ctrl the drop replaces both triplets by the single new one.
    ASSERT_TRUE(DropAt(TripletGrid.viewport(), *TableDrag("9\t8\t7\t6\t5\t4\t3\t2\t1"), target));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), TVectorTriplet::Create({9, 8, 7}, {6, 5, 4}, {3, 2, 1}));
}
} // namespace
