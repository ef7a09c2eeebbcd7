// Loads arbitrary bytes as an ".od", ".tre" or ".ewd" file (the first byte chooses) and draws
// whatever loaded, on a raster canvas and as SVG, the way the windows draw it. Drawing a document
// that the program accepted must never crash, hang or overflow.

#include "Model/Base/DiagrammRenderer.h"
#include "Model/Orientierung/DiagrammEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "RichtungsdatenFuzz.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

// Small pictures: the drawing code runs the same, only faster.
constexpr int CWidth = 160;
constexpr int CHeight = 140;

// The checked layers of the checked roots, in the window's order.
void AddRenderItems(TDiagrammRenderer& ARenderer, const TRDListNode& AList)
{
    for (int i = 0; i < AList.Count(); ++i)
    {
        TRDBaseNode* child = AList.Nodes(i);
        if (!child->GetChecked())
            continue;
        if (auto* item = dynamic_cast<TRDRenderItemNode*>(child))
            ARenderer.AddRenderItem(item->RI());
        else if (auto* list = dynamic_cast<TRDListNode*>(child))
            AddRenderItems(ARenderer, *list);
    }
}

void Draw(TDiagrammBase& ADiagramm, bool AMonochrome)
{
    const TDisplayKind kind = AMonochrome ? dkMonochrome : dkColor;
    (void)ADiagramm.CreateImage(CWidth, CHeight, kind);
    (void)ADiagramm.CreateSVGDocument(CWidth, CHeight, kind);
}

void DrawRichtungsdaten(TPlotInfoRichtungsdatenv3& ADocument, bool AMonochrome)
{
    TDiagrammRenderer renderer(ADocument.Projector());
    for (const TRDListNode* root : std::initializer_list<const TRDListNode*>{
             ADocument.Diagramm(), ADocument.Statistik(), ADocument.Isolinien(), ADocument.Daten()})
        if (root->GetChecked())
            AddRenderItems(renderer, *root);
    Draw(renderer, AMonochrome);
}

void DrawEigenwerte(TPlotInfoEigenwerte& ADocument, bool AMonochrome)
{
    TDiagrammWoodcock woodcock(&ADocument);
    Draw(woodcock, AMonochrome);
    TDiagrammWoodcockNaylor naylor(&ADocument);
    Draw(naylor, AMonochrome);
    TDiagrammVollmer vollmer(&ADocument);
    Draw(vollmer, AMonochrome);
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
    if (ASize < 1)
        return 0;
    static TPlotInfoRichtungsdatenv3 richtungsdaten;
    static TPlotInfoEigenwerte eigenwerte;
    const std::uint8_t selector = AData[0];
    QByteArray bytes(reinterpret_cast<const char*>(AData + 1), qsizetype(ASize - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool monochrome = (selector & 0x10) != 0;
    try
    {
        switch (selector % 3)
        {
        case 0:
            richtungsdaten.LoadFromStream(buffer);
            break;
        case 1:
            TPlotInfoRichtungsDatenV1Neu(&richtungsdaten).LoadFromStream(buffer);
            break;
        default:
            eigenwerte.LoadFromStream(buffer);
            break;
        }
    }
    catch (const Exception&)
    {
        // A failed ".tre" keeps what it read: that must draw as well.
        if (selector % 3 != 1)
            return 0;
    }
    if (selector % 3 == 2)
        DrawEigenwerte(eigenwerte, monochrome);
    else
        DrawRichtungsdaten(richtungsdaten, monochrome);
    return 0;
}
