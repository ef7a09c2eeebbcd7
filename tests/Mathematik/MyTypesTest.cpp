/*
 * Checks the colour and symbol size helpers, including the two replaceable hooks behind them: one
 * resolves system colours, the other translates captions. The hooks are global state, so a test
 * installs its stub, makes its checks and then sets the hook back to nullptr; otherwise the stub
 * would leak into tests that run later. The checks in between are EXPECT macros, which carry on
 * after a failure and so still reach that reset.
 */
#include "Mathematik/MyTypes.h"
#include "Mathematik/Translate.h"

#include <gtest/gtest.h>

#include <cstring>

// The weights add up to 1, yet for 43 the floating-point sum ends just below 43 and truncation
// gives 42.
TEST(MyTypesTest, MonochromeTurnsColoursIntoTheirTruncatedGrey)
{
    struct Case
    {
        const char* Name;
        TGraphicsColor Color;
        std::uint8_t Grey;
    };
    const Case cases[] = {
        {"pure red", 0x0000FF, 54},    // Trunc(0.2125 * 255)
        {"pure green", 0x00FF00, 182}, // Trunc(0.7154 * 255)
        {"pure blue", 0xFF0000, 18},   // Trunc(0.0721 * 255)
        {"white", 0xFFFFFF, 255},
        {"black", 0x000000, 0},
        {"grey 43 loses one to rounding", RGBToColor(43, 43, 43), 42},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ColorOrMonochrome(dkMonochrome, c.Color), RGBToColor(c.Grey, c.Grey, c.Grey));
        EXPECT_EQ(ColorOrMonochrome(dkColor, c.Color), c.Color);
    }
}

TEST(MyTypesTest, ColourBytesAreRedInTheLowByte)
{
    EXPECT_EQ(RGBToColor(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(Red(0x563412), 0x12);
    EXPECT_EQ(Green(0x563412), 0x34);
    EXPECT_EQ(Blue(0x563412), 0x56);
}

namespace
{
// Ignores its argument, so a red result proves that the hook was asked.
TGraphicsColor ResolveEverySystemColourToRed(TGraphicsColor)
{
    return 0x0000FF;
}
} // namespace

TEST(MyTypesTest, SystemColoursAreResolvedBeforeTheGreyIsTaken)
{
    const TGraphicsColor systemColor = CSystemColorFlag | 5;
    SetSystemColorHook(&ResolveEverySystemColourToRed);
    EXPECT_EQ(ColorToRGB(systemColor), 0x0000FFu);
    EXPECT_EQ(ColorOrMonochrome(dkMonochrome, systemColor), RGBToColor(54, 54, 54));
    // Plain colours never reach the resolver.
    EXPECT_EQ(ColorToRGB(0x00FF00), 0x00FF00u);
    SetSystemColorHook(nullptr);
    // Without a hook only the flag is removed, which leaves the 5.
    EXPECT_EQ(ColorToRGB(systemColor), 5u);
}

namespace
{
std::string TranslateToEnglish(const char*, const char* ASourceText)
{
    if (std::strcmp(ASourceText, "Klein") == 0)
        return "Small";
    if (std::strcmp(ASourceText, "Groß") == 0)
        return "Large";
    return ASourceText;
}
} // namespace

TEST(MyTypesTest, SymbolSizeCaptionsAreTranslatedButTheInternalNamesAreNot)
{
    EXPECT_EQ(SymbolSizeAsText(ssSmall), "Klein");
    EXPECT_EQ(SymbolSizeAsText(ssLarge), "Groß");
    SetTranslateHook(&TranslateToEnglish);
    EXPECT_EQ(SymbolSizeAsText(ssSmall), "Small");
    EXPECT_EQ(SymbolSizeAsText(ssNormal), "Normal");
    EXPECT_EQ(SymbolSizeAsText(ssLarge), "Large");
    // The internal name must stay German even while the translator is installed.
    EXPECT_STREQ(InternalSymbolSizeAsText[ssLarge], "Groß");
    SetTranslateHook(nullptr);
    EXPECT_EQ(SymbolSizeInPixel[ssSmall], 4);
    EXPECT_EQ(SymbolSizeInPixel[ssLarge], 12);
}

TEST(MyTypesTest, SymbolSizeAsTextRefusesUnknownSizes)
{
    try
    {
        (void)SymbolSizeAsText(TSymbolSize(3));
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unerwartete Symbolgröße (3) in SymbolSizeAsText");
    }
}
