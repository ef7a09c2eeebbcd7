// What a document knows of its file between its load or save and its next save: whether another
// window or program wrote the file meanwhile.

#include "Model/Base/DocumentFile.h"
#include "Model/Base/LongWork.h"
#include "Model/Strain/PlotInfoFry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

void Write(const QString& AFileName, const QByteArray& ABytes)
{
    QFile File(AFileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(File.write(ABytes), ABytes.size());
}

// Another program replaces the file as careful programs do: a new file renamed over it.
void Replace(const QString& AFileName, const QByteArray& ABytes)
{
    QSaveFile File(AFileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(ABytes);
    ASSERT_TRUE(File.commit());
}

struct TChange
{
    const char* Name;
    // What happens to the file "a" (or the folder) after the record noted it.
    std::function<void(const QDir&)> Change;
    // Which file the check, or the save, then goes to.
    const char* SaveTo;
    TFileFate Fate;
};

const TChange CChanges[] = {
    {"Untouched", [](const QDir&) {}, "a", ffUnchanged},
    // Written within the same tick of the file system's clock, at the same size: only the bytes
    // tell.
    {"SameSizeRewrittenInPlace", [](const QDir& ADir) { Write(ADir.filePath("a"), "12345x"); }, "a", ffChanged},
    {"Appended", [](const QDir& ADir) { Write(ADir.filePath("a"), "123456 and more"); }, "a", ffChanged},
    {"ReplacedByRename", [](const QDir& ADir) { Replace(ADir.filePath("a"), "654321"); }, "a", ffChanged},
    // Other times, another inode or other permissions, the same bytes: the file holds what it held.
    {"ReplacedByRenameWithTheSameBytes", [](const QDir& ADir) { Replace(ADir.filePath("a"), "123456"); }, "a",
     ffUnchanged},
    {"Touched",
     [](const QDir& ADir)
     {
         QFile File(ADir.filePath("a"));
         ASSERT_TRUE(File.open(QIODevice::ReadWrite));
         ASSERT_TRUE(File.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
     },
     "a", ffUnchanged},
    {"MadeReadOnly", [](const QDir& ADir) { ASSERT_TRUE(QFile::setPermissions(ADir.filePath("a"), QFile::ReadOwner)); },
     "a", ffUnchanged},
    // Nothing to overwrite: the save takes nothing from anyone; but what was read is in no file.
    {"Removed", [](const QDir& ADir) { QFile::remove(ADir.filePath("a")); }, "a", ffGone},
    {"MovedAway", [](const QDir& ADir) { QFile::rename(ADir.filePath("a"), ADir.filePath("b")); }, "a", ffGone},
    {"ReplacedByAFolder",
     [](const QDir& ADir)
     {
         QFile::remove(ADir.filePath("a"));
         ASSERT_TRUE(ADir.mkdir("a"));
     },
     "a", ffNoFile},
    {"MadeUnreadable", [](const QDir& ADir) { ASSERT_TRUE(QFile::setPermissions(ADir.filePath("a"), {})); }, "a",
     ffUnreadable},
    {"AnotherFile", [](const QDir& ADir) { Write(ADir.filePath("b"), "other"); }, "b", ffUnchanged},
    {"TheSameFileByAnotherName", [](const QDir& ADir) { Write(ADir.filePath("a"), "12345x"); }, "sub/../a",
     ffChanged},
};

class DocumentFileRecord : public testing::TestWithParam<TChange>
{
};

TEST_P(DocumentFileRecord, TellsWhatBecameOfAFileSinceItWasReadOrWritten)
{
    // Root reads every file, whatever its permissions say.
    if (GetParam().Fate == ffUnreadable && ::geteuid() == 0)
        GTEST_SKIP() << "run as root";
    for (const bool Written : {false, true})
    {
        SCOPED_TRACE(Written ? "written" : "read");
        QTemporaryDir Dir;
        const QDir Folder(Dir.path());
        ASSERT_TRUE(Folder.mkdir("sub"));
        const QString Name = Folder.filePath("a");
        TDocumentFileRecord Record;
        if (Written)
        {
            WriteDocumentBytes(Name, "123456");
            Record.NoteWritten(Name);
        }
        else
        {
            Write(Name, "123456");
            std::optional<TDocumentFileState> State;
            ReadDocumentFile(Name, &State);
            Record.NoteRead(Name, State);
        }
        ASSERT_EQ(Record.Fate(Name), ffUnchanged);
        GetParam().Change(Folder);
        const QString Checked = Folder.filePath(GetParam().SaveTo);
        EXPECT_EQ(Record.Fate(Checked), GetParam().Fate);
        // A save asks only before it overwrites other bytes.
        EXPECT_EQ(Record.ChangedElsewhere(Checked), GetParam().Fate == ffChanged);
        // Found unchanged under new times, the file is so the next time as well.
        EXPECT_EQ(Record.Fate(Checked), GetParam().Fate);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, DocumentFileRecord, testing::ValuesIn(CChanges),
                         [](const testing::TestParamInfo<TChange>& AInfo) { return std::string(AInfo.param.Name); });

TEST(DocumentFileRecord, WithoutANoteNothingCountsAsChanged)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a");
    Write(Name, "123");
    EXPECT_FALSE(TDocumentFileRecord().ChangedElsewhere(Name));
}

// A file noted without its state (it changed while it was read) may hold anything but what its
// holder shows: it counts as changed while it is there, and says what became of it when it went.
// Taken for unchanged, a workbook whose state was not noted closed without a question.
TEST(DocumentFileRecord, AFileNotedWithoutItsStateCountsAsChanged)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a");
    Write(Name, "123");
    TDocumentFileRecord Record;
    Record.NoteRead(Name, std::nullopt);
    EXPECT_EQ(Record.Fate(Name), ffChanged);
    EXPECT_TRUE(Record.ChangedElsewhere(Name));
    EXPECT_EQ(Record.Fate(Dir.filePath("b")), ffUnchanged) << "another file";
    ASSERT_TRUE(QFile::remove(Name));
    EXPECT_EQ(Record.Fate(Name), ffGone);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("a"));
    EXPECT_EQ(Record.Fate(Name), ffNoFile);
}

// The state of a file read by a helper program is noted around that reading: a file changed or
// replaced meanwhile has none. The state is the one the file is read in whole, read in pieces.
TEST(DocumentFileRecord, TheStateOfAFileReadByAnotherProgramIsTheOneItWasReadIn)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a");
    // More than one piece of the reading, and not a whole number of them.
    QByteArray Bytes(3 * 1024 * 1024 + 17, 'x');
    Write(Name, Bytes);
    std::optional<TDocumentFileState> Whole;
    ReadDocumentFile(Name, &Whole);
    ASSERT_TRUE(Whole);
    EXPECT_EQ(CurrentDocumentFileState(Name), Whole);
    EXPECT_EQ(DocumentFileStateWhile(Name, [] {}), Whole);
    EXPECT_EQ(DocumentFileStateWhile(Name, [&] { Write(Name, "other"); }), std::nullopt);
    EXPECT_EQ(DocumentFileStateWhile(Name, [&] { Replace(Name, "replaced"); }), std::nullopt);
    EXPECT_THROW(DocumentFileStateWhile(Dir.filePath("missing"), [] { FAIL() << "read without a file"; }),
                 EPlotInfoFileError);
}

// The document notes its file on every load and save; its own save is no change by another, its
// later changes in memory are none either, and other data written by another document or program
// are one.
TEST(DocumentFileRecord, ADocumentKnowsWhetherItsFileChangedBehindItsBack)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a.fry");
    TPlotInfoFry Document;
    Document.Reset();
    EXPECT_FALSE(Document.FileChangedElsewhere(Name));
    Document.SaveToFile(Name);
    EXPECT_FALSE(Document.FileChangedElsewhere(Name));
    Document.SetDataIsUnsavedAndSignal(true);
    EXPECT_FALSE(Document.FileChangedElsewhere(Name)) << "its own changes are not on disk yet";

    TPlotInfoFry Other;
    Other.LoadFromFile(Name);
    EXPECT_FALSE(Other.FileChangedElsewhere(Name));
    Other.SetBaseLineShow(!Other.BaseLineShow());
    Other.SaveToFile(Name);
    EXPECT_TRUE(Document.FileChangedElsewhere(Name)) << "the other document's save";
    EXPECT_FALSE(Other.FileChangedElsewhere(Name));

    Document.SaveToFile(Name);
    EXPECT_TRUE(Other.FileChangedElsewhere(Name));
    Other.LoadFromFile(Name);
    EXPECT_FALSE(Other.FileChangedElsewhere(Name)) << "read again, it holds what the file holds";

    // A load that fails keeps what the document knew of its own file.
    const QString Damaged = Dir.filePath("damaged.fry");
    Write(Damaged, "no document");
    EXPECT_ANY_THROW(Other.LoadFromFile(Damaged));
    EXPECT_EQ(Other.FileName(), Name);
    Document.SetBaseLineShow(!Document.BaseLineShow());
    Document.SaveToFile(Name);
    EXPECT_TRUE(Other.FileChangedElsewhere(Name));
}

} // namespace

namespace
{

// A file the program writes for one document, or for an export, no longer holds what another
// document that shows it holds: that one is marked unsaved at once, so that closing it asks. The
// writer itself, and documents of other files or of none (a New after the file), stay as they are.
TEST(DocumentFileRecord, AFileTheProgramWritesMarksEveryOtherDocumentThatShowsIt)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a.fry");
    TPlotInfoFry Writer;
    Writer.Reset();
    Writer.SaveToFile(Name);
    TPlotInfoFry Reader;
    Reader.LoadFromFile(Name);
    TPlotInfoFry Renewed;
    Renewed.LoadFromFile(Name);
    Renewed.Reset();
    TPlotInfoFry Other;
    Other.SaveToFile(Dir.filePath("b.fry"));
    int Signals = 0;
    Reader.FileStatusHasChanged().RegisterCallback(
        &Signals, [&Signals](int, TObject*) { ++Signals; }, 0);

    Writer.SetBaseLineShow(!Writer.BaseLineShow());
    Writer.SaveToFile(Name);
    EXPECT_FALSE(Writer.DataIsUnsaved());
    EXPECT_TRUE(Reader.DataIsUnsaved());
    EXPECT_EQ(Signals, 1) << "the window shows the mark at once";
    EXPECT_FALSE(Renewed.DataIsUnsaved());
    EXPECT_FALSE(Other.DataIsUnsaved());

    // Another name of the same file, and an export (a picture, a text) written over it.
    Reader.SaveToFile(Name);
    Writer.SetDataIsUnsavedAndSignal(false);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("sub"));
    WriteDocumentBytes(Dir.filePath("sub/../a.fry"), "exported");
    EXPECT_TRUE(Reader.DataIsUnsaved());
    EXPECT_TRUE(Writer.DataIsUnsaved());
    EXPECT_FALSE(Other.DataIsUnsaved());
    Reader.FileStatusHasChanged().UnregisterCallback(&Signals, 0);
}

// A save or an export runs away from the window's thread; the other windows of the file hear of it
// on the thread that started it, once it has ended, whether it ended well or not.
TEST(DocumentFileRecord, OtherHoldersHearOfAFileWrittenAwayFromTheirThreadOnTheirOwn)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a.fry");
    TPlotInfoFry Writer;
    TPlotInfoFry Reader;
    std::vector<std::thread::id> Heard;
    Reader.FileStatusHasChanged().RegisterCallback(
        &Heard, [&Heard](int, TObject*) { Heard.push_back(std::this_thread::get_id()); }, 0);
    const TLongWorkRunner Outer = SetLongWorkRunner(
        [](TLongWorkKind, const TLongWork& AWork)
        {
            std::exception_ptr Failure;
            std::thread Worker(
                [&]
                {
                    try
                    {
                        AWork();
                    }
                    catch (...)
                    {
                        Failure = std::current_exception();
                    }
                });
            Worker.join();
            if (Failure)
                std::rethrow_exception(Failure);
        });
    const struct
    {
        const char* Name;
        std::function<void()> Write;
    } Cases[] = {
        {"save",
         [&]
         {
             Writer.SetBaseLineShow(!Writer.BaseLineShow());
             Writer.SaveToFile(Name);
         }},
        {"export", [&] { RunLongWork(lwkPicture, [&] { WriteDocumentBytes(Name, "exported"); }); }},
        {"export failing after the write",
         [&]
         {
             EXPECT_THROW(RunLongWork(lwkPicture,
                                      [&]
                                      {
                                          WriteDocumentBytes(Name, "exported again");
                                          throw std::runtime_error("later step");
                                      }),
                          std::runtime_error);
         }},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Writer.SaveToFile(Name);
        Reader.LoadFromFile(Name);
        Heard.clear();
        Case.Write();
        EXPECT_TRUE(Reader.DataIsUnsaved());
        EXPECT_EQ(Heard, std::vector<std::thread::id>{std::this_thread::get_id()});
    }
    SetLongWorkRunner(Outer);
    Reader.FileStatusHasChanged().UnregisterCallback(&Heard, 0);
}

// Three documents of one file: a save of the same data leaves the file holding what the other two
// hold, and marks neither; a save of other data marks both.
TEST(DocumentFileRecord, ASaveOfTheSameBytesMarksNoOtherDocumentOfTheFile)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a.fry");
    TPlotInfoFry First;
    First.Reset();
    First.SaveToFile(Name);
    TPlotInfoFry Second;
    Second.LoadFromFile(Name);
    TPlotInfoFry Third;
    Third.LoadFromFile(Name);

    First.SaveToFile(Name);
    Second.SaveToFile(Name);
    EXPECT_FALSE(First.DataIsUnsaved());
    EXPECT_FALSE(Second.DataIsUnsaved());
    EXPECT_FALSE(Third.DataIsUnsaved());
    EXPECT_FALSE(Third.FileChangedElsewhere(Name));

    Third.SetBaseLineShow(!Third.BaseLineShow());
    Third.SaveToFile(Name);
    EXPECT_TRUE(First.DataIsUnsaved());
    EXPECT_TRUE(Second.DataIsUnsaved());
    EXPECT_FALSE(Third.DataIsUnsaved());
}

// What another program does to the file is found when a window is about to let its data go: the
// holders of a file changed, deleted or replaced by a folder are told and learn what became of
// it; those of an untouched, touched or copied-back file are not.
TEST(DocumentFileRecord, TellChangedElsewhereSaysWhatBecameOfTheFile)
{
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    const QString Name = Folder.filePath("a.fry");
    TPlotInfoFry Document;
    Document.SaveToFile(Name);
    const QByteArray Bytes = Document.SaveToBytes();
    Replace(Name, Bytes);
    EXPECT_EQ(TDocumentFileRecord::TellChangedElsewhere(Name), ffUnchanged);
    EXPECT_FALSE(Document.DataIsUnsaved());

    ASSERT_TRUE(QFile::remove(Name));
    EXPECT_EQ(TDocumentFileRecord::TellChangedElsewhere(Name), ffGone);
    EXPECT_TRUE(Document.DataIsUnsaved());

    Document.SaveToFile(Name);
    ASSERT_TRUE(QFile::remove(Name));
    ASSERT_TRUE(Folder.mkdir("a.fry"));
    EXPECT_EQ(TDocumentFileRecord::TellChangedElsewhere(Name), ffNoFile);
    EXPECT_TRUE(Document.DataIsUnsaved());
    EXPECT_EQ(TDocumentFileRecord::TellChangedElsewhere(QString()), ffUnchanged);
}

// What another program writes is found when a window is about to let its data go: the holders of
// the changed file are told, those of an untouched one are not.
TEST(DocumentFileRecord, AFileChangedByAnotherProgramIsToldToItsHoldersWhenAsked)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a.fry");
    TPlotInfoFry Document;
    Document.SaveToFile(Name);
    TPlotInfoFry Untouched;
    Untouched.SaveToFile(Dir.filePath("b.fry"));
    TDocumentFileRecord::TellChangedElsewhere(Name);
    EXPECT_FALSE(Document.DataIsUnsaved());

    Write(Name, "another program");
    EXPECT_FALSE(Document.DataIsUnsaved()) << "no file watching";
    TDocumentFileRecord::TellChangedElsewhere(Dir.filePath("b.fry"));
    EXPECT_FALSE(Document.DataIsUnsaved());
    TDocumentFileRecord::TellChangedElsewhere(Name);
    EXPECT_TRUE(Document.DataIsUnsaved());
    EXPECT_FALSE(Untouched.DataIsUnsaved());
}

// Windows that show one file, by any spelling of its name, are told alike, from one read of it.
TEST(DocumentFileRecord, EveryHolderOfAFileIsToldByWhicheverNameItHolds)
{
    QTemporaryDir Dir;
    const QDir Folder(Dir.path());
    ASSERT_TRUE(Folder.mkdir("sub"));
    const QString Name = Folder.filePath("a.fry");
    TPlotInfoFry First;
    First.SaveToFile(Name);
    TPlotInfoFry Second;
    Second.LoadFromFile(Folder.filePath("sub/../a.fry"));
    TDocumentFileRecord::TellChangedElsewhere(Name);
    EXPECT_FALSE(First.DataIsUnsaved());
    EXPECT_FALSE(Second.DataIsUnsaved());

    Write(Name, "another program");
    TDocumentFileRecord::TellChangedElsewhere(Name);
    EXPECT_TRUE(First.DataIsUnsaved());
    EXPECT_TRUE(Second.DataIsUnsaved());
}

// A save reads its file back for the note in the same long work that writes it, away from the
// window's thread: what another program writes once that work has ended, before the window goes
// on, is a change the note finds, for a document's save and a workbook's alike.
TEST(DocumentFileRecord, ASaveNotesItsFileInTheLongWorkThatWritesIt)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("a.fry");
    TPlotInfoFry Document;
    TDocumentFileRecord Record;
    const struct
    {
        const char* Name;
        std::function<void()> Save;
        std::function<bool()> ChangedElsewhere;
    } Cases[] = {
        {"Document", [&] { Document.SaveToFile(Name); }, [&] { return Document.FileChangedElsewhere(Name); }},
        {"Record", [&] { Record.WriteOwn(Name, [&] { WriteDocumentBytes(Name, "written"); }); },
         [&] { return Record.ChangedElsewhere(Name); }},
    };
    std::vector<TLongWorkKind> Kinds;
    const TLongWorkRunner Outer = SetLongWorkRunner(
        [&](TLongWorkKind AKind, const TLongWork& AWork)
        {
            Kinds.push_back(AKind);
            AWork();
            Write(Name, "another program");
        });
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Kinds.clear();
        Case.Save();
        EXPECT_EQ(Kinds, std::vector<TLongWorkKind>{lwkSave});
        EXPECT_TRUE(Case.ChangedElsewhere());
    }
    SetLongWorkRunner(Outer);
}

} // namespace
