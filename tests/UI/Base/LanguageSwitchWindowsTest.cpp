// Switching the language while analysis windows are open re-translates them in place: a window
// the user put on the task bar stays there untouched, and a window on screen has the size a window
// opened in the new language has (its default size, wider where the texts need more room), or
// keeps the size the user gave it; switched back, it has its size again.

#include "UI/Base/AnalysisWindows.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DlgMain.h"
#include "i18n/LanguageManager.h"

#include "CutTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace
{

// The views lay out their items and some combo boxes fit their items a moment after the texts
// changed; the window's layout follows. At the default size every text is whole then.
bool TextsSettle(QWidget& AWindow)
{
    return QTest::qWaitFor([&] { return bool(NoTextIsCut(AWindow)); }, 3000);
}

bool SizeSettlesAt(const QWidget& AWindow, const std::function<QSize()>& AExpected)
{
    return QTest::qWaitFor([&] { return AWindow.size() == AExpected(); }, 3000);
}

std::string SizeText(const QSize& ASize)
{
    return std::to_string(ASize.width()) + " x " + std::to_string(ASize.height());
}

// The size a window of the kind opens at in the current language, and the smallest it can have.
QSize DefaultSize(const TAnalysisWindow& AKind, TDlgMain& AMain, QSize* AMinimum = nullptr)
{
    std::unique_ptr<TDlgBase> Window(AKind.Create(&AMain));
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    EXPECT_TRUE(TextsSettle(*Window)) << NoTextIsCut(*Window).message();
    if (AMinimum != nullptr)
        *AMinimum = Window->minimumSize();
    return Window->size();
}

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
    std::map<std::string, QSize> Default;
    for (const char* Language : {"en", "de"})
    {
        Main->TranslateTo(QString::fromLatin1(Language));
        Default[Language] = DefaultSize(GetParam(), *Main);
    }
    std::unique_ptr<TDlgBase> Window(GetParam().Create(Main.get()));
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QCoreApplication::processEvents();
    std::unique_ptr<TDlgBase> Minimised(GetParam().Create(Main.get()));
    Minimised->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Minimised.get()));
    QCoreApplication::processEvents();
    Minimised->showMinimized();
    QCoreApplication::processEvents();
    const QSize MinimisedSize = Minimised->size();

    for (const char* Language : {"en", "de", "en"})
    {
        SCOPED_TRACE(Language);
        Main->TranslateTo(QString::fromLatin1(Language));
        // The layouts apply what the new texts need.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Minimised->isMinimized());
        EXPECT_EQ(Minimised->size(), MinimisedSize) << "untouched on the task bar";
        EXPECT_FALSE(Window->isMinimized());
        // Wider only as far as the texts of this language need it.
        EXPECT_TRUE(SizeSettlesAt(*Window, [&] { return Default[Language]; }))
            << SizeText(Window->size()) << " instead of " << SizeText(Default[Language]);
    }
    Minimised->showNormal();
    EXPECT_TRUE(SizeSettlesAt(*Minimised, [&] { return Default["en"]; }))
        << "back on screen with room for its texts: " << SizeText(Minimised->size()) << " instead of "
        << SizeText(Default["en"]);
    EXPECT_GE(Minimised->width(), Minimised->minimumSizeHint().width());
}

INSTANTIATE_TEST_SUITE_P(Windows, LanguageSwitchWindows,
                         testing::ValuesIn(AnalysisWindows().begin(), AnalysisWindows().end()),
                         [](const testing::TestParamInfo<TAnalysisWindow>& AInfo)
                         { return std::string(AInfo.param.WindowClass); });

// Every analysis window, opened in German or in English; switched to the other language and back.
class LanguageRoundTrip : public testing::TestWithParam<std::tuple<TAnalysisWindow, const char*>>
{
protected:
    void SetUp() override
    {
        Main->TranslateTo(Other);
        OtherDefault = DefaultSize(Kind, *Main, &OtherMinimum);
        Main->TranslateTo(First);
        Window.reset(Kind.Create(Main.get()));
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        ASSERT_TRUE(TextsSettle(*Window)) << NoTextIsCut(*Window).message();
    }

    void TearDown() override
    {
        Window.reset();
        Main->TranslateTo(Before);
        QCoreApplication::processEvents();
    }

    void Screenshot(const char* AStep) const
    {
        const QString Directory = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
        if (!Directory.isEmpty())
            Window->grab().save(
                QStringLiteral("%1/%2-from-%3-%4.png")
                    .arg(Directory, QString::fromLatin1(Kind.WindowClass), First, QString::fromLatin1(AStep)));
    }

    const TAnalysisWindow Kind = std::get<0>(GetParam());
    const QString Before = LanguageManager().CurrentLanguage();
    const QString First = QString::fromLatin1(std::get<1>(GetParam()));
    const QString Other = First == QStringLiteral("de") ? QStringLiteral("en") : QStringLiteral("de");
    std::unique_ptr<TDlgMain> Main{TDlgBase::CreateForm<TDlgMain>()};
    std::unique_ptr<TDlgBase> Window;
    QSize OtherDefault;
    QSize OtherMinimum;
};

TEST_P(LanguageRoundTrip, GivesBackTheDefaultSizeWithNoTextCut)
{
    const QSize Size = Window->size();
    Screenshot("1");

    Main->TranslateTo(Other);
    EXPECT_TRUE(TextsSettle(*Window)) << NoTextIsCut(*Window).message();
    EXPECT_TRUE(SizeSettlesAt(*Window, [&] { return OtherDefault; }))
        << "as opened in the other language: " << SizeText(Window->size()) << " instead of " << SizeText(OtherDefault);
    Screenshot("2");

    Main->TranslateTo(First);
    EXPECT_TRUE(SizeSettlesAt(*Window, [&] { return Size; }))
        << SizeText(Window->size()) << " instead of " << SizeText(Size);
    EXPECT_TRUE(TextsSettle(*Window)) << NoTextIsCut(*Window).message();
    Screenshot("3");
}

TEST_P(LanguageRoundTrip, KeepsTheSizesTheUserGave)
{
    // About as small as the user can make it: what the texts of the first language need.
    Window->resize(Window->minimumSize() + QSize(1, 1));
    QCoreApplication::processEvents();
    const QSize Smallest = Window->size();
    for (const QString& Language : {Other, First, Other})
    {
        Main->TranslateTo(Language);
        SCOPED_TRACE(Language.toStdString());
        if (Language == First)
        {
            EXPECT_TRUE(SizeSettlesAt(*Window, [&] { return Smallest; })) << SizeText(Window->size());
            continue;
        }
        // The texts of a language need as wide a window as one opened in it. (Some windows need
        // more height when narrower.)
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window->minimumWidth() == OtherMinimum.width(); }, 3000))
            << Window->minimumWidth() << " instead of " << OtherMinimum.width();
        EXPECT_TRUE(SizeSettlesAt(*Window, [&] { return Smallest.expandedTo(Window->minimumSize()); }))
            << SizeText(Window->size());
    }

    // A size the user sets in the other language stays there, and the window grows from it only
    // where the texts of the first language need more room.
    const QSize Given = OtherDefault + QSize(31, 17);
    Window->resize(Given);
    QCoreApplication::processEvents();
    Main->TranslateTo(First);
    ASSERT_TRUE(TextsSettle(*Window)) << NoTextIsCut(*Window).message();
    EXPECT_EQ(Window->size(), Given.expandedTo(Window->minimumSize()));
    Main->TranslateTo(Other);
    ASSERT_TRUE(TextsSettle(*Window)) << NoTextIsCut(*Window).message();
    EXPECT_TRUE(SizeSettlesAt(*Window, [&] { return Given; }))
        << SizeText(Window->size()) << " instead of " << SizeText(Given);
}

INSTANTIATE_TEST_SUITE_P(Windows, LanguageRoundTrip,
                         testing::Combine(testing::ValuesIn(AnalysisWindows().begin(), AnalysisWindows().end()),
                                          testing::Values("de", "en")),
                         [](const testing::TestParamInfo<LanguageRoundTrip::ParamType>& AInfo) {
                             return std::string(std::get<0>(AInfo.param).WindowClass) + "_from_" +
                                    std::get<1>(AInfo.param);
                         });

} // namespace
