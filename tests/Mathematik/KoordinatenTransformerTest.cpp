/*
 * Checks the mapping between mathematical points, with y growing upward, and screen points, with y
 * growing downward. For whole pixels the screen x is Trunc(x * zoom) + Dx and the screen y is
 * Trunc((ZeroY - y) * zoom) + Dy, and the way back inverts this with a truncation of its own. The
 * parameterised test runs both directions over one table; the others cover defaults, real points,
 * sizes and the limits of the zoom.
 */
#include "Mathematik/KoordinatenTransformer.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace
{
TKoordinatenTransformer Transformer(int AZeroY, double AZoom, int ADx, int ADy)
{
    TKoordinatenTransformer Result;
    Result.SetZeroY(AZeroY);
    Result.SetZoomFaktor(AZoom);
    Result.SetDx(ADx);
    Result.SetDy(ADy);
    return Result;
}
} // namespace

TEST(KoordinatenTransformer, DefaultsMapOneToOneWithYUp)
{
    const TKoordinatenTransformer T;
    EXPECT_DOUBLE_EQ(T.ZoomFaktor(), 1.0);
    EXPECT_DOUBLE_EQ(T.ZoomHigh(), 2.14);
    EXPECT_DOUBLE_EQ(T.ZoomLow(), 0.01);
    EXPECT_EQ(T.ZeroY(), 0);
    EXPECT_EQ(T.ScreenFromMath(TPoint{7, -3}), (TPoint{7, 3}));
}

struct TMappingCase
{
    // Becomes part of the test name, so it may hold only letters and digits and must be unique in
    // the table.
    const char* Name;
    int ZeroY;
    double Zoom;
    int Dx, Dy;
    TPoint Math;
    TPoint Screen;    // ScreenFromMath(Math)
    TPoint MathAgain; // MathFromScreen(Screen)
};

// GoogleTest prints a parameter with this operator; without it a failing case would show up as a
// dump of bytes.
std::ostream& operator<<(std::ostream& AStream, const TMappingCase& ACase)
{
    return AStream << ACase.Name;
}

class KoordinatenTransformerMapping : public testing::TestWithParam<TMappingCase>
{
};

TEST_P(KoordinatenTransformerMapping, ScreenFromMathAndBack)
{
    const TMappingCase& C = GetParam();
    const TKoordinatenTransformer T = Transformer(C.ZeroY, C.Zoom, C.Dx, C.Dy);
    EXPECT_EQ(T.ScreenFromMath(C.Math), C.Screen);
    // Starts from C.Screen, not from C.Math, so a pixel lost on the way out shows in MathAgain: x
    // = -3 at zoom 0.4 gives -1.2, cut to -1, and -1 / 0.4 = -2.5 is cut to -2.
    EXPECT_EQ(T.MathFromScreen(C.Screen), C.MathAgain);
}

INSTANTIATE_TEST_SUITE_P(Cases, KoordinatenTransformerMapping,
                         testing::Values(
                             // Height 400, half size, picture corner at (10, 20).
                             TMappingCase{"HalfSizeWithOffset", 400, 0.5, 10, 20, {100, 100}, {60, 170}, {100, 100}},
                             // 3 x 0.3 = 0.9 truncates to 0, and screen 0 maps back to 0: not reversible.
                             TMappingCase{"TruncationLosesPixels", 0, 0.3, 0, 0, {3, 0}, {0, 0}, {0, 0}},
                             // The top row of the picture lies at the offset.
                             TMappingCase{"TopEdgeAtOffset", 300, 1.0, -40, 7, {0, 300}, {-40, 7}, {0, 300}},
                             // Points left of the offset truncate toward zero, not downward.
                             TMappingCase{"NegativeTruncatesTowardZero", 10, 0.4, 0, 0, {-3, 12}, {-1, 0}, {-2, 10}}),
                         [](const testing::TestParamInfo<TMappingCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

TEST(KoordinatenTransformer, RealPointAddsTheOffsetBeforeTruncating)
{
    const TKoordinatenTransformer T = Transformer(10, 0.5, 10, 10);
    // x: 10 + (-1 x 0.5) = 9.5 -> 9, whereas the integer form gives Trunc(-0.5) + 10 = 10.
    EXPECT_EQ(T.ScreenFromMath(TKoordinate::Create(-1.0, 11.0)), (TPoint{9, 9}));
    EXPECT_EQ(T.ScreenFromMath(TPoint{-1, 11}), (TPoint{10, 10}));
    // x is 10 + 2.5 * 0.5 = 11.25, cut to 11; y is 10 + (10 - 4) * 0.5 = 13.
    EXPECT_EQ(T.ScreenFromMath(TKoordinate::Create(2.5, 4.0)), (TPoint{11, 13}));
}

TEST(KoordinatenTransformer, DezoomScalesASizeAndTruncates)
{
    const TKoordinatenTransformer T = Transformer(0, 0.576, 33, 44);
    // A size has no position, so the offsets 33 and 44 must not enter.
    EXPECT_EQ(T.Dezoom({1000, 500}), (TPoint{576, 288}));
    EXPECT_EQ(T.Dezoom({1, 1}), (TPoint{0, 0}));
}

TEST(KoordinatenTransformer, ZoomIsLimitedToItsBounds)
{
    struct TCase
    {
        const char* Name;
        double Value;
        double Expected;
    };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const TCase& C : {TCase{"inside", 0.7, 0.7}, TCase{"at high", 1.0, 1.0}, TCase{"above high", 1.5, 1.0},
                           TCase{"not a number", NaN, 1.0}, TCase{"at low", 0.2, 0.2}, TCase{"below low", 0.1, 0.2},
                           TCase{"negative", -3.0, 0.2}})
    {
        TKoordinatenTransformer T;
        T.SetZoomHigh(1.0);
        T.SetZoomLow(0.2);
        // Starting from 0.5 makes a difference visible: a value out of bounds, NaN included, must
        // move the factor to a bound and not leave the earlier one in place.
        T.SetZoomFaktor(0.5);
        T.SetZoomFaktor(C.Value);
        EXPECT_DOUBLE_EQ(T.ZoomFaktor(), C.Expected) << C.Name;
    }
}
