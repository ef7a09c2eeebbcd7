// Opening a file over a document that holds data, for every kind of document: a damaged file
// leaves the document exactly as it was, unheard of by its windows, and a good one gives what a
// new document reading that file gives, announced as a completed load.

#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "TestFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace
{

// One row of the parameter list. Both tests reach the concrete document class only through these
// members, so a further kind needs just one more entry in the instantiation below.
struct TDocumentKind
{
    // Becomes the suffix of the gtest name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* Name;
    // A factory and not an object, because a test needs several independent documents of the kind:
    // the one loaded over, an empty one to save and a fresh one to compare with.
    std::function<std::unique_ptr<TPlotInfoBase>()> Make;
    // A file of the kind that holds data, in tests/fixtures.
    const char* Fixture;
    // The broadcasters that tell the windows the data changed.
    std::function<std::vector<TBroadcaster*>(TPlotInfoBase&)> DataSignals;
};

// Found by gtest through argument-dependent lookup, so a failing case shows its name and not a
// dump of the struct's bytes.
void PrintTo(const TDocumentKind& AKind, std::ostream* AStream)
{
    *AStream << AKind.Name;
}

// Hides the concrete class: the lambda yields a unique_ptr to TDocument, which std::function
// converts to a unique_ptr to the base.
template <class TDocument> std::function<std::unique_ptr<TPlotInfoBase>()> Maker()
{
    return [] { return std::make_unique<TDocument>(); };
}

// Lets a row list its broadcasters through the concrete class while the tests hold only the base.
// TDocument must be spelled out, TSignals is deduced. The cast is to a reference, so a row whose
// maker and signals name different classes throws std::bad_cast.
template <class TDocument, class TSignals> auto SignalsOf(TSignals ASignals)
{
    return [ASignals](TPlotInfoBase& ADocument) { return ASignals(dynamic_cast<TDocument&>(ADocument)); };
}

// Uses EXPECT and not ASSERT because the function returns a value. The file closes when the
// function returns, which flushes it before the caller loads from the path.
QString WriteFile(const QTemporaryDir& ADir, const char* AName, const QByteArray& ABytes)
{
    const QString path = ADir.filePath(QString::fromUtf8(AName));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
    return path;
}

// If the file cannot be opened the failure is recorded with its path, and the test goes on with an
// empty array.
QByteArray ReadFile(const QString& APath)
{
    QFile file(APath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    return file.readAll();
}

// Counts every signal of the document's file status and data broadcasters while it lives.
class TSignalCount
{
public:
    TSignalCount(const TDocumentKind& AKind, TPlotInfoBase& ADocument)
    {
        FBroadcasters = AKind.DataSignals(ADocument);
        // Must stay the last entry: Silent() leaves out the last one to look at the data
        // broadcasters alone.
        FBroadcasters.push_back(&ADocument.FileStatusHasChanged());
        // The callbacks hold this, so the counter must stay at its address while registered. Each
        // captures its own broadcaster, which keeps the counts apart.
        for (TBroadcaster* broadcaster : FBroadcasters)
            broadcaster->RegisterCallback(
                &FListener, [this, broadcaster](int, TObject*) { ++FCounts[broadcaster]; }, 7);
    }
    // Needs the broadcasters alive. The tests declare the counter after the document, so it is
    // destroyed first.
    ~TSignalCount()
    {
        for (TBroadcaster* broadcaster : FBroadcasters)
            broadcaster->UnregisterCallback(&FListener, 7);
    }
    int Total() const
    {
        int total = 0;
        for (const auto& [broadcaster, count] : FCounts)
            total += count;
        return total;
    }
    // The data broadcasters that did not signal.
    int Silent() const
    {
        int silent = 0;
        // Writing i + 1 < size avoids the unsigned wrap that size - 1 would have on an empty list.
        // For Fry the list has three entries, two for data and one for the file status, so i takes
        // 0 and 1. An entry in FCounts exists only once its broadcaster has signalled, so
        // contains() is enough.
        for (std::size_t i = 0; i + 1 < FBroadcasters.size(); ++i)
            silent += FCounts.contains(FBroadcasters[i]) ? 0 : 1;
        return silent;
    }

private:
    // Only its address matters: it identifies this counter to the broadcasters, and the destructor
    // passes the same address and number again.
    char FListener = 0;
    std::vector<TBroadcaster*> FBroadcasters;
    std::map<TBroadcaster*, int> FCounts;
};

class DocumentLoad : public testing::TestWithParam<TDocumentKind>
{
};

// The load has to fail late, when part of the file is already read, since only then could
// half-read data have reached the document.
TEST_P(DocumentLoad, DamagedFileOverUnsavedDataChangesNothingAndSignalsNothing)
{
    const TDocumentKind& kind = GetParam();
    QTemporaryDir dir;
    const QString fixture = QStringLiteral(VLT_FIXTURES "/") + QString::fromUtf8(kind.Fixture);
    const QByteArray good = ReadFile(fixture);
    // Cut within the data, after much of it has been read.
    const QString damaged = WriteFile(dir, "damaged", good.left(good.size() * 2 / 3));
    const std::unique_ptr<TPlotInfoBase> document = kind.Make();
    document->LoadFromFile(fixture);
    // Set before the counter exists, so its own signal is not counted. The flag also has to
    // survive the failed load, which a document just loaded could not show.
    document->SetDataIsUnsavedAndSignal(true);
    // The saved bytes serve as the snapshot, so the comparison covers whatever the kind writes to
    // its file.
    const QByteArray before = document->SaveToBytes();
    const TSignalCount heard(kind, *document);

    EXPECT_THROW(document->LoadFromFile(damaged), Exception);

    EXPECT_EQ(document->SaveToBytes(), before);
    EXPECT_EQ(document->FileName(), fixture);
    EXPECT_TRUE(document->DataIsUnsaved());
    // Both states must be down again on the way out through the exception too, not only after a
    // load that ends well.
    EXPECT_FALSE(document->Loading());
    EXPECT_FALSE(document->KeepRadioSilence());
    EXPECT_EQ(heard.Total(), 0) << "a failed load is no change of the document";
}

TEST_P(DocumentLoad, GoodFileOverDataGivesWhatANewDocumentReadsAndTellsTheWindows)
{
    const TDocumentKind& kind = GetParam();
    QTemporaryDir dir;
    const QString full = QStringLiteral(VLT_FIXTURES "/") + QString::fromUtf8(kind.Fixture);
    // Saving a new document gives a valid file without data, so no kind needs a second fixture.
    const QString empty = WriteFile(dir, "empty", kind.Make()->SaveToBytes());
    const std::unique_ptr<TPlotInfoBase> document = kind.Make();
    // Fills the document first, so the first pass loads the empty file over data and the second
    // loads data over the emptied document.
    document->LoadFromFile(full);
    // Both ways: nothing of what the document held stays, and everything of the file comes.
    for (const QString& file : {empty, full})
    {
        // Without this the check below that the load cleared the mark would prove nothing.
        document->SetDataIsUnsavedAndSignal(true);
        const TSignalCount heard(kind, *document);

        document->LoadFromFile(file);

        // Compared with a fresh load and not with the file's own bytes, so a fixture need not be
        // byte for byte what a save writes.
        const std::unique_ptr<TPlotInfoBase> fresh = kind.Make();
        fresh->LoadFromFile(file);
        EXPECT_EQ(document->SaveToBytes(), fresh->SaveToBytes()) << file.toStdString();
        EXPECT_EQ(document->FileName(), file);
        EXPECT_FALSE(document->DataIsUnsaved());
        // Asks for at least one signal from each data broadcaster. How many came, and whether the
        // file status signalled, is not checked here.
        EXPECT_EQ(heard.Silent(), 0) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, DocumentLoad,
    testing::Values(
        TDocumentKind{"FaultSlip", Maker<TPlotInfoHarnischDaten>(), "hd/two-locations.hd",
                      SignalsOf<TPlotInfoHarnischDaten>(
                          [](TPlotInfoHarnischDaten& D) -> std::vector<TBroadcaster*>
                          {
                              return {&D.LocationsHaveChangedBroadcast(), &D.SelectedLocationHasChangedBroadcast(),
                                      &D.HarnischInputHasChangedBroadcast(),
                                      &D.SelectionOfHarnischDataHasChangedBroadcast()};
                          })},
        TDocumentKind{"Fry", Maker<TPlotInfoFry>(), "strain/example.fry",
                      SignalsOf<TPlotInfoFry>(
                          [](TPlotInfoFry& D) -> std::vector<TBroadcaster*> {
                              return {&D.ListHasChanged(), &D.CalcEllipseHasChanged()};
                          })},
        TDocumentKind{"RfPhi", Maker<TPlotInfoRfPhi>(), "strain/groups.rfphi",
                      SignalsOf<TPlotInfoRfPhi>(
                          [](TPlotInfoRfPhi& D) -> std::vector<TBroadcaster*> {
                              return {&D.RfPhiListHasChanged(), &D.GroupListHasChanged(), &D.StatisticsHaveChanged()};
                          })},
        TDocumentKind{"Panozzo", Maker<TPlotInfoPanozzo>(), "strain/example.pan",
                      SignalsOf<TPlotInfoPanozzo>(
                          [](TPlotInfoPanozzo& D) -> std::vector<TBroadcaster*> {
                              return {&D.ListOfPolygonsHasChanged(), &D.PictureHasChanged()};
                          })},
        TDocumentKind{"FlinnNadai", Maker<TPlotInfoFlinnHsue>(), "strain/example.fnd",
                      SignalsOf<TPlotInfoFlinnHsue>([](TPlotInfoFlinnHsue& D) -> std::vector<TBroadcaster*>
                                                    { return {&D.InputHasChanged()}; })},
        TDocumentKind{"RoseOfValues", Maker<TPlotInfoRichtungsrose>(), "rr/values-1.0.rr",
                      SignalsOf<TPlotInfoRichtungsrose>(
                          [](TPlotInfoRichtungsrose& D) -> std::vector<TBroadcaster*> {
                              // The rose inside the document has a broadcaster of its own, and a
                              // load must make both signal. Its address is taken before the load
                              // and used again to unregister, so the rose must still be the same
                              // object afterwards.
                              return {&D.InputHasChanged(), &D.Richtungsrose().ChangeBroadcast()};
                          })},
        TDocumentKind{"Rose", Maker<TPlotInfoRichtungsRose2>(), "rr/map-2.0.rr",
                      SignalsOf<TPlotInfoRichtungsRose2>(
                          [](TPlotInfoRichtungsRose2& D) -> std::vector<TBroadcaster*> {
                              return {&D.AnglesHaveChanged(), &D.PlotHasChanged(), &D.Richtungsrose().RoseHasChanged()};
                          })},
        TDocumentKind{"Eigenvalues", Maker<TPlotInfoEigenwerte>(), "ewd/example.ewd",
                      SignalsOf<TPlotInfoEigenwerte>(
                          [](TPlotInfoEigenwerte& D) -> std::vector<TBroadcaster*> {
                              return {&D.NodesHaveChanged(), &D.DataHasChanged()};
                          })},
        TDocumentKind{
            "Orientations", Maker<TPlotInfoRichtungsdatenv3>(), "od/worked-example.od",
            SignalsOf<TPlotInfoRichtungsdatenv3>([](TPlotInfoRichtungsdatenv3& D) -> std::vector<TBroadcaster*>
                                                 { return {&D.NodesHaveChanged()}; })}),
    [](const testing::TestParamInfo<TDocumentKind>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
