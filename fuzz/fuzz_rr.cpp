// Feeds arbitrary bytes to a fresh rose document as a ".rr" file of either version. A damaged file
// must end in an exception of the program's hierarchy and leave the document as it was, never
// crash, hang or allocate by a count from the file; a file that loads must save, load and save to
// the same bytes.

#include "DocumentFuzz.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TPlotInfoRichtungsRose2 document;
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    if (!LoadsOrKeepsTheDocument(document, [&] { document.LoadFromBytes(input); }))
    {
        // The rose is computed from the values, not saved: it must be the empty document's again.
        if (document.Richtungsrose().TotalWeight() != 0)
            std::abort();
        return 0;
    }
    RequireSavesToAFixedPoint(document);
    return 0;
}
