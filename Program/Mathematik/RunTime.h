#pragma once

// The run-time library semantics the whole program relies on: rounding, number formatting and
// parsing with explicit separators, and the list sort whose order of ties is part of results.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
// RoundClamped to the range of int: a pixel coordinate of the drawing code.
inline int RoundToPixel(double AValue)
{
    return static_cast<int>(RoundClamped(AValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One argument of Format.
using TVarRec = std::variant<std::int64_t, double, std::string>;

// Format with the run-time library's rules: %d, %s, %f (2 decimals), %.Nf, %N.Mf, %g, %n
// (thousand separators, 2 decimals), %e, %x, %% and the width/left-align forms. Fixed forms round
// half away from zero on the shortest decimal text ("%.2f" of 1.005 is "1.01"); a value that
// rounds to zero has no sign ("%.1f" of -0.025 is "0.0"). A mismatch between format and arguments
// raises EConvertError.
std::string Format(std::string_view AFormat, std::initializer_list<TVarRec> AArgs,
                   const TFormatSettings& ASettings = DefaultFormatSettings());

// What a result shows where the data define none (no data, or outside the range of its formula):
// never a number that could be taken for one.
inline constexpr const char* CNotDefinedText = "---";
// Format of the one value, or CNotDefinedText without one.
std::string FormatDefined(std::string_view AFormat, std::optional<double> AValue,
                          const TFormatSettings& ASettings = DefaultFormatSettings());

// General format, up to 15 significant digits, shortest form; exponent as "E+NN"/"E-NN".
std::string FloatToStr(double AValue, const TFormatSettings& ASettings = DefaultFormatSettings());

// The room FloatToChars needs: the longest text of FloatToStr has 22 characters.
inline constexpr std::size_t CFloatToStrCapacity = 32;
// FloatToStr's text written to ABuffer, which holds at least CFloatToStrCapacity characters,
// without allocating: for writers that put many numbers into one buffer. Returns the text's end;
// the characters behind it may have been used as scratch space.
char* FloatToChars(char* ABuffer, double AValue, const TFormatSettings& ASettings = DefaultFormatSettings());

// FloatToChars when its text reads back (TryStrToFloat) to AValue exactly; otherwise the shortest
// general form of 16 or 17 digits that does. Data files need it: 15 digits of DBL_MAX round up
// beyond the double range and the file could not be read again.
char* FloatToCharsRoundTrip(char* ABuffer, double AValue, const TFormatSettings& ASettings = DefaultFormatSettings());

enum TFloatFormat : int
{
    ffGeneral,
    ffExponent,
    ffFixed,
    ffNumber,
    ffCurrency
};
// Fixed, number and currency forms round as Format's %f and likewise write a value that rounds to
// zero without a sign; the general and exponent forms keep the sign of every value they show.
std::string FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits,
                        const TFormatSettings& ASettings = DefaultFormatSettings());

// The largest magnitude of a number the program takes in from outside, whatever the way in: typed,
// pasted, imported or read from a file. Typed whole numbers always had the range of a 32-bit
// integer, and one bound for every way in means a value that can be typed can also be pasted.
inline constexpr double CMaxInputValue = 2147483647.0;

// Strict parsing: optional sign, digits, the given decimal separator, optional exponent.
// No group separators, no "inf"/"nan", no hex, no surrounding garbage; leading and trailing
// blanks are allowed. StrToFloat/StrToInt raise EConvertError; the Try forms return false.
bool TryStrToFloat(std::string_view AText, double& AValue, const TFormatSettings& ASettings = DefaultFormatSettings());
double StrToFloat(std::string_view AText, const TFormatSettings& ASettings = DefaultFormatSettings());
double StrToFloatDef(std::string_view AText, double ADefault,
                     const TFormatSettings& ASettings = DefaultFormatSettings());
bool TryStrToInt(std::string_view AText, std::int64_t& AValue);
std::int64_t StrToInt(std::string_view AText);
std::int64_t StrToIntDef(std::string_view AText, std::int64_t ADefault);

std::string IntToStr(std::int64_t AValue);

// Length of the well-formed UTF-8 sequence starting at APos, 0 when there is none (overlong
// forms, surrogates and code points above U+10FFFF are not well-formed).
std::size_t Utf8SequenceLength(std::string_view ABytes, std::size_t APos);

// How many characters of a text read from a file a message quotes.
inline constexpr std::size_t CExcerptLength = 60;
// A text read from a file as a message quotes it: its first AMaxCharacters characters, then "…"
// when there are more; control characters and bytes that are not valid UTF-8 appear as escapes
// (\xNN), each counting as one character. A file may hold megabytes where a message expects a
// word, or bytes no font shows: the message stays short and readable whatever the file holds.
std::string TextExcerpt(std::string_view AText, std::size_t AMaxCharacters = CExcerptLength);

// The run-time library's quicksort (middle pivot, Hoare partition) over a vector, with a
// three-way comparison (<0, 0, >0). Unlike std::sort it is defined for comparators that are
// no strict weak order, and the order of equal items matches the original list sort.
// T comes from the list alone; the comparison is any callable (a function, a lambda, a
// std::function) and is called directly, so a simple one is inlined into the sort.
template <typename T, typename TCompare> void QuickSort(std::vector<T>& AList, const TCompare& ACompare);

namespace RunTimeDetail
{
// One partition step of the list sort over [ALeft, ARight]: afterwards [ALeft, AJ] and [AI, ARight]
// are left to sort. Each scan stops at the ends of the range: with an antisymmetric comparison
// that gives 0 for equal items the pivot keeps it inside anyway, and a comparator that
// contradicts itself cannot reach outside the range.
template <typename T, typename TCompare>
void QuickSortPartition(std::vector<T>& AList, const TCompare& ACompare, std::ptrdiff_t ALeft, std::ptrdiff_t ARight,
                        std::ptrdiff_t& AI, std::ptrdiff_t& AJ)
{
    std::ptrdiff_t i = ALeft;
    std::ptrdiff_t j = ARight;
    std::ptrdiff_t pivotIndex = ALeft + (ARight - ALeft) / 2;
    do
    {
        const T pivotItem = AList[static_cast<std::size_t>(pivotIndex)];
        while (i < ARight && ACompare(pivotItem, AList[static_cast<std::size_t>(i)]) > 0)
            ++i;
        while (j > ALeft && ACompare(pivotItem, AList[static_cast<std::size_t>(j)]) < 0)
            --j;
        if (i <= j)
        {
            std::swap(AList[static_cast<std::size_t>(i)], AList[static_cast<std::size_t>(j)]);
            if (pivotIndex == i)
                pivotIndex = j;
            else if (pivotIndex == j)
                pivotIndex = i;
            ++i;
            --j;
        }
    } while (i <= j);
    AI = i;
    AJ = j;
}

// QuickSortPartition as an object, the partition step that QuickSortRange takes by default.
struct TQuickSortPartition
{
    template <typename T, typename TCompare>
    void operator()(std::vector<T>& AList, const TCompare& ACompare, std::ptrdiff_t ALeft, std::ptrdiff_t ARight,
                    std::ptrdiff_t& AI, std::ptrdiff_t& AJ) const
    {
        QuickSortPartition(AList, ACompare, ALeft, ARight, AI, AJ);
    }
};

// One pass of the list sort over [ALeft, ARight]. The two parts a partition leaves are disjoint,
// so handling the smaller one by recursion and the larger one in the loop gives the same order
// as the original (which always recursed left) while keeping the depth logarithmic. APartition
// is QuickSortPartition or a step with exactly its result.
template <typename T, typename TCompare, typename TPartition = TQuickSortPartition>
void QuickSortRange(std::vector<T>& AList, const TCompare& ACompare, std::ptrdiff_t ALeft, std::ptrdiff_t ARight,
                    const TPartition& APartition = {})
{
    std::ptrdiff_t left = ALeft;
    std::ptrdiff_t right = ARight;
    while (left < right)
    {
        std::ptrdiff_t i = 0;
        std::ptrdiff_t j = 0;
        APartition(AList, ACompare, left, right, i, j);
        if (j - left < right - i)
        {
            if (left < j)
                QuickSortRange(AList, ACompare, left, j, APartition);
            left = i;
        }
        else
        {
            if (i < right)
                QuickSortRange(AList, ACompare, i, right, APartition);
            right = j;
        }
    }
}
} // namespace RunTimeDetail

template <typename T, typename TCompare> void QuickSort(std::vector<T>& AList, const TCompare& ACompare)
{
    if (AList.size() > 1)
        RunTimeDetail::QuickSortRange(AList, ACompare, 0, static_cast<std::ptrdiff_t>(AList.size()) - 1);
}
