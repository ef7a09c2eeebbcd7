#pragma once

// The grid of the orientation-data window bound to the line or plane list focused in the tree:
// one row per orientation with azimuth and dip in whole degrees and a delete button. Values are
// edited in place, a new pair typed into the new-row line is appended, and a table-editor
// selection dropped on the grid is imported into the list (with Ctrl: appended).

#include "UI/Base/GridManagerBase.h"

class TRDLinearListNode;

// Column 0 "Azimut" and column 1 "Fallwinkel", right-aligned, and the delete button column
// "Entfernen"; no fixed column. Called again after a language switch, it renews the titles.
void SetupRichtungsdatenGridColumns(TDrawGrid& AGrid);
void TranslateRichtungsdatenGridTitles(TDrawGrid& AGrid);

class TGridManagerRichtungsdaten : public TGridManagerBase
{
public:
    // Editable columns 0 and 1, a TGridInputLinear buffer and the drop rule for tables.
    explicit TGridManagerRichtungsdaten(TDrawGrid* AGrid);

    const char* ClassName() const override { return "TGridManagerRichtungsdaten"; }

    // The shown list; nullptr when the data source is no line or plane list.
    TRDLinearListNode* DataNode() const { return FDataNode; }

    // Only a line or plane list can be edited.
    bool DataSourceIsEditable(TObject* ADataSource) const override;
    // Azimuth below 0 or from 360 on, dip outside 0 .. 90: the cell turns red.
    void SetupCanvas(TCanvas& ACanvas, int ARow, int ACol) override;
    // The stored angles rounded to whole degrees ("%.0f").
    std::string GetAsText(int ADataRow, int ADataCol) const override;
    int GetDataCount() const override;
    // The delete column removes its row.
    void ButtonClick(int ADataCol, int ADataRow) override;
    // The typed column, as a whole number, replaces that angle of the stored orientation.
    void UpdateData(int ADataRow, int ADataCol) override;
    void AppendData() override;
    void DoUpdateDataSource(TObject* ADataSource) override;

    // The drop rule for a table-editor selection: accepted while a list is shown.
    bool DropOnGridQuery(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget, TDropMode ADropMode);
    void DropOnGrid(const TDDIBase& ADragDropMessage, const TDragDropObject& ADropTarget);

private:
    void MyLoadInput(TGridInputBase* AGridInput, int ADataRow);
    TGridInputLinear& Input() const;

    TRDLinearListNode* FDataNode = nullptr;
};
