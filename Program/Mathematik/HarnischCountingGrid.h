#pragma once

// The right-dihedra counting grid of the fault-slip analysis: for every direction of a fixed
// raster of the equal-area net, the number of faults that have it in their compressional (P)
// dihedron. Contour levels lie at fixed fractions of the highest count.

#include "CountingGrid.h"
#include "Harnisch.h"
#include "RotationsMatrix.h"

#include <cstdint>
#include <vector>

// 21 x 21 cells; cell (row, col) stands for the net point x = (col - 10) / 10 (east),
// y = (10 - row) / 10 (north) in units of the net radius. The 317 cells inside the circle carry
// the direction of their point in whole degrees, the 56 just outside carry horizontal directions
// at about their point's azimuth, and the 68 corner cells stay invalid. The cells never change.
class TCountingGridRightDihedral : public TCountingGridBase
{
public:
    static constexpr int cRowCount = 21;
    static constexpr int cColCount = 21;

    TCountingGridRightDihedral();

    const char* ClassName() const override { return "TCountingGridRightDihedral"; }

    // The data last loaded, as a copy.
    const THarnischList& List() const { return FList; }

    // Copies the list, recounts it and signals the change.
    void LoadHarnischList(const THarnischList& AList);
    // Zeroes the counts and counts every datum of the list in order.
    void CountDataFromList();
    // The list changed by AEdit at AIndex (ADatum the datum put in; unused for leErase), counted
    // as CountDataFromList counts it: the old datum's counts are taken out and the new one's put
    // in, which is exact for whole numbers, and the maximum is found again as counting in list
    // order finds it, also where the data after AIndex moved. No signal. An index outside the
    // list (for leInsert beyond its end) raises ERangeError.
    void EditDatum(TListEdit AEdit, std::size_t AIndex, const THarnisch& ADatum = THarnisch());
    // Takes the list (which ACounted loses), counts and maximum of ACounted as they are, without
    // counting again and without a signal: a grid counted elsewhere (on another thread, for a
    // document being loaded) is taken over in the time of a copy of its cells.
    void TakeOverCounts(TCountingGridRightDihedral& ACounted);
    // Counts one datum: every valid cell in its P dihedron rises by one; a datum of unknown sense
    // counts nothing.
    void Add(const THarnisch& AHarnisch);
    // The same counts and maximum as Add, by rotating every cell's direction and comparing
    // azimuths. The reference that Add is checked and measured against.
    void AddRotatingEveryCell(const THarnisch& AHarnisch);

    // The number of data in the list, those of unknown sense included.
    std::int32_t GetCount() const override;
    // The fraction of the highest count for automatic level n: 0.2, 0.4, 0.6, 0.8, 0.95; 1.0 for
    // any other n.
    double AutomatischerGrenzwertFuerIsoline(std::int32_t AIsoLineNumber) const override;
    // MaxValue times the fraction.
    double AbsoluterGrenzwert(double ARelativerGrenzwertInProzent) const override;
    // The fractions are shown as whole percentages.
    int AutomaticLevelDecimals() const override { return 2; }

protected:
    void DoClear() override;

    // Whether processors that can take the wide paths (the default): the sides of four data at
    // once, the cells tested eight at a time in floats. For tests.
    void SetWideVectors(bool AValue) { FWideVectors = AValue; }

private:
    // What counting needs of one datum: the rotation that turns its striation vertical, the side
    // of its P dihedron after that rotation, and its sense (normal or reverse; unknown counts
    // nothing).
    struct TRotatedDatum
    {
        TRotationsMatrix R;
        double VX = 0;
        double VY = 0;
        THarnischVersatz Sense = hrUnknown;
    };
    // The same test as plain vectors: a cell c is counted where Side * c and Down * c have the
    // same sign. Down is the line that the rotation turns vertical, so its sign tells which end
    // of the rotated cell lies below; Side is the rotated P side taken back before the rotation,
    // negated for reverse sense.
    struct TSides
    {
        double Side[3];
        double Down[3];
    };
    // The data of a stretch of the list that count, their sides one array per coordinate.
    struct TSideArrays;
    // Cells whose side a datum leaves too close to call: the datum's place in its stretch, the
    // first cell of a block and one bit per cell of the block.
    struct TUnsureCells
    {
        std::size_t Datum;
        std::size_t First;
        unsigned Cells;
    };
    // The counts of one part of the list, one per valid cell.
    struct TPartCounts
    {
        std::size_t Begin = 0;
        std::size_t End = 0;
        std::vector<std::int64_t> Counts;
    };

    static TRotatedDatum Prepare(const THarnisch& AHarnisch);
    // Prepare's steps one by one: the rotation, then the rotated pole's side (VX, VY) with it.
    static TRotationsMatrix StriationToVertical(const THarnisch& AHarnisch);
    static void RotatedPSide(const THarnisch& AHarnisch, TRotatedDatum& ADatum);
    static TSides SidesOf(const TRotatedDatum& ADatum);
    // The sides worked out from the vectors of plane and striation, without the azimuths of
    // Prepare; false where the two could differ in a count (near-vertical rotated pole, a pole
    // whose side is within rounding of a right angle, angles out of range).
    static bool SidesFromVectors(const THarnisch& AHarnisch, THarnischVersatz ASense, TSides& ASides);
#if defined(__x86_64__)
    // SidesFromVectors of four data at once, written into AData from k on; a bit set per datum done.
    static unsigned SidesFromVectorsWide(const THarnisch* AFirst, TSideArrays& AData, std::size_t k);
#endif
    // Whether the cell, rotated, lies on the P side: decided on the exact azimuth comparison.
    static bool OnPSideByAzimuth(const TRotatedDatum& ADatum, const TVector3& ACell);
    // Adds to ACounts (one per cell, padded) the counts of the data [AFirst, AFirst + ACount).
    void CountData(const THarnisch* AFirst, std::size_t ACount, std::int64_t* ACounts) const;
    // Decides the cells that the block test left too close to call.
    void CountUnsure(const THarnisch* AFirst, const TSideArrays& AData, const std::vector<TUnsureCells>& AUnsure,
                     std::int64_t* ACounts) const;
    void CountBlocks(const TSideArrays& AData, std::int64_t* ACounts, std::vector<TUnsureCells>& AUnsure) const;
#if defined(__x86_64__)
    void CountBlocksWide(const TSideArrays& AData, std::int64_t* ACounts, std::vector<TUnsureCells>& AUnsure) const;
#endif
    // The valid cell that reached the highest of the total counts first, as counting the list in
    // order finds it.
    std::size_t FirstToReachMaximum(const std::vector<TPartCounts>& AParts,
                                    const std::vector<std::int64_t>& ATotals) const;
    void CountCell(std::size_t AValidIndex);

    THarnischList FList;
    // The valid cells in row order: their index in the grid and their unit vector
    // (north-east-down), computed once; the coordinates also one array each, padded to whole
    // blocks with copies of the last cell.
    std::vector<std::size_t> FValidIndex;
    std::vector<TVector3> FValidVector;
    std::vector<double> FCellX;
    std::vector<double> FCellY;
    std::vector<double> FCellZ;
    // Products of the coordinates in floats, x², y², xy, xz and yz, one array after the other.
    std::vector<float> FCellFloat;
    bool FWideVectors = true;
};
