// Right-dihedra counting of 10^2 to 10^5 faults (target: 10^4 in at most 40 ms on one core),
// each row also timing the same job by rotating every cell and comparing azimuths ("direct_ms")
// and printing how many times faster the counting is ("ratio"). "limit_ms" is what the machine
// needs merely to test every cell against every fault on all cores: one dot product of the cell
// with the fault's pole and a count where it is positive, split as the counting splits;
// "vs_limit" is the counting's time over that (target: at most 3).

#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/WorkerPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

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

// The 373 valid cells, one coordinate array each.
struct TCellArrays
{
    std::vector<double> X, Y, Z;
};

TCellArrays ValidCells()
{
    const TCountingGridRightDihedral grid;
    TCellArrays result;
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (grid.GetValid(row, col))
            {
                const TVector3 v = TVector3::CreateLinear(grid.GetLinear(row, col));
                result.X.push_back(v.X);
                result.Y.push_back(v.Y);
                result.Z.push_back(v.Z);
            }
    return result;
}

__attribute__((target("avx2"))) void CountPositive(const TCellArrays& ACells, const std::vector<TVector3>& APoles,
                                                   std::size_t ABegin, std::size_t AEnd, std::int64_t* ACounts)
{
    const std::size_t cells = ACells.X.size();
    for (std::size_t f = ABegin; f < AEnd; ++f)
    {
        const TVector3 p = APoles[f];
        for (std::size_t i = 0; i < cells; ++i)
            ACounts[i] += p.X * ACells.X[i] + p.Y * ACells.Y[i] + p.Z * ACells.Z[i] > 0 ? 1 : 0;
    }
}

// Cells x faults dot products and sign counts on all cores, in parts as the counting makes them.
double CellTestLimitMs(const THarnischList& AList)
{
    const TCellArrays cells = ValidCells();
    std::vector<TVector3> poles;
    for (const THarnisch& h : AList)
        poles.push_back(TVector3::CreateLinear(h.Plane.ToNormal()));
    TWorkerPool& pool = TWorkerPool::Instance();
    const std::size_t parts = std::clamp<std::size_t>(poles.size() / 128, 1, pool.Concurrency() * 8);
    double best = 1e300;
    for (int run = 0; run < 5; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::vector<std::int64_t>> counts(parts);
        pool.Run(parts,
                 [&](std::size_t APart)
                 {
                     counts[APart].assign(cells.X.size(), 0);
                     CountPositive(cells, poles, poles.size() * APart / parts, poles.size() * (APart + 1) / parts,
                                   counts[APart].data());
                 });
        std::vector<std::int64_t> total(cells.X.size(), 0);
        for (const auto& part : counts)
            for (std::size_t i = 0; i < total.size(); ++i)
                total[i] += part[i];
        benchmark::DoNotOptimize(total.data());
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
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
    double countedMs = 1e300;
    for (int run = 0; run < 5; ++run)
    {
        start = std::chrono::steady_clock::now();
        grid.LoadHarnischList(list);
        countedMs = std::min(countedMs, Milliseconds(start));
    }
    AState.counters["direct_ms"] = directMs;
    AState.counters["ratio"] = directMs / countedMs;
    AState.counters["us_per_fault"] = countedMs * 1000 / double(list.size());
    const double limitMs = CellTestLimitMs(list);
    AState.counters["limit_ms"] = limitMs;
    AState.counters["vs_limit"] = countedMs / limitMs;
}
BENCHMARK(BM_CountRightDihedra)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
