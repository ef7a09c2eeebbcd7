// What every save does beyond writing its bytes: it reaches the disk before it replaces the old
// file, and a save the system refuses says why in the interface language. Documents, texts and
// both spreadsheet formats share one way of saving; each is driven through its own entry.

#include "Model/Base/DocumentFile.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Strain/PlotInfoFry.h"
#include "i18n/LanguageManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The flushes to the disk while a save is watched: whether the flushed file was a folder, its
// inode, and the inode the saved file's name led to at that moment (0 for none).
struct TFlush
{
    bool Folder = false;
    ino_t Inode = 0;
    ino_t TargetInode = 0;
};

struct TFlushWatch
{
    bool Active = false;
    QByteArray Target;
    std::vector<TFlush> Flushes;
    // The first flush of a file that is no folder fails with this cause (0: none fails).
    int FailFileFlushWith = 0;
    // The same for the first flush of a folder.
    int FailFolderFlushWith = 0;
};

TFlushWatch GWatch;

ino_t InodeOf(const QByteArray& APath)
{
    struct stat status
    {
    };
    return ::stat(APath.constData(), &status) == 0 ? status.st_ino : 0;
}

// Records the flush of ADescriptor; false when it is to fail.
bool Watch(int ADescriptor)
{
    if (!GWatch.Active)
        return true;
    struct stat status
    {
    };
    ::fstat(ADescriptor, &status);
    const bool folder = S_ISDIR(status.st_mode);
    GWatch.Flushes.push_back({folder, status.st_ino, InodeOf(GWatch.Target)});
    int& failWith = folder ? GWatch.FailFolderFlushWith : GWatch.FailFileFlushWith;
    if (failWith == 0)
        return true;
    errno = std::exchange(failWith, 0);
    return false;
}

// A disk that fills up during a write into the folder Folder: the first write of more than one
// byte to a file there takes half of its bytes, the next one is refused with ENOSPC, and later
// writes find room again, as in the last block of a full disk that was half free.
struct TFillingDisk
{
    QByteArray Folder;
    int Step = 0; // 0: off; 1: the half write is due; 2: the refusal is due
};

TFillingDisk GFilling;

bool IsFileInFillingFolder(int ADescriptor)
{
    char path[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(ADescriptor);
    const ssize_t length = ::readlink(link.constData(), path, sizeof path - 1);
    return length > GFilling.Folder.size() && QByteArray(path, int(length)).startsWith(GFilling.Folder + "/");
}

template <class TFunction> TFunction* SystemFunction(const char* AName)
{
    return reinterpret_cast<TFunction*>(::dlsym(RTLD_NEXT, AName));
}
} // namespace

// The C library's flushes, watched: this program's code and Qt's call these in place of the
// library's while the test executable runs. A flush leaves no trace a test could read otherwise.
extern "C" int fsync(int ADescriptor)
{
    static auto* const system = SystemFunction<int(int)>("fsync");
    return Watch(ADescriptor) ? system(ADescriptor) : -1;
}

extern "C" int fdatasync(int ADescriptor)
{
    static auto* const system = SystemFunction<int(int)>("fdatasync");
    return Watch(ADescriptor) ? system(ADescriptor) : -1;
}

namespace
{
// Set in a child process: the process dies as a kill would take it, at the rename that gives a
// save's written copy the file's name.
bool GDieAtRename = false;
} // namespace

// The C library's rename, watched likewise.
extern "C" int rename(const char* AFrom, const char* ATo)
{
    static auto* const system = SystemFunction<int(const char*, const char*)>("rename");
    if (GDieAtRename)
        ::_exit(9);
    return system(AFrom, ATo);
}

extern "C" ssize_t write(int ADescriptor, const void* ABuffer, size_t ACount)
{
    static auto* const system = SystemFunction<ssize_t(int, const void*, size_t)>("write");
    if (GFilling.Step == 0 || !IsFileInFillingFolder(ADescriptor))
        return system(ADescriptor, ABuffer, ACount);
    if (GFilling.Step == 1 && ACount > 1)
    {
        GFilling.Step = 2;
        return system(ADescriptor, ABuffer, ACount / 2);
    }
    if (GFilling.Step == 2)
    {
        GFilling.Step = 0;
        errno = ENOSPC;
        return -1;
    }
    return system(ADescriptor, ABuffer, ACount);
}

namespace
{
struct TSaveKind
{
    const char* Name;
    const char* FileName;
    std::function<void(const QString&)> Save;
};

void SaveNextWorkbook(const QString& AFileName)
{
    static int count = 0;
    TWorkbook workbook;
    workbook.Sheet(0).WriteNumber(0, 0, ++count);
    SaveWorkbook(workbook, AFileName);
}

// Each kind of file through its own entry; each save writes other bytes than the one before.
std::vector<TSaveKind> SaveKinds()
{
    return {
        {"document", "marker.fry",
         [](const QString& AFileName)
         {
             static int count = 0;
             TPlotInfoFry document;
             for (int i = 0; i <= count; ++i)
                 document.Add(TFryMarker::Create(10 * i, 20, 3));
             ++count;
             document.SaveToFile(AFileName);
         }},
        {"text", "result.txt",
         [](const QString& AFileName)
         {
             static QByteArray text("Ergebnis\n");
             text += "weiter\n";
             WriteDocumentBytes(AFileName, text);
         }},
        {"xlsx", "table.xlsx", SaveNextWorkbook},
        {"ods", "table.ods", SaveNextWorkbook},
    };
}

QByteArray Bytes(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The message of the error ASave raises; empty when it raises none.
std::string SaveError(const std::function<void()>& ASave)
{
    try
    {
        ASave();
    }
    catch (const Exception& E)
    {
        return E.what();
    }
    return {};
}

// Runs ASave in the interface language ALanguage and gives its error message.
std::string SaveErrorIn(const char* ALanguage, const std::function<void()>& ASave)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    manager.ChangeLanguage(QString::fromLatin1(ALanguage));
    const std::string message = SaveError(ASave);
    manager.ChangeLanguage(previous);
    return message;
}

// The file of the kind in the folder, saved once.
QString SavedOnce(const TSaveKind& AKind, const QTemporaryDir& ADir)
{
    const QString fileName = ADir.filePath(QString::fromLatin1(AKind.FileName));
    AKind.Save(fileName);
    return fileName;
}

// A save over the file saved once, made in German and in English, each with the fault AArm sets
// up (given the file's name) before it; no fault is left behind.
struct TFailedSave
{
    QString FileName;
    QByteArray Before; // the file's bytes before the saves
    std::string German;
    std::string English;
};

TFailedSave FailedSave(const TSaveKind& AKind, const QTemporaryDir& ADir,
                       const std::function<void(const QString&)>& AArm)
{
    TFailedSave result;
    result.FileName = SavedOnce(AKind, ADir);
    result.Before = Bytes(result.FileName);
    AArm(result.FileName);
    result.German = SaveErrorIn("de", [&] { AKind.Save(result.FileName); });
    AArm(result.FileName);
    result.English = SaveErrorIn("en", [&] { AKind.Save(result.FileName); });
    GWatch = {};
    GFilling = {};
    return result;
}
} // namespace

TEST(SaveFile, TheDataReachesTheDiskBeforeTheNameAndTheFolderAfter)
{
    // A power cut after a save could leave an empty file or the old one: the folder entry of the
    // new name was not flushed at all.
    for (const TSaveKind& kind : SaveKinds())
    {
        SCOPED_TRACE(kind.Name);
        QTemporaryDir dir;
        const QString fileName = SavedOnce(kind, dir);
        GWatch = {true, QFile::encodeName(fileName), {}, 0};
        kind.Save(fileName);
        GWatch.Active = false;
        const ino_t saved = InodeOf(GWatch.Target);
        const ino_t folder = InodeOf(QFile::encodeName(dir.path()));
        bool dataBeforeName = false;
        bool folderAfterName = false;
        for (const TFlush& flush : GWatch.Flushes)
        {
            dataBeforeName |= !flush.Folder && flush.Inode == saved && flush.TargetInode != saved;
            folderAfterName |= flush.Folder && flush.Inode == folder && flush.TargetInode == saved;
        }
        EXPECT_TRUE(dataBeforeName);
        EXPECT_TRUE(folderAfterName);
    }
}

TEST(SaveFile, AFlushTheDiskRefusesKeepsTheOldFileAndSaysWhy)
{
    // Qt's commit flushes the data too but renames whatever the flush says: a drive that had lost
    // the bytes held the new name on them, and the save reported success.
    for (const TSaveKind& kind : SaveKinds())
    {
        SCOPED_TRACE(kind.Name);
        QTemporaryDir dir;
        const auto [fileName, old, german, english] =
            FailedSave(kind, dir,
                       [](const QString& AFileName) {
                           GWatch = {true, QFile::encodeName(AFileName), {}, EIO};
                       });
        EXPECT_NE(german.find("\"" + fileName.toStdString() +
                              "\" konnte nicht gespeichert werden: "
                              "Ein-/Ausgabefehler des Datenträgers"),
                  std::string::npos)
            << german;
        EXPECT_NE(
            english.find("\"" + fileName.toStdString() + "\" could not be saved: input/output error of the drive"),
            std::string::npos)
            << english;
        EXPECT_EQ(Bytes(fileName), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(kind.FileName)});
    }
}

TEST(SaveFile, ADiskThatFillsUpIsNamedAsTheCauseAlthoughWritingOnSucceeds)
{
    // Writing on to find the cause found room in the last block and no cause: "Unknown error".
    for (const TSaveKind& kind : SaveKinds())
    {
        SCOPED_TRACE(kind.Name);
        QTemporaryDir dir;
        const auto [fileName, old, german, english] =
            FailedSave(kind, dir,
                       [&dir](const QString&) {
                           GFilling = {QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()), 1};
                       });
        EXPECT_NE(
            german.find("\"" + fileName.toStdString() + "\" konnte nicht gespeichert werden: der Datenträger ist voll"),
            std::string::npos)
            << german;
        EXPECT_NE(english.find("\"" + fileName.toStdString() + "\" could not be saved: the disk is full"),
                  std::string::npos)
            << english;
        EXPECT_EQ(Bytes(fileName), old);
    }
}

TEST(SaveFile, AFolderFlushTheDiskRefusesSaysTheFileWasSaved)
{
    // The new file had its name already: "could not be saved" sent the user looking for a file
    // that was there, with the new bytes.
    for (const TSaveKind& kind : SaveKinds())
    {
        SCOPED_TRACE(kind.Name);
        QTemporaryDir dir;
        const auto [fileName, old, german, english] =
            FailedSave(kind, dir,
                       [](const QString& AFileName) {
                           GWatch = {true, QFile::encodeName(AFileName), {}, 0, EIO};
                       });
        EXPECT_EQ(german, "Die Datei \"" + fileName.toStdString() +
                              "\" wurde gespeichert, könnte aber einen Stromausfall nicht überstehen: "
                              "Ein-/Ausgabefehler des Datenträgers");
        EXPECT_EQ(english, "The file \"" + fileName.toStdString() +
                               "\" was saved but may not survive a power cut: input/output error of the drive");
        EXPECT_NE(Bytes(fileName), old);
    }
}

namespace
{
// Runs AScene in a child process and gives what it returns; nothing where it returns nothing (the
// child could not be set up as the scene needs) or the child gives no answer.
std::optional<std::string> InChildProcess(const std::function<std::optional<std::string>()>& AScene)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(pipe[0]);
        const std::optional<std::string> result = AScene();
        const std::string answer = result ? "+" + *result : "-";
        [[maybe_unused]] const auto written = ::write(pipe[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string answer;
    char buffer[512];
    pollfd wait{pipe[0], POLLIN, 0};
    while (::poll(&wait, 1, 30000) > 0)
    {
        const auto count = ::read(pipe[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (answer.empty() || answer[0] != '+')
        return std::nullopt;
    return answer.substr(1);
}

// Runs AScene in a child process that sees the folder AFolder as a small file system of its own
// (64 KB, in memory) and gives what it writes to its descriptor; nothing where this process may
// not make such a file system (it needs the right to mount, which the superuser of a container
// may lack). Nobody else sees that file system, and it goes with the child.
std::optional<std::string> InSmallFileSystem(const QString& AFolder, const std::function<std::string()>& AScene)
{
    const QByteArray folder = QFile::encodeName(AFolder);
    return InChildProcess(
        [&]() -> std::optional<std::string>
        {
            if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") == 0)
                return AScene();
            return std::nullopt;
        });
}

// Runs AScene in a child process without the superuser's right to write anywhere (as "nobody"
// when this process is the superuser) and gives what it returns; nothing where that user cannot
// be taken on.
std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& AScene)
{
    return InChildProcess(
        [&]() -> std::optional<std::string>
        {
            if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0))
                return AScene();
            return std::nullopt;
        });
}

// The file's bytes after the scene, then the save's message.
std::string ContentAndMessage(const QString& AFileName, const std::string& AMessage)
{
    return Bytes(AFileName).toStdString() + "|" + AMessage;
}
} // namespace

TEST(SaveFile, WhatTheSystemRefusesIsSaidInTheInterfaceLanguage)
{
    // A read-only file system showed Qt's English "Existing file ... is not writable", which
    // hides the cause; a full disk and a missing folder spoke the C library's English.
    const struct
    {
        const char* Name;
        bool Existing;
        bool ReadOnly;
        int Kilobytes; // written beside the file before the save; the old file takes 4 more
        const char* German;
        const char* English;
    } rows[] = {
        {"read-only, over a file", true, true, 0, "das Dateisystem ist schreibgeschützt",
         "the file system is read-only"},
        {"read-only, a new file", false, true, 0, "das Dateisystem ist schreibgeschützt",
         "the file system is read-only"},
        {"full", true, false, 60, "der Datenträger ist voll", "the disk is full"},
    };
    bool ran = false;
    for (const TSaveKind& kind : SaveKinds())
        for (const auto& row : rows)
            for (const char* language : {"de", "en"})
            {
                SCOPED_TRACE(std::string(kind.Name) + ", " + row.Name + ", " + language);
                QTemporaryDir dir;
                const QString fileName = dir.filePath(QString::fromLatin1(kind.FileName));
                const std::optional<std::string> result = InSmallFileSystem(
                    dir.path(),
                    [&]
                    {
                        if (row.Existing)
                        {
                            QFile file(fileName);
                            if (!file.open(QIODevice::WriteOnly) || file.write("alt") != 3)
                                return std::string("the old file could not be written");
                        }
                        QFile filler(dir.filePath(QStringLiteral("filler")));
                        if (!filler.open(QIODevice::WriteOnly) ||
                            filler.write(QByteArray(row.Kilobytes * 1024, 'x')) != row.Kilobytes * 1024)
                            return std::string("the filler could not be written");
                        filler.close();
                        if (row.ReadOnly && ::mount(nullptr, QFile::encodeName(dir.path()).constData(), nullptr,
                                                    MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                            return std::string("no remount");
                        return ContentAndMessage(fileName, SaveErrorIn(language, [&] { kind.Save(fileName); }));
                    });
                if (!result)
                    continue;
                ran = true;
                const std::string content = row.Existing ? "alt" : "";
                ASSERT_EQ(result->substr(0, content.size() + 1), content + "|") << *result;
                const std::string message = result->substr(content.size() + 1);
                EXPECT_NE(message.find(fileName.toStdString()), std::string::npos) << message;
                EXPECT_NE(message.find(std::string(": ") + (language == std::string("de") ? row.German : row.English)),
                          std::string::npos)
                    << message;
            }
    if (!ran)
        GTEST_SKIP() << "this process may not mount a file system of its own";
}

TEST(SaveFile, AMissingFolderIsNamedAsTheCause)
{
    QTemporaryDir dir;
    for (const TSaveKind& kind : SaveKinds())
    {
        SCOPED_TRACE(kind.Name);
        const QString fileName = dir.filePath(QStringLiteral("fehlt/") + QString::fromLatin1(kind.FileName));
        EXPECT_NE(SaveErrorIn("de", [&] { kind.Save(fileName); }).find(": der Ordner existiert nicht"),
                  std::string::npos);
        EXPECT_NE(SaveErrorIn("en", [&] { kind.Save(fileName); }).find(": the folder does not exist"),
                  std::string::npos);
    }
}

// /proc is there but takes no new file, and the system answers "no such file": the message said
// "the folder does not exist".
TEST(SaveFile, AFolderThatTakesNoFileIsNotCalledMissing)
{
    for (const TSaveKind& kind : SaveKinds())
    {
        SCOPED_TRACE(kind.Name);
        const QString fileName = QStringLiteral("/proc/") + QString::fromLatin1(kind.FileName);
        const std::string german = SaveErrorIn("de", [&] { kind.Save(fileName); });
        EXPECT_NE(german.find(": im Ordner \"/proc\" lässt sich keine Datei anlegen ("), std::string::npos) << german;
        const std::string english = SaveErrorIn("en", [&] { kind.Save(fileName); });
        EXPECT_NE(english.find(": no file can be created in the folder \"/proc\" ("), std::string::npos) << english;
        EXPECT_EQ(english.find("does not exist"), std::string::npos) << english;
    }
}

TEST(SaveFile, AFolderThatRefusesNewFilesIsNamed)
{
    // The message said the file "cannot be opened for writing: no permission", where the file was
    // writable and the folder was not.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("nur-lesen"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | enter | QFileDevice::ReadOther));
    bool ran = false;
    for (const TSaveKind& kind : SaveKinds())
    {
        SCOPED_TRACE(kind.Name);
        const QString fileName = folder + "/" + QString::fromLatin1(kind.FileName);
        ASSERT_TRUE(QFile::setPermissions(folder, all | enter));
        {
            QFile old(fileName);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("alt");
        }
        ASSERT_TRUE(QFile::setPermissions(fileName, all));
        ASSERT_TRUE(QFile::setPermissions(
            folder, (all & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)) | enter));
        const std::optional<std::string> messages = AsOrdinaryUser(
            [&] {
                return SaveErrorIn("de", [&] { kind.Save(fileName); }) + "\n" +
                       SaveErrorIn("en", [&] { kind.Save(fileName); });
            });
        ASSERT_TRUE(QFile::setPermissions(folder, all | enter));
        if (!messages)
            continue;
        ran = true;
        const std::string file = fileName.toStdString();
        EXPECT_EQ(*messages, "Die Datei \"" + file + "\" kann nicht zum Schreiben geöffnet werden: im Ordner \"" +
                                 folder.toStdString() + "\" lässt sich keine Datei anlegen (keine Berechtigung)\n" +
                                 "The file \"" + file + "\" cannot be opened for writing: no file can be created " +
                                 "in the folder \"" + folder.toStdString() + "\" (permission denied)");
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("alt"));
    }
    if (!ran)
        GTEST_SKIP() << "no user without the right to write anywhere can be taken on";
}

TEST(SaveFile, ASaveKeepsTheFilesModeAndItsOwnerAndGroupWhereItMay)
{
    // The superuser's save made a read-only file (444) writable (644), one without any right
    // (000) readable and writable for the owner (600), and gave every file the superuser's owner.
    const bool superuser = ::geteuid() == 0;
    for (const TSaveKind& kind : SaveKinds())
        for (const mode_t mode : {mode_t(0444), mode_t(0000), mode_t(0640), mode_t(0751), mode_t(0602)})
        {
            // Others may not save over a file they may not write.
            if (!superuser && (mode & S_IWUSR) == 0)
                continue;
            SCOPED_TRACE(std::string(kind.Name) + ", mode " + QString::number(mode, 8).toStdString());
            QTemporaryDir dir;
            const QString fileName = SavedOnce(kind, dir);
            const QByteArray name = QFile::encodeName(fileName);
            // Only the superuser may give a file away; others keep their own.
            const uid_t owner = superuser ? 65534 : ::geteuid();
            const gid_t group = superuser ? 65534 : ::getegid();
            ASSERT_EQ(::chown(name.constData(), owner, group), 0);
            ASSERT_EQ(::chmod(name.constData(), mode), 0);
            const QByteArray before = Bytes(fileName);
            EXPECT_EQ(SaveError([&] { kind.Save(fileName); }), "");
            struct stat status
            {
            };
            ASSERT_EQ(::stat(name.constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, mode);
            EXPECT_EQ(status.st_uid, owner);
            EXPECT_EQ(status.st_gid, group);
            ASSERT_EQ(::chmod(name.constData(), 0600), 0);
            EXPECT_NE(Bytes(fileName), before) << "saved";
        }
}

// Killed between naming its written copy and giving it the file's name, a save left a whole copy
// beside the intact old file ("t.hd.KMjJqu"), found once among kills placed at each system call.
// The copy is named as the program's own, and the next save or reading of the file removes it;
// what another process that runs may still be renaming, and the user's own files, stay.
TEST(SaveFile, ACopyLeftByAKilledSaveGoesWithTheNextSaveOrReading)
{
    for (const TSaveKind& kind : SaveKinds())
        for (const bool bySave : {true, false})
        {
            SCOPED_TRACE(std::string(kind.Name) + (bySave ? ", removed by a save" : ", removed by a reading"));
            QTemporaryDir dir;
            const QString fileName = SavedOnce(kind, dir);
            const QByteArray old = Bytes(fileName);
            const QString base = QFileInfo(fileName).fileName();
            const auto copies = [&] {
                return QDir(dir.path())
                    .entryList({base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name);
            };
            EXPECT_EQ(InChildProcess(
                          [&]() -> std::optional<std::string>
                          {
                              GDieAtRename = true;
                              kind.Save(fileName);
                              return "the save went through";
                          }),
                      std::nullopt);
            EXPECT_EQ(Bytes(fileName), old) << "the old file is intact";
            const QStringList left = copies();
            ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(left[0].startsWith(base + QStringLiteral(".vlt-save-"))) << left[0].toStdString();
            EXPECT_GT(QFileInfo(dir.filePath(left[0])).size(), 0);

            // A save under way in a process that runs (this one, the first process), and the user's
            // own files of names alike.
            const QStringList kept{base + QStringLiteral(".vlt-save-1-abcdef"),
                                   base + QStringLiteral(".vlt-save-") + QString::number(::getpid()) +
                                       QStringLiteral("-abcdef"),
                                   base + QStringLiteral(".vlt-save-notes"), base + QStringLiteral(".bak")};
            for (const QString& name : kept)
            {
                QFile file(dir.filePath(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("eigen");
            }
            if (bySave)
                kind.Save(fileName);
            else
                ReadDocumentFile(fileName);
            QStringList expected = kept;
            expected.sort();
            EXPECT_EQ(copies(), expected);
        }
}
