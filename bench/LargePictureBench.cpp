// Opening a document whose photograph is 16 000 x 16 000 pixels (a gigabyte as pixels, just under
// the program's picture memory limit, but a small file: a plain background with grains). Each case
// runs the window's own open path, the document read and the picture fitted and painted once, and
// times saving the document again (save_s); peak_MB is the growth of resident memory while opening.
// The goal is an open within a few seconds: the photograph is decoded once, reduced while it is
// read, and saving writes the stored picture without encoding it anew.

#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "UI/Base/VltApplication.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"

#include "BenchTiming.h"
#include "LongWorkTimer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr int CPictureSide = 16000;

QTemporaryDir& Dir()
{
    static QTemporaryDir Result;
    return Result;
}

// The documents' files, written once: a Fry file with markers and a Panozzo file with outlines
// on the same photograph.
struct TFiles
{
    QString Fry;
    QString Panozzo;
};

const TFiles& Files()
{
    static const TFiles Result = []
    {
        QImageReader::setAllocationLimit(TVltApplication::CPictureMemoryLimitMB);
        TFiles files{Dir().filePath(QStringLiteral("large.fry")), Dir().filePath(QStringLiteral("large.pan"))};
        QImage photograph(CPictureSide, CPictureSide, QImage::Format_RGB32);
        photograph.fill(QColor(230, 220, 200));
        {
            QPainter painter(&photograph);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(90, 70, 60));
            for (int y = 200; y < CPictureSide; y += 400)
                for (int x = 200; x < CPictureSide; x += 400)
                    painter.drawEllipse(QPoint(x, y), 150, 90);
        }
        TPlotInfoFry fry;
        fry.LoadPicture(photograph);
        fry.SetDataMode(fdmWithRadius);
        TPlotInfoPanozzo panozzo;
        panozzo.LoadPicture(photograph);
        for (int i = 0; i < 100; ++i)
        {
            const int x = 200 + 400 * (i % 40);
            const int y = 200 + 400 * (i / 40);
            fry.Add(TFryMarker::Create(x, y, 90));
            panozzo.AddPolygon({{x - 150, y}, {x, y + 90}, {x + 150, y}, {x, y - 90}, {x - 150, y}});
        }
        fry.SaveToFile(files.Fry);
        panozzo.SaveToFile(files.Panozzo);
        return files;
    }();
    return Result;
}

template <class TWindow> void OpenWindow(benchmark::State& AState, const QString& AFileName)
{
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        AState.PauseTiming();
        ResetPeakResident();
        const double before = PeakResidentMegabytes();
        AState.ResumeTiming();
        std::unique_ptr<TWindow> window(TDlgBase::CreateForm<TWindow>());
        window->show();
        timer.Time(
            [&]
            {
                {
                    const TDlgBase::TCommandScope command(window.get());
                    window->OpenFile(AFileName);
                }
                benchmark::DoNotOptimize(window->template findChild<QWidget*>(QStringLiteral("pbImageBase"))->grab());
            });
        AState.PauseTiming();
        AState.counters["peak_MB"] = PeakResidentMegabytes() - before;
        // Saving what was opened, timed apart.
        QByteArray saved;
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        const auto start = std::chrono::steady_clock::now();
        window->PlotInfo()->SaveToStream(buffer);
        AState.counters["save_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        window.reset();
        AState.ResumeTiming();
    }
    timer.Report(AState, "work", "window");
}

void BM_LargePicture_OpenFryWindow(benchmark::State& AState)
{
    OpenWindow<TDlgFry>(AState, Files().Fry);
}
BENCHMARK(BM_LargePicture_OpenFryWindow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_LargePicture_OpenPanozzoWindow(benchmark::State& AState)
{
    OpenWindow<TDlgPanozzo>(AState, Files().Panozzo);
}
BENCHMARK(BM_LargePicture_OpenPanozzoWindow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
} // namespace
