#pragma once

// What one kind of value may be, however it comes in: typed into a cell, pasted, dropped or read
// from a table. Typing and every import read the value through the same rule, so that no way in
// takes what another refuses or changes it on the way (a rounded angle, a weight made positive),
// and each tells the user why in the same words.

#include "RunTime.h"

#include <string>
#include <string_view>

struct TValueRule
{
    // A whole number: written without decimal part or exponent ("12", not "12,0").
    bool Whole = false;
    double Min = -CMaxInputValue;
    double Max = CMaxInputValue;
    // What the value may be, as the user is told when one is refused, in the interface language.
    std::string Rule;

    // AText, blanks around it allowed, as a value in ASettings' notation that the rule takes.
    bool Read(std::string_view AText, const TFormatSettings& ASettings, double& AValue) const;
    // Whether AValue, read from AText, is one the rule takes (bounds, and whole where it must be).
    bool Takes(std::string_view AText, double AValue) const;
};
