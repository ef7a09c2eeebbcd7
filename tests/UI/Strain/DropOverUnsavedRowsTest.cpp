// A table dragged from the table editor onto the rows of the Flinn/Nadai and the Rf/phi window:
// without Ctrl it replaces the rows, and rows that are in no file are asked about first, as New and
// Open ask; with Ctrl it appends and asks nothing. While the table is dragged over the rows, a tip
// beside the cursor says which of the two the drop does.

#include "Model/Base/DragDrop.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/InBothLanguages.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgRfPhi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

// A window whose rows take dropped tables: how to make it, its grid, and its rows.
struct TRowWindow
{
    const char* Name;
    std::function<TDlgBase*()> Create;
    const char* Grid;
    std::function<TPlotInfoBase&(TDlgBase&)> Document;
    // Appends a row of the values 1, 2 (and 3) times ABase.
    std::function<void(TDlgBase&, int ABase)> AddRow;
    std::function<int(TDlgBase&)> Count;
    // A table of one row as the table editor's selection A1:C1 carries it.
    const char* Table;
    // The paste that replaces the rows.
    const char* PasteReplace;
};

TPlotInfoFlinnHsue& Flinn(TDlgBase& AWindow)
{
    return *dynamic_cast<TDlgFlinnHsue&>(AWindow).PlotInfo();
}

TPlotInfoRfPhi& RfPhi(TDlgBase& AWindow)
{
    return *dynamic_cast<TDlgRfPhi&>(AWindow).PlotInfo();
}

const TRowWindow CWindows[] = {
    {"FlinnNadai", [] { return TDlgBase::CreateForm<TDlgFlinnHsue>(); }, "edGrid",
     [](TDlgBase& AWindow) -> TPlotInfoBase& { return Flinn(AWindow); },
     [](TDlgBase& AWindow, int ABase)
     {
         const int Row = Flinn(AWindow).GetInputCount();
         for (int Axis = 1; Axis <= 3; ++Axis)
             Flinn(AWindow).SetAchse(Row, Axis, std::to_string((4 - Axis) * ABase));
     },
     [](TDlgBase& AWindow) { return Flinn(AWindow).GetInputCount(); }, "5\t3\t1\r\n", "ActPaste"},
    {"RfPhi", [] { return TDlgBase::CreateForm<TDlgRfPhi>(); }, "edRfPhi",
     [](TDlgBase& AWindow) -> TPlotInfoBase& { return RfPhi(AWindow); },
     [](TDlgBase& AWindow, int ABase)
     {
         const int Row = RfPhi(AWindow).GetCount();
         RfPhi(AWindow).SetSRf(Row, std::to_string(2 * ABase));
         RfPhi(AWindow).SetSPhi(Row, std::to_string(ABase));
     },
     [](TDlgBase& AWindow) { return RfPhi(AWindow).GetCount(); }, "2\t40\r\n", "ActPasteReplace"},
};

class DropOverUnsavedRows : public testing::TestWithParam<TRowWindow>
{
protected:
    void SetUp() override
    {
        Window.reset(GetParam().Create());
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Grid = Window->findChild<TDrawGrid*>(QString::fromLatin1(GetParam().Grid));
        ASSERT_NE(Grid, nullptr);
        // Two rows in a file, a third one typed since.
        GetParam().AddRow(*Window, 10);
        GetParam().AddRow(*Window, 20);
        Document().SaveToFile(Dir.filePath(QStringLiteral("rows")));
        GetParam().AddRow(*Window, 30);
        ASSERT_TRUE(Document().DataIsUnsaved());
        ASSERT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")));
    }

    void TearDown() override
    {
        if (Window)
            Document().SetDataIsUnsavedAndSignal(false);
    }

    TPlotInfoBase& Document() { return GetParam().Document(*Window); }
    int Count() { return GetParam().Count(*Window); }
    QPoint OnRows() const { return Grid->CellRect(1, 1).center(); }

    std::unique_ptr<TDDIMimeData> TableDrag() const
    {
        return std::make_unique<TDDIMimeData>(std::make_unique<TDDISpreadsheetSelection>(
            nullptr, std::make_unique<TDataImportContainer>(std::string(GetParam().Table))));
    }

    // Drops the table as the user drags it with the right button and lets go; the questions
    // asked on the way.
    std::size_t Drop(Qt::KeyboardModifiers AModifiers)
    {
        const std::size_t Calls = Dialogs->Calls().size();
        EXPECT_TRUE(DropAt(Grid->viewport(), *TableDrag(), OnRows(), AModifiers));
        return Dialogs->Calls().size() - Calls;
    }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    std::unique_ptr<TDlgBase> Window;
    TDrawGrid* Grid = nullptr;
};

TEST_P(DropOverUnsavedRows, AReplacingDropAsksAndNoKeepsTheRows)
{
    Dialogs->AnswerButton(QMessageBox::No);
    ASSERT_EQ(Drop(Qt::NoModifier), 1u);
    EXPECT_EQ(Dialogs->Calls().back().Caption, QStringLiteral("Daten wurden verändert."));
    EXPECT_EQ(Count(), 3) << "No keeps every row";
    EXPECT_TRUE(Document().DataIsUnsaved());

    ASSERT_EQ(Drop(Qt::ControlModifier), 0u) << "appending loses nothing";
    EXPECT_EQ(Count(), 4);

    Dialogs->AnswerButton(QMessageBox::Yes);
    ASSERT_EQ(Drop(Qt::NoModifier), 1u);
    EXPECT_EQ(Count(), 1) << "Yes replaces them";
}

// The paste that replaces the rows asks the same.
TEST_P(DropOverUnsavedRows, APasteThatReplacesAsksAsWell)
{
    QApplication::clipboard()->setText(QString::fromLatin1(GetParam().Table));
    auto* Paste = Window->findChild<QAction*>(QString::fromLatin1(GetParam().PasteReplace));
    ASSERT_NE(Paste, nullptr);
    Dialogs->AnswerButton(QMessageBox::No);
    Paste->trigger();
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Count(), 3);
    Dialogs->AnswerButton(QMessageBox::Yes);
    Paste->trigger();
    EXPECT_EQ(Count(), 1);
}

TEST_P(DropOverUnsavedRows, RowsThatAreAllInTheirFileAreReplacedWithoutAQuestion)
{
    Document().SaveToFile(Dir.filePath(QStringLiteral("rows")));
    ASSERT_EQ(Drop(Qt::NoModifier), 0u);
    EXPECT_EQ(Count(), 1);
}

TEST_P(DropOverUnsavedRows, ATipBesideTheCursorSaysWhetherTheDropReplacesOrAppends)
{
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const bool German = ALanguage == "de";
            const auto Drag = TableDrag();
            ASSERT_TRUE(DragOver(Grid->viewport(), *Drag, OnRows()).Accepted);
            EXPECT_EQ(DropTip(), German ? QStringLiteral("Loslassen ersetzt die Daten. Mit Strg: anhängen.")
                                        : QStringLiteral("Dropping replaces the data. With Ctrl: append."));
            ASSERT_TRUE(DragOver(Grid->viewport(), *Drag, OnRows(), Qt::ControlModifier).Accepted);
            EXPECT_EQ(DropTip(), German ? QStringLiteral("Loslassen hängt die Daten an.")
                                        : QStringLiteral("Dropping appends the data."));
            QDragLeaveEvent Leave;
            QCoreApplication::sendEvent(Grid->viewport(), &Leave);
            EXPECT_TRUE(DropTip().isEmpty()) << "gone with the drag";
        });
    ASSERT_EQ(Drop(Qt::ControlModifier), 0u);
    EXPECT_TRUE(DropTip().isEmpty()) << "gone with the drop";
}

INSTANTIATE_TEST_SUITE_P(Windows, DropOverUnsavedRows, testing::ValuesIn(CWindows),
                         [](const testing::TestParamInfo<TRowWindow>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
