#include "Ellipse.h"

#include "RunTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <utility>

namespace
{

// No picture is larger than this; an outline beyond it would only cost memory and time.
constexpr double CMaxHalbachse = 100000.0;
// Below this product of the half-axes the ellipse is a point or a line.
constexpr double CMinFlaeche = 5e-7;

int Sign(double AValue)
{
    return (AValue > 0.0) - (AValue < 0.0);
}

// The conic A x^2 + B x y + C y^2 + D = 0 of an ellipse about the origin.
struct TConic
{
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    double D = 0.0;

    // Expects a >= b.
    static TConic Create(double a, double b, double theta)
    {
        const double c = std::sqrt(a * a - b * b);
        const double fx = c * std::cos(theta);
        const double fy = c * std::sin(theta);
        TConic k;
        k.A = a * a - fx * fx;
        k.B = -2.0 * fx * fy;
        k.C = a * a - fy * fy;
        k.D = (fy * fy - k.A) * a * a;
        return k;
    }

    double Value(double x, double y) const { return A * x * x + B * x * y + C * y * y + D; }
};

struct TRealPoint
{
    double X = 0.0;
    double Y = 0.0;
};

// The outline point whose outward normal is (nx, ny). With M = [[A, B/2], [B/2, C]] the conic is
// p' M p = a^2 b^2 = det M, so the point is adj(M) n / sqrt(n' adj(M) n): no division by a slope
// that may vanish and no difference of nearly equal products.
TRealPoint PointWithNormal(const TConic& AConic, double nx, double ny)
{
    const double A = AConic.A, B = AConic.B, C = AConic.C;
    const double px = C * nx - B / 2.0 * ny;
    const double py = A * ny - B / 2.0 * nx;
    const double s = std::sqrt(nx * px + ny * py);
    return {px / s, py / s};
}

struct TIntPoint
{
    std::int64_t X = 0;
    std::int64_t Y = 0;
};

// Half the outline, relative to the centre, by a midpoint rasteriser of the rotated conic: from
// the vertical tangent V (largest x) through the side of larger y to the point opposite V, in
// four runs between the points where the outline's slope passes -1 (R), 0 (H) and +1 (L). Each
// run keeps the value of the conic at the next candidate midpoint and its first differences up to
// date with the constant second differences, so it needs additions only.
class THalfOutlineWalker
{
public:
    THalfOutlineWalker(double a, double b, double theta) : K(TConic::Create(a, b, theta)), FLimit(a + 2.0) {}

    // False when the tangent points are not usable (a numerically degenerate conic).
    bool Walk(std::vector<TIntPoint>& AHalf)
    {
        FHalf = &AHalf;
        AHalf.clear();
        if (!FindTangentPoints())
            return false;
        Run1();
        Run2();
        Run3();
        Run4();
        Add();
        return true;
    }

private:
    bool FindTangentPoints()
    {
        // V has the normal (1, 0), H (0, 1); R and L, where the slope passes -1 and +1, the
        // normals (1, 1) and (1, -1), each taken on the side of the diameter through V where
        // y is larger.
        K1 = -K.B / (2.0 * K.C);
        const TRealPoint v = PointWithNormal(K, 1.0, 0.0);
        const TRealPoint h = PointWithNormal(K, 0.0, 1.0);
        TRealPoint r = PointWithNormal(K, 1.0, 1.0);
        if (r.Y < K1 * r.X)
            r = {-r.X, -r.Y};
        TRealPoint l = PointWithNormal(K, 1.0, -1.0);
        if (l.Y < K1 * l.X)
            l = {-l.X, -l.Y};
        const double xv = v.X, yv = v.Y, xh = h.X, yh = h.Y;

        // Every tangent point lies on the outline, so within a of the centre; anything else is
        // rounding noise of an almost flat conic and would send the runs far off the outline.
        for (double value : {xv, yv, xh, yh, r.X, r.Y, l.X})
            if (!std::isfinite(value) || std::abs(value) > FLimit)
                return false;
        Vx = Round(xv);
        Vy = Round(yv);
        Hx = Round(xh);
        Ry = Round(r.Y);
        Lx = Round(l.X);
        return true;
    }

    void Add() { FHalf->push_back({x, y}); }

    // Steps in y, now and then diagonal, up to R.
    void Run1()
    {
        const double A = K.A, B = K.B, C = K.C;
        x = Vx;
        y = Vy;
        const double xi = x - 0.5, yi = y + 1.0;
        FN = 2 * C * yi + B * xi + C;
        FNW = FN - 2 * A * xi - B * yi + A - B;
        D1 = K.Value(xi, yi);
        const double FN_N = 2 * C, FN_NW = 2 * C - B, FNW_N = 2 * C - B, FNW_NW = 2 * A - 2 * B + 2 * C;
        const double Cross1 = B - A;
        while (y < Ry)
        {
            Add();
            y = y + 1;
            if (D1 >= 0.0 && FN - FNW >= Cross1)
            {
                x = x - 1;
                D1 += FNW;
                FN += FN_NW;
                FNW += FNW_NW;
            }
            else
            {
                D1 += FN;
                FN += FN_N;
                FNW += FNW_N;
            }
        }
    }

    // Steps in x, now and then diagonal, up to the horizontal tangent H.
    void Run2()
    {
        const double A = K.A, B = K.B, C = K.C;
        FW = FNW - FN + A + B + B / 2.0;
        FNW = FNW + A - C;
        D2 = (FW - FN + C) / 2.0 + D1 + (A + C) / 4.0 - A;
        const double FW_W = 2 * A, FW_NW = 2 * A - B, FNW_W = 2 * A - B, FNW_NW = 2 * A - 2 * B + 2 * C;
        const double Cross2 = A - B + C;
        while (x > Hx)
        {
            Add();
            x = x - 1;
            if (D2 >= 0.0 && FNW - FW >= Cross2)
            {
                D2 += FW;
                FW += FW_W;
                FNW += FNW_W;
            }
            else
            {
                y = y + 1;
                D2 += FNW;
                FW += FW_NW;
                FNW += FNW_NW;
            }
        }
    }

    // Steps in x, now and then diagonal back in y, up to L.
    void Run3()
    {
        const double A = K.A, B = K.B, C = K.C;
        D3 = D2 + FW - FNW + 2 * C - B;
        FW = FW + B;
        FSW = FW + (FW - FNW) + 2 * C + 2 * C - B;
        const double FW_SW = 2 * A + B, FSW_SW = 2 * A + 2 * B + 2 * C, FW_W = 2 * A, FSW_W = 2 * A + B;
        const double Cross3 = A + B + C;
        while (x > Lx)
        {
            Add();
            x = x - 1;
            if (D3 >= 0.0 && FSW - FW <= Cross3)
            {
                y = y - 1;
                D3 += FSW;
                FW += FW_SW;
                FSW += FSW_SW;
            }
            else
            {
                D3 += FW;
                FW += FW_W;
                FSW += FSW_W;
            }
        }
    }

    // Steps back in y, now and then diagonal, to the point opposite V.
    void Run4()
    {
        const double A = K.A, B = K.B, C = K.C;
        double FS = FSW - FW - B;
        double D4 = FS + (D3 - FSW / 2.0) + A - (A + C - B) / 4.0;
        FSW = FSW + C - A;
        FS = FS + C - B / 2.0;
        const double FS_S = 2 * C, FSW_S = 2 * C + B, FS_SW = 2 * C + B, FSW_SW = 2 * A + 2 * B + 2 * C;
        const double Cross4 = A + B;
        while (y > -Vy)
        {
            Add();
            y = y - 1;
            if (D4 >= 0.0 && FSW - FS >= Cross4)
            {
                D4 += FS;
                FS += FS_S;
                FSW += FSW_S;
            }
            else
            {
                x = x - 1;
                D4 += FSW;
                FS += FS_SW;
                FSW += FSW_SW;
            }
        }
    }

    const TConic K;
    const double FLimit;
    std::vector<TIntPoint>* FHalf = nullptr;
    double K1 = 0.0;
    std::int64_t Vx = 0, Vy = 0, Hx = 0, Ry = 0, Lx = 0;
    std::int64_t x = 0, y = 0;
    double FN = 0.0, FNW = 0.0, FW = 0.0, FSW = 0.0;
    double D1 = 0.0, D2 = 0.0, D3 = 0.0;
};

} // namespace

TEllipseInfo TEllipseInfo::Create(double AHaupt, double ANeben, double ATheta, TPoint ACenter)
{
    TEllipseInfo e;
    e.Haupt = AHaupt;
    e.Neben = ANeben;
    e.Theta = ATheta;
    e.Center = ACenter;
    return e;
}

TEllipseInfo TEllipseInfo::Create(TPoint AFirstPoint, TPoint ASecondPoint, TPoint AThirdPoint)
{
    const double x1 = AFirstPoint.X, y1 = AFirstPoint.Y;
    const double dx = static_cast<double>(ASecondPoint.X) - x1;
    const double dy = static_cast<double>(ASecondPoint.Y) - y1;
    const double len = std::sqrt(dx * dx + dy * dy);

    TEllipseInfo e;
    e.Center = TPoint{static_cast<decltype(e.Center.X)>(Round(x1 + dx / 2.0)),
                      static_cast<decltype(e.Center.Y)>(Round(y1 + dy / 2.0))};
    e.Haupt = len / 2.0;

    // Distance of the third point from the line through the first two.
    const double nx = len > 0.0 ? -dy / len : 0.0;
    const double ny = len > 0.0 ? dx / len : 0.0;
    const double k = -(nx * x1 + ny * y1);
    e.Neben = std::abs(nx * AThirdPoint.X + ny * AThirdPoint.Y + k);

    // An axis has no head: take its direction towards larger X (or the given one when it is
    // vertical), so both click orders give the same angle in [-pi/2, pi/2].
    const double ux = dx < 0.0 ? -dx : dx;
    const double uy = dx < 0.0 ? -dy : dy;
    double theta = std::acos(len > 0.0 ? ux / len : 0.0);
    if (Sign(ux) != Sign(uy))
        theta = -theta;
    e.Theta = theta + 0.0; // no negative zero for a horizontal axis
    return e;
}

void TEllipseInfo::Normalize()
{
    if (Neben <= Haupt)
        return;
    std::swap(Haupt, Neben);
    if (Theta > 0.0)
        Theta = Theta - std::numbers::pi / 2.0;
    else
        Theta = Theta + std::numbers::pi / 2.0;
}

bool TEllipseInfo::Contains(TPoint APoint) const
{
    const TConic k = TConic::Create(Haupt, Neben, Theta);
    const double x = static_cast<double>(APoint.X) - Center.X;
    const double y = static_cast<double>(APoint.Y) - Center.Y;
    return k.Value(x, y) <= 0.0;
}

void TEllipseInfo::CalculatePoints(TEllipseKoordList& AKoordList) const
{
    AKoordList.clear();
    double a = Haupt;
    double b = Neben;
    double theta = Theta;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(theta))
        return;
    if (a * b < CMinFlaeche || a <= 0.0 || b <= 0.0 || std::max(a, b) > CMaxHalbachse)
        return;
    if (a < b)
    {
        std::swap(a, b);
        theta = theta + std::numbers::pi / 2.0;
    }

    std::vector<TIntPoint> half;
    if (!THalfOutlineWalker(a, b, theta).Walk(half))
        return;

    const double cx = Center.X;
    const double cy = Center.Y;
    AKoordList.reserve(2 * half.size());
    for (const TIntPoint& p : half)
        AKoordList.push_back(TEllipseKoord::Create(cx + static_cast<double>(p.X), cy + static_cast<double>(p.Y)));
    for (const TIntPoint& p : half)
        AKoordList.push_back(TEllipseKoord::Create(cx - static_cast<double>(p.X), cy - static_cast<double>(p.Y)));
}

std::ostream& operator<<(std::ostream& AStream, const TEllipseKoord& AKoord)
{
    return AStream << "(" << AKoord.X << ", " << AKoord.Y << ")";
}

std::ostream& operator<<(std::ostream& AStream, const TEllipseInfo& AEllipse)
{
    return AStream << "(Haupt " << AEllipse.Haupt << ", Neben " << AEllipse.Neben << ", Theta " << AEllipse.Theta
                   << ", Center " << AEllipse.Center << ")";
}
