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
#include <cstdint>
#include <memory>
#include <vector>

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

protected:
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
    // Zeroes the counts and counts every direction of the list in list order.
    void CountLinearsFromList();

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

protected:
    void DoClear() override;
    void DoReset() override;

private:
    // The azimuths a cap can reach from directions of one plunge band: per row the half-width in
    // degrees around the direction's azimuth (negative: none, 180 or more: the whole row), and
    // the first and last row reached.
    struct TWindowBand
    {
        std::array<double, cRowCount> HalfWidth;
        int FirstRow = 0;
        int LastRow = -1;
    };
    // The cell that takes over the maximum: the first one, in counting order, that rises above
    // the maximum the direction started from.
    struct TMaxCandidate
    {
        std::int32_t OldMax = 0;
        int Order = INT_MAX;
        std::size_t Index = 0;
    };

    // The row that the counting starts from: Trunc(plunge) div 3.
    static int StartRow(const TLinear& ALinear);
    void CountCell(std::size_t AIndex, int AOrder, TMaxCandidate& ACandidate);
    void CountCellIf(bool ACounts, std::size_t AIndex, int AOrder, TMaxCandidate& ACandidate);
    void TakeOverMaximum(const TMaxCandidate& ACandidate);
    void AddTestingEveryCell(const TVector3& AVector, int AStartRow, double AHoehe);
    void UpdateWindows(double AHoehe);
    const TWindowBand& BandOf(double APlunge) const;
    void CountBand(const TWindowBand& ABand, double ACenter, const TVector3& AVector, int AStartRow, double AHoehe,
                   TMaxCandidate& ACandidate);
    void CountColumns(int ARow, int AFirst, int ALast, int AOrder, const TVector3& AVector, double AHoehe,
                      TMaxCandidate& ACandidate);

    // The count of a cell, in the flat counts while a recount runs, else in the cell.
    std::int32_t CountAt(std::size_t AIndex) const;

    // Never null.
    std::shared_ptr<const TLinearList> FList = std::make_shared<const TLinearList>();
    // A recount counts into this flat array, one integer per cell in row-major order, and hands
    // the counts to the cells at the end: counting then never reaches for 3751 separate objects.
    // Null outside a recount (Add called on its own counts into the cells).
    std::vector<std::int32_t> FFlatCounts;
    std::int32_t* FCounting = nullptr;
    double FKalottenGroesseInProzent = 1.0;
    TKalottenMode FKalottenMode = kmAutomatic;

    // The unit vectors (north-east-down) of the cells, computed once: the cells never change.
    // North and east part per cell; the down part is the same along a row.
    std::vector<double> FCellX;
    std::vector<double> FCellY;
    std::array<double, cRowCount> FRowZ{};
    // The windows of the cap height FWindowHoehe, for plunge bands of 0.5 degrees from -90 to 90.
    std::vector<TWindowBand> FWindows;
    double FWindowHoehe = -1.0;
};
