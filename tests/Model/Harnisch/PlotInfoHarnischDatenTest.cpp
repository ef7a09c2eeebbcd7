#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/Projector.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/LongWork.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// A row typed in full.
void TypeRow(TPlotInfoHarnischDaten& ADocument, int ARow, const char* APlaneAlpha, const char* APlanePhi,
             const char* ALinearAlpha, const char* ALinearPhi, const char* ADirection = "Normal",
             const char* ACertainty = "4 Sehr sicher")
{
    ADocument.UpdateInput(ARow, pidPlaneAlpha, APlaneAlpha);
    ADocument.UpdateInput(ARow, pidPlanePhi, APlanePhi);
    ADocument.UpdateInput(ARow, pidLinearAlpha, ALinearAlpha);
    ADocument.UpdateInput(ARow, pidLinearPhi, ALinearPhi);
    ADocument.UpdateInput(ARow, pidVersatz, ADirection);
    ADocument.UpdateInput(ARow, pidCertainty, ACertainty);
}

// A document with one selected location "A" holding the given rows.
struct TDocument
{
    TPlotInfoHarnischDaten Document;

    TDocument()
    {
        Document.AddLocation("A");
        Document.SetSelectedLocation(0);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> result;
        for (const auto& location : Document.Locations().Items)
            result.push_back(location->Name());
        return result;
    }
};

template <class T> void ExpectRaises(T&& AAction, const char* AMessage)
{
    try
    {
        AAction();
        FAIL() << "no exception, expected: " << AMessage;
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), AMessage);
    }
}
} // namespace

TEST(PlotInfoHarnischDaten, LayersAndLevels)
{
    TPlotInfoHarnischDaten document;
    const char* classes[] = {"TRINorth",
                             "TRIScale",
                             "TRICenter",
                             "TRIHarnischRightDihedral",
                             "TRIIsolinesPAxis",
                             "TRIIsolinesTAxis",
                             "TRIHDPercentages",
                             "TRIHarnischVersatz",
                             "TRIHarnischHoeppener",
                             "TRIHarnischSliplines",
                             "TRIHarnischStressAxis",
                             "TRIHarnischStressPlanes",
                             "TRIHarnischPandTAxis"};
    ASSERT_EQ(document.RenderItems().Count(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_STREQ(document.RenderItems()[i]->ClassName(), classes[i]);
    const TGraphicsColor colours[] = {0x4080FF, 0xFFFF00, 0xFF0000, 0x000000, 0x008000};
    for (TIsolinienManager* manager : {&document.IMDihedral(), &document.IMPAxis(), &document.IMTAxis()})
    {
        ASSERT_EQ(manager->GetCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(manager->GetLine(i)->Color(), colours[i]);
    }
    // Each contour layer has an item per level.
    EXPECT_EQ(static_cast<TRIIsolinienBase*>(document.RenderItems()[3])->RIIsolines().size(), 5u);
    EXPECT_EQ(document.SelectedLocation(), -1);
    EXPECT_EQ(document.GetUserInput(), nullptr);
    EXPECT_FALSE(document.DataIsUnsaved());
}

TEST(PlotInfoHarnischDaten, EachFilterKeepsARowOutOfTheAnalysis)
{
    TDocument d;
    TypeRow(d.Document, 0, "90", "60", "90", "60");                              // analysed
    TypeRow(d.Document, 1, "90", "60", "80", "50");                              // adjustable
    TypeRow(d.Document, 2, "90", "60", "270", "30");                             // not adjustable
    TypeRow(d.Document, 3, "90", "60", "90", "6x");                              // wrong
    TypeRow(d.Document, 4, "90", "60", "91", "60", "Reverse", "0 Unsicher");     // filtered certainty
    TypeRow(d.Document, 5, "90", "60", "92", "60", "Dextral", "2 Wenig sicher"); // deselected
    d.Document.UpdateInput(5, pidSelected, "0");
    d.Document.SetSelectionOfCertainty(CAllHarnischCertainties & ~HarnischCertaintyBit(hicNone));
    ASSERT_EQ(d.Document.SelectedHarnischData().size(), 1u);
    EXPECT_EQ(d.Document.SelectedHarnischData()[0].Linear, TLinear::Create(90, 60));
    EXPECT_EQ(d.Document.CGDihedral().GetCount(), 1);
    EXPECT_EQ(d.Document.CGPAxis().GetCount(), 1);

    // Another location, unchecked, adds nothing; the shown location does not matter.
    d.Document.AddLocation("B");
    d.Document.SetSelectedLocation(1);
    TypeRow(d.Document, 0, "10", "20", "10", "20");
    EXPECT_EQ(d.Document.SelectedHarnischData().size(), 2u);
    d.Document.IncludeLocation(1, false);
    EXPECT_EQ(d.Document.SelectedHarnischData().size(), 1u);
    d.Document.SetSelectedLocation(-1);
    EXPECT_EQ(d.Document.SelectedHarnischData().size(), 1u);
    d.Document.SetSelectionOfCertainty(CAllHarnischCertainties);
    EXPECT_EQ(d.Document.SelectedHarnischData().size(), 2u);
}

TEST(PlotInfoHarnischDaten, SignalsOfARowEditAndTheUnsavedMark)
{
    TDocument d;
    std::vector<std::string> order;
    d.Document.HarnischInputHasChangedBroadcast().RegisterCallback(
        &order, [&](int, TObject*) { order.push_back("input"); }, 1);
    d.Document.SelectionOfHarnischDataHasChangedBroadcast().RegisterCallback(
        &order, [&](int, TObject*) { order.push_back("data"); }, 1);
    d.Document.SelectedLocationHasChangedBroadcast().RegisterCallback(
        &order,
        [&](int, TObject* APayload)
        { order.push_back("selected " + std::to_string(static_cast<TChangedLocationIndex*>(APayload)->Index)); },
        1);
    // Changing only which location is shown, or which certainties are analysed, is no edit: the
    // file keeps neither.
    d.Document.SetDataIsUnsavedAndSignal(false);
    d.Document.SetSelectedLocation(-1);
    d.Document.SetSelectedLocation(0);
    EXPECT_EQ(order, (std::vector<std::string>{"selected -1", "input", "selected 0", "input"}));
    d.Document.SetSelectionOfCertainty(HarnischCertaintyBit(hicThree));
    d.Document.SetSelectionOfCertainty(CAllHarnischCertainties);
    EXPECT_FALSE(d.Document.DataIsUnsaved());

    order.clear();
    TypeRow(d.Document, 0, "90", "60", "90", "60");
    EXPECT_TRUE(d.Document.DataIsUnsaved());
    // Only the edit that makes the row analysable rebuilds.
    EXPECT_EQ(order, (std::vector<std::string>{"input", "input", "input", "input", "input", "input", "data"}));

    // Layer settings, friction, stresses and the shape factor are edits too.
    const auto edits =
        std::vector<std::function<void()>>{[&] { d.Document.RenderItems()[7]->SetActive(true); },
                                           [&] { d.Document.SetReibung(45); },
                                           [&] { d.Document.SetSigma1(TLinear::Create(10, 80)); },
                                           [&] { d.Document.SliplinesManager().SetShapeFactor(0.3); },
                                           [&] { d.Document.UpdateLocation(0, "B"); },
                                           [&] { d.Document.Projector().SetProjectionType(ptStereographic); }};
    for (const auto& edit : edits)
    {
        d.Document.SetDataIsUnsavedAndSignal(false);
        edit();
        EXPECT_TRUE(d.Document.DataIsUnsaved());
    }
}

// The certainty only filters: a change that leaves the analysed planes, striations and senses as
// they are recounts no grid and tells the window that the plot stays; one that changes them does.
TEST(PlotInfoHarnischDaten, OnlyAChangeOfTheAnalysedGeometryRecounts)
{
    TDocument d;
    TypeRow(d.Document, 0, "90", "60", "90", "60", "Normal", "4 Sehr sicher");
    TypeRow(d.Document, 1, "200", "40", "200", "40", "Reverse", "3 Eher sicher");
    int recounts = 0;
    for (TCountingGridBase* grid : {static_cast<TCountingGridBase*>(&d.Document.CGDihedral()),
                                    static_cast<TCountingGridBase*>(&d.Document.CGPAxis())})
        grid->OnChangeBroadcast().RegisterCallback(
            &recounts, [&](int, TObject*) { ++recounts; }, 1);
    int dataSignals = 0;
    bool drawnAsBefore = false;
    d.Document.SelectionOfHarnischDataHasChangedBroadcast().RegisterCallback(
        &dataSignals,
        [&](int, TObject* APayload)
        {
            ++dataSignals;
            drawnAsBefore = static_cast<THarnischDataSet*>(APayload)->DrawnAsBefore;
        },
        1);

    const struct
    {
        const char* Name;
        std::function<void()> Change;
        bool Recounted;
        std::size_t Analysed;
    } cases[] = {
        {"certainty edited", [&] { d.Document.UpdateInput(0, pidCertainty, "2 Wenig sicher"); }, false, 2},
        {"a grade no row has filtered",
         [&] { d.Document.SetSelectionOfCertainty(CAllHarnischCertainties & ~HarnischCertaintyBit(hicOne)); }, false,
         2},
        {"the edited grade filtered",
         [&]
         {
             d.Document.SetSelectionOfCertainty(CAllHarnischCertainties & ~HarnischCertaintyBit(hicOne) &
                                                ~HarnischCertaintyBit(hicTwo));
         },
         true, 1},
        {"all grades again", [&] { d.Document.SetSelectionOfCertainty(CAllHarnischCertainties); }, true, 2},
        {"sense edited", [&] { d.Document.UpdateInput(1, pidVersatz, "Dextral"); }, true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        recounts = dataSignals = 0;
        c.Change();
        EXPECT_EQ(dataSignals, 1);
        EXPECT_EQ(drawnAsBefore, !c.Recounted);
        EXPECT_EQ(recounts, c.Recounted ? 2 : 0);
        ASSERT_EQ(d.Document.SelectedHarnischData().size(), c.Analysed);
        EXPECT_EQ(d.Document.CGDihedral().GetCount(), std::int32_t(c.Analysed));
    }
    // The set kept in place carries the edited certainty.
    EXPECT_EQ(d.Document.SelectedHarnischData()[0].Certainty, hicTwo);
}

TEST(PlotInfoHarnischDaten, DefaultNamesAndSplitting)
{
    TPlotInfoHarnischDaten document;
    document.AddLocation("");
    document.AddLocation("");
    EXPECT_EQ(document.Locations()[0].Name(), "Ort 1");
    EXPECT_EQ(document.Locations()[1].Name(), "Ort 2");
    EXPECT_EQ(document.SelectedLocation(), -1);

    TDocument d;
    TypeRow(d.Document, 0, "90", "60", "90", "60");
    TypeRow(d.Document, 1, "10", "20", "10", "20");
    d.Document.UpdateInput(1, pidSelected, "0");
    d.Document.AddLocation("A.s");
    d.Document.SplitLocation(0);
    EXPECT_EQ(d.Names(), (std::vector<std::string>{"A", "A.s.1", "A.u", "A.s"}));
    const THarnischLocation& s = d.Document.Locations()[1];
    const THarnischLocation& u = d.Document.Locations()[2];
    EXPECT_TRUE(s.Selected());
    EXPECT_FALSE(u.Selected());
    ASSERT_EQ(s.List().size(), 1u);
    ASSERT_EQ(u.List().size(), 1u);
    EXPECT_EQ(s.List()[0]->PlaneAlpha(), "90");
    EXPECT_EQ(u.List()[0]->PlaneAlpha(), "10");
    EXPECT_TRUE(u.List()[0]->Selected);
    EXPECT_EQ(d.Document.Locations()[0].List().size(), 2u);
    // The source row and the ".s" clone are both analysed.
    EXPECT_EQ(d.Document.SelectedHarnischData().size(), 2u);
    ExpectRaises([&] { d.Document.SplitLocation(4); },
                 "Unerwarteter Index (4) in TPlotInfoHarnischDaten.SplitLocation");
}

TEST(PlotInfoHarnischDaten, RemovingLocationsAroundTheSelection)
{
    TPlotInfoHarnischDaten document;
    for (const char* name : {"A", "B", "C", "D"})
        document.AddLocation(name);
    document.SetSelectedLocation(2);
    std::vector<std::int32_t> selections;
    document.SelectedLocationHasChangedBroadcast().RegisterCallback(
        &selections,
        [&](int, TObject* APayload) { selections.push_back(static_cast<TChangedLocationIndex*>(APayload)->Index); }, 1);

    // Before the selection: the same location stays selected.
    document.DeleteLocation(0);
    EXPECT_EQ(document.SelectedLocation(), 1);
    EXPECT_EQ(document.Locations()[document.SelectedLocation()].Name(), "C");
    std::unique_ptr<THarnischLocation> b = document.ExtractLocation(0);
    EXPECT_EQ(b->Name(), "B");
    EXPECT_EQ(document.Locations()[document.SelectedLocation()].Name(), "C");
    EXPECT_NE(document.GetUserInput(), nullptr);
    // After it: nothing changes.
    document.DeleteLocation(1);
    EXPECT_EQ(document.SelectedLocation(), 0);
    // The selected one: no selection, signalled.
    std::unique_ptr<THarnischLocation> c = document.ExtractLocation(0);
    EXPECT_EQ(document.SelectedLocation(), -1);
    EXPECT_EQ(document.GetUserInput(), nullptr);
    EXPECT_EQ(selections, (std::vector<std::int32_t>{1, 0, -1}));

    // Putting one back selects it.
    document.AddLocation(std::move(c), -1);
    EXPECT_EQ(document.SelectedLocation(), 0);
    ExpectRaises([&] { document.AddLocation(std::move(b), 1); },
                 "TPlotInfoHarnischData.AddLocation: -1 <= Index (1) < 1 ist verletzt.");
    ExpectRaises([&] { document.ExtractLocation(1); },
                 "TPlotInfoHarnischData.ExtractLocation: 0 <= Index (1) <1 ist verletzt.");
    ExpectRaises([&] { document.SetSelectedLocation(1); }, "Index (1) nicht im Bereich -1 .. 1");
}

TEST(PlotInfoHarnischDaten, RowsBeyondTheEndAndMisuse)
{
    TPlotInfoHarnischDaten document;
    ExpectRaises([&] { document.UpdateInput(0, pidPlaneAlpha, "1"); },
                 "TPlotInfoHarnischDaten.UpdateInput: Keine Location ausgewählt");
    const TDataImportContainer table("1\t2\t3\t4");
    ExpectRaises([&] { document.ImportData(table, imAppend); }, "Keine Locations ausgewählt für Datenimport");
    ExpectRaises([&] { document.AppendFromFile("x.sli"); },
                 "Kann x.sli nicht laden, da keine Location ausgewählt ist.");
    document.AutoAdjust();

    TDocument d;
    d.Document.UpdateInput(2, pidPlaneAlpha, "17");
    ASSERT_EQ(d.Document.GetUserInput()->size(), 3u);
    EXPECT_TRUE((*d.Document.GetUserInput())[0]->IsEmpty());
    EXPECT_EQ((*d.Document.GetUserInput())[2]->PlaneAlpha(), "17");
    ExpectRaises([&] { d.Document.UpdateInput(-1, pidPlaneAlpha, "1"); },
                 "TPlotInfoHarnischDaten.UpdateInput: Index (-1) außerhalb von 0..3");
    ExpectRaises([&] { d.Document.DeleteInput(3); },
                 "TPlotInfoHarnischDaten.DeleteInput: Index (3) außerhalb von 0..2.");
    THarnischUserInput* row = (*d.Document.GetUserInput())[1].get();
    ExpectRaises([&] { d.Document.MoveInputToLocation(0, row, false); },
                 "Quellindex (0) und Zielindex (0) sind identisch");
    ExpectRaises([&] { d.Document.MoveInputToLocation(3, row, false); }, "Zielindex (3) nicht vorhanden.");
    ExpectRaises([&] { d.Document.AddInput(1, std::make_unique<THarnischUserInput>()); },
                 "Unpassender LocationIndex (1) in TPlotInfoHarnischDaten.AddInput.");
    d.Document.DeleteInput(0);
    EXPECT_EQ(d.Document.GetUserInput()->size(), 2u);
}

TEST(PlotInfoHarnischDaten, TableImport)
{
    TDocument d;
    // A title, the sign of the plunge, codes after it, cells that are no number.
    const TDataImportContainer table("Azimut\tFallen\tAzimut\tPlunge\n"
                                     "120\t45\t130\t-40\n"
                                     "120\tx\t45\t130\t40\td\t2\n"
                                     "+120\t45\t130\t-0\tn\tr\n");
    d.Document.SetDataIsUnsavedAndSignal(false);
    d.Document.ImportData(table, imAppend);
    EXPECT_TRUE(d.Document.DataIsUnsaved());
    const THarnischUserInputList& rows = *d.Document.GetUserInput();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->Direction(), "Normal");
    EXPECT_EQ(rows[0]->LinearPhi(), "40");
    EXPECT_EQ(rows[0]->Certainty(), "4 Sehr sicher");
    EXPECT_EQ(rows[1]->Direction(), "Dextral");
    EXPECT_EQ(rows[1]->Certainty(), "2 Wenig sicher");
    EXPECT_EQ(rows[1]->PlanePhi(), "45");
    // Minus zero counts as negative; a later code overrides an earlier one; a number is kept as
    // the exact text of what was read.
    EXPECT_EQ(rows[2]->Direction(), "Reverse");
    EXPECT_EQ(rows[2]->LinearPhi(), "0");
    EXPECT_EQ(rows[2]->PlaneAlpha(), "120");

    // Rows a row cannot hold (decimals, a short row, an angle beyond its range, a sense that is
    // none) are never put in red and out of the analysis: the import changes nothing and says
    // how many and why the first.
    const QByteArray kept = d.Document.SaveToBytes();
    ExpectRaises(
        [&]
        {
            d.Document.ImportData(TDataImportContainer("120\t45\t130\t40\n"
                                                       "130.8\t69.0\t63.0\t44.5\tN\n"
                                                       "120\t45\t130\n"
                                                       "360\t45\t130\t40\n"
                                                       "120\t45\t130\t40\tlinks\n"),
                                  imAppend);
        },
        ("Nichts wurde übernommen: 4 Zeilen sind keine Harnischdaten, als erste „130.8 69.0 63.0 44.5 N“. " +
         Quantity(qkWholeAzimuth).Rule())
            .c_str());
    EXPECT_EQ(d.Document.SaveToBytes(), kept);
    ExpectRaises([&] { d.Document.ImportData(TDataImportContainer("120\t45\t130\t40\tlinks"), imReplace); },
                 ("Nichts wurde übernommen: 1 Zeilen sind keine Harnischdaten, als erste „120 45 130 40 links“. " +
                  THarnischUserInput::FieldRule(hikDirection))
                     .c_str());
    EXPECT_EQ(d.Document.SaveToBytes(), kept);
    d.Document.ImportData(TDataImportContainer("10\t20\t10\t20"), imReplace);
    EXPECT_EQ(d.Document.GetUserInput()->size(), 1u);
    EXPECT_EQ(d.Document.SelectedHarnischData().size(), 1u);

    // Cancelled while the rows are read or analysed, either import leaves the rows as they were.
    const QByteArray before = d.Document.SaveToBytes();
    for (const TImportMode mode : {imReplace, imAppend})
        for (const int cancelled : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << mode << ", work " << cancelled);
            int started = 0;
            const TLongWorkRunner outer = SetLongWorkRunner(
                [&](TLongWorkKind, const TLongWork& AWork)
                {
                    if (++started == cancelled)
                        throw ECancelled();
                    AWork();
                });
            EXPECT_THROW(d.Document.ImportData(TDataImportContainer("30\t40\t30\t40"), mode), ECancelled);
            SetLongWorkRunner(outer);
            EXPECT_EQ(started, cancelled);
            EXPECT_EQ(d.Document.SaveToBytes(), before);
            EXPECT_EQ(d.Document.SelectedHarnischData().size(), 1u);
        }
}

TEST(PlotInfoHarnischDaten, SearchMeansAndFriction)
{
    TDocument d;
    TypeRow(d.Document, 0, "90", "60", "90", "60");
    TypeRow(d.Document, 1, "90", "60", "90", "60", "Reverse");
    TMatchingInputList found;
    d.Document.FindMatchingInputs(TLinear::Create(91, 59), found, 2, 2);
    EXPECT_TRUE(found.empty());
    d.Document.RenderItems()[TPlotInfoHarnischDaten::riVersatz]->SetActive(true);
    d.Document.FindMatchingInputs(TLinear::Create(91, 59), found, 2, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->LocationName(), "A");
    EXPECT_EQ(found[1]->Input(), (*d.Document.GetUserInput())[1].get());
    d.Document.RenderItems()[TPlotInfoHarnischDaten::riVersatz]->SetActive(false);
    d.Document.RenderItems()[TPlotInfoHarnischDaten::riHoeppener]->SetActive(true);
    // By plane: the pole of 090/60 is 270/30.
    d.Document.FindMatchingInputs(TLinear::Create(270, 30), found, 1, 1);
    EXPECT_EQ(found.size(), 2u);
    d.Document.UpdateInput(*found[0], pidLinearPhi, "5");
    EXPECT_EQ(d.Document.SelectedHarnischData().size(), 1u);
    d.Document.UpdateInput(*found[0], pidLinearPhi, "60");

    d.Document.SetReibung(45);
    // Normal: P 270/75, T 090/15; reverse: P 090/15, T 270/75; the mean of axes half a turn
    // apart depends on the order of the sort.
    EXPECT_EQ(d.Document.CGPAxis().GetCount(), 2);
    int dihedralSignals = 0, pSignals = 0;
    d.Document.CGDihedral().OnChangeBroadcast().RegisterCallback(
        &dihedralSignals, [&](int, TObject*) { ++dihedralSignals; }, 1);
    d.Document.CGPAxis().OnChangeBroadcast().RegisterCallback(
        &pSignals, [&](int, TObject*) { ++pSignals; }, 1);
    d.Document.SetReibung(30);
    EXPECT_EQ(dihedralSignals, 0);
    EXPECT_EQ(pSignals, 1);
    d.Document.SetReibung(30);
    EXPECT_EQ(pSignals, 1);
    d.Document.UpdateInput(1, pidSelected, "0");
    // One normal datum with friction 30: P vertical, T 270/00.
    EXPECT_EQ(d.Document.GetMeanPAxis().Phi(), 90);
    EXPECT_LE(AngleBetweenLinearsInRad(d.Document.GetMeanTAxis(), TLinear::Create(270, 0)), 1e-9);
}

TEST(PlotInfoHarnischDaten, ResetKeepsTheStressState)
{
    TDocument d;
    TypeRow(d.Document, 0, "90", "60", "90", "60");
    d.Document.SetSigma1(TLinear::Create(10, 80));
    d.Document.SetSigma3(TLinear::Create(190, 10));
    d.Document.SliplinesManager().SetShapeFactor(0.25);
    d.Document.RenderItems()[7]->SetActive(true);
    d.Document.SetSelectionOfCertainty(0);
    d.Document.Reset();
    EXPECT_EQ(d.Document.Locations().Count(), 0);
    EXPECT_EQ(d.Document.SelectedLocation(), -1);
    EXPECT_TRUE(d.Document.SelectedHarnischData().empty());
    EXPECT_EQ(d.Document.CGDihedral().GetCount(), 0);
    EXPECT_FALSE(d.Document.RenderItems()[7]->GetActive());
    EXPECT_EQ(d.Document.SelectionOfCertainty(), CAllHarnischCertainties);
    EXPECT_EQ(d.Document.NormalSpannungen().Sigma1(), TLinear::Create(10, 80));
    EXPECT_EQ(d.Document.NormalSpannungen().Sigma3(), TLinear::Create(190, 10));
    EXPECT_EQ(d.Document.SliplinesManager().ShapeFactor(), 0.25);
    EXPECT_FALSE(d.Document.DataIsUnsaved());
    d.Document.AddLocation("");
    EXPECT_EQ(d.Document.Locations()[0].Name(), "Ort 1");
}

namespace
{
using TAngles = std::vector<std::pair<double, double>>;

TAngles Angles(const TLinearList& AList)
{
    TAngles result;
    for (const TLinear& linear : AList)
        result.emplace_back(linear.Alpha(), linear.Phi());
    return result;
}

// Everything an analysis derives from the rows, exactly: the analysed data, the P and T axes and
// their means, each grid's counts with its maximum, and each contour level with its polylines.
struct TDerived
{
    TAngles Planes;
    TAngles Striations;
    std::vector<int> Senses;
    std::vector<int> Certainties;
    TAngles P;
    TAngles T;
    TAngles Means;
    std::vector<std::vector<std::int32_t>> Counts;
    TAngles MaxLinears;
    std::vector<double> Levels;
    std::vector<TAngles> Lines;
    // What the layers of the data draw, into one net for every document.
    std::vector<std::string> Drawn;

    explicit TDerived(TPlotInfoHarnischDaten& ADocument)
    {
        const TProjector net;
        for (const int layer : {TPlotInfoHarnischDaten::riVersatz, TPlotInfoHarnischDaten::riHoeppener,
                                TPlotInfoHarnischDaten::riPandTAxis})
            Drawn.push_back(ADocument.RenderItems()[layer]->AsSVG({200, 200}, 180, net, dkColor));
        for (const THarnisch& datum : ADocument.SelectedHarnischData())
        {
            Planes.emplace_back(datum.Plane.Alpha(), datum.Plane.Phi());
            Striations.emplace_back(datum.Linear.Alpha(), datum.Linear.Phi());
            Senses.push_back(datum.Direction);
            Certainties.push_back(datum.Certainty);
        }
        const auto axes =
            static_cast<TRIHarnischPandTAxis&>(*ADocument.RenderItems()[TPlotInfoHarnischDaten::riPandTAxis]).Axes();
        P = Angles(axes->P);
        T = Angles(axes->T);
        Means = Angles({ADocument.GetMeanPAxis(), ADocument.GetMeanTAxis()});
        for (const TCountingGridBase* grid : {static_cast<const TCountingGridBase*>(&ADocument.CGDihedral()),
                                              static_cast<const TCountingGridBase*>(&ADocument.CGPAxis()),
                                              static_cast<const TCountingGridBase*>(&ADocument.CGTAxis())})
        {
            Counts.emplace_back();
            for (int row = 0; row < grid->RowCount(); ++row)
                for (int col = 0; col < grid->ColCount(); ++col)
                    Counts.back().push_back(grid->GetValue(row, col));
            Counts.back().push_back(grid->MaxValue());
            Counts.back().push_back(grid->GetCount());
            MaxLinears.emplace_back(grid->MaxLinear().Alpha(), grid->MaxLinear().Phi());
        }
        for (TIsolinienManager* manager : {&ADocument.IMDihedral(), &ADocument.IMPAxis(), &ADocument.IMTAxis()})
            for (std::int32_t i = 0; i < manager->GetCount(); ++i)
            {
                TIsolinie& level = *manager->GetLine(i);
                Levels.push_back(level.GrenzwertInProzent());
                for (std::int32_t j = 0; j < level.GetLineCount(); ++j)
                {
                    Lines.emplace_back();
                    for (const TKoordinate& point : level.GetLine(j))
                        Lines.back().emplace_back(point.X, point.Y);
                }
            }
    }
};

void ExpectSameAnalysis(TPlotInfoHarnischDaten& AEdited, TPlotInfoHarnischDaten& AFresh)
{
    const TDerived edited(AEdited);
    const TDerived fresh(AFresh);
    EXPECT_EQ(edited.Planes, fresh.Planes);
    EXPECT_EQ(edited.Striations, fresh.Striations);
    EXPECT_EQ(edited.Senses, fresh.Senses);
    EXPECT_EQ(edited.Certainties, fresh.Certainties);
    EXPECT_EQ(edited.P, fresh.P);
    EXPECT_EQ(edited.T, fresh.T);
    EXPECT_EQ(edited.Means, fresh.Means);
    EXPECT_EQ(edited.Counts, fresh.Counts);
    EXPECT_EQ(edited.MaxLinears, fresh.MaxLinears);
    EXPECT_EQ(edited.Levels, fresh.Levels);
    EXPECT_EQ(edited.Lines, fresh.Lines);
    // Pictures too long to print.
    for (std::size_t i = 0; i < edited.Drawn.size(); ++i)
        EXPECT_TRUE(edited.Drawn[i] == fresh.Drawn.at(i)) << "layer " << i << " draws otherwise";
}

// A document with the rows of ASource typed while no location takes part, then the locations
// that do switched on: the data are analysed all at once, with grids counted afresh.
void AnalyseRowsOf(const TPlotInfoHarnischDaten& ASource, TPlotInfoHarnischDaten& AFresh)
{
    AFresh.SetSelectionOfCertainty(ASource.SelectionOfCertainty());
    AFresh.SetReibung(ASource.GetReibung());
    for (int l = 0; l < ASource.Locations().Count(); ++l)
    {
        const THarnischLocation& location = ASource.Locations()[l];
        AFresh.AddLocation(location.Name());
        AFresh.IncludeLocation(l, false);
        AFresh.SetSelectedLocation(l);
        for (std::size_t i = 0; i < location.List().size(); ++i)
        {
            const THarnischUserInput& row = *location.List()[i];
            const std::pair<TPlotInfoHarnischData, std::string_view> fields[] = {
                {pidPlaneAlpha, row.PlaneAlpha()},      {pidPlanePhi, row.PlanePhi()},
                {pidLinearAlpha, row.LinearAlpha()},    {pidLinearPhi, row.LinearPhi()},
                {pidVersatz, row.Direction()},          {pidCertainty, row.Certainty()},
                {pidSelected, row.Selected ? "1" : "0"}};
            for (const auto& [field, text] : fields)
                AFresh.UpdateInput(std::int32_t(i), field, std::string(text));
        }
    }
    for (int l = 0; l < ASource.Locations().Count(); ++l)
        if (ASource.Locations()[l].Selected())
            AFresh.IncludeLocation(l, true);
}
} // namespace

// A value typed into a row changes, takes out or puts in that datum alone, also where the row
// enters or leaves the analysis or its sense becomes or stops being unknown: the analysed set and
// the right-dihedra grid's list stay where they are, and the data after the row move by one
// place. Either way the document ends as one whose rows were analysed all at once. Location C
// takes no part, the filter leaves every fifth row out, and location D takes the P and T axes
// above a hundred, where their cap no longer follows their number.
TEST(PlotInfoHarnischDaten, ATypedValueAnalysesAsAllRowsAtOnce)
{
    TPlotInfoHarnischDaten document;
    const int sizes[] = {30, 12, 5, 100};
    int n = 0;
    for (int l = 0; l < 4; ++l)
    {
        document.AddLocation(std::string(1, char('A' + l)));
        document.SetSelectedLocation(l);
        for (int row = 0; row < sizes[l]; ++row, ++n)
        {
            // Dip-slip and strike-slip faults with the striation in the plane, every sense, and
            // every fifth row of a grade that the filter leaves out.
            const int azimuth = n * 37 % 360;
            const int dip = 10 + n * 13 % 75;
            const bool dipSlip = n % 2 == 0;
            const std::string linearAlpha = std::to_string(dipSlip ? azimuth : (azimuth + 90) % 360);
            const std::string linearPhi = std::to_string(dipSlip ? dip : 0);
            const char* sense = InternalHarnischVersatz[std::size_t((dipSlip ? 0 : 2) + n / 2 % 2)];
            TypeRow(document, row, std::to_string(azimuth).c_str(), std::to_string(dip).c_str(), linearAlpha.c_str(),
                    linearPhi.c_str(), sense, n % 5 == 2 ? "1 Na ja" : "4 Sehr sicher");
        }
    }
    document.SetSelectedLocation(0);
    document.UpdateInput(3, pidSelected, "0");
    document.IncludeLocation(2, false);
    document.SetSelectionOfCertainty(CAllHarnischCertainties & ~HarnischCertaintyBit(hicOne));
    const auto text =
        [&document](std::int32_t ALocation, std::size_t ARow, std::string_view (THarnischUserInput::*AText)() const)
    { return std::string((document.Locations()[ALocation].List().at(ARow).get()->*AText)()); };
    const std::string dip0 = text(0, 0, &THarnischUserInput::PlanePhi);
    const std::string dip14 = text(0, 14, &THarnischUserInput::PlanePhi);
    const std::string dip1x5 = text(1, 5, &THarnischUserInput::PlanePhi);
    const std::string plunge3x99 = text(3, 99, &THarnischUserInput::LinearPhi);
    // Rows that leave the analysis when typed so: the first analysed one, a dip-slip row of dip 10
    // with its striation plunging 10, and the last one, whose striation plunges 33.
    ASSERT_EQ(dip0, "10");
    ASSERT_EQ(plunge3x99, "33");

    const struct
    {
        const char* Name;
        std::int32_t Location;
        std::int32_t Row;
        TPlotInfoHarnischData Field;
        std::string Value;
    } cases[] = {
        {"sense of a middle row", 0, 14, pidVersatz, "Normal"},
        {"dip direction of the first row", 0, 0, pidPlaneAlpha, "1"},
        {"plunge of the striation of the last row of A", 0, 29, pidLinearPhi, "1"},
        {"strike-slip sense in another location", 1, 5, pidVersatz, "Dextral"},
        {"sense unknown: the axes lose the datum's", 1, 5, pidVersatz, "Unbekannt"},
        {"dip no number: a row without axes leaves", 1, 5, pidPlanePhi, "x"},
        {"dip again: a row without axes enters", 1, 5, pidPlanePhi, dip1x5},
        {"sense known again", 1, 5, pidVersatz, "Sinistral"},
        {"dip no number: the row leaves", 0, 14, pidPlanePhi, "x"},
        {"dip again: the row enters", 0, 14, pidPlanePhi, dip14},
        {"grade filtered: the row leaves", 0, 1, pidCertainty, "1 Na ja"},
        {"grade analysed: the row enters", 0, 1, pidCertainty, "4 Sehr sicher"},
        {"grade within the filter", 0, 1, pidCertainty, "3 Eher sicher"},
        {"sense of the last row of A", 0, 29, pidVersatz, "Sinistral"},
        {"striation off the plane: the first row leaves", 0, 0, pidPlanePhi, "30"},
        {"a middle row leaves as well", 1, 5, pidLinearPhi, "x"},
        {"the last row leaves as well", 3, 99, pidLinearPhi, "60"},
        {"the middle row enters again", 1, 5, pidLinearPhi, "0"},
        {"the first row enters again", 0, 0, pidPlanePhi, dip0},
        {"the last row enters again", 3, 99, pidLinearPhi, plunge3x99},
        {"sense unknown of the first row", 0, 0, pidVersatz, "Unbekannt"},
        {"sense known again of the first row", 0, 0, pidVersatz, "Reverse"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        document.SetSelectedLocation(c.Location);
        // An analysis of all rows makes a new set and a new list, which a datum taken out or put
        // in after one that left does not: its room is there.
        const THarnisch* data = document.SelectedHarnischData().data();
        const THarnisch* counted = document.CGDihedral().List().data();
        document.UpdateInput(c.Row, c.Field, c.Value);
        EXPECT_EQ(document.SelectedHarnischData().data(), data);
        EXPECT_EQ(document.CGDihedral().List().data(), counted);
        // The layers draw every analysed datum without sorting out those off their plane.
        for (const THarnisch& datum : document.SelectedHarnischData())
            ASSERT_EQ(datum.Status(), hsOK);
        TPlotInfoHarnischDaten fresh;
        AnalyseRowsOf(document, fresh);
        ExpectSameAnalysis(document, fresh);
    }
}

// A friction angle changed again turns what the axes kept of their data when it last changed;
// that serves the data as they were, not once a value has been typed into a row, even where as
// many data keep their axes. Either way the document ends as one whose rows were analysed all at
// once for its angle.
TEST(PlotInfoHarnischDaten, AFrictionAngleAnalysesAsAllRowsAtOnce)
{
    TDocument d;
    TPlotInfoHarnischDaten& document = d.Document;
    for (int n = 0; n < 20; ++n)
    {
        const int azimuth = n * 37 % 360;
        const int dip = 10 + n * 13 % 75;
        const bool dipSlip = n % 2 == 0;
        TypeRow(document, n, std::to_string(azimuth).c_str(), std::to_string(dip).c_str(),
                std::to_string(dipSlip ? azimuth : (azimuth + 90) % 360).c_str(),
                std::to_string(dipSlip ? dip : 0).c_str(), InternalHarnischVersatz[std::size_t(n % 5)]);
    }
    ASSERT_EQ(document.Locations()[0].List().at(4)->Direction(), "Unbekannt");
    const struct
    {
        const char* Name;
        std::function<void()> Action;
    } steps[] = {
        {"an angle", [&] { document.SetReibung(31); }},
        {"another angle", [&] { document.SetReibung(45); }},
        {"a sense typed: as many data with axes", [&] { document.UpdateInput(0, pidVersatz, "Reverse"); }},
        {"an angle after it", [&] { document.SetReibung(20); }},
        {"a row leaves", [&] { document.UpdateInput(7, pidPlanePhi, "x"); }},
        {"an angle after that", [&] { document.SetReibung(21); }},
        {"the row enters again", [&] { document.UpdateInput(7, pidPlanePhi, "35"); }},
        {"a sense known", [&] { document.UpdateInput(4, pidVersatz, "Dextral"); }},
        {"the last angle", [&] { document.SetReibung(0); }},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.Name);
        step.Action();
        TPlotInfoHarnischDaten fresh;
        AnalyseRowsOf(document, fresh);
        ExpectSameAnalysis(document, fresh);
    }
}
