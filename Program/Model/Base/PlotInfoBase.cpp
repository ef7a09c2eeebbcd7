#include "PlotInfoBase.h"

#include "Mathematik/WorkProgress.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/FreeAway.h"
#include "Model/Base/LocaleFormatScope.h"
#include "Model/Base/LongWork.h"
#include "Model/Base/PictureLimit.h"
#include "Model/Base/RenderItemList.h"
#include "Model/Base/RenderItemsNetz.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <limits>

namespace
{
// Of the reading of a document file, the share that reading its bytes from the disk takes.
constexpr double CFileBytesShare = 0.1;

void StartProperty(TDataStreamer& ADataStreamer, std::string_view AName)
{
    ADataStreamer.WriteToken(dstPropertyStart);
    ADataStreamer.WriteName(AName);
}

void WriteRICenter(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    TPlotInfoBase::WriteRIBase(ADataStreamer, AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Width",
                                 static_cast<std::int32_t>(dynamic_cast<const TRICenter&>(AObject).Width()));
}

void WriteRenderList(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    for (const auto& Item : dynamic_cast<const TRenderItemList&>(AObject))
        ADataStreamer.WriteObject(*Item, "");
}

void WriteProjector(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& Projector = dynamic_cast<const TProjector&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Type", static_cast<std::int32_t>(Projector.ProjectionType()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Sphere", static_cast<std::int32_t>(Projector.SphereType()));
}
} // namespace

// --- TPlotInfoBase ---------------------------------------------------------------------------

TPlotInfoBase::TPlotInfoBase()
    : FFileRecord(
          [this](const QString& AFileName)
          {
              // The file the document shows holds something else now: what the document holds is
              // in no file.
              if (IsSameFile(FFileName, AFileName))
                  SetDataIsUnsavedAndSignal(true);
          })
{
}

TPlotInfoBase::~TPlotInfoBase() = default;

void TPlotInfoBase::EnterRadioSilence()
{
    if (FSuppressSignalsCount == std::numeric_limits<std::int32_t>::max())
        throw EIntOverflow("TPlotInfoBase.EnterRadioSilence: Überlauf.");
    ++FSuppressSignalsCount;
}

void TPlotInfoBase::LeaveRadioSilence()
{
    --FSuppressSignalsCount;
    if (FSuppressSignalsCount < 0)
        throw Exception("TPlotInfoBase.LeaveRadioSilence zu oft aufgerufen.");
}

void TPlotInfoBase::SignalFileStatusHasChanged()
{
    SignalUnlessSilent(FFileStatusHasChanged, this);
}

void TPlotInfoBase::SetDataIsUnsavedAndSignal(bool ANewState)
{
    // What a load takes over is no edit: the load decides the mark at its end.
    if (FTakingOver)
        return;
    if (FDataIsUnsaved == ANewState)
        return;
    FDataIsUnsaved = ANewState;
    SignalFileStatusHasChanged();
}

void TPlotInfoBase::ClearFileNameAndDataIsUnsavedAndSignal()
{
    FFileName.clear();
    FDataIsUnsaved = false;
    FFileStatusHasChanged.Signal(this);
}

void TPlotInfoBase::DoAfterReset()
{
    ClearFileNameAndDataIsUnsavedAndSignal();
}

void TPlotInfoBase::Reset()
{
    try
    {
        EnterRadioSilence();
        try
        {
            DoReset();
        }
        catch (...)
        {
            LeaveRadioSilence();
            throw;
        }
        LeaveRadioSilence();
    }
    catch (...)
    {
        DoAfterReset();
        throw;
    }
    DoAfterReset();
}

void TPlotInfoBase::DoBeforeLoad()
{
    FLoading = true;
    EnterRadioSilence();
}

void TPlotInfoBase::DoLoadComplete()
{
    FLoading = false;
    LeaveRadioSilence();
}

void TPlotInfoBase::DoImportDataCompleted()
{
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoBase::ImportData(const TDataImportContainer& AContainer, TImportMode AImportMode)
{
    const TLocaleFormatScope notation;
    DoImportData(AContainer, AImportMode);
    DoImportDataCompleted();
}

std::unique_ptr<TDataImportContainer> TPlotInfoBase::CreateExportData()
{
    return nullptr;
}

void TPlotInfoBase::SaveToStream(QIODevice& AStream)
{
    TDataStreamer Streamer(&AStream, &FPrettyNames);
    RegisterObjectWriter(Streamer);
    Streamer.WriteBOM();
    Streamer.WriteString(FVersion);
    Streamer.WriteObject(*this, "");
    Streamer.Flush();
}

void TPlotInfoBase::SaveToFile(const QString& AFileName)
{
    FFileRecord.WriteOwn(AFileName,
                         [&] { WriteDocumentFile(AFileName, [this](QIODevice& AFile) { SaveToStream(AFile); }); });
    // Signalled also when the document was clean: the window names the new file at once.
    FFileName = AFileName;
    FDataIsUnsaved = false;
    SignalFileStatusHasChanged();
}

void TPlotInfoBase::LoadFromFile(const QString& AFileName)
{
    std::optional<TDocumentFileState> State;
    LoadInto(
        [&](TPlotInfoBase& ATarget)
        {
            QByteArray Content;
            {
                const TWorkProgressShare Bytes(0, CFileBytesShare);
                Content = ReadDocumentFile(AFileName, &State);
            }
            const TWorkProgressShare Loading(CFileBytesShare, 1);
            QBuffer Buffer(&Content);
            Buffer.open(QIODevice::ReadOnly);
            LoadDocumentContent(AFileName, Content, [&] { ATarget.Read(Buffer); });
        },
        AFileName, false);
    FFileRecord.NoteRead(AFileName, State);
}

void TPlotInfoBase::LoadFromStream(QIODevice& AStream)
{
    LoadInto([&](TPlotInfoBase& ATarget) { ATarget.Read(AStream); }, FFileName, false);
}

QByteArray TPlotInfoBase::SaveToBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return bytes;
}

void TPlotInfoBase::LoadFromBytes(const QByteArray& ABytes)
{
    LoadInto([&](TPlotInfoBase& ATarget) { ATarget.ReadBytes(ABytes); }, FFileName, false);
}

void TPlotInfoBase::ReadBytes(QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    Read(buffer);
}

void TPlotInfoBase::LoadCopyOf(TPlotInfoBase& ASource, bool ASourceWaits)
{
    // The copy is in no file, whether the source is in one or not: once the source goes, or
    // saves other data over its file, nothing else holds it. Only a copy of a new document that
    // is in no file and was never changed holds nothing to lose. Both are taken before the load:
    // the source's window may answer, change or close while the copy is read.
    const bool holdsData = ASource.DataIsUnsaved() || !ASource.FileName().isEmpty();
    // Writing a million values out takes a while: in the long work where the source cannot change.
    const QByteArray written = ASourceWaits ? QByteArray() : ASource.SaveToBytes();
    LoadInto([&](TPlotInfoBase& ATarget) { ATarget.ReadBytes(ASourceWaits ? ASource.SaveToBytes() : written); },
             FFileName, false);
    SetDataIsUnsavedAndSignal(holdsData);
}

void TPlotInfoBase::LoadNew(const std::function<void(TPlotInfoBase& ANew)>& AFill)
{
    LoadInto(AFill, QString(), true);
}

void TPlotInfoBase::AddLoadFollower(TLoadFollower& AFollower)
{
    FLoadFollowers.push_back(&AFollower);
}

void TPlotInfoBase::RemoveLoadFollower(TLoadFollower& AFollower)
{
    std::erase(FLoadFollowers, &AFollower);
}

void TPlotInfoBase::LoadInto(const std::function<void(TPlotInfoBase& ATarget)>& AFill, const QString& AFileName,
                             bool AKeepTargetsMark)
{
    // Read whole into a document of its own before anything here changes: a load that fails
    // leaves this one as it was without a copy of it, and one that succeeds pays for none.
    std::unique_ptr<TPlotInfoBase> Target = CreateLoadTarget();
    for (TLoadFollower* Follower : FLoadFollowers)
        Follower->LoadStarts();
    // The reading is what takes long, and it touches nothing but the target; what the windows
    // draw of it is worked out there too.
    const auto LoadEnds = [this](bool ATakenOver)
    {
        for (TLoadFollower* Follower : FLoadFollowers)
            Follower->LoadEnds(ATakenOver);
    };
    try
    {
        RunLongWork(lwkRead,
                    [&]
                    {
                        AFill(*Target);
                        // Cancelled while it read: nothing is taken over.
                        CheckWorkCancelled();
                        for (TLoadFollower* Follower : FLoadFollowers)
                        {
                            Follower->PrepareLoaded(*Target);
                            CheckWorkCancelled();
                        }
                        PrepareTakeOver(*Target);
                    });
    }
    catch (...)
    {
        LoadEnds(false);
        throw;
    }
    // Before the take-over signals, so that the first paint of the new data finds the result.
    LoadEnds(true);
    const bool TargetUnsaved = Target->DataIsUnsaved();
    FTakingOver = true;
    RunAndClose([&] { TakeOverLoaded(*Target); }, [this] { FTakingOver = false; });
    // The target leaves with what it took of the data before.
    Target.reset();
    LastingFreeAway().GiveBackFreedMemory();
    FFileName = AFileName;
    FDataIsUnsaved = AKeepTargetsMark && TargetUnsaved;
    SignalFileStatusHasChanged();
}

void TPlotInfoBase::CopyInPlace(TPlotInfoBase& ALoaded, const std::function<void(TDataStreamer&)>& AWrite)
{
    const TLocaleFormatScope notation;
    QByteArray Bytes;
    {
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        TDataStreamer Writer(&Buffer, &FPrettyNames);
        ALoaded.RegisterObjectWriter(Writer);
        // Inside the document's object, where the readers expect what it holds.
        Writer.WriteToken(dstObjectStart);
        Writer.WriteName(FPrettyNames.GetPrettyName(&ALoaded));
        AWrite(Writer);
        Writer.WriteToken(dstObjectEnd);
        Writer.Flush();
    }
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TDataStreamer Reader(&Buffer, &FPrettyNames);
    RegisterReader(FVersion, Reader);
    TPIObjectStack Stack;
    Reader.RunTokenLoop(Stack);
}

void TPlotInfoBase::Read(QIODevice& AStream)
{
    const std::int32_t SilenceBefore = FSuppressSignalsCount;
    const TLocaleFormatScope notation;
    DoBeforeLoad();
    try
    {
        try
        {
            const TWorkProgressShare Reading(0, LoadReadingShare());
            ReadDocument(AStream);
        }
        catch (...)
        {
            // The read error is the one to report; the completion step still runs so that
            // descendants leave their loading state.
            FLoadFailed = true;
            try
            {
                DoLoadComplete();
            }
            catch (...)
            {
            }
            FLoadFailed = false;
            throw;
        }
        DoLoadComplete();
    }
    catch (...)
    {
        FLoading = false;
        FSuppressSignalsCount = SilenceBefore;
        throw;
    }
}

void TPlotInfoBase::ReadDocument(QIODevice& AStream)
{
    // DoReset, not Reset: the reset state is the ground the file is read onto, and the document
    // announces itself once when the load is complete.
    DoReset();
    TPIObjectStack Stack;
    TDataStreamer Streamer(&AStream, &FPrettyNames);
    const TDocumentHead Head = ReadDocumentHead(Streamer);
    // The document's object comes first. Of another document, it would be skipped as unknown,
    // leaving an empty document under that file's name for the next save to overwrite.
    if (Head.Object)
        RefuseForeignDocument(*Head.Object, FPrettyNames.GetPrettyName(this));
    RegisterReader(Head.Version, Streamer);
    if (Head.Object)
    {
        if (const TReadProc Reader = Streamer.GetReader(*Head.Object))
            Reader(Streamer, Stack);
        else
            Streamer.SkipObject();
    }
    Streamer.RunTokenLoop(Stack);
}

void TPlotInfoBase::WriteRIBase(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& Item = dynamic_cast<const TRIBase&>(AObject);
    WriteProperty(ADataStreamer, "Active", Item.GetActive());
    // Colours are signed 32-bit values in the files: system colours (top bit set) are negative.
    WriteProperty(ADataStreamer, "Color", static_cast<std::int32_t>(Item.GetColor()));
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, std::string_view AValue)
{
    StartProperty(ADataStreamer, AName);
    ADataStreamer.WriteString(AValue);
    ADataStreamer.WriteToken(dstPropertyEnd);
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, const char* AValue)
{
    WriteProperty(ADataStreamer, AName, std::string_view(AValue));
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, std::int32_t AValue)
{
    StartProperty(ADataStreamer, AName);
    ADataStreamer.WriteInteger(AValue);
    ADataStreamer.WriteToken(dstPropertyEnd);
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, double AValue)
{
    StartProperty(ADataStreamer, AName);
    ADataStreamer.WriteFloat(AValue);
    ADataStreamer.WriteToken(dstPropertyEnd);
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, bool AValue)
{
    WriteProperty(ADataStreamer, AName, static_cast<std::int32_t>(AValue ? 1 : 0));
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, const TLinear& AValue)
{
    StartProperty(ADataStreamer, AName);
    ADataStreamer.WriteFloat(AValue.Alpha());
    ADataStreamer.WriteFloat(AValue.Phi());
    ADataStreamer.WriteToken(dstPropertyEnd);
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName,
                                  const std::vector<std::string>& AValue)
{
    StartProperty(ADataStreamer, AName);
    ADataStreamer.WriteInteger(static_cast<std::int64_t>(AValue.size()));
    for (const auto& Line : AValue)
        ADataStreamer.WriteString(Line);
    ADataStreamer.WriteToken(dstPropertyEnd);
}

void TPlotInfoBase::WriteProperty(TDataStreamer& ADataStreamer, std::string_view AName, const TStoredPicture& AValue)
{
    const QByteArray Png = AValue.Png();
    if (!AValue.IsNull() && Png.isEmpty())
        throw EDataStreamer(
            QCoreApplication::translate("TPlotInfoBase", "Das Bild kann nicht als PNG gespeichert werden.")
                .toStdString());
    // Written straight from the Base64 bytes: a photograph's text is tens of megabytes.
    const QByteArray Base64 = Png.toBase64();
    WriteProperty(ADataStreamer, AName, std::string_view(Base64.constData(), std::size_t(Base64.size())));
}

TStoredPicture TPlotInfoBase::ReadPicture(TDataStreamer& ADataStreamer)
{
    const std::string Text = ADataStreamer.ReadString();
    if (Text.empty())
        return {};
    // Decoded from the text itself, without another copy of it (a photograph's text is tens of
    // megabytes); a const view, so the decoder never writes into it.
    const QByteArray Base64 = QByteArray::fromRawData(Text.data(), qsizetype(Text.size()));
    const auto Decoded = QByteArray::fromBase64Encoding(Base64, QByteArray::AbortOnBase64DecodingErrors);
    const auto NotPng = []
    {
        return EDataStreamer(
            QCoreApplication::translate("TPlotInfoBase", "Das gespeicherte Bild ist kein gültiges PNG-Bild.")
                .toStdString());
    };
    if (!Decoded)
        throw NotPng();
    QBuffer Buffer;
    Buffer.setData(*Decoded);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "PNG");
    // A valid picture beyond the limit is refused as too large, from its header alone.
    if (const QString TooLarge = PictureTooLargeMessage(Reader); !TooLarge.isEmpty())
        throw EDataStreamer(TooLarge.toStdString());
    TStoredPicture Picture = TStoredPicture::ReadPng(Reader, *Decoded);
    if (Picture.IsNull())
        throw NotPng();
    return Picture;
}

// --- TPlotInfoProjector ----------------------------------------------------------------------

TPlotInfoProjector::TPlotInfoProjector()
{
    FProjectorCallback = FProjector.OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { SetDataIsUnsavedAndSignal(true); }, 1);
}

TPlotInfoProjector::~TPlotInfoProjector()
{
    FProjector.OnChangeBroadcast().UnregisterCallback(FProjectorCallback);
}

void TPlotInfoProjector::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    ADataStreamer.RegisterObjectWriter("TRenderItemList", &WriteRenderList);
    ADataStreamer.RegisterObjectWriter("TRINorth", &TPlotInfoBase::WriteRIBase);
    ADataStreamer.RegisterObjectWriter("TRIScale", &TPlotInfoBase::WriteRIBase);
    ADataStreamer.RegisterObjectWriter("TRICenter", &WriteRICenter);
    ADataStreamer.RegisterObjectWriter("TProjector", &WriteProjector);
}

void TPlotInfoProjector::ReadProjectionType(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    auto* Projector = AStack.TOSAs<TProjector>("TPlotInfoProjector.ReadProjectionType", "TProjector");
    // Checked by the streamer first, so that a bad ordinal is shown where it stands in the file.
    Projector->SetProjectionType(
        ToProjectionType(static_cast<std::int32_t>(ADataStreamer.ReadIntegerIn(ptLambert, ptKavraiskii))));
}

void TPlotInfoProjector::ReadSphere(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    auto* Projector = AStack.TOSAs<TProjector>("TPlotInfoProjector.ReadSphere", "TProjector");
    Projector->SetSphereType(ToSphereType(static_cast<std::int32_t>(ADataStreamer.ReadIntegerIn(stUpper, stLower))));
}

std::int32_t TPlotInfoProjector::FindMaxNumber(const std::vector<std::string>& AList, std::string_view APrefix)
{
    std::int32_t Result = 0;
    for (const auto& Text : AList)
    {
        if (!std::string_view(Text).starts_with(APrefix))
            continue;
        std::int64_t Number = -1;
        if (!TryStrToInt(std::string_view(Text).substr(APrefix.size()), Number) ||
            Number < std::numeric_limits<std::int32_t>::min() || Number > std::numeric_limits<std::int32_t>::max())
            Number = -1;
        Result = std::max(Result, static_cast<std::int32_t>(Number));
    }
    return Result;
}
