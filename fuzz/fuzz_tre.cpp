// Feeds arbitrary bytes to the version-1 reader, into a fresh document. A damaged file must end in
// an exception of the program's hierarchy and leave the document as it was, never crash, hang or
// allocate by a count from the file. What was read must save as a ".od" file that loads and saves
// to the same bytes.

#include "DocumentFuzz.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TPlotInfoRichtungsdatenv3 document;
    QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    if (LoadsOrKeepsTheDocument(document, [&] { TPlotInfoRichtungsDatenV1Neu(&document).LoadFromStream(buffer); }))
        RequireSavesToAFixedPoint(document);
    return 0;
}
