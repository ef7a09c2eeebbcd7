// Painting and SVG export of the fault-slip data layers (slip sense, Hoeppener, P and T axes) for
// 10^3 and 10^4 analysed data into a 1000 x 1000 image, and painting of 10^5. Each row also times
// the great-circle layer drawing the same planes ("grosskreis_ms") and prints the layer's time over
// it ("ratio", target: at most 2), each the median of alternating runs. "thread_cpu_ms" is the
// processor time of the calling thread (a window's) per paint or export, beside one frame (16 ms):
// the layers draw thousands of data in parts on other threads. The third argument 1 paints through
// a clip as large as the image, which keeps the drawing on the calling thread, as it was before the
// layers were drawn in parts.

#include "BenchTiming.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/Projector.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int CSize = 1000;
const TPoint CCenter{500, 500};
constexpr int CRadius = 475;

// Analysed data: whole-degree planes with the striation in the plane, every known sense.
THarnischList AnalysedData(std::size_t ACount)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> azimuth(0, 359);
    std::uniform_int_distribution<int> dip(1, 89);
    std::uniform_int_distribution<int> rake(0, 179);
    std::uniform_int_distribution<int> sense(hrNormal, hrSinistral);
    THarnischList result;
    while (result.size() < ACount)
    {
        const TLinear plane = TLinear::Create(azimuth(random), dip(random));
        const TLinear linear =
            RotateLinear(CalculateStrikeFromPlane(plane), plane.ToNormal(), rake(random) * CDegToRad).RoundGrad();
        const THarnisch datum = THarnisch::Create(plane, linear, THarnischVersatz(sense(random)));
        if (datum.Status() == hsOK)
            result.push_back(datum);
    }
    return result;
}

// One paint (or one SVG text) of the layer, and of the great-circle layer over the same planes.
template <class TLayer> void BM_HarnischLayer(benchmark::State& AState)
{
    const bool svg = AState.range(1) != 0;
    const bool oneThread = AState.range(2) != 0;
    const THarnischList data = AnalysedData(std::size_t(AState.range(0)));
    TLinearList planes;
    for (const THarnisch& datum : data)
        planes.push_back(datum.Plane);
    const auto layer = TRIBase::Create<TLayer>(&data);
    const auto grosskreis = TRIBase::Create<TRIGrosskreis>(&planes);
    TProjector projector;
    QImage image(CSize, CSize, QImage::Format_RGB32);
    const auto once = [&](TRIBase& AItem)
    {
        if (svg)
        {
            const std::string text = AItem.AsSVG(CCenter, CRadius, projector, dkColor);
            benchmark::DoNotOptimize(text.data());
            return;
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        if (oneThread)
            painter.setClipRect(image.rect());
        TPainterCanvas canvas(painter);
        AItem.Draw(canvas, CCenter, CRadius, projector, dkColor);
    };
    std::vector<double> threadCpuMs;
    for (auto _ : AState)
    {
        const double cpuStart = ThreadCpuMilliseconds();
        once(*layer);
        threadCpuMs.push_back(ThreadCpuMilliseconds() - cpuStart);
    }
    AState.counters["thread_cpu_ms"] = Median(threadCpuMs);
    // Medians of alternating runs: on a shared machine a single pair may see two speeds.
    std::vector<double> layerMs;
    std::vector<double> grosskreisMs;
    for (int run = 0; run < 7; ++run)
    {
        layerMs.push_back(Milliseconds([&] { once(*layer); }));
        grosskreisMs.push_back(Milliseconds([&] { once(*grosskreis); }));
    }
    AState.counters["grosskreis_ms"] = Median(grosskreisMs);
    AState.counters["ratio"] = Median(layerMs) / Median(grosskreisMs);
}

void Sizes(benchmark::internal::Benchmark* ABenchmark)
{
    for (const int count : {1000, 10000, 100000})
    {
        for (const int oneThread : {0, 1})
            ABenchmark->Args({count, 0, oneThread});
        if (count < 100000)
            ABenchmark->Args({count, 1, 0});
    }
}
} // namespace

BENCHMARK_TEMPLATE(BM_HarnischLayer, TRIHarnischVersatz)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HarnischLayer, TRIHarnischHoeppener)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HarnischLayer, TRIHarnischPandTAxis)->Apply(Sizes)->Unit(benchmark::kMillisecond);
