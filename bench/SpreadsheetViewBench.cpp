// Painting the table editor's grid, shown at its own size, over a sheet of 10^6 cells against one
// just large enough to fill the view, under the offscreen platform: a cell is looked up, never
// searched, so both cost about the same (target: ratio at most 1.5). Copying a 1,000 x 100
// selection against GetAsString of an equal container; compare the two lines.
// Opening an .xlsx of 10^6 numbers in the shown window, over the same file open, to the repaint,
// as a command of the window (its long work away from the window's thread): the reading of the
// file (read_ms) against the rest of the wall time, the window taking the workbook over and
// showing it (take_over_ms), both in frames.
// Save as of those 10^6 numbers from the window, as .xlsx (0) and .ods (1), the same way: the
// writing (write_ms) against the rest of the wall time (window_ms).
// For both, window_cpu_ms is the processor time of the window's thread over the whole command,
// beside one frame (16 ms): what it spends besides answering while the work runs.
// Pasting those 10^6 numbers from the clipboard into an empty sheet the same way, to the repaint.
// Clearing a shown sheet of 10^6 numbers ("Tabelle leeren"), to the repaint: what the window's
// thread spends, in frames.
// Closing a shown window of 10^6 numbers as the main window has it closed (freed once closed),
// until it is gone: the processor time of the window's thread (window_cpu_ms), in frames.
// Opening those 10^6 numbers three times in one window: the memory the process holds after the
// third open beyond after the first (ReopenMemory.h).

#include "Mathematik/DataImportContainer.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/ScriptedDialogService.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"
#include "UI/Spreadsheet/SpreadsheetGrid.h"

#include "BenchTiming.h"
#include "LongWorkTimer.h"
#include "ReopenMemory.h"

#include "Model/Base/LongWork.h"

#include <QCoreApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

// The grid paints only while its window is shown: hidden, its view has no size and nothing is
// drawn at all.
void BM_PaintGrid(benchmark::State& AState)
{
    const std::unique_ptr<TDlgSpreadSheet> Window = WindowWithCells(AState.range(0), static_cast<int>(AState.range(1)));
    Window->show();
    QCoreApplication::processEvents();
    TSpreadsheetGrid* Grid = Window->Grid();
    QWidget* Viewport = Grid->viewport();
    const int VisibleRows = Grid->rowAt(Viewport->height() - 1) - Grid->rowAt(0) + 1;
    const int VisibleCols = Grid->columnAt(Viewport->width() - 1) - Grid->columnAt(0) + 1;
    if (Viewport->width() < 200 || Viewport->height() < 200 || VisibleRows < 2 || VisibleCols < 2)
    {
        AState.SkipWithError("the grid's view is not shown");
        return;
    }
    QImage Target(Viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState)
    {
        Viewport->render(&Target);
        benchmark::DoNotOptimize(Target.constBits());
    }
    AState.counters["view_px"] = Viewport->width() * Viewport->height();
    AState.counters["cells_in_view"] = VisibleRows * VisibleCols;
}
// 20 x 20 cells fill the view of the window at its own size; 10,000 rows of 100 cells make 10^6.
BENCHMARK(BM_PaintGrid)->Args({20, 20})->Args({10000, 100})->ArgNames({"rows", "cols"})->Unit(benchmark::kMillisecond);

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
// An .xlsx of 10^6 numbers in AFolder; its name.
QString MillionNumbersXlsx(const QTemporaryDir& AFolder)
{
    const QString FileName = AFolder.filePath(QStringLiteral("numbers.xlsx"));
    TWorkbook Numbers;
    for (int I = 0; I < 1000000; ++I)
        Numbers.Sheet(0).WriteNumber(I / 10, I % 10, I * 1.37 + 0.1);
    SaveWorkbook(Numbers, FileName);
    return FileName;
}

void BM_OpenMillionCellsInWindow(benchmark::State& AState)
{
    QTemporaryDir Folder;
    const QString FileName = MillionNumbersXlsx(Folder);
    const std::unique_ptr<TDlgSpreadSheet> Window(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
    Window->resize(755, 423);
    Window->show();
    Window->LoadFile(FileName);
    QCoreApplication::processEvents();
    TLongWorkTimer Timer;
    for (auto _ : AState)
        Timer.Time(
            [&]
            {
                const TDlgBase::TCommandScope Command(Window.get());
                Window->LoadFile(FileName);
                QCoreApplication::processEvents();
            });
    Timer.Report(AState, "read", "take_over");
}
BENCHMARK(BM_OpenMillionCellsInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveMillionCellsInWindow(benchmark::State& AState)
{
    const std::unique_ptr<TDlgSpreadSheet> Window = WindowWithCells(100000, 10);
    Window->show();
    QCoreApplication::processEvents();
    QTemporaryDir Folder;
    const QString FileName =
        Folder.filePath(AState.range(0) == 0 ? QStringLiteral("numbers.xlsx") : QStringLiteral("numbers.ods"));
    TLongWorkTimer Timer;
    for (auto _ : AState)
        Timer.Time(
            [&]
            {
                const TDlgBase::TCommandScope Command(Window.get());
                Window->ActFileSaveAsAccept(FileName);
                QCoreApplication::processEvents();
            });
    Timer.Report(AState, "write", "window");
}
BENCHMARK(BM_SaveMillionCellsInWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteMillionCellsInWindow(benchmark::State& AState)
{
    // 10^6 numbers on the clipboard, as another program's table puts them there.
    {
        const std::unique_ptr<TDlgSpreadSheet> Source = WindowWithCells(100000, 10);
        TSpreadsheetGrid* Grid = Source->Grid();
        Grid->selectionModel()->select(QItemSelection(Grid->model()->index(0, 0), Grid->model()->index(99999, 9)),
                                       QItemSelectionModel::ClearAndSelect);
        CopyTableToClipboard(*Source->CreateDataImportContainerAndFillItFromSelection());
    }
    TLongWorkTimer Timer;
    for (auto _ : AState)
    {
        // Into an empty sheet each time: pasting over cells would ask first.
        AState.PauseTiming();
        const std::unique_ptr<TDlgSpreadSheet> Window(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
        Window->resize(755, 423);
        Window->show();
        QCoreApplication::processEvents();
        Window->Grid()->setCurrentIndex(Window->Grid()->model()->index(0, 0));
        AState.ResumeTiming();
        Timer.Time(
            [&]
            {
                const TDlgBase::TCommandScope Command(Window.get());
                Window->ActPasteFromClipboardExecute();
                QCoreApplication::processEvents();
            });
        if (Window->CurrentSheet().CellCount() != 1000000)
            AState.SkipWithError("the paste did not fill 10^6 cells");
    }
    Timer.Report(AState, "paste", "window");
}
BENCHMARK(BM_PasteMillionCellsInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClearMillionCellsInWindow(benchmark::State& AState)
{
    auto Service = std::make_unique<TScriptedDialogService>();
    TScriptedDialogService& Dialogs = *Service;
    const TScopedDialogService Scope(std::move(Service));
    std::vector<double> Times;
    for (auto _ : AState)
    {
        // A window of its own each time: a cleared sheet is a change, and the next clear would ask
        // another question.
        AState.PauseTiming();
        std::unique_ptr<TDlgSpreadSheet> Window = WindowWithCells(100000, 10);
        Window->show();
        QCoreApplication::processEvents();
        Dialogs.AnswerButton(QMessageBox::Discard);
        AState.ResumeTiming();
        Times.push_back(Milliseconds(
            [&]
            {
                Window->ActClearExecute();
                QCoreApplication::processEvents();
            }));
        AState.PauseTiming();
        if (Window->CurrentSheet().CellCount() != 0)
            AState.SkipWithError("the sheet was not cleared");
        Window.reset();
        AState.ResumeTiming();
    }
    AState.counters["window_ms"] = Median(Times);
    AState.counters["window_frames"] = Median(Times) / CFrameMilliseconds;
}
BENCHMARK(BM_ClearMillionCellsInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CloseMillionCellsInWindow(benchmark::State& AState)
{
    std::vector<double> Cpu;
    for (auto _ : AState)
    {
        AState.PauseTiming();
        TDlgSpreadSheet* Window = WindowWithCells(100000, 10).release();
        Window->SetOnClose([](TDlgBase*, TCloseAction& AAction) { AAction = caFree; });
        Window->show();
        QCoreApplication::processEvents();
        QPointer<TDlgSpreadSheet> Alive(Window);
        AState.ResumeTiming();
        const double CpuStart = ThreadCpuMilliseconds();
        Window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Cpu.push_back(ThreadCpuMilliseconds() - CpuStart);
        AState.PauseTiming();
        if (Alive)
            AState.SkipWithError("the window was not freed");
        AState.ResumeTiming();
    }
    AState.counters["window_cpu_ms"] = Median(Cpu);
    AState.counters["window_frames"] = Median(Cpu) / CFrameMilliseconds;
}
BENCHMARK(BM_CloseMillionCellsInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The .xlsx of 10^6 numbers opened three times in one shown window, through the command and
// repainted each time, as a user opens it again (see ReopenMemory.h).
void BM_ReopenMillionCellsInWindow(benchmark::State& AState)
{
    QTemporaryDir Folder;
    const QString FileName = MillionNumbersXlsx(Folder);
    for (auto _ : AState)
    {
        TReopenMemory Memory;
        const std::unique_ptr<TDlgSpreadSheet> Window(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
        Window->resize(755, 423);
        Window->show();
        for (int Open = 0; Open < 3; ++Open)
        {
            {
                const TDlgBase::TCommandScope Command(Window.get());
                Window->LoadFile(FileName);
            }
            QCoreApplication::processEvents();
            Memory.Note();
        }
        Memory.Report(AState);
    }
}
BENCHMARK(BM_ReopenMillionCellsInWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
