/*
 * Drives a whole Rf/phi document through its public calls and checks what it then reports: means,
 * quadrant counts, estimates, the chi-squared test, groups, Ri lines, import, export and signals.
 * Each test builds its own document, fills it mostly through AddRow and queries it. A test that
 * cares about signals attaches a TSignalLog after its setup, so that only the later changes are
 * recorded. Statistics are worked out on a query rather than on a change, so their signal has to
 * be looked for after a getter has run.
 */
#include "Model/Strain/PlotInfoRfPhi.h"

#include "Mathematik/Linear.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// Counts the signals of every broadcaster of a document, with their payloads and whether the
// document was marked unsaved when the signal came.
class TSignalLog
{
public:
    // The callbacks registered here hold this, so a log has to stay where it was built; a copy
    // would leave them writing into the first object.
    explicit TSignalLog(TPlotInfoRfPhi& ADocument) : FDocument(ADocument)
    {
        Watch(ADocument.RfPhiListHasChanged(), "rows");
        Watch(ADocument.GroupListHasChanged(), "groups");
        Watch(ADocument.RiLinesHaveChanged(), "ri");
        Watch(ADocument.RsThetaHaveChanged(), "rstheta");
        Watch(ADocument.ScaleHasChanged(), "scale");
        Watch(ADocument.StatisticsHaveChanged(), "statistics");
        Watch(ADocument.EstimationHasChanged(), "estimation");
    }

    // Reading a name that never signalled creates it with 0, so a test can compare any name with 0
    // without asking first whether it is there.
    std::map<std::string, int> Counts;
    // Order, Payloads and UnsavedAtSignal grow together, one entry per signal, so the same index
    // in all three describes the same signal.
    std::vector<std::string> Order;
    std::vector<TObject*> Payloads;
    std::vector<bool> UnsavedAtSignal;

    // Empties all four containers at once; leaving one filled would break the match of their
    // indices.
    void Clear()
    {
        Counts.clear();
        Order.clear();
        Payloads.clear();
        UnsavedAtSignal.clear();
    }

private:
    // The lambda takes the name by value because the parameter is gone when the first signal
    // arrives. The unsaved mark is read inside the callback, since its state at that moment is
    // what matters, not its state after the setter has returned.
    void Watch(TBroadcaster& ABroadcaster, std::string AName)
    {
        ABroadcaster.RegisterCallback(
            this,
            [this, AName](int, TObject* APayload)
            {
                ++Counts[AName];
                Order.push_back(AName);
                Payloads.push_back(APayload);
                UnsavedAtSignal.push_back(FDocument.DataIsUnsaved());
            },
            1);
    }

    TPlotInfoRfPhi& FDocument;
};

// Appends a row by writing one past the end: the first setter creates the row and the other two
// fill it.
void AddRow(TPlotInfoRfPhi& ADocument, const std::string& ARf, const std::string& APhi, const std::string& AGroup = "")
{
    // The index is fixed before the first setter, because GetCount is one higher as soon as the
    // row exists, and asking again would spread one row over three.
    const std::int32_t row = ADocument.GetCount();
    ADocument.SetSRf(row, ARf);
    ADocument.SetSPhi(row, APhi);
    ADocument.SetGruppe(row, AGroup);
}

TEST(PlotInfoRfPhi, AnEmptyDocumentHasNeutralResults)
{
    TPlotInfoRfPhi document;
    document.Reset();
    EXPECT_EQ(document.GetHarmonischesMittel(), 0);
    EXPECT_EQ(document.GetVektorMittelRad(), 0);
    // Walks all four combinations of the two sides, so no quadrant of an empty document may hold a
    // stray count.
    for (auto r : {qlhLessThanHarmonicAvg, qlhGreaterOrEqualThanHarmonicAvg})
        for (auto p : {qlvLessThanVectorAvg, qlvGreaterOrEqualThanVectorAvg})
            EXPECT_EQ(document.GetCountInQuadrant(r, p), 0);
    // Without rows the index is 1.0, above both Lisle limits, and so the distribution reads as
    // symmetric at both levels.
    EXPECT_EQ(document.GetSymmetrieIndexCalc(), 1.0);
    EXPECT_EQ(document.GetSymmetrieIndexLisle90(), 0.40);
    EXPECT_EQ(document.GetSymmetrieIndexLisle95(), 0.30);
    EXPECT_EQ(document.GetDistribution90(), dSymmetric);
    EXPECT_EQ(document.GetDistribution95(), dSymmetric);
    EXPECT_EQ(document.GetEstimatedRs(ecRsSmallerThanRiMax), 1.0);
    EXPECT_EQ(document.GetEstimatedRi(ecRsGreaterThanRiMax), 1.0);
    EXPECT_EQ(document.GetChiSquaredResultCount(), 0);
    EXPECT_EQ(document.GetChiSquaredFreiheitsgrade(), 0);
    EXPECT_EQ(document.GetChiSquaredRs(), 0);
    // These are the chi-squared limits for two degrees of freedom, given even though an empty
    // document reports 0 degrees.
    EXPECT_EQ(document.GetChiSquaredLimit90(), 4.61);
    EXPECT_EQ(document.GetChiSquaredLimit95(), 5.99);
    EXPECT_EQ(document.Rs(), "2");
    EXPECT_EQ(document.Scale(), smLogarithmic);
    EXPECT_TRUE(document.ShowVektorMittel());
    EXPECT_TRUE(document.ShowHamonischesMittel());
    EXPECT_FALSE(document.ShowCounts());
    EXPECT_FALSE(document.ShowEstimationLine());
    EXPECT_EQ(document.ColorEstimationLine(), 0x8000u);
}

TEST(PlotInfoRfPhi, MeansQuadrantsAndTies)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10");
    AddRow(document, "8", "-10");
    // The harmonic mean of 2 and 8 is 2 / (1/2 + 1/8) = 2 / 0.625 = 3.2.
    EXPECT_DOUBLE_EQ(document.GetHarmonischesMittel(), 3.2);
    // The angles 10 and -10 cancel, but only up to rounding, hence a tolerance here and an exact
    // comparison for the counts.
    EXPECT_NEAR(document.GetVektorMittelRad(), 0, 1e-15);
    // Rf 2 lies below 3.2 with phi 10 above the mean; Rf 8 lies above it with phi -10 below. The
    // rows therefore sit in diagonally opposite quadrants.
    EXPECT_EQ(document.GetCountInQuadrant(qlhLessThanHarmonicAvg, qlvGreaterOrEqualThanVectorAvg), 1);
    EXPECT_EQ(document.GetCountInQuadrant(qlhGreaterOrEqualThanHarmonicAvg, qlvLessThanVectorAvg), 1);
    EXPECT_EQ(document.GetSymmetrieIndexCalc(), 0.0);
    // The index 0.0 is below the limit 0.60, which makes the distribution asymmetric.
    EXPECT_EQ(document.GetDistribution90(), dAsymmetric);
    EXPECT_EQ(document.GetSymmetrieIndexLisle90(), 0.60); // HM 3.2 lies in the class HM < 4

    // A value equal to a mean counts on the upper side.
    TPlotInfoRfPhi ties;
    // Two equal rows make both means equal to the row's own values, Rf 2 and phi 0, with no
    // rounding in between, so the tie is a true one.
    AddRow(ties, "2", "0");
    AddRow(ties, "2", "0");
    EXPECT_EQ(ties.GetHarmonischesMittel(), 2);
    EXPECT_EQ(ties.GetCountInQuadrant(qlhGreaterOrEqualThanHarmonicAvg, qlvGreaterOrEqualThanVectorAvg), 2);
}

TEST(PlotInfoRfPhi, OnlyValidActiveRowsAreUsed)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10");
    AddRow(document, "8", "-10");
    // One row fails by its Rf and one by its phi. The second carries Rf 100 on purpose: if it were
    // used, the largest Rf would be 100 instead of 8 and every estimate below would differ.
    AddRow(document, "abc", "10");
    AddRow(document, "100", "");
    EXPECT_DOUBLE_EQ(document.GetHarmonischesMittel(), 3.2);
    // With the smallest Rf 2 and the largest 8, the two estimates are sqrt(8 / 2) = 2 and sqrt(8 *
    // 2) = 4. The estimation case decides which of them is Rs and which is Ri.
    EXPECT_EQ(document.GetEstimatedRs(ecRsSmallerThanRiMax), 2.0);
    EXPECT_EQ(document.GetEstimatedRi(ecRsSmallerThanRiMax), 4.0);
    EXPECT_EQ(document.GetEstimatedRs(ecRsGreaterThanRiMax), 4.0);
    EXPECT_EQ(document.GetEstimatedRi(ecRsGreaterThanRiMax), 2.0);
    // A text that is no number reads as 0. As 0 is also an ordinary phi, only GetValid tells the
    // two apart.
    EXPECT_EQ(document.GetRf(2), 0);
    EXPECT_EQ(document.GetPhi(3), 0);
    // Asking for the validity of a missing row answers false and adds no row: the next AddRow
    // still lands on index 4, which the calls below rely on.
    EXPECT_FALSE(document.GetValid(9));

    // Deactivating and deleting the largest Rf change the estimate at once.
    AddRow(document, "18", "0");
    // The largest Rf is now 18, so Rs is sqrt(18 / 2) = 3.
    EXPECT_EQ(document.GetEstimatedRs(ecRsSmallerThanRiMax), 3.0);
    document.SetShow(4, false);
    EXPECT_EQ(document.GetEstimatedRs(ecRsSmallerThanRiMax), 2.0);
    document.SetShow(4, true);
    EXPECT_EQ(document.GetEstimatedRs(ecRsSmallerThanRiMax), 3.0);
    document.Remove(4);
    EXPECT_EQ(document.GetEstimatedRs(ecRsSmallerThanRiMax), 2.0);
    // The cast makes a value outside the two cases; it has to raise instead of falling into one of
    // them.
    EXPECT_THROW(document.GetEstimatedRs(static_cast<TEstimationCase>(2)), Exception);
}

TEST(PlotInfoRfPhi, ReadingPastTheEndCreatesActiveRowsOfTheEmptyGroup)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10", "A");
    AddRow(document, "3", "10");
    // GetGruppe answers for a missing row without creating it, unlike GetSRf below, so the count
    // stays at 2.
    EXPECT_EQ(document.GetGruppe(7), "");
    EXPECT_EQ(document.GetCount(), 2);
    EXPECT_EQ(document.GetSRf(5), "");
    // Reading index 5 fills the gap as well: rows 2 to 5 are new, four in all.
    EXPECT_EQ(document.GetCount(), 6);
    EXPECT_TRUE(document.GetShow(5));
    // The four new rows join the row added without a group, which gives 5.
    EXPECT_EQ(document.GetGruppenRefCount(document.GruppenIndexOf("")), 5);
}

TEST(PlotInfoRfPhi, ChangingARowsGroupRenamesOrMoves)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10", "A");
    AddRow(document, "3", "10", "C");
    // The colour marks the group item, so the test can tell a renamed item from a newly made one,
    // which would start with the default colour. It is set before the log is attached and is
    // therefore not counted.
    document.SetGruppenColor(document.GruppenIndexOf("A"), 0xFF);
    TSignalLog log(document);

    // The only row of A takes the new name B: the group item follows with its colour.
    document.SetGruppe(0, "B");
    EXPECT_EQ(document.GruppenIndexOf("A"), -1);
    ASSERT_GE(document.GruppenIndexOf("B"), 0);
    EXPECT_EQ(document.GetGruppenColor(document.GruppenIndexOf("B")), 0xFFu);
    EXPECT_EQ(document.GetGruppe(0), "B");
    EXPECT_EQ(log.Counts["groups"], 1);
    EXPECT_EQ(log.Counts["rows"], 1);

    // To an existing group: B goes, C counts one more.
    document.SetGruppe(0, "C");
    // B had only this row, so it disappears and C is left alone at index 0 with both rows.
    EXPECT_EQ(document.GruppenIndexOf("B"), -1);
    EXPECT_EQ(document.GetCountGruppen(), 1);
    EXPECT_EQ(document.GetGruppenRefCount(0), 2);
    EXPECT_EQ(log.Counts["groups"], 2);
}

TEST(PlotInfoRfPhi, RenamingAGroupMergesByName)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10", "A");
    AddRow(document, "3", "10", "B");
    AddRow(document, "4", "10", "B");
    // Only B gets a symbol other than the default, so the merged group shows whose looks survived.
    document.SetGruppenSymbol(document.GruppenIndexOf("B"), syCircle);
    TSignalLog log(document);
    // Renaming A to the name of an existing group dissolves A: its one row joins the two of B,
    // which makes 3, and B keeps its symbol.
    document.SetGruppenName(document.GruppenIndexOf("A"), "B");
    EXPECT_EQ(document.GetCountGruppen(), 1);
    EXPECT_EQ(document.GetGruppenSymbol(0), syCircle);
    EXPECT_EQ(document.GetGruppenRefCount(0), 3);
    EXPECT_EQ(document.GetGruppe(0), "B");
    // Groups are signalled before rows, so a listener to the rows already finds the merged group
    // list.
    const std::vector<std::string> order = {"groups", "rows"};
    EXPECT_EQ(log.Order, order);
    log.Clear();
    // Both calls set the value the group already has, a small symbol being the default, so neither
    // may signal.
    document.SetGruppenSymbol(0, syCircle);
    document.SetGruppenSymbolSize(0, ssSmall);
    EXPECT_TRUE(log.Order.empty());
    // After the merge only index 0 is left; the old index of the second group must raise.
    EXPECT_THROW(document.GetGruppenName(1), EListError);
}

TEST(PlotInfoRfPhi, RiLinesDefaultToTheNextRatio)
{
    TPlotInfoRfPhi document;
    document.Reset();
    for (int i = 0; i < 5; ++i)
        document.AddRiLine();
    // Each added line takes the next ratio of this series, already as text with one decimal.
    const std::vector<std::string> expected = {"1.3", "1.5", "2.0", "3.0", "4.0"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(document.GetRiLinesValue(i), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(document.GetRiLinesColor(0), 0u);
    // Index 5 is one past the last line. The getters answer with white, hidden and empty there
    // instead of raising or adding a line.
    EXPECT_EQ(document.GetRiLinesColor(5), 0xFFFFFFu);
    EXPECT_FALSE(document.GetRiLinesShow(5));
    EXPECT_EQ(document.GetRiLinesValue(-1), "");
    EXPECT_TRUE(document.GetRiLineArray(5).empty());

    // The default locale holds for the whole process. It is set back at the end, and the checks in
    // between are EXPECTs, which let the test run on to that line.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TPlotInfoRfPhi german;
    for (int i = 0; i < 3; ++i)
        german.AddRiLine();
    EXPECT_EQ(german.GetRiLinesValue(0), "1,3");
    EXPECT_EQ(german.GetRiLinesValue(2), "2,0");
    QLocale::setDefault(QLocale::c());
}

TEST(PlotInfoRfPhi, RsAndThetaReachEveryRiLine)
{
    TPlotInfoRfPhi document;
    document.Reset();
    document.AddRiLine();
    // A marker that started as a circle takes on the ratio and direction of the strain itself.
    // With Ri 1 a point of the curve therefore has Rf equal to Rs, and a phi equal to theta.
    document.SetRiLinesValue(0, "1");
    TSignalLog log(document);
    document.SetRs("3");
    ASSERT_EQ(document.GetRiLineArray(0).size(), 182u);
    EXPECT_NEAR(document.GetRiLineArray(0)[10].Rf, 3, 1e-12);
    document.SetTheta(30);
    // Theta is set in degrees, while the curve points and the offset of the estimation line are in
    // radians.
    EXPECT_NEAR(document.GetRiLineArray(0)[10].Phi, 30 * CDegToRad, 1e-12);
    EXPECT_NEAR(document.GetEstimationLine().ThetaOffsetRad(), 30 * CDegToRad, 1e-15);
    // The two changes each bring ri and then rstheta, but estimation comes only once over both.
    const std::vector<std::string> order = {"ri", "rstheta", "estimation", "ri", "rstheta"};
    EXPECT_EQ(log.Order, order);
    // An Rs that is no number empties the curve; the points computed for Rs 3 must not stay
    // visible.
    document.SetRs("x");
    EXPECT_TRUE(document.GetRiLineArray(0).empty());
}

TEST(PlotInfoRfPhi, EstimationLineFollowsTheSelectedCase)
{
    TPlotInfoRfPhi document;
    document.Reset();
    AddRow(document, "2", "10");
    AddRow(document, "8", "-10");
    TRiLine& line = document.GetEstimationLine();
    // Rows 2 and 8 give sqrt(8 / 2) = 2 for Rs and sqrt(8 * 2) = 4 for Ri. Rs is kept as a number,
    // Ri as text with two decimals.
    EXPECT_EQ(line.Rs(), 2.0);
    EXPECT_EQ(line.Ri(), "4.00");
    EXPECT_EQ(line.Color(), 0x8000u);
    document.SetSelectedEstimation(ecRsGreaterThanRiMax);
    document.SetColorEstimationLine(0xFF);
    // The line is fetched again through the document after the change, not read through the
    // reference taken earlier. The other case swaps the two estimates.
    EXPECT_EQ(document.GetEstimationLine().Rs(), 4.0);
    EXPECT_EQ(document.GetEstimationLine().Ri(), "2.00");
    EXPECT_EQ(document.GetEstimationLine().Color(), 0xFFu);
}

TEST(PlotInfoRfPhi, ChangesRecomputeOnceAtTheNextQuery)
{
    TPlotInfoRfPhi document;
    document.Reset();
    TSignalLog log(document);
    for (int i = 0; i < 20; ++i)
        AddRow(document, "2", "10");
    // Twenty rows mean sixty setter calls, and none of them may trigger the statistics.
    EXPECT_EQ(log.Counts["statistics"], 0);
    // The first getter does the work and signals; the other three find the results ready, which
    // keeps the count at 1.
    document.GetHarmonischesMittel();
    document.GetVektorMittelRad();
    document.GetChiSquaredRs();
    document.GetChiSquaredMinSum();
    EXPECT_EQ(log.Counts["statistics"], 1);
    // A base-angle change below 1e-9 rad changes nothing.
    document.SetBaseAngleRad(1e-10);
    EXPECT_EQ(document.BaseAngleRad(), 0);
}

TEST(PlotInfoRfPhi, ChiSquaredOverTheUsedRows)
{
    // Builds a document whose first AUsed rows are active and whose remaining ones are switched
    // off. The angles run from -40 to 39 degrees, so up to 80 rows all differ in phi.
    const auto document = [](int AUsed, int AUnused)
    {
        auto result = std::make_unique<TPlotInfoRfPhi>();
        for (int i = 0; i < AUsed + AUnused; ++i)
        {
            AddRow(*result, "2", std::to_string(i % 80 - 40));
            if (i >= AUsed)
                result->SetShow(i, false);
        }
        return result;
    };
    // The degrees of freedom step from 2 to 8 between 49 and 50 used rows, and the limits step
    // with them.
    EXPECT_EQ(document(49, 0)->GetChiSquaredFreiheitsgrade(), 2);
    EXPECT_EQ(document(50, 0)->GetChiSquaredFreiheitsgrade(), 8);
    EXPECT_EQ(document(50, 0)->GetChiSquaredLimit90(), 13.36);
    // There are 60 rows but only 40 active ones. Counting all of them would pass the step at 50
    // and give 8.
    const auto mixed = document(40, 20);
    EXPECT_EQ(mixed->GetChiSquaredFreiheitsgrade(), 2);
    EXPECT_EQ(mixed->GetChiSquaredLimit95(), 5.99);

    TPlotInfoRfPhi single;
    AddRow(single, "1.5", "10");
    // The trial Rs starts at the harmonic mean plus 1, here 2.5. Going down to 1.0 by 0.05 takes
    // 30 steps, which with the start makes 31 results.
    EXPECT_EQ(single.GetChiSquaredResultCount(), 31);
    EXPECT_EQ(single.GetChiSquaredHighestRs(), 2.5);
    // The first result belongs to the highest Rs; valid indices end at 30.
    EXPECT_EQ(single.GetChiSquaredResult(0).Rs, 2.5);
    EXPECT_THROW(single.GetChiSquaredResult(31), EListError);
}

// An Rf of 1e15 hung the first query: Rs - 0.05 rounds back to Rs there. Typed, such an Rf is
// beyond the input bound now; an ellipse digitised nearly flat still gives one.
TEST(PlotInfoRfPhi, AHugeRfEndsTheChiSquaredTest)
{
    TPlotInfoRfPhi document;
    // Doubles near 1e15 lie 0.125 apart, so subtracting 0.05 changes nothing. The ellipse with
    // axes 1e15 and 1 gives such an Rf without any typed text.
    document.AddEllipse(TEllipseInfo::Create(1e15, 1, 10 * CDegToRad, {0, 0}));
    // Only the starting value, the harmonic mean plus 1, is tried before the test ends.
    EXPECT_EQ(document.GetChiSquaredResultCount(), 1);
    EXPECT_EQ(document.GetChiSquaredRs(), document.GetHarmonischesMittel() + 1);
}

TEST(PlotInfoRfPhi, ImportReadsTwoNumbersAndAGroupPerRow)
{
    TPlotInfoRfPhi document;
    AddRow(document, "9", "9", "A");
    AddRow(document, "9", "9", "B");
    AddRow(document, "9", "9", "B");
    TSignalLog log(document);
    // The second line has text before and between its numbers and blanks around its group: the
    // text is passed over, the blanks at the ends are trimmed, and the blank inside "G 2" stays.
    // The four lines give three rows.
    const TDataImportContainer table(std::string_view("2\t10\tG1\n"
                                                      "x\t3\tfoo\t4\t  G 2  \n"
                                                      "5\n"
                                                      "1\t-20\n"));
    document.ImportData(table, imReplace);
    ASSERT_EQ(document.GetCount(), 3);
    EXPECT_EQ(document.GetSRf(0), "2");
    EXPECT_EQ(document.GetSPhi(0), "10");
    EXPECT_EQ(document.GetGruppe(0), "G1");
    EXPECT_EQ(document.GetSRf(1), "3");
    EXPECT_EQ(document.GetSPhi(1), "4");
    EXPECT_EQ(document.GetGruppe(1), "G 2");
    EXPECT_EQ(document.GetGruppe(2), "");
    // The three groups are G1, "G 2" and the empty one; A and B went with their rows.
    ASSERT_EQ(document.GetCountGruppen(), 3);
    EXPECT_EQ(document.GetGruppenName(0), "G1");
    EXPECT_EQ(document.GruppenIndexOf("A"), -1);
    // Three rows go and three come, yet listeners hear one signal for the rows and one for the
    // groups, both with a null payload.
    EXPECT_EQ(log.Counts["rows"], 1);
    EXPECT_EQ(log.Counts["groups"], 1);
    EXPECT_EQ(log.Payloads, std::vector<TObject*>(2, nullptr));
    EXPECT_TRUE(document.DataIsUnsaved());

    document.ImportData(table, imAppend);
    EXPECT_EQ(document.GetCount(), 6);
    // Appending the same table reuses the group G1, which now counts two rows, instead of making a
    // second one of that name.
    EXPECT_EQ(document.GetGruppenRefCount(document.GruppenIndexOf("G1")), 2);

    const auto exported = document.CreateExportData();
    ASSERT_EQ(exported->GetRowCount(), 6);
    // The first two exported rows take nine characters each, line end included, which gives the 18
    // compared here.
    EXPECT_EQ(exported->GetAsString().substr(0, 18), "2\t10\tG1\r\n3\t4\tG 2\r\n");
}

// What Copy puts out, Insert and Add read back: every row with its texts, whether or not Rf and
// phi are numbers, and every group that comes back keeps its colour, symbol and size. A row with
// no number at all is a title and stays out.
TEST(PlotInfoRfPhi, ExportedRowsImportWholeAndGroupsKeepTheirLooks)
{
    TPlotInfoRfPhi document;
    // The rows cover both numbers present, Rf empty, Rf a word, phi a word and phi empty. The text
    // abc is once a group and once an Rf, so a reader that went by content instead of by column
    // would mix them up.
    AddRow(document, "2", "10", "A");
    AddRow(document, "", "-20", "abc");
    AddRow(document, "abc", "-20");
    AddRow(document, "3", "x", "B");
    AddRow(document, "4", "", "A");
    document.SetGruppenColor(document.GruppenIndexOf("A"), 0x0000FF);
    document.SetGruppenSymbol(document.GruppenIndexOf("A"), syCircle);
    document.SetGruppenSymbolSize(document.GruppenIndexOf("A"), ssLarge);
    document.SetGruppenColor(document.GruppenIndexOf("abc"), 0x00FF00);
    // Reads the document afresh on each call. The loop stays below GetCount because GetSRf past
    // the end would add rows.
    const auto rows = [&document]
    {
        std::vector<std::vector<std::string>> result;
        for (std::int32_t i = 0; i < document.GetCount(); ++i)
            result.push_back({document.GetSRf(i), document.GetSPhi(i), document.GetGruppe(i)});
        return result;
    };
    const auto before = rows();
    // The text is taken once, before the first import, so both modes read the same input.
    const std::string text = document.CreateExportData()->GetAsString();

    // The passes build on each other: the replace leaves the five rows, and the append then puts
    // the same five behind them, so its expected list is the first one twice.
    for (const TImportMode mode : {imReplace, imAppend})
    {
        SCOPED_TRACE(mode == imReplace ? "replace" : "append");
        document.ImportData(TDataImportContainer(std::string_view(text)), mode);
        auto expected = before;
        if (mode == imAppend)
            expected.insert(expected.end(), before.begin(), before.end());
        EXPECT_EQ(rows(), expected);
        // Groups are looked up by name, since an import may give them another index.
        const std::int32_t a = document.GruppenIndexOf("A");
        ASSERT_GE(a, 0);
        EXPECT_EQ(document.GetGruppenColor(a), 0x0000FFu);
        EXPECT_EQ(document.GetGruppenSymbol(a), syCircle);
        EXPECT_EQ(document.GetGruppenSymbolSize(a), ssLarge);
        EXPECT_EQ(document.GetGruppenColor(document.GruppenIndexOf("abc")), 0x00FF00u);
    }

    // A replace keeps only the groups of the new rows; a new group starts with the defaults.
    document.ImportData(TDataImportContainer(std::string_view("Rf\tPhi\tGruppe\r\n2\t5\tA\r\n3\t6\tNeu\r\n")),
                        imReplace);
    // The heading line holds no number, so only the two rows below it arrive.
    ASSERT_EQ(document.GetCount(), 2);
    ASSERT_EQ(document.GetCountGruppen(), 2);
    EXPECT_EQ(document.GetGruppenColor(document.GruppenIndexOf("A")), 0x0000FFu);
    const std::int32_t added = document.GruppenIndexOf("Neu");
    EXPECT_EQ(document.GetGruppenColor(added), 0u);
    EXPECT_EQ(document.GetGruppenSymbol(added), syDiamondFilled);
    EXPECT_EQ(document.GetGruppenSymbolSize(added), ssSmall);
}

TEST(PlotInfoRfPhi, ResultTableInTheGivenNotation)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10");
    AddRow(document, "8", "10");
    // The decimal comma of the result texts comes from the settings passed in. Both rows have phi
    // 10, which is then the vector mean, and 2 and 8 give 3.2 as harmonic mean with the estimates
    // 2 and 4.
    const auto table = document.CreateDataImportContainer(TFormatSettings{',', '.'});
    ASSERT_EQ(table->GetRowCount(), 6);
    EXPECT_EQ(table->GetText(0, 0), "Vektormittel");
    EXPECT_EQ(table->GetText(0, 1), "10,0°");
    EXPECT_EQ(table->GetText(1, 1), "3,2");
    EXPECT_EQ(table->GetText(2, 1), "2,0");
    EXPECT_EQ(table->GetText(3, 1), "4,0");
    EXPECT_EQ(table->GetText(5, 0), "Referenzwinkel");
    // The reference angle is written without decimals, unlike the vector mean.
    EXPECT_EQ(table->GetText(5, 1), "0°");
}

TEST(PlotInfoRfPhi, ResetSignalsEverythingInOrderAndKeepsTheEstimationCase)
{
    TPlotInfoRfPhi document;
    AddRow(document, "2", "10", "A");
    // The case and the scale are both moved before Reset, because one has to survive it and the
    // other has to return to its default.
    document.SetSelectedEstimation(ecRsGreaterThanRiMax);
    document.SetScale(smLinear);
    TSignalLog log(document);
    document.Reset();
    // All seven broadcasters signal once, the groups before the rows as in a merge.
    const std::vector<std::string> order = {"groups", "rows", "ri", "rstheta", "scale", "statistics", "estimation"};
    EXPECT_EQ(log.Order, order);
    EXPECT_EQ(document.GetCount(), 0);
    EXPECT_EQ(document.GetCountGruppen(), 0);
    EXPECT_EQ(document.Scale(), smLogarithmic);
    EXPECT_EQ(document.SelectedEstimation(), ecRsGreaterThanRiMax);
    // Although Reset signals everywhere, it leaves the document without the unsaved mark.
    EXPECT_FALSE(document.DataIsUnsaved());
}

TEST(PlotInfoRfPhi, ADisplaySettingChangeMarksUnsavedAndSignalsOnce)
{
    // Set(D, true) gives the setting another value than it has, Set(D, false) the one it has.
    const struct
    {
        const char* Name;
        const char* Signal;
        // A flag compared by != with true is inverted and with false stays as it is. A colour
        // XORed with 0xFF always changes and with 0 never does, so no case depends on the
        // defaults.
        std::function<void(TPlotInfoRfPhi&, bool)> Set;
    } cases[] = {
        {"scale", "scale",
         [](TPlotInfoRfPhi& D, bool AOther)
         { D.SetScale((D.Scale() == smLinear) == AOther ? smLogarithmic : smLinear); }},
        {"counts", "statistics", [](TPlotInfoRfPhi& D, bool AOther) { D.SetShowCounts(D.ShowCounts() != AOther); }},
        {"harmonic mean", "statistics",
         [](TPlotInfoRfPhi& D, bool AOther) { D.SetShowHamonischesMittel(D.ShowHamonischesMittel() != AOther); }},
        {"vector mean", "statistics",
         [](TPlotInfoRfPhi& D, bool AOther) { D.SetShowVektorMittel(D.ShowVektorMittel() != AOther); }},
        {"harmonic colour", "statistics",
         [](TPlotInfoRfPhi& D, bool AOther)
         { D.SetColorHarmonischesMittel(D.ColorHarmonischesMittel() ^ (AOther ? 0xFF : 0)); }},
        {"vector colour", "statistics",
         [](TPlotInfoRfPhi& D, bool AOther) { D.SetColorVektorMittel(D.ColorVektorMittel() ^ (AOther ? 0xFF : 0)); }},
        {"estimation line", "estimation",
         [](TPlotInfoRfPhi& D, bool AOther) { D.SetShowEstimationLine(D.ShowEstimationLine() != AOther); }},
        {"estimation case", "estimation",
         [](TPlotInfoRfPhi& D, bool AOther)
         {
             // If the current case is the greater one, true selects the smaller one and false
             // selects the greater one again; from the smaller one it works the other way round.
             D.SetSelectedEstimation((D.SelectedEstimation() == ecRsGreaterThanRiMax) == AOther ? ecRsSmallerThanRiMax
                                                                                                : ecRsGreaterThanRiMax);
         }},
        {"estimation colour", "estimation",
         [](TPlotInfoRfPhi& D, bool AOther)
         { D.SetColorEstimationLine(D.ColorEstimationLine() ^ (AOther ? 0xFF : 0)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case needs its own document, because the unsaved mark would remain from the case
        // before.
        TPlotInfoRfPhi document;
        TSignalLog log(document);
        // Setting the present value comes first, while the mark is still clear; after a real
        // change it could no longer be checked.
        c.Set(document, false);
        EXPECT_FALSE(document.DataIsUnsaved());
        EXPECT_TRUE(log.Order.empty());

        c.Set(document, true);
        EXPECT_TRUE(document.DataIsUnsaved());
        EXPECT_EQ(log.Order, std::vector<std::string>{c.Signal});
        EXPECT_EQ(log.UnsavedAtSignal, std::vector<bool>{true}) << "a view redrawn on the signal shows the mark";
        // An ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(log.Payloads.size(), 1U);
        // A setting change hands over the document itself as payload, where an import passes null.
        EXPECT_EQ(log.Payloads.front(), &document);
    }
}

} // namespace
