#include "GridManagerRichtungsdaten.h"

#include "Mathematik/Translate.h"

void SetupRichtungsdatenGridColumns(TDrawGrid& AGrid)
{
    AGrid.SetFixedCols(0);
    AGrid.SetColumns({
        TGridColumn{{}, taRightJustify, cbsAuto, 80},
        TGridColumn{{}, taRightJustify, cbsAuto, 80},
        TGridColumn{{}, taLeftJustify, cbsButtonColumn, 80},
    });
    AGrid.SetColumnWidestText(CColLinearAzimut, "-360");
    AGrid.SetColumnWidestText(CColLinearFallwinkel, "90");
    TranslateRichtungsdatenGridTitles(AGrid);
}

void TranslateRichtungsdatenGridTitles(TDrawGrid& AGrid)
{
    AGrid.SetColumnTitle(CColLinearAzimut, Tr("MyResourceStrings", "Azimut"));
    AGrid.SetColumnTitle(CColLinearFallwinkel, Tr("MyResourceStrings", "Fallwinkel"));
    AGrid.SetColumnTitle(CColLinearDelete, Tr("MyResourceStrings", "Entfernen"));
}
