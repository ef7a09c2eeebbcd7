// Opening an eigenvalue file of 10^5 values, spread over ten line sets in one folder: each set's
// tensor is computed once from all its values, so the document's load grows linearly with the
// values, a small multiple of the streamer's bare read of the same numbers (parsed, nothing else).

#include "Model/Base/DataStreamer.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace
{

constexpr int CSets = 10;

QString EigenFileWithValues(std::int64_t ACount)
{
    static QTemporaryDir dir;
    static std::map<std::int64_t, QString> files;
    auto found = files.find(ACount);
    if (found != files.end())
        return found->second;

    TPlotInfoEigenwerte document;
    auto group = TBaseNode::Create<TEVFolderNode>();
    group->SetUseInCalculations(true);
    auto* folder = static_cast<TEVFolderNode*>(document.AddNode(nullptr, std::move(group)));
    for (int set = 0; set < CSets; ++set)
    {
        TLinearList values;
        for (std::int64_t i = set; i < ACount; i += CSets)
            values.push_back(TLinear::Create(static_cast<double>(i * 7919 % 360), static_cast<double>(i * 13 % 91)));
        auto node = TBaseNode::Create<TEVLinearNode>();
        node->SetUseInCalculations(true);
        node->GetRenderLinear()->SetShow(true);
        static_cast<TEVLinearNode*>(document.AddNode(folder, std::move(node)))->AddValues(values);
    }
    const QString fileName = dir.filePath(QStringLiteral("values-%1.ewd").arg(ACount));
    document.SaveToFile(fileName);
    files.emplace(ACount, fileName);
    return fileName;
}

void BM_EigenDocLoad(benchmark::State& AState)
{
    const QString fileName = EigenFileWithValues(AState.range(0));
    TPlotInfoEigenwerte document;
    for (auto _ : AState)
    {
        document.LoadFromFile(fileName);
        benchmark::DoNotOptimize(document.RenderConfigs().front()->GetSMax());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_EigenDocLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EigenDocStreamerBareRead(benchmark::State& AState)
{
    const QString fileName = EigenFileWithValues(AState.range(0));
    // Any object serves as the top of the stack: nothing is stored in it.
    const auto root = TBaseNode::Create<TEVRootNode>();
    TEVRootNode* object = root.get();
    for (auto _ : AState)
    {
        QFile file(fileName);
        file.open(QIODevice::ReadOnly);
        TDataStreamer streamer(&file, nullptr);
        std::int64_t sum = 0;
        for (const char* name : {"TPlotInfoEigenwerte", "Data", "Folder", "Linear"})
            streamer.RegisterReader(name, [object](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(object); });
        streamer.RegisterReader("Values",
                                [&sum, object](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                {
                                    AStack.Push(object);
                                    const std::int64_t count = AStreamer.ReadInteger();
                                    for (std::int64_t i = 0; i < 2 * count; ++i)
                                        sum += AStreamer.ReadInteger();
                                });
        TPIObjectStack stack;
        streamer.SkipBOM();
        benchmark::DoNotOptimize(streamer.ReadString());
        streamer.RunTokenLoop(stack);
        benchmark::DoNotOptimize(sum);
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_EigenDocStreamerBareRead)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// Opening a file of 20,000 folders with one line set each: the tensors of the tree are summed
// once when the file is complete, so the load grows linearly with the folders (it summed every
// folder's siblings again for each folder read).
QString EigenFileWithFolders(std::int64_t ACount)
{
    static QTemporaryDir dir;
    TPlotInfoEigenwerte document;
    // Built the way a load builds: the sums once at the end.
    document.RootNode()->SetUpdatesDeferred(true);
    for (std::int64_t i = 0; i < ACount; ++i)
    {
        auto group = TBaseNode::Create<TEVFolderNode>();
        group->SetUseInCalculations(true);
        auto* folder = static_cast<TEVFolderNode*>(document.AddNode(nullptr, std::move(group)));
        auto node = TBaseNode::Create<TEVLinearNode>();
        node->SetUseInCalculations(true);
        static_cast<TEVLinearNode*>(document.AddNode(folder, std::move(node)))
            ->AddValues({TLinear::Create(static_cast<double>(i % 360), static_cast<double>(i % 91))});
    }
    document.RootNode()->SetUpdatesDeferred(false);
    document.RootNode()->UpdateSubtree();
    const QString fileName = dir.filePath(QStringLiteral("folders-%1.ewd").arg(ACount));
    document.SaveToFile(fileName);
    return fileName;
}

void BM_EigenDocLoadManyFolders(benchmark::State& AState)
{
    const QString fileName = EigenFileWithFolders(AState.range(0));
    TPlotInfoEigenwerte document;
    for (auto _ : AState)
    {
        document.LoadFromFile(fileName);
        benchmark::DoNotOptimize(document.RootNode()->TensorLinear().Count());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_EigenDocLoadManyFolders)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
