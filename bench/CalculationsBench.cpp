// The calculations over lists: recomputing the cutting lines and the symmetry planes of |A| x |B|
// plane pairs for |A| = |B| = 100, 300 and 1000. Each row also times a bare loop of the same
// routine with rounding into a reserved vector and prints the model's time as a ratio to it
// ("ratio", target at most 1.2): the model must add nothing per result, in particular no signal.

#include "Mathematik/LinearMathematik.h"
#include "Model/Calculator/PlotInfoCalculations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace
{
TLinearList RandomPlanes(std::size_t ACount, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> dip(0, 90);
    TLinearList result;
    result.reserve(ACount);
    for (std::size_t i = 0; i < ACount; ++i)
        result.push_back(TLinear::Create(azimuth(random), dip(random)));
    return result;
}

template <class TRoutine> double BareLoopSeconds(const TLinearList& AA, const TLinearList& AB, TRoutine ARoutine)
{
    const auto start = std::chrono::steady_clock::now();
    TLinearList result;
    result.reserve(AA.size() * AB.size());
    for (const TLinear& a : AA)
        for (const TLinear& b : AB)
            result.push_back(ARoutine(a, b).RoundGrad());
    benchmark::DoNotOptimize(result.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunCalculation(benchmark::State& AState, TCalcMode AMode, TLinear (*ARoutine)(const TLinear&, const TLinear&))
{
    const auto count = static_cast<std::size_t>(AState.range(0));
    TPlotInfoCalculations model;
    model.SetMode(AMode);
    model.LinearListA().SetValues(RandomPlanes(count, 1));
    model.LinearListB().SetValues(RandomPlanes(count, 2));
    double modelSeconds = 0;
    for (auto _ : AState)
    {
        const auto start = std::chrono::steady_clock::now();
        model.Recalculate();
        modelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(model.LinearListResult().Count());
    }
    double bareSeconds = 0;
    for (std::int64_t i = 0; i < AState.iterations(); ++i)
        bareSeconds += BareLoopSeconds(model.LinearListA().List(), model.LinearListB().List(), ARoutine);
    AState.counters["results"] = double(model.LinearListResult().Count());
    AState.counters["ratio"] = modelSeconds / bareSeconds;
}

void BM_CuttingLines(benchmark::State& AState)
{
    RunCalculation(AState, cmCuttingLines, &CrossSectionOfTwoPlanes);
}
BENCHMARK(BM_CuttingLines)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Symmetryplane(benchmark::State& AState)
{
    RunCalculation(AState, cmSymmetryplane, &SymmetryPlane);
}
BENCHMARK(BM_Symmetryplane)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
} // namespace
