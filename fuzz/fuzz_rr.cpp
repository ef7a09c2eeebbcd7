// Feeds arbitrary bytes to the rose document as a ".rr" file of either version. A damaged file
// must end in an exception of the program's hierarchy and leave the document empty, never crash,
// hang or allocate by a count from the file; a file that loads must save, load and save to the
// same bytes.

#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    // Documents are reused: every load starts from a reset.
    static TPlotInfoRichtungsRose2 document;
    static TPlotInfoRichtungsRose2 scratch;
    try
    {
        document.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
    }
    catch (const Exception&)
    {
        if (document.Angles().GetCount() != 0 || document.Mode() != rmAngles || document.DataIsUnsaved() ||
            document.Richtungsrose().TotalWeight() != 0)
            std::abort();
        return 0;
    }
    const QByteArray first = document.SaveToBytes();
    scratch.LoadFromBytes(first);
    if (scratch.SaveToBytes() != first)
        std::abort();
    return 0;
}
