// The ".ods" reader (liborcus).

#include "SpreadsheetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    return FuzzSpreadsheet(AData, ASize, sfOds);
}
