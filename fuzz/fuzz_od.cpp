// Feeds arbitrary bytes to a fresh orientation-data document as a ".od" file. A damaged file must
// end in an exception of the program's hierarchy and leave the document as it was, never crash,
// hang or allocate by a count from the file; a file that loads must save, load and save to the
// same bytes.

#include "DocumentFuzz.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TPlotInfoRichtungsdatenv3 document;
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    if (LoadsOrKeepsTheDocument(document, [&] { document.LoadFromBytes(input); }))
        RequireSavesToAFixedPoint(document);
    return 0;
}
