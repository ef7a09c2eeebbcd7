#pragma once

#include "Exceptions.h" // EVLTException, the base of the program's own exceptions
#include "Types2D.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Small enumerations shared by every plot, their caption tables and the colour rule of
// monochrome output. The ordinals are written to data files: never reorder.

enum TSymbol : int
{
    syTriangle = 0,
    syTriangleFilled = 1,
    syDiamond = 2,
    syDiamondFilled = 3,
    sySquare = 4,
    sySquareFilled = 5,
    syCircle = 6,
    syCircleFilled = 7
};

enum TSymbolSize : int
{
    ssSmall = 0,
    ssNormal = 1,
    ssLarge = 2
};

enum TDisplayKind : int
{
    dkColor = 0,
    dkMonochrome = 1
};

enum TSphereType : int
{
    stUpper = 0,
    stLower = 1
};

// The side of a contour piece or polyline, looking from its first to its last point, on which
// the counts lie above the level.
enum TDataDirection : int
{
    ddRight = 0,
    ddLeft = 1
};

enum TKalottenMode : int
{
    kmAutomatic = 0,
    kmManual = 1
};

enum TIsolinienMode : int
{
    imAutomatic = 0,
    imManual = 1
};

inline constexpr std::array<int, 3> SymbolSizeInPixel = {4, 8, 12};

// Untranslated on purpose: these are the texts that grids write into files and compare with.
inline constexpr std::array<const char*, 3> InternalSymbolSizeAsText = {"Klein", "Normal", "Groß"};

// Used in error texts only, so not translated either.
inline constexpr std::array<const char*, 2> DirectionString = {"Rechts", "Links"};

// The translated caption of a symbol size; any other value raises Exception.
std::string SymbolSizeAsText(TSymbolSize ASymbolSize);

// A GUI colour with red in the low byte ($00BBGGRR: $0000FF is red). A value with the top bit set
// names a system colour (its low byte the index); ColorToRGB resolves it.
using TGraphicsColor = std::uint32_t;

inline constexpr TGraphicsColor CSystemColorFlag = 0x80000000u;

constexpr TGraphicsColor RGBToColor(std::uint8_t AR, std::uint8_t AG, std::uint8_t AB)
{
    return TGraphicsColor(AR) | (TGraphicsColor(AG) << 8) | (TGraphicsColor(AB) << 16);
}
constexpr std::uint8_t Red(TGraphicsColor AColor)
{
    return std::uint8_t(AColor & 0xFF);
}
constexpr std::uint8_t Green(TGraphicsColor AColor)
{
    return std::uint8_t((AColor >> 8) & 0xFF);
}
constexpr std::uint8_t Blue(TGraphicsColor AColor)
{
    return std::uint8_t((AColor >> 16) & 0xFF);
}

// System colours depend on the GUI's palette, which this layer cannot see: the GUI layer installs
// a resolver. Without one a system colour keeps only its low 24 bits.
using TSystemColorHook = TGraphicsColor (*)(TGraphicsColor ASystemColor);
void SetSystemColorHook(TSystemColorHook AHook);

// The plain $00BBGGRR value of a colour, system colours resolved first.
TGraphicsColor ColorToRGB(TGraphicsColor AColor);

// The grey of a colour: g = Trunc(0.2125 R + 0.7154 G + 0.0721 B).
TGraphicsColor ColorToMonochrome(TGraphicsColor AColor);

// Every colour a plot draws passes through here with the display kind of its output.
TGraphicsColor ColorOrMonochrome(TDisplayKind ADisplayKind, TGraphicsColor AColor);

// Callbacks through which a routine draws without knowing the canvas.
using TDrawLineProc = std::function<void(TPoint AFrom, TPoint ATo, TGraphicsColor AColor)>;
using TDrawCircleProc = std::function<void(TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor)>;
// One open path through the points in order; an empty list draws nothing.
using TDrawPolylineProc = std::function<void(const std::vector<TPoint>& APoints, TGraphicsColor AColor)>;
