/*
 * Turns number text from a user into a value checked against the limits of its quantity, and
 * writes values back as text. Quantity() hands out a row of one static table, and that row's
 * bounds and flags drive Holds, Read and Takes. Read passes the text to ReadUserNumber, which
 * trims it and normalises its minus through NumberCore before parsing; the value then goes to
 * Holds and, for whole quantities, the spelling to IsWrittenWhole. Takes narrows the verdict of
 * Read to yes or no.
 */
#include "Quantity.h"

#include "Translate.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
// U+00A0 no-break space, U+2009 thin space, U+202F narrow no-break space: what spreadsheets and
// word processors put between a number and its neighbours.
constexpr std::array<std::string_view, 3> CWideSpaces = {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"};
// Three bytes in UTF-8, so it is compared and cut off as a sequence, not as one char.
constexpr std::string_view CTypographicMinus = "\xE2\x88\x92";

// The length of the blank or space AText starts with (or ends with, with AAtEnd), 0 for none.
std::size_t SpaceLength(std::string_view AText, bool AAtEnd)
{
    // front() and back() are undefined on an empty view, and WithoutSpaces gets here with one once
    // it has stripped a text of blanks alone.
    if (AText.empty())
        return 0;
    const char edge = AAtEnd ? AText.back() : AText.front();
    if (edge == ' ' || edge == '\t')
        return 1;
    // The wide spaces take two or three bytes, so the whole sequence has to match and its full
    // length is returned; cutting a single byte would leave broken UTF-8 behind.
    for (const std::string_view space : CWideSpaces)
        if (AAtEnd ? AText.ends_with(space) : AText.starts_with(space))
            return space.size();
    return 0;
}

// Strips one space per pass, first in front and then behind, so mixed runs of blanks, tabs and
// wide spaces go too. Spaces inside the text stay.
std::string_view WithoutSpaces(std::string_view AText)
{
    for (std::size_t n = SpaceLength(AText, false); n > 0; n = SpaceLength(AText, false))
        AText.remove_prefix(n);
    for (std::size_t n = SpaceLength(AText, true); n > 0; n = SpaceLength(AText, true))
        AText.remove_suffix(n);
    return AText;
}

constexpr double CFullCircle = 360.0;
// Above a million the arithmetic of the Ri curves (Rs² + 1 beside Rs² - 1) has no digits left to
// tell an axial ratio's curves apart.
constexpr double CMaxRatio = 1e6;

// Marks a rule text for the catalogue check, as Qt's macro of that name does; Rule() translates it.
#define QT_TRANSLATE_NOOP(AContext, ASourceText) ASourceText

// The catalogue, in the order of TQuantityKind. Rule texts are German source texts (Tr).
const std::array<TQuantity, qkQuantityCount>& Catalogue()
{
    // Columns: kind, lower and upper bound, whether each bound belongs to the domain, whole
    // numbers only, rule text. Quantity() finds a row by its position and does not compare Kind,
    // so a new enumerator needs its row at the same place.
    static const std::array<TQuantity, qkQuantityCount> catalogue = {{
        {qkAzimuth, 0, CFullCircle, true, false, false,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Azimut ist eine Zahl von 0 bis unter 360 Grad.")},
        {qkDip, 0, 90, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Fallwinkel ist eine Zahl von 0 bis 90 Grad.")},
        {qkWholeAngle, 0, 359, true, true, true,
         QT_TRANSLATE_NOOP("TQuantity", "Der Winkel wird in ganzen Grad von 0 bis 359 eingegeben.")},
        {qkWeight, 0, CMaxInputValue, true, true, true,
         QT_TRANSLATE_NOOP("TQuantity", "Das Gewicht ist eine ganze Zahl von 0 an.")},
        {qkRf, 0, CMaxInputValue, false, true, false, QT_TRANSLATE_NOOP("TQuantity", "Ein Rf ist eine Zahl über 0.")},
        {qkPhi, -90, 90, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Phi ist eine Zahl von -90 bis 90 Grad.")},
        {qkRatio, 1, CMaxRatio, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Achsenverhältnis ist eine Zahl von 1 bis 1000000.")},
        {qkAxisLength, 0, CMaxInputValue, false, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Eine Achsenlänge ist eine Zahl über 0.")},
        {qkVectorComponent, -CMaxInputValue, CMaxInputValue, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Eine Vektorkomponente ist eine Zahl von -2147483647 bis 2147483647.")},
        {qkLatitude, -90, 90, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Eine Breite ist eine Zahl von -90 bis 90 Grad.")},
        {qkLongitude, -180, 180, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Eine Länge ist eine Zahl von -180 bis 180 Grad.")},
        {qkElongation, -100, CMaxInputValue, false, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Eine Elongation ist eine Zahl in Prozent über -100.")},
        {qkAngle, -CFullCircle, CFullCircle, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Winkel ist eine Zahl von -360 bis 360 Grad.")},
        {qkPercent, 0, 100, false, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Anteil ist eine Zahl über 0 bis 100 Prozent.")},
        {qkMagnitude, 0, CMaxInputValue, true, true, false,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Betrag ist eine Zahl von 0 an.")},
        {qkWholeAzimuth, 0, 359, true, true, true,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Azimut wird in ganzen Grad von 0 bis 359 eingegeben.")},
        {qkWholeDip, 0, 90, true, true, true,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Fallwinkel wird in ganzen Grad von 0 bis 90 eingegeben.")},
        {qkSensePlunge, -90, 90, true, true, true,
         QT_TRANSLATE_NOOP("TQuantity", "Ein Plunge wird in ganzen Grad von -90 bis 90 eingegeben; ein Minus "
                                        "kennzeichnet eine Abschiebung.")},
    }};
    return catalogue;
}
#undef QT_TRANSLATE_NOOP
} // namespace

std::string_view NumberCore(std::string_view AText, std::string& AStorage)
{
    const std::string_view text = WithoutSpaces(AText);
    if (!text.starts_with(CTypographicMinus))
        return text;
    // A view cannot replace characters, so the minus and the rest are joined in the caller's
    // string: U+2212 followed by "5" becomes "-5".
    AStorage = "-";
    AStorage += text.substr(CTypographicMinus.size());
    return AStorage;
}

bool ReadUserNumber(std::string_view AText, const TFormatSettings& ASettings, double& AValue)
{
    // Declared outside the call because the view from NumberCore may point into it while the text
    // is parsed.
    std::string storage;
    double value = 0;
    // TryStrToFloat refuses NaN, infinities and group separators; fabs(NaN) <= x is false.
    if (!TryStrToFloat(NumberCore(AText, storage), value, ASettings) || !(std::fabs(value) <= CMaxInputValue))
        return false;
    // Reached only on success, so a refused text leaves the caller's value as it was.
    AValue = value;
    return true;
}

bool IsWrittenWhole(std::string_view AText)
{
    std::string storage;
    std::int64_t whole = 0;
    // The parsed integer is dropped; what counts is whether the text parses as one.
    return TryStrToInt(NumberCore(AText, storage), whole);
}

double RoundToDecimals(double AValue, int ADecimals)
{
    // With 2 decimals, 0.125 is scaled to 12.5, rounded to the even 12 and returned as 0.12.
    const double scale = std::pow(10.0, ADecimals);
    const double scaled = AValue * scale;
    // Beyond 2^52 every double is whole already; NaN and infinities stay as they are.
    if (!(std::fabs(scaled) < 4503599627370496.0))
        return AValue;
    return static_cast<double>(Round(scaled)) / scale;
}

std::string TQuantity::Rule() const
{
    // Translated at each call, so the static table can hold plain source texts.
    return Tr("TQuantity", RuleSource);
}

bool TQuantity::Holds(double AValue) const
{
    // An excluded bound is itself refused: for qkAzimuth 0 holds but 360 does not, and for qkRf 0
    // does not.
    const bool aboveMin = MinIncluded ? AValue >= Min : AValue > Min;
    const bool belowMax = MaxIncluded ? AValue <= Max : AValue < Max;
    // This looks at the value, so 12.0 passes for a whole quantity however it was typed; the
    // spelling is left to Read.
    return aboveMin && belowMax && (!Whole || std::trunc(AValue) == AValue);
}

TQuantity::TReading TQuantity::Read(std::string_view AText, const TFormatSettings& ASettings) const
{
    TReading reading;
    // The verdict is still vNoNumber here. That also covers a number beyond CMaxInputValue, which
    // is therefore not reported as vOutside.
    if (!ReadUserNumber(AText, ASettings, reading.Value))
        return reading;
    // For qkWeight with a decimal comma, "12" is taken; "12,0" passes Holds but not
    // IsWrittenWhole, and "-5" already fails Holds, so both end as vOutside with their value kept.
    reading.Verdict = Holds(reading.Value) && (!Whole || IsWrittenWhole(AText)) ? vTaken : vOutside;
    return reading;
}

bool TQuantity::Takes(std::string_view AText, const TFormatSettings& ASettings, double& AValue) const
{
    const TReading reading = Read(AText, ASettings);
    // AValue is left untouched for both other verdicts.
    if (reading.Verdict != vTaken)
        return false;
    AValue = reading.Value;
    return true;
}

std::string TQuantity::Write(double AValue, const TFormatSettings& ASettings) const
{
    // The string is built from just the part of the buffer that the conversion filled. The domain
    // is not checked here.
    char buffer[CFloatToStrCapacity];
    return std::string(buffer, FloatToCharsRoundTrip(buffer, AValue, ASettings));
}

const TQuantity& Quantity(TQuantityKind AKind)
{
    // at() throws std::out_of_range for qkQuantityCount or any other value without a row. The
    // reference points into the static table, so callers may keep it.
    return Catalogue().at(static_cast<std::size_t>(AKind));
}
