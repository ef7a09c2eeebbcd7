#pragma once

// The two grids of the eigenvalue window. The eigenvalue grid lists every drawn configuration of
// a document with its number, name and three eigenvalues, read only; selecting a row broadcasts
// its configuration. The value grid edits azimuth and dip of the values of the focused line or
// plane set, with a delete button per row; a table-editor selection dropped on it is imported
// (with Ctrl: appended).

#include "UI/Base/GridManagerBase.h"

class TEVDataNode;

// Columns "Nr", "Name", "E1", "E2", "E3", centred, no fixed column; called again after a language
// switch, it renews the titles.
void SetupEigenwertGridColumns(TDrawGrid& AGrid);
class TPlotInfoEigenwerte;

class TGridManagerEigenwerteWerte : public TGridManagerBase
{
public:
    explicit TGridManagerEigenwerteWerte(TDrawGrid* AGrid);

    const char* ClassName() const override { return "TGridManagerEigenwerteWerte"; }

    // The document whose drawn configurations are listed; nullptr when the data source is none.
    TPlotInfoEigenwerte* RenderConfigs() const { return FPlotInfo; }

    void DoUpdateDataSource(TObject* ADataSource) override;
    int GetDataCount() const override;
    // "Nr" (row + 1), name, then smallest, middle and largest eigenvalue as "%.2f".
    std::string GetAsText(int ADataRow, int ADataCol) const override;
    // The configuration of the row; nullptr outside the list.
    TObject* GetElement(int ADataIndex) const override;

private:
    TPlotInfoEigenwerte* FPlotInfo = nullptr;
};

class TGridManagerEigenwerteData : public TGridManagerBase
{
public:
    // Editable columns 0 and 1, a TGridInputLinear buffer and the drop rule for tables.
    explicit TGridManagerEigenwerteData(TDrawGrid* AGrid);

    const char* ClassName() const override { return "TGridManagerEigenwerteData"; }

    TEVDataNode* DataNode() const { return FDataNode; }

    bool DataSourceIsEditable(TObject* ADataSource) const override;
    void DoUpdateDataSource(TObject* ADataSource) override;
    int GetDataCount() const override;
    std::string GetAsText(int ADataRow, int ADataCol) const override;
    // Azimuth outside [0, 360) or dip outside [0, 90]: the cell turns red.
    void SetupCanvas(TCanvas& ACanvas, int ARow, int ACol) override;
    // The delete column removes its row.
    void ButtonClick(int ADataCol, int ADataRow) override;
    // The typed column, as a whole number, replaces that angle of the stored value; a row that
    // shows no value is left alone.
    void UpdateData(int ADataRow, int ADataCol) override;
    void AppendData() override;

private:
    void MyLoadInput(TGridInputBase* AGridInput, int ADataRow);
    TGridInputLinear& Input() const;
    bool HasRow(int ADataRow) const;

    TEVDataNode* FDataNode = nullptr;
};
