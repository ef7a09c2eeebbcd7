/*
 * Tests how a document is saved, loaded, imported into and reset, and what it signals meanwhile. A
 * small probe document writes and reads a handful of properties and keeps a record of each signal
 * with the document's state at that moment, so tests can check order and state as well as results.
 * A load reads into a second probe document, which is taken over once the reading has succeeded;
 * the failure tests rely on this and compare the bytes saved before and after. Damaged or foreign
 * files are written by hand in the text format, with the byte order mark put in front.
 */
#include "Model/Base/PlotInfoBase.h"
#include "FileSizeLimit.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/LongWork.h"
#include "Model/Base/RenderItemList.h"
#include "Model/Base/RenderItemsNetz.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A small document: a list of texts, a picture, a render list and the projector.
class TProbeDocument : public TPlotInfoProjector
{
public:
    // The callback is registered after Reset, since a reset signals too and would otherwise leave
    // its own entry in Signals. The order of the two items counts as well: tests reach the centre
    // item by index 1 and cast it without a check.
    TProbeDocument()
    {
        RenderItems.Add(TRIBase::Create<TRINorth>());
        RenderItems.Add(TRIBase::Create<TRICenter>());
        Reset();
        FileStatusHasChanged().RegisterCallback(
            this,
            [this](int, TObject* APayload) {
                Signals.push_back({APayload == this, FileName(), DataIsUnsaved(), Loading(), KeepRadioSilence()});
            },
            0);
    }

    const char* ClassName() const override { return "TProbeDocument"; }

    // The document's state copied at the moment of a signal. Asking the document after the call
    // would not show whether a load signalled too early, while it was still loading or silent.
    struct TSignal
    {
        bool PayloadIsDocument;
        QString FileName;
        bool Unsaved;
        bool Loading;
        bool Silent;
    };

    // Stored in the file under the property name Values, first the count and then the strings.
    std::vector<std::string> Lines;
    QImage Picture;
    TRenderItemList RenderItems;
    std::vector<TSignal> Signals;
    // A load has to bring this to 1 in sum, whichever of the two documents completes it, because
    // TakeOverLoaded adds the count of the loaded one.
    int LoadCompletes = 0;
    // Makes the writer throw after Values is out, so that a save breaks off with part of the
    // document already written.
    bool FailWhileWriting = false;
    std::vector<std::pair<std::string, TImportMode>> Imports;

protected:
    // Clears what a file can fill. Signals, Imports and LoadCompletes stay, so a test can still
    // see what happened across a reset.
    void DoReset() override
    {
        TPlotInfoProjector::DoReset();
        Lines.clear();
        Picture = QImage();
        Projector().Reset();
    }

    void DoLoadComplete() override
    {
        TPlotInfoProjector::DoLoadComplete();
        ++LoadCompletes;
    }

    // The target is a fresh document of the same class, so its readers fill its own members and a
    // reading that fails half way never touches this one.
    std::unique_ptr<TPlotInfoBase> CreateLoadTarget() override { return std::make_unique<TProbeDocument>(); }

    // Lines and picture are swapped, which leaves the old ones in ALoaded. The projector is handed
    // over through its written form instead, so this document keeps its own projector object.
    // RenderItems are not taken over. The cast throws if ALoaded is of another class.
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override
    {
        auto& loaded = dynamic_cast<TProbeDocument&>(ALoaded);
        Lines.swap(loaded.Lines);
        std::swap(Picture, loaded.Picture);
        CopyInPlace(loaded, [&loaded](TDataStreamer& S) { S.WriteObject(loaded.Projector(), ""); });
        LoadCompletes += loaded.LoadCompletes;
    }

    // Records the call and takes in no data. That the document counts as unsaved after an import
    // is therefore the work of ImportData itself.
    void DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode) override
    {
        Imports.emplace_back(AContainer.ClassName(), AImportMode);
    }

    // The order of the calls in the writer is the order in the file, which the layout test
    // compares byte for byte. The writer uses this document and ignores the object it is handed.
    void RegisterObjectWriter(TDataStreamer& AStreamer) override
    {
        TPlotInfoProjector::RegisterObjectWriter(AStreamer);
        AStreamer.RegisterObjectWriter("TProbeDocument",
                                       [this](TDataStreamer& S, const TObject&)
                                       {
                                           WriteProperty(S, "Values", Lines);
                                           if (FailWhileWriting)
                                               throw Exception("Schreibfehler");
                                           WriteProperty(S, "Picture", Picture);
                                           S.WriteObject(RenderItems, "");
                                           S.WriteObject(Projector(), "");
                                       });
    }

    // The readers are chosen by the file's version, and an unknown version throws before this
    // class has registered one of its own. The base class comes first here, as in the writer.
    void RegisterReader(const std::string& AVersion, TDataStreamer& AStreamer) override
    {
        TPlotInfoProjector::RegisterReader(AVersion, AStreamer);
        if (AVersion != "1.0")
            throw Exception("Unbekannte Dateiversion");
        // Pushing an object makes it the one that the properties behind it belong to, until its
        // end.
        AStreamer.RegisterReader("TProbeDocument",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
        // Type and Sphere are separate readers that work on the object on the stack, so the
        // projector must have been pushed before them. A Type directly in the document finds the
        // document there instead, and the load fails.
        AStreamer.RegisterReader("TProjector",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&Projector()); });
        AStreamer.RegisterReader("Values",
                                 [this](TDataStreamer& S, TPIObjectStack&)
                                 {
                                     // The count decides how many strings are read. With a count
                                     // of 2 and a single string before the end of the file, the
                                     // second ReadString fails, which the tests use as their cut
                                     // file.
                                     Lines.resize(static_cast<std::size_t>(S.ReadInteger()));
                                     for (auto& Line : Lines)
                                         Line = S.ReadString();
                                 });
        AStreamer.RegisterReader("Picture",
                                 [this](TDataStreamer& S, TPIObjectStack&) { Picture = ReadPicture(S).Full(); });
        AStreamer.RegisterReader("Type",
                                 [this](TDataStreamer& S, TPIObjectStack& AStack) { ReadProjectionType(S, AStack); });
        AStreamer.RegisterReader("Sphere", [this](TDataStreamer& S, TPIObjectStack& AStack) { ReadSphere(S, AStack); });
    }
};

// Returns nothing because ASSERT_TRUE needs a void function; it leaves this function alone, and
// the calling test runs on. The bytes are sure to be in the file once File is destroyed and closed
// on return.
void WriteFile(const QString& AFileName, const QByteArray& ABytes)
{
    QFile File(AFileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(ABytes);
}

// A file that cannot be opened gives the same empty result as an empty one, so comparisons should
// be made with contents known not to be empty.
QByteArray ReadFile(const QString& AFileName)
{
    QFile File(AFileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// SaveToBytes starts its output with this mark, so files put together by hand start with it too.
const QByteArray CBOM("\xEF\xBB\xBF");

// A filled document.
void Fill(TProbeDocument& ADocument)
{
    // The quotation marks inside the text have to be doubled in the file and undone on reading,
    // and the umlaut has to survive as UTF-8.
    ADocument.Lines = {"erste", "mit \"Anführung\""};
    // Two pixels of different colours, so that a picture read with its pixels or its colour
    // channels swapped is noticed.
    QImage Picture(2, 1, QImage::Format_RGB32);
    Picture.setPixel(0, 0, qRgb(255, 0, 0));
    Picture.setPixel(1, 0, qRgb(0, 0, 255));
    ADocument.Picture = Picture;
    ADocument.Projector().SetProjectionType(ptStereographic);
    // A document just reset writes Sphere 1, while stUpper is 0. Finding stUpper after a load thus
    // proves that the value came from the file.
    ADocument.Projector().SetSphereType(stUpper);
}
} // namespace

// Silence is counted: after two enters and one leave it still holds, so the change to unsaved is
// stored without a signal. The signal held back is not made up for later; the next one comes with
// the next change.
TEST(PlotInfoBase, NestedRadioSilenceHoldsSignalsAndRaisesWhenLeftTooOften)
{
    TProbeDocument Document;
    Document.Signals.clear();
    Document.EnterRadioSilence();
    Document.EnterRadioSilence();
    Document.LeaveRadioSilence();
    Document.SetDataIsUnsavedAndSignal(true);
    EXPECT_TRUE(Document.DataIsUnsaved());
    EXPECT_TRUE(Document.Signals.empty());
    Document.LeaveRadioSilence();
    EXPECT_TRUE(Document.Signals.empty()) << "leaving the silence signals nothing by itself";
    Document.SetDataIsUnsavedAndSignal(false);
    EXPECT_EQ(Document.Signals.size(), 1u);
    Document.SetDataIsUnsavedAndSignal(false);
    EXPECT_EQ(Document.Signals.size(), 1u) << "no signal without a change";

    EXPECT_THROW(Document.LeaveRadioSilence(), Exception);
    // The leave too many is not simply ignored after it has thrown: the document counts as silent
    // from then on, so the change below adds no second signal.
    EXPECT_TRUE(Document.KeepRadioSilence());
    Document.SetDataIsUnsavedAndSignal(true);
    EXPECT_EQ(Document.Signals.size(), 1u);
}

TEST(PlotInfoBase, ResetForgetsTheFileAndSignalsEvenInRadioSilence)
{
    TProbeDocument Document;
    Document.Lines = {"x"};
    Document.SetDataIsUnsavedAndSignal(true);
    Document.Signals.clear();
    Document.EnterRadioSilence();
    Document.Reset();
    ASSERT_EQ(Document.Signals.size(), 1u);
    EXPECT_TRUE(Document.Signals[0].PayloadIsDocument);
    EXPECT_FALSE(Document.Signals[0].Unsaved);
    EXPECT_TRUE(Document.Lines.empty());
    EXPECT_TRUE(Document.FileName().isEmpty());
}

TEST(PlotInfoBase, ProjectorChangesAndImportsMarkTheDocumentUnsaved)
{
    TProbeDocument Document;
    Document.Signals.clear();
    Document.Projector().SetSphereType(stLower);
    EXPECT_TRUE(Document.DataIsUnsaved());
    EXPECT_EQ(Document.Signals.size(), 1u);

    Document.SetDataIsUnsavedAndSignal(false);
    Document.ImportData(TDataImportContainer(2, 2), imAppend);
    EXPECT_TRUE(Document.DataIsUnsaved());
    ASSERT_EQ(Document.Imports.size(), 1u);
    EXPECT_EQ(Document.Imports[0].second, imAppend);
    // The probe does not override CreateExportData, and a document without an export of its own
    // gives null.
    EXPECT_EQ(Document.CreateExportData(), nullptr);
}

TEST(PlotInfoBase, SaveAndLoadRoundTripWithOneSignalAfterTheLoad)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("probe.od"));
    TProbeDocument Source;
    Fill(Source);
    Source.SaveToFile(FileName);
    EXPECT_EQ(Source.FileName(), FileName);
    EXPECT_FALSE(Source.DataIsUnsaved());

    TProbeDocument Target;
    Target.Signals.clear();
    Target.LoadFromFile(FileName);
    EXPECT_EQ(Target.Lines, Source.Lines);
    EXPECT_EQ(Target.Picture.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(Target.Projector().ProjectionType(), ptStereographic);
    EXPECT_EQ(Target.Projector().SphereType(), stUpper);
    EXPECT_EQ(Target.LoadCompletes, 1);
    EXPECT_FALSE(Target.DataIsUnsaved()) << "the readers' setters marked it unsaved; the load clears that";
    ASSERT_EQ(Target.Signals.size(), 1u) << "readers' setters send nothing during the load";
    EXPECT_EQ(Target.Signals[0].FileName, FileName);
    EXPECT_FALSE(Target.Signals[0].Loading);
    EXPECT_FALSE(Target.Signals[0].Silent);

    // Comparing the bytes covers what the checks above leave out, such as the first pixel and the
    // layout.
    EXPECT_EQ(Target.SaveToBytes(), ReadFile(FileName)) << "save, load, save gives the same bytes";
}

// What a follower of loads saw: where each step ran and what the document and the loaded one held.
class TProbeFollower : public TLoadFollower
{
public:
    // Keeps a reference to the document, which must outlive the follower.
    explicit TProbeFollower(const TProbeDocument& ADocument) : FDocument(ADocument) {}

    std::vector<std::string> Steps;
    // Set by the test's long work runner around the work, so Where can tell the steps within the
    // work from those outside it.
    bool InWork = false;

    void LoadStarts() override { Steps.push_back(Where() + "starts"); }
    // Records both documents side by side: while the new one is prepared, the old one must still
    // hold its own lines.
    void PrepareLoaded(const TPlotInfoBase& ALoaded) override
    {
        const auto& Loaded = dynamic_cast<const TProbeDocument&>(ALoaded);
        Steps.push_back(Where() + "prepares " + Joined(Loaded.Lines) + " beside " + Joined(FDocument.Lines));
    }
    // The lines and the number of signals show that the call comes before the takeover: even after
    // a good load the document still holds its old lines and has signalled nothing.
    void LoadEnds(bool ATakenOver) override
    {
        Steps.push_back(Where() + (ATakenOver ? "takes over, " : "lets go, ") + Joined(FDocument.Lines) + " " +
                        std::to_string(FDocument.Signals.size()) + " signals");
    }

private:
    std::string Where() const { return InWork ? "work: " : "window: "; }
    // Ends each line with a bar, so that the lines a and b give a|b| and differ from the single
    // line ab.
    static std::string Joined(const std::vector<std::string>& ALines)
    {
        std::string Result;
        for (const std::string& Line : ALines)
            Result += Line + "|";
        return Result;
    }

    const TProbeDocument& FDocument;
};

// A load tells the document's followers: as it starts on the window's thread, in its long work
// with the document read whole while the document still holds the old one, and before it takes
// the load over (the signals come after). A load that fails or is cancelled lets the followers'
// work go and leaves the document as it was; a follower removed is told nothing more.
TEST(PlotInfoBase, ALoadTellsItsFollowersInItsLongWorkAndBeforeItTakesOver)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("probe.od"));
    {
        TProbeDocument Source;
        Source.Lines = {"neu"};
        Source.SaveToFile(FileName);
    }
    const QString Broken = Dir.filePath(QStringLiteral("kaputt.od"));
    WriteFile(Broken, CBOM + "\"1.0\";<TProbeDocument;{Values;2;\"a\";");
    TProbeDocument Document;
    Document.Lines = {"alt"};
    TProbeFollower Follower(Document);
    Document.AddLoadFollower(Follower);
    bool Cancel = false;
    // The runner stands in for the window's one and runs the work at once. It returns the previous
    // runner, which is kept in Outer.
    const TLongWorkRunner Outer = SetLongWorkRunner(
        [&](TLongWorkKind, const TLongWork& AWork)
        {
            TWorkProgress Progress;
            // The cancel is requested before the work starts, so the load meets it at its first
            // check and no timing is involved.
            if (Cancel)
                Progress.RequestCancel();
            const TWorkProgressScope Scope(&Progress);
            Follower.InWork = true;
            // The second argument switches InWork off as the work closes. The steps expected below
            // show that this also happens when the work fails or is cancelled, before LoadEnds is
            // called.
            RunAndClose(AWork, [&] { Follower.InWork = false; });
        });
    struct TCase
    {
        const char* Name;
        QString File;
        bool Cancelled;
        std::vector<std::string> Steps;
    };
    // The good case must stay last. It replaces the lines with neu, and the two others expect to
    // find alt still there.
    const TCase Cases[] = {
        {"damaged", Broken, false, {"window: starts", "window: lets go, alt| 0 signals"}},
        {"cancelled", FileName, true, {"window: starts", "window: lets go, alt| 0 signals"}},
        {"good",
         FileName,
         false,
         {"window: starts", "work: prepares neu| beside alt|", "window: takes over, alt| 0 signals"}}};
    for (const TCase& Case : Cases)
    {
        Follower.Steps.clear();
        Document.Signals.clear();
        Cancel = Case.Cancelled;
        // Three steps mark the case that succeeds, as the failing ones never reach PrepareLoaded.
        if (Case.Steps.size() == 3)
            Document.LoadFromFile(Case.File);
        else if (Case.Cancelled)
            EXPECT_THROW(Document.LoadFromFile(Case.File), ECancelled) << Case.Name;
        else
            EXPECT_THROW(Document.LoadFromFile(Case.File), Exception) << Case.Name;
        EXPECT_EQ(Follower.Steps, Case.Steps) << Case.Name;
        EXPECT_EQ(Document.Lines, std::vector<std::string>{Case.Steps.size() == 3 ? "neu" : "alt"}) << Case.Name;
    }
    Document.RemoveLoadFollower(Follower);
    Follower.Steps.clear();
    Document.LoadFromFile(FileName);
    EXPECT_TRUE(Follower.Steps.empty());
    // The runner holds references to this test's local variables, so the previous one must be back
    // before they go out of scope.
    SetLongWorkRunner(Outer);
}

// Pins the exact bytes of a file, so a change in the order or form of the writers shows up here
// before it makes files others cannot read.
TEST(PlotInfoBase, FileLayoutOfTheFrameAndTheProjectorWriters)
{
    TProbeDocument Document;
    Document.RenderItems[0]->SetActive(true);
    Document.RenderItems[0]->SetColor(0x0000FF);
    Document.RenderItems[1]->SetActive(false);
    Document.RenderItems[1]->SetColor(0x80000005); // a system colour is written as negative number
    static_cast<TRICenter*>(Document.RenderItems[1])->SetWidth(7);
    // Gives the list a name of its own in the file: it is written as RenderItems instead of its
    // class name.
    Document.PrettyNames().Add("TRenderItemList", "RenderItems");
    // Width stands behind the centre item alone, and an empty list of lines is still written, as a
    // count of 0. The colour 0x80000005 read as a signed 32-bit number is 2147483653 - 4294967296
    // = -2147483643.
    const QByteArray Expected = CBOM + "\"1.0\";<TProbeDocument;{Values;0;}{Picture;\"\";}"
                                       "<RenderItems;<TRINorth;{Active;1;}{Color;255;}>"
                                       "<TRICenter;{Active;0;}{Color;-2147483643;}{Width;7;}>>"
                                       "<TProjector;{Type;0;}{Sphere;1;}>>";
    EXPECT_EQ(Document.SaveToBytes(), Expected);
}

TEST(PlotInfoBase, PropertyWritersForEveryValueKind)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    {
        TDataStreamer Streamer(&Buffer, nullptr);
        TPlotInfoBase::WriteProperty(Streamer, "S", "a\"b");
        TPlotInfoBase::WriteProperty(Streamer, "I", std::int32_t{-3});
        TPlotInfoBase::WriteProperty(Streamer, "F", 2.5);
        TPlotInfoBase::WriteProperty(Streamer, "B", true);
        TPlotInfoBase::WriteProperty(Streamer, "L", TLinear::Create(120, 35.5));
        TPlotInfoBase::WriteProperty(Streamer, "T", std::vector<std::string>{"x", ""});
        TPlotInfoBase::WriteProperty(Streamer, "P", QImage());
        // The streamer may still hold output back, so it is flushed before Bytes is compared.
        Streamer.Flush();
    }
    // A quotation mark in a text is doubled, true becomes 1, a linear takes two values, and a list
    // starts with its count, with an empty string kept as an element.
    EXPECT_EQ(Bytes, QByteArray("{S;\"a\"\"b\";}{I;-3;}{F;2.5;}{B;1;}{L;120;35.5;}{T;2;\"x\";\"\";}{P;\"\";}"));
}

TEST(PlotInfoBase, PictureTextEmptyGivesNoPictureAndGarbageIsALoadError)
{
    // Takes the bytes by value because QBuffer needs an array it may change, which also lets the
    // calls pass plain literals.
    auto Read = [](QByteArray ABytes)
    {
        QBuffer Buffer(&ABytes);
        Buffer.open(QIODevice::ReadOnly);
        TDataStreamer Streamer(&Buffer, nullptr);
        return TPlotInfoBase::ReadPicture(Streamer);
    };
    EXPECT_TRUE(Read("\"\";").IsNull());
    EXPECT_THROW(Read("\"kein Bild\";"), Exception) << "no Base64";
    EXPECT_THROW(Read("\"aGFsbG8=\";"), Exception) << "Base64, but no PNG";
}

// To skip an unknown object the reader has to find its matching end, here past the nested Tief. If
// it stopped at the first closing bracket, Values and the projector behind it would be lost.
TEST(PlotInfoBase, UnknownObjectsAndPropertiesAreSkipped)
{
    TProbeDocument Document;
    Document.LoadFromBytes(CBOM + "\"1.0\";<TProbeDocument;{Neu;1;\"x\";}<Zukunft;{A;1;}<Tief;>>"
                                  "{Values;1;\"da\";}<TProjector;{Type;3;}{Sphere;0;}>>");
    EXPECT_EQ(Document.Lines, std::vector<std::string>{"da"});
    EXPECT_EQ(Document.Projector().ProjectionType(), ptKavraiskii);
    EXPECT_EQ(Document.Projector().SphereType(), stUpper);
}

// Name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. Bytes leaves out the byte order mark, which the test adds.
struct TBrokenFile
{
    const char* Name;
    const char* Bytes;
};

class PlotInfoBrokenFile : public testing::TestWithParam<TBrokenFile>
{
};

// A load that fails leaves the document as it was, with what the user changed since it was
// opened, its file name and its unsaved state: nothing half read stays, and the error goes to the
// caller.
TEST_P(PlotInfoBrokenFile, FailedLoadKeepsTheDocumentAsItWas)
{
    QTemporaryDir Dir;
    const QString Good = Dir.filePath(QStringLiteral("gut.od"));
    const QString Broken = Dir.filePath(QStringLiteral("kaputt.od"));
    TProbeDocument Document;
    Fill(Document);
    Document.SaveToFile(Good);
    Document.LoadFromFile(Good);
    // A third line that is in no file: if the document were restored by reading its file again,
    // this line would be missing.
    Document.Lines.push_back("ungespeichert");
    Document.SetDataIsUnsavedAndSignal(true);
    // Saving to bytes leaves the unsaved state alone, unlike SaveToFile, as the check after the
    // failed load shows.
    const QByteArray Before = Document.SaveToBytes();
    WriteFile(Broken, CBOM + GetParam().Bytes);
    Document.Signals.clear();

    EXPECT_THROW(Document.LoadFromFile(Broken), Exception);

    EXPECT_EQ(Document.FileName(), Good);
    EXPECT_TRUE(Document.DataIsUnsaved());
    ASSERT_EQ(Document.Lines.size(), 3u);
    EXPECT_EQ(Document.Lines.back(), "ungespeichert");
    EXPECT_EQ(Document.Projector().ProjectionType(), ptStereographic);
    EXPECT_EQ(Document.SaveToBytes(), Before);
    EXPECT_FALSE(Document.Loading());
    EXPECT_FALSE(Document.KeepRadioSilence());
    EXPECT_TRUE(Document.Signals.empty()) << "nothing changed";
}

// Several rows fail after some content was read without error, which is where half a document
// could remain. Type 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits, so the range
// has to be checked before the number is narrowed. Sphere 2 is the first number past 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotInfoBrokenFile,
    testing::Values(TBrokenFile{"Truncated", "\"1.0\";<TProbeDocument;{Values;2;\"a\";"},
                    TBrokenFile{"CutBehindAProperty", "\"1.0\";<TProbeDocument;{Values;1;\"a\";}"},
                    TBrokenFile{"UnknownVersion", "\"9.9\";<TProbeDocument;>"},
                    TBrokenFile{"NoStructureToken", "\"1.0\";<TProbeDocument;x>"},
                    TBrokenFile{"TypeWithoutProjector", "\"1.0\";<TProbeDocument;{Values;1;\"a\";}{Type;1;}>"},
                    TBrokenFile{"SphereOnTheDocument", "\"1.0\";{Sphere;0;}"},
                    TBrokenFile{"SphereOutOfRange", "\"1.0\";<TProbeDocument;<TProjector;{Sphere;2;}>>"},
                    TBrokenFile{"TypeBeyond32Bits", "\"1.0\";<TProbeDocument;<TProjector;{Type;4294967297;}>>"},
                    TBrokenFile{"PictureNoPng", "\"1.0\";<TProbeDocument;{Picture;\"aGFsbG8=\";}>"}),
    [](const testing::TestParamInfo<TBrokenFile>& AInfo) { return std::string(AInfo.param.Name); });

// A load that fails leaves a document opened from a file as it was, whatever another program did
// to that file meanwhile, and so does a second failure.
TEST(PlotInfoBase, FailedLoadKeepsAnOpenedDocumentWhateverBecameOfItsFile)
{
    // Gives the bytes of a filled document with another first line. ERSTE is as long as erste, so
    // that file has the same size and differs in content alone.
    const auto other = [](const std::string& AFirstLine)
    {
        TProbeDocument Other;
        Fill(Other);
        Other.Lines.front() = AFirstLine;
        return Other.SaveToBytes();
    };
    struct TCase
    {
        const char* Name;
        // Runs between the opening of the good file and the failed loads.
        std::function<void(const QString& AFile)> AfterOpening;
    };
    const std::vector<TCase> cases{
        {"file unchanged", [](const QString&) {}},
        {"file written anew, longer", [&](const QString& AFile) { WriteFile(AFile, other("eine längere Zeile")); }},
        {"file written anew at the same size", [&](const QString& AFile) { WriteFile(AFile, other("ERSTE")); }},
        {"file replaced by another",
         [&](const QString& AFile)
         {
             WriteFile(AFile + QStringLiteral(".neu"), other("ERSTE"));
             // QFile::rename does not overwrite an existing file, so the old one has to go first.
             QFile::remove(AFile);
             QFile::rename(AFile + QStringLiteral(".neu"), AFile);
         }},
        {"file removed", [](const QString& AFile) { QFile::remove(AFile); }},
    };
    for (const TCase& c : cases)
    {
        QTemporaryDir Dir;
        const QString Good = Dir.filePath(QStringLiteral("gut.od"));
        const QString Broken = Dir.filePath(QStringLiteral("kaputt.od"));
        WriteFile(Broken, CBOM + "\"1.0\";<TProbeDocument;{Values;2;\"a\";");
        {
            TProbeDocument Source;
            Fill(Source);
            Source.SaveToFile(Good);
        }
        TProbeDocument Document;
        Document.LoadFromFile(Good);
        const QByteArray Before = Document.SaveToBytes();
        c.AfterOpening(Good);
        // The second attempt starts from the state the first failure left behind and would show
        // damage that a single failure hides.
        for (int attempt = 1; attempt <= 2; ++attempt)
        {
            EXPECT_THROW(Document.LoadFromFile(Broken), Exception) << c.Name;
            EXPECT_EQ(Document.FileName(), Good) << c.Name << ", attempt " << attempt;
            EXPECT_FALSE(Document.DataIsUnsaved()) << c.Name << ", attempt " << attempt;
            EXPECT_EQ(Document.Lines.front(), "erste") << c.Name << ", attempt " << attempt;
            EXPECT_EQ(Document.SaveToBytes(), Before) << c.Name << ", attempt " << attempt;
        }
    }
}

struct TForeignFile
{
    const char* Name;
    const char* Bytes;
    const char* Told; // what the message says the file holds
};

class PlotInfoForeignFile : public testing::TestWithParam<TForeignFile>
{
};

// The file of another window is refused whole, with its name and what it holds: its document
// object, skipped as unknown, would leave an empty document under that file's name, which the
// next save would write over the other window's data.
TEST_P(PlotInfoForeignFile, IsRefusedAndChangesNothing)
{
    QTemporaryDir Dir;
    const QString Foreign = Dir.filePath(QStringLiteral("fremd.fnd"));
    WriteFile(Foreign, CBOM + GetParam().Bytes);
    TProbeDocument Document;
    Fill(Document);
    Document.SetDataIsUnsavedAndSignal(true);
    const QByteArray Before = Document.SaveToBytes();
    Document.Signals.clear();

    // The message is checked as well as the type, hence a catch in place of EXPECT_THROW.
    try
    {
        Document.LoadFromFile(Foreign);
        FAIL() << "loaded";
    }
    catch (const EPlotInfoFileError& E)
    {
        const std::string Message = E.what();
        EXPECT_NE(Message.find(Foreign.toStdString()), std::string::npos) << Message;
        EXPECT_NE(Message.find(GetParam().Told), std::string::npos) << Message;
    }
    EXPECT_EQ(Document.SaveToBytes(), Before);
    EXPECT_TRUE(Document.FileName().isEmpty());
    EXPECT_TRUE(Document.DataIsUnsaved());
}

// The second row has version 3.0, which the probe's readers do not know, yet the message must name
// the kind of document and not the version. The third names the document by its pretty name
// instead of its class. In the last, no known document is found, so the message names the kind
// that was wanted.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotInfoForeignFile,
    testing::Values(TForeignFile{"FlinnNadai", "\"1.0\";<TPlotInfoFlinnHsue;{InputMode;0;}<Data;0;>>",
                                 "enthält ein Dokument der Art „Flinn-/Nadai-Diagramm“"},
                    TForeignFile{"OrientationOfAnotherVersion", "\"3.0\";<TPlotInfoRichtungsdatenv3;>",
                                 "enthält ein Dokument der Art „Orientierungsdaten“"},
                    TForeignFile{"RoseUnderItsPrettyName", "\"2.0\";<PlotInfo;>", "„Richtungsrose“"},
                    TForeignFile{"NoDocument", "\"1.0\";<TFremd;{Values;1;\"x\";}>",
                                 "enthält kein Dokument der Art „TProbeDocument“"}),
    [](const testing::TestParamInfo<TForeignFile>& AInfo) { return std::string(AInfo.param.Name); });

TEST(PlotInfoBase, UnreadableFileChangesNothing)
{
    QTemporaryDir Dir;
    TProbeDocument Document;
    Document.Lines = {"bleibt"};
    Document.SetDataIsUnsavedAndSignal(true);
    Document.Signals.clear();
    // The file does not exist, so the load fails before there is anything to read, and no signal
    // is sent.
    EXPECT_THROW(Document.LoadFromFile(Dir.filePath(QStringLiteral("fehlt.od"))), EPlotInfoFileError);
    EXPECT_EQ(Document.Lines, std::vector<std::string>{"bleibt"});
    EXPECT_TRUE(Document.DataIsUnsaved());
    EXPECT_TRUE(Document.FileName().isEmpty());
    EXPECT_TRUE(Document.Signals.empty());
}

TEST(PlotInfoBase, FailedSaveKeepsTheOldFileAndTheDocumentState)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("probe.od"));
    TProbeDocument Document;
    Fill(Document);
    Document.SaveToFile(FileName);
    const QByteArray Saved = ReadFile(FileName);

    Document.Lines.push_back("neu");
    Document.SetDataIsUnsavedAndSignal(true);
    Document.FailWhileWriting = true;
    Document.Signals.clear();
    EXPECT_THROW(Document.SaveToFile(FileName), Exception);
    EXPECT_EQ(ReadFile(FileName), Saved) << "the old file was damaged by a failed save";
    // The listing must show the old file alone, so whatever the save wrote on its way has to be
    // gone after the failure.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("probe.od")})
        << "a temporary file was left behind";
    EXPECT_TRUE(Document.DataIsUnsaved());
    EXPECT_TRUE(Document.Signals.empty());

    Document.FailWhileWriting = false;
    // Here the folder is missing, so the save cannot even begin. The document must keep its old
    // name, as the new one counts after a successful save only.
    EXPECT_THROW(Document.SaveToFile(Dir.filePath(QStringLiteral("fehlt/probe.od"))), EPlotInfoFileError);
    EXPECT_EQ(Document.FileName(), FileName);
    EXPECT_TRUE(Document.DataIsUnsaved());
}

TEST(PlotInfoBase, FileErrorsNameTheFileAndTheReason)
{
    // Messages said only "Stream read error" or nothing at all about the reason.
    QTemporaryDir Dir;
    const QString Empty = Dir.filePath(QStringLiteral("leer.od"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving it with no bytes.
    QFile(Empty).open(QIODevice::WriteOnly);
    const QString Cut = Dir.filePath(QStringLiteral("kurz.od"));
    {
        QFile File(Cut);
        File.open(QIODevice::WriteOnly);
        File.write("\xEF\xBB\xBF\"1.0\";<TProbeDocument;{Values;2;\"a\";");
    }
    // The first reason is the system's own text, the others are the program's, so both kinds have
    // to reach the message.
    const struct
    {
        QString FileName;
        const char* Reason;
    } Rows[] = {
        {Dir.filePath(QStringLiteral("fehlt.od")), "No such file or directory"},
        {Empty, "ist leer"},
        {Cut, "ist unvollständig"},
        {Dir.path(), "keine gewöhnliche Datei"},
    };
    for (const auto& Row : Rows)
    {
        TProbeDocument Document;
        try
        {
            Document.LoadFromFile(Row.FileName);
            ADD_FAILURE() << "no exception for " << Row.FileName.toStdString();
        }
        catch (const EPlotInfoFileError& E)
        {
            const std::string Message = E.what();
            EXPECT_NE(Message.find(Row.FileName.toStdString()), std::string::npos) << Message;
            EXPECT_NE(Message.find(Row.Reason), std::string::npos) << Message;
        }
    }
}

TEST(PlotInfoBase, FullDiskNamesTheFileAndTheSystemsReason)
{
    // A full disk said only "Stream write error". Whether the write fails while the document is
    // written or when the last buffered bytes go out, the message names the file and the reason,
    // and the old file stays as it was.
    const struct
    {
        // Each line takes 63 bytes in the file: 60 characters, two quotation marks and a
        // semicolon. 2000 lines make 126000 bytes, which go out in part while writing; 20 lines
        // make 1260, which stay buffered until the end.
        const char* Name;
        std::size_t LineCount;
    } Rows[] = {{"fails while writing", 2000}, {"fails at the end", 20}};
    for (const auto& Row : Rows)
    {
        SCOPED_TRACE(Row.Name);
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("voll.od"));
        TProbeDocument Document;
        // Saves the still empty document first, so there is an old file that the failed save could
        // damage.
        Document.SaveToFile(FileName);
        const QByteArray Saved = ReadFile(FileName);
        Document.Lines.assign(Row.LineCount, std::string(60, 'x'));
        const std::string Message = FailureOnAFullDisk<EPlotInfoFileError>([&] { Document.SaveToFile(FileName); });
        EXPECT_NE(Message.find(FileName.toStdString()), std::string::npos) << Message;
        EXPECT_NE(Message.find("nicht gespeichert"), std::string::npos) << Message;
        EXPECT_NE(Message.find(": die Datei wird größer, als das Dateisystem erlaubt"), std::string::npos) << Message;
        EXPECT_EQ(ReadFile(FileName), Saved) << "a cut file replaced the old one";
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("voll.od")});
    }
}

TEST(PlotInfoBase, OnlyRegularFilesAreOpenedOrReplaced)
{
    // Saving over a FIFO replaced it and reported success; opening one blocked.
    QTemporaryDir Dir;
    const QString Fifo = Dir.filePath(QStringLiteral("fifo.od"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    TProbeDocument Document;
    Fill(Document);
    EXPECT_THROW(Document.SaveToFile(Fifo), EPlotInfoFileError);
    EXPECT_THROW(Document.SaveToFile(QStringLiteral("/dev/null")), EPlotInfoFileError);
    // Opening a FIFO for reading waits until someone opens it for writing, so the kind of file
    // must be checked before the open, or this test would hang.
    EXPECT_THROW(Document.LoadFromFile(Fifo), EPlotInfoFileError);
    // Still there and still no regular file: the refused save has not put a file in its place.
    EXPECT_TRUE(QFileInfo(Fifo).exists() && !QFileInfo(Fifo).isFile());
    EXPECT_TRUE(Document.FileName().isEmpty());

    // A link to a regular file is a regular file.
    const QString Target = Dir.filePath(QStringLiteral("ziel.od"));
    const QString Link = Dir.filePath(QStringLiteral("link.od"));
    Document.SaveToFile(Target);
    ASSERT_TRUE(QFile::link(Target, Link));
    Document.SaveToFile(Link);
    TProbeDocument Reopened;
    Reopened.LoadFromFile(Link);
    EXPECT_EQ(Reopened.Lines, Document.Lines);
}

// The window names the new file at once, also when the document had nothing unsaved.
TEST(PlotInfoBase, SavingACleanDocumentUnderANewNameSignalsTheName)
{
    QTemporaryDir Dir;
    TProbeDocument Document;
    Document.Signals.clear();
    const QString FileName = Dir.filePath(QStringLiteral("neu.od"));
    // The unsaved state is false before and after, and setting it without a change sends nothing,
    // so this signal has to come from the new name.
    Document.SaveToFile(FileName);
    EXPECT_EQ(Document.FileName(), FileName);
    ASSERT_EQ(Document.Signals.size(), 1u);
    EXPECT_EQ(Document.Signals[0].FileName, FileName);
    EXPECT_FALSE(Document.Signals[0].Unsaved);
}

// Finds the highest number directly behind the prefix, and 0 if there is none. The prefix is
// matched with its case, so location12 does not count, while a space before the number is
// accepted. 99999999999 does not fit into 32 bits and is passed over like a name without a number.
TEST(PlotInfoProjector, FindMaxNumber)
{
    const std::vector<std::string> Names = {"Location1", "Location7", "LocationX", "Other9"};
    EXPECT_EQ(TPlotInfoProjector::FindMaxNumber(Names, "Location"), 7);
    EXPECT_EQ(TPlotInfoProjector::FindMaxNumber({}, "Location"), 0);
    EXPECT_EQ(TPlotInfoProjector::FindMaxNumber({"Other9", "location12"}, "Location"), 0);
    EXPECT_EQ(TPlotInfoProjector::FindMaxNumber({"Location 12", "LocationX"}, "Location"), 12);
    EXPECT_EQ(TPlotInfoProjector::FindMaxNumber({"Location99999999999"}, "Location"), 0);
}
