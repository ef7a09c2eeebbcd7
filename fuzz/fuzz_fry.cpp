// Feeds arbitrary bytes to the Fry document's ".fry" reader. A damaged file must end in an
// exception of the program's hierarchy with the document left as it was, never in a crash, a hang or
// a huge allocation; a file that loads must answer its lookups and save, load and save to the
// same bytes. Inputs are kept small enough that the quadratic cloud stays cheap.

#include "DocumentFuzz.h"
#include "Model/Strain/PlotInfoFry.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize > 20000)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TPlotInfoFry document;
    if (!LoadsOrKeepsTheDocument(document, [&] { document.LoadFromBytes(input); }))
    {
        // Computed from the rows, not saved: the bytes alone would not show them left behind.
        if (document.GetFryPointCount() != 0)
            std::abort();
        return 0;
    }
    document.IndexOf(TPoint{3, 4});
    document.CreateDataImportContainer(TFormatSettings{});
    for (int k = -90; k < 90; ++k)
    {
        document.GetFryPlotMeans(k);
        document.GetUserEllipseMeans(k);
    }
    RequireSavesToAFixedPoint(document);
    return 0;
}
