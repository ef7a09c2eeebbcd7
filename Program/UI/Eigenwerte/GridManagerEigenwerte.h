#pragma once

// The two grids of the eigenvalue window. The eigenvalue grid lists every drawn configuration of
// a document with its number, name and three eigenvalues, read only; selecting a row broadcasts
// its configuration. The value grid edits azimuth and dip of the values of the focused line or
// plane set, with a delete button per row; a table-editor selection dropped on it is imported
// (with Ctrl: appended).

#include "Model/Orientierung/NodesEigenwerte.h"
#include "UI/Base/GridManagerLinearValues.h"

#include <QFont>

#include <string>
#include <unordered_map>

class QWidget;

// Tells the user that ACount values were rounded on their way into a set (TEVDataNode::AsKept);
// nothing for 0.
void TellRoundedToWholeDegrees(QWidget* AParent, int ACount);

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
    // The width of each name measured, in the font they were measured in.
    std::unordered_map<std::string, int> FNameWidths;
    QFont FNameWidthsFont;
};

struct TEVDataAccess
{
    static int Count(const TEVDataNode& ANode) { return ANode.GetCount(); }
    static void Add(TEVDataNode& ANode, const TLinear& AValue) { ANode.Add(AValue); }
    static void Delete(TEVDataNode& ANode, int AIndex) { ANode.Delete(AIndex); }
    // A set keeps an orientation outside its quantities, counted and shown red (TEVDataNode::AsKept).
    static constexpr bool CKeepsOutside = true;
};

class TGridManagerEigenwerteData : public TGridManagerLinearValues<TEVDataNode, TEVDataAccess>
{
public:
    // The value grid draws its focused cell as selected.
    explicit TGridManagerEigenwerteData(TDrawGrid* AGrid);

    const char* ClassName() const override { return "TGridManagerEigenwerteData"; }

    // The titles follow the kind of set shown.
    void DoUpdateDataSource(TObject* ADataSource) override;
    bool ShowsPlanes() const;

protected:
    // A typed value the set rounded to whole degrees is told, as for a paste.
    void Typed(const TLinear& AValue) override;
    // Imported, and the user told of what was rounded.
    void ImportDropped(const TDataImportContainer& ATable, bool AAppend) override;
};
