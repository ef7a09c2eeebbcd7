// Opening an orientation-data file of 10^5 and 10^6 orientations: the document's whole load
// (tree, statistics, counting grid and the contour levels traced once) against the streamer's
// bare read of the same file (every value parsed into a list, nothing else). Loading recomputes
// once at the end; the goal is three times the bare read, which the load benchmark prints as
// "vs_bare_read" (the median of each load over the bare read timed right after it; "bare_ms" is
// the median bare read). The third benchmark is that one recomputation alone (statistics and grid
// fed the list, each timed on its own), the part of a load that the reading cannot make faster.

#include "BenchTiming.h"
#include "OrientationFiles.h"
#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace
{

class TBenchObject : public TObject
{
public:
    const char* ClassName() const override { return "TBenchObject"; }
};

// The streamer's bare read of AFileName: the document's objects pushed, every value parsed into
// AValues, nothing else.
void BareRead(const QString& AFileName, TLinearList& AValues)
{
    static TBenchObject object;
    QFile file(AFileName);
    file.open(QIODevice::ReadOnly);
    TDataStreamer streamer(&file, nullptr);
    for (const char* name : {"TPlotInfoRichtungsdatenv3", "TRDDatenNode", "TRDLinearNode"})
        streamer.RegisterReader(name, [](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&object); });
    streamer.RegisterReader("Values", [&AValues](TDataStreamer& AStreamer, TPIObjectStack&)
                            { AStreamer.ReadLinearValues(AValues); });
    TPIObjectStack stack;
    streamer.SkipBOM();
    benchmark::DoNotOptimize(streamer.ReadString());
    streamer.RunTokenLoop(stack);
    benchmark::DoNotOptimize(AValues.data());
}

void BM_OrientationDocLoad(benchmark::State& AState)
{
    const QString fileName = OrientationDocumentFile(AState.range(0));
    TPlotInfoRichtungsdatenv3 document;
    TLinearList values;
    std::vector<double> bareReads;
    std::vector<double> ratios;
    for (auto _ : AState)
    {
        const double load = Milliseconds(
            [&]
            {
                document.LoadFromFile(fileName);
                TIsolinienManager& manager = *document.IsolinienManager();
                for (std::int32_t i = 0; i < manager.GetCount(); ++i)
                    benchmark::DoNotOptimize(manager.GetLine(i)->GetLineCount());
            });
        // Each load is set against a bare read right after it: on a shared machine the speed of
        // the processor changes from second to second, and a pair sees the same.
        AState.PauseTiming();
        bareReads.push_back(Milliseconds([&] { BareRead(fileName, values); }));
        ratios.push_back(load / bareReads.back());
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    AState.counters["bare_ms"] = Median(bareReads);
    AState.counters["vs_bare_read"] = Median(ratios);
}
BENCHMARK(BM_OrientationDocLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OrientationDocStreamerBareRead(benchmark::State& AState)
{
    const QString fileName = OrientationDocumentFile(AState.range(0));
    TLinearList values;
    for (auto _ : AState)
        BareRead(fileName, values);
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_OrientationDocStreamerBareRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OrientationDocRecompute(benchmark::State& AState)
{
    TPlotInfoRichtungsdatenv3 document;
    document.LoadFromFile(OrientationDocumentFile(AState.range(0)));
    const TLinearList list = document.GetSelectedLinears(dtLinear);
    // The two shares one after the other, as medians: "statistics_ms" and "grid_ms". The load
    // runs them side by side, so it waits for the longer one.
    std::vector<double> statistics;
    std::vector<double> grid;
    for (auto _ : AState)
    {
        statistics.push_back(Milliseconds([&] { document.RichtungsStatistik()->LoadLineare(list, dtLinear); }));
        grid.push_back(Milliseconds([&] { document.CountingGrid()->LoadLinearList(list); }));
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    AState.counters["statistics_ms"] = Median(statistics);
    AState.counters["grid_ms"] = Median(grid);
}
BENCHMARK(BM_OrientationDocRecompute)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
