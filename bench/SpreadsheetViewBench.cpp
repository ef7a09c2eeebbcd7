// Painting the table editor's grid over a sheet of 10^6 cells against one of 10 cells, under the
// offscreen platform: a cell is looked up, never searched, so both cost about the same (target:
// ratio at most 1.5). Copying a 1,000 x 100 selection against GetAsString of an equal container;
// compare the two lines.

#include "Mathematik/DataImportContainer.h"
#include "UI/Base/DlgBase.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"
#include "UI/Spreadsheet/SpreadsheetGrid.h"

#include <QImage>
#include <QItemSelectionModel>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<TDlgSpreadSheet> WindowWithCells(std::int64_t ARows, int ACols)
{
    std::unique_ptr<TDlgSpreadSheet> Window(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
    TWorksheet& Sheet = Window->CurrentSheet();
    for (int Row = 0; Row < ARows; ++Row)
        for (int Col = 0; Col < ACols; ++Col)
            Sheet.WriteNumber(Row, Col, Row * 0.37 + Col);
    Window->Grid()->SheetModel()->SheetReset();
    Window->resize(755, 423);
    return Window;
}

void BM_PaintGrid(benchmark::State& AState)
{
    const std::int64_t Cells = AState.range(0);
    const int Cols = Cells >= 100 ? 100 : static_cast<int>(Cells);
    const std::unique_ptr<TDlgSpreadSheet> Window = WindowWithCells(Cells / Cols, Cols);
    QWidget* Viewport = Window->Grid()->viewport();
    QImage Target(Viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState)
    {
        Viewport->render(&Target);
        benchmark::DoNotOptimize(Target.constBits());
    }
}
BENCHMARK(BM_PaintGrid)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CopySelection(benchmark::State& AState)
{
    const std::unique_ptr<TDlgSpreadSheet> Window = WindowWithCells(1000, 100);
    TSpreadsheetGrid* Grid = Window->Grid();
    Grid->selectionModel()->select(QItemSelection(Grid->model()->index(0, 0), Grid->model()->index(999, 99)),
                                   QItemSelectionModel::ClearAndSelect);
    for (auto _ : AState)
    {
        const std::unique_ptr<TDataImportContainer> Table = Window->CreateDataImportContainerAndFillItFromSelection();
        benchmark::DoNotOptimize(Table->GetAsString());
    }
}
BENCHMARK(BM_CopySelection)->Unit(benchmark::kMillisecond);

void BM_ContainerAsString(benchmark::State& AState)
{
    const std::unique_ptr<TDlgSpreadSheet> Window = WindowWithCells(1000, 100);
    TSpreadsheetGrid* Grid = Window->Grid();
    Grid->selectionModel()->select(QItemSelection(Grid->model()->index(0, 0), Grid->model()->index(999, 99)),
                                   QItemSelectionModel::ClearAndSelect);
    const std::unique_ptr<TDataImportContainer> Table = Window->CreateDataImportContainerAndFillItFromSelection();
    for (auto _ : AState)
        benchmark::DoNotOptimize(Table->GetAsString());
}
BENCHMARK(BM_ContainerAsString)->Unit(benchmark::kMillisecond);
} // namespace
