// Digitising lineaments on a 40-megapixel map with 10^4 lines already traced: the repaint after a
// mouse move (BM_MapLines_RepaintAfterMouseMove, rubber band in progress, north arrow on) must
// cost at most twice the repaint of the bare picture (BM_MapLines_PictureOnly, what
// BM_Digitizer_RepaintAfterMouseMove/0 of DigitizerBench.cpp measures), because the picture, the
// stored lines and the north arrow are kept as one layer and only the rubber band is drawn per
// move. BM_MapLines_RepaintAfterPan shows what renewing the layer costs.

#include "Model/Base/Canvas.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/DlgBase.h"
#include "UI/Richtungsrose/DlgDigitizingMaplines.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{
constexpr int CPictureWidth = 7744; // 7744 x 5164: 40 megapixels
constexpr int CPictureHeight = 5164;
constexpr int CBoxWidth = 576;
constexpr int CBoxHeight = 521;
constexpr int CLineCount = 10000;

const QImage& Map()
{
    static const QImage Result = []
    {
        QImage image(CPictureWidth, CPictureHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, CPictureWidth, CPictureHeight);
        gradient.setColorAt(0, Qt::darkGreen);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), gradient);
        return image;
    }();
    return Result;
}

// A map document with the lines, and its map window on a pane of the benchmark's size with the
// picture fitted.
struct TMapWindow
{
    explicit TMapWindow(int ALines)
    {
        Document.SetMap(Map());
        Document.SetMode(rmMapLines);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, CPictureWidth - 1);
        std::uniform_int_distribution<int> y(0, CPictureHeight - 1);
        for (int i = 0; i < ALines; ++i)
            Document.MapLines().Add(TMapLine::Create({x(random), y(random)}, {x(random), y(random)}));
        Window.reset(TDlgBase::CreateForm<TDlgDigitizingMaplines>());
        Window->findChild<QWidget*>("pbImageBase")->resize(CBoxWidth, CBoxHeight);
        Window->SetPlotInfo(&Document);
        Window->Digitizer().Fit(CBoxWidth, CBoxHeight);
        Window->findChild<QCheckBox*>("edDrawNorth")->setChecked(true);
    }
    void Paint(QImage& ABox)
    {
        QPainter painter(&ABox);
        TPainterCanvas canvas(painter);
        Window->pbImageBasePaint(canvas);
    }

    TPlotInfoRichtungsRose2 Document;
    std::unique_ptr<TDlgDigitizingMaplines> Window;
};

void BM_MapLines_RepaintAfterMouseMove(benchmark::State& AState)
{
    TMapWindow map(static_cast<int>(AState.range(0)));
    QImage box(CBoxWidth, CBoxHeight, QImage::Format_RGB32);
    map.Paint(box); // the layer is made once
    map.Window->Digitizer().AddPoint({100, 100});
    int x = 0;
    for (auto _ : AState)
    {
        map.Window->Digitizer().SetCurrentMousePos({x, x / 2});
        x = (x + 7) % CBoxWidth;
        map.Paint(box);
        benchmark::DoNotOptimize(box.constBits());
    }
}
BENCHMARK(BM_MapLines_RepaintAfterMouseMove)->Arg(CLineCount)->Unit(benchmark::kMillisecond);

// The bare picture at the same fit: the reference of the target ratio.
void BM_MapLines_PictureOnly(benchmark::State& AState)
{
    TMapWindow map(0);
    QImage box(CBoxWidth, CBoxHeight, QImage::Format_RGB32);
    {
        QPainter painter(&box);
        TPainterCanvas canvas(painter);
        map.Window->Digitizer().DrawImage(canvas);
    }
    int x = 0;
    for (auto _ : AState)
    {
        map.Window->Digitizer().SetCurrentMousePos({x, x / 2});
        x = (x + 7) % CBoxWidth;
        QPainter painter(&box);
        TPainterCanvas canvas(painter);
        map.Window->Digitizer().DrawImage(canvas);
        benchmark::DoNotOptimize(box.constBits());
    }
}
BENCHMARK(BM_MapLines_PictureOnly)->Unit(benchmark::kMillisecond);

// A pan renews the layer: picture and every line.
void BM_MapLines_RepaintAfterPan(benchmark::State& AState)
{
    TMapWindow map(CLineCount);
    QImage box(CBoxWidth, CBoxHeight, QImage::Format_RGB32);
    map.Paint(box);
    int step = 1;
    for (auto _ : AState)
    {
        map.Window->Digitizer().SetDx(map.Window->Digitizer().Dx() + step);
        step = -step;
        map.Paint(box);
        benchmark::DoNotOptimize(box.constBits());
    }
}
BENCHMARK(BM_MapLines_RepaintAfterPan)->Unit(benchmark::kMillisecond);
} // namespace
