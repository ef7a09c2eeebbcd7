#pragma once

// A grid bound to a list node of orientations: one row per value with azimuth and dip in whole
// degrees and a delete button. Values are edited in place, a pair typed into the new-row line is
// appended, and a table-editor selection dropped on the grid is imported into the list (with
// Ctrl: appended; without, rows the list holds go only as the window's question lets them). The orientation-data and
// the eigenvalue windows show their lists this way; the node classes differ only in how they count, append and delete,
// which TAccess supplies:
//     static int Count(const TNode&); static void Add(TNode&, const TLinear&);
//     static void Delete(TNode&, int).

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DragDrop.h"
#include "UI/Base/GridManagerBase.h"

constexpr int CColLinearAzimut = 0;
constexpr int CColLinearFallwinkel = 1;
constexpr int CColLinearDelete = 2;

template <class TNode, class TAccess> class TGridManagerLinearValues : public TGridManagerBase
{
public:
    // Editable columns 0 and 1, a TGridInputLinear buffer and the drop rule for tables.
    explicit TGridManagerLinearValues(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
    {
        auto input = std::make_unique<TGridInputLinear>();
        input->SetOnLoadInput([this](TGridInputBase* AGridInput, int ADataRow) { LoadInput(AGridInput, ADataRow); });
        SetGridInput(std::move(input));
        SetFirstEditableColumn(CColLinearAzimut);
        SetLastEditableColumn(CColLinearFallwinkel);
        SetEditable(true);
        DragDropManager().AddRule(
            TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
            [this](const TDDIBase& AMessage, const TDragDropObject& ATarget) { DropOnGrid(AMessage, ATarget); },
            [this](const TDDIBase& AMessage, const TDragDropObject& ATarget, TDropMode AMode)
            { return DropOnGridQuery(AMessage, ATarget, AMode); });
    }

    // The shown list; nullptr when the data source is no list of this kind.
    TNode* DataNode() const { return FDataNode; }

    // Only a list of this kind can be edited.
    bool DataSourceIsEditable(TObject* ADataSource) const override
    {
        return dynamic_cast<TNode*>(ADataSource) != nullptr;
    }

    void DoUpdateDataSource(TObject* ADataSource) override
    {
        TGridManagerBase::DoUpdateDataSource(ADataSource);
        FDataNode = dynamic_cast<TNode*>(ADataSource);
    }

    int GetDataCount() const override
    {
        return FDataNode != nullptr ? TAccess::Count(*FDataNode) : TGridManagerBase::GetDataCount();
    }

    // The stored angles in whole degrees (AngleText).
    std::string GetAsText(int ADataRow, int ADataCol) const override
    {
        if (ADataRow < 0)
            return {};
        if (HasRow(ADataRow) && (ADataCol == CColLinearAzimut || ADataCol == CColLinearFallwinkel))
        {
            const TLinear value = FDataNode->GetData(ADataRow);
            return AngleText(ADataCol == CColLinearAzimut ? value.Alpha() : value.Phi());
        }
        return TGridManagerBase::GetAsText(ADataRow, ADataCol);
    }

    // Azimuth below 0 or from 360 on, dip outside 0 .. 90: the cell turns red.
    void SetupCanvas(TCanvas& ACanvas, int ARow, int ACol) override
    {
        TGridManagerBase::SetupCanvas(ACanvas, ARow, ACol);
        if (!HasRow(ARow - 1))
            return;
        const TLinear value = FDataNode->GetData(ARow - 1);
        if ((ACol == CColLinearAzimut && (value.Alpha() < 0 || value.Alpha() >= 360)) ||
            (ACol == CColLinearFallwinkel && (value.Phi() < 0 || value.Phi() > 90)))
            ACanvas.Brush.Color = CInvalidCellColor;
    }

    // The delete column removes its row.
    void ButtonClick(int ADataCol, int ADataRow) override
    {
        TGridManagerBase::ButtonClick(ADataCol, ADataRow);
        if (ADataCol != CColLinearDelete || !HasRow(ADataRow))
            return;
        TAccess::Delete(*FDataNode, ADataRow);
        Input().SetToDefaults();
    }

    // The typed column, as a whole number, replaces that angle of the stored orientation; a row
    // that shows no value is left alone.
    void UpdateData(int ADataRow, int ADataCol) override
    {
        TGridManagerBase::UpdateData(ADataRow, ADataCol);
        if (!HasRow(ADataRow))
            return;
        const TLinear stored = FDataNode->GetData(ADataRow);
        TLinear value = stored;
        if (ADataCol == CColLinearAzimut)
            value = TLinear::Create(double(StrToInt(Input().Azimut())), stored.Phi());
        else if (ADataCol == CColLinearFallwinkel)
            value = TLinear::Create(stored.Alpha(), double(StrToInt(Input().Dip())));
        FDataNode->SetData(ADataRow, value);
    }

    void AppendData() override
    {
        TGridManagerBase::AppendData();
        if (FDataNode != nullptr)
            TAccess::Add(*FDataNode,
                         TLinear::Create(double(StrToInt(Input().Azimut())), double(StrToInt(Input().Dip()))));
    }

    // The drop rule for a table-editor selection: accepted while a list is shown in an editable
    // grid (a read-only grid shows what something else computes, which would overwrite a drop).
    bool DropOnGridQuery(const TDDIBase& ADragDropMessage, const TDragDropObject&, TDropMode)
    {
        return Editable() && dynamic_cast<TNode*>(DataSource()) != nullptr &&
               dynamic_cast<const TDDISpreadsheetSelection*>(&ADragDropMessage) != nullptr;
    }

    void DropOnGrid(const TDDIBase& ADragDropMessage, const TDragDropObject&)
    {
        const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&ADragDropMessage);
        if (FDataNode != nullptr && selection != nullptr && selection->Container() != nullptr &&
            DragDropManager().MayDropInto(ADragDropMessage, TAccess::Count(*FDataNode) == 0))
            ImportDropped(*selection->Container(), ADragDropMessage.KeyControlPressed());
    }

protected:
    // A dropped table into the shown list (AAppend: behind its values).
    virtual void ImportDropped(const TDataImportContainer& ATable, bool AAppend) { FDataNode->Import(ATable, AAppend); }

    // An angle as the grid shows it and the editor starts with: rounded to a whole degree
    // ("%.0f"). A list whose files keep whole degrees shows them as its files do.
    virtual std::string AngleText(double AValue) const { return Format("%.0f", {AValue}); }

private:
    bool HasRow(int ADataRow) const
    {
        return FDataNode != nullptr && ADataRow >= 0 && ADataRow < TAccess::Count(*FDataNode);
    }

    TGridInputLinear& Input() const { return static_cast<TGridInputLinear&>(*GridInput()); }

    void LoadInput(TGridInputBase* AGridInput, int ADataRow)
    {
        if (HasRow(ADataRow))
        {
            const TLinear value = FDataNode->GetData(ADataRow);
            AGridInput->SetData(CColLinearAzimut, AngleText(value.Alpha()));
            AGridInput->SetData(CColLinearFallwinkel, AngleText(value.Phi()));
        }
        else
            AGridInput->Clear();
    }

    TNode* FDataNode = nullptr;
};
