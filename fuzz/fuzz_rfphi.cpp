// Feeds arbitrary bytes to the Rf/phi document's ".rfphi" reader. A damaged file must end in an
// exception of the program's hierarchy with the document left as it was, never in a crash, a hang or
// a huge allocation; a file that loads must keep its group list in step with its rows, answer
// every statistic, and save, load and save to the same bytes.

#include "DocumentFuzz.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TPlotInfoRfPhi document;
    if (!LoadsOrKeepsTheDocument(document, [&] { document.LoadFromBytes(input); }))
    {
        // Computed from the rows, not saved: the bytes alone would not show them left behind.
        if (document.GetCountGruppen() != 0 || document.GetCountRiLines() != 0)
            std::abort();
        return 0;
    }
    std::int32_t counted = 0;
    for (std::int32_t i = 0; i < document.GetCountGruppen(); ++i)
        counted += document.GetGruppenRefCount(i);
    if (counted != document.GetCount())
        std::abort();
    document.GetSymmetrieIndexCalc();
    document.GetChiSquaredRs();
    document.GetEstimationLine().GetLine();
    for (std::int32_t i = 0; i < document.GetCountRiLines(); ++i)
        document.GetRiLineArray(i);

    RequireSavesToAFixedPoint(document);
    return 0;
}
