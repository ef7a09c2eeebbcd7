// The ".xlsx" reader on workbooks whose parts (sheets, shared strings, workbook, relationships,
// content types) are mutated inside a valid archive. Whatever it reads is UTF-8, sheet names and
// texts, and must also survive our own writer: the copy reads back with every cell as it was, of
// the same value type but where the save says the file holds its text, or the save refuses the
// workbook.

#include "ArchiveMutator.h"
#include "SpreadsheetFuzz.h"

#include "Model/Spreadsheet/SpreadsheetAdapters.h"

#include <cmath>

namespace
{
bool IsUtf8(std::string AText)
{
    return !MendUtf8(AText);
}

void ExpectUtf8(const TWorkbook& AWorkbook)
{
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
    {
        const TWorksheet& Sheet = AWorkbook.Sheet(I);
        if (!IsUtf8(Sheet.Name()))
            std::abort();
        for (const TCellPosition& P : Sheet.SortedPositions())
            if (!IsUtf8(Sheet.FindCell(P.Row, P.Col)->Text))
                std::abort();
    }
}

void ExpectSameCells(const TWorkbook& ACopy, const TWorkbook& AOriginal)
{
    if (ACopy.SheetCount() != AOriginal.SheetCount())
        std::abort();
    for (int I = 0; I < AOriginal.SheetCount(); ++I)
    {
        const TWorksheet& Sheet = AOriginal.Sheet(I);
        if (ACopy.Sheet(I).CellCount() != Sheet.CellCount())
            std::abort();
        for (const TCellPosition& P : Sheet.SortedPositions())
        {
            const TSpreadsheetCell& Cell = *Sheet.FindCell(P.Row, P.Col);
            const TSpreadsheetCell* Copy = ACopy.Sheet(I).FindCell(P.Row, P.Col);
            // Non-finite numbers are written as their text.
            const bool Same = Copy && Copy->Type == Cell.Type &&
                              (Cell.Kind == ckNumber && std::isfinite(Cell.Number)
                                   ? Copy->Kind == ckNumber && Copy->Number == Cell.Number
                                   : Copy->Kind == ckText &&
                                         Copy->Text == (Cell.Kind == ckNumber ? FloatToStr(Cell.Number) : Cell.Text));
            if (!Same)
                std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    constexpr std::size_t CBudget = 1000000;
    TWorkbook Workbook;
    try
    {
        Workbook = WorkbookFromBytes(std::string_view(reinterpret_cast<const char*>(AData), ASize), sfXlsx,
                                     QStringLiteral("fuzz"), CBudget);
        if (Workbook.SheetCount() < 1)
            std::abort();
    }
    catch (const ESpreadsheet&)
    {
        return 0;
    }
    ExpectUtf8(Workbook);
    QByteArray Bytes;
    TSavedChanges Changes;
    try
    {
        Bytes = XlsxWorkbookBytes(Workbook, &Changes);
    }
    catch (const ESpreadsheet&)
    {
        return 0;
    }
    Changes.ApplyTo(Workbook);
    ExpectSameCells(WorkbookFromBytes(std::string_view(Bytes.constData(), std::size_t(Bytes.size())), sfXlsx,
                                      QStringLiteral("copy"), CBudget),
                    Workbook);
    return 0;
}
