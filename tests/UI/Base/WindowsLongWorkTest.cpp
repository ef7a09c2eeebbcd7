#include "InputLeavesCommandsPaused.h"
#include "ScriptedDialogs.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/LongWork.h"
#include "UI/Base/DlgBase.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace
{
// What a window's work does once it may end.
enum TWorkEnd
{
    weDone,
    weFails
};

// A window with one command, given by its keys, whose long work runs until the test lets it end.
// Should the command hold up the thread, the work ends by itself after a while, so that the test
// fails rather than waits for ever.
class TWindowWithWork
{
public:
    TWindowWithWork() : Window(TDlgBase::CreateForm<TDlgBase>(nullptr)), FCommand(new QAction(Window.get()))
    {
        FCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        Window->addAction(FCommand);
        QObject::connect(FCommand, &QAction::triggered,
                         [this]
                         {
                             RunLongWork(lwkCompute,
                                         [this]
                                         {
                                             if (FMayEnd.wait_for(std::chrono::seconds(10)) !=
                                                     std::future_status::ready ||
                                                 FMayEnd.get() == weFails)
                                                 throw EConvertError("kaputt");
                                         });
                             TakenOver = true;
                         });
        Window->show();
    }

    // The user presses the command's keys.
    void GiveCommand()
    {
        QShortcutEvent Shortcut(FCommand->shortcut(), 0);
        QCoreApplication::sendEvent(FCommand, &Shortcut);
    }
    void LetWorkEnd(TWorkEnd AEnd) { FEnd.set_value(AEnd); }

    std::unique_ptr<TDlgBase> Window;
    bool TakenOver = false;

private:
    QAction* FCommand;
    std::promise<TWorkEnd> FEnd;
    std::shared_future<TWorkEnd> FMayEnd = FEnd.get_future().share();
};
} // namespace

// Two windows' long work at once: each window takes its result over, and takes commands again,
// when its own work has ended, whichever ends first. What a work raises is shown for its window.
TEST(WindowsLongWork, EachWindowTakesOverWhenItsOwnWorkEnds)
{
    for (const bool FirstEndsFirst : {true, false})
    {
        SCOPED_TRACE(FirstEndsFirst ? "the first ends first" : "the second ends first");
        const TInputLeavesCommandsPaused AsTheUsersInput;
        TScriptedDialogs Dialogs;
        TWindowWithWork First;
        TWindowWithWork Second;
        First.GiveCommand();
        ASSERT_TRUE(First.Window->IsBusy()) << "the command held the thread until its work ended";
        Second.GiveCommand();
        ASSERT_TRUE(Second.Window->IsBusy());
        TWindowWithWork& Ending = FirstEndsFirst ? First : Second;
        TWindowWithWork& Waiting = FirstEndsFirst ? Second : First;

        Ending.LetWorkEnd(weDone);
        QTRY_VERIFY(!Ending.Window->IsBusy());
        EXPECT_TRUE(Ending.TakenOver);
        EXPECT_TRUE(Waiting.Window->IsBusy());
        EXPECT_FALSE(Waiting.TakenOver);

        Waiting.LetWorkEnd(weFails);
        QTRY_VERIFY(!Waiting.Window->IsBusy());
        EXPECT_FALSE(Waiting.TakenOver);
        ASSERT_EQ(Dialogs->Calls().size(), 1u);
        EXPECT_EQ(Dialogs->Calls()[0].Text, QStringLiteral("kaputt"));
    }
}
