#include "GridManagerEigenwerte.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"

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

// --- Eigenvalue list -----------------------------------------------------------------------------

void SetupEigenwertGridColumns(TDrawGrid& AGrid)
{
    AGrid.SetFixedCols(0);
    AGrid.SetColumns({
        TGridColumn{Tr("TDlgEigenwerte", "Nr"), taCenter, cbsAuto, 30},
        TGridColumn{"Name", taCenter, cbsAuto, 80},
        TGridColumn{"E1", taCenter, cbsAuto, 30},
        TGridColumn{"E2", taCenter, cbsAuto, 30},
        TGridColumn{"E3", taCenter, cbsAuto, 30},
    });
}

TGridManagerEigenwerteWerte::TGridManagerEigenwerteWerte(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    SetGridInput(std::make_unique<TGridInputNone>());
    SetEditable(false);
}

void TGridManagerEigenwerteWerte::DoUpdateDataSource(TObject* ADataSource)
{
    FPlotInfo = dynamic_cast<TPlotInfoEigenwerte*>(ADataSource);
    TGridManagerBase::DoUpdateDataSource(ADataSource);
}

int TGridManagerEigenwerteWerte::GetDataCount() const
{
    return FPlotInfo != nullptr ? int(FPlotInfo->RenderConfigs().size()) : TGridManagerBase::GetDataCount();
}

std::string TGridManagerEigenwerteWerte::GetAsText(int ADataRow, int ADataCol) const
{
    if (ADataRow < 0)
        return {};
    if (FPlotInfo == nullptr || ADataRow >= GetDataCount() || ADataCol < 0 || ADataCol > 4)
        return TGridManagerBase::GetAsText(ADataRow, ADataCol);
    const TRCEigenValueBase* config = FPlotInfo->RenderConfigs()[std::size_t(ADataRow)];
    switch (ADataCol)
    {
    case 0:
        return IntToStr(ADataRow + 1);
    case 1:
        return config->GetName();
    case 2:
        return Format("%.2f", {config->GetSMin()});
    case 3:
        return Format("%.2f", {config->GetSMiddle()});
    default:
        return Format("%.2f", {config->GetSMax()});
    }
}

TObject* TGridManagerEigenwerteWerte::GetElement(int ADataIndex) const
{
    if (FPlotInfo == nullptr || ADataIndex < 0 || ADataIndex >= GetDataCount())
        return TGridManagerBase::GetElement(ADataIndex);
    return FPlotInfo->RenderConfigs()[std::size_t(ADataIndex)];
}

// --- Values of a set -----------------------------------------------------------------------------

TGridManagerEigenwerteData::TGridManagerEigenwerteData(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    SetEditable(true);
    auto input = std::make_unique<TGridInputLinear>();
    input->SetOnLoadInput([this](TGridInputBase* AGridInput, int ADataRow) { MyLoadInput(AGridInput, ADataRow); });
    SetGridInput(std::move(input));
    AGrid->SetOption(goDrawFocusSelected, true);
    SetFirstEditableColumn(CColAzimut);
    SetLastEditableColumn(CColFallwinkel);
    DragDropManager().AddRule(
        TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
        [this](const TDDIBase& AMessage, const TDragDropObject&)
        {
            const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&AMessage);
            if (FDataNode != nullptr && selection != nullptr && selection->Container() != nullptr)
                FDataNode->Import(*selection->Container(), AMessage.KeyControlPressed());
        },
        [this](const TDDIBase& AMessage, const TDragDropObject&, TDropMode)
        {
            return dynamic_cast<TEVDataNode*>(DataSource()) != nullptr &&
                   dynamic_cast<const TDDISpreadsheetSelection*>(&AMessage) != nullptr;
        });
}

TGridInputLinear& TGridManagerEigenwerteData::Input() const
{
    return static_cast<TGridInputLinear&>(*GridInput());
}

bool TGridManagerEigenwerteData::HasRow(int ADataRow) const
{
    return FDataNode != nullptr && ADataRow >= 0 && ADataRow < FDataNode->GetCount();
}

bool TGridManagerEigenwerteData::DataSourceIsEditable(TObject* ADataSource) const
{
    return dynamic_cast<TEVDataNode*>(ADataSource) != nullptr;
}

void TGridManagerEigenwerteData::DoUpdateDataSource(TObject* ADataSource)
{
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    FDataNode = dynamic_cast<TEVDataNode*>(ADataSource);
}

int TGridManagerEigenwerteData::GetDataCount() const
{
    return FDataNode != nullptr ? FDataNode->GetCount() : TGridManagerBase::GetDataCount();
}

std::string TGridManagerEigenwerteData::GetAsText(int ADataRow, int ADataCol) const
{
    if (ADataRow < 0)
        return {};
    if (HasRow(ADataRow) && (ADataCol == CColAzimut || ADataCol == CColFallwinkel))
    {
        const TLinear value = FDataNode->GetData(ADataRow);
        return WholeDegrees(ADataCol == CColAzimut ? value.Alpha() : value.Phi());
    }
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerEigenwerteData::SetupCanvas(TCanvas& ACanvas, int ARow, int ACol)
{
    TGridManagerBase::SetupCanvas(ACanvas, ARow, ACol);
    if (!HasRow(ARow - 1))
        return;
    const TLinear value = FDataNode->GetData(ARow - 1);
    if ((ACol == CColAzimut && (value.Alpha() < 0 || value.Alpha() >= 360)) ||
        (ACol == CColFallwinkel && (value.Phi() < 0 || value.Phi() > 90)))
        ACanvas.Brush.Color = CInvalidColor;
}

void TGridManagerEigenwerteData::MyLoadInput(TGridInputBase* AGridInput, int ADataRow)
{
    if (HasRow(ADataRow))
    {
        const TLinear value = FDataNode->GetData(ADataRow);
        AGridInput->SetData(CColAzimut, WholeDegrees(value.Alpha()));
        AGridInput->SetData(CColFallwinkel, WholeDegrees(value.Phi()));
    }
    else
        AGridInput->Clear();
}

void TGridManagerEigenwerteData::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    if (ADataCol != CColDelete || !HasRow(ADataRow))
        return;
    FDataNode->Delete(ADataRow);
    Input().SetToDefaults();
}

void TGridManagerEigenwerteData::UpdateData(int ADataRow, int ADataCol)
{
    TGridManagerBase::UpdateData(ADataRow, ADataCol);
    if (!HasRow(ADataRow))
        return;
    const TLinear stored = FDataNode->GetData(ADataRow);
    TLinear value = stored;
    if (ADataCol == CColAzimut)
        value = TLinear::Create(double(StrToInt(Input().Azimut())), stored.Phi());
    else if (ADataCol == CColFallwinkel)
        value = TLinear::Create(stored.Alpha(), double(StrToInt(Input().Dip())));
    FDataNode->SetData(ADataRow, value);
}

void TGridManagerEigenwerteData::AppendData()
{
    TGridManagerBase::AppendData();
    if (FDataNode != nullptr)
        FDataNode->Add(TLinear::Create(double(StrToInt(Input().Azimut())), double(StrToInt(Input().Dip()))));
}
