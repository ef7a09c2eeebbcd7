// One edit of an analysed row in a fault-slip document of 10^3 and 10^4 rows over 10 locations:
// the document rebuilds the analysed data, recounts the right-dihedra grid and the P and T grids
// (target: 10^4 rows in at most 60 ms on one core). Each row also times counting the right-dihedra
// grid alone over the same data ("grid_ms") and prints the edit's time over it ("ratio").

#include "Mathematik/HarnischCountingGrid.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include "FaultSlipRows.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
void FillDocument(TPlotInfoHarnischDaten& ADocument, int ARows)
{
    const auto rows = FaultSlipRows(ARows);
    const std::size_t perLocation = rows.size() / 10;
    for (int location = 0; location < 10; ++location)
    {
        ADocument.AddLocation("");
        ADocument.SetSelectedLocation(location);
        ADocument.ImportData(FaultSlipTable(rows, std::size_t(location) * perLocation, perLocation), imAppend);
    }
}

void BM_HarnischDocumentRowEdit(benchmark::State& AState)
{
    TPlotInfoHarnischDaten document;
    FillDocument(document, int(AState.range(0)));
    int step = 0;
    for (auto _ : AState)
    {
        // The certainty of the first row of the shown location, back and forth: the row stays analysed.
        document.UpdateInput(0, pidCertainty, (step++ % 2) != 0 ? "4 Sehr sicher" : "3 Eher sicher");
        benchmark::DoNotOptimize(document.SelectedHarnischData().size());
    }
    TCountingGridRightDihedral grid;
    const auto start = std::chrono::steady_clock::now();
    grid.LoadHarnischList(document.SelectedHarnischData());
    const double gridMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto editStart = std::chrono::steady_clock::now();
    document.UpdateInput(0, pidCertainty, "2 Wenig sicher");
    const double editMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - editStart).count();
    AState.counters["analysed"] = double(document.SelectedHarnischData().size());
    AState.counters["grid_ms"] = gridMs;
    AState.counters["ratio"] = editMs / gridMs;
}
BENCHMARK(BM_HarnischDocumentRowEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
