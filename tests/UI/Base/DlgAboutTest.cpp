/*
 * Checks the about dialog through the texts of its named labels and the calls its link labels
 * make. One test builds the dialog on a system query that returns a fixed answer, so the result
 * does not depend on the machine. The other has the dialog services scripted before it clicks, and
 * then reads the recorded addresses.
 */
#include "UI/Base/DlgAbout.h"

#include "UI/Base/LinkLabel.h"
#include "i18n/LanguageManager.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QUrlQuery>
#include <QtTest/QTest>

#include <memory>

namespace
{

// A QLabel named AName must exist in the dialog, as the search result is dereferenced at once.
QString Text(const QWidget& ADialog, const char* AName)
{
    return ADialog.findChild<QLabel*>(QString::fromLatin1(AName))->text();
}

TEST(DlgAbout, ShowsProgramAndSystemAndUnknownWhenTheSystemGivesNoName)
{
    LanguageManager().ChangeLanguage(QStringLiteral("de"));
    struct TCase
    {
        const char* SystemAnswer;
        const char* Expected;
    };
    // The part before the first '|' is the name to show. An empty answer gives "Unbekannt", so a
    // 64-bit build expects "Unbekannt 64 Bit".
    const TCase Cases[] = {
        {"Windows 11 Pro|C:\\WINDOWS|\\Device\\Harddisk0\\Partition3", "Windows 11 Pro"},
        {"", "Unbekannt"},
    };
    const QString Bitness = sizeof(void*) == 8 ? QStringLiteral("64 Bit") : QStringLiteral("32 Bit");
    for (const auto& Case : Cases)
    {
        const QString Answer = QString::fromLatin1(Case.SystemAnswer);
        std::unique_ptr<TDlgAbout> Dialog(
            TDlgBase::CreateForm<TDlgAbout>(nullptr, TOSVersion([Answer] { return Answer; })));
        EXPECT_EQ(Text(*Dialog, "lblOS"), QString::fromLatin1(Case.Expected) + QLatin1Char(' ') + Bitness);
        EXPECT_EQ(Text(*Dialog, "lblVersion"), TProgrammVersion::GetVersion());
        EXPECT_EQ(Text(*Dialog, "lblBitness"), Bitness);
        EXPECT_EQ(Text(*Dialog, "lblDate"), TProgrammVersion::GetBuildDate());
        EXPECT_EQ(Text(*Dialog, "Label1"), QStringLiteral("Varvelith"));
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Programminfo"));
    }
}

TEST(DlgAbout, ContactAndWebLinesOpenTheirAddresses)
{
    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgAbout> Dialog(TDlgBase::CreateForm<TDlgAbout>());
    Dialog->show();

    QTest::mouseClick(Dialog->findChild<TLinkLabel*>(QStringLiteral("Label4")), Qt::LeftButton);
    QTest::mouseClick(Dialog->findChild<TLinkLabel*>(QStringLiteral("Label6")), Qt::LeftButton);
    // The calls are recorded in the order of the clicks, mail first; the assertion stops the test
    // before a missing entry is read.
    ASSERT_EQ(Dialogs->Calls().size(), 2u);
    const QUrl Mail = Dialogs->Calls()[0].Url;
    EXPECT_EQ(Mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(Mail.path(), TProgrammVersion::GetContactAddress());
    EXPECT_EQ(QUrlQuery(Mail).queryItemValue(QStringLiteral("subject")), QStringLiteral("Varvelith"));
    EXPECT_EQ(Dialogs->Calls()[1].Url, TProgrammVersion::GetWebAddress());
}

} // namespace
