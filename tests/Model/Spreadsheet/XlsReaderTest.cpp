/*
 * Tests the reading of .xls workbooks through a separate helper process that sends the cells back
 * as a byte stream of records. The first group builds such streams in memory with TXlsStreamWriter
 * and feeds them to TXlsStreamReader in pieces, whole or broken. The second runs LoadWorkbook and
 * WorkbookFromBytes against the real helper or a shell script put in its place, to see how damage,
 * crashes, silence and a cancel come out. The chosen helper is state shared between tests, so the
 * fixture puts the built one back after each of its tests. The last group compares files from
 * office programs, cell by cell, with tables of expected values.
 */
#include "HeapPeak.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Spreadsheet/XlsStream.h"
#include "SpreadsheetTestSupport.h"
#include "TestFixtures.h"
#include "i18n/LanguageManager.h"

#include "Mathematik/WorkProgress.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <thread>

namespace
{
const QString CWorkbookXls = QStringLiteral(VLT_FIXTURES "/spreadsheet/workbook.xls");

// A stream as the helper writes it, built with the helper's own writer.
std::string StreamOf(const std::function<void(TXlsStreamWriter&)>& AWrite)
{
    std::string Stream;
    // The writer hands its bytes to the callback and each piece is copied on at once, so the
    // string holds the stream in the order of the calls. AWrite has to call End itself: nothing
    // here closes the stream, and a stream without its end record is refused.
    TXlsStreamWriter Writer([&](std::string_view APiece) { Stream.append(APiece); });
    AWrite(Writer);
    return Stream;
}

std::string SampleStream()
{
    // Three sheets are begun and one is dropped, so a reader must end with two: the first with
    // seven cells, then the unnamed one at index 1. The values are picked to get lost in a
    // careless transfer.
    return StreamOf(
        [](TXlsStreamWriter& AStream)
        {
            AStream.Sheet("Messungen äöü");
            AStream.Text(0, 0, "Quarz <&> \"Ader\"");
            // Negative zero compares equal to zero, so the test that reads it back has to look at
            // the sign bit.
            AStream.Number(1, 0, -0.0);
            // The smallest positive double; going through a rounded decimal text or a float could
            // turn it into zero.
            AStream.Number(1, 1, 5e-324);
            // Rows and columns count from 0, so this is the last cell of a sheet of 1,048,576 rows
            // and 16,384 columns.
            AStream.Number(1048575, 16383, std::numeric_limits<double>::quiet_NaN());
            AStream.Text(2, 0, "2024-02-29T14:30:00", vtDate);
            AStream.Number(2, 1, 0.25, vtPercent);
            AStream.Text(2, 2, "#DIV/0!", vtError);
            AStream.Progress(0.5);
            // A sheet that turned out damaged goes with its cells.
            AStream.Sheet("beschädigt");
            AStream.Number(0, 0, 1);
            AStream.DropSheet();
            AStream.Sheet("");
            // Longer than 65,536 bytes, so that even the largest fixed piece size used below
            // splits this text between two calls of Feed.
            AStream.Text(3, 2, std::string(70000, 'x'));
            AStream.Note("Hinweis");
            AStream.Note(std::string(3, '\n'));
            AStream.End();
        });
}

// Reads the stream in pieces of the given size.
TWorkbook ReadStream(std::string_view AStream, std::size_t APiece, std::size_t ABudget = CDefaultCellBudget,
                     TSpreadsheetNotes* ANotes = nullptr)
{
    // A new workbook already holds one empty sheet. It has to go first, or the sheets of the
    // stream would start at index 1 and the counts would be one too high.
    TWorkbook Workbook;
    Workbook.RemoveAllSheets();
    TXlsStreamReader Reader(Workbook, ABudget);
    // APiece must not be 0, or the loop would never advance. substr shortens the last piece to
    // what is left, and an empty stream never reaches Feed, so that Finish alone has to miss the
    // data.
    for (std::size_t At = 0; At < AStream.size(); At += APiece)
        Reader.Feed(AStream.substr(At, APiece));
    // Feed cannot tell a stream that was cut off from one whose rest is still to come; only this
    // call says that nothing follows. The notes are taken after it, so a stream that fails leaves
    // ANotes untouched.
    Reader.Finish();
    if (ANotes)
        *ANotes = Reader.Notes();
    return Workbook;
}

// An .xls with one byte of the fixture changed (which made the reading library used before ours
// overrun a heap block): the first sheet's records now run into the bytes after them.
QByteArray DamagedXls()
{
    QByteArray Bytes = FileBytes(CWorkbookXls);
    EXPECT_GT(Bytes.size(), 1768);
    Bytes[1768] = static_cast<char>(0xFF);
    return Bytes;
}
} // namespace

TEST(XlsStream, ReadsBackWhatTheWriterWroteInPiecesOfAnySize)
{
    const std::string Stream = SampleStream();
    // One byte at a time splits every number and length in the stream, 7 keeps falling out of step
    // with fields of 4 and 8 bytes, 65,536 breaks only the long text, and the last size gives the
    // stream in a single call.
    for (const std::size_t Piece : {std::size_t(1), std::size_t(7), std::size_t(65536), Stream.size()})
    {
        SCOPED_TRACE(Piece);
        TSpreadsheetNotes Notes;
        const TWorkbook Workbook = ReadStream(Stream, Piece, CDefaultCellBudget, &Notes);
        EXPECT_EQ(Notes, (TSpreadsheetNotes{"Hinweis", "\n\n\n"}));
        ASSERT_EQ(Workbook.SheetCount(), 2);
        const TWorksheet& First = Workbook.Sheet(0);
        EXPECT_EQ(First.Name(), "Messungen äöü");
        EXPECT_EQ(First.CellCount(), 7u);
        ASSERT_NE(First.FindCell(0, 0), nullptr);
        EXPECT_EQ(First.FindCell(0, 0)->Text, "Quarz <&> \"Ader\"");
        ASSERT_NE(First.FindCell(1, 0), nullptr);
        EXPECT_TRUE(std::signbit(First.FindCell(1, 0)->Number));
        ASSERT_NE(First.FindCell(1, 1), nullptr);
        EXPECT_EQ(First.FindCell(1, 1)->Number, 5e-324);
        ASSERT_NE(First.FindCell(1048575, 16383), nullptr);
        // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
        EXPECT_TRUE(std::isnan(First.FindCell(1048575, 16383)->Number));
        // Each cell keeps its value type, and only its own.
        for (const auto& [Col, Type] : {std::pair(0, vtDate), std::pair(1, vtPercent), std::pair(2, vtError)})
        {
            ASSERT_NE(First.FindCell(2, Col), nullptr);
            EXPECT_EQ(First.FindCell(2, Col)->Type, Type);
        }
        EXPECT_EQ(First.FindCell(2, 1)->Number, 0.25);
        EXPECT_EQ(First.FindCell(1, 1)->Type, vtPlain);
        // The dropped sheet has left no gap: the sheet begun after it takes index 1, and its empty
        // name is kept.
        EXPECT_EQ(Workbook.Sheet(1).Name(), "");
        ASSERT_NE(Workbook.Sheet(1).FindCell(3, 2), nullptr);
        EXPECT_EQ(Workbook.Sheet(1).FindCell(3, 2)->Text, std::string(70000, 'x'));
    }
}

TEST(XlsStream, TheBytesOfTextsCountAgainstTheBudget)
{
    // A shared text of an .xls arrives once for each cell that shows it: 10 KB in 1,000 cells are
    // within a budget of 10,000 cells, their 10 MB are not.
    const std::string Stream = StreamOf(
        [](TXlsStreamWriter& AStream)
        {
            AStream.Sheet("T");
            // 1,000 rows of 10,000 bytes are 10,000,000 bytes. By count alone, one sheet and 1,000
            // cells would fit easily into the budget of 10,000, so the refusal below can only come
            // from the size of the texts.
            const std::string Long(10000, 'x');
            for (int Row = 0; Row < 1000; ++Row)
                AStream.Text(Row, 0, Long);
            AStream.End();
        });
    EXPECT_THROW(ReadStream(Stream, 1 << 20, 10000), ESpreadsheet);
    EXPECT_EQ(ReadStream(Stream, 1 << 20).Sheet(0).CellCount(), 1000u);
}

TEST(XlsStream, AnythingButAWholeStreamRaisesTheError)
{
    // The cuts below move byte by byte through the first 200 bytes, where the records are short,
    // and then in steps of 997 through the long text, which keeps the number of readings small.
    // Size stays below the full length, since the whole stream must not fail.
    const std::string Stream = SampleStream();
    // Cut off anywhere: the reader waits for the rest and then misses it.
    for (std::size_t Size = 0; Size < Stream.size(); Size += (Size < 200 ? 1 : 997))
        EXPECT_NE(ErrorOf([&] { ReadStream(std::string_view(Stream).substr(0, Size), 5); }).find("beschädigt"),
                  std::string::npos)
            << "cut at " << Size;

    // The first 8 bytes of a real stream serve as the header, so that the cases built on it get
    // past the start and fail at the record they are about.
    const std::string Header = Stream.substr(0, 8);
    // Gives the four bytes of a number with the lowest first, as the stream holds them: 1048576,
    // which is 0x100000, becomes 00 00 10 00.
    auto U32 = [](std::uint32_t AValue)
    {
        std::string Bytes;
        for (int Shift = 0; Shift < 32; Shift += 8)
            Bytes.push_back(static_cast<char>(AValue >> Shift & 0xFF));
        return Bytes;
    };
    const std::string Sheet = "S" + U32(1) + "A";
    const std::string Encrypted = "die Datei ist verschlüsselt";
    // The eight bytes of a cell's number. They are built by count because a string made from a
    // plain literal would end at the first zero byte.
    const std::string Double(8, '\0');
    struct TCase
    {
        const char* Name;
        std::string Bytes;
        // A part of the message expected, not the whole of it.
        const char* Reason;
    };
    // The literals are joined with + where a hexadecimal escape comes before an E: written as one,
    // "\x01E" would take the E as a further digit of the escape. Row 0x80000000 does not fit a
    // signed 32-bit int and counts as damage, while 1048576 fits but lies one past the last row,
    // 1048575, and gets the message about a place outside the sheet.
    const std::vector<TCase> Cases{
        {"empty", "", "beschädigt"},
        {"not ours", "PK\x03\x04 and more bytes", "beschädigt"},
        {"unknown record", Header + Sheet + "Z", "beschädigt"},
        {"cell before any sheet", Header + "N" + U32(0) + U32(0) + Double + "E", "beschädigt"},
        {"sheet dropped before any", Header + "D" + "E", "beschädigt"},
        {"sheet dropped twice", Header + Sheet + "D" + "D" + "E", "beschädigt"},
        {"cell after a dropped sheet", Header + Sheet + "D" + "N" + U32(0) + U32(0) + Double + "E", "beschädigt"},
        {"note longer than allowed", Header + "M" + U32(CXlsStreamMaxText + 1), "beschädigt"},
        {"text longer than allowed", Header + "S" + U32(CXlsStreamMaxText + 1), "beschädigt"},
        {"length of four gigabytes", Header + Sheet + "T" + U32(0) + U32(0) + U32(0xFFFFFFFF), "beschädigt"},
        {"value type before no cell", Header + Sheet + "K\x01" + "E", "beschädigt"},
        {"value type twice", Header + Sheet + "K\x01K\x01" + "N" + U32(0) + U32(0) + Double + "E", "beschädigt"},
        {"value type of no kind", Header + Sheet + "K\x63" + "N" + U32(0) + U32(0) + Double + "E", "beschädigt"},
        {"row beyond any int", Header + Sheet + "N" + U32(0x80000000) + U32(0) + Double + "E", "beschädigt"},
        {"row beyond the sheet", Header + Sheet + "N" + U32(1048576) + U32(0) + Double + "E", "außerhalb"},
        {"column beyond the sheet", Header + Sheet + "T" + U32(0) + U32(16384) + U32(1) + "x" + "E", "außerhalb"},
        {"bytes after the end", Header + Sheet + "E" + "S", "beschädigt"},
        {"failure reported", Header + Sheet + "F" + U32(static_cast<std::uint32_t>(Encrypted.size())) + Encrypted,
         "verschlüsselt"},
        {"failure without reason", Header + "F" + U32(0), "ungültiger Inhalt"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Whole, and byte by byte: a length that cannot be right is refused before its bytes come.
        for (const std::size_t Piece : {Case.Bytes.size() + 1, std::size_t(1)})
        {
            const std::string Message = ErrorOf([&] { ReadStream(Case.Bytes, Piece); });
            EXPECT_NE(Message.find(Case.Reason), std::string::npos) << Message;
        }
    }

    // The cell budget counts sheets and cells, as the readers in the program do.
    const std::string Small = StreamOf(
        [](TXlsStreamWriter& AStream)
        {
            AStream.Sheet("A");
            AStream.Text(0, 0, "Quarz");
            AStream.Number(1, 0, 1);
            AStream.Sheet("B");
            AStream.Number(0, 0, 2);
            AStream.End();
        });
    // Two sheets and three cells make 5, which a budget of 5 just admits and a budget of 4
    // refuses.
    EXPECT_EQ(ReadStream(Small, Small.size(), 5).CellCount(), 3u);
    EXPECT_NE(ErrorOf([&] { ReadStream(Small, Small.size(), 4); }).find("mehr Zellen"), std::string::npos);
}

class XlsReaderProcess : public testing::Test
{
protected:
    // The tests below put scripts or missing files in the helper's place, and that setting
    // outlives the test. Without this, a later test would start a script whose folder has been
    // deleted.
    void TearDown() override { SetXlsReaderProgram(QStringLiteral(VLT_XLSREAD)); }

    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // A stand-in for the helper: a shell script that gets the file name as $1.
    QString FakeHelper(const QString& AName, const QByteArray& AScript)
    {
        // WriteFile has closed the script when it returns, which matters because Linux refuses to
        // run a file still open for writing. The execute permission has to be set as well, and a
        // second script of the same name replaces the first.
        const QString FileName = Path(AName);
        WriteFile(FileName, "#!/bin/sh\n" + AScript + "\n");
        QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return FileName;
    }

    // Each test gets its own fixture object and so an empty folder of its own, which is deleted
    // with its contents when the object goes.
    QTemporaryDir FFolder;
};

TEST_F(XlsReaderProcess, ADamagedSheetIsReportedByNameWhileTheOtherOpensAndTheProgramLivesOn)
{
    // The damaged sheet refused the whole workbook; the office programs open the intact one.
    const QByteArray Damaged = DamagedXls();
    const QString FileName = Path("damaged.xls");
    WriteFile(FileName, Damaged);
    const TSpreadsheetNotes Expected{
        "Ein Tabellenblatt ist beschädigt und fehlt:\nTabellenblatt \"Messungen\", vor der "
        "ersten Zelle: ein Eintrag hat die falsche Länge"};
    // The intact workbook has two sheets. With the first one missing from the damaged copy, its
    // second sheet moves up to index 0, which is why Sheet(0) is compared with Intact.Sheet(1)
    // below.
    const TWorkbook Intact = LoadWorkbook(CWorkbookXls);
    for (const bool FromBytes : {false, true})
    {
        SCOPED_TRACE(FromBytes);
        TSpreadsheetNotes Notes;
        const TWorkbook Workbook =
            FromBytes
                ? WorkbookFromBytes(std::string_view(Damaged.constData(), static_cast<std::size_t>(Damaged.size())),
                                    sfXls, FileName, CDefaultCellBudget, &Notes)
                : LoadWorkbook(FileName, CDefaultCellBudget, &Notes);
        EXPECT_EQ(Notes, Expected);
        ASSERT_EQ(Workbook.SheetCount(), 1);
        EXPECT_EQ(Workbook.Sheet(0).Name(), Intact.Sheet(1).Name());
        EXPECT_EQ(Workbook.Sheet(0).CellCount(), Intact.Sheet(1).CellCount());
    }
    // Found by fuzzing the library read before: a damaged compound file that never opens.
    const QString Underflow = QStringLiteral(VLT_FIXTURES "/spreadsheet/freexl-iconv-underflow.xls");
    // Only the start of the message is checked, up to the colon: it names the file by its full
    // path, whatever reason follows.
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Underflow); })
                  .find("Die Tabelle \"" + Underflow.toStdString() + "\" kann nicht gelesen werden: "),
              std::string::npos);
    // The helper still reads the intact file afterwards.
    EXPECT_EQ(LoadWorkbook(CWorkbookXls).SheetCount(), 2);
}

TEST_F(XlsReaderProcess, TheHelpersMessagesComeInTheInterfaceLanguage)
{
    const QString FileName = Path("damaged.xls");
    WriteFile(FileName, DamagedXls());
    TLanguageManagerNeu& Manager = LanguageManager();
    // The language holds for the whole program and other tests expect German messages, so the one
    // found here is put back before the results are compared.
    const QString Previous = Manager.CurrentLanguage();
    TSpreadsheetNotes English;
    TSpreadsheetNotes German;
    Manager.ChangeLanguage(QStringLiteral("en"));
    LoadWorkbook(FileName, CDefaultCellBudget, &English);
    // The text is made while the language is still English, so it has to be fetched before the
    // next change.
    const std::string EnglishError =
        ErrorOf([] { LoadWorkbook(QStringLiteral(VLT_FIXTURES "/spreadsheet/xls-boundsheet-offset-zero.xls")); });
    Manager.ChangeLanguage(QStringLiteral("de"));
    LoadWorkbook(FileName, CDefaultCellBudget, &German);
    Manager.ChangeLanguage(Previous);
    EXPECT_EQ(English, TSpreadsheetNotes{"One sheet is damaged and missing:\nsheet \"Messungen\", before the first "
                                         "cell: a record has the wrong length"});
    EXPECT_EQ(German, TSpreadsheetNotes{"Ein Tabellenblatt ist beschädigt und fehlt:\nTabellenblatt \"Messungen\", "
                                        "vor der ersten Zelle: ein Eintrag hat die falsche Länge"});
    // The message begins with a sentence that holds the path of the file, so only its end is
    // compared.
    EXPECT_TRUE(EnglishError.ends_with(": sheet \"S1\": the sheet is missing")) << EnglishError;
}

TEST_F(XlsReaderProcess, TheHelperIsLookedForBesideTheRunningProgram)
{
    // Where the build puts it beside the program, and where the program looks when nobody names it.
    EXPECT_EQ(QFileInfo(QStringLiteral(VLT_XLSREAD)).fileName(), QStringLiteral("vlt-xlsread"));
    // An empty name takes back any choice made before, and the lookup falls back to the folder of
    // the running program, here that of the test. TearDown names the built helper again.
    SetXlsReaderProgram({});
    EXPECT_EQ(XlsReaderProgram(), QCoreApplication::applicationDirPath() + QStringLiteral("/vlt-xlsread"));
}

TEST_F(XlsReaderProcess, TheFileNameReachesTheHelperUnchanged)
{
    // No shell between program and helper: quotes, spaces and $(...) are only characters.
    const QString FileName = Path(QStringLiteral("a b'\"$(touch x);*.xls"));
    ASSERT_TRUE(QFile::copy(CWorkbookXls, FileName));
    const TWorkbook Workbook = LoadWorkbook(FileName);
    ASSERT_EQ(Workbook.SheetCount(), 2);
    EXPECT_EQ(Workbook.Sheet(0).Name(), "Messungen");
    // Had a shell expanded the name, the command in $(...) would have made a file x in the current
    // folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

TEST_F(XlsReaderProcess, TheProgramLeavesTheFileToTheHelper)
{
    // A workbook with 64 MB of nothing behind it (a sparse file: no disk spent): only the helper
    // reads it; the program held the whole file before handing its name over.
    if (!HeapPeakCounts())
        GTEST_SKIP() << "no heap counter without the address sanitizer";
    const QString FileName = Path("large.xls");
    ASSERT_TRUE(QFile::copy(CWorkbookXls, FileName));
    ASSERT_TRUE(QFile::resize(FileName, qint64(64) << 20));
    int Sheets = 0;
    // Only the heap of this process is measured; what the helper takes while it reads belongs to
    // another process. The limit of 8 MB is an eighth of the file, so holding the file even once
    // would exceed it.
    const std::ptrdiff_t Peak = HeapPeakOf([&] { Sheets = LoadWorkbook(FileName).SheetCount(); });
    EXPECT_EQ(Sheets, 2);
    EXPECT_LT(Peak, 8 << 20);
}

TEST_F(XlsReaderProcess, AHelperThatFailsInAnyWayMeansADamagedFile)
{
    const std::string Whole = SampleStream();
    WriteFile(Path("whole.xls"), QByteArray::fromStdString(Whole));
    WriteFile(Path("cut.xls"), QByteArray::fromStdString(Whole.substr(0, Whole.size() / 2)));
    struct TCase
    {
        const char* Name;
        QString Program;
        QString File;
        const char* Reason;
    };
    // The two cases that send the whole stream and then crash or exit with 3 show that complete
    // data is not enough: the helper must also end normally with exit code 0. In the scripts, $$
    // is the process number of the shell, so each of them kills itself.
    const std::vector<TCase> Cases{
        {"helper missing", Path("no-such-helper"), Path("whole.xls"), "fehlt oder startet nicht"},
        {"helper not executable", CWorkbookXls, Path("whole.xls"), "fehlt oder startet nicht"},
        {"crash", FakeHelper("crash", "kill -SEGV $$"), Path("whole.xls"), "die Datei ist beschädigt"},
        {"crash after a whole stream", FakeHelper("late-crash", "cat \"$1\"; kill -ABRT $$"), Path("whole.xls"),
         "die Datei ist beschädigt"},
        {"exit code", FakeHelper("exit", "cat \"$1\"; exit 3"), Path("whole.xls"), "die Datei ist beschädigt"},
        {"stream cut off", FakeHelper("cat", "cat \"$1\""), Path("cut.xls"), "die Datei ist beschädigt"},
        {"no stream at all", FakeHelper("silent", "exit 0"), Path("whole.xls"), "die Datei ist beschädigt"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        SetXlsReaderProgram(Case.Program);
        const std::string Message = ErrorOf([&] { LoadWorkbook(Case.File); });
        EXPECT_NE(Message.find("Die Tabelle \"" + Case.File.toStdString() + "\" kann nicht gelesen werden: "),
                  std::string::npos)
            << Message;
        EXPECT_NE(Message.find(Case.Reason), std::string::npos) << Message;
    }
    // The stand-in that passes the whole stream on reads like the real helper.
    SetXlsReaderProgram(FakeHelper("cat", "cat \"$1\""));
    // The same stream as in the failing cases opens once the script ends with 0, so those failures
    // came from how the helper ended and not from the data.
    EXPECT_EQ(LoadWorkbook(Path("whole.xls")).SheetCount(), 2);
}

TEST_F(XlsReaderProcess, AHelperThatHangsIsStopped)
{
    // Half a stream, then silence: the reading ends after the silence allowed, not when the
    // helper would.
    const std::string Whole = SampleStream();
    WriteFile(Path("cut.xls"), QByteArray::fromStdString(Whole.substr(0, 100)));
    // exec turns the shell itself into the sleep. Otherwise sleep would be a child that lives on
    // after the shell is stopped and keeps the output pipe open.
    SetXlsReaderProgram(FakeHelper("hang", "cat \"$1\"; exec sleep 60"), 300);
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("cut.xls")); }).find("hängt"), std::string::npos);
    // The script sleeps for 60 seconds, so ending within 30 shows that the reading did not wait
    // for it.
    EXPECT_LT(Clock.elapsed(), 30000);
}

TEST_F(XlsReaderProcess, ACancelStopsAHelperThatIsStillReadingAndKeepsNothing)
{
    // The helper says how far it is, then reads on without a word, as on a long sheet: the cancel
    // comes through at once, not after the silence allowed or the helper's end.
    const std::string Whole = StreamOf(
        [](TXlsStreamWriter& AStream)
        {
            AStream.Sheet("Messungen");
            AStream.Number(0, 0, 1);
            AStream.Progress(0.25);
            AStream.End();
        });
    // The end record is a single byte. Without it the stream stops right after the progress
    // record, and the reader goes on waiting for more.
    WriteFile(Path("slow.xls"), QByteArray::fromStdString(Whole.substr(0, Whole.size() - 1)));
    // The silence allowed is set far above the time limits below, so that a quick end can only
    // come from the cancel and not from the check for a hanging helper.
    SetXlsReaderProgram(FakeHelper("slow", "cat \"$1\"; exec sleep 60"), 120000);
    TWorkProgress Progress;
    const TSpreadsheetNotes Earlier{"eine frühere Notiz"};
    TSpreadsheetNotes Notes = Earlier;
    // A plain bool is enough: the reading thread writes it, and this thread looks at it only after
    // join, which orders the two.
    bool Cancelled = false;
    std::thread Reading(
        [&]
        {
            // The scope is opened on the thread that does the reading, while the test thread keeps
            // hold of Progress to watch it and to ask for the cancel.
            const TWorkProgressScope Scope(&Progress);
            try
            {
                LoadWorkbook(Path("slow.xls"), CDefaultCellBudget, &Notes);
            }
            catch (const ECancelled&)
            {
                Cancelled = true;
            }
        });
    QElapsedTimer Clock;
    Clock.start();
    // Waiting for 0.25 makes sure that the helper has started and its records have arrived, so the
    // cancel falls into the silence after them and not before the start. The time limit keeps a
    // failing test from waiting forever.
    while (Progress.Fraction() < 0.25 && Clock.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Progress.Fraction(), 0.25);
    Progress.RequestCancel();
    Reading.join();
    EXPECT_TRUE(Cancelled);
    EXPECT_EQ(Notes, Earlier);
    EXPECT_LT(Clock.elapsed(), 30000);
}

namespace
{
// One line of the table that make_xls_from_office.py writes beside the office programs' files.
struct TOfficeCell
{
    int Sheet = 0;
    std::string SheetName;
    int Row = 0;
    int Col = 0;
    // Decides how Value is read: 'n' is a number, 't' the text itself, and any other letter means
    // the length of the text and its SHA-256 digest with a colon between them.
    char Kind = 't';
    std::string Value;
};

std::string Unescaped(const QByteArray& AField)
{
    std::string Result;
    for (qsizetype I = 0; I < AField.size(); ++I)
        if (AField[I] == '\\' && I + 1 < AField.size())
        {
            // Stepping past the escaped character here keeps it from being read again: in a\\nb
            // the first backslash takes the second, and the n after them stays a letter. A
            // backslash at the very end has nothing to escape and is kept.
            const char Next = AField[++I];
            Result += Next == 'n' ? '\n' : Next == 't' ? '\t' : Next;
        }
        else
            Result += AField[I];
    return Result;
}

// The expected cells by file.
std::map<std::string, std::vector<TOfficeCell>> OfficeCells()
{
    std::map<std::string, std::vector<TOfficeCell>> Result;
    for (const QByteArray& Line :
         FileBytes(QStringLiteral(VLT_FIXTURES "/spreadsheet/office-xls-expected.tsv")).split('\n'))
    {
        if (Line.isEmpty() || Line.startsWith('#'))
            continue;
        // Splitting before unescaping is what makes this work: tabs and line ends within a value
        // are written as \t and \n in the table, so a raw one is always a separator.
        const QList<QByteArray> Fields = Line.split('\t');
        EXPECT_EQ(Fields.size(), 7) << Line.toStdString();
        // EXPECT_EQ reports the line but goes on, so it must be left out here, before the fixed
        // indexes below reach past its end.
        if (Fields.size() != 7)
            continue;
        Result[Fields[0].toStdString()].push_back({Fields[1].toInt(), Unescaped(Fields[2]), Fields[3].toInt(),
                                                   Fields[4].toInt(), Fields[5][0], Unescaped(Fields[6])});
    }
    return Result;
}

// Asserts within one cell only, so that every cell that differs is reported.
void ExpectOfficeCell(const TWorkbook& ABook, const TOfficeCell& AExpected)
{
    // Names the cell as office programs do, with rows counted from 1: column 26 and row 4 give
    // AA5.
    SCOPED_TRACE(AExpected.SheetName + "!" + ColumnLetters(AExpected.Col) + std::to_string(AExpected.Row + 1));
    // Sheet throws for an index that does not exist, so the check comes first and leaves this
    // function with an ordinary failure.
    ASSERT_LT(AExpected.Sheet, ABook.SheetCount());
    const TWorksheet& Sheet = ABook.Sheet(AExpected.Sheet);
    EXPECT_EQ(Sheet.Name(), AExpected.SheetName);
    const TSpreadsheetCell* Cell = Sheet.FindCell(AExpected.Row, AExpected.Col);
    ASSERT_NE(Cell, nullptr);
    if (AExpected.Kind == 'n')
    {
        ASSERT_EQ(Cell->Kind, ckNumber) << Cell->Text;
        // The comparison is exact, without a tolerance, so the table must give enough digits for
        // stod to arrive at the same double.
        EXPECT_EQ(Cell->Number, std::stod(AExpected.Value));
        return;
    }
    ASSERT_EQ(Cell->Kind, ckText) << Cell->Number;
    if (AExpected.Kind == 't')
    {
        EXPECT_EQ(Cell->Text, AExpected.Value);
        return;
    }
    const QString Text = QString::fromStdString(Cell->Text);
    const QByteArray Digest = QCryptographicHash::hash(Text.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The length counts whole Unicode characters, not the 16-bit units of a QString: a character
    // beyond U+FFFF takes two units but counts as one.
    EXPECT_EQ(std::to_string(Text.toUcs4().size()) + ":" + Digest.toStdString(), AExpected.Value);
}
} // namespace

TEST(XlsFromOfficePrograms, EveryCellReadsAsItsMakersReaderShowsIt)
{
    // LibreOffice, Gnumeric (BIFF8 and BIFF5) and xlwt: formula results, booleans and errors as
    // text, durations past 24 hours, texts of up to 32,767 characters, numbers bit for bit.
    const auto Files = OfficeCells();
    // An empty or misread table would leave the loop with nothing to compare, and the test would
    // pass without having checked a file.
    ASSERT_EQ(Files.size(), 4u);
    for (const auto& [File, Cells] : Files)
    {
        SCOPED_TRACE(File);
        const TWorkbook Book =
            LoadWorkbook(QStringLiteral(VLT_FIXTURES "/spreadsheet/") + QString::fromStdString(File));
        for (const TOfficeCell& Expected : Cells)
            ExpectOfficeCell(Book, Expected);
        // The loop finds cells that are missing or differ; only the count reveals cells that were
        // read but are not in the table.
        EXPECT_EQ(Book.CellCount(), Cells.size());
    }
}

TEST(XlsFromOfficePrograms, DatesBeforeTheFirstDayOfTheDateSystemReadAsDates)
{
    // openpyxl's workbooks in both date systems and LibreOffice's .xls of them
    // (make_dates_before_1900.py): negative serials with a date format.
    const std::vector<std::string> Dates{"1850-07-14", "1850-07-14T06:30:00", "1899-12-29T18:00:00", "1900-03-01",
                                         "0001-01-01"};
    for (const char* Name :
         {"dates-before-1900.xlsx", "dates-before-1904.xlsx", "dates-before-1900.xls", "dates-before-1904.xls"})
    {
        SCOPED_TRACE(Name);
        const TWorkbook Book = LoadWorkbook(QStringLiteral(VLT_FIXTURES "/spreadsheet/") + QString::fromLatin1(Name));
        ASSERT_EQ(Book.SheetCount(), 1);
        EXPECT_EQ(Book.Sheet(0).CellCount(), Dates.size());
        for (std::size_t Row = 0; Row < Dates.size(); ++Row)
        {
            const TSpreadsheetCell* Cell = Book.Sheet(0).FindCell(static_cast<int>(Row), 0);
            ASSERT_NE(Cell, nullptr) << Row;
            EXPECT_EQ(Cell->Kind, ckText) << Cell->Number;
            EXPECT_EQ(Cell->Text, Dates[Row]);
        }
    }
}
