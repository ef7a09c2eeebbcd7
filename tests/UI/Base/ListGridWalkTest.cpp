// The grids that list a document's items without taking typed rows (outlines, markers, map lines,
// rose classes): walking them by key and mouse writes nothing, adds no row and leaves every cell
// showing what it showed.

#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Richtungsrose/DlgDigitizingMaplines.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"

#include "../Strain/StrainWindowTestSupport.h"
#include "GridTestSupport.h"
#include "InBothLanguages.h"
#include "ScriptedDialogs.h"
#include "TestFixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window showing a document opened from a fixture, and the grid listing its items.
struct TListGrid
{
    std::unique_ptr<TPlotInfoBase> OwnDocument;
    std::unique_ptr<TDlgBase> Window;
    TDrawGrid* Grid = nullptr;
    TPlotInfoBase* Document = nullptr;
};

struct TListGridCase
{
    const char* Name;
    std::function<TListGrid(const QString& AFixture)> Open;
    const char* Fixture;
};

template <class TWindow> TListGrid OpenIn(const QString& AFixture, const char* AGrid)
{
    auto* window = TDlgBase::CreateForm<TWindow>();
    window->PlotInfo()->LoadFromFile(AFixture);
    return {nullptr, std::unique_ptr<TDlgBase>(window), window->template findChild<TDrawGrid*>(AGrid),
            window->PlotInfo()};
}

TListGrid OpenMapLines(const QString& AFixture)
{
    auto document = std::make_unique<TPlotInfoRichtungsRose2>();
    document->LoadFromFile(AFixture);
    auto* window = TDlgBase::CreateForm<TDlgDigitizingMaplines>();
    window->SetPlotInfo(document.get());
    TPlotInfoBase* plotInfo = document.get();
    return {std::move(document), std::unique_ptr<TDlgBase>(window), window->findChild<TDrawGrid*>("edLines"), plotInfo};
}

// Every cell's text, row by row.
std::vector<std::vector<std::string>> Texts(TDrawGrid& AGrid)
{
    std::vector<std::vector<std::string>> result;
    for (int row = AGrid.FixedRows(); row < AGrid.RowCount(); ++row)
    {
        result.emplace_back();
        for (int col = AGrid.FixedCols(); col < AGrid.ColCount(); ++col)
            result.back().push_back(CellText(AGrid, col, row));
    }
    return result;
}

class ListGridWalk : public testing::TestWithParam<TListGridCase>
{
};

// Clicks into every row and the keys that move, confirm, edit and type, past either end of the
// list: the document stays clean and saves to the same bytes, and back at the top the grid has one
// row per item with the same texts.
TEST_P(ListGridWalk, WalkingTheGridChangesNothing)
{
    TScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("walked"));
    TListGrid subject = GetParam().Open(QStringLiteral(VLT_FIXTURES "/") + QString::fromLatin1(GetParam().Fixture));
    ASSERT_NE(subject.Grid, nullptr);
    subject.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(subject.Window.get()));
    subject.Document->SaveToFile(fileName);
    const QByteArray bytes = ReadFile(fileName);
    ASSERT_FALSE(subject.Document->DataIsUnsaved());
    TDrawGrid& grid = *subject.Grid;
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            grid.Invalidate();
            const int rows = grid.RowCount();
            ASSERT_GE(rows, 3) << "the fixture lists at least two items";
            const auto texts = Texts(grid);
            grid.setFocus();
            for (int row = grid.FixedRows(); row < rows; ++row)
                ClickCell(grid, grid.FixedCols(), row);
            for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Home})
                PressKey(grid, key);
            for (int i = 0; i < rows + 2; ++i)
                PressKey(grid, Qt::Key_Down);
            for (const Qt::Key key :
                 {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Tab, Qt::Key_End, Qt::Key_Left, Qt::Key_Right,
                  Qt::Key_F2, Qt::Key_Escape, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home})
                PressKey(grid, key);
            TypeText(grid, notation.Right);
            PressKey(grid, Qt::Key_Return);
            for (int i = 0; i < rows + 2; ++i)
                PressKey(grid, Qt::Key_Up);
            PressKey(grid, Qt::Key_Down);
            EXPECT_EQ(grid.RowCount(), rows);
            EXPECT_EQ(Texts(grid), texts);
            EXPECT_FALSE(subject.Document->DataIsUnsaved());
        });
    subject.Document->SaveToFile(fileName);
    EXPECT_EQ(ReadFile(fileName), bytes);
}

const TListGridCase CListGrids[] = {
    {"Outlines", [](const QString& AFile) { return OpenIn<TDlgPanozzo>(AFile, "edPolygons"); }, "strain/example.pan"},
    {"Markers", [](const QString& AFile) { return OpenIn<TDlgFry>(AFile, "edGrid"); }, "strain/example.fry"},
    {"MapLines", OpenMapLines, "rr/map-2.0.rr"},
    {"RoseClasses", [](const QString& AFile) { return OpenIn<TDlgRichtungsrose2>(AFile, "gdKlassen"); },
     "rr/values-1.0.rr"},
};

INSTANTIATE_TEST_SUITE_P(Grids, ListGridWalk, testing::ValuesIn(CListGrids),
                         [](const testing::TestParamInfo<TListGridCase>& AInfo) { return AInfo.param.Name; });

} // namespace
