#include "UI/Orientierung/GridManagerRichtungsdaten.h"

#include "LocaleGuard.h"
#include "Mathematik/DataImportContainer.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

using TPairs = std::vector<std::pair<double, double>>;

TPairs Values(const TRDLinearListNode& AList)
{
    TPairs result;
    for (const TLinear& value : AList.Values())
        result.emplace_back(value.Alpha(), value.Phi());
    return result;
}

std::unique_ptr<TRDLinearListNode> MakeList(const TPairs& AValues)
{
    std::unique_ptr<TRDLinearListNode> list = TBaseNode::Create<TRDLinearNode>();
    for (const auto& [azimut, dip] : AValues)
        list->AddData(TLinear::Create(azimut, dip));
    return list;
}

class GridManagerRichtungsdaten : public testing::Test
{
protected:
    GridManagerRichtungsdaten()
    {
        Grid.setObjectName("edData");
        SetupRichtungsdatenGridColumns(Grid);
        Tester = std::make_unique<QAbstractItemModelTester>(Grid.model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        Manager = std::make_unique<TGridManagerRichtungsdaten>(&Grid);
        Grid.resize(320, 400);
    }

    void SetUp() override
    {
        // Focus moves as for a user: a click into the grid takes it from the cell editor.
        Grid.show();
        Grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
    }

    void Show(TObject* AList) { Manager->SetDataSource(AList); }
    std::pair<int, int> Cursor() const { return {Grid.Col(), Grid.Row()}; }

    TBeepCounter Beeps;
    TDrawGrid Grid;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    std::unique_ptr<TGridManagerRichtungsdaten> Manager;
};

TEST_F(GridManagerRichtungsdaten, TypingIntoTheEmptyListAppendsAndOpensAFreshLine)
{
    auto list = MakeList({});
    Show(list.get());
    EXPECT_EQ(Grid.RowCount(), 2) << "title row and the new-row line";
    EXPECT_TRUE(Grid.HasOption(goEditing));

    TypeText(Grid, "120");
    ASSERT_NE(Grid.Editor(), nullptr);
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_EQ(list->GetDataCount(), 0) << "half a row is not stored";
    EXPECT_EQ(CellText(Grid, 0, 1), "120") << "the new-row line shows the buffer";

    TypeText(Grid, "35");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*list), (TPairs{{120, 35}}));
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));
    EXPECT_TRUE(Manager->GridInput()->IsCompleteEmpty());
    EXPECT_EQ(CellText(Grid, 0, 1), "120");
    EXPECT_EQ(CellText(Grid, 1, 1), "35");
    EXPECT_EQ(CellText(Grid, 0, 2), "");

    // The next pair goes the same way, below the first.
    TypeText(Grid, "400");
    PressKey(Grid, Qt::Key_Return);
    TypeText(Grid, "30");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*list), (TPairs{{120, 35}, {400, 30}})) << "an azimuth outside is stored, red";
    EXPECT_EQ(Beeps.Count, 0);
}

// A dip outside 0 to 90 is kept and shown red, as a pasted one is: one rule for typing and paste.
// Text that is no number is refused with a beep.
TEST_F(GridManagerRichtungsdaten, ADipOutsideIsKeptRedAsAPasteKeepsItAndWordsAreRefused)
{
    auto list = MakeList({});
    Show(list.get());
    TypeText(Grid, "120");
    PressKey(Grid, Qt::Key_Return);

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down})
    {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Down");
        const int beeps = Beeps.Count;
        TypeText(Grid, "95x");
        PressKey(Grid, key);
        EXPECT_EQ(Beeps.Count, beeps + 1);
        EXPECT_EQ(Cursor(), std::make_pair(1, 1));
        EXPECT_EQ(list->GetDataCount(), 0);
        EXPECT_EQ(Grid.RowCount(), 2);
        PressKey(Grid, Qt::Key_Escape);
    }
    EXPECT_EQ(Manager->GridInput()->GetData(0), "120");
    EXPECT_EQ(Manager->GridInput()->GetData(1), "");

    const int beeps = Beeps.Count;
    TypeText(Grid, "95");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*list), (TPairs{{120, 95}}));
    EXPECT_TRUE(list->GetError());
    EXPECT_TRUE(FilledRed(Grid, 1, 1));
    EXPECT_FALSE(FilledRed(Grid, 0, 1));
    EXPECT_EQ(Beeps.Count, beeps);
}

TEST_F(GridManagerRichtungsdaten, ReturnInTheDipColumnOfAHalfFilledNewRowBeeps)
{
    auto list = MakeList({{10, 20}});
    Show(list.get());
    Grid.MoveTo(1, 1);
    PressKey(Grid, Qt::Key_Down);
    ASSERT_EQ(Cursor(), std::make_pair(1, 2)) << "Down on the last row opens the new-row line";

    // Only the dip is typed: Return must not stack a second empty line under this one.
    TypeText(Grid, "35");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Beeps.Count, 1);
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    EXPECT_EQ(list->GetDataCount(), 1);

    // Moving left inside the unfinished row is allowed and completing it appends.
    PressKey(Grid, Qt::Key_Home);
    PressKey(Grid, Qt::Key_Left);
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));
    TypeText(Grid, "7");
    PressKey(Grid, Qt::Key_Return);
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Values(*list), (TPairs{{10, 20}, {7, 35}}));
}

// A refused text says why at its cell and is selected, so that the value typed next replaces it.
// "145,0" with Return once only beeped, the editor kept the text, and "57" typed next made
// "145,057". The list takes numbers in the user's notation only. A click or Tab that cannot leave
// the cell says why as well, and a refused text on the new-row line shows red: it is no value.
TEST_F(GridManagerRichtungsdaten, ARefusedTextSaysWhyAndIsTypedOver)
{
    InBothLanguages(
        [this](const std::string& ALanguage)
        {
            const bool german = ALanguage == "de";
            const TLocaleGuard locale(german ? GermanLocale() : QLocale::c());
            // A decimal in the other notation: no number for this user.
            const auto fraction = [german](const char* AText)
            { return german ? QString::fromLatin1(AText) : QString::fromLatin1(AText).replace('.', ','); };
            const QString azimuthRule = german ? QStringLiteral("Ein Azimut ist eine Zahl von 0 bis unter 360 Grad.")
                                               : QStringLiteral("An azimuth is a number from 0 to below 360 degrees.");
            const QString dipRule = german ? QStringLiteral("Ein Fallwinkel ist eine Zahl von 0 bis 90 Grad.")
                                           : QStringLiteral("A dip or plunge is a number from 0 to 90 degrees.");
            const auto refusedAs = [this](const QString& ARule, const QString& ASelected)
            {
                const QLabel* note = Grid.RefusalNote();
                const auto* editor = qobject_cast<QLineEdit*>(Grid.Editor());
                return note != nullptr && note->text() == ARule && editor != nullptr &&
                       editor->selectedText() == ASelected;
            };
            auto list = MakeList({{10, 20}});
            Show(list.get());
            const int beeps = Beeps.Count;

            // Return on the new-row line.
            Grid.MoveTo(0, 1);
            PressKey(Grid, Qt::Key_Down);
            ASSERT_EQ(Cursor(), std::make_pair(0, 2));
            TypeText(Grid, fraction("145.0").toLatin1().constData());
            PressKey(Grid, Qt::Key_Return);
            EXPECT_EQ(Beeps.Count, beeps + 1);
            EXPECT_EQ(Cursor(), std::make_pair(0, 2));
            EXPECT_TRUE(refusedAs(azimuthRule, fraction("145.0")));
            EXPECT_TRUE(FilledRed(Grid, 0, 2)) << "the refused text is no value of the list";
            TypeText(Grid, "57");
            EXPECT_EQ(Grid.RefusalNote(), nullptr);
            EXPECT_EQ(Manager->GridInput()->GetData(0), "57");
            EXPECT_FALSE(FilledRed(Grid, 0, 2));
            PressKey(Grid, Qt::Key_Return);
            TypeText(Grid, "30x");
            PressKey(Grid, Qt::Key_Return);
            EXPECT_TRUE(refusedAs(dipRule, QStringLiteral("30x")));
            TypeText(Grid, "30");
            PressKey(Grid, Qt::Key_Return);
            EXPECT_EQ(Values(*list), (TPairs{{10, 20}, {57, 30}}));

            // Tab and a click on an existing row, which a text of another kind cannot leave.
            Grid.MoveTo(0, 1);
            TypeText(Grid, fraction("1.5").toLatin1().constData());
            PressKey(Grid, Qt::Key_Tab);
            EXPECT_EQ(Cursor(), std::make_pair(0, 1));
            EXPECT_TRUE(refusedAs(azimuthRule, fraction("1.5")));
            TypeText(Grid, "x");
            EXPECT_EQ(Grid.RefusalNote(), nullptr);
            ClickCell(Grid, 1, 2);
            EXPECT_EQ(Cursor(), std::make_pair(0, 1));
            ASSERT_NE(Grid.RefusalNote(), nullptr);
            EXPECT_EQ(Grid.RefusalNote()->text(), azimuthRule);
            TypeText(Grid, "15");
            PressKey(Grid, Qt::Key_Tab);
            EXPECT_EQ(Cursor(), std::make_pair(1, 1));
            EXPECT_EQ(Values(*list), (TPairs{{15, 20}, {57, 30}}));
        });
}

// A row shows the values the list holds, decimals and all (it once showed 124 and 45).
TEST_F(GridManagerRichtungsdaten, EditingAnExistingRowWritesOnlyValidCells)
{
    const TLocaleGuard notation(QLocale::c());
    auto list = MakeList({{123.6, 45.4}, {30, 40}});
    Show(list.get());
    EXPECT_EQ(CellText(Grid, 0, 1), "123.6");
    EXPECT_EQ(CellText(Grid, 1, 1), "45.4");

    TypeText(Grid, "abc");
    PressKey(Grid, Qt::Key_Right);
    EXPECT_EQ(Beeps.Count, 1);
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));
    // Nor can the row be left by mouse while it is invalid.
    ClickCell(Grid, 0, 2);
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));
    EXPECT_EQ(Values(*list), (TPairs{{123.6, 45.4}, {30, 40}}));

    TypeText(Grid, "200");
    PressKey(Grid, Qt::Key_Right);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_EQ(Values(*list), (TPairs{{200, 45.4}, {30, 40}})) << "only the typed angle changes";

    // Inside the text the arrows move the caret, at its edge the cursor.
    TypeText(Grid, "50");
    PressKey(Grid, Qt::Key_Left);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1)) << "the caret moved";
    PressKey(Grid, Qt::Key_Home);
    PressKey(Grid, Qt::Key_Left);
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));
    EXPECT_EQ(Values(*list), (TPairs{{200, 50}, {30, 40}}));

    // Escape gives the cell back its text.
    TypeText(Grid, "9");
    PressKey(Grid, Qt::Key_Escape);
    EXPECT_EQ(Grid.Editor(), nullptr);
    EXPECT_EQ(Manager->GridInput()->GetData(0), "200");

    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));
    EXPECT_EQ(Values(*list), (TPairs{{200, 50}, {30, 40}}));
    EXPECT_EQ(Manager->GridInput()->GetData(0), "30") << "the buffer holds the cursor's row";
    EXPECT_EQ(Beeps.Count, 1);
}

// The empty line to type into stays below the data, whatever the cursor does: Down goes into it
// from the last row, Up leaves it standing, and Down on it is refused until its row is complete.
// Without it a list that had values showed no line to type into.
TEST_F(GridManagerRichtungsdaten, NewRowLineStaysBelowTheData)
{
    auto list = MakeList({{10, 20}, {30, 40}});
    Show(list.get());
    EXPECT_EQ(Grid.RowCount(), 4) << "title, two values and the new-row line";
    Grid.MoveTo(0, 2);
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.RowCount(), 4);
    EXPECT_EQ(Cursor(), std::make_pair(0, 3));
    EXPECT_TRUE(Manager->GridInput()->IsCompleteEmpty());
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Beeps.Count, 1) << "nothing to go on to from an empty line";
    EXPECT_EQ(Grid.RowCount(), 4);

    PressKey(Grid, Qt::Key_Up);
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));
    EXPECT_EQ(Grid.RowCount(), 4) << "the empty line stays";
    EXPECT_EQ(Manager->GridInput()->GetData(1), "40");

    PressKey(Grid, Qt::Key_Down);
    TypeText(Grid, "5");
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down})
        PressKey(Grid, key);
    EXPECT_EQ(Beeps.Count, 3) << "a half-filled line cannot be left";
    EXPECT_EQ(Cursor(), std::make_pair(0, 3));
    EXPECT_EQ(list->GetDataCount(), 2);

    // Completed, Down appends it and goes on into the fresh line below.
    PressKey(Grid, Qt::Key_Right);
    TypeText(Grid, "6");
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Values(*list), (TPairs{{10, 20}, {30, 40}, {5, 6}}));
    EXPECT_EQ(Cursor(), std::make_pair(1, 4));
    EXPECT_EQ(Grid.RowCount(), 5);
    EXPECT_TRUE(Manager->GridInput()->IsCompleteEmpty());
}

TEST_F(GridManagerRichtungsdaten, DeleteButtonRemovesItsRowOnly)
{
    auto list = MakeList({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    Show(list.get());
    TypeText(Grid, "77"); // an edit of the cursor's row, not ended with Return, is taken first
    ClickCell(Grid, 2, 4);
    EXPECT_EQ(Values(*list), (TPairs{{77, 1}, {2, 2}, {3, 3}, {5, 5}}));
    EXPECT_EQ(Grid.RowCount(), 6) << "the new-row line stays below";
    EXPECT_EQ(Cursor(), std::make_pair(0, 1)) << "a button click leaves the cursor where it was";
    EXPECT_EQ(Manager->GridInput()->GetData(0), "77") << "the buffer holds the cursor's row again";
    EXPECT_FALSE(Manager->GridInput()->IsChanged(0));

    // The cursor's row can still be left: the buffer is not emptied under it.
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));

    // The new-row line has nothing to delete.
    Grid.MoveTo(0, 4);
    PressKey(Grid, Qt::Key_Down);
    ASSERT_EQ(Grid.RowCount(), 6);
    ClickCell(Grid, 2, 5);
    EXPECT_EQ(list->GetDataCount(), 4);
    EXPECT_EQ(Beeps.Count, 0);
}

// A value outside its quantity shows red and as the list holds it, and so it is copied; 359.6 once
// showed as a white "360" that came back red, and 45/90.4 and -0.4/30 as a white 90 and 0.
TEST_F(GridManagerRichtungsdaten, OutOfRangeValuesAreShownRed)
{
    const TLocaleGuard notation(QLocale::c());
    auto list = MakeList({{400, 30}, {10, -5}, {359.4, 90}, {359.6, 30}, {45, 90.4}, {-0.4, 30}});
    Show(list.get());
    const auto redFill = [this](int ACol, int ARow)
    {
        for (const TCanvasCall& call : DrawCell(Grid, ACol, ARow, coFillRect))
            if (call.Brush.Color == 0x0000FF)
                return true;
        return false;
    };
    EXPECT_TRUE(redFill(0, 1));
    EXPECT_FALSE(redFill(1, 1));
    EXPECT_FALSE(FilledRed(Grid, 0, 2));
    EXPECT_TRUE(redFill(1, 2));
    EXPECT_EQ(CellText(Grid, 1, 2), "-5");
    EXPECT_FALSE(redFill(0, 3));
    EXPECT_FALSE(redFill(1, 3));
    EXPECT_EQ(CellText(Grid, 0, 4), "359.6");
    EXPECT_FALSE(redFill(0, 4));
    EXPECT_EQ(CellText(Grid, 1, 5), "90.4");
    EXPECT_TRUE(redFill(1, 5));
    EXPECT_EQ(CellText(Grid, 0, 6), "-0.4");
    EXPECT_TRUE(redFill(0, 6));

    // On screen the whole cell is red, the text's box and the margins alike.
    Grid.MoveTo(1, 3);
    const QImage picture = Grid.viewport()->grab().toImage();
    const QRect cell = Grid.CellRect(0, 1);
    EXPECT_EQ(picture.pixelColor(cell.left() + 2, cell.top() + 2), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(cell.right() - 1, cell.bottom() - 1), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(Grid.CellRect(0, 2).left() + 2, Grid.CellRect(0, 2).top() + 2), QColor(Qt::red));
}

TEST_F(GridManagerRichtungsdaten, WithoutAListTheGridShowsNothingAndTakesNothing)
{
    auto list = MakeList({{10, 20}});
    Show(list.get());
    std::unique_ptr<TRDFolderNode> group = TBaseNode::Create<TRDFolderNode>();
    Show(group.get());
    EXPECT_EQ(Manager->DataNode(), nullptr);
    EXPECT_EQ(Grid.RowCount(), 2);
    EXPECT_FALSE(Grid.HasOption(goEditing));
    TypeText(Grid, "12");
    EXPECT_EQ(Grid.Editor(), nullptr);
    ClickCell(Grid, 2, 1);
    EXPECT_EQ(list->GetDataCount(), 1);
}

TEST_F(GridManagerRichtungsdaten, NewListStartsOnItsFirstRow)
{
    auto longList = MakeList({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    auto shortList = MakeList({{60, 6}, {70, 7}});
    Show(longList.get());
    Grid.MoveTo(0, 5);
    ASSERT_EQ(Manager->GridInput()->CurrentDataRow(), 4);

    Show(shortList.get());
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));
    EXPECT_EQ(Manager->GridInput()->CurrentDataRow(), 0);
    EXPECT_EQ(Manager->GridInput()->GetData(0), "60");
    EXPECT_EQ(Values(*longList).size(), 5u) << "nothing of the new list was written into the old one";

    // Typing goes into the new list's first row.
    TypeText(Grid, "65");
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Values(*shortList), (TPairs{{65, 6}, {70, 7}}));

    // From the new-row line of one list to an empty list: its new-row line, with what was typed
    // there still typed (it was emptied, and the typing was gone), and nothing written anywhere.
    Grid.MoveTo(0, 2);
    PressKey(Grid, Qt::Key_Down);
    TypeText(Grid, "8");
    auto emptyList = MakeList({});
    Show(emptyList.get());
    EXPECT_EQ(Cursor(), std::make_pair(0, 1));
    EXPECT_EQ(Manager->GridInput()->GetData(0), "8");
    EXPECT_TRUE(Manager->HoldsTypedInput());
    EXPECT_EQ(Values(*shortList).size(), 2u);
    EXPECT_TRUE(Values(*emptyList).empty());
}

TEST_F(GridManagerRichtungsdaten, DroppedTableReplacesOrWithCtrlAppends)
{
    auto list = MakeList({{1, 1}, {2, 2}, {3, 3}});
    Show(list.get());
    Grid.MoveTo(1, 3);
    const auto makeDrag = []
    {
        return std::make_unique<TDDIMimeData>(std::make_unique<TDDISpreadsheetSelection>(
            nullptr, std::make_unique<TDataImportContainer>("100\t10\r\n200\t20")));
    };
    const QPoint target = Grid.CellRect(0, 1).center();

    auto drag = makeDrag();
    const TDragAnswer plain = DragOver(Grid.viewport(), *drag, target);
    EXPECT_TRUE(plain.Accepted);
    EXPECT_EQ(plain.Action, Qt::MoveAction);
    EXPECT_EQ(DragOver(Grid.viewport(), *drag, target, Qt::ControlModifier).Action, Qt::CopyAction);

    ASSERT_TRUE(DropAt(Grid.viewport(), *drag, target));
    EXPECT_EQ(Values(*list), (TPairs{{100, 10}, {200, 20}}));
    EXPECT_EQ(Grid.RowCount(), 4);
    EXPECT_EQ(Cursor(), std::make_pair(0, 1)) << "a drop leaves the cursor on the first data cell";

    ASSERT_TRUE(DropAt(Grid.viewport(), *makeDrag(), target, Qt::ControlModifier));
    EXPECT_EQ(Values(*list), (TPairs{{100, 10}, {200, 20}, {100, 10}, {200, 20}}));
    EXPECT_EQ(Grid.RowCount(), 6);

    // A group is no place for values: the drag is refused while it is shown.
    std::unique_ptr<TRDFolderNode> group = TBaseNode::Create<TRDFolderNode>();
    Show(group.get());
    EXPECT_FALSE(DropAt(Grid.viewport(), *makeDrag(), target));
    // Nor is a node dragged out of the tree taken by the grid.
    Show(list.get());
    auto other = MakeList({{5, 5}});
    TDDIMimeData nodeDrag(std::make_unique<TDDIRichtungsdaten>(nullptr, nullptr, other.get()));
    EXPECT_FALSE(DropAt(Grid.viewport(), nodeDrag, target));
    EXPECT_EQ(list->GetDataCount(), 4);
}

TEST_F(GridManagerRichtungsdaten, LongListCostsNoRowObjects)
{
    auto list = MakeList({});
    for (int i = 0; i < 100000; ++i)
        list->AddData(TLinear::Create(i % 360, i % 90));
    Show(list.get());
    EXPECT_EQ(Grid.RowCount(), 100002);
    EXPECT_EQ(Grid.model()->rowCount(), 100001);
    PressKey(Grid, Qt::Key_End);
    PressKey(Grid, Qt::Key_PageDown);
    EXPECT_GT(Grid.Row(), 1);
    Grid.MoveTo(0, 100000);
    EXPECT_EQ(CellText(Grid, 0, 100000), std::to_string(99999 % 360));
    EXPECT_TRUE(Grid.viewport()->visibleRegion().boundingRect().intersects(Grid.CellRect(0, 100000)))
        << "the cursor row is scrolled into view";
}

} // namespace
