// Feeds arbitrary bytes to the Panozzo document's ".pan" reader. A damaged file must end in an
// exception of the program's hierarchy with the document left empty, never in a crash, a hang or
// a huge allocation; a file that loads must answer its lookups and save, load and save to the
// same bytes.

#include "Model/Strain/PlotInfoPanozzo.h"


#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TPlotInfoPanozzo document;
    try
    {
        document.LoadFromBytes(input);
    }
    catch (const Exception&)
    {
        if (document.GetCount() != 0 || document.BaseAngleInDeg() != 0)
            std::abort();
        return 0;
    }
    document.IndexOf(TPoint{3, 4});
    document.GetThetaInDeg();
    document.CreateDataImportContainer(TFormatSettings{});
    const QByteArray first = document.SaveToBytes();
    TPlotInfoPanozzo reloaded;
    reloaded.LoadFromBytes(first);
    if (reloaded.SaveToBytes() != first)
        std::abort();
    return 0;
}
