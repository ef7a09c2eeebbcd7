#pragma once

// The run-time library semantics the whole program relies on: rounding, number formatting and
// parsing with explicit separators, and the list sort whose order of ties is part of results.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TFormatSettings
{
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
};

// "." as decimal separator, "," for thousands: the form of data files.
const TFormatSettings& DefaultFormatSettings();

// Round half to even. NaN, infinities and values outside the 64-bit range raise EInvalidOp;
// nothing undefined ever reaches an integer conversion.
std::int64_t Round(double AValue);
// Towards zero, guarded like Round.
std::int64_t Trunc(double AValue);
// Towards +infinity, guarded like Round.
std::int64_t Ceil(double AValue);
// Towards -infinity, guarded like Round.
std::int64_t Floor(double AValue);
// Round half to even, clamped to [ALow, AHigh] (NaN gives ALow): for pixel coordinates that
// must never fail while painting.
std::int64_t RoundClamped(double AValue, std::int64_t ALow, std::int64_t AHigh);

// One argument of Format.
using TVarRec = std::variant<std::int64_t, double, std::string>;

// Format with the run-time library's rules: %d, %s, %f (2 decimals), %.Nf, %N.Mf, %g, %n
// (thousand separators, 2 decimals), %e, %x, %% and the width/left-align forms.
// A mismatch between format and arguments raises EConvertError.
std::string Format(std::string_view AFormat, std::initializer_list<TVarRec> AArgs,
                   const TFormatSettings& ASettings = DefaultFormatSettings());

// General format, up to 15 significant digits, shortest form; exponent as "E+NN"/"E-NN".
std::string FloatToStr(double AValue, const TFormatSettings& ASettings = DefaultFormatSettings());

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits,
                        const TFormatSettings& ASettings = DefaultFormatSettings());

// Strict parsing: optional sign, digits, the given decimal separator, optional exponent.
// No group separators, no "inf"/"nan", no hex, no surrounding garbage; leading and trailing
// blanks are allowed. StrToFloat/StrToInt raise EConvertError; the Try forms return false.
bool TryStrToFloat(std::string_view AText, double& AValue,
                   const TFormatSettings& ASettings = DefaultFormatSettings());
double StrToFloat(std::string_view AText, const TFormatSettings& ASettings = DefaultFormatSettings());
double StrToFloatDef(std::string_view AText, double ADefault,
                     const TFormatSettings& ASettings = DefaultFormatSettings());
bool TryStrToInt(std::string_view AText, std::int64_t& AValue);
std::int64_t StrToInt(std::string_view AText);
std::int64_t StrToIntDef(std::string_view AText, std::int64_t ADefault);

std::string IntToStr(std::int64_t AValue);

// The run-time library's quicksort (middle pivot, Hoare partition) over a vector, with a
// three-way comparison (<0, 0, >0). Unlike std::sort it is defined for comparators that are
// no strict weak order, and the order of equal items matches the original list sort.
template <typename T>
void QuickSort(std::vector<T>& AList, const std::function<int(const T&, const T&)>& ACompare);
