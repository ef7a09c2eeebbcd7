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

protected:
    void DoClear() override;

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

    static TRotatedDatum Prepare(const THarnisch& AHarnisch);
    // Whether the cell, rotated, lies on the P side: decided on the exact azimuth comparison.
    static bool OnPSideByAzimuth(const TRotatedDatum& ADatum, const TVector3& ACell);
    void CountCell(std::size_t AValidIndex);

    THarnischList FList;
    // The valid cells in row order: their index in the grid and their unit vector
    // (north-east-down), computed once.
    std::vector<std::size_t> FValidIndex;
    std::vector<TVector3> FValidVector;
};
