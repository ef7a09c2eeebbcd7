#pragma once

// The grid of the orientation-data window bound to the line or plane list focused in the tree:
// one row per orientation with azimuth and dip exactly as the list holds them and a delete button. Values are
// edited in place, a new pair typed into the new-row line is appended, and a table-editor
// selection dropped on the grid is imported into the list (with Ctrl: appended).

#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "UI/Base/GridManagerLinearValues.h"

// Column 0 "Azimut" and column 1 "Fallwinkel", right-aligned, and the delete button column
// "Entfernen"; no fixed column. Called again after a language switch, it renews the titles.
void SetupRichtungsdatenGridColumns(TDrawGrid& AGrid);
void TranslateRichtungsdatenGridTitles(TDrawGrid& AGrid);

struct TRDLinearListAccess
{
    static int Count(const TRDLinearListNode& ANode) { return ANode.GetDataCount(); }
    static void Add(TRDLinearListNode& ANode, const TLinear& AValue) { ANode.AddData(AValue); }
    static void Delete(TRDLinearListNode& ANode, int AIndex) { ANode.DeleteData(AIndex); }
    // A list keeps an orientation outside its quantities, counted and shown red, however it came.
    static constexpr bool CKeepsOutside = true;
};

class TGridManagerRichtungsdaten : public TGridManagerLinearValues<TRDLinearListNode, TRDLinearListAccess>
{
public:
    using TGridManagerLinearValues::TGridManagerLinearValues;

    const char* ClassName() const override { return "TGridManagerRichtungsdaten"; }
};
