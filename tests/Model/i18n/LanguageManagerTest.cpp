/*
 * Checks how a language manager chooses and switches the installed catalogues, seen through two
 * probe texts. One comes from the program, whose source language is German, the other from Qt,
 * whose source language is English; translate returns the source text when no catalogue has an
 * entry. A language therefore shows in the pair: German changes only the Qt text, English only the
 * program text, and an unsupported language neither. The manager acts on the whole application
 * while it lives, so each test keeps it in a local scope.
 */
#include "i18n/LanguageManager.h"

#include "Mathematik/Translate.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace
{
QString ProgramText()
{
    return QCoreApplication::translate("TDlgBase", "Daten wurden verändert.");
}

// One of Qt's own texts, a message-box button.
QString LibraryText()
{
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

// A system locale and what it must lead to: the language code and the two probe texts.
struct TStartCase
{
    // Also serves as the test name, so it may hold only letters, digits and underscores.
    const char* SystemLanguage;
    const char* Code;
    const char* Program;
    const char* Library;
};
} // namespace

class LanguageStart : public testing::TestWithParam<TStartCase>
{
};

TEST_P(LanguageStart, FollowsTheSystemLanguage)
{
    const TStartCase& Case = GetParam();
    TLanguageManagerNeu Manager(QStringLiteral("Varvelith"), QString::fromUtf8(Case.SystemLanguage));
    EXPECT_EQ(Manager.CurrentLanguage(), QString::fromUtf8(Case.Code));
    EXPECT_EQ(ProgramText(), QString::fromUtf8(Case.Program));
    EXPECT_EQ(LibraryText(), QString::fromUtf8(Case.Library));
    // Code without Qt translates through the same catalogues.
    EXPECT_EQ(QString::fromStdString(Tr("TDlgBase", "Daten wurden verändert.")), QString::fromUtf8(Case.Program));
}

// French and the C locale keep their own code although both texts stay in their source language.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageStart,
                         testing::Values(TStartCase{"de_AT", "de", "Daten wurden verändert.", "&Ja"},
                                         TStartCase{"de", "de", "Daten wurden verändert.", "&Ja"},
                                         TStartCase{"en_US", "en", "Unsaved changes", "&Yes"},
                                         TStartCase{"fr_FR", "fr", "Daten wurden verändert.", "&Yes"},
                                         TStartCase{"C", "c", "Daten wurden verändert.", "&Yes"}),
                         [](const testing::TestParamInfo<TStartCase>& AInfo)
                         { return std::string(AInfo.param.SystemLanguage); });

TEST(LanguageManager, SwitchesBackAndForthAndLeavesNothingInstalled)
{
    {
        TLanguageManagerNeu Manager(QStringLiteral("Varvelith"), QStringLiteral("de_DE"));
        Manager.ChangeLanguage(QStringLiteral("EN"));
        EXPECT_EQ(Manager.CurrentLanguage(), QStringLiteral("en"));
        EXPECT_EQ(ProgramText(), QStringLiteral("Unsaved changes"));
        EXPECT_EQ(LibraryText(), QStringLiteral("&Yes"));
        Manager.ChangeLanguage(QStringLiteral("de"));
        EXPECT_EQ(ProgramText(), QStringLiteral("Daten wurden verändert."));
        EXPECT_EQ(LibraryText(), QStringLiteral("&Ja"));
        // Ends in English on purpose: the program text then differs from its source, so a
        // catalogue left behind would show in the check after the block.
        Manager.ChangeLanguage(QStringLiteral("en"));
    }
    EXPECT_EQ(ProgramText(), QStringLiteral("Daten wurden verändert.")) << "catalogues stay installed";
}

TEST(LanguageManager, CodeOfLocaleName)
{
    EXPECT_EQ(TLanguageManagerNeu::LanguageCodeOf(QStringLiteral("de_AT")), QStringLiteral("de"));
    EXPECT_EQ(TLanguageManagerNeu::LanguageCodeOf(QStringLiteral("EN")), QStringLiteral("en"));
    EXPECT_EQ(TLanguageManagerNeu::LanguageCodeOf(QString()), QString());
}
