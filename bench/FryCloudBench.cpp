// The Fry document at the bound of active markers (CMaxFryMarkers). Goal: each step below 0.5 s
// at 4,096 active markers, and a plot export of a few megabytes.
//
// BM_FryCloud_Build: a document's cloud and means built from N active markers (one bulk update).
// BM_FryCloud_SwitchOneMarker: one marker of N switched off and on again; the time is per switch,
// as the user clicks it, "build_ms" the whole cloud of the N markers computed once, "of_build" the
// switch's share of it.
// BM_FryCloud_Open: a ".fry" file of N active markers opened.
// BM_FryCloud_ExportPlot: "Plot speichern als..." at 500 x 250 (the window's size) and at
// 4000 x 3000, SVG and PNG; "MB" is the file's size, "peak_MB" the resident memory the export added
// at its peak, "frames" the time in frames of 16 ms, "inside" the cloud's points that fall inside
// the picture (at zoom 1, origin in the middle), "markers" the active markers. Goal: an export at
// 4000 x 3000 takes less than BM_FryCloud_Build at 4,096.

#include "Model/Strain/DiagrammFry.h"
#include "Model/Strain/PlotInfoFry.h"

#include "BenchTiming.h"
#include "FryMarkers.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

std::unique_ptr<TPlotInfoFry> FryDocument(std::int64_t ACount)
{
    auto document = std::make_unique<TPlotInfoFry>();
    const std::vector<TFryMarkerUse> markers = FryMarkers(ACount);
    document->InBulkUpdate(
        [&]
        {
            for (const TFryMarkerUse& marker : markers)
                document->Add(marker.Marker);
        });
    return document;
}

void BM_FryCloud_Build(benchmark::State& AState)
{
    std::vector<double> times;
    for (auto _ : AState)
        times.push_back(Milliseconds([&] { benchmark::DoNotOptimize(FryDocument(AState.range(0))->CalcEllipseR()); }));
    AState.counters["points"] = double(AState.range(0)) * double(AState.range(0) - 1);
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
}
BENCHMARK(BM_FryCloud_Build)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_FryCloud_SwitchOneMarker(benchmark::State& AState)
{
    std::unique_ptr<TPlotInfoFry> document;
    // The whole cloud and its means, as a first build computes them, to compare a switch with.
    const double buildMs = Milliseconds([&] { document = FryDocument(AState.range(0)); });
    const auto marker = static_cast<std::int32_t>(AState.range(0) / 2);
    bool active = true;
    std::vector<double> times;
    for (auto _ : AState)
    {
        active = !active;
        times.push_back(Milliseconds([&] { document->SetActive(marker, active); }));
        benchmark::DoNotOptimize(document->CalcEllipseR());
    }
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
    AState.counters["build_ms"] = buildMs;
    AState.counters["of_build"] = Median(times) / buildMs;
}
BENCHMARK(BM_FryCloud_SwitchOneMarker)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

// Opening a ".fry" file of N active markers, as the user opens it: into the window's new document
// (arg 1 = 0) or over a document that holds the same file (1), so that its cloud is there;
// "peak_MB" is the resident memory the open added at its peak (a cloud written out would be
// 256 MB; the document keeps it as its markers).
void BM_FryCloud_Open(benchmark::State& AState)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("markers.fry"));
    FryDocument(AState.range(0))->SaveToFile(fileName);
    TPlotInfoFry over;
    if (AState.range(1) != 0)
        over.LoadFromFile(fileName);
    std::vector<double> times;
    double peak = 0;
    for (auto _ : AState)
    {
        TPlotInfoFry fresh;
        TPlotInfoFry& document = AState.range(1) != 0 ? over : fresh;
        ResetPeakResident();
        const double before = StatusMegabytes("VmRSS");
        times.push_back(Milliseconds([&] { document.LoadFromFile(fileName); }));
        peak = std::max(peak, PeakResidentMegabytes() - before);
        benchmark::DoNotOptimize(document.CalcEllipseR());
    }
    AState.counters["peak_MB"] = peak;
    // The median open; the time above also holds freeing the new documents.
    AState.counters["open_ms"] = Median(times);
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
}
BENCHMARK(BM_FryCloud_Open)->Args({4096, 0})->Args({4096, 1})->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FryCloud_ExportPlot(benchmark::State& AState, const char* AExtension)
{
    const std::unique_ptr<TPlotInfoFry> document = FryDocument(4096);
    const auto width = static_cast<int>(AState.range(0));
    const auto height = static_cast<int>(AState.range(1));
    TDiagrammFry plot(document.get());
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("plot.") + QLatin1String(AExtension));
    double peak = 0;
    std::vector<double> times;
    for (auto _ : AState)
    {
        ResetPeakResident();
        const double before = StatusMegabytes("VmRSS");
        times.push_back(Milliseconds([&] { plot.InternalSaveAs(fileName, width, height, dkColor); }));
        peak = std::max(peak, PeakResidentMegabytes() - before);
    }
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
    AState.counters["MB"] = static_cast<double>(QFileInfo(fileName).size()) / 1e6;
    AState.counters["peak_MB"] = peak;
    // The cloud's points that fall inside the picture: a picture of few of them measures nothing.
    // A small file need not mean few: where the dots cover the whole picture (all of it at
    // 500 x 250), the SVG's embedded one-bit picture compresses to a hundred bytes.
    std::int64_t inside = 0;
    const TFryPairCloud& cloud = document->FryPoints();
    cloud.Visit(0, cloud.Size(),
                [&](const TKoordinate& APoint)
                {
                    if (std::abs(APoint.X) * 2 < width && std::abs(APoint.Y) * 2 < height)
                        ++inside;
                });
    AState.counters["inside"] = static_cast<double>(inside);
    AState.counters["markers"] = static_cast<double>(cloud.Markers().size());
}
BENCHMARK_CAPTURE(BM_FryCloud_ExportPlot, svg, "svg")
    ->Args({500, 250})
    ->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FryCloud_ExportPlot, png, "png")
    ->Args({500, 250})
    ->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
