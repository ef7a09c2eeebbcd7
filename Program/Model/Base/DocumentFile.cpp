#include "DocumentFile.h"

#include "Mathematik/WorkProgress.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/LongWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRandomGenerator>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// AText is marked with QT_TRANSLATE_NOOP("DocumentFile", ...) where it is written.
[[noreturn]] void RaiseFileError(const char* AText, const QString& AFileName, const QString& AReason = QString())
{
    QString message = QCoreApplication::translate("DocumentFile", AText).arg(AFileName);
    if (!AReason.isEmpty())
        message += QStringLiteral(" ") + AReason;
    throw EPlotInfoFileError(message.toStdString());
}

// The cause of a failed file operation in the interface language, for the causes a save meets;
// empty for others. Qt gives most causes in the C library's English words, and refuses an
// existing file it may not write with words of its own ("Existing file ... is not writable") that
// hide why: a read-only file system, a missing permission.
QString SystemReason(int AErrno)
{
    switch (AErrno)
    {
    case EROFS:
        return QCoreApplication::translate("DocumentFile", "das Dateisystem ist schreibgeschützt");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("DocumentFile", "keine Berechtigung");
    case ENOSPC:
        return QCoreApplication::translate("DocumentFile", "der Datenträger ist voll");
    case EDQUOT:
        return QCoreApplication::translate("DocumentFile", "das Speicherkontingent ist erschöpft");
    case EFBIG:
        return QCoreApplication::translate("DocumentFile", "die Datei wird größer, als das Dateisystem erlaubt");
    case EIO:
        return QCoreApplication::translate("DocumentFile", "Ein-/Ausgabefehler des Datenträgers");
    case ENOENT:
        return QCoreApplication::translate("DocumentFile", "der Ordner existiert nicht");
    case ENOTDIR:
        return QCoreApplication::translate("DocumentFile", "ein Teil des Pfades ist kein Ordner");
    case ENAMETOOLONG:
        return QCoreApplication::translate("DocumentFile", "der Name ist zu lang");
    default:
        return {};
    }
}

// Why a call on AFile failed: AErrno is errno read right after the call, set to 0 before it, so
// that it names the system's cause or none.
QString CauseOfFailure(const QFileDevice& AFile, int AErrno)
{
    if (const QString reason = SystemReason(AErrno); !reason.isEmpty())
        return reason;
    if (AFile.error() != QFileDevice::NoError || AErrno == 0)
        return AFile.errorString();
    return qt_error_string(AErrno);
}

// Why a save could not begin; AErrno as for CauseOfFailure. The new content goes to a new file
// beside the old one: where the folder refuses it, the file itself may well be writable, and
// "no permission" alone sends the user to the file's rights. The folder is named then. A folder
// that is there but takes no new file, as those of /proc, answers "no such file": "the folder
// does not exist" would be wrong, so the folder is named with the system's own words.
QString OpenFailureReason(const QFileDevice& AFile, const QString& AFileName, int AErrno)
{
    const QFileInfo info(AFileName);
    const bool exists = info.exists();
    const QString folder = QFileInfo(exists ? info.canonicalFilePath() : info.absoluteFilePath()).absolutePath();
    const auto noNewFile = [&folder](const QString& AReason)
    {
        return QCoreApplication::translate("DocumentFile", "im Ordner \"%1\" lässt sich keine Datei anlegen (%2)")
            .arg(QDir::toNativeSeparators(folder), AReason);
    };
    if (AErrno == ENOENT && QFileInfo(folder).isDir())
        return noNewFile(qt_error_string(AErrno));
    const QString reason = CauseOfFailure(AFile, AErrno);
    if (AErrno != EACCES && AErrno != EPERM)
        return reason;
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0 ||
        (exists && ::access(QFile::encodeName(AFileName).constData(), W_OK) != 0))
        return reason;
    return noNewFile(reason);
}

[[noreturn]] void RaiseSaveError(const QString& AFileName, const QString& AReason)
{
    RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" konnte nicht gespeichert werden:"), AFileName,
                   AReason);
}

// Why writing AFile failed; AFirstCause is errno of the write that failed. A write that stops
// part way, as when the disk fills up, may come back short without a reason: writing on meets the
// reason then. Writing on may also succeed, in what was left of the last block of a full disk, so
// the first write's reason wins.
QString WriteFailureReason(QSaveFile& AFile, int AFirstCause)
{
    if (AFirstCause != 0)
        return CauseOfFailure(AFile, AFirstCause);
    errno = 0;
    if (AFile.isOpen())
    {
        AFile.write("\n", 1);
        AFile.flush();
    }
    return CauseOfFailure(AFile, errno);
}

// The folder that holds the file AFileName (behind links), to the disk: the name a save gives
// the new file is an entry of the folder. 0 or the system's cause of the failure; a folder that
// cannot be opened for reading, as one this user may only write to, is left to the system, as
// is one whose file system does not flush folders (EINVAL).
int SyncFolderOf(const QString& AFileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFileInfo(AFileName).canonicalFilePath()).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    const int cause = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
    ::close(descriptor);
    return cause;
}

// The new file of a save over AFileName takes the old file's mode, and its owner and group where
// this user may give them (the superuser may; others may give their own files a group they are
// in): a save changes the content, not who may read or write it. Qt gives the new file the
// permissions it reads for this user, so that the superuser's save made a read-only file
// writable. A new file keeps what the system gives it.
void KeepModeAndOwner(const QSaveFile& AFile, const QString& AFileName)
{
    // stat follows links, as the save does to the file it replaces.
    struct stat Old
    {
    };
    if (::stat(QFile::encodeName(AFileName).constData(), &Old) != 0)
        return;
    // The owner first: a change of owner clears the set-user and set-group bits. Where the owner
    // may not be given, the group may still be.
    if (::fchown(AFile.handle(), Old.st_uid, Old.st_gid) != 0)
        (void)::fchown(AFile.handle(), uid_t(-1), Old.st_gid);
    // Failing, the file keeps Qt's permissions, which are the old ones for this user.
    (void)::fchmod(AFile.handle(), Old.st_mode & 07777);
}

// The file a save of AFileName replaces: the file behind links, as Qt's save resolves them, so
// that a link keeps leading to the saved file.
QString ReplacedFileName(const QString& AFileName)
{
    QFileInfo Info(AFileName);
    for (int Depth = 0; Depth < 128 && Info.isSymLink(); ++Depth)
        Info.setFile(Info.symLinkTarget());
    return Info.isSymLink() ? AFileName : Info.filePath();
}

// Between the file's name and the process id in the name of a written copy (CopyNameFor).
const QString CCopyMark = QStringLiteral(".vlt-save-");

// The name a save's written copy of AFinal takes before it replaces AFinal: the file's name, the
// mark, this process's id and six random letters or digits, by which what a kill in between leaves
// is known for the program's own (RemoveLeftoverCopies).
QString CopyNameFor(const QString& AFinal)
{
    static constexpr char CCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString Random;
    for (int I = 0; I < 6; ++I)
        Random += QLatin1Char(CCharacters[QRandomGenerator::global()->bounded(int(sizeof CCharacters) - 1)]);
    return AFinal + CCopyMark + QString::number(::getpid()) + QLatin1Char('-') + Random;
}

// Gives the written file of AFile the name AFileName, replacing the old file in one step. The
// written file has no name yet; Qt gives it one of its own choosing before the rename, and a kill
// in between left a whole copy nobody knew for the program's. Here it takes a name of ours
// (CopyNameFor). Where no old file is replaced, or the written file cannot be named so (a system
// without /proc), Qt's commit does it: without an old file, it names the written file at once.
bool PutInPlace(QSaveFile& AFile, const QString& AFileName)
{
    const QString Final = ReplacedFileName(AFileName);
    if (!QFileInfo::exists(Final))
        return AFile.commit();
    const QByteArray Copy = QFile::encodeName(CopyNameFor(Final));
    const QByteArray Written = "/proc/self/fd/" + QByteArray::number(AFile.handle());
    if (::linkat(AT_FDCWD, Written.constData(), AT_FDCWD, Copy.constData(), AT_SYMLINK_FOLLOW) != 0)
        return AFile.commit();
    if (::rename(Copy.constData(), QFile::encodeName(Final).constData()) == 0)
        return true;
    const int Cause = errno;
    ::unlink(Copy.constData());
    errno = Cause;
    return false;
}

// Removes what saves of AFileName left beside it when they were killed between naming the written
// copy and giving it the file's name (PutInPlace): the regular files of this user under a copy's
// name of a process that is gone. A copy of a process that runs may be a save under way.
void RemoveLeftoverCopies(const QString& AFileName)
{
    const QFileInfo Final(ReplacedFileName(AFileName));
    const QString Prefix = Final.fileName() + CCopyMark;
    QDirIterator Entries(Final.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (Entries.hasNext())
    {
        const QString Path = Entries.next();
        const QString Name = Entries.fileName();
        if (!Name.startsWith(Prefix))
            continue;
        const QStringList Parts = Name.mid(Prefix.size()).split(QLatin1Char('-'));
        bool IsNumber = false;
        const long Process = Parts.size() == 2 && Parts[1].size() == 6 ? Parts[0].toLong(&IsNumber) : 0;
        if (!IsNumber || Process <= 0 || Process == long(::getpid()) || ::kill(pid_t(Process), 0) == 0 ||
            errno != ESRCH)
            continue;
        const QByteArray Native = QFile::encodeName(Path);
        struct stat Status
        {
        };
        if (::lstat(Native.constData(), &Status) == 0 && S_ISREG(Status.st_mode) && Status.st_uid == ::geteuid() &&
            Status.st_nlink == 1)
            ::unlink(Native.constData());
    }
}

// Replaces the file of an open QSaveFile by what was written to it, such that a power cut or a
// crash of the system leaves either the old file or the whole new one. The bytes still buffered
// are written out first and checked: commit() alone replaced the old file with a cut one when a
// full disk refused just those last bytes, and reported success. The data goes to the disk before
// the new file takes the name: commit() flushes it too, but replaces the old file even when that
// flush failed. The folder goes to the disk after, or the new name may be lost with the old file.
void CommitSaveFile(QSaveFile& AFile, const QString& AFileName)
{
    errno = 0;
    if (!AFile.flush())
    {
        const int cause = errno;
        RaiseSaveError(AFileName, WriteFailureReason(AFile, cause));
    }
    if (::fdatasync(AFile.handle()) != 0 && errno != EINVAL)
        RaiseSaveError(AFileName, CauseOfFailure(AFile, errno));
    errno = 0;
    if (!PutInPlace(AFile, AFileName))
        RaiseSaveError(AFileName, CauseOfFailure(AFile, errno));
    // The old content is gone even when the folder below does not reach the disk. The holders are
    // windows: they hear of it on the thread that started the long work, once that has ended.
    WhenLongWorkEnds([AFileName] { TDocumentFileRecord::TellWritten(AFileName); });
    // The new file has the name by now: the data are there, only their name may not survive.
    if (const int cause = SyncFolderOf(AFileName); cause != 0)
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" wurde gespeichert, könnte aber einen "
                                                         "Stromausfall nicht überstehen:"),
                       AFileName, CauseOfFailure(AFile, cause));
}

// The file's text about APosition as a message quotes it: a few characters before it, the place
// itself and what follows, short and readable whatever the file holds.
QString ExcerptAround(const QByteArray& AContent, std::int64_t APosition)
{
    constexpr std::int64_t CBefore = 24;
    const auto size = static_cast<std::int64_t>(AContent.size());
    // The text begins behind the byte-order mark.
    const std::int64_t first = AContent.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    std::int64_t start = std::clamp<std::int64_t>(APosition - CBefore, first, std::max(first, size));
    // Not from within a character's UTF-8 sequence.
    while (start > first && start < size && (static_cast<unsigned char>(AContent[qsizetype(start)]) & 0xC0) == 0x80)
        --start;
    const std::string_view rest(AContent.constData() + start,
                                static_cast<std::size_t>(std::max<std::int64_t>(size - start, 0)));
    return QString::fromStdString((start > first ? std::string("…") : std::string()) + TextExcerpt(rest, 2 * CBefore));
}

QString ForeignDocumentMessage(const QString& AFileName, const QString& AKind, const QString& AOwnKind)
{
    if (AKind.isEmpty())
        return QCoreApplication::translate("DocumentFile", "Die Datei \"%1\" enthält kein Dokument der Art „%2“.")
            .arg(AFileName, AOwnKind);
    return QCoreApplication::translate("DocumentFile", "Die Datei \"%1\" enthält ein Dokument der Art „%2“. Dieses "
                                                       "Fenster öffnet nur Dokumente der Art „%3“.")
        .arg(AFileName, AKind, AOwnKind);
}

// True when AContent begins as a picture file does: PNG, JPEG, BMP, GIF or TIFF. The signatures
// only, not Qt's image plugins: those take some text files for pictures (XPM, PBM, SVG).
bool IsPicture(const QByteArray& AContent)
{
    static constexpr std::string_view CSignatures[] = {std::string_view("\x89PNG\r\n\x1A\n", 8),
                                                       "\xFF\xD8\xFF",
                                                       "GIF87a",
                                                       "GIF89a",
                                                       std::string_view("II*\0", 4),
                                                       std::string_view("MM\0*", 4)};
    const std::string_view Bytes(AContent.constData(), std::size_t(AContent.size()));
    if (std::any_of(std::begin(CSignatures), std::end(CSignatures),
                    [Bytes](std::string_view ASignature) { return Bytes.starts_with(ASignature); }))
        return true;
    // "BM" alone starts words too; a bitmap's info header follows with one of its known sizes.
    if (!Bytes.starts_with("BM") || Bytes.size() < 18)
        return false;
    const auto Byte = [Bytes](std::size_t AIndex) { return std::uint32_t(static_cast<unsigned char>(Bytes[AIndex])); };
    const std::uint32_t HeaderSize = Byte(14) | Byte(15) << 8 | Byte(16) << 16 | Byte(17) << 24;
    return HeaderSize == 12 || HeaderSize == 40 || HeaderSize == 52 || HeaderSize == 56 || HeaderSize == 108 ||
           HeaderSize == 124;
}

[[noreturn]] void RaisePicture(const QString& AFileName)
{
    RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" ist ein Bild, kein Dokument."), AFileName);
}

// The first bytes of the file, as much as tells a picture or a document's kind; none when the
// file cannot be read.
QByteArray FileHead(const QString& AFileName)
{
    QFile File(AFileName);
    if (!QFileInfo(AFileName).isFile() || !File.open(QIODevice::ReadOnly))
        return {};
    return File.read(64 * 1024);
}

// Raises a message for a file that is a picture or a document of this program, where values
// were asked for; nothing for any other file.
void RefuseOtherContent(const QString& AFileName)
{
    const QByteArray Head = FileHead(AFileName);
    if (IsPicture(Head))
        RaisePicture(AFileName);
    if (const QString Kind = DocumentKindOfContent(Head); !Kind.isEmpty())
        throw EPlotInfoFileError(QCoreApplication::translate("DocumentFile",
                                                             "Die Datei \"%1\" enthält keine Daten, sondern ein "
                                                             "Dokument der Art „%2“.")
                                     .arg(AFileName, Kind)
                                     .toStdString());
}

void RefuseIrregular(const QString& AFileName)
{
    // QFileInfo follows links: a link to a regular file is a regular file.
    const QFileInfo info(AFileName);
    if (info.exists() && !info.isFile())
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "\"%1\" ist keine gewöhnliche Datei."), AFileName);
}

// The state of the open file on disk, without its content's hash; none when it cannot be asked.
std::optional<TDocumentFileState> FileState(const QFile& AFile)
{
    struct stat status
    {
    };
    if (::fstat(AFile.handle(), &status) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec& ATime)
    { return std::int64_t(ATime.tv_sec) * 1000000000 + std::int64_t(ATime.tv_nsec); };
    return TDocumentFileState{AFile.fileName(),
                              std::uint64_t(status.st_dev),
                              std::uint64_t(status.st_ino),
                              std::int64_t(status.st_size),
                              nanoseconds(status.st_mtim),
                              nanoseconds(status.st_ctim)};
}

void OpenForReading(QFile& AFile)
{
    RefuseIrregular(AFile.fileName());
    if (!AFile.open(QIODevice::ReadOnly))
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht geöffnet werden:"),
                       AFile.fileName(), AFile.errorString());
}

// A file's content is hashed in pieces of this size, so that a file read piece by piece, which
// needs no more memory than a piece, has the hash of the same content read whole.
constexpr qsizetype CHashPiece = qsizetype(1) << 20;

std::size_t WithPiece(std::size_t AHash, QByteArrayView APiece)
{
    return qHashMulti(0, AHash, qHash(APiece));
}

std::size_t ContentHash(QByteArrayView AContent)
{
    std::size_t Hash = 0;
    for (qsizetype Start = 0; Start < AContent.size(); Start += CHashPiece)
        Hash = WithPiece(Hash, AContent.sliced(Start, std::min(CHashPiece, AContent.size() - Start)));
    return Hash;
}

// The state of the file open in AFile, its content read piece by piece for the hash; none when it
// cannot be read or changed while it was read.
std::optional<TDocumentFileState> StateReadFrom(QFile& AFile)
{
    const std::optional<TDocumentFileState> Before = FileState(AFile);
    if (!Before)
        return std::nullopt;
    QByteArray Piece(CHashPiece, Qt::Uninitialized);
    std::size_t Hash = 0;
    for (bool Ended = false; !Ended;)
    {
        // A piece is filled whole, whatever a read hands over, so that pieces fall where the
        // hash of the whole content puts them.
        qsizetype Filled = 0;
        while (Filled < CHashPiece)
        {
            const qint64 Read = AFile.read(Piece.data() + Filled, CHashPiece - Filled);
            if (Read < 0)
                return std::nullopt;
            if (Read == 0)
            {
                Ended = true;
                break;
            }
            Filled += qsizetype(Read);
        }
        if (Filled > 0)
            Hash = WithPiece(Hash, QByteArrayView(Piece.constData(), Filled));
    }
    if (FileState(AFile) != Before)
        return std::nullopt;
    TDocumentFileState State = *Before;
    State.ContentHash = Hash;
    return State;
}
} // namespace

EForeignDocument::EForeignDocument(const QString& AKind, const QString& AOwnKind)
    : Exception(ForeignDocumentMessage(QString(), AKind, AOwnKind).toStdString()), FKind(AKind), FOwnKind(AOwnKind)
{
}

QString EForeignDocument::MessageFor(const QString& AFileName) const
{
    return ForeignDocumentMessage(AFileName, FKind, FOwnKind);
}

QByteArray ReadDocumentFile(const QString& AFileName, std::optional<TDocumentFileState>* AState)
{
    RemoveLeftoverCopies(AFileName);
    QFile file(AFileName);
    OpenForReading(file);
    const std::optional<TDocumentFileState> before = AState != nullptr ? FileState(file) : std::nullopt;
    // Read at the file's size: readAll reserves twice what a file holds, which for a text file of
    // hundreds of megabytes is more than the whole reading needs besides. What a file that grows
    // meanwhile (or has no size, as some system files) holds beyond, readAll still takes.
    QByteArray content;
    if (const qint64 size = file.size(); size > 0)
    {
        content = QByteArray(size, Qt::Uninitialized);
        // In pieces, each moving the progress: a file of hundreds of megabytes takes a while.
        constexpr qint64 CPiece = qint64{1} << 24;
        qint64 done = 0;
        for (qint64 read = 0; done < size; done += read)
        {
            read = file.read(content.data() + done, std::min(CPiece, size - done));
            if (read <= 0)
                break;
            ReportWorkProgress(double(done + read) / double(size));
        }
        content.resize(done);
    }
    content += file.readAll();
    if (file.error() != QFileDevice::NoError)
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht gelesen werden:"), AFileName,
                       file.errorString());
    if (AState != nullptr)
    {
        *AState = before.has_value() && FileState(file) == before ? before : std::nullopt;
        if (*AState)
            (*AState)->ContentHash = ContentHash(content);
    }
    return content;
}

std::optional<TDocumentFileState> CurrentDocumentFileState(const QString& AFileName)
{
    QFile File(AFileName);
    if (!QFileInfo(AFileName).isFile() || !File.open(QIODevice::ReadOnly))
        return std::nullopt;
    return StateReadFrom(File);
}

std::optional<TDocumentFileState> DocumentFileStateWhile(const QString& AFileName, const std::function<void()>& ARead)
{
    RemoveLeftoverCopies(AFileName);
    QFile File(AFileName);
    OpenForReading(File);
    const std::optional<TDocumentFileState> Before = FileState(File);
    ARead();
    // Read by its name once more: a file put in its place meanwhile is another inode.
    std::optional<TDocumentFileState> After = CurrentDocumentFileState(AFileName);
    if (!Before || !After)
        return std::nullopt;
    TDocumentFileState Read = *Before;
    Read.ContentHash = After->ContentHash;
    return Read == *After ? After : std::nullopt;
}

bool IsSameFile(const QString& AFirst, const QString& ASecond)
{
    if (AFirst == ASecond)
        return true;
    if (AFirst.isEmpty() || ASecond.isEmpty())
        return false;
    const QFileInfo first(AFirst);
    const QFileInfo second(ASecond);
    // Files that do not exist have no canonical path; their absolute paths still tell.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

namespace
{
// The records of the program. Documents are made and freed on the interface's thread; the lock
// only keeps a stray one made elsewhere from tearing the list.
std::mutex GRecordsLock;
std::vector<TDocumentFileRecord*> GRecords;

std::vector<TDocumentFileRecord*> Records()
{
    const std::lock_guard lock(GRecordsLock);
    return GRecords;
}

bool IsRecord(const TDocumentFileRecord* ARecord)
{
    const std::lock_guard lock(GRecordsLock);
    return std::find(GRecords.begin(), GRecords.end(), ARecord) != GRecords.end();
}
} // namespace

TDocumentFileRecord::TDocumentFileRecord(TFileLost AOnFileLost) : FOnFileLost(std::move(AOnFileLost))
{
    const std::lock_guard lock(GRecordsLock);
    GRecords.push_back(this);
}

TDocumentFileRecord::~TDocumentFileRecord()
{
    const std::lock_guard lock(GRecordsLock);
    std::erase(GRecords, this);
}

void TDocumentFileRecord::WriteOwn(const QString& AFileName, const std::function<void()>& AWrite)
{
    FWritingOwn = true;
    std::optional<TDocumentFileState> Written;
    try
    {
        // Read back where it was written: once AWrite has returned the file has its new content,
        // and a cancel that comes later finds nothing that checks for it.
        RunLongWork(lwkSave,
                    [&]
                    {
                        AWrite();
                        Written = CurrentDocumentFileState(AFileName);
                    });
    }
    catch (...)
    {
        FWritingOwn = false;
        throw;
    }
    FWritingOwn = false;
    NoteRead(AFileName, std::move(Written));
}

void TDocumentFileRecord::NoteRead(const QString& AFileName, std::optional<TDocumentFileState> AState)
{
    FFileName = AFileName;
    FState = std::move(AState);
}

void TDocumentFileRecord::TellWritten(const QString& AFileName)
{
    // The file is read once for all holders that noted it, and only when one did.
    std::optional<std::optional<TDocumentFileState>> Read;
    // A holder told may change what others hold (a window's caption, its commands); one freed
    // meanwhile is passed by.
    for (TDocumentFileRecord* Record : Records())
    {
        if (!IsRecord(Record) || Record->FWritingOwn || !Record->FOnFileLost)
            continue;
        if (Record->FState && IsSameFile(Record->FState->FileName, AFileName))
        {
            if (!Read)
                Read = CurrentDocumentFileState(AFileName);
            if (Record->HoldsNotedBytes(*Read))
                continue;
        }
        Record->FOnFileLost(AFileName);
    }
}

TFileFate TDocumentFileRecord::TellChangedElsewhere(const QString& AFileName)
{
    if (AFileName.isEmpty())
        return ffUnchanged;
    // Two windows of one file read it once between them.
    std::optional<std::optional<TDocumentFileState>> Read;
    TFileFate Found = ffUnchanged;
    for (TDocumentFileRecord* Record : Records())
    {
        if (!IsRecord(Record) || !Record->FOnFileLost)
            continue;
        const TFileFate Fate = Record->Fate(AFileName, Read);
        if (Fate == ffUnchanged)
            continue;
        if (Found == ffUnchanged)
            Found = Fate;
        Record->FOnFileLost(AFileName);
    }
    return Found;
}

TFileFate TDocumentFileRecord::Fate(const QString& AFileName) const
{
    std::optional<std::optional<TDocumentFileState>> Read;
    return Fate(AFileName, Read);
}

TFileFate TDocumentFileRecord::Fate(const QString& AFileName,
                                    std::optional<std::optional<TDocumentFileState>>& ARead) const
{
    if (FFileName.isEmpty() || !IsSameFile(FFileName, AFileName))
        return ffUnchanged;
    // QFileInfo follows links: a link whose file is gone is gone as well.
    const QFileInfo Info(FFileName);
    if (!Info.exists())
        return ffGone;
    if (!Info.isFile())
        return ffNoFile;
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly))
        return ffUnreadable;
    // Noted without its bytes, the file may hold anything but what the holder shows.
    if (!FState)
        return ffChanged;
    const std::optional<TDocumentFileState> Now = FileState(File);
    if (!Now)
        return ffUnreadable;
    // Another size tells at once. The same size may hide other bytes, written within the same tick
    // of the file system's clock or by a program that keeps the times, and other times may hide
    // the same bytes (touched, copied back, given other permissions): only the content tells.
    if (Now->Size != FState->Size)
        return ffChanged;
    File.close();
    if (!ARead)
        ARead = CurrentDocumentFileState(FFileName);
    // Opened a moment ago, a file that cannot be read whole now is being written.
    return HoldsNotedBytes(*ARead) ? ffUnchanged : ffChanged;
}

bool TDocumentFileRecord::HoldsNotedBytes(const std::optional<TDocumentFileState>& ARead) const
{
    if (!FState || !ARead || ARead->Size != FState->Size || ARead->ContentHash != FState->ContentHash)
        return false;
    // Read under the name another record holds: the file is the same, its name may be spelt otherwise.
    TDocumentFileState Taken = *ARead;
    Taken.FileName = FState->FileName;
    FState = std::move(Taken);
    return true;
}

void WriteDocumentFile(const QString& AFileName, const std::function<void(QIODevice&)>& AWrite)
{
    RefuseIrregular(AFileName);
    RemoveLeftoverCopies(AFileName);
    QSaveFile file(AFileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
    {
        const int cause = errno;
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht zum Schreiben geöffnet werden:"),
                       AFileName, OpenFailureReason(file, AFileName, cause));
    }
    KeepModeAndOwner(file, AFileName);
    // Without commit() the temporary file is discarded and the old file stays untouched.
    try
    {
        AWrite(file);
    }
    catch (const EWriteError& AError)
    {
        // A full disk or a lost drive: the device knows why.
        RaiseSaveError(AFileName, WriteFailureReason(file, AError.Cause()));
    }
    // A cancel up to here leaves the old file untouched.
    CheckWorkCancelled();
    CommitSaveFile(file, AFileName);
}

void WriteDocumentBytes(const QString& AFileName, const QByteArray& ABytes)
{
    WriteDocumentFile(AFileName,
                      [&ABytes](QIODevice& AFile)
                      {
                          errno = 0;
                          if (AFile.write(ABytes) != ABytes.size())
                              throw EWriteError("Stream write error", errno);
                      });
}

void RaiseNoData(const QString& AFileName)
{
    RefuseOtherContent(AFileName);
    RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" enthält keine Daten."), AFileName);
}

bool IsBlankLine(std::string_view ALine)
{
    return ALine.find_first_not_of(" \t") == std::string_view::npos;
}

void LoadDocumentContent(const QString& AFileName, const QByteArray& AContent, const std::function<void()>& ALoad)
{
    // A reader would quote the picture's bytes as the place where the file is damaged.
    if (IsPicture(AContent))
        RaisePicture(AFileName);
    try
    {
        ALoad();
    }
    catch (const EForeignDocument& AError)
    {
        throw EPlotInfoFileError(AError.MessageFor(AFileName).toStdString());
    }
    catch (const EReadError&)
    {
        if (AContent.isEmpty())
            RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" ist leer."), AFileName);
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" ist unvollständig."), AFileName);
    }
    catch (const std::exception& AError)
    {
        // The streamer's errors say where the file is damaged and what is wrong there.
        const auto* place = dynamic_cast<const TFilePlace*>(&AError);
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht geladen werden:"), AFileName,
                       place == nullptr ? QString::fromStdString(AError.what())
                                        : QCoreApplication::translate("DocumentFile", "%1: „%2“")
                                              .arg(QString::fromStdString(place->Explanation()),
                                                   ExcerptAround(AContent, place->Position())));
    }
}
