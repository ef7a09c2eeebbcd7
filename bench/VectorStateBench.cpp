// The direction statistics of 10^5 directions and the P and T axes of 10^5 faults (the fault-slip
// document's recount after a change of the friction angle), each timed two ways: called plainly,
// as a program without an application object would, and as the program runs them, from an event
// that the application object delivers right after a picture was painted. Painting leaves the
// upper halves of the vector registers in use on processors with AVX2 (Mathematik/VectorRegisters.h),
// which makes the same work several times slower on processors with AVX-512 unless the program
// clears them where its computing starts; both ways must take the same time. "in_use_at_start"
// says whether the work found them in use (1), clear (0), or the processor does not tell (-1).

#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/VectorRegisters.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include "EvenDirections.h"
#include "FaultSlipRows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

namespace
{
enum TStart : int
{
    stPlain = 0,
    stEventAfterPaint = 1
};

constexpr int CCount = 100000;

// Runs AWork from an event that the application object delivers, as a queued signal reaches a
// window's slot.
void RunFromEvent(const std::function<void()>& AWork)
{
    QObject receiver;
    QMetaObject::invokeMethod(&receiver, AWork, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
}

void PaintPicture()
{
    static QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRectF(40, 30, 400, 300));
}

// Times AWork started the way the benchmark's argument says; painting is not timed.
void TimeStarted(benchmark::State& AState, const std::function<void()>& AWork)
{
    const bool afterPaint = AState.range(0) == stEventAfterPaint;
    std::optional<bool> inUseAtStart;
    bool probing = false;
    const auto work = [&]
    {
        if (probing)
            inUseAtStart = UpperVectorHalvesInUse();
        else
            AWork();
    };
    const auto start = [&]
    {
        if (!afterPaint)
            return AWork();
        AState.PauseTiming();
        PaintPicture();
        AState.ResumeTiming();
        RunFromEvent(work);
    };
    for (auto _ : AState)
        start();
    probing = true;
    if (afterPaint)
    {
        PaintPicture();
        RunFromEvent(work);
    }
    else
        inUseAtStart = UpperVectorHalvesInUse();
    AState.counters["in_use_at_start"] = inUseAtStart ? double(*inUseAtStart) : -1.0;
}

void BM_StatisticsStarted(benchmark::State& AState)
{
    const TLinearList list = EvenDirections(CCount);
    TRichtungsStatistik statistik;
    TimeStarted(AState,
                [&]
                {
                    statistik.LoadLineare(list, dtLinear);
                    benchmark::DoNotOptimize(statistik.Vertrauenskegel());
                });
}
BENCHMARK(BM_StatisticsStarted)->Arg(stPlain)->Arg(stEventAfterPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PAndTAxesStarted(benchmark::State& AState)
{
    TPlotInfoHarnischDaten document;
    document.AddLocation("");
    document.SetSelectedLocation(0);
    const auto rows = FaultSlipRows(CCount);
    document.ImportData(FaultSlipTable(rows, 0, rows.size()), imAppend);
    std::int32_t reibung = document.GetReibung();
    TimeStarted(AState,
                [&]
                {
                    // Back and forth by a degree: every change recounts both axes.
                    reibung = reibung == 30 ? 31 : 30;
                    document.SetReibung(reibung);
                });
}
BENCHMARK(BM_PAndTAxesStarted)->Arg(stPlain)->Arg(stEventAfterPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
