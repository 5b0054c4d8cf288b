// Small dense solvers of the fits: textbook variants with the constants the fits rely on.
#include "framework/geometry/small_solvers.h"

#include <cmath>
#include <utility>

// The arrays change meaning as the work proceeds: m_v holds the input and ends with the
// eigenvectors in its columns, m_d ends with the eigenvalues, and m_e is the off-diagonal that
// QLAlgorithm reduces to nothing. Call SetMatrix before each Decompose, since the reduction
// overwrites m_v.
SymmetricEigen::SymmetricEigen(int n)
    : m_n(n), m_v(size_t(n), std::vector<double>(size_t(n), 0.0)), m_d(size_t(n), 0.0), m_e(size_t(n), 0.0)
{
}

SymmetricEigen::~SymmetricEigen() = default;

// Both triangles must agree: the two- and three-row reductions read the upper one, reduceN the
// lower one.
void SymmetricEigen::SetMatrix(const double* const* a)
{
    for (int i = 0; i < m_n; ++i)
        for (int j = 0; j < m_n; ++j)
            m_v[i][j] = a[i][j];
}

// Two rows are tridiagonal as they stand, so the entries are copied and the vectors start from the
// identity.
void SymmetricEigen::reduce2()
{
    auto& a = m_v;
    m_d[0] = a[0][0];
    m_d[1] = a[1][1];
    m_e[0] = a[0][1];
    m_e[1] = 0;
    a = {{1, 0}, {0, 1}};
}

// One reflection of rows 1 and 2 removes a[0][2]. With a[0][1] = 3 and a[0][2] = 4 it gives h = 5,
// f = 0.6, g = 0.8, and the new off-diagonal is 5. What m_d[1] gains m_d[2] loses, so the trace is
// kept.
void SymmetricEigen::reduce3()
{
    auto& a = m_v;
    m_d[0] = a[0][0];
    m_e[2] = 0;
    // Already tridiagonal; leaving here also keeps h from being zero in the divisions below when
    // a[0][1] is zero too.
    if (a[0][2] == 0) {
        m_d[1] = a[1][1];
        m_d[2] = a[2][2];
        m_e[0] = a[0][1];
        m_e[1] = a[1][2];
        a = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        return;
    }
    const double h = std::sqrt(a[0][1] * a[0][1] + a[0][2] * a[0][2]);
    const double f = a[0][1] / h, g = a[0][2] / h;
    const double t = 2 * f * a[1][2] + (a[2][2] - a[1][1]) * g;
    m_d[1] = a[1][1] + t * g;
    m_d[2] = a[2][2] - t * g;
    m_e[0] = h;
    m_e[1] = a[1][2] - t * f;
    a = {{1, 0, 0}, {0, f, g}, {0, g, -f}};
}

// Householder reduction with row scaling; the transformations accumulate into the matrix.
void SymmetricEigen::reduceN()
{
    const int n = m_n;
    auto& V = m_v;
    auto& d = m_d;
    auto& e = m_e;
    for (int j = 0; j < n; ++j)
        d[j] = V[n - 1][j];
    // Works from the last row up. Each pass reflects row i so that nothing is left of its
    // subdiagonal entry; d carries the row being reduced and then the reflection vector.
    for (int i = n - 1; i > 0; --i) {
        double scale = 0, h = 0;
        for (int k = 0; k < i; ++k)
            scale += std::fabs(d[k]);
        // The row is already clear, so no reflection is made; h stays 0 and tells the accumulation
        // below to skip this step.
        if (scale == 0) {
            e[i] = d[i - 1];
            for (int j = 0; j < i; ++j) {
                d[j] = V[i - 1][j];
                V[i][j] = 0;
                V[j][i] = 0;
            }
        } else {
            for (int k = 0; k < i; ++k) {
                d[k] /= scale;
                h += d[k] * d[k];
            }
            double f = d[i - 1];
            double g = std::sqrt(h);
            // g takes the sign opposite to f so that f - g adds magnitudes and does not cancel.
            // For the row (3, 4), scale is 7, f = 4/7 and g = -5/7, so e[i] = -5 and d[i - 1] =
            // 9/7.
            if (f > 0)
                g = -g;
            e[i] = scale * g;
            h -= f * g;
            d[i - 1] = f - g;
            for (int j = 0; j < i; ++j)
                e[j] = 0;
            // Multiplies the remaining block by the reflection vector using its lower triangle
            // alone, and keeps the vector in column i for the accumulation.
            for (int j = 0; j < i; ++j) {
                f = d[j];
                V[j][i] = f;
                g = e[j] + V[j][j] * f;
                for (int k = j + 1; k <= i - 1; ++k) {
                    g += V[k][j] * d[k];
                    e[k] += V[k][j] * f;
                }
                e[j] = g;
            }
            f = 0;
            for (int j = 0; j < i; ++j) {
                e[j] /= h;
                f += e[j] * d[j];
            }
            const double hh = f / (h + h);
            for (int j = 0; j < i; ++j)
                e[j] -= hh * d[j];
            // Symmetric rank-two update of the lower triangle. Row i - 1 is loaded into d only
            // after its column is updated, ready for the next pass.
            for (int j = 0; j < i; ++j) {
                f = d[j];
                g = e[j];
                for (int k = j; k <= i - 1; ++k)
                    V[k][j] -= (f * e[k] + g * d[k]);
                d[j] = V[i - 1][j];
                V[i][j] = 0;
            }
        }
        d[i] = h;
    }
    // Multiplies the stored reflections together from the smallest block outwards. The reduced
    // diagonal is parked in the last row first, because V[i][i] is about to become 1.
    for (int i = 0; i < n - 1; ++i) {
        V[n - 1][i] = V[i][i];
        V[i][i] = 1;
        const double h = d[i + 1];
        if (h != 0) {
            for (int k = 0; k <= i; ++k)
                d[k] = V[k][i + 1] / h;
            for (int j = 0; j <= i; ++j) {
                double g = 0;
                for (int k = 0; k <= i; ++k)
                    g += V[k][i + 1] * V[k][j];
                for (int k = 0; k <= i; ++k)
                    V[k][j] -= g * d[k];
            }
        }
        for (int k = 0; k <= i; ++k)
            V[k][i + 1] = 0;
    }
    for (int j = 0; j < n; ++j) {
        d[j] = V[n - 1][j];
        V[n - 1][j] = 0;
    }
    V[n - 1][n - 1] = 1;
    // Entry i couples rows i and i + 1; the last entry is 0.
    for (int i = 1; i < n; ++i)
        e[i - 1] = e[i];
    e[n - 1] = 0;
}

// QL with implicit shifts. It needs e[i] to couple rows i and i + 1 and m_v to hold the
// reduction's transformation, which the rotations then turn into eigenvectors.
bool SymmetricEigen::QLAlgorithm()
{
    const int n = m_n;
    auto& d = m_d;
    auto& e = m_e;
    for (int l = 0; l < n; ++l) {
        int iter = 0;
        int m;
        do {
            for (m = l; m < n - 1; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                // An off-diagonal entry counts as zero once adding it to its neighbours'
                // magnitudes no longer changes the sum. The block from l to m is then handled by
                // itself, and m == l means d[l] is finished.
                if (std::fabs(e[m]) + dd == dd)
                    break;
            }
            if (m != l) {
                // The count restarts for each l; giving up on the 50th leaves d and m_v partly
                // transformed.
                if (++iter == 50)
                    return false;
                // The shift estimates an eigenvalue from the leading 2x2 block, with the root's
                // sign matched to g so the denominator stays away from zero. For d = (2, 2) and
                // e[0] = 1, one sweep ends with d = (1, 3) and e[0] = 0.
                double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
                double r = std::sqrt(g * g + 1.0);
                g = d[m] - d[l] + e[l] / (g + (g >= 0 ? std::fabs(r) : -std::fabs(r)));
                double s = 1, c = 1, p = 0;
                int i;
                for (i = m - 1; i >= l; --i) {
                    double f = s * e[i];
                    const double b = c * e[i];
                    e[i + 1] = (r = std::hypot(f, g));
                    // The rotation has vanished: take back the pending shift, split the block at m
                    // and start the search again.
                    if (r == 0) {
                        d[i + 1] -= p;
                        e[m] = 0;
                        break;
                    }
                    s = f / r;
                    c = g / r;
                    g = d[i + 1] - p;
                    r = (d[i] - g) * s + 2.0 * c * b;
                    d[i + 1] = g + (p = s * r);
                    g = c * r - b;
                    // The same rotation is applied to columns i and i + 1, keeping each vector
                    // paired with its eigenvalue.
                    for (int k = 0; k < n; ++k) {
                        f = m_v[k][i + 1];
                        m_v[k][i + 1] = s * m_v[k][i] + c * f;
                        m_v[k][i] = c * m_v[k][i] - s * f;
                    }
                }
                // i >= l tells an early break from a sweep that ran through. The continue goes to
                // the loop condition, which still holds because m != l.
                if (r == 0 && i >= l)
                    continue;
                d[l] -= p;
                e[l] = g;
                e[m] = 0;
            }
        } while (m != l);
    }
    return true;
}

// Selection sort; a tie keeps the earlier index.
void SymmetricEigen::sort(bool increasing)
{
    for (int i = 0; i < m_n - 1; ++i) {
        int k = i;
        for (int j = i + 1; j < m_n; ++j)
            if (increasing ? m_d[j] < m_d[k] : m_d[j] > m_d[k])
                k = j;
        // Whole columns move with their eigenvalues, since Eigenvector reads column i.
        if (k != i) {
            std::swap(m_d[i], m_d[k]);
            for (int r = 0; r < m_n; ++r)
                std::swap(m_v[r][i], m_v[r][k]);
        }
    }
}

bool SymmetricEigen::Decompose(EigenReduction reduction, EigenOrder order)
{
    if (m_n <= 0)
        return false;
    if (reduction == EigenReduction::BySize)
        reduction = m_n == 2 ? EigenReduction::Rows2 : m_n == 3 ? EigenReduction::Rows3 : EigenReduction::RowsN;
    // A fixed-size reduction is used only when the size matches; any other request, such as Rows2
    // on three rows, goes to reduceN.
    if (reduction == EigenReduction::Rows2 && m_n == 2)
        reduce2();
    else if (reduction == EigenReduction::Rows3 && m_n == 3)
        reduce3();
    else
        reduceN(); // the Householder form covers four rows as well
    const bool converged = QLAlgorithm();
    if (order == EigenOrder::None)
        return converged;
    sort(order == EigenOrder::Increasing);
    return true;
}

// Increasing order puts the direction of least spread of a covariance matrix in row 0. The caller
// provides n values and n rows of n.
bool SymmetricEigenDecompose(int n, const double* const* a, double* values, double* const* vectors)
{
    SymmetricEigen eigen(n);
    eigen.SetMatrix(a);
    eigen.Decompose(EigenReduction::BySize, EigenOrder::Increasing);
    for (int i = 0; i < n; ++i) {
        values[i] = eigen.Eigenvalue(i);
        for (int k = 0; k < n; ++k)
            vectors[i][k] = eigen.Eigenvector(i, k);
    }
    return true;
}

// Row pointers start null, so without own storage the caller must set each Row(i) before
// LuDecompose reads it.
SquareMatrix::SquareMatrix(int n, bool ownStorage) : m_n(n), m_rows(new double*[size_t(n > 0 ? n : 0)]())
{
    if (ownStorage && n > 0) {
        m_own.reset(new double[size_t(n) * size_t(n)]());
        for (int i = 0; i < n; ++i)
            m_rows[i] = m_own.get() + size_t(i) * size_t(n);
    }
}

SquareMatrix::~SquareMatrix() = default;

// Factors a copy, so the matrix behind Row() stays as it was. After false the factors are
// incomplete and must not be used by the other Lu methods.
bool SquareMatrix::LuDecompose()
{
    const int n = m_n;
    if (n <= 0)
        return false;
    m_lu.reset(new double[size_t(n) * size_t(n)]);
    m_luRows.reset(new double*[size_t(n)]);
    m_perm.reset(new int[size_t(n)]);
    std::vector<double> scale(static_cast<size_t>(n));
    double** a = m_luRows.get();
    for (int i = 0; i < n; ++i) {
        a[i] = m_lu.get() + size_t(i) * size_t(n);
        double big = 0;
        for (int j = 0; j < n; ++j) {
            a[i][j] = m_rows[i][j];
            big = std::max(big, std::fabs(a[i][j]));
        }
        if (big == 0)
            return false;
        // Pivots are compared relative to their row's largest entry, so multiplying a row by a
        // constant does not make it win.
        scale[i] = 1.0 / big;
    }
    m_sign = 1;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double dum = scale[i] * std::fabs(sum);
            if (dum >= big) { // a later row wins a tie
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            // Only the row pointers are exchanged. scale[j] need not be kept, because row j takes
            // no further part in the pivot search.
            std::swap(a[imax], a[j]);
            m_sign = -m_sign;
            scale[imax] = scale[j];
        }
        // Records the exchange made at step j, not a finished permutation; LuSolve must replay the
        // exchanges in the same order.
        m_perm[j] = imax;
        // Keeps the divisions here and in LuSolve defined. Rows (1, 2) and (2, 4) swap, leave 0 as
        // second pivot and still return true, with determinant -1 * 2 * 1e-20.
        if (a[j][j] == 0)
            a[j][j] = 1e-20;
        if (j != n - 1) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i < n; ++i)
                a[i][j] *= dum;
        }
    }
    return true;
}

// Product of the pivots, negated for an odd number of row exchanges; needs a successful
// LuDecompose.
double SquareMatrix::LuDeterminant() const
{
    double det = m_sign;
    for (int i = 0; i < m_n; ++i)
        det *= m_luRows[i][i];
    return det;
}

// Replaces b by the solution, using the factors of the last LuDecompose.
void SquareMatrix::LuSolve(double* b) const
{
    const double* const* a = m_luRows.get();
    // Index of the first non-zero right-hand value; the leading zeros are skipped, which saves
    // work on the unit vectors from LuInverse.
    int first = -1;
    for (int i = 0; i < m_n; ++i) {
        const int ip = m_perm[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (first >= 0)
            for (int j = first; j < i; ++j)
                sum -= a[i][j] * b[j];
        else if (sum != 0)
            first = i;
        b[i] = sum;
    }
    for (int i = m_n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < m_n; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

// Solves for one unit vector per column. The target needs n rows with storage, and may be this
// matrix itself because solving reads only the factors.
bool SquareMatrix::LuInverse(SquareMatrix& target) const
{
    std::vector<double> col(static_cast<size_t>(m_n));
    for (int i = 0; i < m_n; ++i) {
        std::fill(col.begin(), col.end(), 0.0);
        col[i] = 1;
        LuSolve(col.data());
        for (int k = 0; k < m_n; ++k)
            target.Row(k)[i] = col[k];
    }
    return true;
}

// Reads the diagonal and upper triangle and writes strictly below, so the input survives there.
// Rows (4, 2) and (2, 5) give diagonal (2, 2) and a[1][0] = 1.
bool CholeskyDecompose(int n, double* const* a, double* diagonal)
{
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[j][k];
            if (j == i)
                diagonal[i] = sum <= 0 ? 1e-8 : std::sqrt(sum);
            else
                a[j][i] = sum / diagonal[i];
        }
    return true;
}

// Solves with the factor, then with its transpose. For the factor above and b = (8, 12), x is
// first (4, 4), then (1, 2). b and x may be the same array, as b[i] is read before x[i] is
// written.
void CholeskySolve(int n, const double* const* a, const double* diagonal, const double* b, double* x)
{
    for (int i = 0; i < n; ++i) {
        double sum = b[i];
        for (int k = 0; k < i; ++k)
            sum -= a[i][k] * x[k];
        x[i] = sum / diagonal[i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = x[i];
        for (int k = i + 1; k < n; ++k)
            sum -= a[k][i] * x[k];
        x[i] = sum / diagonal[i];
    }
}

// Requires a != 0, as everything is divided by it.
void SolveCubic(double a, double b, double c, double d, int& count, double roots[3])
{
    const double B = b / a, C = c / a, D = d / a;
    const double Q = (B * B - 3 * C) / 9;
    const double R = (2 * B * B * B - 9 * B * C + 27 * D) / 54;
    const double disc = R * R - Q * Q * Q;
    // Three real roots, not in sorted order: x^3 - 6x^2 + 11x - 6 has Q = 1/3 and R = 0 and yields
    // 1, 3, 2.
    if (disc <= 0) {
        const double t = std::acos(R / std::sqrt(Q * Q * Q));
        const double s = -2 * std::sqrt(Q);
        roots[0] = s * std::cos(t / 3) - B / 3;
        roots[1] = s * std::cos((t + 2 * M_PI) / 3) - B / 3;
        roots[2] = s * std::cos((t + 4 * M_PI) / 3) - B / 3;
        count = 3;
    } else {
        // Adding the magnitude of R avoids cancellation; the sign is put back in the next line.
        // For x^3 - 8, R = -4 and A = 2, so the root is 2. roots[1] and roots[2] are not written.
        const double A = std::pow(std::sqrt(disc) + std::fabs(R), 0.3333333333333333);
        roots[0] = (R < 0 ? 1.0 : -1.0) * (Q / A + A) - B / 3;
        count = 1;
    }
}

// The x values must differ, because elimination runs without row exchanges and a repeated sample
// makes a pivot zero. Samples of y = x^3 give c = (0, 0, 0, -1). Coefficients ascend, while
// SolveCubic takes the highest power first.
void FitCubicThroughSamples(const double x[4], const double y[4], double c[4])
{
    double m[4][5];
    for (int i = 0; i < 4; ++i) {
        m[i][0] = 1;
        m[i][1] = x[i];
        m[i][2] = x[i] * x[i];
        m[i][3] = x[i] * x[i] * x[i];
        m[i][4] = -y[i];
    }
    for (int k = 0; k < 4; ++k)
        for (int i = k + 1; i < 4; ++i) {
            const double f = m[i][k] / m[k][k];
            for (int j = k; j < 5; ++j)
                m[i][j] -= f * m[k][j];
        }
    for (int i = 3; i >= 0; --i) {
        double sum = m[i][4];
        for (int j = i + 1; j < 4; ++j)
            sum -= m[i][j] * c[j];
        c[i] = sum / m[i][i];
    }
}

// Expands along the first row, recursing on n - 1 rows down to the 2x2 formula. The work grows
// like n factorial, so keep n small.
double CofactorDeterminant(const double* const* a, int n)
{
    if (n <= 0)
        return 0;
    if (n == 1)
        return a[0][0];
    if (n == 2)
        return a[0][0] * a[1][1] - a[0][1] * a[1][0];
    std::vector<double> block(size_t(n - 1) * size_t(n - 1));
    std::vector<const double*> rows(size_t(n - 1));
    double det = 0;
    for (int j = 0; j < n; ++j) {
        for (int i = 1; i < n; ++i) {
            double* row = block.data() + size_t(i - 1) * size_t(n - 1);
            for (int k = 0, c = 0; k < n; ++k)
                if (k != j)
                    row[c++] = a[i][k];
            rows[i - 1] = row;
        }
        const double minor = CofactorDeterminant(rows.data(), n - 1);
        det += (j % 2 == 0 ? 1 : -1) * a[0][j] * minor;
    }
    return det;
}
