#pragma once

// What one kind of value may be, however it comes in: typed into a cell or a number field, pasted,
// dropped, imported, read from a file or computed. Every column of every document names its
// quantity, and every way in reads, checks, rounds and writes the value through that one entry, so
// that no way in takes what another refuses, rounds what another keeps or writes what cannot be
// read back, and each tells the user why in the same words.

#include "RunTime.h"

#include <string>
#include <string_view>

// The one reader of a number a user typed, pasted or dropped, in ASettings' notation: blanks,
// tabs, no-break and thin spaces around it, a leading "+" or "-" or the typographic minus U+2212,
// digits with ASettings' decimal separator and an optional exponent. Group separators, words around
// the number, NaN, infinities and magnitudes beyond CMaxInputValue are refused.
bool ReadUserNumber(std::string_view AText, const TFormatSettings& ASettings, double& AValue);

// AText without the blanks and spaces around it that ReadUserNumber passes over, with a leading
// U+2212 written as "-" (in AStorage): the number's own characters, for every reader of a user's
// number. The result views AText or AStorage.
std::string_view NumberCore(std::string_view AText, std::string& AStorage);

// Whether AText, a number ReadUserNumber reads, is written whole: digits with an optional sign,
// no decimal separator, no exponent ("12", not "12,0" or "1e1").
bool IsWrittenWhole(std::string_view AText);

// The program's one rounding of a shown value to ADecimals decimals: half to even, as Round.
double RoundToDecimals(double AValue, int ADecimals);

enum TQuantityKind : int
{
    qkAzimuth,         // trend of a line, dip direction of a plane: [0, 360)
    qkDip,             // plunge of a line, dip of a plane: [0, 90]
    qkWholeAngle,      // a rose angle: whole degrees 0 to 359
    qkWeight,          // a rose weight: whole numbers from 0 on
    qkRf,              // axial ratio of an ellipse: above 0
    qkPhi,             // angle of an ellipse's long axis: -90 to 90 degrees
    qkRatio,           // Ri, Rs: axial ratios from 1 to a million
    qkAxisLength,      // a half axis or axis length: above 0
    qkVectorComponent, // a component of a vector: any finite number within the input bound
    qkLatitude,        // [-90, 90]
    qkLongitude,       // [-180, 180]
    qkElongation,      // a principal elongation in percent: above -100
    qkAngle,           // an angle turned or set off (a rotation, an offset, a reference angle): -360 to 360 degrees
    qkPercent,         // a part of a whole: above 0 up to 100 percent
    qkMagnitude,       // a factor, a distance, a size: from 0 on
    qkWholeAzimuth,    // a fault-slip row's dip direction or striation trend: whole degrees 0 to 359
    qkWholeDip,        // a fault-slip row's dip or striation plunge: whole degrees 0 to 90
    qkSensePlunge,     // a pasted striation plunge whose minus marks a normal fault: whole, -90 to 90
    qkQuantityCount
};

struct TQuantity
{
    enum TVerdict : int
    {
        vTaken,   // a number the quantity holds
        vOutside, // a number, but outside the domain or not whole where it must be
        vNoNumber // no number at all in the user's notation
    };
    struct TReading
    {
        TVerdict Verdict = vNoNumber;
        double Value = 0; // the number read, for vTaken and vOutside
    };

    TQuantityKind Kind = qkVectorComponent;
    double Min = -CMaxInputValue;
    double Max = CMaxInputValue;
    bool MinIncluded = true;
    bool MaxIncluded = true;
    // Whole numbers only: written without decimal part or exponent ("12", not "12,0" or "1e1").
    bool Whole = false;
    // What the value may be, as the user is told when one is refused: German source text,
    // translated by Rule().
    const char* RuleSource = "";

    // The sentence that says what the quantity takes, in the interface language.
    std::string Rule() const;
    // Whether AValue lies in the domain (NaN never does). Whole numbers are checked by the text.
    bool Holds(double AValue) const;
    // AText read by ReadUserNumber and checked against the domain and, for whole quantities,
    // written as a whole number.
    TReading Read(std::string_view AText, const TFormatSettings& ASettings) const;
    // Read, but only vTaken counts: the value, or false.
    bool Takes(std::string_view AText, const TFormatSettings& ASettings, double& AValue) const;
    // The text of a stored value that reads back to the very same double: what grids show and
    // copy and data files hold.
    std::string Write(double AValue, const TFormatSettings& ASettings) const;
};

const TQuantity& Quantity(TQuantityKind AKind);
