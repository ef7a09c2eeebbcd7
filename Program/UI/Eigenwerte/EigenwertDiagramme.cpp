/*
 * Picks the concrete diagram class by its tab number and returns it as an owning TObject pointer
 * together with a plain TDiagrammBase pointer to the same object, so the caller never needs the
 * concrete type; another number throws.
 */
#include "EigenwertDiagramme.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Orientierung/DiagrammEigenwerte.h"

namespace
{

template <class T> TEigenwertDiagramm Make(TPlotInfoEigenwerte* APlotInfo)
{
    auto diagramm = std::make_unique<T>(APlotInfo);
    // Taken while the type is still T: after the move only a TObject pointer is left.
    TDiagrammBase* base = diagramm.get();
    return {std::move(diagramm), base};
}

} // namespace

TEigenwertDiagramm CreateEigenwertDiagramm(int AKind, TPlotInfoEigenwerte* APlotInfo)
{
    switch (AKind)
    {
    case 0:
        return Make<TDiagrammWoodcock>(APlotInfo);
    case 1:
        return Make<TDiagrammVollmer>(APlotInfo);
    case 2:
        return Make<TDiagrammWoodcockNaylor>(APlotInfo);
    default:
        throw Exception(Format("Unerwartete Diagrammart %d", {AKind}));
    }
}
