// Feeds arbitrary bytes to the Panozzo document's ".pan" reader. A damaged file must end in an
// exception of the program's hierarchy with the document left as it was, never in a crash, a hang or
// a huge allocation; a file that loads must answer its lookups and save, load and save to the
// same bytes.

#include "DocumentFuzz.h"
#include "Model/Strain/PlotInfoPanozzo.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TPlotInfoPanozzo document;
    if (!LoadsOrKeepsTheDocument(document, [&] { document.LoadFromBytes(input); }))
        return 0;
    document.IndexOf(TPoint{3, 4});
    document.GetThetaInDeg();
    document.CreateDataImportContainer(TFormatSettings{});
    RequireSavesToAFixedPoint(document);
    return 0;
}
