#include "UI/Strain/DlgRfPhi.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "Model/Strain/StrainConversions.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Strain/DlgEllipseInput.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "i18n/LanguageManager.h"

#include "../Base/GridTestSupport.h"
#include "../Base/InBothLanguages.h"
#include "../Base/ScriptedDialogs.h"
#include "../Base/WindowTexts.h"
#include "HostileNumbers.h"
#include "LocaleGuard.h"
#include "StrainWindowTestSupport.h"
#include "TestFixtures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{

class DlgRfPhi : public testing::Test
{
protected:
    void SetUp() override
    {
        Window.reset(TDlgBase::CreateForm<TDlgRfPhi>(&Owner));
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Data = Grid("edRfPhi");
    }

    void TearDown() override { Window.reset(); }

    TPlotInfoRfPhi& Document() const { return *Window->PlotInfo(); }
    QAction* Action(const char* AName) const { return Window->findChild<QAction*>(QString::fromLatin1(AName)); }
    TDrawGrid* Grid(const char* AName) const { return Window->findChild<TDrawGrid*>(QString::fromLatin1(AName)); }
    QString Label(const char* AName) const { return Window->findChild<QLabel*>(QString::fromLatin1(AName))->text(); }
    template <class T> T* Control(const char* AName) const { return Window->findChild<T*>(QString::fromLatin1(AName)); }

    // Types a cell and ends the edit, as the grid reports both to the window.
    static void Type(TDrawGrid* AGrid, int ACol, int ARow, const char* AText)
    {
        AGrid->OnSetEditText(AGrid, ACol, ARow, AText);
        if (AGrid->OnEditingDone)
            AGrid->OnEditingDone(AGrid, ACol, ARow);
    }

    static std::string Drawn(TDrawGrid* AGrid, int ACol, int ARow)
    {
        TRecordingCanvas canvas;
        AGrid->OnDrawCell(AGrid, ACol, ARow, QRect(0, 0, 80, 20), canvas);
        const auto texts = canvas.CallsOf(coText);
        return texts.empty() ? std::string() : texts.front().Text;
    }

    void AddRows(std::initializer_list<std::pair<const char*, const char*>> ARows)
    {
        int row = Document().GetCount() + 1;
        for (const auto& [rf, phi] : ARows)
        {
            Type(Data, 1, row, rf);
            Type(Data, 2, row, phi);
            ++row;
        }
    }

    // The result text as "Save result as" writes it; empty when no file was written.
    QString SavedResultText()
    {
        const QString result = Dir.filePath(QStringLiteral("result.txt"));
        Dialogs->AnswerFileName(result);
        Action("ActResultSaveAs")->trigger();
        return QString::fromUtf8(FileBytes(result));
    }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    QWidget Owner;
    std::unique_ptr<TDlgRfPhi> Window;
    TDrawGrid* Data = nullptr;
};

TEST_F(DlgRfPhi, ANewWindowShowsAnEmptyDocument)
{
    EXPECT_EQ(Control<QLineEdit>("edRs")->text(), QStringLiteral("2"));
    EXPECT_EQ(Control<QSpinBox>("edTheta")->value(), 0);
    EXPECT_EQ(Control<QTabBar>("edScale")->currentIndex(), 0);
    EXPECT_TRUE(Control<QCheckBox>("edShowVektorMittel")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("edShowHarmonischesMittel")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("edShowCounts")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("edDrawEstimatedRsRi")->isChecked());
    // Without an ellipse the statistics describe nothing: no index 1.00 called symmetric.
    for (const char* label : {"lblISymCalc", "lblSymLisle90", "lblSymLisle95", "lblSymmetric90", "lblSymmetric95",
                              "lblHarmonischesMittel", "lblVektormittel"})
        EXPECT_EQ(Label(label), QStringLiteral("---")) << label;
    EXPECT_EQ(Label("lblEstimationResult"), QStringLiteral("Rs: ---  Ri: ---"));
    EXPECT_EQ(SavedResultText().count(QStringLiteral("---")), 5) << "all but the reference angle";
    for (const char* grid : {"edRfPhi", "edGruppen", "edRi", "edChiSquared"})
        EXPECT_EQ(Grid(grid)->RowCount(), 2) << grid;
    TCheckBoxState state = cbChecked;
    Data->OnGetCheckboxState(Data, 0, 1, state);
    EXPECT_EQ(state, cbGrayed) << "the empty line has no row to switch";
    EXPECT_FALSE(Action("ActPanozzo")->isEnabled());
    EXPECT_TRUE(Action("ActPasteAdd")->isEnabled());

    // The first ellipse defines them: one ellipse lies in one quadrant, an index of 0.00.
    AddRows({{"2", "10"}});
    const QString decimal = QLocale().decimalPoint();
    EXPECT_EQ(Label("lblISymCalc"), QStringLiteral("0.00").replace('.', decimal));
    EXPECT_EQ(Label("lblSymmetric90"), QStringLiteral("asymmetrisch"));
    EXPECT_EQ(Label("lblHarmonischesMittel"), QStringLiteral("2.0").replace('.', decimal));
    EXPECT_EQ(Label("lblVektormittel"), QStringLiteral("10.0").replace('.', decimal));
    for (const char* label : {"lblSymLisle90", "lblSymLisle95", "lblSymmetric95"})
        EXPECT_NE(Label(label), QStringLiteral("---")) << label;
    EXPECT_FALSE(Label("lblEstimationResult").contains(QStringLiteral("---")));
}

TEST_F(DlgRfPhi, TypedCellsMakeRowsAndTheDeleteButtonOfTheEmptyLineDoesNothing)
{
    Type(Data, 2, 1, "30");
    ASSERT_EQ(Document().GetCount(), 1) << "a phi typed into the empty line makes a row";
    EXPECT_EQ(Document().GetSRf(0), "");
    EXPECT_FALSE(Document().GetValid(0));
    EXPECT_TRUE(Document().GetShowOf(0));
    Type(Data, 1, 1, "2.5");
    Type(Data, 3, 1, "A");
    EXPECT_EQ(Drawn(Data, 3, 1), "A");
    EXPECT_EQ(Grid("edGruppen")->RowCount(), 2);
    EXPECT_EQ(Drawn(Grid("edGruppen"), 0, 1), "A");

    EXPECT_EQ(Data->RowCount(), 3) << "the row and the empty line below it";
    Data->OnButtonClick(Data, 4, 2);
    EXPECT_EQ(Data->RowCount(), 3) << "the empty line stays";
    EXPECT_EQ(Document().GetCount(), 1);
    Data->OnButtonClick(Data, 4, 1);
    EXPECT_EQ(Document().GetCount(), 0);
    EXPECT_EQ(Data->RowCount(), 2);
}

TEST_F(DlgRfPhi, GroupCellsCheckSymbolAndSizeAndMergeByName)
{
    AddRows({{"2", "10"}, {"3", "20"}});
    TDrawGrid* groups = Grid("edGruppen");
    Type(Data, 3, 1, "A");
    Type(Data, 3, 2, "B");
    ASSERT_EQ(Document().GetCountGruppen(), 2);
    try
    {
        Type(groups, 2, 1, "8");
        ADD_FAILURE() << "symbol 8 accepted";
    }
    catch (const Exception& E)
    {
        EXPECT_STREQ(E.what(), "Wert für Symbol (8) außerhalb des gültigen Bereichs");
    }
    EXPECT_THROW(Type(groups, 2, 1, "x"), Exception);
    EXPECT_EQ(groups->Column(2).Editor, ekSymbolList);
    EXPECT_EQ(groups->Column(3).Editor, ekPickList);
    Type(groups, 2, 1, "5");
    EXPECT_EQ(Document().GetGruppenSymbol(0), TSymbol(5));
    Type(groups, 3, 1, "Groß");
    EXPECT_EQ(Document().GetGruppenSymbolSize(0), ssLarge);
    std::string edited;
    groups->OnGetEditText(groups, 3, 1, edited);
    EXPECT_EQ(edited, "Groß");
    EXPECT_THROW(Type(groups, 3, 1, "Riesig"), Exception);

    Type(groups, 0, Document().GruppenIndexOf("A") + 1, "B");
    EXPECT_EQ(Document().GetCountGruppen(), 1) << "equal names merge";
    EXPECT_EQ(groups->RowCount(), 2);
}

TEST_F(DlgRfPhi, KeysTypeARowIntoTheLineThatStaysBelowTheRows)
{
    ClickCell(*Data, 1, 1);
    TypeText(*Data, "2");
    PressKey(*Data, Qt::Key_Return);
    TypeText(*Data, "30");
    PressKey(*Data, Qt::Key_Return);
    TypeText(*Data, "A");
    PressKey(*Data, Qt::Key_Return);
    ASSERT_EQ(Document().GetCount(), 1);
    EXPECT_EQ(Document().GetSRf(0), "2");
    EXPECT_EQ(Document().GetSPhi(0), "30");
    EXPECT_EQ(Document().GetGruppe(0), "A");
    EXPECT_EQ(Data->Row(), 2);
    EXPECT_EQ(Data->Col(), 1) << "on the Rf cell of a fresh line";
    EXPECT_EQ(Data->RowCount(), 3);
    PressKey(*Data, Qt::Key_Up);
    EXPECT_EQ(Data->RowCount(), 3) << "the empty line stays below the row";
    EXPECT_EQ(Data->Row(), 1);
    EXPECT_EQ(Document().GetCount(), 1) << "and no row was made there";
}

TEST_F(DlgRfPhi, TheGreyBoxOfTheEmptyLineMakesARow)
{
    ClickCell(*Data, 0, 1);
    ASSERT_EQ(Document().GetCount(), 1);
    EXPECT_TRUE(Document().GetShowOf(0));
}

TEST_F(DlgRfPhi, AGroupNameIsAppliedWhenItsEditEnds)
{
    AddRows({{"2", "10"}, {"3", "20"}});
    Type(Data, 3, 1, "A");
    ASSERT_EQ(Document().GetCountGruppen(), 2) << "A and the rows without a group";
    TDrawGrid* groups = Grid("edGruppen");
    const int row = Document().GruppenIndexOf("A") + 1;
    // Erasing the name to type another passes the name of the rows without a group.
    for (const char* text : {"", "C"})
        groups->OnSetEditText(groups, 0, row, text);
    EXPECT_EQ(Document().GetGruppe(0), "A") << "nothing applied while typing";
    groups->OnEditingDone(groups, 0, row);
    EXPECT_EQ(Document().GetGruppe(0), "C");
    EXPECT_EQ(Document().GetGruppe(1), "");
    EXPECT_EQ(Document().GetCountGruppen(), 2) << "the groups stay apart";

    for (const char* text : {"", "B"})
        Data->OnSetEditText(Data, 3, 2, text);
    EXPECT_EQ(Document().GetGruppe(1), "");
    Data->OnEditingDone(Data, 3, 2);
    EXPECT_EQ(Document().GetGruppe(1), "B");
}

TEST_F(DlgRfPhi, EstimateAndMeanCommands)
{
    AddRows({{"2", "10"}, {"3", "15"}, {"2.5", "12.5"}, {"1.5", "20"}});
    Action("ActUseEstimatedRs")->trigger();
    const std::string rs = Document().Rs();
    const auto decimal = rs.find_first_of(".,");
    ASSERT_NE(decimal, std::string::npos) << rs;
    EXPECT_EQ(rs.size() - decimal - 1, 1u) << rs << ": one decimal";
    Action("ActAssignVektorMittel")->trigger();
    EXPECT_EQ(Document().Theta(),
              static_cast<int>(std::nearbyint(Document().GetVektorMittelRad() * 57.29577951308232)));
    EXPECT_EQ(Control<QSpinBox>("edTheta")->value(), Document().Theta());
}

TEST_F(DlgRfPhi, TheVectorMeanGoesToThetaRoundedHalfToEven)
{
    struct TCase
    {
        const char* Phi;
        int Theta;
    };
    for (const TCase& item : {TCase{"12.5", 12}, TCase{"13.5", 14}})
    {
        Document().Reset();
        AddRows({{"2", item.Phi}});
        Action("ActAssignVektorMittel")->trigger();
        EXPECT_EQ(Document().Theta(), item.Theta)
            << item.Phi << ": " << Document().GetVektorMittelRad() * 57.29577951308232;
    }
}

TEST_F(DlgRfPhi, PasteAppendsWithCtrlVAndInsertReplaces)
{
    QApplication::clipboard()->setText(QStringLiteral("2\t10\r\n3\t20\r\n"));
    QTest::keyClick(Window.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Document().GetCount(), 2);
    QTest::keyClick(Window.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Document().GetCount(), 4);
    // The rows are in no file: replacing them is asked first.
    Dialogs->AnswerButton(QMessageBox::Yes);
    Action("ActPasteReplace")->trigger();
    EXPECT_EQ(Document().GetCount(), 2);
    EXPECT_EQ(Data->RowCount(), 4) << "the two rows and the empty line below them";

    // A table-editor selection dropped on the rows: appended with Ctrl, else replacing.
    TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>(std::string("1.5\t40\r\n")));
    bool accept = false;
    Data->OnDragOver(Data, &drag, 5, 5, accept);
    EXPECT_TRUE(accept);
    drag.SetKeyControlPressed(true);
    Data->OnDragDrop(Data, &drag, 5, 5);
    EXPECT_EQ(Document().GetCount(), 3);
    drag.SetKeyControlPressed(false);
    Dialogs->AnswerButton(QMessageBox::Yes);
    Data->OnDragDrop(Data, &drag, 5, 5);
    EXPECT_EQ(Document().GetCount(), 1);
    EXPECT_EQ(Data->RowCount(), 3);
}

TEST_F(DlgRfPhi, OpensRfPhiAsAnyExtensionAndConvertsPan)
{
    const QString txt = Dir.filePath(QStringLiteral("measured.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"), txt));
    Window->OpenFile(txt);
    EXPECT_GT(Document().GetCount(), 0);
    EXPECT_FALSE(Document().DataIsUnsaved());

    TPlotInfoPanozzo panozzo;
    panozzo.LoadFromFile(QStringLiteral(VLT_FIXTURES "/strain/example.pan"));
    TPlotInfoRfPhi converted;
    ConvertData(panozzo, converted);
    ASSERT_GT(converted.GetCount(), 0);
    // The extension decides in any case.
    for (const char* name : {"TRACED.PAN", "traced.pan"})
    {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VLT_FIXTURES "/strain/example.pan"), path));
        Document().SetDataIsUnsavedAndSignal(false);
        Dialogs->AnswerFileName(path);
        Action("ActFileOpen")->trigger();
        EXPECT_EQ(Document().GetCount(), converted.GetCount()) << name << ": the outlines as ellipses";
        EXPECT_TRUE(Document().FileName().isEmpty()) << name << ": a converted file is not this document's file";
    }
}

TEST_F(DlgRfPhi, APictureThatCannotBeReadIsReportedWithItsName)
{
    AddRows({{"2", "10"}});
    Document().SetDataIsUnsavedAndSignal(false);
    const QString bad = QStringLiteral(VLT_FIXTURES "/pictures/not-a-picture.png");
    Dialogs->AnswerFileName(bad);
    Action("ActNewFromPicture")->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 2u);
    EXPECT_TRUE(Dialogs->Calls()[1].Text.contains(bad)) << Dialogs->Calls()[1].Text.toStdString();
    EXPECT_EQ(Document().GetCount(), 1) << "the document stays as it was";
    EXPECT_FALSE(Document().HasPicture());
}

TEST_F(DlgRfPhi, ClosingUnsavedAsksAndNoKeepsTheWindow)
{
    AddRows({{"2", "10"}});
    Dialogs->AnswerButton(QMessageBox::No);
    Window->close();
    EXPECT_TRUE(Window->isVisible());
    Dialogs->AnswerButton(QMessageBox::Yes);
    Window->close();
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(DlgRfPhi, TheChiSquaredGridIsBlankUntilARowIsUsed)
{
    TDrawGrid* chi = Grid("edChiSquared");
    EXPECT_EQ(Drawn(chi, 0, 1), "");
    AddRows({{"2", "10"}, {"3", "-20"}, {"1.5", "40"}, {"2.5", "-5"}});
    EXPECT_NE(Drawn(chi, 0, 1), "");
    EXPECT_NE(Drawn(chi, 3, 1), "");
    Action("ActChiSquared")->trigger();
    ASSERT_NE(Window->ChiSquaredWindow(), nullptr);
    EXPECT_TRUE(Window->ChiSquaredWindow()->isVisible());
    Window->ChiSquaredWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->ChiSquaredWindow(), nullptr) << "its close handler clears the reference";
}

TEST_F(DlgRfPhi, HandsAPhotographOverToPanozzoAndFryAndClones)
{
    Document().LoadPicture(PlainPicture());
    Document().AddEllipse(TEllipseInfo::Create(20, 10, 0.3, TPoint{60, 70}));
    Document().AddEllipse(TEllipseInfo::Create(15, 12, 1.0, TPoint{140, 50}));
    EXPECT_TRUE(Action("ActPanozzo")->isEnabled());
    EXPECT_FALSE(Action("ActPasteAdd")->isEnabled());
    TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>(std::string("1.5\t40\r\n")));
    bool accept = true;
    Data->OnDragOver(Data, &drag, 5, 5, accept);
    EXPECT_FALSE(accept) << "no table rows beside a photograph";
    EXPECT_TRUE(Data->Column(1).ReadOnly) << "Rf of a digitised row is not typed";
    EXPECT_TRUE(Data->Column(2).ReadOnly);
    EXPECT_FALSE(Data->Column(3).ReadOnly);

    Action("ActPanozzo")->trigger();
    Action("ActFry")->trigger();
    Action("ActClone")->trigger();
    const auto panozzo = Owner.findChildren<TDlgPanozzo*>();
    const auto fry = Owner.findChildren<TDlgFry*>();
    const auto rfphi = Owner.findChildren<TDlgRfPhi*>();
    ASSERT_EQ(panozzo.size(), 1);
    ASSERT_EQ(fry.size(), 1);
    ASSERT_EQ(rfphi.size(), 2);
    EXPECT_EQ(panozzo[0]->PlotInfo()->GetCount(), 2);
    EXPECT_EQ(fry[0]->PlotInfo()->GetCount(), 2);
    TDlgRfPhi* clone = rfphi[0] == Window.get() ? rfphi[1] : rfphi[0];
    EXPECT_EQ(clone->PlotInfo()->GetCount(), 2);
    EXPECT_TRUE(clone->PlotInfo()->HasPicture());
    EXPECT_TRUE(clone->PlotInfo()->DataIsUnsaved()) << "in no file";

    // And back: the Panozzo window's Rf/Phi command.
    auto* rfphiAction = panozzo[0]->findChild<QAction*>(QStringLiteral("ActRfPhi"));
    EXPECT_TRUE(rfphiAction->isEnabled());
    rfphiAction->trigger();
    EXPECT_EQ(Owner.findChildren<TDlgRfPhi*>().size(), 3);
}

TEST_F(DlgRfPhi, NewFromImageOpensTheCaptureWindowAndKeepsRfAndPhiReadOnly)
{
    EXPECT_FALSE(Action("ActEllipseInput")->isEnabled());
    Dialogs->AnswerFileName(WritePicture(Dir));
    Action("ActNewFromPicture")->trigger();
    EXPECT_TRUE(Document().HasPicture());
    EXPECT_FALSE(Document().DataIsUnsaved());
    EXPECT_TRUE(Data->Column(1).ReadOnly);
    EXPECT_TRUE(Data->Column(2).ReadOnly);
    ASSERT_NE(Window->EllipseInputWindow(), nullptr);
    EXPECT_TRUE(Window->EllipseInputWindow()->isVisible());
    EXPECT_EQ(Window->EllipseInputWindow()->PlotInfo(), &Document());
    EXPECT_TRUE(Action("ActEllipseInput")->isEnabled());

    // New frees the capture window before the document is emptied.
    Action("ActNew")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->EllipseInputWindow(), nullptr);
    EXPECT_FALSE(Data->Column(1).ReadOnly);
}

// The capture window of a new photograph shows the picture fitted into its pane as it opens; it
// once showed a thumbnail in the corner, fitted into the pane before the window had its size.
TEST_F(DlgRfPhi, TheCaptureWindowFitsThePhotographWhenItOpens)
{
    Dialogs->AnswerFileName(WritePicture(Dir, "ellipses.png", 2400, 1800));
    Action("ActNewFromPicture")->trigger();
    TDlgEllipseInput* capture = Window->EllipseInputWindow();
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(capture));
    auto* pane = capture->findChild<QWidget*>(QStringLiteral("pbImageBase"));
    ASSERT_NE(pane, nullptr);
    ASSERT_GT(pane->width(), 300);
    const double fitted = std::min(pane->width() / 2400.0, pane->height() / 1800.0);
    EXPECT_NEAR(capture->Digitizer().ZoomFaktor(), fitted, 1e-9);
}

// Tab goes from the Rf cell to the phi cell; "30" typed there once went into the group column.
TEST_F(DlgRfPhi, TabTakesTheTypingToTheNextCell)
{
    ClickCell(*Data, 1, 1);
    TypeText(*Data, "2");
    PressKey(*Data, Qt::Key_Tab);
    TypeText(*Data, "30");
    PressKey(*Data, Qt::Key_Return);
    ASSERT_EQ(Document().GetCount(), 1);
    EXPECT_EQ(Document().GetSRf(0), "2");
    EXPECT_EQ(Document().GetSPhi(0), "30");
    EXPECT_EQ(Document().GetGruppe(0), "");
    EXPECT_EQ(Data->Col(), 3);
    PressKey(*Data, Qt::Key_Tab, Qt::ShiftModifier);
    PressKey(*Data, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Data->Col(), 1) << "Shift+Tab goes back";
    TypeText(*Data, "3");
    PressKey(*Data, Qt::Key_Return);
    EXPECT_EQ(Document().GetSRf(0), "3");
}

// Rows are typed with Tab alone: Tab after the group goes on to the Rf cell of a new line, as Enter
// does, in either number notation. It once left the grid for the group grid, and the next value
// typed renamed the group.
TEST_F(DlgRfPhi, TabAfterTheGroupGoesOnToANewLine)
{
    const std::pair<QLocale, const char*> notations[] = {{GermanLocale(), ","}, {QLocale::c(), "."}};
    for (const auto& [locale, separator] : notations)
    {
        const char* decimal = separator;
        SCOPED_TRACE(decimal);
        const TLocaleGuard guard(locale);
        if (Document().DataIsUnsaved())
            Dialogs->AnswerButton(QMessageBox::Yes);
        Action("ActNew")->trigger();
        const auto number = [decimal](const char* AText)
        { return QString::fromLatin1(AText).replace(QLatin1Char('.'), QLatin1String(decimal)); };
        ClickCell(*Data, 1, 1);
        for (const char* cell : {"2.5", "30", "A", "1.8", "-20.5", "B"})
        {
            TypeText(*Data, number(cell).toLatin1().constData());
            PressKey(*Data, Qt::Key_Tab);
        }
        ASSERT_EQ(Document().GetCount(), 2);
        EXPECT_EQ(QString::fromStdString(Document().GetSRf(0)), number("2.5"));
        EXPECT_EQ(Document().GetGruppe(0), "A");
        EXPECT_EQ(QString::fromStdString(Document().GetSRf(1)), number("1.8"));
        EXPECT_EQ(QString::fromStdString(Document().GetSPhi(1)), number("-20.5"));
        EXPECT_EQ(Document().GetGruppe(1), "B");
        EXPECT_TRUE(Document().GetValid(0));
        EXPECT_TRUE(Document().GetValid(1));
        EXPECT_EQ(Drawn(Grid("edGruppen"), 0, 1), "A");
        EXPECT_EQ(Data->RowCount(), 4);
        EXPECT_EQ(std::make_pair(Data->Col(), Data->Row()), std::make_pair(1, 3)) << "on the Rf cell of a new line";
        TypeText(*Data, "3");
        EXPECT_EQ(Document().GetCount(), 2) << "a value is stored only once it is confirmed";
        PressKey(*Data, Qt::Key_Tab);
        EXPECT_EQ(Document().GetCount(), 3) << "the next value confirmed makes the next row";
        EXPECT_EQ(Document().GetSRf(2), "3");
    }
}

// Enter ends an edit in the group grid as in the data grid; a name typed anew there, erased
// first and passing another group's name on the way ("B" on the way to "BC"), renames only its
// own group, and only then.
TEST_F(DlgRfPhi, AGroupIsRenamedByKeysWhenEnterEndsTheEdit)
{
    AddRows({{"2", "10"}, {"3", "20"}, {"4", "30"}});
    Type(Data, 3, 1, "A");
    Type(Data, 3, 2, "B");
    ASSERT_EQ(Document().GetCountGruppen(), 3);
    TDrawGrid* groups = Grid("edGruppen");
    Document().SetDataIsUnsavedAndSignal(false);
    ASSERT_FALSE(Window->windowTitle().startsWith(QStringLiteral("* ")));
    groups->setFocus();
    groups->MoveTo(0, Document().GruppenIndexOf("A") + 1);
    PressKey(*groups, Qt::Key_F2);
    ASSERT_NE(groups->Editor(), nullptr);
    QTest::keyClick(groups->Editor(), Qt::Key_Backspace);
    TypeText(*groups, "BC");
    EXPECT_EQ(Document().GetGruppe(0), "A") << "nothing renamed while typing";
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << "a name being typed is a change";
    PressKey(*groups, Qt::Key_Return);
    EXPECT_EQ(groups->Editor(), nullptr);
    EXPECT_EQ(Document().GetGruppe(0), "BC");
    EXPECT_EQ(Document().GetGruppe(1), "B");
    EXPECT_EQ(Document().GetGruppe(2), "");
    EXPECT_EQ(Document().GetCountGruppen(), 3);
    // An Ri value typed and confirmed with Enter closes its editor too.
    Action("ActAddRiLine")->trigger();
    TDrawGrid* ri = Grid("edRi");
    ri->setFocus();
    ri->MoveTo(1, 1);
    PressKey(*ri, Qt::Key_F2);
    QTest::keyClick(ri->Editor(), Qt::Key_Backspace);
    QTest::keyClick(ri->Editor(), Qt::Key_Backspace);
    QTest::keyClick(ri->Editor(), Qt::Key_Backspace);
    TypeText(*ri, "2");
    PressKey(*ri, Qt::Key_Return);
    EXPECT_EQ(ri->Editor(), nullptr);
    EXPECT_EQ(Document().GetRiLinesValue(0), "2");
}

TEST_F(DlgRfPhi, RiLinesAreSwitchedColouredAndRemovedInTheirGrid)
{
    Action("ActAddRiLine")->trigger();
    Action("ActAddRiLine")->trigger();
    TDrawGrid* ri = Grid("edRi");
    ASSERT_EQ(ri->RowCount(), 4) << "the two lines and the empty line below them";
    EXPECT_EQ(Drawn(ri, 1, 2), "1.5");
    Type(ri, 1, 2, "1.8");
    EXPECT_EQ(Document().GetRiLinesValue(1), "1.8");
    Type(ri, 1, 3, "4");
    ASSERT_EQ(Document().GetCountRiLines(), 3) << "what is typed on the empty line is a new line";
    EXPECT_EQ(Document().GetRiLinesValue(2), "4");
    ClickCell(*ri, 3, 3);
    ASSERT_EQ(Document().GetCountRiLines(), 2);
    ClickCell(*ri, 0, 1);
    EXPECT_FALSE(Document().GetRiLinesShow(0));
    Dialogs->AnswerColor(QColor(0xFF, 0, 0));
    ClickCell(*ri, 2, 2);
    EXPECT_EQ(Document().GetRiLinesColor(1), 0x0000FFu);
    ClickCell(*ri, 2, 2);
    EXPECT_EQ(Document().GetRiLinesColor(1), 0x0000FFu) << "a cancelled dialog keeps the colour";
    ClickCell(*ri, 3, 1);
    ASSERT_EQ(Document().GetCountRiLines(), 1);
    EXPECT_EQ(Drawn(ri, 1, 1), "1.8");
    EXPECT_EQ(ri->RowCount(), 3) << "the empty line stays below the first line";
}

TEST_F(DlgRfPhi, ControlsWriteTheDocumentAndShowWhatItIsGiven)
{
    Control<QTabBar>("edScale")->setCurrentIndex(1);
    EXPECT_EQ(Document().Scale(), smLinear);
    Control<QSpinBox>("edTheta")->setValue(-30);
    EXPECT_EQ(Document().Theta(), -30);
    QTest::keyClicks(Control<QLineEdit>("edRs"), "5");
    EXPECT_EQ(Document().Rs(), "25");
    Control<QCheckBox>("edShowCounts")->setChecked(true);
    EXPECT_TRUE(Document().ShowCounts());
    Control<QCheckBox>("edDrawEstimatedRsRi")->setChecked(true);
    EXPECT_TRUE(Document().ShowEstimationLine());
    Control<QComboBox>("edCaseSelection")->setCurrentIndex(1);
    EXPECT_EQ(Document().SelectedEstimation(), ecRsGreaterThanRiMax);
    Control<TColorBox>("edColorHarmonisch")->SetSelected(0x0000FF);
    EXPECT_EQ(Document().ColorHarmonischesMittel(), 0x0000FFu);
    EXPECT_TRUE(Action("ActSave")->isEnabled());

    Document().SetScale(smLogarithmic);
    EXPECT_EQ(Control<QTabBar>("edScale")->currentIndex(), 0);
    Document().SetRs("3");
    EXPECT_EQ(Control<QLineEdit>("edRs")->text(), QStringLiteral("3"));
    Document().SetTheta(45);
    EXPECT_EQ(Control<QSpinBox>("edTheta")->value(), 45);
    Document().SetColorVektorMittel(0x00FF00);
    EXPECT_EQ(Control<TColorBox>("edColorVektormittel")->Selected(), 0x00FF00u);
    Document().SetSelectedEstimation(ecRsSmallerThanRiMax);
    EXPECT_EQ(Control<QComboBox>("edCaseSelection")->currentIndex(), 0);
    Document().SetDataIsUnsavedAndSignal(false);
}

// A photograph traced in the Panozzo window without any outline yet still makes an Rf/phi
// document of a photograph: rows come from the capture window only.
TEST_F(DlgRfPhi, APhotographHandedOverWithoutOutlinesOpensInPhotographMode)
{
    auto* panozzo = TDlgBase::CreateForm<TDlgPanozzo>(&Owner);
    panozzo->PlotInfo()->LoadPicture(PlainPicture());
    panozzo->UpdateActions();
    auto* rfphiAction = panozzo->findChild<QAction*>(QStringLiteral("ActRfPhi"));
    ASSERT_TRUE(rfphiAction->isEnabled());
    rfphiAction->trigger();
    TDlgRfPhi* handedOver = nullptr;
    for (TDlgRfPhi* window : Owner.findChildren<TDlgRfPhi*>())
        if (window != Window.get())
            handedOver = window;
    ASSERT_NE(handedOver, nullptr);
    EXPECT_TRUE(handedOver->PlotInfo()->HasPicture());
    EXPECT_EQ(handedOver->PlotInfo()->GetCount(), 0);
    auto* data = handedOver->findChild<TDrawGrid*>(QStringLiteral("edRfPhi"));
    EXPECT_TRUE(data->Column(1).ReadOnly);
    EXPECT_TRUE(data->Column(2).ReadOnly);
    EXPECT_TRUE(handedOver->findChild<QAction*>(QStringLiteral("ActEllipseInput"))->isEnabled());
    EXPECT_FALSE(handedOver->findChild<QAction*>(QStringLiteral("ActPasteAdd"))->isEnabled());
}

TEST_F(DlgRfPhi, FreedWithBothCompanionWindowsOpenLeavesNothingBehind)
{
    Document().LoadPicture(PlainPicture());
    Document().AddEllipse(TEllipseInfo::Create(20, 10, 0.3, TPoint{60, 70}));
    Action("ActChiSquared")->trigger();
    Action("ActEllipseInput")->trigger();
    QPointer<TDlgChiSquared> chi = Window->ChiSquaredWindow();
    QPointer<TDlgEllipseInput> capture = Window->EllipseInputWindow();
    ASSERT_FALSE(chi.isNull());
    ASSERT_FALSE(capture.isNull());
    Document().SetDataIsUnsavedAndSignal(false);
    Window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chi.isNull());
    EXPECT_TRUE(capture.isNull());
}

TEST_F(DlgRfPhi, ResultTextAndDiagramExport)
{
    AddRows({{"2", "10"}, {"3", "-20"}});
    const QString text = SavedResultText();
    EXPECT_EQ(text.count(QStringLiteral(": ")), 6) << text.toStdString() << ": one line per result";

    TExportParameters parameters;
    parameters.FileName = Dir.filePath(QStringLiteral("plot.png"));
    parameters.Width = 1000;
    parameters.Height = 1000;
    Dialogs->AnswerExport(parameters);
    Action("ActSavePlotAs")->trigger();
    EXPECT_EQ(Dialogs->Calls().back().Export.Width, 1000) << "the export dialog is preset to 1000 x 1000";
    EXPECT_EQ(QImage(parameters.FileName).size(), QSize(1000, 1000));
    Document().SetDataIsUnsavedAndSignal(false);
}

TEST_F(DlgRfPhi, AVectorMeanThatRoundsToZeroIsShownAndWrittenWithoutASign)
{
    AddRows({{"2", "-0.025"}});
    ASSERT_LT(Document().GetVektorMittelRad(), 0);
    const QString zero = QStringLiteral("0.0").replace('.', QLocale().decimalPoint());
    EXPECT_EQ(Label("lblVektormittel"), zero);

    const QString text = SavedResultText();
    EXPECT_TRUE(text.contains(QStringLiteral("Vektormittel: ") + zero + QStringLiteral("°"))) << text.toStdString();
    Document().SetDataIsUnsavedAndSignal(false);
}

// A window that lived through a language switch shows what one made in the new language shows.
TEST_F(DlgRfPhi, TextsFollowALanguageSwitch)
{
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    manager.ChangeLanguage("en");
    QCoreApplication::sendPostedEvents();
    std::unique_ptr<TDlgRfPhi> fresh(TDlgBase::CreateForm<TDlgRfPhi>());
    // Shown alike, so that both menu bars have made the same overflow menu.
    fresh->resize(Window->size());
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
    EXPECT_EQ(WindowTexts(*Window), WindowTexts(*fresh));
    EXPECT_EQ(Action("ActUseEstimatedRs")->text(), QStringLiteral("Rs from estimation"));
    AddRows({{"2", "10"}});
    EXPECT_EQ(Label("lblSymmetric90"), QStringLiteral("asymmetric"));
    Type(Data, 3, 1, "A");
    Document().SetGruppenSymbolSize(0, ssLarge);
    EXPECT_EQ(Drawn(Grid("edGruppen"), 3, 1), "Large");
    std::string edited;
    Grid("edGruppen")->OnGetEditText(Grid("edGruppen"), 3, 1, edited);
    EXPECT_EQ(edited, "Groß") << "the cell edits the untranslated name";
    manager.ChangeLanguage(previous);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Label("lblSymmetric90"), QStringLiteral("asymmetrisch")) << "the verdict follows the language";
    Document().SetDataIsUnsavedAndSignal(false);
}

// A group being typed belongs to the row it is typed for: rows that replace the table (a drop, a
// paste, a file) must not take it when the edit ends afterwards.
TEST_F(DlgRfPhi, AGroupBeingTypedStaysWithItsRowWhenTheRowsAreReplaced)
{
    AddRows({{"2", "10"}});
    Data->setFocus();
    Data->MoveTo(3, 1);
    PressKey(*Data, Qt::Key_F2);
    TypeText(*Data, "X");
    ASSERT_NE(Data->Editor(), nullptr);
    TDDISpreadsheetSelection drag(nullptr, std::make_unique<TDataImportContainer>(std::string("5\t50\tG\r\n")));
    Dialogs->AnswerButton(QMessageBox::Yes);
    Data->OnDragDrop(Data, &drag, 5, 5);
    Data->HideEditor();
    ASSERT_EQ(Document().GetCount(), 1);
    EXPECT_EQ(Document().GetGruppe(0), "G");
    EXPECT_EQ(Document().GruppenIndexOf("X"), -1);

    Data->MoveTo(3, 1);
    PressKey(*Data, Qt::Key_F2);
    TypeText(*Data, "Y");
    QApplication::clipboard()->setText(QStringLiteral("3\t30\tH\r\n"));
    Dialogs->AnswerButton(QMessageBox::Yes);
    Action("ActPasteReplace")->trigger();
    Data->HideEditor();
    EXPECT_EQ(Document().GetGruppe(0), "H");
    Document().SetDataIsUnsavedAndSignal(false);
}

// Row 1 typed with Tab, Down twice on the empty line below it, then row 2: Down there is refused
// (beeps), so row 2 lands right under row 1 and the file holds the two rows and nothing blank. Down
// once added lines whose cells made blank rows when row 2 was typed below them; the file kept them.
// After a paste the empty line is there as in a new window.
TEST_F(DlgRfPhi, DownOnTheEmptyLineIsRefusedAndNoBlankRowIsSaved)
{
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const bool german = ALanguage == "de";
            const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
            const auto typed = [german](const char* AText) { return InNotation(AText, german); };
            if (Document().DataIsUnsaved())
                Dialogs->AnswerButton(QMessageBox::Yes);
            Action("ActNew")->trigger();
            ClickCell(*Data, 1, 1);
            TBeepCounter beeps;
            TypeCellsWithTab(*Data, {typed("2,5"), typed("30"), typed("A")});
            PressKey(*Data, Qt::Key_Down);
            PressKey(*Data, Qt::Key_Down);
            EXPECT_EQ(beeps.Count, 2);
            EXPECT_EQ(std::make_pair(Data->Col(), Data->Row()), std::make_pair(1, 2));
            TypeCellsWithTab(*Data, {typed("1,8"), typed("-20,5"), typed("B")});
            ASSERT_EQ(Document().GetCount(), 2);
            EXPECT_EQ(Document().GetSRf(1), typed("1,8"));
            EXPECT_EQ(Document().GetSPhi(1), typed("-20,5"));
            EXPECT_EQ(Document().GetGruppe(1), "B");
            EXPECT_EQ(Data->RowCount(), 4);

            const QString path = Dir.filePath(QString::fromStdString(ALanguage + ".rfphi"));
            Dialogs->AnswerFileName(path);
            Action("ActSaveAs")->trigger();
            const std::string rows = typed(R"(<Data;<Input;{Show;1;}{Group;"A";}{Rf;"2,5";}{Phi;"30";}>)"
                                           R"(<Input;{Show;1;}{Group;"B";}{Rf;"1,8";}{Phi;"-20,5";}>><Groups;2;"A";)");
            const QByteArray bytes = FileBytes(path);
            EXPECT_TRUE(bytes.contains(rows.c_str())) << bytes.toStdString();

            // A paste of two rows leaves the empty line below them; Down goes from the last row
            // into it, and no further.
            QApplication::clipboard()->setText(QString::fromStdString(typed("1,5\t40\r\n2,5\t-10\r\n")));
            Action("ActPasteReplace")->trigger();
            ASSERT_EQ(Document().GetCount(), 2);
            EXPECT_EQ(Data->RowCount(), 4);
            Data->setFocus();
            Data->MoveTo(1, 2);
            PressKey(*Data, Qt::Key_Down);
            EXPECT_EQ(Data->Row(), 3);
            PressKey(*Data, Qt::Key_Down);
            EXPECT_EQ(Data->Row(), 3);
            EXPECT_EQ(beeps.Count, 3);
            EXPECT_EQ(Document().GetCount(), 2);
        });
}

// An edit on the empty line closed without a text makes no row, in the Rf cell and in the group
// cell; a row emptied after it was typed stays in the window but is left out of the file, and blank
// rows in a file written before are left out on opening.
TEST_F(DlgRfPhi, BlankRowsAreNeitherMadeNorSavedNorRead)
{
    Data->setFocus();
    Data->MoveTo(1, 1);
    PressKey(*Data, Qt::Key_F2);
    PressKey(*Data, Qt::Key_Escape);
    Data->MoveTo(3, 1);
    PressKey(*Data, Qt::Key_F2);
    PressKey(*Data, Qt::Key_Return);
    EXPECT_EQ(Document().GetCount(), 0);
    EXPECT_EQ(Data->RowCount(), 2);
    Data->MoveTo(1, 1);
    TypeText(*Data, "8");
    PressKey(*Data, Qt::Key_Backspace);
    PressKey(*Data, Qt::Key_Return);
    EXPECT_EQ(Document().GetCount(), 0) << "typed and erased in one edit, it is no change";
    // A row made and emptied again.
    Data->MoveTo(1, 1);
    TypeText(*Data, "8");
    PressKey(*Data, Qt::Key_Return);
    Data->MoveTo(1, 1);
    PressKey(*Data, Qt::Key_F2);
    PressKey(*Data, Qt::Key_Backspace);
    PressKey(*Data, Qt::Key_Return);
    ASSERT_EQ(Document().GetCount(), 1);
    EXPECT_EQ(Document().GetSRf(0), "");
    const QString empty = Dir.filePath(QStringLiteral("empty.rfphi"));
    Dialogs->AnswerFileName(empty);
    Action("ActSaveAs")->trigger();
    EXPECT_TRUE(FileBytes(empty).contains("<Data;><Groups;0;>")) << FileBytes(empty).toStdString();

    const TLocaleGuard notation(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString fixture = QStringLiteral(VLT_FIXTURES "/strain/blank-rows.rfphi");
    Window->OpenFile(fixture);
    ASSERT_EQ(Document().GetCount(), 2);
    EXPECT_EQ(Document().GetSRf(1), "1.8");
    EXPECT_EQ(Document().GetGruppe(1), "B");
    EXPECT_EQ(Document().GetCountGruppen(), 2);
    EXPECT_EQ(Data->RowCount(), 4);

    // Saved again, the file is the one read without its blank rows and their group.
    const QString again = Dir.filePath(QStringLiteral("again.rfphi"));
    Dialogs->AnswerFileName(again);
    Action("ActSaveAs")->trigger();
    QByteArray expected = FileBytes(fixture);
    expected.replace(R"(<Input;{Show;1;}{Group;"";}{Rf;"";}{Phi;"";}>)", "")
        .replace(R"(<Groups;3;"A";0;5;1;"";0;5;1;)", R"(<Groups;2;"A";0;5;1;)");
    EXPECT_EQ(FileBytes(again), expected);
}

// Rf, phi and Ri are numbers in the user's notation: one typed in the other notation ("4.9" where
// the decimal separator is ",") is refused where it was typed, as every grid refuses what it cannot
// take: a beep, the reason at the cell and the text selected to be typed over; Enter, Tab and a
// click stay in the cell. It once stood as a text no statistic read, and the row left the diagram
// without a mark.
TEST_F(DlgRfPhi, ANumberInTheOtherNotationIsRefusedAtItsCell)
{
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            const char* wrong = notation.Wrong;
            const char* right = notation.Right;
            if (Document().DataIsUnsaved())
                Dialogs->AnswerButton(QMessageBox::Yes);
            Action("ActNew")->trigger();
            Action("ActAddRiLine")->trigger();
            struct TCase
            {
                TDrawGrid* Grid;
                int Col;
                std::function<std::string()> Stored;
                TQuantityKind Kind;
            };
            TDrawGrid* ri = Grid("edRi");
            for (const TCase& item : {TCase{Data, 2, [this] { return Document().GetSPhi(0); }, qkPhi},
                                      TCase{ri, 1, [this] { return Document().GetRiLinesValue(0); }, qkRatio}})
            {
                SCOPED_TRACE(item.Grid->objectName().toStdString());
                TDrawGrid& grid = *item.Grid;
                grid.setFocus();
                grid.MoveTo(item.Col, 1);
                TBeepCounter beeps;
                TypeText(grid, wrong);
                for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab})
                {
                    PressKey(grid, key);
                    // The reason names the column's quantity.
                    ExpectRefusedInCell(grid, item.Col, 1, notation,
                                        QString::fromStdString(Quantity(item.Kind).Rule()));
                }
                ClickCell(grid, item.Col - 1, 1);
                EXPECT_EQ(grid.Col(), item.Col) << "nor does a click leave it";
                EXPECT_NE(grid.RefusalNote(), nullptr);
                EXPECT_EQ(beeps.Count, 3);
                EXPECT_TRUE(FilledRed(grid, item.Col, 1)) << "while it stands, it is marked as no number";

                // Typed anew, it is taken.
                TypeText(grid, right);
                EXPECT_EQ(grid.RefusalNote(), nullptr) << "typing on takes the note away";
                PressKey(grid, Qt::Key_Return);
                EXPECT_EQ(item.Stored(), right);
                EXPECT_EQ(grid.Editor(), nullptr);
                EXPECT_EQ(grid.RefusalNote(), nullptr);
                EXPECT_FALSE(FilledRed(grid, item.Col, 1));
                EXPECT_EQ(beeps.Count, 3);

                // Escape gives the cell its text from before the edit, also after a refused click
                // closed the editor.
                grid.MoveTo(item.Col, 1);
                TypeText(grid, wrong);
                ClickCell(grid, item.Col - 1, 1);
                PressKey(grid, Qt::Key_Escape);
                EXPECT_EQ(item.Stored(), right);
                ClickCell(grid, item.Col - 1, 1);
                EXPECT_EQ(grid.Col(), item.Col - 1);
                EXPECT_EQ(beeps.Count, 4);
            }
        });
}

// A text that came from a file is no edit: it is marked red as no number, and the cursor passes
// over it; only a new edit there is held to a number.
TEST_F(DlgRfPhi, ATextThatIsNoNumberFromAFileIsMarkedAndPassedOver)
{
    Window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/groups.rfphi"));
    ASSERT_EQ(Document().GetSRf(2), "abc");
    EXPECT_TRUE(FilledRed(*Data, 1, 3));
    EXPECT_FALSE(FilledRed(*Data, 1, 1));
    EXPECT_FALSE(FilledRed(*Data, 1, 2)) << "an Rf not yet typed is no wrong number";
    EXPECT_FALSE(FilledRed(*Data, 3, 3)) << "a group is any text";
    Data->setFocus();
    TBeepCounter beeps;
    Data->MoveTo(1, 3);
    PressKey(*Data, Qt::Key_Down);
    EXPECT_EQ(Data->Row(), 4);
    EXPECT_EQ(beeps.Count, 0);
}

// Copy, then Insert or Add, in either notation: every row comes back with its texts and group,
// whether its Rf and phi are numbers or not, and the groups keep their colour, symbol and size. Insert
// once dropped the row of group "abc" whose Rf was not typed, and every group fell back to black
// small diamonds.
TEST_F(DlgRfPhi, CopyAndPasteKeepEveryRowAndTheLooksOfEveryGroup)
{
    for (const bool german : {true, false})
    {
        SCOPED_TRACE(german ? "German notation" : "English notation");
        const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
        Document().SetDataIsUnsavedAndSignal(false);
        Window->OpenFile(QStringLiteral(VLT_FIXTURES "/strain/groups.rfphi"));
        ASSERT_EQ(Document().GetCount(), 5);
        EXPECT_EQ(Document().GetSPhi(1), InNotation("-20,5", german));
        const auto rows = [this]
        {
            std::vector<std::vector<std::string>> result;
            for (std::int32_t i = 0; i < Document().GetCount(); ++i)
                result.push_back({Document().GetSRf(i), Document().GetSPhi(i), Document().GetGruppe(i)});
            return result;
        };
        struct TLooks
        {
            std::string Name;
            TGraphicsColor Color;
            TSymbol Symbol;
            TSymbolSize Size;
            bool operator==(const TLooks&) const = default;
        };
        const auto groups = [this]
        {
            std::vector<TLooks> result;
            for (std::int32_t i = 0; i < Document().GetCountGruppen(); ++i)
                result.push_back({Document().GetGruppenName(i), Document().GetGruppenColor(i),
                                  Document().GetGruppenSymbol(i), Document().GetGruppenSymbolSize(i)});
            return result;
        };
        const auto rowsBefore = rows();
        const std::vector<TLooks> expectedGroups{{"A", 255, syCircle, ssLarge},
                                                 {"abc", 65280, syTriangleFilled, ssNormal},
                                                 {"", 0, syDiamondFilled, ssSmall},
                                                 {"B", 16711680, sySquare, ssLarge}};
        ASSERT_EQ(groups(), expectedGroups);

        Action("ActCopy")->trigger();
        Action("ActPasteReplace")->trigger();
        EXPECT_EQ(rows(), rowsBefore);
        EXPECT_EQ(groups(), expectedGroups);
        EXPECT_EQ(Data->RowCount(), 7) << "the rows and the empty line below them";
        EXPECT_EQ(Grid("edGruppen")->RowCount(), 5);

        // Rows of existing groups keep the groups' looks; a new group starts with the defaults.
        QApplication::clipboard()->setText(
            QString::fromStdString(InNotation("2,5\t-20,5\tabc\r\n1,5\t30,25\tNeu\r\n3\t-5\tA\r\n", german)));
        Action("ActPasteAdd")->trigger();
        ASSERT_EQ(Document().GetCount(), 8);
        EXPECT_EQ(Document().GetSPhi(5), InNotation("-20,5", german));
        EXPECT_EQ(Document().GetGruppe(5), "abc");
        auto withNew = expectedGroups;
        withNew.push_back({"Neu", 0, syDiamondFilled, ssSmall});
        EXPECT_EQ(groups(), withNew);
        EXPECT_TRUE(Document().GetValid(5));
        EXPECT_TRUE(Document().GetValid(6));
        // The rows are in no file: replacing them is asked first.
        Dialogs->AnswerButton(QMessageBox::Yes);
        Action("ActPasteReplace")->trigger();
        ASSERT_EQ(Document().GetCount(), 3);
        EXPECT_EQ(groups(), (std::vector<TLooks>{expectedGroups[1], withNew[4], expectedGroups[0]}));
        EXPECT_TRUE(Document().GetValid(0));
    }
    Document().SetDataIsUnsavedAndSignal(false);
}

// The Rs field reads what is typed as the grids read a number: in the other notation it is refused
// with a note saying what is expected, the Ri lines keep the Rs in force, and leaving the field gives it back.
TEST_F(DlgRfPhi, TheRsFieldRefusesANumberInTheOtherNotationAsTheGridsDo)
{
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            if (Document().DataIsUnsaved())
                Dialogs->AnswerButton(QMessageBox::Yes);
            Action("ActNew")->trigger();
            auto* rs = Control<QLineEdit>("edRs");
            ASSERT_EQ(Document().Rs(), "2");
            rs->setFocus();
            rs->selectAll();
            TBeepCounter beeps;
            // "4" is a number on the way, "4.9" under German notation none: the Rs from before the
            // typing is in force again, never the part typed.
            QTest::keyClicks(rs, QString::fromLatin1(notation.Wrong));
            EXPECT_EQ(Document().Rs(), "2") << "the Rs from before the typing is in force";
            QLabel* note = nullptr;
            for (QLabel* label : Window->findChildren<QLabel*>(QStringLiteral("lblRefusal")))
                if (label->isVisible())
                    note = label;
            ASSERT_NE(note, nullptr) << "the reason is shown";
            EXPECT_EQ(note->text(), notation.German
                                        ? QStringLiteral("Ein Achsenverhältnis ist eine Zahl von 1 bis 1000000.")
                                        : QStringLiteral("An axial ratio is a number from 1 to 1000000."))
                << "the rule of an axial ratio";
            QTest::keyClick(rs, Qt::Key_Return);
            EXPECT_EQ(rs->text(), QStringLiteral("2")) << "leaving gives the field the Rs in force";
            EXPECT_EQ(beeps.Count, 1);

            rs->selectAll();
            QTest::keyClicks(rs, QString::fromLatin1(notation.Right));
            EXPECT_EQ(Document().Rs(), notation.Right);
            EXPECT_FALSE(note->isVisible());
        });
}

// The Rs/Ri estimate follows every row typed: a row counts once its phi is there, after its Rf.
// It stayed at the rows before (1,0 and 1,0 after the first row, then one row behind), while the
// same rows read from a file showed another estimate.
TEST_F(DlgRfPhi, TheEstimateFollowsEveryRowTyped)
{
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto estimate = [](double AMin, double AMax)
    {
        return QString::fromStdString(
            Format("Rs: %.1f  Ri: %.1f", {std::sqrt(AMax / AMin), std::sqrt(AMax * AMin)}, LocaleFormatSettings()));
    };
    Data->setFocus();
    Data->MoveTo(1, 1);
    const auto typeRow = [this](const char* ARf, const char* APhi)
    {
        TypeCellsWithTab(*Data, {ARf, APhi});
        PressKey(*Data, Qt::Key_Tab);
    };
    typeRow("2", "10");
    EXPECT_EQ(Label("lblEstimationResult"), estimate(2, 2));
    typeRow("4", "20");
    typeRow("1.5", "30");
    EXPECT_EQ(Label("lblEstimationResult"), estimate(1.5, 4));
    typeRow("9", "5");
    ASSERT_EQ(Document().GetCount(), 4);
    EXPECT_EQ(Label("lblEstimationResult"), estimate(1.5, 9));

    // The same rows read from a file show the same estimate.
    const QString file = Dir.filePath(QStringLiteral("estimate.rfphi"));
    Dialogs->AnswerFileName(file);
    Action("ActSaveAs")->trigger();
    Window->OpenFile(file);
    EXPECT_EQ(Label("lblEstimationResult"), estimate(1.5, 9));
}

// A text on its way to a number ("3." before "3.5") leaves the line its last number, so its curve
// stays drawn; the number typed on the empty line is a new line, not dropped.
TEST_F(DlgRfPhi, AnRiTextThatIsNoNumberKeepsTheLastOneAndTheEmptyLineAddsALine)
{
    const TLocaleGuard german(GermanLocale());
    TDrawGrid* ri = Grid("edRi");
    ASSERT_EQ(ri->RowCount(), 2) << "without lines the grid shows one empty line";
    ri->setFocus();
    ri->MoveTo(1, 1);
    TypeText(*ri, "4,5");
    PressKey(*ri, Qt::Key_Return);
    ASSERT_EQ(Document().GetCountRiLines(), 1) << "what is typed there is a line";
    EXPECT_EQ(Document().GetRiLinesValue(0), "4,5");

    const std::string before = Document().GetRiLinesValue(0);
    ri->OnSetEditText(ri, 1, 1, "3.5");
    EXPECT_EQ(Document().GetRiLinesValue(0), before) << "the curve of the last number stays";
    std::string shown;
    ri->OnGetEditText(ri, 1, 1, shown);
    EXPECT_EQ(shown, "3.5") << "the editor keeps what is typed";
    ri->OnSetEditText(ri, 1, 1, "3,5");
    EXPECT_EQ(Document().GetRiLinesValue(0), before) << "a number is stored once it is confirmed";
    EXPECT_TRUE(ri->TakeTypedInput());
    EXPECT_EQ(Document().GetRiLinesValue(0), "3,5");
}

// Rows whose Rf or phi is outside its quantity stay, marked red, and the window says how many rows
// the statistics leave out and why the first is left out; typed, such a value is refused at its cell
// with the rule. Rf -2 and phi 200 were taken unmarked, the phi even into the statistics, and a
// row with Rf <= 0 was left out without a word. An Rf between 0 and 1 counts.
TEST_F(DlgRfPhi, ValuesOutsideTheirQuantityAreMarkedAndTheRowsLeftOutAreCounted)
{
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* leftOut = Control<QLabel>("lblLeftOut");
    ASSERT_NE(leftOut, nullptr);
    EXPECT_FALSE(leftOut->isVisible());
    QApplication::clipboard()->setText(QStringLiteral("0.5\t10\r\n-2\t20\r\n3\t200\r\n2\t30\r\n"));
    Action("ActPasteAdd")->trigger();
    ASSERT_EQ(Document().GetCount(), 4);
    EXPECT_TRUE(Document().GetValid(0)) << "an Rf between 0 and 1 counts";
    EXPECT_FALSE(Document().GetValid(1));
    EXPECT_FALSE(Document().GetValid(2)) << "a phi beyond 90 degrees is no axis angle";
    EXPECT_TRUE(Document().GetValid(3));
    EXPECT_DOUBLE_EQ(Document().GetHarmonischesMittel(), 2 / (1 / 0.5 + 1 / 2.0)) << "rows 1 and 4 only";
    EXPECT_FALSE(FilledRed(*Data, 1, 1));
    EXPECT_TRUE(FilledRed(*Data, 1, 2));
    EXPECT_FALSE(FilledRed(*Data, 2, 2));
    EXPECT_TRUE(FilledRed(*Data, 2, 3));
    EXPECT_TRUE(leftOut->isVisible());
    EXPECT_TRUE(leftOut->text().contains(QStringLiteral("2")));
    EXPECT_TRUE(leftOut->text().contains(QString::fromStdString(Quantity(qkRf).Rule()))) << "the first row's reason";
    EXPECT_EQ(Document().GetInvalidReason(2), Quantity(qkPhi).Rule());

    // Switched off, a row is left out by the user's choice: not counted.
    Document().SetShow(1, false);
    EXPECT_TRUE(leftOut->text().contains(QString::fromStdString(Quantity(qkPhi).Rule())));
    Document().SetShow(2, false);
    EXPECT_FALSE(leftOut->isVisible());

    // Typed, the value is refused where it is typed, with the rule of its quantity.
    struct TTyped
    {
        TDrawGrid* Grid;
        int Col;
        const char* Text;
        TQuantityKind Kind;
    };
    Action("ActAddRiLine")->trigger();
    for (const TTyped& typed : {TTyped{Data, 1, "-2", qkRf}, TTyped{Data, 2, "200", qkPhi},
                                TTyped{Grid("edRi"), 1, "-3", qkRatio}, TTyped{Grid("edRi"), 1, "0.5", qkRatio}})
    {
        SCOPED_TRACE(typed.Text);
        typed.Grid->setFocus();
        typed.Grid->MoveTo(typed.Col, 1);
        typed.Grid->OnSetEditText(typed.Grid, typed.Col, 1, typed.Text);
        EXPECT_FALSE(typed.Grid->TakeTypedInput());
        ASSERT_NE(typed.Grid->RefusalNote(), nullptr);
        EXPECT_EQ(typed.Grid->RefusalNote()->text().toStdString(), Quantity(typed.Kind).Rule());
        typed.Grid->DiscardTypedInput();
    }
    EXPECT_EQ(Document().GetSRf(0), "0.5");
    EXPECT_EQ(Document().GetSPhi(0), "10");
    EXPECT_EQ(Document().GetRiLinesValue(0), "1.3");
    Document().SetDataIsUnsavedAndSignal(false);
}

// "Rs from estimation" and "Rs from X²" without a used ellipse leave Rs as it is and say why: they
// set 1.0 and 0.0, and the Rs box refuses 0.0.
TEST_F(DlgRfPhi, RsIsTakenFromTheEstimateOrTheTestOnlyWithUsedEllipses)
{
    for (const char* action : {"ActUseEstimatedRs", "ActUseChiSquaredRs"})
    {
        SCOPED_TRACE(action);
        const std::size_t calls = Dialogs->Calls().size();
        Action(action)->trigger();
        EXPECT_EQ(Document().Rs(), "2");
        ASSERT_EQ(Dialogs->Calls().size(), calls + 1) << "the user is told";
        EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QStringLiteral("2")));
    }
    EXPECT_FALSE(Document().DataIsUnsaved());

    AddRows({{"2", "10"}, {"3", "15"}, {"1.5", "-20"}});
    const std::size_t calls = Dialogs->Calls().size();
    Action("ActUseEstimatedRs")->trigger();
    EXPECT_NE(Document().Rs(), "2");
    EXPECT_EQ(Dialogs->Calls().size(), calls);
    Document().SetDataIsUnsavedAndSignal(false);
}

// The hostile table through the Rf/phi grid's typing and paste, in both notations: each text is
// read exactly as the one reader reads it, or refused (typing) or marked (paste) with its reason.
TEST_F(DlgRfPhi, HostileNumbersThroughTypingAndPaste)
{
    for (const bool german : {true, false})
    {
        const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
        const TFormatSettings settings = LocaleFormatSettings();
        for (const THostileNumber& hostile : CHostileNumbers)
        {
            SCOPED_TRACE(std::string(german ? "\",\" " : "\".\" ") + hostile.Name);
            const double expected = german ? hostile.Comma : hostile.Point;
            const std::string text = hostile.Text;
            for (const auto& [col, kind, other] : {std::tuple{1, qkRf, "2"}, std::tuple{2, qkPhi, "10"}})
            {
                Document().Reset();
                const TQuantity::TReading reading = Quantity(kind).Read(text, settings);
                EXPECT_EQ(reading.Verdict != TQuantity::vNoNumber, IsRead(expected));
                if (IsRead(expected))
                    EXPECT_EQ(reading.Value, expected);

                // Typed.
                Data->setFocus();
                Type(Data, 3 - col, 1, other);
                Data->MoveTo(col, 1);
                Data->OnSetEditText(Data, col, 1, text);
                const bool taken = Data->TakeTypedInput();
                if (reading.Verdict == TQuantity::vTaken || text.empty())
                {
                    EXPECT_TRUE(taken);
                    EXPECT_EQ(col == 1 ? Document().GetSRf(0) : Document().GetSPhi(0), text);
                    EXPECT_EQ(Document().GetValid(0), reading.Verdict == TQuantity::vTaken);
                    if (reading.Verdict == TQuantity::vTaken)
                        EXPECT_DOUBLE_EQ(col == 1 ? Document().GetRf(0) : Document().GetPhi(0) / CDegToRad,
                                         reading.Value);
                }
                else
                {
                    EXPECT_FALSE(taken);
                    ASSERT_NE(Data->RefusalNote(), nullptr);
                    EXPECT_EQ(Data->RefusalNote()->text().toStdString(), Quantity(kind).Rule());
                    Data->DiscardTypedInput();
                    EXPECT_EQ(col == 1 ? Document().GetSRf(0) : Document().GetSPhi(0), "") << "nothing is stored";
                }

                // Pasted, as the window copies a row: kept as it came, marked when it is no value
                // of its quantity.
                Document().Reset();
                const std::string row = col == 1 ? text + "\t" + other : std::string(other) + "\t" + text;
                QApplication::clipboard()->setText(QString::fromStdString(row + "\r\n"));
                Action("ActPasteAdd")->trigger();
                if (Document().GetCount() == 0)
                    continue;
                ASSERT_EQ(Document().GetCount(), 1);
                if ((col == 1 ? Document().GetSRf(0) : Document().GetSPhi(0)) != text)
                    continue; // a row the paste reads otherwise is the row reader's to say
                EXPECT_EQ(Document().GetValid(0), reading.Verdict == TQuantity::vTaken);
                if (reading.Verdict == TQuantity::vTaken)
                    EXPECT_DOUBLE_EQ(col == 1 ? Document().GetRf(0) : Document().GetPhi(0) / CDegToRad, reading.Value);
                else
                {
                    EXPECT_EQ(FilledRed(*Data, col, 1), !text.empty());
                    EXPECT_EQ(Document().GetInvalidReason(0), Quantity(kind).Rule());
                }
            }
        }
    }
    Document().SetDataIsUnsavedAndSignal(false);
}

} // namespace
