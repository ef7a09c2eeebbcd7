// Opening an Rf/phi file of typed ellipses (no photograph) in the Panozzo or the Fry window: there
// is nothing to take over, and the window says so in the user's language (it stayed German in the
// English interface).

#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"

#include "../Base/ScriptedDialogs.h"
#include "TestFixtures.h"
#include "i18n/LanguageManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

struct TImportCase
{
    const char* Name;
    std::function<std::unique_ptr<TDlgBase>()> Open;
};

template <class TWindow> std::unique_ptr<TDlgBase> OpenTypedEllipsesIn()
{
    auto* window = TDlgBase::CreateForm<TWindow>();
    window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"));
    return std::unique_ptr<TDlgBase>(window);
}

class RfPhiWithoutPicture : public testing::TestWithParam<TImportCase>
{
};

TEST_P(RfPhiWithoutPicture, SaysThereAreNoEllipsesInTheUsersLanguage)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const std::pair<const char*, const char*> texts[] = {{"de", "Keine Ellipsen vorhanden."},
                                                         {"en", "No ellipses present."}};
    for (const auto& [language, text] : texts)
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        TScriptedDialogs dialogs;
        const std::unique_ptr<TDlgBase> window = GetParam().Open();
        ASSERT_EQ(dialogs->Calls().size(), 1u) << language;
        EXPECT_EQ(dialogs->Calls()[0].Text, QString::fromUtf8(text)) << language;
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

const TImportCase CImportCases[] = {
    {"Panozzo", OpenTypedEllipsesIn<TDlgPanozzo>},
    {"Fry", OpenTypedEllipsesIn<TDlgFry>},
};

INSTANTIATE_TEST_SUITE_P(Windows, RfPhiWithoutPicture, testing::ValuesIn(CImportCases),
                         [](const testing::TestParamInfo<TImportCase>& AInfo) { return AInfo.param.Name; });

} // namespace
