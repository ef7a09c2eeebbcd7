#include "UI/Calculator/DlgCalculations.h"

#include "LocaleGuard.h"
#include "Mathematik/Projector.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemBase.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"
#include "i18n/LanguageManager.h"

#include "TestFixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using TPI = TPlotInfoCalculations;

std::unique_ptr<TDDIMimeData> TableDrag(const char* AText)
{
    return std::make_unique<TDDIMimeData>(
        std::make_unique<TDDISpreadsheetSelection>(nullptr, std::make_unique<TDataImportContainer>(AText)));
}

QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lists whose files the tests change behind the window's back: the mode that takes the list,
// its Open and Save as, its file and how rows get into it.
struct TListOfAFile
{
    const char* Name;
    TCalcMode Mode;
    const char* Open;
    const char* SaveAs;
    const char* File;
    std::function<void(TPI&)> Fill;
    std::function<int(TPI&)> Count;
};

class DlgCalculations : public testing::Test
{
protected:
    DlgCalculations() : Window(TDlgBase::CreateForm<TDlgCalculations>()) {}
    void TearDown() override { QApplication::clipboard()->clear(); }

    template <class T> T* Control(const char* AName) const
    {
        auto* control = Window->findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    QAction* Action(const char* AName) const { return Control<QAction>(AName); }
    bool Shown(const char* AName) const { return !Control<QWidget>(AName)->isHidden(); }
    TPI& Model() const { return Window->PlotInfo(); }
    void SetMode(TCalcMode AMode) { Control<QComboBox>("edMode")->setCurrentIndex(AMode); }
    void Paste(const char* AText, const char* AAction)
    {
        QApplication::clipboard()->setText(QString::fromLatin1(AText));
        Action(AAction)->trigger();
    }
    // Runs the action as a click on its menu item does: through the event loop, whose handler
    // shows what the action raises.
    void Run(const char* AAction) { RunIn(*Window, AAction); }
    // Runs the action with AFileName the answer of its file dialog; the dialogs it showed (1: the
    // file dialog alone).
    std::size_t RunWithFile(const char* AAction, const QString& AFileName)
    {
        const std::size_t calls = Dialogs->Calls().size();
        Dialogs->AnswerFileName(AFileName);
        Run(AAction);
        return Dialogs->Calls().size() - calls;
    }
    static void RunIn(TDlgBase& AWindow, const char* AAction)
    {
        auto* action = AWindow.findChild<QAction*>(QString::fromLatin1(AAction));
        ASSERT_NE(action, nullptr) << AAction;
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(action, QEvent::MetaCall);
    }
    // The message asked by the calls since ACalls whose caption is ACaption; null for none.
    const TScriptedDialogService::TCall* Question(std::size_t ACalls, const QString& ACaption) const
    {
        return ::Question(*Dialogs, ACalls, ACaption);
    }
    // Another program writes AContent to AFileName.
    static void WriteElsewhere(const QString& AFileName, const QByteArray& AContent)
    {
        QFile file(AFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(AContent), AContent.size());
    }
    void MouseMove(QWidget* AWidget, QPoint APos)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(AWidget, &event);
    }

    // A Strixel file of the rows in the test's folder.
    QString WriteLin(const char* AName, const char* ARows) const
    {
        const QString fileName = Dir.filePath(QString::fromLatin1(AName));
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(AName) + "\r\n" + ARows);
        return fileName;
    }

    // A list saved to its file and opened from it again: the list holds what the file holds, and
    // the window shows no mark. Returns the file's content.
    QByteArray SaveAndOpen(TDlgBase& AWindow, TPI& AModel, const TListOfAFile& AList, const QString& AFileName)
    {
        AList.Fill(AModel);
        Dialogs->AnswerFileName(AFileName);
        RunIn(AWindow, AList.SaveAs);
        Dialogs->AnswerFileName(AFileName);
        RunIn(AWindow, AList.Open);
        EXPECT_TRUE(AWindow.UnsavedMarker().isEmpty());
        return ReadFile(AFileName);
    }
    // The list in its file in a new window (SaveAndOpen), beside another calculations window
    // shown in the list's mode.
    struct TListInFile
    {
        QString FileName;
        QByteArray Content;
        std::unique_ptr<TDlgCalculations> Other;
    };
    TListInFile ListInFileBesideAnother(const TListOfAFile& AList)
    {
        Window.reset(TDlgBase::CreateForm<TDlgCalculations>());
        Window->show();
        SetMode(AList.Mode);
        TListInFile result{Dir.filePath(QString::fromLatin1(AList.File)), {}, nullptr};
        result.Content = SaveAndOpen(*Window, Model(), AList, result.FileName);
        result.Other.reset(TDlgBase::CreateForm<TDlgCalculations>());
        result.Other->PlotInfo().SetMode(AList.Mode);
        result.Other->show();
        return result;
    }
    // The content with one digit near its end another: the file at the same size.
    static QByteArray OtherDigit(QByteArray AContent)
    {
        // A file the list did not write (a failure before) gets a digit more.
        if (AContent.size() < 3)
            return AContent + '1';
        char& digit = AContent[AContent.size() - 3];
        digit = digit == '1' ? '2' : '1';
        return AContent;
    }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    std::unique_ptr<TDlgCalculations> Window;
};

TEST_F(DlgCalculations, StartsHiddenInTheRotationWithTheModelsValues)
{
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Berechnungen"));
    EXPECT_EQ(Control<QComboBox>("edMode")->count(), 6);
    EXPECT_EQ(Control<QComboBox>("edMode")->currentIndex(), cmRotation);
    EXPECT_EQ(Control<QSpinBox>("edAngle")->value(), 45);
    EXPECT_EQ(Control<QLabel>("lblCaptionLinear")->text(), QStringLiteral("Drehachse"));
    EXPECT_EQ(Control<QLabel>("lblCaptionAngle")->text(), QStringLiteral("Drehwinkel"));
    EXPECT_EQ(Control<TColorBox>("edColorA")->Selected(), Model().ColorA());
    EXPECT_TRUE(Control<QCheckBox>("edDrawNet")->isChecked());
    EXPECT_EQ(Window->Diagramm().RIList().size(), 16u);
    EXPECT_EQ(Control<TDrawGrid>("edListA")->ColCount(), 3);
    EXPECT_EQ(Control<TDrawGrid>("edListResult")->ColCount(), 2);
    EXPECT_EQ(Control<TDrawGrid>("edVectorTriplets")->ColCount(), 10);
}

TEST_F(DlgCalculations, ModesShowTheirControlsAndEnableTheirActions)
{
    struct TCase
    {
        TCalcMode Mode;
        std::vector<const char*> Shown;
        std::vector<const char*> Hidden;
        std::vector<const char*> Enabled;
        std::vector<const char*> Disabled;
    };
    const TCase cases[] = {
        {cmRotation,
         {"edListA", "edListResult", "edAzimut", "edDip", "edAngle"},
         {"edListB", "edVectorTriplets", "edColorAngle", "lblResult", "edPlaneMode", "edTreatLinearAsPlane"},
         {"ActPasteListA", "ActAddToListA", "ActSaveAsResult", "ActSavePlotAs"},
         {"ActPasteListB", "ActAddToListB", "ActPasteVectorList"}},
        {cmPlane,
         {"edVectorTriplets", "edListResult", "edPlaneMode"},
         {"edListA", "edListB", "edAzimut", "edAngle", "lblResult"},
         {"ActCopyVectorList", "ActPasteVectorList", "ActOpenVector", "ActSaveAsVector", "ActCopyListResult"},
         {"ActCopyListA", "ActPasteListA", "ActOpenListB", "ActAddToListA"}},
        {cmCuttingLines,
         {"edListA", "edListB", "edListResult"},
         {"lblResult", "edVectorTriplets"},
         {"ActOpenListB"},
         {}},
        {cmAngleBetweenPlanes,
         {"edListA", "edListB", "lblResult"},
         {"edListResult", "edColorResultLinear"},
         {"ActAddToListB"},
         {"ActCopyListResult", "ActSaveAsResult"}},
        {cmSymmetryplane, {"lblResult", "edColorResultLinear", "edShowResultLinear", "edListResult"}, {}, {}, {}},
        {cmApparentDip,
         {"edListA", "edAngle", "edColorAngle", "edTreatLinearAsPlane"},
         {"edAzimut", "edListB", "edPlaneMode"},
         {},
         {"ActPasteListB"}},
    };
    for (const TCase& c : cases)
    {
        SetMode(c.Mode);
        EXPECT_EQ(Model().Mode(), c.Mode);
        for (const char* name : c.Shown)
            EXPECT_TRUE(Shown(name)) << c.Mode << " " << name;
        for (const char* name : c.Hidden)
            EXPECT_FALSE(Shown(name)) << c.Mode << " " << name;
        for (const char* name : c.Enabled)
            EXPECT_TRUE(Action(name)->isEnabled()) << c.Mode << " " << name;
        for (const char* name : c.Disabled)
            EXPECT_FALSE(Action(name)->isEnabled()) << c.Mode << " " << name;
    }
    EXPECT_EQ(Control<QLabel>("lblCaptionAngle")->text(), QStringLiteral("Profilrichtung"));

    // Placement follows from the order of the columns: what the mode hides takes no room.
    Window->resize(1282, 600);
    Window->show();
    SetMode(cmRotation);
    QCoreApplication::processEvents();
    const auto left = [this](const char* AName) { return Control<QWidget>(AName)->mapTo(Window.get(), QPoint()).x(); };
    const auto right = [this, &left](const char* AName) { return left(AName) + Control<QWidget>(AName)->width(); };
    EXPECT_EQ(left("pnResultList"), right("pnListA") + 10);
    SetMode(cmPlane);
    QCoreApplication::processEvents();
    EXPECT_EQ(left("pnResultList"), right("pnVectors") + 10);
    SetMode(cmAngleBetweenPlanes);
    QCoreApplication::processEvents();
    EXPECT_EQ(left("pnResult"), right("pnListB") + 10);
}

TEST_F(DlgCalculations, PasteAppendAndDropRecomputeOnceAndTheResultGridRefusesDrops)
{
    int plots = 0;
    int cookie = 0;
    Model().PlotHasChanged().RegisterCallback(
        &cookie, [&plots](int, TObject*) { ++plots; }, 0);
    Control<QSpinBox>("edAngle")->setValue(0);
    plots = 0;
    Paste("10\t20\r\n30\t40\r\n50\t60\r\n", "ActPasteListA");
    EXPECT_EQ(plots, 1) << "a paste recomputes and signals once";
    EXPECT_EQ(Model().LinearListA().Count(), 3);
    EXPECT_EQ(Control<TDrawGrid>("edListA")->RowCount(), 5) << "the values and the empty line to type into";
    EXPECT_EQ(Control<TDrawGrid>("edListResult")->RowCount(), 4) << "the result grid follows at once, no line to type";
    EXPECT_EQ(CellText(*Control<TDrawGrid>("edListResult"), 0, 2), "30");
    Paste("70\t80\r\n", "ActAppendListA");
    EXPECT_EQ(Model().LinearListA().Count(), 4);
    EXPECT_EQ(Model().LinearListResult().Count(), 4);
    const std::size_t calls = Dialogs->Calls().size();
    Paste("nothing here", "ActPasteListA");
    EXPECT_EQ(Model().LinearListA().Count(), 4) << "no usable row leaves the list as it was";
    ASSERT_EQ(Dialogs->Calls().size(), calls + 1) << "and the user learns why";
    EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QStringLiteral("„nothing here“")))
        << Dialogs->Calls().back().Text.toStdString();

    // Typing 360 into the angle shows 0 and rotates by 0.
    Control<QSpinBox>("edAngle")->setValue(360);
    EXPECT_EQ(Control<QSpinBox>("edAngle")->value(), 0);
    EXPECT_EQ(Model().Angle(), 0);

    Window->resize(1282, 600);
    Window->show();
    QCoreApplication::processEvents();
    TDrawGrid& listA = *Control<TDrawGrid>("edListA");
    plots = 0;
    Dialogs->AnswerButton(QMessageBox::Yes); // the rows pasted above are in no file
    ASSERT_TRUE(DropAt(listA.viewport(), *TableDrag("100\t10\r\n200\t20"), listA.CellRect(0, 1).center()));
    ASSERT_TRUE(DropAt(listA.viewport(), *TableDrag("300\t30"), listA.CellRect(0, 1).center(), Qt::ControlModifier));
    EXPECT_EQ(plots, 2);
    EXPECT_EQ(Model().LinearListA().Count(), 3);
    EXPECT_EQ(listA.RowCount(), 5);
    ClickCell(listA, 2, 3);
    EXPECT_EQ(Model().LinearListA().Count(), 2);
    EXPECT_EQ(listA.RowCount(), 4) << "a Delete of the last value leaves the empty line below";
    TDrawGrid& result = *Control<TDrawGrid>("edListResult");
    EXPECT_FALSE(DropAt(result.viewport(), *TableDrag("1\t2"), result.CellRect(0, 1).center()));
    EXPECT_EQ(Model().LinearListResult().Count(), 2);
    Model().PlotHasChanged().UnregisterCallback(&cookie, 0);
}

TEST_F(DlgCalculations, ListsAndTripletsGoThroughClipboardAndFiles)
{
    SetMode(cmPlane);
    QApplication::clipboard()->setText(QString::fromStdString(
        Format("0\t0\t0\t1\t0\t0\t0\t1\t0\r\n%s\t0\t0\t1\t0\t0\t0\t1\t0", {FloatToStr(0.5, LocaleFormatSettings())})));
    Action("ActPasteVectorList")->trigger();
    ASSERT_EQ(Model().VectorTripletList().Count(), 2);
    EXPECT_EQ(Model().VectorTripletList().Items(1).A.X, 0.5);
    EXPECT_EQ(Control<TDrawGrid>("edVectorTriplets")->RowCount(), 4);
    EXPECT_EQ(Model().LinearListResult().Count(), 2);

    const QString vec = Dir.filePath(QStringLiteral("punkte.vec"));
    Dialogs->AnswerFileName(vec);
    Action("ActSaveAsVector")->trigger();
    EXPECT_EQ(Dialogs->Calls().back().File.DefaultExt, QStringLiteral("vec"));
    Dialogs->AnswerFileName(vec);
    const int results = Model().LinearListResult().Count();
    Action("ActOpenVectorAppend")->trigger();
    EXPECT_EQ(Model().LinearListResult().Count(), results + 2);
    EXPECT_EQ(Model().VectorTripletList().Count(), 4);
    EXPECT_EQ(Control<TDrawGrid>("edVectorTriplets")->RowCount(), 6);
    Action("ActCopyVectorList")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), 4);

    const QString lin = Dir.filePath(QStringLiteral("ergebnis.lin"));
    Dialogs->AnswerFileName(lin);
    Action("ActSaveAsResult")->trigger();
    EXPECT_TRUE(ReadFile(lin).startsWith("ergebnis.lin\r\n")) << "the title line is the file's name";

    SetMode(cmCuttingLines);
    int plots = 0;
    int cookie = 0;
    Model().PlotHasChanged().RegisterCallback(
        &cookie, [&plots](int, TObject*) { ++plots; }, 0);
    Dialogs->AnswerFileName(lin);
    Action("ActOpenListA")->trigger();
    EXPECT_EQ(plots, 1) << "a file recomputes and signals once";
    Model().PlotHasChanged().UnregisterCallback(&cookie, 0);
    EXPECT_EQ(Model().LinearListA().Count(), 4);
    EXPECT_EQ(Control<TDrawGrid>("edListA")->RowCount(), 6);
    Dialogs->AnswerFileName(lin);
    Action("ActOpenListBAppend")->trigger();
    EXPECT_EQ(Model().LinearListB().Count(), 4);
    Action("ActCopyListB")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\t")), 4);
    Dialogs->AnswerCancel();
    Action("ActOpenListB")->trigger();
    EXPECT_EQ(Model().LinearListB().Count(), 4) << "a cancelled dialog changes nothing";
}

// A list holds the decimals it is given, in either notation: the grid shows them, the rotation
// computes with them, a copy and a file keep them, and the list read back from either computes
// what it computed before. Copy once gave "125 21" and the file "125,21" for 125.4/20.6, and the
// reopened list rotated to other results.
TEST_F(DlgCalculations, DecimalAnglesAreShownCopiedAndSavedAsTheListHoldsThem)
{
    SetMode(cmRotation);
    Model().SetDrehachse(TLinear::Create(90, 0));
    Model().SetAngle(30);
    const std::vector<TLinear> given = {TLinear::Create(125.4, 20.6), TLinear::Create(300, 10.25)};
    const auto holdsGiven = [this, &given]
    {
        const auto& list = Model().LinearListA().List();
        return list.size() == given.size() && list[0].Alpha() == 125.4 && list[0].Phi() == 20.6 &&
               list[1].Alpha() == 300 && list[1].Phi() == 10.25;
    };
    for (const bool german : {false, true})
    {
        const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
        const auto local = [german](const char* AText)
        { return german ? QString::fromLatin1(AText).replace('.', ',') : QString::fromLatin1(AText); };
        QApplication::clipboard()->setText(local("125.4\t20.6\r\n300\t10.25\r\n"));
        Run("ActPasteListA");
        ASSERT_TRUE(holdsGiven());
        const std::vector<TLinear> rotated = Model().LinearListResult().List();
        ASSERT_EQ(rotated.size(), 2u);
        EXPECT_EQ(rotated[0], TLinear::Create(111, 35)) << "computed with the decimals";

        auto* grid = Control<TDrawGrid>("edListA");
        EXPECT_EQ(QString::fromStdString(CellText(*grid, 0, 1)), local("125.4"));
        EXPECT_EQ(QString::fromStdString(CellText(*grid, 1, 2)), local("10.25"));

        Run("ActCopyListA");
        const QString copied = QApplication::clipboard()->text();
        EXPECT_EQ(copied, local("125.4\t20.6\r\n300\t10.25\r\n"));

        const QString lin = Dir.filePath(QStringLiteral("a.lin"));
        Dialogs->AnswerFileName(lin);
        Run("ActSaveAsListA");
        EXPECT_EQ(ReadFile(lin), QByteArray("a.lin\r\n125.4,20.6\r\n300,10.25\r\n")) << "files use \".\"";

        Model().LinearListA().Clear();
        Dialogs->AnswerFileName(lin);
        Run("ActOpenListA");
        EXPECT_TRUE(holdsGiven());
        EXPECT_EQ(Model().LinearListResult().List(), rotated);

        Model().LinearListA().Clear();
        QApplication::clipboard()->setText(copied);
        Run("ActPasteListA");
        EXPECT_TRUE(holdsGiven());
        EXPECT_EQ(Model().LinearListResult().List(), rotated);
    }
}

// Open into a list asks before it replaces rows the user typed and saved nowhere. A file without
// values, such as another window's document under a list's extension, is refused with what it
// holds; the list keeps its rows. Rows in a file are replaced without a question.
TEST_F(DlgCalculations, OpenAsksBeforeReplacingTypedRowsAndRefusesAFileWithoutValues)
{
    SetMode(cmCuttingLines);
    TDrawGrid& grid = *Control<TDrawGrid>("edListA");
    ClickCell(grid, 0, 1);
    TypeCellsWithTab(grid, {"120", "30"});
    const std::vector<TLinear> typed{TLinear::Create(120, 30)};
    ASSERT_EQ(Model().LinearListA().List(), typed);

    Dialogs->AnswerButton(QMessageBox::No);
    Run("ActOpenListA");
    ASSERT_EQ(Dialogs->Calls().size(), 1u) << "no file dialog after No";
    EXPECT_EQ(Dialogs->Calls()[0].Type, mtConfirmation);
    EXPECT_EQ(Model().LinearListA().List(), typed);

    QFile flinn(QStringLiteral(VLT_FIXTURES "/strain/example.fnd"));
    ASSERT_TRUE(flinn.open(QIODevice::ReadOnly));
    const QString foreign = Dir.filePath(QStringLiteral("flinn.lin"));
    ASSERT_TRUE(flinn.copy(foreign));
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const std::size_t before = Dialogs->Calls().size();
            Dialogs->AnswerButton(QMessageBox::Yes);
            Dialogs->AnswerFileName(foreign);
            Run("ActOpenListA");
            ASSERT_EQ(Dialogs->Calls().size(), before + 3) << "question, file dialog, message";
            const QString message = Dialogs->Calls().back().Text;
            EXPECT_TRUE(message.contains(foreign)) << message.toStdString();
            EXPECT_TRUE(message.contains(ALanguage == "de" ? QStringLiteral("„Flinn-/Nadai-Diagramm“")
                                                           : QStringLiteral("“Flinn / Nadai diagram”")))
                << message.toStdString();
            EXPECT_EQ(Model().LinearListA().List(), typed);
            EXPECT_EQ(CellText(grid, 0, 1), "120");
        });

    const QString saved = Dir.filePath(QStringLiteral("a.lin"));
    Dialogs->AnswerFileName(saved);
    Run("ActSaveAsListA");
    QFile other(Dir.filePath(QStringLiteral("b.lin")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("b.lin\r\n10,20\r\n");
    other.close();
    EXPECT_EQ(RunWithFile("ActOpenListA", other.fileName()), 1u) << "the file dialog alone";
    EXPECT_EQ(Model().LinearListA().List(), std::vector<TLinear>{TLinear::Create(10, 20)});
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// What is typed into the list's grid and cannot be taken yet (a dip beyond 90 on a stored row, a
// row with its azimuth only) is a change the list's file does not hold: Open, paste and drop
// that replace the list ask first, as every other window's commands do, and No keeps the typing.
// Typing in another list's grid asks nothing.
TEST_F(DlgCalculations, ReplacingAListAsksForTypingItsGridCouldNotTake)
{
    const QString fileName = WriteLin("a.lin", "10,20\r\n");
    // A window whose list A holds the file's row.
    const auto listInFile = [&]
    {
        Window.reset(TDlgBase::CreateForm<TDlgCalculations>());
        Window->show();
        SetMode(cmCuttingLines);
        Dialogs->AnswerFileName(fileName);
        Run("ActOpenListA");
        ASSERT_EQ(Model().LinearListA().Count(), 1);
    };
    struct TCase
    {
        const char* Name;
        int Col;
        int Row;
        const char* Typed;
    };
    for (const TCase& Case :
         {TCase{"refused dip of a stored row", 1, 1, "120"}, TCase{"row with its azimuth only", 0, 2, "90"}})
    {
        SCOPED_TRACE(Case.Name);
        listInFile();
        TDrawGrid& grid = *Control<TDrawGrid>("edListA");
        ClickCell(grid, Case.Col, Case.Row);
        TypeText(grid, Case.Typed);
        for (const char* command : {"ActOpenListA", "ActPasteListA"})
        {
            SCOPED_TRACE(command);
            QApplication::clipboard()->setText(QStringLiteral("50\t60\r\n"));
            const std::size_t before = Dialogs->Calls().size();
            Dialogs->AnswerButton(QMessageBox::No);
            Run(command);
            ASSERT_EQ(Dialogs->Calls().size(), before + 1);
            EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Daten wurden verändert."));
            EXPECT_EQ(Model().LinearListA().List(), std::vector<TLinear>{TLinear::Create(10, 20)});
            EXPECT_TRUE(grid.HoldsTypedInput()) << "the typing stays";
        }
    }

    listInFile();
    ClickCell(*Control<TDrawGrid>("edListB"), 0, 1);
    TypeText(*Control<TDrawGrid>("edListB"), "90");
    EXPECT_EQ(RunWithFile("ActOpenListA", fileName), 1u) << "the file dialog alone";
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// An Open that replaced the list leaves it as the file holds it: Open again asks nothing. It once
// asked "Daten wurden verändert" after the list had been replaced by a file.
TEST_F(DlgCalculations, ListReplacedByAFileIsCleanEvenWhenItsRowsWereInNoFileBefore)
{
    SetMode(cmCuttingLines);
    const QString fileName = WriteLin("a.lin", "10,20\r\n30,40\r\n");
    TDrawGrid& grid = *Control<TDrawGrid>("edListA");
    ClickCell(grid, 0, 1);
    TypeCellsWithTab(grid, {"120", "30"});

    Dialogs->AnswerButton(QMessageBox::Yes);
    Dialogs->AnswerFileName(fileName);
    Run("ActOpenListA");
    ASSERT_EQ(Model().LinearListA().Count(), 2);
    EXPECT_TRUE(Window->UnsavedMarker().isEmpty()) << "the list is the file's";

    EXPECT_EQ(RunWithFile("ActOpenListA", fileName), 1u) << "the file dialog alone";
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// Rows in no file, typed with or without Return, mark the caption; the window's close button
// asks before they are lost, and No keeps window and rows. Rows in a file close without a word.
TEST_F(DlgCalculations, CloseAsksBeforeRowsInNoFileAreLost)
{
    Window->show();
    SetMode(cmCuttingLines);
    const QString caption = Window->windowTitle();
    TDrawGrid& grid = *Control<TDrawGrid>("edListA");
    ClickCell(grid, 0, 1);
    TypeCellsWithTab(grid, {"90", "30"});
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* - ") + caption);
    ClickCell(grid, 0, 2);
    TypeCellsWithTab(grid, {"180"});
    TypeText(grid, "45");

    // Close is in the File menu, as in every window.
    auto* file = Window->findChild<QMenu*>(QStringLiteral("mnDatei"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->actions(), QList<QAction*>{Window->findChild<QAction*>(QStringLiteral("ActClose"))});
    Dialogs->AnswerButton(QMessageBox::No);
    Run("ActClose");
    EXPECT_TRUE(Window->isVisible());
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Type, mtConfirmation);
    const std::vector<TLinear> typed{TLinear::Create(90, 30), TLinear::Create(180, 45)};
    EXPECT_EQ(Model().LinearListA().List(), typed) << "the row typed without Return is taken, not lost";

    // Saved, the rows are in a file: no mark, no question. Rows in list B count as well.
    Dialogs->AnswerFileName(Dir.filePath(QStringLiteral("a.lin")));
    Run("ActSaveAsListA");
    EXPECT_EQ(Window->windowTitle(), caption);
    // Every command takes the row under the grid's cursor again: written back as it was, it is
    // no change.
    Run("ActCopyListA");
    EXPECT_EQ(Window->windowTitle(), caption);
    Model().LinearListB().Add(TLinear::Create(10, 10));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* - ") + caption);
    Dialogs->AnswerButton(QMessageBox::Yes);
    EXPECT_TRUE(Window->close());
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Dialogs->Calls().size(), 3u) << "question, save dialog, question";

    Window->show();
    Dialogs->AnswerFileName(Dir.filePath(QStringLiteral("b.lin")));
    Run("ActSaveAsListB");
    EXPECT_TRUE(Window->close()) << "every list is in a file";
    EXPECT_EQ(Dialogs->Calls().size(), 4u);
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// A list is in its file only while the file holds it: the program writing that file for another
// list (of this window or another) takes the list out of it, so the caption marks it and Close
// asks. The list that writes the file is in it.
TEST_F(DlgCalculations, AListWhoseFileIsWrittenForAnotherListIsInNoFile)
{
    Window->show();
    SetMode(cmCuttingLines);
    const QString caption = Window->windowTitle();
    Model().LinearListA().Add(TLinear::Create(90, 30));
    Model().LinearListB().Add(TLinear::Create(10, 10));
    const QString fileName = Dir.filePath(QStringLiteral("a.lin"));
    Dialogs->AnswerFileName(fileName);
    Run("ActSaveAsListA");
    Dialogs->AnswerFileName(Dir.filePath(QStringLiteral("b.lin")));
    Run("ActSaveAsListB");
    ASSERT_EQ(Window->windowTitle(), caption);

    Dialogs->AnswerFileName(fileName);
    Run("ActSaveAsListB");
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* - ") + caption) << "list A is in no file now";
    Dialogs->AnswerButton(QMessageBox::No);
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Daten in keiner Datei mehr"))
        << "the question says the file was written since";

    // List B wrote the file since list A did: list A's save asks first.
    Dialogs->AnswerFileName(fileName);
    Dialogs->AnswerButton(TDlgBase::btnOverwrite);
    Run("ActSaveAsListA");
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* - ") + caption) << "and list B no more";
    std::unique_ptr<TDlgCalculations> other(TDlgBase::CreateForm<TDlgCalculations>());
    other->PlotInfo().LinearListA().Add(TLinear::Create(1, 2));
    Dialogs->AnswerFileName(Dir.filePath(QStringLiteral("b2.lin")));
    Run("ActSaveAsListB");
    ASSERT_EQ(Window->windowTitle(), caption);
    Dialogs->AnswerFileName(fileName);
    other->findChild<QAction*>(QStringLiteral("ActSaveAsListA"))->trigger();
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* - ") + caption) << "another window's list";
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    other->PlotInfo().LinearListA().Clear();
}

const TListOfAFile CListsOfFiles[] = {
    {"list A", cmCuttingLines, "ActOpenListA", "ActSaveAsListA", "a.lin",
     [](TPI& AModel)
     {
         AModel.LinearListA().Add(TLinear::Create(10, 20));
         AModel.LinearListA().Add(TLinear::Create(200, 45));
     },
     [](TPI& AModel) { return AModel.LinearListA().Count(); }},
    {"list B", cmCuttingLines, "ActOpenListB", "ActSaveAsListB", "b.lin",
     [](TPI& AModel) { AModel.LinearListB().Add(TLinear::Create(30, 40)); },
     [](TPI& AModel) { return AModel.LinearListB().Count(); }},
    {"triplets", cmPlane, "ActOpenVector", "ActSaveAsVector", "p.vec",
     [](TPI& AModel) {
         AModel.VectorTripletList().Add(TVectorTriplet::Create({0, 0, 0}, {1, 0, 0.5}, {0, 1, 0.25}));
     },
     [](TPI& AModel) { return AModel.VectorTripletList().Count(); }},
};

// A list's save over its file, which another program (at the same size or another) or another
// window changed since the list read or wrote it, asks as every window does: Cancel leaves the
// file as the other wrote it, Save as writes elsewhere, Overwrite writes the list. A save over
// the list's own last save asks nothing. Every list of the window keeps its own file.
TEST_F(DlgCalculations, ASaveAsksBeforeItOverwritesWhatChangedTheListsFile)
{
    for (const TListOfAFile& List : CListsOfFiles)
    {
        SCOPED_TRACE(List.Name);
        const TListInFile inFile = ListInFileBesideAnother(List);
        const QString& fileName = inFile.FileName;
        const QByteArray& mine = inFile.Content;
        TDlgCalculations& other = *inFile.Other;

        struct TChange
        {
            const char* Name;
            std::function<void()> Write;
        };
        const TChange changes[] = {
            {"another program, same size", [&] { WriteElsewhere(fileName, OtherDigit(mine)); }},
            {"another program, longer", [&] { WriteElsewhere(fileName, mine + mine); }},
            {"another window",
             [&]
             {
                 Dialogs->AnswerFileName(fileName);
                 Dialogs->AnswerButton(TDlgBase::btnOpenAnyway);
                 RunIn(other, List.Open);
                 List.Fill(other.PlotInfo());
                 Dialogs->AnswerFileName(fileName);
                 RunIn(other, List.SaveAs);
             }},
        };
        for (const TChange& Change : changes)
        {
            SCOPED_TRACE(Change.Name);
            Change.Write();
            const QByteArray theirs = ReadFile(fileName);
            ASSERT_NE(theirs, mine);

            std::size_t calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(fileName);
            Dialogs->AnswerButton(QMessageBox::Cancel);
            Run(List.SaveAs);
            const auto* asked = Question(calls, QStringLiteral("Datei wurde geändert"));
            ASSERT_NE(asked, nullptr);
            EXPECT_TRUE(asked->Text.contains(fileName)) << asked->Text.toStdString();
            EXPECT_EQ(asked->ButtonCaptions,
                      (QStringList{QStringLiteral("Überschreiben"), QStringLiteral("Speichern unter..."),
                                   QStringLiteral("Abbrechen")}));
            EXPECT_EQ(ReadFile(fileName), theirs) << "cancelled";

            calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(fileName);
            Dialogs->AnswerButton(TDlgBase::btnOverwrite);
            Run(List.SaveAs);
            EXPECT_NE(Question(calls, QStringLiteral("Datei wurde geändert")), nullptr);
            EXPECT_EQ(ReadFile(fileName), mine) << "the list as it was stored";
            EXPECT_TRUE(Window->UnsavedMarker().isEmpty());

            EXPECT_EQ(RunWithFile(List.SaveAs, fileName), 1u) << "the file dialog alone";
            EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        }

        WriteElsewhere(fileName, mine + mine);
        const QString copy = Dir.filePath(QStringLiteral("kopie-") + QString::fromLatin1(List.File));
        const std::size_t calls = Dialogs->Calls().size();
        Dialogs->AnswerFileName(fileName);
        Dialogs->AnswerButton(TDlgBase::btnSaveAs);
        Dialogs->AnswerFileName(copy);
        Run(List.SaveAs);
        EXPECT_NE(Question(calls, QStringLiteral("Datei wurde geändert")), nullptr);
        EXPECT_EQ(ReadFile(fileName), mine + mine) << "saved as another file";
        EXPECT_TRUE(QFileInfo::exists(copy));
        EXPECT_TRUE(Window->UnsavedMarker().isEmpty()) << "the list is in the copy";
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    }
}

// A list is in its file only while the file holds it: another program that changed the file
// since the list read or wrote it, at the same size too, takes the list out of it. Close and the
// main window's Quit find that out, mark the window and ask; an unchanged file asks nothing.
TEST_F(DlgCalculations, CloseAndQuitAskWhenAnotherProgramChangedAListsFile)
{
    for (const TListOfAFile& List : CListsOfFiles)
    {
        SCOPED_TRACE(List.Name);
        const TListInFile inFile = ListInFileBesideAnother(List);
        const QString& fileName = inFile.FileName;
        const QByteArray theirs = OtherDigit(inFile.Content);
        EXPECT_FALSE(Window->HoldsDataInNoFile()) << "unchanged: Quit asks nothing";
        std::size_t calls = Dialogs->Calls().size();
        EXPECT_TRUE(Window->close()) << "unchanged: Close asks nothing";
        EXPECT_EQ(Dialogs->Calls().size(), calls);
        Window->show();

        WriteElsewhere(fileName, theirs);
        EXPECT_TRUE(Window->HoldsDataInNoFile()) << "Quit asks";
        EXPECT_FALSE(Window->UnsavedMarker().isEmpty());
        calls = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        EXPECT_FALSE(Window->close());
        EXPECT_NE(Question(calls, QStringLiteral("Daten in keiner Datei mehr")), nullptr);

        // Written again by the list, then changed behind its back: Close finds it on its own.
        Dialogs->AnswerFileName(fileName);
        Dialogs->AnswerButton(TDlgBase::btnOverwrite);
        Run(List.SaveAs);
        ASSERT_TRUE(Window->UnsavedMarker().isEmpty());
        WriteElsewhere(fileName, ReadFile(fileName) + "\r\n");
        calls = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        EXPECT_FALSE(Window->close());
        const auto* asked = Question(calls, QStringLiteral("Daten in keiner Datei mehr"));
        ASSERT_NE(asked, nullptr) << "the question says what became of the file";
        EXPECT_TRUE(asked->Text.contains(fileName)) << asked->Text.toStdString();
        EXPECT_TRUE(Window->isVisible());
        Dialogs->AnswerButton(QMessageBox::Yes);
        EXPECT_TRUE(Window->close());
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    }
}

// Open into a list replaces its rows, which another program took out of its file by changing
// the file behind the list's back: it asks first, as Close does, and No keeps the rows.
TEST_F(DlgCalculations, OpenIntoAListAsksWhenAnotherProgramChangedItsFile)
{
    for (const TListOfAFile& List : CListsOfFiles)
    {
        SCOPED_TRACE(List.Name);
        const TListInFile inFile = ListInFileBesideAnother(List);
        const int count = List.Count(Model());
        WriteElsewhere(inFile.FileName, OtherDigit(inFile.Content));
        const std::size_t calls = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        Run(List.Open);
        EXPECT_NE(Question(calls, QStringLiteral("Daten in keiner Datei mehr")), nullptr);
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        EXPECT_EQ(Dialogs->Calls().size(), calls + 1) << "no file dialog";
        EXPECT_EQ(List.Count(Model()), count);
        EXPECT_FALSE(Window->UnsavedMarker().isEmpty());
    }
}

// Open of a file that a list of another window shows says so and offers that window, as every
// window's Open does: switching and Cancel open nothing, Open anyway opens it. Rows appended from
// it, and another list of the same window, leave the file where it is shown and ask nothing.
TEST_F(DlgCalculations, OpenOfAFileAnotherWindowsListShowsOffersThatWindow)
{
    for (const TListOfAFile& List : CListsOfFiles)
    {
        SCOPED_TRACE(List.Name);
        TListInFile inFile = ListInFileBesideAnother(List);
        const QString& fileName = inFile.FileName;
        TDlgCalculations& second = *inFile.Other;

        for (const QMessageBox::StandardButton answer : {TDlgBase::btnSwitchToWindow, QMessageBox::Cancel})
        {
            const std::size_t calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(fileName);
            Dialogs->AnswerButton(answer);
            RunIn(second, List.Open);
            const auto* asked = Question(calls, QStringLiteral("Datei ist bereits geöffnet"));
            ASSERT_NE(asked, nullptr);
            EXPECT_TRUE(asked->Text.contains(fileName)) << asked->Text.toStdString();
            EXPECT_TRUE(asked->Text.contains(Window->BaseCaption())) << asked->Text.toStdString();
            EXPECT_EQ(List.Count(second.PlotInfo()), 0) << "nothing opened";
        }
        Dialogs->AnswerFileName(fileName);
        Dialogs->AnswerButton(TDlgBase::btnOpenAnyway);
        RunIn(second, List.Open);
        EXPECT_GT(List.Count(second.PlotInfo()), 0);
        EXPECT_TRUE(second.UnsavedMarker().isEmpty()) << "the list is the file's";

        const std::string append = std::string(List.Open) + "Append";
        EXPECT_EQ(RunWithFile(append.c_str(), fileName), 1u) << "the file dialog alone";
        inFile.Other.reset();
        if (List.Mode == cmCuttingLines)
        {
            const char* otherList = List.Open == std::string("ActOpenListA") ? "ActOpenListB" : "ActOpenListA";
            EXPECT_EQ(RunWithFile(otherList, fileName), 1u) << "another list of the window: the file dialog alone";
        }
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    }
}

// The table editor shows list files as cells but never writes them: neither can overwrite what
// the other saves. Its Open of a file a list shows, and a list's Open of the file the editor
// shows, open without a question.
TEST_F(DlgCalculations, ListsAndTheTableEditorOpenEachOtherSFilesWithoutAQuestion)
{
    const TListInFile inFile = ListInFileBesideAnother(CListsOfFiles[0]);
    std::unique_ptr<TDlgSpreadSheet> editor(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
    editor->show();
    std::size_t calls = Dialogs->Calls().size();
    Dialogs->AnswerFileName(inFile.FileName);
    RunIn(*editor, "ActFileOpen");
    EXPECT_EQ(Dialogs->Calls().size(), calls + 1) << "the file dialog alone";
    EXPECT_EQ(editor->FileName(), inFile.FileName);

    const QString shown = WriteLin("t.lin", "5,6\r\n");
    Dialogs->AnswerFileName(shown);
    RunIn(*editor, "ActFileOpen");
    ASSERT_EQ(editor->FileName(), shown);
    calls = Dialogs->Calls().size();
    Dialogs->AnswerFileName(shown);
    RunIn(*inFile.Other, "ActOpenListA");
    EXPECT_EQ(Dialogs->Calls().size(), calls + 1) << "the file dialog alone";
    EXPECT_EQ(inFile.Other->PlotInfo().LinearListA().Count(), 1);
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// The window's Open and Save as keys act on the list being worked in: the one whose grid has or
// last had the focus, else the first list the mode takes. Ctrl+Shift+S saves as well.
TEST_F(DlgCalculations, CalculationsKeysActOnTheListWorkedIn)
{
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    SetMode(cmCuttingLines);
    const QString fileName = WriteLin("b.lin", "10,20\r\n");
    const std::vector<TLinear> fromFile{TLinear::Create(10, 20)};
    const auto press = [this](const char* AKeys)
    {
        const QKeyCombination key = QKeySequence(QString::fromLatin1(AKeys))[0];
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Window.get(), key.key(),
                        key.keyboardModifiers());
    };

    Control<QComboBox>("edMode")->setFocus();
    Dialogs->AnswerFileName(fileName);
    press("Ctrl+O");
    EXPECT_EQ(Model().LinearListA().List(), fromFile) << "before any list had the focus: list A";

    Control<TDrawGrid>("edListB")->setFocus();
    Dialogs->AnswerFileName(fileName);
    press("Ctrl+O");
    EXPECT_EQ(Model().LinearListB().List(), fromFile);

    Model().LinearListA().Add(TLinear::Create(200, 30));
    Model().LinearListB().Add(TLinear::Create(100, 60));
    ASSERT_NE(Model().LinearListResult().Count(), Model().LinearListA().Count());
    Control<TDrawGrid>("edListResult")->setFocus();
    Control<QComboBox>("edMode")->setFocus();
    for (const char* keys : {"Ctrl+S", "Ctrl+Shift+S"})
    {
        SCOPED_TRACE(keys);
        const QString saved = Dir.filePath(QString::fromLatin1(keys).remove('+') + QStringLiteral(".lin"));
        Dialogs->AnswerFileName(saved);
        press(keys);
        EXPECT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::SaveFile);
        // The result list was worked in last.
        EXPECT_EQ(ReadFile(saved).count("\r\n"), 1 + Model().LinearListResult().Count());
    }

    SetMode(cmPlane);
    Control<QComboBox>("edMode")->setFocus();
    Dialogs->AnswerCancel();
    press("Ctrl+O");
    EXPECT_EQ(Dialogs->Calls().back().File.Filter.contains(QStringLiteral("*.vec")), true)
        << "list A is not taken in this mode: the triplets";
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

TEST_F(DlgCalculations, TrackerReadsTheNetAsDrawnAndAddsToTheLists)
{
    SetMode(cmCuttingLines);
    auto* box = Control<QWidget>("pbPlot");
    box->resize(400, 300);
    const TNetGeometry net = NetGeometry(400, 300);
    MouseMove(box, {net.Center.X + net.Radius, net.Center.Y});
    EXPECT_EQ(Control<QLabel>("lblTracker")->text(), QString::fromUtf8("Linear: 90/0   Fläche: 270/90"));
    Action("ActAddToListA")->trigger();
    Action("ActAddToListB")->trigger();
    ASSERT_EQ(Model().LinearListA().Count(), 1);
    EXPECT_EQ(Model().LinearListA().Items(0), TLinear::Create(90, 0));
    EXPECT_EQ(Model().LinearListB().Count(), 1);
    EXPECT_EQ(Control<TDrawGrid>("edListA")->RowCount(), 3);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box, &leave);
    EXPECT_EQ(Control<QLabel>("lblTracker")->text(), QString());
    box->resize(40, 30);
    MouseMove(box, {20, 15});
    EXPECT_EQ(Control<QLabel>("lblTracker")->text(), QString()) << "no net, no read-out";
}

TEST_F(DlgCalculations, ControlsReachTheModelAndResultsAreShown)
{
    Control<QComboBox>("edSphere")->setCurrentIndex(stUpper);
    EXPECT_EQ(Window->Projector().SphereType(), stUpper);
    Control<QComboBox>("edProjection")->setCurrentIndex(ptOrthographic);
    EXPECT_EQ(Window->Projector().ProjectionType(), ptOrthographic);
    Control<QSpinBox>("edAzimut")->setValue(120);
    Control<QSpinBox>("edDip")->setValue(30);
    EXPECT_EQ(Model().Drehachse(), TLinear::Create(120, 30));
    Control<QCheckBox>("edShowA")->setChecked(false);
    EXPECT_FALSE(Model().ShowA());
    Control<TColorBox>("edColorB")->SetSelected(0x00FF00);
    EXPECT_EQ(Model().ColorB(), 0x00FF00u);
    Control<QCheckBox>("edDrawNet")->setChecked(false);
    EXPECT_FALSE(Model().DrawNet());

    SetMode(cmAngleBetweenPlanes);
    Paste("0\t30\r\n", "ActPasteListA");
    Paste("0\t60\r\n", "ActPasteListB");
    EXPECT_EQ(Control<QLabel>("lblResult")->text(),
              QString::fromStdString(Format("Mittlerer Winkel: %.1f°", {30.0}, LocaleFormatSettings())));
    SetMode(cmSymmetryplane);
    EXPECT_TRUE(Control<QLabel>("lblResult")->text().startsWith(QStringLiteral("Symmetrieebene: (")));

    SetMode(cmApparentDip);
    const auto drawn = [this](int AItem) { return Model().RenderItems()[std::size_t(AItem)]->GetActive(); };
    Control<QCheckBox>("edShowA")->setChecked(true);
    Control<QCheckBox>("edTreatLinearAsPlane")->setChecked(true);
    EXPECT_EQ(Model().PlaneMode(), TPI::pmCircle);
    EXPECT_TRUE(drawn(TPI::idxGrossA)) << "the planes of list A as great circles";
    EXPECT_TRUE(drawn(TPI::idxLinearA)) << "besides their dip lines";
    Control<QCheckBox>("edTreatLinearAsPlane")->setChecked(false);
    EXPECT_EQ(Model().PlaneMode(), TPI::pmPolar);
    EXPECT_FALSE(drawn(TPI::idxGrossA));
    EXPECT_TRUE(drawn(TPI::idxLinearA));
    EXPECT_FALSE(drawn(TPI::idxPolarA)) << "no poles in this mode";
    SetMode(cmCuttingLines);
    Control<QAbstractButton>("rbBoth")->click();
    EXPECT_EQ(Model().PlaneMode(), TPI::pmBoth);

    const QString picture = Dir.filePath(QStringLiteral("netz.png"));
    Dialogs->AnswerExport({picture, 1000, 1000, dkColor, false});
    Action("ActSavePlotAs")->trigger();
    EXPECT_EQ(QImage(picture).size(), QSize(1000, 1000));
}

TEST_F(DlgCalculations, NoTextIsCutInEitherLanguage)
{
    Paste("120\t30\r\n200\t45\r\n", "ActPasteListA");
    Paste("1\t2\t3\t4\t5\t6\t7\t8\t9\r\n", "ActPasteVectorList");
    for (const char* locale : {"de_DE", "en_US"})
    {
        TLanguageManagerNeu language(QStringLiteral("Varvelith"), QString::fromLatin1(locale));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(Window.get(), &change);
        for (const TCalcMode mode : {cmRotation, cmPlane, cmSymmetryplane, cmApparentDip})
        {
            SetMode(mode);
            Window->show();
            // The layout follows the new texts level by level, one round of events each.
            for (int round = 0; round < 5; ++round)
                QCoreApplication::processEvents();
            EXPECT_TRUE(NoTextIsCut(*Window)) << locale << " mode " << mode;
            for (QWidget* widget : Window->findChildren<QWidget*>())
            {
                if (!widget->isVisible() || !(qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)))
                    continue;
                if (widget->objectName() == QStringLiteral("lblTracker"))
                    continue;
                EXPECT_GE(widget->width(), widget->sizeHint().width())
                    << locale << " mode " << mode << ": " << widget->objectName().toStdString();
            }
            const QByteArray folder = qgetenv("VLT_SCREENSHOTS");
            if (!folder.isEmpty())
                Window->grab().save(QStringLiteral("%1/Calculations-%2-%3.png")
                                        .arg(QString::fromLocal8Bit(folder), QString::fromLatin1(locale))
                                        .arg(int(mode)));
        }
    }
    EXPECT_EQ(Control<QComboBox>("edMode")->currentIndex(), cmApparentDip);
}

// A line of a Strixel file that holds no orientation is told before the list is replaced: No
// leaves the list as it was, Yes takes the others.
TEST_F(DlgCalculations, LinesOfAStrixelFileThatHoldNoOrientationAreToldBeforeTheListIsReplaced)
{
    QFile first(Dir.filePath(QStringLiteral("a.lin")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write("a.lin\r\n1,2\r\n");
    first.close();
    Dialogs->AnswerFileName(first.fileName());
    Run("ActOpenListA");
    ASSERT_EQ(Model().LinearListA().List(), std::vector<TLinear>{TLinear::Create(1, 2)});
    QFile file(Dir.filePath(QStringLiteral("b.lin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("b.lin\r\n10,20\r\n120 ,35\r\n\r\n30,40\r\n");
    file.close();
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes})
    {
        const std::size_t before = Dialogs->Calls().size();
        Dialogs->AnswerFileName(file.fileName());
        Dialogs->AnswerButton(answer);
        Run("ActOpenListA");
        ASSERT_EQ(Dialogs->Calls().size(), before + 2) << "the file dialog and the question, no error";
        const QString question = Dialogs->Calls().back().Text;
        EXPECT_TRUE(question.contains(QStringLiteral("Zeile 3 der Datei enthält „120 ,35“"))) << question.toStdString();
        EXPECT_TRUE(question.startsWith(QStringLiteral("Eine Zeile der Datei"))) << question.toStdString();
        const std::vector<TLinear> expected =
            answer == QMessageBox::No ? std::vector<TLinear>{TLinear::Create(1, 2)}
                                      : std::vector<TLinear>{TLinear::Create(10, 20), TLinear::Create(30, 40)};
        EXPECT_EQ(Model().LinearListA().List(), expected);
    }
}
} // namespace
