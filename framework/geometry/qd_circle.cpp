// Circle through three points, algebraic and Levenberg-Marquardt circle fits.
#include "framework/geometry/qd_circle.h"
#include "platform/log.h"

#include "framework/geometry/qd_console.h"
#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_precision.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The points moved into the frame whose Z axis is the plane's normal, and that frame.
struct PlaneFrame {
    CQD_Matrix frame;
    std::vector<CQD_Point> local;
    // These point into local, so local must not be resized, nor the struct copied, while they are
    // in use.
    std::vector<const CQD_Point*> pointers;
};

void toPlaneFrame(const CQD_Plane& plane, CQD_PointSpan points, PlaneFrame& out)
{
    out.frame.SetFrameFromVector(plane.normal);
    out.frame.SetTranslation(plane.point);
    CQD_Matrix inverse;
    inverse.Inverse(out.frame);
    out.local.reserve(points.size());
    for (const CQD_Point* p : points)
        out.local.push_back(inverse * *p);
    // Addresses are taken in a second loop, once local has its final size and can no longer
    // reallocate.
    for (const CQD_Point& p : out.local)
        out.pointers.push_back(&p);
}

// Sample deviation of the distances to the centre, taken about their own mean and not about a
// fitted radius. Distances 1, 2, 3 give mean 2 and sqrt(2 / 2) = 1. It divides by n - 1, so it
// needs two points or more.
double distanceSpread(CQD_PointSpan points, const CQD_Point& centre)
{
    double mean = 0;
    for (const CQD_Point* p : points)
        mean += p->Distance(centre);
    mean /= double(points.size());
    double sum = 0;
    for (const CQD_Point* p : points) {
        const double d = p->Distance(centre) - mean;
        sum += d * d;
    }
    return std::sqrt(sum / double(points.size() - 1));
}

} // namespace

// Least squares on x² + y² - 2ax - 2by + bb = 0, which is linear in a, b and bb = a² + b² - r².
// The moments are turned into means, a and b are written in terms of bb, and bb is solved first.
// For (±1, 0), (0, ±1): h = -0.25, t = -1, bb = -1, so the centre is 0 and r2 = 1.
int CQD_Circle::AlgebraicFit(CQD_PointSpan points)
{
    const double n = double(points.size());
    double sxx = 0, syy = 0, sxy = 0, mx = 0, my = 0, sx3 = 0, sy3 = 0, s2 = 0;
    for (const CQD_Point* p : points) {
        const double x = p->x, y = p->y, r2 = x * x + y * y;
        sxx += x * x, syy += y * y, sxy += x * y, mx += x, my += y;
        sx3 += r2 * x, sy3 += r2 * y, s2 += r2;
    }
    sxx /= n, syy /= n, sxy /= n, mx /= n, my /= n, sx3 /= n, sy3 /= n, s2 /= n;
    const double h = sxy * sxy - sxx * syy;
    // h is minus the determinant of the second moments; it vanishes when the points lie on one
    // line through the local origin.
    if (CQD_Precision::IsZero(h))
        return 0;
    const double o = my * sxy - mx * syy, q = mx * sxy - my * sxx;
    const double t = (o * mx + q * my) / h - 1;
    // t vanishes when the points lie on any line, also one that misses the origin.
    if (CQD_Precision::IsZero(t))
        return 0;
    const double u = sxy * sy3 - sx3 * syy, w = sxy * sx3 - sy3 * sxx;
    const double bb = -((u * mx + w * my) / h - s2) / t;
    const double a = (bb * o + u) * 0.5 / h, b = (bb * q + w) * 0.5 / h;
    point = CQD_Point(a, b, 0);
    const double r2 = a * a + b * b - bb;
    // The members are already overwritten when a negative r2 returns 0; the fits below call this
    // on a local circle and drop it on failure.
    normal = CQD_Vector(0, 0, r2);
    if (r2 < 0)
        return 0;
    normal.z = std::sqrt(r2);
    return 1;
}

// Mean of the squares, without a root. The radius is a parameter, so the normal's length plays no
// part and trial radii can be tested.
double CQD_Circle::RadialResiduals(CQD_PointSpan points, double r) const
{
    double sum = 0;
    for (const CQD_Point* p : points) {
        const double d = p->Distance(point) - r;
        sum += d * d;
    }
    return sum / double(points.size());
}

int CQD_Circle::FromThreePoints(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c)
{
    if (a == b || b == c || a == c)
        return 0;
    const CQD_Plane plane(a, b, c);
    // The centre is where the perpendicular bisectors of ab and bc meet within the plane; for
    // colinear points they are parallel and no centre comes out.
    CQD_Line ab, bc;
    if (!ab.PerpendicularBisector(a, b, plane) || !bc.PerpendicularBisector(b, c, plane))
        return 0;
    std::unique_ptr<CQD_Point> centre = ab.IntersectLine(bc);
    if (!centre)
        return 0;
    point = *centre;
    normal = plane.normal * centre->Distance(a);
    return 1;
}

bool CQD_Circle::Regression(CQD_PointSpan points, double* sigma)
{
    CQD_Plane plane;
    if (!plane.Regression(points))
        return false;
    // Three points fix the circle exactly, so the fit is skipped and the spread is zero.
    if (points.size() == 3) {
        if (sigma)
            *sigma = 0;
        return FromThreePoints(*points[0], *points[1], *points[2]) == 1;
    }
    PlaneFrame f;
    toPlaneFrame(plane, points, f);
    CQD_Circle local;
    if (!local.AlgebraicFit(f.pointers))
        return false;
    const double r = local.GetRadius();
    normal = plane.normal.Unit() * r;
    point = f.frame * local.point;
    // Measured on the original points in space, so their offset from the fitted plane counts too.
    // The report is printed only when a sigma is asked for.
    if (sigma) {
        *sigma = distanceSpread(points, point);
        if (geometryConsoleEnabled())
            platform::log("Regression du cercle : Sigma = %f\n", *sigma);
    }
    return true;
}

bool CQD_Circle::GeometricRegression(CQD_PointSpan points, double* residual)
{
    CQD_Plane plane;
    if (!plane.Regression(points))
        return false;
    if (points.size() == 3) {
        if (residual)
            *residual = 0;
        return FromThreePoints(*points[0], *points[1], *points[2]) == 1;
    }
    PlaneFrame f;
    toPlaneFrame(plane, points, f);
    CQD_PointSpan local(f.pointers);
    CQD_Circle start;
    if (!start.AlgebraicFit(local))
        return false;

    double a = start.point.x, b = start.point.y, r = start.GetRadius();
    double lambda = 0.001;
    double mx = 0, my = 0;
    for (const CQD_Point* p : local)
        mx += p->x, my += p->y;
    mx /= double(local.size());
    my /= double(local.size());
    auto energy = [&](double ca, double cb, double cr) {
        // The zero normal is harmless because the trial radius is passed separately.
        CQD_Circle c(ca, cb, 0, 0, 0, 0);
        return c.RadialResiduals(local, cr);
    };
    double eOld = energy(a, b, r);
    if (residual)
        *residual = eOld;
    // Counts rejected trials over all passes together and is not reset by an accepted one.
    int trials = 0;
    double startA = a, startB = b, startR = r; // the circle current at the start of a pass
    bool stop = false;
    for (int pass = 1; pass <= 20 && !stop; ++pass) {
        startA = a, startB = b, startR = r;
        double mu = 0, mv = 0, muu = 0, mvv = 0, muv = 0, mr = 0;
        for (const CQD_Point* p : local) {
            const double dx = p->x - a, dy = p->y - b, rho = std::sqrt(dx * dx + dy * dy);
            // A point exactly at the current centre gives 0 / 0; the NaN reaches the step test
            // below, which then stops the iteration.
            const double u = dx / rho, v = dy / rho;
            mu += u, mv += v, muu += u * u, mvv += v * v, muv += u * v, mr += rho;
        }
        const double n = double(local.size());
        mu /= n, mv /= n, muu /= n, mvv /= n, muv /= n, mr /= n;
        // Gradient of half the mean squared residual by centre and radius, for example mean((r -
        // rho) * u + dx) - mean(dx) = r * mu + a - mx for the first.
        const double f1 = a + r * mu - mx, f2 = b + r * mv - my, f3 = r - mr;
        bool accepted = false;
        while (!accepted) {
            // Cholesky factor of the damped 3x3 normal matrix, followed by forward substitution
            // (d1 to d3) and back substitution (dR, dY, dX). A rejected trial changes only lambda,
            // so the moments above are reused.
            const double g11 = std::sqrt(muu + lambda), g12 = muv / g11, g13 = mu / g11;
            const double g22 = std::sqrt(mvv + lambda - g12 * g12), g23 = (mv - g12 * g13) / g22;
            const double g33 = std::sqrt(1 + lambda - g13 * g13 - g23 * g23);
            const double d1 = f1 / g11, d2 = (f2 - g12 * d1) / g22, d3 = (f3 - g13 * d1 - g23 * d2) / g33;
            const double dR = d3 / g33, dY = (d2 - g23 * dR) / g22, dX = (d1 - g12 * dY - g13 * dR) / g11;
            // The step is judged relative to 1 + r: at r = 99 it stops below 3e-6. The negated
            // comparison is also true for NaN.
            if (!((std::fabs(dX) + std::fabs(dY) + std::fabs(dR)) / (1 + r) >= 3e-8)) {
                stop = true; // converged (or no finite step left)
                break;
            }
            const double a2 = a - dX, b2 = b - dY, r2 = r - dR;
            // A radius of zero or less is refused without computing its energy; heavier damping
            // shortens the next step.
            if (r2 <= 0) {
                lambda *= 10;
                if (++trials >= 100) {
                    stop = true;
                    break;
                }
                continue;
            }
            const double eNew = energy(a2, b2, r2);
            if (residual)
                *residual = eNew;
            // Only a strict decrease is accepted. Success cuts the damping (0.001 to 0.00004),
            // failure raises it tenfold.
            if (eNew < eOld) {
                lambda *= 0.04;
                a = a2, b = b2, r = r2;
                eOld = eNew;
                accepted = true;
            } else {
                if (++trials >= 100) {
                    stop = true;
                    break;
                }
                lambda *= 10;
            }
        }
        // The trial accepted in the 20th pass is dropped.
        if (accepted && pass == 20) {
            a = startA, b = startB, r = startR;
        }
    }
    normal = plane.normal.Unit() * r;
    point = f.frame * CQD_Point(a, b, 0);
    // Replaces the in-plane trial values with the residual of the final circle against the
    // original points in space.
    if (residual) {
        CQD_Circle result(point, normal);
        *residual = result.RadialResiduals(points, r);
    }
    return true;
}

CQD_Circle CQD_Circle::Transform(const CQD_Matrix& m) const
{
    CQD_Circle c(*this);
    // The radius lives in the normal's length, so it is saved first and put back after the rotated
    // normal is made a unit vector.
    const double r = GetRadius();
    m.Apply(c.point);
    m.Rotate(c.normal);
    c.normal.Normalize();
    c.normal *= r;
    return c;
}

void CQD_Circle::Display() const
{
    platform::log("Centre : %f %f %f   Rayon : %f\n", point.x, point.y, point.z, GetRadius());
}
