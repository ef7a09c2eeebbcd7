#include "Vector.h"

#include "ParallelFor.h"
#include "WorkerPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <ostream>

namespace
{
// Sine and cosine in one call: the C library computes both exactly as sin and cos do (checked
// bit for bit on 2 * 10^7 angles), at little more than the cost of one.
inline void SinCos(double AAngle, double& ASin, double& ACos)
{
    ::sincos(AAngle, &ASin, &ACos);
}

// A component counts as zero when its single-precision value is within 5e-15 of 0. Only used on
// components of unit vectors, so the conversion to float is always in range.
bool IsZeroComponent(double AValue)
{
    return std::fabs(static_cast<float>(AValue)) <= static_cast<float>(5e-15);
}

// Sine and cosine of whole degrees and tenths from -360 to 720, computed exactly as for any
// other angle (degrees times TLinear::CFactor): results rounded to whole degrees, of which the
// calculations turn a million back into vectors, and orientations measured to a tenth of a
// degree then cost a look-up instead of a sine and a cosine. Whole degrees take sin and cos,
// tenths SinCos, as the vectors always got them.
class TTenthDegrees
{
public:
    static constexpr int CLow = -3600;
    static constexpr int CHigh = 7200;

    TTenthDegrees()
    {
        for (int tenths = CLow; tenths <= CHigh; ++tenths)
        {
            const double rad = Degrees(tenths) * TLinear::CFactor;
            const auto index = static_cast<std::size_t>(tenths - CLow);
            if (tenths % 10 == 0)
            {
                FSin[index] = std::sin(rad);
                FCos[index] = std::cos(rad);
            }
            else
                SinCos(rad, FSin[index], FCos[index]);
        }
    }
    // The index of a whole degree or tenth in the tables, or -1 (also for -0, whose sine is -0).
    static int IndexOf(double ADegrees)
    {
        if (!(ADegrees >= CLow / 10 && ADegrees <= CHigh / 10) || (ADegrees == 0 && std::signbit(ADegrees)))
            return -1;
        const int tenths = static_cast<int>(std::nearbyint(ADegrees * 10));
        // Only the very value of the table's angle may use its sine and cosine.
        if (Degrees(tenths) != ADegrees)
            return -1;
        return tenths - CLow;
    }
    double Sin(int AIndex) const { return FSin[static_cast<std::size_t>(AIndex)]; }
    double Cos(int AIndex) const { return FCos[static_cast<std::size_t>(AIndex)]; }

private:
    // The double nearest to ATenths / 10, the value that reading "12.3" gives.
    static double Degrees(int ATenths) { return ATenths / 10.0; }

    std::array<double, CHigh - CLow + 1> FSin{};
    std::array<double, CHigh - CLow + 1> FCos{};
};

const TTenthDegrees& TenthDegrees()
{
    static const TTenthDegrees Result;
    return Result;
}
} // namespace

void LibrarySinCosDegrees(double ADegrees, double& ASin, double& ACos)
{
    const int index = TTenthDegrees::IndexOf(ADegrees);
    if (index >= 0)
    {
        const TTenthDegrees& table = TenthDegrees();
        ASin = table.Sin(index);
        ACos = table.Cos(index);
    }
    else
        SinCos(ADegrees * TLinear::CFactor, ASin, ACos);
}

TVector3 TVector3::CreateLinear(const TLinear& ALinear)
{
    double sinA = 0;
    double cosA = 0;
    double sinP = 0;
    double cosP = 0;
    LibrarySinCosDegrees(ALinear.Alpha(), sinA, cosA);
    LibrarySinCosDegrees(ALinear.Phi(), sinP, cosP);
    return CreateLinear(sinA, cosA, sinP, cosP);
}

TVector3 TVector3::CreateLinearGeological(const TLinear& ALinear)
{
    double sinA = 0;
    double cosA = 0;
    double sinP = 0;
    double cosP = 0;
    LibrarySinCosDegrees(ALinear.Alpha(), sinA, cosA);
    LibrarySinCosDegrees(ALinear.Phi(), sinP, cosP);
    return {cosP * sinA, cosP * cosA, -sinP};
}

TVector3 TVector3::Cross(const TVector3& B) const
{
    return {Y * B.Z - Z * B.Y, Z * B.X - X * B.Z, X * B.Y - Y * B.X};
}

double TVector3::Length() const
{
    return std::sqrt(X * X + Y * Y + Z * Z);
}

TVector3 TVector3::UnitVector() const
{
    const double length = Length();
    if (length <= 0.0)
        return *this;
    return *this * (1.0 / length);
}

TVector3 TVector3::OrientToPositiveZ() const
{
    return Z >= 0.0 ? *this : -1.0 * *this;
}

TLinear TVector3::ToLinear() const
{
    double length = Length();
    if (length == 0.0)
        length = 1e-6;
    return TLinear::CreateRad(AzimuthRad(), std::asin(Z / length));
}

double TVector3::AzimuthRad() const
{
    constexpr double pi = std::numbers::pi;
    double a;
    if (X != 0.0)
        a = std::atan(Y / X);
    else if (Y > 0.0)
        a = pi / 2.0;
    else if (Y < 0.0)
        a = 4.71238898038469;
    else
        a = 0.0;
    if (X < 0.0)
        a += pi;
    if (X > 0.0 && Y < 0.0)
        a += 2.0 * pi;
    return TLinear::Modulo(a, 2.0 * pi);
}

TLinear TVector3::ToLinearGeologicalSystem() const
{
    double length = Length();
    if (length == 0.0)
        length = 1e-6;
    TVector3 u = *this * (1.0 / length);
    if (u.Z > 0.0)
        u = -1.0 * u; // the lower-hemisphere end of the axis
    const double a = IsZeroComponent(u.Y) ? std::numbers::pi / 2.0 : std::atan(u.X / u.Y);
    double g = a * 180.0 / std::numbers::pi;
    if (g < 0.0)
        g += 180.0;
    if (u.X < 0.0)
        g += 180.0;
    if (IsZeroComponent(u.X))
        g = u.Y < 0.0 ? 180.0 : 0.0;
    // Last on purpose: a vertical vector ends up with the azimuth 90 (270 for a tiny negative X).
    if (IsZeroComponent(u.Y))
        g = u.X < 0.0 ? 270.0 : 90.0;
    if (g >= 360.0)
        g -= 360.0;
    const double phi = -std::asin(u.Z) * 57.29577951308232;
    return TLinear::Create(g, phi).Normalized();
}

std::ostream& operator<<(std::ostream& AStream, const TVector3& AVector)
{
    const auto precision = AStream.precision(15);
    AStream << "(" << AVector.X << ", " << AVector.Y << ", " << AVector.Z << ")";
    AStream.precision(precision);
    return AStream;
}

TVector3Array CreateArrayFromLinearListForRichtungsStatistik(const TLinearList& AList)
{
    TVector3Array result;
    FillArrayFromLinearListForRichtungsStatistik(AList, result);
    return result;
}

void FillArrayFromLinearListForRichtungsStatistik(const TLinearList& AList, TVector3Array& AResult)
{
    // Below this many items a thread costs more than it saves.
    constexpr std::size_t CParallelMin = 1 << 15;
    const std::size_t count = AList.size();
    const std::size_t parts = TWorkerPool::WorthSharing(count, CParallelMin)
                                  ? TWorkerPool::Instance().Concurrency() * CParallelPartsPerThread
                                  : 1;
    const std::size_t partSize = (count + parts - 1) / parts;
    const auto partBegin = [&](std::size_t APart)
    { return AList.begin() + std::ptrdiff_t(std::min(count, APart * partSize)); };
    const auto isInclined = [](const TLinear& ALinear) { return ALinear.Phi() != 0.0; };

    // Each part's inclined items go behind those of the parts before it, its horizontal ones
    // behind all inclined items and the horizontal ones of the parts before it.
    std::vector<std::size_t> inclinedIn(parts);
    ParallelFor(parts, 2,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t part = ABegin; part < AEnd; ++part)
                        inclinedIn[part] = std::size_t(std::count_if(partBegin(part), partBegin(part + 1), isInclined));
                });
    std::size_t inclinedTotal = 0;
    for (const std::size_t inclined : inclinedIn)
        inclinedTotal += inclined;

    AResult.resize(count);
    ParallelFor(parts, 2,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t part = ABegin; part < AEnd; ++part)
                    {
                        std::size_t inclinedAt = 0;
                        for (std::size_t before = 0; before < part; ++before)
                            inclinedAt += inclinedIn[before];
                        std::size_t horizontalAt = inclinedTotal + std::min(count, part * partSize) - inclinedAt;
                        for (auto item = partBegin(part); item != partBegin(part + 1); ++item)
                        {
                            const TVector3 vector = TVector3::CreateLinearGeological(*item);
                            if (isInclined(*item))
                                AResult[inclinedAt++] = vector;
                            else
                                AResult[horizontalAt++] = vector;
                        }
                    }
                });
}
