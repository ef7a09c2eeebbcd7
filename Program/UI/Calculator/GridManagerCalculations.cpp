/*
 * Connects a grid to a list of point triplets: cells are drawn from the list, typed text is kept
 * apart as nine strings, and UpdateData and AppendData parse it and write it to the list.
 * DoUpdateDataSource sets FList, which stays null for a data source of another type, so the
 * methods check it, mostly through HasRow, before they touch the list. One mapping from column to
 * coordinate serves drawing, editing, appending and loading alike. The orientation grid takes its
 * behaviour from the base template and adds only the editable switch.
 */
#include "UI/Calculator/GridManagerCalculations.h"

#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"

namespace
{
// Returns a reference into the triplet, so the same mapping reads and writes. Column 5 lies below
// 6 and gives B, and 5 % 3 = 2 gives Z, hence B.Z. A column outside 0 to 8 would still yield some
// coordinate, so callers check IsCoordinateColumn or loop over 0 to 8.
double& Coordinate(TVectorTriplet& ATriplet, int ACol)
{
    TVector3& point = ACol < 3 ? ATriplet.A : ACol < 6 ? ATriplet.B : ATriplet.C;
    return ACol % 3 == 0 ? point.X : ACol % 3 == 1 ? point.Y : point.Z;
}

bool IsCoordinateColumn(int ACol)
{
    // The delete button sits in column 9, just outside this range.
    return ACol >= 0 && ACol < 9;
}
} // namespace

// --- Orientation lists -----------------------------------------------------------------------

TGridManagerLinearList::TGridManagerLinearList(TDrawGrid* AGrid, bool AIsEditable)
    : TGridManagerLinearValues<TLinearListWithNotifications, TLinearListAccess>(AGrid)
{
    SetEditable(AIsEditable);
}

// --- Triplet input ---------------------------------------------------------------------------

void TGridInputVectorTriplet::SetData(int ACol, const std::string& AValue)
{
    if (IsCoordinateColumn(ACol))
        FTexts[static_cast<std::size_t>(ACol)] = AValue;
}

std::string TGridInputVectorTriplet::GetData(int ACol) const
{
    return IsCoordinateColumn(ACol) ? FTexts[static_cast<std::size_t>(ACol)] : std::string();
}

bool TGridInputVectorTriplet::IsCompleteEmpty() const
{
    for (const std::string& text : FTexts)
        if (!text.empty())
            return false;
    return true;
}

bool TGridInputVectorTriplet::IsInputValid(int ACol) const
{
    double value = 0;
    // The column test must come first, as it guards the array index.
    return IsCoordinateColumn(ACol) &&
           Quantity(qkVectorComponent).Takes(FTexts[static_cast<std::size_t>(ACol)], LocaleFormatSettings(), value);
}

bool TGridInputVectorTriplet::IsCompleteInputValid() const
{
    for (int col = 0; col < 9; ++col)
        if (!IsInputValid(col))
            return false;
    return true;
}

void TGridInputVectorTriplet::SetToDefaults()
{
    Clear();
}

void TGridInputVectorTriplet::Clear()
{
    FTexts.fill({});
}

std::string TGridInputVectorTriplet::InputRule(int) const
{
    return Quantity(qkVectorComponent).Rule();
}

// --- Triplet grid ----------------------------------------------------------------------------

TGridManagerVectorTriplet::TGridManagerVectorTriplet(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    auto input = std::make_unique<TGridInputVectorTriplet>();
    // The callback has to be set before the move below, which leaves the pointer empty.
    input->SetOnLoadInput([this](TGridInputBase* AGridInput, int ADataRow) { LoadInput(AGridInput, ADataRow); });
    SetGridInput(std::move(input));
    SetFirstEditableColumn(0);
    SetLastEditableColumn(8);
    SetEditable(true);
    DragDropManager().AddRule(
        TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
        [this](const TDDIBase& AMessage, const TDragDropObject&)
        {
            const auto* selection = dynamic_cast<const TDDISpreadsheetSelection*>(&AMessage);
            // The tests run left to right, so FList is known to be non-null when its count is
            // asked for.
            if (FList != nullptr && selection != nullptr && selection->Container() != nullptr &&
                DragDropManager().MayDropInto(AMessage, FList->Count() == 0))
                FList->Import(*selection->Container(), AMessage.KeyControlPressed());
        },
        [this](const TDDIBase& AMessage, const TDragDropObject&, TDropMode)
        { return FList != nullptr && dynamic_cast<const TDDISpreadsheetSelection*>(&AMessage) != nullptr; });
}

bool TGridManagerVectorTriplet::DataSourceIsEditable(TObject* ADataSource) const
{
    return dynamic_cast<TVectorTripletList*>(ADataSource) != nullptr;
}

void TGridManagerVectorTriplet::DoUpdateDataSource(TObject* ADataSource)
{
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    // A failed cast gives null, and the row count then comes from the base class.
    FList = dynamic_cast<TVectorTripletList*>(ADataSource);
}

int TGridManagerVectorTriplet::GetDataCount() const
{
    return FList != nullptr ? FList->Count() : TGridManagerBase::GetDataCount();
}

std::string TGridManagerVectorTriplet::GetAsText(int ADataRow, int ADataCol) const
{
    if (ADataRow < 0)
        return {};
    if (HasRow(ADataRow) && IsCoordinateColumn(ADataCol))
    {
        // Works on a copy, because Coordinate needs a triplet it may change.
        TVectorTriplet triplet = FList->Items(ADataRow);
        return Quantity(qkVectorComponent).Write(Coordinate(triplet, ADataCol), LocaleFormatSettings());
    }
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerVectorTriplet::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    if (ADataCol != CColDelete || !HasRow(ADataRow))
        return;
    FList->Delete(ADataRow);
    // Blanks the typed texts, so that coordinates of the deleted row do not linger in the input.
    GridInput()->SetToDefaults();
}

double TGridManagerVectorTriplet::Typed(int ACol) const
{
    // Parses with the same locale settings that LoadInput writes with, so loaded text reads back
    // in the same notation.
    return Quantity(qkVectorComponent).Read(GridInput()->GetData(ACol), LocaleFormatSettings()).Value;
}

void TGridManagerVectorTriplet::UpdateData(int ADataRow, int ADataCol)
{
    TGridManagerBase::UpdateData(ADataRow, ADataCol);
    if (!HasRow(ADataRow) || !IsCoordinateColumn(ADataCol))
        return;
    // Only one coordinate changes: the whole triplet is copied out, altered and put back, which
    // keeps the other eight.
    TVectorTriplet triplet = FList->Items(ADataRow);
    Coordinate(triplet, ADataCol) = Typed(ADataCol);
    FList->SetItem(ADataRow, triplet);
}

void TGridManagerVectorTriplet::AppendData()
{
    TGridManagerBase::AppendData();
    if (FList == nullptr)
        return;
    TVectorTriplet triplet;
    for (int col = 0; col < 9; ++col)
        Coordinate(triplet, col) = Typed(col);
    // Added once, after all nine coordinates are filled in, so the list does not receive a
    // half-built triplet.
    FList->Add(triplet);
}

void TGridManagerVectorTriplet::LoadInput(TGridInputBase* AGridInput, int ADataRow)
{
    if (!HasRow(ADataRow))
    {
        // Without a list row to load from, the texts of the row loaded before must not stay
        // behind.
        AGridInput->Clear();
        return;
    }
    TVectorTriplet triplet = FList->Items(ADataRow);
    for (int col = 0; col < 9; ++col)
        AGridInput->SetData(col, Quantity(qkVectorComponent).Write(Coordinate(triplet, col), LocaleFormatSettings()));
}
