// Right-dihedra counting of 10^2 to 10^5 faults (target: 10^4 in at most 40 ms on one core),
// each row also timing the same job by rotating every cell and comparing azimuths ("direct_ms")
// and printing how many times faster the counting is ("ratio"). "limit_ms" is what the machine
// needs merely to test every cell against every fault on all cores: one dot product of the cell
// with the fault's pole and a count where it is positive, split, blocked and laid out in memory as
// the counting does it (floats); "vs_limit" is the counting's time over that (target: at most 3).

#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/WorkerPool.h"

#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <immintrin.h>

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

// Vectors in floats, one array per coordinate, as the counting keeps cells and data.
struct TCoordinateArrays
{
    std::vector<float> X, Y, Z;

    void Add(const TVector3& AVector)
    {
        X.push_back(float(AVector.X));
        Y.push_back(float(AVector.Y));
        Z.push_back(float(AVector.Z));
    }
};

// The 373 valid cells, padded with copies of the last one to whole blocks of sixteen as the
// counting pads them.
TCoordinateArrays ValidCells()
{
    const TCountingGridRightDihedral grid;
    TCoordinateArrays result;
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (grid.GetValid(row, col))
                result.Add(TVector3::CreateLinear(grid.GetLinear(row, col)));
    const TVector3 last{result.X.back(), result.Y.back(), result.Z.back()};
    while (result.X.size() % 16 != 0)
        result.Add(last);
    return result;
}

// The least a cell test can cost: as the counting does it (sixteen cells in floats held in two
// registers while the faults of a stretch of 1024 pass by, counts in registers), but one dot
// product with the fault's pole and a sign test in place of the rule's two products and its test
// for cells too close to call.
__attribute__((target("avx2,fma"))) void CountPositive(const TCoordinateArrays& ACells, const TCoordinateArrays& APoles,
                                                       std::size_t ABegin, std::size_t AEnd, std::int64_t* ACounts)
{
    const __m256 zero = _mm256_setzero_ps();
    for (std::size_t begin = ABegin; begin < AEnd; begin += 1024)
    {
        const std::size_t end = std::min(AEnd, begin + 1024);
        for (std::size_t first = 0; first < ACells.X.size(); first += 16)
        {
            const __m256 x0 = _mm256_loadu_ps(&ACells.X[first]);
            const __m256 y0 = _mm256_loadu_ps(&ACells.Y[first]);
            const __m256 z0 = _mm256_loadu_ps(&ACells.Z[first]);
            const __m256 x1 = _mm256_loadu_ps(&ACells.X[first + 8]);
            const __m256 y1 = _mm256_loadu_ps(&ACells.Y[first + 8]);
            const __m256 z1 = _mm256_loadu_ps(&ACells.Z[first + 8]);
            __m256i counted0 = _mm256_setzero_si256();
            __m256i counted1 = _mm256_setzero_si256();
            for (std::size_t f = begin; f < end; ++f)
            {
                const __m256 px = _mm256_broadcast_ss(&APoles.X[f]);
                const __m256 py = _mm256_broadcast_ss(&APoles.Y[f]);
                const __m256 pz = _mm256_broadcast_ss(&APoles.Z[f]);
                const __m256 p0 = _mm256_fmadd_ps(px, x0, _mm256_fmadd_ps(py, y0, _mm256_mul_ps(pz, z0)));
                const __m256 p1 = _mm256_fmadd_ps(px, x1, _mm256_fmadd_ps(py, y1, _mm256_mul_ps(pz, z1)));
                counted0 = _mm256_sub_epi32(counted0, _mm256_castps_si256(_mm256_cmp_ps(p0, zero, _CMP_GT_OQ)));
                counted1 = _mm256_sub_epi32(counted1, _mm256_castps_si256(_mm256_cmp_ps(p1, zero, _CMP_GT_OQ)));
            }
            alignas(32) std::int32_t counted[16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(counted), counted0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(counted + 8), counted1);
            for (std::size_t i = 0; i < 16; ++i)
                ACounts[first + i] += counted[i];
        }
    }
}

// Cells x faults dot products and sign counts on all cores, in parts as the counting makes them.
double CellTestLimitMs(const THarnischList& AList)
{
    const TCoordinateArrays cells = ValidCells();
    TCoordinateArrays poles;
    for (const THarnisch& h : AList)
        poles.Add(TVector3::CreateLinear(h.Plane.ToNormal()));
    TWorkerPool& pool = TWorkerPool::Instance();
    const std::size_t count = AList.size();
    const std::size_t parts = std::clamp<std::size_t>(count / 128, 1, pool.Concurrency() * 8);
    double best = 1e300;
    for (int run = 0; run < 5; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::vector<std::int64_t>> counts(parts);
        pool.Run(parts,
                 [&](std::size_t APart)
                 {
                     counts[APart].assign(cells.X.size(), 0);
                     CountPositive(cells, poles, count * APart / parts, count * (APart + 1) / parts,
                                   counts[APart].data());
                 });
        std::vector<std::int64_t> total(cells.X.size(), 0);
        for (const auto& part : counts)
            for (std::size_t i = 0; i < total.size(); ++i)
                total[i] += part[i];
        benchmark::DoNotOptimize(total.data());
        best = std::min(best, MillisecondsSince(start));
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
    const double directMs = MillisecondsSince(start);
    double countedMs = 1e300;
    for (int run = 0; run < 5; ++run)
    {
        start = std::chrono::steady_clock::now();
        grid.LoadHarnischList(list);
        countedMs = std::min(countedMs, MillisecondsSince(start));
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
