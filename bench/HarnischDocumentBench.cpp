// One typed edit of an analysed row in a fault-slip document of 10^3 to 10^5 rows over 10
// locations, on the window's thread: the analysed datum, its P and T axes and the counts of the
// right-dihedra grid and the P and T grids follow the row (goal: within one frame, 16 ms). Each
// row also times counting the right-dihedra grid alone over the same data ("grid_ms") and prints
// the edit's time over it ("ratio"). Fields 3 and 4 make the row leave the analysis and come back
// (its dip typed 20 degrees off, so that the striation leaves the plane) and lose and regain its
// P and T axes (its sense typed "Unbekannt"); the data after it move by one place.

#include "Mathematik/HarnischCountingGrid.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include "FaultSlipRows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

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
    // The first row of the shown location, back and forth, so that the row stays analysed: 0 its
    // certainty, 1 its sense, 2 its dip direction by one degree. For 3 the first row whose
    // striation plunges 20 degrees or more leaves the analysis and comes back, and for 4 the first
    // row loses its axes and gains them again.
    const THarnischUserInputList& inputs = *document.GetUserInput();
    const int alpha = std::stoi(std::string(inputs.front()->PlaneAlpha()));
    std::size_t steep = 0;
    while (std::stoi(std::string(inputs[steep]->LinearPhi())) < 20)
        ++steep;
    const int dip = std::stoi(std::string(inputs[steep]->PlanePhi()));
    const auto edit = [&document, alpha, steep, dip, field = AState.range(1)](int AStep)
    {
        const bool forth = AStep % 2 != 0;
        if (field == 0)
            document.UpdateInput(0, pidCertainty, forth ? "4 Sehr sicher" : "3 Eher sicher");
        else if (field == 1)
            document.UpdateInput(0, pidVersatz, forth ? "Dextral" : "Sinistral");
        else if (field == 2)
            document.UpdateInput(0, pidPlaneAlpha, std::to_string(forth ? (alpha + 1) % 360 : alpha));
        else if (field == 3)
            document.UpdateInput(std::int32_t(steep), pidPlanePhi,
                                 std::to_string(forth ? (dip > 45 ? dip - 20 : dip + 20) : dip));
        else
            document.UpdateInput(0, pidVersatz, forth ? "Unbekannt" : "Sinistral");
    };
    int step = 0;
    for (auto _ : AState)
    {
        edit(step++);
        benchmark::DoNotOptimize(document.SelectedHarnischData().size());
    }
    TCountingGridRightDihedral grid;
    const auto start = std::chrono::steady_clock::now();
    grid.LoadHarnischList(document.SelectedHarnischData());
    const double gridMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto editStart = std::chrono::steady_clock::now();
    edit(step);
    const double editMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - editStart).count();
    AState.counters["analysed"] = double(document.SelectedHarnischData().size());
    AState.counters["grid_ms"] = gridMs;
    AState.counters["ratio"] = editMs / gridMs;
}
BENCHMARK(BM_HarnischDocumentRowEdit)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);
} // namespace
