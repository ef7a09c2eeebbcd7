// The Flinn/Nadai window: typing, pasting and dropping rows, the input mode, the derived values,
// the diagrams and the file commands.

#include "UI/Strain/DlgFlinnHsue.h"

#include "LocaleGuard.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DragDrop.h"
#include "Model/Strain/DiagrammFlinnNadai.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "StrainWindowTestSupport.h"
#include "TestFixtures.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Base/WindowTexts.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class DlgFlinnHsue : public testing::Test
{
protected:
    DlgFlinnHsue() : Window(TDlgBase::CreateForm<TDlgFlinnHsue>())
    {
        Grid = Window->findChild<TDrawGrid*>("edGrid");
        Display = Window->findChild<TDrawGrid*>("edDataDisplay");
        Tabs = Window->findChild<QTabBar*>("edInputMode");
    }
    ~DlgFlinnHsue() override
    {
        Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        delete Window;
    }

    QAction* Act(const char* AName) const { return Window->findChild<QAction*>(AName); }
    TPlotInfoFlinnHsue& Document() const { return *Window->PlotInfo(); }
    std::vector<std::string> Row(int ARow) const
    {
        return {Document().GetAchse(ARow, 1), Document().GetAchse(ARow, 2), Document().GetAchse(ARow, 3)};
    }
    void AddRow(const char* A1, const char* A2, const char* A3)
    {
        const int row = Document().GetInputCount();
        Document().SetAchse(row, 1, A1);
        Document().SetAchse(row, 2, A2);
        Document().SetAchse(row, 3, A3);
    }
    void ClickTab(int AIndex) { QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(AIndex).center()); }

    TScriptedDialogs Dialogs;
    TDlgFlinnHsue* Window;
    TDrawGrid* Grid = nullptr;
    TDrawGrid* Display = nullptr;
    QTabBar* Tabs = nullptr;
};

TEST_F(DlgFlinnHsue, ANewWindowShowsAnEmptyDocumentInAxisMode)
{
    ASSERT_NE(Grid, nullptr);
    ASSERT_NE(Display, nullptr);
    ASSERT_NE(Tabs, nullptr);
    EXPECT_EQ(Window->windowTitle(), "Achsenverhältnisse elliptischer Körper");
    EXPECT_EQ(Tabs->currentIndex(), 0);
    EXPECT_EQ(Tabs->tabText(1), "Elongationen");
    EXPECT_EQ(Grid->RowCount(), 2);
    EXPECT_EQ(Display->RowCount(), 2);
    EXPECT_EQ(Grid->Column(0).Title, "Lang");
    EXPECT_EQ(Grid->Column(3).Title, "Entfernen");
    EXPECT_EQ(Display->Column(0).Title, "E1 [%]");
    EXPECT_EQ(CellText(*Grid, 0, 1), "");
    EXPECT_TRUE(Act("ActSave")->isEnabled());
    EXPECT_EQ(Window->findChild<TDiagrammPaintBox*>("pbFlinn")->Diagramm(), Window->FlinnDiagramm());
    EXPECT_EQ(Window->findChild<TDiagrammPaintBox*>("pbHsue")->Diagramm(), Window->NadaiDiagramm());
    EXPECT_EQ(Window->findChild<QComboBox*>("edFlinnSymbol")->currentIndex(), sySquareFilled);
    EXPECT_EQ(Window->findChild<QComboBox*>("edFlinnScaling")->currentText(), "Linear");

    // The option boxes write into the document.
    Window->findChild<QComboBox*>("edFlinnScaling")->setCurrentIndex(1);
    EXPECT_EQ(Document().FlinnScaling(), fsLogarithmic);
    Window->findChild<QComboBox*>("edHsueSymbolSize")->setCurrentIndex(ssLarge);
    EXPECT_EQ(Document().NadaiSymbolSize(), ssLarge);
    Window->findChild<TColorBox*>("edHsueColor")->SetSelected(0x0000FF);
    EXPECT_EQ(Document().NadaiColor(), 0x0000FFu);
    // And show what the document holds.
    Document().SetFlinnSymbol(syTriangle);
    EXPECT_EQ(Window->findChild<QComboBox*>("edFlinnSymbol")->currentIndex(), syTriangle);
}

TEST_F(DlgFlinnHsue, ChangingTheModeAsksBeforeUnsavedRowsAreDiscarded)
{
    AddRow("10", "5", "5");
    Dialogs->AnswerButton(QMessageBox::No);
    ClickTab(1);
    EXPECT_EQ(Tabs->currentIndex(), 0);
    EXPECT_EQ(Document().GetInputCount(), 1);
    EXPECT_EQ(Dialogs->Calls().size(), 1u);

    Dialogs->AnswerButton(QMessageBox::Yes);
    ClickTab(1);
    EXPECT_EQ(Tabs->currentIndex(), 1);
    EXPECT_EQ(Document().InputMode(), fhimElongationen);
    EXPECT_EQ(Document().GetInputCount(), 0);
    EXPECT_FALSE(Document().DataIsUnsaved());
    EXPECT_EQ(Grid->Column(0).Title, "E1 [%]");
    EXPECT_EQ(Display->Column(0).Title, "Lang");
    // Nothing unsaved: no question.
    ClickTab(0);
    EXPECT_EQ(Tabs->currentIndex(), 0);
    EXPECT_EQ(Dialogs->Calls().size(), 2u);
}

TEST_F(DlgFlinnHsue, RowsAreTypedWithEnterIntoTheLineThatStaysBelowTheRows)
{
    Window->show();
    Grid->setFocus();
    Grid->MoveTo(0, 1);
    for (const char* text : {"10", "5", "4"})
    {
        TypeText(*Grid, text);
        PressKey(*Grid, Qt::Key_Return);
    }
    EXPECT_EQ(Row(0), (std::vector<std::string>{"10", "5", "4"}));
    // Enter in the last text column goes to the start of the empty line below the rows.
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Grid->Col(), 0);
    EXPECT_EQ(Document().GetInputCount(), 1);
    // Going back up leaves the line where it is, and Down goes into it again.
    PressKey(*Grid, Qt::Key_Up);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->RowCount(), 3);
    PressKey(*Grid, Qt::Key_Down);
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(Grid->Row(), 2);
    // The first text confirmed there makes the document row, and a new empty line goes below it;
    // until then it stands typed in its cell, and the window counts it as unsaved.
    Document().SetDataIsUnsavedAndSignal(false);
    TypeText(*Grid, "8");
    EXPECT_EQ(Document().GetInputCount(), 1);
    EXPECT_EQ(CellText(*Grid, 0, 2), "8");
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")));
    PressKey(*Grid, Qt::Key_Return);
    EXPECT_EQ(Document().GetInputCount(), 2);
    EXPECT_TRUE(Document().DataIsUnsaved());
    EXPECT_EQ(CellText(*Grid, 0, 2), "8");
    EXPECT_EQ(Grid->RowCount(), 4);
}

// Tab after the last axis goes on to the first cell of the empty line, as Enter does: rows are
// typed with Tab alone, and going back up leaves no empty row behind. Tab there once left the grid for
// the next control, which took the next value.
TEST_F(DlgFlinnHsue, RowsAreTypedWithTabAlone)
{
    const TLocaleGuard german(GermanLocale());
    Window->show();
    Grid->setFocus();
    Grid->MoveTo(0, 1);
    for (const char* text : {"3,5", "2", "1", "4", "2,5", "1"})
    {
        TypeText(*Grid, text);
        PressKey(*Grid, Qt::Key_Tab);
    }
    ASSERT_EQ(Document().GetInputCount(), 2);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"3,5", "2", "1"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"4", "2,5", "1"}));
    EXPECT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(0, 3));
    PressKey(*Grid, Qt::Key_Up);
    EXPECT_EQ(Grid->RowCount(), 4) << "the empty line stays below the rows";
    EXPECT_EQ(Document().GetInputCount(), 2) << "and no empty row was made";
}

// The derived values stand beside their input rows: a row that gives no ellipsoid has a blank line,
// and the rows below it keep their places. Listing only the valid rows once put the third row's
// values beside the second.
TEST_F(DlgFlinnHsue, TheDerivedGridHasALineBesideEveryRow)
{
    AddRow("10", "5", "5");
    AddRow("5", "10", "2");
    AddRow("8", "4", "2");
    EXPECT_EQ(Grid->RowCount(), 5);
    EXPECT_EQ(Display->RowCount(), Grid->RowCount());
    TEllipsoid third;
    third.SetLangeAchse(8);
    third.SetMittlereAchse(4);
    third.SetKurzeAchse(2);
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(CellText(*Display, col, 2), "") << "the invalid second row has a blank line";
    EXPECT_EQ(CellText(*Display, 0, 3), Format("%2.0f", {third.GetElongation1() * 100}));
    EXPECT_EQ(CellText(*Display, 2, 3), Format("%2.0f", {third.GetElongation3() * 100}));
    EXPECT_NE(CellText(*Display, 0, 1), "");
    EXPECT_EQ(CellText(*Display, 0, 4), "");

    // In elongation mode the derived values are the axes, in the user's notation.
    Document().SetInputMode(fhimElongationen);
    const TLocaleGuard german(GermanLocale());
    AddRow("30,5", "0", "-20");
    EXPECT_EQ(Tabs->currentIndex(), 1);
    EXPECT_EQ(Display->RowCount(), 3);
    EXPECT_EQ(CellText(*Display, 0, 1), "130,5");
    EXPECT_EQ(CellText(*Display, 2, 1), "80");

    // The delete button removes a document row; on the empty line below the rows it does nothing.
    ClickCell(*Grid, 3, 1);
    EXPECT_EQ(Document().GetInputCount(), 0);
    EXPECT_EQ(Grid->RowCount(), 2);
    ClickCell(*Grid, 3, 1);
    EXPECT_EQ(Grid->RowCount(), 2);
}

// Thousands of rows pasted at once, which reach the input grid in one go, each get their line of
// derived values; so do the rows appended to them.
TEST_F(DlgFlinnHsue, ThousandsOfPastedRowsEachHaveTheirDerivedLine)
{
    std::string text = "Achsen\r\n";
    for (int row = 0; row < 3000; ++row)
        text += std::to_string(row % 50 + 3) + "\t2\t1\r\n";
    QApplication::clipboard()->setText(QString::fromStdString(text));
    Act("ActPaste")->trigger();
    ASSERT_EQ(Document().GetInputCount(), 3000);
    EXPECT_EQ(Grid->RowCount(), 3002);
    EXPECT_EQ(Display->RowCount(), Grid->RowCount());
    EXPECT_NE(CellText(*Display, 0, 3000), "");
    Act("ActAppend")->trigger();
    EXPECT_EQ(Display->RowCount(), 6002);
    EXPECT_NE(CellText(*Display, 0, 6000), "");
}

TEST_F(DlgFlinnHsue, AnElongationThatRoundsToZeroIsShownWithoutASign)
{
    // The intermediate axis lies just below the mean of the three: E2 is -0.2 %, shown as 0 %.
    AddRow("2000", "997", "500");
    ASSERT_EQ(Display->RowCount(), 3); // with the empty line below the row
    EXPECT_EQ(CellText(*Display, 0, 1), "100");
    EXPECT_EQ(CellText(*Display, 1, 1), " 0");
    EXPECT_EQ(CellText(*Display, 2, 1), "-50");
}

TEST_F(DlgFlinnHsue, DroppedTablesReplaceOrWithCtrlAppend)
{
    AddRow("9", "8", "7");
    const auto drop = [this](const char* AText, Qt::KeyboardModifiers AModifiers)
    {
        auto container = std::make_unique<TDataImportContainer>(AText);
        TDDIMimeData data(std::make_unique<TDDISpreadsheetSelection>(nullptr, std::move(container)));
        return DropAt(Grid->viewport(), data, Grid->CellRect(0, 1).center(), AModifiers);
    };
    // Dropped cells are read as pasted rows are: the title is passed over, a row with a word or
    // a number more than the axes is refused with a word, never read as other axes.
    Dialogs->AnswerButton(QMessageBox::Yes);
    ASSERT_TRUE(drop("Probe\tLang\tMittel\tKurz\r\n1\t2\t3\r\nA\t1\tx\t2\t3\t4\r\n", Qt::ControlModifier));
    ASSERT_EQ(Document().GetInputCount(), 2);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QStringLiteral("Zeile 3 enthält „A 1 x 2 3 4“.")))
        << Dialogs->Calls().back().Text.toStdString();
    // The rows are in no file: replacing them is asked first.
    Dialogs->AnswerButton(QMessageBox::Yes);
    ASSERT_TRUE(drop("4\t2\t1\r\n", Qt::NoModifier));
    ASSERT_EQ(Document().GetInputCount(), 1);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"4", "2", "1"}));
    // Other drags are refused.
    TDDIMimeData other(std::make_unique<TDDIBase>(nullptr, static_cast<TObject*>(nullptr)));
    EXPECT_FALSE(DragOver(Grid->viewport(), other, Grid->CellRect(0, 1).center()).Accepted);
}

TEST_F(DlgFlinnHsue, ClipboardAndFileCommands)
{
    QApplication::clipboard()->setText("Achsen\r\n10\t5\t5\r\n8\t4\t2\r\n");
    EXPECT_TRUE(Act("ActPaste")->isEnabled());
    Act("ActPaste")->trigger();
    EXPECT_EQ(Document().GetInputCount(), 2);
    Act("ActAppend")->trigger();
    EXPECT_EQ(Document().GetInputCount(), 4);
    Document().DeleteRow(3);
    Document().DeleteRow(2);
    Act("ActCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "10\t5\t5\r\n8\t4\t2\r\n");

    QTemporaryDir dir;
    const QString path = dir.filePath("rows.fnd");
    // Without a name Save asks for one.
    EXPECT_TRUE(Act("ActSave")->isEnabled());
    Dialogs->AnswerFileName(path);
    Act("ActSave")->trigger();
    EXPECT_EQ(Document().FileName(), path);
    EXPECT_FALSE(Document().DataIsUnsaved());
    EXPECT_TRUE(Window->windowTitle().contains("rows.fnd"));
    Document().SetFlinnColor(0xFF);
    EXPECT_TRUE(Act("ActSave")->isEnabled());

    // A clone holds the same rows and options, without a name: in no file, it is marked unsaved.
    Act("ActClone")->trigger();
    TDlgFlinnHsue* clone = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<TDlgFlinnHsue*>(widget); window != nullptr && window != Window)
            clone = window;
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->PlotInfo()->GetInputCount(), 2);
    EXPECT_EQ(clone->PlotInfo()->FlinnColor(), 0xFFu);
    EXPECT_TRUE(clone->PlotInfo()->FileName().isEmpty());
    EXPECT_TRUE(clone->PlotInfo()->DataIsUnsaved());
    EXPECT_TRUE(clone->findChild<QAction*>("ActSave")->isEnabled());
    delete clone;

    // New asks first; No keeps everything.
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActNew")->trigger();
    EXPECT_EQ(Document().GetInputCount(), 2);
    Dialogs->AnswerButton(QMessageBox::Yes);
    Act("ActNew")->trigger();
    EXPECT_EQ(Document().GetInputCount(), 0);

    // Open reads the file back.
    Dialogs->AnswerFileName(path);
    Act("ActOpen")->trigger();
    EXPECT_EQ(Document().GetInputCount(), 2);
    EXPECT_EQ(Grid->RowCount(), 4);
}

// A picture opened by mistake is refused; the window keeps its rows, their settings and its file.
TEST_F(DlgFlinnHsue, APictureOpenedByMistakeKeepsTheRowsAndTheSettings)
{
    for (int i = 0; i < 12; ++i)
        AddRow(std::to_string(5 + i).c_str(), "3", "2");
    Document().SetFlinnColor(0xFF);
    QTemporaryDir dir;
    const QString path = dir.filePath("zwoelf.fnd");
    Document().SaveToFile(path);
    const QByteArray before = Document().SaveToBytes();
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString png = dir.filePath("bild.png");
    ASSERT_TRUE(picture.save(png));

    Dialogs->AnswerFileName(png);
    // Through the event loop, as a click on the menu item: its handler shows the error.
    QMetaObject::invokeMethod(Act("ActOpen"), &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(Act("ActOpen"), QEvent::MetaCall);

    ASSERT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_EQ(Dialogs->Calls()[1].Type, mtError);
    EXPECT_TRUE(Dialogs->Calls()[1].Text.contains(png));
    EXPECT_EQ(Document().SaveToBytes(), before);
    EXPECT_EQ(Document().GetInputCount(), 12);
    EXPECT_EQ(Grid->RowCount(), 14);
    EXPECT_EQ(Document().FlinnColor(), 0xFFu);
    EXPECT_EQ(Document().FileName(), path);
    EXPECT_TRUE(Window->windowTitle().startsWith(path + " - "));
}

TEST_F(DlgFlinnHsue, DiagramsExportAtTheirPresetSize)
{
    AddRow("8", "4", "2");
    QTemporaryDir dir;
    TExportParameters parameters;
    parameters.FileName = dir.filePath("flinn.svg");
    parameters.Width = 1000;
    parameters.Height = 1000;
    Dialogs->AnswerExport(parameters);
    Act("ActFlinnSaveAs")->trigger();
    ASSERT_FALSE(Dialogs->Calls().empty());
    EXPECT_TRUE(QFile::exists(parameters.FileName));
    parameters.FileName = dir.filePath("nadai.png");
    Dialogs->AnswerExport(parameters);
    Act("ActHsueSaveAs")->trigger();
    EXPECT_EQ(QImage(parameters.FileName).size(), QSize(1000, 1000));
}

// A window that lived through a language switch shows what one made in the new language shows,
// in the mode it is in; closing with unsaved rows asks first.
TEST_F(DlgFlinnHsue, TextsFollowALanguageSwitchAndClosingAsks)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    Document().SetInputMode(fhimElongationen);
    Window->findChild<QComboBox*>("edFlinnScaling")->setCurrentIndex(fsLogarithmic);
    manager.ChangeLanguage("en");
    QCoreApplication::sendPostedEvents();
    std::unique_ptr<TDlgFlinnHsue> fresh(TDlgBase::CreateForm<TDlgFlinnHsue>());
    fresh->PlotInfo()->SetInputMode(fhimElongationen);
    fresh->PlotInfo()->SetFlinnScaling(fsLogarithmic);
    EXPECT_EQ(WindowTexts(*Window), WindowTexts(*fresh));
    EXPECT_EQ(Display->Column(0).Title, "Long");
    EXPECT_EQ(Window->findChild<QComboBox*>("edFlinnScaling")->currentText(), "Logarithmic");
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();

    Document().SetAchse(0, 1, "10");
    Window->show();
    Dialogs->AnswerButton(QMessageBox::No);
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    Dialogs->AnswerButton(QMessageBox::Yes);
    EXPECT_TRUE(Window->close());
}

// Row 1 typed, Down twice on the empty line below it, then row 2: Down there is refused (beeps),
// so row 2 lands right under row 1, and the file holds the two rows and nothing blank. Down once
// added lines whose editors made blank rows; the file kept them ("";"";""), they came back on
// reopening and the derived values stood beside the wrong rows.
TEST_F(DlgFlinnHsue, DownOnTheEmptyLineIsRefusedAndNoBlankRowIsSaved)
{
    Window->show();
    QTemporaryDir dir;
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const bool german = ALanguage == "de";
            const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
            const auto typed = [german](const char* AText) { return InNotation(AText, german); };
            Act("ActNew")->trigger();
            Grid->setFocus();
            Grid->MoveTo(0, 1);
            TBeepCounter beeps;
            TypeCellsWithTab(*Grid, {typed("5,2"), typed("3,1"), typed("2,0")});
            PressKey(*Grid, Qt::Key_Down);
            PressKey(*Grid, Qt::Key_Down);
            EXPECT_EQ(beeps.Count, 2);
            EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(0, 2));
            TypeCellsWithTab(*Grid, {typed("4,4"), typed("3,3"), typed("2,2")});
            ASSERT_EQ(Document().GetInputCount(), 2);
            EXPECT_EQ(Row(1), (std::vector<std::string>{typed("4,4"), typed("3,3"), typed("2,2")}));

            const QString path = dir.filePath(QString::fromStdString(ALanguage + ".fnd"));
            Dialogs->AnswerFileName(path);
            Act("ActSaveAs")->trigger();
            const QByteArray bytes = FileBytes(path);
            const std::string rows = german ? R"(<Data;2;"5,2";"3,1";"2,0";"4,4";"3,3";"2,2";>)"
                                            : R"(<Data;2;"5.2";"3.1";"2.0";"4.4";"3.3";"2.2";>)";
            EXPECT_TRUE(bytes.contains(rows.c_str())) << bytes.toStdString();

            Act("ActNew")->trigger();
            Dialogs->AnswerFileName(path);
            Act("ActOpen")->trigger();
            ASSERT_EQ(Document().GetInputCount(), 2);
            EXPECT_EQ(Grid->RowCount(), 4) << "the two rows and the empty line below them";
            TEllipsoid second;
            second.SetLangeAchse(4.4);
            second.SetMittlereAchse(3.3);
            second.SetKurzeAchse(2.2);
            EXPECT_EQ(CellText(*Display, 0, 2), Format("%2.0f", {second.GetElongation1() * 100}))
                << "the derived values of row 2 stand beside row 2";
        });
}

// An editor opened on the empty line and closed without a text makes no row; a row emptied after
// it was typed stays in the window but is left out of the file, and blank rows in a file written
// before are left out on opening.
TEST_F(DlgFlinnHsue, BlankRowsAreNeitherMadeNorSavedNorRead)
{
    Window->show();
    Grid->setFocus();
    Grid->MoveTo(0, 1);
    PressKey(*Grid, Qt::Key_F2);
    PressKey(*Grid, Qt::Key_Escape);
    EXPECT_EQ(Document().GetInputCount(), 0);
    TypeText(*Grid, "8");
    PressKey(*Grid, Qt::Key_Backspace);
    PressKey(*Grid, Qt::Key_Return);
    EXPECT_EQ(Document().GetInputCount(), 0) << "typed and erased in one edit, it is no change";
    // A row made and emptied again.
    Grid->MoveTo(0, 1);
    TypeText(*Grid, "8");
    PressKey(*Grid, Qt::Key_Return);
    Grid->MoveTo(0, 1);
    PressKey(*Grid, Qt::Key_F2);
    PressKey(*Grid, Qt::Key_Backspace);
    PressKey(*Grid, Qt::Key_Return);
    EXPECT_EQ(Document().GetInputCount(), 1);

    Dialogs->AnswerButton(QMessageBox::Yes);
    Act("ActNew")->trigger();
    const TLocaleGuard notation(QLocale(QLocale::English, QLocale::UnitedStates));
    Dialogs->AnswerFileName(QStringLiteral(VLT_FIXTURES "/strain/blank-rows.fnd"));
    Act("ActOpen")->trigger();
    ASSERT_EQ(Document().GetInputCount(), 2);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"4.4", "3.3", "2.2"}));
    EXPECT_EQ(Grid->RowCount(), 4);

    // Saved again, the file is the one read without its blank rows.
    Document().SetAchse(2, 1, "");
    QTemporaryDir dir;
    const QString path = dir.filePath("again.fnd");
    Dialogs->AnswerFileName(path);
    Act("ActSaveAs")->trigger();
    QByteArray expected = FileBytes(QStringLiteral(VLT_FIXTURES "/strain/blank-rows.fnd"));
    expected.replace(R"("";"";"";"";"";"";)", "").replace("<Data;4;", "<Data;2;");
    EXPECT_EQ(FileBytes(path), expected);
}

// At the size a new window has, no text is cut, in German and in English.
// With more rows than the window shows, the derived grid scrolls with the input grid, whichever
// of them is scrolled, so that each line stays beside its row.
TEST_F(DlgFlinnHsue, TheDerivedGridScrollsWithTheRows)
{
    for (int row = 0; row < 80; ++row)
        AddRow(std::to_string(row + 3).c_str(), "2", "1");
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    ASSERT_EQ(Display->RowCount(), Grid->RowCount());
    ASSERT_GT(Grid->verticalScrollBar()->maximum(), 0);
    Grid->setFocus();
    Grid->MoveTo(0, 70);
    EXPECT_GT(Grid->rowAt(0), 0);
    EXPECT_EQ(Display->rowAt(0), Grid->rowAt(0));
    Display->verticalScrollBar()->setValue(10);
    EXPECT_EQ(Grid->rowAt(0), Display->rowAt(0));
    Grid->verticalScrollBar()->setValue(Grid->verticalScrollBar()->maximum());
    EXPECT_EQ(Display->rowAt(0), Grid->rowAt(0));
}

// A number typed in the other notation ("4.9" where the decimal separator is ",") is refused at its
// cell, as every grid refuses what it cannot take: a beep, the reason at the cell and the text
// selected to be typed over; Enter, Tab, Down and a click stay in the cell, and Escape gives the old
// text back. It once stood as a text that no row read: the row left the diagrams without a mark.
TEST_F(DlgFlinnHsue, ANumberInTheOtherNotationIsRefusedAtItsCell)
{
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            const char* wrong = notation.Wrong;
            const char* right = notation.Right;
            Document().SetDataIsUnsavedAndSignal(false);
            Act("ActNew")->trigger();
            Grid->setFocus();
            Grid->MoveTo(0, 1);
            TBeepCounter beeps;
            TypeText(*Grid, "10");
            PressKey(*Grid, Qt::Key_Return);
            TypeText(*Grid, wrong);
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down})
            {
                PressKey(*Grid, key);
                ExpectRefusedInCell(*Grid, 1, 1, notation);
            }
            ClickCell(*Grid, 0, 1);
            EXPECT_EQ(Grid->Col(), 1) << "nor does a click leave it";
            EXPECT_EQ(beeps.Count, 4);
            EXPECT_TRUE(FilledRed(*Grid, 1, 1)) << "while it stands, it is marked as no number";
            EXPECT_FALSE(FilledRed(*Grid, 0, 1));

            TypeText(*Grid, right);
            EXPECT_EQ(Grid->RefusalNote(), nullptr) << "typing on takes the note away";
            PressKey(*Grid, Qt::Key_Return);
            TypeText(*Grid, "2");
            PressKey(*Grid, Qt::Key_Return);
            EXPECT_EQ(Row(0), (std::vector<std::string>{"10", right, "2"}));
            EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(0, 2));
            EXPECT_NE(CellText(*Display, 0, 1), "") << "the row gives its ellipsoid";
            EXPECT_EQ(beeps.Count, 4);

            // Escape, also after a refused click closed the editor, gives back the text from before.
            Grid->MoveTo(2, 1);
            TypeText(*Grid, wrong);
            ClickCell(*Grid, 0, 1);
            EXPECT_EQ(beeps.Count, 5);
            PressKey(*Grid, Qt::Key_Escape);
            EXPECT_EQ(Row(0), (std::vector<std::string>{"10", right, "2"}));
            ClickCell(*Grid, 0, 1);
            EXPECT_EQ(Grid->Col(), 0);
            EXPECT_EQ(beeps.Count, 5);
        });
    Document().SetDataIsUnsavedAndSignal(false);
}

TEST(DlgFlinnHsueLayout, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents();
        std::unique_ptr<TDlgFlinnHsue> window(TDlgBase::CreateForm<TDlgFlinnHsue>());
        TPlotInfoFlinnHsue& document = *window->PlotInfo();
        document.ImportData(TDataImportContainer("10\t5\t5\r\n8\t4\t2\r\n12.5\t6\t5\r\n3\t2\t1.5\r\n"), imReplace);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(NoTextIsCut(*window)) << language;
        if (!screenshots.isEmpty())
            window->grab().save(QStringLiteral("%1/flinn-nadai-%2.png").arg(screenshots, language));
        document.SetDataIsUnsavedAndSignal(false);
    }
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}

} // namespace
