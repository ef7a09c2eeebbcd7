// Opening an Rf/phi file of typed ellipses (no photograph) in the Panozzo or the Fry window: there
// is nothing to take over, and the window says so in the user's language (it stayed German in the
// English interface). The refused file changes nothing: the window keeps its document, its file
// name and its saved state (it used to be emptied and left untitled).

#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"

#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"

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
    // The window with its own example file open, then the typed ellipses refused: the document's
    // row count before and after, the window title and whether the document is unsaved.
    std::function<void()> OpenOwnFileThenTypedEllipses;
};

template <class TWindow> std::unique_ptr<TDlgBase> OpenTypedEllipsesIn()
{
    auto* window = TDlgBase::CreateForm<TWindow>();
    window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"));
    return std::unique_ptr<TDlgBase>(window);
}

template <class TWindow> void RefusedOpenLeavesTheWindowAsItWas(const char* AOwnFile)
{
    TScriptedDialogs dialogs;
    const std::unique_ptr<TWindow> window(TDlgBase::CreateForm<TWindow>());
    window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/") + QLatin1String(AOwnFile));
    const int count = window->PlotInfo()->GetCount();
    ASSERT_GT(count, 0);
    const QString title = window->windowTitle();
    ASSERT_TRUE(title.contains(QLatin1String(AOwnFile))) << title.toStdString();
    const QSize picture = window->PlotInfo()->Picture().Size();

    window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"));
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Calls()[0].Text, QStringLiteral("Keine Ellipsen vorhanden."));
    EXPECT_EQ(window->PlotInfo()->GetCount(), count);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(window->PlotInfo()->DataIsUnsaved());
    EXPECT_EQ(window->PlotInfo()->Picture().Size(), picture);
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

TEST_P(RfPhiWithoutPicture, LeavesTheWindowAsItWas)
{
    GetParam().OpenOwnFileThenTypedEllipses();
}

const TImportCase CImportCases[] = {
    {"Panozzo", OpenTypedEllipsesIn<TDlgPanozzo>,
     [] { RefusedOpenLeavesTheWindowAsItWas<TDlgPanozzo>("example.pan"); }},
    {"Fry", OpenTypedEllipsesIn<TDlgFry>, [] { RefusedOpenLeavesTheWindowAsItWas<TDlgFry>("example.fry"); }},
};

INSTANTIATE_TEST_SUITE_P(Windows, RfPhiWithoutPicture, testing::ValuesIn(CImportCases),
                         [](const testing::TestParamInfo<TImportCase>& AInfo) { return AInfo.param.Name; });

} // namespace
