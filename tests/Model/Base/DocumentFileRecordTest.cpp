// What a document knows of its file between its load or save and its next save: whether another
// window or program wrote the file meanwhile.

#include "Model/Base/DocumentFile.h"
#include "Model/Strain/PlotInfoFry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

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
    // Which file the save then goes to.
    const char* SaveTo;
    bool Changed;
};

const TChange CChanges[] = {
    {"Untouched", [](const QDir&) {}, "a", false},
    // Written within the same tick of the file system's clock, at the same size: only the bytes
    // tell.
    {"SameSizeRewrittenInPlace", [](const QDir& ADir) { Write(ADir.filePath("a"), "12345x"); }, "a", true},
    {"Appended", [](const QDir& ADir) { Write(ADir.filePath("a"), "123456 and more"); }, "a", true},
    {"ReplacedByRename", [](const QDir& ADir) { Replace(ADir.filePath("a"), "123456"); }, "a", true},
    // Nothing to overwrite: the save takes nothing from anyone.
    {"Removed", [](const QDir& ADir) { QFile::remove(ADir.filePath("a")); }, "a", false},
    {"AnotherFile", [](const QDir& ADir) { Write(ADir.filePath("b"), "other"); }, "b", false},
    {"TheSameFileByAnotherName", [](const QDir& ADir) { Write(ADir.filePath("a"), "12345x"); }, "sub/../a", true},
};

class DocumentFileRecord : public testing::TestWithParam<TChange>
{
};

TEST_P(DocumentFileRecord, TellsAFileChangedSinceItWasReadOrWritten)
{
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
            Record.NoteRead(State);
        }
        ASSERT_FALSE(Record.ChangedElsewhere(Name));
        GetParam().Change(Folder);
        EXPECT_EQ(Record.ChangedElsewhere(Folder.filePath(GetParam().SaveTo)), GetParam().Changed);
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

// The document notes its file on every load and save; its own save is no change by another, its
// later changes in memory are none either, and what another program writes is one.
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

    Writer.SetDataIsUnsavedAndSignal(true);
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

} // namespace
