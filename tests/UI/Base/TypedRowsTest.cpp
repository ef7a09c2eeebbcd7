// What is typed into the grids of the windows reaches their data as the user means it, in every
// grid that rows are typed into: a row typed but not yet ended with Return is taken by Save and
// the other commands, the empty line below the data shows only what is typed into it, and a row
// that the cursor merely passes keeps its stored values to the last digit.

#include "Model/Base/PlotInfoBase.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DlgMain.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"
#include "UI/Richtungsrose/DlgOrthodrome.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"

#include "GridTestSupport.h"
#include "LocaleGuard.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stored value to the last digit, so that a value rounded on its way through the grid shows.
std::string Exact(double AValue)
{
    return QString::number(AValue, 'g', 17).toStdString();
}

// The first ACount orientations of a list, each as "azimuth dip".
template <class TList> std::vector<std::string> LinearRows(const TList& AList, int ACount)
{
    std::vector<std::string> result;
    for (int i = 0; i < ACount; ++i)
        result.push_back(Exact(AList.GetData(i).Alpha()) + " " + Exact(AList.GetData(i).Phi()));
    return result;
}

// A window whose grid shows a list of two rows, the first stored with decimals (as files of other
// programs and older versions hold them), the second in whole numbers.
struct TSubject
{
    std::unique_ptr<TDlgBase> Window;
    TDrawGrid* Grid = nullptr;
    // The document saved and closed by the commands below; nullptr where the list is no document.
    TPlotInfoBase* Document = nullptr;
    // The stored rows, each to the last digit.
    std::function<std::vector<std::string>()> Rows;
    // Writes the data to the file: the document's Save, or the list's own Save as (asking for the
    // file again).
    const char* Save = nullptr;
    // Reads what the file holds, as rows to the last digit (an eigenvalue file keeps whole degrees).
    std::function<std::vector<std::string>(const QString&)> FileRows;
    // The window's Close, which asks before unsaved data goes; nullptr where nothing is asked.
    const char* Close = nullptr;
    // Adds a row to the data from elsewhere (another window, a command of this one), after which
    // the grid loads its data anew.
    std::function<void()> ChangeElsewhere;
    // The change is a command of the window, which ends the edit first.
    bool ChangeEndsTheEdit = false;
};

struct TGridCase
{
    const char* Name;
    std::function<TSubject(TScriptedDialogs&, const QString& AFileName)> Make;
    // The cells of a new row as typed, and how it reads stored.
    std::vector<std::string> Typed;
    std::string TypedRow;
};

void Trigger(QWidget& AWindow, const char* AName)
{
    auto* action = AWindow.findChild<QAction*>(QString::fromLatin1(AName));
    ASSERT_NE(action, nullptr) << AName;
    action->trigger();
}

// Saves the document under AFileName with the window's Save as, so that Save writes there.
void SaveAs(TScriptedDialogs& ADialogs, TDlgBase& AWindow, const char* AAction, const QString& AFileName)
{
    ADialogs->AnswerFileName(AFileName);
    Trigger(AWindow, AAction);
}

TSubject Orientation(TScriptedDialogs& ADialogs, const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TDlgPlotLinearev3>();
    TPlotInfoRichtungsdatenv3& document = *window->PlotInfo();
    window->TreeViewManager()->SetFocusedNode(document.Daten());
    Trigger(*window, "ActLinearAdd");
    auto* list = dynamic_cast<TRDLinearListNode*>(document.Daten()->Nodes(document.Daten()->Count() - 1));
    list->SetValues({TLinear::Create(128.7, 54.6), TLinear::Create(200, 30)});
    window->TreeViewManager()->SetFocusedNode(list);
    SaveAs(ADialogs, *window, "ActSaveNodesAs", AFileName);
    const auto rows = [](const TRDLinearListNode& AList) { return LinearRows(AList, AList.GetDataCount()); };
    return {std::unique_ptr<TDlgBase>(window),
            window->findChild<TDrawGrid*>("edData"),
            &document,
            [list, rows] { return rows(*list); },
            "ActSaveNodes",
            [rows](const QString& AFile)
            {
                TPlotInfoRichtungsdatenv3 saved;
                saved.LoadFromFile(AFile);
                return rows(*dynamic_cast<TRDLinearListNode*>(saved.Daten()->Nodes(saved.Daten()->Count() - 1)));
            },
            "ActClose",
            [list] { list->AddData(TLinear::Create(300, 40)); },
            false};
}

TSubject Eigenvalues(TScriptedDialogs& ADialogs, const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TDlgEigenwerte>();
    TPlotInfoEigenwerte& document = *window->PlotInfo();
    window->DataTreeManager()->SetFocusedNode(document.RootNode());
    Trigger(*window, "ActAddLinear");
    auto* set = dynamic_cast<TEVDataNode*>(document.RootNode()->GetNode(document.RootNode()->GetCount() - 1));
    set->Add(TLinear::Create(128.7, 54.6));
    set->Add(TLinear::Create(200, 30));
    window->DataTreeManager()->SetFocusedNode(set);
    window->findChild<QTabWidget*>("pcLists")->setCurrentIndex(0);
    const auto rows = [](const TEVDataNode& ASet) { return LinearRows(ASet, ASet.GetCount()); };
    SaveAs(ADialogs, *window, "ActSaveAs", AFileName);
    return {std::unique_ptr<TDlgBase>(window),
            window->findChild<TDrawGrid*>("edData"),
            &document,
            [set, rows] { return rows(*set); },
            "ActSave",
            [rows](const QString& AFile)
            {
                TPlotInfoEigenwerte saved;
                saved.LoadFromFile(AFile);
                return rows(*dynamic_cast<TEVDataNode*>(saved.RootNode()->GetNode(saved.RootNode()->GetCount() - 1)));
            },
            "ActClose",
            [set] { set->Add(TLinear::Create(300, 40)); },
            false};
}

std::vector<std::string> AngleRows(const TPlotInfoRichtungsRose2& ADocument)
{
    std::vector<std::string> result;
    for (const TWeightedAngle& angle : ADocument.Angles().Items())
        result.push_back(Exact(angle.Angle) + " " + std::to_string(angle.Weight));
    return result;
}

std::vector<std::string> RouteRows(const TPlotInfoRichtungsRose2& ADocument)
{
    std::vector<std::string> result;
    for (int i = 0; i < ADocument.Orthodromes().GetCount(); ++i)
    {
        const TOrthodrome route = ADocument.Orthodromes().GetItem(i);
        result.push_back(Exact(route.FromLatitude) + " " + Exact(route.FromLongitude) + " " + Exact(route.ToLatitude) +
                         " " + Exact(route.ToLongitude));
    }
    return result;
}

// A rose window saved under AFileName, with ARows for the list typed into AGrid.
TSubject Rose(TScriptedDialogs& ADialogs, const QString& AFileName, TDlgRichtungsrose2* AWindow,
              std::vector<std::string> (*ARows)(const TPlotInfoRichtungsRose2&))
{
    TPlotInfoRichtungsRose2& document = *AWindow->PlotInfo();
    SaveAs(ADialogs, *AWindow, "ActSaveAs", AFileName);
    return {std::unique_ptr<TDlgBase>(AWindow),
            nullptr,
            &document,
            [&document, ARows] { return ARows(document); },
            "ActSave",
            [ARows](const QString& AFile)
            {
                TPlotInfoRichtungsRose2 saved;
                saved.LoadFromFile(AFile);
                return ARows(saved);
            },
            "ActClose",
            nullptr,
            false};
}

TSubject RoseAngles(TScriptedDialogs& ADialogs, const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TDlgRichtungsrose2>();
    window->PlotInfo()->Angles().SetValues({{128.7, 1}, {200, 2}});
    TSubject subject = Rose(ADialogs, AFileName, window, &AngleRows);
    subject.Grid = window->findChild<TDrawGrid*>("edAngles");
    subject.ChangeElsewhere = [window] { window->PlotInfo()->Angles().Add({300, 1}); };
    return subject;
}

// The routes are typed in their own window, a child of the rose window whose document they
// belong to and whose Save and Close take them.
TSubject Routes(TScriptedDialogs& ADialogs, const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TDlgRichtungsrose2>();
    TPlotInfoRichtungsRose2& document = *window->PlotInfo();
    document.SetMode(rmOrthodromes);
    // More digits than a cell shows.
    document.Orthodromes().Add(TOrthodrome::Create(47.123456789012345, 8.5, 40.25, -3.75));
    document.Orthodromes().Add(TOrthodrome::Create(10, 20, 30, 40));
    TSubject subject = Rose(ADialogs, AFileName, window, &RouteRows);
    Trigger(*window, "ActEditOrthodrome");
    subject.Grid = window->OrthodromeInput()->findChild<TDrawGrid*>("edOrthodrome");
    subject.ChangeElsewhere = [&document] { document.Orthodromes().Add(TOrthodrome::Create(1, 2, 3, 4)); };
    return subject;
}

// List A of the calculations window, opened from a line file of another program and saved with
// its own Save as, which writes whole degrees.
TSubject Calculations(TScriptedDialogs& ADialogs, const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TDlgCalculations>();
    TPlotInfoCalculations& model = window->PlotInfo();
    QFile file(AFileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("daten\r\n128.7,54.6\r\n200,30\r\n");
    file.close();
    ADialogs->AnswerFileName(AFileName);
    Trigger(*window, "ActOpenListA");
    const auto rows = [](const TLinearListWithNotifications& AList) { return LinearRows(AList, AList.Count()); };
    SaveAs(ADialogs, *window, "ActSaveAsListA", AFileName);
    return {std::unique_ptr<TDlgBase>(window), window->findChild<TDrawGrid*>("edListA"), nullptr,
            [&model, rows] { return rows(model.LinearListA()); }, "ActSaveAsListA",
            [rows](const QString& AFile)
            {
                TLinearListWithNotifications saved;
                saved.LoadFromStrixel(AFile, false);
                return rows(saved);
            },
            nullptr,
            // The point under the diagram's cursor, by the diagram's menu.
            [window] { Trigger(*window, "ActAddToListA"); }, true};
}

std::vector<std::string> TripletRows(const TVectorTripletList& AList)
{
    std::vector<std::string> result;
    for (int i = 0; i < AList.Count(); ++i)
    {
        const TVectorTriplet triplet = AList.Items(i);
        std::string row;
        for (const TVector3& point : {triplet.A, triplet.B, triplet.C})
            for (const double value : {point.X, point.Y, point.Z})
                row += (row.empty() ? "" : " ") + Exact(value);
        result.push_back(row);
    }
    return result;
}

// The triplet grid of the calculations window, opened from a file whose first triplet has more
// digits than a cell shows, and saved with its own Save as.
TSubject Triplets(TScriptedDialogs& ADialogs, const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TDlgCalculations>();
    window->PlotInfo().SetMode(cmPlane);
    QFile file(AFileName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0.30000000000000004;1.5;-2.25;3;4;5;6;7;8.123456789012345\r\n1;2;3;4;5;6;7;8;9\r\n");
    file.close();
    ADialogs->AnswerFileName(AFileName);
    Trigger(*window, "ActOpenVector");
    SaveAs(ADialogs, *window, "ActSaveAsVector", AFileName);
    // Room for the nine columns and the rows below them.
    window->resize(1400, 1000);
    return {std::unique_ptr<TDlgBase>(window), window->findChild<TDrawGrid*>("edVectorTriplets"), nullptr,
            [window] { return TripletRows(window->PlotInfo().VectorTripletList()); }, "ActSaveAsVector",
            [](const QString& AFile)
            {
                TVectorTripletList saved;
                saved.Load(AFile, false);
                return TripletRows(saved);
            },
            nullptr,
            // Table cells dropped on the grid, appended (Ctrl).
            [window]
            {
                auto* grid = window->findChild<TDrawGrid*>("edVectorTriplets");
                const TDDIMimeData drag(std::make_unique<TDDISpreadsheetSelection>(
                    nullptr, std::make_unique<TDataImportContainer>("9\t8\t7\t6\t5\t4\t3\t2\t1")));
                EXPECT_TRUE(DropAt(grid->viewport(), drag, grid->CellRect(0, 1).center(), Qt::ControlModifier));
            },
            false};
}

const TGridCase CGrids[] = {
    {"Orientation", &Orientation, {"10", "20"}, "10 20"},
    {"Eigenvalues", &Eigenvalues, {"10", "20"}, "10 20"},
    {"RoseAngles", &RoseAngles, {"10", "3"}, "10 3"},
    {"Routes", &Routes, {"10", "20", "30", "40"}, "10 20 30 40"},
    {"CalculationsList", &Calculations, {"10", "20"}, "10 20"},
    {"VectorTriplets", &Triplets, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "1 2 3 4 5 6 7 8 9"},
};

class TypedRows : public testing::TestWithParam<TGridCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        MakeSubject();
    }

    void TearDown() override { DropSubject(); }

    // The window of the case, saved under FileName, shown.
    void MakeSubject()
    {
        Subject = GetParam().Make(Dialogs, FileName);
        ASSERT_NE(Subject.Grid, nullptr);
        Subject.Window->show();
        Subject.Grid->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Subject.Grid->window()));
    }

    void DropSubject()
    {
        if (Subject.Document != nullptr)
            Subject.Document->SetDataIsUnsavedAndSignal(false);
        Subject.Window.reset();
    }

    TDrawGrid& Grid() { return *Subject.Grid; }
    // The grid row of the empty line below the two rows.
    int NewRowLine() { return Grid().FixedRows() + 2; }
    bool Unsaved() { return Subject.Document != nullptr && Subject.Document->DataIsUnsaved(); }

    void Save()
    {
        if (Subject.Document == nullptr)
            Dialogs->AnswerFileName(FileName);
        Trigger(*Subject.Window, Subject.Save);
    }

    // Types the cells into the new-row line, Tab between them and nothing after the last.
    void TypeWithoutReturn(const std::vector<std::string>& ACells)
    {
        ClickCell(Grid(), Grid().FixedCols(), NewRowLine());
        for (std::size_t i = 0; i < ACells.size(); ++i)
        {
            if (i > 0)
                PressKey(Grid(), Qt::Key_Tab);
            TypeText(Grid(), ACells[i].c_str());
        }
    }

    QTemporaryDir Dir;
    QString FileName = Dir.filePath(QStringLiteral("daten"));
    TScriptedDialogs Dialogs;
    TSubject Subject;
};

// Typed and not ended with Return, the row is in the file Save writes, and the window is clean; an
// unfinished row keeps the document unsaved after Save, and Close asks before it goes.
TEST_P(TypedRows, SaveTakesTheRowBeingTypedAndCloseAsksForAnUnfinishedOne)
{
    std::vector<std::string> expected = Subject.Rows();
    expected.push_back(GetParam().TypedRow);
    std::vector<std::string> expectedInFile = Subject.FileRows(FileName);
    expectedInFile.push_back(GetParam().TypedRow);

    TypeWithoutReturn(GetParam().Typed);
    Save();
    EXPECT_EQ(Subject.Rows(), expected);
    EXPECT_EQ(Subject.FileRows(FileName), expectedInFile);
    EXPECT_FALSE(Unsaved());
    EXPECT_TRUE(CellText(Grid(), Grid().FixedCols(), NewRowLine() + 1).empty());

    if (Subject.Close == nullptr)
        return;
    // Only the first cell of the next row.
    ClickCell(Grid(), Grid().FixedCols(), NewRowLine() + 1);
    TypeText(Grid(), GetParam().Typed.front().c_str());
    Save();
    EXPECT_EQ(Subject.FileRows(FileName), expectedInFile);
    EXPECT_TRUE(Unsaved()) << "the unfinished row is not in the file";
    EXPECT_TRUE(Subject.Window->windowTitle().startsWith(QStringLiteral("* ")));

    const std::size_t calls = Dialogs->Calls().size();
    Dialogs->AnswerButton(QMessageBox::No);
    Trigger(*Subject.Window, Subject.Close);
    QApplication::processEvents();
    ASSERT_EQ(Dialogs->Calls().size(), calls + 1) << "Close asks";
    EXPECT_TRUE(Subject.Window->isVisible());
}

// Going on elsewhere (another list in the tree, another control) takes the row being typed, before
// the grid may show other data; an unfinished row stays typed.
TEST_P(TypedRows, LeavingTheGridTakesTheRowBeingTyped)
{
    QWidget* elsewhere = nullptr;
    for (QWidget* widget : Grid().window()->findChildren<QWidget*>())
        if (elsewhere == nullptr && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus && widget != &Grid() &&
            !Grid().isAncestorOf(widget))
            elsewhere = widget;
    // Another window taking the focus leaves an edit going on (the user comes back to it), which
    // the commands take; the route editor holds nothing but its grid.
    if (elsewhere == nullptr)
        GTEST_SKIP() << "no other control beside the grid";
    const auto goElsewhere = [&]
    {
        elsewhere->setFocus();
        return QTest::qWaitFor([elsewhere] { return elsewhere->hasFocus(); });
    };
    Grid().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Grid().window()));
    std::vector<std::string> expected = Subject.Rows();
    expected.push_back(GetParam().TypedRow);

    ClickCell(Grid(), Grid().FixedCols(), NewRowLine());
    TypeText(Grid(), GetParam().Typed.front().c_str());
    ASSERT_TRUE(goElsewhere());
    EXPECT_EQ(Subject.Rows().size(), expected.size() - 1) << "an unfinished row is not taken";
    EXPECT_EQ(CellText(Grid(), Grid().FixedCols(), NewRowLine()), GetParam().Typed.front()) << "and stays typed";

    TypeWithoutReturn(GetParam().Typed);
    ASSERT_TRUE(goElsewhere());
    EXPECT_EQ(Subject.Rows(), expected);
}

// The empty line below the data shows nothing but what is typed into it, wherever the cursor was.
TEST_P(TypedRows, NewRowLineShowsOnlyWhatIsTypedIntoIt)
{
    const int lastCol = Grid().FixedCols() + int(GetParam().Typed.size()) - 1;
    for (const int row : {1, 2, 1})
    {
        ClickCell(Grid(), Grid().FixedCols(), row);
        ASSERT_EQ(Grid().Row(), row);
        for (int col = Grid().FixedCols(); col <= lastCol; ++col)
            EXPECT_EQ(CellText(Grid(), col, NewRowLine()), "") << "row " << row << ", column " << col;
    }
    ClickCell(Grid(), Grid().FixedCols(), NewRowLine());
    TypeText(Grid(), GetParam().Typed.front().c_str());
    EXPECT_EQ(CellText(Grid(), Grid().FixedCols(), NewRowLine()), GetParam().Typed.front());
}

// The cursor passing through a row stored with decimals, cell by cell and row by row, writes
// nothing: the values stay to the last digit, the document clean and the file as it was.
TEST_P(TypedRows, PassingThroughAStoredRowChangesNothing)
{
    const std::vector<std::string> stored = Subject.Rows();
    const QByteArray bytes = ReadFile(FileName);
    const int lastCol = Grid().FixedCols() + int(GetParam().Typed.size()) - 1;

    ClickCell(Grid(), Grid().FixedCols(), 1);
    ClickCell(Grid(), lastCol, 1);
    ClickCell(Grid(), Grid().FixedCols(), 2);
    PressKey(Grid(), Qt::Key_Up);
    ClickCell(Grid(), lastCol, 2);
    ClickCell(Grid(), Grid().FixedCols(), NewRowLine());
    EXPECT_EQ(Grid().Row(), NewRowLine()) << "the cursor went through every row";
    EXPECT_EQ(Subject.Rows(), stored);
    EXPECT_FALSE(Unsaved());
    Save();
    EXPECT_EQ(ReadFile(FileName), bytes);
}

// A change of the data made elsewhere while a row is being typed into the new-row line leaves it
// typed there below the rows, with the editor open (unless a command of the window ended the edit),
// to be finished and taken. The typing was dropped, or written over the row added elsewhere.
TEST_P(TypedRows, AChangeMadeElsewhereKeepsTheRowBeingTyped)
{
    if (!Subject.ChangeElsewhere)
        GTEST_SKIP() << "the grid keeps its buffer when the data changes";
    Grid().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Grid().window()));
    const std::vector<std::string>& typed = GetParam().Typed;
    const std::size_t rows = Subject.Rows().size();
    // Every cell but the last: the row is unfinished.
    TypeWithoutReturn({typed.begin(), typed.end() - 1});
    const int col = Grid().Col();
    Subject.ChangeElsewhere();
    ASSERT_EQ(Subject.Rows().size(), rows + 1) << "the change is in the data";
    const std::string added = Subject.Rows().back();
    EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(col, NewRowLine() + 1));
    EXPECT_EQ(Grid().Editor() == nullptr, Subject.ChangeEndsTheEdit) << "the editor stays open";
    for (std::size_t i = 0; i + 1 < typed.size(); ++i)
        EXPECT_EQ(CellText(Grid(), Grid().FixedCols() + int(i), NewRowLine() + 1), typed[i]) << "column " << i;

    PressKey(Grid(), Qt::Key_Tab);
    TypeText(Grid(), typed.back().c_str());
    Save();
    ASSERT_EQ(Subject.Rows().size(), rows + 2);
    EXPECT_EQ(Subject.Rows().back(), GetParam().TypedRow);
    EXPECT_EQ(Subject.Rows()[rows], added) << "the row added elsewhere keeps its values";
}

// A command of the grid itself, run while a row is typed into the new-row line; AExpected, the
// stored rows, becomes what the list holds after it with ATypedRow taken.
struct TGridCommand
{
    const char* Name;
    void (*Run)(TDrawGrid& AGrid, const std::vector<std::string>& ATyped);
    void (*Expect)(std::vector<std::string>& AExpected, const std::string& ATypedRow);
};

int ButtonColumn(const TDrawGrid& AGrid)
{
    for (int col = AGrid.FixedCols(); col < AGrid.ColCount(); ++col)
        if (AGrid.Column(col).ButtonStyle == cbsButtonColumn)
            return col;
    ADD_FAILURE() << "the grid has no button column";
    return -1;
}

// Table cells of the typed row dropped on the grid, appended (Ctrl).
void DropTypedRowAppending(TDrawGrid& AGrid, const std::vector<std::string>& ATyped)
{
    QStringList cells;
    for (const std::string& cell : ATyped)
        cells << QString::fromStdString(cell);
    const TDDIMimeData drag(std::make_unique<TDDISpreadsheetSelection>(
        nullptr, std::make_unique<TDataImportContainer>(cells.join(QLatin1Char('\t')).toStdString())));
    EXPECT_TRUE(DropAt(AGrid.viewport(), drag, AGrid.CellRect(AGrid.FixedCols(), 1).center(), Qt::ControlModifier));
}

const TGridCommand CGridCommands[] = {
    {"DeleteButtonOfTheFirstRow",
     [](TDrawGrid& AGrid, const std::vector<std::string>&) { ClickCell(AGrid, ButtonColumn(AGrid), 1); },
     [](std::vector<std::string>& AExpected, const std::string& ATypedRow)
     {
         AExpected.erase(AExpected.begin());
         AExpected.push_back(ATypedRow);
     }},
    {"DeleteButtonOfTheSecondRow",
     [](TDrawGrid& AGrid, const std::vector<std::string>&) { ClickCell(AGrid, ButtonColumn(AGrid), 2); },
     [](std::vector<std::string>& AExpected, const std::string& ATypedRow)
     {
         AExpected.erase(AExpected.begin() + 1);
         AExpected.push_back(ATypedRow);
     }},
    {"DropAppendingATable", &DropTypedRowAppending,
     [](std::vector<std::string>& AExpected, const std::string& ATypedRow)
     {
         AExpected.push_back(ATypedRow);
         AExpected.push_back(ATypedRow);
     }},
};

// Every command of the grid itself takes the row typed without Return first, as the commands of
// the window do: the row is in the file Save writes after it. A row typed only in part stays typed
// through the command and is finished afterwards. The buttons reloaded the grid over the typing.
TEST_P(TypedRows, EveryCommandOfTheGridTakesTheRowBeingTypedFirst)
{
    const std::vector<std::string>& typed = GetParam().Typed;
    for (const bool complete : {true, false})
        for (const TGridCommand& command : CGridCommands)
        {
            SCOPED_TRACE(std::string(command.Name) + (complete ? ", complete row" : ", row typed in part"));
            DropSubject();
            MakeSubject();
            std::vector<std::string> expected = Subject.Rows();
            command.Expect(expected, GetParam().TypedRow);
            std::vector<std::string> expectedInFile = Subject.FileRows(FileName);
            command.Expect(expectedInFile, GetParam().TypedRow);

            TypeWithoutReturn(complete ? typed : std::vector<std::string>(typed.begin(), typed.end() - 1));
            command.Run(Grid(), typed);
            QApplication::processEvents();
            if (!complete)
            {
                PressKey(Grid(), Qt::Key_Tab);
                TypeText(Grid(), typed.back().c_str());
            }
            Save();
            EXPECT_EQ(Subject.Rows(), expected);
            EXPECT_EQ(Subject.FileRows(FileName), expectedInFile);
        }
}

// Quit in the main window, chosen while a window that never lost the focus holds a row typed
// without Return (as a close from the taskbar or a logout comes), takes the row into the document
// first and then asks before it goes; a row typed in part is asked about as well. No keeps the
// program running with the row. The program quit without a question, and the row was gone.
TEST_P(TypedRows, QuitTakesTheRowBeingTypedAndAsksBeforeItGoes)
{
    const std::vector<std::string>& typed = GetParam().Typed;
    std::unique_ptr<TDlgMain> main(TDlgBase::CreateForm<TDlgMain>());
    main->show();
    for (const bool complete : {true, false})
    {
        SCOPED_TRACE(complete ? "complete row" : "row typed in part");
        DropSubject();
        MakeSubject();
        std::vector<std::string> expected = Subject.Rows();
        if (complete)
            expected.push_back(GetParam().TypedRow);
        TypeWithoutReturn(complete ? typed : std::vector<std::string>(typed.begin(), typed.end() - 1));

        const std::size_t calls = Dialogs->Calls().size();
        Dialogs->AnswerButton(QMessageBox::No);
        // The command, not a click: the main window need not get the focus first.
        Trigger(*main, "ActQuit");
        EXPECT_EQ(Subject.Rows(), expected) << "the row is taken before anything is asked";
        // Whether a list that is no document of a file (the calculations window's) counts as
        // unsaved once the row is in it is that window's own question.
        if (complete && Subject.Document == nullptr)
        {
            main->show();
            continue;
        }
        ASSERT_EQ(Dialogs->Calls().size(), calls + 1) << "Quit asks";
        EXPECT_TRUE(
            Dialogs->Calls().back().Text.endsWith(QStringLiteral("\n\nSollen die Änderungen verworfen werden?")))
            << "the question names the window first";
        EXPECT_TRUE(main->isVisible()) << "No keeps the program running";
        EXPECT_TRUE(Subject.Grid->window()->isVisible());
        if (complete)
            EXPECT_TRUE(Unsaved());
    }
}

// A row typed into the grid is not in the document yet: the window shows "* " while it is typed,
// as it does once the row is in the document, and not when the typing was undone. The eigenvalue
// window showed it only after Save or Close had been tried.
TEST_P(TypedRows, ARowBeingTypedShowsTheUnsavedMark)
{
    const auto marked = [this] { return Subject.Window->windowTitle().startsWith(QStringLiteral("* ")); };
    ASSERT_FALSE(marked());
    ClickCell(Grid(), Grid().FixedCols(), NewRowLine());
    TypeText(Grid(), GetParam().Typed.front().c_str());
    EXPECT_TRUE(marked()) << Subject.Window->windowTitle().toStdString();
    EXPECT_EQ(Subject.Window->UnsavedMarker(), QStringLiteral("* "));
    PressKey(Grid(), Qt::Key_Escape);
    EXPECT_FALSE(marked()) << "the typing undone";

    // A stored row changed in a cell, until the change is taken and saved.
    ClickCell(Grid(), Grid().FixedCols(), 2);
    ClickCell(Grid(), Grid().FixedCols(), 2);
    // A value every first column takes and no second row holds.
    TypeText(Grid(), "7");
    EXPECT_TRUE(marked());
    Save();
    EXPECT_FALSE(marked());
}

// Keys on the first cell of a new-row line typed in part, the cell then holding ATyped and the
// cursor on it; afterwards the cell is to hold ATyped still.
struct TEscapeCase
{
    const char* Name;
    void (*Keys)(TDrawGrid& AGrid);
};

const TEscapeCase CEscapeCases[] = {
    // F2 in the editor that typing opened begins the edit Escape gives up. The cell was left empty.
    {"F2InTheEditorTypingOpened",
     [](TDrawGrid& AGrid)
     {
         PressKey(AGrid, Qt::Key_F2);
         PressKey(AGrid, Qt::Key_Escape);
     }},
    {"F2InTheEditorTypingOpenedThenTypingOn",
     [](TDrawGrid& AGrid)
     {
         PressKey(AGrid, Qt::Key_F2);
         TypeText(AGrid, "5");
         PressKey(AGrid, Qt::Key_Escape);
     }},
    {"F2OnTheCellComeBackTo",
     [](TDrawGrid& AGrid)
     {
         PressKey(AGrid, Qt::Key_Return);
         PressKey(AGrid, Qt::Key_Left);
         PressKey(AGrid, Qt::Key_F2);
         TypeText(AGrid, "5");
         PressKey(AGrid, Qt::Key_Escape);
     }},
    // Without an editor Escape is no key of the grid's: nothing changes.
    {"EscapeWithoutAnEditor",
     [](TDrawGrid& AGrid)
     {
         PressKey(AGrid, Qt::Key_Return);
         PressKey(AGrid, Qt::Key_Left);
         PressKey(AGrid, Qt::Key_Escape);
     }},
};

// Escape gives up only the edit begun last, by F2 or by the first key typed into a cell: on a
// new-row line typed in part what was typed before stays, and the row is finished and saved; on a
// stored row, in either notation, the stored value stays to the last digit and nothing counts as
// unsaved.
TEST_P(TypedRows, EscapeGivesUpOnlyTheEditBegunLast)
{
    const std::vector<std::string>& typed = GetParam().Typed;
    const int firstCol = Grid().FixedCols();
    for (const TEscapeCase& c : CEscapeCases)
    {
        SCOPED_TRACE(c.Name);
        DropSubject();
        MakeSubject();
        std::vector<std::string> expected = Subject.Rows();
        expected.push_back(GetParam().TypedRow);

        TypeWithoutReturn({typed.front()});
        c.Keys(Grid());
        EXPECT_EQ(std::make_pair(Grid().Col(), Grid().Row()), std::make_pair(firstCol, NewRowLine()));
        EXPECT_EQ(Grid().Editor(), nullptr);
        EXPECT_EQ(CellText(Grid(), firstCol, NewRowLine()), typed.front()) << "what was typed before stays";
        EXPECT_TRUE(Subject.Window->isVisible());
        for (std::size_t i = 1; i < typed.size(); ++i)
        {
            PressKey(Grid(), Qt::Key_Tab);
            TypeText(Grid(), typed[i].c_str());
        }
        Save();
        EXPECT_EQ(Subject.Rows(), expected);
    }

    for (const bool german : {true, false})
    {
        SCOPED_TRACE(german ? "German notation" : "English notation");
        const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
        DropSubject();
        MakeSubject();
        const std::vector<std::string> stored = Subject.Rows();
        const QByteArray bytes = ReadFile(FileName);
        const std::string shown = CellText(Grid(), firstCol, 1);

        ClickCell(Grid(), firstCol, 1);
        PressKey(Grid(), Qt::Key_F2);
        ASSERT_NE(Grid().Editor(), nullptr);
        TypeText(Grid(), "7");
        PressKey(Grid(), Qt::Key_Escape);
        EXPECT_EQ(CellText(Grid(), firstCol, 1), shown);
        EXPECT_FALSE(Grid().HoldsTypedInput());
        EXPECT_FALSE(Subject.Window->windowTitle().startsWith(QStringLiteral("* ")));
        ClickCell(Grid(), firstCol, 2);
        EXPECT_EQ(Subject.Rows(), stored);
        EXPECT_FALSE(Unsaved());
        Save();
        EXPECT_EQ(ReadFile(FileName), bytes);
    }
}

// A row typed in part stays typed when the user chooses another list or a node without rows, as
// through a command of the grid: it waits below the rows shown next and is finished there, and the
// window counts it as unsaved meanwhile. Choosing another list emptied the grid's input: the
// typing was gone without a word.
TEST(TypedRowOnAnotherNode, StaysTypedWhenAnotherListOrNodeIsChosen)
{
    TScriptedDialogs dialogs;
    std::unique_ptr<TDlgPlotLinearev3> window(TDlgBase::CreateForm<TDlgPlotLinearev3>());
    TPlotInfoRichtungsdatenv3& document = *window->PlotInfo();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TTVMRichtungsdaten& tree = *window->TreeViewManager();
    const auto addList = [&](const char* AAction)
    {
        tree.SetFocusedNode(document.Daten());
        Trigger(*window, AAction);
        return dynamic_cast<TRDLinearListNode*>(document.Daten()->Nodes(document.Daten()->Count() - 1));
    };
    TRDLinearListNode* planes = addList("ActPlaneAdd");
    TRDLinearListNode* lines = addList("ActLinearAdd");
    ASSERT_NE(planes, nullptr);
    ASSERT_NE(lines, nullptr);
    document.SetDataIsUnsavedAndSignal(false);
    auto& grid = *window->findChild<TDrawGrid*>("edData");
    const auto marked = [&] { return window->windowTitle().startsWith(QStringLiteral("* ")); };

    tree.SetFocusedNode(planes);
    ClickCell(grid, grid.FixedCols(), 1);
    TypeText(grid, "7");
    for (TRDBaseNode* node : std::initializer_list<TRDBaseNode*>{lines, document.Daten(), planes})
    {
        tree.SetFocusedNode(node);
        QApplication::processEvents();
        EXPECT_TRUE(grid.HoldsTypedInput());
        EXPECT_TRUE(marked());
        if (node != document.Daten())
            EXPECT_EQ(CellText(grid, grid.FixedCols(), 1), "7") << "the row stays typed below the rows";
    }
    EXPECT_EQ(planes->GetDataCount(), 0);
    EXPECT_EQ(lines->GetDataCount(), 0);

    PressKey(grid, Qt::Key_Tab);
    TypeText(grid, "20");
    PressKey(grid, Qt::Key_Return);
    ASSERT_EQ(planes->GetDataCount(), 1);
    EXPECT_EQ(LinearRows(*planes, 1), std::vector<std::string>{"7 20"});
    EXPECT_EQ(lines->GetDataCount(), 0);
    EXPECT_FALSE(grid.HoldsTypedInput());

    // Discarded with the data, it does not come back.
    TypeText(grid, "8");
    tree.SetFocusedNode(document.Daten());
    dialogs->AnswerButton(QMessageBox::Yes);
    Trigger(*window, "ActNew");
    EXPECT_FALSE(grid.HoldsTypedInput());
    document.SetDataIsUnsavedAndSignal(false);
}

INSTANTIATE_TEST_SUITE_P(Grids, TypedRows, testing::ValuesIn(CGrids),
                         [](const testing::TestParamInfo<TGridCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
