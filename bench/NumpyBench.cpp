// Side by side with numpy in one run: the same task in this program and in numpy (Debian's
// python3, NumpySide.py beside this program), on the same data, taking turns round by round;
// "vs_numpy" is numpy's median time over ours (above 1: we are faster), "numpy_ms" numpy's median.
// Goals: the vectors, mean direction and orientation tensor of 10^6 directions at least twice as
// fast as numpy (measured tenths of a degree and arbitrary angles); the orientation-data load of
// 10^6 values (statistics, grid, contours) faster than numpy.loadtxt of the same values; the Fry
// cloud and its means at 2000 markers at least 1.5 times as fast as numpy. Without numpy the
// benchmarks say so and measure nothing.

#include "BenchTiming.h"
#include "FryMarkers.h"
#include "Mathematik/Contourierer.h"
#include "Mathematik/Fry.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/OrientierungsTensor.h"
#include "Mathematik/Vector.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <vector>

namespace
{

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

void WriteBytes(const QString& AFileName, const void* AData, std::size_t ASize)
{
    QFile file(AFileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(static_cast<const char*>(AData), static_cast<qint64>(ASize));
}

// numpy's side of one task: a python3 that has read the task's input and runs it on request.
class TNumpySide
{
public:
    // Empty when the process or numpy could not be started.
    QString Start(const QString& AKind, const QString& AFileName)
    {
        const QString script = QCoreApplication::applicationDirPath() + QStringLiteral("/NumpySide.py");
        // Debian's own python3, whose numpy is the one compared with.
        FProcess.start(QStringLiteral("/usr/bin/python3"), {script});
        if (!FProcess.waitForStarted())
            return QStringLiteral("/usr/bin/python3 does not start");
        if (Ask(QStringLiteral("load %1 %2").arg(AKind, AFileName)) != "ready")
            return QStringLiteral("numpy is missing (Debian's python3-numpy): ") +
                   QString::fromUtf8(FProcess.readAllStandardError());
        return {};
    }
    ~TNumpySide()
    {
        if (FProcess.state() == QProcess::Running)
        {
            FProcess.write("quit\n");
            FProcess.waitForFinished();
        }
    }
    // The wall time of one run of the task in numpy, in milliseconds.
    double Run() { return Ask(QStringLiteral("run")).split(' ').value(0).toDouble(); }

private:
    QByteArray Ask(const QString& ACommand)
    {
        FProcess.write((ACommand + QLatin1Char('\n')).toUtf8());
        while (!FProcess.canReadLine())
            if (!FProcess.waitForReadyRead(600000))
                return {};
        return FProcess.readLine().trimmed();
    }

    QProcess FProcess;
};

// Our work and numpy's, in turns; the counters as the head of this file says.
void RunSideBySide(benchmark::State& AState, const QString& AKind, const QString& AFileName,
                   const std::function<void()>& AOurs)
{
    TNumpySide numpy;
    if (const QString error = numpy.Start(AKind, AFileName); !error.isEmpty())
    {
        AState.SkipWithError(error.toStdString().c_str());
        return;
    }
    // One untimed round on each side first: on a busy machine the benchmark may run one round
    // only, and a first round pays for touching its memory the first time.
    AOurs();
    numpy.Run();
    std::vector<double> ours;
    std::vector<double> theirs;
    for (auto _ : AState)
    {
        ours.push_back(Milliseconds(AOurs));
        AState.PauseTiming();
        theirs.push_back(numpy.Run());
        AState.ResumeTiming();
    }
    AState.counters["ours_ms"] = Median(ours);
    AState.counters["numpy_ms"] = Median(theirs);
    AState.counters["vs_numpy"] = Median(theirs) / Median(ours);
}

// 10^6 directions: as measured (whole degrees and tenths) or arbitrary angles.
enum TAngles
{
    anMeasured = 0,
    anArbitrary = 1
};

TLinearList Directions(TAngles AAngles)
{
    std::mt19937_64 random(61);
    std::uniform_real_distribution<double> azimuth(0, 360);
    std::uniform_real_distribution<double> plunge(0, 90);
    TLinearList result;
    for (int i = 0; i < 1000000; ++i)
    {
        const double alpha = azimuth(random);
        const double phi = plunge(random);
        if (AAngles == anMeasured)
            result.push_back(TLinear::Create(std::round(alpha * 10) / 10, std::round(phi * 10) / 10));
        else
            result.push_back(TLinear::Create(alpha, phi));
    }
    return result;
}

void BM_NumpyDirections(benchmark::State& AState)
{
    const TLinearList list = Directions(static_cast<TAngles>(AState.range(0)));
    std::vector<double> pairs;
    for (const TLinear& linear : list)
    {
        pairs.push_back(linear.Alpha());
        pairs.push_back(linear.Phi());
    }
    const QString fileName = Dir().filePath(QStringLiteral("directions-%1.f64").arg(AState.range(0)));
    WriteBytes(fileName, pairs.data(), pairs.size() * sizeof(double));
    TVector3Array vectors;
    RunSideBySide(AState, QStringLiteral("directions"), fileName,
                  [&]
                  {
                      FillArrayFromLinearListForRichtungsStatistik(list, vectors);
                      const TVector3 mean = CalculateCenterOfGravityVector(vectors).UnitVector();
                      const TOrientierungsTensor tensor = TOrientierungsTensor::Create(vectors);
                      benchmark::DoNotOptimize(mean.X + tensor.Matrix()[0][1]);
                  });
}
BENCHMARK(BM_NumpyDirections)->Arg(anMeasured)->Arg(anArbitrary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NumpyOrientationDocLoad(benchmark::State& AState)
{
    // A saved document with one line list of compass readings, and the same numbers as the lines
    // "azimuth;plunge" of a text file.
    const TLinearList list = Directions(anMeasured);
    const QString documentName = Dir().filePath(QStringLiteral("values.od"));
    {
        TPlotInfoRichtungsdatenv3 document;
        auto node = TBaseNode::Create<TRDLinearNode>();
        node->SetValues(TLinearList(list));
        document.AddNode(nullptr, std::move(node));
        for (int i = 0; i < 3; ++i)
            document.IsolinienManager()->AddIsoline();
        document.SaveToFile(documentName);
    }
    QFile saved(documentName);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    const qsizetype valuesAt = bytes.indexOf("{Values;");
    const QList<QByteArray> numbers = bytes.mid(valuesAt, bytes.indexOf('}', valuesAt) - valuesAt).split(';');
    QByteArray text;
    // After "{Values" and the count: azimuth and plunge, as the document holds them.
    for (qsizetype i = 2; i + 1 < numbers.size(); i += 2)
        text += numbers[i] + ';' + numbers[i + 1] + '\n';
    const QString textName = Dir().filePath(QStringLiteral("values.txt"));
    WriteBytes(textName, text.constData(), static_cast<std::size_t>(text.size()));

    TPlotInfoRichtungsdatenv3 document;
    RunSideBySide(AState, QStringLiteral("loadtxt"), textName,
                  [&]
                  {
                      document.LoadFromFile(documentName);
                      TIsolinienManager& manager = *document.IsolinienManager();
                      for (std::int32_t i = 0; i < manager.GetCount(); ++i)
                          benchmark::DoNotOptimize(manager.GetLine(i)->GetLineCount());
                  });
    AState.counters["values"] = static_cast<double>(document.GetSelectedLinears(dtLinear).size());
}
BENCHMARK(BM_NumpyOrientationDocLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NumpyFry(benchmark::State& AState)
{
    const std::vector<TFryMarkerUse> markers = FryMarkers(AState.range(0));
    std::vector<std::int64_t> centres;
    for (const TFryMarkerUse& marker : markers)
    {
        centres.push_back(marker.Marker.Center.X);
        centres.push_back(marker.Marker.Center.Y);
    }
    const QString fileName = Dir().filePath(QStringLiteral("fry-%1.i64").arg(AState.range(0)));
    WriteBytes(fileName, centres.data(), centres.size() * sizeof(std::int64_t));
    TFryCloud points;
    TFryMeans means;
    RunSideBySide(AState, QStringLiteral("fry"), fileName,
                  [&]
                  {
                      CalculateFryPoints(markers, fmStandard, points);
                      CalculateFryMeans(points, means);
                      benchmark::DoNotOptimize(means.CalcEllipseR);
                  });
}
BENCHMARK(BM_NumpyFry)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
