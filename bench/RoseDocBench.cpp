// The rose document's bulk work. A pasted table of N = 10^4, 10^5, 10^6 angle rows imported into a
// document (the rose rebuilt once), against parsing the same text into a table alone: the goal is
// at most twice the parse. Saving and loading that document. A map-line document with a large map
// and 10^4 lines saved and loaded, against writing and reading its picture alone: the goal is at
// most 1.2 times that. The map has 31.5 megapixels: Qt refuses to decode a picture of more than
// 128 MB (a 40-megapixel map in 32 bits), so a larger one saves but does not load again.

#include "BenchTiming.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace
{
std::string PastedRows(int ACount)
{
    std::mt19937 generator(4711);
    std::uniform_int_distribution<int> degree(0, 359);
    std::uniform_int_distribution<int> weight(1, 9);
    std::string text;
    for (int i = 0; i < ACount; ++i)
        text += std::to_string(degree(generator)) + '\t' + std::to_string(weight(generator)) + "\r\n";
    return text;
}

void BM_RoseParseTableOnly(benchmark::State& AState)
{
    const std::string text = PastedRows(static_cast<int>(AState.range(0)));
    for (auto _ : AState)
    {
        TDataImportContainer table(text);
        benchmark::DoNotOptimize(table.GetRowCount());
    }
}
BENCHMARK(BM_RoseParseTableOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Parse and import, as a paste into the window does.
void BM_RoseDocumentImport(benchmark::State& AState)
{
    const std::string text = PastedRows(static_cast<int>(AState.range(0)));
    TPlotInfoRichtungsRose2 document;
    document.Richtungsrose().SetRoseKind(rkFloating);
    for (auto _ : AState)
    {
        TDataImportContainer table(text);
        document.Angles().Import(table, idtAngle, false);
        benchmark::DoNotOptimize(document.Richtungsrose().TotalWeight());
    }
}
BENCHMARK(BM_RoseDocumentImport)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The two above, alternating within one run ("ratio": the import's median over the parse's). Run
// apart, each sees its own heap: the parse alone gives all its memory back at the end of a pass
// and faults it in again in the next, where the import's document keeps its list on top of the
// heap, so the parse alone came out slower than the import that contains it. The document keeps
// its list from pass to pass, as a window does when the same table is pasted again; the first
// import into a new document takes the list's memory besides.
void BM_RoseImportVsParse(benchmark::State& AState)
{
    const std::string text = PastedRows(static_cast<int>(AState.range(0)));
    TPlotInfoRichtungsRose2 document;
    document.Richtungsrose().SetRoseKind(rkFloating);
    std::vector<double> parses;
    std::vector<double> imports;
    for (auto _ : AState)
        for (int i = 0; i < 5; ++i)
        {
            parses.push_back(Milliseconds(
                [&]
                {
                    const TDataImportContainer table(text);
                    benchmark::DoNotOptimize(table.GetRowCount());
                }));
            imports.push_back(Milliseconds(
                [&]
                {
                    const TDataImportContainer table(text);
                    document.Angles().Import(table, idtAngle, false);
                    benchmark::DoNotOptimize(document.Richtungsrose().TotalWeight());
                }));
        }
    AState.counters["parse_ms"] = Median(parses);
    AState.counters["import_ms"] = Median(imports);
    AState.counters["ratio"] = Median(imports) / Median(parses);
}
BENCHMARK(BM_RoseImportVsParse)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RoseDocumentSaveAndLoad(benchmark::State& AState)
{
    TPlotInfoRichtungsRose2 document;
    document.Angles().Import(TDataImportContainer(PastedRows(static_cast<int>(AState.range(0)))), idtAngle, false);
    TPlotInfoRichtungsRose2 reloaded;
    for (auto _ : AState)
    {
        reloaded.LoadFromBytes(document.SaveToBytes());
        benchmark::DoNotOptimize(reloaded.Angles().GetCount());
    }
}
BENCHMARK(BM_RoseDocumentSaveAndLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

const QImage& BigMap()
{
    // Some structure, so the PNG is not trivially small.
    static const QImage map = []
    {
        QImage image(7000, 4500, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) >> 4) & 0xFF);
        }
        return image;
    }();
    return map;
}

void BM_RoseMapPictureOnly(benchmark::State& AState)
{
    for (auto _ : AState)
    {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            TDataStreamer streamer(&buffer, nullptr);
            TPlotInfoBase::WriteProperty(streamer, "Image", BigMap());
            streamer.Flush();
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TDataStreamer streamer(&buffer, nullptr);
        streamer.ReadToken();
        streamer.ReadName();
        benchmark::DoNotOptimize(TPlotInfoBase::ReadPicture(streamer).Width());
    }
}
BENCHMARK(BM_RoseMapPictureOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RoseMapDocumentSaveAndLoad(benchmark::State& AState)
{
    TPlotInfoRichtungsRose2 document;
    document.SetMode(rmMapLines);
    document.SetMap(BigMap());
    std::mt19937 generator(4711);
    std::uniform_int_distribution<int> coordinate(0, 4999);
    for (int i = 0; i < 10000; ++i)
        document.MapLines().Add(TMapLine::Create({coordinate(generator), coordinate(generator)},
                                                 {coordinate(generator), coordinate(generator)}));
    TPlotInfoRichtungsRose2 reloaded;
    for (auto _ : AState)
    {
        reloaded.LoadFromBytes(document.SaveToBytes());
        benchmark::DoNotOptimize(reloaded.MapLines().GetCount());
    }
}
BENCHMARK(BM_RoseMapDocumentSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
