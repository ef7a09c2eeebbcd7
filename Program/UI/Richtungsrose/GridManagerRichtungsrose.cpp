/*
 * Shows the data of the rose tools in table grids and carries typed, dropped and deleted rows back
 * into the lists behind them. Each manager casts its data source to the one type it handles and
 * keeps a null pointer for any other, which the row checks treat as having no rows. For weighted
 * angles and routes, LoadInput copies a row as text into a grid input, the input checks that text
 * against a TQuantity rule, and UpdateData or AppendData turns it into numbers for the list. These
 * two do not check again, so validation has to come first. Classes and map lines take no typed
 * input.
 */
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Richtungsrose/Richtungsrose2.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/ImportQuestion.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdint>

namespace
{
constexpr int CColAngle = 0;
constexpr int CColWeight = 1;
// Each delete column sits directly right of its grid's data columns: two of them for angles and
// for map lines, four for routes. A further data column would shift these numbers.
constexpr int CColAngleDelete = 2;
constexpr int CColRouteDelete = 4;
constexpr int CColLineDelete = 2;

std::string Trimmed(const std::string& AText)
{
    const std::size_t first = AText.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // The early return guarantees a character to keep, so the second search cannot fail. For " 12
    // " the first hit is 1 and the last is 2, giving 2 characters from position 1.
    return AText.substr(first, AText.find_last_not_of(" \t") - first + 1);
}

// Answers whether the text is acceptable and drops the number; TypedValue reads it again when it
// is needed.
bool Takes(const TQuantity& ARule, const std::string& AText)
{
    double value = 0;
    return ARule.Takes(AText, LocaleFormatSettings(), value);
}

// The value of a typed text that ARule takes (the input checked it), as ARule reads it.
double TypedValue(const TQuantity& ARule, const std::string& AText)
{
    double value = 0;
    // The answer of Takes is not looked at, so the result means something only for a text that has
    // passed IsInputValid.
    ARule.Takes(AText, LocaleFormatSettings(), value);
    return value;
}

// Writes with the same locale settings that Takes and TypedValue read with, so a number loaded
// into a cell can be read back with its decimal separator.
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
        // Cells carry no hint of their meaning, so they are read as angles with an optional
        // weight. The route grid ignores this type and reads the table by its own row layout.
        AType = idtAngle;
        return true;
    }
    if (!AAcceptNodes || dynamic_cast<const TDDIRichtungsdaten*>(&AMessage) == nullptr)
        return false;
    const auto* node = dynamic_cast<const TRDLinearListNode*>(AMessage.DraggedObject());
    if (node == nullptr)
        return false;
    // One row per entry and two columns, for azimuth and dip; the table gets its size before
    // Export fills it.
    ATable.Resize(node->GetDataCount(), 2, true);
    node->Export(ATable);
    // A list node that is not a TRDLinearNode is taken to hold planes, so a further kind of list
    // node would need its own case here.
    AType = dynamic_cast<const TRDLinearNode*>(node) != nullptr ? idtLinear : idtPlane;
    return true;
}

// Makes the type tests of DroppedTable without touching the data. A drag accepted here can still
// yield no table, for instance when the selection has no container.
bool IsAcceptedDrag(const TDDIBase& AMessage, bool AAcceptNodes)
{
    return dynamic_cast<const TDDISpreadsheetSelection*>(&AMessage) != nullptr ||
           (AAcceptNodes && dynamic_cast<const TDDIRichtungsdaten*>(&AMessage) != nullptr);
}
} // namespace

QString AngleRowText(TImportDataType ADataType)
{
    if (ADataType == idtAngle)
        return QCoreApplication::translate("TDlgRichtungsrose2", "ein Winkel, wahlweise mit Gewicht");
    // Qt looks a translation up by context and source text together. Both have to match the entry
    // in the translation file, or the German text appears untranslated.
    return QCoreApplication::translate("TDlgBase", "Azimut und Fallwinkel");
}

QString RouteRowText()
{
    return QCoreApplication::translate("TDlgOrthodrome", "Breite und Länge des Anfangs und des Endes");
}

std::optional<TDataImportContainer> AngleRowsToImport(QWidget* AParent, const TDataImportContainer& ATable,
                                                      TImportDataType ADataType, TImportSource ASource)
{
    // Layout and wording are taken from the same ADataType, so what the user is told about a row
    // matches how the row is read. An empty result means there is nothing to import.
    return RowsToImport(AParent, ATable, AngleRowLayout(ADataType), AngleRowText(ADataType), ASource);
}

// Gathers what the user should know about an import into a single message. Refused rows bring the
// rules for azimuth and dip along, and rounded directions are shown by the first example; an
// import with neither stays silent.
void TellAngleImport(QWidget* AParent, const TAngleImportReport& AReport)
{
    QStringList told;
    if (AReport.Refused > 0)
        told << (AReport.Refused == 1
                     ? QCoreApplication::translate("TDlgRichtungsrose2",
                                                   "Eine Zeile hält keine Richtung und wurde nicht übernommen.")
                     : QCoreApplication::translate("TDlgRichtungsrose2",
                                                   "%1 Zeilen halten keine Richtung und wurden nicht übernommen.")
                           .arg(AReport.Refused))
             << QString::fromStdString(Quantity(qkAzimuth).Rule()) << QString::fromStdString(Quantity(qkDip).Rule());
    // Each arg() fills the lowest marker still open, so the order of the calls decides the
    // sentence. With 3 of 10 directions rounded and the first going from 12.6 to 13, the values
    // are passed as 3, 10, 12.6 and 13.
    if (AReport.Rounded > 0)
        told << QCoreApplication::translate("TDlgRichtungsrose2",
                                            "%1 von %2 Richtungen wurden auf ganze Grad gerundet, wie die "
                                            "Richtungsrose Winkel zählt; die erste, %3, als %4.")
                    .arg(AReport.Rounded)
                    .arg(AReport.Taken)
                    .arg(QString::fromStdString(LocaleFloat(AReport.FirstRounded)))
                    .arg(AReport.FirstWhole);
    if (!told.isEmpty())
        DialogService().ShowMessage(AParent, told.join(QLatin1Char(' ')));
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
    // A weight of 1 is what SetToDefaults enters, so a row with nothing else in it counts as
    // untouched. No angle with weight "1" is empty; no angle with weight "2" is not.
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

// Unlike SetToDefaults this leaves the weight blank as well; LoadInput uses it for a row that has
// no entry in the list.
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
    // The bounds protect the array of four texts; writing to another column, such as the delete
    // column 4, has no effect.
    if (ACol >= 0 && ACol < 4)
        FTexts[ACol] = AValue;
}

std::string TGridInputOrthodrome::GetData(int ACol) const
{
    return ACol >= 0 && ACol < 4 ? FTexts[ACol] : std::string();
}

bool TGridInputOrthodrome::IsCompleteEmpty() const
{
    // There is no default value to allow for here, and the texts are not trimmed, so a single
    // space already makes the row count as filled.
    for (const std::string& text : FTexts)
        if (!text.empty())
            return false;
    return true;
}

bool TGridInputOrthodrome::IsInputValid(int ACol) const
{
    // The range test must stay in front, because FTexts[ACol] is read without a check of its own.
    return ACol >= 0 && ACol < 4 && Takes(ColumnQuantity(ACol), FTexts[ACol]);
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
    return ColumnQuantity(ACol).Rule();
}

// Usable for a column whose text has passed IsInputValid; the number is parsed afresh on each
// call.
double TGridInputOrthodrome::Value(int ACol) const
{
    return TypedValue(ColumnQuantity(ACol), GetData(ACol));
}

const TQuantity& TGridInputOrthodrome::ColumnQuantity(int ACol)
{
    // Latitudes in the even columns, longitudes in the odd ones, as in a row of routes.
    return Quantity(ACol % 2 == 0 ? qkLatitude : qkLongitude);
}

// --- TGridManagerWeightedAngle ---------------------------------------------------------------

TGridManagerWeightedAngle::TGridManagerWeightedAngle(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    auto input = std::make_unique<TGridInputWeightedAngle>();
    // The input holds texts and knows nothing of the list; through this callback it has the
    // manager fill it for a given row.
    input->SetOnLoadInput([this](TGridInputBase* AGridInput, int ADataRow) { LoadInput(AGridInput, ADataRow); });
    SetGridInput(std::move(input));
    SetFirstEditableColumn(CColAngle);
    SetLastEditableColumn(CColWeight);
    SetEditable(true);
    // Decides whether the grid takes the drag at all. Editable() is tested here and not in the
    // action below, so a read-only list is protected by this query.
    const auto query = [this](const TDDIBase& AMessage, const TDragDropObject&, TDropMode)
    { return Editable() && FList != nullptr && IsAcceptedDrag(AMessage, true); };
    const auto action = [this](const TDDIBase& AMessage, const TDragDropObject&)
    {
        TDataImportContainer table;
        TImportDataType type = idtAngle;
        if (FList == nullptr || !DroppedTable(AMessage, true, table, type))
            return;
        // Dragged cells and lists are taken as pasted rows are: what fits, after the rest was told.
        const std::optional<TDataImportContainer> rows = AngleRowsToImport(Grid(), table, type, TImportSource::Cells);
        // The question about the present entries comes last, once there are rows to import, and
        // declining it leaves the list unchanged. What was refused or rounded is told after the
        // import, from its report.
        if (rows && DragDropManager().MayDropInto(AMessage, FList->GetCount() == 0))
            TellAngleImport(Grid(), FList->Import(*rows, type, AMessage.KeyControlPressed()));
    };
    // Cells and orientation lists arrive as different source classes, so each needs its own rule.
    // Both share the same two lambdas, and DroppedTable tells the sources apart.
    DragDropManager().AddRule(TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode, action, query);
    DragDropManager().AddRule(TClassRef::Of<TRDLinearListNode>(), TClassRef::AnyObject(), dmOnNode, action, query);
}

void TGridManagerWeightedAngle::SetEditable(bool AValue)
{
    TGridManagerBase::SetEditable(AValue);
    // The grid counts its fixed columns too, so the data column is shifted by them: with one fixed
    // column, delete column 2 is grid column 3. A read-only list hides the column.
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
    // A source of another type sets the pointer to null rather than keeping the former list, so
    // later edits cannot reach a list that is no longer shown.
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
    // Rows or columns without an entry in the list are left to the base class; negative rows have
    // already been answered with an empty text.
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerWeightedAngle::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    if (!Editable() || ADataCol != CColAngleDelete || !HasRow(ADataRow))
        return;
    FList->Delete(ADataRow);
    // The input may still hold the texts of the deleted row, so it goes back to an empty angle and
    // weight 1.
    Input().SetToDefaults();
}

void TGridManagerWeightedAngle::UpdateData(int ADataRow, int ADataCol)
{
    TGridManagerBase::UpdateData(ADataRow, ADataCol);
    if (!HasRow(ADataRow))
        return;
    // The entry is changed in a local copy and written back whole, so the other column keeps its
    // value: typing 5 as the weight of angle 45 with weight 3 stores 45 with weight 5.
    TWeightedAngle value = FList->GetItem(ADataRow);
    if (ADataCol == CColAngle)
        value.Angle = TypedValue(Quantity(qkWholeAngle), Input().Angle());
    else if (ADataCol == CColWeight)
        value.Weight = static_cast<std::int64_t>(TypedValue(Quantity(qkWeight), Input().Weight()));
    FList->SetItem(ADataRow, value);
}

void TGridManagerWeightedAngle::AppendData()
{
    TGridManagerBase::AppendData();
    // Both texts are read at once, so angle and weight must both be valid here, as
    // IsCompleteInputValid tests. The braces fill the entry in the order angle, weight.
    if (FList != nullptr)
        FList->Add({TypedValue(Quantity(qkWholeAngle), Input().Angle()),
                    static_cast<std::int64_t>(TypedValue(Quantity(qkWeight), Input().Weight()))});
}

TGridInputWeightedAngle& TGridManagerWeightedAngle::Input() const
{
    // The unchecked cast holds because the constructor installs exactly this input type; another
    // type passed to SetGridInput would make it undefined behaviour.
    return static_cast<TGridInputWeightedAngle&>(*GridInput());
}

bool TGridManagerWeightedAngle::HasRow(int ADataRow) const
{
    // Also covers a missing list, so callers may go straight to GetItem, SetItem or Delete once
    // this is true.
    return FList != nullptr && ADataRow >= 0 && ADataRow < FList->GetCount();
}

void TGridManagerWeightedAngle::LoadInput(TGridInputBase* AGridInput, int ADataRow)
{
    if (!HasRow(ADataRow))
    {
        // Without this the texts of the row loaded before would stay in the input and could be
        // taken for the new row's.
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
    // The classes are computed by the rose and not typed, so the grid gets an input that takes
    // nothing and stays read-only.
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
    // A class from 10 to 20 degrees reads "10 °... 20 °". The whole numbers are widened to 64 bits
    // for Format.
    if (ADataCol == 0)
        return Format("%d °... %d °", {std::int64_t{data.AngleLowDegree}, std::int64_t{data.AngleHighDegree}});
    // Two decimals in the user's number format, and the doubled sign prints one percent sign: 12.5
    // becomes "12.50 %", or "12,50 %" with a decimal comma.
    if (ADataCol == 1)
        return FormatDefined("%.2f %%", FRose->GetClassPercent(ADataRow), LocaleFormatSettings());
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
    // One rule is enough, since routes come from table cells alone. Lists of lines or planes hold
    // no coordinates, so both lambdas pass false for the nodes.
    DragDropManager().AddRule(
        TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
        [this](const TDDIBase& AMessage, const TDragDropObject&)
        {
            TDataImportContainer table;
            // Needed to call DroppedTable, but not used afterwards: the rows are read by the route
            // list's own layout.
            TImportDataType type = idtAngle;
            if (FList == nullptr || !DroppedTable(AMessage, false, table, type))
                return;
            const std::optional<TDataImportContainer> rows =
                RowsToImport(Grid(), table, TOrthodromeList::RowLayout(), RouteRowText(), TImportSource::Cells);
            if (rows && DragDropManager().MayDropInto(AMessage, FList->GetCount() == 0))
                FList->Import(*rows, AMessage.KeyControlPressed());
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
        // The order must agree with ColumnQuantity, latitudes in columns 0 and 2 and longitudes in
        // 1 and 3, or loaded texts would be checked by the wrong rule.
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
    // The pointers lead into the local copy, in the column order of GetAsText, so column 3 writes
    // ToLongitude. The list sees the change through SetItem below.
    double* const fields[] = {&route.FromLatitude, &route.FromLongitude, &route.ToLatitude, &route.ToLongitude};
    *fields[ADataCol] = Input().Value(ADataCol);
    FList->SetItem(ADataRow, route);
}

void TGridManagerOrthodrome::AppendData()
{
    TGridManagerBase::AppendData();
    // Start latitude, start longitude, end latitude, end longitude, in column order; all four
    // texts must be valid by now.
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
    // Clearing first makes a row without an entry come out blank, because the loop condition then
    // ends at once. Otherwise GetAsText supplies the four texts in the user's number format.
    AGridInput->Clear();
    for (int col = 0; col < 4 && HasRow(ADataRow); ++col)
        AGridInput->SetData(col, GetAsText(ADataRow, col));
}

// --- TGridManagerMapLines --------------------------------------------------------------------

TGridManagerMapLines::TGridManagerMapLines(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    SetGridInput(std::make_unique<TGridInputNone>());
    // This rules out typing; lines can still be removed with the button handled in ButtonClick.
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
        // Column 0 shows the start and column 1 the end, as whole coordinates: X 120 and Y 45 read
        // "(120/45)".
        const TPoint point = ADataCol == 0 ? line.Start : line.Stop;
        return Format("(%d/%d)", {std::int64_t{point.X}, std::int64_t{point.Y}});
    }
    return TGridManagerBase::GetAsText(ADataRow, ADataCol);
}

void TGridManagerMapLines::ButtonClick(int ADataCol, int ADataRow)
{
    TGridManagerBase::ButtonClick(ADataCol, ADataRow);
    // The row is checked against the list because a click may come from a row without a line. No
    // input needs resetting afterwards, since this grid holds no typed texts.
    if (ADataCol == CColLineDelete && FLines != nullptr && ADataRow >= 0 && ADataRow < FLines->GetCount())
        FLines->Delete(ADataRow);
}
