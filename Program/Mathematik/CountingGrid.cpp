#include "CountingGrid.h"

#include "ParallelFor.h"
#include "RunTime.h"
#include "WorkerPool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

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

// A recount gives each part at least this many directions: for fewer, handing the part to a thread
// and summing its counts cost more than the counting it takes over.
constexpr std::size_t cDirectionsPerPart = 4096;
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

std::optional<double> TCountingGridBase::GetDefinedMaxValueInPercent() const
{
    if (GetCount() == 0)
        return std::nullopt;
    return GetMaxValueInPercent();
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

void TCountingGridBase::TakeOverCellCounts(const TCountingGridBase& ACounted)
{
    ResetCounter();
    for (std::size_t i = 0; i < FGrid.size(); ++i)
        FGrid[i]->Increment(ACounted.FGrid[i]->Value());
    SetMaxValue(ACounted.MaxValue());
    SetMaxLinear(ACounted.MaxLinear());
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
    FRingX.resize(std::size_t(cRowCount) * cRingPositions);
    FRingY.resize(FRingX.size());
    for (int row = 0; row < cRowCount; ++row)
    {
        for (int position = 0; position < cRingPositions; ++position)
        {
            const std::size_t cell = std::size_t(row) * cColCount + std::size_t(position % cRing);
            FRingX[std::size_t(row) * cRingPositions + std::size_t(position)] = FCellX[cell];
            FRingY[std::size_t(row) * cRingPositions + std::size_t(position)] = FCellY[cell];
        }
        for (int position = 0; position < cRing; position += cBlockCells)
            FEveryCell.Blocks.push_back({static_cast<std::int8_t>(row), static_cast<std::int8_t>(position), 0});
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

void TCountingGridRichtungsDaten::TakeOverCounts(const TCountingGridRichtungsDaten& ACounted)
{
    if (&ACounted == this)
        return;
    TakeOverCellCounts(ACounted);
    FList = ACounted.FList;
    FKalottenGroesseInProzent = ACounted.FKalottenGroesseInProzent;
    FKalottenMode = ACounted.FKalottenMode;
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

// --- Counting ----------------------------------------------------------------------------------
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
// acos((cos t' - sin d sin q) / (cos d cos q)). Each window becomes a run of columns placed from
// the direction's own column, wide enough for any azimuth within that column, cut into blocks of
// four cells that are tested at once with vector instructions and without a branch per cell or
// a loop of varying length per row. A run holds every cell the exact test can count; every cell
// in it gets that same test, on the same vectors, so a run that reaches further than needed only
// tests cells that then do not count, and the counts are those of testing every cell. No
// trigonometry is left in the loop over cells.
//
// The two halves of the axial test are tested apart: a cell counts by the direction v when
// v . w + h >= 1 and by its opposite when (-v) . w + h >= 1, and negating v negates the dot
// product exactly. Below a height of 1 no cell can pass both.
//
// A recount counts slices of the list on several threads, each into counts of its own, and adds
// them up; the maximum follows from the final counts (TakeOverMaximumOfRecount), so the order in
// which the directions are counted does not matter.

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

// The lower-hemisphere form of a finite direction, as ToPositiveDip gives it. A direction in
// range is taken as it is; an upward one with its azimuth in range becomes (azimuth + 180,
// -plunge), where subtracting 360 is exact and gives what the reduction by periods gives.
inline TLinear LowerHemisphere(const TLinear& ALinear)
{
    const double alpha = ALinear.Alpha();
    const double phi = ALinear.Phi();
    if (alpha >= 0.0 && alpha < 360.0 && phi >= -90.0 && phi <= 90.0)
    {
        // Chosen by masks rather than branches: upward and downward directions come in any
        // order, and a mispredicted branch costs more than working out both.
        const double turned = alpha + 180.0;
        const double turnedInRange = turned - (turned >= 360.0 ? 360.0 : 0.0);
        const bool upward = phi < 0.0;
        return TLinear::Create(upward ? turnedInRange : alpha, upward ? -phi : phi);
    }
    return ALinear.ToPositiveDip();
}

// Sine and cosine of the whole degrees 0 .. 360.
struct TWholeDegreeTable
{
    std::array<double, 361> Sin{};
    std::array<double, 361> Cos{};

    TWholeDegreeTable()
    {
        for (int degree = 0; degree <= 360; ++degree)
        {
            Sin[std::size_t(degree)] = std::sin(degree * TLinear::CFactor);
            Cos[std::size_t(degree)] = std::cos(degree * TLinear::CFactor);
        }
    }
};

// Sine and cosine of an angle of 0 .. 360 degrees from those of its whole degrees and the short
// series of the rest (below 0.0175 radians, where the first term left out is below 1e-16): within
// a few units of the last place of the library's values, at a fraction of their cost.
inline void NearSinCos(double ADegrees, double& ASin, double& ACos)
{
    static const TWholeDegreeTable table;
    const int whole = std::clamp(static_cast<int>(ADegrees), 0, 360);
    const double rest = (ADegrees - whole) * TLinear::CFactor;
    const double rest2 = rest * rest;
    const double sinRest = rest * (1.0 - rest2 * (1.0 / 6.0 - rest2 * (1.0 / 120.0)));
    const double cosRest = 1.0 - rest2 * (0.5 - rest2 * (1.0 / 24.0 - rest2 * (1.0 / 720.0)));
    ASin = table.Sin[std::size_t(whole)] * cosRest + table.Cos[std::size_t(whole)] * sinRest;
    ACos = table.Cos[std::size_t(whole)] * cosRest - table.Sin[std::size_t(whole)] * sinRest;
}

// The unit vector of a lower-hemisphere direction, each part within 1e-14 of CreateLinear's.
inline TVector3 NearVector(const TLinear& ALinear)
{
    double sinA = 0;
    double cosA = 0;
    double sinP = 0;
    double cosP = 0;
    NearSinCos(ALinear.Alpha(), sinA, cosA);
    NearSinCos(ALinear.Phi(), sinP, cosP);
    return TVector3::CreateLinear(sinA, cosA, sinP, cosP);
}

// How far from 1 the left side of the test (dot + h) must be for a near vector to decide as the
// exact one: its dot product differs by less than 1e-13, so beyond 1e-12 both fall on the same side.
constexpr double cNearMargin = 1e-12;

// Whether a cell (north and east part, down part times the direction's down part) counts by one
// side of the axial test; with AAbsolute by both at once.
template <bool AAbsolute>
inline bool SideCounts(double AX, double AY, double AZTimesVz, double AVx, double AVy, double AHoehe)
{
    double dot = AX * AVx + AY * AVy + AZTimesVz;
    if constexpr (AAbsolute)
        dot = std::abs(dot);
    return dot + AHoehe >= 1.0;
}

// Two doubles, two 64-bit or four 32-bit integers side by side: the vector registers every
// x86-64 has. Arithmetic on them is that of each element alone, rounded alike; a comparison gives
// -1 for true and 0 for false in each element.
using TDoublePair = double __attribute__((vector_size(16)));
using TMaskPair = std::int64_t __attribute__((vector_size(16)));
using TCountQuad = std::int32_t __attribute__((vector_size(16)));

// Whether each of two cells counts by one side of the test, -1 for a cell that counts and 0 for
// one that does not: the operations of SideCounts, in its order, with the left side compared to
// ALow. With a near vector ALow and AHigh are 1 -+ cNearMargin, and a cell between them is marked
// in AUnsure; with the exact vector both are 1.
template <bool AAbsolute>
inline TMaskPair PairCounts(const double* AX, const double* AY, TDoublePair AVx, TDoublePair AVy, TDoublePair AZTimesVz,
                            TDoublePair AHoehe, TDoublePair ALow, TDoublePair AHigh, TMaskPair& AUnsure)
{
    TDoublePair x;
    TDoublePair y;
    std::memcpy(&x, AX, sizeof x);
    std::memcpy(&y, AY, sizeof y);
    TDoublePair dot = x * AVx + y * AVy + AZTimesVz;
    if constexpr (AAbsolute)
        dot = reinterpret_cast<TDoublePair>(reinterpret_cast<TMaskPair>(dot) & INT64_MAX);
    const TDoublePair left = dot + AHoehe;
    const TMaskPair counts = left >= ALow;
    AUnsure |= counts & ~(left >= AHigh);
    return counts;
}

// Counts a block of four cells by one side of the test, or with AUndo takes exactly that count
// back, and marks in AUnsure the cells too close to the edge of the cap to be sure of. The
// compiler does not turn SideCounts into vector instructions by itself. AWide does the four at
// once in the four-wide registers that newer processors have (only called from code compiled for
// them); the results are the same, element by element.
template <bool AAbsolute, bool AUndo, bool AWide>
[[gnu::always_inline]] inline void CountBlock(const double* AX, const double* AY, std::int32_t* ACounts, double AVx,
                                              double AVy, double AZTimesVz, double AHoehe, double ALow, double AHigh,
                                              TCountQuad& AUnsure)
{
    static_assert(TCountingGridRichtungsDaten::cBlockCells == 4);
    TCountQuad steps;
    TCountQuad unsure;
    if constexpr (AWide)
    {
        using TDoubleQuad = double __attribute__((vector_size(32)));
        using TMaskQuad = std::int64_t __attribute__((vector_size(32)));
        TDoubleQuad x;
        TDoubleQuad y;
        std::memcpy(&x, AX, sizeof x);
        std::memcpy(&y, AY, sizeof y);
        const TDoubleQuad vx = {AVx, AVx, AVx, AVx};
        const TDoubleQuad vy = {AVy, AVy, AVy, AVy};
        const TDoubleQuad zTimesVz = {AZTimesVz, AZTimesVz, AZTimesVz, AZTimesVz};
        TDoubleQuad dot = x * vx + y * vy + zTimesVz;
        if constexpr (AAbsolute)
            dot = reinterpret_cast<TDoubleQuad>(reinterpret_cast<TMaskQuad>(dot) & INT64_MAX);
        const TDoubleQuad left = dot + TDoubleQuad{AHoehe, AHoehe, AHoehe, AHoehe};
        const TMaskQuad counts = left >= TDoubleQuad{ALow, ALow, ALow, ALow};
        steps = __builtin_convertvector(counts, TCountQuad);
        unsure = __builtin_convertvector(counts & ~(left >= TDoubleQuad{AHigh, AHigh, AHigh, AHigh}), TCountQuad);
    }
    else
    {
        const TDoublePair vx = {AVx, AVx};
        const TDoublePair vy = {AVy, AVy};
        const TDoublePair zTimesVz = {AZTimesVz, AZTimesVz};
        const TDoublePair hoehe = {AHoehe, AHoehe};
        const TDoublePair low = {ALow, ALow};
        const TDoublePair high = {AHigh, AHigh};
        TMaskPair unsureLow = {0, 0};
        TMaskPair unsureHigh = {0, 0};
        const TMaskPair countsLow = PairCounts<AAbsolute>(AX, AY, vx, vy, zTimesVz, hoehe, low, high, unsureLow);
        const TMaskPair countsHigh =
            PairCounts<AAbsolute>(AX + 2, AY + 2, vx, vy, zTimesVz, hoehe, low, high, unsureHigh);
        // Each 64-bit mask is two equal 32-bit halves: one of each makes the four counts' steps.
        steps = __builtin_shufflevector(reinterpret_cast<TCountQuad>(countsLow),
                                        reinterpret_cast<TCountQuad>(countsHigh), 0, 2, 4, 6);
        unsure = __builtin_shufflevector(reinterpret_cast<TCountQuad>(unsureLow),
                                         reinterpret_cast<TCountQuad>(unsureHigh), 0, 2, 4, 6);
    }
    AUnsure |= unsure;
    TCountQuad counts;
    std::memcpy(&counts, ACounts, sizeof counts);
    if constexpr (AUndo)
        counts += steps;
    else
        counts -= steps;
    std::memcpy(ACounts, &counts, sizeof counts);
}

// Whether a block of ring positions holds the azimuth 0, which column 120 repeats.
inline bool BlockHoldsColumnZero(int AFirst)
{
    return AFirst == 0 || AFirst + TCountingGridRichtungsDaten::cBlockCells > TCountingGridRichtungsDaten::cRing;
}
} // namespace

// The counts of one slice of the list, in the layout of the counting runs.
struct TCountingGridRichtungsDaten::TSliceCounts
{
    std::size_t Begin = 0;
    std::size_t End = 0;
    // Per row the ring positions; position p counts for column p mod 120. A slice holds at most
    // INT32_MAX directions, so no count of it can overflow.
    std::vector<std::int32_t> Ring;
    // Per row column 120.
    std::array<std::int32_t, cRowCount> Last{};

    // The count of a cell (row-major index of the grid).
    std::int64_t At(std::size_t AIndex) const
    {
        const std::size_t row = AIndex / cColCount;
        const std::size_t col = AIndex % cColCount;
        if (col == std::size_t(cRing))
            return Last[row];
        const std::int64_t ring = Ring[row * cRingPositions + col];
        return col < std::size_t(cBlockCells) ? ring + Ring[row * cRingPositions + col + cRing] : ring;
    }
};

int TCountingGridRichtungsDaten::StartRow(const TLinear& ALinear)
{
    // The plunge of the lower hemisphere lies in 0 .. 90, where converting truncates as Trunc.
    return static_cast<int>(ALinear.Phi()) / cDeltaPhi;
}

bool TCountingGridRichtungsDaten::Counts(const TVector3& AVector, std::size_t AIndex, double AHoehe) const
{
    return std::abs(CellDot(FCellX[AIndex], FCellY[AIndex], FRowZ[AIndex / cColCount], AVector)) + AHoehe >= 1.0;
}

void TCountingGridRichtungsDaten::CountCell(std::size_t AIndex, int AOrder, TMaxCandidate& ACandidate)
{
    TCountingGridCell& cell = CellAt(AIndex);
    cell.Increment(1);
    // Only a cell counted just now can rise above the maximum the direction started from.
    if (cell.Value() > ACandidate.OldMax && AOrder < ACandidate.Order)
    {
        ACandidate.Order = AOrder;
        ACandidate.Index = AIndex;
    }
}

void TCountingGridRichtungsDaten::TakeOverMaximum(const TMaxCandidate& ACandidate)
{
    if (ACandidate.Order == INT_MAX)
        return;
    SetMaxValue(CellAt(ACandidate.Index).Value());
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
            if (Counts(AVector, index, AHoehe))
                CountCell(index, order + col, candidate);
        }
    }
    TakeOverMaximum(candidate);
}

void TCountingGridRichtungsDaten::UpdateWindows(double AHoehe)
{
    FWindowHoehe = AHoehe;
    // A cap of most of the hemisphere holds nearly every cell; a negative or NaN size none.
    FEveryCellMode = !(AHoehe >= 0.0 && AHoehe <= cMaxIndexedHoehe);
    if (!FEveryCellMode)
        FWindows = WindowsOf(AHoehe);
}

std::shared_ptr<const std::vector<TCountingGridRichtungsDaten::TBand>>
TCountingGridRichtungsDaten::WindowsOf(double AHoehe)
{
    static std::mutex lock;
    static double lastHoehe = std::numeric_limits<double>::quiet_NaN();
    static std::shared_ptr<const std::vector<TBand>> last;
    {
        const std::lock_guard guard(lock);
        if (lastHoehe == AHoehe)
            return last;
    }
    auto windows = std::make_shared<std::vector<TBand>>(cBandCount);
    const double reach = std::acos(1.0 - AHoehe) + (cBandWidth / 2) * TLinear::CFactor + 1e-9;
    const double cosReach = std::cos(reach);
    for (int band = 0; band < cBandCount; ++band)
    {
        TBand& window = (*windows)[std::size_t(band)];
        const double q = (-90.0 + (band + 0.5) * cBandWidth) * TLinear::CFactor;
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
            if (halfWidth < 0.0)
                continue;
            // Azimuths a - w .. a + w with a anywhere in column c (3c <= a < 3c + 3) lie in the
            // columns c - Trunc(w / 3) .. c + Trunc(w / 3) + 1.
            const int reachInColumns = halfWidth >= 180.0 ? cRing : static_cast<int>(halfWidth / cDeltaAzimut);
            const int width = 2 * reachInColumns + 2;
            const bool full = width > cRing;
            for (int position = 0; position < (full ? cRing : width); position += cBlockCells)
                window.Blocks.push_back({static_cast<std::int8_t>(row),
                                         static_cast<std::int8_t>(full ? position : position - reachInColumns),
                                         static_cast<std::int8_t>(full ? 0 : -1)});
        }
    }
    const std::lock_guard guard(lock);
    lastHoehe = AHoehe;
    last = std::move(windows);
    return last;
}

void TCountingGridRichtungsDaten::EnsureWindows()
{
    const double hoehe = FKalottenGroesseInProzent / 100.0;
    if (!(FWindowHoehe == hoehe))
        UpdateWindows(hoehe);
}

const TCountingGridRichtungsDaten::TBand& TCountingGridRichtungsDaten::BandOf(double APlunge) const
{
    const int band = static_cast<int>((APlunge + 90.0) / cBandWidth);
    return (*FWindows)[std::size_t(std::clamp(band, 0, cBandCount - 1))];
}

bool TCountingGridRichtungsDaten::Prepare(const TLinear& ALinear, TDirection& ADirection, bool AExactVector) const
{
    // An upward direction is the same axis as its lower-hemisphere form; counted as given it
    // would start outside the grid and count nowhere, yet still raise the number of data.
    if (!std::isfinite(ALinear.Alpha()) || !std::isfinite(ALinear.Phi()))
        return false;
    const TLinear linear = LowerHemisphere(ALinear);
    ADirection.Linear = linear;
    ADirection.V = AExactVector ? TVector3::CreateLinear(linear) : NearVector(linear);
    ADirection.StartRow = StartRow(linear);
    // An azimuth of exactly 360 (which normalising can leave) lies at the end of column 119. The
    // blocks reach far enough for any azimuth from the start to the end of its column, ends
    // included, so a column one off for an azimuth within rounding of a column's edge is as good.
    ADirection.Column = std::clamp(static_cast<int>(linear.Alpha() * (1.0 / cDeltaAzimut)), 0, cRing - 1);
    if (FEveryCellMode)
    {
        ADirection.Band = &FEveryCell;
        ADirection.Opposite = nullptr;
        return true;
    }
    ADirection.Band = &BandOf(linear.Phi());
    // The opposite direction (plunge -p, azimuth + 180) reaches the grid only from near the
    // primitive circle.
    const TBand& opposite = BandOf(-linear.Phi());
    ADirection.Opposite = opposite.Blocks.empty() ? nullptr : &opposite;
    return true;
}

// AVisit(row, first ring position, vector of the side) for every block of the direction and,
// apart, of its opposite. The blocks of a row cover each cell at most once.
template <typename TVisit>
void TCountingGridRichtungsDaten::ForEachBlock(const TDirection& ADirection, TVisit&& AVisit) const
{
    const auto visitBand = [&AVisit](const TBand& ABand, int AColumn, const TVector3& AVector)
    {
        for (const TBlock& block : ABand.Blocks)
        {
            int first = (AColumn & block.ColumnMask) + block.Offset;
            first += first < 0 ? cRing : 0;
            first -= first >= cRing ? cRing : 0;
            AVisit(int(block.Row), first, AVector);
        }
    };
    visitBand(*ADirection.Band, ADirection.Column, ADirection.V);
    if (ADirection.Opposite != nullptr)
    {
        const int column =
            ADirection.Column < cRing / 2 ? ADirection.Column + cRing / 2 : ADirection.Column - cRing / 2;
        visitBand(*ADirection.Opposite, column, -1.0 * ADirection.V);
    }
}

void TCountingGridRichtungsDaten::Add(const TLinear& ALinear)
{
    EnsureWindows();
    TDirection direction;
    if (!Prepare(ALinear, direction))
        return;
    const double hoehe = FKalottenGroesseInProzent / 100.0;
    TMaxCandidate candidate{MaxValue()};
    const auto countSide = [&](std::size_t AIndex, int ARow, const TVector3& AVector)
    {
        const double zTimesVz = FRowZ[std::size_t(ARow)] * AVector.Z;
        const bool counts =
            FEveryCellMode ? SideCounts<true>(FCellX[AIndex], FCellY[AIndex], zTimesVz, AVector.X, AVector.Y, hoehe)
                           : SideCounts<false>(FCellX[AIndex], FCellY[AIndex], zTimesVz, AVector.X, AVector.Y, hoehe);
        if (counts)
            CountCell(AIndex, RowRank(ARow, direction.StartRow) * cOrderStride + int(AIndex % cColCount), candidate);
    };
    ForEachBlock(direction,
                 [&](int ARow, int AFirst, const TVector3& AVector)
                 {
                     const std::size_t rowStart = std::size_t(ARow) * cColCount;
                     for (int position = AFirst; position < AFirst + cBlockCells; ++position)
                         countSide(rowStart + std::size_t(position % cRing), ARow, AVector);
                     if (BlockHoldsColumnZero(AFirst))
                         countSide(rowStart + cRing, ARow, AVector);
                 });
    TakeOverMaximum(candidate);
}

template <bool AAbsolute, bool AWide>
[[gnu::always_inline]] inline void TCountingGridRichtungsDaten::CountSliceWith(std::size_t ABegin, std::size_t AEnd,
                                                                               TSliceCounts& ACounts) const
{
    const double hoehe = FKalottenGroesseInProzent / 100.0;
    const TLinearList& list = *FList;
    const auto countDirection =
        [&]<bool AUndo>(const TDirection& ADirection, double ALow, double AHigh, TCountQuad& AUnsure)
    {
        ForEachBlock(ADirection,
                     [&](int ARow, int AFirst, const TVector3& AVector)
                     {
                         const std::size_t start = std::size_t(ARow) * cRingPositions + std::size_t(AFirst);
                         const double zTimesVz = FRowZ[std::size_t(ARow)] * AVector.Z;
                         CountBlock<AAbsolute, AUndo, AWide>(FRingX.data() + start, FRingY.data() + start,
                                                             ACounts.Ring.data() + start, AVector.X, AVector.Y,
                                                             zTimesVz, hoehe, ALow, AHigh, AUnsure);
                         if (!BlockHoldsColumnZero(AFirst))
                             return;
                         const std::size_t last = std::size_t(ARow) * cColCount + cRing;
                         // Column 120 alone, as the first cell of a block that repeats it.
                         const double x[2] = {FCellX[last], 0.0};
                         const double y[2] = {FCellY[last], 0.0};
                         const TDoublePair pair = {1.0, 1.0};
                         TMaskPair unsure = {0, 0};
                         const bool counts =
                             PairCounts<AAbsolute>(x, y, AVector.X * pair, AVector.Y * pair, zTimesVz * pair,
                                                   hoehe * pair, ALow * pair, AHigh * pair, unsure)[0] != 0;
                         AUnsure[0] |= static_cast<std::int32_t>(unsure[0]);
                         ACounts.Last[std::size_t(ARow)] += (AUndo ? -1 : 1) * (counts ? 1 : 0);
                     });
    };
    // Directions are made ready a batch at a time: one after the other they are chains of
    // dependent operations that the processor can work on side by side, which it cannot once
    // each is followed by counting, whose loops end at places it cannot foresee.
    constexpr std::size_t batchSize = 32;
    std::array<TDirection, batchSize> batch;
    for (std::size_t batchBegin = ABegin; batchBegin < AEnd; batchBegin += batchSize)
    {
        std::size_t ready = 0;
        for (std::size_t i = batchBegin; i < std::min(AEnd, batchBegin + batchSize); ++i)
            ready += Prepare(list[i], batch[ready], false) ? 1 : 0;
        // Every direction is counted first with its near vector. Where that leaves a cell too
        // close to the edge of the cap to be sure, the count is taken back and done again with the
        // exact vector; elsewhere the near vector decides every cell as the exact one would.
        for (std::size_t k = 0; k < ready; ++k)
        {
            TDirection& direction = batch[k];
            TCountQuad unsure = {0, 0, 0, 0};
            countDirection.template operator()<false>(direction, 1.0 - cNearMargin, 1.0 + cNearMargin, unsure);
            if ((unsure[0] | unsure[1] | unsure[2] | unsure[3]) == 0)
                continue;
            countDirection.template operator()<true>(direction, 1.0 - cNearMargin, 1.0 + cNearMargin, unsure);
            direction.V = TVector3::CreateLinear(direction.Linear);
            countDirection.template operator()<false>(direction, 1.0, 1.0, unsure);
        }
    }
}

#if defined(__x86_64__)
// The same loops compiled for processors with four-wide vector registers (and no fused
// multiply-add, which would round differently), everything they call drawn in.
template <bool AAbsolute>
__attribute__((target("avx2"), flatten)) void
TCountingGridRichtungsDaten::CountSliceWide(std::size_t ABegin, std::size_t AEnd, TSliceCounts& ACounts) const
{
    CountSliceWith<AAbsolute, true>(ABegin, AEnd, ACounts);
}
#endif

void TCountingGridRichtungsDaten::CountSlice(std::size_t ABegin, std::size_t AEnd, TSliceCounts& ACounts) const
{
#if defined(__x86_64__)
    static const bool hasWide = __builtin_cpu_supports("avx2");
    if (hasWide && FWideVectors)
    {
        if (FEveryCellMode)
            CountSliceWide<true>(ABegin, AEnd, ACounts);
        else
            CountSliceWide<false>(ABegin, AEnd, ACounts);
        return;
    }
#endif
    if (FEveryCellMode)
        CountSliceWith<true, false>(ABegin, AEnd, ACounts);
    else
        CountSliceWith<false, false>(ABegin, AEnd, ACounts);
}

void TCountingGridRichtungsDaten::CountLinearsFromList()
{
    ResetCounter();
    const std::size_t count = FList->size();
    if (count == 0)
        return;
    EnsureWindows();
    std::size_t parts = FCountingThreads;
    if (parts == 0)
        parts = TWorkerPool::WorthSharing(count, 2 * cDirectionsPerPart)
                    ? std::clamp<std::size_t>(count / cDirectionsPerPart, 1,
                                              TWorkerPool::Instance().Concurrency() * CParallelPartsPerThread)
                    : 1;
    parts = std::clamp<std::size_t>(parts, (count - 1) / std::numeric_limits<std::int32_t>::max() + 1, count);
    std::vector<TSliceCounts> slices(parts);
    for (std::size_t part = 0; part < parts; ++part)
    {
        slices[part].Begin = count * part / parts;
        slices[part].End = count * (part + 1) / parts;
        slices[part].Ring.assign(std::size_t(cRowCount) * cRingPositions, 0);
    }
    // Each part counts its own slice into its own counts, on the shared worker pool.
    TWorkerPool::Instance().Run(parts, [this, &slices](std::size_t APart)
                                { CountSlice(slices[APart].Begin, slices[APart].End, slices[APart]); });
    // Sums of integers: the same in any order, so the same as counting on one thread.
    std::vector<std::int64_t> totals(std::size_t(cRowCount) * cColCount, 0);
    for (const TSliceCounts& slice : slices)
        for (std::size_t i = 0; i < totals.size(); ++i)
            totals[i] += slice.At(i);
    for (std::int64_t total : totals)
        if (total > std::numeric_limits<std::int32_t>::max())
            TCountingGridCell::RaiseOverflow();
    for (std::size_t i = 0; i < totals.size(); ++i)
        CellAt(i).Increment(static_cast<std::int32_t>(totals[i]));
    TakeOverMaximumOfRecount(slices, totals);
}

// Counting one by one, the maximum rises with every cell that gets above it, so in the end it is
// held by the cell that first reached the highest count: of the cells that end at it, the one
// whose last count came first (in list order, then in counting order within the direction). A
// cell's last count lies in the last slice that counted it; only the earliest of those slices
// is looked through again, from its end and only for these cells.
void TCountingGridRichtungsDaten::TakeOverMaximumOfRecount(const std::vector<TSliceCounts>& ASlices,
                                                           const std::vector<std::int64_t>& ATotals)
{
    const std::int64_t max = *std::max_element(ATotals.begin(), ATotals.end());
    if (max == 0)
        return;
    std::size_t slice = ASlices.size();
    std::vector<std::size_t> cells;
    for (std::size_t i = 0; i < ATotals.size(); ++i)
    {
        if (ATotals[i] != max)
            continue;
        std::size_t last = ASlices.size() - 1;
        while (ASlices[last].At(i) == 0)
            --last;
        if (last < slice)
        {
            slice = last;
            cells.clear();
        }
        if (last == slice)
            cells.push_back(i);
    }
    TakeOverMaximumAmong(cells, max, ASlices[slice].Begin, ASlices[slice].End);
}

void TCountingGridRichtungsDaten::TakeOverMaximumAmong(const std::vector<std::size_t>& ACells, std::int64_t AMax,
                                                       std::size_t ABegin, std::size_t AEnd)
{
    const double hoehe = FKalottenGroesseInProzent / 100.0;
    std::vector<bool> found(ACells.size(), false);
    std::size_t missing = ACells.size();
    std::size_t bestDirection = 0;
    int bestOrder = INT_MAX;
    std::size_t best = ACells.front();
    for (std::size_t i = AEnd; i-- > ABegin && missing > 0;)
    {
        TDirection direction;
        if (!Prepare((*FList)[i], direction))
            continue;
        for (std::size_t k = 0; k < ACells.size(); ++k)
        {
            if (found[k] || !Counts(direction.V, ACells[k], hoehe))
                continue;
            found[k] = true;
            --missing;
            const int order =
                RowRank(int(ACells[k] / cColCount), direction.StartRow) * cOrderStride + int(ACells[k] % cColCount);
            // Found later means counted earlier.
            if (bestOrder == INT_MAX || i < bestDirection || (i == bestDirection && order < bestOrder))
            {
                bestDirection = i;
                bestOrder = order;
                best = ACells[k];
            }
        }
    }
    SetMaxValue(static_cast<std::int32_t>(AMax));
    SetMaxLinear(CellAt(best).Linear());
}

TCountingGridRichtungsDaten::TSliceCounts TCountingGridRichtungsDaten::CountsOfOne(std::size_t AIndex) const
{
    TSliceCounts counts;
    counts.Begin = AIndex;
    counts.End = AIndex + 1;
    counts.Ring.assign(std::size_t(cRowCount) * cRingPositions, 0);
    CountSlice(AIndex, AIndex + 1, counts);
    return counts;
}

void TCountingGridRichtungsDaten::EditLinear(TListEdit AEdit, std::size_t AIndex, const TLinear& ALinear)
{
    // A copy: the list may be shared with whoever gave it, who must find it unchanged.
    RefuseEditOutside(AEdit, AIndex);
    EditLinear(AEdit, AIndex, std::make_shared<const TLinearList>(EditedList(*FList, AEdit, AIndex, ALinear)));
}

void TCountingGridRichtungsDaten::RefuseEditOutside(TListEdit AEdit, std::size_t AIndex) const
{
    const std::size_t end = FList->size() + (AEdit == leInsert ? 1 : 0);
    if (AIndex >= end)
        throw ERangeError(Format("TCountingGridRichtungsDaten.EditLinear: Index (%d) außerhalb von 0..%d",
                                 {std::int64_t(AIndex), std::int64_t(end) - 1}));
}

void TCountingGridRichtungsDaten::EditLinear(TListEdit AEdit, std::size_t AIndex,
                                             std::shared_ptr<const TLinearList> AEdited)
{
    RefuseEditOutside(AEdit, AIndex);
    const std::size_t size = FList->size() + (AEdit == leInsert ? 1 : 0) - (AEdit == leErase ? 1 : 0);
    if (AEdited->size() != size)
        throw ERangeError(Format("TCountingGridRichtungsDaten.EditLinear: %d Richtungen statt %d",
                                 {std::int64_t(AEdited->size()), std::int64_t(size)}));
    EnsureWindows();
    constexpr std::size_t cellCount = std::size_t(cRowCount) * cColCount;
    std::vector<std::int64_t> change(cellCount, 0);
    if (AEdit != leInsert)
    {
        const TSliceCounts removed = CountsOfOne(AIndex);
        for (std::size_t i = 0; i < cellCount; ++i)
            change[i] -= removed.At(i);
    }
    FList = std::move(AEdited);
    // The automatic cap follows the number of directions, and a cap of another size counts every
    // direction differently.
    const double cap = FKalottenGroesseInProzent;
    UpdateKalottenSizeIfAutomatic();
    if (!(FKalottenGroesseInProzent == cap))
    {
        CountLinearsFromList();
        return;
    }
    if (AEdit != leErase)
    {
        const TSliceCounts added = CountsOfOne(AIndex);
        for (std::size_t i = 0; i < cellCount; ++i)
            change[i] += added.At(i);
    }
    std::int32_t max = 0;
    for (std::size_t i = 0; i < cellCount; ++i)
    {
        CellAt(i).Increment(static_cast<std::int32_t>(change[i]));
        max = std::max(max, CellAt(i).Value());
    }
    SetMaxValue(0);
    SetMaxLinear(TLinear());
    if (max == 0)
        return;
    std::vector<std::size_t> cells;
    for (std::size_t i = 0; i < cellCount; ++i)
        if (CellAt(i).Value() == max)
            cells.push_back(i);
    TakeOverMaximumAmong(cells, max, 0, FList->size());
}
