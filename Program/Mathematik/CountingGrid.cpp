#include "CountingGrid.h"

#include "RunTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace
{
// The dot product of a cell (north, east and down part) with a direction. Both counting methods
// go through it, so that they decide on the same values with the same operations.
inline double CellDot(double AX, double AY, double AZ, const TVector3& AV)
{
    return AX * AV.X + AY * AV.Y + AZ * AV.Z;
}

// Orders the cells in which counting visits them: rank of the row, then column.
constexpr int cOrderStride = 128;

// The ring of distinct azimuths; column 120 repeats column 0.
constexpr int cRing = TCountingGridRichtungsDaten::cColCount - 1;
} // namespace

// --- TCountingGridCell -------------------------------------------------------------------------

void TCountingGridCell::SetLinear(double AAzimut, double AFallwinkel)
{
    FLinear = TLinear::Create(AAzimut, AFallwinkel);
    FValid = true;
}

void TCountingGridCell::RaiseOverflow()
{
    throw EIntOverflow("Arithmetischer Überlauf in TCountingGridCell.Increment");
}

void TCountingGridCell::Reset()
{
    FValue = 0;
}

// --- TCountingGridBase -------------------------------------------------------------------------

TCountingGridBase::TCountingGridBase(std::int32_t ARowCount, std::int32_t AColCount)
    : FRowCount(ARowCount), FColCount(AColCount)
{
    if (ARowCount < 0 || AColCount < 0)
        throw ERangeError(
            Format("Ungültige Größe des Zählgitters: %d x %d", {std::int64_t(ARowCount), std::int64_t(AColCount)}));
    FGrid.reserve(std::size_t(ARowCount) * std::size_t(AColCount));
    for (std::size_t i = 0; i < std::size_t(ARowCount) * std::size_t(AColCount); ++i)
        FGrid.push_back(std::make_unique<TCountingGridCell>());
}

std::size_t TCountingGridBase::IndexOf(std::int32_t ARow, std::int32_t ACol) const
{
    if (ARow < 0 || ARow >= FRowCount || ACol < 0 || ACol >= FColCount)
        throw ERangeError(
            Format("Zelle (%d, %d) ausserhalb des Zählgitters (%d x %d)",
                   {std::int64_t(ARow), std::int64_t(ACol), std::int64_t(FRowCount), std::int64_t(FColCount)}));
    return std::size_t(ARow) * std::size_t(FColCount) + std::size_t(ACol);
}

TCountingGridCell& TCountingGridBase::GetCell(std::int32_t ARow, std::int32_t ACol)
{
    return *FGrid[IndexOf(ARow, ACol)];
}

const TCountingGridCell& TCountingGridBase::GetCell(std::int32_t ARow, std::int32_t ACol) const
{
    return *FGrid[IndexOf(ARow, ACol)];
}

void TCountingGridBase::SetCell(std::int32_t ARow, std::int32_t ACol, std::unique_ptr<TCountingGridCell> AValue)
{
    if (!AValue)
        throw ERangeError("TCountingGridBase.SetCell: keine Zelle übergeben");
    FGrid[IndexOf(ARow, ACol)] = std::move(AValue);
}

std::int32_t TCountingGridBase::GetCount() const
{
    return -1;
}

double TCountingGridBase::GetMaxValueInPercent() const
{
    const std::int32_t count = GetCount();
    if (count == 0)
        return 0.0;
    return double(std::int64_t(FMaxValue) * 100) / double(count);
}

std::int32_t TCountingGridBase::GetMinValue() const
{
    std::int32_t result = std::numeric_limits<std::int32_t>::max();
    for (const auto& cell : FGrid)
        if (cell->Valid() && cell->Value() < result)
            result = cell->Value();
    return result;
}

void TCountingGridBase::ResetCounter()
{
    for (const auto& cell : FGrid)
        cell->Reset();
    FMaxValue = 0;
    FMaxLinear = TLinear();
}

void TCountingGridBase::Reset()
{
    DoClear();
    DoReset();
    SignalChange();
}

void TCountingGridBase::SignalChange()
{
    FOnChangeBroadcast.Signal(this);
}

void TCountingGridBase::SetMaxLinear(const TLinear& ALinear)
{
    FMaxLinear = ALinear;
}

void TCountingGridBase::SetMaxValue(std::int32_t AValue)
{
    FMaxValue = AValue;
}

double TCountingGridBase::AutomatischerGrenzwertFuerIsoline(std::int32_t AIsoLineNumber) const
{
    return double(AIsoLineNumber);
}

double TCountingGridBase::AbsoluterGrenzwert(double ARelativerGrenzwertInProzent) const
{
    return ARelativerGrenzwertInProzent;
}

void TCountingGridBase::DoClear()
{
    ResetCounter();
}

void TCountingGridBase::DoReset() {}

// --- TCountingGridRichtungsDaten ---------------------------------------------------------------

TCountingGridRichtungsDaten::TCountingGridRichtungsDaten() : TCountingGridBase(cRowCount, cColCount)
{
    // The cells never change after this: the vectors below are computed once for all counting.
    for (int row = 0; row < cRowCount; ++row)
        for (int col = 0; col < cColCount; ++col)
        {
            TCountingGridCell& cell = GetCell(row, col);
            cell.SetLinear(cDeltaAzimut * col, cDeltaPhi * row);
            const TVector3 w = TVector3::CreateLinear(cell.Linear());
            FCellX.push_back(w.X);
            FCellY.push_back(w.Y);
            FRowZ[row] = w.Z;
        }
}

void TCountingGridRichtungsDaten::LoadLinearList(const TLinearList& ALinearList)
{
    LoadLinearList(std::make_shared<const TLinearList>(ALinearList));
}

void TCountingGridRichtungsDaten::LoadLinearList(std::shared_ptr<const TLinearList> ALinearList)
{
    LoadLinearListWithoutSignal(std::move(ALinearList));
    SignalChange();
}

void TCountingGridRichtungsDaten::LoadLinearListWithoutSignal(std::shared_ptr<const TLinearList> ALinearList)
{
    FList = ALinearList ? std::move(ALinearList) : std::make_shared<const TLinearList>();
    UpdateKalottenSizeIfAutomatic();
    CountLinearsFromList();
}

void TCountingGridRichtungsDaten::SetKalottenGroesseInProzent(double AValue)
{
    if (FKalottenGroesseInProzent == AValue)
        return;
    FKalottenGroesseInProzent = AValue;
    CountLinearsFromList();
    SignalChange();
}

void TCountingGridRichtungsDaten::SetKalottenMode(TKalottenMode AValue)
{
    if (FKalottenMode == AValue)
        return;
    FKalottenMode = AValue;
    UpdateKalottenSizeIfAutomatic();
    CountLinearsFromList();
    SignalChange();
}

double TCountingGridRichtungsDaten::DefaultKalottenGroesse() const
{
    const std::int32_t count = GetCount();
    if (count >= 1 && count <= 99)
        return 100.0 / count;
    return 1.0;
}

void TCountingGridRichtungsDaten::UpdateKalottenSizeIfAutomatic()
{
    if (FKalottenMode == kmAutomatic)
        FKalottenGroesseInProzent = DefaultKalottenGroesse();
}

void TCountingGridRichtungsDaten::CountLinearsFromList()
{
    ResetCounter();
    FFlatCounts.assign(std::size_t(cRowCount) * cColCount, 0);
    // The flat counts are in use for this loop only, also when a count overflows.
    struct TFlatCountsInUse
    {
        std::int32_t*& Counting;
        ~TFlatCountsInUse() { Counting = nullptr; }
    } inUse{FCounting};
    FCounting = FFlatCounts.data();
    for (const TLinear& linear : *FList)
        Add(linear);
    FCounting = nullptr;
    for (std::size_t i = 0; i < FFlatCounts.size(); ++i)
        CellAt(i).Increment(FFlatCounts[i]);
}

std::int32_t TCountingGridRichtungsDaten::CountAt(std::size_t AIndex) const
{
    return FCounting != nullptr ? FCounting[AIndex] : CellAt(AIndex).Value();
}

std::int32_t TCountingGridRichtungsDaten::GetCount() const
{
    return static_cast<std::int32_t>(FList->size());
}

double TCountingGridRichtungsDaten::AutomatischerGrenzwertFuerIsoline(std::int32_t AIsoLineNumber) const
{
    if (GetCount() < 1)
        return 1.0;
    return std::pow(std::pow(0.8 * GetMaxValueInPercent(), 0.25), AIsoLineNumber);
}

double TCountingGridRichtungsDaten::AbsoluterGrenzwert(double ARelativerGrenzwertInProzent) const
{
    return GetCount() * ARelativerGrenzwertInProzent / 100.0;
}

void TCountingGridRichtungsDaten::DoClear()
{
    TCountingGridBase::DoClear();
    FList = std::make_shared<const TLinearList>();
}

void TCountingGridRichtungsDaten::DoReset()
{
    TCountingGridBase::DoReset();
    FKalottenMode = kmAutomatic;
    UpdateKalottenSizeIfAutomatic();
}

// --- Counting one direction ----------------------------------------------------------------------
//
// A cell counts a direction when |cell . direction| + h >= 1, h the cap height (cap size / 100).
// Rows are counted in the order start row (Trunc(plunge) div 3), the rows above it downward,
// then the rows below it; within a row by column. The order matters only for the maximum: the
// first cell in this order that rises above the old maximum takes it over.
//
// Testing every cell costs 3751 dot products per direction. The index instead looks, row by row,
// only at the azimuths that the cap around the direction (and the one around its opposite) can
// reach. Those windows are worked out once per cap size for bands of 0.5 degrees of plunge: a cap
// of angular radius t around a plunge p in the band lies inside the cap of radius t + 0.25
// degrees around the band's middle, whose reach along the row of dip d is the azimuth half-width
// acos((cos t' - sin d sin q) / (cos d cos q)). So the windows hold every cell the exact test can
// count; every cell in them gets that same test, on the same vectors, and the counts are those of
// testing every cell. No trigonometry is left in the loop over cells.

namespace
{
// Plunge bands of the window table.
constexpr double cBandWidth = 0.5;
constexpr int cBandCount = 360;
// Added to every half-width, so that rounding in the table never narrows a window.
constexpr double cWindowSlack = 1e-3;
// The index is used for caps up to this height; larger ones hold most cells anyway.
constexpr double cMaxIndexedHoehe = 0.9;

// The rank of a row in the counting order.
inline int RowRank(int ARow, int AStartRow)
{
    if (ARow == AStartRow)
        return 0;
    return ARow < AStartRow ? AStartRow - ARow : ARow;
}

// The lower-hemisphere form of a finite direction; one already in range is taken as it is, which
// is what ToPositiveDip gives for it.
inline TLinear LowerHemisphere(const TLinear& ALinear)
{
    if (ALinear.Alpha() >= 0.0 && ALinear.Alpha() < 360.0 && ALinear.Phi() >= 0.0 && ALinear.Phi() <= 90.0)
        return ALinear;
    return ALinear.ToPositiveDip();
}

// Floor for the small values of window bounds (above -1000), without a library call.
inline int FloorSmall(double AValue)
{
    return static_cast<int>(AValue + 1000.0) - 1000;
}
} // namespace

int TCountingGridRichtungsDaten::StartRow(const TLinear& ALinear)
{
    return static_cast<int>(Trunc(ALinear.Phi())) / cDeltaPhi;
}

inline void TCountingGridRichtungsDaten::CountCellIf(bool ACounts, std::size_t AIndex, int AOrder,
                                                     TMaxCandidate& ACandidate)
{
    std::int32_t value = 0;
    if (FCounting != nullptr)
    {
        if (__builtin_add_overflow(FCounting[AIndex], ACounts ? 1 : 0, &value))
            TCountingGridCell::RaiseOverflow();
        FCounting[AIndex] = value;
    }
    else
    {
        TCountingGridCell& cell = CellAt(AIndex);
        cell.Increment(ACounts ? 1 : 0);
        value = cell.Value();
    }
    // Only a cell counted just now can rise above the maximum the direction started from.
    if (value > ACandidate.OldMax && AOrder < ACandidate.Order)
    {
        ACandidate.Order = AOrder;
        ACandidate.Index = AIndex;
    }
}

inline void TCountingGridRichtungsDaten::CountCell(std::size_t AIndex, int AOrder, TMaxCandidate& ACandidate)
{
    CountCellIf(true, AIndex, AOrder, ACandidate);
}

void TCountingGridRichtungsDaten::TakeOverMaximum(const TMaxCandidate& ACandidate)
{
    if (ACandidate.Order == INT_MAX)
        return;
    SetMaxValue(CountAt(ACandidate.Index));
    SetMaxLinear(CellAt(ACandidate.Index).Linear());
}

void TCountingGridRichtungsDaten::AddTestingEveryCell(const TLinear& ALinear)
{
    if (!std::isfinite(ALinear.Alpha()) || !std::isfinite(ALinear.Phi()))
        return;
    const TLinear linear = LowerHemisphere(ALinear);
    AddTestingEveryCell(TVector3::CreateLinear(linear), StartRow(linear), FKalottenGroesseInProzent / 100.0);
}

void TCountingGridRichtungsDaten::AddTestingEveryCell(const TVector3& AVector, int AStartRow, double AHoehe)
{
    TMaxCandidate candidate{MaxValue()};
    for (int row = 0; row < cRowCount; ++row)
    {
        const int order = RowRank(row, AStartRow) * cOrderStride;
        for (int col = 0; col < cColCount; ++col)
        {
            const std::size_t index = std::size_t(row) * cColCount + std::size_t(col);
            if (std::abs(CellDot(FCellX[index], FCellY[index], FRowZ[row], AVector)) + AHoehe >= 1.0)
                CountCell(index, order + col, candidate);
        }
    }
    TakeOverMaximum(candidate);
}

void TCountingGridRichtungsDaten::UpdateWindows(double AHoehe)
{
    const double reach = std::acos(1.0 - AHoehe) + (cBandWidth / 2) * TLinear::CFactor + 1e-9;
    const double cosReach = std::cos(reach);
    FWindows.resize(cBandCount);
    for (int band = 0; band < cBandCount; ++band)
    {
        TWindowBand& window = FWindows[band];
        const double q = (-90.0 + (band + 0.5) * cBandWidth) * TLinear::CFactor;
        window.FirstRow = 0;
        window.LastRow = -1;
        for (int row = 0; row < cRowCount; ++row)
        {
            const double d = cDeltaPhi * row * TLinear::CFactor;
            const double a = std::cos(d) * std::cos(q);
            const double b = std::sin(d) * std::sin(q);
            double halfWidth = -1.0;
            if (a < 1e-12)
                // At the vertical every azimuth is the same direction.
                halfWidth = b + 1e-9 >= cosReach ? 180.0 : -1.0;
            else
            {
                const double k = (cosReach - b) / a;
                if (k <= -1.0)
                    halfWidth = 180.0;
                else if (k <= 1.0)
                    halfWidth = std::acos(k) / TLinear::CFactor + cWindowSlack;
            }
            window.HalfWidth[row] = halfWidth;
            if (halfWidth >= 0.0)
            {
                if (window.LastRow < 0)
                    window.FirstRow = row;
                window.LastRow = row;
            }
        }
    }
    FWindowHoehe = AHoehe;
}

const TCountingGridRichtungsDaten::TWindowBand& TCountingGridRichtungsDaten::BandOf(double APlunge) const
{
    const int band = static_cast<int>((APlunge + 90.0) / cBandWidth);
    return FWindows[std::size_t(std::clamp(band, 0, cBandCount - 1))];
}

void TCountingGridRichtungsDaten::Add(const TLinear& ALinear)
{
    // An upward direction is the same axis as its lower-hemisphere form; counted as given it
    // would start outside the grid and count nowhere, yet still raise the number of data.
    if (!std::isfinite(ALinear.Alpha()) || !std::isfinite(ALinear.Phi()))
        return;
    const TLinear linear = LowerHemisphere(ALinear);
    const TVector3 v = TVector3::CreateLinear(linear);
    const double hoehe = FKalottenGroesseInProzent / 100.0;
    const int startRow = StartRow(linear);
    // A cap of most of the hemisphere holds nearly every cell; a negative or NaN size none.
    if (!(hoehe >= 0.0 && hoehe <= cMaxIndexedHoehe))
    {
        AddTestingEveryCell(v, startRow, hoehe);
        return;
    }
    if (FWindowHoehe != hoehe)
        UpdateWindows(hoehe);

    TMaxCandidate candidate{MaxValue()};
    CountBand(BandOf(linear.Phi()), linear.Alpha(), v, startRow, hoehe, candidate);
    // The opposite direction (plunge -p, azimuth + 180) reaches the grid only from near the
    // primitive circle. Negating the vector is exact: the test sees the same |dot| there.
    const TWindowBand& opposite = BandOf(-linear.Phi());
    if (opposite.LastRow >= 0)
    {
        const double center = linear.Alpha() < 180.0 ? linear.Alpha() + 180.0 : linear.Alpha() - 180.0;
        CountBand(opposite, center, -1.0 * v, startRow, hoehe, candidate);
    }
    TakeOverMaximum(candidate);
}

void TCountingGridRichtungsDaten::CountBand(const TWindowBand& ABand, double ACenter, const TVector3& AVector,
                                            int AStartRow, double AHoehe, TMaxCandidate& ACandidate)
{
    constexpr double perDegree = 1.0 / cDeltaAzimut;
    for (int row = ABand.FirstRow; row <= ABand.LastRow; ++row)
    {
        const double halfWidth = ABand.HalfWidth[row];
        if (halfWidth < 0.0)
            continue;
        const int order = RowRank(row, AStartRow) * cOrderStride;
        if (halfWidth >= 180.0)
        {
            CountColumns(row, 0, cRing - 1, order, AVector, AHoehe, ACandidate);
            continue;
        }
        // Columns first .. last around an azimuth in [0, 360): they may run past either end of
        // the ring, never past both.
        const int first = -FloorSmall((halfWidth - ACenter) * perDegree);
        const int last = std::min(FloorSmall((ACenter + halfWidth) * perDegree), first + cRing - 1);
        if (first < 0)
        {
            CountColumns(row, first + cRing, cRing - 1, order, AVector, AHoehe, ACandidate);
            CountColumns(row, 0, last, order, AVector, AHoehe, ACandidate);
        }
        else if (last >= cRing)
        {
            CountColumns(row, first, cRing - 1, order, AVector, AHoehe, ACandidate);
            CountColumns(row, 0, last - cRing, order, AVector, AHoehe, ACandidate);
        }
        else
            CountColumns(row, first, last, order, AVector, AHoehe, ACandidate);
    }
}

void TCountingGridRichtungsDaten::CountColumns(int ARow, int AFirst, int ALast, int AOrder, const TVector3& AVector,
                                               double AHoehe, TMaxCandidate& ACandidate)
{
    // Within a window the dot product is positive (the cap is below 90 %), so |dot| = dot, and a
    // cell of the other window is never counted here.
    const std::size_t rowStart = std::size_t(ARow) * cColCount;
    const double* const x = FCellX.data() + rowStart;
    const double* const y = FCellY.data() + rowStart;
    const double z = FRowZ[ARow];
    // Every cell of the window is incremented by 0 or 1: the edges of the windows are too
    // irregular for a branch on each test to be predicted.
    if (FCounting != nullptr && AFirst <= ALast)
    {
        // A recount: a loop without branches over the flat counts, which the compiler can
        // vectorise. A count wraps only from the largest value, which the unsigned sum shows as
        // the smallest one. Before this direction no cell is above the maximum, so the cells
        // above it now are those that just rose above it; the first of them is searched for only
        // when there is one, which is rare.
        std::int32_t* const counts = FCounting + rowStart;
        const std::int32_t oldMax = ACandidate.OldMax;
        bool wrapped = false;
        bool rose = false;
        for (int col = AFirst; col <= ALast; ++col)
        {
            const auto value =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(counts[col]) +
                                          (CellDot(x[col], y[col], z, AVector) + AHoehe >= 1.0 ? 1u : 0u));
            wrapped |= value == INT_MIN;
            rose |= value > oldMax;
            counts[col] = value;
        }
        if (wrapped)
            TCountingGridCell::RaiseOverflow();
        if (rose)
            for (int col = AFirst; col <= ALast; ++col)
                if (counts[col] > oldMax)
                {
                    if (AOrder + col < ACandidate.Order)
                    {
                        ACandidate.Order = AOrder + col;
                        ACandidate.Index = rowStart + std::size_t(col);
                    }
                    break;
                }
    }
    else
        for (int col = AFirst; col <= ALast; ++col)
            CountCellIf(CellDot(x[col], y[col], z, AVector) + AHoehe >= 1.0, rowStart + std::size_t(col), AOrder + col,
                        ACandidate);
    // Column 120 is azimuth 360: the direction of column 0, with its own vector.
    if (AFirst == 0 && ALast >= 0 && CellDot(x[cRing], y[cRing], z, AVector) + AHoehe >= 1.0)
        CountCell(rowStart + cRing, AOrder + cRing, ACandidate);
}
