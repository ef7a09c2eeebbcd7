// Loads whose items are siblings of one another, each at 10^4, 10^5 and 10^6 items: an
// orientation-data file of that many folders in the data root, of that many line lists, of that
// many contour levels; an Rf/phi file whose rows each name a group of their own; and a sheet whose
// rows are written from their last column to their first. Every item must cost the same however
// many came before it: the fitted complexity (CPU time, "_BigO" and "_RMS") is linear, and the CPU
// time per item ("per_item") stays flat over the sizes (growth exponent log10(t(10^6) / t(10^4)) / 2
// at most 1.1).

#include "BenchTiming.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Spreadsheet/Workbook.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "OrientationFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One file per kind and size, made once, in a folder that lives as long as the run.
QString CachedFile(const std::string& AKind, std::int64_t ACount, const std::function<QByteArray()>& AMake)
{
    static QTemporaryDir dir;
    static std::map<std::pair<std::string, std::int64_t>, QString> files;
    const auto key = std::make_pair(AKind, ACount);
    if (auto found = files.find(key); found != files.end())
        return found->second;
    const QString fileName = dir.filePath(QStringLiteral("%1-%2").arg(QString::fromStdString(AKind)).arg(ACount));
    QFile file(fileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(AMake());
    files.emplace(key, fileName);
    return fileName;
}

// Each round opens the file in a new document and frees the document again, both timed: what a
// document lets go of costs as much per item as what it takes. Each round starts with the heap
// given back to the system (malloc_trim), as the rounds of the largest size would otherwise fault
// in fresh pages where those of the smaller ones reused the pages of the round before.
template <class TDocument> void LoadAndFree(benchmark::State& AState, const QString& AFileName)
{
    for (auto _ : AState)
    {
        AState.PauseTiming();
        malloc_trim(0);
        auto document = std::make_unique<TDocument>();
        AState.ResumeTiming();
        document->LoadFromFile(AFileName);
        document.reset();
    }
    AState.SetComplexityN(AState.range(0));
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    // The CPU time per item, in seconds.
    AState.counters["per_item"] = benchmark::Counter(
        double(AState.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadSiblingFolders(benchmark::State& AState)
{
    const QString fileName =
        CachedFile("folders", AState.range(0), [&] { return SiblingFoldersBytes(AState.range(0)); });
    LoadAndFree<TPlotInfoRichtungsdatenv3>(AState, fileName);
}

void BM_LoadSiblingLists(benchmark::State& AState)
{
    const QString fileName = CachedFile(
        "lists", AState.range(0),
        [&]
        {
            return OrientationFileWithItems("<TRDDatenNode;{Checked;1;}",
                                            "<TRDLinearNode;{Checked;1;}{Text;\"L\";}{Values;1;120;30;}"
                                            "<TRDRenderItemNode;TRILinear;{Checked;1;}{Active;1;}{Color;0;}{Symbol;7;}"
                                            "{SymbolSize;1;}>>",
                                            AState.range(0));
        });
    LoadAndFree<TPlotInfoRichtungsdatenv3>(AState, fileName);
}

void BM_LoadContourLevels(benchmark::State& AState)
{
    const QString fileName = CachedFile(
        "levels", AState.range(0),
        [&]
        {
            return OrientationFileWithItems(
                "<TRDIsolinienNode;{Checked;0;}",
                "<TRDRenderItemNode;TRIIsoLinie;{Checked;1;}{Active;1;}{Color;255;}{Value;2.5;}>", AState.range(0));
        });
    LoadAndFree<TPlotInfoRichtungsdatenv3>(AState, fileName);
}

// Rows of their own group each, and the groups' settings behind them.
QByteArray RfPhiFile(std::int64_t ACount)
{
    QByteArray rows;
    QByteArray groups;
    for (std::int64_t i = 0; i < ACount; ++i)
    {
        const QByteArray name = "\"G" + QByteArray::number(i) + "\";";
        rows += "<Input;{Show;1;}{Group;" + name + "}{Rf;\"" + QByteArray::number(1.0 + double(i % 40) / 10.0) +
                "\";}{Phi;\"" + QByteArray::number(i % 180 - 90) + "\";}>";
        groups += name + "255;6;2;";
    }
    return "\xEF\xBB\xBF\"1.0\";<TPlotInfoRfPhi;{DecimalSeparator;\".\";}{ThousandSeparator;\",\";}<Data;" + rows +
           "><Groups;" + QByteArray::number(ACount) + ";" + groups + ">>";
}

void BM_LoadRfPhiGroups(benchmark::State& AState)
{
    const QString fileName = CachedFile("rfphi", AState.range(0), [&] { return RfPhiFile(AState.range(0)); });
    LoadAndFree<TPlotInfoRfPhi>(AState, fileName);
}

// ACount numbers in 100 rows, each row written from its last column to its first ("vs_ascending":
// the median over the same cells written from left to right, timed in turns).
void BM_SheetRowsRightToLeft(benchmark::State& AState)
{
    constexpr int rows = 100;
    const int columns = int(AState.range(0) / rows);
    const auto write = [columns](bool ARightToLeft)
    {
        TWorksheet sheet("Bench");
        for (int row = 0; row < rows; ++row)
            for (int i = 0; i < columns; ++i)
            {
                const int col = ARightToLeft ? columns - 1 - i : i;
                sheet.WriteNumber(row, col, double(row) + double(col) / 8.0);
            }
        benchmark::DoNotOptimize(sheet.CellCount());
    };
    std::vector<double> ratios;
    for (auto _ : AState)
    {
        AState.PauseTiming();
        malloc_trim(0);
        AState.ResumeTiming();
        const double rightToLeft = Milliseconds([&] { write(true); });
        AState.PauseTiming();
        malloc_trim(0);
        ratios.push_back(rightToLeft / Milliseconds([&] { write(false); }));
        AState.ResumeTiming();
    }
    AState.SetComplexityN(AState.range(0));
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    AState.counters["vs_ascending"] = Median(ratios);
}

} // namespace

BENCHMARK(BM_LoadSiblingFolders)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadSiblingLists)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadContourLevels)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadRfPhiGroups)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SheetRowsRightToLeft)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
