/*
 * Checks how a document of Rf and Phi values is read from and written to its text file. Most tests
 * take the bytes of one golden file, replace pieces of text and load the result. They follow a
 * load through its steps: number texts are converted from the file's separators to those of the
 * default locale, rows form the groups, the "Groups" entry supplies their settings, and a failed
 * load leaves a new document empty. The last test copies one document into another and fixes at
 * which moment the source is written out.
 */
#include "Model/Strain/PlotInfoRfPhi.h"

#include "Mathematik/Linear.h"
#include "Model/Base/LongWork.h"

#include "TestFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <string>

namespace
{

// The message of the load's error, "" when it loaded.
std::string LoadError(TPlotInfoRfPhi& ADocument, const QByteArray& ABytes)
{
    try
    {
        ADocument.LoadFromBytes(ABytes);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}

QByteArray Golden()
{
    QFile file(VLT_FIXTURES "/strain/example.rfphi");
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. If the file cannot be opened, the failure is recorded and empty
    // bytes go back.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Makes German the default locale of the whole process while an object lives. The destructor sets
// the C locale, not the one found before; the tests that expect "2.5" need its decimal point. It
// also runs when an ASSERT leaves the test early.
class GermanNumbers
{
public:
    GermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanNumbers() { QLocale::setDefault(QLocale::c()); }
};

TEST(RfPhiFile, GoldenFileLoadsAndSavesToTheSameBytes)
{
    TPlotInfoRfPhi document;
    document.LoadFromBytes(Golden());
    EXPECT_EQ(document.Scale(), smLinear);
    EXPECT_EQ(document.Theta(), 30);
    EXPECT_FALSE(document.ShowVektorMittel());
    EXPECT_EQ(document.ColorVektorMittel(), 255u);
    EXPECT_EQ(document.SelectedEstimation(), ecRsGreaterThanRiMax);
    EXPECT_TRUE(document.ShowEstimationLine());
    EXPECT_TRUE(document.ShowCounts());
    EXPECT_EQ(document.Rs(), "2.5");
    ASSERT_EQ(document.GetCountRiLines(), 2);
    EXPECT_EQ(document.GetRiLinesValue(0), "1.5");
    EXPECT_EQ(document.GetRiLinesColor(0), 0xFF0000u);
    EXPECT_FALSE(document.GetRiLinesShow(1));
    // Rs and Theta reach the Ri lines and the estimate's line once the file is read.
    TPlotInfoRfPhi reference;
    reference.AddRiLine();
    reference.SetRiLinesValue(0, "1.5");
    reference.SetRs("2.5");
    reference.SetTheta(30);
    // The size is asserted first, since element 7 of both arrays is read next.
    ASSERT_EQ(document.GetRiLineArray(0).size(), reference.GetRiLineArray(0).size());
    EXPECT_EQ(document.GetRiLineArray(0)[7].Rf, reference.GetRiLineArray(0)[7].Rf);
    EXPECT_EQ(document.GetRiLineArray(0)[7].Phi, reference.GetRiLineArray(0)[7].Phi);
    EXPECT_NEAR(document.GetEstimationLine().ThetaOffsetRad(), 30 * CDegToRad, 1e-15);

    ASSERT_EQ(document.GetCount(), 3);
    // A text that is no number is kept as it stands and makes the row invalid, so saving can write
    // it back unchanged.
    EXPECT_EQ(document.GetSRf(1), "abc");
    EXPECT_FALSE(document.GetShow(1));
    EXPECT_FALSE(document.GetValid(1));
    // The file holds Phi as a text in degrees; GetPhi() answers in radians, -pi/4 for -45.
    EXPECT_NEAR(document.GetPhi(2), -CPi / 4, 1e-15);
    ASSERT_EQ(document.GetCountGruppen(), 2);
    EXPECT_EQ(document.GetGruppenName(0), "A");
    EXPECT_EQ(document.GetGruppenRefCount(0), 2);
    EXPECT_EQ(document.GetGruppenSymbol(0), syCircle);
    EXPECT_EQ(document.GetGruppenSymbolSize(0), ssLarge);
    EXPECT_EQ(document.GetGruppenColor(0), 255u);
    EXPECT_EQ(document.GetGruppenSymbol(1), syDiamondFilled);
    EXPECT_FALSE(document.DataIsUnsaved());
    // The harmonic mean covers the two valid rows, 2 and 3.5: 2 / (0.5 + 0.2857) = 2.545. The row
    // "abc" does not count.
    EXPECT_DOUBLE_EQ(document.GetHarmonischesMittel(), 2 / (1 / 2.0 + 1 / 3.5));

    EXPECT_EQ(document.SaveToBytes(), Golden());
}

TEST(RfPhiFile, ADocumentWithPictureStoresEllipsesAndTheBaseAngle)
{
    TPlotInfoRfPhi document;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    document.LoadPicture(picture);
    document.SetBaseAngleRad(0.25);
    document.AddEllipse(TEllipseInfo::Create(30, 10, 0.5, TPoint{100, 200}));
    document.AddEllipse(TEllipseInfo::Create(12, 8, -1, TPoint{-3, 4}));
    document.SetSRf(2, "7"); // typed: stored as an ellipse of zeros
    document.SetGruppe(1, "B");
    const QByteArray first = document.SaveToBytes();
    const std::string text = first.toStdString();
    // find() gives npos, the largest value, for a missing text. Both positions are therefore
    // asserted before the comparisons, which fix the order RiLines, Image, BaseAngle, Data.
    const auto imageAt = text.find("{Image;");
    const auto angleAt = text.find("{BaseAngle;0.25;}");
    ASSERT_NE(imageAt, std::string::npos);
    ASSERT_NE(angleAt, std::string::npos);
    EXPECT_LT(text.find("<RiLines;"), imageAt);
    EXPECT_LT(imageAt, angleAt);
    EXPECT_LT(angleAt, text.find("<Data;"));
    EXPECT_NE(text.find("{Ellipse;30;10;0.5;100;200;}"), std::string::npos);
    EXPECT_NE(text.find("{Ellipse;0;0;0;0;0;}"), std::string::npos);
    EXPECT_EQ(text.find("{Rf;"), std::string::npos);

    TPlotInfoRfPhi loaded;
    loaded.LoadFromBytes(first);
    EXPECT_EQ(loaded.SaveToBytes(), first);
    ASSERT_TRUE(loaded.HasPicture());
    EXPECT_EQ(loaded.Picture().Size(), picture.size());
    EXPECT_EQ(loaded.BaseAngleRad(), 0.25);
    ASSERT_EQ(loaded.GetCount(), 3);
    // Rf is the axis ratio, 30 / 10 = 3, and Phi the ellipse's angle less the base angle, 0.5 -
    // 0.25 = 0.25.
    EXPECT_EQ(loaded.GetRf(0), 3);
    EXPECT_NEAR(loaded.GetPhi(0), 0.25, 1e-15);
    EXPECT_EQ(loaded.GetSRf(0), "3.00");
    EXPECT_EQ(loaded.GetGruppe(1), "B");
    EXPECT_FALSE(loaded.GetValid(2));
    EXPECT_EQ(loaded.GetSRf(2), "0.00");
}

TEST(RfPhiFile, TypedTextsFollowTheReadersNumberNotation)
{
    // Written where "," is the decimal separator, read where "." is.
    QByteArray commaFile = Golden();
    // Separators and number texts must change together: "1.234,5" means 1234.5 only under the new
    // separators, and comes out as "1,234.5" in the C locale.
    commaFile.replace("{DecimalSeparator;\".\";}{ThousandSeparator;\",\";}",
                      "{DecimalSeparator;\",\";}{ThousandSeparator;\".\";}");
    commaFile.replace("{Rs;\"2.5\";}", "{Rs;\"2,5\";}");
    commaFile.replace("{Rf;\"2\";}", "{Rf;\"1.234,5\";}");
    commaFile.replace("{Ri;\"1.5\";}", "{Ri;\"1,5\";}");
    TPlotInfoRfPhi document;
    document.LoadFromBytes(commaFile);
    EXPECT_EQ(document.Rs(), "2.5");
    EXPECT_EQ(document.GetSRf(0), "1,234.5");
    EXPECT_EQ(document.GetRiLinesValue(0), "1.5");
    EXPECT_EQ(document.GetRiLineArray(0).size(), 182u);

    // And the other way round.
    const GermanNumbers german;
    TPlotInfoRfPhi germanDocument;
    germanDocument.LoadFromBytes(Golden());
    EXPECT_EQ(germanDocument.Rs(), "2,5");
    EXPECT_EQ(germanDocument.GetRiLinesValue(0), "1,5");
    EXPECT_EQ(germanDocument.GetSPhi(1), "-20,5");
    EXPECT_EQ(germanDocument.GetRf(2), 3.5);
    // The writer names its own separators.
    EXPECT_NE(germanDocument.SaveToBytes().indexOf("{DecimalSeparator;\",\";}"), -1);
}

// A file that names no separators must not be converted with those of the file read before.
TEST(RfPhiFile, SeparatorsOfAnEarlierFileAreForgotten)
{
    QByteArray commaFile = Golden();
    commaFile.replace("{DecimalSeparator;\".\";}{ThousandSeparator;\",\";}",
                      "{DecimalSeparator;\",\";}{ThousandSeparator;\".\";}");
    commaFile.replace("{Rs;\"2.5\";}", "{Rs;\"2,5\";}");
    QByteArray plainFile = Golden();
    plainFile.replace("{DecimalSeparator;\".\";}{ThousandSeparator;\",\";}", "");
    TPlotInfoRfPhi document;
    // Both loads go into the same document. With the first file's separators still in force, the
    // point in "3.5" would be taken for a thousand separator and the text turned into "3,5".
    document.LoadFromBytes(commaFile);
    document.LoadFromBytes(plainFile);
    EXPECT_EQ(document.Rs(), "2.5");
    EXPECT_EQ(document.GetSRf(2), "3.5");
    EXPECT_TRUE(document.GetValid(2));
}

TEST(RfPhiFile, DamagedFilesFailWithTheirMessagesAndLeaveTheDocumentAsItWas)
{
    struct TCase
    {
        const char* Name;
        const char* From;
        const char* To;
        const char* Message;
    };
    // The rows of the golden file form two groups, hence "Erwartet 2". In the entry of group "A"
    // the numbers are colour 255, symbol 6 and size 2; 8 is refused as a symbol and 3 as a size.
    // BaseAngle is refused without a picture, and Show belongs to a row, not to the document.
    const TCase cases[] = {
        {"scale", "{Scale;1;}", "{Scale;2;}", "Unerwarteter Wert (2) für Scalemode"},
        {"estimation", "{SelectedEstimation;1;}", "{SelectedEstimation;-1;}",
         "Unerwarteter Wert (-1) für SelectedEstimation"},
        {"base angle without picture", "{Rs;", "{BaseAngle;0.5;}{Rs;", "Unerwartetes Feld \"BaseAngle\""},
        {"group count", "<Groups;2;", "<Groups;3;", "Falsche Anzahl Gruppeneinträge. Erwartet 2, erhalten 3"},
        {"negative group count", "<Groups;2;", "<Groups;-1;",
         "Falsche Anzahl Gruppeneinträge. Erwartet 2, erhalten -1"},
        {"unknown group", "<Groups;2;\"A\";", "<Groups;2;\"Z\";", "Gruppe Z nicht gefunden"},
        {"show on the document", "{ShowCounts;1;}", "{Show;1;}",
         "Unerwartetes Objekt (TPlotInfoRfPhi) auf Stack in ReadShow"},
        {"symbol", "\"A\";255;6;2;", "\"A\";255;8;2;", "Unerwartetes Symbol (8) in TDataStreamer.ReadSymbol"},
        {"symbol size", "\"A\";255;6;2;", "\"A\";255;6;3;", "Unerwartetes Symbol (3) in TDataStreamer.ReadSymbolSize"},
        // An Rs the window's box refuses was held and saved back without a word.
        {"Rs of no strain", "{Rs;\"2.5\";}", "{Rs;\"0.0\";}", "Unerwarteter Wert (0.0) für Rs"},
        {"Rs below one", "{Rs;\"2.5\";}", "{Rs;\"0.5\";}", "Unerwarteter Wert (0.5) für Rs"},
        {"Rs beyond a million", "{Rs;\"2.5\";}", "{Rs;\"2500000\";}", "Unerwarteter Wert (2500000) für Rs"},
        {"Rs no number", "{Rs;\"2.5\";}", "{Rs;\"abc\";}", "Unerwarteter Wert (abc) für Rs"},
    };
    for (const TCase& c : cases)
    {
        QByteArray bytes = Golden();
        ASSERT_TRUE(bytes.contains(c.From)) << c.Name;
        bytes.replace(c.From, c.To);
        TPlotInfoRfPhi document;
        EXPECT_EQ(LoadError(document, bytes), c.Message) << c.Name;
        EXPECT_EQ(document.GetCount(), 0) << c.Name;
        EXPECT_EQ(document.GetCountRiLines(), 0) << c.Name;
        EXPECT_EQ(document.GetCountGruppen(), 0) << c.Name;
        // "2" is the Rs of a new document: an Rs read before the error must not be taken over.
        EXPECT_EQ(document.Rs(), "2") << c.Name;
    }

    // Errors without a message of their own: a colour beyond 32 bits, a row property under the
    // document, a file cut right behind "Groups".
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"{VektormittelColor;255;}", "{VektormittelColor;4294967296;}"},
             {"{ShowCounts;1;}", "{Rf;\"1\";}"},
             {"\"\";0;3;0;>>", "\"\";0;3;0;>"}})
    {
        QByteArray bytes = Golden();
        // 4294967296 is 2^32, one above the largest unsigned 32-bit value. The last pair drops the
        // ">" that closes the document.
        bytes.replace(from, to);
        TPlotInfoRfPhi document;
        // No wording is fixed here, only that an error came. A replacement that found nothing
        // shows up too, because the unchanged file loads and gives "".
        EXPECT_NE(LoadError(document, bytes), "") << to;
        EXPECT_EQ(document.GetCount(), 0) << to;
    }
}

// The group list always counts exactly the rows, also when a file has no "Groups" entry or rows
// behind it.
TEST(RfPhiFile, GroupsFollowTheRowsOfAnyFile)
{
    QByteArray withoutGroups = Golden();
    // The groups now come from the rows alone, so "A" has the symbol syDiamondFilled instead of
    // the file's circle.
    withoutGroups.replace("<Groups;2;\"A\";255;6;2;\"\";0;3;0;>", "");
    TPlotInfoRfPhi document;
    document.LoadFromBytes(withoutGroups);
    ASSERT_EQ(document.GetCountGruppen(), 2);
    EXPECT_EQ(document.GetGruppenRefCount(0), 2);
    EXPECT_EQ(document.GetGruppenSymbol(0), syDiamondFilled);

    QByteArray rowsBehind = Golden();
    // The first ">" closes "Groups", the second the document; the new "Data" goes between them.
    // Loading replaces the rows already held: 3 + 1 = 4, not 7. "Z" becomes the last group, and
    // "A" keeps its circle.
    rowsBehind.replace("0;3;0;>>", "0;3;0;><Data;<Input;{Show;1;}{Group;\"Z\";}{Rf;\"2\";}{Phi;\"1\";}>>>");
    document.LoadFromBytes(rowsBehind);
    ASSERT_EQ(document.GetCount(), 4);
    ASSERT_EQ(document.GetCountGruppen(), 3);
    EXPECT_EQ(document.GetGruppenName(2), "Z");
    EXPECT_EQ(document.GetGruppenSymbol(0), syCircle);

    // A blank row of an earlier file is counted by "Groups" and left out after it.
    QByteArray blankRow = Golden();
    // The blank row joins the group "", which exists already, so "Groups" still fits with 2
    // entries. Once the row is dropped, "" counts 1 row again, not 2.
    blankRow.replace("<Groups;", "<Data;<Input;{Show;1;}{Group;\"\";}{Rf;\"\";}{Phi;\"\";}>><Groups;");
    document.LoadFromBytes(blankRow);
    ASSERT_EQ(document.GetCount(), 3);
    ASSERT_EQ(document.GetCountGruppen(), 2);
    EXPECT_EQ(document.GetGruppenRefCount(1), 1);
    EXPECT_EQ(document.GetGruppenSymbol(1), static_cast<TSymbol>(3)); // the file's setting stays
}

TEST(RfPhiFile, CloneThroughAMemoryStreamKeepsEverything)
{
    TPlotInfoRfPhi source;
    source.LoadFromBytes(Golden());
    // Changed after the load, so the clone must show the source's present state, not that of the
    // golden file.
    source.SetShowEstimationLine(false);
    TPlotInfoRfPhi clone;
    clone.LoadCopyOf(source);
    EXPECT_EQ(clone.SaveToBytes(), source.SaveToBytes());
    EXPECT_FALSE(clone.ShowEstimationLine());
    EXPECT_TRUE(clone.FileName().isEmpty());

    // A source whose window runs the load, taking no command meanwhile, is written out in the load's
    // long work; any other source before it, as it was when the copy was asked for. Seen by a
    // source changed as the work starts.
    for (const bool waits : {false, true})
    {
        SCOPED_TRACE(waits);
        source.SetShowEstimationLine(false);
        // The runner changes the source and then does the work. With waits false the source was
        // written out before, so the clone still has false; with waits true it is written inside
        // AWork() and the clone gets true. The expected value is therefore waits itself.
        const TLongWorkRunner outer = SetLongWorkRunner(
            [&](TLongWorkKind, const TLongWork& AWork)
            {
                source.SetShowEstimationLine(true);
                AWork();
            });
        clone.LoadCopyOf(source, waits);
        // The former runner goes back before the test ends, because the lambda holds source by
        // reference.
        SetLongWorkRunner(outer);
        EXPECT_EQ(clone.ShowEstimationLine(), waits);
    }
}

} // namespace
