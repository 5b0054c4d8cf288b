// CQD_Plane constructions, projections, intersections and the least-squares plane.
#include "framework/geometry/qd_plane.h"
#include "platform/log.h"

#include "framework/geometry/qd_console.h"
#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_precision.h"

#include <cmath>
#include <cstdio>

namespace {

// Builds planes from three points, an equation or a least-squares fit, and answers distance,
// projection and intersection queries on them. A plane is a point plus a normal whose length is
// not fixed, so distance and projection work on a unit copy while Evaluate uses the stored length.
// Intersections go through CQD_Line and report a missing result as null. Regression sets up three
// affine fits, picks one by its determinant, then measures the residual through StandardDeviation
// and DistanceToPoint.
double det3(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// One coordinate as an affine function of the other two: normal equations and their determinant.
struct AffineFit {
    double m[3][3];
    double rhs[3];
    double det() const { return det3(m); }
    // alpha and beta by Cramer's rule with the unscaled determinant.
    void solve(double& alpha, double& beta) const
    {
        // Both results divide by this determinant, so the caller must pick a fit where it is not
        // zero. The third unknown, the constant term, is not computed: it vanishes for sums taken
        // about the barycentre.
        const double d = det();
        double a[3][3], b[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                a[r][c] = c == 0 ? rhs[r] : m[r][c];
                b[r][c] = c == 1 ? rhs[r] : m[r][c];
            }
        alpha = det3(a) / d;
        beta = det3(b) / d;
    }
};

} // namespace

CQD_Plane::CQD_Plane(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c)
    : point(a), normal(CQD_Vector(a, b).VectorProduct(CQD_Vector(a, c)))
{
    normal.Normalize();
}

double CQD_Plane::Evaluate(const CQD_Point& p) const
{
    return normal.ScalarProduct(p) - normal.ScalarProduct(point);
}

double CQD_Plane::DistanceToPoint(const CQD_Point& p) const
{
    return std::fabs(CQD_Vector(point, p).ScalarProduct(normal.Unit()));
}

CQD_Point CQD_Plane::Projection(const CQD_Point& p) const
{
    const CQD_Vector u = normal.Unit();
    return p - u * CQD_Vector(point, p).ScalarProduct(u);
}

CQD_Plane& CQD_Plane::operator*=(const CQD_Matrix& m)
{
    // The point takes rotation and translation, the normal rotation only, since a direction has no
    // position. The normal is not made unit again; a rigid matrix keeps its length.
    m.Apply(point);
    m.Rotate(normal);
    return *this;
}

void CQD_Plane::SetEquation(double a, double b, double c, double d)
{
    normal = CQD_Vector(a, b, c);
    normal.Normalize();
    // The raw a, b, c still match d here, so the point is the intercept on the first axis with a
    // non-zero coefficient. For 0, 0, 2, -6 it is (0, 0, 3), with normal (0, 0, 1).
    if (!CQD_Precision::IsZero(a))
        point = CQD_Point(-d / a, 0, 0);
    else if (!CQD_Precision::IsZero(b))
        point = CQD_Point(0, -d / b, 0);
    else if (!CQD_Precision::IsZero(c))
        point = CQD_Point(0, 0, -d / c);
    else
        point = CQD_Point(0, 0, 0);
}

double CQD_Plane::Distance(const CQD_Plane& other, double t) const
{
    // A result of 0 can thus mean planes that cross as well as planes that coincide.
    if (!normal.IsColinear(other.normal, t))
        return 0;
    return point.Distance(other.Projection(point));
}

std::unique_ptr<CQD_Point> CQD_Plane::IntersectLine(const CQD_Line& line) const
{
    return line.IntersectPlane(*this);
}

std::unique_ptr<CQD_Line> CQD_Plane::IntersectPlane(const CQD_Plane& other) const
{
    const CQD_Vector& n1 = GetNormal();
    const CQD_Vector& n2 = other.GetNormal();
    if (n1.IsColinear(n2))
        return nullptr;
    const CQD_Vector l = n1.VectorProduct(n2).Unit();
    // Perpendicular to n1, this direction stays within this plane and runs square to the
    // intersection, so following it from point reaches the other plane. For z = 0 through the
    // origin and x = 3, l is (0, 1, 0), across is (1, 0, 0) and the common point is (3, 0, 0).
    const CQD_Vector across = l.VectorProduct(n1);
    std::unique_ptr<CQD_Point> x = CQD_Line(point, across, 10).IntersectPlane(other);
    if (!x)
        return nullptr;
    return std::make_unique<CQD_Line>(*x, l, 10);
}

std::unique_ptr<CQD_Point> CQD_Plane::IntersectPlanes(const CQD_Plane& p1, const CQD_Plane& p2) const
{
    std::unique_ptr<CQD_Line> line = p1.IntersectPlane(p2);
    if (!line)
        return nullptr;
    return line->IntersectPlane(*this);
}

// The sums are taken about the barycentre: the determinants and slopes are those of the raw
// sums, without their loss of precision for points far from the origin.
bool CQD_Plane::Regression(CQD_PointSpan points, double* standardDeviation)
{
    const size_t n = points.size();
    if (n < 3)
        return false;
    CQD_Point g;
    g.Barycenter(points);
    double sx = 0, sy = 0, sz = 0, sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0;
    for (const CQD_Point* p : points) {
        const double x = p->x - g.x, y = p->y - g.y, z = p->z - g.z;
        sx += x;
        sy += y;
        sz += z;
        sxx += x * x;
        syy += y * y;
        szz += z * z;
        sxy += x * y;
        sxz += x * z;
        syz += y * z;
    }
    const double dn = double(n);
    const AffineFit fz{{{sxx, sxy, sx}, {sxy, syy, sy}, {sx, sy, dn}}, {sxz, syz, sz}};
    const AffineFit fy{{{sxx, sxz, sx}, {sxz, szz, sz}, {sx, sz, dn}}, {sxy, syz, sy}};
    const AffineFit fx{{{syy, syz, sy}, {syz, szz, sz}, {sy, sz, dn}}, {sxy, sxz, sx}};
    double dz = fz.det(), dy = fy.det(), dx = fx.det();

    using P = CQD_Precision;
    double scale = 1;
    // Closely spaced points give tiny determinants. Scaling all three alike lets them pass the
    // zero test without changing their ranking, and solve recomputes its own, so the slopes are
    // unaffected.
    if (P::IsZero(dz) && P::IsZero(dy) && P::IsZero(dx)) {
        scale = 100000;
        dz *= scale;
        dy *= scale;
        dx *= scale;
    }
    enum class Axis { None, X, Y, Z } axis = Axis::None;
    const double az = std::fabs(dz), ay = std::fabs(dy), ax = std::fabs(dx);
    // The largest determinant marks the coordinate best expressed by the other two. The corners
    // (0, 0, 0), (2, 0, 0), (0, 2, 0), (2, 2, 0) give dz = 4 * 4 * 4 = 64 and dy = dx = 0, so Z is
    // chosen and the normal becomes (0, 0, -1). A tie for the largest leaves None.
    if (az > ay && az > ax && !P::IsZero(dz))
        axis = Axis::Z;
    else if (ay > ax && ay > az && !P::IsZero(dy))
        axis = Axis::Y;
    else if (ax > ay && ax > az && !P::IsZero(dx))
        axis = Axis::X;
    if (axis == Axis::None) {
        if (scale == 100000) {
            if (P::IsMuchGreater(dz, dy)) dy = 0;
            else if (P::IsMuchGreater(dz, dx)) dx = 0;
            else if (P::IsMuchGreater(dy, dz)) dz = 0;
            else if (P::IsMuchGreater(dy, dx)) dx = 0;
            else if (P::IsMuchGreater(dx, dz)) dz = 0;
            else if (P::IsMuchGreater(dx, dy)) dy = 0;
        }
        // After a tie the order Z, Y, X decides. Returning false here leaves point and normal as
        // they were.
        if (!P::IsZero(dz))
            axis = Axis::Z;
        else if (!P::IsZero(dy))
            axis = Axis::Y;
        else if (!P::IsZero(dx))
            axis = Axis::X;
        else
            return false;
    }
    double alpha = 0, beta = 0;
    CQD_Vector fitted;
    switch (axis) {
    case Axis::Z: fz.solve(alpha, beta); fitted = CQD_Vector(alpha, beta, -1); break;
    case Axis::Y: fy.solve(alpha, beta); fitted = CQD_Vector(alpha, -1, beta); break;
    default: fx.solve(alpha, beta); fitted = CQD_Vector(-1, alpha, beta); break;
    }
    // StandardDeviation reads both members, so they must be set before it runs; the normal need
    // not be unit yet, as DistanceToPoint scales it.
    point = g;
    normal = fitted;
    if (standardDeviation)
        *standardDeviation = n < 4 ? 0 : StandardDeviation(points);
    return normal.Normalize();
}

double CQD_Plane::StandardDeviation(CQD_PointSpan points) const
{
    const size_t n = points.size();
    if (n <= 3)
        return 0;
    double sum = 0;
    for (const CQD_Point* p : points) {
        const double d = DistanceToPoint(*p);
        sum += d * d;
    }
    // Four points each 1 away from the plane give sqrt(4 / 3), about 1.155.
    const double sigma = std::sqrt(sum / double(n - 1));
    if (geometryConsoleEnabled())
        platform::log("Regression du plan, ecart type = %f\n", sigma);
    return sigma;
}

void CQD_Plane::Display() const
{
    platform::log("--- CQD_Plane::Display ---\n");
    platform::log("Point :\n");
    point.Display();
    platform::log("Normale :\n");
    normal.Display();
    platform::log("--------------------------\n");
}
