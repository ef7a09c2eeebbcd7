#pragma once

// A grid bound to a list of orientations: one row per value with azimuth (qkAzimuth) and dip
// (qkDip) exactly as the list holds them, in the user's notation, and a delete button. Values are
// edited in place, a pair typed into the new-row line is appended, and a table-editor selection
// dropped on the grid is imported into the list (with Ctrl: appended; without, rows the list holds
// go only as the window's question lets them). The orientation-data, eigenvalue and calculations
// windows show their lists this way; the lists differ only in how they count, append and delete,
// and whether they keep values outside their quantities marked, which TAccess supplies:
//     static int Count(const TNode&); static void Add(TNode&, const TLinear&);
//     static void Delete(TNode&, int); static constexpr bool CKeepsOutside.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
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
        auto input = std::make_unique<TGridInputLinear>(TAccess::CKeepsOutside);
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

    // The stored angle exactly (TQuantity::Write): what the grid shows, its editor starts with and
    // a copy gives reads back to the very value the list holds.
    std::string GetAsText(int ADataRow, int ADataCol) const override
    {
        if (ADataRow < 0)
            return {};
        if (HasRow(ADataRow) && IsAngleColumn(ADataCol))
            return AngleText(ADataRow, ADataCol);
        return TGridManagerBase::GetAsText(ADataRow, ADataCol);
    }

    // An angle outside its quantity (azimuth below 0 or from 360 on, dip outside 0 .. 90): red.
    void SetupCanvas(TCanvas& ACanvas, int ARow, int ACol) override
    {
        TGridManagerBase::SetupCanvas(ACanvas, ARow, ACol);
        if (HasRow(ARow - 1) && IsAngleColumn(ACol) &&
            !Quantity(LinearColumnQuantity(ACol)).Holds(Angle(ARow - 1, ACol)))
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

    // The typed column, as its quantity reads it, replaces that angle of the stored orientation; a
    // row that shows no value is left alone.
    void UpdateData(int ADataRow, int ADataCol) override
    {
        TGridManagerBase::UpdateData(ADataRow, ADataCol);
        if (!HasRow(ADataRow))
            return;
        const TLinear stored = FDataNode->GetData(ADataRow);
        TLinear value = stored;
        if (ADataCol == CColLinearAzimut)
            value = TLinear::Create(Input().Value(CColLinearAzimut), stored.Phi());
        else if (ADataCol == CColLinearFallwinkel)
            value = TLinear::Create(stored.Alpha(), Input().Value(CColLinearFallwinkel));
        FDataNode->SetData(ADataRow, value);
        Typed(value);
    }

    void AppendData() override
    {
        TGridManagerBase::AppendData();
        if (FDataNode == nullptr)
            return;
        const TLinear value = TLinear::Create(Input().Value(CColLinearAzimut), Input().Value(CColLinearFallwinkel));
        TAccess::Add(*FDataNode, value);
        Typed(value);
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

    // A typed orientation has been taken into the list (which may keep it otherwise).
    virtual void Typed(const TLinear&) {}

private:
    static bool IsAngleColumn(int ADataCol) { return ADataCol == CColLinearAzimut || ADataCol == CColLinearFallwinkel; }

    double Angle(int ADataRow, int ADataCol) const
    {
        const TLinear value = FDataNode->GetData(ADataRow);
        return ADataCol == CColLinearAzimut ? value.Alpha() : value.Phi();
    }

    std::string AngleText(int ADataRow, int ADataCol) const
    {
        return Quantity(LinearColumnQuantity(ADataCol)).Write(Angle(ADataRow, ADataCol), LocaleFormatSettings());
    }

    bool HasRow(int ADataRow) const
    {
        return FDataNode != nullptr && ADataRow >= 0 && ADataRow < TAccess::Count(*FDataNode);
    }

    TGridInputLinear& Input() const { return static_cast<TGridInputLinear&>(*GridInput()); }

    void LoadInput(TGridInputBase* AGridInput, int ADataRow)
    {
        if (HasRow(ADataRow))
        {
            AGridInput->SetData(CColLinearAzimut, AngleText(ADataRow, CColLinearAzimut));
            AGridInput->SetData(CColLinearFallwinkel, AngleText(ADataRow, CColLinearFallwinkel));
        }
        else
            AGridInput->Clear();
    }

    TNode* FDataNode = nullptr;
};
