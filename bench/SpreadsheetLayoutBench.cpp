// Opening an ".od" of 10^5 orientations in the table editor against loading the same file into
// its document alone: the cells are written in one pass after the load (target: ratio at most
// 1.5; compare the two lines).

#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Base/DlgBase.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// An ".od" with one line list of AN orientations, in a folder that lives as long as the program.
QString OrientationFile(int ACount)
{
    static QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("%1.od").arg(ACount));
    TPlotInfoRichtungsdatenv3 Document;
    auto List = TBaseNode::Create<TRDLinearNode>();
    TLinearList Values;
    for (int I = 0; I < ACount; ++I)
        Values.push_back(TLinear::Create(I % 360 + 0.25, I % 90 + 0.5));
    List->SetValues(Values);
    Document.AddNode(nullptr, std::move(List));
    Document.SaveToFile(FileName);
    return FileName;
}

void BM_LoadOrientationDocument(benchmark::State& AState)
{
    const QString FileName = OrientationFile(int(AState.range(0)));
    for (auto _ : AState)
    {
        TPlotInfoRichtungsdatenv3 Document;
        Document.LoadFromFile(FileName);
        benchmark::DoNotOptimize(Document.Daten());
    }
}
BENCHMARK(BM_LoadOrientationDocument)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenOrientationFileAsCells(benchmark::State& AState)
{
    const QString FileName = OrientationFile(int(AState.range(0)));
    const std::unique_ptr<TDlgSpreadSheet> Window(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
    for (auto _ : AState)
    {
        Window->LoadFile(FileName);
        benchmark::DoNotOptimize(Window->CurrentSheet().CellCount());
    }
}
BENCHMARK(BM_OpenOrientationFileAsCells)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
