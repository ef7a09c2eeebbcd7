// The orientation-data window with 100,000 lines while the mouse moves over its plot: each move
// shifts the tracker label, and the plot is painted again (here: all of it).
// Against it: one full redraw of the same plot after a change.

#include "BenchTiming.h"
#include "ForeignClipboard.h"
#include "LongWorkTimer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/DataImportContainer.h"
#include "Model/Base/DragDrop.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "OrientationFiles.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/ScriptedDialogService.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int CLines = 100000;

struct TPlotWindow
{
    std::unique_ptr<TDlgPlotLinearev3> Window{TDlgBase::CreateForm<TDlgPlotLinearev3>()};
    TDiagrammPaintBox* Plot = Window->findChild<TDiagrammPaintBox*>("pbPlot");

    TPlotWindow()
    {
        std::mt19937 generator(815);
        std::uniform_real_distribution<double> azimuth(0, 360);
        std::uniform_real_distribution<double> plunge(0, 90);
        TLinearList lines;
        lines.reserve(CLines);
        for (int i = 0; i < CLines; ++i)
            lines.push_back(TLinear::Create(azimuth(generator), plunge(generator)));
        std::unique_ptr<TRDLinearNode> list = TBaseNode::Create<TRDLinearNode>();
        list->SetValues(std::move(lines));
        Window->PlotInfo()->AddNode(nullptr, std::move(list));
        Window->findChild<QComboBox*>("edTracker")->setCurrentIndex(1);
        Window->resize(1172, 607);
        Window->show();
        Plot->grab();
    }
    ~TPlotWindow() { Window->PlotInfo()->SetDataIsUnsavedAndSignal(false); }
};

void BM_PlotWindow_MouseMove_100k(benchmark::State& AState)
{
    TPlotWindow window;
    int x = 100;
    for (auto _ : AState)
    {
        x = x == 300 ? 100 : x + 1;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 150), QPointF(x, 150), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window.Plot, &move);
        window.Plot->grab();
    }
}
BENCHMARK(BM_PlotWindow_MouseMove_100k)->Unit(benchmark::kMillisecond);

void BM_PlotWindow_Redraw_100k(benchmark::State& AState)
{
    TPlotWindow window;
    for (auto _ : AState)
    {
        window.Plot->Invalidate();
        window.Plot->grab();
    }
}
BENCHMARK(BM_PlotWindow_Redraw_100k)->Unit(benchmark::kMillisecond);

} // namespace

// The orientation-data window at 10^6 lines, each action a user takes from the command to the
// plot painted again, "frames" its median time in frames of 16 ms (goal: a few frames where the
// work allows it), "window_cpu_ms" the median processor time of the window's thread per action
// (without the long work), beside one frame (16 ms): work shared out to other threads leaves it
// free sooner:
// BM_PlotWindow_Open: an ".od" (0) or Strixel ".lin" (1) file of 10^6 lines opened over the shown
// window; the reading and the counting grid are what must stay long ("grid_frames" the grid alone
// over the same lines, counted beside as the floor of the open); "work" is what runs as long work,
// "window" the rest, the repaint included, "unanswered" as below.
// With "clipboard" 1 the clipboard holds another program's text of 10^6 rows (16 MB, see
// ForeignClipboard.h) meanwhile, as after a paste; so it does for the contours switched (Switch 0),
// for Save as (Command 8) and for the paste.
// BM_PlotWindow_Switch: with the ".od" open, the density contours switched off and on through the
// contour root's check mark (0), the projection changed (1), the hemisphere changed (2), the plot
// drawn again unchanged (3), the line list unchecked and checked again (4), the data type switched
// between lines and planes (5), the counting cap typed as 2 % and back as 1 % into the contour panel
// (6); each in a command scope, as a click runs it; "work", "window" and "unanswered" as below.
// BM_PlotWindow_Command: with the ".od" open, the confidence level changed (0), an empty line list
// added (1), the list of 10^6 lines cut (2), a node of 10^6 lines pasted beside it (3), a CIS K40
// export of 10^6 axes imported (4), the window cloned (5, the clone painted too), the list dragged
// with Ctrl onto the data root (6, a copy), a table of 10^6 rows dropped onto a new list (7), the
// document saved under a name chosen in Save as (8); "work" is what runs
// as long work (away from the window's thread, as in the program: each command runs in a command
// scope), "window" the rest, the repaint included, "unanswered" the longest stretch the window's
// thread answers nothing (see TLongWorkTimer).
// BM_PlotWindow_Paste: 10^6 rows pasted from the clipboard into a new list, split as above: text
// the program put there itself (0), or another program's (1).
namespace
{
constexpr std::int64_t CMillion = 1000000;

// The window at its default size, shown, with the ".od" of ACount lines open and painted.
std::unique_ptr<TDlgPlotLinearev3> WindowWithFile(std::int64_t ACount)
{
    std::unique_ptr<TDlgPlotLinearev3> window(TDlgBase::CreateForm<TDlgPlotLinearev3>());
    window->show();
    window->OpenFile(OrientationDocumentFile(ACount));
    QApplication::processEvents();
    window->findChild<TDiagrammPaintBox*>("pbPlot")->grab();
    return window;
}

// The plot painted as the screen shows it next.
void PaintPlot(TDlgPlotLinearev3& AWindow)
{
    benchmark::DoNotOptimize(AWindow.findChild<TDiagrammPaintBox*>("pbPlot")->grab());
}

// AFileName opened in AWindow through its command and the plot painted, timed by ATimer; the
// milliseconds of both.
double TimedOpen(TLongWorkTimer& ATimer, TDlgPlotLinearev3& AWindow, const QString& AFileName)
{
    double milliseconds = 0;
    ATimer.Time(
        [&]
        {
            milliseconds = Milliseconds(
                [&]
                {
                    {
                        // As the menu's command runs it once its file dialog is answered.
                        const TDlgBase::TCommandScope command(&AWindow);
                        AWindow.OpenFile(AFileName);
                    }
                    PaintPlot(AWindow);
                });
        });
    return milliseconds;
}

void BM_PlotWindow_Open(benchmark::State& AState)
{
    const bool strixel = AState.range(0) == 1;
    const QString fileName = strixel ? StrixelLineFile(CMillion) : OrientationDocumentFile(CMillion);
    auto window = WindowWithFile(CMillion);
    FillClipboard(AState.range(1) != 0);
    std::vector<double> times;
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        times.push_back(TimedOpen(timer, *window, fileName));
        AState.PauseTiming();
        window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        AState.ResumeTiming();
    }
    TCountingGridRichtungsDaten grid;
    const auto lines = std::make_shared<const TLinearList>(CompassLines(CMillion));
    std::vector<double> counts;
    for (int i = 0; i < 3; ++i)
        counts.push_back(Milliseconds([&] { grid.LoadLinearList(lines); }));
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
    timer.Report(AState, "work", "window");
    AState.counters["grid_frames"] = Median(counts) / CFrameMilliseconds;
    FillClipboard(false);
}
BENCHMARK(BM_PlotWindow_Open)
    ->ArgNames({"strixel", "clipboard"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// An ".od" of N empty groups side by side in the data root opened in a new shown window through
// its command, up to the repaint. Every group should cost the same however many came before it:
// "us_per_folder" (the wall time) and "cpu_us_per_folder" (the processor time of all threads) stay
// flat from 2 x 10^4 to 10^6 and the fitted complexity is linear; "work", "window" and "unanswered"
// as above. The tree's rows are made in the load's work: the take-over on the window's thread
// ("unanswered") stays a few frames at 10^6 groups, where making the rows there held it 4.4 s.
void BM_PlotWindow_OpenSiblingFolders(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const QString fileName = SiblingFoldersFile(count);
    std::vector<double> times;
    std::vector<double> cpu;
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        std::unique_ptr<TDlgPlotLinearev3> window(TDlgBase::CreateForm<TDlgPlotLinearev3>());
        window->show();
        PaintPlot(*window);
        const double cpuStart = ProcessCpuMilliseconds();
        times.push_back(TimedOpen(timer, *window, fileName));
        cpu.push_back(ProcessCpuMilliseconds() - cpuStart);
        AState.SetIterationTime(times.back() / 1000);
        if (window->PlotInfo()->Daten()->Count() != count)
            AState.SkipWithError("the window holds another count of groups");
    }
    AState.SetComplexityN(count);
    AState.counters["us_per_folder"] = Median(times) * 1000 / double(count);
    AState.counters["cpu_us_per_folder"] = Median(cpu) * 1000 / double(count);
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_PlotWindow_OpenSiblingFolders)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PlotWindow_Switch(benchmark::State& AState)
{
    auto window = WindowWithFile(CMillion);
    auto* projection = window->findChild<QComboBox*>("edProjection");
    auto* sphere = window->findChild<QComboBox*>("edSphere");
    TRDBaseNode* contours = window->PlotInfo()->Isolinien();
    auto* datatype = window->findChild<QTabBar*>("edDatatype");
    auto* list = dynamic_cast<TRDListWithDataNode*>(window->PlotInfo()->Daten()->Nodes(0));
    TCountingGridRichtungsDaten* grid = window->PlotInfo()->CountingGrid();
    QLineEdit* cap = nullptr;
    QTimer* capTimer = nullptr;
    if (AState.range(0) == 6)
    {
        // The cap typed into the contour panel, set by hand.
        window->findChild<QTabBar*>("edDetailSwitcher")->setCurrentIndex(1);
        cap = window->DlgDetail()->findChild<QLineEdit*>("edKalotte");
        capTimer = window->DlgDetail()->findChild<QTimer*>("edKalotteTimer");
        grid->SetKalottenMode(kmManual);
        PaintPlot(*window);
    }
    FillClipboard(AState.range(1) != 0);
    std::vector<double> times;
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        timer.Time(
            [&]
            {
                times.push_back(Milliseconds(
                    [&]
                    {
                        // As a click runs it: its long work runs away from the window's thread.
                        {
                            const TDlgBase::TCommandScope command(window.get());
                            switch (AState.range(0))
                            {
                            case 0:
                                contours->SetChecked(!contours->GetChecked());
                                break;
                            case 1:
                                projection->setCurrentIndex((projection->currentIndex() + 1) % projection->count());
                                break;
                            case 2:
                                sphere->setCurrentIndex(1 - sphere->currentIndex());
                                break;
                            case 3:
                                window->findChild<TDiagrammPaintBox*>("pbPlot")->Invalidate();
                                break;
                            case 4:
                                window->PlotInfo()->SetDataNodeChecked(*list, !list->GetChecked());
                                break;
                            case 5:
                                datatype->setCurrentIndex(1 - datatype->currentIndex());
                                break;
                            default:
                                // Taken as the panel's timer fires, half a second after the last key.
                                cap->setText(grid->KalottenGroesseInProzent() == 1 ? QStringLiteral("2")
                                                                                   : QStringLiteral("1"));
                                capTimer->stop();
                                if (!QMetaObject::invokeMethod(capTimer, "timeout"))
                                    AState.SkipWithError("the cap's timer cannot be fired");
                                break;
                            }
                        }
                        PaintPlot(*window);
                    }));
            });
    }
    window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    FillClipboard(false);
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_PlotWindow_Switch)
    ->ArgNames({"action", "clipboard"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {0}})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The window a clone command of AWindow opened, if any.
TDlgPlotLinearev3* CloneOf(const TDlgPlotLinearev3& AWindow)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TDlgPlotLinearev3*>(widget); window != nullptr && window != &AWindow)
            return window;
    return nullptr;
}

void BM_PlotWindow_Command(benchmark::State& AState)
{
    auto window = WindowWithFile(CMillion);
    TPlotInfoRichtungsdatenv3& document = *window->PlotInfo();
    TTVMRichtungsdaten& tree = *window->TreeViewManager();
    auto* confidence = window->findChild<QComboBox*>("edKonfidenz");
    // Each command as a click runs it, in a command scope: its long work runs away from this thread.
    const auto trigger = [&](const char* AName)
    {
        const TDlgBase::TCommandScope command(window.get());
        window->findChild<QAction*>(AName)->trigger();
    };
    const auto list = [&] { return document.Daten()->Nodes(0); };
    // The node clipboard holds the list of 10^6 lines.
    tree.SetFocusedNode(list());
    trigger("ActCopyNode");
    const QString k40 = CisK40File(CMillion);
    auto table = std::make_unique<TDataImportContainer>(CMillion, 2);
    dynamic_cast<TRDLinearListNode*>(list())->Export(*table);
    const TDDISpreadsheetSelection tableDrag(nullptr, std::move(table));
    // Save as writes where the scripted dialog says.
    TScopedDialogService dialogs(std::make_unique<TScriptedDialogService>());
    auto& answers = static_cast<TScriptedDialogService&>(DialogService());
    QTemporaryDir saved;
    FillClipboard(AState.range(1) != 0);
    // A drop as the tree and the grid run it: in a command scope, through the target's rules.
    const auto drop = [&](TDragDropManager& ARules, const TDDIBase& ADrag, TObject* ATarget)
    {
        const TDlgBase::TCommandScope command(window.get());
        ARules.Execute(ADrag, ATarget, dmOnNode);
    };
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        AState.PauseTiming();
        // Back to the one list, focused where the command acts.
        while (document.Daten()->Count() > 1)
            document.Extract(document.Daten()->Nodes(1));
        tree.SetFocusedNode(AState.range(0) == 3 ? document.Daten() : list());
        if (AState.range(0) == 7)
            document.AddNode(nullptr, TBaseNode::Create<TRDLinearNode>());
        AState.ResumeTiming();
        timer.Time(
            [&]
            {
                switch (AState.range(0))
                {
                case 0:
                    confidence->setCurrentIndex(1 - confidence->currentIndex());
                    break;
                case 1:
                    trigger("ActLinearAdd");
                    break;
                case 2:
                    trigger("ActCutNode");
                    break;
                case 3:
                    trigger("ActPasteNode");
                    break;
                case 4:
                {
                    // As the menu's command runs it once its file dialog is answered.
                    const TDlgBase::TCommandScope command(window.get());
                    window->ImportCISK40(k40);
                    break;
                }
                case 5:
                    trigger("ActClone");
                    break;
                case 6:
                {
                    TDDIRichtungsdaten drag(window->findChild<QObject*>("edLineare"), &document, list());
                    drag.SetKeyControlPressed(true);
                    drop(tree.DragDropManager(), drag, document.Daten());
                    break;
                }
                case 7:
                    drop(tree.DragDropManager(), tableDrag, document.Daten()->Nodes(1));
                    break;
                default:
                    answers.AnswerFileName(saved.filePath(QStringLiteral("gesichert.od")));
                    trigger("ActSaveNodesAs");
                    break;
                }
                PaintPlot(*window);
                if (TDlgPlotLinearev3* clone = CloneOf(*window))
                    PaintPlot(*clone);
            });
        if (TDlgPlotLinearev3* clone = CloneOf(*window))
        {
            AState.PauseTiming();
            clone->PlotInfo()->SetDataIsUnsavedAndSignal(false);
            delete clone;
            AState.ResumeTiming();
        }
        if (AState.range(0) == 2)
        {
            AState.PauseTiming();
            tree.SetFocusedNode(document.Daten());
            trigger("ActPasteNode");
            AState.ResumeTiming();
        }
    }
    document.SetDataIsUnsavedAndSignal(false);
    FillClipboard(false);
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_PlotWindow_Command)
    ->ArgNames({"command", "clipboard"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {0}})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlotWindow_Paste(benchmark::State& AState)
{
    auto window = WindowWithFile(CMillion);
    if (AState.range(0) != 0)
        FillClipboard(true);
    else
        QApplication::clipboard()->setText(QString::fromLatin1(ForeignRows()));
    auto* paste = window->findChild<QAction*>("ActPasteLinear");
    TPlotInfoRichtungsdatenv3& document = *window->PlotInfo();
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        // Into a new empty list beside the open one, which the paste fills without a question.
        AState.PauseTiming();
        if (document.Daten()->Count() > 1)
            document.Extract(document.Daten()->Nodes(1));
        document.AddNode(nullptr, TBaseNode::Create<TRDLinearNode>());
        window->TreeViewManager()->SetFocusedNode(document.Daten()->Nodes(1));
        AState.ResumeTiming();
        timer.Time(
            [&]
            {
                {
                    const TDlgBase::TCommandScope command(window.get());
                    paste->trigger();
                }
                PaintPlot(*window);
            });
    }
    document.SetDataIsUnsavedAndSignal(false);
    FillClipboard(false);
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_PlotWindow_Paste)->ArgName("clipboard")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
