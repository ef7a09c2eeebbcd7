// Opening an eigenvalue file of 10^5 values, spread over ten line sets in one folder: each set's
// tensor is computed once from all its values, so the document's load grows linearly with the
// values, a small multiple of the streamer's bare read of the same numbers (parsed, nothing else).

#include "Model/Base/DataStreamer.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchTiming.h"
#include "ForeignClipboard.h"
#include "LongWorkTimer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>

namespace
{

constexpr int CSets = 10;

QString EigenFileWithValues(std::int64_t ACount)
{
    static QTemporaryDir dir;
    static std::map<std::int64_t, QString> files;
    auto found = files.find(ACount);
    if (found != files.end())
        return found->second;

    TPlotInfoEigenwerte document;
    auto group = TBaseNode::Create<TEVFolderNode>();
    group->SetUseInCalculations(true);
    auto* folder = static_cast<TEVFolderNode*>(document.AddNode(nullptr, std::move(group)));
    for (int set = 0; set < CSets; ++set)
    {
        TLinearList values;
        for (std::int64_t i = set; i < ACount; i += CSets)
            values.push_back(TLinear::Create(static_cast<double>(i * 7919 % 360), static_cast<double>(i * 13 % 91)));
        auto node = TBaseNode::Create<TEVLinearNode>();
        node->SetUseInCalculations(true);
        node->GetRenderLinear()->SetShow(true);
        static_cast<TEVLinearNode*>(document.AddNode(folder, std::move(node)))->AddValues(values);
    }
    const QString fileName = dir.filePath(QStringLiteral("values-%1.ewd").arg(ACount));
    document.SaveToFile(fileName);
    files.emplace(ACount, fileName);
    return fileName;
}

void BM_EigenDocLoad(benchmark::State& AState)
{
    const QString fileName = EigenFileWithValues(AState.range(0));
    TPlotInfoEigenwerte document;
    for (auto _ : AState)
    {
        document.LoadFromFile(fileName);
        benchmark::DoNotOptimize(document.RenderConfigs().front()->GetSMax());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_EigenDocLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EigenDocStreamerBareRead(benchmark::State& AState)
{
    const QString fileName = EigenFileWithValues(AState.range(0));
    // Any object serves as the top of the stack: nothing is stored in it.
    const auto root = TBaseNode::Create<TEVRootNode>();
    TEVRootNode* object = root.get();
    for (auto _ : AState)
    {
        QFile file(fileName);
        file.open(QIODevice::ReadOnly);
        TDataStreamer streamer(&file, nullptr);
        std::int64_t sum = 0;
        for (const char* name : {"TPlotInfoEigenwerte", "Data", "Folder", "Linear"})
            streamer.RegisterReader(name, [object](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(object); });
        streamer.RegisterReader("Values",
                                [&sum, object](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                {
                                    AStack.Push(object);
                                    const std::int64_t count = AStreamer.ReadInteger();
                                    for (std::int64_t i = 0; i < 2 * count; ++i)
                                        sum += AStreamer.ReadInteger();
                                });
        TPIObjectStack stack;
        streamer.SkipBOM();
        benchmark::DoNotOptimize(streamer.ReadString());
        streamer.RunTokenLoop(stack);
        benchmark::DoNotOptimize(sum);
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_EigenDocStreamerBareRead)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// Opening a file of 10^4, 10^5 and 10^6 folders with one line set each, into the document alone
// and into the eigenvalue window with its data tree and render tree: both grow linearly with the
// folders, so the time per folder ("us_per_folder", also items per second) stays about the same
// from 10^4 to 10^6 (the window took 15 s for 10^3 folders and 20 times that for twice as many:
// each row it added looked for its parent's row by walking every row, and each step of that walk
// searched the siblings). The file is made by repeating the text of one folder, so that making it
// does not depend on the code being measured. Each load starts with the heap given back to the
// system (malloc_trim): a folder takes about 2 KB, and where a smaller size could reuse pages that
// an earlier one had touched while the largest had to fault in new ones, the largest looked
// slower per folder by the cost of touching fresh memory alone. With "shown" (the window, 10^5
// folders) every folder and set of the file is drawn and listed.
QByteArray EigenFileWithFolders(std::int64_t ACount, bool AShown = false)
{
    TPlotInfoEigenwerte document;
    for (int i = 0; i < 2; ++i)
    {
        auto group = TBaseNode::Create<TEVFolderNode>();
        group->SetUseInCalculations(true);
        auto* folder = static_cast<TEVFolderNode*>(document.AddNode(nullptr, std::move(group)));
        auto node = TBaseNode::Create<TEVLinearNode>();
        node->SetUseInCalculations(true);
        auto* set = static_cast<TEVLinearNode*>(document.AddNode(folder, std::move(node)));
        // Drawn sets hold values enough for a point inside the diagrams.
        if (AShown)
            set->AddValues({TLinear::Create(40, 30), TLinear::Create(10, 50), TLinear::Create(200, 70)});
        else
            set->AddValues({TLinear::Create(40, 30)});
        folder->GetRenderLinear()->SetShow(AShown);
        set->GetRenderLinear()->SetShow(AShown);
    }
    const QByteArray two = document.SaveToBytes();
    const qsizetype first = two.indexOf("<Folder;");
    const qsizetype second = two.indexOf("<Folder;", first + 1);
    const QByteArray folder = two.mid(first, second - first);
    QByteArray result = two.left(first);
    result.reserve(result.size() + folder.size() * ACount + 16);
    for (std::int64_t i = 0; i < ACount; ++i)
        result += folder;
    return result + two.mid(second + folder.size());
}

// The file of EigenFileWithFolders written into ADirectory; its name.
QString WriteEigenFileWithFolders(const QTemporaryDir& ADirectory, std::int64_t ACount, bool AShown = false)
{
    const QString fileName = ADirectory.filePath(QStringLiteral("folders.ewd"));
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write(EigenFileWithFolders(ACount, AShown));
    return fileName;
}

void BM_EigenDocLoadManyFolders(benchmark::State& AState)
{
    const QByteArray file = EigenFileWithFolders(AState.range(0));
    double seconds = 0;
    for (auto _ : AState)
    {
        // A new document each time, so that every load starts from the same empty state; it is
        // freed outside the timing.
        AState.PauseTiming();
        malloc_trim(0);
        const auto heapBefore = static_cast<double>(HeapInUse());
        AState.ResumeTiming();
        auto document = std::make_unique<TPlotInfoEigenwerte>();
        const auto start = std::chrono::steady_clock::now();
        document->LoadFromBytes(file);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(document->RootNode()->TensorLinear().Count());
        AState.PauseTiming();
        AState.counters["heap_per_folder"] =
            (static_cast<double>(HeapInUse()) - heapBefore) / static_cast<double>(AState.range(0));
        document.reset();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    AState.counters["us_per_folder"] =
        seconds * 1e6 / static_cast<double>(AState.iterations()) / static_cast<double>(AState.range(0));
}
BENCHMARK(BM_EigenDocLoadManyFolders)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_EigenWindowOpenManyFolders(benchmark::State& AState)
{
    QTemporaryDir dir;
    const QString fileName = WriteEigenFileWithFolders(dir, AState.range(0), AState.range(2) != 0);
    double seconds = 0;
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        AState.PauseTiming();
        malloc_trim(0);
        std::unique_ptr<TDlgEigenwerte> window(TDlgBase::CreateForm<TDlgEigenwerte>());
        window->show();
        // Opened over the same file: the window lets go of as much as it takes.
        if (AState.range(1) != 0)
        {
            const TDlgBase::TCommandScope command(window.get());
            window->OpenFile(fileName);
        }
        // Painted once, as the screen shows a window before a file is opened in it.
        QApplication::processEvents();
        AState.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        timer.Time(
            [&]
            {
                {
                    const TDlgBase::TCommandScope command(window.get());
                    window->OpenFile(fileName);
                }
                // Laid out and painted as the screen shows it.
                QApplication::processEvents();
            });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        AState.PauseTiming();
        window.reset();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    AState.counters["us_per_folder"] =
        seconds * 1e6 / static_cast<double>(AState.iterations()) / static_cast<double>(AState.range(0));
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_EigenWindowOpenManyFolders)
    ->ArgNames({"folders", "over_open", "shown"})
    ->Args({10000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({1000000, 0, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 0, 1})
    ->Unit(benchmark::kMillisecond);

// In a window that shows many folders, a new folder added to the root, until the window has
// painted it: the trees show one row more each, the rest as it was. With "shown" every folder and
// set is drawn, and listed in the eigenvalue grid.
void BM_EigenWindowAddFolderBesideMany(benchmark::State& AState)
{
    QTemporaryDir dir;
    const QString fileName = WriteEigenFileWithFolders(dir, AState.range(0), AState.range(1) != 0);
    std::unique_ptr<TDlgEigenwerte> window(TDlgBase::CreateForm<TDlgEigenwerte>());
    window->show();
    {
        const TDlgBase::TCommandScope command(window.get());
        window->OpenFile(fileName);
    }
    QApplication::processEvents();
    auto* add = window->findChild<QAction*>("ActAddFolder");
    std::vector<double> times;
    for (auto _ : AState)
    {
        window->DataTreeManager()->SetFocusedNode(window->PlotInfo()->RootNode());
        times.push_back(Milliseconds(
            [&]
            {
                add->trigger();
                QApplication::processEvents();
            }));
    }
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
    window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
}
BENCHMARK(BM_EigenWindowAddFolderBesideMany)
    ->ArgNames({"folders", "shown"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The data tree's root copied, cut and pasted (a copy of the root, holding all its folders, pasted
// into it) in a window of many folders, every folder and set drawn with "shown" (see
// BM_EigenWindowAddFolderBesideMany), until the window has painted: each folder copied, moved or
// added costs the same whatever its siblings (pasting 4,000 folders once took 0.5 s, cutting them
// 1.2 s, both growing with the square of the folders). A cut changes the document, so each starts
// from the file opened afresh; a paste is cut again. Each runs as a click runs it ("unanswered":
// the longest stretch the window answers nothing, see TLongWorkTimer).
void BM_EigenWindowRootClipboard(benchmark::State& AState)
{
    enum TAction
    {
        acCopy,
        acCut,
        acPaste
    };
    const auto action = static_cast<TAction>(AState.range(1));
    QTemporaryDir dir;
    const QString fileName = WriteEigenFileWithFolders(dir, AState.range(0), AState.range(2) != 0);
    std::unique_ptr<TDlgEigenwerte> window(TDlgBase::CreateForm<TDlgEigenwerte>());
    window->show();
    const auto open = [&]
    {
        window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        const TDlgBase::TCommandScope command(window.get());
        window->OpenFile(fileName);
        QApplication::processEvents();
        window->DataTreeManager()->SetFocusedNode(window->PlotInfo()->RootNode());
    };
    // As a click runs the command: in a command scope, so that its long work runs away from here.
    const auto trigger = [&](const char* AName)
    {
        {
            const TDlgBase::TCommandScope command(window.get());
            window->findChild<QAction*>(AName)->trigger();
        }
        QApplication::processEvents();
    };
    open();
    if (action == acPaste)
        trigger("ActCopyNode");
    const char* name = action == acCopy ? "ActCopyNode" : action == acCut ? "ActCutNode" : "ActPasteNode";
    std::vector<double> times;
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        if (action == acCut)
        {
            AState.PauseTiming();
            open();
            AState.ResumeTiming();
        }
        timer.Time([&] { times.push_back(Milliseconds([&] { trigger(name); })); });
        if (action == acPaste)
        {
            // The pasted folder is cut again, on this thread: a file opened afresh would still be
            // freeing the nodes it replaced while the next paste runs.
            AState.PauseTiming();
            TEVRootNode* root = window->PlotInfo()->RootNode();
            window->DataTreeManager()->SetFocusedNode(root->GetNode(root->GetCount() - 1));
            trigger("ActCutNode");
            window->DataTreeManager()->SetFocusedNode(root);
            AState.ResumeTiming();
        }
    }
    AState.counters["frames"] = Median(times) / CFrameMilliseconds;
    timer.Report(AState, "work", "window");
    window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
}
BENCHMARK(BM_EigenWindowRootClipboard)
    ->ArgNames({"folders", "action", "shown"})
    ->ArgsProduct({{1000, 4000, 10000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Orientation data of 10^5 empty sibling folders beside one line list (as the shared example
// od-folders-100000.od) opened in the eigenvalue window, which converts them: the open held the
// window close to a minute, adding each folder to the shown document, and with "clipboard" (another
// program's 16 MB of text on the clipboard, see ForeignClipboard.h) it read the clipboard's text for
// every folder. "unanswered" is the longest stretch the window's thread answers nothing (see
// TLongWorkTimer), "work" what runs as long work.
void BM_EigenWindowOpenOrientationFolders(benchmark::State& AState)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("folders.od"));
    {
        TPlotInfoRichtungsdatenv3 orientation;
        orientation.InBulkUpdate(
            [&]
            {
                auto lines = TBaseNode::Create<TRDLinearNode>();
                lines->SetValues({TLinear::Create(120, 30), TLinear::Create(45, 60)});
                orientation.AddNode(nullptr, std::move(lines));
                for (std::int64_t i = 0; i < AState.range(0); ++i)
                    orientation.AddNode(nullptr, TBaseNode::Create<TRDFolderNode>());
            });
        orientation.SaveToFile(fileName);
    }
    FillClipboard(AState.range(1) != 0);
    std::unique_ptr<TDlgEigenwerte> window(TDlgBase::CreateForm<TDlgEigenwerte>());
    window->show();
    QApplication::processEvents();
    TLongWorkTimer timer;
    for (auto _ : AState)
    {
        timer.Time(
            [&]
            {
                {
                    const TDlgBase::TCommandScope command(window.get());
                    window->OpenFile(fileName);
                }
                QApplication::processEvents();
            });
        AState.PauseTiming();
        window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        AState.ResumeTiming();
    }
    FillClipboard(false);
    timer.Report(AState, "work", "window");
}
BENCHMARK(BM_EigenWindowOpenOrientationFolders)
    ->ArgNames({"folders", "clipboard"})
    ->ArgsProduct({{100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
