#include "Model/Spreadsheet/Workbook.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

TEST(Workbook, NewWorkbookHasOneEmptySheetNamedTabelle1)
{
    TWorkbook Workbook;
    ASSERT_EQ(Workbook.SheetCount(), 1);
    EXPECT_EQ(Workbook.Sheet(0).Name(), "Tabelle1");
    EXPECT_EQ(Workbook.CellCount(), 0u);
    EXPECT_THROW(Workbook.Sheet(1), ESpreadsheet);
    Workbook.AddSheet("Zwei").WriteNumber(0, 0, 1);
    Workbook.Reset();
    ASSERT_EQ(Workbook.SheetCount(), 1);
    EXPECT_EQ(Workbook.CellCount(), 0u);
}

TEST(Workbook, CellsAreSparseUpToTheLastRowAndColumn)
{
    TWorksheet Sheet("S");
    Sheet.WriteNumber(CSheetRowCount - 1, CSheetColCount - 1, 2.5);
    Sheet.WriteText(3, 1, "Quarz");
    EXPECT_EQ(Sheet.CellCount(), 2u);
    EXPECT_EQ(Sheet.UsedRowCount(), CSheetRowCount);
    EXPECT_EQ(Sheet.UsedColCount(), CSheetColCount);
    EXPECT_EQ(Sheet.GetKind(3, 1), ckText);
    EXPECT_EQ(Sheet.GetKind(3, 2), ckEmpty);
    EXPECT_EQ(Sheet.FindCell(CSheetRowCount, 0), nullptr);
    EXPECT_EQ(Sheet.FindCell(-1, 0), nullptr);
    for (const auto& [Row, Col] : {std::pair{-1, 0}, {0, -1}, {CSheetRowCount, 0}, {0, CSheetColCount}})
    {
        EXPECT_THROW(Sheet.WriteNumber(Row, Col, 1), ESpreadsheet) << Row << "," << Col;
        EXPECT_THROW(Sheet.WriteText(Row, Col, "x"), ESpreadsheet) << Row << "," << Col;
    }

    // Removing the far cell shrinks the used range to what is left.
    Sheet.ClearCell(CSheetRowCount - 1, CSheetColCount - 1);
    EXPECT_EQ(Sheet.UsedRowCount(), 4);
    EXPECT_EQ(Sheet.UsedColCount(), 2);
    // An empty text empties the cell.
    Sheet.WriteText(3, 1, "");
    EXPECT_EQ(Sheet.CellCount(), 0u);
    EXPECT_EQ(Sheet.UsedRowCount(), 0);
    EXPECT_EQ(Sheet.UsedColCount(), 0);
}

TEST(Workbook, WritingReplacesTheCellOfEitherKind)
{
    TWorksheet Sheet("S");
    Sheet.WriteText(0, 0, "alt");
    Sheet.WriteNumber(0, 0, 7);
    ASSERT_NE(Sheet.FindCell(0, 0), nullptr);
    EXPECT_EQ(Sheet.FindCell(0, 0)->Kind, ckNumber);
    EXPECT_EQ(Sheet.FindCell(0, 0)->Text, "");
    Sheet.WriteText(0, 0, "neu");
    EXPECT_EQ(Sheet.FindCell(0, 0)->Kind, ckText);
    EXPECT_EQ(Sheet.FindCell(0, 0)->Text, "neu");
    EXPECT_EQ(Sheet.CellCount(), 1u);
}

TEST(Workbook, CellAsTextFollowsTheNotationGiven)
{
    TWorksheet Sheet("S");
    Sheet.WriteNumber(0, 0, 1234.5);
    Sheet.WriteNumber(0, 1, 0.1 + 0.2);
    Sheet.WriteText(0, 2, "1.5");
    const TFormatSettings German{',', '.'};
    EXPECT_EQ(Sheet.CellAsText(0, 0, German), "1234,5");
    EXPECT_EQ(Sheet.CellAsText(0, 0, DefaultFormatSettings()), "1234.5");
    EXPECT_EQ(Sheet.CellAsText(0, 1, DefaultFormatSettings()), "0.3");
    EXPECT_EQ(Sheet.CellAsText(0, 2, German), "1.5"); // a text stays as typed
    EXPECT_EQ(Sheet.CellAsText(5, 5, German), "");
}

TEST(Workbook, SortedCellsGoRowAfterRowFromLeftToRight)
{
    TWorksheet Sheet("S");
    Sheet.WriteNumber(2, 0, 1);
    Sheet.WriteNumber(0, 5, 2);
    Sheet.WriteText(0, 1, "drei");
    Sheet.WriteNumber(1, CSheetColCount - 1, 4);
    // A row given from right to left keeps room at its front, which is no cell.
    Sheet.WriteNumber(3, 9, 5);
    Sheet.WriteNumber(3, 8, 6);
    const std::vector<TPlacedCell> Cells = Sheet.SortedCells();
    const std::vector<std::pair<int, int>> Expected{{0, 1}, {0, 5}, {1, CSheetColCount - 1}, {2, 0}, {3, 8}, {3, 9}};
    ASSERT_EQ(Cells.size(), Expected.size());
    for (std::size_t I = 0; I < Expected.size(); ++I)
    {
        EXPECT_EQ(Cells[I].Position.Row, Expected[I].first) << I;
        EXPECT_EQ(Cells[I].Position.Col, Expected[I].second) << I;
        EXPECT_EQ(Cells[I].Cell, Sheet.FindCell(Expected[I].first, Expected[I].second)) << I;
    }
}

TEST(Workbook, ColumnLetters)
{
    const std::vector<std::pair<int, std::string>> Cases{
        {0, "A"},   {25, "Z"},   {26, "AA"},   {51, "AZ"},
        {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {CSheetColCount - 1, "XFD"}};
    for (const auto& [Col, Letters] : Cases)
        EXPECT_EQ(ColumnLetters(Col), Letters) << Col;
}

TEST(Workbook, CellsWrittenInAnyOrderAreFoundAndSurviveCopiesAndMoves)
{
    // Rows keep their cells ordered by column: cells arrive appended, inserted before others,
    // overwritten and cleared in between; a copy or a move keeps them, and the sheet moved from
    // is empty and usable.
    TWorksheet Sheet("S");
    for (const int Col : {5, 9, 1, 7, 3, 0, 9})
        Sheet.WriteNumber(4, Col, Col * 10.0);
    Sheet.WriteText(2, 8, "oben");
    Sheet.ClearCell(4, 7);
    Sheet.ClearCell(4, 6); // nothing there
    EXPECT_EQ(Sheet.CellCount(), 6u);
    for (const int Col : {0, 1, 3, 5, 9})
    {
        ASSERT_NE(Sheet.FindCell(4, Col), nullptr) << Col;
        EXPECT_EQ(Sheet.FindCell(4, Col)->Number, Col * 10.0) << Col;
    }
    EXPECT_EQ(Sheet.FindCell(4, 7), nullptr);
    EXPECT_EQ(Sheet.FindCell(4, 2), nullptr);

    TWorksheet Copy(Sheet);
    Sheet.WriteNumber(4, 1, -1); // the copy keeps its own cells
    EXPECT_EQ(Copy.FindCell(4, 1)->Number, 10.0);
    TWorksheet Moved(std::move(Copy));
    EXPECT_EQ(Moved.CellCount(), 6u);
    EXPECT_EQ(Moved.FindCell(2, 8)->Text, "oben");
    EXPECT_EQ(Copy.CellCount(), 0u); // NOLINT(bugprone-use-after-move): the moved-from sheet is empty
    Copy.WriteNumber(4, 1, 2);
    EXPECT_EQ(Copy.FindCell(4, 1)->Number, 2.0);
    EXPECT_EQ(Moved.FindCell(4, 1)->Number, 10.0);
    Moved = Sheet;
    EXPECT_EQ(Moved.FindCell(4, 1)->Number, -1.0);

    // Clearing the last cell of a row removes the row; writing there again works.
    for (const int Col : {0, 1, 3, 5, 9})
        Sheet.ClearCell(4, Col);
    EXPECT_EQ(Sheet.FindCell(4, 0), nullptr);
    EXPECT_EQ(Sheet.UsedRowCount(), 3);
    Sheet.WriteText(4, 2, "neu");
    EXPECT_EQ(Sheet.FindCell(4, 2)->Text, "neu");
    EXPECT_EQ(Sheet.CellCount(), 2u);
}

TEST(Workbook, ARowGivenInAnyOrderHoldsTheSameCellsAsOneGivenFromLeftToRight)
{
    // Each order writes the columns of row 3 as numbers (a column given twice keeps the second
    // value), then clears the columns given; the sheet must hold what the same writes from left to
    // right give, and take new cells at either end and in between afterwards.
    struct TCase
    {
        const char* Name;
        std::vector<int> Columns;
        std::vector<int> Cleared;
    };
    const std::vector<TCase> cases{
        {"right to left", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {}},
        {"right to left, far apart", {CSheetColCount - 1, 4000, 300, 20, 1}, {}},
        {"right to left, then the first ones cleared", {7, 6, 5, 4, 3, 2}, {2, 3, 4}},
        {"right to left, then all cleared", {5, 4, 3}, {3, 4, 5}},
        {"right to left with repeats", {6, 5, 6, 2, 5, 1, 1}, {}},
        {"outside in", {0, 9, 1, 8, 2, 7, 3, 6}, {8}},
        {"left to right after right to left", {4, 3, 2, 5, 6, 7}, {}},
        {"scattered", {13, 2, 40, 7, 0, 29, 3, 17, 8}, {7, 0}},
    };
    for (const TCase& c : cases)
    {
        TWorksheet Sheet("S");
        std::map<int, double> Expected;
        for (std::size_t I = 0; I < c.Columns.size(); ++I)
        {
            Sheet.WriteNumber(3, c.Columns[I], double(I));
            Expected[c.Columns[I]] = double(I);
        }
        for (const int Col : c.Cleared)
        {
            Sheet.ClearCell(3, Col);
            Expected.erase(Col);
        }
        const auto Check = [&](const std::string& AWhen)
        {
            EXPECT_EQ(Sheet.CellCount(), Expected.size()) << c.Name << AWhen;
            EXPECT_EQ(Sheet.UsedRowCount(), Expected.empty() ? 0 : 4) << c.Name << AWhen;
            EXPECT_EQ(Sheet.UsedColCount(), Expected.empty() ? 0 : Expected.rbegin()->first + 1) << c.Name << AWhen;
            std::vector<std::pair<int, int>> Positions;
            for (const TCellPosition& Position : Sheet.SortedPositions())
                Positions.emplace_back(Position.Row, Position.Col);
            std::vector<std::pair<int, int>> ExpectedPositions;
            for (const auto& [Col, Value] : Expected)
            {
                ExpectedPositions.emplace_back(3, Col);
                const TSpreadsheetCell* Cell = Sheet.FindCell(3, Col);
                ASSERT_NE(Cell, nullptr) << c.Name << AWhen << ", column " << Col;
                EXPECT_EQ(Cell->Number, Value) << c.Name << AWhen << ", column " << Col;
            }
            EXPECT_EQ(Positions, ExpectedPositions) << c.Name << AWhen;
            for (const int Col : {0, 1, 2, 4, 10, 50, CSheetColCount - 1})
                EXPECT_EQ(Sheet.FindCell(3, Col) != nullptr, Expected.count(Col) == 1) << c.Name << AWhen << Col;
            EXPECT_EQ(TWorksheet(Sheet).SortedPositions().size(), Expected.size()) << c.Name << AWhen;
        };
        Check("");
        for (const int Col : {50, 0, 2, 1, 10, 2})
        {
            Sheet.WriteText(3, Col, "neu");
            Expected[Col] = 0;
        }
        Check(", with new cells");
        for (const int Col : {50, 0, 2, 1, 10})
            EXPECT_EQ(Sheet.FindCell(3, Col)->Text, "neu") << c.Name;
    }
}

namespace
{
// Every cell of a sheet with its position, kind, number and text, row after row.
std::vector<std::tuple<int, int, int, double, std::string>> CellsOf(const TWorksheet& ASheet)
{
    std::vector<std::tuple<int, int, int, double, std::string>> Result;
    for (const TPlacedCell& Placed : ASheet.SortedCells())
        Result.emplace_back(Placed.Position.Row, Placed.Position.Col, Placed.Cell->Kind, Placed.Cell->Number,
                            Placed.Cell->Text);
    return Result;
}
} // namespace

TEST(Workbook, APutBlockLeavesWhatWritingItsCellsOneByOneLeaves)
{
    // Random sheets, some empty, some with rows given from right to left, take random blocks in
    // and around their cells, each cell of a block a text, a number or empty. The sheet must hold
    // what writing the block's cells one by one (an empty one clearing its cell) gives, tell
    // whether blocks hold cells as a look at each of their cells does, and go on taking cells in
    // the rows it took over.
    std::mt19937 Random(11);
    const auto Below = [&](int AEnd) { return std::uniform_int_distribution<int>(0, AEnd - 1)(Random); };
    const auto RandomCell = [&](int ARow, int ACol)
    {
        TSpreadsheetCell Cell;
        switch (Below(3))
        {
        case 0:
            Cell.Kind = ckNumber;
            Cell.Number = ARow * 100.0 + ACol + 0.5;
            break;
        case 1:
            Cell.Kind = ckText;
            Cell.Text = "t" + std::to_string(ARow) + "," + std::to_string(ACol) + "," + std::to_string(Below(9));
            break;
        default:
            break;
        }
        return Cell;
    };
    for (int Round = 0; Round < 400; ++Round)
    {
        SCOPED_TRACE(Round);
        TWorksheet Sheet("Blatt");
        const int Written = Round % 4 == 0 ? 0 : Below(120);
        for (int I = 0; I < Written; ++I)
        {
            const int Row = Below(24);
            // Rows written from right to left keep room at their front.
            for (int Col = Below(24); Col >= 0; Col -= 1 + Below(6))
                Sheet.WriteCell(Row, Col, RandomCell(Row, Col));
        }
        const int Top = Below(20);
        const int Left = Below(20);
        const int Rows = 1 + Below(8);
        const int Cols = 1 + Below(8);
        TWorksheet Expected(Sheet);
        TWorksheet Block("");
        for (int Row = Top + Rows - 1; Row >= Top; --Row)
            for (int Col = Left + Cols - 1; Col >= Left; --Col)
            {
                const TSpreadsheetCell Cell = RandomCell(Row, Col);
                Expected.WriteCell(Row, Col, Cell);
                if (Cell.Kind != ckEmpty)
                    Block.WriteCell(Row, Col, Cell);
            }
        Sheet.PutBlock(Top, Left, Rows, Cols, std::move(Block));
        EXPECT_EQ(CellsOf(Sheet), CellsOf(Expected));
        EXPECT_EQ(Sheet.CellCount(), Expected.CellCount());
        EXPECT_EQ(Sheet.UsedRowCount(), Expected.UsedRowCount());
        EXPECT_EQ(Sheet.UsedColCount(), Expected.UsedColCount());
        EXPECT_EQ(Sheet.Name(), "Blatt");
        for (int Probe = 0; Probe < 4; ++Probe)
        {
            const int ProbeTop = Below(26);
            const int ProbeLeft = Below(26);
            const int ProbeRows = 1 + Below(Probe == 0 ? 40 : 4);
            const int ProbeCols = 1 + Below(4);
            bool Filled = false;
            for (int Row = ProbeTop; Row < ProbeTop + ProbeRows; ++Row)
                for (int Col = ProbeLeft; Col < ProbeLeft + ProbeCols; ++Col)
                    Filled = Filled || Expected.FindCell(Row, Col) != nullptr;
            EXPECT_EQ(Sheet.HasCellsIn(ProbeTop, ProbeLeft, ProbeRows, ProbeCols), Filled);
        }
        for (int Row = Top; Row < Top + Rows; ++Row)
            for (const int Col : {0, Left, Left + Cols - 1, Left + Cols})
            {
                Sheet.WriteText(Row, Col, "neu");
                Expected.WriteText(Row, Col, "neu");
            }
        EXPECT_EQ(CellsOf(Sheet), CellsOf(Expected)) << "cells written into the rows taken over";
    }
    TWorksheet Sheet("S");
    EXPECT_THROW(Sheet.PutBlock(CSheetRowCount - 1, 0, 2, 1, TWorksheet("")), ESpreadsheet);
    EXPECT_THROW(Sheet.PutBlock(0, -1, 1, 1, TWorksheet("")), ESpreadsheet);
}
