// Picture export of a net holding 100,000 data points, as SVG and as PNG, the file written
// included. The SVG path builds the whole document in memory before writing it; the PNG path
// draws through the same canvas code as the screen.

#include "Mathematik/Projector.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int CPoints = 100000;
constexpr int CSize = 1000;

// A net with its frame layer and one layer of random lines.
struct TNetPicture
{
    TProjector Projector;
    TLinearList Lines;
    std::unique_ptr<TRINetz> Netz = TRIBase::Create<TRINetz>();
    std::unique_ptr<TRILinear> Points;
    TDiagrammRenderer Renderer{Projector};

    TNetPicture()
    {
        std::mt19937 generator(815);
        std::uniform_real_distribution<double> azimuth(0, 360);
        std::uniform_real_distribution<double> plunge(0, 90);
        Lines.reserve(CPoints);
        for (int i = 0; i < CPoints; ++i)
            Lines.push_back(TLinear::Create(azimuth(generator), plunge(generator)));
        Points = TRIBase::Create<TRILinear>(&Lines);
        Netz->SetActive(true);
        Points->SetActive(true);
        Renderer.AddRenderItem(Netz.get());
        Renderer.AddRenderItem(Points.get());
    }
};

void Export(benchmark::State& AState, const char* AFileName)
{
    TNetPicture picture;
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QString::fromLatin1(AFileName));
    for (auto _ : AState)
        picture.Renderer.InternalSaveAs(fileName, CSize, CSize, dkColor);
    AState.SetItemsProcessed(AState.iterations() * CPoints);
}

void BM_NetExport_SVG_100k(benchmark::State& AState)
{
    Export(AState, "net.svg");
}
BENCHMARK(BM_NetExport_SVG_100k)->Unit(benchmark::kMillisecond);

void BM_NetExport_PNG_100k(benchmark::State& AState)
{
    Export(AState, "net.png");
}
BENCHMARK(BM_NetExport_PNG_100k)->Unit(benchmark::kMillisecond);
} // namespace
