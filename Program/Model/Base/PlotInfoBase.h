#pragma once

// The base of every document. A document holds the data, settings and render items of one
// analysis window; it knows nothing of windows. It carries the file name and the unsaved flag
// (announced on FileStatusHasChanged with the document as payload), holds its signals back while
// it is rebuilt (radio silence), and drives loading and saving through the data-file streamer.
//
// Descendants plug in through the virtual steps: what to reset, which writers and readers to
// register, what to do before and after a load, how to import a table. Each override calls the
// base step first.
//
// Files: saving is atomic (a failed save leaves the old file and the document's state as they
// were). A load reads the file whole into a new document of the same kind and the document takes
// that over only then (CreateLoadTarget, TakeOverLoaded). So a failed load leaves the document as
// it was, with its file name and unsaved state and without a signal, before the error goes on to
// the caller: nothing half read stays, no later save can overwrite the user's file with half a
// document, and what was on screen is not lost; and a load that succeeds pays for no copy of what
// the document held. A file of another kind of document is refused before anything of it is read.

#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentFile.h"

#include "Mathematik/Broadcaster.h"
#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Linear.h"
#include "Mathematik/Object.h"
#include "Mathematik/Projector.h"
#include "Model/Base/StoredPicture.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// Runs AWork, then AEnd, which also runs when AWork raises; AWork's error is then the one that
// leaves. The frame of the documents' bulk brackets.
template <class TWork, class TEnd> void RunAndClose(TWork&& AWork, TEnd&& AEnd)
{
    try
    {
        AWork();
    }
    catch (...)
    {
        try
        {
            AEnd();
        }
        catch (...)
        {
            // The work's error is the one to report.
        }
        throw;
    }
    AEnd();
}

class TPlotInfoBase;

// What a window draws from a document and can work out for a loaded one before the load is taken
// over, so that the window's thread takes a whole result over instead of working it out when it
// first paints the new data. Every load of the document (a file, a stream, a copy, LoadNew) tells
// the followers the document has.
class TLoadFollower
{
public:
    virtual ~TLoadFollower() = default;
    // On the window's thread, as the load starts: notes what the work needs of the window.
    virtual void LoadStarts() = 0;
    // In the load's long work, away from the window's thread while the window repaints: works out
    // from ALoaded, read whole, what it keeps for this load alone.
    virtual void PrepareLoaded(const TPlotInfoBase& ALoaded) = 0;
    // On the window's thread: the document takes the load over next (ATakenOver), or the load
    // failed or was cancelled and the document stays as it was.
    virtual void LoadEnds(bool ATakenOver) = 0;
};

enum TImportMode : int
{
    imReplace = 0,
    imAppend = 1
};

class TPlotInfoBase : public TObject
{
public:
    TPlotInfoBase();
    ~TPlotInfoBase() override;
    TPlotInfoBase(const TPlotInfoBase&) = delete;
    TPlotInfoBase& operator=(const TPlotInfoBase&) = delete;

    bool DataIsUnsaved() const { return FDataIsUnsaved; }
    const QString& FileName() const { return FFileName; }
    TBroadcaster& FileStatusHasChanged() { return FFileStatusHasChanged; }
    bool Loading() const { return FLoading; }
    TPrettyNameDictionary& PrettyNames() { return FPrettyNames; }
    const std::string& Version() const { return FVersion; }

    // For descendants whose files carry another version than "1.0".
    void SetFileVersion(const std::string& AVersion) { FVersion = AVersion; }

    // Nested: only the outermost leave ends the silence. Leaving more often than entering raises
    // and leaves the counter negative, so the document stays silent.
    virtual void EnterRadioSilence();
    virtual void LeaveRadioSilence();
    bool KeepRadioSilence() const { return FSuppressSignalsCount != 0; }

    // Signals FileStatusHasChanged with the document unless in radio silence.
    void SignalFileStatusHasChanged();
    // The one way a document signals one of its broadcasters: not at all in radio silence.
    void SignalUnlessSilent(TBroadcaster& ABroadcaster, TObject* APayload)
    {
        if (!KeepRadioSilence())
            ABroadcaster.Signal(APayload);
    }
    // The one way to mark the document changed or clean; signals only when the flag changes. Does
    // nothing while a load is taken over (TakeOverLoaded).
    void SetDataIsUnsavedAndSignal(bool ANewState);
    // Forgets the file: no name, clean, and a signal even in radio silence.
    void ClearFileNameAndDataIsUnsavedAndSignal();

    // DoReset in radio silence, then DoAfterReset (the base forgets the file and signals, even in
    // an outer radio silence).
    void Reset();

    virtual void SaveToStream(QIODevice& AStream);
    // Writes through a temporary file that replaces the old one only when complete; then takes
    // the name, marks the document clean and signals FileStatusHasChanged. Every other document
    // (or workbook) that shows the file is marked unsaved: what it holds is in no file now. So is
    // this one when the program writes its file for another document or an export.
    void SaveToFile(const QString& AFileName);
    // Reads the file and loads it; the name is taken only when the load succeeded. A file that
    // cannot be read, or fails to load, changes nothing (see above).
    virtual void LoadFromFile(const QString& AFileName);
    // True when a save to AFileName would overwrite what another window or program wrote there
    // since the document last read or wrote that file (TDocumentFileRecord).
    bool FileChangedElsewhere(const QString& AFileName) const { return FFileRecord.ChangedElsewhere(AFileName); }
    // Loads a document from the stream; the file name stays. A failed load changes nothing.
    void LoadFromStream(QIODevice& AStream);
    // The document as the bytes of its file, and a load of such bytes (file name kept): for
    // copies, tests and tools that work in memory.
    QByteArray SaveToBytes();
    void LoadFromBytes(const QByteArray& ABytes);
    // Loads what this document would save (a clone's start): every node, setting and level,
    // without the file name. The copy is marked unsaved, for it is in no file, unless ASource is
    // a new document, in no file and never changed. ASource is written out before the load's long
    // work starts, unless it stays unchanged until the load ends (ASourceWaits: its own window runs
    // the load and takes no command meanwhile): then the long work writes it too.
    void LoadCopyOf(TPlotInfoBase& ASource, bool ASourceWaits = false);

    // Fills a new document of this kind (the settings a load keeps included) by AFill, and takes it
    // over when AFill returns: the document then holds what AFill made, without a file name, and
    // unsaved when AFill's changes marked the new one so. When AFill raises, nothing here changed
    // and the error goes on. For readers of files that the document's own load does not read.
    void LoadNew(const std::function<void(TPlotInfoBase& ANew)>& AFill);

    // AFollower is told of every load from now on, until it is removed; it stays the caller's.
    void AddLoadFollower(TLoadFollower& AFollower);
    void RemoveLoadFollower(TLoadFollower& AFollower);

    // The container stays the caller's.
    void ImportData(const TDataImportContainer& AContainer, TImportMode AImportMode);
    // The document's data as a table for export, owned by the caller; the base has none.
    virtual std::unique_ptr<TDataImportContainer> CreateExportData();

    // One property each: "{", the name, the value(s), "}".
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, std::string_view AValue);
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, const char* AValue);
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, std::int32_t AValue);
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, double AValue);
    // 1 or 0.
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, bool AValue);
    // Azimuth, then plunge.
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, const TLinear& AValue);
    // The count, then every line.
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName,
                              const std::vector<std::string>& AValue);
    // The picture as PNG in Base64 (standard alphabet, padded, one line): the bytes it was read
    // from, unchanged; a null picture as "".
    static void WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, const TStoredPicture& AValue);
    // "Active" and "Color" of a render item: what every item's writer starts with.
    static void WriteRIBase(TDataStreamer& ADataStreamer, const TObject& AObject);
    // Reads a picture property's value: "" gives a null picture; text that is no Base64 PNG, or
    // the PNG of a picture beyond the picture memory limit, raises. Only the display copy is
    // decoded (TStoredPicture).
    static TStoredPicture ReadPicture(TDataStreamer& ADataStreamer);

protected:
    virtual void DoReset() {}
    // Base: clean, no file name, FileStatusHasChanged signalled directly.
    virtual void DoAfterReset();
    // Base: Loading and radio silence on.
    virtual void DoBeforeLoad();
    // Base: Loading and radio silence off. Runs after every load, also a failed one.
    virtual void DoLoadComplete();
    // The share (0 .. 1) of a load's progress that reading the file takes. A document that works
    // out much of what it read in DoLoadComplete gives the rest to that work, which reports its
    // own progress from 0 to 1 (ReportWorkProgress) within it.
    virtual double LoadReadingShare() const { return 1.0; }
    // True while DoLoadComplete runs after a read that failed: what was read is thrown away, so
    // nothing need be derived from it.
    bool LoadFailed() const { return FLoadFailed; }
    // A new document of the same kind with the settings a load keeps (what DoReset leaves), for a
    // load to read into: the document takes it over only when it was read whole (TakeOverLoaded),
    // and a failed load leaves the document untouched, with nothing computed and nothing copied.
    // TPlotInfoKind makes it by LoadTargetOf for most kinds.
    virtual std::unique_ptr<TPlotInfoBase> CreateLoadTarget() = 0;
    // Takes over the content of ALoaded, made by CreateLoadTarget and read whole, and signals as a
    // completed load does; file name and unsaved mark are the base's. Objects that windows point
    // at stay in place: what a load replaces is swapped (SwapLoaded), what it fills in place takes
    // the loaded settings (CopyInPlace), and what is derived from the data comes over or is
    // derived here once.
    virtual void TakeOverLoaded(TPlotInfoBase& ALoaded) = 0;
    // In the load's work, away from the window's thread, as its last step before the take-over:
    // what TakeOverLoaded can do ahead on ALoaded alone. Nothing by default.
    virtual void PrepareTakeOver(TPlotInfoBase& /*ALoaded*/) {}
    // The common CreateLoadTarget: a new TDocument, given the settings that DoReset leaves: those
    // of members that ADocument's VisitKeptByReset(other, visit) names, and those of objects held
    // in place that TDocument::WriteKeptByReset(streamer, ADocument) writes, where the kind has such
    // (it befriends TPlotInfoBase for them).
    template <class TDocument> static std::unique_ptr<TPlotInfoBase> LoadTargetOf(TDocument& ADocument)
    {
        auto target = std::make_unique<TDocument>();
        if constexpr (requires { ADocument.VisitKeptByReset(*target, [](auto&, auto&) {}); })
            ADocument.VisitKeptByReset(*target, [](const auto& AMine, auto& ATargets) { ATargets = AMine; });
        if constexpr (requires(TDataStreamer & AStreamer) { TDocument::WriteKeptByReset(AStreamer, ADocument); })
            static_cast<TPlotInfoBase&>(*target).CopyInPlace(ADocument, [&ADocument](TDataStreamer& AStreamer)
                                                             { TDocument::WriteKeptByReset(AStreamer, ADocument); });
        return target;
    }
    // The common start of TakeOverLoaded: swaps every member that ADocument's
    // VisitLoaded(other, visit) names (and those of VisitKeptByReset) with ALoaded's, and gives
    // ALoaded as the kind it is.
    template <class TDocument> static TDocument& SwapLoaded(TDocument& ADocument, TPlotInfoBase& ALoaded)
    {
        auto& loaded = dynamic_cast<TDocument&>(ALoaded);
        const auto swapBoth = [](auto& AMine, auto& ALoadeds)
        {
            using std::swap;
            swap(AMine, ALoadeds);
        };
        if constexpr (requires { ADocument.VisitKeptByReset(loaded, swapBoth); })
            ADocument.VisitKeptByReset(loaded, swapBoth);
        ADocument.VisitLoaded(loaded, swapBoth);
        return loaded;
    }
    // Copies into this document's own objects what AWrite writes of ALoaded's (objects that a load
    // fills in place and windows point at: layers, projector), through the document's writers and
    // readers. They are a few settings, whatever the size of the data.
    void CopyInPlace(TPlotInfoBase& ALoaded, const std::function<void(TDataStreamer&)>& AWrite);
    virtual void RegisterObjectWriter(TDataStreamer&) {}
    // Registers the readers of exactly that file version; an unknown version raises.
    virtual void RegisterReader(const std::string&, TDataStreamer&) {}
    virtual void DoImportData(const TDataImportContainer&, TImportMode) {}
    // Base: marks the document unsaved.
    virtual void DoImportDataCompleted();

private:
    // Fills a load target by AFill and takes it over under AFileName: clean, or with the target's
    // unsaved mark where AKeepTargetsMark.
    void LoadInto(const std::function<void(TPlotInfoBase& ATarget)>& AFill, const QString& AFileName,
                  bool AKeepTargetsMark);
    // Reads the stream onto the reset document, in radio silence; signals nothing.
    void Read(QIODevice& AStream);
    // Read from ABytes, a document's file content.
    void ReadBytes(QByteArray ABytes);
    void ReadDocument(QIODevice& AStream);

    bool FDataIsUnsaved = false;
    bool FLoadFailed = false;
    bool FTakingOver = false;
    QString FFileName;
    // The state of the file last read or written, whether the document changed since or not.
    TDocumentFileRecord FFileRecord;
    TBroadcaster FFileStatusHasChanged;
    std::vector<TLoadFollower*> FLoadFollowers;
    bool FLoading = false;
    TPrettyNameDictionary FPrettyNames;
    std::string FVersion = "1.0";
    std::int32_t FSuppressSignalsCount = 0;
};

// Keeps a document in radio silence while it lives, however the bracketed work ends.
class TRadioSilence
{
public:
    explicit TRadioSilence(TPlotInfoBase& ADocument) : FDocument(ADocument) { FDocument.EnterRadioSilence(); }
    // Balanced with the constructor, so leaving never raises.
    ~TRadioSilence() { FDocument.LeaveRadioSilence(); }
    TRadioSilence(const TRadioSilence&) = delete;
    TRadioSilence& operator=(const TRadioSilence&) = delete;

private:
    TPlotInfoBase& FDocument;
};

// The base of every document that plots into a net: it owns the net's projector, whose changes
// mark the document unsaved, and writes the render-item list, the frame layers and the projector.
class TPlotInfoProjector : public TPlotInfoBase
{
public:
    TPlotInfoProjector();
    ~TPlotInfoProjector() override;

    TProjector& Projector() { return FProjector; }
    const TProjector& Projector() const { return FProjector; }

    // Readers of the projector's properties "Type" and "Sphere", for descendants to register
    // where their files hold a projector object (whose reader pushes Projector()). Read while no
    // projector is on top of the stack, they raise a load error.
    void ReadProjectionType(TDataStreamer& ADataStreamer, TPIObjectStack& AStack);
    void ReadSphere(TDataStreamer& ADataStreamer, TPIObjectStack& AStack);

    // The largest N over the strings that are APrefix followed by N (exact prefix, case-sensitive;
    // a rest that is no integer counts as -1); 0 when no string has the prefix.
    static std::int32_t FindMaxNumber(const std::vector<std::string>& AList, std::string_view APrefix);

protected:
    // Writers of TRenderItemList, TRINorth, TRIScale, TRICenter and TProjector. Descendants call
    // this first, then register their own classes.
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;

private:
    TProjector FProjector;
    TBroadcastHandle FProjectorCallback = 0;
};

// The base of a document kind TDocument (derived from TBase) whose load target is made the common
// way (LoadTargetOf): `class TPlotInfoFry : public TPlotInfoKind<TPlotInfoFry>`.
template <class TDocument, class TBase = TPlotInfoBase> class TPlotInfoKind : public TBase
{
protected:
    std::unique_ptr<TPlotInfoBase> CreateLoadTarget() override
    {
        return TPlotInfoBase::LoadTargetOf(static_cast<TDocument&>(*this));
    }
};
