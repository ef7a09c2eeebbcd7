// The Fry plot under a moving mouse. A plot of N markers shows N (N - 1) points; it is drawn into
// a kept picture once per size, zoom, mode and data, and while the user draws an ellipse on it a
// mouse move repaints only the rubber band over that picture.
//
// BM_FryPlot_RepaintUnderMovingMouse times one mouse move with its repaint while an ellipse is
// drawn; "full_ms" is a repaint after the data changed (the whole cloud drawn), "ratio" is full
// draw / mouse move, goal at least 20. The markers lie close together, so that most of the cloud
// falls inside the pane: the hardest case for the full draw.

#include "Model/Strain/DiagrammFry.h"
#include "Model/Strain/DigitizerEllipse.h"
#include "Model/Strain/PlotInfoFry.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Strain/DlgFry.h"

#include "BenchTiming.h"
#include "FryMarkers.h"
#include "Model/Base/LongWork.h"
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

void MouseEvent(QWidget* AWidget, QEvent::Type AType, Qt::MouseButton AButton, QPoint APos)
{
    QMouseEvent event(AType, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), AButton,
                      AType == QEvent::MouseMove ? Qt::NoButton : AButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
}

void BM_FryPlot_RepaintUnderMovingMouse(benchmark::State& AState)
{
    std::unique_ptr<TDlgFry> window(TDlgBase::CreateForm<TDlgFry>());
    window->show();
    TPlotInfoFry& document = *window->PlotInfo();
    const auto count = static_cast<int>(AState.range(0));
    document.InBulkUpdate(
        [&]
        {
            for (int i = 0; i < count; ++i)
                document.Add(TFryMarker::Create(i * 7919 % 500, i * 104729 % 220, 3));
        });
    auto* pane = window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbPunkterl"));
    // A paint of the pane into a picture runs its paint event as the screen does.
    const auto paint = [pane] { benchmark::DoNotOptimize(pane->grab()); };
    paint();

    // A full draw: the data changed, the kept picture is dropped.
    constexpr int CFullDraws = 3;
    const auto start = TClock::now();
    for (int i = 0; i < CFullDraws; ++i)
    {
        pane->Invalidate();
        paint();
    }
    const double fullMs = MillisecondsSince(start) / CFullDraws;

    // Two clicks set the long axis; the width follows the mouse.
    const QPoint middle(pane->width() / 2, pane->height() / 2);
    MouseEvent(pane, QEvent::MouseButtonPress, Qt::LeftButton, middle - QPoint(60, 0));
    MouseEvent(pane, QEvent::MouseButtonPress, Qt::LeftButton, middle + QPoint(60, 0));
    int step = 0;
    const auto moves = TClock::now();
    for (auto _ : AState)
    {
        MouseEvent(pane, QEvent::MouseMove, Qt::NoButton, middle + QPoint(0, 10 + step++ % 40));
        paint();
    }
    const double moveMs = MillisecondsSince(moves) / static_cast<double>(AState.iterations());
    AState.counters["points"] = document.GetFryPointCount();
    AState.counters["full_ms"] = fullMs;
    AState.counters["ratio"] = fullMs / moveMs;
}
BENCHMARK(BM_FryPlot_RepaintUnderMovingMouse)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The window at the bound of active markers: one marker of N switched off or on, with the plot
// and the curve repainted as the user sees them; goal below 0.5 s at 4,096. "first_ms" is the
// first cloud of the N markers, added in one bulk, shown.
void BM_FryWindow_SwitchOneMarker(benchmark::State& AState)
{
    std::unique_ptr<TDlgFry> window(TDlgBase::CreateForm<TDlgFry>());
    window->show();
    TPlotInfoFry& document = *window->PlotInfo();
    auto* plot = window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbPunkterl"));
    auto* curve = window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbKurve"));
    const auto paint = [&]
    {
        benchmark::DoNotOptimize(plot->grab());
        benchmark::DoNotOptimize(curve->grab());
    };
    const auto count = static_cast<int>(AState.range(0));
    const double firstMs = Milliseconds(
        [&]
        {
            document.InBulkUpdate(
                [&]
                {
                    for (const TFryMarkerUse& marker : FryMarkers(count))
                        document.Add(marker.Marker);
                });
            paint();
        });
    bool active = true;
    for (auto _ : AState)
    {
        active = !active;
        document.SetActive(count / 2, active);
        paint();
    }
    AState.counters["first_ms"] = firstMs;
}
BENCHMARK(BM_FryWindow_SwitchOneMarker)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// Opening a ".fry" file of N active markers in the window through its command, as the user opens
// it (the reading runs as the window's long work, on a thread of its own), until plot and curve
// are painted. The second argument: 0 opens into a new window that shows its empty plot, 1 over
// a window that shows another file of N active markers, 2 into a new window shown but not yet
// painted (a window opened with a file). "open_ms" is the command, "paint_ms" the
// first paint after it, "frames" both in frames of 16 ms; "busy_ms" is the time of both that the
// window's thread spends outside its event loop (the command and the paint but the background
// work: the time the window does not answer), and "window_cpu_ms" the processor time of the
// window's thread for both, each beside one frame (16 ms); "peak_mb" is the most memory the
// process held beyond what it held before the open.
void BM_FryWindow_Open(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const bool overAnother = AState.range(1) == 1;
    const bool paintedBefore = AState.range(1) != 2;
    QTemporaryDir folder;
    const auto save = [&](const char* AName, std::uint64_t ASeed)
    {
        const QString fileName = folder.filePath(QString::fromLatin1(AName));
        TPlotInfoFry document;
        document.InBulkUpdate(
            [&]
            {
                for (const TFryMarkerUse& marker : FryMarkers(count, ASeed))
                    document.Add(marker.Marker);
            });
        document.SaveToFile(fileName);
        return fileName;
    };
    const QString fileName = save("markers.fry", 20261216);
    const QString otherName = save("other.fry", 17);
    std::vector<double> opens;
    std::vector<double> paints;
    std::vector<double> cpuMs;
    std::vector<double> peaks;
    std::vector<double> busy;
    // The background work of the window's command, timed: the window answers meanwhile. The
    // windows' runner is there once a window was made.
    double backgroundMs = 0;
    std::optional<TLongWorkRunner> outer;
    for (auto _ : AState)
    {
        std::unique_ptr<TDlgFry> window(TDlgBase::CreateForm<TDlgFry>());
        if (!outer)
            outer = SetLongWorkRunner([&](TLongWorkKind AKind, const TLongWork& AWork)
                                      { backgroundMs += Milliseconds([&] { (*outer)(AKind, AWork); }); });
        window->show();
        auto* plot = window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbPunkterl"));
        auto* curve = window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbKurve"));
        const auto paint = [&]
        {
            QApplication::processEvents();
            benchmark::DoNotOptimize(plot->grab());
            benchmark::DoNotOptimize(curve->grab());
        };
        if (overAnother)
            window->OpenFile(otherName);
        if (paintedBefore)
            paint();
        backgroundMs = 0;
        ResetPeakResident();
        const double residentBefore = StatusMegabytes("VmRSS");
        const double cpuStart = ThreadCpuMilliseconds();
        opens.push_back(Milliseconds(
            [&]
            {
                const TDlgBase::TCommandScope command(window.get());
                window->OpenFile(fileName);
            }));
        paints.push_back(Milliseconds(paint));
        cpuMs.push_back(ThreadCpuMilliseconds() - cpuStart);
        peaks.push_back(PeakResidentMegabytes() - residentBefore);
        busy.push_back(opens.back() + paints.back() - backgroundMs);
        if (window->PlotInfo()->GetFryPointCount() != count * (count - 1))
            AState.SkipWithError("the window holds another cloud");
    }
    AState.counters["open_ms"] = Median(opens);
    AState.counters["paint_ms"] = Median(paints);
    AState.counters["frames"] = (Median(opens) + Median(paints)) / CFrameMilliseconds;
    AState.counters["busy_ms"] = Median(busy);
    AState.counters["window_cpu_ms"] = Median(cpuMs);
    AState.counters["peak_mb"] = Median(peaks);
    SetLongWorkRunner(*outer);
}
BENCHMARK(BM_FryWindow_Open)->ArgsProduct({{4096}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
