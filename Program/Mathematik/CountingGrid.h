#pragma once

// Counting grids: a fixed set of nodes (cells) over the lower hemisphere, each with a direction
// and a count. The contourer traces density contours over the counts; contour levels are given in
// percent and the grid turns them into counts and proposes automatic levels.
//
// TCountingGridBase is shared with the fault-slip analysis, whose right-dihedra grid fills its own
// cell table and defines its own level scheme through the virtual operations.

#include "Broadcaster.h"
#include "Linear.h"
#include "MyTypes.h"
#include "Object.h"
#include "Vector.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// How a counted list changes at one place: the entry there replaced, taken out, or a new one put
// in before it. The entries after a taken out or put in one move by one place.
enum TListEdit : int
{
    leReplace = 0,
    leErase = 1,
    leInsert = 2
};

// AList changed by AEdit at AIndex, AValue the entry put in (unused for leErase).
template <class T> void EditList(std::vector<T>& AList, TListEdit AEdit, std::size_t AIndex, const T& AValue)
{
    if (AEdit == leReplace)
        AList.at(AIndex) = AValue;
    else if (AEdit == leErase)
        AList.erase(AList.begin() + std::ptrdiff_t(AIndex));
    else
        AList.insert(AList.begin() + std::ptrdiff_t(AIndex), AValue);
}

// A copy of AList as EditList leaves it, made in one pass: nothing copied is moved again.
template <class T>
std::vector<T> EditedList(const std::vector<T>& AList, TListEdit AEdit, std::size_t AIndex, const T& AValue)
{
    if (AIndex >= AList.size() + (AEdit == leInsert ? 1 : 0))
        throw std::out_of_range("EditedList: index beyond the list");
    std::vector<T> result;
    result.reserve(AList.size() + (AEdit == leInsert ? 1 : 0));
    const auto at = AList.begin() + std::ptrdiff_t(AIndex);
    result.insert(result.end(), AList.begin(), at);
    if (AEdit != leErase)
        result.push_back(AValue);
    result.insert(result.end(), AEdit == leInsert ? at : at + 1, AList.end());
    return result;
}

// One node of a counting grid.
class TCountingGridCell : public TObject
{
public:
    // Invalid, direction (0, 0), count 0.
    TCountingGridCell() = default;

    const char* ClassName() const override { return "TCountingGridCell"; }

    TLinear Linear() const { return FLinear; }
    bool Valid() const { return FValid; }
    std::int32_t Value() const { return FValue; }

    // Stores the direction as given (not normalised) and makes the cell valid.
    void SetLinear(double AAzimut, double AFallwinkel);
    // Adds to the count; leaving the 32-bit range raises EIntOverflow.
    void Increment(std::int32_t AValue)
    {
        std::int32_t result = 0;
        if (__builtin_add_overflow(FValue, AValue, &result))
            RaiseOverflow();
        FValue = result;
    }
    // Count 0; direction and validity stay.
    virtual void Reset();

    // The error of a count leaving the 32-bit range.
    [[noreturn]] static void RaiseOverflow();

private:
    TLinear FLinear;
    bool FValid = false;
    std::int32_t FValue = 0;
};

class TCountingGridBase : public TObject
{
public:
    // ARowCount x AColCount cells, row-major, all invalid with count 0.
    TCountingGridBase(std::int32_t ARowCount, std::int32_t AColCount);
    TCountingGridBase(const TCountingGridBase&) = delete;
    TCountingGridBase& operator=(const TCountingGridBase&) = delete;

    const char* ClassName() const override { return "TCountingGridBase"; }

    // Signalled with the grid as payload after every recount and reset.
    TBroadcaster& OnChangeBroadcast() { return FOnChangeBroadcast; }

    std::int32_t RowCount() const { return FRowCount; }
    std::int32_t ColCount() const { return FColCount; }
    std::int32_t MaxValue() const { return FMaxValue; }
    // The direction of the cell that first reached MaxValue.
    TLinear MaxLinear() const { return FMaxLinear; }

    // A row or column outside the grid raises ERangeError.
    TCountingGridCell& GetCell(std::int32_t ARow, std::int32_t ACol);
    const TCountingGridCell& GetCell(std::int32_t ARow, std::int32_t ACol) const;
    // Frees the cell at that place and keeps the given one.
    void SetCell(std::int32_t ARow, std::int32_t ACol, std::unique_ptr<TCountingGridCell> AValue);
    TLinear GetLinear(std::int32_t ARow, std::int32_t ACol) const { return GetCell(ARow, ACol).Linear(); }
    bool GetValid(std::int32_t ARow, std::int32_t ACol) const { return GetCell(ARow, ACol).Valid(); }
    std::int32_t GetValue(std::int32_t ARow, std::int32_t ACol) const { return GetCell(ARow, ACol).Value(); }

    // The number of counted data; the base has none and answers -1.
    virtual std::int32_t GetCount() const;
    // MaxValue in percent of GetCount; 0 when nothing was counted.
    double GetMaxValueInPercent() const;
    // GetMaxValueInPercent for the user: none without data, where it is a share of nothing.
    std::optional<double> GetDefinedMaxValueInPercent() const;
    // The smallest count among valid cells; 2147483647 without any.
    std::int32_t GetMinValue() const;

    // Every cell's count 0, MaxValue 0, MaxLinear (0, 0).
    void ResetCounter();
    // DoClear, DoReset, then one change signal.
    void Reset();
    void SignalChange();

    virtual void SetMaxLinear(const TLinear& ALinear);
    virtual void SetMaxValue(std::int32_t AValue);
    // The automatic level of contour line AIsoLineNumber (in percent); the base answers the number.
    virtual double AutomatischerGrenzwertFuerIsoline(std::int32_t AIsoLineNumber) const;
    // A level in percent as a count; the base answers the value itself.
    virtual double AbsoluterGrenzwert(double ARelativerGrenzwertInProzent) const;
    // The decimals in which the levels are shown: automatic levels differ at least in the last.
    virtual int AutomaticLevelDecimals() const { return 1; }

protected:
    // The counts of every cell, the maximum and its direction as ACounted, a grid of the same
    // cells counted elsewhere, has them; no signal.
    void TakeOverCellCounts(const TCountingGridBase& ACounted);
    // The base zeroes the counts (ResetCounter).
    virtual void DoClear();
    // The base does nothing.
    virtual void DoReset();

    std::size_t IndexOf(std::int32_t ARow, std::int32_t ACol) const;
    // The cell at a row-major index, unchecked: for the counting loops of subclasses.
    TCountingGridCell& CellAt(std::size_t AIndex) { return *FGrid[AIndex]; }
    const TCountingGridCell& CellAt(std::size_t AIndex) const { return *FGrid[AIndex]; }

private:
    TBroadcaster FOnChangeBroadcast;
    std::int32_t FRowCount;
    std::int32_t FColCount;
    std::int32_t FMaxValue = 0;
    TLinear FMaxLinear;
    std::vector<std::unique_ptr<TCountingGridCell>> FGrid;
};

// The direction grid of orientation data: 31 rows of dip (0, 3, .., 90 degrees) by 121 columns of
// azimuth (0, 3, .., 360; column 120 repeats column 0). A cell counts every direction whose
// spherical cap, taken axially, holds the cell's direction. Its cells are fixed: counting works on
// vectors computed from them once, so they must not be replaced or redirected.
class TCountingGridRichtungsDaten : public TCountingGridBase
{
public:
    static constexpr int cDeltaPhi = 3;
    static constexpr int cDeltaAzimut = 3;
    static constexpr int cRowCount = 31;
    static constexpr int cColCount = 121;

    // Empty list, cap 1 %, automatic mode.
    TCountingGridRichtungsDaten();

    const char* ClassName() const override { return "TCountingGridRichtungsDaten"; }

    const TLinearList& List() const { return *FList; }
    double KalottenGroesseInProzent() const { return FKalottenGroesseInProzent; }
    TKalottenMode KalottenMode() const { return FKalottenMode; }

    // Copies the directions, sets the automatic cap, recounts and signals.
    void LoadLinearList(const TLinearList& ALinearList);
    // Keeps the list itself instead of a copy; whoever shares it must not change it any more.
    void LoadLinearList(std::shared_ptr<const TLinearList> ALinearList);
    // LoadLinearList without the signal: touches nothing but this grid, so another thread may
    // read the list meanwhile; the caller signals afterwards.
    void LoadLinearListWithoutSignal(std::shared_ptr<const TLinearList> ALinearList);
    // A differing value (a NaN always differs) is stored, recounted and signalled; the mode stays.
    void SetKalottenGroesseInProzent(double AValue);
    // A differing mode is stored, the automatic cap applied, recounted and signalled.
    void SetKalottenMode(TKalottenMode AValue);
    // 100 / GetCount for 1 to 99 directions, else 1 %.
    double DefaultKalottenGroesse() const;
    void UpdateKalottenSizeIfAutomatic();
    // Takes the list, cap size, mode, counts and maximum of ACounted as they are, without counting
    // again and without a signal: a grid counted elsewhere (on another thread, for a document
    // being loaded) is taken over in the time of a copy of its cells.
    void TakeOverCounts(const TCountingGridRichtungsDaten& ACounted);
    // Zeroes the counts and counts every direction of the list, with the maximum that counting
    // them one by one in list order gives. A long list is counted on several threads.
    void CountLinearsFromList();
    // The list changed by AEdit at AIndex (ALinear the direction put in; unused for leErase),
    // counted as CountLinearsFromList counts it: the old direction's counts are taken out and the
    // new one's put in, which is exact for whole numbers, and the maximum is found again as
    // counting in list order finds it, also where the directions after AIndex moved. Where the
    // number of directions changes the automatic cap size, all are counted again. No signal. An
    // index outside the list (for leInsert beyond its end) raises ERangeError.
    void EditLinear(TListEdit AEdit, std::size_t AIndex, const TLinear& ALinear = TLinear());
    // The same where the caller holds the list after the edit (AEdited: the grid's list changed by
    // AEdit at AIndex), taken over instead of a copy. A list of another length raises ERangeError.
    void EditLinear(TListEdit AEdit, std::size_t AIndex, std::shared_ptr<const TLinearList> AEdited);
    // The number of parts a recount is split into, each counted on the worker pool: 0 (the default)
    // chooses by the length of the list. For tests and measurements.
    void SetCountingThreads(unsigned AValue) { FCountingThreads = AValue; }
    // Whether counting may use four-wide vector instructions where the processor has them (the
    // default); without, it tests two cells per instruction. For tests and measurements.
    void SetWideVectors(bool AValue) { FWideVectors = AValue; }

    // Counts one direction: every cell within the cap around it, or around its opposite, rises by
    // one. An upward direction is counted as its lower-hemisphere form; a direction with a
    // non-finite angle counts nowhere.
    void Add(const TLinear& ALinear);
    // The same counts and maximum as Add, found by testing every cell. The reference that the cap
    // index of Add is checked and measured against.
    void AddTestingEveryCell(const TLinear& ALinear);

    std::int32_t GetCount() const override;
    // 1 % for fewer than one direction; else (0.8 x maximum percentage)^(n / 4).
    double AutomatischerGrenzwertFuerIsoline(std::int32_t AIsoLineNumber) const override;
    // GetCount x p / 100.
    double AbsoluterGrenzwert(double ARelativerGrenzwertInProzent) const override;

    // The ring of distinct azimuths (column 120 repeats column 0); counting tests blocks of four
    // neighbouring cells at once, and the positions of a row in the counting layout run on past
    // the ring's end by one block, so that no block wraps.
    static constexpr int cRing = cColCount - 1;
    static constexpr int cBlockCells = 4;
    static constexpr int cRingPositions = cRing + cBlockCells;

protected:
    void DoClear() override;
    void DoReset() override;

private:
    // Four neighbouring cells of one row that the cap around a direction can reach: ring positions
    // from the direction's column plus Offset, or (ColumnMask 0) from Offset itself.
    struct TBlock
    {
        std::int8_t Row = 0;
        std::int8_t Offset = 0;
        std::int8_t ColumnMask = -1;
    };
    // The blocks of the cap around any direction of one plunge band: per row one run of blocks
    // placed from the direction's column, no wider than the ring, or the whole row.
    struct TBand
    {
        std::vector<TBlock> Blocks;
    };
    // A direction made ready for counting.
    struct TDirection
    {
        // The lower-hemisphere form and its unit vector.
        TLinear Linear;
        TVector3 V;
        // Trunc(azimuth / 3): the blocks of its bands are placed from here.
        int Column = 0;
        // The row that counting starts from (Trunc(plunge) div 3): decides the order of cells.
        int StartRow = 0;
        const TBand* Band = nullptr;
        // The blocks of the opposite direction, null where it reaches no row.
        const TBand* Opposite = nullptr;
    };
    struct TSliceCounts;
    // The cell that takes over the maximum when one direction is added: the first one, in
    // counting order, that rises above the maximum the direction started from.
    struct TMaxCandidate
    {
        std::int32_t OldMax = 0;
        int Order = INT_MAX;
        std::size_t Index = 0;
    };

    // The row that the counting starts from: Trunc(plunge) div 3.
    static int StartRow(const TLinear& ALinear);
    // False for a direction with a non-finite angle. The vector is exact, or with AExactVector
    // false found by a cheaper way to within 1e-14 in each part (for a first count that finds out
    // whether the exact vector can matter).
    bool Prepare(const TLinear& ALinear, TDirection& ADirection, bool AExactVector = true) const;
    void EnsureWindows();
    template <typename TVisit> void ForEachBlock(const TDirection& ADirection, TVisit&& AVisit) const;
    void CountSlice(std::size_t ABegin, std::size_t AEnd, TSliceCounts& ACounts) const;
    template <bool AAbsolute, bool AWide>
    void CountSliceWith(std::size_t ABegin, std::size_t AEnd, TSliceCounts& ACounts) const;
    template <bool AAbsolute> void CountSliceWide(std::size_t ABegin, std::size_t AEnd, TSliceCounts& ACounts) const;
    void TakeOverMaximumOfRecount(const std::vector<TSliceCounts>& ASlices, const std::vector<std::int64_t>& ATotals);
    // The counts of the single direction at AIndex of the list.
    TSliceCounts CountsOfOne(std::size_t AIndex) const;
    // Takes over the maximum AMax, held by ACells: of them the one whose last count, looking back
    // through the list from AEnd to ABegin, came first. ABegin .. AEnd must hold the last count of
    // every cell of ACells.
    void TakeOverMaximumAmong(const std::vector<std::size_t>& ACells, std::int64_t AMax, std::size_t ABegin,
                              std::size_t AEnd);
    // Whether the direction counts the cell, by the one test of every counting path.
    bool Counts(const TVector3& AVector, std::size_t AIndex, double AHoehe) const;
    void CountCell(std::size_t AIndex, int AOrder, TMaxCandidate& ACandidate);
    void TakeOverMaximum(const TMaxCandidate& ACandidate);
    void AddTestingEveryCell(const TVector3& AVector, int AStartRow, double AHoehe);
    void UpdateWindows(double AHoehe);
    // Raises ERangeError where AIndex lies outside what AEdit may change.
    void RefuseEditOutside(TListEdit AEdit, std::size_t AIndex) const;
    // The blocks of the cap height AHoehe (at most cMaxIndexedHoehe): those of the height asked
    // last are kept for the next grid, since every analysis makes new grids of one height.
    static std::shared_ptr<const std::vector<TBand>> WindowsOf(double AHoehe);
    const TBand& BandOf(double APlunge) const;

    // Never null.
    std::shared_ptr<const TLinearList> FList = std::make_shared<const TLinearList>();
    double FKalottenGroesseInProzent = 1.0;
    TKalottenMode FKalottenMode = kmAutomatic;
    unsigned FCountingThreads = 0;
    bool FWideVectors = true;

    // The unit vectors (north-east-down) of the cells, computed once: the cells never change.
    // North and east part per cell; the down part is the same along a row.
    std::vector<double> FCellX;
    std::vector<double> FCellY;
    std::array<double, cRowCount> FRowZ{};
    // The same north and east parts per row in ring positions (cRingPositions per row, position
    // p holding column p mod 120): a block of cells is always one stretch of memory.
    std::vector<double> FRingX;
    std::vector<double> FRingY;
    // The blocks of the cap height FWindowHoehe, for plunge bands of 0.5 degrees from -90 to 90;
    // above a height of 0.9 (or for a height that is no number) FEveryCell counts every row.
    // Shared by the grids of one height (WindowsOf).
    std::shared_ptr<const std::vector<TBand>> FWindows;
    TBand FEveryCell;
    double FWindowHoehe = std::numeric_limits<double>::quiet_NaN();
    bool FEveryCellMode = true;
};
