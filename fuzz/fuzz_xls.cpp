// The ".xls" reader (FreeXL, through a temporary file).

#include "SpreadsheetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    return FuzzSpreadsheet(AData, ASize, sfXls);
}
