/*
 * Tests the editor for routes given by two latitudes and longitudes, above all its import of text
 * files. The fixture replaces the run of the import dialog by a callback: a test writes a file,
 * the window opens it, and the callback sets separators, gives columns their roles and triggers
 * paste or append, after which the document's routes are compared. Further tests cover the
 * clipboard, unreadable files and closing with a half-typed route, in the editor and from the rose
 * window. Scripted dialogs record the message boxes and supply prepared answers.
 */
#include "UI/Richtungsrose/DlgOrthodrome.h"

#include "LocaleGuard.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Richtungsrose/DlgImportCSV.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class DlgOrthodrome : public testing::Test
{
protected:
    // Document is declared before Window, so it exists when it is attached and outlives the
    // window. The window stays hidden here; tests that type or close show it themselves.
    DlgOrthodrome() : Window(TDlgBase::CreateForm<TDlgOrthodrome>())
    {
        Document.SetMode(rmOrthodromes);
        Window->SetPlotInfo(&Document);
    }

    // Runs the import of the file with the dialog driven by ADrive instead of the user.
    void Import(const QByteArray& AContent, const std::function<void(TDlgImportCSV&)>& ADrive)
    {
        const QString name = Dir.filePath(QStringLiteral("routes.csv"));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AContent);
        // Closed before the import so that the whole content is on disk when the window reads it.
        // The name is fixed: a second import in one test overwrites the first file.
        file.close();
        // Without this flag a dialog that never opened would pass unnoticed, because the
        // expectations in ADrive would simply not run.
        bool ran = false;
        Window->SetRunImportDialog(
            [&](TDlgImportCSV& ADialog)
            {
                ran = true;
                ADrive(ADialog);
            });
        // The callback holds references to locals of this function and is good only during this
        // call; a test that opens a file itself sets its own callback first.
        Window->ActFileOpenAccept(name);
        EXPECT_TRUE(ran);
    }
    static QLineEdit* Edit(TDlgImportCSV& ADialog, const char* AName)
    {
        return ADialog.findChild<QLineEdit*>(QString::fromLatin1(AName));
    }
    static void Trigger(TDlgImportCSV& ADialog, const char* AName)
    {
        ADialog.findChild<QAction*>(QString::fromLatin1(AName))->trigger();
    }
    // Gives the column a role the way the user does: title click, then the role's menu entry.
    static void GiveRole(TDlgImportCSV& ADialog, int AColumn, const char* AAction)
    {
        auto* grid = ADialog.findChild<TDrawGrid*>(QStringLiteral("edGrid"));
        // The menu action carries no column; the title click before it tells the dialog which one
        // is meant, so the order counts. The menu is hidden again because the action is triggered
        // directly, not picked from it.
        emit grid->horizontalHeader()->sectionClicked(AColumn);
        ADialog.findChild<QMenu*>(QStringLiteral("PopupMenu1"))->hide();
        Trigger(ADialog, AAction);
    }
    // The four roles of a route, in their order, to the columns from AFirst on.
    static void GiveRouteRoles(TDlgImportCSV& ADialog, int AFirst)
    {
        // The order matches the arguments of TOrthodrome::Create, so columns 1, 2, 3, 4 become a
        // route (1, 2, 3, 4).
        const char* roles[] = {"ActStartLatitude", "ActStartLongitude", "ActEndLatitude", "ActEndLongitude"};
        for (int role = 0; role < 4; ++role)
            GiveRole(ADialog, AFirst + role, roles[role]);
    }
    static QString Title(TDlgImportCSV& ADialog, int AColumn)
    {
        return ADialog.findChild<TDrawGrid*>(QStringLiteral("edGrid"))
            ->model()
            ->headerData(AColumn, Qt::Horizontal)
            .toString();
    }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    TPlotInfoRichtungsRose2 Document;
    std::unique_ptr<TDlgOrthodrome> Window;
};

TEST_F(DlgOrthodrome, ASemicolonFileWithATitleLineAndDecimalCommasGivesEveryDataRow)
{
    // Set before the dialog is made, because its decimal separator follows the locale: here a
    // comma, so 47,1 reads as 47.1.
    const TLocaleGuard german(GermanLocale());
    Import("Start-Breite;Start-Länge;Ende-Breite;Ende-Länge\r\n47,1;15,4;48,2;16,4\r\n10;20;-30;40,5\r\n",
           [&](TDlgImportCSV& ADialog)
           {
               EXPECT_EQ(Edit(ADialog, "edDecimalSeparator")->text(), QStringLiteral(",")) << "the user's notation";
               EXPECT_EQ(Edit(ADialog, "edColSeparator")->text(), QStringLiteral(";"));
               EXPECT_EQ(ADialog.Container().GetColCount(), 4);
               EXPECT_EQ(Title(ADialog, 0), QStringLiteral("Ignorieren"));
               GiveRole(ADialog, 0, "ActStartLatitude");
               GiveRole(ADialog, 1, "ActStartLongitude");
               GiveRole(ADialog, 2, "ActEndLatitude");
               GiveRole(ADialog, 3, "ActEndLongitude");
               EXPECT_EQ(Title(ADialog, 3), QStringLiteral("Ende-Längengrad"));
               Trigger(ADialog, "ActPaste");
               Trigger(ADialog, "ActPaste");
           });
    ASSERT_EQ(Document.Orthodromes().GetCount(), 2) << "the title line is skipped, paste twice replaces";
    EXPECT_EQ(Document.Orthodromes().GetItem(0), TOrthodrome::Create(47.1, 15.4, 48.2, 16.4));
    EXPECT_EQ(Document.Orthodromes().GetItem(1), TOrthodrome::Create(10, 20, -30, 40.5));
    EXPECT_EQ(Document.Angles().GetCount(), 2);
    // Title row, two routes and the empty line make 4.
    EXPECT_EQ(Window->findChild<TDrawGrid*>(QStringLiteral("edOrthodrome"))->RowCount(), 4)
        << "the grid follows the document, with the empty line below";
}

TEST_F(DlgOrthodrome, RolesMoveBetweenColumnsAndStayByPositionWhenTheSeparatorChanges)
{
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    Import("1.5;2;3;4;5\n6;7;8;9;10\n",
           [&](TDlgImportCSV& ADialog)
           {
               EXPECT_EQ(Edit(ADialog, "edDecimalSeparator")->text(), QStringLiteral("."));
               GiveRole(ADialog, 0, "ActStartLatitude");
               // A role belongs to one column at a time: giving it to column 3 takes it from
               // column 0, which falls back to ignored.
               GiveRole(ADialog, 3, "ActStartLatitude");
               EXPECT_EQ(Title(ADialog, 0), QStringLiteral("Ignorieren"));
               EXPECT_EQ(Title(ADialog, 3), QStringLiteral("Start-Breitengrad"));
               GiveRole(ADialog, 4, "ActEndLongitude");
               // A comma splits nothing: one column; the roles beyond it are gone.
               Edit(ADialog, "edColSeparator")->setText(QStringLiteral(","));
               EXPECT_EQ(ADialog.Container().GetColCount(), 1);
               EXPECT_EQ(ADialog.ColumnInfo(), (TColumnInfoArray{ciIgnore}));
               // Going back to the semicolon brings back five columns but not the lost roles:
               // those of columns 3 and 4 went when only one column was left.
               Edit(ADialog, "edColSeparator")->setText(QStringLiteral(";"));
               EXPECT_EQ(ADialog.ColumnInfo(), (TColumnInfoArray{ciIgnore, ciIgnore, ciIgnore, ciIgnore, ciIgnore}));
               GiveRole(ADialog, 0, "ActStartLatitude");
               GiveRole(ADialog, 1, "ActStartLongitude");
               GiveRole(ADialog, 2, "ActEndLatitude");
               GiveRole(ADialog, 4, "ActEndLongitude");
               EXPECT_EQ(ADialog.ColumnInfo(), (TColumnInfoArray{ciStartLatitide, ciStartLongitude, ciEndLatitude,
                                                                 ciIgnore, ciEndLongitude}));
               // A blank separator: each line is one cell.
               Edit(ADialog, "edColSeparator")->setText(QStringLiteral(" "));
               EXPECT_EQ(ADialog.Container().GetColCount(), 1);
               Edit(ADialog, "edColSeparator")->setText(QStringLiteral(";"));
               GiveRole(ADialog, 0, "ActStartLatitude");
               GiveRole(ADialog, 1, "ActStartLongitude");
               GiveRole(ADialog, 2, "ActEndLatitude");
               GiveRole(ADialog, 4, "ActEndLongitude");
               // Append keeps what is there: two rows, twice, make four routes. Column 3 is
               // ignored, so 6;7;8;9;10 becomes (6, 7, 8, 10), and item 3 is the second copy of
               // that row.
               Trigger(ADialog, "ActAppend");
               Trigger(ADialog, "ActAppend");
           });
    ASSERT_EQ(Document.Orthodromes().GetCount(), 4) << "append twice doubles the rows";
    EXPECT_EQ(Document.Orthodromes().GetItem(0), TOrthodrome::Create(1.5, 2, 3, 5));
    EXPECT_EQ(Document.Orthodromes().GetItem(3), TOrthodrome::Create(6, 7, 8, 10));
}

// Giving a column its role once widened its title, so the columns to its right moved under the
// mouse and the next click gave the role to the wrong column. In both languages the columns stay
// where they are while roles are given.
TEST_F(DlgOrthodrome, ColumnsStayInPlaceWhileRolesAreGiven)
{
    // The body runs once per language, as the width of a title depends on its words.
    InBothLanguages(
        [&](const std::string& /*ALanguage*/)
        {
            Import("1;2;3;4;5\n6;7;8;9;10\n",
                   [&](TDlgImportCSV& ADialog)
                   {
                       auto* grid = ADialog.findChild<TDrawGrid*>(QStringLiteral("edGrid"));
                       const auto positions = [grid]
                       {
                           std::vector<int> result;
                           for (int col = 0; col < grid->ColCount(); ++col)
                               result.push_back(grid->columnViewportPosition(col));
                           // The left edges do not show where the last column ends, so its width
                           // is added: five columns give six numbers.
                           result.push_back(grid->columnWidth(grid->ColCount() - 1));
                           return result;
                       };
                       const std::vector<int> before = positions();
                       const char* roles[] = {"ActStartLatitude", "ActStartLongitude", "ActEndLatitude",
                                              "ActEndLongitude"};
                       for (int col = 0; col < 4; ++col)
                       {
                           GiveRole(ADialog, col, roles[col]);
                           EXPECT_EQ(positions(), before) << "after the role of column " << col;
                       }
                       // Moving the role from column 0 to column 4 changes two titles at once, one
                       // of them back to ignored.
                       GiveRole(ADialog, 4, "ActStartLatitude");
                       EXPECT_EQ(positions(), before);
                   });
        });
}

TEST_F(DlgOrthodrome, AMissingFileShowsAnEmptyPreviewAndImportsNothing)
{
    // A route already in the document shows that appending from an empty preview leaves the
    // existing ones alone.
    Document.Orthodromes().Add(TOrthodrome::Create(1, 2, 3, 4));
    Window->SetRunImportDialog(
        [](TDlgImportCSV& ADialog)
        {
            EXPECT_EQ(ADialog.Container().GetRowCount(), 0);
            // With no data rows the grid still has two: the title row and an empty one.
            EXPECT_EQ(ADialog.findChild<TDrawGrid*>(QStringLiteral("edGrid"))->RowCount(), 2);
            ADialog.findChild<QAction*>(QStringLiteral("ActAppend"))->trigger();
        });
    Window->ActFileOpenAccept(Dir.filePath(QStringLiteral("missing.csv")));
    EXPECT_EQ(Document.Orthodromes().GetCount(), 1);
    EXPECT_TRUE(Dialogs->Calls().empty()) << "a name that does not exist shows nothing";
}

TEST_F(DlgOrthodrome, AFileThatIsThereButCannotBeReadSaysWhy)
{
    // A FIFO hung the dialog; a folder or a file without permission showed an empty table and
    // no word why.
    const QString fifo = Dir.filePath(QStringLiteral("fifo.csv"));
    // No writer opens this FIFO here, so an ordinary open for reading would block; the test gets
    // to its end only if the window recognises the kind of file first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString locked = Dir.filePath(QStringLiteral("locked.csv"));
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1;2;3;4\n");
    }
    // Only the right to write is left, so even the owner cannot read the file.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    struct TRow
    {
        QString FileName;
        QString Reason;
    };
    std::vector<TRow> rows = {{Dir.path(), QStringLiteral("keine gewöhnliche Datei")},
                              {fifo, QStringLiteral("keine gewöhnliche Datei")}};
    // The superuser reads every file.
    if (::geteuid() != 0)
        rows.push_back({locked, QStringLiteral("Permission denied")});
    for (const TRow& row : rows)
    {
        SCOPED_TRACE(row.FileName.toStdString());
        const std::size_t before = Dialogs->Calls().size();
        Window->SetRunImportDialog([](TDlgImportCSV& ADialog) { EXPECT_EQ(ADialog.Container().GetRowCount(), 0); });
        Window->ActFileOpenAccept(row.FileName);
        ASSERT_EQ(Dialogs->Calls().size(), before + 1);
        const auto& call = Dialogs->Calls().back();
        EXPECT_EQ(call.Type, mtError);
        EXPECT_TRUE(call.Text.contains(row.FileName)) << call.Text.toStdString();
        EXPECT_TRUE(call.Text.contains(row.Reason)) << call.Text.toStdString();
    }
}

// A UTF-16 file showed an empty preview and imported nothing, without a word; one that is marked
// UTF-16 but is not says so, in the interface language, naming the file.
TEST_F(DlgOrthodrome, Utf16FilesAreReadAndBrokenOnesSayWhy)
{
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The quoted name contains the separator and a letter outside ASCII: the comma must not split
    // the cell, and the letter must come out as the two UTF-8 bytes C3 B6.
    const QString text = QStringLiteral("Name,Lat1,Lon1,Lat2,Lon2\r\n\"Profil A, N\u00f6rd\",47.5,11.25,47.6,11.4\r\n");
    // FF FE is the little-endian byte order mark. The loop below copies each QChar as its two
    // bytes in memory, which is the order the mark declares on a little-endian machine.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : text)
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    Import(utf16,
           [&](TDlgImportCSV& ADialog)
           {
               Edit(ADialog, "edColSeparator")->setText(QStringLiteral(","));
               ASSERT_EQ(ADialog.Container().GetColCount(), 5);
               EXPECT_EQ(ADialog.Container().GetText(1, 0), "Profil A, N\xC3\xB6rd");
               // Column 0 holds the name, so the roles start at column 1. The title line yields no
               // route, which leaves one.
               GiveRouteRoles(ADialog, 1);
               Trigger(ADialog, "ActPaste");
           });
    ASSERT_EQ(Document.Orthodromes().GetCount(), 1);
    EXPECT_EQ(Document.Orthodromes().GetItem(0), TOrthodrome::Create(47.5, 11.25, 47.6, 11.4));

    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const std::pair<const char*, QString> languages[] = {{"de", QStringLiteral("kein gültiges UTF-16")},
                                                         {"en", QStringLiteral("no valid UTF-16")}};
    for (const auto& [language, reason] : languages)
    {
        SCOPED_TRACE(language);
        manager.ChangeLanguage(language);
        // The language change reaches the widgets as posted events; they are delivered here
        // because no event loop runs in between.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const std::size_t before = Dialogs->Calls().size();
        // The mark and two bytes per character make an even length; the extra x makes it odd, so
        // the last byte is only half a unit.
        Import(utf16 + 'x', [](TDlgImportCSV& ADialog) { EXPECT_EQ(ADialog.Container().GetRowCount(), 0); });
        ASSERT_EQ(Dialogs->Calls().size(), before + 1);
        const auto& call = Dialogs->Calls().back();
        EXPECT_EQ(call.Type, mtError);
        EXPECT_TRUE(call.Text.contains(QStringLiteral("routes.csv"))) << call.Text.toStdString();
        EXPECT_TRUE(call.Text.contains(reason)) << call.Text.toStdString();
    }
    // The language holds for the whole process, so it is put back for the tests that follow.
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

TEST_F(DlgOrthodrome, AHugeCellIsCutInThePreviewAndImportedWhole)
{
    // A file of one line of hundreds of megabytes: laying out that one cell took minutes and
    // gigabytes. The preview shows its start; the import still reads every digit.
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The value has 20,000,005 characters, but its final 1 is far below the precision of a double,
    // so it reads as exactly 16.4.
    const std::string longitude = "16.4" + std::string(20'000'000, '0') + "1";
    Import(QByteArray::fromStdString("47.1;15.4;48.2;" + longitude + "\r\n"),
           [&](TDlgImportCSV& ADialog)
           {
               ASSERT_EQ(ADialog.Container().GetColCount(), 4);
               // Compared inside EXPECT_TRUE so that a failure does not print two strings of
               // twenty million characters.
               EXPECT_TRUE(ADialog.Container().GetText(0, 3) == longitude) << "the cell holds the whole value";
               auto* grid = ADialog.findChild<TDrawGrid*>(QStringLiteral("edGrid"));
               TRecordingCanvas canvas;
               // The cell is drawn by calling the handler directly: column 3, row 1, as row 0 is
               // the title. The recorded text is what would be laid out, so its length is the cost
               // that counts.
               grid->OnDrawCell(grid, 3, 1, QRect(0, 0, 77, 20), canvas);
               const std::vector<TCanvasCall> texts = canvas.CallsOf(coText);
               ASSERT_EQ(texts.size(), 1u);
               EXPECT_LE(texts[0].Text.size(), 400u);
               EXPECT_EQ(texts[0].Text.substr(0, 10), "16.4000000");
               GiveRouteRoles(ADialog, 0);
               Trigger(ADialog, "ActPaste");
           });
    ASSERT_EQ(Document.Orthodromes().GetCount(), 1);
    EXPECT_EQ(Document.Orthodromes().GetItem(0), TOrthodrome::Create(47.1, 15.4, 48.2, 16.4));
}

// A grid of every row and column of a file of a few megabytes of line feeds or separators took
// minutes and gigabytes: the preview shows the start, the import reads every row.
TEST_F(DlgOrthodrome, AHugeTableShowsItsStartAndImportsEveryRow)
{
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // More than the 10,000 rows shown, so the last route, index 11,999, lies beyond the preview
    // and proves that the import reads the file's rows and not the grid's.
    constexpr int Routes = 12'000;
    // 4999 separators alone make a line of 5000 empty cells, which sets the column count; this
    // line gives no route.
    QByteArray text(4999, ';');
    text += '\n';
    for (int row = 0; row < Routes; ++row)
        text += "1;2;3;4\n";
    Import(text,
           [&](TDlgImportCSV& ADialog)
           {
               EXPECT_EQ(ADialog.Container().GetRowCount(), Routes + 1);
               EXPECT_EQ(ADialog.Container().GetColCount(), 5000);
               auto* grid = ADialog.findChild<TDrawGrid*>(QStringLiteral("edGrid"));
               EXPECT_EQ(grid->RowCount(), 10'001);
               EXPECT_EQ(grid->ColCount(), 1000);
               GiveRouteRoles(ADialog, 0);
               Trigger(ADialog, "ActPaste");
           });
    ASSERT_EQ(Document.Orthodromes().GetCount(), Routes);
    EXPECT_EQ(Document.Orthodromes().GetItem(Routes - 1), TOrthodrome::Create(1, 2, 3, 4));
}

TEST_F(DlgOrthodrome, RoutesCopiedInOneWindowPasteIntoAnother)
{
    // The copied text uses German decimal commas, and both windows work under the same locale, so
    // the numbers are read back as written.
    const TLocaleGuard german(GermanLocale());
    Document.Orthodromes().Add(TOrthodrome::Create(47.25, 15.5, 48, 16));
    Document.Orthodromes().Add(TOrthodrome::Create(-10, 170, 20, -175.125));
    Window->findChild<QAction*>(QStringLiteral("ActCopy"))->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("47,25")));

    TPlotInfoRichtungsRose2 other;
    other.SetMode(rmOrthodromes);
    std::unique_ptr<TDlgOrthodrome> second(TDlgBase::CreateForm<TDlgOrthodrome>());
    second->SetPlotInfo(&other);
    second->findChild<QAction*>(QStringLiteral("ActPaste"))->trigger();
    // The comparison is exact: values such as 47.25 and -175.125 have an exact binary form and
    // survive the way through text.
    EXPECT_EQ(other.Orthodromes().Items(), Document.Orthodromes().Items());
    second->findChild<QAction*>(QStringLiteral("ActAppend"))->trigger();
    EXPECT_EQ(other.Orthodromes().GetCount(), 4);
}

TEST_F(DlgOrthodrome, AClosedEditorForgetsItsDocument)
{
    Document.Orthodromes().Add(TOrthodrome::Create(1, 2, 3, 4));
    Window->show();
    Window->close();
    EXPECT_EQ(Window->PlotInfo(), nullptr);
    // Paste and import reach no document any more.
    QApplication::clipboard()->setText(QStringLiteral("5\t6\t7\t8"));
    Window->PasteFromClipboard(false);
    bool ran = false;
    // With a document attached, even a missing file opens the dialog, as another test shows. If
    // ran stays false here, it is the lack of a document that stopped the import.
    Window->SetRunImportDialog([&](TDlgImportCSV&) { ran = true; });
    Window->ActFileOpenAccept(Dir.filePath(QStringLiteral("x.csv")));
    EXPECT_FALSE(ran);
    EXPECT_EQ(Document.Orthodromes().GetCount(), 1);
}
// A route typed without Return goes to the document as the editor closes; one that is unfinished
// is asked about first, as unsaved data are, and No keeps the editor open with it. The editor
// closed without a word and the half-typed route was gone.
TEST_F(DlgOrthodrome, AnUnfinishedRouteIsAskedAboutBeforeTheEditorCloses)
{
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    auto& grid = *Window->findChild<TDrawGrid*>(QStringLiteral("edOrthodrome"));
    const auto close = [this] { Window->findChild<QAction*>(QStringLiteral("ActClose"))->trigger(); };
    ClickCell(grid, 0, 1);
    TypeCellsWithTab(grid, {"50"});
    // Two of the four values: 50 was left with Tab, 8 is still in the open cell editor.
    TypeText(grid, "8");

    // The answer is laid ready first, because the question is asked and answered inside close().
    Dialogs->AnswerButton(QMessageBox::No);
    close();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls().back().Text, QStringLiteral("Sollen die Änderungen verworfen werden?"));
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->PlotInfo(), &Document);
    EXPECT_EQ(CellText(grid, 1, 1), "8") << "the route stays typed";

    // Finished, it is taken without a question.
    TypeCellsWithTab(grid, {"", "51"});
    // The empty text before it only tabs past the 8, and 51 fills the third cell. The 9 stays in
    // the open editor, so closing itself must take it to complete 50, 8, 51, 9.
    TypeText(grid, "9");
    close();
    EXPECT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_FALSE(Window->isVisible());
    ASSERT_EQ(Document.Orthodromes().GetCount(), 1);
    EXPECT_EQ(Document.Orthodromes().GetItem(0), TOrthodrome::Create(50, 8, 51, 9));

    // Yes lets the unfinished one go.
    Window->SetPlotInfo(&Document);
    Window->show();
    // Row 1 holds the stored route; row 2 is the empty line below it, where a new one starts.
    ClickCell(grid, 0, 2);
    TypeText(grid, "50");
    Dialogs->AnswerButton(QMessageBox::Yes);
    close();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Document.Orthodromes().GetCount(), 1);
}

// The rose window closing asks once for an unfinished route in its route editor, and the editor
// then closes with it without asking again.
TEST(RoseRouteEditor, ClosingTheRoseWindowAsksOnceForAnUnfinishedRoute)
{
    TScriptedDialogs dialogs;
    std::unique_ptr<TDlgRichtungsrose2> rose(TDlgBase::CreateForm<TDlgRichtungsrose2>());
    rose->show();
    rose->findChild<QAction*>(QStringLiteral("ActNewOrthodromes"))->trigger();
    // A QPointer turns null by itself if the editor is deleted along with the rose window, so the
    // checks after closing cannot touch a dead object.
    QPointer<TDlgOrthodrome> routes = rose->OrthodromeInput();
    ASSERT_NE(routes, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(routes.data()));
    auto& grid = *routes->findChild<TDrawGrid*>(QStringLiteral("edOrthodrome"));
    ClickCell(grid, 0, 1);
    TypeText(grid, "50");

    dialogs->AnswerButton(QMessageBox::No);
    rose->close();
    EXPECT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_TRUE(rose->isVisible());
    EXPECT_TRUE(routes && routes->isVisible());

    dialogs->AnswerButton(QMessageBox::Yes);
    rose->close();
    // Each attempt to close adds one question, so two in total; the editor closing along with the
    // rose window adds none.
    EXPECT_EQ(dialogs->Calls().size(), 2u);
    EXPECT_FALSE(rose->isVisible());
    EXPECT_TRUE(!routes || !routes->isVisible());
    // The typed 50 never reached the document, which the rose window still holds after closing.
    EXPECT_EQ(rose->PlotInfo()->Orthodromes().GetCount(), 0);
}
} // namespace
