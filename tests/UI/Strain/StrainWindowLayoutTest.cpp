/*
 * Builds the Panozzo, Fry and RfPhi windows with sample data and fails when one of them shows a
 * text that does not fit. Each test passes a factory to CheckBothLanguages, which switches the
 * language, builds and shows a new window and then measures it, first for German and then for
 * English. The language belongs to a shared manager, so it is switched before the window is built
 * and put back after the loop.
 */
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/CutTexts.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"
#include "i18n/LanguageManager.h"

#include "../Base/ScriptedDialogs.h"
#include "StrainWindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Labels, check boxes and buttons at least as wide as their texts need.
testing::AssertionResult NoCaptionIsCut(QWidget& AWindow)
{
    testing::AssertionResult result = testing::AssertionSuccess();
    bool cut = false;
    // Hidden controls and empty captions are passed over. A visible, non-wrapping label 80 pixels
    // wide whose size hint is 95 is reported.
    const auto check = [&](QWidget* AControl, const QString& AText, bool AWraps)
    {
        // A text that wraps needs the height its lines take at the width it has.
        const bool whole = AWraps ? AControl->height() >= AControl->heightForWidth(AControl->width())
                                  : AControl->width() >= AControl->sizeHint().width();
        if (!AControl->isVisible() || AText.isEmpty() || whole)
            return;
        // Only the first finding turns the result into a failure; later ones are appended, so one
        // message lists every cut caption.
        if (!cut)
            result = testing::AssertionFailure();
        cut = true;
        result << AControl->objectName().toStdString() << " \"" << AText.toStdString() << "\"; ";
    };
    for (QLabel* label : AWindow.findChildren<QLabel*>())
        check(label, label->text(), label->wordWrap());
    // Check boxes and radio buttons are QAbstractButtons too, and are measured by width alone.
    for (QAbstractButton* button : AWindow.findChildren<QAbstractButton*>())
        check(button, button->text(), false);
    return result;
}

// ACreate is called once per language and hands over ownership of its window; AName labels the
// failures and the picture files.
void CheckBothLanguages(const char* AName, const std::function<TDlgBase*()>& ACreate)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    // Empty when the variable is not set, and then no pictures are written.
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        // Delivers events still queued from the switch before the new window exists.
        QCoreApplication::sendPostedEvents();
        std::unique_ptr<TDlgBase> window(ACreate());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Pending layout work must be done before the sizes are measured.
        QApplication::processEvents();
        EXPECT_TRUE(NoTextIsCut(*window)) << AName << ", " << language;
        EXPECT_TRUE(NoCaptionIsCut(*window)) << AName << ", " << language;
        // Gives names such as fry-de.png and fry-en.png, so the languages do not overwrite each
        // other.
        if (!screenshots.isEmpty())
            window->grab().save(QStringLiteral("%1/%2-%3.png").arg(screenshots, QString::fromLatin1(AName), language));
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

// A Fry window on a picture with ACount markers, the calculated ellipse shown.
TDlgBase* FryWindow(int ACount, const std::function<TFryMarker(int)>& AMarker)
{
    auto* window = TDlgBase::CreateForm<TDlgFry>();
    TPlotInfoFry& document = *window->PlotInfo();
    document.LoadPicture(PlainPicture(600, 450));
    document.InBulkUpdate(
        [&]
        {
            for (int i = 0; i < ACount; ++i)
                document.Add(AMarker(i));
        });
    document.SetCalcEllipseShow(true);
    // Comes after the changes above, so that the document ends up marked as saved.
    document.SetDataIsUnsavedAndSignal(false);
    return window;
}

TEST(StrainWindowLayout, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TScriptedDialogs dialogs;
    CheckBothLanguages("panozzo",
                       []
                       {
                           auto* window = TDlgBase::CreateForm<TDlgPanozzo>();
                           window->PlotInfo()->LoadPicture(PlainPicture(600, 450));
                           // The last point repeats the first, so these four points outline a
                           // closed triangle.
                           window->PlotInfo()->AddPolygon({{20, 300}, {160, 300}, {160, 420}, {20, 300}});
                           window->PlotInfo()->AddPolygon({{300, 100}, {400, 120}, {380, 200}, {300, 100}});
                           window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
                           return window;
                       });
    CheckBothLanguages("fry",
                       []
                       {
                           // The remainders scatter the markers the same way in every run and keep
                           // them inside the 600 by 450 picture: index 1 lands at (379, 9).
                           return FryWindow(
                               60, [](int AIndex)
                               { return TFryMarker::Create(AIndex * 7919 % 580, AIndex * 104729 % 440, 6); });
                       });
}

// With more active markers than a cloud is made for, the window says why its plot is empty.
TEST(StrainWindowLayout, FryWindowShowsWhyItsPlotIsEmptyWhole)
{
    TScriptedDialogs dialogs;
    CheckBothLanguages("fry-beyond-the-bound",
                       [] {
                           // A grid of 100 columns and 80 rows, ending at (594, 395) and so inside
                           // the picture; index 250 lands at (300, 10).
                           return FryWindow(8000, [](int AIndex)
                                            { return TFryMarker::Create(AIndex % 100 * 6, AIndex / 100 * 5, 2); });
                       });
}

TEST(StrainWindowLayout, RfPhiWindowShowsItsTextsWhole)
{
    TScriptedDialogs dialogs;
    CheckBothLanguages("rfphi",
                       []
                       {
                           auto* window = TDlgBase::CreateForm<TDlgRfPhi>();
                           TPlotInfoRfPhi& document = *window->PlotInfo();
                           // Values are given as text, as the setters take them; two rows share
                           // group A, and one Phi is negative.
                           const char* rows[][3] = {{"2.1", "12", "A"}, {"1.6", "-30", "B"}, {"3.2", "40", "A"}};
                           for (int i = 0; i < 3; ++i)
                           {
                               document.SetSRf(i, rows[i][0]);
                               document.SetSPhi(i, rows[i][1]);
                               document.SetGruppe(i, rows[i][2]);
                           }
                           document.AddRiLine();
                           document.SetDataIsUnsavedAndSignal(false);
                           return window;
                       });
}

} // namespace
