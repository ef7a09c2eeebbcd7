// Feeds arbitrary bytes to the version-1 reader. A damaged file must end in an exception of the
// program's hierarchy, never crash, hang or allocate by a count from the file. Whatever was read,
// completely or up to an error, must save as a ".od" file that loads and saves to the same bytes.

#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "RichtungsdatenFuzz.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    static TPlotInfoRichtungsdatenv3 document;
    static TPlotInfoRichtungsdatenv3 scratch;
    QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    try
    {
        TPlotInfoRichtungsDatenV1Neu(&document).LoadFromStream(buffer);
    }
    catch (const Exception&)
    {
        // What was read up to the error stays, and must save like any document.
    }
    if (!SavesToAFixedPoint(document, scratch))
        std::abort();
    return 0;
}
