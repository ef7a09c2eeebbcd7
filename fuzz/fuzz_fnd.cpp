// Feeds arbitrary bytes to a fresh Flinn/Nadai document's ".fnd" reader and draws what loaded. A
// damaged file must end in an exception of the program's hierarchy with the document left as it was,
// never in a crash, a hang or a huge allocation; a file that loads must draw both diagrams on a
// raster and as SVG, and save, load and save to the same bytes.

#include "DocumentFuzz.h"
#include "Model/Strain/DiagrammFlinnNadai.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace
{

// Small pictures: the drawing code runs the same, only faster.
constexpr int CSize = 130;

void Draw(TDiagrammBase& ADiagramm)
{
    (void)ADiagramm.CreateImage(CSize, CSize, dkColor);
    (void)ADiagramm.CreateSVGDocument(CSize, CSize, dkMonochrome);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    // Fonts and raster painting need a GUI application; no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*AArgc, *AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TPlotInfoFlinnHsue document;
    if (!LoadsOrKeepsTheDocument(document, [&] { document.LoadFromBytes(input); }))
        return 0;
    TDiagrammFlinn flinn(&document);
    TDiagrammNadai nadai(&document);
    Draw(flinn);
    Draw(nadai);
    document.CreateExportData();
    RequireSavesToAFixedPoint(document);
    return 0;
}
