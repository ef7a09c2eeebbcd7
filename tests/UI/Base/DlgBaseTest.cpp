/*
 * Exercises the common window base: the title composed of marker, file name and base caption, the
 * discard question, translation, embedded panels, closing, menus, filters and grid texts. Probe
 * classes override the translation hooks and expose their widgets and counters, which shows what a
 * language switch reached and how often. The discard question goes to a scripted dialog service
 * that must be in place before the window asks. The language is shared state: the test that
 * switches it delivers the posted events before it reads the new texts, and puts the previous
 * language back at its end.
 */
#include "UI/Base/DlgBase.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ScriptedDialogService.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/PlotInfoBase.h"
#include "i18n/LanguageManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// A stand-in for the colour box: counts how often the window base asks it to reload.
class TCountingColorBox : public QComboBox, public TColorBoxReloadable
{
public:
    using QComboBox::QComboBox;
    void ReloadColorNames() override { ++Reloads; }
    int Reloads = 0;
};

// A panel as analysis windows embed them: one translated label and a colour box.
class TProbePanel : public TDlgBase
{
public:
    explicit TProbePanel(QWidget* AOwner) : TDlgBase(AOwner)
    {
        auto* Layout = new QVBoxLayout(this);
        Label = new QLabel(this);
        Label->setObjectName(QStringLiteral("lblPanel"));
        Box = new TCountingColorBox(this);
        Layout->addWidget(Label);
        Layout->addWidget(Box);
    }
    QLabel* Label;
    TCountingColorBox* Box;

protected:
    // The label gets its text only here, so what it shows tells which language was current when
    // the hook last ran. The source text is looked up in the context "TDlgBase".
    void AfterTranslation() override
    {
        TDlgBase::AfterTranslation();
        Label->setText(QCoreApplication::translate("TDlgBase", "Sollen die Änderungen verworfen werden?"));
    }
};

// A window with an empty host for a panel and a colour box of its own. It notes the base caption
// at the start of each translation, before AfterTranslation sets the new one.
class TProbeWindow : public TDlgBase
{
public:
    explicit TProbeWindow(QWidget* AOwner = nullptr) : TDlgBase(AOwner)
    {
        auto* Layout = new QVBoxLayout(this);
        Host = new QWidget(this);
        Host->setObjectName(QStringLiteral("pnHost"));
        Box = new TCountingColorBox(this);
        Layout->addWidget(Host);
        Layout->addWidget(Box);
    }
    QWidget* Host;
    TCountingColorBox* Box;
    int BeforeCount = 0;
    QString CaptionSeenBefore;

protected:
    void BeforeTranslation() override
    {
        TDlgBase::BeforeTranslation();
        ++BeforeCount;
        // Must be read here: after a switch from German to English it still holds "Daten wurden
        // verändert.", which proves that the hook ran before the caption was replaced.
        CaptionSeenBefore = BaseCaption();
    }
    void AfterTranslation() override
    {
        SetBaseCaption(QCoreApplication::translate("TDlgBase", "Daten wurden verändert."));
        TDlgBase::AfterTranslation();
    }
};

struct TCaptionCase
{
    // Becomes part of the test's name in GoogleTest, so it must be unique among the cases and hold
    // no spaces or punctuation.
    const char* Name;
    bool Unsaved;
    const char* FileName;
    const char* Caption;
};
} // namespace

class DlgBaseCaption : public testing::TestWithParam<TCaptionCase>
{
};

TEST_P(DlgBaseCaption, ShowsMarkerFileNameAndBaseCaption)
{
    TDlgBase Window;
    Window.SetBaseCaption(QStringLiteral("Fry Methode"));
    Window.SetFileStatus(GetParam().Unsaved, QString::fromUtf8(GetParam().FileName));
    EXPECT_EQ(Window.windowTitle(), QString::fromUtf8(GetParam().Caption));
}

// The dash appears as soon as there is a marker or a file name: unsaved without a file gives "* -
// Fry Methode", neither of them gives the bare base caption. Blanks around the file name are cut
// off, so "  probe.fry " shows as "probe.fry".
INSTANTIATE_TEST_SUITE_P(
    Cases, DlgBaseCaption,
    testing::Values(TCaptionCase{"CleanWithoutFile", false, "", "Fry Methode"},
                    TCaptionCase{"UnsavedWithoutFile", true, "", "* - Fry Methode"},
                    TCaptionCase{"UnsavedWithFile", true, "C:\\Daten\\probe.fry",
                                 "* C:\\Daten\\probe.fry - Fry Methode"},
                    TCaptionCase{"CleanWithFile", false, "/daten/probe.fry", "/daten/probe.fry - Fry Methode"},
                    TCaptionCase{"FileNameTrimmed", false, "  probe.fry ", "probe.fry - Fry Methode"}),
    [](const testing::TestParamInfo<TCaptionCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(DlgBase, CaptionFollowsTheDocumentsFileStatus)
{
    // The smallest document that can be saved. Its writer is registered under the name ClassName
    // returns and writes no fields, since only the change of file status matters here.
    struct TDocument : TPlotInfoBase
    {
        const char* ClassName() const override { return "TDocument"; }
        std::unique_ptr<TPlotInfoBase> CreateLoadTarget() override { return std::make_unique<TDocument>(); }
        void TakeOverLoaded(TPlotInfoBase&) override {}
        void RegisterObjectWriter(TDataStreamer& AStreamer) override
        {
            AStreamer.RegisterObjectWriter("TDocument", [](TDataStreamer&, const TObject&) {});
        }
    } Document;
    TDlgBase Window;
    Window.SetBaseCaption(QStringLiteral("Fry Methode"));
    // Hands cookie and payload on unchanged. From here on the title changes only through what the
    // document signals, not through a setter called by the test.
    Document.FileStatusHasChanged().RegisterCallback(
        &Window, [&Window](int ACookie, TObject* APayload) { Window.FileStatusHasChanged(ACookie, APayload); }, 0);

    Document.SetDataIsUnsavedAndSignal(true);
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("* - Fry Methode"));
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("probe.fry"));
    // Saving does two things to the title: the marker goes and the file name comes in. Reset then
    // takes the name away again, which leaves the base caption alone.
    Document.SaveToFile(FileName);
    EXPECT_EQ(Window.windowTitle(), FileName + QStringLiteral(" - Fry Methode"));
    Document.Reset();
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("Fry Methode"));
    // Other payloads are ignored.
    Window.FileStatusHasChanged(0, nullptr);
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("Fry Methode"));
}

// Each setter rebuilds the title from all stored parts, so the order of the calls does not matter.
// SetFileName leaves the marker as it was: after "* - Rose" the name "a.rr" gives "* a.rr - Rose".
TEST(DlgBase, SettersRecomposeTheCaption)
{
    TDlgBase Window;
    Window.SetFileStatus(true, QString());
    Window.SetBaseCaption(QStringLiteral("Rose"));
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("* - Rose"));
    Window.SetFileName(QStringLiteral("a.rr"));
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("* a.rr - Rose"));
    Window.SetFileStatus(false, QStringLiteral("a.rr"));
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("a.rr - Rose"));
}

TEST(DlgBase, DiscardQuestionIsAnsweredThroughTheDialogService)
{
    auto Owned = std::make_unique<TScriptedDialogService>();
    // The scope takes over ownership of the service, so this plain pointer has to be fetched
    // before the move and may be used only while Scope lives.
    auto* Script = Owned.get();
    TScopedDialogService Scope(std::move(Owned));
    TDlgBase Window;

    // One answer is queued for two questions. The first takes the Yes, the second finds the queue
    // empty, gets No and raises the unanswered count to 1; both are recorded as calls.
    Script->AnswerButton(QMessageBox::Yes);
    EXPECT_EQ(Window.AskShallChangesBeDiscarded(), QMessageBox::Yes);
    // Without an answer the cautious one comes back and the test can see it was not scripted.
    EXPECT_EQ(Window.AskShallChangesBeDiscarded(), QMessageBox::No);

    ASSERT_EQ(Script->Calls().size(), 2u);
    const auto& Call = Script->Calls()[0];
    EXPECT_EQ(Call.Type, mtConfirmation);
    // The expected texts are the German ones, so the test relies on German being the interface
    // language.
    EXPECT_EQ(Call.Caption, QStringLiteral("Daten wurden verändert."));
    EXPECT_EQ(Call.Text, QStringLiteral("Sollen die Änderungen verworfen werden?"));
    EXPECT_EQ(Call.Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Script->UnansweredCount(), 1);
}

TEST(DlgBase, LanguageSwitchRetranslatesOpenHiddenAndEmbeddedWindows)
{
    TLanguageManagerNeu& Manager = LanguageManager();
    const QString Previous = Manager.CurrentLanguage();
    // Set before any window is created, so that the texts compared below start out German whatever
    // language was current.
    Manager.ChangeLanguage(QStringLiteral("de"));
    std::unique_ptr<TProbeWindow> Window(TDlgBase::CreateForm<TProbeWindow>());
    auto* Panel = TDlgBase::CreateEmbedded<TProbePanel>(Window.get(), Window->Host, false);
    // Never shown: its title must change all the same, so translation may not depend on a window
    // being visible.
    std::unique_ptr<TProbeWindow> Hidden(TDlgBase::CreateForm<TProbeWindow>());
    Window->SetFileStatus(true, QStringLiteral("probe.od"));
    Window->show();
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* probe.od - Daten wurden verändert."));
    EXPECT_EQ(Panel->Label->text(), QStringLiteral("Sollen die Änderungen verworfen werden?"));
    // The boxes may have been reloaded while the windows were created, so the test compares
    // differences and not totals.
    const int ReloadsBefore = Window->Box->Reloads;
    const int PanelReloadsBefore = Panel->Box->Reloads;

    Manager.ChangeLanguage(QStringLiteral("en"));
    // No event loop runs here, so whatever the switch has posted must be delivered by hand before
    // the texts are read.
    QCoreApplication::sendPostedEvents();

    // Marker and file name outlast the translation; only the base caption behind the dash is
    // exchanged.
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* probe.od - Unsaved changes"));
    EXPECT_EQ(Window->CaptionSeenBefore, QStringLiteral("Daten wurden verändert."));
    EXPECT_EQ(Panel->Label->text(), QStringLiteral("Discard the unsaved changes?"));
    EXPECT_EQ(Hidden->windowTitle(), QStringLiteral("Unsaved changes"));
    // Each colour box is reloaded by its own window, the panel's not a second time by the host.
    EXPECT_EQ(Window->Box->Reloads - ReloadsBefore, 1);
    EXPECT_EQ(Panel->Box->Reloads - PanelReloadsBefore, 1);

    Manager.ChangeLanguage(QStringLiteral("de"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("* probe.od - Daten wurden verändert."));
    EXPECT_EQ(Panel->Label->text(), QStringLiteral("Sollen die Änderungen verworfen werden?"));
    Manager.ChangeLanguage(Previous);
}

TEST(DlgBase, EmbeddedPanelFollowsItsHost)
{
    TDlgBase Window;
    auto* Host = new QWidget(&Window);
    auto* Panel = TDlgBase::CreateEmbedded<TProbePanel>(&Window, Host, true);
    // With true as the last argument of CreateEmbedded the host takes on the height the panel
    // needs. The check for more than 0 below keeps two zero heights from passing as equal.
    EXPECT_EQ(Host->height(), Panel->GetSizeNeeded());
    EXPECT_GT(Panel->GetSizeNeeded(), 0);
    ASSERT_EQ(Window.EmbeddedForms(), std::vector<TDlgBase*>{Panel});
    EXPECT_FALSE(Panel->isWindow());

    Window.show();
    EXPECT_TRUE(Panel->isVisible());
    Window.setEnabled(false);
    EXPECT_FALSE(Panel->Box->isEnabled());
    Window.setEnabled(true);
    EXPECT_TRUE(Panel->Box->isEnabled());

    // A panel that is destroyed must leave its window's list, or the window would keep a pointer
    // to a dead object.
    delete Panel;
    EXPECT_TRUE(Window.EmbeddedForms().empty());
}

TEST(DlgBase, SizeNeededWithoutLayoutIsTheLowestChildEdgePlusThree)
{
    TDlgBase Empty;
    EXPECT_EQ(Empty.GetSizeNeeded(), 0);
    TDlgBase Window;
    (new QPushButton(&Window))->setGeometry(10, 20, 50, 25);
    (new QPushButton(&Window))->setGeometry(10, 60, 50, 30);
    // The lower edges are 20 + 25 = 45 and 60 + 30 = 90; the larger one plus 3 gives 93. Without
    // children the result is 0, not 3.
    EXPECT_EQ(Window.GetSizeNeeded(), 93);
}

TEST(DlgBase, CloseEventDecidesWhatHappensAndEscapeDoesNotClose)
{
    TDlgBase Window;
    Window.show();
    QTest::keyClick(&Window, Qt::Key_Escape);
    EXPECT_TRUE(Window.isVisible()) << "a non-modal window closed on Escape";

    TCloseAction Wanted = caNone;
    int Calls = 0;
    // The action comes in preset to caHide and the handler changes it in place: caNone keeps the
    // window open, caHide lets it disappear. IsClosing is true while the handler runs and must
    // fall back to false when the close is refused.
    Window.SetOnClose(
        [&](TDlgBase* ASender, TCloseAction& AAction)
        {
            EXPECT_EQ(ASender, &Window);
            EXPECT_EQ(AAction, caHide);
            EXPECT_TRUE(ASender->IsClosing());
            AAction = Wanted;
            ++Calls;
        });
    EXPECT_FALSE(Window.IsClosing());
    Window.close();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_FALSE(Window.IsClosing()) << "a window that stays open must go on painting";
    Wanted = caHide;
    Window.close();
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(Calls, 2);
}

TEST(DlgBase, ActNoneIsDisabledAndInvisible)
{
    TDlgBase Window;
    auto* Action = Window.findChild<QAction*>(QStringLiteral("ActNone"));
    ASSERT_NE(Action, nullptr);
    EXPECT_EQ(Action, Window.ActNone());
    EXPECT_FALSE(Action->isEnabled());
    EXPECT_FALSE(Action->isVisible());
}

TEST(DlgBase, MenusListTheWindowsActionsByName)
{
    TDlgBase Window;
    // The menu bar is compared with the layout's own one below, so the window needs a layout
    // before MainMenu is called.
    new QVBoxLayout(&Window);
    for (const char* Name : {"ActOne", "ActTwo"})
    {
        auto* Action = new QAction(QString::fromLatin1(Name), &Window);
        // NewMenu and AddActions find actions by object name, not by their text, so each action
        // needs one.
        Action->setObjectName(QString::fromLatin1(Name));
    }
    // A null entry stands for a separator, so two actions and one null give three entries.
    QMenu* File = Window.NewMenu(Window.MainMenu(), "mnFile", {"ActOne", nullptr, "ActTwo"});
    EXPECT_EQ(Window.MainMenu(), Window.layout()->menuBar()) << "one menu bar, above the layout";
    ASSERT_EQ(Window.MainMenu()->actions().size(), 1);
    EXPECT_EQ(Window.MainMenu()->actions()[0]->menu(), File);
    ASSERT_EQ(File->actions().size(), 3);
    EXPECT_EQ(File->actions()[0]->objectName(), "ActOne");
    EXPECT_TRUE(File->actions()[1]->isSeparator());

    QMenu* Popup = Window.NewMenu(&Window, "pmPopup", {});
    // With a menu as parent the new menu becomes an entry of it, so Popup holds mnSub first and
    // then the ActOne added afterwards. A name that no action bears throws instead of being left
    // out.
    QMenu* Sub = Window.NewMenu(Popup, "mnSub", {"ActTwo"});
    Window.AddActions(Popup, {"ActOne"});
    ASSERT_EQ(Popup->actions().size(), 2);
    EXPECT_EQ(Popup->actions()[0]->menu(), Sub);
    EXPECT_EQ(Popup->actions()[1]->objectName(), "ActOne");

    EXPECT_THROW(Window.NewMenu(&Window, "pmBad", {"ActMissing"}), Exception);

    QLabel Control;
    TDlgBase::SetPopupMenu(&Control, Popup);
    EXPECT_EQ(Control.contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST(DlgBase, BuildFilterAndItsQtForm)
{
    EXPECT_EQ(TDlgBase::BuildFilter({}), QString());
    // The list holds pairs of description and mask, and the mask is repeated in brackets behind
    // the description. An empty list gives an empty filter, a description without its mask throws.
    EXPECT_EQ(TDlgBase::BuildFilter({QStringLiteral("Orientierungsdaten"), QStringLiteral("*.od")}),
              QStringLiteral("Orientierungsdaten (*.od)|*.od"));
    const QString Two = TDlgBase::BuildFilter({QStringLiteral("Bilder"), QStringLiteral("*.png;*.jpg"),
                                               QStringLiteral("Alle Dateien"), QStringLiteral("*.*")});
    EXPECT_EQ(Two, QStringLiteral("Bilder (*.png;*.jpg)|*.png;*.jpg|Alle Dateien (*.*)|*.*"));
    // For Qt the masks in the brackets are separated by blanks instead of semicolons and the
    // entries by ";;". A description that has no brackets yet gets them from its mask, as
    // "Text|*.txt" shows.
    EXPECT_EQ(QtFileFilter(Two), QStringLiteral("Bilder (*.png *.jpg);;Alle Dateien (*.*)"));
    EXPECT_EQ(QtFileFilter(QStringLiteral("Text|*.txt")), QStringLiteral("Text (*.txt)"));
    EXPECT_THROW(TDlgBase::BuildFilter({QStringLiteral("ohne Maske")}), Exception);
}

TEST(DlgBase, TranslationHelpersReplaceAndAppend)
{
    QTabBar Tabs;
    Tabs.addTab(QStringLiteral("A"));
    Tabs.addTab(QStringLiteral("B"));
    // With false only existing tabs are renamed, so the third text is dropped and the count stays
    // 2. The same call with true adds "Drei" as a new tab.
    TDlgBase::TranslateTabControl(&Tabs, {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")},
                                  false);
    ASSERT_EQ(Tabs.count(), 2);
    EXPECT_EQ(Tabs.tabText(1), QStringLiteral("Zwei"));
    TDlgBase::TranslateTabControl(&Tabs, {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")},
                                  true);
    ASSERT_EQ(Tabs.count(), 3);
    EXPECT_EQ(Tabs.tabText(2), QStringLiteral("Drei"));

    QComboBox Box;
    Box.addItems({QStringLiteral("a"), QStringLiteral("b")});
    Box.setCurrentIndex(1);
    // A combo box takes over the whole list and grows from 2 to 3 entries, yet the selection must
    // stay at index 1, now reading "y".
    TDlgBase::TranslateStrings(&Box, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    EXPECT_EQ(Box.count(), 3);
    EXPECT_EQ(Box.currentIndex(), 1);
    EXPECT_EQ(Box.currentText(), QStringLiteral("y"));

    QStringList Lines{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // A string list is replaced only as far as there are new texts: one text changes the first
    // line and leaves "b" and "c".
    TDlgBase::TranslateStrings(Lines, {QStringLiteral("x")});
    EXPECT_EQ(Lines, QStringList({QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("c")}));

    QStandardItemModel Model(1, 3);
    QTableView Grid;
    Grid.setModel(&Model);
    // The title beyond the model's three columns is ignored and adds no column.
    TDlgBase::TranslateGridTitle(&Grid, {QStringLiteral("Azimut"), QStringLiteral("Fallen"), QStringLiteral("Farbe"),
                                         QStringLiteral("zu viel")});
    EXPECT_EQ(Model.columnCount(), 3);
    EXPECT_EQ(Model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Farbe"));
}

TEST(DlgBase, GridTitlesAreTranslatedIntoTheDrawGridsColumns)
{
    TDrawGrid Grid;
    Grid.SetColumns({{"Azimut"}, {"Fallen"}});
    // The titles must arrive in the grid's own column records as well as in the header data of its
    // model; the surplus third one is dropped.
    TDlgBase::TranslateGridTitle(&Grid, {QStringLiteral("Azimuth"), QStringLiteral("Dip"), QStringLiteral("zu viel")});
    EXPECT_EQ(Grid.ColCount(), 2);
    EXPECT_EQ(Grid.Column(0).Title, "Azimuth");
    EXPECT_EQ(Grid.Column(1).Title, "Dip");
    EXPECT_EQ(Grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dip"));
}

TEST(DlgBase, CellTextOffsetFollowsTheColumnAlignment)
{
    // One fixed column; every data column, the last one included, has its own alignment.
    TDrawGrid Grid;
    // The fixed column is given right alignment on purpose: its offset is still expected to be 0,
    // so alignment counts only for data columns.
    Grid.SetColumns({{"", taRightJustify}, {"", taLeftJustify}, {"", taCenter}, {"", taRightJustify}});
    Grid.SetFixedCols(1);
    struct
    {
        const char* Name;
        int Col;
        // Expected for a cell 101 wide and a text 50 wide. Left is the margin of 3; centre is half
        // of the 51 free pixels, rounded down to 25, less 3, thus 22; right is 101 - 50 - 3 = 48.
        // Columns outside the grid give 0.
        int Offset;
    } const Cases[] = {{"fixed column", 0, 0},   {"left", 1, 3},
                       {"centre", 2, 25 - 3},    {"right, last column", 3, 101 - 50 - 3},
                       {"no such column", 4, 0}, {"before the first column", -1, 0}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Grid.CellTextLeftOffset(Case.Col, 101, 50), Case.Offset) << Case.Name;

    // DrawCellText places the text by the same rule.
    QImage Picture(101, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before the search for non-white ones
    // means anything.
    Picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is read.
        QPainter Painter(&Picture);
        Painter.setPen(Qt::black);
        TDlgBase::DrawCellText(Painter, Grid, QStringLiteral("WWW"), QRect(0, 0, 101, 20), 3);
    }
    // Goes through the picture column by column from the left and stops at the first one with a
    // pixel that is not white. If nothing was drawn it stays -1 and the check against 101 / 2 = 50
    // fails, so an empty picture cannot pass.
    int Leftmost = -1;
    for (int X = 0; X < Picture.width() && Leftmost < 0; ++X)
        for (int Y = 0; Y < Picture.height(); ++Y)
            if (Picture.pixelColor(X, Y) != QColor(Qt::white))
            {
                Leftmost = X;
                break;
            }
    EXPECT_GT(Leftmost, 101 / 2) << "right-aligned text stands in the right half";
}
