/*
 * Checks the build date and version text of TProgrammVersion, and the system name and word size
 * that TOSVersion reports. Both tests run tables of input and expected text through the code, then
 * check the values of the running build and machine mostly by their form, since these differ from
 * one place to the next. The system name comes from a callable handed to the constructor, so a
 * test can supply whatever answer it needs.
 */
#include "Model/Base/ProgrammVersion.h"

#include "i18n/LanguageManager.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace
{

TEST(ProgrammVersion, BuildDateHasFixedWidthFields)
{
    struct TCase
    {
        const char* Date;
        const char* Time;
        const char* Expected;
    };
    // The compiler pads a day below ten with a blank, so "Mar  5 2024" has two spaces and must
    // come out as 2024/03/05.
    const TCase Cases[] = {
        {"Mar  5 2024", "09:12:34", "2024/03/05 09:12:34"},
        {"Dec 31 1999", "23:59:59", "1999/12/31 23:59:59"},
        {"Jan  1 2030", "00:00:00", "2030/01/01 00:00:00"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TProgrammVersion::FormatBuildDate(Case.Date, Case.Time), QString::fromLatin1(Case.Expected))
            << Case.Date;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(TProgrammVersion::GetBuildDate())
                    .hasMatch());
    EXPECT_TRUE(TProgrammVersion::GetVersion().startsWith(QStringLiteral("Version: ")));
    EXPECT_GT(TProgrammVersion::GetVersion().size(), QStringLiteral("Version: ").size());
}

TEST(OSVersion, NameIsCutBeforeTheBarAndFallsBackToUnknown)
{
    // Must live until the end of the test, because the expected fallback "Unbekannt" is the German
    // text.
    TLanguageManagerNeu German(QStringLiteral("Varvelith"), QStringLiteral("de_DE"));
    struct TCase
    {
        const char* Answer;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)"},
        {"Windows 11 Pro|C:\\WINDOWS|\\Device\\Harddisk0\\Partition3", "Windows 11 Pro"},
        {"", "Unbekannt"},
        {"   ", "Unbekannt"},
        {"|C:\\WINDOWS", "Unbekannt"},
    };
    for (const auto& Case : Cases)
    {
        const QString Answer = QString::fromLatin1(Case.Answer);
        EXPECT_EQ(TOSVersion([Answer] { return Answer; }).GetName(), QString::fromLatin1(Case.Expected)) << Case.Answer;
    }
    EXPECT_EQ(TOSVersion(TOSVersion::TNameQuery()).GetName(), QStringLiteral("Unbekannt"));
    EXPECT_FALSE(TOSVersion().GetName().isEmpty());
    EXPECT_EQ(TOSVersion().GetArchitecture(), sizeof(void*) == 8 ? QStringLiteral("64 Bit") : QStringLiteral("32 Bit"));
}

} // namespace
