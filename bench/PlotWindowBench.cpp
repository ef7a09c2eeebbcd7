// The orientation-data window with 100,000 lines while the mouse moves over its plot: each move
// shifts the tracker label, and the plot is painted again (here: all of it).
// Against it: one full redraw of the same plot after a change.

#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{
constexpr int CLines = 100000;

struct TPlotWindow
{
    std::unique_ptr<TDlgPlotLinearev3> Window{TDlgBase::CreateForm<TDlgPlotLinearev3>()};
    TDiagrammPaintBox* Plot = Window->findChild<TDiagrammPaintBox*>("pbPlot");

    TPlotWindow()
    {
        std::mt19937 generator(815);
        std::uniform_real_distribution<double> azimuth(0, 360);
        std::uniform_real_distribution<double> plunge(0, 90);
        TLinearList lines;
        lines.reserve(CLines);
        for (int i = 0; i < CLines; ++i)
            lines.push_back(TLinear::Create(azimuth(generator), plunge(generator)));
        std::unique_ptr<TRDLinearNode> list = TBaseNode::Create<TRDLinearNode>();
        list->SetValues(std::move(lines));
        Window->PlotInfo()->AddNode(nullptr, std::move(list));
        Window->findChild<QComboBox*>("edTracker")->setCurrentIndex(1);
        Window->resize(1172, 607);
        Window->show();
        Plot->grab();
    }
    ~TPlotWindow() { Window->PlotInfo()->SetDataIsUnsavedAndSignal(false); }
};

void BM_PlotWindow_MouseMove_100k(benchmark::State& AState)
{
    TPlotWindow window;
    int x = 100;
    for (auto _ : AState)
    {
        x = x == 300 ? 100 : x + 1;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 150), QPointF(x, 150), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window.Plot, &move);
        window.Plot->grab();
    }
}
BENCHMARK(BM_PlotWindow_MouseMove_100k)->Unit(benchmark::kMillisecond);

void BM_PlotWindow_Redraw_100k(benchmark::State& AState)
{
    TPlotWindow window;
    for (auto _ : AState)
    {
        window.Plot->Invalidate();
        window.Plot->grab();
    }
}
BENCHMARK(BM_PlotWindow_Redraw_100k)->Unit(benchmark::kMillisecond);

} // namespace
