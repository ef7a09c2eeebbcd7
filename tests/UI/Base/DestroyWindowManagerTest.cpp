#include "UI/Base/DestroyWindowManager.h"
#include "UI/Base/DlgBase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace
{
using namespace std::chrono_literals;

// Frees what deleteLater() asked to free.
void FreeDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DestroyWindowManager, FreesAWindowOnlyMoreThanThirtySecondsAfterItWasClosed)
{
    TDestroyWindowManager::TTime Now{};
    TDestroyWindowManager Manager([&Now] { return Now; });
    EXPECT_EQ(Manager.DelayInSeconds(), 30);

    QPointer<QWidget> Early = new QWidget;
    auto Owner = std::make_unique<QWidget>();
    QPointer<QWidget> Owned = new QWidget(Owner.get(), Qt::Window);
    Manager.Add(Early);
    Manager.Add(Owned);
    Now += 10s;
    QPointer<QWidget> Late = new QWidget;
    Manager.Add(Late);
    EXPECT_EQ(Manager.GetCount(), 3);

    // The owner goes first, taking its window with it: the queue must not free it again.
    Owner.reset();
    EXPECT_TRUE(Owned.isNull());

    Now += 19s; // 29 s after the first two
    Manager.Prune();
    FreeDeferred();
    EXPECT_FALSE(Early.isNull());
    EXPECT_EQ(Manager.GetCount(), 3);

    Now += 2s; // 31 s after the first two, 21 s after the last
    Manager.Prune();
    FreeDeferred();
    EXPECT_TRUE(Early.isNull());
    EXPECT_FALSE(Late.isNull());
    EXPECT_EQ(Manager.GetCount(), 1);

    Now += 10s;
    Manager.Prune();
    FreeDeferred();
    EXPECT_TRUE(Late.isNull());
    EXPECT_EQ(Manager.GetCount(), 0);
}

TEST(DestroyWindowManager, ExactlyThirtySecondsIsNotYetOver)
{
    TDestroyWindowManager::TTime Now{};
    TDestroyWindowManager Manager([&Now] { return Now; });
    QPointer<QWidget> Window = new QWidget;
    Manager.Add(Window);
    Now += 30s;
    Manager.Prune();
    FreeDeferred();
    EXPECT_FALSE(Window.isNull());
    Now += 1ms;
    Manager.Prune();
    FreeDeferred();
    EXPECT_TRUE(Window.isNull());
}

// A window closed while one of its commands waits (for the long work of a window it opened) stays
// until the command has ended: freeing it would pull the window from under the command.
TEST(DestroyWindowManager, AWindowWhoseCommandRunsIsFreedOnlyAfterTheCommand)
{
    TDestroyWindowManager::TTime Now{};
    TDestroyWindowManager Manager([&Now] { return Now; });
    QPointer<TDlgBase> Window = TDlgBase::CreateForm<TDlgBase>(nullptr);
    auto Command = std::make_unique<TDlgBase::TCommandScope>(Window.data());
    EXPECT_TRUE(Window->CommandRunning());
    Manager.Add(Window);
    Now += 31s;
    Manager.Prune();
    FreeDeferred();
    ASSERT_FALSE(Window.isNull());
    EXPECT_EQ(Manager.GetCount(), 1);

    Command.reset();
    EXPECT_FALSE(Window->CommandRunning());
    Manager.Prune();
    FreeDeferred();
    EXPECT_TRUE(Window.isNull());
    EXPECT_EQ(Manager.GetCount(), 0);
}

} // namespace
