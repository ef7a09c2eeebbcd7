// The reading of the ".xls" helper vlt-xlsread, in this process: FreeXL on the bytes as a file,
// the stream the helper would send, and the program's reading of that stream into a workbook,
// which must never find the stream broken. fuzz_xls goes through the helper as the program does,
// a process started for every file. FreeXL itself carries no coverage hooks (a Debian library):
// the fuzzer is guided by our side of the reading, and the sanitizers see what FreeXL does
// through the C library (copies, string functions, iconv, allocations).
//
// FreeXL crashes on damaged files within the first few inputs, which is why the program runs it
// in the helper: fuzz/fuzz_xlsread.options lets the fuzzer go on past such crashes and keep them.
// A crash input whose stack has no FreeXL frame is a fault of ours; one in FreeXL belongs with
// the helper's regression files (tests/fixtures/spreadsheet) only when the program mishandles it.

#include "FreeXLReader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
// FreeXL reads only by path: the input goes into a file in memory, rewritten for every run.
class TMemoryFile
{
public:
    TMemoryFile() : FDescriptor(memfd_create("workbook.xls", 0))
    {
        if (FDescriptor < 0)
            std::abort();
        FPath = "/proc/self/fd/" + std::to_string(FDescriptor);
    }

    const std::string& Hold(const std::uint8_t* AData, std::size_t ASize)
    {
        if (ftruncate(FDescriptor, 0) != 0 ||
            (ASize > 0 && pwrite(FDescriptor, AData, ASize, 0) != static_cast<ssize_t>(ASize)))
            std::abort();
        return FPath;
    }

private:
    int FDescriptor;
    std::string FPath;
};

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    static TMemoryFile File;
    std::string Stream;
    TXlsStreamWriter Writer([&](std::string_view APiece) { Stream.append(APiece); });
    WriteXlsStream(File.Hold(AData, ASize), Writer);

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
