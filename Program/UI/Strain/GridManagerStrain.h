#pragma once

// The outline list of the Panozzo window and the marker list of the Fry window: a read-only grid
// of three columns, the number of the row, a check box that switches the item on or off, and a
// button that deletes it. No row can be typed in.

#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "UI/Base/GridManagerBase.h"

#include <string>

// The grid's columns (number, active, delete), the titles set again at every translation.
void SetupSwitchableListGridColumns(TDrawGrid& AGrid, int ANumberWidth, int AActiveWidth);
void TranslateSwitchableListGridTitles(TDrawGrid& AGrid);

// Both lists have the same form: TDocument offers GetCount, GetActive, SetActive and Delete.
template <class TDocument> class TGridManagerSwitchableList : public TGridManagerBase
{
public:
    explicit TGridManagerSwitchableList(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
    {
        SetGridInput(std::make_unique<TGridInputNone>());
    }

    TDocument* PlotInfo() const { return FPlotInfo; }

    void DoUpdateDataSource(TObject* ADataSource) override
    {
        TGridManagerBase::DoUpdateDataSource(ADataSource);
        FPlotInfo = dynamic_cast<TDocument*>(ADataSource);
    }
    int GetDataCount() const override
    {
        return FPlotInfo != nullptr ? FPlotInfo->GetCount() : TGridManagerBase::GetDataCount();
    }
    std::string GetAsText(int ADataRow, int ADataCol) const override
    {
        std::string result = TGridManagerBase::GetAsText(ADataRow, ADataCol);
        if (HasItem(ADataRow))
            result = ADataCol == 0 ? std::to_string(ADataRow + 1) : std::string();
        return result;
    }
    TCheckBoxState GetChecked(int ADataRow, int ADataCol) const override
    {
        if (ADataCol == 1 && HasItem(ADataRow))
            return FPlotInfo->GetActive(ADataRow) ? cbChecked : cbUnchecked;
        return TGridManagerBase::GetChecked(ADataRow, ADataCol);
    }
    void SetChecked(int ADataRow, int ADataCol, bool ANewValue) override
    {
        TGridManagerBase::SetChecked(ADataRow, ADataCol, ANewValue);
        if (ADataCol == 1 && HasItem(ADataRow))
            FPlotInfo->SetActive(ADataRow, ANewValue);
    }
    void ButtonClick(int ADataCol, int ADataRow) override
    {
        TGridManagerBase::ButtonClick(ADataCol, ADataRow);
        if (ADataCol == 2 && HasItem(ADataRow))
            FPlotInfo->Delete(ADataRow);
    }

private:
    bool HasItem(int ADataRow) const
    {
        return FPlotInfo != nullptr && ADataRow >= 0 && ADataRow < FPlotInfo->GetCount();
    }

    TDocument* FPlotInfo = nullptr;
};

class TGridManagerPanozzo : public TGridManagerSwitchableList<TPlotInfoPanozzo>
{
public:
    using TGridManagerSwitchableList::TGridManagerSwitchableList;
    const char* ClassName() const override { return "TGridManagerPanozzo"; }
};

class TGridManagerFry : public TGridManagerSwitchableList<TPlotInfoFry>
{
public:
    using TGridManagerSwitchableList::TGridManagerSwitchableList;
    const char* ClassName() const override { return "TGridManagerFry"; }
};
