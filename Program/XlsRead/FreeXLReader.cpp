// ".xls" (BIFF2 to BIFF8) through FreeXL, which reads a file by its path, one sheet at a time.

#include "FreeXLReader.h"

#include "Model/Spreadsheet/Workbook.h"

#include <freexl.h>

#include <exception>
#include <new>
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
        // A failed open has freed what FreeXL began (closing that handle frees it twice), or
        // left it behind: either way it is not closed here. The reader runs in a process of its
        // own that ends right after.
        const int Code = freexl_open(APath.c_str(), &FHandle);
        if (Code != FREEXL_OK)
        {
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

void ReadSheet(const void* AHandle, TXlsStreamWriter& AStream)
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
            switch (Value.type)
            {
            case FREEXL_CELL_INT:
                AStream.Number(Row, Col, Value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                AStream.Number(Row, Col, Value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                AStream.Text(Row, Col, Value.value.text_value ? Value.value.text_value : "");
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                AStream.Text(Row, Col, IsoDateTime(Value.value.text_value));
                break;
            default:
                break;
            }
        }
}
} // namespace

void ReadXlsFile(const std::string& APath, TXlsStreamWriter& AStream)
{
    TFreeXLHandle Handle(APath);
    unsigned int Password = 0;
    Check(freexl_get_info(Handle.Get(), FREEXL_BIFF_PASSWORD, &Password));
    if (Password == FREEXL_BIFF_OBFUSCATED)
        throw ESpreadsheet("die Datei ist verschlüsselt");
    unsigned int SheetCount = 0;
    Check(freexl_get_info(Handle.Get(), FREEXL_BIFF_SHEET_COUNT, &SheetCount));
    for (unsigned int I = 0; I < SheetCount; ++I)
    {
        const auto Index = static_cast<unsigned short>(I);
        const char* Name = nullptr;
        Check(freexl_get_worksheet_name(Handle.Get(), Index, &Name));
        AStream.Sheet(Name ? Name : "");
        Check(freexl_select_active_worksheet(Handle.Get(), Index));
        ReadSheet(Handle.Get(), AStream);
    }
    AStream.End();
}

void WriteXlsStream(const std::string& APath, TXlsStreamWriter& AStream)
{
    try
    {
        ReadXlsFile(APath, AStream);
    }
    catch (const std::bad_alloc&)
    {
        AStream.Failure("zu wenig Speicher");
    }
    catch (const std::exception& E)
    {
        AStream.Failure(E.what());
    }
}
