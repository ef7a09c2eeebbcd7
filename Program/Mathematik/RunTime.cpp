#include "RunTime.h"

#include "Exceptions.h"
#include "Translate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace
{
// 2^63 as a double: the first value that no longer fits an int64.
constexpr double KTwoPow63 = 9223372036854775808.0;

// A finite double as decimal digits: value = Digits[0].Digits[1]... * 10^Exponent.
// Zero is Digits "0" with Exponent 0. The digits live in the record itself: formatting a number
// allocates nothing until the text is handed out.
struct TDecimal
{
    // A shortest or 17-digit expansion plus the digit a carry can add in front.
    static constexpr int CCapacity = 24;

    bool Negative = false;
    std::array<char, CCapacity> Digits{'0'};
    int Count = 1;
    int Exponent = 0;

    bool IsZero() const { return Count == 1 && Digits[0] == '0'; }

    void SetZero()
    {
        Digits[0] = '0';
        Count = 1;
        Exponent = 0;
    }

    // The digit standing for 10^APower.
    char DigitAt(int APower) const
    {
        const int index = Exponent - APower;
        return index >= 0 && index < Count ? Digits[static_cast<std::size_t>(index)] : '0';
    }
};

// Where formatted text goes: a std::string, or a caller's buffer known to be large enough.
struct TCharSink
{
    char* Pos;

    void push_back(char AChar) { *Pos++ = AChar; }
};

void StripTrailingZeros(TDecimal& ADecimal)
{
    int last = ADecimal.Count - 1;
    while (last >= 0 && ADecimal.Digits[static_cast<std::size_t>(last)] == '0')
        --last;
    if (last < 0)
        ADecimal.SetZero();
    else
        ADecimal.Count = last + 1;
}

constexpr std::array<double, 23> CPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number with AScale decimals nearest to AMagnitude, when it reads back as AMagnitude: that is
// when dividing it back gives AMagnitude again (both operands are exact, the division is
// correctly rounded).
bool DecimalAtScale(double AMagnitude, int AScale, TDecimal& ADecimal)
{
    const double power = CPowersOfTen[static_cast<std::size_t>(AScale)];
    const auto mantissa = static_cast<std::uint64_t>(AMagnitude * power + 0.5);
    if (mantissa == 0 || static_cast<double>(mantissa) / power != AMagnitude)
        return false;
    char* const first = ADecimal.Digits.data();
    const auto [end, ec] = std::to_chars(first, first + TDecimal::CCapacity, mantissa);
    (void)ec; // below 2^52: 16 digits at most
    const int digitCount = static_cast<int>(end - first);
    ADecimal.Count = digitCount;
    ADecimal.Exponent = digitCount - 1 - AScale;
    StripTrailingZeros(ADecimal);
    return true;
}

// Most numbers in documents are measurements with a few decimals; for them the shortest text is
// found by scaling instead of the general digit search. With |v| * 10^K < 2^51 v's rounding
// interval (narrower than 10^-K) holds at most one multiple of 10^-K, and rounding v * 10^K
// finds it. Every shorter candidate is a multiple of 10^-K as well, so it is that same number:
// stripping its trailing zeros gives the shortest text. False when v needs more than the largest
// such K decimals or is too large; the caller searches then.
bool ScaledShortestDecimal(double AMagnitude, TDecimal& ADecimal)
{
    // AMagnitude < 2^binaryExponent for a normal double.
    const int binaryExponent = static_cast<int>((std::bit_cast<std::uint64_t>(AMagnitude) >> 52) & 0x7FF) - 1022;
    if (binaryExponent > 51)
        return false;
    // 78913 / 2^18 lies just below log10(2), so 10^scale <= 2^(51 - binaryExponent).
    const int scale = std::min(22, ((51 - binaryExponent) * 78913) >> 18);
    return DecimalAtScale(AMagnitude, scale, ADecimal);
}

// The shortest decimal text that reads back as the same double. All rounding of output works on
// these digits, half away from zero, so that 1.005 shows as "1.01" the way users write it.
TDecimal ShortestDecimal(double AValue)
{
    TDecimal result;
    result.Negative = std::signbit(AValue);
    if (AValue == 0)
        return result;
    const double magnitude = std::fabs(AValue);
    const bool subnormal = magnitude < std::numeric_limits<double>::min();
    if (!subnormal && ScaledShortestDecimal(magnitude, result))
        return result;
    std::array<char, 64> buffer{};
    // A subnormal has too few bits for its shortest text to stand for all of its digits
    // (5E-324 for 4.94065645841247E-324); there the 17-digit expansion is the honest one.
    const auto [end, ec] =
        subnormal
            ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 16)
            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    (void)ec; // 64 characters always suffice for a double
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t ePos = text.find('e');
    result.Count = 0;
    for (const char c : text.substr(0, ePos))
        if (c != '.')
            result.Digits[static_cast<std::size_t>(result.Count++)] = c;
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
    if (ADecimal.IsZero() || AKeep >= ADecimal.Count)
        return;
    if (AKeep < 0)
    {
        ADecimal.SetZero();
        return;
    }
    char* const digits = ADecimal.Digits.data();
    const bool roundUp = digits[AKeep] >= '5';
    ADecimal.Count = AKeep;
    if (roundUp)
    {
        int i = AKeep - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0)
            ++digits[i];
        else
        {
            std::memmove(digits + 1, digits, static_cast<std::size_t>(ADecimal.Count));
            digits[0] = '1';
            ++ADecimal.Count;
            ++ADecimal.Exponent;
        }
    }
    StripTrailingZeros(ADecimal);
}

void RoundToDecimals(TDecimal& ADecimal, int ADecimals)
{
    KeepDigits(ADecimal, ADecimal.Exponent + 1 + ADecimals);
}

std::string_view NonFinite(double AValue)
{
    if (std::isnan(AValue))
        return "Nan";
    return AValue > 0 ? "+Inf" : "-Inf";
}

template <typename TOut> void PutExponent(TOut& AOut, int AExponent, int AMinDigits)
{
    AOut.push_back('E');
    AOut.push_back(AExponent < 0 ? '-' : '+');
    std::array<char, 12> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), std::abs(AExponent));
    (void)ec;
    for (int i = static_cast<int>(end - digits.data()); i < AMinDigits; ++i)
        AOut.push_back('0');
    for (const char* p = digits.data(); p != end; ++p)
        AOut.push_back(*p);
}

// Fixed notation of an already rounded decimal with exactly ADecimals places.
template <typename TOut>
void PutFixed(TOut& AOut, const TDecimal& ADecimal, int ADecimals, const TFormatSettings& ASettings, bool AGroups)
{
    for (int power = std::max(ADecimal.Exponent, 0); power >= 0; --power)
    {
        AOut.push_back(ADecimal.DigitAt(power));
        if (AGroups && ASettings.ThousandSeparator != '\0' && power > 0 && power % 3 == 0)
            AOut.push_back(ASettings.ThousandSeparator);
    }
    if (ADecimals > 0)
    {
        AOut.push_back(ASettings.DecimalSeparator);
        for (int power = -1; power >= -ADecimals; --power)
            AOut.push_back(ADecimal.DigitAt(power));
    }
}

// The general form of a measured value, the common case, without the digit machinery: below 10^10
// with at most four decimals its shortest text has at most 14 digits and shows in fixed notation,
// so it is v * 10^4 split at the point. The scaled value is the shortest text exactly when it
// divides back to v (see ScaledShortestDecimal). Returns nullptr for every other value.
inline char* FewDecimalsChars(char* AOut, double AValue, const TFormatSettings& ASettings)
{
    const double magnitude = std::fabs(AValue);
    if (!(magnitude < 1e10))
        return nullptr;
    const auto scaled = static_cast<std::uint64_t>(magnitude * 1e4 + 0.5);
    if (scaled == 0 || static_cast<double>(scaled) / 1e4 != magnitude)
        return nullptr;
    char* out = AOut;
    if (AValue < 0)
        *out++ = '-';
    const std::uint64_t integer = scaled / 10000;
    // Most integer parts fit 32 bits, whose conversion is the cheaper one.
    out = integer <= 0xFFFFFFFFu ? std::to_chars(out, out + 16, static_cast<std::uint32_t>(integer)).ptr
                                 : std::to_chars(out, out + 16, integer).ptr;
    // The point and all four decimals are put down; the text then ends behind the last non-zero
    // one, or before the point. Counting instead of looping keeps the mix of whole numbers and
    // decimals in measured data from costing a mispredicted branch per value.
    const auto fraction = static_cast<unsigned>(scaled - integer * 10000);
    const unsigned tenths = fraction / 1000;
    const unsigned hundredths = fraction / 100 % 10;
    const unsigned thousandths = fraction / 10 % 10;
    const unsigned tenThousandths = fraction % 10;
    out[0] = ASettings.DecimalSeparator;
    out[1] = static_cast<char>('0' + tenths);
    out[2] = static_cast<char>('0' + hundredths);
    out[3] = static_cast<char>('0' + thousandths);
    out[4] = static_cast<char>('0' + tenThousandths);
    const int zero4 = int(tenThousandths == 0);
    const int zero3 = zero4 & int(thousandths == 0);
    const int zero2 = zero3 & int(hundredths == 0);
    const int length = fraction == 0 ? 0 : 5 - zero4 - zero3 - zero2;
    return out + length;
}

// At most 15 digits, a sign, a separator, "0.000" in front or "E-324" behind: the text always fits
// CFloatToStrCapacity characters.
char* GeneralChars(char* AOut, double AValue, int APrecision, const TFormatSettings& ASettings)
{
    if (APrecision >= 14)
    {
        if (char* end = FewDecimalsChars(AOut, AValue, ASettings); end != nullptr)
            return end;
    }
    TCharSink out{AOut};
    TDecimal decimal = ShortestDecimal(AValue);
    if (decimal.IsZero())
    {
        out.push_back('0');
        return out.Pos;
    }
    KeepDigits(decimal, APrecision);
    if (decimal.Negative)
        out.push_back('-');
    const int exponent = decimal.Exponent;
    const int digitCount = decimal.Count;
    if (exponent > -5 && exponent < APrecision)
    {
        PutFixed(out, decimal, std::max(0, digitCount - 1 - exponent), ASettings, false);
        return out.Pos;
    }
    out.push_back(decimal.Digits[0]);
    if (digitCount > 1)
    {
        out.push_back(ASettings.DecimalSeparator);
        for (int i = 1; i < digitCount; ++i)
            out.push_back(decimal.Digits[static_cast<std::size_t>(i)]);
    }
    PutExponent(out, exponent, 2);
    return out.Pos;
}

std::string GeneralText(double AValue, int APrecision, const TFormatSettings& ASettings)
{
    std::array<char, CFloatToStrCapacity> buffer{};
    return std::string(buffer.data(), GeneralChars(buffer.data(), AValue, APrecision, ASettings));
}

std::string ExponentFormText(double AValue, int APrecision, int ADigits, const TFormatSettings& ASettings)
{
    TDecimal decimal = ShortestDecimal(AValue);
    KeepDigits(decimal, APrecision);
    std::string result = decimal.Negative && !decimal.IsZero() ? "-" : "";
    // The mantissa shows exactly APrecision digits, padded with zeros.
    const auto mantissaDigit = [&decimal](int AIndex) { return AIndex < decimal.Count ? decimal.Digits[AIndex] : '0'; };
    result += mantissaDigit(0);
    if (APrecision > 1)
    {
        result += ASettings.DecimalSeparator;
        for (int i = 1; i < APrecision; ++i)
            result += mantissaDigit(i);
    }
    PutExponent(result, decimal.Exponent, ADigits);
    return result;
}

// A value that rounds to zero is written without a sign, in every window, result and export
// alike: "-0.0°" tells the reader of a mean of -0.025° more than its digits can show, and "-0"
// beside "0" looks like two different values.
std::string FixedFormText(double AValue, int ADigits, const TFormatSettings& ASettings, bool AGroups)
{
    TDecimal decimal = ShortestDecimal(AValue);
    RoundToDecimals(decimal, ADigits);
    std::string result = decimal.Negative && !decimal.IsZero() ? "-" : "";
    PutFixed(result, decimal, ADigits, ASettings, AGroups);
    return result;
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
    // From 2^52 on every double is integral (and infinities and NaN stay as they are).
    constexpr double CTwoPow52 = 4503599627370496.0;
    const double magnitude = std::abs(AValue);
    if (!(magnitude < CTwoPow52))
        return AValue;
    // Between 2^52 and 2^53 the doubles are the integers, so the sum is the magnitude rounded to
    // nearest, ties to the even one (2^52 being even); the difference is exact. Without a branch
    // on the fraction: the drawing code rounds two coordinates of every one of 10^6 points, whose
    // fractions a branch would guess wrong half of the time.
    return std::copysign((magnitude + CTwoPow52) - CTwoPow52, AValue);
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
            std::string text = value < 0 ? "-" : "";
            text += ZeroPadded(std::to_string(magnitude), APrecision);
            return text;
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

std::string FormatDefined(std::string_view AFormat, std::optional<double> AValue, const TFormatSettings& ASettings)
{
    return AValue ? Format(AFormat, {*AValue}, ASettings) : std::string(CNotDefinedText);
}

std::string FloatToStr(double AValue, const TFormatSettings& ASettings)
{
    std::array<char, CFloatToStrCapacity> buffer{};
    return std::string(buffer.data(), FloatToChars(buffer.data(), AValue, ASettings));
}

char* FloatToChars(char* ABuffer, double AValue, const TFormatSettings& ASettings)
{
    // Measured values first, the bulk of every data file; the test also refuses NaN and infinities.
    if (char* end = FewDecimalsChars(ABuffer, AValue, ASettings); end != nullptr)
        return end;
    if (!std::isfinite(AValue))
    {
        const std::string_view text = NonFinite(AValue);
        return std::copy(text.begin(), text.end(), ABuffer);
    }
    return GeneralChars(ABuffer, AValue, 15, ASettings);
}

char* FloatToCharsRoundTrip(char* ABuffer, double AValue, const TFormatSettings& ASettings)
{
    // A value that is a whole number of ten-thousandths below 1E10 is the correctly rounded
    // quotient of two exact doubles, and so exactly what its text reads back to: no need to read.
    if (char* end = FewDecimalsChars(ABuffer, AValue, ASettings); end != nullptr)
        return end;
    char* end = FloatToChars(ABuffer, AValue, ASettings);
    if (!std::isfinite(AValue))
        return end;
    for (int precision = 16;; ++precision)
    {
        double back = 0;
        // The shortest decimal has at most 17 digits, so 17 always reads back.
        if (precision > 17 ||
            (TryStrToFloat(std::string_view(ABuffer, std::size_t(end - ABuffer)), back, ASettings) && back == AValue))
            return end;
        end = GeneralChars(ABuffer, AValue, precision, ASettings);
    }
}

std::string FloatToStrF(double AValue, TFloatFormat AFormat, int APrecision, int ADigits,
                        const TFormatSettings& ASettings)
{
    if (!std::isfinite(AValue))
        return std::string(NonFinite(AValue));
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
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const std::size_t numberStart = pos; // from_chars takes neither sign
    // The digits before and after the separator; up to 19 significant ones are collected on the
    // way for the exact path below (the mantissa wraps harmlessly past them).
    std::uint64_t mantissa = 0;
    const auto readDigits = [&text, &pos, &mantissa]
    {
        const std::size_t start = pos;
        for (; pos < text.size(); ++pos)
        {
            const auto digit = static_cast<unsigned char>(text[pos] - '0');
            if (digit > 9)
                break;
            mantissa = mantissa * 10 + digit;
        }
        return static_cast<int>(pos - start);
    };
    const auto leadingZeros = [&text](std::size_t AStart, int ACount)
    {
        int count = 0;
        while (count < ACount && text[AStart + static_cast<std::size_t>(count)] == '0')
            ++count;
        return count;
    };
    const int integerCount = readDigits();
    std::size_t separatorPos = std::string_view::npos;
    int fractionCount = 0;
    if (pos < text.size() && text[pos] == ASettings.DecimalSeparator)
    {
        separatorPos = pos++;
        fractionCount = readDigits();
    }
    const int mantissaDigits = integerCount + fractionCount;
    if (mantissaDigits == 0)
        return false;
    // Significant digits before the separator, to tell underflow from overflow, and the zeros
    // behind it when there are none.
    const int integerDigits = integerCount - leadingZeros(numberStart, integerCount);
    const int leadingFractionZeros = integerDigits > 0 ? 0 : leadingZeros(separatorPos + 1, fractionCount);
    const int significantDigits =
        integerDigits > 0 ? integerDigits + fractionCount : fractionCount - leadingFractionZeros;
    const std::int64_t fractionDigits = fractionCount;
    int exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        ++pos;
        const bool negativeExponent = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        const std::size_t exponentStart = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
        if (pos == exponentStart)
            return false;
        std::int64_t parsed = 0;
        const std::string_view exponentText = text.substr(exponentStart, pos - exponentStart);
        exponent = ParseInt64(exponentText, parsed) && parsed < 100000 ? static_cast<int>(parsed) : 100000;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (pos != text.size())
        return false;
    // A mantissa below 2^53 and a power of ten up to 10^22 are both exact doubles, so one
    // correctly rounded multiplication or division gives the correctly rounded value, the same
    // that from_chars finds the long way.
    const std::int64_t decimalExponent = exponent - fractionDigits;
    if (significantDigits <= 19 && mantissa <= (std::uint64_t{1} << 53) && decimalExponent >= -22 &&
        decimalExponent <= 22)
    {
        const double digits = static_cast<double>(mantissa);
        const double value = decimalExponent < 0 ? digits / CPowersOfTen[static_cast<std::size_t>(-decimalExponent)]
                                                 : digits * CPowersOfTen[static_cast<std::size_t>(decimalExponent)];
        AValue = negative ? -value : value;
        return true;
    }
    std::string_view number = text.substr(numberStart);
    std::string normalized; // the same number with '.' for from_chars
    if (separatorPos != std::string_view::npos && ASettings.DecimalSeparator != '.')
    {
        normalized = number;
        normalized[separatorPos - numberStart] = '.';
        number = normalized;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ptr != number.data() + number.size())
        return false;
    if (ec == std::errc::result_out_of_range)
    {
        // Too small to represent reads as zero; too large is no number.
        const int magnitude = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
        if (magnitude > 0)
            return false;
        value = 0.0;
    }
    else if (ec != std::errc())
        return false;
    AValue = negative ? -value : value;
    return true;
}

double StrToFloat(std::string_view AText, const TFormatSettings& ASettings)
{
    double value = 0;
    if (!TryStrToFloat(AText, value, ASettings))
        throw EConvertError(Format(Tr("RunTime", "\"%s\" ist kein gültiger Gleitkommawert."), {TextExcerpt(AText)}));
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
        throw EConvertError(Format(Tr("RunTime", "\"%s\" ist kein gültiger Integerwert."), {TextExcerpt(AText)}));
    return value;
}

std::int64_t StrToIntDef(std::string_view AText, std::int64_t ADefault)
{
    std::int64_t value = 0;
    return TryStrToInt(AText, value) ? value : ADefault;
}

std::size_t Utf8SequenceLength(std::string_view ABytes, std::size_t APos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(ABytes[APos + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
    {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
    {
        return 0;
    }
    if (APos + length > ABytes.size())
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
    {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

namespace
{
// The code point of the well-formed UTF-8 sequence of ALength bytes at APos.
char32_t DecodeUtf8(std::string_view AText, std::size_t APos, std::size_t ALength)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(AText[APos + i]); };
    if (ALength == 1)
        return byte(0);
    char32_t result = byte(0) & (0x7F >> ALength);
    for (std::size_t i = 1; i < ALength; ++i)
        result = result << 6 | (byte(i) & 0x3F);
    return result;
}

// Characters that no font draws, or draws as nothing, although they are part of the text: a name
// that differs from another only by one of them reads the same in a message.
bool IsInvisibleCharacter(char32_t ACodePoint)
{
    static constexpr std::pair<char32_t, char32_t> CRanges[] = {
        {0x0080, 0x009F}, {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},
        {0x17B4, 0x17B5}, {0x180B, 0x180F},   {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},
        {0x3164, 0x3164}, {0xFDD0, 0xFDEF},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    // U+FFFE and U+FFFF of every plane are no characters.
    if ((ACodePoint & 0xFFFE) == 0xFFFE)
        return true;
    for (const auto& [first, last] : CRanges)
        if (ACodePoint >= first && ACodePoint <= last)
            return true;
    return false;
}
} // namespace

std::string TextExcerpt(std::string_view AText, std::size_t AMaxCharacters)
{
    static constexpr char CHexDigits[] = "0123456789ABCDEF";
    std::string result;
    std::size_t pos = 0;
    for (std::size_t characters = 0; pos < AText.size() && characters < AMaxCharacters; ++characters)
    {
        const auto lead = static_cast<unsigned char>(AText[pos]);
        const std::size_t length = Utf8SequenceLength(AText, pos);
        if (length == 0 || lead < 0x20 || lead == 0x7F)
        {
            result += "\\x";
            result += CHexDigits[lead >> 4];
            result += CHexDigits[lead & 0x0F];
            ++pos;
        }
        else if (const char32_t codePoint = DecodeUtf8(AText, pos, length); IsInvisibleCharacter(codePoint))
        {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(codePoint));
            result += buffer;
            pos += length;
        }
        else
        {
            result.append(AText.substr(pos, length));
            pos += length;
        }
    }
    if (pos < AText.size())
        result += "…";
    return result;
}

std::string IntToStr(std::int64_t AValue)
{
    return std::to_string(AValue);
}
