// Cone estimation: exact quadrics through nine spread samples, scored on a subset, best ones averaged.
#include "framework/geometry/cone_estimate.h"
#include "platform/log.h"

#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/small_solvers.h"
#include "platform/crt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace {

double dot(const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// Draws from 1 to n - 1, so index 0 never comes out; with n = 10 the remainder is 0 to 8 and the
// result 1 to 9. n must be at least 2, since n = 1 would divide by zero.
size_t drawIndex(size_t n)
{
    const uint64_t product = uint64_t(uint32_t(platform::rand())) * uint64_t(uint32_t(platform::rand()));
    return size_t(uint32_t(product) % uint64_t(n - 1)) + 1;
}

// A trial gives up after this many rejected draws: the cloud may hold fewer than nine spread points.
constexpr int kMaxDrawsPerTrial = 2000;

} // namespace

// Keeps the derived F, cosPsi and tanPsi in step with C, a and psi, so changes to the cone should
// go through here.
void ConeModel::Set(const double apex[3], const double axis[3], double halfAngle)
{
    for (int i = 0; i < 3; ++i) {
        C[i] = apex[i];
        a[i] = axis[i];
    }
    Normalize3(a);
    psi = halfAngle;
    // Needs the unit axis from the line above. F becomes the axis point nearest the origin, and
    // being perpendicular to a it lets SignedDistance project p with a single dot product.
    const double t = dot(C, a);
    for (int i = 0; i < 3; ++i)
        F[i] = C[i] - t * a[i];
    cosPsi = std::cos(psi);
    tanPsi = std::tan(psi);
}

// Compares the distance from the axis with the cone's radius at that height, then scales by cosPsi
// to measure perpendicular to the surface. With the apex at the origin, axis z and psi 45 degrees,
// (2, 0, 1) gives (2 - 1) * 0.707. The height enters as a root of squares, so both nappes count
// alike.
double ConeModel::SignedDistance(const double p[3]) const
{
    const double t = dot(p, a);
    double dAxis = 0, dApex = 0;
    for (int i = 0; i < 3; ++i) {
        const double q = F[i] + t * a[i];
        dAxis += (q - p[i]) * (q - p[i]);
        dApex += (q - C[i]) * (q - C[i]);
    }
    return (std::sqrt(dAxis) - std::sqrt(dApex) * tanPsi) * cosPsi;
}

// m must not be 0, or the mean is 0/0. The result is returned but not stored in the rms field.
double ConeModel::Rms(size_t m, const double* points)
{
    const double apex[3] = {C[0], C[1], C[2]}, axis[3] = {a[0], a[1], a[2]};
    Set(apex, axis, psi);
    double S = 0;
    for (size_t i = 0; i < m; ++i) {
        const double d = SignedDistance(points + 3 * i);
        S += d * d;
    }
    return std::sqrt(S / double(m));
}

// Nine points fix the ten quadric coefficients up to scale. The quadric's centre becomes the apex,
// and its eigenvectors and eigenvalues give the axis and the angle.
bool ConeModel::FitQuadric()
{
    std::fflush(stdout);
    double rows[10][9];
    for (int j = 0; j < 9; ++j) {
        const double x = samples[j][0], y = samples[j][1], z = samples[j][2];
        const double mono[10] = {x * x, y * y, z * z, y * z, x * z, x * y, x, y, z, 1};
        for (int i = 0; i < 10; ++i)
            rows[i][j] = mono[i];
    }
    double q[10];
    for (int i = 0; i < 10; ++i) {
        SquareMatrix minor(9, false);
        for (int r = 0, k = 0; r < 10; ++r)
            if (r != i)
                minor.Row(k++) = rows[r];
        if (!minor.LuDecompose()) {
            platform::log("Invalid matrix.\n");
            std::fflush(stdout);
            return false;
        }
        // Signed minors solve the nine equations: summing q[i] times monomial i at any sample
        // expands a 10x10 determinant with two equal columns, which is 0.
        q[i] = (i % 2 == 0 ? 1 : -1) * minor.LuDeterminant();
    }
    SquareMatrix S(3, true);
    // The quadric's second derivatives, hence the doubled squares; the indices follow the order of
    // mono, where 3, 4 and 5 are yz, xz and xy.
    const double s[3][3] = {{2 * q[0], q[5], q[4]}, {q[5], 2 * q[1], q[3]}, {q[4], q[3], 2 * q[2]}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            S.Row(i)[j] = s[i][j];
    if (!S.LuDecompose()) {
        platform::log("Singular matrix\n");
        std::fflush(stdout);
        return false;
    }
    // The gradient vanishes at the centre, so S c = -(q6, q7, q8). The constant q[9] is not used:
    // a hyperboloid yields its asymptotic cone.
    double c[3] = {-q[6], -q[7], -q[8]};
    S.LuSolve(c);

    double l[3], E[3][3];
    const double* sRows[3] = {s[0], s[1], s[2]};
    double* eRows[3] = {E[0], E[1], E[2]};
    SymmetricEigenDecompose(3, sRows, l, eRows);
    if (l[0] == 0 || l[1] == 0 || l[2] == 0)
        return false;
    // Eigenvalues of one sign belong to an ellipsoid or an empty set, which has no axis to pick.
    const bool allNonNegative = l[0] >= 0 && l[1] >= 0 && l[2] >= 0;
    const bool allNonPositive = l[0] <= 0 && l[1] <= 0 && l[2] <= 0;
    if (allNonNegative || allNonPositive)
        return false;
    int k = 0;
    // Finds the eigenvalue whose sign differs from the other two; for signs +, +, - the loop stops
    // at k = 2. The negated comparisons also stop on NaN, so k stays below 3.
    for (; k < 3; ++k)
        if (!(l[k] * l[(k + 1) % 3] > 0) && !(l[k] * l[(k + 2) % 3] > 0))
            break;
    const double la = l[(k + 1) % 3], lb = l[(k + 2) % 3];
    // On the cone, radius squared over height squared is -l[k] divided by the mean of la and lb.
    // For la = lb = 1 and l[k] = -3 the tangent is sqrt(3), so psi is 60 degrees.
    Set(c, E[k], std::atan(std::sqrt(-2 * l[k] / (la + lb))));
    // This is the squared ratio of the cross-section's semi-axes, so they may differ by a factor
    // of about 1.41 at most.
    const double ratio = la / lb;
    return ratio >= 0.5 && ratio <= 2;
}

void ConeModel::Print() const
{
    std::cout << "Center: " << C[0] << ' ' << C[1] << ' ' << C[2] << '\n';
    std::cout << "Axis  : " << a[0] << ' ' << a[1] << ' ' << a[2] << '\n';
    std::cout << "Psi   : " << psi << "\n\n";
    std::cout.flush();
}

void ConeEstimateCounts(float tolerance, size_t n, size_t& m, size_t& trials)
{
    // A tolerance of 0.25 gives s = 0.5, hence 64 scoring points (or n if smaller) and 512 trials.
    const float s = std::sqrt(tolerance);
    m = std::min(std::max<size_t>(size_t(s * 128.0f), 1), n);
    trials = std::max<size_t>(size_t(s * 1024.0f), 1);
}

double EstimateCone(ConeModel& out, size_t n, double* points, float tolerance)
{
    if (n < kConeMinimumPoints)
        return -1;
    size_t m = 0, T = 0;
    ConeEstimateCounts(tolerance, n, m, T);

    // Puts randomly drawn points in the first m places, because candidates are scored on that
    // prefix alone. Whole triples are swapped, so the cloud itself stays the same.
    for (size_t i = 0; i < m; ++i) {
        const size_t j = drawIndex(n);
        for (int k = 0; k < 3; ++k)
            std::swap(points[3 * i + k], points[3 * j + k]);
    }

    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], points[3 * i + k]);
            hi[k] = std::max(hi[k], points[3 * i + k]);
        }
    const double diag[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    // Least distance between two samples of a trial: a box diagonal of 60 asks for 1. Close
    // samples would give nearly equal columns and an ill-conditioned fit.
    const double L = std::sqrt(dot(diag, diag)) / 60;

    std::vector<ConeModel> candidates;
    for (size_t trial = 0; trial < T; ++trial) {
        ConeModel cand;
        int accepted = 0, draws = 0;
        while (accepted < 9 && draws < kMaxDrawsPerTrial) {
            ++draws;
            const double* p = points + 3 * drawIndex(n);
            bool spread = true;
            for (int k = 0; k < accepted && spread; ++k) {
                const double d[3] = {p[0] - cand.samples[k][0], p[1] - cand.samples[k][1],
                                     p[2] - cand.samples[k][2]};
                spread = std::sqrt(dot(d, d)) >= L;
            }
            if (!spread)
                continue;
            for (int k = 0; k < 3; ++k)
                cand.samples[accepted][k] = p[k];
            ++accepted;
        }
        if (accepted == 9 && cand.FitQuadric())
            candidates.push_back(cand);
    }
    if (candidates.empty())
        return -1;

    for (ConeModel& c : candidates)
        c.rms = c.Rms(m, points);
    // NaN scores sort last, so a degenerate candidate never becomes the best one.
    std::sort(candidates.begin(), candidates.end(), [](const ConeModel& x, const ConeModel& y) {
        // With a plain < a NaN would be equivalent to every score, which breaks the strict weak
        // ordering std::sort requires.
        if (std::isnan(x.rms) || std::isnan(y.rms))
            return !std::isnan(x.rms) && std::isnan(y.rms);
        return x.rms < y.rms;
    });
    const ConeModel& B = candidates.front();
    if (!std::isfinite(B.rms))
        return -1;
    // The best fiftieth: 500 candidates keep 10, fewer than 50 keep none.
    const size_t kept = candidates.size() / 50;
    // A best score of 0 must not reach the weights, where it would divide 0 by 0.
    if (B.rms == 0 || kept == 0) {
        // Too few candidates to average: the best one stands.
        out.Set(B.C, B.a, B.psi);
    } else {
        double C[3] = {0, 0, 0}, a[3] = {0, 0, 0}, psi = 0, wsum = 0;
        for (size_t j = 0; j < kept; ++j) {
            const ConeModel& c = candidates[j];
            const double ratio = B.rms / c.rms;
            // A candidate with twice the best RMS weighs a quarter as much as the best.
            const double w = ratio * ratio;
            for (int k = 0; k < 3; ++k) {
                C[k] += w * c.C[k];
                a[k] += w * c.a[k];
            }
            psi += w * c.psi;
            wsum += w;
        }
        for (int k = 0; k < 3; ++k) {
            C[k] /= wsum;
            // The sign flip leaves the cone unchanged, since both nappes count.
            a[k] = -a[k] / wsum;
        }
        psi /= wsum;
        Normalize3(a);
        out.Set(C, a, psi);
        const double averaged = out.Rms(m, points);
        // Both scores use the same m points. The negated test also falls back to the best
        // candidate when the average gives NaN.
        if (!(averaged <= B.rms)) {
            platform::log("Average failed\n");
            out.Set(B.C, B.a, B.psi);
        }
    }
    // Taken over the whole cloud, so it can exceed the subset score that chose the cone.
    return out.Rms(n, points);
}

double UniformRandom(double lo, double hi) { return platform::rand() / 32767.0 * (hi - lo) + lo; }

// The result lies between 0 and 2 * level with mean level / 2, so noise only pushes coordinates
// upward. Level 0 returns before dividing by zero and uses no random draws.
double NoiseSample(double level)
{
    if (level == 0)
        return 0;
    const double u = UniformRandom(0, 2 * level);
    return u * UniformRandom(0, 2 * level) / (2 * level);
}

bool GenerateConeCloud(ConeModel& out, int n, std::vector<double>& points, double noise, int seed)
{
    if (n <= 8) {
        std::cerr << "Invalid npoints value: " << n << " Must be >= 9\n";
        return false;
    }
    if (noise < 0 || noise > 1) {
        std::cerr << "Invalid noise: " << noise << " Must be >0 and < 1\n";
        return false;
    }
    points.assign(size_t(n) * 3, 0.0);
    std::vector<double> noiseVec(size_t(n) * 3, 0.0);
    platform::srand(unsigned(seed));
    double apex[3], axis[3];
    // The order of the draws is part of the result: moving any of them changes the cloud a seed
    // produces.
    apex[2] = UniformRandom(-10, 10);
    apex[1] = UniformRandom(-10, 10);
    apex[0] = UniformRandom(-10, 10);
    axis[2] = UniformRandom(-1, 1);
    axis[1] = UniformRandom(-1, 1);
    axis[0] = UniformRandom(-1, 1);
    Normalize3(axis);
    // The upper bound is pi/2 - 0.3, which keeps the cone as far from flat as from needle-thin.
    const double psi = UniformRandom(0.3, 1.2707963267948965);
    out.Set(apex, axis, psi);
    const double h0 = UniformRandom(0.01, 0.1);
    const double S = UniformRandom(0.2, 10);
    UniformRandom(-1.5, 1.5); // drawn and discarded, which keeps the sequence of later draws
    const double g = std::exp(UniformRandom(-1.5, 1.5));
    const double rot = UniformRandom(0, 2.541592653589793);
    std::vector<double> us(static_cast<size_t>(n)), vs(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        us[i] = UniformRandom(0, 1);
        vs[i] = UniformRandom(0, 1);
        for (int k = 0; k < 3; ++k)
            noiseVec[3 * i + k] = NoiseSample(noise);
    }
    const double* A = out.a;
    // T must not be parallel to A or the cross products vanish. If A[0] is nonzero A cannot lie
    // along y, otherwise it cannot lie along x, so adding that unit vector is enough.
    double T[3] = {A[0], A[1], A[2]};
    if (A[0] != 0)
        T[1] += 1;
    else
        T[0] += 1;
    auto cross = [](const double u[3], const double v[3], double o[3]) {
        o[0] = u[1] * v[2] - u[2] * v[1];
        o[1] = u[2] * v[0] - u[0] * v[2];
        o[2] = u[0] * v[1] - u[1] * v[0];
    };
    double TA[3], e1[3], e2[3];
    cross(T, A, TA);
    cross(A, TA, e1);
    Normalize3(e1);
    cross(A, e1, e2);
    Normalize3(e2);
    for (size_t i = 0; i < size_t(n); ++i) {
        const double up = (std::sin(us[i] * 0.2 * 2 * M_PI) + 1) / 2;
        const double vp = (std::cos(g * vs[i] * 2 * M_PI) + 1) / 2;
        const double u = std::cos(rot) * up + std::sin(rot) * vp;
        const double v = std::cos(rot) * vp - std::sin(rot) * up;
        // Height along the axis is at least h0, so before noise the points lie on one nappe, clear
        // of the apex.
        const double h = std::fabs(v) * S + h0;
        const double R = h * out.tanPsi;
        const double t = 2 * M_PI * u;
        for (int k = 0; k < 3; ++k)
            points[3 * i + k] = out.C[k] + h * A[k] + R * std::cos(t) * e1[k] + R * std::sin(t) * e2[k] +
                                noiseVec[3 * i + k];
    }
    return true;
}

// Expects a unit axis and m equal to a x C, for which m x a is the axis point nearest the origin
// and q the projection of X onto the axis.
void ConeInwardNormal(const double C[3], const double a[3], double psi, const double m[3], const double X[3],
                      double out[3])
{
    double q[3];
    const double ax = dot(a, X);
    const double mxa[3] = {m[1] * a[2] - m[2] * a[1], m[2] * a[0] - m[0] * a[2], m[0] * a[1] - m[1] * a[0]};
    for (int k = 0; k < 3; ++k)
        q[k] = mxa[k] + ax * a[k];
    const double qx[3] = {q[0] - X[0], q[1] - X[1], q[2] - X[2]};
    const double qc[3] = {q[0] - C[0], q[1] - C[1], q[2] - C[2]};
    const double t = std::sqrt(dot(qx, qx)), v = std::sqrt(dot(qc, qc));
    // Going t * tan(psi) further from the apex than q reaches the point where the normal meets the
    // axis. For an apex at the origin, axis z, psi 45 degrees and X = (1, 0, 1), that is (0, 0,
    // 2), giving (-0.707, 0, 0.707). X must not be level with the apex, where v is 0.
    for (int k = 0; k < 3; ++k)
        out[k] = q[k] + qc[k] * std::tan(psi) * t / v - X[k];
    Normalize3(out);
}
