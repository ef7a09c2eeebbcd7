// The delimited-text import of 100 MB: a CSV file of routes as an office program writes it (a
// quoted name holding the separator, LF line ends) read from the file, decoded, parsed into the
// table-exchange container and imported by column roles; and two texts that once took 16 to 32
// times their size, 100 MB of line feeds and one line of 100 MB of numbers, parsed alone.
//
// Counters: "ms" the median wall time of one import, "peak_mb" the most memory resident during
// it beyond what was resident before (the parsed-alone texts are already in memory then; the
// peak is reset before every import), "peak_per_text" that peak over the text's size.
// Goal: every case within 100 MB + 10 times the text, the CSV import within a few seconds.

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/TextFile.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"

#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t CTextSize = 100'000'000;

std::string RoutesCsv()
{
    std::string text = "Name,Lat1,Lon1,Lat2,Lon2\n";
    for (int row = 0; text.size() < CTextSize; ++row)
        text += "\"Profil " + std::to_string(row) + ", Nord\"," + std::to_string(40 + row % 10) + ".25," +
                std::to_string(row % 100) + ".5," + std::to_string(41 + row % 10) + ".75," + std::to_string(row % 90) +
                ".125\n";
    return text;
}

std::string OneLineOfNumbers()
{
    std::string text;
    for (int value = 0; text.size() < CTextSize; ++value)
        text += std::to_string(value % 1000) + ".5;";
    return text;
}

// Times AImport once per iteration, the peak of memory reset before each.
template <class TImport> void Measure(benchmark::State& AState, std::size_t ATextSize, TImport&& AImport)
{
    std::vector<double> times;
    std::vector<double> peaks;
    const double baseline = []
    {
        ResetPeakResident();
        return PeakResidentMegabytes();
    }();
    for (auto _ : AState)
    {
        ResetPeakResident();
        times.push_back(Milliseconds(AImport));
        peaks.push_back(PeakResidentMegabytes() - baseline);
    }
    AState.counters["ms"] = Median(times);
    AState.counters["peak_mb"] = Median(peaks);
    AState.counters["peak_per_text"] = Median(peaks) * 1024.0 * 1024.0 / static_cast<double>(ATextSize);
}

void BM_CsvRouteImport(benchmark::State& AState)
{
    QTemporaryDir dir;
    const std::string fileName = dir.filePath(QStringLiteral("routes.csv")).toStdString();
    std::size_t size = 0;
    {
        const std::string text = RoutesCsv();
        size = text.size();
        std::ofstream(fileName, std::ios::binary) << text;
    }
    Measure(
        AState, size,
        [&]
        {
            const std::string text = LoadText(fileName);
            TDataImportContainer table;
            table.SetDecimalSeparator('.');
            table.ParseString(text, ',');
            TOrthodromeList routes;
            routes.Import(table, false, {ciIgnore, ciStartLatitide, ciStartLongitude, ciEndLatitude, ciEndLongitude});
            benchmark::DoNotOptimize(routes.GetCount());
        });
}

void BM_ParseLineFeeds(benchmark::State& AState)
{
    const std::string text(CTextSize, '\n');
    Measure(AState, text.size(),
            [&]
            {
                TDataImportContainer table;
                table.ParseString(text, ';');
                benchmark::DoNotOptimize(table.GetRowCount());
            });
}

void BM_ParseOneLineOfNumbers(benchmark::State& AState)
{
    const std::string text = OneLineOfNumbers();
    Measure(AState, text.size(),
            [&]
            {
                TDataImportContainer table;
                table.ParseString(text, ';');
                benchmark::DoNotOptimize(table.GetColCount());
            });
}
} // namespace

BENCHMARK(BM_CsvRouteImport)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLineFeeds)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOneLineOfNumbers)->Iterations(3)->Unit(benchmark::kMillisecond);
