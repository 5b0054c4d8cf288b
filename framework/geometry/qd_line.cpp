// CQD_Line constructions, distances, intersections and the least-squares line.
#include "framework/geometry/qd_line.h"

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/qd_precision.h"

#include <cmath>

namespace {

// Tiny negative coordinates and negative zero come out positive.
void unsignTinyCoordinates(CQD_Point& p)
{
    // Only the sign is dropped: a small value keeps its magnitude and is not rounded to zero.
    const double eps = CQD_Precision::GetEpsilon();
    for (double* c : {&p.x, &p.y, &p.z})
        if (std::fabs(*c) < eps)
            *c = std::fabs(*c);
}

double reduceInto(double angle, double low, double high)
{
    const double period = high - low;
    while (angle > high)
        angle -= period;
    while (angle < low)
        angle += period;
    return angle;
}

} // namespace

// The direction keeps the full length from a to b; the methods that need a unit vector call Unit()
// themselves.
CQD_Line::CQD_Line(const CQD_Point& a, const CQD_Point& b) : origin(a), direction(a, b), length(a.Distance(b)) {}

CQD_Line::CQD_Line(const double p[2], const double q[2])
    : origin(p[0], p[1], 0), direction(q[0] - p[0], q[1] - p[1], 0), length(direction.Norm())
{
}

CQD_Line& CQD_Line::operator*=(const CQD_Matrix& m)
{
    m.Apply(origin);
    m.Rotate(direction);
    return *this;
}

// Both lines count as unbounded. Parallel ones have no usable cross product, so a point distance
// is taken; otherwise it is the distance from the other line to the plane through this one that is
// parallel to both.
double CQD_Line::Distance(const CQD_Line& other) const
{
    const CQD_Vector u = direction.Unit(), w = other.direction.Unit();
    if (u.IsColinear(w))
        return origin.DistanceToLine(other);
    return other.origin.DistanceToPlane(origin, u.VectorProduct(w));
}

double CQD_Line::DistanceToPlane(const CQD_Plane& plane) const
{
    const CQD_Vector u = direction.Unit(), n = plane.GetNormal().Unit();
    // A line that is not parallel to the plane meets it somewhere, whatever its length, hence 0
    // below.
    if (std::fabs(u.ScalarProduct(n)) < CQD_Precision::GetEpsilon())
        return origin.DistanceToPlane(plane);
    return 0;
}

std::unique_ptr<CQD_Point> CQD_Line::IntersectPlane(const CQD_Plane& plane) const
{
    const CQD_Vector u = direction.Unit(), n = plane.GetNormal().Unit();
    const double d = u.ScalarProduct(n);
    if (std::fabs(d) < CQD_Precision::GetEpsilon())
        return nullptr;
    // Signed distance along u. From z = 5 with u = (0, 0, -1) to the plane z = 0: -5 / -1 = 5.
    const double t = CQD_Vector(origin, plane.point).ScalarProduct(n) / d;
    auto x = std::make_unique<CQD_Point>(origin + u * t);
    unsignTinyCoordinates(*x);
    return x;
}

std::unique_ptr<CQD_Point> CQD_Line::IntersectLine(const CQD_Line& other) const
{
    const CQD_Vector u = direction.Unit(), w = other.direction.Unit();
    // The lines are not tested for meeting. For skew lines the result is the point of the other
    // line nearest to this one, so swapping the two lines gives a different point.
    const CQD_Vector k = u.VectorProduct(w);
    if (k.Norm() < CQD_Precision::GetEpsilon())
        return nullptr;
    // The plane through this line and the common normal.
    return other.IntersectPlane(CQD_Plane(origin, u.VectorProduct(k)));
}

bool CQD_Line::Bisector(const CQD_Line& l1, const CQD_Line& l2)
{
    std::unique_ptr<CQD_Point> x = l1.IntersectLine(l2);
    if (!x)
        return false;
    origin = *x;
    // The sum halves the angle only when both directions have the same length.
    direction = l1.direction + l2.direction;
    return direction.Normalize();
}

bool CQD_Line::PerpendicularBisector(const CQD_Point& a, const CQD_Point& b, const CQD_Plane& plane)
{
    if (a == b)
        return false;
    const CQD_Vector v(a, b);
    const CQD_Vector& n = plane.GetNormal();
    // The segment must run parallel to the plane, otherwise no bisector within it exists. The
    // negated test also refuses NaN.
    if (!(std::fabs(v.ScalarProduct(n)) < CQD_Precision::GetEpsilon()))
        return false;
    origin = a.Middle(b);
    direction = v.VectorProduct(n);
    direction.Normalize();
    return true;
}

bool CQD_Line::PrincipalAngle2D(double a, double b, double c, double d, double e, double& angle, double& sine,
                                double& cosine)
{
    // Inputs are the means a, b, the mean product c and the mean squares d, e. f is the difference
    // of the variances and g the covariance; when both vanish the spread is equal in every
    // direction and no axis stands out.
    const double f = (d - a * a) - (e - b * b);
    const double g = c - a * b;
    if (CQD_Precision::IsZero(f) && CQD_Precision::IsZero(g))
        return false;
    // Half the atan2 is the angle of a principal axis. Points on y = x have f = 0 and g > 0,
    // giving pi/4.
    const double theta = reduceInto(std::atan2(2 * g, f) / 2, 0, M_PI);
    angle = theta;
    const double other = theta >= M_PI / 2 ? theta - M_PI / 2 : theta + M_PI / 2;
    // Mean squared distance of the points from the line through the centroid along phi.
    auto q = [&](double phi) {
        const double s = std::sin(phi), co = std::cos(phi);
        const double h = co * b - s * a;
        return s * s * d + co * co * e + h * h - 2 * s * co * c + 2 * h * (s * a - co * b);
    };
    // Sine and cosine belong to whichever of the two perpendicular axes fits better, while angle
    // stays theta.
    const double chosen = q(other) > q(theta) ? theta : other;
    sine = std::sin(chosen);
    cosine = std::cos(chosen);
    return true;
}

// The line is written only on success: a failed fit leaves it as it was.
bool CQD_Line::Regression(CQD_PointSpan points, double* standardDeviation)
{
    const size_t n = points.size();
    if (n < 2)
        return false;
    // Two points define the line exactly; the origin is the first and the direction runs to the
    // second.
    if (n == 2) {
        origin = *points[0];
        direction = CQD_Vector(*points[0], *points[1]);
        length = direction.Norm();
        direction.Normalize();
        if (standardDeviation)
            *standardDeviation = 0;
        return true;
    }
    // Moments about the first point, so that lines far from the origin keep their precision.
    const CQD_Point base = *points[0];
    double mx = 0, my = 0, mz = 0, xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0;
    for (const CQD_Point* p : points) {
        const double x = p->x - base.x, y = p->y - base.y, z = p->z - base.z;
        mx += x;
        my += y;
        mz += z;
        xx += x * x;
        yy += y * y;
        zz += z * z;
        xy += x * y;
        xz += x * z;
        yz += y * z;
    }
    const double inv = 1.0 / double(n);
    mx *= inv, my *= inv, mz *= inv, xx *= inv, yy *= inv, zz *= inv, xy *= inv, xz *= inv, yz *= inv;

    // Straight up is the answer when the xy spread has no main axis, as for points along a
    // vertical line.
    double azimuth = 0, elevation = M_PI / 2;
    double theta1, s1, c1;
    if (PrincipalAngle2D(mx, my, xy, xx, yy, theta1, s1, c1)) {
        double theta2, s2, c2;
        // The second fit works in the vertical plane through the first axis, using the negated
        // horizontal coordinate and z. Its mean and its product with z change sign, its mean
        // square does not. An elevation of 30 degrees thus appears as 150, folds to h = -30 and is
        // turned back by elevation = -h.
        if (!PrincipalAngle2D(-(c1 * mx + s1 * my), mz, -(c1 * xz + s1 * yz), c1 * c1 * xx + s1 * s1 * yy + 2 * c1 * s1 * xy,
                              zz, theta2, s2, c2))
            return false;
        const double i = reduceInto(theta1, 0, 2 * M_PI);
        const double h = theta2 > M_PI / 2 ? theta2 - M_PI : theta2;
        if (i < M_PI) {
            elevation = -h;
            azimuth = i;
        } else {
            elevation = h;
            azimuth = i - M_PI;
        }
        elevation = reduceInto(elevation, -M_PI, M_PI);
        // Opposite directions describe the same line, so the elevation is folded into (-pi/2,
        // pi/2].
        if (elevation > M_PI / 2)
            elevation -= M_PI;
        if (elevation <= -M_PI / 2)
            elevation += M_PI;
    }
    // The line passes through the centroid; its length is provisional until the extent is known.
    CQD_Line fit(CQD_Point(mx + base.x, my + base.y, mz + base.z),
                 CQD_Vector(std::cos(azimuth) * std::cos(elevation), std::sin(azimuth) * std::cos(elevation),
                            std::sin(elevation)),
                 length);
    double sigma = 0;
    if (standardDeviation) {
        double sum = 0;
        for (const CQD_Point* p : points) {
            const double d = p->DistanceToLine(fit);
            sum += d * d;
        }
        sigma = std::sqrt(sum / double(n - 1));
    }
    // The extent: the extreme projections on either side of the first one.
    const CQD_Point p0 = points[0]->ProjectionOnLine(fit);
    // Positions 0, 3, -2 along the line, counted from the first projection, give negative = -2,
    // positive = 3 and length 5. The origin moves to the negative end, so the direction points
    // into the extent.
    CQD_Point negative = p0, positive = p0;
    double negativeDistance = 0, positiveDistance = 0;
    for (size_t k = 1; k < n; ++k) {
        const CQD_Point p = points[k]->ProjectionOnLine(fit);
        const double side = CQD_Vector(p0, p).ScalarProduct(fit.direction);
        const double distance = p.Distance(p0);
        if (side < 0 && distance > negativeDistance) {
            negative = p;
            negativeDistance = distance;
        } else if (side > 0 && distance > positiveDistance) {
            positive = p;
            positiveDistance = distance;
        }
    }
    fit.origin = negative;
    fit.length = negative.Distance(positive);
    // Refuses coincident points, whose extent is zero, and also a NaN length.
    if (!(fit.length > 0))
        return false;
    *this = fit;
    if (standardDeviation)
        *standardDeviation = sigma;
    return true;
}
