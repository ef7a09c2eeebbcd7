/*
 * Tests the panel that lists the document's layers with check marks and shows editors for the
 * selected one. A layer has the same index in the list as in the document, so the tests use the
 * document's layer constants as row numbers. Checking an entry switches its layer, while selecting
 * an entry decides which captions and editors the panel's editor manager holds. The tests follow
 * both paths, from control to document and back, also across a file load and a language switch.
 */
#include "UI/Harnisch/DlgHarnischRenderItems.h"

#include "HarnischPanelHost.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "UI/Base/RenderItemEditor.h"
#include "i18n/LanguageManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <vector>

namespace
{
class HarnischRenderItemsPanel : public ::testing::Test
{
protected:
    HarnischRenderItemsPanel() : List(Panel.Find<QListWidget>("edRenderItems")) {}

    // Reads the labels from the editor manager in its own order, so a comparison covers both the
    // wording and the sequence of the editors.
    QStringList Captions() const
    {
        QStringList result;
        for (const QLabel* label : Panel.Panel->RenderItemEditorManager().Captions())
            result << label->text();
        return result;
    }
    bool Checked(int ARow) const { return List->item(ARow)->checkState() == Qt::Checked; }
    TRIBase& Item(int AIndex) const { return *Panel.Document.RenderItems()[AIndex]; }

    // Constructed before List, which is looked up in it.
    THarnischPanelHost<TDlgHarnischRenderItems> Panel;
    QListWidget* List;
};

TEST_F(HarnischRenderItemsPanel, ListsTheLayersWithTheirVisibilityAndFollowsALoadedFile)
{
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->count(), Panel.Document.RenderItems().Count());
    for (int row = 0; row < List->count(); ++row)
    {
        EXPECT_EQ(List->item(row)->text().toStdString(), Item(row).GetName());
        EXPECT_EQ(Checked(row), Item(row).GetActive()) << row;
    }

    TPlotInfoHarnischDaten other;
    // Every third layer is active (0, 3, 6 and so on), a pattern that also reveals marks shifted
    // by one row.
    for (int i = 0; i < other.RenderItems().Count(); ++i)
        other.RenderItems()[i]->SetActive(i % 3 == 0);
    Panel.Document.LoadFromBytes(other.SaveToBytes());
    Panel.Panel->UpdateDisplay();
    for (int row = 0; row < List->count(); ++row)
        EXPECT_EQ(Checked(row), row % 3 == 0) << row;
    EXPECT_EQ(Panel.Changes, 0) << "showing the document is no change";
    EXPECT_FALSE(Panel.Panel->DisplayIsUpdating());
}

TEST_F(HarnischRenderItemsPanel, ACheckMarkSwitchesItsOwnLayerNotTheSelectedOne)
{
    const int hoeppener = TPlotInfoHarnischDaten::riHoeppener;
    // Another layer is selected on purpose: a handler that used the current row instead of the
    // changed entry would switch this one.
    List->setCurrentRow(TPlotInfoHarnischDaten::riVersatz);
    const bool versatzActive = Item(TPlotInfoHarnischDaten::riVersatz).GetActive();
    Item(hoeppener).SetActive(true);
    Panel.Panel->UpdateDisplay();
    // The switched layer announces itself, once, so that the window redraws that layer alone.
    std::vector<TObject*> announced;
    const auto handle = Panel.Document.RenderItems().ItemHasChanged().RegisterCallback(
        this, [&](int, TObject* ASender) { announced.push_back(ASender); }, 7);

    List->item(hoeppener)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Item(hoeppener).GetActive());
    EXPECT_EQ(Item(TPlotInfoHarnischDaten::riVersatz).GetActive(), versatzActive);
    List->item(hoeppener)->setCheckState(Qt::Checked);
    EXPECT_TRUE(Item(hoeppener).GetActive());
    // One announcement for switching off and one for switching on, both sent by the layer itself.
    EXPECT_EQ(announced, std::vector<TObject*>(2, &Item(hoeppener)));
    EXPECT_EQ(Panel.Changes, 0) << "the panel adds no announcement that would redraw every layer";
    // The callback refers to the local vector, so it is removed before that goes out of scope.
    Panel.Document.RenderItems().ItemHasChanged().UnregisterCallback(handle);
}

TEST_F(HarnischRenderItemsPanel, ShowsTheEditorsOfTheSelectedLayerInTheirOrder)
{
    List->setCurrentRow(TPlotInfoHarnischDaten::riPandTAxis);
    EXPECT_EQ(Captions(), (QStringList{"P Farbe", "P Symbol", "P Größe", "P Zeichnen", "T Farbe", "T Symbol", "T Größe",
                                       "T Zeichnen", "Reibung"}));

    // The friction angle goes through the document: the P and T grids are counted anew.
    AddLocationWithRows(Panel.Document, "A",
                        {{"90", "60", "90", "60", "Normal"}, {"180", "30", "180", "30", "Reverse"}});
    // Both rows must take part in the analysis, or the mean axis compared below would say little.
    ASSERT_EQ(Panel.Document.SelectedHarnischData().size(), 2u);
    const TLinear meanP = Panel.Document.GetMeanPAxis();
    // Taken after the rows are added, so that only the friction edit is counted.
    const int changesBefore = Panel.Changes;
    // Friction is the last caption, so its editor is the last one; the cast gives null if another
    // kind of control stands there.
    auto* friction = qobject_cast<QSpinBox*>(Panel.Panel->RenderItemEditorManager().Editors().back());
    ASSERT_NE(friction, nullptr);
    EXPECT_EQ(friction->value(), 30);
    friction->setValue(45);
    EXPECT_EQ(Panel.Document.GetReibung(), 45);
    EXPECT_FALSE(Panel.Document.GetMeanPAxis() == meanP) << "P axes move with the friction angle";
    EXPECT_EQ(Panel.Changes, changesBefore + 1);

    // Editors and captions run in parallel: index 7 is the eighth caption, "T Zeichnen".
    auto* drawT = qobject_cast<QCheckBox*>(Panel.Panel->RenderItemEditorManager().Editors()[7]);
    ASSERT_NE(drawT, nullptr);
    drawT->setChecked(false);
    EXPECT_FALSE(static_cast<TRIHarnischPandTAxis&>(Item(TPlotInfoHarnischDaten::riPandTAxis)).DrawT());

    List->setCurrentRow(TPlotInfoHarnischDaten::riHoeppener);
    EXPECT_EQ(Captions(), (QStringList{"Normal", "Reverse", "Unbekannt"}));
    List->setCurrentRow(TPlotInfoHarnischDaten::riRightDihedral);
    EXPECT_TRUE(Captions().isEmpty()) << "contour levels are edited in their own panel";
    // Row -1 clears the selection, and the editors of the former layer must go with it.
    List->setCurrentRow(-1);
    EXPECT_TRUE(Captions().isEmpty());
}

TEST_F(HarnischRenderItemsPanel, ALanguageSwitchTranslatesTheListAndBringsTheEditorsBack)
{
    TLanguageManagerNeu& languages = LanguageManager();
    languages.ChangeLanguage(QStringLiteral("de"));
    // Delivers the waiting language events at once, as no event loop runs here; without it the
    // panel would still show the old texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    List->setCurrentRow(TPlotInfoHarnischDaten::riPandTAxis);
    const QString german = List->item(TPlotInfoHarnischDaten::riPandTAxis)->text();

    languages.ChangeLanguage(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // The layer's name is read anew in the current language, so the list has to match it after the
    // switch.
    EXPECT_EQ(List->item(TPlotInfoHarnischDaten::riPandTAxis)->text().toStdString(),
              Item(TPlotInfoHarnischDaten::riPandTAxis).GetName());
    EXPECT_NE(List->item(TPlotInfoHarnischDaten::riPandTAxis)->text(), german);
    // The layer was selected before the switch and not again since, so its editors must have been
    // rebuilt for the kept selection.
    EXPECT_EQ(Captions(), (QStringList{"P Color", "P Symbol", "P Size", "Draw P", "T Color", "T Symbol", "T Size",
                                       "Draw T", "Friction"}));

    // Switching back checks the other direction and leaves the interface in German, the language
    // whose captions the tests above expect.
    languages.ChangeLanguage(QStringLiteral("de"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Captions().front(), "P Farbe");
}
} // namespace
