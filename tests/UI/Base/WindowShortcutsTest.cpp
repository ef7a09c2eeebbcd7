// The file commands of every analysis window answer the platform's keys, and no key of a window is
// claimed twice: Qt gives an ambiguous shortcut to neither action.

#include "UI/Base/AnalysisWindows.h"
#include "UI/Base/DlgBase.h"

#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A window of the main window's tables and the actions that must answer each standard key there;
// nullptr where the window has no such command.
struct TWindowKeys
{
    const char* CreateAction;
    const char* Open;
    const char* Save;
    const char* SaveAs;
    const char* Close;
    const char* New;
};

const TWindowKeys CWindowKeys[] = {
    {"ActPlotOrientationDataV3", "ActFileOpen", "ActSaveNodes", "ActSaveNodesAs", "ActClose", "ActNew"},
    {"ActEigenwerte", "ActOpen", "ActSave", "ActSaveAs", "ActClose", "ActNew"},
    // New angles is the rose's usual New, as New with the centres only is Fry's.
    {"ActRichtungsRose2", "ActOpen", "ActSave", "ActSaveAs", "ActClose", "ActNewAngles"},
    // Saves through Save as only: Save's keys run it too.
    {"ActHarnisch", "ActOpen", "ActSaveAs", "ActSaveAs", "ActClose", "ActNew"},
    {"ActFlinnHsue", "ActOpen", "ActSave", "ActSaveAs", "ActClose", "ActNew"},
    {"ActRFPhi", "ActFileOpen", "ActSave", "ActSaveAs", "ActClose", "ActNew"},
    {"ActPanozzo", "ActOpen", "ActSave", "ActSaveAs", "ActClose", "ActNew"},
    {"ActFry", "ActOpen", "ActSave", "ActSaveAs", "ActClose", "ActNewCenterOnly"},
    {"ActTableEditor", "ActFileOpen", "ActFileSaveAs", "ActFileSaveAs", "ActClose", nullptr},
    {"ActLinearCalculatorV2", nullptr, nullptr, nullptr, "ActClose", nullptr},
    // Open and Save as of the list being worked in (CalculationsKeysActOnTheListWorkedIn).
    {"ActCalculations", "ActOpen", "ActSaveAs", "ActSaveAs", "ActClose", nullptr},
    {"ActLinearCalculator", nullptr, nullptr, nullptr, "ActClose", nullptr},
    {"ActRichtungsrose", "ActFileOpen", "ActSaveAs", "ActSaveAs", "ActClose", nullptr},
};

TAnalysisWindowCreator CreatorOf(std::string_view AAction)
{
    if (const TAnalysisWindowCreator Create = AnalysisWindowCreator(AAction))
        return Create;
    for (const THiddenAnalysisWindow& Row : HiddenAnalysisWindows())
        if (AAction == Row.ActionName)
            return Row.Create;
    return nullptr;
}

// The widgets an action's keys act in: the whole window, or the controls it is scoped to.
std::vector<QWidget*> ScopesOf(QAction* AAction, QWidget* AWindow)
{
    std::vector<QWidget*> Scopes;
    if (AAction->shortcutContext() == Qt::WindowShortcut || AAction->shortcutContext() == Qt::ApplicationShortcut)
        return {AWindow};
    for (QObject* Object : AAction->associatedObjects())
        if (auto* Widget = qobject_cast<QWidget*>(Object))
            Scopes.push_back(Widget);
    return Scopes;
}

bool Overlap(const std::vector<QWidget*>& AFirst, const std::vector<QWidget*>& ASecond)
{
    for (QWidget* First : AFirst)
        for (QWidget* Second : ASecond)
            if (First == Second || First->isAncestorOf(Second) || Second->isAncestorOf(First))
                return true;
    return false;
}

class WindowShortcuts : public testing::TestWithParam<TWindowKeys>
{
protected:
    void SetUp() override
    {
        const TAnalysisWindowCreator Create = CreatorOf(GetParam().CreateAction);
        ASSERT_NE(Create, nullptr);
        Window.reset(Create(nullptr));
    }

    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgBase> Window;
};

TEST_P(WindowShortcuts, NoKeyIsClaimedTwiceWhereBothActionsAct)
{
    std::map<QKeySequence, std::vector<QAction*>> ByKey;
    for (QAction* Action : Window->findChildren<QAction*>())
        for (const QKeySequence& Key : Action->shortcuts())
            ByKey[Key].push_back(Action);
    for (const auto& [Key, Actions] : ByKey)
        for (std::size_t I = 0; I < Actions.size(); ++I)
            for (std::size_t J = I + 1; J < Actions.size(); ++J)
                EXPECT_FALSE(Overlap(ScopesOf(Actions[I], Window.get()), ScopesOf(Actions[J], Window.get())))
                    << Key.toString().toStdString() << ": " << Actions[I]->objectName().toStdString() << " and "
                    << Actions[J]->objectName().toStdString();
}

// Each standard key, pressed in the shown window, runs the window's file command; Save as answers
// Ctrl+Shift+S on every platform, whether the platform binds a key to it or not. Save is greyed
// only where Save as is too (nothing to save). The dialogs the commands open are cancelled; Close
// runs last.
TEST_P(WindowShortcuts, FileCommandsAnswerThePlatformsKeys)
{
    const TWindowKeys& Row = GetParam();
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    const struct
    {
        QKeySequence::StandardKey Key;
        const char* Action;
    } Keys[] = {{QKeySequence::New, Row.New},
                {QKeySequence::Open, Row.Open},
                {QKeySequence::Save, Row.Save},
                {QKeySequence::SaveAs, Row.SaveAs},
                {QKeySequence::Close, Row.Close}};
    for (const auto& Key : Keys)
    {
        // Some platforms bind no key to a command (Save as, on some).
        QList<QKeySequence> Bindings = QKeySequence::keyBindings(Key.Key);
        if (Key.Key == QKeySequence::SaveAs)
            Bindings.prepend(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        if (Bindings.isEmpty())
            continue;
        const QKeyCombination Combination = Bindings.front()[0];
        SCOPED_TRACE(Bindings.front().toString().toStdString());
        std::vector<std::unique_ptr<QSignalSpy>> Spies;
        const QList<QAction*> Actions = Window->findChildren<QAction*>();
        QAction* Expected = Key.Action == nullptr ? nullptr : Window->findChild<QAction*>(QLatin1String(Key.Action));
        if (Expected != nullptr)
        {
            EXPECT_TRUE(Expected->shortcuts().contains(Bindings.front())) << Key.Action;
            // A disabled action hears no key: only when the window has nothing to save at all.
            if (!Expected->isEnabled())
            {
                QAction* SaveAs = Row.SaveAs == nullptr ? nullptr : Window->findChild<QAction*>(Row.SaveAs);
                EXPECT_TRUE(SaveAs != nullptr && !SaveAs->isEnabled())
                    << Key.Action << " is greyed while the window offers Save as";
                continue;
            }
        }
        for (QAction* Action : Actions)
            Spies.push_back(std::make_unique<QSignalSpy>(Action, &QAction::triggered));
        for (int I = 0; I < 3; ++I)
            Dialogs->AnswerCancel();
        QTest::keyClick(Window.get(), Combination.key(), Combination.keyboardModifiers());
        for (int I = 0; I < Actions.size(); ++I)
        {
            EXPECT_EQ(Spies[std::size_t(I)]->count(), Actions[I] == Expected ? 1 : 0)
                << Actions[I]->objectName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShortcuts, testing::ValuesIn(CWindowKeys),
                         [](const testing::TestParamInfo<TWindowKeys>& AInfo)
                         { return std::string(AInfo.param.CreateAction); });

} // namespace
