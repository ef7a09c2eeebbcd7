/*
 * Saves and loads whole TPlotInfoHarnischDaten documents as bytes and checks that content,
 * settings and computed analysis come through, and that a refused or cancelled load takes nothing
 * over. Fill moves a document off its defaults, File wraps a hand-written body in the file's head,
 * and ManyRows makes import text for the large documents. ExpectSameAnalysis compares two
 * documents without tolerance, and TProgressNotingDocument hooks into the load to note its
 * progress and to cancel it. Layers are reached by their index in RenderItems() and cast without a
 * check, so these tests depend on the order of the layers.
 */
#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/DataImportContainer.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A file of the given body, with byte-order mark and version.
QByteArray File(const std::string& ABody)
{
    // The bracket added at the end closes only the root object, so ABody has to close every object
    // it opens.
    return QByteArray::fromStdString("\xEF\xBB\xBF\"1.0\";<TPlotInfoHarnischDaten;" + ABody + ">");
}

// Neither location gives a datum: the first holds a good row but is unchecked, the second is
// checked but its row is deselected, and 12.5 is no whole degree besides. The string closes all it
// opens, so a further object may follow it in a body.
const std::string CTwoLocations = "<Locations;<Location;{Name;\"Location 7\";}{Checked;0;}<Data;"
                                  "<Value;{Selected;1;}{PlaneAlpha;\"90\";}{PlanePhi;\"60\";}{LinearAlpha;\"90\";}"
                                  "{LinearPhi;\"60\";}{Versatz;\"Normal\";}{Certainty;\"4 Sehr sicher\";}>>>"
                                  "<Location;{Name;\"B\";}{Checked;1;}<Data;"
                                  "<Value;{Selected;0;}{PlaneAlpha;\"12.5\";}{PlanePhi;\"60\";}{LinearAlpha;\"90\";}"
                                  "{LinearPhi;\"60\";}{Versatz;\"Normal\";}{Certainty;\"4 Sehr sicher\";}>>>>";

// A document with everything set away from its defaults.
void Fill(TPlotInfoHarnischDaten& ADocument)
{
    ADocument.AddLocation("Steinbruch");
    ADocument.SetSelectedLocation(0);
    ADocument.UpdateInput(0, pidPlaneAlpha, "90");
    ADocument.UpdateInput(0, pidPlanePhi, "60");
    ADocument.UpdateInput(0, pidLinearAlpha, "90");
    ADocument.UpdateInput(0, pidLinearPhi, "60");
    ADocument.UpdateInput(0, pidVersatz, "Dextral");
    ADocument.UpdateInput(0, pidCertainty, "2 Wenig sicher");
    // Not a whole degree: the row stays wrong, and the file must still carry the text as typed.
    ADocument.UpdateInput(1, pidPlaneAlpha, "12.5");
    ADocument.UpdateInput(1, pidSelected, "0");
    ADocument.AddLocation("");
    ADocument.IncludeLocation(1, false);
    ADocument.SetSigma1(TLinear::Create(12.4, 30.6));
    ADocument.SetSigma3(TLinear::Create(200, 10));
    ADocument.SliplinesManager().SetShapeFactor(0.25);
    ADocument.Projector().SetProjectionType(ptStereographic);
    ADocument.Projector().SetSphereType(stUpper);
    // Neighbouring layers differ in activity, and each layer gets its own multiple as colour,
    // 0x010203, 0x020406 and so on, so that no two layers hold the same pair.
    for (int i = 0; i < ADocument.RenderItems().Count(); ++i)
    {
        ADocument.RenderItems()[i]->SetActive(i % 2 == 0);
        ADocument.RenderItems()[i]->SetColor(TGraphicsColor(0x010203 * (i + 1)));
    }
    // The index must name a layer of the type cast to: static_cast does not check it, and a
    // changed layer order would make these calls undefined.
    static_cast<TRIIsolinienBase*>(ADocument.RenderItems()[3])->RIIsolines()[2]->SetFilled(true);
    auto* pt = static_cast<TRIHarnischPandTAxis*>(ADocument.RenderItems()[12]);
    pt->SetSymbolP(syDiamondFilled);
    pt->SetSizeT(ssLarge);
    pt->SetDrawT(false);
    ADocument.SetReibung(45);
    static_cast<TRIHDPercentages*>(ADocument.RenderItems()[6])->SetScaleFactor(8);
    static_cast<TRIHarnischVersatz*>(ADocument.RenderItems()[7])->SetColorSinistral(0x123456);
    static_cast<TRIHarnischHoeppener*>(ADocument.RenderItems()[8])->SetColorUnbekannt(0x654321);
    static_cast<TRIHarnischStressAxis*>(ADocument.RenderItems()[10])->SetDrawSigma2(false);
    static_cast<TRIHarnischStressPlanes*>(ADocument.RenderItems()[11])->SetColorSigma13(0x0F0F0F);
}

// Rows enough for every part of the analysis to split its work: planes all round, striations down
// the dip, along the strike or (every third) off the plane, every sense and two certainties.
std::string ManyRows(int AFirst, int ACount)
{
    const char senses[] = {'N', 'R', 'D', 'S', 'U'};
    std::string text;
    for (int i = AFirst; i < AFirst + ACount; ++i)
    {
        // 37 shares no factor with 360 and 13 none with 85, so the azimuths run through all whole
        // degrees and the dips through 5 to 89 before either repeats.
        const int azimuth = i * 37 % 360;
        const int dip = 5 + i * 13 % 85;
        // Kind 0 goes down the dip, kind 1 along the strike, kind 2 at half the dip and so off the
        // plane. Row 1 has azimuth 37, dip 18, trend 127 and plunge 0; row 2 has azimuth 74, dip
        // 31, trend 74 and plunge 15, which is 16 degrees off.
        const int kind = i % 3;
        const int trend = kind == 1 ? (azimuth + 90) % 360 : azimuth;
        const int plunge = kind == 0 ? dip : kind == 1 ? 0 : dip / 2;
        // The values depend on i alone, so calls with adjoining ranges continue one series. Senses
        // repeat after five rows, and rows whose number divides by 7 have certainty 2.
        text += std::to_string(azimuth) + '\t' + std::to_string(dip) + '\t' + std::to_string(trend) + '\t' +
                std::to_string(plunge) + '\t' + senses[i % 5] + '\t' + (i % 7 == 0 ? "2" : "4") + '\n';
    }
    return text;
}

void ExpectSameGrid(const TCountingGridBase& AGrid, const TCountingGridBase& AExpected, const char* AName)
{
    EXPECT_EQ(AGrid.GetCount(), AExpected.GetCount()) << AName;
    EXPECT_EQ(AGrid.MaxValue(), AExpected.MaxValue()) << AName;
    EXPECT_EQ(AGrid.MaxLinear().Alpha(), AExpected.MaxLinear().Alpha()) << AName;
    EXPECT_EQ(AGrid.MaxLinear().Phi(), AExpected.MaxLinear().Phi()) << AName;
    // Differing cells are counted, which keeps a wrong grid to a single failure instead of one per
    // cell. The loops take their bounds from AGrid, so both grids need the same size.
    int differing = 0;
    for (int row = 0; row < AGrid.RowCount(); ++row)
        for (int col = 0; col < AGrid.ColCount(); ++col)
            differing += AGrid.GetValue(row, col) != AExpected.GetValue(row, col) ? 1 : 0;
    EXPECT_EQ(differing, 0) << AName;
}

void ExpectSameLines(const TLinearList& ALines, const TLinearList& AExpected, const char* AName)
{
    // Stops this helper before the loop could read past the shorter list; the caller goes on with
    // its other comparisons.
    ASSERT_EQ(ALines.size(), AExpected.size()) << AName;
    int differing = 0;
    for (std::size_t i = 0; i < ALines.size(); ++i)
        differing += ALines[i].Alpha() != AExpected[i].Alpha() || ALines[i].Phi() != AExpected[i].Phi() ? 1 : 0;
    EXPECT_EQ(differing, 0) << AName;
}

// Analysed data, grids, P and T axes, their means and the contour levels, to the last bit.
void ExpectSameAnalysis(TPlotInfoHarnischDaten& ADocument, TPlotInfoHarnischDaten& AExpected)
{
    const THarnischList& data = ADocument.SelectedHarnischData();
    const THarnischList& expected = AExpected.SelectedHarnischData();
    ASSERT_EQ(data.size(), expected.size());
    int differing = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        differing += data[i].Plane.Alpha() != expected[i].Plane.Alpha() ||
                             data[i].Plane.Phi() != expected[i].Plane.Phi() ||
                             data[i].Linear.Alpha() != expected[i].Linear.Alpha() ||
                             data[i].Linear.Phi() != expected[i].Linear.Phi() ||
                             data[i].Direction != expected[i].Direction || data[i].Certainty != expected[i].Certainty
                         ? 1
                         : 0;
    EXPECT_EQ(differing, 0);
    ExpectSameGrid(ADocument.CGDihedral(), AExpected.CGDihedral(), "right dihedra");
    ExpectSameGrid(ADocument.CGPAxis(), AExpected.CGPAxis(), "P axes");
    ExpectSameGrid(ADocument.CGTAxis(), AExpected.CGTAxis(), "T axes");
    const auto axes = [](TPlotInfoHarnischDaten& ADoc)
    { return static_cast<TRIHarnischPandTAxis&>(*ADoc.RenderItems()[TPlotInfoHarnischDaten::riPandTAxis]).Axes(); };
    ExpectSameLines(axes(ADocument)->P, axes(AExpected)->P, "P of every datum");
    ExpectSameLines(axes(ADocument)->T, axes(AExpected)->T, "T of every datum");
    ExpectSameLines({ADocument.GetMeanPAxis(), ADocument.GetMeanTAxis()},
                    {AExpected.GetMeanPAxis(), AExpected.GetMeanTAxis()}, "mean P and T");
    const auto levels = [](TPlotInfoHarnischDaten& ADoc)
    {
        std::vector<double> result;
        for (TIsolinienManager* manager : {&ADoc.IMDihedral(), &ADoc.IMPAxis(), &ADoc.IMTAxis()})
            for (int i = 0; i < manager->GetCount(); ++i)
                result.push_back(manager->GetLine(i)->GrenzwertInProzent());
        return result;
    };
    EXPECT_EQ(levels(ADocument), levels(AExpected));
}

// A document whose loads note how far their progress is as the analysis of the rows read starts
// and once it has run, and may have the user cancel the load there.
class TProgressNotingDocument : public TPlotInfoHarnischDaten
{
public:
    // Kept outside the document and shared by reference, because a load involves a second document
    // whose notes the test has to see.
    struct TNotes
    {
        TWorkProgress Progress;
        bool CancelAtAnalysis = false;
        std::vector<double> Fractions;
    };

    explicit TProgressNotingDocument(TNotes& ANotes) : FNotes(ANotes) {}

protected:
    // Makes the document the load reads into one of this class with the same notes; a plain
    // TPlotInfoHarnischDaten there would run its own DoLoadComplete and note nothing.
    std::unique_ptr<TPlotInfoBase> CreateLoadTarget() override
    {
        return std::make_unique<TProgressNotingDocument>(FNotes);
    }
    void DoLoadComplete() override
    {
        // Noted and cancelled before the base call, which does the analysis: the request is then
        // met while it runs. The base call throws in that case, so the second fraction is missing,
        // and a list of one entry marks a load cancelled in the analysis.
        FNotes.Fractions.push_back(FNotes.Progress.Fraction());
        if (FNotes.CancelAtAnalysis)
            FNotes.Progress.RequestCancel();
        TPlotInfoHarnischDaten::DoLoadComplete();
        FNotes.Fractions.push_back(FNotes.Progress.Fraction());
    }

private:
    TNotes& FNotes;
};
} // namespace

TEST(PlotInfoHarnischDatenFile, SaveLoadSaveIsByteEqual)
{
    TPlotInfoHarnischDaten document;
    Fill(document);
    const QByteArray first = document.SaveToBytes();
    TPlotInfoHarnischDaten loaded;
    loaded.LoadFromBytes(first);
    // Equal bytes cover the stored settings at once, but prove something only for those that Fill
    // has moved off their defaults; a new setting needs a line there too.
    EXPECT_EQ(loaded.SaveToBytes(), first);
    ASSERT_EQ(loaded.Locations().Count(), 2);
    EXPECT_EQ(loaded.Locations()[0].Name(), "Steinbruch");
    EXPECT_FALSE(loaded.Locations()[1].Selected());
    const THarnischUserInput& wrong = *loaded.Locations()[0].List()[1];
    EXPECT_EQ(wrong.PlaneAlpha(), "12.5");
    EXPECT_EQ(wrong.GetStatus(), hsWrong);
    EXPECT_FALSE(wrong.Selected);
    EXPECT_EQ(loaded.NormalSpannungen().Sigma1(), TLinear::Create(12.4, 30.6));
    EXPECT_EQ(loaded.SliplinesManager().ShapeFactor(), 0.25);
    EXPECT_EQ(loaded.GetReibung(), 45);
    EXPECT_EQ(loaded.Projector().SphereType(), stUpper);
    EXPECT_EQ(loaded.SelectedLocation(), 0);
    EXPECT_EQ(loaded.SelectedHarnischData().size(), 1u);
    EXPECT_FALSE(loaded.DataIsUnsaved());
    // The default name goes on from the highest number in the file.
    loaded.AddLocation("");
    EXPECT_EQ(loaded.Locations()[2].Name(), "Ort 2");
}

TEST(PlotInfoHarnischDatenFile, GoldenFile)
{
    // A stored file pins the format itself: a round trip within one build would still pass if
    // writer and reader changed together.
    QFile file(VLT_FIXTURES "/hd/two-locations.hd");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TPlotInfoHarnischDaten document;
    document.LoadFromBytes(bytes);
    EXPECT_EQ(document.SaveToBytes(), bytes);
    ASSERT_EQ(document.Locations().Count(), 2);
    EXPECT_EQ(document.Locations()[1].List().size(), 2u);
    EXPECT_EQ(document.SelectedHarnischData().size(), 2u);
}

TEST(PlotInfoHarnischDatenFile, ReaderCases)
{
    TPlotInfoHarnischDaten document;
    // Set before the load because the body names neither: a value missing from the file has to
    // leave the document's own in place.
    document.SetSigma1(TLinear::Create(5, 6));
    document.SliplinesManager().SetShapeFactor(0.75);
    // Layers in any order, an old property, no stress objects, a location named Location 7 by the
    // English interface: the German default names go on from its number.
    document.LoadFromBytes(File("<RenderItems;<TRIHarnischPandTAxis;{Active;1;}{Reibung;20;}>"
                                "<TRIHarnischStressAxis;{Active;1;}{DrawPlanes;1;}{DrawSigma3;0;}>"
                                "<TRIHarnischHoeppener;{ColorReverse;255;}>>" +
                                CTwoLocations));
    // Layers are matched by class name, not by place: the file lists this one first, and it still
    // lands at index 12.
    EXPECT_TRUE(document.RenderItems()[12]->GetActive());
    EXPECT_EQ(document.GetReibung(), 20);
    EXPECT_FALSE(static_cast<TRIHarnischStressAxis*>(document.RenderItems()[10])->DrawSigma3());
    EXPECT_EQ(static_cast<TRIHarnischHoeppener*>(document.RenderItems()[8])->ColorReverse(), 255u);
    EXPECT_EQ(document.NormalSpannungen().Sigma1(), TLinear::Create(5, 6));
    EXPECT_EQ(document.SliplinesManager().ShapeFactor(), 0.75);
    // The first location is unchecked, the row of the second deselected.
    EXPECT_TRUE(document.SelectedHarnischData().empty());
    document.AddLocation("");
    EXPECT_EQ(document.Locations()[2].Name(), "Ort 8");

    // A number too large for 32 bits in a name does not overflow the next one.
    document.LoadFromBytes(File("<Locations;<Location;{Name;\"Location 2147483647\";}>>"));
    document.AddLocation("");
    // Index 1 also shows that the load replaced the three earlier locations instead of adding to
    // them.
    EXPECT_EQ(document.Locations()[1].Name(), "Ort 2147483648");
}

TEST(PlotInfoHarnischDatenFile, RefusedValuesLeaveAnEmptyDocument)
{
    // Values out of range, a property of another layer's class, an object where the layer has
    // none, and a row's text placed directly in a location.
    const char* bodies[] = {
        "<Sliplines;{ShapeFactor;1.5;}>",
        "<RenderItems;<TRIHarnischPandTAxis;{Reibung;91;}>>",
        "<RenderItems;<TRIHarnischPandTAxis;{SymbolP;8;}>>",
        "<RenderItems;<TRIHarnischPandTAxis;{SizeT;3;}>>",
        "<RenderItems;<TRIHDPercentages;{ScaleFactor;99999999999;}>>",
        "<RenderItems;<TRINorth;{ColorReverse;1;}>>",
        "<RenderItems;<TRINorth;<Iso1;>>>",
        "<Locations;<Location;{PlaneAlpha;\"1\";}>>",
    };
    for (const char* body : bodies)
    {
        TPlotInfoHarnischDaten document;
        // The good locations stand first, so the count of 0 below shows that a later failure
        // leaves nothing of what came before it.
        EXPECT_THROW(document.LoadFromBytes(File(std::string(CTwoLocations) + body)), Exception) << body;
        EXPECT_EQ(document.Locations().Count(), 0) << body;
        EXPECT_TRUE(document.FileName().isEmpty());
    }
    TPlotInfoHarnischDaten document;
    try
    {
        document.LoadFromBytes(QByteArray("\xEF\xBB\xBF\"2.0\";<TPlotInfoHarnischDaten;>"));
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unbekannte Dateiversion 2.0");
    }
}

// A load analyses the rows where it reads them and the document takes that analysis over: it must
// be what the document computes from the same rows afresh, loaded into a new document or over one
// with other data, filter and friction angle.
TEST(PlotInfoHarnischDatenFile, ALoadedDocumentHoldsWhatAFreshAnalysisGives)
{
    TPlotInfoHarnischDaten source;
    for (int location = 0; location < 3; ++location)
    {
        source.AddLocation("");
        source.SetSelectedLocation(location);
        // Import goes to the selected location, hence the selection first. The ranges start at 0,
        // 3600 and 7200 and make one unbroken series.
        source.ImportData(TDataImportContainer(ManyRows(location * 3600, 3600)), imAppend);
    }
    source.IncludeLocation(2, false);
    source.UpdateInput(3, pidSelected, "0");
    source.SetReibung(40);
    // Afresh: every rebuild of the analysed data computes it all.
    source.SetSelectionOfCertainty(HarnischCertaintyBit(hicFour));
    source.SetSelectionOfCertainty(CAllHarnischCertainties);
    // The two included locations have 7200 rows, and the 4800 of kinds 0 and 1 lie in their
    // planes, so the count stays above the bound even without the rows off the plane.
    ASSERT_GT(source.SelectedHarnischData().size(), 4096u);
    const QByteArray bytes = source.SaveToBytes();
    for (const bool overAnother : {false, true})
    {
        SCOPED_TRACE(overAnother ? "over another document" : "into a new document");
        TPlotInfoHarnischDaten loaded;
        if (overAnother)
        {
            loaded.AddLocation("");
            loaded.SetSelectedLocation(0);
            loaded.ImportData(TDataImportContainer(ManyRows(50, 300)), imAppend);
            loaded.SetReibung(10);
            // The comparison below is with a source that takes all certainties, so this filter
            // must not outlive the load.
            loaded.SetSelectionOfCertainty(HarnischCertaintyBit(hicTwo));
        }
        int rebuilt = 0;
        // Registered after the document is filled, so only the load is counted.
        loaded.SelectionOfHarnischDataHasChangedBroadcast().RegisterCallback(
            &rebuilt, [&rebuilt](int, TObject*) { ++rebuilt; }, 0);
        loaded.LoadFromBytes(bytes);
        EXPECT_EQ(rebuilt, 1);
        EXPECT_EQ(loaded.GetReibung(), 40);
        ExpectSameAnalysis(loaded, source);
    }
}

// The analysis of the rows read takes longer than reading them: the load's progress gives the
// reading a share of it and moves on to the whole only as the analysis runs; a cancel during the
// analysis leaves the document as it was.
TEST(PlotInfoHarnischDatenFile, ALoadsProgressCoversTheAnalysisOfTheRowsRead)
{
    TPlotInfoHarnischDaten source;
    source.AddLocation("");
    source.SetSelectedLocation(0);
    source.ImportData(TDataImportContainer(ManyRows(0, 6000)), imAppend);
    const QByteArray bytes = source.SaveToBytes();

    // Declared before the document, which keeps a reference to the notes and so must not outlive
    // them.
    TProgressNotingDocument::TNotes notes;
    TProgressNotingDocument document(notes);
    document.AddLocation("");
    document.SetSelectedLocation(0);
    document.ImportData(TDataImportContainer(ManyRows(50, 300)), imAppend);
    document.SetReibung(10);
    const QByteArray before = document.SaveToBytes();
    {
        // LoadFromBytes takes no progress argument; the scope supplies it for the block and ends
        // before the checks.
        const TWorkProgressScope scope(&notes.Progress);
        document.LoadFromBytes(bytes);
    }
    ASSERT_EQ(notes.Fractions.size(), 2u);
    EXPECT_GT(notes.Fractions[0], 0.0) << "the reading moves the progress";
    EXPECT_LT(notes.Fractions[0], 1.0) << "the reading leaves the analysis its share";
    EXPECT_EQ(notes.Fractions[1], 1.0);
    EXPECT_EQ(document.SelectedHarnischData().size(), source.SelectedHarnischData().size());

    const QByteArray loaded = document.SaveToBytes();
    TProgressNotingDocument::TNotes cancelled;
    TProgressNotingDocument target(cancelled);
    target.LoadFromBytes(before);
    // The load that fills the target leaves its notes too. They are cleared, and the cancel is
    // switched on only now, so that both concern the second load alone.
    cancelled.Fractions.clear();
    cancelled.CancelAtAnalysis = true;
    const std::size_t analysed = target.SelectedHarnischData().size();
    {
        const TWorkProgressScope scope(&cancelled.Progress);
        EXPECT_THROW(target.LoadFromBytes(loaded), ECancelled);
    }
    EXPECT_EQ(cancelled.Fractions.size(), 1u) << "cancelled in the analysis";
    EXPECT_LT(cancelled.Progress.Fraction(), 1.0);
    // Equal to the bytes before: the rows went into a separate load target, and the throw came
    // before the document took anything over.
    EXPECT_EQ(target.SaveToBytes(), before);
    EXPECT_EQ(target.SelectedHarnischData().size(), analysed);
}
