// The chi-squared window on an Rf/phi document, standalone.

#include "UI/Strain/DlgChiSquared.h"

#include "../Base/ScriptedDialogs.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Each test gets its own window and a filled document, but SetUp leaves them unconnected, so a
// test chooses when SetPlotInfo fills the table and can look at the captions before that.
class TDlgChiSquaredTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window.reset(TDlgBase::CreateForm<TDlgChiSquared>(nullptr));
        Grid = Window->findChild<QTableWidget*>(QStringLiteral("gsResults"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use Grid without
        // checking it again.
        ASSERT_NE(Grid, nullptr);
        // Sixty rows, 20 with Rf 1.8 and 40 with 2.6. Phi stays within -45 to 44 and does not
        // repeat, as 7 and 90 share no factor: row 12 gives 84 - 45 = 39, row 13 wraps to 1 - 45 =
        // -44.
        for (int i = 0; i < 60; ++i)
        {
            Document.SetSRf(i, i % 3 == 0 ? "1.8" : "2.6");
            Document.SetSPhi(i, std::to_string(i * 7 % 90 - 45));
        }
    }
    // Needs an item in the cell, even where the text is empty: QTableWidget returns null for a
    // cell without one.
    QString Cell(int ARow, int ACol) const { return Grid->item(ARow, ACol)->text(); }

    TPlotInfoRfPhi Document;
    // Declared after Document and so destroyed before it: the window never outlives the fixture's
    // document it was given.
    std::unique_ptr<TDlgChiSquared> Window;
    QTableWidget* Grid = nullptr;
};

TEST_F(TDlgChiSquaredTest, TheTableShowsCaptionsAloneThenTheResults)
{
    EXPECT_EQ(Cell(0, 0), "Rs");
    EXPECT_EQ(Cell(3, 0), "Kritisch  5%");
    EXPECT_EQ(Cell(0, 1), "");
    Window->SetPlotInfo(&Document);
    EXPECT_EQ(Cell(0, 1).toStdString(), Format("%.1f", {Document.GetChiSquaredRs()}));
    EXPECT_EQ(Cell(1, 1).toStdString(), Format("%.2f", {Document.GetChiSquaredMinSum()}));
    EXPECT_EQ(Cell(2, 1), "13.36");
    // The 5 % critical value of the chi-squared distribution for the 8 degrees of freedom in row
    // 4.
    EXPECT_EQ(Cell(3, 1), "15.51");
    EXPECT_EQ(Cell(4, 1), "8");
    // The table keeps the state of the moment the document was set.
    Document.SetShow(0, false);
    Document.SetShow(1, false);
    EXPECT_EQ(Cell(4, 1), "8");

    // Without rows the degrees of freedom show as 0, yet the critical values stay finite: 4.61 and
    // 5.99 are those for two degrees.
    TPlotInfoRfPhi empty;
    Window->SetPlotInfo(&empty);
    EXPECT_EQ(Cell(0, 1), "0.0");
    EXPECT_EQ(Cell(1, 1), "0.00");
    EXPECT_EQ(Cell(2, 1), "4.61");
    EXPECT_EQ(Cell(3, 1), "5.99");
    EXPECT_EQ(Cell(4, 1), "0");
}

TEST_F(TDlgChiSquaredTest, AcceptingRsWritesTwoDecimalsInTheUsersNotation)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Window->SetPlotInfo(&Document);
    Window->findChild<QAction*>(QStringLiteral("ActAcceptRS"))->trigger();
    // The separators are passed explicitly, so the expected text does not depend on the default
    // locale set above.
    EXPECT_EQ(Document.Rs(), Format("%.2f", {Document.GetChiSquaredRs()}, TFormatSettings{',', '.'}));
    EXPECT_NE(Document.Rs().find(','), std::string::npos);
    // The default locale is shared by the whole process. The checks above are EXPECTs, which do
    // not end the test, so a failed one still gets here.
    QLocale::setDefault(QLocale::c());
}

TEST_F(TDlgChiSquaredTest, CopyAndSaveTheTable)
{
    Window->SetPlotInfo(&Document);
    Window->findChild<QAction*>(QStringLiteral("ActCopyToClipboard"))->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Rs\t") + Cell(0, 1) + "\r\n"));

    TScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("chi.txt"));
    // The answer has to be queued before the click, which opens the file dialog and uses it up.
    dialogs->AnswerFileName(fileName);
    Window->findChild<QPushButton*>(QStringLiteral("btnSaveResults"))->click();
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Calls()[0].File.DefaultExt, "txt");
    EXPECT_EQ(dialogs->Calls()[0].File.Filter, "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Text mode has already turned line ends into \n, and skipping empty parts drops the piece
    // after a final line break, leaving one line per table row.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], "Freiheitsgrade: 8");
}

TEST_F(TDlgChiSquaredTest, TheDiagramIsPainted)
{
    Window->SetPlotInfo(&Document);
    auto* paintBox = Window->findChild<TDiagrammPaintBox*>(QStringLiteral("PaintBox1"));
    ASSERT_NE(paintBox, nullptr);
    ASSERT_NE(paintBox->Diagramm(), nullptr);
    Window->show();
    const QImage picture = paintBox->grab().toImage();
    // The blue curve of the sums is there.
    bool blue = false;
    // Both loops stop at the first hit. The match is exact, so pixels blended with the background
    // do not count; one of pure blue is enough.
    for (int y = 0; y < picture.height() && !blue; ++y)
        for (int x = 0; x < picture.width() && !blue; ++x)
            blue = picture.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
    Window->hide();
}

// At the size a new window has, the result table and the buttons show their texts whole, in German
// and in English.
TEST(TDlgChiSquaredLayout, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TLanguageManagerNeu& manager = LanguageManager();
    // The language manager outlives this test, so the language found here is put back at the end.
    const QString previous = manager.CurrentLanguage();
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    TPlotInfoRfPhi document;
    for (int i = 0; i < 40; ++i)
    {
        document.SetSRf(i, i % 4 == 0 ? "1.7" : "3.2");
        document.SetSPhi(i, std::to_string(i * 11 % 90 - 45));
    }
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        // Delivers what the language switch has posted before the window is built.
        QCoreApplication::sendPostedEvents();
        std::unique_ptr<TDlgChiSquared> window(TDlgBase::CreateForm<TDlgChiSquared>(nullptr));
        window->SetPlotInfo(&document);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(NoTextIsCut(*window)) << language;
        auto* grid = window->findChild<QTableWidget*>(QStringLiteral("gsResults"));
        // The viewport excludes frame and scroll bars, so both columns must be visible without
        // scrolling sideways.
        EXPECT_GE(grid->viewport()->width(), grid->columnWidth(0) + grid->columnWidth(1)) << language;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << language << " " << button->text().toStdString();
        // Pictures are written only when the environment variable names a directory.
        if (!screenshots.isEmpty())
            window->grab().save(QStringLiteral("%1/chi-squared-%2.png").arg(screenshots, language));
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

} // namespace
