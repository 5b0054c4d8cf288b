// Sphere fits: algebraic start refined by Gauss-Newton, and the minimum enclosing ball.
#include "framework/geometry/qd_sphere.h"
#include "platform/log.h"

#include "framework/geometry/enclosing_ball_solver.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_precision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Fits a sphere to points in two ways and moves a sphere by a matrix. Regression shifts the points
// to their centroid, solves a linear system through InvertNormalMatrix for a first centre and
// radius, stores them, then refines local copies in passes of Accumulate or its AVX2 form followed
// by solve4. The refined values replace the stored ones only on convergence, and the spread is
// measured about whichever sphere was kept. MinimumEnclosingBall hands its work to
// EnclosingBallSolver. Both fits return false before changing the sphere when they cannot start.
constexpr int kMaxPasses = 11;
// An absolute limit on how far each of the four right-hand sums may move between passes. They are
// sums over all points in coordinate units, so it scales with neither the point count nor the size
// of the sphere.
constexpr double kConvergence = 1e-5;

// The Gauss-Newton normal equations of one pass, summed point by point in order.
struct NormalSums {
    double n00 = 0, n01 = 0, n02 = 0, n03 = 0, n11 = 0, n12 = 0, n13 = 0, n22 = 0, n23 = 0;
    double g0 = 0, g1 = 0, g2 = 0, g3 = 0;
    // (ux, uy, uz) is the unit vector from the centre to the point and res its distance beyond the
    // radius. The residual falls by u per unit of centre movement and by 1 per unit of radius, so
    // the sums of u * res and res give a step that is added, not subtracted. The missing n33 is
    // the point count, which Regression fills in.
    void Add(double ux, double uy, double uz, double res)
    {
        n00 += ux * ux, n01 += ux * uy, n02 += ux * uz, n03 += ux;
        n11 += uy * uy, n12 += uy * uz, n13 += uy;
        n22 += uz * uz, n23 += uz;
        g0 += ux * res, g1 += uy * res, g2 += uz * res, g3 += res;
    }
};

// Handles the half-open range from..to, so it serves both as the full scalar pass and as the tail
// of the AVX2 pass.
void Accumulate(const double* xs, const double* ys, const double* zs, size_t from, size_t to, double ox, double oy,
                double oz, double r, NormalSums& sums)
{
    for (size_t i = from; i < to; ++i) {
        const double dx = xs[i] - ox, dy = ys[i] - oy, dz = zs[i] - oz;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A point exactly at the centre gives 0 times infinity, a NaN that spreads through the
        // sums; Regression then never sees a steady pass and keeps its algebraic start.
        const double res = d - r, k = 1 / d;
        sums.Add(dx * k, dy * k, dz * k, res);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
bool UseAvx2()
{
    // The processor is asked once and the answer kept. AccumulateAvx2 may run only when this is
    // true, since its instructions are illegal on a processor without AVX2.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// Four points at a time for the square roots, divisions and products, each lane the same IEEE
// operations as the scalar form (no fused multiply-add in this target); the sums still taken point
// by point in order, so the bits are those of Accumulate.
__attribute__((target("avx2"))) void AccumulateAvx2(const double* xs, const double* ys, const double* zs, size_t n,
                                                   double ox, double oy, double oz, double r, NormalSums& sums)
{
    const __m256d vx = _mm256_set1_pd(ox), vy = _mm256_set1_pd(oy), vz = _mm256_set1_pd(oz);
    const __m256d vr = _mm256_set1_pd(r), one = _mm256_set1_pd(1.0);
    size_t i = 0;
    // The aligned stores below need this 32-byte alignment; the inputs come from vectors, which do
    // not promise it, hence the unaligned loads.
    alignas(32) double u[4][4]; // ux, uy, uz, res of four points
    for (; i + 4 <= n; i += 4) {
        const __m256d dx = _mm256_sub_pd(_mm256_loadu_pd(xs + i), vx);
        const __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(ys + i), vy);
        const __m256d dz = _mm256_sub_pd(_mm256_loadu_pd(zs + i), vz);
        const __m256d d = _mm256_sqrt_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz)));
        const __m256d k = _mm256_div_pd(one, d);
        _mm256_store_pd(u[0], _mm256_mul_pd(dx, k));
        _mm256_store_pd(u[1], _mm256_mul_pd(dy, k));
        _mm256_store_pd(u[2], _mm256_mul_pd(dz, k));
        _mm256_store_pd(u[3], _mm256_sub_pd(d, vr));
        for (int lane = 0; lane < 4; ++lane)
            sums.Add(u[0][lane], u[1][lane], u[2][lane], u[3][lane]);
    }
    // The remaining zero to three points: with n = 10 the loop stops at i = 8 and this takes
    // points 8 and 9.
    Accumulate(xs, ys, zs, i, n, ox, oy, oz, r, sums);
}
#else
bool UseAvx2() { return false; }
void AccumulateAvx2(const double*, const double*, const double*, size_t, double, double, double, double, NormalSums&) {}
#endif

// N delta = g for a symmetric 4x4 N by the adjugate over the determinant.
void solve4(const double n[4][4], const double g[4], double delta[4])
{
    const double* a = &n[0][0];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expansion along the first row, reusing the cofactors already in the first column of inv. The
    // determinant is not tested: a zero one gives infinite or NaN steps, which Regression refuses
    // through its convergence and isfinite tests.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    for (int i = 0; i < 4; ++i) {
        double s = 0;
        for (int j = 0; j < 4; ++j)
            s += inv[4 * i + j] * g[j];
        delta[i] = s / det;
    }
}

} // namespace

// Position of element (i, j) in the upper triangle stored row by row, with rows of 4, 3, 2 and 1
// entries. The swap makes the order of the indices irrelevant: (3, 2) becomes (2, 3), skips 4 + 3
// entries and adds 1, giving 8.
int CQD_Sphere::PackedIndex4(int i, int j)
{
    if (i > j)
        std::swap(i, j);
    int index = 0;
    for (int r = 0; r < i; ++r)
        index += 4 - r;
    return index + j - i;
}

// Factors the matrix as L D L^T with a unit diagonal in L, inverts L, then forms the inverse from
// L^-1 and D. No square root is taken, and inverse is not written on failure.
bool CQD_Sphere::InvertNormalMatrix(const double packed[10], double inverse[10])
{
    double l[4][4] = {}, d[4] = {};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < i; ++j) {
            double s = packed[PackedIndex4(j, i)];
            for (int k = 0; k < j; ++k)
                s -= l[i][k] * l[j][k] * d[k];
            l[i][j] = s / d[j];
        }
        double s = packed[PackedIndex4(i, i)];
        for (int j = 0; j < i; ++j)
            s -= l[i][j] * l[i][j] * d[j];
        d[i] = s;
        // The test is absolute. In Regression the pivots come from mean squares of coordinates, so
        // coplanar points fail here, as do points whose remaining mean square in some direction is
        // below the zero tolerance: at 1e-6, an extent of about 0.001.
        if (CQD_Precision::IsZero(d[i]))
            return false;
        l[i][i] = 1;
    }
    double li[4][4] = {};
    for (int i = 0; i < 4; ++i)
        li[i][i] = 1;
    // Rows go downwards because row i of the inverse is built from the finished rows above it.
    for (int i = 1; i < 4; ++i)
        for (int j = 0; j < i; ++j) {
            double s = 0;
            for (int k = j; k < i; ++k)
                s += l[i][k] * li[k][j];
            li[i][j] = -s / l[i][i];
        }
    for (int i = 0; i < 4; ++i)
        for (int j = i; j < 4; ++j) {
            double s = 0;
            // Starts at j because li is lower triangular and li[k][j] is 0 for k < j.
            for (int k = j; k < 4; ++k)
                s += li[k][i] * li[k][j] / d[k];
            inverse[PackedIndex4(i, j)] = s;
        }
    return true;
}

bool CQD_Sphere::Regression(CQD_PointSpan points, double* sigma)
{
    const size_t n = points.size();
    if (n < 4)
        return false;
    CQD_Point g;
    g.Barycenter(points);
    // Coordinates about the centroid, kept contiguous for the passes that follow.
    std::vector<double> xs(n), ys(n), zs(n);
    // m holds the packed upper triangle of the products of (x, y, z, 1), v the products with the
    // squared length s. A point on the sphere with centre c satisfies c.p + t = s / 2, where t =
    // (r^2 - |c|^2) / 2, so the unknowns are the centre and t.
    double m[10] = {}, v[4] = {};
    for (size_t i = 0; i < n; ++i) {
        const CQD_Point* p = points[i];
        const double x = p->x - g.x, y = p->y - g.y, z = p->z - g.z;
        xs[i] = x, ys[i] = y, zs[i] = z;
        const double s = x * x + y * y + z * z;
        m[0] += x * x, m[1] += x * y, m[2] += x * z, m[3] += x;
        m[4] += y * y, m[5] += y * z, m[6] += y;
        m[7] += z * z, m[8] += z;
        v[0] += s * x, v[1] += s * y, v[2] += s * z, v[3] += s;
    }
    const double inv = 1.0 / double(n);
    for (double& e : m)
        e *= inv;
    // The mean of the constant 1 * 1, set directly since the loop does not sum it.
    m[9] = 1;
    for (double& e : v)
        e *= 0.5 * inv;
    double mi[10];
    if (!InvertNormalMatrix(m, mi))
        return false;
    double sol[4];
    for (int i = 0; i < 4; ++i) {
        double s = 0;
        for (int j = 0; j < 4; ++j)
            s += mi[PackedIndex4(i, j)] * v[j];
        sol[i] = s;
    }
    double ox = sol[0], oy = sol[1], oz = sol[2];
    // Undoes the substitution for t: r^2 = |c|^2 + 2t, with the centre still relative to the
    // centroid.
    double r = std::sqrt(ox * ox + oy * oy + oz * oz + 2 * sol[3]);
    // Stored before refining, so this result stands if the passes below do not converge.
    x = g.x + ox;
    y = g.y + oy;
    z = g.z + oz;
    radius = r;

    // Gauss-Newton on the point-to-surface distances.
    bool converged = false;
    double previous[4] = {};
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        NormalSums sums;
        if (UseAvx2())
            AccumulateAvx2(xs.data(), ys.data(), zs.data(), n, ox, oy, oz, r, sums);
        else
            Accumulate(xs.data(), ys.data(), zs.data(), 0, n, ox, oy, oz, r, sums);
        const double n00 = sums.n00, n01 = sums.n01, n02 = sums.n02, n03 = sums.n03, n11 = sums.n11,
                     n12 = sums.n12, n13 = sums.n13, n22 = sums.n22, n23 = sums.n23;
        const double g0 = sums.g0, g1 = sums.g1, g2 = sums.g2, g3 = sums.g3;
        const double nm[4][4] = {{n00, n01, n02, n03}, {n01, n11, n12, n13}, {n02, n12, n22, n23},
                                 {n03, n13, n23, double(n)}};
        const double gv[4] = {g0, g1, g2, g3};
        double delta[4];
        solve4(nm, gv, delta);
        // The first pass has only the initial zeros to compare with, so it cannot count as steady.
        // A NaN makes each comparison false, which also rules out convergence.
        const bool steady = pass > 1 && std::fabs(gv[0] - previous[0]) < kConvergence &&
                            std::fabs(gv[1] - previous[1]) < kConvergence &&
                            std::fabs(gv[2] - previous[2]) < kConvergence && std::fabs(gv[3] - previous[3]) < kConvergence;
        for (int i = 0; i < 4; ++i)
            previous[i] = gv[i];
        ox += delta[0];
        oy += delta[1];
        oz += delta[2];
        r += delta[3];
        // The last pass leaves before the steady test, so convergence has to show by pass 10. On a
        // steady pass the step just computed has already been added.
        if (pass == kMaxPasses)
            break;
        if (steady) {
            converged = true;
            break;
        }
    }
    // A steady pass can still have taken an infinite or NaN step from a singular system, so the
    // values are tested before they replace the algebraic ones.
    if (converged && std::isfinite(ox) && std::isfinite(oy) && std::isfinite(oz) && std::isfinite(r)) {
        x = g.x + ox;
        y = g.y + oy;
        z = g.z + oz;
        radius = r;
        platform::log("Sphere optimisee.\n");
    } else {
        platform::log("Optimisation sphere impossible.\n");
    }

    // The spread of the distances about their mean, in one pass: the sums are taken about
    // the radius, which the mean lies close to, so that nothing cancels.
    const double cx = x - g.x, cy = y - g.y, cz = z - g.z;
    double sum = 0, sumSquares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = xs[i] - cx, dy = ys[i] - cy, dz = zs[i] - cz;
        const double e = std::sqrt(dx * dx + dy * dy + dz * dz) - radius;
        sum += e;
        sumSquares += e * e;
    }
    // Residuals 0.1, 0.3, 0.1, 0.3 give sum 0.8 and sumSquares 0.2, so (0.2 - 0.16) / 3 and a
    // spread of about 0.115. The max stops rounding from putting a small negative number under the
    // root when all residuals agree.
    const double s = std::sqrt(std::max(0.0, (sumSquares - sum * sum / double(n)) / double(n - 1)));
    platform::log("Sphere XYZ=%lf,%lf,%lf; R=%lf; Sigma=%lf\n", x, y, z, radius, s);
    if (sigma)
        *sigma = s;
    return true;
}

bool CQD_Sphere::MinimumEnclosingBall(CQD_PointSpan points)
{
    if (points.empty())
        return false;
    // The solver takes one flat array, x, y, z per point, with the dimension 3 passed beside it.
    // The array is moved into the call and must not be used afterwards.
    std::vector<double> coordinates;
    coordinates.reserve(points.size() * 3);
    for (const CQD_Point* p : points) {
        coordinates.push_back(p->x);
        coordinates.push_back(p->y);
        coordinates.push_back(p->z);
    }
    const EnclosingBallSolver solver(3, std::move(coordinates));
    x = solver.Center()[0];
    y = solver.Center()[1];
    z = solver.Center()[2];
    radius = std::sqrt(solver.SquaredRadius());
    double suboptimality = 0;
    // Both figures go to the log only; they affect neither the stored ball nor the return value.
    const double error = solver.RelativeError(suboptimality);
    platform::log("Number of support points: %d\n", solver.SupportCount());
    platform::log("Relative error = %.3f ; Suboptimality = %.3f\n", error, suboptimality);
    return true;
}

CQD_Sphere CQD_Sphere::Transformed(const CQD_Matrix& m) const
{
    // The cast passes just the centre to the matrix product. The radius is copied as it is, so the
    // result is the image of the sphere only for a matrix that keeps lengths.
    return CQD_Sphere(m * static_cast<const CQD_Point&>(*this), radius);
}
