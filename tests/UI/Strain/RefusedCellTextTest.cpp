// A text typed into a number cell that the cell refuses (a number in the other notation) is never
// stored, in every grid whose cells are typed into the document: Save leaves it out of the file,
// keeps the window marked unsaved and says why at the cell; Close and Quit ask before it goes, and
// No keeps it typed. The Ri grid of the Rf/phi window held the refused text beside the checks: the
// file kept the half-typed number "2", the title lost its "* " and Close asked nothing. The
// Flinn/Nadai grid stored "7.5" beside a file that declares "," as its decimal separator.

#include "Mathematik/Quantity.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DlgMain.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgRfPhi.h"

#include "../Base/GridTestSupport.h"
#include "../Base/InBothLanguages.h"
#include "../Base/ScriptedDialogs.h"
#include "StrainWindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace
{

// A window with one stored row whose number cell ACol of grid row 1 holds "3".
struct TNumberGrid
{
    const char* Name;
    const char* GridName;
    int Col;
    std::function<TDlgBase*()> Open;
    std::function<TPlotInfoBase&(TDlgBase&)> Document;
    std::function<std::string(TDlgBase&)> Stored;
    // The quantity whose rule is the reason for the refusal; none: a number is expected.
    std::optional<TQuantityKind> Kind = std::nullopt;
};

void PrintTo(const TNumberGrid& AGrid, std::ostream* AStream)
{
    *AStream << AGrid.Name;
}

TPlotInfoRfPhi& RfPhi(TDlgBase& AWindow)
{
    return *dynamic_cast<TDlgRfPhi&>(AWindow).PlotInfo();
}

TPlotInfoFlinnHsue& FlinnHsue(TDlgBase& AWindow)
{
    return *dynamic_cast<TDlgFlinnHsue&>(AWindow).PlotInfo();
}

// An Rf/phi window whose document AFill gives its stored row.
TDlgBase* OpenRfPhi(void (*AFill)(TPlotInfoRfPhi&))
{
    auto* window = TDlgBase::CreateForm<TDlgRfPhi>();
    AFill(*window->PlotInfo());
    return window;
}

TPlotInfoBase& RfPhiDocument(TDlgBase& AWindow)
{
    return RfPhi(AWindow);
}

const TNumberGrid CNumberGrids[] = {
    {"RfPhiRows", "edRfPhi", 1,
     []
     {
         return OpenRfPhi(
             [](TPlotInfoRfPhi& ADocument)
             {
                 ADocument.SetSRf(0, "3");
                 ADocument.SetSPhi(0, "10");
             });
     },
     RfPhiDocument, [](TDlgBase& AWindow) { return RfPhi(AWindow).GetSRf(0); }, qkRf},
    {"RfPhiRiLines", "edRi", 1,
     []
     {
         return OpenRfPhi(
             [](TPlotInfoRfPhi& ADocument)
             {
                 ADocument.AddRiLine();
                 ADocument.SetRiLinesValue(0, "3");
             });
     },
     RfPhiDocument, [](TDlgBase& AWindow) { return RfPhi(AWindow).GetRiLinesValue(0); }, qkRatio},
    {"FlinnHsue", "edGrid", 0,
     []
     {
         auto* window = TDlgBase::CreateForm<TDlgFlinnHsue>();
         for (int axis = 1; axis <= 3; ++axis)
             window->PlotInfo()->SetAchse(0, axis, std::to_string(4 - axis));
         return window;
     },
     [](TDlgBase& AWindow) -> TPlotInfoBase& { return FlinnHsue(AWindow); },
     [](TDlgBase& AWindow) { return FlinnHsue(AWindow).GetAchse(0, 1); }},
};

class RefusedCellText : public testing::TestWithParam<TNumberGrid>
{
protected:
    // The window of the case, saved under FileName, with the refused text typed into the number
    // cell of its row, not confirmed.
    void OpenAndType(const TOtherNotation& ANotation)
    {
        if (Window)
            Document().SetDataIsUnsavedAndSignal(false);
        FileName = Dir.filePath(ANotation.German ? QStringLiteral("daten-de") : QStringLiteral("daten-en"));
        Window.reset(GetParam().Open());
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->activateWindow();
        Dialogs->AnswerFileName(FileName);
        Trigger("ActSaveAs");
        ASSERT_FALSE(Document().DataIsUnsaved());
        Bytes = FileBytes(FileName);
        ASSERT_FALSE(Bytes.isEmpty());
        Grid = Window->findChild<TDrawGrid*>(QString::fromLatin1(GetParam().GridName));
        ASSERT_NE(Grid, nullptr);
        Grid->setFocus();
        Grid->MoveTo(GetParam().Col, 1);
        PressKey(*Grid, Qt::Key_F2);
        ASSERT_NE(Grid->Editor(), nullptr);
        QTest::keyClick(Grid->Editor(), Qt::Key_Backspace);
        TypeText(*Grid, ANotation.Wrong);
        EXPECT_EQ(Stored(), "3") << "nothing of the edit is stored while it is typed";
        EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << "what is typed counts as unsaved";
    }

    void TearDown() override
    {
        if (Window)
            Document().SetDataIsUnsavedAndSignal(false);
        if (Grid != nullptr)
            Grid->DiscardTypedInput();
        Window.reset();
    }

    void Trigger(const char* AName)
    {
        auto* action = Window->findChild<QAction*>(QString::fromLatin1(AName));
        ASSERT_NE(action, nullptr) << AName;
        action->trigger();
    }
    TPlotInfoBase& Document() { return GetParam().Document(*Window); }
    std::string Stored() { return GetParam().Stored(*Window); }

    // The refused text stands in its cell, the cursor on it, and nothing of it is stored.
    void ExpectStillTyped(const TOtherNotation& ANotation)
    {
        EXPECT_EQ(std::make_pair(Grid->Col(), Grid->Row()), std::make_pair(GetParam().Col, 1));
        EXPECT_EQ(CellText(*Grid, GetParam().Col, 1), ANotation.Wrong);
        EXPECT_TRUE(FilledRed(*Grid, GetParam().Col, 1));
        EXPECT_EQ(Stored(), "3");
        EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")));
    }

    // ACommand asks the discard question, and No keeps the window with the text typed.
    void ExpectAskedAndKeptByNo(const std::function<void()>& ACommand, const TOtherNotation& ANotation)
    {
        const std::size_t calls = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        ACommand();
        QApplication::processEvents();
        ASSERT_EQ(Dialogs->Calls().size(), calls + 1) << "the command asks";
        EXPECT_TRUE(Window->isVisible());
        ExpectStillTyped(ANotation);
        EXPECT_EQ(FileBytes(FileName), Bytes);
    }

    QTemporaryDir Dir;
    QString FileName;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgBase> Window;
    TDrawGrid* Grid = nullptr;
    QByteArray Bytes;
};

TEST_P(RefusedCellText, SaveStopsAtTheCellAndTheWindowStaysUnsaved)
{
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            OpenAndType(notation);
            Trigger("ActSave");
            EXPECT_EQ(FileBytes(FileName), Bytes) << "the file holds the stored value, not the typed text";
            ASSERT_NE(Grid->RefusalNote(), nullptr) << "the reason is shown at the cell";
            EXPECT_EQ(Grid->RefusalNote()->text(),
                      GetParam().Kind ? QString::fromStdString(Quantity(*GetParam().Kind).Rule()) : notation.Rule);
            EXPECT_TRUE(Document().DataIsUnsaved());
            ExpectStillTyped(notation);

            // Typed anew as a number, it is taken by the next Save, and the window is clean.
            ClickCell(*Grid, GetParam().Col, 1);
            PressKey(*Grid, Qt::Key_F2);
            ASSERT_NE(Grid->Editor(), nullptr);
            for (std::size_t i = 0; i < std::string(notation.Wrong).size(); ++i)
                QTest::keyClick(Grid->Editor(), Qt::Key_Backspace);
            TypeText(*Grid, notation.Right);
            Trigger("ActSave");
            EXPECT_EQ(Stored(), notation.Right);
            EXPECT_FALSE(Document().DataIsUnsaved());
            EXPECT_FALSE(Window->windowTitle().startsWith(QStringLiteral("* ")));
            EXPECT_NE(FileBytes(FileName), Bytes);
        });
}

TEST_P(RefusedCellText, CloseAsksAndNoKeepsTheTextTyped)
{
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            OpenAndType(notation);
            ExpectAskedAndKeptByNo([this] { Trigger("ActClose"); }, notation);

            // Yes gives the typing up with the window.
            Dialogs->AnswerButton(QMessageBox::Yes);
            Trigger("ActClose");
            QApplication::processEvents();
            EXPECT_FALSE(Window->isVisible());
            EXPECT_FALSE(Grid->HoldsTypedInput());
            EXPECT_EQ(FileBytes(FileName), Bytes);
        });
}

TEST_P(RefusedCellText, QuitAsksAndNoKeepsTheTextTyped)
{
    std::unique_ptr<TDlgMain> main(TDlgBase::CreateForm<TDlgMain>());
    main->show();
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const TOtherNotation notation(ALanguage);
            OpenAndType(notation);
            auto* quit = main->findChild<QAction*>(QStringLiteral("ActQuit"));
            ASSERT_NE(quit, nullptr);
            ExpectAskedAndKeptByNo([quit] { quit->trigger(); }, notation);
            EXPECT_TRUE(main->isVisible()) << "No keeps the program running";
        });
}

INSTANTIATE_TEST_SUITE_P(Grids, RefusedCellText, testing::ValuesIn(CNumberGrids),
                         [](const testing::TestParamInfo<TNumberGrid>& AInfo)
                         { return std::string(AInfo.param.Name); });

} // namespace
