/*
 * Checks that a directional-data plot document survives the trip to its file format and back, and
 * that files it cannot accept are refused without changing it. Each test brings a document into a
 * known state, by setters or from bytes, and passes it through SaveDocument and LoadDocument. It
 * then compares the bytes of a second save and asks the loaded tree, statistics, counting grid and
 * contour manager for their values. Byte comparison shows that saving is stable, while the single
 * value checks show that a setting was written at all. The limits on nesting and on contour levels
 * are tried on both sides of the boundary.
 */
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include "Mathematik/CountingGrid.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "RichtungsdatenTestSupport.h"
#include "TestFixtures.h"
#include "UI/Base/InBothLanguages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

// A file that cannot be opened gives an empty array, just as an empty file would, so a test has to
// notice this itself; the first test does so with its ASSERT_FALSE.
QByteArray Fixture(const QString& AName)
{
    // VLT_FIXTURES must expand to a string literal, because it is joined with the folder name at
    // compile time.
    QFile file(QStringLiteral(VLT_FIXTURES "/od/") + AName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Files as text: the byte-order mark and the version in front of the document object.
QByteArray File(const char* AVersion, const std::string& ADocument)
{
    // For version 3.0 the part in front of the document object is 9 bytes long: 3 for the mark,
    // then 6 for "3.0" with its two quotes and the semicolon. The tests that cut this part off the
    // example with mid(9) rely on that length.
    return QByteArray("\xEF\xBB\xBF\"") + AVersion + "\";" + QByteArray::fromStdString(ADocument);
}

// The document of the worked example: the net switched off, no contour level, one line list.
void BuildWorkedExample(TPlotInfoRichtungsdatenv3& ADocument)
{
    Item<TRINorth>(ADocument.Diagramm(), 0)->SetActive(true);
    Item<TRIScale>(ADocument.Diagramm(), 1)->SetActive(true);
    auto* netz = Item<TRINetz>(ADocument.Diagramm(), 2);
    netz->SetActive(false);
    netz->SetColor(12632256);
    netz->SetAngleDistance(2);
    for (int i = 0; i < ADocument.Statistik()->Count(); ++i)
    {
        // The cast result is used unchecked, so every node under the statistics root has to be a
        // render item node. Spots have a text colour besides their own colour, hence the second
        // cast below.
        auto* node = dynamic_cast<TRDRenderItemNode*>(ADocument.Statistik()->Nodes(i));
        node->SetChecked(false);
        node->RI()->SetColor(255);
        if (auto* spot = dynamic_cast<TRIRichtungsStatistikSpot*>(node->RI()))
            spot->SetTextColor(0);
    }
    auto list = TBaseNode::Create<TRDLinearNode>();
    list->AddData(TLinear::Create(120, 30));
    list->AddData(TLinear::Create(45.5, 60));
    // The layer is reached through the raw pointer while the list is still owned here; the move
    // into AddNode below leaves the local list pointer empty.
    auto* symbols = Item<TRILinear>(list.get(), 0);
    symbols->SetColor(0);
    symbols->SetSymbol(syCircleFilled);
    symbols->SetSymbolSize(ssNormal);
    // With no parent given, the list lands directly under the data root. Adding it also feeds the
    // counting grid, which in automatic mode sets the cap from the data, so the cap size has to be
    // set after this step and not before.
    ADocument.AddNode(nullptr, std::move(list));
    // The example shows a cap of 1 % (the automatic size before any data), not the 50 % that the
    // automatic mode gives two directions.
    ADocument.CountingGrid()->SetKalottenGroesseInProzent(1);
}

TEST(PlotInfoRichtungsdatenFile, WorkedExampleIsWrittenByteForByteAndReadBack)
{
    const QByteArray expected = Fixture("worked-example.od");
    ASSERT_FALSE(expected.isEmpty());

    TPlotInfoRichtungsdatenv3 document;
    BuildWorkedExample(document);
    // Compared as std::string, so that a mismatch is printed as text.
    EXPECT_EQ(SaveDocument(document).toStdString(), expected.toStdString());

    TPlotInfoRichtungsdatenv3 loaded;
    // Marks the document as unsaved before the load, so that the check of DataIsUnsaved below
    // proves that loading clears the flag and not merely that a new document starts without it.
    loaded.SetDataIsUnsavedAndSignal(true);
    std::vector<std::string> heard;
    loaded.NodesHaveChanged().RegisterCallback(
        nullptr,
        [&heard](int, TObject* APayload)
        {
            // A node notification carries its node in the payload; class name and node name
            // together make one entry, such as "TTreeHasChanged Daten". Both callbacks write to
            // the same vector, so the comparison below covers the order between node and file
            // signals as well as their number.
            const auto* change = dynamic_cast<TNodeHasChangedBase*>(APayload);
            heard.push_back(std::string(APayload->ClassName()) + " " + change->Node()->Name());
        },
        0);
    loaded.FileStatusHasChanged().RegisterCallback(
        nullptr, [&heard](int, TObject*) { heard.push_back("file"); }, 0);
    LoadDocument(loaded, expected);
    // The views hear of the four roots once, then of the file.
    EXPECT_EQ(heard, (std::vector<std::string>{"TTreeHasChanged Diagramm", "TTreeHasChanged Statistik",
                                               "TTreeHasChanged Isolinien", "TTreeHasChanged Daten", "file"}));
    EXPECT_FALSE(loaded.DataIsUnsaved());
    ASSERT_EQ(loaded.Daten()->Count(), 1);
    auto* list = dynamic_cast<TRDLinearNode*>(loaded.Daten()->Nodes(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Values(), (TLinearList{TLinear::Create(120, 30), TLinear::Create(45.5, 60)}));
    EXPECT_FALSE(Item<TRINetz>(loaded.Diagramm(), 2)->GetActive());
    // Statistics and grid are fed once the file is complete.
    EXPECT_EQ(loaded.RichtungsStatistik()->GetCount(), 2);
    EXPECT_EQ(loaded.CountingGrid()->GetCount(), 2);
    // In automatic mode the cap follows the data when the load completes; all else is as read.
    QByteArray resaved = expected;
    // The example stores a cap of 1 %, but two directions give 50 % in automatic mode, so the
    // second save must differ from the example in this one value. Were the piece missing from the
    // example, replace would change nothing and the comparison below would fail.
    resaved.replace("{Size;1;}", "{Size;50;}");
    const QByteArray saved = SaveDocument(loaded);
    EXPECT_EQ(saved.toStdString(), resaved.toStdString());

    // From the second generation on nothing moves any more: the file now holds 50 %, the load
    // works out 50 % again, and the bytes stay the same.
    TPlotInfoRichtungsdatenv3 again;
    LoadDocument(again, saved);
    EXPECT_EQ(SaveDocument(again), saved);
}

TEST(PlotInfoRichtungsdatenFile, EverySettingSurvivesARoundTrip)
{
    TPlotInfoRichtungsdatenv3 document;
    document.Projector().SetProjectionType(ptStereographic);
    document.Projector().SetSphereType(stUpper);
    document.RichtungsStatistik()->SetKonfidenz(99);
    // Both managers are switched to manual mode before their values are set, since in automatic
    // mode the cap follows the data when a load completes and 2.5 would not come back.
    document.CountingGrid()->SetKalottenMode(kmManual);
    document.CountingGrid()->SetKalottenGroesseInProzent(2.5);
    document.IsolinienManager()->SetMode(imManual);
    document.IsolinienManager()->AddIsoline()->SetGrenzwertInProzent(2.5);
    TIsolinie* second = document.IsolinienManager()->AddIsoline();
    // 2.5 and 7.125 are exact in binary, so they can be compared with EXPECT_EQ after the trip
    // through text.
    second->SetGrenzwertInProzent(7.125);
    second->SetShow(false);
    second->SetColor(0x123456);
    Item<TRICenter>(document.Diagramm(), 3)->SetWidth(7);
    Item<TRINetz>(document.Diagramm(), 2)->SetAngleDistance(10);
    Item<TRISchwerpunkt>(document.Statistik(), 1)->SetTextColor(0xABCDEF);
    document.Statistik()->SetChecked(true);

    // The quotes inside the name have to be escaped in the file, where they also delimit text.
    auto* group = AddList<TRDFolderNode>(*document.Daten(), "Gruppe \"A\"");
    // The azimuth of 400 lies outside the full circle. Such a direction still loads: the list
    // reports an error afterwards, yet both of its directions are counted in the statistics.
    auto* planes = AddList<TRDPlaneNode>(*group, "Flächen", {TLinear::Create(10, 20), TLinear::Create(400, 10)});
    Item<TRIGrosskreis>(planes, 1)->SetWidth(3);
    Item<TRIGrosskreis>(planes, 1)->SetActive(true);
    Item<TRIPlane>(planes, 0)->SetSymbol(sySquare);
    AddList<TRDLinearNode>(*group, "leer");
    // The statistics count only lists of the selected type. With planes selected, the two plane
    // directions give the count of 2 expected at the end.
    document.SetSelectedDataType(dtPlane);

    const QByteArray saved = SaveDocument(document);
    TPlotInfoRichtungsdatenv3 loaded;
    LoadDocument(loaded, saved);
    // Equal bytes cover settings that are not asked for one by one below, such as the width of the
    // centre cross. They cannot reveal a setting that the writer leaves out, since it would be
    // absent from both saves; the checks that follow do that for the values they name.
    EXPECT_EQ(SaveDocument(loaded), saved);

    EXPECT_EQ(loaded.Projector().ProjectionType(), ptStereographic);
    EXPECT_EQ(loaded.Projector().SphereType(), stUpper);
    EXPECT_EQ(loaded.SelectedDataType(), dtPlane);
    EXPECT_EQ(loaded.RichtungsStatistik()->Konfidenz(), 99);
    EXPECT_EQ(loaded.CountingGrid()->KalottenMode(), kmManual);
    EXPECT_EQ(loaded.CountingGrid()->KalottenGroesseInProzent(), 2.5);
    ASSERT_EQ(loaded.IsolinienManager()->GetCount(), 2);
    EXPECT_EQ(loaded.IsolinienManager()->GetLine(1)->GrenzwertInProzent(), 7.125);
    EXPECT_EQ(loaded.IsolinienManager()->GetLine(1)->Color(), 0x123456u);
    EXPECT_FALSE(loaded.IsolinienManager()->GetLine(1)->Show());
    ASSERT_EQ(loaded.Daten()->Count(), 1);
    auto* loadedGroup = dynamic_cast<TRDFolderNode*>(loaded.Daten()->Nodes(0));
    ASSERT_NE(loadedGroup, nullptr);
    EXPECT_EQ(loadedGroup->Name(), "Gruppe \"A\"");
    ASSERT_EQ(loadedGroup->Count(), 2);
    auto* loadedPlanes = dynamic_cast<TRDPlaneNode*>(loadedGroup->Nodes(0));
    ASSERT_NE(loadedPlanes, nullptr);
    EXPECT_TRUE(loadedPlanes->GetError());
    EXPECT_EQ(Item<TRIGrosskreis>(loadedPlanes, 1)->Width(), 3);
    EXPECT_EQ(dynamic_cast<TRDLinearNode*>(loadedGroup->Nodes(1))->GetDataCount(), 0);
    EXPECT_EQ(loaded.RichtungsStatistik()->GetCount(), 2);
}

TEST(PlotInfoRichtungsdatenFile, CheckedStatesLoadExactlyAsSaved)
{
    TPlotInfoRichtungsdatenv3 document;
    auto* group = AddList<TRDFolderNode>(*document.Daten(), "G");
    AddList<TRDLinearNode>(*group, "L", {TLinear::Create(10, 10)});
    // Unchecking a parent leaves its children as they are: the list in the group stays checked, as
    // does the contour level under its unchecked root. These mixed states are the ones a load
    // could disturb if it passed a check mark up or down the tree.
    group->SetChecked(false);
    document.Daten()->SetChecked(false);
    document.IsolinienManager()->AddIsoline();
    document.Isolinien()->SetChecked(false);
    // An unchecked plane list whose great circles are switched on.
    auto* planes = AddList<TRDPlaneNode>(*document.Daten(), "P");
    Item<TRIGrosskreis>(planes, 1)->SetActive(true);
    planes->SetChecked(false);
    // Set again as the last step, so that the root is unchecked when saved whatever adding the
    // second list did to it.
    document.Daten()->SetChecked(false);

    const QByteArray saved = SaveDocument(document);
    TPlotInfoRichtungsdatenv3 loaded;
    LoadDocument(loaded, saved);
    EXPECT_FALSE(loaded.Daten()->GetChecked());
    EXPECT_FALSE(loaded.Daten()->Nodes(0)->GetChecked());
    // The checked list below an unchecked group below an unchecked root: each of the three states
    // must come from the file, not from a neighbour.
    EXPECT_TRUE(dynamic_cast<TRDListNode*>(loaded.Daten()->Nodes(0))->Nodes(0)->GetChecked());
    EXPECT_FALSE(loaded.Daten()->Nodes(1)->GetChecked());
    EXPECT_FALSE(loaded.Isolinien()->GetChecked());
    EXPECT_TRUE(loaded.Isolinien()->Nodes(0)->GetChecked());
    EXPECT_EQ(SaveDocument(loaded), saved);
    // The unchecked group keeps its list out of the statistics.
    EXPECT_EQ(loaded.RichtungsStatistik()->GetCount(), 0);
}

TEST(PlotInfoRichtungsdatenFile, ReadsVersion2Files)
{
    const QByteArray file =
        File("2.0", "<TPlotInfoRichtungsdaten;{KalottenMode;1;}{Size;3;}"
                    "<TProjector;{Type;1;}{Sphere;1;}>"
                    "<Statistik;{Datatype;0;}>"
                    "<TNIStatistik;{Checked;1;}{Datatype;1;}{Konfidenz;90;}"
                    "<TNIRenderItem;TRIVertauenskegel;{Checked;1;}{Active;1;}{Color;65280;}>>"
                    "<TNIDaten;{Checked;1;}<TNILocation;{Checked;1;}{Text;\"Ort\";}<TNICluster;{Checked;1;}"
                    "{Text;\"Aufschluss\";}<TNILinear;{Checked;1;}{Text;\"L\";}{Values;1;10;20;}>>>"
                    "<TNIPlane;{Checked;1;}{Values;1;90;40;}>>"
                    "<TNIIsoLinien;{Checked;1;}{IsolinienMode;1;}"
                    "<TNIRenderItem;TRIIsoLinie;{Checked;1;}{Active;1;}{Color;255;}{Value;3.5;}>>>");
    TPlotInfoRichtungsdatenv3 document;
    LoadDocument(document, file);

    EXPECT_EQ(document.Projector().ProjectionType(), ptStereographic);
    EXPECT_EQ(document.SelectedDataType(), dtPlane);
    EXPECT_EQ(document.RichtungsStatistik()->Konfidenz(), 90);
    EXPECT_EQ(document.CountingGrid()->KalottenMode(), kmManual);
    EXPECT_EQ(document.CountingGrid()->KalottenGroesseInProzent(), 3);
    EXPECT_EQ(document.IsolinienManager()->Mode(), imManual);
    ASSERT_EQ(document.IsolinienManager()->GetCount(), 1);
    EXPECT_EQ(document.IsolinienManager()->GetLine(0)->GrenzwertInProzent(), 3.5);
    // A null result would mean that the old spelling of the layer name was not recognised or that
    // the layer sits at another position.
    auto* kegel = Item<TRIVertrauenskegel>(document.Statistik(), 2);
    ASSERT_NE(kegel, nullptr);
    EXPECT_EQ(kegel->GetColor(), 65280u);

    ASSERT_EQ(document.Daten()->Count(), 2);
    auto* ort = dynamic_cast<TRDFolderNode*>(document.Daten()->Nodes(0));
    ASSERT_NE(ort, nullptr);
    EXPECT_EQ(ort->Name(), "Ort");
    auto* cluster = dynamic_cast<TRDFolderNode*>(ort->Nodes(0));
    ASSERT_NE(cluster, nullptr);
    auto* linear = dynamic_cast<TRDLinearNode*>(cluster->Nodes(0));
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->Values(), TLinearList{TLinear::Create(10, 20)});
    EXPECT_NE(dynamic_cast<TRDPlaneNode*>(document.Daten()->Nodes(1)), nullptr);
    // Planes are selected, so only the one direction of the plane list counts; the linear list two
    // folders down is loaded but left out.
    EXPECT_EQ(document.RichtungsStatistik()->GetCount(), 1);
}

// Each row changes one piece of the worked example; the load must fail with a message that
// contains AMessage, and leave the document reset.
TEST(PlotInfoRichtungsdatenFile, DamagedFilesFailWithAClearMessage)
{
    // Drops the mark and the version, which File puts in front again with the version of each row.
    const std::string example = Fixture("worked-example.od").mid(9).toStdString();
    // Version goes into the file header, and an empty From leaves the document text as it is.
    // Message needs to be only a part of the real message: the rows for the centre cross stop
    // after "0 bis " and so do not tie the test to the upper limit.
    const struct
    {
        const char* Name;
        const char* Version;
        const char* From;
        const char* To;
        const char* Message;
    } rows[] = {
        {"unknown version", "2.5", "", "", "Unbekannte Dateiversion 2.5"},
        {"net spacing 0", "3.0", "{AngleDistance;2;}", "{AngleDistance;0;}",
         "„0“, wo ein gültiger Wert für \"AngleDistance\" stehen sollte"},
        {"symbol 8", "3.0", "{Symbol;7;}", "{Symbol;8;}", "der Wert 8, erlaubt sind 0 bis 7"},
        {"symbol size 3", "3.0", "{SymbolSize;1;}", "{SymbolSize;3;}", "der Wert 3, erlaubt sind 0 bis 2"},
        {"data type 2", "3.0", "{Datatype;0;}", "{Datatype;2;}", "der Wert 2, erlaubt sind 0 bis 1"},
        {"cap mode 2", "3.0", "{KalottenMode;0;}", "{KalottenMode;2;}", "der Wert 2, erlaubt sind 0 bis 1"},
        {"contour mode -1", "3.0", "{IsolinienMode;0;}", "{IsolinienMode;-1;}", "der Wert -1, erlaubt sind 0 bis 1"},
        {"confidence 100", "3.0", "{Konfidenz;95;}", "{Konfidenz;100;}",
         "„100“, wo ein gültiger Wert für \"Konfidenz\" stehen sollte"},
        {"confidence 0", "3.0", "{Konfidenz;95;}", "{Konfidenz;0;}",
         "„0“, wo ein gültiger Wert für \"Konfidenz\" stehen sollte"},
        {"layer the list does not hold", "3.0", "TRILinear;", "TRINorth;", "„TRINorth“, wo eine Ebene von „Lineare“"},
        {"threshold on the centre cross", "3.0", "{Width;10;}", "{Value;10;}", "TRIIsoLinie"},
        {"centre cross wider than drawable", "3.0", "{Width;10;}", "{Width;2147483647;}",
         "der Wert 2147483647, erlaubt sind 0 bis "},
        {"negative centre cross", "3.0", "{Width;10;}", "{Width;-1;}", "der Wert -1, erlaubt sind 0 bis "},
        {"azimuth no sort can round", "3.0", "{Values;2;120;", "{Values;2;1e19;",
         "„1e19;30“, wo eine Richtung mit Winkeln"},
        {"dip beyond the input range", "3.0", "45.5;60;", "45.5;-2147483648;",
         "„45.5;-2147483648“, wo eine Richtung mit Winkeln"},
        {"values in a group", "3.0", "TRDLinearNode", "TRDFolderNode", "TRDLinearListNode"},
        {"list in the statistics root", "3.0", "<TRDStatistikNode;{Checked;0;}",
         "<TRDStatistikNode;{Checked;0;}<TRDLinearNode;>", "TRDFolderNode"},
        // Passed over, the list and its values would be gone from the window and, with the next
        // save, from the file, without a word.
        {"list of an unknown kind", "3.0", "<TRDLinearNode;", "<TRDLinearNodeX;",
         "Unbekanntes Objekt „TRDLinearNodeX“"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        std::string text = example;
        if (*row.From != '\0')
        {
            // Only the first occurrence is replaced. The check below stops a row whose From no
            // longer occurs in the example, which would otherwise load an undamaged file.
            const std::size_t at = text.find(row.From);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, std::string(row.From).size(), row.To);
        }
        TPlotInfoRichtungsdatenv3 document;
        // Loads the good example first, so that "left as it was" means its two directions are
        // still there. A document that was emptied by the failed load would not pass the
        // comparisons below.
        LoadDocument(document, Fixture("worked-example.od"));
        const QByteArray before = document.SaveToBytes();
        const int count = document.RichtungsStatistik()->GetCount();
        const bool unsaved = document.DataIsUnsaved();
        try
        {
            LoadDocument(document, File(row.Version, text));
            // FAIL returns from the test at once, so when no exception comes, the remaining rows
            // are not run.
            FAIL() << "no exception";
        }
        catch (const Exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(row.Message), std::string::npos) << e.what();
        }
        // The document is left as it was: nothing half read.
        EXPECT_EQ(document.SaveToBytes(), before);
        EXPECT_EQ(document.RichtungsStatistik()->GetCount(), count);
        EXPECT_EQ(document.DataIsUnsaved(), unsaved);
    }
}

// A document with 649 contour levels in automatic mode opened, and Save then failed on an infinite
// level: with one direction the fullest cell holds 100 %, and level 648 is 80^162 %.
TEST(PlotInfoRichtungsdatenFile, EveryDocumentThatOpensWithAutomaticLevelsAlsoSaves)
{
    std::string example = Fixture("worked-example.od").mid(9).toStdString();
    const std::string values = "{Values;2;120;30;45.5;60;}";
    const std::size_t valuesAt = example.find(values);
    ASSERT_NE(valuesAt, std::string::npos);
    // The first number in Values is the count of directions, followed by azimuth and dip for each,
    // so the count goes from 2 to 1 together with the removed pair.
    example.replace(valuesAt, values.size(), "{Values;1;120;30;}");
    const auto withLevels = [&](int ACount)
    {
        std::string text = example;
        std::string levels;
        for (int i = 0; i < ACount; ++i)
            levels += "<TRDRenderItemNode;TRIIsoLinie;{Checked;1;}{Active;1;}{Color;255;}{Value;1;}>";
        const std::string root = "<TRDIsolinienNode;{Checked;0;}";
        // The levels go in right after the Checked property of the contour root, which makes them
        // its children. Their stored value of 1 is only a placeholder in automatic mode.
        text.insert(text.find(root) + root.size(), levels);
        return File("3.0", text);
    };

    TPlotInfoRichtungsdatenv3 document;
    // The largest number of levels that is accepted; the same text with one more is refused
    // further down.
    LoadDocument(document, withLevels(TIsolinienManager::CMaxCount));
    ASSERT_EQ(document.IsolinienManager()->GetCount(), TIsolinienManager::CMaxCount);
    EXPECT_EQ(document.IsolinienManager()->Mode(), imAutomatic);
    const QByteArray saved = document.SaveToBytes();
    TPlotInfoRichtungsdatenv3 reopened;
    LoadDocument(reopened, saved);
    EXPECT_EQ(reopened.SaveToBytes(), saved);

    // One level more is refused where it stands, in the interface language.
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            TPlotInfoRichtungsdatenv3 refused;
            try
            {
                LoadDocument(refused, withLevels(TIsolinienManager::CMaxCount + 1));
                FAIL() << "no exception";
            }
            catch (const Exception& e)
            {
                // At the name of the level one too many, saying what should stand there.
                const auto* place = dynamic_cast<const TFilePlace*>(&e);
                // The exception must also be a TFilePlace, since only this type gives the
                // explanation on its own, apart from the rest of the message.
                ASSERT_NE(place, nullptr) << e.what();
                // The position follows from the text: one level takes 77 characters, so the 648
                // accepted ones take 49,896, and the name of the next starts 19 characters into
                // its entry. That leaves 883 for what is counted before the first level. A change
                // to the example or to the level text in withLevels moves the number.
                EXPECT_EQ(place->Explanation(),
                          ALanguage == "de"
                              ? "An Stelle 50798 steht „TRIIsoLinie“, wo das Ende der Isolinien (höchstens 648) "
                                "stehen sollte"
                              : "Position 50798 holds “TRIIsoLinie” where the end of the contour lines (at most "
                                "648) should be");
            }
        });
}

TEST(PlotInfoRichtungsdatenFile, ExtremeValuesSaveToFilesThatOpenAgain)
{
    // The largest double written with 15 digits read back above the double range: the file could
    // not be opened again.
    for (const double value :
         {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 0.1 + 0.2})
    {
        // With 15 digits the largest double becomes 1.79769313486232e308, which is above the
        // range, and 0.1 + 0.2 becomes 0.3. The smallest positive double tests the other end of
        // the range.
        SCOPED_TRACE(value);
        TPlotInfoRichtungsdatenv3 document;
        // Manual mode for cap and levels keeps the values under test from being replaced by
        // computed ones.
        document.CountingGrid()->SetKalottenMode(kmManual);
        document.CountingGrid()->SetKalottenGroesseInProzent(value);
        document.IsolinienManager()->SetMode(imManual);
        document.IsolinienManager()->AddIsoline()->SetGrenzwertInProzent(value);
        const QByteArray saved = SaveDocument(document);
        TPlotInfoRichtungsdatenv3 reopened;
        LoadDocument(reopened, saved);
        EXPECT_EQ(reopened.CountingGrid()->KalottenGroesseInProzent(), value);
        EXPECT_EQ(SaveDocument(reopened), saved);
    }
}

// Groups built by hand nest no deeper than a file may: up to the limit the tree saves and opens
// again; a group, a list (whose layers are a level below it) or a group holding a list that would
// go deeper is refused, and nothing is added. A drop is asked the same before anything moves.
TEST(PlotInfoRichtungsdatenFile, NestingBuiltByHandStopsAtTheLoadLimit)
{
    TPlotInfoRichtungsdatenv3 document;
    // The index is the level: entry 0 is the data root, entry n the group n levels below it. The
    // raw pointers stay valid after the move because the document then owns the groups.
    std::vector<TRDListNode*> folders{document.Daten()};
    for (int level = 1; level <= TPlotInfoRichtungsdatenv3::CMaxNodeLevel; ++level)
    {
        std::unique_ptr<TRDFolderNode> folder = TBaseNode::Create<TRDFolderNode>();
        TRDFolderNode* added = folder.get();
        document.AddNode(folders.back(), std::move(folder));
        folders.push_back(added);
    }
    const auto groupWithList = []
    {
        std::unique_ptr<TRDFolderNode> group = TBaseNode::Create<TRDFolderNode>();
        AddList<TRDLinearNode>(*group, "L", {TLinear::Create(10, 20)});
        return group;
    };
    struct TCase
    {
        const char* Name;
        int ParentLevel;
        // A function and not a node, because AddNode takes ownership and each case needs a node of
        // its own.
        std::function<std::unique_ptr<TRDBaseNode>()> Make;
        bool Fits;
    };
    // With N as the deepest level, a list under a parent at N - 1 would stand at N and its layers
    // at N + 1, which is refused; under N - 2 the layers end at N and fit. A group around the list
    // costs one level more, so it fits only from N - 3 upwards in the tree.
    const TCase cases[] = {
        {"group below the deepest", TPlotInfoRichtungsdatenv3::CMaxNodeLevel,
         [] { return TBaseNode::Create<TRDFolderNode>(); }, false},
        {"list at the deepest level", TPlotInfoRichtungsdatenv3::CMaxNodeLevel - 1,
         [] { return TBaseNode::Create<TRDLinearNode>(); }, false},
        {"list one level up", TPlotInfoRichtungsdatenv3::CMaxNodeLevel - 2,
         [] { return TBaseNode::Create<TRDLinearNode>(); }, true},
        {"group with a list too deep", TPlotInfoRichtungsdatenv3::CMaxNodeLevel - 2, groupWithList, false},
        {"group with a list", TPlotInfoRichtungsdatenv3::CMaxNodeLevel - 3, groupWithList, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TRDListNode* parent = folders[std::size_t(c.ParentLevel)];
        const int count = parent->Count();
        std::unique_ptr<TRDBaseNode> node = c.Make();
        // Asked before the add, while the parent is unchanged. Its answer and the behaviour of
        // AddNode have to agree in every case, as a drop relies on the answer alone before it
        // moves anything.
        EXPECT_EQ(document.NestingFits(parent, *node), c.Fits);
        if (c.Fits)
            document.AddNode(parent, std::move(node));
        else
            EXPECT_THROW(document.AddNode(parent, std::move(node)), ENestingTooDeep);
        EXPECT_EQ(parent->Count(), count + (c.Fits ? 1 : 0));
    }

    const QByteArray saved = SaveDocument(document);
    TPlotInfoRichtungsdatenv3 reopened;
    LoadDocument(reopened, saved);
    EXPECT_EQ(SaveDocument(reopened), saved);
    // Of the nodes that were accepted, only the list inside the group holds a direction; the list
    // one level up is empty, and the refused group took its direction with it.
    EXPECT_EQ(reopened.RichtungsStatistik()->GetCount(), 1);
}

TEST(PlotInfoRichtungsdatenFile, NestingIsLimitedOnLoadAndWhatLoadsSavesAndLoads)
{
    // 30,000 nested groups loaded and then overflowed the stack when saved; more overflowed it on
    // load. Groups nested up to the limit read, save and read again; one more is a load error.
    const auto nested = [](int ADepth)
    {
        std::string text = "<TPlotInfoRichtungsdatenv3;<TRDDatenNode;{Checked;1;}";
        for (int i = 0; i < ADepth; ++i)
            text += "<TRDFolderNode;{Checked;1;}{Text;\"g\";}";
        // The document object and the data root are open as well, so ADepth groups need ADepth + 2
        // closing brackets. For the same reason the largest accepted number of groups is CMaxDepth
        // - 2, and CMaxDepth - 1 is the first to be refused.
        return File("3.0", text + std::string(std::size_t(ADepth) + 2, '>'));
    };
    TPlotInfoRichtungsdatenv3 document;
    EXPECT_THROW(LoadDocument(document, nested(30000)), EFileTooDeep);
    EXPECT_EQ(document.Daten()->Count(), 0);
    EXPECT_THROW(LoadDocument(document, nested(TPIObjectStack::CMaxDepth - 1)), EFileTooDeep);

    // Uses the document that has just refused two files, which also shows that it can still load
    // after a failure.
    LoadDocument(document, nested(TPIObjectStack::CMaxDepth - 2));
    const QByteArray saved = SaveDocument(document);
    TPlotInfoRichtungsdatenv3 reopened;
    LoadDocument(reopened, saved);
    EXPECT_EQ(SaveDocument(reopened), saved);
}

TEST(PlotInfoRichtungsdatenFile, ALayerWithoutWriterStopsTheSave)
{
    TPlotInfoRichtungsdatenv3 document;
    auto* list = AddList<TRDLinearNode>(*document.Daten(), "L");
    // Builds a layer that can be created by name but has no writer. The save has to stop with an
    // exception that names the layer, as a file written without it would lose the layer unnoticed.
    list->Add(TBaseNode::Create<TRDRenderItemNode>(CreateRenderItem("TRILinearList")));
    try
    {
        SaveDocument(document);
        FAIL() << "no exception";
    }
    catch (const EDataStreamer& e)
    {
        EXPECT_STREQ(e.what(), "Kein Writer für TRILinearList definiert.");
    }
}

// Inputs the fuzzer found. Each loads, or fails with an exception that leaves the document empty,
// as its name says ("-loads", "-error"): a reader that turned lax would read a damaged one. What
// loads saves to bytes that load and save to the same bytes.
TEST(PlotInfoRichtungsdatenFile, FuzzedFilesLoadOrFailCleanly)
{
    const QDir dir(QStringLiteral(VLT_FIXTURES "/od"));
    const QStringList names = dir.entryList({QStringLiteral("fuzz-*.od")}, QDir::Files);
    // Without this check a missing or empty folder would let the test pass with no file tried.
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names)
    {
        SCOPED_TRACE(name.toStdString());
        const bool loads = name.endsWith(QStringLiteral("-loads.od"));
        // A file whose name carries neither ending has no expected outcome, so it stops the test
        // instead of being judged by chance.
        ASSERT_TRUE(loads || name.endsWith(QStringLiteral("-error.od")));
        TPlotInfoRichtungsdatenv3 document;
        try
        {
            // Only an Exception counts as a clean refusal. One of an unrelated type is not caught
            // here and fails the test.
            LoadDocument(document, Fixture(name));
        }
        catch (const Exception&)
        {
            EXPECT_FALSE(loads) << "refused";
            // The document was new before the load, so being left as it was means that it is empty
            // and not marked as unsaved.
            EXPECT_EQ(document.Daten()->Count(), 0);
            EXPECT_FALSE(document.DataIsUnsaved());
            continue;
        }
        EXPECT_TRUE(loads) << "read";
        // The saved bytes are not compared with the fuzzed input, which may be written differently
        // from what the program writes. Only the program's own output has to come back unchanged.
        const QByteArray saved = SaveDocument(document);
        TPlotInfoRichtungsdatenv3 reloaded;
        LoadDocument(reloaded, saved);
        EXPECT_EQ(SaveDocument(reloaded), saved);
    }
}

} // namespace
