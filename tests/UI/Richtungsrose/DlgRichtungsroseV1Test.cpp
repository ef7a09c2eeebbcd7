/*
 * Drives a whole rose window through keys, combo boxes, actions, clipboard and drops, and checks
 * what reaches the document and what the window shows in return. Controls are looked up by object
 * name, so renaming one in the form breaks these tests at run time, not at compile time. The
 * fixture gives a test its own window, temporary folder and script of dialog answers; an answer
 * has to be queued before the action that opens the dialog. Clipboard and interface language
 * belong to the whole process and must not leak into the next test.
 */
#include "UI/Richtungsrose/DlgRichtungsroseV1.h"

#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemList.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "Model/Richtungsrose/RenderItemsRichtungsroseV1.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ScriptedDialogs.h"
#include "i18n/LanguageManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Packs text into a table container and that into drag data, each layer owning the one inside it.
// Line ends part the rows: "5\r\n15" drops as the two angles 5 and 15.
std::unique_ptr<TDDIMimeData> TableDrag(const char* AText)
{
    return std::make_unique<TDDIMimeData>(
        std::make_unique<TDDISpreadsheetSelection>(nullptr, std::make_unique<TDataImportContainer>(AText)));
}

QStringList Items(const QComboBox* ABox)
{
    QStringList result;
    for (int i = 0; i < ABox->count(); ++i)
        result << ABox->itemText(i);
    return result;
}

// Gtest builds a new fixture for each test, so no test sees the window, the queued answers or the
// files of another.
class DlgRichtungsroseV1 : public testing::Test
{
protected:
    DlgRichtungsroseV1() : Window(TDlgBase::CreateForm<TDlgRichtungsrose>()) {}
    // The clipboard outlives the fixture: text left there could enable paste actions or be read by
    // the next test.
    void TearDown() override { QApplication::clipboard()->clear(); }

    // A missing control is reported with its name. ASSERT cannot stand in a function that returns
    // a value, so the null pointer still goes back to the caller.
    template <class T> T* Control(const char* AName) const
    {
        T* control = Window->findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    QAction* Action(const char* AName) const { return Control<QAction>(AName); }
    // Row 0 is the header, so line n of the document, counted from 0, stands in row n + 1.
    TDrawGrid& Angles() const { return *Control<TDrawGrid>("edAngles"); }
    TPlotInfoRichtungsrose& Document() const { return Window->PlotInfo(); }
    // Qt gives keyboard focus to widgets of the active window, and the window system reports
    // activation later, hence the wait. Tests that type keys or depend on leaving the grid call
    // this first.
    void ShowActive()
    {
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    QString Temp(const char* AName) const { return Dir.filePath(QString::fromLatin1(AName)); }

    // Members are destroyed in reverse order: the window goes first, while the dialog script and
    // the folder still exist. Keep Window declared last.
    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    std::unique_ptr<TDlgRichtungsrose> Window;
};

TEST_F(DlgRichtungsroseV1, StartsWithTheDefaultClassingAndKeepsTheShownIncrementInTheModel)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Richtungsrose"));
    EXPECT_EQ(Control<QComboBox>("edClassSize")->currentText(), QStringLiteral("20"));
    EXPECT_EQ(Control<QComboBox>("edInkrement")->currentText(), QStringLiteral("5"));
    // Asks isHidden(), not isVisible(): the window has not been shown yet, so nothing in it is
    // visible, whatever the panel's own state.
    EXPECT_TRUE(Control<QWidget>("pnInkrement")->isHidden());
    EXPECT_EQ(Control<QSpinBox>("edOffset")->value(), 0);
    EXPECT_EQ(Control<QComboBox>("edDataKind")->currentText(), QStringLiteral("bipolar"));
    EXPECT_EQ(Control<QComboBox>("edDiagrammKind")->currentText(), QStringLiteral("Klassengrenzen"));
    EXPECT_EQ(Angles().RowCount(), 2);
    EXPECT_EQ(Document().Richtungsrose().Inkrement(), 5);

    // An empty rose is a white disc, not the note on invalid data.
    Window->resize(1133, 592);
    Window->show();
    QWidget* plot = Control<QWidget>("pbPlot");
    const QImage picture = plot->grab().toImage();
    EXPECT_EQ(picture.pixelColor(plot->width() / 2 + 5, plot->height() / 2 + 5), QColor(Qt::white));

    // OffsetMaximum is one less than the class size: classes of 30 allow 0 to 29, classes of 1
    // allow just 0. An empty Increments means that the list is not compared.
    struct TCase
    {
        const char* ClassSize;
        QStringList Increments;
        int Shown;
        int OffsetMaximum;
    };
    // The order counts, as the increment left by one case is the start of the next. 5 divides 30
    // and stays; 9 offers 1 and 3, so 5 gives way to 3; class size 1 forces 1, and 360 keeps that
    // 1.
    const TCase cases[] = {
        {"30", {"1", "2", "3", "5", "6", "10", "15"}, 5, 29},
        {"9", {"1", "3"}, 3, 8}, // 5 is no longer listed: the largest is shown, and used
        {"1", {"1"}, 1, 0},
        {"360", {}, 1, 359}, // the increment shown before is still listed
    };
    auto* classSize = Control<QComboBox>("edClassSize");
    for (const TCase& c : cases)
    {
        // Setting the index in code emits currentIndexChanged as a user's choice does, so the
        // model can be checked right after it.
        classSize->setCurrentIndex(classSize->findText(QString::fromLatin1(c.ClassSize)));
        auto* increments = Control<QComboBox>("edInkrement");
        if (!c.Increments.isEmpty())
            EXPECT_EQ(Items(increments), c.Increments) << c.ClassSize;
        EXPECT_EQ(increments->currentText().toInt(), c.Shown) << c.ClassSize;
        EXPECT_EQ(Document().Richtungsrose().Inkrement(), c.Shown) << c.ClassSize;
        EXPECT_EQ(Control<QSpinBox>("edOffset")->maximum(), c.OffsetMaximum) << c.ClassSize;
    }
    classSize->setCurrentIndex(classSize->findText(QStringLiteral("20")));
    // Index 2 is the floating kind, whose classes advance by the increment instead of by the class
    // size. That is why the increment panel appears now and the class count is 360 divided by the
    // increment; steps of 5 would give 72.
    Control<QComboBox>("edDiagrammKind")->setCurrentIndex(2);
    EXPECT_FALSE(Control<QWidget>("pnInkrement")->isHidden());
    EXPECT_EQ(Document().Richtungsrose().Kind(), rrkFloating);
    EXPECT_EQ(Document().Richtungsrose().ClassCount(), 360 / Document().Richtungsrose().Inkrement());
}

TEST_F(DlgRichtungsroseV1, GridAppendsOnReturnRemovesOnUpAndWhenLeft)
{
    ShowActive();
    TDrawGrid& grid = Angles();
    grid.setFocus();
    // Typing reaches the document at once, before Return, and the "x" is dropped on the way, so
    // "1x0" leaves "10".
    TypeText(grid, "1x0");
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"10"})) << "digits only";
    PressKey(grid, Qt::Key_Return);
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"10", ""}));
    // Header plus the lines "10" and "" make 3 rows, and Return has moved on to the new one.
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_TRUE(Document().DataIsValid()) << "a blank last line is allowed";

    PressKey(grid, Qt::Key_Up);
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"10"})) << "Up on the blank last row removes it";
    EXPECT_EQ(grid.RowCount(), 2);

    grid.SetRow(1);
    // Down on the last row appends a blank line just as Return does; "200" then fills that line
    // instead of adding another.
    PressKey(grid, Qt::Key_Down);
    EXPECT_EQ(Document().GetCount(), 2);
    TypeText(grid, "200");
    PressKey(grid, Qt::Key_Return);
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"10", "200", ""}));
    // Leaving the grid removes the blank last line. The removal need not be done when setFocus()
    // returns, so the count is polled.
    Control<QComboBox>("edDataKind")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Document().GetCount() == 2; })) << Document().GetCount();
    EXPECT_EQ(Document().Richtungsrose().AngleCount(), 2);
    // 360 / 20 = 18 classes plus the header.
    EXPECT_EQ(Control<TDrawGrid>("gdKlassen")->RowCount(), 19);
    // Column 1 of row 1 is the share of the class from 0 to 20. 10 falls into it; 200 is the axis
    // of 20 in bipolar data and counts to the next class, so one of two angles gives 50 %.
    EXPECT_EQ(CellText(*Control<TDrawGrid>("gdKlassen"), 1, 1), Format("%f %%", {50.0}, LocaleFormatSettings()));
}

TEST_F(DlgRichtungsroseV1, RemoveAngleFollowsTheLinesNotTheValidAngles)
{
    // "abc" is kept as a line although it is no angle. The document then has three lines but two
    // valid angles, and rows and removal must go by the three.
    Document().AddInput({"10", "abc", "20"});
    EXPECT_FALSE(Document().DataIsValid());
    EXPECT_EQ(Control<TDrawGrid>("gdKlassen")->RowCount(), 2) << "no classes for invalid data";
    EXPECT_FALSE(Action("ActSavePlotAs")->isEnabled());
    Angles().SetRow(3);
    EXPECT_TRUE(Action("ActRemoveAngle")->isEnabled()) << "the last line stays removable";
    Action("ActRemoveAngle")->trigger();
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"10", "abc"}));
    // Row 2 holds "abc". Once it is gone the remaining 10 is valid and saving the plot is possible
    // again.
    Angles().SetRow(2);
    Action("ActRemoveAngle")->trigger();
    EXPECT_TRUE(Document().DataIsValid());
    EXPECT_TRUE(Action("ActSavePlotAs")->isEnabled());
    // An empty document still shows one empty grid row, so the action has to look at the lines and
    // not at the selected row.
    Document().Clear();
    EXPECT_FALSE(Action("ActRemoveAngle")->isEnabled()) << "the empty row has no line";

    // The invalid plot says so.
    Document().SetInput(0, "x");
    Window->resize(800, 500);
    Window->show();
    QWidget* plot = Control<QWidget>("pbPlot");
    const QImage picture = plot->grab().toImage();
    // Counts the dark pixels along the middle line of the plot; lightness runs from 0 to 255, and
    // below 100 counts as dark. More than 5 are asked for, so a few stray pixels do not pass as
    // text.
    int dark = 0;
    for (int x = 0; x < picture.width(); ++x)
        dark += picture.pixelColor(x, plot->height() / 2).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 5) << "the note crosses the middle of the plot";
}

TEST_F(DlgRichtungsroseV1, PastesLinesPlanesAndTablesAndTakesDrops)
{
    // Starts away from bipolar (index 0), so that the switch made by pasting planes can be seen.
    Control<QComboBox>("edDataKind")->setCurrentIndex(1);
    QApplication::clipboard()->setText(QStringLiteral("30\t40\r\n300\t50\r\n"));
    // The update is called by hand so that the enabled state follows the new clipboard before it
    // is checked.
    Window->ActionListUpdate();
    ASSERT_TRUE(Action("ActPlanePaste")->isEnabled());
    // The first number of a row is a dip direction, and the strike lies at a right angle to it: 30
    // + 90 = 120 and 300 - 90 = 210. The document is still empty, so no question comes and no
    // answer is queued.
    Action("ActPlanePaste")->trigger();
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"120", "210"}));
    EXPECT_EQ(Document().Richtungsrose().DataKind(), rrdBipolar);
    EXPECT_EQ(Control<QComboBox>("edDataKind")->currentIndex(), 0);
    // Read as lines, the same clipboard gives its first numbers unchanged, 30 and 300. Appending
    // replaces nothing and asks nothing.
    Action("ActLinearAppend")->trigger();
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"120", "210", "30", "300"}));
    // Each paste and drop below replaces angles that are in no file: the user agrees.
    Dialogs->AnswerButton(QMessageBox::Yes);
    Action("ActLinearPaste")->trigger();
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"30", "300"}));
    Dialogs->AnswerButton(QMessageBox::Yes);
    Action("ActAnglePaste")->trigger();
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"30", "300"})) << "first number of each row";
    Action("ActAngleAppend")->trigger();
    EXPECT_EQ(Document().GetCount(), 4);

    Action("ActCopyAngleClasses")->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Klasse\tProzent\r\n0 ° ...  20 °\t")));
    Action("ActCopyAngles")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("30\r\n300\r\n30\r\n300\r\n"));

    Window->resize(800, 500);
    Window->show();
    TDrawGrid& grid = Angles();
    // The cell is measured after the window has its size and is shown; row 1 is the first row
    // below the header.
    const QPoint target = grid.CellRect(0, 1).center();
    Dialogs->AnswerButton(QMessageBox::Yes);
    ASSERT_TRUE(DropAt(grid.viewport(), *TableDrag("5\r\n15"), target));
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"5", "15"}));
    // Ctrl turns the drop into an append, which needs no answer: 25 joins 5 and 15.
    ASSERT_TRUE(DropAt(grid.viewport(), *TableDrag("25"), target, Qt::ControlModifier));
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"5", "15", "25"}));
    EXPECT_EQ(grid.RowCount(), 4);
}

TEST_F(DlgRichtungsroseV1, OpensByExtensionAndSavesAFileTheCurrentRoseReads)
{
    QFile lines(Temp("data.pla"));
    ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
    // The title row holds no numbers and adds no angle. The two others are planes parted by commas
    // and become the strikes 120 and 210.
    lines.write("Titel\r\n30,40\r\n300,50\r\n");
    lines.close();
    Window->ActFileOpenAccept(Temp("data.pla"));
    EXPECT_EQ(Document().Input(), (std::vector<std::string>{"120", "210"}));
    // Append asks for the name in a file dialog, so the answer is queued first; ActFileOpenAccept
    // above takes the name directly.
    Dialogs->AnswerFileName(Temp("data.pla"));
    Action("ActFileAppend")->trigger();
    EXPECT_EQ(Document().GetCount(), 4);
    // It said "Unerwartete Dateierweiterung .txt in TDlgRichtungsrose.ActFileOpenAccept", in German
    // in the English interface too.
    const QString previous = LanguageManager().CurrentLanguage();
    for (const char* language : {"de", "en"})
    {
        LanguageManager().ChangeLanguage(language);
        try
        {
            // No data.txt was written in the folder: the extension is refused before the file
            // itself matters.
            Window->ActFileOpenAccept(Temp("data.txt"));
            ADD_FAILURE() << "an unknown extension opened";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.what(), language == std::string("de")
                                       ? "Unbekanntes Dateiformat (.txt); dieses Fenster öffnet .rr, .lin und .pla"
                                       : "Unknown file format (.txt); this window opens .rr, .lin and .pla");
        }
    }
    // The language is shared by the process; left changed, it would alter the texts later tests
    // compare.
    LanguageManager().ChangeLanguage(previous);

    // Kind, class size and offset are moved off their defaults, so a value lost on the way through
    // the file would show. The increment 5 divides 30 and stays.
    Control<QComboBox>("edDiagrammKind")->setCurrentIndex(0);
    auto* classSize = Control<QComboBox>("edClassSize");
    classSize->setCurrentIndex(classSize->findText(QStringLiteral("30")));
    Control<QSpinBox>("edOffset")->setValue(10);
    Dialogs->AnswerFileName(Temp("rose.rr"));
    Action("ActSaveAs")->trigger();
    ASSERT_EQ(Dialogs->Calls().back().File.DefaultExt, QStringLiteral("rr"));

    // The newer document class reads the file this window wrote. Plain angles carry no weight
    // there and arrive with the weight 1.
    TPlotInfoRichtungsRose2 current;
    current.LoadFromFile(Temp("rose.rr"));
    EXPECT_EQ(current.Angles().Items(), (std::vector<TWeightedAngle>{{120, 1}, {210, 1}, {120, 1}, {210, 1}}));
    EXPECT_EQ(current.Richtungsrose().RoseKind(), rkCenter);
    EXPECT_EQ(current.Richtungsrose().ClassSize(), 30);
    EXPECT_EQ(current.Richtungsrose().Inkrement(), 5);
    EXPECT_EQ(current.Richtungsrose().Offset(), 10);

    // A fresh window has nothing unsaved, so opening asks for the file name and nothing else.
    std::unique_ptr<TDlgRichtungsrose> other(TDlgBase::CreateForm<TDlgRichtungsrose>());
    Dialogs->AnswerFileName(Temp("rose.rr"));
    other->findChild<QAction*>("ActFileOpen")->trigger();
    EXPECT_EQ(other->PlotInfo().Input(), Document().Input());
    EXPECT_EQ(other->findChild<QComboBox*>("edClassSize")->currentText(), QStringLiteral("30"));
    EXPECT_EQ(other->findChild<QComboBox*>("edDiagrammKind")->currentIndex(), 0);
    EXPECT_EQ(other->findChild<QSpinBox*>("edOffset")->value(), 10);
    EXPECT_EQ(other->findChild<QComboBox*>("edInkrement")->currentText(), QStringLiteral("5"));
    EXPECT_EQ(other->findChild<TDrawGrid*>("edAngles")->RowCount(), 5);
    EXPECT_FALSE(other->PlotInfo().DataIsUnsaved()) << "showing what it opened is no change";
}

// Angles in no file show the unsaved mark, and Open and Close ask before they go; No keeps them.
// Saved, the window names its file and closes without a question.
TEST_F(DlgRichtungsroseV1, AnglesInNoFileAreMarkedAndOpenAndCloseAsk)
{
    ShowActive();
    QApplication::clipboard()->setText(QStringLiteral("10\r\n20\r\n"));
    Action("ActAngleAppend")->trigger();
    ASSERT_EQ(Document().GetCount(), 2);
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << Window->windowTitle().toStdString();

    // One answer is queued for one question. If No did not stop the action, a file dialog would
    // follow and the number of calls would be 2.
    Dialogs->AnswerButton(QMessageBox::No);
    Action("ActFileOpen")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u) << "no file dialog after No";
    EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Daten wurden verändert."));
    Dialogs->AnswerButton(QMessageBox::No);
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_EQ(Document().GetCount(), 2);

    Dialogs->AnswerFileName(Temp("rose.rr"));
    Action("ActSaveAs")->trigger();
    EXPECT_TRUE(Window->windowTitle().startsWith(Temp("rose.rr") + QStringLiteral(" - ")))
        << Window->windowTitle().toStdString();
    EXPECT_TRUE(Window->close());
    // Calls add up over the test: the questions at Open and at the first Close, then the save
    // dialog, make 3, so the second Close asked nothing.
    EXPECT_EQ(Dialogs->Calls().size(), 3u) << "the save dialog alone";
}

TEST_F(DlgRichtungsroseV1, CloneCarriesTheDocumentAndALanguageSwitchKeepsTheKinds)
{
    // Declared before the window it owns: the window is destroyed first and leaves the owner's
    // child list. The other way round the owner would delete it and the unique_ptr would do so
    // again.
    QWidget owner;
    std::unique_ptr<TDlgRichtungsrose> window(TDlgBase::CreateForm<TDlgRichtungsrose>(&owner));
    window->PlotInfo().AddInput({"10", "200"});
    window->findChild<QComboBox*>("edDiagrammKind")->setCurrentIndex(0);
    window->findChild<QAction*>("ActClone")->trigger();
    // The clone becomes a sibling under the same owner. Qt lists children in the order they were
    // added, so the last one is the clone.
    const auto windows = owner.findChildren<TDlgRichtungsrose*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(windows.size(), 2);
    TDlgRichtungsrose* clone = windows.back();
    EXPECT_TRUE(clone->isVisible());
    EXPECT_EQ(clone->PlotInfo().Input(), (std::vector<std::string>{"10", "200"}));
    EXPECT_EQ(clone->findChild<QComboBox*>("edDiagrammKind")->currentIndex(), 0);
    EXPECT_EQ(clone->PlotInfo().Richtungsrose().Kind(), rrkCenter);
    delete clone;

    for (const char* locale : {"en_US", "de_DE"})
    {
        // The language lasts as long as this object, one pass of the loop. The event is sent
        // straight to the window and is handled before sendEvent() returns.
        TLanguageManagerNeu language(QStringLiteral("Varvelith"), QString::fromLatin1(locale));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(Window.get(), &change);
        // The floating kind shows the increment panel, so its texts are measured too.
        Control<QComboBox>("edDiagrammKind")->setCurrentIndex(2);
        Window->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(NoTextIsCut(*Window)) << locale;
        // A hidden widget may have no laid-out size yet, so just the visible labels and buttons
        // are held against the width their text asks for.
        for (QWidget* widget : Window->findChildren<QWidget*>())
            if (widget->isVisible() && (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)))
                EXPECT_GE(widget->width(), widget->sizeHint().width())
                    << locale << ": " << widget->objectName().toStdString();
        // Pictures are saved when the variable names a folder. The angles added for them are
        // cleared, so the next language starts with an empty document again.
        const QByteArray folder = qgetenv("VLT_SCREENSHOTS");
        if (!folder.isEmpty())
        {
            Document().AddInput({"10", "15", "200", "95"});
            QCoreApplication::processEvents();
            Window->grab().save(QStringLiteral("%1/RichtungsroseV1-%2.png")
                                    .arg(QString::fromLocal8Bit(folder), QString::fromLatin1(locale)));
            Document().Clear();
        }
    }
    Control<QComboBox>("edDiagrammKind")->setCurrentIndex(0);
    {
        // The braces end this language before the last event below is sent.
        TLanguageManagerNeu language(QStringLiteral("Varvelith"), QStringLiteral("en_US"));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(Window.get(), &change);
        EXPECT_EQ(Control<QComboBox>("edDiagrammKind")->currentText(), QStringLiteral("Star rose"));
        // The kind was changed: the document is unsaved.
        EXPECT_EQ(Window->windowTitle(), QStringLiteral("* - Rose diagram"));
    }
    // With the English object gone, the same event brings the German texts back, while the chosen
    // index 0 has to stay.
    QEvent back(QEvent::LanguageChange);
    QCoreApplication::sendEvent(Window.get(), &back);
    EXPECT_EQ(Control<QComboBox>("edDiagrammKind")->currentText(), QStringLiteral("Klassenmitten"));
}
} // namespace

// List row and render item are tied by index alone, so both lists must keep the same length and
// order; otherwise a check box would switch another layer.
TEST_F(DlgRichtungsroseV1, TheLayerListStandsForTheRenderItemsRowByRow)
{
    auto* layers = Control<QListWidget>("edDiagrammContent");
    const TRenderItemList& items = Document().RenderList();
    ASSERT_EQ(layers->count(), items.Count());
    int roseRow = -1;
    for (int i = 0; i < items.Count(); ++i)
    {
        EXPECT_EQ(layers->item(i)->text().toStdString(), items[i]->GetName());
        EXPECT_EQ(layers->item(i)->checkState() == Qt::Checked, items[i]->GetActive());
        const std::vector<TRIBase*>& drawn = Window->Diagramm().RIList();
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), items[i]), 1) << "drawn once: " << items[i]->GetName();
        if (dynamic_cast<TRIRichtungsRoseV1*>(items[i]) != nullptr)
            roseRow = i;
    }
    ASSERT_GE(roseRow, 0);

    // Toggles from whatever state the item has, so the test does not depend on the default.
    const bool active = items[roseRow]->GetActive();
    layers->item(roseRow)->setCheckState(active ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(items[roseRow]->GetActive(), !active);

    // The rose's editors are its colour and the "filled" check box, which reaches the item.
    layers->setCurrentRow(roseRow);
    const QList<QCheckBox*> filled = Control<QWidget>("edRenderItemPanel")->findChildren<QCheckBox*>();
    ASSERT_EQ(filled.size(), 1);
    filled[0]->setChecked(!filled[0]->isChecked());
    EXPECT_EQ(static_cast<TRIRichtungsRoseV1*>(items[roseRow])->Filled(), filled[0]->isChecked());
}
