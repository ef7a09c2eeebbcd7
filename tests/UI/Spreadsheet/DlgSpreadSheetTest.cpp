/*
 * Drives the table editor through its actions, keys, tabs and mouse, and checks what comes out in
 * the grid, the window caption, the saved files and the clipboard. A fixture gives each test a new
 * window, a temporary folder and a scripted dialog service in place of the file dialogs and
 * message boxes. Answers are queued first, in the order in which the command will ask, then the
 * action is triggered; it has finished when trigger() returns, so the recorded calls can be read
 * at once. A test that counts calls takes the count just before the command, because the record
 * grows over the whole test. Cells are addressed by row and column from 0, so (5, 0) is A6.
 */
#include "UI/Spreadsheet/DlgSpreadSheet.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Spreadsheet/ZipArchive.h"
#include "TestFixtures.h"
#include "UI/Base/AnalysisWindows.h"
#include "UI/Base/BlockedWork.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"
#include "UI/Spreadsheet/SpreadsheetGrid.h"
#include "i18n/LanguageManager.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace
{
// Sets the user's locale for the lifetime of the object.
class TLocaleScope
{
public:
    // Changes the default that a QLocale built without arguments takes from now on. It holds for
    // the whole process, so whatever is to be shown, typed or copied in that notation has to run
    // while the object lives.
    explicit TLocaleScope(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
    // Goes back to the C locale and not to the one that was set before. One scope inside another
    // would therefore leave the outer one without its locale. Outside a scope the tests count on
    // the C notation, for example "120.5" with a point.
    ~TLocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// Builds the workbook that most expected numbers below come from. The first sheet has six cells in
// rows 0 to 2 and columns 0 and 1, hence the CellCount() of 6 and the three rows and two columns
// of a copy of everything. The second sheet has one text at (3, 2), whose "<", "&" and ">" have to
// be escaped in the XML of both written formats. A new workbook already has one sheet, so just the
// second is added.
TWorkbook TwoSheets()
{
    TWorkbook Workbook;
    Workbook.Sheet(0).SetName("Gelände");
    Workbook.Sheet(0).WriteText(0, 0, "Azimut");
    Workbook.Sheet(0).WriteText(0, 1, "Einfallen");
    Workbook.Sheet(0).WriteNumber(1, 0, 120.5);
    Workbook.Sheet(0).WriteNumber(1, 1, 35);
    Workbook.Sheet(0).WriteNumber(2, 0, 200);
    Workbook.Sheet(0).WriteNumber(2, 1, 80.25);
    Workbook.AddSheet("Zweites Blatt").WriteText(3, 2, "Quarz <&>");
    return Workbook;
}

// Holds one editor window and the helpers that act on it as a user would. The fixture owns the
// window, while the grid and the tab bar belong to the window and are looked up by object name. A
// test may close the window and show it again, as closing hides it and leaves the object alive.
class DlgSpreadSheet : public testing::Test
{
protected:
    DlgSpreadSheet()
    {
        // Made without a parent, so nothing else deletes it and the destructor has to.
        Window = TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr);
        Grid = Window->findChild<TSpreadsheetGrid*>("edSpreadsheet");
        Tabs = Window->findChild<QTabBar*>("edWorkbookTabs");
        // Checks the model's consistency whenever the model signals a change, and in Fatal mode
        // ends the run at the first breach. This covers the growing of the grid and each edit
        // without an expectation in the tests, but costs time with every cell the model has.
        Tester = std::make_unique<QAbstractItemModelTester>(Grid->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    ~DlgSpreadSheet() override
    {
        // The tester goes before the window, since it watches the model of a grid that is deleted
        // with the window. The dialog service is still in place here, because members are
        // destroyed after the body of the destructor.
        Tester.reset();
        delete Window;
    }

    // The pointers are tested here and not in the constructor, as a fatal assertion returns from
    // its function and cannot be used in a constructor. The window must also be active before a
    // test starts: Type() finds the open cell editor through the application's focus widget, which
    // exists just in an active window.
    void SetUp() override
    {
        ASSERT_NE(Grid, nullptr);
        ASSERT_NE(Tabs, nullptr);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    }

    QString Path(const QString& AName) const { return FFolder.filePath(AName); }
    // Brings the window back after a test has closed it, and waits until it can take the keyboard
    // focus again. A failed assertion leaves just this helper; the calling test goes on.
    void ShowActive()
    {
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    }
    // Gives null for a name the window does not have. The first test checks the names it lists,
    // and the others trigger the result without a check.
    QAction* Action(const char* AName) const { return Window->findChild<QAction*>(AName); }
    // Reads the text the grid displays, so numbers come in the notation of the current default
    // locale and not as they are stored. A position outside the rows and columns the model has at
    // present gives an empty text, just as an empty cell does.
    QString Shown(int ARow, int ACol) const { return Grid->model()->index(ARow, ACol).data().toString(); }
    // Asks the window anew at each call, because another tab or an opened file changes which sheet
    // is the current one. A reference kept over such a step could point to the wrong sheet or to
    // one that is gone.
    const TWorksheet& Sheet() { return Window->CurrentSheet(); }
    void Select(int ATop, int ALeft, int ABottom, int ARight)
    {
        // Makes the top left cell the current one first; the selection set afterwards leaves the
        // current cell alone. Both corners belong to the block, so Select(1, 0, 2, 1) marks four
        // cells.
        Grid->MoveTo(ATop, ALeft);
        Grid->selectionModel()->select(
            QItemSelection(Grid->model()->index(ATop, ALeft), Grid->model()->index(ABottom, ARight)),
            QItemSelectionModel::ClearAndSelect);
    }
    // The typing is ended with Return, or else left in the open cell editor.
    void Type(int ARow, int ACol, const QString& AText, bool AReturn = true)
    {
        Grid->MoveTo(ARow, ACol);
        // The first key opens the cell editor, which then has the focus.
        const auto Target = [this]() -> QWidget*
        {
            // Looked up again for each key. With "12,5" the "1" goes to the grid, and "2", "," and
            // "5" go to the line edit that the first key has opened; sent to the grid as well,
            // they would not arrive where the user's keys do.
            auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return Editor ? static_cast<QWidget*>(Editor) : Grid;
        };
        // Characters beyond Latin-1 have no value in this conversion, so the typed texts have to
        // stay within it.
        for (const QChar C : AText)
            QTest::keyClick(Target(), C.toLatin1());
        if (!AReturn)
            return;
        QTest::keyClick(Target(), Qt::Key_Return);
        // The delegate commits and closes its editor through a queued call.
        QCoreApplication::sendPostedEvents();
    }

    // A folder of its own for each test, deleted with its contents by its destructor. As the first
    // member it is destroyed last, after the window is gone.
    QTemporaryDir FFolder;
    // Owned by the fixture and deleted in its destructor. The two pointers after it are borrowed
    // from the window and dangle once it is deleted.
    TDlgSpreadSheet* Window = nullptr;
    TSpreadsheetGrid* Grid = nullptr;
    QTabBar* Tabs = nullptr;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    // Built before the body of the constructor runs, so the service is in place when the window is
    // created, and it outlives the window in the destructor. Answers not used up stay pending,
    // which is why many tests end by expecting PendingAnswers() to be 0.
    TScriptedDialogs Dialogs;
};

// Pins the state of a new form: names, captions, shortcuts, menus and filters. The expected texts
// are compared in full with their "&" marks, since a moved mark changes the key that opens the
// entry.
TEST_F(DlgSpreadSheet, StartsWithOneEmptySheetAndTheGridOfTheForm)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Tabelleneditor"));
    ASSERT_EQ(Tabs->count(), 1);
    EXPECT_EQ(Tabs->tabText(0), QStringLiteral("Tabelle1"));
    EXPECT_EQ(Tabs->shape(), QTabBar::RoundedSouth);
    EXPECT_EQ(Grid->horizontalHeader()->defaultSectionSize(), 64);
    EXPECT_EQ(Grid->verticalHeader()->defaultSectionSize(), 22);
    EXPECT_EQ(Grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    // Column names count on with two letters after Z: 25 is Z, 26 is AA and 27 is AB.
    EXPECT_EQ(Grid->model()->headerData(27, Qt::Horizontal).toString(), QStringLiteral("AB"));
    EXPECT_EQ(Grid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(0, 0));
    EXPECT_LT(Grid->model()->rowCount(), 1000) << "never the whole sheet at once";

    const std::pair<const char*, const char*> Actions[] = {
        {"ActFileOpen", "Öffnen"},          {"ActFileSaveAs", "Speichern &als ..."},
        {"ActClose", "Schließen"},          {"ActClear", "Tabelle leeren"},
        {"ActCopyToClipboard", "Kopieren"}, {"ActPasteFromClipboard", "&Einfügen"}};
    for (const auto& [Name, Caption] : Actions)
    {
        ASSERT_NE(Action(Name), nullptr) << Name;
        EXPECT_EQ(Action(Name)->text(), QString::fromUtf8(Caption)) << Name;
    }
    EXPECT_EQ(Action("ActCopyToClipboard")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(Action("ActPasteFromClipboard")->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(Action("ActPasteFromClipboard")->toolTip(), QStringLiteral("Einfügen"));
    const auto* File = Window->findChild<QMenu*>("mnDatei");
    ASSERT_NE(File, nullptr);
    EXPECT_EQ(File->title(), QStringLiteral("&Datei"));
    // Open, Save as, a separator and Close. The separator counts as an action too, so Close is at
    // index 3.
    ASSERT_EQ(File->actions().size(), 4);
    EXPECT_TRUE(File->actions()[2]->isSeparator());
    EXPECT_EQ(File->actions()[3], Action("ActClose"));
    const auto* Edit = Window->findChild<QMenu*>("mnBearbeiten");
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Edit->actions(),
              (QList<QAction*>{Action("ActClear"), Action("ActCopyToClipboard"), Action("ActPasteFromClipboard")}));

    // The filter is one string of pairs, caption and patterns, split by "|". The whole string is
    // compared because the order is part of the behaviour: it is the order of the entries in the
    // dialog, and the first entry is the one that covers all three spreadsheet formats.
    EXPECT_EQ(Window->OpenFilter(),
              QStringLiteral("Tabellen (*.xls;*.xlsx;*.ods)|*.xls;*.xlsx;*.ods|Strixel-Dateien (*.lin;*.pla)|"
                             "*.lin;*.pla|Lineare (*.lin)|*.lin|Flächen (*.pla)|*.pla|Varvelith-Dateien "
                             "(*.rr;*.tre;*.od;*.hd;*.fnd;*.rfphi;*.ewd;*.vec)|*.rr;*.tre;*.od;*.hd;*.fnd;*.rfphi;"
                             "*.ewd;*.vec|MS Excel (*.xlsx;*.xls)|*.xlsx;*.xls|Libre Office Calc (*.ods)|*.ods|"
                             "Strixel 8 Harnischdaten (*.sli)|*.sli|Richtungsrose (*.rr)|*.rr|Orientierungsdaten "
                             "Version 1 (*.tre)|*.tre|Orientierungsdaten (*.od)|*.od|Harnischdaten (*.hd)|*.hd|"
                             "Flinn-/Nadai-Diagramm (*.fnd)|*.fnd|Rf-Phi Diagramm (*.rfphi)|*.rfphi|"
                             "Eigenwertdiagramme (*.ewd)|*.ewd|Vektortripel (*.vec)|*.vec|Alle Dateien (*.*)|*.*"));
    // The positions in this filter, counted from 1, are what the tests pass as the chosen type: 1
    // is .xlsx, 2 is .ods and 3 is all files.
    EXPECT_EQ(Window->SaveFilter(),
              QStringLiteral("MS Excel (*.xlsx)|*.xlsx|Libre Office Calc (*.ods)|*.ods|Alle Dateien (*.*)|*.*"));
}

TEST_F(DlgSpreadSheet, TheMainWindowOpensTheTableEditor)
{
    // The window is reached by the name of the action, without including it in the main window.
    // The creator returns a form that the caller owns and that is not yet shown, hence the
    // unique_ptr and the check that it is invisible.
    const TAnalysisWindowCreator Create = AnalysisWindowCreator("ActTableEditor");
    ASSERT_NE(Create, nullptr);
    std::unique_ptr<TDlgBase> Created(Create(nullptr));
    EXPECT_NE(dynamic_cast<TDlgSpreadSheet*>(Created.get()), nullptr);
    EXPECT_FALSE(Created->isVisible());
}

TEST_F(DlgSpreadSheet, OpensEachFormatWithItsSheetTabs)
{
    SaveWorkbook(TwoSheets(), Path("two.xlsx"));
    SaveWorkbook(TwoSheets(), Path("two.ods"));
    // The copy gets its extension in capitals, so this case also needs the format to be recognised
    // without regard to case. The .xls file comes from the fixtures because the editor reads this
    // format but does not write it.
    QFile::copy(QStringLiteral(VLT_FIXTURES "/spreadsheet/workbook.xls"), Path("fixture.XLS"));
    struct TCase
    {
        QString Name;
        QStringList Tabs;
        QString A1;
    };
    const TCase Cases[] = {
        {Path("two.xlsx"), {"Gelände", "Zweites Blatt"}, "Azimut"},
        {Path("two.ods"), {"Gelände", "Zweites Blatt"}, "Azimut"},
        {Path("fixture.XLS"), {"Messungen", "Zweites Blatt äöü"}, "Azimut"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name.toStdString());
        // Moves away from A1 first. Otherwise the later check that an opened file starts at A1
        // would hold even if opening left the current cell where it was.
        Grid->MoveTo(5, 5);
        Dialogs->AnswerFileName(Case.Name);
        Action("ActFileOpen")->trigger();
        // The last call still being the file dialog means that no message came after it.
        ASSERT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::OpenFile);
        EXPECT_EQ(Dialogs->Calls().back().File.Filter, Window->OpenFilter());
        QStringList Shown;
        for (int I = 0; I < Tabs->count(); ++I)
            Shown << Tabs->tabText(I);
        EXPECT_EQ(Shown, Case.Tabs);
        EXPECT_EQ(Window->FileName(), Case.Name);
        EXPECT_TRUE(Window->windowTitle().startsWith(Case.Name)) << Window->windowTitle().toStdString();
        EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(0, 0));
        // The list of tab texts above hides the helper of the same name, so the helper needs
        // "this->" here.
        EXPECT_EQ(this->Shown(0, 0), Case.A1);
    }
    // The second tab shows the second sheet.
    Tabs->setCurrentIndex(1);
    EXPECT_EQ(Shown(0, 0), QStringLiteral("Grüße aus Köln"));
    EXPECT_EQ(Shown(5, 3), QStringLiteral("0.1"));
    // Three cases with one file dialog each; a message or a question would make it more.
    EXPECT_EQ(Dialogs->Calls().size(), 3u) << "no error shown";
}

// Opening has to read the new file completely before it gives up what is shown. The second tab is
// chosen first, because a reset to the first sheet would not be noticed with the first tab
// current.
TEST_F(DlgSpreadSheet, FailedOpenKeepsWorkbookSheetAndFileName)
{
    SaveWorkbook(TwoSheets(), Path("two.ods"));
    Window->LoadFile(Path("two.ods"));
    Tabs->setCurrentIndex(1);
    QFile Broken(Path("broken.xlsx"));
    ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
    // The name promises .xlsx but the contents are no ZIP archive, so this case passes the check
    // of the name and fails in the reading. The other two files of the cases are never created:
    // their names alone decide, and the message names the extension and not a file that cannot be
    // found.
    Broken.write("no spreadsheet");
    Broken.close();

    struct TCase
    {
        QString Name;
        QString Message;
    };
    const TCase Cases[] = {
        {Path("broken.xlsx"), "Die Tabelle \"" + Path("broken.xlsx") + "\" kann nicht gelesen werden"},
        {Path("notes.TXT"), "Unbekanntes Dateiformat (.TXT)"},
        {Path("noextension"), "Der Dateiname hat keine Endung"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name.toStdString());
        // Both ways in are tried. LoadFile() called directly lets the exception out to its caller,
        // while the action catches it and shows its text as an error.
        EXPECT_THROW(Window->LoadFile(Case.Name), ESpreadsheet);
        Dialogs->AnswerFileName(Case.Name);
        Action("ActFileOpen")->trigger();
        ASSERT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::Message);
        EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
        // Only the beginning is compared, since what follows is not the same for the three cases;
        // the next test checks the full text for the two names.
        EXPECT_TRUE(Dialogs->Calls().back().Text.startsWith(Case.Message))
            << Dialogs->Calls().back().Text.toStdString();
        EXPECT_EQ(Window->FileName(), Path("two.ods"));
        EXPECT_EQ(Tabs->count(), 2);
        EXPECT_EQ(Tabs->currentIndex(), 1);
        // The cell at (3, 2) exists on the second sheet alone, so this shows that the sheet and
        // not just the tab index was kept.
        EXPECT_EQ(Shown(3, 2), QStringLiteral("Quarz <&>"));
    }
}

TEST_F(DlgSpreadSheet, OpenOfAnUnknownFormatNamesTheFormatsThatOpenInTheInterfaceLanguage)
{
    // It said "Unbekanntes Dateiformat ()" in German in the English interface.
    const std::string Formats = ".xls, .xlsx, .ods, .lin, .pla, .od, .tre, .ewd, .vec, .hd, .sli, .rr, .rfphi, .fnd";
    const struct
    {
        QString Name;
        std::string German;
        std::string English;
    } Cases[] = {
        {Path("notes.TXT"), "Unbekanntes Dateiformat (.TXT); der Tabelleneditor öffnet " + Formats,
         "Unknown file format (.TXT); the table editor opens " + Formats},
        {Path("noextension"), "Der Dateiname hat keine Endung; der Tabelleneditor öffnet " + Formats,
         "The file name has no extension; the table editor opens " + Formats},
    };
    // The window stays the same for both languages, so the message has to be put together when the
    // command fails and not when the window is made. The extension is quoted as typed, ".TXT",
    // while the list of formats is in small letters.
    for (const auto& Case : Cases)
        InBothLanguages(
            [&](const std::string& ALanguage)
            {
                Dialogs->AnswerFileName(Case.Name);
                Action("ActFileOpen")->trigger();
                ASSERT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::Message);
                EXPECT_EQ(Dialogs->Calls().back().Text.toStdString(), ALanguage == "de" ? Case.German : Case.English);
            });
}

TEST_F(DlgSpreadSheet, OpenAndSaveSayOnceWhatTheFileCouldNotHoldAsItWas)
{
    // Texts that were no UTF-8 opened without a word, and then the workbook could not be saved;
    // sheet names that the .xlsx format refuses were changed in the file without a word. The
    // sheet's name that was no UTF-8 has a note of its own, in the same message.
    using TKind = TScriptedDialogService::TCallKind;
    // Nine characters longer than the 31 that .xlsx allows for a sheet name, so the written name
    // is the first 31. The .ods file saved below keeps all 40, which makes it a source whose names
    // only the .xlsx writer has to change.
    const std::string Long(40, 'x');
    TWorkbook Names;
    Names.Sheet(0).SetName(Long);
    // The bytes are one character beyond U+FFFF, which takes two units in UTF-16. It is well below
    // 31 by either count and has to come through unchanged.
    Names.AddSheet("Größe \xF0\x9F\x98\x80");
    SaveWorkbook(Names, Path("names.ods"));
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const bool English = ALanguage == "en";
            // Taken inside the lambda and again before each command, because the second language
            // goes on with the same record that the first one filled.
            std::size_t Calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(QStringLiteral(VLT_FIXTURES "/spreadsheet/libreoffice-text-not-utf8.ods"));
            Action("ActFileOpen")->trigger();
            ASSERT_EQ(Dialogs->Calls().size(), Calls + 2) << "the file dialog and one message";
            // Refers into the record of calls, so it is read before the next dialog adds to that
            // record.
            const TScriptedDialogService::TCall& Note = Dialogs->Calls().back();
            EXPECT_EQ(Note.Kind, TKind::Message);
            EXPECT_EQ(Note.Type, mtInformation);
            EXPECT_EQ(Note.Text,
                      English ? QStringLiteral("The texts of 3 cells held bytes that are not valid UTF-8 text; they "
                                               "were replaced by the replacement character U+FFFD.\n\nThe name of the "
                                               "sheet \"Blatt\uFFFD\" held bytes that are not valid UTF-8 text; they "
                                               "were replaced by the replacement character U+FFFD.")
                              : QStringLiteral("Die Texte von 3 Zellen enthielten Bytes, die kein gültiger UTF-8-Text "
                                               "sind; sie wurden durch das Ersatzzeichen U+FFFD ersetzt.\n\nDer Name "
                                               "des Tabellenblatts \"Blatt\uFFFD\" enthielt Bytes, die kein gültiger "
                                               "UTF-8-Text sind; sie wurden durch das Ersatzzeichen U+FFFD ersetzt."));
            EXPECT_EQ(Shown(0, 0), QStringLiteral("a\uFFFD\uFFFDb"));
            EXPECT_EQ(Tabs->tabText(0), QStringLiteral("Blatt\uFFFD"));

            // Saved in both formats without a word, and opened again without one.
            for (const QString& Name : {Path("mended.xlsx"), Path("mended.ods")})
            {
                SCOPED_TRACE(Name.toStdString());
                Calls = Dialogs->Calls().size();
                Dialogs->AnswerFileName(Name);
                Action("ActFileSaveAs")->trigger();
                // One call is the file dialog alone. The replacement characters are by now
                // ordinary text of the workbook, so neither writing them nor reading them back
                // gives cause for another note.
                ASSERT_EQ(Dialogs->Calls().size(), Calls + 1) << Dialogs->Calls().back().Text.toStdString();
                EXPECT_EQ(Window->FileName(), Name);
                Window->LoadFile(Name);
                EXPECT_EQ(Dialogs->Calls().size(), Calls + 1);
                EXPECT_EQ(Shown(1, 0), QStringLiteral("c\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFDe"));
            }

            // A name the .xlsx format refuses is said once, after the save; one beyond U+FFFF is kept.
            Window->LoadFile(Path("names.ods"));
            Calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(Path("names.xlsx"));
            Action("ActFileSaveAs")->trigger();
            // Here two calls are right: the file dialog and the note about the shortened name.
            ASSERT_EQ(Dialogs->Calls().size(), Calls + 2);
            EXPECT_EQ(Dialogs->Calls().back().Type, mtInformation);
            // The list has one line for the first sheet only, old name, arrow, new name. The
            // comparison covers the whole message, so a line for the second sheet, whose name is
            // kept, would make it fail.
            const QString Renamed = QString::fromStdString("\n\"" + Long + "\" → \"" + Long.substr(0, 31) + "\"");
            EXPECT_EQ(Dialogs->Calls().back().Text,
                      (English ? QStringLiteral("The .xlsx format does not allow every sheet name; in the file these "
                                                "sheets have other names:")
                               : QStringLiteral("Das Format .xlsx erlaubt nicht jeden Namen eines Tabellenblatts; in "
                                                "der Datei heißen diese Tabellenblätter anders:")) +
                          Renamed);
            EXPECT_EQ(Window->FileName(), Path("names.xlsx"));
            EXPECT_EQ(LoadWorkbook(Path("names.xlsx")).Sheet(1).Name(), "Größe \xF0\x9F\x98\x80");
        });
}

TEST_F(DlgSpreadSheet, SavesAndReopensBothFormats)
{
    // The lambda is called on the spot, so the file is on disk before LoadFile() gets its path.
    // Other tests below start the same way.
    Window->LoadFile(
        [&]
        {
            SaveWorkbook(TwoSheets(), Path("start.ods"));
            return Path("start.ods");
        }());
    // The order matters further down: .ods comes last, so after the loop the window's file name is
    // saved.ods, and the failed saves are expected to leave just that.
    for (const QString& Name : {Path("saved.xlsx"), Path("saved.ods")})
    {
        SCOPED_TRACE(Name.toStdString());
        Dialogs->AnswerFileName(Name);
        Action("ActFileSaveAs")->trigger();
        EXPECT_EQ(Dialogs->Calls().back().File.Filter, Window->SaveFilter());
        EXPECT_EQ(Window->FileName(), Name);
        // Read from disk without the window, so the check is of the file and not of what the
        // editor still has in memory. Loading it into the window afterwards checks the way back
        // through the grid.
        const TWorkbook Copy = LoadWorkbook(Name);
        ASSERT_EQ(Copy.SheetCount(), 2);
        EXPECT_EQ(Copy.Sheet(0).Name(), "Gelände");
        EXPECT_EQ(Copy.Sheet(0).FindCell(2, 1)->Number, 80.25);
        EXPECT_EQ(Copy.Sheet(1).FindCell(3, 2)->Text, "Quarz <&>");
        Window->LoadFile(Name);
        EXPECT_EQ(Tabs->count(), 2);
        EXPECT_EQ(Shown(1, 0), QStringLiteral("120.5"));
    }

    // Under "*.*" any name can be given: only .xlsx and .ods are written, and a failed save
    // leaves the old file and the window's file name.
    QFile Old(Path("old.csv"));
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("alt");
    Old.close();
    // Three different reasons to fail: an extension the editor does not know, a format it reads
    // but does not write, and a folder that does not exist. The first file already exists, so its
    // contents show whether it was touched before the refusal.
    for (const QString& Name : {Path("old.csv"), Path("new.xls"), Path("missing/folder/x.ods")})
    {
        SCOPED_TRACE(Name.toStdString());
        Dialogs->AnswerFileName(Name);
        Action("ActFileSaveAs")->trigger();
        EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
        EXPECT_EQ(Window->FileName(), Path("saved.ods"));
    }
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    EXPECT_EQ(Old.readAll(), QByteArray("alt"));
    EXPECT_FALSE(QFile::exists(Path("new.xls")));
}

// Open and Save as read and write away from the window's thread; cancelled, the editor keeps
// the workbook, sheet, file name and mark it had, and the file on disk stays as it was.
TEST_F(DlgSpreadSheet, ACancelledOpenOrSaveLeavesWorkbookAndFileAsTheyWere)
{
    SaveWorkbook(TwoSheets(), Path("two.ods"));
    Window->LoadFile(Path("two.ods"));
    // The second sheet with a typed, unsaved cell gives four things that a cancelled command could
    // disturb: the current tab, the cell, the file name and the mark.
    Tabs->setCurrentIndex(1);
    Type(0, 0, QStringLiteral("7"));
    ASSERT_TRUE(Window->GetIsDirty());
    SaveWorkbook(TWorkbook(), Path("other.xlsx"));
    // The bytes of the target before any command. It exists already, so a save that wrote straight
    // into it before the cancel would show as a difference.
    const QByteArray Other = [this]
    {
        QFile File(Path("other.xlsx"));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }();
    for (const char* Command : {"ActFileSaveAs", "ActFileOpen"})
    {
        SCOPED_TRACE(Command);
        // The function given here asks the window to cancel while the file work is being held up.
        // Started() is 1 afterwards, which shows that the command got as far as the work and was
        // not stopped by an earlier dialog.
        TBlockedWork Blocked([this] { TBlockedWork::Cancel(*Window); });
        // Only Open replaces the changed workbook and asks about it, and it does so before the
        // file dialog. The Yes therefore has to be queued ahead of the file name, and for Save as
        // it would be left over.
        if (std::string_view(Command) == "ActFileOpen")
            Dialogs->AnswerButton(QMessageBox::Yes);
        Dialogs->AnswerFileName(Path("other.xlsx"));
        const TDlgBase::TCommandScope Scope(Window);
        // The cancel passes up to the event loop, which ends it without a word.
        EXPECT_THROW(Action(Command)->trigger(), ECancelled);
        EXPECT_EQ(Blocked.Started(), 1);
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        EXPECT_EQ(Window->FileName(), Path("two.ods"));
        EXPECT_TRUE(Window->GetIsDirty());
        EXPECT_EQ(Tabs->count(), 2);
        EXPECT_EQ(Tabs->currentIndex(), 1);
        EXPECT_EQ(Shown(0, 0), QStringLiteral("7"));
        QFile File(Path("other.xlsx"));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        EXPECT_EQ(File.readAll(), Other);
    }
    // A message that reported the cancel would be the last call here.
    EXPECT_NE(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::Message);
}

// Save as with the type "(*.ods)" chosen and a name without an extension wrote .xlsx; saving as
// .xls called it an unknown format.
TEST_F(DlgSpreadSheet, TheChosenTypeDecidesTheFormatAndXlsIsNamedAsReadOnly)
{
    SaveWorkbook(TwoSheets(), Path("start.ods"));
    Window->LoadFile(Path("start.ods"));
    // The index is the position in the save filter, counted from 1. "erstes" with 1 gives .xlsx
    // and "zweites" with 2 gives .ods; "drittes" with 3, all files, names no format and falls back
    // to .xlsx.
    const struct
    {
        const char* Typed;
        int FilterIndex;
        const char* Saved;
    } Cases[] = {{"erstes", 1, "erstes.xlsx"},
                 {"zweites", 2, "zweites.ods"},
                 {"drittes", 3, "drittes.xlsx"},
                 // The point before an extension without one: "has no extension" although .ods was chosen.
                 {"viertes.", 2, "viertes.ods"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Typed);
        Dialogs->AnswerFileName(Path(Case.Typed), Case.FilterIndex);
        Action("ActFileSaveAs")->trigger();
        EXPECT_EQ(Window->FileName(), Path(Case.Saved));
        // The name without its extension must not appear beside the completed one.
        EXPECT_FALSE(QFile::exists(Path(Case.Typed)));
        // Read by its extension: a file of the other format would not open.
        EXPECT_EQ(LoadWorkbook(Path(Case.Saved)).SheetCount(), 2);
    }
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            // An extension the user typed counts more than the chosen type. "alt.xls" is refused
            // as a format that is only read, and "t3.txt" with .ods chosen below is refused as
            // unknown instead of becoming "t3.txt.ods" or "t3.ods".
            Dialogs->AnswerFileName(Path("alt.xls"), 3);
            Action("ActFileSaveAs")->trigger();
            EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
            EXPECT_EQ(Dialogs->Calls().back().Text.toStdString(),
                      ALanguage == "de" ? "Das Format .xls wird nur gelesen, nicht geschrieben; eine Tabelle lässt "
                                          "sich als .xlsx oder .ods speichern"
                                        : "The .xls format is read but not written; a spreadsheet can be saved as "
                                          ".xlsx or .ods");
            // It named no format that can be saved.
            Dialogs->AnswerFileName(Path("t3.txt"), 2);
            Action("ActFileSaveAs")->trigger();
            EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
            EXPECT_EQ(Dialogs->Calls().back().Text.toStdString(),
                      ALanguage == "de" ? "Unbekanntes Dateiformat (.txt); eine Tabelle lässt sich als .xlsx oder "
                                          ".ods speichern"
                                        : "Unknown file format (.txt); a spreadsheet can be saved as .xlsx or .ods");
        });
    EXPECT_FALSE(QFile::exists(Path("alt.xls")));
    EXPECT_FALSE(QFile::exists(Path("t3.txt")));
}

// The editor showed a document as cells, or an ".xls" workbook, whose file another program then
// changed; Save as onto that file asked whether to overwrite it, and after Overwrite refused the
// format. The format is refused first, and nothing asks or is written.
TEST_F(DlgSpreadSheet, ANameTheEditorCannotWriteIsRefusedBeforeItAsksAboutAChangedFile)
{
    for (const char* Fixture : {"od/worked-example.od", "spreadsheet/libreoffice-small.xls"})
    {
        SCOPED_TRACE(Fixture);
        // Keeps the last part of the path, so "od/worked-example.od" becomes "worked-example.od"
        // in the temporary folder. The test changes the file, which must not happen to the fixture
        // itself.
        const QString Name = Path(QFileInfo(QString::fromLatin1(Fixture)).fileName());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VLT_FIXTURES "/") + QString::fromLatin1(Fixture), Name));
        Window->LoadFile(Name);
        QFile File(Name);
        // Writes past the window, as another program would, and after the window has read the
        // file. Without this change there would be nothing to ask about, and the order of refusal
        // and question could not be seen.
        ASSERT_TRUE(File.open(QIODevice::Append));
        File.write("\r\n");
        File.close();
        QFile Read(Name);
        ASSERT_TRUE(Read.open(QIODevice::ReadOnly));
        const QByteArray Theirs = Read.readAll();
        const std::size_t Calls = Dialogs->Calls().size();
        Dialogs->AnswerFileName(Name);
        Action("ActFileSaveAs")->trigger();
        ASSERT_EQ(Dialogs->Calls().size(), Calls + 2) << "the file dialog and the refusal";
        EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
        EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QStringLiteral(".xlsx oder .ods")))
            << Dialogs->Calls().back().Text.toStdString();
        // Question() looks for a dialog with this caption among the calls from the given count on,
        // and null means that it did not come up.
        EXPECT_EQ(Question(*Dialogs, Calls, QStringLiteral("Datei wurde geändert")), nullptr);
        QFile After(Name);
        ASSERT_TRUE(After.open(QIODevice::ReadOnly));
        EXPECT_EQ(After.readAll(), Theirs);
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        // Found at Close, the change is named.
        Dialogs->AnswerButton(QMessageBox::Yes);
        Window->close();
        ASSERT_NE(Question(*Dialogs, Calls, QStringLiteral("Daten in keiner Datei mehr")), nullptr);
        ShowActive();
    }
}

// After Save as the editor showed the sheet names the workbook had, not those of the file, and
// the characters .ods cannot hold as if the file held them: under the new file's title, without
// the mark of a change.
TEST_F(DlgSpreadSheet, AfterSaveAsTheEditorShowsWhatTheFileHolds)
{
    // Made by hand, as our writer gives every sheet a name both formats allow: four sheets, the
    // first with a vertical tab, which only .xlsx holds, and a U+FEFF.
    {
        // A workbook part by part: the package points to xl/workbook.xml, the workbook lists the
        // sheets, and its relationships lead from each sheet to its own XML file.
        const QByteArray Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        const QByteArray Relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        QByteArray Sheets;
        QByteArray Targets;
        // Three names that differ only in case and one with square brackets, so both rules for a
        // change are met: equal names without regard to case, and characters that are not allowed.
        const char* const Names[] = {"DUP", "dup", "a[b]c", "Dup"};
        for (int I = 1; I <= 4; ++I)
        {
            const QByteArray Id = QByteArray::number(I);
            // The same number joins three places. For the second sheet the workbook refers to
            // "rId2", the relationship "rId2" has the target "s2.xml", and that is taken relative
            // to the folder xl, where the part is added below.
            Sheets +=
                "<sheet name=\"" + QByteArray(Names[I - 1]) + "\" sheetId=\"" + Id + "\" r:id=\"rId" + Id + "\"/>";
            Targets +=
                "<Relationship Id=\"rId" + Id + "\" Type=\"" + Relations + "/worksheet\" Target=\"s" + Id + ".xml\"/>";
        }
        const QByteArray Types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
        const QByteArray Package = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                   "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                                   Relations + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
        const QByteArray Workbook =
            "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Relations + "\"><sheets>" + Sheets + "</sheets></workbook>";
        const QByteArray WorkbookRelations =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + Targets +
            "</Relationships>";
        // "_x000B_" is how the .xlsx format writes the character U+000B, which XML 1.0 cannot hold
        // directly. The three bytes in the second row are U+FEFF in UTF-8, as the whole text of
        // its cell.
        const QByteArray First = "<worksheet xmlns=\"" + Main +
                                 "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a_x000B_b</t></is>"
                                 "</c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>\xEF\xBB\xBF</t></is>"
                                 "</c></row></sheetData></worksheet>";
        const QByteArray Empty = "<worksheet xmlns=\"" + Main + "\"><sheetData/></worksheet>";
        TZipWriter Archive;
        Archive.Add("[Content_Types].xml", Types);
        Archive.Add("_rels/.rels", Package);
        Archive.Add("xl/workbook.xml", Workbook);
        Archive.Add("xl/_rels/workbook.xml.rels", WorkbookRelations);
        Archive.Add("xl/s1.xml", First);
        for (const char* Part : {"xl/s2.xml", "xl/s3.xml", "xl/s4.xml"})
            Archive.Add(Part, Empty);
        QFile File(Path("start.xlsx"));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Archive.Close());
    }
    const auto TabTexts = [this]
    {
        QStringList Texts;
        for (int I = 0; I < Tabs->count(); ++I)
            Texts.append(Tabs->tabText(I));
        return Texts;
    };
    for (const QString& Name : {Path("saved.ods"), Path("saved.xlsx")})
    {
        SCOPED_TRACE(Name.toStdString());
        // Loaded again for each format, since the save before has changed the names in the window
        // to those of the file.
        Window->LoadFile(Path("start.xlsx"));
        EXPECT_EQ(TabTexts(), QStringList({"DUP", "dup", "a[b]c", "Dup"}));
        EXPECT_EQ(Shown(0, 0), QStringLiteral("a\u000Bb"));
        // A U+FEFF alone was shown as an empty cell.
        EXPECT_EQ(Shown(1, 0), QStringLiteral("\uFEFF"));
        Dialogs->AnswerFileName(Name);
        Action("ActFileSaveAs")->trigger();
        // The sheet names had to be changed in both formats, so a note follows the save each time.
        EXPECT_EQ(Dialogs->Calls().back().Type, mtInformation);
        const TWorkbook File = LoadWorkbook(Name);
        QStringList FileNames;
        for (int I = 0; I < File.SheetCount(); ++I)
        {
            FileNames.append(QString::fromStdString(File.Sheet(I).Name()));
            // Compares the window's workbook with the file name by name, and the fixed list below
            // then pins what both have to be.
            EXPECT_EQ(Window->Workbook().Sheet(I).Name(), File.Sheet(I).Name());
        }
        // "DUP" comes first and keeps its name. "dup" equals it apart from case and gets " (2)".
        // "Dup" equals both, and as "dup (2)" is taken it gets " (3)". In "a[b]c" each bracket
        // becomes an underscore.
        EXPECT_EQ(FileNames, QStringList({"DUP", "dup (2)", "a_b_c", "Dup (3)"}));
        EXPECT_EQ(TabTexts(), FileNames);
        EXPECT_EQ(Shown(0, 0), SpreadsheetText(File.Sheet(0).FindCell(0, 0)->Text));
        // The .ods file cannot hold U+000B and has U+FFFD in its place, so the grid has to change
        // with it. The .xlsx file holds it through its escape, and the grid keeps the character.
        EXPECT_EQ(Shown(0, 0), Name.endsWith(u"ods") ? QStringLiteral("a\uFFFDb") : QStringLiteral("a\u000Bb"));
        EXPECT_EQ(Shown(1, 0), QStringLiteral("\uFEFF"));
        EXPECT_EQ(Window->FileName(), Name);
        EXPECT_FALSE(Window->GetIsDirty());
    }
}

// Another table editor, or another program, saves the workbook this window shows: Save as over
// it asks first. Cancel leaves the other save, Save as writes elsewhere, Overwrite overwrites; a
// save over the window's own last save asks nothing. Open of the file the other window shows
// offers that window.
TEST_F(DlgSpreadSheet, SaveOverAWorkbookChangedElsewhereAsksFirst)
{
    const QString Name = Path("shared.xlsx");
    SaveWorkbook(TwoSheets(), Name);
    Window->LoadFile(Name);
    // A second editor in the same program. It has no parent, so the unique_ptr deletes it at the
    // end of the test, while the fixture's dialog service, which serves both windows, still
    // exists.
    std::unique_ptr<TDlgSpreadSheet> Other(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
    Other->show();
    Dialogs->AnswerFileName(Name);
    // The question about the file that is already open comes after the file dialog, so its answer
    // is queued second. These are the two calls counted below.
    Dialogs->AnswerButton(TDlgBase::btnOpenAnyway);
    Other->findChild<QAction*>("ActFileOpen")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_EQ(Dialogs->Calls()[1].Caption, QStringLiteral("Datei ist bereits geöffnet"));
    ASSERT_EQ(Other->FileName(), Name);

    // Runs one Save as and tells whether it asked about a changed file. The answers are queued in
    // the order of the dialogs: the name, the button if a question is expected, then the second
    // name that "Save as" in the question leads to. The pending count of 0 proves that each of
    // them was used, so an expected question that did not come fails here as well.
    const auto SaveAs = [&](TDlgSpreadSheet& AWindow, const QString& AFileName,
                            std::optional<QMessageBox::StandardButton> AAnswer, const QString& AElsewhere = QString())
    {
        const std::size_t Calls = Dialogs->Calls().size();
        Dialogs->AnswerFileName(AFileName);
        if (AAnswer)
            Dialogs->AnswerButton(*AAnswer);
        if (!AElsewhere.isEmpty())
            Dialogs->AnswerFileName(AElsewhere);
        AWindow.findChild<QAction*>("ActFileSaveAs")->trigger();
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        return Question(*Dialogs, Calls, QStringLiteral("Datei wurde geändert")) != nullptr;
    };
    const auto CellA6 = [](const QString& AFileName)
    {
        const TWorkbook Workbook = LoadWorkbook(AFileName);
        // Null where the file has no such cell, as in the workbook the test starts with; an empty
        // text then stands for it.
        const TSpreadsheetCell* Cell = Workbook.Sheet(0).FindCell(5, 0);
        return Cell != nullptr ? Cell->Text : std::string();
    };
    // Written straight into the sheet, so that this window's saves put something into the file
    // that the first window has not read.
    Other->CurrentSheet().WriteText(5, 0, "vom anderen Fenster");
    EXPECT_FALSE(SaveAs(*Other, Name, std::nullopt)) << "it saves over what it read";
    EXPECT_FALSE(SaveAs(*Other, Name, std::nullopt)) << "and over its own save";
    // The first window read the file before the other one saved, so what is on disk is no longer
    // what it knows. Cancel must leave the other window's text in A6.
    EXPECT_TRUE(SaveAs(*Window, Name, QMessageBox::Cancel));
    EXPECT_EQ(CellA6(Name), "vom anderen Fenster");
    // After this save the first window belongs to elsewhere.xlsx, and what it compares with from
    // now on is that file.
    EXPECT_TRUE(SaveAs(*Window, Name, TDlgBase::btnSaveAs, Path("elsewhere.xlsx")));
    EXPECT_EQ(Window->FileName(), Path("elsewhere.xlsx"));
    EXPECT_EQ(CellA6(Name), "vom anderen Fenster");
    EXPECT_TRUE(QFile::exists(Path("elsewhere.xlsx")));

    // Another program writes the file the window saved last.
    TWorkbook Theirs = TwoSheets();
    Theirs.Sheet(0).WriteText(7, 0, "von einem anderen Programm");
    // Saved by a plain call and not by a window, so the change can only be found by looking at the
    // file on disk.
    SaveWorkbook(Theirs, Path("elsewhere.xlsx"));
    EXPECT_TRUE(SaveAs(*Window, Path("elsewhere.xlsx"), TDlgBase::btnOverwrite));
    EXPECT_FALSE(SaveAs(*Window, Path("elsewhere.xlsx"), std::nullopt));
    // The first window's saves went elsewhere since the other one's last save, so its own
    // knowledge of the shared file still holds.
    EXPECT_FALSE(SaveAs(*Other, Name, std::nullopt)) << "nobody wrote its file since";
    Other->close();
}

// A workbook made read-only or touched by another program still holds what the window shows:
// Close asks nothing and marks nothing. Deleted, the workbook's cells are in no file: Close asks,
// says so, and No keeps the window, marked.
TEST_F(DlgSpreadSheet, CloseAsksOnlyWhenTheWorkbookNoLongerHoldsTheCells)
{
    const QString Name = Path("s.xlsx");
    SaveWorkbook(TwoSheets(), Name);
    // Touched first: a read-only file cannot be opened to set its time.
    for (const bool Touch : {true, false})
    {
        SCOPED_TRACE(Touch ? "touched" : "made read-only");
        Window->LoadFile(Name);
        Window->show();
        if (Touch)
        {
            QFile File(Name);
            ASSERT_TRUE(File.open(QIODevice::ReadWrite));
            // A minute ahead, so the time differs from that of the last write even where the file
            // system keeps times coarsely. The contents stay the same, so a check by time alone
            // would ask here without a reason.
            ASSERT_TRUE(File.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        else
            ASSERT_TRUE(QFile::setPermissions(Name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const std::size_t Calls = Dialogs->Calls().size();
        Window->close();
        EXPECT_EQ(Dialogs->Calls().size(), Calls) << "nothing to ask";
        EXPECT_FALSE(Window->isVisible());
        EXPECT_FALSE(Window->windowTitle().startsWith(QStringLiteral("* "))) << Window->windowTitle().toStdString();
    }

    Window->LoadFile(Name);
    Window->show();
    // From here no file holds the cells, although nothing in the window was changed. The question
    // has to name the file and say that it is gone.
    ASSERT_TRUE(QFile::remove(Name));
    const std::size_t Calls = Dialogs->Calls().size();
    Dialogs->AnswerButton(QMessageBox::No);
    Window->close();
    const auto* Asked = Question(*Dialogs, Calls, QStringLiteral("Daten in keiner Datei mehr"));
    ASSERT_NE(Asked, nullptr);
    EXPECT_TRUE(Asked->Text.contains(Name)) << Asked->Text.toStdString();
    EXPECT_TRUE(Asked->Text.contains(QStringLiteral("gibt es nicht mehr"))) << Asked->Text.toStdString();
    EXPECT_TRUE(Window->isVisible());
    // The mark is set when Close finds the loss, and stays after No, as the cells are still in no
    // file.
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << Window->windowTitle().toStdString();
    Dialogs->AnswerButton(QMessageBox::Yes);
    Window->close();
}

// The editor has no undo. Clear empties the whole sheet, whatever block is selected, and says so:
// it asks also where a file holds the cells (Cancel keeps them) and asks about changes in no file
// as Open does; an empty sheet asks nothing.
TEST_F(DlgSpreadSheet, ClearSheetAsksThenEmptiesTheWholeSheetAndGoesToA1)
{
    Window->LoadFile(
        [&]
        {
            SaveWorkbook(TwoSheets(), Path("start.xlsx"));
            return Path("start.xlsx");
        }());
    EXPECT_EQ(Action("ActClear")->text(), QStringLiteral("Tabelle leeren"));
    // A block is selected on purpose: the command empties the sheet and not the block, and the
    // cells outside it have to go too.
    Select(1, 0, 2, 1);
    Dialogs->AnswerButton(QMessageBox::Cancel);
    Action("ActClear")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Tabelle leeren"));
    EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QStringLiteral("Gelände")));
    EXPECT_EQ(Dialogs->Calls().back().ButtonCaptions,
              (QStringList{QStringLiteral("Leeren"), QStringLiteral("Abbrechen")}));
    // The six cells of the first sheet, so the cancelled question has removed nothing, and the
    // caption still shows no mark.
    EXPECT_EQ(Sheet().CellCount(), 6u) << "Cancel keeps the sheet";
    EXPECT_FALSE(Window->windowTitle().startsWith(QStringLiteral("* ")));

    // Scrolls far from the start, so that the checks of the current cell and of the first visible
    // row and column below mean something.
    Grid->MoveTo(40, 12);
    // A copy, as the name is needed after the sheet has been emptied and must then still be the
    // same.
    const std::string Name = Sheet().Name();
    // Discard is the button shown with the caption "Leeren".
    Dialogs->AnswerButton(QMessageBox::Discard);
    Action("ActClear")->trigger();
    EXPECT_EQ(Sheet().CellCount(), 0u);
    EXPECT_EQ(Sheet().Name(), Name);
    EXPECT_EQ(Shown(0, 0), QString());
    EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(0, 0));
    EXPECT_EQ(Grid->rowAt(0), 0);
    EXPECT_EQ(Grid->columnAt(0), 0);
    EXPECT_EQ(Tabs->count(), 2) << "only the current sheet is emptied";
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")));

    std::size_t Before = Dialogs->Calls().size();
    Action("ActClear")->trigger();
    EXPECT_EQ(Dialogs->Calls().size(), Before) << "an empty sheet asks nothing";

    // Now the sheet holds one cell that is in no file, so the question is the one about changed
    // data and not the one about emptying. It is one question and not two, and No keeps the cell.
    Type(0, 0, QStringLiteral("x"));
    Before = Dialogs->Calls().size();
    Dialogs->AnswerButton(QMessageBox::No);
    Action("ActClear")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), Before + 1);
    EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Daten wurden verändert."));
    EXPECT_EQ(Sheet().CellCount(), 1u) << "No keeps the typed cell";
}

// Delete empties the selected cells and no others; a block holding more than one value asks
// first (Cancel keeps it), a single cell goes at once, as when it is typed over.
TEST_F(DlgSpreadSheet, DeleteEmptiesTheSelectedCells)
{
    Window->LoadFile(
        [&]
        {
            SaveWorkbook(TwoSheets(), Path("start.xlsx"));
            return Path("start.xlsx");
        }());
    // Two of the six cells, with filled cells above and to the right. After the deletion four have
    // to be left.
    Select(1, 0, 2, 0);
    Dialogs->AnswerButton(QMessageBox::Cancel);
    QTest::keyClick(Grid, Qt::Key_Delete);
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Zellen leeren"));
    EXPECT_EQ(Sheet().CellCount(), 6u) << "Cancel keeps the cells";

    Dialogs->AnswerButton(QMessageBox::Discard);
    QTest::keyClick(Grid, Qt::Key_Delete);
    EXPECT_EQ(Sheet().FindCell(1, 0), nullptr);
    EXPECT_EQ(Sheet().FindCell(2, 0), nullptr);
    EXPECT_EQ(Shown(1, 0), QString());
    EXPECT_EQ(Sheet().CellCount(), 4u) << "the cells beside the block stay";
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")));

    Grid->MoveTo(0, 0);
    // The current cell alone is selected after MoveTo(), so the block has one value and Delete
    // works without a dialog.
    const std::size_t Before = Dialogs->Calls().size();
    QTest::keyClick(Grid, Qt::Key_Delete);
    EXPECT_EQ(Sheet().FindCell(0, 0), nullptr);
    EXPECT_EQ(Dialogs->Calls().size(), Before) << "one cell goes without a question";
}

TEST_F(DlgSpreadSheet, CopiesOneEmptyCellABlockAndWholeColumnsOnlyAsFarAsTheCells)
{
    Window->LoadFile(
        [&]
        {
            SaveWorkbook(TwoSheets(), Path("start.xlsx"));
            return Path("start.xlsx");
        }());
    // An empty cell is still a row with one empty field, so the clipboard gets a line end and not
    // nothing.
    Grid->MoveTo(10, 10);
    Action("ActCopyToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\n"));

    Select(0, 0, 2, 1);
    Action("ActCopyToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Azimut\tEinfallen\r\n120.5\t35\r\n200\t80.25\r\n"));

    {
        // The copy follows the user's notation. In German 120.5 is written as "120,5", and the
        // container knows the comma as its decimal separator, so reading the field as a number
        // gives 80.25 again. Positions in the container count from the corner of the selection:
        // (0, 0) is the sheet's (1, 0).
        const TLocaleScope German(QLocale(QLocale::German, QLocale::Germany));
        Select(1, 0, 2, 1);
        const std::unique_ptr<TDataImportContainer> Table = Window->CreateDataImportContainerAndFillItFromSelection();
        EXPECT_EQ(Table->GetDecimalSeparator(), ',');
        EXPECT_EQ(Table->GetText(0, 0), "120,5");
        EXPECT_EQ(Table->GetFloat(1, 1), 80.25);
    }

    // Whole columns: the table reaches to the last used row only.
    Grid->selectionModel()->select(
        QItemSelection(Grid->model()->index(0, 1), Grid->model()->index(Grid->model()->rowCount() - 1, 1)),
        QItemSelectionModel::ClearAndSelect);
    const std::unique_ptr<TDataImportContainer> Column = Window->CreateDataImportContainerAndFillItFromSelection();
    EXPECT_EQ(Column->GetRowCount(), 3);
    EXPECT_EQ(Column->GetColCount(), 1);
    // The same limit in both directions: the last used column is 1, so the table has two columns.
    Grid->selectAll();
    const std::unique_ptr<TDataImportContainer> All = Window->CreateDataImportContainerAndFillItFromSelection();
    EXPECT_EQ(All->GetRowCount(), 3);
    EXPECT_EQ(All->GetColCount(), 2);
}

// A U+FEFF at the start of a text is a character of the cell or the sheet name: copying the cell
// left it out, and so did the question before the sheet is emptied.
TEST_F(DlgSpreadSheet, ALeadingUFeffStaysInCopyPasteAndTheClearQuestion)
{
    // U+FEFF as its three bytes in UTF-8. Conversions of text often take it for a byte order mark
    // at the start and drop it, so it is put first in both the cell and the sheet name.
    const std::string Bom = "\xEF\xBB\xBF";
    Window->LoadFile(
        [&]
        {
            TWorkbook Workbook;
            Workbook.Sheet(0).SetName(Bom + "Blatt");
            Workbook.Sheet(0).WriteText(0, 0, Bom + "a");
            Workbook.Sheet(0).WriteText(0, 1, "b");
            SaveWorkbook(Workbook, Path("bom.xlsx"));
            return Path("bom.xlsx");
        }());
    Dialogs->AnswerButton(QMessageBox::Cancel);
    Action("ActClear")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QStringLiteral("\"\uFEFFBlatt\"")))
        << Dialogs->Calls().back().Text.toStdString();

    Select(0, 0, 0, 1);
    Action("ActCopyToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\uFEFFa\tb\r\n"));
    // Pasting one row below the source takes the text through the clipboard and back, and the
    // bytes are compared in the sheet itself, where the invisible character cannot be overlooked.
    Grid->MoveTo(1, 0);
    Action("ActPasteFromClipboard")->trigger();
    ASSERT_NE(Sheet().FindCell(1, 0), nullptr);
    EXPECT_EQ(Sheet().FindCell(1, 0)->Text, Bom + "a");
    EXPECT_EQ(Shown(1, 0), QStringLiteral("\uFEFFa"));
}

TEST_F(DlgSpreadSheet, PastesTextsAtTheCurrentCellClippedAtTheSheetsEdge)
{
    // Three lines of two fields. The last line end closes the third line and does not begin a
    // fourth, and the empty field in the second line makes no cell, so five cells are expected and
    // none at (5, 2).
    QApplication::clipboard()->setText(QStringLiteral("1,5\tx\r\n2\t\r\n3\ty\r\n"));
    Grid->MoveTo(4, 1);
    Action("ActPasteFromClipboard")->trigger();
    const std::vector<std::tuple<int, int, const char*>> Expected{
        {4, 1, "1,5"}, {4, 2, "x"}, {5, 1, "2"}, {6, 1, "3"}, {6, 2, "y"}};
    for (const auto& [Row, Col, Text] : Expected)
    {
        ASSERT_NE(Sheet().FindCell(Row, Col), nullptr) << Row << "," << Col;
        EXPECT_EQ(Sheet().FindCell(Row, Col)->Kind, ckText) << "pasted numbers stay texts";
        EXPECT_EQ(Sheet().FindCell(Row, Col)->Text, Text);
        EXPECT_EQ(Shown(Row, Col), QString::fromUtf8(Text));
    }
    EXPECT_EQ(Sheet().CellCount(), Expected.size());

    // At the last row and column only what fits is pasted. (The model tester walks every cell
    // after each change, which a grid of the whole sheet makes endless.)
    Tester.reset();
    // One row and no further column are free to the right and below. Of the three lines, "1,5" and
    // "2" fit in the last column; the second column and the third line fall off the edge, so two
    // cells are added and the last cell of the sheet holds "2".
    Grid->MoveTo(CSheetRowCount - 2, CSheetColCount - 1);
    Action("ActPasteFromClipboard")->trigger();
    EXPECT_EQ(Sheet().CellCount(), Expected.size() + 2);
    EXPECT_EQ(Sheet().FindCell(CSheetRowCount - 1, CSheetColCount - 1)->Text, "2");
    EXPECT_EQ(Grid->model()->rowCount(), CSheetRowCount);
    EXPECT_EQ(Grid->model()->columnCount(), CSheetColCount);
}

// The editor has no undo: a paste over cells that hold something (a value, or one typed and not
// yet ended) asks first, in the interface language. Cancel leaves sheet and workbook as they
// were; Overwrite pastes, an empty clipboard cell emptying its cell. Into empty cells the paste
// goes without a question.
TEST_F(DlgSpreadSheet, PasteOverCellsThatHoldSomethingAsksFirst)
{
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            // Both rounds use the same window, and the second begins with the cells that the first
            // one pasted. The answer is queued only where Clear will ask, because one that is not
            // used would be taken by the next question.
            const bool German = ALanguage == "de";
            // What the German round left goes.
            if (!Window->UnsavedMarker().isEmpty())
                Dialogs->AnswerButton(QMessageBox::Yes);
            else if (Window->CurrentSheet().CellCount() > 0)
                Dialogs->AnswerButton(QMessageBox::Discard);
            Action("ActClear")->trigger();
            // Writing into the sheet directly does not mark the window as changed. Saving then
            // gives a clean start, so that a mark seen later can come only from typing or pasting.
            Window->CurrentSheet().WriteText(5, 2, "alt");
            Dialogs->AnswerFileName(Path("paste.xlsx"));
            Action("ActFileSaveAs")->trigger();
            // Left in the open editor, so the cell is not yet in the sheet when the paste begins.
            Type(4, 1, QStringLiteral("getippt"), false);
            // From (4, 1) the two lines reach to (5, 2). They meet the typed text at their first
            // field and "alt" with their empty last field, so both kinds of cell that need the
            // question are in the block.
            QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t\r\n"));

            std::size_t Before = Dialogs->Calls().size();
            Dialogs->AnswerButton(QMessageBox::Cancel);
            Action("ActPasteFromClipboard")->trigger();
            ASSERT_EQ(Dialogs->Calls().size(), Before + 1);
            const TScriptedDialogService::TCall& Asked = Dialogs->Calls().back();
            EXPECT_EQ(Asked.Caption, German ? QStringLiteral("Zellen enthalten bereits Daten")
                                            : QStringLiteral("Cells already hold data"));
            EXPECT_TRUE(
                Asked.Text.contains(German ? QStringLiteral("nicht rückgängig") : QStringLiteral("cannot undo")))
                << Asked.Text.toStdString();
            const QStringList Buttons = German
                                            ? QStringList{QStringLiteral("Überschreiben"), QStringLiteral("Abbrechen")}
                                            : QStringList{QStringLiteral("Overwrite"), QStringLiteral("Cancel")};
            EXPECT_EQ(Asked.ButtonCaptions, Buttons);
            // The command ends the editing before it looks at the cells. The typed text therefore
            // counts as a cell that would be lost, and Cancel leaves it in the sheet.
            EXPECT_EQ(Sheet().FindCell(4, 1)->Text, "getippt") << "the typed cell is taken, not pasted over";
            EXPECT_EQ(Sheet().FindCell(5, 2)->Text, "alt");
            EXPECT_EQ(Sheet().CellCount(), 2u);
            EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << "typed, not pasted";

            Dialogs->AnswerButton(TDlgBase::btnOverwrite);
            Action("ActPasteFromClipboard")->trigger();
            EXPECT_EQ(Sheet().FindCell(4, 1)->Text, "1");
            EXPECT_EQ(Sheet().FindCell(4, 2)->Text, "2");
            EXPECT_EQ(Sheet().FindCell(5, 1)->Text, "3");
            EXPECT_EQ(Sheet().FindCell(5, 2), nullptr) << "the empty clipboard cell empties its cell";

            Before = Dialogs->Calls().size();
            // Far from the filled block, so that all four target cells are empty.
            Grid->MoveTo(20, 20);
            Action("ActPasteFromClipboard")->trigger();
            EXPECT_EQ(Dialogs->Calls().size(), Before) << "empty cells: no question";
            EXPECT_EQ(Sheet().FindCell(20, 20)->Text, "1");
            EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        });
}

// Splitting the clipboard's text and making its cells runs away from the window's thread;
// cancelled, the sheet keeps the cells it had and the workbook stays unchanged.
TEST_F(DlgSpreadSheet, APasteIsLongWorkThatACancelLeavesUndone)
{
    // Outside the block the paste fills, so it must be there after the cancelled and after the
    // completed paste. Written directly it leaves the window unmarked, which the next line makes
    // sure of.
    Window->CurrentSheet().WriteText(1, 3, "alt");
    ASSERT_FALSE(Window->GetIsDirty());
    QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
    Grid->MoveTo(0, 0);
    {
        // The cancel comes while the work is held up, and the exception leaves trigger(). The
        // sheet still having one cell shows that the new cells are put in only after the work has
        // ended.
        TBlockedWork Blocked([this] { TBlockedWork::Cancel(*Window); });
        const TDlgBase::TCommandScope Scope(Window);
        EXPECT_THROW(Action("ActPasteFromClipboard")->trigger(), ECancelled);
        EXPECT_EQ(Blocked.Started(), 1);
    }
    EXPECT_EQ(Sheet().CellCount(), 1u);
    EXPECT_EQ(Shown(0, 0), QString());
    EXPECT_FALSE(Window->GetIsDirty());
    {
        // The same paste with a function that does nothing, so the work runs to its end. One cell
        // from before and four pasted ones make five.
        TBlockedWork Blocked([] {});
        const TDlgBase::TCommandScope Scope(Window);
        Action("ActPasteFromClipboard")->trigger();
        EXPECT_EQ(Blocked.Started(), 1);
    }
    EXPECT_EQ(Sheet().CellCount(), 5u);
    EXPECT_EQ(Shown(1, 1), QStringLiteral("4"));
    EXPECT_EQ(Shown(1, 3), QStringLiteral("alt"));
    EXPECT_TRUE(Window->GetIsDirty());
}

// Typing goes through the locale, unlike pasting, which leaves texts as texts.
TEST_F(DlgSpreadSheet, TypedTextsBecomeNumbersInTheUsersNotation)
{
    struct TCase
    {
        QLocale Locale;
        const char* Typed;
        TCellKind Kind;
        double Number;
        const char* Shown;
    };
    // The same characters change their meaning with the locale: "12,5" is a number in German and a
    // text in American English, and "12.5" the other way round. A text keeps what was typed, while
    // a number is shown anew, so "1e3" becomes "1000". The 0 in the text cases is not compared.
    const TCase Cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "12,5", ckNumber, 12.5, "12,5"},
        {QLocale(QLocale::German, QLocale::Germany), "12.5", ckText, 0, "12.5"},
        {QLocale(QLocale::German, QLocale::Germany), "-3", ckNumber, -3, "-3"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12.5", ckNumber, 12.5, "12.5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12,5", ckText, 0, "12,5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1e3", ckNumber, 1000, "1000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Quarz", ckText, 0, "Quarz"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "-2147483647", ckText, 0, "-2147483647"},
    };
    int Row = 0;
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Typed);
        // Lives for one case, and covers the typing as well as the display, which both depend on
        // it.
        const TLocaleScope Locale(Case.Locale);
        // Each case has its own row, so the editor opens on an empty cell.
        Type(Row, 0, QString::fromUtf8(Case.Typed));
        const TSpreadsheetCell* Cell = Sheet().FindCell(Row, 0);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->Kind, Case.Kind);
        if (Case.Kind == ckNumber)
        {
            EXPECT_EQ(Cell->Number, Case.Number);
        }
        EXPECT_EQ(Shown(Row, 0), QString::fromUtf8(Case.Shown));
        EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(Row + 1, 0)) << "Enter moves down";
        ++Row;
    }
    // Tab moves right.
    Grid->MoveTo(0, 3);
    // Sent to the grid with no editor open, so this is the plain move from one cell to the next.
    QTest::keyClick(Grid, Qt::Key_Tab);
    EXPECT_EQ(Grid->currentIndex(), Grid->model()->index(0, 4));
}

// A command given from the menu or a shortcut leaves the focus in the cell editor: what is typed
// there must reach the sheet before the command reads it.
TEST_F(DlgSpreadSheet, SaveCopyAndDragTakeTheCellStillBeingTyped)
{
    const TLocaleScope German(QLocale(QLocale::German, QLocale::Germany));
    struct TCase
    {
        const char* Command;
        std::function<void()> Run;
        // What the command made of the typed cell, in the user's notation.
        std::function<QString()> Result;
    };
    // Takes over the objects that would otherwise be handed to a real drag, and keeps them alive
    // while the results are read.
    std::vector<std::unique_ptr<TObject>> Drags;
    // The drag runner is shared by all grids and this one refers to a local variable. It has to be
    // put back before the test ends, or a later drag would call into a variable that is gone.
    const TSpreadsheetGrid::TStartDrag Previous = TSpreadsheetGrid::SetDragRunner(
        [&](QObject*, std::unique_ptr<TObject> ADragObject) { Drags.push_back(std::move(ADragObject)); });
    const TCase Cases[] = {
        {"ActFileSaveAs",
         [&]
         {
             Dialogs->AnswerFileName(Path("typed.xlsx"));
             Action("ActFileSaveAs")->trigger();
         },
         [&]
         {
             const TWorkbook Saved = LoadWorkbook(Path("typed.xlsx"));
             const TSpreadsheetCell* Cell = Saved.Sheet(0).FindCell(0, 0);
             // Only a cell stored as a number counts; the typed "12,5" kept as a text would give
             // an empty result and fail.
             return Cell && Cell->Kind == ckNumber ? QString::number(Cell->Number) : QString();
         }},
        {"ActCopyToClipboard", [&] { Action("ActCopyToClipboard")->trigger(); },
         [] { return QApplication::clipboard()->text().trimmed().replace(',', '.'); }},
        {"right-button drag",
         [&]
         {
             // Starts the drag through the window without the mouse, as only the taking over of
             // the typed cell matters here.
             Drags.clear();
             Window->edSpreadsheetStartDrag();
         },
         [&]
         {
             auto* Selection = Drags.empty() ? nullptr : dynamic_cast<TDDISpreadsheetSelection*>(Drags[0].get());
             return Selection
                        ? QString::fromStdString(std::string(Selection->Container()->GetText(0, 0))).replace(',', '.')
                        : QString();
         }},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Command);
        Action("ActClear")->trigger();
        Type(0, 0, QStringLiteral("12,5"), false);
        // Makes sure of the starting point. Had the editor closed by itself, the cell would
        // already be in the sheet and the test would prove nothing.
        ASSERT_NE(Grid->indexWidget(Grid->model()->index(0, 0)), nullptr) << "the cell editor is open";
        Case.Run();
        EXPECT_EQ(Case.Result(), QStringLiteral("12.5"));
        const TSpreadsheetCell* Cell = Sheet().FindCell(0, 0);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->Number, 12.5);
        EXPECT_EQ(Shown(0, 0), QStringLiteral("12,5"));
        EXPECT_EQ(Grid->indexWidget(Grid->model()->index(0, 0)), nullptr) << "the editor is closed";
    }
    TSpreadsheetGrid::SetDragRunner(Previous);
}

// A workbook changed since it was opened or saved is marked in the caption, and Close asks before
// it is lost: No keeps window and cells. Each way of changing it counts; opening and saving make
// it clean, and an editor closed on its own text changes nothing.
TEST_F(DlgSpreadSheet, ChangedWorkbookIsMarkedAndCloseAsksBeforeItIsLost)
{
    const TLocaleScope German(QLocale(QLocale::German, QLocale::Germany));
    struct TCase
    {
        const char* Name;
        std::function<void()> Change;
    };
    const TCase Cases[] = {
        {"typed A1:C1",
         [&]
         {
             Type(0, 0, QStringLiteral("5,5"));
             Type(0, 1, QStringLiteral("3,5"));
             Type(0, 2, QStringLiteral("1,5"));
         }},
        {"typed without Return", [&] { Type(0, 0, QStringLiteral("12,5"), false); }},
        {"pasted",
         [&]
         {
             QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n"));
             Grid->MoveTo(4, 1);
             Action("ActPasteFromClipboard")->trigger();
         }},
        {"cleared",
         [&]
         {
             Dialogs->AnswerButton(QMessageBox::Discard);
             Action("ActClear")->trigger();
         }},
    };
    // One file for all the cases, and the caption expected for it without a mark; the marked
    // caption is the same with "* " in front.
    const QString Clean = Path("clean.xlsx");
    const QString CleanCaption = QStringLiteral("%1 - Tabelleneditor").arg(Clean);
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A clean start with one cell in the file.
        ShowActive();
        // A cell that the cases do not type or paste over. It gives Clear something to remove and
        // serves the last part of the test as the text that is typed again unchanged.
        Window->CurrentSheet().WriteText(9, 9, "Rest");
        Dialogs->AnswerFileName(Clean);
        Action("ActFileSaveAs")->trigger();
        ASSERT_EQ(Window->windowTitle(), CleanCaption);

        Case.Change();
        const std::size_t Before = Dialogs->Calls().size();
        // Counted before Close, which still has to take in a cell that is being typed. The count
        // may therefore grow by one, and the comparison below asks for no fewer and not for the
        // same number.
        const std::size_t Changed = Window->CurrentSheet().CellCount();
        // With the editor still open the text has not reached the sheet, so the caption is not
        // checked yet. After Close has been refused it has to show the mark in that case too.
        if (Grid->indexWidget(Grid->currentIndex()) == nullptr)
            EXPECT_EQ(Window->windowTitle(), QStringLiteral("* ") + CleanCaption);
        Dialogs->AnswerButton(QMessageBox::No);
        EXPECT_FALSE(Window->close());
        EXPECT_TRUE(Window->isVisible());
        ASSERT_EQ(Dialogs->Calls().size(), Before + 1);
        EXPECT_EQ(Dialogs->Calls().back().Type, mtConfirmation);
        EXPECT_EQ(Window->windowTitle(), QStringLiteral("* ") + CleanCaption);
        EXPECT_GE(Window->CurrentSheet().CellCount(), Changed) << "nothing is lost";

        // Yes gives up the changes and lets the window close, so the next case can begin with it
        // shown again.
        Dialogs->AnswerButton(QMessageBox::Yes);
        EXPECT_TRUE(Window->close());
        EXPECT_FALSE(Window->isVisible());
    }

    // Opened, saved, or an editor closed on its own text: no mark, no question.
    ShowActive();
    Window->LoadFile(Clean);
    EXPECT_EQ(Window->windowTitle(), CleanCaption);
    // Types the text the cell already has. The editor opens and commits, but the value stays the
    // same, so there must be neither a mark nor a question.
    Type(9, 9, QStringLiteral("Rest"));
    EXPECT_EQ(Window->windowTitle(), CleanCaption);
    const std::size_t Before = Dialogs->Calls().size();
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Dialogs->Calls().size(), Before);
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// The file the workbook came from no longer holds it: another table editor saved over it, a
// document window saved over the program file the editor shows as cells, or another program
// wrote it. The editor is marked (at once where the program wrote the file, at Close otherwise),
// and Close asks; No keeps it.
TEST_F(DlgSpreadSheet, AWorkbookWhoseFileNoLongerHoldsItIsMarkedAndCloseAsks)
{
    const QString Shared = Path("shared.xlsx");
    SaveWorkbook(TwoSheets(), Shared);
    QFile::copy(QStringLiteral(VLT_FIXTURES "/od/worked-example.od"), Path("daten.od"));
    // Serves as the other table editor in the first case. It is never shown, as its save action
    // works without that.
    std::unique_ptr<TDlgSpreadSheet> Other(TDlgBase::CreateForm<TDlgSpreadSheet>(nullptr));
    struct TCase
    {
        const char* Name;
        QString File;
        std::function<void()> Change;
        bool MarkedAtOnce;
    };
    // The order counts, as the cases share two files: the third case writes over the shared
    // workbook with something unreadable, so the case that loads it properly has to come first.
    const TCase Cases[] = {
        {"another table editor", Shared,
         [&]
         {
             Other->LoadFile(Shared);
             Other->CurrentSheet().WriteText(5, 0, "vom anderen Fenster");
             Dialogs->AnswerFileName(Shared);
             Other->findChild<QAction*>("ActFileSaveAs")->trigger();
         },
         true},
        {"a document window", Path("daten.od"),
         [&]
         {
             // Loading and saving the document rewrites the file from within the program, without
             // any window, and that is enough to mark the editor.
             TPlotInfoRichtungsdatenv3 Document;
             Document.LoadFromFile(Path("daten.od"));
             Document.SaveToFile(Path("daten.od"));
         },
         true},
        {"another program", Shared,
         [&]
         {
             QFile File(Shared);
             ASSERT_TRUE(File.open(QIODevice::WriteOnly));
             File.write("not a workbook any more");
         },
         false},
        {"another program, a program file", Path("daten.od"),
         [&]
         {
             QFile File(Path("daten.od"));
             ASSERT_TRUE(File.open(QIODevice::Append));
             File.write("\r\n");
         },
         false},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ShowActive();
        Window->LoadFile(Case.File);
        // Loading clears the mark from the case before, so what is seen after the change comes
        // from that change.
        ASSERT_TRUE(Window->UnsavedMarker().isEmpty());
        Case.Change();
        // A save by this program reaches the editor at once. A write from outside goes unnoticed
        // until Close looks at the file, so the marker is still empty here in the last two cases.
        EXPECT_EQ(Window->UnsavedMarker().isEmpty(), !Case.MarkedAtOnce);
        const std::size_t Before = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        EXPECT_FALSE(Window->close());
        ASSERT_EQ(Dialogs->Calls().size(), Before + 1);
        // Marked at once or found as the window was about to close, the question says what became
        // of the file.
        EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Daten in keiner Datei mehr"));
        EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ") + Case.File))
            << Window->windowTitle().toStdString();
        Dialogs->AnswerButton(QMessageBox::Yes);
        EXPECT_TRUE(Window->close());
    }
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// Open replaces the workbook: a changed one is asked about first, and No keeps it.
TEST_F(DlgSpreadSheet, OpenAsksBeforeReplacingAChangedWorkbook)
{
    SaveWorkbook(TwoSheets(), Path("other.xlsx"));
    Type(0, 0, QStringLiteral("Eigenes"));
    Dialogs->AnswerButton(QMessageBox::No);
    // With No the command ends at the question. One recorded call is the question alone, so no
    // file name has to be queued.
    Action("ActFileOpen")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u) << "no file dialog after No";
    EXPECT_EQ(Shown(0, 0), QStringLiteral("Eigenes"));

    Dialogs->AnswerButton(QMessageBox::Yes);
    Dialogs->AnswerFileName(Path("other.xlsx"));
    Action("ActFileOpen")->trigger();
    EXPECT_EQ(Shown(0, 0), QStringLiteral("Azimut"));
    EXPECT_TRUE(Window->UnsavedMarker().isEmpty());
    // The same file once more, now with nothing changed. The calls add up to four: the question
    // with No, the question with Yes and its file dialog, and this file dialog.
    Dialogs->AnswerFileName(Path("other.xlsx"));
    Action("ActFileOpen")->trigger();
    EXPECT_EQ(Dialogs->Calls().size(), 4u) << "a clean workbook is replaced without a question";
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

TEST_F(DlgSpreadSheet, TheGridGrowsWhileTheUserMovesTowardsItsEdge)
{
    const int Rows = Grid->model()->rowCount();
    const int Cols = Grid->model()->columnCount();
    // Reaching the last row and column adds exactly one spare portion in each direction.
    Grid->MoveTo(Rows - 1, Cols - 1);
    EXPECT_EQ(Grid->model()->rowCount(), Rows + TSpreadsheetTableModel::CSpareRows);
    EXPECT_EQ(Grid->model()->columnCount(), Cols + TSpreadsheetTableModel::CSpareCols);
    // Ctrl+End also goes towards the edge and could set off one growth after another; the bound
    // shows that the grid stays small.
    QTest::keyClick(Grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_LT(Grid->model()->rowCount(), 10 * Rows);
}

TEST_F(DlgSpreadSheet, RightButtonDragCarriesTheSelectionIntoTheOrientationGrid)
{
    Window->LoadFile(
        [&]
        {
            SaveWorkbook(TwoSheets(), Path("start.ods"));
            return Path("start.ods");
        }());
    std::vector<std::unique_ptr<TObject>> Drags;
    // Collects the drag instead of running it, and must be put back as soon as the mouse work is
    // done, because it refers to local variables.
    const TSpreadsheetGrid::TStartDrag Previous = TSpreadsheetGrid::SetDragRunner(
        [&](QObject* ASource, std::unique_ptr<TObject> ADragObject)
        {
            EXPECT_EQ(ASource, Grid);
            Drags.push_back(std::move(ADragObject));
        });
    Select(1, 0, 2, 1);
    const QPoint Start = Grid->visualRect(Grid->model()->index(1, 0)).center();
    QTest::mousePress(Grid->viewport(), Qt::RightButton, Qt::NoModifier, Start);
    // Built by hand to describe a move with the right button held: no button causes the event, and
    // the right one is in the set of pressed buttons. One pixel is below the distance from which a
    // drag begins.
    QMouseEvent Near(QEvent::MouseMove, QPointF(Start + QPoint(1, 0)), Grid->viewport()->mapToGlobal(QPointF(Start)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(Grid->viewport(), &Near);
    EXPECT_TRUE(Drags.empty()) << "not before the drag distance";
    // Two pixels beyond the application's drag distance, whatever the platform sets it to.
    const QPoint Far = Start + QPoint(QApplication::startDragDistance() + 2, 0);
    QMouseEvent Move(QEvent::MouseMove, QPointF(Far), Grid->viewport()->mapToGlobal(QPointF(Far)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(Grid->viewport(), &Move);
    QTest::mouseRelease(Grid->viewport(), Qt::RightButton, Qt::NoModifier, Far);
    TSpreadsheetGrid::SetDragRunner(Previous);
    ASSERT_EQ(Drags.size(), 1u);
    // Two rows by two columns as selected before. A right press that selected the cell under it
    // would leave one.
    EXPECT_EQ(Grid->selectionModel()->selectedIndexes().size(), 4) << "the right button does not select";

    // Looks into the object that the list still owns; the ownership passes to the mime data
    // further down.
    auto* Selection = dynamic_cast<TDDISpreadsheetSelection*>(Drags[0].get());
    ASSERT_NE(Selection, nullptr);
    EXPECT_EQ(Selection->Container()->GetAsString(), "120.5\t35\r\n200\t80.25\r\n");

    // Dropped on the orientation-data grid: replace, and append with Ctrl.
    TDrawGrid Target;
    SetupRichtungsdatenGridColumns(Target);
    TGridManagerRichtungsdaten Manager(&Target);
    // One entry with other values to begin with, so that replacing and appending can be told apart
    // by the count and the first entry.
    std::unique_ptr<TRDLinearListNode> List = TBaseNode::Create<TRDLinearNode>();
    List->AddData(TLinear::Create(1, 1));
    Manager.SetDataSource(List.get());
    Target.resize(320, 400);
    Target.show();
    // Holds the dragged object for both drops, so the first one must not use it up.
    const TDDIMimeData Data(std::move(Drags[0]));
    const QPoint At = Target.CellRect(0, 1).center();
    // Without a key the two dragged rows replace the single entry, which leaves two. With Ctrl the
    // same two rows are added behind them, which makes four, and the last is again 200 and 80.25.
    ASSERT_TRUE(DropAt(Target.viewport(), Data, At));
    ASSERT_EQ(List->GetDataCount(), 2);
    EXPECT_EQ(List->GetData(0), TLinear::Create(120.5, 35));
    EXPECT_EQ(List->GetData(1), TLinear::Create(200, 80.25));
    ASSERT_TRUE(DropAt(Target.viewport(), Data, At, Qt::ControlModifier));
    EXPECT_EQ(List->GetDataCount(), 4);
    EXPECT_EQ(List->GetData(3), TLinear::Create(200, 80.25));
}
} // namespace

namespace
{
TEST_F(DlgSpreadSheet, AtItsDefaultSizeNoTextIsCutInEitherLanguage)
{
    Window->LoadFile(
        [&]
        {
            SaveWorkbook(TwoSheets(), Path("two.ods"));
            return Path("two.ods");
        }());
    for (const char* Language : {"de_DE", "en_US"})
    {
        SCOPED_TRACE(Language);
        // The language holds while this object lives, which is one round of the loop.
        const TLanguageManagerNeu Languages(QStringLiteral("Varvelith"), QString::fromLatin1(Language));
        // Delivers the events that the change of language has posted, so that the menus and tabs
        // have their new texts before they are measured.
        QCoreApplication::sendPostedEvents();
        // Set again in each round, as new texts could have changed the size of the window. All the
        // widths below are judged against this one.
        Window->resize(755, 423);
        QMenuBar* Bar = Window->MainMenu();
        int MenuWidth = 0;
        // The widths of the menu titles are added up, because titles that do not fit beside each
        // other are no longer shown in the bar.
        for (QAction* Menu : Bar->actions())
            MenuWidth += Bar->actionGeometry(Menu).width();
        EXPECT_LE(MenuWidth, Bar->width());
        // The "&" only marks the key and takes no room, so it is removed before measuring.
        // Separators have no text and pass with a width of 0.
        for (const auto* Menu : Window->findChildren<QMenu*>())
            for (QAction* Item : Menu->actions())
                EXPECT_GE(Menu->sizeHint().width(), Menu->fontMetrics().horizontalAdvance(Item->text().remove('&')))
                    << Item->text().toStdString();
        for (int I = 0; I < Tabs->count(); ++I)
            EXPECT_GT(Tabs->tabRect(I).width(), Tabs->fontMetrics().horizontalAdvance(Tabs->tabText(I)))
                << Tabs->tabText(I).toStdString();
        // The right edge of the last tab inside the bar means that all tabs are visible without
        // scrolling. The sheet names come from the file and are the same in both languages.
        EXPECT_LE(Tabs->tabRect(Tabs->count() - 1).right(), Tabs->width());
        // Look at it: VLT_SCREENSHOT_DIR=/some/folder writes the window as it is shown.
        const QString Folder = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
        // Without the variable, or with an empty one, nothing is written. Otherwise each language
        // gets its own picture, for example DlgSpreadSheet-de_DE.png, and the result of the test
        // does not depend on it.
        if (!Folder.isEmpty())
            Window->grab().save(Folder + "/DlgSpreadSheet-" + Language + ".png");
    }
}
} // namespace
