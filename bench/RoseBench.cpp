// Rebuilding a rose: every setting change re-adds all angles, and a pasted or imported table
// replaces the whole list. Whole-degree angles with random weights, N = 10^3, 10^5, 10^6; roses of
// adjoining 10 degree classes and of floating 20/1 classes (360 classes), bipolar.
//
// Each benchmark also times the plain rule once (every angle through every class, one Add after
// the other) and reports the ratio plain / bulk as the counter "ratio". Goal: 10^6 angles rebuilt
// in the floating rose in at most 20 ms on one core.

#include "Model/Richtungsrose/Richtungsrose2.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<TWeightedAngle> RandomAngles(int ACount)
{
    std::mt19937 generator(4711);
    std::uniform_int_distribution<int> degree(0, 359);
    std::uniform_int_distribution<int> weight(1, 100);
    std::vector<TWeightedAngle> result;
    result.reserve(static_cast<std::size_t>(ACount));
    for (int i = 0; i < ACount; ++i)
        result.push_back({static_cast<double>(degree(generator)), weight(generator)});
    return result;
}

void Configure(TRichtungsrose2& ARose, bool AFloating)
{
    ARose.SetInkrement(1);
    ARose.SetClassSize(AFloating ? 20 : 10);
    ARose.SetRoseKind(AFloating ? rkFloating : rkBorders);
    ARose.SetDataKind(adkBipolar);
}

// Milliseconds of the plain rule for these angles.
double PlainRuleMs(const std::vector<TWeightedAngle>& AAngles, bool AFloating)
{
    TRichtungsrose2 rose;
    Configure(rose, AFloating);
    const auto start = std::chrono::steady_clock::now();
    for (const TWeightedAngle& angle : AAngles)
        rose.Add(angle);
    benchmark::DoNotOptimize(rose.TotalWeight());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void ReportRatio(benchmark::State& AState, double APlainMs, double ABulkMsTotal)
{
    const double bulkMs = ABulkMsTotal / static_cast<double>(AState.iterations());
    AState.counters["plain_ms"] = APlainMs;
    AState.counters["ratio"] = bulkMs > 0 ? APlainMs / bulkMs : 0;
}

// A class-size change: the rose rebuilds its classes and asks for every angle again.
void BM_RoseRebuildAfterClassSizeChange(benchmark::State& AState)
{
    const bool floating = AState.range(1) != 0;
    const std::vector<TWeightedAngle> angles = RandomAngles(static_cast<int>(AState.range(0)));
    TRichtungsrose2 rose;
    Configure(rose, floating);
    rose.SetDataNeeded([&angles](TRichtungsrose2* ARose) { ARose->Add(angles); });
    const double plainMs = PlainRuleMs(angles, floating);
    double bulkMs = 0;
    int size = 20;
    for (auto _ : AState)
    {
        size = size == 20 ? 10 : 20;
        const auto start = std::chrono::steady_clock::now();
        rose.SetClassSize(size);
        bulkMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ReportRatio(AState, plainMs, bulkMs);
}
BENCHMARK(BM_RoseRebuildAfterClassSizeChange)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"N", "floating"})
    ->Unit(benchmark::kMillisecond);

// A pasted table replacing the list: the list's whole-list update rebuilds the rose as the
// document does (cleared, then every angle of the list).
void BM_RoseImport(benchmark::State& AState)
{
    const bool floating = AState.range(1) != 0;
    const std::vector<TWeightedAngle> angles = RandomAngles(static_cast<int>(AState.range(0)));
    TDataImportContainer table(static_cast<int>(angles.size()), 2);
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        table.SetText(i, 0, std::to_string(static_cast<int>(angles[static_cast<std::size_t>(i)].Angle)));
        table.SetText(i, 1, std::to_string(angles[static_cast<std::size_t>(i)].Weight));
    }
    TRichtungsrose2 rose;
    Configure(rose, floating);
    TWeightedAngleList list;
    list.SetOnUpdate(
        [&rose, &list](TObject*, int AIndex, const TWeightedAngle&, const TWeightedAngle&)
        {
            if (AIndex == -1)
            {
                rose.Clear();
                rose.Add(list.Items());
            }
        });
    const double plainMs = PlainRuleMs(angles, floating);
    double bulkMs = 0;
    for (auto _ : AState)
    {
        const auto start = std::chrono::steady_clock::now();
        list.Import(table, idtAngle, false);
        bulkMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ReportRatio(AState, plainMs, bulkMs);
}
BENCHMARK(BM_RoseImport)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"N", "floating"})
    ->Unit(benchmark::kMillisecond);
} // namespace
