// The ".xlsx" reader (liborcus, with our pass for inline strings).

#include "SpreadsheetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    return FuzzSpreadsheet(AData, ASize, sfXlsx);
}
