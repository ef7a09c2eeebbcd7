#include "GridManagerRichtungsdaten.h"

#include "Debug/DebugHelper.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"

namespace
{

constexpr int CColAzimut = 0;
constexpr int CColFallwinkel = 1;
constexpr int CColDelete = 2;
constexpr TGraphicsColor CInvalidColor = 0x0000FF;

std::string WholeDegrees(double AValue)
{
    return Format("%.0f", {AValue});
}

} // namespace

void SetupRichtungsdatenGridColumns(TDrawGrid& AGrid)
{
    AGrid.SetFixedCols(0);
    AGrid.SetColumns({
        TGridColumn{{}, taRightJustify, cbsAuto, 80},
        TGridColumn{{}, taRightJustify, cbsAuto, 80},
        TGridColumn{{}, taLeftJustify, cbsButtonColumn, 80},
    });
    TranslateRichtungsdatenGridTitles(AGrid);
}

void TranslateRichtungsdatenGridTitles(TDrawGrid& AGrid)
{
    AGrid.SetColumnTitle(CColAzimut, Tr("MyResourceStrings", "Azimut"));
    AGrid.SetColumnTitle(CColFallwinkel, Tr("MyResourceStrings", "Fallwinkel"));
    AGrid.SetColumnTitle(CColDelete, Tr("MyResourceStrings", "Entfernen"));
}

TGridManagerRichtungsdaten::TGridManagerRichtungsdaten(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    auto input = std::make_unique<TGridInputLinear>();
    input->SetOnLoadInput([this](TGridInputBase* AGridInput, int ADataRow) { MyLoadInput(AGridInput, ADataRow); });
    SetGridInput(std::move(input));
    SetFirstEditableColumn(CColAzimut);
    SetLastEditableColumn(CColFallwinkel);
    SetEditable(true);
    DragDropManager().AddRule(
        TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
        [this](const TDDIBase& AMessage, const TDragDropObject& ATarget) { DropOnGrid(AMessage, ATarget); },
        [this](const TDDIBase& AMessage, const TDragDropObject& ATarget, TDropMode AMode)
        { return DropOnGridQuery(AMessage, ATarget, AMode); });
}

TGridInputLinear& TGridManagerRichtungsdaten::Input() const
{
    return static_cast<TGridInputLinear&>(*GridInput());
}

bool TGridManagerRichtungsdaten::DataSourceIsEditable(TObject* ADataSource) const
{
    return dynamic_cast<TRDLinearListNode*>(ADataSource) != nullptr;
}

void TGridManagerRichtungsdaten::DoUpdateDataSource(TObject* ADataSource)
{
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    FDataNode = dynamic_cast<TRDLinearListNode*>(ADataSource);
}

int TGridManagerRichtungsdaten::GetDataCount() const
{
    return FDataNode != nullptr ? FDataNode->GetDataCount() : TGridManagerBase::GetDataCount();
}

std::string TGridManagerRichtungsdaten::GetAsText(int ADataRow, int ADataCol) const
{
    if (FDataNode != nullptr && ADataRow >= 0 && ADataRow < FDataNode->GetDataCount())
    {
        const TLinear value = FDataNode->GetData(ADataRow);
        if (ADataCol == CColAzimut)
            return WholeDegrees(value.Alpha());
        if (ADataCol == CColFallwinkel)
            return WholeDegrees(value.Phi());
        return TGridManagerBase::GetAsText(ADataRow, ADataCol);
    }
    if (ADataRow < 0)
        return {};
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerRichtungsdaten::SetupCanvas(TCanvas& ACanvas, int ARow, int ACol)
{
    TGridManagerBase::SetupCanvas(ACanvas, ARow, ACol);
    if (FDataNode == nullptr || ARow < 1 || ARow > FDataNode->GetDataCount())
        return;
    const TLinear value = FDataNode->GetData(ARow - 1);
    if (ACol == CColAzimut && (value.Alpha() < 0 || value.Alpha() >= 360))
        ACanvas.Brush.Color = CInvalidColor;
    else if (ACol == CColFallwinkel && (value.Phi() < 0 || value.Phi() > 90))
        ACanvas.Brush.Color = CInvalidColor;
}

void TGridManagerRichtungsdaten::MyLoadInput(TGridInputBase* AGridInput, int ADataRow)
{
    DebugHelper::Report("LoadInput: DataRow = %d, Count=%d", ADataRow,
                        FDataNode != nullptr ? FDataNode->GetDataCount() : -1);
    if (FDataNode != nullptr && ADataRow >= 0 && ADataRow < FDataNode->GetDataCount())
    {
        const TLinear value = FDataNode->GetData(ADataRow);
        AGridInput->SetData(CColAzimut, WholeDegrees(value.Alpha()));
        AGridInput->SetData(CColFallwinkel, WholeDegrees(value.Phi()));
    }
    else
        AGridInput->Clear();
    DebugHelper::Report("LoadInput: Empty=%s, InputValid=%s", DebugHelper::BoolText(AGridInput->IsCompleteEmpty()),
                        DebugHelper::BoolText(AGridInput->IsCompleteInputValid()));
}

void TGridManagerRichtungsdaten::UpdateData(int ADataRow, int ADataCol)
{
    TGridManagerBase::UpdateData(ADataRow, ADataCol);
    if (FDataNode == nullptr)
        return;
    const TLinear stored = FDataNode->GetData(ADataRow);
    TLinear value = stored;
    if (ADataCol == CColAzimut)
        value = TLinear::Create(double(StrToInt(Input().Azimut())), stored.Phi());
    else if (ADataCol == CColFallwinkel)
        value = TLinear::Create(stored.Alpha(), double(StrToInt(Input().Dip())));
    FDataNode->SetData(ADataRow, value);
}

void TGridManagerRichtungsdaten::AppendData()
{
    TGridManagerBase::AppendData();
    if (FDataNode == nullptr)
        return;
    FDataNode->AddData(TLinear::Create(double(StrToInt(Input().Azimut())), double(StrToInt(Input().Dip()))));
}

void TGridManagerRichtungsdaten::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    if (ADataCol != CColDelete || FDataNode == nullptr || ADataRow < 0 || ADataRow >= FDataNode->GetDataCount())
        return;
    FDataNode->DeleteData(ADataRow);
    Input().SetToDefaults();
}

bool TGridManagerRichtungsdaten::DropOnGridQuery(const TDDIBase& ADragDropMessage, const TDragDropObject&, TDropMode)
{
    return dynamic_cast<TRDLinearListNode*>(DataSource()) != nullptr &&
           dynamic_cast<const TDDISpreadsheetSelection*>(&ADragDropMessage) != nullptr;
}

void TGridManagerRichtungsdaten::DropOnGrid(const TDDIBase& ADragDropMessage, const TDragDropObject&)
{
    const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&ADragDropMessage);
    if (FDataNode == nullptr || selection == nullptr || selection->Container() == nullptr)
        return;
    FDataNode->Import(*selection->Container(), ADragDropMessage.KeyControlPressed());
}
