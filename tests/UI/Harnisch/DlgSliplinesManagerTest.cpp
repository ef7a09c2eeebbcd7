/*
 * Drives two side panels of the window against a live document and checks both directions: how
 * document state reaches the controls, and how clicks and typed values reach the document. Each
 * fixture owns a host that embeds the panel, hands it the document and counts its change signals
 * in Changes. Where a test loads a document or writes to the stress layers directly, it calls
 * UpdateDisplay before reading the controls. The expected values are mostly read twice, once from
 * the control and once from the document, because the two may differ by rounding.
 */
#include "UI/Harnisch/DlgSliplinesManager.h"
#include "UI/Harnisch/DlgMatchingHarnischInputPlugIn.h"

#include "../Base/ScriptedDialogs.h"
#include "HarnischPanelHost.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Model/Harnisch/HarnischUserInput.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "UI/Base/ColorButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
class HarnischSliplinesPanel : public ::testing::Test
{
protected:
    // The cast is unchecked, so the index and the class must go together; a layer of another class
    // at this index would be undefined behaviour, not a failed test.
    TRIHarnischStressAxis& Axis() const
    {
        return static_cast<TRIHarnischStressAxis&>(*Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riStressAxis]);
    }
    TRIHarnischStressPlanes& Planes() const
    {
        return static_cast<TRIHarnischStressPlanes&>(
            *Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riStressPlanes]);
    }
    TLinear Sigma1() const { return Panel.Document.NormalSpannungen().Sigma1(); }
    // Find yields null when no child has this type and name, so a renamed label crashes the test
    // here instead of failing an expectation.
    QString Text(const char* ALabel) const { return Panel.Find<QLabel>(ALabel)->text(); }

    THarnischPanelHost<TDlgSliplinesManager> Panel;
};

TEST_F(HarnischSliplinesPanel, AzimuthBoxesWrapAroundAndTheStressStateFollowsEachStep)
{
    auto* alpha = Panel.Find<QSpinBox>("edSigma1Alpha");
    // Sigma 3 is horizontal and 90 degrees in azimuth from sigma 1 (100 against 10), so the two
    // axes start at right angles.
    Panel.Document.SetSigma1(TLinear::Create(10, 20));
    Panel.Document.SetSigma3(TLinear::Create(100, 0));
    EXPECT_EQ(alpha->value(), 10);
    EXPECT_EQ(Panel.Find<QSpinBox>("edSigma1Phi")->value(), 20);

    struct TStep
    {
        const char* Name;
        std::function<void()> Act;
        int Shown;
    };
    // The steps build on each other and must keep this order: 10 becomes 360, shown as 0, then
    // 359, 0 and 1. Both ends of the range are thus crossed by arrow steps as well as by typing.
    const std::vector<TStep> steps = {{"typed 360", [&] { alpha->setValue(360); }, 0},
                                      {"down from 0", [&] { alpha->stepDown(); }, 359},
                                      {"up from 359", [&] { alpha->stepUp(); }, 0},
                                      {"up from 0", [&] { alpha->stepUp(); }, 1}};
    for (const TStep& step : steps)
    {
        step.Act();
        EXPECT_EQ(alpha->value(), step.Shown) << step.Name;
        EXPECT_DOUBLE_EQ(Sigma1().Alpha(), step.Shown) << step.Name;
        EXPECT_DOUBLE_EQ(Sigma1().Phi(), 20) << step.Name;
        const TLinear sigma2 = Panel.Document.NormalSpannungen().GetSigma2();
        // The expected label drops the fraction through int(), whereas the spin boxes round, as
        // 30.6 shown as 31 in the next test proves.
        EXPECT_EQ(Text("lblSigma2Alpha"), QString::number(int(sigma2.Alpha()))) << step.Name;
    }

    auto* sigma3Phi = Panel.Find<QSpinBox>("edSigma3Phi");
    sigma3Phi->setValue(15);
    EXPECT_DOUBLE_EQ(Panel.Document.NormalSpannungen().Sigma3().Phi(), 15);
    EXPECT_DOUBLE_EQ(Panel.Document.NormalSpannungen().Sigma3().Alpha(), 100);
}

TEST_F(HarnischSliplinesPanel, ShowsTheStressStateAsReadWithoutWritingItBack)
{
    // With both axes horizontal, at azimuths 90 and 0, sigma 2 must be vertical; its plunge of 90
    // leaves the azimuth without meaning, and the label shows 0.
    Panel.Document.SetSigma3(TLinear::Create(90, 0));
    Panel.Document.SetSigma1(TLinear::Create(0, 0));
    EXPECT_EQ(Text("lblSigma2Alpha"), "0");
    EXPECT_EQ(Text("lblSigma2Phi"), "90");

    // As a file may hold them: not in whole degrees.
    TPlotInfoHarnischDaten other;
    other.SetSigma1(TLinear::Create(12.4, 30.6));
    other.SetSigma3(TLinear::Create(200, 10));
    other.SliplinesManager().SetShapeFactor(0.25);
    // Loading refills the same document object, so the panel's pointer to it stays good and only
    // the display has to be updated.
    Panel.Document.LoadFromBytes(other.SaveToBytes());
    Panel.Panel->UpdateDisplay();
    EXPECT_EQ(Panel.Find<QSpinBox>("edSigma1Alpha")->value(), 12);
    EXPECT_EQ(Panel.Find<QSpinBox>("edSigma1Phi")->value(), 31);
    EXPECT_EQ(Panel.Find<QSpinBox>("edSigma3Alpha")->value(), 200);
    EXPECT_NEAR(Panel.Find<QDoubleSpinBox>("edShapeFactor")->value(), 0.3, 1e-9) << "shown with one decimal";
    // Filling a spin box with a new value emits valueChanged. Were that handled as user input,
    // 12.4 would be overwritten by the displayed 12, 0.25 by 0.3, and the document would count as
    // unsaved merely by being shown.
    EXPECT_DOUBLE_EQ(Sigma1().Alpha(), 12.4);
    EXPECT_DOUBLE_EQ(Sigma1().Phi(), 30.6);
    EXPECT_DOUBLE_EQ(Panel.Document.SliplinesManager().ShapeFactor(), 0.25);
    EXPECT_FALSE(Panel.Document.DataIsUnsaved());

    Panel.Find<QDoubleSpinBox>("edShapeFactor")->setValue(0.7);
    EXPECT_DOUBLE_EQ(Panel.Document.SliplinesManager().ShapeFactor(), 0.7);
}

TEST_F(HarnischSliplinesPanel, AnAxisOrPlaneSwitchShowsItsLayerButNotWhileTheDisplayIsFilled)
{
    // The layer is off while its sigma 2 switch is on, so filling ticks a box whose click would
    // turn the layer on. This makes an unwanted reaction visible.
    Axis().SetActive(false);
    Axis().SetDrawSigma2(true);
    Planes().SetActive(false);
    Planes().SetDrawSigma1_3(false);
    Panel.Panel->UpdateDisplay();
    EXPECT_TRUE(Panel.Find<QCheckBox>("edSigma2")->isChecked());
    EXPECT_FALSE(Panel.Find<QCheckBox>("edStresspoints")->isChecked());
    EXPECT_FALSE(Axis().GetActive()) << "filling the controls switches nothing on";
    EXPECT_EQ(Panel.Changes, 0);

    // The box starts checked, so the first click switches sigma 2 off and must leave the layer
    // off; only the second, which switches it on, brings the layer with it.
    Panel.Find<QCheckBox>("edSigma2")->click();
    EXPECT_FALSE(Axis().DrawSigma2());
    EXPECT_FALSE(Axis().GetActive());
    Panel.Find<QCheckBox>("edSigma2")->click();
    EXPECT_TRUE(Axis().DrawSigma2());
    EXPECT_TRUE(Axis().GetActive());
    EXPECT_TRUE(Panel.Find<QCheckBox>("edStresspoints")->isChecked());

    Panel.Find<QCheckBox>("edDrawSigma1_3")->click();
    EXPECT_TRUE(Planes().DrawSigma1_3());
    EXPECT_TRUE(Planes().GetActive());
    EXPECT_TRUE(Panel.Find<QCheckBox>("edShowStressPlanes")->isChecked());
    Panel.Find<QCheckBox>("edSliplines")->click();
    // The starting state of this layer is not set here, so the test compares it with the box
    // instead of a fixed value.
    EXPECT_EQ(Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riSliplines]->GetActive(),
              Panel.Find<QCheckBox>("edSliplines")->isChecked());
    // Four clicks were made; the lower bound leaves room for a click that signals more than once.
    EXPECT_GE(Panel.Changes, 4);
}

TEST_F(HarnischSliplinesPanel, StressPlanesOfAnOpenedFileShowChecked)
{
    TPlotInfoHarnischDaten other;
    other.RenderItems()[TPlotInfoHarnischDaten::riStressPlanes]->SetActive(true);
    static_cast<TRIHarnischStressPlanes*>(other.RenderItems()[TPlotInfoHarnischDaten::riStressPlanes])
        ->SetColorSigma12(0x00FFFF);
    Panel.Document.LoadFromBytes(other.SaveToBytes());
    Panel.Panel->UpdateDisplay();
    EXPECT_TRUE(Panel.Find<QCheckBox>("edShowStressPlanes")->isChecked());
    EXPECT_EQ(Panel.Find<TColorButton>("btnColorSigma1_2")->Color(), 0x00FFFFu);
}

TEST_F(HarnischSliplinesPanel, ColourButtonsSetTheirLayersColours)
{
    struct TCase
    {
        const char* Button;
        std::function<TGraphicsColor()> Color;
    };
    auto* sliplines = Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riSliplines];
    // Every button is paired with the getter of the colour it should set; the lambdas read anew at
    // each call, so they see the value after the click.
    const std::vector<TCase> cases = {{"btnColorSigma1", [&] { return Axis().GetColor(); }},
                                      {"btnColorSigma2", [&] { return Axis().ColorSigma2(); }},
                                      {"btnColorSigma3", [&] { return Axis().ColorSigma3(); }},
                                      {"btnColorSigma2_3", [&] { return Planes().GetColor(); }},
                                      {"btnColorSigma1_3", [&] { return Planes().ColorSigma13(); }},
                                      {"btnColorSigma1_2", [&] { return Planes().ColorSigma12(); }},
                                      {"btnColorSliplines", [&] { return sliplines->GetColor(); }}};
    TScriptedDialogs dialogs;
    // Each button gets its own red, from 0x10 up to 0x70, so a button wired to another one's
    // colour is noticed. Red sits in the low byte of TGraphicsColor, hence the plain number as
    // expected value.
    int color = 0x10;
    for (const TCase& entry : cases)
    {
        // The answer has to be ready before the click, because the click is what asks for the
        // colour.
        dialogs->AnswerColor(QColor(color, 0, 0));
        Panel.Find<TColorButton>(entry.Button)->click();
        EXPECT_EQ(entry.Color(), TGraphicsColor(color)) << entry.Button;
        color += 0x10;
    }
    EXPECT_EQ(Panel.Changes, 7);
}

class HarnischSearchPanel : public ::testing::Test
{
protected:
    HarnischSearchPanel()
    {
        // Plane and striation of a row share their angles, so an entry reads 90/60 twice. The two
        // rows lie far apart, and a small search radius meets one at most.
        AddLocationWithRows(Panel.Document, "Steinbruch",
                            {{"90", "60", "90", "60", "Normal"}, {"180", "30", "180", "30", "Reverse"}});
        Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riVersatz]->SetActive(true);
        Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riHoeppener]->SetActive(false);
        List = Panel.Find<QListWidget>("edMatches");
    }
    QStringList Entries() const
    {
        QStringList result;
        for (int row = 0; row < List->count(); ++row)
            result << List->item(row)->text();
        return result;
    }
    // Refers to the document's own row, not a copy, so tests can see changes in it and compare its
    // address.
    const THarnischUserInput& Row(int AIndex) const { return *Panel.Document.Locations()[0].List()[AIndex]; }

    THarnischPanelHost<TDlgMatchingHarnischInputPlugIn> Panel;
    QListWidget* List = nullptr;
};

TEST_F(HarnischSearchPanel, ListsTheDataNearThePointOfTheVisibleLayers)
{
    EXPECT_EQ(List->count(), 0) << "no point yet";
    // The point is about 1.1 degrees from the first datum: inside the radius at first and at 3,
    // outside at 0.
    Panel.Panel->SetLinear(TLinear::Create(91, 59));
    EXPECT_EQ(Entries(), QStringList{"90/60 90/60 Steinbruch"});
    EXPECT_EQ(List->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Panel.Find<QSpinBox>("edAzimut")->value(), 91);
    EXPECT_EQ(Panel.Find<QSpinBox>("edFallwinkel")->value(), 59);

    Panel.Find<QSpinBox>("edRadius")->setValue(0);
    EXPECT_EQ(List->count(), 0);
    Panel.Find<QSpinBox>("edRadius")->setValue(3);
    EXPECT_EQ(List->count(), 1);

    // Only the slip-sense layer finds data by their striation.
    Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riVersatz]->SetActive(false);
    // The value must differ from the current 59, since a spin box does not signal an unchanged
    // value and no new search would start.
    Panel.Find<QSpinBox>("edFallwinkel")->setValue(60);
    EXPECT_EQ(List->count(), 0);

    // Typed azimuths wrap around.
    Panel.Find<QSpinBox>("edAzimut")->setValue(-1);
    EXPECT_EQ(Panel.Find<QSpinBox>("edAzimut")->value(), 359);
    EXPECT_DOUBLE_EQ(Panel.Panel->Linear().Alpha(), 359);
}

TEST_F(HarnischSearchPanel, ACheckMarkTakesItsDatumInOrOutAndTheListFollowsAfterwards)
{
    Panel.Panel->SetLinear(TLinear::Create(180, 30));
    ASSERT_EQ(Entries(), QStringList{"180/30 180/30 Steinbruch"});
    List->setCurrentRow(-1);
    List->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Row(1).Selected);
    EXPECT_TRUE(Row(0).Selected);
    EXPECT_EQ(Panel.Document.SelectedHarnischData().size(), 1u);
    // The refill waits for the event loop: done inside the signal, it would delete the item whose
    // setCheckState is still running. Items are therefore fetched again afterwards, not kept in a
    // pointer.
    QCoreApplication::processEvents();
    ASSERT_EQ(List->count(), 1) << "filled anew after the check mark was handled";
    // A datum taken out stays listed, otherwise it could not be ticked again.
    EXPECT_EQ(List->item(0)->checkState(), Qt::Unchecked);
    List->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(Row(1).Selected);
}

TEST_F(HarnischSearchPanel, ADoubleClickSignalsTheChosenDatum)
{
    Panel.Panel->SetLinear(TLinear::Create(90, 60));
    ASSERT_EQ(List->count(), 1);
    const TMatchingInput* chosen = nullptr;
    // A payload of another class turns into null in the cast, so the assertion below catches a
    // wrong payload as well as a missing signal.
    Panel.Panel->UserSelectedInput().RegisterCallback(
        this, [&](int, TObject* APayload) { chosen = dynamic_cast<TMatchingInput*>(APayload); }, 0);
    // visualItemRect gives viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list.
    const QPoint where = List->visualItemRect(List->item(0)).center();
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    ASSERT_NE(chosen, nullptr);
    // Comparing addresses shows that the signal carries the document's own row.
    EXPECT_EQ(chosen->Input(), &Row(0));
    EXPECT_EQ(chosen->LocationIndex(), 0);
}
} // namespace
