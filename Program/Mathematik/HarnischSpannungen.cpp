/*
 * Turns two principal stress axes and a shape factor into one theoretical slip line for each plane
 * of a fixed table. The stress object signals a changed axis, and the manager answers by only
 * marking its results dirty. The next request rebuilds the two frame rotations, then takes each
 * table plane as a pole in a model frame with sigma 1 vertical, finds its slip angle there and
 * turns pole and slip line into the real stress position. The rotations must therefore be built
 * before any single slip line is calculated.
 */
#include "HarnischSpannungen.h"

#include "LinearMathematik.h"
#include "RunTime.h"

#include <algorithm>
#include <cmath>

namespace
{
// The planes whose poles are the centres of a raster of squares of a tenth of the net radius over
// the lower-hemisphere equal-area net (x, y = +-0.05 .. +-0.95), row by row from the north and
// from west to east within a row, each as dip direction and dip in whole degrees: the pole's
// trend and plunge rounded up, then its plane.
constexpr std::uint16_t CPlaneAlpha[CSliplineCount] = {
    166, 172, 177, 184, 189, 195, 153, 158, 164, 170, 177, 184, 191, 197, 203, 208, 140, 144, 150, 155, 162, 169, 177,
    184, 192, 199, 206, 211, 217, 221, 131, 135, 140, 146, 152, 159, 168, 176, 185, 193, 202, 209, 215, 221, 225, 230,
    127, 131, 135, 141, 148, 156, 165, 175, 186, 196, 205, 213, 220, 225, 230, 234, 118, 121, 125, 130, 135, 143, 151,
    162, 174, 187, 199, 210, 218, 225, 231, 236, 240, 243, 113, 116, 119, 123, 128, 135, 145, 157, 172, 189, 204, 216,
    225, 233, 238, 242, 245, 248, 105, 107, 109, 112, 115, 120, 126, 136, 150, 169, 192, 211, 225, 235, 241, 246, 249,
    252, 254, 256, 99,  101, 102, 103, 106, 109, 114, 121, 136, 162, 199, 225, 240, 247, 252, 255, 258, 259, 260, 262,
    94,  94,  94,  95,  96,  97,  99,  102, 109, 136, 225, 252, 259, 262, 264, 265, 266, 267, 267, 267, 87,  87,  87,
    86,  85,  84,  82,  79,  72,  45,  315, 289, 282, 279, 277, 276, 275, 274, 274, 274, 82,  80,  79,  78,  75,  72,
    67,  60,  45,  19,  342, 315, 301, 294, 289, 286, 283, 282, 281, 279, 76,  74,  72,  69,  66,  61,  55,  45,  31,
    12,  349, 330, 315, 306, 300, 295, 292, 289, 287, 285, 68,  65,  62,  58,  53,  45,  36,  24,  9,   352, 337, 325,
    315, 308, 303, 299, 296, 293, 63,  60,  56,  51,  45,  38,  30,  19,  7,   354, 342, 331, 323, 315, 310, 305, 301,
    298, 54,  50,  45,  40,  33,  25,  16,  6,   355, 345, 336, 328, 321, 315, 311, 307, 50,  45,  41,  35,  29,  22,
    13,  5,   356, 348, 339, 332, 326, 320, 315, 311, 41,  37,  31,  26,  19,  12,  4,   357, 349, 342, 335, 330, 324,
    320, 28,  23,  17,  11,  4,   357, 350, 344, 338, 333, 15,  9,   4,   357, 352, 346,
};
// Entry i here and in CPlaneAlpha form one plane, so both tables must keep the same order. First
// entry: the square at x = -0.25, y = 0.95 has a pole of trend 345.3 and plunge 2.01, rounded up
// to 346/03, which gives the plane 166/87.
constexpr std::uint16_t CPlanePhi[CSliplineCount] = {
    87, 85, 84, 84, 85, 87, 85, 81, 77, 75, 74, 74, 75, 77, 81, 85, 89, 82, 76, 71, 67, 65, 64, 64, 65, 67, 71, 76, 82,
    89, 89, 81, 74, 67, 62, 59, 56, 54, 54, 56, 59, 62, 67, 74, 81, 89, 82, 74, 66, 60, 54, 50, 47, 45, 45, 47, 50, 54,
    60, 66, 74, 82, 85, 76, 67, 60, 53, 47, 42, 39, 37, 37, 39, 42, 47, 53, 60, 67, 76, 85, 81, 71, 62, 54, 47, 40, 35,
    31, 28, 28, 31, 35, 40, 47, 54, 62, 71, 81, 87, 77, 67, 59, 50, 42, 35, 28, 23, 20, 20, 23, 28, 35, 42, 50, 59, 67,
    77, 87, 85, 75, 65, 56, 47, 39, 31, 23, 17, 12, 12, 17, 23, 31, 39, 47, 56, 65, 75, 85, 84, 74, 64, 54, 45, 37, 28,
    20, 12, 5,  5,  12, 20, 28, 37, 45, 54, 64, 74, 84, 84, 74, 64, 54, 45, 37, 28, 20, 12, 5,  5,  12, 20, 28, 37, 45,
    54, 64, 74, 84, 85, 75, 65, 56, 47, 39, 31, 23, 17, 12, 12, 17, 23, 31, 39, 47, 56, 65, 75, 85, 87, 77, 67, 59, 50,
    42, 35, 28, 23, 20, 20, 23, 28, 35, 42, 50, 59, 67, 77, 87, 81, 71, 62, 54, 47, 40, 35, 31, 28, 28, 31, 35, 40, 47,
    54, 62, 71, 81, 85, 76, 67, 60, 53, 47, 42, 39, 37, 37, 39, 42, 47, 53, 60, 67, 76, 85, 82, 74, 66, 60, 54, 50, 47,
    45, 45, 47, 50, 54, 60, 66, 74, 82, 89, 81, 74, 67, 62, 59, 56, 54, 54, 56, 59, 62, 67, 74, 81, 89, 89, 82, 76, 71,
    67, 65, 64, 64, 65, 67, 71, 76, 82, 89, 85, 81, 77, 75, 74, 74, 75, 77, 81, 85, 87, 85, 84, 84, 85, 87,
};
} // namespace

// --- TNormalSpannungen -------------------------------------------------------------------------

void TNormalSpannungen::SetSigma1(const TLinear& AValue)
{
    if (FSigma1 == AValue)
        return;
    FSigma1 = AValue;
    // Signalled after storing, so a listener that reads the axis back gets the new value.
    FStressesHaveChanged.Signal(this);
}

void TNormalSpannungen::SetSigma3(const TLinear& AValue)
{
    if (FSigma3 == AValue)
        return;
    FSigma3 = AValue;
    FStressesHaveChanged.Signal(this);
}

TLinear TNormalSpannungen::GetSigma2() const
{
    // For 000/00 and 090/00 the vectors are (1, 0, 0) and (0, 1, 0); their cross product (0, 0, 1)
    // is the vertical axis.
    const TVector3 s1 = TVector3::CreateLinear(FSigma1).OrientToPositiveZ();
    const TVector3 s3 = TVector3::CreateLinear(FSigma3).OrientToPositiveZ();
    return s1.Cross(s3).OrientToPositiveZ().ToLinear().RoundGrad().Normalized();
}

TLinear SliplinePlane(int AIndex)
{
    if (AIndex < 0 || AIndex >= CSliplineCount)
        throw ERangeError(Format("Ebene %d ausserhalb der Tabelle der Gleitlinien", {std::int64_t(AIndex)}));
    return TLinear::Create(CPlaneAlpha[AIndex], CPlanePhi[AIndex]);
}

// --- TSliplinesManager -------------------------------------------------------------------------

TSliplinesManager::TSliplinesManager(TNormalSpannungen& ANormalSpannungen) : FNormalSpannungen(ANormalSpannungen)
{
    // The callback captures this, so the handle is kept for the destructor to unregister. Setting
    // only the flag means that several stress changes in a row cost a single computation.
    FStressHandle = FNormalSpannungen.StressesHaveChanged().RegisterCallback(
        this, [this](int, TObject*) { FDirty = true; }, 1);
}

TSliplinesManager::~TSliplinesManager()
{
    FNormalSpannungen.StressesHaveChanged().UnregisterCallback(FStressHandle);
}

void TSliplinesManager::SetShapeFactor(double AValue)
{
    if (FShapeFactor == AValue)
        return;
    FShapeFactor = AValue;
    // Set before the signal, so a listener that asks for the slip lines at once gets them for the
    // new factor.
    FDirty = true;
    FShapeFactorHasChanged.Signal(this);
}

const THarnischArray& TSliplinesManager::GetSlipLine()
{
    CalculateSliplines();
    // A reference to the member array: the next recomputation overwrites what the caller sees.
    return FSlipLine;
}

// AFaktor must not be zero, because the formula divides by it; CalculateSlipLineHarnisch ensures
// this. Example: pole 135/45 with factor 0.5 gives q = -0.25 and a tangent of about -2.12, so -65
// degrees after rounding, returned as 115.
double TSliplinesManager::ThetaNachBottscherFormelInRad(const TLinear& AInputPlane, double AFaktor)
{
    const TVector3 v = -1.0 * TVector3::CreateLinear(AInputPlane);
    const double l = v.X;
    const double m = v.Y;
    const double n = v.Z;
    double q = l * m;
    // Keeps the division finite for poles lying in or near a coordinate plane of the model; an
    // exact zero takes the negative limit.
    if (std::abs(q) < 0.0001)
        q = q > 0 ? 0.0001 : -0.0001;
    double theta = std::atan((m * m - (1 - n * n) / AFaktor) * n / q);
    theta = double(Round(theta / CDegToRad)) * CDegToRad;
    if (theta < 0)
        theta += CPi;
    return theta;
}

THarnisch TSliplinesManager::CalculateSlipLineHarnisch(const TLinear& AInputPlane, double AFaktor) const
{
    // Factors from 0 up to 0.01 thus share the same slip lines.
    const double r = std::abs(AFaktor) < 0.01 ? 0.01 : AFaktor;
    const TLinear strike = TLinear::Create(AInputPlane.ToNormal().Alpha() - 90, 0).Normalized();
    const double theta = ThetaNachBottscherFormelInRad(AInputPlane, r);
    // Turning the horizontal strike about the pole keeps the slip line within the plane.
    const TLinear slip = RotateLinear(strike, AInputPlane, theta);
    // The order matters: the third rotation turns about sigma 1 in its real position, which the
    // model's vertical reaches only through the second. Rounding comes after both, so its error
    // does not pass through a rotation.
    const auto toStressFrame = [this](const TLinear& ALinear)
    { return FDrehtensorFuerDritterDrehung.Rotate(FDrehtensorFuerZweiteDrehung.Rotate(ALinear)).RoundGrad(); };
    THarnisch result = THarnisch::Create(toStressFrame(AInputPlane), toStressFrame(slip), hrUnknown);
    return result;
}

void TSliplinesManager::CalculateSliplines()
{
    if (!FDirty)
        return;
    // Written as a negated range test so that NaN is refused too. The throw leaves FDirty set, so
    // the next request checks again.
    if (!(FShapeFactor >= 0 && FShapeFactor <= 1))
        throw Exception(Format("Formfaktor %f außerhalb 0..1", {FShapeFactor}));
    const TLinear sigma1 = FNormalSpannungen.Sigma1();
    const TVector3 s1 = TVector3::CreateLinear(sigma1);
    const TVector3 s3 = TVector3::CreateLinear(FNormalSpannungen.Sigma3());
    // M2 carries the model's vertical (sigma 1) onto sigma 1.
    FDrehtensorFuerZweiteDrehung =
        TRotationsMatrix::Create(TLinear::Create(sigma1.Alpha() + 90, 0).Normalized(), (90 - sigma1.Phi()) * CDegToRad);
    // The model's sigma 3 axis after the second rotation, taken by its lower end. With sigma 1 at
    // 000/00 it becomes vertical.
    TVector3 x = FDrehtensorFuerZweiteDrehung * TVector3::CreateLinear(TLinear::Create(180, 0));
    if (x.Z <= 0)
        x = -1.0 * x;
    // The angle between x and sigma 3 through its half, rounded to whole degrees, so that it is
    // even. Written as the arc tangent: which way a half degree rounds depends on its last bits.
    double e = 0;
    // For unit vectors, half the length of the sum is the cosine of half the angle between them.
    // Zero means opposite vectors, the same axis already, so e stays 0 and the division is
    // avoided.
    const double halfLength = (s3 + x).Length() / 2;
    if (halfLength != 0)
    {
        // Rounding can lift the square just above 1, which would make the root below NaN.
        const double squared = std::min(halfLength * halfLength, 1.0);
        e = 2.0 * double(Round(std::atan(std::sqrt(1 - squared) / halfLength) / CDegToRad));
    }
    // The triple product tells which way about sigma 1 leads from x to sigma 3. For sigma 1 000/00
    // and sigma 3 090/00, x is (0, 0, 1), e is 90 and the product is -1, so the turn is -90
    // degrees.
    const double sign = s1.Cross(x) * s3 > 0 ? 1.0 : -1.0;
    FDrehtensorFuerDritterDrehung = TRotationsMatrix::Create(sigma1, sign * e * CDegToRad);
    for (int i = 0; i < CSliplineCount; ++i)
        FSlipLine[std::size_t(i)] = CalculateSlipLineHarnisch(SliplinePlane(i).ToNormal(), FShapeFactor);
    // Cleared last, so an exception on the way leaves the results marked as outdated.
    FDirty = false;
}
