// Pasting N = 10^3 and 10^4 azimuths into the earlier rose's document: one transfer of the input
// into the model for the whole paste, against one transfer per line (which counts every line
// again for each new one: what N single-line edits in the grid do, each a moment's work). Goal:
// 10^4 lines in at most 50 ms. Opening a file of N lines, whose reader stores the lines and
// transfers them once at the end of the load, so it grows with N like the paste.

#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Lines(std::int64_t ACount)
{
    std::vector<std::string> result;
    for (std::int64_t i = 0; i < ACount; ++i)
        result.push_back(std::to_string(i * 7919 % 360));
    return result;
}

void BM_RoseV1PasteOnce(benchmark::State& AState)
{
    const std::vector<std::string> lines = Lines(AState.range(0));
    for (auto _ : AState)
    {
        TPlotInfoRichtungsrose document;
        document.AddInput(lines);
        benchmark::DoNotOptimize(document.Richtungsrose().AngleCount());
    }
}
BENCHMARK(BM_RoseV1PasteOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RoseV1TransferPerLine(benchmark::State& AState)
{
    const std::vector<std::string> lines = Lines(AState.range(0));
    for (auto _ : AState)
    {
        TPlotInfoRichtungsrose document;
        for (const std::string& line : lines)
            document.SetInput(document.GetCount(), line);
        benchmark::DoNotOptimize(document.Richtungsrose().AngleCount());
    }
}
BENCHMARK(BM_RoseV1TransferPerLine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RoseV1LoadFile(benchmark::State& AState)
{
    TPlotInfoRichtungsrose saved;
    saved.AddInput(Lines(AState.range(0)));
    const QByteArray bytes = saved.SaveToBytes();
    for (auto _ : AState)
    {
        TPlotInfoRichtungsrose document;
        document.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(document.Richtungsrose().AngleCount());
    }
}
BENCHMARK(BM_RoseV1LoadFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
