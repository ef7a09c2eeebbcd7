// The least-squares ellipse fit of traced grain outlines, as the conversion of outlines to ellipses
// runs it: 64 outlines of different shapes, turns and centres per round, each of N integer points
// a pixel or so off the ellipse, from the dozen vertices of a computed outline to a densely traced
// grain. Items are outlines fitted.

#include "Mathematik/EllipseFit.h"
#include "Mathematik/Linear.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

std::vector<TPointArray> MakeOutlines(int APoints)
{
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> haupt(20, 400);
    std::uniform_real_distribution<double> ratio(1.05, 5);
    std::uniform_real_distribution<double> turn(0, CPi);
    std::uniform_int_distribution<int> center(-2000, 2000);
    std::normal_distribution<double> jitter(0, 0.7);
    std::vector<TPointArray> result(64);
    for (TPointArray& outline : result)
    {
        const double a = haupt(random);
        const double b = a / ratio(random);
        const double theta = turn(random);
        const TPoint middle{center(random), center(random)};
        for (int i = 0; i < APoints; ++i)
        {
            const double t = 2 * CPi * i / APoints;
            const double x = a * std::cos(t);
            const double y = b * std::sin(t);
            outline.push_back(TPoint{
                static_cast<int>(std::lround(middle.X + x * std::cos(theta) - y * std::sin(theta) + jitter(random))),
                static_cast<int>(std::lround(middle.Y + x * std::sin(theta) + y * std::cos(theta) + jitter(random)))});
        }
        outline.push_back(outline.front());
    }
    return result;
}

void BM_EllipseFit(benchmark::State& AState)
{
    const std::vector<TPointArray> outlines = MakeOutlines(static_cast<int>(AState.range(0)));
    for (auto _ : AState)
        for (const TPointArray& outline : outlines)
        {
            TEllipseInfo ellipse;
            benchmark::DoNotOptimize(CalculateEllipseFit(outline, ellipse));
            benchmark::DoNotOptimize(ellipse);
        }
    AState.SetItemsProcessed(AState.iterations() * static_cast<std::int64_t>(outlines.size()));
}
BENCHMARK(BM_EllipseFit)->Arg(12)->Arg(360)->Arg(5000);

} // namespace
