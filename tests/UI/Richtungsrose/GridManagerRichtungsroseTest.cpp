/*
 * Tests the grid managers that put the lists of a rose document into a grid: weighted angles,
 * class shares, great-circle routes and map lines. A change made by typing, a button or a drop
 * goes through the manager into the document, whose signal makes the manager reload the grid. The
 * tests therefore check both ends, the document's items and the cell texts. Routes and map lines
 * also feed the document's angles, which must follow when a line is added or deleted.
 */
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Every grid of these tests shows a list of one document, reloaded on the document's signals as
// the rose window does.
template <class TManager> class TRoseGrid
{
public:
    // A button column of -1 matches no index and gives a grid without buttons.
    TRoseGrid(int AColumns, int AButtonColumn)
    {
        std::vector<TGridColumn> columns;
        for (int i = 0; i < AColumns; ++i)
            columns.push_back(TGridColumn{{}, taRightJustify, i == AButtonColumn ? cbsButtonColumn : cbsAuto, 70});
        Grid.SetColumns(columns);
        // Attached before the manager fills the grid, so it sees the manager's changes too. In
        // Fatal mode a broken rule of the item model aborts the test run at once.
        Tester = std::make_unique<QAbstractItemModelTester>(Grid.model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The manager keeps a pointer to the grid and the callback captures this, so the object
        // must stay where it was built.
        Manager = std::make_unique<TManager>(&Grid);
        Document.AnglesHaveChanged().RegisterCallback(
            this, [this](int, TObject*) { Manager->ReloadDataSource(); }, 0);
        Grid.resize(420, 300);
        Grid.show();
        Grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Grid));
    }

    // Destroyed in reverse order: the manager goes before the grid it points to, and the document
    // outlives both.
    TPlotInfoRichtungsRose2 Document;
    TDrawGrid Grid;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    std::unique_ptr<TManager> Manager;
    TBeepCounter Beeps;
};

std::vector<TWeightedAngle> Angles(const TPlotInfoRichtungsRose2& ADocument)
{
    return ADocument.Angles().Items();
}

// A table-editor selection as the drag carries it.
std::unique_ptr<TDDIMimeData> Selection(const char* AText)
{
    // The separator is fixed to a point, so the dropped numbers do not depend on the locale a test
    // sets.
    auto table = std::make_unique<TDataImportContainer>(AText);
    table->SetDecimalSeparator('.');
    return std::make_unique<TDDIMimeData>(std::make_unique<TDDISpreadsheetSelection>(nullptr, std::move(table)));
}

// Takes a bare pointer; the tests keep the node in a variable that outlives the drop.
std::unique_ptr<TDDIMimeData> NodeDrag(TBaseNode* ANode)
{
    return std::make_unique<TDDIMimeData>(std::make_unique<TDDIRichtungsdaten>(nullptr, nullptr, ANode));
}
} // namespace

// Angles run from 0 to 359; 360 is refused with a beep and not turned into 0.
TEST(GridManagerWeightedAngle, TypedAnglesAreCheckedAndJoinTheRose)
{
    TRoseGrid<TGridManagerWeightedAngle> g(3, 2);
    g.Manager->SetDataSource(&g.Document.Angles());
    TypeText(g.Grid, "360");
    PressKey(g.Grid, Qt::Key_Return);
    EXPECT_EQ(g.Beeps.Count, 1) << "360 is refused";
    PressKey(g.Grid, Qt::Key_Escape);
    // Clears what is left of the refused input, so the loop starts from an empty input row.
    g.Manager->GridInput()->SetData(0, "");
    for (const char* angle : {"0", "359"})
    {
        // The last row is the input row. Return after the angle moves on to the weight, and Return
        // after the weight adds the line.
        g.Grid.MoveTo(0, g.Grid.RowCount() - 1);
        TypeText(g.Grid, angle);
        PressKey(g.Grid, Qt::Key_Return);
        TypeText(g.Grid, "0");
        PressKey(g.Grid, Qt::Key_Return);
    }
    EXPECT_EQ(Angles(g.Document), (std::vector<TWeightedAngle>{{0, 0}, {359, 0}}));
    EXPECT_EQ(g.Document.Richtungsrose().MaxWeight(), 0) << "a weight of 0 adds nothing to the classes";
    EXPECT_EQ(CellText(g.Grid, 0, 2), "359");
    EXPECT_EQ(CellText(g.Grid, 1, 2), "0");

    // Column 1 of row 1 is the weight of the first line: {0, 0} becomes {0, 7} in place.
    g.Grid.MoveTo(1, 1);
    TypeText(g.Grid, "7");
    PressKey(g.Grid, Qt::Key_Return);
    EXPECT_EQ(g.Document.Angles().GetItem(0), TWeightedAngle::Create(0, 7));

    TGridInputWeightedAngle input;
    input.SetToDefaults();
    EXPECT_TRUE(input.IsCompleteEmpty()) << "an empty angle with the weight 1";
    // The default weight 1 counts as untouched, so a weight of 2 is enough to make the row count
    // as input.
    input.SetData(1, "2");
    EXPECT_FALSE(input.IsCompleteEmpty());
    input.SetData(1, "-1");
    EXPECT_FALSE(input.IsInputValid(1));
}

TEST(GridManagerWeightedAngle, DeleteButtonsAndTheHiddenDeleteColumn)
{
    TRoseGrid<TGridManagerWeightedAngle> g(3, 2);
    g.Document.Angles().Add({10, 1});
    g.Document.Angles().Add({20, 1});
    g.Manager->SetDataSource(&g.Document.Angles());
    ClickCell(g.Grid, 2, 1);
    EXPECT_EQ(Angles(g.Document), (std::vector<TWeightedAngle>{{20, 1}}));
    g.Manager->SetEditable(false);
    EXPECT_TRUE(g.Grid.isColumnHidden(2));
    // A hidden column cannot be clicked, so the handler is called directly; it has to refuse by
    // itself.
    g.Manager->ButtonClick(2, 0);
    EXPECT_EQ(g.Document.Angles().GetCount(), 1) << "not editable: nothing is deleted";
    g.Manager->SetEditable(true);
    EXPECT_FALSE(g.Grid.isColumnHidden(2));
}

TEST(GridManagerWeightedAngle, DropsReplaceOrWithCtrlAppend)
{
    TRoseGrid<TGridManagerWeightedAngle> g(3, 2);
    g.Document.Angles().Add({5, 1});
    g.Manager->SetDataSource(&g.Document.Angles());
    const QPoint onGrid = g.Grid.CellRect(0, 1).center();

    // Without Ctrl the drop replaces the 5. The row "40" has no second cell and gets the weight 1.
    EXPECT_TRUE(DropAt(g.Grid.viewport(), *Selection("30\t2\r\n40\r\n"), onGrid));
    EXPECT_EQ(Angles(g.Document), (std::vector<TWeightedAngle>{{30, 2}, {40, 1}}));

    // Planes become strikes at a right angle to the dip direction: 45 + 90 = 135 and 200 - 90 =
    // 110.
    auto planes = TBaseNode::Create<TRDPlaneNode>();
    planes->AddData(TLinear::Create(45, 30));
    planes->AddData(TLinear::Create(200, 10));
    EXPECT_TRUE(DropAt(g.Grid.viewport(), *NodeDrag(planes.get()), onGrid, Qt::ControlModifier));
    EXPECT_EQ(Angles(g.Document), (std::vector<TWeightedAngle>{{30, 2}, {40, 1}, {135, 1}, {110, 1}}))
        << "Ctrl appends the strikes";

    // A line gives its direction as it is, so 45 stays 45; without Ctrl it replaces the four
    // angles.
    auto lines = TBaseNode::Create<TRDLinearNode>();
    lines->AddData(TLinear::Create(45, 30));
    EXPECT_TRUE(DropAt(g.Grid.viewport(), *NodeDrag(lines.get()), onGrid));
    EXPECT_EQ(Angles(g.Document), (std::vector<TWeightedAngle>{{45, 1}}));

    g.Manager->SetEditable(false);
    EXPECT_FALSE(DropAt(g.Grid.viewport(), *Selection("1\t1\r\n"), onGrid))
        << "a grid that cannot be edited takes no drop";
}

TEST(GridManagerAngleClasses, ShowsClassBordersAndShares)
{
    TRoseGrid<TGridManagerAngleClasses> g(2, -1);
    // A share of no angles is no number (every class once read "0.00 %"), in the grid and in the
    // copied table.
    g.Manager->SetDataSource(&g.Document.Richtungsrose());
    EXPECT_EQ(CellText(g.Grid, 1, 1), "---");
    TDataImportContainer classes(0, 0);
    g.Document.Richtungsrose().Export(classes, DefaultFormatSettings());
    ASSERT_EQ(classes.GetRowCount(), 18);
    for (int row = 0; row < classes.GetRowCount(); ++row)
        EXPECT_EQ(classes.GetText(row, 1), "---") << row;

    g.Document.Angles().Add({10, 1});
    g.Manager->SetDataSource(&g.Document.Richtungsrose());
    EXPECT_EQ(g.Grid.RowCount(), 19);
    EXPECT_EQ(CellText(g.Grid, 0, 1), "0 °... 20 °");
    const std::string percent = Format("%.2f %%", {100.0}, LocaleFormatSettings());
    EXPECT_EQ(CellText(g.Grid, 1, 1), percent);
    // Row 10 starts at 9 * 20 = 180. In bipolar data 10 also stands for 190, so both classes show
    // the full share.
    EXPECT_EQ(CellText(g.Grid, 1, 10), percent) << "bipolar: 180 to 200 as well";
    // Classes are counted from 0 to 17, so 18 is out of range and gives empty text.
    EXPECT_EQ(g.Manager->GetAsText(18, 0), "");
    EXPECT_FALSE(g.Grid.HasOption(goEditing));
}

TEST(GridManagerOrthodrome, RoutesAreTypedInTheUsersNotationWithinTheGlobe)
{
    // A default QLocale copies the current default, which is set again at the end. The inner block
    // destroys the grid before that.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TRoseGrid<TGridManagerOrthodrome> g(5, 4);
        g.Document.SetMode(rmOrthodromes);
        g.Manager->SetDataSource(&g.Document.Orthodromes());
        TGridInputOrthodrome input;
        // Columns 0 and 2 are latitudes up to 90 degrees, 1 and 3 longitudes up to 180, limits
        // included. The German locale wants a decimal comma, so "1.5" is refused.
        const struct
        {
            int Col;
            const char* Text;
            bool Valid;
        } cases[] = {{0, "90,5", false},  {0, "-90", true},  {1, "-180", true}, {3, "180", true},
                     {1, "180,5", false}, {2, "1.5", false}, {2, "x", false}};
        for (const auto& c : cases)
        {
            input.SetData(c.Col, c.Text);
            EXPECT_EQ(input.IsInputValid(c.Col), c.Valid) << c.Text;
        }
        // Four entries fill one row, and the last Return adds the route; the document derives one
        // angle from it.
        for (const char* text : {"10,5", "5", "20", "5"})
        {
            TypeText(g.Grid, text);
            PressKey(g.Grid, Qt::Key_Return);
        }
        ASSERT_EQ(g.Document.Orthodromes().GetCount(), 1);
        EXPECT_EQ(g.Document.Orthodromes().GetItem(0), TOrthodrome::Create(10.5, 5, 20, 5));
        EXPECT_EQ(CellText(g.Grid, 0, 1), "10,5");
        EXPECT_EQ(g.Document.Angles().GetCount(), 1);

        // A dropped latitude of 95 is refused with the rule, never dropped without a word.
        TScriptedDialogs dialogs;
        // Yes takes the good row and leaves out the bad one: the count goes from 1 to 2, not 3.
        dialogs->AnswerButton(QMessageBox::Yes);
        EXPECT_TRUE(DropAt(g.Grid.viewport(), *Selection("1\t2\t3\t4\r\n95\t0\t0\t0\r\n"),
                           g.Grid.CellRect(0, 1).center(), Qt::ControlModifier));
        EXPECT_EQ(g.Document.Orthodromes().GetCount(), 2);
        ASSERT_EQ(dialogs->Calls().size(), 1u);
        EXPECT_TRUE(dialogs->Calls().front().Text.contains(
            QStringLiteral("Zeile 2 enthält „95“. Eine Breite ist eine Zahl von -90 bis 90 Grad.")))
            << dialogs->Calls().front().Text.toStdString();
        // Deletes the typed route; the dropped one remains, and its angle with it.
        ClickCell(g.Grid, 4, 1);
        EXPECT_EQ(g.Document.Orthodromes().Items(), (std::vector<TOrthodrome>{TOrthodrome::Create(1, 2, 3, 4)}));
        EXPECT_EQ(g.Document.Angles().GetCount(), 1);
    }
    QLocale::setDefault(previous);
}

// The cells are read-only, yet the button column still works. Two lines give two angles, and
// deleting one line takes its angle along.
TEST(GridManagerMapLines, ShowsPointsAndDeletesByButtonOnly)
{
    TRoseGrid<TGridManagerMapLines> g(3, 2);
    g.Document.SetMode(rmMapLines);
    g.Document.MapLines().Add(TMapLine::Create({1, 2}, {30, -4}));
    g.Document.MapLines().Add(TMapLine::Create({0, 0}, {0, 10}));
    g.Manager->SetDataSource(&g.Document.MapLines());
    EXPECT_EQ(CellText(g.Grid, 0, 1), "(1/2)");
    EXPECT_EQ(CellText(g.Grid, 1, 1), "(30/-4)");
    EXPECT_FALSE(g.Grid.HasOption(goEditing));
    ClickCell(g.Grid, 2, 1);
    EXPECT_EQ(g.Document.MapLines().GetCount(), 1);
    EXPECT_EQ(g.Document.Angles().GetCount(), 1);
}
