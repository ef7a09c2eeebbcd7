// Right-dihedra counting of 10^2, 10^3 and 10^4 faults (target: 10^4 in at most 40 ms on one
// core), each row also timing the same job by rotating every cell and comparing azimuths
// ("direct_ms") and printing how many times faster the counting is ("ratio").

#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/LinearMathematik.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace
{
// Measured faults: whole-degree planes, striations in the plane at any rake, normal, reverse
// and strike-slip senses.
THarnischList RandomFaults(std::size_t ACount)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> azimuth(0, 359);
    std::uniform_int_distribution<int> dip(0, 90);
    std::uniform_int_distribution<int> rake(0, 179);
    std::uniform_int_distribution<int> sense(hrNormal, hrSinistral);
    THarnischList result;
    result.reserve(ACount);
    for (std::size_t i = 0; i < ACount; ++i)
    {
        const TLinear plane = TLinear::Create(azimuth(random), dip(random));
        const TLinear linear =
            RotateLinear(CalculateStrikeFromPlane(plane), plane.ToNormal(), rake(random) * CDegToRad).RoundGrad();
        result.push_back(THarnisch::Create(plane, linear, THarnischVersatz(sense(random))));
    }
    return result;
}

double Milliseconds(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - AStart).count();
}

void BM_CountRightDihedra(benchmark::State& AState)
{
    const THarnischList list = RandomFaults(static_cast<std::size_t>(AState.range(0)));
    TCountingGridRightDihedral grid;
    for (auto _ : AState)
    {
        grid.LoadHarnischList(list);
        benchmark::DoNotOptimize(grid.MaxValue());
    }
    // One run of each method for comparison, outside the timed loop.
    TCountingGridRightDihedral direct;
    auto start = std::chrono::steady_clock::now();
    for (const THarnisch& h : list)
        direct.AddRotatingEveryCell(h);
    const double directMs = Milliseconds(start);
    start = std::chrono::steady_clock::now();
    grid.LoadHarnischList(list);
    const double countedMs = Milliseconds(start);
    AState.counters["direct_ms"] = directMs;
    AState.counters["ratio"] = directMs / countedMs;
    AState.counters["us_per_fault"] = countedMs * 1000 / double(list.size());
}
BENCHMARK(BM_CountRightDihedra)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
