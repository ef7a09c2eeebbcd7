// The fault-slip window at large data, shown at its default size with the right-dihedra contours
// and the P and T axes switched on; the ".hd" files are saved with the slip senses shown as well,
// as a user saves them, and their window shows the layers of the file.
//
// BM_HarnischWindowPaste: N rows on the clipboard pasted through the window's paste command, up to
// the shown count of analysed data and one paint of the window (goal: 10^4 rows within 0.3 s); the
// rows are read, analysed and drawn as the window's long work.
// BM_HarnischWindowOpen: a new window opening an ".hd" file of N rows and painting once (goal:
// 10^5 rows within 1 s); "heap_per_row" is what the window keeps per row beyond an empty one.
// Both should grow linearly ("us_per_row").
// BM_HarnischWindowLayerSwitch: with an ".hd" file of N rows open, a layer switched off or on
// through its check mark in the layer list, up to the window painted again; the second argument 0
// draws every layer afresh after the switch (as the window did before it kept the pictures of
// unchanged layers), 1 as the window does; the third is the layer: 12 the P and T axes (the top
// layer), 3 the right-dihedra contours and 6 the right-dihedra percentages (below the slip senses
// and the P and T axes), 8 the Hoeppener plot (between them). "off_frames" and "on_frames" are
// the median times of switching off and on in frames of 16 ms (goal: 1).
// BM_HarnischWindowFirstLayerAfterPaste: N rows pasted into a new window with the layer given
// second switched off (7 the slip senses, 8 the Hoeppener plot), then that layer switched on, up
// to the window painted again: the layer draws every datum for the first time.
// BM_HarnischWindowSetting: with the same window, a setting that recomputes an analysis over all
// rows, changed back and forth, up to the window painted again: 0 the friction angle in the P and
// T panel (P and T axes and grids), 1 a certainty grade of the filter that no row has (the
// analysed data rebuilt, all grids recounted), 2 one row's certainty edited (the same, as every
// data edit), 3 one row's sense edited back and forth (as keys typed into one row: the row's datum
// analysed again and counted into the grids anew, the layers' part holding it drawn again), 4 the
// sense of another row each time (the first key typed into a row), 5 the dip of another row typed
// 20 degrees off and back (its striation leaves the plane: the row leaves the analysis and comes
// back, as while an angle is typed). "frames" is the median in frames of 16 ms.
// BM_HarnischWindowReopen: an ".hd" file of N rows opened three times in one window; the memory
// the process holds after the third open beyond after the first (ReopenMemory.h).
// "window_cpu_ms" is the median processor time of the window's thread per action (open, switch,
// setting), beside one frame (16 ms): work shared out to other threads, or run as the window's
// long work, leaves the window's thread free sooner; "cpu_ms" (settings) that of all threads, the
// work in all, which a busy machine does not shrink; "unanswered_ms" the longest stretch in which
// the window answers nothing, "work_ms" what runs as long work (see TLongWorkTimer). Every action runs as a command of
// the window, as the user gives it, so that its long work runs away from the window's thread as in the program.
// "progress_stall_ms" (paste, open) is the longest stretch from the command to the window painted
// in which the progress the window shows did not move on (TProgressWatch): from the start until
// the work shows its progress, while work runs that reports none, and from the last step of the
// progress until the window shows the result.

#include "FaultSlipRows.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DlgBase.h"
#include "UI/Harnisch/DlgHarnisch.h"

#include "BenchTiming.h"
#include "LongWorkTimer.h"
#include "ProgressWatch.h"
#include "ReopenMemory.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

// As a spreadsheet copies a table: cells between TABs, rows ended by CR LF, the sense as the sign
// of the plunge and a letter behind it, then the certainty.
std::string ClipboardTable(std::int64_t ACount)
{
    std::string text;
    for (const auto& row : FaultSlipRows(ACount))
        text += row[0] + '\t' + row[1] + '\t' + row[2] + '\t' + (row[4] == "Normal" ? "-" : "") + row[3] + '\t' +
                row[4][0] + "\t4\r\n";
    return text;
}

std::unique_ptr<TDlgHarnisch> ShownWindow()
{
    std::unique_ptr<TDlgHarnisch> window(TDlgBase::CreateForm<TDlgHarnisch>());
    TRenderItemList& layers = window->PlotInfo()->RenderItems();
    layers[TPlotInfoHarnischDaten::riRightDihedral]->SetActive(true);
    layers[TPlotInfoHarnischDaten::riPandTAxis]->SetActive(true);
    window->show();
    QApplication::processEvents();
    return window;
}

// What the window had still to do is done before the next action is timed, as the program's
// event loop does between two commands: otherwise the first action that runs the loop (long work)
// would pay for it.
void SettleWindow()
{
    QApplication::processEvents();
}

// Counts the paint events of the widget it watches.
class TPaintCounter : public QObject
{
public:
    int Count = 0;

    bool eventFilter(QObject* /*AWatched*/, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// The window repainted as the program's event loop repaints it after an action: what the action
// made dirty (the plot among it, where APlotChanges) and what else it left to do; then the count
// it shows checked.
void PaintAndCheck(TDlgHarnisch& AWindow, std::int64_t ACount, bool APlotChanges = true)
{
    auto* plot = AWindow.findChild<TDiagrammPaintBox*>("pbPlot");
    TPaintCounter painted;
    plot->installEventFilter(&painted);
    QApplication::processEvents();
    plot->removeEventFilter(&painted);
    if (APlotChanges && painted.Count == 0)
        throw std::runtime_error("the plot was not repainted");
    if (AWindow.findChild<QLabel*>("lblCountData")->text() != QString::number(ACount))
        throw std::runtime_error("the window shows another count of analysed data: " +
                                 AWindow.findChild<QLabel*>("lblCountData")->text().toStdString() + " for " +
                                 std::to_string(ACount));
}

void BM_HarnischWindowPaste(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    QApplication::clipboard()->setText(QString::fromStdString(ClipboardTable(count)));
    double total = 0;
    TLongWorkTimer timer;
    TProgressWatch progress;
    std::vector<double> stalls;
    for (auto _ : AState)
    {
        auto window = ShownWindow();
        const auto start = TClock::now();
        timer.Time(
            [&]
            {
                stalls.push_back(progress.Stalled(
                    [&]
                    {
                        {
                            const TDlgBase::TCommandScope command(window.get());
                            window->findChild<QAction*>("ActPasteFromClipboard")->trigger();
                        }
                        PaintAndCheck(*window, count);
                    }));
            });
        const double seconds = MillisecondsSince(start) / 1000;
        AState.SetIterationTime(seconds);
        total += seconds;
    }
    AState.counters["us_per_row"] = total * 1e6 / (double(count) * double(AState.iterations()));
    AState.counters["progress_stall_ms"] = Median(stalls);
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_HarnischWindowPaste)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

QString HdFile(std::int64_t ACount)
{
    static QTemporaryDir dir;
    static std::map<std::int64_t, QString> files;
    if (auto found = files.find(ACount); found != files.end())
        return found->second;
    TPlotInfoHarnischDaten document;
    document.AddLocation("Bench");
    document.SetSelectedLocation(0);
    document.ImportData(TDataImportContainer(ClipboardTable(ACount)), imAppend);
    // Saved as a user saves the file: with the layers shown, which its window takes over.
    for (const int layer : {TPlotInfoHarnischDaten::riRightDihedral, TPlotInfoHarnischDaten::riVersatz,
                            TPlotInfoHarnischDaten::riPandTAxis})
        document.RenderItems()[layer]->SetActive(true);
    const QString fileName = dir.filePath(QStringLiteral("bench-%1.hd").arg(ACount));
    document.SaveToFile(fileName);
    return files[ACount] = fileName;
}

void BM_HarnischWindowOpen(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const QString fileName = HdFile(count);
    double total = 0;
    TLongWorkTimer timer;
    TProgressWatch progress;
    std::vector<double> stalls;
    for (auto _ : AState)
    {
        const std::int64_t heapBefore = HeapInUse();
        const auto start = TClock::now();
        std::unique_ptr<TDlgHarnisch> window;
        timer.Time(
            [&]
            {
                window = ShownWindow();
                stalls.push_back(progress.Stalled(
                    [&]
                    {
                        {
                            const TDlgBase::TCommandScope command(window.get());
                            window->OpenFile(fileName);
                        }
                        PaintAndCheck(*window, count);
                    }));
            });
        const double seconds = MillisecondsSince(start) / 1000;
        AState.SetIterationTime(seconds);
        total += seconds;
        AState.counters["heap_per_row"] = double(HeapInUse() - heapBefore) / double(count);
    }
    AState.counters["us_per_row"] = total * 1e6 / (double(count) * double(AState.iterations()));
    AState.counters["progress_stall_ms"] = Median(stalls);
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_HarnischWindowOpen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HarnischWindowLayerSwitch(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const bool keep = AState.range(1) != 0;
    const int layer = int(AState.range(2));
    auto window = ShownWindow();
    window->OpenFile(HdFile(count));
    PaintAndCheck(*window, count);
    auto* plot = window->findChild<TDiagrammPaintBox*>("pbPlot");
    QListWidgetItem* entry = window->findChild<QListWidget*>("edRenderItems")->item(layer);
    // Milliseconds of the switches off and on.
    std::vector<double> times[2];
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        const bool on = entry->checkState() != Qt::Checked;
        SettleWindow();
        const auto start = TClock::now();
        timer.Time(
            [&]
            {
                {
                    const TDlgBase::TCommandScope command(window.get());
                    entry->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                }
                if (!keep)
                    plot->Invalidate();
                PaintAndCheck(*window, count);
            });
        const double milliseconds = MillisecondsSince(start);
        AState.SetIterationTime(milliseconds / 1000);
        times[on].push_back(milliseconds);
    }
    for (const bool on : {false, true})
        if (!times[on].empty())
            AState.counters[on ? "on_frames" : "off_frames"] = Median(times[on]) / CFrameMilliseconds;
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_HarnischWindowLayerSwitch)
    ->ArgsProduct({{10000, 100000},
                   {0, 1},
                   {TPlotInfoHarnischDaten::riPandTAxis, TPlotInfoHarnischDaten::riRightDihedral,
                    TPlotInfoHarnischDaten::riHoeppener, TPlotInfoHarnischDaten::riPercentages}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HarnischWindowFirstLayerAfterPaste(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const int layer = int(AState.range(1));
    QApplication::clipboard()->setText(QString::fromStdString(ClipboardTable(count)));
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        AState.PauseTiming();
        auto window = ShownWindow();
        QListWidgetItem* entry = window->findChild<QListWidget*>("edRenderItems")->item(layer);
        entry->setCheckState(Qt::Unchecked);
        {
            const TDlgBase::TCommandScope command(window.get());
            window->findChild<QAction*>("ActPasteFromClipboard")->trigger();
        }
        PaintAndCheck(*window, count);
        SettleWindow();
        AState.ResumeTiming();
        const auto start = TClock::now();
        timer.Time(
            [&]
            {
                {
                    const TDlgBase::TCommandScope command(window.get());
                    entry->setCheckState(Qt::Checked);
                }
                PaintAndCheck(*window, count);
            });
        AState.SetIterationTime(MillisecondsSince(start) / 1000);
    }
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_HarnischWindowFirstLayerAfterPaste)
    ->ArgsProduct({{10000, 100000}, {TPlotInfoHarnischDaten::riVersatz, TPlotInfoHarnischDaten::riHoeppener}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HarnischWindowSetting(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const int setting = int(AState.range(1));
    auto window = ShownWindow();
    window->OpenFile(HdFile(count));
    window->findChild<QTabBar*>("edFormSelector")->setCurrentIndex(2);
    PaintAndCheck(*window, count);
    auto* friction = window->findChild<QSpinBox*>("edReibung");
    auto* certainty = window->findChild<QCheckBox*>("edCertainty1");
    if (friction == nullptr || certainty == nullptr)
        throw std::runtime_error("the window lacks a control");
    // The rows whose striation leaves the plane when the dip changes by 20 degrees: far from the
    // strike.
    const auto rows = FaultSlipRows(count);
    std::vector<std::size_t> leaving;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::stoi(rows[i][3]) >= 20)
            leaving.push_back(i);
    std::vector<double> times;
    std::vector<double> processCpuMs;
    TLongWorkTimer timer;
    int step = 0;
    for (auto _ : AState)
    {
        const bool forth = step++ % 2 == 0;
        std::int64_t shown = count;
        SettleWindow();
        const auto start = TClock::now();
        const double processCpuStart = ProcessCpuMilliseconds();
        timer.Time([&] {
        {
            const TDlgBase::TCommandScope command(window.get());
            if (setting == 0)
                friction->setValue(forth ? 31 : 30);
            else if (setting == 1)
                certainty->click();
            else if (setting == 2)
                window->PlotInfo()->UpdateInput(0, pidCertainty, forth ? "3 Eher sicher" : "4 Sehr sicher");
            else if (setting == 3)
                window->PlotInfo()->UpdateInput(0, pidVersatz, forth ? "Dextral" : "Sinistral");
            else if (setting == 4)
                // Rows of sense "Normal", spread over the list.
                window->PlotInfo()->UpdateInput(std::int32_t(step * 7919 % (count / 4) * 4), pidVersatz,
                                                forth ? "Dextral" : "Sinistral");
            else
            {
                const std::size_t row = leaving[std::size_t((step - 1) / 2 * 7919) % leaving.size()];
                const int dip = std::stoi(rows[row][1]);
                window->PlotInfo()->UpdateInput(std::int32_t(row), pidPlanePhi,
                                                forth ? std::to_string(dip > 45 ? dip - 20 : dip + 20) : rows[row][1]);
                shown = forth ? count - 1 : count;
            }
        }
        // A certainty grade or edit leaves the plot as drawn.
        PaintAndCheck(*window, shown, setting != 1 && setting != 2);
        });
        const double milliseconds = MillisecondsSince(start);
        processCpuMs.push_back(ProcessCpuMilliseconds() - processCpuStart);
        AState.SetIterationTime(milliseconds / 1000);
        times.push_back(milliseconds);
    }
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
    timer.Report(AState, "work", "window");
    AState.counters["cpu_ms"] = Median(processCpuMs);
}
BENCHMARK(BM_HarnischWindowSetting)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3, 4, 5}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// BM_HarnischWindowReopen: the same ".hd" file of N rows opened three times in one shown window,
// through the command and painted each time, as a user opens it again (see ReopenMemory.h).
void BM_HarnischWindowReopen(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const QString fileName = HdFile(count);
    for (auto _ : AState)
    {
        TReopenMemory memory;
        auto window = ShownWindow();
        for (int open = 0; open < 3; ++open)
        {
            {
                const TDlgBase::TCommandScope command(window.get());
                window->OpenFile(fileName);
            }
            PaintAndCheck(*window, count);
            memory.Note();
        }
        memory.Report(AState);
    }
}
BENCHMARK(BM_HarnischWindowReopen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
