// Feeds arbitrary bytes to the fault-slip document as a ".hd" file. A damaged file must end in an
// exception of the program's hierarchy and leave the document empty, never crash or hang; a file
// that loads must save, load and save to the same bytes.

#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace
{
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    // Documents are reused: every load starts from a reset.
    static TPlotInfoHarnischDaten document;
    static TPlotInfoHarnischDaten scratch;
    try
    {
        document.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
    }
    catch (const Exception&)
    {
        if (document.Locations().Count() != 0 || document.DataIsUnsaved() || document.SelectedLocation() != -1)
            std::abort();
        return 0;
    }
    const QByteArray first = document.SaveToBytes();
    scratch.LoadFromBytes(first);
    if (scratch.SaveToBytes() != first)
        std::abort();
    return 0;
}
