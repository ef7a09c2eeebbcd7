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
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgRfPhi.h"

#include "BenchTiming.h"
#include "FryMarkers.h"
#include "LongWorkTimer.h"
#include "Model/Base/LongWork.h"
#include "ReopenMemory.h"
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

// The markers of the shared file of 8,000 markers (the folder VLT_SHARED_DATA names), else as many
// of the benchmarks' own random markers; the first ACount of them active.
std::vector<TFryMarkerUse> SharedFryMarkers(std::int64_t ACount, bool& AFromFile)
{
    std::vector<TFryMarkerUse> result;
    const char* folder = std::getenv("VLT_SHARED_DATA");
    const QString fileName =
        QString::fromLocal8Bit(folder != nullptr ? folder : "") + QStringLiteral("/fry-8000-markers.fry");
    AFromFile = folder != nullptr && QFileInfo::exists(fileName);
    if (AFromFile)
    {
        TPlotInfoFry shared;
        shared.LoadFromFile(fileName);
        for (std::int32_t i = 0; i < shared.GetCount(); ++i)
            result.push_back({shared.GetMarker(i), true});
    }
    else
        result = FryMarkers(8000);
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i].Active = static_cast<std::int64_t>(i) < ACount;
    return result;
}

// A new Fry window under AOwner holding AMarkers, for the caller to own.
TDlgFry* FryWindowWithMarkers(QWidget& AOwner, const std::vector<TFryMarkerUse>& AMarkers)
{
    auto* window = TDlgBase::CreateForm<TDlgFry>(&AOwner);
    TPlotInfoFry& document = *window->PlotInfo();
    document.InBulkUpdate(
        [&]
        {
            std::int32_t row = 0;
            for (const TFryMarkerUse& marker : AMarkers)
            {
                document.Add(marker.Marker);
                document.SetActive(row++, marker.Active);
            }
        });
    return window;
}

// The Fry window that a command of ASource made under AOwner, now owned by the caller.
std::unique_ptr<TDlgFry> MadeWindow(const QWidget& AOwner, const TDlgBase& ASource)
{
    std::unique_ptr<TDlgFry> made;
    for (TDlgFry* window : AOwner.findChildren<TDlgFry*>())
        if (window != &ASource)
            made.reset(window);
    return made;
}

// A Fry window cloned ("Fenster > Klonen", argument 0) or one opened from an Rf/phi window's
// ellipses (its "Fry" command, argument 1), with N of the shared file's 8,000 markers active, through
// the command as the user gives it, until the new window's plot and curve are painted. The counters
// are those of BM_FryWindow_Open: "command_ms" the command, "paint_ms" the first paint after it,
// "busy_ms" the time of both that the window's thread spends outside its event loop, and
// "window_cpu_ms" the processor time of the window's thread for both, each beside one frame (16 ms);
// "counted_while_drawing" the points the first paint counted itself; "unanswered_ms" the longest
// stretch of both in which the window's thread answers nothing (TLongWorkTimer).
void BM_FryWindow_CloneOrConvert(benchmark::State& AState)
{
    const std::int64_t count = AState.range(0);
    const bool convert = AState.range(1) == 1;
    bool fromFile = false;
    const std::vector<TFryMarkerUse> markers = SharedFryMarkers(count, fromFile);
    QWidget owner;
    std::unique_ptr<TDlgBase> source;
    if (convert)
    {
        auto* rfphi = TDlgBase::CreateForm<TDlgRfPhi>(&owner);
        source.reset(rfphi);
        TPlotInfoRfPhi& document = *rfphi->PlotInfo();
        document.LoadPicture(QImage(500, 500, QImage::Format_RGB32));
        std::int32_t row = 0;
        for (const TFryMarkerUse& marker : markers)
        {
            const auto radius = static_cast<double>(marker.Marker.Radius);
            document.AddEllipse(TEllipseInfo::Create(radius * 1.5, radius, 0.3, marker.Marker.Center));
            document.SetShow(row++, marker.Active);
        }
    }
    else
        source.reset(FryWindowWithMarkers(owner, markers));
    source->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(source->grab());
    // Each counter's value in every iteration.
    std::map<std::string, std::vector<double>> samples;
    double backgroundMs = 0;
    TLongWorkRunner outer;
    outer = SetLongWorkRunner([&](TLongWorkKind AKind, const TLongWork& AWork)
                              { backgroundMs += Milliseconds([&] { outer(AKind, AWork); }); });
    // Installed over the runner above, and gone before it goes.
    auto timer = std::make_unique<TLongWorkTimer>();
    for (auto _ : AState)
    {
        backgroundMs = 0;
        const double cpuStart = ThreadCpuMilliseconds();
        double commandMs = 0;
        double paintMs = 0;
        std::unique_ptr<TDlgFry> made;
        timer->Time(
            [&]
            {
                commandMs = Milliseconds(
                    [&]
                    {
                        const TDlgBase::TCommandScope command(source.get());
                        source->findChild<QAction*>(QLatin1String(convert ? "ActFry" : "ActClone"))->trigger();
                    });
                made = MadeWindow(owner, *source);
                if (made)
                    paintMs = Milliseconds(
                        [&]
                        {
                            QApplication::processEvents();
                            for (const char* pane : {"pbPunkterl", "pbKurve"})
                                benchmark::DoNotOptimize(
                                    made->findChild<TDiagrammPaintBox*>(QLatin1String(pane))->grab());
                        });
            });
        if (!made)
        {
            AState.SkipWithError("no window was opened");
            break;
        }
        samples["command_ms"].push_back(commandMs);
        samples["paint_ms"].push_back(paintMs);
        samples["frames"].push_back((commandMs + paintMs) / CFrameMilliseconds);
        samples["busy_ms"].push_back(commandMs + paintMs - backgroundMs);
        samples["window_cpu_ms"].push_back(ThreadCpuMilliseconds() - cpuStart);
        samples["counted_while_drawing"].push_back(static_cast<double>(made->FryPlot().PointsCountedWhileDrawing()));
        if (made->PlotInfo()->GetFryPointCount() != count * (count - 1))
            AState.SkipWithError("the new window holds another cloud");
    }
    timer->Report(AState, "work", "window");
    timer.reset();
    SetLongWorkRunner(outer);
    for (const auto& [name, values] : samples)
        AState.counters[name] = Median(values);
    AState.counters["shared_file"] = fromFile ? 1 : 0;
}
BENCHMARK(BM_FryWindow_CloneOrConvert)->ArgsProduct({{4096}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

// A Fry window of 4,096 of the shared file's markers cloned through its command, the clone painted
// and then freed (as the main window frees a closed window), three times (see ReopenMemory.h).
void BM_FryWindow_CloneAndFree(benchmark::State& AState)
{
    bool fromFile = false;
    const std::vector<TFryMarkerUse> markers = SharedFryMarkers(4096, fromFile);
    for (auto _ : AState)
    {
        TReopenMemory memory;
        QWidget owner;
        const std::unique_ptr<TDlgFry> source(FryWindowWithMarkers(owner, markers));
        source->show();
        QApplication::processEvents();
        for (int clone = 0; clone < 3; ++clone)
        {
            {
                const TDlgBase::TCommandScope command(source.get());
                source->findChild<QAction*>(QLatin1String("ActClone"))->trigger();
            }
            std::unique_ptr<TDlgFry> made = MadeWindow(owner, *source);
            if (!made)
            {
                AState.SkipWithError("no window was opened");
                return;
            }
            QApplication::processEvents();
            made.reset();
            QApplication::processEvents();
            memory.Note();
        }
        memory.Report(AState);
    }
}
BENCHMARK(BM_FryWindow_CloneAndFree)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
