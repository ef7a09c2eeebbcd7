#pragma once

// The grids of the calculations window: lists A and B and the result list as azimuth and dip as
// the lists hold them (lists A and B with a delete button per row; the result list read only), and the
// point triplets as nine coordinates in the user's number notation with a delete button. A
// table-editor selection dropped on an editable grid is imported into its list (with Ctrl:
// appended); the read-only result grid refuses drops, since the next calculation would overwrite
// whatever was dropped there.

#include "Model/Calculator/ListsWithNotifications.h"
#include "UI/Base/GridManagerLinearValues.h"

#include <array>
#include <string>

struct TLinearListAccess
{
    static int Count(const TLinearListWithNotifications& AList) { return AList.Count(); }
    static void Add(TLinearListWithNotifications& AList, const TLinear& AValue) { AList.Add(AValue); }
    static void Delete(TLinearListWithNotifications& AList, int AIndex) { AList.Delete(AIndex); }
    // A Strixel file cannot hold an orientation outside its quantities: the lists refuse them.
    static constexpr bool CKeepsOutside = false;
};

class TGridManagerLinearList : public TGridManagerLinearValues<TLinearListWithNotifications, TLinearListAccess>
{
public:
    TGridManagerLinearList(TDrawGrid* AGrid, bool AIsEditable);

    const char* ClassName() const override { return "TGridManagerLinearList"; }

    TLinearListWithNotifications* List() const { return DataNode(); }
};

// The row of nine coordinates being typed: point 1 is A, point 2 is B, point 3 is C; grid column
// k is A.x, A.y, A.z, B.x, ... C.z.
class TGridInputVectorTriplet : public TGridInputBase
{
public:
    const char* ClassName() const override { return "TGridInputVectorTriplet"; }

    // Columns other than 0 .. 8 are ignored, and read as empty.
    void SetData(int ACol, const std::string& AValue) override;
    std::string GetData(int ACol) const override;
    void SetCheck(int, bool) override {}
    bool GetCheck(int) const override { return false; }
    bool IsCompleteEmpty() const override;
    // A number in the user's notation.
    bool IsInputValid(int ACol) const override;
    bool IsCompleteInputValid() const override;
    void SetToDefaults() override;
    void Clear() override;
    std::string InputRule(int ACol) const override;

private:
    std::array<std::string, 9> FTexts;
};

class TGridManagerVectorTriplet : public TGridManagerBase
{
public:
    static constexpr int CColDelete = 9;

    explicit TGridManagerVectorTriplet(TDrawGrid* AGrid);

    const char* ClassName() const override { return "TGridManagerVectorTriplet"; }

    TVectorTripletList* List() const { return FList; }

    bool DataSourceIsEditable(TObject* ADataSource) const override;
    void DoUpdateDataSource(TObject* ADataSource) override;
    int GetDataCount() const override;
    // The coordinate in the user's notation.
    std::string GetAsText(int ADataRow, int ADataCol) const override;
    void ButtonClick(int ADataCol, int ADataRow) override;
    void UpdateData(int ADataRow, int ADataCol) override;
    void AppendData() override;

private:
    bool HasRow(int ADataRow) const { return FList != nullptr && ADataRow >= 0 && ADataRow < FList->Count(); }
    void LoadInput(TGridInputBase* AGridInput, int ADataRow);
    double Typed(int ACol) const;

    TVectorTripletList* FList = nullptr;
};
