#include "UI/Base/DrawGrid.h"

#include "UI/Base/GridTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A text wider than its cell shows its start in every alignment: a long coordinate right-aligned
// showed its last digits ("9012345"), which read as another number.
TEST(DrawGrid, ATextWiderThanItsCellShowsItsStart)
{
    TDrawGrid grid;
    grid.SetColumns({TGridColumn{"L", taLeftJustify, cbsAuto, 60}, TGridColumn{"R", taRightJustify, cbsAuto, 60},
                     TGridColumn{"C", taCenter, cbsAuto, 60}});
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(grid.CellTextLeftOffset(col, 60, 200), 3) << "column " << col << ": wider than the cell";
    EXPECT_EQ(grid.CellTextLeftOffset(1, 60, 54), 3) << "just fits";
    EXPECT_EQ(grid.CellTextLeftOffset(0, 60, 20), 3);
    EXPECT_EQ(grid.CellTextLeftOffset(1, 60, 20), 37) << "a text that fits keeps its alignment";
    EXPECT_EQ(grid.CellTextLeftOffset(2, 60, 20), 17);
}

// Columns are as wide as their titles and their widest cell texts need in the grid's fonts, and
// never narrower than designed; a retranslated title widens a column, and a shorter one gives it
// back the width it had (or the width the user dragged it to).
TEST(DrawGrid, ColumnsFitTheirTitlesAndWidestTexts)
{
    TDrawGrid grid;
    grid.SetColumns({TGridColumn{"Nr", taCenter, cbsAuto, 30},
                     TGridColumn{"Entfernen", taLeftJustify, cbsButtonColumn, 20},
                     TGridColumn{"E1", taCenter, cbsAuto, 30}});
    grid.SetColumnWidestText(2, "16.6666666666667");
    const QFontMetrics metrics = grid.fontMetrics();
    EXPECT_GE(grid.columnWidth(0), 30);
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1));
    EXPECT_GT(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("Entfernen")));
    const int textWidth = metrics.horizontalAdvance(QStringLiteral("16.6666666666667"));
    EXPECT_GE(grid.CellTextLeftOffset(2, grid.columnWidth(2), textWidth), 0) << "the centred text starts inside";

    const int narrow = grid.columnWidth(0);
    grid.SetColumnTitle(0, "Nummer der Isolinie");
    const int wide = grid.columnWidth(0);
    EXPECT_GT(wide, narrow);
    grid.SetColumnTitle(0, "Nr");
    EXPECT_EQ(grid.columnWidth(0), narrow);
    // What the header does as the user drags the column's border.
    grid.horizontalHeader()->resizeSection(0, narrow + 7);
    grid.SetColumnTitle(0, "Nummer der Isolinie");
    EXPECT_EQ(grid.columnWidth(0), wide);
    grid.SetColumnTitle(0, "Nr");
    EXPECT_EQ(grid.columnWidth(0), narrow + 7);
    grid.SetColumnWidestText(0, std::string(40, 'W'));
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance(QString(40, QLatin1Char('W'))));

    // At its needed width every column shows without a horizontal scroll bar, also with a
    // vertical one.
    grid.SetRowCount(60);
    grid.resize(grid.NeededWidth(), 120);
    grid.show();
    QApplication::processEvents();
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);

    // At its needed height for eight rows, with a title of two lines, eight rows show whole and
    // not a ninth.
    grid.SetColumnTitle(0, "Fläche\r\nAzimut");
    grid.SetTitleRowLines(2);
    grid.resize(grid.NeededWidth(), grid.NeededHeight(8));
    QApplication::processEvents();
    EXPECT_GE(grid.viewport()->height(), 8 * grid.rowHeight(0));
    EXPECT_LT(grid.viewport()->height(), 9 * grid.rowHeight(0));
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 1), 7);
}

namespace
{

// A grid over a small table of texts, as a window binds one: three text columns and a delete
// button; every event the grid raises is recorded.
class DrawGridTable : public testing::Test
{
protected:
    DrawGridTable()
    {
        Grid.SetColumns({TGridColumn{"A", taRightJustify, cbsAuto, 60}, TGridColumn{"B", taRightJustify, cbsAuto, 60},
                         TGridColumn{"C", taLeftJustify, cbsAuto, 60},
                         TGridColumn{"Entfernen", taLeftJustify, cbsButtonColumn, 80}});
        Grid.SetOption(goEditing, true);
        Grid.SetRowCount(3);
        Grid.OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue) { AValue = Cell(ACol, ARow); };
        Grid.OnSetEditText = [this](TDrawGrid*, int ACol, int ARow, const std::string& AValue)
        {
            Cell(ACol, ARow) = AValue;
            Log.push_back("set " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + AValue);
        };
        Grid.OnEditingDone = [this](TDrawGrid*, int ACol, int ARow)
        { Log.push_back("done " + std::to_string(ACol) + "," + std::to_string(ARow)); };
        Grid.resize(400, 200);
        Grid.show();
        Grid.setFocus();
        QApplication::processEvents();
    }

    std::string& Cell(int ACol, int ARow) { return Cells[{ACol, ARow}]; }
    std::pair<int, int> Cursor() const { return {Grid.Col(), Grid.Row()}; }
    int Count(const std::string& AEntry) const { return int(std::count(Log.begin(), Log.end(), AEntry)); }

    TDrawGrid Grid;
    std::map<std::pair<int, int>, std::string> Cells;
    std::vector<std::string> Log;
};

struct TEnterCase
{
    const char* Name;
    TGridOption Option;
    bool RefuseButtonColumn;
    std::pair<int, int> From;
    std::pair<int, int> To;
    bool AddRows = false;
};

} // namespace

// Enter goes on by the grid's option: right to the next cell that takes typing and then to the
// first of the next row, where Down adds one past the last row; or down. Cells the owner refuses
// and buttons are passed over; at the end of the grid the cursor stays. Enter once stopped on the
// button, or in the last cell of the last row, and the next value typed went nowhere or into the
// cell just left.
TEST_F(DrawGridTable, EnterAdvancesByOption)
{
    const TEnterCase cases[] = {
        {"right within the row", goAutoAdvanceRightDown, false, {0, 1}, {1, 1}},
        {"over the button column into the next row", goAutoAdvanceRightDown, false, {2, 1}, {0, 2}},
        {"from the last column to the next row", goAutoAdvanceRightDown, false, {3, 1}, {0, 2}},
        {"past a refused column", goAutoAdvanceRightDown, true, {2, 1}, {0, 2}},
        {"last cell of the grid", goAutoAdvanceRightDown, false, {2, 2}, {2, 2}},
        {"into the row Down adds", goAutoAdvanceRightDown, false, {2, 2}, {0, 3}, true},
        {"down", goAutoAdvanceDown, false, {1, 1}, {1, 2}},
        {"down in the last row", goAutoAdvanceDown, false, {1, 2}, {1, 2}},
        {"without an option", goEditing, false, {1, 1}, {1, 1}},
    };
    for (const TEnterCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Grid.OnSelectCell = nullptr;
        Grid.SetRowCount(3);
        Grid.SetOption(goAutoAddRows, c.AddRows);
        ASSERT_TRUE(Grid.MoveTo(c.From.first, c.From.second));
        Grid.SetOption(goAutoAdvanceRightDown, c.Option == goAutoAdvanceRightDown);
        Grid.SetOption(goAutoAdvanceDown, c.Option == goAutoAdvanceDown);
        if (c.RefuseButtonColumn)
            Grid.OnSelectCell = [](TDrawGrid*, int ACol, int, bool& ACanSelect) { ACanSelect = ACol != 3; };
        PressKey(Grid, Qt::Key_Return);
        EXPECT_EQ(Cursor(), c.To);
    }
}

struct TTabCase
{
    const char* Name;
    Qt::KeyboardModifiers Modifiers;
    bool RefuseColumnB;
    std::pair<int, int> From;
    std::pair<int, int> To;
    bool LeavesTheGrid;
};

// Tab and Shift+Tab take the editor to the next or previous editable cell, over the button
// column and into the next or previous row; only where none is left do they leave the grid. Tab
// once left the grid at once, and what was typed next went nowhere.
TEST_F(DrawGridTable, TabMovesTheEditorFromCellToCell)
{
    const TTabCase cases[] = {
        {"right within the row", Qt::NoModifier, false, {0, 1}, {1, 1}, false},
        {"over the button column into the next row", Qt::NoModifier, false, {2, 1}, {0, 2}, false},
        {"past a column the owner refuses", Qt::NoModifier, true, {0, 1}, {2, 1}, false},
        {"back within the row", Qt::ShiftModifier, false, {2, 2}, {1, 2}, false},
        {"back into the previous row", Qt::ShiftModifier, false, {0, 2}, {2, 1}, false},
        {"past the last cell of the grid", Qt::NoModifier, false, {2, 2}, {2, 2}, true},
        {"before the first cell of the grid", Qt::ShiftModifier, false, {0, 1}, {0, 1}, true},
    };
    for (const TTabCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Grid.OnSelectCell = nullptr;
        ASSERT_TRUE(Grid.MoveTo(c.From.first, c.From.second));
        if (c.RefuseColumnB)
            Grid.OnSelectCell = [](TDrawGrid*, int ACol, int, bool& ACanSelect) { ACanSelect = ACol != 1; };
        Grid.setFocus();
        TypeText(Grid, "7");
        ASSERT_NE(Grid.Editor(), nullptr);
        PressKey(Grid, Qt::Key_Tab, c.Modifiers);
        EXPECT_EQ(Cell(c.From.first, c.From.second), "7") << "what was typed stays in its cell";
        EXPECT_EQ(Cursor(), c.To);
        if (c.LeavesTheGrid)
        {
            EXPECT_EQ(Grid.Editor(), nullptr);
            continue;
        }
        ASSERT_NE(Grid.Editor(), nullptr) << "the editor went along";
        TypeText(Grid, "42");
        EXPECT_EQ(Cell(c.To.first, c.To.second), "42") << "typing replaces the text of the cell reached";
        PressKey(Grid, Qt::Key_Escape);
    }
}

// A pick list is as wide as its longest entry needs, also in a narrow column, and the column
// widens to it; its entries drop down at the first click on the cell and when the cell is typed
// into. The German certainty once showed as "4 Sehr siche", and only a second click opened it.
TEST_F(DrawGridTable, PickListsFitTheirLongestEntryAndOpenAtOnce)
{
    const std::vector<std::string> entries{"4 Sehr sicher", "3 Eher sicher", "2 Wenig sicher", "1 Na ja", "0 Unsicher"};
    Grid.SetColumnEditor(2, ekPickList, entries);
    QComboBox probe;
    probe.setFont(Grid.font());
    for (const std::string& entry : entries)
        probe.addItem(QString::fromStdString(entry));
    const int needed = probe.sizeHint().width();
    EXPECT_GE(Grid.columnWidth(2), needed);

    Grid.setColumnWidth(2, 40);
    ASSERT_TRUE(Grid.MoveTo(0, 1));
    ClickCell(Grid, 2, 2);
    EXPECT_EQ(Cursor(), std::make_pair(2, 2));
    auto* box = qobject_cast<QComboBox*>(Grid.Editor());
    ASSERT_NE(box, nullptr) << "the first click opens the list";
    EXPECT_GE(box->width(), needed) << "a narrow column does not cut the entries";
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    box->hidePopup();
    PressKey(Grid, Qt::Key_Escape);
    ASSERT_EQ(Grid.Editor(), nullptr);

    TypeText(Grid, "3");
    box = qobject_cast<QComboBox*>(Grid.Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Cell(2, 2), "3 Eher sicher") << "the typed key chose its entry";
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    box->hidePopup();
}

// Every way out of a cell editor reports the end of the edit once, after what was typed; Escape
// first puts the old text back. Nothing is reported while keys are typed.
TEST_F(DrawGridTable, EndOfAnEditIsReportedOnce)
{
    const std::pair<const char*, Qt::Key> ways[] = {
        {"Enter", Qt::Key_Return}, {"Down", Qt::Key_Down}, {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab}};
    Grid.SetOption(goAutoAdvanceRightDown, true);
    for (const auto& [name, key] : ways)
    {
        SCOPED_TRACE(name);
        Grid.setFocus();
        ASSERT_TRUE(Grid.MoveTo(0, 1));
        Cell(0, 1) = "7";
        Log.clear();
        TypeText(Grid, "12");
        ASSERT_NE(Grid.Editor(), nullptr);
        EXPECT_EQ(Count("done 0,1"), 0);
        PressKey(Grid, key);
        // Tab takes the editor on to the next cell; the other ways close it.
        if (key == Qt::Key_Tab)
            EXPECT_EQ(Cursor(), std::make_pair(1, 1));
        EXPECT_EQ(Grid.Editor() != nullptr, key == Qt::Key_Tab);
        ASSERT_EQ(Count("done 0,1"), 1);
        EXPECT_EQ(Log.back(), "done 0,1");
        EXPECT_EQ(Cell(0, 1), key == Qt::Key_Escape ? "7" : "12");
    }
}

// The editor opens on every character of the cell: a U+FEFF in front was left out, and ending
// the edit wrote the cell back without it.
TEST_F(DrawGridTable, TheEditorOpensOnTheWholeTextAndGivesItBack)
{
    Cell(0, 1) = "\xEF\xBB\xBF"
                 "7";
    ASSERT_TRUE(Grid.MoveTo(0, 1));
    Grid.ShowEditor();
    auto* editor = qobject_cast<QLineEdit*>(Grid.Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("\uFEFF7"));
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Cell(0, 1), "\xEF\xBB\xBF"
                          "7");
}

// The key-up event comes after the grid has acted on the key, where the key led: typing a whole
// row with Enter ends on the first cell of a fresh row, the row added by the window when Enter
// leaves the last text cell of the last row.
TEST_F(DrawGridTable, KeyUpSeesWhereEnterLed)
{
    Grid.SetRowCount(2);
    Grid.SetOption(goAutoAdvanceRightDown, true);
    Grid.OnKeyDown = [](TDrawGrid* AGrid, int& AKey, Qt::KeyboardModifiers)
    {
        if (AKey == VK_RETURN && AGrid->Editor() != nullptr && AGrid->Row() == AGrid->RowCount() - 1 &&
            AGrid->Col() == AGrid->ColCount() - 2)
            AGrid->SetRowCount(AGrid->RowCount() + 1);
    };
    std::vector<std::pair<int, int>> seenOnKeyUp;
    Grid.OnKeyUp = [&seenOnKeyUp](TDrawGrid* AGrid, int& AKey, Qt::KeyboardModifiers)
    {
        if (AKey == VK_RETURN)
            seenOnKeyUp.emplace_back(AGrid->Col(), AGrid->Row());
    };
    ASSERT_TRUE(Grid.MoveTo(0, 1));
    for (const char* text : {"1", "2", "x"})
    {
        TypeText(Grid, text);
        PressKey(Grid, Qt::Key_Return);
    }
    EXPECT_EQ(Cell(0, 1) + Cell(1, 1) + Cell(2, 1), "12x");
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {0, 2}}), seenOnKeyUp);
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));
}

// A refusal's note stands below the cursor cell, inside the window and whole also where the
// reason is longer than the window is wide; the editor's text is selected for typing over. The
// note goes with the next key, the next move and the end of the edit.
TEST_F(DrawGridTable, ARefusalIsShownAtTheCellUntilTheUserGoesOn)
{
    ASSERT_TRUE(Grid.MoveTo(1, 1));
    TypeText(Grid, "12");
    Grid.ShowRefusal("Nur ganze Zahlen.", true);
    QLabel* note = Grid.RefusalNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Nur ganze Zahlen."));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Grid.Editor())->selectedText(), QStringLiteral("12"));
    const QRect cell = Grid.CellRect(1, 1).translated(Grid.viewport()->mapTo(&Grid, QPoint(0, 0)));
    EXPECT_EQ(note->geometry().top(), cell.bottom() + 1);
    EXPECT_EQ(note->geometry().left(), cell.left());
    EXPECT_EQ(note->height(), note->heightForWidth(note->width())) << "one line, whole";
    TypeText(Grid, "3");
    EXPECT_EQ(Grid.RefusalNote(), nullptr) << "typing on";
    EXPECT_EQ(Cell(1, 1), "3") << "what was typed replaced the selected text";

    std::string reason;
    for (int i = 0; i < 30; ++i)
        reason += "Fallwinkel ";
    Grid.ShowRefusal(reason, false);
    ASSERT_NE(Grid.RefusalNote(), nullptr);
    EXPECT_TRUE(Grid.rect().contains(note->geometry())) << "inside the window";
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "broken into lines, whole";
    EXPECT_EQ(qobject_cast<QLineEdit*>(Grid.Editor())->selectedText(), QString()) << "nothing selected";
    PressKey(Grid, Qt::Key_Escape);
    EXPECT_EQ(Grid.RefusalNote(), nullptr) << "the end of the edit";
    Grid.ShowRefusal("Nur ganze Zahlen.", true);
    ASSERT_TRUE(Grid.MoveTo(2, 1));
    EXPECT_EQ(Grid.RefusalNote(), nullptr) << "the next move";
}

// A read-only column keeps its cursor but opens no editor and toggles no check box; switched back
// at run time it edits again. Switching it off while it is edited ends that edit.
TEST_F(DrawGridTable, ReadOnlyColumnsSwitchAtRunTime)
{
    Grid.SetColumns({TGridColumn{"Aktiv", taCenter, cbsCheckboxColumn, 40}, TGridColumn{"Rf", taRightJustify},
                     TGridColumn{"Phi", taRightJustify}});
    int toggles = 0;
    Grid.OnGetCheckboxState = [](TDrawGrid*, int, int, TCheckBoxState& AValue) { AValue = cbChecked; };
    Grid.OnSetCheckboxState = [&toggles](TDrawGrid*, int, int, TCheckBoxState) { ++toggles; };
    Grid.SetColumnReadOnly(0, true);
    Grid.SetColumnReadOnly(1, true);
    ASSERT_TRUE(Grid.MoveTo(1, 1));
    TypeText(Grid, "5");
    PressKey(Grid, Qt::Key_F2);
    EXPECT_EQ(Grid.Editor(), nullptr);
    EXPECT_TRUE(Cell(1, 1).empty());
    ClickCell(Grid, 0, 1);
    PressKey(Grid, Qt::Key_Space);
    EXPECT_EQ(toggles, 0);

    Grid.SetColumnReadOnly(0, false);
    Grid.SetColumnReadOnly(1, false);
    PressKey(Grid, Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    ASSERT_TRUE(Grid.MoveTo(1, 1));
    TypeText(Grid, "5");
    ASSERT_NE(Grid.Editor(), nullptr);
    EXPECT_EQ(Cell(1, 1), "5");
    Grid.SetColumnReadOnly(1, true);
    EXPECT_EQ(Grid.Editor(), nullptr);
    EXPECT_EQ(Count("done 1,1"), 1);
}

// A value typed on a check box goes into the next cell of the row that takes text, past a
// read-only one; Space still switches the box. A new fault-slip location starts on its check box,
// and the plane azimuth typed there was lost.
TEST_F(DrawGridTable, TypingOnACheckBoxGoesIntoTheNextTextCell)
{
    Grid.SetColumns({TGridColumn{"Aktiv", taCenter, cbsCheckboxColumn, 40}, TGridColumn{"Nr", taRightJustify},
                     TGridColumn{"Rf", taRightJustify}});
    Grid.SetColumnReadOnly(1, true);
    int toggles = 0;
    Grid.OnSetCheckboxState = [&toggles](TDrawGrid*, int, int, TCheckBoxState) { ++toggles; };
    ASSERT_TRUE(Grid.MoveTo(0, 2));
    PressKey(Grid, Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    TypeText(Grid, "135");
    EXPECT_EQ(Cursor(), std::make_pair(2, 2));
    EXPECT_EQ(Cell(2, 2), "135");
}

// A pick-list column edits through a drop-down list of its entries that starts at the cell's
// text; a chosen entry reaches the owner as the cell's text; Up and Down still move the cursor.
TEST_F(DrawGridTable, PickListEditorChoosesAnEntry)
{
    Grid.SetColumnEditor(2, ekPickList, {"Klein", "Normal", "Groß"});
    Cell(2, 1) = "Normal";
    ASSERT_TRUE(Grid.MoveTo(2, 1));
    PressKey(Grid, Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(Grid.Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), QString::fromUtf8("Groß"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Normal"));
    EXPECT_TRUE(Log.empty()) << "showing the value is no choice";

    PressKey(Grid, Qt::Key_End);
    EXPECT_EQ(Cell(2, 1), "Groß");
    PressKey(Grid, Qt::Key_K);
    EXPECT_EQ(Cell(2, 1), "Klein");
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Cursor(), std::make_pair(2, 2));
    EXPECT_EQ(Grid.Editor(), nullptr);
    EXPECT_EQ(Count("done 2,1"), 1);

    // A text the list does not hold selects nothing and is left alone.
    Cell(2, 2) = "Riesig";
    PressKey(Grid, Qt::Key_F2);
    box = qobject_cast<QComboBox*>(Grid.Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), -1);
    PressKey(Grid, Qt::Key_Up);
    EXPECT_EQ(Cell(2, 2), "Riesig");
}

// Tab and Enter in the open list of a pick list take the highlighted entry, close the list and go
// on to the next cell, where the next key typed lands; Shift+Tab goes back alike. The open list
// once kept the Tab, or ended with Enter where it stood, and the digit typed next went into the
// list's search.
TEST_F(DrawGridTable, TabAndEnterInAnOpenPickListKeepTheChoiceAndGoOn)
{
    Grid.SetColumnEditor(2, ekPickList, {"4 Sehr sicher", "3 Eher sicher", "2 Wenig sicher"});
    Grid.SetOption(goAutoAdvanceRightDown, true);
    Grid.OnSelectCell = [](TDrawGrid*, int ACol, int, bool& ACanSelect) { ACanSelect = ACol != 3; };
    struct TWay
    {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::pair<int, int> Next;
    };
    const TWay ways[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, {0, 2}},
                         {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, {1, 1}},
                         {"Enter", Qt::Key_Return, Qt::NoModifier, {0, 2}}};
    for (const TWay& way : ways)
    {
        SCOPED_TRACE(way.Name);
        Cell(2, 1).clear();
        Cell(way.Next.first, way.Next.second).clear();
        ASSERT_TRUE(Grid.MoveTo(2, 1));
        TypeText(Grid, "3");
        auto* box = qobject_cast<QComboBox*>(Grid.Editor());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), way.Key, way.Modifiers);
        EXPECT_EQ(Cell(2, 1), "2 Wenig sicher") << "the highlighted entry is the choice";
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(Cursor(), way.Next);
        TypeText(Grid, "5");
        EXPECT_EQ(Cell(way.Next.first, way.Next.second), "5") << "the next key lands in the next cell";
        PressKey(Grid, Qt::Key_Escape);
    }
}

// The symbol list holds "0" to "7" and shows the symbols as the symbol combo boxes do: in red on
// the list's colour, the open and filled forms differing.
TEST_F(DrawGridTable, SymbolListEditorDrawsTheSymbols)
{
    Grid.SetColumnEditor(1, ekSymbolList);
    Grid.SetOption(goAutoAdvanceDown, true);
    Cell(1, 1) = "3";
    ASSERT_TRUE(Grid.MoveTo(1, 1));
    PressKey(Grid, Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(Grid.Editor());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 8);
    EXPECT_EQ(box->itemText(0), QStringLiteral("0"));
    EXPECT_EQ(box->itemText(7), QStringLiteral("7"));
    EXPECT_EQ(box->currentIndex(), 3);
    EXPECT_EQ(box->maxVisibleItems(), 8);

    const auto redPixels = [box](int AIndex)
    {
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 60, 20);
        box->view()->itemDelegate()->paint(&painter, option, box->model()->index(AIndex, 0));
        painter.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        return count;
    };
    const int open = redPixels(6);
    const int filled = redPixels(7);
    EXPECT_GT(open, 0);
    EXPECT_GT(filled, open);

    PressKey(Grid, Qt::Key_End);
    EXPECT_EQ(Cell(1, 1), "7");
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Grid.Editor(), nullptr);
    EXPECT_EQ(Count("done 1,1"), 1);
}

// Down in the last row appends a row when the grid is told to, reports it before the cursor goes
// there, and moves into it; otherwise Down stops at the last row.
TEST_F(DrawGridTable, DownFromTheLastRowAppendsARow)
{
    std::vector<std::string> inserted;
    Grid.OnRowInserted = [&](TDrawGrid* AGrid, int ACol, int ARow)
    {
        inserted.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + " rows " +
                           std::to_string(AGrid->RowCount()) + " cursor row " + std::to_string(AGrid->Row()));
    };
    ASSERT_TRUE(Grid.MoveTo(1, 2));
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_TRUE(inserted.empty());

    Grid.SetOption(goAutoAddRows, true);
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.RowCount(), 4);
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    EXPECT_EQ(inserted, std::vector<std::string>{"1,3 rows 4 cursor row 2"});
    // Down from a row above the last only moves.
    ASSERT_TRUE(Grid.MoveTo(1, 1));
    PressKey(Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.RowCount(), 4);
}

// Many rows added at once come to the view as one reset, after which the grid is as it was: the
// cursor and its selection, the scroll position and the widths the user gave the columns. With a
// cell being edited they come as an insertion, which leaves the editor and its text alone.
TEST_F(DrawGridTable, ManyRowsAddedAtOnceLeaveCursorScrollWidthsAndEditorAsTheyWere)
{
    Grid.SetRowCount(300);
    Grid.horizontalHeader()->resizeSection(2, 97);
    ASSERT_TRUE(Grid.MoveTo(2, 150));
    const int scrolled = Grid.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    int resets = 0;
    int inserts = 0;
    QObject::connect(Grid.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QObject::connect(Grid.model(), &QAbstractItemModel::rowsInserted, [&inserts] { ++inserts; });

    Grid.SetRowCount(300 + 5000);
    QApplication::processEvents();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(Grid.model()->rowCount(), 5300 - Grid.FixedRows());
    EXPECT_EQ(Cursor(), std::make_pair(2, 150));
    EXPECT_EQ(Grid.currentIndex(), Grid.model()->index(150 - Grid.FixedRows(), 2));
    EXPECT_EQ(Grid.selectionModel()->selectedIndexes(), QModelIndexList{Grid.currentIndex()});
    EXPECT_EQ(Grid.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(Grid.columnWidth(2), 97);
    EXPECT_EQ(Grid.verticalHeader()->count(), 5300 - Grid.FixedRows());

    // A few rows, or many while a cell is edited: inserted.
    Grid.SetRowCount(5310);
    TypeText(Grid, "42");
    ASSERT_NE(Grid.Editor(), nullptr);
    Grid.SetRowCount(20000);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 2);
    ASSERT_NE(Grid.Editor(), nullptr);
    PressKey(Grid, Qt::Key_Return);
    EXPECT_EQ(Cell(2, 150), "42");
    EXPECT_EQ(Grid.RowCount(), 20000);
}

// A left press on the fixed column reports its cell (where a row drag starts) and moves nothing.
TEST_F(DrawGridTable, PressOnTheFixedColumnIsReported)
{
    Grid.SetFixedCols(1);
    std::vector<std::pair<int, int>> pressed;
    Grid.OnFixedCellPress = [&pressed](TDrawGrid*, int ACol, int ARow) { pressed.emplace_back(ACol, ARow); };
    ASSERT_TRUE(Grid.MoveTo(1, 1));
    ClickCell(Grid, 0, 2);
    QTest::mouseClick(Grid.viewport(), Qt::RightButton, Qt::NoModifier, Grid.CellRect(0, 1).center());
    ClickCell(Grid, 2, 2);
    EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(Cursor(), std::make_pair(2, 2));
}

// A grey check box (a row the list does not hold yet) stays as it is, unless the grid is told
// that a click on it makes the row: then it is set checked.
TEST_F(DrawGridTable, GreyCheckBoxTogglesOnlyWhenAsked)
{
    Grid.SetColumns({TGridColumn{"Aktiv", taCenter, cbsCheckboxColumn, 40}, TGridColumn{"Rf"}});
    std::vector<TCheckBoxState> set;
    Grid.OnGetCheckboxState = [](TDrawGrid*, int, int, TCheckBoxState& AValue) { AValue = cbGrayed; };
    Grid.OnSetCheckboxState = [&set](TDrawGrid*, int, int, TCheckBoxState AValue) { set.push_back(AValue); };
    ClickCell(Grid, 0, 2);
    EXPECT_TRUE(set.empty());
    Grid.SetOption(goGrayedCheckboxToggles, true);
    ClickCell(Grid, 0, 2);
    EXPECT_EQ(set, std::vector<TCheckBoxState>{cbChecked});
}

// Titles broken by "\r\n" show as two lines; a title row of two lines is as high as two lines of
// the header's font need, also when no title breaks, and columns fit the wider line.
// A text wider than its cell ends at the cell's edge: drawing the cell leaves every pixel beside
// it as it was. A long value ran over the cells before it (a right-aligned or centred text starts
// left of its cell) and, where only its own cell was drawn again (the cursor's), over those after.
TEST_F(DrawGridTable, ATextWiderThanItsCellEndsAtTheCellsEdge)
{
    Grid.OnDrawCell = [this](TDrawGrid* AGrid, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        const std::string& text = Cell(ACol, ARow);
        const int width = AGrid->fontMetrics().horizontalAdvance(QString::fromStdString(text));
        ACanvas.TextOut(ARect.left() + AGrid->CellTextLeftOffset(ACol, ARect.width(), width), ARect.top() + 2, text);
    };
    for (const int col : {1, 2})
    {
        SCOPED_TRACE(Grid.Column(col).Alignment == taRightJustify ? "right-aligned" : "left-aligned");
        Cell(col, 2) = "1.23456789012345678901234567890";
        const QRect cell = Grid.CellRect(col, 2);
        ASSERT_GT(Grid.fontMetrics().horizontalAdvance(QString::fromStdString(Cell(col, 2))), 2 * cell.width());
        QImage picture(Grid.viewport()->size(), QImage::Format_ARGB32);
        const QColor untouched(1, 2, 3);
        picture.fill(untouched);
        {
            QPainter painter(&picture);
            QStyleOptionViewItem option;
            option.rect = cell;
            Grid.itemDelegate()->paint(&painter, option, Grid.model()->index(2 - Grid.FixedRows(), col));
        }
        int touchedOutside = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (!cell.contains(x, y) && picture.pixelColor(x, y) != untouched)
                    ++touchedOutside;
        EXPECT_EQ(touchedOutside, 0);
        EXPECT_NE(picture.pixelColor(cell.center()), untouched) << "the cell itself is drawn";
    }
}

TEST_F(DrawGridTable, TitleRowShowsTwoLines)
{
    const int oneLineHeight = Grid.horizontalHeader()->height();
    Grid.SetColumns(
        {TGridColumn{"Verwenden", taCenter, cbsCheckboxColumn, 20}, TGridColumn{"Fl\xC3\xA4"
                                                                                "che\r\nFallwinkel",
                                                                                taRightJustify, cbsAuto, 20}});
    EXPECT_EQ(Grid.model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Fläche\nFallwinkel"));
    const QFontMetrics metrics = Grid.horizontalHeader()->fontMetrics();
    EXPECT_GE(Grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("Fallwinkel")));
    EXPECT_LT(Grid.columnWidth(1), metrics.horizontalAdvance(QString::fromUtf8("Fläche Fallwinkel")));

    Grid.SetColumns({TGridColumn{"Verwenden", taCenter, cbsCheckboxColumn, 20}});
    Grid.SetTitleRowLines(2);
    QApplication::processEvents();
    EXPECT_GE(Grid.horizontalHeader()->height(), oneLineHeight + metrics.lineSpacing());
    EXPECT_GE(Grid.horizontalHeader()->height(), 2 * metrics.height());
    Grid.SetTitleRowLines(1);
    QApplication::processEvents();
    EXPECT_EQ(Grid.horizontalHeader()->height(), oneLineHeight);
}
