// Feeds arbitrary bytes to the orientation-data document as a ".od" file. A damaged file must end
// in an exception of the program's hierarchy and leave the document empty, never crash, hang or
// allocate by a count from the file; a file that loads must save, load and save to the same bytes.

#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "RichtungsdatenFuzz.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    // Documents are reused: every load starts from a reset.
    static TPlotInfoRichtungsdatenv3 document;
    static TPlotInfoRichtungsdatenv3 scratch;
    try
    {
        LoadRichtungsdaten(document, QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
    }
    catch (const Exception&)
    {
        if (document.Daten()->Count() != 0 || document.DataIsUnsaved())
            std::abort();
        return 0;
    }
    if (!SavesToAFixedPoint(document, scratch))
        std::abort();
    return 0;
}
