#include "UI/Base/AnalysisWindows.h"

#include "Mathematik/Exceptions.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/DestroyWindowManager.h"
#include "UI/Base/DlgMain.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The handler table of the main window: each analysis button's action and the window it opens.
struct TRow
{
    // Button and Action are object names, by which findChild locates them in the main window.
    const char* Button;
    const char* Action;
    const char* WindowClass;
};

// Has to stay in the order of AnalysisWindows(), since the first test compares the two by index.
const TRow CRows[] = {
    {"btnOrientierungsdatenplot", "ActPlotOrientationDataV3", "TDlgPlotLinearev3"},
    {"btnEigenwerte", "ActEigenwerte", "TDlgEigenwerte"},
    {"btnRichtungsrose2", "ActRichtungsRose2", "TDlgRichtungsrose2"},
    {"btnHarnisch", "ActHarnisch", "TDlgHarnisch"},
    {"btnFlinnHsue", "ActFlinnHsue", "TDlgFlinnHsue"},
    {"btnRfPhi", "ActRFPhi", "TDlgRfPhi"},
    {"btnPanozzo", "ActPanozzo", "TDlgPanozzo"},
    {"btnFry", "ActFry", "TDlgFry"},
    {"btnTabelle", "ActTableEditor", "TDlgSpreadSheet"},
    {"btnLinearCalculatorV2", "ActLinearCalculatorV2", "TDlgLinearCalculatorV2"},
    {"btnCalculations", "ActCalculations", "TDlgCalculations"},
};

// Needs its own Q_OBJECT so that findChildren can tell it from other dialogs. As the class is
// defined in a .cpp, the moc output is included at the end.
class TStandInWindow : public TDlgBase
{
    Q_OBJECT

public:
    using TDlgBase::TDlgBase;
};

TDlgBase* CreateStandIn(QWidget* AOwner)
{
    return TDlgBase::CreateForm<TStandInWindow>(AOwner);
}

// Puts the stand-in window into every row for the lifetime of the object.
class TStandInWindows
{
public:
    // The setter hands back the creator it replaces; kept in row order, so the destructor can
    // restore each by the same index.
    TStandInWindows()
    {
        for (const TRow& Row : CRows)
            FPrevious.push_back(SetAnalysisWindowCreator(Row.Action, &CreateStandIn));
    }
    ~TStandInWindows()
    {
        for (std::size_t I = 0; I < std::size(CRows); ++I)
            SetAnalysisWindowCreator(CRows[I].Action, FPrevious[I]);
    }
    TStandInWindows(const TStandInWindows&) = delete;
    TStandInWindows& operator=(const TStandInWindows&) = delete;

private:
    std::vector<TAnalysisWindowCreator> FPrevious;
};

std::unique_ptr<TDlgMain> ShownMainWindow()
{
    std::unique_ptr<TDlgMain> Main(TDlgBase::CreateForm<TDlgMain>());
    Main->show();
    return Main;
}

// Takes the pointer by reference and leaves it empty. Deleting the main window also deletes the
// windows it owns.
void FreeMainWindow(std::unique_ptr<TDlgMain>& AMain)
{
    AMain.reset();
    // Objects given to deleteLater would otherwise wait for an event loop, which does not run
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The windows it owned are gone; their queue entries go at the next prune.
    DestroyWindowManagerSingleton().Prune();
}
} // namespace

TEST(AnalysisWindows, EveryAnalysisButtonHasItsWindowAndIsEnabledOnlyWithIt)
{
    const auto Table = AnalysisWindows();
    // Fatal on purpose, because the loop below indexes CRows with the size of the table.
    ASSERT_EQ(Table.size(), std::size(CRows));
    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgMain> Main = ShownMainWindow();
    for (std::size_t I = 0; I < Table.size(); ++I)
    {
        const TRow& Row = CRows[I];
        EXPECT_STREQ(Table[I].ActionName, Row.Action);
        EXPECT_STREQ(Table[I].WindowClass, Row.WindowClass) << Row.Action;
        EXPECT_EQ(AnalysisWindowCreator(Row.Action), Table[I].Create) << Row.Action;
        auto* Action = Main->findChild<QAction*>(QString::fromLatin1(Row.Action));
        ASSERT_NE(Action, nullptr) << Row.Action;
        // A row may have no creator; its action and button must then be there but disabled.
        EXPECT_EQ(Action->isEnabled(), Table[I].Create != nullptr) << Row.Action;
        auto* Button = Main->findChild<QPushButton*>(QString::fromLatin1(Row.Button));
        ASSERT_NE(Button, nullptr) << Row.Button;
        EXPECT_EQ(Button->isEnabled(), Table[I].Create != nullptr) << Row.Button;
    }
    EXPECT_EQ(AnalysisWindowCreator("ActAbout"), nullptr) << "not an analysis window";
    FreeMainWindow(Main);
}

TEST(AnalysisWindows, AnOpenedWindowIsOfItsRowsClass)
{
    // Windows that are part of the program open through their buttons as their own class.
    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgMain> Main = ShownMainWindow();
    for (const TAnalysisWindow& Row : AnalysisWindows())
    {
        if (!Row.Create)
            continue;
        // Only direct children count, so a dialog owned by one of the opened windows would not
        // disturb the difference.
        const auto Before = Main->findChildren<TDlgBase*>(Qt::FindDirectChildrenOnly).size();
        Main->findChild<QAction*>(QString::fromLatin1(Row.ActionName))->trigger();
        const auto Windows = Main->findChildren<TDlgBase*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(Windows.size(), Before + 1) << Row.ActionName;
        // Qt appends a new child to its parent's list, so the window just opened is the last.
        EXPECT_STREQ(Windows.back()->metaObject()->className(), Row.WindowClass);
        EXPECT_TRUE(Windows.back()->isVisible()) << Row.ActionName;
    }
    FreeMainWindow(Main);
}

TEST(AnalysisWindows, EachPressOpensANewIndependentWindowAndClosingOneQueuesIt)
{
    TStandInWindows StandIns;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgMain> Main = ShownMainWindow();
    for (const TRow& Row : CRows)
    {
        auto* Button = Main->findChild<QPushButton*>(QString::fromLatin1(Row.Button));
        ASSERT_TRUE(Button->isEnabled()) << Row.Button;
        // Counted anew for each row, since the second window of every earlier row is still open
        // under the same parent.
        const auto Before = Main->findChildren<TStandInWindow*>().size();
        QTest::mouseClick(Button, Qt::LeftButton);
        QTest::mouseClick(Button, Qt::LeftButton);
        const auto Windows = Main->findChildren<TStandInWindow*>();
        ASSERT_EQ(Windows.size(), Before + 2) << Row.Button;
        // A QPointer turns null when its object is destroyed, which is how the check after close
        // tells a hidden window from a freed one.
        QPointer<TStandInWindow> First = Windows[Windows.size() - 2];
        QPointer<TStandInWindow> Second = Windows.back();
        EXPECT_NE(First, Second);
        for (TStandInWindow* Window : {First.data(), Second.data()})
        {
            EXPECT_EQ(Window->parentWidget(), Main.get()) << Row.Button << ": owned by the main window";
            EXPECT_TRUE(Window->isWindow()) << Row.Button;
            EXPECT_TRUE(Window->isVisible()) << Row.Button;
            EXPECT_FALSE(Window->isModal()) << Row.Button;
        }

        const int Queued = DestroyWindowManagerSingleton().GetCount();
        First->close();
        EXPECT_FALSE(First.isNull()) << Row.Button << ": hidden, not freed";
        EXPECT_FALSE(First->isVisible()) << Row.Button;
        EXPECT_TRUE(Second->isVisible()) << Row.Button << ": the other window stays open";
        EXPECT_EQ(DestroyWindowManagerSingleton().GetCount(), Queued + 1) << Row.Button;
    }
    // Opening and closing the windows must not have called up any of the scripted dialogs.
    EXPECT_TRUE(Dialogs->Calls().empty());
    FreeMainWindow(Main);
}

TEST(AnalysisWindows, HiddenActionsOpenTheirWindowsWithoutButtonMenuOrShortcut)
{
    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgMain> Main = ShownMainWindow();
    // Fatal, because the next line reads the first row.
    ASSERT_FALSE(HiddenAnalysisWindows().empty());
    EXPECT_STREQ(HiddenAnalysisWindows()[0].ActionName, "ActLinearCalculator");
    for (const THiddenAnalysisWindow& Row : HiddenAnalysisWindows())
    {
        auto* Action = Main->findChild<QAction*>(QString::fromLatin1(Row.ActionName));
        ASSERT_NE(Action, nullptr) << Row.ActionName;
        EXPECT_EQ(Action->text(), QCoreApplication::translate("TDlgMain", Row.Caption)) << Row.ActionName;
        EXPECT_TRUE(Action->shortcut().isEmpty()) << Row.ActionName;
        EXPECT_TRUE(Action->associatedObjects().isEmpty()) << Row.ActionName << ": no button or menu shows it";
        // Besides the objects associated with the action, every action button is asked which
        // action it holds now.
        for (TActionButton* Button : Main->findChildren<TActionButton*>())
            EXPECT_NE(Button->Action(), Action) << Row.ActionName << " on " << Button->objectName().toStdString();

        const auto Before = Main->findChildren<TDlgBase*>(Qt::FindDirectChildrenOnly).size();
        // The trigger is the only way in here, as the checks above have ruled out buttons, menus
        // and a shortcut.
        Action->trigger();
        const auto Windows = Main->findChildren<TDlgBase*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(Windows.size(), Before + 1) << Row.ActionName;
        QPointer<TDlgBase> Window = Windows.back();
        EXPECT_STREQ(Window->metaObject()->className(), Row.WindowClass);
        EXPECT_TRUE(Window->isVisible());
        EXPECT_FALSE(Window->isModal());
        const int Queued = DestroyWindowManagerSingleton().GetCount();
        Window->close();
        EXPECT_FALSE(Window.isNull()) << "hidden and queued like every analysis window";
        EXPECT_EQ(DestroyWindowManagerSingleton().GetCount(), Queued + 1);
    }
    EXPECT_TRUE(Dialogs->Calls().empty());
    FreeMainWindow(Main);
}

TEST(AnalysisWindows, ReplacingTheWindowOfAnUnknownActionFails)
{
    EXPECT_THROW(SetAnalysisWindowCreator("ActAbout", &CreateStandIn), Exception);
    // The failed call must not have added a row for the unknown name.
    EXPECT_EQ(AnalysisWindowCreator("ActAbout"), nullptr);
}

#include "AnalysisWindowsTest.moc"
