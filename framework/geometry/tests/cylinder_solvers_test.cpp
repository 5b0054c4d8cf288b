// Tests of the small dense solvers against identities checked here: A v = l v, determinants, roots.
#include "framework/geometry/small_solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Square matrix kept row after row in one zero-filled vector, plus a table of row pointers for
// solvers that take an array of rows. Moving a Dense keeps the pointers valid because the vector's
// buffer moves with it. Copying does not: the copy's rows still point into the source's data until
// they are set again.
struct Dense {
    explicit Dense(int n) : n(n), data(size_t(n * n)), rows(size_t(n))
    {
        for (int i = 0; i < n; ++i)
            rows[i] = data.data() + i * n;
    }
    int n;
    std::vector<double> data;
    std::vector<double*> rows;
};

// Draws only the upper triangle, from -3 up to 3, and mirrors it, so the matrix is symmetric to
// the last bit. A fixed seed repeats the same matrix on every run.
Dense randomSymmetric(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-3, 3);
    Dense a(n);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a.rows[i][j] = a.rows[j][i] = u(rng);
    return a;
}

} // namespace

TEST(SymmetricEigenTest, EigenpairsSatisfyAvEqualsLambdaVInIncreasingOrder)
{
    for (int n : {2, 3, 4, 6, 9}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            // Multiplying by 31 keeps the seeds apart, since n stays below 31: n = 2 with seed 1
            // gives 33, n = 3 gives 34.
            Dense a = randomSymmetric(n, seed * 31 + unsigned(n));
            std::vector<double> l(static_cast<size_t>(n));
            Dense v(n);
            ASSERT_TRUE(SymmetricEigenDecompose(n, a.rows.data(), l.data(), v.rows.data()));
            for (int i = 0; i < n; ++i) {
                if (i > 0) {
                    EXPECT_LE(l[i - 1], l[i]);
                }
                double norm = 0;
                for (int r = 0; r < n; ++r) {
                    double av = 0;
                    // Eigenvectors lie in the rows of v, so pair i is l[i] with v.rows[i]. The
                    // product reads a after the decomposition, so the check also needs the input
                    // matrix left unchanged.
                    for (int c = 0; c < n; ++c)
                        av += a.rows[r][c] * v.rows[i][c];
                    EXPECT_NEAR(av, l[i] * v.rows[i][r], 1e-10) << "n " << n << " pair " << i;
                    norm += v.rows[i][r] * v.rows[i][r];
                }
                EXPECT_NEAR(norm, 1, 1e-12);
            }
        }
    }
}

TEST(SymmetricEigenTest, DiagonalMatrixSortsWithUnitVectorsAndKeepsTies)
{
    Dense a(3);
    a.rows[0][0] = 5, a.rows[1][1] = 2, a.rows[2][2] = 2;
    double l[3];
    Dense v(3);
    SymmetricEigenDecompose(3, a.rows.data(), l, v.rows.data());
    EXPECT_EQ(l[0], 2);
    EXPECT_EQ(l[1], 2);
    EXPECT_EQ(l[2], 5);
    // The tie keeps its order: rows 1 then 2, then row 0.
    EXPECT_EQ(std::fabs(v.rows[0][1]), 1);
    EXPECT_EQ(std::fabs(v.rows[1][2]), 1);
    EXPECT_EQ(std::fabs(v.rows[2][0]), 1);
}

TEST(SymmetricEigenTest, ZeroMatrixGivesIdentityFirstColumn)
{
    Dense a(3), v(3);
    double l[3];
    SymmetricEigenDecompose(3, a.rows.data(), l, v.rows.data());
    // Any unit vector is an eigenvector of the zero matrix. This pins the one that is returned,
    // sign included.
    EXPECT_EQ(v.rows[0][0], 1);
    EXPECT_EQ(v.rows[0][1], 0);
    EXPECT_EQ(v.rows[0][2], 0);
}

TEST(SymmetricEigenTest, DecreasingOrderAndUnsortedVariants)
{
    Dense a = randomSymmetric(5, 7);
    SymmetricEigen e(5);
    e.SetMatrix(a.rows.data());
    EXPECT_TRUE(e.Decompose(EigenReduction::RowsN, EigenOrder::Decreasing));
    for (int i = 1; i < 5; ++i)
        EXPECT_GE(e.Eigenvalue(i - 1), e.Eigenvalue(i));
    SymmetricEigen u(3);
    Dense b = randomSymmetric(3, 8);
    u.SetMatrix(b.rows.data());
    EXPECT_TRUE(u.Decompose(EigenReduction::Rows3, EigenOrder::None));
    // With EigenOrder::None no order may be assumed, so the check uses a sum that ignores it: the
    // eigenvalues add up to the trace.
    double trace = 0;
    for (int i = 0; i < 3; ++i)
        trace += u.Eigenvalue(i) - b.rows[i][i];
    EXPECT_NEAR(trace, 0, 1e-12);
}

TEST(SquareMatrixTest, LuDeterminantEqualsCofactorDeterminantAndSolves)
{
    for (int n : {1, 2, 3, 5, 6}) {
        std::mt19937 rng(static_cast<unsigned>(n));
        std::uniform_real_distribution<double> u(-2, 2);
        SquareMatrix m(n, true);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                m.Row(i)[j] = u(rng);
        std::vector<const double*> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            rows[i] = m.Row(i);
        const double cofactor = CofactorDeterminant(rows.data(), n);
        ASSERT_TRUE(m.LuDecompose());
        // The tolerance is relative for determinants above 1 in size and absolute below: a
        // determinant of 40 allows 4e-11.
        EXPECT_NEAR(m.LuDeterminant(), cofactor, 1e-12 * std::max(1.0, std::fabs(cofactor)));

        std::vector<double> x(static_cast<size_t>(n)), b(size_t(n), 0.0);
        for (int i = 0; i < n; ++i)
            x[i] = i + 1;
        // Builds b = M x for x = 1..n from the rows after LuDecompose, so the factors must not
        // overwrite them. LuSolve then replaces b with the solution.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                b[i] += m.Row(i)[j] * x[j];
        m.LuSolve(b.data());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(b[i], x[i], 1e-9);

        SquareMatrix inv(n, true);
        ASSERT_TRUE(m.LuInverse(inv));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double p = 0;
                for (int k = 0; k < n; ++k)
                    p += m.Row(i)[k] * inv.Row(k)[j];
                EXPECT_NEAR(p, i == j ? 1 : 0, 1e-10);
            }
    }
}

TEST(SquareMatrixTest, RefusesZeroRowAndEmptySizeButFactorsSingularMatrix)
{
    SquareMatrix empty(0, true);
    EXPECT_FALSE(empty.LuDecompose());
    // Row 1 is never written, so this case relies on the matrix starting out zeroed.
    SquareMatrix zeroRow(2, true);
    zeroRow.Row(0)[0] = 1;
    EXPECT_FALSE(zeroRow.LuDecompose());

    double r0[3] = {1, 2, 3}, r1[3] = {2, 4, 6}, r2[3] = {1, 0, 1};
    SquareMatrix singular(3, false);
    // Built with false, the matrix takes its rows from the caller: Row returns a reference to the
    // row pointer, and the arrays must outlive their use.
    singular.Row(0) = r0, singular.Row(1) = r1, singular.Row(2) = r2;
    // r1 is twice r0, yet no row is zero, so factoring succeeds. Success therefore does not mean
    // invertible; only the near-zero determinant shows it.
    ASSERT_TRUE(singular.LuDecompose());
    EXPECT_LT(std::fabs(singular.LuDeterminant()), 1e-15);
}

TEST(CholeskyTest, SolvesPositiveDefiniteSystemAndSubstitutesTinyPivots)
{
    const int n = 4;
    Dense g = randomSymmetric(n, 3), a(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // G times its transpose has no negative eigenvalue, and adding 1 on the diagonal lifts
            // them all to at least 1, so the matrix is positive definite for any seed.
            for (int k = 0; k < n; ++k)
                a.rows[i][j] += g.rows[i][k] * g.rows[j][k];
            a.rows[i][j] += i == j ? 1 : 0;
        }
    Dense original = a;
    // The copied row pointers still lead into a, which the decomposition overwrites, so they are
    // turned to the copy's own data.
    for (int i = 0; i < n; ++i)
        original.rows[i] = original.data.data() + i * n;
    double d[n], x[n];
    const double b[n] = {1, -2, 3, 0.5};
    ASSERT_TRUE(CholeskyDecompose(n, a.rows.data(), d));
    CholeskySolve(n, a.rows.data(), d, b, x);
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int j = 0; j < n; ++j)
            s += original.rows[i][j] * x[j];
        EXPECT_NEAR(s, b[i], 1e-10);
    }

    Dense zero(3);
    double dz[3];
    // Each zero pivot becomes 1e-8 and the call still returns true, so true is no proof of
    // positive definiteness.
    ASSERT_TRUE(CholeskyDecompose(3, zero.rows.data(), dz));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dz[i], 1e-8);
        for (int j = 0; j < i; ++j)
            EXPECT_EQ(zero.rows[i][j], 0);
    }
}

TEST(CubicTest, RootsInTheirFixedOrder)
{
    int count = 0;
    double roots[3];
    // Coefficients go from the highest power down: (x - 1)(x - 2)(x - 3). The roots come back as
    // 1, 3, 2, so callers must not take them as sorted.
    SolveCubic(1, -6, 11, -6, count, roots);
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(roots[0], 1, 1e-12);
    EXPECT_NEAR(roots[1], 3, 1e-12);
    EXPECT_NEAR(roots[2], 2, 1e-12);

    // (x - 2)(x^2 + 1): a single real root.
    SolveCubic(2, -4, 2, -4, count, roots);
    // The complex pair is not counted, so only roots[0] is read.
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(roots[0], 2, 1e-12);
}

TEST(CubicTest, CubicThroughSamplesReproducesNegatedValues)
{
    const double x[4] = {0, 1, 2.5, -1.5};
    double y[4], c[4];
    for (int i = 0; i < 4; ++i)
        y[i] = 2 - x[i] + 0.5 * x[i] * x[i] - 3 * x[i] * x[i] * x[i];
    FitCubicThroughSamples(x, y, c);
    // Coefficients run from the constant term up, the reverse of SolveCubic, and the cubic takes
    // the value -y at each sample: at x = 1, y is -1.5 and -2 + 1 - 0.5 + 3 = 1.5.
    EXPECT_NEAR(c[0], -2, 1e-12);
    EXPECT_NEAR(c[1], 1, 1e-12);
    EXPECT_NEAR(c[2], -0.5, 1e-12);
    EXPECT_NEAR(c[3], 3, 1e-12);
}

TEST(CofactorDeterminantTest, SmallSizes)
{
    // Size 0 gives 0, not the usual 1 of an empty determinant, and must not touch the null rows.
    EXPECT_EQ(CofactorDeterminant(nullptr, 0), 0);
    double r0[3] = {2, 0, 1}, r1[3] = {1, 3, 2}, r2[3] = {1, 1, 1};
    const double* rows[3] = {r0, r1, r2};
    // The size selects the leading block of the same rows: 2 alone, then 2 * 3 - 0 * 1 = 6, then
    // the full matrix, whose terms 2 and -2 cancel to 0.
    EXPECT_EQ(CofactorDeterminant(rows, 1), 2);
    EXPECT_EQ(CofactorDeterminant(rows, 2), 6);
    EXPECT_DOUBLE_EQ(CofactorDeterminant(rows, 3), 2 * (3 - 2) - 0 + 1 * (1 - 3));
}
