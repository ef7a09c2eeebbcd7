#include "RunTime.h"

#include "Exceptions.h"
#include "Translate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace
{
// 2^63 as a double: the first value that no longer fits an int64.
constexpr double KTwoPow63 = 9223372036854775808.0;

// A finite double as decimal digits: value = Digits[0].Digits[1]... * 10^Exponent.
// Zero is Digits "0" with Exponent 0.
struct TDecimal
{
    bool Negative = false;
    std::string Digits = "0";
    int Exponent = 0;

    bool IsZero() const { return Digits == "0"; }

    // The digit standing for 10^APower.
    char DigitAt(int APower) const
    {
        const int index = Exponent - APower;
        return index >= 0 && index < static_cast<int>(Digits.size()) ? Digits[static_cast<std::size_t>(index)] : '0';
    }
};

void StripTrailingZeros(TDecimal& ADecimal)
{
    const std::size_t last = ADecimal.Digits.find_last_not_of('0');
    if (last == std::string::npos)
    {
        ADecimal.Digits = "0";
        ADecimal.Exponent = 0;
    }
    else
        ADecimal.Digits.resize(last + 1);
}

// The shortest decimal text that reads back as the same double. All rounding of output works on
// these digits, half away from zero, so that 1.005 shows as "1.01" the way users write it.
TDecimal ShortestDecimal(double AValue)
{
    TDecimal result;
    result.Negative = std::signbit(AValue);
    if (AValue == 0)
        return result;
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(AValue);
    // A subnormal has too few bits for its shortest text to stand for all of its digits
    // (5E-324 for 4.94065645841247E-324); there the 17-digit expansion is the honest one.
    const auto [end, ec] =
        magnitude < std::numeric_limits<double>::min()
            ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 16)
            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    (void)ec; // 64 characters always suffice for a double
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t ePos = text.find('e');
    result.Digits.clear();
    for (const char c : text.substr(0, ePos))
        if (c != '.')
            result.Digits += c;
    StripTrailingZeros(result);
    std::string_view exponent = text.substr(ePos + 1);
    if (!exponent.empty() && exponent.front() == '+')
        exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), result.Exponent);
    return result;
}

// Keeps the first AKeep digits, rounding half away from zero; AKeep <= 0 may round to zero or to
// one unit just above the first digit.
void KeepDigits(TDecimal& ADecimal, int AKeep)
{
    if (ADecimal.IsZero() || AKeep >= static_cast<int>(ADecimal.Digits.size()))
        return;
    if (AKeep < 0)
    {
        ADecimal.Digits = "0";
        ADecimal.Exponent = 0;
        return;
    }
    const bool roundUp = ADecimal.Digits[static_cast<std::size_t>(AKeep)] >= '5';
    ADecimal.Digits.resize(static_cast<std::size_t>(AKeep));
    if (roundUp)
    {
        int i = AKeep - 1;
        while (i >= 0 && ADecimal.Digits[static_cast<std::size_t>(i)] == '9')
            ADecimal.Digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++ADecimal.Digits[static_cast<std::size_t>(i)];
        else
        {
            ADecimal.Digits.insert(0, 1, '1');
            ++ADecimal.Exponent;
        }
    }
    StripTrailingZeros(ADecimal);
}

void RoundToDecimals(TDecimal& ADecimal, int ADecimals)
{
    KeepDigits(ADecimal, ADecimal.Exponent + 1 + ADecimals);
}

std::string NonFinite(double AValue)
{
    if (std::isnan(AValue))
        return "Nan";
    return AValue > 0 ? "+Inf" : "-Inf";
}

std::string ExponentText(int AExponent, int AMinDigits)
{
    std::string digits = std::to_string(std::abs(AExponent));
    if (static_cast<int>(digits.size()) < AMinDigits)
        digits.insert(0, static_cast<std::size_t>(AMinDigits) - digits.size(), '0');
    return (AExponent < 0 ? "E-" : "E+") + digits;
}

// Fixed notation of an already rounded decimal with exactly ADecimals places.
std::string FixedText(const TDecimal& ADecimal, int ADecimals, const TFormatSettings& ASettings, bool AGroups)
{
    std::string integer;
    for (int power = std::max(ADecimal.Exponent, 0); power >= 0; --power)
    {
        integer += ADecimal.DigitAt(power);
        if (AGroups && ASettings.ThousandSeparator != '\0' && power > 0 && power % 3 == 0)
            integer += ASettings.ThousandSeparator;
    }
    std::string result = integer;
    if (ADecimals > 0)
    {
        result += ASettings.DecimalSeparator;
        for (int power = -1; power >= -ADecimals; --power)
            result += ADecimal.DigitAt(power);
    }
    return result;
}

std::string GeneralText(double AValue, int APrecision, const TFormatSettings& ASettings)
{
    TDecimal decimal = ShortestDecimal(AValue);
    if (decimal.IsZero())
        return "0";
    KeepDigits(decimal, APrecision);
    const std::string sign = decimal.Negative ? "-" : "";
    const int exponent = decimal.Exponent;
    const int digitCount = static_cast<int>(decimal.Digits.size());
    if (exponent > -5 && exponent < APrecision)
        return sign + FixedText(decimal, std::max(0, digitCount - 1 - exponent), ASettings, false);
    std::string mantissa(1, decimal.Digits[0]);
    if (digitCount > 1)
        mantissa += ASettings.DecimalSeparator + decimal.Digits.substr(1);
    return sign + mantissa + ExponentText(exponent, 2);
}

std::string ExponentFormText(double AValue, int APrecision, int ADigits, const TFormatSettings& ASettings)
{
    TDecimal decimal = ShortestDecimal(AValue);
    KeepDigits(decimal, APrecision);
    std::string mantissa = decimal.Digits;
    mantissa.resize(static_cast<std::size_t>(APrecision), '0');
    std::string result = decimal.Negative && !decimal.IsZero() ? "-" : "";
    result += mantissa[0];
    if (APrecision > 1)
        result += ASettings.DecimalSeparator + mantissa.substr(1);
    return result + ExponentText(decimal.Exponent, ADigits);
}

// Rounded to zero a negative value keeps its sign ("-0.00"), as the run-time library prints it;
// only a true zero, including -0, is unsigned.
std::string FixedFormText(double AValue, int ADigits, const TFormatSettings& ASettings, bool AGroups)
{
    TDecimal decimal = ShortestDecimal(AValue);
    RoundToDecimals(decimal, ADigits);
    return (AValue < 0 ? "-" : "") + FixedText(decimal, ADigits, ASettings, AGroups);
}

std::string_view TrimBlanks(std::string_view AText)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!AText.empty() && isBlank(AText.front()))
        AText.remove_prefix(1);
    while (!AText.empty() && isBlank(AText.back()))
        AText.remove_suffix(1);
    return AText;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void RaiseInvalidOp(const char* AFunction, double AValue)
{
    throw EInvalidOp(Format(Tr("RunTime", "Ungültige Gleitkommaoperation: %s(%s) ist keine 64-Bit-Ganzzahl."),
                            {std::string(AFunction), FloatToStr(AValue)}));
}

// The guard every conversion to an integer passes: AValue is already integral (or NaN/inf).
std::int64_t CheckedInt(const char* AFunction, double AOriginal, double AIntegral)
{
    if (!(AIntegral >= -KTwoPow63 && AIntegral < KTwoPow63))
        RaiseInvalidOp(AFunction, AOriginal);
    return static_cast<std::int64_t>(AIntegral);
}

double RoundHalfEven(double AValue)
{
    const double lower = std::floor(AValue);
    const double fraction = AValue - lower; // exact for every double
    if (fraction > 0.5)
        return lower + 1;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// ----- Format -----

class TFormatter
{
public:
    TFormatter(std::string_view AFormat, std::initializer_list<TVarRec> AArgs, const TFormatSettings& ASettings)
        : FFormat(AFormat), FArgs(AArgs), FSettings(ASettings)
    {
    }

    std::string Run()
    {
        std::string result;
        std::size_t pos = 0;
        while (pos < FFormat.size())
        {
            const std::size_t percent = FFormat.find('%', pos);
            result += FFormat.substr(pos, percent == std::string_view::npos ? std::string_view::npos : percent - pos);
            if (percent == std::string_view::npos)
                break;
            pos = percent + 1;
            result += Specifier(pos);
        }
        return result;
    }

private:
    std::string_view FFormat;
    std::initializer_list<TVarRec> FArgs;
    const TFormatSettings& FSettings;
    std::size_t FNextArg = 0;

    // AMessage is a translated text with one "%s" for the format.
    [[noreturn]] void Fail(const std::string& AMessage) const
    {
        throw EConvertError(Format(AMessage, {std::string(FFormat)}));
    }

    [[noreturn]] void FailInvalid() const { Fail(Tr("RunTime", "Ungültige Formatangabe in \"%s\".")); }

    char At(std::size_t APos) const
    {
        if (APos >= FFormat.size())
            FailInvalid();
        return FFormat[APos];
    }

    int ReadNumber(std::size_t& APos) const
    {
        int value = 0;
        while (IsDigit(At(APos)))
        {
            if (value > 100000)
                FailInvalid();
            value = value * 10 + (FFormat[APos++] - '0');
        }
        return value;
    }

    const TVarRec& NextArg()
    {
        if (FNextArg >= FArgs.size())
            Fail(Tr("RunTime", "Fehlendes Argument in Format \"%s\"."));
        return FArgs.begin()[FNextArg++];
    }

    template <typename TArg> const TArg& NextArgOf()
    {
        const TVarRec& arg = NextArg();
        if (!std::holds_alternative<TArg>(arg))
            Fail(Tr("RunTime", "Format \"%s\" ungültig oder nicht mit dem Argument vereinbar."));
        return std::get<TArg>(arg);
    }

    // Parses "[index:][-][width][.precision]type" after a '%' and returns the formatted argument.
    std::string Specifier(std::size_t& APos)
    {
        if (At(APos) == '%')
        {
            ++APos;
            return "%";
        }
        std::size_t start = APos;
        int number = ReadNumber(APos);
        if (APos > start && At(APos) == ':')
        {
            FNextArg = static_cast<std::size_t>(number);
            ++APos;
        }
        else
            APos = start;
        const bool leftAlign = At(APos) == '-';
        if (leftAlign)
            ++APos;
        const int width = ReadNumber(APos);
        int precision = -1;
        if (At(APos) == '.')
        {
            ++APos;
            precision = ReadNumber(APos);
        }
        const char type = At(APos++);
        std::string text = Convert(type, precision);
        if (static_cast<int>(text.size()) < width)
        {
            const std::string padding(static_cast<std::size_t>(width) - text.size(), ' ');
            text = leftAlign ? text + padding : padding + text;
        }
        return text;
    }

    static std::string ZeroPadded(std::string ADigits, int AMinDigits)
    {
        if (static_cast<int>(ADigits.size()) < AMinDigits)
            ADigits.insert(0, static_cast<std::size_t>(AMinDigits) - ADigits.size(), '0');
        return ADigits;
    }

    std::string Convert(char AType, int APrecision)
    {
        switch (AType)
        {
        case 'd':
        case 'D':
        {
            const std::int64_t value = NextArgOf<std::int64_t>();
            const std::uint64_t magnitude =
                value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
            return (value < 0 ? "-" : "") + ZeroPadded(std::to_string(magnitude), APrecision);
        }
        case 'u':
        case 'U':
            return ZeroPadded(std::to_string(static_cast<std::uint64_t>(NextArgOf<std::int64_t>())), APrecision);
        case 'x':
        case 'X':
        {
            std::array<char, 20> buffer{};
            const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                 static_cast<std::uint64_t>(NextArgOf<std::int64_t>()), 16);
            (void)ec;
            std::string digits(buffer.data(), end);
            for (char& c : digits)
                if (c >= 'a' && c <= 'f')
                    c = static_cast<char>(c - 'a' + 'A');
            return ZeroPadded(digits, APrecision);
        }
        case 's':
        case 'S':
        {
            const std::string& value = NextArgOf<std::string>();
            return APrecision >= 0 ? value.substr(0, static_cast<std::size_t>(APrecision)) : value;
        }
        case 'f':
        case 'F':
            return FloatToStrF(NextArgOf<double>(), ffFixed, 15, APrecision < 0 ? 2 : APrecision, FSettings);
        case 'n':
        case 'N':
            return FloatToStrF(NextArgOf<double>(), ffNumber, 15, APrecision < 0 ? 2 : APrecision, FSettings);
        case 'g':
        case 'G':
            return FloatToStrF(NextArgOf<double>(), ffGeneral, APrecision < 0 ? 15 : APrecision, 3, FSettings);
        case 'e':
        case 'E':
            return FloatToStrF(NextArgOf<double>(), ffExponent, APrecision < 0 ? 15 : APrecision, 3, FSettings);
        default:
            FailInvalid();
        }
    }
};

// Decimal digits with optional sign into an int64; false on anything else or overflow.
bool ParseInt64(std::string_view AText, std::int64_t& AValue)
{
    bool negative = false;
    if (!AText.empty() && (AText.front() == '+' || AText.front() == '-'))
    {
        negative = AText.front() == '-';
        AText.remove_prefix(1);
    }
    if (AText.empty())
        return false;
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (const char c : AText)
    {
        if (!IsDigit(c))
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    AValue = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}
} // namespace

const TFormatSettings& DefaultFormatSettings()
{
    static const TFormatSettings settings;
    return settings;
}

std::int64_t Round(double AValue)
{
    return CheckedInt("Round", AValue, RoundHalfEven(AValue));
}

std::int64_t Trunc(double AValue)
{
    return CheckedInt("Trunc", AValue, std::trunc(AValue));
}

std::int64_t Ceil(double AValue)
{
    return CheckedInt("Ceil", AValue, std::ceil(AValue));
}

std::int64_t Floor(double AValue)
{
    return CheckedInt("Floor", AValue, std::floor(AValue));
}

std::int64_t RoundClamped(double AValue, std::int64_t ALow, std::int64_t AHigh)
{
    if (std::isnan(AValue))
        return ALow;
    const double rounded = RoundHalfEven(AValue);
    if (rounded <= -KTwoPow63)
        return ALow;
    if (rounded >= KTwoPow63)
        return AHigh;
    return std::max(ALow, std::min(AHigh, static_cast<std::int64_t>(rounded)));
}

std::string Format(std::string_view AFormat, std::initializer_list<TVarRec> AArgs, const TFormatSettings& ASettings)
{
    return TFormatter(AFormat, AArgs, ASettings).Run();
}

std::string FloatToStr(double AValue, const TFormatSettings& ASettings)
{
    return FloatToStrF(AValue, ffGeneral, 15, 0, ASettings);
}

std::string FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits,
                        const TFormatSettings& ASettings)
{
    if (!std::isfinite(AValue))
        return NonFinite(AValue);
    // A double carries no more than 15 reliable decimal digits.
    const int precision = APrecision < 1 || APrecision > 15 ? 15 : APrecision;
    const int digits = std::max(ADigits, 0);
    switch (AFormat)
    {
    case ffExponent:
        return ExponentFormText(AValue, precision, std::min(digits, 4), ASettings);
    case ffFixed:
        return FixedFormText(AValue, digits, ASettings, false);
    case ffNumber:
    case ffCurrency:
        return FixedFormText(AValue, digits, ASettings, true);
    case ffGeneral:
    default:
        return GeneralText(AValue, precision, ASettings);
    }
}

bool TryStrToFloat(std::string_view AText, double& AValue, const TFormatSettings& ASettings)
{
    const std::string_view text = TrimBlanks(AText);
    std::string normalized; // the same number with '.' for from_chars
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        normalized += text[pos++];
    int mantissaDigits = 0;
    int integerDigits = 0; // significant digits before the separator, to tell underflow from overflow
    bool seenSeparator = false;
    bool seenNonZero = false;
    int leadingFractionZeros = 0;
    for (; pos < text.size(); ++pos)
    {
        const char c = text[pos];
        if (IsDigit(c))
        {
            ++mantissaDigits;
            seenNonZero = seenNonZero || c != '0';
            if (!seenSeparator && seenNonZero)
                ++integerDigits;
            if (seenSeparator && !seenNonZero)
                ++leadingFractionZeros;
            normalized += c;
        }
        else if (c == ASettings.DecimalSeparator && !seenSeparator)
        {
            seenSeparator = true;
            normalized += '.';
        }
        else
            break;
    }
    if (mantissaDigits == 0)
        return false;
    int exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        normalized += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            normalized += text[pos++];
        const std::size_t exponentStart = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            normalized += text[pos++];
        if (pos == exponentStart)
            return false;
        std::int64_t parsed = 0;
        const std::string_view exponentText = text.substr(exponentStart, pos - exponentStart);
        exponent = ParseInt64(exponentText, parsed) && parsed < 100000 ? static_cast<int>(parsed) : 100000;
        if (text[exponentStart - 1] == '-')
            exponent = -exponent;
    }
    if (pos != text.size())
        return false;
    const char* first = normalized.data();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, normalized.data() + normalized.size(), value);
    if (ptr != normalized.data() + normalized.size())
        return false;
    if (ec == std::errc::result_out_of_range)
    {
        // Too small to represent reads as zero; too large is no number.
        const int magnitude = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
        if (magnitude > 0)
            return false;
        value = normalized.front() == '-' ? -0.0 : 0.0;
    }
    else if (ec != std::errc())
        return false;
    AValue = value;
    return true;
}

double StrToFloat(std::string_view AText, const TFormatSettings& ASettings)
{
    double value = 0;
    if (!TryStrToFloat(AText, value, ASettings))
        throw EConvertError(Format(Tr("RunTime", "\"%s\" ist kein gültiger Gleitkommawert."), {std::string(AText)}));
    return value;
}

double StrToFloatDef(std::string_view AText, double ADefault, const TFormatSettings& ASettings)
{
    double value = 0;
    return TryStrToFloat(AText, value, ASettings) ? value : ADefault;
}

bool TryStrToInt(std::string_view AText, std::int64_t& AValue)
{
    return ParseInt64(TrimBlanks(AText), AValue);
}

std::int64_t StrToInt(std::string_view AText)
{
    std::int64_t value = 0;
    if (!TryStrToInt(AText, value))
        throw EConvertError(Format(Tr("RunTime", "\"%s\" ist kein gültiger Integerwert."), {std::string(AText)}));
    return value;
}

std::int64_t StrToIntDef(std::string_view AText, std::int64_t ADefault)
{
    std::int64_t value = 0;
    return TryStrToInt(AText, value) ? value : ADefault;
}

std::string IntToStr(std::int64_t AValue)
{
    return std::to_string(AValue);
}
