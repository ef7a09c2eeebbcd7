#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Richtungsrose/Richtungsrose2.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"
#include "UI/Base/ImportQuestion.h"

#include <QCoreApplication>

#include <cstdint>

namespace
{
constexpr int CColAngle = 0;
constexpr int CColWeight = 1;
constexpr int CColAngleDelete = 2;
constexpr int CColRouteDelete = 4;
constexpr int CColLineDelete = 2;

std::string Trimmed(const std::string& AText)
{
    const std::size_t first = AText.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return AText.substr(first, AText.find_last_not_of(" \t") - first + 1);
}

bool Takes(const TQuantity& ARule, const std::string& AText)
{
    double value = 0;
    return ARule.Takes(AText, LocaleFormatSettings(), value);
}

std::string LocaleFloat(double AValue)
{
    return FloatToStr(AValue, LocaleFormatSettings());
}

// The drop of a table-editor selection, or (for the angle grid) of a line or plane list from the
// orientation-data tree, as a table and the way its rows are read.
bool DroppedTable(const TDDIBase& AMessage, bool AAcceptNodes, TDataImportContainer& ATable, TImportDataType& AType)
{
    if (const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&AMessage))
    {
        if (selection->Container() == nullptr)
            return false;
        ATable = *selection->Container();
        AType = idtAngle;
        return true;
    }
    if (!AAcceptNodes || dynamic_cast<const TDDIRichtungsdaten*>(&AMessage) == nullptr)
        return false;
    const auto* node = dynamic_cast<const TRDLinearListNode*>(AMessage.DraggedObject());
    if (node == nullptr)
        return false;
    ATable.Resize(node->GetDataCount(), 2, true);
    node->Export(ATable);
    AType = dynamic_cast<const TRDLinearNode*>(node) != nullptr ? idtLinear : idtPlane;
    return true;
}

bool IsAcceptedDrag(const TDDIBase& AMessage, bool AAcceptNodes)
{
    return dynamic_cast<const TDDISpreadsheetSelection*>(&AMessage) != nullptr ||
           (AAcceptNodes && dynamic_cast<const TDDIRichtungsdaten*>(&AMessage) != nullptr);
}
} // namespace

QString WeightedAngleRowText()
{
    return QCoreApplication::translate("TDlgRichtungsrose2", "ein Winkel, wahlweise mit Gewicht");
}

// --- TGridInputWeightedAngle -----------------------------------------------------------------

void TGridInputWeightedAngle::SetData(int ACol, const std::string& AValue)
{
    if (ACol == CColAngle)
        FAngle = AValue;
    else if (ACol == CColWeight)
        FWeight = AValue;
}

std::string TGridInputWeightedAngle::GetData(int ACol) const
{
    if (ACol == CColAngle)
        return FAngle;
    if (ACol == CColWeight)
        return FWeight;
    return {};
}

bool TGridInputWeightedAngle::IsCompleteEmpty() const
{
    const std::string weight = Trimmed(FWeight);
    return Trimmed(FAngle).empty() && (weight.empty() || weight == "1");
}

bool TGridInputWeightedAngle::IsInputValid(int ACol) const
{
    if (ACol == CColAngle)
        return Takes(Quantity(qkWholeAngle), FAngle);
    if (ACol == CColWeight)
        return Takes(Quantity(qkWeight), FWeight);
    return false;
}

bool TGridInputWeightedAngle::IsCompleteInputValid() const
{
    return IsInputValid(CColAngle) && IsInputValid(CColWeight);
}

void TGridInputWeightedAngle::SetToDefaults()
{
    FAngle.clear();
    // One character, not the literal "1": GCC 12 took that copy for one of impossible size.
    FWeight.assign(1, '1');
}

void TGridInputWeightedAngle::Clear()
{
    FAngle.clear();
    FWeight.clear();
}

std::string TGridInputWeightedAngle::InputRule(int ACol) const
{
    return Quantity(ACol == CColAngle ? qkWholeAngle : qkWeight).Rule();
}

// --- TGridInputOrthodrome --------------------------------------------------------------------

void TGridInputOrthodrome::SetData(int ACol, const std::string& AValue)
{
    if (ACol >= 0 && ACol < 4)
        FTexts[ACol] = AValue;
}

std::string TGridInputOrthodrome::GetData(int ACol) const
{
    return ACol >= 0 && ACol < 4 ? FTexts[ACol] : std::string();
}

bool TGridInputOrthodrome::IsCompleteEmpty() const
{
    for (const std::string& text : FTexts)
        if (!text.empty())
            return false;
    return true;
}

bool TGridInputOrthodrome::IsInputValid(int ACol) const
{
    if (ACol < 0 || ACol >= 4)
        return false;
    double value = 0;
    if (!TryStrToFloat(Trimmed(FTexts[ACol]), value, LocaleFormatSettings()))
        return false;
    const double limit = ACol % 2 == 0 ? 90 : 180; // latitudes in the even columns
    return value >= -limit && value <= limit;
}

bool TGridInputOrthodrome::IsCompleteInputValid() const
{
    return IsInputValid(0) && IsInputValid(1) && IsInputValid(2) && IsInputValid(3);
}

void TGridInputOrthodrome::Clear()
{
    for (std::string& text : FTexts)
        text.clear();
}

std::string TGridInputOrthodrome::InputRule(int ACol) const
{
    if (ACol % 2 == 0)
        return Tr("TGridInputOrthodrome", "Die Breite ist eine Zahl von -90 bis 90.");
    return Tr("TGridInputOrthodrome", "Die Länge ist eine Zahl von -180 bis 180.");
}

double TGridInputOrthodrome::Value(int ACol) const
{
    return StrToFloat(Trimmed(GetData(ACol)), LocaleFormatSettings());
}

// --- TGridManagerWeightedAngle ---------------------------------------------------------------

TGridManagerWeightedAngle::TGridManagerWeightedAngle(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    auto input = std::make_unique<TGridInputWeightedAngle>();
    input->SetOnLoadInput([this](TGridInputBase* AGridInput, int ADataRow) { LoadInput(AGridInput, ADataRow); });
    SetGridInput(std::move(input));
    SetFirstEditableColumn(CColAngle);
    SetLastEditableColumn(CColWeight);
    SetEditable(true);
    const auto query = [this](const TDDIBase& AMessage, const TDragDropObject&, TDropMode)
    { return Editable() && FList != nullptr && IsAcceptedDrag(AMessage, true); };
    const auto action = [this](const TDDIBase& AMessage, const TDragDropObject&)
    {
        TDataImportContainer table;
        TImportDataType type = idtAngle;
        if (FList == nullptr || !DroppedTable(AMessage, true, table, type))
            return;
        // Dragged cells are taken as pasted rows are: as typed, or counted and named first.
        if (type == idtAngle)
        {
            std::optional<TDataImportContainer> rows = RowsToImport(
                Grid(), table, 1, WeightedAngleRowText(), TImportSource::Cells, {Quantity(qkWholeAngle), Quantity(qkWeight)});
            if (!rows)
                return;
            table = std::move(*rows);
        }
        if (DragDropManager().MayDropInto(AMessage, FList->GetCount() == 0))
            FList->Import(table, type, AMessage.KeyControlPressed());
    };
    DragDropManager().AddRule(TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode, action, query);
    DragDropManager().AddRule(TClassRef::Of<TRDLinearListNode>(), TClassRef::AnyObject(), dmOnNode, action, query);
}

void TGridManagerWeightedAngle::SetEditable(bool AValue)
{
    TGridManagerBase::SetEditable(AValue);
    if (Grid() != nullptr)
        Grid()->setColumnHidden(Grid()->FixedCols() + CColAngleDelete, !AValue);
}

bool TGridManagerWeightedAngle::DataSourceIsEditable(TObject* ADataSource) const
{
    return dynamic_cast<TWeightedAngleList*>(ADataSource) != nullptr;
}

void TGridManagerWeightedAngle::DoUpdateDataSource(TObject* ADataSource)
{
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    FList = dynamic_cast<TWeightedAngleList*>(ADataSource);
}

int TGridManagerWeightedAngle::GetDataCount() const
{
    return FList != nullptr ? FList->GetCount() : TGridManagerBase::GetDataCount();
}

std::string TGridManagerWeightedAngle::GetAsText(int ADataRow, int ADataCol) const
{
    if (ADataRow < 0)
        return {};
    if (HasRow(ADataRow) && ADataCol == CColAngle)
        return LocaleFloat(FList->GetItem(ADataRow).Angle);
    if (HasRow(ADataRow) && ADataCol == CColWeight)
        return IntToStr(FList->GetItem(ADataRow).Weight);
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerWeightedAngle::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    if (!Editable() || ADataCol != CColAngleDelete || !HasRow(ADataRow))
        return;
    FList->Delete(ADataRow);
    Input().SetToDefaults();
}

void TGridManagerWeightedAngle::UpdateData(int ADataRow, int ADataCol)
{
    TGridManagerBase::UpdateData(ADataRow, ADataCol);
    if (!HasRow(ADataRow))
        return;
    TWeightedAngle value = FList->GetItem(ADataRow);
    if (ADataCol == CColAngle)
        value.Angle = static_cast<double>(StrToInt(Trimmed(Input().Angle())));
    else if (ADataCol == CColWeight)
        value.Weight = StrToInt(Trimmed(Input().Weight()));
    FList->SetItem(ADataRow, value);
}

void TGridManagerWeightedAngle::AppendData()
{
    TGridManagerBase::AppendData();
    if (FList != nullptr)
        FList->Add({static_cast<double>(StrToInt(Trimmed(Input().Angle()))), StrToInt(Trimmed(Input().Weight()))});
}

TGridInputWeightedAngle& TGridManagerWeightedAngle::Input() const
{
    return static_cast<TGridInputWeightedAngle&>(*GridInput());
}

bool TGridManagerWeightedAngle::HasRow(int ADataRow) const
{
    return FList != nullptr && ADataRow >= 0 && ADataRow < FList->GetCount();
}

void TGridManagerWeightedAngle::LoadInput(TGridInputBase* AGridInput, int ADataRow)
{
    if (!HasRow(ADataRow))
    {
        AGridInput->Clear();
        return;
    }
    const TWeightedAngle value = FList->GetItem(ADataRow);
    AGridInput->SetData(CColAngle, LocaleFloat(value.Angle));
    AGridInput->SetData(CColWeight, IntToStr(value.Weight));
}

// --- TGridManagerAngleClasses ----------------------------------------------------------------

TGridManagerAngleClasses::TGridManagerAngleClasses(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    SetGridInput(std::make_unique<TGridInputNone>());
    SetEditable(false);
}

void TGridManagerAngleClasses::DoUpdateDataSource(TObject* ADataSource)
{
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    FRose = dynamic_cast<TRichtungsrose2*>(ADataSource);
}

int TGridManagerAngleClasses::GetDataCount() const
{
    return FRose != nullptr ? FRose->GetClassCount() : TGridManagerBase::GetDataCount();
}

std::string TGridManagerAngleClasses::GetAsText(int ADataRow, int ADataCol) const
{
    if (FRose == nullptr || ADataRow < 0 || ADataRow >= FRose->GetClassCount())
        return {};
    const TAngleClassData data = FRose->GetAngleClassData(ADataRow);
    if (ADataCol == 0)
        return Format("%d °... %d °", {std::int64_t{data.AngleLowDegree}, std::int64_t{data.AngleHighDegree}});
    if (ADataCol == 1)
        return Format("%.2f %%", {data.Percentage * 100}, LocaleFormatSettings());
    return {};
}

// --- TGridManagerOrthodrome ------------------------------------------------------------------

TGridManagerOrthodrome::TGridManagerOrthodrome(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    auto input = std::make_unique<TGridInputOrthodrome>();
    input->SetOnLoadInput([this](TGridInputBase* AGridInput, int ADataRow) { LoadInput(AGridInput, ADataRow); });
    SetGridInput(std::move(input));
    SetFirstEditableColumn(0);
    SetLastEditableColumn(3);
    SetEditable(true);
    DragDropManager().AddRule(
        TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
        [this](const TDDIBase& AMessage, const TDragDropObject&)
        {
            TDataImportContainer table;
            TImportDataType type = idtAngle;
            if (FList != nullptr && DroppedTable(AMessage, false, table, type) &&
                DragDropManager().MayDropInto(AMessage, FList->GetCount() == 0))
                FList->Import(table, AMessage.KeyControlPressed());
        },
        [this](const TDDIBase& AMessage, const TDragDropObject&, TDropMode)
        { return FList != nullptr && IsAcceptedDrag(AMessage, false); });
}

bool TGridManagerOrthodrome::DataSourceIsEditable(TObject* ADataSource) const
{
    return dynamic_cast<TOrthodromeList*>(ADataSource) != nullptr;
}

void TGridManagerOrthodrome::DoUpdateDataSource(TObject* ADataSource)
{
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    FList = dynamic_cast<TOrthodromeList*>(ADataSource);
}

int TGridManagerOrthodrome::GetDataCount() const
{
    return FList != nullptr ? FList->GetCount() : TGridManagerBase::GetDataCount();
}

std::string TGridManagerOrthodrome::GetAsText(int ADataRow, int ADataCol) const
{
    if (ADataRow < 0)
        return {};
    if (HasRow(ADataRow) && ADataCol >= 0 && ADataCol < 4)
    {
        const TOrthodrome route = FList->GetItem(ADataRow);
        const double values[] = {route.FromLatitude, route.FromLongitude, route.ToLatitude, route.ToLongitude};
        return LocaleFloat(values[ADataCol]);
    }
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerOrthodrome::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    if (ADataCol != CColRouteDelete || !HasRow(ADataRow))
        return;
    FList->Delete(ADataRow);
    Input().SetToDefaults();
}

void TGridManagerOrthodrome::UpdateData(int ADataRow, int ADataCol)
{
    TGridManagerBase::UpdateData(ADataRow, ADataCol);
    if (!HasRow(ADataRow) || ADataCol < 0 || ADataCol >= 4)
        return;
    TOrthodrome route = FList->GetItem(ADataRow);
    double* const fields[] = {&route.FromLatitude, &route.FromLongitude, &route.ToLatitude, &route.ToLongitude};
    *fields[ADataCol] = Input().Value(ADataCol);
    FList->SetItem(ADataRow, route);
}

void TGridManagerOrthodrome::AppendData()
{
    TGridManagerBase::AppendData();
    if (FList != nullptr)
        FList->Add(TOrthodrome::Create(Input().Value(0), Input().Value(1), Input().Value(2), Input().Value(3)));
}

TGridInputOrthodrome& TGridManagerOrthodrome::Input() const
{
    return static_cast<TGridInputOrthodrome&>(*GridInput());
}

bool TGridManagerOrthodrome::HasRow(int ADataRow) const
{
    return FList != nullptr && ADataRow >= 0 && ADataRow < FList->GetCount();
}

void TGridManagerOrthodrome::LoadInput(TGridInputBase* AGridInput, int ADataRow)
{
    AGridInput->Clear();
    for (int col = 0; col < 4 && HasRow(ADataRow); ++col)
        AGridInput->SetData(col, GetAsText(ADataRow, col));
}

// --- TGridManagerMapLines --------------------------------------------------------------------

TGridManagerMapLines::TGridManagerMapLines(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    SetGridInput(std::make_unique<TGridInputNone>());
    SetEditable(false);
}

void TGridManagerMapLines::DoUpdateDataSource(TObject* ADataSource)
{
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    FLines = dynamic_cast<TMaplineList*>(ADataSource);
}

int TGridManagerMapLines::GetDataCount() const
{
    return FLines != nullptr ? FLines->GetCount() : TGridManagerBase::GetDataCount();
}

std::string TGridManagerMapLines::GetAsText(int ADataRow, int ADataCol) const
{
    if (ADataRow < 0)
        return {};
    if (FLines != nullptr && ADataRow < FLines->GetCount() && (ADataCol == 0 || ADataCol == 1))
    {
        const TMapLine line = FLines->GetItem(ADataRow);
        const TPoint point = ADataCol == 0 ? line.Start : line.Stop;
        return Format("(%d/%d)", {std::int64_t{point.X}, std::int64_t{point.Y}});
    }
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerMapLines::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    if (ADataCol == CColLineDelete && FLines != nullptr && ADataRow >= 0 && ADataRow < FLines->GetCount())
        FLines->Delete(ADataRow);
}
