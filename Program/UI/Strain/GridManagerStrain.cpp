#include "GridManagerStrain.h"

#include "Mathematik/Translate.h"

void SetupSwitchableListGridColumns(TDrawGrid& AGrid, int ANumberWidth, int AActiveWidth)
{
    AGrid.SetFixedCols(0);
    AGrid.SetColumns({
        TGridColumn{{}, taCenter, cbsAuto, ANumberWidth},
        TGridColumn{{}, taCenter, cbsCheckboxColumn, AActiveWidth},
        TGridColumn{{}, taCenter, cbsButtonColumn, 64},
    });
    AGrid.SetColumnWidestText(0, "9999");
    TranslateSwitchableListGridTitles(AGrid);
}

void TranslateSwitchableListGridTitles(TDrawGrid& AGrid)
{
    AGrid.SetColumnTitle(0, Tr("TGridManagerStrain", "Nr"));
    AGrid.SetColumnTitle(1, Tr("TGridManagerStrain", "Aktiv"));
    AGrid.SetColumnTitle(2, Tr("TGridManagerStrain", "Entfernen"));
}
