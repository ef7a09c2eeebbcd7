// Density contours of large data sets: counting 10^3, 10^5 and 10^6 directions in the direction
// grid at a 1 % cap (target: 10^5 in at most 10 ms on one core), each row also timing the same
// job by testing every cell ("direct_ms") and printing how many times faster the cap index is
// ("ratio") and how many times faster than before the counting runs ("speedup" against
// "before_ms"); and re-tracing the five automatic contour levels of 10^5 counted directions.

#include "Mathematik/CountingGrid.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Projector.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace
{
// Uniform on the sphere, so that upward directions and the steep, crowded rows near the centre
// of the net all occur.
TLinearList RandomDirections(std::size_t ACount)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> z(-1, 1);
    TLinearList result;
    result.reserve(ACount);
    for (std::size_t i = 0; i < ACount; ++i)
        result.push_back(TLinear::Create(azimuth(random), std::asin(z(random)) / TLinear::CFactor));
    return result;
}

TCountingGridRichtungsDaten& ManualGrid(TCountingGridRichtungsDaten& AGrid, double ACap)
{
    AGrid.SetKalottenMode(kmManual);
    AGrid.SetKalottenGroesseInProzent(ACap);
    return AGrid;
}

double DirectMilliseconds(const TLinearList& AList)
{
    TCountingGridRichtungsDaten grid;
    ManualGrid(grid, 1.0);
    const auto start = std::chrono::steady_clock::now();
    grid.ResetCounter();
    for (const TLinear& l : AList)
        grid.AddTestingEveryCell(l);
    benchmark::DoNotOptimize(grid.MaxValue());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Before the counting runs and the threads, on the machine of the closing note: 0.157, 23.1 and
// 258 ms for 10^3, 10^5 and 10^6 directions (one thread, Release build).
double CountingMillisecondsBefore(std::int64_t ACount)
{
    switch (ACount)
    {
    case 1000:
        return 0.157;
    case 100000:
        return 23.1;
    case 1000000:
        return 258.0;
    }
    return 0.0;
}

// Counts on one thread (second argument 1) or on as many as the grid chooses (0).
void BM_CountDirections(benchmark::State& AState)
{
    const TLinearList list = RandomDirections(static_cast<std::size_t>(AState.range(0)));
    TCountingGridRichtungsDaten grid;
    grid.SetCountingThreads(static_cast<unsigned>(AState.range(1)));
    ManualGrid(grid, 1.0);
    double total = 0;
    for (auto _ : AState)
    {
        const auto begin = std::chrono::steady_clock::now();
        grid.LoadLinearList(list);
        benchmark::DoNotOptimize(grid.MaxValue());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }
    const double indexed = total / static_cast<double>(AState.iterations());
    // One direct run for comparison, outside the timed loop.
    AState.counters["direct_ms"] = DirectMilliseconds(list);
    AState.counters["ratio"] = AState.counters["direct_ms"] / indexed;
    AState.counters["before_ms"] = CountingMillisecondsBefore(AState.range(0));
    AState.counters["speedup"] = AState.counters["before_ms"] / indexed;
    double hits = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            hits += grid.GetValue(r, c);
    AState.counters["cells_per_dir"] = hits / double(list.size());
}
BENCHMARK(BM_CountDirections)
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);

// What a change of projection costs the picture: the five automatic levels traced again, as
// outlines (0) or filled with their rings closed and holes cut in (1).
void BM_RetraceLevels(benchmark::State& AState)
{
    TCountingGridRichtungsDaten grid;
    ManualGrid(grid, 1.0);
    grid.LoadLinearList(RandomDirections(100000));
    TProjector projector;
    TContourierer contourierer(grid, projector);
    TIsolinienManager manager(contourierer);
    for (int i = 0; i < 5; ++i)
        manager.AddIsoline()->SetFilled(AState.range(0) != 0);
    int lines = 0;
    for (auto _ : AState)
    {
        projector.SignalChange();
        lines = 0;
        for (int i = 0; i < manager.GetCount(); ++i)
            lines += manager.GetLine(i)->GetLineCount();
        benchmark::DoNotOptimize(lines);
    }
    AState.counters["polylines"] = lines;
}
BENCHMARK(BM_RetraceLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
