/*
 * Checks how numbers typed by a user are read, judged against the domain of a quantity, written
 * back and rounded. ReadUserNumber turns text into a value in comma or point notation, and
 * Quantity(kind).Read adds the verdict whether that quantity takes it. Write must give text that
 * ReadUserNumber returns to the same double.
 */
#include "Mathematik/Quantity.h"

#include "HostileNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

// One table of hostile texts, read by the one reader in both notations: each is read exactly or
// refused, never read as a part of itself.
TEST(Quantity, UserNumbersAreReadWholeOrRefused)
{
    for (const THostileNumber& c : CHostileNumbers)
        for (const auto& [settings, expected] :
             {std::pair{CCommaNotation, c.Comma}, std::pair{CPointNotation, c.Point}})
        {
            // Preset to an unlikely number, so that a reader that returns true without writing a
            // value is noticed below.
            double value = -1234;
            const bool read = ReadUserNumber(c.Text, settings, value);
            EXPECT_EQ(read, IsRead(expected)) << c.Name << " in '" << settings.DecimalSeparator << "'";
            if (read && IsRead(expected))
                EXPECT_EQ(value, expected) << c.Name;
        }
}

TEST(Quantity, DomainsTakeWhatTheyHoldAndSayWhatIsOutside)
{
    struct TCase
    {
        TQuantityKind Kind;
        const char* Text;
        TQuantity::TVerdict Verdict;
    };
    // Bounds are tried from both sides: an azimuth takes 359,6 but not 360, an elongation takes
    // -99,5 but not -100. Whole quantities judge the notation too, so 30,0 and 1e2 are refused
    // although their values are whole. The literals with hex escapes are split because an escape
    // would otherwise swallow the digit after it.
    const TCase cases[] = {
        {qkAzimuth, "0", TQuantity::vTaken},
        {qkAzimuth, "359,6", TQuantity::vTaken},
        {qkAzimuth, "360", TQuantity::vOutside},
        {qkAzimuth, "-0,4", TQuantity::vOutside},
        {qkAzimuth, "Wort", TQuantity::vNoNumber},
        {qkDip, "90", TQuantity::vTaken},
        {qkDip, "90,4", TQuantity::vOutside},
        {qkDip,
         "\xE2\x88\x92"
         "1",
         TQuantity::vOutside},
        {qkWholeAngle, "359", TQuantity::vTaken},
        {qkWholeAngle, "120,6", TQuantity::vOutside},
        {qkWholeAngle, "30,0", TQuantity::vOutside},
        {qkWholeAngle, "1e2", TQuantity::vOutside},
        {qkWholeAngle,
         "\xE2\x88\x92"
         "0",
         TQuantity::vTaken},
        {qkWeight, "5\xC2\xA0", TQuantity::vTaken},
        {qkRf, "0", TQuantity::vOutside},
        {qkRf, "0,5", TQuantity::vTaken},
        {qkLatitude, "95", TQuantity::vOutside},
        {qkLongitude, "-180", TQuantity::vTaken},
        {qkElongation, "-100", TQuantity::vOutside},
        {qkElongation, "-99,5", TQuantity::vTaken},
        {qkWholeAzimuth, "359", TQuantity::vTaken},
        {qkWholeAzimuth, "130,8", TQuantity::vOutside},
        {qkWholeAzimuth, "360", TQuantity::vOutside},
        {qkWholeDip, "69,0", TQuantity::vOutside},
        {qkWholeDip, "-10", TQuantity::vOutside},
        {qkSensePlunge,
         "\xE2\x88\x92"
         "44",
         TQuantity::vTaken},
        {qkSensePlunge, "-0", TQuantity::vTaken},
        {qkSensePlunge, "44,5", TQuantity::vOutside},
        {qkSensePlunge, "-91", TQuantity::vOutside},
    };
    for (const TCase& c : cases)
    {
        const TQuantity::TReading reading = Quantity(c.Kind).Read(c.Text, CCommaNotation);
        EXPECT_EQ(reading.Verdict, c.Verdict) << c.Kind << " '" << c.Text << "'";
    }
    // Ties the order of the quantity table to the enumeration: a kind added in one place but not
    // at the same position in the other fails here.
    for (int kind = 0; kind < qkQuantityCount; ++kind)
    {
        EXPECT_EQ(Quantity(static_cast<TQuantityKind>(kind)).Kind, kind);
        EXPECT_FALSE(Quantity(static_cast<TQuantityKind>(kind)).Rule().empty()) << kind;
    }
}

// What a grid shows and copies reads back to the value held; a value shown rounded is rounded
// half to even, as Round does.
TEST(Quantity, WrittenTextsReadBackAndRoundOneWay)
{
    const TQuantity& azimuth = Quantity(qkAzimuth);
    // Some values lie outside the azimuth's domain, which Write does not check; ReadUserNumber is
    // used because Read would refuse -0.4. 0.1 + 0.2 needs 17 significant digits to come back
    // exactly.
    for (const double value : {120.6, 359.6, 0.1 + 0.2, 1.0 / 3.0, 2147483647.0, -0.4, 1e-7})
        for (const TFormatSettings& settings : {CCommaNotation, CPointNotation})
        {
            double back = 0;
            EXPECT_TRUE(ReadUserNumber(azimuth.Write(value, settings), settings, back)) << value;
            EXPECT_EQ(back, value);
        }
    EXPECT_EQ(azimuth.Write(120.6, CCommaNotation), "120,6");

    struct TCase
    {
        double Value;
        int Decimals;
        double Rounded;
    };
    // 12.5, 13.5 and 12.25 are exact in binary and so true ties, settled towards the even digit.
    // 359.96 becomes 360 and is not wrapped to 0.
    const TCase cases[] = {
        {12.5, 0, 12},    {13.5, 0, 14},    {-12.5, 0, -12},   {89.6, 0, 90},
        {12.25, 1, 12.2}, {359.96, 1, 360}, {1e300, 2, 1e300}, {174.4, 0, 174},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RoundToDecimals(c.Value, c.Decimals), c.Rounded) << c.Value << " to " << c.Decimals;
}

} // namespace
