// The ".ods" reader on workbooks whose parts (content, manifest, styles) are mutated inside a
// valid archive.

#include "ArchiveMutator.h"
#include "SpreadsheetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    return FuzzSpreadsheet(AData, ASize, sfOds);
}
