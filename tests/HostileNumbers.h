#pragma once

// One table of texts that users type, paste, drop or import where a number is meant: every way
// in of every window runs them through and must read each exactly as the one reader does
// (ReadUserNumber, in the user's notation) or refuse it with its reason, never read a part of it.

#include "Mathematik/RunTime.h"

#include <cmath>
#include <limits>

inline const TFormatSettings CCommaNotation{',', '.'};
inline const TFormatSettings CPointNotation{'.', ','};

struct THostileNumber
{
    const char* Name;
    const char* Text;
    double Comma; // what "," notation reads, CRefused for none
    double Point; // what "." notation reads
};

inline constexpr double CRefused = std::numeric_limits<double>::quiet_NaN();

inline bool IsRead(double AExpected)
{
    return !std::isnan(AExpected);
}

inline const THostileNumber CHostileNumbers[] = {
    {"decimal in the user's notation", "120,6", 120.6, CRefused},
    {"decimal in the other notation", "120.6", CRefused, 120.6},
    {"typographic minus",
     "\xE2\x88\x92"
     "5",
     -5, -5},
    {"typographic minus before a decimal",
     "\xE2\x88\x92"
     "0,4",
     -0.4, CRefused},
    {"leading plus", "+12", 12, 12},
    {"no-break space behind", "5\xC2\xA0", 5, 5},
    {"thin and narrow spaces around",
     "\xE2\x80\x89"
     "7\xE2\x80\xAF",
     7, 7},
    {"tab and blanks around", " \t30 ", 30, 30},
    {"thousands separator", "1,234.5", CRefused, CRefused},
    {"thousands separator of the comma notation", "1.234,5", CRefused, CRefused},
    {"blank inside", "1 234", CRefused, CRefused},
    {"no-break space inside",
     "1\xC2\xA0"
     "234",
     CRefused, CRefused},
    {"exponent", "1e2", 100, 100},
    {"label before", "mm 20", CRefused, CRefused},
    {"label behind", "20 mm", CRefused, CRefused},
    {"two numbers", "20 30", CRefused, CRefused},
    {"empty", "", CRefused, CRefused},
    {"blanks only", "  ", CRefused, CRefused},
    {"NaN", "NaN", CRefused, CRefused},
    {"infinity", "inf", CRefused, CRefused},
    {"beyond the input bound", "1e300", CRefused, CRefused},
    {"at the input bound", "2147483647", 2147483647, 2147483647},
    {"two signs", "--5", CRefused, CRefused},
    {"minus and typographic minus",
     "-\xE2\x88\x92"
     "5",
     CRefused, CRefused},
    {"at the end of the circle", "360", 360, 360},
    {"just below the circle", "359,6", 359.6, CRefused},
    {"past a right angle", "90,4", 90.4, CRefused},
    {"negative decimal", "-0,4", -0.4, CRefused},
};
