// The Rf/phi document's derived values and its table import.
//
// Statistics plus chi-squared test from dirty, for N used rows, against the bare work of the test:
// N x (number of trials) unstrainings of prepared markers. "ratio" is document time / bare time;
// the goal is at most 1.5 (markers prepared once per query, class counts in a fixed array,
// nothing allocated per trial).
//
// A replace import of 10^5 rows with groups against parsing the same text into a table; "ratio"
// is import time / parse time, goal at most 3.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/RfPhi.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{

using TClock = std::chrono::steady_clock;

// N rows of Rf between 1.2 and 4.2 and phi between -80 and 80 degrees, all used.
void FillDocument(TPlotInfoRfPhi& ADocument, std::int64_t ACount)
{
    std::string text;
    for (std::int64_t i = 0; i < ACount; ++i)
        text += std::to_string(1.2 + static_cast<double>(i * 7 % 31) / 10.0) + "\t" +
                std::to_string(static_cast<double>(i * 13 % 161) - 80.0) + "\n";
    ADocument.ImportData(TDataImportContainer(text), imReplace);
}

// The bare loop the test cannot avoid: every marker unstrained at every trial Rs, classed.
double BareTrialsMilliseconds(TPlotInfoRfPhi& ADocument)
{
    std::vector<TChiSquaredWinkel> markers;
    const double reference = ADocument.GetVektorMittelRad() + 1.5707963267948966;
    for (std::int32_t i = 0; i < ADocument.GetCount(); ++i)
        markers.push_back(TChiSquaredWinkel::Create(ADocument.GetPhi(i) - reference, ADocument.GetRf(i)));
    std::vector<double> trials;
    for (std::int32_t i = 0; i < ADocument.GetChiSquaredResultCount(); ++i)
        trials.push_back(ADocument.GetChiSquaredResult(i).Rs);
    const auto start = TClock::now();
    double sum = 0;
    for (const double rs : trials)
        for (const auto& marker : markers)
            sum += marker.Calculate(rs);
    benchmark::DoNotOptimize(sum);
    return MillisecondsSince(start);
}

void BM_RfPhi_StatisticsAndChiSquared(benchmark::State& AState)
{
    TPlotInfoRfPhi document;
    FillDocument(document, AState.range(0));
    bool show = true;
    double documentMs = 0;
    std::int64_t runs = 0;
    for (auto _ : AState)
    {
        // Any change of a row's activity dirties statistics, Rf range and chi-squared.
        show = !show;
        document.SetShow(0, show);
        const auto start = TClock::now();
        benchmark::DoNotOptimize(document.GetSymmetrieIndexCalc());
        benchmark::DoNotOptimize(document.GetChiSquaredRs());
        documentMs += MillisecondsSince(start);
        ++runs;
    }
    document.SetShow(0, true);
    document.GetChiSquaredRs();
    const double bare = BareTrialsMilliseconds(document);
    AState.counters["trials"] = document.GetChiSquaredResultCount();
    AState.counters["bare_ms"] = bare;
    AState.counters["ratio"] = documentMs / static_cast<double>(runs) / bare;
}
BENCHMARK(BM_RfPhi_StatisticsAndChiSquared)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::string ImportText(std::int64_t ACount)
{
    std::string text;
    for (std::int64_t i = 0; i < ACount; ++i)
        text += std::to_string(1.2 + static_cast<double>(i * 7 % 31) / 10.0) + "\t" +
                std::to_string(static_cast<double>(i * 13 % 161) - 80.0) + "\tGroup " + std::to_string(i % 12) + "\r\n";
    return text;
}

void BM_RfPhi_ReplaceImport(benchmark::State& AState)
{
    const std::string text = ImportText(AState.range(0));
    TPlotInfoRfPhi document;
    double importMs = 0;
    double parseMs = 0;
    for (auto _ : AState)
    {
        auto start = TClock::now();
        const TDataImportContainer table(text);
        parseMs += MillisecondsSince(start);
        start = TClock::now();
        document.ImportData(table, imReplace);
        importMs += MillisecondsSince(start);
    }
    benchmark::DoNotOptimize(document.GetCount());
    AState.counters["parse_ms"] = parseMs / static_cast<double>(AState.iterations());
    AState.counters["ratio"] = importMs / parseMs;
}
BENCHMARK(BM_RfPhi_ReplaceImport)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
