/*
 * Builds version-1 files in memory, one token at a time, and checks what the reader makes of them.
 * A builder collects the bytes, a helper runs the reader over them, and each test then inspects
 * the document's nodes, layers, statistics, counting grid and contour levels. Damaged input has to
 * end in an exception, and the document has to keep what it held before. Several tests go one step
 * further and save what was read, load it again and compare the bytes of a second save, so the old
 * format is also checked against the current one.
 */
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"

#include "Mathematik/CountingGrid.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/TestFiles.h"
#include "RichtungsdatenTestSupport.h"
#include "TestFixtures.h"
#include "UI/Base/InBothLanguages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Writes a version-1 file token by token.
struct TTre
{
    // The stream so far. Every method below appends here and returns the builder, so a call chain
    // reads in file order. Nothing checks that opened nodes are closed, which lets tests write
    // broken files on purpose.
    QByteArray Bytes;

    // A token takes exactly one byte in the file, so its enumerator has to fit into a char.
    TTre& Tok(TPlotInfoToken AToken)
    {
        Bytes.append(static_cast<char>(AToken));
        return *this;
    }
    // Writes a byte that need not be a token: 200 lies above the last one, and a lone '5' is a
    // digit whose end of value never comes.
    TTre& Byte(int AByte)
    {
        Bytes.append(static_cast<char>(AByte));
        return *this;
    }
    // A number's characters and the end of value.
    TTre& Num(const std::string& AText)
    {
        // The number goes in as text, so a test can also write what no number type holds: an empty
        // value, "9x5" or 4294967296.
        Bytes.append(AText.data(), static_cast<qsizetype>(AText.size()));
        return Tok(pitEndOfValue);
    }
    // The length counts bytes, not characters: "Müller" in UTF-8 is announced as 7, since the ü
    // takes two bytes.
    TTre& Str(const std::string& AText) { return Str(AText, static_cast<int>(AText.size())); }
    // The announced length may differ from the text. Str("abc", 1000) leaves just "abc" and the
    // end of value behind the length, the 4 remaining bytes that the error message names.
    TTre& Str(const std::string& AText, int ALength)
    {
        Num(std::to_string(ALength));
        Bytes.append(AText.data(), static_cast<qsizetype>(AText.size()));
        return Tok(pitEndOfValue);
    }
    // A property with one number.
    TTre& Prop(TPlotInfoToken AToken, const std::string& AValue)
    {
        // Value and property have separate end marks. Prop(pitDataType, "2") gives the four bytes
        // \x15, '2', \x02, \x01, which the expected error texts further down spell out.
        return Tok(AToken).Num(AValue).Tok(pitEndOfProperty);
    }
    // A name is a property whose value is a string, so the length comes first, and the end of
    // property follows the end of value that Str has written.
    TTre& Text(const std::string& AName) { return Tok(pitText).Str(AName).Tok(pitEndOfProperty); }
    TTre& Values(const std::vector<std::pair<std::string, std::string>>& APairs)
    {
        // The count is that of pairs, not of numbers: two pairs are written as 2 and then four
        // numbers. Each number has its own end of value, while one end of property closes the
        // whole list.
        Tok(pitLinearValue).Num(std::to_string(APairs.size()));
        for (const auto& pair : APairs)
            Num(pair.first).Num(pair.second);
        return Tok(pitEndOfProperty);
    }
    // Leaves the layer open: the properties that follow belong to it until Close().
    TTre& Item(const std::string& AClass) { return Tok(pitRenderItem).Str(AClass); }
    // The same token ends layers, lists, groups and roots, so the number of Close() calls decides
    // which level the next token belongs to.
    TTre& Close() { return Tok(pitNodeInfoComplete); }
};

// Takes the bytes by value because QBuffer works on the array it is pointed to; the parameter
// lives until the reader is done. Exceptions of the reader pass through to the test.
void Read(TPlotInfoRichtungsdatenv3& ADocument, QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    TPlotInfoRichtungsDatenV1Neu reader(&ADocument);
    reader.LoadFromStream(buffer);
}

// An azimuth of 370 comes out as 10, a full turn less. The second list has no values and an empty
// name, and still has to appear as a node.
TEST(PlotInfoRichtungsDatenV1Neu, ReadsListsWithNormalisedValues)
{
    TPlotInfoRichtungsdatenv3 document;
    TTre file;
    file.Tok(pitDaten).Tok(pitLinear).Text("abc").Values({{"90", "10"}, {"370", "10"}}).Close();
    // The first Close() ends the plane list, the second the data root.
    file.Tok(pitPlane).Text("").Close().Close();
    Read(document, file.Bytes);

    ASSERT_EQ(document.Daten()->Count(), 2);
    EXPECT_EQ(document.Daten()->Nodes(1)->Name(), "");
    auto* list = dynamic_cast<TRDLinearNode*>(document.Daten()->Nodes(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Name(), "abc");
    EXPECT_EQ(list->Values(), (TLinearList{TLinear::Create(90, 10), TLinear::Create(10, 10)}));
    // Both values come from the linear list, as the file names no data type and the document
    // starts with lines selected.
    EXPECT_EQ(document.RichtungsStatistik()->GetCount(), 2);
    // A document read from this format counts as unsaved and has no file name, although nothing
    // was edited.
    EXPECT_TRUE(document.DataIsUnsaved());
    EXPECT_TRUE(document.FileName().isEmpty());
}

// Sets values that differ from each other in every part of the file, so that a setting landing in
// the wrong place shows. The data tree is location, cluster, plane list, each inside the one
// before.
TEST(PlotInfoRichtungsDatenV1Neu, ReadsGroupsNamesAndLayerSettings)
{
    TPlotInfoRichtungsdatenv3 document;
    TTre file;
    file.Tok(pitDiagramm).Item("TRICenter").Prop(pitRIWidth, "7").Prop(pitRIColor, "255").Close().Close();
    // The file spells this class name TRIVertauenskegel, unlike the C++ class TRIVertrauenskegel
    // checked below. The reader has to accept the spelling of the file, so the two must not be
    // aligned here.
    file.Tok(pitStatistik).Prop(pitChecked, "1").Item("TRIVertauenskegel").Prop(pitRIActive, "0").Close();
    file.Item("TRISchwerpunkt").Prop(pitRITextColor, "65280").Close().Close();
    // These settings stand at the top level, outside any root. The cap size needs the manual mode,
    // 1, to stay at 2.5, because the automatic rule would overrule it.
    file.Prop(pitDataType, "1").Prop(pitKonfidenz, "99").Prop(pitKalottenMode, "1").Prop(pitKalottenGroesse, "2.5");
    // The plane list gets two names, first an empty one and then "Müller"; the later one wins.
    file.Tok(pitDaten).Tok(pitLocation).Tok(pitCluster).Tok(pitPlane).Text("");
    // Names come as UTF-8 or as Windows-1252.
    file.Tok(pitText).Str("M\xC3\xBCller").Tok(pitEndOfProperty);
    file.Values({{"90", "40"}});
    file.Item("TRIGrosskreis").Prop(pitRIWidth, "3").Prop(pitRIActive, "1").Close();
    file.Item("TRIPlane").Prop(pitRISymbol, "4").Prop(pitRISymbolSize, "2").Close();
    // The first Close() ends the plane list, so the name after it goes to the cluster. The literal
    // is split because \xFC followed directly by d would be read as one longer hex escape. The
    // byte FC alone is no valid UTF-8, which makes this the Windows-1252 case.
    file.Close()
        .Tok(pitText)
        .Str("S\xFC"
             "d")
        .Tok(pitEndOfProperty)
        .Close()
        .Close()
        .Close();
    Read(document, file.Bytes);

    EXPECT_EQ(Item<TRICenter>(document.Diagramm(), 3)->Width(), 7);
    EXPECT_EQ(Item<TRICenter>(document.Diagramm(), 3)->GetColor(), 255u);
    EXPECT_TRUE(document.Statistik()->GetChecked());
    EXPECT_FALSE(Item<TRIVertrauenskegel>(document.Statistik(), 2)->GetActive());
    EXPECT_EQ(Item<TRISchwerpunkt>(document.Statistik(), 1)->TextColor(), 65280u);
    EXPECT_EQ(document.SelectedDataType(), dtPlane);
    EXPECT_EQ(document.RichtungsStatistik()->Konfidenz(), 99);
    EXPECT_EQ(document.CountingGrid()->KalottenMode(), kmManual);
    EXPECT_EQ(document.CountingGrid()->KalottenGroesseInProzent(), 2.5);

    ASSERT_EQ(document.Daten()->Count(), 1);
    auto* location = dynamic_cast<TRDFolderNode*>(document.Daten()->Nodes(0));
    ASSERT_NE(location, nullptr);
    // The file gives the location no name, so it keeps the one a group starts with.
    EXPECT_EQ(location->Name(), "Gruppe");
    auto* cluster = dynamic_cast<TRDFolderNode*>(location->Nodes(0));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->Name(), "S\u00fcd");
    auto* planes = dynamic_cast<TRDPlaneNode*>(cluster->Nodes(0));
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(planes->Name(), "M\u00fcller");
    EXPECT_EQ(Item<TRIGrosskreis>(planes, 1)->Width(), 3);
    EXPECT_TRUE(Item<TRIGrosskreis>(planes, 1)->GetActive());
    // The file stores ordinals: symbol 4 is sySquare and symbol size 2 is ssLarge.
    EXPECT_EQ(Item<TRIPlane>(planes, 0)->Symbol(), sySquare);
    EXPECT_EQ(Item<TRIPlane>(planes, 0)->SymbolSize(), ssLarge);
    EXPECT_EQ(document.RichtungsStatistik()->GetCount(), 1);
}

// Adding a contour level to an unchecked root checks it. The file states the root's state before
// its levels, so with "0" the reader has to see to it that the levels read afterwards do not leave
// the root checked.
TEST(PlotInfoRichtungsDatenV1Neu, ContourRootEndsAsTheFileSays)
{
    for (const char* checked : {"0", "1"})
    {
        SCOPED_TRACE(checked);
        TPlotInfoRichtungsdatenv3 document;
        TTre file;
        // Mode 1 is manual. In automatic mode a level can follow the grid's own scheme, and the
        // limits 2.5 and 5 would then not be those of the file.
        file.Prop(pitIsolinienMode, "1").Tok(pitIsolinien).Prop(pitChecked, checked);
        file.Item("TRIIsoLinie").Prop(pitIsolinienGrenzwert, "2.5").Close();
        file.Item("TRIIsoLinie").Prop(pitIsolinienGrenzwert, "5").Prop(pitRIColor, "65280").Close().Close();
        Read(document, file.Bytes);

        EXPECT_EQ(document.Isolinien()->GetChecked(), std::string(checked) == "1");
        ASSERT_EQ(document.IsolinienManager()->GetCount(), 2);
        EXPECT_EQ(document.IsolinienManager()->Mode(), imManual);
        EXPECT_EQ(document.IsolinienManager()->GetLine(0)->GrenzwertInProzent(), 2.5);
        EXPECT_EQ(document.IsolinienManager()->GetLine(1)->GrenzwertInProzent(), 5);
        EXPECT_EQ(document.IsolinienManager()->GetLine(1)->Color(), 65280u);
    }
}

// Reading has to gather all changes and compute at the end. 100000 values in one list and 200
// lists of one value each cover both ways in which a recomputation per step would creep in.
TEST(PlotInfoRichtungsDatenV1Neu, ManyValuesAndListsRecomputeOnce)
{
    TPlotInfoRichtungsdatenv3 document;
    // The reset before reading signals too, with no data.
    int statistikSignals = 0;
    // The comparison yields 0 or 1, so a signal adds to the counter just when the statistics hold
    // data at that moment.
    document.RichtungsStatistik()->OnChangeBroadcast().RegisterCallback(
        nullptr, [&](int, TObject*) { statistikSignals += document.RichtungsStatistik()->GetCount() > 0; }, 0);
    TTre file;
    file.Tok(pitDaten).Tok(pitLinear);
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 0; i < 100000; ++i)
        values.emplace_back(std::to_string(i % 360), std::to_string(i % 90));
    file.Values(values).Close();
    for (int i = 0; i < 200; ++i)
        file.Tok(pitLinear).Values({{"10", "20"}}).Close();
    file.Close();

    Read(document, file.Bytes);
    // 100000 values of the long list plus one from each of the 200 short ones.
    EXPECT_EQ(document.RichtungsStatistik()->GetCount(), 100200);
    EXPECT_EQ(statistikSignals, 1);
}

TEST(PlotInfoRichtungsDatenV1Neu, DamagedFilesFailWithTheirMessage)
{
    const struct
    {
        const char* Name;
        // Each row copies the builder out of the temporary that its call chain returns a reference
        // to, so the bytes outlive the initialisation.
        TTre File;
        // A part of the expected message, looked for anywhere in the text. Counts in it follow
        // from the row: after the announced 2000000000 values come "1" and "2" with their ends,
        // which makes the 4 bytes left over.
        const char* Message;
    } rows[] = {
        {"byte above the last token", TTre().Byte(200), "Unerwartetes Token (0) in TPlotInfo.LoadFromStream"},
        {"end of property as token", TTre().Tok(pitEndOfProperty),
         "Unerwartetes Token (1) in TPlotInfo.LoadFromStream"},
        {"data type 2", TTre().Prop(pitDataType, "2"), "Unerwarteter Wert (2) in ReadDatatypeFromStream"},
        {"cap mode 3", TTre().Prop(pitKalottenMode, "3"), "Unerwarteter Wert (3) in ReadKalottenModeFromStream"},
        {"contour mode -1", TTre().Prop(pitIsolinienMode, "-1"),
         "Unerwarteter Wert (-1) in ReadIsoLinienModeFromStream"},
        {"symbol 8", TTre().Tok(pitDaten).Tok(pitLinear).Item("TRILinear").Prop(pitRISymbol, "8"),
         "Unerwarteter Wert (8) in ReadSymbolFromStream"},
        {"empty integer", TTre().Prop(pitDataType, ""), "Kein String zum Umwanden in ReadInteger"},
        {"empty float", TTre().Prop(pitKonfidenz, ""), "Kein String zum Umwanden in ReadFloat"},
        {"integer beyond 32 bits", TTre().Prop(pitDataType, "4294967296"), "kein gültiger Integerwert"},
        {"string longer than the file", TTre().Tok(pitDaten).Tok(pitLinear).Tok(pitText).Str("abc", 1000),
         "ein Text von 1000 Bytes, aber nur 4 Bytes übrig"},
        {"negative string length", TTre().Tok(pitDaten).Tok(pitLinear).Tok(pitText).Str("abc", -1), "ein Text von -1"},
        {"more values than bytes",
         TTre().Tok(pitDaten).Tok(pitLinear).Tok(pitLinearValue).Num("2000000000").Num("1").Num("2"),
         "2000000000 Richtungen, aber nur 4 Bytes übrig"},
        {"stream ends in a value", TTre().Tok(pitDaten).Tok(pitLinear).Tok(pitLinearValue).Num("1").Num("10").Byte('5'),
         "Stream read error"},
        {"stream ends before the end of property", TTre().Tok(pitDataType).Num("1"), "Stream read error"},
        {"layer the list does not hold", TTre().Tok(pitDaten).Tok(pitLinear).Item("TRINorth"),
         "„TRINorth“, wo eine Ebene von „Lineare“"},
        {"list in the diagram root", TTre().Tok(pitDiagramm).Tok(pitLinear), "TRDFolderNode"},
        {"values on the data root", TTre().Tok(pitDaten).Values({{"1", "2"}}), "TRDLinearListNode"},
        {"name with nothing open", TTre().Text("x"), "TRDBaseNode"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        TPlotInfoRichtungsdatenv3 document;
        try
        {
            Read(document, row.File.Bytes);
            // A row that reads without an error ends the whole test here, whereas a wrong message
            // is noted and the next row still runs.
            FAIL() << "no exception";
        }
        catch (const Exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(row.Message), std::string::npos) << e.what();
        }
    }
}

// A number that does not fit, or none where one belongs, is shown where it stands in the file, in
// the user's language, as in the files of version 3.
TEST(PlotInfoRichtungsDatenV1Neu, DamagedValuesAreShownWhereTheyStand)
{
    // The expected texts double their backslashes, because the message shows control bytes as
    // written-out escapes: \x152 in it is the byte 15 followed by the digit 2.
    const struct
    {
        const char* Name;
        TTre File;
        const char* German;
        const char* English;
    } rows[] = {
        {"ordinal out of range", TTre().Prop(pitDataType, "2"),
         "An Stelle 2 steht der Wert 2, erlaubt sind 0 bis 1: „\\x152\\x02\\x01“",
         "Position 2 holds the value 2, where 0 to 1 are allowed: “\\x152\\x02\\x01”"},
        {"integer beyond 32 bits", TTre().Prop(pitDataType, "4294967296"),
         "An Stelle 2 steht der Wert 4294967296, erlaubt sind -2147483648 bis 2147483647: "
         "„\\x154294967296\\x02\\x01“",
         "Position 2 holds the value 4294967296, where -2147483648 to 2147483647 are allowed: "
         "“\\x154294967296\\x02\\x01”"},
        {"no integer", TTre().Prop(pitDataType, ""),
         "An Stelle 2 steht „“, wo eine ganze Zahl stehen sollte: „\\x15\\x02\\x01“",
         "Position 2 holds “” where a whole number should be: “\\x15\\x02\\x01”"},
        {"no number", TTre().Prop(pitKonfidenz, "9x5"),
         "An Stelle 2 steht „9x5“, wo eine Zahl stehen sollte: „\\x169x5\\x02\\x01“",
         "Position 2 holds “9x5” where a number should be: “\\x169x5\\x02\\x01”"},
    };
    QTemporaryDir dir;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // These messages contain the file's name, so the bytes go through a real file and
        // LoadFromFile instead of the buffer used elsewhere.
        const QString fileName = WriteFile(dir, "damaged.tre", row.File.Bytes);
        InBothLanguages(
            [&](const std::string& ALanguage)
            {
                TPlotInfoRichtungsdatenv3 document;
                try
                {
                    TPlotInfoRichtungsDatenV1Neu(&document).LoadFromFile(fileName);
                    ADD_FAILURE() << "loaded";
                }
                catch (const EPlotInfoFileError& E)
                {
                    const std::string name = fileName.toStdString();
                    // Compares the entire message, quotes and file name included, so a change of
                    // wording in either language has to be made here as well.
                    EXPECT_EQ(E.what(), ALanguage == "de"
                                            ? "Die Datei \"" + name + "\" kann nicht geladen werden: " + row.German
                                            : "The file \"" + name + "\" cannot be loaded: " + row.English);
                }
            });
    }
}

// What was read before the error never reaches the document: it gets back what it held.
TEST(PlotInfoRichtungsDatenV1Neu, AnErrorGivesTheDocumentBackWhatItHeld)
{
    TPlotInfoRichtungsdatenv3 document;
    TTre before;
    before.Tok(pitDaten).Tok(pitLinear).Values({{"100", "50"}, {"110", "60"}, {"120", "70"}}).Close().Close();
    Read(document, before.Bytes);
    document.SetDataIsUnsavedAndSignal(true);
    // The saved bytes serve as the yardstick: they cover the content without naming each part.
    const QByteArray held = SaveDocument(document);
    TTre file;
    // The first list is complete and the error comes late, at the "x" in the plane list. By then
    // the reader has data in hand that must not show up in the document.
    file.Tok(pitDaten).Tok(pitLinear).Values({{"10", "20"}}).Close().Tok(pitPlane).Values({{"1", "x"}});
    EXPECT_THROW(Read(document, file.Bytes), EConvertError);
    EXPECT_EQ(SaveDocument(document), held);
    ASSERT_EQ(document.Daten()->Count(), 1);
    // The number of lists alone would not tell old from new, as the broken file also begins with
    // one complete list. Three values against one does.
    EXPECT_EQ(document.RichtungsStatistik()->GetCount(), 3);
    EXPECT_TRUE(document.DataIsUnsaved());
}

TEST(PlotInfoRichtungsDatenV1Neu, AFileThatCannotBeOpenedChangesNothing)
{
    TPlotInfoRichtungsdatenv3 document;
    // Gives the document something to lose, so a reader that emptied it before opening the file
    // would be noticed.
    document.Daten()->Add(TBaseNode::Create<TRDLinearNode>());
    TPlotInfoRichtungsDatenV1Neu reader(&document);
    EXPECT_THROW(reader.LoadFromFile(QStringLiteral("/nonexistent/file.tre")), EPlotInfoFileError);
    EXPECT_EQ(document.Daten()->Count(), 1);
}

// Groups nested ADepth deep under the data root, each closed again; with a list in the deepest.
QByteArray NestedGroups(int ADepth, bool AWithList = false)
{
    TTre file;
    file.Tok(pitDaten);
    for (int i = 0; i < ADepth; ++i)
        file.Tok(pitCluster);
    if (AWithList)
        file.Tok(pitLinear).Values({{"10", "20"}}).Close();
    // Runs once more than there are groups, because the data root has to be closed too: two groups
    // need three Close() tokens.
    for (int i = 0; i <= ADepth; ++i)
        file.Close();
    return file.Bytes;
}

TEST(PlotInfoRichtungsDatenV1Neu, NestingBeyondTheLimitIsALoadError)
{
    // 100,000 levels overflowed the stack while reading; a few hundred still read, save and load.
    TPlotInfoRichtungsdatenv3 document;
    EXPECT_THROW(Read(document, NestedGroups(100000)), EFileTooDeep);

    // A list's layers lie below it in the saved ".od": a list that fits the file read but not
    // the file saved from it is refused as too deep already here.
    const struct
    {
        // Both rows sit at the limit. Without a list, CMaxDepth - 2 groups fit; a list takes up
        // two more levels, itself and its layers, which leaves CMaxDepth - 4.
        int Depth;
        bool WithList;
    } loadable[] = {{TPIObjectStack::CMaxDepth - 2, false}, {TPIObjectStack::CMaxDepth - 4, true}};
    for (const auto& c : loadable)
    {
        SCOPED_TRACE(c.Depth);
        Read(document, NestedGroups(c.Depth, c.WithList));
        TPlotInfoRichtungsdatenv3 reopened;
        const QByteArray saved = SaveDocument(document);
        LoadDocument(reopened, saved);
        EXPECT_EQ(SaveDocument(reopened), saved);
    }
    // One group more than the deepest loadable file with a list, so the limit is pinned from both
    // sides.
    EXPECT_THROW(Read(document, NestedGroups(TPIObjectStack::CMaxDepth - 3, true)), EFileTooDeep);
}

TEST(PlotInfoRichtungsDatenV1Neu, WidthsOutsideTheDrawableRangeAreRefused)
{
    // 2147483647 still fits a 32-bit integer, so it has to be refused for its range and not as an
    // unreadable number. 1001 lies just above the largest width that is allowed.
    for (const char* width : {"2147483647", "-1", "1001"})
    {
        TPlotInfoRichtungsdatenv3 document;
        TTre file;
        file.Tok(pitDiagramm).Item("TRICenter").Prop(pitRIWidth, width).Close().Close();
        EXPECT_THROW(Read(document, file.Bytes), Exception) << width;
    }
    TPlotInfoRichtungsdatenv3 document;
    TTre file;
    // The upper edge, 1000, belongs to the range.
    file.Tok(pitDiagramm).Item("TRICenter").Prop(pitRIWidth, "1000").Close().Close();
    Read(document, file.Bytes);
    EXPECT_EQ(Item<TRICenter>(document.Diagramm(), 3)->Width(), 1000);
}

TEST(PlotInfoRichtungsDatenV1Neu, AutomaticCapSizeCountsLikeTheSavedFile)
{
    // A cap size in automatic mode is overruled by the automatic rule, as when an ".od" loads:
    // the opened file and the ".od" it is saved as count alike, also when the file breaks off
    // right after the size (the document then holds what it held before).
    for (const bool withData : {false, true})
        for (const bool brokenOff : {false, true})
        {
            SCOPED_TRACE(std::string(withData ? "with data" : "no data") + (brokenOff ? ", broken off" : ""));
            TPlotInfoRichtungsdatenv3 document;
            TTre file;
            if (withData)
                file.Tok(pitDaten).Tok(pitLinear).Values({{"10", "20"}, {"30", "40"}}).Close().Close();
            // Mode 0 is automatic, and it comes before the size, so the reader knows the mode when
            // the 5 arrives.
            file.Prop(pitKalottenMode, "0");
            if (brokenOff)
            {
                // The value is complete but its end of property is missing, so the stream ends
                // after the size has been read.
                file.Tok(pitKalottenGroesse).Num("5");
                EXPECT_THROW(Read(document, file.Bytes), EReadError);
            }
            else
            {
                file.Prop(pitKalottenGroesse, "5");
                Read(document, file.Bytes);
            }
            // In the broken-off case this saves the document as it was before reading, which is a
            // new one without data; the comparison below has to hold for it as well.
            const QByteArray saved = SaveDocument(document);
            TPlotInfoRichtungsdatenv3 reopened;
            LoadDocument(reopened, saved);
            EXPECT_EQ(document.CountingGrid()->KalottenGroesseInProzent(),
                      reopened.CountingGrid()->KalottenGroesseInProzent());
            EXPECT_EQ(document.CountingGrid()->GetMaxValueInPercent(), reopened.CountingGrid()->GetMaxValueInPercent());
            EXPECT_EQ(SaveDocument(reopened), saved);
        }
}

// Inputs the fuzzer found. Each is read, or fails with an exception, as its name says ("-loads",
// "-error"): a reader that turned lax would read a damaged one. What was read saves to a file that
// loads and saves to the same bytes.
TEST(PlotInfoRichtungsDatenV1Neu, FuzzedFilesReadOrFailCleanly)
{
    const QDir dir(QStringLiteral(VLT_FIXTURES "/od"));
    const QStringList names = dir.entryList({QStringLiteral("fuzz-*.tre")}, QDir::Files);
    // Without this, a wrong directory would give an empty list and the loop would pass without
    // testing anything.
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names)
    {
        SCOPED_TRACE(name.toStdString());
        const bool loads = name.endsWith(QStringLiteral("-loads.tre"));
        // A file whose name states no outcome stops the test instead of being taken for one that
        // should fail.
        ASSERT_TRUE(loads || name.endsWith(QStringLiteral("-error.tre")));
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TPlotInfoRichtungsdatenv3 document;
        try
        {
            Read(document, file.readAll());
            EXPECT_TRUE(loads) << "read";
        }
        catch (const Exception& e)
        {
            EXPECT_FALSE(loads) << "refused: " << e.what();
            // Decoding replaces invalid bytes by a substitute character, so encoding the result
            // again gives the same bytes just when the message was valid UTF-8.
            EXPECT_TRUE(QString::fromUtf8(e.what()).toUtf8() == QByteArray(e.what())) << "message is no UTF-8";
        }
        // Runs after a failed read too; the document then holds its earlier, empty content and has
        // to survive the round trip all the same.
        const QByteArray saved = SaveDocument(document);
        TPlotInfoRichtungsdatenv3 reloaded;
        LoadDocument(reloaded, saved);
        EXPECT_EQ(SaveDocument(reloaded), saved);
    }
}

} // namespace
