// FloatToStr and StrToFloat take short cuts for the common numbers (few decimals, short mantissas).
// These tests hold them against the standard library's exact conversions over many values, so a
// short cut that picks a wrong digit or a wrong rounding shows up.

#include "Mathematik/RunTime.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
TFormatSettings CommaSettings()
{
    TFormatSettings settings;
    settings.DecimalSeparator = ',';
    settings.ThousandSeparator = '.';
    return settings;
}

// FloatToStr's text built from the shortest digits std::to_chars finds, for values whose shortest
// text has at most 15 digits (no rounding involved); empty for all others and for subnormals,
// which show their full expansion.
std::string ExpectedGeneralText(double AValue, char ASeparator)
{
    if (AValue == 0)
        return "0";
    if (std::fabs(AValue) < std::numeric_limits<double>::min())
        return "";
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(AValue), std::chars_format::scientific);
    const std::string text(buffer.data(), end);
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, ePos))
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (digits.size() > 15)
        return "";
    const int exponent = std::stoi(text.substr(ePos + 1));
    std::string result = AValue < 0 ? "-" : "";
    if (exponent > -5 && exponent < 15)
    {
        if (exponent < 0)
            return result + "0" + ASeparator + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        const auto integerDigits = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= integerDigits)
            return result + digits + std::string(integerDigits - digits.size(), '0');
        return result + digits.substr(0, integerDigits) + ASeparator + digits.substr(integerDigits);
    }
    result += digits[0];
    if (digits.size() > 1)
        result += ASeparator + digits.substr(1);
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    return result + (exponent < 0 ? "E-" : "E+") + (exponentDigits.size() < 2 ? "0" : "") + exponentDigits;
}

// Values of every kind the short cuts have to tell apart: measurements with a few decimals,
// neighbours of those, values around powers of two and ten, large integers and random bits.
std::vector<double> SampleValues()
{
    std::mt19937_64 random(20240611);
    std::vector<double> values;
    for (int i = 0; i < 40000; ++i)
    {
        const int decimals = static_cast<int>(random() % 8);
        const auto integer = static_cast<std::int64_t>(random() % 100000000000ull) >> (random() % 40);
        const double value = static_cast<double>(integer) / std::pow(10.0, decimals);
        values.push_back(value);
        values.push_back(-value);
        values.push_back(std::nextafter(value, 1e300));
        values.push_back(std::nextafter(value, -1e300));
    }
    for (int power = -30; power <= 30; ++power)
    {
        for (const double base : {std::pow(10.0, power), std::ldexp(1.0, power * 2)})
        {
            values.push_back(base);
            values.push_back(std::nextafter(base, 0.0));
            values.push_back(std::nextafter(base, 1e300));
            values.push_back(base * 9.9999);
            values.push_back(base * 0.99995);
        }
    }
    for (const double large : {1e10, 2251799813685248.0, 4503599627370496.0, 9007199254740992.0, 99999999999999.9,
                               9999999999.9999, 9999999999.99995, 0.0001, 0.00009999, 0.00005})
    {
        values.push_back(large);
        values.push_back(std::nextafter(large, 0.0));
        values.push_back(std::nextafter(large, 1e300));
    }
    for (int i = 0; i < 40000; ++i)
    {
        const double value = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}
} // namespace

TEST(NumberText, FloatToStrShowsTheShortestDigitsOfEveryValue)
{
    const TFormatSettings comma = CommaSettings();
    int compared = 0;
    for (const double value : SampleValues())
    {
        std::array<char, CFloatToStrCapacity> buffer{};
        const std::string text = FloatToStr(value);
        ASSERT_EQ(std::string(buffer.data(), FloatToChars(buffer.data(), value)), text) << value;
        const std::string expected = ExpectedGeneralText(value, '.');
        if (expected.empty())
            continue;
        ++compared;
        ASSERT_EQ(text, expected) << std::hexfloat << value;
        ASSERT_EQ(FloatToStr(value, comma), ExpectedGeneralText(value, ',')) << std::hexfloat << value;
    }
    EXPECT_GT(compared, 50000); // most samples are short enough to be compared
}

TEST(NumberText, FloatToStrTextsReadBackAsTheSameValue)
{
    // Sixteen and more digits are rounded to fifteen; those need only come close.
    for (const double value : SampleValues())
    {
        const double back = StrToFloat(FloatToStr(value));
        if (!ExpectedGeneralText(value, '.').empty())
            ASSERT_EQ(back, value) << std::hexfloat << value;
        else
            ASSERT_NEAR(back, value, std::fabs(value) * 1e-14) << std::hexfloat << value;
    }
}

TEST(NumberText, StrToFloatRoundsLikeTheExactConversion)
{
    // Random decimal texts: short and long mantissas, leading zeros, a point anywhere, exponents
    // around the range where a mantissa times a power of ten stays exact and beyond, and
    // mantissas next to 2^53, where one rounding more would show.
    std::mt19937_64 random(99);
    const TFormatSettings comma = CommaSettings();
    for (int i = 0; i < 80000; ++i)
    {
        std::string digits;
        if (i % 4 == 3)
            digits = std::to_string((std::uint64_t{1} << (53 + random() % 2)) + random() % 8192 - 4096);
        else
        {
            const int length = 1 + static_cast<int>(i % 2 == 0 ? random() % 6 : random() % 24);
            for (int d = 0; d < length; ++d)
                digits += static_cast<char>('0' + (d == 0 && random() % 3 != 0 ? 1 + random() % 9 : random() % 10));
        }
        const std::size_t point = random() % (digits.size() + 2);
        std::string number = digits;
        if (point <= digits.size())
            number.insert(point, 1, '.');
        if (random() % 4 != 0)
            number += "e" + std::to_string(static_cast<int>(random() % 80) - 40);
        double expected = 0;
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), expected);
        ASSERT_EQ(ec, std::errc()) << number;
        ASSERT_EQ(ptr, number.data() + number.size()) << number;

        double value = -1;
        ASSERT_TRUE(TryStrToFloat(number, value)) << number;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected)) << number;
        ASSERT_TRUE(TryStrToFloat("-" + number, value)) << number;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(-expected)) << number;
        std::string withComma = number;
        if (point <= digits.size())
            withComma[point] = ',';
        ASSERT_TRUE(TryStrToFloat(" +" + withComma, value, comma)) << withComma;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected)) << withComma;
    }
}
