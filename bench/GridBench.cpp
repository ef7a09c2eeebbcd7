// The orientation list grid over a list of 100,000 values: attaching the list and painting the
// visible rows after a jump anywhere in the list. Neither may depend on the length of the list
// beyond the row count: the grid's model keeps no object per row.

#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"

#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int CValues = 100000;

std::unique_ptr<TRDLinearListNode> LongList()
{
    std::unique_ptr<TRDLinearListNode> list = TBaseNode::Create<TRDLinearNode>();
    for (int i = 0; i < CValues; ++i)
        list->AddData(TLinear::Create(i % 360, i % 91));
    return list;
}

void BM_GridAttachLongList(benchmark::State& AState)
{
    const std::unique_ptr<TRDLinearListNode> list = LongList();
    std::unique_ptr<TRDLinearListNode> empty = TBaseNode::Create<TRDLinearNode>();
    TDrawGrid grid;
    SetupRichtungsdatenGridColumns(grid);
    TGridManagerRichtungsdaten manager(&grid);
    for (auto _ : AState)
    {
        manager.SetDataSource(list.get());
        manager.SetDataSource(empty.get());
    }
}
BENCHMARK(BM_GridAttachLongList)->Unit(benchmark::kMillisecond);

void BM_GridPaintAfterJump(benchmark::State& AState)
{
    const std::unique_ptr<TRDLinearListNode> list = LongList();
    TDrawGrid grid;
    SetupRichtungsdatenGridColumns(grid);
    TGridManagerRichtungsdaten manager(&grid);
    grid.resize(320, 600);
    manager.SetDataSource(list.get());
    QImage frame(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* scroll = grid.verticalScrollBar();
    int step = 0;
    for (auto _ : AState)
    {
        // Jumps spread over the whole list, as when the scroll bar is dragged.
        scroll->setValue(int((std::int64_t(step++) * 7919) % (scroll->maximum() + 1)));
        grid.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_GridPaintAfterJump)->Unit(benchmark::kMillisecond);
} // namespace
