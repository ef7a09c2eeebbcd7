// Opening files of many items: fault-slip ".hd" and ".sli", Rf/phi ".rfphi", Panozzo ".pan",
// Flinn/Nadai ".fnd" and vector-triplet ".vec", each of 10^3 to 10^5 items (10^6 where a load
// takes seconds), against the bare parse of the same file (every value read into plain lists,
// nothing else) plus the analysis that the document runs on the data, timed alone. The goal is a
// load within three times that sum ("vs_bare_plus_analysis", the median of each load over the
// bare parse and analysis timed right after it: on a shared machine a pair sees the same speed).
// Growth over the sizes should be linear ("us_per_item").

#include "BenchTiming.h"
#include "FaultSlipRows.h"
#include "FryMarkers.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/Harnisch.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/LinearMathematik.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/TextFile.h"
#include "Model/Calculator/ListsWithNotifications.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Holds no data, so one shared instance can stand for every object a bare parse meets. The readers
// push it where the document's own readers would build and push something real.
class TBareObject : public TObject
{
public:
    const char* ClassName() const override { return "TBareObject"; }
};

// Made at the first call and kept until the program ends, so the generated files outlive the
// benchmark that made them. QTemporaryDir then removes the directory with its contents.
QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// One file per kind and size, made once.
QString CachedFile(const char* AKind, std::int64_t ACount, const std::function<void(const QString&)>& AMake)
{
    // The framework may run a benchmark function several times while it looks for an iteration
    // count; without this map each run would generate its file again. Benchmarks also share
    // entries: BM_LoadHd and the two "over same size" cases for ".hd" use one file for ("hd",
    // 100000).
    static std::map<std::pair<std::string, std::int64_t>, QString> files;
    // The kind is copied into a std::string so that keys compare by text and not by the address of
    // the literal.
    const auto key = std::make_pair(std::string(AKind), ACount);
    if (auto found = files.find(key); found != files.end())
        return found->second;
    // The first arg() fills both places of %1, the second fills %2: "hd" and 1000 give
    // "hd-1000.hd".
    const QString fileName = Dir().filePath(QStringLiteral("%1-%2.%1").arg(AKind).arg(ACount));
    AMake(fileName);
    // Entered only after AMake has returned. If it throws, no entry is left behind and the next
    // call makes the file again instead of handing out the name of a broken one.
    files.emplace(key, fileName);
    return fileName;
}

void WriteBytes(const QString& AFileName, const std::string& ABytes)
{
    // Opened without QIODevice::Text, so the bytes land as given on every platform; the "\r\n"
    // that SliFile writes is not translated a second time.
    QFile file(AFileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(ABytes.data(), static_cast<qint64>(ABytes.size()));
}

// The streamer's bare parse: every object of AObjects pushes a placeholder, every property of
// AProperties has its values read by the given reader into plain lists; the rest is skipped.
void BareStreamerRead(const QString& AFileName, const std::vector<const char*>& AObjects,
                      const std::vector<std::pair<const char*, TReadProc>>& AProperties)
{
    // Static, so the readers below can name it without capturing it, and the pointers on the stack
    // stay valid however long the stack lives.
    static TBareObject object;
    QFile file(AFileName);
    file.open(QIODevice::ReadOnly);
    TDataStreamer streamer(&file, nullptr);
    for (const char* name : AObjects)
        streamer.RegisterReader(name, [](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&object); });
    for (const auto& [name, reader] : AProperties)
        streamer.RegisterReader(name, reader);
    TPIObjectStack stack;
    // The file starts with a byte-order mark and one string ahead of the first token. Both have to
    // be consumed in this order before the token loop, which expects to stand on a token.
    streamer.SkipBOM();
    benchmark::DoNotOptimize(streamer.ReadString());
    streamer.RunTokenLoop(stack);
}

// Bytes taken from the heap and not given back.

struct TLoadCase
{
    std::function<void()> Load;     // the document's load, timed
    std::function<void()> Bare;     // the bare parse of the same file
    // May be left empty, as for ".rfphi" and ".vec"; RunLoadCase then counts 0 ms and compares the
    // load with the bare parse alone.
    std::function<void()> Analysis; // the document's own analysis of the data, alone
};

// Runs the three parts in a fixed order per iteration: load, bare parse, analysis. An analysis may
// therefore rely on what the load of the same iteration left in the document, as BM_LoadFnd does.
void RunLoadCase(benchmark::State& AState, const TLoadCase& ACase)
{
    std::vector<double> loads;
    std::vector<double> bares;
    std::vector<double> analyses;
    std::vector<double> ratios;
    for (auto _ : AState)
    {
        loads.push_back(Milliseconds(ACase.Load));
        // The framework's clock covers the load alone. The bare parse and the analysis are still
        // timed by Milliseconds, which measures on its own and does not depend on the paused
        // clock.
        AState.PauseTiming();
        bares.push_back(Milliseconds(ACase.Bare));
        // Calling an empty std::function throws std::bad_function_call, hence the test.
        analyses.push_back(ACase.Analysis ? Milliseconds(ACase.Analysis) : 0.0);
        // Formed per iteration and not from the medians at the end, so a slow spell of the machine
        // weighs on both sides of the same pair. A load of 30 ms against 8 ms of parsing and 4 ms
        // of analysis gives 30 / 12 = 2.5.
        ratios.push_back(loads.back() / (bares.back() + analyses.back()));
        AState.ResumeTiming();
    }
    // The first argument of the benchmark is taken as the number of items, so a benchmark that
    // uses this function must be registered with Arg(count).
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    AState.counters["load_ms"] = Median(loads);
    AState.counters["bare_ms"] = Median(bares);
    AState.counters["analysis_ms"] = Median(analyses);
    AState.counters["vs_bare_plus_analysis"] = Median(ratios);
    // Milliseconds to microseconds, then per item: a median of 50 ms for 10,000 items is 50 * 1000
    // / 10000 = 5. With linear growth the figure stays about the same from one size to the next.
    AState.counters["us_per_item"] = Median(loads) * 1000.0 / static_cast<double>(AState.range(0));
}

// The heap a loaded document keeps per item, beyond an empty one ("heap_per_item").
template <class TDocument, class TLoad> void CountHeap(benchmark::State& AState, TLoad&& ALoad)
{
    const std::int64_t before = HeapInUse();
    auto document = std::make_unique<TDocument>();
    ALoad(*document);
    // Read while the document is still alive; after its destruction the memory would have been
    // given back and the difference would say nothing about what a loaded document keeps.
    const std::int64_t after = HeapInUse();
    AState.counters["heap_per_item"] = static_cast<double>(after - before) / static_cast<double>(AState.range(0));
}

// --- fault slip -------------------------------------------------------------------------------

QString HdFile(std::int64_t ACount)
{
    // The rows go through the document's own import and save, so the file has the form the program
    // itself writes. The location is added and selected first, before the rows are imported.
    return CachedFile("hd", ACount,
                      [ACount](const QString& AFileName)
                      {
                          TPlotInfoHarnischDaten document;
                          document.AddLocation("Bench");
                          document.SetSelectedLocation(0);
                          const auto rows = FaultSlipRows(ACount);
                          document.ImportData(FaultSlipTable(rows, 0, rows.size()), imAppend);
                          document.SaveToFile(AFileName);
                      });
}

QString SliFile(std::int64_t ACount)
{
    return CachedFile("sli", ACount,
                      [ACount](const QString& AFileName)
                      {
                          std::string text = "Bench\r\n";
                          // The sense of movement is folded into the sign of the last number: a
                          // row 120, 45, 130, 40 with "Normal" becomes "120,45,130,-40", any other
                          // sense leaves the 40 unsigned. The brackets around the conditional are
                          // needed because + binds tighter than ?:.
                          for (const auto& row : FaultSlipRows(ACount))
                              text += row[0] + "," + row[1] + "," + row[2] + "," + (row[4] == "Normal" ? "-" : "") +
                                      row[3] + "\r\n";
                          WriteBytes(AFileName, text);
                      });
}

// P and T axes of every analysed datum, their two grids and the right-dihedra grid: what a load
// of fault-slip data computes from the rows.
std::function<void()> FaultSlipAnalysis(const std::vector<THarnisch>& AData)
{
    // Keeps a reference to AData, not a copy. The caller's list must outlive the returned function
    // and stay unchanged while it is in use; both callers hold it in a local constant for the
    // whole run.
    return [&AData]
    {
        TCountingGridRightDihedral dihedral;
        dihedral.LoadHarnischList(AData);
        TLinearList p;
        TLinearList t;
        // Data of unknown direction add nothing to p and t, so these lists can be shorter than
        // AData. The right-dihedra grid above is handed the whole list.
        for (const THarnisch& harnisch : AData)
            if (harnisch.Direction != hrUnknown)
            {
                TLinear pAxis;
                TLinear tAxis;
                harnisch.CalculatePandT(30, pAxis, tAxis);
                p.push_back(pAxis);
                t.push_back(tAxis);
            }
        TCountingGridRichtungsDaten pGrid;
        TCountingGridRichtungsDaten tGrid;
        pGrid.LoadLinearList(p);
        tGrid.LoadLinearList(t);
        // Using a result taken from the grids keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(tGrid.GetMaxValueInPercent());
    };
}

void BM_LoadHd(benchmark::State& AState)
{
    const QString fileName = HdFile(AState.range(0));
    TPlotInfoHarnischDaten document;
    // A first load outside the timing, which supplies the data for the analysis and the rows whose
    // texts are counted. The timed loads go into this same document, so each of them also replaces
    // the content of the one before.
    document.LoadFromFile(fileName);
    // A list of its own, because the timed loads replace the rows of the document while the
    // analysis still needs its input.
    const std::vector<THarnisch> data = document.SelectedHarnischData();
    std::vector<std::string> texts;
    // Keeps every text that is read, so the bare parse pays for making and storing the strings, as
    // a document that holds texts must.
    const auto text = [&texts](TDataStreamer& S, TPIObjectStack&) { texts.push_back(S.ReadString()); };
    const auto flag = [](TDataStreamer& S, TPIObjectStack&) { benchmark::DoNotOptimize(S.ReadBoolean()); };
    CountHeap<TPlotInfoHarnischDaten>(AState, [&](TPlotInfoHarnischDaten& ADocument) { ADocument.LoadFromFile(fileName); });
    // The characters of the six texts, which a row cannot do without; the rest is bookkeeping.
    double textBytes = 0;
    for (const auto& input : document.Locations()[0].List())
        textBytes += double(input->PlaneAlpha().size() + input->PlanePhi().size() + input->LinearAlpha().size() +
                        input->LinearPhi().size() + input->Direction().size() + input->Certainty().size());
    AState.counters["text_bytes_per_item"] = textBytes / double(AState.range(0));
    // Reads two counters set earlier: CountHeap must have run by now, as a counter not yet set
    // would read as 0. With 260 bytes of heap and 18 bytes of text per item, 242 remain.
    AState.counters["heap_beyond_texts"] = AState.counters["heap_per_item"] - AState.counters["text_bytes_per_item"];
    RunLoadCase(AState,
                {[&] { document.LoadFromFile(fileName); },
                 [&]
                 {
                     // Empties the list but keeps its capacity, so from the second iteration on
                     // the parse does not pay for growing the array again.
                     texts.clear();
                     // The first list names the objects on the way down to a row, the second the
                     // properties with the reader that fits the type of each: one flag and six
                     // texts per row.
                     BareStreamerRead(fileName, {"TPlotInfoHarnischDaten", "Locations", "Location", "Data", "Value"},
                                      {{"Selected", flag},
                                       {"PlaneAlpha", text},
                                       {"PlanePhi", text},
                                       {"LinearAlpha", text},
                                       {"LinearPhi", text},
                                       {"Versatz", text},
                                       {"Certainty", text}});
                 },
                 FaultSlipAnalysis(data)});
}
BENCHMARK(BM_LoadHd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadSli(benchmark::State& AState)
{
    const QString fileName = SliFile(AState.range(0));
    const auto load = [&fileName]
    {
        // As the table editor opens a ".sli" file.
        TPlotInfoHarnischDaten document;
        // A new document for each load, since AppendFromFile adds rows to what is there. Reusing
        // one would make every iteration work on a longer list than the last.
        document.AddLocation("Bench");
        document.SetSelectedLocation(0);
        document.AppendFromFile(fileName.toStdString());
        benchmark::DoNotOptimize(document.SelectedHarnischData().size());
    };
    // A second document, filled the same way but outside the timing, only to supply the data for
    // the analysis.
    TPlotInfoHarnischDaten document;
    document.AddLocation("Bench");
    document.SetSelectedLocation(0);
    document.AppendFromFile(fileName.toStdString());
    const std::vector<THarnisch> data = document.SelectedHarnischData();
    std::vector<std::int32_t> numbers;
    RunLoadCase(AState, {load,
                         [&]
                         {
                             // Lines split, four numbers parsed from each.
                             numbers.clear();
                             for (const std::string& line : LoadTextLines(fileName.toStdString()))
                             {
                                 const char* p = line.data();
                                 const char* end = p + line.size();
                                 // At most four numbers are taken. After the last one p can stand
                                 // one past end, because the step over the separator is made there
                                 // too; the test p < end then stops the loop.
                                 for (int i = 0; i < 4 && p < end; ++i)
                                 {
                                     std::int32_t value = 0;
                                     // The sign is passed over and dropped, as only the cost of
                                     // parsing matters here.
                                     if (*p == '-')
                                         ++p;
                                     // from_chars stops at the first character that is not a
                                     // digit, and + 1 steps over it: in "120,45" it reads 120,
                                     // stops at the comma and goes on at the 4. Where no digit
                                     // stands, as in a title line, it does not move, value stays 0
                                     // and + 1 still makes progress.
                                     p = std::from_chars(p, end, value).ptr + 1;
                                     numbers.push_back(value);
                                 }
                             }
                             benchmark::DoNotOptimize(numbers.data());
                         },
                         FaultSlipAnalysis(data)});
}
BENCHMARK(BM_LoadSli)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- strain -------------------------------------------------------------------------------------

QString RfPhiFile(std::int64_t ACount)
{
    return CachedFile("rfphi", ACount,
                      [ACount](const QString& AFileName)
                      {
                          std::string text;
                          // Rf runs from 1.2 to 4.2 in steps of 0.1, phi from -80 to 80 in whole
                          // degrees. For i = 5 they are 1.2 + 4 / 10 = 1.6 and 65 - 80 = -15. The
                          // pairs repeat only after 31 * 161 = 4991 rows.
                          for (std::int64_t i = 0; i < ACount; ++i)
                              text += std::to_string(1.2 + static_cast<double>(i * 7 % 31) / 10.0) + "\t" +
                                      std::to_string(static_cast<double>(i * 13 % 161) - 80.0) + "\n";
                          TPlotInfoRfPhi document;
                          document.ImportData(TDataImportContainer(text), imReplace);
                          document.SaveToFile(AFileName);
                      });
}

void BM_LoadRfPhi(benchmark::State& AState)
{
    const QString fileName = RfPhiFile(AState.range(0));
    TPlotInfoRfPhi document;
    std::vector<std::string> texts;
    const auto text = [&texts](TDataStreamer& S, TPIObjectStack&) { texts.push_back(S.ReadString()); };
    const auto flag = [](TDataStreamer& S, TPIObjectStack&) { benchmark::DoNotOptimize(S.ReadBoolean()); };
    // The property holds three numbers, and all three have to be taken so that the token loop goes
    // on at the next token and not in the middle of the values.
    const auto ellipse = [](TDataStreamer& S, TPIObjectStack&)
    {
        for (int i = 0; i < 3; ++i)
            benchmark::DoNotOptimize(S.ReadFloat());
    };
    RunLoadCase(AState, {[&]
                         {
                             document.LoadFromFile(fileName);
                             benchmark::DoNotOptimize(document.GetCount());
                         },
                         [&]
                         {
                             texts.clear();
                             BareStreamerRead(fileName, {"TPlotInfoRfPhi", "Data", "Input"},
                                              {{"Show", flag},
                                               {"Group", text},
                                               {"Ellipse", ellipse},
                                               {"Rf", text},
                                               {"Phi", text}});
                         },
                         {}});
}
BENCHMARK(BM_LoadRfPhi)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Four-point outlines (closed: five points) of grains, in picture pixels.
QString PanFile(std::int64_t ACount)
{
    return CachedFile("pan", ACount,
                      [ACount](const QString& AFileName)
                      {
                          TPlotInfoPanozzo document;
                          document.InBulkUpdate(
                              [&]
                              {
                                  for (std::int64_t i = 0; i < ACount; ++i)
                                  {
                                      // The products are formed in 64 bits and reduced before the
                                      // cast, so they cannot overflow int at a million outlines.
                                      // For i = 100: x = 3700, y = 2300, w = 20, h = 5.
                                      const int x = int(i * 37 % 4000);
                                      const int y = int(i * 53 % 3000);
                                      const int w = 5 + int(i % 17);
                                      const int h = 3 + int(i % 7);
                                      // The first point is repeated at the end to close the
                                      // outline. With the numbers for i = 100 it runs (3700,2300),
                                      // (3720,2301), (3719,2305), (3699,2304), (3700,2300), a
                                      // slightly tilted box.
                                      document.AddPolygon(
                                          {{x, y}, {x + w, y + 1}, {x + w - 1, y + h}, {x - 1, y + h - 1}, {x, y}});
                                  }
                              });
                          document.SaveToFile(AFileName);
                      });
}

void BM_LoadPan(benchmark::State& AState)
{
    const QString fileName = PanFile(AState.range(0));
    TPlotInfoPanozzo document;
    document.LoadFromFile(fileName);
    // Collected before the timing, so the analysis measures the projections alone and not the
    // fetching of the outlines from the document.
    std::vector<TPolygonInput> outlines;
    for (std::int32_t i = 0; i < document.GetCount(); ++i)
        outlines.emplace_back(document.GetPolygon(i));
    CountHeap<TPlotInfoPanozzo>(AState, [&](TPlotInfoPanozzo& ADocument) { ADocument.LoadFromFile(fileName); });
    std::vector<std::int64_t> values;
    RunLoadCase(AState,
                {[&]
                 {
                     document.LoadFromFile(fileName);
                     // The result is asked for inside the timed part, so an analysis that is put
                     // off until someone needs it is counted with the load too.
                     benchmark::DoNotOptimize(document.GetEllipticity());
                 },
                 [&]
                 {
                     values.clear();
                     // A "Polygon" holds its values right behind its name: read as its reader must.
                     QFile file(fileName);
                     file.open(QIODevice::ReadOnly);
                     TDataStreamer streamer(&file, nullptr);
                     static TBareObject object;
                     streamer.RegisterReader("TPlotInfoPanozzo",
                                             [](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&object); });
                     streamer.RegisterReader("Data",
                                             [](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&object); });
                     streamer.RegisterReader("Polygon",
                                             [&values](TDataStreamer& S, TPIObjectStack& AStack)
                                             {
                                                 values.push_back(S.ReadInteger());
                                                 // One integer comes first, then the number of
                                                 // points, then x and y of each. An outline of five
                                                 // points thus adds 1 + 10 = 11 entries to values;
                                                 // the count itself is not stored.
                                                 const std::int64_t count = S.ReadInteger();
                                                 for (std::int64_t i = 0; i < 2 * count; ++i)
                                                     values.push_back(S.ReadInteger());
                                                 // Pushed like any other object, but only after the
                                                 // values have been read.
                                                 AStack.Push(&object);
                                             });
                     TPIObjectStack stack;
                     streamer.SkipBOM();
                     benchmark::DoNotOptimize(streamer.ReadString());
                     streamer.RunTokenLoop(stack);
                 },
                 [&]
                 {
                     // Every outline's 180 projected lengths, summed.
                     std::array<double, 180> sums{};
                     // Each outline adds to the sums, so they have to start from zero in every
                     // call, which the initialiser above sees to.
                     for (const TPolygonInput& outline : outlines)
                         outline.AddProjectedLengths(sums);
                     benchmark::DoNotOptimize(sums.data());
                 }});
}
BENCHMARK(BM_LoadPan)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

QString FndFile(std::int64_t ACount)
{
    return CachedFile("fnd", ACount,
                      [ACount](const QString& AFileName)
                      {
                          std::string text;
                          // Three numbers per row: 3 to 9, 2 to 4, and 1. For i = 4 the row is 7,
                          // 3, 1; the pattern repeats every 21 rows.
                          for (std::int64_t i = 0; i < ACount; ++i)
                              text += std::to_string(3 + i % 7) + "\t" + std::to_string(2 + i % 3) + "\t1\n";
                          TPlotInfoFlinnHsue document;
                          document.ImportData(TDataImportContainer(text), imReplace);
                          document.SaveToFile(AFileName);
                      });
}

void BM_LoadFnd(benchmark::State& AState)
{
    const QString fileName = FndFile(AState.range(0));
    TPlotInfoFlinnHsue document;
    std::vector<std::string> texts;
    // Serves twice, inside the timed load and as the analysis, so the same work stands on both
    // sides of the ratio. It reads the shared document, which the load of the same iteration has
    // just filled.
    const auto ellipsoids = [&document]
    {
        // What the diagrams and the derived-values grid take from the rows.
        std::vector<TEllipsoid> list;
        document.LoadEllipsoids(list);
        benchmark::DoNotOptimize(list.data());
    };
    RunLoadCase(AState, {[&]
                         {
                             document.LoadFromFile(fileName);
                             ellipsoids();
                         },
                         [&]
                         {
                             texts.clear();
                             BareStreamerRead(fileName, {"TPlotInfoFlinnHsue"},
                                              {{"Data",
                                                [&texts](TDataStreamer& S, TPIObjectStack& AStack)
                                                {
                                                    // "Data" starts with the number of rows, followed by
                                                    // three texts for each; 1,000 rows give 3,000
                                                    // strings. The placeholder is pushed once they are
                                                    // all read.
                                                    const std::int64_t count = S.ReadInteger();
                                                    for (std::int64_t i = 0; i < 3 * count; ++i)
                                                        texts.push_back(S.ReadString());
                                                    static TBareObject object;
                                                    AStack.Push(&object);
                                                }}});
                         },
                         ellipsoids});
}
BENCHMARK(BM_LoadFnd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

QString VecFile(std::int64_t ACount)
{
    return CachedFile("vec", ACount,
                      [ACount](const QString& AFileName)
                      {
                          TVectorTripletList list;
                          std::vector<TVectorTriplet> values;
                          for (std::int64_t i = 0; i < ACount; ++i)
                          {
                              // Steps of 1/8 from 0 to 124.875, which binary floating point holds
                              // exactly. For i = 12, v is 1.5 and the triplet is (1.5, 1.5,
                              // -2.25), (3, 2.5, 0.125), (-1.5, 7, 8.5).
                              const double v = static_cast<double>(i % 1000) / 8.0;
                              values.push_back({{v, 1.5, -2.25}, {3, v + 1, 0.125}, {-v, 7, 8.5}});
                          }
                          list.SetValues(std::move(values));
                          list.Save(AFileName);
                      });
}

void BM_LoadVec(benchmark::State& AState)
{
    const QString fileName = VecFile(AState.range(0));
    std::vector<double> numbers;
    RunLoadCase(AState, {[&]
                         {
                             // A new list for each load, so its construction and destruction are
                             // part of the measured time.
                             TVectorTripletList list;
                             list.Load(fileName, false);
                             benchmark::DoNotOptimize(list.Count());
                         },
                         [&]
                         {
                             // Lines split, nine numbers parsed from each.
                             numbers.clear();
                             for (const std::string& line : LoadTextLines(fileName.toStdString()))
                             {
                                 const char* p = line.data();
                                 const char* end = p + line.size();
                                 while (p < end)
                                 {
                                     double value = 0;
                                     // For doubles too from_chars takes a leading minus itself, so
                                     // no sign has to be skipped as in BM_LoadSli. The + 1 passes
                                     // the separator and also guarantees progress where nothing
                                     // could be parsed, so the loop always reaches the end of the
                                     // line.
                                     p = std::from_chars(p, end, value).ptr + 1;
                                     numbers.push_back(value);
                                 }
                             }
                             benchmark::DoNotOptimize(numbers.data());
                         },
                         {}});
}
BENCHMARK(BM_LoadVec)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- a load over a document of the same size ----------------------------------------------------

// A ".fry" file of N markers, the first 1,000 of them active (a cloud of a million points).
QString FryFile(std::int64_t ACount)
{
    return CachedFile("fry", ACount,
                      [ACount](const QString& AFileName)
                      {
                          TPlotInfoFry document;
                          const std::vector<TFryMarkerUse> markers = FryMarkers(ACount);
                          document.InBulkUpdate(
                              [&]
                              {
                                  for (std::int64_t i = 0; i < ACount; ++i)
                                  {
                                      document.Add(markers[static_cast<std::size_t>(i)].Marker);
                                      // The index i is that of the marker just added. A file of
                                      // 100,000 markers ends up with 99,000 inactive ones.
                                      if (i >= 1000)
                                          document.SetActive(static_cast<std::int32_t>(i), false);
                                  }
                              });
                          document.SaveToFile(AFileName);
                      });
}

// The file opened over a document that holds the same file (as the user opens it again), against
// the file opened in a new document, alternately; "over_vs_new" is the median of the pairs. A
// load that succeeds should cost nothing for keeping what the document held: goal 1. With
// AUnsaved the document is marked changed before each load, as after an edit: then it is no longer
// the file's bytes, and keeping it against a failed load would mean writing it anew.
template <class TDocument>
void RunLoadOverSameSize(benchmark::State& AState, const QString& AFileName, bool AUnsaved = false)
{
    // Loaded once before the timing, so that even the first timed load replaces a full document
    // and not an empty one.
    TDocument loaded;
    loaded.LoadFromFile(AFileName);
    std::vector<double> overs;
    std::vector<double> news;
    std::vector<double> ratios;
    for (auto _ : AState)
    {
        if (AUnsaved)
        {
            AState.PauseTiming();
            // Set before every load and not just once, so no iteration depends on whether the load
            // before it cleared the mark. The framework's clock is stopped meanwhile.
            loaded.SetDataIsUnsavedAndSignal(true);
            AState.ResumeTiming();
        }
        overs.push_back(Milliseconds([&] { loaded.LoadFromFile(AFileName); }));
        AState.PauseTiming();
        {
            // Built outside the inner measurement and destroyed at the end of this block, while
            // the clock is still paused. Neither the construction nor the freeing of the new
            // document enters a figure.
            auto fresh = std::make_unique<TDocument>();
            news.push_back(Milliseconds([&] { fresh->LoadFromFile(AFileName); }));
        }
        // Each pair ran back to back, so drift of the machine largely cancels. 22 ms over the old
        // document against 20 ms into a new one gives 1.1, that is 10 % spent on replacing.
        ratios.push_back(overs.back() / news.back());
        AState.ResumeTiming();
    }
    AState.counters["over_ms"] = Median(overs);
    AState.counters["new_ms"] = Median(news);
    AState.counters["over_vs_new"] = Median(ratios);
}

void BM_LoadFryOverSameSize(benchmark::State& AState)
{
    RunLoadOverSameSize<TPlotInfoFry>(AState, FryFile(AState.range(0)));
}
BENCHMARK(BM_LoadFryOverSameSize)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadHdOverSameSize(benchmark::State& AState)
{
    RunLoadOverSameSize<TPlotInfoHarnischDaten>(AState, HdFile(AState.range(0)));
}
BENCHMARK(BM_LoadHdOverSameSize)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadHdOverEditedSameSize(benchmark::State& AState)
{
    // Differs from BM_LoadHdOverSameSize only in the mark, on the very same cached file, so the
    // gap between their "over_vs_new" figures is the price of unsaved changes.
    RunLoadOverSameSize<TPlotInfoHarnischDaten>(AState, HdFile(AState.range(0)), true);
}
BENCHMARK(BM_LoadHdOverEditedSameSize)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
