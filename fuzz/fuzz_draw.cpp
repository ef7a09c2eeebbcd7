// Loads arbitrary bytes into a fresh document as an ".od", ".tre" or ".ewd" file (the first byte
// chooses) and draws whatever loaded, on a raster canvas and as SVG, the way the windows draw it.
// Drawing a document that the program accepted must never crash, hang or overflow; a file it
// refused must leave the document as it was.

#include "DocumentFuzz.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Orientierung/DiagrammEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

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
    const std::uint8_t selector = AData[0];
    QByteArray bytes(reinterpret_cast<const char*>(AData + 1), qsizetype(ASize - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool monochrome = (selector & 0x10) != 0;
    if (selector % 3 == 2)
    {
        TPlotInfoEigenwerte eigenwerte;
        if (LoadsOrKeepsTheDocument(eigenwerte, [&] { eigenwerte.LoadFromStream(buffer); }))
            DrawEigenwerte(eigenwerte, monochrome);
        return 0;
    }
    TPlotInfoRichtungsdatenv3 richtungsdaten;
    const bool loaded =
        LoadsOrKeepsTheDocument(richtungsdaten,
                                [&]
                                {
                                    if (selector % 3 == 0)
                                        richtungsdaten.LoadFromStream(buffer);
                                    else
                                        TPlotInfoRichtungsDatenV1Neu(&richtungsdaten).LoadFromStream(buffer);
                                });
    if (loaded)
        DrawRichtungsdaten(richtungsdaten, monochrome);
    return 0;
}
