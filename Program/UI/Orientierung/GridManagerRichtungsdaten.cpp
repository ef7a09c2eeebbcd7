/*
 * Sets up the three grid columns for orientations and keeps their titles in step with the kind of
 * list shown, lines or planes.
 */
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
    // The widest expected texts: a minus sign with three digits here, two digits for the dip.
    AGrid.SetColumnWidestText(CColLinearAzimut, "-360");
    AGrid.SetColumnWidestText(CColLinearFallwinkel, "90");
    TranslateRichtungsdatenGridTitles(AGrid, false);
}

void TranslateRichtungsdatenGridTitles(TDrawGrid& AGrid, bool APlanes)
{
    AGrid.SetColumnTitle(CColLinearAzimut, APlanes ? Tr("PlaneGrid", "Fallrichtung") : Tr("LineGrid", "Azimut"));
    AGrid.SetColumnTitle(CColLinearFallwinkel, APlanes ? Tr("PlaneGrid", "Fallwinkel") : Tr("LineGrid", "Fallwinkel"));
    AGrid.SetColumnTitle(CColLinearDelete, Tr("MyResourceStrings", "Entfernen"));
}

void TGridManagerRichtungsdaten::DoUpdateDataSource(TObject* ADataSource)
{
    // The base class goes first, because ShowsPlanes reads the data node that this call binds.
    TGridManagerLinearValues::DoUpdateDataSource(ADataSource);
    TranslateRichtungsdatenGridTitles(*Grid(), ShowsPlanes());
}

bool TGridManagerRichtungsdaten::ShowsPlanes() const
{
    // Without a data node the cast yields nullptr, so the titles for lines are used.
    return dynamic_cast<const TRDPlaneNode*>(DataNode()) != nullptr;
}
