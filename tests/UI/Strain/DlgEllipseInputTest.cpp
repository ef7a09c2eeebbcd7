// The ellipse capture window on an Rf/phi document with a photograph, standalone.

#include "UI/Strain/DlgEllipseInput.h"

#include "Mathematik/Linear.h"
#include "Model/Strain/DigitizerEllipse.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ScriptedDialogs.h"
#include "i18n/LanguageManager.h"

#include <QCheckBox>
#include <QImage>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// A picture of 300 x 200 pixels: it fits the pane at zoom 1, so a picture point (x, y) lies at
// (x, 200 - y) on the pane.
constexpr int CPictureHeight = 200;

class DlgEllipseInput : public testing::Test
{
protected:
    DlgEllipseInput() : Window(TDlgBase::CreateForm<TDlgEllipseInput>())
    {
        QImage picture(300, CPictureHeight, QImage::Format_RGB32);
        picture.fill(Qt::white);
        Document.LoadPicture(picture);
        Grid = Window->findChild<TDrawGrid*>("edGrid");
        Pane = Window->findChild<QWidget*>("pbImageBase");
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->SetPlotInfo(&Document);
    }

    void Click(Qt::MouseButton AButton, int AX, int AY)
    {
        QTest::mouseClick(Pane, AButton, Qt::NoModifier, QPoint(AX, CPictureHeight - AY));
    }
    // The three clicks of one ellipse: the long axis from (x - 20, y) to (x + 20, y), width 10.
    void Digitize(int AX, int AY)
    {
        Click(Qt::LeftButton, AX - 20, AY);
        Click(Qt::LeftButton, AX + 20, AY);
        Click(Qt::LeftButton, AX, AY + 10);
    }

    TScriptedDialogs Dialogs;
    TPlotInfoRfPhi Document;
    std::unique_ptr<TDlgEllipseInput> Window;
    TDrawGrid* Grid = nullptr;
    QWidget* Pane = nullptr;
};

TEST_F(DlgEllipseInput, ThreeClicksAddARowAndRightClicksCancelOrSwitch)
{
    ASSERT_NE(Grid, nullptr);
    ASSERT_NE(Pane, nullptr);
    EXPECT_EQ(Window->windowTitle(), "Ellipsenerfassung");
    EXPECT_EQ(Grid->RowCount(), 2);
    Digitize(80, 100);
    Digitize(200, 60);
    ASSERT_EQ(Document.GetCount(), 2);
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_NEAR(Document.GetRf(0), 2, 1e-9);
    EXPECT_EQ(CellText(*Grid, 0, 2), "2");
    EXPECT_EQ(CellText(*Grid, 2, 1), Document.GetSRf(0));

    // Inside the second ellipse: that row goes off, and on again.
    Click(Qt::RightButton, 205, 62);
    EXPECT_TRUE(Document.GetShowOf(0));
    EXPECT_FALSE(Document.GetShowOf(1));
    Click(Qt::RightButton, 205, 62);
    EXPECT_TRUE(Document.GetShowOf(1));
    // While an ellipse is entered a right click only cancels it.
    Click(Qt::LeftButton, 10, 10);
    EXPECT_TRUE(Window->EllipseDigitizer().DigitizingInProgress());
    Click(Qt::RightButton, 80, 100);
    EXPECT_FALSE(Window->EllipseDigitizer().DigitizingInProgress());
    EXPECT_TRUE(Document.GetShowOf(0));
    // The check box column shows and switches the same flag.
    TCheckBoxState state = cbGrayed;
    Grid->OnGetCheckboxState(Grid, 1, 1, state);
    EXPECT_EQ(state, cbChecked);
    Grid->OnGetCheckboxState(Grid, 1, 3, state);
    EXPECT_EQ(state, cbGrayed);
    ClickCell(*Grid, 1, 1);
    EXPECT_FALSE(Document.GetShowOf(0));
}

TEST_F(DlgEllipseInput, TheReferenceAngleTurnsPhi)
{
    Digitize(100, 100);
    EXPECT_NEAR(Document.GetPhi(0), 0, 1e-9);
    Window->findChild<QSpinBox*>("edBaseAngle")->setValue(30);
    EXPECT_NEAR(Document.BaseAngleRad(), 30 * CDegToRad, 1e-12);
    EXPECT_NEAR(Document.GetPhi(0), -30 * CDegToRad, 1e-9);
    // The spin box follows the document.
    Document.SetBaseAngleRad(-45 * CDegToRad);
    EXPECT_EQ(Window->findChild<QSpinBox*>("edBaseAngle")->value(), -45);
}

TEST_F(DlgEllipseInput, APhiThatRoundsToZeroIsShownWithoutASignAndTheEllipseKeepsItsAngle)
{
    const double theta = -0.004 * CDegToRad;
    Document.AddEllipse(TEllipseInfo::Create(20, 10, theta, TPoint{100, 100}));
    const std::string zero = QStringLiteral("0.00").replace('.', QLocale().decimalPoint()).toStdString();
    EXPECT_EQ(CellText(*Grid, 3, 1), zero);
    EXPECT_EQ(Document.CreateExportData()->GetText(0, 1), zero);

    // The file keeps the digitised angle itself, not the shown text: read back, phi is still
    // negative and shows as before.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("rows.rfphi"));
    Document.SaveToFile(fileName);
    TPlotInfoRfPhi read;
    read.Reset();
    read.LoadFromFile(fileName);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetEllipse(0).Theta, theta);
    EXPECT_LT(read.GetPhi(0), 0);
    EXPECT_EQ(read.GetSPhi(0), zero);
}

TEST_F(DlgEllipseInput, RowsAreDeletedAndGroupsTypedIntoTheGrid)
{
    Digitize(80, 100);
    ASSERT_EQ(Grid->RowCount(), 2);
    // A group typed into the empty last row makes a row without ellipse, when the edit ends.
    Grid->SetRowCount(3);
    Grid->setFocus();
    Grid->MoveTo(4, 2);
    TypeText(*Grid, "AB");
    EXPECT_EQ(Document.GetCount(), 1);
    PressKey(*Grid, Qt::Key_Return);
    ASSERT_EQ(Document.GetCount(), 2);
    EXPECT_EQ(Document.GetGruppe(1), "AB");
    EXPECT_FALSE(Document.GetValid(1));
    EXPECT_EQ(Grid->RowCount(), 3);
    // Typing a row's group name anew keeps the group: had every keystroke reached the document,
    // the row would have left "AB" on "A" (and "AB", then empty, would have lost its colour).
    Document.SetGruppenColor(Document.GruppenIndexOf("AB"), 0x0000FF);
    Grid->MoveTo(4, 2);
    TypeText(*Grid, "AB");
    PressKey(*Grid, Qt::Key_Return);
    EXPECT_EQ(Document.GetGruppe(1), "AB");
    EXPECT_EQ(Document.GetGruppenColor(Document.GruppenIndexOf("AB")), 0x0000FFu);
    EXPECT_EQ(Document.GetGruppe(0), "");

    // The delete button on a grid row beyond the rows removes that grid row only.
    Grid->SetRowCount(4);
    ClickCell(*Grid, 5, 3);
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(Document.GetCount(), 2);
    ClickCell(*Grid, 5, 1);
    EXPECT_EQ(Document.GetCount(), 1);
    EXPECT_EQ(Grid->RowCount(), 2);
    ClickCell(*Grid, 5, 1);
    EXPECT_EQ(Grid->RowCount(), 2);
}

// A row without a digitised ellipse would contain every point: the right click passes it over.
TEST_F(DlgEllipseInput, RightClicksPassOverRowsWithoutEllipse)
{
    Document.SetGruppe(0, "G");
    Digitize(80, 100);
    ASSERT_EQ(Document.GetCount(), 2);
    Click(Qt::RightButton, 80, 100);
    EXPECT_TRUE(Document.GetShowOf(0));
    EXPECT_FALSE(Document.GetShowOf(1));
    // Outside every ellipse nothing changes.
    Click(Qt::RightButton, 250, 20);
    EXPECT_TRUE(Document.GetShowOf(0));
    EXPECT_FALSE(Document.GetShowOf(1));
}

TEST_F(DlgEllipseInput, HidingLetsGoOfTheDocument)
{
    Window->hide();
    EXPECT_EQ(Window->PlotInfo(), nullptr);
    Document.SetSRf(0, "2");
    Window->SetPlotInfo(&Document);
    EXPECT_EQ(Grid->RowCount(), 2);
}

TEST(DlgEllipseInputLayout, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents();
        TPlotInfoRfPhi document;
        QImage picture(500, 400, QImage::Format_RGB32);
        picture.fill(QColor(230, 220, 200));
        document.LoadPicture(picture);
        document.AddEllipse(TEllipseInfo::Create(TPoint{100, 200}, TPoint{180, 220}, TPoint{140, 230}));
        document.AddEllipse(TEllipseInfo::Create(TPoint{300, 100}, TPoint{360, 60}, TPoint{340, 90}));
        document.SetGruppe(1, "Quarz");
        std::unique_ptr<TDlgEllipseInput> window(TDlgBase::CreateForm<TDlgEllipseInput>());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->SetPlotInfo(&document);
        window->findChild<QCheckBox*>("edShowNumbers")->setChecked(true);
        window->findChild<QCheckBox*>("edShowBaseAngle")->setChecked(true);
        QApplication::processEvents();
        EXPECT_TRUE(NoTextIsCut(*window)) << language;
        if (!screenshots.isEmpty())
            window->grab().save(QStringLiteral("%1/ellipse-input-%2.png").arg(screenshots, language));
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

} // namespace
