/*
 * Drives the calculator dialog the way a user does, through its named child widgets. A choice in
 * the selector list gives the parameter grid its rows, values typed there decide whether the
 * calculate action is enabled, and triggering that action appends a text line to the result list.
 * The fixture's helpers bundle these steps, and their order matters: the choice comes first,
 * because the number of value rows depends on it. The expected texts are German, apart from the
 * stretch in which the language test holds an English language manager.
 */
#include "UI/Calculator/DlgLinearCalculator.h"

#include "UI/Base/ScriptedDialogs.h"
#include "UI/Calculator/LinearCalculatorElements.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// GoogleTest builds a new fixture for each test, so no choice and no result line carries over.
// Dialogs is declared before Window, so it is constructed first and destroyed last and is in place
// for the window's whole life.
class DlgLinearCalculator : public testing::Test
{
protected:
    DlgLinearCalculator() : Window(TDlgBase::CreateForm<TDlgLinearCalculator>()) {}

    QListWidget* Results() const { return Window->findChild<QListWidget*>("lbResult"); }
    QListWidget* Selector() const { return Window->findChild<QListWidget*>("edSelector"); }
    QTableWidget* Grid() const { return Window->findChild<QTableWidget*>("edParameter"); }
    QAction* Calculate() const { return Window->findChild<QAction*>("ActCalculate"); }

    void Select(int ARow)
    {
        Selector()->setCurrentRow(ARow);
        // setCurrentRow does not emit itemClicked, the signal a mouse click gives, so it is sent
        // by hand.
        emit Selector()->itemClicked(Selector()->item(ARow));
    }
    // Types the values into the value column, as the user does.
    void Type(const std::vector<const char*>& AValues)
    {
        // Needs an item in column 1 for every value, so Select has to run first. Rows beyond the
        // given values keep what they held.
        for (std::size_t row = 0; row < AValues.size(); ++row)
            Grid()->item(static_cast<int>(row), 1)->setText(QString::fromLatin1(AValues[row]));
    }
    // Returns the text of the current result item, which is the new line because the dialog
    // selects it after appending. With no current item the string is null. The enabled check is
    // not fatal: it names the calculation and lets the run go on.
    QString Run(int ACalculation, const std::vector<const char*>& AValues)
    {
        Select(ACalculation);
        Type(AValues);
        EXPECT_TRUE(Calculate()->isEnabled()) << ACalculation;
        Calculate()->trigger();
        return Results()->currentItem() ? Results()->currentItem()->text() : QString();
    }

    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgLinearCalculator> Window;
};

TEST_F(DlgLinearCalculator, ListsTheEightCalculationsAndWaitsForOne)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Linearrechner"));
    ASSERT_EQ(Selector()->count(), 8);
    EXPECT_EQ(Selector()->item(0)->text(), QStringLiteral("Scheinbares Einfallen aus wahrem Einfallen"));
    EXPECT_EQ(Selector()->item(7)->text(), QStringLiteral("Rotation eines Linears"));
    // Before a choice the grid has a single row and there is nothing to calculate.
    EXPECT_EQ(Grid()->rowCount(), 1);
    EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Wert"));
    EXPECT_FALSE(Calculate()->isEnabled());
    EXPECT_EQ(Window->findChild<QPushButton*>("btnCalculate")->text(), QStringLiteral("Berechnen"));

    // Two lines with an azimuth and a dip each make four rows.
    Select(2);
    ASSERT_EQ(Grid()->rowCount(), 4);
    EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("Azimut 1"));
    EXPECT_EQ(Grid()->item(3, 0)->text(), QStringLiteral("Fallwinkel 2"));
    // Column 0 holds the captions and must stay fixed; column 1 takes the values.
    EXPECT_FALSE(Grid()->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(Grid()->item(0, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(DlgLinearCalculator, CalculateIsEnabledOnlyForValidInput)
{
    struct TCase
    {
        int Calculation;
        std::vector<const char*> Values;
        bool Valid;
    };
    // The limits themselves are valid: azimuth 360 with dip 90 passes, while 361 or 91 fails. An
    // empty value or letters also block the action. Calculation 7 is wider: it takes 100 as a dip
    // and 720 as an angle, but still no empty value.
    const std::vector<TCase> cases = {
        {2, {"10", "20", "30", ""}, false},      {2, {"361", "20", "30", "40"}, false},
        {2, {"360", "20", "30", "91"}, false},   {2, {"360", "20", "30", "90"}, true},
        {0, {"90", "30", "abc"}, false},         {7, {"0", "100", "0", "90", "720"}, true},
        {7, {"0", "100", "0", "90", ""}, false},
    };
    // The cases share one window. Each fills all rows of its calculation, so no value from the
    // case before can decide the outcome.
    for (const TCase& c : cases)
    {
        Select(c.Calculation);
        Type(c.Values);
        EXPECT_EQ(Calculate()->isEnabled(), c.Valid) << c.Calculation << " " << c.Values[0];
    }
}

TEST_F(DlgLinearCalculator, EachCalculationAppendsItsLine)
{
    struct TCase
    {
        int Calculation;
        std::vector<const char*> Values;
        const char* Line;
    };
    // The numbers can be checked by hand. A plane 90/30 cut towards 270 runs against its dip and
    // gives -30; cut towards 0, along its strike, it gives 0. An azimuth of 360 is printed as 0.
    // Opposite horizontal lines form an angle of 0, since a line has no direction. Planes 90/30
    // and 90/70 differ by 70 - 30 = 40. Two equal inputs span no plane and have no unique
    // intersection, so those cases pin down the fixed answers given instead.
    const std::vector<TCase> cases = {
        {0,
         {"90", "30", "270"},
         "Scheinbares Einfallen aus wahrem Einfallen: Wahres Einfallen(90.00,30.00) -> Scheinbares "
         "Einfallen(270.00,-30.00)"},
        {0,
         {"90", "30", "0"},
         "Scheinbares Einfallen aus wahrem Einfallen: Wahres Einfallen(90.00,30.00) -> Scheinbares "
         "Einfallen(0.00,0.00)"},
        {1,
         {"45", "0", "90"},
         "Wahres Einfallen aus scheinbarem Einfallen: Scheinbares Einfallen(45.00,0.00) -> Wahres "
         "Einfallen(90.00,0.00)"},
        {2,
         {"360", "0", "90", "0"},
         "Fläche aus zwei Linearen: Linear 1 (0.00,0.00) Linear 2 (90.00,0.00) -> Fläche (180.00,0.00)"},
        {2,
         {"40", "20", "40", "20"},
         "Fläche aus zwei Linearen: Linear 1 (40.00,20.00) Linear 2 (40.00,20.00) -> Fläche (180.00,90.00)"},
        {3,
         {"40", "20", "40", "20"},
         "Normale auf zwei Linearen: Linear 1 (40.00,20.00) Linear 2 (40.00,20.00) -> Normale (0.00,0.00)"},
        {4,
         {"0", "0", "180", "0"},
         "Winkel zwischen zwei Linearen: Linear 1 (0.00,0.00) Linear 2 (180.00,0.00) -> Winkel 0.00 °"},
        {4,
         {"0", "0", "90", "0"},
         "Winkel zwischen zwei Linearen: Linear 1 (0.00,0.00) Linear 2 (90.00,0.00) -> Winkel 90.00 °"},
        // Two equal lines: the cosine may come out one rounding step above 1.
        {4,
         {"37", "53", "37", "53"},
         "Winkel zwischen zwei Linearen: Linear 1 (37.00,53.00) Linear 2 (37.00,53.00) -> Winkel 0.00 °"},
        {5,
         {"90", "30", "90", "30"},
         "Schnittkante zweier Flächen: Fläche 1 (90.00,30.00) Fläche 2 (90.00,30.00) -> Schnittkante (0.00,0.00)"},
        {6,
         {"90", "30", "90", "70"},
         "Winkel zwischen zwei Flächen: Fläche 1 (90.00,30.00) Fläche 2 (90.00,70.00) -> Winkel 40.00 °"},
        {7,
         {"0", "0", "0", "90", "90"},
         "Rotation eines Linears: Linear (0.00, 0.00) gedreht um (0.00, 90.00) um Winkel 90.00 ° -> (90.00, "
         "0.00)"},
    };
    // Counts over all cases, because the list must grow by one line each time and keep the older
    // ones.
    int lines = 0;
    for (const TCase& c : cases)
    {
        // The expected line holds umlauts and degree signs, which a Latin-1 conversion would split
        // into wrong characters.
        EXPECT_EQ(Run(c.Calculation, c.Values), QString::fromUtf8(c.Line));
        ++lines;
        EXPECT_EQ(Results()->count(), lines);
        EXPECT_EQ(Results()->currentRow(), lines - 1) << "the newest line is selected";
    }
    Window->findChild<QAction*>("ActClearResult")->trigger();
    EXPECT_EQ(Results()->count(), 0);
}

// A dip of 100 and an angle of 720 must appear unreduced in the echo of the inputs. The comparison
// stops at the degree sign, so the calculated line behind it is left open.
TEST_F(DlgLinearCalculator, RotationShowsAnyNumberAsTyped)
{
    const QString line = Run(7, {"0", "100", "0", "90", "720"});
    EXPECT_TRUE(line.startsWith(QStringLiteral("Rotation eines Linears: Linear (0.00, 100.00) gedreht um (0.00, "
                                               "90.00) um Winkel 720.00 °")))
        << line.toStdString();
}

TEST_F(DlgLinearCalculator, ValueEditorTakesDigitsOnly)
{
    Window->show();
    Select(2);
    Grid()->setCurrentCell(0, 1);
    Grid()->editItem(Grid()->item(0, 1));
    auto* editor = Grid()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The sign, the point, the comma and the letter are dropped one by one while the digits keep
    // their order, so 1, 5, 2 and 7 remain.
    QTest::keyClicks(editor, QStringLiteral("-1.5,2x7"));
    EXPECT_EQ(editor->text(), QStringLiteral("1527"));
}

TEST_F(DlgLinearCalculator, SavesTheVisibleLinesAsUtf8WithCrLf)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    // Saving without any result line still creates the file: opening it for reading succeeds and
    // it holds no bytes.
    Window->SaveResults(empty);
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(emptyFile.readAll().isEmpty());

    Run(6, {"90", "30", "90", "70"});
    Run(4, {"0", "0", "90", "0"});
    const QString file = dir.filePath(QStringLiteral("results.txt"));
    // The answer must be given before the trigger, because the action asks for the file name while
    // it runs.
    Dialogs->AnswerFileName(file);
    Window->findChild<QAction*>("ActResultSaveAs")->trigger();
    // One call in all: the direct SaveResults above took its path as an argument and opened no
    // dialog.
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].File.Filter, QStringLiteral("Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*"));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the bytes are compared as written: no byte order
    // mark in front, and CR LF after the last line as well.
    EXPECT_EQ(saved.readAll(),
              QStringLiteral("Winkel zwischen zwei Flächen: Fläche 1 (90.00,30.00) Fläche 2 (90.00,70.00) -> Winkel "
                             "40.00 °\r\nWinkel zwischen zwei Linearen: Linear 1 (0.00,0.00) Linear 2 (90.00,0.00) -> "
                             "Winkel 90.00 °\r\n")
                  .toUtf8());
}

TEST_F(DlgLinearCalculator, LanguageSwitchKeepsTheChoiceAndTheLines)
{
    Run(6, {"90", "30", "90", "70"});
    // Another calculation than the one just run, so a kept choice can be told from the origin of
    // the result line.
    Select(2);
    {
        // English holds while this object lives. The end of the block destroys it, and the next
        // language event brings the German texts back.
        TLanguageManagerNeu english(QStringLiteral("Varvelith"), QStringLiteral("en_US"));
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers at once, so the new texts can be read on the next line without an
        // event loop.
        QCoreApplication::sendEvent(Window.get(), &change);
        EXPECT_EQ(Selector()->item(2)->text(), QStringLiteral("Plane from two lines"));
        EXPECT_EQ(Selector()->currentRow(), 2);
        EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("Azimuth 1"));
        EXPECT_EQ(Results()->item(0)->text().left(12), QStringLiteral("Winkel zwisc")) << "old lines stay";
        EXPECT_EQ(Window->findChild<QPushButton*>("btnCalculate")->text(), QStringLiteral("Calculate"));
        Window->show();
        QCoreApplication::processEvents();
        // Pictures are written only when the environment variable names a folder; a normal run
        // leaves no files.
        const QByteArray folder = qgetenv("VLT_SCREENSHOTS");
        if (!folder.isEmpty())
            Window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/LinearCalculator-en.png"));
    }
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(Window.get(), &change);
    EXPECT_EQ(Selector()->item(2)->text(), QString::fromUtf8("Fläche aus zwei Linearen"));
    const QByteArray folder = qgetenv("VLT_SCREENSHOTS");
    if (!folder.isEmpty())
        Window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/LinearCalculator-de.png"));
}
} // namespace
