#include "UI/Base/VetoTabBar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

// The user's change of tab is asked first, by mouse and by keys; a refused change keeps the tab
// and sends no signal, an allowed one happens as usual. Changes from code are not asked.
TEST(VetoTabBar, UserChangesAreAskedAndMayBeRefused)
{
    TVetoTabBar bar;
    bar.addTab(QStringLiteral("Achsenlängen"));
    bar.addTab(QStringLiteral("Elongationen"));
    bar.resize(bar.sizeHint());
    bar.show();
    QApplication::processEvents();
    QSignalSpy changed(&bar, &QTabBar::currentChanged);
    std::vector<int> asked;
    bool allow = false;
    bar.OnChanging = [&](TVetoTabBar* ASender, int ANewIndex, bool& AAllowChange)
    {
        EXPECT_EQ(ASender->currentIndex(), 0) << "asked before the change";
        asked.push_back(ANewIndex);
        AAllowChange = allow;
    };

    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.tabRect(1).center());
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(asked, (std::vector<int>{1, 1}));

    // A press on the current tab is no change and asks nothing.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.tabRect(0).center());
    EXPECT_EQ(asked.size(), 2u);

    allow = true;
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.tabRect(1).center());
    EXPECT_EQ(bar.currentIndex(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().front().toInt(), 1);

    bar.setCurrentIndex(0);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(changed.count(), 2);
}
