// The reading of the ".xls" helper vlt-xlsread, in this process: the bytes as a compound file (or,
// when they are none, as a workbook stream of records, so that the fuzzer reaches the record
// reading without first having to keep a compound file whole), the stream the helper would send,
// and the program's reading of that stream into a workbook, which must never find the stream
// broken. fuzz_xls goes through the helper as the program does, a process started for every file.

#include "BiffReader.h"
#include "XlsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
// What the program says of a stream that is not a whole workbook.
std::string BrokenStreamMessage()
{
    try
    {
        XlsStreamBroken();
    }
    catch (const ESpreadsheet& E)
    {
        return E.what();
    }
}

constexpr std::string_view CCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string_view Bytes(reinterpret_cast<const char*>(AData), ASize);
    std::string Stream;
    TXlsStreamWriter Writer([&](std::string_view APiece) { Stream.append(APiece); });
    WriteOrFail(Writer,
                [&]
                {
                    if (Bytes.substr(0, CCompoundFileMagic.size()) == CCompoundFileMagic)
                        ReadXlsBytes(Bytes, Writer);
                    else
                        ReadBiffWorkbook(Bytes, Writer);
                });

    TWorkbook Workbook;
    Workbook.RemoveAllSheets();
    TXlsStreamReader Reader(Workbook, 1000000);
    try
    {
        Reader.Feed(Stream);
        Reader.Finish();
    }
    catch (const ESpreadsheet& E)
    {
        // The helper's stream, whatever the file, is one that the program reads to its end: a
        // workbook, a failure with the helper's reason, or more cells than the budget.
        static const std::string Broken = BrokenStreamMessage();
        if (E.what() == Broken)
            std::abort();
    }
    return 0;
}
