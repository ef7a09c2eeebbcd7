/*
 * Checks how rows of three typed texts become ellipsoids, which edits signal a change or mark the
 * document unsaved, which imported lines are taken, and how ".fnd" bytes are read, written and
 * refused. Rows keep their texts even when these are no valid numbers; validity is decided only
 * when ellipsoids are asked for, and invalid rows are then left out. The input mode decides
 * whether a row means axes or elongations, and a real change of it removes the rows, so tests set
 * the mode before they add any. The file tests start from one stored example and change single
 * pieces of its text.
 */
#include "Model/Strain/PlotInfoFlinnHsue.h"

#include "LocaleGuard.h"
#include "TestFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Counts the signals of the document's broadcasters.
struct TSignals
{
    // Counting starts here, so a test builds this after its preparations when those should not
    // count. The callbacks write through this object's address; a copy would not count.
    explicit TSignals(TPlotInfoFlinnHsue& ADocument)
    {
        ADocument.InputHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Input; }, 0);
        ADocument.FlinnOptionsHaveChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Flinn; }, 0);
        ADocument.NadaiOptionsHaveChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Nadai; }, 0);
        ADocument.FileStatusHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++FileStatus; }, 0);
    }
    int Input = 0;
    int Flinn = 0;
    int Nadai = 0;
    int FileStatus = 0;
};

void AddRow(TPlotInfoFlinnHsue& ADocument, const std::string& A1, const std::string& A2, const std::string& A3)
{
    // The count is taken once, before the first write: that write appends the row, and the other
    // two must go into the same one. Columns run from 1 to 3.
    const std::int32_t row = ADocument.GetInputCount();
    ADocument.SetAchse(row, 1, A1);
    ADocument.SetAchse(row, 2, A2);
    ADocument.SetAchse(row, 3, A3);
}

// Gives the valid rows only, in row order, so an index here can differ from the row's index in the
// document.
std::vector<TEllipsoid> Ellipsoids(const TPlotInfoFlinnHsue& ADocument)
{
    std::vector<TEllipsoid> result{TEllipsoid()}; // LoadEllipsoids must clear what was there
    ADocument.LoadEllipsoids(result);
    return result;
}

// An empty result means that nothing was thrown. An exception not derived from std::exception
// passes through and fails the test.
std::string ErrorOf(const std::function<void()>& AWork)
{
    try
    {
        AWork();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}

TEST(EllipsoidInput, Validity)
{
    struct TCase
    {
        const char* Name;
        TFlinnHsueInputMode Mode;
        // Three axes or three elongations in percent, depending on Mode.
        const char* Texts[3];
        bool Valid;
    };
    // Axes must be numbers above 0 that do not ascend; equal ones pass. For elongations E1 may not
    // be negative, E3 may not be positive, and E2 and E3 must stay above -100, but E2 may exceed
    // E1. An E3 of -99.5 still leaves an axis of 0.5 from 100.
    const TCase cases[] = {
        {"equal axes", fhimAchsen, {"10", "5", "5"}, true},
        {"axes not descending", fhimAchsen, {"5", "10", "2"}, false},
        {"short axis 0", fhimAchsen, {"10", "5", "0"}, false},
        {"axis no number", fhimAchsen, {"10", "abc", "2"}, false},
        {"E2 missing", fhimElongationen, {"0", "", "-10"}, false},
        {"E2 above E1", fhimElongationen, {"0", "50", "-10"}, true},
        {"E1 negative", fhimElongationen, {"-1", "0", "-10"}, false},
        {"E3 positive", fhimElongationen, {"10", "0", "1"}, false},
        // An axis of no length: ln(1 + e) would be -inf and every paint would fail.
        {"E3 -100", fhimElongationen, {"10", "0", "-100"}, false},
        {"E3 below -100", fhimElongationen, {"10", "0", "-150"}, false},
        {"E2 -100", fhimElongationen, {"10", "-100", "-10"}, false},
        {"E3 close to -100", fhimElongationen, {"10", "0", "-99.5"}, true},
    };
    for (const TCase& c : cases)
    {
        TPlotInfoFlinnHsue document;
        // Must come before the row is added, since switching to the other mode would remove it.
        document.SetInputMode(c.Mode);
        AddRow(document, c.Texts[0], c.Texts[1], c.Texts[2]);
        EXPECT_EQ(Ellipsoids(document).size(), c.Valid ? 1u : 0u) << c.Name;
    }
}

TEST(EllipsoidInput, PutIntoListInBothModes)
{
    // One row holds separate texts for axes and elongations; the mode passed to PutIntoList
    // chooses which of them are read.
    TEllipsoidInput row;
    row.SetLange("12");
    row.SetMittlere("6");
    row.SetKurze("3");
    std::vector<TEllipsoid> list;
    row.PutIntoList(fhimAchsen, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].LangeAchse(), 12);
    EXPECT_EQ(list[0].MittlereAchse(), 6);
    EXPECT_EQ(list[0].KurzeAchse(), 3);
    // The elongation texts are empty: not valid in that mode.
    row.PutIntoList(fhimElongationen, list);
    // An invalid row adds nothing and raises nothing; the entry from the first call stays, as
    // PutIntoList appends and does not clear.
    EXPECT_EQ(list.size(), 1u);

    struct TCase
    {
        const char* Texts[3];
        double Elongations[3];
        double Axes[3];
    };
    // A text in percent is divided by 100 to give the elongation e, and the axis is 100 * (1 + e):
    // "30" gives 0.3 and 130, "-20" gives -0.2 and 80. The second case shows that axes are not
    // sorted: the middle one, 150, exceeds the long one, 100.
    for (const TCase& c : {TCase{{"30", "0", "-20"}, {0.3, 0, -0.2}, {130, 100, 80}},
                           TCase{{"0", "50", "-10"}, {0, 0.5, -0.1}, {100, 150, 90}}})
    {
        TEllipsoidInput elongations;
        elongations.SetElongation1(c.Texts[0]);
        elongations.SetElongation2(c.Texts[1]);
        elongations.SetElongation3(c.Texts[2]);
        list.clear();
        elongations.PutIntoList(fhimElongationen, list);
        ASSERT_EQ(list.size(), 1u) << c.Texts[0];
        EXPECT_DOUBLE_EQ(list[0].GetElongation1(), c.Elongations[0]);
        EXPECT_DOUBLE_EQ(list[0].GetElongation2(), c.Elongations[1]);
        EXPECT_DOUBLE_EQ(list[0].GetElongation3(), c.Elongations[2]);
        EXPECT_DOUBLE_EQ(list[0].LangeAchse(), c.Axes[0]);
        EXPECT_DOUBLE_EQ(list[0].MittlereAchse(), c.Axes[1]);
        EXPECT_DOUBLE_EQ(list[0].KurzeAchse(), c.Axes[2]);
    }
    // This row has valid axes, so the error can only come from the mode.
    EXPECT_EQ(ErrorOf([&] { row.PutIntoList(TFlinnHsueInputMode(2), list); }),
              "Unerwarteter Mode (2) in TEllipsoidInput.PutIntoList");
}

TEST(EllipsoidInput, TextsAreReadInTheUsersNotation)
{
    // Must be in force before the texts are used; it lasts until the end of the test.
    const TLocaleGuard german(GermanLocale());
    TEllipsoidInput row;
    row.SetLange("2,5");
    row.SetMittlere("2.5");
    EXPECT_EQ(row.LangeAchse(), 2.5);
    // With a decimal comma "2.5" is not accepted as a number. The axis becomes 0, which the rule
    // for axes refuses.
    EXPECT_EQ(row.MittlereAchse(), 0);
    row.SetElongation1("x");
    row.SetElongation3("x");
    // Unreadable elongations do not become 0, which could pass as a real value. E1 turns hugely
    // negative and E3 hugely positive, each on its forbidden side, so the row is invalid.
    EXPECT_EQ(row.Elong1(), -2147483647.0);
    EXPECT_EQ(row.Elong3(), 2147483647.0);
}

TEST(PlotInfoFlinnHsue, ReadingBeyondTheRowsAppendsWithoutChangingTheData)
{
    TPlotInfoFlinnHsue document;
    TSignals log(document);
    // Reading row 2 of an empty document creates rows 0 to 2 with a single signal. Empty rows made
    // by reading are no edit, so the document stays saved.
    EXPECT_EQ(document.GetAchse(2, 1), "");
    EXPECT_EQ(document.GetInputCount(), 3);
    EXPECT_EQ(log.Input, 1);
    EXPECT_FALSE(document.DataIsUnsaved());
    // Reading a row that exists signals nothing.
    EXPECT_EQ(document.GetAchse(1, 3), "");
    EXPECT_EQ(log.Input, 1);

    // Rows 3 and 4 are appended and the text is set, all under one signal. Unlike reading, this is
    // an edit.
    document.SetAchse(4, 2, "7");
    EXPECT_EQ(document.GetInputCount(), 5);
    EXPECT_EQ(document.GetAchse(4, 2), "7");
    EXPECT_EQ(log.Input, 2);
    EXPECT_TRUE(document.DataIsUnsaved());
    // The same text again changes nothing.
    document.SetAchse(4, 2, "7");
    EXPECT_EQ(log.Input, 2);

    // Row 3 exists by now, so only the column is wrong. Both neighbours of the range 1 to 3 are
    // tried, and the message names the column and the row.
    EXPECT_EQ(ErrorOf([&] { document.GetAchse(3, 4); }), "Unerwarteter Index (4) in GetAchse für Zeile 3");
    EXPECT_EQ(ErrorOf([&] { document.SetAchse(3, 0, "1"); }), "Unerwarteter Index (0) in SetAchse für Zeile 3");
}

TEST(PlotInfoFlinnHsue, RowsOptionsAndModes)
{
    TPlotInfoFlinnHsue document;
    AddRow(document, "10", "5", "5");
    AddRow(document, "5", "10", "2");
    AddRow(document, "4", "2", "1");
    ASSERT_EQ(Ellipsoids(document).size(), 2u);
    // The middle row has ascending axes and is skipped, so the second ellipsoid comes from the
    // third row.
    EXPECT_EQ(Ellipsoids(document)[1].LangeAchse(), 4);
    TSignals log(document);

    // A row that does not exist is ignored without a signal.
    document.DeleteRow(5);
    EXPECT_EQ(log.Input, 0);
    document.DeleteRow(0);
    EXPECT_EQ(document.GetInputCount(), 2);
    // The rows behind the deleted one move up.
    EXPECT_EQ(document.GetAchse(0, 1), "5");
    EXPECT_EQ(log.Input, 1);

    // The second call sets the value already held and must not signal, so the count below stays at
    // 1. Flinn and Nadai options signal separately.
    document.SetFlinnScaling(fsLogarithmic);
    document.SetFlinnScaling(fsLogarithmic);
    document.SetNadaiSymbol(syCircle);
    EXPECT_EQ(log.Flinn, 1);
    EXPECT_EQ(log.Nadai, 1);

    // A file name is forgotten with a real change of mode, and all rows go.
    document.SaveToBytes();
    // The document is already in this mode, so the rows stay. It also still counts as unsaved:
    // producing the bytes does not clear that flag.
    document.SetInputMode(fhimAchsen);
    EXPECT_EQ(document.GetInputCount(), 2);
    EXPECT_TRUE(document.DataIsUnsaved());
    // A real change leaves an empty document with nothing to save, and raises one input signal,
    // the second after that of DeleteRow.
    document.SetInputMode(fhimElongationen);
    EXPECT_EQ(document.GetInputCount(), 0);
    EXPECT_FALSE(document.DataIsUnsaved());
    EXPECT_TRUE(document.FileName().isEmpty());
    EXPECT_EQ(log.Input, 2);

    // Brings back the default mode, scaling and symbol, not just an empty list.
    document.Reset();
    EXPECT_EQ(document.InputMode(), fhimAchsen);
    EXPECT_EQ(document.FlinnScaling(), fsLinear);
    EXPECT_EQ(document.NadaiSymbol(), sySquareFilled);
}

// A row holds the three values and nothing else: a word or a sample number beside them, a value
// left out or one too few would move a value into another axis, so such rows are not taken.
TEST(PlotInfoFlinnHsue, ImportTakesRowsOfExactlyThreeValues)
{
    TPlotInfoFlinnHsue document;
    AddRow(document, "9", "8", "7");
    TSignals log(document);
    // Of the six lines only "1 2 3" and "5 4 -3" are taken. The last one ends in an empty cell,
    // which does no harm, whereas the empty cell in front of "5 4 3" would shift the values. With
    // the row already there this makes three.
    document.ImportData(TDataImportContainer("A\t1\tx\t2\t3\t4\r\n1\t2\t3\r\n1\t2\r\n\t5\t4\t3\r\n17\t4\t2\t1\r\n"
                                             "5\t4\t-3\t\r\n"),
                        imAppend);
    ASSERT_EQ(document.GetInputCount(), 3);
    const std::vector<std::string> second = {document.GetAchse(1, 1), document.GetAchse(1, 2), document.GetAchse(1, 3)};
    EXPECT_EQ(second, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(document.GetAchse(2, 3), "-3") << "a value outside is kept as typed, its row left out";
    EXPECT_FALSE(document.GetEllipsoid(2).has_value());
    // The whole import is one signal, however many rows it adds.
    EXPECT_EQ(log.Input, 1);
    EXPECT_TRUE(document.DataIsUnsaved());

    // Removes the three axis rows before the elongations are imported.
    document.SetInputMode(fhimElongationen);
    document.ImportData(TDataImportContainer("30\t0\t-20\r\n"), imReplace);
    ASSERT_EQ(document.GetInputCount(), 1);
    EXPECT_EQ(document.GetAchse(0, 3), "-20");
    ASSERT_EQ(Ellipsoids(document).size(), 1u);
    EXPECT_DOUBLE_EQ(Ellipsoids(document)[0].KurzeAchse(), 80);

    const auto exported = document.CreateExportData();
    // The export gives the typed texts, not the computed axes, with tabs between cells and a line
    // break after the row.
    EXPECT_EQ(exported->GetAsString(), "30\t0\t-20\r\n");
}

// --- ".fnd" file -------------------------------------------------------------------------------

QByteArray Golden()
{
    QFile file(VLT_FIXTURES "/strain/example.fnd");
    // An ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // failure is recorded and the caller goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(FlinnHsueFile, GoldenFileLoadsAndSavesToTheSameBytes)
{
    TPlotInfoFlinnHsue document;
    TSignals log(document);
    document.LoadFromBytes(Golden());
    // A load signals once per broadcaster, not once per row or option read.
    EXPECT_EQ(log.Input, 1);
    EXPECT_EQ(log.Flinn, 1);
    EXPECT_EQ(log.Nadai, 1);
    EXPECT_EQ(document.InputMode(), fhimAchsen);
    EXPECT_EQ(document.FlinnSymbol(), syCircleFilled);
    EXPECT_EQ(document.FlinnSymbolSize(), ssLarge);
    EXPECT_EQ(document.FlinnColor(), 255u);
    EXPECT_EQ(document.FlinnScaling(), fsLogarithmic);
    EXPECT_EQ(document.NadaiSymbol(), syDiamond);
    EXPECT_EQ(document.NadaiSymbolSize(), ssSmall);
    EXPECT_EQ(document.NadaiColor(), 32768u);
    ASSERT_EQ(document.GetInputCount(), 3);
    // The unreadable text survives loading; its row counts among the three but gives no ellipsoid.
    // Only so can saving return the same bytes.
    EXPECT_EQ(document.GetAchse(1, 2), "abc");
    EXPECT_EQ(document.GetAchse(2, 1), "3.5");
    EXPECT_EQ(Ellipsoids(document).size(), 2u);
    EXPECT_FALSE(document.DataIsUnsaved());
    EXPECT_EQ(document.SaveToBytes(), Golden());

    // And in the other mode, through a copy.
    TPlotInfoFlinnHsue elongations;
    elongations.SetInputMode(fhimElongationen);
    AddRow(elongations, "30", "0", "-20");
    TPlotInfoFlinnHsue copy;
    copy.LoadCopyOf(elongations);
    EXPECT_EQ(copy.InputMode(), fhimElongationen);
    EXPECT_EQ(copy.GetAchse(0, 3), "-20");
    // Comparing the saved bytes covers the options and rows that are not checked one by one.
    EXPECT_EQ(copy.SaveToBytes(), elongations.SaveToBytes());
}

TEST(FlinnHsueFile, TypedTextsFollowTheReadersNumberNotation)
{
    // Written where "," is the decimal and "." the thousand separator, read where "." and "," are.
    QByteArray commaFile = Golden();
    // The separators and the number must change together: the separators named in the file decide
    // how its texts are read. "1.234,5" is then 1234.5 and appears in the reader's notation as
    // "1,234.5".
    commaFile.replace("{DecimalSeparator;\".\";}{ThousandSeparator;\",\";}",
                      "{DecimalSeparator;\",\";}{ThousandSeparator;\".\";}");
    commaFile.replace("\"3.5\"", "\"1.234,5\"");
    TPlotInfoFlinnHsue document;
    document.LoadFromBytes(commaFile);
    EXPECT_EQ(document.GetAchse(2, 1), "1,234.5");

    // A file that names no separators is taken as written in the reader's notation.
    QByteArray plainFile = Golden();
    plainFile.replace("{DecimalSeparator;\".\";}{ThousandSeparator;\",\";}", "");
    // Created only now, because the load above needs the default notation. All loads and the save
    // below run with the German one.
    const TLocaleGuard german(GermanLocale());
    document.LoadFromBytes(plainFile);
    // Without named separators nothing is converted, so the point stays although the reader uses a
    // comma.
    EXPECT_EQ(document.GetAchse(2, 1), "3.5");
    // The German reader of the original file gets its own notation, and the writer names it.
    document.LoadFromBytes(Golden());
    EXPECT_EQ(document.GetAchse(2, 1), "3,5");
    EXPECT_EQ(Ellipsoids(document).size(), 2u);
    EXPECT_NE(document.SaveToBytes().indexOf("{DecimalSeparator;\",\";}{ThousandSeparator;\".\";}"), -1);
}

TEST(FlinnHsueFile, DamagedFilesFailWithTheirMessagesAndLeaveTheDocumentAsItWas)
{
    struct TCase
    {
        const char* Name;
        const char* From;
        const char* To;
        const char* Message;
    };
    // Most cases put one number just outside its range, such as symbol 8 or symbol size 3. The
    // last places a valid setting inside the Flinn block, where the object being read is a
    // placeholder and not the document.
    const TCase cases[] = {
        {"input mode", "{InputMode;0;}", "{InputMode;2;}", "Unerwarteter Wert (2) für Inputmode"},
        {"scaling", "{Scaling;1;}", "{Scaling;-1;}", "Unerwarteter Wert (-1) für Scaling"},
        {"symbol", "{Symbol;7;}", "{Symbol;8;}", "Unerwartetes Symbol (8) in TDataStreamer.ReadSymbol"},
        {"symbol size", "{SymbolSize;0;}", "{SymbolSize;3;}",
         "Unerwartetes Symbol (3) in TDataStreamer.ReadSymbolSize"},
        {"negative row count", "<Data;3;", "<Data;-1;", "Ungültige Anzahl Zeilen (-1) in Data"},
        {"input mode in a block", "<Flinn;", "<Flinn;{InputMode;1;}",
         "InputMode: Es wurde ein Objekt der Klasse TPlotInfoFlinnHsue erwartet, aber TPlaceHolderForFlinnData "
         "gefunden."},
    };
    for (const TCase& c : cases)
    {
        QByteArray bytes = Golden();
        // A replacement that finds nothing changes nothing, and the intact file would then load.
        // This check reports an altered example file as the cause.
        ASSERT_TRUE(bytes.contains(c.From)) << c.Name;
        bytes.replace(c.From, c.To);
        TPlotInfoFlinnHsue document;
        EXPECT_EQ(ErrorOf([&] { document.LoadFromBytes(bytes); }), c.Message) << c.Name;
        EXPECT_EQ(document.GetInputCount(), 0) << c.Name;
        // The example holds logarithmic scaling, so the default here shows that no setting read
        // before the error was taken over.
        EXPECT_EQ(document.FlinnScaling(), fsLinear) << c.Name;
    }
    // More rows counted than stored: the rows that are there are read one at a time, then the
    // file ends in the middle.
    QByteArray bytes = Golden();
    bytes.replace("<Data;3;", "<Data;2000000000;");
    TPlotInfoFlinnHsue document;
    // The wording is left open here; what counts is that the load fails and that the rows read up
    // to then are not kept.
    EXPECT_NE(ErrorOf([&] { document.LoadFromBytes(bytes); }), "");
    EXPECT_EQ(document.GetInputCount(), 0);
}

} // namespace
