/*
 * Checks the manager that fills a panel with captions and controls for the render item it is
 * given. The fixture registers editors for several item classes, each with a caption and mostly
 * with a pair of functions that carry a value from the item to the control and back. CreateEditors
 * then builds the rows for one item and removes those of the item before. The tests follow a value
 * both ways and make sure that filling or reloading the controls is not reported as a change by
 * the user. The last ones cover classes without rows, clearing, and who frees the controls.
 */
#include "UI/Base/RenderItemEditor.h"

#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "UI/Base/ColorBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A layer with a switch and a count, for the check-box and spin editors.
class TTestItem : public TRIBase
{
    // TRIBase::Create builds the item, and the constructor is protected, so the base class needs
    // this access.
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TTestItem"; }
    void Draw(TCanvas&, TPoint, int, const TProjector&, TDisplayKind) override {}

    // Plain fields without a setter: changing them tells nobody, so the panel shows a new value
    // only after it is reloaded.
    bool Filled = false;
    // Lies inside the range 1 to 9 of the spin editor, so showing it does not clamp it, and one
    // step of 2 leads to 5.
    int Count = 3;

protected:
    TTestItem() = default;
};

// Registered classes match exactly: this one has no rows of its own.
class TTestItemChild : public TTestItem
{
    // Friendship is not inherited, so the derived class has to grant it again for its own
    // protected constructor.
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TTestItemChild"; }

protected:
    TTestItemChild() = default;
};

// Gives nullptr if the control is of another class, so a test can also use it to check what kind
// of control an editor made.
template <class T> T* As(QWidget* AControl)
{
    return qobject_cast<T*>(AControl);
}

// The order of the Add calls for one class is the order of its rows from top to bottom, and the
// tests rely on it when they index Editors(). The casts to the item class fit because the rows are
// registered for exactly that class.
void SetupEditors(TRenderItemEditorManager& AManager)
{
    // TRINorth gets its colour transfers spelled out, while TRILinear below does without, so both
    // ways of making a colour editor are in use.
    const auto colorFromRI = [](TRIBase* ARI, QWidget* AControl)
    { As<TColorBox>(AControl)->SetSelected(ARI->GetColor()); };
    const auto colorToRI = [](QWidget* AControl, TRIBase* ARI) { ARI->SetColor(As<TColorBox>(AControl)->Selected()); };
    AManager.Add<TRINorth>(std::make_unique<TRIEIColorEditor>("Farbe", colorFromRI, colorToRI));

    // Without transfers of its own, the editor shows and sets the item's colour.
    AManager.Add<TRILinear>(std::make_unique<TRIEIColorEditor>("Farbe"));
    // The index in the combo box is the value of the enumeration, so the entries have to stand in
    // the order of TSymbol. The size editor below relies on the same for TSymbolSize.
    AManager.Add<TRILinear>(std::make_unique<TRIEISymbolEditor>(
        "Symbol",
        [](TRIBase* ARI, QWidget* AControl)
        { As<QComboBox>(AControl)->setCurrentIndex(static_cast<TRILinear*>(ARI)->Symbol()); },
        [](QWidget* AControl, TRIBase* ARI)
        { static_cast<TRILinear*>(ARI)->SetSymbol(TSymbol(As<QComboBox>(AControl)->currentIndex())); }));
    AManager.Add<TRILinear>(std::make_unique<TRIEISymbolSizeEditor>(
        "Symbolgröße des Punktes",
        [](TRIBase* ARI, QWidget* AControl)
        { As<QComboBox>(AControl)->setCurrentIndex(static_cast<TRILinear*>(ARI)->SymbolSize()); },
        [](QWidget* AControl, TRIBase* ARI)
        { static_cast<TRILinear*>(ARI)->SetSymbolSize(TSymbolSize(As<QComboBox>(AControl)->currentIndex())); }));

    // Goes by the text of the entry and not by its index: a distance of 15 selects the entry "15",
    // and toInt turns that text back into 15.
    AManager.Add<TRINetz>(std::make_unique<TRIEIAngleDistanceEditor>(
        "Winkelabstand",
        [](TRIBase* ARI, QWidget* AControl)
        { As<QComboBox>(AControl)->setCurrentText(QString::number(static_cast<TRINetz*>(ARI)->AngleDistance())); },
        [](QWidget* AControl, TRIBase* ARI)
        { static_cast<TRINetz*>(ARI)->SetAngleDistance(As<QComboBox>(AControl)->currentText().toInt()); }));

    AManager.Add<TTestItem>(std::make_unique<TRIEICheckboxEditor>(
        "Gefüllt",
        [](TRIBase* ARI, QWidget* AControl)
        { As<QCheckBox>(AControl)->setChecked(static_cast<TTestItem*>(ARI)->Filled); },
        [](QWidget* AControl, TRIBase* ARI)
        { static_cast<TTestItem*>(ARI)->Filled = As<QCheckBox>(AControl)->isChecked(); }));
    // The three numbers are the minimum, the step and the maximum; ControlsShowTheItemsValues
    // reads them back from the spin box.
    AManager.Add<TTestItem>(std::make_unique<TRIEIIntegerSpinEditor>(
        "Anzahl",
        [](TRIBase* ARI, QWidget* AControl) { As<QSpinBox>(AControl)->setValue(static_cast<TTestItem*>(ARI)->Count); },
        [](QWidget* AControl, TRIBase* ARI) { static_cast<TTestItem*>(ARI)->Count = As<QSpinBox>(AControl)->value(); },
        1, 2, 9, qkMagnitude));
}

// Panel is declared before Manager, so the manager is destroyed first, while the panel that holds
// its controls still exists.
class RenderItemEditor : public testing::Test
{
protected:
    RenderItemEditor()
    {
        Panel.setObjectName("edRenderItemInfo");
        Panel.resize(300, 200);
        // Without a visible parent isVisible() would be false for each control, and the layout
        // test checks it.
        Panel.show();
        SetupEditors(Manager);
        // Keeps the control behind each reported change, so the tests can check the number and the
        // order of the reports and not just that there was one.
        Manager.SetOnEditorHasChanged([this](QWidget* ASender) { Changes.push_back(ASender); });
    }

    std::vector<std::string> CaptionTexts() const
    {
        std::vector<std::string> texts;
        for (QLabel* label : Manager.Captions())
            texts.push_back(label->text().toStdString());
        return texts;
    }

    QWidget Panel;
    TRenderItemEditorManager Manager;
    std::vector<QWidget*> Changes;
};

// Runs through four classes on the same panel without clearing it in between, so each round also
// shows that the rows of the class before are gone.
TEST_F(RenderItemEditor, EachClassGetsItsRowsStackedAndAligned)
{
    auto north = TRIBase::Create<TRINorth>();
    auto linear = TRIBase::Create<TRILinear>();
    auto netz = TRIBase::Create<TRINetz>();
    auto test = TRIBase::Create<TTestItem>();
    struct TCase
    {
        TRIBase* Item;
        std::vector<std::string> Captions;
    };
    const TCase cases[] = {
        {north.get(), {"Farbe"}},
        {linear.get(), {"Farbe", "Symbol", "Symbolgröße des Punktes"}},
        {netz.get(), {"Winkelabstand"}},
        {test.get(), {"Gefüllt", "Anzahl"}},
    };
    for (const TCase& row : cases)
    {
        SCOPED_TRACE(row.Item->ClassName());
        Manager.CreateEditors(row.Item, &Panel, &Panel);
        EXPECT_EQ(Manager.RenderItem(), row.Item);
        EXPECT_EQ(CaptionTexts(), row.Captions);
        const std::vector<QWidget*> editors = Manager.Editors();
        const std::vector<QLabel*> labels = Manager.Captions();
        ASSERT_EQ(editors.size(), row.Captions.size());
        // Counts the labels on the panel itself and not those the manager knows of, so a label
        // left behind would be noticed.
        EXPECT_EQ(Panel.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), qsizetype(labels.size()))
            << "the rows of the item before are gone";

        // The expected layout: labels start at x = 3, editors 6 pixels behind the widest label,
        // and rows lie 3 pixels apart. With a widest label of 100 the editors stand at 109; with a
        // label 16 high and an editor 24 high the second row starts at 3 + 3 + 24 = 30.
        int top = 3;
        int widest = 0;
        for (QLabel* label : labels)
            widest = std::max(widest, label->width());
        for (std::size_t i = 0; i < editors.size(); ++i)
        {
            EXPECT_EQ(labels[i]->pos(), QPoint(3, top));
            EXPECT_EQ(editors[i]->pos(), QPoint(widest + 9, top));
            EXPECT_TRUE(editors[i]->isVisible());
            top += 3 + std::max(labels[i]->height(), editors[i]->height());
        }
    }
    EXPECT_TRUE(Changes.empty()) << "filling the controls is no user change";
}

TEST_F(RenderItemEditor, ControlsShowTheItemsValues)
{
    auto linear = TRIBase::Create<TRILinear>();
    linear->SetColor(0x0000FF);
    linear->SetSymbol(syCircle);
    linear->SetSymbolSize(ssLarge);
    int itemSignals = 0;
    // Connected after the values are set, so the three setters above are not counted and any
    // signal comes from filling the controls.
    linear->SetOnChange([&itemSignals](TRIBase*) { ++itemSignals; });
    Manager.CreateEditors(linear.get(), &Panel, &Panel);
    const std::vector<QWidget*> editors = Manager.Editors();
    auto* color = As<TColorBox>(editors[0]);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->Selected(), 0x0000FFu);
    // The box is at least 140 pixels wide and grows when its size hint asks for more.
    EXPECT_EQ(color->width(), std::max(140, color->sizeHint().width())) << "no colour name is cut";
    EXPECT_EQ(color->CustomIndex(), 0) << "the colour editor offers any colour";
    EXPECT_EQ(As<QComboBox>(editors[1])->currentIndex(), int(syCircle));
    EXPECT_EQ(As<QComboBox>(editors[2])->currentIndex(), int(ssLarge));
    EXPECT_EQ(itemSignals, 0) << "the change signals of filling wrote nothing back";
    EXPECT_TRUE(Changes.empty());

    auto netz = TRIBase::Create<TRINetz>();
    netz->SetAngleDistance(15);
    auto test = TRIBase::Create<TTestItem>();
    test->Filled = true;
    test->Count = 7;
    // This frees the controls of the linear item, so editors must not be used from here on; the
    // checks below fetch the controls from the manager again.
    Manager.CreateEditors(netz.get(), &Panel, &Panel);
    EXPECT_EQ(As<QComboBox>(Manager.Editors()[0])->currentText(), "15");
    Manager.CreateEditors(test.get(), &Panel, &Panel);
    EXPECT_TRUE(As<QCheckBox>(Manager.Editors()[0])->isChecked());
    auto* spin = As<QSpinBox>(Manager.Editors()[1]);
    EXPECT_EQ(spin->value(), 7);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->singleStep(), 2);
    EXPECT_EQ(spin->maximum(), 9);
    EXPECT_TRUE(Changes.empty());
}

// Setting a control from code stands for the user here: outside of filling, its change signal
// writes to the item and is then reported.
TEST_F(RenderItemEditor, UserChangesReachTheItemOnce)
{
    auto linear = TRIBase::Create<TRILinear>();
    Manager.CreateEditors(linear.get(), &Panel, &Panel);
    std::vector<QWidget*> editors = Manager.Editors();

    As<TColorBox>(editors[0])->SetSelected(0xFF0000);
    EXPECT_EQ(linear->GetColor(), 0xFF0000u);
    // Exactly one entry: writing the colour to the item must not come back as a second change.
    EXPECT_EQ(Changes, (std::vector<QWidget*>{editors[0]}));

    As<QComboBox>(editors[1])->setCurrentIndex(syDiamondFilled);
    EXPECT_EQ(linear->Symbol(), syDiamondFilled);
    As<QComboBox>(editors[2])->setCurrentIndex(ssSmall);
    EXPECT_EQ(linear->SymbolSize(), ssSmall);
    EXPECT_EQ(Changes.size(), 3u);

    auto test = TRIBase::Create<TTestItem>();
    Manager.CreateEditors(test.get(), &Panel, &Panel);
    editors = Manager.Editors();
    // Forgets the three changes made on the linear item, so the list below holds just those of the
    // test item.
    Changes.clear();
    QTest::mouseClick(editors[0], Qt::LeftButton, Qt::NoModifier, editors[0]->rect().center());
    EXPECT_TRUE(test->Filled);
    As<QSpinBox>(editors[1])->stepUp();
    // One step from the initial 3 by the registered step of 2.
    EXPECT_EQ(test->Count, 5);
    EXPECT_EQ(Changes, (std::vector<QWidget*>{editors[0], editors[1]}));

    // The panel follows the item when it is reloaded from it.
    test->Count = 9;
    // Reloading fills the existing controls and does not rebuild them, so editors[1] is still
    // valid. It is no user change either, hence still 2 entries.
    Manager.ReloadEditors();
    EXPECT_EQ(As<QSpinBox>(editors[1])->value(), 9);
    EXPECT_EQ(Changes.size(), 2u);
}

TEST_F(RenderItemEditor, DerivedClassAndNoItemGiveAnEmptyPanel)
{
    auto linear = TRIBase::Create<TRILinear>();
    Manager.CreateEditors(linear.get(), &Panel, &Panel);
    auto child = TRIBase::Create<TTestItemChild>();
    // The base class TTestItem has two rows registered, yet its child gets none, and the three
    // rows of the linear item shown before disappear.
    Manager.CreateEditors(child.get(), &Panel, &Panel);
    EXPECT_TRUE(Manager.Editors().empty());
    EXPECT_TRUE(Panel.findChildren<QWidget*>().isEmpty());

    Manager.CreateEditors(linear.get(), &Panel, &Panel);
    ASSERT_EQ(Manager.Editors().size(), 3u);
    // Without an item the manager empties the panel and also forgets the item it showed.
    Manager.CreateEditors(nullptr, &Panel, &Panel);
    EXPECT_EQ(Manager.RenderItem(), nullptr);
    EXPECT_TRUE(Panel.findChildren<QWidget*>().isEmpty()) << "no label and no control are left";

    // The registrations stay until Clear.
    Manager.CreateEditors(linear.get(), &Panel, &Panel);
    EXPECT_EQ(Manager.Editors().size(), 3u);
    // Clear removes the registrations and also the controls that are on the panel at that time.
    Manager.Clear();
    EXPECT_EQ(Manager.RegistrationCount(), 0);
    EXPECT_TRUE(Panel.findChildren<QWidget*>().isEmpty());
}

TEST_F(RenderItemEditor, WrappersLiveWithTheirControls)
{
    // A manager of its own, because the one of the fixture already has three rows for TRILinear
    // and this test follows a single one.
    TRenderItemEditorManager manager;
    // Both transfers are empty, since the test looks at how long the objects live and not at
    // values.
    auto info = std::make_unique<TRIEISymbolEditor>("Symbol", nullptr, nullptr);
    // Taken before the move. The manager owns the editor afterwards, and the pointer stays good as
    // long as the registration does.
    TRIEISymbolEditor* symbol = info.get();
    manager.Add<TRILinear>(std::move(info));
    auto linear = TRIBase::Create<TRILinear>();

    manager.CreateEditors(linear.get(), &Panel, &Panel);
    ASSERT_NE(symbol->Wrapper(), nullptr);
    EXPECT_EQ(symbol->Wrapper()->ComboBox(), symbol->Control());
    EXPECT_EQ(symbol->Control()->objectName(), QString());

    // Rebuilding frees the old wrapper while its combo box still exists, and makes a new pair.
    QPointer<QWidget> oldControl = symbol->Control();
    manager.CreateEditors(linear.get(), &Panel, &Panel);
    // QPointer turns null when its object is destroyed. No event loop runs in between, so the old
    // combo box was deleted during the call itself.
    EXPECT_TRUE(oldControl.isNull());
    ASSERT_NE(symbol->Wrapper(), nullptr);
    EXPECT_EQ(symbol->Wrapper()->ComboBox(), symbol->Control());

    manager.CreateEditors(nullptr, &Panel, &Panel);
    // The registered editor outlives its controls, so it has to drop both pointers when the pair
    // is freed.
    EXPECT_EQ(symbol->Wrapper(), nullptr);
    EXPECT_EQ(symbol->Control(), nullptr);

    // The panel may go first: the manager does not free its controls twice.
    auto panel = std::make_unique<QWidget>();
    manager.CreateEditors(linear.get(), panel.get(), panel.get());
    // Destroying a widget also deletes its children, so the manager has to notice that its
    // controls are gone. Its own destructor runs after this, at the end of the test, and would
    // otherwise delete them again.
    panel.reset();
    EXPECT_TRUE(manager.Editors().empty());
}

} // namespace
