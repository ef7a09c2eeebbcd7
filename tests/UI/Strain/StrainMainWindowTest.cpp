/*
 * Clicks four buttons of one main window in turn and checks that the newest child window after
 * each click has the expected class, is visible and not modal, and that no scripted dialog was
 * called.
 */
#include "UI/Base/DestroyWindowManager.h"
#include "UI/Base/DlgMain.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"

#include "../Base/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(StrainMainWindow, TheFourStrainButtonsOpenTheirWindows)
{
    TScriptedDialogs dialogs;
    std::unique_ptr<TDlgMain> main(TDlgBase::CreateForm<TDlgMain>());
    main->show();
    struct TCase
    {
        const char* Button;
        const char* WindowClass;
    };
    for (const TCase& item : {TCase{"btnFlinnHsue", "TDlgFlinnHsue"}, TCase{"btnRfPhi", "TDlgRfPhi"},
                              TCase{"btnPanozzo", "TDlgPanozzo"}, TCase{"btnFry", "TDlgFry"}})
    {
        auto* button = main->findChild<QPushButton*>(QString::fromLatin1(item.Button));
        ASSERT_NE(button, nullptr) << item.Button;
        QTest::mouseClick(button, Qt::LeftButton);
        // Qt appends a new child at the end of its parent's list, so back() is the latest window
        // although those of earlier rounds stay open.
        const auto windows = main->findChildren<TDlgBase*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(windows.isEmpty()) << item.Button;
        EXPECT_STREQ(windows.back()->metaObject()->className(), item.WindowClass);
        EXPECT_TRUE(windows.back()->isVisible()) << item.Button;
        EXPECT_FALSE(windows.back()->isModal()) << item.Button;
    }
    EXPECT_TRUE(dialogs->Calls().empty());
    main.reset();
    // Deleting the main window deletes its children; objects given to deleteLater() go only here,
    // as no event loop runs, and Prune() follows both.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DestroyWindowManagerSingleton().Prune();
}

} // namespace
