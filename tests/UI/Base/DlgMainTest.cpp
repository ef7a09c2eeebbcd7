#include "UI/Base/DlgMain.h"

#include "Model/Base/ProgrammVersion.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DestroyWindowManager.h"
#include "UI/Base/DlgAbout.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Harnisch/DlgHarnisch.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"
#include "UI/Spreadsheet/SpreadsheetGrid.h"
#include "UI/Strain/DlgRfPhi.h"
#include "i18n/LanguageManager.h"

#include "TestFixtures.h"

#include "GridTestSupport.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace
{
using namespace std::chrono_literals;

// An analysis window as the main window sees one: a caption from the catalogue, and a count of
// its translations.
class TAnalysisWindow : public TDlgBase
{
public:
    using TDlgBase::TDlgBase;
    int Translations = 0;

protected:
    void AfterTranslation() override
    {
        ++Translations;
        SetBaseCaption(QCoreApplication::translate("TDlgMain", "Fry Methode"));
        TDlgBase::AfterTranslation();
    }
};

// The main window with a scripted dialog service, the start language German, and a clock of its
// own for the queue of closed windows.
class DlgMain : public testing::Test
{
protected:
    DlgMain()
    {
        LanguageManager().ChangeLanguage(QStringLiteral("de"));
        DestroyWindowManagerSingleton().SetClock([this] { return Now; });
        Main.reset(TDlgBase::CreateForm<TDlgMain>());
        Main->show();
    }
    ~DlgMain() override
    {
        Main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Leaves no entry behind for the next test.
        Now += 1h;
        DestroyWindowManagerSingleton().Prune();
        DestroyWindowManagerSingleton().SetClock(&std::chrono::steady_clock::now);
        LanguageManager().ChangeLanguage(QStringLiteral("de"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    QPushButton* Button(const char* AName) const { return Main->findChild<QPushButton*>(QString::fromLatin1(AName)); }
    QString LabelText(const char* AName) const { return Main->findChild<QLabel*>(QString::fromLatin1(AName))->text(); }
    TAnalysisWindow* Open()
    {
        auto* Window = TDlgBase::CreateForm<TAnalysisWindow>(Main.get());
        Main->SetupAndShowForm(Window);
        return Window;
    }
    // Opens an Rf/phi window by its button: the one shown (the last one, when several are).
    TDlgRfPhi* OpenRfPhi() const
    {
        Button("btnRfPhi")->click();
        TDlgRfPhi* Window = nullptr;
        for (QWidget* Candidate : QApplication::topLevelWidgets())
            if (auto* RfPhi = qobject_cast<TDlgRfPhi*>(Candidate); RfPhi != nullptr && RfPhi->isVisible())
                Window = RfPhi;
        return Window;
    }
    // The question Quit asks about AWindow: its name (its file and kind, or its kind alone), then
    // whether the changes shall be discarded.
    static QString QuitQuestionAbout(const TDlgBase& AWindow)
    {
        // Without a file the caption reads "* - kind".
        const QString Title = AWindow.windowTitle().mid(AWindow.UnsavedMarker().size());
        const QString Name = Title.startsWith(QStringLiteral("- ")) ? Title.mid(2) : Title;
        return Name + QStringLiteral("\n\nSollen die Änderungen verworfen werden?");
    }
    // Quit asks once about AWindow: No keeps the program and the window running, Yes quits.
    // The question asks whether the changes go, or says what became of the window's file
    // (AText) where the check before it found the file changed.
    void ExpectQuitAsksAbout(QWidget& AWindow,
                             const QString& AText = QStringLiteral("Sollen die Änderungen verworfen werden?"))
    {
        const std::size_t Before = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        Main->ActQuitExecute();
        EXPECT_TRUE(Main->isVisible()) << "No keeps the program running";
        EXPECT_TRUE(AWindow.isVisible());
        ASSERT_EQ(Dialogs->Calls().size(), Before + 1);
        auto* Form = qobject_cast<TDlgBase*>(&AWindow);
        ASSERT_NE(Form, nullptr);
        const QString Text = Dialogs->Calls().back().Text;
        EXPECT_TRUE(Text.startsWith(QuitQuestionAbout(*Form).section(QLatin1Char('\n'), 0, 0) + QStringLiteral("\n\n")))
            << Text.toStdString();
        EXPECT_TRUE(Text.contains(AText)) << Text.toStdString();

        Dialogs->AnswerButton(QMessageBox::Yes);
        Main->ActQuitExecute();
        EXPECT_FALSE(Main->isVisible());
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    }
    void Tick(std::chrono::seconds AElapsed)
    {
        Now += AElapsed;
        Main->DestroyWindowTimerTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TScriptedDialogs Dialogs;
    TDestroyWindowManager::TTime Now{};
    std::unique_ptr<TDlgMain> Main;
};

struct TButtonCase
{
    const char* Button;
    const char* Action;
    const char* German;
    const char* English;
    bool Enabled; // the analysis windows are not part of the program yet
};

const TButtonCase CButtons[] = {
    {"btnOrientierungsdatenplot", "ActPlotOrientationDataV3", "Plot von Orientierungsdaten", "Plot of orientation data",
     true},
    {"btnEigenwerte", "ActEigenwerte", "Eigenwertdiagramme", "Eigenvalue diagrams", true},
    {"btnRichtungsrose2", "ActRichtungsRose2", "Richtungsrose", "Rose diagram", true},
    {"btnHarnisch", "ActHarnisch", "Harnischflächen und Lineare", "Slickenside planes and striations", true},
    {"btnFlinnHsue", "ActFlinnHsue", "Flinn && Nadai Diagramme", "Flinn && Nadai diagrams", true},
    {"btnRfPhi", "ActRFPhi", "Rf / Phi Diagramm", "Rf / Phi diagram", true},
    {"btnPanozzo", "ActPanozzo", "Panozzo Methode", "Panozzo method", true},
    {"btnFry", "ActFry", "Fry Methode", "Fry method", true},
    {"btnGerman", "ActGerman", "Deutsch", "German", true},
    {"btnUS", "ActUs", "Englisch", "English", true},
    {"btnTabelle", "ActTableEditor", "Tabelleneditor", "Table editor", true},
    {"btnLinearCalculatorV2", "ActLinearCalculatorV2", "Linearrechner", "Linear calculator", true},
    {"btnCalculations", "ActCalculations", "Berechnungen", "Calculations", true},
    {"btnAbout", "ActAbout", "Programminfo", "About", true},
    {"btnQuit", "ActQuit", "Beenden", "Quit", true},
};

TEST_F(DlgMain, StartsWithItsFifteenButtonsVersionAndHiddenStatus)
{
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Varvelith"));
    EXPECT_EQ(Main->findChildren<QPushButton*>().size(), static_cast<qsizetype>(std::size(CButtons)));
    for (const auto& Case : CButtons)
    {
        QPushButton* Control = Button(Case.Button);
        ASSERT_NE(Control, nullptr) << Case.Button;
        auto* Action = Main->findChild<QAction*>(QString::fromLatin1(Case.Action));
        ASSERT_NE(Action, nullptr) << Case.Action;
        EXPECT_EQ(Control->text(), QString::fromUtf8(Case.German)) << Case.Button;
        EXPECT_EQ(Control->isEnabled(), Case.Enabled) << Case.Button;
        EXPECT_EQ(Action->isEnabled(), Case.Enabled) << Case.Action;
        EXPECT_TRUE(Action->shortcut().isEmpty()) << Case.Action;
    }
    EXPECT_EQ(LabelText("lblVersion"), TProgrammVersion::GetVersion());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(LabelText("lblDate"))
                    .hasMatch());
    EXPECT_EQ(LabelText("lblDate"), TProgrammVersion::GetBuildDate()) << "the date the program information shows";
    EXPECT_FALSE(Main->findChild<QLabel*>(QStringLiteral("lblStatus"))->isVisible());
    auto* Timer = Main->findChild<QTimer*>(QStringLiteral("DestroyWindowTimer"));
    ASSERT_NE(Timer, nullptr);
    EXPECT_TRUE(Timer->isActive());
    EXPECT_EQ(Timer->interval(), 1000);

    QTest::mouseClick(Main->findChild<QLabel*>(QStringLiteral("lblEmail")), Qt::LeftButton);
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Url, TProgrammVersion::GetContactMailUrl());
}

TEST_F(DlgMain, LanguageSwitchTranslatesEveryWindowAndKeepsCodeSetTexts)
{
    TAnalysisWindow* Saved = Open();
    TAnalysisWindow* Unsaved = Open();
    Unsaved->SetFileStatus(true, QStringLiteral("  /daten/probe.fry "));
    TAnalysisWindow* Queued = Open();
    Queued->close();
    ASSERT_FALSE(Queued->isVisible());
    const QString Version = LabelText("lblVersion");
    const QString Date = LabelText("lblDate");

    QTest::mouseClick(Button("btnUS"), Qt::LeftButton);
    for (const auto& Case : CButtons)
        EXPECT_EQ(Button(Case.Button)->text(), QString::fromUtf8(Case.English)) << Case.Button;
    EXPECT_EQ(Saved->windowTitle(), QStringLiteral("Fry method"));
    EXPECT_EQ(Unsaved->windowTitle(), QStringLiteral("* /daten/probe.fry - Fry method"));
    EXPECT_EQ(Queued->windowTitle(), QStringLiteral("Fry method"));
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Varvelith"));
    EXPECT_EQ(LabelText("lblVersion"), Version);
    EXPECT_EQ(LabelText("lblDate"), Date);
    EXPECT_EQ(LabelText("Label2"), TProgrammVersion::GetAuthor());

    // Pressing the current language again changes nothing.
    const int Translations = Saved->Translations;
    QTest::mouseClick(Button("btnUS"), Qt::LeftButton);
    EXPECT_EQ(Saved->Translations, Translations);

    QTest::mouseClick(Button("btnGerman"), Qt::LeftButton);
    for (const auto& Case : CButtons)
        EXPECT_EQ(Button(Case.Button)->text(), QString::fromUtf8(Case.German)) << Case.Button;
    EXPECT_EQ(Queued->windowTitle(), QStringLiteral("Fry Methode"));
    EXPECT_EQ(Unsaved->windowTitle(), QStringLiteral("* /daten/probe.fry - Fry Methode"));
    EXPECT_EQ(LabelText("lblVersion"), Version);
}

TEST_F(DlgMain, ClosedWindowIsHiddenQueuedAndFreedAfterThirtySeconds)
{
    QPointer<TAnalysisWindow> First = Open();
    QPointer<TAnalysisWindow> Second = Open();
    ASSERT_NE(First, Second);
    EXPECT_TRUE(First->isVisible());
    EXPECT_TRUE(Second->isVisible());
    const int Queued = DestroyWindowManagerSingleton().GetCount();

    First->close();
    EXPECT_FALSE(First->isVisible());
    EXPECT_TRUE(Second->isVisible()) << "the other window of the same kind stays open";
    EXPECT_EQ(DestroyWindowManagerSingleton().GetCount(), Queued + 1);

    Tick(29s);
    EXPECT_FALSE(First.isNull()) << "29 s after closing the window is still alive";
    Tick(2s);
    EXPECT_TRUE(First.isNull()) << "31 s after closing it is freed";
    EXPECT_FALSE(Second.isNull());
    EXPECT_EQ(LabelText("lblStatus"), QStringLiteral("%1 Fenster in der Warteschlange").arg(Queued));
    EXPECT_FALSE(Main->findChild<QLabel*>(QStringLiteral("lblStatus"))->isVisible());
}

TEST_F(DlgMain, WindowWithItsOwnCloseEventIsReportedAndOpensAnyway)
{
    auto* Window = TDlgBase::CreateForm<TAnalysisWindow>(Main.get());
    bool OwnHandlerRan = false;
    Window->SetOnClose([&](TDlgBase*, TCloseAction&) { OwnHandlerRan = true; });
    const int Queued = DestroyWindowManagerSingleton().GetCount();
    Main->SetupAndShowForm(Window);

    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Text, QStringLiteral("On Close bereits zugewiesen"));
    EXPECT_TRUE(Window->isVisible());
    Window->close();
    EXPECT_FALSE(OwnHandlerRan) << "the main window's close handling replaces the window's own";
    EXPECT_EQ(DestroyWindowManagerSingleton().GetCount(), Queued + 1);
}

TEST_F(DlgMain, QuitAsksEveryOpenUnsavedWindowAndNoKeepsTheProgramRunning)
{
    Open();
    TAnalysisWindow* First = Open();
    First->SetFileStatus(true, QStringLiteral("/daten/a.fry"));
    TAnalysisWindow* Second = Open();
    Second->SetFileStatus(true, QString());
    TAnalysisWindow* Closed = Open();
    Closed->SetFileStatus(true, QStringLiteral("/daten/c.fry"));
    Closed->close(); // closed by the user already: not asked again

    Dialogs->AnswerButton(QMessageBox::Yes);
    Dialogs->AnswerButton(QMessageBox::No);
    QTest::mouseClick(Button("btnQuit"), Qt::LeftButton);
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_TRUE(First->isVisible());
    EXPECT_TRUE(Second->isVisible());

    Dialogs->AnswerButton(QMessageBox::Yes);
    Dialogs->AnswerButton(QMessageBox::Yes);
    QTest::mouseClick(Button("btnQuit"), Qt::LeftButton);
    EXPECT_FALSE(Main->isVisible());
    EXPECT_EQ(Dialogs->Calls().size(), 4u);
    // Each question names its window: its file and kind, or its kind alone.
    for (const auto& Call : Dialogs->Calls())
        EXPECT_TRUE(Call.Text == QuitQuestionAbout(*First) || Call.Text == QuitQuestionAbout(*Second))
            << Call.Text.toStdString();
    EXPECT_TRUE(QuitQuestionAbout(*First).startsWith(QStringLiteral("/daten/a.fry - ")));
    EXPECT_EQ(Dialogs->UnansweredCount(), 0);
}

// A cell refused in an analysis window marks that window; the main window, which only opens it
// and holds no document, keeps its plain title (it showed "* - Varvelith").
TEST_F(DlgMain, TypingInAnAnalysisWindowMarksThatWindowOnly)
{
    const QString MainTitle = Main->windowTitle();
    ASSERT_FALSE(MainTitle.startsWith(QStringLiteral("*")));
    TDlgRfPhi* Window = OpenRfPhi();
    ASSERT_NE(Window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    Window->activateWindow();
    auto* Grid = Window->findChild<TDrawGrid*>(QStringLiteral("edRfPhi"));
    ASSERT_NE(Grid, nullptr);
    Grid->setFocus();
    Grid->MoveTo(1, 1);
    TypeText(*Grid, "x");
    PressKey(*Grid, Qt::Key_Return);
    ASSERT_TRUE(Grid->HoldsTypedInput()) << "the letter is refused and stays in its cell";
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << Window->windowTitle().toStdString();
    EXPECT_EQ(Main->windowTitle().toStdString(), MainTitle.toStdString());
    // Main's language switch re-translates the window and connects its grids anew.
    Main->ActUsExecute();
    EXPECT_FALSE(Main->windowTitle().startsWith(QStringLiteral("*"))) << Main->windowTitle().toStdString();
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")));
    Grid->DiscardTypedInput();
    EXPECT_FALSE(Window->windowTitle().startsWith(QStringLiteral("*")));
}

// Quit asks each unsaved analysis window once and closes them; what the program closes as it ends
// then asks nothing more. Each window once asked a second time there, and a No to that question
// left the program running without its main window.
TEST_F(DlgMain, QuitAsksEachUnsavedAnalysisWindowOnce)
{
    Button("btnRichtungsrose2")->click();
    Button("btnHarnisch")->click();
    Button("btnRfPhi")->click();
    std::vector<TPlotInfoBase*> Documents;
    for (QWidget* Window : QApplication::topLevelWidgets())
    {
        if (!Window->isVisible())
            continue;
        if (auto* Rose = qobject_cast<TDlgRichtungsrose2*>(Window))
            Documents.push_back(Rose->PlotInfo());
        else if (auto* FaultSlip = qobject_cast<TDlgHarnisch*>(Window))
            Documents.push_back(FaultSlip->PlotInfo());
        else if (auto* RfPhi = qobject_cast<TDlgRfPhi*>(Window))
            Documents.push_back(RfPhi->PlotInfo());
    }
    ASSERT_EQ(Documents.size(), 3u);
    Documents[0]->SetDataIsUnsavedAndSignal(true);
    Documents[2]->SetDataIsUnsavedAndSignal(true);

    Dialogs->AnswerButton(QMessageBox::Yes);
    Dialogs->AnswerButton(QMessageBox::No);
    Main->ActQuitExecute();
    EXPECT_TRUE(Main->isVisible()) << "No keeps the program running";
    EXPECT_EQ(Dialogs->Calls().size(), 2u);

    Dialogs->AnswerButton(QMessageBox::Yes);
    Dialogs->AnswerButton(QMessageBox::Yes);
    Main->ActQuitExecute();
    EXPECT_FALSE(Main->isVisible());
    // The program closes every window still shown as it ends.
    QApplication::closeAllWindows();
    EXPECT_EQ(Dialogs->Calls().size(), 4u) << "one question per unsaved window and quit";
    for (QWidget* Window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TDlgBase*>(Window) != nullptr && Window->isVisible())
            << Window->windowTitle().toStdString();
    for (TPlotInfoBase* Document : Documents)
        Document->SetDataIsUnsavedAndSignal(false);
}

// A minimised unsaved window is shown for the question about it, which names it: the question came
// over the main window while the window it was about stayed minimised.
TEST_F(DlgMain, QuitShowsAMinimisedUnsavedWindowAndNamesIt)
{
    TDlgRfPhi* Window = OpenRfPhi();
    ASSERT_NE(Window, nullptr);
    Window->PlotInfo()->SetDataIsUnsavedAndSignal(true);
    Window->showMinimized();
    ASSERT_TRUE(Window->isMinimized());

    Dialogs->AnswerButton(QMessageBox::No);
    Main->ActQuitExecute();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_FALSE(Window->isMinimized()) << "the window the question is about is shown";
    EXPECT_TRUE(Window->isVisible());
    ASSERT_FALSE(Window->windowTitle().isEmpty());
    EXPECT_EQ(Dialogs->Calls()[0].Text, QuitQuestionAbout(*Window));
    Window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
}

TEST_F(DlgMain, QuitWithoutUnsavedWindowsAsksNothing)
{
    Open();
    Main->ActQuitExecute();
    EXPECT_FALSE(Main->isVisible());
    EXPECT_TRUE(Dialogs->Calls().empty());
}

// The windows without a document of their own hold data the user may lose as well: rows in the
// calculations window's lists and a changed table make Quit ask; No keeps the program running.
TEST_F(DlgMain, QuitAsksAboutListRowsAndTablesInNoFile)
{
    struct TCase
    {
        const char* Name;
        const char* Button;
        std::function<void(QWidget&)> Change;
    };
    const TCase Cases[] = {
        {"calculations", "btnCalculations",
         [](QWidget& AWindow)
         { static_cast<TDlgCalculations&>(AWindow).PlotInfo().LinearListA().Add(TLinear::Create(90, 30)); }},
        {"table editor", "btnTabelle",
         [](QWidget& AWindow)
         {
             QAbstractItemModel& Sheet = *static_cast<TDlgSpreadSheet&>(AWindow).Grid()->model();
             Sheet.setData(Sheet.index(0, 0), QStringLiteral("12.5"));
         }},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Main->show();
        Button(Case.Button)->click();
        QWidget* Window = nullptr;
        for (QWidget* Candidate : QApplication::topLevelWidgets())
            if (Candidate->isVisible() && (qobject_cast<TDlgCalculations*>(Candidate) != nullptr ||
                                           qobject_cast<TDlgSpreadSheet*>(Candidate) != nullptr))
                Window = Candidate;
        ASSERT_NE(Window, nullptr);
        const std::size_t Before = Dialogs->Calls().size();
        Main->ActQuitExecute();
        EXPECT_FALSE(Main->isVisible()) << "nothing to lose yet";
        EXPECT_EQ(Dialogs->Calls().size(), Before);

        Main->show();
        Window->show();
        Case.Change(*Window);
        ExpectQuitAsksAbout(*Window);
    }
}

// A window whose file was overwritten meanwhile holds what is in no file any more: by another
// window of the program (marked at once) or by another program (found as Quit asks). Quit asks
// about it, saying the file was changed; No keeps the program running.
TEST_F(DlgMain, QuitAsksAboutAWindowWhoseFileWasOverwritten)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("a.rfphi"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"), FileName));
    for (const bool ByTheProgram : {true, false})
    {
        SCOPED_TRACE(ByTheProgram ? "by another window" : "by another program");
        Main->show();
        TDlgRfPhi* Window = OpenRfPhi();
        ASSERT_NE(Window, nullptr);
        Window->PlotInfo()->LoadFromFile(FileName);
        if (ByTheProgram)
        {
            TPlotInfoRfPhi Other;
            Other.LoadFromFile(FileName);
            // Other data: a save of the same bytes leaves the window's data in the file.
            Other.SetGruppenColor(0, 0x123456);
            Other.SaveToFile(FileName);
            EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")));
        }
        else
        {
            QFile File(FileName);
            ASSERT_TRUE(File.open(QIODevice::Append));
            File.write("\r\n");
        }
        // Marked at once or found at Quit, the question names what became of the file.
        ExpectQuitAsksAbout(*Window, QStringLiteral("wurde von einem anderen Fenster oder Programm geändert"));
    }
}

TEST_F(DlgMain, FreeingTheMainWindowFreesOpenAndQueuedWindowsOnce)
{
    QPointer<TAnalysisWindow> OpenWindow = Open();
    QPointer<TAnalysisWindow> QueuedWindow = Open();
    QueuedWindow->close();
    Main.reset();
    EXPECT_TRUE(OpenWindow.isNull());
    EXPECT_TRUE(QueuedWindow.isNull());
    // The queue still holds the freed window; its time running out must not free it again.
    Now += 31s;
    DestroyWindowManagerSingleton().Prune();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DlgMain, AboutDialogIsModalAndFreedAfterwards)
{
    QPointer<QWidget> Seen;
    bool MainBlocked = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           Seen = QApplication::activeModalWidget();
                           MainBlocked = Seen && Seen->isModal() && Seen->parentWidget() == Main.get();
                           if (auto* Close = Seen ? Seen->findChild<QPushButton*>(QStringLiteral("Button1")) : nullptr)
                               QTest::mouseClick(Close, Qt::LeftButton);
                       });
    QTest::mouseClick(Button("btnAbout"), Qt::LeftButton);
    EXPECT_TRUE(MainBlocked);
    EXPECT_TRUE(Seen.isNull()) << "the dialog is freed once it is closed";
}

} // namespace
