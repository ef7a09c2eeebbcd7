// The threaded paths of the program, each timed by the wall clock as a user waits for it: the
// list sort, the direction statistics, the counting grid, the points of great circles with their
// painting (the right-dihedra count is BM_CountRightDihedra). On their own they show little; their point is the
// comparison that bench/threads-under-load makes: the same runs on all cores and pinned to one
// core (where the worker pool has no workers), each on the machine as it is and beside a load
// generator that keeps twice as many threads busy as there are cores. A desktop program shares
// its machine: no threaded path may then take longer than the same work on one core. Each runs at
// 10^3 to 10^6 items (great circles to 10^5, a second on one core), and the time must grow in
// proportion: Google Benchmark's fit to O(N) ("_BigO", its relative error "_RMS") shows it.

#include "Mathematik/CountingGrid.h"
#include "Mathematik/Projector.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/ZeichenRoutinen.h"

#include "EvenDirections.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_ThreadsSort(benchmark::State& AState)
{
    const TLinearList list = EvenDirections(std::size_t(AState.range(0)));
    for (auto _ : AState)
    {
        TLinearList copy = list;
        SortLinearList(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_ThreadsSort)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreadsStatistik(benchmark::State& AState)
{
    const TLinearList list = EvenDirections(std::size_t(AState.range(0)));
    TRichtungsStatistik statistik;
    for (auto _ : AState)
    {
        statistik.LoadLineare(list, dtLinear);
        benchmark::DoNotOptimize(statistik.Vertrauenskegel());
    }
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_ThreadsStatistik)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counting at a cap of 1 % of the net's area, as the orientation document does by default.
void BM_ThreadsCountingGrid(benchmark::State& AState)
{
    const TLinearList list = EvenDirections(std::size_t(AState.range(0)));
    TCountingGridRichtungsDaten grid;
    grid.SetKalottenMode(kmManual);
    grid.SetKalottenGroesseInProzent(1.0);
    for (auto _ : AState)
    {
        grid.LoadLinearList(list);
        benchmark::DoNotOptimize(grid.MaxValue());
    }
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_ThreadsCountingGrid)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->UseRealTime();

// The great circles of planes as their layer draws them: points worked out on several threads,
// wide lines filled in bands of rows on several threads.
void BM_ThreadsGreatCircles(benchmark::State& AState)
{
    TLinearList list = EvenDirections(std::size_t(AState.range(0)));
    const auto layer = TRIBase::Create<TRIGrosskreis>(&list);
    layer->SetColor(0xFF0000);
    TProjector projector;
    QImage image(1000, 1000, QImage::Format_RGB32);
    for (auto _ : AState)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        layer->Draw(canvas, TPoint{500, 500}, 475, projector, dkColor);
        canvas.Flush();
    }
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_ThreadsGreatCircles)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
