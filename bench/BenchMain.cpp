#include "Mathematik/VectorRegisters.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/VltApplication.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Shows the results as the chosen format does, and after each benchmark clears the upper halves of
// the vector registers, which one that paints leaves in use: the next one starts as if it ran
// alone, whatever ran before it.
class TCleanStartReporter : public benchmark::BenchmarkReporter
{
public:
    TCleanStartReporter() : FShown(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& AContext) override { return FShown->ReportContext(AContext); }
    void ReportRuns(const std::vector<Run>& AReport) override
    {
        FShown->ReportRuns(AReport);
        ClearUpperVectorHalves();
    }
    void Finalize() override { FShown->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> FShown;
};
} // namespace

// Painting, pictures and widgets need one application object for the whole run: the program's
// own, made before any benchmark, on the offscreen platform.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TVltApplication app(argc, argv);
    // The first window made installs the windows' runner of long work: one is made before any
    // benchmark, so that the timers of long work (LongWorkTimer.h) find it installed whichever
    // benchmark runs first.
    std::make_unique<TDlgBase>().reset();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TCleanStartReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
