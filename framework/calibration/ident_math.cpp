// Z-X-Z rotations with their derivatives, the pose matrix, and the small linear solvers of the identification.
#include "framework/calibration/ident_math.h"

#include "framework/geometry/cmatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// Provides the rotation arithmetic and two dense solvers. The pose matrix and the derivatives both
// build on EulerRotation, so its angle order and row-major layout bind them all; a change of
// convention must be made in the derivatives too. SolveLinearSystem accepts singular input and
// still answers, while SolveNormalSystem refuses it and reports false. Both work on a local copy
// and leave a and b as they were.
void EulerRotation(double a, double b, double c, double R[9])
{
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    R[0] = ca * cc - sa * cb * sc, R[1] = -ca * sc - sa * cb * cc, R[2] = sa * sb;
    R[3] = sa * cc + ca * cb * sc, R[4] = ca * cb * cc - sa * sc, R[5] = -ca * sb;
    R[6] = sb * sc, R[7] = sb * cc, R[8] = cb;
}

void EulerRotationWithDerivatives(double a, double b, double c, double R[9], double dR[3][9])
{
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    EulerRotation(a, b, c, R);
    // d/da
    double* d = dR[0];
    // Turning about the outer axis only mixes the first two rows: this row is minus the second row
    // of R, and the next is the first row of R.
    d[0] = -sa * cc - ca * cb * sc, d[1] = sa * sc - ca * cb * cc, d[2] = ca * sb;
    d[3] = ca * cc - sa * cb * sc, d[4] = -sa * cb * cc - ca * sc, d[5] = sa * sb;
    d[6] = 0, d[7] = 0, d[8] = 0;
    // d/db
    d = dR[1];
    d[0] = sa * sb * sc, d[1] = sa * sb * cc, d[2] = sa * cb;
    d[3] = -ca * sb * sc, d[4] = -ca * sb * cc, d[5] = -ca * cb;
    d[6] = cb * sc, d[7] = cb * cc, d[8] = -sb;
    // d/dc
    d = dR[2];
    // Here the columns mix instead: the first is the second column of R, the second is minus the
    // first. At b = 0 these derivatives equal those for a, so a and c cannot be told apart there.
    d[0] = -ca * sc - sa * cb * cc, d[1] = -ca * cc + sa * cb * sc, d[2] = 0;
    d[3] = -sa * sc + ca * cb * cc, d[4] = -ca * cb * sc - sa * cc, d[5] = 0;
    d[6] = sb * cc, d[7] = -sb * sc, d[8] = 0;
}

CMatrix PoseVectorToMatrix(const double pose[6])
{
    double R[9];
    EulerRotation(pose[3], pose[4], pose[5], R);
    CMatrix m(4, 4);
    for (int row = 0; row < 3; ++row) {
        // SetAt takes the column first, while R is indexed by row first.
        for (int column = 0; column < 3; ++column)
            m.SetAt(column, row, R[row * 3 + column]);
        m.SetAt(3, row, pose[row]);
    }
    m.SetAt(3, 3, 1);
    return m;
}

double WrapAngle(double angle)
{
    constexpr double pi = std::numbers::pi, turn = 2 * std::numbers::pi;
    // Far-off angles in one step (the loops below would take forever); near ones turn by turn.
    if (std::fabs(angle) > 64 * pi)
        angle = std::remainder(angle, turn);
    // For example, 4 becomes about -2.283. Both loops let NaN through, and an infinite angle has
    // already become NaN in the remainder.
    while (angle > pi)
        angle -= turn;
    while (angle < -pi)
        angle += turn;
    return angle;
}

namespace {

// Scales a row by a power of two so that its largest entry lies in [0.5, 1): exact, so it changes no
// digit of the result, only keeps the division-free elimination from overflowing.
void NormaliseRow(double* row, int length)
{
    double largest = 0;
    for (int i = 0; i < length; ++i)
        largest = std::max(largest, std::fabs(row[i]));
    // An all-zero row has no scale to take out, and an infinite entry cannot be scaled into range.
    // NaN entries do not affect the maximum.
    if (largest == 0 || !std::isfinite(largest))
        return;
    int exponent;
    // A largest entry of 6 is 0.75 times 2 to the 3, so the row is divided by 8.
    std::frexp(largest, &exponent);
    for (int i = 0; i < length; ++i)
        row[i] = std::ldexp(row[i], -exponent);
}

} // namespace

void SolveLinearSystem(int n, const double* a, const double* b, double* x)
{
    if (n <= 0)
        return;
    const int width = n + 1;
    std::vector<double> t(size_t(n) * size_t(width));
    for (int r = 0; r < n; ++r) {
        std::copy(a + size_t(r) * size_t(n), a + size_t(r + 1) * size_t(n), t.begin() + size_t(r) * size_t(width));
        // The right-hand side sits in the last column, so scaling and swapping a row keep its
        // equation intact.
        t[size_t(r) * size_t(width) + size_t(n)] = b[r];
        NormaliseRow(&t[size_t(r) * size_t(width)], width);
    }
    auto at = [&](int r, int c) -> double& { return t[size_t(r) * size_t(width) + size_t(c)]; };
    for (int l = 0; l < n; ++l) {
        if (at(l, l) == 0) {
            for (int r = l + 1; r < n; ++r) {
                if (at(r, l) != 0) {
                    std::swap_ranges(&at(l, 0), &at(l, 0) + width, &at(r, 0));
                    break;
                }
            }
        }
        const double pivot = at(l, l);
        for (int r = l + 1; r < n; ++r) {
            // Saved first because the loop overwrites this element. With pivot row (2, 1) and
            // lower row (3, 5), the result is (0, 7).
            const double entry = at(r, l);
            for (int c = 0; c < width; ++c)
                at(r, c) = pivot * at(r, c) - entry * at(l, c);
            NormaliseRow(&at(r, 0), width);
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        x[r] = 0;
        int first = -1;
        for (int c = 0; c < n; ++c) {
            if (std::fabs(at(r, c)) >= 1e-100) {
                first = c;
                break;
            }
        }
        // A row without usable coefficients leaves its unknown at 0.
        if (first < 0)
            continue;
        double sum = at(r, n);
        for (int c = first + 1; c < n; ++c)
            sum -= at(r, c) * x[c];
        // In a singular system the first usable column can lie right of the diagonal, so the row
        // then sets x[first] and not x[r].
        x[first] = sum / at(r, first);
    }
}

bool SolveNormalSystem(int n, const double* a, const double* b, double* x)
{
    constexpr int kMax = 16;
    if (n <= 0 || n > kMax)
        return false;
    double scale[kMax];
    for (int i = 0; i < n; ++i) {
        const double d = a[i * n + i];
        // Written as a negation so that NaN is refused as well.
        if (!(d > 0) || !std::isfinite(d))
            return false;
        // This turns the diagonal into ones: 4 gets the factor 0.5, and 4 * 0.5 * 0.5 = 1. The
        // pivot limit below is thus independent of the units of the unknowns.
        scale[i] = 1 / std::sqrt(d);
    }
    // Augmented, scaled system: D a D (D b).
    double t[kMax][kMax + 1];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            t[r][c] = a[r * n + c] * scale[r] * scale[c];
        t[r][n] = b[r] * scale[r];
    }
    for (int l = 0; l < n; ++l) {
        int best = l;
        for (int r = l + 1; r < n; ++r)
            if (std::fabs(t[r][l]) > std::fabs(t[best][l]))
                best = r;
        if (!(std::fabs(t[best][l]) > 1e-13))
            return false;
        // Swapping rows only reorders equations, so the unknowns keep their places.
        if (best != l)
            for (int c = 0; c <= n; ++c)
                std::swap(t[l][c], t[best][c]);
        const double inv = 1 / t[l][l];
        for (int c = l; c <= n; ++c)
            t[l][c] *= inv;
        // Rows above the pivot are cleared too, which makes back substitution unnecessary.
        for (int r = 0; r < n; ++r) {
            if (r == l || t[r][l] == 0)
                continue;
            const double f = t[r][l];
            for (int c = l; c <= n; ++c)
                t[r][c] -= f * t[l][c];
        }
    }
    for (int i = 0; i < n; ++i) {
        // The system was solved for x[i] / scale[i], so the factor is applied once more.
        x[i] = t[i][n] * scale[i];
        if (!std::isfinite(x[i]))
            return false;
    }
    return true;
}
