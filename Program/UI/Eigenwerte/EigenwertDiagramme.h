#pragma once

// Makes the three eigenvalue diagrams for the window in a unit of their own: the diagram headers
// and the grid headers each bring their own text-alignment type, which cannot meet in one unit.

#include "Mathematik/Object.h"

#include <memory>

class TDiagrammBase;
class TPlotInfoEigenwerte;

struct TEigenwertDiagramm
{
    std::unique_ptr<TObject> Owner;
    TDiagrammBase* Diagramm = nullptr;
};

// 0 Woodcock, 1 Vollmer, 2 Woodcock-Naylor, over the document.
TEigenwertDiagramm CreateEigenwertDiagramm(int AKind, TPlotInfoEigenwerte* APlotInfo);
