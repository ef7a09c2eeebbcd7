// ".xls" (BIFF2 to BIFF8) through FreeXL, which reads a file by its path, one sheet at a time.

#include "SpreadsheetAdapters.h"

#include <freexl.h>

#include <string>

namespace
{
// The German reason for one of FreeXL's negative result codes.
std::string FreeXLReason(int ACode)
{
    switch (ACode)
    {
    case FREEXL_FILE_NOT_FOUND:
        return "Datei nicht gefunden";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "zu wenig Speicher";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return "unbekannte Zeichenkodierung";
    default:
        return Format("keine gültige Excel-Datei (Fehler %d)", {std::int64_t(ACode)});
    }
}

void Check(int ACode)
{
    if (ACode != FREEXL_OK)
        throw ESpreadsheet(FreeXLReason(ACode));
}

// FreeXL gives dates as "YYYY-MM-DD", times as "HH:MM:SS" and both as "YYYY-MM-DD HH:MM:SS";
// the workbook keeps all dates and times in ISO form, with "T" between date and time.
std::string IsoDateTime(const char* AText)
{
    std::string Result = AText ? AText : "";
    if (Result.size() > 10 && Result[10] == ' ')
        Result[10] = 'T';
    return Result;
}

class TFreeXLHandle
{
public:
    explicit TFreeXLHandle(const std::string& APath)
    {
        // FreeXL may have begun a workbook when its open fails, and expects it closed then too;
        // the destructor does not run for a constructor that throws.
        const int Code = freexl_open(APath.c_str(), &FHandle);
        if (Code != FREEXL_OK)
        {
            if (FHandle)
                freexl_close(FHandle);
            FHandle = nullptr;
            Check(Code);
        }
    }
    ~TFreeXLHandle()
    {
        if (FHandle)
            freexl_close(FHandle);
    }
    TFreeXLHandle(const TFreeXLHandle&) = delete;
    TFreeXLHandle& operator=(const TFreeXLHandle&) = delete;

    const void* Get() const { return FHandle; }

private:
    const void* FHandle = nullptr;
};

void ReadSheet(const void* AHandle, TWorksheet& ASheet, TCellBudget& ABudget)
{
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    Check(freexl_worksheet_dimensions(AHandle, &Rows, &Cols));
    if (Rows > static_cast<unsigned int>(CSheetRowCount) || Cols > static_cast<unsigned int>(CSheetColCount))
        throw ESpreadsheet("Tabellenblatt zu groß");
    for (unsigned int Row = 0; Row < Rows; ++Row)
        for (unsigned short Col = 0; Col < Cols; ++Col)
        {
            FreeXL_CellValue Value;
            Check(freexl_get_cell_value(AHandle, Row, Col, &Value));
            const int R = static_cast<int>(Row);
            switch (Value.type)
            {
            case FREEXL_CELL_INT:
                ABudget.Spend();
                ASheet.WriteNumber(R, Col, Value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                ABudget.Spend();
                ASheet.WriteNumber(R, Col, Value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                ABudget.Spend();
                ASheet.WriteText(R, Col, Value.value.text_value ? Value.value.text_value : "");
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                ABudget.Spend();
                ASheet.WriteText(R, Col, IsoDateTime(Value.value.text_value));
                break;
            default:
                break;
            }
        }
}
} // namespace

void ReadXlsWorkbook(const std::string& APath, TWorkbook& AWorkbook, std::size_t ACellBudget)
{
    TFreeXLHandle Handle(APath);
    unsigned int Password = 0;
    Check(freexl_get_info(Handle.Get(), FREEXL_BIFF_PASSWORD, &Password));
    if (Password == FREEXL_BIFF_OBFUSCATED)
        throw ESpreadsheet("die Datei ist verschlüsselt");
    unsigned int SheetCount = 0;
    Check(freexl_get_info(Handle.Get(), FREEXL_BIFF_SHEET_COUNT, &SheetCount));
    TCellBudget Budget(ACellBudget);
    for (unsigned int I = 0; I < SheetCount; ++I)
    {
        const auto Index = static_cast<unsigned short>(I);
        const char* Name = nullptr;
        Check(freexl_get_worksheet_name(Handle.Get(), Index, &Name));
        Budget.Spend();
        TWorksheet& Sheet = AWorkbook.AddSheet(Name ? Name : "");
        Check(freexl_select_active_worksheet(Handle.Get(), Index));
        ReadSheet(Handle.Get(), Sheet, Budget);
    }
}
