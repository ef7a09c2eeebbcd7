/*
 * Loads the files of several document types into the spreadsheet window and checks which cells of
 * the current sheet they fill. The tests write a file into a temporary folder, through the model
 * classes or as raw bytes, open it with LoadFile and compare a text dump of the sheet with the
 * expected cells. A test that loads several files does so into one window, so an expected list
 * also proves that cells from the load before are gone. Where the interface language matters, it
 * has to be set before LoadFile.
 */
#include "UI/Spreadsheet/DlgSpreadSheet.h"

#include "Model/Calculator/ListsWithNotifications.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/ScriptedDialogs.h"
#include "i18n/LanguageManager.h"

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Owns the window by raw pointer. The destructor body deletes it before the members are destroyed,
// so the scripted dialogs and the folder still exist while the window closes.
class DlgSpreadSheetLayouts : public testing::Test
{
protected:
    DlgSpreadSheetLayouts() : Window(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr)) {}
    ~DlgSpreadSheetLayouts() override { delete Window; }

    QString Path(const char* AName) const { return Folder.filePath(QString::fromUtf8(AName)); }

    // Every cell of the current sheet, row after row: "B4 12.5" for a number, "A1 'text'" for a text.
    std::vector<std::string> Cells() const
    {
        // Cells that are not in the sheet do not appear in the result, so comparing whole lists
        // also catches a cell too many. Positions count from 0 and names from 1: row 3, column 1
        // becomes "B4".
        std::vector<std::string> result;
        const TWorksheet& sheet = Window->CurrentSheet();
        for (const TCellPosition& pos : sheet.SortedPositions())
        {
            // The position comes from this same sheet, which is why the pointer is used without a
            // null check.
            const TSpreadsheetCell* cell = sheet.FindCell(pos.Row, pos.Col);
            const std::string name = ColumnLetters(pos.Col) + std::to_string(pos.Row + 1) + " ";
            // The quotes keep the text '10' apart from the number 10. With 17 significant digits a
            // double is shown exactly enough to tell it from its neighbours, but 0.1 would read
            // 0.10000000000000001; expected decimals are therefore binary fractions such as 120.5
            // or -9.25.
            result.push_back(name + (cell->Kind == ckNumber ? QString::number(cell->Number, 'g', 17).toStdString()
                                                            : "'" + cell->Text + "'"));
        }
        return result;
    }
    // The expected first entry of a loaded layout: the full path of the file as text in A1.
    std::string P(const char* AName) const { return "A1 '" + Path(AName).toStdString() + "'"; }

    QTemporaryDir Folder;
    TDlgSpreadSheet* Window;
    TScriptedDialogs Dialogs;
};

using TCells = std::vector<std::string>;

} // namespace

TEST_F(DlgSpreadSheetLayouts, StrixelLinesAndPlanes)
{
    TLinearListWithNotifications list;
    // The list is still empty here, so the file gets no data rows.
    list.SaveAsStrixel(Path("leer.lin"));
    EXPECT_ANY_THROW(Window->LoadFile(Path("leer.lin"))) << "a title line alone holds no orientation";

    list.SetValues({TLinear::Create(120, 35), TLinear::Create(200, 80)});
    // The extension is in capitals on purpose of the check: the caption must still be "Flächen",
    // while the same list class saved as l.lin further down gives "Lineare".
    list.SaveAsStrixel(Path("f.PLA"));
    Window->LoadFile(Path("f.PLA"));
    EXPECT_EQ(Cells(), (TCells{P("f.PLA"), "A2 'Flächen'", "A3 120", "B3 35", "A4 200", "B4 80"}));
    EXPECT_EQ(Window->FileName(), Path("f.PLA"));
}

// A node takes a row for its name, one for its kind and one for each value pair; a folder has only
// the name row. Children stand one column to the right of their folder, so "Schichtung" inside
// "Gruppe" starts in B and its second value moves to C.
TEST_F(DlgSpreadSheetLayouts, OrientationDataTreeByColumns)
{
    TPlotInfoRichtungsdatenv3 document;
    auto top = TBaseNode::Create<TRDLinearNode>();
    top->SetName("Oben");
    top->SetValues({TLinear::Create(10, 20)});
    document.AddNode(nullptr, std::move(top));
    auto folder = TBaseNode::Create<TRDFolderNode>();
    folder->SetName("Gruppe");
    // The pointer is taken before the move empties the unique_ptr; it is needed below as the
    // parent of the plane node.
    TRDFolderNode* group = folder.get();
    document.AddNode(nullptr, std::move(folder));
    auto planes = TBaseNode::Create<TRDPlaneNode>();
    planes->SetName("Schichtung");
    planes->SetValues({TLinear::Create(120.5, 35), TLinear::Create(200, 80)});
    document.AddNode(group, std::move(planes));
    document.SaveToFile(Path("daten.od"));

    Window->LoadFile(Path("daten.od"));
    EXPECT_EQ(Cells(),
              (TCells{P("daten.od"), "A2 'Orientierungsdaten'", "A3 'Oben'", "A4 'Lineare'", "A5 10", "B5 20",
                      "A6 'Gruppe'", "B7 'Schichtung'", "B8 'Flächen'", "B9 120.5", "C9 35", "B10 200", "C10 80"}));

    // A version-1 file: a group holding a line list.
    QFile tre(Path("alt.tre"));
    ASSERT_TRUE(tre.open(QIODevice::WriteOnly));
    // The literal is split wherever a digit follows a hex escape. Written together, "\x0b" and "2"
    // would be read as the single escape \x0b2.
    tre.write(QByteArray("\x05\x06\x0b"
                         "2\x02Gr\x02\x01\x08\x0b"
                         "1\x02L\x02\x01\x11"
                         "1\x02"
                         "30\x02"
                         "40\x02\x01\x13\x13\x13"));
    // Closing flushes the buffered bytes to disk; LoadFile opens the file by name and would
    // otherwise find it incomplete.
    tre.close();
    Window->LoadFile(Path("alt.tre"));
    EXPECT_EQ(Cells(),
              (TCells{P("alt.tre"), "A2 'Orientierungsdaten'", "A3 'Gr'", "B4 'L'", "B5 'Lineare'", "B6 30", "C6 40"}));
}

// Here the tree starts with a root caption in A3, row 2 stays empty, and each level moves one
// column right: root in A, folder in B, set in C. The values stand under the name of their set,
// without a row for its kind.
TEST_F(DlgSpreadSheetLayouts, EigenvalueTreeFromTheRootInBothLanguages)
{
    TPlotInfoEigenwerte document;
    auto* folder = static_cast<TEVFolderNode*>(document.AddNode(nullptr, TBaseNode::Create<TEVFolderNode>()));
    folder->SetName("G");
    auto set = TBaseNode::Create<TEVPlaneNode>();
    set->SetName("S");
    set->AddValues({TLinear::Create(90, 10)});
    document.AddNode(folder, std::move(set));
    document.SaveToFile(Path("e.ewd"));

    for (const auto& [language, root] : {std::pair{"de_DE", "Daten"}, std::pair{"en_US", "Data"}})
    {
        SCOPED_TRACE(language);
        // The file was saved once before the loop, so the differing root caption can only come
        // from the language active during loading.
        const TLanguageManagerNeu languages(QStringLiteral("Varvelith"), QString::fromLatin1(language));
        Window->LoadFile(Path("e.ewd"));
        EXPECT_EQ(Cells(),
                  (TCells{P("e.ewd"), std::string("A3 '") + root + "'", "B4 'G'", "C5 'S'", "C6 90", "D6 10"}));
    }
}

// A triplet fills one row, its three vectors one after the other from A to I, with no caption row
// above.
TEST_F(DlgSpreadSheetLayouts, VectorTripletsFromRowTwo)
{
    TVectorTripletList list;
    list.Add(TVectorTriplet::Create({1, 2, 3}, {4.5, 5, 6}, {7, 8, -9.25}));
    list.Save(Path("v.vec"));
    Window->LoadFile(Path("v.vec"));
    EXPECT_EQ(Cells(),
              (TCells{P("v.vec"), "A2 1", "B2 2", "C2 3", "D2 4.5", "E2 5", "F2 6", "G2 7", "H2 8", "I2 -9.25"}));
}

// Columns A to F hold plane azimuth and dip, line azimuth and plunge, sense and certainty. Of the
// last two only the first character is kept, as text: "Sinistral" gives 'S' and "2 Wenig sicher"
// gives '2'.
TEST_F(DlgSpreadSheetLayouts, FaultSlipLocationsAndRowsAsTyped)
{
    TPlotInfoHarnischDaten document;
    document.AddLocation("Steinbruch");
    document.SetSelectedLocation(0);
    document.UpdateInput(0, pidPlanePhi, "35");
    document.UpdateInput(0, pidLinearAlpha, "120");
    document.UpdateInput(0, pidLinearPhi, "x");
    document.UpdateInput(0, pidVersatz, "Sinistral");
    document.UpdateInput(0, pidCertainty, "2 Wenig sicher");
    document.AddLocation("Leer");
    document.SaveToFile(Path("h.hd"));
    Window->LoadFile(Path("h.hd"));
    EXPECT_EQ(Cells(), (TCells{P("h.hd"), "A2 'Harnischdaten'", "A3 'Steinbruch'", "B4 35", "C4 120", "D4 'x'",
                               "E4 'S'", "F4 '2'", "A5 'Leer'"}))
        << "an empty plane azimuth stays an empty text cell, the other numbers are numbers";

    QFile sli(Path("Site12.v2.sli"));
    ASSERT_TRUE(sli.open(QIODevice::WriteOnly));
    // Lines end in a bare carriage return. The sign of the fourth number goes into column E and
    // its amount into D: 60 gives 60 and 'R', -40 gives 40 and 'N'. The file has no certainty, and
    // F shows '4' in both rows.
    sli.write("Titel\r90,60,90,60\r10,20,30,-40\r");
    sli.close();
    Window->LoadFile(Path("Site12.v2.sli"));
    EXPECT_EQ(Cells(), (TCells{"A1 '" + Path("Site12.v2.sli").toStdString() + "'", "A2 'Harnischdaten'",
                               "A3 'Site12.v2'", "A4 90", "B4 60", "C4 90", "D4 60", "E4 'R'", "F4 '4'", "A5 10",
                               "B5 20", "C5 30", "D5 40", "E5 'N'", "F5 '4'"}))
        << "the location is named without folder and last extension";

    // The first character is the first, also when it is a U+FEFF.
    TPlotInfoHarnischDaten marked;
    marked.AddLocation("Bruch");
    marked.SetSelectedLocation(0);
    marked.UpdateInput(0, pidPlaneAlpha, "10");
    // The mark is one character but three bytes in UTF-8. Cutting after one byte would leave a
    // broken character, and skipping the mark would give 'S'.
    marked.UpdateInput(0, pidVersatz, "\xEF\xBB\xBFSinistral");
    marked.SaveToFile(Path("marked.hd"));
    Window->LoadFile(Path("marked.hd"));
    EXPECT_EQ(Cells(), (TCells{P("marked.hd"), "A2 'Harnischdaten'", "A3 'Bruch'", "A4 10", "E4 '\xEF\xBB\xBF'"}));
}

TEST_F(DlgSpreadSheetLayouts, RoseInItsThreeModes)
{
    TPlotInfoRichtungsRose2 angles;
    angles.Angles().Add(TWeightedAngle::Create(30, 2));
    angles.SaveToFile(Path("w.rr"));
    Window->LoadFile(Path("w.rr"));
    EXPECT_EQ(Cells(), (TCells{P("w.rr"), "A2 'Richtungsrose'", "A3 'Winkel'", "B3 'Gewicht'", "A4 30", "B4 2"}));

    TPlotInfoRichtungsRose2 lines;
    lines.SetMode(rmMapLines);
    // The line runs 10 east and 10 south, which is azimuth 135. Its length is the root of 200,
    // about 14.14, and is counted as weight 14. Column C stays free between the derived pair and
    // the coordinates.
    lines.MapLines().Add(TMapLine::Create({0, 0}, {10, -10}));
    lines.SaveToFile(Path("m.rr"));
    Window->LoadFile(Path("m.rr"));
    EXPECT_EQ(Cells(),
              (TCells{P("m.rr"), "A2 'Richtungsrose'", "A3 'Winkel'", "B3 'Gewicht'", "D3 'Start-X'", "E3 'Start-Y'",
                      "F3 'Ende-X'", "G3 'Ende-Y'", "A4 135", "B4 14", "D4 0", "E4 0", "F4 10", "G4 -10"}));

    TPlotInfoRichtungsRose2 routes;
    routes.SetMode(rmOrthodromes);
    // The bearing at the start is about 138.4 degrees, shown as 138; the weight is the length in
    // whole metres, about 365 km.
    routes.Orthodromes().Add(TOrthodrome::Create(50.5, 8, 48, 11.25));
    routes.SaveToFile(Path("o.rr"));
    Window->LoadFile(Path("o.rr"));
    EXPECT_EQ(Cells(), (TCells{P("o.rr"), "A2 'Richtungsrose'", "A3 'Winkel'", "B3 'Gewicht'", "D3 'Start-Breitengrad'",
                               "E3 'Start-Längengrad'", "F3 'Ende-Breitengrad'", "G3 'Ende-Längengrad'", "A4 138",
                               "B4 365019", "D4 50.5", "E4 8", "F4 48", "G4 11.25"}));
}

// The headings stand in row 2 without a caption above, so input row 0 lands in sheet row 3. Row 1
// has only a Phi, which leaves A4 and C4 without cells.
TEST_F(DlgSpreadSheetLayouts, RfPhiRowsAsTyped)
{
    TPlotInfoRfPhi document;
    document.SetSRf(0, "2,5");
    document.SetSPhi(0, "10");
    document.SetGruppe(0, "A");
    document.SetSPhi(1, "abc");
    document.SaveToFile(Path("r.rfphi"));
    Window->LoadFile(Path("r.rfphi"));
    EXPECT_EQ(Cells(),
              (TCells{P("r.rfphi"), "A2 'Rf'", "B2 'Phi'", "C2 'Gruppe'", "A3 '2,5'", "B3 '10'", "C3 'A'", "B4 'abc'"}))
        << "texts as typed, never numbers";
}

// Both input modes; rows as typed, invalid ones too, always as texts.
TEST_F(DlgSpreadSheetLayouts, FlinnNadaiRowsAsTypedInBothModes)
{
    for (const auto& [mode, caption] : {std::pair{fhimAchsen, "Achsen"}, std::pair{fhimElongationen, "Elongationen"}})
    {
        SCOPED_TRACE(caption);
        TPlotInfoFlinnHsue document;
        document.SetInputMode(mode);
        document.SetAchse(0, 1, "10");
        document.SetAchse(0, 2, "5");
        // Axes 1 to 3 go to columns A to C. The second row never sets axis 2, hence no B5 in the
        // expected cells; the mode changes nothing but the caption in A3.
        document.SetAchse(0, 3, "5");
        document.SetAchse(1, 1, "x");
        document.SetAchse(1, 3, "-200");
        document.SaveToFile(Path("f.fnd"));
        Window->LoadFile(Path("f.fnd"));
        EXPECT_EQ(Cells(), (TCells{P("f.fnd"), "A2 'Flinn-/Nadai'", std::string("A3 '") + caption + "'", "A4 '10'",
                                   "B4 '5'", "C4 '5'", "A5 'x'", "C5 '-200'"}));
    }
}

// A file that cannot be read leaves the sheet as it was; a layout fills only the current sheet
// of a workbook of several.
TEST_F(DlgSpreadSheetLayouts, FailedLoadKeepsTheSheetAndOnlyTheCurrentSheetChanges)
{
    TWorkbook workbook;
    workbook.Sheet(0).SetName("Eins");
    workbook.Sheet(0).WriteText(0, 0, "bleibt");
    // Row 4, column 4 is E5, well outside the cells a line file fills, so a sheet that was not
    // cleared before the later load would show it.
    workbook.AddSheet("Zwei").WriteText(4, 4, "wird ersetzt");
    SaveWorkbook(workbook, Path("zwei.ods"));
    Window->LoadFile(Path("zwei.ods"));
    auto* tabs = Window->findChild<QTabBar*>("edWorkbookTabs");
    ASSERT_NE(tabs, nullptr);
    // LoadFile writes to the sheet of the selected tab. Choosing the second one lets the test see
    // whether the first is left alone.
    tabs->setCurrentIndex(1);

    QFile broken(Path("kaputt.od"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This file exists but breaks off inside its data, so loading fails while reading; the other
    // names fail because there is no such file.
    broken.write("\xEF\xBB\xBF\"3.0\";<TPlotInfoRichtungsdatenv3;<TRDDatenNode;");
    broken.close();
    for (const char* name :
         {"kaputt.od", "fehlt.hd", "fehlt.lin", "fehlt.vec", "fehlt.rr", "fehlt.rfphi", "fehlt.ewd", "fehlt.fnd"})
    {
        SCOPED_TRACE(name);
        EXPECT_ANY_THROW(Window->LoadFile(Path(name)));
        EXPECT_EQ(Cells(), TCells{"E5 'wird ersetzt'"});
        EXPECT_EQ(Window->FileName(), Path("zwei.ods"));
    }

    TLinearListWithNotifications list;
    list.SetValues({TLinear::Create(120, 35)});
    list.SaveAsStrixel(Path("l.lin"));
    Window->LoadFile(Path("l.lin"));
    EXPECT_EQ(Cells(), (TCells{P("l.lin"), "A2 'Lineare'", "A3 120", "B3 35"}));
    // A layout replaces the cells but neither renames the sheet nor changes the number of sheets.
    EXPECT_EQ(Window->CurrentSheet().Name(), "Zwei");
    ASSERT_EQ(Window->Workbook().SheetCount(), 2);
    EXPECT_EQ(Window->Workbook().Sheet(0).FindCell(0, 0)->Text, "bleibt");
}

// Every caption the editor writes is a shown text and follows the interface language: in English
// an orientation-data file was captioned "Orientierungsdaten" and a line file "Lineare".
TEST_F(DlgSpreadSheetLayouts, ResourceCaptionsFollowTheLanguage)
{
    TLinearListWithNotifications list;
    list.SetValues({TLinear::Create(120, 35)});
    list.SaveAsStrixel(Path("l.lin"));
    TPlotInfoRichtungsdatenv3 orientations;
    auto planes = TBaseNode::Create<TRDPlaneNode>();
    planes->SetName("S");
    orientations.AddNode(nullptr, std::move(planes));
    orientations.SaveToFile(Path("d.od"));
    TPlotInfoRichtungsRose2 rose;
    rose.SaveToFile(Path("w.rr"));

    // Created only after the files are saved, so the English captions must be chosen while
    // loading. The window itself is older than the language change. The node name 'S' is user data
    // and stays, and the empty node and the empty rose still get their captions.
    const TLanguageManagerNeu languages(QStringLiteral("Varvelith"), QStringLiteral("en_US"));
    Window->LoadFile(Path("d.od"));
    EXPECT_EQ(Cells(), (TCells{P("d.od"), "A2 'Orientation data'", "A3 'S'", "A4 'Planes'"}));
    Window->LoadFile(Path("l.lin"));
    EXPECT_EQ(Cells(), (TCells{P("l.lin"), "A2 'Lines'", "A3 120", "B3 35"}));
    Window->LoadFile(Path("w.rr"));
    EXPECT_EQ(Cells(), (TCells{P("w.rr"), "A2 'Rose diagram'", "A3 'Angle'", "B3 'Weight'"}));
}
