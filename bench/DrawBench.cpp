// Painting and SVG export of large layers, and generation of the background net.
//
// The great-circle layer is compared with QPainter drawing the same projected polylines directly
// (BM_GreatCircles_DirectQPainter/2, with the layer's pen of width 2, and /1 with a one-pixel pen): that is
// what Qt's stroker costs for the pixels alone. The layer (BM_LayerPaint<TRIGrosskreis>) prints
// "vs_qt_stroke", its time over that of the direct width-2 drawing, measured once beside it.
// Before the layer filled its wide lines itself and worked out its points on several threads that
// ratio was 1.34 (4.27 s against 3.20 s); the goal was a third of the layer's time then, i.e. a
// ratio of at most 0.45.
//
// The symbol layer (BM_LayerPaint<TRILinear>, 10^5 filled triangles of size 8) prints
// "vs_qt_polygons", its time over that of QPainter drawing the same triangles directly
// (BM_Symbols_DirectQPainter). With one polygon call per symbol the layer took 158-165 ms where
// the direct drawing took 103-119 ms (same machine, one after the other), a ratio of about 1.5.

#include "Mathematik/Projector.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/Netz.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <type_traits>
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

void PaintDirectly(const std::vector<QPolygon>& APieces, int AWidth, QImage& AImage)
{
    QPainter painter(&AImage);
    painter.setPen(QPen(QColor(255, 0, 0), AWidth));
    for (const QPolygon& piece : APieces)
        painter.drawPolyline(piece);
}

// The pen width is the argument: 2 as the layer draws, 1 for comparison.
void BM_GreatCircles_DirectQPainter(benchmark::State& AState)
{
    TProjector projector;
    const std::vector<QPolygon> pieces = ProjectedGreatCircles(projector);
    QImage image = WhiteImage();
    for (auto _ : AState)
        PaintDirectly(pieces, static_cast<int>(AState.range(0)), image);
    AState.counters["polylines"] = static_cast<double>(pieces.size());
}

// Milliseconds of Qt's width-2 stroke of the great circles, measured once.
double QtStrokeMilliseconds()
{
    static const double result = []
    {
        TProjector projector;
        const std::vector<QPolygon> pieces = ProjectedGreatCircles(projector);
        QImage image = WhiteImage();
        const auto start = std::chrono::steady_clock::now();
        PaintDirectly(pieces, 2, image);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }();
    return result;
}

// The layer's filled triangles (size 8) drawn directly by QPainter, one polygon call each.
std::vector<QPolygon> ProjectedTriangles()
{
    TProjector projector;
    std::vector<QPolygon> triangles;
    for (const TLinear& line : RandomOrientations())
    {
        const TPoint p = projector.Project(line, CCenter, CRadius);
        triangles.push_back(
            QPolygon({QPoint(p.X, p.Y - 4), QPoint(p.X - 4, p.Y + 4), QPoint(p.X + 4, p.Y + 4), QPoint(p.X, p.Y - 4)}));
    }
    return triangles;
}

void PaintTriangles(const std::vector<QPolygon>& ATriangles, QImage& AImage)
{
    QPainter painter(&AImage);
    painter.setPen(QColor(0, 0, 255));
    painter.setBrush(QColor(0, 0, 255));
    for (const QPolygon& triangle : ATriangles)
        painter.drawPolygon(triangle);
}

void BM_Symbols_DirectQPainter(benchmark::State& AState)
{
    const std::vector<QPolygon> triangles = ProjectedTriangles();
    QImage image = WhiteImage();
    for (auto _ : AState)
        PaintTriangles(triangles, image);
}

// Milliseconds of drawing the triangles directly, measured once.
double QtTrianglesMilliseconds()
{
    static const double result = []
    {
        const std::vector<QPolygon> triangles = ProjectedTriangles();
        QImage image = WhiteImage();
        const auto start = std::chrono::steady_clock::now();
        PaintTriangles(triangles, image);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }();
    return result;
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
    double total = 0;
    for (auto _ : AState)
    {
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        layer->Draw(canvas, CCenter, CRadius, projector, dkColor);
        canvas.Flush();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if constexpr (std::is_same_v<TLayer, TRIGrosskreis>)
        AState.counters["vs_qt_stroke"] = total / static_cast<double>(AState.iterations()) / QtStrokeMilliseconds();
    if constexpr (std::is_same_v<TLayer, TRILinear>)
        AState.counters["vs_qt_polygons"] =
            total / static_cast<double>(AState.iterations()) / QtTrianglesMilliseconds();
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

BENCHMARK(BM_GreatCircles_DirectQPainter)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LayerPaint, TRIGrosskreis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_LayerSVG, TRIGrosskreis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Symbols_DirectQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LayerPaint, TRILinear)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LayerSVG, TRILinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Net_GenerateSpacing2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Net_PaintSpacing2)->Unit(benchmark::kMillisecond);
