// The orientation mathematics at the sizes users throw at it: projecting 10^6 orientations into
// the net (target: well under 0.1 s; the second argument 1: to pixels, as a layer draws them), and the direction
// statistics of 10^5 orientations, a cluster and a girdle, next to merely sorting the same list (target: within three
// times the sort). The statistics rows also show the sort time of their data as the counter "sort_ms".
// BM_SortOrientationsMillion sorts 10^6 random lines as the statistics do (on several threads)
// and prints "vs_one_thread", its time over that of the single-threaded sort of the same list.

#include "Mathematik/Projector.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{
enum TDistribution
{
    dsCluster = 0,
    dsGirdle = 1
};

std::vector<TLinear> MakeOrientations(std::size_t ACount, TDistribution ADistribution)
{
    std::mt19937 Random(20240611);
    // A cluster tight enough to be stable: its pairwise test used to be the quadratic worst case.
    std::normal_distribution<double> Scatter(0, 6);
    std::uniform_real_distribution<double> Along(0, 90);
    std::vector<TLinear> Result;
    Result.reserve(ACount);
    for (std::size_t I = 0; I < ACount; ++I)
        if (ADistribution == dsCluster)
            Result.push_back(TLinear::Create(120 + Scatter(Random), 50 + Scatter(Random)).ToPositiveDip());
        else
            // Lines in the vertical plane striking 30/210, a few degrees off it.
            Result.push_back(TLinear::Create((I % 2 ? 30 : 210) + Scatter(Random) / 2, Along(Random)).ToPositiveDip());
    return Result;
}

void BM_ProjectOrientations(benchmark::State& AState)
{
    const std::vector<TLinear> Lines = MakeOrientations(1000000, dsCluster);
    TProjector Projector;
    Projector.SetProjectionType(static_cast<TProjectionType>(AState.range(0)));
    const bool toPixels = AState.range(1) == 1;
    for (auto _ : AState)
    {
        double Sum = 0;
        for (const TLinear& Line : Lines)
        {
            if (toPixels)
            {
                // The net of the orientation window at its default size.
                const TPoint Pixel = Projector.Project(Line, TPoint{586, 283}, 263);
                Sum += Pixel.X + Pixel.Y;
                continue;
            }
            double X = 0;
            double Y = 0;
            Projector.Project(Line, X, Y);
            Sum += X + Y;
        }
        benchmark::DoNotOptimize(Sum);
    }
    AState.SetItemsProcessed(AState.iterations() * static_cast<std::int64_t>(Lines.size()));
}
BENCHMARK(BM_ProjectOrientations)
    ->ArgsProduct({benchmark::CreateDenseRange(ptLambert, ptKavraiskii, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_SortOrientations(benchmark::State& AState)
{
    const std::vector<TLinear> Lines = MakeOrientations(100000, static_cast<TDistribution>(AState.range(0)));
    for (auto _ : AState)
    {
        std::vector<TLinear> Copy = Lines;
        SortLinearList(Copy);
        benchmark::DoNotOptimize(Copy.data());
    }
}
BENCHMARK(BM_SortOrientations)->Arg(dsCluster)->Arg(dsGirdle)->Unit(benchmark::kMillisecond);

void BM_SortOrientationsMillion(benchmark::State& AState)
{
    std::mt19937 Random(4711);
    std::uniform_real_distribution<double> Azimuth(0, 360);
    std::uniform_real_distribution<double> Plunge(0, 90);
    std::vector<TLinear> Lines;
    for (int I = 0; I < 1000000; ++I)
        Lines.push_back(TLinear::Create(Azimuth(Random), Plunge(Random)));

    const auto Start = std::chrono::steady_clock::now();
    std::vector<TLinear> OneThread = Lines;
    QuickSort(OneThread, SortLinAsc);
    const std::chrono::duration<double, std::milli> OneThreadTime = std::chrono::steady_clock::now() - Start;

    double Total = 0;
    for (auto _ : AState)
    {
        const auto IterationStart = std::chrono::steady_clock::now();
        std::vector<TLinear> Copy = Lines;
        SortLinearList(Copy);
        benchmark::DoNotOptimize(Copy.data());
        Total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - IterationStart).count();
    }
    AState.counters["one_thread_ms"] = OneThreadTime.count();
    AState.counters["vs_one_thread"] = Total / static_cast<double>(AState.iterations()) / OneThreadTime.count();
}
BENCHMARK(BM_SortOrientationsMillion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Richtungsstatistik(benchmark::State& AState)
{
    const std::vector<TLinear> Lines = MakeOrientations(100000, static_cast<TDistribution>(AState.range(0)));

    const auto Start = std::chrono::steady_clock::now();
    std::vector<TLinear> Sorted = Lines;
    SortLinearList(Sorted);
    const std::chrono::duration<double, std::milli> SortTime = std::chrono::steady_clock::now() - Start;

    TRichtungsStatistik Statistik;
    for (auto _ : AState)
    {
        Statistik.LoadLineare(Lines, dtLinear);
        benchmark::DoNotOptimize(Statistik.Vertrauenskegel());
    }
    AState.counters["sort_ms"] = SortTime.count();
    AState.counters["stable"] = Statistik.CenterOfGravityIsStable();
}
BENCHMARK(BM_Richtungsstatistik)->Arg(dsCluster)->Arg(dsGirdle)->Unit(benchmark::kMillisecond);
} // namespace
