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
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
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

// Opening a ".fry" file of N active markers in the window, until plot and curve are painted:
// "open_ms" the document's load alone, "paint_ms" the first paint after it.
void BM_FryWindow_Open(benchmark::State& AState)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("markers.fry"));
    {
        TPlotInfoFry document;
        document.InBulkUpdate(
            [&]
            {
                for (const TFryMarkerUse& marker : FryMarkers(AState.range(0)))
                    document.Add(marker.Marker);
            });
        document.SaveToFile(fileName);
    }
    std::vector<double> opens;
    std::vector<double> paints;
    for (auto _ : AState)
    {
        std::unique_ptr<TDlgFry> window(TDlgBase::CreateForm<TDlgFry>());
        window->show();
        auto* plot = window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbPunkterl"));
        auto* curve = window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbKurve"));
        benchmark::DoNotOptimize(plot->grab());
        opens.push_back(Milliseconds([&] { window->PlotInfo()->LoadFromFile(fileName); }));
        paints.push_back(Milliseconds(
            [&]
            {
                QApplication::processEvents();
                benchmark::DoNotOptimize(plot->grab());
                benchmark::DoNotOptimize(curve->grab());
            }));
    }
    AState.counters["open_ms"] = Median(opens);
    AState.counters["paint_ms"] = Median(paints);
    AState.counters["frames"] = (Median(opens) + Median(paints)) / CFrameMilliseconds;
}
BENCHMARK(BM_FryWindow_Open)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
