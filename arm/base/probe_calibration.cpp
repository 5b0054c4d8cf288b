// The pivot calibration of a touch probe: sphere fit for the start, then Gauss-Newton on tip and pivot.
#include "arm/base/probe_calibration.h"

#include "framework/geometry/qd_sphere.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace arm {

namespace {

constexpr int kCycles = 23;
// Distances below this (mm) are rounding, not an outlier or a worse fit: with exact poses every
// tip lies on the pivot to within it, and 1.5 times their mean distance would part them at random.
constexpr double kNegligible = 1e-4;

using System = std::array<std::array<double, 7>, 6>; // the normal matrix with the right-hand side

// Gaussian elimination with partial pivoting; false for a singular system.
bool Solve(System a, double x[6])
{
    for (int col = 0; col < 6; ++col) {
        int best = col;
        for (int r = col + 1; r < 6; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[best][col]))
                best = r;
        if (!(std::fabs(a[best][col]) > 1e-300))
            return false;
        std::swap(a[col], a[best]);
        for (int r = col + 1; r < 6; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < 7; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 5; r >= 0; --r) {
        double s = a[r][6];
        for (int c = r + 1; c < 6; ++c)
            s -= a[r][c] * x[c];
        x[r] = s / a[r][r];
    }
    return true;
}

double dot(const CQD_Point& a, const CQD_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

PivotResult CalibratePivot(const std::vector<CQD_Matrix>& poses)
{
    PivotResult result;
    std::vector<CQD_Point> positions;
    std::vector<const CQD_Point*> span;
    for (const CQD_Matrix& pose : poses)
        positions.emplace_back(pose.m[12], pose.m[13], pose.m[14]);
    for (const CQD_Point& p : positions)
        span.push_back(&p);
    CQD_Sphere sphere;
    if (!sphere.Regression(CQD_PointSpan(span.data(), span.size())))
        return result;
    const CQD_Point c0 = sphere.GetCenter();
    result.estimated = true;

    // First tip offset: the pivot seen from each pose's own frame, averaged.
    CQD_Point o(0, 0, 0);
    for (const CQD_Matrix& pose : poses) {
        CQD_Matrix inverse;
        inverse.RigidInverse(pose);
        const CQD_Point local = inverse * c0;
        o.x += local.x / double(poses.size());
        o.y += local.y / double(poses.size());
        o.z += local.z / double(poses.size());
    }
    // Positions about the first pivot; the pivot estimate starts at the origin.
    std::vector<CQD_Matrix> shifted;
    for (const CQD_Matrix& pose : poses) {
        CQD_Matrix m = pose;
        m.m[12] -= c0.x;
        m.m[13] -= c0.y;
        m.m[14] -= c0.z;
        shifted.push_back(m);
    }
    CQD_Point c(0, 0, 0);
    const size_t initial = shifted.size();
    bool ok = true;
    int cycles = 0;
    double firstMean = 0, lastMean = 0;
    for (int k = 0; k < kCycles && ok; ++k) {
        System system{};
        std::vector<CQD_Point> tips;
        double sum = 0;
        for (const CQD_Matrix& m : shifted) {
            const CQD_Point t = m * o;
            const CQD_Point d(t.x - c.x, t.y - c.y, t.z - c.z);
            const double r = std::sqrt(dot(d, d));
            tips.push_back(t);
            sum += r;
            if (!(r > 0))
                continue; // on the pivot: no direction to improve along
            const double J[6] = {dot(d, CQD_Point(m.m[0], m.m[1], m.m[2])) / r,
                                 dot(d, CQD_Point(m.m[4], m.m[5], m.m[6])) / r,
                                 dot(d, CQD_Point(m.m[8], m.m[9], m.m[10])) / r,
                                 -d.x / r,
                                 -d.y / r,
                                 -d.z / r};
            for (int i = 0; i < 6; ++i) {
                for (int j = 0; j < 6; ++j)
                    system[i][j] += J[i] * J[j];
                system[i][6] -= J[i] * r;
            }
        }
        const double mean = sum / double(shifted.size());
        platform::log("Cycle %d/%d: Compacity=%.3f (%d points)\n", k + 1, kCycles, mean, int(shifted.size()));
        if (k == 0)
            firstMean = mean;
        lastMean = mean;
        ++cycles;
        double step[6];
        if (!Solve(system, step)) {
            ok = false; // the poses do not turn enough to tell tip from pivot
            break;
        }
        o = CQD_Point(o.x + 0.25 * step[0], o.y + 0.25 * step[1], o.z + 0.25 * step[2]);
        c = CQD_Point(c.x + 0.25 * step[3], c.y + 0.25 * step[4], c.z + 0.25 * step[5]);
        if (k == 5 || k == 11 || k == 17) {
            std::vector<CQD_Matrix> kept;
            for (size_t i = 0; i < shifted.size(); ++i) {
                const CQD_Point d(tips[i].x - c.x, tips[i].y - c.y, tips[i].z - c.z);
                if (std::sqrt(dot(d, d)) <= std::max(1.5 * mean, kNegligible))
                    kept.push_back(shifted[i]);
            }
            shifted = std::move(kept);
        }
        if (shifted.size() < 2 || shifted.size() < initial / 2)
            ok = false;
    }
    if (cycles == kCycles && lastMean > firstMean + kNegligible)
        ok = false;
    result.tip = o;
    result.quality = lastMean;
    result.removed = 100.0 * double(initial - shifted.size()) / double(initial);
    result.ok = ok;
    platform::log("Probe calibration: (%.3f, %.3f, %.3f) => %s (%.3f)\n", o.x, o.y, o.z, ok ? "OK" : "BAD", lastMean);
    platform::log("Points removed: %.1f%%\n", result.removed);
    return result;
}

} // namespace arm
