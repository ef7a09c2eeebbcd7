// Digitising on a 40-megapixel photograph: a repaint after a mouse move or a pan must cost about
// one copy of the paint box's pixels (BM_Digitizer_RepaintAfterMouseMove, compare with
// BM_Digitizer_CopyPaintBox), not a rescaling of the photograph; a zoom step rescales once, from
// the nearest halving of the photograph (BM_Digitizer_ZoomStep).


#include "Model/Base/Canvas.h"
#include "Model/Base/DigitizerBase.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int CPictureWidth = 7744; // 7744 x 5164: 40 megapixels
constexpr int CPictureHeight = 5164;
constexpr int CBoxWidth = 576;
constexpr int CBoxHeight = 521;

const QImage& Photograph()
{
    static const QImage Result = []
    {
        QImage Image(CPictureWidth, CPictureHeight, QImage::Format_RGB32);
        QPainter Painter(&Image);
        QLinearGradient Gradient(0, 0, CPictureWidth, CPictureHeight);
        Gradient.setColorAt(0, Qt::darkGreen);
        Gradient.setColorAt(1, Qt::yellow);
        Painter.fillRect(Image.rect(), Gradient);
        return Image;
    }();
    return Result;
}

class TBenchDigitizer : public TDigitizerBase
{
protected:
    void DoAddPoint(TPoint) override {}
    void DoUndoLastPoint() override {}
    void DoCancel() override {}
    std::unique_ptr<TDigitizedObjectBase> CreateDigitizedObject() override { return nullptr; }
};

void Paint(TDigitizerBase& ADigitizer, QImage& ABox)
{
    QPainter Painter(&ABox);
    TPainterCanvas Canvas(Painter);
    ADigitizer.DrawImage(Canvas);
}

// The repaint of a digitising window after a mouse move, with the photograph fitted (arg 0), at
// half size (arg 1) and at full size (arg 2), where only a part of it is visible.
void BM_Digitizer_RepaintAfterMouseMove(benchmark::State& AState)
{
    TBenchDigitizer Digitizer;
    Digitizer.KoordinatenTransformer().SetZoomHigh(1.0);
    Digitizer.LoadPicture(Photograph());
    Digitizer.Fit(CBoxWidth, CBoxHeight);
    if (AState.range(0) > 0)
    {
        Digitizer.SetZoomFaktor(AState.range(0) == 1 ? 0.5 : 1.0);
        Digitizer.SetDx(-2000);
        Digitizer.SetDy(-1500);
    }
    QImage Box(CBoxWidth, CBoxHeight, QImage::Format_RGB32);
    Paint(Digitizer, Box); // the scaled picture is made once
    int X = 0;
    for (auto _ : AState)
    {
        Digitizer.SetCurrentMousePos({X, X / 2});
        X = (X + 7) % CBoxWidth;
        Paint(Digitizer, Box);
        benchmark::DoNotOptimize(Box.constBits());
    }
}
BENCHMARK(BM_Digitizer_RepaintAfterMouseMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The least a repaint can cost: copying the paint box's pixels.
void BM_Digitizer_CopyPaintBox(benchmark::State& AState)
{
    const QImage Source = Photograph().copy(0, 0, CBoxWidth, CBoxHeight);
    QImage Box(CBoxWidth, CBoxHeight, QImage::Format_RGB32);
    for (auto _ : AState)
    {
        QPainter Painter(&Box);
        Painter.drawImage(0, 0, Source);
        Painter.end();
        benchmark::DoNotOptimize(Box.constBits());
    }
}
BENCHMARK(BM_Digitizer_CopyPaintBox)->Unit(benchmark::kMillisecond);

// One wheel step and the repaint after it, alternating between two zooms below 0.5 (arg 0, a
// fitted photograph) or near full size (arg 1).
void BM_Digitizer_ZoomStep(benchmark::State& AState)
{
    TBenchDigitizer Digitizer;
    Digitizer.KoordinatenTransformer().SetZoomHigh(1.0);
    Digitizer.LoadPicture(Photograph());
    const double Base = AState.range(0) == 0 ? 0.07 : 0.8;
    Digitizer.SetZoomFaktor(Base);
    // Zoom about the middle of the paint box, with the photograph covering it.
    Digitizer.SetDx(AState.range(0) == 0 ? 0 : -2000);
    Digitizer.SetDy(AState.range(0) == 0 ? 0 : -1500);
    Digitizer.SetCurrentMousePos({CBoxWidth / 2, CBoxHeight / 2});
    QImage Box(CBoxWidth, CBoxHeight, QImage::Format_RGB32);
    Paint(Digitizer, Box); // the halvings are made once
    bool Larger = true;
    for (auto _ : AState)
    {
        Digitizer.SetZoomFaktor(Larger ? Base * 1.1 : Base);
        Larger = !Larger;
        Paint(Digitizer, Box);
        benchmark::DoNotOptimize(Box.constBits());
    }
}
BENCHMARK(BM_Digitizer_ZoomStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Loading the photograph and its first repaint, which makes the halvings.
void BM_Digitizer_LoadAndFirstPaint(benchmark::State& AState)
{
    QImage Box(CBoxWidth, CBoxHeight, QImage::Format_RGB32);
    for (auto _ : AState)
    {
        TBenchDigitizer Digitizer;
        Digitizer.KoordinatenTransformer().SetZoomHigh(1.0);
        Digitizer.LoadPicture(Photograph());
        Digitizer.Fit(CBoxWidth, CBoxHeight);
        Paint(Digitizer, Box);
        benchmark::DoNotOptimize(Box.constBits());
    }
}
BENCHMARK(BM_Digitizer_LoadAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
