/*
 * Fits an ellipse to a traced outline in two steps and turns an ellipse back into a short closed
 * polygon. The first step splits the six conic coefficients into a quadratic and a linear part,
 * which leaves a 3x3 eigenvalue problem; the second reads half-axes, centre and angle off the
 * coefficients. The functions share no state: TParameter carries the conic between the steps, and
 * both report failure by their return value.
 */
#include "EllipseFit.h"

#include "Linear.h"
#include "RunTime.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

using TDesign = Eigen::Matrix<double, Eigen::Dynamic, 3>;

bool IsNearer(double AValue, double ATo, double AThan)
{
    return std::fabs(AValue - ATo) < std::fabs(AValue - AThan);
}

// A half-axis from its radicand; false for an imaginary or absurd one.
bool HalfAxis(double ARadicand, double& AResult)
{
    if (!std::isfinite(ARadicand) || ARadicand < 0)
        return false;
    AResult = std::sqrt(ARadicand);
    return true;
}

// nint of a centre coordinate; false when it is no pixel at all.
bool CenterCoordinate(double AValue, int& AResult)
{
    // The limit also turns away NaN and infinity's neighbours before the cast, which would be
    // undefined for a value outside int.
    if (!std::isfinite(AValue) || std::fabs(AValue) > std::numeric_limits<int>::max())
        return false;
    AResult = static_cast<int>(Round(AValue));
    return true;
}

} // namespace

bool CalculateParameter(const TPointArray& APolygon, TParameter& AParameter)
{
    // Reset first, so that every failure below leaves all six coefficients 0.
    AParameter = TParameter{};
    const auto n = static_cast<Eigen::Index>(APolygon.size());
    // Six coefficients up to a common factor leave five unknowns, hence five points.
    if (n < 5)
        return false;
    double sumX = 0;
    double sumY = 0;
    for (const TPoint& p : APolygon)
    {
        sumX += p.X;
        sumY += p.Y;
    }
    const double mx = sumX / static_cast<double>(n);
    const double my = sumY / static_cast<double>(n);

    TDesign d1(n, 3);
    TDesign d2(n, 3);
    for (Eigen::Index i = 0; i < n; ++i)
    {
        const double u = APolygon[static_cast<std::size_t>(i)].X - mx;
        const double v = APolygon[static_cast<std::size_t>(i)].Y - my;
        d1.row(i) << u * u, u * v, v * v;
        d2.row(i) << u, v, 1;
    }
    const Eigen::Matrix3d s1 = d1.transpose() * d1;
    const Eigen::Matrix3d s2 = d1.transpose() * d2;
    const Eigen::Matrix3d s3 = d2.transpose() * d2;
    Eigen::Matrix3d s3Inverse;
    bool invertible = false;
    s3.computeInverseWithCheck(s3Inverse, invertible);
    // Points all on one line make the columns u, v and 1 dependent, so there is no inverse.
    if (!invertible)
        return false;
    // For a given quadratic part a1 the best linear part is t * a1, so only the three quadratic
    // coefficients remain to be solved for, with m as their scatter matrix.
    const Eigen::Matrix3d t = -s3Inverse * s2.transpose();
    const Eigen::Matrix3d m = s1 + s2 * t;
    // The inverse of the constraint matrix ((0, 0, 2), (0, -1, 0), (2, 0, 0)) applied to M.
    Eigen::Matrix3d reduced;
    reduced.row(0) = m.row(2) / 2;
    reduced.row(1) = -m.row(1);
    reduced.row(2) = m.row(0) / 2;
    const Eigen::EigenSolver<Eigen::Matrix3d> solver(reduced);
    if (solver.info() != Eigen::Success)
        return false;
    const Eigen::Matrix3d vectors = solver.eigenvectors().real();
    Eigen::Vector3d a1;
    bool found = false;
    for (int j = 0; j < 3 && !found; ++j)
    {
        const Eigen::Vector3d column = vectors.col(j);
        // An eigenvector's sign does not matter here, as both products are of second degree. NaN
        // fails the comparison and is passed over.
        if (4 * column(0) * column(2) - column(1) * column(1) > 0)
        {
            a1 = column;
            found = true;
        }
    }
    if (!found)
        return false;
    const Eigen::Vector3d a2 = t * a1;
    const double a = a1(0);
    const double b = a1(1);
    const double c = a1(2);
    const double d = a2(0);
    const double e = a2(1);
    const double f = a2(2);
    // Back from the centred coordinates to the picture's.
    Eigen::Matrix<double, 6, 1> result;
    // Expands the conic in x - mx and y - my. The circle u^2 + v^2 - 1 with mx = 3, my = 0 gets D
    // = -6 and F = -1 + 9 = 8.
    result << a, b, c, d - 2 * a * mx - b * my, e - 2 * c * my - b * mx,
        f + a * mx * mx + c * my * my + b * mx * my - d * mx - e * my;
    const double norm = result.norm();
    if (!(norm > 0) || !std::isfinite(norm))
        return false;
    result /= norm;
    AParameter = TParameter{result(0), result(1), result(2), result(3), result(4), result(5)};
    return true;
}

TEllipseFitResult CalculateEllipse(const TParameter& AParameter, TEllipseInfo& AEllipse)
{
    const double A = AParameter.A;
    const double B = AParameter.B;
    const double C = AParameter.C;
    const double D = AParameter.D;
    const double E = AParameter.E;
    const double F = AParameter.F;
    const double b = B / 2;
    const double d = D / 2;
    const double e = E / 2;
    // Determinant of the symmetric matrix ((A, b, d), (b, C, e), (d, e, F)); the lower-case names
    // are the halved mixed and linear coefficients.
    const double det3 = A * C * F + 2 * b * d * e - A * e * e - F * b * b - C * d * d;
    const double det2 = A * C - b * b;
    // 4AC - B^2 = 4 det2: no real ellipse without it.
    if (!(det2 > 0))
        return efrFailed;

    Eigen::Matrix2d quadratic;
    quadratic << A, b, b, C;
    const Eigen::EigenSolver<Eigen::Matrix2d> solver(quadratic, false);
    if (solver.info() != Eigen::Success)
        return efrFailed;
    double lambda1 = solver.eigenvalues()(0).real();
    double lambda2 = solver.eigenvalues()(1).real();
    // The solver promises no order, but theta below is the direction belonging to lambda1, so
    // lambda1 must be the eigenvalue on A's side. For A = 1, C = 4, B = 0 the order 4, 1 is
    // exchanged to 1, 4.
    if (IsNearer(lambda1, C, A))
        std::swap(lambda1, lambda2);
    const TEllipseFitResult result = IsNearer(lambda2, A, C) ? efrOkUnusualEigenvalues : efrOk;

    double haupt = 0;
    double neben = 0;
    // Negating all coefficients flips det3 and the eigenvalues but not det2, so the arbitrary sign
    // cancels. x^2 + 4y^2 - 4 = 0 has det3 = -16 and det2 = 4, giving the half-axes sqrt(16 / 4) =
    // 2 and sqrt(16 / 16) = 1.
    if (!HalfAxis(-det3 / (det2 * lambda1), haupt) || !HalfAxis(-det3 / (det2 * lambda2), neben))
        return efrFailed;
    const double denominator = 4 * A * C - B * B;
    TPoint center;
    if (!CenterCoordinate((B * E - 2 * C * D) / denominator, center.X) ||
        !CenterCoordinate((B * D - 2 * A * E) / denominator, center.Y))
        return efrFailed;
    // The direction of the half-axis of lambda1; axes parallel to the picture's (B = 0) have it
    // along x, where lambda1 = A belongs.
    double theta = B != 0 ? ArcCot((A - C) / B) / 2 : 0.0;
    // The angle has to turn with the exchange: 4x^2 + y^2 - 4 = 0 comes in as 1 and 2 at angle 0
    // and leaves as 2 and 1 at pi/2.
    if (haupt < neben)
    {
        std::swap(haupt, neben);
        theta = theta + CPi / 2;
    }
    AEllipse = TEllipseInfo::Create(haupt, neben, theta, center);
    return result;
}

TEllipseFitResult CalculateEllipseFit(const TPointArray& APolygon, TEllipseInfo& AEllipse)
{
    TParameter parameter;
    if (!CalculateParameter(APolygon, parameter))
        return efrFailed;
    return CalculateEllipse(parameter, AEllipse);
}

TPoint AsPoint(const TEllipseKoord& APoint)
{
    return TPoint{RoundToPixel(APoint.X), RoundToPixel(APoint.Y)};
}

TPointArray CalculatePolygon(const TEllipseInfo& AEllipse)
{
    TEllipseKoordList points;
    AEllipse.CalculatePoints(points);
    if (points.empty())
        return {AEllipse.Center, AEllipse.Center};
    // At least every point: an ellipse of a pixel or two has fewer than 12.
    const std::size_t step = std::max<std::size_t>(1, points.size() / 12);
    TPointArray result;
    // 100 points give step 8 and the indices 0, 8 to 96: 13 vertices before the closing one. The
    // last outline point is never taken.
    for (std::size_t i = 0; i + 1 < points.size(); i += step)
        result.push_back(AsPoint(points[i]));
    result.push_back(AsPoint(points[0]));
    return result;
}
