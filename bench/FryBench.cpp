// The Fry cloud and the conversions between the 2-D strain documents.
//
// Rebuilding the Fry cloud and its means for N active markers (N (N - 1) points) against a bare
// loop of atan2 and hypot over the same pairs: "ratio" is rebuild / bare, goal at most 2.
//
// Rf/phi -> Fry and Rf/phi -> Panozzo of 1000 rows against one rebuild of the filled target:
// "ratio" is conversion / rebuild, goal at most 2 (a recompute per added item would cost about
// 1000 times the rebuild).
//
// Saving a document of 10^6 markers to a file.

#include "Mathematik/Fry.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "Model/Strain/StrainConversions.h"

#include "BenchTiming.h"
#include "FryMarkers.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{

using TClock = std::chrono::steady_clock;

void BarePairs(const std::vector<TFryMarkerUse>& AMarkers)
{
    double sum = 0;
    for (const auto& a : AMarkers)
        for (const auto& b : AMarkers)
        {
            if (&a == &b)
                continue;
            const double dx = a.Marker.Center.X - b.Marker.Center.X;
            const double dy = a.Marker.Center.Y - b.Marker.Center.Y;
            sum += std::atan2(dy, dx) + std::hypot(dx, dy);
        }
    benchmark::DoNotOptimize(sum);
}

// The rebuild and the bare loop take turns within each iteration, and the medians are compared:
// one bare loop timed after all the rebuilds saw another machine than they did.
void BM_Fry_Rebuild(benchmark::State& AState)
{
    const std::vector<TFryMarkerUse> markers = FryMarkers(AState.range(0));
    TFryCloud points;
    TFryMeans means;
    std::vector<double> rebuilds;
    std::vector<double> bares;
    for (auto _ : AState)
    {
        rebuilds.push_back(Milliseconds(
            [&]
            {
                CalculateFryPoints(markers, fmStandard, points);
                CalculateFryMeans(points, means);
            }));
        benchmark::DoNotOptimize(means.CalcEllipseR);
        AState.PauseTiming();
        bares.push_back(Milliseconds([&] { BarePairs(markers); }));
        AState.ResumeTiming();
    }
    AState.counters["points"] = static_cast<double>(points.size());
    AState.counters["bare_ms"] = Median(bares);
    AState.counters["ratio"] = Median(rebuilds) / Median(bares);
}
BENCHMARK(BM_Fry_Rebuild)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void FillRfPhi(TPlotInfoRfPhi& ADocument, int ACount)
{
    for (int i = 0; i < ACount; ++i)
        ADocument.AddEllipse(
            TEllipseInfo::Create(20 + i % 7, 8 + i % 5, 0.01 * (i % 150), TPoint{(i * 37) % 3000, (i * 91) % 2000}));
}

// The mean time of converting a filled Rf/phi document into ATarget.
template <class TTarget> double ConvertMilliseconds(benchmark::State& AState, TTarget& ATarget)
{
    TPlotInfoRfPhi source;
    FillRfPhi(source, static_cast<int>(AState.range(0)));
    double convertMs = 0;
    for (auto _ : AState)
    {
        const auto start = TClock::now();
        ConvertData(source, ATarget);
        convertMs += MillisecondsSince(start);
    }
    return convertMs / static_cast<double>(AState.iterations());
}

void BM_Convert_RfPhiToFry(benchmark::State& AState)
{
    TPlotInfoFry target;
    const double convertMs = ConvertMilliseconds(AState, target);
    // One rebuild of the filled target: switching the mode rebuilds cloud and means.
    const auto start = TClock::now();
    target.SetMode(fmNormalized);
    const double rebuild = MillisecondsSince(start);
    AState.counters["rebuild_ms"] = rebuild;
    AState.counters["ratio"] = convertMs / rebuild;
}
BENCHMARK(BM_Convert_RfPhiToFry)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Convert_RfPhiToPanozzo(benchmark::State& AState)
{
    TPlotInfoPanozzo target;
    const double convertMs = ConvertMilliseconds(AState, target);
    // One rebuild of the filled target: its outlines created (their lengths) and summed once.
    const auto start = TClock::now();
    TPlotInfoPanozzo rebuilt;
    rebuilt.InBulkUpdate(
        [&]
        {
            for (std::int32_t i = 0; i < target.GetCount(); ++i)
                rebuilt.AddPolygon(target.GetPolygon(i));
        });
    const double rebuild = MillisecondsSince(start);
    AState.counters["rebuild_ms"] = rebuild;
    AState.counters["ratio"] = convertMs / rebuild;
}
BENCHMARK(BM_Convert_RfPhiToPanozzo)->Arg(1000)->Unit(benchmark::kMillisecond);

// Saving a Fry document of 10^6 markers (more than the cloud is computed for), as the user saves
// it: through the temporary file that replaces the old one, flushed to the disk with its folder.
void BM_Fry_Save(benchmark::State& AState)
{
    TPlotInfoFry document;
    document.InBulkUpdate(
        [&]
        {
            for (const TFryMarkerUse& marker : FryMarkers(AState.range(0)))
                document.Add(marker.Marker);
        });
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("markers.fry"));
    for (auto _ : AState)
        document.SaveToFile(fileName);
    AState.counters["MB"] = static_cast<double>(QFileInfo(fileName).size()) / 1e6;
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_Fry_Save)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
