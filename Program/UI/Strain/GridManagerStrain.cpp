/*
 * Builds the three-column grid that the switchable lists share; the titles have their own
 * function, so a change of language can set them again without touching widths or column kinds.
 */
#include "GridManagerStrain.h"

#include "Mathematik/Translate.h"

void SetupSwitchableListGridColumns(TDrawGrid& AGrid, int ANumberWidth, int AActiveWidth)
{
    AGrid.SetFixedCols(0);
    // The order is fixed: TGridManagerSwitchableList tests columns 0, 1 and 2 by number.
    AGrid.SetColumns({
        // The number is no input.
        TGridColumn{{}, taCenter, cbsAuto, ANumberWidth, true},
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
