// Saving and loading a large document through the data-file streamer against moving the same
// bytes to and from a file without any formatting or parsing. The document holds 10^6
// orientations and one 20 MB string property (the size of a Base64 photograph); the streamer
// should stay within three times the raw time.
//
// Both write to the same file through QFile. The raw write is mostly the kernel copying into the
// page cache, whose wall time swings with the machine's other writers (dirty pages being flushed),
// so BM_StreamerSaveVsRaw alternates the two, takes the median of each and reports the ratios of
// wall and of CPU time of this thread side by side; the single benchmarks stay for the absolute
// figures.

#include "BenchTiming.h"
#include "Model/Base/DataStreamer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace
{

class TBenchDocument : public TObject
{
public:
    const char* ClassName() const override { return "TBenchDocument"; }

    std::vector<TLinear> Values;
    std::string Picture;
};

const TBenchDocument& Document()
{
    static const TBenchDocument document = []
    {
        TBenchDocument result;
        result.Values.reserve(1000000);
        for (std::int64_t i = 0; i < 1000000; ++i)
        {
            // Field data: whole degrees and a few tenths, as measured with a compass.
            result.Values.push_back(TLinear::Create((i * 7919 % 3600) / 10.0, (i * 31 % 900) / 10.0));
        }
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        result.Picture.resize(20 << 20);
        for (std::size_t i = 0; i < result.Picture.size(); ++i)
        {
            result.Picture[i] = alphabet[(i * 2654435761u >> 7) % 64];
        }
        return result;
    }();
    return document;
}

QString FileName()
{
    static QTemporaryDir dir;
    return dir.filePath("document.bench");
}

void SaveDocument(const QString& AFileName)
{
    QFile file(AFileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    TDataStreamer streamer(&file, nullptr);
    streamer.RegisterObjectWriter("TBenchDocument",
                                  [](TDataStreamer& AS, const TObject& AObject)
                                  {
                                      const auto& document = dynamic_cast<const TBenchDocument&>(AObject);
                                      AS.WriteToken(dstPropertyStart);
                                      AS.WriteName("Values");
                                      AS.WriteLinearValues(document.Values);
                                      AS.WriteToken(dstPropertyEnd);
                                      AS.WriteToken(dstPropertyStart);
                                      AS.WriteName("Picture");
                                      AS.WriteString(document.Picture);
                                      AS.WriteToken(dstPropertyEnd);
                                  });
    streamer.WriteBOM();
    streamer.WriteString("1.0");
    streamer.WriteObject(Document(), "");
    streamer.Flush();
}

void LoadDocument(const QString& AFileName, TBenchDocument& ADocument)
{
    QFile file(AFileName);
    file.open(QIODevice::ReadOnly);
    TPIObjectStack stack;
    TDataStreamer streamer(&file, nullptr);
    streamer.SkipBOM();
    streamer.ReadString();
    streamer.RegisterReader("TBenchDocument", [&](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&ADocument); });
    streamer.RegisterReader("Values", [](TDataStreamer& AS, TPIObjectStack& AStack)
                            { AS.ReadLinearValues(AStack.TOSAs<TBenchDocument>("Values", "TBenchDocument")->Values); });
    streamer.RegisterReader("Picture", [](TDataStreamer& AS, TPIObjectStack& AStack)
                            { AStack.TOSAs<TBenchDocument>("Picture", "TBenchDocument")->Picture = AS.ReadString(); });
    streamer.RunTokenLoop(stack);
}

QByteArray DocumentBytes()
{
    static const QByteArray bytes = []
    {
        SaveDocument(FileName());
        QFile file(FileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return bytes;
}

void RawSave(const QString& AFileName, const QByteArray& ABytes)
{
    QFile file(AFileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(ABytes);
}

void BM_StreamerSave(benchmark::State& AState)
{
    Document();
    for (auto _ : AState)
    {
        SaveDocument(FileName());
    }
    AState.SetBytesProcessed(AState.iterations() * DocumentBytes().size());
}

void BM_RawSave(benchmark::State& AState)
{
    const QByteArray bytes = DocumentBytes();
    for (auto _ : AState)
    {
        RawSave(FileName(), bytes);
    }
    AState.SetBytesProcessed(AState.iterations() * bytes.size());
}

struct TTimes
{
    double WallMs = 0;
    double CpuMs = 0;
};

template <typename TFunction> TTimes Measure(TFunction AFunction)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    AFunction();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(),
            ThreadCpuMilliseconds() - cpuStart};
}

// Each iteration saves seven times each way, alternating, so both see the same load.
void BM_StreamerSaveVsRaw(benchmark::State& AState)
{
    const QByteArray bytes = DocumentBytes();
    std::vector<double> streamerWall, streamerCpu, rawWall, rawCpu;
    for (auto _ : AState)
    {
        for (int round = 0; round < 7; ++round)
        {
            const TTimes streamer = Measure([] { SaveDocument(FileName()); });
            const TTimes raw = Measure([&bytes] { RawSave(FileName(), bytes); });
            streamerWall.push_back(streamer.WallMs);
            streamerCpu.push_back(streamer.CpuMs);
            rawWall.push_back(raw.WallMs);
            rawCpu.push_back(raw.CpuMs);
        }
    }
    AState.counters["streamer_ms"] = Median(streamerWall);
    AState.counters["raw_ms"] = Median(rawWall);
    AState.counters["ratio"] = Median(streamerWall) / Median(rawWall);
    AState.counters["streamer_cpu_ms"] = Median(streamerCpu);
    AState.counters["raw_cpu_ms"] = Median(rawCpu);
    AState.counters["cpu_ratio"] = Median(streamerCpu) / Median(rawCpu);
}

void BM_StreamerLoad(benchmark::State& AState)
{
    SaveDocument(FileName());
    for (auto _ : AState)
    {
        TBenchDocument document;
        LoadDocument(FileName(), document);
        benchmark::DoNotOptimize(document.Values.data());
    }
    AState.SetBytesProcessed(AState.iterations() * DocumentBytes().size());
}

void BM_RawLoad(benchmark::State& AState)
{
    const QByteArray bytes = DocumentBytes();
    RawSave(FileName(), bytes);
    for (auto _ : AState)
    {
        QFile file(FileName());
        file.open(QIODevice::ReadOnly);
        const QByteArray read = file.readAll();
        benchmark::DoNotOptimize(read.constData());
    }
    AState.SetBytesProcessed(AState.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_StreamerSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamerSaveVsRaw)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StreamerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLoad)->Unit(benchmark::kMillisecond);
