// Switching the language while analysis windows are open re-translates them in place: a window
// the user put on the task bar stays there untouched, and a window on screen keeps its size
// unless the texts of the new language need more room.

#include "UI/Base/AnalysisWindows.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DlgMain.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

class LanguageSwitchWindows : public testing::TestWithParam<TAnalysisWindow>
{
protected:
    void TearDown() override
    {
        Main->TranslateTo(Before);
        QCoreApplication::processEvents();
    }

    const QString Before = LanguageManager().CurrentLanguage();
    std::unique_ptr<TDlgMain> Main{TDlgBase::CreateForm<TDlgMain>()};
};

TEST_P(LanguageSwitchWindows, KeepMinimisedAndTheirSize)
{
    Main->TranslateTo(QStringLiteral("de"));
    std::unique_ptr<TDlgBase> Window(GetParam().Create(Main.get()));
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QCoreApplication::processEvents();
    const QSize Size = Window->size();
    std::unique_ptr<TDlgBase> Minimised(GetParam().Create(Main.get()));
    Minimised->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Minimised.get()));
    QCoreApplication::processEvents();
    Minimised->showMinimized();
    QCoreApplication::processEvents();
    const QSize MinimisedSize = Minimised->size();
    int Needed = 0;

    for (const char* Language : {"en", "de", "en"})
    {
        SCOPED_TRACE(Language);
        Main->TranslateTo(QString::fromLatin1(Language));
        // The layouts apply what the new texts need.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Minimised->isMinimized());
        EXPECT_EQ(Minimised->size(), MinimisedSize) << "untouched on the task bar";
        EXPECT_FALSE(Window->isMinimized());
        // Wider only as far as the texts of a language needed it.
        Needed = std::max(Needed, Window->minimumSize().width());
        EXPECT_EQ(Window->width(), std::max(Size.width(), Needed));
        EXPECT_EQ(Window->height(), Size.height());
    }
    Minimised->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(Minimised->size(), MinimisedSize.expandedTo(Minimised->minimumSize()))
        << "back on screen with room for its texts";
    EXPECT_GE(Minimised->width(), Minimised->minimumSizeHint().width());
}

INSTANTIATE_TEST_SUITE_P(Windows, LanguageSwitchWindows,
                         testing::ValuesIn(AnalysisWindows().begin(), AnalysisWindows().end()),
                         [](const testing::TestParamInfo<TAnalysisWindow>& AInfo)
                         { return std::string(AInfo.param.WindowClass); });

} // namespace
