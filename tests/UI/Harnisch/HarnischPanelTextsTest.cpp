// The five side panels of the fault-slip window at their default size, in German and English:
// no text cut, and a panel that lived through a language switch shows what a new one shows.

#include "UI/Harnisch/DlgHarnischIsolinien.h"
#include "UI/Harnisch/DlgHarnischPAndTAxis.h"
#include "UI/Harnisch/DlgHarnischRenderItems.h"
#include "UI/Harnisch/DlgMatchingHarnischInputPlugIn.h"
#include "UI/Harnisch/DlgSliplinesManager.h"

#include "../Base/CutTexts.h"
#include "../Base/WindowTexts.h"
#include "HarnischPanelHost.h"
#include "i18n/LanguageManager.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// Pairs a factory with the short name used in failure messages and screenshot file names. Make
// builds a new host at each call, so no panel state passes from one check to the next.
struct TPanelKind
{
    const char* Name;
    std::function<std::unique_ptr<THarnischPanelHost<TDlgHarnischPlugInBase>>()> Make;
};

// A host of any panel class, typed as the base.
template <class TPanel> std::unique_ptr<THarnischPanelHost<TDlgHarnischPlugInBase>> MakeHost()
{
    // The host is typed by the base class, so its default constructor would embed the base; the
    // lambda embeds the concrete panel instead.
    auto host = std::make_unique<THarnischPanelHost<TDlgHarnischPlugInBase>>(
        [](TDlgBase* AHost) -> TDlgHarnischPlugInBase*
        { return TDlgBase::CreateEmbedded<TPanel>(AHost, AHost, false); });
    AddLocationWithRows(host->Document, "Steinbruch Nord",
                        {{"90", "60", "90", "60", "Normal"}, {"180", "30", "180", "30", "Reverse"}});
    // Without a visible layer and a point the match list would stay empty and its entries would go
    // unchecked. 90/60 hits the first row exactly.
    if (auto* search = dynamic_cast<TDlgMatchingHarnischInputPlugIn*>(host->Panel))
    {
        host->Document.RenderItems()[TPlotInfoHarnischDaten::riVersatz]->SetActive(true);
        search->SetLinear(TLinear::Create(90, 60));
    }
    // The layer index serves as list row, so this relies on the list keeping the order of the
    // render items.
    if (auto* layers = dynamic_cast<TDlgHarnischRenderItems*>(host->Panel))
        layers->findChild<QListWidget*>("edRenderItems")->setCurrentRow(TPlotInfoHarnischDaten::riPandTAxis);
    return host;
}

const std::vector<TPanelKind>& Kinds()
{
    static const std::vector<TPanelKind> kinds = {{"layers", MakeHost<TDlgHarnischRenderItems>},
                                                  {"contours", MakeHost<TDlgHarnischIsolinien>},
                                                  {"pt-axes", MakeHost<TDlgHarnischPAndTAxis>},
                                                  {"sliplines", MakeHost<TDlgSliplinesManager>},
                                                  {"search", MakeHost<TDlgMatchingHarnischInputPlugIn>}};
    return kinds;
}

// Qt posts LanguageChange events when translators change. Sending them at once, to all receivers,
// lets the next statement read the new texts without running the event loop.
void SwitchLanguage(const QString& ALanguage)
{
    LanguageManager().ChangeLanguage(ALanguage);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

TEST(HarnischPanelTexts, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    const QString previous = LanguageManager().CurrentLanguage();
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    for (const char* language : {"de", "en"})
    {
        SwitchLanguage(QString::fromLatin1(language));
        for (const TPanelKind& kind : Kinds())
        {
            auto host = kind.Make();
            // Widths are only meaningful once the window is on screen and laid out.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Host.get()));
            EXPECT_TRUE(NoTextIsCut(*host->Host)) << language << ", " << kind.Name;
            // Hidden controls have no settled size, and names starting with qt_ belong to parts Qt
            // creates inside its own widgets; both are skipped.
            for (QWidget* control : host->Panel->findChildren<QWidget*>())
                if (control->isVisible() && !control->objectName().isEmpty() &&
                    !control->objectName().startsWith(QLatin1String("qt_")))
                    EXPECT_GE(control->width(), control->minimumSizeHint().width())
                        << language << ", " << kind.Name << ": " << control->objectName().toStdString();
            // Pictures are written only when the environment variable names a folder, for example
            // harnisch-search-de.png.
            if (!screenshots.isEmpty())
                host->Host->grab().save(QStringLiteral("%1/harnisch-%2-%3.png").arg(screenshots, kind.Name, language));
        }
    }
    SwitchLanguage(previous);
}

TEST(HarnischPanelTexts, ALanguageSwitchShowsWhatANewPanelShows)
{
    const QString previous = LanguageManager().CurrentLanguage();
    for (const TPanelKind& kind : Kinds())
    {
        SwitchLanguage(QStringLiteral("de"));
        // This panel must be made in German and stay alive through the switch, while its
        // counterpart is made only afterwards; in another order both would be new panels and the
        // comparison would prove nothing.
        auto switched = kind.Make();
        SwitchLanguage(QStringLiteral("en"));
        auto english = kind.Make();
        const std::map<QString, QString> expected = WindowTexts(*english->Panel);
        const std::map<QString, QString> shown = WindowTexts(*switched->Panel);
        // Texts are matched by their place in the panel, so a difference names the control. The
        // assertion on a missing place comes first because the iterator is dereferenced right
        // after it.
        for (const auto& [where, text] : expected)
        {
            const auto found = shown.find(where);
            ASSERT_NE(found, shown.end()) << kind.Name << ": " << where.toStdString();
            EXPECT_EQ(found->second, text) << kind.Name << ": " << where.toStdString();
        }
    }
    SwitchLanguage(previous);
}
} // namespace
