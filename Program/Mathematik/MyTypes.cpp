#include "MyTypes.h"

#include "Translate.h"

namespace
{
TSystemColorHook GSystemColorHook = nullptr;
}

std::string SymbolSizeAsText(TSymbolSize ASymbolSize)
{
    switch (ASymbolSize)
    {
    case ssSmall:
        return Tr("MyResourceStrings", "Klein");
    case ssNormal:
        return Tr("MyResourceStrings", "Normal");
    case ssLarge:
        return Tr("MyResourceStrings", "Groß");
    }
    throw Exception("Unerwartete Symbolgröße (" + std::to_string(int(ASymbolSize)) + ") in SymbolSizeAsText");
}

void SetSystemColorHook(TSystemColorHook AHook)
{
    GSystemColorHook = AHook;
}

TGraphicsColor ColorToRGB(TGraphicsColor AColor)
{
    if ((AColor & CSystemColorFlag) != 0 && GSystemColorHook)
        AColor = GSystemColorHook(AColor);
    return AColor & 0x00FFFFFFu;
}

TGraphicsColor ColorToMonochrome(TGraphicsColor AColor)
{
    const TGraphicsColor rgb = ColorToRGB(AColor);
    // Summed left to right in double precision: the grey 43 comes out as 42.99999999999999 and
    // truncates to 42, which exported pictures have always shown.
    const double grey = 0.2125 * Red(rgb) + 0.7154 * Green(rgb) + 0.0721 * Blue(rgb);
    const auto g = std::uint8_t(grey); // in [0, 255]: truncation toward zero is safe
    return RGBToColor(g, g, g);
}

TGraphicsColor ColorOrMonochrome(TDisplayKind ADisplayKind, TGraphicsColor AColor)
{
    return ADisplayKind == dkMonochrome ? ColorToMonochrome(AColor) : AColor;
}
