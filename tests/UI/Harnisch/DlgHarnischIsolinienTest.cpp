/*
 * Drives the contour-level panel and the P and T axis panel through their controls and checks what
 * arrives in the document. Each fixture hosts one panel on a document with a single location; a
 * test finds controls by object name, clicks or sets them, then compares the document's levels or
 * layer settings. The host's change counter is checked as a running total, so a step added in the
 * middle of a test shifts the numbers expected later. Colour dialogs are answered by a script
 * queued before the click. The last test builds the P and T panel without a document.
 */
#include "UI/Harnisch/DlgHarnischIsolinien.h"
#include "UI/Harnisch/DlgHarnischPAndTAxis.h"

#include "../Base/GridTestSupport.h"
#include "../Base/ScriptedDialogs.h"
#include "HarnischPanelHost.h"
#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/IsolinienManager.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "UI/Base/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <gtest/gtest.h>

namespace
{
class HarnischIsolinienPanel : public ::testing::Test
{
protected:
    HarnischIsolinienPanel()
        : Grid(Panel.Find<TDrawGrid>("dgIsolinien")), Selector(Panel.Find<QTabBar>("edIsolinienSelector")),
          DrawIsolines(Panel.Find<QCheckBox>("edDrawIsolines"))
    {
        AddLocationWithRows(Panel.Document, "A",
                            {{"90", "60", "90", "60", "Normal"},
                             {"180", "30", "180", "30", "Reverse"},
                             {"270", "80", "0", "0", "Dextral"}});
    }

    // Row 0 of the grid holds the titles, so level i of a set stands in row i + 1 here and in the
    // clicks below.
    QString Threshold(int ARow) const { return QString::fromStdString(CellText(*Grid, 1, ARow)); }

    // Must stay the first member: members are initialised in declaration order, and the three
    // pointers below are looked up in this host.
    THarnischPanelHost<TDlgHarnischIsolinien> Panel;
    TDrawGrid* Grid;
    QTabBar* Selector;
    QCheckBox* DrawIsolines;
};

TEST_F(HarnischIsolinienPanel, ShowsTheLevelsOfTheChosenSet)
{
    ASSERT_NE(Grid, nullptr);
    ASSERT_NE(Selector, nullptr);
    EXPECT_EQ(Grid->RowCount(), Panel.Document.IMDihedral().GetCount() + 1);
    EXPECT_EQ(Panel.Document.IMDihedral().GetCount(), 5);
    EXPECT_EQ(Panel.Panel->SelectedIsolinienManager(), &Panel.Document.IMDihedral());
    for (int row = 1; row <= 5; ++row)
    {
        EXPECT_EQ(CellText(*Grid, 0, row), std::to_string(row));
        EXPECT_TRUE(Threshold(row).contains(QRegularExpression("^\\d+ %$"))) << Threshold(row).toStdString();
        // The level stores a fraction while the cell shows whole percent: 0.25 would read "25 %",
        // which loses its last two characters and compares as 25.
        EXPECT_EQ(Threshold(row).chopped(2).toDouble(),
                  std::round(Panel.Document.IMDihedral().GetLine(row - 1)->GrenzwertInProzent() * 100));
    }

    Selector->setCurrentIndex(1);
    EXPECT_EQ(Panel.Panel->SelectedIsolinienManager(), &Panel.Document.IMPAxis());
    EXPECT_EQ(Panel.Panel->SelectedRenderItemIndex(), TPlotInfoHarnischDaten::riIsolinesPAxis);
    // The axis sets show a number with one decimal instead of a percentage; the point holds only
    // for the default locale in force here.
    for (int row = 1; row <= 5; ++row)
        EXPECT_TRUE(Threshold(row).contains(QRegularExpression("^\\d+\\.\\d$"))) << Threshold(row).toStdString();
    // The default locale is process-wide. The check that follows does not end the test when it
    // fails, so the C locale is put back either way.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(Threshold(1).contains(',')) << "in the user's notation: " << Threshold(1).toStdString();
    QLocale::setDefault(QLocale::c());

    // A panel made anew for the page the window kept stays on it when the document comes.
    Panel.Panel->SetPlotInfo(nullptr);
    EXPECT_EQ(Panel.Panel->SelectedIsolinienManager(), nullptr);
    EXPECT_TRUE(CellText(*Grid, 1, 1).empty());
    // The tab is changed while no document is attached, so the panel has to read the tab again
    // when the document arrives.
    Selector->setCurrentIndex(2);
    Panel.Panel->SetPlotInfo(&Panel.Document);
    EXPECT_EQ(Panel.Panel->SelectedIsolinienManager(), &Panel.Document.IMTAxis());
}

TEST_F(HarnischIsolinienPanel, SwitchesDrawingAndFillingOfOneLevelAndTheWholeSet)
{
    TIsolinienManager& levels = Panel.Document.IMDihedral();
    // The arguments are column, then row: column 2 toggles drawing, column 3 filling, and row 2 is
    // the level with index 1.
    ClickCell(*Grid, 2, 2);
    EXPECT_FALSE(levels.GetLine(1)->Show());
    for (int i : {0, 2, 3, 4})
        EXPECT_TRUE(levels.GetLine(i)->Show()) << i;
    EXPECT_EQ(Panel.Changes, 1);
    ClickCell(*Grid, 3, 4);
    EXPECT_TRUE(levels.GetLine(3)->Filled());
    EXPECT_FALSE(levels.GetLine(1)->Filled());
    // The second click on the same cell takes the filling back, and it counts as a change too: one
    // drawing click and two filling clicks make 3.
    ClickCell(*Grid, 3, 4);
    EXPECT_FALSE(levels.GetLine(3)->Filled());
    EXPECT_EQ(Panel.Changes, 3);
    ClickCell(*Grid, 1, 3);
    EXPECT_EQ(Grid->Editor(), nullptr) << "thresholds are not typed in";
    // Clicked twice because the second click meets a cell that is already current, a state in
    // which an editable cell could open its editor.
    ClickCell(*Grid, 1, 3);
    EXPECT_EQ(Grid->Editor(), nullptr);

    Selector->setCurrentIndex(1);
    TRIBase& pContours = *Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riIsolinesPAxis];
    TRIBase& dihedra = *Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riRightDihedral];
    pContours.SetActive(true);
    const bool dihedraActive = dihedra.GetActive();
    // The layer was switched on directly in the document, so the check box is refilled before it
    // is read.
    Panel.Panel->UpdateDisplay();
    EXPECT_TRUE(DrawIsolines->isChecked());
    DrawIsolines->click();
    EXPECT_FALSE(pContours.GetActive());
    EXPECT_EQ(dihedra.GetActive(), dihedraActive);
    // Only the click on the check box adds to the 3 from before; the threshold clicks, the tab
    // change and the refill leave the count alone.
    EXPECT_EQ(Panel.Changes, 4);
}

TEST_F(HarnischIsolinienPanel, TheColourButtonEditsTheClickedLevel)
{
    TScriptedDialogs dialogs;
    TIsolinie& level = *Panel.Document.IMDihedral().GetLine(2);
    const TGraphicsColor before = level.Color();
    // Puts the cursor in row 1, so that a click on the button in row 3 would show if it moved it.
    Grid->MoveTo(2, 1);
    dialogs->AnswerColor(QColor(0x12, 0x34, 0x56));
    ClickCell(*Grid, 4, 3);
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Calls()[0].Color, ToQColor(before)) << "the dialog starts at the level's colour";
    // The document's colour keeps red in the lowest byte and blue in the highest, so red 0x12,
    // green 0x34, blue 0x56 becomes 0x563412.
    EXPECT_EQ(level.Color(), 0x563412u);
    EXPECT_EQ(Grid->Row(), 1) << "a button does not move the cursor";
    EXPECT_EQ(Panel.Changes, 1);
    const auto swatch = DrawCell(*Grid, 4, 3, coFillRect);
    EXPECT_EQ(swatch.size(), 1u);

    const TGraphicsColor first = Panel.Document.IMDihedral().GetLine(0)->Color();
    dialogs->AnswerCancel();
    ClickCell(*Grid, 4, 1);
    EXPECT_EQ(Panel.Document.IMDihedral().GetLine(0)->Color(), first);
    EXPECT_EQ(Panel.Changes, 2) << "signalled also when the dialog was cancelled";
}

class HarnischPAndTAxisPanel : public ::testing::Test
{
protected:
    HarnischPAndTAxisPanel()
    {
        AddLocationWithRows(Panel.Document, "A",
                            {{"90", "60", "90", "60", "Normal"}, {"180", "30", "180", "30", "Reverse"}});
    }
    TRIHarnischPandTAxis& Item() const
    {
        // The unchecked cast relies on the layer at this index being the P and T layer.
        return static_cast<TRIHarnischPandTAxis&>(*Panel.Document.RenderItems()[TPlotInfoHarnischDaten::riPandTAxis]);
    }

    THarnischPanelHost<TDlgHarnischPAndTAxis> Panel;
};

TEST_F(HarnischPAndTAxisPanel, ShowsTheLayerAndWritesEachControlIntoIt)
{
    EXPECT_EQ(Panel.Find<QSpinBox>("edReibung")->value(), 30);
    // The symbol and size lists have their entries in enum order, so an index compares directly
    // with an enum value.
    EXPECT_EQ(Panel.Find<QComboBox>("edSymbolP")->currentIndex(), syTriangle);
    EXPECT_EQ(Panel.Find<QComboBox>("edSymbolT")->currentIndex(), syCircle);
    EXPECT_EQ(Panel.Find<QComboBox>("edSizeT")->count(), 3);
    EXPECT_EQ(Panel.Find<QCheckBox>("edShowAxis")->isChecked(), Item().GetActive());

    TScriptedDialogs dialogs;
    // GetColor holds the colour of the P axes; it is kept to show that choosing a T colour leaves
    // it alone.
    const TGraphicsColor colorP = Item().GetColor();
    Panel.Find<QComboBox>("edSymbolP")->setCurrentIndex(syDiamondFilled);
    Panel.Find<QComboBox>("edSizeT")->setCurrentIndex(ssLarge);
    dialogs->AnswerColor(QColor(255, 0, 0));
    Panel.Find<TColorButton>("edColorT")->click();
    EXPECT_EQ(Item().SymbolP(), syDiamondFilled);
    EXPECT_EQ(Item().SizeT(), ssLarge);
    EXPECT_EQ(Item().ColorT(), 0x0000FFu);
    EXPECT_EQ(Item().GetColor(), colorP);
    // One signal each for the P symbol, the T size and the T colour.
    EXPECT_EQ(Panel.Changes, 3);

    // A friction of 45 recounts the P and T grids.
    int recounts = 0;
    const TBroadcastHandle handle = Panel.Document.CGPAxis().OnChangeBroadcast().RegisterCallback(
        this, [&](int, TObject*) { ++recounts; }, 0);
    const TLinear meanT = Panel.Document.GetMeanTAxis();
    Panel.Find<QSpinBox>("edReibung")->setValue(45);
    // The callback writes to a local counter by reference, so it has to go before the test
    // returns.
    Panel.Document.CGPAxis().OnChangeBroadcast().UnregisterCallback(handle);
    EXPECT_EQ(Panel.Document.GetReibung(), 45);
    EXPECT_EQ(Item().Reibung(), 45);
    // Only a lower bound: the test does not fix how often the grid announces itself for one new
    // angle.
    EXPECT_GE(recounts, 1);
    EXPECT_FALSE(Panel.Document.GetMeanTAxis() == meanT);
    EXPECT_EQ(Panel.Changes, 4);
}

TEST_F(HarnischPAndTAxisPanel, APOrTSwitchShowsTheLayerButNotWhileTheDisplayIsFilled)
{
    auto* showAxis = Panel.Find<QCheckBox>("edShowAxis");
    auto* drawP = Panel.Find<QCheckBox>("edDrawP");
    // As a loaded file may hold it: P axes asked for, the layer hidden.
    Item().SetActive(false);
    Item().SetDrawP(true);
    Item().SetDrawT(false);
    // Filling sets the boxes from the document, which must not act like a user's click; otherwise
    // the checked P box would switch the hidden layer on.
    Panel.Panel->UpdateDisplay();
    EXPECT_FALSE(showAxis->isChecked());
    EXPECT_TRUE(drawP->isChecked());
    EXPECT_FALSE(Item().GetActive()) << "filling the controls switches nothing on";
    EXPECT_EQ(Panel.Changes, 0);

    drawP->click();
    EXPECT_FALSE(Item().DrawP());
    EXPECT_FALSE(Item().GetActive()) << "switching P off leaves the layer as it is";
    // This click changes two things, the T axes and the layer's visibility, yet must signal once,
    // which brings the count from 1 to 2.
    Panel.Find<QCheckBox>("edDrawT")->click();
    EXPECT_TRUE(Item().DrawT());
    EXPECT_TRUE(Item().GetActive());
    EXPECT_TRUE(showAxis->isChecked());
    EXPECT_EQ(Panel.Changes, 2) << "one signal per switch";

    showAxis->click();
    EXPECT_FALSE(Item().GetActive());
    EXPECT_EQ(Panel.Changes, 3);
}

TEST(HarnischPAndTAxisPanelAlone, ShowsTheNeutralStateWithoutDocument)
{
    std::unique_ptr<TDlgHarnischPAndTAxis> panel(TDlgBase::CreateForm<TDlgHarnischPAndTAxis>(nullptr));
    EXPECT_EQ(panel->findChild<QSpinBox*>("edReibung")->value(), 30);
    EXPECT_EQ(panel->findChild<QComboBox*>("edSymbolP")->currentIndex(), syTriangle);
    EXPECT_EQ(panel->findChild<QComboBox*>("edSizeP")->currentIndex(), ssNormal);
    EXPECT_FALSE(panel->findChild<QCheckBox*>("edDrawP")->isChecked());
    // With a document, switching P on would also check the box that shows the layer; its staying
    // unchecked is the sign that the edit went nowhere.
    panel->findChild<QCheckBox*>("edDrawP")->click();
    panel->findChild<QSpinBox*>("edReibung")->setValue(40);
    EXPECT_FALSE(panel->findChild<QCheckBox*>("edShowAxis")->isChecked()) << "without document nothing is written";
}
} // namespace
