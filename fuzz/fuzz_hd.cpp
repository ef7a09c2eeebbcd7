// Feeds arbitrary bytes to a fresh fault-slip document as a ".hd" file. A damaged file must end in
// an exception of the program's hierarchy and leave the document as it was, never crash or hang;
// a file that loads must save, load and save to the same bytes.

#include "DocumentFuzz.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TPlotInfoHarnischDaten document;
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    if (!LoadsOrKeepsTheDocument(document, [&] { document.LoadFromBytes(input); }))
    {
        // The selection is no part of the file: the bytes alone would not show one left behind.
        if (document.SelectedLocation() != -1)
            std::abort();
        return 0;
    }
    RequireSavesToAFixedPoint(document);
    return 0;
}
