#include "UI/Base/DrawGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>

// Columns are as wide as their titles and their widest cell texts need in the grid's fonts, and
// never narrower than designed; a retranslated title widens a column but never narrows it.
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
    EXPECT_EQ(grid.columnWidth(0), wide);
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
}
