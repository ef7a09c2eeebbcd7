// What Escape does to the rows of the strain grids whose cells are typed straight into the document.

#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgRfPhi.h"

#include "../Base/GridTestSupport.h"
#include "../Base/InBothLanguages.h"
#include "../Base/ScriptedDialogs.h"
#include "StrainWindowTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A strain window with its number grid: the first two number columns of a row and the row's texts.
struct TStrainGrid
{
    std::unique_ptr<TDlgBase> Window;
    TDrawGrid* Grid = nullptr;
    int FirstCol = 0;
    std::function<int()> Count;
    // The row's texts in the grid's number columns.
    std::function<std::vector<std::string>(int AIndex)> Row;
    std::function<void()> MarkSaved;
};

struct TStrainGridCase
{
    const char* Name;
    std::function<TStrainGrid()> Open;
};

TStrainGrid OpenRfPhi()
{
    auto* window = TDlgBase::CreateForm<TDlgRfPhi>();
    TPlotInfoRfPhi* document = window->PlotInfo();
    return {std::unique_ptr<TDlgBase>(window),
            window->findChild<TDrawGrid*>("edRfPhi"),
            1,
            [document] { return document->GetCount(); },
            [document](int AIndex) {
                return std::vector<std::string>{document->GetSRf(AIndex), document->GetSPhi(AIndex)};
            },
            [window] { window->PlotInfo()->SetDataIsUnsavedAndSignal(false); }};
}

TStrainGrid OpenFlinnHsue()
{
    auto* window = TDlgBase::CreateForm<TDlgFlinnHsue>();
    TPlotInfoFlinnHsue* document = window->PlotInfo();
    return {std::unique_ptr<TDlgBase>(window),
            window->findChild<TDrawGrid*>("edGrid"),
            0,
            [document] { return document->GetInputCount(); },
            [document](int AIndex) {
                return std::vector<std::string>{document->GetAchse(AIndex, 1), document->GetAchse(AIndex, 2)};
            },
            [window] { window->PlotInfo()->SetDataIsUnsavedAndSignal(false); }};
}

class StrainTypedRows : public testing::TestWithParam<TStrainGridCase>
{
};

// Escape gives a cell back the text it had before the edit. On the empty line below the rows that
// is nothing: the row the first typed character made goes again, also when a refused click had
// closed the editor, and a blank row is left neither in the grid nor in the file. Escape in a
// further cell of a row that holds a value takes back only that cell.
TEST_P(StrainTypedRows, EscapeOnTheEmptyLineLeavesNoRow)
{
    TScriptedDialogs dialogs;
    TStrainGrid window = GetParam().Open();
    window.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window.get()));
    window.Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Window.get()));
    TDrawGrid& grid = *window.Grid;
    const int col = window.FirstCol;
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            const int rows = window.Count();
            const int gridRows = grid.RowCount();
            const int line = rows + 1;
            grid.setFocus();

            grid.MoveTo(col, line);
            TypeText(grid, notation.Right);
            ASSERT_EQ(window.Count(), rows) << "nothing is stored before it is confirmed";
            ASSERT_TRUE(grid.HoldsTypedInput());
            PressKey(grid, Qt::Key_Escape);
            EXPECT_EQ(window.Count(), rows);
            EXPECT_FALSE(grid.HoldsTypedInput()) << "Escape gives the typing up";
            EXPECT_EQ(grid.RowCount(), gridRows);
            EXPECT_EQ(grid.Editor(), nullptr);

            // A number in the other notation, refused at a click, then given up with Escape.
            grid.MoveTo(col, line);
            TypeText(grid, notation.Wrong);
            ClickCell(grid, col + 1, line);
            ASSERT_EQ(grid.Editor(), nullptr);
            PressKey(grid, Qt::Key_Escape);
            EXPECT_EQ(window.Count(), rows);
            EXPECT_EQ(grid.RowCount(), gridRows);

            // Escape in the second cell keeps the row with its first value.
            grid.MoveTo(col, line);
            TypeText(grid, notation.Right);
            PressKey(grid, Qt::Key_Tab);
            TypeText(grid, notation.Right);
            PressKey(grid, Qt::Key_Escape);
            ASSERT_EQ(window.Count(), rows + 1);
            EXPECT_EQ(window.Row(rows), (std::vector<std::string>{notation.Right, ""}));
        });
    window.MarkSaved();
}

INSTANTIATE_TEST_SUITE_P(Windows, StrainTypedRows,
                         testing::Values(TStrainGridCase{"RfPhi", OpenRfPhi},
                                         TStrainGridCase{"FlinnHsue", OpenFlinnHsue}),
                         [](const testing::TestParamInfo<TStrainGridCase>& AInfo) { return AInfo.param.Name; });

} // namespace
