#include "HarnischCountingGrid.h"

#include "RunTime.h"

#include <cmath>

namespace
{
// Cells whose stored direction differs from the rounded direction of their net point. The
// raster has always carried these values; counts and contours of old analyses depend on them.
struct TCellOverride
{
    int Row;
    int Col;
    double Alpha;
    double Phi;
};

constexpr TCellOverride COverrides[] = {
    {10, 10, 45, 90}, {9, 10, 1, 82}, {10, 11, 89, 82}, {0, 6, 336, 0},
    {0, 14, 24, 0},   {1, 4, 323, 0}, {19, 16, 144, 0},
};

// Squared distances from the centre in tenths of the net radius: inside or on the circle, and
// the ring up to (not including) 1.1 radii.
constexpr int cInsideLimit = 100;
constexpr int cRingLimit = 121;

// Below this the side of a cell is decided on the exact azimuth comparison: the fast sign of a
// dot product and the comparison of azimuths can disagree only within rounding of the boundary.
constexpr double cBoundary = 1e-9;

// The whole-degree direction of a raster point given in tenths of the net radius.
TLinear RasterDirection(int ADx, int ADy)
{
    const int squared = ADx * ADx + ADy * ADy;
    double trend = std::atan2(double(ADx), double(ADy)) / CDegToRad;
    if (trend < 0)
        trend += 360;
    double plunge = 0;
    if (squared <= cInsideLimit)
        plunge = 90 - 2 * std::asin(std::sqrt(double(squared)) / 10 / std::sqrt(2.0)) / CDegToRad;
    return TLinear::Create(double(Round(trend)), double(Round(plunge)));
}
} // namespace

TCountingGridRightDihedral::TCountingGridRightDihedral() : TCountingGridBase(cRowCount, cColCount)
{
    for (int row = 0; row < cRowCount; ++row)
        for (int col = 0; col < cColCount; ++col)
        {
            const int dx = col - 10;
            const int dy = 10 - row;
            if (dx * dx + dy * dy >= cRingLimit)
                continue;
            const TLinear direction = RasterDirection(dx, dy);
            GetCell(row, col).SetLinear(direction.Alpha(), direction.Phi());
        }
    for (const TCellOverride& cell : COverrides)
        GetCell(cell.Row, cell.Col).SetLinear(cell.Alpha, cell.Phi);
    for (int row = 0; row < cRowCount; ++row)
        for (int col = 0; col < cColCount; ++col)
            if (GetValid(row, col))
            {
                FValidIndex.push_back(IndexOf(row, col));
                FValidVector.push_back(TVector3::CreateLinear(GetLinear(row, col)));
            }
}

void TCountingGridRightDihedral::LoadHarnischList(const THarnischList& AList)
{
    FList = AList;
    CountDataFromList();
    SignalChange();
}

void TCountingGridRightDihedral::CountDataFromList()
{
    ResetCounter();
    for (const THarnisch& harnisch : FList)
        Add(harnisch);
}

TCountingGridRightDihedral::TRotatedDatum TCountingGridRightDihedral::Prepare(const THarnisch& AHarnisch)
{
    TRotatedDatum result;
    const TLinear pole = AHarnisch.Plane.ToNormal();
    // Turning about the horizontal line across the striation brings the striation into the
    // vertical: the plane normal to it becomes horizontal and the fault plane vertical.
    const TLinear axis = TLinear::Create(AHarnisch.Linear.Alpha() + 90, 0);
    result.R = TRotationsMatrix::Create(axis, (AHarnisch.Linear.Phi() - 90) * CDegToRad);
    const TLinear rotatedPole = result.R.Rotate(pole);
    result.VX = std::cos(rotatedPole.GetAlphaRad());
    result.VY = std::sin(rotatedPole.GetAlphaRad());
    const double kx = std::cos(pole.GetAlphaRad());
    const double ky = std::sin(pole.GetAlphaRad());
    if ((kx + result.VX) * (kx + result.VX) + (ky + result.VY) * (ky + result.VY) <= 2)
    {
        result.VX = -result.VX;
        result.VY = -result.VY;
    }
    result.Sense = AHarnisch.ConvertDirection().Direction;
    return result;
}

bool TCountingGridRightDihedral::OnPSideByAzimuth(const TRotatedDatum& ADatum, const TVector3& ACell)
{
    TVector3 w = ADatum.R * ACell;
    if (w.Z < 0.0)
        w = -1.0 * w;
    const TLinear rotated = w.ToLinear();
    const double ux = std::cos(rotated.GetAlphaRad());
    const double uy = std::sin(rotated.GetAlphaRad());
    const double f = (ADatum.VX + ux) * (ADatum.VX + ux) + (ADatum.VY + uy) * (ADatum.VY + uy);
    return f >= 2;
}

void TCountingGridRightDihedral::CountCell(std::size_t AValidIndex)
{
    TCountingGridCell& cell = CellAt(FValidIndex[AValidIndex]);
    cell.Increment(1);
    if (MaxValue() < cell.Value())
    {
        SetMaxLinear(cell.Linear());
        SetMaxValue(cell.Value());
    }
}

void TCountingGridRightDihedral::Add(const THarnisch& AHarnisch)
{
    const TRotatedDatum datum = Prepare(AHarnisch);
    if (datum.Sense != hrNormal && datum.Sense != hrReverse)
        return;
    const bool countPSide = datum.Sense == hrNormal;
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = datum.R.GetEntry(i + 1, j + 1);
    for (std::size_t i = 0; i < FValidVector.size(); ++i)
    {
        const TVector3& c = FValidVector[i];
        const double wx = m[0][0] * c.X + m[0][1] * c.Y + m[0][2] * c.Z;
        const double wy = m[1][0] * c.X + m[1][1] * c.Y + m[1][2] * c.Z;
        const double wz = m[2][0] * c.X + m[2][1] * c.Y + m[2][2] * c.Z;
        // The rotated direction is taken at its lower end, so an upward one turns round.
        const double dot = (wz < 0 ? -1.0 : 1.0) * (datum.VX * wx + datum.VY * wy);
        bool pSide;
        if (std::abs(dot) > cBoundary && std::abs(wz) > cBoundary)
            pSide = dot > 0;
        else
            pSide = OnPSideByAzimuth(datum, c);
        if (pSide == countPSide)
            CountCell(i);
    }
}

void TCountingGridRightDihedral::AddRotatingEveryCell(const THarnisch& AHarnisch)
{
    const TRotatedDatum datum = Prepare(AHarnisch);
    if (datum.Sense != hrNormal && datum.Sense != hrReverse)
        return;
    for (std::size_t i = 0; i < FValidVector.size(); ++i)
        if (OnPSideByAzimuth(datum, FValidVector[i]) == (datum.Sense == hrNormal))
            CountCell(i);
}

std::int32_t TCountingGridRightDihedral::GetCount() const
{
    return std::int32_t(FList.size());
}

double TCountingGridRightDihedral::AutomatischerGrenzwertFuerIsoline(std::int32_t AIsoLineNumber) const
{
    switch (AIsoLineNumber)
    {
    case 0:
        return 0.2;
    case 1:
        return 0.4;
    case 2:
        return 0.6;
    case 3:
        return 0.8;
    case 4:
        return 0.95;
    default:
        return 1.0;
    }
}

double TCountingGridRightDihedral::AbsoluterGrenzwert(double ARelativerGrenzwertInProzent) const
{
    return MaxValue() * ARelativerGrenzwertInProzent;
}

void TCountingGridRightDihedral::DoClear()
{
    TCountingGridBase::DoClear();
    FList.clear();
}
