#include "UI/Strain/DlgFry.h"

#include "Mathematik/Linear.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Strain/DiagrammFry.h"
#include "Model/Strain/DigitizerEllipse.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Strain/DlgRfPhi.h"

#include "../Base/BlockedWork.h"
#include "../Base/ScriptedDialogs.h"
#include "StrainWindowTestSupport.h"
#include "TestFixtures.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{

class DlgFry : public testing::Test
{
protected:
    void SetUp() override
    {
        Window.reset(TDlgBase::CreateForm<TDlgFry>());
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Pane = Window->findChild<QWidget*>(QStringLiteral("pbImageBase"));
        Plot = Window->findChild<TDiagrammPaintBox*>(QStringLiteral("pbPunkterl"));
        ASSERT_NE(Pane, nullptr);
        ASSERT_NE(Plot, nullptr);
    }

    void TearDown() override
    {
        if (Window)
            for (QMenu* menu : Window->findChildren<QMenu*>())
                menu->hide();
    }

    // "New from image" through its action; the picture is fitted, so the test sets zoom 1 and
    // offset 0 afterwards: screen (x, y) is picture (x, 150 - y).
    void NewFromImage(const char* AAction)
    {
        Dialogs->AnswerFileName(WritePicture(Dir));
        Action(AAction)->trigger();
        ASSERT_TRUE(Window->Digitizer().PictureAvailable());
        Window->Digitizer().SetZoomFaktor(1.0);
        Window->Digitizer().SetDx(0);
        Window->Digitizer().SetDy(0);
    }

    TPlotInfoFry& Document() const { return *Window->PlotInfo(); }
    QAction* Action(const char* AName) const { return Window->findChild<QAction*>(QString::fromLatin1(AName)); }
    template <class T> T* Control(const char* AName) const { return Window->findChild<T*>(QString::fromLatin1(AName)); }
    QPoint PlotMiddle() const { return QPoint(Plot->width() / 2, Plot->height() / 2); }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    std::unique_ptr<TDlgFry> Window;
    QWidget* Pane = nullptr;
    TDiagrammPaintBox* Plot = nullptr;
};

TEST_F(DlgFry, CentreOnlyMarkersHaveRadiusTwoAndNoNormalisedMode)
{
    NewFromImage("ActNewCenterOnly");
    EXPECT_EQ(Document().DataMode(), fdmCenterOnly);
    EXPECT_FALSE(Control<QComboBox>("edMode")->isEnabled());
    Press(Pane, QPoint(30, 40));
    Press(Pane, QPoint(80, 60));
    ASSERT_EQ(Document().GetCount(), 2);
    EXPECT_EQ(Document().GetMarker(0).Center, (TPoint{30, 110}));
    EXPECT_EQ(Document().GetMarker(0).Radius, 2);
    EXPECT_EQ(Document().GetMarker(1).Radius, 2);
    EXPECT_EQ(Control<QLabel>("lblPointCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(Document().GetFryPointCount(), 2);
}

TEST_F(DlgFry, WithRadiusASecondClickOnTheCentreGivesRadiusZeroDrawnAtTwoPixels)
{
    NewFromImage("ActNewWithRadius");
    EXPECT_EQ(Document().DataMode(), fdmWithRadius);
    EXPECT_TRUE(Control<QComboBox>("edMode")->isEnabled());
    Press(Pane, QPoint(50, 50));
    EXPECT_EQ(Document().GetCount(), 0) << "the centre waits for its radius";
    Press(Pane, QPoint(50, 50));
    ASSERT_EQ(Document().GetCount(), 1);
    EXPECT_EQ(Document().GetMarker(0).Radius, 0);
    const QImage shown = Pane->grab().toImage();
    EXPECT_EQ(shown.pixelColor(51, 50), QColor(0, 128, 0));
    EXPECT_EQ(shown.pixelColor(50, 48), QColor(0, 128, 0));
    EXPECT_EQ(shown.pixelColor(55, 50), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(DlgFry, RightClickSwitchesTheMarkerUnderTheMouseOrCancelsARadius)
{
    NewFromImage("ActNewWithRadius");
    Press(Pane, QPoint(50, 50));
    Press(Pane, QPoint(60, 50));
    ASSERT_EQ(Document().GetCount(), 1);
    Press(Pane, QPoint(150, 20), Qt::RightButton);
    EXPECT_TRUE(Document().GetActive(0)) << "away from every marker nothing changes";
    Press(Pane, QPoint(55, 52), Qt::RightButton);
    EXPECT_FALSE(Document().GetActive(0));
    Press(Pane, QPoint(120, 100));
    EXPECT_TRUE(Window->Digitizer().DigitizingInProgress());
    Press(Pane, QPoint(55, 52), Qt::RightButton);
    EXPECT_FALSE(Window->Digitizer().DigitizingInProgress());
    EXPECT_FALSE(Document().GetActive(0)) << "the right click cancelled, it did not switch";
}

// A press on a marker picks its grid row and places nothing: a second marker in the same place
// would change the cloud and the result. What counts is the circle as drawn, also where a marker
// of radius 2 is drawn larger than it is at a small zoom.
TEST_F(DlgFry, AClickOnAMarkerPicksItsRowInsteadOfAddingASecondOne)
{
    struct TCase
    {
        const char* Name;
        const char* NewAction;
        double Zoom;
        QPoint First;
        QPoint Second;
        QPoint OnMarker; // a point of the first marker's drawn circle
        QPoint Beside;
    };
    const TCase cases[] = {
        {"CentreOnlyOnTheCentre", "ActNewCenterOnly", 1.0, {30, 40}, {80, 60}, {30, 40}, {120, 20}},
        {"CentreOnlyZoomedOut", "ActNewCenterOnly", 0.25, {10, 10}, {30, 20}, {11, 11}, {40, 30}},
        {"WithRadiusInsideTheCircle", "ActNewWithRadius", 1.0, {30, 40}, {80, 60}, {36, 44}, {120, 20}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Window.reset(TDlgBase::CreateForm<TDlgFry>());
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Pane = Window->findChild<QWidget*>(QStringLiteral("pbImageBase"));
        NewFromImage(c.NewAction);
        Window->Digitizer().SetZoomFaktor(c.Zoom);
        Window->Digitizer().SetDx(0);
        Window->Digitizer().SetDy(0);
        const bool withRadius = Document().DataMode() == fdmWithRadius;
        for (const QPoint& at : {c.First, c.Second})
        {
            Press(Pane, at);
            if (withRadius)
                Press(Pane, at + QPoint(8, 0));
        }
        ASSERT_EQ(Document().GetCount(), 2);
        const std::vector<double> cloudBefore{Document().GetFryPoint(0).X, Document().GetFryPoint(0).Y};
        auto* grid = Control<TDrawGrid>("edGrid");
        grid->SetRow(grid->FixedRows() + 1);

        Press(Pane, c.OnMarker);
        EXPECT_EQ(Document().GetCount(), 2) << "no marker is added where one is";
        EXPECT_FALSE(Window->Digitizer().DigitizingInProgress()) << "no centre waits for a radius";
        EXPECT_EQ(grid->Row(), grid->FixedRows()) << "the marker's row is picked";
        EXPECT_EQ((std::vector<double>{Document().GetFryPoint(0).X, Document().GetFryPoint(0).Y}), cloudBefore);

        // Beside every marker a click places one as before.
        Press(Pane, c.Beside);
        if (withRadius)
        {
            // The radius point may lie on another marker.
            Press(Pane, c.First);
        }
        EXPECT_EQ(Document().GetCount(), 3);
    }
}

TEST_F(DlgFry, ThreeClicksOnTheFryPlotDrawTheUserEllipse)
{
    EXPECT_FALSE(Action("ActDeleteEllipse")->isEnabled());
    Action("ActFryIn")->trigger();
    Action("ActFryIn")->trigger();
    ASSERT_DOUBLE_EQ(Window->FryPlot().Transformer().ZoomFaktor(), 2.0);
    const QPoint m = PlotMiddle();
    Press(Plot, m - QPoint(40, 0));
    Press(Plot, m + QPoint(40, 0));
    Move(Plot, m + QPoint(0, 20));
    EXPECT_TRUE(Window->EllipseDigitizer().DigitizingInProgress());
    Press(Plot, m + QPoint(0, 20));
    EXPECT_FALSE(Window->EllipseDigitizer().DigitizingInProgress());
    ASSERT_TRUE(Document().GetUserEllipseIsValid());
    EXPECT_NEAR(Document().UserEllipse().Haupt, 20, 0.5) << "40 pixels at zoom 2";
    EXPECT_NEAR(Document().UserEllipse().Neben, 10, 0.5);
    EXPECT_EQ(Document().UserEllipse().Center, (TPoint{0, 0}));
    EXPECT_TRUE(Control<QCheckBox>("edShowEllipseUser")->isChecked());
    EXPECT_TRUE(Document().UserEllipseShow());
    EXPECT_EQ(Control<QLabel>("lblEllipticityUser")->text(),
              QStringLiteral("2.0").replace('.', QLocale().decimalPoint()));
    EXPECT_TRUE(Action("ActDeleteEllipse")->isEnabled());

    const QImage shown = Plot->grab().toImage();
    EXPECT_EQ(shown.pixelColor(m + QPoint(40, 0)), QColor(Qt::red)) << "drawn on the plot at zoom 2";
    Action("ActDeleteEllipse")->trigger();
    EXPECT_FALSE(Document().GetUserEllipseIsValid());
    EXPECT_EQ(Control<QLabel>("lblEllipticityUser")->text(), QStringLiteral("---"));
    EXPECT_FALSE(Control<QCheckBox>("edShowEllipseUser")->isEnabled());
}

TEST_F(DlgFry, RightClickOnThePlotCancelsTheEllipseOrOpensThePopup)
{
    const QPoint m = PlotMiddle();
    Press(Plot, m);
    Press(Plot, m, Qt::RightButton);
    EXPECT_FALSE(Window->EllipseDigitizer().DigitizingInProgress());
    EXPECT_FALSE(Control<QMenu>("pmFryPlot")->isVisible());
    Press(Plot, m, Qt::RightButton);
    EXPECT_TRUE(Control<QMenu>("pmFryPlot")->isVisible());
}

TEST_F(DlgFry, ZoomStepsAndAModeSwitchGoesBackToZoomOne)
{
    NewFromImage("ActNewWithRadius");
    for (int i = 0; i < 3; ++i)
        Action("ActFryIn")->trigger();
    EXPECT_DOUBLE_EQ(Window->FryPlot().Transformer().ZoomFaktor(), 2.5);
    Action("ActFryOut")->trigger();
    EXPECT_DOUBLE_EQ(Window->FryPlot().Transformer().ZoomFaktor(), 2.0);
    QWheelEvent wheel(QPointF(5, 5), Plot->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Plot, &wheel);
    EXPECT_DOUBLE_EQ(Window->FryPlot().Transformer().ZoomFaktor(), 2.5);

    Control<QComboBox>("edMode")->setCurrentIndex(1);
    EXPECT_EQ(Document().Mode(), fmNormalized);
    EXPECT_DOUBLE_EQ(Window->FryPlot().Transformer().ZoomFaktor(), 1.0);
    EXPECT_DOUBLE_EQ(Window->EllipseDigitizer().ZoomFaktor(), 1.0);

    // Back to centre only: the mode follows, and the box shows it.
    Document().SetDataMode(fdmCenterOnly);
    EXPECT_EQ(Control<QComboBox>("edMode")->currentIndex(), 0);
    EXPECT_FALSE(Control<QComboBox>("edMode")->isEnabled());
}

TEST_F(DlgFry, OpensFryAndImportsPanozzoAndRfPhi)
{
    Dialogs->AnswerFileName(QStringLiteral(VLT_FIXTURES "/strain/example.fry"));
    QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Document().GetCount(), 3);
    EXPECT_TRUE(Control<QCheckBox>("edShowBaseline")->isChecked());
    EXPECT_EQ(Control<QSpinBox>("edBaseAngle")->value(), 20);
    EXPECT_TRUE(Control<QComboBox>("edMode")->isEnabled());
    EXPECT_FALSE(Document().DataIsUnsaved());

    // Outlines become markers even without a picture.
    Window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/example.pan"));
    EXPECT_EQ(Document().GetCount(), 2);
    EXPECT_EQ(Document().BaseAngleInDeg(), 15);

    Window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"));
    EXPECT_EQ(Document().GetCount(), 2) << "nothing to import: the markers stay";
    ASSERT_FALSE(Dialogs->Calls().empty());
    EXPECT_EQ(Dialogs->Calls().back().Text, QStringLiteral("Keine Ellipsen vorhanden."));
}

// A file of more active markers than a cloud is made for opens with every marker (it could not be
// opened at all); the window says why the plot is empty and how to get it, in the user's
// language, until enough markers are switched off. Saving keeps every marker.
TEST_F(DlgFry, AFileOfMoreActiveMarkersThanTheBoundOpensAndSaysWhyThePlotIsEmpty)
{
    const QString file = Dir.filePath(QStringLiteral("viele.fry"));
    {
        TPlotInfoFry markers;
        markers.InBulkUpdate(
            [&]
            {
                for (int i = 0; i < 8000; ++i)
                    markers.Add(TFryMarker::Create(i % 100 * 7, i / 100 * 7, 2));
            });
        markers.SaveToFile(file);
    }
    Dialogs->AnswerFileName(file);
    QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Document().GetCount(), 8000);
    EXPECT_EQ(Document().GetFryPointCount(), 0);
    EXPECT_EQ(Control<QLabel>("lblPointCount")->text(), QStringLiteral("8000"));
    QLabel* why = Control<QLabel>("lblFryCloudMissing");
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());

    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const std::pair<const char*, const char*> texts[] = {
        {"de",
         "Keine Fry-Punktwolke: 8000 Markierungen sind aktiv, berechnet wird sie für höchstens 4096. Schalten Sie "
         "mindestens 3904 Markierungen aus (Spalte „Aktiv“ der Liste oder Rechtsklick auf die Markierung im Bild)."},
        {"en", "No Fry cloud: 8000 markers are active, it is computed for at most 4096. Switch off at least 3904 "
               "markers (column “Active” of the list, or right-click the marker on the picture)."}};
    for (const auto& [language, text] : texts)
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(why->text(), QString::fromUtf8(text)) << language;
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

    // One marker off: the numbers follow; enough off: the message goes and the cloud is there.
    Document().SetActive(0, false);
    EXPECT_TRUE(why->text().contains(QStringLiteral("7999"))) << why->text().toStdString();
    Document().InBulkUpdate(
        [&]
        {
            for (std::int32_t i = 3; i < Document().GetCount(); ++i)
                Document().SetActive(i, false);
        });
    EXPECT_FALSE(why->isVisible());
    EXPECT_EQ(Document().GetFryPointCount(), 2);

    const QString saved = Dir.filePath(QStringLiteral("gespeichert.fry"));
    Dialogs->AnswerFileName(saved);
    Action("ActSaveAs")->trigger();
    TPlotInfoFry reloaded;
    reloaded.LoadFromFile(saved);
    EXPECT_EQ(reloaded.GetCount(), 8000);
    EXPECT_EQ(reloaded.SaveToBytes(), Document().SaveToBytes());
}

// A picture that cannot be read is refused with what is wrong, in the user's language: a JPEG cut
// short loaded as a grey picture without a word, and a PNG cut short was refused with Qt's
// English "Unable to read image data" in the German interface.
TEST_F(DlgFry, APictureCutShortIsRefusedWithItsReasonInTheUsersLanguage)
{
    const auto CutPicture = [this](const char* AName, qint64 AKeep)
    {
        const QString fileName = WritePicture(Dir, AName, 300, 200);
        QFile file(fileName);
        EXPECT_TRUE(file.resize(AKeep));
        return fileName;
    };
    const QString jpeg = CutPicture("cut.jpg", 600);
    const QString png = CutPicture("cut.png", 100);
    const struct
    {
        const char* Language;
        const char* Pattern;
        const char* JpegReason;
        const char* PngReason;
    } languages[] = {{"de", "Die Datei \"%1\" ist kein lesbares Bild (PNG, JPEG oder BMP): %2",
                      "Die Datei ist unvollständig: die Bilddaten brechen vor ihrem Ende ab.",
                      "Die Bilddaten sind beschädigt oder unvollständig."},
                     {"en", "The file \"%1\" is not a readable picture (PNG, JPEG or BMP): %2",
                      "The file is incomplete: the picture data break off before their end.",
                      "The picture data are damaged or incomplete."}};
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    for (const auto& language : languages)
    {
        manager.ChangeLanguage(language.Language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (const auto& [file, reason] : {std::pair{jpeg, language.JpegReason}, std::pair{png, language.PngReason}})
        {
            SCOPED_TRACE(std::string(language.Language) + " " + file.toStdString());
            Dialogs->AnswerFileName(file);
            Action("ActNewCenterOnly")->trigger();
            ASSERT_FALSE(Dialogs->Calls().empty());
            EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
            EXPECT_EQ(Dialogs->Calls().back().Text,
                      QString::fromUtf8(language.Pattern).arg(file, QString::fromUtf8(reason)));
            EXPECT_FALSE(Window->Digitizer().PictureAvailable());
        }
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

TEST_F(DlgFry, ControlsWriteIntoTheDocument)
{
    Control<QSpinBox>("edBaseAngle")->setValue(-35);
    EXPECT_EQ(Document().BaseAngleInDeg(), -35);
    Control<QCheckBox>("edShowBaseline")->setChecked(true);
    EXPECT_TRUE(Document().BaseLineShow());
    Control<TColorBox>("edColorCalc")->SetSelected(0xFF0000);
    EXPECT_EQ(Document().CalcEllipseColor(), 0xFF0000u);
    Control<TColorBox>("edBaseLineColor")->SetSelected(0x00FFFF);
    EXPECT_EQ(Document().BaseLineColor(), 0x00FFFFu);
    EXPECT_TRUE(Document().DataIsUnsaved());
}

TEST_F(DlgFry, AThetaThatRoundsToZeroIsShownAndWrittenWithoutASign)
{
    Document().AddUserEllipse(TEllipseInfo::Create(20, 10, -0.26 * CDegToRad, TPoint{0, 0}));
    ASSERT_LT(Document().GetUserEllipseThetaDegree(), 0);
    EXPECT_EQ(Control<QLabel>("lblThetaUser")->text(), QStringLiteral("0°"));

    const QString result = Dir.filePath(QStringLiteral("result.txt"));
    Dialogs->AnswerFileName(result);
    Action("ActResultSaveAs")->trigger();
    const QString text = QString::fromUtf8(FileBytes(result));
    EXPECT_TRUE(text.contains(QStringLiteral("Theta: 0°"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("-0"))) << text.toStdString();
    Document().SetDataIsUnsavedAndSignal(false);
}

// 90 markers of varied radii with the normalised cloud, much of it inside the plot.
void FillSpreadMarkers(TPlotInfoFry& ADocument)
{
    ADocument.SetDataMode(fdmWithRadius);
    ADocument.SetMode(fmNormalized);
    ADocument.InBulkUpdate(
        [&]
        {
            for (int i = 0; i < 90; ++i)
                ADocument.Add(TFryMarker::Create(i * 104729 % 300, i * 7919 % 160, 2 + i % 7));
        });
}

// What the window's plot and curve show, laid out as the window's event loop lays them out.
std::vector<QImage> Pictures(TDlgFry& AWindow)
{
    QCoreApplication::processEvents();
    std::vector<QImage> result;
    for (const char* name : {"pbPunkterl", "pbKurve"})
        result.push_back(AWindow.findChild<TDiagrammPaintBox*>(QString::fromLatin1(name))->grab().toImage());
    return result;
}

// What the window draws after markers are switched on and off, added and deleted is what a window
// opened afresh on the same active markers draws: the plot and the curve, pixel for pixel, in
// both modes. The markers lie close together, so that most of the cloud falls inside the plot.
TEST_F(DlgFry, TheDrawingAfterMarkerChangesIsWhatAFreshWindowDraws)
{
    for (const TFryMode mode : {fmStandard, fmNormalized})
    {
        Window.reset(TDlgBase::CreateForm<TDlgFry>());
        Window->show();
        Document().SetDataMode(fdmWithRadius);
        Document().SetMode(mode);
        Document().InBulkUpdate(
            [&]
            {
                for (int i = 0; i < 120; ++i)
                    Document().Add(TFryMarker::Create(i * 7919 % 400, i * 104729 % 180, 3 + i % 10));
            });
        Pictures(*Window);
        struct TStep
        {
            const char* Name;
            std::function<void()> Change;
        };
        for (const TStep& step : {TStep{"off", [&] { Document().SetActive(60, false); }},
                                  TStep{"first off", [&] { Document().SetActive(0, false); }},
                                  TStep{"back on", [&] { Document().SetActive(60, true); }},
                                  TStep{"added", [&] { Document().Add(TFryMarker::Create(17, 33, 5)); }},
                                  TStep{"deleted", [&] { Document().Delete(5); }},
                                  TStep{"last off", [&] { Document().SetActive(Document().GetCount() - 1, false); }}})
        {
            step.Change();
            std::unique_ptr<TDlgFry> fresh(TDlgBase::CreateForm<TDlgFry>());
            fresh->resize(Window->size());
            fresh->show();
            TPlotInfoFry& document = *fresh->PlotInfo();
            document.SetDataMode(fdmWithRadius);
            document.SetMode(mode);
            document.InBulkUpdate(
                [&]
                {
                    for (std::int32_t i = 0; i < Document().GetCount(); ++i)
                        if (Document().GetActive(i))
                            document.Add(Document().GetMarker(i));
                });
            ASSERT_EQ(document.GetFryPointCount(), Document().GetFryPointCount()) << step.Name;
            const std::vector<QImage> expected = Pictures(*fresh);
            const std::vector<QImage> shown = Pictures(*Window);
            ASSERT_EQ(shown.size(), expected.size());
            for (std::size_t i = 0; i < shown.size(); ++i)
                EXPECT_TRUE(shown[i] == expected[i]) << mode << " " << step.Name << " picture " << i;
        }
    }
}

// A file opened over a window that shows a cloud, through the window's command (read and counted
// for the plot in the background): the window shows what a fresh window opening the file shows,
// also when the window was resized while the file was read. A cancelled or failed open leaves the
// document, its plot and its curve as they were.
TEST_F(DlgFry, AFileOpenedOverACloudShowsWhatAFreshWindowShowsAndACancelledOneLeavesItAsItWas)
{
    const QString file = Dir.filePath(QStringLiteral("andere.fry"));
    {
        TPlotInfoFry other;
        FillSpreadMarkers(other);
        other.SaveToFile(file);
    }
    const QString damaged = Dir.filePath(QStringLiteral("kaputt.fry"));
    {
        QFile bytes(damaged);
        ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
        QFile original(file);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        bytes.write(original.readAll().chopped(40));
    }
    const auto open = [&](const QString& AFile)
    {
        const TDlgBase::TCommandScope command(Window.get());
        Window->OpenFile(AFile);
    };
    for (const bool resized : {false, true})
    {
        Window.reset(TDlgBase::CreateForm<TDlgFry>());
        Window->show();
        Document().SetDataMode(fdmWithRadius);
        Document().InBulkUpdate(
            [&]
            {
                for (int i = 0; i < 120; ++i)
                    Document().Add(TFryMarker::Create(i * 7919 % 400, i * 104729 % 180, 3 + i % 10));
            });
        const QByteArray before = Document().SaveToBytes();
        const std::vector<QImage> shownBefore = Pictures(*Window);
        {
            TBlockedWork blocked([&] { TBlockedWork::Cancel(*Window); });
            EXPECT_THROW(open(file), ECancelled);
        }
        EXPECT_THROW(open(damaged), Exception);
        EXPECT_EQ(Document().SaveToBytes(), before);
        EXPECT_TRUE(Pictures(*Window) == shownBefore) << resized;

        {
            TBlockedWork blocked(
                [&]
                {
                    if (resized)
                        Window->resize(Window->width() + 60, Window->height() - 40);
                });
            open(file);
            EXPECT_EQ(blocked.Started(), 1);
        }
        std::unique_ptr<TDlgFry> fresh(TDlgBase::CreateForm<TDlgFry>());
        fresh->resize(Window->size());
        fresh->show();
        fresh->OpenFile(file);
        EXPECT_EQ(Document().SaveToBytes(), fresh->PlotInfo()->SaveToBytes());
        EXPECT_TRUE(Pictures(*Window) == Pictures(*fresh)) << resized;
    }
}

// A file opened into a window whose plot was never painted, or was last drawn into a picture file
// of another size: the load counts the cloud for the pane as it is laid out, so the first paint
// counts none of it itself, and shows what a window shows whose markers were added to it.
TEST_F(DlgFry, AFileOpenedBeforeThePlotIsPaintedIsCountedInTheLoad)
{
    const QString file = Dir.filePath(QStringLiteral("wolke.fry"));
    {
        TPlotInfoFry markers;
        FillSpreadMarkers(markers);
        markers.SaveToFile(file);
    }
    struct TCase
    {
        const char* Name;
        std::function<void(TDlgFry&)> Before;
    };
    for (const TCase& c :
         {TCase{"never painted", [](TDlgFry&) {}}, TCase{"drawn into a file", [](TDlgFry& AWindow)
                                                         {
                                                             Pictures(AWindow);
                                                             AWindow.FryPlot().CreateSVGDocument(500, 250, dkColor);
                                                         }}})
    {
        Window.reset(TDlgBase::CreateForm<TDlgFry>());
        Window->show();
        c.Before(*Window);
        const std::size_t countedBefore = Window->FryPlot().PointsCountedWhileDrawing();
        {
            const TDlgBase::TCommandScope command(Window.get());
            Window->OpenFile(file);
        }
        const std::vector<QImage> shown = Pictures(*Window);
        EXPECT_EQ(Window->FryPlot().PointsCountedWhileDrawing(), countedBefore) << c.Name;

        std::unique_ptr<TDlgFry> added(TDlgBase::CreateForm<TDlgFry>());
        added->resize(Window->size());
        added->show();
        FillSpreadMarkers(*added->PlotInfo());
        EXPECT_TRUE(Pictures(*added) == shown) << c.Name;
        EXPECT_EQ(added->FryPlot().PointsCountedWhileDrawing(), added->PlotInfo()->FryPoints().Size()) << c.Name;
    }
}

TEST_F(DlgFry, CloneCopiesTheDocument)
{
    QWidget owner;
    Window.reset(TDlgBase::CreateForm<TDlgFry>(&owner));
    Window->show();
    Document().Add(TFryMarker::Create(10, 10, 3));
    Document().Add(TFryMarker::Create(30, 12, 3));
    Action("ActClone")->trigger();
    const auto windows = owner.findChildren<TDlgFry*>();
    ASSERT_EQ(windows.size(), 2);
    TDlgFry* clone = windows[0] == Window.get() ? windows[1] : windows[0];
    EXPECT_EQ(clone->PlotInfo()->GetCount(), 2);
    EXPECT_EQ(clone->PlotInfo()->GetFryPointCount(), 2);
    Window.reset();
}

// The windows that open a new Fry window filled from their data: a Fry window's clone and the Fry
// window of an Rf/phi photograph's ellipses. Their markers lie close together, so that most of the
// cloud falls inside the plot, and one of them is switched off.
struct TNewFryWindow
{
    const char* Name;
    const char* Command;
    // The mode the new window's document has.
    TFryMode Mode;
    std::function<TDlgBase*(QWidget& AOwner)> MakeSource;
};

constexpr int CNewWindowMarkers = 90;
constexpr int CSwitchedOffMarker = 17;

TFryMarker NewWindowMarker(int AIndex)
{
    return TFryMarker::Create(AIndex * 104729 % 300, AIndex * 7919 % 160, 2 + AIndex % 7);
}

void AddNewWindowMarkers(TPlotInfoFry& ADocument, TFryMode AMode)
{
    ADocument.SetDataMode(fdmWithRadius);
    ADocument.SetMode(AMode);
    ADocument.InBulkUpdate(
        [&]
        {
            for (int i = 0; i < CNewWindowMarkers; ++i)
                ADocument.Add(NewWindowMarker(i));
            ADocument.SetActive(CSwitchedOffMarker, false);
        });
}

const std::vector<TNewFryWindow>& NewFryWindows()
{
    static const std::vector<TNewFryWindow> windows{
        {"clone", "ActClone", fmNormalized,
         [](QWidget& AOwner) -> TDlgBase*
         {
             auto* window = TDlgBase::CreateForm<TDlgFry>(&AOwner);
             AddNewWindowMarkers(*window->PlotInfo(), fmNormalized);
             return window;
         }},
        {"from Rf/phi", "ActFry", fmStandard,
         [](QWidget& AOwner) -> TDlgBase*
         {
             auto* window = TDlgBase::CreateForm<TDlgRfPhi>(&AOwner);
             TPlotInfoRfPhi& document = *window->PlotInfo();
             document.LoadPicture(PlainPicture());
             for (int i = 0; i < CNewWindowMarkers; ++i)
             {
                 const TFryMarker marker = NewWindowMarker(i);
                 document.AddEllipse(TEllipseInfo::Create(marker.Radius * 1.5, marker.Radius, 0.4, marker.Center));
             }
             document.SetShow(CSwitchedOffMarker, false);
             return window;
         }}};
    return windows;
}

// The Fry window among AOwner's that is not ASource, taken over; none when there is none.
std::unique_ptr<TDlgFry> TakeNewFryWindow(QWidget& AOwner, const TDlgBase& ASource)
{
    for (TDlgFry* window : AOwner.findChildren<TDlgFry*>())
        if (window != &ASource)
            return std::unique_ptr<TDlgFry>(window);
    return nullptr;
}

// A Fry window opened as a clone or from another window's data is filled as a file is loaded: the
// load counts the cloud for its pane as laid out, so the first paint counts none of it itself, and
// it shows what a window shows whose markers were added to it.
TEST_F(DlgFry, AClonedOrConvertedWindowIsCountedInItsLoadAndShowsWhatAddedMarkersShow)
{
    for (const TNewFryWindow& c : NewFryWindows())
    {
        QWidget owner;
        const std::unique_ptr<TDlgBase> source(c.MakeSource(owner));
        source->show();
        {
            const TDlgBase::TCommandScope command(source.get());
            source->findChild<QAction*>(QString::fromLatin1(c.Command))->trigger();
        }
        const std::unique_ptr<TDlgFry> made = TakeNewFryWindow(owner, *source);
        ASSERT_NE(made, nullptr) << c.Name;
        EXPECT_TRUE(made->isVisible()) << c.Name;
        ASSERT_EQ(made->PlotInfo()->GetFryPointCount(), (CNewWindowMarkers - 1) * (CNewWindowMarkers - 2)) << c.Name;
        const std::vector<QImage> shown = Pictures(*made);
        EXPECT_EQ(made->FryPlot().PointsCountedWhileDrawing(), 0U) << c.Name;

        std::unique_ptr<TDlgFry> added(TDlgBase::CreateForm<TDlgFry>());
        added->resize(made->size());
        added->show();
        AddNewWindowMarkers(*added->PlotInfo(), c.Mode);
        EXPECT_TRUE(Pictures(*added) == shown) << c.Name;
        EXPECT_EQ(added->FryPlot().PointsCountedWhileDrawing(), added->PlotInfo()->FryPoints().Size()) << c.Name;
    }
}

// Cancelled while the new window is filled, a clone or a conversion leaves no window behind, and
// the window it came from as it was.
TEST_F(DlgFry, ACancelledCloneOrConversionLeavesNoWindowAndTheSourceAsItWas)
{
    for (const TNewFryWindow& c : NewFryWindows())
    {
        QWidget owner;
        const std::unique_ptr<TDlgBase> source(c.MakeSource(owner));
        source->show();
        TPlotInfoBase* data = nullptr;
        if (auto* fry = qobject_cast<TDlgFry*>(source.get()))
            data = fry->PlotInfo();
        else if (auto* rfphi = qobject_cast<TDlgRfPhi*>(source.get()))
            data = rfphi->PlotInfo();
        ASSERT_NE(data, nullptr) << c.Name;
        const QString file = SaveDocument(*data, Dir, "quelle.dat");
        const QByteArray before = data->SaveToBytes();
        QCoreApplication::processEvents();
        const QImage shownBefore = source->grab().toImage();
        {
            TBlockedWork blocked(
                [&]
                {
                    for (TDlgFry* window : owner.findChildren<TDlgFry*>())
                        if (window->IsBusy())
                            TBlockedWork::Cancel(*window);
                });
            const TDlgBase::TCommandScope command(source.get());
            EXPECT_THROW(source->findChild<QAction*>(QString::fromLatin1(c.Command))->trigger(), ECancelled) << c.Name;
            EXPECT_EQ(blocked.Started(), 1) << c.Name;
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(TakeNewFryWindow(owner, *source) == nullptr) << c.Name;
        EXPECT_FALSE(source->IsBusy()) << c.Name;
        EXPECT_EQ(data->SaveToBytes(), before) << c.Name;
        EXPECT_EQ(data->FileName(), file) << c.Name;
        EXPECT_FALSE(data->DataIsUnsaved()) << c.Name;
        EXPECT_TRUE(source->grab().toImage() == shownBefore) << c.Name;
    }
}

// A Panozzo or Rf/phi file opened into a window with markers: the file is read, then the user
// cancels the conversion while its markers are counted. The window's document stays as it was.
TEST_F(DlgFry, AnImportCancelledWhileItsMarkersAreCountedLeavesTheDocumentAsItWas)
{
    TPlotInfoRfPhi ellipses;
    ellipses.LoadPicture(PlainPicture());
    ellipses.AddEllipse(TEllipseInfo::Create(20, 10, 0.3, TPoint{60, 70}));
    ellipses.AddEllipse(TEllipseInfo::Create(15, 12, 1.0, TPoint{140, 50}));
    TPlotInfoPanozzo outlines;
    outlines.LoadPicture(PlainPicture());
    outlines.AddPolygon({{10, 10}, {40, 10}, {40, 30}, {10, 30}, {10, 10}});
    const QString files[] = {SaveDocument(ellipses, Dir, "ellipsen.rfphi"), SaveDocument(outlines, Dir, "umrisse.pan")};
    FillSpreadMarkers(Document());
    const QByteArray before = Document().SaveToBytes();
    const std::vector<QImage> shownBefore = Pictures(*Window);
    for (const QString& file : files)
    {
        // The second long work the command starts (the first reads the file) is cancelled.
        int started = 0;
        int depth = 0;
        const TLongWorkRunner outer = SetLongWorkRunner(
            [&](TLongWorkKind, const TLongWork& AWork)
            {
                if (depth == 0 && ++started == 2)
                    throw ECancelled();
                ++depth;
                RunAndClose(AWork, [&] { --depth; });
            });
        EXPECT_THROW(Window->OpenFile(file), ECancelled) << file.toStdString();
        SetLongWorkRunner(outer);
        EXPECT_EQ(started, 2) << file.toStdString();
        EXPECT_EQ(Document().SaveToBytes(), before) << file.toStdString();
        EXPECT_TRUE(Pictures(*Window) == shownBefore) << file.toStdString();
    }
}

// The export dialog as the screen runs it: in an event loop of its own, which after the dialog
// has closed still hands on what the user did meanwhile (AMeanwhile).
class TExportDialogLoop : public TScriptedDialogService
{
public:
    explicit TExportDialogLoop(std::function<void()> AMeanwhile) : FMeanwhile(std::move(AMeanwhile)) {}

    bool ExportParameters(QWidget* AParent, TExportParameters& AParameters) override
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop,
                           [&]
                           {
                               FMeanwhile();
                               loop.quit();
                           });
        loop.exec();
        return TScriptedDialogService::ExportParameters(AParent, AParameters);
    }

private:
    std::function<void()> FMeanwhile;
};

// What the user does in the window while Save plot as is under way changes nothing: a click on a
// row's Active cell and Space on another's, handed on by the export dialog as it closed or
// refused while the picture is written, leave document, title and selection as they were.
TEST_F(DlgFry, InputWhileAnExportIsUnderWayChangesNothing)
{
    FillSpreadMarkers(Document());
    Document().SetDataIsUnsavedAndSignal(false);
    auto* grid = Control<TDrawGrid>("edGrid");
    grid->setFocus();
    grid->MoveTo(1, grid->FixedRows() + 3);
    const QPoint activeCell = grid->CellRect(1, grid->FixedRows() + 5).center();
    const QByteArray document = Document().SaveToBytes();
    const QString title = Window->windowTitle();
    const int row = grid->Row();
    const auto input = [&]
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, activeCell);
        QTest::keyClick(grid, Qt::Key_Space);
    };
    auto dialog = std::make_unique<TExportDialogLoop>(input);
    dialog->AnswerExport({Dir.filePath(QStringLiteral("plot.png")), 400, 300, dkColor, false});
    const TScopedDialogService dialogs(std::move(dialog));
    TBlockedWork blocked(input);
    {
        const TDlgBase::TCommandScope command(Window.get());
        Action("ActSaveFryPlot")->trigger();
    }
    EXPECT_GE(blocked.Started(), 1);
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("plot.png"))));
    EXPECT_EQ(Document().SaveToBytes(), document);
    EXPECT_EQ(Window->windowTitle(), title);
    EXPECT_EQ(grid->Row(), row);
}

} // namespace
