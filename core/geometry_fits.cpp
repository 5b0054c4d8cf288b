// The exported fits over the geometry kernel: one cleaning loop for the four cleaning fits, then the others.
#include "core/geometry_fits.h"

#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_circle.h"
#include "framework/geometry/qd_cone.h"
#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/qd_sphere.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace core {
namespace {

// Each pass halves the tolerance: 5, 2.5, 1.25 and so on down to about 0.0098. The next value,
// about 0.0049, is below the last tolerance, so CleaningFit makes at most ten passes.
constexpr double kFirstTolerance = 5.0;   // mm
constexpr double kLastTolerance = 0.005;  // mm

// Stores the error code and returns false, so that a fit can leave with a single return statement.
bool Failed()
{
    setLastError(QD_ERR_COMPUTATION_FAILED);
    return false;
}

// A null output is skipped, which is what makes each result optional for the caller. Spheres and
// vectors are passed here too, for their coordinates.
void Put(double* out, const CQD_Point& p)
{
    if (out)
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
}

void Put(double* out, double value)
{
    if (out)
        *out = value;
}

// The caller's triples as kernel points, and a span of pointers to them.
struct Cloud {
    // The pointers refer to this object's own points, so they are valid only while the cloud
    // lives, and a copy of a cloud would still point into the original.
    Cloud(const double* xyz, size_t n)
    {
        points.reserve(n);
        for (size_t i = 0; i < n; ++i)
            points.emplace_back(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
        // Addresses are taken only after the last point is added, because a growing vector may
        // move its elements.
        for (const CQD_Point& p : points)
            pointers.push_back(&p);
    }
    CQD_PointSpan span() const { return CQD_PointSpan(pointers.data(), pointers.size()); }
    std::vector<CQD_Point> points;
    std::vector<const CQD_Point*> pointers;
};

// The format must hold a %s and then a %u, in that order: the first receives the cleaning note or
// an empty text, the second the number of points.
void LogFit(const char* format, bool clean, size_t count)
{
    if (QD_GetConfigConsole())
        platform::log(format, clean ? " (apres nettoyage)" : "", unsigned(count));
}

// The distance of a point to a circle (centre, unit normal, radius).
double CircleDistance(const CQD_Circle& c, const CQD_Point& p)
{
    const double r = c.GetRadius();
    // The normal is copied before it is normalised because its length carries the radius, which
    // FitCircle reads back with Norm.
    CQD_Vector n = c.normal;
    n.Normalize();
    const double vx = p.x - c.point.x, vy = p.y - c.point.y, vz = p.z - c.point.z;
    // Splits the offset from the centre into a height h along the normal and a remainder in the
    // circle's plane.
    const double h = vx * n.x + vy * n.y + vz * n.z;
    const double rx = vx - h * n.x, ry = vy - h * n.y, rz = vz - h * n.z;
    // Combines the height with the radial gap. For a radius of 10, a point 3 above the plane and
    // 14 from the axis gives hypot(3, 4) = 5.
    return std::hypot(h, std::sqrt(rx * rx + ry * ry + rz * rz) - r);
}

// One geometry of a cleaning fit and its error measure.
template <class Shape>
struct Fitted {
    Shape shape;
    // Filled by the fit. Smaller is better, and values are compared only between fits of the same
    // kind of shape.
    double error = 0;
};

// The cleaning loop the four fits share: far points rejected at a tolerance halved from 5 mm down to
// 5 um, each refit kept when strictly better. `fit` fits a span (false on failure), `distance`
// measures a point against a geometry.
template <class Shape, class Fit, class Distance>
bool CleaningFit(double* points, uint32_t* count, bool clean, bool compact, Fitted<Shape>& best, Fit fit,
                 Distance distance)
{
    if (!points || !count)
        return Failed();
    // The original number is kept apart because compacting overwrites *count while the loop is
    // still running.
    const size_t n = *count;
    const Cloud cloud(points, n);
    // The first fit uses all the points. Once it succeeds the call can no longer fail: a later
    // refit that fails only costs its pass.
    if (!fit(cloud.span(), best))
        return Failed();
    if (!clean)
        return true;
    // Half of the points, rounded up: 5 points give 3 and 101 give 51. With 4 points it is 2, too
    // few for a refit, so the first fit stands.
    const size_t minimum = (n + 1) / 2;
    if (minimum < 3)
        return true;
    // Two results are carried along: `recent` decides which points are near enough, `best` is what
    // the caller gets. They part when a refit succeeds without lowering the error.
    Fitted<Shape> recent = best;
    std::vector<const CQD_Point*> kept;
    for (double t = kFirstTolerance; t >= kLastTolerance;) {
        // Each pass selects again from the whole cloud, so a point rejected earlier can come back
        // once the shape has moved towards it.
        kept.clear();
        for (const CQD_Point* p : cloud.pointers)
            if (distance(recent.shape, *p) <= t)
                kept.push_back(p);
        if (kept.size() < minimum)
            break;
        // Halved before the refit, so that the `continue` after a failed fit moves on to a smaller
        // tolerance. Halving later would repeat the same selection for ever.
        t /= 2;
        // The fit works on a copy, so whatever a failed regression leaves in the shape never
        // reaches `recent`.
        Fitted<Shape> refit = recent;
        if (!fit(CQD_PointSpan(kept.data(), kept.size()), refit))
            continue;
        // The next selection follows this refit even when its error is no better than the best
        // one.
        recent = refit;
        // With a strict comparison, a refit of equal error leaves the earlier result and the
        // caller's array as they are.
        if (refit.error < best.error) {
            best = refit;
            // Without `compact`, the array and *count stay unchanged even though the result may
            // rest on fewer points.
            if (compact) {
                // The kept points are taken from the cloud's own copy: writing over the caller's array is safe.
                for (size_t i = 0; i < kept.size(); ++i)
                    points[3 * i] = kept[i]->x, points[3 * i + 1] = kept[i]->y, points[3 * i + 2] = kept[i]->z;
                *count = uint32_t(kept.size());
            }
        }
    }
    return true;
}

// The spread (n - 1) of the distances from the points to a centre.
double DistanceSpread(CQD_PointSpan points, const CQD_Point& centre)
{
    // Keeps the division by n - 1 below away from zero.
    if (points.size() < 2)
        return 0;
    double mean = 0;
    for (const CQD_Point* p : points)
        mean += p->Distance(centre);
    mean /= double(points.size());
    // Distances of 9, 10 and 11 have mean 10 and squared deviations summing to 2, so the spread is
    // sqrt(2 / 2) = 1.
    double sum = 0;
    for (const CQD_Point* p : points)
        sum += (p->Distance(centre) - mean) * (p->Distance(centre) - mean);
    return std::sqrt(sum / double(points.size() - 1));
}

} // namespace

bool FitSphere(double* points, uint32_t* count, double* centre, double* radius, double* sigma, bool clean, bool compact)
{
    // The count is read here before CleaningFit has checked it, hence the separate null test. The
    // number logged is the one before any cleaning.
    if (count)
        LogFit("Regression%s d'un nuage de %u points en une sphere...\n", clean, *count);
    Fitted<CQD_Sphere> best;
    const bool ok = CleaningFit(
        points, count, clean, compact, best,
        [](CQD_PointSpan span, Fitted<CQD_Sphere>& f) {
            // A sphere has four unknowns, the centre and the radius, so three points cannot fix
            // it.
            if (span.size() <= 3 || !f.shape.Regression(span))
                return false;
            // The sphere stands for its centre here. The error is the spread about the mean
            // distance and does not involve the fitted radius.
            f.error = DistanceSpread(span, f.shape);
            return true;
        },
        [](const CQD_Sphere& s, const CQD_Point& p) { return std::fabs(p.Distance(s) - s.radius); });
    // CleaningFit has already stored the error code, and no output has been written yet.
    if (!ok)
        return false;
    Put(centre, best.shape);
    Put(radius, best.shape.radius);
    Put(sigma, best.error);
    return true;
}

bool FitPlane(double* points, uint32_t* count, double* point, double* normal, double* deviation, bool clean,
              bool compact)
{
    if (count)
        LogFit("Regression%s d'un nuage de %u points en un plan...\n", clean, *count);
    Fitted<CQD_Plane> best;
    // The kernel's regression writes the plane's deviation straight into the error that the
    // cleaning loop compares.
    const bool ok = CleaningFit(
        points, count, clean, compact, best,
        [](CQD_PointSpan span, Fitted<CQD_Plane>& f) { return span.size() >= 3 && f.shape.Regression(span, &f.error); },
        [](const CQD_Plane& plane, const CQD_Point& p) { return std::fabs(plane.DistanceToPoint(p)); });
    if (!ok)
        return false;
    CQD_Vector n = best.shape.normal;
    n.Normalize();
    Put(point, best.shape.point);
    Put(normal, n);
    Put(deviation, best.error);
    return true;
}

bool FitCircle(double* points, uint32_t* count, double* centre, double* normal, double* radius, double* deviation,
               bool clean, bool compact)
{
    if (count)
        LogFit("Regression%s d'un nuage de %u points en un cercle...\n", clean, *count);
    Fitted<CQD_Circle> best;
    const bool ok = CleaningFit(
        points, count, clean, compact, best,
        [](CQD_PointSpan span, Fitted<CQD_Circle>& f) { return span.size() >= 3 && f.shape.Regression(span, &f.error); },
        CircleDistance);
    if (!ok)
        return false;
    CQD_Vector n = best.shape.normal;
    // The radius is the length of the normal, so it must be read before Normalize brings that
    // length to 1.
    const double r = n.Norm();
    n.Normalize();
    Put(centre, best.shape.point);
    Put(normal, n);
    Put(radius, r);
    Put(deviation, best.error);
    return true;
}

bool FitLine(double* points, uint32_t* count, double* point, double* direction, double* length, double* deviation,
             bool clean, bool compact)
{
    if (count)
        LogFit("Regression%s d'un nuage de %u points en une ligne...\n", clean, *count);
    Fitted<CQD_Line> best;
    // No minimum size is tested in this fit: the kernel's regression alone decides whether a set
    // is enough for a line.
    const bool ok = CleaningFit(
        points, count, clean, compact, best,
        [](CQD_PointSpan span, Fitted<CQD_Line>& f) { return f.shape.Regression(span, &f.error); },
        [](const CQD_Line& line, const CQD_Point& p) { return p.DistanceToLine(line); });
    if (!ok)
        return false;
    CQD_Vector u = best.shape.direction;
    u.Normalize();
    Put(point, best.shape.origin);
    Put(direction, u);
    Put(length, best.shape.length);
    Put(deviation, best.error);
    return true;
}

bool FitGeometricCircle(const double* points, int32_t count, double* centre, double* normal, double* radius,
                        double* deviation)
{
    // The count is signed, so this test also keeps a negative value from becoming a huge size in
    // the casts below.
    if (!points || count < 3)
        return Failed();
    if (QD_GetConfigConsole())
        platform::log("Regression d'un nuage de %u points en un cercle...\n", unsigned(count));
    const Cloud cloud(points, size_t(count));
    CQD_Circle circle;
    double residual = 0;
    // The order matters: the plain regression gives the circle from which the geometric one
    // starts.
    if (!circle.Regression(cloud.span()) || !circle.GeometricRegression(cloud.span(), &residual))
        return Failed();
    CQD_Vector n = circle.normal;
    const double r = n.Norm();
    n.Normalize();
    Put(centre, circle.point);
    Put(normal, n);
    Put(radius, r);
    Put(deviation, residual);
    return true;
}

bool FitCylinder(const double* points, int32_t count, double* axisPoint, double* axisDirection, double* length,
                 double* radius, double* residual)
{
    if (!points || count < 2)
        return Failed();
    if (QD_GetConfigConsole())
        platform::log("Regression d'un nuage de %u points en un cylindre...\n", unsigned(count));
    // The list is created with its `count` elements already in place, and the loop fills them in
    // through GetAt.
    CQD_ListPoint list(size_t(count), true);
    for (int32_t i = 0; i < count; ++i) {
        CQD_Point* p = list.GetAt(size_t(i));
        p->x = points[3 * i], p->y = points[3 * i + 1], p->z = points[3 * i + 2];
    }
    CQD_Cone cone;
    double sigma = 0;
    // The kernel's fit tries the principal-axis and normal-based starts where the random-pair estimate
    // misses (slender shafts) and reports no cylinder rather than a wrong one.
    if (!cone.CylindricRegression(&list, &sigma) || !cone.cylinder)
        return Failed();
    CQD_Vector u = cone.direction;
    u.Normalize();
    Put(axisPoint, cone.origin);
    Put(axisDirection, u);
    Put(length, cone.length);
    Put(radius, cone.largeDiameter / 2);
    Put(residual, sigma);
    return true;
}

bool FitMiniball(const double* points, int32_t count, double* centre, double* radius)
{
    if (!points || count <= 0)
        return Failed();
    if (QD_GetConfigConsole())
        platform::log("Regression d'un nuage de %u points en une Miniball...\n", unsigned(count));
    const Cloud cloud(points, size_t(count));
    CQD_Sphere ball;
    // The ball is computed from all the points, without any rejection, so a single stray point
    // enlarges it.
    if (!ball.MinimumEnclosingBall(cloud.span()))
        return Failed();
    Put(centre, ball);
    Put(radius, ball.radius);
    return true;
}

bool FitPoint(const double* points, int32_t count, double* point, double* sigma)
{
    if (!points || count <= 0)
        return Failed();
    if (QD_GetConfigConsole())
        platform::log("Regression d'un nuage de %u points en 1 point...\n", unsigned(count));
    double m[3] = {0, 0, 0};
    for (int32_t i = 0; i < count; ++i)
        for (int a = 0; a < 3; ++a)
            m[a] += points[3 * i + a];
    for (double& v : m)
        v /= double(count);
    double sum = 0;
    for (int32_t i = 0; i < count; ++i)
        for (int a = 0; a < 3; ++a)
            sum += (points[3 * i + a] - m[a]) * (points[3 * i + a] - m[a]);
    Put(point, CQD_Point(m[0], m[1], m[2]));
    // One deviation for all three axes together: (0,0,0) and (2,0,0) have their mean at (1,0,0), a
    // sum of 2 and a sigma of sqrt(2 / 1), about 1.41. A single point gives 0.
    Put(sigma, count > 1 ? std::sqrt(sum / double(count - 1)) : 0.0);
    return true;
}

bool FitOblongHole(const double* points, int32_t count, double* firstCentre, double* secondCentre, double* normal,
                   double* centreDistance, double* radius, double* residual)
{
    // Six points is the least that can give each of the two end circles its three.
    if (!points || count < 6)
        return Failed();
    if (QD_GetConfigConsole())
        platform::log("Regression d'un nuage de %u points en un trou oblong...\n", unsigned(count));
    const Cloud cloud(points, size_t(count));
    CQD_Plane plane;
    if (!plane.Regression(cloud.span()))
        return Failed();
    // The points are flattened onto the fitted plane, so the axis, the end circles and the
    // residual are all worked out within that plane.
    std::vector<CQD_Point> flat;
    for (const CQD_Point& p : cloud.points)
        flat.push_back(plane.Projection(p));
    // Pointers are collected in a second loop because `flat` may move its elements while it grows.
    std::vector<const CQD_Point*> all;
    for (const CQD_Point& p : flat)
        all.push_back(&p);
    CQD_Line line;
    if (!line.Regression(CQD_PointSpan(all.data(), all.size())))
        return Failed();
    CQD_Vector u = line.direction;
    u.Normalize();
    // The two ends of the hole along its long axis: the line's origin, and the point one line
    // length further on.
    const CQD_Point e1 = line.origin;
    const CQD_Point e2(e1.x + u.x * line.length, e1.y + u.y * line.length, e1.z + u.z * line.length);
    const CQD_Line through(e1, e2);
    // The largest distance from the long axis, which is about half the width of the hole.
    double r = 0;
    for (const CQD_Point& p : flat)
        r = std::max(r, p.DistanceToLine(through));
    // For a hole 10 wide, r is 5 and the threshold 4.5. Points on the straight sides lie 5 from
    // the axis, so they are out of reach of both ends and only arc points are collected.
    const double threshold = 0.9 * r;
    std::vector<const CQD_Point*> a, b;
    for (const CQD_Point& p : flat) {
        // A point within reach of both ends goes to the first one only, so no point is used in
        // both circles.
        if (p.Distance(e1) <= threshold)
            a.push_back(&p);
        else if (p.Distance(e2) <= threshold)
            b.push_back(&p);
    }
    CQD_Circle ca, cb;
    if (a.size() < 3 || b.size() < 3 || !ca.Regression(CQD_PointSpan(a.data(), a.size())) ||
        !cb.Regression(CQD_PointSpan(b.data(), b.size())))
        return Failed();
    const CQD_Point c1 = ca.point, c2 = cb.point;
    const double rr = (ca.GetRadius() + cb.GetRadius()) / 2;
    const double along = c1.Distance(c2);
    // Distance of a point to the segment between the centres.
    const auto toSegment = [&](const CQD_Point& p) {
        // Coincident centres leave no direction to project on, and the division below would be by
        // zero.
        if (along <= 0)
            return p.Distance(c1);
        // A length in millimetres from c1, not a fraction, hence the comparison with `along`. With
        // centres 20 apart, t = -3 measures to c1, t = 25 to c2, and t = 8 to the line between
        // them.
        const double t = ((p.x - c1.x) * (c2.x - c1.x) + (p.y - c1.y) * (c2.y - c1.y) + (p.z - c1.z) * (c2.z - c1.z)) / along;
        if (t <= 0)
            return p.Distance(c1);
        if (t >= along)
            return p.Distance(c2);
        return p.DistanceToLine(CQD_Line(c1, c2));
    };
    // Compares each flattened point with an outline of radius rr around the segment. The result is
    // the root mean square over all points, including those that took no part in the circles.
    double sum = 0;
    for (const CQD_Point& p : flat)
        sum += (rr - toSegment(p)) * (rr - toSegment(p));
    CQD_Vector n = plane.normal;
    n.Normalize();
    Put(firstCentre, c1);
    Put(secondCentre, c2);
    Put(normal, n);
    Put(centreDistance, along);
    Put(radius, rr);
    Put(residual, std::sqrt(sum / double(flat.size())));
    return true;
}

bool ChordalFilter(const double* points, int32_t count, float chordTolerance, float gapDistance, double** out,
                   uint32_t* outCount)
{
    // Written as !(x > 0) so that a NaN tolerance or gap is refused as well.
    if (count <= 0 || !(chordTolerance > 0) || !(gapDistance > 0) || !points || !out || !outCount) {
        setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    *outCount = 0;
    CQD_ListPoint list(size_t(count), true);
    for (int32_t i = 0; i < count; ++i) {
        CQD_Point* p = list.GetAt(size_t(i));
        p->x = points[3 * i], p->y = points[3 * i + 1], p->z = points[3 * i + 2];
    }
    std::vector<bool> passed;
    list.MarkGaps(gapDistance, passed);
    std::vector<uint32_t> kept;
    // When the first point is not marked as passed, nothing is kept and the call still succeeds
    // with a count of 0.
    if (!passed.empty() && passed[0])
        list.ChordalFilter(chordTolerance, 10000000.0, kept);
    // Room for at least one triple is requested, so an empty result still hands out an array the
    // caller can free.
    auto* array = static_cast<double*>(CQDToolkitApp::AllocateClientBuffer(std::max<size_t>(1, kept.size()) * 3 * sizeof(double)));
    if (!array) {
        setLastError(QD_ERR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // `kept` holds indices, so the output repeats the caller's own doubles exactly.
    for (size_t i = 0; i < kept.size(); ++i)
        std::memcpy(array + 3 * i, points + 3 * size_t(kept[i]), 3 * sizeof(double));
    *out = array;
    *outCount = uint32_t(kept.size());
    return true;
}

} // namespace core
