/*
 * Records the signals of a document of striation rows as a list of names and compares that list
 * with the sequence an operation should cause. A small document is built first and the recorder is
 * hooked up after its rows are typed, so a test starts with an empty list. One table-driven test
 * runs each operation on a document of its own; the fixture tests look closer at a friction
 * change, appending a file and correcting rows. They check both what changes and what has to stay
 * untouched.
 */
#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include "Mathematik/CountingGrid.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Model/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Types a row field by field, as a user would, into the selected location; one must be selected,
// or UpdateInput throws. A row index just past the end makes the list grow. Each field is an edit
// with its own signals, and the row can enter the analysis only when the last fields are in.
void TypeRow(TPlotInfoHarnischDaten& ADocument, int ARow, const char* APlaneAlpha, const char* APlanePhi,
             const char* ALinearAlpha, const char* ALinearPhi, const char* ADirection = "Normal")
{
    ADocument.UpdateInput(ARow, pidPlaneAlpha, APlaneAlpha);
    ADocument.UpdateInput(ARow, pidPlanePhi, APlanePhi);
    ADocument.UpdateInput(ARow, pidLinearAlpha, ALinearAlpha);
    ADocument.UpdateInput(ARow, pidLinearPhi, ALinearPhi);
    ADocument.UpdateInput(ARow, pidVersatz, ADirection);
    ADocument.UpdateInput(ARow, pidCertainty, "4 Sehr sicher");
}

// Location "A" (selected) with an analysed row and a row 10 degrees off its plane, and an empty
// location "B"; every signal of the document is written down by name.
struct TSignalDocument
{
    TSignalDocument()
    {
        Document.AddLocation("A");
        Document.AddLocation("B");
        Document.SetSelectedLocation(0);
        TypeRow(Document, 0, "90", "60", "90", "60");
        TypeRow(Document, 1, "90", "60", "80", "50", "Reverse");
        // Only a payload that carries a location index adds that index to the name, so selecting B
        // is written down as "selected 1" while other signals leave the bare name.
        const auto record = [this](TBroadcaster& ABroadcaster, std::string AName)
        {
            // The name is captured by value because the callback runs long after record has
            // returned.
            ABroadcaster.RegisterCallback(
                this,
                [this, AName](int, TObject* APayload)
                {
                    if (auto* index = dynamic_cast<TChangedLocationIndex*>(APayload))
                        Signals.push_back(AName + " " + std::to_string(index->Index));
                    else
                        Signals.push_back(AName);
                },
                0);
        };
        record(Document.LocationsHaveChangedBroadcast(), "locations");
        record(Document.SelectedLocationHasChangedBroadcast(), "selected");
        record(Document.HarnischInputHasChangedBroadcast(), "input");
        record(Document.SelectionOfCertaintyHasChangedBroadcast(), "certainty");
        record(Document.SelectionOfHarnischDataHasChangedBroadcast(), "data");
    }

    // The callbacks hold the address of this object, so a copy would have its signals written into
    // the original's list.
    TSignalDocument(const TSignalDocument&) = delete;
    TSignalDocument& operator=(const TSignalDocument&) = delete;

    // Reads from the selected location, so it must not be called while none is selected:
    // GetUserInput is null then. The index is not checked.
    THarnischUserInput* Row(int AIndex) const { return (*Document.GetUserInput())[std::size_t(AIndex)].get(); }

    TPlotInfoHarnischDaten Document;
    std::vector<std::string> Signals;
};

class PlotInfoHarnischDatenSignals : public testing::Test, protected TSignalDocument
{
};

using TSignals = std::vector<std::string>;

// Each operation signals in the order the views rely on and rebuilds the analysed data once.
TEST(PlotInfoHarnischDatenSignalOrder, EachOperationSignalsInItsOrderAndRebuildsOnce)
{
    QTemporaryDir dir;
    const QString sli = WriteFile(dir, "a.sli", "Titel\r\n120,45,120,-45\r\n200,30,200,30\r\n");
    struct TCase
    {
        const char* Name;
        std::function<void(TSignalDocument&)> Run;
        TSignals Expected;
    };
    // The payloads show details that are easy to miss. Inserting at 0 reports "selected 0"
    // although 0 was selected before, since another location now stands there. Extracting reports
    // the list before the selection, deleting the other way round. A striation of 80/51 is still
    // off the plane 90/60, so that edit sends "input" without "data". Selecting sends no "data",
    // as the shown location does not decide what is analysed.
    const TCase cases[] = {
        {"add a named location", [](auto& F) { F.Document.AddLocation("C"); }, {"locations"}},
        {"insert a location",
         [](auto& F) { F.Document.AddLocation(std::make_unique<THarnischLocation>("C"), 0); },
         {"locations", "selected 0", "input", "data"}},
        {"extract the selected location",
         [](auto& F) { F.Document.ExtractLocation(0); },
         {"locations", "selected -1", "input", "data"}},
        {"delete the selected location",
         [](auto& F) { F.Document.DeleteLocation(0); },
         {"selected -1", "input", "locations", "data"}},
        {"delete another location", [](auto& F) { F.Document.DeleteLocation(1); }, {"locations", "data"}},
        {"rename", [](auto& F) { F.Document.UpdateLocation(1, "C"); }, {"locations"}},
        {"uncheck", [](auto& F) { F.Document.IncludeLocation(0, false); }, {"data"}},
        {"split", [](auto& F) { F.Document.SplitLocation(0); }, {"locations", "data"}},
        {"select", [](auto& F) { F.Document.SetSelectedLocation(1); }, {"selected 1", "input"}},
        {"select the same", [](auto& F) { F.Document.SetSelectedLocation(0); }, {}},
        {"edit an analysed row", [](auto& F) { F.Document.UpdateInput(0, pidLinearPhi, "59"); }, {"input", "data"}},
        {"edit a row outside the analysis", [](auto& F) { F.Document.UpdateInput(1, pidLinearPhi, "51"); }, {"input"}},
        {"delete a row outside the analysis", [](auto& F) { F.Document.DeleteInput(1); }, {"input"}},
        {"add a row",
         [](auto& F) { F.Document.AddInput(1, std::make_unique<THarnischUserInput>()); },
         {"input", "data"}},
        {"extract a row", [](auto& F) { F.Document.ExtractInput(F.Row(0)); }, {"input", "data"}},
        {"move a row", [](auto& F) { F.Document.MoveInputToLocation(1, F.Row(0), false); }, {"input", "data"}},
        {"append a file", [&](auto& F) { F.Document.AppendFromFile(sli.toStdString()); }, {"input", "data"}},
        {"correct the rows", [](auto& F) { F.Document.AutoAdjust(); }, {"input", "data"}},
        {"import a table",
         [](auto& F) { F.Document.ImportData(TDataImportContainer("10\t20\t10\t20\n30\t40\t30\t40"), imAppend); },
         {"input", "data"}},
        {"filter",
         [](auto& F) { F.Document.SetSelectionOfCertainty(HarnischCertaintyBit(hicTwo)); },
         {"certainty", "data"}},
        {"reset", [](auto& F) { F.Document.Reset(); }, {"locations", "selected -1", "input", "certainty", "data"}},
    };
    for (const TCase& c : cases)
    {
        // A new document for each case, so that index 0 is A, selected and with both rows,
        // whatever the case before did.
        TSignalDocument d;
        d.Signals.clear();
        c.Run(d);
        // Compares the whole sequence, so a second "data", meaning a second rebuild, fails as much
        // as a wrong order.
        EXPECT_EQ(d.Signals, c.Expected) << c.Name;
    }
}

// A new friction angle moves the P and T axes only: the right-dihedra grid and the analysed data
// stay as they are.
TEST_F(PlotInfoHarnischDatenSignals, AFrictionChangeRecountsOnlyThePAndTGrids)
{
    int dihedral = 0, p = 0, t = 0;
    Document.CGDihedral().OnChangeBroadcast().RegisterCallback(
        this, [&](int, TObject*) { ++dihedral; }, 1);
    Document.CGPAxis().OnChangeBroadcast().RegisterCallback(
        this, [&](int, TObject*) { ++p; }, 1);
    Document.CGTAxis().OnChangeBroadcast().RegisterCallback(
        this, [&](int, TObject*) { ++t; }, 1);
    const TLinear before = Document.CGPAxis().MaxLinear();
    // The angle has to differ from the current one, since setting the same angle again signals
    // nothing.
    Document.SetReibung(10);
    EXPECT_EQ(dihedral, 0);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(t, 1);
    EXPECT_TRUE(Signals.empty());
    // Just one datum is analysed, so the maximum of the P grid follows that datum's axis when the
    // angle turns it.
    EXPECT_FALSE(Document.CGPAxis().MaxLinear() == before);
    EXPECT_EQ(Document.GetReibung(), 10);
}

TEST_F(PlotInfoHarnischDatenSignals, AppendFromFileAddsTheFilesRowsToTheSelectedLocation)
{
    QTemporaryDir dir;
    // The title and the line without numbers give no row, so one pass adds two. The sign of the
    // last number is the sense: -45 is kept as plunge 45 with "Normal", 30 becomes "Reverse".
    const QString sli = WriteFile(dir, "bruch.sli", "Steinbruch\r\n120,45,120,-45\r\nkeine Zahl\r\n200,30,200,30\r\n");
    Document.SetSelectedLocation(1);
    // Building the document was an edit already; without clearing the mark, the check below would
    // hold even if appending did not set it.
    Document.SetDataIsUnsavedAndSignal(false);
    Document.AppendFromFile(sli.toStdString());
    // The second pass shows that rows are added and not replaced: 2 + 2 = 4.
    Document.AppendFromFile(sli.toStdString());
    ASSERT_EQ(Document.GetUserInput()->size(), 4u);
    EXPECT_EQ(Row(0)->PlaneAlpha(), "120");
    EXPECT_EQ(Row(0)->LinearPhi(), "45");
    EXPECT_EQ(Row(0)->Direction(), "Normal");
    EXPECT_EQ(Row(1)->Direction(), "Reverse");
    EXPECT_EQ(Row(1)->Certainty(), "4 Sehr sicher");
    EXPECT_TRUE(Document.DataIsUnsaved());
    EXPECT_EQ(Document.SelectedHarnischData().size(), 5u) << "one of A and four of B";
    EXPECT_EQ(Document.Locations()[0].List().size(), 2u);

    // A file that cannot be read changes nothing.
    EXPECT_THROW(Document.AppendFromFile(dir.filePath("fehlt.sli").toStdString()), std::exception);
    EXPECT_EQ(Document.GetUserInput()->size(), 4u);
}

TEST_F(PlotInfoHarnischDatenSignals, AutoAdjustCorrectsOnlyAdjustableRowsOfTheSelectedLocation)
{
    // 270/30 is the pole of the plane 90/60, so this striation is 90 degrees off it, too far to be
    // corrected.
    TypeRow(Document, 2, "90", "60", "270", "30");
    Document.SetSelectedLocation(1);
    // The same adjustable row as in A, typed while B is selected, to show that the correction
    // stops at the selected location.
    TypeRow(Document, 0, "90", "60", "80", "50");
    Document.SetSelectedLocation(0);
    ASSERT_EQ(Row(1)->GetStatus(), hsAdjustable);
    ASSERT_EQ(Document.SelectedHarnischData().size(), 1u);
    Document.AutoAdjust();
    EXPECT_EQ(Row(0)->LinearPhi(), "60") << "a row in its plane stays";
    EXPECT_EQ(Row(1)->GetStatus(), hsOK);
    EXPECT_EQ(Row(2)->GetStatus(), hsNotAdjustable);
    EXPECT_EQ(Document.Locations()[1].List()[0]->GetStatus(), hsAdjustable) << "other locations stay";
    // A's row 0 and its corrected row 1; A's row 2 and the row of B are still off their planes.
    EXPECT_EQ(Document.SelectedHarnischData().size(), 2u);

    Document.SetSelectedLocation(-1);
    // Deselecting sends signals itself, so they are dropped before the call under test.
    Signals.clear();
    Document.AutoAdjust();
    EXPECT_TRUE(Signals.empty()) << "nothing without a selected location";
}

} // namespace
