// Painting and SVG export of large layers, and generation of the background net.
//
// The great-circle layer is compared with QPainter drawing the same projected polylines directly
// (BM_GreatCircles_DirectQPainter): that is the cost of the pixels alone; the layer
// (BM_LayerPaint<TRIGrosskreis>) should stay within twice of it.

#include "Mathematik/Projector.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/Netz.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int CCount = 100000;
constexpr int CSize = 1000;
const TPoint CCenter{500, 500};
constexpr int CRadius = 475;

const TLinearList& RandomOrientations()
{
    static const TLinearList list = []
    {
        std::mt19937 generator(4711);
        std::uniform_real_distribution<double> azimuth(0, 360);
        std::uniform_real_distribution<double> plunge(0, 90);
        TLinearList result;
        result.reserve(CCount);
        for (int i = 0; i < CCount; ++i)
            result.push_back(TLinear::Create(azimuth(generator), plunge(generator)));
        return result;
    }();
    return list;
}

QImage WhiteImage()
{
    QImage image(CSize, CSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The pieces of every great circle as the layer projects them, each closed on the primitive
// circle like the layer does.
std::vector<QPolygon> ProjectedGreatCircles(const TProjector& AProjector)
{
    std::vector<QPolygon> pieces;
    for (const TLinear& plane : RandomOrientations())
    {
        const TLinear pole = plane.ToNormal();
        TPoint last;
        CalculateCircleInSphere(
            AProjector, CCenter, CRadius, TLinear::CreateRad(pole.GetAlphaRad() + CPi / 2, 0), pole, 0,
            0.08726646259971647, CPi,
            [&pieces](TPoint APoint, TPointConnectMode AMode)
            {
                if (AMode == pcMoveTo)
                    pieces.emplace_back();
                pieces.back().append(QPoint(APoint.X, APoint.Y));
            },
            last);
        const TPoint end =
            AProjector.Project(TLinear::CreateRad(pole.GetAlphaRad() + 3 * CPi / 2, 0), CCenter, CRadius);
        pieces.back().append(QPoint(end.X, end.Y));
    }
    return pieces;
}

void BM_GreatCircles_DirectQPainter(benchmark::State& AState)
{
    TProjector projector;
    const std::vector<QPolygon> pieces = ProjectedGreatCircles(projector);
    QImage image = WhiteImage();
    for (auto _ : AState)
    {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(255, 0, 0), 2));
        for (const QPolygon& piece : pieces)
            painter.drawPolyline(piece);
    }
    AState.counters["polylines"] = static_cast<double>(pieces.size());
}

void BM_Symbols_DirectQPainter(benchmark::State& AState)
{
    TProjector projector;
    std::vector<QPolygon> triangles;
    for (const TLinear& line : RandomOrientations())
    {
        const TPoint p = projector.Project(line, CCenter, CRadius);
        triangles.push_back(
            QPolygon({QPoint(p.X, p.Y - 4), QPoint(p.X - 4, p.Y + 4), QPoint(p.X + 4, p.Y + 4), QPoint(p.X, p.Y - 4)}));
    }
    QImage image = WhiteImage();
    for (auto _ : AState)
    {
        QPainter painter(&image);
        painter.setPen(QColor(0, 0, 255));
        painter.setBrush(QColor(0, 0, 255));
        for (const QPolygon& triangle : triangles)
            painter.drawPolygon(triangle);
    }
}

// A layer over the 100,000 random orientations, painted into the image or written as SVG.
template <class TLayer> std::unique_ptr<TLayer> LayerOverRandomOrientations(TLinearList& AList)
{
    AList = RandomOrientations();
    auto layer = TRIBase::Create<TLayer>(&AList);
    layer->SetColor(0xFF0000);
    return layer;
}

template <class TLayer> void BM_LayerPaint(benchmark::State& AState)
{
    TProjector projector;
    TLinearList list;
    const auto layer = LayerOverRandomOrientations<TLayer>(list);
    QImage image = WhiteImage();
    for (auto _ : AState)
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        layer->Draw(canvas, CCenter, CRadius, projector, dkColor);
    }
}

template <class TLayer> void BM_LayerSVG(benchmark::State& AState)
{
    TProjector projector;
    TLinearList list;
    const auto layer = LayerOverRandomOrientations<TLayer>(list);
    std::size_t bytes = 0;
    for (auto _ : AState)
    {
        const std::string svg = layer->AsSVG(CCenter, CRadius, projector, dkColor);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    AState.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Net_GenerateSpacing2(benchmark::State& AState)
{
    TNet net;
    net.SetKreisAbstand(2);
    int radius = CRadius;
    for (auto _ : AState)
    {
        net.SetRadius(++radius); // a changed setting makes the net generate anew
        net.PlotIfDirty();
    }
    AState.counters["commands"] = static_cast<double>(net.Plotter().Commands().size());
}

void BM_Net_PaintSpacing2(benchmark::State& AState)
{
    TNet net;
    net.SetKreisAbstand(2);
    net.SetRadius(CRadius);
    net.PlotIfDirty();
    QImage image = WhiteImage();
    for (auto _ : AState)
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        net.Plotter().Draw(canvas, CCenter, CRadius, 0);
    }
}
} // namespace

BENCHMARK(BM_GreatCircles_DirectQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LayerPaint, TRIGrosskreis)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LayerSVG, TRIGrosskreis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Symbols_DirectQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LayerPaint, TRILinear)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LayerSVG, TRILinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Net_GenerateSpacing2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Net_PaintSpacing2)->Unit(benchmark::kMillisecond);
