/*
 * These GoogleTest cases drive the rose window through its named controls and actions and compare
 * the result with the document behind it. Most use a fixture that builds a fresh window per test;
 * two stand-alone tests build their own windows for the hand-over from orientation data and for
 * the text layout. Dialogs are scripted: a test queues the answer first, then triggers the action,
 * and afterwards reads the recorded calls to see what was asked. Controls and document are checked
 * in both directions, since a change on either side must reach the other. Clipboard and language
 * are shared by the whole process, so they are reset or restored around the tests.
 */
#include "UI/Richtungsrose/DlgRichtungsrose2.h"

#include "LocaleGuard.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"
#include "TestFixtures.h"
#include "UI/Base/CutTexts.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/RenderItemEditor.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"
#include "UI/Richtungsrose/DlgDigitizingMaplines.h"
#include "UI/Richtungsrose/DlgImportCSV.h"
#include "UI/Richtungsrose/DlgOrthodrome.h"
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The scripted dialogs are declared before the window and therefore exist when it is built. The
// destructor body frees the window before the members go, so dialogs and temporary folder outlive
// it.
class DlgRichtungsrose2 : public testing::Test
{
protected:
    // The clipboard belongs to the process, so a text copied by one test would otherwise still be
    // there in the next.
    DlgRichtungsrose2() : Window(TDlgBase::CreateForm<TDlgRichtungsrose2>()) { QApplication::clipboard()->clear(); }
    ~DlgRichtungsrose2() override
    {
        // A test may dispose of the window itself and set the pointer to null; the check prevents
        // a second delete.
        if (Window)
            Dispose(Window);
    }
    // Clears the unsaved flag before the delete, so the window goes without pending changes. It
    // takes the window as a parameter because the clone test also frees a second one with it.
    static void Dispose(TDlgRichtungsrose2* AWindow)
    {
        AWindow->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        delete AWindow;
    }

    // Looks up a child by object name and type, so a control of another class under the same name
    // counts as missing. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value; the name in the message tells which lookup failed.
    template <class T> T* Control(const char* AName) const
    {
        auto* control = Window->findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    QAction* Act(const char* AName) const { return Control<QAction>(AName); }
    TPlotInfoRichtungsRose2& Doc() const { return *Window->PlotInfo(); }
    TRichtungsrose2& Rose() const { return Doc().Richtungsrose(); }
    QStringList Items(const char* ABox) const
    {
        QStringList items;
        auto* box = Control<QComboBox>(ABox);
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    // The image format follows from the extension in the name, so callers pass a name such as
    // "map.png". The file lies in the temporary folder and goes with the fixture.
    QString WritePicture(const char* AName) const
    {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        const QString name = Dir.filePath(QString::fromLatin1(AName));
        EXPECT_TRUE(picture.save(name));
        return name;
    }
    // The content is written as raw bytes, without translating line ends. The file closes when the
    // local object goes out of scope, so the content is on disk before a caller opens the returned
    // name.
    QString WriteText(const char* AName, const QByteArray& AContent) const
    {
        const QString name = Dir.filePath(QString::fromLatin1(AName));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AContent);
        return name;
    }
    // Needed only by tests that rely on real visibility, focus, mouse events or closing; the
    // others work on a hidden window.
    void Show() const
    {
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    TDlgRichtungsrose2* Window;
};

TEST_F(DlgRichtungsrose2, StartsEmptyWithTheDefaultRoseAndItsControls)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Richtungsrose"));
    EXPECT_EQ(Doc().Angles().GetCount(), 0);
    EXPECT_EQ(Doc().Mode(), rmAngles);
    EXPECT_FALSE(Doc().DataIsUnsaved());
    EXPECT_EQ(Control<QComboBox>("edClassSize")->currentText(), QStringLiteral("20"));
    EXPECT_EQ(Control<QComboBox>("edClassSize")->count(), 23);
    // The offset runs from 0 to one degree less than the class size, here 20 - 1 = 19.
    EXPECT_EQ(Control<QSpinBox>("edOffset")->maximum(), 19);
    EXPECT_EQ(Items("edAngleKind"), (QStringList{"bipolar", "unipolar"}));
    EXPECT_EQ(Items("edDiagrammKind"), (QStringList{"Klassenmitten", "Klassengrenzen", "Gleitende Grenzen"}));
    EXPECT_EQ(Control<QComboBox>("edDiagrammKind")->currentIndex(), 1) << "the rose starts with class borders";
    EXPECT_EQ(Items("edProportionality"), (QStringList{"Radius", "Fläche"}));
    // The window is not shown in this test, so isVisible would be false for every control.
    // isVisibleTo tells whether the control would appear if the window were shown.
    EXPECT_FALSE(Control<QWidget>("pnInkrement")->isVisibleTo(Window));
    EXPECT_FALSE(Control<QLabel>("lblWeight")->isVisibleTo(Window));
    EXPECT_FALSE(Control<QPushButton>("btnEditNonAngles")->isVisibleTo(Window));
    auto* layers = Control<QListWidget>("edDiagrammContent");
    // An ASSERT, because the next line dereferences the first item and needs the list to be
    // filled.
    ASSERT_EQ(layers->count(), Doc().RenderList().Count());
    EXPECT_EQ(layers->item(0)->text(), QStringLiteral("Richtungsrose"));
    EXPECT_EQ(Window->DiagrammPlot()->RIList().size(), std::size_t(Doc().RenderList().Count()));
    auto* angles = Control<TDrawGrid>("edAngles");
    EXPECT_EQ(angles->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Azimut"));
    EXPECT_EQ(angles->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Gewicht"));
    auto* classes = Control<TDrawGrid>("gdKlassen");
    EXPECT_EQ(classes->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Prozent"));
    // 360 / 20 = 18 classes, plus the header row.
    EXPECT_EQ(classes->RowCount(), 18 + 1);
    // The fixture has emptied the clipboard, so the paste action does not depend on there being
    // text to paste.
    EXPECT_TRUE(Act("ActPasteAngles")->isEnabled());
}

TEST_F(DlgRichtungsrose2, ASmallerClassSizeTakesTheLargestIncrementThatDividesItAndReopens)
{
    // The kind is set on the document, not in the combo box, so the panel can only appear because
    // the window follows the document.
    Rose().SetRoseKind(rkFloating);
    EXPECT_TRUE(Control<QWidget>("pnInkrement")->isVisibleTo(Window));
    EXPECT_EQ(Rose().Inkrement(), 5);
    Control<QComboBox>("edClassSize")->setCurrentText(QStringLiteral("9"));
    EXPECT_EQ(Rose().ClassSize(), 9);
    // Offered are the divisors of the class size below it: for 9 these are 1 and 3. The former
    // increment 5 does not divide 9, so the largest one left, 3, takes its place in both the box
    // and the document.
    EXPECT_EQ(Items("edInkrement"), (QStringList{"1", "3"}));
    EXPECT_EQ(Control<QComboBox>("edInkrement")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(Rose().Inkrement(), 3);
    EXPECT_EQ(Control<QSpinBox>("edOffset")->maximum(), 8);

    const QString file = Dir.filePath(QStringLiteral("nine.rr"));
    // The file name is queued before the action, because the save command asks for it while
    // trigger is still running.
    Dialogs->AnswerFileName(file);
    Act("ActSave")->trigger();
    EXPECT_EQ(Doc().FileName(), file);
    // A new window starts with class size 20, so the 9 and the 3 found in it can only come from
    // the file.
    std::unique_ptr<TDlgRichtungsrose2> other(TDlgBase::CreateForm<TDlgRichtungsrose2>());
    other->OpenFile(file);
    EXPECT_EQ(other->PlotInfo()->Richtungsrose().ClassSize(), 9);
    EXPECT_EQ(other->PlotInfo()->Richtungsrose().Inkrement(), 3);
    EXPECT_EQ(other->findChild<QComboBox*>("edInkrement")->currentText(), QStringLiteral("3"));
}

TEST_F(DlgRichtungsrose2, AnOpenedOffsetBeyondTheLastRangeAndAnUnlistedClassSizeAreShownAndKept)
{
    // The file is written from a document without a window, so no control can limit the offset
    // before it is saved.
    TPlotInfoRichtungsRose2 source;
    source.Richtungsrose().SetClassSize(40);
    source.Richtungsrose().SetOffset(30);
    const QString file = Dir.filePath(QStringLiteral("offset.rr"));
    source.SaveToFile(file);
    // Class size 10 limits the offset box to 9. Opening must widen the range to 39 before it sets
    // 30, since a spin box clamps a value to its current range and would show 9.
    Control<QComboBox>("edClassSize")->setCurrentText(QStringLiteral("10"));
    Doc().SetDataIsUnsavedAndSignal(false);
    Window->OpenFile(file);
    EXPECT_EQ(Control<QSpinBox>("edOffset")->value(), 30);
    // Had the box clamped the value and passed it on, the document would hold the clamped offset
    // instead of 30.
    EXPECT_EQ(Rose().Offset(), 30);
    EXPECT_FALSE(Doc().DataIsUnsaved()) << "showing wrote nothing back";

    // An earlier file may hold a class of 360 degrees, which the list does not offer.
    source.Richtungsrose().SetClassSize(360);
    source.SaveToFile(file);
    Window->OpenFile(file);
    // With no matching entry the box has no selection, and that empty selection must not be
    // written back over the 360 of the document.
    EXPECT_EQ(Control<QComboBox>("edClassSize")->currentIndex(), -1);
    EXPECT_EQ(Rose().ClassSize(), 360);
    EXPECT_FALSE(Doc().DataIsUnsaved());
}

TEST_F(DlgRichtungsrose2, TheDiagramKindStaysOverALanguageSwitch)
{
    // The window starts with index 1, so index 0 shows whether the choice survives; a box merely
    // reset to its default would be noticed.
    Control<QComboBox>("edDiagrammKind")->setCurrentIndex(0);
    EXPECT_EQ(Rose().RoseKind(), rkCenter);
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    manager.ChangeLanguage("en");
    // No event loop runs here, so events posted by the language switch have to be delivered by
    // hand before the texts are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Control<QComboBox>("edDiagrammKind")->currentText(), QStringLiteral("Star rose"));
    EXPECT_EQ(Control<TDrawGrid>("edAngles")->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Azimuth"));
    EXPECT_EQ(Act("ActEditMap")->text(), QStringLiteral("Edit map"));
    // Switching back is both the second half of the check and the clean-up, as later tests expect
    // the texts in the former language.
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Control<QComboBox>("edDiagrammKind")->currentText(), QStringLiteral("Klassenmitten"));
    EXPECT_EQ(Rose().RoseKind(), rkCenter);
}

TEST_F(DlgRichtungsrose2, PastedTablesBecomeAnglesOnlyInTheAngleMode)
{
    // The copied class table is compared with "50,00%", which needs the decimal comma.
    const TLocaleGuard german(GermanLocale());
    QApplication::clipboard()->setText(QStringLiteral("10\t2\r\n200\t1\r\n"));
    Act("ActPasteAngles")->trigger();
    ASSERT_EQ(Doc().Angles().GetCount(), 2);
    EXPECT_EQ(Doc().Angles().GetItem(0), TWeightedAngle::Create(10, 2));
    QApplication::clipboard()->setText(QStringLiteral("80\t30\r\n"));
    // The plane 80/30 has its strike at 80 + 90 = 170. The row has no third value, so the angle
    // gets weight 1, as the copied text below shows.
    Act("ActAppendPlanes")->trigger();
    ASSERT_EQ(Doc().Angles().GetCount(), 3);
    EXPECT_EQ(Doc().Angles().GetItem(2).Angle, 170) << "the strike of the plane";
    Act("ActCopyAngles")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10\t2\r\n200\t1\r\n170\t1\r\n"));
    Act("ActCopyAngleClasses")->trigger();
    // The weights add up to 2 + 1 + 1 = 4. The class from 0 to 20 holds only the angle 10 with
    // weight 2, hence 50 %.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("0 °... 20 °\t50,00%")))
        << QApplication::clipboard()->text().toStdString();
}

// A weight is a whole number in either notation: "1,5" is refused on Tab with the reason at its
// cell and selected, so that the weight typed next replaces it. Left standing while the user goes
// elsewhere, it shows red on the new-row line and the classes count the rows above it alone. It
// once stood there after a bare beep like a third row, while the classes showed two.
TEST_F(DlgRichtungsrose2, ARefusedWeightSaysWhyAndDoesNotPassForARow)
{
    // Typed keys and the later change of focus need a window that is shown and active, not just
    // created.
    Show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    auto* grid = Control<TDrawGrid>("edAngles");
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            // The German round has to come first: it starts on a clean table and expects no
            // question, while the other round finds the refused row of the first and expects
            // exactly one.
            const bool german = ALanguage == "de";
            const TLocaleGuard locale(german ? GermanLocale() : QLocale::c());
            const char* fraction = german ? "1,5" : "1.5";
            const QString rule = german ? QStringLiteral("Das Gewicht ist eine ganze Zahl von 0 an.")
                                        : QStringLiteral("The weight is a whole number from 0 up.");
            Doc().SetDataIsUnsavedAndSignal(false);
            // The refused row left from the round before is a change that New asks about.
            const std::size_t calls = Dialogs->Calls().size();
            if (!german)
                Dialogs->AnswerButton(QMessageBox::Yes);
            Act("ActNewAngles")->trigger();
            EXPECT_EQ(Dialogs->Calls().size(), calls + (german ? 0 : 1));
            ClickCell(*grid, 0, 1);
            // Counting starts after the click, so the single beep expected below can only come
            // from the typed texts.
            TBeepCounter beeps;
            // Tab commits a cell and moves on, so six texts fill three rows of angle and weight.
            // The first five are accepted; the sixth is refused, which leaves two complete angles
            // and the cursor in column 1 of row 3, row 0 being the header.
            for (const char* text : {"10", "1", "100", "2", "170", fraction})
            {
                TypeText(*grid, text);
                PressKey(*grid, Qt::Key_Tab);
            }
            EXPECT_EQ(beeps.Count, 1);
            EXPECT_EQ(Doc().Angles().GetCount(), 2);
            EXPECT_EQ(std::make_pair(grid->Col(), grid->Row()), std::make_pair(1, 3)) << "the cursor stays";
            ASSERT_NE(grid->RefusalNote(), nullptr) << "the reason is shown";
            EXPECT_EQ(grid->RefusalNote()->text(), rule);
            auto* editor = qobject_cast<QLineEdit*>(grid->Editor());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->selectedText(), QString::fromLatin1(fraction));

            // The refused text is still selected, so the 3 replaces it instead of being added to
            // its end.
            TypeText(*grid, "3");
            EXPECT_EQ(grid->RefusalNote(), nullptr) << "typing on takes the note away";
            PressKey(*grid, Qt::Key_Tab);
            ASSERT_EQ(Doc().Angles().GetCount(), 3);
            EXPECT_EQ(Doc().Angles().GetItem(2), TWeightedAngle::Create(170, 3)) << "the new weight replaced it";

            // Starts a fourth row with a valid angle and again a refused weight, this time to be
            // left by a change of focus rather than corrected.
            for (const char* text : {"200", fraction})
            {
                TypeText(*grid, text);
                PressKey(*grid, Qt::Key_Tab);
            }
            Control<QComboBox>("edClassSize")->setFocus();
            // The editor may close only after events have been processed, so the test waits for it
            // instead of checking at once.
            ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->Editor() == nullptr; }));
            EXPECT_EQ(grid->RefusalNote(), nullptr);
            EXPECT_EQ(Doc().Angles().GetCount(), 3);
            // The accepted weights are 1 + 2 + 3 = 6; the row with the angle 200 adds nothing.
            EXPECT_EQ(Rose().TotalWeight(), 6) << "the classes count the three rows";
            EXPECT_EQ(CellText(*grid, 1, 4), fraction);
            EXPECT_TRUE(FilledRed(*grid, 1, 4)) << "the refused weight is marked as no value";
            // Only the refused cell is marked. The angle 200 beside it is a valid value, although
            // its row does not count yet.
            EXPECT_FALSE(FilledRed(*grid, 0, 4));
        });
}

TEST_F(DlgRichtungsrose2, InTheMapLineModeTheAnglesAreReadOnlyAndTheButtonEditsTheMap)
{
    ASSERT_TRUE(Window->NewFromImage(WritePicture("map.png")));
    EXPECT_EQ(Doc().Mode(), rmMapLines);
    // The picture is the source of the map, not the rose file, so its name does not become the
    // document's name.
    EXPECT_TRUE(Doc().FileName().isEmpty());
    ASSERT_NE(Window->MapInput(), nullptr) << "the map window opens at once";
    EXPECT_EQ(Window->MapInput()->PlotInfo(), &Doc());
    for (const char* name : {"ActAppend", "ActPasteAngles", "ActAppendAngles", "ActPasteLinears", "ActAppendLinears",
                             "ActPastePlanes", "ActAppendPlanes"})
        EXPECT_FALSE(Act(name)->isEnabled()) << name;
    EXPECT_FALSE(Window->GMAngle()->Editable());
    auto* grid = Control<TDrawGrid>("edAngles");
    EXPECT_TRUE(grid->isColumnHidden(2)) << "no delete buttons";
    auto* button = Control<QPushButton>("btnEditNonAngles");
    EXPECT_TRUE(button->isVisibleTo(Window));
    EXPECT_EQ(button->text(), QStringLiteral("Karte bearbeiten"));

    Doc().MapLines().Add(TMapLine::Create({0, 0}, {0, 50}));
    // The header and the one angle derived from the line make two rows. The extra line for a new
    // row, which the editable table has, is absent here.
    EXPECT_EQ(grid->RowCount(), 2);
    // Pasting into a derived list is refused even when the action is run.
    QApplication::clipboard()->setText(QStringLiteral("10\t2"));
    Act("ActPasteAngles")->trigger();
    EXPECT_EQ(Doc().Angles().GetCount(), 1);

    // The button brings the open window to the front instead of a second one.
    TDlgDigitizingMaplines* map = Window->MapInput();
    button->click();
    // The pointer alone would not reveal a second window left beside the first, so the children
    // are counted too.
    EXPECT_EQ(Window->MapInput(), map);
    EXPECT_EQ(Window->findChildren<TDlgDigitizingMaplines*>().size(), 1);
}

// A Strixel file without one value is refused alike, empty, a title alone or a line of text below
// it, a document of another kind is named, and routes to import are sent to their import: none of
// them replaces the angles by an empty list.
// A first-version rose file keeps passing over the values that are no whole angle, as its format
// says, and tells how many and where the first one stands.
TEST_F(DlgRichtungsrose2, FilesWithoutValuesAreRefusedAndSkippedValuesAreTold)
{
    // One known angle serves as a witness: each refused file must leave it as it is. The flag is
    // cleared because Open asks about unsaved changes before it asks for a file.
    Doc().Angles().Add({10, 2});
    Doc().SetDataIsUnsavedAndSignal(false);
    // The content of a strain document is stored below under a .lin name, so it must be recognised
    // by what it holds and not by its extension.
    QFile flinn(QStringLiteral(VLT_FIXTURES "/strain/example.fnd"));
    ASSERT_TRUE(flinn.open(QIODevice::ReadOnly));
    const struct
    {
        QString File;
        QString Message;
    } cases[] = {
        {WriteText("empty.lin", ""), QStringLiteral("Die Datei \"%1\" enthält keine Daten.")},
        {WriteText("title.pla", "Titel\r\n"), QStringLiteral("Die Datei \"%1\" enthält keine Daten.")},
        {WriteText("text.lin", "Titel\r\nkeine Daten\r\n"), QStringLiteral("Die Datei \"%1\" enthält keine Daten.")},
        {WriteText("flinn.lin", flinn.readAll()),
         QStringLiteral("Die Datei \"%1\" enthält keine Daten, sondern ein Dokument der Art „Flinn-/Nadai-Diagramm“.")},
        // Routes to import were called an incomplete rose file.
        {WriteText("routes.csv", "47.1;8.5;40.2;-3.7\r\n"),
         QStringLiteral("Die Datei \"%1\" ist keine Richtungsrose. Orthodrome aus einer CSV-Datei liest „Orthodrome "
                        "bearbeiten“ mit „Öffnen ...“.")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.File.toStdString());
        Dialogs->AnswerFileName(c.File);
        // The program's event loop shows what the command raises.
        std::string refusal;
        try
        {
            Act("ActOpen")->trigger();
        }
        catch (const std::exception& AError)
        {
            refusal = AError.what();
        }
        EXPECT_EQ(refusal, c.Message.arg(c.File).toStdString());
        EXPECT_EQ(Doc().Angles().Items(), (std::vector<TWeightedAngle>{{10, 2}}));
    }

    const QString earlier = QStringLiteral(VLT_FIXTURES "/rr/values-1.0.rr");
    const std::size_t calls = Dialogs->Calls().size();
    Dialogs->AnswerFileName(earlier);
    Act("ActOpen")->trigger();
    // Of the four values in the file the two whole angles, 12 and 350, are kept, each with weight
    // 1.
    EXPECT_EQ(Doc().Angles().Items(), (std::vector<TWeightedAngle>{{12, 1}, {350, 1}}));
    // Two calls are added: the question for the file name and the message about the skipped
    // values.
    ASSERT_EQ(Dialogs->Calls().size(), calls + 2);
    EXPECT_EQ(Dialogs->Calls().back().Text,
              QStringLiteral("Die Datei „%1“ hält Winkel nur in ganzen Grad: 2 ihrer 4 Werte sind keine ganzen Winkel "
                             "und wurden übergangen. Der erste ist Wert 2, „12.5“.")
                  .arg(earlier));

    // A file of the second version passes over nothing and says nothing.
    const QString saved = Dir.filePath(QStringLiteral("saved.rr"));
    Doc().SaveToFile(saved);
    Dialogs->AnswerFileName(saved);
    Act("ActOpen")->trigger();
    // Only the question for the file name has been added, so the count rises from two to three.
    EXPECT_EQ(Dialogs->Calls().size(), calls + 3);
}

TEST_F(DlgRichtungsrose2, APictureThatCannotBeReadChangesNothing)
{
    QApplication::clipboard()->setText(QStringLiteral("10\t2"));
    Act("ActPasteAngles")->trigger();
    // With the flag cleared, no question about unsaved changes can come up, and the one recorded
    // call must be the error message.
    Doc().SetDataIsUnsavedAndSignal(false);
    EXPECT_FALSE(Window->NewFromImage(QStringLiteral(VLT_FIXTURES "/pictures/not-a-picture.png")));
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Type, mtError);
    EXPECT_EQ(Doc().Mode(), rmAngles);
    EXPECT_EQ(Doc().Angles().GetCount(), 1);
    EXPECT_EQ(Window->MapInput(), nullptr);
}

TEST_F(DlgRichtungsrose2, OpeningCloseTheInputWindowsAndStrixelFilesStartAnAngleDocument)
{
    ASSERT_TRUE(Window->NewFromImage(WritePicture("map.png")));
    // A QPointer turns null when its object is deleted, which makes the freeing of the window
    // visible further down.
    QPointer<TDlgDigitizingMaplines> map = Window->MapInput();
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Kartenlinien")) << "a title of its own, not the program's name";
    Doc().MapLines().Add(TMapLine::Create({0, 0}, {10, 10}));
    const QString rose = Dir.filePath(QStringLiteral("map.rr"));
    // Saves the map rose so that it can be opened again at the end of the test, after the angle
    // document has replaced it.
    Doc().SaveToFile(rose);

    Dialogs->AnswerFileName(WriteText("data.lin", "Titel\r\n45,30\r\n200.6,10\r\n"));
    Act("ActOpen")->trigger();
    EXPECT_EQ(Window->MapInput(), nullptr);
    // Deferred deletions are not carried out by themselves while the test runs without an event
    // loop, so they are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(map.isNull()) << "a closed map window is freed";
    EXPECT_EQ(Doc().Mode(), rmAngles);
    ASSERT_EQ(Doc().Angles().GetCount(), 2);
    // The rose counts whole degrees, so 200.6 is rounded to 201, not cut to 200.
    EXPECT_EQ(Doc().Angles().GetItem(1).Angle, 201);
    EXPECT_TRUE(Doc().FileName().isEmpty()) << "saving asks for a name";
    EXPECT_TRUE(Doc().DataIsUnsaved());

    // The data taken from the Strixel file are unsaved, so Open first asks whether to drop them
    // and then for the name. The answers are queued in that order.
    Dialogs->AnswerButton(QMessageBox::Yes); // discard
    Dialogs->AnswerFileName(rose);
    Act("ActOpen")->trigger();
    EXPECT_EQ(Doc().Mode(), rmMapLines);
    EXPECT_EQ(Doc().FileName(), rose);
    EXPECT_EQ(Window->windowTitle(), rose + QStringLiteral(" - Richtungsrose"));
    EXPECT_EQ(Control<QPushButton>("btnEditNonAngles")->text(), QStringLiteral("Karte bearbeiten"));
}

TEST_F(DlgRichtungsrose2, UnsavedChangesAreOnlyDroppedWhenTheUserAgrees)
{
    QApplication::clipboard()->setText(QStringLiteral("10\t2"));
    Act("ActPasteAngles")->trigger();
    ASSERT_TRUE(Doc().DataIsUnsaved());
    // Each refusal must stop its command before anything changes: the angle stays, the mode stays,
    // and Open does not go on to its file dialog. Three commands therefore make exactly three
    // calls.
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActNewAngles")->trigger();
    EXPECT_EQ(Doc().Angles().GetCount(), 1);
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActNewOrthodromes")->trigger();
    EXPECT_EQ(Doc().Mode(), rmAngles);
    Dialogs->AnswerButton(QMessageBox::No);
    Act("ActOpen")->trigger();
    EXPECT_EQ(Dialogs->Calls().size(), 3u) << "no file dialog after No";
    Show();
    Dialogs->AnswerButton(QMessageBox::No);
    // close returns false when the window refuses to close, which is what the answer No must bring
    // about.
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());

    Dialogs->AnswerButton(QMessageBox::Yes);
    Act("ActNewOrthodromes")->trigger();
    EXPECT_EQ(Doc().Mode(), rmOrthodromes);
    EXPECT_EQ(Doc().Angles().GetCount(), 0);
    ASSERT_NE(Window->OrthodromeInput(), nullptr);
    EXPECT_EQ(Control<QPushButton>("btnEditNonAngles")->text(), QStringLiteral("Orthodrome bearbeiten"));
    // No answer is left over, so each question the test prepared for was really asked.
    EXPECT_EQ(Dialogs->UnansweredCount(), 0);
}

TEST_F(DlgRichtungsrose2, TheReadOutOutsideTheCircleShowsTheLargestClass)
{
    // The positions below are taken from the size of the plot and the read-out is compared to two
    // decimals, so the window gets a fixed size.
    Window->resize(1129, 548);
    Show();
    // Weights 3 and 1 add up to 4, so the two classes hold 75 % and 25 %.
    QApplication::clipboard()->setText(QStringLiteral("10\t3\r\n100\t1\r\n"));
    Act("ActPasteAngles")->trigger();
    auto* plot = Control<QWidget>("pbPlot");
    auto* label = Control<QLabel>("lblWeight");
    QTest::mouseMove(plot, QPoint(2, 2));
    EXPECT_FALSE(label->isVisible()) << "tracking is off";
    Control<QCheckBox>("edTracking")->setChecked(true);
    // Moves to a point other than the one before, so that the plot receives a new move event. Both
    // points lie in the corner, outside the circle.
    QTest::mouseMove(plot, QPoint(3, 3));
    EXPECT_TRUE(label->isVisible());
    // The expected text uses the current locale, so the test holds with a decimal comma as well as
    // with a point.
    const QString largest = QString::fromStdString(Format("%.2f%%", {75.0}, LocaleFormatSettings()));
    EXPECT_EQ(label->text(), largest);
    // At the centre nothing is reached yet.
    const TNetGeometry net = NetGeometry(plot->width(), plot->height());
    QTest::mouseMove(plot, QPoint(net.Center.X, net.Center.Y));
    EXPECT_EQ(label->text(), QString::fromStdString(Format("%.2f%%", {0.0}, LocaleFormatSettings())));
    // Halfway out: half the largest class in radius proportionality.
    QTest::mouseMove(plot, QPoint(net.Center.X + net.Radius / 2, net.Center.Y));
    EXPECT_EQ(label->text(), QString::fromStdString(Format("%.2f%%", {37.5}, LocaleFormatSettings())));
    Control<QCheckBox>("edTracking")->setChecked(false);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(DlgRichtungsrose2, ThePlotExportProposesAThousandPixelsSquare)
{
    // The proposed size and colour kind are read from the recorded call.
    Act("ActSavePlotAs")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Kind, TScriptedDialogService::TCallKind::Export);
    EXPECT_EQ(Dialogs->Calls()[0].Export.Width, 1000);
    EXPECT_EQ(Dialogs->Calls()[0].Export.Height, 1000);
    EXPECT_EQ(Dialogs->Calls()[0].Export.DisplayKind, dkColor);
}

TEST_F(DlgRichtungsrose2, LayersFollowTheirCheckMarksAndEditors)
{
    auto* layers = Control<QListWidget>("edDiagrammContent");
    // The present state is read first and then inverted, so the test does not depend on whether
    // this layer is on by default.
    const bool active = Doc().RenderList()[1]->GetActive();
    EXPECT_EQ(layers->item(1)->checkState() == Qt::Checked, active);
    layers->item(1)->setCheckState(active ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(Doc().RenderList()[1]->GetActive(), !active);
    EXPECT_TRUE(Doc().DataIsUnsaved());
    // A change made elsewhere shows in the check marks.
    Doc().RenderList()[1]->SetActive(active);
    EXPECT_EQ(layers->item(1)->checkState() == Qt::Checked, active);
    // Selecting a layer builds the editors for it; the second one, at index 1, must be the check
    // box that changes the fill of the rose.
    layers->setCurrentRow(0);
    EXPECT_EQ(Window->RenderItemEditorManager()->RenderItem(), Doc().RenderList()[0]);
    EXPECT_EQ(Window->RenderItemEditorManager()->Editors().size(), 2u) << "colour and filled";
    auto* filled = qobject_cast<QCheckBox*>(Window->RenderItemEditorManager()->Editors()[1]);
    ASSERT_NE(filled, nullptr);
    filled->setChecked(!filled->isChecked());
    EXPECT_EQ(Doc().RIRichtungsRose().Filled(), filled->isChecked());
}

// The clone's data are in no file: it is marked unsaved, and its Close asks.
TEST_F(DlgRichtungsrose2, TheCloneHasTheDocumentWithoutItsName)
{
    QApplication::clipboard()->setText(QStringLiteral("10\t2\r\n20\t1"));
    Act("ActPasteAngles")->trigger();
    Rose().SetClassSize(30);
    // After saving, the original has a name and no unsaved changes. An empty name and a set flag
    // on the clone are therefore its own and not copied.
    Doc().SaveToFile(Dir.filePath(QStringLiteral("a.rr")));
    bool closed = false;
    // The handler is set before cloning, because the clone takes over the one the window has at
    // that moment.
    Window->SetOnClose([&](TDlgBase*, TCloseAction&) { closed = true; });
    Act("ActClone")->trigger();
    TDlgRichtungsrose2* clone = nullptr;
    // The clone has no parent that leads to it, so it is found as the one top-level rose window
    // that is not the fixture's.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TDlgRichtungsrose2*>(widget); window != nullptr && window != Window)
            clone = window;
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->PlotInfo()->FileName().isEmpty());
    EXPECT_TRUE(clone->PlotInfo()->DataIsUnsaved());
    EXPECT_EQ(clone->PlotInfo()->Angles().Items(), Doc().Angles().Items());
    EXPECT_EQ(clone->findChild<QComboBox*>("edClassSize")->currentText(), QStringLiteral("30"));
    Dialogs->AnswerButton(QMessageBox::Yes);
    clone->close();
    EXPECT_TRUE(closed) << "the clone has this window's close handler";
    // Closing does not free the clone here, so the test deletes it.
    Dispose(clone);
}

TEST_F(DlgRichtungsrose2, TheInputWindowsGoBeforeTheDocument)
{
    // Under the address sanitizer a window that unregisters from a freed document fails here.
    Dialogs->AnswerFileName(WritePicture("map.png"));
    Act("ActNewImage")->trigger();
    ASSERT_NE(Window->MapInput(), nullptr);
    // Changes the mode on the document directly, after the map window has been opened, and then
    // opens the input window for the other mode as well.
    Window->PlotInfo()->SetMode(rmOrthodromes);
    Act("ActEditOrthodrome")->trigger();
    ASSERT_NE(Window->OrthodromeInput(), nullptr);
    Dispose(Window);
    // The fixture's destructor must not free the window again.
    Window = nullptr;
}

// The orientation-data window hands the checked lists under its focused node to a new rose:
// lines by azimuth, planes by strike, the first list replacing and the others appended.
TEST(DlgRichtungsrose2HandOver, TheCheckedListsUnderTheFocusedNodeFillANewRose)
{
    TScriptedDialogs dialogs;
    std::unique_ptr<TDlgPlotLinearev3> source(TDlgBase::CreateForm<TDlgPlotLinearev3>());
    TPlotInfoRichtungsdatenv3& doc = *source->PlotInfo();
    auto* action = source->findChild<QAction*>("ActRichtungsRose2");
    source->TreeViewManager()->SetFocusedNode(nullptr);
    // Adds a node under a parent and returns it with its own type. The plain pointer is taken
    // before the move, since ownership passes to the document and the local pointer is empty
    // afterwards.
    const auto add = [&](TRDBaseNode* AParent, auto ANode)
    {
        auto* node = ANode.get();
        doc.AddNode(AParent, std::move(ANode));
        return node;
    };
    TRDLinearNode* lines = add(doc.Daten(), TBaseNode::Create<TRDLinearNode>());
    lines->SetValues({TLinear::Create(10, 20), TLinear::Create(30, 40)});
    TRDFolderNode* folder = add(doc.Daten(), TBaseNode::Create<TRDFolderNode>());
    TRDPlaneNode* planes = add(folder, TBaseNode::Create<TRDPlaneNode>());
    planes->SetValues({TLinear::Create(80, 30), TLinear::Create(200, 10)});
    // This list lies under the same folder but is unchecked, so its azimuth 300 must not appear in
    // any rose.
    TRDLinearNode* unchecked = add(folder, TBaseNode::Create<TRDLinearNode>());
    unchecked->SetValues({TLinear::Create(300, 5)});
    unchecked->SetChecked(false);

    source->TreeViewManager()->SetFocusedNode(doc.Daten());
    ASSERT_TRUE(action->isEnabled());
    // The hand-over opens a new rose window.
    const auto openRose = [&]
    {
        action->trigger();
        TDlgRichtungsrose2* opened = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TDlgRichtungsrose2*>(widget))
                opened = window;
        return opened;
    };
    TDlgRichtungsrose2* rose = openRose();
    ASSERT_NE(rose, nullptr);
    EXPECT_TRUE(rose->isVisible());
    // Lines give their azimuths 10 and 30. The planes give strikes: 80 + 90 = 170, and 200 + 90 =
    // 290, which is taken as 290 - 180 = 110. Each row counts with weight 1.
    const std::vector<TWeightedAngle> expected = {TWeightedAngle::Create(10, 1), TWeightedAngle::Create(30, 1),
                                                  TWeightedAngle::Create(170, 1), TWeightedAngle::Create(110, 1)};
    EXPECT_EQ(rose->PlotInfo()->Angles().Items(), expected);
    rose->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    delete rose;

    // With the focus on the plane list itself only its two rows are handed over, not those of the
    // neighbouring lists.
    source->TreeViewManager()->SetFocusedNode(planes);
    rose = openRose();
    ASSERT_NE(rose, nullptr);
    EXPECT_EQ(rose->PlotInfo()->Angles().GetCount(), 2);
    rose->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    delete rose;

    // A direction the rose cannot count is left out with a word, never folded into the circle.
    lines->SetValues({TLinear::Create(400, 20), TLinear::Create(30, 40)});
    source->TreeViewManager()->SetFocusedNode(lines);
    const std::size_t calls = dialogs->Calls().size();
    rose = openRose();
    ASSERT_NE(rose, nullptr);
    EXPECT_EQ(rose->PlotInfo()->Angles().Items(), (std::vector<TWeightedAngle>{TWeightedAngle::Create(30, 1)}));
    ASSERT_EQ(dialogs->Calls().size(), calls + 1);
    EXPECT_TRUE(dialogs->Calls().back().Text.startsWith(
        QStringLiteral("Eine Zeile hält keine Richtung und wurde nicht übernommen. Ein Azimut ist eine Zahl von 0 "
                       "bis unter 360 Grad.")))
        << dialogs->Calls().back().Text.toStdString();
    rose->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    delete rose;

    source->TreeViewManager()->SetFocusedNode(nullptr);
    EXPECT_FALSE(action->isEnabled());
    doc.SetDataIsUnsavedAndSignal(false);
}

// At the size a new window has, no text is cut, in German and in English; with
// VLT_SCREENSHOT_DIR set the four windows are saved as pictures there.
TEST(DlgRichtungsrose2Layout, NoTextIsCutAtTheDefaultSizeInEitherLanguage)
{
    TScriptedDialogs dialogs;
    QTemporaryDir dir;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString map = dir.filePath(QStringLiteral("map.png"));
    ASSERT_TRUE(picture.save(map));
    const QString csv = dir.filePath(QStringLiteral("routes.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Start lat;Start lon;End lat;End lon\n47.1;15.4;48.2;16.4\n");
    }
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    // The lambda returns nothing, which ASSERT requires. A failed ASSERT leaves only the lambda;
    // the test goes on with the next window.
    const auto check = [&](QWidget& AWindow, const QString& AName, const char* ALanguage)
    {
        AWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&AWindow));
        // Pending layout and paint events are handled first, so that the texts are measured in
        // their final places.
        QApplication::processEvents();
        EXPECT_TRUE(NoTextIsCut(AWindow)) << ALanguage << " " << AName.toStdString();
        if (!screenshots.isEmpty())
            AWindow.grab().save(QStringLiteral("%1/%2-%3.png").arg(screenshots, AName, ALanguage));
    };
    for (const char* language : {"de", "en"})
    {
        manager.ChangeLanguage(language);
        QCoreApplication::sendPostedEvents();
        // A new window is built for each language after the switch, so that it has the size a user
        // would first see in that language.
        std::unique_ptr<TDlgRichtungsrose2> window(TDlgBase::CreateForm<TDlgRichtungsrose2>());
        QApplication::clipboard()->setText(QStringLiteral("10\t3\r\n100\t1\r\n45\t2\r\n"));
        window->findChild<QAction*>("ActPasteAngles")->trigger();
        // The floating kind also brings up the increment panel, so its texts are checked too.
        window->PlotInfo()->Richtungsrose().SetRoseKind(rkFloating);
        check(*window, QStringLiteral("rose"), language);

        ASSERT_TRUE(window->NewFromImage(map));
        window->PlotInfo()->MapLines().Add(TMapLine::Create({10, 10}, {300, 250}));
        window->MapInput()->findChild<QCheckBox*>("edDrawNorth")->setChecked(true);
        check(*window->MapInput(), QStringLiteral("maplines"), language);

        // Starting new orthodromes asks about unsaved changes, and no answer is queued, so the
        // flag is cleared first.
        window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        window->findChild<QAction*>("ActNewOrthodromes")->trigger();
        TDlgOrthodrome* routes = window->OrthodromeInput();
        ASSERT_NE(routes, nullptr);
        window->PlotInfo()->Orthodromes().Add(TOrthodrome::Create(47.1234, 15.4, -48.2, -160.25));
        check(*routes, QStringLiteral("routes"), language);
        // Replaces the running of the import dialog by the check, so the dialog is shown and
        // measured without waiting for a user. It must be set before the file is opened, as that
        // is what calls it.
        routes->SetRunImportDialog([&](TDlgImportCSV& ADialog) { check(ADialog, QStringLiteral("csv"), language); });
        routes->ActFileOpenAccept(csv);
        window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    }
    // Restores the language for the tests that follow in the same process.
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
}
} // namespace
