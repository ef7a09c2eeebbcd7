/*
 * Pins down the number and text conversions, the rounding functions, the text excerpt and the list
 * sort of RunTime.h. Most tests are tables: each row holds an input and its expected result, and a
 * loop or ExpectTexts checks the rows with non-fatal expectations, so one bad row does not hide
 * the others. Failures are tested by the exception type together with the German message, or by a
 * Try function leaving its output alone. The sort is compared with ReferenceSort, a literal copy
 * of the algorithm kept here, because the order of equal items is part of the contract. The tests
 * share no mutable state and may run in any order.
 */
#include "Mathematik/RunTime.h"
#include "Mathematik/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double KInf = std::numeric_limits<double>::infinity();

// Swaps the two separators compared with the default output, so a conversion that ignores its
// settings argument shows up at once. The other fields keep the defaults of TFormatSettings.
TFormatSettings CommaSettings()
{
    TFormatSettings settings;
    settings.DecimalSeparator = ',';
    settings.ThousandSeparator = '.';
    return settings;
}

// Actual is computed while the row list is being built. A conversion that throws therefore ends
// the test before a single row has been compared.
struct TTextCase
{
    const char* Name;
    std::string Actual;
    std::string Expected;
};

void ExpectTexts(const std::vector<TTextCase>& ACases)
{
    for (const TTextCase& c : ACases)
        EXPECT_EQ(c.Actual, c.Expected) << c.Name;
}
} // namespace

TEST(RunTimeRound, RoundsHalfToEvenAndConvertsAsNamed)
{
    struct TCase
    {
        double Value;
        std::int64_t Round, Trunc, Ceil, Floor;
    };
    // The rows next to a half catch shortcuts such as adding 0.5 and cutting off.
    // 0.49999999999999994 + 0.5 is already 1.0 in double arithmetic, yet the result must be 0.
    // 4503599627370495.5 lies just below 2^52, where doubles can still hold a half; from there on
    // every double is an integer. The last row is -2^63, which still fits in an int64.
    const TCase cases[] = {
        {2.5, 2, 2, 3, 2},
        {3.5, 4, 3, 4, 3},
        {-2.5, -2, -2, -2, -3},
        {-3.5, -4, -3, -3, -4},
        {0.5, 0, 0, 1, 0},
        {-0.5, 0, 0, 0, -1},
        {1.5, 2, 1, 2, 1},
        {-2.7, -3, -2, -2, -3},
        {2.4999999999999996, 2, 2, 3, 2},
        {2.5000000000000004, 3, 2, 3, 2},
        {0.49999999999999994, 0, 0, 1, 0},
        {-0.3, 0, 0, 0, -1},
        {4503599627370495.5, 4503599627370496, 4503599627370495, 4503599627370496, 4503599627370495},
        {-4503599627370494.5, -4503599627370494, -4503599627370494, -4503599627370494, -4503599627370495},
        {4503599627370497.0, 4503599627370497, 4503599627370497, 4503599627370497, 4503599627370497},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min(),
         std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(Round(c.Value), c.Round) << c.Value;
        EXPECT_EQ(Trunc(c.Value), c.Trunc) << c.Value;
        EXPECT_EQ(Ceil(c.Value), c.Ceil) << c.Value;
        EXPECT_EQ(Floor(c.Value), c.Floor) << c.Value;
    }
}

TEST(RunTimeRound, ValuesWithoutIntegerRaiseInvalidOp)
{
    // 9223372036854775808.0 is 2^63, one more than the largest int64. The largest int64 itself has
    // no exact double and converts to this value, so a range check written as "greater than max"
    // would let it through.
    for (const double value : {KNaN, KInf, -KInf, 9223372036854775808.0, -9.3e18, 1e300})
    {
        // Taking the addresses in one list requires the four functions to have the same signature
        // and no overloads. Adding an overload to one of them stops this line from compiling.
        for (auto* function : {&Round, &Trunc, &Ceil, &Floor})
        {
            try
            {
                function(value);
                ADD_FAILURE() << "no exception for " << value;
            }
            catch (const EInvalidOp& e)
            {
                // Only this part of the message is required; text around it may change.
                EXPECT_NE(std::string(e.what()).find("Ungültige Gleitkommaoperation"), std::string::npos) << e.what();
            }
        }
    }
}

// The limits decide what Round would reject: NaN becomes the lower limit, and an infinity becomes
// the limit on its side. Inside the limits the value is rounded half to even, so 2.5 gives 2.
TEST(RunTimeRound, RoundClampedNeverThrows)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(RoundClamped(KNaN, -5, 5), -5);
    EXPECT_EQ(RoundClamped(KInf, -5, 5), 5);
    EXPECT_EQ(RoundClamped(-KInf, -5, 5), -5);
    EXPECT_EQ(RoundClamped(2.5, -5, 5), 2);
    EXPECT_EQ(RoundClamped(5.4, -5, 5), 5);
    EXPECT_EQ(RoundClamped(-7, -5, 5), -5);
    // 1e19 does not fit in an int64, so the comparison with the limits has to come before any
    // conversion to integer.
    EXPECT_EQ(RoundClamped(1e19, min, max), max);
    EXPECT_EQ(RoundClamped(-1e19, min, max), min);
}

// The value is first rounded to 15 significant digits, and the form is chosen from the rounded
// number. 999999999999999.9 has 16 digits and rounds up to 10^15, so it is written as 1E+15 and
// not as a fixed number. In these rows the decimal exponents -4 to 14 give the fixed form, and
// those outside give the scientific one, with at least two exponent digits.
TEST(RunTimeFloatToStr, GeneralFormWithFifteenDigits)
{
    ExpectTexts({
        {"zero", FloatToStr(0.0), "0"},
        {"negative zero", FloatToStr(-0.0), "0"},
        {"one and a half", FloatToStr(1.5), "1.5"},
        {"fraction after hundreds", FloatToStr(300.5), "300.5"},
        {"binary noise dropped", FloatToStr(0.1 + 0.2), "0.3"},
        {"third", FloatToStr(1.0 / 3), "0.333333333333333"},
        {"two thirds rounds up", FloatToStr(2.0 / 3), "0.666666666666667"},
        {"fifteen digits fixed", FloatToStr(123456789012345.0), "123456789012345"},
        {"sixteen digits scientific", FloatToStr(1e15), "1E+15"},
        {"rounding carries into sixteenth digit", FloatToStr(999999999999999.9), "1E+15"},
        {"largest fixed exponent", FloatToStr(1e14), "100000000000000"},
        {"small fixed", FloatToStr(1e-4), "0.0001"},
        {"small fixed with digits", FloatToStr(0.00012345), "0.00012345"},
        {"smallest scientific exponent", FloatToStr(1e-5), "1E-05"},
        {"small scientific", FloatToStr(1.5e-7), "1.5E-07"},
        {"negative small scientific", FloatToStr(-1.5e-7), "-1.5E-07"},
        {"three-digit exponent", FloatToStr(1e100), "1E+100"},
        {"negative", FloatToStr(-2.25), "-2.25"},
        {"largest double", FloatToStr(std::numeric_limits<double>::max()), "1.79769313486232E+308"},
        {"smallest denormal", FloatToStr(std::numeric_limits<double>::denorm_min()), "4.94065645841247E-324"},
        {"NaN", FloatToStr(KNaN), "Nan"},
        {"plus infinity", FloatToStr(KInf), "+Inf"},
        {"minus infinity", FloatToStr(-KInf), "-Inf"},
        {"decimal comma", FloatToStr(-1.5, CommaSettings()), "-1,5"},
        {"decimal comma scientific", FloatToStr(2.5e20, CommaSettings()), "2,5E+20"},
    });
}

// The last two numbers change meaning with the form. For ffFixed and ffNumber the second one is
// the count of decimals; for ffExponent it is the least number of exponent digits, and the first
// one is the count of significant digits. So -0.000123 with 3 and 3 becomes -1.23E-004. Thousand
// separators must be placed after rounding: 999999.996 grows to 1,000,000.00 and gains a group.
TEST(RunTimeFloatToStr, FloatToStrFForms)
{
    ExpectTexts({
        {"general, 4 digits", FloatToStrF(3.14159, ffGeneral, 4, 0), "3.142"},
        {"general, 15 digits", FloatToStrF(2.0 / 3, ffGeneral, 15, 0), "0.666666666666667"},
        {"fixed, 3 decimals", FloatToStrF(3.14159, ffFixed, 15, 3), "3.142"},
        {"fixed, no decimals", FloatToStrF(2.5, ffFixed, 15, 0), "3"},
        {"fixed, padded decimals", FloatToStrF(2, ffFixed, 15, 4), "2.0000"},
        {"fixed, comma", FloatToStrF(1234.5, ffFixed, 15, 2, CommaSettings()), "1234,50"},
        {"number, groups", FloatToStrF(1234567.5, ffNumber, 15, 1), "1,234,567.5"},
        {"number, negative rounded", FloatToStrF(-1234.5, ffNumber, 15, 0), "-1,235"},
        {"number, no group below thousand", FloatToStrF(999, ffNumber, 15, 2), "999.00"},
        {"number, no leading separator", FloatToStrF(123456, ffNumber, 15, 2), "123,456.00"},
        {"number, rounding adds a group", FloatToStrF(999999.996, ffNumber, 15, 2), "1,000,000.00"},
        {"number, comma settings", FloatToStrF(1234567.891, ffNumber, 15, 2, CommaSettings()), "1.234.567,89"},
        {"exponent", FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03"},
        {"exponent, negative small", FloatToStrF(-0.000123, ffExponent, 3, 3), "-1.23E-004"},
        {"exponent, zero", FloatToStrF(0, ffExponent, 3, 2), "0.00E+00"},
        {"fixed NaN", FloatToStrF(KNaN, ffFixed, 15, 2), "Nan"},
    });
}

TEST(RunTimeFormat, ConversionsWidthsAndSeparators)
{
    // The type of an argument has to match its specifier, since an integer for %f is an error and
    // so is a double for %d. That is why integers are passed as std::int64_t and not as plain
    // floating literals.
    const std::int64_t i42 = 42;
    ExpectTexts({
        {"fixed default two decimals", Format("%f", {1.5}), "1.50"},
        {"half away from zero on the decimal text", Format("%.1f", {0.25}), "0.3"},
        {"negative half away from zero", Format("%.1f", {-0.25}), "-0.3"},
        {"1.005 as written", Format("%.2f", {1.005}), "1.01"},
        {"2.675 as written", Format("%.2f", {2.675}), "2.68"},
        {"no decimals", Format("%.0f", {0.5}), "1"},
        {"carry through nines", Format("%.2f", {9.995}), "10.00"},
        {"rounds away below the first digit", Format("%.2f", {0.005}), "0.01"},
        {"rounds to zero", Format("%.2f", {0.0049}), "0.00"},
        {"negative rounded to zero has no sign", Format("%.2f", {-0.001}), "0.00"},
        {"negative zero", Format("%.2f", {-0.0}), "0.00"},
        {"large fixed", Format("%f", {1e20}), "100000000000000000000.00"},
        {"width right-aligned", Format("%8.3f", {3.14159}), "   3.142"},
        {"width left-aligned", Format("%-8.2f|", {3.14159}), "3.14    |"},
        {"width smaller than text", Format("%2.2f", {123.0}), "123.00"},
        {"integer", Format("%d", {std::int64_t{-42}}), "-42"},
        {"integer width", Format("[%5d][%-5d]", {i42, i42}), "[   42][42   ]"},
        {"integer precision pads zeros", Format("%.3d %.3d", {std::int64_t{7}, std::int64_t{-7}}), "007 -007"},
        {"int64 extremes", Format("%d", {std::numeric_limits<std::int64_t>::min()}), "-9223372036854775808"},
        {"strings", Format("%s and %s", {std::string("Gneis"), std::string("Schiefer")}), "Gneis and Schiefer"},
        {"string precision truncates", Format("%.2s", {std::string("abcdef")}), "ab"},
        {"string width", Format("%6s|%-6s|", {std::string("ab"), std::string("cd")}), "    ab|cd    |"},
        {"hex upper case", Format("%x %.4x", {std::int64_t{255}, std::int64_t{255}}), "FF 00FF"},
        {"hex of negative", Format("%x", {std::int64_t{-1}}), "FFFFFFFFFFFFFFFF"},
        {"general like FloatToStr", Format("%g|%g|%g", {0.1 + 0.2, 1e20, 1.0 / 3}), "0.3|1E+20|0.333333333333333"},
        {"general precision", Format("%.3g", {3.14159}), "3.14"},
        {"number", Format("%n", {1234567.891}), "1,234,567.89"},
        {"number precision", Format("%.0n", {999.5}), "1,000"},
        {"exponent default", Format("%e", {1.5}), "1.50000000000000E+000"},
        {"exponent precision", Format("%.3e", {-12345.678}), "-1.23E+004"},
        {"percent", Format("100%% of %d", {i42}), "100% of 42"},
        {"upper-case type", Format("%D/%F", {i42, 1.0}), "42/1.00"},
        {"argument index", Format("%1:s %0:s %s", {std::string("a"), std::string("b")}), "b a b"},
        {"extra arguments ignored", Format("%d", {i42, 1.0}), "42"},
        {"NaN in fixed", Format("%5.2f", {KNaN}), "  Nan"},
        {"no specifiers", Format("plain text", {}), "plain text"},
        {"comma settings", Format("%.3f; %n", {3.14159, 1234.5}, CommaSettings()), "3,142; 1.234,50"},
    });
}

// The sign can be decided only once the digits are rounded, and the width is filled after that:
// -0.3 with %2.0f becomes " 0", with a blank where the sign would have stood.
TEST(RunTimeFormat, AValueThatRoundsToZeroIsWrittenWithoutASign)
{
    // Fixed forms round half away from zero on the shortest decimal text (not half to even like
    // Round): -0.5 with no decimals is -1 and keeps its sign, -0.49 is 0 and loses it.
    ExpectTexts({
        {"negative zero", Format("%.2f", {-0.0}), "0.00"},
        {"-0.004, two decimals", Format("%.2f", {-0.004}), "0.00"},
        {"-0.005, two decimals, rounds away", Format("%.2f", {-0.005}), "-0.01"},
        {"-0.025, one decimal", Format("%.1f", {-0.025}), "0.0"},
        {"-0.05, one decimal, rounds away", Format("%.1f", {-0.05}), "-0.1"},
        {"-0.26, no decimals", Format("%.0f°", {-0.26}), "0°"},
        {"-0.49, no decimals", Format("%.0f", {-0.49}), "0"},
        {"-0.5, no decimals, rounds away", Format("%.0f", {-0.5}), "-1"},
        {"-0.3 in a width of two", Format("%2.0f", {-0.3}), " 0"},
        {"-0.7 in a width of two", Format("%2.0f", {-0.7}), "-1"},
        {"default two decimals", Format("%f", {-1e-9}), "0.00"},
        {"number form", Format("%n", {-0.001}), "0.00"},
        {"decimal comma", Format("%.1f", {-0.04}, CommaSettings()), "0,0"},
        {"FloatToStrF fixed", FloatToStrF(-0.0004, ffFixed, 15, 3), "0.000"},
        {"FloatToStrF number", FloatToStrF(-0.4, ffNumber, 15, 0), "0"},
        {"FloatToStrF currency", FloatToStrF(-0.004, ffCurrency, 15, 2), "0.00"},
        // The general and exponent forms never round a value to zero: tiny values keep their sign.
        {"FloatToStr of a tiny negative", FloatToStr(-1e-20), "-1E-20"},
        {"FloatToStr of negative zero", FloatToStr(-0.0), "0"},
        {"%g of a tiny negative", Format("%g", {-2.5e-300}), "-2.5E-300"},
        {"%.3g of a small negative", Format("%.3g", {-0.0001234}), "-0.000123"},
        {"FloatToStrF general, 4 digits", FloatToStrF(-1e-20, ffGeneral, 4, 0), "-1E-20"},
        {"exponent of a tiny negative", FloatToStrF(-1e-20, ffExponent, 3, 2), "-1.00E-20"},
    });

    // What data files write is the shortest exact text: a small negative stays what it was.
    for (const double value : {-0.025, -0.004, -1e-20, -0.26})
    {
        // CFloatToStrCapacity is the room the conversion is given. The string is built from the
        // buffer and the returned result, so it does not depend on a terminating zero.
        char buffer[CFloatToStrCapacity];
        const std::string text(buffer, FloatToCharsRoundTrip(buffer, value));
        EXPECT_EQ(text.front(), '-') << value;
        // Compared for exact equality, not with a tolerance: reading the text back must give the
        // same double.
        EXPECT_EQ(StrToFloat(text), value) << text;
    }
}

// Each row breaks one rule between specifier and argument. Indexes count from 0, so %3:d asks for
// a fourth argument where only one is given.
TEST(RunTimeFormat, MismatchesRaiseConvertErrorNamingTheFormat)
{
    struct TCase
    {
        const char* Name;
        const char* Format;
        std::vector<TVarRec> Args;
    };
    const TCase cases[] = {
        {"double for %d", "Wert %d", {1.5}},
        {"integer for %f", "Wert %f", {std::int64_t{1}}},
        {"integer for %s", "Wert %s", {std::int64_t{1}}},
        {"string for %x", "Wert %x", {std::string("1")}},
        {"missing argument", "Wert %d %d", {std::int64_t{1}}},
        {"index out of range", "Wert %3:d", {std::int64_t{1}}},
        {"trailing percent", "Wert %", {}},
        {"incomplete specifier", "Wert %5", {std::int64_t{1}}},
        {"unknown type", "Wert %q", {std::int64_t{1}}},
    };
    for (const TCase& c : cases)
    {
        try
        {
            // Format takes an initializer list; spread the row's arguments by count.
            switch (c.Args.size())
            {
            case 0:
                Format(c.Format, {});
                break;
            case 1:
                Format(c.Format, {c.Args[0]});
                break;
            // Rows with two arguments end up here. A row with three would lose its last one
            // without notice, so it would need a case of its own.
            default:
                Format(c.Format, {c.Args[0], c.Args[1]});
            }
            ADD_FAILURE() << c.Name << ": no exception";
        }
        catch (const EConvertError& e)
        {
            // The message must quote the complete format string, for example "Wert %d %d", so that
            // the faulty call can be found from the error text alone.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.Format + "\""), std::string::npos)
                << c.Name << ": " << e.what();
        }
    }
}

// Blanks and tabs around the number are accepted, but thousand separators, hexadecimal and the
// names of infinity and NaN are not. The two ends of the range differ: 1e-400 is too small for a
// double and reads as 0, while 1e400 is too large and is refused.
TEST(RunTimeParse, StrToFloatAcceptsPlainNumbersOnly)
{
    struct TCase
    {
        const char* Text;
        bool Valid;
        // Not read when Valid is false; such rows merely fill it with 0.
        double Value;
    };
    const TCase dotCases[] = {
        {"1.5", true, 1.5},  {"  1.5\t", true, 1.5}, {"-2", true, -2},        {"+3.25", true, 3.25},
        {"0.1", true, 0.1},  {"1e3", true, 1000},    {"1E-2", true, 0.01},    {"-2.5e+2", true, -250},
        {".5", true, 0.5},   {"5.", true, 5},        {"1e-400", true, 0},     {"", false, 0},
        {"   ", false, 0},   {"1,5", false, 0},      {"1,000.5", false, 0},   {"1 000", false, 0},
        {"1.2.3", false, 0}, {"inf", false, 0},      {"-Infinity", false, 0}, {"nan", false, 0},
        {"0x10", false, 0},  {"1e", false, 0},       {"1e+", false, 0},       {"e5", false, 0},
        {"+", false, 0},     {"-", false, 0},        {".", false, 0},         {"+-1", false, 0},
        {"1.5x", false, 0},  {"1e400", false, 0},
    };
    for (const TCase& c : dotCases)
    {
        // -99 is the result of no row. A refused text must leave it in place, which shows that the
        // output is written on success only.
        double value = -99;
        EXPECT_EQ(TryStrToFloat(c.Text, value), c.Valid) << '"' << c.Text << '"';
        EXPECT_EQ(value, c.Valid ? c.Value : -99) << '"' << c.Text << '"';
    }

    // With comma settings the point is refused altogether. It is not skipped as a thousand
    // separator, because "1.5" would then silently read as 15.
    const TCase commaCases[] = {
        {"1,5", true, 1.5},
        {"-0,25e1", true, -2.5},
        {"1.5", false, 0},
        {"1.000,5", false, 0},
    };
    for (const TCase& c : commaCases)
    {
        double value = -99;
        EXPECT_EQ(TryStrToFloat(c.Text, value, CommaSettings()), c.Valid) << '"' << c.Text << '"';
        EXPECT_EQ(value, c.Valid ? c.Value : -99) << '"' << c.Text << '"';
    }

    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
    EXPECT_EQ(StrToFloat(" 2.5 "), 2.5);
    try
    {
        StrToFloat("1,5");
        ADD_FAILURE() << "no exception";
    }
    catch (const EConvertError& e)
    {
        EXPECT_STREQ(e.what(), "\"1,5\" ist kein gültiger Gleitkommawert.");
    }
}

TEST(RunTimeText, ExcerptOfAFileTextForAMessage)
{
    // Appends whole strings because "ä" takes two bytes in UTF-8; the count constructor of
    // std::string can repeat only a single char.
    const auto Repeat = [](std::string_view APiece, std::size_t ACount)
    {
        std::string text;
        for (std::size_t i = 0; i < ACount; ++i)
            text += APiece;
        return text;
    };
    // Exactly as long as the limit, so it must come back unchanged; one more character brings the
    // cut and the "…".
    const std::string sixty(CExcerptLength, 'a');
    // Length is counted in characters after decoding, with an escape as one. Bytes that form no
    // valid UTF-8 are escaped one by one: in \xC3( the first byte lacks its continuation, so it
    // becomes \xC3 while the bracket stays. Text may contain a zero byte, hence the explicit
    // length 6 in the control character row. The literal before "Blatt" is split because a hex
    // escape would otherwise swallow the B as another digit.
    const struct
    {
        const char* Name;
        std::string Text;
        std::string Excerpt;
    } rows[] = {
        {"short text", "Version 2.0", "Version 2.0"},
        {"empty", "", ""},
        {"exactly the length", sixty, sixty},
        {"one character more", sixty + "b", sixty + "…"},
        {"letters of two bytes count once", Repeat("ä", CExcerptLength + 1), Repeat("ä", CExcerptLength) + "…"},
        {"cut between characters, never inside one", std::string(CExcerptLength - 1, 'a') + "äb",
         std::string(CExcerptLength - 1, 'a') + "ä…"},
        {"bytes that are no UTF-8", "a\xFC\xC3(\xED\xA0\x80z", "a\\xFC\\xC3(\\xED\\xA0\\x80z"},
        {"control characters", std::string("a\0b\r\n\x7F", 6), "a\\x00b\\x0D\\x0A\\x7F"},
        // A sheet name "\uFEFFBlatt" was said to be renamed to "Blatt" as "Blatt" → "Blatt".
        {"characters that show nothing",
         "\xEF\xBB\xBF"
         "Blatt\xE2\x80\x8B\xC2\x85\xEF\xBF\xBE\xF3\xA0\x80\x81",
         "\\uFEFFBlatt\\u200B\\u0085\\uFFFE\\uE0001"},
        {"visible letters beside them stay", "\xC2\xA0\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC2\xA0\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"an escape counts as one character", std::string(CExcerptLength + 5, '\xFF'),
         Repeat("\\xFF", CExcerptLength) + "…"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TextExcerpt(row.Text), row.Excerpt) << row.Name;
    EXPECT_EQ(TextExcerpt("abcdef", 3), "abc…");

    // The conversions quote what they could not read as an excerpt.
    try
    {
        // The trailing x makes a million digits invalid, so the whole text would land in the
        // message if it were not shortened. The expected text is the full message, so cutting at
        // 200 bytes still detects anything appended within that length.
        StrToFloat(std::string(1'000'000, '7') + "x");
        ADD_FAILURE() << "no exception";
    }
    catch (const EConvertError& e)
    {
        // Compared by its start: a failure prints no megabyte.
        EXPECT_EQ(std::string(e.what()).substr(0, 200),
                  "\"" + std::string(CExcerptLength, '7') + "…\" ist kein gültiger Gleitkommawert.");
    }
}

// The rows one step beyond either end of int64 must be refused and not wrapped around. Leading
// zeros stay decimal, so "007" is 7, and the prefixes 0x and $ are not understood.
TEST(RunTimeParse, StrToIntAcceptsDecimalInt64)
{
    struct TCase
    {
        const char* Text;
        bool Valid;
        std::int64_t Value;
    };
    const TCase cases[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+5", true, 5},
        {"007", true, 7},
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"$10", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
    };
    for (const TCase& c : cases)
    {
        // As with TryStrToFloat, a refused text must not touch the output.
        std::int64_t value = -99;
        EXPECT_EQ(TryStrToInt(c.Text, value), c.Valid) << '"' << c.Text << '"';
        EXPECT_EQ(value, c.Valid ? c.Value : -99) << '"' << c.Text << '"';
    }

    EXPECT_EQ(StrToIntDef("x", 3), 3);
    // The minimum has no positive counterpart in int64, so writing it by negating first would
    // overflow.
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    try
    {
        StrToInt("12a");
        ADD_FAILURE() << "no exception";
    }
    catch (const EConvertError& e)
    {
        EXPECT_STREQ(e.what(), "\"12a\" ist kein gültiger Integerwert.");
    }
}

namespace
{
// Key alone decides the order, while Tag tells equal keys apart and makes the order of ties
// visible.
struct TKeyed
{
    int Key;
    char Tag;
    bool operator==(const TKeyed&) const = default;
};

// Only the sign matters. The subtraction cannot overflow because the keys used here are small and
// not negative.
int CompareKeys(const TKeyed& A, const TKeyed& B)
{
    return A.Key - B.Key;
}

// Turns the order of a list into a short string, so a failed comparison shows both orders
// directly.
std::string Tags(const std::vector<TKeyed>& AList)
{
    std::string result;
    for (const TKeyed& item : AList)
        result += item.Tag;
    return result;
}

// The list sort written down literally (always recursing left), to check the tie order of ours.
void ReferenceSort(std::vector<TKeyed>& AItems, int L, int R)
{
    // Declared outside the loop because the outer condition reads it after each partition. L and R
    // are inclusive, and the range must hold at least one item, since the pivot is read at once.
    int I = 0;
    do
    {
        I = L;
        int J = R;
        int P = (L + R) / 2;
        do
        {
            // A copy, read again on each pass. The swap below may move the pivot item, and P is
            // then moved along with it, so this is the same item throughout one partition.
            const TKeyed pivotItem = AItems[P];
            // Both scans stop at equal keys, so ties are swapped as well. Two equal items x, y
            // come out as y, x, which a stable sort would not do.
            while (CompareKeys(pivotItem, AItems[I]) > 0)
                ++I;
            while (CompareKeys(pivotItem, AItems[J]) < 0)
                --J;
            if (I <= J)
            {
                std::swap(AItems[I], AItems[J]);
                // Follows the pivot to its new place. Without this the next pass would compare
                // with whatever item was swapped into the old position, and ties could end up in
                // another order.
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        // The left part is handled by recursion; the right part, starting at I, is handled by the
        // next round of the outer loop with L moved up.
        if (L < J)
            ReferenceSort(AItems, L, J);
        L = I;
    } while (I < R);
}
} // namespace

// The expected "dbeac" puts the keys 1 before the keys 2, but neither group keeps its input order:
// d precedes b, and e precedes a and c. Replacing the sort with std::stable_sort would give
// "bdace" and fail.
TEST(RunTimeQuickSort, TiesEndInTheListSortOrder)
{
    // Traced by hand through the list sort: first pass swaps a/e and c/d, then both halves.
    std::vector<TKeyed> items = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {2, 'e'}};
    QuickSort<TKeyed>(items, CompareKeys);
    EXPECT_EQ(Tags(items), "dbeac");

    std::vector<TKeyed> empty;
    // Nothing is left to compare here; the call just has to return without reading an item.
    QuickSort<TKeyed>(empty, CompareKeys);
    std::vector<TKeyed> single = {{1, 'x'}};
    QuickSort<TKeyed>(single, CompareKeys);
    EXPECT_EQ(Tags(single), "x");

    // Many keys with ties, and some long runs that push one side of the partition.
    std::mt19937 random(12345);
    // The seed is fixed, so each run sorts the same lists and a reported round can be repeated.
    for (int round = 0; round < 300; ++round)
    {
        const int count = 2 + round % 60;
        std::vector<TKeyed> list;
        for (int i = 0; i < count; ++i)
        {
            // Every third round uses ascending runs of seven equal keys, 0 to 6 giving key 0 and 7
            // to 13 giving key 1. The others draw from five keys, which forces many ties.
            const int key = round % 3 == 0 ? i / 7 : static_cast<int>(random() % 5);
            // The tags run from 'A' to 'z', 58 characters. Lists have up to 61 items, so the tags
            // of the last three repeat in the longest ones.
            list.push_back({key, static_cast<char>('A' + i % 58)});
        }
        std::vector<TKeyed> expected = list;
        ReferenceSort(expected, 0, count - 1);
        QuickSort<TKeyed>(list, CompareKeys);
        ASSERT_EQ(Tags(list), Tags(expected)) << "round " << round;
        // Agreement with the reference does not prove that the keys ascend, so this is checked
        // separately. Both checks are fatal and end the test at the first bad round.
        ASSERT_TRUE(
            std::is_sorted(list.begin(), list.end(), [](const TKeyed& A, const TKeyed& B) { return A.Key < B.Key; }));
    }
}

TEST(RunTimeQuickSort, SelfContradictingComparatorStaysInsideTheList)
{
    // A comparator that answers at random is no order at all; the sort must still only permute.
    std::mt19937 random(7);
    std::vector<int> list(200);
    for (int i = 0; i < 200; ++i)
        list[static_cast<std::size_t>(i)] = i;
    // Returns -1, 0 or 1 without looking at the items, so a scan cannot count on the pivot to stop
    // it and needs its own limit at the ends of the list.
    QuickSort(list, [&random](const int&, const int&) { return static_cast<int>(random() % 3) - 1; });
    // The order left by QuickSort is meaningless here. Sorting again must give exactly 0 to 199,
    // so a lost or doubled item shows up as a wrong number.
    std::sort(list.begin(), list.end());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(list[static_cast<std::size_t>(i)], i);
}
