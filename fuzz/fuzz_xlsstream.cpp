// The stream the .xls helper sends, read as the program reads it: in pieces as they arrive. A
// stream that is not a whole workbook must end in ESpreadsheet, never in a crash, a hang or an
// allocation by a length it claims.

#include "Model/Spreadsheet/XlsStream.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string_view Bytes(reinterpret_cast<const char*>(AData), ASize);
    TWorkbook Workbook;
    Workbook.RemoveAllSheets();
    TXlsStreamReader Reader(Workbook, 100000);
    try
    {
        // Pieces of growing size, so that records are cut at every kind of place.
        std::size_t Piece = 1;
        for (std::size_t At = 0; At < Bytes.size(); At += Piece, Piece = Piece * 2 + 1)
            Reader.Feed(Bytes.substr(At, Piece));
        Reader.Finish();
    }
    catch (const ESpreadsheet&)
    {
    }
    return 0;
}
