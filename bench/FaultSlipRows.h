#pragma once

// Field-like fault-slip rows for the benchmarks: whole degrees, the striation in its plane, every
// sense and certainty "4 Sehr sicher", the same rows for the same count.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Harnisch.h"
#include "Mathematik/LinearMathematik.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Dip direction, dip, striation trend, plunge, sense and certainty (internal codes) of each row.
inline std::vector<std::array<std::string, 6>> FaultSlipRows(std::int64_t ACount)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> azimuth(0, 359);
    std::uniform_int_distribution<int> dip(1, 89);
    std::uniform_int_distribution<int> rake(0, 179);
    std::vector<std::array<std::string, 6>> rows;
    rows.reserve(static_cast<std::size_t>(ACount));
    for (std::int64_t i = 0; i < ACount; ++i)
    {
        const TLinear plane = TLinear::Create(azimuth(random), dip(random));
        const TLinear linear =
            RotateLinear(CalculateStrikeFromPlane(plane), plane.ToNormal(), rake(random) * CDegToRad).RoundGrad();
        rows.push_back({std::to_string(int(plane.Alpha())), std::to_string(int(plane.Phi())),
                        std::to_string(int(linear.Alpha())), std::to_string(int(linear.Phi())),
                        InternalHarnischVersatz[std::size_t(i % 4)], InternalHarnischInfoCertainty[4]});
    }
    return rows;
}

// Rows [AFirst, AFirst + ACount) of ARows as a table to import: the four angles, the first letter
// of the sense and the certainty "4", as a geologist's spreadsheet has them.
inline TDataImportContainer FaultSlipTable(const std::vector<std::array<std::string, 6>>& ARows, std::size_t AFirst,
                                           std::size_t ACount)
{
    TDataImportContainer table(static_cast<int>(ACount), 6);
    for (std::size_t row = 0; row < ACount; ++row)
    {
        const std::array<std::string, 6>& values = ARows[AFirst + row];
        for (int col = 0; col < 4; ++col)
            table.SetText(int(row), col, values[std::size_t(col)]);
        table.SetText(int(row), 4, std::string(1, values[4][0]));
        table.SetText(int(row), 5, "4");
    }
    return table;
}
