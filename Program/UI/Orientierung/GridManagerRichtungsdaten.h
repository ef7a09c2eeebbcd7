#pragma once

// The grid of the orientation-data window bound to the line or plane list focused in the tree:
// one row per orientation with azimuth and dip exactly as the list holds them and a delete button. Values are
// edited in place, a new pair typed into the new-row line is appended, and a table-editor
// selection dropped on the grid is imported into the list (with Ctrl: appended).

#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "UI/Base/GridManagerLinearValues.h"

// Column 0 "Azimut" and column 1 "Fallwinkel" (English "Trend" and "Plunge"), right-aligned, and
// the delete button column "Entfernen"; no fixed column.
void SetupRichtungsdatenGridColumns(TDrawGrid& AGrid);
// The titles in the current language, for a list of lines or of planes: a plane is given by its
// "Fallrichtung" and "Fallwinkel" (English "Dip direction" and "Dip").
void TranslateRichtungsdatenGridTitles(TDrawGrid& AGrid, bool APlanes);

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

    // The titles follow the kind of list shown.
    void DoUpdateDataSource(TObject* ADataSource) override;
    bool ShowsPlanes() const;
};
